// Two processes of one user: this test is the running KSAnswer, and the built
// program is started a second time with a file, as a user does from a file
// manager. The second start hands the file over and ends; the first opens it in
// its window and keeps running, also when it is busy with a box.
#include "app/ks_application.h"
#include "app/shell/ks_main_window.h"
#include "core/ui/error_box.h"
#include "support/package_builder.h"
#include "support/qst_package.h"
#include "support/widget_env.h"

#include <QDialog>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

using KSTest::PackageBuilder;

class TestSingleInstance : public QObject
{
    Q_OBJECT

    struct Run
    {
        int code = 0;
        QString errors;
        bool boxShown = false;
    };

    // The environment of a start: this test's, with the given changes.
    static QProcessEnvironment environmentWith(const QList<QPair<QString, QString>>& changes = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A start only hands over; its leak report is not this test's matter.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        for (const auto& change : changes)
            environment.insert(change.first, change.second);
        return environment;
    }

    // The windows titled "KSAnswer" that the process shows on the virtual screen.
    static int windowsOf(qint64 pid)
    {
        QProcess list;
        list.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
        if (!list.waitForFinished(30000))
            return 0;
        int count = 0;
        static const QRegularExpression line(QStringLiteral("^\\s*(0x[0-9a-f]+) \"KSAnswer"));
        for (const QString& entry : QString::fromLocal8Bit(list.readAllStandardOutput()).split('\n')) {
            const QRegularExpressionMatch match = line.match(entry);
            if (!match.hasMatch())
                continue;
            QProcess property;
            property.start(QStringLiteral("xprop"),
                           {QStringLiteral("-id"), match.captured(1), QStringLiteral("_NET_WM_PID")});
            if (property.waitForFinished(30000) &&
                property.readAllStandardOutput().trimmed().endsWith(" = " + QByteArray::number(pid)))
                ++count;
        }
        return count;
    }

    // Starts the built program with the argument and waits, bounded, for it to
    // end. A start that shows a box on the virtual screen is ended once the box
    // is there: nobody is at that screen to answer it.
    Run start(const QString& argument, const QProcessEnvironment& environment = environmentWith(),
              int limitMs = 120000)
    {
        Run run;
        QProcess second;
        second.setProcessEnvironment(environment);
        second.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        second.start(m_program, {argument});
        if (!second.waitForStarted(30000)) {
            run.code = -1;
            return run;
        }
        const bool boxPossible = !argument.isEmpty() &&
                                 QGuiApplication::platformName() == QLatin1String("xcb") &&
                                 environment.value(QStringLiteral("QT_QPA_PLATFORM")) == QLatin1String("xcb");
        // The first process must keep answering while the second waits on it:
        // the loop runs events, and sleeps in them until the second writes or
        // ends, or the next look is due. Polling instead took a core for the
        // whole wait, from the started programs and the tests beside it.
        QEventLoop wake;
        connect(&second, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &wake,
                &QEventLoop::quit);
        connect(&second, &QProcess::readyReadStandardError, &wake, &QEventLoop::quit);
        QTimer look;
        connect(&look, &QTimer::timeout, &wake, &QEventLoop::quit);
        look.start(50);
        QElapsedTimer clock;
        clock.start();
        while (second.state() != QProcess::NotRunning && clock.elapsed() < limitMs) {
            wake.exec();
            run.errors += QString::fromLocal8Bit(second.readAllStandardError());
            if (boxPossible && run.errors.contains(QLatin1String("was not opened")) &&
                windowsOf(second.processId()) > 0) {
                run.boxShown = true;
                break;
            }
        }
        if (second.state() != QProcess::NotRunning) {
            second.kill();
            second.waitForFinished(5000);
            run.code = run.boxShown ? -4 : -2;
        } else {
            run.code = second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -3;
        }
        run.errors += QString::fromLocal8Bit(second.readAllStandardError());
        return run;
    }
    int secondStart(const QString& argument) { return start(argument).code; }

    // A private runtime folder, for programs that must not meet this test's own.
    static QString privateRuntime(QTemporaryDir& dir)
    {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return dir.path();
    }

