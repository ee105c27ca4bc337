/*
 * Takes chart axes from XML to a numeric range, a pixel transform and placed tick labels, and back
 * to XML. Reading starts from reset values and hands elements the base class does not know to the
 * category or value axis. resolveCrossings then computes ranges and crossing points and relies on
 * the crossingAxis links. labelExtent builds and measures the labels on a trial rectangle and
 * reports the margins they need. Once setupTransform has run on both axes for the final rectangle,
 * layoutLabels places those same labels. Range and transform live on the axis object, so each step
 * sees what the last call left there.
 */
#include "sheet/chart/chart_axis.h"

#include "core/number/number_helpers.h"
#include "core/number/units.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_exceptions.h"
#include "sheet/chart/chart_geometry.h"
#include "sheet/chart/chart_series.h"
#include "sheet/numfmt/number_format_table.h"
#include "sheet/workbook/workbook.h"

#include <QFontMetricsF>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace KS {

namespace {

// Start value of the range searches: a minimum starts at plus this and a maximum at minus this, so
// the first real value replaces it.
constexpr double kUnset = 1e300;

// Matches the sentinel with either sign, so one test serves an untouched minimum and an untouched
// maximum.
bool isUnsetValue(double v)
{
    return chartNearlyEqual(std::fabs(v), kUnset);
}

// Number of whole steps, corrected when the quotient lies within the tolerance
// of an integer (0.3 / 0.1 is 2.9999999999999996).
double snappedQuotient(double a, double b)
{
    const double q = a / b;
    const double r = std::round(q);
    // Callers apply floor or ceil to the result; without the snap, floor(0.3 / 0.1) would give 2
    // steps instead of 3.
    return chartNearlyEqual(q, r) ? r : q;
}

// The caller supplies the code for a missing or unknown word: readXml passes 3 for major marks and
// 0 for minor ones. tickMarkName is the inverse and must keep the same numbering.
quint8 tickMarkCode(const QString& v, quint8 otherwise)
{
    if (v == QLatin1String("none"))
        return 0;
    if (v == QLatin1String("cross"))
        return 1;
    if (v == QLatin1String("in"))
        return 2;
    if (v == QLatin1String("out"))
        return 3;
    return otherwise;
}

const char* tickMarkName(quint8 code)
{
    switch (code) {
    case 1:
        return "cross";
    case 2:
        return "in";
    case 3:
        return "out";
    default:
        return "none";
    }
}

// The result is non-null even without an spPr child, because the pointer itself records that the
// axis has gridlines. The defaults are filled in after reading, with the colour the caller chose
// for major or minor lines.
std::unique_ptr<CShapeProperties> readGridlines(const CSAXElement& element, CWorkbook* workbook,
                                                const QColor& colour)
{
    auto properties = std::make_unique<CShapeProperties>();
    if (const CSAXElement* spPr = element.findChild(QStringLiteral("spPr")))
        properties->readXml(*spPr, workbook);
    properties->ensureDefaults(QColor(), colour, 0);
    return properties;
}

void writeGridlines(CXmlWriter& writer, const char* name, const CShapeProperties* properties,
                    const CChart* chart)
{
    // No object means no gridlines, which the file expresses by leaving the element out.
    if (!properties)
        return;
    writer.writeStartElement(QLatin1String(name));
    properties->writeXml(writer, chart);
    writer.writeEndElement();
}

// The text size of a label: single line when rotated, else laid out in the box.
QSizeF measureLabel(CChart* chart, const QString& text, const QFont& font, const QTextOption& option,
                    const QSizeF& box, bool rotated)
{
    if (rotated)
        return QFontMetricsF(font).size(0, text);
    return chart->measureTextWithFont(text, box, font, option);
}

// ManualWrap breaks lines only where the text itself has a break, so a long label is not folded to
// fit its box.
QTextOption labelOption(int alignment)
{
    QTextOption option{Qt::Alignment(alignment)};
    option.setWrapMode(QTextOption::ManualWrap);
    return option;
}

} // namespace

ITransformAxis::~ITransformAxis() = default;

// The integer variants round the finished result, not the inputs, so a given value ends on the
// same pixel wherever it is converted.
int ITransformAxis::valueToPixelInt(double value) const
{
    return roundToInt(valueToPixel(value));
}

int ITransformAxis::pixelToValueInt(double pixel) const
{
    return roundToInt(pixelToValue(pixel));
}

int ITransformAxis::lengthToPixelsInt(double length) const
{
    return roundToInt(lengthToPixels(length));
}

int ITransformAxis::pixelsToLengthInt(double pixels) const
{
    return roundToInt(pixelsToLength(pixels));
}

// A text size of 1000 is the reference size: the tick lengths and the label gap divide by it, so a
// default axis gets them unscaled.
CChartAxis::CChartAxis(CChart* chart) : chart(chart), textProperties(1000)
{
    textProperties.typeface = QStringLiteral("Calibri");
}

CChartAxis::~CChartAxis() = default;

// Covers the plain fields and the scaling. Line, gridline and text properties as well as the axis
// links keep their values. The crossing starts as code 3 with crossesAt 0, an explicit crossing at
// zero, not the automatic code 0.
void CChartAxis::reset()
{
    crossesAt = 0;
    numberFormat = nullptr;
    axisId = crossAxisId = 0;
    sourceLinked = true;
    deleted = false;
    position = Left;
    crosses = 3;
    majorTickMark = 3;
    minorTickMark = 0;
    tickLabelPosition = 1;
    scaling.reset();
}

