/*
 * Shows the outcome of a combined run as a table and opens the error text or the log of a single
 * entry on request. The constructor parses the reply document into entry results, hands them to a
 * SequenceEntryResultModel and puts a two-button delegate on its last column. A click reaches
 * viewErrorMessage() or viewEntryLog() with the row's index, and both read what they need from the
 * model's custom roles. The log is fetched at that point, with the session kept in m_logon.
 */
#include "actions/partial/partialy_executed_dialog.h"

#include "actions/partial/sequence_entry_result_model.h"
#include "app/dialogs/message_dialogs.h"
#include "app/shell_resources.h"
#include "core/number/units.h"
#include "model/commands/model_view_commands.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "protocol/command/reply_reader.h"
#include "protocol/commands/file_commands.h"
#include "protocol/session/session_manager.h"
#include "ui/kit/delegates/tool_buttons_item_delegate.h"
#include "ui/kit/widgets/resize_table_wrapper_widget.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QTableView>
#include <QVBoxLayout>

// Kept at global scope because Q_INIT_RESOURCE must not be used inside a namespace.
static void registerActionResources()
{
    Q_INIT_RESOURCE(actions);
}

namespace KSUI {

namespace {

// The row icons: the legend's from the shell, the log's of this library.
void initIcons()
{
    // The comma expression puts both registrations into one static initialiser, which runs on the
    // first call only.
    static const bool once = (registerActionResources(), initShellResources(), true);
    Q_UNUSED(once);
}

// Asks the cache for the models of the action's project and their
// publications and actions, so that the entries can be named.
void pullEntryNames(KS::CKsAction* action)
{
    // A missing action, model, project or vault just skips the pull; the dialog still opens, and
    // names that cannot be found stay blank.
    KS::CKsModel* model = action ? action->model() : nullptr;
    KS::CKsProject* project = model ? model->project() : nullptr;
    if (!project || !KS::hasDataVault())
        return;
    KS::DataVault& vault = KS::dataVault();
    // Models go first because the loop walks the project's list of them.
    vault.pullModels(project, false);
    for (KS::CKsModel* each : project->models().values()) {
        vault.pullPublications(each, false);
        vault.pullActions(each, false);
    }
}

} // namespace

PartialyExecutedCombinedActionDialog::PartialyExecutedCombinedActionDialog(const QString& document,
                                                                           KS::CKsAction* action,
                                                                           QWidget* parent)
    : QDialog(parent)
{
    LogonDialogs::hold(this, m_logon);
    setMinimumSize(KS::scaleFrom96Dpi(600), KS::scaleFrom96Dpi(400));
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setWindowTitle(tr("Action Partialy Executed"));
    initIcons();
    pullEntryNames(action);

    // A document that does not parse leaves the list empty.
    KS::CKsActionCombined::EntryResultList results;
    // Clearing also drops any entries that were read before the parsing failed.
    if (!KS::readReplyDocument(document, &results, 0))
        results.clear();

    m_model = new SequenceEntryResultModel(results, action, this);
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    // The buttons must be added in the order of the two flags that the model returns for column 5:
    // error text first, log second.
    auto* buttons = new ToolButtonsItemDelegate(this);
    buttons->setDataRole(Qt::DisplayRole);
    buttons->addButton(tr("View error Message"), QIcon(QStringLiteral(":/svgicons/action_warning")),
                       [this](const QModelIndex& index) { viewErrorMessage(index); });
    buttons->addButton(tr("View Logs"), QIcon(QStringLiteral(":/icons/log")),
                       [this](const QModelIndex& index) { viewEntryLog(index); });
    m_table->setItemDelegateForColumn(5, buttons);
    // Without tracking, Qt reports mouse moves only while a button is pressed, so hovering over
    // the painted buttons would go unnoticed.
    m_table->setMouseTracking(true);
    m_table->verticalHeader()->hide();
    // Order, type and status keep their titles whole, the two buttons their
    // room; model and entry name share the rest.
    for (int column : {0, 1, 4})
        m_table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Fixed);
    m_table->horizontalHeader()->resizeSection(5, KS::scaleFrom96Dpi(72));
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    m_table->grabGesture(Qt::TapAndHoldGesture);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new ResizeTableWrapperWidget(m_table, this));
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(box);
    // At its minimum width the columns sized to their contents leave the
    // model and entry names a few pixels each: it opens wide enough for them.
    resize(KS::scaleFrom96Dpi(960), KS::scaleFrom96Dpi(400));
}

void PartialyExecutedCombinedActionDialog::viewErrorMessage(const QModelIndex& index)
{
    QMessageBox box(QMessageBox::Critical, tr("Action Error Message"),
                    index.data(SequenceEntryResultModel::ErrorTextRole).toString(), QMessageBox::Ok, this);
    // Set before exec(), so that an error text with angle brackets appears literally instead of
    // being taken for rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void PartialyExecutedCombinedActionDialog::viewEntryLog(const QModelIndex& index)
{
    const qint64 id = index.data(SequenceEntryResultModel::ExecutionIdRole).toLongLong();
    // Type 0 is an action and everything else counts as polling, the same test as in the model. It
    // decides which of the two commands fetches the log for the id.
    const bool polling = index.data(SequenceEntryResultModel::EntryTypeRole).toInt() != 0;
    const KS::CKsSession& session = m_logon.session();
    KS::LogEntryList entries;
    if (polling) {
        KS::CKsCommandViewPolling command(id);
        if (command.exec(session, true, -1))
            entries = KS::logEntriesFromCommand(command);
    } else {
        KS::CKsCommandViewActionLog command(id);
        if (command.exec(session, true, -1))
            entries = KS::logEntriesFromCommand(command);
    }
    // If the command fails, the list is still empty and the log window opens without entries.
    LogsViewDialog dialog(entries, nullptr);
    dialog.exec();
}

} // namespace KSUI
