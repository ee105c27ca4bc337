/*
 * Lists the components of a pattern's template line, one column each, and finds them by name. The
 * first uncovered cell of a component supplies the position from which the cells of later lines
 * are computed.
 */
#include "merge/diff/pattern_columns.h"

#include "qst/components/component_definition.h"
#include "qst/qst_cell_info.h"

namespace KS {

std::vector<PatternColumn> patternColumns(const CQstPatternBuilder* pattern)
{
    std::vector<PatternColumn> columns;
    ComponentsByName seen;
    for (const Cell& cell : pattern->uncoveredTemplateCells()) {
        auto* info = dynamic_cast<CQstCellInfo*>(cell.cellInfo());
        CQstComponentDefinition* component = info ? info->component() : nullptr;
        if (component && seen.emplace(component->name(), component).second)
            columns.push_back(PatternColumn{component->name(), component, cell});
    }
    return columns;
}

PatternColumnMap::PatternColumnMap(const CQstPatternBuilder* pattern) : m_columns(patternColumns(pattern))
{
    // Indexes instead of pointers let a copied map refer to its own vector.
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_byName.emplace(m_columns[i].name, i);
}

const PatternColumn* PatternColumnMap::find(const QString& name) const
{
    const auto found = m_byName.find(name);
    return found == m_byName.end() ? nullptr : &m_columns[found->second];
}

} // namespace KS