// Goes through the children in file order, so a repeated element overrides the earlier one. An
// unknown axis position or crossing word throws EChartLoadingException and leaves the axis partly
// read, while unknown tick mark and label words fall back to a default.
void CChartAxis::readXml(const CSAXElement& element)
{
    reset();
    CWorkbook* book = chart ? chart->workbook() : nullptr;
    const QString val = QStringLiteral("val");
    for (const auto& c : element.children) {
        const CSAXElement& child = *c;
        const QString& name = child.name;
        if (name == QLatin1String("axId")) {
            // The sign is dropped before narrowing, so -5 is stored as 5. crossAx below goes
            // through the same conversion, which keeps the two ids comparable.
            axisId = quint32(std::abs(child.attributeLongLong(val, 0)));
        } else if (name == QLatin1String("scaling")) {
            scaling.readXml(child);
            // Bounds that are not finite are no bounds.
            scaling.hasMinimum = scaling.hasMinimum && std::isfinite(scaling.minimum);
            scaling.hasMaximum = scaling.hasMaximum && std::isfinite(scaling.maximum);
        } else if (name == QLatin1String("delete")) {
            deleted = child.attributeBool(val, false);
        } else if (name == QLatin1String("axPos")) {
            const QString v = child.attributeValue(val);
            if (v == QLatin1String("l"))
                position = Left;
            else if (v == QLatin1String("t"))
                position = Top;
            else if (v == QLatin1String("r"))
                position = Right;
            else if (v == QLatin1String("b"))
                position = Bottom;
            else
                throw EChartLoadingException("Invalid axis position");
        } else if (name == QLatin1String("crossAx")) {
            crossAxisId = quint32(std::abs(child.attributeLongLong(val, 0)));
        } else if (name == QLatin1String("crosses")) {
            const QString v = child.attributeValue(val);
            if (v == QLatin1String("autoZero"))
                crosses = 0;
            else if (v == QLatin1String("max"))
                crosses = 1;
            else if (v == QLatin1String("min"))
                crosses = 2;
            else
                throw EChartLoadingException("Invalid axis crosses value");
        } else if (name == QLatin1String("crossesAt")) {
            // Code 3 selects the explicit value. If a file holds both crosses and crossesAt, the
            // one read later decides.
            crosses = 3;
            crossesAt = child.attributeDouble(val, 0);
            if (!std::isfinite(crossesAt))
                crossesAt = 0;
        } else if (name == QLatin1String("majorGridlines")) {
            majorGridlines = readGridlines(child, book, QColor(0x86, 0x86, 0x86));
        } else if (name == QLatin1String("minorGridlines")) {
            minorGridlines = readGridlines(child, book, QColor(0xB7, 0xB7, 0xB7));
        } else if (name == QLatin1String("spPr")) {
            lineProperties.readXml(child, book);
        } else if (name == QLatin1String("majorTickMark")) {
            majorTickMark = tickMarkCode(child.attributeValue(val), 3);
        } else if (name == QLatin1String("minorTickMark")) {
            minorTickMark = tickMarkCode(child.attributeValue(val), 0);
        } else if (name == QLatin1String("tickLblPos")) {
            const QString v = child.attributeValue(val);
            // Code 1 is next to the axis and also stands for an absent or unknown word. The codes
            // index the labelPositions table in writeXml.
            tickLabelPosition = v == QLatin1String("none")   ? 0
                                : v == QLatin1String("low")  ? 2
                                : v == QLatin1String("high") ? 3
                                                             : 1;
        } else if (name == QLatin1String("numFmt")) {
            // readNumberFormat also updates sourceLinked, which later decides whether labels use
            // this format or the one of the source cells.
            numberFormat = chart ? chart->readNumberFormat(child, sourceLinked) : nullptr;
        } else if (name == QLatin1String("txPr")) {
            textProperties.readTextProperties(child, book);
        } else {
            // The return value is ignored, so an element that the derived axis does not know
            // either is skipped without an error.
            readExtraElement(child);
        }
    }
    // Must follow the loop: it completes whatever spPr left open and also serves an axis that had
    // no spPr at all.
    lineProperties.ensureDefaults(QColor(), QColor(0x86, 0x86, 0x86), 0);
}

// Elements go out in the sequence the chart schema prescribes, so the order of these calls
// matters. The derived axis adds its own elements last, through writeExtraElements.
void CChartAxis::writeXml(CXmlWriter& writer) const
{
    writer.writeStartElement(elementName());
    writer.writeValueElementUInt(QStringLiteral("axId"), QStringLiteral("val"), axisId);
    scaling.writeXml(writer, isPercentScale());
    writer.writeValueElementBool(QStringLiteral("delete"), QStringLiteral("val"), deleted);
    const char* positions[] = {"l", "t", "r", "b"};
    writer.writeValueElementText(QStringLiteral("axPos"), QStringLiteral("val"),
                                 positions[position < 3 ? position : 3]);
    writeGridlines(writer, "majorGridlines", majorGridlines.get(), chart);
    writeGridlines(writer, "minorGridlines", minorGridlines.get(), chart);
    if (chart)
        chart->writeNumberFormat(writer, numberFormat, sourceLinked);
    writer.writeValueElementText(QStringLiteral("majorTickMark"), QStringLiteral("val"),
                                 tickMarkName(majorTickMark));
    writer.writeValueElementText(QStringLiteral("minorTickMark"), QStringLiteral("val"),
                                 tickMarkName(minorTickMark));
    const char* labelPositions[] = {"none", "nextTo", "low", "high"};
    writer.writeValueElementText(QStringLiteral("tickLblPos"), QStringLiteral("val"),
                                 labelPositions[tickLabelPosition <= 3 ? tickLabelPosition : 0]);
    lineProperties.writeXml(writer, chart);
    // The schema puts the text properties before the crossing.
    textProperties.writeTextProperties(writer);
    writer.writeValueElementUInt(QStringLiteral("crossAx"), QStringLiteral("val"), crossAxisId);
    if (crosses == 3) {
        // crossesAt is a position on the crossing axis, so that axis decides whether it is in
        // percent. A file value of 0.5 is held as 50 after CValueAxis::computeRange has scaled it,
        // and goes out as 0.5 again.
        const bool percent = crossingAxis && crossingAxis->isPercentScale();
        writer.writeValueElementDouble(QStringLiteral("crossesAt"), QStringLiteral("val"),
                                       percent ? crossesAt / 100 : crossesAt);
    } else {
        writer.writeValueElementText(QStringLiteral("crosses"), QStringLiteral("val"),
                                     crosses == 2   ? "min"
                                     : crosses == 1 ? "max"
                                                    : "autoZero");
    }
    writeExtraElements(writer);
    writer.writeEndElement();
}

// Copies what describes the axis, not what is computed for it: range, transform, chart pointer and
// links stay those of the target. Gridlines are cloned because each axis owns its own, while the
// number format pointer is shared with the source.
void CChartAxis::copyFrom(const CChartAxis& other)
{
    lineProperties = other.lineProperties;
    majorGridlines = other.majorGridlines ? other.majorGridlines->clone() : nullptr;
    minorGridlines = other.minorGridlines ? other.minorGridlines->clone() : nullptr;
    textProperties = other.textProperties;
    scaling = other.scaling;
    crossesAt = other.crossesAt;
    numberFormat = other.numberFormat;
    axisId = other.axisId;
    crossAxisId = other.crossAxisId;
    sourceLinked = other.sourceLinked;
    deleted = other.deleted;
    position = other.position;
    crosses = other.crosses;
    majorTickMark = other.majorTickMark;
    minorTickMark = other.minorTickMark;
    tickLabelPosition = other.tickLabelPosition;
}

// Drops the pointer to the crossing axis and the flags beside it; axisId and crossAxisId stay, so
// the link can still be found again by id.
void CChartAxis::clearLinks()
{
    crossingAxis = nullptr;
    isPrimary = false;
    isPolar = false;
}

double CChartAxis::lengthToPixels(double length) const
{
    // The scale is negative on an upright vertical axis and on a reversed horizontal one, so a
    // length needs the absolute value.
    return std::fabs(length * scale);
}

