/*
 * Checks what a workbook recalculates, when, and how often. Tests build a LoggingWorkbook, type
 * inputs through put or putAll, and compare the stored values, the log lines a pass writes, or the
 * formulas and ranges the dependency index returns for a changed cell. Edits flow from input to
 * index to a pass, and beginUpdate and endUpdate decide how much of that waits. The log is shared
 * state of a book, so a test clears it just before the step it measures.
 */
#include "core/xml/sax_element.h"
#include "sheet/chart/chart.h"
#include "sheet/formula/formula.h"
#include "sheet/pivot/pivot_cache_definition.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/recalc_test_support.h"
#include "sheet/workbook/defined_name.h"
#include "sheet/workbook/dependency_index.h"

#include <QColor>
#include <QRandomGenerator>
#include <QSet>
#include <QtTest>
#include <algorithm>
#include <iterator>

using namespace KS;

// Dependency index, dirty and full recalculation, defined names and typed input.
class TestRecalculation : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test takes private slots as tests and runs them in this order. A slot ending in _data is
    // not a test itself: it supplies the rows for the slot of the same name without the suffix.
    void typedInputEndToEnd_data();
    void typedInputEndToEnd();
    void logLinesInOrder();
    void passesEndWithChartsAndPivots();
    void batchedEditsRecalculateDependents();
    void typedInputInsideUpdateEvaluatesAtOnce();
    void inputBatchSkipsPassesNothingReads();
    void cycleEndsInCircle();
    void volatileFormulasAlwaysRecalculate();
    void longChain();
    void indexMatchesRangesAndSheets();
    void rangeLookupsMatchEveryContainingKey();
    void removedFormulasLeaveTheIndex();
    void editedIndexMatchesABulkBuild();
    void definedNames();
    void fullRecalcRefilesWhatInputCouldNot();
};

// Both rows describe the same sheet typed in two cultures, so the expected text is the same while
// the function name and the decimal separator of the input differ.
void TestRecalculation::typedInputEndToEnd_data()
{
    QTest::addColumn<QString>("culture");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("en-US") << "en-US" << "=SUM(A1:A3)*2" << "13";
    QTest::newRow("fr-FR") << "fr-FR" << "=SOMME(A1:A3)*2" << "13";
    // clang-format on
}

void TestRecalculation::typedInputEndToEnd()
{
    QFETCH(QString, culture);
    QFETCH(QString, formula);
    QFETCH(QString, text);
    LoggingWorkbook book(culture);
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    const bool french = culture.startsWith(QLatin1String("fr"));
    // The fraction has to be typed with the culture's own separator. Both spellings must end up as
    // the number 1.5, which is checked further down.
    put(sheet, QStringLiteral("A1"), french ? QStringLiteral("1,5") : QStringLiteral("1.5"));
    put(sheet, QStringLiteral("A2"), QStringLiteral("2"));
    put(sheet, QStringLiteral("C1"), formula);
    // C1 is typed before A3 has a value, when the sum gives (1.5+2)*2 = 7. The expected 13 =
    // (1.5+2+3)*2 can appear only if this later input reaches C1 through its range.
    put(sheet, QStringLiteral("A3"), QStringLiteral("3")); // recalculates C1
    QColor color;
    QCOMPARE(sheet->cell(3, 1).formattedText(color), text);
    // The edit text must give back the formula as typed, so the French row gets SOMME and not SUM.
    QCOMPARE(sheet->cell(3, 1).editText(), formula);
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("A1"))), QStringLiteral("n:1.5"));

    // Quote prefix, percent, a lone "=" and a broken formula.
    put(sheet, QStringLiteral("B1"), QStringLiteral("'=A1"));
    // The quote forces text, so no formula is parsed. It is left out of the value but kept in the
    // edit text, or else editing the cell again would turn it into a formula.
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("B1"))), QStringLiteral("s:=A1"));
    QCOMPARE(sheet->cell(2, 1).editText(), QStringLiteral("'=A1"));
    put(sheet, QStringLiteral("B2"), QStringLiteral("50%"));
    // The percent sign divides the number, 50 to 0.5, and survives only as the display kind. Both
    // halves need checking because the number alone would not show how it was typed.
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("B2"))), QStringLiteral("n:0.5"));
    QCOMPARE(int(valueAt(sheet, QStringLiteral("B2")).displayKind()), int(CValue::KindPercent));
    put(sheet, QStringLiteral("B3"), QStringLiteral("="));
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("B3"))), QStringLiteral("s:="));
    put(sheet, QStringLiteral("B4"), QStringLiteral("=1+"));
    // Input that starts as a formula but does not parse is still held as a formula with an error
    // value, so the cell is not turned into text. A lone equals sign, just above, is text.
    QVERIFY(sheet->cell(2, 4).hasFormula());
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("B4"))), QStringLiteral("#SYNTAX!"));
}

