/*
 * Loads the replies of a publication from an element tree, then answers questions about an entity:
 * which reply counts, its overall status, its latest dates. Loading passes columns, lines and
 * entities to an AnswerListBuilder in that order, because a line's values are understood through
 * the columns and an entity copies records already read from the lines. The functions after the
 * loader keep no state and work only on what they are given.
 */
#include "model/reply/answer_list.h"

#include "model/reply/answer_list_builder.h"

#include "core/number/number_helpers.h"
#include "core/text/text_helpers.h"
#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"
#include "protocol/command/reply_reader.h"
#include "protocol/commands/answer_status.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

namespace KS {

void CKsChatItem::read(const CSAXElement& e)
{
    const auto number = [&e](const QString& name) { return toKsId(e.childText(name)); };
    const auto flag = [&e](const QString& name) { return e.childText(name).toInt() != 0; };
    setId(number(XmlName::Id));
    conversationId = number(XmlName::CId);
    fromUserId = number(XmlName::UserIdFrom);
    const QString sent = e.childText(XmlName::DateEnvoi);
    // An empty date text is not converted, so sentDate of a new item stays null.
    if (!sent.isEmpty())
        sentDate = utcDateTime(sent);
    bodyText = e.childText(XmlName::BodyText);
    questionnaireId = number(XmlName::QId);
    hasQuestionnaireViewRightForModif = flag(QStringLiteral("HasQViewRightForModif"));
    hasQuestionnaireViewRight = flag(QStringLiteral("HasQViewRight"));
    hasCloseQuestionnaireRight = flag(QStringLiteral("HasCloseQstRight"));
    type = e.childText(XmlName::Type).toInt();
    questionnaireClosed = flag(QStringLiteral("QstClosed"));
    fileName = e.childText(XmlName::FileName);
}

CKsAnswerList::CKsAnswerList(const CKsCommand& command)
{
    // Read into a separate list, so that a failed read leaves this one empty and not half filled.
    CKsAnswerList read;
    if (readCommandReply(command, &read, 2))
        *this = read;
}

void CKsAnswerList::load(const CSAXElement& root)
{
    // Constructing the builder empties the list, so a root without columns gives an empty list
    // even when this one held replies before.
    AnswerListBuilder builder(*this);
    const CSAXElement* columns = root.findChild(XmlName::Columns);
    if (!columns)
        return;
    for (const auto& c : columns->children)
        builder.addColumn(c->attributeValue(XmlName::Name), c->attributeInt(XmlName::Idx, 0),
                          c->attributeInt(XmlName::Ferlon, 0) != 0, c->attributeValue(XmlName::T),
                          c->attributeInt(XmlName::U, -1));

    if (const CSAXElement* lines = root.findChild(XmlName::Lines)) {
        records.reserve(lines->children.size());
        for (const auto& line : lines->children) {
            ReplyRecord& record = builder.addRecord();
            // The value's text is passed as a reference into the tree, without a copy; the tree
            // outlives the call.
            for (const auto& value : line->children)
                builder.setValue(record, value->attributeInt(XmlName::Idx, 0), QStringRef(&value->text));
        }
    }

    const CSAXElement* list = root.findChild(XmlName::Entities);
    if (!list)
        return;
    // Has to come after the last line: it indexes the records by position for addListedRecord
    // below.
    builder.beginEntities();
    entities.reserve(list->children.size());
    for (const auto& e : list->children) {
        ReplyEntity entity;
        entity.validationStatus = qint8(e->attributeInt(XmlName::ValidationStatus, 0));
        entity.hasAnswers = e->attributeInt(XmlName::HasAnswers, 0) != 0;
        if (const CSAXElement* mails = e->findChild(XmlName::Emails)) {
            for (const auto& m : mails->children) {
                CKsChatItem item;
                item.read(*m);
                entity.conversation.push_back(item);
            }
        }
        if (const CSAXElement* axes = e->findChild(XmlName::Axes)) {
            // Values carry no index here: the first belongs to the first axis column, the second
            // to the next.
            for (const auto& a : axes->children)
                builder.addAxisValue(entity, QStringRef(&a->text));
        }
        if (const CSAXElement* named = e->findChild(XmlName::List)) {
            // An item named AId is looked up among the answers, one of any other name among the
            // unanswered questionnaires.
            for (const auto& item : named->children)
                builder.addListedRecord(entity, item->name == XmlName::AId, toKsId(item->text));
        }
        builder.addEntity(std::move(entity));
    }
}

int latestReplyIndex(const ReplyEntity& entity)
{
    const std::vector<ReplyRecord>& records = entity.records;
    int latest = -1;
    for (int i = 0; i < int(records.size()); ++i) {
        const ReplyRecord& r = records[size_t(i)];
        if (r.validationStatus == ValidationDraft)
            continue;
        // "Not earlier" instead of "later" lets the last of equal dates win: sent on the 3rd, 5th
        // and 5th, the records give 0, then 1, then 2.
        if (latest < 0 || !(r.answerSentDate < records[size_t(latest)].answerSentDate))
            latest = i;
    }
    return latest;
}

int referenceReplyIndex(const ReplyEntity& entity)
{
    const std::vector<ReplyRecord>& records = entity.records;
    for (int i = 0; i < int(records.size()); ++i) {
        if (records[size_t(i)].answerId > 0 && records[size_t(i)].validationStatus == ValidationValidated)
            return i;
    }
    return latestReplyIndex(entity);
}

ReplyRecord referenceReply(const ReplyEntity& entity)
{
    const int index = referenceReplyIndex(entity);
    // Returned by value, so the result stays usable after the entity changes or goes away.
    return index < 0 ? ReplyRecord() : entity.records[size_t(index)];
}

ReplyRecord latestReply(const ReplyEntity& entity)
{
    const int index = latestReplyIndex(entity);
    return index < 0 ? ReplyRecord() : entity.records[size_t(index)];
}

// One counted answer of status 1 decides at once; otherwise a 0 holds the result at 0, and 2 needs
// at least one counted answer and no 0. Statuses 2, 2 give 2; 2, 0 give 0; 2, 0, 1 give 1; no
// counted answer gives 0.
qint8 entityValidationStatus(const ReplyEntity& entity)
{
    bool considered = false;
    bool waiting = false;
    for (const ReplyRecord& r : entity.records) {
        if (r.answerId <= 0 || r.validationStatus == 3)
            continue;
        if (r.validationStatus == 1)
            return 1;
        considered = true;
        if (r.validationStatus == 0)
            waiting = true;
    }
    return considered && !waiting ? 2 : 0;
}

QDateTime lastIntegrationDateOf(const std::vector<ReplyRecord>& records)
{
    QDateTime last;
    for (const ReplyRecord& r : records) {
        if (last < r.integrationDate)
            last = r.integrationDate;
    }
    return last;
}

QDateTime lastIntegrationDate(const ReplyEntity& entity)
{
    return lastIntegrationDateOf(entity.records);
}

QDateTime lastFollowUpDate(const std::vector<CKsChatItem>& conversation)
{
    QDateTime last;
    for (const CKsChatItem& item : conversation) {
        // Messages of other types do not move the date; with no message of type 1 the result is
        // null.
        if (item.type == 1 && last < item.sentDate)
            last = item.sentDate;
    }
    return last;
}

// Scans the entities in order and stops at the first match. An id of 0 also matches a default
// record, which addListedRecord adds for an id it does not find.
int entityIndexOfQuestionnaire(const std::vector<ReplyEntity>& entities, qint64 questionnaireId)
{
    for (int i = 0; i < int(entities.size()); ++i) {
        for (const ReplyRecord& r : entities[std::size_t(i)].records) {
            if (r.questionnaireId == questionnaireId)
                return i;
        }
    }
    return -1;
}

} // namespace KS
