/*
 * Shows the publications of one chosen project, as a mosaic of cards or as a sortable, filterable
 * table. A read checks the session, clears the page, takes the project's models from the cache or
 * the vault, then waits for the publication lists still missing; each answer or failure shortens
 * the wait, and the last one fills both views together. Cards and the spacers that stand in for
 * them sit in two parallel lists, where each index holds either a card or a spacer. Loading,
 * unread and unreachable flags decide which message is painted when there are no cards.
 */
#include "pages/publications/publications_page.h"

#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "pages/page_common.h"
#include "pages/publications/publication_table_model.h"
#include "pages/publications/publication_widget.h"
#include "protocol/command/error_queue.h"
#include "protocol/user/ks_user.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"
#include "ui/kit/widgets/card_list_fill.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"
#include "ui/kit/widgets/resize_table_wrapper_widget.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace KSUI {

namespace {
const char* const kSelectedStyle = "QPushButton {background-color:#a3a3a3;}";
const char* const kOtherStyle = "QPushButton {background-color:#f4f4f4;}";
constexpr int kGridSpacing = 10;
// Mosaics of more cards make them as they come into view.
constexpr int kEagerCards = 24;

// layoutCards starts from a new grid each time, because a QGridLayout keeps its row and column
// counts and their stretches after its items are taken out.
QGridLayout* newGrid()
{
    auto* grid = new QGridLayout;
    grid->setContentsMargins(kGridSpacing, kGridSpacing, kGridSpacing, kGridSpacing);
    grid->setSpacing(kGridSpacing);
    return grid;
}
} // namespace

