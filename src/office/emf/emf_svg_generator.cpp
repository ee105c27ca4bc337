/*
 * Turns metafile drawing calls into an SVG document by driving a QPainter on a QSvgGenerator,
 * whose bytes pass through a size-limiting device to the caller's device. Calls that create
 * objects fill numbered slots, selecting a slot copies its object into the device context, and
 * drawing calls hand the selected pen and brush to the painter just before use. While a path
 * bracket is open, lines, curves and shapes such as rectangles gather in the state's path, to be
 * painted by the fill and stroke calls. The byte bound is kept twice: charge() refuses work by
 * estimated cost, and the limiter counts the bytes really written. setOutput() must come before
 * begin(), drawing comes after it, and the result of end() tells whether the document stayed
 * within both bounds.
 */
#include "office/emf/emf_svg_generator.h"

#include "core/number/units.h"

#include <QFontMetrics>
#include <QIODevice>
#include <QLinearGradient>

#include <cmath>
#include <limits>

namespace KS {

// Passes the generator's document on to the caller's device, refusing it past
// the size bound.
class CEmfOutputLimiter : public QIODevice
{
public:
    // Keeps a plain pointer to the target without owning it, so the target has to stay alive as
    // long as bytes may still be written.
    CEmfOutputLimiter(QIODevice* target, qint64 maxBytes) : m_target(target), m_maxBytes(maxBytes) {}

    // Opens the target for writing if the caller has not done so, then marks this device itself as
    // open. When the target cannot be opened this device stays closed too. Nothing here closes the
    // target again, so that is left to the caller.
    bool open(OpenMode mode) override
    {
        if (!m_target->isOpen() && !m_target->open(QIODevice::WriteOnly))
            return false;
        return QIODevice::open(mode);
    }
    bool overflowed() const { return m_overflowed; }

protected:
    // QIODevice requires a read function; this device is for writing, so a read reports failure.
    qint64 readData(char*, qint64) override { return -1; }
    // Forwards a chunk whole or refuses it whole. With a bound of 100 and 90 bytes written, a
    // chunk of 20 would reach 110 and is refused; a later chunk of 5 is refused as well because
    // the flag stays set. Without that sticky flag, small chunks after a gap would leave a
    // document with a hole in it.
    qint64 writeData(const char* data, qint64 len) override
    {
        if (m_overflowed || m_written + len > m_maxBytes) {
            m_overflowed = true;
            return -1;
        }
        m_written += len;
        return m_target->write(data, len);
    }

private:
    QIODevice* m_target;
    qint64 m_maxBytes;
    qint64 m_written = 0;
    bool m_overflowed = false;
};

namespace {

// Rough SVG bytes per drawing call (its group header) and per point.
constexpr qint64 kCallCost = 400;
// An estimate to stop work early, not a measurement: a polyline of 100 points is charged 400 + 100
// * 24 = 2800.
constexpr qint64 kPointCost = 24;

// Values that the SVG writer would put unescaped into attributes, and characters
// that XML does not allow.
QString xmlSafe(const QString& text, bool attribute)
{
    // Works on UTF-16 units and drops what is not allowed instead of replacing it, so the result
    // can be shorter than the input or empty. Line feeds and carriage returns go too, since tab is
    // the one control character below 0x20 that is kept.
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        if (u < 0x20 && u != 0x09)
            continue;
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        // A surrogate pair is copied as a unit and the index steps over its second half; otherwise
        // the low-surrogate test below would drop that half and leave a broken character. A high
        // surrogate without its partner is dropped.
        if (c.isHighSurrogate()) {
            if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                out.append(c);
                out.append(text.at(++i));
            }
            continue;
        }
        if (c.isLowSurrogate())
            continue;
        if (attribute && (u == '"' || u == '<' || u == '>' || u == '&' || u == '\''))
            continue;
        out.append(c);
    }
    return out;
}

// QRect(x, y, w, h) when its far corner fits in int; nothing otherwise.
bool fitRect(qint64 x, qint64 y, qint64 w, qint64 h, QRect* out)
{
    // QRect stores inclusive corners, so x = 0, w = 100 gives a right edge of 99. The differences
    // are tested as well as the corners because QRect::width() adds 1 to them in int. Negative
    // sizes pass: x = 0, w = -100 gives a right edge of -101, and width() is again -100. *out is
    // written on success alone, so callers may preset a fallback.
    const qint64 lo = std::numeric_limits<int>::min();
    const qint64 hi = std::numeric_limits<int>::max();
    const qint64 x2 = x + w - 1;
    const qint64 y2 = y + h - 1;
    if (x2 < lo || x2 > hi || y2 < lo || y2 > hi || qAbs(x2 - x) >= hi || qAbs(y2 - y) >= hi)
        return false;
    *out = QRect(QPoint(int(x), int(y)), QPoint(int(x2), int(y2)));
    return true;
}

// Converts inclusive integer corners into a real rectangle of the same size: left 0 and right 9
// give a width of 10. The subtraction is done in double because the width of a very wide box would
// overflow int.
QRectF realBox(const QRect& box)
{
    return QRectF(box.left(), box.top(), double(box.right()) - box.left() + 1.0,
                  double(box.bottom()) - box.top() + 1.0);
}

// Angle in degrees from the centre to a point, counter-clockwise from the positive x axis as Qt's
// arc functions expect. The y difference is reversed because y grows downward: a point straight
// above the centre gives 90. A point on the centre has no direction and counts as 0.
double angleOf(const QPoint& c, const QPoint& p)
{
    if (p == c)
        return 0.0;
    return std::atan2(double(c.y()) - p.y(), double(p.x()) - c.x()) * 180.0 / M_PI;
}

// The sums are 64-bit since two large corners would overflow int. Halves are cut toward zero, so
// corners 0 and 9 give 4.
QPoint centreOf(const QRect& box)
{
    return QPoint(int((qint64(box.left()) + box.right()) / 2), int((qint64(box.top()) + box.bottom()) / 2));
}

// QPainter's arc, chord and pie calls take angles in sixteenths of a degree, so 90 degrees becomes
// 1440. QPainterPath::arcTo takes plain degrees and must not be given this value.
int sixteenths(double degrees)
{
    const double v = degrees * 16.0;
    return int(v); // truncation toward zero; |v| <= 5760
}

// A NaN or infinity, once multiplied into the world transform, would spread to every later
// product, so the callers test for it before using a matrix.
bool finiteTransform(const QTransform& t)
{
    return std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21()) &&
           std::isfinite(t.m22()) && std::isfinite(t.dx()) && std::isfinite(t.dy());
}

// These are the formats whose pixels are indexes into a colour table, the precondition for
// replacing that table in usePalette().
bool isIndexed(const QImage& image)
{
    return image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
           image.format() == QImage::Format_MonoLSB;
}

} // namespace

CEmfSvgGenerator::CEmfSvgGenerator() = default;

// Ends painting while the generator, the limiter and the caller's device can still be used,
// because ending the painter writes the document. A caller that skipped end() therefore still
// causes output here.
CEmfSvgGenerator::~CEmfSvgGenerator()
{
    if (painter.isActive())
        painter.end();
}

// Stores the destination and the bound that begin() passes to the limiter and charge() compares
// with. Call it before begin(), which fails without a device.
void CEmfSvgGenerator::setOutput(QIODevice* device, qint64 maxBytes)
{
    output = device;
    m_maxBytes = maxBytes;
}

// Adds an estimated cost and tells whether the drawing may go ahead. Reaching the bound exactly is
// still allowed. With a bound of 1000, two calls of 400 pass and a third brings the sum to 1200,
// so it and later ones are refused and end() returns false.
bool CEmfSvgGenerator::charge(qint64 bytes)
{
    if (m_exhausted)
        return false;
    m_cost += bytes;
    if (m_cost > m_maxBytes)
        m_exhausted = true;
    return !m_exhausted;
}

