#pragma once

#include "sheet/value/cell_address.h"

#include <QString>

namespace KS {

// A range of one sheet: the key of dependencies, criteria and cached range
// vectors. A null sheet is the volatile key.
struct RangeRef
{
    CellAddress first = 0;
    CellAddress last = 0;
    CSheet* sheet = nullptr;

    RangeRef() = default;
    RangeRef(CSheet* s, CellAddress f, CellAddress l) : first(f), last(l), sheet(s) {}
    RangeRef(CSheet* s, const CellRange& r) : first(r.first), last(r.last), sheet(s) {}

    bool operator==(const RangeRef& other) const;
    bool operator!=(const RangeRef& other) const { return !(*this == other); }
    quint32 hash() const;
    QString toString() const;
    CellRange range() const { return CellRange{first, last}; }
    CellRange clippedToUsedArea() const;
};

inline uint qHash(const RangeRef& key, uint seed = 0)
{
    return key.hash() ^ seed;
}

} // namespace KS
