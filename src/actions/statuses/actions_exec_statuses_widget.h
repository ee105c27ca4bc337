#pragma once

#include "app/dialogs/logon_dialogs.h"
#include "model/action/action_exec_item.h"

#include <QAbstractItemModel>
#include <QFrame>
#include <QPointer>

class QAction;
class QModelIndex;
class QTableView;
class QToolBar;

namespace KS {
class CKsAction;
class CKsModel;
} // namespace KS

namespace KSUI {

class ActionsExecStatusesModel;
class CGenericFilterProxyModel;
class FilterableHeaderView;
class ResizeTableWrapperWidget;

// The execution history of one model's actions, with a toolbar to preview a
// prepared run, read a failed run's error or a run's server log, and delete
// history rows.
class ActionsExecStatusesWidget : public QFrame
{
    Q_OBJECT
public:
    ActionsExecStatusesWidget(const KS::CKsActionExecItemList& rows, KS::CKsModel* model,
                              QWidget* parent = nullptr);

    QToolBar* toolBar() const { return m_toolBar; }
    QAction* previewAction() const { return m_preview; }
    QAction* viewErrorAction() const { return m_viewError; }
    QAction* viewLogAction() const { return m_viewLog; }
    QAction* deleteAction() const { return m_delete; }
    QTableView* view() const { return m_view; }
    CGenericFilterProxyModel* proxy() const { return m_proxy; }
    ActionsExecStatusesModel* statusModel() const { return m_statusModel; }

public slots:
    void preview();

signals:
    void refreshRequest();
    void shouldGoToActionPreview(KS::CKsAction* action, qint64 statusId);

private:
    void updateActions();
    void onDoubleClicked(const QModelIndex& index);
    void viewError();
    void viewLog();

    // The runs listed were read under this logon: what is asked of them goes with it.
    const LogonScope m_logon;
    void deleteHistory();
    // The cell of the one selected row in the column; invalid unless exactly
    // one row is selected.
    QModelIndex singleSelected(int column) const;
    QModelIndexList selectedRows() const;

    QToolBar* m_toolBar = nullptr;
    QAction* m_preview = nullptr;
    QAction* m_viewError = nullptr;
    QAction* m_viewLog = nullptr;
    QAction* m_delete = nullptr;
    QTableView* m_view = nullptr;
    CGenericFilterProxyModel* m_proxy = nullptr;
    ActionsExecStatusesModel* m_statusModel = nullptr;
    FilterableHeaderView* m_header = nullptr;
    ResizeTableWrapperWidget* m_wrapper = nullptr;
    // The vault's model; gone after a logout or a newer model list.
    QPointer<KS::CKsModel> m_model;
};

} // namespace KSUI