// Prepares the object tables, view box, output and mapping, then starts the painter. The order
// matters: QSvgGenerator accepts its view box, title, description, resolution and device only
// while no painting is under way, so these come before painter.begin(). A false return means there
// was no device or the painter could not start.
bool CEmfSvgGenerator::begin(const EmfHeaderInfo& header, bool hasExtentRecord)
{
    // One slot more than the handle count, so that the count itself is a valid index. The three
    // tables must keep equal lengths, since indexes are checked against the object table alone and
    // then used on the other two.
    dc.objects.assign(size_t(header.handles) + 1, QVariant());
    dc.objectTags.assign(size_t(header.handles) + 1, 0);
    dc.objectCharsets.assign(size_t(header.handles) + 1, 0);

    if (!hasExtentRecord) {
        // 64-bit products; a zero or overflowing divisor, or an empty result, leaves no view box.
        const qint64 mmx = qint64(header.millimeters.width()) * 100;
        const qint64 mmy = qint64(header.millimeters.height()) * 100;
        if (mmx != 0 && mmy != 0) {
            // The frame is in hundredths of a millimetre and the view box in device pixels. With
            // 1920 pixels across 480 mm the divisor is 48000, so a frame from 0 to 9999 becomes
            // 10000 * 1920 / 48000 = 400 pixels wide. The 1 is added to the sizes because the
            // frame's right and bottom edges are inclusive.
            const qint64 x = qint64(header.frame[0]) * header.device.width() / mmx;
            const qint64 y = qint64(header.frame[1]) * header.device.height() / mmy;
            const qint64 w = (qint64(header.frame[2]) - header.frame[0] + 1) * header.device.width() / mmx;
            const qint64 h = (qint64(header.frame[3]) - header.frame[1] + 1) * header.device.height() / mmy;
            QRect box;
            if (w > 0 && h > 0 && fitRect(x, y, w, h, &box))
                generator.setViewBox(box);
        }
    }
    if (!output)
        return false;
    limiter = std::make_unique<CEmfOutputLimiter>(output, m_maxBytes);
    generator.setOutputDevice(limiter.get());
    generator.setTitle(QStringLiteral("EMF file exported to SVG"));
    // The description may hold several strings separated by NUL characters; the first is taken, or
    // the whole when there is no NUL.
    const int nul = header.description.indexOf('\0');
    generator.setDescription(
        xmlSafe(QString::fromLatin1(nul < 0 ? header.description : header.description.left(nul)), false));
    // extCreateFontIndirectW() turns font heights into points with the same effectiveDpiY(), so
    // changing the resolution here alone would change the size of text against the other shapes.
    generator.setResolution(int(effectiveDpiY()));
    if (!painter.begin(&generator))
        return false;

    // Window and viewport both on Bounds: the identity mapping, with the view
    // transform enabled so later window and viewport records map against it.
    const QRect& b = header.bounds;
    // Bounds has inclusive edges, hence the added 1, and the 64-bit arithmetic keeps extreme edges
    // from overflowing.
    const qint64 bw = qint64(b.right()) - b.left() + 1;
    const qint64 bh = qint64(b.bottom()) - b.top() + 1;
    QRect frame(0, 0, 1, 1);
    // When Bounds is empty or too large, fitRect() leaves the preset 1 by 1 rectangle in place, so
    // the painter still gets a window and viewport of nonzero size.
    const bool usable = bw > 0 && bh > 0 && fitRect(b.left(), b.top(), bw, bh, &frame);
    painter.setWindow(frame);
    painter.setViewport(frame);
    // The area that emfPlusClear() fills; with unusable bounds it is a null rectangle rather than
    // the 1 by 1 fallback.
    dc.frameRect = usable ? frame : QRect();
    painter.setClipping(true);
    return true;
}

// Finishes the document and reports whether it is complete. It returns false when painting was
// never started or has already ended.
bool CEmfSvgGenerator::end()
{
    if (!painter.isActive())
        return false;
    // The generator writes its document out as painting ends, so the limiter's flag means
    // something only after this call. Testing it earlier would miss an overflow.
    painter.end();
    return !(limiter && limiter->overflowed()) && !m_exhausted;
}

// ---- window, viewport, world transform ----

void CEmfSvgGenerator::applyWindow()
{
    // Hands origin and extent to the painter together. A negative extent is passed on and flips
    // the axis. When the rectangle does not fit in int, the painter keeps its former window
    // although the state holds the new values.
    const EmfDcState& s = dc.state;
    QRect r;
    if (fitRect(s.windowOrigin.x(), s.windowOrigin.y(), s.windowExtent.width(), s.windowExtent.height(), &r))
        painter.setWindow(r);
}

void CEmfSvgGenerator::applyViewport()
{
    // Works like applyWindow() for the device side of the mapping: a rectangle that does not fit
    // leaves the painter's former viewport in force.
    const EmfDcState& s = dc.state;
    QRect r;
    if (fitRect(s.viewportOrigin.x(), s.viewportOrigin.y(), s.viewportExtent.width(),
                s.viewportExtent.height(), &r))
        painter.setViewport(r);
}

// Derives window units per viewport unit for the world transform calls. A window 2000 wide on a
// viewport 500 wide gives 4. Until both extents have been set the factors keep their earlier
// value, at first 1. A world transform already in force is not recalculated.
void CEmfSvgGenerator::recomputeScale()
{
    EmfDcState& s = dc.state;
    if (s.windowExtentSet && s.viewportExtentSet && s.viewportExtent.width() != 0 &&
        s.viewportExtent.height() != 0) {
        s.scaleX = double(s.windowExtent.width()) / double(s.viewportExtent.width());
        s.scaleY = double(s.windowExtent.height()) / double(s.viewportExtent.height());
    }
}

void CEmfSvgGenerator::setWindowExtEx(qint32 cx, qint32 cy)
{
    // A zero extent would divide the mapping by zero: the extent stays as it was.
    if (cx == 0 || cy == 0)
        return;
    // The extent is stored before applyWindow() reads it, and the flag lets later origin changes
    // reach the painter. recomputeScale() comes last because it needs both.
    dc.state.windowExtent = QSize(cx, cy);
    dc.state.windowExtentSet = true;
    applyWindow();
    recomputeScale();
}

// Before an extent has been set, the origin is just remembered; the next setWindowExtEx() applies
// the two together. Applying it at once would use the placeholder extent of -1.
void CEmfSvgGenerator::setWindowOrgEx(qint32 x, qint32 y)
{
    dc.state.windowOrigin = QPoint(x, y);
    if (dc.state.windowExtentSet)
        applyWindow();
    recomputeScale();
}

void CEmfSvgGenerator::setViewportExtEx(qint32 cx, qint32 cy)
{
    // A zero extent is ignored, as for the window, since recomputeScale() divides by the
    // viewport's size.
    if (cx == 0 || cy == 0)
        return;
    dc.state.viewportExtent = QSize(cx, cy);
    applyViewport();
    dc.state.viewportExtentSet = true;
    recomputeScale();
}

// As with the window, an origin that comes before the extent waits in the state until
// setViewportExtEx() applies it.
void CEmfSvgGenerator::setViewportOrgEx(qint32 x, qint32 y)
{
    dc.state.viewportOrigin = QPoint(x, y);
    if (dc.state.viewportExtentSet)
        applyViewport();
    recomputeScale();
}

// Multiplies the present viewport extent by two fractions. The product is formed in 64 bits before
// dividing, so 300 scaled by 2/3 gives 200 rather than 0. A zero denominator, a result that
// truncates to zero in either direction, or one outside int leaves the extent unchanged.
void CEmfSvgGenerator::scaleViewportExtEx(qint32 xNum, qint32 xDenom, qint32 yNum, qint32 yDenom)
{
    EmfDcState& s = dc.state;
    if (s.viewportExtentSet && xDenom != 0 && yDenom != 0) {
        const qint64 cx = qint64(xNum) * s.viewportExtent.width() / xDenom;
        const qint64 cy = qint64(yNum) * s.viewportExtent.height() / yDenom;
        const qint64 lo = std::numeric_limits<int>::min();
        const qint64 hi = std::numeric_limits<int>::max();
        if (cx != 0 && cy != 0 && cx >= lo && cx <= hi && cy >= lo && cy <= hi) {
            s.viewportExtent = QSize(int(cx), int(cy));
            applyViewport();
        }
    }
    recomputeScale();
}

// Replaces the world transform. The scale factors of this moment are multiplied into the diagonal
// and the translation: with scaleX = 4, an m11 of 1 becomes 4 and a dx of 10 becomes 40. The
// stored result is what restoreDC() later gives back to the painter.
void CEmfSvgGenerator::setWorldTransform(const QTransform& xform)
{
    if (!finiteTransform(xform))
        return;
    const EmfDcState& s = dc.state;
    dc.state.worldTransform =
        QTransform(xform.m11() * s.scaleX, xform.m12(), xform.m21(), xform.m22() * s.scaleY,
                   xform.dx() * s.scaleX, xform.dy() * s.scaleY);
    painter.setWorldTransform(dc.state.worldTransform);
}

