/*
 * Registers a tree view for Qt's tap-and-hold gesture when it is built.
 */
#include "ui/kit/widgets/tap_and_hold_right_click_tree_view.h"

namespace KSUI {

TapAndHoldRightClickTreeView::TapAndHoldRightClickTreeView(QWidget* parent) : QTreeView(parent)
{
    grabGesture(Qt::TapAndHoldGesture);
}

} // namespace KSUI
