/*
 * Sends a questionnaire's answers by web or mail, as its publication flags say. send() runs the
 * gates in order: publication status, address validation, answer checks and a forced save. It then
 * saves the answers into a package in the private folder, passes that to sendByWeb or sendByMail,
 * and removes it after success. A failed web send can go on by mail if the flags allow it and the
 * user agrees. The steps show their own messages, so the caller gets only true or false.
 */
#include "answer/transport/answer_sender.h"

#include "answer/dialogs/constraint_errors_dialog.h"
#include "answer/mail/mail_sender.h"
#include "answer/transport/address_validation.h"
#include "answer/transport/mail_sending.h"
#include "answer/transport/mail_validation_dialog.h"
#include "answer/transport/qst_http.h"
#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "core/ui/message_box.h"
#include "core/ui/override_cursor_guard.h"
#include "protocol/session/session_manager.h"
#include "qst/package/qst_document.h"
#include "qst/qst_answer_checker.h"

#include <QFile>

namespace KS {

namespace {
constexpr int kReferenceUsable = 1000;
constexpr int kReferenceCampaignClosed = 1001;
constexpr int kReferenceCampaignDeleted = 1002;
constexpr int kReferenceQstClosed = 1004;

// The same test as in currentUserEmail: a session without a token counts as not logged in.
bool hasSession()
{
    const CKsSession* session = CSessionManager::instance()->session();
    return session && !session->token.isEmpty();
}
} // namespace

QString AnswerSender::answersPackagePath()
{
    const QString dir = logDirectory();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/answer.xdat");
}

bool AnswerSender::send(bool offline, bool draft)
{
    if (qst->isPreviewMode() || qst->workbook()->isViewEditing())
        return false;
    QString status;
    // Asked first, so the user is not sent through validation or corrections for a publication
    // that takes no answers.
    if (checkPublicationStatus(status) != StatusUsable) {
        KSUI::showErrorBox(parent, status);
        return false;
    }
    const CKSServerSentQstInfo& info = qst->serverInfo;
    QDateTime validated;
    // Needed only for an offline send without a login, and only if the publication asks for it.
    if (offline && !hasSession() && info.requiresValidationAddress && !isAddressValidated(validated))
        return requestAddressValidation();
    // A draft may break constraints, so it skips the check.
    if (!draft && !checkAnswers())
        return false;
    if (qst->isModified() && qst->properties.forceSaveBeforeSend) {
        KSUI::showInformationBox(parent, loadString("strForceSaveBeforeSend"));
        return false;
    }
    const QString path = answersPackagePath();
    // A send that cannot write its package says so: a silent Send button looks broken.
    const auto notWritten = [this, &path] {
        KSUI::showErrorBox(parent, loadString("strSendAnswerError")
                                       .arg(loadString("strUnableToWriteFile")
                                                .arg(path.isEmpty() ? QStringLiteral("answer.xdat") : path)));
        return false;
    };
    if (path.isEmpty())
        return notWritten();
    // The answers leave no copy behind once they reached the server or the mail server.
    const auto sent = [&path] {
        QFile::remove(path);
        return true;
    };
    // With flags 0x29 (0x1 + 0x8 + 0x20) the status is checked, the web is tried and mail may
    // follow. With 0x1 the answers go straight to mail after the check.
    const bool web = (info.publicationFlags & kWebFlag) != 0;
    if (!writeAnswersFile(path, web ? 1 : 0, draft))
        return notWritten();
    if (!web)
        return sendByMail(path) && sent();
    const bool fallback = (info.publicationFlags & kMailFallbackFlag) != 0;
    // With a fallback, sendByWeb shows no error box, because the question below takes its place.
    const int e = sendByWeb(path, fallback);
    if (e == WebSent)
        return sent();
    // A deleted campaign ends the send: mail is not offered for it.
    if (e == WebCampaignDeleted || !fallback)
        return false;
    if (!KSUI::askYesNo(parent, loadString("strAskDoMailIfWebFailed")))
        return false;
    // Written again because the package was saved for the web with send mode 1, and mail uses 0.
    if (!writeAnswersFile(path, 0, draft))
        return notWritten();
    return sendByMail(path) && sent();
}

// Returns false in both cases, even after the dialog has sent a validation: the present send
// stops, and the user sends again once the address is validated.
bool AnswerSender::requestAddressValidation()
{
    KSUI::COverrideCursorGuard cursor(Qt::ArrowCursor);
    if (validationMailSent()) {
        KSUI::showInformationBox(parent,
                                 loadString("strTestMailSuccess").arg(loadString("strTestMailSubject")));
    } else {
        CDlgMailValidation dialog(*qst, parent);
        dialog.exec();
    }
    return false;
}

int AnswerSender::checkPublicationStatus(QString& errorText)
{
    const CKSServerSentQstInfo& info = qst->serverInfo;
    // Without the flag or a publication URL there is nothing to ask, and the publication counts as
    // usable without a request.
    if ((info.publicationFlags & kCheckStatusFlag) == 0 || info.urlPublication.isEmpty())
        return StatusUsable;
    CQstHTTP http(parent);
    QString transportText;
    switch (http.checkReference(info, transportText)) {
    case kReferenceUsable:
        return StatusUsable;
    case kReferenceCampaignClosed:
        errorText = loadString("strCampaignClosed");
        return StatusCampaignClosed;
    case kReferenceCampaignDeleted:
        errorText = loadString("strCampaignDeleted");
        return StatusCampaignDeleted;
    case kReferenceQstClosed:
        errorText = loadString("strQstClosed");
        return StatusQstClosed;
    // Any other result, a transport failure included, blocks the send too. Only this case uses
    // transportText.
    default:
        errorText = loadString("strPublicationQstError").arg(transportText, info.urlPublication);
        return StatusUnknown;
    }
}

// True when the check found nothing. Otherwise the findings are shown and the send is refused,
// with no way to go on regardless.
bool AnswerSender::checkAnswers()
{
    AnswerCheckResult result;
    result.check(*qst, true);
    if (result.isEmpty())
        return true;
    CDlgConstraintErrors dialog(result, parent);
    dialog.markSendRefused();
    dialog.exec();
    return false;
}

// silent holds back only the error box; the result is the same either way.
int AnswerSender::sendByWeb(const QString& path, bool silent)
{
    CQstHTTP http(parent, "strSending");
    QString errorText;
    const int a = http.sendAnswer(qst->serverInfo, path, errorText);
    if (a == CQstHTTP::Success)
        return WebSent;
    if (!silent) {
        if (a == CQstHTTP::CampaignDeleted)
            errorText = loadString("strCampaignDeleted");
        KSUI::showErrorBox(parent, loadString("strSendAnswerError").arg(errorText));
    }
    return a == CQstHTTP::CampaignDeleted ? WebCampaignDeleted : WebFailed;
}

bool AnswerSender::sendByMail(const QString& path)
{
    const CKSServerSentQstInfo& info = qst->serverInfo;
    MailContent mail;
    mail.attachments = QStringList{path};
    // Never from an empty address: a logged-in user without a record, or no "Return Address".
    mail.senderAddress = currentUserEmail();
    if (mail.senderAddress.trimmed().isEmpty()) {
        KSUI::showErrorBox(parent, loadString("strSendAnswerError").arg(loadString("strNoDefinedAddress")));
        return false;
    }
    // The answers go to the address stored in the questionnaire's server data, not to one typed by
    // the user.
    mail.to = QStringList{info.consoAddr};
    mail.subject = info.mailSubject();
    mail.body = QStringLiteral("Answer");
    QString errorText;
    const int m = sendMailWithConfiguredSender(parent, mail, errorText);
    // A result that is neither MailFailed nor MailSent returns false without a box.
    if (m == MailFailed)
        KSUI::showErrorBox(parent, loadString("strSendAnswerError").arg(errorText));
    return m == MailSent;
}

bool AnswerSender::writeAnswersFile(const QString& path, int sendMode, bool draft)
{
    // Must be set before save(), and it stays set on the document afterwards.
    qst->sendMode = sendMode;
    // The save writes the answers for the respondent alone, as the questionnaire's own saves.
    return qst->save(path, draft) == 0;
}

} // namespace KS