    static KsMainWindow* windowOf(const QString& path)
    {
        for (KsMainWindow* window : KS::KsApplication::instance()->windows()) {
            if (window->openedDocumentPath() == path)
                return window;
        }
        return nullptr;
    }

    // The process whose questionnaire holds the file's lock; 0 when none does.
    static qint64 lockHolder(const QString& path)
    {
        QFile lock(path + QStringLiteral(".lck"));
        return lock.open(QIODevice::ReadOnly) ? lock.readLine().trimmed().toLongLong() : 0;
    }

    // Folders of a program of its own: runtime, settings, temporary; its environment.
    static QProcessEnvironment ownProgram(const QDir& root)
    {
        for (const char* folder : {"run", "config", "tmp"})
            root.mkpath(QString::fromLatin1(folder));
        QFile::setPermissions(root.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return environmentWith({{"XDG_RUNTIME_DIR", root.filePath(QStringLiteral("run"))},
                                {"XDG_CONFIG_HOME", root.filePath(QStringLiteral("config"))},
                                {"TMPDIR", root.filePath(QStringLiteral("tmp"))},
                                {"QT_QPA_PLATFORM", "offscreen"}});
    }

    static bool remembers(const QDir& root, const QString& path)
    {
        QFile file(root.filePath(QStringLiteral("config/Ferlon/KSAnswer.conf")));
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(QFile::encodeName(path));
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

    // Windows opened for handed-over files go with their case.
    void cleanup()
    {
        for (KsMainWindow* window : QList<KsMainWindow*>(KS::KsApplication::instance()->windows())) {
            if (window != m_window)
                delete window;
        }
    }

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

    // The user's own folder keeps the plain key under every name it has: a
    // link to it, or a home reached through a link.
    void keyOfTheUsersFolderHoweverNamed_data()
    {
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("folder");
        // clang-format off
        QTest::newRow("a link to the folder")     << "home"      << "config-link";
        QTest::newRow("the home through a link")  << "home-link" << "";
        QTest::newRow("folder beside a linked home") << "home-link" << "home/.config";
        QTest::newRow("linked home, folder named") << "home"     << "home-link/.config";
        // clang-format on
    }
    void keyOfTheUsersFolderHoweverNamed()
    {
        QFETCH(QString, home);
        QFETCH(QString, folder);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("home/.config")));
        QVERIFY(
            QFile::link(root.filePath(QStringLiteral("home")), root.filePath(QStringLiteral("home-link"))));
        QVERIFY(QFile::link(root.filePath(QStringLiteral("home/.config")),
                            root.filePath(QStringLiteral("config-link"))));
        const QByteArray beforeHome = qgetenv("HOME");
        const QByteArray beforeFolder = qgetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", beforeHome);
            qputenv("XDG_CONFIG_HOME", beforeFolder);
        });
        qputenv("HOME", QFile::encodeName(root.filePath(home)));
        qputenv("XDG_CONFIG_HOME",
                folder.isEmpty() ? QByteArray() : QFile::encodeName(root.filePath(folder)));
        QCOMPARE(SingleApplication::defaultKey(), QStringLiteral("ksanswer"));
    }

    // Another folder: its link, and a name below it not made yet, give the key
    // of the folder itself.
    void keyOfAnotherFolderHoweverNamed()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("other")));
        QVERIFY(
            QFile::link(root.filePath(QStringLiteral("other")), root.filePath(QStringLiteral("other-link"))));
        const QByteArray before = qgetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([before] { qputenv("XDG_CONFIG_HOME", before); });
        const auto keyOf = [&root](const QString& name) {
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(name)));
            return SingleApplication::defaultKey();
        };
        const QString key = keyOf(QStringLiteral("other"));
        QVERIFY(key.startsWith(QLatin1String("ksanswer-")) && key.size() == 21);
        QCOMPARE(keyOf(QStringLiteral("other-link")), key);
        QCOMPARE(keyOf(QStringLiteral("other-link/new")), keyOf(QStringLiteral("other/new")));
        QVERIFY(keyOf(QStringLiteral("other/new")) != key);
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

    // A start that finds the place taken by a program that does not listen yet
    // (it is starting too) waits for it and hands its file over once it listens.
    // The program here is this test: it holds the lock, and listens only once the
    // start has looked at the lock a second time, which a start that gave up at
    // its first look never does.
    void startWaitsForTheProgramToListen()
    {
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
        const auto restore = qScopeGuard([before] { qputenv("XDG_RUNTIME_DIR", before); });
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(privateRuntime(runtime)));
        const QString socket = SingleApplication::socketName(SingleApplication::defaultKey());
        QLockFile held(socket + QStringLiteral(".lock"));
        QVERIFY(held.tryLock(0));
        // Each look of a start at a lock it cannot take reads the holder's name from it.
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(socket + QStringLiteral(".lock")).constData(),
                                  IN_CLOSE_NOWRITE) >= 0);
        int looks = 0;
        const auto countLooks = [watch, &looks] {
            alignas(struct inotify_event) char buffer[4096];
            for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
                for (char* at = buffer; at < buffer + n;) {
                    const auto* event = reinterpret_cast<const struct inotify_event*>(at);
                    looks += (event->mask & IN_CLOSE_NOWRITE) ? 1 : 0;
                    at += sizeof(struct inotify_event) + event->len;
                }
            }
            return looks;
        };

        const QString file =
            writeFile(QStringLiteral("Waited for.qstx"), PackageBuilder().add("Feuil1.xml", "<x/>").bytes());
        QProcess later;
        later.setProcessEnvironment(environmentWith({{"XDG_RUNTIME_DIR", runtime.path()}}));
        later.setProcessChannelMode(QProcess::ForwardedChannels);
        const auto endLater = qScopeGuard([&later] {
            later.kill();
            later.waitForFinished(30000);
        });
        later.start(m_program, {file});
        QVERIFY(later.waitForStarted(30000));
        QVERIFY(QTest::qWaitFor([&] { return countLooks() >= 2 || later.state() == QProcess::NotRunning; },
                                120000));
        QVERIFY2(
            later.state() == QProcess::Running,
            qPrintable(QStringLiteral("the start ended with %1 at its first look").arg(later.exitCode())));

        // Now the program listens, and takes the request as a running program does.
        QLocalServer server;
        server.setSocketOptions(QLocalServer::UserAccessOption);
        QVERIFY(server.listen(socket));
        QVERIFY(server.waitForNewConnection(30000));
        QLocalSocket* connection = server.nextPendingConnection();
        QVERIFY(connection);
        const auto readLine = [connection] {
            while (!connection->canReadLine() && connection->waitForReadyRead(30000)) {
            }
            return connection->readLine();
        };
        QCOMPARE(QString::fromUtf8(readLine()), file + QLatin1Char('\n'));
        connection->write(SingleApplication::kAcknowledgement);
        QVERIFY(connection->waitForBytesWritten(30000));
        QCOMPARE(readLine(), QByteArray(SingleApplication::kConfirmation));
        QVERIFY(later.waitForFinished(30000));
        QCOMPARE(later.exitStatus(), QProcess::NormalExit);
        QCOMPARE(later.exitCode(), 0);
    }

    // The running program took the connection but never answers it: stopped
    // by a signal, or hung. The later start says that nothing was opened and
    // fails within its bound; a file given to it is named, and shown in a box
    // where there is a screen.
    void unacknowledgedStartFails_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<bool>("withFile");
        // clang-format off
        QTest::newRow("stopped program, a file")      << "stopped program" << true;
        QTest::newRow("stopped program, a window")    << "stopped program" << false;
        QTest::newRow("silent listener, a file")      << "silent listener" << true;
        QTest::newRow("silent listener, a window")    << "silent listener" << false;
        // clang-format on
    }
    void unacknowledgedStartFails()
    {
        QFETCH(QString, peer);
        QFETCH(bool, withFile);
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
        const auto restore = qScopeGuard([before] { qputenv("XDG_RUNTIME_DIR", before); });
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(privateRuntime(runtime)));
        const QString socket = SingleApplication::socketName(SingleApplication::defaultKey());
        const QProcessEnvironment environment = environmentWith({{"XDG_RUNTIME_DIR", runtime.path()}});

        QProcess first;
        QLockFile held(socket + QStringLiteral(".lock"));
        QLocalServer silent;
        const auto endFirst = qScopeGuard([&first] {
            if (first.state() == QProcess::NotRunning)
                return;
            ::kill(pid_t(first.processId()), SIGCONT);
            first.kill();
            first.waitForFinished(30000);
        });
        if (peer == QLatin1String("stopped program")) {
            QProcessEnvironment firstEnvironment = environment;
            firstEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            first.setProcessEnvironment(firstEnvironment);
            first.setProcessChannelMode(QProcess::ForwardedChannels);
            first.start(m_program, QStringList());
            QVERIFY(first.waitForStarted(30000));
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 120000);
            QCOMPARE(::kill(pid_t(first.processId()), SIGSTOP), 0);
        } else {
            QVERIFY(held.tryLock(0));
            silent.setSocketOptions(QLocalServer::UserAccessOption);
            QVERIFY(silent.listen(socket));
        }

        const QString file = withFile ? writeFile(QStringLiteral("Not taken.qstx"),
                                                  PackageBuilder().add("Feuil1.xml", "<x/>").bytes())
                                      : QString();
        const Run run = start(file, environment);
        const QString told =
            withFile ? QStringLiteral("The running KSAnswer did not answer: %1 was not opened.").arg(file)
                     : QStringLiteral("The running KSAnswer did not answer: no new window was opened.");
        QVERIFY2(run.errors.contains(told), qPrintable(run.errors));
        // Started here, its stderr is no terminal: with a screen, a file gets its box.
        const bool screen = QGuiApplication::platformName() == QLatin1String("xcb");
        QCOMPARE(run.boxShown, withFile && screen);
        if (!run.boxShown)
            QCOMPARE(run.code, 1);

        // Running again, the program takes the next start as before.
        if (peer == QLatin1String("stopped program")) {
            QCOMPARE(::kill(pid_t(first.processId()), SIGCONT), 0);
            QCOMPARE(start(QString(), environment).code, 0);
        }
    }

    // One program per settings folder however the folder is named: a start on
    // a link to this test's settings hands its file to this test's window.
    void startThroughALinkHandsOver_data()
    {
        QTest::addColumn<QString>("named");
        // clang-format off
        QTest::newRow("a link to the folder")        << "settings-link";
        QTest::newRow("a link above the folder")     << "home-link/config";
        QTest::newRow("a link, loosely written")     << "home-link//./config/";
        // clang-format on
    }
    void startThroughALinkHandsOver()
    {
        QFETCH(QString, named);
        const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
        QVERIFY(QDir().mkpath(folder));
        QTemporaryDir links;
        QVERIFY(links.isValid());
        QVERIFY(QFile::link(folder, links.filePath(QStringLiteral("settings-link"))));
        QVERIFY(QFile::link(QFileInfo(folder).path(), links.filePath(QStringLiteral("home-link"))));
        const QString path = writeFile(QStringLiteral("Linked %1.qstx").arg(QTest::currentDataTag()),
                                       PackageBuilder().add("Feuil1.xml", "<x/>").bytes());
        const Run run =
            start(path, environmentWith({{"XDG_CONFIG_HOME", links.path() + '/' + named}}), 60000);
        QVERIFY2(run.code == 0, qPrintable(QStringLiteral("exit %1: %2").arg(run.code).arg(run.errors)));
        QTRY_VERIFY_WITH_TIMEOUT(windowOf(path), 20000);
        QVERIFY(windowOf(path) != m_window);
    }

    // Two real programs: the first on a link, the second on the folder itself.
    void programOnALinkTakesTheFolder()
    {
        QTemporaryDir runtime;
        QTemporaryDir settings;
        QVERIFY(runtime.isValid() && settings.isValid());
        QVERIFY(QDir(settings.path()).mkpath(QStringLiteral("config")));
        QVERIFY(QFile::link(settings.filePath(QStringLiteral("config")),
                            settings.filePath(QStringLiteral("link"))));
        const QProcessEnvironment environment =
            environmentWith({{"XDG_RUNTIME_DIR", privateRuntime(runtime)}, {"QT_QPA_PLATFORM", "offscreen"}});
        QProcessEnvironment firstEnvironment = environment;
        firstEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.filePath(QStringLiteral("link")));
        QProcess first;
        first.setProcessEnvironment(firstEnvironment);
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        const auto endFirst = qScopeGuard([&first] {
            first.kill();
            first.waitForFinished(30000);
        });
        first.start(m_program, QStringList());
        QVERIFY(first.waitForStarted(30000));
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(runtime.path())
                                      .entryList({QStringLiteral("*.sock")}, QDir::AllEntries | QDir::System)
                                      .isEmpty(),
                                 120000);
        QProcessEnvironment secondEnvironment = environment;
        secondEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                                 settings.filePath(QStringLiteral("config")));
        const Run run = start(QString(), secondEnvironment, 60000);
        QVERIFY2(run.code == 0, qPrintable(QStringLiteral("exit %1: %2").arg(run.code).arg(run.errors)));
        QCOMPARE(first.state(), QProcess::Running);
    }

    // Two files opened at once, as a file manager opens two packages: two starts
    // race to become the program. Whichever wins, one program runs and opens both
    // files, each in a window of its own, both open at once (each holds its
    // lock); the other start waits for it to listen, hands its file over and
    // ends with 0. Races run side by side, each on folders of its own.
    void racingStartsOpenBothFiles()
    {
        constexpr int kRaces = 50;
        constexpr int kSideBySide = 10;
        struct Race
        {
            std::unique_ptr<QTemporaryDir> root;
            QStringList files;
            QString settings;
            std::unique_ptr<QProcess> starts[2];
        };
        QStringList failures;
        for (int first = 0; first < kRaces; first += kSideBySide) {
            std::vector<Race> races(kSideBySide);
            for (int r = 0; r < kSideBySide; ++r) {
                Race& race = races[size_t(r)];
                // A short name: the socket's path must stay within the system's limit.
                race.root = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/r-XXXXXX"));
                QVERIFY(race.root->isValid());
                const QDir root(race.root->path());
                for (const char* folder : {"run", "config", "tmp", "files"})
                    QVERIFY(root.mkpath(QString::fromLatin1(folder)));
                QVERIFY(QFile::setPermissions(root.filePath(QStringLiteral("run")),
                                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
                // Outside the programs' temporary folder: files there are never remembered.
                for (const char* name : {"first.qstx", "second.qstx"}) {
                    const QString path = root.filePath(QStringLiteral("files/") + QString::fromLatin1(name));
                    KSTest::QstPackage package;
                    package.sheets({"First"}).props(QStringLiteral("version=\"8\" ppi=\"96\""));
                    QVERIFY(package.write(path));
                    race.files << path;
                }
                race.settings = root.filePath(QStringLiteral("config/Ferlon/KSAnswer.conf"));
                const QProcessEnvironment environment =
                    environmentWith({{"XDG_RUNTIME_DIR", root.filePath(QStringLiteral("run"))},
                                     {"XDG_CONFIG_HOME", root.filePath(QStringLiteral("config"))},
                                     {"TMPDIR", root.filePath(QStringLiteral("tmp"))},
                                     {"QT_QPA_PLATFORM", "offscreen"}});
                for (auto& start : race.starts) {
                    start = std::make_unique<QProcess>();
                    start->setProcessEnvironment(environment);
                    start->setProcessChannelMode(QProcess::SeparateChannels);
                    start->setStandardOutputFile(QProcess::nullDevice());
                }
            }
            // The two starts of a race leave together, as a file manager starts them.
            for (Race& race : races) {
                race.starts[0]->start(m_program, {race.files.at(0)});
                race.starts[1]->start(m_program, {race.files.at(1)});
            }
            for (int r = 0; r < kSideBySide; ++r) {
                Race& race = races[size_t(r)];
                const QString name = QStringLiteral("race %1").arg(first + r + 1);
                const auto ended = [&race] {
                    return int(race.starts[0]->state() == QProcess::NotRunning) +
                           int(race.starts[1]->state() == QProcess::NotRunning);
                };
                const auto remembered = [&race] {
                    QFile file(race.settings);
                    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                    return text.contains(QFile::encodeName(race.files.at(0))) &&
                           text.contains(QFile::encodeName(race.files.at(1)));
                };
                const auto failed = [&race] {
                    for (const auto& start : race.starts) {
                        if (start->state() == QProcess::NotRunning &&
                            (start->exitStatus() != QProcess::NormalExit || start->exitCode() != 0))
                            return true;
                    }
                    return false;
                };
                // One start ends at once or after its hand-over; the program opens
                // both files, each remembered in its recent files once opened, its
                // lock taken before that.
                const bool settled = QTest::qWaitFor(
                    [&] { return failed() || ended() == 2 || (ended() == 1 && remembered()); }, 120000);
                const int loser = race.starts[0]->state() == QProcess::NotRunning ? 0 : 1;
                QProcess& handed = *race.starts[loser];
                QString errors = QString::fromLocal8Bit(race.starts[0]->readAllStandardError() +
                                                        race.starts[1]->readAllStandardError());
                if (!settled && ended() == 0)
                    failures << name + QStringLiteral(": no start ended: ") + errors;
                else if (ended() != 1)
                    failures << name + QStringLiteral(": %1 programs run").arg(2 - ended()) + errors;
                else if (handed.exitStatus() != QProcess::NormalExit || handed.exitCode() != 0)
                    failures << name + QStringLiteral(": a start ended with %1: ").arg(handed.exitCode()) +
                                    errors;
                else if (!remembered())
                    failures << name + QStringLiteral(": not both files opened: ") + errors;
                else if (lockHolder(race.files.at(0)) != race.starts[1 - loser]->processId() ||
                         lockHolder(race.files.at(1)) != race.starts[1 - loser]->processId())
                    failures << name +
                                    QStringLiteral(": the files are not open at once, each in its window") +
                                    errors;
            }
            for (Race& race : races) {
                for (auto& start : race.starts) {
                    start->kill();
                    start->waitForFinished(30000);
                }
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }

    // The file opens in a window of its own; the running window keeps its page.
    void fileOpensInANewWindow()
    {
        const QString path =
            writeFile(QStringLiteral("Other.qstx"), PackageBuilder().add("Feuil1.xml", "<x/>").bytes());
        const int shown = m_window->currentPageType();
        QCOMPARE(secondStart(path), 0);
        QTRY_VERIFY_WITH_TIMEOUT(windowOf(path), 20000);
        QCOMPARE(KS::KsApplication::instance()->windows().size(), 2);
        QCOMPARE(m_window->currentPageType(), shown);
        QVERIFY(!m_window->hasOpenedDocument());
        QTRY_VERIFY(windowOf(path)->isVisible());
        QVERIFY(KSTest::saveScreenshot(windowOf(path), QStringLiteral("hand_over_opened")));
    }

    // A name relative to the folder a start runs in: the start makes it
    // absolute, so that the running program, started in another folder, opens
    // that file and remembers it whole. The first start's own file too.
    void relativeNameFromAnotherFolder()
    {
        QTemporaryDir rootDir(QDir::tempPath() + QStringLiteral("/n-XXXXXX"));
        QVERIFY(rootDir.isValid());
        const QDir root(rootDir.path());
        const QProcessEnvironment environment = ownProgram(root);
        QStringList files;
        for (const char* folder : {"x", "y"}) {
            QVERIFY(root.mkpath(QString::fromLatin1(folder)));
            // Two questionnaires of one name, one in each folder.
            const QString path = root.filePath(QString::fromLatin1(folder) + QStringLiteral("/A.qstx"));
            KSTest::QstPackage package;
            package.sheets({"First"}).props(QStringLiteral("version=\"8\" ppi=\"96\""));
            QVERIFY(package.write(path));
            files << path;
        }
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.setWorkingDirectory(root.filePath(QStringLiteral("x")));
        const auto endProgram = qScopeGuard([&program] {
            program.kill();
            program.waitForFinished(30000);
        });
        program.start(m_program, {QStringLiteral("A.qstx")});
        QVERIFY(program.waitForStarted(30000));
        QTRY_VERIFY_WITH_TIMEOUT(
            lockHolder(files.at(0)) == program.processId() && remembers(root, files.at(0)), 120000);

        QProcess later;
        later.setProcessEnvironment(environment);
        later.setProcessChannelMode(QProcess::ForwardedChannels);
        later.setWorkingDirectory(root.filePath(QStringLiteral("y")));
        later.start(m_program, {QStringLiteral("A.qstx")});
        QVERIFY(later.waitForFinished(120000));
        QCOMPARE(later.exitStatus(), QProcess::NormalExit);
        QCOMPARE(later.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(
            lockHolder(files.at(1)) == program.processId() && remembers(root, files.at(1)), 60000);
        // The first window keeps its own A.
        QCOMPARE(lockHolder(files.at(0)), program.processId());
        QCOMPARE(program.state(), QProcess::Running);
    }

    // Clients that connect to the hand-over socket and send nothing, more than
    // the program's descriptors allow: each is dropped within a few seconds,
    // the program listens on (or again), and a real later start hands its file
    // over and sees it open.
    void listenerOutlivesIdleClientsPastTheDescriptorLimit()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("prlimit")).isEmpty())
            QSKIP("prlimit is not installed");
        constexpr int kDescriptors = 64;
        constexpr int kIdleClients = kDescriptors + 32;
        QTemporaryDir rootDir(QDir::tempPath() + QStringLiteral("/d-XXXXXX"));
        QVERIFY(rootDir.isValid());
        const QDir root(rootDir.path());
        const QProcessEnvironment environment = ownProgram(root);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        const auto endProgram = qScopeGuard([&program] {
            program.kill();
            program.waitForFinished(30000);
        });
        program.start(QStringLiteral("prlimit"),
                      {QStringLiteral("--nofile=%1:%1").arg(kDescriptors), QStringLiteral("--"), m_program});
        QVERIFY(program.waitForStarted(30000));
        const auto listening = [&root] {
            return !QDir(root.filePath(QStringLiteral("run")))
                        .entryList({QStringLiteral("*.sock")}, QDir::System)
                        .isEmpty();
        };
        QTRY_VERIFY_WITH_TIMEOUT(listening(), 120000);
        const QString name = QDir(root.filePath(QStringLiteral("run")))
                                 .entryInfoList({QStringLiteral("*.sock")}, QDir::System)
                                 .first()
                                 .absoluteFilePath();

        std::vector<std::unique_ptr<QLocalSocket>> idle;
        for (int i = 0; i < kIdleClients; ++i) {
            idle.push_back(std::make_unique<QLocalSocket>());
            idle.back()->connectToServer(name);
        }
        const auto allGone = [&idle] {
            for (const auto& client : idle) {
                if (client->state() != QLocalSocket::UnconnectedState)
                    return false;
            }
            return true;
        };
        // Each waits its turn behind the cap, then a few seconds.
        QTRY_VERIFY_WITH_TIMEOUT(allGone(), 90000);
        idle.clear();
        QCOMPARE(program.state(), QProcess::Running);

        const QString file = root.filePath(QStringLiteral("After the flood.qstx"));
        KSTest::QstPackage package;
        package.sheets({"First"}).props(QStringLiteral("version=\"8\" ppi=\"96\""));
        QVERIFY(package.write(file));
        QProcess later;
        later.setProcessEnvironment(environment);
        later.setProcessChannelMode(QProcess::ForwardedChannels);
        later.start(m_program, {file});
        QVERIFY(later.waitForFinished(120000));
        QCOMPARE(later.exitStatus(), QProcess::NormalExit);
        QCOMPARE(later.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(lockHolder(file), program.processId(), 60000);
    }

    // A program whose window thread is busy (still starting, or opening a large
    // file) takes a later start's file all the same: the start never waits on
    // that thread, and the file opens once the thread is free. Here the window
    // thread answers nothing until the start has ended, past the start's
    // deadline were it waiting on this thread.
    void busyWindowThreadTakesTheFile()
    {
        const QString path =
            writeFile(QStringLiteral("Busy.qstx"), PackageBuilder().add("Feuil1.xml", "<x/>").bytes());
        QProcess later;
        later.setProcessEnvironment(environmentWith());
        later.setProcessChannelMode(QProcess::ForwardedChannels);
        later.start(m_program, {path});
        QVERIFY(later.waitForStarted(30000));
        QVERIFY(later.waitForFinished(120000));
        QCOMPARE(later.exitStatus(), QProcess::NormalExit);
        QCOMPARE(later.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(windowOf(path), 20000);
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
        QTRY_VERIFY_WITH_TIMEOUT(windowOf(again), 20000);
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
