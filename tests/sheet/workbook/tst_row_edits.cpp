/*
 * Inserts and deletes rows within a block of columns and checks everything that has to move along:
 * values, formulas, defined names, merged areas, styles, conditionings, list sources, hyperlinks
 * and pictures. Each test builds its own workbook, makes the edit through insertRows or
 * deleteRows, and compares cell contents and formula texts with results worked out by hand.
 * Several tests then change a cell that has moved, which shows that the dependency index was
 * refiled as well as the texts. Others cover edits that are refused, edits below the used rows and
 * edits made while view updates are suspended.
 */
#include "sheet/drawing/base_image.h"
#include "sheet/rules/conditioning.h"
#include "sheet/rules/hyperlink.h"
#include "sheet/style/style_cache.h"
#include "sheet/workbook/data_source.h"
#include "sheet/workbook/dependency_index.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include "sheet/recalc_test_support.h"

#include <QtTest>

using namespace KS;

namespace {

// Returns what an editor would show for the cell, so a formula appears as text with its shifted
// references. The column comes before the row in cellEditText, as in the formula store's find.
QString text(CSheet* sheet, const QString& a1)
{
    const CellAddress a = cellAt(a1);
    return sheet->cellEditText(cellColumn(a), cellRow(a));
}

Cell at(CSheet* sheet, const QString& a1)
{
    return Cell{sheet, cellAt(a1)};
}

// Adds a picture anchored at the given cells to the sheet's picture list. An empty lower corner is
// stored as address 0, which anchorText reads as no corner.
CBaseImage* addPicture(CSheet* sheet, quint8 kind, const QString& from, const QString& to)
{
    CBaseImage* picture = sheet->createDrawing();
    DrawingAnchor anchor;
    anchor.kind = kind;
    anchor.from = cellAt(from);
    anchor.to = to.isEmpty() ? 0 : cellAt(to);
    anchor.width = anchor.height = 914400;
    picture->setAnchor(anchor);
    sheet->pictures().push_back(picture);
    return picture;
}

// Writes the anchor in the form the expected column uses: "B5:C8" with two corners, "B4" with one.
// A missing upper corner shows as "0", so it cannot be mistaken for a cell.
QString anchorText(const CBaseDrawing* d)
{
    const DrawingAnchor& a = d->anchor();
    QString out = a.from ? cellAddressText(a.from, false, false) : QStringLiteral("0");
    if (a.to)
        out += QLatin1Char(':') + cellAddressText(a.to, false, false);
    return out;
}

} // namespace

