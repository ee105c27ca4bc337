/*
 * Drives whole workbooks to check what becomes of text typed into formatted cells, which text and
 * colour a cell then shows, and which pivot table a cell belongs to. The input tests parse or set
 * text in one cell whose number format was applied first, since the format affects how the input
 * is read. The colour tests stack sources on the same cell step by step, each step building on the
 * state left by the last, so their statements can't be reordered. Cells are addressed column
 * first, then row.
 */
#include "sheet/formula/formula.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/recalc_test_support.h"
#include "sheet/style/cell_render_style.h"
#include "sheet/style/cell_style.h"
#include "sheet/style/table_style_manager.h"

#include <QColor>
#include <QtTest>
#include <memory>

using namespace KS;

namespace {

// A pivot table whose table style gives the whole table a font colour.
CPivotTable* styledPivot(CSheet* sheet, const QColor& colour)
{
    auto style = std::make_unique<TableStyle>();
    style->name = QStringLiteral("Coloured");
    auto whole = std::make_unique<CDifferentialStyle>();
    // The mask says which attributes this style sets; here it is the font colour alone.
    whole->mask = DxfFontColor;
    whole->fontColor = colour;
    style->setElement(WholeTable, std::move(whole));
    CTableStyleManager& styles = sheet->workbook()->tableStyles();
    styles.appendTableStyle(std::move(style));
    auto* pivot = new CPivotTable(sheet, QStringLiteral("P"));
    // The style was moved into the manager above, so the local pointer is empty and the style has
    // to be fetched back as the last one in the list.
    pivot->styleInfo.style = styles.styleAt(styles.styleCount() - 1);
    // The pivot table is not yet in the sheet's list and has no location. The caller sets both,
    // and until then no cell is affected.
    return pivot;
}

CellStyle fontColoured(const QColor& color)
{
    CellStyle record;
    record.textColor = color;
    return record;
}

} // namespace

