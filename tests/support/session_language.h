#pragma once

#include "app/ks_application.h"

#include <QString>

namespace KSTest {

// The application's language for one test; English again afterwards.
struct SessionLanguage
{
    explicit SessionLanguage(const QString& code) { KS::KsApplication::instance()->loadLanguage(code); }
    ~SessionLanguage() { KS::KsApplication::instance()->loadLanguage(QStringLiteral("en")); }
};

} // namespace KSTest
