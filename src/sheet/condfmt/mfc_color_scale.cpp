/*
 * Reads, writes, copies and evaluates two kinds of rule. A colour scale turns a cell's number into
 * a colour blended between its stops; a data bar turns it into the percentages, colours and flags
 * of a DataBarGeometry. Both get their limits from threshold objects that they own and that are
 * evaluated for the given cell. A data bar is stored in two places tied by one id: the main
 * element, whose reading sets defaults, and an x14 extension, whose reading then refines the same
 * fields. So the main element has to be read before its extension.
 */
#include "sheet/condfmt/mfc_color_scale.h"

#include "core/localization/localization.h"
#include "core/number/number_helpers.h"
#include "core/text/text_helpers.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/condfmt/conditional_formatting_block.h"
#include "sheet/io/color_reference.h"
#include "sheet/value/spreadsheetml_vocabulary.h"

#include <QUuid>
#include <cmath>

namespace KS {

namespace {

const QString kDataBarExtensionUri = QStringLiteral("{B025F937-C7B1-47D3-B67F-A62EFF666E3E}");
const QString kX14Namespace = QStringLiteral("http://schemas.microsoft.com/office/spreadsheetml/2009/9/main");

QString argbText(const QColor& colour)
{
    return colorHexString(colour, QColor::HexArgb);
}

// An unknown or missing name gives 0, so the first entry of each name table doubles as the
// default.
int indexOfName(const QString* names, int count, const QString& text)
{
    for (int i = 0; i < count; ++i) {
        if (names[i] == text)
            return i;
    }
    return 0;
}

// The index in this table is the value kept in axisPosition, so the order must match the Axis
// constants, with AxisNone last.
const QString* axisNames()
{
    static const QString names[] = {QStringLiteral("automatic"), QStringLiteral("middle"),
                                    QStringLiteral("none")};
    return names;
}

// Like axisNames: the index is the stored direction, and DirectionRightToLeft must stay the last
// entry.
const QString* directionNames()
{
    static const QString names[] = {QStringLiteral("context"), QStringLiteral("leftToRight"),
                                    QStringLiteral("rightToLeft")};
    return names;
}

// An invalid QColor means that no colour was given; it becomes opaque black.
quint32 rgbOrBlack(const QColor& colour)
{
    return colour.isValid() ? colour.rgba() : 0xFF000000u;
}

} // namespace

// A position outside the table gives an empty string instead of reading past the array.
QString dataBarAxisPositionName(int position)
{
    return position >= 0 && position <= AxisNone ? axisNames()[position] : QString();
}

QString dataBarDirectionName(int direction)
{
    return direction >= 0 && direction <= DirectionRightToLeft ? directionNames()[direction] : QString();
}

// The new stop belongs to the given rule, not to the rule of the stop it was copied from.
std::unique_ptr<CMFCRuleObject> CMFCRuleColorScaleObject::clone(CMFCRule* owner) const
{
    auto copy = std::make_unique<CMFCRuleColorScaleObject>(owner);
    copy->copyFrom(*this);
    return copy;
}

void CMFCRuleColorScaleObject::writeXml(CXmlWriter& writer) const
{
    writer.writeStartElement(QStringLiteral("cfvo"));
    writer.writeAttribute(QStringLiteral("type"), cfvoTypeName(type));
    // Types without a value get no val attribute at all, rather than an empty one.
    if (cfvoTypeHasValue(type))
        writer.writeAttribute(QStringLiteral("val"), valueText());
    writer.writeEndElement();
}

// The stops go from last to first while the rule they were given as owner still stands.
CMFCRuleColorScale::~CMFCRuleColorScale()
{
    while (!objects.empty())
        objects.pop_back();
}

// The cast is unchecked, so other must be a colour scale. It must also be a different object,
// because the own stops are cleared before the source's are read.
void CMFCRuleColorScale::copyFrom(const CMFCRule& other)
{
    CMFCRule::copyFrom(other);
    const auto& source = static_cast<const CMFCRuleColorScale&>(other);
    objects.clear();
    for (const auto& stop : source.objects) {
        // The stop's clone is declared to return the base type but makes a
        // CMFCRuleColorScaleObject, so the downcast holds. release hands the ownership on to the
        // vector.
        std::unique_ptr<CMFCRuleObject> copy = stop->clone(this);
        objects.emplace_back(static_cast<CMFCRuleColorScaleObject*>(copy.release()));
    }
    colors = source.colors;
}

// Without an owner the copy points to the source's block, but it is not added to that block's
// rules; that is left to the caller.
std::unique_ptr<CMFCRule> CMFCRuleColorScale::clone(CConditionalFormattingBlock* owner) const
{
    auto copy = std::make_unique<CMFCRuleColorScale>(owner ? owner : block);
    copy->copyFrom(*this);
    return copy;
}

// Only the stops can hold references; the colours need no shifting.
void CMFCRuleColorScale::shiftReferences(const CellRange& area, int count)
{
    for (const auto& stop : objects)
        stop->shiftReferences(area, count);
}

// Old stops and colours are dropped first, so a rule can be read again. On false, error is set and
// the rule may be left half filled, so it should not be used.
bool CMFCRuleColorScale::readXml(const CSAXElement& element, bool x14, const std::vector<CDifferentialStyle>&,
                                 const QVector<QColor>& palette, const QVector<QColor>& theme, QString& error)
{
    while (!objects.empty())
        objects.pop_back();
    colors.clear();
    readPriority(element);
    const CSAXElement* scale = element.findChild(QStringLiteral("colorScale"));
    if (!scale) {
        error = QStringLiteral("colorScale") + loadString("strInvalidXLSXFile");
        return false;
    }
    // Stops and colours are collected in two lists and paired by position, so it does not matter
    // how the two kinds of element are mixed.
    for (const auto& child : scale->children) {
        if (child->name == QLatin1String("cfvo")) {
            auto stop = std::make_unique<CMFCRuleColorScaleObject>(this);
            if (!stop->readXml(*child, x14, error))
                return false;
            objects.push_back(std::move(stop));
        } else if (child->name == QLatin1String("color")) {
            colors.push_back(resolveColorElement(*child, palette, theme));
        }
    }
    // Each stop needs its colour, since colorAt uses the same index for both. An empty scale
    // passes here and later colours nothing.
    if (objects.size() == colors.size())
        return true;
    error = QStringLiteral("Invalid colorScale: m_Objects.size <> m_Colors.size");
    return false;
}

// The caller must have opened the rule's element: the first two attributes land on it, so they
// have to come before any child is started.
void CMFCRuleColorScale::writeXml(CXmlWriter& writer, const ConditionalFormatWriterContext&) const
{
    writer.writeAttribute(QStringLiteral("type"), QStringLiteral("colorScale"));
    writer.writeAttributeInt(QStringLiteral("priority"), priority);
    writer.writeStartElement(QStringLiteral("colorScale"));
    // All stops are written before all colours; the order inside each group keeps the pairs
    // together.
    for (const auto& stop : objects)
        stop->writeXml(writer);
    for (const QColor& colour : colors)
        writer.writeValueElement(QStringLiteral("color"), QStringLiteral("rgb"), argbText(colour));
    writer.writeEndElement();
}

// Two stops at 0 and 10 with x = 2.5 give t = 0.25, a quarter of the way from the first colour to
// the last. With stops at 0, 50 and 100, x = 75 falls in the upper half and gives t = 0.5 between
// the second and third colour. An invalid colour means that the cell gets none.
QColor CMFCRuleColorScale::colorAt(const Cell& cell, double x) const
{
    // Fewer than two stops colour nothing.
    if (objects.size() < 2 || colors.size() < objects.size())
        return QColor();
    double lo = objects.front()->thresholdValue(cell);
    double hi = objects.back()->thresholdValue(cell);
    QColor c0 = colors.front();
    QColor c1 = colors.back();
    // Equal limits leave no range to blend over and would divide by zero below.
    if (thresholdsNearlyEqual(lo, hi))
        return c1;
    // Three stops are narrowed to the half that holds x, and the blending below then works as for
    // two.
    if (objects.size() == 3) {
        const double mid = objects[1]->thresholdValue(cell);
        // A value at the middle, or nearly so, goes to the lower half, where t reaches 1 and gives
        // the middle colour.
        if (x > mid && !thresholdsNearlyEqual(x, mid)) {
            lo = mid;
            c0 = colors[1];
        } else {
            hi = mid;
            c1 = colors[1];
        }
        // A half whose thresholds meet gives its upper colour.
        if (thresholdsNearlyEqual(lo, hi))
            return c1;
    }
    // The thresholds can come out in reverse order, so they are sorted to keep the divisor
    // positive. The colours are not swapped: c0 goes with the smaller number.
    const double low = std::min(lo, hi), high = std::max(lo, hi);
    double t = (x - low) / (high - low);
    // Values outside the limits take the colour of the nearer end: x = 12 between 0 and 10 gives
    // 1.2, cut to 1.
    if (t < 0)
        t = 0;
    if (t > 1)
        t = 1;
    // The blended colour is opaque, whatever alpha the stops have.
    return QColor::fromRgbF(c0.redF() + (c1.redF() - c0.redF()) * t,
                            c0.greenF() + (c1.greenF() - c0.greenF()) * t,
                            c0.blueF() + (c1.blueF() - c0.blueF()) * t, 1.0);
}

std::unique_ptr<CMFCRuleObject> CMFCRuleDataBarObject::clone(CMFCRule* owner) const
{
    auto copy = std::make_unique<CMFCRuleDataBarObject>(owner);
    copy->copyFrom(*this);
    return copy;
}

// The two forms differ in where the value goes: the main part uses a val attribute, the extension
// an xm:f child element.
void CMFCRuleDataBarObject::writeXml(CXmlWriter& writer, bool x14) const
{
    // Automatic limits are written to the main part as plain min and max. The x14 form keeps the
    // real type, so the extension restores it on reading.
    int written = type;
    if (!x14 && type == CfvoAutoMin)
        written = CfvoMin;
    else if (!x14 && type == CfvoAutoMax)
        written = CfvoMax;
    writer.writeStartElement(QStringLiteral("cfvo"));
    writer.writeAttribute(QStringLiteral("type"), cfvoTypeName(written));
    if (cfvoTypeHasValue(type)) {
        if (!x14) {
            writer.writeAttribute(QStringLiteral("val"), valueText());
        } else {
            writePrefixedTextElement(writer, QStringLiteral("xm"), QStringLiteral("f"), valueText());
        }
    }
    writer.writeEndElement();
}

// Both thresholds exist from the start, and the other methods use them without a null check, so
// neither may be left empty.
CMFCRuleDataBar::CMFCRuleDataBar(CConditionalFormattingBlock* owner)
    : CMFCRule(owner), minimum(std::make_unique<CMFCRuleDataBarObject>(this)),
      maximum(std::make_unique<CMFCRuleDataBarObject>(this))
{
}

CMFCRuleDataBar::~CMFCRuleDataBar()
{
    maximum.reset();
    minimum.reset();
}

// The cast is unchecked, so other must be a data bar. clone relies on this method for everything
// beyond the owner, so a new field needs its line here too.
void CMFCRuleDataBar::copyFrom(const CMFCRule& other)
{
    CMFCRule::copyFrom(other);
    const auto& source = static_cast<const CMFCRuleDataBar&>(other);
    // Each threshold is cloned with this rule as owner, so the copy does not point back to the
    // source.
    minimum.reset(static_cast<CMFCRuleDataBarObject*>(source.minimum->clone(this).release()));
    maximum.reset(static_cast<CMFCRuleDataBarObject*>(source.maximum->clone(this).release()));
    fillColor = source.fillColor;
    borderColor = source.borderColor;
    negativeFillColor = source.negativeFillColor;
    negativeBorderColor = source.negativeBorderColor;
    axisColor = source.axisColor;
    minLength = source.minLength;
    maxLength = source.maxLength;
    showValue = source.showValue;
    border = source.border;
    gradient = source.gradient;
    negativeBarColorSameAsPositive = source.negativeBarColorSameAsPositive;
    negativeBarBorderColorSameAsPositive = source.negativeBarBorderColorSameAsPositive;
    axisPosition = source.axisPosition;
    direction = source.direction;
    // A copy never shares the link between main part and extension.
    if (!source.id.isEmpty())
        id = QUuid::createUuid().toString();
}

std::unique_ptr<CMFCRule> CMFCRuleDataBar::clone(CConditionalFormattingBlock* owner) const
{
    auto copy = std::make_unique<CMFCRuleDataBar>(owner ? owner : block);
    copy->copyFrom(*this);
    return copy;
}

// Both limits shift with the cells; the lengths and colours hold no references.
void CMFCRuleDataBar::shiftReferences(const CellRange& area, int count)
{
    minimum->shiftReferences(area, count);
    maximum->shiftReferences(area, count);
}

// Reads either half of a data bar, as x14 says. On false, error is set and fields read so far keep
// their new values.
bool CMFCRuleDataBar::readXml(const CSAXElement& element, bool x14, const std::vector<CDifferentialStyle>&,
                              const QVector<QColor>& palette, const QVector<QColor>& theme, QString& error)
{
    hasExtension = true;
    const CSAXElement* bar = element.findChild(QStringLiteral("dataBar"));
    if (!bar) {
        error = QStringLiteral("dataBar") + loadString("strInvalidXLSXFile");
        return false;
    }
    if (!x14) {
        // These values describe a bar without an extension: 10 to 90 percent long, no border, no
        // axis, negative values coloured like positive ones. An extension read later overwrites
        // most of them.
        readPriority(element);
        showValue = bar->attributeBool(QStringLiteral("showValue"), true);
        border = false;
        minLength = 10;
        maxLength = 90;
        negativeBarColorSameAsPositive = true;
        negativeBarBorderColorSameAsPositive = true;
        axisPosition = AxisNone;
        direction = DirectionContext;
        id.clear();
        // The id is taken only if the first ext has the data bar uri and an id child. Otherwise it
        // stays empty and the rule counts as having no extension when written.
        if (const CSAXElement* extList = element.findChild(QStringLiteral("extLst"))) {
            const CSAXElement* ext = extList->findChild(QStringLiteral("ext"));
            if (ext && ext->attributeValue(QStringLiteral("uri")) == kDataBarExtensionUri &&
                ext->findChild(QStringLiteral("id")))
                id = ext->childText(QStringLiteral("id"));
        }
        // The cfvo elements are told apart by order alone: the first is the minimum, a later one
        // the maximum.
        bool first = true;
        for (const auto& child : bar->children) {
            if (child->name == QLatin1String("cfvo")) {
                CMFCRuleDataBarObject* target = first ? minimum.get() : maximum.get();
                first = false;
                if (!target->readXml(*child, false, error))
                    return false;
            } else if (child->name == QLatin1String("color")) {
                fillColor = resolveColorElement(*child, palette, theme);
            }
        }
    } else {
        gradient = bar->attributeBool(QStringLiteral("gradient"), true);
        minLength = bar->attributeInt(QStringLiteral("minLength"), 10);
        // Zero and negative lengths both become 0, and the upper length is capped at 100, since
        // both are percentages of the cell width.
        if (minLength < 1)
            minLength = 0;
        maxLength = bar->attributeInt(QStringLiteral("maxLength"), 90);
        if (maxLength > 100)
            maxLength = 100;
        border = bar->attributeBool(QStringLiteral("border"), false);
        // An extension with its own priority brings its own fill colour. Without one, the fill
        // colour already read from the main element is kept.
        const bool hasPriority = element.hasAttribute(QStringLiteral("priority"));
        if (hasPriority)
            readPriority(element);
        negativeBarBorderColorSameAsPositive =
            bar->attributeBool(QStringLiteral("negativeBarBorderColorSameAsPositive"), false);
        negativeBarColorSameAsPositive =
            bar->attributeBool(QStringLiteral("negativeBarColorSameAsPositive"), false);
        // A missing attribute gives the automatic axis here, unlike the main element, which sets
        // no axis.
        axisPosition =
            quint8(indexOfName(axisNames(), 3, bar->attributeValue(QStringLiteral("axisPosition"))));
        direction =
            quint8(indexOfName(directionNames(), 3, bar->attributeValue(QStringLiteral("direction"))));
        bool first = true;
        for (const auto& child : bar->children) {
            const QString& name = child->name;
            if (name == QLatin1String("cfvo")) {
                CMFCRuleDataBarObject* target = first ? minimum.get() : maximum.get();
                first = false;
                if (!target->readXml(*child, true, error))
                    return false;
            } else if (name == QLatin1String("fillColor")) {
                if (hasPriority)
                    fillColor = resolveColorElement(*child, palette, theme);
            } else if (name == QLatin1String("borderColor")) {
                // border was read from the attributes above, before the children, so it can decide
                // here whether the colour counts.
                if (border)
                    borderColor = resolveColorElement(*child, palette, theme);
            } else if (name == QLatin1String("negativeFillColor")) {
                negativeFillColor = resolveColorElement(*child, palette, theme);
            } else if (name == QLatin1String("negativeBorderColor")) {
                if (border)
                    negativeBorderColor = resolveColorElement(*child, palette, theme);
            } else if (name == QLatin1String("axisColor")) {
                // A bar without an axis ignores the axis colour.
                if (axisPosition != AxisNone)
                    axisColor = resolveColorElement(*child, palette, theme);
            }
        }
    }
    // Done after the children, because the fill and border colours may come anywhere among them.
    // Both halves pass through here, so a main element alone also gets its negative colours.
    if (negativeBarColorSameAsPositive)
        negativeFillColor = fillColor;
    if (negativeBarBorderColorSameAsPositive)
        negativeBorderColor = borderColor;
    return true;
}

// Writes onto the rule element that the caller has opened. The dataBar element is closed before
// the extLst, which makes them siblings, as readXml expects.
void CMFCRuleDataBar::writeXml(CXmlWriter& writer, const ConditionalFormatWriterContext&) const
{
    writer.writeAttribute(QStringLiteral("type"), QStringLiteral("dataBar"));
    writer.writeAttributeInt(QStringLiteral("priority"), priority);
    writer.writeStartElement(QStringLiteral("dataBar"));
    if (!showValue)
        writer.writeAttribute(QStringLiteral("showValue"), QStringLiteral("0"));
    // The minimum must go first, since the reader knows the two only by their order.
    minimum->writeXml(writer, false);
    maximum->writeXml(writer, false);
    writer.writeValueElement(QStringLiteral("color"), QStringLiteral("rgb"), argbText(fillColor));
    writer.writeEndElement();
    // Without an id there is nothing to link to, and writeExtension skips the rule by the same
    // test.
    if (id.isEmpty())
        return;
    writer.writeStartElement(QStringLiteral("extLst"));
    writer.writeStartElement(QStringLiteral("ext"));
    writer.writeAttribute(QStringLiteral("uri"), kDataBarExtensionUri);
    // The prefix is declared on this element because the id child below uses it.
    writer.writeAttribute(QStringLiteral("xmlns:x14"), kX14Namespace);
    writePrefixedTextElement(writer, QStringLiteral("x14"), QStringLiteral("id"), id);
    writer.writeEndElement();
    writer.writeEndElement();
}

// Writes the x14 half under the id that writeXml put in the main part. It writes neither a
// priority nor the fill colour, so on reading the fill colour comes from the main element.
void CMFCRuleDataBar::writeExtension(CXmlWriter& writer) const
{
    if (id.isEmpty())
        return;
    writer.writeAttribute(QStringLiteral("type"), QStringLiteral("dataBar"));
    writer.writeAttribute(QStringLiteral("id"), id);
    writer.writeStartElement(QStringLiteral("dataBar"));
    writer.writeAttributeInt(QStringLiteral("minLength"), minLength);
    writer.writeAttributeInt(QStringLiteral("maxLength"), maxLength);
    // Here and below, a value equal to the reader's default is left out, so the names and defaults
    // have to agree with readXml.
    if (direction != DirectionContext)
        writer.writeAttribute(QStringLiteral("direction"), dataBarDirectionName(direction));
    if (axisPosition != AxisAutomatic)
        writer.writeAttribute(QStringLiteral("axisPosition"), dataBarAxisPositionName(axisPosition));
    if (!gradient)
        writer.writeAttribute(QStringLiteral("gradient"), QStringLiteral("0"));
    if (borderColor.isValid())
        writer.writeAttribute(QStringLiteral("border"), QStringLiteral("1"));
    if (borderColor.isValid() && negativeBorderColor.isValid())
        writer.writeAttribute(QStringLiteral("negativeBarBorderColorSameAsPositive"), QStringLiteral("0"));
    minimum->writeXml(writer, true);
    maximum->writeXml(writer, true);
    // The array order is the order of the elements in the output; colours that are not valid are
    // skipped.
    const std::pair<const char*, const QColor*> colours[] = {
        {"borderColor", &borderColor},
        {"negativeFillColor", &negativeFillColor},
        {"negativeBorderColor", &negativeBorderColor},
        {"axisColor", &axisColor},
    };
    for (const auto& entry : colours) {
        if (entry.second->isValid())
            writer.writeValueElement(QLatin1String(entry.first), QStringLiteral("rgb"),
                                     argbText(*entry.second));
    }
    writer.writeEndElement();
}

// Fills out for paintDataBar, with bar end and axis as percentages of the bar's room. The limits
// are sorted first, so reversed thresholds still give a positive range. Zero counts as
// non-negative and takes the positive colours.
void CMFCRuleDataBar::geometry(const Cell& cell, DataBarGeometry& out, double x) const
{
    const double a = minimum->thresholdValue(cell);
    const double b = maximum->thresholdValue(cell);
    const double lo = std::min(a, b), hi = std::max(a, b);
    const bool negative = x < 0;
    out.fillColor = rgbOrBlack(negative ? negativeFillColor : fillColor);
    out.borderColor = rgbOrBlack(negative ? negativeBorderColor : borderColor);
    out.axisColor = rgbOrBlack(axisColor);
    out.axisPosition = 0;
    out.barEnd = 0;
    // The upper three bits come from the caller and are kept; the flags set below start from zero.
    quint8 flags = out.flags & 0xE0;
    if (direction == DirectionRightToLeft)
        flags |= DataBarGeometry::RightToLeft;
    if (x >= 0)
        flags |= DataBarGeometry::NonNegative;
    if (border)
        flags |= DataBarGeometry::Border;
    // The automatic axis appears only when the limits lie on both sides of zero; the middle axis
    // does not depend on them.
    const bool automaticAxis = axisPosition == AxisAutomatic && lo < 0 && 0 < hi;
    if (axisPosition == AxisMiddle || automaticAxis)
        flags |= DataBarGeometry::Axis;
    if (gradient)
        flags |= DataBarGeometry::Gradient;
    // Equal limits would divide by zero, so the bar gets its full length and the axis is dropped.
    if (thresholdsNearlyEqual(lo, hi)) {
        flags &= quint8(~DataBarGeometry::Axis);
        out.barEnd = maxLength;
    } else {
        if (!(flags & DataBarGeometry::Axis)) {
            // Limits 0 and 200 with lengths 10 to 90 put x = 50 at 50 * 80 / 200 + 10 = 30
            // percent.
            out.barEnd = (x - lo) * (maxLength - minLength) / (hi - lo) + minLength;
        } else if (axisPosition == AxisMiddle) {
            // Both sides share the larger absolute limit: with -50 and 100, x = 50 ends at 75
            // percent and x = -50 at 25.
            out.axisPosition = 50;
            out.barEnd = (x / std::max(std::fabs(lo), std::fabs(hi)) + 1) * 50;
        } else {
            // Here lo < 0 < hi holds, so dividing by hi is possible. Limits -50 and 150 with
            // lengths 10 to 90 put the axis at 50 * 80 / 200 + 10 = 30; x = 75 ends at 60 * 75 /
            // 150 + 30 = 60, and x = -25 at 20, left of the axis.
            out.axisPosition = (0 - lo) * (maxLength - minLength) / (hi - lo) + minLength;
            out.barEnd = (maxLength - out.axisPosition) * x / hi + out.axisPosition;
        }
        // Values beyond the limits stop at the set lengths: with limits 0 and 200, x = 300 would
        // give 130 and is cut to 90.
        if (out.barEnd < minLength)
            out.barEnd = minLength;
        if (out.barEnd > maxLength)
            out.barEnd = maxLength;
    }
    out.flags = flags;
}

} // namespace KS
