#include "sheet/workbook/sheet.h"

namespace KS {

namespace {

// Below this many pixels at the current zoom a header is too narrow to enter.
constexpr int kMinEnterablePixels = 4;

bool headerShown(const CHeaderModel& model, int index)
{
    const HeaderEntry& entry = model.entry(index);
    return entry.size != 0 && !(entry.flags & HeaderEntry::HidingMask) &&
           model.pixelSize(index) >= kMinEnterablePixels;
}

} // namespace

Cell CSheet::nextEditableCell(int column, int row, bool backward, bool includeStart) const
{
    const int lastColumn = maxUsedColumn(), lastRow = maxUsedRow();
    if (lastColumn < 2 || lastRow < 2)
        return Cell();
    if (includeStart && isCellEditable(column, row))
        return Cell{const_cast<CSheet*>(this), makeCellAddress(column, row)};
    const int step = backward ? -1 : 1;
    // A start outside the used area would never be met again: the walk counts
    // its probes instead and stops after one full pass.
    const qint64 probes = qint64(lastColumn) * lastRow;
    int c = column, r = row;
    for (qint64 i = 0; i < probes; ++i) {
        c += step;
        if (c < 1) {
            c = lastColumn;
            r += step;
        } else if (c > lastColumn) {
            c = 1;
            r += step;
        }
        if (r > lastRow)
            r = 1;
        else if (r < 1)
            r = lastRow;
        if (!headerShown(m_columns, c) || !headerShown(m_rows, r) || !isCellEditable(c, r))
            continue;
        if (c == column && r == row)
            return Cell();
        return Cell{const_cast<CSheet*>(this), makeCellAddress(c, r)};
    }
    return Cell();
}

} // namespace KS