// Typed input in formatted cells, formatted and render texts with their colours,
// and the pivot table that holds a cell.
class TestCellInputText : public QObject
{
    Q_OBJECT

private slots:
    // An empty code leaves the cell in its default format. With a date format, numbers, booleans,
    // errors and even empty input take the date kind, while text stays at 0.
    void typedInputInFormattedCells_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("formula");
        // clang-format off
        QTest::newRow("number takes date kind") << "yyyy-mm-dd" << "5" << "n:5" << int(CValue::KindDate) << false;
        QTest::newRow("text keeps none") << "yyyy-mm-dd" << "abc" << "s:abc" << 0 << false;
        QTest::newRow("boolean takes date kind") << "yyyy-mm-dd" << "true" << "b:TRUE" << int(CValue::KindDate) << false;
        QTest::newRow("error takes date kind") << "yyyy-mm-dd" << "#n/a" << "#N/A" << int(CValue::KindDate) << false;
        QTest::newRow("empty takes date kind") << "yyyy-mm-dd" << "" << "empty" << int(CValue::KindDate) << false;
        // Without a special format the kind comes from the input itself: 50% gives 0.5 as a
        // percentage.
        QTest::newRow("percent in general") << "" << "50%" << "n:0.5" << int(CValue::KindPercent) << false;
        // For a formula the value stays empty and the result is the returned formula object.
        QTest::newRow("formula in general") << "" << "=A1+1" << "empty" << 0 << true;
        // In a cell with the text format "@" the equals sign has no effect, and the input is kept
        // as text.
        QTest::newRow("formula as text") << "@" << "=A1+1" << "s:=A1+1" << 0 << false;
        // A formula that can't be parsed still returns a formula object, so it isn't taken for
        // text.
        QTest::newRow("broken formula") << "" << "=1+" << "empty" << 0 << true;
        // clang-format on
    }
    void typedInputInFormattedCells()
    {
        QFETCH(QString, code);
        QFETCH(QString, input);
        QFETCH(QString, value);
        QFETCH(int, kind);
        QFETCH(bool, formula);
        CWorkbook book(QStringLiteral("en-US"));
        CSheet* sheet = book.insertSheet(QStringLiteral("S"), -1);
        const Cell cell = sheet->cell(2, 2);
        if (!code.isEmpty())
            cell.setNumberFormat(book.numberFormats().formatForCode(code));
        // Old contents show whether parseInput really overwrites the value in the rows that expect
        // "empty".
        CValue out(QStringLiteral("stale"));
        // The caller owns the returned formula; for input that is no formula the pointer is null.
        std::unique_ptr<CFormula> parsed(cell.parseInput(input, out));
        QCOMPARE(describe(out), value);
        QCOMPARE(int(out.displayKind()), kind);
        QCOMPARE(bool(parsed), formula);
        if (parsed) {
            // The formula must know its own cell and sheet, as relative references such as A1 are
            // seen from there.
            QCOMPARE(parsed->place().address, cell.address);
            QCOMPARE(parsed->place().sheet, sheet);
        }
    }

    // Input and format code are both written in the notation of the culture: French has SOMME, a
    // semicolon between arguments and a decimal comma. (1.5 + 2) * 2 gives 7 in either language.
    // An invalid QColor means that the format sets no colour.
    void formattedTextInCultures_data()
    {
        QTest::addColumn<QString>("culture");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        // clang-format off
        QTest::newRow("en general") << "en-US" << "=SUM(1.5,2)*2" << QString() << "7" << QColor();
        QTest::newRow("en decimals") << "en-US" << "=SUM(1.5,2)*2" << "#,##0.00" << "7.00" << QColor();
        QTest::newRow("fr decimals") << "fr-FR" << "=SOMME(1,5;2)*2" << "# ##0,00" << "7,00" << QColor();
        QTest::newRow("en thousands") << "en-US" << "1234.5" << "#,##0.00" << "1,234.50" << QColor();
        // The second section of the code applies to negative numbers. It has no minus sign of its
        // own, so -3 shows as a blue 3.
        QTest::newRow("colour section") << "en-US" << "-3" << "0;[Blue]0" << "3" << QColor(Qt::blue);
        QTest::newRow("typed date") << "en-US" << "2024-03-05" << "yyyy-mm-dd" << "2024-03-05" << QColor();
        QTest::newRow("text keeps itself") << "en-US" << "abc" << "0.00" << "abc" << QColor();
        // clang-format on
    }
    void formattedTextInCultures()
    {
        QFETCH(QString, culture);
        QFETCH(QString, input);
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        CWorkbook book(culture);
        CSheet* sheet = book.insertSheet(QStringLiteral("S"), -1);
        const Cell cell = sheet->cell(2, 2);
        if (!code.isEmpty()) {
            const CNumberFormat* format = book.numberFormats().formatForCode(code);
            // A code that the culture doesn't accept must fail here rather than go on with an
            // unsuitable format.
            QVERIFY(format);
            cell.setNumberFormat(format);
        }
        sheet->setCellInput(input, 2, 2);
        // Starts with a colour no row expects, so formattedText has to reset it even where the
        // format sets none.
        QColor shown(Qt::green);
        QCOMPARE(cell.formattedText(shown), text);
        QCOMPARE(shown, color);
    }

    void renderColourPrecedence()
    {
        CWorkbook book(QStringLiteral("en-US"));
        CSheet* sheet = book.insertSheet(QStringLiteral("S"), -1);
        const Cell plain = sheet->cell(1, 1);
        const Cell green = sheet->cell(1, 2);
        const Cell blue = sheet->cell(1, 3);
        sheet->setCellInput(QStringLiteral("5"), 1, 1);
        sheet->setCellInput(QStringLiteral("5"), 1, 2);
        // The cell at column 1, row 3 is A3, and its formula reads A2, the cell called green.
        // Changing A2 later therefore changes the sign of A3 and with it the section of its
        // format.
        sheet->setCellInput(QStringLiteral("=A2*2"), 1, 3);
        green.applyStyle(fontColoured(Qt::green), false);
        blue.applyStyle(fontColoured(Qt::green), false);
        blue.setNumberFormat(book.numberFormats().formatForCode(QStringLiteral("0;[Blue]0")));

        CellRenderStyle style;
        // All bits are set beforehand, and one style object serves all the calls, so leftovers
        // from an earlier cell would show.
        style.flags = 0xFF;
        QCOMPARE(plain.renderText(style), QStringLiteral("5"));
        // Compares addresses: the render style must point to the cell's own style and not to a
        // copy.
        QCOMPARE(style.style, &plain.style());
        QVERIFY(!style.textColorSet);
        // The reset clears the three low flag bits only.
        QCOMPARE(int(style.flags), 0xF8);
        QCOMPARE(int(style.iconIndex), -1);
        QCOMPARE(int(style.dataBar.flags), int(DataBarGeometry::NonNegative));

        QCOMPARE(green.renderText(style), QStringLiteral("5"));
        QVERIFY(style.textColorSet);
        QCOMPARE(style.textColor, QColor(Qt::green).rgba());

        // A colour section of the format wins over the style's font colour.
        QCOMPARE(blue.renderText(style), QStringLiteral("10"));
        // 10 is positive and falls in the first section, which has no colour, so the font colour
        // stays.
        QCOMPARE(style.textColor, QColor(Qt::green).rgba());
        // A2 becomes -5, so A3 becomes -5 * 2 = -10 and moves to the blue section, which prints it
        // as 10.
        sheet->setCellInput(QStringLiteral("-5"), 1, 2);
        QCOMPARE(blue.renderText(style), QStringLiteral("10"));
        QCOMPARE(style.textColor, QColor(Qt::blue).rgba());
        sheet->setCellInput(QStringLiteral("=A2"), 1, 3);
        QCOMPARE(blue.renderText(style), QStringLiteral("5"));
        QCOMPARE(style.textColor, QColor(Qt::blue).rgba());

        // A table style's font colour wins over both.
        auto* pivot = styledPivot(sheet, Qt::red);
        // Columns 1 to 2 and rows 3 to 4, which takes in A3.
        pivot->location = makeRange(1, 3, 2, 4);
        sheet->pivotTables().push_back(pivot);
        QCOMPARE(blue.renderText(style), QStringLiteral("5"));
        QVERIFY(style.textColorSet);
        QCOMPARE(style.textColor, QColor(Qt::red).rgba());
        // formattedText knows the colour of the number format but not the table style, so it stays
        // blue where renderText gives red.
        QColor formatted;
        QCOMPARE(blue.formattedText(formatted), QStringLiteral("5"));
        QCOMPARE(formatted, QColor(Qt::blue));

        // Show-formulas mode paints edit texts, without the format's colour.
        sheet->pivotTables().clear();
        sheet->showFormulas = 1;
        QCOMPARE(blue.renderText(style), QStringLiteral("=A2"));
        QCOMPARE(style.textColor, QColor(Qt::green).rgba());
        // The format 0;[Blue]0 has no decimals; the edit text 0.25 proves that it isn't applied in
        // this mode.
        sheet->setCellInput(QStringLiteral("0.25"), 1, 3);
        QCOMPARE(blue.renderText(style), QStringLiteral("0.25"));
        QCOMPARE(style.textColor, QColor(Qt::green).rgba());
    }

    void pivotTableHoldingACell()
    {
        CWorkbook book(QStringLiteral("en-US"));
        CSheet* sheet = book.insertSheet(QStringLiteral("S"), -1);
        auto* first = new CPivotTable(sheet, QStringLiteral("First"));
        // Ranges are given as left column, top row, right column, bottom row, with both ends
        // included: columns 2 to 4, rows 5 to 9. The checks on (2, 5) and (4, 9) hit two opposite
        // corners.
        first->location = makeRange(2, 5, 4, 9);
        first->pageArea = makeRange(2, 2, 3, 3);
        auto* second = new CPivotTable(sheet, QStringLiteral("Second"));
        second->location = makeRange(3, 8, 6, 12);
        sheet->pivotTables().push_back(first);
        sheet->pivotTables().push_back(second);
        QCOMPARE(sheet->cell(2, 5).pivotTable(), first);
        QCOMPARE(sheet->cell(4, 9).pivotTable(), first);
        // The page-field rows above the location belong to the table too.
        QCOMPARE(sheet->cell(3, 2).pivotTable(), first);
        // Column 4 lies within the location's width but beside the page area, which ends at column
        // 3; the gap belongs to no table.
        QCOMPARE(sheet->cell(4, 2).pivotTable(), nullptr);
        // Overlapping tables: the first in the sheet's list wins.
        QCOMPARE(sheet->cell(3, 8).pivotTable(), first);
        // Column 5 is past the first table's right edge at 4, so the second table is found.
        QCOMPARE(sheet->cell(5, 8).pivotTable(), second);
        QCOMPARE(sheet->cell(1, 1).pivotTable(), nullptr);
        QCOMPARE(sheet->cell(7, 12).pivotTable(), nullptr);

        // A page-field cell takes the table style though it lies outside the location.
        sheet->pivotTables().clear();
        auto* styled = styledPivot(sheet, Qt::red);
        styled->location = makeRange(1, 4, 2, 6);
        // A single cell, A2, with row 3 free between it and the location that begins in row 4.
        styled->pageArea = makeRange(1, 2, 1, 2);
        sheet->pivotTables().push_back(styled);
        sheet->setCellInput(QStringLiteral("Region"), 1, 2);
        CellRenderStyle style;
        QCOMPARE(sheet->cell(1, 2).renderText(style), QStringLiteral("Region"));
        QVERIFY(style.textColorSet);
        QCOMPARE(style.textColor, QColor(Qt::red).rgba());
    }
};

QTEST_MAIN(TestCellInputText)
#include "tst_cell_input_text.moc"
