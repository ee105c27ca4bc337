// Pattern line operations on a builder package: inserted, deleted, appended,
// removed and expanded lines, with what must follow and what must stay.
#include "qst/qst_test_document.h"

#include "core/number/units.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/patterns/pattern_filter.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_sheet.h"
#include "sheet/condfmt/sheet_conditional_formats.h"
#include "sheet/formula/cell_content.h"
#include "sheet/value/a1_reference.h"

#include <QtTest>

using KSTest::QstPackage;
using namespace KS;

namespace {
// Sheet "Data": pattern Lines over A5:C5 with three initial lines (Name edit,
// File attachment, a formula); D5 and D8 right of it, A8 below it; pattern Sub
// at A11:B11 inside its columns, Wide at A14:E14 wider, Top at A2:B2 above.
// The key's duplicate message reads A20, below everything.
struct LinesFixture
{
    // The text in extra goes inside the start tag of Lines as more attributes; view is XML put in
    // front of the rows. ok records whether the load returned 0, so a test can stop at a bad
    // package before it looks at any line.
    explicit LinesFixture(const QString& extra = QString(), const QString& view = QString())
    {
        ok = doc.load(
                 QstPackage()
                     .components("<c t=\"e\" h=\"Name\"/><c t=\"a\" h=\"File\"/>")
                     .sheet(0, view +
                                   "<rows><r r=\"5\"><c c=\"1\" q=\"0\"/><c c=\"2\" q=\"1\"/>"
                                   "<c c=\"3\"><f>A5&amp;\"!\"</f></c><c c=\"4\"><v t=\"3\">right</v></c></r>"
                                   "<r r=\"8\"><c c=\"1\"><v t=\"3\">below</v></c><c c=\"4\"><v "
                                   "t=\"3\">side8</v></c></r>"
                                   "</rows>")
                     .containers("<patterns><p s=\"0\" name=\"Lines\" range=\"A5:C5\" irange=\"A5:C7\" "
                                 "addline=\"1\" delline=\"1\" " +
                                 extra +
                                 "><key><msgf>A20</msgf></key></p>"
                                 "<p s=\"0\" name=\"Sub\" range=\"A11:B11\"/><p s=\"0\" name=\"Wide\" "
                                 "range=\"A14:E14\"/>"
                                 "<p s=\"0\" name=\"Top\" range=\"A2:B2\"/></patterns>")) == 0;
        sheet = static_cast<CQstSheet*>(doc.qst.workbook()->sheet(0));
        lines = sheet->findPattern("Lines");
        if (!lines)
            return;
        lines->expandInitialLines();
        const char* answers[] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) {
            // The name and the attachment of a line carry the same letter, so a test can tell
            // which line ended up in which row and whether both cells moved together.
            cell(QStringLiteral("A%1").arg(5 + i)).setValue(CValue(QString::fromLatin1(answers[i])));
            if (auto* info = dynamic_cast<CQstCellInfo*>(cell(QStringLiteral("B%1").arg(5 + i)).cellInfo()))
                info->setData(QByteArray(answers[i]));
        }
    }

    Cell cell(const QString& a1) const { return Cell{sheet, a1Address(a1)}; }
    QString textAt(const QString& a1) const { return cell(a1).value().text(); }
    // A cell without component information gives "(no info)", so a missing component cannot pass
    // for an empty attachment.
    QByteArray dataAt(const QString& a1) const
    {
        auto* info = dynamic_cast<CQstCellInfo*>(cell(a1).cellInfo());
        return info ? info->data() : QByteArray("(no info)");
    }
    // Empty for a cell without a formula, so a formula replaced by its value fails the comparison.
    QString formulaAt(const QString& a1) const
    {
        return cell(a1).hasFormula() ? cell(a1).editText() : QString();
    }
    QString extentOf(const QString& name) const { return rangeText(sheet->findPattern(name)->extent(), 0); }
    // Gives the message as formula text, "=A20" at the start, which shows where its reference
    // points after rows have moved.
    QString keyMessage() const
    {
        CQstWorkbook* wb = doc.qst.workbook();
        return lines->key().duplicateMessage()->text(wb->invariantCulture(), LanguageEN, 0, 0, sheet, true);
    }

    // Holds the document that sheet and lines point into, so neither pointer may be used beyond
    // the life of the fixture.
    LoggedQst doc;
    CQstSheet* sheet = nullptr;
    CQstPatternBuilder* lines = nullptr;
    bool ok = false;
};
} // namespace

