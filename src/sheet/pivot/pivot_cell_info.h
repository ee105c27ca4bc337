#pragma once

#include <QtGlobal>

namespace KS {

class CPivotFieldFilter;

// What the pivot layout records for one laid-out pivot cell. Kinds 5 (page
// filter) and 7 (item filter) carry a filter button.
struct CPivotCellInfo
{
    enum Kind : quint8
    {
        KindPageFilter = 5,
        KindItemFilter = 7,
    };
    quint8 kind = 0;
    CPivotFieldFilter* field = nullptr;

    // The field a filter cell filters; null for other cells.
    CPivotFieldFilter* filterField() const
    {
        return kind == KindPageFilter || kind == KindItemFilter ? field : nullptr;
    }
};

} // namespace KS
