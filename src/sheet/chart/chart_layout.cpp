/*
 * Moves a chart's manual layout and axis scaling between XML and plain fields, and turns layout
 * fractions into integer rectangles. Both readXml() methods start from reset(), so nothing
 * survives an earlier read, and the flags they set decide which optional values writeXml() puts
 * out. The placing methods multiply x, y, w and h by the size of a reference rectangle and cut the
 * results with truncated(). They do not look at the has flags, so a value that was not read counts
 * as 0.
 */
#include "sheet/chart/chart_layout.h"

#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/chart/chart_exceptions.h"

namespace KS {

namespace {

// The position in both tables is the index i of setValue() and setMode(), so the order must match
// the arrays there and in writeXml().
const char* const kValueNames[] = {"x", "y", "w", "h"};
const char* const kModeNames[] = {"xMode", "yMode", "wMode", "hMode"};

// Toward zero. Fractions read from files may be anything: lengths are kept far
// enough inside int's range that adding them to coordinates cannot overflow.
int truncated(double v)
{
    constexpr double kLimit = 1 << 24;
    // Only NaN differs from itself. Converting it to int would be undefined.
    if (!(v == v))
        return 0;
    // The cast drops the fraction, so 2.7 gives 2 and -2.7 gives -2; 1e12 is held at 16777216.
    return int(qBound(-kLimit, v, kLimit));
}

} // namespace

void ChartManualLayout::reset()
{
    *this = ChartManualLayout();
}

std::unique_ptr<ChartManualLayout> ChartManualLayout::clone() const
{
    return std::make_unique<ChartManualLayout>(*this);
}

void ChartManualLayout::setValue(int i, double value)
{
    double* values[] = {&x, &y, &w, &h};
    bool* flags[] = {&hasX, &hasY, &hasW, &hasH};
    if (i < 0 || i > 3)
        return;
    *values[i] = value;
    *flags[i] = true;
}

void ChartManualLayout::setMode(int i, quint8 mode)
{
    quint8* modes[] = {&xMode, &yMode, &wMode, &hMode};
    bool* flags[] = {&hasXMode, &hasYMode, &hasWMode, &hasHMode};
    if (i < 0 || i > 3)
        return;
    *modes[i] = mode;
    *flags[i] = true;
}

void ChartManualLayout::readXml(const CSAXElement& manualLayout)
{
    reset();
    for (const auto& child : manualLayout.children) {
        const QString& name = child->name;
        const QString val = child->attributeValue(QStringLiteral("val"));
        if (name == QLatin1String("layoutTarget")) {
            innerTarget = val == QLatin1String("inner");
            continue;
        }
        for (int i = 0; i < 4; ++i) {
            if (name == QLatin1String(kModeNames[i])) {
                // Only "edge" is stored. For "factor" the mode stays 0 with its flag unset, so
                // writeXml() leaves that element out.
                if (val == QLatin1String("edge"))
                    setMode(i, 1);
                break;
            }
            if (name == QLatin1String(kValueNames[i])) {
                setValue(i, child->attributeDouble(QStringLiteral("val"), 0));
                break;
            }
        }
    }
}

void ChartManualLayout::writeXml(CXmlWriter& writer) const
{
    const bool modeFlags[] = {hasXMode, hasYMode, hasWMode, hasHMode};
    const quint8 modes[] = {xMode, yMode, wMode, hMode};
    const bool valueFlags[] = {hasX, hasY, hasW, hasH};
    const double values[] = {x, y, w, h};
    writer.writeStartElement(QStringLiteral("layout"));
    writer.writeStartElement(QStringLiteral("manualLayout"));
    if (innerTarget)
        writer.writeValueElementText(QStringLiteral("layoutTarget"), QStringLiteral("val"), "inner");
    for (int i = 0; i < 4; ++i)
        if (modeFlags[i])
            writer.writeValueElementText(QString::fromLatin1(kModeNames[i]), QStringLiteral("val"),
                                         modes[i] == 1 ? "edge" : "factor");
    // A second loop, because the schema wants the four modes ahead of the four values. A stored 0
    // is still written, since the flag decides and not the number.
    for (int i = 0; i < 4; ++i)
        if (valueFlags[i])
            writer.writeValueElementDouble(QString::fromLatin1(kValueNames[i]), QStringLiteral("val"),
                                           values[i]);
    writer.writeEndElement();
    writer.writeEndElement();
}

// xMode and yMode play no part here. With r from 0 to 99, W is 100; x = 0.1 and w = 0.5 give left
// 10 and right 60 in factor mode, or right 50 in edge mode, where w counts from r.left(). Corners
// are inclusive, so 10 to 60 is 51 wide.
QRect ChartManualLayout::place(const QRect& r) const
{
    const double W = r.right() - r.left() + 1;
    const double H = r.bottom() - r.top() + 1;
    const int left = r.left() + truncated(x * W);
    const int top = r.top() + truncated(y * H);
    const int right = wMode == 0 ? left + truncated(W * w) : r.left() + truncated(W * w);
    const int bottom = hMode == 0 ? top + truncated(H * h) : r.top() + truncated(H * h);
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// x and y are fractions of r's size, added to d in factor mode and to the edges of r in edge mode.
// wMode and hMode are not consulted: w and h are taken as sizes.
QRect ChartManualLayout::placeRelative(const QRect& r, const QRect& d) const
{
    const double W = r.right() - r.left() + 1;
    const double H = r.bottom() - r.top() + 1;
    int dx = truncated(x * W);
    // A default rectangle that runs backwards flips the offset. So does an empty one, whose right
    // is left - 1 in QRect.
    if (d.right() < d.left())
        dx = -dx;
    int dy = truncated(y * H);
    if (d.bottom() < d.top())
        dy = -dy;
    const int left = dx + (xMode == 1 ? r.left() : d.left());
    const int top = dy + (yMode == 1 ? r.top() : d.top());
    return QRect(QPoint(left, top), QPoint(left + truncated(W * w), top + truncated(H * h)));
}

QRect ChartManualLayout::scaledSize(const QRect& r) const
{
    const double W = r.right() - r.left() + 1;
    const double H = r.bottom() - r.top() + 1;
    // This constructor takes a position and a size, so the width is exactly truncated(W * w), and
    // the origin of r is not added.
    return QRect(truncated(x * W), truncated(y * H), truncated(W * w), truncated(H * h));
}

void ChartAxisScaling::readXml(const CSAXElement& scaling)
{
    reset();
    for (const auto& child : scaling.children) {
        const QString& name = child->name;
        if (name == QLatin1String("orientation")) {
            maxMin = child->attributeValue(QStringLiteral("val")) == QLatin1String("maxMin");
        } else if (name == QLatin1String("min")) {
            hasMinimum = true;
            minimum = child->attributeDouble(QStringLiteral("val"), 0);
        } else if (name == QLatin1String("max")) {
            hasMaximum = true;
            maximum = child->attributeDouble(QStringLiteral("val"), 0);
        } else if (name == QLatin1String("logBase")) {
            // Bounds read before this element stay set when the exception leaves.
            throw EChartUnsupportedException("Logarithmic scale not supported.");
        }
    }
}

void ChartAxisScaling::writeXml(CXmlWriter& writer, bool percent) const
{
    // On a percent axis a held 50 goes out as 0.5.
    const double divisor = percent ? 100.0 : 1.0;
    writer.writeStartElement(QStringLiteral("scaling"));
    writer.writeValueElementText(QStringLiteral("orientation"), QStringLiteral("val"),
                                 maxMin ? "maxMin" : "minMax");
    // The schema puts "max" before "min".
    if (hasMaximum)
        writer.writeValueElementDouble(QStringLiteral("max"), QStringLiteral("val"), maximum / divisor);
    if (hasMinimum)
        writer.writeValueElementDouble(QStringLiteral("min"), QStringLiteral("val"), minimum / divisor);
    writer.writeEndElement();
}

} // namespace KS