PublicationsPage::PublicationsPage(QWidget* parent) : PublicationsPageBase(parent)
{
    initPagesResources();
    setCaption(QStringLiteral("Publications"));
    m_projectCombo = new HorizontalPaddingComboBox(20, 30, 30, this);
    m_projectCombo->setStyleSheet(pageComboStyleSheet());

    m_mosaicButton = new QPushButton(sharedIcon(QStringLiteral(":/icons/view_blocks")), QString(), this);
    m_listButton = new QPushButton(sharedIcon(QStringLiteral(":/icons/view_list")), QString(), this);
    m_mosaicButton->setFixedWidth(35);
    m_listButton->setFixedWidth(35);
    m_mosaicButton->setToolTip(tr("Mosaic view"));
    m_listButton->setToolTip(tr("List view"));
    connect(m_mosaicButton, &QPushButton::clicked, this, [this] { setListMode(false); });
    connect(m_listButton, &QPushButton::clicked, this, [this] { setListMode(true); });

    m_tableModel = new PublicationTableModel(this);
    m_proxy = new CGenericFilterProxyModel(this);
    // The view sees only the proxy, so a row number from the table is not a row of m_tableModel
    // once sorted or filtered: publicationAtProxyIndex does the mapping.
    m_proxy->setSourceModel(m_tableModel);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Sorts on the values and not on the shown text, so counts order as numbers and dates by time.
    m_proxy->setSortRole(PublicationTableModel::SortRole);
    m_proxy->setDynamicSortFilter(true);
    m_table = new QTableView(this);
    m_wrapper = new ResizeTableWrapperWidget(m_table, this);
    m_header = new FilterableHeaderView(Qt::Horizontal, m_table);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(15, 15, 15, 15);
    top->setSpacing(15);
    top->addWidget(m_projectCombo, 1);
    auto* switches = new QHBoxLayout;
    switches->setContentsMargins(0, 0, 0, 0);
    switches->setSpacing(0);
    switches->addWidget(m_mosaicButton);
    switches->addWidget(m_listButton);
    top->addLayout(switches);
    layout->addLayout(top);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);

    // The enabled button is the one that can be pressed: the mosaic is shown first, so its own
    // button starts disabled.
    m_mosaicButton->setEnabled(false);
    m_mosaicButton->setStyleSheet(QLatin1String(kSelectedStyle));
    m_listButton->setEnabled(true);
    m_listButton->setStyleSheet(QLatin1String(kOtherStyle));

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollArea"));
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea#ScrollArea { border: none; }"));
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_gridWidget = new QWidget(m_scroll);
    m_gridWidget->setObjectName(QStringLiteral("GridWidget"));
    m_gridWidget->setStyleSheet(QStringLiteral("QWidget#GridWidget { background: transparent; }"));
    m_gridWidget->setContentsMargins(0, 0, 0, 0);
    m_gridBox = new QVBoxLayout(m_gridWidget);
    m_gridBox->setContentsMargins(0, 0, 0, 0);
    m_grid = newGrid();
    m_gridBox->addLayout(m_grid);
    m_scroll->setWidget(m_gridWidget);
    m_scroll->setWidgetResizable(true);
    // A resize of the scroll area can change the number of columns; eventFilter then lays the
    // cards out again.
    m_scroll->installEventFilter(this);

    m_table->setModel(m_proxy);
    m_table->setHorizontalHeader(m_header);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Sideways only when the columns are wider than the view: an empty bar moves nothing.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setMouseTracking(true);
    m_table->verticalHeader()->hide();
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(0, Qt::AscendingOrder);
    connect(m_table, &QTableView::doubleClicked, this, &PublicationsPage::onPublicationTableDoubleClick);
    const KS::CKsUser* user = pageUser();
    // The privilege is read once, here: a page built without a user, or for one of privilege 0,
    // gets no context menu.
    if (user && user->privilege() > 0) {
        m_table->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_table, &QTableView::customContextMenuRequested, this,
                &PublicationsPage::onPublicationContextMenu);
    }

    m_header->setDefaultAlignment(Qt::AlignCenter);
    for (int c = 0; c < m_tableModel->columnCount(); ++c)
        m_header->setFilterEnabled(c, true);
    connect(m_header, &FilterableHeaderView::filterUpdated, m_proxy, &CGenericFilterProxyModel::updateFilter);
    // The counters' headers are longer than their values: every column fits
    // its header and contents, and the table scrolls sideways when the page is narrow.
    for (int c = 0; c < m_tableModel->columnCount(); ++c)
        m_header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    // On a wide window the last column takes what is left: the list spans the page.
    m_header->setStretchLastSection(true);
    m_table->viewport()->installEventFilter(this);

    // The order fixes the indexes setListMode uses: 0 for the mosaic, 1 for the table.
    m_stack->addWidget(m_scroll);
    m_stack->addWidget(m_wrapper);

    // A vault that already has projects fills the combo at once; otherwise projectListUpdated does
    // it when the pull answers.
    if (KS::DataVault* vault = followVault()) {
        if (!vault->projects().isEmpty())
            onProjectListUpdated();
        else
            vault->pullProjects();
    }
}

// Returns the current vault and moves the page's connections to it when it is not the one followed
// so far. Refresh calls this before each read, so that a replaced vault no longer reports to the
// page and the new one does.
KS::DataVault* PublicationsPage::followVault()
{
    KS::DataVault* vault = pageVault();
    if (vault != m_vault) {
        if (m_vault)
            disconnect(m_vault, nullptr, this, nullptr);
        m_vault = vault;
        if (vault) {
            connect(vault, &KS::DataVault::projectListUpdated, this, &PublicationsPage::onProjectListUpdated);
            connect(vault, &KS::DataVault::pullFailed, this, &PublicationsPage::onPullFailed);
        }
    }
    return vault;
}

PublicationsPage::~PublicationsPage()
{
    m_awaited.clear();
    // The rooms leave the grid before they go: the grid would delete them again.
    takeGridItems();
    // The places registered on the scroll area refer to the rooms, so they are forgotten before
    // the rooms are deleted. The cards are left to their parent widget.
    forgetCardPlaces(m_scroll);
    qDeleteAll(m_rooms);
    m_cards.clear();
    m_rooms.clear();
    m_publications.clear();
}

