#pragma once

#include "sheet/value/a1_reference.h"

#include <QString>

// Cells and ranges written as in a sheet ("B3", "A1:C4"); a text that does not
// parse stops the test, so a typo never becomes a silent zero address.
inline KS::CellAddress cellAt(const QString& a1)
{
    KS::CellAddress address = 0;
    if (!KS::parseCellAddress(a1, address))
        qFatal("bad cell in test: %s", qPrintable(a1));
    return address;
}

inline KS::CellRange rangeAt(const QString& text)
{
    QString sheet;
    KS::CellRange range;
    KS::RangeFlags flags = 0;
    if (!KS::parseSheetRangeRef(text, sheet, range, flags))
        qFatal("bad range in test: %s", qPrintable(text));
    return range;
}
