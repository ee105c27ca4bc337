/*
 * Runs the templates screen: a project combo, a filterable column of template cards, and panes of
 * actions, messages and triggers for the chosen template. A project choice passes through
 * watchProject(), which sets m_current, and refresh(), which either shows models the project
 * already holds or asks the vault for them. onModelListUpdated() then rebuilds the cards and picks
 * a template, whose model becomes m_currentModel and feeds the panes. m_current must be switched
 * before clearPanes() runs, because the panes are handed its value. Failed reads leave an unread
 * mark, which readUnread() acts on when the page is shown again.
 */
#include "pages/templates/templates_page.h"

#include "admin/messages/messages_list_widget.h"
#include "admin/templates/template_dialog.h"

#include "actions/lists/actions_list_widget.h"
#include "actions/lists/triggers_list_widget.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "pages/page_common.h"
#include "pages/templates/template_widget.h"
#include "protocol/command/error_queue.h"
#include "protocol/user/ks_user.h"
#include "ui/kit/widgets/card_list_fill.h"
#include "ui/kit/widgets/ctrl_aware_push_button.h"
#include "ui/kit/widgets/empty_aware_list_widget.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace KSUI {

namespace {
// The two pane styles differ only in background, so a button keeps its size when the selection
// moves.
const char* const kTemplatesSelectedPane =
    "background: #20afd0; color: white;font-weight: bold; text-align: center; "
    "font-size: 16px; qproperty-iconSize: 25px; border:none; padding: 10px;";
const char* const kTemplatesPlainPane =
    "background: #B1D9E2; color: white;font-weight: bold; text-align: center; "
    "font-size: 16px; qproperty-iconSize: 25px; border:none; padding: 10px;";
// The index is the pane's position in m_stack and in m_paneButtons, so all three must keep the
// same order.
const char* const kPaneIcons[3] = {":/svgicons/actions", ":/svgicons/messages", ":/svgicons/triggers"};

// The pane drawings are in the selected background's blue, so on the selected
// button they would vanish: there the drawing takes the button's text colour.
QIcon inWhite(const QIcon& icon)
{
    QIcon white;
    // 25 is the icon size set in the pane styles; 50 gives a doubled drawing for high-density
    // screens.
    for (int side : {25, 50}) {
        QPixmap pixmap = icon.pixmap(side, side);
        QPainter painter(&pixmap);
        // SourceIn paints white only as strongly as the drawing already covers a pixel: a
        // transparent pixel stays transparent and a half-opaque one becomes half-opaque white, so
        // the shape and its smooth edges survive.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), Qt::white);
        // The painter has to let go of the pixmap before the icon takes it.
        painter.end();
        white.addPixmap(pixmap);
    }
    return white;
}
} // namespace

