/*
 * Keeps the chosen statistics as six flags and converts them to and from one settings integer, in
 * which flag i is bit i + 1; the labels use the same index.
 */
#include "sheet/value/status_function_flags.h"

namespace KS {

void StatusFunctionFlags::set(int index, bool on)
{
    if (index >= 0 && index < FunctionCount)
        flags[index] = on;
}

bool StatusFunctionFlags::isEmpty() const
{
    for (bool flag : flags) {
        if (flag)
            return false;
    }
    return true;
}

void StatusFunctionFlags::fromBits(int bits)
{
    // Bit 0 is skipped: 66 has bits 1 and 6 set, which gives Average and Sum. Other bits are
    // dropped, so toBits does not return them.
    for (int i = 0; i < FunctionCount; ++i)
        flags[i] = (bits >> (i + 1)) & 1;
}

int StatusFunctionFlags::toBits() const
{
    int bits = 0;
    for (int i = 0; i < FunctionCount; ++i)
        bits += int(flags[i]) << (i + 1);
    return bits;
}

QString statusFunctionLabel(int index)
{
    // The order must follow the Function enum, since the index selects the key directly.
    static const char* const keys[StatusFunctionFlags::FunctionCount] = {"strStatusSelectionFunctionAverage",
                                                                         "strStatusSelectionFunctionCountA",
                                                                         "strStatusSelectionFunctionCount",
                                                                         "strMin",
                                                                         "strMax",
                                                                         "strStatusSelectionFunctionSum"};
    if (index < 0 || index >= StatusFunctionFlags::FunctionCount)
        return QString();
    return QString::fromLatin1(keys[index]);
}

} // namespace KS
