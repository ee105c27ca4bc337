/*
 * Draws a turning ring of fading lines and, when given a modality, holds back user input to the
 * windows it waits over. start() places and shows the widget, installs an application-wide event
 * filter if needed and runs the timer; each tick moves the counter one line on and repaints, and
 * stop() undoes all of this. The filter, isBlocked() and updateCover() share the list of blocked
 * windows, which is filled when the wait begins. Setters that change the ring's size or its speed
 * recompute the fixed size or the timer interval.
 */
#include "ui/kit/widgets/waiting_spinner_widget.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace KSUI {

WaitingSpinnerWidget::WaitingSpinnerWidget(QWidget* parent, bool centerOnParent,
                                           bool disableParentWhenSpinning)
    : QWidget(parent), m_centerOnParent(centerOnParent),
      m_disableParentWhenSpinning(disableParentWhenSpinning)
{
    initialize();
}

WaitingSpinnerWidget::WaitingSpinnerWidget(Qt::WindowModality modality, QWidget* parent, bool centerOnParent,
                                           bool disableParentWhenSpinning)
    : QWidget(parent), m_centerOnParent(centerOnParent),
      m_disableParentWhenSpinning(disableParentWhenSpinning), m_modality(modality)
{
    // An overlay, not a window: an untitled window of its own would be listed by
    // the window manager under the program's name and stay behind the dialogs
    // that open during the wait.
    initialize();
    setAttribute(Qt::WA_TranslucentBackground);
}

WaitingSpinnerWidget::WaitingSpinnerWidget(QWidget* parent)
    : QWidget(parent), m_roundness(70.0), m_minimumTrailOpacity(15.0), m_trailFadePercentage(70.0),
      m_revolutionsPerSecond(2.0), m_numberOfLines(12), m_lineLength(30), m_lineWidth(15), m_innerRadius(30),
      m_centerInsideParent(true), m_disableParentWhenSpinning(true)
{
    initialize();
    setAttribute(Qt::WA_TranslucentBackground);
    // m_modality stays NonModal in this preset, so start() installs no input filter; input is held
    // back by disabling the parent.
    setWindowModality(Qt::WindowModal);
    // A list often starts to wait before its page is laid out: the spinner follows
    // the size its parent takes, and a scroll area's view, which is sized after it.
    if (parent) {
        parent->installEventFilter(this);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parent))
            area->viewport()->installEventFilter(this);
    }
}

void WaitingSpinnerWidget::initialize()
{
    // Has to exist before updateTimer() sets its interval.
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &WaitingSpinnerWidget::rotate);
    updateSize();
    updateTimer();
    hide();
}

void WaitingSpinnerWidget::setRoundness(double roundness)
{
    m_roundness = std::max(0.0, std::min(100.0, roundness));
}

void WaitingSpinnerWidget::setRevolutionsPerSecond(double revolutions)
{
    // Written as a negated test so that NaN is refused along with zero and negative values; the
    // previous speed then stays.
    if (!(revolutions > 0.0))
        return;
    m_revolutionsPerSecond = revolutions;
    updateTimer();
}

void WaitingSpinnerWidget::setNumberOfLines(int lines)
{
    m_numberOfLines = std::max(1, lines);
    // The old position could lie beyond the new number of lines.
    m_currentCounter = 0;
    updateTimer();
}

void WaitingSpinnerWidget::setLineLength(int length)
{
    m_lineLength = length;
    updateSize();
}

void WaitingSpinnerWidget::setLineWidth(int width)
{
    m_lineWidth = width;
    updateSize();
}

void WaitingSpinnerWidget::setInnerRadius(int radius)
{
    m_innerRadius = radius;
    updateSize();
}

void WaitingSpinnerWidget::updateSize()
{
    // Diameter of the ring: the default radius 10 and length 10 give 40 pixels, the large preset
    // with 30 and 30 gives 120.
    const int size = (m_innerRadius + m_lineLength) * 2;
    setFixedSize(size, size);
}

