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
    // Windows without a title of their own show this name. It is not set as
    // a display name: the window system would append that to every title,
    // "KSAnswer - instance" included. The settings name their file themselves.
    QCoreApplication::setApplicationName(QStringLiteral("KSAnswer"));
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
