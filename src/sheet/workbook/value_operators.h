#pragma once

#include "sheet/value/value.h"
#include "sheet/value/value_text.h"

#include <algorithm>
#include <cmath>

namespace KS {

class CValueManager;

// Numbers within a relative 1e-12 (absolute near zero) compare equal.
inline bool numbersEqual(double a, double b)
{
    return std::fabs(a - b) <= std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
}

inline int compareNumbers(double a, double b)
{
    if (numbersEqual(a, b))
        return 0;
    return a < b ? -1 : 1;
}

// Coercion with the workbook's conventions. Text reads as a number or percent
// in the workbook's culture, else as a date or time giving its serial; this is
// the text-to-number step of every formula operand.
double textToNumberInWorkbook(const CValueManager& manager, const QString& text, bool& ok);
double valueToNumber(const CValueManager& manager, const CValue& value, bool& ok);
int valueToInteger(const CValueManager& manager, const CValue& value, bool& ok);
// Empty is false, numbers are true unless 0, texts must be the TRUE or FALSE
// word of the workbook's formula language; errors and references fail.
bool valueToBoolean(const CValueManager& manager, const CValue& value, bool& ok);
CValue valueToNumberValue(const CValueManager& manager, const CValue& value, bool& ok);
CValue valueToDateValue(const CValueManager& manager, const CValue& value, bool& ok);

// Arithmetic with the engine's error and display-kind rules.
quint8 combineDisplayKinds(quint8 a, quint8 b);
CValue negateValue(const CValueManager& manager, const CValue& a);
CValue addValues(const CValueManager& manager, const CValue& a, const CValue& b);
CValue subtractValues(const CValueManager& manager, const CValue& a, const CValue& b);
CValue multiplyValues(const CValueManager& manager, const CValue& a, const CValue& b);
CValue divideValues(const CValueManager& manager, const CValue& a, const CValue& b);
CValue powerValues(const CValueManager& manager, const CValue& a, const CValue& b);
CValue squareValue(const CValueManager& manager, const CValue& a);
CValue squareRootValue(const CValueManager& manager, const CValue& a);
CValue absValue(const CValueManager& manager, const CValue& a);

} // namespace KS
