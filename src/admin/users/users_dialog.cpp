/*
 * Lists the server's accounts and carries out the changes made to them. m_users is the one copy of
 * the list: the table model works on it by pointer, and the view sees it through a sort and filter
 * proxy. Signals from the model and the delegates lead to slots that send a command under the
 * logon held in m_logon, then read the list again so that the table follows the server. m_loaded
 * tells whether the last read succeeded and decides whether OK may send the list back.
 */
#include "admin/users/users_dialog.h"

#include "admin/users/user_dialog.h"
#include "admin/users/user_rights_model_dialog.h"
#include "admin/users/users_delegate.h"
#include "admin/users/users_table_model.h"
#include "admin/users/users_table_widget.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/number/units.h"
#include "core/ui/message_box.h"
#include "model/vault/data_vault.h"
#include "protocol/command/error_queue.h"
#include "protocol/commands/edit_commands.h"
#include "protocol/instances/ks_instance.h"
#include "protocol/session/session_manager.h"
#include "ui/kit/delegates/row_remove_delegate.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"
#include "ui/kit/widgets/resize_table_wrapper_widget.h"
#include "ui/kit/widgets/table_width.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace KSUI {

namespace {

QString fullName(const KS::CKsUser& user)
{
    return user.login() + QLatin1Char(' ') + user.firstname() + QLatin1Char(' ') + user.lastname();
}

} // namespace

bool confirmUserAdministrationTransport(QWidget* parent)
{
    const LogonScope logon;
    // A confidential connection needs no question. Otherwise only an explicit Yes lets the caller
    // go on, and No is the default button.
    if (KS::isConfidentialTransport(logon.session().instance))
        return true;
    KSUI::Question question;
    question.title = UsersDialog::tr("Users");
    question.text = UsersDialog::tr("This server is reached over an unencrypted connection: the user "
                                    "accounts you see and change can be read on the way. Passwords "
                                    "cannot be set over it.\nContinue?");
    question.icon = QMessageBox::Warning;
    question.defaultNo = true;
    return KSUI::ask(parent, question) == QMessageBox::Yes;
}

