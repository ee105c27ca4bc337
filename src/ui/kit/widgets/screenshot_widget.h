#pragma once

#include <QFrame>
#include <QPixmap>

namespace KSUI {

// The top of a screenshot scaled to the contents, framed, with an optional lock badge.
class ScreenshotWidget : public QFrame
{
    Q_OBJECT
public:
    explicit ScreenshotWidget(QWidget* parent = nullptr);
    void setPixmap(const QPixmap& pixmap) { m_pixmap = pixmap; }
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_pixmap;
    bool m_locked = false;
};

} // namespace KSUI
