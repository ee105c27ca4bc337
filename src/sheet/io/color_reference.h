#pragma once

#include <QColor>
#include <QVector>

namespace KS {

class CSAXElement;

// A SpreadsheetML colour element as read: an ARGB value, a palette index or a
// theme index, with an optional tint.
struct CColorReference
{
    enum Kind
    {
        None = 0,
        Rgb = 1,
        Indexed = 2,
        Theme = 3,
    };
    qint32 kind = None;
    quint32 value = 0;
    double tint = 0.0;
    bool hasTint = false;
    bool isAuto = false;
};

CColorReference readColorAttributes(const CSAXElement& element);
// The colour of a reference: palette holds the indexed colours 8 to 63, theme
// the theme colours in SpreadsheetML order. An invalid colour means none;
// indexes beyond either table give none.
QColor resolveColor(const CColorReference& reference, const QVector<QColor>& palette,
                    const QVector<QColor>& theme);
// Both steps on one colour element.
QColor resolveColorElement(const CSAXElement& element, const QVector<QColor>& palette,
                           const QVector<QColor>& theme);

// The 56 default indexed colours 8 to 63 of SpreadsheetML, opaque.
QVector<QColor> defaultIndexedPalette();

} // namespace KS
