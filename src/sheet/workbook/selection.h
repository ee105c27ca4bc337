#pragma once

#include "sheet/value/cell_address.h"

#include <QString>
#include <vector>

namespace KS {

class CSheet;

// The selected ranges of a sheet, in the order they were selected; ranges may
// overlap. Whoever changes them calls updateKind afterwards.
class CSelection
{
public:
    enum Kind
    {
        Nothing = 0,
        OneCell = 1,
        Other = 2,
        OneMergedArea = 3,
    };

    explicit CSelection(CSheet* sheet) : m_sheet(sheet) {}
    virtual ~CSelection();

    virtual void clear();
    void appendRange(const CellRange& range) { m_ranges.push_back(range); }
    void updateKind();
    int kind() const { return m_kind; }
    const std::vector<CellRange>& ranges() const { return m_ranges; }
    CSheet* sheet() const { return m_sheet; }

    int indexOf(const CellRange& range) const;
    bool containsCell(CellAddress address) const;
    bool containsRange(const CellRange& range) const;
    bool containsColumn(int column) const;
    bool containsRow(int row) const;
    CellAddress currentCell() const;
    bool isOneCell() const;
    // One cell or exactly one merged range of the sheet.
    bool isSingleCell() const;

    // Column by column within each range, covered cells of merges left out.
    std::vector<Cell> collectCells() const;
    // "A1, B2:C3, B:B".
    QString text() const;
    // Status-bar summary; functions: Average, CountA, Count, Min, Max, Sum.
    QString summaryText(const bool functions[6]) const;

private:
    std::vector<CellRange> m_ranges;
    qint32 m_kind = Nothing;
    CSheet* m_sheet;
};

} // namespace KS
