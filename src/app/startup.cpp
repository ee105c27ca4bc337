#include "app/startup.h"

#include "app/shell_resources.h"
#include "model/action/sequence_entry.h"
#include "protocol/instances/ks_instance.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStyleFactory>

namespace KS {

void prepareProcess()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Ferlon"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("ferlon.com"));
    // The process name, in lower case: Qt's own per-application folders (the
    // sign-in view's profile) are named after it. It is not a display name, so
    // no title gets it appended; every window sets a title of its own, and the
    // settings name their file themselves.
    QCoreApplication::setApplicationName(QStringLiteral("ksanswer"));
    // The desktop entry the window system ties the windows to (ksanswer.desktop).
    QGuiApplication::setDesktopFileName(QStringLiteral("ksanswer"));
    registerStreamTypes();
    QCoreApplication::setAttribute(Qt::AA_DisableWindowContextHelpButton);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    // The sign-in web view shares the GUI's OpenGL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void registerStreamTypes()
{
    registerInstanceMetaTypes();
    registerSequenceEntryMetaType();
}

QFont applicationFont(const QFont& platformFont)
{
    return QFont(QStringLiteral("Raleway"), platformFont.pointSize() + 2, QFont::Normal, false);
}

void applyStyleAndFonts(QApplication& app)
{
    initShellResources();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));
    // A missing face falls back to the platform's font without a word.
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Raleway/regular"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Raleway/bold"));
    app.setFont(applicationFont(QApplication::font()));
}

} // namespace KS
