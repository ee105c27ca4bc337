#pragma once

#include "sheet/value/value.h"

// A number value shown as the given kind (date, percent, ...).
inline KS::CValue number(double x, quint8 kind = KS::CValue::KindNumber)
{
    KS::CValue v = KS::makeNumber(x);
    v.setDisplayKind(kind);
    return v;
}
