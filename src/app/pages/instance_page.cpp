/*
 * Manages the stored list of server instances: a table model over the list, a dialog to edit one
 * entry, and the page that joins them. The table shows the model through a filtering and sorting
 * proxy, so indexes from the view are proxy indexes and must be mapped before they are used as
 * model rows. The page and the model each hold a copy of the list. Edits go to the model first,
 * then store() copies the model's list back and saves it, while refresh() goes the other way, from
 * storage into the model.
 */
#include "app/pages/instance_page.h"

#include "app/shell_resources.h"
#include "core/app_context.h"
#include "core/crypto/rc4_cipher.h"
#include "core/error/error_manager.h"
#include "core/ui/message_box.h"
#include "protocol/session/session_manager.h"
#include "ui/kit/delegates/tool_buttons_item_delegate.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"
#include "ui/kit/kit_resources.h"
#include "ui/kit/widgets/resize_table_wrapper_widget.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace KSUI {

namespace {
// The values are the model's column numbers. ColumnCount must stay last, and applyFilterColumns()
// relies on NameColumn coming directly before HostColumn.
enum Column
{
    NameColumn,
    HostColumn,
    PortColumn,
    EncryptionColumn,
    ButtonsColumn,
    ColumnCount
};

// The members read their images from resource paths when an object is constructed, so none may be
// created before the resources are initialised; icons() takes care of that.
struct PageIcons
{
    QIcon home{QStringLiteral(":/svgicons/home-white")};
    QIcon add{QStringLiteral(":/svgicons/add_green")};
    QIcon clear{QStringLiteral(":/icons/clear")};
    QIcon edit{QStringLiteral(":/icons/edit")};
    QIcon broom{QStringLiteral(":/icons/broom")};
    QIcon ellipsis{QStringLiteral(":/icons/ellipsis")};
};

// The function-local static is built once, on the first call, which puts the resource
// initialisation ahead of the icons regardless of which widget asks first.
const PageIcons& icons()
{
    static const PageIcons shared = [] {
        initShellResources();
        initKitResources();
        return PageIcons();
    }();
    return shared;
}
} // namespace

// ---- model

InstanceModel::InstanceModel(const KS::KsInstanceList& list, QObject* parent)
    : QAbstractTableModel(parent), m_list(list)
{
}

// A full reset makes attached views drop their selection and invalidates existing indexes, so
// callers must not keep an index across this call.
void InstanceModel::setList(const KS::KsInstanceList& list)
{
    beginResetModel();
    m_list = list;
    endResetModel();
}

int InstanceModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent means a cell is asked for children. The table is flat, so the answer is 0.
    return parent.isValid() ? 0 : m_list.size();
}

int InstanceModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// The three custom roles describe the whole row and ignore the column, so callers may use any cell
// of it. Only DisplayRole depends on the column.
QVariant InstanceModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_list.size())
        return QVariant();
    const KS::KsInstance& instance = m_list.at(index.row());
    switch (role) {
    // Hands out just the KsInstanceParams part of the entry. Logins and last login have roles of
    // their own, so the dialog can edit the parameters without carrying them along.
    case ParamsRole:
        return QVariant::fromValue(static_cast<const KS::KsInstanceParams&>(instance));
    case LoginsRole:
        return instance.logins;
    case LastLoginRole:
        return instance.lastLogin;
    case Qt::DisplayRole:
        switch (index.column()) {
        case NameColumn:
            return instance.name;
        // An HTTP instance is reached through its URL: its host, port and
        // encryption are the URL's, not the unused TCP fields.
        case HostColumn:
            return instance.useHttp ? QUrl(instance.url).host() : instance.server;
        case PortColumn:
            if (instance.useHttp) {
                const QUrl url(instance.url);
                // A port written in the URL wins, otherwise the scheme decides. A https URL with
                // port 8443 shows 8443, the same URL without a port shows 443, and a http URL
                // without a port shows 80.
                return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443
                                                                                                       : 80);
            }
            return int(instance.port);
        case EncryptionColumn: {
            const bool encrypted =
                instance.useHttp
                    ? QUrl(instance.url).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
                    : instance.securityMode;
            return encrypted ? tr("yes") : tr("no");
        }
        case ButtonsColumn:
            // The three entries correspond to the Edit, Remove and Clear cache buttons of the
            // delegate, which InstancePage sets to read DisplayRole.
            return QVariant::fromValue(QVector<bool>{true, true, true});
        default:
            return QVariant();
        }
    default:
        return QVariant();
    }
}