class TestRowEdits : public QObject
{
    Q_OBJECT

private slots:
    // Cells of the block's columns move; others stay; every formula follows.
    void insertionMovesCellsAndReferences()
    {
        LoggingWorkbook book;
        CSheet* s = book.insertSheet("Data", -1);
        CSheet* other = book.insertSheet("Other", -1);
        // The block will cover columns A and B only. The formula in C1 and the text in D3
        // therefore keep their places, while A4 moves with its row.
        putAll(s, "A1=1|A2=2|A3=3|B3=30|C1==SUM(A1:A3)|A4==A3*10|D3=keep");
        put(other, "A1", "=Data!A3+1");
        book.recalc(RecalcAll, false);

        // The open update holds back recalculation, so the state between the edit and its results
        // can be checked.
        book.beginUpdate();
        // The block gives the columns and the first row, and the count gives the rows to insert.
        // Everything in A and B from row 2 down moves by 2, so A4 lands in A6, which is column 1,
        // row 6 below.
        s->insertRows(rangeAt("A2:B2"), 2);
        // The moved formula reads empty until the caller's update ends.
        QVERIFY(s->store().values.find(1, 6).isEmpty());
        // The formula on the other sheet did not move, but the cell it reads did, so it must be
        // due for recalculation.
        QVERIFY(book.isCellDirty(at(other, "A1")));
        book.endUpdate(RecalcDirty, false);

        QCOMPARE(describe(valueAt(s, "A4")), QStringLiteral("n:2"));
        QCOMPARE(describe(valueAt(s, "A5")), QStringLiteral("n:3"));
        QCOMPARE(describe(valueAt(s, "B5")), QStringLiteral("n:30"));
        QCOMPARE(describe(valueAt(s, "A2")), QStringLiteral("empty"));
        QCOMPARE(describe(valueAt(s, "D3")), QStringLiteral("s:keep")); // outside the block
        QCOMPARE(text(s, "C1"), QStringLiteral("=SUM(A1:A5)"));         // straddling range grows
        QCOMPARE(text(s, "A6"), QStringLiteral("=A5*10"));              // shifted once, by the move
        // The formula object records its own cell, which has to agree with the place where the
        // store files it.
        QCOMPARE(s->store().formulas.find(1, 6)->cell(), cellAt("A6"));
        QCOMPARE(text(other, "A1"), QStringLiteral("=Data!A5+1"));
        QCOMPARE(describe(valueAt(other, "A1")), QStringLiteral("n:4"));
        QCOMPARE(describe(valueAt(s, "A6")), QStringLiteral("n:30"));

        // The index follows: editing a moved precedent reaches its dependents.
        put(s, "A5", "7");
        QCOMPARE(describe(valueAt(s, "A6")), QStringLiteral("n:70"));
        // C1 now sums A1:A5: 1 + 2 + 7, with the two inserted cells empty.
        QCOMPARE(describe(valueAt(s, "C1")), QStringLiteral("n:10"));
        QCOMPARE(describe(valueAt(other, "A1")), QStringLiteral("n:8"));
    }

    void deletionShrinksRangesAndEmptiesVacatedRows()
    {
        LoggingWorkbook book;
        CSheet* s = book.insertSheet("Data", -1);
        // Deleting A2:C4 takes out three rows, so rows 5 and 6 become rows 2 and 3. The formula in
        // C5 moves to C2.
        putAll(s, "A1=1|A2=2|A3=3|A4=4|A5=5|A6=6|B1==SUM(A1:A6)|B6==A6+A1|C5==A2");
        // A list of the cells below the band: its range follows the rows.
        auto* source = new CDataSource(at(s, "A6"), CDataSource::RangeReference);
        source->rangeFirst = cellAt("A5");
        source->rangeLast = cellAt("A6");
        // The source is entered both in the sheet's list and on the cell, and the hyperlink below
        // likewise. The edit has to keep the two in step, which is why the cell and the anchor are
        // both checked afterwards.
        s->dataSources().push_back(source);
        at(s, "A6").setDataSource(source);
        auto* link = new CHyperlink(at(s, "A6"));
        s->hyperlinks().push_back(link);
        at(s, "A6").setHyperlink(link);
        book.recalc(RecalcAll, false);

        s->deleteRows(rangeAt("A2:C4"));
        book.recalc(RecalcDirty, false);

        // Three of the six summed rows are gone, so A1:A6 shrinks to A1:A3, which holds 1, 5 and
        // 6: the sum is 12.
        QCOMPARE(text(s, "B1"), QStringLiteral("=SUM(A1:A3)"));
        QCOMPARE(describe(valueAt(s, "B1")), QStringLiteral("n:12"));
        // Both the formula and the A6 it reads moved up three rows, while A1 above the band
        // stayed: 6 + 1 = 7.
        QCOMPARE(text(s, "B3"), QStringLiteral("=A3+A1"));
        QCOMPARE(describe(valueAt(s, "B3")), QStringLiteral("n:7"));
        QCOMPARE(describe(valueAt(s, "A2")), QStringLiteral("n:5"));
        // The source and link moved up with their cell, and their anchors with them.
        QCOMPARE(at(s, "A3").dataSource(), static_cast<CDataSource*>(source));
        QCOMPARE(at(s, "A3").hyperlink(), static_cast<CHyperlink*>(link));
        QCOMPARE(source->anchor.address, cellAt("A3"));
        QCOMPARE(link->anchor.address, cellAt("A3"));
        // The list's range A5:A6 moves by the same three rows.
        QCOMPARE(source->rangeFirst, cellAt("A2"));
        QCOMPARE(source->rangeLast, cellAt("A3"));
        // These places held content before the edit. Whatever moved up must have left nothing
        // behind, neither a value nor an attached object.
        for (const char* vacated : {"A4", "A5", "A6", "B6", "C5"}) {
            const Cell cell = at(s, vacated);
            QVERIFY2(!cell.dataSource() && !cell.hyperlink() && !cell.hasFormula() && cell.value().isEmpty(),
                     vacated);
        }
        QCOMPARE(s->maxUsedRow(), 3);
        // The formulas left are those in B1, B3 and C2.
        QCOMPARE(s->store().formulas.count(), 3u);
    }

