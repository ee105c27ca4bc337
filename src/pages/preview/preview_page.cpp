/*
 * Shows what a prepared run would generate and carries out the user's choice to execute or cancel
 * it. setAction fills the table and setStatusId supplies the execution id; both have to be called
 * first, because the file, commit and rollback requests send that id with the action. Opening an
 * item fetches its file and sends it on by the action's type. The page is disabled while such a
 * request runs, and the action, message and model are held in QPointers, which turn null if the
 * object is deleted meanwhile.
 */
#include "pages/preview/preview_page.h"

#include "actions/commit/prepared_run.h"
#include "app/dialogs/message_dialogs.h"
#include "core/error/error_manager.h"
#include "core/file/file_helpers.h"
#include "core/ui/disable_widget_guard.h"
#include "core/ui/message_box.h"
#include "model/commands/action_commands.h"
#include "model/commands/model_view_commands.h"
#include "model/model/ks_model.h"
#include "model/vault/data_vault.h"
#include "pages/page_common.h"
#include "pages/preview/preview_file.h"
#include "pages/preview/preview_table_model.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"
#include "ui/kit/widgets/resize_table_wrapper_widget.h"

#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace KSUI {

namespace {
// These types open their file in the answer window, and after a successful run they offer to go on
// to the publication.
bool isPublicationLaunch(int type)
{
    return type == KS::LaunchCampaign || type == KS::LaunchRestitution;
}
} // namespace

PreviewPage::PreviewPage(QWidget* parent) : PreviewPageBase(parent)
{
    initPagesResources();
    setCaption(tr("Preview"));
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_execute = toolbar->addAction(sharedIcon(QStringLiteral(":/svgicons/validate")), tr("Execute"));
    m_cancel = toolbar->addAction(sharedIcon(QStringLiteral(":/svgicons/invalidate")), tr("Cancel"));
    connect(m_execute, &QAction::triggered, this, &PreviewPage::onValidate);
    connect(m_cancel, &QAction::triggered, this, &PreviewPage::onRollback);
    layout->addWidget(toolbar);

    m_table = new QTableView(this);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_model = new PreviewTableModel({}, this);
    m_proxy = new CGenericFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_table->setModel(m_proxy);
    m_header = new FilterableHeaderView(Qt::Horizontal, m_table);
    m_table->setHorizontalHeader(m_header);
    connect(m_header, &FilterableHeaderView::filterUpdated, m_proxy, &CGenericFilterProxyModel::updateFilter);
    // The items come in the server's order until the user sorts them.
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the header's indicator. Section -1, set just before, means
    // no column, so the order of these two calls keeps the server's order.
    m_table->setSortingEnabled(true);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->grabGesture(Qt::TapAndHoldGesture);
    layout->addWidget(new ResizeTableWrapperWidget(m_table, this));
    m_count = new QLabel(this);
    layout->addWidget(m_count);
    connect(m_table, &QTableView::doubleClicked, this, &PreviewPage::openQstPreview);
}

void PreviewPage::setAction(KS::CKsAction* action)
{
    PreviewPageBase::setAction(action);
    m_action = action;
    // Remembered because the action's selected message can change while the preview is shown;
    // onValidate puts this one back before the commit.
    m_runMessage = action ? action->selectedMessage() : nullptr;
    // A null action empties the table, and the count then says 0.
    m_model->setItems(action ? action->previewItems() : KS::CKsActionPreviewData());
    // Counts the model's rows, not the proxy's, so a filter does not change the number.
    m_count->setText(tr("%n file(s) generated", "", m_model->rowCount()));
}

void PreviewPage::setStatusId(qint64 id)
{
    PreviewPageBase::setStatusId(id);
    m_statusId = id;
}

