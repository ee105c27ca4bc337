#pragma once

#include "sheet/chart/chart_layout.h"
#include "sheet/chart/chart_text.h"
#include "sheet/chart/shape_properties.h"

#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

namespace KS {

class CChart;
class CChartGraphic;
class ChartPaintContext;

// One line of a legend: a key in the style of a series (or category) and its text.
struct CLegendEntry
{
    QString text;
    QRectF rect;
    QSizeF textSize;
    CShapeProperties style;
    CShapeProperties markerStyle;
    CChartGraphic* chartType = nullptr;
    quint8 markerSymbol = 5;
    // Entries that do not fit the rows of the legend are not painted.
    bool placed = false;
};

// Border defaults of the marker symbols in legend keys.
class CMarkerBorderStyleProvider : public IDefaultBorderStyleProvider
{
public:
    double defaultBorderWidth() const override { return 0.75; }
    int defaultBorderStyle() const override { return 1; }
};

// The "legend" of a chart: laid out by the plot area, painted by the chart.
class CLegend : public CObjectWithOptionalShapeProperties
{
public:
    enum Position : quint8
    {
        Bottom = 0,
        TopRight = 1,
        Left = 2,
        Right = 3,
        Top = 4,
    };

    explicit CLegend(CChart* chart) : chart(chart) {}
    ~CLegend() override;

    std::unique_ptr<CLegend> clone(CChart* chart) const;
    void readXml(const CSAXElement& element);
    void writeXml(CXmlWriter& writer) const;
    // The legend rectangle inside the offered area, or where its manual layout puts it.
    QRect layout(const QRect& area, bool placeAutomatically);
    void paint(ChartPaintContext& context);
    void buildEntries(CChartGraphic* chartType);

    CChart* chart;
    std::unique_ptr<ChartManualLayout> manualLayout;
    ChartFontPtr font;
    quint8 position = TopRight;
    bool overlay = false;
    std::vector<CLegendEntry> entries;
    QRect rect = QRect(QPoint(0, 0), QPoint(-1, -1));
    double keyWidth = -1;
    double lineHeight = -1;
    double keyHeight = 0;
    double margin = 0;
    bool showsLines = false;

private:
    // Measures every entry's text in the box; gives the widest entry + 1, the tallest and the sum of widths.
    void measureEntries(const QSizeF& textBox, double& o, double& m, double& sumOfWidths);
    void arrange(double o, double m, double L);
};

} // namespace KS
