#pragma once

#include "app/dialogs/logon_dialogs.h"

#include <QItemDelegate>

class QAbstractItemModel;

namespace KSUI {

// Draws the lock check box of the users table centred in its cell and turns
// clicks, double clicks and the context menu into the users dialog's actions.
class UsersDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    // Edits go with the logon given, the one the users dialog opened under.
    explicit UsersDelegate(const LogonScope& logon, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Edit and Delete for the user of the index, at a global position.
    void showContextMenu(const QPoint& globalPos, QAbstractItemModel* model, const QModelIndex& index);
    // The lock check box's square, centred in the cell.
    static QRect checkRect(const QRect& cell);

signals:
    void userClicked(const QModelIndex& index);
    void userListReloadRequired();
    void removeRowSignal(const QModelIndex& index);

private:
    void editUser(const QModelIndex& index);

    LogonScope m_logon;
};

} // namespace KSUI