// Builds the widgets first and touches the vault last, because onProjectListUpdated() can run
// directly from here and uses the combo, the list and the panes.
TemplatesPage::TemplatesPage(QWidget* parent) : TemplatesPageBase(parent)
{
    initPagesResources();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* top = new QVBoxLayout;
    top->setContentsMargins(15, 15, 15, 15);
    m_combo = new HorizontalPaddingComboBox(20, 45, 30, this);
    m_combo->setStyleSheet(pageComboStyleSheet());
    top->addWidget(m_combo);
    outer->addLayout(top);

    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);

    auto* column = new QWidget(this);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    auto* filterRow = new QHBoxLayout;
    filterRow->setSpacing(0);
    filterRow->setContentsMargins(0, 0, 20, 0);
    m_filter = new QLineEdit(column);
    m_filter->setPlaceholderText(tr("Filter"));
    m_filter->setStyleSheet(listFilterStyle());
    // textEdited fires for typing only, not for setText(), so onModelListUpdated() has to apply
    // the filter itself after a rebuild.
    connect(m_filter, &QLineEdit::textEdited, this, &TemplatesPage::applyFilter);
    filterRow->addWidget(m_filter, 1);
    m_expand = new QPushButton(column);
    m_expand->setFlat(true);
    m_expand->setFixedHeight(40);
    connect(m_expand, &QPushButton::clicked, this, &TemplatesPage::onExpandBtnClicked);
    filterRow->addWidget(m_expand);
    columnLayout->addLayout(filterRow);
    m_list = new EmptyAwareListWidget(tr("This project has no model"), tr("Please select a project"), column);
    m_list->textColor = QColor(QStringLiteral("#676767"));
    QScroller::grabGesture(m_list->viewport(), QScroller::LeftMouseButtonGesture);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(
        QStringLiteral("QListWidget { border: none; } QListWidget::item:selected { background: #1a8faa; } "));
    m_list->setAutoScroll(false);
    // Cards are tall: scrolling by item would jump a whole card at a time, while by pixel the drag
    // gesture moves smoothly and one scroll bar step is 20 pixels.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->verticalScrollBar()->setSingleStep(20);
    m_list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContentsOnFirstShow);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSpacing(5);
    m_list->setFixedWidth(450);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TemplatesPage::onTemplateDoubleClicked);
    connect(m_list, &QListWidget::itemClicked, this, &TemplatesPage::onTemplateClicked);
    columnLayout->addWidget(m_list, 1);
    m_import = new CtrlAwarePushButton(column);
    m_import->setCursor(Qt::PointingHandCursor);
    m_import->setMinimumHeight(60);
    m_import->setText(tr("Import New Template"));
    m_import->setStyleSheet(QStringLiteral(
        "background: #20afd0; color: white; font-size: 20px; qproperty-iconSize: 20px; border: none;"));
    m_import->setIcon(QIcon(QStringLiteral(":/svgicons/create-new-project-white")));
    connect(m_import, &QPushButton::clicked, this, &TemplatesPage::onAddTemplateClicked);
    columnLayout->addWidget(m_import);
    body->addWidget(column, 0);

    auto* paneColumn = new QWidget(this);
    auto* paneLayout = new QVBoxLayout(paneColumn);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(0);
    m_title = new QLabel(paneColumn);
    // The title shows a template's name, and plain text keeps any markup in that name from being
    // rendered.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFixedHeight(40);
    m_title->setStyleSheet(
        QStringLiteral("color: #4e4e4e; font-weight: bold; text-align: center; font-size: 30px;"));
    paneLayout->addWidget(m_title);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    const QString texts[3] = {tr("Actions"), tr("Messages"), tr("Triggers")};
    for (int i = 0; i < 3; ++i) {
        m_paneButtons[i] = new QPushButton(texts[i], paneColumn);
        m_paneButtons[i]->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(m_paneButtons[i]);
    }
    connect(m_paneButtons[0], &QPushButton::clicked, this, &TemplatesPage::showActionsPane);
    connect(m_paneButtons[1], &QPushButton::clicked, this, &TemplatesPage::showMessagesPane);
    connect(m_paneButtons[2], &QPushButton::clicked, this, &TemplatesPage::showTriggersPane);
    paneLayout->addLayout(buttons);
    m_stack = new QStackedWidget(paneColumn);
    // Adding the first page to the empty stack already emits currentChanged, so the pane buttons
    // that updatePaneButtons() dereferences must exist before this connection.
    connect(m_stack, &QStackedWidget::currentChanged, this, &TemplatesPage::updatePaneButtons);
    m_actions = new ActionsListWidget(this);
    m_messages = new QWidget(this);
    m_messagesLayout = new QVBoxLayout(m_messages);
    m_messagesLayout->setContentsMargins(0, 0, 0, 0);
    m_triggers = new TriggersListWidget(this);
    // The order of adding fixes the indexes: 0 actions, 1 messages, 2 triggers, as the
    // show...Pane() methods expect.
    m_stack->addWidget(m_actions);
    m_stack->addWidget(m_messages);
    m_stack->addWidget(m_triggers);
    // Gives the messages pane a list without a model, so the pane has content before a template is
    // chosen. It needs m_messagesLayout to be set.
    setMessagesModel(nullptr);
    connect(m_actions, &ActionsListWidget::shouldGoToActionPreview, this,
            &TemplatesPageBase::shouldGoToActionPreview);
    connect(m_actions, &ActionsListWidget::shouldGoToReplies, this, &TemplatesPageBase::shouldGoToReplies);
    connect(m_actions, &ActionsListWidget::shouldGoToRestitution, this,
            &TemplatesPageBase::shouldGoToRestitution);
    paneLayout->addWidget(m_stack, 1);
    body->addWidget(paneColumn, 1);
    updatePaneButtons();
    setExpandedState(true);
    m_list->placeholderShown = true;

    // The signals are connected before pullProjects() so that its answer cannot be missed.
    // Projects the vault already holds are shown at once without another pull.
    if (KS::DataVault* vault = pageVault()) {
        connect(vault, &KS::DataVault::projectListUpdated, this, &TemplatesPage::onProjectListUpdated);
        connect(vault, &KS::DataVault::pullFailed, this, &TemplatesPage::onPullFailed);
        if (!vault->projects().isEmpty())
            onProjectListUpdated();
        else
            vault->pullProjects();
    }
}

