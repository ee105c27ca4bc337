/*
 * Shows a model's actions as cards and lets the user run, edit, duplicate, delete and create them.
 * ActionWidget is one card: it carries out the command itself and reports the outcome by signals,
 * which ActionsListWidget turns into refreshes, navigation or a locked list. Because dialogs and
 * server commands can let a list answer in, a card may be destroyed in the middle of its own
 * handler. The handlers therefore work from local guarded pointers and touch the card only after
 * checking that it still lives.
 */
#include "actions/lists/actions_list_widget.h"

#include "actions/editing/action_editing.h"
#include "actions/run/execute_action_dialog.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/ui/disable_widget_guard.h"
#include "core/ui/message_box.h"
#include "model/action/kernel_actions.h"
#include "model/action/ks_action.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/publication/ks_publication.h"
#include "model/vault/data_vault.h"
#include "protocol/commands/action_status.h"
#include "protocol/commands/edit_commands.h"
#include "protocol/user/ks_user.h"
#include "ui/kit/widgets/card_list_fill.h"
#include "ui/kit/widgets/empty_aware_list_widget.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace KSUI {

namespace {

// Success needs both a completed exchange and an accepted command; isOk() is read only after
// exec() has returned true.
bool actionCommandSucceeded(KS::CKsCommandWithId& command, const LogonScope& logon)
{
    return command.exec(logon.session(), false, -1) && command.isOk();
}

KS::ErrorManager* actionErrors()
{
    return KS::AppContext::errorManager();
}

// `destroys`: Yes deletes something, so Return must not confirm it.
bool confirmAction(QWidget* parent, const QString& title, const QString& text, bool destroys = false)
{
    KSUI::Question question;
    question.title = title;
    question.text = text;
    question.defaultNo = destroys;
    // Any answer other than Yes, including closing the box, counts as a refusal.
    return KSUI::ask(parent, question) == QMessageBox::Yes;
}

// Every type name an action card may show: the type column fits the widest word.
QStringList actionTypeNames()
{
    QStringList names;
    // Walks the type numbers from 0 up to the first one without a name, so the numbering must have
    // no gap: a nameless type 4 would hide the names from 5 on.
    for (int type = 0; !KS::actionTypeName(type).isEmpty(); ++type)
        names << KS::actionTypeName(type);
    return names;
}

} // namespace

ActionWidget::ActionWidget(KS::CKsAction* action, QWidget* parent) : QFrame(parent), m_action(action)
{
    // A card without an action stays an empty frame; the run, edit, duplicate, delete and context
    // menu handlers return at once for it.
    if (!action)
        return;
    // The style sheet selects by this name, so the border and margin apply to the card and do not
    // spread to the frames inside it.
    setObjectName(QStringLiteral("ActionWidget"));
    setStyleSheet(QStringLiteral("QFrame#ActionWidget { background: white; margin: 5px; border: 1px solid "
                                 "lightgrey; border-radius: 5px; }"));
    grabGesture(Qt::TapAndHoldGesture);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const CardBody body(this, layout, 100, actionTypeNames(), KS::actionTypeIcon(action->type()),
                        action->name(), action->description());
    m_editText = body.edit.text;
    m_execText = body.exec.text;

    auto* right = new QFrame(this);
    right->setFixedWidth(100);
    // The run icon is white: it sits on the accent colour.
    right->setObjectName(QStringLiteral("RightWidget"));
    // The colour and the button's enabled state are fixed when the card is built, whereas the menu
    // asks runnable() again each time it opens.
    right->setStyleSheet(runnable() ? QStringLiteral("QFrame#RightWidget { background: #20afd0; }")
                                    : QStringLiteral("QFrame#RightWidget { background: #B1D9E2; }"));
    auto* rightLayout = new QVBoxLayout(right);
    m_run = new QPushButton(right);
    m_run->setCursor(Qt::PointingHandCursor);
    m_run->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_run->setIcon(QIcon(QStringLiteral(":/svgicons/run-action")));
    m_run->setIconSize(QSize(80, 80));
    m_run->setFlat(true);
    m_run->setEnabled(runnable());
    connect(m_run, &QPushButton::clicked, this, &ActionWidget::onRunAction);
    rightLayout->addWidget(m_run);
    layout->addWidget(right);

    // Without a valid time the line stays blank instead of showing an empty login and date; the
    // execution line below follows the same rule.
    body.edit.setText(action->updateTime().isValid() ? stampText(tr("<b>Last edit by:</b> %1 on %2"),
                                                                 action->updateLogin(), action->updateTime())
                                                     : QString());
    body.exec.setText(action->execTime().isValid() ? stampText(tr("<b>Last executed by:</b> %1 on %2"),
                                                               action->execLogin(), action->execTime())
                                                   : QString());
    body.typeName->setText(KS::actionTypeName(action->type()));
}