void CEmfSvgGenerator::modifyWorldTransform(const QTransform& xform, quint32 mode)
{
    if (!finiteTransform(xform))
        return;
    EmfDcState& s = dc.state;
    const QTransform m(xform.m11() * s.scaleX, xform.m12(), xform.m21(), xform.m22() * s.scaleY,
                       xform.dx() * s.scaleX, xform.dy() * s.scaleY);
    // Qt applies the left factor of a product to a point first. If the world transform moves x by
    // 10 and m doubles it, mode 2 takes x = 5 to 5 * 2 + 10 = 20, while mode 3 takes it to (5 +
    // 10) * 2 = 30. Mode 1 resets to identity, mode 4 replaces, and other values leave the
    // transform as it is.
    switch (mode) {
    case 1:
        s.worldTransform = QTransform();
        break;
    case 2:
        s.worldTransform = m * s.worldTransform;
        break;
    case 3:
        s.worldTransform = s.worldTransform * m;
        break;
    case 4:
        s.worldTransform = m;
        break;
    default:
        break;
    }
    // Products of finite matrices can still overflow when a file combines large scales repeatedly;
    // the transform then starts again from identity.
    if (!finiteTransform(s.worldTransform))
        s.worldTransform = QTransform();
    painter.setWorldTransform(s.worldTransform);
}

// ---- saved states ----

namespace {
// Deeper nesting than any real drawing needs; keeps a hostile file from
// stacking states without bound.
constexpr int kMaxSavedStates = 4096;
} // namespace

// Pushes the painter's own state and the device context state together, so both stacks have the
// same depth. A save beyond the limit pushes neither.
void CEmfSvgGenerator::saveDC()
{
    if (dc.savedStates.size() >= kMaxSavedStates)
        return;
    painter.save();
    dc.savedStates.append(dc.state);
}

void CEmfSvgGenerator::restoreDC(qint32 savedDC)
{
    // A negative number counts back from the newest save. With three states saved, -2 brings back
    // the second one, keeps one entry in the list and restores the painter twice. Widening before
    // the negation matters because the smallest qint32 has no positive counterpart.
    if (savedDC < 0) {
        // Never more levels than were saved, so the painter's saves stay balanced.
        const qint64 n = qMin<qint64>(-qint64(savedDC), dc.savedStates.size());
        if (n > 0) {
            const int keep = dc.savedStates.size() - int(n);
            // The state is copied out before the list shrinks, since resizing destroys the entry.
            dc.state = dc.savedStates.at(keep);
            dc.savedStates.resize(keep);
            for (qint64 i = 0; i < n; ++i)
                painter.restore();
        }
    } else {
        dc.savedStates.clear();
    }
    painter.setWorldTransform(dc.state.worldTransform);
}

// ---- attributes ----

void CEmfSvgGenerator::setBkMode(quint32 mode)
{
    if (mode == 1)
        painter.setBackgroundMode(Qt::TransparentMode);
    else if (mode == 2)
        painter.setBackgroundMode(Qt::OpaqueMode);
}

// The colour goes both to the painter, for opaque background mode, and to the state, where
// brushFrom() reads it for brushes that follow the background colour.
void CEmfSvgGenerator::setBkColor(const QColor& color)
{
    dc.state.backgroundColor = color;
    painter.setBackground(QBrush(color, Qt::SolidPattern));
}

// Kept in the state rather than set on the painter, as it is not the colour of lines: extTextOut()
// uses it as the pen for text, and brushFrom() uses it for some brushes.
void CEmfSvgGenerator::setTextColor(const QColor& color)
{
    dc.state.textColor = color;
}

void CEmfSvgGenerator::setTextAlign(quint32 flags)
{
    dc.state.textAlign = flags;
}

// Mode 2 selects the winding rule; other values, valid or not, mean odd-even. The choice takes
// effect when fillRule() is read by a later drawing call.
void CEmfSvgGenerator::setPolyFillMode(quint32 mode)
{
    dc.state.windingFill = mode == 2 ? 1 : 0;
}

void CEmfSvgGenerator::setArcDirection(qint32 direction)
{
    dc.state.arcDirection = direction;
}

// Takes effect on pens created afterwards, because extCreatePen() copies the limit into the pen.
void CEmfSvgGenerator::setMiterLimit(qint32 limit)
{
    dc.state.miterLimit = limit;
}

void CEmfSvgGenerator::setBrushOrgEx(qint32 x, qint32 y)
{
    painter.setBrushOrigin(QPoint(x, y));
}

void CEmfSvgGenerator::setLayout(quint32 layout)
{
    if (layout == 0)
        painter.setLayoutDirection(Qt::LeftToRight);
    else if (layout == 1)
        painter.setLayoutDirection(Qt::RightToLeft);
    else if (layout == 8)
        painter.setLayoutDirection(Qt::LayoutDirectionAuto);
}

// ---- objects ----

namespace {
// Stored in a deleted slot; no other meaning.
constexpr int kDeletedMarker = -0x4544;
} // namespace

bool CEmfSvgGenerator::slotIndexOk(quint32 ih) const
{
    // Stock indexes name no slot; an index past the table is ignored.
    return (ih & 0x80000000u) == 0 && ih < dc.objects.size();
}

// Translates a brush description into a Qt brush. Hatch codes 8 to 11 stand for the text or
// background colour, read now, so a later colour change does not alter a brush already made. Other
// hatches and the styles 3, 5 and 6 paint nothing, while an unknown style falls back to a solid
// brush.
QBrush CEmfSvgGenerator::brushFrom(quint32 style, const QColor& color, quint32 hatch) const
{
    switch (style) {
    case 0:
        return QBrush(color, Qt::SolidPattern);
    case 1:
        return QBrush(Qt::NoBrush);
    case 2:
        if (hatch == 8 || hatch == 9)
            return QBrush(dc.state.textColor, Qt::SolidPattern);
        if (hatch == 10 || hatch == 11)
            return QBrush(dc.state.backgroundColor, Qt::SolidPattern);
        return QBrush(Qt::NoBrush);
    case 3:
    case 5:
    case 6:
        return QBrush(Qt::NoBrush);
    default:
        return QBrush(color, Qt::SolidPattern);
    }
}

// Routes the simple pen through extCreatePen(), so both kinds share one translation. Of the width
// point only x is used.
void CEmfSvgGenerator::createPen(quint32 ih, quint32 penStyle, const QPoint& width, const QColor& color)
{
    EmfLogPenEx pen;
    pen.penStyle = penStyle;
    pen.width = quint32(width.x());
    pen.color = color;
    extCreatePen(ih, pen);
}

void CEmfSvgGenerator::extCreatePen(quint32 ih, const EmfLogPenEx& logPen)
{
    if (!slotIndexOk(ih))
        return;
    QPen pen;
    // Fallbacks for cap or join bits that match no case below; both are normally overwritten.
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    // The style word packs three choices: the low byte is the line pattern, the next four bits the
    // cap and the four above them the join. For example, 0x2201 gives a dashed line with flat caps
    // and mitred joins.
    switch (logPen.penStyle & 0xFF) {
    case 1:
        pen.setStyle(Qt::DashLine);
        break;
    case 2:
        pen.setStyle(Qt::DotLine);
        break;
    case 3:
        pen.setStyle(Qt::DashDotLine);
        break;
    case 4:
        pen.setStyle(Qt::DashDotDotLine);
        break;
    case 5:
        pen.setStyle(Qt::NoPen);
        break;
    case 7:
        if (!logPen.styleEntries.isEmpty()) {
            QVector<qreal> pattern;
            pattern.reserve(logPen.styleEntries.size());
            for (quint32 e : logPen.styleEntries)
                pattern.append(double(e));
            // setDashPattern() also switches the pen to a custom dash style, so no setStyle() call
            // is needed. An empty list has no pattern to give and falls back to a solid line.
            pen.setDashPattern(pattern);
        } else {
            pen.setStyle(Qt::SolidLine);
        }
        break;
    default:
        pen.setStyle(Qt::SolidLine);
        break;
    }
    switch (logPen.penStyle & 0x0F00) {
    case 0x0000:
        pen.setCapStyle(Qt::RoundCap);
        break;
    case 0x0100:
        pen.setCapStyle(Qt::SquareCap);
        break;
    case 0x0200:
        pen.setCapStyle(Qt::FlatCap);
        break;
    default:
        break;
    }
    switch (logPen.penStyle & 0xF000) {
    case 0x0000:
        pen.setJoinStyle(Qt::RoundJoin);
        break;
    case 0x1000:
        pen.setJoinStyle(Qt::BevelJoin);
        break;
    case 0x2000:
        pen.setJoinStyle(Qt::MiterJoin);
        break;
    default:
        break;
    }
    // A width of zero skips this block and leaves QPen's default width.
    if (logPen.width != 0) {
        // Width is a 32-bit field; the pen takes it as an integer.
        pen.setWidth(int(qMin<quint32>(logPen.width, quint32(std::numeric_limits<int>::max()))));
        pen.setCosmetic(false);
    }
    pen.setBrush(brushFrom(logPen.brushStyle, logPen.color, logPen.brushHatch));
    pen.setColor(logPen.color);
    pen.setMiterLimit(double(dc.state.miterLimit));
    // Overwrites whatever the slot held. A pen that is already selected is a separate copy in
    // dc.pen, so it changes only when the slot is selected again.
    dc.objects[ih] = QVariant::fromValue(pen);
}

