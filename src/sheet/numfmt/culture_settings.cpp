/*
 * Keeps a set of format conventions together with the culture name they came from: the base part
 * is replaced whole from the shared repository.
 */
#include "sheet/numfmt/culture_settings.h"

#include "sheet/numfmt/format_settings_repository.h"

#include <QLocale>

namespace KS {

CCultureSettings::CCultureSettings()
{
    m_CultureName = QLocale::system().name();
    m_CultureName.replace(QLatin1Char('_'), QLatin1Char('-'));
    static_cast<CFormatSettings&>(*this) = formatSettingsRepository().formatSettings(m_CultureName);
}

void CCultureSettings::setCulture(const QString& cultureName)
{
    if (cultureName == m_CultureName)
        return;
    const CFormatSettingsRepository& repository = formatSettingsRepository();
    // Asked first, as formatSettings() gives unknown names a default record instead of failing.
    if (!repository.contains(cultureName))
        return;
    static_cast<CFormatSettings&>(*this) = repository.formatSettings(cultureName);
    m_CultureName = cultureName;
}

} // namespace KS