// The one rule behind the run button, its colour and the menu entry. Types 3 and 4 are refused
// whatever their other settings, and a missing action is refused too.
bool ActionWidget::runnable() const
{
    return m_action && m_action->type() != 3 && m_action->type() != 4 && !m_action->isNonExecutable();
}

// The menu has no parent, so the caller owns it and must delete it. Running is offered at every
// privilege level; the other three entries need more than 2, so level 2 sees one entry and level 3
// sees four.
QMenu* ActionWidget::createMenu()
{
    auto* menu = new QMenu;
    QAction* run = menu->addAction(QIcon(QStringLiteral(":/svgicons/run-action")), tr("Run Action"), this,
                                   &ActionWidget::onRunAction);
    run->setEnabled(runnable());
    if (currentPrivilege() > 2) {
        menu->addAction(QIcon(QStringLiteral(":/svgicons/edit-action")), tr("Edit Action"), this,
                        &ActionWidget::onEdit);
        QAction* duplicate = menu->addAction(QIcon(QStringLiteral(":/svgicons/duplicate-action")),
                                             tr("Duplicate Action"), this, &ActionWidget::onDuplicate);
        // Types 2 and 6 keep the entry but greyed out.
        duplicate->setEnabled(m_action && m_action->type() != 2 && m_action->type() != 6);
        menu->addAction(QIcon(QStringLiteral(":/svgicons/delete-action")), tr("Delete Action"), this,
                        &ActionWidget::onDelete);
    }
    return menu;
}

void ActionWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_action)
        return;
    // The pointer is local and the menu parentless, so the menu is freed exactly once even if an
    // entry's handler leads to this card being destroyed.
    std::unique_ptr<QMenu> menu(createMenu());
    menu->exec(event->globalPos());
}

// Runs the action, then decides what to show next. For type 7 with result 0 and a Yes, the card
// emits shouldGoToRestitution, newPublication and finishRunningAction. For type 5 with result 0 it
// shows a message, then emits refreshRequest, newPublication and finishRunningAction. Any other
// result emits only the finish signal here.
void ActionWidget::onRunAction()
{
    if (!m_action)
        return;
    QPointer<ActionWidget> self(this);
    QPointer<KS::CKsAction> action = m_action;
    // The window owns what the run shows: a list answer may replace this card meanwhile.
    const QPointer<QWidget> owner = window();
    CDisableWidgetGuard runGuard(m_run);
    // The list disables itself on this signal and enables itself on finishRunningAction, so a new
    // return taken while the card lives has to emit the second one too.
    emit startRunningAction();
    bool previewed = false;
    const int result = ExecuteActionDialog::runAction(
        action, owner, [self, &previewed](KS::CKsActionWithKernel* previewAction, qint64 statusId) {
            // Recorded even if the card is gone. A run that ended in a preview skips the success
            // messages, the refresh and newPublication below.
            previewed = true;
            if (self)
                emit self->shouldGoToActionPreview(previewAction, statusId);
        });
    if (!self)
        return;
    if (result == 0 && !previewed && action) {
        // Type and model are read now because the action itself may disappear during the pull or
        // the question.
        const int type = action->type();
        KS::CKsModel* model = action->model();
        if (type == 0 || type == 7) {
            // The model can go while the question is open.
            QPointer<KS::CKsModel> reloadedModel = model;
            // Pulled before the question, so that the last campaign or restitution looked up after
            // a Yes can be the one just created.
            if (model && KS::hasDataVault())
                KS::dataVault().pullPublications(model, true);
            const bool go = confirmAction(
                owner, tr("Action execution"),
                tr("The publication was successful, would you like to go to the replies page ?"));
            if (!self)
                return;
            if (go) {
                KS::CKsPublication* target = nullptr;
                if (reloadedModel)
                    target = type == 7 ? reloadedModel->lastRestitution() : reloadedModel->lastCampaign();
                // With the model gone, or no such publication in it, the Yes leads nowhere, but
                // newPublication is still emitted.
                if (target) {
                    if (type == 7)
                        emit shouldGoToRestitution(target);
                    else
                        emit shouldGoToReplies(target);
                }
            } else {
                emit refreshRequest();
            }
        } else {
            actionErrors()->showInformation(tr("Action execution"), tr("Action resulted in success"), owner);
            if (!self)
                return;
            emit refreshRequest();
        }
        // Going to the replies page can clear this list, and this card with it.
        if (!self)
            return;
        // Sent for every successful run without a preview, whatever the action type.
        emit newPublication();
    }
    if (self)
        emit finishRunningAction();
}

