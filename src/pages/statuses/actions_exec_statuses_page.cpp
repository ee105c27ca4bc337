/*
 * Fills a tree with a header row for each model and, under it, a widget showing the model's
 * recorded runs, which are requested one model at a time. The requests can let the project or its
 * models go, so the project is looked up again after the pull and the models are held in guarded
 * pointers. The rows that were open, or the one model to focus, decide what is expanded after a
 * rebuild. A widget's refresh request comes back through the event queue to onRefreshRequest().
 */
#include "pages/statuses/actions_exec_statuses_page.h"

#include "actions/statuses/actions_exec_statuses_widget.h"
#include "model/commands/model_view_commands.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "pages/page_common.h"
#include "protocol/commands/list_commands.h"
#include "ui/kit/widgets/tree_widget.h"

#include <QBrush>
#include <QPointer>
#include <QPushButton>
#include <QSet>

namespace KSUI {

namespace {

// The id is what links a rebuilt row to the one the user had opened, as the items themselves do
// not survive a rebuild.
const int kStatusesModelIdRole = Qt::UserRole;
const int kStatusesHeaderRole = Qt::UserRole + 1;
const int kStatusesGroupRole = Qt::UserRole + 2;

} // namespace

ActionsExecStatusesPage::ActionsExecStatusesPage(QWidget* parent) : ActionsExecStatusesPageBase(parent)
{
    initPagesResources();
    messagesButton()->hide();
    actionsButton()->hide();
    templatesButton()->hide();
}

void ActionsExecStatusesPage::fillForModel(bool force, bool replace)
{
    TreeWidget* view = tree();
    // Without a model to open, the rows the user had opened stay open.
    QSet<qint64> expanded;
    if (m_focusModelId <= 0) {
        for (int i = 0; i < view->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = view->topLevelItem(i);
            if (item->isExpanded())
                expanded.insert(item->data(0, kStatusesModelIdRole).toLongLong());
        }
    }
    // Must follow the loop above: clear() deletes the items whose ids it reads.
    if (replace)
        view->clear();
    KS::CKsProject* project = currentProject();
    KS::DataVault* cache = pageVault();
    // Leaving here keeps m_focusModelId, so the model to open is still known at the next fill.
    if (!project || !cache)
        return;

    auto* projectRow = new QTreeWidgetItem(view);
    if (replace) {
        // When replacing, the models become top-level rows and this one stays hidden; otherwise it
        // is the visible parent of its models.
        projectRow->setHidden(true);
    } else {
        projectRow->setText(0, project->name());
        projectRow->setSizeHint(0, QSize(200, 35));
        projectRow->setData(0, kStatusesGroupRole, true);
    }
    cache->pullModels(project, force);
    // The pull ran the event loop: the project may have gone with a newer list.
    project = currentProject();
    if (!project)
        return;
    const KS::CKsSession session = pageSession();
    // A reply can come with a newer model list and take a model away.
    QList<QPointer<KS::CKsModel>> models;
    for (KS::CKsModel* model : project->models().values())
        models.append(model);
    for (const QPointer<KS::CKsModel>& model : qAsConst(models)) {
        if (!model)
            continue;
        auto* modelRow = replace ? new QTreeWidgetItem(view) : new QTreeWidgetItem(projectRow);
        modelRow->setText(0, model->name());
        modelRow->setData(0, kStatusesModelIdRole, QVariant::fromValue<qint64>(model->id()));
        modelRow->setData(0, kStatusesHeaderRole, true);
        modelRow->setBackground(0, QBrush(QColor(QStringLiteral("lightgrey"))));
        modelRow->setTextAlignment(0, Qt::AlignCenter);
        modelRow->setSizeHint(0, QSize(200, 50));
        // With a focus id of 7 only model 7 opens; with 0, the models remembered in the set do.
        const bool open =
            model->id() == m_focusModelId || (m_focusModelId <= 0 && expanded.contains(model->id()));

        KS::CKsCommandActionsExecStatusesByModelList command(model->id());
        // A failed request leaves the model with its header row alone, and the loop goes on to the
        // next model.
        if (!command.exec(session, true, -1) || !command.isOk()) {
            modelRow->setExpanded(open);
            continue;
        }
        auto* statusesRow = new QTreeWidgetItem(modelRow);
        auto* widget =
            new ActionsExecStatusesWidget(KS::execItemsFromCommand(command), model.data(), nullptr);
        const QSize hint = widget->sizeHint();
        if (hint.isValid())
            statusesRow->setSizeHint(0, hint);
        view->setItemWidget(statusesRow, 0, widget);
        // Queued: the refresh deletes the widget that asked for it.
        connect(widget, &ActionsExecStatusesWidget::refreshRequest, this,
                &ActionsExecStatusesPage::onRefreshRequest, Qt::QueuedConnection);
        connect(widget, &ActionsExecStatusesWidget::shouldGoToActionPreview, this,
                &ActionsExecStatusesPageBase::shouldGoToActionPreview);
        modelRow->setExpanded(open);
    }
    // A group opens once its rows are in.
    if (!replace)
        projectRow->setExpanded(true);
    // The focus serves one complete fill; the next one goes back to keeping the user's open rows.
    m_focusModelId = 0;
}

void ActionsExecStatusesPage::onRefreshRequest()
{
    notifyRefreshStarted();
    refresh(true);
    notifyRefreshFinished();
}

} // namespace KSUI