// Relies on setupTransform having run. For a range of 0 to 10 on 100 pixels starting at 0, value 3
// gives (3 - 10) * 10 + 100 = 30 horizontally and (3 - 0) * -10 + 100 = 70 vertically, since
// pixels count downwards.
double CChartAxis::valueToPixel(double value) const
{
    return (value - origin) * scale + extent + pixelStart;
}

double CChartAxis::pixelsToLength(double pixels) const
{
    return std::fabs(pixels / scale);
}

// Exact inverse of valueToPixel. It divides by the scale, which is why setupTransform replaces a
// zero or non-finite scale with 1.
double CChartAxis::pixelToValue(double pixel) const
{
    return (pixel - extent - pixelStart) / scale + origin;
}

// Runs in three passes over the axes: ranges first, then a shared range for category axes where
// one is hidden, then the crossing values. The ranges must be complete before the last pass,
// because a crossing value is limited to the range of the other axis and a percent axis rescales
// the crossesAt of its partner.
void CChartAxis::resolveCrossings(const std::vector<CChartAxis*>& axes)
{
    for (CChartAxis* axis : axes)
        axis->computeRange();
    for (CChartAxis* a : axes) {
        // Only a deleted category axis looks for a partner; two visible category axes keep
        // separate ranges.
        if (!a->deleted || a->isPolar || !a->isCategoryAxis())
            continue;
        CChartAxis* b = nullptr;
        for (CChartAxis* other : axes)
            if (other != a && !other->isPolar && other->isCategoryAxis()) {
                b = other;
                break;
            }
        if (!b)
            continue;
        const auto midCat = [](const CChartAxis* axis) {
            return axis->crossingAxis && !axis->crossingAxis->isCategoryAxis() &&
                   axis->crossingAxis->isMidCat();
        };
        // A mid-category axis gets one added before the ranges are joined, so both compare by
        // category slots. With five categories it stands at 4 after computeRange and at 5 here,
        // level with an axis that is not mid-category.
        if (midCat(a))
            a->maximum += 1;
        if (midCat(b))
            b->maximum += 1;
        const double lo = std::min(a->minimum, b->minimum);
        const double hi = std::max(a->maximum, b->maximum);
        a->minimum = b->minimum = lo;
        a->maximum = b->maximum = hi;
        // The partner decides the final form. If it is mid-category, the added slot comes off
        // again for both axes, and the value axis crossing the deleted one is switched to
        // mid-category so the two sets of series line up.
        if (midCat(b)) {
            b->maximum -= 1;
            a->maximum = b->maximum;
            // The cast relies on an axis that is not a category axis being a CValueAxis.
            if (a->crossingAxis && !a->crossingAxis->isCategoryAxis())
                static_cast<CValueAxis*>(a->crossingAxis)->crossBetweenMidCat = true;
        }
    }
    for (CChartAxis* axis : axes) {
        // crossValue is measured on the scale of the crossing axis, not on that of this axis.
        // Without a crossing axis it stays 0.
        axis->crossValue = 0;
        const CChartAxis* c = axis->crossingAxis;
        if (!c)
            continue;
        switch (axis->crosses) {
        case 0:
            // Zero if the other axis contains it, else the bound nearest to zero: a range of 5 to
            // 20 gives 5, and -20 to -3 gives -3.
            axis->crossValue = c->minimum > 0 ? c->minimum : c->maximum < 0 ? c->maximum : 0;
            break;
        case 1:
            axis->crossValue = c->maximum;
            break;
        case 2:
            axis->crossValue = c->minimum;
            break;
        default: {
            double v = axis->crossesAt;
            // A value axis names the category it crosses counting from 1, while the category scale
            // starts at 0, so crossesAt 3 becomes 2.
            if (!axis->isCategoryAxis() && c->isCategoryAxis())
                v -= 1;
            // Limited to the range of the other axis, so the axis line cannot land outside the
            // plot.
            axis->crossValue = std::max(c->minimum, std::min(v, c->maximum));
            break;
        }
        }
    }
}

// Maps the current range onto the rectangle, so the range must be computed first. False means no
// usable transform: an empty range leaves the former one untouched, and an unusable scale is
// replaced by 1.
bool CChartAxis::setupTransform(const QRect& r)
{
    if (chartNearlyEqual(minimum, maximum))
        return false;
    if (isHorizontal()) {
        // QRect::right() is the last pixel inside the rectangle, so the full width needs the added
        // one; the height below works the same way.
        const double w = r.right() - r.left() + 1;
        scale = w / (maximum - minimum);
        origin = maximum;
        extent = w;
        pixelStart = r.left();
    } else {
        const double h = r.bottom() - r.top() + 1;
        scale = h / (minimum - maximum);
        origin = minimum;
        extent = h;
        pixelStart = r.top();
    }
    // Flipping the sign and dropping the extent mirrors the axis in place. In the horizontal case
    // of 0 to 10 on 100 pixels, value 10 now lands on 0 and value 3 on (3 - 10) * -10 = 70.
    if (scaling.maxMin) {
        scale = -scale;
        extent = 0;
    }
    if (!std::isfinite(scale) || scale == 0) {
        scale = 1;
        return false;
    }
    return true;
}

// Marks grow with the label text and the zoom: size 2000 at zoom 1.5 triples the base length. The
// floor of one pixel keeps them visible when zoomed far out.
double CChartAxis::majorTickLength() const
{
    const double z = chart ? chart->zoom : 1.0;
    return std::max(1.0, scaleFrom96DpiF(5) * textProperties.size / 1000.0 * z);
}

double CChartAxis::minorTickLength() const
{
    const double z = chart ? chart->zoom : 1.0;
    return std::max(1.0, scaleFrom96DpiF(3) * textProperties.size / 1000.0 * z);
}

// Twice the major tick length but without its one-pixel floor, so the gap may shrink below a pixel
// at small zooms.
double CChartAxis::labelGap() const
{
    const double z = chart ? chart->zoom : 1.0;
    return scaleFrom96DpiF(5) * 2 * textProperties.size / 1000.0 * z;
}

int CChartAxis::labelAlignment() const
{
    switch (position) {
    case Left:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    }
}

// The widest and the tallest label may be different ones, so the result is an upper bound for
// both. Rotation is held in 1/60000 of a degree: at 5400000, a quarter turn, a box of 40 by 10
// becomes 10 by 40.
QSizeF CChartAxis::maxLabelSize(const CAxisLabels& labels) const
{
    double w = 0, h = 0;
    for (const CAxisLabel& label : labels.labels) {
        w = std::max(w, label.textWidth);
        h = std::max(h, label.textHeight);
    }
    if (labels.rotation != 0) {
        const double a = labels.rotation / 60000.0 * M_PI / 180.0;
        const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
        return QSizeF(w * c + h * s, w * s + h * c);
    }
    return QSizeF(w, h);
}

