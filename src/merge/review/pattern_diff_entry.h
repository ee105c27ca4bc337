#pragma once

#include "merge/diff/pattern_diff.h"
#include "merge/review/resolution_method.h"

namespace KS {

class CQstPatternBuilder;
class CQstSheet;

// One pattern under review: its diff and the method chosen for it.
struct PatternDiffEntry
{
    PatternDiffEntry() = default;
    PatternDiffEntry(CQstSheet* sheet, CQstPatternBuilder* pattern, PatternDiff&& diff)
        : sheet(sheet), pattern(pattern), diff(std::move(diff))
    {
    }

    // Settles the diff's unlocked lines by the method; Customize and Ignore leave them.
    void applyMethod();

    CQstSheet* sheet = nullptr;
    CQstPatternBuilder* pattern = nullptr;
    PatternDiff diff;
    ResolutionMethod::Method method = ResolutionMethod::AcceptRemote;
    bool reviewed = false;
};

} // namespace KS