void TestRecalculation::logLinesInOrder()
{
    LoggingWorkbook book;
    QVERIFY(book.lines.isEmpty());
    // The request comes before a sheet exists, so the log has to stay empty even though a full
    // pass normally writes a heading.
    book.recalc(RecalcAll, false); // no sheet: nothing, not even a log line
    QVERIFY(book.lines.isEmpty());
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    put(sheet, QStringLiteral("A1"), QStringLiteral("=1"));
    // Adding the sheet and typing may have logged passes of their own. The exact line counts below
    // hold only from an empty log.
    book.lines.clear();
    book.recalc(RecalcAll, false);
    QCOMPARE(book.lines.size(), 4);
    QCOMPARE(book.lines[0], QStringLiteral("0 Recalc -------------------------------------"));
    QVERIFY(book.lines[1].startsWith(QLatin1String("3 Dependencies took: ")));
    // The number in brackets is the count of formulas put in order: 1 for the full pass over the
    // single formula, and 0 below, where nothing is dirty. Times vary between runs, so timed lines
    // are compared by their start only.
    QVERIFY(book.lines[2].startsWith(QLatin1String("3 Order took(1): ")));
    QVERIFY(book.lines[3].contains(QLatin1String("Count=1   MaxCallDepth=1")));
    book.lines.clear();
    book.recalc(RecalcDirty, false);
    // A dirty pass with no work still writes its four lines. It has no dependencies line, unlike
    // the full pass above.
    QCOMPARE(book.lines.size(), 4);
    QCOMPARE(book.lines[0], QStringLiteral("3 Recalc dirty cells -------------------------------------"));
    QVERIFY(book.lines[1].startsWith(QLatin1String("3 Order took(0): ")));
    QVERIFY(book.lines[2].startsWith(QLatin1String("3 Evaluation took: ")));
    QCOMPARE(book.lines[3], QStringLiteral("0 Dirties: 0"));
    book.lines.clear();
    book.recalcVolatiles();
    // The book has no volatile formula here, yet the pass still logs its heading and its closing
    // time.
    QCOMPARE(book.lines.size(), 4);
    QCOMPARE(book.lines[0], QStringLiteral("0 Recalc volatiles -------------------------------------"));
    QVERIFY(book.lines[3].startsWith(QLatin1String("3 Recalc volatiles took: ")));
}

namespace {

// Pivot caches and charts that note in the workbook's log what the end of a
// pass asked of them; tables without a cache log their refusal.
class NotingCache : public CPivotCacheDefinition
{
public:
    // The book is passed to the base class and also kept as a LoggingWorkbook pointer, since the
    // log is reached through that type.
    NotingCache(LoggingWorkbook* book, qint32 id) : CPivotCacheDefinition(book, id), m_book(book) {}
    // Nothing is read from a source. The log line is the only effect, and true reports success to
    // the caller.
    bool refresh() override
    {
        m_book->lines << QStringLiteral("cache %1").arg(cacheId());
        return true;
    }

private:
    // A plain pointer back to the book, not owned. The book holds the cache, so an owning pointer
    // here would form a cycle.
    LoggingWorkbook* m_book;
};

class NotingChart : public CChart
{
public:
    NotingChart(LoggingWorkbook* book, CSheet* sheet) : CChart(sheet), m_book(book) {}
    // Replaces the base behaviour instead of extending it, so marking the chart leaves a log line
    // and nothing else. The sheet name in it lets a test check the order across sheets.
    void setDirty() override { m_book->lines << QStringLiteral("chart ") + sheet()->name(); }

private:
    LoggingWorkbook* m_book;
};

} // namespace

// Every pass ends with the charts marked, then the caches refreshed and the
// tables laid out, sheet by sheet, before the evaluation line.
void TestRecalculation::passesEndWithChartsAndPivots()
{
    LoggingWorkbook book;
    CSheet* first = book.insertSheet(QStringLiteral("First"), -1);
    CSheet* second = book.insertSheet(QStringLiteral("Second"), -1);
    first->charts().push_back(new NotingChart(&book, first));
    second->charts().push_back(new NotingChart(&book, second));
    // The table gets a name but no cache, so laying it out ends in a logged refusal. That line is
    // what shows that a pass reached the table, and in which position.
    auto addTable = [](CSheet* sheet, const QString& name) {
        auto* table = new CPivotTable(sheet, QString());
        table->name = name;
        sheet->pivotTables().push_back(table);
    };
    addTable(first, QStringLiteral("P1"));
    addTable(second, QStringLiteral("P2"));
    addTable(second, QStringLiteral("P3"));
    book.pivotCaches().push_back(std::make_shared<NotingCache>(&book, 4));
    // A volatile formula gives the volatile pass a cell to work on, so the three kinds of pass can
    // be compared on one book.
    put(first, QStringLiteral("A1"), QStringLiteral("=NOW()"));
    // The order covers two levels: the charts of both sheets come before the cache, and the tables
    // follow it. P2 before P3 also fixes the order inside one sheet.
    const QStringList tail = {QStringLiteral("chart First"),
                              QStringLiteral("chart Second"),
                              QStringLiteral("cache 4"),
                              QStringLiteral("2 Pivot P1 () has no cache: not laid out"),
                              QStringLiteral("2 Pivot P2 () has no cache: not laid out"),
                              QStringLiteral("2 Pivot P3 () has no cache: not laid out")};
    // The -1 is a marker local to this loop and is never passed to recalc. It selects
    // recalcVolatiles, which is a separate call.
    for (int mode : {int(RecalcAll), int(RecalcDirty), -1}) {
        book.lines.clear();
        if (mode == -1) // the volatile cells only
            book.recalcVolatiles();
        else
            book.recalc(mode, false);
        // indexOf gives -1 when the line is missing and 0 when it comes first. Requiring more than
        // 0 covers both: the charts must be marked, and after at least one other line of the pass.
        const int at = book.lines.indexOf(QStringLiteral("chart First"));
        QVERIFY2(at > 0, qPrintable(book.lines.join(QLatin1Char('|'))));
        QCOMPARE(book.lines.mid(at, tail.size()), tail);
        QVERIFY(book.lines.value(at + tail.size()).startsWith(QLatin1String("3 Evaluation took: ")));
    }
    book.lines.clear();
    book.refreshPivotCaches();
    // Refreshing the caches by themselves must leave charts and tables alone, so just the cache
    // line and the timing line are expected.
    QCOMPARE(book.lines.size(), 2);
    QCOMPARE(book.lines[0], QStringLiteral("cache 4"));
    QVERIFY(book.lines[1].startsWith(QLatin1String("3 Refresh pivots caches took: ")));
}

