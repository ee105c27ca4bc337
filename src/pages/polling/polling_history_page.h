/*
 * Declares the polling page as three layers, each open through an accessor: a source model with
 * the runs, a proxy that sorts and filters them, and a table with its filter header.
 */
#pragma once

#include "app/shell/shell_pages.h"

#include <QModelIndexList>

class QAction;
class QTableView;

namespace KSUI {

class CGenericFilterProxyModel;
class FilterableHeaderView;
class PollingInfoModel;

// The runs of the server's poller: their times and outcome, the log of a run,
// and the deletion of runs.
class PollingHistoryPage : public PollingHistoryPageBase
{
    Q_OBJECT
public:
    explicit PollingHistoryPage(QWidget* parent = nullptr);

    void refresh(bool force) override;

    PollingInfoModel* tableModel() const { return m_model; }
    CGenericFilterProxyModel* proxy() const { return m_proxy; }
    FilterableHeaderView* header() const { return m_header; }
    QTableView* table() const { return m_table; }
    QAction* removeAction() const { return m_remove; }
    QAction* viewLogsAction() const { return m_viewLogs; }

public slots:
    void showLog(const QModelIndex& index);
    void deletePolling(const QModelIndexList& indexes);

private:
    // Enables both actions while something is selected and disables them otherwise.
    void updateActions();

    // Made in the constructor with the page or one of its widgets as Qt parent, so they are
    // deleted with it and need no delete here.
    PollingInfoModel* m_model = nullptr;
    CGenericFilterProxyModel* m_proxy = nullptr;
    FilterableHeaderView* m_header = nullptr;
    QTableView* m_table = nullptr;
    QAction* m_remove = nullptr;
    QAction* m_viewLogs = nullptr;
};

} // namespace KSUI
