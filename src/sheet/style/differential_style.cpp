/*
 * Compares and hashes partial formats by the parts their mask names, and switches those parts on
 * or off. Equality checks the masks first, so one mask then decides which fields matter for both
 * sides. The hash reads the same fields under the same bits, which keeps equal formats on equal
 * hashes.
 */
#include "sheet/style/differential_style.h"

namespace KS {

namespace {

bool sameSideIgnoringLayer(const BorderSide& a, const BorderSide& b)
{
    return a.lineStyle == b.lineStyle && a.rgb == b.rgb && a.hasColor == b.hasColor;
}

} // namespace

bool CDifferentialStyle::operator==(const CDifferentialStyle& other) const
{
    if (mask != other.mask)
        return false;
    if ((mask & DxfFontColor) && fontColor != other.fontColor)
        return false;
    // Either bit brings in all four flags, so formats that set only underline still differ when
    // their bold flags do.
    if ((mask & (DxfBoldItalic | DxfUnderlineStrike)) && fontFlags != other.fontFlags)
        return false;
    if ((mask & DxfPattern) && pattern != other.pattern)
        return false;
    if ((mask & DxfPatternColor) && patternColor != other.patternColor)
        return false;
    if ((mask & DxfFillColor) && fillColor != other.fillColor)
        return false;
    if ((mask & DxfLeftBorder) && !sameSideIgnoringLayer(borders.left, other.borders.left))
        return false;
    if ((mask & DxfRightBorder) && !sameSideIgnoringLayer(borders.right, other.borders.right))
        return false;
    if ((mask & DxfTopBorder) && !sameSideIgnoringLayer(borders.top, other.borders.top))
        return false;
    if ((mask & DxfBottomBorder) && !sameSideIgnoringLayer(borders.bottom, other.borders.bottom))
        return false;
    return true;
}

quint32 CDifferentialStyle::hash(const CDifferentialStyle& style)
{
    const quint32 mask = style.mask;
    quint32 h = mask;
    if (mask & DxfFontColor)
        h += style.fontColor.rgb();
    if (mask & (DxfBoldItalic | DxfUnderlineStrike))
        h += style.fontFlags << 10;
    // Adding 8 makes a masked solid pattern, 0, contribute 8 and pattern 1 contribute 16.
    if (mask & DxfPattern)
        h += quint32(qint32(qint8(style.pattern))) * 8u + 8u;
    if (mask & DxfPatternColor)
        h += style.patternColor.rgb();
    if (mask & DxfFillColor)
        h += style.fillColor.rgb();
    if (mask & DxfLeftBorder)
        h += BorderSide::hash(style.borders.left, false);
    if (mask & DxfRightBorder)
        h += BorderSide::hash(style.borders.right, false);
    if (mask & DxfTopBorder)
        h += BorderSide::hash(style.borders.top, false);
    if (mask & DxfBottomBorder)
        h += BorderSide::hash(style.borders.bottom, false);
    return h;
}

// Only the mask changes, so a part switched off keeps its value and returns with it when switched
// on again.
void CDifferentialStyle::setParts(quint32 bits, bool on)
{
    if (on)
        mask |= bits;
    else
        mask &= ~bits;
}

void CDifferentialStyle::clear()
{
    mask = 0;
    fontFlags = 0;
}

} // namespace KS
