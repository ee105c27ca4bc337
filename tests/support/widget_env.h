#pragma once

#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/number/units.h"
#include "core/settings/settings.h"
#include "core/ui/error_box.h"
#include "core/ui/error_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QMutex>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace KSTest {

// A home folder of the test process's own, made before anything reads settings:
// the settings store and the legacy instance files both live below it.
inline QString privateHome()
{
    static QTemporaryDir home;
    static const bool once = [] {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
        return true;
    }();
    Q_UNUSED(once);
    return home.path();
}

// Instance records an older version kept in a folder of their own.
inline void removeLegacyInstances()
{
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Ferlon/Instances"))
        .removeRecursively();
}

// What every widget test needs: private settings emptied for each test, the
// resolution pinned to 96 DPI, and an error manager for the lower layers.
class WidgetEnv
{
public:
    explicit WidgetEnv(bool installContext = true) : m_installed(installContext)
    {
        const QString home = privateHome();
        KS::appSettings().clear();
        KS::appSettings().sync();
        removeLegacyInstances();
        KS::setLogicalDpiOverride(96);
        KSUI::installErrorDialogs();
        if (m_installed) {
            KS::AppContext::install(&errors, &logMutex);
            KS::AppContext::clearRememberedAnswers();
        }
    }
    ~WidgetEnv()
    {
        if (m_installed)
            KS::AppContext::uninstall();
    }
    KS::ErrorManager errors;
    QMutex logMutex;

private:
    bool m_installed;
};

// Answers every modal window that comes up while it lives: `answer` gets the
// window and must close it. Polls from a timer because the modal loop blocks the caller.
class ModalAnswerer
{
public:
    explicit ModalAnswerer(std::function<void(QWidget*)> answer) : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Only dialogs are answered: a modal window of another kind is nobody's to close.
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!modal || modal == m_last)
                return;
            m_last = modal;
            ++count;
            titles << modal->windowTitle();
            m_answer(modal);
        });
        m_timer.start(10);
    }
    int count = 0;
    QStringList titles;

private:
    std::function<void(QWidget*)> m_answer;
    QPointer<QWidget> m_last;
    QTimer m_timer;
};

// Closes every box that comes up while it lives and keeps "title|text".
struct ShownBoxes
{
    QStringList seen;
    ModalAnswerer answerer{[this](QWidget* modal) {
        QString text;
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            text = box->text();
        else if (auto* error = qobject_cast<KSUI::ErrorBox*>(modal))
            text = error->text();
        seen << modal->windowTitle() + QLatin1Char('|') + text;
        modal->close();
    }};
};

// Saves what the widget shows under <build>/screenshots/<name>.png for review;
// a name may hold a folder ("replies/page").
inline bool saveScreenshot(QWidget* widget, const QString& name)
{
    const QString root = qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath());
    const QString path = root + QStringLiteral("/screenshots/") + name + QStringLiteral(".png");
    QDir().mkpath(QFileInfo(path).absolutePath());
    return widget->grab().save(path);
}

// Saves a widget under <build>/shots/<name>.png, for a person to look at.
inline bool saveShot(QWidget* widget, const QString& name)
{
    const QString root = qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath());
    const QString path = root + QStringLiteral("/shots/") + name + QStringLiteral(".png");
    QDir().mkpath(QFileInfo(path).absolutePath());
    return widget->grab().save(path);
}

// The same for a window, with its visible popups and dialogs drawn over it.
inline bool saveWindowScreenshot(QWidget* window, const QString& name)
{
    const QString root = qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath());
    const QString path = root + QStringLiteral("/screenshots/") + name + QStringLiteral(".png");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPixmap shot = window->grab();
    QPainter painter(&shot);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != window && top->isVisible() && top->isWindow())
            painter.drawPixmap(window->mapFromGlobal(top->pos()), top->grab());
    }
    painter.end();
    return shot.save(path);
}

} // namespace KSTest
