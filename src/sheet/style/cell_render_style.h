#pragma once

#include <QtGlobal>

namespace KS {

struct Cell;
struct CellStyle;

// What the grid paints one cell with: its style, or one derived from it by a
// pivot table style or conditional formats, and their extras.
struct CellRenderStyle
{
    enum Flag : quint8
    {
        DataBarShown = 0x1,
        IconShown = 0x2,
        ValueHidden = 0x4,
    };
    enum DataBarFlag : quint8
    {
        DataBarNotNegative = 0x2,
    };

    const CellStyle* style = nullptr;
    double dataBarStart = 0;
    double dataBarEnd = 0;
    quint32 dataBarColor = 0;
    quint32 dataBarBorderColor = 0;
    quint32 dataBarAxisColor = 0;
    quint8 dataBarFlags = DataBarNotNegative;
    quint32 textColor = 0; // 0xAARRGGBB
    bool textColorSet = false;
    quint8 iconIndex = 255; // 255: no icon
    quint8 iconSet = 0;
    quint8 flags = 0;

    // Back to the cell's own style with no extras; the data-bar colours and the
    // conditional-formatting bits above bit 2 are left as they are.
    void reset(const Cell& cell);
};

} // namespace KS
