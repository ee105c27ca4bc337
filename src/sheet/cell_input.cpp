/*
 * Turns typed text into a value or a formula for a cell, and a cell's value back into text.
 * parseInputValue handles plain values and refuses formula text; parseInput builds on it and
 * creates a CFormula in that case. Nothing is stored here: the caller gets the results and puts
 * them into the cell.
 */
#include "core/text/text_helpers.h"
#include "sheet/formula/formula.h"
#include "sheet/numfmt/number_format.h"
#include "sheet/sheet.h"
#include "sheet/value_manager.h"
#include "sheet/workbook.h"

#include <QColor>

namespace KS {

bool Cell::parseInputValue(const QString& text, CValue& value, const CValueManager& manager) const
{
    const bool textFormatted = hasTextFormat();
    value.clear();
    // In a cell with text format, "=A1" stays text and does not become a formula.
    const bool plain = textFormatted || !isFormulaText(text);
    // On false, value has already been cleared, so no earlier content remains in it.
    if (!plain)
        return false;
    if (!text.isEmpty())
        value = manager.parseInput(text, textFormatted);
    const CNumberFormat* format = sheet ? numberFormat() : nullptr;
    const int kind = format ? format->displayKind() : 0;
    // Only numbers take the format's kind; texts, booleans, errors and the
    // empty value keep none.
    if (kind != 0)
        value.setDisplayKind(value.isNumber() ? quint8(kind) : quint8(0));
    return true;
}

bool Cell::parseInputValue(const QString& text, CValue& value) const
{
    return parseInputValue(text, value, valueManagerOf(*this));
}

CFormula* Cell::parseInput(const QString& text, CValue& value, const CValueManager& manager,
                           const CFormatSettings& culture) const
{
    // Null means that the text was a plain value, now in value. Otherwise the new formula belongs
    // to the caller.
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

QString Cell::formattedText(QColor& color) const
{
    color = QColor();
    // Formats the computed value. If there is no format, or the format declines the value, the
    // general display text is used; booleans, errors and empty cells always take that way.
    const CValue& v = sheet->computedValue(column(), row());
    const CNumberFormat* format = numberFormat();
    QString text;
    if (format && v.isNumber() && format->format(v.number(), text, color))
        return text;
    if (format && v.isString() && format->formatText(v.text(), text, color))
        return text;
    return valueToDisplayText(valueManagerOf(*this), v);
}

} // namespace KS
