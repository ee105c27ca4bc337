/*
 * Turns a cell's rectangle into the rectangles of the controls painted in it. The base sizes sit
 * in file statics filled on first use: the check box, outline and drop-down sizes scale pixel
 * counts given for 96 dpi, while the combo and spin widths are measured from the shared paint
 * style. Zoom enters through the check box and outline sizes; the button strips take the cell as
 * given.
 */
#include "ui/sheetview/painting/cell_control_metrics.h"

#include "core/number/number_helpers.h"
#include "core/number/units.h"

#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>

namespace KS {

namespace {

QStyle* s_paintStyle = nullptr;
int s_checkBoxBase = 0;
int s_outlineInset = 0;
int s_dropDownSize = -1;
int s_comboArrowWidth = -1;
int s_spinButtonsWidth = -1;

int checkBoxBase()
{
    if (s_checkBoxBase <= 0)
        s_checkBoxBase = int(effectiveDpiY() * 16 / 96);
    return s_checkBoxBase;
}

int outlineBase()
{
    if (s_outlineInset <= 0)
        s_outlineInset = int(effectiveDpiY() * 4 / 96);
    return s_outlineInset;
}

int dropDownSize()
{
    if (s_dropDownSize < 0)
        s_dropDownSize = scaleFrom96Dpi(17);
    return s_dropDownSize;
}

QRect rightStrip(const QRect& cell, int width)
{
    // QRect edges are inclusive, hence the + 1: a cell ending at x = 99 with width 18 gives
    // columns 82 to 99.
    return QRect(QPoint(cell.right() - width + 1, cell.top()), QPoint(cell.right(), cell.bottom()));
}

} // namespace

QStyle* cellPaintStyle()
{
    if (!s_paintStyle)
        s_paintStyle = QStyleFactory::create(QStringLiteral("Fusion"));
    return s_paintStyle;
}

void releaseCellPaintStyle()
{
    // QStyleFactory::create gives ownership to its caller. The pointer is nulled so that a later
    // cellPaintStyle() makes a new style; widths already measured stay.
    delete s_paintStyle;
    s_paintStyle = nullptr;
}

int zoomedCheckBoxSize(int zoom)
{
    return roundToInt(zoom * (checkBoxBase() * 0.01));
}

int outlineSignInset(int zoom)
{
    return roundToInt(zoom * (outlineBase() * 0.01));
}

int comboArrowWidth()
{
    if (s_comboArrowWidth < 0) {
        const QStyleOptionComboBox option;
        const QRect r =
            cellPaintStyle()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, nullptr);
        s_comboArrowWidth = r.right() - r.left() + 2;
    }
    return s_comboArrowWidth;
}

int spinButtonsWidth()
{
    if (s_spinButtonsWidth < 0) {
        const QStyleOptionSpinBox option;
        const QRect r =
            cellPaintStyle()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, nullptr);
        s_spinButtonsWidth = r.right() - r.left() + 2;
    }
    return s_spinButtonsWidth;
}

QRect checkBoxRect(int zoom, const QRect& rectA, const QRect& rectB, bool horizontalFromA)
{
    int side = zoomedCheckBoxSize(zoom);
    // An even side drops by one: at 96 dpi and 100 percent, 16 becomes 15.
    if (side % 2 == 0)
        --side;
    if (side <= 0)
        return QRect();
    const QRect& h = horizontalFromA ? rectA : rectB;
    const QRect& v = horizontalFromA ? rectB : rectA;
    // For h from 0 to 99 and a side of 15 this gives 42, leaving 42 columns before the box and 43
    // after it.
    const int left = (h.left() + h.right() - side) / 2;
    const int top = (v.top() + v.bottom() - side) / 2;
    return QRect(left, top, side, side);
}

QRect comboButtonRect(const QRect& cell)
{
    return rightStrip(cell, comboArrowWidth());
}

QRect spinButtonRect(const QRect& cell)
{
    return rightStrip(cell, spinButtonsWidth());
}

QRect dropDownButtonRect(const QRect& cell)
{
    const int height = cell.bottom() - cell.top() + 1;
    const int size = dropDownSize();
    // A cell no taller than the button gets a side one less than its height. With size 17 and rows
    // 0 to 19 the button covers rows 1 to 17.
    const int side = size < height ? size : cell.bottom() - cell.top();
    const QPoint bottomRight(cell.right() - 2, cell.bottom() - 2);
    return QRect(QPoint(bottomRight.x() - side + 1, bottomRight.y() - side + 1), bottomRight);
}

} // namespace KS