// Returns the value on the crossing axis beside which the labels stand. The caller must set side
// to the axis position first, as only code 3 changes it, and crossingAxis must not be null.
double CChartAxis::labelCrossValue(quint8& side) const
{
    const CChartAxis* c = crossingAxis;
    // The value at the left or bottom end of the crossing axis on screen, which is its maximum
    // when that axis is reversed; high is the opposite end.
    const double low = c->isReversed() ? c->maximum : c->minimum;
    const double high = c->isReversed() ? c->minimum : c->maximum;
    switch (tickLabelPosition) {
    case 2:
        return position == Left || position == Bottom ? low : high;
    case 3:
        // The labels move to the far edge of the plot, and side turns over with them so that they
        // still grow outwards: a left axis gets its labels to the right of the plot.
        switch (position) {
        case Left:
            side = Right;
            return high;
        case Top:
            side = Bottom;
            return low;
        case Right:
            side = Left;
            return low;
        default:
            side = Top;
            return high;
        }
    default:
        return crossValue;
    }
}

// Margins are signed offsets from the plot edges: negative at left and top, positive at right and
// bottom, when labels stick out. p counts from the plot's corner. With a plot 200 wide, p 200, gap
// 10 and label width 30, the right margin is 240 - 1 - 199 = 40.
AxisMargins CChartAxis::marginBeside(quint8 side, double p, double gap, const QSizeF& maxSize,
                                     const QRect& plot)
{
    AxisMargins m;
    switch (side) {
    case Left:
        m.left = roundToInt(p - gap - maxSize.width());
        break;
    case Top:
        m.top = roundToInt(p - gap - maxSize.height());
        break;
    case Right:
        m.right = roundToInt(p + gap + maxSize.width()) - 1 - (plot.right() - plot.left());
        break;
    default:
        m.bottom = roundToInt(p + gap + maxSize.height()) - 1 - (plot.bottom() - plot.top());
        break;
    }
    return m;
}

// ---------------------------------------------------------------------------
// Category axis

void CCategoryAxis::reset()
{
    CChartAxis::reset();
    tickMarkSkip = 1;
    tickLabelSkip = 1;
    autoLabels = true;
}

// Skips are held at 1 or more because the label loop takes the remainder by the label skip.
bool CCategoryAxis::readExtraElement(const CSAXElement& element)
{
    const QString val = QStringLiteral("val");
    if (element.name == QLatin1String("tickMarkSkip"))
        tickMarkSkip = std::max(1, element.attributeInt(val, 1));
    else if (element.name == QLatin1String("tickLblSkip"))
        tickLabelSkip = std::max(1, element.attributeInt(val, 1));
    else if (element.name == QLatin1String("auto"))
        autoLabels = element.attributeBool(val, true);
    else
        return false;
    return true;
}

// Values equal to those set by reset() are left out, since reading the file back restores them.
void CCategoryAxis::writeExtraElements(CXmlWriter& writer) const
{
    // Schema order: "auto", then the label skip, then the tick-mark skip.
    if (!autoLabels)
        writer.writeValueElementBool(QStringLiteral("auto"), QStringLiteral("val"), false);
    if (tickLabelSkip != 1)
        writer.writeValueElementInt(QStringLiteral("tickLblSkip"), QStringLiteral("val"), tickLabelSkip);
    if (tickMarkSkip != 1)
        writer.writeValueElementInt(QStringLiteral("tickMarkSkip"), QStringLiteral("val"), tickMarkSkip);
}

QString CCategoryAxis::elementName() const
{
    return QStringLiteral("catAx");
}

// The range counts category slots: five categories give 0 to 5, or 0 to 4 when the value axis
// crosses at mid-category. Only visible series of types that use this axis count, and axis index 3
// marks a type that does not.
void CCategoryAxis::computeRange()
{
    minimum = kUnset;
    maximum = -kUnset;
    if (chart) {
        for (const auto& type : chart->plotArea.chartTypes) {
            if (type->axisIndex(this) == 3)
                continue;
            for (const CChartSeries* s : type->visibleSeries) {
                // Values may outnumber the categories or the reverse, so the longer list sets the
                // count.
                const int n = std::max(s->values(0).count(), s->values(1).count());
                maximum = std::max(maximum, double(n));
                const CSeriesValues& x = s->values(0);
                // Numeric x values of a scatter type are positions, not slots, and can stretch the
                // range to both sides, below zero as well.
                if (type->isScatter() && x.allNumeric) {
                    minimum = std::min(minimum, x.minimum);
                    maximum = std::max(maximum, x.maximum);
                }
            }
        }
    }
    // The minimum is never above zero, and this also replaces the sentinel when no scatter values
    // were met.
    minimum = std::min(0.0, minimum);
    if (chartNearlyEqual(maximum, -kUnset))
        maximum = minimum;
    // Empty data would give a range of zero width, which setupTransform refuses, so two slots are
    // assumed.
    if (minimum > maximum || chartNearlyEqual(minimum, maximum))
        maximum = minimum + 2;
    majorUnit = 1;
    // With mid-category crossing the first and last points sit on the plot edges, so n points span
    // n - 1 slots. A single category keeps its slot, as the range would otherwise collapse.
    if (crossesAtMidCategory() && !chartNearlyEqual(maximum, minimum + 1))
        maximum -= 1;
}

// Finds the series whose categories label the axis: types by index, series by idx, and the first
// one with categories of its own wins. Failing that, the first series of the last non-empty type
// is used. axisIndex belongs to the type of the returned series and is left alone when the result
// is null and no type had visible series.
CChartSeries* CCategoryAxis::labelSeries(int& axisIndex) const
{
    if (!chart)
        return nullptr;
    std::vector<CChartGraphic*> types;
    for (const auto& type : chart->plotArea.chartTypes)
        if (type->axisIndex(this) != 3)
            types.push_back(type.get());
    std::stable_sort(types.begin(), types.end(),
                     [](const CChartGraphic* a, const CChartGraphic* b) { return a->index < b->index; });
    CChartSeries* fallback = nullptr;
    for (CChartGraphic* type : types) {
        if (type->visibleSeries.empty())
            continue;
        axisIndex = type->axisIndex(this);
        std::vector<CChartSeries*> sorted = type->visibleSeries;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const CChartSeries* a, const CChartSeries* b) { return a->idx < b->idx; });
        for (CChartSeries* s : sorted)
            if (!s->categoriesImplicit)
                return s;
        fallback = sorted.front();
    }
    return fallback;
}

void CCategoryAxis::copyFrom(const CChartAxis& other)
{
    CChartAxis::copyFrom(other);
    // The source may be the other kind of axis; then only the common part is copied and the skips
    // stay as they are.
    if (const auto* o = dynamic_cast<const CCategoryAxis*>(&other)) {
        tickMarkSkip = o->tickMarkSkip;
        tickLabelSkip = o->tickLabelSkip;
        autoLabels = o->autoLabels;
    }
}

