// The answer page's send road: synchronization, the constraint check, sending,
// review by a manager, the log and the mail settings.
#include "answer/page/answer_page.h"

#include "answer/dialogs/constraint_errors_dialog.h"
#include "answer/mail/email_config_dialog.h"
#include "answer/mail/email_wizard.h"
#include "answer/page/answer_page_services.h"
#include "answer/transport/answer_sender.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/number/units.h"
#include "core/settings/settings.h"
#include "core/ui/message_box.h"
#include "core/ui/wait_cursor.h"
#include "protocol/commands/answer_commands.h"
#include "protocol/session/session_manager.h"
#include "qst/package/qst_document.h"
#include "qst/qst_answer_checker.h"
#include "sheet/workbook/workbook_host.h"
#include "ui/kit/text/rich_text_edit_dialog.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTextEdit>
#include <QVBoxLayout>

namespace KSUI {

namespace {

// Bit of the publication flags that asks for a synchronization before sending; send() tests it.
const int kSyncBeforeSendFlag = 0x80;

} // namespace

// Runs the synchronization service on the document, with the actions off and the grid's updates
// held back meanwhile. The service is a replaceable function and may be empty, which is reported
// as not available.
void AnswerPage::runInertSync()
{
    if (isBusy())
        return;
    const auto& sync = KS::AnswerPageServices::current().syncInertPatterns;
    if (!sync) {
        showErrorBox(this, tr("Synchronization is not available."));
        return;
    }
    synchronizing = true;
    updateActions(false, false);
    if (workbookView)
        workbookView->beginUpdate();
    QString errorText;
    const bool done = sync(*document, this, errorText);
    // Cleared before the error box and before updateActions, so both run with the synchronization
    // marked as over.
    synchronizing = false;
    if (!done)
        showErrorBox(this, errorText);
    updateActions(true, false);
    // Pairs with beginUpdate above; a return added between the two would leave the grid's update
    // open.
    if (workbookView)
        workbookView->endUpdate();
}

// Unlike runInertSync, this ignores the wizard's result: the actions are updated whether it
// succeeded or not.
void AnswerPage::runSyncWizard()
{
    if (!documentOpen())
        return;
    const auto& wizard = KS::AnswerPageServices::current().runSynchronizationWizard;
    if (!wizard) {
        showErrorBox(this, tr("Synchronization is not available."));
        return;
    }
    wizard(*document, this);
    updateActions(true, false);
}

void AnswerPage::checkConstraint()
{
    if (isBusy())
        return;
    KS::AnswerCheckResult result;
    {
        // The inner block destroys the wait cursor before a message or the error list opens.
        KSUI::CWaitCursor wait;
        wait.show();
        result.check(*document, true);
    }
    if (result.isEmpty()) {
        showInformationBox(this, tr("All of the data are correctly filled in."));
        return;
    }
    KS::CDlgConstraintErrors dialog(result, this);
    dialog.exec();
}

// Tells whether the questionnaire may go out under the logon it was opened with; send() and
// review() both ask it first. An empty token means there is no logon to compare, so sending is
// allowed. When it returns false, the user has already been told why.
bool AnswerPage::logonAllowsSending()
{
    if (logon.token.isEmpty())
        return true;
    CSessionManager* sessions = CSessionManager::instance();
    // Its own logon, even ended: the call itself tells the end again.
    if (sessions->isCurrentLogon(logon.logonSerial))
        return true;
    if (takeOverSameAccountLogon()) {
        updateStatusBar();
        refreshCaption(false);
        return true;
    }
    updateStatusBar();
    showErrorBox(this, tr("The session this questionnaire was opened in is over: nothing was sent.\n\n"
                          "Sign in again as %1 on %2 to send it.")
                           .arg(logon.login, logon.instance.name));
    return false;
}

// Sends the answer or saves it as a draft. The order matters: comment, synchronization and mail
// settings come first, and each can still stop the send; the page is closed only after a
// successful transmission.
void AnswerPage::send(bool draft)
{
    // logonAllowsSending comes last because it can show an error box, which a busy page or a
    // preview should not cause.
    if (isBusy() || document->isPreviewMode() || !logonAllowsSending())
        return;
    if (document->properties.version > 6) {
        // The comment is stored before the question, so it stays in the document even when the
        // user answers no.
        document->comment = commentEdit->toPlainText();
        if (document->comment.isEmpty() &&
            !askYesNo(this, draft ? tr("Are you sure you want to save the draft without any comments ?")
                                  : tr("Are you sure you want to send the answer without any comments ?")))
            return;
    }
    const int flags = document->serverInfo.publicationFlags;
    const KS::AnswerPageServices& services = KS::AnswerPageServices::current();
    if (flags & kSyncBeforeSendFlag) {
        // Bit 0x100 picks the wizard but counts only together with 0x80: 0x180 runs the wizard,
        // 0x80 the inert synchronization, and 0x100 alone neither.
        const bool wizard = flags & 0x100;
        QAction* syncAction = actions[wizard ? ActSyncWizard : ActInertSync];
        // When the matching action is hidden, the synchronization is skipped and the send goes on.
        if (syncAction->isVisible()) {
            synchronizing = true;
            bool done;
            QString errorText;
            if (wizard) {
                // A missing service gives false here, so the answer is not sent unsynchronized.
                done =
                    services.runSynchronizationWizard && services.runSynchronizationWizard(*document, this);
                errorText = tr("Cannot send the an answer without synchronizing the document");
            } else {
                done = services.syncInertPatterns && services.syncInertPatterns(*document, this, errorText);
                // An existing service fills errorText itself; the general text is needed only when
                // there is no service to do so.
                if (!services.syncInertPatterns)
                    errorText = tr("Cannot send the an answer without synchronizing the document");
            }
            synchronizing = false;
            if (!done) {
                showErrorBox(this, errorText);
                return;
            }
        }
    }
    // Without the web flag the answer needs mail settings. A missing "Message Type" reads as -1
    // and opens the mail dialog, and cancelling that ends the send.
    if (!(flags & KS::AnswerSender::kWebFlag) &&
        KS::appSettings().value(QStringLiteral("Message Type"), -1).toInt() < 0 && !configEmail())
        return;

    // Read before the transmission, so the offer to save below goes by the state the user left.
    const bool unsaved = hasUnsentChanges();
    bool done;
    {
        // One send at a time: the tool bar is off and closing is refused meanwhile.
        sending = true;
        updateActions(false, false);
        KSUI::CWaitCursor wait;
        wait.show();
        KS::AnswerSender sender(document.get(), this);
        done = sender.send(!hasSession(), draft);
        // Cleared before updateActions, which would otherwise still see a send in progress.
        sending = false;
        updateActions(true, false);
    }
    // After a failed send the document stays open and answerSent is not emitted, so the user can
    // try again.
    if (!done) {
        updateStatusBar();
        return;
    }
    const bool session = hasSession();
    // Every send says so before its page or window goes, in the main window as in one of its own.
    if (!draft) {
        // The offer to save is made only without a session, when the document asks for it and
        // there were unsent changes. In the other cases a plain message confirms the send; a draft
        // gets neither.
        if (!session && document->properties.askSaveAfterSend && unsaved) {
            if (askYesNo(this, tr("Successful transmission. Do you want to save your answers?")))
                actions[ActSaveAs]->trigger();
        } else {
            showInformationBox(this, tr("Successful transmission."));
        }
    }
    // Set before the signal, so a directly connected slot already finds the page marked as sent.
    sent = true;
    emit answerSent();
    // Without a session the page only asks its owner to close it. With one it closes the
    // questionnaire itself, and stays open if closeQst refuses.
    if (!session) {
        emit shouldClose();
    } else if (closeQst()) {
        close();
        // The main window stays: it goes back to where the questionnaire was opened from.
        if (!isWindow())
            emit shouldGoToPrevious();
    }
}

// Validates or invalidates a received answer on the server, with a comment taken from the user.
// Both commands share a base class, so everything after their creation is the same for either
// choice.
void AnswerPage::review(bool validate)
{
    if (!receivedFromServer || isBusy() || !logonAllowsSending())
        return;
    RichTextEditDialog dialog(validate ? tr("Validation comment") : tr("Invalidation comment"),
                              validate ? tr("Enter validation comment") : tr("Enter invalidation comment"),
                              QString(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::unique_ptr<KS::CKsCommandValidationAnswer> command;
    if (validate)
        command = std::make_unique<KS::CKsCommandValidateAnswer>(answerId);
    else
        command = std::make_unique<KS::CKsCommandInvalidateAnswer>(answerId);
    command->setComment(dialog.html());
    bool done = false;
    {
        KSUI::CWaitCursor wait;
        wait.show();
        // Under the questionnaire's own logon, never whichever is current now.
        const KS::CKsSession session =
            logon.token.isEmpty() ? CSessionManager::instance()->sessionCopy() : logon;
        // Not notified: the failure is shown once, below, under its own title.
        done = answerId > 0 && command->exec(session, false, -1) &&
               (command->status() == KS::ResponseStatus::OK || command->status() == KS::ResponseStatus::ACK);
    }
    if (!done) {
        const QString title = validate ? tr("Error validating reply") : tr("Error invalidating reply");
        // A missing id never reached the server, so it gets its own text; other failures are left
        // to the error manager's reportWarnings.
        if (answerId <= 0)
            KS::AppContext::errorManager()->reportWarning(title, tr("The answer has no server id."), this);
        else
            KS::AppContext::errorManager()->reportWarnings(title, this);
        return;
    }
    sent = true;
    emit answerSent();
    if (closeQst())
        close();
}

// Shows the log file read-only. If it cannot be opened, the dialog still appears, with empty text.
void AnswerPage::viewLog()
{
    QFile file(logPath);
    const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("logDialog"));
    dialog.setWindowTitle(QString::fromLatin1(KSUI::kMessageBoxTitle));
    dialog.resize(KS::scaleFrom96Dpi(900), KS::scaleFrom96Dpi(700));
    auto* layout = new QVBoxLayout(&dialog);
    // The dialog is the parent of the view and the button, so they are destroyed with it when the
    // method returns.
    auto* view = new QPlainTextEdit(text, &dialog);
    view->setReadOnly(true);
    auto* closeButton = new QPushButton(tr("Close"), &dialog);
    connect(closeButton, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(view);
    layout->addWidget(closeButton, 0, Qt::AlignRight);
    dialog.exec();
}

// Returns whether the dialog was accepted; send() relies on this to stop when the user cancels.
bool AnswerPage::configEmail()
{
    CDlgEmailConfig dialog(this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted)
        updateStatusBar();
    return accepted;
}

// Same contract as configEmail, with the wizard in place of the settings dialog; the status bar is
// refreshed only on acceptance.
bool AnswerPage::wizardEmail()
{
    CDlgEmailWizard wizard(this);
    const bool accepted = wizard.exec() == QDialog::Accepted;
    if (accepted)
        updateStatusBar();
    return accepted;
}

} // namespace KSUI