    // Formulas deleted by the edit leave the dependency index before they go.
    void deletedFormulasLeaveTheIndex()
    {
        LoggingWorkbook book;
        CSheet* s = book.insertSheet("Data", -1);
        putAll(s, "A1=1|B2==A1+1|B3==A1+2|B4==A1+3");
        // Column 2, rows 2 and 3: the formulas in B2 and B3, both inside the deleted band. After
        // the edit the pointers serve only as keys for looking in the index.
        CFormula* doomed = s->store().formulas.find(2, 2);
        CFormula* overwritten = s->store().formulas.find(2, 3);
        QVERIFY(book.dependencyIndex().contains(doomed));

        s->deleteRows(rangeAt("B2:B3"));
        QVERIFY(!book.dependencyIndex().contains(doomed));
        QVERIFY(!book.dependencyIndex().contains(overwritten));
        // B4 moved up two rows into B2. Its reference stays A1, because column A lies outside the
        // block.
        QCOMPARE(text(s, "B2"), QStringLiteral("=A1+3"));

        // A recalculation walks the index: under the sanitizer a stale pointer fails here.
        put(s, "A1", "10");
        QCOMPARE(describe(valueAt(s, "B2")), QStringLiteral("n:13"));
    }

    void removedSheetsAreShiftedButNotMarkedDirty()
    {
        LoggingWorkbook book;
        CSheet* s = book.insertSheet("Data", -1);
        CSheet* gone = book.insertSheet("Gone", -1);
        book.insertSheet("Kept", -1);
        put(gone, "A1", "=Data!A5");
        // The workbook keeps a removed sheet in a list of its own, so the pointer can still be
        // used below.
        book.removeSheet(gone, 1);
        QCOMPARE(book.removedSheets().size(), size_t(1));

        s->insertRows(rangeAt("A1:A1"), 3);
        // The formula must follow even on the removed sheet, A5 plus 3 rows being A8; otherwise it
        // would point at the wrong cell if the sheet came back.
        QCOMPARE(text(gone, "A1"), QStringLiteral("=Data!A8"));
        QVERIFY(!book.isCellDirty(at(gone, "A1")));
    }

    void definedNamesFollowTheEdit()
    {
        LoggingWorkbook book;
        CSheet* s = book.insertSheet("Data", -1);
        CSheet* other = book.insertSheet("Other", -1);
        putAll(s, "A5=2");
        auto name = std::make_unique<CDefinedName>();
        name->name = QStringLiteral("Rate");
        FormulaReference reference;
        // One reference serves a workbook-level and a sheet-level name, so a single edit checks
        // both tables.
        reference.first = reference.last = cellAt("A5");
        reference.sheetName = QStringLiteral("Data");
        name->setReference(reference);
        book.names().insert(name);
        auto local = std::make_unique<CDefinedName>();
        local->name = QStringLiteral("Here");
        local->setReference(reference);
        book.sheetNames(s).insert(local);
        // Rate is 2, so the formula gives 6. It reads A5 only through the name.
        put(other, "B1", "=Rate*3");
        QCOMPARE(describe(valueAt(other, "B1")), QStringLiteral("n:6"));

        s->insertRows(rangeAt("A1:A1"), 2);
        QCOMPARE(book.names().find("Rate")->reference()->first, cellAt("A7"));
        QCOMPARE(book.sheetNames(s).find("Here")->reference()->first, cellAt("A7"));
        // The name moved, so its reader is filed under the new cell.
        put(s, "A7", "5");
        QCOMPARE(describe(valueAt(other, "B1")), QStringLiteral("n:15"));
    }

