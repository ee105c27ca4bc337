/*
 * Models a chart-type element as a class tree: the base class runs reading, writing and copying in
 * fixed steps and calls virtual hooks, the grouping class chooses between side-by-side and stacked
 * handling, and the area and bar classes supply the shapes. The usual path is create or clone,
 * then readXml, then refreshSeries and the attaching of axes, and only then valueRange and
 * buildShapes. A graphic owns its series and data labels, while the chart, the axes and the
 * visible series are plain pointers.
 */
#pragma once

#include "sheet/chart/chart_data_label.h"
#include "sheet/chart/shape_fill.h"
#include "sheet/chart/shape_properties.h"
#include "sheet/value/cell_address.h"

#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

namespace KS {

class CChart;
class CChartAxis;
class CChartSeries;
class CSAXElement;
class CShape;
class CXmlWriter;
class CSheet;
struct CellRange;

// A chart-type element of a plot area ("barChart", "areaChart" ...) with its
// series and the ids of its axes.
class CChartGraphic : public IDefaultBorderStyleProvider
{
public:
    CChartGraphic(CChart* chart, int index);
    // Defined in the source file, because destroying the series needs the complete CChartSeries,
    // which this header only declares.
    ~CChartGraphic() override;

    // Null for chart types that are not modelled (3-D, surface, stock ...).
    static std::unique_ptr<CChartGraphic> create(const QString& elementName, CChart* chart, int index);

    double defaultBorderWidth() const override { return 0.75; }
    int defaultBorderStyle() const override { return 2; }
    // Asked by readXml only when varyColors is set and there are two or more series.
    virtual bool varyColorsAllowed() const { return false; }
    virtual std::unique_ptr<CChartSeries> createSeries() = 0;
    virtual void readTypeElement(const CSAXElement& element) = 0;
    // Runs as the last step of readXml, when series, axis ids and varyColors are final.
    virtual void afterRead() {}
    virtual void writeLeadingElements(CXmlWriter&) const {}
    virtual void writeTrailingElements(CXmlWriter&) const {}
    // An override must call the base version as well, or series and axis ids survive into the next
    // reading.
    virtual void clear();
    virtual QSizeF dataLabelMaxSize() const;
    // An override calls the base version first and then copies its own fields if the source has a
    // matching type.
    virtual void copyFrom(const CChartGraphic& other);
    virtual std::unique_ptr<CChartGraphic> clone(CChart* chart) const = 0;
    virtual QString elementName() const = 0;
    virtual void buildShapes() = 0;
    // min and max are both input and output: they are widened, so the caller sets their starting
    // values.
    virtual void valueRange(int axisIndex, double& min, double& max, bool& indexed, bool& percent) const;
    bool allSeriesComplete() const;
    virtual bool hasMarkers() const { return false; }
    virtual bool drawsLines() const { return false; }
    virtual int circularKind() const { return 0; }
    virtual ShapeFillPtr defaultFill(const CChartSeries& series, int point) const;
    virtual ShapeFillPtr defaultLine(const CChartSeries& series, int point) const;
    virtual bool isScatter() const { return false; }
    virtual bool isBubble() const { return false; }
    virtual bool isRadar() const { return false; }
    virtual bool isPie() const { return false; }
    virtual bool isDoughnut() const { return false; }

    void readXml(const CSAXElement& element);
    void writeXml(CXmlWriter& writer) const;
    void refreshSeries();
    void renameSheet(const QString& oldName, const QString& newName);
    void shiftReferences(const CSheet* sheet, const CellRange& area, int count);
    void addShape(std::unique_ptr<CShape> shape);
    int maxPointCount(int axisIndex) const;
    CChartAxis* axis(int i) const;
    CChartAxis* firstAxis() const { return axis(0); }
    CChartAxis* secondAxis() const { return axis(1); }
    // Gives 3 when the axis is not among the first three.
    int axisIndex(const CChartAxis* axis) const;