// The copy belongs to the target chart but still has no crossing axis from the source, so its
// links must be set up before labels can be laid out.
std::unique_ptr<CChartAxis> CCategoryAxis::clone(CChart* target) const
{
    auto copy = std::make_unique<CCategoryAxis>(target);
    copy->copyFrom(*this);
    return copy;
}

bool CCategoryAxis::crossesAtMidCategory() const
{
    if (isPolar || !crossingAxis || crossingAxis->isCategoryAxis())
        return false;
    return crossingAxis->isMidCat();
}

// When linked to the source, each label follows the format of its own point, so formats can differ
// along the axis.
const CNumberFormat* CCategoryAxis::labelNumberFormat(int i) const
{
    if (!sourceLinked)
        return numberFormat;
    int axisIndex = 0;
    const CChartSeries* s = labelSeries(axisIndex);
    return s ? s->numberFormatAt(axisIndex, i) : nullptr;
}

// Generated categories show their position counted from 1, so index 0 gives 1. An index outside
// the list formats an empty value, and colour is cleared first so that an early return leaves no
// old one behind.
QString CCategoryAxis::labelText(int i, QColor& colour) const
{
    colour = QColor();
    int axisIndex = 0;
    const CChartSeries* s = labelSeries(axisIndex);
    CWorkbook* book = chart ? chart->workbook() : nullptr;
    if (!s || !book)
        return QString();
    const CSeriesValues& list = s->values(0);
    CValue value;
    if (list.generated)
        value.setNumber(double(i + 1));
    else if (i >= 0 && i < list.count())
        value = list.at(i);
    return book->numberFormats().formatValue(value, labelNumberFormat(i), colour);
}

// O is the area around the plot and P the plot itself. Fills labels with text, value and size, and
// returns how far they reach beyond the plot. layoutLabels depends on the sizes, side and crossing
// values stored here, so this must run first.
AxisMargins CCategoryAxis::labelExtent(const QRect& O, const QRect& P, bool manualLayout, CAxisLabels& labels)
{
    AxisMargins m;
    labels.labels.clear();
    labels.side = position;
    labels.rotation = isPolar ? 0 : textProperties.rotation;
    int axisIndex = 0;
    const CChartSeries* s = labelSeries(axisIndex);
    if (tickLabelPosition == 0 || !s || (!crossingAxis && !isPolar))
        return m;
    const CSeriesValues& list = s->values(0);
    const int skip = std::max(1, tickLabelSkip);
    double v = minimum;
    // v advances for skipped categories too, so with a skip of 3 the labels carry minimum, minimum
    // + 3 and minimum + 6.
    for (int i = 0; i < list.count() && int(labels.labels.size()) < kMaxTicks; ++i, v += 1) {
        if (i % skip != 0)
            continue;
        CAxisLabel label;
        label.text = labelText(i, label.colour);
        label.value = v;
        labels.labels.push_back(label);
    }
    // Polar labels divide the circle by their number, so a category list shorter than the longest
    // series is filled up with empty labels to keep the spokes evenly spaced.
    if (isPolar)
        while (int(labels.labels.size()) < std::min(kMaxTicks, roundToInt(maximum)))
            labels.labels.push_back(CAxisLabel());
    if (labels.labels.empty())
        return m;
    // Same size as the plot but placed at zero, as marginBeside expects. Both axes keep this trial
    // transform afterwards, so setupTransform has to run again before positions in the real plot
    // are read.
    const QRect trial(0, 0, P.right() - P.left() + 1, P.bottom() - P.top() + 1);
    setupTransform(trial);
    if (crossingAxis)
        crossingAxis->setupTransform(trial);
    const double halfW = (P.right() - P.left() + 1) * 0.5;
    const double halfH = (P.bottom() - P.top() + 1) * 0.5;
    const double gap = labelGap();
    // The room along the axis for one label reaches to the next labelled category, so a larger
    // skip allows wider text.
    const double along = lengthToPixels(skip);
    double W = halfW, H = halfH;
    if (isPolar) {
        // Half the difference of the two widths, the free strip on one side of a centred plot.
        const double a = ((O.right() - O.left()) - (P.right() - P.left())) * 0.5;
        W = manualLayout ? a : std::max(halfW, a);
    } else if (labels.rotation == 0) {
        // With a manual layout the plot cannot move, so text must fit between it and the outer
        // edge, less the gap. Otherwise it may take up to half the plot across the axis, and the
        // margins follow from the measured size.
        if (manualLayout) {
            switch (position) {
            case Left:
                W = (P.left() - O.left()) - gap;
                H = along;
                break;
            case Top:
                H = (P.top() - O.top()) - gap;
                W = along;
                break;
            case Right:
                W = (O.right() - P.right()) - gap;
                H = along;
                break;
            default:
                H = (O.bottom() - P.bottom()) - gap;
                W = along;
                break;
            }
        } else if (isHorizontal()) {
            W = along;
        } else {
            H = along;
        }
    }
    const QFont font = textProperties.font(chart->zoom);
    const QTextOption option = labelOption(labelAlignment());
    for (CAxisLabel& label : labels.labels) {
        // The room can be negative when the gap exceeds the free strip, so it is limited to zero.
        // Rotated labels ignore the box.
        const QSizeF size = measureLabel(chart, label.text, font, option,
                                         QSizeF(std::max(0.0, W), std::max(0.0, H)), labels.rotation != 0);
        label.textWidth = size.width();
        label.textHeight = size.height();
    }
    // A manual plot stays where it is, so no margin is asked for. Otherwise the labels are placed
    // on trial around the plot, and the margins grow by what reaches past the outer area.
    if (isPolar) {
        if (manualLayout)
            return m;
        layoutPolarLabels(P, labels);
        for (const CAxisLabel& l : labels.labels) {
            if (l.x < O.left())
                m.left = std::min(m.left, roundToInt(l.x - O.left()));
            if (l.y < O.top())
                m.top = std::min(m.top, roundToInt(l.y - O.top()));
            if (l.x + l.width > O.right())
                m.right = std::max(m.right, roundToInt(l.x + l.width - O.right()));
            if (l.y + l.height > O.bottom())
                m.bottom = std::max(m.bottom, roundToInt(l.y + l.height - O.bottom()));
        }
        return m;
    }
    const QSizeF maxSize = maxLabelSize(labels);
    const double G = labelCrossValue(labels.side);
    m = marginBeside(labels.side, crossingAxis->valueToPixel(G), gap, maxSize, P);
    if (labels.side == Top || labels.side == Bottom) {
        if (crossingAxis->isMidCat()) {
            const CAxisLabel* first = &labels.labels.front();
            const CAxisLabel* last = &labels.labels.back();
            if (isReversed())
                std::swap(first, last);
            m.left = -roundToInt(first->textHeight / 2);
            m.right = roundToInt(last->textHeight / 2);
        }
    } else {
        // Half the tallest label is reserved above and below, for text centred near the ends of a
        // vertical axis.
        m.bottom = roundToInt(maxSize.height() * 0.5);
        m.top = -m.bottom;
    }
    for (CAxisLabel& label : labels.labels)
        label.crossValue = G;
    return m;
}

