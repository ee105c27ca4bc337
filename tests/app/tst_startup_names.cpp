// The names the start-up gives the process: the application's name is
// "ksanswer" (Qt's per-application folders keep their place), no title gets a
// display name appended ("KSAnswer - instance — KSAnswer"), and the settings
// and the desktop entry keep the files they always had, so that an update
// finds the user's settings.
#include "app/ks_application.h"
#include "app/startup.h"
#include "core/number/units.h"
#include "core/settings/settings.h"
#include "support/widget_env.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QtTest>

class TestStartupNames : public QObject
{
    Q_OBJECT
private slots:
    void namesAreTheProgramsAndSettingsKeepTheirPlace()
    {
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("ksanswer"));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("ksanswer"));
        // No display name of its own: the window system appends one to every title.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("ksanswer"));
        QCoreApplication::setApplicationName(QStringLiteral("probe"));
        const QString followed = QGuiApplication::applicationDisplayName();
        QCoreApplication::setApplicationName(QStringLiteral("ksanswer"));
        QCOMPARE(followed, QStringLiteral("probe"));
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Ferlon"));
        QCOMPARE(QCoreApplication::organizationDomain(), QStringLiteral("ferlon.com"));
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QCOMPARE(KS::appSettings().fileName(), config + QStringLiteral("/Ferlon/KSAnswer.conf"));
        // Qt's own per-application folders follow the lower-case name.
        QVERIFY(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                    .endsWith(QStringLiteral("/Ferlon/ksanswer")));
    }
};

KS_TEST_CUSTOM_MAIN
{
    KSTest::privateHome();
    // As the program starts: the names are given before the application object exists.
    KS::prepareProcess();
    KS::setLogicalDpiOverride(96);
    KS::KsApplication app(argc, argv);
    TestStartupNames test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup_names.moc"
