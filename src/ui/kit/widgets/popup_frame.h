#pragma once

#include <QFrame>

namespace KSUI {

// A panel that slides up over its host and back down below it.
class PopupFrame : public QFrame
{
    Q_OBJECT
public:
    explicit PopupFrame(QWidget* parent = nullptr);
    void setGeometryInside(const QWidget* widget);
    int margin() const { return m_margin; }

signals:
    void popupAboutToBeHide();
    void popupAboutToBeShow();

public slots:
    void showPopup(QWidget* parent);
    void hidePopup(bool instant = false);
    bool isPopupVisible() const { return m_visible; }

private:
    QRect insideRect() const;
    QRect belowRect() const;

    bool m_visible = false;
    int m_margin = 10;
};

} // namespace KSUI
