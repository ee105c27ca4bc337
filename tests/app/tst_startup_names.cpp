// The names the start-up gives the process: windows without a title of their
// own show "KSAnswer", while the settings and data folders keep the names they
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
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("ksanswer"));
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Ferlon"));
        QCOMPARE(QCoreApplication::organizationDomain(), QStringLiteral("ferlon.com"));
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QCOMPARE(KS::appSettings().fileName(), config + QStringLiteral("/Ferlon/KSAnswer.conf"));
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                 data + QStringLiteral("/Ferlon/ksanswer"));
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
