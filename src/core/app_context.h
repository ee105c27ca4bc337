#pragma once

#include <QMap>
#include <QMutex>

namespace KS {

class ErrorManager;

// What the lower layers need of the application object: the one error manager,
// the log mutex and the remembered answers. The application installs them at
// start-up; tests install their own.
class AppContext
{
public:
    static void install(ErrorManager* errorManager, QMutex* logMutex);
    static void uninstall();

    static ErrorManager* errorManager();
    static QMutex* logMutex();

    // Answers the user gave to questions, by answer number; 0 is "ignore SSL errors".
    static bool rememberedAnswer(int number);
    static void setRememberedAnswer(int number, bool value);
    static void clearRememberedAnswers();

    // True while work that runs on its own (the status timer's check, a timer's pull) starts
    // server calls on this thread, outside any loop or dialog it opened. Everything else
    // acts for the user, whatever road it took (a click, a shortcut, a deferred call).
    static bool inBackground();
};

// Marks what its scope starts as running on its own, where that work starts (a timer's
// slot). Marked false, it lifts the mark: a wait that serves the user's input meanwhile.
class BackgroundWork
{
public:
    explicit BackgroundWork(bool background = true);
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

private:
    bool m_wasBackground;
    int m_wasLevel;
};

} // namespace KS