void WaitingSpinnerWidget::updateTimer()
{
    // One tick per line, cut to whole milliseconds: 12 lines at 2 revolutions per second give 1000
    // / 24, so 41 ms.
    m_timer->setInterval(static_cast<int>(1000.0 / (m_numberOfLines * m_revolutionsPerSecond)));
}

void WaitingSpinnerWidget::updatePosition()
{
    QWidget* parent = parentWidget();
    // Centring inside the parent takes precedence, and m_centerOnParent is not looked at in this
    // mode.
    if (m_centerInsideParent) {
        if (!parent)
            return;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parent)) {
            // The view sits inside the area's frame and margins.
            const QRect view = area->viewport()->geometry();
            move(view.x() + (view.width() - width()) / 2, view.y() + (view.height() - height()) / 2);
        } else {
            // In the parent's own coordinates: its place in the widget around it
            // (a card further down a list) does not count.
            move((parent->width() - width()) / 2, (parent->height() - height()) / 2);
        }
        return;
    }
    if (!parent || !m_centerOnParent)
        return;
    if (isWindow()) {
        move(parent->window()->frameGeometry().center() - rect().center());
    } else {
        // A child moves in its parent's coordinates.
        const QWidget* top = parent->window();
        move(parent->mapFrom(top, top->rect().center()) - rect().center());
    }
}

void WaitingSpinnerWidget::start()
{
    updatePosition();
    m_isSpinning = true;
    if (!isWindow())
        raise();
    show();
    if (m_modality != Qt::NonModal && !isWindow()) {
        blockInput();
        // Comes after show(), because it hides the overlay again when a modal window outside the
        // blocked list is already up.
        updateCover();
    }
    if (parentWidget() && m_disableParentWhenSpinning)
        parentWidget()->setEnabled(false);
    // A repeated start() while spinning leaves the ring at its current step instead of jumping
    // back.
    if (!m_timer->isActive()) {
        m_timer->start();
        m_currentCounter = 0;
    }
}

void WaitingSpinnerWidget::stop()
{
    // Cleared first, so that updateCover() returns early and cannot show the spinner again after
    // the wait.
    m_isSpinning = false;
    unblockInput();
    hide();
    if (parentWidget() && m_disableParentWhenSpinning)
        parentWidget()->setEnabled(true);
    if (m_timer->isActive()) {
        m_timer->stop();
        m_currentCounter = 0;
    }
}

namespace {

bool isModalWindow(const QWidget* widget)
{
    return widget->isWindow() && widget->isVisible() && widget->windowModality() != Qt::NonModal;
}

} // namespace

void WaitingSpinnerWidget::blockInput()
{
    if (m_blocking)
        return;
    QWidget* own = window();
    // The overlay's own window is blocked under either modality. The list is a snapshot: a window
    // opened later is not in it and keeps its input, which lets dialogs work during the wait.
    m_blocked = {own};
    // Modal windows already up stay above the wait, as they would above a modal window.
    if (m_modality == Qt::ApplicationModal) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = top->windowType();
            if (top != own && top->isVisible() && !isModalWindow(top) && type != Qt::Popup &&
                type != Qt::ToolTip)
                m_blocked << top;
        }
    }
    m_blocking = true;
    // A filter on the application sees the events of other objects too, not just widgets, hence
    // the type check in eventFilter().
    qApp->installEventFilter(this);
}

void WaitingSpinnerWidget::unblockInput()
{
    if (!m_blocking)
        return;
    qApp->removeEventFilter(this);
    m_blocking = false;
    m_blocked.clear();
}

bool WaitingSpinnerWidget::isBlocked(const QWidget* widget) const
{
    // Widgets are judged by their top-level window, so a dialog is not blocked merely because its
    // parent window is. Entries of destroyed windows have become null and match nothing.
    const QWidget* top = widget->window();
    for (const QPointer<QWidget>& blocked : m_blocked) {
        if (blocked == top)
            return true;
    }
    return false;
}

// Hidden while a modal window it does not block is up: that window opened
// during the wait, or was there before it, and is what the user looks at.
void WaitingSpinnerWidget::updateCover()
{
    if (!m_isSpinning)
        return;
    const QWidget* own = window();
    bool covered = false;
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (top != own && isModalWindow(top) && !isBlocked(top))
            covered = true;
    }
    setVisible(!covered);
}