// Places the labels in plot coordinates. c is the length of one category, whatever the skip, so a
// label is centred on its own category and not on the group it stands for.
void CCategoryAxis::layoutLabels(const QRect& P, CAxisLabels& labels)
{
    if (isPolar) {
        layoutPolarLabels(P, labels);
        return;
    }
    const CChartAxis* V = crossingAxis;
    if (!V)
        return;
    const double gap = labelGap();
    const double c = lengthToPixels(1);
    const bool midCat = V->isMidCat();
    for (CAxisLabel& label : labels.labels) {
        const double w = label.textWidth, h = label.textHeight;
        // dx leads from the category's starting edge to the left of the text. With c 50 and w 30
        // it is 10, so the text covers 10 to 40 of the slot; at mid-category the text is centred
        // on the point itself.
        const double dx = midCat ? -w / 2 : (c - w) / 2;
        // Upwards is negative here, as the slot lies above its starting edge: c 50 and h 10 give
        // -30, so the text covers 30 to 20 pixels above it.
        const double dy = midCat ? -h / 2 : -h - (c - h) / 2;
        const double at = valueToPixel(label.value);
        const double cross = V->valueToPixel(label.crossValue);
        if (isHorizontal()) {
            // On a reversed axis the slot extends to the other side of its starting edge, so the
            // offset is mirrored, with the text width included.
            label.x = isReversed() ? at - (dx + w) : at + dx;
            label.y = labels.side == Top ? cross - h - gap : cross + gap;
        } else {
            label.y = isReversed() ? at - (dy + h) : at + dy;
            label.x = labels.side != Left ? cross + gap : cross - gap - w;
        }
        label.width = w;
        label.height = h;
    }
}

// Goes clockwise from the top on a circle one gap outside the plot. Four labels stand at top,
// right, bottom and left. The anchor changes with the angle so that the text lies outside the
// circle: centred at top and bottom, starting at the point on the right half and ending at it on
// the left.
void CCategoryAxis::layoutPolarLabels(const QRect& P, CAxisLabels& labels) const
{
    const QPointF centre = rectCentre(P);
    const double r = (P.right() - P.left() + 1) * 0.5 + labelGap();
    const int n = int(labels.labels.size());
    double t = M_PI / 2;
    for (CAxisLabel& label : labels.labels) {
        const double w = label.textWidth, h = label.textHeight;
        double x = std::cos(t) * r + centre.x();
        double y = -std::sin(t) * r + centre.y();
        if (chartNearlyEqual(t, M_PI / 2)) {
            y -= h;
            x -= w / 2;
        } else if (chartNearlyEqual(t, -M_PI / 2)) {
            x -= w / 2;
        } else if (t > -M_PI / 2) {
            y -= h / 2;
        } else {
            x -= w;
            y -= h / 2;
        }
        label.x = x;
        label.y = y;
        label.width = w;
        label.height = h + 0.5;
        t -= 2 * M_PI / n;
    }
}

// ---------------------------------------------------------------------------
// Value axis

void CValueAxis::reset()
{
    // Zero units mean automatic steps. percentApplied is cleared because bounds read next are
    // fractions again, which computeRange must scale once more.
    CChartAxis::reset();
    fixedMajorUnit = minorUnit = 0;
    crossBetweenMidCat = percentAxis = percentApplied = false;
}

bool CValueAxis::readExtraElement(const CSAXElement& element)
{
    const QString val = QStringLiteral("val");
    // A unit that is not finite counts as zero and so as automatic.
    const auto unit = [&]() {
        const double v = element.attributeDouble(val, 0);
        return std::isfinite(v) ? v : 0.0;
    };
    if (element.name == QLatin1String("minorUnit"))
        minorUnit = unit();
    else if (element.name == QLatin1String("majorUnit"))
        fixedMajorUnit = unit();
    else if (element.name == QLatin1String("crossBetween") &&
             element.attributeValue(val) == QLatin1String("midCat"))
        crossBetweenMidCat = true;
    else
        return false;
    return true;
}

void CValueAxis::writeExtraElements(CXmlWriter& writer) const
{
    const QString val = QStringLiteral("val");
    writer.writeValueElementText(QStringLiteral("crossBetween"), val,
                                 crossBetweenMidCat ? "midCat" : "between");
    // Units are held in percent on a percent scale but stored as fractions: 20 is written as 0.2.
    // A zero unit is left out, which reads back as automatic.
    const double divisor = isPercentScale() ? 100.0 : 1.0;
    if (std::fabs(fixedMajorUnit) >= 1e-12)
        writer.writeValueElementDouble(QStringLiteral("majorUnit"), val, fixedMajorUnit / divisor);
    if (std::fabs(minorUnit) >= 1e-12)
        writer.writeValueElementDouble(QStringLiteral("minorUnit"), val, minorUnit / divisor);
}

QString CValueAxis::elementName() const
{
    return QStringLiteral("valAx");
}

// Without a unit of its own the minor step divides the major one into five, so a major unit of 20
// gives 4.
double CValueAxis::minorStep() const
{
    return std::fabs(minorUnit) >= 1e-12 ? minorUnit : majorUnit / 5;
}

void CValueAxis::copyFrom(const CChartAxis& other)
{
    CChartAxis::copyFrom(other);
    if (const auto* o = dynamic_cast<const CValueAxis*>(&other)) {
        fixedMajorUnit = o->fixedMajorUnit;
        minorUnit = o->minorUnit;
        crossBetweenMidCat = o->crossBetweenMidCat;
        // The bounds and units come over already in percent: never scale them twice.
        percentAxis = o->percentAxis;
        percentApplied = o->percentApplied;
    }
}

std::unique_ptr<CChartAxis> CValueAxis::clone(CChart* target) const
{
    auto copy = std::make_unique<CValueAxis>(target);
    copy->copyFrom(*this);
    return copy;
}

