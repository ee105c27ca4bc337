#pragma once

#include "sheet/workbook/sheet.h"

namespace KS {

class CQstComponentDefinition;

// A sheet of a questionnaire: its cells may carry answer components.
class CQstSheet : public CSheet
{
public:
    explicit CQstSheet(CWorkbook* workbook) : CSheet(workbook) {}

    bool hasComponents() const override;
    CQstComponentDefinition* componentAt(int column, int row) const;

    // The sheet is printed with the questionnaire.
    bool printable = false;
};

} // namespace KS
