#pragma once

#include "merge/diff/row_values.h"

#include <QColor>

#include <map>
#include <memory>
#include <vector>

namespace KS {

enum class DiffState : qint32
{
    Common = 0,    // matched, no shared column differs (or a kept local line)
    Conflict = 1,  // matched, a shared column differs
    New = 2,       // incoming row without local line
    LocalOnly = 3, // local line no incoming row matched
};

enum class DecisionState : qint32
{
    AcceptLocal = 0,
    AcceptRemote = 1,
    Undecided = 2,
    Rejected = 3,
};

// One compared line. A locked line keeps its decision through bulk decisions.
struct DiffLine
{
    DiffLine() = default;
    DiffLine(const DiffLine& other);
    DiffLine& operator=(const DiffLine& other);
    DiffLine(DiffLine&&) noexcept = default;
    DiffLine& operator=(DiffLine&&) noexcept = default;
    ~DiffLine() = default;

    std::unique_ptr<RowValues> local;
    std::unique_ptr<RowValues> remote;
    DiffState state = DiffState::Common;
    DecisionState decision = DecisionState::Undecided;
    bool locked = false;
};

// The comparison of a pattern with incoming rows: one line per non-empty
// incoming row in incoming order, then the unmatched local lines. Only the
// decisions change during a review.
class PatternDiff
{
public:
    // Values shown on each side; references to the stored maps or to one shared
    // empty map, so painting copies nothing.
    static const RowValues& localValues(const DiffLine& line);
    static const RowValues& remoteValues(const DiffLine& line);
    // What the line contributes once decided; empty while undecided or rejected.
    static RowValues resultValues(const DiffLine& line);
    static std::vector<QString> columnsOf(const DiffLine& line);
    static QColor localColor(const DiffLine& line, const QColor& base);
    static QColor remoteColor(const DiffLine& line, const QColor& base);
    static QColor resultColor(const DiffLine& line, const QColor& base);
    // One line's share of the bulk decisions below.
    static void acceptLocal(DiffLine& line, bool rejectOneSided, bool keepConflicts);
    static void acceptRemote(DiffLine& line, bool rejectOneSided, bool keepConflicts);

    // Every unlocked line that is not Common becomes undecided.
    void cancelAllDecisions();
    // Towards one side; one-sided lines of the other side are rejected when
    // asked, conflicts left as they are when kept. Locked lines are skipped.
    void acceptLocal(bool rejectOneSided, bool keepConflicts);
    void acceptRemote(bool rejectOneSided, bool keepConflicts);

    // state: Conflict, LocalOnly or New.
    bool hasState(DiffState state) const;
    bool isIdentical() const;
    bool isFullyDecided() const;
    bool isNoOp() const;

    // A snapshot of the review and its restoration (undo and redo of decisions);
    // entries beyond the lines are ignored, lines beyond the entries kept.
    std::vector<int> decisions() const;
    void restoreDecisions(const std::vector<int>& decisions);

    // All four states; Conflict counts only undecided conflicts unless allConflicts.
    std::map<DiffState, int> countByState(bool allConflicts) const;
    std::map<DecisionState, int> countByDecision() const;

    // The decided rows in line order, what the writers put into the pattern.
    std::vector<RowValues> resultRows() const;

    std::vector<DiffLine> lines;
};

} // namespace KS