QPushButton* TemplatesPage::importButton() const
{
    return m_import;
}

// Returns null when the row's widget is missing or is no TemplateWidget, so callers test the
// result, and then its model(), which is a guarded pointer and can be null as well.
TemplateWidget* TemplatesPage::cardAt(int row) const
{
    QListWidgetItem* item = m_list->item(row);
    return qobject_cast<TemplateWidget*>(CardListFill::cardOf(m_list, item));
}

void TemplatesPage::showEvent(QShowEvent* event)
{
    const KS::CKsUser* user = pageUser();
    // Importing needs privilege 3 or higher. The check is repeated at each show, since the user
    // can differ from the one at construction; without a user the button is hidden.
    m_import->setVisible(user && user->privilege() > 2);
    TemplatesPageBase::showEvent(event);
    // Queued: the window sets the project it shows after showing the page, and
    // a project read meanwhile is not read twice.
    m_readsAtShow = m_reads;
    QMetaObject::invokeMethod(this, &TemplatesPage::readUnread, Qt::QueuedConnection);
}

// Runs from the event loop after showEvent(). If m_reads was 4 at the show and the window then
// chose a project, refresh() made it 5 and nothing is read here. The model list comes first
// because rebuilding it also refills the panes.
void TemplatesPage::readUnread()
{
    if (!isVisible() || m_reads != m_readsAtShow)
        return;
    // A page shown again reads what a failure left unread, rather than keep
    // saying the server could not be reached.
    if (m_list->unread) {
        refresh(true);
        return;
    }
    if (!m_currentModel)
        return;
    if (m_actions->list()->unread)
        m_actions->refreshActions(true, false);
    if (m_triggers->list()->unread)
        m_triggers->refreshTriggers(true, false);
    auto* messages = qobject_cast<MessagesListWidget*>(m_messagesContent);
    if (messages && messages->list()->unread && pageVault()) {
        // The pane waits for the details on their way rather than say there are no messages.
        pageVault()->pullModelDetails(m_currentModel, true, true);
        setMessagesModel(m_currentModel);
    }
}

// Restyles all three buttons from the stack's current index, so the stack alone decides which one
// looks selected.
void TemplatesPage::updatePaneButtons()
{
    for (int i = 0; i < 3; ++i) {
        const bool selected = m_stack->currentIndex() == i;
        const QIcon icon(QString::fromLatin1(kPaneIcons[i]));
        m_paneButtons[i]->setIcon(selected ? inWhite(icon) : icon);
        m_paneButtons[i]->setStyleSheet(
            QString::fromLatin1(selected ? kTemplatesSelectedPane : kTemplatesPlainPane));
    }
}

void TemplatesPage::showActionsPane()
{
    TemplatesPageBase::showActionsPane();
    m_stack->setCurrentIndex(0);
}

void TemplatesPage::showMessagesPane()
{
    TemplatesPageBase::showMessagesPane();
    m_stack->setCurrentIndex(1);
}

void TemplatesPage::showTriggersPane()
{
    TemplatesPageBase::showTriggersPane();
    m_stack->setCurrentIndex(2);
}

