// libFuzzer harness for the list of replies: the byte scanner and the stream
// reader must each read what the element tree loader reads, and fail where it
// fails.
// The corpus is replayed by the ctest fuzz_answer_list.
#include "core/xml/sax_reader.h"
#include "model/reply/answer_list.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Compares field by field, with the axis values first. A field added to ReplyRecord has to be
// added here too, or the harness will not notice readers that disagree on it.
bool sameRecord(const KS::ReplyRecord& a, const KS::ReplyRecord& b)
{
    // The sizes come first because the loop indexes b with a's count; a shorter b would otherwise
    // be read past its end.
    if (a.axisValues.size() != b.axisValues.size())
        return false;
    for (std::size_t i = 0; i < a.axisValues.size(); ++i) {
        if (a.axisValues[i].text != b.axisValues[i].text || a.axisValues[i].usage != b.axisValues[i].usage)
            return false;
    }
    return a.answerId == b.answerId && a.userId == b.userId &&
           a.questionnaireSentDate == b.questionnaireSentDate && a.answerSentDate == b.answerSentDate &&
           a.validationStatus == b.validationStatus && a.validationComment == b.validationComment &&
           a.validationTime == b.validationTime && a.validator == b.validator && a.email == b.email &&
           a.questionnaireId == b.questionnaireId && a.questionnaireClosed == b.questionnaireClosed &&
           a.hasValidationRight == b.hasValidationRight &&
           a.hasQuestionnaireViewRight == b.hasQuestionnaireViewRight &&
           a.hasAnswerViewRight == b.hasAnswerViewRight &&
           a.hasAnswerViewRightForModif == b.hasAnswerViewRightForModif &&
           a.hasQuestionnaireViewRightForModif == b.hasQuestionnaireViewRightForModif &&
           a.hasAcceptRefusedRight == b.hasAcceptRefusedRight && a.hasRelanceRight == b.hasRelanceRight &&
           a.hasCloseQuestionnaireRight == b.hasCloseQuestionnaireRight &&
           a.refusalStatus == b.refusalStatus && a.effectiveAddress == b.effectiveAddress &&
           a.certificate == b.certificate && a.comment == b.comment &&
           a.integrationDate == b.integrationDate && a.fileName == b.fileName;
}

// Order counts: the same records in another order are a difference, as each index is compared only
// with its own counterpart.
bool sameRecords(const std::vector<KS::ReplyRecord>& a, const std::vector<KS::ReplyRecord>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!sameRecord(a[i], b[i]))
            return false;
    }
    return true;
}

bool sameColumns(const std::vector<KS::ReplyAxisColumn>& a, const std::vector<KS::ReplyAxisColumn>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].usage != b[i].usage)
            return false;
    }
    return true;
}

// The id is read through its accessor, the rest as plain members; as with the records, only what
// is named here is checked.
bool sameChat(const KS::CKsChatItem& a, const KS::CKsChatItem& b)
{
    return a.id() == b.id() && a.conversationId == b.conversationId && a.fromUserId == b.fromUserId &&
           a.sentDate == b.sentDate && a.bodyText == b.bodyText && a.questionnaireId == b.questionnaireId &&
           a.hasQuestionnaireViewRightForModif == b.hasQuestionnaireViewRightForModif &&
           a.hasQuestionnaireViewRight == b.hasQuestionnaireViewRight &&
           a.hasCloseQuestionnaireRight == b.hasCloseQuestionnaireRight && a.type == b.type &&
           a.questionnaireClosed == b.questionnaireClosed && a.fileName == b.fileName;
}

// Two lists are equal when both sets of columns, the flat records and the entities agree, the
// entities down to their own records and chat items.
bool sameList(const KS::CKsAnswerList& a, const KS::CKsAnswerList& b)
{
    // The entity counts are part of this test so that the loop below can index both vectors with
    // one counter.
    if (!sameColumns(a.axisColumns, b.axisColumns) ||
        !sameColumns(a.displayedAxisColumns, b.displayedAxisColumns) || !sameRecords(a.records, b.records) ||
        a.entities.size() != b.entities.size())
        return false;
    for (std::size_t i = 0; i < a.entities.size(); ++i) {
        const KS::ReplyEntity& x = a.entities[i];
        const KS::ReplyEntity& y = b.entities[i];
        if (x.axisValues != y.axisValues || x.validationStatus != y.validationStatus ||
            x.hasAnswers != y.hasAnswers || !sameRecords(x.records, y.records) ||
            x.conversation.size() != y.conversation.size())
            return false;
        // Both conversations have the same length here, since the test above has already returned
        // on unequal sizes.
        for (std::size_t j = 0; j < x.conversation.size(); ++j) {
            if (!sameChat(x.conversation[j], y.conversation[j]))
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The shift binds tighter than the comparison, so the limit is 1,048,576 bytes and an input of
    // exactly that size still runs. It also keeps the cast of size to int below in range.
    if (size > 1 << 20)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    KS::CKsAnswerList viaTree;
    KS::CSimpleXmlReader<KS::CKsAnswerList> tree(&viaTree);
    const bool treeOk = tree.parse(bytes) == KS::CSAXParserBase::ParseOk;
    KS::CKsAnswerList viaStream;
    const bool streamOk = KS::readReplyBytes(bytes, &viaStream);
    // The lists are compared even when both reads failed, so what a reader leaves behind before an
    // error must match too. With treeOk and streamOk both false, a record present in only one list
    // still aborts.
    if (treeOk != streamOk || !sameList(viaTree, viaStream))
        std::abort();
    // Without the byte scanner: the stream reader alone must agree as well.
    KS::CKsAnswerList viaStreamOnly;
    const bool streamOnlyOk = KS::readReplyBytesStreamed(bytes, &viaStreamOnly);
    if (treeOk != streamOnlyOk || !sameList(viaTree, viaStreamOnly))
        std::abort();
    return 0;
}
