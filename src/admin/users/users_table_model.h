#pragma once

#include "protocol/user/ks_user.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QVector>

namespace KSUI {

// The user accounts of the users dialog, one row per user of a list it does not
// own: login, licence, names, e-mail, last login, logins over a month, the lock
// check box and the remove icon.
class UsersTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        LoginColumn = 0,
        LicenceColumn = 1,
        LastNameColumn = 2,
        FirstNameColumn = 3,
        EmailColumn = 4,
        LastLoginColumn = 5,
        LoginCountColumn = 6,
        LockedColumn = 7,
        RemoveColumn = 8
    };
    // Sorting and filtering read this role.
    static constexpr int SortRole = Qt::UserRole + 1;

    UsersTableModel(QVector<KS::CKsUser>* users, QObject* parent);

    void setUsers(QVector<KS::CKsUser>* users);
    // The lock check box is a control for administrators only.
    void setLockEditable(bool editable) { m_lockEditable = editable; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Column 7 under the check state role: toggles the row's lock whatever the value.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void unlockUser(KS::KsId id);
    void lockUser(KS::KsId id);

private:
    QVector<KS::CKsUser>* m_users = nullptr;
    bool m_lockEditable = true;
    mutable QIcon m_clearIcon;
};

} // namespace KSUI
