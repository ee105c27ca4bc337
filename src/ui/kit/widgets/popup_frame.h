#pragma once

#include <QFrame>
#include <QTreeView>

class QTableView;
class QVBoxLayout;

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

// Holds one table and shares the width among its stretchable columns.
class ResizeTableWrapperWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ResizeTableWrapperWidget(QWidget* parent = nullptr);
    ResizeTableWrapperWidget(QTableView* table, QWidget* parent = nullptr);
    void setTable(QTableView* table);
    QTableView* table() const { return m_table; }
    void resetColumnWidths();
    bool isUserResized() const { return m_userResized; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fitColumns(int oldWidth);
    void onSectionResized();

    QTableView* m_table = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QMetaObject::Connection m_sectionConnection;
    bool m_userResized = false;
};

// Tree view that turns a long touch into a context menu.
class TapAndHoldRightClickTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit TapAndHoldRightClickTreeView(QWidget* parent = nullptr);
};

} // namespace KSUI
