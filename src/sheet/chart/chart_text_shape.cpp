/*
 * Places and paints one piece of chart text in an optional filled and outlined box. The caller
 * sets the text, then a placement method measures it, works out a position in doubles, lets the
 * manual layout shift it and stores the result in box; a caller may also assign box directly.
 * Painting rounds box to whole pixels and hands text, font and fills to the paint context. Hit
 * tests read pixelBox, a separate rectangle, not box.
 */
#include "sheet/chart/chart_text_shape.h"

#include "sheet/chart/chart.h"
#include "sheet/chart/chart_layout.h"
#include "sheet/chart/chart_paint_context.h"

#include <QtMath>
#include <cmath>

namespace KS {

// Fills are cloned and the font and line style copied, so later changes to the arguments do not
// reach the shape. The chart and the manual layout are kept as plain pointers and must outlive it.
CTextShape::CTextShape(CChart* chart, const CChartFont* properties, int defaultSize,
                       const CShapeFillStyle* boxFill, const CShapeFillStyle* boxLineFill,
                       const CShapeLineStyle* boxLineStyle, const ChartManualLayout* layout)
    : chart(chart), textProperties(defaultSize), manualLayout(layout)
{
    // With right one less than left, intersects() computes a width of 0, so the shape hits nothing
    // until pixelBox gets real corners.
    pixelBox.setCoords(0, 0, -1, -1);
    if (properties)
        textProperties = *properties;
    // A missing fill becomes a CNoFill object instead of a null pointer.
    fill = boxFill ? boxFill->clone() : std::make_shared<CNoFill>();
    lineFill = boxLineFill ? boxLineFill->clone() : std::make_shared<CNoFill>();
    if (boxLineStyle)
        lineStyle = *boxLineStyle;
}

CTextShape::CTextShape(CChart* chart, const CChartFont* properties, int defaultSize,
                       const CShapeProperties* box, const ChartManualLayout* layout)
    : CTextShape(chart, properties, defaultSize, box ? box->fill.get() : nullptr,
                 box ? box->lineFill.get() : nullptr, box ? box->line.get() : nullptr, layout)
{
}

double CTextShape::margin() const
{
    return chart ? chart->textPadding() : 0;
}

// Uses text and textProperties, so set both before placing the shape. Limits below zero count as
// 0.
QSizeF CTextShape::measure(double maxWidth, double maxHeight) const
{
    if (!chart)
        return QSizeF();
    return chart->measureTextBox(text, &textProperties,
                                 QSizeF(std::max(0.0, maxWidth), std::max(0.0, maxHeight)));
}

QPointF CTextShape::movedByLayout(double left, double top, double w, double h) const
{
    if (!manualLayout || !chart)
        return QPointF(left, top);
    // QRect stores the last pixel inside, hence the - 1: left 10 and w 20 give 10 to 29. Only the
    // moved corner is used; the caller keeps its unrounded size.
    const QRect r(QPoint(qRound(left), qRound(top)), QPoint(qRound(left + w) - 1, qRound(top + h) - 1));
    const QRect moved = manualLayout->placeRelative(chart->plotArea.chartRect, r);
    return QPointF(moved.left(), moved.top());
}

// The box stands d plus the margin away from the point. With x 100, d 5, margin 2 and w 40,
// LabelLeft gives left 53, so the box ends at 93.
void CTextShape::placeAtPoint(int x, int y, const QSizeF& limits, int defaultPosition, double d)
{
    const QSizeF size = measure(limits.width(), limits.height());
    const double w = size.width(), h = size.height(), mg = margin();
    const int p = position == LabelNotSet ? defaultPosition : position;
    double left = x, top = y;
    switch (p) {
    case LabelBottom:
        left = x - w / 2;
        top = y + d + mg;
        break;
    case LabelCenter:
        left = x - w / 2;
        top = y - h / 2;
        break;
    case LabelLeft:
        left = x - d - mg - w;
        top = y - h / 2;
        break;
    case LabelRight:
        left = x + d + mg;
        top = y - h / 2;
        break;
    case LabelTop:
        left = x - w / 2;
        top = y - d - mg - h;
        break;
    // The remaining positions, such as LabelOutEnd, leave the top-left corner on the point.
    default:
        break;
    }
    const QPointF corner = movedByLayout(left, top, w, h);
    box = QRectF(corner.x(), corner.y(), w, h);
}

void CTextShape::placeAtBar(const QRectF& bar, const QSizeF& limits, int defaultPosition, bool horizontal)
{
    const QSizeF size = measure(limits.width(), limits.height());
    const double w = size.width(), h = size.height(), mg = margin();
    const double X = bar.x(), Y = bar.y(), W = bar.width(), H = bar.height();
    // Every offset takes the direction in which the bar grows.
    const double sw = W < 0 ? -w : w, sh = H < 0 ? -h : h;
    const double px = W < 0 ? -mg : mg, py = H < 0 ? -mg : mg;
    double cx = X + W / 2, cy = Y + H / 2;
    const int p = position == LabelNotSet ? defaultPosition : position;
    if (horizontal) {
        // X is the base and X + W the end for either sign of W. With X 100, W -50, w 20 and margin
        // 2, LabelOutEnd centres at 100 - 50 - 10 - 2 = 38, beyond the end at 50.
        if (p == LabelBestFit || p == LabelOutEnd)
            cx = X + W + sw / 2 + px;
        else if (p == LabelInBase)
            cx = X + sw / 2 + px;
        else if (p == LabelInEnd)
            cx = X + W - sw / 2 - px;
    } else {
        // Here Y is the end and Y + H the base. With Y 100, H 50, h 10 and margin 2, LabelOutEnd
        // centres at 93. LabelBestFit goes beside the bar at mid height.
        if (p == LabelBestFit)
            cx = X + W + sw / 2 + px;
        else if (p == LabelInBase)
            cy = Y + H - sh / 2 - py;
        else if (p == LabelInEnd)
            cy = Y + sh / 2 + py;
        else if (p == LabelOutEnd)
            cy = Y - sh / 2 - py;
    }
    if (manualLayout && chart) {
        const QRect r(QPoint(qRound(cx), qRound(cy)), QPoint(qRound(cx + sw) - 1, qRound(cy + sh) - 1));
        const QRect moved = manualLayout->placeRelative(chart->plotArea.chartRect, r);
        cx = moved.left();
        cy = moved.top();
    }
    box = QRectF(cx - w / 2, cy - h / 2, w, h);
}

// Shifts like movedByLayout(), but relative to an area the caller names, so no chart is needed.
QRectF CTextShape::applyManualLayout(const QRect& area, const QRectF& rect) const
{
    if (!manualLayout)
        return rect;
    const QRect r(QPoint(qRound(rect.left()), qRound(rect.top())),
                  QPoint(qRound(rect.left() + rect.width()) - 1, qRound(rect.top() + rect.height()) - 1));
    const QRect moved = manualLayout->placeRelative(area, r);
    return QRectF(moved.left(), moved.top(), rect.width(), rect.height());
}

// Rounds both edges rather than the width: left 10.4 and width 20.2 give pixels 10 to 30.
QRect CTextShape::boxRect() const
{
    return QRect(QPoint(qRound(box.left()), qRound(box.top())),
                 QPoint(qRound(box.left() + box.width()) - 1, qRound(box.top() + box.height()) - 1));
}

bool CTextShape::intersects(const QRectF& rect, double) const
{
    const QRectF own(pixelBox.left(), pixelBox.top(), pixelBox.right() - pixelBox.left() + 1,
                     pixelBox.bottom() - pixelBox.top() + 1);
    return own.intersects(rect);
}

void CTextShape::paint(ChartPaintContext& context)
{
    if (!chart)
        return;
    const QFont font = textProperties.font(chart->zoom);
    CDrawingColor properties = textProperties.color;
    // A valid colour set on the shape wins over the font's own.
    const QColor textColour = colour.isValid() ? colour : properties.toQColorWithAlpha();
    const QRect r = boxRect();
    const QRectF area(r.left(), r.top(), r.width(), r.height());
    context.drawTextBox(text, area, font, textColour, textProperties.rotation, area.left() + area.width() / 2,
                        area.top() + area.height() / 2, fill.get(), lineFill.get(), &lineStyle);
    painted = true;
}

} // namespace KS
