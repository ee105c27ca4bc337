/*
 * Presents a list of users owned elsewhere as a nine-column table and writes to one field of it,
 * the lock. Each cell is computed from the list on request, so a new list needs only setUsers and
 * its reset. A toggle changes the list in place, announces the cell and then emits lockUser or
 * unlockUser, leaving the server side to the receiver.
 */
#include "admin/users/users_table_model.h"

namespace KSUI {

UsersTableModel::UsersTableModel(QVector<KS::CKsUser>* users, QObject* parent)
    : QAbstractTableModel(parent), m_users(users)
{
}

// Passing the same address again is valid and refreshes the views after the contents were
// replaced. Null empties the table.
void UsersTableModel::setUsers(QVector<KS::CKsUser>* users)
{
    beginResetModel();
    m_users = users;
    endResetModel();
}

int UsersTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_users ? 0 : m_users->size();
}

int UsersTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 9;
}

QVariant UsersTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_users || index.row() >= m_users->size())
        return {};
    const KS::CKsUser& user = m_users->at(index.row());
    // The whole user is returned whichever column is asked, so a handler can work from the cell
    // that was clicked.
    if (role == Qt::UserRole)
        return QVariant::fromValue(user);
    if (role == Qt::CheckStateRole)
        return index.column() == LockedColumn ? QVariant(user.locked()) : QVariant();
    if (role == Qt::DecorationRole) {
        if (index.column() != RemoveColumn)
            return {};
        // Loaded on first use and then kept, which is why the member is mutable in this const
        // method.
        if (m_clearIcon.isNull())
            m_clearIcon = QIcon(QStringLiteral(":/icons/clear"));
        return m_clearIcon;
    }
    if (role != Qt::DisplayRole && role != SortRole)
        return {};
    switch (index.column()) {
    case LoginColumn:
        return user.login();
    case LicenceColumn:
        return KS::privilegeName(user.privilege());
    case LastNameColumn:
        return user.lastname();
    case FirstNameColumn:
        return user.firstname();
    case EmailColumn:
        return user.email();
    case LastLoginColumn: {
        // Sorting gets the date itself. As text, 02/01/2024 would come before 31/12/2023.
        const QDateTime local = user.dateLastLogin().toLocalTime();
        if (role == SortRole)
            return local;
        return local.isValid() ? local.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
    }
    case LoginCountColumn:
        return user.nbLogins();
    case LockedColumn:
        return user.locked();
    default:
        return {};
    }
}

QVariant UsersTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section;
    switch (section) {
    case LoginColumn:
        return tr("Login");
    case LicenceColumn:
        return tr("Licence");
    case LastNameColumn:
        return tr("Name");
    case FirstNameColumn:
        return tr("Firstname");
    case EmailColumn:
        return tr("Email");
    case LastLoginColumn:
        return tr("Date last login");
    case LoginCountColumn:
        return tr("Logins for a month");
    case LockedColumn:
        return tr("Locked");
    default:
        return {};
    }
}

Qt::ItemFlags UsersTableModel::flags(const QModelIndex& index) const
{
    // UsersDelegate draws the box greyed when the checkable flag is absent; setData tests
    // m_lockEditable on its own.
    if (index.column() == LockedColumn && m_lockEditable)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

bool UsersTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Q_UNUSED(value);
    if (role != Qt::CheckStateRole || index.column() != LockedColumn || !m_lockEditable || !m_users ||
        !index.isValid() || index.row() >= m_users->size())
        return false;
    KS::CKsUser& user = (*m_users)[index.row()];
    // The old state and the id are copied because the signals below can make the dialog replace
    // the list that user refers to. For a locked user, wasLocked is true, the record becomes
    // unlocked and unlockUser is emitted.
    const bool wasLocked = user.locked();
    const KS::KsId id = user.id();
    user.setLocked(!wasLocked);
    emit dataChanged(index, index);
    // The dialog may reload the list from these signals: nothing follows them.
    if (wasLocked)
        emit unlockUser(id);
    else
        emit lockUser(id);
    return true;
}

} // namespace KSUI
