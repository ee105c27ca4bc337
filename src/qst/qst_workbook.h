#pragma once

#include "sheet/workbook/workbook.h"

namespace KS {

class CQst;

// The workbook of a questionnaire document: its sheets are questionnaire
// sheets and its log lines go to the document's log file.
class CQstWorkbook : public CWorkbook
{
public:
    CQstWorkbook(CQst* owner, const QString& cultureName);
    ~CQstWorkbook() override;

    CQst* qst() const { return m_owner; }
    CSheet* createSheet() override;
    // Writes the line to the document's log file; nothing without one.
    void log(int level, const QString& text) override;

private:
    CQst* m_owner;
};

} // namespace KS
