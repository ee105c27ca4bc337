/*
 * Holds a chart on a sheet: loads and saves its XML, lays it out, paints it and answers tooltip
 * queries. The state field ties these together: loading, copying and layout leave the chart dirty,
 * paint makes it clean once the cached pixmap is drawn, and saving sets a state of its own that is
 * put back afterwards. layoutInto rebuilds the shapes from the plot area, and both painting and
 * toolTipText work on those shapes, so a tooltip needs an earlier layout. Number formats are
 * translated between the workbook's conventions and those of the file on reading and writing.
 */
#include "sheet/chart/chart.h"

#include "core/localization/localization.h"
#include "core/number/number_helpers.h"
#include "core/number/units.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/chart/chart_package_writer.h"
#include "sheet/chart/chart_series.h"
#include "sheet/chart/chart_text_shape.h"
#include "sheet/numfmt/number_format.h"
#include "sheet/numfmt/number_format_table.h"
#include "sheet/value/formula_error.h"
#include "sheet/value/value.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace KS {

namespace {
// Larger charts are painted directly: the cache would cost more than it saves.
constexpr qint64 kMaxPixmapPixels = 16 * 1024 * 1024;
} // namespace

IChartPackageWriter::~IChartPackageWriter() = default;

CChart::CChart(CSheet* sheet)
    : CBaseDrawing(sheet), layoutRect(0, 0, 0, 0), paintContext(this), plotArea(this)
{
    // Right and bottom at -1 give a width of -1 - 0 + 1 = 0. Since paint refuses sizes below 2,
    // this rectangle never passes for a finished layout.
    layoutRect.setCoords(0, 0, -1, -1);
}

CChart::~CChart() = default;

CWorkbook* CChart::workbook() const
{
    return m_sheet ? m_sheet->workbook() : nullptr;
}

// Gives a copy that the caller owns. Title, legend and plot area are rebuilt with the new chart as
// their parent, because they must not point back to the source.
CChart* CChart::clone(CSheet* sheet) const
{
    auto* self = const_cast<CChart*>(this);
    const quint8 saved = state;
    // The source reads as being copied for the time of the copy, whatever happens.
    struct Restore
    {
        CChart* chart;
        quint8 state;
        ~Restore() { chart->state = state; }
    } restore{self, saved};
    self->state = StateCopying;
    // Held by a unique_ptr until the end, so that a failure halfway frees the half-made copy.
    auto copy = std::make_unique<CChart>(sheet);
    copy->state = StateCopying;
    copyPlacementTo(*copy);
    copy->dispBlanksAs = dispBlanksAs;
    copy->plotVisOnly = plotVisOnly;
    copy->autoTitleDeleted = autoTitleDeleted;
    copy->style = style;
    copy->shapeProperties = shapeProperties;
    if (title)
        copy->title = title->cloneFor(copy.get());
    if (legend)
        copy->legend = legend->clone(copy.get());
    copy->plotArea.copyFrom(plotArea);
    // The copy takes over neither pixmap nor shapes; dirty makes its first paint lay it out.
    copy->state = StateDirty;
    return copy.release();
}

void CChart::renameSheet(const QString& oldName, const QString& newName)
{
    // Names that differ only in case count as the same sheet, so no reference is rewritten.
    if (oldName.compare(newName, Qt::CaseInsensitive) == 0)
        return;
    if (title)
        title->renameSheet(oldName, newName);
    for (const auto& type : plotArea.chartTypes)
        type->renameSheet(oldName, newName);
}

void CChart::shiftReferences(CSheet* edited, const CellRange& block, int count)
{
    // The base class moves what it holds for the placement; the references in the title and in the
    // series are the chart's own and are moved here.
    CBaseDrawing::shiftReferences(edited, block, count);
    if (title)
        title->shiftReferences(edited, block, count);
    for (const auto& type : plotArea.chartTypes)
        type->shiftReferences(edited, block, count);
}

void CChart::beginSaving(IChartPackageWriter* writer)
{
    // Remembers the state for endSaving, which must follow exactly once. A second beginSaving in
    // between would overwrite the remembered state. A null writer selects the Qst form.
    m_stateBeforeSaving = state;
    xlsxWriter = writer;
    state = writer ? StateSavingXlsx : StateSavingQst;
}

