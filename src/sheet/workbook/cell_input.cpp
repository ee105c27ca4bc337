/*
 * Turns what is typed into a cell into a value or a formula, and builds the text and colour with
 * which a cell is drawn. Input is tried as a plain value first, and a formula is created when that
 * is refused. For drawing, the cell's own style comes first, then the pivot table's, then
 * conditional formats, and the number format supplies the text and possibly a colour. Nothing is
 * stored in the cell here: results go back to the caller.
 */
#include "core/text/text_helpers.h"
#include "sheet/formula/formula.h"
#include "sheet/numfmt/number_format.h"
#include "sheet/numfmt/number_format_table.h"
#include "sheet/style/cell_render_style.h"
#include "sheet/style/cell_style.h"
#include "sheet/workbook/pivot_base.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/value_manager.h"
#include "sheet/workbook/workbook.h"

#include <QColor>

namespace KS {

// Gives false, with the value cleared, when the text is a formula for parseInput to handle. A cell
// with a text format takes no formulas, so "=A1" typed there becomes a text.
bool Cell::parseInputValue(const QString& text, CValue& value, const CValueManager& manager) const
{
    const bool textFormatted = hasTextFormat();
    value.clear();
    const bool plain = textFormatted || !isFormulaText(text);
    if (!plain)
        return false;
    // Empty input leaves the value empty, yet it can still take the format's display kind below.
    if (!text.isEmpty())
        value = manager.parseInput(text, textFormatted);
    const CNumberFormat* format = sheet ? numberFormat() : nullptr;
    // Kind 0 means the format imposes nothing, and the kind found while reading the text stays.
    const int kind = format ? format->displayKind() : 0;
    // Every plain value but a text takes the format's kind.
    if (kind != 0)
        value.setDisplayKind(value.isString() ? quint8(0) : quint8(kind));
    return true;
}

bool Cell::parseInputValue(const QString& text, CValue& value) const
{
    return parseInputValue(text, value, valueManagerOf(*this));
}

// A null result means the input was a plain value, now in value. Otherwise the caller gets a new
// formula and owns it until it hands it on, for example to setFormula.
CFormula* Cell::parseInput(const QString& text, CValue& value, const CValueManager& manager,
                           const CFormatSettings& culture) const
{
    if (parseInputValue(text, value, manager))
        return nullptr;
    CWorkbook* workbook = sheet ? sheet->workbook() : nullptr;
    auto* formula = new CFormula(workbook, sheet, address);
    CFormula::parse(*formula, text, manager.formulaLanguage(), culture, false);
    return formula;
}

CFormula* Cell::parseInput(const QString& text, CValue& value) const
{
    CWorkbook* workbook = sheet ? sheet->workbook() : nullptr;
    if (!workbook) {
        value.clear();
        if (parseInputValue(text, value))
            return nullptr;
        auto* formula = new CFormula(nullptr, sheet, address);
        return formula;
    }
    return parseInput(text, value, workbook->valueManager(), workbook->culture());
}

QString Cell::editText() const
{
    return sheet->cellEditText(column(), row());
}

namespace {

// An unset range (first cell 0) holds nothing.
bool placedRangeHolds(const CellRange& range, int column, int row)
{
    // Both corners belong to the range.
    return range.first != 0 && column >= cellColumn(range.first) && column <= cellColumn(range.last) &&
           row >= cellRow(range.first) && row <= cellRow(range.last);
}

// The value through the workbook's number-format table; cells outside a
// workbook show their display text.
QString formatThroughTable(const Cell& cell, QColor& color)
{
    // Cleared first, so the path without a workbook returns an invalid colour, meaning none given.
    color = QColor();
    if (CWorkbook* workbook = cell.sheet->workbook())
        return workbook->numberFormats().formatCellValue(cell, cell.numberFormat(), color, false);
    return valueToDisplayText(valueManagerOf(cell), cell.value());
}

// Evaluates the cell's conditional formats into the record when it has any;
// false (record untouched) when it has none.
bool evaluateConditionalFormats(const Cell& cell, CWorkbook* workbook, CellRenderStyle& record, bool& applied)
{
    if (!workbook)
        return false;
    return cell.sheet->conditionalFormats().evaluateCell(cell, workbook->conditionalFormats(), record,
                                                         applied);
}

} // namespace

// The rule's colour is compared with the cell's own, so a rule that changes just the fill leaves
// the number format's colour standing.
QString Cell::formattedText(QColor& color) const
{
    color = QColor();
    CWorkbook* workbook = sheet->workbook();
    bool ruleApplied = false;
    QColor ruleColor;
    // A scratch record: the rules write their style here and just its text colour is used.
    CellRenderStyle local;
    if (evaluateConditionalFormats(*this, workbook, local, ruleApplied) && local.style)
        ruleColor = local.style->textColor;
    const QString text = formatThroughTable(*this, color);
    // A colour set by a rule wins over a colour section of the format.
    if (ruleApplied && ruleColor != style().textColor)
        color = ruleColor;
    return text;
}

CBasePivotTable* Cell::pivotTable() const
{
    // The first table in the sheet's list that holds the cell wins. Its page area counts as well
    // as its body.
    for (CBasePivotTable* table : sheet->basePivotTables()) {
        if (placedRangeHolds(table->location, column(), row()) ||
            placedRangeHolds(table->pageArea, column(), row()))
            return table;
    }
    return nullptr;
}

QString Cell::renderText(CellRenderStyle& renderStyle) const
{
    const CellStyle& own = style();
    // Set before the pivot table and the rules run, so that style is not null when neither of them
    // replaces it.
    renderStyle.style = &own;
    CBasePivotTable* table = pivotTable();
    if (table)
        table->renderStyle(*this, &own, renderStyle);
    CWorkbook* workbook = sheet->workbook();
    bool ruleApplied = false;
    // The rules must be evaluated before the table is tested: with the two conditions swapped, a
    // pivot cell would skip its conditional formats.
    if (!evaluateConditionalFormats(*this, workbook, renderStyle, ruleApplied) && !table)
        renderStyle.reset(own);
    const QColor& styleColor = renderStyle.style->textColor;
    renderStyle.textColor = styleColor.rgba();
    // An invalid QColor still yields opaque black from rgba(), so this flag is what tells "no
    // colour" from black.
    renderStyle.textColorSet = styleColor.isValid();
    QString text;
    if (sheet->showFormulas) {
        text = editText();
    } else {
        QColor formatColor;
        text = formatThroughTable(*this, formatColor);
        // A colour section of the format beats the cell's own text colour. If the format asks for
        // red and a rule has set blue, the block below puts blue back.
        if (formatColor.isValid()) {
            renderStyle.textColor = formatColor.rgba();
            renderStyle.textColorSet = true;
        }
    }
    // A font colour changed by a table style or a rule wins over the format's.
    if (&styleColor != &own.textColor && styleColor != own.textColor) {
        renderStyle.textColor = styleColor.rgba();
        renderStyle.textColorSet = styleColor.isValid();
    }
    return text;
}

} // namespace KS
