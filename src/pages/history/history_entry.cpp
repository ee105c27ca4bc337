/*
 * Builds history entries and defines their order. makeHistoryEntry copies the publication's status
 * and times, so sorting never has to read a publication that may be deleted by then.
 * historyEntryLessThan reduces both entries to a SortKey and compares them field by field, going
 * on to the next field only on a tie.
 */
#include "pages/history/history_entry.h"

namespace KSUI {

namespace {

bool hasNonDraft(const KS::ReplyEntity& entity)
{
    for (const KS::ReplyRecord& record : entity.records) {
        if (record.validationStatus != 3)
            return true;
    }
    return false;
}

// Invalid times sort before every valid one.
int compareTimes(const QDateTime& a, const QDateTime& b)
{
    // Exactly one time is valid here: a valid a gives 1, an invalid a gives -1.
    if (a.isValid() != b.isValid())
        return a.isValid() ? 1 : -1;
    if (!a.isValid())
        return 0;
    const qint64 ma = a.toMSecsSinceEpoch();
    const qint64 mb = b.toMSecsSinceEpoch();
    return ma < mb ? -1 : (ma > mb ? 1 : 0);
}

struct SortKey
{
    bool closed;
    QDateTime closedTime;
    bool validated;
    QDateTime validationTime;
    QDateTime executionDate;
};

SortKey keyOf(const HistoryEntry& entry)
{
    SortKey key;
    // A status other than 1 counts as opened, so that every pair compares the same way.
    key.closed = entry.publicationStatus == 1;
    key.closedTime = entry.closedTime;
    const KS::ReplyRecord reference = KS::referenceReply(entry.entity);
    // The reference reply alone does not decide: an entity holding only drafts never counts as
    // validated.
    key.validated = hasNonDraft(entry.entity) && reference.validationStatus == 1;
    key.validationTime = reference.validationTime;
    key.executionDate = entry.executionDate;
    return key;
}

} // namespace

HistoryEntry makeHistoryEntry(KS::CKsPublication* publication,
                              const std::vector<KS::ReplyAxisColumn>& columns, const KS::ReplyEntity& entity)
{
    HistoryEntry entry;
    entry.publication = publication;
    entry.columns = columns;
    entry.entity = entity;
    if (publication) {
        entry.publicationStatus = publication->status;
        entry.closedTime = publication->closedTime;
        entry.executionDate = publication->executionDate;
    }
    return entry;
}

int historyValidationStatus(const KS::ReplyEntity& entity)
{
    if (hasNonDraft(entity))
        return KS::referenceReply(entity).validationStatus;
    return entity.records.empty() ? 0 : 3;
}

bool historyEntryLessThan(const HistoryEntry& a, const HistoryEntry& b)
{
    const SortKey ka = keyOf(a);
    const SortKey kb = keyOf(b);
    if (ka.closed != kb.closed)
        return !ka.closed;
    if (ka.closed) {
        // Equal closing times, or two invalid ones, fall through to the validation checks below.
        if (const int c = compareTimes(ka.closedTime, kb.closedTime))
            return c < 0;
    }
    if (ka.validated != kb.validated)
        return !ka.validated;
    if (ka.validated)
        return compareTimes(ka.validationTime, kb.validationTime) < 0;
    // The test is reversed to put the newest first: if a was executed a day after b, compareTimes
    // gives 1 and a comes first. Invalid dates therefore end up last.
    return compareTimes(ka.executionDate, kb.executionDate) > 0;
}

} // namespace KSUI