UsersDialog::UsersDialog(QWidget* parent) : QDialog(parent)
{
    LogonDialogs::hold(this, m_logon);
    setMinimumSize(KS::scaleFrom96Dpi(900), KS::scaleFrom96Dpi(500));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowTitle(tr("Users"));
    m_administrator = currentUserIsAdministrator();

    if (KS::hasDataVault())
        m_users = KS::dataVault().users(true, &m_loaded).users;
    // The model keeps the address of m_users, not a copy. A lock toggled in the table is therefore
    // already in the list that lockUser and save send.
    m_model = new UsersTableModel(&m_users, this);
    m_model->setLockEditable(m_administrator);

    auto* layout = new QVBoxLayout(this);
    m_table = new UsersTableWidget(this);
    m_delegate = new UsersDelegate(m_logon, this);
    m_table->setItemDelegate(m_delegate);
    // Stays null for a user who is not an administrator; the connection to it at the end of the
    // constructor sits under the same condition.
    RowRemoveDelegate* remover = nullptr;
    if (m_administrator) {
        remover = new RowRemoveDelegate(this);
        m_table->setItemDelegateForColumn(UsersTableModel::RemoveColumn, remover);
    }

    m_proxy = new CGenericFilterProxyModel(this);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Sorting uses the model's raw values rather than the displayed text, which matters for the
    // last login dates.
    m_proxy->setSortRole(UsersTableModel::SortRole);
    m_proxy->setSourceModel(m_model);
    m_table->setModel(m_proxy);

    m_header = new FilterableHeaderView(Qt::Horizontal, m_table);
    m_header->setDefaultAlignment(Qt::AlignCenter);
    m_table->setHorizontalHeader(m_header);
    m_header->setFilterEnabled(UsersTableModel::LockedColumn, false);
    m_header->setFilterEnabled(UsersTableModel::RemoveColumn, false);
    // Logins, licences, e-mails, dates, counts and the lock keep their whole width (header
    // title and filter arrow included); names share the rest.
    for (int column : {int(UsersTableModel::LoginColumn), int(UsersTableModel::LicenceColumn),
                       int(UsersTableModel::EmailColumn), int(UsersTableModel::LastLoginColumn),
                       int(UsersTableModel::LoginCountColumn), int(UsersTableModel::LockedColumn),
                       int(UsersTableModel::RemoveColumn)})
        m_header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // Removing is for administrators only; the server checks it anyway.
    m_table->setColumnHidden(UsersTableModel::RemoveColumn, !m_administrator);
    m_table->sortByColumn(0, Qt::AscendingOrder);
    layout->addWidget(new ResizeTableWrapperWidget(m_table, this));
    // 1,200 pixels, or wider when the columns need it to show every title and value whole.
    const QMargins margins = layout->contentsMargins();
    resize(std::max(KS::scaleFrom96Dpi(1200), naturalTableWidth(m_table) + margins.left() + margins.right()),
           KS::scaleFrom96Dpi(500));

    if (m_administrator) {
        m_addButton = new QPushButton(tr("Add"), this);
        layout->addWidget(m_addButton, 0, Qt::AlignLeft);
        connect(m_addButton, &QPushButton::pressed, this, &UsersDialog::addUser);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    // OK sends every listed user back: never a list the server did not give.
    m_okButton = box->button(QDialogButtonBox::Ok);
    m_okButton->setEnabled(m_loaded);
    // OK stays grey only with the reason said, once the dialog is up.
    if (KS::hasDataVault() && !m_loaded)
        QTimer::singleShot(0, this, &UsersDialog::reportFailure);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &UsersDialog::save);
    // Cancel takes nothing back: locks, additions, edits and deletions were sent when they were
    // made. It only skips sending the whole list.
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::close);

    connect(m_header, &FilterableHeaderView::filterUpdated, m_proxy, &CGenericFilterProxyModel::updateFilter);
    connect(m_delegate, &UsersDelegate::userListReloadRequired, this, &UsersDialog::reloadUserList);
    connect(m_delegate, &UsersDelegate::userClicked, this, &UsersDialog::onUserClicked);
    // These two signals are emitted inside the model's setData and handled directly, so the list
    // is replaced before setData returns.
    connect(m_model, &UsersTableModel::unlockUser, this, &UsersDialog::unlockUser);
    connect(m_model, &UsersTableModel::lockUser, this, &UsersDialog::lockUser);
    if (m_administrator) {
        connect(m_delegate, &UsersDelegate::removeRowSignal, this, &UsersDialog::removeRow);
        connect(remover, &RowRemoveDelegate::removeRowSignal, this, &UsersDialog::removeRow);
    }
}

// The model is a child object and is destroyed by the base class, after m_users is gone. With a
// null list it reports no rows and returns no data in between.
UsersDialog::~UsersDialog()
{
    // The list goes before the base class and its widgets.
    m_model->setUsers(nullptr);
}

bool UsersDialog::serverAccepted(KS::CKsCommand& command)
{
    // The tests run in this order, so nothing is sent once the logon has changed. A command that
    // was carried out but answered with an error still counts as refused.
    return m_logon.isCurrent() && command.exec(m_logon.session(), false, -1) && command.isOk();
}

void UsersDialog::reportFailure()
{
    const QString instance = m_logon.session().instance.name;
    KS::explainUnreachableServer(instance);
    if (KS::ErrorManager* manager = KS::AppContext::errorManager())
        manager->reportWarnings(tr("Error"), nullptr);
}

void UsersDialog::reloadUserList()
{
    reload(true);
}