// Gathers the data range from the chart types on this axis and then picks one of four ways: a
// fixed range for a substituted axis, whole indexes, percent, or plain automatic scaling.
// percentAxis is passed from type to type, so an earlier answer reaches the next one.
void CValueAxis::computeRange()
{
    minimum = kUnset;
    maximum = -kUnset;
    percentAxis = true;
    bool indexed = false;
    bool zeroBase = false;
    if (chart) {
        for (const auto& type : chart->plotArea.chartTypes) {
            // This ends the search at once and overrides what earlier types contributed.
            if (type->substitutedAxis == this) {
                minimum = 0;
                maximum = 2;
                majorUnit = 0.5;
                return;
            }
            const int role = type->axisIndex(this);
            if (role == 3)
                continue;
            // Once one type asks for it, the flag stays set; scatter and bubble types do not ask.
            // It lets autoScale start the axis lower than the smallest value.
            if (!zeroBase)
                zeroBase = role == 1 && !type->isScatter() && !type->isBubble();
            bool percent = percentAxis;
            type->valueRange(role, minimum, maximum, indexed, percent);
            percentAxis = percent;
        }
    } else {
        percentAxis = false;
    }
    // Indexes run from 0 in steps of 1, without rounding and without regard to fixed bounds. An
    // unset or zero maximum becomes 2 so that the range is not empty.
    if (indexed) {
        majorUnit = 1;
        minimum = 0;
        if (isUnsetValue(maximum) || std::fabs(maximum) < 1e-12)
            maximum = 2;
        return;
    }
    if (!percentAxis) {
        autoScale(zeroBase);
        return;
    }
    // Bounds and units come from the file as fractions and are scaled in place, so this may happen
    // only once: a second pass would turn 0.5 from 50 into 5000. The partner's crossesAt is scaled
    // along because it is a position on this axis.
    if (!percentApplied) {
        if (scaling.hasMinimum)
            scaling.minimum *= 100;
        if (scaling.hasMaximum)
            scaling.maximum *= 100;
        minorUnit *= 100;
        fixedMajorUnit *= 100;
        if (crossingAxis)
            crossingAxis->crossesAt *= 100;
        percentApplied = true;
    }
    autoScale(zeroBase);
    // The head room of autoScale makes no sense past the full share: data from 0 to 100 comes back
    // as 0 to 120 in steps of 20 and is cut to 100. Fixed bounds are left as given.
    if (!scaling.hasMaximum)
        maximum = std::min(maximum, 100.0);
    if (!scaling.hasMinimum)
        minimum = std::max(minimum, -100.0);
}

// Chooses bounds and a major unit of 1, 2 or 5 times a power of ten, with at most ten steps unless
// the unit is fixed. Fixed bounds replace the data bounds and are kept unrounded. The data range
// comes in through minimum and maximum, which are overwritten with the result.
void CValueAxis::autoScale(bool zeroBase)
{
    double lo = scaling.hasMinimum ? scaling.minimum : minimum;
    double hi = scaling.hasMaximum ? scaling.maximum : maximum;
    bool autoLo = !scaling.hasMinimum;
    bool autoHi = !scaling.hasMaximum;
    bool mirrored = false;
    double v = 0;
    if (isUnsetValue(lo) && isUnsetValue(hi)) {
        lo = hi = 0;
    } else {
        if (isUnsetValue(lo))
            lo = hi;
        else if (isUnsetValue(hi))
            hi = lo;
        // A range with nothing above zero is turned into a positive one, so the rules below need
        // only one direction. The flags swap with the bounds. Values from -80 to -5 are handled as
        // 5 to 80 and end as -90 to 0.
        if (hi <= 0 && lo < 0) {
            const double l = lo;
            lo = -hi;
            hi = -l;
            std::swap(autoLo, autoHi);
            mirrored = true;
        }
        // Keeps the real lower value, since lo may be moved below it; the head room test in the
        // loop compares against the data.
        v = lo;
        if (autoLo && lo > 0) {
            // The axis starts at zero unless the values lie close together, with the smallest at
            // least five sixths of the largest. So 50 to 80 starts at 0, while 90 to 100 stays
            // near its data and, with zeroBase, is lowered by half its span to 85.
            if (lo / hi < 0.8333333333333334 || chartNearlyEqual(hi, lo))
                lo = 0;
            else if (zeroBase && !isPolar)
                lo = lo - (hi - lo) / 2;
        }
    }
    double top = hi;
    // A range of zero width is opened upwards: 5 becomes 5 to 10, and 0 becomes 0 to 2. Only a
    // fixed upper bound with an automatic lower one opens downwards. hi itself stays, because the
    // head room test needs the data value.
    if (chartNearlyEqual(hi, lo)) {
        if (autoHi || !autoLo)
            top = std::fabs(hi) < 1e-12 ? 2 : 2 * hi;
        else
            lo = std::fabs(lo) < 1e-12 ? -0.5 : lo / 2;
    }
    const double range = top - lo;
    const double r = range / 10;
    // A fixed unit that is not positive, not finite or too small for the range is automatic.
    const bool fixedUnit = std::isfinite(fixedMajorUnit) && fixedMajorUnit > 1e-12 &&
                           std::fabs(range) / fixedMajorUnit <= kMaxTicks;
    double mantissa = 1;
    double power = 1;
    double k = 1;
    if (fixedUnit) {
        k = fixedMajorUnit;
    } else if (std::isfinite(r) && std::fabs(r) > 1e-300) {
        power = std::pow(10.0, std::floor(std::log10(std::fabs(r))));
        const double ratio = std::fabs(r) / power;
        // Rounds a tenth of the range up to the next of 1, 2, 5 or 10. A range of 37 gives 3.7 and
        // so a unit of 5; a range of 80 gives 8, which becomes 10 and is carried into the power.
        mantissa = ratio <= 1 ? 1 : ratio <= 2 ? 2 : ratio <= 5 ? 5 : 10;
        if (mantissa == 10) {
            mantissa = 1;
            power *= 10;
        }
        k = mantissa * power;
    }
    double m = lo, M = top;
    // Rounds the bounds outwards to whole units and takes the next coarser unit while there are
    // more than ten steps. For 0 to 100 the unit 10 gives 110 and eleven steps, so 20 is tried and
    // gives 0 to 120. The pass limit guarantees an end for extreme values.
    for (int pass = 0; pass < 64; ++pass) {
        if (autoLo) {
            m = std::floor(snappedQuotient(lo, k)) * k;
            if (m > lo && !chartNearlyEqual(m, lo))
                m -= k;
            // If the data fill more than about 95 percent of the span, another unit is added below
            // so the lowest point does not touch the edge. A bound at zero stays, as the axis base
            // belongs there, and polar axes get no extra room.
            if (!isPolar && m != 0 && (top - v) / (top - m) > 0.9523809523809523)
                m -= k;
        } else {
            m = lo;
        }
        if (autoHi) {
            M = std::ceil(snappedQuotient(top, k)) * k;
            if (M < top && !chartNearlyEqual(M, top))
                M += k;
            // The same test at the top, measured from the new lower bound, which is why m has to
            // be settled first.
            if (!isPolar && M != 0 && (hi - m) / (M - m) > 0.9523809523809523)
                M += k;
        } else {
            M = top;
        }
        if (fixedUnit || std::floor(snappedQuotient(M - m, k)) <= 10)
            break;
        if (mantissa == 1) {
            mantissa = 2;
        } else if (mantissa == 2) {
            mantissa = 5;
        } else {
            mantissa = 1;
            power *= 10;
        }
        k = mantissa * power;
    }
    majorUnit = k;
    // Undoes the earlier mirroring; the bounds change places as well as sign.
    if (mirrored) {
        minimum = -M;
        maximum = -m;
    } else {
        minimum = m;
        maximum = M;
    }
}

