#pragma once

#include "sheet/chart/chart_data_label.h"
#include "sheet/chart/chart_data_reference.h"
#include "sheet/chart/shape_properties.h"
#include "sheet/value/cell_address.h"
#include "sheet/value/value.h"

#include <QColor>
#include <QString>
#include <map>
#include <memory>
#include <vector>

namespace KS {

class CChart;
class CChartGraphic;
class CNumberFormat;
class CSAXElement;
class CXmlWriter;

// The marker of a line, radar or scatter series.
class CMarker : public CObjectWithOptionalShapeProperties
{
public:
    // False when the element has no child element.
    bool readXml(const CSAXElement& element, CWorkbook* workbook);
    void writeXml(CXmlWriter& writer, const CChart* chart) const;
    std::unique_ptr<CMarker> clone() const;

    qint32 size = -1;
    quint8 symbol = 0;
};

class CChartSeries;

// A "dPt": the look of one point overriding its series.
class CSeriesPoint : public CObjectWithOptionalShapeProperties
{
public:
    explicit CSeriesPoint(CChartSeries* series) : series(series) {}

    void readXml(const CSAXElement& element, CWorkbook* workbook);
    void writeXml(CXmlWriter& writer, const CChart* chart) const;
    std::unique_ptr<CSeriesPoint> clone(CChartSeries* owner) const;

    CChartSeries* series;
    std::unique_ptr<CMarker> marker;
    qint32 idx = 0;
    qint32 explosion = 0; // -1: the series' explosion applies
    bool bubble3D = false;
};

struct CSeriesValue
{
    CValue value;
    Cell source;
};

// The cached values of one dimension of a series.
class CSeriesValues
{
public:
    explicit CSeriesValues(CChartGraphic* chartType) : chartType(chartType) {}

    void clear();
    int count() const { return int(entries.size()); }
    const CValue& at(int i) const { return entries[size_t(i)].value; }
    const Cell& sourceCell(int i) const { return entries[size_t(i)].source; }
    void fillFromRange(const FormulaReference& range, bool visibleOnly);
    void fillFromReference(const ChartDataReference& reference, bool visibleOnly);
    void fillWithText(const QString& text);
    void fillWithIndexes(int n);
    QString text(int i, const CNumberFormat* numberFormat, bool useGiven, bool forceNumber, double given,
                 QColor& colour) const;

    std::vector<CSeriesValue> entries;
    double minimum = 0;
    double maximum = 0;
    CChartGraphic* chartType;
    bool allNumeric = false;
    bool generated = false;
};

// One series of a chart type: name, categories and values with their references
// and caches, and its styling.
class CChartSeries : public CObjectWithOptionalShapeProperties
{
public:
    explicit CChartSeries(CChartGraphic* chartType);
    ~CChartSeries() override;

    virtual bool hasXValues() const { return false; }
    virtual void clear();
    virtual bool readDataElement(const CSAXElement& element) = 0;
    virtual void writeData(CXmlWriter& writer) const = 0;
    virtual void copyFrom(const CChartSeries& other);
    virtual std::unique_ptr<CChartSeries> clone(CChartGraphic* chartType) const = 0;
    virtual void renameSheet(const QString& oldName, const QString& newName);
    virtual void shiftReferences(const CSheet* sheet, const CellRange& area, int count);
    virtual bool isComplete() const;
    virtual void refresh();

    void readXml(const CSAXElement& element);
    void writeXml(CXmlWriter& writer) const;
    QString nameText(bool quoted) const;
    QColor automaticColor(int point) const;
    // Raises EChartException for an index outside 0 .. 2.
    const CSeriesValues& values(int axisIndex) const;
    QString valueText(int axisIndex, int point, bool useGiven, double given, QColor& colour) const;
    const CNumberFormat* numberFormatAt(int axisIndex, int point) const;

    CChart* chart() const;
    CSheet* ownerSheet() const;

    // How point i looks: the point's override, else the series', else the chart type's default.
    const CSeriesPoint* findPoint(int index) const;
    CShapeProperties pointStyle(int i, bool ignorePoints) const;
    CShapeProperties markerStyle(int i, bool ignorePoints) const;
    quint8 markerSymbol(int i, bool ignorePoints) const;
    ShapeLinePtr pointLine(int i) const;
    double pointLineWidth(int i) const;
    // Half the marker size in pixels at the chart's zoom.
    double markerRadius(int i) const;
    int pointExplosion(int i) const;

    CChartGraphic* chartType;
    std::unique_ptr<CMarker> marker;
    // Ascending by index, the order they are written in.
    std::map<qint32, std::unique_ptr<CSeriesPoint>> points;
    std::unique_ptr<CDataLabels> dataLabels;
    qint32 order = -1;
    qint32 idx = -1;
    qint32 explosion = 0;
    bool smooth = false;
    bool invertIfNegative = true;
    bool nameIsLiteral = true;
    QString name;
    CSeriesValues nameValues;
    CSeriesValues categoryValues;
    CSeriesValues valueValues;
    CSeriesValues labelRangeValues;
    ChartDataReference nameRef;
    ChartDataReference categoryRef;
    ChartDataReference valueRef;
    ChartDataReference labelRangeRef;
    bool categoriesImplicit = true;
    bool bubble3D = false;
    bool empty = false;
    CSeriesValues bubbleSizeValues;
};

// Categories and values: bar, line, area, pie, doughnut and radar series.
class CChartSeriesCatVal : public CChartSeries
{
public:
    using CChartSeries::CChartSeries;

    bool readDataElement(const CSAXElement& element) override;
    void writeData(CXmlWriter& writer) const override;
    std::unique_ptr<CChartSeries> clone(CChartGraphic* chartType) const override;
};

// X and Y values: scatter series.
class CChartSeriesXY : public CChartSeries
{
public:
    using CChartSeries::CChartSeries;

    bool hasXValues() const override { return true; }
    bool readDataElement(const CSAXElement& element) override;
    void writeData(CXmlWriter& writer) const override;
    std::unique_ptr<CChartSeries> clone(CChartGraphic* chartType) const override;
};

// X and Y values with bubble sizes.
class CChartSeriesBubble : public CChartSeriesXY
{
public:
    using CChartSeriesXY::CChartSeriesXY;

    void clear() override;
    bool readDataElement(const CSAXElement& element) override;
    void writeData(CXmlWriter& writer) const override;
    void copyFrom(const CChartSeries& other) override;
    std::unique_ptr<CChartSeries> clone(CChartGraphic* chartType) const override;
    void renameSheet(const QString& oldName, const QString& newName) override;
    void shiftReferences(const CSheet* sheet, const CellRange& area, int count) override;
    bool isComplete() const override;
    void refresh() override;

    ChartDataReference bubbleSizeRef;
};

} // namespace KS
