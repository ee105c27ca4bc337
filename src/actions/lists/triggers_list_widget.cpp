/*
 * Shows a model's triggers as cards and carries out edits, switching and deletion from them. The
 * pane makes one card per trigger, and a card that has changed something emits refreshRequest,
 * which the pane takes as its cue to refresh. Dialogs and commands run while the card's handler
 * waits, and a list answer may replace the card meanwhile. The handlers therefore work from locals
 * and test a QPointer to the card before touching it again. Switching and deleting use the session
 * of the logon kept in the card, while editing goes through the data vault.
 */
#include "actions/lists/triggers_list_widget.h"

#include "actions/triggers/trigger_editing.h"
#include "core/ui/message_box.h"

#include "actions/lists/actions_list_widget.h"
#include "actions/pickers/select_action_dialog.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/ui/disable_widget_guard.h"
#include "model/commands/model_edit_commands.h"
#include "model/model/ks_model.h"
#include "model/trigger/ks_trigger.h"
#include "model/vault/data_vault.h"
#include "protocol/commands/edit_commands.h"
#include "ui/kit/widgets/card_list_fill.h"
#include "ui/kit/widgets/empty_aware_list_widget.h"
#include "ui/kit/widgets/styled_check_box.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace KSUI {

namespace {

KS::ErrorManager* triggerErrors()
{
    return KS::AppContext::errorManager();
}

// Every type name a trigger card may show: the type column fits the widest word.
QStringList triggerTypeNames()
{
    // Types are probed from 0 upwards until one has an empty name, so the type numbers must run
    // without a gap: a nameless type in the middle would hide the names after it.
    QStringList names;
    for (int type = 0; !KS::CKsTrigger::typeName(type).isEmpty(); ++type)
        names << KS::CKsTrigger::typeName(type);
    return names;
}

} // namespace

TriggerWidget::TriggerWidget(KS::CKsTrigger* trigger, QWidget* parent) : QFrame(parent), m_trigger(trigger)
{
    setObjectName(QStringLiteral("TriggerWidget"));
    setStyleSheet(QStringLiteral("QFrame#TriggerWidget { background: white; margin: 5px; border: 1px solid "
                                 "lightgrey; border-radius: 5px; }"));
    grabGesture(Qt::TapAndHoldGesture);
    // Without a trigger the card stays an empty frame, and its switch and both stamp labels remain
    // null for whoever asks for them.
    if (!trigger)
        return;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const CardBody body(this, layout, 120, triggerTypeNames(), trigger->typeIcon(), trigger->name(),
                        trigger->description());
    m_editText = body.edit.text;
    m_execText = body.exec.text;

    auto* right = new QFrame(this);
    right->setFixedWidth(120);
    auto* rightLayout = new QVBoxLayout(right);
    m_switch = new StyledCheckBox(true, right);
    m_switch->setCursor(Qt::PointingHandCursor);
    m_switch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_switch->setIconSize(QSize(80, 80));
    m_switch->setChecked(trigger->isActivated());
    // The clicked signal comes from the user's click and not from setChecked(), so putting the box
    // back after a failed command does not send a second command.
    connect(m_switch, &QCheckBox::clicked, this, &TriggerWidget::onActivationClicked);
    rightLayout->addWidget(m_switch);
    layout->addWidget(right);

    // A trigger without a valid stamp gets an empty text. The sentence is looked up in the
    // translation context of ActionWidget, so both kinds of card share one translation.
    body.edit.setText(trigger->updateTimeStamp().isValid()
                          ? stampText(ActionWidget::tr("<b>Last edit by:</b> %1 on %2"),
                                      trigger->updateLogin(), trigger->updateTimeStamp())
                          : QString());
    // The translated words are escaped because they are placed between bold tags; a translation
    // containing "<" or "&" would otherwise be read as markup.
    body.exec.setText(
        trigger->execTimeStamp().isValid()
            ? QStringLiteral("<b>") + tr("Last executed on:").toHtmlEscaped() + QStringLiteral("</b> ") +
                  trigger->execTimeStamp().toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
            : QString());
    body.typeName->setText(trigger->typeName());
}

// The menu has no parent, so the caller owns it and must delete it. Its entries are connected with
// the card as receiver and do nothing once the card is gone.
QMenu* TriggerWidget::createMenu()
{
    auto* menu = new QMenu;
    menu->addAction(QIcon(QStringLiteral(":/svgicons/edit-action")), tr("Edit Trigger"), this,
                    &TriggerWidget::onEdit);
    menu->addAction(QIcon(QStringLiteral(":/svgicons/delete-action")), tr("Delete Trigger"), this,
                    &TriggerWidget::onDelete);
    return menu;
}

void TriggerWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_trigger)
        return;
    // exec() returns only when the menu closes, possibly after an entry has run a whole edit or
    // deletion, so no member is used after it.
    std::unique_ptr<QMenu> menu(createMenu());
    menu->exec(event->globalPos());
}

