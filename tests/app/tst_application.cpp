#include "app/ks_application.h"
#include "core/app_context.h"
#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "core/settings/settings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

// Runs against the one application object the process may have, built in main
// below with an unknown stored language.
class TestApplication : public QObject
{
    Q_OBJECT
private slots:
    void servicesInstalled()
    {
        auto* app = KS::KsApplication::instance();
        QVERIFY(app);
        QCOMPARE(KS::AppContext::errorManager(), app->errorManager());
        QCOMPARE(KS::AppContext::logMutex(), app->logMutex());
    }

    void userGuidCreatedOnce()
    {
        const QString guid = KS::appSettings().value(QStringLiteral("User GUID")).toString();
        QVERIFY(guid.startsWith(QLatin1Char('{')));
        QVERIFY(!QUuid::fromString(guid).isNull());
        QCOMPARE(KS::ensureUserGuid(), guid);
    }

    void unknownLanguageFallsBackToEnglish()
    {
        QCOMPARE(KS::KsApplication::instance()->currentLanguage(), QStringLiteral("en"));
        QCOMPARE(KS::appSettings().value(QStringLiteral("IHMLanguage")).toString(), QStringLiteral("en"));
        QFile log(KS::logFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll())
                    .contains(QStringLiteral("[WARN]\tNo localization found for xx")));
    }

    void switchingLanguage()
    {
        KS::KsApplication::instance()->loadLanguage(QStringLiteral("fr"));
        QCOMPARE(KS::CLocalization::instance().currentCode(), QStringLiteral("fr"));
        QCOMPARE(KS::appSettings().value(QStringLiteral("IHMLanguage")).toString(), QStringLiteral("fr"));
        QCOMPARE(QLocale().name(), QStringLiteral("fr_FR"));
        QCOMPARE(QCoreApplication::translate("QObject", "Session has become invalid."),
                 QStringLiteral("La session est devenue invalide."));
        KS::KsApplication::instance()->loadLanguage(QStringLiteral("en"));
        QCOMPARE(KS::CLocalization::instance().currentCode(), QStringLiteral("en"));
        QCOMPARE(QCoreApplication::translate("QObject", "Session has become invalid."),
                 QStringLiteral("Session has become invalid."));
    }
};

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("TMPDIR", QFile::encodeName(home.path()));
    {
        // What an earlier run may have left: a language without a string table.
        KS::appSettings().setValue(QStringLiteral("IHMLanguage"), QStringLiteral("xx"));
        KS::appSettings().sync();
    }
    KS::KsApplication app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
