#include "sheet/style/style_cache.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include "sheet/recalc_test_support.h"

#include <QRegularExpression>
#include <QtTest>

using namespace KS;

namespace {

// An answer component: typed answers are never copied into new lines.
class Answer : public CCustomCellInfo
{
public:
    explicit Answer(const QString& fallback) : m_default(fallback) {}
    int controlKind() const override { return 2; }
    CCustomCellInfo* clone() const override { return new Answer(m_default); }
    bool isAnswerCell() const override { return true; }
    // An empty fallback means there is no default: the method returns false and leaves the value
    // untouched. B3 is set up this way, A3 with "def".
    bool defaultValue(CValue& value) const override
    {
        if (m_default.isEmpty())
            return false;
        value.setString(m_default);
        return true;
    }

private:
    QString m_default;
};

QString text(CSheet* sheet, const QString& a1)
{
    const CellAddress a = cellAt(a1);
    return sheet->cellEditText(cellColumn(a), cellRow(a));
}

Cell at(CSheet* sheet, const QString& a1)
{
    return Cell{sheet, cellAt(a1)};
}

void setAnswer(CSheet* sheet, const QString& a1, const QString& fallback)
{
    CCustomCellInfo* info = new Answer(fallback);
    at(sheet, a1).setCellInfo(info);
}

// Line 1 is A2:C4; the old line 2 (A5:C7) holds 100 in A5.
void buildPattern(LoggingWorkbook& book, CSheet*& s)
{
    s = book.insertSheet("Data", -1);
    CSheet* other = book.insertSheet("Other", -1);
    putAll(other, "A2=1000|A3=2000");
    // The first equals sign parts address from input, so a formula shows two. B2 has a relative
    // reference, C2 an absolute one and one to another sheet; A3 and B3 hold typed text that must
    // not turn up in the copies.
    putAll(s, "A1=head|A2=1|B2==A2*2|C2==$A$2+Other!A2|A3=typed|B3=x|A4=4|A5=100");
    setAnswer(s, "A3", "def");
    setAnswer(s, "B3", "");
    s->store().mergedCells.add(rangeAt("B3:C3"));
    s->store().mergedCells.add(rangeAt("A4:D4")); // straddles the block's edge
    CellStyle bold = book.styleCache().defaultStyle;
    bold.font.setBold(true);
    at(s, "A2").applyStyle(bold, true);
}

} // namespace

class TestPatternInsertion : public QObject
{
    Q_OBJECT

private slots:
    void newLinesCopyLineOne()
    {
        LoggingWorkbook book;
        CSheet* s = nullptr;
        buildPattern(book, s);
        book.beginUpdate();
        s->InsertPatternsBelow(rangeAt("A2:C4"), 2, 1, false, false, true);
        book.endUpdate(RecalcDirty, false);

        QCOMPARE(describe(valueAt(s, "A11")), QStringLiteral("n:100")); // the old line 2
        // Row n is the first row of a new line, n + 1 its answer row and n + 2 the row where the
        // straddling merge would have come.
        for (const char* row : {"5", "8"}) {
            const QString r = QString::fromLatin1(row);
            const int n = r.toInt();
            QCOMPARE(describe(valueAt(s, "A" + r)), QStringLiteral("n:1"));
            QCOMPARE(text(s, "B" + r), QStringLiteral("=A%1*2").arg(n));
            QCOMPARE(describe(valueAt(s, "B" + r)), QStringLiteral("n:2"));
            QCOMPARE(text(s, "C" + r), QStringLiteral("=$A$2+Other!A2"));
            // 1 from $A$2 plus 1000 from Other!A2. With the last argument true the reference to
            // the other sheet stays on row 2; had it moved along, row 5 would read Other!A5.
            QCOMPARE(describe(valueAt(s, "C" + r)), QStringLiteral("n:1001"));
            // Answers start from the component's default, or empty.
            QCOMPARE(describe(valueAt(s, "A" + QString::number(n + 1))), QStringLiteral("s:def"));
            QCOMPARE(describe(valueAt(s, "B" + QString::number(n + 1))), QStringLiteral("empty"));
            QVERIFY(at(s, "A" + r).style().font.bold());
            QVERIFY(s->store().mergedCells.contains(rangeAt(QStringLiteral("B%1:C%1").arg(n + 1))));
            QVERIFY(!s->store().mergedCells.contains(rangeAt(QStringLiteral("A%1:D%1").arg(n + 2))));
        }
        // The copies are filed in the index: a change in a new line reaches them.
        put(s, "A8", "21");
        QCOMPARE(describe(valueAt(s, "B8")), QStringLiteral("n:42"));
        QCOMPARE(describe(valueAt(s, "B5")), QStringLiteral("n:2"));
    }

