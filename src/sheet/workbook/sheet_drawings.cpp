/*
 * Works out where pictures and charts lie on the sheet in pixels, and how far they extend its used
 * area. drawingRect turns an anchor into a rectangle: cell anchors go through cellSpan once per
 * axis, while absolute ones are placed in unzoomed pixels and carried to the zoom by
 * zoomedPosition. The used-area methods ask for the unzoomed rectangle and let the header models
 * find the column or row under its far edge. Pictures and charts are stored apart but numbered as
 * one series, pictures first.
 */
#include "core/number/units.h"
#include "sheet/drawing/base_image.h"
#include "sheet/workbook/sheet.h"

#include <algorithm>
#include <cmath>

namespace KS {

namespace {

// Half away from zero, as the grid rounds zoomed sizes.
int scaled(int v, int zoom)
{
    if (zoom == 100)
        return v;
    // At 150 percent, 5 becomes 7.5 and then 8, and -5 becomes -8.
    return int(std::lround(double(v) * zoom / 100.0));
}

int unzoomedSize(const CHeaderModel& model, int index)
{
    const HeaderEntry& e = model.entry(index);
    return e.isHidden() ? 0 : e.size;
}

// Sum of the sizes of first..last at the requested scale.
int sizesAt(const CHeaderModel& model, int first, int last, bool unzoomed)
{
    // An empty stretch is normal: a drawing in column 1 without headers asks for 1..0, and
    // neighbouring from and to cells have nothing between them.
    if (last < first)
        return 0;
    return unzoomed ? model.sumSizes(first, last) : model.sizeBetween(first, last);
}

int sizeAt(const CHeaderModel& model, int index, bool unzoomed)
{
    return unzoomed ? unzoomedSize(model, index) : model.pixelSize(index);
}

// One axis of a cell anchor: start and inclusive end.
struct Span
{
    int start;
    int end;
};

Span cellSpan(const CHeaderModel& model, int start, int from, qint32 fromOffset, bool twoCell, int to,
              qint32 toOffset, qint32 extent, bool unzoomed, int zoom)
{
    // A hidden cell has no room for an offset, so the drawing starts at its edge.
    const int offset = model.entry(from).isVisible() ? emuToPixels(fromOffset) : 0;
    // The header sizes already come at the requested scale, so only the offset is scaled.
    const int first = sizesAt(model, start, from - 1, unzoomed) + scaled(offset, zoom);
    if (!twoCell)
        return {first, first + scaled(emuToPixels(extent), zoom) - 1};
    // What remains of the from cell after the offset, plus the part reaching into the to cell, is
    // added unzoomed and rounded once.
    const int rest = (model.entry(from).isVisible() ? unzoomedSize(model, from) - offset : 0) +
                     (model.entry(to).isVisible() ? emuToPixels(toOffset) : 0);
    // Within one cell the two parts overlap by its full size, which is taken off again. For a 64
    // pixel column with offsets 10 and 50, rest is 54 + 50 = 104, less 64 leaves 40, and the end
    // is start + 39.
    const int between =
        from == to ? -sizeAt(model, from, unzoomed) : sizesAt(model, from + 1, to - 1, unzoomed);
    return {first, first + between + scaled(rest, zoom) - 1};
}

// An unzoomed position carried onto the zoomed grid, index by index from 1.
int zoomedPosition(const CHeaderModel& model, int position, int zoom, int lastIndex)
{
    qint64 sumU = 0, sumZ = 0;
    for (int i = 1; sumU < position && i <= lastIndex; ++i) {
        sumU += unzoomedSize(model, i);
        sumZ += model.pixelSize(i);
    }
    // The walk usually overshoots, so the remainder is negative. For position 100 with 64 pixel
    // columns at 200 percent, two columns give sumU 128 and sumZ 256, and scaled(-28) = -56 leads
    // to 200.
    return int(sumZ) + scaled(int(position - sumU), zoom);
}

} // namespace

// Here rather than with the picture: the copy is made by the target sheet.
CBaseImage* CBaseImage::cloneTo(CSheet* target) const
{
    CBaseImage* copy = target->createDrawing();
    copyPlacementTo(*copy);
    copyContentTo(*copy);
    return copy;
}

int CSheet::drawingCount() const
{
    return int(m_pictures.size() + m_charts.size());
}

CBaseDrawing* CSheet::drawingAt(int index) const
{
    // The index must lie in 0..drawingCount() - 1, as it is not checked here. With 3 pictures,
    // index 4 is the second chart.
    const int pictures = int(m_pictures.size());
    if (index < pictures)
        return m_pictures[size_t(index)].get();
    return m_charts[size_t(index - pictures)].get();
}

std::vector<CBaseDrawing*> CSheet::drawings() const
{
    std::vector<CBaseDrawing*> all;
    all.reserve(m_pictures.size() + m_charts.size());
    for (const std::unique_ptr<CBaseImage>& picture : m_pictures)
        all.push_back(picture.get());
    for (const std::unique_ptr<CBaseDrawing>& chart : m_charts)
        all.push_back(chart.get());
    // Lowest zOrder comes first. The stable sort keeps pictures before charts on equal zOrder, so
    // this order can differ from that of drawingAt.
    std::stable_sort(all.begin(), all.end(),
                     [](const CBaseDrawing* a, const CBaseDrawing* b) { return a->zOrder() < b->zOrder(); });
    return all;
}

QRect CSheet::drawingRect(const CBaseDrawing* drawing, bool unzoomed) const
{
    const int zoom = unzoomed ? 100 : m_zoom.percent;
    const DrawingAnchor& a = drawing->anchor();
    // An anchor without a from cell is placed as an absolute one, whatever its kind.
    if (a.kind != DrawingAnchor::Absolute && a.from != 0) {
        // Index 0 is the header strip itself, so starting there shifts the drawing by the headers'
        // size.
        const int start = showHeaders ? 0 : 1;
        const bool twoCell = a.kind == DrawingAnchor::TwoCell;
        // A two-cell anchor without a to cell has nothing to span to.
        const CellAddress to = a.to ? a.to : a.from;
        const Span x = cellSpan(m_columns, start, cellColumn(a.from), a.fromColumnOffset, twoCell,
                                cellColumn(to), a.toColumnOffset, a.width, unzoomed, zoom);
        const Span y = cellSpan(m_rows, start, cellRow(a.from), a.fromRowOffset, twoCell, cellRow(to),
                                a.toRowOffset, a.height, unzoomed, zoom);
        return QRect(QPoint(x.start, y.start), QPoint(x.end, y.end));
    }
    const int dx = showHeaders ? unzoomedSize(m_columns, 0) : 0;
    const int dy = showHeaders ? unzoomedSize(m_rows, 0) : 0;
    const int x = emuToPixels(a.fromColumnOffset), y = emuToPixels(a.fromRowOffset);
    // Adding as double keeps two large integers from overflowing, and the far edge is rounded once
    // from the exact sum.
    const int x2 = emuToPixels(double(a.fromColumnOffset) + a.width);
    const int y2 = emuToPixels(double(a.fromRowOffset) + a.height);
    if (zoom == 100)
        return QRect(QPoint(dx + x, dy + y), QPoint(dx + x2, dy + y2));
    const int left = zoomedPosition(m_columns, dx + x, zoom, kMaxColumn);
    const int top = zoomedPosition(m_rows, dy + y, zoom, kMaxRow);
    // The size is scaled in one piece, not column by column. Edges 10 and 59 are inclusive, so
    // they make 50 pixels, or 75 at 150 percent.
    return QRect(QPoint(left, top),
                 QPoint(left + scaled(x2 - x + 1, zoom) - 1, top + scaled(y2 - y + 1, zoom) - 1));
}

int CSheet::maxUsedColumnWithDrawings() const
{
    int column = maxUsedColumn();
    for (int i = 0; i < drawingCount(); ++i) {
        const CBaseDrawing* d = drawingAt(i);
        // Hidden drawings do not extend the used area, and a visible one can only raise the
        // result. Asking for the unzoomed rectangle keeps the current zoom out of it.
        if (d->isVisible())
            column = qMax(column, m_columns.indexAtPosition(drawingRect(d, true).right()));
    }
    return column;
}

int CSheet::maxUsedRowWithDrawings() const
{
    int row = maxUsedRow();
    for (int i = 0; i < drawingCount(); ++i) {
        const CBaseDrawing* d = drawingAt(i);
        if (d->isVisible())
            row = qMax(row, m_rows.indexAtPosition(drawingRect(d, true).bottom()));
    }
    return row;
}

} // namespace KS
