/*
 * Reads the spPr element of a chart part into a fill, a line fill and a line style, writes it
 * back, and turns a line style into a QPen. CShapeProperties::readXml hands ln to
 * CShapeLineStyle::readXml. A solid line colour is parsed twice, into lineFill for writing and
 * into the style's own fill for linePen. ensureDefaults belongs after reading, since readXml
 * clears everything first; its flags keep the supplied parts out of writeXml. Enumerated
 * attributes are stored as indexes into the name tables, so the order of those tables fixes the
 * meaning of the stored codes.
 */
#include "sheet/chart/shape_properties.h"

#include "core/number/units.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"

#include <cmath>

namespace KS {

namespace {

constexpr qint32 kMaxLineWidth = 20116800; // EMU, the schema's bound

// clang-format off
const char* const kDashNames[] = {"solid", "dot", "dash", "lgDash", "dashDot", "lgDashDot", "lgDashDotDot",
                                  "sysDash", "sysDot", "sysDashDot", "sysDashDotDot"};
const char* const kCompoundNames[] = {"dbl", "sng", "thickThin", "thinThick", "tri"};
const char* const kEndTypes[] = {"none", "arrow", "diamond", "oval", "stealth", "triangle"};
const char* const kEndSizes[] = {"lg", "med", "sm"};
// Parallel to kDashNames, so both tables have to change together. Qt has fewer dash styles:
// "lgDash" (3) draws as Qt::DashLine, the same as "dash" (2).
const Qt::PenStyle kDashStyles[] = {Qt::SolidLine, Qt::DotLine, Qt::DashLine, Qt::DashLine, Qt::DashDotLine,
                                    Qt::DashDotLine, Qt::DashDotDotLine, Qt::DashLine, Qt::DotLine,
                                    Qt::DashDotLine, Qt::DashDotDotLine};
// clang-format on

template <size_t N> int indexIn(const char* const (&names)[N], const QString& value, int fallback)
{
    // The match is exact and case-sensitive. "lgDash" in kDashNames gives 3; a missing or unknown
    // value gives the caller's fallback.
    for (size_t i = 0; i < N; ++i)
        if (value == QLatin1String(names[i]))
            return int(i);
    return fallback;
}

LineEnd readLineEnd(const CSAXElement& element)
{
    LineEnd end;
    // An unknown type falls back to 0 (none) and an unknown size to 1 (med). writeLineEnd leaves
    // out those same values, so they survive a round trip.
    end.type = quint8(indexIn(kEndTypes, element.attributeValue(QStringLiteral("type")), 0));
    end.length = quint8(indexIn(kEndSizes, element.attributeValue(QStringLiteral("len")), 1));
    end.width = quint8(indexIn(kEndSizes, element.attributeValue(QStringLiteral("w")), 1));
    return end;
}

void writeLineEnd(CXmlWriter& writer, const QString& name, const LineEnd& end)
{
    // An end without a type is not written, whatever its length and width. The upper bound keeps
    // the index inside kEndTypes.
    if (end.type == 0 || end.type > 5)
        return;
    writer.writeEmptyElement(name);
    writer.writeAttributeText(QStringLiteral("type"), kEndTypes[end.type]);
    if (end.length != 1 && end.length < 3)
        writer.writeAttributeText(QStringLiteral("len"), kEndSizes[end.length]);
    if (end.width != 1 && end.width < 3)
        writer.writeAttributeText(QStringLiteral("w"), kEndSizes[end.width]);
}

bool isPresent(const void* part, bool isDefault)
{
    return part && !isDefault;
}

ShapeFillPtr defaultFill(const QColor& colour)
{
    if (colour.isValid())
        return std::make_shared<CSolidFill>(colour);
    return std::make_shared<CNoFill>();
}

} // namespace

IDefaultBorderStyleProvider::~IDefaultBorderStyleProvider() = default;
CObjectWithOptionalShapeProperties::~CObjectWithOptionalShapeProperties() = default;

void CShapeLineStyle::readXml(const CSAXElement& element, CWorkbook* workbook)
{
    headEnd = LineEnd();
    tailEnd = LineEnd();
    // A negative width becomes 0, which linePen takes as unset. The upper bound is 20116800 /
    // 12700 = 1584 points.
    width = qBound(0, element.attributeInt(QStringLiteral("w"), 0), kMaxLineWidth);
    compound = quint8(indexIn(kCompoundNames, element.attributeValue(QStringLiteral("cmpd")), 1));
    const QString capText = element.attributeValue(QStringLiteral("cap"));
    // Text other than "sq" and "flat" counts as round, so an unknown value is written back as
    // "rnd".
    if (capText.isEmpty())
        cap = 0;
    else if (capText == QLatin1String("sq"))
        cap = 1;
    else if (capText == QLatin1String("flat"))
        cap = 3;
    else
        cap = 2;
    alignment = element.attributeValue(QStringLiteral("algn")) == QLatin1String("in") ? 1 : 0;
    join = 0;
    dash = 0;
    miterLimit = 0;
    for (const auto& child : element.children) {
        const QString& name = child->name;
        if (name == QLatin1String("miter")) {
            join = 1;
            miterLimit = child->attributeThousandths(QStringLiteral("lim"));
        } else if (name == QLatin1String("round")) {
            join = 2;
        } else if (name == QLatin1String("bevel")) {
            join = 3;
        } else if (name == QLatin1String("headEnd")) {
            headEnd = readLineEnd(*child);
        } else if (name == QLatin1String("tailEnd")) {
            tailEnd = readLineEnd(*child);
        } else if (name == QLatin1String("prstDash")) {
            dash = quint8(indexIn(kDashNames, child->attributeValue(QStringLiteral("val")), 0));
        } else if (name == QLatin1String("solidFill")) {
            // Only a solid fill sets the pen's colour. A gradient or pattern under ln leaves this
            // member as it was, though lineFill of the shape properties still receives it.
            fill.readXml(*child, workbook);
        }
    }
}

void CShapeLineStyle::writeAttributesAndChildren(CXmlWriter& writer, const CShapeFillStyle* lineFill,
                                                 const CChart* chart) const
{
    // Attributes have to precede the child elements. A value that reading would restore by itself
    // is left out.
    if (width != 0)
        writer.writeAttributeInt(QStringLiteral("w"), width);
    if (compound != 1 && compound < 5)
        writer.writeAttributeText(QStringLiteral("cmpd"), kCompoundNames[compound]);
    if (cap >= 1 && cap <= 3) {
        static const char* const caps[] = {"", "sq", "rnd", "flat"};
        writer.writeAttributeText(QStringLiteral("cap"), caps[cap]);
    }
    if (alignment == 1)
        writer.writeAttributeText(QStringLiteral("algn"), "in");
    if (lineFill)
        lineFill->writeXml(writer, chart);
    // The children follow the schema's sequence: fill, dash, join, head end, tail end. The dash is
    // written even when solid, and a code past the table falls back to "solid".
    writer.writeValueElementText(QStringLiteral("prstDash"), QStringLiteral("val"),
                                 kDashNames[dash < 11 ? dash : 0]);
    if (join == 3) {
        writer.writeEmptyElement(QStringLiteral("bevel"));
    } else if (join == 2) {
        writer.writeEmptyElement(QStringLiteral("round"));
    } else if (join == 1) {
        writer.writeValueElementInt(QStringLiteral("miter"), QStringLiteral("lim"), miterLimit);
    }
    writeLineEnd(writer, QStringLiteral("headEnd"), headEnd);
    writeLineEnd(writer, QStringLiteral("tailEnd"), tailEnd);
}

namespace {
Qt::PenCapStyle capOf(int code)
{
    return code == 2 ? Qt::RoundCap : code == 3 ? Qt::FlatCap : Qt::SquareCap;
}
} // namespace

// The style's own cap wins; the provider is asked only when the cap is 0. With neither, capOf(0)
// gives a square cap.
void applyCapStyle(const CShapeLineStyle& line, QPen& pen, const IDefaultBorderStyleProvider* provider)
{
    if (line.cap != 0 || !provider)
        pen.setCapStyle(capOf(line.cap));
    else
        pen.setCapStyle(capOf(provider->defaultBorderStyle()));
}

QPen linePen(const CShapeLineStyle& line, const IDefaultBorderStyleProvider* provider, double zoom)
{
    // 12700 EMU make a point: a width of 9525 gives 0.75, the same as the fallback without a
    // provider.
    const double points = line.width != 0 ? line.width / 12700.0
                          : provider      ? provider->defaultBorderWidth()
                                          : 0.75;
    // Whole pixels, rounded down, but at least 1: 2.7 gives 2, and 0.4 gives 1 rather than 0.
    const double pixels = std::max(1.0, std::trunc(pointsToPixels(points) * zoom));
    CDrawingColor colour = line.fill.color;
    QPen pen(colour.toQColorWithAlpha());
    pen.setWidthF(pixels);
    applyCapStyle(line, pen, provider);
    if (line.join == 1) {
        pen.setJoinStyle(Qt::MiterJoin);
        // A limit of 800000 becomes Qt's ratio 8.0.
        pen.setMiterLimit(line.miterLimit / 100000.0);
    } else if (line.join == 3) {
        pen.setJoinStyle(Qt::BevelJoin);
    } else {
        pen.setJoinStyle(Qt::RoundJoin);
    }
    // Code 0 keeps the solid line a new QPen starts with.
    if (line.dash >= 1 && line.dash <= 10)
        pen.setStyle(kDashStyles[line.dash]);
    return pen;
}

void CShapeProperties::readXml(const CSAXElement& element, CWorkbook* workbook)
{
    clear();
    for (const auto& child : element.children) {
        // The first fill element wins; after it, children are only tested for ln. A child that is
        // no fill gives null and falls through to that test.
        if (!fill) {
            fill = readShapeFill(*child, workbook);
            if (fill)
                continue;
        }
        if (child->name == QLatin1String("ln")) {
            line = std::make_shared<CShapeLineStyle>();
            line->readXml(*child, workbook);
            for (const auto& lineChild : child->children) {
                lineFill = readShapeFill(*lineChild, workbook);
                if (lineFill)
                    break;
            }
        }
    }
}

void CShapeProperties::writeXml(CXmlWriter& writer, const CChart* chart) const
{
    const bool hasFill = isPresent(fill.get(), fillIsDefault);
    const bool hasLineFill = isPresent(lineFill.get(), lineFillIsDefault);
    const bool hasLine = isPresent(line.get(), lineIsDefault);
    // Properties made up only of defaults write no spPr at all.
    if (!hasFill && !hasLineFill && !hasLine)
        return;
    // spPr itself takes the caller's prefix and its contents take "a". The old prefix is put back
    // so that the caller's next elements are not affected.
    const QString previous = writer.prefix;
    writer.writeStartElement(QStringLiteral("spPr"));
    writer.prefix = QStringLiteral("a");
    if (hasFill)
        fill->writeXml(writer, chart);
    if (hasLineFill || hasLine) {
        writer.writeStartElement(QStringLiteral("ln"));
        // When only the line fill was read, ln holds that fill alone, without width or dash. In
        // the opposite case a null fill is passed, so the default colour stays out.
        if (hasLine)
            line->writeAttributesAndChildren(writer, hasLineFill ? lineFill.get() : nullptr, chart);
        else
            lineFill->writeXml(writer, chart);
        writer.writeEndElement();
    }
    writer.prefix = previous;
    writer.writeEndElement();
}

void CShapeProperties::ensureDefaults(const QColor& fillColour, const QColor& lineColour, double widthPoints)
{
    if (!fill) {
        fillIsDefault = true;
        fill = defaultFill(fillColour);
    }
    if (!lineFill) {
        lineFillIsDefault = true;
        lineFill = defaultFill(lineColour);
    }
    if (!line) {
        lineIsDefault = true;
        line = std::make_shared<CShapeLineStyle>();
        // 0.75 points become 9525 EMU. Zero or less leaves the width at 0, so linePen asks the
        // provider.
        if (widthPoints > 0)
            line->width = qint32(std::trunc(widthPoints * 12700));
    }
}

void CShapeProperties::clear()
{
    fill.reset();
    lineFill.reset();
    line.reset();
    // The flags go with the pointers: a stale one would make writeXml drop a part that is read
    // later.
    fillIsDefault = lineFillIsDefault = lineIsDefault = false;
}

std::unique_ptr<CShapeProperties> CShapeProperties::clone() const
{
    // The copy shares the fill and line objects through their pointers, so changing one in place
    // shows in both; replace the pointer instead.
    return std::make_unique<CShapeProperties>(*this);
}

} // namespace KS
