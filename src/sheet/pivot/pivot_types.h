#pragma once

#include <QtGlobal>

namespace KS {

// Where a pivot field sits in its table.
enum PivotAxis : quint8
{
    PivotAxisNone = 0,
    PivotAxisColumn = 1,
    PivotAxisRow = 2,
    PivotAxisPage = 3,
    PivotAxisValues = 4,
    PivotAxisData = 5,
};

enum PivotSortType : quint8
{
    PivotSortManual = 0,
    PivotSortAscending = 1,
    PivotSortDescending = 2,
};

// Aggregations of subtotals and data fields; the order is the file's.
enum PivotAggregation : quint32
{
    PivotSum = 0,
    PivotCountA = 1,
    PivotAverage = 2,
    PivotCount = 3,
    PivotMax = 4,
    PivotMin = 5,
    PivotProduct = 6,
    PivotStdDev = 7,
    PivotStdDevP = 8,
    PivotVar = 9,
    PivotVarP = 10,
    PivotAggregationCount = 11,
};

enum PivotShowDataAs : quint8
{
    PivotShowNormal = 0,
    PivotShowDifference = 1,
    PivotShowIndex = 2,
    PivotShowPercent = 3,
    PivotShowPercentDiff = 4,
    PivotShowPercentOfCol = 5,
    PivotShowPercentOfRow = 6,
    PivotShowPercentOfTotal = 7,
    PivotShowRunTotal = 8,
};

enum PivotLayoutState : qint32
{
    PivotLaidOut = 0,
    PivotNotLaidOut = 1,
    PivotNoCache = 2,
    PivotLocationRejected = 3,
};

} // namespace KS
