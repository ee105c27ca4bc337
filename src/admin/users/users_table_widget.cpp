/*
 * Sets up a users table and opens a row's context menu through the table's item delegate. A right
 * click is turned into a model index, and the menu opens when that index is valid, the delegate is
 * a UsersDelegate and the session's user has administrator privilege.
 */
#include "admin/users/users_table_widget.h"

#include "admin/users/users_delegate.h"
#include "protocol/session/session_manager.h"
#include "protocol/user/ks_user.h"

#include <QContextMenuEvent>
#include <QHeaderView>

namespace KSUI {

bool currentUserIsAdministrator()
{
    KS::CKsUser user;
    return CSessionManager::instance()->currentUserCopy(&user) &&
           user.privilege() >= KS::PrivilegeAdministrator;
}

UsersTableWidget::UsersTableWidget(QWidget* parent) : QTableView(parent)
{
    setMouseTracking(true);
    verticalHeader()->hide();
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grabGesture(Qt::TapAndHoldGesture);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

void UsersTableWidget::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    auto* delegate = qobject_cast<UsersDelegate*>(itemDelegate(index));
    // A click below the last row gives an invalid index, for which itemDelegate() can still return
    // a delegate, so both are tested.
    if (delegate && index.isValid() && currentUserIsAdministrator())
        delegate->showContextMenu(event->globalPos(), const_cast<QAbstractItemModel*>(index.model()), index);
    QAbstractScrollArea::contextMenuEvent(event);
}

} // namespace KSUI