QVariant InstanceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case NameColumn:
        return tr("Name");
    case HostColumn:
        return tr("Host");
    case PortColumn:
        return tr("Port");
    case EncryptionColumn:
        return tr("Encryption");
    case ButtonsColumn:
        return QString();
    default:
        return QVariant();
    }
}

Qt::ItemFlags InstanceModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// Accepts only the three custom roles, so an ordinary edit through Qt::EditRole is refused. The
// change stays in the model's copy of the list until InstancePage::store() saves it.
bool InstanceModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_list.size())
        return false;
    KS::KsInstance& instance = m_list[index.row()];
    switch (role) {
    case ParamsRole:
        // Assigns through the base class so that only the parameter part is replaced and the rest
        // of the KsInstance remains.
        static_cast<KS::KsInstanceParams&>(instance) = value.value<KS::KsInstanceParams>();
        break;
    case LoginsRole:
        instance.setLogins(value.toStringList());
        break;
    case LastLoginRole:
        instance.setLastLogin(value.toString());
        break;
    default:
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

// Inserts default-constructed instances; the caller fills them afterwards through ParamsRole. A
// row equal to the list size is allowed and appends.
bool InstanceModel::insertRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || row > m_list.size() || count < 1)
        return false;
    // Qt expects the last row inclusively: one row inserted at 4 is announced as 4 to 4. The list
    // may change only between the begin and end calls, or the proxy and view lose track of the
    // rows.
    beginInsertRows(parent, row, row + count - 1);
    m_list.insert(row, count, KS::KsInstance());
    endInsertRows();
    return true;
}

bool InstanceModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // With 3 entries, row 2 and count 1 passes because 2 + 1 equals the size, while row 3 is
    // refused.
    if (parent.isValid() || row < 0 || count < 1 || row + count > m_list.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    m_list.remove(row, count);
    endRemoveRows();
    return true;
}

bool InstanceModel::containsName(const QString& name) const
{
    return m_list.contains(name);
}

// ---- editor

