// The names the start-up gives the process: windows without a title of their
// own show "KSAnswer", no title gets the name appended a second time
// ("KSAnswer - instance — KSAnswer"), and the settings keep the file they
// always had, so that an update finds the user's settings.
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
    void displayNameIsTheProductsAndSettingsKeepTheirPlace()
    {
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("KSAnswer"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("KSAnswer"));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("ksanswer"));
        // No display name of its own: the window system appends one to every title.
        QCoreApplication::setApplicationName(QStringLiteral("probe"));
        const QString followed = QGuiApplication::applicationDisplayName();
        QCoreApplication::setApplicationName(QStringLiteral("KSAnswer"));
        QCOMPARE(followed, QStringLiteral("probe"));
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Ferlon"));
        QCOMPARE(QCoreApplication::organizationDomain(), QStringLiteral("ferlon.com"));
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QCOMPARE(KS::appSettings().fileName(), config + QStringLiteral("/Ferlon/KSAnswer.conf"));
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