void CChart::endSaving()
{
    xlsxWriter = nullptr;
    state = m_stateBeforeSaving;
}

const SheetNameMap* CChart::sheetNameMap() const
{
    // Null outside an xlsx save, so code that writes references can tell from the result whether
    // names have to be mapped.
    return state == StateSavingXlsx && xlsxWriter ? xlsxWriter->chartSheetNameMap() : nullptr;
}

// False means a gap: no point is drawn. True gives the number to plot, which is 0 for text and for
// errors not taken as gaps. An empty value is plotted as 0 when dispBlanksAs is 0 and is left out
// when it is 1 or 2.
bool CChart::plotValue(const CValue& value, bool naAsGap, double& number) const
{
    number = 0;
    if (dispBlanksAs != 0 && value.isEmpty())
        return false;
    if (naAsGap && value.isError() && value.errorCode() == ErrorNA)
        return false;
    if (value.isBoolean())
        number = value.boolean() ? 1 : 0;
    else if (value.isNumber())
        number = value.number();
    return true;
}

void CChart::paint(QPainter* painter, const QRect& target)
{
    paint(painter, target, m_sheet ? m_sheet->zoomFactor() : 1.0);
}

void CChart::paint(QPainter* painter, const QRect& rect, double zoomFactor)
{
    if (!painter || state == StateNoChart)
        return;
    // While the workbook is in an update, nothing is painted, as a layout would read half-changed
    // data.
    if (CWorkbook* book = workbook(); book && book->updateCount() > 0)
        return;
    const int w = rect.right() - rect.left() + 1;
    const int h = rect.bottom() - rect.top() + 1;
    if (w < 2 || h < 2)
        return;
    zoom = zoomFactor;
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The pixmap is sized in device pixels, rounded to the nearest: 301 wide at a ratio of 1.5
    // gives floor(451.5 + 0.5) = 452. Layout goes on in logical units, since the pixmap carries
    // the ratio.
    const int pw = int(std::floor(w * ratio + 0.5));
    const int ph = int(std::floor(h * ratio + 0.5));
    // A see-through background or a very large chart is painted straight to the target, with a new
    // layout on each call. The old pixmap is freed, as it would no longer match.
    const bool translucent = shapeProperties.fill && shapeProperties.fill->hasTransparency();
    if (translucent || qint64(pw) * ph > kMaxPixmapPixels) {
        pixmap.reset();
        layoutAndPaint(painter, rect, false);
        return;
    }
    if (!pixmap || pixmap->size() != QSize(pw, ph)) {
        pixmap = std::make_unique<QPixmap>(pw, ph);
        pixmap->setDevicePixelRatio(ratio);
    }
    // Only the size is compared, not the position, so a chart that was merely moved or scrolled
    // reuses its picture.
    if (state != StateClean || layoutRect.width() != w || layoutRect.height() != h) {
        // Needed for a new pixmap, whose content is undefined, and for a reused one, where the old
        // picture would show through.
        pixmap->fill(Qt::transparent);
        QPainter pixmapPainter(pixmap.get());
        layoutAndPaint(&pixmapPainter, QRect(0, 0, w, h), true);
        // The painter must let go of the pixmap before it is drawn below.
        pixmapPainter.end();
        // The shapes were laid out from 0, 0, but layoutRect records the place on the target.
        // StateClean is set last, since layoutInto marks the chart dirty.
        layoutRect = rect;
        state = StateClean;
    }
    painter->drawPixmap(QRect(rect.left(), rect.top(), w, h), *pixmap);
}

