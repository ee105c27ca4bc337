// The cells of a workbook whose formulas give an invalid result.
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <algorithm>

namespace KS {

std::vector<Cell> CWorkbook::collectValueErrors() const
{
    std::vector<Cell> cells;
    for (int i = 0; i < sheetCount(); ++i) {
        CSheet* s = sheet(i);
        std::vector<CellAddress> found;
        s->store().values.forEach([&found](CellAddress address, const CValue& value) {
            if (!value.isError())
                return;
            switch (value.errorCode()) {
            case ErrorSyntax:
            case ErrorName:
            case ErrorRef:
            case ErrorCircle:
            case ErrorParam:
                found.push_back(address);
                break;
            default:
                break;
            }
        });
        // The map visits in hash order; the row-major address order reads better.
        std::sort(found.begin(), found.end());
        for (CellAddress address : found)
            cells.push_back(Cell{s, address});
    }
    return cells;
}

} // namespace KS
