#include "ui/sheetview/painting/fit_text_width.h"

#include <QChar>
#include <QGlyphRun>
#include <QTextLayout>

#include <climits>

namespace KS {

namespace {

// Pairs are checked by laying them out; past this many per font the table
// stops learning and the remaining texts are laid out themselves.
constexpr int kMaxPairChecks = 4096;
constexpr int kMaxQuickLength = 512;
// A wide glyph set after a character shows that character's advance.
constexpr ushort kReference = 'H';

bool tableCharacter(ushort c)
{
    // Soft hyphen is invisible when laid out; other controls are never in the table.
    if (!((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF && c != 0xAD)))
        return false;
    // Another script would start a layout item of its own.
    const QChar::Script script = QChar(c).script();
    return script == QChar::Script_Latin || script == QChar::Script_Common;
}

} // namespace

FitTextWidth::FitTextWidth(const QFont& font) : m_font(font), m_metrics(font), m_raw(QRawFont::fromFont(font))
{
    // Spacing and capitals change the layout in ways a per-character table does not follow.
    const bool plain = font.capitalization() == QFont::MixedCase && qFuzzyIsNull(font.letterSpacing()) &&
                       qFuzzyIsNull(font.wordSpacing()) && m_raw.isValid();
    if (!plain) {
        for (Glyph& g : m_glyphs)
            g.state = Refused;
    }
}

const FitTextWidth::Glyph& FitTextWidth::glyph(ushort c)
{
    Glyph& g = m_glyphs[c];
    if (g.state != Unknown)
        return g;
    g.state = Refused;
    if (!tableCharacter(c) || !m_raw.supportsCharacter(QChar(c)))
        return g;
    const QRect ink = m_metrics.boundingRect(QChar(c));
    // Alone, a character is laid out as its own glyph with that glyph's ink;
    // otherwise the layout does something with it (an ignorable character, a
    // substituted or decomposed glyph).
    const QString alone = QString(QChar(c));
    const QRect laid = m_metrics.boundingRect(alone);
    if (!shapedAsMapped(alone) || laid.x() != ink.x() || laid.width() != ink.width())
        return g;
    g.x = ink.x();
    g.width = ink.width();
    if (c == kReference) {
        // The second H starts one advance after the first.
        g.advance = exactWidth(QStringLiteral("HH")) - g.width;
        g.state = g.advance > 0 ? Known : Refused;
        return g;
    }
    const Glyph& h = glyph(kReference);
    if (h.state != Known)
        return g;
    // With H after it, the text reaches from this glyph's ink start to H's ink end.
    const QChar pair[2] = {QChar(c), QChar(kReference)};
    const int advance = exactWidth(QString(pair, 2)) - h.x - h.width + g.x;
    if (advance < 0 || advance + h.x < g.x || advance + h.x + h.width < g.x + g.width)
        return g;
    g.advance = advance;
    g.state = Known;
    return g;
}

bool FitTextWidth::pairKnown(ushort a, ushort b)
{
    if (!m_pairs)
        m_pairs = std::make_unique<Pairs>();
    const size_t index = size_t(a) * 256 + b;
    if (m_pairs->checked.test(index))
        return m_pairs->known.test(index);
    if (m_pairChecks >= kMaxPairChecks || glyph(kReference).state != Known)
        return false;
    ++m_pairChecks;
    // Kerning moves glyphs but not these bounds. A pair that the layout turns
    // into other glyphs (a ligature, a contextual form) is left to the layout,
    // and so is every text holding it: the longer ligatures of a font start
    // with a shorter one or hold one.
    const ushort chars[3] = {a, b, kReference};
    const QString text(reinterpret_cast<const QChar*>(chars), 3);
    const bool same =
        shapedAsMapped(text.left(2)) && boundsAgree(chars, 2, text.left(2)) && boundsAgree(chars, 3, text);
    m_pairs->checked.set(index);
    m_pairs->known.set(index, same);
    return same;
}

bool FitTextWidth::shapedAsMapped(const QString& text) const
{
    QTextLayout layout(text, m_font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid())
        return false;
    line.setLineWidth(1 << 20);
    layout.endLayout();
    QVector<quint32> shaped;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        // A run drawn with another font is a fallback.
        if (run.rawFont() != m_raw)
            return false;
        shaped += run.glyphIndexes();
    }
    return shaped == m_raw.glyphIndexesForString(text);
}

bool FitTextWidth::boundsAgree(const ushort* chars, int count, const QString& text) const
{
    int left = 0;
    const int width = sum(chars, count, &left);
    const QRect laid = m_metrics.boundingRect(text);
    return laid.x() == left && laid.width() == width;
}

int FitTextWidth::sum(const ushort* chars, int count, int* leftOut) const
{
    int position = 0;
    int left = INT_MAX;
    int right = INT_MIN;
    for (int i = 0; i < count; ++i) {
        const Glyph& g = m_glyphs[chars[i]];
        left = qMin(left, position + g.x);
        right = qMax(right, position + g.x + g.width);
        position += g.advance;
    }
    if (leftOut)
        *leftOut = left;
    return right - left;
}

int FitTextWidth::quickWidth(const QString& text)
{
    const int count = text.size();
    if (count == 0)
        return 0;
    if (count > kMaxQuickLength)
        return -1;
    const ushort* chars = text.utf16();
    for (int i = 0; i < count; ++i) {
        if (chars[i] > 0xFF || glyph(chars[i]).state != Known)
            return -1;
    }
    for (int i = 0; i + 1 < count; ++i) {
        if (!pairKnown(chars[i], chars[i + 1]))
            return -1;
    }
    return sum(chars, count);
}

} // namespace KS
