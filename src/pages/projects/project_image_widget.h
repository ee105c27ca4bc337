#pragma once

#include <QFrame>
#include <QImage>

namespace KS {
class CKsProject;
}

namespace KSUI {

// A project's picture: its business sector's image, or its own picture.
class ProjectImageWidget : public QFrame
{
    Q_OBJECT
public:
    ProjectImageWidget(const KS::CKsProject* project, QWidget* parent = nullptr);

    // The sector's picture for indexes 1 to 16, the default picture for any
    // other; each is made on first use and shared.
    static QImage categoryImage(int imageIndex);

    QSize sizeHint() const override { return QSize(80, 80); }
    const QImage& image() const { return m_image; }

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

} // namespace KSUI
