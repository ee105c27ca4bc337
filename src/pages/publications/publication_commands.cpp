/*
 * Runs the server commands that reopen, close, delete or follow up one publication. Closing and
 * following up share one path: fetch the model's first action of the kind, prepare it, read the
 * reply into it, execute it, then wait for the run. Reopening sends a single command behind a wait
 * dialog, and deleting a single one without it. Local loops run meanwhile, so what could be
 * deleted under them is copied or guarded first. Failure reasons gather in the shared error queue,
 * which the reporting calls then show.
 */
#include "pages/publications/publication_commands.h"

#include "actions/wait/wait_finished_dialog.h"
#include "actions/wait/wait_for_execution.h"
#include "admin/messages/select_message_dialog.h"
#include "app/ks_application.h"
#include "core/error/error_manager.h"
#include "model/action/followup_actions.h"
#include "model/commands/action_commands.h"
#include "model/message/ks_message.h"
#include "model/model/ks_model.h"
#include "pages/page_common.h"
#include "protocol/commands/answer_commands.h"
#include "protocol/commands/edit_commands.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>

namespace KSUI::PublicationCommands {

namespace {
// Free functions have no tr() of their own. The context string is the key of the translations, so
// changing it would lose them.
QString tr(const char* text)
{
    return QCoreApplication::translate("KSUI::PublicationCommands", text);
}

// Sent when the model has no closing message: an empty one of that type.
KS::CKsMessage* emptyClosingMessage()
{
    // Built on first use and kept until the program ends. closingMessage() hands out copies, so
    // this shared one is not altered by a sending.
    static const std::unique_ptr<KS::CKsMessage> message = [] {
        auto m = std::make_unique<KS::CKsMessage>(0);
        m->setType(KS::MessageCampaignClosing);
        return m;
    }();
    return message.get();
}

// A refusal is never silent: when the server's reply queued no reason, the
// fallback says what did not happen.
void reportRefusal(const QString& title, const QString& fallback, QWidget* parent)
{
    if (pageErrors().snapshot().isEmpty())
        pageErrors().addMessage(fallback, KS::ErrorKindClient, false);
    pageErrors().reportWarnings(title, parent);
}

QString notClosedText()
{
    return tr("The server did not close the publication.");
}

std::unique_ptr<KS::CKsMessage> copyOf(const KS::CKsMessage* message)
{
    // Null goes in and out unchanged, which lets a dialog without a selected message count as no
    // choice.
    if (!message)
        return nullptr;
    auto copy = std::make_unique<KS::CKsMessage>();
    copy->assign(*message);
    return copy;
}

// A copy of the message to send, which no refresh can delete and which keeps
// an edit made in the choice; null when the user refused to choose.
std::unique_ptr<KS::CKsMessage> closingMessage(KS::CKsModel* model, bool choose, QWidget* parent)
{
    // A model that left the cache gives an empty list, and so the empty message.
    const QList<KS::CKsMessage*> messages =
        model ? model->messages().messagesOfType(KS::MessageCampaignClosing) : QList<KS::CKsMessage*>();
    if (messages.isEmpty())
        return copyOf(emptyClosingMessage());
    // With three messages and no choice wanted, the first is taken without asking.
    if (!choose || messages.size() == 1)
        return copyOf(messages.first());
    SelectMessageDialog dialog(KS::MessageCampaignClosing, tr("Select closing campaign message"),
                               tr("Your have more than one closing campaign message. <br> Please select a "
                                  "specific one."),
                               model);
    // setParent() without flags would turn the dialog into a plain child widget inside the parent;
    // passing its own flags keeps it a window.
    dialog.setParent(parent, dialog.windowFlags());
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    // Copied while the dialog still exists, since the choice may belong to it.
    return copyOf(dialog.selectedMessage());
}

// Sends the command while the wait dialog shows; true when a reply came. When
// the user stops waiting, `stopped` is set and the command is let go: it
// deletes itself when its reply, if any, arrives.
bool runWaiting(std::unique_ptr<KS::CKsCommand>& command, const QString& title, QWidget* parent,
                bool* stopped)
{
    *stopped = false;
    WaitFinishedDialog dialog(title, parent);
    bool answered = false;
    bool exchanged = false;
    // The dialog is the context object: the connection ends with it, so a later reply cannot write
    // into these locals.
    QObject::connect(command.get(), &KS::CKsCommand::cmdResponseReceived, &dialog, [&](bool netError) {
        answered = true;
        exchanged = !netError;
        dialog.accept();
    });
    // Nothing was started, so `stopped` stays false and the caller reports a refusal.
    if (!command->execAsync(KS::KsApplication::instance()->networkAccessManager(), pageSession(), false, -1))
        return false;
    // The reply may already have come inside execAsync(). Opening the dialog then would wait for a
    // signal that has passed.
    if (!answered)
        dialog.exec();
    // The flag decides, not the dialog's result: a reply that came counts however the dialog was
    // closed.
    if (answered)
        return exchanged;
    *stopped = true;
    // The caller's pointer is null from here on, since destroying a running command must be
    // avoided. The caller has to test `stopped` before it touches the command.
    KS::CKsCommand* left = command.release();
    // Its late reply is nobody's to report: an error it brings is logged only.
    left->abandon();
    // The application as parent deletes the command at exit if no reply ever comes.
    left->setParent(QCoreApplication::instance());
    QObject::connect(left, &KS::CKsCommand::cmdResponseReceived, left, &QObject::deleteLater);
    return false;
}
} // namespace

State reopen(const KS::KsPublicationId& id, bool restitution, QWidget* parent)
{
    std::unique_ptr<KS::CKsCommand> command =
        std::make_unique<KS::CKsCommandReopenCampaign>(id.modelId, id.statementDate, restitution);
    bool stopped = false;
    const bool exchanged = runWaiting(command, tr("Publication reponening"), parent, &stopped);
    // Must come before the next test: after a stop `command` is null.
    if (stopped)
        return State::Unknown;
    // Both are needed: `exchanged` says a reply came, isOk() that the server accepted.
    if (exchanged && command->isOk())
        return State::Opened;
    reportRefusal(tr("Error reopening publication"), tr("The server did not reopen the publication."),
                  parent);
    return State::Closed;
}

State close(KS::CKsModel* model, const KS::KsPublicationId& id, bool restitution, QWidget* parent,
            bool chooseMessage)
{
    // Becomes null if the model is deleted during the exchanges; closingMessage() then falls back
    // on the empty message.
    QPointer<KS::CKsModel> guardedModel(model);
    // One copy of the session serves all the exchanges of this closing.
    const KS::CKsSession session = pageSession();
    KS::CKsCommandGetFirstAction first(id.modelId, KS::CloseCamp);
    const bool found = first.exec(session, false, -1) && first.isOk();
    std::shared_ptr<KS::CKsAction> action = found ? first.actionFromResponse() : nullptr;
    // A reply without an action names id 0.
    auto* closeAction =
        action && action->id() > 0 ? dynamic_cast<KS::CKsActionCloseCamp*>(action.get()) : nullptr;
    if (!closeAction) {
        // Added only when the lookup itself worked. The queue is then not empty, so
        // reportRefusal() leaves out its general text.
        if (found)
            pageErrors().addMessage(tr("The model has no action that closes a publication."), 1, false);
        reportRefusal(tr("Error closing publication"), notClosedText(), parent);
        return State::Opened;
    }
    closeAction->setRestitution(restitution);
    closeAction->setStatementDate(id.statementDate);
    KS::CKsCommandPrepareAction prepare(closeAction);
    if (!prepare.exec(session, false, -1) || !prepare.isOk()) {
        reportRefusal(tr("Error closing publication"), notClosedText(), parent);
        return State::Opened;
    }
    closeAction->readPrepareResponse(prepare.responseText());
    // Set before the preparation for the request, and again here so that this publication's values
    // stand whatever the reply put into the action.
    closeAction->setStatementDate(id.statementDate);
    closeAction->setRestitution(restitution);
    // Looked up anew: the model may have left the cache during the exchanges.
    const std::unique_ptr<KS::CKsMessage> message = closingMessage(guardedModel, chooseMessage, parent);
    // The user declined to choose: nothing has been executed, so the publication is still open and
    // there is no error to show.
    if (!message)
        return State::Opened;
    // Lent as a raw pointer: the local copy must live until the execution has been sent.
    closeAction->setSelectedMessage(message.get());

    KS::CKsCommandExecuteAction execute(closeAction);
    if (!execute.exec(session, false, -1) || !execute.isOk()) {
        reportRefusal(tr("Error closing publication"), notClosedText(), parent);
        return State::Opened;
    }
    KS::ActionResult result;
    // The user stopped waiting, but the server may still finish the run, so neither state can be
    // claimed.
    if (!waitForExecution(execute.executionId(), closeAction->name(), parent, &result))
        return State::Unknown;
    if (result.status == KS::ActionSucceeded)
        return State::Closed;
    // The run's own message is preferred; the general text fills in when it is empty.
    reportRefusal(tr("Error closing publication"),
                  result.message.isEmpty() ? notClosedText() : result.message, parent);
    return State::Opened;
}

// A single exchange, with the failure shown from the error queue. The return value tells the
// caller whether the publication still exists.
bool remove(const KS::KsPublicationId& id, bool deleteHistory, bool restitution, QWidget* parent)
{
    KS::CKsCommandDeletePublication command(id.modelId, id.statementDate, deleteHistory, restitution);
    if (command.exec(pageSession(), false, -1) && command.isOk())
        return true;
    pageErrors().reportWarnings(tr("Error deleting publication"), parent);
    return false;
}

FollowUpRun followUp(const KS::KsPublicationId& id, KS::CKsMessage* message, bool attachQst,
                     const QList<QStringList>& entityKeys, bool tolerateEmail, const QString& failureTitle,
                     QWidget* parent, const QObject* guard)
{
    const QPointer<const QObject> guarded(guard);
    // Without a guard this is always false. Otherwise it is true once the QPointer has turned
    // null; the raw pointer is only tested, never followed.
    const auto gone = [&guarded, guard] { return guard && !guarded; };
    // Starts as NotPrepared, so the early failure returns below need not set an end.
    FollowUpRun run;
    const KS::CKsSession session = pageSession();
    KS::CKsCommandGetFirstAction first(id.modelId, KS::Relance);
    const bool found = first.exec(session, false, -1) && first.isOk();
    std::shared_ptr<KS::CKsAction> action = found ? first.actionFromResponse() : nullptr;
    auto* followUp = action && action->id() > 0 ? dynamic_cast<KS::CKsActionRelance*>(action.get()) : nullptr;
    // Tested before the failure report, so a page that went away gets no error box.
    if (gone()) {
        run.end = FollowUpEnd::Stopped;
        return run;
    }
    if (!followUp) {
        if (found)
            pageErrors().addMessage(tr("The model has no follow-up action."), 1, false);
        pageErrors().reportWarnings(failureTitle, parent);
        return run;
    }
    followUp->setStatementDate(id.statementDate);
    KS::CKsCommandPrepareAction prepare(followUp);
    if (!prepare.exec(session, false, -1) || !prepare.isOk()) {
        pageErrors().reportWarnings(failureTitle, parent);
        return run;
    }
    // Second test, after another exchange and before the caller's message is first used.
    if (gone()) {
        run.end = FollowUpEnd::Stopped;
        return run;
    }
    followUp->readPrepareResponse(prepare.responseText());
    followUp->setStatementDate(id.statementDate);
    followUp->setSelectedMessage(message);
    followUp->autoSelect = false;
    followUp->relanceConfig()->AttachQst = attachQst;
    // A row is selected as soon as one key list matches it, and the others are not tried.
    // Unmatched rows keep the flag they had, and an empty `entityKeys` changes no row.
    for (KS::FollowUpValueSet& row : followUp->followUpRows) {
        for (const QStringList& keys : entityKeys) {
            if (KS::matchesKeys(row, keys, tolerateEmail)) {
                row.selected = true;
                break;
            }
        }
    }

    KS::CKsCommandExecuteAction execute(followUp);
    const bool started = execute.exec(session, false, -1) && execute.isOk();
    // The message stays the caller's: the action must not keep it.
    followUp->setSelectedMessage(nullptr);
    if (!started) {
        run.end = FollowUpEnd::NotStarted;
        return run;
    }
    // Finished means only that the run ended, even badly: the caller must read the status in
    // `result`.
    run.end = waitForExecution(execute.executionId(), followUp->name(), parent, &run.result)
                  ? FollowUpEnd::Finished
                  : FollowUpEnd::Stopped;
    return run;
}

} // namespace KSUI::PublicationCommands
