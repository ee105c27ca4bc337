#include "model/reply/answer_list.h"

#include "core/number/number_helpers.h"
#include "core/text/text_helpers.h"
#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"
#include "protocol/command/reply_reader.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

namespace KS {

namespace {

const QHash<QString, int>& columnKinds()
{
    static const QHash<QString, int> kinds = [] {
        QHash<QString, int> h;
        const char* names[] = {"AId",
                               "DateEnvoiQst",
                               "DateEnvoi",
                               "ValidationStatus",
                               "ValidationComment",
                               "ValidationTime",
                               "Validator",
                               "EMail",
                               "QId",
                               "RefusStatus",
                               "QstClosed",
                               "HasValidationRight",
                               "HasQViewRight",
                               "HasAViewRight",
                               "HasAcceptRefusedRight",
                               "HasRelanceRight",
                               "HasCloseQstRight",
                               "EffAddr",
                               "Comment",
                               "Rep_Certif",
                               "HasAViewRightForModif",
                               "HasQViewRightForModif",
                               "Integrated",
                               "FileName",
                               "UId"};
        for (int i = 0; i < int(sizeof(names) / sizeof(names[0])); ++i)
            h.insert(QString::fromLatin1(names[i]), i);
        return h;
    }();
    return kinds;
}

struct ColumnSlot
{
    bool fixed = false;
    int kind = -1; // fixed: the field kind; axis: the axis index
};

QString formatAxisValue(const QString& text, const QString& type)
{
    if (text.isEmpty())
        return text;
    if (type == QLatin1String("System.Decimal") || type == QLatin1String("System.Double")) {
        bool ok = false;
        const double value = parseDouble(text, QLatin1Char(','), &ok);
        if (ok)
            return QLocale::system().toString(value, 'g', 6);
    }
    return text;
}

void storeFixed(ReplyRecord& r, int kind, const QString& text)
{
    const bool flag = text == QLatin1String("1");
    switch (kind) {
    case 0:
        r.answerId = toKsId(text);
        break;
    case 1:
        r.questionnaireSentDate = utcDateTime(text);
        break;
    case 2:
        r.answerSentDate = utcDateTime(text);
        break;
    case 3:
        r.validationStatus = qint8(text.toInt());
        break;
    case 4:
        r.validationComment = text;
        break;
    case 5:
        r.validationTime = utcDateTime(text);
        break;
    case 6:
        r.validator = text;
        break;
    case 7:
        r.email = text;
        break;
    case 8:
        r.questionnaireId = toKsId(text);
        break;
    case 9:
        r.refusalStatus = qint8(text.toInt());
        break;
    case 10:
        r.questionnaireClosed = flag;
        break;
    case 11:
        r.hasValidationRight = flag;
        break;
    case 12:
        r.hasQuestionnaireViewRight = flag;
        break;
    case 13:
        r.hasAnswerViewRight = flag;
        break;
    case 14:
        r.hasAcceptRefusedRight = flag;
        break;
    case 15:
        r.hasRelanceRight = flag;
        break;
    case 16:
        r.hasCloseQuestionnaireRight = flag;
        break;
    case 17:
        r.effectiveAddress = text;
        break;
    case 18:
        r.comment = text;
        break;
    case 19:
        r.certificate = text.toUtf8();
        break;
    case 20:
        r.hasAnswerViewRightForModif = flag;
        break;
    case 21:
        r.hasQuestionnaireViewRightForModif = flag;
        break;
    case 22:
        r.integrationDate = utcDateTime(text);
        break;
    case 23:
        r.fileName = text;
        break;
    case 24:
        r.userId = toKsId(text);
        break;
    default:
        break; // an unknown fixed column
    }
}

// Statuses other than 3 (draft), by answer date ascending; stable.
std::vector<ReplyRecord> eligibleByAnswerDate(const ReplyEntity& entity)
{
    std::vector<ReplyRecord> list;
    for (const ReplyRecord& r : entity.records) {
        if (r.validationStatus != 3)
            list.push_back(r);
    }
    std::stable_sort(list.begin(), list.end(), [](const ReplyRecord& a, const ReplyRecord& b) {
        return a.answerSentDate < b.answerSentDate;
    });
    return list;
}

} // namespace

void CKsChatItem::read(const CSAXElement& e)
{
    const auto number = [&e](const QString& name) { return toKsId(e.childText(name)); };
    const auto flag = [&e](const QString& name) { return e.childText(name).toInt() != 0; };
    setId(number(XmlName::Id));
    conversationId = number(XmlName::CId);
    fromUserId = number(XmlName::UserIdFrom);
    const QString sent = e.childText(XmlName::DateEnvoi);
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
    CKsAnswerList read;
    if (readCommandReply(command, &read, 2))
        *this = read;
}

void CKsAnswerList::load(const CSAXElement& root)
{
    records.clear();
    entities.clear();
    axisColumns.clear();
    displayedAxisColumns.clear();
    const CSAXElement* columns = root.findChild(XmlName::Columns);
    if (!columns)
        return;
    const QHash<QString, int>& kinds = columnKinds();
    QHash<int, ColumnSlot> columnSlots;
    for (const auto& c : columns->children) {
        const QString name = c->attributeValue(XmlName::Name);
        const int idx = c->attributeInt(XmlName::Idx, 0);
        ColumnSlot slot;
        if (c->attributeInt(XmlName::Ferlon, 0) != 0) {
            slot.fixed = true;
            slot.kind = kinds.value(name, -1);
        } else {
            ReplyAxisColumn axis;
            axis.name = name;
            axis.type = c->attributeValue(XmlName::T);
            const int usage = c->attributeInt(XmlName::U, -1);
            axis.usage = usage < 1 ? 0 : usage;
            if (axis.usage & 4)
                displayedAxisColumns.push_back(axis);
            slot.kind = int(axisColumns.size());
            axisColumns.push_back(axis);
        }
        columnSlots.insert(idx, slot);
    }

    if (const CSAXElement* lines = root.findChild(XmlName::Lines)) {
        records.reserve(lines->children.size());
        for (const auto& line : lines->children) {
            ReplyRecord record;
            record.axisValues.resize(axisColumns.size());
            for (const auto& value : line->children) {
                // A value whose Idx no column declared is ignored.
                const auto it = columnSlots.constFind(value->attributeInt(XmlName::Idx, 0));
                if (it == columnSlots.constEnd())
                    continue;
                if (it->fixed) {
                    storeFixed(record, it->kind, value->text);
                } else {
                    const ReplyAxisColumn& axis = axisColumns[std::size_t(it->kind)];
                    record.axisValues[std::size_t(it->kind)] = {formatAxisValue(value->text, axis.type),
                                                                axis.usage};
                }
            }
            records.push_back(std::move(record));
        }
    }

    const CSAXElement* list = root.findChild(XmlName::Entities);
    if (!list)
        return;
    QHash<qint64, int> byAnswer;
    QHash<qint64, int> byQuestionnaire;
    for (int i = 0; i < int(records.size()); ++i) {
        const ReplyRecord& r = records[std::size_t(i)];
        if (r.answerId != 0)
            byAnswer.insert(r.answerId, i);
        else if (!byQuestionnaire.contains(r.questionnaireId))
            byQuestionnaire.insert(r.questionnaireId, i);
    }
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
            // Values beyond the declared axis columns are ignored.
            const std::size_t n = std::min(axes->children.size(), axisColumns.size());
            for (std::size_t i = 0; i < n; ++i)
                entity.axisValues << formatAxisValue(axes->children[i]->text, axisColumns[i].type);
        }
        if (const CSAXElement* named = e->findChild(XmlName::List)) {
            for (const auto& item : named->children) {
                const qint64 id = toKsId(item->text);
                const QHash<qint64, int>& index = item->name == XmlName::AId ? byAnswer : byQuestionnaire;
                const auto it = index.constFind(id);
                entity.records.push_back(it == index.constEnd() ? ReplyRecord() : records[std::size_t(*it)]);
            }
        }
        std::stable_sort(entity.records.begin(), entity.records.end(),
                         [](const ReplyRecord& a, const ReplyRecord& b) {
                             const bool aAnswered = a.answerId != 0;
                             const bool bAnswered = b.answerId != 0;
                             if (aAnswered != bAnswered)
                                 return !aAnswered;
                             if (!aAnswered)
                                 return a.questionnaireSentDate > b.questionnaireSentDate;
                             return a.answerSentDate > b.answerSentDate;
                         });
        entities.push_back(std::move(entity));
    }
}

ReplyRecord referenceReply(const ReplyEntity& entity)
{
    for (const ReplyRecord& r : entity.records) {
        if (r.answerId > 0 && r.validationStatus == 1)
            return r;
    }
    return latestReply(entity);
}

ReplyRecord latestReply(const ReplyEntity& entity)
{
    const std::vector<ReplyRecord> list = eligibleByAnswerDate(entity);
    return list.empty() ? ReplyRecord() : list.back();
}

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
        if (item.type == 1 && last < item.sentDate)
            last = item.sentDate;
    }
    return last;
}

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
