/*
 * Edits the groups of one user for each model and sends the whole mapping back in one save. The
 * constructor reads the stored rights into m_mapping, and the table model edits that same object
 * in place behind the sort and filter proxy, so accept has nothing to collect from the cells.
 * m_loaded records whether the read succeeded and governs both the OK button and accept. The logon
 * passed in is tested before the read and again before the save, since it may change while the
 * dialog is open.
 */
#include "admin/users/user_rights_model_dialog.h"

#include "admin/users/user_rights_mapping_table_model.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/number/units.h"
#include "model/vault/data_vault.h"
#include "ui/kit/delegates/check_box_item_delegate.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"
#include "ui/kit/widgets/resize_table_wrapper_widget.h"
#include "ui/kit/widgets/table_width.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace KSUI {

UserRightsModelDialog::UserRightsModelDialog(const KS::CKsUser& user, const LogonScope& logon,
                                             QWidget* parent)
    : QDialog(parent), m_logon(logon), m_user(user)
{
    LogonDialogs::hold(this, m_logon);
    setMinimumSize(KS::scaleFrom96Dpi(800), KS::scaleFrom96Dpi(400));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowTitle(tr("User models rights"));
    auto* layout = new QVBoxLayout(this);

    // When this read is skipped, m_loaded keeps its initial false: the grid is built on an empty
    // mapping and OK stays disabled.
    if (KS::hasDataVault() && m_logon.isCurrent())
        m_mapping = KS::dataVault().userRights(m_user.id(), &m_loaded);
    m_model = new UserRightsMappingTableModel(&m_mapping, this);

    m_proxy = new CGenericFilterProxyModel(this);
    // With dynamic sorting off, the proxy leaves rows where they are when a cell changes, so
    // ticking a group does not move or hide the row being edited.
    m_proxy->setDynamicSortFilter(false);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_proxy->setFilterRole(UserRightsMappingTableModel::SortRole);
    m_proxy->setSortRole(UserRightsMappingTableModel::SortRole);
    m_proxy->setSourceModel(m_model);

    m_view = new QTableView(this);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setModel(m_proxy);
    m_header = new FilterableHeaderView(Qt::Horizontal, m_view);
    m_header->valueRole = UserRightsMappingTableModel::SortRole;
    m_view->setHorizontalHeader(m_header);
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(0, Qt::AscendingOrder);
    m_view->setItemDelegate(new CheckBoxItemDelegate(m_view));
    // Project and model names are read whole; the group columns share the rest.
    m_header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_header->setSectionResizeMode(1, QHeaderView::ResizeToContents);

    layout->addWidget(new ResizeTableWrapperWidget(m_view, this));
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    // Without the stored rights, OK would send an empty document over them.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_loaded);
    layout->addWidget(m_buttons);
    // Wider than its minimum when every project, model and group column needs it.
    const QMargins margins = layout->contentsMargins();
    resize(minimumSize());
    widenToFit(this, naturalTableWidth(m_view), margins.left() + margins.right());

    connect(m_header, &FilterableHeaderView::filterUpdated, m_proxy, &CGenericFilterProxyModel::updateFilter);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &UserRightsModelDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

UserRightsModelDialog::~UserRightsModelDialog()
{
    // The view and the models read the mapping, which goes before the base class.
    delete m_view;
    delete m_proxy;
    delete m_model;
}

void UserRightsModelDialog::accept()
{
    // The disabled OK button does not stop a direct call of this public method, so the flag is
    // tested here as well.
    if (!m_loaded)
        return;
    // The cache of another logon would take these rights to its own server.
    if (!m_logon.isCurrent()) {
        reject();
        return;
    }
    // The boxes ticked so far are already in m_mapping. The dialog ends as accepted only after a
    // successful save; after a failed one it stays open with the edits kept, so OK can be pressed
    // again.
    if (KS::hasDataVault() && KS::dataVault().saveUserRights(m_user.id(), m_mapping)) {
        QDialog::accept();
        return;
    }
    if (KS::ErrorManager* manager = KS::AppContext::errorManager())
        manager->reportWarnings(tr("Error"), nullptr);
}

} // namespace KSUI
