/*
 * Collects, measures, arranges and paints the entries of a chart legend, and reads and writes its
 * XML. layout() prepares everything: it gathers entries with buildEntries(), derives key and
 * margin sizes from zoom and font, measures the texts, picks the rectangle and lets arrange() give
 * the entries their cells. paint() relies on what that run left in entries, rect and the size
 * fields, so layout() has to run first, and again after a change to series, font or zoom. Entries
 * hold raw pointers to chart types, which must outlive them.
 */
#include "sheet/chart/chart_legend.h"

#include "core/number/number_helpers.h"
#include "core/number/units.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_graphic.h"
#include "sheet/chart/chart_paint_context.h"
#include "sheet/chart/chart_series.h"

#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace KS {

namespace {

// Indexed by Position, so "b" is Bottom (0) and "t" is Top (4); readXml() and writeXml() both rely
// on this order.
const char* const kPositionNames[] = {"b", "tr", "l", "r", "t"};

// Measuring and painting share this option, since text measured under other wrapping rules would
// not match its cell.
QTextOption legendTextOption()
{
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::ManualWrap);
    return option;
}

// A key looks like the point (or the series when ignorePoints), markers included.
void setKeyStyle(CLegendEntry& entry, const CChartSeries& series, int point, bool ignorePoints)
{
    entry.style = series.pointStyle(point, ignorePoints);
    // Without markers the entry keeps its initial marker fields.
    if (!series.chartType->hasMarkers() && !series.marker)
        return;
    entry.markerStyle = series.markerStyle(point, ignorePoints);
    entry.markerSymbol = series.markerSymbol(point, ignorePoints);
}

} // namespace

CLegend::~CLegend() = default;

// Entries, rect and sizes are not copied; the copy gets them from its own layout(). Manual layout
// and shape properties are cloned, while the font object is shared by both legends.
std::unique_ptr<CLegend> CLegend::clone(CChart* target) const
{
    auto copy = std::make_unique<CLegend>(target);
    copy->manualLayout = manualLayout ? manualLayout->clone() : nullptr;
    copy->shapeProperties = shapeProperties ? shapeProperties->clone() : nullptr;
    copy->font = font;
    copy->position = position;
    copy->overlay = overlay;
    return copy;
}

void CLegend::readXml(const CSAXElement& element)
{
    // All that is read below goes back to its default first, so elements missing from this legend
    // do not keep values from an earlier read.
    overlay = false;
    shapeProperties.reset();
    manualLayout.reset();
    font.reset();
    position = TopRight;
    CWorkbook* book = chart ? chart->workbook() : nullptr;
    const QString val = QStringLiteral("val");
    for (const auto& c : element.children) {
        const CSAXElement& child = *c;
        const QString& name = child.name;
        if (name == QLatin1String("layout")) {
            // A "layout" element without "manualLayout" leaves the pointer null, which means
            // automatic placement.
            if (const CSAXElement* manual = child.findChild(QStringLiteral("manualLayout"))) {
                manualLayout = std::make_unique<ChartManualLayout>();
                manualLayout->readXml(*manual);
            }
        } else if (name == QLatin1String("spPr")) {
            shapeProperties = std::make_unique<CShapeProperties>();
            shapeProperties->readXml(child, book);
            shapeProperties->ensureDefaults(QColor(), QColor(), 0);
        } else if (name == QLatin1String("txPr")) {
            // layout() divides the font size by 1000, so this starting size means a scale of 1.
            font = std::make_shared<CChartFont>(1000);
            font->readTextProperties(child, book);
        } else if (name == QLatin1String("legendPos")) {
            const QString v = child.attributeValue(val);
            // This stays in force when val matches none of the names.
            position = TopRight;
            for (quint8 i = 0; i < 5; ++i)
                if (v == QLatin1String(kPositionNames[i]))
                    position = i;
        } else if (name == QLatin1String("overlay")) {
            overlay = child.attributeBool(val, true);
        }
    }
}

void CLegend::writeXml(CXmlWriter& writer) const
{
    // Schema order: legendPos, layout, overlay, spPr, txPr.
    writer.writeStartElement(QStringLiteral("legend"));
    // position is a plain quint8, so 5 or more would read past the table; such a value is written
    // as "tr".
    writer.writeValueElementText(QStringLiteral("legendPos"), QStringLiteral("val"),
                                 kPositionNames[position < 5 ? position : int(TopRight)]);
    if (manualLayout)
        manualLayout->writeXml(writer);
    writer.writeValueElementBool(QStringLiteral("overlay"), QStringLiteral("val"), overlay);
    if (shapeProperties)
        shapeProperties->writeXml(writer, chart);
    if (font)
        font->writeTextProperties(writer);
    writer.writeEndElement();
}