// Replaces the messages list with a fresh one instead of giving the old one a new model. The old
// widget is hidden at once because deleteLater() keeps it alive until the event loop runs, and it
// would otherwise show beside its successor. A null model is accepted.
void TemplatesPage::setMessagesModel(KS::CKsModel* model)
{
    if (m_messagesContent) {
        m_messagesContent->hide();
        m_messagesContent->deleteLater();
        m_messagesContent = nullptr;
    }
    auto* messages = new MessagesListWidget(m_messages);
    messages->setModel(model);
    m_messagesContent = messages;
    m_messagesLayout->addWidget(m_messagesContent);
}

// Takes the cards out of the list before its items are cleared. Deletion is left to the event
// loop, so a card whose own signal led here is not destroyed while its code is still running. A
// row without a card is skipped.
void TemplatesPage::clearTemplates()
{
    for (int row = 0; row < m_list->count(); ++row) {
        if (QWidget* card = m_list->itemWidget(m_list->item(row))) {
            card->hide();
            card->setParent(nullptr);
            card->deleteLater();
        }
    }
    m_list->clear();
}

void TemplatesPage::clearPanes()
{
    // No template is chosen any more: the panes ask for one rather than say
    // the last one has nothing, and no title names it.
    m_title->clear();
    m_actions->setProjectModel(m_current, nullptr);
    m_actions->clearList();
    setMessagesModel(nullptr);
    m_triggers->setProjectModel(m_current, nullptr);
    m_triggers->clearList();
}

// Moves the page from one project to another without reading anything or clearing cards. Dropping
// the old connections first also keeps a repeated call with the same project from connecting its
// signals twice.
void TemplatesPage::watchProject(KS::CKsProject* project)
{
    if (m_current)
        disconnect(m_current, nullptr, this, nullptr);
    m_current = project;
    m_project = project;
    if (project) {
        // Direct, so the page lets go of the project while the object still exists.
        connect(project, &KS::CKsProject::aboutToBeDeleted, this, &TemplatesPage::onProjectAboutToBeDeleted,
                Qt::DirectConnection);
        connect(project, &KS::CKsProject::modelListUpdated, this, &TemplatesPage::onModelListUpdated);
    }
    // Without a project there is nowhere to import into, and no model to title the panes.
    m_import->setEnabled(project != nullptr);
    if (!project)
        m_title->clear();
}

// Refills the combo without starting a read: signals are blocked and the index handler is
// disconnected, as clearing and adding rows changes the current index several times. The earlier
// blocking state is restored at the end rather than simply switched off.
void TemplatesPage::onProjectListUpdated()
{
    KS::DataVault* vault = pageVault();
    const bool blocked = m_combo->blockSignals(true);
    disconnect(m_combo, nullptr, this, nullptr);
    m_combo->clear();
    if (vault) {
        for (KS::CKsProject* project : vault->projects().sortedByName(Qt::CaseInsensitive, true))
            m_combo->addItem(QIcon(), project->name(), QVariant::fromValue<qint64>(project->id()));
    }
    // The prompt goes in after the sorted projects so that it stays at row 0; its data of 0 means
    // no project.
    m_combo->insertItem(0, QIcon(), tr("Select project"), 0);
    connect(m_combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TemplatesPage::onProjectIndexChanged);
    selectProjectInCombo(m_current ? m_current->id() : -1);
    m_combo->blockSignals(blocked);
}

// The search starts at row 1 to skip the prompt. An id that is not found, such as the -1 passed
// for no project, falls back to row 0 and stops watching any project.
void TemplatesPage::selectProjectInCombo(qint64 projectId)
{
    int row = -1;
    for (int i = 1; i < m_combo->count(); ++i) {
        if (m_combo->itemData(i).toLongLong() == projectId) {
            row = i;
            break;
        }
    }
    KS::DataVault* vault = pageVault();
    if (row < 0) {
        row = 0;
        // The vault can hold a new object for the same id after a pull, so the pointers are
        // compared and the new object is watched.
        watchProject(nullptr);
    } else if (vault && vault->projects().value(projectId) != m_current) {
        watchProject(vault->projects().value(projectId));
    }
    // With signals unblocked, a changed index runs onProjectIndexChanged(), which reads the
    // models. Inside onProjectListUpdated() they are blocked, so only the displayed row changes.
    m_combo->setCurrentIndex(row);
}

