#pragma once

#include "sheet/style/cell_style.h"

#include <QColor>
#include <QVector>
#include <memory>

namespace KS {

class CSAXElement;
class CXmlWriter;

// Parts of a cell format that a differential format sets.
enum DifferentialPart : quint32
{
    DxfFontColor = 0x1,
    DxfBoldItalic = 0x2,      // fontFlags bits 0 and 1
    DxfUnderlineStrike = 0x4, // fontFlags bits 2 and 3
    DxfPattern = 0x8,
    DxfPatternColor = 0x10,
    DxfFillColor = 0x20,
    DxfLeftBorder = 0x80,
    DxfRightBorder = 0x100,
    DxfTopBorder = 0x200,
    DxfBottomBorder = 0x400,
    DxfAnyFont = 0x7,
    DxfAnyFill = 0x38,
    DxfAnyBorder = 0x780,
};

enum DifferentialFontFlag : quint32
{
    DxfBold = 0x1,
    DxfItalic = 0x2,
    DxfUnderline = 0x4,
    DxfStrikeOut = 0x8,
};

// A partial cell format ("dxf") that conditional formats and table styles lay
// over a cell's style; only the parts in the mask count.
class CDifferentialStyle
{
public:
    CellBorders borders{BorderNoLine};
    quint32 mask = 0;
    QColor fontColor;
    QColor fillColor;    // SpreadsheetML bgColor
    QColor patternColor; // SpreadsheetML fgColor
    quint8 pattern = PatternSolid;
    quint32 fontFlags = 0;

    // Fills this record from a "dxf" element. Indexed and theme colours are
    // resolved against the palette (indexes 8 to 63) and the theme colours.
    void readXml(const CSAXElement& element, const QVector<QColor>& palette, const QVector<QColor>& theme);
    // Reading without a workbook: indexed and theme colours come out invalid.
    static std::unique_ptr<CDifferentialStyle> create(const CSAXElement& element);
    void writeXml(CXmlWriter& writer) const;

    bool operator==(const CDifferentialStyle& other) const;
    bool operator!=(const CDifferentialStyle& other) const { return !(*this == other); }
    static quint32 hash(const CDifferentialStyle& style);

    void setParts(quint32 bits, bool on);
    // Forgets the parts and the font flags; the other fields keep their values.
    void clear();
};

} // namespace KS
