#pragma once

#include <QColor>
#include <QFont>

namespace KS {

// Line style of a border side. 0 draws nothing and 1 to 13 are the drawn lines;
// 14 marks a side that a file left out or declared "none".
enum BorderLineStyle : qint8
{
    BorderNoLine = 0,
    BorderThin = 1,
    BorderMedium = 2,
    BorderDashed = 3,
    BorderDotted = 4,
    BorderThick = 5,
    BorderDouble = 6,
    BorderHair = 7,
    BorderMediumDashed = 8,
    BorderDashDot = 9,
    BorderMediumDashDot = 10,
    BorderDashDotDot = 11,
    BorderMediumDashDotDot = 12,
    BorderSlantDashDot = 13,
    BorderNotSet = 14,
};

// Fill pattern of a cell, numbered as the SpreadsheetML pattern names.
enum FillPattern : qint8
{
    PatternSolid = 0,
    PatternDarkGray = 1,
    PatternMediumGray = 2,
    PatternLightGray = 3,
    PatternGray125 = 4,
    PatternGray0625 = 5,
    PatternDarkHorizontal = 6,
    PatternDarkVertical = 7,
    PatternDarkDown = 8,
    PatternDarkUp = 9,
    PatternDarkGrid = 10,
    PatternDarkTrellis = 11,
    PatternLightHorizontal = 12,
    PatternLightVertical = 13,
    PatternLightDown = 14,
    PatternLightUp = 15,
    PatternLightGrid = 16,
    PatternLightTrellis = 17,
};

struct BorderSide
{
    quint32 rgb = 0;         // 0xAARRGGBB, meaningful only with hasColor
    quint8 hasColor = 0;     // clear: the side takes the automatic colour
    qint8 lineStyle = 0;     // a BorderLineStyle
    quint8 differential = 0; // 1 when laid over the cell by a differential format

    static quint32 hash(const BorderSide& side, bool withDifferential);
};

struct CellBorders
{
    BorderSide left;
    BorderSide top;
    BorderSide right;
    BorderSide bottom;

    // Every side "not set" (14), as a raw border record read from a file.
    CellBorders() : CellBorders(BorderNotSet) {}
    explicit CellBorders(BorderLineStyle style)
    {
        left.lineStyle = top.lineStyle = right.lineStyle = bottom.lineStyle = style;
    }

    bool operator==(const CellBorders& other) const;
    bool operator!=(const CellBorders& other) const { return !(*this == other); }
    static quint32 hash(const CellBorders& borders);
    bool isEmpty() const;
};

// The interned format of a cell. Equal records are stored once in the
// workbook's style cache, so equality and hash decide which cells share one.
struct CellStyle
{
    QFont font;
    QColor textColor;    // invalid: automatic
    QColor patternColor; // lines or dots of a pattern fill
    QColor fillColor;    // background, also the colour of a solid fill
    CellBorders borders{BorderNoLine};
    qint32 textRotation = 0;
    qint8 horizontalAlignment = 0; // general, left, center, right, fill, justify
    qint8 verticalAlignment = 2;   // top, center, bottom, justify
    qint8 indent = 0;
    quint8 wrapText = 0;
    qint8 pattern = PatternSolid;
    // Carried while a file is loaded; not part of equality or hash.
    qint32 numberFormatId = -1;

    bool operator==(const CellStyle& other) const;
    bool operator!=(const CellStyle& other) const { return !(*this == other); }
    static quint32 hash(const CellStyle& style);
};

// Border line tables. Line styles outside 0 to 14 give 0.
double borderLineWeight(int style);
int borderLineWidth(int style);
int borderLineExtent(int style);
bool isThickerBorder(const BorderSide& a, const BorderSide& b);
// Relative luminance of the side's colour: 0 black, 1 white.
double borderLuminance(const BorderSide& side);

} // namespace KS
