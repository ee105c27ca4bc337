#pragma once

#include <QtGlobal>

namespace KS {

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
};

} // namespace KS
