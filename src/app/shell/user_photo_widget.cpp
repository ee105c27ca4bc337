#include "app/shell/user_photo_widget.h"

#include <QPainter>
#include <QPainterPath>

namespace KSUI {

UserPhotoWidget::UserPhotoWidget(const QImage& image, int diameter, QWidget* parent)
    : QPushButton(parent), m_image(image), m_diameter(diameter)
{
    setFlat(true);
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
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle((width() - m_diameter) / 2.0, (height() - m_diameter) / 2.0, m_diameter, m_diameter);
    QPainterPath path;
    path.addEllipse(circle);
    painter.fillPath(path, QColor(QStringLiteral("#c2e9f2")));
    if (!m_image.isNull()) {
        painter.setClipPath(path);
        painter.drawImage(circle, m_image.scaled(m_diameter, m_diameter, Qt::KeepAspectRatioByExpanding,
                                                 Qt::SmoothTransformation));
        painter.setClipping(false);
    }
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(circle);
}

} // namespace KSUI
