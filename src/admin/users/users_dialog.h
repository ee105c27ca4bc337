#pragma once

#include "app/dialogs/logon_dialogs.h"
#include "protocol/user/ks_user.h"

#include <QDialog>
#include <QVector>

class QPushButton;

namespace KS {
class CKsCommand;
}

namespace KSUI {

class CGenericFilterProxyModel;
class FilterableHeaderView;
class UsersDelegate;
class UsersTableModel;
class UsersTableWidget;

// Every user account of the server in one filterable table: lock and unlock,
// each user's rights per model and, for administrators, adding, editing and
// deleting users. Each change goes to the server at once.
class UsersDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UsersDialog(QWidget* parent = nullptr);
    ~UsersDialog() override;

    const QVector<KS::CKsUser>& users() const { return m_users; }
    UsersTableWidget* table() const { return m_table; }
    UsersTableModel* model() const { return m_model; }
    CGenericFilterProxyModel* proxy() const { return m_proxy; }
    UsersDelegate* delegate() const { return m_delegate; }
    // Null for a user who is not an administrator.
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* okButton() const { return m_okButton; }

public slots:
    void reloadUserList();
    void removeRow(const QModelIndex& index);
    void unlockUser(KS::KsId id);
    void lockUser(KS::KsId id);
    void onUserClicked(const QModelIndex& index);
    void save();

private:
    void addUser();
    void reportFailure();
    void reload(bool sayWhyUnread);
    // True when the server accepted the command, sent under the dialog's logon.
    bool serverAccepted(KS::CKsCommand& command);

    // Every change goes to the server and account the dialog opened for, or nowhere.
    LogonScope m_logon;
    QVector<KS::CKsUser> m_users;
    UsersTableModel* m_model = nullptr;
    CGenericFilterProxyModel* m_proxy = nullptr;
    FilterableHeaderView* m_header = nullptr;
    UsersTableWidget* m_table = nullptr;
    UsersDelegate* m_delegate = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_okButton = nullptr;
    bool m_administrator = false;
    bool m_loaded = false;
};

// Asks before user administration over a connection that could be read on the
// way (plain http:// or TCP without TLS to another host); true to go on.
bool confirmUserAdministrationTransport(QWidget* parent);

} // namespace KSUI
