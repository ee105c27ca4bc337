// Two processes of one user: this test is the running KSAnswer, and the built
// program is started a second time with a file, as a user does from a file
// manager. The second start hands the file over and ends; the first opens it in
// its window and keeps running, also when it is busy with a box.
#include "app/ks_application.h"
#include "app/shell/ks_main_window.h"
#include "core/ui/error_box.h"
#include "support/package_builder.h"
#include "support/widget_env.h"

#include <QDialog>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using KSTest::PackageBuilder;

class TestSingleInstance : public QObject
{
    Q_OBJECT

    // Starts the built program with the argument and waits for it to end.
    int secondStart(const QString& argument)
    {
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The second start only hands over; its leak report is not this test's matter.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        second.setProcessEnvironment(environment);
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(m_program, {argument});
        if (!second.waitForStarted(30000))
            return -1;
        // The first process must keep answering while the second waits on it.
        QElapsedTimer clock;
        clock.start();
        while (second.state() != QProcess::NotRunning && clock.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (second.state() != QProcess::NotRunning) {
            second.kill();
            second.waitForFinished(5000);
            return -2;
        }
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -3;
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(bytes);
        return path;
    }

private slots:
    void initTestCase()
    {
        m_program = qEnvironmentVariable("KS_TEST_BUILD_DIR") + QStringLiteral("/bin/ksanswer");
        QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
        QVERIFY(m_runtime.isValid() && m_files.isValid());
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Both processes meet in this folder alone.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        QVERIFY(KS::KsApplication::instance()->claimPrimary(QString()));
        m_window = new KsMainWindow;
        KS::KsApplication::instance()->registerWindow(m_window);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanupTestCase() { delete m_window; }

    // One program per settings folder: the user's own folder keeps the plain
    // key, another folder (the demo's) gets a key of its own, which the demo's
    // script finds by the same rule.
    void keyFollowsTheSettingsFolder_data()
    {
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QString>("key");
        // clang-format off
        QTest::newRow("none named")              << QByteArray()                            << "ksanswer";
        QTest::newRow("the user's folder")       << QByteArray("~/.config")                 << "ksanswer";
        QTest::newRow("the user's, with slash")  << QByteArray("~/.config/")                << "ksanswer";
        QTest::newRow("the demo's folder")       << QByteArray("/srv/demo/config")          << "ksanswer-fb6ed7a50bd0";
        QTest::newRow("the demo's, loosely")     << QByteArray("/srv/demo//config/")        << "ksanswer-fb6ed7a50bd0";
        QTest::newRow("another folder")          << QByteArray("/home/someone/other-settings") << "ksanswer-9fc98f86da22";
        // clang-format on
    }
    void keyFollowsTheSettingsFolder()
    {
        QFETCH(QByteArray, folder);
        QFETCH(QString, key);
        const QByteArray before = qgetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([before] { qputenv("XDG_CONFIG_HOME", before); });
        qputenv("XDG_CONFIG_HOME", folder.replace('~', QFile::encodeName(QDir::homePath())));
        QCOMPARE(SingleApplication::defaultKey(), key);
    }

    // A start whose request no running process took says so by its exit code.
    void unansweredStartFails()
    {
        const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
        const auto restore = qScopeGuard([before] { qputenv("XDG_RUNTIME_DIR", before); });
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        // The lock names a live process (this test) that listens on no socket there.
        QLockFile held(SingleApplication::socketName(SingleApplication::defaultKey()) +
                       QStringLiteral(".lock"));
        QVERIFY(held.tryLock(0));
        QCOMPARE(secondStart(QString()), 1);
    }

    void fileOpensInTheRunningWindow()
    {
        const QString path =
            writeFile(QStringLiteral("Other.qstx"), PackageBuilder().add("Feuil1.xml", "<x/>").bytes());
        QCOMPARE(secondStart(path), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->openedDocumentPath(), path, 20000);
        QCOMPARE(KS::KsApplication::instance()->windows(), QList<KsMainWindow*>{m_window});
        QVERIFY(KSTest::saveScreenshot(m_window, QStringLiteral("hand_over_opened")));
    }

    // A box in front: the second start still ends at once, the first one shows the
    // handed-over file's own box only after the user answered, and lives on.
    void busyFirstProcessIsNotHarmed()
    {
        QDialog busy;
        busy.setModal(true);
        busy.show();
        QTRY_VERIFY(QApplication::activeModalWidget() == &busy);
        const QString broken = writeFile(QStringLiteral("Broken.qstx"), "not a zip");
        QCOMPARE(secondStart(broken), 0);
        QStringList seen;
        KSTest::ModalAnswerer answerer([&seen](QWidget* modal) {
            if (auto* box = qobject_cast<KSUI::ErrorBox*>(modal))
                seen << box->text();
            modal->close();
        });
        busy.close();
        QTRY_COMPARE_WITH_TIMEOUT(seen, QStringList{"Error while opening the file !"}, 20000);
        // The first process still holds its place: the next start is handed over again.
        const QString again =
            writeFile(QStringLiteral("Again.qstx"), PackageBuilder().add("Feuil1.xml", "<x/>").bytes());
        QCOMPARE(secondStart(again), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->openedDocumentPath(), again, 20000);
    }

private:
    QString m_program;
    QTemporaryDir m_runtime;
    QTemporaryDir m_files;
    KsMainWindow* m_window = nullptr;
};

KS_TEST_CUSTOM_MAIN
{
    KSTest::privateHome();
    KS::setLogicalDpiOverride(96);
    KS::KsApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_single_instance.moc"
