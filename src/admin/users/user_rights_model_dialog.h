#pragma once

#include "app/dialogs/logon_dialogs.h"
#include "model/group/groups.h"
#include "protocol/user/ks_user.h"

#include <QDialog>

class QDialogButtonBox;
class QTableView;

namespace KSUI {

class CGenericFilterProxyModel;
class FilterableHeaderView;
class UserRightsMappingTableModel;

// The groups one user belongs to for each model, as a grid of check boxes,
// read from the server when the dialog opens and sent back on OK.
class UserRightsModelDialog : public QDialog
{
    Q_OBJECT
public:
    // The rights are read and saved for the logon given, the opener's.
    UserRightsModelDialog(const KS::CKsUser& user, const LogonScope& logon, QWidget* parent);
    ~UserRightsModelDialog() override;

    void accept() override;

    bool loaded() const { return m_loaded; }
    const KS::CKsModelGroupMapping& mapping() const { return m_mapping; }
    QTableView* view() const { return m_view; }
    CGenericFilterProxyModel* proxy() const { return m_proxy; }
    FilterableHeaderView* header() const { return m_header; }
    QDialogButtonBox* buttons() const { return m_buttons; }

private:
    LogonScope m_logon;
    KS::CKsUser m_user;
    KS::CKsModelGroupMapping m_mapping;
    bool m_loaded = false;
    UserRightsMappingTableModel* m_model = nullptr;
    CGenericFilterProxyModel* m_proxy = nullptr;
    QTableView* m_view = nullptr;
    FilterableHeaderView* m_header = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace KSUI
