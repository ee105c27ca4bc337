/*
 * Paints a cropped pixmap, then an outline, then the lock badge, so that each lies over the one
 * before.
 */
#include "ui/kit/widgets/screenshot_widget.h"

#include "ui/kit/kit_resources.h"

#include <QIcon>
#include <QPaintEvent>
#include <QPainter>

namespace KSUI {

namespace {
const QPixmap& lockBadge()
{
    // Loaded on the first locked paint and then kept; by then the constructor has registered the
    // resources.
    static const QPixmap badge =
        QIcon(QStringLiteral(":/icons/lock")).pixmap(40, 40, QIcon::Normal, QIcon::Off);
    return badge;
}
} // namespace

ScreenshotWidget::ScreenshotWidget(QWidget* parent) : QFrame(parent)
{
    initKitResources();
    setContentsMargins(5, 5, 5, 5);
}

void ScreenshotWidget::setLocked(bool locked)
{
    m_locked = locked;
    update();
}

void ScreenshotWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect contents = contentsRect();
    if (!m_pixmap.isNull()) {
        // The largest piece of the pixmap with the widget's proportions: a 200 x 100 widget takes
        // 800 x 400 out of an 800 x 600 pixmap, leaving out the bottom 200 rows.
        const QSize part = size().scaled(m_pixmap.size(), Qt::KeepAspectRatio);
        painter.drawPixmap(contents, m_pixmap, QRect(QPoint(0, 0), part));
    }
    painter.drawRect(contents);
    if (m_locked)
        painter.drawPixmap(QRect(width() - 45, 5, 40, 40), lockBadge());
}

} // namespace KSUI