// Only changes which view is visible: a fill gives both views the same publications, so switching
// reads nothing.
void PublicationsPage::setListMode(bool list)
{
    m_mosaicButton->setEnabled(list);
    m_listButton->setEnabled(!list);
    m_mosaicButton->setStyleSheet(QLatin1String(list ? kOtherStyle : kSelectedStyle));
    m_listButton->setStyleSheet(QLatin1String(list ? kSelectedStyle : kOtherStyle));
    m_stack->setCurrentIndex(list ? 1 : 0);
}

void PublicationsPage::connectProject()
{
    if (!m_project)
        return;
    connect(m_project, &KS::CKsProject::aboutToBeDeleted, this, &PublicationsPage::onProjectAboutToBeDeleted);
    connect(m_project, &KS::CKsProject::modelListUpdated, this, &PublicationsPage::onModelListUpdated);
}

// Has to run before m_project is given another value; afterwards the old project could no longer
// be reached, and its signals would go on arriving here.
void PublicationsPage::disconnectProject()
{
    if (m_project)
        disconnect(m_project, nullptr, this, nullptr);
}

void PublicationsPage::setCurrentProject(KS::CKsProject* project)
{
    if (project != m_project) {
        disconnectProject();
        clearPublications();
        m_project = project;
        connectProject();
    }
    // Moving the combo to another row emits its change signal, and onProjectIndexChanged then
    // starts the read. With no project the id is -1, which matches no row and leads to the "Select
    // project" row.
    selectProjectInCombo(m_project ? m_project->id() : -1);
}

void PublicationsPage::onProjectListUpdated()
{
    KS::DataVault* vault = pageVault();
    // Rebuilding the combo changes its index several times; with signals blocked, none of these
    // starts a read.
    const bool blocked = m_projectCombo->blockSignals(true);
    // This runs for every new project list, so the old connection goes before the one below is
    // made: a choice must be handled once.
    disconnect(m_projectCombo, nullptr, this, nullptr);
    m_projectCombo->clear();
    if (vault) {
        for (KS::CKsProject* project : vault->projects().sortedByName(Qt::CaseInsensitive, true))
            m_projectCombo->addItem(QIcon(), project->name(), qlonglong(project->id()));
    }
    // The placeholder's data is a plain int, while project rows hold a 64-bit id.
    // selectProjectInCombo tells them apart by that type.
    m_projectCombo->insertItem(0, tr("Select project"), 0);
    connect(m_projectCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PublicationsPage::onProjectIndexChanged);
    selectProjectInCombo(m_project ? m_project->id() : -1);
    m_projectCombo->blockSignals(blocked);
}

void PublicationsPage::selectProjectInCombo(qint64 id)
{
    int row = -1;
    for (int i = 0; i < m_projectCombo->count(); ++i) {
        const QVariant data = m_projectCombo->itemData(i, Qt::UserRole);
        // Both type and value must match, so an id of 0 does not select the placeholder.
        if (data.type() == QVariant::LongLong && data.toLongLong() == id) {
            row = i;
            break;
        }
    }
    KS::DataVault* vault = pageVault();
    if (row >= 0) {
        // The pointer is fetched again from the vault by its id, so it follows the list the vault
        // holds now. An id without a row ends with no project and the placeholder selected.
        m_project = vault ? vault->projectById(id) : nullptr;
        m_projectCombo->setCurrentIndex(row);
    } else {
        m_project = nullptr;
        m_projectCombo->setCurrentIndex(0);
    }
}

void PublicationsPage::onProjectIndexChanged(int)
{
    disconnectProject();
    KS::DataVault* vault = pageVault();
    // The placeholder gives 0, hence no project: the refresh below then leaves the page cleared
    // without a pull.
    const qint64 id = m_projectCombo->currentData(Qt::UserRole).toLongLong();
    m_project = vault && id > 0 ? vault->projectById(id) : nullptr;
    connectProject();
    clearPublications();
    refresh(false);
}

void PublicationsPage::onProjectAboutToBeDeleted()
{
    // Drops the connections, the cards and the rows, then puts the combo back on its placeholder
    // while the project still exists.
    setCurrentProject(nullptr);
}

