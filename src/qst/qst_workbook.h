#pragma once

#include "sheet/workbook/workbook.h"

#include <functional>

namespace KS {

class CQst;

// What the questionnaire needs of the open session; the application installs
// the provider, which lives above this layer.
struct QstSessionInfo
{
    bool open = false;
    QString email;
    QString instanceName;
    // The "Return Address" setting was validated on this machine.
    bool returnAddressValidated = false;
};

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
    // The respondent's e-mail address: the session user's, else the validated "Return Address".
    QString userMailAddress() const override;
    // An open session on the questionnaire's own server instance.
    bool checkSession() const override;

    static std::function<QstSessionInfo()> sessionProvider;
    static QstSessionInfo session();

    // Set by the host that shows the questionnaire; the picture buttons run them.
    std::function<void()> importExcelCallback;
    std::function<void()> exportExcelCallback;
    std::function<void()> transmitCallback;

private:
    CQst* m_owner;
};

} // namespace KS
