#pragma once

#include "sheet/value/cell_address.h"

#include <QString>

namespace KS {

class CQstSheet;

// A single cell outside patterns whose server value differs from the
// questionnaire's; the user may drop the change unless the cell is output-only.
struct ChangedCell
{
    CQstSheet* sheet = nullptr;
    CellAddress address = 0;
    QString currentText;
    QString newText;
    bool outputOnly = false;
    bool selected = true;
};

} // namespace KS
