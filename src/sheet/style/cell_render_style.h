#pragma once

#include <QtGlobal>

namespace KS {

struct Cell;
struct CellStyle;

// Where a data bar stands in its cell, in percent of the bar box's width, and
// how it is drawn.
struct DataBarGeometry
{
    enum Flag : quint8
    {
        RightToLeft = 0x1,
        NonNegative = 0x2,
        Border = 0x4,
        Axis = 0x8,
        Gradient = 0x10,
    };

    double axisPosition = 0; // 0: no axis
    double barEnd = 0;       // the bar runs from the axis (or 0) to here
    quint32 fillColor = 0;   // 0xAARRGGBB
    quint32 borderColor = 0;
    quint32 axisColor = 0;
    quint8 flags = NonNegative;
};

// What the grid paints one cell with: its style, or one derived from it by a
// pivot table style or conditional formats, and their extras.
struct CellRenderStyle
{
    enum Flag : quint8
    {
        HasDataBar = 0x1,
        HasIcon = 0x2,
        HideValue = 0x4,
    };

    const CellStyle* style = nullptr;
    DataBarGeometry dataBar;
    qint8 iconIndex = -1; // position within the icon set; -1: no icon
    quint8 iconSet = 0;
    quint8 flags = 0;
    quint32 textColor = 0; // 0xAARRGGBB
    bool textColorSet = false;

    // Back to the cell's own style with no extras; the data-bar colours and the
    // flag bits above bit 2 are left as they are.
    void reset(const Cell& cell);
    // The same with the cell's own style already looked up.
    void reset(const CellStyle& own);
};

} // namespace KS
