#pragma once

#include "app/shell/shell_pages.h"
#include "model/message/ks_message.h"
#include "protocol/commands/action_status.h"

#include <QPointer>

class QAction;
class QLabel;
class QTableView;

namespace KSUI {

class CGenericFilterProxyModel;
class FilterableHeaderView;
class PreviewTableModel;

// What a prepared run would generate, one row per item, before the manager
// executes it (commit) or cancels it (rollback). A double click fetches the
// item's file: a workbook goes to the desktop's opener, a questionnaire to the
// answer window.
class PreviewPage : public PreviewPageBase
{
    Q_OBJECT
public:
    explicit PreviewPage(QWidget* parent = nullptr);

    // Takes the action's preview items and its current run message; the
    // execution id follows with setStatusId.
    void setAction(KS::CKsAction* action) override;
    void setStatusId(qint64 id) override;

    PreviewTableModel* tableModel() const { return m_model; }
    CGenericFilterProxyModel* proxy() const { return m_proxy; }
    QTableView* table() const { return m_table; }
    QLabel* countLabel() const { return m_count; }
    QAction* executeAction() const { return m_execute; }
    QAction* cancelAction() const { return m_cancel; }

public slots:
    void openQstPreview(const QModelIndex& index);
    void onValidate();
    void onRollback();

private:
    void afterSuccessfulCommit(int type);

    QPointer<KS::CKsAction> m_action;
    QPointer<KS::CKsMessage> m_runMessage;
    KS::KsId m_statusId = 0;
    PreviewTableModel* m_model = nullptr;
    CGenericFilterProxyModel* m_proxy = nullptr;
    FilterableHeaderView* m_header = nullptr;
    QTableView* m_table = nullptr;
    QAction* m_execute = nullptr;
    QAction* m_cancel = nullptr;
    QLabel* m_count = nullptr;
};

} // namespace KSUI