// Starts a read. With force the model list is pulled again; without it, models already in the
// cache are used and only their missing publication lists are asked for. Results arrive through
// onModelListUpdated and onPullFailed, so the page can still be loading when this returns.
void PublicationsPage::refresh(bool force)
{
    KS::DataVault* vault = followVault();
    if (!vault)
        return;
    // Counts the reads begun, so that readUnread can tell whether one started after the page was
    // shown.
    ++m_reads;
    // The session check is a round trip of its own: the wait shows from its start,
    // and only a read that fails this time says the server cannot be reached.
    if (m_project) {
        setLoading(true);
        m_unread = false;
        m_unreachable = false;
    }
    // What the page lists stays; a list never read is not said to be empty.
    m_unreachable = !vault->hasSession(&m_unreachableText);
    update();
    if (m_unreachable) {
        setLoading(false);
        return;
    }
    m_unread = false;
    // Only after the session is confirmed: clearing earlier would lose the list that a failed
    // check is meant to keep.
    clearPublications();
    if (!m_project) {
        setLoading(false);
        return;
    }
    if (!force && !m_project->models().isEmpty())
        onModelListUpdated(false);
    else
        vault->pullProjectModels(m_project, true);
}

// Works out which models still owe a publication list and asks for those. With pullModels every
// model is asked. Without it, take three models: one with its list loaded, one that announces
// publications but holds none, one with neither. Only the second is awaited.
void PublicationsPage::onModelListUpdated(bool pullModels)
{
    m_unread = false;
    clearPublications();
    if (!m_project) {
        setLoading(false);
        return;
    }
    // The project cannot be changed while answers are collected; fillListWidget or a failed model
    // pull enables the combo again.
    m_projectCombo->setEnabled(false);
    for (KS::CKsModel* model : m_project->models().values()) {
        if (pullModels || (model->hasPublications() && model->publications().isEmpty())) {
            // Unique, because the same model can come through here again while still connected,
            // and one answer should call the slot once.
            connect(model, &KS::CKsModel::publicationListUpdated, this,
                    &PublicationsPage::onModelPublicationsLoaded, Qt::UniqueConnection);
            // A model that leaves the cache will never answer.
            connect(model, &KS::CKsModel::aboutToBeDeleted, this,
                    &PublicationsPage::onModelPublicationsLoaded, Qt::UniqueConnection);
            m_awaited.insert(model);
        }
    }
    KS::DataVault* vault = pageVault();
    // A copy, because a pull refused at once comes back through onPullFailed and removes its model
    // from m_awaited while the loop below is running.
    const QList<KS::CKsModel*> awaited = m_awaited.values();
    // A pull refused before sending ends here, and fills the page when it was the last.
    if (awaited.isEmpty())
        fillListWidget();
    for (KS::CKsModel* model : awaited) {
        if (vault)
            vault->pullModelPublications(model, false);
    }
}

// Handles two failures. When the model list itself fails, there is nothing to show and loading
// ends with the reason. When one model's publications fail, that model counts as answered, so the
// others still get their cards; the unread flag then keeps an empty page from claiming there are
// no publications.
void PublicationsPage::onPullFailed(KS::PulledList list, QObject* parent, const QString& unreadText)
{
    // Failures for another project, or arriving when this page is not loading, are ignored here.
    if (list == KS::PulledList::Models && parent && parent == m_project && m_awaited.isEmpty() && m_loading) {
        m_unread = true;
        m_unreachableText = unreadText;
        m_projectCombo->setEnabled(true);
        setLoading(false);
        return;
    }
    auto* model = qobject_cast<KS::CKsModel*>(parent);
    if (list != KS::PulledList::Publications || !model || !m_awaited.contains(model))
        return;
    disconnect(model, nullptr, this, nullptr);
    m_awaited.remove(model);
    m_unread = true;
    m_unreachableText = unreadText;
    if (m_awaited.isEmpty())
        fillListWidget();
}

