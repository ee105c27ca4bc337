#include "qst/qst_workbook.h"

#include "core/log/logger.h"
#include "core/settings/settings.h"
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

std::function<QstSessionInfo()> CQstWorkbook::sessionProvider;

QstSessionInfo CQstWorkbook::session()
{
    return sessionProvider ? sessionProvider() : QstSessionInfo();
}

QString CQstWorkbook::userMailAddress() const
{
    const QstSessionInfo info = session();
    if (info.open)
        return info.email;
    return info.returnAddressValidated ? settingReturnAddress() : QString();
}

bool CQstWorkbook::checkSession() const
{
    const QstSessionInfo info = session();
    return info.open && m_owner && info.instanceName == m_owner->serverInfo.instanceName;
}

} // namespace KS
