#include "ui/kit/widgets/waiting_spinner_widget.h"

#include <QAbstractScrollArea>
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
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint), m_centerOnParent(centerOnParent),
      m_disableParentWhenSpinning(disableParentWhenSpinning)
{
    initialize();
    setWindowModality(modality);
    setAttribute(Qt::WA_TranslucentBackground);
}

WaitingSpinnerWidget::WaitingSpinnerWidget(QWidget* parent)
    : QWidget(parent), m_roundness(70.0), m_minimumTrailOpacity(15.0), m_trailFadePercentage(70.0),
      m_revolutionsPerSecond(2.0), m_numberOfLines(12), m_lineLength(30), m_lineWidth(15), m_innerRadius(30),
      m_centerInsideParent(true), m_disableParentWhenSpinning(true)
{
    initialize();
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowModality(Qt::WindowModal);
}

void WaitingSpinnerWidget::initialize()
{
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
    if (!(revolutions > 0.0))
        return;
    m_revolutionsPerSecond = revolutions;
    updateTimer();
}

void WaitingSpinnerWidget::setNumberOfLines(int lines)
{
    m_numberOfLines = std::max(1, lines);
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
    const int size = (m_innerRadius + m_lineLength) * 2;
    setFixedSize(size, size);
}

void WaitingSpinnerWidget::updateTimer()
{
    m_timer->setInterval(static_cast<int>(1000.0 / (m_numberOfLines * m_revolutionsPerSecond)));
}

void WaitingSpinnerWidget::updatePosition()
{
    QWidget* parent = parentWidget();
    if (m_centerInsideParent) {
        if (!parent)
            return;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parent)) {
            const QWidget* viewport = area->viewport();
            move((viewport->width() - width()) / 2, (viewport->height() - height()) / 2);
        } else {
            const QRect frame = parent->frameGeometry();
            const int cx = (frame.left() + frame.right()) / 2;
            const int cy = (frame.top() + frame.bottom()) / 2;
            move(cx - width() / 2, cy - height() / 2);
        }
        return;
    }
    if (parent && m_centerOnParent)
        move(parent->window()->frameGeometry().center() - rect().center());
}

void WaitingSpinnerWidget::start()
{
    updatePosition();
    m_isSpinning = true;
    show();
    if (parentWidget() && m_disableParentWhenSpinning)
        parentWidget()->setEnabled(false);
    if (!m_timer->isActive()) {
        m_timer->start();
        m_currentCounter = 0;
    }
}

void WaitingSpinnerWidget::stop()
{
    m_isSpinning = false;
    hide();
    if (parentWidget() && m_disableParentWhenSpinning)
        parentWidget()->setEnabled(true);
    if (m_timer->isActive()) {
        m_timer->stop();
        m_currentCounter = 0;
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
    const int threshold = static_cast<int>(std::ceil((lines - 1) * trailFadePercentage / 100.0));
    const double minAlpha = minimumTrailOpacity / 100.0;
    if (distance > threshold)
        return minAlpha;
    const double alpha = colorAlpha - distance * (colorAlpha - minAlpha) / (threshold + 1);
    return std::max(0.0, std::min(1.0, alpha));
}

void WaitingSpinnerWidget::paintEvent(QPaintEvent*)
{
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
