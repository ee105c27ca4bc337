/*
 * Holds the review rules of a comparison: what a line shows on either side, which colour it takes,
 * what it contributes and how its decision moves. States are input and are not changed here; the
 * bulk methods write decisions, and resultValues and resultRows turn those into rows. Colours come
 * from tables indexed by the enum numbers, one for decided and one for undecided lines.
 */
#include "merge/diff/pattern_diff.h"

#include <algorithm>

namespace KS {

namespace {
// Returned by reference for a missing side, so the reference stays valid without any line owning
// it.
const RowValues kNoValues;

const QColor kCoral(255, 127, 80);

bool knownState(DiffState state)
{
    // Keeps a number outside the enum from indexing the four-entry colour tables or adding a fifth
    // entry in countByState.
    return state >= DiffState::Common && state <= DiffState::LocalOnly;
}

const RowValues& valuesOf(const std::unique_ptr<RowValues>& values)
{
    return values ? *values : kNoValues;
}

// DecisionState::Undecided lines take their colour from the state, decided ones from the decision.
QColor sideColor(const DiffLine& line, const QColor& base, const QColor (&byDecision)[4],
                 const QColor (&undecided)[4])
{
    // A Common line keeps the base colour whatever its decision.
    if (line.state == DiffState::Common || !knownState(line.state))
        return base;
    switch (line.decision) {
    case DecisionState::AcceptLocal:
    case DecisionState::AcceptRemote:
    case DecisionState::Rejected:
        // The enum's number is the index, so a table must list AcceptLocal, AcceptRemote,
        // Undecided and Rejected in that order; slot 2 is a placeholder that this branch does not
        // reach.
        return byDecision[int(line.decision)];
    case DecisionState::Undecided:
        return undecided[int(line.state)];
    }
    return base;
}
} // namespace

DiffLine::DiffLine(const DiffLine& other)
    : local(other.local ? std::make_unique<RowValues>(*other.local) : nullptr),
      remote(other.remote ? std::make_unique<RowValues>(*other.remote) : nullptr), state(other.state),
      decision(other.decision), locked(other.locked)
{
}

DiffLine& DiffLine::operator=(const DiffLine& other)
{
    // The copy is built first and then moved in, so an allocation that throws leaves this line as
    // it was.
    if (this != &other)
        *this = DiffLine(other);
    return *this;
}

const RowValues& PatternDiff::localValues(const DiffLine& line)
{
    if (line.state == DiffState::New || !knownState(line.state))
        return kNoValues;
    return valuesOf(line.local);
}

const RowValues& PatternDiff::remoteValues(const DiffLine& line)
{
    switch (line.state) {
    case DiffState::Conflict:
    case DiffState::New:
        return valuesOf(line.remote);
    case DiffState::Common:
        // Both sides of a Common line show the local map, so remote columns the local line lacks
        // do not appear here.
        return valuesOf(line.local);
    case DiffState::LocalOnly:
        break;
    }
    return kNoValues;
}

RowValues PatternDiff::resultValues(const DiffLine& line)
{
    if (line.decision == DecisionState::AcceptLocal)
        return valuesOf(line.local);
    // A decision for a side the line lacks yields an empty map, which resultRows leaves out.
    if (line.decision == DecisionState::AcceptRemote)
        return valuesOf(line.remote);
    return RowValues();
}

std::vector<QString> PatternDiff::columnsOf(const DiffLine& line)
{
    // The local side wins when present: columns found only in the remote map are then not listed.
    const RowValues& values = line.local ? *line.local : valuesOf(line.remote);
    const QList<QString> keys = values.keys();
    return std::vector<QString>(keys.begin(), keys.end());
}

QColor PatternDiff::localColor(const DiffLine& line, const QColor& base)
{
    static const QColor byDecision[4] = {QColor(Qt::green), QColor(Qt::red), QColor(), QColor(Qt::red)};
    // Indexed by DiffState: an undecided LocalOnly line is yellow here and gray in remoteColor, a
    // New line the reverse, and a Conflict coral on both sides.
    static const QColor undecided[4] = {QColor(), kCoral, QColor(Qt::gray), QColor(Qt::yellow)};
    return sideColor(line, base, byDecision, undecided);
}

QColor PatternDiff::remoteColor(const DiffLine& line, const QColor& base)
{
    static const QColor byDecision[4] = {QColor(Qt::red), QColor(Qt::green), QColor(), QColor(Qt::red)};
    static const QColor undecided[4] = {QColor(), kCoral, QColor(Qt::yellow), QColor(Qt::gray)};
    return sideColor(line, base, byDecision, undecided);
}

QColor PatternDiff::resultColor(const DiffLine& line, const QColor& base)
{
    // Either accepted side is green, as both contribute a row; Rejected is red.
    static const QColor byDecision[4] = {QColor(Qt::green), QColor(Qt::green), QColor(), QColor(Qt::red)};
    static const QColor undecided[4] = {QColor(), QColor(Qt::gray), QColor(Qt::gray), QColor(Qt::gray)};
    return sideColor(line, base, byDecision, undecided);
}

void PatternDiff::acceptLocal(DiffLine& line, bool rejectOneSided, bool keepConflicts)
{
    if (line.locked)
        return;
    switch (line.state) {
    case DiffState::Common:
    case DiffState::LocalOnly:
        line.decision = DecisionState::AcceptLocal;
        break;
    case DiffState::Conflict:
        // keepConflicts leaves the decision untouched, so a conflict already decided for the
        // remote side stays so.
        if (!keepConflicts)
            line.decision = DecisionState::AcceptLocal;
        break;
    case DiffState::New:
        // Without rejectOneSided a New line keeps its present decision, which may be undecided.
        if (rejectOneSided)
            line.decision = DecisionState::Rejected;
        break;
    }
}

void PatternDiff::acceptRemote(DiffLine& line, bool rejectOneSided, bool keepConflicts)
{
    if (line.locked)
        return;
    switch (line.state) {
    case DiffState::Common:
        // Common lines go to AcceptLocal in this direction too, because the sides agree and
        // resultValues then returns the local map.
        line.decision = DecisionState::AcceptLocal;
        break;
    case DiffState::Conflict:
        if (!keepConflicts)
            line.decision = DecisionState::AcceptRemote;
        break;
    case DiffState::New:
        line.decision = DecisionState::AcceptRemote;
        break;
    case DiffState::LocalOnly:
        if (rejectOneSided)
            line.decision = DecisionState::Rejected;
        break;
    }
}

void PatternDiff::cancelAllDecisions()
{
    for (DiffLine& line : lines) {
        if (!line.locked && line.state != DiffState::Common)
            line.decision = DecisionState::Undecided;
    }
}

void PatternDiff::acceptLocal(bool rejectOneSided, bool keepConflicts)
{
    for (DiffLine& line : lines)
        acceptLocal(line, rejectOneSided, keepConflicts);
}

void PatternDiff::acceptRemote(bool rejectOneSided, bool keepConflicts)
{
    for (DiffLine& line : lines)
        acceptRemote(line, rejectOneSided, keepConflicts);
}

bool PatternDiff::hasState(DiffState state) const
{
    return std::any_of(lines.begin(), lines.end(),
                       [state](const DiffLine& line) { return line.state == state; });
}

bool PatternDiff::isIdentical() const
{
    // True when there are no lines at all, as are isFullyDecided and isNoOp.
    return std::all_of(lines.begin(), lines.end(),
                       [](const DiffLine& line) { return line.state == DiffState::Common; });
}

bool PatternDiff::isFullyDecided() const
{
    return std::none_of(lines.begin(), lines.end(),
                        [](const DiffLine& line) { return line.decision == DecisionState::Undecided; });
}

bool PatternDiff::isNoOp() const
{
    return std::all_of(lines.begin(), lines.end(), [](const DiffLine& line) {
        // Rows rejected and locked count as nothing to do, whereas an unlocked rejected line still
        // keeps the diff from being a no-op.
        return line.state == DiffState::Common || (line.decision == DecisionState::Rejected && line.locked);
    });
}

std::vector<int> PatternDiff::decisions() const
{
    std::vector<int> result;
    result.reserve(lines.size());
    for (const DiffLine& line : lines)
        result.push_back(int(line.decision));
    return result;
}

void PatternDiff::restoreDecisions(const std::vector<int>& decisions)
{
    const size_t count = std::min(decisions.size(), lines.size());
    for (size_t i = 0; i < count; ++i) {
        const int decision = decisions[i];
        // A number outside 0 to 3 leaves that line's decision as it is; locked is not consulted,
        // so a snapshot also returns a locked line's decision.
        if (decision >= int(DecisionState::AcceptLocal) && decision <= int(DecisionState::Rejected))
            lines[i].decision = DecisionState(decision);
    }
}

std::map<DiffState, int> PatternDiff::countByState(bool allConflicts) const
{
    std::map<DiffState, int> counts{
        {DiffState::Conflict, 0}, {DiffState::LocalOnly, 0}, {DiffState::New, 0}, {DiffState::Common, 0}};
    for (const DiffLine& line : lines) {
        if (!knownState(line.state))
            continue;
        // With three conflicts of which one is accepted, Conflict counts 2, or 3 with
        // allConflicts.
        if (line.state == DiffState::Conflict && !allConflicts && line.decision != DecisionState::Undecided)
            continue;
        ++counts[line.state];
    }
    return counts;
}

std::map<DecisionState, int> PatternDiff::countByDecision() const
{
    std::map<DecisionState, int> counts{{DecisionState::AcceptLocal, 0},
                                        {DecisionState::AcceptRemote, 0},
                                        {DecisionState::Undecided, 0},
                                        {DecisionState::Rejected, 0}};
    for (const DiffLine& line : lines) {
        if (line.decision >= DecisionState::AcceptLocal && line.decision <= DecisionState::Rejected)
            ++counts[line.decision];
    }
    return counts;
}

std::vector<RowValues> PatternDiff::resultRows() const
{
    std::vector<RowValues> rows;
    rows.reserve(lines.size());
    for (const DiffLine& line : lines) {
        RowValues values = resultValues(line);
        if (!values.isEmpty())
            rows.push_back(std::move(values));
    }
    return rows;
}

} // namespace KS