    // Can be null while reading or adding shapes, which test for it; label sizes and plotted
    // values use it unchecked.
    CChart* chart;
    std::vector<std::unique_ptr<CChartSeries>> series;
    // Points into series, without the empty ones; valid only until series changes.
    std::vector<CChartSeries*> visibleSeries;
    // For area and bar charts, position 0 is the axis the points are spread along and position 1
    // the value axis.
    std::vector<CChartAxis*> axes;
    // Kept apart from axes, in file order, and written back unchanged.
    std::vector<quint32> axisIds;
    qint32 index;
    CChartAxis* substitutedAxis = nullptr;
    // Null when the element has no data labels; nothing is written for them then.
    std::unique_ptr<CDataLabels> dataLabels;
    bool varyColors = false;
};

// Area, bar and line charts: series side by side or stacked.
class CGroupingChart : public CChartGraphic
{
public:
    // Both valueRange and buildShapes treat any value other than the first two as percent
    // stacking.
    enum Grouping : quint8
    {
        Standard = 0,
        Stacked = 1,
        PercentStacked = 2,
    };

    using CChartGraphic::CChartGraphic;

    void readTypeElement(const CSAXElement& element) override;
    void writeLeadingElements(CXmlWriter& writer) const override;
    void clear() override;
    void copyFrom(const CChartGraphic& other) override;
    void buildShapes() override;
    void valueRange(int axisIndex, double& min, double& max, bool& indexed, bool& percent) const override;
    virtual void standardValueRange(int axisIndex, double& min, double& max) const;
    // Virtual because bars stack positive and negative values apart, while the version here
    // follows one running sum.
    virtual void stackedValueRange(int axisIndex, bool percent, double& min, double& max) const;
    virtual void buildStandardShapes() = 0;
    virtual void buildStackedShapes(bool percent) = 0;

    // Entry i scales point i of every series, so the list is as long as the longest visible
    // series.
    std::vector<double> percentFactors() const;
    // The number a point plots, or false for a gap.
    bool pointValue(const CChartSeries& series, int i, bool naAsGap, double& value) const;
    // Entry i of the values as summed by stacking: booleans 1 or 0, numbers, else 0.
    static double entryValue(const CChartSeries& series, int i);

    quint8 grouping = Standard;
    // Null means no drop lines.
    std::unique_ptr<CShapeProperties> dropLines;
};

class CAreaChart : public CGroupingChart
{
public:
    using CGroupingChart::CGroupingChart;

    std::unique_ptr<CChartSeries> createSeries() override;
    std::unique_ptr<CChartGraphic> clone(CChart* chart) const override;
    QString elementName() const override;
    void writeTrailingElements(CXmlWriter& writer) const override;
    void buildStandardShapes() override;
    void buildStackedShapes(bool percent) override;
};

class CBarChart : public CGroupingChart
{
public:
    using CGroupingChart::CGroupingChart;

    int defaultBorderStyle() const override { return 3; }
    std::unique_ptr<CChartSeries> createSeries() override;
    void readTypeElement(const CSAXElement& element) override;
    void writeLeadingElements(CXmlWriter& writer) const override;
    void writeTrailingElements(CXmlWriter& writer) const override;
    void clear() override;
    QSizeF dataLabelMaxSize() const override;
    void copyFrom(const CChartGraphic& other) override;
    std::unique_ptr<CChartGraphic> clone(CChart* chart) const override;
    QString elementName() const override;
    void stackedValueRange(int axisIndex, bool percent, double& min, double& max) const override;
    void buildStandardShapes() override;
    void buildStackedShapes(bool percent) override;

    // Bar geometry in axis units: bar width, first bar's left edge, series step.
    bool barGeometry(double& width, double& start, double& step) const;
    // p and width are in units of the first axis, a and b in units of the second.
    void addBar(CChartSeries* series, int point, double p, double width, double a, double b);

    // At 100000 the bars of a group coincide; a negative value leaves space between them.
    qint32 overlap = 0;       // thousandths of a percent, -100000 .. 100000
    // Measured against the bar width: 150000 leaves one and a half bar widths between groups.
    qint32 gapWidth = 150000; // thousandths of a percent, 0 .. 500000
    bool horizontal = false;
};

} // namespace KS
