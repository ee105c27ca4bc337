/*
 * Turns imported column lists into rows that compare with a pattern's lines. The constructor pairs
 * template cells with the value list of their component; row then parses the n-th text of each
 * list as input typed into that cell and renders the outcome in the questionnaire's culture and
 * language.
 */
#include "merge/excel/diffable_excel_pattern.h"

#include "qst/components/component_definition.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_cell_info.h"
#include "sheet/formula/formula.h"
#include "sheet/value/value_text.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <memory>

namespace KS {

DiffableExcelPattern::DiffableExcelPattern(CQstPatternBuilder* pattern, const ValuesByComponent& values)
    : m_values(values)
{
    for (const CQstComponentDefinition* component : pattern->key().components())
        m_keyColumns.push_back(component->name());
    for (const Cell& cell : pattern->componentCells(true)) {
        auto* info = dynamic_cast<CQstCellInfo*>(cell.cellInfo());
        if (!info || !info->component())
            continue;
        const QString& name = info->component()->name();
        m_columnNames.push_back(name);
        for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
            // A column without imported values stays in m_columnNames but gets no entry in
            // m_cells, so it is absent from the rows, not empty.
            if (it.key()->name() == name) {
                // Points into this object's own m_values, which therefore must not change after
                // construction.
                m_cells.emplace_back(cell, &it.value());
                break;
            }
        }
    }
}

int DiffableExcelPattern::rowCount() const
{
    // Any list may give the count, as CQstExcelImporter::preparePatterns cuts the lists of a
    // pattern to one length.
    return m_values.isEmpty() ? 0 : int(m_values.constBegin()->size());
}

RowValues DiffableExcelPattern::row(int n) const
{
    RowValues values;
    for (const auto& [cell, list] : m_cells) {
        if (n < 0 || size_t(n) >= list->size())
            continue;
        const CQstExcelImporterValue* imported = (*list)[size_t(n)];
        const QString& name = imported->component()->name();
        CValue value;
        std::unique_ptr<CFormula> formula(cell.parseInput(imported->text(), value));
        CWorkbook* workbook = cell.sheet->workbook();
        if (formula) {
            // A typed formula shows what it computes at the line's cell.
            value = formula->evaluate(&cell, true, 0, 0);
        }
        bool ok = false;
        values.insert(name, valueToDisplayTextWith(value, workbook->culture(), workbook->language(), ok));
    }
    return values;
}

} // namespace KS