void CEmfSvgGenerator::createBrushIndirect(quint32 ih, quint32 brushStyle, const QColor& color, quint32 hatch)
{
    if (!slotIndexOk(ih))
        return;
    dc.objects[ih] = QVariant::fromValue(brushFrom(brushStyle, color, hatch));
}

QImage CEmfSvgGenerator::usePalette(QImage image, quint32 usage) const
{
    // Palette indexes: the colour table becomes the selected palette's colours.
    if ((usage == 1 || usage == 2) && isIndexed(image) && !dc.state.palette.isEmpty()) {
        // The table is padded with black to the image's own colour count, so that pixel indexes
        // valid before stay valid. A palette of 2 colours on a 16-colour image gains 14 black
        // entries. With an empty palette or an image that is not indexed, the image comes back
        // unchanged.
        QVector<QRgb> table = dc.state.palette;
        while (table.size() < image.colorCount())
            table.append(qRgb(0, 0, 0));
        image.setColorTable(table);
    }
    return image;
}

// Shared by both pattern brush calls. The palette selected at creation is baked into the pattern,
// so selecting another one later does not recolour the brush.
void CEmfSvgGenerator::patternBrush(quint32 ih, quint32 usage, const QImage& pattern)
{
    if (!slotIndexOk(ih))
        return;
    dc.objects[ih] = QVariant::fromValue(QBrush(usePalette(pattern, usage)));
}

void CEmfSvgGenerator::createDIBPatternBrushPt(quint32 ih, quint32 usage, const QImage& pattern)
{
    patternBrush(ih, usage, pattern);
}

void CEmfSvgGenerator::createMonoBrush(quint32 ih, quint32 usage, const QImage& pattern)
{
    patternBrush(ih, usage, pattern);
}

void CEmfSvgGenerator::extCreateFontIndirectW(quint32 ih, const EmfLogFont& lf)
{
    if (!slotIndexOk(ih))
        return;
    QFont font;
    font.setItalic(lf.italic != 0);
    font.setUnderline(lf.underline != 0);
    font.setStrikeOut(lf.strikeOut != 0);
    // Maps the weight scale of the font record to Qt's 0 to 99: 400 becomes 40, 700 becomes 70,
    // and 1000 is cut from 100 to 99.
    font.setWeight(qBound(0, lf.weight / 10, 99));
    // The SVG writer puts the family into an attribute unescaped.
    font.setFamily(xmlSafe(lf.faceName, true));
    if (lf.height != 0) {
        // Height may be negative, so the absolute value is taken: -16 at 96 dpi gives 72 / 96 * 16
        // = 12 points. The lower bound keeps the size above zero, which QFont requires. A height
        // of zero leaves the default size.
        const double pt = std::fabs(-72.0 / effectiveDpiY() * double(lf.height));
        font.setPointSizeF(qBound(0.01, pt, 100000.0));
    }
    if ((lf.pitchAndFamily & 0xC0) == 0x40)
        font.setFixedPitch(true);
    QFont::StyleHint hint = QFont::AnyStyle;
    switch (lf.pitchAndFamily & 0x0F) {
    case 1:
        hint = QFont::Serif;
        break;
    case 2:
        hint = QFont::SansSerif;
        break;
    case 3:
        hint = QFont::TypeWriter;
        break;
    case 4:
        hint = QFont::Cursive;
        break;
    case 5:
        hint = QFont::Decorative;
        break;
    default:
        break;
    }
    font.setStyleHint(hint, QFont::PreferDefault);
    dc.objects[ih] = QVariant::fromValue(font);
    // QFont has no place for the escapement or the character set, so they travel in the side
    // tables, and selectObject() copies them into the state along with the font.
    dc.objectTags[ih] = lf.escapement;
    dc.objectCharsets[ih] = lf.charSet;
}

void CEmfSvgGenerator::createPalette(quint32 ih, const QVector<QRgb>& entries)
{
    if (!slotIndexOk(ih))
        return;
    // The colours are wrapped in a variant list because selectObject() recognises a palette by
    // that type.
    QVariantList list;
    list.reserve(entries.size());
    for (QRgb c : entries)
        list.append(uint(c));
    dc.objects[ih] = list;
}

namespace {
// Replaces the palette with the colours in a slot. It is cleared first, so a slot that holds
// something other than a palette leaves an empty one, and images then keep their own colour
// tables.
void fillPalette(QVector<QRgb>& palette, const QVariant& slot)
{
    palette.clear();
    if (slot.userType() != QMetaType::QVariantList)
        return;
    const QVariantList list = slot.toList();
    palette.reserve(list.size());
    for (const QVariant& v : list)
        palette.append(QRgb(v.toUInt()));
}
} // namespace

// Makes an object current. An index with the top bit set names a predefined object and needs no
// slot; other indexes are looked up in the table, where the stored type decides whether the pen,
// brush, font or palette is replaced. Pen and brush wait in dc until a drawing call, while a font
// goes to the painter at once.
void CEmfSvgGenerator::selectObject(quint32 ih)
{
    if (ih & 0x80000000u) {
        switch (ih) {
        case 0x80000000u:
            dc.brush = QBrush(Qt::white, Qt::SolidPattern);
            break;
        case 0x80000001u:
            dc.brush = QBrush(Qt::lightGray, Qt::SolidPattern);
            break;
        case 0x80000002u:
            dc.brush = QBrush(Qt::gray, Qt::SolidPattern);
            break;
        case 0x80000003u:
            dc.brush = QBrush(Qt::darkGray, Qt::SolidPattern);
            break;
        case 0x80000004u:
        case 0x80000012u:
            dc.brush = QBrush(Qt::black, Qt::SolidPattern);
            break;
        case 0x80000005u:
            dc.brush = QBrush(Qt::NoBrush);
            break;
        case 0x80000006u: {
            QPen pen;
            pen.setColor(Qt::white);
            dc.pen = pen;
            break;
        }
        case 0x80000007u:
        case 0x80000013u:
            dc.pen = QPen();
            break;
        case 0x80000008u:
            dc.pen = QPen(Qt::NoPen);
            break;
        case 0x80000009u:
        case 0x8000000Au:
        case 0x8000000Bu:
        case 0x8000000Cu:
        case 0x8000000Du:
        case 0x8000000Eu:
        case 0x80000010u:
        case 0x80000011u:
            if (painter.font() != QFont())
                painter.setFont(QFont());
            // A predefined font carries neither rotation nor character set, so values left by the
            // previous font must not linger.
            dc.state.fontEscapement = 0;
            dc.state.fontCharset = 0;
            break;
        default:
            break;
        }
        return;
    }
    if (ih >= dc.objects.size())
        return;
    const QVariant& slot = dc.objects[ih];
    // An empty slot or one holding the deleted marker has none of these types, so selecting it
    // leaves the current objects as they are.
    switch (slot.userType()) {
    case QMetaType::QVariantList:
        fillPalette(dc.state.palette, slot);
        break;
    case QMetaType::QFont: {
        const QFont font = slot.value<QFont>();
        if (painter.font() != font)
            painter.setFont(font);
        dc.state.fontEscapement = dc.objectTags[ih];
        dc.state.fontCharset = dc.objectCharsets[ih];
        break;
    }
    case QMetaType::QBrush:
        dc.brush = slot.value<QBrush>();
        break;
    case QMetaType::QPen:
        dc.pen = slot.value<QPen>();
        break;
    default:
        break;
    }
}

