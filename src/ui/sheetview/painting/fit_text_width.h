#pragma once

// Bounding widths of single-line cell texts for the auto-fit of a column.
// Laying out a text costs microseconds; most texts of a long column cannot be
// the widest, and a sum over a per-character table tells which ones those are.

#include <QFont>
#include <QFontMetrics>
#include <QRawFont>
#include <QString>

#include <array>
#include <bitset>
#include <memory>

namespace KS {

class FitTextWidth
{
public:
    explicit FitTextWidth(const QFont& font);

    // The width of the text's bounding rectangle on one line, as laid out by Qt.
    int exactWidth(const QString& text) const { return m_metrics.boundingRect(text).width(); }

    // The same width summed from the font's glyph metrics, or -1 when the text
    // holds a character or a pair of characters the table cannot answer for
    // (outside Latin-1, drawn by a fallback font, or shaped together).
    int quickWidth(const QString& text);

    const QFontMetrics& metrics() const { return m_metrics; }

private:
    enum State : quint8
    {
        Unknown,
        Known,
        Refused,
    };
    struct Glyph
    {
        int x = 0;
        int width = 0;
        int advance = 0;
        State state = Unknown;
    };

    const Glyph& glyph(ushort c);
    bool pairKnown(ushort a, ushort b);
    // The summed width (and left ink edge); every character must have a known glyph.
    int sum(const ushort* chars, int count, int* left = nullptr) const;
    // Both ink edges of the sum equal the layout's.
    bool boundsAgree(const ushort* chars, int count, const QString& text) const;
    // The layout draws each character with its own glyph of this font.
    bool shapedAsMapped(const QString& text) const;

    QFont m_font;
    QFontMetrics m_metrics;
    QRawFont m_raw;
    std::array<Glyph, 256> m_glyphs;
    // Two bits a pair, made on first use: checked, and found to agree.
    struct Pairs
    {
        std::bitset<256 * 256> checked;
        std::bitset<256 * 256> known;
    };
    std::unique_ptr<Pairs> m_pairs;
    int m_pairChecks = 0;
};

} // namespace KS
