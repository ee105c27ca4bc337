/*
 * Turns a press with Ctrl, or a finished tap-and-hold, into ctrlClicked(). Other presses and
 * events go on to QPushButton.
 */
#include "ui/kit/widgets/ctrl_aware_push_button.h"

#include <QGesture>
#include <QGestureEvent>
#include <QMouseEvent>

namespace KSUI {

CtrlAwarePushButton::CtrlAwarePushButton(QWidget* parent) : QPushButton(parent)
{
    grabGesture(Qt::TapAndHoldGesture);
}

void CtrlAwarePushButton::mousePressEvent(QMouseEvent* event)
{
    // The modifiers must be Ctrl alone: Ctrl+Shift presses the button as usual. The base class
    // never sees the Ctrl press, so the button does not go down and emits no clicked().
    if (event->modifiers() == Qt::ControlModifier) {
        emit ctrlClicked();
        return;
    }
    QPushButton::mousePressEvent(event);
}

bool CtrlAwarePushButton::event(QEvent* event)
{
    if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        QGesture* hold = gestures->gesture(Qt::TapAndHoldGesture);
        if (hold && hold->state() == Qt::GestureFinished) {
            gestures->accept(hold);
            emit ctrlClicked();
            return true;
        }
    }
    return QPushButton::event(event);
}

} // namespace KSUI