InstanceParamsWidget::InstanceParamsWidget(QWidget* parent) : QWidget(parent)
{
    // HTTP and TCP settings sit in two checkable groups that act as one choice. Their starting
    // states are set before the signals are connected, so they must be opposite already.
    auto* grid = new QGridLayout(this);
    grid->setAlignment(Qt::AlignTop);
    m_name = new QLineEdit(this);
    grid->addWidget(new QLabel(tr("Name"), this), 0, 0, Qt::AlignTop);
    grid->addWidget(m_name, 0, 1, Qt::AlignTop);

    m_http = new QGroupBox(tr("HTTP"), this);
    m_http->setCheckable(true);
    m_http->setChecked(true);
    auto* httpForm = new QFormLayout(m_http);
    m_url = new QLineEdit(m_http);
    httpForm->addRow(tr("Url"), m_url);
    // Logon passwords would cross the network readable by anyone on the way.
    m_clearTextWarning = new QLabel(tr("Without https, passwords are sent in clear text."), m_http);
    m_clearTextWarning->setStyleSheet(QStringLiteral("color: #c0392b;"));
    m_clearTextWarning->setWordWrap(true);
    m_clearTextWarning->hide();
    httpForm->addRow(QString(), m_clearTextWarning);
    grid->addWidget(m_http, 1, 0, 1, 2, Qt::AlignTop);

    m_tcp = new QGroupBox(tr("TCP"), this);
    m_tcp->setCheckable(true);
    m_tcp->setChecked(false);
    auto* tcpForm = new QFormLayout(m_tcp);
    m_host = new QLineEdit(m_tcp);
    m_port = new QSpinBox(m_tcp);
    m_port->setRange(0, 65535);
    m_ssl = new QCheckBox(m_tcp);
    m_allowDifferentName = new QCheckBox(m_tcp);
    m_useCertificate = new QCheckBox(m_tcp);
    m_certificate = new QLineEdit(m_tcp);
    QAction* browse = m_certificate->addAction(icons().ellipsis, QLineEdit::TrailingPosition);
    m_password = new QLineEdit(m_tcp);
    m_password->setEchoMode(QLineEdit::Password);
    tcpForm->addRow(tr("Host"), m_host);
    tcpForm->addRow(tr("Port"), m_port);
    tcpForm->addRow(tr("Ssl"), m_ssl);
    tcpForm->addRow(tr("Allow Different Certificate Name"), m_allowDifferentName);
    tcpForm->addRow(tr("Use client certificate"), m_useCertificate);
    tcpForm->addRow(tr("Certificate"), m_certificate);
    tcpForm->addRow(tr("Password"), m_password);
    // The SSL box starts unchecked and toggled is emitted only on a change, so its handler will
    // not run to disable these fields at the start.
    for (QWidget* w : {static_cast<QWidget*>(m_allowDifferentName), static_cast<QWidget*>(m_useCertificate),
                       static_cast<QWidget*>(m_certificate), static_cast<QWidget*>(m_password)})
        w->setEnabled(false);
    grid->addWidget(m_tcp, 2, 0, 1, 2, Qt::AlignTop);
    grabGesture(Qt::TapAndHoldGesture);

    // Each group drives the other to the opposite state, so switching one off switches the other
    // on and exactly one stays checked. This does not loop: checking TCP unchecks HTTP, whose
    // handler then asks TCP to be checked, which it already is, so no further signal follows.
    connect(m_http, &QGroupBox::toggled, m_tcp, [this](bool on) { m_tcp->setChecked(!on); });
    connect(m_tcp, &QGroupBox::toggled, m_http, [this](bool on) { m_http->setChecked(!on); });
    // Switching SSL off also clears the two options that depend on it. Unchecking the client
    // certificate box fires the handler below, which in turn disables the certificate and password
    // fields.
    connect(m_ssl, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) {
            m_useCertificate->setChecked(false);
            m_allowDifferentName->setChecked(false);
        }
        m_useCertificate->setEnabled(on);
        m_allowDifferentName->setEnabled(on);
    });
    connect(m_useCertificate, &QCheckBox::toggled, this, [this](bool on) {
        m_certificate->setEnabled(on);
        m_password->setEnabled(on);
    });
    connect(browse, &QAction::triggered, this, &InstanceParamsWidget::chooseCertificate);
    connect(m_url, &QLineEdit::textChanged, this, &InstanceParamsWidget::updateClearTextWarning);
}

// The colon is part of the prefix so that https does not match. Leading spaces and letter case are
// ignored, so " HTTP:" still shows the warning.
void InstanceParamsWidget::updateClearTextWarning()
{
    m_clearTextWarning->setVisible(
        m_url->text().trimmed().startsWith(QLatin1String("http:"), Qt::CaseInsensitive));
}

void InstanceParamsWidget::chooseCertificate()
{
    m_certificate->setText(QFileDialog::getOpenFileName(this, QString(), QString(),
                                                        QStringLiteral("pkcs12 file (*.p12 *.pfx)")));
}

// Keeps a full copy, not just the values shown. commitData() writes over that copy, so whatever
// the chosen settings do not touch, such as an already stored certificate password, is carried
// through.
void InstanceParamsWidget::setParams(const KS::KsInstanceParams& params)
{
    m_params = params;
    updateWidgets();
}

// Fills only the group that is in use. Checking that group unchecks the other through the toggled
// handlers.
void InstanceParamsWidget::updateWidgets()
{
    m_name->setText(m_params.name);
    if (m_params.useHttp) {
        m_http->setChecked(true);
        m_url->setText(m_params.url);
        return;
    }
    m_tcp->setChecked(true);
    m_host->setText(m_params.server);
    // Must come before the certificate options: turning SSL on enables them, and turning it off
    // clears them, which would undo values set earlier.
    m_ssl->setChecked(m_params.securityMode);
    m_port->setValue(m_params.port);
    // The password field is left empty even when a password is stored; commitData() relies on this
    // to tell an untouched field from a new password.
    if (m_params.securityMode) {
        m_allowDifferentName->setChecked(m_params.allowDifferentCertificateName);
        m_useCertificate->setChecked(m_params.useClientCertificate);
        if (m_useCertificate->isChecked())
            m_certificate->setText(m_params.certificateFilePath);
    }
}