bool WaitingSpinnerWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Done before the blocking check, since the preset that centres inside its parent spins
    // without blocking. The event itself still reaches its target.
    if (m_centerInsideParent && m_isSpinning &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        const auto* area = qobject_cast<QAbstractScrollArea*>(parentWidget());
        if (watched == parentWidget() || (area && watched == area->viewport()))
            updatePosition();
    }
    if (!m_blocking || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
        // The overlay is not a window while it blocks, so its own show and hide from updateCover()
        // do not lead back into that method.
        if (widget->isWindow() && widget != window())
            updateCover();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::Gesture:
        // Returning true drops the event before the widget sees it.
        return isBlocked(widget);
    case QEvent::ShortcutOverride:
        // Taken by the blocked focus widget: no shortcut of a blocked window fires.
        if (!isBlocked(widget))
            return false;
        event->accept();
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (!isBlocked(widget))
            return false;
        event->ignore();
        return true;
    // A close() made from code is not spontaneous and goes through.
    case QEvent::Close:
        // The window manager's close button: a window closed under a wait would
        // go while the code that waits still uses it.
        if (!event->spontaneous() || !isBlocked(widget))
            return false;
        event->ignore();
        return true;
    default:
        return false;
    }
}

void WaitingSpinnerWidget::rotate()
{
    ++m_currentCounter;
    if (m_currentCounter >= m_numberOfLines)
        m_currentCounter = 0;
    update();
}

double WaitingSpinnerWidget::lineAlpha(int distance, int lines, double trailFadePercentage,
                                       double minimumTrailOpacity, double colorAlpha)
{
    if (distance == 0)
        return colorAlpha;
    // The fade spans this many steps. With 12 lines, 70 percent fade, 15 percent minimum and an
    // opaque colour, 11 * 0.7 rounds up to 8: distance 4 gets 1 - 4 * 0.85 / 9, about 0.62,
    // distance 8 about 0.24, and 9 to 11 stay at 0.15. Dividing by threshold + 1 keeps the last
    // fading step above the minimum and avoids a division by zero when the threshold is 0.
    const int threshold = static_cast<int>(std::ceil((lines - 1) * trailFadePercentage / 100.0));
    const double minAlpha = minimumTrailOpacity / 100.0;
    if (distance > threshold)
        return minAlpha;
    const double alpha = colorAlpha - distance * (colorAlpha - minAlpha) / (threshold + 1);
    return std::max(0.0, std::min(1.0, alpha));
}

void WaitingSpinnerWidget::paintEvent(QPaintEvent*)
{
    // In this mode no filter reports changes of the parent's geometry, so the position is
    // refreshed with each repaint.
    if (!m_centerInsideParent)
        updatePosition();
    QPainter painter(this);
    painter.fillRect(rect(), Qt::transparent);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    const int n = m_numberOfLines;
    if (m_currentCounter >= n)
        m_currentCounter = 0;
    for (int i = 0; i < n; ++i) {
        painter.save();
        // The origin goes to the ring's centre, turns to the line's angle and then moves out to
        // the inner radius, so each line is drawn as the same horizontal bar. The save and restore
        // around it keep the angles from adding up.
        painter.translate(m_innerRadius + m_lineLength, m_innerRadius + m_lineLength);
        painter.rotate(i * 360.0 / n);
        painter.translate(m_innerRadius, 0);
        int distance = m_currentCounter - i;
        if (distance < 0)
            distance += n;
        QColor color = m_color;
        color.setAlphaF(
            lineAlpha(distance, n, m_trailFadePercentage, m_minimumTrailOpacity, m_color.alphaF()));
        painter.setBrush(color);
        painter.drawRoundedRect(QRect(0, -(m_lineWidth / 2), m_lineLength, m_lineWidth), m_roundness,
                                m_roundness, Qt::RelativeSize);
        painter.restore();
    }
}

} // namespace KSUI
