/*
 * Builds the reply list piece by piece while a reader walks the document. Each declared column
 * becomes a slot that says whether its values go to a fixed record field or to an axis, and
 * setValue routes every value through that slot. Columns must therefore be complete before the
 * first record, which is sized by the number of axes, and records before beginEntities, which
 * indexes them for the entities. Axis texts go through a table of kept strings, so that repeated
 * values share their memory.
 */
#include "model/reply/answer_list_builder.h"

#include "core/number/number_helpers.h"
#include "core/text/text_helpers.h"

#include <algorithm>
#include <cstring>

namespace KS {

namespace {

// Indices below this go to the table; a hostile index cannot make it large.
constexpr int kTableSlots = 4096;

// A name's position in the array is the number storeFixed switches on: "QId" stands at position 8
// and is stored by case 8. A new name belongs at the end with a case of its own, as inserting one
// earlier would shift every later field. The table is built on the first call and then shared.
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

// Converts the text to the type of the field. A number that does not parse is stored as 0, and
// kind -1, a fixed column of unknown name, reaches the default case and stores nothing.
void storeFixed(ReplyRecord& r, int kind, const QStringRef& text)
{
    // Only the exact text "1" sets a flag; "true" or "01" clears it.
    const bool flag = text == QLatin1String("1");
    switch (kind) {
    case 0:
        r.answerId = text.toLongLong(nullptr, 10);
        break;
    case 1:
        r.questionnaireSentDate = utcDateTime(text.toString());
        break;
    case 2:
        r.answerSentDate = utcDateTime(text.toString());
        break;
    case 3:
        r.validationStatus = qint8(text.toInt());
        break;
    case 4:
        r.validationComment = text.toString();
        break;
    case 5:
        r.validationTime = utcDateTime(text.toString());
        break;
    case 6:
        r.validator = text.toString();
        break;
    case 7:
        r.email = text.toString();
        break;
    case 8:
        r.questionnaireId = text.toLongLong(nullptr, 10);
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
        r.effectiveAddress = text.toString();
        break;
    case 18:
        r.comment = text.toString();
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
        r.integrationDate = utcDateTime(text.toString());
        break;
    case 23:
        r.fileName = text.toString();
        break;
    case 24:
        r.userId = text.toLongLong(nullptr, 10);
        break;
    default:
        break; // an unknown fixed column
    }
}

} // namespace

// Keeps a reference to the list, which must outlive the builder. The system locale is taken once,
// so all decimals of one list are formatted alike.
AnswerListBuilder::AnswerListBuilder(CKsAnswerList& list) : m_list(list), m_locale(QLocale::system())
{
    m_list.records.clear();
    m_list.entities.clear();
    m_list.axisColumns.clear();
    m_list.displayedAxisColumns.clear();
}

void AnswerListBuilder::addColumn(const QString& name, int idx, bool fixed, const QString& type, int usage)
{
    Slot slot;
    slot.declared = true;
    if (fixed) {
        slot.fixed = true;
        slot.kind = columnKinds().value(name, -1);
    } else {
        ReplyAxisColumn axis;
        axis.name = name;
        axis.type = type;
        axis.usage = usage < 1 ? 0 : usage;
        // Bit 4 decides: usage 6 is displayed, usage 3 is not, and a missing usage, passed as -1,
        // became 0 and is not.
        if (axis.usage & 4)
            m_list.displayedAxisColumns.push_back(axis);
        // The axis number is taken before the push, so it is the position the column is about to
        // get. axisColumns and m_decimalAxes must grow together, since this number indexes both.
        slot.kind = int(m_list.axisColumns.size());
        m_list.axisColumns.push_back(axis);
        m_decimalAxes.push_back(type == QLatin1String("System.Decimal") ||
                                type == QLatin1String("System.Double"));
    }
    // Index 7 on an empty table grows it to 8 slots, with 0 to 6 left undeclared. Negative indices
    // and those from 4096 up go to the hash.
    if (idx >= 0 && idx < kTableSlots) {
        if (std::size_t(idx) >= m_slots.size())
            m_slots.resize(std::size_t(idx) + 1);
        m_slots[std::size_t(idx)] = slot;
    } else {
        m_farSlots.insert(idx, slot);
    }
}

const AnswerListBuilder::Slot* AnswerListBuilder::slot(int idx) const
{
    if (idx >= 0 && idx < kTableSlots) {
        // A gap left by the table's growth counts as no column, like an index past its end.
        if (std::size_t(idx) >= m_slots.size() || !m_slots[std::size_t(idx)].declared)
            return nullptr;
        return &m_slots[std::size_t(idx)];
    }
    const auto it = m_farSlots.constFind(idx);
    return it == m_farSlots.constEnd() ? nullptr : &*it;
}

// The axis values are sized here once. setValue indexes them without a check, so a column added
// after this call would have no room in the record.
ReplyRecord& AnswerListBuilder::addRecord()
{
    m_list.records.emplace_back();
    ReplyRecord& record = m_list.records.back();
    record.axisValues.resize(m_list.axisColumns.size());
    return record;
}

QString AnswerListBuilder::axisText(const QStringRef& text)
{
    if (text.isEmpty())
        return text.toString();
    const QChar* data = text.unicode();
    const int size = text.size();
    // FNV-1a, then a final mix so that the low bits pick the slot well.
    quint64 hash = 14695981039346656037ULL;
    for (int i = 0; i < size; ++i)
        hash = (hash ^ data[i].unicode()) * 1099511628211ULL;
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdULL;
    hash ^= hash >> 33;
    // Grows before the search, so a free slot always remains to end the probing. With 1024 slots,
    // the call that finds 512 texts kept doubles the table to 2048. The size stays a power of two,
    // which the mask relies on.
    if (2 * (m_texts.size() + 1) > m_textSlots.size()) {
        m_textSlots.assign(m_textSlots.empty() ? 1024 : 2 * m_textSlots.size(), 0);
        const std::size_t mask = m_textSlots.size() - 1;
        for (std::size_t t = 0; t < m_texts.size(); ++t) {
            // Slots depend on the table's size, so every kept text is placed again, from its
            // stored hash and without reading its characters.
            std::size_t s = std::size_t(m_textHashes[t]) & mask;
            while (m_textSlots[s] != 0)
                s = (s + 1) & mask;
            m_textSlots[s] = quint32(t + 1);
        }
    }
    const std::size_t mask = m_textSlots.size() - 1;
    std::size_t s = std::size_t(hash) & mask;
    while (const quint32 kept = m_textSlots[s]) {
        // The hash only narrows the search: length and characters must match too, or two texts
        // with equal hashes would be taken for one.
        if (m_textHashes[kept - 1] == hash) {
            const QString& candidate = m_texts[kept - 1];
            if (candidate.size() == size &&
                memcmp(candidate.constData(), data, sizeof(QChar) * size_t(size)) == 0)
                return candidate;
        }
        s = (s + 1) & mask;
    }
    // Written before the pushes, while size() is still the new text's index: with 3 texts kept,
    // the new one has index 3 and the slot holds 4.
    m_textSlots[s] = quint32(m_texts.size() + 1);
    m_textHashes.push_back(hash);
    // Copies the characters, so the kept text does not depend on the caller's buffer, which may be
    // reused for the next value.
    m_texts.push_back(QString(data, size));
    return m_texts.back();
}

// A second value for the same index replaces the first. An axis for which the line has no value
// keeps an empty text and usage 0, since the usage is filled in only here.
void AnswerListBuilder::setValue(ReplyRecord& record, int idx, const QStringRef& text)
{
    const Slot* s = slot(idx);
    if (!s)
        return;
    if (s->fixed) {
        storeFixed(record, s->kind, text);
        return;
    }
    const std::size_t axis = std::size_t(s->kind);
    ReplyAxisValue& value = record.axisValues[axis];
    value.usage = m_list.axisColumns[axis].usage;
    value.text = axisValueText(axis, text);
}

QString AnswerListBuilder::axisValueText(std::size_t axis, const QStringRef& text)
{
    if (m_decimalAxes[axis] && !text.isEmpty()) {
        // Decimals show in the user's locale.
        bool ok = false;
        // Formatted to six significant digits: 3.14159265 shows as 3.14159, with the locale's own
        // decimal sign. A text that is not a number falls through and is kept as written.
        const double number = parseDouble(text.unicode(), text.size(), QLatin1Char(','), &ok);
        if (ok)
            return m_locale.toString(number, 'g', 6);
    }
    return axisText(text);
}

// A record is indexed by its answer id or, when that is 0, by its questionnaire id, never by both.
// Duplicates differ: the last record with an answer id wins, but the first unanswered one of a
// questionnaire does.
void AnswerListBuilder::beginEntities()
{
    m_byAnswer.clear();
    m_byQuestionnaire.clear();
    const std::vector<ReplyRecord>& records = m_list.records;
    for (int i = 0; i < int(records.size()); ++i) {
        const ReplyRecord& r = records[std::size_t(i)];
        if (r.answerId != 0)
            m_byAnswer.insert(r.answerId, i);
        else if (!m_byQuestionnaire.contains(r.questionnaireId))
            m_byQuestionnaire.insert(r.questionnaireId, i);
    }
}

void AnswerListBuilder::addAxisValue(ReplyEntity& entity, const QStringRef& text)
{
    // The count of values so far is the axis of this one, so an empty value must be added too, or
    // the later ones would move to the wrong column.
    const int axis = entity.axisValues.size();
    if (axis >= int(m_list.axisColumns.size()))
        return;
    entity.axisValues << axisValueText(std::size_t(axis), text);
}

// The entity gets its own copy, so a later change to a record in the list does not reach it. An
// unknown id still adds an entry.
void AnswerListBuilder::addListedRecord(ReplyEntity& entity, bool answer, qint64 id) const
{
    const QHash<qint64, int>& index = answer ? m_byAnswer : m_byQuestionnaire;
    const auto it = index.constFind(id);
    entity.records.push_back(it == index.constEnd() ? ReplyRecord() : m_list.records[std::size_t(*it)]);
}

// Sorts unanswered questionnaires first, then answers, each group newest first; equal dates keep
// their listed order. Answers sent on the 2nd and 4th and an unanswered questionnaire of the 1st
// come out as the questionnaire, the 4th, the 2nd. Indexes into the entity's records hold only
// after this.
void AnswerListBuilder::addEntity(ReplyEntity&& entity)
{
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
    m_list.entities.push_back(std::move(entity));
}

} // namespace KS
