#include "qst/qst_workbook.h"

#include "core/log/logger.h"
#include "qst/package/qst_document.h"
#include "qst/qst_sheet.h"

namespace KS {

CQstWorkbook::CQstWorkbook(CQst* owner, const QString& cultureName) : CWorkbook(cultureName), m_owner(owner)
{
}

CQstWorkbook::~CQstWorkbook()
{
    // Sheets go while the overriding factory and hooks still exist.
    clear();
}

CSheet* CQstWorkbook::createSheet()
{
    return new CQstSheet(this);
}

void CQstWorkbook::log(int level, const QString& text)
{
    if (!m_owner || m_owner->logFilePath.isEmpty())
        return;
    writeLogEntry(level, m_owner->logFilePath, text, QString());
}

} // namespace KS
