/*
 * Keeps two process-wide pointers, a mutex-guarded map of answers, and a per-thread mark for work
 * that runs on its own. Getters return null before install and after uninstall, which clears the
 * pointers without deleting anything.
 */
#include "core/app_context.h"

#include <QThread>

#include <atomic>
#include <utility>

namespace KS {

namespace {
std::atomic<ErrorManager*> g_errorManager{nullptr};
std::atomic<QMutex*> g_logMutex{nullptr};
// The mark and the loop level it was set at: a loop or a dialog opened under it
// delivers the user's input, which the mark does not cover.
thread_local bool t_background = false;
thread_local int t_backgroundLevel = 0;

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

QMutex& answersMutex()
{
    static QMutex m;
    return m;
}

// Hold answersMutex for as long as the returned reference is in use.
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

bool AppContext::inBackground()
{
    // A timer slot marked at loop level 1 counts as background; a dialog it opens runs at level 2
    // and does not, until it closes.
    return t_background && t_backgroundLevel == loopLevel();
}

// The previous mark and level are saved, so nested scopes must end in reverse order on the thread
// that made them.
BackgroundWork::BackgroundWork(bool background)
    : m_wasBackground(std::exchange(t_background, background)),
      m_wasLevel(std::exchange(t_backgroundLevel, loopLevel()))
{
}

BackgroundWork::~BackgroundWork()
{
    t_background = m_wasBackground;
    t_backgroundLevel = m_wasLevel;
}

} // namespace KS