// Clears the old project's cards and panes before moving the combo, whose change of index then
// starts the read. If the combo already stands on the right row, no read starts here.
void TemplatesPage::setCurrentProject(KS::CKsProject* project)
{
    if (project != m_current) {
        watchProject(project);
        clearTemplates();
        clearPanes();
        m_currentModel = nullptr;
        setExpandedState(true);
    }
    selectProjectInCombo(project ? project->id() : -1);
    // Evaluated after selectProjectInCombo(), which sets m_current to null when the project is not
    // in the combo.
    m_list->placeholderShown = !m_current;
    m_list->viewport()->update();
}

void TemplatesPage::onProjectIndexChanged(int index)
{
    KS::DataVault* vault = pageVault();
    const qint64 id = m_combo->itemData(index).toLongLong();
    // Row 0 carries id 0, fails the test and gives null, so choosing the prompt leaves the page
    // without a project.
    watchProject(vault && id > 0 ? vault->projects().value(id) : nullptr);
    clearTemplates();
    clearPanes();
    m_currentModel = nullptr;
    setExpandedState(true);
    m_list->placeholderShown = !m_current;
    m_list->viewport()->update();
    refresh(false);
}

void TemplatesPage::onProjectAboutToBeDeleted()
{
    setCurrentProject(nullptr);
}

// Shows the current project's models, pulling them only when forced or when the project holds
// none. With 12 models loaded and force false, the cards are rebuilt from memory; with force true,
// they are pulled again.
void TemplatesPage::refresh(bool force)
{
    KS::DataVault* vault = pageVault();
    if (!vault)
        return;
    // Counted before the session check, so even an attempt that fails tells readUnread() that a
    // read has taken place since the show.
    ++m_reads;
    // The session check is a round trip of its own: the wait shows from its start.
    if (m_current)
        m_list->startSpinner();
    // Only a read that fails this time says the server cannot be reached.
    m_list->unread = false;
    // On failure hasSession() is given the list's unreadText to fill, and the unread mark makes
    // the next show try again.
    if (!vault->hasSession(&m_list->unreadText)) {
        m_list->stopSpinner();
        m_list->unread = true;
        m_list->viewport()->update();
        return;
    }
    if (!m_current) {
        clearTemplates();
        clearPanes();
        setExpandedState(true);
    }
    m_list->startSpinner();
    if (!m_current || (!force && !m_current->models().isEmpty())) {
        onModelListUpdated(false);
        return;
    }
    vault->pullProjectModels(m_current, true);
}