void TestRecalculation::batchedEditsRecalculateDependents()
{
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    // In this notation a bar separates the inputs and the first equals sign splits the cell from
    // its input. B1==A1*2 therefore types =A1*2 into B1, and C1 becomes 1*2+1 = 3.
    putAll(sheet, QStringLiteral("A1=1|B1==A1*2|C1==B1+1|D1==7"));
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("C1"))), QStringLiteral("n:3"));
    book.beginUpdate();
    // A value placed and marked, as a restored snapshot is: it waits for the end.
    CValue ten;
    // Writing straight to the store goes around cell input, so the workbook learns of the change
    // only from the markCellDirty call that follows.
    ten.setNumber(10);
    sheet->store().values.set(1, 1, ten);
    book.markCellDirty(sheet->cell(1, 1));
    book.recalcVolatiles(); // inert inside the bracket
    // The store is read directly to see what is held at this moment. It must still be 3, worked
    // out from the old A1.
    QCOMPARE(sheet->store().values.find(3, 1).number(), 3.0);
    book.lines.clear();
    book.endUpdate(RecalcDirty, false);
    // The one pass at the end follows the chain from the marked cell: 10*2 = 20 in B1, then 20+1 =
    // 21 in C1.
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("C1"))), QStringLiteral("n:21"));
    // Exactly the dependents: B1 and C1, not D1.
    QVERIFY(book.lines.contains(QStringLiteral("0 Dirties: 2")));
    // A dirty formula cell is recalculated itself.
    sheet->store().values.set(4, 1, CValue());
    // D1 reads no other cell, so no edit elsewhere would bring back the value emptied just above.
    // Marking the formula cell itself has to be enough.
    book.markCellDirty(sheet->cell(4, 1));
    book.recalc(RecalcDirty, false);
    QCOMPARE(describe(sheet->store().values.find(4, 1)), QStringLiteral("n:7"));
}

// Typing into a cell evaluates the cell and its dependents at once, inside an
// update too. What waits for the outermost endUpdate: recalculation requests
// (recalc, recalcVolatiles), cells marked dirty, and cleared inputs, which
// recalculate only outside an update.
void TestRecalculation::typedInputInsideUpdateEvaluatesAtOnce()
{
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    CSheet* other = book.insertSheet(QStringLiteral("Sheet2"), -1);
    putAll(sheet, QStringLiteral("A1=2|C1==A1+1|E1=4|F1==E1*10"));
    // Looks at the value held in the store, so that the checks show what a pass has already
    // written.
    auto stored = [](CSheet* s, const QString& a1) {
        const CellAddress a = cellAt(a1);
        return describe(s->store().values.find(cellColumn(a), cellRow(a)));
    };
    // beginUpdate returns the nesting depth after the call. Two levels are opened so that the
    // inner end can be told apart from the outer one.
    QCOMPARE(book.beginUpdate(), 1);
    QCOMPARE(book.beginUpdate(), 2);
    put(sheet, QStringLiteral("B1"), QStringLiteral("=A1*3"));
    // The new formula has its value although the update is two levels deep: 2*3 = 6.
    QCOMPARE(stored(sheet, QStringLiteral("B1")), QStringLiteral("n:6"));
    put(sheet, QStringLiteral("A1"), QStringLiteral("5"));
    QCOMPARE(stored(sheet, QStringLiteral("B1")), QStringLiteral("n:15"));
    QCOMPARE(stored(sheet, QStringLiteral("C1")), QStringLiteral("n:6"));
    // A formula on another sheet is evaluated at once too, and from the fresh results of the edit
    // before it: 15+6 = 21.
    put(other, QStringLiteral("A1"), QStringLiteral("=Sheet1!B1+Sheet1!C1"));
    QCOMPARE(stored(other, QStringLiteral("A1")), QStringLiteral("n:21"));

    // Cleared inputs wait: F1 keeps its value until the update ends.
    sheet->clearCellInputs({sheet->cell(5, 1)}, true);
    QCOMPARE(stored(sheet, QStringLiteral("F1")), QStringLiteral("n:40"));
    // Even a request for a full recalculation is put off while the update is open, so F1 still
    // holds 4*10 = 40 afterwards.
    book.recalc(RecalcAll, false);
    QCOMPARE(stored(sheet, QStringLiteral("F1")), QStringLiteral("n:40"));
    // endUpdate returns the depth that is left. At 1 the update is still open and F1 stays stale.
    // The next call reaches 0 and runs what has waited.
    QCOMPARE(book.endUpdate(RecalcDirty, false), 1);
    QCOMPARE(stored(sheet, QStringLiteral("F1")), QStringLiteral("n:40"));
    QCOMPARE(book.endUpdate(RecalcDirty, false), 0);
    // The cleared E1 counts as zero in the product, so F1 becomes 0*10 = 0.
    QCOMPARE(stored(sheet, QStringLiteral("F1")), QStringLiteral("n:0"));
    QCOMPARE(stored(other, QStringLiteral("A1")), QStringLiteral("n:21"));
}

