/*
 * Checks the sheet itself: its default settings, zoom and frozen panes, the print area, copying
 * one sheet into another, and what happens to text typed into a cell. Typed text goes through
 * setCellInput, which decides between a formula, a plain value and text, and cellEditText gives
 * back what an editor would show. Zoom, panes and print area are tested on sheets that stand
 * alone; tests that need formulas or number formats create a workbook first. The tests share
 * nothing but the screen resolution set at the start.
 */
#include "core/number/units.h"
#include "sheet/value/a1_reference.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include "sheet/a1_test_refs.h"

#include <QtTest>

using namespace KS;

class TestSheet : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the resolution at 96 dpi, so the sizes in pixels expected below do not depend on the
    // screen of the machine.
    void initTestCase() { setLogicalDpiOverride(96); }

    void defaults()
    {
        CWorkbook book;
        CSheet* s = book.insertSheet("S", -1);
        QCOMPARE(s->zoomPercent(), 100);
        QCOMPARE(s->zoomFactor(), 1.0);
        QCOMPARE(s->frozenPaneKind(), 0);
        // Columns and rows are numbered from 1, so with nothing frozen the first one scrolls.
        QCOMPARE(s->columns().firstScrollableIndex(), 1);
        QCOMPARE(s->rows().firstScrollableIndex(), 1);
        QCOMPARE(int(s->showHeaders), 1);
        QCOMPARE(int(s->showZeros), 1);
        QCOMPARE(int(s->showGridLines), 1);
        QCOMPARE(int(s->showFormulas), 0);
        // Three switches in one check: the sum is 3 when all of them are on.
        QCOMPARE(int(s->allowResizeColumns) + s->allowResizeRows + s->allowCopyToClipboard, 3);
        QCOMPARE(int(s->scrollBars), 3);
        QCOMPARE(s->protection().isProtected, false);
        QCOMPARE(s->protection().spinCount, 100000);
        QCOMPARE(s->protection().options, 3u);
        QVERIFY(!s->tabColor.isValid());
        QCOMPARE(s->stateMask(), 0);
        QCOMPARE(s->columns().entry(0), (HeaderEntry{45, HeaderEntry::FixedSize, 0}));
        QCOMPARE(s->columns().defaultSize(), 85);
        QCOMPARE(s->rows().defaultSize(), 20);
    }

    // A zoom outside 25 to 400 is ignored and not moved to the nearest limit, so the earlier 150
    // remains.
    void zoomAndFrozenPanes_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("expected");
        // clang-format off
        QTest::newRow("below the lowest zoom kept out") << 24 << 150;
        QTest::newRow("above the highest zoom kept out") << 401 << 150;
        QTest::newRow("lowest zoom") << 25 << 25;
        QTest::newRow("highest zoom") << 400 << 400;
        // clang-format on
    }
    void zoomAndFrozenPanes()
    {
        QFETCH(int, percent);
        QFETCH(int, expected);
        CSheet s(QStringLiteral("S"));
        // Starts from 150 and not the default 100, so that an ignored value can be told from a
        // reset.
        s.setZoom(150);
        s.setZoom(percent);
        QCOMPARE(s.zoomPercent(), expected);
        QCOMPARE(s.zoomFactor(), expected / 100.0);

        // The kind combines two bits: 1 for frozen columns and 2 for frozen rows, so both together
        // give 3.
        s.setFrozenColumnCount(2);
        QCOMPARE(s.frozenPaneKind(), 1);
        s.setFrozenRowCount(3);
        QCOMPARE(s.frozenPaneKind(), 3);
        s.setFrozenColumnCount(0);
        QCOMPARE(s.frozenPaneKind(), 2);
        s.rows().setVisible(4, false);
        // A negative count is ignored and the three frozen rows stay.
        s.setFrozenRowCount(-1);
        QCOMPARE(s.frozenRowCount(), 3);
        // Going to 2 and back changes the count once more, now with row 4 hidden. Row 4 would be
        // the first to scroll after three frozen rows, but being hidden it is passed over for row
        // 5.
        s.setFrozenRowCount(2);
        s.setFrozenRowCount(3);
        QCOMPARE(s.rows().firstScrollableIndex(), 5);
    }

    void printArea()
    {
        CSheet s(QStringLiteral("S"));
        s.store().mergedCells.add(rangeAt("B3:D3"));
        // The sheet name in the text is accepted but not kept. B2:C3 cuts through the merged
        // B3:D3, so the area grows to take it in whole.
        QVERIFY(s.printArea().setText(QStringLiteral("Other!B2:C3")));
        QCOMPARE(s.printArea().text(), QStringLiteral("B2:D3"));
        // Text that is not a range is turned down, and the area set before stays.
        QVERIFY(!s.printArea().setText(QStringLiteral("not a range")));
        QCOMPARE(s.printArea().text(), QStringLiteral("B2:D3"));
        // The arguments are columns, then rows. Rows 2 and 3 moved up by five would both fall
        // above the sheet, so each stops at row 1 and the area becomes one row high.
        s.printArea().moveBy(0, -5);
        QCOMPARE(s.printArea().range(), rangeAt("B1:D1"));
        // The same limit holds on the right: the last column stops at the sheet's last one.
        s.printArea().moveBy(10000, 0);
        QCOMPARE(cellColumn(s.printArea().range().last), kMaxColumn);
        // Empty text is valid input and clears the area, unlike text that cannot be read.
        QVERIFY(s.printArea().setText(QString()));
        QVERIFY(s.printArea().isEmpty());
        QCOMPARE(s.printArea().text(), QString());
    }

    void copyFromClonesAndRenames()
    {
        CWorkbook book;
        CSheet* source = book.insertSheet("Src", -1);
        CSheet* other = book.insertSheet("Other", -1);
        source->setZoom(200);
        source->rows().setSize(3, 40);
        source->setStateMask(CSheet::StateHidden);
        CValue v;
        v.setNumber(5);
        source->cell(1, 1).setValue(v);
        source->store().mergedCells.add(rangeAt("A5:B6"));
        source->setCellInput(QStringLiteral("=Other!A1"), 2, 2);
        CFormula* f = source->cell(2, 2).formula();
        // A formula on a third sheet that reads the source. It shows what the last argument of
        // copyFrom does.
        other->setCellInput(QStringLiteral("=Src!A1+1"), 1, 1);

        CSheet* copy = book.insertSheet("Copy", -1);
        // With true, formulas elsewhere that read the source are turned to the copy, so =Src!A1+1
        // becomes =Copy!A1+1.
        copy->copyFrom(*source, nullptr, true);
        QCOMPARE(copy->zoomPercent(), 200);
        QCOMPARE(copy->rows().entry(3).size, 40);
        // The hidden state is not copied, while zoom and row sizes are.
        QCOMPARE(copy->stateMask(), 0);
        QCOMPARE(copy->cell(1, 1).value().number(), 5.0);
        // B6 lies inside the merged A5:B6 but is not its first cell, so this shows that the merged
        // area was copied too.
        QCOMPARE(int(copy->cell(2, 6).mergeMarker()), 2);
        CFormula* copied = copy->cell(2, 2).formula();
        QVERIFY(copied && copied != f);
        // The copy has a formula object of its own, owned by the new sheet. Sharing the source's
        // object would tie the copy to a sheet that is removed next.
        QCOMPARE(copied->owner(), copy);
        QCOMPARE(other->cellEditText(1, 1), QStringLiteral("=Copy!A1+1"));

        book.removeSheet(source, 0);
        QCOMPARE(copy->cell(2, 2).formula()->references().front().sheetName, QStringLiteral("Other"));

        CSheet* plain = book.insertSheet("Plain", -1);
        // With false, formulas that read the copied sheet stay with it.
        plain->copyFrom(*copy, nullptr, false);
        QCOMPARE(other->cellEditText(1, 1), QStringLiteral("=Copy!A1+1"));
    }

    void enteringReplacesFormulaOnce()
    {
        CWorkbook book;
        CSheet* s = book.insertSheet("S", -1);
        s->setCellInput(QStringLiteral("=A1"), 2, 2);
        QVERIFY(s->cell(2, 2).hasFormula());
        s->setCellInput(QStringLiteral("=A2"), 2, 2);
        QVERIFY(s->cell(2, 2).hasFormula());
        s->setCellInput(QStringLiteral("12"), 2, 2);
        QVERIFY(!s->cell(2, 2).hasFormula());
        QCOMPARE(s->cell(2, 2).value().number(), 12.0);
        // Two formulas were entered in the same cell and then a number. A count of 0 shows that
        // neither stayed registered with the workbook.
        QCOMPARE(book.formulaCount(), 0);
        QCOMPARE(s->maxContentRow(), 2);
        // Empty input clears the cell, so no row with content is left.
        s->setCellInput(QString(), 2, 2);
        QCOMPARE(s->maxContentRow(), 0);
    }

    void editTextAndControlKind()
    {
        CWorkbook book;
        CSheet* s = book.insertSheet("S", -1);
        CValue quoted(QStringLiteral("12"));
        // The flag marks text entered with a leading apostrophe. The apostrophe is not part of the
        // value, but the edit text puts it back.
        quoted.setFlags(CValue::QuotePrefix);
        s->cell(1, 1).setValue(quoted);
        QCOMPARE(s->cellEditText(1, 1), QStringLiteral("'12"));
        // A formula cell shows its formula, whatever value it holds.
        s->setCellInput(QStringLiteral("=sum(a1:b2)*2"), 4, 4);
        s->cell(4, 4).setValue(quoted);
        QCOMPARE(s->cellEditText(4, 4), QStringLiteral("=SUM(A1:B2)*2"));
        // An incomplete formula is kept as an invalid formula, not turned into text.
        s->setCellInput(QStringLiteral("=1+"), 4, 5);
        QVERIFY(s->cell(4, 5).hasFormula());
        QVERIFY(!s->cell(4, 5).formula()->isValid());
        QCOMPARE(s->cellControlKind(1, 1), 1);
        auto* page = new CPivotCellInfo;
        page->kind = CPivotCellInfo::KindPageFilter;
        s->store().pivotCells.set(2, 2, page);
        auto* item = new CPivotCellInfo;
        item->kind = CPivotCellInfo::KindItemFilter;
        s->store().pivotCells.set(3, 3, item);
        QCOMPARE(s->cellControlKind(2, 2), 10);
        QCOMPARE(s->cellControlKind(3, 3), 11);
        // While an update is open the kind is 0, even for a cell that has a filter.
        book.beginUpdate();
        QCOMPARE(s->cellControlKind(2, 2), 0);
        book.endUpdate(RecalcNone, false);
    }

    // Each row gives the typed text, whether the cell has the text format, and then the expected
    // value type, formula state and edit text.
    void typedEntries_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("textFormat");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("formula");
        QTest::addColumn<QString>("editText");
        // clang-format off
        QTest::newRow("number") << "12.5" << false << int(CValue::TypeNumber) << false << "12.5";
        // The value is a number, and the edit text still shows it as a percentage.
        QTest::newRow("percent") << "25%" << false << int(CValue::TypeNumber) << false << "25%";
        QTest::newRow("quoted") << "'12" << false << int(CValue::TypeString) << false << "'12";
        QTest::newRow("boolean") << "true" << false << int(CValue::TypeBoolean) << false << "TRUE";
        QTest::newRow("error") << "#n/a" << false << int(CValue::TypeError) << false << "#N/A";
        QTest::newRow("text") << "abc" << false << int(CValue::TypeString) << false << "abc";
        // The stored value of a formula cell is its computed result (0 from the empty A1).
        QTest::newRow("formula") << "=a1*2" << false << int(CValue::TypeNumber) << true << "=A1*2";
        // In a cell with the text format the entry stays exactly as typed; a formula would have
        // come back as =A1*2.
        QTest::newRow("formula as text") << "=a1*2" << true << int(CValue::TypeString) << false << "=a1*2";
        // An equals sign with nothing after it is text, not a broken formula.
        QTest::newRow("lone equals sign") << "=" << false << int(CValue::TypeString) << false << "=";
        QTest::newRow("empty") << "" << false << int(CValue::TypeEmpty) << false << "";
        // clang-format on
    }
    void typedEntries()
    {
        QFETCH(QString, input);
        QFETCH(bool, textFormat);
        QFETCH(int, type);
        QFETCH(bool, formula);
        QFETCH(QString, editText);
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        // The format has to be set before the entry, because it decides how the typed text is
        // read.
        if (textFormat)
            s->cell(2, 2).setNumberFormat(book.numberFormats().formatForCode("@"));
        // Puts something in the cell first, so that every row, the empty one included, also tests
        // replacing earlier content.
        s->setCellInput("=1", 2, 2);
        s->setCellInput(input, 2, 2);
        QCOMPARE(int(s->cell(2, 2).value().type()), type);
        QCOMPARE(s->cell(2, 2).hasFormula(), formula);
        QCOMPARE(s->cellEditText(2, 2), editText);
    }

    void textFormattedCells()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        QVERIFY(!s->cell(1, 1).hasTextFormat());
        // A number format alone is not enough: 0.00 is set and found, yet only the format "@"
        // makes the cell a text cell.
        s->cell(1, 1).setNumberFormat(book.numberFormats().formatForCode("0.00"));
        QVERIFY(s->cell(1, 1).numberFormat());
        QVERIFY(!s->cell(1, 1).hasTextFormat());
        s->cell(1, 1).setNumberFormat(book.numberFormats().formatForCode("@"));
        QVERIFY(s->cell(1, 1).hasTextFormat());
    }
};

QTEST_MAIN(TestSheet)
#include "tst_sheet.moc"
