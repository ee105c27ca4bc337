#pragma once

#include "sheet/chart/chart_layout.h"
#include "sheet/chart/chart_text.h"
#include "sheet/chart/shape_properties.h"

#include <QColor>
#include <QRect>
#include <QSizeF>
#include <memory>
#include <vector>

namespace KS {

class CChart;
class CChartSeries;
class CNumberFormat;
class CSAXElement;
class CXmlWriter;

// Maps the values of one dimension to pixels and back.
class ITransformAxis
{
public:
    virtual ~ITransformAxis();
    virtual double valueToPixel(double value) const = 0;
    virtual double pixelToValue(double pixel) const = 0;
    virtual double lengthToPixels(double length) const = 0;
    virtual double pixelsToLength(double pixels) const = 0;

    int valueToPixelInt(double value) const;
    int pixelToValueInt(double pixel) const;
    int lengthToPixelsInt(double length) const;
    int pixelsToLengthInt(double pixels) const;
};

// One tick or category label of an axis for one layout.
struct CAxisLabel
{
    QString text;
    QColor colour;
    double value = 0;
    double crossValue = 0;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double textWidth = -1;
    double textHeight = -1;
};

struct CAxisLabels
{
    std::vector<CAxisLabel> labels;
    quint8 side = 0; // 0 left, 1 top, 2 right, 3 bottom
    qint32 rotation = 0;
};

// Margins reached by labels beyond the plot rectangle: negative left and top,
// positive right and bottom.
struct AxisMargins
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Common part of the category and value axes of a plot area.
class CChartAxis : public IDefaultBorderStyleProvider, public ITransformAxis
{
public:
    enum Position : quint8
    {
        Left = 0,
        Top = 1,
        Right = 2,
        Bottom = 3,
    };
    // More ticks, gridlines or labels than this are never made for one axis.
    static constexpr int kMaxTicks = 1000;

    explicit CChartAxis(CChart* chart);
    ~CChartAxis() override;

    double defaultBorderWidth() const override { return 0.75; }
    int defaultBorderStyle() const override { return 3; }
    virtual void reset();
    virtual bool readExtraElement(const CSAXElement& element) = 0;
    virtual void writeExtraElements(CXmlWriter& writer) const = 0;
    virtual QString elementName() const = 0;
    virtual void computeRange() = 0;
    virtual CChartSeries* labelSeries(int& axisIndex) const = 0;
    virtual bool isPercentScale() const { return false; }
    virtual void copyFrom(const CChartAxis& other);
    virtual std::unique_ptr<CChartAxis> clone(CChart* chart) const = 0;
    double lengthToPixels(double length) const override;
    double valueToPixel(double value) const override;
    double pixelsToLength(double pixels) const override;
    double pixelToValue(double pixel) const override;
    virtual void layoutLabels(const QRect& plotRect, CAxisLabels& labels) = 0;
    virtual AxisMargins labelExtent(const QRect& outer, const QRect& plotRect, bool manualLayout,
                                    CAxisLabels& labels) = 0;
    virtual bool isCategoryAxis() const = 0;
    virtual double majorStep() const = 0;
    virtual double minorStep() const = 0;
    virtual double minorGridlineOffset() const = 0;
    // A value axis crossed between categories ("crossBetween" "midCat").
    virtual bool isMidCat() const { return false; }

    // Raises EChartLoadingException for an unknown position or crossing.
    void readXml(const CSAXElement& element);
    void writeXml(CXmlWriter& writer) const;
    void clearLinks();
    static void resolveCrossings(const std::vector<CChartAxis*>& axes);
    bool setupTransform(const QRect& rect);
    double majorTickLength() const;
    double minorTickLength() const;
    double labelGap() const;
    int labelAlignment() const;
    bool isHorizontal() const { return position == Top || position == Bottom; }
    bool isReversed() const { return scaling.maxMin; }
    QSizeF maxLabelSize(const CAxisLabels& labels) const;
    // Shapes of the axis line (or radar spokes) and of the tick marks, handed to the chart.
    void buildAxisLine();
    void buildTickMarks();
    static bool gridlinesVisible(const CShapeProperties* gridlines);

