#pragma once

#include "sheet/style/cell_style.h"

#include <QColor>
#include <QFont>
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

enum HorizontalAlign : quint8
{
    HAlignGeneral = 0,
    HAlignLeft = 1,
    HAlignCenter = 2,
    HAlignRight = 3,
    HAlignFill = 4,
    HAlignJustify = 5,
};

enum VerticalAlign : quint8
{
    VAlignTop = 0,
    VAlignCenter = 1,
    VAlignBottom = 2,
    VAlignJustify = 3,
};

// A "font" element as read; size at 96 pixels per inch.
struct StyleFont
{
    QFont font;
    QColor color; // invalid without a color child
};

struct CellAlignment
{
    qint32 rotation = 0; // degrees as written in the file
    quint8 horizontal = HAlignGeneral;
    quint8 vertical = VAlignBottom;
    bool wrap = false;
    quint8 indent = 0;

    void reset() { *this = CellAlignment(); }
};

// One entry of cellXfs or cellStyleXfs.
struct StyleXf
{
    CellAlignment alignment;
    qint32 borderId = 0;
    qint32 fillId = 0;
    qint32 fontId = 0;
    qint32 numFmtId = 0;
    qint32 xfId = 0;
    bool applyAlignment = false;
    bool applyBorder = false;
    bool applyFill = false;
    bool applyFont = false;
    bool applyNumberFormat = false;
    bool quotePrefix = false;
};

// A cellXfs entry resolved against its parent: the cell style and its number
// format id (-1 when the entry gives none).
struct XfStyle
{
    CellStyle style;
    qint32 numFmtId = -1;
};

// A "b", "i", "u" or "strike" child: present with no "val", "1" or "true".
bool readBoolChild(const CSAXElement& element, const QString& name);
StyleFont readFont(const CSAXElement& element, const QVector<QColor>& palette, const QVector<QColor>& theme);
// applyDefault: what an absent apply attribute means (true in cellStyleXfs).
StyleXf readXf(const CSAXElement& element, bool applyDefault);
void readAlignment(const CSAXElement& element, CellAlignment& alignment);
// Rotations past 90 are clockwise in files: 91-180 become -1 to -90, 255 -165.
void applyAlignment(const StyleXf& xf, CellStyle& style);
void applyFont(const StyleFont& font, CellStyle& style);
void applyFill(const StyleFill& fill, CellStyle& style);
// Widest advance of the digits 0-9 in pixels; 7 when the metrics give less than 0.
int widestDigitWidth(const QFont& font);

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
