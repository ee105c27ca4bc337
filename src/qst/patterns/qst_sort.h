#pragma once

#include "qst/undo/cancel_manager.h"
#include "sheet/value/value.h"

#include <vector>

namespace KS {

class CQstPatternBuilder;

// One shown line's value in the sort column; line from 0.
struct PatternSortKey
{
    CValue value;
    int line = 0;
};

// A sort of a pattern's shown lines, kept as one undo step: a copy of every
// line involved, in the order the sort gives them.
class CQstPatternSorting : public ICancelData
{
public:
    struct SortKey
    {
        CValue value;
        int position = 0; // among the shown lines before sorting
        int line = 0;     // from 0
    };

    explicit CQstPatternSorting(CQstPatternBuilder* builder) : m_builder(builder) {}
    void apply(bool undo) override;

    // False when the order would not change.
    bool prepare(const std::vector<PatternSortKey>& records, int direction);

    // Which sort commands a column offers: numbers, dates, else texts.
    static bool isNumberColumn(const std::vector<PatternSortKey>& records);
    static bool isDateColumn(const std::vector<PatternSortKey>& records);

    const std::vector<SortKey>& keys() const { return m_keys; }

private:
    std::vector<CellsSnapshot> m_snapshots;
    std::vector<SortKey> m_keys;
    CQstPatternBuilder* m_builder;
};

} // namespace KS
