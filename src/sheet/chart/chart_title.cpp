/*
 * Reads, writes and lays out the chart title on top of the general chart text. The title's string
 * is chosen by a chain of fallbacks, measured to get its rectangle, and both are then put into a
 * text shape for painting. Changes to the fallback text therefore also change the title's size and
 * position.
 */
#include "sheet/chart/chart_title.h"

#include "core/localization/localization.h"
#include "core/number/number_helpers.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_series.h"
#include "sheet/chart/chart_text_shape.h"

namespace KS {

namespace {
constexpr qint64 kTitleSortKey = 1300000000;
} // namespace

void ChartTitle::readTitle(const CSAXElement& element)
{
    readXml(element);
    // Reset first, so a title without the element does not keep the flag of an earlier read.
    overlay = false;
    if (const CSAXElement* o = element.findChild(QStringLiteral("overlay")))
        overlay = o->attributeBool(QStringLiteral("val"), true);
}

void ChartTitle::writeTitle(CXmlWriter& writer) const
{
    writer.writeStartElement(QStringLiteral("title"));
    writeXml(writer, true, overlay);
    writer.writeEndElement();
}

std::unique_ptr<ChartTitle> ChartTitle::cloneFor(CChart* target) const
{
    auto copy = std::make_unique<ChartTitle>(target);
    copy->copyFrom(*this);
    // copyFrom() works on the CChartText base, which has no overlay flag.
    copy->overlay = overlay;
    return copy;
}

QString ChartTitle::titleText(QColor& colour) const
{
    // The fallback texts below leave the colour invalid, so the font's colour is used when
    // painting.
    colour = QColor();
    if (hasText())
        return displayText(colour);
    if (chart && chart->plotArea.chartTypes.size() == 1) {
        const CChartGraphic& type = *chart->plotArea.chartTypes.front();
        if (!type.series.empty())
            return type.series.front()->nameText(false);
    }
    return loadString("strDefaultChartTitle");
}

QRect ChartTitle::titleRect(bool useManualLayout) const
{
    if (!chart)
        return QRect();
    const QRect A = chart->plotArea.chartRect;
    const CChartFont defaultFont(1800);
    const ChartFontPtr own = effectiveFont();
    // own keeps the font alive while the raw pointer is in use.
    const CChartFont* properties = own ? own.get() : &defaultFont;
    QColor colour;
    const QSizeF size = chart->measureTextBox(titleText(colour), properties,
                                              QSizeF(A.right() - A.left() + 1, A.bottom() - A.top() + 1));
    const int W = roundToInt(size.width());
    const int H = roundToInt(size.height());
    if (useManualLayout && manualLayout) {
        QRect r = manualLayout->place(A);
        // A layout without a size keeps its position and takes the measured one.
        if (r.width() <= 1)
            r.setRight(r.left() + W - 1);
        if (r.height() <= 1)
            r.setBottom(r.top() + H - 1);
        // Unlike the centred rectangle below, a manually placed one is cut to the chart.
        return r.intersected(A);
    }
    const int width = A.right() - A.left() + 1;
    // A chart 400 wide starting at 0 and a title 100 wide give left 150, last pixel 249.
    const int left = roundToInt((width - W) / 2.0 + A.left());
    return QRect(QPoint(left, A.top()), QPoint(left + W - 1, A.top() + H - 1));
}

std::unique_ptr<CTextShape> ChartTitle::makeTitleShape() const
{
    const QRect r = titleRect(true);
    const ChartFontPtr own = effectiveFont();
    auto shape =
        std::make_unique<CTextShape>(chart, own.get(), 1800, shapeProperties.get(), manualLayout.get());
    // The rectangle already includes the manual layout, so box is set directly and no placement
    // method may run afterwards. The shape still points to this title's layout, so the title must
    // outlive it.
    shape->box = QRectF(r.left(), r.top(), r.right() - r.left() + 1, r.bottom() - r.top() + 1);
    shape->text = titleText(shape->colour);
    shape->sortKeyValue = kTitleSortKey;
    return shape;
}

} // namespace KS