// A predefined palette or an index past the table clears the selected colours, which makes
// usePalette() leave images unchanged.
void CEmfSvgGenerator::selectPalette(quint32 ih)
{
    if (ih & 0x80000000u) {
        dc.state.palette.clear();
        return;
    }
    if (ih >= dc.objects.size()) {
        dc.state.palette.clear();
        return;
    }
    fillPalette(dc.state.palette, dc.objects[ih]);
}

// Writes an integer marker whose type selectObject() does not act on. Objects selected earlier
// stay in use, since selecting made a copy.
void CEmfSvgGenerator::deleteObject(quint32 ih)
{
    if (!slotIndexOk(ih))
        return;
    dc.objectTags[ih] = 0;
    dc.objectCharsets[ih] = 0;
    dc.objects[ih] = QVariant(kDeletedMarker);
}

// ---- pen and brush hand-over ----

void CEmfSvgGenerator::applyPen()
{
    // Compares with the painter's real pen instead of a remembered one, so it stays correct after
    // painter.restore() or a direct setPen() has changed the painter behind dc.pen's back.
    if (painter.pen() != dc.pen)
        painter.setPen(dc.pen);
}

void CEmfSvgGenerator::applyBrush()
{
    if (painter.brush() != dc.brush)
        painter.setBrush(dc.brush);
}

// Changes the painter alone. dc.brush keeps the selected brush, and the next applyBrush() brings
// it back.
void CEmfSvgGenerator::noBrush()
{
    if (painter.brush() != QBrush(Qt::NoBrush))
        painter.setBrush(Qt::NoBrush);
}

void CEmfSvgGenerator::noPen()
{
    if (painter.pen() != QPen(Qt::NoPen))
        painter.setPen(Qt::NoPen);
}

Qt::FillRule CEmfSvgGenerator::fillRule() const
{
    return dc.state.windingFill == 1 ? Qt::WindingFill : Qt::OddEvenFill;
}

// ---- lines ----

void CEmfSvgGenerator::setPixelV(const QPoint& p, const QColor& color)
{
    if (!charge(kCallCost))
        return;
    applyBrush();
    painter.setPen(color);
    painter.drawPoints(&p, 1);
}

void CEmfSvgGenerator::moveToEx(const QPoint& p)
{
    if (dc.state.pathOpen)
        dc.state.path.moveTo(p);
    else
        dc.state.currentPosition = p;
}

// Inside a path bracket the line joins the path. Otherwise it is drawn from the current position,
// which then moves to p whether or not charge() allowed the drawing.
void CEmfSvgGenerator::lineTo(const QPoint& p)
{
    if (dc.state.pathOpen) {
        dc.state.path.lineTo(p);
        return;
    }
    if (charge(kCallCost)) {
        applyPen();
        const QLine line(dc.state.currentPosition, p);
        painter.drawLines(&line, 1);
    }
    dc.state.currentPosition = p;
}

// Shows the pattern shared by several calls here: the figure is built in the open path or in a
// local one, and only the local one is drawn at once. Points put into an open path cost nothing
// yet; they are charged when the path is painted. The current position is neither used nor moved.
void CEmfSvgGenerator::polyline(const QVector<QPoint>& points)
{
    if (points.isEmpty())
        return;
    QPainterPath local;
    QPainterPath& target = dc.state.pathOpen ? dc.state.path : local;
    target.moveTo(points.first());
    for (int i = 1; i < points.size(); ++i)
        target.lineTo(points.at(i));
    if (dc.state.pathOpen)
        return;
    if (!charge(kCallCost + kPointCost * points.size()))
        return;
    applyPen();
    noBrush();
    painter.drawPath(local);
}

// Starts from the current position, so three points give three segments, the first of them from
// the old position to the first point. The position ends on the last point even if drawing was
// refused.
void CEmfSvgGenerator::polylineTo(const QVector<QPoint>& points)
{
    if (points.isEmpty())
        return;
    if (dc.state.pathOpen) {
        for (const QPoint& p : points)
            dc.state.path.lineTo(p);
        return;
    }
    if (charge(kCallCost + kPointCost * points.size())) {
        applyPen();
        noBrush();
        QVector<QLine> lines;
        lines.reserve(points.size());
        QPoint from = dc.state.currentPosition;
        for (const QPoint& p : points) {
            lines.append(QLine(from, p));
            from = p;
        }
        painter.drawLines(lines);
    }
    dc.state.currentPosition = points.last();
}

void CEmfSvgGenerator::polyPolyline(const QVector<QPoint>& points, const QVector<quint32>& counts)
{
    QPainterPath local;
    QPainterPath& target = dc.state.pathOpen ? dc.state.path : local;
    qint64 start = 0;
    for (quint32 n : counts) {
        // Figures never reach past the point list.
        if (start >= points.size())
            break;
        // Cuts the last figure to the points that exist: with 10 points and counts of 4 and 8, the
        // second figure runs from index 4 to 9 and gets 6 points instead of 8.
        const qint64 end = qMin<qint64>(start + n, points.size());
        if (n > 0) {
            target.moveTo(points.at(int(start)));
            for (qint64 i = start + 1; i < end; ++i)
                target.lineTo(points.at(int(i)));
        }
        start += n == 0 ? 1 : n;
    }
    if (dc.state.pathOpen)
        return;
    if (!charge(kCallCost + kPointCost * points.size()))
        return;
    applyPen();
    noBrush();
    painter.drawPath(local);
}

void CEmfSvgGenerator::polygon(const QVector<QPoint>& points)
{
    if (points.isEmpty())
        return;
    QPolygon poly(points);
    // Closes the outline explicitly, because addPolygon() does not close the figure it adds to a
    // path. A triangle given as 3 points becomes 4 and is charged 400 + 4 * 24 = 496.
    if (poly.last() != poly.first())
        poly.append(poly.first());
    if (dc.state.pathOpen) {
        dc.state.path.addPolygon(QPolygonF(poly));
        return;
    }
    if (!charge(kCallCost + kPointCost * poly.size()))
        return;
    applyPen();
    applyBrush();
    painter.drawPolygon(poly, fillRule());
}

// Puts the figures into one path and paints them together, so that the fill rule acts between
// them: under the odd-even rule a figure lying inside another becomes a hole. Drawing them one by
// one would fill it.
void CEmfSvgGenerator::polyPolygon(const QVector<QPoint>& points, const QVector<quint32>& counts)
{
    QPainterPath local;
    if (!dc.state.pathOpen)
        local.moveTo(dc.state.currentPosition);
    QPainterPath& target = dc.state.pathOpen ? dc.state.path : local;
    qint64 start = 0;
    for (quint32 n : counts) {
        if (start >= points.size())
            break;
        const qint64 end = qMin<qint64>(start + n, points.size());
        QPolygonF figure;
        figure.reserve(int(end - start));
        for (qint64 i = start; i < end; ++i)
            figure.append(QPointF(points.at(int(i))));
        target.addPolygon(figure);
        // addPolygon() leaves its figure open, so without this the stroke would lack the last
        // edge.
        target.closeSubpath();
        start = end;
    }
    target.setFillRule(fillRule());
    if (dc.state.pathOpen)
        return;
    if (!charge(kCallCost + kPointCost * points.size()))
        return;
    applyPen();
    applyBrush();
    painter.drawPath(local);
}

// The first point starts the curve and each following group of three gives two control points and
// an end point. Seven points make two curves; six make one, with the last two points unused.
void CEmfSvgGenerator::polyBezier(const QVector<QPoint>& points)
{
    if (points.isEmpty())
        return;
    QPainterPath local;
    QPainterPath& target = dc.state.pathOpen ? dc.state.path : local;
    target.moveTo(points.first());
    // Incomplete trailing groups are dropped.
    for (int i = 1; i + 2 < points.size(); i += 3)
        target.cubicTo(points.at(i), points.at(i + 1), points.at(i + 2));
    if (dc.state.pathOpen)
        return;
    if (!charge(kCallCost + kPointCost * points.size()))
        return;
    applyPen();
    noBrush();
    painter.drawPath(local);
}

