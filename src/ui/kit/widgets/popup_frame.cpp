/*
 * Slides a frame up into its host and back down by animating the geometry property between two
 * rectangles of equal size. Both are worked out from parentWidget(), so showPopup() sets the host
 * before it reads them. After a hide the frame is merely past the host's bottom edge, where the
 * host clips it; m_visible, not QWidget's own visibility, tells the two states apart.
 */
#include "ui/kit/widgets/popup_frame.h"

#include <QPropertyAnimation>

namespace KSUI {

namespace {
// As quick as the application's other windows and boxes appear.
const int kSlideMilliseconds = 250;
} // namespace

PopupFrame::PopupFrame(QWidget* parent) : QFrame(parent)
{
    hide();
    setWindowFlags(Qt::FramelessWindowHint);
}

void PopupFrame::setGeometryInside(const QWidget* widget)
{
    setGeometry(widget->rect().adjusted(m_margin, m_margin, -m_margin, -m_margin));
}

QRect PopupFrame::insideRect() const
{
    const QWidget* host = parentWidget();
    const int w = host->width();
    const int h = host->height();
    return QRect(QPoint(m_margin, m_margin), QPoint(w - 1 - m_margin, h - 1 - m_margin));
}

QRect PopupFrame::belowRect() const
{
    const QWidget* host = parentWidget();
    const int w = host->width();
    const int h = host->height();
    // Same size as insideRect(), so the slide never resizes: in a 400 x 300 host with margin 10, a
    // 380 x 280 frame travels between (10, 300) and (10, 10).
    return QRect(QPoint(m_margin, h), QPoint(w - 1 - m_margin, 2 * h - 2 * m_margin - 1));
}

void PopupFrame::showPopup(QWidget* parent)
{
    emit popupAboutToBeShow();
    // Detaching first makes the next call a real change of parent even for the same host, which
    // stacks the frame above its siblings. Reparenting hides a widget, hence show() further down.
    setParent(nullptr);
    setParent(parent);
    setWindowFlags(Qt::FramelessWindowHint);
    auto* animation = new QPropertyAnimation(this, "geometry", this);
    animation->setStartValue(belowRect());
    animation->setEndValue(insideRect());
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setDuration(kSlideMilliseconds);
    show();
    m_visible = true;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PopupFrame::hidePopup(bool instant)
{
    if (!parentWidget())
        return;
    emit popupAboutToBeHide();
    if (instant) {
        setGeometry(belowRect());
    } else {
        auto* animation = new QPropertyAnimation(this, "geometry", this);
        animation->setStartValue(insideRect());
        animation->setEndValue(belowRect());
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setDuration(kSlideMilliseconds);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // Cleared at once, while the slide may still be running.
    m_visible = false;
}

} // namespace KSUI