void PreviewPage::openQstPreview(const QModelIndex& index)
{
    if (!m_action)
        return;
    // Disabled until the method returns, so a second double click cannot start another fetch while
    // this one waits.
    CDisableWidgetGuard guard(this);
    const qint64 itemId = index.data(PreviewTableModel::ItemIdRole).toLongLong();
    // Read before the request: the action may be gone once exec returns, and the type is still
    // needed to choose how to open the file.
    const int type = m_action->type();
    KS::CKsCommandPreviewBlobAction command(m_action, m_statusId, itemId);
    if (!command.exec(pageSession(), false, -1) || !command.isOk()) {
        pageErrors().reportErrors(tr("Error"), this);
        return;
    }
    // The file name stays here: the cached action keeps its own name.
    QString fileName;
    QByteArray content = command.blobFromResponse(fileName);
    // These two types give a workbook, which goes through a file on disk; launches pass the bytes
    // on in memory, and for other types nothing is opened.
    if (type == KS::XLFrlSimple || type == KS::RestitutionQst) {
        QString error;
        const QString path = writePreviewWorkbook(content, QDateTime::currentDateTime(), &error);
        if (path.isEmpty()) {
            pageErrors().reportWarning(tr("Error"), error, this);
            return;
        }
        KS::openWithDesktop(QUrl::fromLocalFile(path));
    } else if (isPublicationLaunch(type)) {
        emit openStreamRequested(fileName, content, 0, true, false, false, true);
    }
}

void PreviewPage::onValidate()
{
    if (!m_action)
        return;
    CDisableWidgetGuard guard(this);
    // Taken before the commit, because m_action can turn null while the commit waits.
    const int type = m_action->type();
    m_action->setSelectedMessage(m_runMessage);
    switch (PreparedRun::commit(m_action, m_statusId, pageSession())) {
    // The user stays on the preview and can execute or cancel again.
    case PreparedRun::CommitRefused:
        return;
    // The errors are reported before the page is left, while it can still serve as the message's
    // parent.
    case PreparedRun::RunFailed:
        pageErrors().reportErrors(tr("Action Execution Failed"), this);
        emit shouldGoToPrevious();
        return;
    case PreparedRun::WaitAbandoned:
        // The run goes on on the server; no success is claimed.
        emit shouldGoToPrevious();
        return;
    case PreparedRun::RunSucceeded:
        if (isPublicationLaunch(type))
            afterSuccessfulCommit(type);
        else
            emit shouldGoToPrevious();
        return;
    }
}

// Offers to go on to the new publication. Declining leads to the previous page; if the model or
// vault has gone, or no publication is found, the preview stays as it is.
void PreviewPage::afterSuccessfulCommit(int type)
{
    Question question;
    question.title = tr("Action execution");
    question.text = tr("The publication was successful, would you like to go to the replies page ?");
    question.yes = tr("Yes");
    question.no = tr("No");
    // Anything but Yes counts as a no.
    if (ask(this, question) != QMessageBox::Yes) {
        emit shouldGoToPrevious();
        return;
    }
    // The question waits for the user, so the action is checked again here.
    QPointer<KS::CKsModel> model = m_action ? m_action->model() : nullptr;
    KS::DataVault* vault = pageVault();
    if (!model || !vault)
        return;
    // Pulls the publications first, so that the one just launched can be found as the model's last
    // campaign or restitution.
    vault->pullPublications(model, true);
    // The pull can wait for the server, and the model may be deleted in that time; the QPointer
    // shows it.
    if (!model)
        return;
    if (type == KS::LaunchRestitution) {
        if (KS::CKsPublication* restitution = model->lastRestitution())
            emit shouldGoToRestitution(restitution);
    } else if (KS::CKsPublication* campaign = model->lastCampaign()) {
        emit shouldGoToReplies(campaign);
    }
}

void PreviewPage::onRollback()
{
    if (!m_action)
        return;
    CDisableWidgetGuard guard(this);
    // The page is left only when the rollback succeeds; otherwise the user can try again.
    if (PreparedRun::rollback(m_action, m_statusId, pageSession()))
        emit shouldGoToPrevious();
}

} // namespace KSUI
