/*
 * Shows the replies to one campaign in a filterable table, with date combos, a command panel and a
 * conversation popup opened from a row. refresh checks the session, may run a polling, then loops
 * until the answer received belongs to the campaign shown at that moment; showAnswers then
 * rebuilds the table, widths, panel and filters in a fixed order. Three ids steer the display:
 * m_rowsId for the table's rows, m_readId for the last successful read and m_unreadId for a failed
 * one. m_loads counts loads under way, during which the panel waits.
 */
#include "pages/replies/replies_page.h"

#include "pages/conversation/conversation_popup_frame.h"

#include "actions/wait/wait_finished_dialog.h"
#include "actions/wait/wait_polling.h"
#include "admin/variables/variable_menus.h"
#include "app/dialogs/message_dialogs.h"
#include "core/error/error_manager.h"
#include "model/action/kernel_actions.h"
#include "model/commands/model_view_commands.h"
#include "model/model/ks_model.h"
#include "model/vault/data_vault.h"
#include "pages/page_common.h"
#include "pages/publications/publication_chart_view.h"
#include "pages/publications/publication_right_panel.h"
#include "pages/replies/replies_delegate.h"
#include "pages/replies/replies_proxy_model.h"
#include "pages/replies/replies_table_model.h"
#include "protocol/command/error_queue.h"
#include "protocol/command/session_commands.h"
#include "protocol/commands/answer_commands.h"
#include "protocol/commands/answer_status.h"
#include "protocol/commands/file_commands.h"
#include "protocol/commands/list_commands.h"
#include "protocol/user/ks_user.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/widgets/cursor_aware_table_view.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"
#include "ui/kit/widgets/popup_frame.h"
#include "ui/kit/widgets/resize_table_wrapper_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>

