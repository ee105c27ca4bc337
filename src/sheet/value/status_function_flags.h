#pragma once

#include <QString>

namespace KS {

// Which statistics the status bar shows for the selection, in the order
// Average, CountA, Count, Min, Max, Sum. Stored in settings as bits 1 to 6.
struct StatusFunctionFlags
{
    enum Function
    {
        Average = 0,
        CountA = 1,
        Count = 2,
        Min = 3,
        Max = 4,
        Sum = 5,
        FunctionCount = 6,
    };

    bool flags[FunctionCount] = {};

    void set(int index, bool on);
    bool isEmpty() const;
    void fromBits(int bits);
    int toBits() const;
};

// String-table key of a statistic's label; empty for an unknown index.
QString statusFunctionLabel(int index);

} // namespace KS