// Tests on LinesFixture start with the answers a, b and c in rows 5 to 7 and check what an
// operation moves as well as what it must leave alone. Line numbers count from 1, except in
// clearLineForImport(), where they count from 0. A refused operation returns no error: it shows in
// an unchanged line count and, in some cases, a warning in the log.
class TestQstPatternLines : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test. A fixed 96 dpi keeps results from depending
    // on the screen of the machine.
    void initTestCase() { setLogicalDpiOverride(96); }

    void expandedInitialLines()
    {
        LinesFixture f;
        QVERIFY(f.ok);
        QCOMPARE(f.lines->lineCount(), 3);
        QCOMPARE(f.formulaAt("C7"), QString("=A7&\"!\""));
        QVERIFY(dynamic_cast<CQstCellInfo*>(f.cell("A7").cellInfo()));
        QCOMPARE(f.sheet->patternLineNumber(2, 7), 3);
        // irange equal to range: nothing to expand.
        CQstPatternBuilder* sub = f.sheet->findPattern("Sub");
        sub->expandInitialLines();
        QCOMPARE(f.extentOf("Sub"), QString("A11:B11"));
        QVERIFY(!f.cell("A12").cellInfo());
    }

    // Conditional formats on line 1 are repeated on each initial line; those
    // outside the columns or below the lines stay where they are.
    void expandRepeatsConditionalFormats()
    {
        // The lines of this pattern are two rows high, so A5:B10 holds three of them, starting at
        // rows 5, 7 and 9.
        LoggedQst doc;
        QCOMPARE(
            doc.load(QstPackage()
                         .tables("<mfcs><l><e t=\"2\"><f>TRUE</f></e></l></mfcs>")
                         .sheet(0, "<conditionalFormatting sqref=\"A20\"><cfRule type=\"expression\" "
                                   "priority=\"1\"><formula>TRUE</formula></cfRule></conditionalFormatting>"
                                   "<rows><r r=\"5\"><c c=\"1\" m=\"0\"/><c c=\"4\" m=\"0\"/></r></rows>")
                         .containers("<patterns><p s=\"0\" name=\"P\" range=\"A5:B6\" "
                                     "irange=\"A5:B10\"/></patterns>")),
            0);
        auto* sheet = static_cast<CQstSheet*>(doc.qst.workbook()->sheet(0));
        sheet->findPattern("P")->expandInitialLines();
        const CSheetConditionalFormats& formats = sheet->conditionalFormats();
        QStringList ranges;
        for (int i = 0; i < formats.blockCount(); ++i)
            ranges << formats.blockAt(i)->ranges().sqrefText(QLatin1Char(' '), false);
        // The repeated format stays one block with three ranges instead of becoming three blocks.
        QCOMPARE(ranges, QStringList({"A20", "A5 A7 A9", "D5"}));
        QVERIFY(formats.hasRulesAt(1, 9));
        QVERIFY(!formats.hasRulesAt(1, 6));
    }

    void insertTwoAfterLineOne()
    {
        LinesFixture f;
        QVERIFY(f.ok);
        // The new lines take rows 6 and 7, so b goes from row 6 to 8 and c from row 7 to 9. Below
        // the pattern, cells in columns A to C go down by the same two rows.
        f.lines->insertLines(1, 2);
        QCOMPARE(f.lines->lineCount(), 5);
        QCOMPARE(f.extentOf("Lines"), QString("A5:C9"));
        const QStringList names = {f.textAt("A5"), f.textAt("A6"), f.textAt("A7"), f.textAt("A8"),
                                   f.textAt("A9")};
        QCOMPARE(names, (QStringList{"a", "", "", "b", "c"}));
        QCOMPARE(f.dataAt("B8"), QByteArray("b"));
        QCOMPARE(f.dataAt("B6"), QByteArray()); // a new line starts without line 1's attachment
        QCOMPARE(f.formulaAt("C6"), QString("=A6&\"!\""));
        QCOMPARE(f.formulaAt("C9"), QString("=A9&\"!\""));
        QCOMPARE(f.textAt("A10"), QString("below"));
        QCOMPARE(f.textAt("D5"), QString("right")); // right of the pattern: unmoved
        QCOMPARE(f.textAt("D8"), QString("side8"));
        QCOMPARE(f.extentOf("Sub"), QString("A13:B13"));
        // Columns D and E do not move, so shifting this pattern would pull it apart; it stays in
        // row 14, while Sub, wholly inside A to C, goes down.
        QCOMPARE(f.extentOf("Wide"), QString("A14:E14"));
        QCOMPARE(f.extentOf("Top"), QString("A2:B2"));
        // A reference from the key to a moved cell has to follow it: 20 + 2 = 22.
        QCOMPARE(f.keyMessage(), QString("=A22"));
        // A count above 0 would mean an update that was begun and not ended.
        QCOMPARE(f.doc.qst.workbook()->updateCount(), 0);
    }

    void insertAfterLastIsAppend()
    {
        LinesFixture inserted;
        LinesFixture appended;
        inserted.lines->insertLines(3, 1);
        appended.lines->appendLines(1, true);
        for (const char* a1 : {"A5", "A6", "A7", "A8", "A9"})
            QCOMPARE(inserted.textAt(a1), appended.textAt(a1));
        QCOMPARE(inserted.formulaAt("C8"), appended.formulaAt("C8"));
        QCOMPARE(appended.formulaAt("C8"), QString("=A8&\"!\""));
        QCOMPARE(appended.textAt("A9"), QString("below"));
        QCOMPARE(appended.extentOf("Lines"), QString("A5:C8"));
    }

    void refusedInsertions()
    {
        LinesFixture f;
        f.lines->insertLines(0, 1);
        f.lines->insertLines(4, 1);
        f.lines->insertLines(1, 0);
        f.lines->appendLines(-1, true);
        QCOMPARE(f.lines->lineCount(), 3);
        QVERIFY(f.doc.logHas("WARN Pattern Lines: no line 0 to insert after"));
        QVERIFY(f.doc.logHas("WARN Pattern Lines: no line 4 to insert after"));
    }

    // Deleting line 1: the answers move up, line 1 keeps its formula and the last line goes.
    void deleteLineOne()
    {
        LinesFixture f;
        f.lines->deleteLines(1, 1);
        QCOMPARE(f.lines->lineCount(), 2);
        QCOMPARE((QStringList{f.textAt("A5"), f.textAt("A6")}), (QStringList{"b", "c"}));
        QCOMPARE(f.dataAt("B5"), QByteArray("b"));
        QCOMPARE(f.dataAt("B6"), QByteArray("c"));
        // Still refers to row 5, though the answer beside it came from row 6.
        QCOMPARE(f.formulaAt("C5"), QString("=A5&\"!\""));
        QCOMPARE(f.textAt("A7"), QString("below"));
        QCOMPARE(f.textAt("D8"), QString("side8"));
        QCOMPARE(f.extentOf("Sub"), QString("A10:B10"));
        QCOMPARE(f.keyMessage(), QString("=A19"));
    }

    // The filter of a pattern below follows its cells: its conditions stay on its template line.
    void filterOfPatternBelowFollows()
    {
        LinesFixture f;
        QVERIFY(f.ok);
        CQstPatternFilter& filter = f.sheet->findPattern("Sub")->patternFilter();
        // The value has to equal the entry put into the condition below, so that the single line
        // of Sub passes its filter.
        f.cell("A11").setValue(CValue(QStringLiteral("kept")));
        CQstPatternFilter::CellCondition* condition = filter.conditionAt(a1Address("A11"));
        QVERIFY(condition);
        CQstPatternFilter::insert(*condition,
                                  {QStringLiteral("kept"), CValue(QStringLiteral("kept")), nullptr});
        f.lines->insertLines(1, 2);
        QCOMPARE(f.textAt("A13"), QString("kept"));
        // Sub has moved down two rows, so its condition is now found under A13. It is looked up
        // again after each operation, since the address changes.
        condition = filter.conditionAt(a1Address("A13"));
        QVERIFY(condition && condition->size() == 1);
        QCOMPARE(filter.visibleLines(), std::vector<bool>{true});
        f.lines->deleteLines(1, 1);
        condition = filter.conditionAt(a1Address("A12"));
        QVERIFY(condition && condition->size() == 1);
        QCOMPARE(filter.visibleLines(), std::vector<bool>{true});
    }

    void deleteCounts_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("names");
        // clang-format off
        QTest::newRow("line 2")               << 2 <<  1 << 2 << "a c";
        QTest::newRow("lines 2 and 3")        << 2 <<  2 << 1 << "a";
        // A pattern keeps at least one line, so a request to delete them all is refused as a whole
        // and not cut down to two.
        QTest::newRow("all three")            << 1 <<  3 << 3 << "a b c";
        QTest::newRow("clamped to the last")  << 3 <<  2 << 2 << "a b";
        QTest::newRow("past the last line")   << 4 <<  1 << 3 << "a b c";
        QTest::newRow("line 0")               << 0 <<  1 << 3 << "a b c";
        QTest::newRow("count 0")              << 2 <<  0 << 3 << "a b c";
        QTest::newRow("lines 1 and 2")        << 1 <<  2 << 1 << "c";
        // clang-format on
    }

    void deleteCounts()
    {
        QFETCH(int, line);
        QFETCH(int, count);
        QFETCH(int, lines);
        QFETCH(QString, names);
        LinesFixture f;
        f.lines->deleteLines(line, count);
        QCOMPARE(f.lines->lineCount(), lines);
        QStringList got;
        for (int i = 0; i < lines; ++i)
            got << f.textAt(QStringLiteral("A%1").arg(5 + i));
        QCOMPARE(got.join(' '), names);
        // The cell under the pattern must follow the last line directly: with one line left it is
        // in A6, with three in A8.
        QCOMPARE(f.textAt(QStringLiteral("A%1").arg(5 + lines)), QString("below"));
    }

    void removeAndAppend()
    {
        LinesFixture f;
        f.lines->removeLastLines(3); // would leave no line
        QCOMPARE(f.lines->lineCount(), 3);
        f.lines->removeLastLines(2);
        QCOMPARE(f.lines->lineCount(), 1);
        QCOMPARE(f.textAt("A6"), QString("below"));
        // The append runs inside an update opened by the caller, so it has to work nested; the
        // results are read after the outer update has ended.
        f.doc.qst.workbook()->beginUpdate();
        f.lines->appendLines(3, true);
        f.doc.qst.workbook()->endUpdate(RecalcDirty, false);
        QCOMPARE(f.extentOf("Lines"), QString("A5:C8"));
        QCOMPARE(f.textAt("A9"), QString("below"));
        QCOMPARE(f.formulaAt("C8"), QString("=A8&\"!\""));
    }

    void adjustHeights_data()
    {
        QTest::addColumn<bool>("adjust");
        QTest::addColumn<QList<int>>("afterInsert");
        QTest::addColumn<QList<int>>("afterDelete");
        // clang-format off
        QTest::newRow("adjustheights")    << true  << QList<int>{30, 40, 40, 50, 20} << QList<int>{30, 40, 40, 20, 20};
        QTest::newRow("no adjustheights") << false << QList<int>{30, 40, 50, 20, 20} << QList<int>{30, 40, 50, 20, 20};
        // clang-format on
    }

    // Rows 5, 6, 7 are 30, 40 and 50 high; a line goes in after line 2, then line 4 goes.
    void adjustHeights()
    {
        QFETCH(bool, adjust);
        QFETCH(QList<int>, afterInsert);
        QFETCH(QList<int>, afterDelete);
        LinesFixture f(adjust ? "adjustheights=\"1\"" : "", "<view><cols/><rows sz=\"20\"/></view>");
        QVERIFY(f.ok);
        f.sheet->rows().setSize(5, 30);
        f.sheet->rows().setSize(6, 40);
        f.sheet->rows().setSize(7, 50);
        const auto heights = [&f] {
            QList<int> got;
            for (int r = 5; r <= 9; ++r)
                got << f.sheet->rows().entry(r).size;
            return got;
        };
        f.lines->insertLines(2, 1);
        QCOMPARE(heights(), afterInsert);
        f.lines->deleteLines(4, 1);
        QCOMPARE(heights(), afterDelete);
    }

    // With adjustheights, the initial lines take line 1's heights.
    void expandCopiesHeights()
    {
        LinesFixture f("adjustheights=\"1\"",
                       "<view><cols/><rows sz=\"20\"><r span=\"4\" sz=\"30\"/></rows></view>");
        // Row 7 is the last initial line and takes the height of row 5; row 8 is outside irange
        // and keeps the default of 20.
        QCOMPARE(f.sheet->rows().entry(7).size, 30);
        QCOMPARE(f.sheet->rows().entry(8).size, 20);
    }

    // Two-row lines; the print area ends on the last row of the initial lines.
    void printAreaFollows()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(QstPackage()
                              .sheet(0, "<view area=\"A1:D6\"><cols/><rows/></view>")
                              .containers("<patterns><p s=\"0\" name=\"P\" range=\"A5:B6\"/></patterns>")),
                 0);
        auto* sheet = static_cast<CQstSheet*>(doc.qst.workbook()->sheet(0));
        CQstPatternBuilder* p = sheet->findPattern("P");
        // When lines are added, the area is extended to this many rows past the last one: two
        // lines end in row 8 and give 8 + 1 = 9, three end in row 10 and give 11.
        QCOMPARE(p->printMargin(), 1);
        p->appendLines(1, true);
        QCOMPARE(sheet->printArea().text(), QString("A1:D9"));
        p->insertLines(1, 1);
        QCOMPARE(sheet->printArea().text(), QString("A1:D11"));
        p->deleteLines(2, 2);
        QCOMPARE(sheet->printArea().text(), QString("A1:D11")); // never lowered
    }

    // A print area below the lines moves down with them.
    void printAreaBelowMoves()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(QstPackage()
                              .sheet(0, "<view area=\"A10:D12\"><cols/><rows/></view>")
                              .containers("<patterns><p s=\"0\" name=\"P\" range=\"A5:B5\"/></patterns>")),
                 0);
        auto* sheet = static_cast<CQstSheet*>(doc.qst.workbook()->sheet(0));
        sheet->findPattern("P")->insertLines(1, 2);
        // The area moves as a whole, although its columns C and D lie outside the pattern. A
        // pattern that is wider than the lines, such as Wide in the fixture, stays instead.
        QCOMPARE(sheet->printArea().text(), QString("A12:D14"));
    }

    void noRoomAtTheBottom()
    {
        LoggedQst doc;
        QCOMPARE(
            doc.load(
                QstPackage()
                    .sheet(0, "<rows><r r=\"1048575\"><c c=\"1\"><v>1</v></c></r></rows>")
                    .containers("<patterns><p s=\"0\" name=\"P\" range=\"A1048570:B1048570\"/></patterns>")),
            0);
        CQstPatternBuilder* p = doc.qst.findPattern("P");
        // The cell in row 1048575 would have to go to row 1048576, so both calls are refused and
        // leave the line count and the cell as they were.
        p->insertLines(1, 1);
        p->appendLines(1, true);
        QCOMPARE(p->lineCount(), 1);
        QVERIFY(doc.logHas("WARN Pattern P: 1 more rows would push cells past row 1048575"));
        QCOMPARE(doc.qst.workbook()->sheet(0)->cell(1, 1048575).value().number(), 1.0);

        // Nothing below the last line, but the new line itself would not fit.
        LoggedQst last;
        QCOMPARE(last.load(QstPackage().containers(
                     "<patterns><p s=\"0\" name=\"L\" range=\"A1048575:B1048575\"/></patterns>")),
                 0);
        last.qst.findPattern("L")->appendLines(1, true);
        QCOMPARE(last.qst.findPattern("L")->lineCount(), 1);
        QVERIFY(last.logHas("WARN Pattern L: 1 more rows would push cells past row 1048575"));
    }

    // Only the component cells of the line go; without all, only sync-marked controls.
    void clearLineForImport()
    {
        LinesFixture f;
        f.lines->clearLineForImport(1, false);
        QCOMPARE(f.textAt("A6"), QString("b"));
        f.lines->clearLineForImport(1, true);
        QCOMPARE(f.textAt("A6"), QString());
        QCOMPARE(f.textAt("A5"), QString("a"));
        QCOMPARE(f.textAt("A7"), QString("c"));
        QCOMPARE(f.formulaAt("C6"), QString("=A6&\"!\""));
        // Index 3 would be row 8, just past the last line, and the text there must survive.
        f.lines->clearLineForImport(3, true); // no such line
        QCOMPARE(f.textAt("A8"), QString("below"));
    }

    void visibleLines()
    {
        LinesFixture f;
        QCOMPARE(f.lines->visibleLineCount(), 3);
        // A line stops counting when its row is hidden, filtered out or 0 high, which are three
        // separate settings. Rows 6 and 7 drop out first, leaving 1, then row 5.
        f.sheet->rows().setVisible(6, false);
        f.sheet->rows().setFilteredOut(7, true);
        QCOMPARE(f.lines->visibleLineCount(), 1);
        f.sheet->rows().setSize(5, 0);
        QCOMPARE(f.lines->visibleLineCount(), 0);
    }
};

QTEST_MAIN(TestQstPatternLines)
#include "tst_qst_pattern_lines.moc"
