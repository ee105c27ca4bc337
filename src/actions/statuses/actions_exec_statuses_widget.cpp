/*
 * Shows the run history in a sortable, filterable table and lets the user act on the selected
 * rows. Selection changes go to updateActions(), which enables the toolbar actions that suit the
 * status of a single selected run; a double click goes straight to the main operation for that
 * status. The handlers take what they need from the table through Qt::UserRole, where the column
 * says which raw field comes back, not which heading is shown. Server commands run under the logon
 * held by the widget, and failures are reported through the shared error manager. Deletion ends in
 * a refresh request, and a successful preview in a signal that carries the action.
 */
#include "actions/statuses/actions_exec_statuses_widget.h"

#include "actions/statuses/actions_exec_statuses_model.h"
#include "app/dialogs/message_dialogs.h"
#include "app/ks_application.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/ui/message_box.h"
#include "model/action/kernel_actions.h"
#include "model/commands/action_commands.h"
#include "model/commands/model_view_commands.h"
#include "model/model/ks_model.h"
#include "model/vault/data_vault.h"
#include "protocol/commands/edit_commands.h"
#include "protocol/session/session_manager.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"
#include "ui/kit/widgets/resize_table_wrapper_widget.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace KSUI {

namespace {

using Model = ActionsExecStatusesModel;

// The main operation of a run, shared by the toolbar and the double click so that both read a
// status the same way. The log may be offered next to it: updateActions() also enables the log for
// failed and previewed runs.
enum StatusesOperation
{
    NoOperation,
    PreviewOperation,
    ViewErrorOperation,
    ViewLogOperation
};

// What a run of the status offers besides deletion.
StatusesOperation statusesOperationFor(int status)
{
    switch (status) {
    case KS::ActionFailed:
        return ViewErrorOperation;
    case KS::ActionPreviewed:
        return PreviewOperation;
    case KS::ActionEndedWithLog:
        // A diagnostic run sends nothing: its log is what it produced.
        return ViewLogOperation;
    // The cast folds negative values into the large ones: 0 and 1 give NoOperation, while 2 or -1,
    // if not matched by a case above, give ViewLogOperation.
    default:
        // Pending and running runs have nothing to show yet.
        return unsigned(status) <= 1u ? NoOperation : ViewLogOperation;
    }
}

KS::ErrorManager& statusesErrors()
{
    return *KS::AppContext::errorManager();
}

QIcon statusesToolIcon(const char* resource)
{
    return QIcon(QString::fromLatin1(resource));
}

// The preview picture is drawn white for the accent buttons of the pages; on
// the light toolbar it takes the accent colour.
QIcon statusesAccentIcon(const char* resource)
{
    // Recolours the SVG source in memory before rendering, since a finished pixmap has no colour
    // names left to replace. A resource that cannot be opened or parsed gives a null icon, and the
    // button then shows its text alone.
    QFile file(QString::fromLatin1(resource));
    if (!file.open(QIODevice::ReadOnly))
        return QIcon();
    QByteArray svg = file.readAll();
    // Plain text replacement: only these three spellings of white are changed, so a picture that
    // writes it as #fff would stay white.
    svg.replace("#ffffff", "#20afd0").replace("#FFFFFF", "#20afd0").replace("\"white\"", "\"#20afd0\"");
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return QIcon();
    QPixmap pixmap(48, 48);
    // A new pixmap has undefined content, so it is cleared first; otherwise stray pixels could
    // show around the drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    // Painting must be finished before the pixmap is handed to the icon, because a pixmap should
    // not be copied while a painter is active on it.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

ActionsExecStatusesWidget::ActionsExecStatusesWidget(const KS::CKsActionExecItemList& rows,
                                                     KS::CKsModel* model, QWidget* parent)
    : QFrame(parent), m_model(model)
{
    auto* layout = new QVBoxLayout(this);
    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Built when the first widget is constructed and shared by later ones, so the SVG is
    // recoloured and rendered once per process.
    static const QIcon previewIcon = statusesAccentIcon(":/svgicons/publication-1");
    static const QIcon errorIcon = statusesToolIcon(":/svgicons/campaign-is-closed");
    static const QIcon logIcon = statusesToolIcon(":/icons/log");
    static const QIcon deleteIcon = statusesToolIcon(":/icons/clear");
    m_preview = m_toolBar->addAction(previewIcon, QString(), this, &ActionsExecStatusesWidget::preview);
    m_viewError = m_toolBar->addAction(errorIcon, QString(), this, &ActionsExecStatusesWidget::viewError);
    m_viewLog = m_toolBar->addAction(logIcon, QString(), this, &ActionsExecStatusesWidget::viewLog);
    m_delete = m_toolBar->addAction(deleteIcon, QString(), this, &ActionsExecStatusesWidget::deleteHistory);
    // Nothing is selected yet; updateActions() enables the actions again when the selection
    // changes.
    for (QAction* action : {m_preview, m_viewError, m_viewLog, m_delete})
        action->setEnabled(false);
    layout->addWidget(m_toolBar);

    m_view = new QTableView;
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Sideways only when the columns are wider than the view: a bar whose handle
    // fills its track moves nothing.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setAlternatingRowColors(true);
    m_view->verticalHeader()->hide();
    m_view->setSortingEnabled(true);
    m_view->grabGesture(Qt::TapAndHoldGesture);
    m_view->setMinimumHeight(500);

    m_statusModel = new ActionsExecStatusesModel(rows, this);
    m_proxy = new CGenericFilterProxyModel(this);
    m_proxy->setSourceModel(m_statusModel);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Sorting reads the raw dates of SortRole instead of the displayed text, which would order the
    // stamps by day of the month.
    m_proxy->setSortRole(Model::SortRole);
    m_view->setModel(m_proxy);

    m_header = new FilterableHeaderView(Qt::Horizontal, m_view);
    m_view->setHorizontalHeader(m_header);
    // Latest start first. Sorting is already enabled and the model and header are in place, so
    // setting the indicator also sorts the rows.
    m_header->setSortIndicator(Model::StartedColumn, Qt::DescendingOrder);
    // Every cell is read whole: the table scrolls sideways rather than cut
    // names, statuses and dates.
    m_header->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(m_header, &FilterableHeaderView::filterUpdated, m_proxy, &CGenericFilterProxyModel::updateFilter);

    // QTableView::setModel() installs a new selection model, so this connection has to come after
    // it; made earlier, it would listen to an object the view no longer uses.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ActionsExecStatusesWidget::updateActions);
    connect(m_view, &QTableView::doubleClicked, this, &ActionsExecStatusesWidget::onDoubleClicked);

    m_wrapper = new ResizeTableWrapperWidget(m_view, nullptr);
    layout->addWidget(m_wrapper, 1);

    m_preview->setText(tr("Prévisualiser"));
    m_viewError->setText(tr("Voir l'erreur"));
    m_viewLog->setText(tr("Voir le journal"));
    m_delete->setText(tr("Supprimer les lignes sélectionnées"));
}

QModelIndexList ActionsExecStatusesWidget::selectedRows() const
{
    // Returns one index per fully selected row, placed on the column whose user role holds the run
    // id. deleteHistory() relies on that when it collects ids. The indexes belong to the proxy,
    // which is what the view shows.
    return m_view->selectionModel()->selectedRows(Model::ActionNameColumn);
}

QModelIndex ActionsExecStatusesWidget::singleSelected(int column) const
{
    const QModelIndexList rows = selectedRows();
    if (rows.size() != 1)
        return QModelIndex();
    // Moves along the row to the requested column, so callers can choose the raw field they want
    // by naming its column.
    return rows.first().sibling(rows.first().row(), column);
}

void ActionsExecStatusesWidget::updateActions()
{
    // Starts from everything disabled, so the branches below only have to enable what fits and no
    // state is left over from the previous selection.
    for (QAction* action : {m_preview, m_viewError, m_viewLog, m_delete})
        action->setEnabled(false);
    if (!m_view->selectionModel()->hasSelection())
        return;
    // Deletion works on several rows and for runs of any status, so it is enabled before the test
    // for a single row.
    m_delete->setEnabled(true);
    // The user role of the statement date column holds the run's status, not a date.
    const QModelIndex status = singleSelected(Model::StatementDateColumn);
    if (!status.isValid())
        return;
    switch (statusesOperationFor(status.data(Qt::UserRole).toInt())) {
    case ViewErrorOperation:
        m_viewError->setEnabled(true);
        m_viewLog->setEnabled(true);
        break;
    case PreviewOperation:
        m_preview->setEnabled(true);
        m_viewLog->setEnabled(true);
        break;
    case ViewLogOperation:
        m_viewLog->setEnabled(true);
        break;
    case NoOperation:
        break;
    }
}

void ActionsExecStatusesWidget::onDoubleClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // The status comes from the row that was clicked, but the handlers called below read the
    // selection again. Each returns without effect unless exactly one row is selected.
    const int status = index.sibling(index.row(), Model::StatementDateColumn).data(Qt::UserRole).toInt();
    switch (statusesOperationFor(status)) {
    case ViewErrorOperation:
        viewError();
        break;
    case PreviewOperation:
        preview();
        break;
    case ViewLogOperation:
        viewLog();
        break;
    case NoOperation:
        break;
    }
}

// A public slot, so it can be called whatever the state of the toolbar action and repeats the
// checks itself. It goes from the row's ids to the cached action, ties that action to this run,
// asks the server for the preview and hands the filled action on by signal.
void ActionsExecStatusesWidget::preview()
{
    const QModelIndex execution = singleSelected(Model::ActionNameColumn);
    const QModelIndex actionCell = singleSelected(Model::TypeColumn);
    const QModelIndex status = singleSelected(Model::StatementDateColumn);
    if (!execution.isValid() || !actionCell.isValid() || !status.isValid() ||
        !singleSelected(Model::StartedColumn).isValid())
        return;
    // The type column carries the action's id, while the name column carries the id of this one
    // run. Both are needed: the first finds the action in the model, the second picks the run on
    // the server.
    const qint64 actionId = actionCell.data(Qt::UserRole).toLongLong();
    const qint64 executionId = execution.data(Qt::UserRole).toLongLong();
    // Only a prepared run has a preview; a diagnostic run shows its log instead.
    if (status.data(Qt::UserRole).toInt() != 4 || !m_model)
        return;
    KS::DataVault* cache = KS::currentDataVault();
    if (!cache)
        return;
    cache->pullActions(m_model, false);
    // The pull may have replaced the model's list; the model itself may be gone.
    if (!m_model)
        return;
    KS::CKsAction* action = m_model->actions().value(actionId);
    // The cast gives null both for a missing action and for one of another class, so the single
    // test below covers the two cases.
    auto* withKernel = qobject_cast<KS::CKsActionWithKernel*>(action);
    if (!withKernel)
        return;
    // The cached action keeps its own name: the row's name is the one of the run.
    withKernel->setExecutionStatusId(executionId);
    // Only a run made with the run dialog's Preview box has items to show.
    if (!withKernel->isPreview())
        return;
    KS::CKsCommandPreviewAction command(withKernel, executionId);
    // Two separate failures end here: the exchange itself did not succeed, or it did and the
    // command reports that its result is not ok.
    if (!command.exec(m_logon.session(), false, -1) || !command.isOk()) {
        statusesErrors().reportWarnings(tr("Action preview failed"), this);
        return;
    }
    // The response has to be read into the action before the signal, because receivers get only
    // the action and the run id, not the command.
    withKernel->readPreviewResponse(command.responseText());
    emit shouldGoToActionPreview(withKernel, executionId);
}

void ActionsExecStatusesWidget::viewError()
{
    // Under the user role the status column gives the error code and the queued column the error
    // text. The code goes into the title, the text into the body of the box.
    const QModelIndex code = singleSelected(Model::StatusColumn);
    const QModelIndex text = singleSelected(Model::QueuedColumn);
    if (!code.isValid() || !text.isValid())
        return;
    QMessageBox box(QMessageBox::Information,
                    tr("Action error message code %1").arg(code.data(Qt::UserRole).toInt()),
                    text.data(Qt::UserRole).toString(), QMessageBox::Ok, this);
    // Server text, never markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void ActionsExecStatusesWidget::viewLog()
{
    const QModelIndex execution = singleSelected(Model::ActionNameColumn);
    if (!execution.isValid())
        return;
    KS::CKsCommandViewActionLog command(execution.data(Qt::UserRole).toLongLong());
    if (!command.exec(m_logon.session(), false, -1) || !command.isOk()) {
        statusesErrors().reportWarnings(tr("Action log retrieving failed"), this);
        return;
    }
    // The entries are taken from the command while it is still in scope, and the dialog lives on
    // the stack, so it is destroyed once the user closes it.
    LogsViewDialog dialog(KS::logEntriesFromCommand(command), nullptr);
    dialog.exec();
}

void ActionsExecStatusesWidget::deleteHistory()
{
    const QModelIndexList rows = selectedRows();
    if (rows.isEmpty())
        return;
    KSUI::Question question;
    question.title = tr("Delete action execution history");
    question.text = tr("Are you sure about deleting these %Ln rows", nullptr, rows.size());
    // Makes No the default answer, so that pressing Enter by reflex does not delete history.
    question.defaultNo = true;
    if (KSUI::ask(this, question) != QMessageBox::Yes)
        return;
    // The ids of all chosen runs go into one command, so a single answer from the server decides
    // between the error report and the refresh.
    QList<qint64> ids;
    for (const QModelIndex& row : rows) {
        if (row.isValid())
            ids.append(row.data(Qt::UserRole).toLongLong());
    }
    KS::CKsCommandDeleteHisto command(ids);
    if (!command.exec(m_logon.session(), false, -1) || !command.isOk()) {
        statusesErrors().reportWarnings(tr("Deleting action execution history failed"), this);
        return;
    }
    // Reached only after the server accepted the deletion. On a refusal the table keeps its rows
    // and selection, and the user can try again.
    emit refreshRequest();
}

} // namespace KSUI