// One awaited model has answered or is about to be deleted; both end its wait. Of three awaited
// models, the first two calls only shorten the set and the third fills the page.
void PublicationsPage::onModelPublicationsLoaded()
{
    auto* model = static_cast<KS::CKsModel*>(sender());
    // An answer that is no longer awaited, after a clear for instance, must not trigger a fill.
    if (!model || !m_awaited.contains(model))
        return;
    disconnect(model, nullptr, this, nullptr);
    m_awaited.remove(model);
    if (m_awaited.isEmpty())
        fillListWidget();
}

// Creates a card and passes its navigation signals on as the page's own. Each kind is wired only
// to its own destination: replies for a campaign, the restitution and its stream for the other.
PublicationWidget* PublicationsPage::makeCard(KS::CKsModel* model, bool restitution)
{
    auto* card = new PublicationWidget(model, restitution, this);
    if (restitution) {
        connect(card, &PublicationWidget::shouldGoToRestitution, this,
                &PublicationsPage::shouldGoToRestitution);
        connect(card, &PublicationWidget::openRestitutionStreamRequested, this,
                &PublicationsPage::openRestitutionStreamRequested);
    } else {
        connect(card, &PublicationWidget::shouldGoToReplies, this, &PublicationsPage::shouldGoToReplies);
    }
    // The refresh clears the mosaic, this card included. The card outlives its own signal because
    // clearPublications defers the deletion.
    connect(card, &PublicationWidget::refreshRequest, this, [this] {
        notifyRefreshStarted();
        refresh(true);
        notifyRefreshFinished();
    });
    connect(card, &PublicationWidget::shouldGoToActions, this, &PublicationsPage::shouldGoToActions);
    connect(card, &PublicationWidget::shouldGoToActionPreview, this,
            &PublicationsPage::shouldGoToActionPreview);
    return card;
}

// Replaces a waiting room with its card, in the same grid cell. Returns null when the room belongs
// to a list that has since been cleared.
PublicationWidget* PublicationsPage::placeCard(int index, QSpacerItem* room, KS::CKsModel* model,
                                               bool restitution)
{
    // A room of an earlier fill is gone with its list.
    if (index >= int(m_rooms.size()) || m_rooms[index] != room)
        return nullptr;
    // The model may have been deleted since the fill, in which case the card is built with a null
    // one.
    PublicationWidget* card = makeCard(model, restitution);
    m_cards[index] = card;
    m_rooms[index] = nullptr;
    const int at = m_grid->indexOf(room);
    // On a page too narrow for one column the room is not in the grid. The card is then created
    // and recorded, and layoutCards places it when there is width.
    if (at >= 0) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        m_grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
        m_grid->takeAt(at);
        m_grid->addWidget(card, row, column);
        card->show();
    }
    // Taking the item out of the grid gave it back to the page, and m_rooms no longer lists it:
    // this is the last chance to free it.
    delete room;
    return card;
}

