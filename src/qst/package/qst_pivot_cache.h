#pragma once

#include "sheet/pivot/pivot_cache_definition.h"

namespace KS {

class CQstPatternBuilder;

// A pivot cache over a pattern: each refresh reads the pattern's header row and
// its current lines, over the columns the pivot table's definition gave.
class CQstPivotCacheDefinition : public CPivotCacheDefinition
{
public:
    CQstPivotCacheDefinition(CWorkbook* workbook, qint32 cacheId, CQstPatternBuilder* pattern,
                             const CellRange& sourceColumns)
        : CPivotCacheDefinition(workbook, cacheId), m_pattern(pattern), m_sourceColumns(sourceColumns)
    {
    }
    ~CQstPivotCacheDefinition() override;

    bool refresh() override;

    CQstPatternBuilder* sourcePattern() const { return m_pattern; }
    const CellRange& sourceColumns() const { return m_sourceColumns; }

private:
    CQstPatternBuilder* m_pattern;
    CellRange m_sourceColumns;
};

} // namespace KS