// Unlike the category axis, this looks at hidden series too, and only at the first type that uses
// the axis. axisIndex is 3 if there is none; a type without series gives null with its own role.
CChartSeries* CValueAxis::labelSeries(int& axisIndex) const
{
    axisIndex = 3;
    if (!chart)
        return nullptr;
    std::vector<CChartGraphic*> types;
    for (const auto& type : chart->plotArea.chartTypes)
        types.push_back(type.get());
    std::stable_sort(types.begin(), types.end(),
                     [](const CChartGraphic* a, const CChartGraphic* b) { return a->index < b->index; });
    for (CChartGraphic* type : types) {
        const int role = type->axisIndex(this);
        if (role == 3)
            continue;
        axisIndex = role;
        CChartSeries* best = nullptr;
        for (const auto& s : type->series)
            if (!best || s->idx < best->idx)
                best = s.get();
        return best;
    }
    return nullptr;
}

// A linked axis takes the format of the first point of its label series. On a percent scale that
// format, or a missing one, gives way to a whole percent format, while an unlinked format of the
// axis is respected.
const CNumberFormat* CValueAxis::labelFormat() const
{
    const CNumberFormat* format = numberFormat;
    if (sourceLinked) {
        int role = 3;
        const CChartSeries* s = labelSeries(role);
        format = s && role != 3 ? s->numberFormatAt(role, 0) : nullptr;
    }
    if (isPercentScale() && (!numberFormat || sourceLinked)) {
        if (CWorkbook* book = chart ? chart->workbook() : nullptr)
            format = book->numberFormats().formatForCode(QStringLiteral("0%"));
    }
    return format;
}

// Creates one label per major step and returns the margins, as the category version does, but does
// not use the outer area or the manual layout flag.
AxisMargins CValueAxis::labelExtent(const QRect&, const QRect& R, bool, CAxisLabels& labels)
{
    AxisMargins e;
    labels.labels.clear();
    labels.side = position;
    labels.rotation = textProperties.rotation;
    CWorkbook* book = chart ? chart->workbook() : nullptr;
    if (tickLabelPosition == 0 || !book)
        return e;
    const CNumberFormat* format = labelFormat();
    const QFont font = textProperties.font(chart->zoom);
    const QFontMetricsF metrics(font);
    const double step = majorStep();
    const bool percent = isPercentScale();
    if (step > 0 && std::isfinite(step)) {
        for (int i = 0; i < kMaxTicks; ++i) {
            // Multiplying the index avoids the rounding error that repeated adding would pile up.
            // The tolerance below keeps the last label when the product comes out slightly above
            // the maximum.
            const double v = minimum + i * step;
            if (v > maximum && !chartNearlyEqual(v, maximum))
                break;
            CAxisLabel label;
            CValue value;
            // The scale counts in percent but the percent format multiplies by 100 itself, so 50
            // is handed over as 0.5.
            value.setNumber(percent ? v / 100 : v);
            label.text = book->numberFormats().formatValue(value, format, label.colour);
            const QSizeF size = labels.rotation != 0 ? metrics.size(0, label.text)
                                                     : metrics
                                                           .boundingRect(QRectF(0, 0, R.width(), R.height()),
                                                                         Qt::TextWrapAnywhere, label.text)
                                                           .size();
            label.textWidth = size.width();
            label.textHeight = size.height();
            label.value = v;
            labels.labels.push_back(label);
        }
    }
    // Polar value labels run up the vertical spoke and need no margin. Position and label
    // placement are changed on the axis itself and so outlast this call.
    if (isPolar) {
        labels.side = Left;
        position = Left;
        tickLabelPosition = 1;
        return e;
    }
    if (labels.labels.empty() || !crossingAxis)
        return e;
    const QRect trial(0, 0, R.right() - R.left() + 1, R.bottom() - R.top() + 1);
    setupTransform(trial);
    crossingAxis->setupTransform(trial);
    const QSizeF maxSize = maxLabelSize(labels);
    const double c = labelCrossValue(labels.side);
    e = marginBeside(labels.side, crossingAxis->valueToPixel(c), labelGap(), maxSize, R);
    if (labels.side == Left || labels.side == Right) {
        // End labels are centred on the first and last tick, so half of the text reaches past the
        // plot.
        e.bottom = roundToInt(maxSize.height() / 2);
        e.top = -e.bottom;
    } else {
        const CAxisLabel* first = &labels.labels.front();
        const CAxisLabel* last = &labels.labels.back();
        // The labels run from minimum to maximum, so on a reversed axis the first one is at the
        // right edge.
        if (isReversed())
            std::swap(first, last);
        e.left = roundToInt(first->textWidth / 2);
        e.right = roundToInt(last->textWidth / 2);
    }
    for (CAxisLabel& label : labels.labels)
        label.crossValue = c;
    return e;
}

// Needs the final transform of both axes and the labels from labelExtent. Labels are centred on
// their tick, not in a slot as on a category axis.
void CValueAxis::layoutLabels(const QRect& R, CAxisLabels& labels)
{
    const double gap = labelGap();
    if (isPolar) {
        const double x0 = (R.left() + R.right()) / 2.0 - gap;
        double y = (R.top() + R.bottom()) / 2.0;
        // The transform spreads the range over the whole plot, but a polar axis has just the
        // radius, hence half a step. With 0 to 10 on 200 pixels, a step of 2 moves up 20 pixels
        // and the maximum ends 100 above the centre.
        const double step = lengthToPixels(majorStep() / 2);
        for (CAxisLabel& label : labels.labels) {
            label.x = x0 - label.textWidth;
            label.y = y - label.textHeight / 2;
            label.width = label.textWidth;
            label.height = label.textHeight;
            y -= step;
        }
        return;
    }
    if (!crossingAxis)
        return;
    for (CAxisLabel& label : labels.labels) {
        const double w = label.textWidth, h = label.textHeight;
        // The crossing value belongs to the other axis, so that axis converts it; this one gives
        // the position along itself.
        const double cross = crossingAxis->valueToPixel(label.crossValue);
        if (isHorizontal()) {
            label.x = valueToPixel(label.value) - w / 2;
            label.y = labels.side == Top ? cross - h - gap : cross + gap;
        } else {
            label.y = valueToPixel(label.value) - h / 2;
            label.x = labels.side != Left ? cross + gap : cross - gap - w;
        }
        label.width = w;
        label.height = h;
    }
}

} // namespace KS