// Unlike polyBezier(), the first curve starts at the current position, so six points already make
// two curves. The position is moved before charge() is asked and so does not depend on its answer.
void CEmfSvgGenerator::polyBezierTo(const QVector<QPoint>& points)
{
    if (points.isEmpty())
        return;
    QPainterPath local;
    if (!dc.state.pathOpen)
        local.moveTo(dc.state.currentPosition);
    QPainterPath& target = dc.state.pathOpen ? dc.state.path : local;
    for (int i = 0; i + 2 < points.size(); i += 3)
        target.cubicTo(points.at(i), points.at(i + 1), points.at(i + 2));
    if (dc.state.pathOpen)
        return;
    dc.state.currentPosition = points.last();
    if (!charge(kCallCost + kPointCost * points.size()))
        return;
    applyPen();
    noBrush();
    painter.drawPath(local);
}

// ---- shapes ----

void CEmfSvgGenerator::rectangle(const QRect& box)
{
    if (dc.state.pathOpen) {
        dc.state.path.addRect(realBox(box));
        return;
    }
    if (!charge(kCallCost))
        return;
    applyPen();
    applyBrush();
    const QRectF r = realBox(box);
    painter.drawRects(&r, 1);
}

void CEmfSvgGenerator::roundRect(const QRect& box, const QSize& corner)
{
    // The corner is the size of the ellipse that rounds the corners, in
    // logical units: its half axes are the radii.
    const double rx = double(corner.width() / 2);
    // The halving is done in integers, so a corner height of 15 gives a radius of 7. qAbs() below
    // accepts corner sizes of either sign.
    const double ry = double(corner.height() / 2);
    if (dc.state.pathOpen) {
        dc.state.path.addRoundedRect(realBox(box), qAbs(rx), qAbs(ry), Qt::AbsoluteSize);
        return;
    }
    if (!charge(kCallCost))
        return;
    applyPen();
    applyBrush();
    painter.drawRoundedRect(realBox(box), qAbs(rx), qAbs(ry), Qt::AbsoluteSize);
}

void CEmfSvgGenerator::ellipse(const QRect& box)
{
    if (dc.state.pathOpen) {
        dc.state.path.addEllipse(realBox(box));
        return;
    }
    if (!charge(kCallCost))
        return;
    applyPen();
    applyBrush();
    painter.drawEllipse(realBox(box));
}

namespace {
// Both values are in degrees. A positive sweep runs counter-clockwise and a negative one
// clockwise, as Qt's arc calls take them.
struct ArcAngles
{
    double start;
    double sweep;
};

// Turns the two radial points into a start angle and a sweep. The raw difference is lifted into
// the range above 0 up to 360, so equal directions mean a full turn counter-clockwise. From 90 to
// 0 degrees the difference is -90, which gives 270; for direction 2 subtracting 360 yields -90,
// the same end point reached clockwise.
ArcAngles arcAngles(const QRect& box, const QPoint& start, const QPoint& end, qint32 direction)
{
    const QPoint c = centreOf(box);
    const double a1 = angleOf(c, start);
    const double a2 = angleOf(c, end);
    double s = a2 - a1;
    if (s <= 0)
        s += 360.0;
    if (direction == 2)
        s -= 360.0;
    return {a1, s};
}
} // namespace

void CEmfSvgGenerator::arc(const QRect& box, const QPoint& start, const QPoint& end)
{
    const ArcAngles a = arcAngles(box, start, end, dc.state.arcDirection);
    if (dc.state.pathOpen) {
        dc.state.path.arcTo(realBox(box), a.start, a.sweep);
        return;
    }
    if (!charge(kCallCost))
        return;
    applyPen();
    applyBrush();
    // The painter needs sixteenths of a degree, while the path branch above passes degrees.
    painter.drawArc(realBox(box), sixteenths(a.start), sixteenths(a.sweep));
}

void CEmfSvgGenerator::chord(const QRect& box, const QPoint& start, const QPoint& end)
{
    const ArcAngles a = arcAngles(box, start, end, dc.state.arcDirection);
    if (!charge(kCallCost))
        return;
    applyPen();
    applyBrush();
    painter.drawChord(realBox(box), sixteenths(a.start), sixteenths(a.sweep));
}

void CEmfSvgGenerator::pie(const QRect& box, const QPoint& start, const QPoint& end)
{
    const ArcAngles a = arcAngles(box, start, end, dc.state.arcDirection);
    if (dc.state.pathOpen) {
        // In a path the pie adds its wedge: centre, arc, back to the centre.
        const QRectF r = realBox(box);
        dc.state.path.moveTo(r.center());
        dc.state.path.arcTo(r, a.start, a.sweep);
        dc.state.path.closeSubpath();
        return;
    }
    // Outside a path the painter builds the same wedge itself, including the two straight edges to
    // the centre.
    if (!charge(kCallCost))
        return;
    applyPen();
    applyBrush();
    painter.drawPie(realBox(box), sixteenths(a.start), sixteenths(a.sweep));
}

// Draws a line from the current position to the start of the arc, then the arc, and leaves the
// position at the arc's end. In an open path QPainterPath::arcTo() adds that connecting line by
// itself.
void CEmfSvgGenerator::arcTo(const QRect& box, const QPoint& start, const QPoint& end)
{
    const ArcAngles a = arcAngles(box, start, end, dc.state.arcDirection);
    if (dc.state.pathOpen) {
        dc.state.path.arcTo(realBox(box), a.start, a.sweep);
        return;
    }
    const QPoint c = centreOf(box);
    const double rx = (double(box.right()) - box.left() + 1) * 0.5;
    const double ry = (double(box.bottom()) - box.top() + 1) * 0.5;
    // Finds the point on the ellipse at an angle, rounded to whole units and held within int. The
    // sine is subtracted because y grows downward. For a box from 0 to 99 the centre is 49 and the
    // radius 50, so angle 0 gives x = floor(99.5) = 99 and y = 49.
    auto pointAt = [&](double degrees) {
        const double r = degrees * M_PI / 180.0;
        const double x = std::floor(c.x() + rx * std::cos(r) + 0.5);
        const double y = std::floor(c.y() - ry * std::sin(r) + 0.5);
        const double lo = std::numeric_limits<int>::min();
        const double hi = std::numeric_limits<int>::max();
        return QPoint(int(qBound(lo, x, hi)), int(qBound(lo, y, hi)));
    };
    const QPoint from = pointAt(a.start);
    // Charged as two calls because a line and an arc may both be written.
    if (charge(kCallCost * 2)) {
        applyPen();
        applyBrush();
        if (from != dc.state.currentPosition) {
            const QLine line(dc.state.currentPosition, from);
            painter.drawLines(&line, 1);
        }
        painter.drawArc(realBox(box), sixteenths(a.start), sixteenths(a.sweep));
    }
    dc.state.currentPosition = pointAt(a.start + a.sweep);
}

// ---- path bracket ----

void CEmfSvgGenerator::beginPath()
{
    // A second begin inside an open bracket is ignored, which keeps the figures collected so far.
    if (dc.state.pathOpen)
        return;
    dc.state.pathOpen = true;
    dc.state.path = QPainterPath();
    // Starts the path at the current position, so that a line added first runs from there and not
    // from Qt's default origin.
    dc.state.path.moveTo(dc.state.currentPosition);
}

// Stops collecting but keeps the path in the state, where the fill and stroke calls find it.
void CEmfSvgGenerator::endPath()
{
    dc.state.path.closeSubpath();
    dc.state.pathOpen = false;
}

void CEmfSvgGenerator::closeFigure()
{
    dc.state.path.closeSubpath();
}

// Discards the collected figures along with the bracket, so a later fill or stroke has an empty
// path.
void CEmfSvgGenerator::abortPath()
{
    dc.state.path = QPainterPath();
    dc.state.pathOpen = false;
}

// Paints the stored path without an outline. The cost of its elements is charged here, at each
// painting, since collecting them was free. The path is not cleared.
void CEmfSvgGenerator::fillPath()
{
    if (!charge(kCallCost + kPointCost * dc.state.path.elementCount()))
        return;
    // The rule is set at painting time, so a fill mode chosen after the bracket was closed still
    // counts.
    dc.state.path.setFillRule(fillRule());
    applyBrush();
    noPen();
    painter.drawPath(dc.state.path);
}

void CEmfSvgGenerator::strokeAndFillPath()
{
    if (!charge(kCallCost + kPointCost * dc.state.path.elementCount()))
        return;
    dc.state.path.setFillRule(fillRule());
    applyPen();
    applyBrush();
    painter.drawPath(dc.state.path);
}