// Copies the widgets into m_params, which params() then returns, so it has to run before the
// result is read. Only the fields of the checked group are written; the other group's values stay
// as they were.
void InstanceParamsWidget::commitData()
{
    m_params.name = m_name->text();
    if (m_http->isChecked()) {
        m_params.useHttp = true;
        m_params.url = KS::storedInstanceAddress(m_url->text());
        // The port of an HTTP instance belongs to its URL, from which InstanceModel::data() reads
        // it for display.
        m_params.port = 0;
        return;
    }
    m_params.useHttp = false;
    m_params.server = m_host->text();
    m_params.port = quint16(m_port->value());
    m_params.securityMode = m_ssl->isChecked();
    // Without SSL the certificate settings are not written, so those held before remain in
    // m_params.
    if (!m_params.securityMode)
        return;
    m_params.useClientCertificate = m_useCertificate->isChecked();
    m_params.allowDifferentCertificateName = m_allowDifferentName->isChecked();
    if (!m_params.useClientCertificate)
        return;
    m_params.certificateFilePath = m_certificate->text();
    // An empty field beside a stored password means that it was not changed, so the stored one is
    // kept. Typing anything replaces it.
    if (!m_params.certificatePassword.isEmpty() && m_password->text().isEmpty())
        return;
    // The parameters hold the password in the form rc4EncryptString returns, not as typed, so code
    // that reads it has to reverse that first.
    m_params.certificatePassword = KS::rc4EncryptString(m_password->text());
}

CDlgInstance::CDlgInstance(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    // Without a title the window system would show the process name.
    setWindowTitle(QString::fromLatin1(KSUI::kMessageBoxTitle));
    auto* layout = new QVBoxLayout(this);
    m_widget = new InstanceParamsWidget(this);
    layout->addWidget(m_widget);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(tr("OK"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Commits first because the check works on the address as it will be stored, not on the typed
    // text. After a refusal the dialog stays open with its fields intact, and the next OK commits
    // them afresh.
    connect(ok, &QPushButton::clicked, this, [this] {
        m_widget->commitData();
        const KS::KsInstanceParams& params = m_widget->params();
        // An empty refusal text means the address is accepted. TCP instances have no URL to check
        // and pass directly.
        const QString refusal = params.useHttp ? KS::instanceAddressRefusal(params.url) : QString();
        if (!refusal.isEmpty()) {
            KSUI::showErrorBox(this, refusal);
            return;
        }
        accept();
    });
    connect(cancel, &QPushButton::pressed, this, &QDialog::reject);
}

// Delegates to the other constructor so that the editor widget exists before the parameters are
// put into it.
CDlgInstance::CDlgInstance(const KS::KsInstanceParams& params, QWidget* parent, Qt::WindowFlags flags)
    : CDlgInstance(parent, flags)
{
    m_widget->setParams(params);
}

// ---- page

InstancePage::InstancePage(QWidget* parent) : BasePage(QStringLiteral("Instances"), parent)
{
    auto* grid = new QGridLayout(this);
    auto* toolBar = new QToolBar(this);
    grid->addWidget(toolBar, 0, 0, 1, -1);
    m_home = toolBar->addAction(icons().home, tr("Home"));
    m_add = toolBar->addAction(icons().add, tr("Add"));
    m_remove = toolBar->addAction(icons().clear, tr("Remove"));
    m_edit = toolBar->addAction(icons().edit, tr("Edit"));
    m_remove->setEnabled(false);
    m_edit->setEnabled(false);

    // Loaded before the model is built, as the model starts from the list it is given here.
    m_list.load();
    m_model = new InstanceModel(m_list, this);

    m_table = new QTableView(this);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->verticalHeader()->hide();
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setMouseTracking(true);
    m_table->setSortingEnabled(true);
    m_table->grabGesture(Qt::TapAndHoldGesture);
    m_proxy = new CGenericFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Installed before the table receives its model, so that setModel() attaches the model to this
    // header and not to the default one.
    m_header = new FilterableHeaderView(Qt::Horizontal, m_table);
    m_table->setHorizontalHeader(m_header);
    m_table->setModel(m_proxy);
    connect(m_header, &FilterableHeaderView::filterUpdated, m_proxy, &CGenericFilterProxyModel::updateFilter);
    connect(m_header, &FilterableHeaderView::checkboxTriggered, m_proxy,
            &CGenericFilterProxyModel::updateGlobalCheckState);
    applyFilterColumns();
    m_table->sortByColumn(NameColumn, Qt::AscendingOrder);

    // The view does not own its delegates; the table as parent is what deletes this one. The
    // callbacks receive the index of the clicked cell, and the handlers treat it as a proxy index.
    auto* buttons = new ToolButtonsItemDelegate(m_table);
    buttons->setDataRole(Qt::DisplayRole);
    buttons->addButton(tr("Edit"), icons().edit, [this](const QModelIndex& i) { onEditInstance(i); });
    buttons->addButton(tr("Remove"), icons().clear, [this](const QModelIndex& i) { onDeleteInstance(i); });
    buttons->addButton(tr("Clear cache"), icons().broom,
                       [this](const QModelIndex& i) { onClearInstanceCache(i); });
    m_table->setItemDelegateForColumn(ButtonsColumn, buttons);
    grid->addWidget(new ResizeTableWrapperWidget(m_table, this), 1, 0, 1, -1);

    connect(m_home, &QAction::triggered, this, &InstancePage::shouldGoToLogin);
    connect(m_edit, &QAction::triggered, this, &InstancePage::editInstanceFromSelection);
    connect(m_remove, &QAction::triggered, this, &InstancePage::deleteInstanceFromSelection);
    connect(m_add, &QAction::triggered, this, &InstancePage::onAddInstance);
    // Clicks in the button column belong to the buttons, so two quick ones there must not open the
    // editor as well. Elsewhere the first click has already selected the row that is edited.
    connect(m_table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.column() != ButtonsColumn)
            editInstanceFromSelection();
    });
    // Connected after setModel(), because that call gives the table a new selection model. The
    // argument holds only newly selected cells; this is enough to set the buttons because single
    // selection means that an empty value leaves no row selected.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                m_edit->setEnabled(!selected.isEmpty());
                m_remove->setEnabled(!selected.isEmpty());
            });
}

