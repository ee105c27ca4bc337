#include "sheet/io/color_reference.h"

#include "core/xml/sax_element.h"
#include "sheet/value/spreadsheetml_vocabulary.h"

namespace KS {

CColorReference readColorAttributes(const CSAXElement& element)
{
    CColorReference reference;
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
        if (reference.value >= 8 && reference.value <= 63 && reference.value - 8 < quint32(palette.size()))
            colour = palette.at(int(reference.value - 8));
        break;
    case CColorReference::Rgb:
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
        l = t < 0 ? l * (1 + t) : l * (1 - t) + t;
        colour = QColor::fromHslF(h, s, qBound(0.0, l, 1.0));
    }
    return colour;
}

QColor resolveColorElement(const CSAXElement& element, const QVector<QColor>& palette,
                           const QVector<QColor>& theme)
{
    return resolveColor(readColorAttributes(element), palette, theme);
}

QVector<QColor> defaultIndexedPalette()
{
    static const QRgb table[56] = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
        0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
        0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
        0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
        0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
        0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
    QVector<QColor> palette;
    palette.reserve(56);
    for (QRgb rgb : table)
        palette.append(QColor::fromRgb(rgb | 0xFF000000u));
    return palette;
}

} // namespace KS