// Appends to entries without clearing them: layout() clears once and then calls this for one chart
// type after another. The result is one entry per series, or one per category when varyColors is
// set on the chart's sole type.
void CLegend::buildEntries(CChartGraphic* type)
{
    if (!type || !chart)
        return;
    // A copy, because the sorting and cutting below must not touch the type's own list.
    std::vector<CChartSeries*> list = type->visibleSeries;
    // The sign sets the direction of the sort by order. A grouping other than Standard reverses
    // it, and horizontal bars reverse it once more: a Standard horizontal bar chart ends at -1, a
    // stacked horizontal one at 1.
    double f = 1;
    if (const auto* grouping = dynamic_cast<const CGroupingChart*>(type);
        grouping && grouping->grouping != CGroupingChart::Standard)
        f = -1;
    if (const auto* bar = dynamic_cast<const CBarChart*>(type); bar && bar->horizontal)
        f = -f;
    const bool only = chart->plotArea.chartTypes.size() == 1;
    if (type->varyColors && only && (type->isDoughnut() || type->isPie())) {
        std::stable_sort(list.begin(), list.end(),
                         [](const CChartSeries* a, const CChartSeries* b) { return a->idx < b->idx; });
        // Only the series with the lowest idx is kept, as every further one would add its own run
        // of category entries.
        if (list.size() > 1)
            list.resize(1);
    } else {
        std::stable_sort(list.begin(), list.end(), [f](const CChartSeries* a, const CChartSeries* b) {
            return f * a->order < f * b->order;
        });
    }
    // A pie with four categories gets four entries, each in the style of its own point.
    if (type->varyColors && only) {
        for (CChartSeries* s : list) {
            for (int i = 0; i < s->categoryValues.count(); ++i) {
                CLegendEntry entry;
                QColor colour;
                entry.text = s->categoryValues.text(i, s->numberFormatAt(0, i), false, false, 0, colour);
                setKeyStyle(entry, *s, i, false);
                entry.chartType = type;
                entries.push_back(std::move(entry));
            }
        }
        return;
    }
    for (CChartSeries* s : list) {
        CLegendEntry entry;
        entry.text = s->nameText(false);
        setKeyStyle(entry, *s, 0, true);
        entry.chartType = type;
        entries.push_back(std::move(entry));
    }
}

void CLegend::measureEntries(const QSizeF& textBox, double& o, double& m, double& L)
{
    const QTextOption option = legendTextOption();
    // A manual rectangle can be narrower than key and margins, which would make the box negative.
    const QSizeF box(std::max(0.0, textBox.width()), std::max(0.0, textBox.height()));
    o = -1e300;
    m = -1e300;
    L = 0;
    for (CLegendEntry& entry : entries) {
        const QSizeF t = chart->measureTextIn(entry.text, box, font.get(), option);
        entry.textSize = QSizeF(t.width(), t.height() + margin);
        const double w = 2 * margin + t.width() + keyWidth;
        const double h = std::max(lineHeight, t.height() + margin);
        // Only the size counts for now. arrange() supplies the position and, for a single row,
        // reads this width back.
        entry.rect = QRectF(0, 0, w, h);
        entry.placed = false;
        // With a margin of 3.5, a key of 8 and a text 40 wide, w is 55 and o becomes at least 56.
        o = std::max(o, w + 1);
        m = std::max(m, h);
        L += w;
    }
}

