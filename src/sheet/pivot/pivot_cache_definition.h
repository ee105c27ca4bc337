#pragma once

#include "sheet/value/cell_address.h"

#include <QString>
#include <vector>

namespace KS {

class CPivotTable;
class CWorkbook;

// A pivot cache shared by the pivot tables of all sheets that carry its id.
class CPivotCacheDefinition
{
public:
    CPivotCacheDefinition(CWorkbook* workbook, qint32 cacheId) : m_workbook(workbook), m_cacheId(cacheId) {}
    virtual ~CPivotCacheDefinition();
    CPivotCacheDefinition(const CPivotCacheDefinition&) = delete;
    CPivotCacheDefinition& operator=(const CPivotCacheDefinition&) = delete;

    // Re-reads the records from the source range.
    virtual void refresh();

    CWorkbook* workbook() const { return m_workbook; }
    qint32 cacheId() const { return m_cacheId; }
    // The pivot tables of all sheets of the workbook with this cache's id.
    std::vector<CPivotTable*> pivotTables() const;
    bool isUnused() const { return pivotTables().empty(); }
    void renameSheet(const QString& oldName, const QString& newName);

    QString sourceSheetName;
    CellRange sourceRange;

private:
    CWorkbook* m_workbook;
    qint32 m_cacheId;
};

} // namespace KS