// Builds the cards and the table rows from the same pass over the models, so both views hold the
// same publications. A model yields a card for each kind it has, up to two. It is reached once
// nothing is awaited any more, including after failures, and ends the loading state.
void PublicationsPage::fillListWidget()
{
    if (!m_project) {
        qCritical("Publications page: no project to show");
        setLoading(false);
        m_projectCombo->setEnabled(true);
        return;
    }
    m_publications.clear();
    KS::DataVault* vault = pageVault();
    // The cards in mosaic order: a model's campaigns, then its restitutions.
    QList<QPair<KS::CKsModel*, bool>> kinds;
    for (KS::CKsModel* model : m_project->models().sortedByName(Qt::CaseInsensitive, true)) {
        if (!model->campaigns().isEmpty()) {
            m_publications += model->campaigns();
            kinds.append(qMakePair(model, false));
        }
        if (!model->restitutions().isEmpty()) {
            m_publications += model->restitutions();
            kinds.append(qMakePair(model, true));
        }
        // The thumbnail needs the details; the card is built without waiting and takes the preview
        // when the model signals its update.
        if (!model->detailsLoaded() && vault)
            vault->pullModelDetails(model, true, false);
    }
    // A long mosaic makes its first card, then the others as they come into
    // view: until then, spacers sized like the first card hold their room.
    const bool lazy = kinds.size() > kEagerCards;
    for (const auto& kind : qAsConst(kinds)) {
        // The first card is real even in a long mosaic, since the rooms take their size and size
        // policy from it.
        if (!lazy || m_cards.empty()) {
            m_cards.push_back(makeCard(kind.first, kind.second));
            m_rooms.push_back(nullptr);
            continue;
        }
        const PublicationWidget* first = m_cards.front();
        const QSize size =
            first->sizeHint().expandedTo(first->minimumSizeHint()).expandedTo(first->minimumSize());
        auto* room = new QSpacerItem(size.width(), size.height(), first->sizePolicy().horizontalPolicy(),
                                     first->sizePolicy().verticalPolicy());
        // Taken before the push, so it is the position this entry will have in both lists.
        // placeCard relies on it to find the room again.
        const int index = int(m_cards.size());
        // Guarded, because the card may be asked for long after the fill, when the model is gone.
        QPointer<KS::CKsModel> model(kind.first);
        const bool restitution = kind.second;
        addCardPlace(m_scroll, room, [this, index, room, model, restitution]() -> QWidget* {
            return placeCard(index, room, model, restitution);
        });
        m_cards.push_back(nullptr);
        m_rooms.push_back(room);
    }
    m_tableModel->setPublications(m_publications);
    m_wrapper->resetColumnWidths();
    // After the new rows are in, since the widths needed depend on their contents.
    fitLastColumn();
    layoutCards();
    m_projectCombo->setEnabled(true);
    setLoading(false);
}

void PublicationsPage::setLoading(bool loading)
{
    m_loading = loading;
    if (loading)
        startSpinner();
    else
        stopSpinner();
    // The painted message depends on the loading state, so the page has to repaint when it
    // changes.
    update();
}

// Empties both views and abandons the current wait. The project and the unread and unreachable
// flags stay as they are, for the caller to set.
void PublicationsPage::clearPublications()
{
    // An answer to an abandoned pull would otherwise still reach the page's slots.
    for (KS::CKsModel* model : qAsConst(m_awaited))
        disconnect(model, nullptr, this, nullptr);
    m_awaited.clear();
    takeGridItems();
    // Every card goes, placed or not (a width too narrow for one), and the
    // rooms of those still waiting.
    for (PublicationWidget* card : m_cards) {
        if (card) {
            card->hide();
            // Deferred, because this can run inside a signal sent by the card itself. Hidden
            // first, so that it does not stay visible until then.
            card->deleteLater();
        }
    }
    // Forgotten before the rooms are deleted, so that no place is left holding a freed room.
    forgetCardPlaces(m_scroll);
    qDeleteAll(m_rooms);
    m_cards.clear();
    m_rooms.clear();
    m_publications.clear();
    // The rows point at publications the next list may delete.
    m_tableModel->setPublications({});
    update();
}

// Gives how many minimum-width cards fit beside the scroll bar, each counted with one spacing. At
// 96 DPI with a bar of 17, a width of 1500 gives (1500 - 17 - 20) / 490 = 2, the division rounding
// down. A width of 520 gives 483 / 490 = 0, and layoutCards then places no card.
int PublicationsPage::mosaicColumns() const
{
    const QSize card = PublicationWidget::cardMinimumSize();
    const int w = m_scroll->width();
    const int b = m_scroll->verticalScrollBar()->sizeHint().width();
    return (w - b - 2 * kGridSpacing) / (card.width() + kGridSpacing);
}

// Empties the grid without destroying what it showed. Deleting the item of a card frees only the
// layout's wrapper and leaves the widget; a room is itself the item, so it is kept and remains
// reachable through m_rooms.
void PublicationsPage::takeGridItems()
{
    // From the end: each removal from the front would move all the others.
    for (int i = m_grid->count() - 1; i >= 0; --i) {
        QLayoutItem* item = m_grid->takeAt(i);
        // The rooms of waiting cards are the page's.
        if (item && !item->spacerItem())
            delete item;
    }
}

