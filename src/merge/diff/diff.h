#pragma once

#include "merge/diff/pattern_diff.h"

namespace KS {

class DiffablePattern;
class IDiffable;

// Pairs the lines of a pattern with incoming rows by key and states each pair,
// with its first decision. Incoming rows that match no line are offered when
// offerNew, else locked out; local lines no row matched are offered for
// removal when offerRemovals, else kept.
PatternDiff diff(const DiffablePattern& local, const IDiffable& remote, bool offerNew, bool offerRemovals);

} // namespace KS
