#pragma once

#include "sheet/value/format_settings.h"

namespace KS {

// The culture conventions a number-format table works with, and the culture name
// they were last taken from.
class CCultureSettings : public CFormatSettings
{
public:
    // Starts with the system locale's culture.
    CCultureSettings();

    // Takes the conventions of another culture the repository knows; an unknown
    // name or the current one leaves everything as it is.
    void setCulture(const QString& cultureName);
    const QString& cultureName() const { return m_CultureName; }

private:
    QString m_CultureName;
};

} // namespace KS
