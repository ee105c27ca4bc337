/*
 * Turns the visible X/Y series of a scatter group into polylines, markers and labels, and keeps
 * the group's style through reading, writing and copying. buildShapes pairs entry i of the x list
 * with entry i of the y list, maps both through the axes to pixels and adds the point to the
 * current line. The series must have been refreshed and the axes scaled beforehand, since only
 * cached values and finished axes are used here.
 */
#include "sheet/chart/chart_scatter.h"

#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_axis.h"
#include "sheet/chart/chart_line.h"
#include "sheet/chart/chart_line_shapes.h"
#include "sheet/chart/chart_series.h"
#include "sheet/value/formula_error.h"

#include <algorithm>

namespace KS {

namespace {

const char* const kScatterStyles[] = {"none", "line", "lineMarker", "marker", "smooth", "smoothMarker"};

bool isNotAvailable(const CValue& v)
{
    return v.isError() && v.errorCode() == ErrorNA;
}

} // namespace

std::unique_ptr<CChartSeries> CScatterChart::createSeries()
{
    return std::make_unique<CChartSeriesXY>(this);
}

void CScatterChart::readTypeElement(const CSAXElement& element)
{
    if (element.name != QLatin1String("scatterStyle"))
        return;
    const QString v = element.attributeValue(QStringLiteral("val"));
    scatterStyle = StyleMarker;
    // The loop index is stored as the Style value, so kScatterStyles must stay in enum order. An
    // unknown name keeps StyleMarker.
    for (quint8 i = 0; i < 6; ++i)
        if (v == QLatin1String(kScatterStyles[i]))
            scatterStyle = i;
}

void CScatterChart::writeLeadingElements(CXmlWriter& writer) const
{
    writer.writeValueElementText(QStringLiteral("scatterStyle"), QStringLiteral("val"),
                                 kScatterStyles[std::min<int>(scatterStyle, 5)]);
}

void CScatterChart::clear()
{
    CChartGraphic::clear();
    scatterStyle = StyleMarker;
}

void CScatterChart::copyFrom(const CChartGraphic& other)
{
    CChartGraphic::copyFrom(other);
    if (const auto* o = dynamic_cast<const CScatterChart*>(&other); o && o != this)
        scatterStyle = o->scatterStyle;
}

std::unique_ptr<CChartGraphic> CScatterChart::clone(CChart* target) const
{
    auto copy = std::make_unique<CScatterChart>(target, index);
    copy->copyFrom(*this);
    return copy;
}

QString CScatterChart::elementName() const
{
    return QStringLiteral("scatterChart");
}

bool CScatterChart::hasMarkers() const
{
    return scatterStyle == StyleLineMarker || scatterStyle == StyleMarker ||
           scatterStyle == StyleSmoothMarker;
}

ShapeFillPtr CScatterChart::defaultLine(const CChartSeries& s, int point) const
{
    return std::make_shared<CSolidFill>(s.automaticColor(point));
}

void CScatterChart::buildShapes()
{
    const CChartAxis* X = firstAxis();
    const CChartAxis* Y = secondAxis();
    if (visibleSeries.empty() || !X || !Y || scatterStyle == StyleNone)
        return;
    const double u = X->majorUnit;
    double o = 0;
    // Points placed by index sit in the middle of their category, half a major unit in, unless Y
    // is a value axis with isMidCat set. With a unit of 1 the third point lands at 2.5, or at 2
    // without the offset.
    if (X->isCategoryAxis() || substitutedAxis)
        o = Y->isCategoryAxis() ? u / 2 : Y->isMidCat() ? 0 : u / 2;
    const bool gapMode = chart->dispBlanksAs == 1;
    for (CChartSeries* s : visibleSeries) {
        const CSeriesValues& xs = s->values(0);
        const CSeriesValues& ys = s->values(1);
        // One text among the x values makes the whole list count by position, and the same holds
        // for y. Blanks and errors do not cause this, as fillFromRange clears allNumeric for
        // strings only.
        const bool xByIndex = xs.generated || !xs.allNumeric;
        const bool yByIndex = ys.generated || !ys.allNumeric;
        const int m = std::max(xs.count(), ys.count());
        CPolylineShape* line = nullptr;
        for (int i = 0; i < m; ++i) {
            if (i >= xs.count())
                continue;
            double x = i * u + o;
            if (!xByIndex && !chart->plotValue(xs.at(i), true, x)) {
                // In gap mode a missing coordinate ends the line and the next full point starts a
                // new one. #N/A skips the point but lets the line run on.
                if (gapMode && !isNotAvailable(xs.at(i)))
                    line = nullptr;
                continue;
            }
            if (i >= ys.count())
                continue;
            // A y taken from the position counts from 1, while x above counts from 0 in steps of
            // the major unit.
            double y = i + 1;
            if (!yByIndex && !chart->plotValue(ys.at(i), true, y)) {
                if (gapMode && !isNotAvailable(ys.at(i)))
                    line = nullptr;
                continue;
            }
            const int px = X->valueToPixelInt(x);
            const int py = Y->valueToPixelInt(y);
            if (!line) {
                auto shape = std::make_unique<CPolylineShape>(s, i);
                shape->smooth = s->smooth;
                // addShape takes ownership; the raw pointer is kept just to append the following
                // points.
                line = shape.get();
                addShape(std::move(shape));
            }
            line->addPoint(i, px, py);
            const QRect box = addPointMarker(*this, s, i, px, py);
            placePointLabel(*this, s, i, px, py, box);
        }
    }
}

} // namespace KS
