#pragma once

#include "protocol/object/ks_object.h"
#include "protocol/session/ks_session.h"

#include <QByteArray>
#include <QString>

// The server calls the conversation cards share: the membership check, the
// file fetches and the opening and closing of a sent questionnaire. They run
// synchronously under the session of the card that asks, touch no widget and
// report their own failures.
namespace KSUI::ConversationCommands {

// Whether the user belongs to the questionnaire's entity, and the draft flag
// handed to the answer page; both false when the check fails (announced at once).
struct Membership
{
    bool inEntity = false;
    bool draftFlag = false;
};
Membership userInEntity(const KS::CKsSession& session, KS::KsId questionnaireId);

// A file fetched for the answer page.
struct FetchedFile
{
    bool fetched = false;
    QString name;
    QByteArray bytes;
};

// The sent questionnaire: for modification when asked (falling back to the
// read-only copy), else read-only when `mayRead`; nothing without either. A
// failure is reported under "Error getting qstx".
FetchedFile fetchSentQuestionnaire(const KS::CKsSession& session, KS::KsId questionnaireId,
                                   bool forModification, bool mayRead);
// The reply file, likewise; `tryModification` false skips the modifiable copy
// (a closed questionnaire).
FetchedFile fetchAnswer(const KS::CKsSession& session, KS::KsId answerId, bool forModification,
                        bool tryModification, bool mayRead);

enum class QuestionnaireOperation
{
    Close,
    CloseWithAnswers,
    Open,
    OpenWithAnswers
};
// Closes or reopens a sent questionnaire; false, with a warning, on failure.
bool runQuestionnaireOperation(const KS::CKsSession& session, QuestionnaireOperation operation,
                               KS::KsId questionnaireId);

} // namespace KSUI::ConversationCommands