// Inside an input batch and an update, input that no formula reads makes no
// pass of its own; input that one reads still evaluates it at once. The batch
// ends with one pass's charts and pivots.
void TestRecalculation::inputBatchSkipsPassesNothingReads()
{
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    sheet->charts().push_back(new NotingChart(&book, sheet));
    book.pivotCaches().push_back(std::make_shared<NotingCache>(&book, 7));
    putAll(sheet, QStringLiteral("A1=2|B1==A1*3"));
    auto stored = [&](const QString& a1) {
        const CellAddress a = cellAt(a1);
        return describe(sheet->store().values.find(cellColumn(a), cellRow(a)));
    };
    // Counts passes by their evaluation line, which a pass writes once. Clearing the log therefore
    // also resets this count.
    auto passes = [&] {
        return int(std::count_if(book.lines.begin(), book.lines.end(), [](const QString& line) {
            return line.startsWith(QLatin1String("3 Evaluation took: "));
        }));
    };
    // Outside an update the batch changes nothing: each input recalculates.
    book.beginInputBatch();
    book.lines.clear();
    put(sheet, QStringLiteral("C1"), QStringLiteral("1"));
    // The chart line serves as proof of a pass: C1 is read by no formula, yet outside an update
    // its input is not held back.
    QVERIFY(book.lines.contains(QStringLiteral("chart Sheet1")));
    book.endInputBatch();

    book.beginUpdate();
    {
        // The guards open the batch here and close it when the block ends, inner one first. Only
        // the end of the outer one may do the closing work, which the comparison after the block
        // relies on.
        const CInputBatch outer(&book);
        const CInputBatch inner(&book);
        book.lines.clear();
        // No formula reads C2 at this point, so the input makes no pass. The formula typed next
        // must still see the 5 and give 5+1 = 6.
        put(sheet, QStringLiteral("C2"), QStringLiteral("5"));
        put(sheet, QStringLiteral("C3"), QStringLiteral("=C2+1"));
        QCOMPARE(stored(QStringLiteral("C3")), QStringLiteral("n:6"));
        QCOMPARE(passes(), 1); // the formula typed, not the plain value
        // B1 reads A1, so this input needs a pass of its own. The count rises from 1 to 2 and B1
        // becomes 4*3 = 12.
        put(sheet, QStringLiteral("A1"), QStringLiteral("4"));
        QCOMPARE(stored(QStringLiteral("B1")), QStringLiteral("n:12"));
        QCOMPARE(passes(), 2);
        book.lines.clear();
        // The chart and the cache are not touched while the batch is open, so the log stays empty
        // until the block ends.
        put(sheet, QStringLiteral("D1"), QStringLiteral("x"));
        QVERIFY2(book.lines.isEmpty(), qPrintable(book.lines.join(QLatin1Char('|'))));
    }
    // The outer batch's end: once the charts, once the caches.
    QCOMPARE(book.lines, (QStringList{QStringLiteral("chart Sheet1"), QStringLiteral("cache 7")}));
    book.lines.clear();
    book.endUpdate(RecalcDirty, false);
    // The batch settled its charts and caches, but it does not stand in for the pass that the end
    // of the update makes.
    QCOMPARE(passes(), 1);
    QCOMPARE(stored(QStringLiteral("D1")), QStringLiteral("s:x"));
    // A batch whose inputs all made their passes owes nothing at its end.
    book.beginUpdate();
    book.beginInputBatch();
    // B1 reads A1, so this input makes its pass, charts and caches included. Nothing is left over
    // for endInputBatch, and its log stays empty.
    put(sheet, QStringLiteral("A1"), QStringLiteral("1"));
    book.lines.clear();
    book.endInputBatch();
    QVERIFY(book.lines.isEmpty());
    book.endUpdate(RecalcNone, false);
}

void TestRecalculation::cycleEndsInCircle()
{
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    book.beginUpdate();
    // The formulas are typed inside an update because the first one refers to a cell that does not
    // hold its formula yet. The full pass at the end then meets the complete loop.
    putAll(sheet, QStringLiteral("A1==B1+1|B1==A1+1"));
    book.endUpdate(RecalcAll, false);
    // Both cells of the loop must show the error, not just the one where evaluation happened to
    // begin.
    QCOMPARE(describe(sheet->store().values.find(1, 1)), QStringLiteral("#CIRCLE!"));
    QCOMPARE(describe(sheet->store().values.find(2, 1)), QStringLiteral("#CIRCLE!"));
}

