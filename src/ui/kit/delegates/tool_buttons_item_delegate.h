#pragma once

#include "ui/kit/delegates/own_cursor.h"

#include <QMap>
#include <QStyledItemDelegate>

#include <functional>

class QAction;

namespace KSUI {

// A row of tool buttons spread across the cell; a left press runs the button's callback.
class ToolButtonsItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using Callback = std::function<void(const QModelIndex&)>;

    explicit ToolButtonsItemDelegate(QObject* parent = nullptr);
    void addButton(const QString& text, const QIcon& icon, const Callback& callback = Callback());
    void addButton(const QString& text, const Callback& callback = Callback());
    void setDataRole(int role) { m_dataRole = role; }
    int dataRole() const { return m_dataRole; }
    // Gives back the pointing hand this delegate set, if any (the pointer left the view).
    void restoreCursor() { m_cursor.restore(); }
    int buttonCount() const { return m_actions.size(); }

    // Button rectangles for a cell, in id order.
    QVector<QRect> buttonRects(const QRect& cell, const QStyle* style) const;
    QVector<bool> enabledFlags(const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void actionTriggered(const QModelIndex& index);
    void actionTriggered(const QModelIndex& index, int id);

private:
    QMap<int, QAction*> m_actions;
    QMap<int, Callback> m_callbacks;
    int m_dataRole = Qt::UserRole;
    OwnCursor m_cursor;
};

} // namespace KSUI
