/*
 * Shows the replies to one project's publications as a sorted list of cards. A project arrives
 * through the combo, setProject or refresh, is held in m_project, and ends in buildHistory, which
 * runs buildOnce until no further build is requested. buildOnce pulls the publications, asks the
 * server for the answers to each, and only then creates the cards. Pulls and commands can let
 * other calls in, and these may replace the model objects, so pointers are guarded and checked
 * again after each exchange. While the conversation popup is open the list is disabled.
 */
#include "pages/history/history_page.h"

#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "pages/conversation/conversation_popup_frame.h"
#include "pages/history/campaign_history_widget.h"
#include "pages/history/history_entry.h"
#include "pages/page_common.h"
#include "protocol/commands/list_commands.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace KSUI {

HistoryPage::HistoryPage(QWidget* parent) : HistoryPageBase(parent)
{
    initPagesResources();
    setCaption(tr("History"));
    m_conversation = new ConversationPopupFrame(this);
    connect(m_conversation, &ConversationPopupFrame::openStreamRequested, this,
            &HistoryPageBase::openStreamRequested, Qt::DirectConnection);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QVBoxLayout;
    top->setContentsMargins(15, 15, 15, 15);
    m_projects = new HorizontalPaddingComboBox(20, 30, 30, this);
    m_projects->setStyleSheet(pageComboStyleSheet());
    top->addWidget(m_projects);
    layout->addLayout(top);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("TopWidget"));
    header->setStyleSheet(QStringLiteral("QFrame#TopWidget { background: #F3F3F3; border-top: 1px solid "
                                         "lightgrey; border-bottom: 1px solid lightgrey; }"));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setSpacing(0);
    headerLayout->setContentsMargins(15, 10, 32, 10);
    auto* name = new QLabel(tr("Publication name"), header);
    auto* date = new QLabel(tr("Statement date"), header);
    name->setStyleSheet(QStringLiteral("color: #676767;"));
    date->setStyleSheet(QStringLiteral("color: #676767;"));
    headerLayout->addWidget(name, 1);
    headerLayout->addWidget(date, 0);
    layout->addWidget(header);

    m_list = new QListWidget(this);
    m_list->setStyleSheet(QStringLiteral("QListWidget { border: none; }"));
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoScroll(false);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(m_list, 1);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &HistoryPage::onItemDoubleClicked);

    // The list is locked for as long as the popup shows; the matching hide signal below unlocks it
    // again.
    connect(
        m_conversation, &PopupFrame::popupAboutToBeShow, m_conversation,
        [this] { m_list->setEnabled(false); }, Qt::DirectConnection);
    connect(
        m_conversation, &PopupFrame::popupAboutToBeHide, m_conversation, [this] { m_list->setEnabled(true); },
        Qt::DirectConnection);
    connect(m_projects, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &HistoryPage::onProjectChosen);
    fillProjectCombo();
}

void HistoryPage::fillProjectCombo()
{
    // Clearing and refilling moves the current index. Unblocked, each move would reach
    // onProjectChosen, which would reset m_project and start a build.
    const QSignalBlocker blocker(m_projects);
    m_projects->clear();
    if (KS::DataVault* vault = pageVault()) {
        for (KS::CKsProject* project : vault->projects().values())
            m_projects->addItem(project->name(), QVariant::fromValue<qint64>(project->id()));
    }
    // Sorting has to come before the placeholder is inserted, otherwise "Select project" would be
    // sorted in among the names instead of staying at row 0.
    m_projects->model()->sort(0, Qt::AscendingOrder);
    m_projects->insertItem(0, tr("Select project"), QVariant(0));
    m_projects->setCurrentIndex(0);
}

void HistoryPage::selectProjectInCombo(bool dropMissing)
{
    // Row 0 is the placeholder, shown when there is no project or when it has no row in the combo.
    int row = 0;
    if (m_project) {
        const int found = m_projects->findData(QVariant::fromValue<qint64>(m_project->id()), Qt::UserRole,
                                               Qt::MatchExactly);
        if (found >= 0)
            row = found;
        else if (dropMissing)
            m_project = nullptr;
    }
    // The project is already set, so moving the combo to it must not count as a choice by the
    // user.
    const QSignalBlocker blocker(m_projects);
    m_projects->setCurrentIndex(row);
}

void HistoryPage::onProjectChosen(int row)
{
    // The placeholder carries 0, and a row of -1 has no data and converts to 0 as well; both mean
    // no project.
    const qint64 id = m_projects->itemData(row).toLongLong();
    KS::DataVault* vault = pageVault();
    m_project = vault && id > 0 ? vault->projectById(id) : nullptr;
    // Calls the base version explicitly: the override would set the combo again and could start a
    // build of its own, on top of the one below.
    HistoryPageBase::setProject(m_project);
    buildHistory();
}

void HistoryPage::setProject(KS::CKsProject* project)
{
    m_project = project;
    HistoryPageBase::setProject(project);
    // Passing false keeps a project the combo does not list yet; the combo then shows the
    // placeholder while m_project stays set.
    selectProjectInCombo(false);
    // A hidden page is built by the refresh of the switch that shows it.
    if (isVisible())
        buildHistory();
}

void HistoryPage::hideConversation()
{
    m_conversation->hidePopup(true);
}

namespace {
// The project's models, then model by model its publications and, when asked,
// its actions. Guarded: each pull may replace the objects listed before it.
void pullModelsAndPublications(KS::DataVault* vault, const QPointer<KS::CKsProject>& project,
                               bool withActions, bool actionsFromServer)
{
    // The models are listed only after this pull, since it may replace them. The project itself
    // may be gone too, hence the check before it is read.
    vault->pullModels(project, false);
    QList<QPointer<KS::CKsModel>> models;
    if (project) {
        for (KS::CKsModel* model : project->models().values())
            models.append(model);
    }
    for (const QPointer<KS::CKsModel>& model : qAsConst(models)) {
        if (model)
            vault->pullPublications(model, false);
        // Checked a second time because the publication pull just above may have deleted the
        // model.
        if (model && withActions)
            vault->pullActions(model, actionsFromServer);
    }
}
} // namespace

