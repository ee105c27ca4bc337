/*
 * Gets a QColor from a colour element in two steps: the attributes go into a plain reference
 * first, and the reference is then looked up in the caller's palette or theme table and tinted. An
 * invalid QColor stands for no colour, be it automatic, out of range or not given. Nothing is kept
 * between calls.
 */
#include "sheet/io/color_reference.h"

#include "core/xml/sax_element.h"
#include "sheet/value/spreadsheetml_vocabulary.h"

namespace KS {

CColorReference readColorAttributes(const CSAXElement& element)
{
    CColorReference reference;
    // When several are given, rgb wins over indexed, and indexed over theme.
    if (element.hasAttribute(SML::rgb)) {
        reference.kind = CColorReference::Rgb;
        reference.value = element.attributeHex(SML::rgb, 0);
    } else if (element.hasAttribute(SML::indexed)) {
        reference.kind = CColorReference::Indexed;
        reference.value = element.attributeUnsigned(SML::indexed, 0);
    } else if (element.hasAttribute(SML::theme)) {
        reference.kind = CColorReference::Theme;
        reference.value = element.attributeUnsigned(SML::theme, 0);
    }
    reference.hasTint = element.hasAttribute(SML::tint);
    if (reference.hasTint)
        reference.tint = element.attributeDouble(SML::tint, 0.0);
    reference.isAuto = element.attributeBool(SML::autoName, false);
    return reference;
}

QColor resolveColor(const CColorReference& reference, const QVector<QColor>& palette,
                    const QVector<QColor>& theme)
{
    if (reference.isAuto)
        return QColor();
    QColor colour;
    switch (reference.kind) {
    case CColorReference::Theme:
        if (reference.value < quint32(theme.size()))
            colour = theme.at(int(reference.value));
        break;
    case CColorReference::Indexed:
        // The table starts at colour 8, so index 10 takes entry 2.
        if (reference.value >= 8 && reference.value <= 63 && reference.value - 8 < quint32(palette.size()))
            colour = palette.at(int(reference.value - 8));
        break;
    case CColorReference::Rgb:
        // The top byte, alpha, is dropped: 80FF0000 gives opaque red.
        colour = QColor::fromRgb(qRgb(int((reference.value >> 16) & 0xFF), int((reference.value >> 8) & 0xFF),
                                      int(reference.value & 0xFF)));
        break;
    default:
        break;
    }
    if (reference.hasTint && colour.isValid()) {
        qreal h, s, l;
        colour.getHslF(&h, &s, &l);
        const double t = reference.tint;
        // A negative tint goes towards black, a positive one towards white: lightness 0.4 becomes
        // 0.2 at -0.5 and 0.7 at 0.5.
        l = t < 0 ? l * (1 + t) : l * (1 - t) + t;
        colour = QColor::fromHslF(h, s, qBound(0.0, l, 1.0));
    }
    return colour;
}

} // namespace KS
