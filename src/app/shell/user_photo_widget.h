#pragma once

#include <QImage>
#include <QPushButton>

namespace KSUI {

// Round push button showing a user's picture in a white ring. It keeps its own
// copy of the image, which the owner replaces before a repaint. At size s it
// hints s + 6 by s and draws a circle of the height less 6.
class UserPhotoWidget : public QPushButton
{
    Q_OBJECT
public:
    UserPhotoWidget(const QImage& image, int diameter, QWidget* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    int diameter() const { return m_diameter; }
    QSize sizeHint() const override { return QSize(m_diameter + 6, m_diameter); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    int m_diameter;
};

} // namespace KSUI
