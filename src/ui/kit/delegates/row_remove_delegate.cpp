/*
 * Reports a mouse press, whichever the button, through a signal carrying the index, then lets the
 * base class decide whether the event is consumed.
 */
#include "ui/kit/delegates/row_remove_delegate.h"

namespace KSUI {

bool RowRemoveDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonPress)
        emit removeRowSignal(index);
    return CenterDecorationDelegate::editorEvent(event, model, option, index);
}

} // namespace KSUI
