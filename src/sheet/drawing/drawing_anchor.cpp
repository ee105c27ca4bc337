/*
 * Converts anchor kinds to names and back, and shifts an anchor to a new cell.
 */
#include "sheet/drawing/drawing_anchor.h"

namespace KS {

QString DrawingAnchor::kindName(int kind)
{
    if (kind == TwoCell)
        return QStringLiteral("twoCell");
    if (kind == OneCell)
        return QStringLiteral("oneCell");
    return QStringLiteral("absolute");
}

quint8 DrawingAnchor::kindFromName(const QString& name)
{
    if (name == QLatin1String("absolute"))
        return Absolute;
    if (name == QLatin1String("oneCell"))
        return OneCell;
    // An unknown or empty name gives TwoCell, whereas kindName writes an unknown number as
    // absolute.
    return TwoCell;
}

void DrawingAnchor::moveTo(CellAddress cell)
{
    // Measured before from is overwritten: moving from column 2 to 5 takes a to column of 4 to 7.
    const int columns = cellColumn(cell) - cellColumn(from);
    const int rows = cellRow(cell) - cellRow(from);
    from = cell;
    if (kind == TwoCell && to != 0)
        to = makeCellAddress((cellColumn(to) + columns) & 0xFFF, cellRow(to) + rows);
}

} // namespace KS