    void sameSheetOnlyDecidesOtherSheetRows()
    {
        LoggingWorkbook book;
        CSheet* s = nullptr;
        buildPattern(book, s);
        // With the last argument false the relative reference to the other sheet moves by the
        // three rows of the line, from A2 to A5, while $A$2 stays.
        s->InsertPatternsBelow(rangeAt("A2:C4"), 1, 1, false, false, false);
        QCOMPARE(text(s, "C5"), QStringLiteral("=$A$2+Other!A5"));
    }

    void refreshRewritesExistingLinesAndLogs()
    {
        LoggingWorkbook book;
        CSheet* s = nullptr;
        buildPattern(book, s);
        putAll(s, "B5=stale|A8=stale|A11=below");
        // Drops whatever was logged during the setup, so that the two lines counted below come
        // from the call alone.
        book.lines.clear();
        s->InsertPatternsBelow(rangeAt("A2:C4"), 0, 3, true, true, true);

        QCOMPARE(text(s, "B5"), QStringLiteral("=A5*2"));
        QCOMPARE(describe(valueAt(s, "A8")), QStringLiteral("n:1"));
        QCOMPARE(describe(valueAt(s, "A11")), QStringLiteral("s:below")); // nothing moved
        QCOMPARE(book.lines.size(), 2);
        QCOMPARE(book.lines[0], QStringLiteral("4 InsertPatternsBelow(0) "
                                               "*************************************************** [Data]"));
        // The timings differ from run to run, so only the shape of the line is matched, anchored
        // at both ends.
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^3 Total: \\d+  => tInsertCells=\\d+  tStyle=\\d+  tTrans=\\d+$"))
                     .match(book.lines[1])
                     .hasMatch(),
                 qPrintable(book.lines[1]));
    }

    void bordersJoinTheLinesAroundThem()
    {
        LoggingWorkbook book;
        CSheet* s = book.insertSheet("Data", -1);
        // Stored as they are: applying them would make the facing sides agree.
        CellStyle framed = book.styleCache().defaultStyle;
        framed.borders.bottom.lineStyle = BorderThin;
        at(s, "A2").setStyle(book.styleCache().cellStyles.intern(framed));
        CellStyle below = book.styleCache().defaultStyle;
        below.borders.top.lineStyle = BorderThick;
        at(s, "A3").setStyle(book.styleCache().cellStyles.intern(below));

        // The pattern is one row high, so the new lines are A3 and A4 and the old A3 with its
        // thick top moves to A5.
        s->InsertPatternsBelow(rangeAt("A2:A2"), 2, 1, false, true, true);
        // Each new line's top joins the bottom of line 1's last row...
        QCOMPARE(int(at(s, "A3").style().borders.top.lineStyle), int(BorderThin));
        QCOMPARE(int(at(s, "A4").style().borders.top.lineStyle), int(BorderThin));
        // ...and the last one's bottom takes the top of the row below the pattern.
        QCOMPARE(int(at(s, "A4").style().borders.bottom.lineStyle), int(BorderThick));
        QCOMPARE(int(at(s, "A5").style().borders.top.lineStyle), int(BorderThick));
    }

    void formatsOnlyCopiesMergesAndStyles()
    {
        LoggingWorkbook book;
        CSheet* s = nullptr;
        buildPattern(book, s);
        s->copyPatternFormatsBelow(rangeAt("A2:C4"), 2, false);
        QVERIFY(s->store().mergedCells.contains(rangeAt("B6:C6")));
        QVERIFY(s->store().mergedCells.contains(rangeAt("B9:C9")));
        QVERIFY(at(s, "A8").style().font.bold());
        QVERIFY(!at(s, "A8").hasFormula() && at(s, "A8").value().isEmpty());
        QCOMPARE(describe(valueAt(s, "A5")), QStringLiteral("n:100"));
    }

    void refusedCallsChangeNothing_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("afterLine");
        // clang-format off
        QTest::newRow("after line 0")      << 1      << 0;
        // 400000 lines of three rows would need 1,200,000 new rows.
        QTest::newRow("past the last row") << 400000 << 1;
        // clang-format on
    }

    void refusedCallsChangeNothing()
    {
        QFETCH(int, count);
        QFETCH(int, afterLine);
        LoggingWorkbook book;
        CSheet* s = nullptr;
        buildPattern(book, s);
        book.lines.clear();
        s->InsertPatternsBelow(rangeAt("A2:C4"), count, afterLine, false, false, true);
        // The refusal shows only in the log, as the call returns nothing that is tested here.
        QVERIFY(book.lines.last().contains(QStringLiteral("refused")));
        QCOMPARE(describe(valueAt(s, "A5")), QStringLiteral("n:100"));
        // A5 is the lowest filled cell of the pattern sheet, so an unchanged 5 shows that no row
        // was inserted before the call gave up.
        QCOMPARE(s->maxUsedRow(), 5);
    }
};

QTEST_MAIN(TestPatternInsertion)
#include "tst_pattern_insertion.moc"
