#pragma once

#include "sheet/style/cell_style.h"

#include <QColor>
#include <QString>
#include <QVector>

namespace KS {

class CSAXElement;
class CXmlWriter;

// A "fill" element as read: the pattern and its two colours.
struct StyleFill
{
    QColor patternColor;    // fgColor
    QColor backgroundColor; // bgColor
    quint8 pattern = PatternSolid;
    bool hasPattern = false;
    bool hasPatternColor = false;
    bool hasBackgroundColor = false;
    bool present = false; // the element held a patternFill
};

// Reads a "fill" element. A cell fill (differential false) that is solid keeps
// its fgColor as the background; a differential fill keeps both where they are.
StyleFill readFill(const CSAXElement& element, const QVector<QColor>& palette, const QVector<QColor>& theme,
                   bool differential);
// Reads a "border" element; a side the element leaves out reads as "not set".
CellBorders readBorders(const CSAXElement& element, const QVector<QColor>& palette,
                        const QVector<QColor>& theme);

quint8 borderLineStyleFromName(const QString& name);
// Empty for no line (0) and for codes outside 0 to 14.
QString borderLineStyleName(int style);
quint8 fillPatternFromName(const QString& name);
// Empty for codes outside 0 to 17.
QString fillPatternName(int pattern);

// An empty element holding the colour as "rgb" AARRGGBB, or "auto" = "1" when
// the colour is invalid.
void writeColorElement(CXmlWriter& writer, const QString& name, const QColor& colour);
// One border side: its style name and colour; a side without a line is empty.
void writeBorderSideXml(CXmlWriter& writer, const BorderSide& side, const QString& name);

} // namespace KS
