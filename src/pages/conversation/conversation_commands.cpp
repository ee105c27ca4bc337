/*
 * Sends the cards' commands to the server and turns their outcome into plain values. The two fetch
 * functions choose which copy to ask for and hand the command to fetch(), which fills the result
 * only after full success, so a second command can reuse the same object. When neither copy
 * arrives, failed() reports the warning and gives back an empty file. No state is kept between
 * calls.
 */
#include "pages/conversation/conversation_commands.h"

#include "core/error/error_manager.h"
#include "pages/page_common.h"
#include "protocol/commands/answer_commands.h"
#include "protocol/commands/file_commands.h"

#include <QCoreApplication>

namespace KSUI::ConversationCommands {

namespace {
// Free functions have no QObject class to supply a translation context, so it is named by hand and
// has to match the one in the translation files.
QString tr(const char* text)
{
    return QCoreApplication::translate("KSUI::ConversationCommands", text);
}

bool fetch(const KS::CKsSession& session, KS::CKsCommandViewFile& command, FetchedFile& file)
{
    if (!command.exec(session, false, -1) || !command.isOk())
        return false;
    QString name;
    const QByteArray bytes = command.fileFromResponse(name);
    // Only a null array counts as a failure; an empty but non-null one passes as a fetched file.
    // `file` is written below this check, so a failed attempt leaves it untouched.
    if (bytes.isNull())
        return false;
    file.fetched = true;
    file.name = name;
    file.bytes = bytes;
    return true;
}

FetchedFile failed()
{
    pageErrors().reportWarnings(tr("Error getting qstx"), nullptr);
    return FetchedFile();
}
} // namespace

Membership userInEntity(const KS::CKsSession& session, KS::KsId questionnaireId)
{
    KS::CKsCommandUserIsInEntity command(questionnaireId);
    Membership membership;
    // A failed check leaves both defaults, so the caller can't tell it from a user outside the
    // entity.
    if (command.exec(session, true, -1) && command.isOk()) {
        const KS::UserInEntity reply = KS::userIsInEntity(command);
        membership.inEntity = reply.first;
        membership.draftFlag = reply.second;
    }
    return membership;
}

FetchedFile fetchSentQuestionnaire(const KS::CKsSession& session, KS::KsId questionnaireId,
                                   bool forModification, bool mayRead)
{
    FetchedFile file;
    if (forModification) {
        // `mayRead` isn't consulted on this path: if the modifiable copy can't be had, control
        // falls through to the read-only command.
        KS::CKsCommandViewQstSentForModif modifiable(questionnaireId);
        if (fetch(session, modifiable, file))
            return file;
    } else if (!mayRead) {
        return file;
    }
    KS::CKsCommandViewQstSent readOnly(questionnaireId);
    if (fetch(session, readOnly, file))
        return file;
    return failed();
}

FetchedFile fetchAnswer(const KS::CKsSession& session, KS::KsId answerId, bool forModification,
                        bool tryModification, bool mayRead)
{
    FetchedFile file;
    if (forModification) {
        // With `forModification` true and `tryModification` false, control goes straight to the
        // read-only command, whatever `mayRead` says.
        if (tryModification) {
            KS::CKsCommandViewAnswerForModif modifiable(answerId);
            if (fetch(session, modifiable, file))
                return file;
        }
    } else if (!mayRead) {
        return file;
    }
    KS::CKsCommandViewAnswer readOnly(answerId);
    if (fetch(session, readOnly, file))
        return file;
    return failed();
}

bool runQuestionnaireOperation(const KS::CKsSession& session, QuestionnaireOperation operation,
                               KS::KsId questionnaireId)
{
    // Two flags pick the command: OpenWithAnswers gives `withAnswers` true and `close` false,
    // hence CKsCommandOpenQst with true.
    const bool withAnswers = operation == QuestionnaireOperation::CloseWithAnswers ||
                             operation == QuestionnaireOperation::OpenWithAnswers;
    const bool close =
        operation == QuestionnaireOperation::Close || operation == QuestionnaireOperation::CloseWithAnswers;
    bool ok = false;
    if (close) {
        KS::CKsCommandCloseQst command(questionnaireId, withAnswers);
        ok = command.exec(session, false, -1) && command.isOk();
    } else {
        KS::CKsCommandOpenQst command(questionnaireId, withAnswers);
        ok = command.exec(session, false, -1) && command.isOk();
    }
    if (ok)
        return true;
    switch (operation) {
    case QuestionnaireOperation::Close:
        pageErrors().reportWarnings(tr("Error closing qstx"), nullptr);
        break;
    case QuestionnaireOperation::CloseWithAnswers:
        pageErrors().reportWarnings(tr("Error closing qstx and its answers"), nullptr);
        break;
    case QuestionnaireOperation::Open:
        pageErrors().reportWarnings(tr("Error Opening qstx"), nullptr);
        break;
    case QuestionnaireOperation::OpenWithAnswers:
        pageErrors().reportWarnings(tr("Error Opening qstx and its answers"), nullptr);
        break;
    }
    return false;
}

} // namespace KSUI::ConversationCommands