// Distributes cards and rooms over a fresh grid, then swaps it in for the old one. It runs after
// each fill and at each resize of the scroll area, and neither creates nor deletes a card.
void PublicationsPage::layoutCards()
{
    takeGridItems();
    QGridLayout* grid = newGrid();
    if (!m_cards.empty()) {
        const int columns = mosaicColumns();
        if (columns >= 1) {
            for (int i = 0; i < int(m_cards.size()); ++i) {
                if (m_rooms[i]) {
                    // Fills row by row: with 3 columns, index 7 goes to row 7 / 3 = 2, column 7 %
                    // 3 = 1.
                    grid->addItem(m_rooms[i], i / columns, i % columns);
                    continue;
                }
                grid->addWidget(m_cards[i], i / columns, i % columns);
                m_cards[i]->show();
            }
            for (int r = 0; r < grid->rowCount(); ++r)
                grid->setRowStretch(r, 1);
            // Set on every column, even those a short last row leaves empty, so that a single card
            // keeps its share of the width and does not spread over the page.
            for (int c = 0; c < columns; ++c)
                grid->setColumnStretch(c, 1);
        } else {
            for (PublicationWidget* card : m_cards) {
                if (card)
                    card->hide();
            }
            // Out of the grid, a room is nowhere.
            for (QSpacerItem* room : m_rooms) {
                if (room)
                    room->setGeometry(QRect());
            }
        }
        const QSize card = PublicationWidget::cardMinimumSize();
        // When more rows would fit than there are, an empty stretching row is added below to take
        // part of the spare height. At 96 DPI a height of 1000 gives 980 / 310, about 3.2, so a
        // mosaic of two rows gets one.
        const double rowsThatFit =
            double(m_scroll->height() - 2 * kGridSpacing) / double(card.height() + kGridSpacing);
        if (rowsThatFit > grid->rowCount())
            grid->setRowStretch(grid->rowCount(), 1);
    }
    m_gridBox->addLayout(grid);
    m_gridBox->removeItem(m_grid);
    // removeItem only detaches the layout, so it is deleted here. It was emptied at the start, and
    // no card or room goes with it.
    delete m_grid;
    m_grid = grid;
    update();
}

bool PublicationsPage::isEmptyMessageShown() const
{
    // Cards too wide for a narrow page are not placed, but they exist.
    return m_cards.empty() && !m_unreachable && !m_loading && !m_unread;
}

bool PublicationsPage::eventFilter(QObject* watched, QEvent* event)
{
    // The new size is already set when the Resize event arrives, so the layout can measure it. The
    // event is still passed on below.
    if (watched == m_scroll && event->type() == QEvent::Resize)
        layoutCards();
    if (watched == m_table->viewport() && event->type() == QEvent::Resize)
        fitLastColumn();
    return PublicationsPageBase::eventFilter(watched, event);
}

void PublicationsPage::fitLastColumn()
{
    // A stretched last column shrinks below its title when the columns are
    // wider than the view: it stretches only when they all fit.
    const int last = m_header->logicalIndex(m_header->count() - 1);
    int need = 0;
    for (int c = 0; c < m_header->count(); ++c) {
        if (m_header->isSectionHidden(c))
            continue;
        // The last column counts with the width it needs and not its present one, which may
        // include the stretch. If the others take 900 and it needs 120, a view of 1000 turns
        // stretching off and one of 1100 turns it on. The cast reaches sizeHintForColumn, which is
        // protected in QTableView but public in its base class.
        need += c == last ? std::max(m_header->sectionSizeHint(c),
                                     static_cast<QAbstractItemView*>(m_table)->sizeHintForColumn(c))
                          : m_header->sectionSize(c);
    }
    const bool stretch = need <= m_table->viewport()->width();
    // Set only on a change, to avoid another header layout at each resize.
    if (m_header->stretchLastSection() != stretch)
        m_header->setStretchLastSection(stretch);
}

// Existing cards suppress any message, even after a failed check, and so does a read in progress
// unless the server is unreachable. Both kinds of failure leave their reason in the same text.
QString PublicationsPage::shownText() const
{
    if (!m_cards.empty() || (m_loading && !m_unreachable))
        return QString();
    // A list never read is not said to be empty: the page says why.
    return m_unreachable || m_unread ? m_unreachableText : tr("You don't have any publications");
}

