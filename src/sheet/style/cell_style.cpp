/*
 * Defines when two cell formats are equal and how they hash, and looks up border line measures by
 * style. A format's equality and hash build on those of its borders, which in turn work side by
 * side. The hashes are plain sums, so different formats may collide and only equality tells them
 * apart.
 */
#include "sheet/style/cell_style.h"

#include <QHash>

namespace KS {

namespace {

struct LineMetrics
{
    double weight;
    int width;
    int extent;
};

const LineMetrics kLineMetrics[15] = {
    {1.0, 1, 1}, {1.5, 1, 1}, {2.5, 2, 2}, {1.0, 1, 1}, {1.0, 1, 1}, {3.0, 3, 2}, {3.0, 3, 2}, {1.0, 1, 1},
    {2.0, 2, 2}, {1.0, 1, 1}, {2.0, 2, 2}, {1.0, 1, 1}, {2.0, 2, 2}, {2.0, 2, 2}, {0.0, 0, 0},
};

// Line styles come from files, so a stray value reads as an invisible line.
const LineMetrics& metrics(int style)
{
    static const LineMetrics none = {0.0, 0, 0};
    return style >= 0 && style < 15 ? kLineMetrics[style] : none;
}

bool sameStoredSide(const BorderSide& a, const BorderSide& b)
{
    return a.lineStyle == b.lineStyle && a.rgb == b.rgb && (a.hasColor & 1) == (b.hasColor & 1) &&
           a.differential == b.differential;
}

} // namespace

quint32 BorderSide::hash(const BorderSide& side, bool withDifferential)
{
    const quint32 style = quint32(qint32(side.lineStyle));
    // The mask keeps the shift below 32 even for stray styles: style 1 gives 1 << 8 = 256, and
    // style -1 gets a shift of 6. Without a colour the product is 0, so rgb does not affect the
    // hash.
    quint32 h = quint32(side.hasColor) * side.rgb + (style << ((style + 7u) & 31u));
    if (withDifferential)
        h += side.differential;
    return h;
}

bool CellBorders::operator==(const CellBorders& other) const
{
    return sameStoredSide(left, other.left) && sameStoredSide(top, other.top) && sameStoredSide(right, other.right) &&
           sameStoredSide(bottom, other.bottom);
}

quint32 CellBorders::hash(const CellBorders& borders)
{
    return BorderSide::hash(borders.left, true) + BorderSide::hash(borders.top, true) +
           BorderSide::hash(borders.right, true) + BorderSide::hash(borders.bottom, true);
}

bool CellBorders::isEmpty() const
{
    // Style 14 counts as a side here, so default-constructed borders, which are all "not set", are
    // not empty.
    return left.lineStyle == 0 && top.lineStyle == 0 && right.lineStyle == 0 && bottom.lineStyle == 0;
}

bool CellStyle::operator==(const CellStyle& other) const
{
    return font == other.font && textColor == other.textColor && patternColor == other.patternColor &&
           fillColor == other.fillColor && borders == other.borders && textRotation == other.textRotation &&
           horizontalAlignment == other.horizontalAlignment && verticalAlignment == other.verticalAlignment &&
           indent == other.indent && wrapText == other.wrapText && pattern == other.pattern;
}

quint32 CellStyle::hash(const CellStyle& style)
{
    quint32 h = quint32(qHash(style.font, 0));
    // rgb() reports full opacity, and an invalid colour reads as black; automatic and black text
    // therefore hash alike and differ only in equality.
    h += style.textColor.rgb();
    h += style.patternColor.rgb();
    h += style.fillColor.rgb();
    h += CellBorders::hash(style.borders);
    h += quint32(style.textRotation) * 4u;
    h += quint32(qint32(style.horizontalAlignment)) * 256u;
    h += quint32(qint32(style.verticalAlignment)) * 1024u;
    h += quint32(qint32(style.indent)) * 4096u;
    h += quint32(style.wrapText) * 16384u;
    h += quint32(qint32(style.pattern)) << 16;
    return h;
}

double borderLineWeight(int style)
{
    return metrics(style).weight;
}

int borderLineWidth(int style)
{
    return metrics(style).width;
}

int borderLineExtent(int style)
{
    return metrics(style).extent;
}

bool isThickerBorder(const BorderSide& a, const BorderSide& b)
{
    // Strict, so neither of two equal weights is thicker: thick and double lines both weigh 3.0.
    return borderLineWeight(a.lineStyle) > borderLineWeight(b.lineStyle);
}

double borderLuminance(const BorderSide& side)
{
    const double r = (side.rgb >> 16) & 0xFF;
    const double g = (side.rgb >> 8) & 0xFF;
    const double b = side.rgb & 0xFF;
    // Alpha and hasColor play no part; pure green, 0xFF00FF00, gives 0.7152.
    return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255.0;
}

} // namespace KS