// Rebuilds all shapes for the given rectangle. The order counts: series values first, then the
// axes that depend on them, then the plot area's layout, and only then the shapes that use its
// positions. Pointers to earlier shapes are invalid after this.
void CChart::layoutInto(const QRect& layout)
{
    state = StateDirty;
    layoutRect = layout;
    ++m_layoutCount;
    plotArea.refreshSeries();
    plotArea.resolveAxes();
    plotArea.layout(layout, axisLabels);
    while (!shapes.empty())
        shapes.pop_back();
    for (const auto& type : plotArea.chartTypes)
        type->buildShapes();
    for (const auto& axis : plotArea.axes) {
        // An axis without a crossing axis has no position to be drawn at, so it gets neither line
        // nor tick marks.
        if (axis->crossingAxis) {
            axis->buildAxisLine();
            axis->buildTickMarks();
        }
    }
    if (title)
        shapes.push_back(title->makeTitleShape());
    // Series shapes fill their key cache once per layout, here rather than in paint or tooltip.
    for (const auto& shape : shapes)
        shape->sortKey();
}

// Sorts pointers and leaves shapes as built. The sort is stable, so shapes with equal keys keep
// the order in which they were made. The pointers last until the next layout.
std::vector<CShape*> CChart::paintOrder() const
{
    std::vector<CShape*> order;
    order.reserve(shapes.size());
    for (const auto& shape : shapes)
        order.push_back(shape.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const CShape* a, const CShape* b) { return a->sortKey() < b->sortKey(); });
    return order;
}

QString CChart::toolTipText(int x, int y) const
{
    const bool translucent = shapeProperties.fill && shapeProperties.fill->hasTransparency();
    // A translucent chart is laid out at its place on the target and not at 0, 0, so the point is
    // moved into the same coordinates.
    if (translucent) {
        x += layoutRect.left();
        y += layoutRect.top();
    }
    const CShape* chosen = nullptr;
    int chosenIndex = -1;
    qint64 chosenKey = 0;
    for (const auto& shape : shapes) {
        int index = -1;
        // Only shapes that belong to a series and were really painted can answer; title and axis
        // lines have no series and are passed over.
        if (!shape->series() || !shape->painted || !shape->hitTest(x, y, index))
            continue;
        const qint64 key = shape->sortKey();
        if (!chosen || key > chosenKey || index > chosenIndex) {
            chosen = shape.get();
            chosenIndex = index;
            chosenKey = key;
        }
    }
    if (!chosen)
        return QString();
    const CChartSeries& series = *chosen->series();
    const int i = chosenIndex;
    // Value list 0 holds the categories, 1 the values and 2 the bubble sizes, so a bubble shows
    // its size.
    const CSeriesValues& values = series.values(series.chartType->isBubble() ? 2 : 1);
    const CSeriesValues& categories = series.values(0);
    const CNumberFormat* format = series.numberFormatAt(series.chartType->isBubble() ? 2 : 1, 0);
    QString text;
    // Categories that were generated say nothing of their own, so the point is then named by its
    // number, counted from 1: index 2 reads as 3.
    if (!categories.generated && i >= 0 && i < categories.count()) {
        QColor colour;
        const QString category = categories.text(i, series.numberFormatAt(0, 0), false, false, 0, colour);
        text = QStringLiteral("%1 %2 \"%3\"").arg(series.nameText(true), loadString("strPoint"), category);
    } else {
        text = QStringLiteral("%1 %2 %3").arg(series.nameText(true), loadString("strPoint")).arg(i + 1);
    }
    QString value;
    if (CWorkbook* book = workbook()) {
        QColor colour;
        // A shape that stands for several points may have no valid index; its aggregate is shown
        // instead. Without a workbook there is no format table and the value stays empty.
        if (i >= 0 && i < values.count())
            value = book->numberFormats().formatValue(values.at(i), format, colour);
        else if (chosen->aggregateValue != 0) {
            CValue aggregate;
            aggregate.setNumber(chosen->aggregateValue);
            value = book->numberFormats().formatValue(aggregate, format, colour);
        }
    }
    // A polygon shape covers a whole series rather than one point, so no value line is added.
    if (!dynamic_cast<const CPolygonShape*>(chosen))
        text += QStringLiteral("\n%1: %2").arg(loadString("strValue"), value);
    if (chosen->showsPercentage())
        text += QStringLiteral(" (%1 %)").arg(roundToInt(chosen->percent));
    return text;
}

