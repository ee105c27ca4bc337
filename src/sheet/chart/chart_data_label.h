#pragma once

#include "sheet/chart/chart_text.h"
#include "sheet/chart/shape_properties.h"

#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <map>
#include <memory>

namespace KS {

class CBubbleShape;
class CChartGraphic;
class CChartSeries;
class CDoughnutShape;
class CNumberFormat;
class CSheet;
class CTextShape;
struct CellRange;

// The options shared by "dLbls" and "dLbl".
class CDataLabelOptions
{
public:
    explicit CDataLabelOptions(CChartGraphic* chartType) : chartType(chartType) {}

    void reset();
    void readXml(const CSAXElement& element);
    // "numFmt" alone; the caller writes the box and the font after it, as the schema orders them.
    void writeNumberFormat(CXmlWriter& writer) const;
    // "dLblPos", the show flags and "separator".
    void writeFlags(CXmlWriter& writer) const;
    QString separatorText() const { return hasSeparator ? separator : defaultSeparator(); }
    QString defaultSeparator() const;
    // Options that say nothing about what a point shows leave the choice to the next level.
    bool decides() const { return deleted || !noShowFlags; }

    CChartGraphic* chartType;
    const CNumberFormat* numberFormat = nullptr;
    bool sourceLinked = true;
    QString separator;
    quint8 position = 9;
    bool showVal = false;
    bool showCatName = false;
    bool showSerName = false;
    bool showPercent = false;
    bool showLegendKey = false;
    bool showBubbleSize = false;
    bool showDataLabelsRange = false;
    bool noShowFlags = true;
    bool hasPosition = false;
    bool hasSeparator = false;
    bool hasNumberFormat = false;
    bool deleted = false;
};

// The label of one point ("dLbl").
class CDataLabel
{
public:
    explicit CDataLabel(CChartGraphic* chartType);
    CDataLabel(const CDataLabel& other, CChartGraphic* chartType);

    void readXml(const CSAXElement& element);
    void writeXml(CXmlWriter& writer) const;
    void renameSheet(const QString& oldName, const QString& newName) { text.renameSheet(oldName, newName); }
    void shiftReferences(const CSheet* sheet, const CellRange& area, int count)
    {
        text.shiftReferences(sheet, area, count);
    }

    CDataLabelOptions options;
    CChartText text;
    qint32 idx = -1;
};

// "dLbls" of a chart type or of a series, with the labels of single points.
class CDataLabels : public CObjectWithOptionalShapeProperties
{
public:
    CDataLabels(CChartGraphic* chartType, bool seriesLevel);
    ~CDataLabels() override;

    std::unique_ptr<CDataLabels> clone(CChartGraphic* chartType) const;
    void readXml(const CSAXElement& element);
    void writeXml(CXmlWriter& writer) const;
    CDataLabel* pointLabel(int idx) const;
    void renameSheet(const QString& oldName, const QString& newName);
    void shiftReferences(const CSheet* sheet, const CellRange& area, int count);

    CChartGraphic* chartType;
    std::map<int, std::unique_ptr<CDataLabel>> pointLabels;
    CDataLabelOptions options;
    ChartFontPtr font;
    std::unique_ptr<CShapeProperties> leaderLineProperties;
    bool showLeaderLines = true;
    bool seriesLevel;
    bool hasExtensionList = false;
};

// The label shape of point i of the series, or null when the point shows none.
std::unique_ptr<CTextShape> buildLabelShape(CChartSeries& series, int i, bool isOther, double percent,
                                            double value);

// Whether the series' own labels ask for leader lines to labels placed away from their points.
bool showsLeaderLines(const CChartSeries& series);

// A bar's label placed against the bar and added to the chart, with a leader line when it sits
// away from the bar; the bar rectangle is in pixels. first and last tell where the series stands
// among the chart type's series by idx, which decides the bar ends a stacked leader may start from.
void placeBarLabel(CChartSeries& series, int i, const QRect& bar, bool horizontal, bool stacked, bool first,
                   bool last);
// An area point's label centred at (x, y) and added to the chart; a leader line runs from
// (x, anchorY) when the label was moved away from its place.
void placeAreaLabel(CChartSeries& series, int i, double x, double y, double anchorY);
// A bubble's label beside the bubble, with its leader line from the centre when moved away.
void placeBubbleLabel(CChartSeries& series, int i, const CBubbleShape& bubble);
// A doughnut segment's label in the middle of its ring, with a leader line when moved off it.
void placeDoughnutLabel(CChartSeries& series, int i, const CDoughnutShape& slice);

} // namespace KS
