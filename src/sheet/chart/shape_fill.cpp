/*
 * Turns the fill elements of a shape into fill objects, writes them back as XML and makes Qt
 * brushes from them. readShapeFill() picks the class by element name and lets the object read
 * itself; after that callers work through the common base, cloning, writing or asking for a brush.
 * A brush depends on the rectangle to paint, and a picture fill may shrink that rectangle, so it
 * has to be asked for before painting. Insets, stop positions and alpha amounts share one scale,
 * in which 100000 is the whole.
 */
#include "sheet/chart/shape_fill.h"

#include "core/number/number_helpers.h"
#include "core/number/units.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_geometry.h"
#include "sheet/chart/chart_package_writer.h"
#include "sheet/workbook/workbook.h"

#include <QFileInfo>
#include <QHash>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace KS {

namespace {

// The whole, or 100%: a stop position of 25000 becomes 0.25 when divided by it.
constexpr int kFull = 100000;

// Null without a workbook; colours are then read with no theme.
CDrawingColor* themeOf(CWorkbook* workbook)
{
    return workbook ? workbook->themeColors() : nullptr;
}

// The conversion runs on a copy, so the fill's own colour stays untouched. Unlike opaque() below,
// the alpha is kept.
QColor withAlpha(const CDrawingColor& colour)
{
    CDrawingColor c = colour;
    return c.toQColorWithAlpha();
}

QColor opaque(const CDrawingColor& colour)
{
    CDrawingColor c = colour;
    return c.toQColor();
}

void writeColour(CXmlWriter& writer, const CDrawingColor& colour)
{
    CDrawingColor c = colour;
    c.writeXml(writer);
}

// Reads the colour held by a child of the element, leaving it unchanged when
// the child is missing.
void readColourChild(const CSAXElement& element, const QString& name, CDrawingColor& colour,
                     CWorkbook* workbook)
{
    if (const CSAXElement* child = element.findChild(name))
        colour.readXml(*child, themeOf(workbook));
}

// A missing or unknown value means no flip.
quint8 readFlip(const CSAXElement& element)
{
    const QString v = element.attributeValue(QStringLiteral("flip"));
    if (v == QLatin1String("x"))
        return FlipX;
    if (v == QLatin1String("y"))
        return FlipY;
    if (v == QLatin1String("xy"))
        return FlipXY;
    return FlipNone;
}

// The order of the names must follow the numeric values of the flip constants, since the value is
// the index. Anything above 3 is written as "none".
const char* flipName(quint8 flip)
{
    static const char* const names[] = {"none", "x", "y", "xy"};
    return names[flip < 4 ? flip : 0];
}

// Shared body of the clone() methods: a new object of the same class, filled through its
// copyFrom(). T must be default constructible.
template <typename T> ShapeFillPtr cloneOf(const T& fill)
{
    auto copy = std::make_shared<T>();
    copy->copyFrom(fill);
    return copy;
}

// The lower-case extension without its dot: "image1.PNG" gives "png".
QString pictureFormatOf(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

} // namespace

// The result is four separate insets packed in a QRect, not a rectangle: right is the distance
// inwards from the right edge, bottom from the bottom edge. Its width() and height() mean nothing.
// A left of 10000 moves the left edge in by 10% of the width.
QRect readInsetRect(const CSAXElement& element)
{
    // QRect's right and bottom are stored as given; setCoords keeps them as they are.
    QRect r;
    r.setCoords(
        element.attributeThousandths(QStringLiteral("l")), element.attributeThousandths(QStringLiteral("t")),
        element.attributeThousandths(QStringLiteral("r")), element.attributeThousandths(QStringLiteral("b")));
    return r;
}

// Both a default QRect(), which was never read, and four zero insets count as unset, because
// neither moves an edge noticeably. The zero test is needed as well, since 0, 0, 0, 0 is a
// one-pixel rectangle to QRect and not null.
bool isInsetRectSet(const QRect& inset)
{
    return !inset.isNull() &&
           !(inset.left() == 0 && inset.top() == 0 && inset.right() == 0 && inset.bottom() == 0);
}

void writeInsetRect(CXmlWriter& writer, const QString& name, const QRect& inset)
{
    // Leaves the element out altogether, so four zero insets that were read do not come back on
    // writing.
    if (!isInsetRectSet(inset))
        return;
    // The attributes follow the call that starts the element and belong to it.
    writer.writeEmptyElement(name);
    writer.writeAttributeInt(QStringLiteral("l"), inset.left());
    writer.writeAttributeInt(QStringLiteral("t"), inset.top());
    writer.writeAttributeInt(QStringLiteral("r"), inset.right());
    writer.writeAttributeInt(QStringLiteral("b"), inset.bottom());
}

CShapeFillStyle::~CShapeFillStyle() = default;

// Returns null when the element is not one of the five fills, which lets a caller try an element
// without checking its name first. A new kind of fill has to be added here to be read at all.
ShapeFillPtr readShapeFill(const CSAXElement& element, CWorkbook* workbook)
{
    ShapeFillPtr fill;
    const QString& name = element.name;
    if (name == QLatin1String("noFill"))
        fill = std::make_shared<CNoFill>();
    else if (name == QLatin1String("solidFill"))
        fill = std::make_shared<CSolidFill>();
    else if (name == QLatin1String("gradFill"))
        fill = std::make_shared<CGradientFill>();
    else if (name == QLatin1String("pattFill"))
        fill = std::make_shared<CPatternFill>();
    else if (name == QLatin1String("blipFill"))
        fill = std::make_shared<CBlipFill>();
    // The object is complete only after this call; the constructors above know nothing of the
    // element.
    if (fill)
        fill->readXml(element, workbook);
    return fill;
}

// ---------------------------------------------------------------------------
// No fill

ShapeFillPtr CNoFill::clone() const
{
    return std::make_shared<CNoFill>();
}

void CNoFill::writeXml(CXmlWriter& writer, const CChart*) const
{
    writer.writeEmptyElement(QStringLiteral("noFill"));
}

// Neither the rectangle nor the zoom matters, and the rectangle is left as it came.
QBrush CNoFill::brush(QRect&, double) const
{
    return QBrush(Qt::NoBrush);
}

// ---------------------------------------------------------------------------
// Solid fill

CSolidFill::CSolidFill(const QColor& colour)
{
    color.setColor(colour);
}

// The cast is unchecked, so other must be a CSolidFill. The same holds for the copyFrom() of each
// other fill: pass an object of the same class, as cloneOf() does.
void CSolidFill::copyFrom(const CShapeFillStyle& other)
{
    *this = static_cast<const CSolidFill&>(other);
}

ShapeFillPtr CSolidFill::clone() const
{
    return cloneOf(*this);
}

void CSolidFill::readXml(const CSAXElement& element, CWorkbook* workbook)
{
    // The colour is read from the fill element itself, not from a named child as in a pattern
    // fill.
    color.readXml(element, themeOf(workbook));
}

void CSolidFill::writeXml(CXmlWriter& writer, const CChart*) const
{
    writer.writeStartElement(QStringLiteral("solidFill"));
    writeColour(writer, color);
    writer.writeEndElement();
}

// A colour that was never given counts as opaque, so its alpha is not asked for.
bool CSolidFill::hasTransparency() const
{
    return color.kind != DrawingColorNone && color.alpha255() != 255;
}

QBrush CSolidFill::brush(QRect&, double) const
{
    return QBrush(withAlpha(color), Qt::SolidPattern);
}

// ---------------------------------------------------------------------------
// Gradient fill

void CGradientFill::copyFrom(const CShapeFillStyle& other)
{
    *this = static_cast<const CGradientFill&>(other);
}

ShapeFillPtr CGradientFill::clone() const
{
    return cloneOf(*this);
}

// Starts from a fresh object, so stops and insets of an earlier read cannot mix with the new ones.
// The order of the child elements does not matter, but if both "lin" and "path" occur, the later
// one decides the shading.
void CGradientFill::readXml(const CSAXElement& element, CWorkbook* workbook)
{
    *this = CGradientFill();
    flip = readFlip(element);
    for (const auto& child : element.children) {
        const QString& name = child->name;
        if (name == QLatin1String("gsLst")) {
            for (const auto& gs : child->children) {
                if (gs->name != QLatin1String("gs"))
                    continue;
                CGradientStop stop;
                // Positions outside the range are pulled to its ends: 120000 becomes 100000. Qt
                // accepts gradient stops between 0 and 1 only.
                stop.position = qBound(0, gs->attributeThousandths(QStringLiteral("pos")), kFull);
                stop.color.readXml(*gs, themeOf(workbook));
                stops.push_back(stop);
            }
        } else if (name == QLatin1String("lin")) {
            shading = ShadingLinear;
            // In 1/60000 degree, as brush() divides it: 5400000 is 90 degrees.
            angle = child->attributeInt(QStringLiteral("ang"), 0);
            scaled = child->attributeBool(QStringLiteral("scaled"), false);
        } else if (name == QLatin1String("path")) {
            shading = ShadingPath;
            const QString path = child->attributeValue(QStringLiteral("path"));
            // Anything other than "rect" and "shape", a missing value included, is taken as a
            // circle.
            pathShape = path == QLatin1String("rect")    ? PathRect
                        : path == QLatin1String("shape") ? PathShapeKind
                                                         : PathCircle;
            if (const CSAXElement* inset = child->findChild(QStringLiteral("fillToRect")))
                fillToRect = readInsetRect(*inset);
        } else if (name == QLatin1String("tileRect")) {
            tileRect = readInsetRect(*child);
        }
    }
    // The file may list stops in any order. Sorted ones let brush() take the front as the first
    // colour and hand Qt an ascending list.
    std::sort(stops.begin(), stops.end(),
              [](const CGradientStop& a, const CGradientStop& b) { return a.position < b.position; });
}

// Children are written in a fixed order: stops, then the shading, then the tile insets. If no
// shading was read, neither "lin" nor "path" is written.
void CGradientFill::writeXml(CXmlWriter& writer, const CChart*) const
{
    writer.writeStartElement(QStringLiteral("gradFill"));
    writer.writeAttributeText(QStringLiteral("flip"), flipName(flip));
    writer.writeStartElement(QStringLiteral("gsLst"));
    for (const CGradientStop& stop : stops) {
        writer.writeStartElement(QStringLiteral("gs"));
        writer.writeAttributeInt(QStringLiteral("pos"), stop.position);
        writeColour(writer, stop.color);
        writer.writeEndElement();
    }
    writer.writeEndElement();
    if (shading == ShadingLinear) {
        writer.writeEmptyElement(QStringLiteral("lin"));
        writer.writeAttributeInt(QStringLiteral("ang"), angle);
        writer.writeAttributeBool(QStringLiteral("scaled"), scaled);
    } else if (shading == ShadingPath) {
        // Indexed by pathShape, so the names must keep the order of the path constants; an unknown
        // value is written as "circle".
        static const char* const shapes[] = {"circle", "rect", "shape"};
        writer.writeStartElement(QStringLiteral("path"));
        writer.writeAttributeText(QStringLiteral("path"), shapes[pathShape < 3 ? pathShape : 0]);
        writeInsetRect(writer, QStringLiteral("fillToRect"), fillToRect);
        writer.writeEndElement();
    }
    writeInsetRect(writer, QStringLiteral("tileRect"), tileRect);
    writer.writeEndElement();
}

// One translucent stop is enough, even if it covers little of the area.
bool CGradientFill::hasTransparency() const
{
    return std::any_of(stops.begin(), stops.end(), [](const CGradientStop& s) {
        return s.color.kind != DrawingColorNone && s.color.alpha255() != 255;
    });
}

namespace {

// Whether theta (degrees) counts as the boundary angle k.
bool atBoundary(double theta, double k)
{
    // The tolerance is relative for large angles but never below 1e-12. It absorbs rounding in the
    // degrees, so that an angle meant as exactly 90 falls in the quadrant that ends there.
    return std::fabs(theta - k) <= std::max(std::min(std::fabs(theta), k) * 1e-12, 1e-12);
}

} // namespace

QBrush CGradientFill::brush(QRect& rect, double) const
{
    // A gradient needs two colours; with fewer, nothing is painted.
    if (stops.size() < 2)
        return QBrush(Qt::NoBrush);
    const double W = rect.right() - rect.left() + 1;
    const double H = rect.bottom() - rect.top() + 1;
    // The insets are fractions of the pixel size W by H. For a rectangle from 0 to 99, left and
    // right insets of 10000 give x = 10 and w = 99 - 10 - 10 = 79. The width is the distance
    // between the first and last pixel, so without insets it is about 99, not 100.
    const double x = rect.left() + tileRect.left() * W / kFull;
    const double y = rect.top() + tileRect.top() * H / kFull;
    const double w = rect.right() - tileRect.right() * W / kFull - x;
    const double h = rect.bottom() - tileRect.bottom() * H / kFull - y;
    // Tile insets that meet or cross would give an empty or negative area.
    if (w <= 1 || h <= 1)
        return QBrush(Qt::NoBrush);

    QGradientStops gradientStops;
    for (const CGradientStop& stop : stops)
        gradientStops.append({stop.position / double(kFull), withAlpha(stop.color)});

    if (shading == ShadingLinear) {
        const double theta = angle / 60000.0;
        const double s = std::sin(qDegreesToRadians(theta));
        const double c = std::cos(qDegreesToRadians(theta));
        QPointF start, end;
        // Each quadrant starts in the corner the colours run away from, here the top left. The end
        // is the foot of the perpendicular from the opposite corner to the gradient line, so the
        // last stop reaches that corner. At 0 degrees t is h and the end is (x + w, y), a run from
        // left to right; at 90 degrees t is -w and the end is about (x, y + h), a run downwards.
        // Truncation moves the end by less than a pixel.
        if ((theta > 0 && (theta < 90 || atBoundary(theta, 90))) || std::fabs(theta) <= 1e-12) {
            const double t = h * c - w * s;
            start = QPointF(x, y);
            end = QPointF(x + w + std::trunc(s * t), y + h - std::trunc(c * t));
        } else if (theta > 90 && (theta < 180 || atBoundary(theta, 180))) {
            const double t = h * c + w * s;
            start = QPointF(x + w, y);
            end = QPointF(x + std::trunc(s * t), y + h - std::trunc(c * t));
        } else if (theta > 180 && (theta < 270 || atBoundary(theta, 270))) {
            const double t = w * s - h * c;
            start = QPointF(x + w, y + h);
            end = QPointF(x + std::trunc(s * t), y - std::trunc(c * t));
        } else {
            const double t = -h * c - w * s;
            start = QPointF(x, y + h);
            end = QPointF(x + w + std::trunc(s * t), y - std::trunc(c * t));
        }
        QLinearGradient gradient(start, end);
        gradient.setStops(gradientStops);
        return QBrush(gradient);
    }
    if (shading == ShadingPath && pathShape == PathCircle) {
        const QPointF centre(x + w / 2, y + h / 2);
        // The radius is half the diagonal, so the last stop lies on the corners: w 80 and h 60
        // give 50.
        QRadialGradient gradient(centre, std::sqrt(w * w + h * h) / 2, centre);
        gradient.setStops(gradientStops);
        return QBrush(gradient);
    }
    // Other path shapes, and gradients without any shading, are painted in the colour of the
    // lowest stop.
    return QBrush(withAlpha(stops.front().color), Qt::SolidPattern);
}

// ---------------------------------------------------------------------------
// Pattern fill

namespace {

// One 8 by 8 tile, a byte for each row from the top. brush() takes the highest bit as the leftmost
// pixel and paints set bits in the foreground colour.
struct PatternPreset
{
    const char* name;
    quint8 rows[8];
};

// clang-format off
const PatternPreset kPatterns[CPatternFill::presetCount] = {
    {"horz",         {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {"vert",         {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
    {"upDiag",       {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}},
    {"dnDiag",       {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
    {"cross",        {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
    {"diagCross",    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}},
    {"pct5",         {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00}},
    {"pct10",        {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00}},
    {"pct20",        {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}},
    {"pct25",        {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}},
    {"pct30",        {0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA, 0x11}},
    {"pct40",        {0xAA, 0x55, 0xAA, 0x51, 0xAA, 0x55, 0xAA, 0x15}},
    {"pct50",        {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},
    {"pct60",        {0xEE, 0x55, 0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55}},
    {"pct70",        {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}},
    {"pct75",        {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF}},
    {"pct80",        {0xEF, 0xFF, 0xFE, 0xFF, 0xEF, 0xFF, 0xFE, 0xFF}},
    {"pct90",        {0xFF, 0xFF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF, 0x7F}},
    {"ltDnDiag",     {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11}},
    {"ltUpDiag",     {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88}},
    {"dkDnDiag",     {0xCC, 0x66, 0x33, 0x99, 0xCC, 0x66, 0x33, 0x99}},
    {"dkUpDiag",     {0x33, 0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99}},
    {"wdDnDiag",     {0xC1, 0xE0, 0x70, 0x38, 0x1C, 0x0E, 0x07, 0x83}},
    {"wdUpDiag",     {0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC1}},
    {"ltVert",       {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88}},
    {"ltHorz",       {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}},
    {"narVert",      {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}},
    {"narHorz",      {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00}},
    {"dkVert",       {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}},
    {"dkHorz",       {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}},
    {"dashDnDiag",   {0x00, 0x00, 0x88, 0x44, 0x22, 0x11, 0x00, 0x00}},
    {"dashUpDiag",   {0x00, 0x00, 0x11, 0x22, 0x44, 0x88, 0x00, 0x00}},
    {"dashHorz",     {0xF0, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00}},
    {"dashVert",     {0x80, 0x80, 0x80, 0x80, 0x08, 0x08, 0x08, 0x08}},
    {"smConfetti",   {0x80, 0x08, 0x40, 0x02, 0x10, 0x01, 0x20, 0x04}},
    {"lgConfetti",   {0xB1, 0x30, 0x03, 0x1B, 0xD8, 0xC0, 0x0C, 0x8D}},
    {"zigZag",       {0x81, 0x42, 0x24, 0x18, 0x81, 0x42, 0x24, 0x18}},
    {"wave",         {0x00, 0x18, 0x25, 0xC0, 0x00, 0x18, 0x25, 0xC0}},
    {"diagBrick",    {0x01, 0x02, 0x04, 0x08, 0x18, 0x24, 0x42, 0x81}},
    {"horzBrick",    {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08}},
    {"weave",        {0x88, 0x54, 0x22, 0x45, 0x88, 0x14, 0x22, 0x51}},
    {"plaid",        {0xAA, 0x55, 0xAA, 0x55, 0xF0, 0xF0, 0xF0, 0xF0}},
    {"divot",        {0x00, 0x10, 0x08, 0x10, 0x00, 0x80, 0x01, 0x80}},
    {"dotGrid",      {0xAA, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00}},
    {"dotDmnd",      {0x80, 0x00, 0x22, 0x00, 0x08, 0x00, 0x22, 0x00}},
    {"shingle",      {0x03, 0x84, 0x48, 0x30, 0x0C, 0x02, 0x01, 0x01}},
    {"trellis",      {0xFF, 0x66, 0xFF, 0x99, 0xFF, 0x66, 0xFF, 0x99}},
    {"sphere",       {0x77, 0x89, 0x8F, 0x8F, 0x77, 0x98, 0xF8, 0xF8}},
    {"smGrid",       {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88}},
    {"smCheck",      {0x99, 0x66, 0x66, 0x99, 0x99, 0x66, 0x66, 0x99}},
    {"lgCheck",      {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F}},
    {"openDmnd",     {0x82, 0x44, 0x28, 0x10, 0x28, 0x44, 0x82, 0x01}},
    {"solidDmnd",    {0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x10, 0x00}},
    {"lgGrid",       {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
};
// clang-format on

const QHash<QString, int>& patternIndexes()
{
    // Built on the first call and kept, so the table is walked once. The index in this map is the
    // one a pattern fill stores in preset, so it always has to match the table's order.
    static const QHash<QString, int> indexes = [] {
        QHash<QString, int> map;
        for (int i = 0; i < CPatternFill::presetCount; ++i)
            map.insert(QString::fromLatin1(kPatterns[i].name), i);
        return map;
    }();
    return indexes;
}

} // namespace

// The name must match exactly, case included; an unknown one gives -1.
int CPatternFill::presetIndex(const QString& name)
{
    return patternIndexes().value(name, -1);
}

// An index outside the table gives the name of the first entry, so that some valid name is always
// written.
QString CPatternFill::presetName(int index)
{
    return QString::fromLatin1(kPatterns[index >= 0 && index < presetCount ? index : 0].name);
}

// Points into the constant table: eight bytes that the caller must not free. Null for an index
// outside the table.
const quint8* CPatternFill::presetBits(int index)
{
    return index >= 0 && index < presetCount ? kPatterns[index].rows : nullptr;
}

void CPatternFill::copyFrom(const CShapeFillStyle& other)
{
    *this = static_cast<const CPatternFill&>(other);
}

ShapeFillPtr CPatternFill::clone() const
{
    return cloneOf(*this);
}

void CPatternFill::readXml(const CSAXElement& element, CWorkbook* workbook)
{
    // An unknown or missing name gives -1, raised here to 0, the first preset. Writing the fill
    // back then gives that preset's name, not the one read.
    preset = quint8(std::max(0, presetIndex(element.attributeValue(QStringLiteral("prst")))));
    // Both colours are cleared because readColourChild() leaves its target alone when the child is
    // missing.
    foreground = CDrawingColor();
    background = CDrawingColor();
    readColourChild(element, QStringLiteral("fgClr"), foreground, workbook);
    readColourChild(element, QStringLiteral("bgClr"), background, workbook);
}

void CPatternFill::writeXml(CXmlWriter& writer, const CChart*) const
{
    writer.writeStartElement(QStringLiteral("pattFill"));
    writer.writeAttribute(QStringLiteral("prst"), presetName(preset));
    // A colour that was not given is left out, so the reader sees it as missing again.
    if (foreground.kind != DrawingColorNone) {
        writer.writeStartElement(QStringLiteral("fgClr"));
        writeColour(writer, foreground);
        writer.writeEndElement();
    }
    if (background.kind != DrawingColorNone) {
        writer.writeStartElement(QStringLiteral("bgClr"));
        writeColour(writer, background);
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

QBrush CPatternFill::brush(QRect&, double) const
{
    const quint8* bits = presetBits(preset);
    if (!bits)
        return QBrush(Qt::NoBrush);
    QImage image(8, 8, QImage::Format_Mono);
    // In a one-bit image the pixel value is an index into this table, so 0 is the background and 1
    // the foreground. Both are opaque: the alpha of pattern colours is not painted.
    image.setColorTable({opaque(background).rgb(), opaque(foreground).rgb()});
    // Column 0 takes bit 7 of the row byte and column 7 takes bit 0.
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i)
            image.setPixel(i, j, (bits[j] >> (7 - i)) & 1);
    // Enlarges the tile for the screen's resolution. The fast transformation repeats pixels
    // without blending them, so the pattern keeps its two colours and hard edges.
    const int s = scaleFrom96Dpi(8);
    if (s != 1 && s > 0)
        image = image.scaled(s, s, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return QBrush(image);
}

// ---------------------------------------------------------------------------
// Picture fill

void CBlipFill::copyFrom(const CShapeFillStyle& other)
{
    *this = static_cast<const CBlipFill&>(other);
}

ShapeFillPtr CBlipFill::clone() const
{
    return cloneOf(*this);
}

// The fill is reset first, then filled from the child elements. The picture comes from the host's
// resolver for a "qst" child, otherwise from the workbook's package by its id. If neither finds
// one, image stays null, and the fill paints nothing and is written as "noFill".
void CBlipFill::readXml(const CSAXElement& element, CWorkbook* workbook)
{
    *this = CBlipFill();
    for (const auto& child : element.children) {
        const QString& name = child->name;
        if (name == QLatin1String("blip")) {
            if (const CSAXElement* qst = child->findChild(QStringLiteral("qst"))) {
                // Questionnaire charts name their pictures; only the host's resolver gives them.
                if (workbook && workbook->imageProvider)
                    image = workbook->imageProvider(qst->attributeValue(QStringLiteral("target")));
            } else if (workbook) {
                const QString id = child->attributeValue(QStringLiteral("embed"));
                for (const PackageImage& picture : workbook->packageImages()) {
                    if (picture.name == id) {
                        image = picture.image;
                        // The format goes back to the package writer when the picture is saved.
                        format = pictureFormatOf(picture.path);
                        break;
                    }
                }
            }
            // An alphaAmount of 0 stands for no change of alpha, in writing and in painting alike.
            if (const CSAXElement* alpha = child->findChild(QStringLiteral("alphaModFix")))
                alphaAmount = qBound(0, alpha->attributeThousandths(QStringLiteral("amt")), kFull);
        } else if (name == QLatin1String("stretch")) {
            stretch = true;
            if (const CSAXElement* inset = child->findChild(QStringLiteral("fillRect")))
                fillRect = readInsetRect(*inset);
        } else if (name == QLatin1String("tile")) {
            tileScaleX = child->attributeThousandths(QStringLiteral("sx"));
            tileScaleY = child->attributeThousandths(QStringLiteral("sy"));
            tileOffsetX = child->attributeThousandths(QStringLiteral("tx"));
            tileOffsetY = child->attributeThousandths(QStringLiteral("ty"));
            flip = readFlip(*child);
        }
    }
    if (image.isNull()) {
        // The resolutions serve as divisors, so they are never left at 0; the same reason holds
        // for the lower bound of 1 below.
        imageDpiX = imageDpiY = 1;
    } else {
        imageDpiX = std::max(1, image.logicalDpiX());
        imageDpiY = std::max(1, image.logicalDpiY());
    }
}

// Needs the chart to reach the package that takes the picture. Without an image there is nothing
// to refer to, so the element changes to "noFill".
void CBlipFill::writeXml(CXmlWriter& writer, const CChart* chart) const
{
    if (image.isNull()) {
        writer.writeEmptyElement(QStringLiteral("noFill"));
        return;
    }
    writer.writeStartElement(QStringLiteral("blipFill"));
    writer.writeStartElement(QStringLiteral("blip"));
    IChartPackageWriter* package = chart ? chart->packageWriter() : nullptr;
    // The test for a missing chart comes first because the next one reads its state. When all
    // three are false, package is known to be set and the other branch may use it.
    const bool questionnaire = !chart || chart->state == CChart::StateSavingQst || !package;
    if (questionnaire) {
        writer.writeEmptyElement(QStringLiteral("qst"));
        writer.writeAttribute(QStringLiteral("target"), QString());
    } else {
        // The picture is stored in the package first, since its id is needed for the attribute.
        // The attribute has to be written before any child of "blip", such as the alpha below.
        const QString id = package->addChartPicture(image, format);
        package->declareNamespace(writer, QStringLiteral("r"));
        writer.writeAttribute(QStringLiteral("r:embed"), id);
    }
    if (alphaAmount != 0)
        writer.writeValueElementInt(QStringLiteral("alphaModFix"), QStringLiteral("amt"), alphaAmount);
    writer.writeEndElement(); // blip
    if (stretch) {
        writer.writeStartElement(QStringLiteral("stretch"));
        writeInsetRect(writer, QStringLiteral("fillRect"), fillRect);
        writer.writeEndElement();
    } else {
        writer.writeStartElement(QStringLiteral("tile"));
        if (flip != FlipNone)
            writer.writeAttributeText(QStringLiteral("flip"), flipName(flip));
        // Zero values are left out. For the scales, brush() takes zero as a factor of 1.
        const std::pair<const char*, qint32> values[] = {
            {"sx", tileScaleX}, {"sy", tileScaleY}, {"tx", tileOffsetX}, {"ty", tileOffsetY}};
        for (const auto& value : values)
            if (value.second != 0)
                writer.writeAttributeInt(QString::fromLatin1(value.first), value.second);
        writer.writeEndElement();
    }
    writer.writeEndElement(); // blipFill
}

// Converts the image's own pixels to screen pixels at the zoom. With 96 dpi on both sides, an
// image 50 wide at zoom 2 gives 100.
int CBlipFill::pictureWidth(double zoom) const
{
    return roundToInt(logicalDpiX() / imageDpiX * image.width() * zoom);
}

int CBlipFill::pictureHeight(double zoom) const
{
    return roundToInt(logicalDpiY() / imageDpiY * image.height() * zoom);
}

// May change rect: a stretched picture with insets reduces it to the part the picture covers, and
// the caller should paint that part. A texture brush repeats, so the picture would show again
// beyond it.
QBrush CBlipFill::brush(QRect& rect, double zoom) const
{
    if (image.isNull())
        return QBrush(Qt::NoBrush);
    QImage copy = image;
    if (alphaAmount != 0) {
        // The loop writes whole 32-bit pixels with separate alpha, which needs this format
        // whatever the image had. The work is done on a copy, so the stored image keeps its alpha
        // for later calls and for saving.
        copy = copy.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < copy.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
            for (int x = 0; x < copy.width(); ++x) {
                const int a = qAlpha(line[x]);
                // Scales the pixel's own alpha: 255 with an amount of 50000 becomes 127. Pixels
                // that are already fully transparent are skipped.
                if (a != 0)
                    line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), a * alphaAmount / kFull);
            }
        }
    }
    QBrush result(copy);
    QTransform transform;
    if (stretch) {
        const double W = rect.right() - rect.left() + 1;
        const double H = rect.bottom() - rect.top() + 1;
        const double left = rect.left() + fillRect.left() * W / kFull;
        const double top = rect.top() + fillRect.top() * H / kFull;
        const double w = rect.right() - fillRect.right() * W / kFull - left;
        const double h = rect.bottom() - fillRect.bottom() * H / kFull - top;
        // Qt applies the later call first, so the picture is scaled and then moved, and the offset
        // stays in screen pixels. A texture starts at the painter's origin, not at the rectangle,
        // which is why the move is needed.
        transform.translate(left, top);
        // The + 1 turns the distance between first and last pixel into a count: for 0 to 99
        // without insets w is about 99, and an image 50 wide is scaled by about 2.
        transform.scale((w + 1) / copy.width(), (h + 1) / copy.height());
        if (fillRect != QRect())
            rect =
                QRect(QPoint(qRound(left), qRound(top)), QPoint(qRound(left + w) - 1, qRound(top + h) - 1));
    } else {
        // Screen pixels for one image pixel. At 96 dpi on both sides and zoom 2 this is 2, and a
        // tileScaleX of 50000 then gives a scale of 50000 * 2 / 100000 = 1.
        const double kx = logicalDpiX() * zoom / imageDpiX;
        const double ky = logicalDpiY() * zoom / imageDpiY;
        transform.translate(kx * tileOffsetX / 12700, ky * tileOffsetY / 12700);
        transform.scale(tileScaleX == 0 ? 1.0 : tileScaleX * kx / kFull,
                        tileScaleY == 0 ? 1.0 : tileScaleY * ky / kFull);
    }
    result.setTransform(transform);
    return result;
}

} // namespace KS
