/*
 * Paints the round user picture: a pale disc, the image clipped to it when there is one, and a
 * white ring on top.
 */
#include "app/shell/user_photo_widget.h"

#include <QPainter>
#include <QPainterPath>

namespace KSUI {

UserPhotoWidget::UserPhotoWidget(const QImage& image, int diameter, QWidget* parent)
    : QPushButton(parent), m_image(image), m_diameter(diameter)
{
    setFlat(true);
    // Fixed at the hint, so a diameter of 46 gives a widget 52 by 46 and a circle of 40, from 3 to
    // 42.
    setFixedSize(sizeHint());
}

void UserPhotoWidget::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void UserPhotoWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The square runs from (3, 3) to (h - 4, h - 4), both inclusive.
    const int side = height() - 6;
    const QRect circle(3, 3, side, side);
    QPainterPath path;
    path.addEllipse(circle);
    painter.fillPath(path, QColor(QStringLiteral("#c2e9f2")));
    if (!m_image.isNull()) {
        // The image is stretched to the circle's square; the clip cuts its corners.
        painter.setClipPath(path);
        painter.drawImage(circle, m_image);
        // The clip must go before the ring, whose outer half lies outside the path.
        painter.setClipping(false);
    }
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
}

} // namespace KSUI
