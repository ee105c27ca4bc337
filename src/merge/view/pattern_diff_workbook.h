#pragma once

#include "sheet/workbook/workbook.h"

namespace KS {

class PatternDiffSheet;

// The workbook of one side of the merge view: its only sheet is a
// PatternDiffSheet; sheet names it does not know resolve in the host
// questionnaire, and its controls answer from the copied components.
class PatternDiffWorkbook : public CWorkbook
{
public:
    explicit PatternDiffWorkbook(const QString& cultureName = QString());
    ~PatternDiffWorkbook() override;

    CSheet* createSheet() override;
    QColor cellBackgroundColor(int column, int row) const override;
    CSheet* sheetByName(const QString& name, CSheet* context) const override;
    // Nothing of the merge view's work is worth a log line.
    void log(int level, const QString& text) override;
    std::pair<int, int> radioGroupState(CSheet* sheet, int column, int row) override;
    RadioGroupItems radioGroupItems(CSheet* sheet, int column, int row) override;
    CheckBoxState checkBoxState(CSheet* sheet, int column, int row) override;
    ScrollBarState scrollBarState(CSheet* sheet, int column, int row) override;

    CWorkbook* hostWorkbook = nullptr;
    PatternDiffSheet* diffSheet() const;
};

// The workbook's first sheet when it is a diff sheet with its pattern copy.
PatternDiffSheet* firstPatternDiffSheet(const CWorkbook* workbook);

} // namespace KS
