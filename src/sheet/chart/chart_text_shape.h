#pragma once

#include "sheet/chart/chart_shape.h"
#include "sheet/chart/chart_text.h"

#include <QColor>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace KS {

class CChart;
struct ChartManualLayout;

// Label positions of "dLblPos", in the order of their names; 9 leaves the choice to the caller.
enum LabelPosition : quint8
{
    LabelBestFit = 0,
    LabelBottom = 1,
    LabelCenter = 2,
    LabelInBase = 3,
    LabelInEnd = 4,
    LabelLeft = 5,
    LabelOutEnd = 6,
    LabelRight = 7,
    LabelTop = 8,
    LabelNotSet = 9,
};

// A piece of chart text (a data label or the title) in an optional box. Text is
// never clipped to the plot area.
class CTextShape : public CShape
{
public:
    CTextShape(CChart* chart, const CChartFont* textProperties, int defaultSize, const CShapeFillStyle* fill,
               const CShapeFillStyle* lineFill, const CShapeLineStyle* lineStyle,
               const ChartManualLayout* manualLayout);
    CTextShape(CChart* chart, const CChartFont* textProperties, int defaultSize,
               const CShapeProperties* boxProperties, const ChartManualLayout* manualLayout);

    void paint(ChartPaintContext& context) override;
    bool clipToPlotArea() const override { return false; }
    bool intersects(const QRectF& rect, double) const override;

    // The box around the text wrapped within the limits, margins included.
    QSizeF measure(double maxWidth, double maxHeight) const;
    void placeAtPoint(int x, int y, const QSizeF& limits, int defaultPosition, double distance);
    // The bar's width or height is negative for bars growing left or up.
    void placeAtBar(const QRectF& bar, const QSizeF& limits, int defaultPosition, bool horizontal);
    QRectF applyManualLayout(const QRect& area, const QRectF& rect) const;
    // The box with its corners rounded as the painter rounds them.
    QRect boxRect() const;

    CChart* chart;
    QString text;
    QRectF box;
    QRect pixelBox;
    QColor colour;
    CChartFont textProperties;
    quint8 position = LabelNotSet;
    ShapeFillPtr fill;
    ShapeFillPtr lineFill;
    CShapeLineStyle lineStyle;
    const ChartManualLayout* manualLayout;

private:
    double margin() const;
    // The new top-left corner of a placed box of the given size.
    QPointF movedByLayout(double left, double top, double w, double h) const;
};

} // namespace KS
