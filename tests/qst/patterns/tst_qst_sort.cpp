// Sorting the lines of a pattern by one column: order rules, hidden lines,
// multi-row lines, computed columns, refusal, and undo and redo as one step.
#include "qst/qst_test_document.h"

#include "core/localization/localization.h"
#include "core/number/units.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/patterns/qst_sort.h"
#include "qst/qst_sheet.h"
#include "sheet/formula/cell_content.h"

#include <QtTest>

using KSTest::QstPackage;
using namespace KS;

namespace {

// "#N/A" an error, a number text a number, "" empty, anything else a text.
CValue valueOf(const QString& text)
{
    CValue v;
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    if (text == QLatin1String("#N/A"))
        v.setError(3);
    else if (isNumber) {
        v.setNumber(number);
        v.setDisplayKind(CValue::KindNumber);
    } else if (!text.isEmpty())
        v.setString(text);
    return v;
}

QString textOf(const CValue& v)
{
    if (v.isError())
        return QStringLiteral("#N/A");
    // QString::number keeps six significant digits, so test numbers must be short to come back as
    // the text they were made from.
    if (v.isNumber())
        return QString::number(v.number());
    // An empty cell gives a null QString, which Qt compares as equal to the "" in the expected
    // lists.
    return v.isString() ? v.text() : QString();
}

// Sheet 0: pattern Lines over A5:C5 (or A5:C6 with two-row lines): Val (edit)
// in A, Note (edit) in B, a computed C = A*2 without component; in two-row
// lines the second row holds Extra (edit) in A and a plain text in B.
struct SortFixture
{
    // Loads a template of one line, grows the pattern to one line per value, then writes straight
    // into the cells, so the setup leaves no undo step. A failed load returns early with ok false,
    // which is why tests check ok before they touch lines.
    explicit SortFixture(const QStringList& values, bool twoRows = false)
    {
        // q counts the components from 0 in the order declared below: 0 Val, 1 Note, 2 Extra. C5
        // has no q, and B6 is left out so that its later text sits in a cell without component.
        const QString rows = twoRows
                                 ? "<rows><r r=\"5\"><c c=\"1\" q=\"0\"/><c c=\"2\" q=\"1\"/>"
                                   "<c c=\"3\"><f>A5*2</f></c></r><r r=\"6\"><c c=\"1\" q=\"2\"/></r></rows>"
                                 : "<rows><r r=\"5\"><c c=\"1\" q=\"0\"/><c c=\"2\" q=\"1\"/>"
                                   "<c c=\"3\"><f>A5*2</f></c></r></rows>";
        const QString range = twoRows ? "A5:C6" : "A5:C5";
        ok = doc.load(QstPackage()
                          .components("<c t=\"e\" h=\"Val\"/><c t=\"e\" h=\"Note\"/><c t=\"e\" h=\"Extra\"/>")
                          .sheet(0, rows)
                          .containers("<patterns><p s=\"0\" name=\"Lines\" range=\"" + range +
                                      "\" sort=\"1\"/></patterns>")) == 0;
        sheet = static_cast<CQstSheet*>(doc.qst.workbook()->sheet(0));
        lines = sheet->findPattern("Lines");
        if (!ok || !lines)
            return;
        // The template already is one line, so three values need two more. One value or none
        // appends nothing.
        if (values.size() > 1)
            lines->appendLines(values.size() - 1, true);
        const int h = lines->lineHeight();
        for (int i = 0; i < values.size(); ++i) {
            // Lines are stacked without gaps from row 5: with two-row lines the second (i = 1)
            // starts at 5 + 1 * 2 = 7 and has its Extra in A8.
            const int row = 5 + i * h;
            cell(1, row).setValue(valueOf(values[i]));
            cell(2, row).setValue(CValue(QStringLiteral("n%1").arg(i + 1)));
            if (twoRows) {
                cell(1, row + 1).setValue(CValue(QStringLiteral("x%1").arg(i + 1)));
                cell(2, row + 1).setValue(CValue(QStringLiteral("plain%1").arg(i + 1)));
            }
        }
        // The computed column is brought up to date here, so that recalculations counted later
        // belong to the tested step alone.
        doc.qst.workbook()->recalc(RecalcAll, true);
    }

