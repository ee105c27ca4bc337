#pragma once

#include "ui/sheetview/painting/coverage_blend.h"

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QVector>

#include <vector>

class QPainter;

namespace KS {

// Shaped one-line cell texts, kept from one layout or paint to the next: a
// grid shows the same texts frame after frame, and shaping them is most of
// the cost of laying out and drawing a screen of cells. Entries are keyed by
// the text, the font and the device resolution, so an edited value, style or
// zoom finds new entries and never a stale one.
class CCellTextRuns
{
public:
    // The coverage of a line's glyphs as the raster engine draws them at one
    // fraction of a pixel, cut to its ink: drawing a line is then one pass
    // over its pixels instead of a trip through the engine per glyph.
    struct Mask
    {
        QImage::Format format = QImage::Format_Invalid;
        // The origin's fraction of a pixel, in 64ths.
        int phaseX = 0;
        int phaseY = 0;
        // Top-left of the coverage from the origin's whole pixels.
        QPoint offset;
        int width = 0;
        int height = 0;
        // The coverage box row by row, bare pixels included, so a row is
        // blended in one pass; each row's inked stretch bounds that pass.
        // first covered pixel from the box's left, end one past the last;
        // first == end when bare.
        using Row = CoverageRow;
        std::vector<Row> rows;
        std::vector<quint8> coverage;
        // The box blended in a colour over a plain background, for the last
        // two pairs asked: most texts are drawn over their cell's plain fill
        // (and a text overflowing its cell over the neighbour's), where the
        // pixels are then only copied.
        struct Composed
        {
            quint32 colour = 0;
            quint32 background = 0;
            std::vector<quint32> pixels;
        };
        mutable std::vector<Composed> composed;
        // False when the glyphs cover colour channels apart (subpixel
        // antialiasing): those lines are drawn glyph by glyph.
        bool usable = false;
    };

    // A text laid out as QPainter::drawText lays out one line.
    struct Line
    {
        // Glyphs placed from the baseline origin, per font.
        QList<QGlyphRun> runs;
        // Height of the font's metrics and its ascent, as QFontMetrics gives them.
        int metricsHeight = 0;
        int metricsAscent = 0;
        // Ascent, descent, natural width and advance of the laid-out line.
        qreal ascent = 0;
        qreal descent = 0;
        qreal naturalWidth = 0;
        qreal advance = 0;
        // False when the text needs drawText itself (bidi, tabs, decorations,
        // path-drawn sizes): such a text is not drawn from the runs.
        bool drawable = false;
        // Masks made so far, one per origin fraction and target format.
        mutable std::vector<Mask> masks;
    };

    // The cache of the GUI thread; null on any other thread.
    static CCellTextRuns* instance();

    // The font a painter starts with (its device's): a cell font leaves some
    // properties to it, so lines laid out under another one are dropped.
    void usePainterFont(const QFont& initial);
    // QFontMetrics(font).horizontalAdvance(text).
    int width(const QString& text, const QFont& font);
    // The same where the default resolution is known (defaultDpiX, defaultDpiY).
    int width(const QString& text, const QFont& font, int dpiX, int dpiY);
    static int defaultDpiX();
    static int defaultDpiY();
    // The line of a text in the painter's font once the painter's font is set
    // to font; sets it on a miss.
    const Line& line(QPainter& painter, const QString& text, const QFont& font);
    // The same where the painter's device resolution is known.
    const Line& line(QPainter& painter, const QString& text, const QFont& font, int dpiX, int dpiY);
    // The line's mask for an origin with that fraction of a pixel, drawn for
    // a target of that format; null when the origin is not on the raster
    // engine's 64th-pixel grid.
    const Mask* mask(const Line& line, const QPointF& origin, QImage::Format format);
    // The mask's box blended in colour (premultiplied) over background.
    const quint32* composed(const Mask& mask, quint32 colour, quint32 background);
    // The box over each of two backgrounds, both kept: the pointers stay
    // valid until the next call.
    void composedPair(const Mask& mask, quint32 colour, quint32 background, quint32 otherBackground,
                      const quint32*& pixels, const quint32*& otherPixels);
    void clear();
    int size() const { return m_widths.size() + m_lines.size(); }
    qint64 maskBytes() const { return m_maskBytes; }

private:
    struct Key
    {
        QString text;
        QFont font;
        uint resolved = 0;
        uint fontHash = 0;
        int dpiX = 0;
        int dpiY = 0;
        bool operator==(const Key& o) const
        {
            return dpiX == o.dpiX && dpiY == o.dpiY && resolved == o.resolved && text == o.text &&
                   font == o.font;
        }
    };
    friend uint qHash(const Key& key, uint seed);
    void makeRoom();
    void dropComposed();
    // qHash of a font, kept for the last font asked: cells of one style
    // share one font, and hashing its description is most of a lookup.
    uint fontHash(const QFont& font);

    QFont m_painterFont;
    uint m_painterFontResolved = 0;
    QHash<Key, int> m_widths;
    QHash<Key, Line> m_lines;
    qint64 m_maskBytes = 0;
    qint64 m_composedBytes = 0;
    QFont m_hashedFont;
    uint m_hashedFontValue = 0;
    bool m_fontHashed = false;
};

} // namespace KS