namespace KSUI {

namespace {

// Any one of the five rights is enough to open the conversation.
bool grantsConversation(const KS::ReplyRecord& record)
{
    return record.hasValidationRight || record.hasQuestionnaireViewRight || record.hasAnswerViewRight ||
           record.hasAnswerViewRightForModif || record.hasQuestionnaireViewRightForModif;
}

} // namespace

RepliesPage::RepliesPage(QWidget* parent) : RepliesPageBase(parent)
{
    initPagesResources();
    setCaption(QStringLiteral("Replies"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Both combos share one slot, which finds out by the visible frame which of them was used.
    const auto makeCombo = [this](QWidget* parent) {
        auto* combo = new HorizontalPaddingComboBox(20, 30, 30, parent);
        combo->setStyleSheet(pageComboStyleSheet());
        connect(combo, QOverload<int>::of(&QComboBox::activated), this,
                &RepliesPage::onStatementDateActivated);
        return combo;
    };

    m_topFrame = new QFrame(this);
    m_topFrame->setStyleSheet(QStringLiteral("QFrame { background:  transparent; }"));
    m_topFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* topLayout = new QVBoxLayout(m_topFrame);
    topLayout->setContentsMargins(15, 15, 15, 15);
    m_topCombo = makeCombo(m_topFrame);
    topLayout->addWidget(m_topCombo);

    auto* greyFrame = new QFrame(this);
    greyFrame->setStyleSheet(
        QStringLiteral("QFrame { background: #F3F3F3; border-top: 1px solid lightgrey; }"));
    greyFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* greyLayout = new QVBoxLayout(greyFrame);
    greyLayout->setContentsMargins(15, 15, 15, 0);
    m_rightCombo = makeCombo(greyFrame);
    greyLayout->addWidget(m_rightCombo);

    m_model = new RepliesTableModel(this);
    m_proxy = new RepliesProxyTableModel(m_model);
    m_proxy->setSourceModel(m_model);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setSortRole(RepliesTableModel::SortRole);
    m_proxy->setFilterRole(RepliesTableModel::FilterRole);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);

    m_table = new CursorAwareTableView(this);
    m_table->setCursorRole(RepliesTableModel::CursorRole);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Sideways only when the columns are wider than the view: an empty bar moves nothing.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setMouseTracking(true);
    m_table->verticalHeader()->hide();
    m_table->setItemDelegate(new RepliesDelegate(m_table));
    m_table->setObjectName(QStringLiteral("TableView"));
    m_table->setStyleSheet(
        QStringLiteral("QTableView#TableView { border-top: 1px solid lightgrey; border-bottom: 1px solid "
                       "lightgrey; border-left: none; border-right: 1px solid lightgrey; }"));
    m_header = new FilterableHeaderView(Qt::Horizontal, m_table);
    // The same role as the proxy's filter role, so that the values ticked in the header are the
    // ones the proxy compares.
    m_header->valueRole = RepliesTableModel::FilterRole;
    m_header->setObjectName(QStringLiteral("RepliesHeaderView"));
    m_header->setStyleSheet(
        QStringLiteral("QHeaderView#RepliesHeaderView { border-top: none; border-left: "
                       "none; border-right: none; border-bottom: 1px solid lightgrey; }"));
    m_table->setModel(m_proxy);
    m_table->setHorizontalHeader(m_header);
    m_table->setSortingEnabled(true);
    m_wrapper = new ResizeTableWrapperWidget(m_table, this);

    m_panel = new PublicationRightPanel(false, this);
    m_panel->setMinimumWidth(200);
    m_rightFrame = new QFrame(this);
    m_rightFrame->setStyleSheet(QStringLiteral("QFrame { background:  transparent; }"));
    m_rightFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* rightLayout = new QVBoxLayout(m_rightFrame);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(greyFrame, 0);
    rightLayout->addWidget(m_panel, 1);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(m_wrapper, 1);
    body->addWidget(m_rightFrame, 0);
    layout->addWidget(m_topFrame, 0);
    layout->addLayout(body, 1);

    // Where the rows would be, the page says why they were not read.
    m_unreadLabel = new QLabel(m_table->viewport());
    m_unreadLabel->setTextFormat(Qt::PlainText);
    m_unreadLabel->setWordWrap(true);
    m_unreadLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_unreadLabel->setStyleSheet(QStringLiteral("QLabel { color: #676767; background: transparent; }"));
    // The label covers the viewport, so without this it would take the clicks meant for the table.
    m_unreadLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_unreadLabel->hide();
    // The label is in no layout; the event filter gives it its geometry each time the viewport is
    // resized.
    m_table->viewport()->installEventFilter(this);

    m_contextMenu = new QMenu(this);
    m_clearValidations =
        m_contextMenu->addAction(tr("Clear Validations"), this, &RepliesPage::onClearValidations);
    connect(m_panel->chartView(), &PublicationChartView::rightClicked, this, [this](QMouseEvent* event) {
        // Clearing validations acts on replies: before they are read the entry
        // shows disabled, so that the click is seen to wait.
        m_clearValidations->setEnabled(!m_panel->isWaiting());
        m_contextMenu->popup(event->globalPos());
    });

    const auto updateCount = [this] { m_panel->setSelectedEntityCount(m_proxy->checkedCount()); };
    connect(m_model, &RepliesTableModel::oneSelected, this, updateCount);
    // Queued because the proxy's own slot for this signal is connected after this one: called
    // directly, the count would be taken before the proxy has updated the boxes.
    connect(m_header, &FilterableHeaderView::checkboxTriggered, this, updateCount, Qt::QueuedConnection);
    connect(m_header, &FilterableHeaderView::checkboxTriggered, m_proxy,
            &RepliesProxyTableModel::updateGlobalCheckState);
    connectFilterSignal();
    connect(m_header, &FilterableHeaderView::selectAllChanged, this, &RepliesPage::onSelectAllFiltersChanged);
    connect(m_header, &QHeaderView::sectionClicked, this, &RepliesPage::onSortColumn);
    connect(m_table, &QAbstractItemView::doubleClicked, this, &RepliesPage::onRowDoubleClicked);

    m_commands = std::make_unique<RepliesCommands>(m_proxy, m_panel, this);
    PublicationPanelCommands::Setup setup;
    setup.reopenTitle = tr("Publication reopening");
    setup.reopenText = tr("Are you sure about reopening the publication ?");
    setup.closeTitle = tr("Publication closing");
    setup.closeText = tr("Are you sure about closing the publication ?");
    setup.deleteTitle = tr("Delete publication");
    setup.deleteText = tr("Are your sure about deleting this publication ?");
    setup.historyTitle = tr("Delete history");
    setup.historyText = tr("Do you want to delete the publication's history ?");
    setup.yes = tr("Yes");
    setup.no = tr("No");
    setup.cancel = tr("Cancel");
    setup.historyMayCancel = true;
    setup.chooseClosingMessage = true;
    setup.reloadWhenClosed = true;
    m_panelCommands = std::make_unique<PublicationPanelCommands>(m_panel, setup);
    connect(m_panel, &PublicationRightPanel::integrateRepliesBtnClicked, this,
            &RepliesPage::onIntegrateReplies);
    connect(m_panel, &PublicationRightPanel::followUpBtnClicked, this, &RepliesPage::onFollowUp);
    connect(m_panel, &PublicationRightPanel::validateBtnClicked, this, &RepliesPage::onValidate);
    connect(m_panel, &PublicationRightPanel::statusCheckBoxClicked, this,
            &RepliesPage::executeCampaignStatusChange);
    connect(m_panel, &PublicationRightPanel::deleteButtonClicked, this, &RepliesPage::executeDelete);
    connect(m_panel, &PublicationRightPanel::actionsBtnClicked, this, [this] {
        if (m_publication && m_publication->model())
            emit shouldGoToActions(m_publication->model()->project(), m_publication->modelId);
    });
    connect(m_panel, &PublicationRightPanel::publicationsBtnClicked, this, [this] {
        if (m_publication && m_publication->model())
            emit shouldGoToPublications(m_publication->model()->project());
    });
    // Hidden until updateLayoutForRights finds a publication with the validation right; until then
    // the top combo is the one in view.
    m_rightFrame->hide();
}

// The stored connection also serves as a flag: calling this twice does not connect twice, which
// would run each filter update twice.
void RepliesPage::connectFilterSignal()
{
    if (!m_filterConnection)
        m_filterConnection = connect(
            m_header, &FilterableHeaderView::filterUpdated, this,
            QOverload<std::vector<QVariantList>*, std::vector<bool>*>::of(&RepliesPage::onFilterUpdated));
}

// May be called when already disconnected. The handle is emptied so that connectFilterSignal
// connects again.
void RepliesPage::disconnectFilterSignal()
{
    disconnect(m_filterConnection);
    m_filterConnection = QMetaObject::Connection();
}

// The two frames exclude each other. With the validation right the right frame shows the panel and
// its own date combo; otherwise, or with no publication, only the top combo is shown.
void RepliesPage::updateLayoutForRights()
{
    const bool validation = m_publication && m_publication->hasValidationRight;
    m_topFrame->setVisible(!validation);
    m_rightFrame->setVisible(validation);
}

// Changes the shown campaign without reading its replies; the rows follow at the next refresh.
// Null is accepted and ends the method once the layout is updated.
void RepliesPage::setPublication(KS::CKsPublication* publication)
{
    if (publication == m_publication)
        return;
    // The slot empties the page without asking who sent the signal, so a former campaign must not
    // stay connected to it.
    if (m_publication)
        disconnect(m_publication, &KS::CKsPublication::aboutToBeDeleted, this,
                   &RepliesPage::onPublicationAboutToBeDeleted);
    m_publication = publication;
    RepliesPageBase::setPublication(publication);
    updateLayoutForRights();
    if (!publication)
        return;
    // Until its replies are read the panel shows none of its values and its commands wait.
    const bool read = publication->publicationId() == m_readId;
    m_panel->setWaiting(m_loads > 0 || !read);
    // m_integrationText comes from the last records shown, so it is passed on only if the campaign
    // is the one last read. Otherwise the panel gets an empty text rather than another campaign's
    // date.
    m_panel->setPublication(publication, read ? m_integrationText : QString());
    updateUnreadLabel();
    connect(publication, &KS::CKsPublication::aboutToBeDeleted, this,
            &RepliesPage::onPublicationAboutToBeDeleted);
    const KS::KsPublicationId id = publication->publicationId();
    // The dates name the shown campaign, whoever chose it.
    for (HorizontalPaddingComboBox* combo : {m_topCombo, m_rightCombo}) {
        // setCurrentIndex does not emit activated, so aligning the combos starts no reload.
        for (int row = 0; row < combo->count(); ++row) {
            if (combo->itemData(row).value<KS::KsPublicationId>() == id)
                combo->setCurrentIndex(row);
        }
    }
    if (!(id == m_currentId)) {
        // The filters belong to one publication; a reload handing over a new
        // object for the same one keeps them.
        m_currentId = id;
        m_filteredColumns.clear();
        m_savedFilters.clear();
    }
}

// Also forgets the current id and the filters: the same campaign set again later counts as a new
// one and starts unfiltered.
void RepliesPage::onPublicationAboutToBeDeleted()
{
    m_publication = nullptr;
    RepliesPageBase::setPublication(nullptr);
    m_currentId = {-1, QDate()};
    m_filteredColumns.clear();
    m_savedFilters.clear();
}

void RepliesPage::updateCaption()
{
    if (!m_publication || !m_publication->model())
        return;
    emit captionUpdated(tr("Campaign %1").arg(m_publication->modelName()));
}

void RepliesPage::hideConversation()
{
    if (m_conversation)
        m_conversation->hidePopup(true);
}

void RepliesPage::resizeEvent(QResizeEvent* event)
{
    if (m_conversation) {
        if (m_conversation->isPopupVisible())
            m_conversation->setGeometryInside(this);
        else
            m_conversation->hide();
    }
    RepliesPageBase::resizeEvent(event);
}

// Refills both combos, as either may be the visible one, and selects the shown campaign by its id.
// If that campaign is not in the list, the first date remains current. The model must not be null.
void RepliesPage::fillStatementDates(KS::CKsModel* model)
{
    const KS::KsPublicationId shown = m_publication ? m_publication->publicationId() : KS::KsPublicationId();
    for (HorizontalPaddingComboBox* combo : {m_topCombo, m_rightCombo}) {
        combo->clear();
        for (KS::CKsPublication* campaign : model->campaigns()) {
            combo->addItem(statementDateText(campaign->statementDate),
                           QVariant::fromValue(campaign->publicationId()));
            if (campaign->publicationId() == shown)
                combo->setCurrentIndex(combo->count() - 1);
        }
    }
}

// Brings the panel and the caption in line with the records just shown. The panel is filled only
// with the validation right, without which its frame is hidden.
void RepliesPage::updateRightPanel(const std::vector<KS::ReplyRecord>& records)
{
    if (!m_publication)
        return;
    if (m_publication->hasValidationRight) {
        // Stays "N/A" unless the publication has both a model and an integration action; only then
        // is the last integration date worked out from the records.
        m_integrationText = QStringLiteral("N/A");
        if (m_publication->model() && m_publication->integrationAction())
            m_integrationText = localDateTimeText(KS::lastIntegrationDateOf(records));
        m_panel->setPublication(m_publication, m_integrationText);
    }
    updateLayoutForRights();
    m_panel->setSelectedEntityCount(m_proxy->checkedCount());
    updateCaption();
}

// Calls must come in pairs, which refresh ensures with a scope guard. If a second load begins
// inside a first, the count goes 1, 2, 1, 0 and the spinner stops only at the last step.
void RepliesPage::setLoading(bool loading)
{
    // A reload run from inside another's wait (a command's) ends before it.
    m_loads += loading ? 1 : -1;
    if (m_loads > 0)
        startSpinner();
    else
        stopSpinner();
    // The end of the loads is not enough to free the panel: it keeps waiting while the shown
    // campaign is not the one last read, as after a failed read.
    m_panel->setWaiting(m_loads > 0 || !m_publication || !(m_publication->publicationId() == m_readId));
    updateUnreadLabel();
}

// The text appears only when no load is running and the shown campaign is the one whose read
// failed, so it disappears as soon as another campaign is set.
void RepliesPage::updateUnreadLabel()
{
    const bool unread = m_loads == 0 && m_publication && m_publication->publicationId() == m_unreadId;
    m_unreadLabel->setText(unread ? m_unreadText : QString());
    m_unreadLabel->setVisible(unread);
}

// Empties the table and records why the shown campaign has no rows. An empty text stands for a
// reason not known here and is replaced by a general sentence.
void RepliesPage::showUnread(const QString& text)
{
    if (!m_publication)
        return;
    // Rows of an earlier read are not this one's: they go, and the page says why
    // in their place. A refusal's box tells its reason; the page still says
    // that nothing was read.
    m_readId = {-1, QDate()};
    // An empty list takes the same path as a real one, so the count, chart and widths are redone
    // too.
    showAnswers(KS::CKsAnswerList());
    if (!m_publication)
        return;
    m_unreadId = m_publication->publicationId();
    m_unreadText = text.isEmpty() ? tr("The replies of this campaign could not be read.") : text;
    // Called during a load this keeps the label hidden; setLoading(false) shows it once the count
    // is back to zero.
    updateUnreadLabel();
}

bool RepliesPage::eventFilter(QObject* watched, QEvent* event)
{
    // The margins are 10 pixels on each side and 20 at the top: in a viewport of 400 by 300 the
    // label starts at (10, 20) and measures 380 by 280. The event then goes on to the base, so the
    // table still handles its own resize.
    if (watched == m_table->viewport() && event->type() == QEvent::Resize)
        m_unreadLabel->setGeometry(m_table->viewport()->rect().adjusted(10, 20, -10, 0));
    return RepliesPageBase::eventFilter(watched, event);
}

// Reads the shown campaign's replies from the server. It returns early without a vault,
// publication or model, when a load is already under way, or when the page guard is not granted. A
// failed session check or list request ends in showUnread, a successful one in showAnswers.
void RepliesPage::refresh(bool /*force*/)
{
    KS::DataVault* vault = pageVault();
    if (!vault || !m_publication || !m_publication->model())
        return;
    // The wait shows from the session check on, a round trip of its own, with
    // no row of another campaign under this one's panel.
    dropRowsOfOtherCampaign();
    // A reload under way reads the campaign shown when its waits end: one
    // picked meanwhile is read there, rather than refused by the guard.
    if (m_loads > 0)
        return;
    setLoading(true);
    // Runs on every return below. It is declared before the reconnect guard and so runs after it:
    // the filter signal is back before the loading state ends.
    const auto loaded = qScopeGuard([this] { setLoading(false); });
    QString unreachable;
    if (!vault->hasSession(&unreachable)) {
        showUnread(unreachable);
        return;
    }
    PageRefreshGuard guard;
    if (!guard.taken())
        return;
    // The header's filter updates are held back during the waits. showAnswers reconnects on its
    // own; the guard on the next line covers the returns that do not reach it.
    disconnectFilterSignal();
    const auto reconnect = qScopeGuard([this] { connectFilterSignal(); });
    if (m_conversation && m_conversation->isPopupVisible())
        m_conversation->hidePopup(false);

    // A response other than "1" starts a polling before the replies are read. If the status
    // request itself fails, the polling is skipped and the read goes on.
    KS::CKsCommandPollStatus pollStatus;
    if (pollStatus.exec(pageSession(), true, -1) && pollStatus.isOk() &&
        pollStatus.responseText() != QLatin1String("1")) {
        // The refresh state ends before the polling, which shows a wait dialog of its own.
        notifyRefreshFinished();
        const KS::CKsUser* user = pageUser();
        // The polling's log is shown only to a user of privilege 2 or more; with no user it is not
        // shown.
        doPolling(user && user->privilege() >= 2);
    }

    // Each request waits in a local loop, where the user may pick another
    // campaign and the shown one may leave the cache: after each wait the
    // campaign shown then is the one read, and an answer for another is dropped.
    QPointer<KS::CKsModel> pulled;
    // With campaign A shown, the first pass pulls its model and the second requests A's replies.
    // If the user picks B of the same model during that wait, the answer for A is dropped and the
    // third pass requests B.
    while (m_publication) {
        QPointer<KS::CKsModel> model = m_publication->model();
        if (!model)
            return;
        // Each model is pulled once per run. If a pull leaves another model object behind the
        // publication, the pointers differ and that one is pulled in its turn.
        if (model != pulled) {
            pulled = model;
            vault->pullPublications(model, true);
            if (model)
                fillStatementDates(model);
            // Tested again because the pull above waits too, and the model may have been deleted
            // during it.
            if (model)
                vault->pullActions(model, true);
            continue;
        }
        const KS::KsPublicationId id = m_publication->publicationId();
        KS::CKsCommandListReponse command(id.modelId, id.statementDate, true);
        const bool read = command.exec(pageSession(), true, -1) && command.isOk();
        // This comes before the test of read, so that a failure for a campaign no longer shown is
        // dropped as well and puts no message under the new one.
        if (!m_publication || !(m_publication->publicationId() == id))
            continue;
        if (!read) {
            // A server out of reach is told apart from a refused request: the first gets its own
            // text, the second the general sentence of showUnread.
            showUnread(command.networkError() ? KS::unreachableServerText(pageSession().instance.name)
                                              : QString());
            return;
        }
        m_readId = id;
        // A successful read withdraws an earlier failure, so its text is not shown again.
        m_unreadId = {-1, QDate()};
        showAnswers(KS::CKsAnswerList(command));
        return;
    }
}

// Empties the table when its rows belong to another campaign than the one shown. The campaign's
// own rows stay in view while they are read again. showAnswers records the new id even for an
// empty list, so a second call does nothing.
void RepliesPage::dropRowsOfOtherCampaign()
{
    if (!m_publication || m_publication->publicationId() == m_rowsId)
        return;
    showAnswers(KS::CKsAnswerList());
    if (m_publication && m_publication->model())
        fillStatementDates(m_publication->model());
}

// Replaces the rows and everything derived from them. The order counts: the model is reset first,
// then come the widths, the sort and the panel, and the filters go last. It leaves m_readId alone,
// because it also serves to show an empty list for a campaign not read yet.
void RepliesPage::showAnswers(KS::CKsAnswerList list)
{
    // The header's filter lists are rebuilt below; the proxy takes them at the end.
    disconnectFilterSignal();
    m_rowsId = m_publication ? m_publication->publicationId() : KS::KsPublicationId{-1, QDate()};
    m_model->setAnswers(m_publication, std::move(list));
    // The model's reset has made the header rebuild its sections and filter
    // lists for the new columns; setting the same model again would read every
    // column once more.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_header->setFilterEnabled(c, c != 0);
    // The fixed widths are set before the wrapper is asked to reset, so that it shares out what
    // they leave.
    fitFixedColumns();
    m_wrapper->resetColumnWidths();
    m_panel->refreshChart();
    // Sorts by the first axis column after each load, whatever column the user had sorted by.
    m_table->sortByColumn(RepliesTableModel::FixedColumns, Qt::AscendingOrder);
    updateRightPanel(m_model->records());
    // Has to come before the lines below: the filters they send out reach the proxy through this
    // connection.
    connectFilterSignal();
    // The reset left every column accepting all its values: handing those over
    // clears the filters without reading the columns again.
    if (!m_filteredColumns.isEmpty())
        m_header->setSectionFilters(m_savedFilters);
    else
        m_header->emitFilterUpdated();
}

void RepliesPage::fitFixedColumns()
{
    // The status and the dates are read whole; the axis columns share the rest.
    // Their widths come from their longest possible texts, not from the rows:
    // measuring thousands of rows at every layout would cost more than it shows.
    // Each is what the delegate needs to draw that text unelided, nothing more:
    // every pixel spent here is taken from the shared columns.
    int status = 0;
    for (const RepliesTableModel::StatusText& text : RepliesTableModel::statusTexts())
        status = std::max(status, RepliesDelegate::cellWidth(m_table, text.text, text.warning));
    const int date = RepliesDelegate::cellWidth(m_table, widestDateTimeText(m_table->font()));
    // An empty text leaves the margins and the grid line, to which the check box is added. With a
    // focus margin of 3, a grid and a 13 pixel indicator this makes 2 * (3 + 1) + 1 + 13 = 22.
    const int check = RepliesDelegate::cellWidth(m_table, QString()) +
                      m_table->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_table);
    const int widths[RepliesTableModel::FixedColumns] = {check, status, date, date, date};
    // Also bounded by the model's column count, since a mode may be set only on a section that
    // exists.
    for (int c = 0; c < RepliesTableModel::FixedColumns && c < m_model->columnCount(); ++c) {
        m_header->setSectionResizeMode(c, QHeaderView::Fixed);
        // Never narrower than the header's own hint, so that a title longer than its values is not
        // cut.
        m_header->resizeSection(c, std::max(widths[c], m_header->sectionSizeHint(c)));
    }
    // Dates among the axis columns are as wide as the dates above; the other
    // axis columns share the rest.
    const std::vector<KS::ReplyAxisColumn>& axes = m_model->columns();
    for (int axis = 0; axis < int(axes.size()); ++axis) {
        const int c = RepliesTableModel::FixedColumns + axis;
        if (axes[size_t(axis)].type == QLatin1String("System.DateTime")) {
            m_header->setSectionResizeMode(c, QHeaderView::Fixed);
            m_header->resizeSection(c, std::max(date, m_header->sectionSizeHint(c)));
        } else {
            // Set explicitly because the same column may have been a fixed date column for the
            // campaign shown before.
            m_header->setSectionResizeMode(c, QHeaderView::Interactive);
        }
    }
}

// Reads the list again as a refresh of the page, with the started and finished notifications
// around it.
void RepliesPage::reloadNow()
{
    // Inside a reload's wait the reload under way reads what shows; the window's
    // refresh state is its own to end.
    if (m_loads > 0) {
        // With a load under way this call reads nothing itself: it removes rows of another
        // campaign, if there are any, and returns.
        refresh(true);
        return;
    }
    notifyRefreshStarted();
    refresh(true);
    notifyRefreshFinished();
}

void RepliesPage::onIntegrateReplies()
{
    m_commands->integrate(m_publication);
}

void RepliesPage::onFollowUp()
{
    follow(m_commands->followUp(m_publication));
}

void RepliesPage::onValidate()
{
    follow(m_commands->validate());
}

void RepliesPage::onClearValidations()
{
    follow(m_commands->clearValidations(m_publication));
}

void RepliesPage::executeCampaignStatusChange(bool checked)
{
    follow(m_panelCommands->changeState(m_publication, checked, this));
}

void RepliesPage::executeDelete()
{
    follow(m_panelCommands->remove(m_publication, this));
}

// Refresh reads the list quietly, while Reload goes through reloadNow and its notifications.
// Nothing leaves the page as it is.
void RepliesPage::follow(RepliesCommands::Then then)
{
    if (then == RepliesCommands::Then::Refresh)
        refresh(true);
    else if (then == RepliesCommands::Then::Reload)
        reloadNow();
}

void RepliesPage::follow(PublicationPanelCommands::Then then)
{
    if (then == PublicationPanelCommands::Then::Reload)
        reloadNow();
    else if (then == PublicationPanelCommands::Then::GoBack)
        emit shouldGoToPrevious();
}

// Fills the menu with variables, runs it and disposes of it: the caller must not use the menu
// afterwards. The chosen token is handed to slot. A null menu is ignored.
void RepliesPage::showMenu(QMenu* menu, QPoint globalPos, std::function<void(QString)> slot)
{
    if (!menu)
        return;
    // The slot is captured by copy and tested, as calling an empty std::function would throw.
    const WidgetUtils::InsertCallback insert = [slot](const QString& token) {
        if (slot)
            slot(token);
    };
    WidgetUtils::addSystemVariablesMenu(menu, insert, -1);
    WidgetUtils::addAnswerVariablesMenu(menu, 5, insert);
    if (m_publication && m_publication->model()) {
        WidgetUtils::addRootColumnsMenu(menu, m_publication->model(), insert);
        // A publication may have no launch action; the menu then goes without the kernel columns.
        if (KS::CKsActionLaunchCampaign* launch = m_publication->launchAction())
            WidgetUtils::addKernelColumnsMenu(menu, m_publication->model(), launch->launchConfig(), insert);
    }
    menu->exec(globalPos);
    menu->deleteLater();
}

void RepliesPage::onConversationRefreshRequested()
{
    reloadNow();
}

// Starts a polling on the server, waits for its end behind a dialog the user can cancel, and emits
// pollingOk or pollingError. A cancelled wait emits neither.
void RepliesPage::doPolling(bool showLog)
{
    KS::CKsCommandDoPolling command;
    if (!command.exec(pageSession(), false, -1) || !command.isOk()) {
        emit pollingError();
        return;
    }
    bool number = false;
    const qint64 pollingId = command.responseText().trimmed().toLongLong(&number);
    // " 17 " is trimmed and accepted as 17, and 0 is accepted too; a text that is not a number, or
    // -1, counts as an error.
    if (!number || pollingId < 0) {
        emit pollingError();
        return;
    }
    int result = 0;
    // Tells a result from a cancel, which result alone cannot do since 0 is itself a valid status.
    // Both variables outlive the block because the handler below writes to them.
    bool delivered = false;
    {
        // Declared before the controller and so destroyed after it: the handler's reference to the
        // dialog stays valid as long as the controller can send a result.
        WaitFinishedDialog wait(tr("Polling"), this);
        WaitPollingController controller;
        // Stopped as the user cancels: a request still under way is dropped with its errors.
        connect(&wait, &QDialog::rejected, &controller, &WaitPollingController::stop);
        // With the dialog as context and a queued connection, the handler runs in the dialog's
        // thread from its event loop, not in the thread that emits.
        connect(
            &controller, &WaitPollingController::pollingFinished, &wait,
            [&](int status) {
                // Only the first result counts; a later one changes nothing.
                if (delivered)
                    return;
                delivered = true;
                result = status;
                wait.accept();
            },
            Qt::QueuedConnection);
        emit controller.operate(pollingId);
        if (!delivered)
            wait.exec();
        // The controller stops and joins its thread here: nothing arrives after a cancel.
    }
    if (!delivered)
        return;
    if (result != 0 && showLog) {
        KS::CKsCommandViewPolling log(pollingId);
        if (log.exec(pageSession(), true, -1) && log.isOk()) {
            LogsViewDialog dialog(KS::logEntriesFromCommand(log), this);
            dialog.exec();
        }
    }
    // A run that ended in failure is reported as such.
    if (result == 0)
        emit pollingOk();
    else
        emit pollingError();
}

// Shows the campaign of the date picked. The row in the signal is not used, because it does not
// say which of the two combos sent it.
void RepliesPage::onStatementDateActivated(int /*index*/)
{
    if (!m_publication || !m_publication->model())
        return;
    // updateLayoutForRights keeps only one of the two frames shown, so the visible one holds the
    // combo the user touched.
    HorizontalPaddingComboBox* combo = m_topFrame->isVisible() ? m_topCombo : m_rightCombo;
    const QVariant data = combo->currentData();
    if (!data.canConvert<KS::KsPublicationId>())
        return;
    KS::CKsPublication* found = m_publication->model()->findCampaign(data.value<KS::KsPublicationId>());
    if (!found)
        return;
    // Taken before setPublication, after which m_publication is already the new campaign.
    const QDate before = m_publication->statementDate;
    setPublication(found);
    // Both campaigns come from the same model, so an equal date means the same campaign, whose
    // rows need no new read.
    if (found->statementDate != before)
        reloadNow();
}

// Passes the header's filters to the proxy, noting which of them narrow anything, and saves those
// of the filtered columns so that showAnswers can restore them after a reload. Null filters are
// passed on as null and leave nothing saved.
void RepliesPage::onFilterUpdated(std::vector<QVariantList>* filters, std::vector<bool>* /*filterable*/)
{
    // The model changes its rows only by a reset, which is followed by a filter
    // update, and its data only in the check column, which is never filtered:
    // the column values the header keeps are the rows' values. A list that
    // accepts all of them filters nothing, and reading the column for every row
    // would cost more than the whole rest of the filter.
    m_narrowingFilters.assign(filters ? filters->size() : 0, true);
    for (size_t c = 0; c < m_narrowingFilters.size(); ++c) {
        const QVariantList& accepted = (*filters)[c];
        // For a column holding A, B and C, a list accepting just A narrows; a list accepting all
        // three does not, and neither does an empty one.
        m_narrowingFilters[c] = !accepted.isEmpty() && !RepliesProxyTableModel::acceptsEvery(
                                                           accepted, m_header->columnValues(int(c)));
    }
    // The flags are a member rather than a local, so their address remains valid after this call.
    m_proxy->updateFilter(filters, filters ? &m_narrowingFilters : nullptr);
    m_panel->setSelectedEntityCount(m_proxy->checkedCount());
    m_savedFilters.clear();
    if (!filters)
        return;
    // Columns are noted by number, and another set of filters may have fewer of them; numbers out
    // of range are skipped.
    for (int column : qAsConst(m_filteredColumns)) {
        if (column >= 0 && column < int(filters->size()))
            m_savedFilters.insert(column, (*filters)[size_t(column)]);
    }
}

// Keeps the set of filtered columns, which decides what onFilterUpdated saves. A fully checked
// list is no filter; an unchecked or partly checked one is remembered.
void RepliesPage::onSelectAllFiltersChanged(int column, Qt::CheckState state)
{
    if (state == Qt::Checked) {
        m_filteredColumns.remove(column);
        m_savedFilters.remove(column);
    } else {
        m_filteredColumns.insert(column);
    }
}

// A new sort can move the selected row out of view, so the table scrolls back to it.
void RepliesPage::onSortColumn(int /*section*/)
{
    const QModelIndexList selected = m_table->selectionModel()->selectedIndexes();
    if (!selected.isEmpty())
        m_table->scrollTo(selected.first(), QAbstractItemView::EnsureVisible);
}

// Opens the conversation of an entity if its reference reply grants a right to it, or if the
// server says the user belongs to the entity. A failed request counts as not belonging.
void RepliesPage::onRowDoubleClicked(const QModelIndex& proxyIndex)
{
    const int row = m_proxy->mapToSource(proxyIndex).row();
    if (row < 0 || row >= m_model->rowCount() || !m_publication)
        return;
    // Disabled during the request, so that a second double click cannot start another. If the
    // conversation opens, the table remains disabled until the popup is about to hide; otherwise
    // the last line enables it again.
    m_table->setEnabled(false);
    // Copied, because a reload during the request may replace the model's entities.
    const KS::ReplyEntity entity = m_model->entities()[size_t(row)];
    const KS::ReplyRecord reference = KS::referenceReply(entity);
    KS::CKsCommandUserIsInEntity command(reference.questionnaireId);
    const bool inEntity =
        command.exec(pageSession(), true, -1) && command.isOk() && KS::userIsInEntity(command).first;
    const bool opens = grantsConversation(reference) || inEntity;
    // The publication may have been deleted while the request waited; nothing opens then and the
    // table is enabled again.
    if (opens && m_publication) {
        openConversation(entity, reference.hasValidationRight);
        return;
    }
    m_table->setEnabled(true);
}

// The popup is created at the first use and kept for later ones, so its signals are connected only
// once.
void RepliesPage::openConversation(const KS::ReplyEntity& entity, bool canValidate)
{
    if (!m_conversation) {
        m_conversation = new ConversationPopupFrame(this);
        // A direct connection passes the stream on before the popup's emit returns.
        connect(m_conversation, &ConversationPopupFrame::openStreamRequested, this,
                &RepliesPage::openStreamRequested, Qt::DirectConnection);
        connect(m_conversation, &ConversationPopupFrame::refreshRequested, this,
                &RepliesPage::onConversationRefreshRequested);
        connect(m_conversation, &PopupFrame::popupAboutToBeShow, m_table,
                [this] { m_table->setEnabled(false); });
        // Gives back the table that onRowDoubleClicked disabled.
        connect(m_conversation, &PopupFrame::popupAboutToBeHide, m_table,
                [this] { m_table->setEnabled(true); });
    }
    m_conversation->fill(m_publication, m_model->columns(), entity, canValidate, this);
}

} // namespace KSUI