    Cell cell(int column, int row) const { return Cell{sheet, makeCellAddress(column, row)}; }
    // One column of every line, top row of the line plus offset.
    QStringList column(int c, int offset = 0) const
    {
        // The offset picks a row inside each line: column(1, 1) on three two-row lines reads A6,
        // A8 and A10.
        QStringList out;
        for (int i = 0; i < lines->lineCount(); ++i)
            out << textOf(cell(c, 5 + i * lines->lineHeight() + offset).value());
        return out;
    }
    bool sort(int direction, QString& message)
    {
        // A5 names the sort column by its cell in the first line. The label is what the undo stack
        // shows afterwards, whatever the direction.
        return lines->sortLines(makeCellAddress(1, 5), direction, true, QStringLiteral("Sort A to Z"),
                                message);
    }
    int recalcLines() const
    {
        // The count covers the whole log so far, so a test takes it before and after a step and
        // compares the difference.
        int n = 0;
        for (const QString& line : doc.log())
            n += line.contains(QLatin1String("Recalc dirty cells")) ? 1 : 0;
        return n;
    }

    LoggedQst doc;
    // Both pointers are reached through doc's workbook and are valid only while doc lives; the
    // fixture does not delete them.
    CQstSheet* sheet = nullptr;
    CQstPatternBuilder* lines = nullptr;
    bool ok = false;
};

} // namespace