// Reads the list into the same m_users and resets the model over it; OK follows the result of the
// read. Callers that have already reported a refused command pass false, so one failure does not
// bring up two messages. Without a data vault, the list and m_loaded stay as they were and the
// table is merely reset.
void UsersDialog::reload(bool sayWhyUnread)
{
    if (KS::hasDataVault())
        m_users = KS::dataVault().users(true, &m_loaded).users;
    m_okButton->setEnabled(m_loaded);
    // OK stays grey only with the reason said, once.
    if (!m_loaded && sayWhyUnread)
        reportFailure();
    // The address is the same as before; the call is needed for the model reset, which makes the
    // proxy and the view drop their old rows.
    m_model->setUsers(&m_users);
    m_header->setFilterEnabled(UsersTableModel::LockedColumn, false);
    m_header->setFilterEnabled(UsersTableModel::RemoveColumn, false);
}

void UsersDialog::unlockUser(KS::KsId id)
{
    if (!m_logon.isCurrent())
        return;
    KS::CKsCommandUnlockUser command(id);
    const bool refused = !serverAccepted(command);
    if (refused)
        reportFailure();
    // Refused or not, the table shows what the server holds; a failure is said once.
    reload(!refused);
}

// Unlocking has a command that needs the id alone, but locking sends the whole user record. It
// relies on the model having set the lock in m_users before emitting the signal: for an unlocked
// user, setData stores true, and the record found here already carries it. A direct call without
// that step would send the record with its old lock state.
void UsersDialog::lockUser(KS::KsId id)
{
    // This points into m_users, which reload replaces, so it must not be read after that call.
    const KS::CKsUser* user = KS::findUserById(m_users, id);
    if (!user || !m_logon.isCurrent())
        return;
    KS::CKsCommandEditUser command(*user);
    const bool refused = !serverAccepted(command);
    if (refused)
        reportFailure();
    reload(!refused);
}

void UsersDialog::onUserClicked(const QModelIndex& index)
{
    // The delegate hands over a proxy index. Under a sort or filter its row differs from the
    // position in m_users: the first visible user may be the eighth in the list, row 0 against row
    // 7.
    const QModelIndex source = m_proxy->mapToSource(index);
    if (!source.isValid() || source.row() >= m_users.size())
        return;
    // A copy, so the dialog does not depend on the list staying unchanged while it is open.
    const KS::CKsUser user = m_users.at(source.row());
    if (!m_logon.isCurrent())
        return;
    auto* dialog = new UserRightsModelDialog(user, m_logon, nullptr);
    dialog->setWindowTitle(tr("Rights for user: ") + fullName(user));
    dialog->exec();
    delete dialog;
}

void UsersDialog::addUser()
{
    UserDialog dialog(m_logon);
    if (dialog.exec() != QDialog::Accepted || !m_logon.isCurrent())
        return;
    KS::CKsUser user = dialog.user();
    dialog.clearPassword();
    // The flag is true for a new account; UsersDelegate::editUser passes false for an existing
    // one.
    if (sendUserRecord(user, true, m_logon))
        reloadUserList();
    else
        reportFailure();
}

void UsersDialog::removeRow(const QModelIndex& index)
{
    if (!m_logon.isCurrent())
        return;
    // Reading the user through the role works for a proxy index without mapping it. The copy is
    // taken before the question, so the account deleted is the one named in it, even if the rows
    // change while it is open.
    const KS::CKsUser user = index.data(Qt::UserRole).value<KS::CKsUser>();
    KSUI::Question question;
    question.title = tr("Confirmation");
    question.text = tr("Are you sure you want to delete the user : %1").arg(user.login());
    question.defaultNo = true;
    if (KSUI::ask(this, question) != QMessageBox::Yes || !m_logon.isCurrent())
        return;
    KS::CKsCommandDeleteUser command(user.id());
    if (serverAccepted(command))
        reloadUserList();
    else
        reportFailure();
}

void UsersDialog::save()
{
    // If one of these conditions fails, OK just closes the dialog. A failed save is reported
    // first, and the dialog then closes as well.
    if (m_administrator && m_loaded && KS::hasDataVault() && m_logon.isCurrent()) {
        KS::CKsUserList list;
        list.users = m_users;
        if (!KS::dataVault().saveUsers(list))
            reportFailure();
    }
    close();
}

} // namespace KSUI
