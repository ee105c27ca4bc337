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

    // True on a thread while it delivers the user's own input (a click, a key, a shortcut)
    // and runs what that starts; a timer or a queued call inside it runs on nobody's behalf.
    // The application object marks its deliveries; set returns the previous value.
    static bool userActing();
    static bool setUserActing(bool acting);
};

} // namespace KS