// Paints from back to front: chart background, plot area background, gridlines, shapes, axis
// labels, legend. Each step may cover the one before, so a change of order changes the picture.
void CChart::layoutAndPaint(QPainter* painter, const QRect& layout, bool intoPixmap)
{
    layoutInto(layout);
    paintContext.begin(painter);
    paintContext.drawRect(layout, this, shapeProperties.fill.get(), shapeProperties.lineFill.get(),
                          shapeProperties.line.get(), false, intoPixmap);
    paintContext.drawRect(plotArea.plotRect, this, plotArea.shapeProperties.fill.get(),
                          plotArea.shapeProperties.lineFill.get(), plotArea.shapeProperties.line.get(), false,
                          false);
    plotArea.paintGridlines(paintContext);
    for (CShape* shape : paintOrder()) {
        // Set anew for each shape, because some are cut off at the plot area and others may use
        // the whole chart.
        paintContext.clipTo(shape->clipToPlotArea() ? plotArea.plotRect : layout);
        shape->paint(paintContext);
    }
    // Axis labels and legend lie mostly outside the plot area and would be cut off by the last
    // shape's clip.
    paintContext.clipOff();
    plotArea.paintAxisLabels(paintContext, axisLabels);
    if (legend)
        legend->paint(paintContext);
    paintContext.end();
}

bool CChart::isComplete() const
{
    // A chart without any chart type has nothing to show and counts as incomplete, though no
    // series is missing.
    if (plotArea.chartTypes.empty())
        return false;
    for (const auto& type : plotArea.chartTypes)
        if (!type->allSeriesComplete())
            return false;
    return true;
}

// Resets the chart before reading, so it can be called on one already filled. These values hold
// when an element is absent, which is not the same as an element without val: no plotVisOnly gives
// false, an empty one gives true.
void CChart::load(const CSAXElement& chartSpace, CNumberFormatTable* formats)
{
    style = 2;
    dispBlanksAs = 1;
    plotVisOnly = false;
    autoTitleDeleted = false;
    plotArea.clear();
    while (!shapes.empty())
        shapes.pop_back();
    title.reset();
    legend.reset();
    version = 0;
    // Kept as a bare pointer for readNumberFormat, which the parts read below may call; the table
    // must live at least that long.
    formatTable = formats;
    state = StateLoading;
    const QString val = QStringLiteral("val");
    const CSAXElement* chart = nullptr;
    // A first pass over the top level, so that version and state are settled before plotArea,
    // title and legend are read, wherever these elements stand.
    for (const auto& c : chartSpace.children) {
        const CSAXElement& child = *c;
        if (child.name == QLatin1String("version")) {
            version = child.attributeInt(val, 0);
            if (version != 0)
                state = StateLoadingVersion;
        } else if (child.name == QLatin1String("style")) {
            style = child.attributeInt(val, 2);
        } else if (child.name == QLatin1String("chart")) {
            chart = &child;
        }
    }
    // The fallback's plain style wins over the element of the chart space.
    for (const auto& c : chartSpace.children)
        if (c->name == QLatin1String("AlternateContent"))
            if (const CSAXElement* fallback = c->findChild(QStringLiteral("Fallback")))
                if (const CSAXElement* fallbackStyle = fallback->findChild(QStringLiteral("style")))
                    style = fallbackStyle->attributeInt(val, 2);
    // The state stays StateNoChart, and paint then returns without drawing.
    if (!chart) {
        state = StateNoChart;
        return;
    }
    shapeProperties.clear();
    if (const CSAXElement* spPr = chartSpace.findChild(QStringLiteral("spPr")))
        shapeProperties.readXml(*spPr, workbook());
    for (const auto& c : chart->children) {
        const CSAXElement& child = *c;
        const QString& name = child.name;
        if (name == QLatin1String("plotArea")) {
            plotArea.readXml(child);
        } else if (name == QLatin1String("dispBlanksAs")) {
            const QString v = child.attributeValue(val);
            // Anything but "gap" and "span" gives 0, also a missing val. Without the element the 1
            // set above remains. save writes the same three words.
            dispBlanksAs = v == QLatin1String("gap") ? 1 : v == QLatin1String("span") ? 2 : 0;
        } else if (name == QLatin1String("plotVisOnly")) {
            plotVisOnly = child.attributeBool(val, true);
        } else if (name == QLatin1String("autoTitleDeleted")) {
            autoTitleDeleted = child.attributeBool(val, true);
        } else if (name == QLatin1String("title")) {
            title = std::make_unique<ChartTitle>(this);
            title->readTitle(child);
        } else if (name == QLatin1String("legend")) {
            legend = std::make_unique<CLegend>(this);
            legend->readXml(child);
        }
    }
    // Comes after spPr has been read, so the defaults cannot stand in the way of what the file
    // says.
    shapeProperties.ensureDefaults(QColor(Qt::white), QColor(0x86, 0x86, 0x86), 0);
    if (shapeProperties.line)
        shapeProperties.line->alignment = 1;
    state = StateDirty;
}

