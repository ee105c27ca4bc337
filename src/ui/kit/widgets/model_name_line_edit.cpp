/*
 * Hands the global position of a context menu request to the handler; without one, no menu opens.
 */
#include "ui/kit/widgets/model_name_line_edit.h"

#include <QContextMenuEvent>

namespace KSUI {

ModelNameLineEdit::ModelNameLineEdit(QWidget* parent) : QLineEdit(parent)
{
    grabGesture(Qt::TapAndHoldGesture);
}

void ModelNameLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_handler)
        m_handler(event->globalPos());
}

} // namespace KSUI