// Rebuilds all cards from the project's models, then restores a selection. pullModels makes each
// card fetch its details again as it is made, even if they were loaded before.
void TemplatesPage::onModelListUpdated(bool pullModels)
{
    m_list->unread = false;
    setExpandedState(true);
    clearTemplates();
    if (!m_current) {
        m_list->stopSpinner();
        return;
    }
    // The project must not be switched while its rows are being built. No path returns between
    // here and the line that enables the combo again.
    m_combo->setEnabled(false);
    const qint64 remembered = m_lastModelByProject.value(m_current->id(), -1);
    m_list->setUpdatesEnabled(false);
    qint64 newModelId = -1;
    const QList<KS::CKsModel*> models = m_current->models().sortedByName(Qt::CaseInsensitive, true);
    CardListFill fill(m_list);
    fill.makeCardsWhenShown();
    for (KS::CKsModel* model : models) {
        auto* item = new QListWidgetItem;
        // The display text is what applyFilter() searches; the user roles below hold the id that
        // selectModel() looks for and the name used as the pane title.
        item->setData(Qt::DisplayRole, model->name());
        // A new template is one whose id has not been seen before: with 4 and 7 known, a list of
        // 4, 7 and 9 gives 9. The test must precede the insert below. If several are new, the last
        // in name order is taken.
        if (m_selectNewModel && !m_knownModelIds.contains(model->id()))
            newModelId = model->id();
        m_knownModelIds.insert(model->id());
        item->setData(Qt::UserRole, QVariant::fromValue<qint64>(model->id()));
        item->setData(Qt::UserRole + 1, model->name());
        fill.add(item, [this, model, pullModels](QListWidgetItem* row) {
            auto* card = new TemplateWidget(model, row, m_list);
            const int height = card->sizeHint().height();
            // A widget without a preferred size reports -1, which becomes an unset size; a height
            // of 120 becomes 0 by 120, fixing only the height.
            row->setSizeHint(height < 0 ? QSize() : QSize(0, height));
            connect(card, &TemplateWidget::shouldGoToLastPublication, this,
                    &TemplatesPageBase::shouldGoToLastPublication);
            // Queued, so the reload starts from the event loop and not inside the card's own emit,
            // as it ends in clearTemplates() discarding that card.
            connect(card, &TemplateWidget::shouldRefreshModelsList, this,
                    &TemplatesPage::onShouldRefreshModelsList, Qt::QueuedConnection);
            // A list read by another page comes without the details (thumbnail, description):
            // they are read once here rather than waiting for a forced reload.
            if ((pullModels || !model->detailsLoaded()) && pageVault())
                pageVault()->pullModelDetails(model, true, true);
            return card;
        });
    }
    fill.finish();
    m_list->setUpdatesEnabled(true);
    // The cards are read: what the chosen template still waits for shows in its panes.
    m_list->stopSpinner();
    if (!models.isEmpty()) {
        qint64 target = -1;
        // A template just created wins over the one last used in this project, and the first card
        // is the fallback.
        if (m_selectNewModel && newModelId != -1)
            target = newModelId;
        else if (remembered != -1)
            target = remembered;
        if (target != -1)
            selectModel(target, false);
        else
            selectFirstModel(pullModels, false);
        // The new rows start out visible, so the text still in the filter field is applied to them
        // again.
        applyFilter(m_filter->text());
        m_selectNewModel = false;
    }
    m_combo->setEnabled(true);
}

// The vault reports failures for other lists and projects too; only a failed model list of the
// current project counts. The null test matters because, with no project chosen, a null parent
// would equal m_current. Cards already shown are kept.
void TemplatesPage::onPullFailed(KS::PulledList list, QObject* parent, const QString& unreadText)
{
    if (list != KS::PulledList::Models || !parent || parent != m_current)
        return;
    // Models never read are not said to be none.
    m_list->unread = true;
    m_list->unreadText = unreadText;
    m_list->stopSpinner();
}

void TemplatesPage::selectFirstModel(bool force, bool evenIfBusy)
{
    m_title->setText(tr("Please select a model"));
    TemplateWidget* card = cardAt(0);
    if (card && card->model()) {
        KS::CKsModel* model = card->model();
        m_list->setCurrentRow(0);
        m_title->setText(m_list->item(0)->data(Qt::UserRole + 1).toString());
        m_actions->setProjectModel(m_current, model);
        setMessagesModel(model);
        m_triggers->setProjectModel(m_current, model);
        m_actions->refreshActions(force, evenIfBusy);
        m_triggers->refreshTriggers(force, evenIfBusy);
        m_currentModel = model;
        if (m_current)
            m_lastModelByProject.insert(m_current->id(), model->id());
        return;
    }
    clearPanes();
    // Set again because clearPanes() has just emptied the title.
    m_title->setText(tr("Please select a model"));
    m_currentModel = nullptr;
}

// Selects by id, first match only. An id that is not in the list still reaches the base class but
// leaves the title and panes as they are. Unlike a click, this also reloads the panes when the
// template is already current.
void TemplatesPage::selectModel(qint64 modelId, bool evenIfBusy)
{
    TemplatesPageBase::selectModel(modelId, evenIfBusy);
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        if (item->data(Qt::UserRole).toLongLong() != modelId)
            continue;
        m_title->setText(item->data(Qt::UserRole + 1).toString());
        m_list->setCurrentItem(item);
        // Automatic scrolling is off for this list, so making the item current does not bring it
        // into view.
        m_list->scrollToItem(item);
        TemplateWidget* card = cardAt(row);
        if (card && card->model()) {
            KS::CKsModel* model = card->model();
            setMessagesModel(model);
            m_actions->setProjectModel(m_current, model);
            m_triggers->setProjectModel(m_current, model);
            // A filter typed for the previous template would hide entries of this one.
            m_actions->clearFilter();
            m_triggers->clearFilter();
            m_actions->refreshActions(false, evenIfBusy);
            m_triggers->refreshTriggers(false, evenIfBusy);
            m_currentModel = model;
        }
        return;
    }
}

