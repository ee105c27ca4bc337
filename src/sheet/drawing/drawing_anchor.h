#pragma once

#include "sheet/value/cell_address.h"

#include <QString>

namespace KS {

// Where a drawing sits: an absolute position, one cell with a size, or two
// cells. Offsets and sizes are in EMU.
struct DrawingAnchor
{
    enum Kind : quint8
    {
        Absolute = 0,
        OneCell = 1,
        TwoCell = 2,
    };

    DrawingAnchor() = default;

    static QString kindName(int kind);
    static quint8 kindFromName(const QString& name);

    // Sets the from cell; a two-cell anchor's to cell moves by the same difference.
    void moveTo(CellAddress cell);

    CellAddress from = 0;
    CellAddress to = 0;
    qint32 fromColumnOffset = 0; // or the x position of an absolute anchor
    qint32 fromRowOffset = 0;    // or the y position
    qint32 toColumnOffset = 0;
    qint32 toRowOffset = 0;
    qint32 width = 0;
    qint32 height = 0;
    quint8 kind = Absolute;
};

} // namespace KS