void TestRecalculation::volatileFormulasAlwaysRecalculate()
{
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    putAll(sheet, QStringLiteral("A1==RAND()|B1==A1|Z9=1"));
    // B1 depends on a volatile cell but is not volatile itself, so the list holds A1 alone.
    QCOMPARE(book.volatileCells().size(), size_t(1));
    // No formula reads Z9, yet asking for its dependents returns two cells. Volatile formulas and
    // what hangs on them count as dependents of any changed cell.
    const std::vector<Cell> dependents = book.dependentCells(sheet->cell(26, 9));
    QCOMPARE(dependents.size(), size_t(2)); // the volatile formula and its dependent
    book.lines.clear();
    put(sheet, QStringLiteral("Z9"), QStringLiteral("2"));
    QVERIFY(book.lines.contains(QStringLiteral("0 Dirties: 2")));
}

void TestRecalculation::longChain()
{
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    // Each cell needs the one above it, so the last value rests on 99999 links. Evaluation that
    // nested one call per link would have to go that deep.
    const int n = 100000;
    book.beginUpdate();
    sheet->setCellInput(QStringLiteral("1"), 1, 1);
    for (int row = 2; row <= n; ++row)
        sheet->setCellInput(QStringLiteral("=A%1+1").arg(row - 1), 1, row);
    book.endUpdate(RecalcAll, false);
    // A1 is 1 and each of the 99999 formulas adds 1, which gives 100000. After A1 becomes 2 the
    // same chain must end at 100001, this time by way of the dependents of a single edit.
    QCOMPARE(sheet->store().values.find(1, n).number(), 100000.0);
    put(sheet, QStringLiteral("A1"), QStringLiteral("2"));
    QCOMPARE(sheet->store().values.find(1, n).number(), 100001.0);
}

void TestRecalculation::indexMatchesRangesAndSheets()
{
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    CSheet* other = book.insertSheet(QStringLiteral("Sheet2"), -1);
    // One formula mixes the three shapes of reference the index has to file: a single cell, a
    // bounded range and a whole column.
    put(sheet, QStringLiteral("Z1"), QStringLiteral("=A1+SUM(B1:B10)+SUM(D:D)"));
    CFormula* f = sheet->cell(26, 1).formula();
    // Counts how often the formula is returned instead of whether it is. A result of 1 therefore
    // also shows that no duplicate was reported.
    auto found = [&](CSheet* s, const QString& a1) {
        std::vector<CFormula*> out;
        book.dependencyIndex().dependents({RangeRef(s, cellAt(a1), cellAt(a1))}, out);
        return std::count(out.begin(), out.end(), f);
    };
    QCOMPARE(found(sheet, QStringLiteral("A1")), 1L);
    QCOMPARE(found(sheet, QStringLiteral("B5")), 1L);
    QCOMPARE(found(sheet, QStringLiteral("C5")), 0L);
    QCOMPARE(found(sheet, QStringLiteral("D900000")), 1L);
    QCOMPARE(found(other, QStringLiteral("B5")), 0L);

    // Nine cells in a 5 x 5 area split the root leaf; nine in one column never do.
    CQuadNode* root = new CQuadLeaf(1, 1, 5, 5);
    for (int i = 0; i < 9; ++i) {
        // Fills the area row by row with distinct cells: i = 0 gives column 1, row 1, and i = 8
        // gives column 4, row 2. A single cell is passed with 0 as its last address.
        CQuadNode* node = root->insert(RangeRef(sheet, makeCellAddress(1 + i % 5, 1 + i / 5), 0));
        // insert returns the node that now stands for the area. When a leaf splits this is a new
        // node, and the caller has to free the old one and carry on with the replacement, or later
        // inserts would go to the wrong node.
        if (node != root) {
            delete root;
            root = node;
        }
    }
    QVERIFY(dynamic_cast<CQuadBranch*>(root));
    std::vector<RangeRef> hits;
    // The split must not lose or repeat a key, so a query over the full area has to return the
    // nine that were put in.
    root->query(CQuadNode::Rect{1, 1, 5, 5}, sheet, hits);
    QCOMPARE(hits.size(), size_t(9));
    delete root;
    CQuadNode* thin = new CQuadLeaf(1, 1, 1, 9);
    for (int i = 0; i < 9; ++i)
        QCOMPARE(thin->insert(RangeRef(sheet, makeCellAddress(1, 1 + i), 0)), thin);
    delete thin;
}