void CChart::save(QIODevice* device, IChartPackageWriter* writer, int)
{
    // Called before the guard is made, so endSaving always finds a remembered state; the guard
    // then restores it even if writing throws.
    beginSaving(writer);
    struct End
    {
        CChart* chart;
        ~End() { chart->endSaving(); }
    } end{this};
    version = 2;
    if (writer)
        plotArea.refreshSeries();
    CXmlWriter xml(device, true);
    xml.prefix = QStringLiteral("c");
    const QString val = QStringLiteral("val");
    xml.writeStartElement(QStringLiteral("chartSpace"));
    if (writer) {
        writer->declareNamespace(xml, QStringLiteral("c"));
        writer->declareNamespace(xml, QStringLiteral("a"));
        writer->declareNamespace(xml, QStringLiteral("r"));
        xml.writeValueElementBool(QStringLiteral("date1904"), val, false);
        xml.writeValueElementBool(QStringLiteral("roundedCorners"), val, false);
        // Elements take the prefix in force when they are written, so it is switched before each
        // change of namespace and set back to "c" at the end.
        xml.prefix = QStringLiteral("mc");
        xml.writeStartElement(QStringLiteral("AlternateContent"));
        xml.writeAttribute(QStringLiteral("xmlns:mc"),
                           QStringLiteral("http://schemas.openxmlformats.org/markup-compatibility/2006"));
        xml.writeStartElement(QStringLiteral("Choice"));
        xml.writeAttribute(QStringLiteral("Requires"), QStringLiteral("c14"));
        xml.writeAttribute(QStringLiteral("xmlns:c14"),
                           QStringLiteral("http://schemas.microsoft.com/office/drawing/2007/8/2/chart"));
        xml.prefix = QStringLiteral("c14");
        // The style is written twice: style 2 gives 102 in Choice for readers that know c14 and 2
        // in Fallback for others. load reads the Fallback.
        xml.writeValueElementInt(QStringLiteral("style"), val, style + 100);
        xml.prefix = QStringLiteral("mc");
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("Fallback"));
        xml.prefix = QStringLiteral("c");
        xml.writeValueElementInt(QStringLiteral("style"), val, style);
        xml.prefix = QStringLiteral("mc");
        xml.writeEndElement();
        xml.writeEndElement();
        xml.prefix = QStringLiteral("c");
    } else {
        xml.writeAttribute(QStringLiteral("xmlns:c"),
                           QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/chart"));
        xml.writeAttribute(QStringLiteral("xmlns:a"),
                           QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main"));
        xml.writeAttribute(
            QStringLiteral("xmlns:r"),
            QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"));
        // A version other than 0 makes load switch to StateLoadingVersion; the xlsx branch writes
        // none.
        xml.writeValueElementInt(QStringLiteral("version"), val, 2);
        xml.writeValueElementInt(QStringLiteral("style"), val, style);
        xml.writeStartElement(QStringLiteral("qst"));
        xml.writeValueElement(QStringLiteral("name"), val, chartName);
        xml.writeEndElement();
    }
    xml.writeStartElement(QStringLiteral("chart"));
    if (title)
        title->writeTitle(xml);
    xml.writeValueElementBool(QStringLiteral("autoTitleDeleted"), val, autoTitleDeleted);
    plotArea.writeXml(xml);
    if (legend)
        legend->writeXml(xml);
    // Schema order: "plotVisOnly" before "dispBlanksAs".
    xml.writeValueElementBool(QStringLiteral("plotVisOnly"), val, plotVisOnly);
    xml.writeValueElementText(QStringLiteral("dispBlanksAs"), val,
                              dispBlanksAs == 0   ? "zero"
                              : dispBlanksAs == 2 ? "span"
                                                  : "gap");
    xml.writeValueElementBool(QStringLiteral("showDLblsOverMax"), val, false);
    xml.writeEndElement();
    shapeProperties.writeXml(xml, this);
    xml.writeEndElement();
    xml.writeEndDocument();
}

// Finds the code in the file's table, translates it to the workbook's conventions and returns the
// workbook's own format. Null means that the source's format applies or that no match was found. A
// missing sourceLinked counts as linked.
const CNumberFormat* CChart::readNumberFormat(const CSAXElement& element, bool& sourceLinked)
{
    sourceLinked = element.attributeBool(QStringLiteral("sourceLinked"), true);
    if (sourceLinked || !formatTable)
        return nullptr;
    const CNumberFormat* format =
        formatTable->formatForCode(element.attributeValue(QStringLiteral("formatCode")));
    CWorkbook* book = workbook();
    if (!format || !book)
        return nullptr;
    const QString code = format->mappedFormatCode(&book->numberFormats());
    if (const CNumberFormat* mapped = book->numberFormats().formatForCode(code))
        return mapped;
    book->log(1, QStringLiteral(
                     "Sheet %1,  chart %2: invalid conversion from EN-us to syslocale of number format: %3")
                     .arg(m_sheet ? m_sheet->name() : QString(), chartName, code));
    return nullptr;
}

void CChart::writeNumberFormat(CXmlWriter& writer, const CNumberFormat* format, bool sourceLinked) const
{
    // With neither a format nor a link there is nothing to say and the element is left out. A link
    // without a format is written with "General".
    if (!format && !sourceLinked)
        return;
    QString code = QStringLiteral("General");
    if (format) {
        // The file holds en-US codes whatever the workbook's language, the reverse of what
        // readNumberFormat does.
        const CNumberFormatTable english(workbook(), QStringLiteral("en-US"));
        code = format->mappedFormatCode(&english);
    }
    writer.writeEmptyElement(QStringLiteral("numFmt"));
    writer.writeAttribute(QStringLiteral("formatCode"), code);
    writer.writeAttributeBool(QStringLiteral("sourceLinked"), sourceLinked);
}

double CChart::textPadding() const
{
    return scaleFrom96DpiF(4 * zoom);
}

QFont CChart::chartFont(const CChartFont* properties) const
{
    if (properties)
        return properties->font(zoom);
    return CChartFont(1000).font(zoom);
}

QSizeF CChart::measureTextBox(const QString& text, const CChartFont* properties, const QSizeF& maximum) const
{
    const QFontMetricsF metrics(chartFont(properties));
    const QRectF bounds =
        metrics.boundingRect(QRectF(QPointF(0, 0), maximum), Qt::AlignCenter | Qt::TextWrapAnywhere, text);
    // Padding is added on both sides: 4 units at 96 dpi and zoom 1 make the box 8 wider and 8
    // higher than the text. The text is wrapped within maximum first, so the box can exceed
    // maximum by that much.
    const double padding = 2 * textPadding();
    return QSizeF(bounds.width() + padding, bounds.height() + padding);
}

QSizeF CChart::measureTextIn(const QString& text, const QSizeF& maximum, const CChartFont* properties,
                             const QTextOption& option)
{
    // Unlike measureTextBox this adds no padding, and it measures through paintContext with the
    // caller's text options.
    return measureTextWithFont(text, maximum, chartFont(properties), option);
}

QSizeF CChart::measureTextWithFont(const QString& text, const QSizeF& maximum, const QFont& font,
                                   const QTextOption& option)
{
    return paintContext.measureText(text, QRectF(QPointF(0, 0), maximum), font, option);
}

} // namespace KS
