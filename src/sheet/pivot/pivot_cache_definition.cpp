#include "sheet/pivot/pivot_cache_definition.h"

#include "sheet/pivot/pivot_table.h"
#include "sheet/workbook/workbook.h"

namespace KS {

CPivotCacheDefinition::~CPivotCacheDefinition() = default;

void CPivotCacheDefinition::refresh() {}

std::vector<CPivotTable*> CPivotCacheDefinition::pivotTables() const
{
    std::vector<CPivotTable*> tables;
    if (!m_workbook)
        return tables;
    for (int i = 0; i < m_workbook->sheetCount(); ++i) {
        for (CPivotTable* table : m_workbook->sheet(i)->pivotTables()) {
            if (table->cacheId == m_cacheId)
                tables.push_back(table);
        }
    }
    return tables;
}

void CPivotCacheDefinition::renameSheet(const QString& oldName, const QString& newName)
{
    if (!sourceSheetName.isEmpty() && sourceSheetName.compare(oldName, Qt::CaseInsensitive) == 0)
        sourceSheetName = newName;
}

} // namespace KS