// Ranges of every height around the power-of-two row blocks, whole columns and
// rows, on two sheets: a few changed cells and a large batch must both find
// exactly the keys that hold a changed cell.
void TestRecalculation::rangeLookupsMatchEveryContainingKey()
{
    LoggingWorkbook book;
    CSheet* sheets[2] = {book.insertSheet(QStringLiteral("Sheet1"), -1),
                         book.insertSheet(QStringLiteral("Sheet2"), -1)};
    // A fixed seed gives the same ranges and queries on each run, so a failure can be repeated.
    QRandomGenerator random(7);
    const int heights[] = {1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 63, 64, 65, 1000};
    book.beginUpdate();
    for (int i = 1; i <= 300; ++i) {
        const int c1 = 1 + int(random.bounded(12)), r1 = 1 + int(random.bounded(1100));
        // The second column is always at least one to the right, so even a range of height 1
        // covers several cells. The keys therefore have a real last address, which the comparison
        // below reads.
        const int c2 = c1 + 1 + int(random.bounded(3));
        // The height counts both end rows, hence the minus one: r1 = 10 with height 17 ends at row
        // 26.
        const int r2 = r1 + heights[random.bounded(int(std::size(heights)))] - 1;
        QString range = columnLetters(c1) + QString::number(r1) + QLatin1Char(':') + columnLetters(c2) +
                        QString::number(r2);
        // Of the 300 formulas, 12 read a whole column (i = 25, 50 and so on) and 12 read whole
        // rows (i = 1, 26 and so on). The others keep the bounded range.
        if (i % 25 == 0)
            range = columnLetters(c1) + QLatin1Char(':') + columnLetters(c1);
        else if (i % 25 == 1)
            range = QString::number(r1) + QLatin1Char(':') + QString::number(r2);
        // Even i reads Sheet1 and odd i reads Sheet2, while the formulas themselves all sit in
        // column 30 of Sheet1.
        sheets[0]->setCellInput(QStringLiteral("=SUM(Sheet%1!%2)").arg(1 + i % 2).arg(range), 30, i);
    }
    book.endUpdate(RecalcNone, false);
    std::vector<RangeRef> keys;
    sheets[0]->store().formulas.forEach([&](CellAddress, CFormula* f) {
        for (const RangeRef& key : f->referencedRanges(sheets[0]))
            keys.push_back(key);
    });
    // Each formula reads exactly one range. A different total would mean a reference was split,
    // dropped or not parsed, and the comparisons below would rest on the wrong keys.
    QCOMPARE(keys.size(), size_t(300));
    // The plain answer to compare with: each key is tested against each queried cell, without the
    // index. The set merges equal ranges that were drawn more than once.
    auto expected = [&](const std::vector<RangeRef>& queries) {
        QSet<RangeRef> out;
        for (const RangeRef& key : keys) {
            for (const RangeRef& q : queries) {
                const int c = cellColumn(q.first), r = cellRow(q.first);
                if (q.sheet == key.sheet && c >= cellColumn(key.first) && c <= cellColumn(key.last) &&
                    r >= cellRow(key.first) && r <= cellRow(key.last))
                    out.insert(key);
            }
        }
        return out;
    };
    auto found = [&](const std::vector<RangeRef>& queries) {
        const std::vector<RangeRef> result = book.dependencyIndex().matchingKeys(queries);
        // matchingKeys puts a default RangeRef first, before the real matches. The check sits in a
        // small lambda of its own because QCOMPARE returns without a value on failure, which would
        // not compile in a lambda that returns a set.
        [&] { QCOMPARE(result.front(), RangeRef()); }();
        const QSet<RangeRef> set(result.begin() + 1, result.end());
        // Fewer entries in the set than in the list would mean that a key was reported twice.
        [&] { QCOMPARE(set.size(), int(result.size()) - 1); }();
        return set;
    };
    std::vector<RangeRef> batch;
    for (int i = 0; i < 400; ++i) {
        // Cells are drawn from columns 1 to 16 and rows 1 to 1200. Bounded ranges end at column 15
        // at the latest, so column 16 can be hit only by the whole-row ranges.
        const RangeRef q(sheets[random.bounded(2)],
                         makeCellAddress(1 + int(random.bounded(16)), 1 + int(random.bounded(1200))), 0);
        // Single cells are looked up one at a time here. The same cells are collected for the
        // batch, so both ways of searching answer for the same data.
        QCOMPARE(found({q}), expected({q}));
        batch.push_back(q);
    }
    QCOMPARE(found({batch.begin(), batch.begin() + 3}), expected({batch.begin(), batch.begin() + 3}));
    // More cells than range keys: the batch goes through the short-lived tree.
    QCOMPARE(found(batch), expected(batch));
    // Bounded ranges and whole rows end at row 2099 at the latest (1100+999). In the last row of
    // the sheet only a whole-column key can match.
    const RangeRef far(sheets[1], makeCellAddress(5, kMaxRow), 0);
    QCOMPARE(found({far}), expected({far}));
}

// Formulas typed, retyped and cleared one by one leave the index as a bulk
// build of the same formulas files them: every cell finds the same formulas.
void TestRecalculation::editedIndexMatchesABulkBuild()
{
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    QRandomGenerator random(11);
    book.beginUpdate();
    // The edits fall on 3 columns of 800 rows, 2400 cells in total, so 6000 of them type over many
    // cells again. This is what makes the index drop old keys as well as add new ones.
    for (int i = 0; i < 6000; ++i) {
        const int r1 = 1 + int(random.bounded(60)), r2 = 1 + int(random.bounded(60));
        // The four inputs cover two single cells, a range, the same cell read twice, and plain
        // text, which removes a formula that was there. The range rows are put in order first, so
        // C40 and C7 give C7:C40.
        const QString inputs[] = {QStringLiteral("=A%1+B%2").arg(r1).arg(r2),
                                  QStringLiteral("=SUM(C%1:C%2)").arg(qMin(r1, r2)).arg(qMax(r1, r2)),
                                  QStringLiteral("=A%1*A%1").arg(r1), QStringLiteral("text")};
        sheet->setCellInput(inputs[random.bounded(4)], 10 + int(random.bounded(3)),
                            1 + int(random.bounded(800)));
    }
    book.endUpdate(RecalcNone, false);
    CDependencyIndex& index = book.dependencyIndex();
    auto dependentsOf = [&](int column, int row) {
        std::vector<CFormula*> out;
        const CellAddress a = makeCellAddress(column, row);
        index.dependents({RangeRef(sheet, a, a)}, out);
        // The order of the results is not part of the promise, so they are sorted by address
        // before lists are compared.
        std::sort(out.begin(), out.end());
        return out;
    };
    std::vector<std::vector<CFormula*>> typed;
    // Formulas read columns 1 to 3 and rows 1 to 60. Going one column and two rows further also
    // compares cells that nothing reads.
    for (int column = 1; column <= 4; ++column) {
        for (int row = 1; row <= 62; ++row)
            typed.push_back(dependentsOf(column, row));
    }
    const int formulas = index.formulaCount();
    const int keys = index.keyCount();
    // A formula that was replaced but still filed, or one that was never filed, would make the two
    // counts differ.
    QCOMPARE(formulas, int(sheet->store().formulas.count()));
    // The formulas stay the same objects across the rebuild, which is why pointers gathered before
    // it can be compared with those found after it.
    index.rebuild();
    QCOMPARE(index.formulaCount(), formulas);
    QCOMPARE(index.keyCount(), keys);
    size_t i = 0;
    for (int column = 1; column <= 4; ++column) {
        for (int row = 1; row <= 62; ++row)
            QCOMPARE(dependentsOf(column, row), typed[i++]);
    }
}

