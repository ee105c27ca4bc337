#include "app/ks_application.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"

namespace KS {

KsApplication::KsApplication(int& argc, char** argv)
    : QApplication(argc, argv), m_errorManager(std::make_unique<ErrorManager>())
{
    // Before any command can run, the lower layers must reach the queue and the log lock.
    AppContext::install(m_errorManager.get(), &m_logMutex);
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
