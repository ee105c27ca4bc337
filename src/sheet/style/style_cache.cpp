/*
 * Keeps brushes for cell patterns and borders so that each combination of style and colour is
 * built once and then copied from a hash. It also holds the two style tables and the default
 * style, which clear() resets together. A brush is looked up by its full key, built on a miss and
 * stored until clear().
 */
#include "sheet/style/style_cache.h"

#include "sheet/style/cell_brushes.h"

namespace KS {

namespace {

void resetDefaultFont(CellStyle& style)
{
    style.font.setFamily(QStringLiteral("Calibri"));
    style.font.setPointSizeF(11.0);
}

} // namespace

// rgb() leaves out alpha and the sum ignores the order of the colours, so such keys share a hash;
// operator== still tells them apart.
uint qHash(const CStyleCache::PatternKey& key, uint seed)
{
    return seed ^ (quint32(qint32(qint8(key.pattern))) + key.first.rgb() + key.second.rgb());
}

uint qHash(const CStyleCache::BorderKey& key, uint seed)
{
    return seed ^ (quint32(qint32(qint8(key.lineStyle))) + key.colour.rgb() + quint32(key.horizontal) * 8u);
}

CStyleCache::CStyleCache()
{
    resetDefaultFont(defaultStyle);
}

void CStyleCache::clear()
{
    cellStyles.clear();
    derivedStyles.clear();
    patternBrushes.clear();
    borderBrushes.clear();
    resetDefaultFont(defaultStyle);
}

QBrush CStyleCache::patternBrush(int pattern, const QColor& first, const QColor& second)
{
    const PatternKey key{first, second, pattern};
    auto it = patternBrushes.constFind(key);
    if (it != patternBrushes.constEnd())
        return it.value();
    const QBrush brush = pattern == PatternSolid ? QBrush(first) : makePatternBrush(pattern, first, second);
    patternBrushes.insert(key, brush);
    return brush;
}

QBrush CStyleCache::borderBrush(int lineStyle, const QColor& colour, bool horizontal)
{
    const BorderKey key{colour, quint8(lineStyle), quint8(horizontal ? 1 : 0)};
    auto it = borderBrushes.constFind(key);
    if (it != borderBrushes.constEnd())
        return it.value();
    // A thin line is a plain colour brush, the same for both directions, yet stored once per
    // direction.
    const QBrush brush =
        lineStyle == BorderThin ? QBrush(colour) : makeBorderDashBrush(lineStyle, colour, horizontal);
    borderBrushes.insert(key, brush);
    return brush;
}

} // namespace KS