// Brings the action up to date first, then opens the editor on it. The list is refreshed only if
// the editor reports a change and the card still exists.
void ActionWidget::onEdit()
{
    if (!m_action || !m_action->model())
        return;
    // A list answer during the view command or the editor may replace this card:
    // the edit goes on from locals, its windows belong to the window, and the
    // card is looked at only while it lives.
    QPointer<ActionWidget> self(this);
    const QPointer<KS::CKsAction> action = m_action;
    const QPointer<QWidget> owner = window();
    CDisableWidgetGuard guard(this);
    // The last test looks at the guarded pointer again after the refresh, since the refresh may
    // have removed the action.
    if (!KS::hasDataVault() || !KS::dataVault().refreshAction(action) || !action)
        return;
    // Warnings gathered by the refresh are shown, but they do not stop the editing.
    if (!actionErrors()->snapshot().isEmpty())
        actionErrors()->reportWarnings(QObject::tr("Invalid Configuration"), owner);
    if (action && editAction(action, owner) && self)
        emit self->refreshRequest();
}

void ActionWidget::onDuplicate()
{
    if (!m_action)
        return;
    // A copy: a list answer during the command may free this card.
    const LogonScope logon = m_logon;
    // Checked before anything is sent; a logon that does not allow sending ends the handler
    // silently.
    if (!logon.allowsSending())
        return;
    QPointer<ActionWidget> self(this);
    const QPointer<QWidget> owner = window();
    KS::CKsCommandCopyAction command(m_action->id());
    // The error goes to the window, so it is reported even when the card is gone; the refresh
    // needs the card, which emits it.
    if (!actionCommandSucceeded(command, logon))
        actionErrors()->reportWarnings(tr("Error duplicating action"), owner);
    else if (self)
        emit self->refreshRequest();
}

void ActionWidget::onDelete()
{
    if (!m_action)
        return;
    // A list answer during the question or the command may replace this card:
    // the deletion goes on from locals.
    QPointer<ActionWidget> self(this);
    const QPointer<KS::CKsAction> action = m_action;
    const QPointer<QWidget> owner = window();
    const LogonScope logon = m_logon;
    // The order of the three tests matters: the question comes first, and the action and the logon
    // are checked after it because either may have changed while it was open. The final true makes
    // No the default button.
    if (!confirmAction(owner, tr("Delete action"),
                       tr("Are your sure about deleting action %1").arg(action->name()), true) ||
        !action || !logon.allowsSending())
        return;
    KS::CKsCommandDeleteAction command(action->id());
    if (!actionCommandSucceeded(command, logon))
        actionErrors()->reportWarnings(tr("Error deleting action"), owner);
    else if (self)
        emit self->refreshRequest();
}

// ---------------------------------------------------------------------------

ActionsListWidget::ActionsListWidget(QWidget* parent)
    : ModelCardPane({tr("Filter"), tr("This model has no action"), tr("Please select a model"),
                     tr("Create New Action")},
                    parent)
{
    // A row may still be without its card, in which case the cast gives null and the double click
    // does nothing.
    connect(list(), &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        auto* card = qobject_cast<ActionWidget*>(CardListFill::cardOf(list(), item));
        if (card && card->isVisible() && card->action())
            card->onEdit();
    });
    connect(createButton(), &QPushButton::clicked, this, &ActionsListWidget::onAddAction);
    m_hidden = new QCheckBox(this);
    m_hidden->setCursor(Qt::PointingHandCursor);
    m_hidden->setFixedSize(60, 60);
    m_hidden->setToolTip(tr("Show hidden actions"));
    m_hidden->setStyleSheet(QStringLiteral("QCheckBox { background: #20afd0; color: white; font-size: 20px; "
                                           "qproperty-iconSize: 20px; border: none; "
                                           "}QCheckBox::indicator:checked { image: "
                                           "url(:/svgicons/campaign-is-closed); width:50px; height:50px; } "
                                           "QCheckBox::indicator:unchecked { image: "
                                           "url(:/svgicons/publication-1); width:50px; height:50px; } "));
    // Ticking the box runs the filter again with the current text, so both criteria stay combined.
    connect(m_hidden, &QCheckBox::stateChanged, this, [this] { onFilter(filterEdit()->text()); });
    bottomRow()->addWidget(m_hidden);
}

// Null when the row has no action card yet.
ActionWidget* ActionsListWidget::cardAt(int row) const
{
    return qobject_cast<ActionWidget*>(cardWidget(row));
}

