#include "core/app_context.h"

#include <atomic>
#include <utility>

namespace KS {

namespace {
std::atomic<ErrorManager*> g_errorManager{nullptr};
std::atomic<QMutex*> g_logMutex{nullptr};
thread_local bool t_userActing = false;

QMutex& answersMutex()
{
    static QMutex m;
    return m;
}

QMap<int, bool>& answers()
{
    static QMap<int, bool> a;
    return a;
}
} // namespace

void AppContext::install(ErrorManager* errorManager, QMutex* logMutex)
{
    g_errorManager = errorManager;
    g_logMutex = logMutex;
}

void AppContext::uninstall()
{
    g_errorManager = nullptr;
    g_logMutex = nullptr;
}

ErrorManager* AppContext::errorManager()
{
    return g_errorManager;
}

QMutex* AppContext::logMutex()
{
    return g_logMutex;
}

bool AppContext::rememberedAnswer(int number)
{
    QMutexLocker lock(&answersMutex());
    return answers().value(number, false);
}

void AppContext::setRememberedAnswer(int number, bool value)
{
    QMutexLocker lock(&answersMutex());
    answers().insert(number, value);
}

void AppContext::clearRememberedAnswers()
{
    QMutexLocker lock(&answersMutex());
    answers().clear();
}

bool AppContext::userActing()
{
    return t_userActing;
}

bool AppContext::setUserActing(bool acting)
{
    return std::exchange(t_userActing, acting);
}

} // namespace KS