// Qt Test runs the private slots in turn and feeds a slot the rows of its partner named with
// _data. Tests that sort build a fixture of their own, so undo counts start from zero.
class TestQstSort : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setLogicalDpiOverride(96);
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
    }

    void order_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QStringList>("expected");
        // Empty lines go last in both directions, so descending is not simply ascending reversed.
        QTest::newRow("ascending, empty last")
            << QStringList{"3", "", "1", "2"} << 1 << QStringList{"1", "2", "3", ""};
        QTest::newRow("descending, empty last")
            << QStringList{"3", "", "1", "2"} << -1 << QStringList{"3", "2", "1", ""};
        // An error ranks above the values but still before the empty lines: it follows 2 here and
        // comes first when descending.
        QTest::newRow("ascending, error after values")
            << QStringList{"#N/A", "2", "", "1"} << 1 << QStringList{"1", "2", "#N/A", ""};
        QTest::newRow("descending, error first")
            << QStringList{"2", "#N/A", "", "1"} << -1 << QStringList{"#N/A", "2", "1", ""};
        QTest::newRow("case kept in line order")
            << QStringList{"b", "A", "a", "B"} << 1 << QStringList{"A", "a", "b", "B"};
        QTest::newRow("case kept descending")
            << QStringList{"a", "B", "b", "A"} << -1 << QStringList{"B", "b", "a", "A"};
    }
    void order()
    {
        QFETCH(QStringList, values);
        QFETCH(int, direction);
        QFETCH(QStringList, expected);
        SortFixture f(values);
        QVERIFY(f.ok);
        QString message;
        QVERIFY(f.sort(direction, message));
        QCOMPARE(f.column(1), expected);
        QCOMPARE(f.doc.qst.cancelManager().undoCount(), 1);
        QCOMPARE(f.doc.qst.cancelManager().topLabel(CCancelManager::UndoStack), QString("Sort A to Z"));
    }

    void wholeLinesMoveAndComputedCellsStayOwn()
    {
        SortFixture f({"3", "1", "2"});
        QVERIFY(f.ok);
        QString message;
        QVERIFY(f.sort(1, message));
        QCOMPARE(f.column(2), (QStringList{"n2", "n3", "n1"}));
        // The computed column keeps its own formula and follows its own line.
        QCOMPARE(f.cell(3, 5).editText(), QString("=A5*2"));
        QCOMPARE(f.cell(3, 7).editText(), QString("=A7*2"));
        QCOMPARE(f.column(3), (QStringList{"2", "4", "6"}));
    }

    void hiddenLineKeepsItsPlace()
    {
        SortFixture f({"4", "3", "2", "1"});
        QVERIFY(f.ok);
        // Row 6 keeps its "3", while 4, 2 and 1 are sorted over the visible rows 5, 7 and 8,
        // giving 1, 3, 2, 4.
        f.sheet->rows().setFilteredOut(6, true); // line 2 ("3") filtered out
        QString message;
        QVERIFY(f.sort(1, message));
        QCOMPARE(f.column(1), (QStringList{"1", "3", "2", "4"}));
        QCOMPARE(f.column(2), (QStringList{"n4", "n2", "n3", "n1"}));
    }

    void twoRowLinesMoveBothRows()
    {
        SortFixture f({"2", "3", "1"}, true);
        QVERIFY(f.ok);
        QCOMPARE(f.lines->lineHeight(), 2);
        QString message;
        QVERIFY(f.sort(1, message));
        QCOMPARE(f.column(1), (QStringList{"1", "2", "3"}));
        // The second rows take no part in the comparison; they follow their first rows, so the
        // third line brings x3 to the top.
        QCOMPARE(f.column(1, 1), (QStringList{"x3", "x1", "x2"}));
        QCOMPARE(f.column(2, 1), (QStringList{"plain3", "plain1", "plain2"})); // no component: moves too
    }

    void typedFormulaRefusesTheSort()
    {
        SortFixture f({"2", "3", "1"}, true);
        QVERIFY(f.ok);
        CValue value;
        CFormula* typed = f.cell(1, 8).parseInput(QStringLiteral("=1+1"), value);
        QVERIFY(typed);
        f.cell(1, 8).setFormula(typed); // Extra, second row of line 2
        // The typed formula is not in a compared first row, yet it blocks the whole sort. The
        // computed formulas in C do not, as the test above shows.
        QVERIFY(f.lines->hasFormulaAnswer());
        QString message;
        QVERIFY(!f.sort(1, message));
        QCOMPARE(message, QString("Unable to sort because a formula has been typed."));
        QCOMPARE(f.column(1), (QStringList{"2", "3", "1"}));
        QCOMPARE(f.doc.qst.cancelManager().undoCount(), 0);
    }

    void undoAndRedoInOneRecalculation()
    {
        SortFixture f({"3", "", "1", "2"});
        QVERIFY(f.ok);
        QString message;
        int before = f.recalcLines();
        QVERIFY(f.sort(-1, message));
        // Moving several lines must end in one recalculation, not in one per line or cell.
        QCOMPARE(f.recalcLines() - before, 1);
        // The empty line counts as 0 in A*2, hence the last 0.
        QCOMPARE(f.column(3), (QStringList{"6", "4", "2", "0"}));

        before = f.recalcLines();
        f.doc.qst.cancelManager().undo();
        QCOMPARE(f.recalcLines() - before, 1);
        QCOMPARE(f.column(1), (QStringList{"3", "", "1", "2"}));
        QCOMPARE(f.column(2), (QStringList{"n1", "n2", "n3", "n4"}));
        QCOMPARE(f.column(3), (QStringList{"6", "0", "2", "4"}));

        before = f.recalcLines();
        f.doc.qst.cancelManager().redo();
        QCOMPARE(f.recalcLines() - before, 1);
        QCOMPARE(f.column(1), (QStringList{"3", "2", "1", ""}));
        QCOMPARE(f.column(2), (QStringList{"n1", "n4", "n3", "n2"}));
        // Zero shows that each update begun by the sort, the undo and the redo was also ended.
        QCOMPARE(f.doc.qst.workbook()->updateCount(), 0);
    }

    void nothingToDo_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::newRow("already sorted") << QStringList{"1", "2", "3"};
        QTest::newRow("one line") << QStringList{"5"};
    }
    void nothingToDo()
    {
        QFETCH(QStringList, values);
        SortFixture f(values);
        QVERIFY(f.ok);
        QString message;
        // Having nothing to move counts as success, but must not leave an empty step in the
        // history.
        QVERIFY(f.sort(1, message));
        QCOMPARE(f.column(1), values);
        QCOMPARE(f.doc.qst.cancelManager().undoCount(), 0);
    }

    void menuKinds_data()
    {
        QTest::addColumn<QList<int>>("kinds"); // -1 empty, -2 error, -3 text, else a number's display kind
        QTest::addColumn<bool>("numbers");
        QTest::addColumn<bool>("dates");
        // Empty cells and errors do not speak against a column of numbers.
        QTest::newRow("numbers and percents") << QList<int>{1, 2, -1, -2} << true << false;
        QTest::newRow("dates and times") << QList<int>{4, 5, 3, -1} << false << true;
        // With no value to object, both questions are answered with yes.
        QTest::newRow("only empty") << QList<int>{-1, -1} << true << true;
        QTest::newRow("a text") << QList<int>{1, -3} << false << false;
        QTest::newRow("general number") << QList<int>{0} << false << false;
    }
    void menuKinds()
    {
        QFETCH(QList<int>, kinds);
        QFETCH(bool, numbers);
        QFETCH(bool, dates);
        std::vector<PatternSortKey> records;
        for (int kind : kinds) {
            CValue v;
            if (kind == -2)
                v.setError(3);
            else if (kind == -3)
                v.setString(QStringLiteral("t"));
            else if (kind >= 0) {
                v.setNumber(1.0);
                v.setDisplayKind(quint8(kind));
            }
            // The second member is the record's position, read from the size before the push: 0
            // for the first.
            records.push_back(PatternSortKey{v, int(records.size())});
        }
        QCOMPARE(CQstPatternSorting::isNumberColumn(records), numbers);
        QCOMPARE(CQstPatternSorting::isDateColumn(records), dates);
    }
};

QTEST_MAIN(TestQstSort)
#include "tst_qst_sort.moc"
