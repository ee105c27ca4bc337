/*
 * Reads a server text into a formula or a value, tells whether a cell already holds that content,
 * and writes it into the cell on request. A SyncInput made by parse is compared by holds, turned
 * into text by textOf and used up by store. Reading follows the csvFormatSettings culture, while
 * texts for display or comparison follow the workbook's own culture, with English function names
 * in both cases. EnglishFormulas is a separate scope guard around the workbook's formula language.
 */
#include "merge/sync/sync_values.h"

#include "merge/diff/cell_checks.h"
#include "merge/sync/synchronization_data.h"
#include "sheet/formula/formula.h"
#include "sheet/value/value_text.h"
#include "sheet/workbook/dependency_index.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

namespace KS {

namespace {
// Both formulas of a comparison in holds go through here, so they are written with the same
// culture and language and differ only in content.
QString formulaText(const CFormula& formula, const CWorkbook* workbook)
{
    return formula.toString(workbook->culture(), LanguageEN, true);
}

// Formula text when there is a formula, else the value's display text.
QString contentText(const CFormula* formula, const CValue& value, const CWorkbook* workbook)
{
    if (formula)
        return formulaText(*formula, workbook);
    bool ok = false;
    return valueToDisplayTextWith(value, workbook->culture(), LanguageEN, ok);
}
} // namespace

SyncValueReader::SyncValueReader(CWorkbook* workbook) : m_workbook(workbook), m_manager(workbook)
{
    // The manager gets the same culture that parse hands to parseInput, so both sources of format
    // settings agree.
    m_manager.setCulture(csvFormatSettings(), LanguageEN);
}

SyncValueReader::~SyncValueReader() = default;

// The target cell takes part in the reading, so an input should be used with the cell it was
// parsed for. The returned formula pointer becomes owned by the input; a null one marks a plain
// value for the other methods.
SyncInput SyncValueReader::parse(const Cell& cell, const QString& text) const
{
    SyncInput input;
    input.formula.reset(
        cell.parseInput(serverInput(cell, text), input.value, m_manager, csvFormatSettings()));
    return input;
}

// Formulas match by text, and a formula does not match a plain value even when its result is
// equal: a cell with =1+1 does not hold the input 2.
bool SyncValueReader::holds(const Cell& cell, const SyncInput& input)
{
    if (CFormula* current = cell.formula()) {
        const CWorkbook* workbook = cell.sheet->workbook();
        return input.formula && formulaText(*current, workbook) == formulaText(*input.formula, workbook);
    }
    if (!cell.value().isEmpty())
        return !input.formula && cell.value() == input.value;
    return !input.formula && input.value.isEmpty();
}

QString SyncValueReader::textOf(const SyncInput& input) const
{
    return contentText(input.formula.get(), input.value, m_workbook);
}

QString SyncValueReader::currentText(const Cell& cell) const
{
    return contentText(cell.formula(), cell.value(), m_workbook);
}

// Uses up the input: the formula pointer is released to the workbook side and the value is moved
// out, so the caller must not read the input afterwards.
void SyncValueReader::store(const Cell& cell, SyncInput&& input)
{
    CWorkbook* workbook = cell.sheet->workbook();
    CFormula* formula = input.formula.release();
    if (formula) {
        cell.clearValue();
        // Filed before it is placed, so the dependency index stays complete.
        workbook->dependencyIndex().addFormula(formula);
    }
    // This also runs with a null pointer for a plain value; the value is then set only if the cell
    // reports no formula.
    cell.setFormula(formula);
    if (!cell.hasFormula())
        cell.setValue(std::move(input.value));
    // The cell is marked before the recalculation, which is asked to handle dirty cells. Each
    // store runs its own recalculation.
    workbook->markCellDirty(cell);
    workbook->recalc(RecalcDirty, false);
}

EnglishFormulas::EnglishFormulas(CWorkbook* workbook) : m_workbook(workbook), m_saved(workbook->language())
{
    m_workbook->setLanguage(LanguageEN);
}

// Uses the workbook pointer once more, so the workbook must outlive this object.
EnglishFormulas::~EnglishFormulas()
{
    m_workbook->setLanguage(m_saved);
}

} // namespace KS