void TestRecalculation::removedFormulasLeaveTheIndex()
{
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    CSheet* second = book.insertSheet(QStringLiteral("Sheet2"), -1);
    put(sheet, QStringLiteral("B1"), QStringLiteral("=A1:A5"));
    put(second, QStringLiteral("B1"), QStringLiteral("=Sheet1!A1"));
    // Just A1:A5 counts here. The reference from the second sheet is a single cell and is not a
    // multi-cell key.
    QCOMPARE(book.dependencyIndex().multiCellKeyCount(), 1);
    put(sheet, QStringLiteral("B1"), QStringLiteral("x"));
    QCOMPARE(book.dependencyIndex().multiCellKeyCount(), 0);
    // The removed sheet holds the last formula that reads Sheet1. Its key must go with it, or the
    // index would keep pointing at a deleted formula.
    book.removeSheet(second, 0);
    // Nothing stale is left: an edit reaches no deleted formula.
    put(sheet, QStringLiteral("A1"), QStringLiteral("3"));
    QCOMPARE(book.dependencyIndex().keyCount(), 0);
}

void TestRecalculation::definedNames()
{
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    book.insertSheet(QStringLiteral("Sheet2"), -1);
    // Three names are given although the book has two sheets. A local sheet id is a zero-based
    // position in this list, so "2" means Sheet3 and does not depend on the sheets already
    // created.
    const std::vector<QString> sheetNames{QStringLiteral("Sheet1"), QStringLiteral("Sheet2"),
                                          QStringLiteral("Sheet3")};
    // Builds the element a reader would hand over for a definition. The result is null when the
    // definition is refused.
    auto read = [&](const QString& name, const QString& text, const QString& local = QString()) {
        CSAXElement element(QString(), QStringLiteral("definedName"));
        element.addAttribute(QStringLiteral("name"), name);
        if (!local.isEmpty())
            element.addAttribute(QStringLiteral("localSheetId"), local);
        element.setText(text);
        return CDefinedName::readXml(&book, element, sheetNames);
    };
    // Three reasons for refusal follow: a reference that is not absolute, a broken reference, and
    // text that does not parse.
    QVERIFY(!read(QStringLiteral("r"), QStringLiteral("Sheet1!A1")));
    QVERIFY(book.lines.last().contains(QLatin1String("relative references")));
    QVERIFY(!read(QStringLiteral("r"), QStringLiteral("#REF!")));
    QVERIFY(!read(QStringLiteral("r"), QStringLiteral("SUM(")));
    std::unique_ptr<CDefinedName> local = read(QStringLiteral("l"), QStringLiteral("1"), QStringLiteral("2"));
    QVERIFY(local && local->isLocal);
    QCOMPARE(local->localSheetName, QStringLiteral("Sheet3"));

    std::unique_ptr<CDefinedName> data = read(QStringLiteral("Data"), QStringLiteral("Sheet1!$A$1:$A$3"));
    std::unique_ptr<CDefinedName> answer = read(QStringLiteral("Answer"), QStringLiteral("42"));
    std::unique_ptr<CDefinedName> total =
        read(QStringLiteral("Total"), QStringLiteral("SUM(Sheet1!$A$1:$A$3)"));
    // The kind follows from the content: an absolute range alone is a reference, a number is a
    // constant, and a call is a formula.
    QCOMPARE(int(data->kind()), int(CDefinedName::KindReference));
    QCOMPARE(int(answer->kind()), int(CDefinedName::KindConstant));
    QCOMPARE(int(total->kind()), int(CDefinedName::KindFormula));
    bool ok = false;
    QCOMPARE(data->fileText(&book, nullptr, ok), QStringLiteral("Sheet1!$A$1:$A$3"));
    QVERIFY(ok);
    QVERIFY(book.names().insert(data).second);
    QVERIFY(book.names().insert(answer).second);
    QVERIFY(book.names().insert(total).second);
    // Names are compared without regard to case, so DATA collides with Data. The insertion is
    // refused and the first definition stays, as the sums below depend on it.
    std::unique_ptr<CDefinedName> again = read(QStringLiteral("DATA"), QStringLiteral("7"));
    QVERIFY(!book.names().insert(again).second);
    QVERIFY(book.names().find(QStringLiteral("dAtA")));

    putAll(sheet, QStringLiteral("A1=1|A2=2|A3=3"));
    put(sheet, QStringLiteral("C1"), QStringLiteral("=SUM(data)+answer+total"));
    // The two sums are 1+2+3 = 6 each, so 6+42+6 = 54. With A3 at 4 they become 7 each, and 7+42+7
    // = 56.
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("C1"))), QStringLiteral("n:54"));
    put(sheet, QStringLiteral("A3"), QStringLiteral("4")); // found through the name's range
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("C1"))), QStringLiteral("n:56"));
    // A name is never called like a function, whatever its value.
    put(sheet, QStringLiteral("D1"), QStringLiteral("=answer (3)"));
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("D1"))), QStringLiteral("#NAME?"));
    const Cell context = sheet->cell(5, 5);
    // A name for a range yields the reference itself and not the values in it, so a formula such
    // as SUM can take it as a range.
    QVERIFY(book.names().find(QStringLiteral("Data"))->evaluate(context, 0, 0).isReference());
    // Only the name is told about the new sheet name, while the sheet in the book is still called
    // Sheet1. The name now points to a sheet that cannot be found and gives an error.
    book.names().find(QStringLiteral("Data"))->renameSheet(QStringLiteral("Sheet1"), QStringLiteral("Gone"));
    QCOMPARE(describe(book.names().find(QStringLiteral("Data"))->evaluate(context, 0, 0)),
             QStringLiteral("#REF!"));
}