    CChart* chart;
    CShapeProperties lineProperties;
    std::unique_ptr<CShapeProperties> majorGridlines;
    std::unique_ptr<CShapeProperties> minorGridlines;
    CChartFont textProperties;
    ChartAxisScaling scaling;
    double crossesAt = 0;
    const CNumberFormat* numberFormat = nullptr;
    quint32 axisId = 0;
    quint32 crossAxisId = 0;
    bool sourceLinked = true;
    bool deleted = false;
    quint8 position = Left;
    quint8 crosses = 3; // autoZero, max, min, at crossesAt
    quint8 majorTickMark = 3;
    quint8 minorTickMark = 0;
    quint8 tickLabelPosition = 1; // none, nextTo, low, high
    CChartAxis* crossingAxis = nullptr;
    bool isPrimary = false;
    bool isPolar = false;
    double minimum = 0;
    double maximum = 0;
    double crossValue = 0;
    double majorUnit = 1;
    // The identity until the first layout.
    double scale = 1;
    double extent = 0;
    double origin = 0;
    int pixelStart = 0;

protected:
    // The (low, high) ends of the crossing axis in drawing order and the value
    // where the labels' row lies; may change the side.
    double labelCrossValue(quint8& side) const;
    // How far labels of that size beside the line at pixel p (of the trial
    // transform) reach past the plot rectangle on their side.
    void buildLinearTicks(quint8 kind, int length, double step);
    void buildRingTicks(quint8 kind, double length, double step);
    static AxisMargins marginBeside(quint8 side, double p, double gap, const QSizeF& maxSize,
                                    const QRect& plot);
};

class CCategoryAxis : public CChartAxis
{
public:
    explicit CCategoryAxis(CChart* chart) : CChartAxis(chart) {}

    void reset() override;
    bool readExtraElement(const CSAXElement& element) override;
    void writeExtraElements(CXmlWriter& writer) const override;
    QString elementName() const override;
    void computeRange() override;
    CChartSeries* labelSeries(int& axisIndex) const override;
    void copyFrom(const CChartAxis& other) override;
    std::unique_ptr<CChartAxis> clone(CChart* chart) const override;
    void layoutLabels(const QRect& plotRect, CAxisLabels& labels) override;
    AxisMargins labelExtent(const QRect& outer, const QRect& plotRect, bool manualLayout,
                            CAxisLabels& labels) override;
    bool isCategoryAxis() const override { return true; }
    double majorStep() const override { return tickMarkSkip * majorUnit; }
    double minorStep() const override { return tickMarkSkip * majorUnit; }
    double minorGridlineOffset() const override { return tickMarkSkip * majorUnit * 0.5; }

    QString labelText(int i, QColor& colour) const;
    const CNumberFormat* labelNumberFormat(int i) const;
    bool crossesAtMidCategory() const;
    void layoutPolarLabels(const QRect& plotRect, CAxisLabels& labels) const;

    // Read below 1 as 1, so that label and tick loops always progress.
    qint32 tickMarkSkip = 1;
    qint32 tickLabelSkip = 1;
    bool autoLabels = true;
};

class CValueAxis : public CChartAxis
{
public:
    explicit CValueAxis(CChart* chart) : CChartAxis(chart) {}

    void reset() override;
    bool readExtraElement(const CSAXElement& element) override;
    void writeExtraElements(CXmlWriter& writer) const override;
    QString elementName() const override;
    void computeRange() override;
    CChartSeries* labelSeries(int& axisIndex) const override;
    bool isPercentScale() const override { return percentAxis && percentApplied; }
    void copyFrom(const CChartAxis& other) override;
    std::unique_ptr<CChartAxis> clone(CChart* chart) const override;
    void layoutLabels(const QRect& plotRect, CAxisLabels& labels) override;
    AxisMargins labelExtent(const QRect& outer, const QRect& plotRect, bool manualLayout,
                            CAxisLabels& labels) override;
    bool isCategoryAxis() const override { return false; }
    double majorStep() const override { return majorUnit; }
    double minorStep() const override;
    double minorGridlineOffset() const override { return 0; }
    bool isMidCat() const override { return crossBetweenMidCat; }

    // The automatic ends and unit from the data range held in minimum and maximum.
    void autoScale(bool zeroBase);
    const CNumberFormat* labelFormat() const;

    // The file's units; 0 is automatic. The computed unit is `majorUnit`.
    double fixedMajorUnit = 0;
    double minorUnit = 0;
    bool crossBetweenMidCat = false;
    bool percentAxis = false;
    bool percentApplied = false;
};

} // namespace KS