QRect CLegend::layout(const QRect& area, bool placeAutomatically)
{
    // Without entries this 1 by 1 rectangle is the result, and paint() skips anything smaller than
    // 2.
    rect = QRect(0, 0, 1, 1);
    entries.clear();
    if (!chart)
        return rect;
    std::vector<CChartGraphic*> types;
    for (const auto& type : chart->plotArea.chartTypes)
        types.push_back(type.get());
    std::stable_sort(types.begin(), types.end(),
                     [](const CChartGraphic* a, const CChartGraphic* b) { return a->index < b->index; });
    for (CChartGraphic* type : types)
        buildEntries(type);
    if (entries.empty())
        return rect;
    const int W = area.right() - area.left() + 1;
    const int H = area.bottom() - area.top() + 1;
    const bool across = position == Bottom || position == Top;
    // Legends at the side offer 35% of the width, so 140 of 400, and those above or below all of
    // it; key and margins are still to come off.
    QSizeF textBox(across ? W : 0.35 * W, 0.35 * H);
    showsLines = false;
    // One entry with a visible line widens the keys of all, which keeps the texts at the same
    // distance. A null lineFill counts as visible here.
    for (const CLegendEntry& entry : entries)
        if (entry.chartType->drawsLines() && (!entry.style.lineFill || !entry.style.lineFill->isNoFill()))
            showsLines = true;
    const double s = font ? font->size / 1000.0 : 1.0;
    const double z = chart->zoom;
    // The key width follows the zoom only, while key height and margin also follow the font size.
    keyWidth = scaleFrom96DpiF(showsLines ? 28 : 8) * z;
    keyHeight = scaleFrom96DpiF(8) * z * s;
    margin = scaleFrom96DpiF(3.5) * z * s;
    // "Wg" has a capital and a descender, so it yields the height of a full line even if an
    // entry's text is empty.
    lineHeight =
        chart->measureTextIn(QStringLiteral("Wg"), textBox, font.get(), legendTextOption()).height() + margin;
    double o = -1e300, m = -1e300, L = 0;
    const int n = int(entries.size());
    if (placeAutomatically || !manualLayout) {
        textBox.setWidth(textBox.width() - keyWidth - 2 * margin);
        measureEntries(textBox, o, m, L);
        // Room for the outer margins, counted in when checking whether one row is enough.
        L += 2 * margin;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!across) {
            if (position == Left) {
                x1 = area.left();
                x2 = roundToInt(x1 + o + 2 * margin);
            } else {
                // Right and TopRight are treated alike: the legend ends at the right edge of the
                // area and is centred vertically.
                x2 = area.right();
                x1 = roundToInt(x2 - o - 2 * margin);
            }
            // One row per entry, capped at the area. With H = 200, four entries of 20 and a margin
            // of 3.5, d is 87 and the legend starts 56 below the top.
            const int d = std::min(H, truncateToInt(n * m + 2 * margin));
            y1 = truncateToInt((H - d) * 0.5 + area.top());
            y2 = y1 + d;
        } else {
            double u = 0, t = 0;
            if (W >= truncateToInt(L)) {
                u = L;
                t = 2 * margin + m;
            } else {
                // Columns are as wide as the widest entry, and the division for rows rounds up: W
                // = 300, o = 80 and seven entries give three columns and three rows. The max()
                // calls prevent a division by zero and a count of no columns.
                const int c = std::max(1, W / std::max(1, truncateToInt(o)));
                const int rows = (n + c - 1) / c;
                u = c * (o + margin) + 2 * margin;
                t = std::min(0.5 * H, m * rows + 2 * margin);
            }
            x1 = truncateToInt((W - u) * 0.5 + area.left());
            x2 = truncateToInt(x1 + u);
            if (position == Top) {
                y1 = area.top();
                y2 = y1 + truncateToInt(t);
            } else {
                y2 = area.bottom();
                y1 = area.bottom() - truncateToInt(t);
            }
        }
        rect.setCoords(x1, y1, x2, y2);
    }
    // A manual layout has the last word on the rectangle, as fractions of chartRect and not of
    // area. The texts are measured again for its width; measureEntries() restarts its totals, so
    // nothing from an automatic pass is added in.
    if (manualLayout) {
        rect = manualLayout->place(chart->plotArea.chartRect);
        measureEntries(QSizeF(rect.width() - keyWidth - 2 * margin, rect.height()), o, m, L);
    }
    arrange(o, m, L);
    return rect;
}

void CLegend::arrange(double o, double m, double L)
{
    const int n = int(entries.size());
    const int Wr = rect.right() - rect.left() + 1;
    const int Hr = rect.bottom() - rect.top() + 1;
    if (n == 0)
        return;
    // Too narrow for one row, so the entries fill a grid of equal cells, row by row.
    if (Wr < truncateToInt(L)) {
        const int c = std::max(1, Wr / std::max(1, truncateToInt(o)));
        int rows = (n + c - 1) / c;
        // An automatic legend shows only the rows that fit. With a manual layout all rows stay,
        // and gy may turn negative and pull them together.
        if (!manualLayout)
            rows = std::min(rows, Hr / std::max(1, truncateToInt(m)));
        // Even a legend lower than one entry shows its first row.
        const int R = rows == 0 ? 1 : rows;
        if (R <= 0)
            return;
        // The spare width is shared by the gaps beside and between the columns: Wr = 200, o = 60
        // and c = 3 give gx = 5 and columns at 5, 70 and 135.
        const double gx = std::max(0.0, (Wr - o * c) / (c + 1));
        const double gy = (Hr - m * R) / (R + 1);
        // One pass over the entries: the rows never outnumber them.
        for (int k = 0; k < n; ++k) {
            const int r = k / c, j = k % c;
            // The remaining entries keep placed = false from measureEntries(), so paint() passes
            // over them.
            if (r >= R)
                break;
            CLegendEntry& entry = entries[size_t(k)];
            entry.rect = QRectF(rect.left() + j * (o + gx) + gx, rect.top() + r * (m + gy) + gy, o, m);
            entry.placed = true;
        }
        return;
    }
    // In a single row the entries keep their own widths, and n + 1 equal gaps take the rest: Wr =
    // 200, L = 170 and two entries give gaps of 10.
    const double g = (Wr - L) / (n + 1);
    const double y = rect.top() + (Hr - m) * 0.5;
    double x = rect.left() + g;
    for (CLegendEntry& entry : entries) {
        entry.rect = QRectF(x, y, entry.rect.width(), m);
        entry.placed = true;
        x += entry.rect.width() + g;
    }
}