// Formula input keeps the dependency index, and a full recalculation uses it as
// it is. Where something else decided what references resolve to, or placed a
// formula without filing it, the full recalculation files again: an edit after
// it reaches the dependent formula.
void TestRecalculation::fullRecalcRefilesWhatInputCouldNot()
{
    // Runs the full recalculation first and edits A1 after it, so the expected value can come only
    // from the index as that recalculation left it. B1 is the dependent formula in each case.
    auto editReaches = [](LoggingWorkbook& book, CSheet* target, CSheet* sheet, const QString& expected) {
        book.recalc(RecalcAll, false);
        put(target, QStringLiteral("A1"), QStringLiteral("5"));
        return describe(valueAt(sheet, QStringLiteral("B1"))) == expected;
    };
    {
        LoggingWorkbook book;
        CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
        put(sheet, QStringLiteral("B1"), QStringLiteral("=Data!A1*2"));
        CSheet* data = book.insertSheet(QStringLiteral("Data"), -1); // named after the formula was typed
        // The edit puts 5 in A1 of the new sheet and B1 doubles it to 10. The reference could not
        // be resolved when it was typed.
        QVERIFY(editReaches(book, data, sheet, QStringLiteral("n:10")));
    }
    {
        LoggingWorkbook book;
        CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
        CSheet* data = book.insertSheet(QStringLiteral("Other"), -1);
        put(sheet, QStringLiteral("B1"), QStringLiteral("=Data!A1*2"));
        // Here the sheet existed all along, and the rename is what makes the reference in B1
        // resolve.
        book.renameSheet(data, QStringLiteral("Data"), nullptr, false);
        QVERIFY(editReaches(book, data, sheet, QStringLiteral("n:10")));
    }
    {
        LoggingWorkbook book;
        CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
        auto define = [&](const QString& target) {
            CSAXElement element(QString(), QStringLiteral("definedName"));
            element.addAttribute(QStringLiteral("name"), QStringLiteral("Data"));
            element.setText(target);
            std::unique_ptr<CDefinedName> name =
                CDefinedName::readXml(&book, element, {QStringLiteral("Sheet1")});
            return name && book.names().insert(name).second;
        };
        QVERIFY(define(QStringLiteral("Sheet1!$C$1:$C$3")));
        // B1 is filed under C1:C3, the range the name has now. Once the name is defined anew as
        // A1:A3, an edit of A1 would miss B1 unless it is filed again. With A2 and A3 empty the
        // sum is 5.
        put(sheet, QStringLiteral("B1"), QStringLiteral("=SUM(data)"));
        book.names().clear(); // the name now reads another range
        QVERIFY(define(QStringLiteral("Sheet1!$A$1:$A$3")));
        QVERIFY(editReaches(book, sheet, sheet, QStringLiteral("n:5")));
    }
    {
        LoggingWorkbook book;
        CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
        // Placed as the file readers place formulas, without filing.
        const Cell cell = sheet->cell(2, 1);
        CValue value;
        // For formula input parseInput returns the formula object, and the check below makes sure
        // it did before the object is handed to the cell.
        CFormula* formula = cell.parseInput(QStringLiteral("=A1*3"), value);
        QVERIFY(formula);
        cell.setFormula(formula);
        QVERIFY(editReaches(book, sheet, sheet, QStringLiteral("n:15")));
    }
    {
        LoggingWorkbook book;
        CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
        put(sheet, QStringLiteral("B1"), QStringLiteral("=A1+1"));
        // The plain case: typing has already filed B1, so the full recalculation has nothing to
        // repair. Doing it twice shows that a repeated pass leaves the index working, with 5+1 = 6
        // both times.
        QVERIFY(editReaches(book, sheet, sheet, QStringLiteral("n:6")));
        QVERIFY(editReaches(book, sheet, sheet, QStringLiteral("n:6")));
    }
}

// Supplies a main function that runs the tests without a GUI application. The moc include after it
// is needed because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRecalculation)
#include "tst_recalculation.moc"