void CEmfSvgGenerator::strokePath()
{
    if (!charge(kCallCost + kPointCost * dc.state.path.elementCount()))
        return;
    applyPen();
    // Without this, drawPath() would also fill the interior with the selected brush.
    noBrush();
    painter.drawPath(dc.state.path);
}

// ---- fills ----

void CEmfSvgGenerator::gradientFill(const QVector<EmfTriVertex>& vertices, quint32 mode,
                                    const QVector<EmfGradientRect>& rects)
{
    // Modes 0 and 1 describe rectangles; mode 2 draws nothing here.
    if (mode == 2)
        return;
    QPointF from(0, 0);
    QPointF to(0, 0);
    for (const EmfGradientRect& r : rects) {
        // A rectangle naming a vertex that does not exist is passed over.
        if (r.upperLeft >= quint32(vertices.size()) || r.lowerRight >= quint32(vertices.size()))
            continue;
        // Returns instead of going on to the next rectangle, since charge() keeps refusing once
        // the bound has been passed.
        if (!charge(kCallCost))
            return;
        const EmfTriVertex& a = vertices.at(int(r.upperLeft));
        const EmfTriVertex& b = vertices.at(int(r.lowerRight));
        // Vertex colours have 16 bits per channel and are passed on unreduced. Alpha is fixed at
        // fully opaque.
        const QColor c1 = QColor::fromRgba64(QRgba64::fromRgba64(a.red, a.green, a.blue, 0xFFFF));
        const QColor c2 = QColor::fromRgba64(QRgba64::fromRgba64(b.red, b.green, b.blue, 0xFFFF));
        if (mode == 0) {
            // Both ends of the gradient share one y, so the colour changes along x alone. Corners
            // (0, 0) and (100, 50) give a line from (0, 25) to (100, 25). Mode 1 does the same
            // with the axes exchanged.
            const qint64 m = qint64(a.y) + (qint64(b.y) - a.y) / 2;
            from = QPointF(a.x, double(m));
            to = QPointF(b.x, double(m));
        } else if (mode == 1) {
            const qint64 m = qint64(a.x) + (qint64(b.x) - a.x) / 2;
            from = QPointF(double(m), a.y);
            to = QPointF(double(m), b.y);
        }
        QLinearGradient gradient(from, to);
        gradient.setColorAt(0, c1);
        gradient.setColorAt(1, c2);
        painter.fillRect(QRectF(a.x, a.y, double(b.x) - a.x + 1, double(b.y) - a.y + 1), QBrush(gradient));
    }
}

void CEmfSvgGenerator::emfPlusClear(const QColor& color)
{
    if (!charge(kCallCost))
        return;
    painter.fillRect(dc.frameRect, color);
}

// ---- text ----

void CEmfSvgGenerator::extTextOut(const QPoint& reference, const QString& rawText, float exScale,
                                  float eyScale)
{
    // Cleaned before measuring, so that the width used for alignment belongs to the text actually
    // drawn. Text made up of forbidden characters ends up empty and draws nothing.
    const QString text = xmlSafe(rawText, false);
    if (text.isEmpty())
        return;
    if (!charge(kCallCost + 8 * qint64(text.size())))
        return;
    const QFontMetrics metrics(painter.font());
    const int w = metrics.horizontalAdvance(text);
    const int h = metrics.height();
    const EmfDcState& s = dc.state;
    const QPoint p = reference;

    // The transform and the text pen set below are temporary; the matching restore() keeps them
    // from affecting later drawing.
    painter.save();
    QTransform t = painter.worldTransform();
    if (eyScale < 0) {
        // Mirrors about the reference line. Qt applies the last step first, and the two halves of
        // h cancel, so y becomes 2 * p.y - y: with p.y = 100, a y of 110 goes to 90. The block for
        // x works the same way with w.
        QTransform m;
        m.translate(0, double(p.y()) - h / 2);
        m.scale(1, -1);
        m.translate(0, -(double(p.y()) + h / 2));
        t = m * t;
    }
    if (exScale < 0) {
        QTransform m;
        m.translate(double(p.x()) - w / 2, 0);
        m.scale(-1, 1);
        m.translate(-(w / 2) - double(p.x()), 0);
        t = m * t;
    }
    if (s.fontEscapement != 0) {
        // Escapement is in tenths of a degree and QTransform turns clockwise for positive angles
        // while y grows downward, so 900 becomes -90 and the text runs upward, unless the arc
        // direction is 2. The two translations keep the reference point fixed during the turn.
        const double r = s.arcDirection == 2 ? s.fontEscapement / 10.0 : -s.fontEscapement / 10.0;
        QTransform m;
        m.translate(p.x(), p.y());
        m.rotate(r);
        m.translate(-double(p.x()), -double(p.y()));
        t = m * t;
    }
    painter.setTransform(t);
    applyBrush();
    painter.setPen(s.textColor);

    // With the lowest alignment bit set, the text is placed at the current position and the
    // record's point is not used for placing it.
    const QPoint base = (s.textAlign & 0x01) ? s.currentPosition : p;
    double x = base.x();
    double y = base.y();
    // drawText() expects the baseline, so the other alignments are converted to it. For text
    // aligned to its top, a y of 100 with an ascent of 12 becomes a baseline at 112.
    const quint32 vertical = s.textAlign & 0x18;
    if (vertical == 0x18) {
        // baseline: y as given
    } else if (vertical == 0x08) {
        // The reference point is on the bottom edge of the text cell.
        y -= QFontMetrics(painter.font()).descent();
    } else {
        y += QFontMetrics(painter.font()).ascent();
    }
    // Both bits together centre the text, so that case has to be tested as a whole value; testing
    // the right-alignment bit by itself would catch centred text too.
    const quint32 horizontal = s.textAlign & 0x06;
    if (horizontal == 0x06)
        x -= w / 2;
    else if (horizontal == 0x02)
        x -= w;
    painter.drawText(QPointF(x, y), text);
    painter.restore();
}

// ---- bitmaps ----

namespace {
// Names the format so that Qt reads a bare DIB, which has no file header in front. Empty or
// undecodable data gives a null image, for which the callers test.
QImage decodeDib(const QByteArray& dib)
{
    QImage image;
    if (!dib.isEmpty())
        image.loadFromData(dib, "dib");
    return image;
}
} // namespace

void CEmfSvgGenerator::drawImageInto(const QRectF& target, const QImage& image, const QRectF& source)
{
    const QRectF src = source.normalized().intersected(QRectF(image.rect()));
    const QRectF dst = target.normalized();
    if (image.isNull() || src.isEmpty() || dst.isEmpty())
        return;
    // Pixels are estimated at 4 bytes each, counting just the cropped part: 100 by 50 pixels cost
    // 400 + 20000. The charge comes before the crop, so refused images are not copied.
    if (!charge(kCallCost + 4 * qint64(src.width()) * qint64(src.height())))
        return;
    // The SVG writer ignores the source rectangle: hand it the cropped pixels.
    const QRect whole = src.toAlignedRect();
    const QImage part = whole == image.rect() ? image : image.copy(whole);
    painter.drawImage(dst, part);
}

void CEmfSvgGenerator::drawThroughTransform(const QImage& image, const QTransform& linear,
                                            const QRectF& source, const QRectF& target)
{
    // The image keeps its size; the source transform goes to the painter.
    if (image.isNull() || !finiteTransform(linear) || qFuzzyIsNull(linear.determinant()))
        return;
    // The transformed image may lie at negative coordinates. The source rectangle is understood
    // relative to the top left corner of these bounds, so they are moved to the origin before
    // intersecting.
    const QRectF bounds = linear.mapRect(QRectF(image.rect()));
    const QRectF src = source.normalized().intersected(bounds.translated(-bounds.topLeft()));
    const QRectF dst = target.normalized();
    if (src.isEmpty() || dst.isEmpty())
        return;
    // The whole image is charged, not the source part, because it is handed to the painter
    // uncropped.
    if (!charge(kCallCost + 4 * qint64(image.width()) * qint64(image.height())))
        return;
    // Builds one matrix from image pixels to the target: the source transform, a shift of the
    // source corner to the origin, a scale to the target's size, and a shift into place. A 100 by
    // 50 image doubled to 200 by 100 and drawn into 400 by 100 gets scale factors 2 and 1, so one
    // pixel covers 4 by 2 units.
    QTransform m = linear;
    m *= QTransform::fromTranslate(-bounds.left() - src.left(), -bounds.top() - src.top());
    m *= QTransform::fromScale(dst.width() / src.width(), dst.height() / src.height());
    m *= QTransform::fromTranslate(dst.left(), dst.top());
    painter.save();
    painter.setTransform(m * painter.worldTransform());
    painter.drawImage(QPointF(0, 0), image);
    painter.restore();
}