void PublicationsPage::showEvent(QShowEvent* event)
{
    PublicationsPageBase::showEvent(event);
    // Queued: the window sets the project it shows after showing the page, and
    // a project read meanwhile is not read twice.
    m_readsAtShow = m_reads;
    QMetaObject::invokeMethod(this, &PublicationsPage::readUnread, Qt::QueuedConnection);
}

void PublicationsPage::readUnread()
{
    // A page shown again reads what a failure left unread, rather than keep
    // saying the server could not be reached.
    if (isVisible() && m_reads == m_readsAtShow && m_project && (m_unread || m_unreachable) && !m_loading)
        refresh(true);
}

void PublicationsPage::paintEvent(QPaintEvent* event)
{
    const QString text = shownText();
    // The text starts 80 pixels down, below the row of controls. The painter ends with this block,
    // before the base class paints: a widget accepts one active painter at a time.
    if (!text.isEmpty()) {
        QPainter painter(this);
        painter.setPen(QColor(QStringLiteral("#676767")));
        const QRect area(0, 80, width(), height() - 80);
        painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    }
    PublicationsPageBase::paintEvent(event);
}

KS::CKsPublication* PublicationsPage::publicationAtProxyIndex(const QModelIndex& proxyIndex) const
{
    // A click below the last row gives an invalid index, hence no publication.
    if (!proxyIndex.isValid())
        return nullptr;
    const QModelIndex source = m_proxy->mapToSource(proxyIndex);
    return source.isValid() ? m_tableModel->publicationAt(source.row()) : nullptr;
}

void PublicationsPage::onPublicationTableDoubleClick(const QModelIndex& proxyIndex)
{
    KS::CKsPublication* publication = publicationAtProxyIndex(proxyIndex);
    if (!publication)
        return;
    if (publication->restitution)
        emit shouldGoToRestitution(publication);
    else
        emit shouldGoToReplies(publication);
}

// Builds the menu for the row under the position, or returns null where there is none. The caller
// owns the result, which has no parent.
QMenu* PublicationsPage::createContextMenu(const QPoint& pos)
{
    QPointer<KS::CKsPublication> publication = publicationAtProxyIndex(m_table->indexAt(pos));
    if (!publication)
        return nullptr;
    auto* menu = new QMenu;
    QAction* actions = menu->addAction(sharedIcon(QStringLiteral(":/svgicons/actions")), tr("Go to actions"));
    actions->setShortcut(QKeySequence());
    actions->setEnabled(publication->hasValidationRight);
    // The menu stays open while events go on being processed, so the publication can be deleted
    // before a choice is made. The guarded copy then reads null and nothing is emitted.
    connect(actions, &QAction::triggered, this, [this, publication] {
        if (publication)
            emit shouldGoToActions(m_project, publication->modelId);
    });
    const bool restitution = publication->restitution;
    QAction* go =
        menu->addAction(sharedIcon(restitution ? QStringLiteral(":/svgicons/dashboard-grey")
                                               : QStringLiteral(":/svgicons/dcp-without-dspd-grey")),
                        restitution ? tr("Go to restitution") : tr("Go to replies"));
    go->setShortcut(QKeySequence());
    connect(go, &QAction::triggered, this, [this, publication, restitution] {
        if (!publication)
            return;
        if (restitution)
            emit shouldGoToRestitution(publication);
        else
            emit shouldGoToReplies(publication);
    });
    return menu;
}

void PublicationsPage::onPublicationContextMenu(const QPoint& pos)
{
    // The menu is freed on return, after exec has closed it and the chosen action has run.
    std::unique_ptr<QMenu> menu(createContextMenu(pos));
    // The position is in viewport coordinates, as indexAt expects, so it is the viewport that maps
    // it to the screen.
    if (menu)
        menu->exec(m_table->viewport()->mapToGlobal(pos));
}

} // namespace KSUI
