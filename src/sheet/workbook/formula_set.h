#pragma once

#include "sheet/value/open_table.h"

#include <vector>

namespace KS {

class CFormula;

// The formulas a propagation reaches, each once, in the order reached: one
// flat table and one list, with no allocation per formula, so that an edit
// reaching a long chain does not depend on how scattered the heap is.
class CFormulaSet
{
public:
    // True when the formula was not in the set yet.
    bool insert(CFormula* formula)
    {
        m_slots.growIfFull();
        const size_t i =
            m_slots.find(hash(formula), [formula](const Slot& slot) { return slot.formula == formula; });
        if (!Ops::isFree(m_slots.at(i)))
            return false;
        m_slots.fill(i, Slot{formula});
        m_list.push_back(formula);
        return true;
    }
    const std::vector<CFormula*>& list() const { return m_list; }
    size_t size() const { return m_list.size(); }

private:
    struct Slot
    {
        CFormula* formula;
    };
    static size_t hash(const CFormula* formula)
    {
        const quint64 x = quint64(quintptr(formula)) * 0x9E3779B97F4A7C15ull;
        return size_t(x ^ (x >> 29));
    }
    struct Ops
    {
        static bool isFree(const Slot& slot) { return !slot.formula; }
        static size_t hash(const Slot& slot) { return CFormulaSet::hash(slot.formula); }
    };

    COpenSlots<Slot, Ops> m_slots;
    std::vector<CFormula*> m_list;
};

} // namespace KS