void TriggerWidget::onEdit()
{
    // A list answer during the view command or the editor may replace this card:
    // the edit goes on from locals, the editor belongs to the window, and the
    // card is looked at only while it lives.
    QPointer<TriggerWidget> self(this);
    // The trigger is tested twice in the condition below: before the refresh, because it is
    // dereferenced by the vault call's purpose, and after it, because the answer may have deleted
    // the object.
    const QPointer<KS::CKsTrigger> trigger = m_trigger;
    const QPointer<QWidget> owner = window();
    if (!trigger || !KS::hasDataVault() || !KS::dataVault().refreshTrigger(trigger) || !trigger)
        return;
    CDisableWidgetGuard guard(self);
    if (editTrigger(trigger, owner) && self)
        emit self->refreshRequest();
}

// The box has already changed when this runs, and requested is its new state. Switching off a
// running trigger arrives as false; if the command cannot be sent or fails, setChecked(!requested)
// puts the box back to true.
void TriggerWidget::onActivationClicked(bool requested)
{
    if (!m_trigger)
        return;
    QPointer<TriggerWidget> self(this);
    const QPointer<QWidget> owner = window();
    // A copy: a list answer during the command may free this card.
    const LogonScope logon = m_logon;
    if (!logon.allowsSending()) {
        m_switch->setChecked(!requested);
        return;
    }
    KS::CKsCommandActivateTrigger command(m_trigger->id(), requested);
    const bool done = command.exec(logon.session(), false, -1) && command.isOk();
    if (done) {
        // The box is left as clicked here; the refresh then brings the state the server holds.
        if (self)
            emit self->refreshRequest();
        return;
    }
    triggerErrors()->reportWarnings(tr("Error (des)activacting trigger"), owner);
    if (self)
        m_switch->setChecked(!requested);
}

void TriggerWidget::onDelete()
{
    if (!m_trigger)
        return;
    KSUI::Question question;
    question.title = tr("Delete trigger");
    question.text = tr("Are your sure about deleting trigger %1").arg(m_trigger->name());
    question.defaultNo = true;
    // A list answer during the question or the command may replace this card:
    // the deletion goes on from locals.
    QPointer<TriggerWidget> self(this);
    const QPointer<KS::CKsTrigger> trigger = m_trigger;
    const QPointer<QWidget> owner = window();
    const LogonScope logon = m_logon;
    // The order matters: the question may stay open for long, so the trigger's existence and the
    // logon are tested only after the answer, right before the id is read.
    if (KSUI::ask(owner, question) != QMessageBox::Yes || !trigger || !logon.allowsSending())
        return;
    KS::CKsCommandDeleteTrigger command(trigger->id());
    if (!command.exec(logon.session(), false, -1) || !command.isOk())
        triggerErrors()->reportWarnings(tr("Error deleting trigger"), owner);
    else if (self)
        emit self->refreshRequest();
}

// ---------------------------------------------------------------------------

TriggersListWidget::TriggersListWidget(QWidget* parent)
    : ModelCardPane({tr("Filter"), tr("This model has no trigger"), tr("Please select a model"),
                     tr("Create new trigger")},
                    parent)
{
    // An item whose widget is not a trigger card makes the cast null, and the double click is
    // ignored.
    connect(list(), &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (auto* card = qobject_cast<TriggerWidget*>(CardListFill::cardOf(list(), item)))
            card->onEdit();
    });
    connect(createButton(), &QPushButton::clicked, this, &TriggersListWidget::onAddTrigger);
}

// Null when the row holds no trigger card.
TriggerWidget* TriggersListWidget::cardAt(int row) const
{
    return qobject_cast<TriggerWidget*>(cardWidget(row));
}

// Each later change of the model's trigger list rebuilds the cards through this connection.
void TriggersListWidget::watchModel(KS::CKsModel* model)
{
    connect(model, &KS::CKsModel::triggerListUpdated, this, &TriggersListWidget::onTriggerListUpdated);
}

bool TriggersListWidget::hasItems(const KS::CKsModel& model) const
{
    return !model.triggers().isEmpty();
}

void TriggersListWidget::pullItems(KS::DataVault& vault, KS::CKsModel* model, bool force)
{
    vault.pullModelTriggers(model, force);
}

void TriggersListWidget::addCards(KS::CKsModel& model)
{
    for (KS::CKsTrigger* trigger : model.triggers().sortedByName(Qt::CaseInsensitive, true)) {
        // The function given to addCard holds a bare trigger pointer, so it may run only while
        // that trigger exists. The finished card guards itself with a QPointer.
        addCard(trigger->name(), [this, trigger]() -> QWidget* {
            auto* card = new TriggerWidget(trigger, list());
            connect(card, &TriggerWidget::refreshRequest, this,
                    &TriggersListWidget::onRefreshRequestedFromAction);
            return card;
        });
    }
}

void TriggersListWidget::onAddTrigger()
{
    if (!project() || !model())
        return;
    // The pane is disabled while the dialog is open, and the list is asked for again only when
    // addTrigger reports success.
    CDisableWidgetGuard guard(this);
    if (addTrigger(model(), this))
        refreshTriggers(true, false);
}

} // namespace KSUI
