#pragma once

#include "model/reply/answer_list.h"

#include <QHash>
#include <QLocale>
#include <QString>

#include <vector>

namespace KS {

// Fills a reply list from the parts of a list-replies document, in the order
// columns, lines, entities. Both readers of that document (the element tree and
// the stream) go through it, so they read the same list.
class AnswerListBuilder
{
public:
    // Empties the list.
    explicit AnswerListBuilder(CKsAnswerList& list);

    // One column: a fixed field (`fixed`) or an axis column of that type and
    // usage (as written; below 1 is no usage). A later column of the same
    // index takes the index over.
    void addColumn(const QString& name, int idx, bool fixed, const QString& type, int usage);

    // A new record with room for every axis value; valid until the next one.
    ReplyRecord& addRecord();
    // A value of the record; one whose index no column declared is ignored.
    void setValue(ReplyRecord& record, int idx, const QStringRef& text);

    // Called once every record is read, before the first entity.
    void beginEntities();
    // Values beyond the axis columns are ignored.
    void addAxisValue(ReplyEntity& entity, const QStringRef& text);
    // Axis values repeat down a column: one shared string per distinct text.
    QString axisText(const QStringRef& text);
    // A decimal axis value in the user's locale, any other the shared text.
    QString axisValueText(std::size_t axis, const QStringRef& text);
    // The record of that answer (`answer`) or questionnaire; a default record
    // when none is listed.
    void addListedRecord(ReplyEntity& entity, bool answer, qint64 id) const;
    void addEntity(ReplyEntity&& entity);

private:
    struct Slot
    {
        bool declared = false;
        bool fixed = false;
        int kind = -1; // fixed: the field (-1: unknown); axis: the axis index
    };
    const Slot* slot(int idx) const;

    CKsAnswerList& m_list;
    // Column indices are small: a table up to the largest one, the hash beyond.
    std::vector<Slot> m_slots;
    QHash<int, Slot> m_farSlots;
    std::vector<bool> m_decimalAxes;
    QLocale m_locale;
    // Open addressing on a 64-bit hash of the text: a slot holds the index of a
    // kept text plus one (0: free), kept under half full.
    std::vector<quint32> m_textSlots;
    std::vector<quint64> m_textHashes;
    std::vector<QString> m_texts;

    QHash<qint64, int> m_byAnswer;
    QHash<qint64, int> m_byQuestionnaire;
};

} // namespace KS