// Combines the text and the "show hidden" box in two passes. The first hides all rows if there is
// a text and shows all if there is none; the second corrects that. With "imp" typed and the box
// off, a visible "Import" appears, while a hidden "Import old" appears only once the box is
// ticked. Case is ignored.
void ActionsListWidget::onFilter(const QString& text)
{
    const bool showHidden = m_hidden->isChecked();
    EmptyAwareListWidget* cards = list();
    for (int row = 0; row < cards->count(); ++row)
        cards->item(row)->setHidden(!text.isEmpty());
    // Asks the action when the card exists, otherwise uses the flag that addCards() stored on the
    // row.
    auto isVisibleAction = [cards](QListWidgetItem* item) {
        if (auto* card = qobject_cast<ActionWidget*>(cards->itemWidget(item)))
            return card->action() && card->action()->isVisible();
        return item->data(Qt::UserRole).toBool();
    };
    if (!text.isEmpty()) {
        // Only matching rows are revisited; the others stay hidden from the first pass.
        for (QListWidgetItem* item : cards->findItems(text, Qt::MatchContains))
            item->setHidden(isVisibleAction(item) ? false : !showHidden);
    } else {
        for (int row = 0; row < cards->count(); ++row) {
            QListWidgetItem* item = cards->item(row);
            // The first pass has shown every row, so only hidden actions need a decision here.
            if (!isVisibleAction(item))
                item->setHidden(!showHidden);
        }
    }
}

void ActionsListWidget::watchModel(KS::CKsModel* model)
{
    connect(model, &KS::CKsModel::actionListUpdated, this, &ActionsListWidget::onActionListUpdated);
}

bool ActionsListWidget::hasItems(const KS::CKsModel& model) const
{
    return !model.actions().isEmpty();
}

void ActionsListWidget::pullItems(KS::DataVault& vault, KS::CKsModel* model, bool force)
{
    vault.pullModelActions(model, force);
}

void ActionsListWidget::rebuildCards()
{
    // Without the blocker, clearing the box would run the filter over the old cards just before
    // they are replaced. Each rebuild thus starts with hidden actions out of view.
    const QSignalBlocker quiet(m_hidden);
    m_hidden->setChecked(false);
    ModelCardPane::rebuildCards();
}

void ActionsListWidget::addCards(KS::CKsModel& model)
{
    for (KS::CKsAction* action : model.actions().sortedByName(Qt::CaseInsensitive, true)) {
        // The builder holds a plain pointer to the action, so the action must still exist when the
        // pane calls it to make the card.
        QListWidgetItem* row = addCard(action->name(), [this, action]() -> QWidget* {
            auto* card = new ActionWidget(action, list());
            connectCard(card);
            return card;
        });
        // The filter reads it while the row still waits for its card.
        row->setData(Qt::UserRole, action->isVisible());
    }
}

void ActionsListWidget::connectCard(ActionWidget* card)
{
    // Queued, because the refresh can delete the very card that is emitting; the slot then runs
    // from the event loop, not inside the emit. newPublication is queued for the same reason.
    connect(card, &ActionWidget::refreshRequest, this, &ActionsListWidget::onRefreshRequestedFromAction,
            Qt::QueuedConnection);
    connect(card, &ActionWidget::newPublication, this, &ActionsListWidget::onNewPublication,
            Qt::QueuedConnection);
    // The navigation signals are passed on directly, so their effects happen inside the card's
    // handler, which is why that handler checks its own pointer afterwards.
    connect(card, &ActionWidget::shouldGoToActionPreview, this, &ActionsListWidget::shouldGoToActionPreview);
    connect(card, &ActionWidget::shouldGoToReplies, this, &ActionsListWidget::shouldGoToReplies);
    connect(card, &ActionWidget::shouldGoToRestitution, this, &ActionsListWidget::shouldGoToRestitution);
    // The list is the context object, so the connection ends with it. Disabling the list blocks
    // all cards during a run, not just the one started.
    connect(card, &ActionWidget::startRunningAction, list(), [this] { list()->setEnabled(false); });
    connect(card, &ActionWidget::finishRunningAction, list(), [this] { list()->setEnabled(true); });
}

void ActionsListWidget::onNewPublication()
{
    // The signal arrives queued, so the model may have been deselected since it was emitted.
    if (!model() || !KS::hasDataVault())
        return;
    KS::CKsProject* project = model()->project();
    if (project)
        KS::dataVault().pullProjectModels(project, false);
}

void ActionsListWidget::onAddAction()
{
    if (!project() || !model())
        return;
    QPointer<ActionsListWidget> self(this);
    bool added = false;
    {
        // The inner scope ends the guard before the refresh below, which then works on a pane no
        // longer held by it.
        CDisableWidgetGuard guard(this);
        added = KSUI::addAction(model(), this);
    }
    // Creating an action may outlast this pane, so the guarded pointer is tested before the member
    // call.
    if (added && self)
        refreshActions(true, false);
}

} // namespace KSUI
