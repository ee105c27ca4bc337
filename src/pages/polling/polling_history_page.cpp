/*
 * Shows the server's polling runs in a table that can be sorted and filtered, and lets the user
 * read a run's log or delete runs. refresh fetches the list and hands it to the source model,
 * which the table sees through a proxy. The indexes given to showLog and deletePolling carry the
 * run's id under PollingIdRole, so neither needs to map back to the source. Deletions are sent one
 * run at a time, and only rows whose deletion the server confirmed leave the table.
 */
#include "pages/polling/polling_history_page.h"

#include "app/dialogs/message_dialogs.h"
#include "model/commands/model_view_commands.h"
#include "model/notification/notification.h"
#include "model/vault/data_vault.h"
#include "pages/page_common.h"
#include "pages/polling/polling_info_model.h"
#include "protocol/commands/edit_commands.h"
#include "protocol/commands/file_commands.h"
#include "protocol/commands/list_commands.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"

#include <QAction>
#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace KSUI {

PollingHistoryPage::PollingHistoryPage(QWidget* parent) : PollingHistoryPageBase(parent)
{
    initPagesResources();
    setCaption(tr("Polling History"));
    auto* layout = new QVBoxLayout(this);
    m_model = new PollingInfoModel(this);
    auto* toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_remove = toolbar->addAction(sharedIcon(QStringLiteral(":/icons/clear")), tr("Remove"));
    m_remove->setToolTip(tr("Remove the selected polling runs from the history"));
    m_viewLogs = toolbar->addAction(sharedIcon(QStringLiteral(":/icons/log")), tr("View Logs"));
    m_viewLogs->setToolTip(tr("Show the log of the selected polling run"));
    m_remove->setEnabled(false);
    m_viewLogs->setEnabled(false);

    m_proxy = new CGenericFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // Qt::UserRole gives the times as QDateTime. Sorted by their display text, 02/01/2025 would
    // come before 31/12/2024, because the day is written first.
    m_proxy->setSortRole(Qt::UserRole);
    m_proxy->setDynamicSortFilter(true);

    m_table = new QTableView(this);
    m_header = new FilterableHeaderView(Qt::Horizontal, m_table);
    m_table->setHorizontalHeader(m_header);
    // Has to come before the selectionModel() connection below: setModel creates the selection
    // model, and a later call would replace it and leave that connection on the old one.
    m_table->setModel(m_proxy);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSortingEnabled(true);
    m_table->verticalHeader()->hide();
    m_header->setSectionResizeMode(QHeaderView::Stretch);
    m_table->grabGesture(Qt::TapAndHoldGesture);
    // Only the outcome is worth a value filter; times are all different.
    m_header->setFilterEnabled(0, false);
    m_header->setFilterEnabled(1, false);
    connect(m_header, &FilterableHeaderView::filterUpdated, m_proxy, &CGenericFilterProxyModel::updateFilter);

    layout->addWidget(toolbar);
    layout->addWidget(m_table);
    connect(m_table, &QTableView::doubleClicked, this, &PollingHistoryPage::showLog);
    // Enabling follows whether rows are selected, not what the last change added.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PollingHistoryPage::updateActions);
    // A reset clears the selection without emitting selectionChanged, so the actions would stay
    // enabled over an empty selection.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &PollingHistoryPage::updateActions);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, &PollingHistoryPage::updateActions);
    connect(m_remove, &QAction::triggered, this, [this] {
        // One index for each selected row; taking every selected cell would ask for the same run
        // three times.
        const QModelIndexList rows = m_table->selectionModel()->selectedRows(0);
        notifyRefreshStarted();
        deletePolling(rows);
        notifyRefreshFinished();
    });
    connect(m_viewLogs, &QAction::triggered, this, [this] {
        // With several rows selected, the log shown is that of the first range in the selection,
        // which need not be the topmost row.
        const QItemSelection selection = m_table->selectionModel()->selection();
        if (!selection.isEmpty() && !selection.first().indexes().isEmpty())
            showLog(selection.first().indexes().first());
    });
}

void PollingHistoryPage::updateActions()
{
    const bool selected = m_table->selectionModel()->hasSelection();
    m_remove->setEnabled(selected);
    m_viewLogs->setEnabled(selected);
}

void PollingHistoryPage::refresh(bool /*force*/)
{
    // Without a login the table keeps the rows it has.
    KS::DataVault* vault = pageVault();
    if (!vault || !vault->hasSession())
        return;
    // Held until the method returns, so it covers the wait for the server as well. A call that
    // finds another reload running gives up and is not queued.
    PageRefreshGuard guard;
    if (!guard.taken())
        return;
    KS::CKsCommandListPolling command(0);
    // A failed exchange leaves the old rows in place, since the model is touched only after a good
    // answer.
    if (!command.exec(pageSession(), true, -1) || !command.isOk())
        return;
    m_model->setPollings(KS::PollingInfoList(command));
    if (m_header->model() != m_proxy)
        m_header->setModel(m_proxy);
    // A reset of the model gives every section its filter back.
    m_header->setFilterEnabled(0, false);
    m_header->setFilterEnabled(1, false);
}

void PollingHistoryPage::showLog(const QModelIndex& index)
{
    // The model answers this role on every column, so a double click on any cell finds its run.
    const qint64 id = index.data(PollingInfoModel::PollingIdRole).toLongLong();
    KS::CKsCommandViewPolling command(id);
    if (!command.exec(pageSession(), true, -1) || !command.isOk())
        return;
    LogsViewDialog dialog(KS::logEntriesFromCommand(command), this);
    dialog.exec();
}

void PollingHistoryPage::deletePolling(const QModelIndexList& indexes)
{
    // Persistent: the requests wait in local loops, and a refresh may come between.
    QList<QPersistentModelIndex> rows;
    for (const QModelIndex& index : indexes)
        rows.append(QPersistentModelIndex(index));
    // Removal waits until all requests are done, so the rows are changed in one pass with no
    // request in between.
    QList<QPersistentModelIndex> deleted;
    for (const QPersistentModelIndex& index : qAsConst(rows)) {
        // A model reset during an earlier request invalidates the index; that run is then skipped,
        // as its id can no longer be read.
        if (!index.isValid())
            continue;
        const qint64 id = index.data(PollingInfoModel::PollingIdRole).toLongLong();
        KS::CKsCommandDeletePolling command(id);
        if (command.exec(pageSession(), true, -1) && command.isOk())
            deleted.append(index);
    }
    // Bottom row first: removing row 5 leaves rows 3 and 1 where they were.
    std::stable_sort(
        deleted.begin(), deleted.end(),
        [](const QPersistentModelIndex& a, const QPersistentModelIndex& b) { return a.row() > b.row(); });
    for (const QPersistentModelIndex& index : qAsConst(deleted)) {
        // The removal goes to the model the index belongs to, so the row number fits it. For a
        // table selection that is the proxy, which passes the removal on to PollingInfoModel.
        if (index.isValid())
            const_cast<QAbstractItemModel*>(index.model())->removeRows(index.row(), 1);
    }
}

} // namespace KSUI