    void mergesStylesAndConditioningsMove()
    {
        LoggingWorkbook book;
        CSheet* s = book.insertSheet("Data", -1);
        // The merged area, the bold style of A3 and the conditioning of A4 all lie below row 2, so
        // inserting three rows there moves each of them down by three.
        s->store().mergedCells.add(rangeAt("A3:B4"));
        CellStyle bold = book.styleCache().defaultStyle;
        bold.font.setBold(true);
        at(s, "A3").applyStyle(bold, true);
        QString error;
        CSheetConditioning* marker =
            CSheetConditioning::create(at(s, "A4"), "=A9>0", book.culture(), 0, error);
        QVERIFY(marker);
        auto* list = new ConditioningList{marker};
        at(s, "A4").setConditionings(list);

        s->insertRows(rangeAt("A2:D2"), 3);
        QCOMPARE(s->store().mergedCells.ranges().front(), rangeAt("A6:B7"));
        QVERIFY(at(s, "A6").style().font.bold());
        QVERIFY(!at(s, "A3").style().font.bold());
        // The cell must hold the very same list object, moved and not rebuilt.
        QCOMPARE(at(s, "A7").conditionings(), list);
        QVERIFY(!at(s, "A4").conditionings());
        // The conditioning's formula is shifted as well: A9 becomes A12.
        QCOMPARE(marker->formula()->workbookText(), QStringLiteral("=A12>0"));

        // Deleting cells with conditionings over cells without leaves none behind.
        s->deleteRows(rangeAt("A7:D7"));
        QVERIFY(!at(s, "A7").conditionings());
        QCOMPARE(s->store().conditionings.count(), 0u);
    }

    void insertionBelowTheUsedRowsMovesNothing()
    {
        LoggingWorkbook book;
        CSheet* s = book.insertSheet("Data", -1);
        putAll(s, "A1=1|A2==A1");
        s->insertRows(rangeAt("A10:C10"), 4);
        QCOMPARE(describe(valueAt(s, "A1")), QStringLiteral("n:1"));
        QCOMPARE(text(s, "A2"), QStringLiteral("=A1"));
        QCOMPARE(s->maxUsedRow(), 2);
        // A row inside the inserted band keeps the default style, and the used rows still end at
        // 2.
        QVERIFY(at(s, "A12").hasDefaultStyle());
    }

