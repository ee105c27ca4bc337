/*
 * Adapts a CSV table to the interface the diff works on. The constructor pairs the template's
 * component cells with the columns of the same name; row() then sends the n-th text of each paired
 * column through the cell's input parser and turns the result back into text. Two spellings of one
 * value thus come out alike.
 */
#include "merge/sync/diffable_csv_column_list.h"

#include "merge/diff/cell_checks.h"
#include "qst/components/component_definition.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_cell_info.h"
#include "sheet/formula/formula.h"
#include "sheet/value/value_text.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <cmath>
#include <memory>

namespace KS {

DiffableCsvColumnList::DiffableCsvColumnList(const CsvColumnList& columns, CQstPatternBuilder* pattern)
    : m_columns(columns)
{
    for (const CQstComponentDefinition* component : pattern->key().components())
        m_keyColumns.push_back(component->name());
    for (const Cell& cell : pattern->componentCells(true)) {
        auto* info = dynamic_cast<CQstCellInfo*>(cell.cellInfo());
        if (!info || !info->component())
            continue;
        const QString& name = info->component()->name();
        // The first column of that name wins. A cell whose component has no column gets no pair,
        // so row() leaves it out.
        for (size_t i = 0; i < m_columns.size(); ++i) {
            if (m_columns[i].name == name) {
                m_cells.emplace_back(cell, i);
                break;
            }
        }
    }
}

int DiffableCsvColumnList::rowCount() const
{
    // The first column's length stands for the whole table; row() skips a column that is too
    // short.
    return m_columns.empty() ? 0 : m_columns.front().values.size();
}

std::vector<QString> DiffableCsvColumnList::columnNames() const
{
    std::vector<QString> names;
    names.reserve(m_columns.size());
    for (const CsvColumn& column : m_columns)
        names.push_back(column.name);
    return names;
}

RowValues DiffableCsvColumnList::row(int n) const
{
    RowValues values;
    for (const auto& [cell, index] : m_cells) {
        const CsvColumn& column = m_columns[index];
        if (n < 0 || n >= column.values.size())
            continue;
        CValue value;
        std::unique_ptr<CFormula> formula(cell.parseInput(serverInput(cell, column.values.at(n)), value));
        // Keeps a Boolean cell's value Boolean so that it compares as one. A number is true when
        // its floor is not 0: 1 and -0.5 give true, 0.5 gives false. Anything that is not a number
        // gives false.
        if (!formula && cell.value().isBoolean() && !value.isBoolean()) {
            const bool truth = value.isNumber() && std::floor(value.number()) != 0;
            value.setBoolean(truth);
        }
        const CWorkbook* workbook = cell.sheet->workbook();
        // A formula goes into the row as its text, not as a calculated result.
        if (formula) {
            values.insert(column.name, formula->toString(workbook->culture(), workbook->language(), true));
        } else {
            bool ok = false;
            values.insert(column.name,
                          valueToDisplayTextWith(value, workbook->culture(), workbook->language(), ok));
        }
    }
    return values;
}

} // namespace KS
