#include "app/ks_application.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/localization/localization.h"
#include "core/localization/translations.h"
#include "core/log/logger.h"
#include "core/settings/settings.h"
#include "core/ui/error_dialogs.h"

#include <QLocale>
#include <QSettings>

namespace KS {

KsApplication::KsApplication(int& argc, char** argv)
    : QApplication(argc, argv), m_errorManager(std::make_unique<ErrorManager>())
{
    // Before any command can run, the lower layers must reach the queue and the log lock.
    AppContext::install(m_errorManager.get(), &m_logMutex);
    KSUI::installErrorDialogs();
    ensureUserGuid();

    const QString systemLanguage =
        QLocale::system().name().section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0);
    QString language = appSettings().value(QLatin1String(keyIhmLanguage), systemLanguage).toString();
    if (!CLocalization::instance().setLanguage(language)) {
        logMessage(LogWarning, QStringLiteral("No localization found for ") + language);
        language = QStringLiteral("en");
    }
    loadLanguage(language);
}

void KsApplication::loadLanguage(const QString& code)
{
    if (code == m_language)
        return;
    m_language = code;
    QLocale::setDefault(QLocale(code));
    installTranslations(code, &m_appTranslator, &m_qtTranslator);
    CLocalization::instance().setLanguage(code);
    appSettings().setValue(QLatin1String(keyIhmLanguage), code);
    CLocalization::instance().notifyListeners();
}

KsApplication::~KsApplication()
{
    AppContext::uninstall();
}

KsApplication* KsApplication::instance()
{
    return static_cast<KsApplication*>(QCoreApplication::instance());
}

} // namespace KS
