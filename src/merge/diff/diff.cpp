/*
 * Compares a pattern's lines with incoming rows and builds the list of differences to decide on. A
 * first pass takes the incoming rows in order, looks each up by key among the local lines and
 * notes the line found; a second pass adds the local lines that no row matched. Rows and lines
 * with only empty texts are skipped in both.
 */
#include "merge/diff/diff.h"

#include "core/log/logger.h"
#include "merge/diff/diffable_pattern.h"
#include "qst/patterns/pattern_builder.h"

#include <QElapsedTimer>

#include <unordered_set>

namespace KS {

namespace {
// Columns present on one side only never make a conflict.
bool agrees(const RowValues& local, const RowValues& incoming)
{
    // Local {A: 1, B: 2} agrees with incoming {A: 1, C: 3}, as only A is compared; an incoming B
    // of 5 would make a conflict.
    for (auto it = local.constBegin(); it != local.constEnd(); ++it) {
        const auto other = incoming.constFind(it.key());
        if (other != incoming.constEnd() && *other != it.value())
            return false;
    }
    return true;
}

DiffLine makeLine(DiffState state, DecisionState decision, bool locked)
{
    DiffLine line;
    line.state = state;
    line.decision = decision;
    line.locked = locked;
    return line;
}
} // namespace

PatternDiff diff(const DiffablePattern& local, const IDiffable& remote, bool offerNew, bool offerRemovals)
{
    PatternDiff result;
    const QString name = local.pattern()->name();
    const int localCount = local.rowCount();
    // A starting size, not a limit: 3 local lines and 2 incoming rows with no match give 5
    // entries. The floor of 0 keeps a negative count from turning into a huge size_t.
    result.lines.reserve(size_t(qMax(qMax(localCount, remote.rowCount()), 0)));
    logMessage(LogDebug, QStringLiteral("start diff %1 : local %2, remote : %3")
                             .arg(name)
                             .arg(localCount)
                             .arg(remote.rowCount()));
    QElapsedTimer timer;
    timer.start();

    std::unordered_set<int> matched;
    for (int i = 0; i < remote.rowCount(); ++i) {
        RowValues incoming = remote.row(i);
        if (hasOnlyEmptyTexts(incoming))
            continue;
        RowValues key = remote.keyOf(incoming);
        // Without a key a row matches only a line of exactly the same values.
        if (hasOnlyEmptyTexts(key))
            key = incoming;
        FoundRow found = local.findRow(key);
        if (found.row < 0) {
            // Without the right to add, the row is still listed, but already rejected and locked.
            DiffLine line = offerNew ? makeLine(DiffState::New, DecisionState::Undecided, false)
                                     : makeLine(DiffState::New, DecisionState::Rejected, true);
            line.remote = std::make_unique<RowValues>(std::move(incoming));
            result.lines.push_back(std::move(line));
            continue;
        }
        matched.insert(found.row);
        // The comparison must come before the moves below, which empty both sets of values. An
        // agreeing line carries only the local values, so its remote stays null.
        if (agrees(found.values, incoming)) {
            DiffLine line = makeLine(DiffState::Common, DecisionState::AcceptLocal, false);
            line.local = std::make_unique<RowValues>(std::move(found.values));
            result.lines.push_back(std::move(line));
        } else {
            DiffLine line = makeLine(DiffState::Conflict, DecisionState::Undecided, false);
            line.local = std::make_unique<RowValues>(std::move(found.values));
            line.remote = std::make_unique<RowValues>(std::move(incoming));
            result.lines.push_back(std::move(line));
        }
    }
    // The timer runs on, so the last figure logged covers both passes.
    const qint64 conflictTime = timer.elapsed();

    // Removal rights alone decide: with the right to add lines only, a line
    // missing from the incoming rows is kept, never offered for deletion.
    for (int j = 0; j < localCount; ++j) {
        // Matched holds local line numbers, so a line met by several incoming rows is still left
        // out here just once.
        if (matched.count(j))
            continue;
        RowValues values = local.row(j);
        if (hasOnlyEmptyTexts(values))
            continue;
        // Without the right to remove, the line looks the same as one both sides agree on.
        DiffLine line = offerRemovals ? makeLine(DiffState::LocalOnly, DecisionState::Undecided, false)
                                      : makeLine(DiffState::Common, DecisionState::AcceptLocal, false);
        line.local = std::make_unique<RowValues>(std::move(values));
        result.lines.push_back(std::move(line));
    }
    logMessage(LogDebug, QStringLiteral("end diff %1, conflict %2 ms, new %3 ms")
                             .arg(name)
                             .arg(conflictTime)
                             .arg(timer.elapsed()));
    return result;
}

} // namespace KS
