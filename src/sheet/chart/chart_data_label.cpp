/*
 * Reads, stores and writes data label settings and turns them into text shapes with leader lines.
 * Settings exist for a point, a series and a chart type; applyingOptions() picks the first of
 * these levels that decides, while fonts and boxes fall back separately. The place functions share
 * one path: buildLabelShape() composes the text or returns null for no label, the label's box is
 * set, and a leader line is added if that box ended up away from its bar, point or slice. The box
 * must therefore be set before that test.
 */
#include "sheet/chart/chart_data_label.h"

#include "core/localization/localization.h"
#include "core/number/number_helpers.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_axis.h"
#include "sheet/chart/chart_geometry.h"
#include "sheet/chart/chart_graphic.h"
#include "sheet/chart/chart_series.h"
#include "sheet/chart/chart_shape.h"
#include "sheet/chart/chart_text_shape.h"
#include "sheet/workbook/workbook.h"

#include <cmath>

namespace KS {

namespace {

// The index in this table is the stored position: reading searches it and writing indexes it, so
// "b" is 1 and the order must not change. 9 stands for an unknown text.
const char* const kLabelPositions[] = {"bestFit", "b", "ctr", "inBase", "inEnd", "l", "outEnd", "r", "t"};
const char* const kLabelExtensionUri = "{CE6537A1-D6FC-4f65-9D91-7224C49458BB}";
const char* const kC15Namespace = "http://schemas.microsoft.com/office/drawing/2012/chart";
constexpr qint64 kLabelSortKey = 1200000000;

CWorkbook* workbookOf(const CChartGraphic* type)
{
    return type && type->chart ? type->chart->workbook() : nullptr;
}

// With complete set, defaults fill in what the element leaves out. Leader lines from the extension
// list are read without it and kept as read.
std::unique_ptr<CShapeProperties> readLeaderLines(const CSAXElement& leaderLines, CWorkbook* book,
                                                  bool complete)
{
    auto properties = std::make_unique<CShapeProperties>();
    if (const CSAXElement* spPr = leaderLines.findChild(QStringLiteral("spPr")))
        properties->readXml(*spPr, book);
    if (complete)
        properties->ensureDefaults(QColor(), QColor(Qt::darkGray), 0.75);
    return properties;
}

// The options of point i: the point's own label, the series' labels, then the chart type's.
const CDataLabelOptions* applyingOptions(const CChartSeries& series, int i, const CDataLabel*& pointLabel)
{
    // pointLabel is set even when a later level supplies the options, because buildLabelShape()
    // still takes text, font, box and layout from it. The chosen options apply as a whole; flags
    // of different levels are not mixed.
    pointLabel = series.dataLabels ? series.dataLabels->pointLabel(i) : nullptr;
    if (pointLabel && pointLabel->options.decides())
        return &pointLabel->options;
    if (series.dataLabels && series.dataLabels->options.decides())
        return &series.dataLabels->options;
    const CDataLabels* typeLabels = series.chartType ? series.chartType->dataLabels.get() : nullptr;
    if (typeLabels && typeLabels->options.decides())
        return &typeLabels->options;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Options

void CDataLabelOptions::reset()
{
    // The owner is carried over the reset, as readXml() needs chartType afterwards to parse the
    // number format.
    CChartGraphic* owner = chartType;
    *this = CDataLabelOptions(owner);
}

QString CDataLabelOptions::defaultSeparator() const
{
    // Category plus percentage on a pie or doughnut gets a line break. Adding the value, for
    // instance, brings back the list separator and a space, such as "; ". Without a workbook the
    // separator is a comma.
    if (showCatName && showPercent && !showVal && !showSerName && chartType &&
        (chartType->isPie() || chartType->isDoughnut()))
        return QStringLiteral("\n");
    const CWorkbook* book = workbookOf(chartType);
    const QChar list = book ? book->culture().m_ListSeparator : QLatin1Char(',');
    return QString(list) + QLatin1Char(' ');
}

namespace {
// Ties an element name to the flag it sets, so that reading and writing share one table and a new
// flag needs one new row.
struct ShowFlag
{
    const char* name;
    bool CDataLabelOptions::*member;
};
// In the order the schema writes them.
const ShowFlag kShowFlags[] = {
    {"showLegendKey", &CDataLabelOptions::showLegendKey},
    {"showVal", &CDataLabelOptions::showVal},
    {"showCatName", &CDataLabelOptions::showCatName},
    {"showSerName", &CDataLabelOptions::showSerName},
    {"showPercent", &CDataLabelOptions::showPercent},
    {"showBubbleSize", &CDataLabelOptions::showBubbleSize},
};

bool CDataLabelOptions::*showFlag(const QString& name)
{
    for (const ShowFlag& flag : kShowFlags) {
        if (name == QLatin1String(flag.name))
            return flag.member;
    }
    return nullptr;
}
} // namespace

void CDataLabelOptions::readXml(const CSAXElement& element)
{
    // Starting from the defaults keeps settings of an earlier read from leaking into this one.
    reset();
    const QString val = QStringLiteral("val");
    for (const auto& c : element.children) {
        const CSAXElement& child = *c;
        const QString& name = child.name;
        if (name == QLatin1String("dLblPos")) {
            const QString v = child.attributeValue(val);
            // This stays 9 if no known text matches. hasPosition is set regardless, and
            // writeFlags() then writes an empty value.
            position = 9;
            for (quint8 p = 0; p < 9; ++p)
                if (v == QLatin1String(kLabelPositions[p]))
                    position = p;
            hasPosition = true;
        } else if (bool CDataLabelOptions::*flag = showFlag(name)) {
            // An element without val means true. Clearing noShowFlags records that at least one
            // flag was given, which makes writeFlags() write the whole table.
            this->*flag = child.attributeBool(val, true);
            noShowFlags = false;
        } else if (name == QLatin1String("separator")) {
            // openpyxl writes the text as a "val" attribute.
            separator = child.text.isEmpty() ? child.attributeValue(val) : child.text;
            hasSeparator = true;
        } else if (name == QLatin1String("numFmt")) {
            if (chartType && chartType->chart)
                numberFormat = chartType->chart->readNumberFormat(child, sourceLinked);
            hasNumberFormat = true;
        } else if (name == QLatin1String("delete")) {
            deleted = child.attributeBool(val, true);
        } else if (name == QLatin1String("extLst")) {
            const CSAXElement* ext = child.findChild(QStringLiteral("ext"));
            if (const CSAXElement* range =
                    ext ? ext->findChild(QStringLiteral("showDataLabelsRange")) : nullptr) {
                showDataLabelsRange = range->attributeBool(val, true);
                noShowFlags = false;
            }
        }
    }
}

void CDataLabelOptions::writeNumberFormat(CXmlWriter& writer) const
{
    if (hasNumberFormat && chartType && chartType->chart)
        chartType->chart->writeNumberFormat(writer, numberFormat, sourceLinked);
}

void CDataLabelOptions::writeFlags(CXmlWriter& writer) const
{
    const QString val = QStringLiteral("val");
    if (hasPosition)
        writer.writeValueElementText(QStringLiteral("dLblPos"), val,
                                     position < 9 ? kLabelPositions[position] : "");
    // If no flag was read, none is written, so absent flags stay absent. Once one was read, the
    // others are written too, the false ones included.
    if (!noShowFlags) {
        for (const ShowFlag& flag : kShowFlags)
            writer.writeValueElementBool(QLatin1String(flag.name), val, this->*flag.member);
    }
    if (hasSeparator)
        writer.writeTextElement(QStringLiteral("separator"), separator);
}

namespace {

// One "extLst" for what the 2012 chart namespace adds to labels.
void writeLabelExtension(CXmlWriter& writer, bool range, const CDataLabels* leaderLinesOf)
{
    // With nothing to add, no empty extLst is written. leaderLinesOf must have its
    // leaderLineProperties and chartType set, as both are dereferenced below.
    if (!range && !leaderLinesOf)
        return;
    writer.writeStartElement(QStringLiteral("extLst"));
    writer.writeStartElement(QStringLiteral("ext"));
    writer.writeAttribute(QStringLiteral("uri"), QLatin1String(kLabelExtensionUri));
    writer.writeAttribute(QStringLiteral("xmlns:c15"), QLatin1String(kC15Namespace));
    const QString previous = writer.prefix;
    writer.prefix = QStringLiteral("c15");
    if (range)
        writer.writeValueElementBool(QStringLiteral("showDataLabelsRange"), QStringLiteral("val"), true);
    if (leaderLinesOf) {
        writer.writeValueElementBool(QStringLiteral("showLeaderLines"), QStringLiteral("val"),
                                     leaderLinesOf->showLeaderLines);
        writer.writeStartElement(QStringLiteral("leaderLines"));
        // The line's properties belong to the surrounding prefix, so it is put back for them and
        // c15 is set again afterwards. The last restore below matters to whatever the writer emits
        // next.
        writer.prefix = previous;
        leaderLinesOf->leaderLineProperties->writeXml(writer, leaderLinesOf->chartType->chart);
        writer.prefix = QStringLiteral("c15");
        writer.writeEndElement();
    }
    writer.prefix = previous;
    writer.writeEndElement();
    writer.writeEndElement();
}

} // namespace

// ---------------------------------------------------------------------------
// One point's label

CDataLabel::CDataLabel(CChartGraphic* chartType)
    : options(chartType), text(chartType ? chartType->chart : nullptr, 1000)
{
}

CDataLabel::CDataLabel(const CDataLabel& other, CChartGraphic* chartType)
    : options(other.options), text(chartType ? chartType->chart : nullptr, 1000), idx(other.idx)
{
    // The copied options still point to the source's chart type, so the owner is replaced. text
    // was built for the new chart above and now takes over the other label's content.
    options.chartType = chartType;
    text.copyFrom(other.text);
}

void CDataLabel::readXml(const CSAXElement& element)
{
    // -1 marks a label without an index; point numbers start at 0, so it matches none.
    idx = -1;
    if (const CSAXElement* i = element.findChild(QStringLiteral("idx")))
        idx = i->attributeInt(QStringLiteral("val"), -1);
    options.readXml(element);
    text.readXml(element);
}

void CDataLabel::writeXml(CXmlWriter& writer) const
{
    // Schema: idx, then "delete" alone or the label's parts.
    writer.writeStartElement(QStringLiteral("dLbl"));
    writer.writeValueElementInt(QStringLiteral("idx"), QStringLiteral("val"), idx);
    if (options.deleted) {
        writer.writeValueElementBool(QStringLiteral("delete"), QStringLiteral("val"), true);
    } else {
        // Parts of text and options alternate because the schema fixes the order of the elements;
        // moving one of these lines breaks that order.
        text.writeLayout(writer);
        text.writeText(writer);
        options.writeNumberFormat(writer);
        text.writeBox(writer);
        text.writeFont(writer);
        options.writeFlags(writer);
        writeLabelExtension(writer, options.showDataLabelsRange, nullptr);
    }
    writer.writeEndElement();
}

// ---------------------------------------------------------------------------
// Labels of a chart type or series

CDataLabels::CDataLabels(CChartGraphic* chartType, bool seriesLevel)
    : chartType(chartType), options(chartType), seriesLevel(seriesLevel)
{
}

CDataLabels::~CDataLabels() = default;

std::unique_ptr<CDataLabels> CDataLabels::clone(CChartGraphic* type) const
{
    auto copy = std::make_unique<CDataLabels>(type, seriesLevel);
    // Box, point labels and leader style become separate objects. The font is a shared pointer, so
    // both sides use the same one; readXml() replaces that pointer and does not alter the shared
    // font.
    copy->shapeProperties = shapeProperties ? shapeProperties->clone() : nullptr;
    for (const auto& [i, label] : pointLabels)
        copy->pointLabels[i] = std::make_unique<CDataLabel>(*label, type);
    copy->options = options;
    copy->options.chartType = type;
    copy->font = font;
    copy->leaderLineProperties = leaderLineProperties ? leaderLineProperties->clone() : nullptr;
    copy->showLeaderLines = showLeaderLines;
    return copy;
}

void CDataLabels::readXml(const CSAXElement& element)
{
    shapeProperties.reset();
    pointLabels.clear();
    font.reset();
    leaderLineProperties.reset();
    // Leader lines count as shown unless an element says otherwise, which is why writeXml() writes
    // the plain showLeaderLines element only when it is false.
    showLeaderLines = true;
    hasExtensionList = false;
    options.readXml(element);
    CWorkbook* book = workbookOf(chartType);
    const QString val = QStringLiteral("val");
    for (const auto& c : element.children) {
        const CSAXElement& child = *c;
        const QString& name = child.name;
        if (name == QLatin1String("dLbl")) {
            auto label = std::make_unique<CDataLabel>(chartType);
            label->readXml(child);
            // A repeated index keeps the first label.
            if (!pointLabels.count(label->idx))
                pointLabels[label->idx] = std::move(label);
        } else if (name == QLatin1String("txPr")) {
            font = std::make_shared<CChartFont>(1000);
            font->readTextProperties(child, book);
        } else if (name == QLatin1String("spPr")) {
            shapeProperties = std::make_unique<CShapeProperties>();
            shapeProperties->readXml(child, book);
            shapeProperties->ensureDefaults(QColor(), QColor(), 0);
        } else if (name == QLatin1String("showLeaderLines")) {
            showLeaderLines = child.attributeBool(val, true);
        } else if (name == QLatin1String("leaderLines")) {
            leaderLineProperties = readLeaderLines(child, book, true);
        } else if (name == QLatin1String("extLst")) {
            // Remembered so that writeXml() puts the leader lines back into the extension and not
            // into a plain leaderLines element.
            hasExtensionList = true;
            for (const auto& ext : child.children) {
                for (const auto& g : ext->children) {
                    if (g->name == QLatin1String("showLeaderLines"))
                        showLeaderLines = g->attributeBool(val, true);
                    else if (g->name == QLatin1String("leaderLines"))
                        leaderLineProperties = readLeaderLines(*g, book, false);
                }
            }
        }
    }
    // Shown leader lines need a style, so a missing one becomes a dark grey line of 0.75. This
    // must follow the loop, once showLeaderLines has its final value.
    if (showLeaderLines && !leaderLineProperties) {
        leaderLineProperties = std::make_unique<CShapeProperties>();
        leaderLineProperties->ensureDefaults(QColor(), QColor(Qt::darkGray), 0.75);
    }
}

void CDataLabels::writeXml(CXmlWriter& writer) const
{
    // Schema order: dLbl*, then "delete" alone or numFmt, spPr, txPr, dLblPos, the show
    // flags, separator, showLeaderLines, leaderLines; extLst last.
    writer.writeStartElement(QStringLiteral("dLbls"));
    if (seriesLevel)
        for (const auto& [i, label] : pointLabels)
            label->writeXml(writer);
    if (options.deleted) {
        writer.writeValueElementBool(QStringLiteral("delete"), QStringLiteral("val"), true);
        writer.writeEndElement();
        return;
    }
    options.writeNumberFormat(writer);
    if (shapeProperties)
        shapeProperties->writeXml(writer, chartType ? chartType->chart : nullptr);
    if (font)
        font->writeTextProperties(writer);
    options.writeFlags(writer);
    // Leader lines go to one place: the extension if an extLst was read, otherwise the plain
    // elements. In the extension showLeaderLines is written with either value.
    const bool inExtension = leaderLineProperties && hasExtensionList;
    if (!showLeaderLines && !inExtension)
        writer.writeValueElementBool(QStringLiteral("showLeaderLines"), QStringLiteral("val"), false);
    if (leaderLineProperties && !hasExtensionList) {
        writer.writeStartElement(QStringLiteral("leaderLines"));
        leaderLineProperties->writeXml(writer, chartType ? chartType->chart : nullptr);
        writer.writeEndElement();
    }
    writeLabelExtension(writer, options.showDataLabelsRange, inExtension ? this : nullptr);
    writer.writeEndElement();
}

CDataLabel* CDataLabels::pointLabel(int idx) const
{
    const auto it = pointLabels.find(idx);
    return it == pointLabels.end() ? nullptr : it->second.get();
}

void CDataLabels::renameSheet(const QString& oldName, const QString& newName)
{
    for (const auto& [i, label] : pointLabels)
        label->renameSheet(oldName, newName);
}

void CDataLabels::shiftReferences(const CSheet* sheet, const CellRange& area, int count)
{
    for (const auto& [i, label] : pointLabels)
        label->shiftReferences(sheet, area, count);
}

// ---------------------------------------------------------------------------
// Label shapes

std::unique_ptr<CTextShape> buildLabelShape(CChartSeries& series, int i, bool isOther, double percent,
                                            double value)
{
    // The result is null when no level decides, when the label is deleted or when the text comes
    // out empty; the place functions then add nothing. series.chartType must be set, which they
    // check first.
    const CDataLabel* L = nullptr;
    const CDataLabelOptions* O = applyingOptions(series, i, L);
    if (!O || O->deleted)
        return nullptr;
    CChartGraphic* type = series.chartType;
    QString T;
    QColor colour;
    // A label's own text replaces the composed one, except when the cell range is to be shown:
    // then the parts are put together as usual.
    if (!L || !L->text.hasText() || O->showDataLabelsRange) {
        const QString sep = O->separatorText();
        // The separator goes in once there is text before it: with "; " the parts East and 12 give
        // "East; 12", and an empty first part leaves no leading separator.
        const auto add = [&](const QString& part) { T = T.isEmpty() ? part : T + sep + part; };
        // A point past the end of the range, or one without a source sheet, contributes nothing
        // here, and the other parts still follow. A valid colour from the cell's formatting
        // becomes the label's colour.
        if (O->showDataLabelsRange && i >= 0 && i < series.labelRangeValues.count() &&
            series.labelRangeValues.sourceCell(i).sheet) {
            QColor cellColour;
            add(series.labelRangeValues.sourceCell(i).formattedText(cellColour));
            if (cellColour.isValid())
                colour = cellColour;
        }
        if (O->showSerName)
            add(series.nameText(false));
        if (O->showCatName) {
            QColor ignored;
            // With isOther set, a localized text takes the place of the category. Otherwise a
            // category axis supplies the name, and without one it comes from value list 0 of the
            // series.
            if (isOther) {
                add(loadString("strOther"));
            } else if (const auto* axis = dynamic_cast<const CCategoryAxis*>(type->firstAxis())) {
                add(axis->labelText(i, ignored));
            } else {
                add(series.valueText(0, i, false, 0, ignored));
            }
        }
        if (O->showVal) {
            QColor ignored;
            add(series.valueText(1, i, isOther, value, ignored));
        }
        if (O->showPercent)
            add(QStringLiteral("%1%").arg(roundToInt(percent)));
        if (O->showBubbleSize) {
            // The point's format comes before that of the series. A source-linked format at the
            // level that applies leaves format null, and the number format found for value list 2
            // at this point is used instead.
            const CNumberFormat* format = nullptr;
            if (L && L->options.hasNumberFormat)
                format = L->options.sourceLinked ? nullptr : L->options.numberFormat;
            else if (series.dataLabels && series.dataLabels->options.hasNumberFormat &&
                     !series.dataLabels->options.sourceLinked)
                format = series.dataLabels->options.numberFormat;
            if (!format)
                format = series.numberFormatAt(2, i);
            QColor ignored;
            add(series.bubbleSizeValues.text(i, format, isOther, true, value, ignored));
        }
    } else {
        T = L->text.displayText(colour);
    }
    if (T.isEmpty())
        return nullptr;
    const CDataLabels* seriesLabels = series.dataLabels.get();
    const CDataLabels* typeLabels = type->dataLabels.get();
    // Font and box fall back from point to series to chart type on their own, whichever level
    // supplied the options. A manual layout comes from the point's label alone.
    ChartFontPtr font = L ? L->text.effectiveFont() : nullptr;
    if (!font && seriesLabels)
        font = seriesLabels->font;
    if (!font && typeLabels)
        font = typeLabels->font;
    const CShapeProperties* box = nullptr;
    const ChartManualLayout* layout = L ? L->text.manualLayout.get() : nullptr;
    if (L && L->text.shapeProperties)
        box = L->text.shapeProperties.get();
    else if (seriesLabels && seriesLabels->shapeProperties)
        box = seriesLabels->shapeProperties.get();
    else if (typeLabels && typeLabels->shapeProperties)
        box = typeLabels->shapeProperties.get();
    auto shape = std::make_unique<CTextShape>(type->chart, font.get(), 1000, box, layout);
    shape->text = T;
    shape->colour = colour;
    shape->position = O->position;
    // Type index 1 and order 3 give 1200010003, so labels sort by chart type and then by series as
    // long as order stays below 10000.
    shape->sortKeyValue = kLabelSortKey + qint64(type->index) * 10000 + series.order;
    return shape;
}

bool showsLeaderLines(const CChartSeries& series)
{
    // Labels set up only on the chart type get no leader lines, because the series' own dataLabels
    // are required here.
    return series.dataLabels && series.dataLabels->showLeaderLines;
}

namespace {

const CShapeProperties* leaderStyle(const CChartSeries& series)
{
    return series.dataLabels ? series.dataLabels->leaderLineProperties.get() : nullptr;
}

} // namespace

void placeBarLabel(CChartSeries& series, int i, const QRect& bar, bool horizontal, bool stacked, bool first,
                   bool last)
{
    CChartGraphic* type = series.chartType;
    if (!type || !type->chart)
        return;
    std::unique_ptr<CTextShape> label = buildLabelShape(series, i, false, 0, 0);
    if (!label)
        return;
    // QRect edges are inclusive, so the + 1 turns them into a true width and height: left 10 and
    // right 19 are 10 pixels.
    const QRectF r(bar.left(), bar.top(), bar.right() - bar.left() + 1, bar.bottom() - bar.top() + 1);
    // The label gets its box here, so this must precede the test below. A stacked bar asks for the
    // centre, any other for the outer end.
    label->placeAtBar(r, type->dataLabelMaxSize(), stacked ? LabelCenter : LabelOutEnd, horizontal);
    if (showsLeaderLines(series) && !label->box.intersects(inflatedBy10(r))) {
        // A stacked segment's leader may leave from the stack's outer ends only for the outermost series.
        const LeaderRequest request = leaderRequestToBar(label->box, bar, horizontal, stacked, last, first);
        type->addShape(makeLeaderLine(request, leaderStyle(series), type->chart->zoom));
    }
    type->addShape(std::move(label));
}

void placeAreaLabel(CChartSeries& series, int i, double x, double y, double anchorY)
{
    CChartGraphic* type = series.chartType;
    if (!type || !type->chart)
        return;
    std::unique_ptr<CTextShape> label = buildLabelShape(series, i, false, 0, 0);
    if (!label)
        return;
    const QSizeF limits = type->dataLabelMaxSize();
    const QSizeF size = label->measure(limits.width(), limits.height());
    const QRectF centred(x - size.width() / 2, y - size.height() / 2, size.width(), size.height());
    // The label is centred on (x, y) unless its manual layout moves it. A leader line then starts
    // at anchorY, which may differ from y.
    label->box = label->applyManualLayout(type->chart->plotArea.chartRect, centred);
    if (showsLeaderLines(series) && !label->box.intersects(inflatedBy10(QRectF(x, y, 1, 1))))
        type->addShape(
            leaderLineToLabel(QPointF(x, anchorY), label->box, leaderStyle(series), type->chart->zoom));
    type->addShape(std::move(label));
}

void placeBubbleLabel(CChartSeries& series, int i, const CBubbleShape& bubble)
{
    CChartGraphic* type = series.chartType;
    if (!type || !type->chart)
        return;
    std::unique_ptr<CTextShape> label = buildLabelShape(series, i, false, 0, 0);
    if (!label)
        return;
    const int cx = bubble.centreX, cy = bubble.centreY, r = bubble.radius;
    // The radius is passed along so that the label can clear the bubble instead of starting at its
    // centre.
    label->placeAtPoint(cx, cy, type->dataLabelMaxSize(), LabelRight, r);
    const QRectF square(cx - r, cy - r, 2 * r, 2 * r);
    if (showsLeaderLines(series) && !label->box.intersects(inflatedBy10(square)))
        type->addShape(
            leaderLineToLabel(QPointF(cx, cy), label->box, leaderStyle(series), type->chart->zoom));
    type->addShape(std::move(label));
}

void placeDoughnutLabel(CChartSeries& series, int i, const CDoughnutShape& slice)
{
    CChartGraphic* type = series.chartType;
    if (!type || !type->chart)
        return;
    std::unique_ptr<CTextShape> label = buildLabelShape(series, i, false, slice.percent, 0);
    if (!label)
        return;
    const QRect& chartRect = type->chart->plotArea.chartRect;
    // The text is measured against a third of the chart in both directions, not against
    // dataLabelMaxSize() as in the other place functions.
    const QSizeF size = label->measure((chartRect.width()) / 3.0, (chartRect.height()) / 3.0);
    const QPointF c = rectCentreF(slice.outerRect);
    // A quarter of both widths added together is the mean of the two radii: widths 200 and 100
    // give 75, midway between 100 and 50 and so in the middle of the ring.
    const double radius = (slice.outerRect.width() + slice.innerRect.width()) * 0.25;
    const double a = slice.startAngle + slice.sweepAngle * 0.5;
    const QPointF at(c.x() + radius * std::cos(a), c.y() - radius * std::sin(a));
    const QRectF centred(at.x() - size.width() / 2, at.y() - size.height() / 2, size.width(), size.height());
    label->box = label->applyManualLayout(chartRect, centred);
    // The slice itself is tested, since its rectangles enclose the whole ring and a label lying on
    // another slice would count as touching.
    if (showsLeaderLines(series) && !slice.intersects(inflatedBy10(label->box), 0)) {
        const auto onEllipse = [a](const QRectF& e) {
            return QPointF(e.x() + e.width() / 2 + e.width() / 2 * std::cos(a),
                           e.y() + e.height() / 2 - e.height() / 2 * std::sin(a));
        };
        // The leader line starts midway between the outer and inner edges, along the slice's
        // middle angle.
        const QPointF outer = onEllipse(slice.outerRect), inner = onEllipse(slice.innerRect);
        const QPointF middle((outer.x() + inner.x()) / 2, (outer.y() + inner.y()) / 2);
        type->addShape(leaderLineToLabel(middle, label->box, leaderStyle(series), type->chart->zoom));
    }
    type->addShape(std::move(label));
}

} // namespace KS
