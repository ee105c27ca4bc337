#pragma once

#include <QString>
#include <QtGlobal>

namespace KS {

class CPivotCacheField;
class CPivotFieldFilter;
class CPivotTable;
class CSheet;
class PivotItem;

// What the pivot layout records for one laid-out pivot cell. The cell store owns
// it as plain data; its two lookups are the pivot table's and live with it.
// Kinds 5 (page filter) and 7 (item filter) carry a filter button.
struct CPivotCellInfo
{
    enum Kind : quint8
    {
        KindUnassigned = 0,
        KindItem = 1,
        KindSubtotal = 2,
        KindDataField = 3,
        KindData = 4,
        KindPageFilter = 5,
        KindPageFilterCaption = 6,
        KindItemFilter = 7,
        KindDataSubtotalCol = 8,
        KindDataSubtotalRow = 9,
        KindDataTotalCol = 10,
        KindDataTotalRow = 11,
        KindDataTotalGeneral = 12,
    };

    explicit CPivotCellInfo(CPivotTable* table = nullptr) : table(table) {}

    // The filter a button cell opens; null for other cells.
    CPivotFieldFilter* filterField() const;
    // The hover text of the cell; empty when it has none.
    QString hintText(CSheet* sheet, int column, int row) const;

    CPivotTable* table = nullptr;
    PivotItem* columnItem = nullptr;
    PivotItem* rowItem = nullptr;
    CPivotCacheField* cacheField = nullptr;
    quint32 dataFieldIndex = 0;
    quint32 aggregation = 0;
    quint8 kind = KindUnassigned;
};

} // namespace KS
