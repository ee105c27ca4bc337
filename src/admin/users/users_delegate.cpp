/*
 * Paints the cells of the users table and turns mouse input on them into actions. The lock cell is
 * drawn by hand, and the same checkRect square serves painting and hit testing, so the box reacts
 * where it is drawn. A toggle goes to the model through setData, while a double click or a chosen
 * deletion only emits a signal for the owner to act on. Editing is handled here: the delegate runs
 * the user dialog, sends the record and then asks for a reload of the list.
 */
#include "admin/users/users_delegate.h"

#include "admin/users/user_dialog.h"
#include "admin/users/users_table_model.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace KSUI {

UsersDelegate::UsersDelegate(const LogonScope& logon, QObject* parent) : QItemDelegate(parent), m_logon(logon)
{
}

QRect UsersDelegate::checkRect(const QRect& cell)
{
    // QRect::right is left + width - 1. A cell from 100 to 199 with a 13 pixel box gives (100 +
    // 199 - 13) / 2 = 143, which leaves 43 pixels free on the left and 44 on the right.
    const int side = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
    return QRect((cell.left() + cell.right() - side) / 2, (cell.top() + cell.bottom() - side) / 2, side,
                 side);
}

void UsersDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const
{
    if (index.column() != UsersTableModel::LockedColumn) {
        QItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    drawBackground(painter, option, index);
    QStyleOptionViewItem check = option;
    // Shown read-only where the lock is not a control.
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        check.state &= ~QStyle::State_Enabled;
    // The model answers this role with a bool, not a Qt::CheckState. Read as a number, true would
    // be 1, which is Qt::PartiallyChecked, so it is mapped to Checked here.
    drawCheck(painter, check, checkRect(option.rect),
              index.data(Qt::CheckStateRole).toBool() ? Qt::Checked : Qt::Unchecked);
    drawFocus(painter, option, option.rect);
    painter->restore();
}

bool UsersDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    const bool lockColumn = index.column() == UsersTableModel::LockedColumn;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (checkRect(option.rect).contains(mouse->pos())) {
            model->setData(index, !index.data(Qt::CheckStateRole).toBool(), Qt::CheckStateRole);
            return true;
        }
        // The base would toggle on its own, left-aligned square.
        if (lockColumn)
            return false;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(lockColumn && checkRect(option.rect).contains(mouse->pos()))) {
            emit userClicked(index);
            return true;
        }
        return false;
    }
    return QItemDelegate::editorEvent(event, model, option, index);
}

void UsersDelegate::showContextMenu(const QPoint& globalPos, QAbstractItemModel* model,
                                    const QModelIndex& index)
{
    Q_UNUSED(model);
    QMenu menu;
    QAction* edit = menu.addAction(tr("Edit"));
    QAction* remove = menu.addAction(tr("Delete"));
    // A dismissed menu returns null, which matches neither action.
    QAction* chosen = menu.exec(globalPos);
    if (chosen == edit)
        editUser(index);
    else if (chosen == remove)
        emit removeRowSignal(index);
}

void UsersDelegate::editUser(const QModelIndex& index)
{
    const KS::CKsUser user = index.data(Qt::UserRole).value<KS::CKsUser>();
    if (!m_logon.isCurrent())
        return;
    UserDialog dialog(user, m_logon, nullptr);
    dialog.setWindowTitle(tr("Editing user: ") + user.login() + QLatin1Char(' ') + user.firstname() +
                          QLatin1Char(' ') + user.lastname());
    // The logon is tested again because it may have changed while the modal dialog ran its own
    // event loop.
    if (dialog.exec() != QDialog::Accepted || !m_logon.isCurrent())
        return;
    // The record is copied out first, so clearing the dialog's password does not touch what is
    // sent.
    KS::CKsUser edited = dialog.user();
    dialog.clearPassword();
    if (sendUserRecord(edited, false, m_logon)) {
        emit userListReloadRequired();
    } else if (KS::ErrorManager* manager = KS::AppContext::errorManager()) {
        manager->reportWarnings(tr("Error"), nullptr);
    }
}

} // namespace KSUI
