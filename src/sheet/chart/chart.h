#pragma once

#include "sheet/chart/chart_legend.h"
#include "sheet/chart/chart_paint_context.h"
#include "sheet/chart/chart_plot_area.h"
#include "sheet/chart/chart_shape.h"
#include "sheet/chart/chart_title.h"
#include "sheet/chart/shape_properties.h"
#include "sheet/drawing/base_drawing.h"
#include "sheet/formula/formula.h"

#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QSizeF>
#include <memory>
#include <vector>

class QIODevice;

namespace KS {

class CNumberFormat;
class CSAXElement;
class CValue;
class CWorkbook;
class CNumberFormatTable;
class IChartPackageWriter;

// A chart drawing of a sheet: its DrawingML chart space, kept in step with the
// workbook, laid out and painted through a cached pixmap.
class CChart : public CBaseDrawing, public IDefaultBorderStyleProvider
{
public:
    enum State : quint8
    {
        StateClean = 0,   // the pixmap shows the current layout
        StateDirty = 1,   // lay out again at the next paint
        StateNoChart = 2, // the chart space had no "chart" element
        StateLoading = 3,
        StateLoadingVersion = 4,
        StateCopying = 5,
        StateSavingXlsx = 6,
        StateSavingQst = 7,
    };

    explicit CChart(CSheet* sheet);
    ~CChart() override;

    // The copy made when a sheet is copied; the caller owns it.
    CChart* clone(CSheet* sheet) const override;
    void renameSheet(const QString& oldName, const QString& newName) override;
    // Virtual so that a host can follow recalculation.
    void setDirty() override { state = StateDirty; }
    bool isDirty() const { return state != StateClean; }

    // Painted at the zoom of the chart's sheet.
    void paint(QPainter* painter, const QRect& target) override;
    void paint(QPainter* painter, const QRect& target, double zoomFactor);
    void shiftReferences(CSheet* edited, const CellRange& block, int count) override;

    double defaultBorderWidth() const override { return 0.75; }
    int defaultBorderStyle() const override { return 3; }

    CWorkbook* workbook() const;
    quint8 chartState() const { return state; }
    // While saving: null writer saves the questionnaire flavour.
    void beginSaving(IChartPackageWriter* writer);
    void endSaving();
    IChartPackageWriter* packageWriter() const { return xlsxWriter; }
    const SheetNameMap* sheetNameMap() const;

    // Reads a chart space; chart exceptions pass on and leave the chart half read.
    void load(const CSAXElement& chartSpace, CNumberFormatTable* formats);
    // A null writer writes the questionnaire flavour.
    void save(QIODevice* device, IChartPackageWriter* writer, int chartNumber);
    // A plot area with chart types whose series are all complete.
    bool isComplete() const;
    const CNumberFormat* readNumberFormat(const CSAXElement& element, bool& sourceLinked);
    void writeNumberFormat(CXmlWriter& writer, const CNumberFormat* format, bool sourceLinked) const;
    // Series refresh, axis ranges, layout and shapes for the rectangle, without painting.
    void layoutInto(const QRect& rect);
    std::vector<CAxisLabels> axisLabels;

    // The number a chart plots for a cell value; false for a gap.
    bool plotValue(const CValue& value, bool naAsGap, double& number) const;

    // Text measuring at the chart's zoom.
    double textPadding() const;
    QFont chartFont(const CChartFont* properties) const;
    QSizeF measureTextBox(const QString& text, const CChartFont* properties, const QSizeF& maximum) const;
    QSizeF measureTextIn(const QString& text, const QSizeF& maximum, const CChartFont* properties,
                         const QTextOption& option);
    QSizeF measureTextWithFont(const QString& text, const QSizeF& maximum, const QFont& font,
                               const QTextOption& option);

    // What the point under (x, y) is, from the shapes of the last paint; empty over nothing.
    QString toolTipText(int x, int y) const override;
    // The shapes in painting order: by sort key, creation order among equal keys.
    std::vector<CShape*> paintOrder() const;

    // Layout passes so far (each lays the chart out anew).
    int layoutCount() const { return m_layoutCount; }
    bool hasPixmap() const { return pixmap != nullptr; }

    CShapeProperties shapeProperties;
    QRect layoutRect;
    QString chartName;
    std::unique_ptr<QPixmap> pixmap;
    double zoom = 1.0;
    qint32 version = 0;
    qint32 style = 2;
    quint8 dispBlanksAs = 1; // zero, gap, span
    bool plotVisOnly = false;
    bool autoTitleDeleted = false;
    quint8 state = StateDirty;
    ChartPaintContext paintContext;
    std::unique_ptr<ChartTitle> title;
    std::unique_ptr<CLegend> legend;
    CNumberFormatTable* formatTable = nullptr;
    CChartPlotArea plotArea;
    std::vector<std::unique_ptr<CShape>> shapes;
    IChartPackageWriter* xlsxWriter = nullptr;

private:
    // Steps of a layout pass on the painter, into the layout rectangle.
    void layoutAndPaint(QPainter* painter, const QRect& layout, bool intoPixmap);

    quint8 m_stateBeforeSaving = StateDirty;
    int m_layoutCount = 0;
};

} // namespace KS
