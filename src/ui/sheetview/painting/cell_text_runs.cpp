/*
 * Keeps measured widths and shaped lines of cell texts, and turns lines into pixels that can be
 * blended or copied. A drawing pass runs from usePainterFont through line and mask to composed or
 * composedPair: line shapes a text, mask renders its glyphs once per origin fraction and format,
 * and the composed boxes hold that mask blended over plain fills. Masks live inside their line and
 * boxes inside their mask, so dropping a line drops both and the two byte counters must follow.
 * References and pointers handed out last only until a later call empties or grows the table they
 * point into.
 */
#include "ui/sheetview/painting/cell_text_runs.h"

#include "ui/sheetview/painting/coverage_blend.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QThread>

#include <cmath>

// The resolution a font made without a device takes (exported by QtGui).
Q_GUI_EXPORT int qt_defaultDpiX();
Q_GUI_EXPORT int qt_defaultDpiY();

namespace KS {

namespace {

// Past these counts the cache starts again: a screen needs a few thousand.
constexpr int kMaxWidths = 50000;
constexpr int kMaxLines = 20000;
// Masks past this many bytes are dropped and made again as needed; the
// composed boxes, cheaper to make again, have a budget of their own.
constexpr qint64 kMaxMaskBytes = 64 << 20;
constexpr qint64 kMaxComposedBytes = 64 << 20;
// Composed boxes kept per mask.
constexpr size_t kComposedPerMask = 2;
// The raster engine draws larger glyphs as paths, not from its glyph cache.
constexpr qreal kMaxCachedGlyphSize = 64;

// Left-to-right text without controls, tabs, bidi marks or length variants:
// drawText lays it out in one item run the way a QTextLayout does.
bool isPlainLine(const QString& text)
{
    if (text.isEmpty() || text.back().isSpace())
        return false;
    for (const QChar c : text) {
        // The loop sees UTF-16 units, and half of a surrogate pair has no direction of its own to
        // judge, so such texts are left to drawText.
        if (c.unicode() < 0x20 || c.unicode() == 0x9c || c.isSurrogate())
            return false;
        switch (c.direction()) {
        case QChar::DirL:
        case QChar::DirEN:
        case QChar::DirES:
        case QChar::DirET:
        case QChar::DirCS:
        case QChar::DirWS:
        case QChar::DirON:
        case QChar::DirNSM:
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace

uint qHash(const CCellTextRuns::Key& key, uint seed)
{
    // Equal keys must hash alike. The resolve mask is mixed in, and compared, apart from the font
    // because QFont's == ignores which properties were set explicitly.
    return qHash(key.text, seed) ^ (key.fontHash * 31u) ^ uint(key.dpiY * 131 + key.dpiX) ^ key.resolved;
}

CCellTextRuns* CCellTextRuns::instance()
{
    QCoreApplication* app = QCoreApplication::instance();
    // The tables are unlocked, so other threads get null and must measure and draw by themselves.
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    // Never destroyed: its glyph runs hold font engines, which must not be
    // released after the application has torn its font database down.
    static CCellTextRuns* const runs = new CCellTextRuns;
    return runs;
}

uint CCellTextRuns::fontHash(const QFont& font)
{
    // isCopyOf compares shared data, not descriptions, so it is cheap; keeping a copy in
    // m_hashedFont holds that data alive, and a changed font detaches from it. The flag covers the
    // first call, where a default font could pass as a copy before a hash exists.
    if (!m_fontHashed || !m_hashedFont.isCopyOf(font)) {
        m_hashedFont = font;
        m_hashedFontValue = qHash(font);
        m_fontHashed = true;
    }
    return m_hashedFontValue;
}

void CCellTextRuns::clear()
{
    m_widths.clear();
    m_lines.clear();
    m_maskBytes = 0;
    m_composedBytes = 0;
}

void CCellTextRuns::dropComposed()
{
    // Only the blended copies go; masks and m_maskBytes stay. Box pointers handed out earlier
    // dangle after this.
    for (Line& l : m_lines) {
        for (Mask& m : l.masks)
            m.composed.clear();
    }
    m_composedBytes = 0;
}

const quint32* CCellTextRuns::composed(const Mask& mask, quint32 colour, quint32 background)
{
    const quint32* pixels = nullptr;
    // Both results may name one variable because equal backgrounds yield the same pointer.
    composedPair(mask, colour, background, background, pixels, pixels);
    return pixels;
}

void CCellTextRuns::composedPair(const Mask& mask, quint32 colour, quint32 background,
                                 quint32 otherBackground, const quint32*& pixels, const quint32*& otherPixels)
{
    auto find = [&mask, colour](quint32 fill) -> const quint32* {
        for (const Mask::Composed& c : mask.composed) {
            if (c.colour == colour && c.background == fill)
                return c.pixels.data();
        }
        return nullptr;
    };
    pixels = find(background);
    otherPixels = otherBackground == background ? pixels : find(otherBackground);
    if (pixels && otherPixels)
        return;
    const int missing = (pixels ? 0 : 1) + (otherPixels || otherBackground == background ? 0 : 1);
    const qint64 bytes = qint64(mask.coverage.size() * sizeof(quint32));
    // This can drop a box that was just found in this very mask, so the loop below asks find again
    // instead of relying on pixels.
    if (m_composedBytes + missing * bytes > kMaxComposedBytes)
        dropComposed();
    // The oldest boxes of neither background give way.
    auto wanted = [&](const Mask::Composed& c) {
        return c.colour == colour && (c.background == background || c.background == otherBackground);
    };
    // New boxes are added at the back, so the walk from the front meets the oldest first. With A
    // and B kept and B and C asked, one more is needed, so A goes and B stays.
    for (auto it = mask.composed.begin();
         it != mask.composed.end() && mask.composed.size() + size_t(missing) > kComposedPerMask;) {
        if (wanted(*it)) {
            ++it;
            continue;
        }
        m_composedBytes -= qint64(it->pixels.size() * sizeof(quint32));
        it = mask.composed.erase(it);
    }
    for (quint32 fill : {background, otherBackground}) {
        if (find(fill))
            continue;
        Mask::Composed c;
        c.colour = colour;
        c.background = fill;
        // Starting from the bare fill leaves uncovered pixels at the background, so whole
        // stretches can later be copied over that fill.
        c.pixels.assign(mask.coverage.size(), fill);
        blendCoverage(c.pixels.data(), mask.coverage.data(), int(c.pixels.size()), colour);
        m_composedBytes += bytes;
        mask.composed.push_back(std::move(c));
    }
    pixels = find(background);
    otherPixels = find(otherBackground);
}

const CCellTextRuns::Mask* CCellTextRuns::mask(const Line& line, const QPointF& origin, QImage::Format format)
{
    // floor keeps the fraction positive left of zero: x = -0.25 gives 0.75 and phase 48. 10.5
    // gives 32, while 10.3 gives 19.2 and no mask.
    const qreal fx = (origin.x() - std::floor(origin.x())) * 64;
    const qreal fy = (origin.y() - std::floor(origin.y())) * 64;
    if (fx != std::floor(fx) || fy != std::floor(fy))
        return nullptr;
    const int phaseX = int(fx);
    const int phaseY = int(fy);
    for (const Mask& m : line.masks) {
        if (m.phaseX == phaseX && m.phaseY == phaseY && m.format == format)
            return &m;
    }
    // Checked before the new mask is made, so the total can pass the limit by one mask. The masks
    // of every line go, this one's included, and Mask pointers taken earlier dangle.
    if (m_maskBytes > kMaxMaskBytes) {
        for (Line& l : m_lines)
            l.masks.clear();
        m_maskBytes = 0;
        m_composedBytes = 0;
    }

    // Drawn white on black by the engine itself, on a target of the same
    // format, so the glyph images and their placement are the engine's own.
    qreal size = 0;
    for (const QGlyphRun& run : line.runs)
        size = qMax(size, run.rawFont().pixelSize());
    // One em and two pixels on each side leave room for ink outside the line's box, such as an
    // italic overhang; a 13-pixel font gets 15.
    const int pad = int(std::ceil(size)) + 2;
    const int left = -pad;
    const int top = -int(std::ceil(line.ascent)) - pad;
    const int right = int(std::ceil(qMax(line.naturalWidth, line.advance))) + pad;
    const int bottom = int(std::ceil(line.descent)) + pad;
    QImage image(right - left, bottom - top, format);
    // White ink on opaque black makes a channel's value the coverage itself.
    image.fill(0xFF000000);
    {
        QPainter painter(&image);
        painter.setPen(QPen(Qt::white, 0));
        const QPointF at(-left + phaseX / 64.0, -top + phaseY / 64.0);
        for (const QGlyphRun& run : line.runs)
            painter.drawGlyphRun(at, run);
    }

    Mask m;
    m.format = format;
    m.phaseX = phaseX;
    m.phaseY = phaseY;
    m.usable = true;
    int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.height() && m.usable; ++y) {
        // Pixels are read as QRgb, so the format must be a 32-bit one.
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)) {
                m.usable = false;
                break;
            }
            if (qRed(p)) {
                x0 = qMin(x0, x);
                x1 = qMax(x1, x);
                y0 = qMin(y0, y);
                y1 = qMax(y1, y);
            }
        }
    }
    // Wider lines than a row extent holds are drawn glyph by glyph.
    if (x1 - x0 >= 0xFFFF)
        m.usable = false;
    // A line without ink leaves x1 at -1 and yields a usable mask of width and height 0.
    if (m.usable && x1 >= 0) {
        m.offset = QPoint(x0 + left, y0 + top);
        m.width = x1 - x0 + 1;
        m.height = y1 - y0 + 1;
        m.rows.resize(size_t(m.height));
        m.coverage.assign(size_t(m.width) * size_t(m.height), 0);
        for (int y = y0; y <= y1; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            quint8* out = m.coverage.data() + size_t(y - y0) * size_t(m.width);
            Mask::Row& extent = m.rows[size_t(y - y0)];
            int first = -1, last = -1;
            for (int x = x0; x <= x1; ++x) {
                const quint8 c = quint8(qRed(row[x]));
                out[x - x0] = c;
                if (c) {
                    if (first < 0)
                        first = x - x0;
                    last = x - x0;
                }
            }
            if (first >= 0) {
                extent.first = quint16(first);
                extent.end = quint16(last + 1);
            }
        }
        m_maskBytes += qint64(m.coverage.size() + m.rows.size() * sizeof(Mask::Row));
    }
    // An unusable mask is kept too, so the next request finds the answer without rendering again.
    // Adding may move the line's earlier masks, so hold no Mask pointer across calls.
    line.masks.push_back(std::move(m));
    return &line.masks.back();
}

void CCellTextRuns::usePainterFont(const QFont& initial)
{
    if (initial == m_painterFont && initial.resolve() == m_painterFontResolved)
        return;
    // m_widths stays, as widths are measured from the cell font without a painter.
    m_lines.clear();
    m_maskBytes = 0;
    m_composedBytes = 0;
    m_painterFont = initial;
    m_painterFontResolved = initial.resolve();
}

int CCellTextRuns::defaultDpiX()
{
    return qt_defaultDpiX();
}

int CCellTextRuns::defaultDpiY()
{
    return qt_defaultDpiY();
}

int CCellTextRuns::width(const QString& text, const QFont& font)
{
    return width(text, font, qt_defaultDpiX(), qt_defaultDpiY());
}

int CCellTextRuns::width(const QString& text, const QFont& font, int dpiX, int dpiY)
{
    Key key{text, font, font.resolve(), fontHash(font), dpiX, dpiY};
    const auto found = m_widths.constFind(key);
    if (found != m_widths.constEnd())
        return *found;
    if (m_widths.size() >= kMaxWidths)
        m_widths.clear();
    const int w = QFontMetrics(font).horizontalAdvance(text);
    m_widths.insert(std::move(key), w);
    return w;
}

const CCellTextRuns::Line& CCellTextRuns::line(QPainter& painter, const QString& text, const QFont& font)
{
    QPaintDevice* device = painter.device();
    return line(painter, text, font, device->logicalDpiX(), device->logicalDpiY());
}

const CCellTextRuns::Line& CCellTextRuns::line(QPainter& painter, const QString& text, const QFont& font,
                                               int dpiX, int dpiY)
{
    Key key{text, font, font.resolve(), fontHash(font), dpiX, dpiY};
    const auto found = m_lines.constFind(key);
    // On a hit the painter's font is left as it was, so a caller that goes on to drawText sets it
    // first.
    if (found != m_lines.constEnd())
        return *found;
    if (m_lines.size() >= kMaxLines) {
        m_lines.clear();
        m_maskBytes = 0;
        m_composedBytes = 0;
    }

    // The painter's own font, resolved against its device as drawText sees it.
    painter.setFont(font);
    const QFont resolved = painter.font();
    const QFontMetrics metrics = painter.fontMetrics();
    Line line;
    line.metricsHeight = metrics.height();
    line.metricsAscent = metrics.ascent();
    if (isPlainLine(text) && !resolved.underline() && !resolved.overline() && !resolved.strikeOut()) {
        QTextLayout layout(text, resolved);
        QTextOption option;
        option.setTextDirection(painter.layoutDirection());
        option.setAlignment(Qt::AlignLeft);
        layout.setTextOption(option);
        // Keeps the shaping past endLayout for glyphRuns to read.
        layout.setCacheEnabled(true);
        layout.beginLayout();
        QTextLine laid = layout.createLine();
        if (laid.isValid()) {
            laid.setLineWidth(0x01000000);
            laid.setPosition(QPointF(0, 0));
        }
        layout.endLayout();
        // A line separator (U+2028) counts as white space in isPlainLine but ends the line early
        // here; the shorter textLength turns it down.
        if (laid.isValid() && layout.lineCount() == 1 && laid.textLength() == text.size()) {
            line.ascent = laid.ascent();
            line.descent = laid.descent();
            line.naturalWidth = laid.naturalTextWidth();
            line.advance = laid.horizontalAdvance();
            line.runs = layout.glyphRuns();
            line.drawable = !line.runs.isEmpty();
            for (QGlyphRun& run : line.runs) {
                if (run.rawFont().pixelSize() >= kMaxCachedGlyphSize || run.underline() || run.overline() ||
                    run.strikeOut() || run.isRightToLeft()) {
                    line.drawable = false;
                    break;
                }
                QVector<QPointF> positions = run.positions();
                // Glyph positions count from the line's top; taking off the ascent puts the
                // baseline at y = 0, which is where mask() places the origin.
                for (QPointF& p : positions)
                    p.ry() -= line.ascent;
                run.setPositions(positions);
            }
        }
    }
    // Texts turned down are cached as well, with their metrics, so they are not shaped again.
    if (!line.drawable)
        line.runs.clear();
    return *m_lines.insert(std::move(key), std::move(line));
}

} // namespace KS