void CLegend::paint(ChartPaintContext& context)
{
    if (!chart || rect.right() - rect.left() + 1 < 2 || rect.bottom() - rect.top() + 1 < 2)
        return;
    if (shapeProperties)
        context.drawRectWith(rect, chart, shapeProperties.get(), false, false);
    const qint32 widthLimit = roundToInt(pixelsToPoints(63500));
    const QFont textFont = chart->chartFont(font.get());
    QColor textColour(Qt::black);
    if (font) {
        CDrawingColor c = font->color;
        textColour = c.toQColorWithAlpha();
    }
    const QTextOption option = legendTextOption();
    const CMarkerBorderStyleProvider markerBorders;
    context.clipTo(rect);
    for (const CLegendEntry& entry : entries) {
        if (!entry.placed)
            continue;
        const double x = entry.rect.x(), y = entry.rect.y();
        std::shared_ptr<CShapeLineStyle> line;
        if (entry.style.line) {
            // The width is capped in a copy, so the style held by the entry stays as it is.
            line = std::make_shared<CShapeLineStyle>(*entry.style.line);
            line->width = std::min(line->width, widthLimit);
        }
        const CShapeFillStyle* lineFill = entry.style.lineFill.get();
        if (entry.chartType->drawsLines() && lineFill && !lineFill->isNoFill()) {
            // Centred on the first line of text, so the key stays at the top of an entry with
            // several lines.
            const int ly = roundToInt(y + lineHeight * 0.5);
            const int lx1 = roundToInt(x + margin), lx2 = roundToInt(x + margin + keyWidth);
            context.drawLine(lx1, ly, lx2, ly, entry.chartType, lineFill, line.get());
            context.drawMarker(entry.markerSymbol, (lx1 + lx2) / 2, ly, &markerBorders,
                               entry.markerStyle.fill.get(), keyHeight * 0.5,
                               entry.markerStyle.lineFill.get(), entry.markerStyle.line.get(),
                               entry.markerStyle.fillIsDefault, false);
        } else {
            // Among line keys a filled key becomes a flat bar of the same width; otherwise it is a
            // square.
            const double bw = showsLines ? keyWidth : keyHeight;
            const double bh = showsLines ? 5 * chart->zoom : keyHeight;
            const double top = y + (lineHeight - bh) * 0.5;
            const QRect key(QPoint(roundToInt(x + margin), roundToInt(top)),
                            QPoint(roundToInt(x + margin + bw), roundToInt(top + bh)));
            if (entry.markerSymbol == MarkerNone) {
                if (entry.chartType->isBubble())
                    context.drawEllipse(key, entry.chartType, entry.style.fill.get(), lineFill, line.get(),
                                        false);
                else
                    context.drawRect(key, entry.chartType, entry.style.fill.get(), lineFill, line.get(),
                                     false, false);
            } else {
                context.drawMarker(entry.markerSymbol, roundToInt(x + margin + bw / 2),
                                   roundToInt(top + bh / 2), &markerBorders, entry.markerStyle.fill.get(),
                                   bh * 0.5, entry.markerStyle.lineFill.get(), entry.markerStyle.line.get(),
                                   entry.markerStyle.fillIsDefault, false);
            }
        }
        // The text starts after margin, key and margin. The height in textSize includes one
        // margin, so vertical centring puts a single line level with the key.
        context.drawRotatedText(
            entry.text, option,
            QRectF(x + keyWidth + 2 * margin, y, entry.textSize.width(), entry.textSize.height()), textFont,
            textColour, 0, 0, 0, nullptr);
    }
    // Pairs with clipTo(); a return added inside the loop would leave the clip in force.
    context.clipOff();
}

} // namespace KS
