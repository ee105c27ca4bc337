#include "sheet/drawing/base_drawing.h"

namespace KS {

CBaseDrawing::~CBaseDrawing() = default;

void CBaseDrawing::paint(QPainter*, const QRect&) {}

CBaseDrawing* CBaseDrawing::clone(CSheet*) const
{
    return nullptr;
}

void CBaseDrawing::renameSheet(const QString&, const QString&) {}

QString CBaseDrawing::toolTipText(int, int) const
{
    return QString();
}

void CBaseDrawing::shiftReferences(CSheet* edited, const CellRange& block, int count)
{
    if (m_anchor.kind == DrawingAnchor::Absolute || m_anchor.from == 0 || count == 0 || edited != m_sheet)
        return;
    const int column = cellColumn(m_anchor.from), row = cellRow(m_anchor.from);
    if (column < cellColumn(block.first) || column > cellColumn(block.last))
        return;
    const int r1 = cellRow(block.first), r2 = cellRow(block.last);
    int newRow = row;
    if (count > 0) {
        if (row < r1)
            return;
        newRow = row + count;
    } else if (row > r2) {
        newRow = row + count;
    } else if (row >= r1) {
        // Inside the deleted band: the picture stays, at the band's first row.
        newRow = r1;
    } else {
        return;
    }
    // The whole picture stays inside the grid: a shift that would carry its
    // bottom row past the last row is cut short.
    const int lastRow = (m_anchor.kind == DrawingAnchor::TwoCell && m_anchor.to != 0)
                            ? qMax(row, int(cellRow(m_anchor.to)))
                            : row;
    int rows = newRow - row;
    rows = qBound(1 - row, rows, kMaxRow - lastRow);
    m_anchor.moveTo(makeCellAddress(column, row + rows));
}

void CBaseDrawing::copyPlacementTo(CBaseDrawing& target) const
{
    target.m_anchor = m_anchor;
    target.m_name = m_name;
    target.m_zOrder = m_zOrder;
    target.m_visible = m_visible;
}

} // namespace KS