// A click on the template already shown is ignored, which keeps its panes and their filters as the
// user left them.
void TemplatesPage::onTemplateClicked(QListWidgetItem* item)
{
    auto* card = qobject_cast<TemplateWidget*>(CardListFill::cardOf(m_list, item));
    if (!card || !card->model() || card->model() == m_currentModel)
        return;
    KS::CKsModel* model = card->model();
    m_title->setText(item->data(Qt::UserRole + 1).toString());
    // Both panes take the template before either reads it: a read waits for
    // the server, and the other pane must not show the last template meanwhile.
    setMessagesModel(model);
    m_actions->setProjectModel(m_current, model);
    m_actions->clearFilter();
    m_triggers->setProjectModel(m_current, model);
    m_triggers->clearFilter();
    m_currentModel = model;
    if (m_current)
        m_lastModelByProject.insert(m_current->id(), model->id());
    m_actions->refreshActions(false, false);
    m_triggers->refreshTriggers(false, false);
}

void TemplatesPage::onTemplateDoubleClicked(QListWidgetItem* item)
{
    auto* card = qobject_cast<TemplateWidget*>(CardListFill::cardOf(m_list, item));
    if (!card || !card->model())
        return;
    // The model can be deleted while the dialog is open; the guarded pointer then turns null and
    // the pull is skipped.
    QPointer<KS::CKsModel> model(card->model());
    KS::TemplateDialog dialog(model, this);
    if (dialog.execEdit() == 1 && model && pageVault())
        pageVault()->pullModelDetails(model, true, true);
}

void TemplatesPage::onAddTemplateClicked()
{
    if (!m_current)
        return;
    QPointer<KS::CKsProject> project(m_current);
    KS::TemplateDialog dialog(m_current->id(), m_current->name(), this);
    // The project may have been deleted or switched while the dialog was open, and the list to
    // pull is then no longer the one imported into.
    if (dialog.execInsert() == 1 && project && m_current == project && pageVault()) {
        // Set before the pull, because onModelListUpdated() reads this flag to pick the new
        // template and then clears it.
        m_selectNewModel = true;
        m_list->startSpinner();
        pageVault()->pullProjectModels(m_current, true);
    }
}

// Reloads the list at a card's request. The flag is overwritten either way, so a reload without a
// new template goes back to the remembered one.
void TemplatesPage::onShouldRefreshModelsList(bool newModelCreated)
{
    m_selectNewModel = newModelCreated;
    if (m_current && pageVault()) {
        m_list->startSpinner();
        pageVault()->pullProjectModels(m_current, true);
    }
}

// Changes only the button and the remembered state, not the cards. Rebuilds pass true because a
// new TemplateWidget starts out expanded.
void TemplatesPage::setExpandedState(bool expanded)
{
    m_expanded = expanded;
    m_expand->setIcon(
        QIcon(expanded ? QStringLiteral(":/icons/collapse-minus") : QStringLiteral(":/icons/expand-plus")));
    m_expand->setToolTip(expanded ? tr("Collapse all templates") : tr("Expand all templates"));
}

// Gives every card the same state, so cards folded one by one fall into line with the button.
void TemplatesPage::onExpandBtnClicked()
{
    setExpandedState(!m_expanded);
    for (int row = 0; row < m_list->count(); ++row) {
        if (TemplateWidget* card = cardAt(row))
            card->setExpanded(m_expanded);
    }
}

// Hides every row when there is text, then shows the matches again; empty text simply shows all.
// Matching ignores case and looks anywhere in the name: "sat" keeps "Satisfaction" and hides
// "Intake". The selection and the panes are not touched, even if the current template gets hidden.
void TemplatesPage::applyFilter(const QString& text)
{
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setHidden(!text.isEmpty());
    if (!text.isEmpty()) {
        for (QListWidgetItem* item : m_list->findItems(text, Qt::MatchContains))
            item->setHidden(false);
    }
}

} // namespace KSUI