// Filtering is offered on the name alone. The setting does not survive a model reset, so refresh()
// calls this again.
void InstancePage::applyFilterColumns()
{
    m_header->setFilterEnabled(NameColumn, true);
    for (int c = HostColumn; c < ColumnCount; ++c)
        m_header->setFilterEnabled(c, false);
}

// The model holds the latest edits, so its list replaces the page's copy before saving. Every
// change to the model has to end here or the next refresh() discards it.
void InstancePage::store()
{
    m_list = m_model->list();
    m_list.save();
}

void InstancePage::warnDuplicate(const QString& name)
{
    // The error manager can be null, in which case no warning appears; callers drop the duplicate
    // either way.
    if (KS::ErrorManager* errors = KS::AppContext::errorManager())
        errors->reportWarning(tr("Duplication Instance"), tr("An instance named %1 already exist").arg(name));
}

bool InstancePage::confirm(const QString& text)
{
    KSUI::Question question;
    question.title = tr("Confirm");
    question.text = text;
    // Both confirmations remove stored data: Return must not confirm them.
    question.defaultNo = true;
    // Every answer other than Yes counts as a refusal.
    return KSUI::ask(this, question) == QMessageBox::Yes;
}

// Checks the name before the model is touched, so a duplicate leaves no blank row behind. The new
// entry is written to the source model directly, since an active filter could hide it from the
// proxy.
void InstancePage::onAddInstance()
{
    CDlgInstance dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    const KS::KsInstanceParams params = dialog.paramsWidget()->params();
    if (m_model->containsName(params.name)) {
        warnDuplicate(params.name);
        return;
    }
    // Rows count from 0, so the row count is the index of the appended entry: with 4 instances the
    // new one gets row 4. It is blank until setData() fills it.
    const int row = m_model->rowCount();
    m_model->insertRows(row, 1);
    m_model->setData(m_model->index(row, 0), QVariant::fromValue(params), InstanceModel::ParamsRole);
    store();
    // A filter still in force could hide the instance that was just added.
    m_header->clearAllFilter();
}

