#pragma once

#include "model/publication/ks_publication.h"
#include "model/reply/answer_list.h"

#include <QPointer>

#include <vector>

namespace KSUI {

// One entity of the logged-in user's replies to one publication.
struct HistoryEntry
{
    // Guarded: a newer publication list may delete it while the card lives.
    QPointer<KS::CKsPublication> publication;
    std::vector<KS::ReplyAxisColumn> columns;
    KS::ReplyEntity entity;
    // Copied from the publication when the entry was made, for the order.
    qint8 publicationStatus = 0;
    QDateTime closedTime;
    QDateTime executionDate;
};

HistoryEntry makeHistoryEntry(KS::CKsPublication* publication,
                              const std::vector<KS::ReplyAxisColumn>& columns, const KS::ReplyEntity& entity);

// The validation status a card shows: that of the entity's reference reply;
// an entity of drafts only shows as a draft, one without any record as waiting.
int historyValidationStatus(const KS::ReplyEntity& entity);

// Whether a comes before b: opened publications first, closed ones by closing
// time; then entities not validated first, newest execution first; validated
// ones by validation time. A total order for a stable sort: ties keep the order
// the entries were gathered in.
bool historyEntryLessThan(const HistoryEntry& a, const HistoryEntry& b);

} // namespace KSUI
