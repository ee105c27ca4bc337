#include "sheet/rules/validation_constraint.h"

#include "sheet/workbook/sheet.h"

#include <algorithm>

namespace KS {

CValidationConstraint::~CValidationConstraint() = default;

int CValidationConstraint::checkAt(const Cell&, int& rule) const
{
    rule = -1;
    return 2;
}

QString CValidationConstraint::messageAt(const Cell&) const
{
    return QString();
}

void CValidationConstraint::rebuildCellIndex(CValidationContainer& container)
{
    container.m_index.clear();
    if (!container.m_sheet)
        return;
    container.m_sheet->store().validations.forEach([&](CellAddress key, CValidationConstraint* constraint) {
        std::vector<CValidationContainer::IndexEntry>& entries = container.m_index[key];
        for (const auto& e : entries) {
            if (e.cell == key && e.constraint == constraint)
                return;
        }
        entries.push_back({key, constraint});
    });
}

int CValidationConstraint::checkCell(const CValidationContainer& container, CellAddress address,
                                     QString* message, std::vector<CellAddress>* targets)
{
    if (message)
        message->clear();
    if (targets)
        targets->clear();
    auto it = container.m_index.constFind(address);
    if (it == container.m_index.constEnd())
        return 3;
    for (const CValidationContainer::IndexEntry& e : it.value()) {
        const Cell cell{container.m_sheet, e.cell};
        int rule = -1;
        if (e.constraint->checkAt(cell, rule) != 1)
            continue;
        if (e.cell != address)
            return 0;
        if (message)
            *message = e.constraint->messageAt(cell);
        if (targets)
            targets->push_back(e.cell);
        return 1;
    }
    return 0;
}

int CValidationContainer::indexOf(const CValidationConstraint* constraint) const
{
    for (size_t i = 0; i < m_constraints.size(); ++i) {
        if (m_constraints[i] == constraint)
            return int(i);
    }
    return -1;
}

void CValidationContainer::remove(int index)
{
    if (index < 0 || index >= size())
        return;
    CValidationConstraint* gone = m_constraints[size_t(index)];
    // The index must not keep pointing at it.
    for (auto it = m_index.begin(); it != m_index.end();) {
        std::vector<IndexEntry>& entries = it.value();
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [gone](const IndexEntry& e) { return e.constraint == gone; }),
                      entries.end());
        it = entries.empty() ? m_index.erase(it) : std::next(it);
    }
    delete gone;
    m_constraints.erase(m_constraints.begin() + index);
}

void CValidationContainer::clear()
{
    m_index.clear();
    while (!m_constraints.empty()) {
        delete m_constraints.back();
        m_constraints.pop_back();
    }
}

} // namespace KS
