#pragma once

#include "qst/patterns/pattern_builder.h"

#include <vector>

namespace KS {

// A component of a pattern's template line and the first template cell that
// carries it (the line scanned column by column, each column top to bottom).
struct PatternColumn
{
    QString name;
    CQstComponentDefinition* component = nullptr;
    Cell templateCell;

    // The component's cell in line (from 0).
    Cell inLine(const CQstPatternBuilder* pattern, int line) const
    {
        return Cell{templateCell.sheet, makeCellAddress(templateCell.column(),
                                                        templateCell.row() + line * pattern->lineHeight())};
    }
};

// One entry per component name, names compared without case, the first cell
// of a name winning; in template order.
std::vector<PatternColumn> patternColumns(const CQstPatternBuilder* pattern);

// The same, found by name without case.
class PatternColumnMap
{
public:
    explicit PatternColumnMap(const CQstPatternBuilder* pattern);
    // Null when no component has the name.
    const PatternColumn* find(const QString& name) const;

private:
    std::vector<PatternColumn> m_columns;
    std::unordered_map<QString, size_t, NameFoldHash, NameFoldEqual> m_byName;
};

} // namespace KS