void CEmfSvgGenerator::bitBlt(const EmfRect& dest, quint32 rop, const QTransform& xformSrc, quint32 usage,
                              const QByteArray& dib)
{
    // This operation fills the destination with the selected brush and needs no bitmap, so it is
    // handled before the test for missing image data.
    if (rop == 0x00F00021u) {
        if (charge(kCallCost)) {
            applyBrush();
            painter.fillRect(QRectF(dest.x, dest.y, dest.cx, dest.cy), painter.brush());
        }
    }
    if (dib.isEmpty())
        return;
    QImage image = decodeDib(dib);
    if (image.isNull())
        return;
    // A negative height means upside down. The pixels are turned here because drawImageInto()
    // normalizes the target and loses the sign.
    if (dest.cy < 0)
        image = image.mirrored(false, true);
    image = usePalette(image, usage);
    const QRectF target(dest.x, dest.y, dest.cx, dest.cy);
    // Just the scaling and turning part is taken; the translation of the source transform is
    // dropped.
    const QTransform linear(xformSrc.m11(), xformSrc.m12(), xformSrc.m21(), xformSrc.m22(), 0, 0);
    if (linear.isIdentity()) {
        drawImageInto(target, image, QRectF(image.rect()));
        return;
    }
    const QRectF bounds = linear.mapRect(QRectF(image.rect()));
    drawThroughTransform(image, linear, QRectF(QPointF(0, 0), bounds.size()), target);
}

// Brings the rectangles into positive form; the pixels are not mirrored here, so callers do that
// beforehand. A source at 10 with width -4 becomes 6 with width 4, and a target at 100 with width
// -30 becomes 70 with width 30. When both widths are negative they pass unchanged and
// drawImageInto() normalizes them. The 64-bit values keep the sums from overflowing.
void CEmfSvgGenerator::drawStretched(const EmfRect& dest, const EmfRect& src, const QImage& image)
{
    const qint64 xD = dest.x, yD = dest.y, cxD = dest.cx, cyD = dest.cy;
    const qint64 xS = src.x, yS = src.y, cxS = src.cx, cyS = src.cy;
    qint64 sx = xS, sy = yS, sw = cxS, sh = cyS;
    if (cxS < 0 && cxD > 0) {
        sx = xS + cxS;
        sw = -cxS;
    }
    if (cyS < 0 && cyD > 0) {
        sy = yS + cyS;
        sh = -cyS;
    }
    const bool mirrorX = cxD < 0 && sw > 0;
    const bool mirrorY = cyD < 0 && sh > 0;
    const QRectF target(double(mirrorX ? xD + cxD : xD), double(mirrorY ? yD + cyD : yD),
                        double(mirrorX ? -cxD : cxD), double(mirrorY ? -cyD : cyD));
    drawImageInto(target, image, QRectF(double(sx), double(sy), double(sw), double(sh)));
}

void CEmfSvgGenerator::stretchBlt(const EmfRect& dest, const EmfRect& src, const QTransform& xformSrc,
                                  const QByteArray& dib)
{
    QImage image = decodeDib(dib);
    if (image.isNull())
        return;
    // The image is mirrored when the signs differ: -30 and 20 flip, -30 and -20 cancel out. The
    // product is taken in 64 bits, and a zero extent does not flip.
    const bool flipX = qint64(dest.cx) * src.cx < 0;
    const bool flipY = qint64(dest.cy) * src.cy < 0;
    const QTransform linear(xformSrc.m11(), xformSrc.m12(), xformSrc.m21(), xformSrc.m22(), 0, 0);
    if (linear.isIdentity()) {
        if (flipX || flipY)
            image = image.mirrored(flipX, flipY);
        drawStretched(dest, src, image);
        return;
    }
    // A scaled or turned source: the painter carries the transform and the
    // mirroring, the rectangle rule picks the source and target.
    QTransform full = linear;
    // The mirroring follows the source transform and can move the image to negative coordinates,
    // say -100 to 0. drawThroughTransform() subtracts the corner of the bounds, which brings it
    // back to 0 to 100.
    full *= QTransform::fromScale(flipX ? -1 : 1, flipY ? -1 : 1);
    const qint64 cxD = dest.cx, cyD = dest.cy, cxS = src.cx, cyS = src.cy;
    double sx = src.x, sy = src.y, sw = double(cxS), sh = double(cyS);
    if (cxS < 0 && cxD > 0) {
        sx = double(src.x) + cxS;
        sw = double(-cxS);
    }
    if (cyS < 0 && cyD > 0) {
        sy = double(src.y) + cyS;
        sh = double(-cyS);
    }
    const bool mirrorX = cxD < 0 && sw > 0;
    const bool mirrorY = cyD < 0 && sh > 0;
    const QRectF target(double(mirrorX ? dest.x + cxD : dest.x), double(mirrorY ? dest.y + cyD : dest.y),
                        double(mirrorX ? -cxD : cxD), double(mirrorY ? -cyD : cyD));
    drawThroughTransform(image, full, QRectF(sx, sy, sw, sh), target);
}

void CEmfSvgGenerator::stretchDIBits(const EmfRect& dest, const EmfRect& src, quint32 usage, QImage image)
{
    if (image.isNull())
        return;
    const bool flipX = qint64(dest.cx) * src.cx < 0;
    const bool flipY = qint64(dest.cy) * src.cy < 0;
    if (flipX || flipY)
        image = image.mirrored(flipX, flipY);
    // The palette is applied after mirroring, and before drawStretched(), which has no knowledge
    // of palettes.
    image = usePalette(image, usage);
    drawStretched(dest, src, image);
}

void CEmfSvgGenerator::alphaBlend(const EmfRect& dest, const EmfRect& src, quint8 constantAlpha,
                                  quint8 alphaFormat, quint32 usage, const QByteArray& dib)
{
    QImage image = decodeDib(dib);
    if (image.isNull())
        return;
    if (dest.cy < 0)
        image = image.mirrored(false, true);
    image = usePalette(image, usage);
    if (image.width() <= 0 || image.height() <= 0)
        return;
    const QRgb key = image.pixel(0, image.height() - 1);
    // Source and result are both ARGB32, so that their scan lines can be read and written as QRgb
    // values of 4 bytes per pixel. Another format would make the casts below read the wrong
    // memory.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    QImage blended(source.size(), QImage::Format_ARGB32);
    const bool constant = (alphaFormat == 0 || alphaFormat == 1) && constantAlpha != 255;
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(blended.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            QRgb c = in[x];
            if (c == key)
                c = qRgba(qRed(c), qGreen(c), qBlue(c), 0);
            if (constant)
                c = qRgba(qRed(c), qGreen(c), qBlue(c), constantAlpha);
            out[x] = c;
        }
    }
    drawStretched(dest, src, blended);
}

void CEmfSvgGenerator::setDIBitsToDevice(const QPoint& dest, const EmfRect& src, quint32 usage,
                                         quint32 startScan, quint32 scans, QImage image)
{
    // The scan lines from startScan on are drawn at the destination point, one
    // device unit per pixel, clipped to the source rectangle and the image.
    if (image.isNull())
        return;
    image = usePalette(image, usage);
    Q_UNUSED(startScan);
    Q_UNUSED(scans);
    // Parts of the source rectangle outside the image are cut off and the target shifts to match.
    // A source starting at -10 and 50 wide on an image 30 wide is cut to 0 to 30 and drawn 10
    // units right of the destination point. The target takes the clipped size, so nothing is
    // scaled.
    const QRectF source = QRectF(src.x, src.y, src.cx, src.cy).normalized();
    const QRectF clipped = source.intersected(QRectF(image.rect()));
    if (clipped.isEmpty())
        return;
    drawImageInto(
        QRectF(QPointF(dest.x() + (clipped.x() - source.x()), dest.y() + (clipped.y() - source.y())),
               clipped.size()),
        image, clipped);
}

} // namespace KS