    // A negative count selects a deletion. An empty block stands for an address in row 0, which
    // has no A1 form and is built by hand in the test.
    void refusedEditsChangeNothing_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("logged");
        // clang-format off
        QTest::newRow("past the last row") << "A1:A1"       << 1048571 << "Row insertion refused";
        QTest::newRow("before row 1")      << ""            << 2       << "Row insertion refused";
        QTest::newRow("deletion reversed") << "B1:A1"       << -1      << "Row deletion refused";
        // clang-format on
    }

    void refusedEditsChangeNothing()
    {
        QFETCH(QString, block);
        QFETCH(int, count);
        QFETCH(QString, logged);
        LoggingWorkbook book;
        CSheet* s = book.insertSheet("Data", -1);
        putAll(s, "A1=1|A5=5|B1==A5");
        // The range is put together corner by corner, so that B1:A1 keeps its reversed order when
        // it reaches the sheet.
        CellRange range = block.isEmpty()
                              ? CellRange{makeCellAddress(1, 0), makeCellAddress(1, 0)}
                              : CellRange{cellAt(block.section(':', 0, 0)), cellAt(block.section(':', 1, 1))};
        // Drops whatever was logged while the sheet was filled, so that the single line counted
        // below comes from the edit.
        book.lines.clear();
        if (count < 0)
            s->deleteRows(range);
        else
            s->insertRows(range, count);
        QCOMPARE(book.lines.size(), 1);
        QVERIFY2(book.lines.front().contains(logged), qPrintable(book.lines.front()));
        // The value, the formula text and the used rows all stay as they were: a refusal must come
        // before anything has moved.
        QCOMPARE(describe(valueAt(s, "A5")), QStringLiteral("n:5"));
        QCOMPARE(text(s, "B1"), QStringLiteral("=A5"));
        QCOMPARE(s->maxUsedRow(), 5);
    }

    void suspendedViewUpdatesMarkNothingDirty()
    {
        LoggingWorkbook book;
        CSheet* s = book.insertSheet("Data", -1);
        CSheet* other = book.insertSheet("Other", -1);
        putAll(s, "A1=1|A2=2");
        put(other, "A1", "=Data!A2");
        book.suspendViewUpdates();
        // The insertion turns the reference A2 into A3 and the deletion turns it back. The texts
        // are thus kept up while views are suspended, and only the dirty marking is left out.
        s->insertRows(rangeAt("A1:A1"), 1);
        s->deleteRows(rangeAt("A1:A1"));
        QCOMPARE(book.dirtyCellCount(), 0);
        QCOMPARE(text(other, "A1"), QStringLiteral("=Data!A2"));
    }

    // An edit is written as a sign, a block and, for insertions, a count after the asterisk:
    // "+A2:D2*2" inserts two rows at row 2. A deletion needs no count, because the block's height
    // says how many rows go.
    void drawingsFollowRows_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("insert above")         << "+A2:D2*2" << "B3" << "C6" << "B5:C8";
        // The upper corner in row 3 lies above the insertion, so the picture stays as it is. It is
        // not stretched, although its lower corner lies below the inserted rows.
        QTest::newRow("insert inside span")   << "+A4:D4*2" << "B3" << "C6" << "B3:C6";
        QTest::newRow("insert other columns") << "+E1:F1*2" << "B3" << "C6" << "B3:C6";
        QTest::newRow("one cell below")       << "-A2:D2"   << "B5" << ""   << "B4";
        QTest::newRow("delete above")         << "-A1:D2"   << "B3" << "C6" << "B1:C4";
        // Row 3 is inside the deleted band, so the upper corner goes to the band's first row, 2.
        // That is a move of one row, and the lower corner moves by one too, from 6 to 5, which
        // keeps the height.
        QTest::newRow("from in band: clamp")  << "-A2:D4"   << "B3" << "C6" << "B2:C5";
        // The same rule with the band starting at row 1: the upper corner moves from 3 to 1, so
        // the lower one moves two rows, from 6 to 4.
        QTest::newRow("band at row 1")        << "-A1:D4"   << "B3" << "C6" << "B1:C4";
        // A full move of 5 would take the lower corner to row 1048579, beyond the sheet. Both
        // corners move by one row instead, and the span of four rows is kept.
        QTest::newRow("last row: cut short")  << "+A1:D1*5" << "B1048570" << "C1048574" << "B1048571:C1048575";
        // clang-format on
    }

    void drawingsFollowRows()
    {
        QFETCH(QString, edit);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        LoggingWorkbook book;
        CSheet* s = book.insertSheet("Data", -1);
        // A row without a lower corner tests a one-cell anchor, the others a two-cell anchor.
        CBaseImage* picture =
            addPicture(s, to.isEmpty() ? DrawingAnchor::OneCell : DrawingAnchor::TwoCell, from, to);
        // Takes off the sign and cuts at the asterisk, leaving only the block.
        const CellRange block = rangeAt(edit.mid(1).section('*', 0, 0));
        if (edit.startsWith('+'))
            s->insertRows(block, edit.section('*', 1, 1).toInt());
        else
            s->deleteRows(block);
        QCOMPARE(anchorText(picture), expected);
    }
};

QTEST_MAIN(TestRowEdits)
#include "tst_row_edits.moc"