// The selection belongs to the table and yields proxy indexes, which is what onEditInstance()
// expects. Selection is by whole rows, so the first index stands for its row.
void InstancePage::editInstanceFromSelection()
{
    const QModelIndexList rows = m_table->selectionModel()->selection().isEmpty()
                                     ? QModelIndexList()
                                     : m_table->selectionModel()->selection().first().indexes();
    if (!rows.isEmpty())
        onEditInstance(rows.first());
}

void InstancePage::deleteInstanceFromSelection()
{
    const QItemSelection selection = m_table->selectionModel()->selection();
    if (!selection.isEmpty() && !selection.first().indexes().isEmpty())
        onDeleteInstance(selection.first().indexes().first());
}

// Takes a proxy index. The edit is dropped when another instance already has the new name, while
// keeping the old name is accepted.
void InstancePage::onEditInstance(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Sorting and filtering make the two row numbers differ: the first row in the table may be row
    // 3 of the model. The loop below runs over model rows and must skip 3, not 0, or an unchanged
    // name would count as its own duplicate.
    const int sourceRow = m_proxy->mapToSource(index).row();
    const auto params =
        m_model->index(sourceRow, 0).data(InstanceModel::ParamsRole).value<KS::KsInstanceParams>();
    CDlgInstance dialog(params);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const KS::KsInstanceParams edited = dialog.paramsWidget()->params();
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (r != sourceRow && m_model->list().at(r).name == edited.name) {
            warnDuplicate(edited.name);
            return;
        }
    }
    // With dynamic sorting a changed name can move the row, so the index is not used after this.
    m_proxy->setData(index, QVariant::fromValue(edited), InstanceModel::ParamsRole);
    store();
    m_header->clearAllFilter();
}

void InstancePage::onDeleteInstance(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Read through the index before the removal, which makes the index invalid.
    const QString name = index.data(InstanceModel::ParamsRole).value<KS::KsInstanceParams>().name;
    if (!confirm(tr("Are you sure you want to delete the instance: %1").arg(name)))
        return;
    // Takes the proxy row, as the index comes from the view; the proxy passes the removal on to
    // the matching row of the model.
    m_proxy->removeRows(index.row(), 1);
    store();
}

// Empties the remembered logins and the last login but keeps the instance and its connection
// parameters.
void InstancePage::onClearInstanceCache(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QString name = index.data(InstanceModel::ParamsRole).value<KS::KsInstanceParams>().name;
    if (!confirm(tr("Are you sure you want to clean the instance: %1").arg(name)))
        return;
    // Neither role changes a displayed value, so the row keeps its place in the sorted table and
    // the same index serves both calls.
    m_proxy->setData(index, QStringList(), InstanceModel::LoginsRole);
    m_proxy->setData(index, QString(), InstanceModel::LastLoginRole);
    store();
}

// Reloading loses no edits, because adding, editing, deleting and clearing each save through
// store() at once. The start and finish notifications enclose the whole reload.
void InstancePage::refresh(bool)
{
    notifyRefreshStarted();
    // The stored list may have gained instances elsewhere (a link): show them, so
    // that the next save does not write them away.
    m_list.load();
    m_model->setList(m_list);
    // The reset rebuilt the header's filters with every column filterable.
    applyFilterColumns();
    m_header->emitFilterUpdated();
    notifyRefreshFinished();
}

void InstancePage::showEvent(QShowEvent* event)
{
    const KS::CKsSession* session = CSessionManager::instance()->session();
    // The way back to the login is offered only while nobody is logged in, that is with no session
    // or an empty token. This is evaluated on each show because the session can change while the
    // page is hidden.
    m_home->setVisible(!session || session->token.isEmpty());
    BasePage::showEvent(event);
}

void InstancePage::retranslate()
{
    m_add->setText(tr("Add"));
    m_remove->setText(tr("Remove"));
    m_edit->setText(tr("Edit"));
}

void InstancePage::changeEvent(QEvent* event)
{
    // Action texts are copied when they are set, so a new language reaches them only by setting
    // them again.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    BasePage::changeEvent(event);
}

} // namespace KSUI
