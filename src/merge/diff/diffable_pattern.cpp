/*
 * Reads pattern lines as display texts and finds them by key. The constructor fixes the columns
 * and key names, then hashes the lines. From then on findRow answers from that hash alone, while
 * row and rowCount read the sheet, so edited, inserted or deleted lines stay unknown to findRow
 * until buildRowHash runs again.
 */
#include "merge/diff/diffable_pattern.h"

#include "core/log/logger.h"
#include "qst/components/component_definition.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_sheet.h"
#include "sheet/formula/formula.h"
#include "sheet/value/value_text.h"
#include "sheet/workbook/workbook.h"

#include <QElapsedTimer>

namespace KS {

DiffablePattern::DiffablePattern(CQstPatternBuilder* pattern)
    : m_pattern(pattern), m_columns(patternColumns(pattern))
{
    for (const PatternColumn& column : m_columns)
        m_columnNames.push_back(column.name);
    for (const CQstComponentDefinition* component : pattern->key().components())
        m_keyColumns.push_back(component->name());
    QElapsedTimer timer;
    timer.start();
    buildRowHash();
    logMessage(LogTime, QStringLiteral("DiffablePattern hash build for %1 took %2 ms")
                            .arg(pattern->name())
                            .arg(timer.elapsed()));
}

int DiffablePattern::rowCount() const
{
    return m_pattern->lineCount();
}

RowValues DiffablePattern::row(int line) const
{
    RowValues values;
    CSheet* sheet = m_pattern->sheet();
    if (!sheet)
        return values;
    CWorkbook* workbook = sheet->workbook();
    for (const PatternColumn& column : m_columns) {
        const Cell cell = column.inLine(m_pattern, line);
        CValue value;
        // A formula is evaluated for this cell on each read, so the text does not rest on a stored
        // result.
        if (CFormula* formula = cell.formula())
            value = formula->evaluate(&cell, false);
        else
            value = cell.value();
        bool ok = false;
        values.insert(column.name,
                      valueToDisplayTextWith(value, workbook->culture(), workbook->language(), ok));
    }
    return values;
}

std::map<QString, Cell> DiffablePattern::cellsOfLine(int line) const
{
    std::map<QString, Cell> cells;
    for (const PatternColumn& column : m_columns)
        cells.emplace(column.name, column.inLine(m_pattern, line));
    return cells;
}

FoundRow DiffablePattern::findRow(const RowValues& key) const
{
    if (key.isEmpty())
        return {};
    const auto found = m_rowHash.find(key);
    return found == m_rowHash.end() ? FoundRow{} : found->second;
}

void DiffablePattern::buildRowHash()
{
    m_rowHash.clear();
    m_rowHash.max_load_factor(1.0f);
    const int lines = rowCount();
    // A negative count turned into size_t would ask for a huge reservation, hence the floor of 0.
    m_rowHash.reserve(size_t(qMax(lines, 0)));
    for (int n = 0; n < lines; ++n) {
        RowValues values = row(n);
        RowValues key = keyOf(values);
        // A line with blank key texts is filed under its full values. The same happens in a
        // pattern without key components, where keyOf gives an empty map, so such lines are found
        // by their whole row.
        if (hasOnlyEmptyTexts(key))
            key = values;
        // The first line with a key wins; later duplicates stay out of the hash.
        m_rowHash.emplace(std::move(key), FoundRow{n, std::move(values)});
    }
}

} // namespace KS
