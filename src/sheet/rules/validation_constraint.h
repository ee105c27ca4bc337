#pragma once

#include "sheet/rules/cell_anchored_object.h"

#include <QHash>
#include <vector>

namespace KS {

class CValidationContainer;

// A set of rules checked for the cells it is attached to. The rules themselves
// come with the questionnaire's constraints; this base has none, so every check
// is incomplete.
class CValidationConstraint : public CCellAnchoredObject
{
public:
    explicit CValidationConstraint(const Cell& anchorCell) : CCellAnchoredObject(anchorCell) {}
    ~CValidationConstraint() override;

    void shiftReferences(CSheet*, CSheet*, const CellRange&, int) override {}
    void renameSheet(const QString&, const QString&) override {}

    // A new owned copy anchored at the target.
    virtual CValidationConstraint* clone(const Cell& target) const = 0;
    // 0 all rules pass, 1 a rule fails, 2 a rule is incomplete or there is none;
    // rule receives the deciding rule's index, -1 when all pass.
    virtual int checkAt(const Cell& asking, int& rule) const;
    virtual QString messageAt(const Cell& asking) const;

    // The index from each cell of the sheet's constraint map to the constraints marking it.
    static void rebuildCellIndex(CValidationContainer& container);
    // 0 no failing rule marks the cell, 1 a failing rule does, 3 no constraint targets it.
    static int checkCell(const CValidationContainer& container, CellAddress address,
                         QString* message = nullptr, std::vector<CellAddress>* targets = nullptr);
};

// The constraints a sheet owns, with the index from target cells to them.
class CValidationContainer
{
public:
    struct IndexEntry
    {
        CellAddress cell = 0;
        CValidationConstraint* constraint = nullptr;
    };

    explicit CValidationContainer(CSheet* sheet) : m_sheet(sheet) {}
    ~CValidationContainer() { clear(); }
    CValidationContainer(const CValidationContainer&) = delete;
    CValidationContainer& operator=(const CValidationContainer&) = delete;

    CSheet* sheet() const { return m_sheet; }
    int size() const { return int(m_constraints.size()); }
    void add(CValidationConstraint* constraint) { m_constraints.push_back(constraint); }
    CValidationConstraint* at(int index) const { return m_constraints[size_t(index)]; }
    int indexOf(const CValidationConstraint* constraint) const;
    void remove(int index);
    // Deletes every constraint, last first, and empties the index.
    void clear();
    const std::vector<CValidationConstraint*>& constraints() const { return m_constraints; }

private:
    friend class CValidationConstraint;

    CSheet* m_sheet;
    std::vector<CValidationConstraint*> m_constraints;
    QHash<CellAddress, std::vector<IndexEntry>> m_index;
};

} // namespace KS
