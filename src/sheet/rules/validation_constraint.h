#pragma once

#include "sheet/formula/cell_content.h"
#include "sheet/rules/cell_anchored_object.h"
#include "sheet/value/owned_list.h"

#include <QHash>
#include <memory>
#include <vector>

namespace KS {

class CFormula;
class CFormatSettings;
class CValidationConstraint;
class CValidationContainer;

// A cell a failing rule marks; the unmarked parts move with the asking cell.
struct ValidationTarget
{
    CellAddress address = 0;
    quint8 columnAbsolute = 0;
    quint8 rowAbsolute = 0;

    // Moved by the offset; the stored address when the move leaves the grid.
    CellAddress resolved(int columnOffset, int rowOffset) const;
    bool operator==(const ValidationTarget& o) const
    {
        return address == o.address && columnAbsolute == o.columnAbsolute && rowAbsolute == o.rowAbsolute;
    }
};

// One condition of a constraint, with its message and the cells it marks.
class ValidationRule
{
public:
    enum Result
    {
        Passes = 0,
        Fails = 1,
        Incomplete = 2,
    };

    explicit ValidationRule(CValidationConstraint* owner) : owner(owner) {}
    ValidationRule(ValidationRule&&) = default;
    ValidationRule& operator=(ValidationRule&&) = default;

    bool isComplete() const { return condition && message && !message->isNull(); }
    int evaluate(const Cell& asking) const;
    QString messageText(const Cell& asking) const;
    QString conditionText(const Cell& asking, const CFormatSettings& settings, int language) const;
    QString conditionText(const Cell& asking) const;
    QString messageDefinitionText(const Cell& asking, const CFormatSettings& settings, int language) const;
    QString messageDefinitionText(const Cell& asking) const;
    QString targetsText(const Cell& asking) const;
    std::vector<CellAddress> targetCells(const Cell& asking) const;
    // Takes the compiled condition and the message; the targets are read from text.
    void set(const QString& targetsText, std::unique_ptr<CFormula> newCondition,
             std::unique_ptr<CellContent> newMessage);
    // False with "strInvalidTarget" at a target naming a sheet; the targets before it stay.
    bool parseTargets(const QString& text, QString* error);

    CValidationConstraint* owner;
    std::unique_ptr<CFormula> condition;
    std::unique_ptr<CellContent> message;
    std::vector<ValidationTarget> targets;

private:
    CellOffset offsetOf(const Cell& asking) const;
};

// Conditions that answers must meet, defined at an anchor and checked for every
// cell it is attached to. The sheet's validation container owns it.
class CValidationConstraint : public CCellAnchoredObject
{
public:
    explicit CValidationConstraint(const Cell& anchorCell) : CCellAnchoredObject(anchorCell) {}
    ~CValidationConstraint() override;
    CValidationConstraint(const CValidationConstraint&) = delete;
    CValidationConstraint& operator=(const CValidationConstraint&) = delete;

    // A new owned copy anchored at the target, every rule copied.
    CValidationConstraint* clone(const Cell& target) const;
    // 0 all rules pass, 1 a rule fails, 2 a rule is incomplete or there is none;
    // rule receives the deciding rule's index, -1 when all pass.
    int checkAt(const Cell& asking, int& rule) const;
    // The message of the first failing rule; empty when none fails.
    QString messageAt(const Cell& asking) const;
    bool isComplete() const;
    // Appends a rule from its texts (read in the workbook's conventions, no sheet
    // names); false and the reason in error when it is not complete.
    bool addRule(const QString& conditionText, const QString& messageText,
                 const std::vector<ValidationTarget>& targets, QString& error);

    void shiftReferences(CSheet* owner, CSheet* edited, const CellRange& area, int count) override;
    // Conditions and messages follow a renamed sheet; targets name no sheet.
    void renameSheet(const QString& oldName, const QString& newName) override;

    // The index from each target cell to the constraints marking it.
    static void rebuildCellIndex(CValidationContainer& container);
    // 0 no failing rule marks the cell, 1 a failing rule does, 3 no constraint targets it.
    static int checkCell(const CValidationContainer& container, CellAddress address,
                         QString* message = nullptr, std::vector<CellAddress>* targets = nullptr);

    std::vector<ValidationRule> rules;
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
    // Takes the constraint over.
    void add(CValidationConstraint* constraint) { m_constraints.emplace_back(constraint); }
    CValidationConstraint* at(int index) const { return m_constraints[size_t(index)].get(); }
    int indexOf(const CValidationConstraint* constraint) const;
    void remove(int index);
    // Deletes every constraint, last first, and empties the index.
    void clear();
    ConstOwnedList<CValidationConstraint> constraints() const
    {
        return ConstOwnedList<CValidationConstraint>(m_constraints);
    }
    const std::vector<IndexEntry>* indexEntries(CellAddress target) const;

private:
    friend class CValidationConstraint;

    CSheet* m_sheet;
    std::vector<std::unique_ptr<CValidationConstraint>> m_constraints;
    QHash<CellAddress, std::vector<IndexEntry>> m_index;
};

} // namespace KS
