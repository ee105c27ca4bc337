#pragma once

#include "sheet/workbook/workbook.h"

#include <functional>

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

    // Set by the host that shows the questionnaire; the picture buttons run them.
    std::function<void()> importExcelCallback;
    std::function<void()> exportExcelCallback;
    std::function<void()> transmitCallback;

private:
    CQst* m_owner;
};

} // namespace KS