void HistoryPage::refresh(bool fromServer)
{
    KS::DataVault* vault = pageVault();
    if (!vault || !vault->hasSession())
        return;
    PageRefreshGuard guard;
    if (!guard.taken())
        return;
    vault->pullProjects();
    // Refilling leaves the combo on the placeholder, so the selection has to be restored
    // afterwards. Passing true drops a project that the fresh list no longer holds.
    fillProjectCombo();
    selectProjectInCombo(true);
    // A dropped project skips the pulls, but buildHistory still runs and empties the list.
    if (QPointer<KS::CKsProject> project = m_project)
        pullModelsAndPublications(vault, project, true, fromServer);
    buildHistory();
}

void HistoryPage::buildHistory()
{
    // A call that arrives during a build only leaves a request. Three such calls during one pass
    // lead to a single further pass, not three.
    if (m_building) {
        m_buildAgain = true;
        return;
    }
    m_building = true;
    do {
        // Cleared before the pass, not after it, so that a request made while buildOnce runs is
        // still seen by the loop condition.
        m_buildAgain = false;
        buildOnce();
    } while (m_buildAgain);
    m_building = false;
}

void HistoryPage::buildOnce()
{
    // Every return below must be preceded by notifyRefreshFinished, to pair with the start
    // announced here.
    ++m_builds;
    notifyRefreshStarted();
    m_list->clear();
    KS::DataVault* vault = pageVault();
    // A local pointer keeps the whole pass on one project, even if m_project changes during an
    // exchange.
    QPointer<KS::CKsProject> project = m_project;
    if (!project || !vault) {
        notifyRefreshFinished();
        return;
    }
    pullModelsAndPublications(vault, project, false, false);
    // One request per model and statement date: a restitution shares its
    // campaign's pair, and the server would list the same replies again.
    QList<QPointer<KS::CKsPublication>> publications;
    // The pull above may have deleted the project.
    if (project) {
        KS::CKsObjectsMap<KS::CKsPublication> gathered;
        project->gatherPublications(gathered);
        for (KS::CKsPublication* publication : gathered.values()) {
            // Keeps one publication per id. If a restitution was stored first and its campaign
            // follows, the campaign takes over the same slot; in the opposite order the
            // restitution is skipped.
            auto same = std::find_if(publications.begin(), publications.end(),
                                     [publication](const QPointer<KS::CKsPublication>& p) {
                                         return p->publicationId() == publication->publicationId();
                                     });
            if (same == publications.end())
                publications.append(publication);
            else if ((*same)->restitution && !publication->restitution)
                *same = publication;
        }
    }
    std::vector<HistoryEntry> entries;
    for (const QPointer<KS::CKsPublication>& publication : qAsConst(publications)) {
        // A command run for an earlier publication may have led to the deletion of this one.
        if (!publication)
            continue;
        KS::CKsCommandListMyAnswers command(publication->modelId, publication->statementDate, false);
        const bool exchanged = command.exec(pageSession(), true, -1);
        if (m_buildAgain) {
            // Another project was chosen meanwhile: its build replaces this one.
            notifyRefreshFinished();
            return;
        }
        // One failed exchange abandons the whole pass. The list was cleared at the start and cards
        // are added only after this loop, so it stays empty rather than showing part of the
        // history.
        if (!exchanged) {
            notifyRefreshFinished();
            return;
        }
        // Must be tested again after exec, because the publication can vanish during the exchange.
        if (!publication)
            continue;
        const KS::CKsAnswerList list(command);
        for (const KS::ReplyEntity& entity : list.entities)
            entries.push_back(makeHistoryEntry(publication, list.axisColumns, entity));
    }
    std::stable_sort(entries.begin(), entries.end(), historyEntryLessThan);
    for (const HistoryEntry& entry : entries) {
        // Creating the item with the list as its parent also appends it, so the cards follow the
        // sorted order.
        auto* item = new QListWidgetItem(m_list);
        auto* card = new CampaignHistoryWidget(entry);
        QSize hint = card->sizeHint();
        // A hint with one negative side, such as 120 by -1, is replaced by the invalid QSize() as
        // a whole.
        if (hint.width() < 0 || hint.height() < 0)
            hint = QSize();
        item->setSizeHint(hint);
        m_list->setItemWidget(item, card);
    }
    notifyRefreshFinished();
}

void HistoryPage::onItemDoubleClicked(QListWidgetItem* item)
{
    // The cast gives null for an item without a card. The entry is then copied, so it stays usable
    // even if a rebuild deletes the card.
    auto* card = qobject_cast<CampaignHistoryWidget*>(m_list->itemWidget(item));
    if (!card)
        return;
    // The card's publication left the cache: the next build shows what remains.
    const HistoryEntry entry = card->entry();
    if (!entry.publication)
        return;
    // Locked before fill starts, so that another double click cannot reach the list meanwhile; the
    // popup's hide signal unlocks it.
    m_list->setEnabled(false);
    m_conversation->fill(entry.publication, entry.columns, entry.entity, false, this);
}

void HistoryPage::resizeEvent(QResizeEvent* event)
{
    // An open popup is fitted to the new page size; one that is not showing is kept hidden.
    if (m_conversation->isPopupVisible())
        m_conversation->setGeometryInside(this);
    else
        m_conversation->hide();
    HistoryPageBase::resizeEvent(event);
}

} // namespace KSUI
