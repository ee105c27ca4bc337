// Files handed over to the running program by later starts of the built
// program, as a file manager opens packages: each opens in a window of its own
// while the windows there keep what they show, and a start told its file was
// taken sees it open, also when the last window closes as it comes. This test
// is the running program, with every library in; the later starts are real.
// The two windows of two files opened at once are saved under
// screenshots/handed_over/.
#include "answer/page/answer_page.h"
#include "app/ks_application.h"
#include "app/shell/ks_main_window.h"
#include "qst/package/qst_document.h"
#include "support/kept_session.h"
#include "support/program_start.h"
#include "support/widget_env.h"

#include <QAbstractButton>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

class TestHandedOverFiles : public QObject
{
    Q_OBJECT

    // A later start of the built program with the file, from this test's environment.
    std::unique_ptr<QProcess> laterStart(const QString& file)
    {
        auto start = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        start->setProcessEnvironment(environment);
        start->setProcessChannelMode(QProcess::ForwardedChannels);
        start->start(m_program, {file});
        return start;
    }

    static bool endedWell(QProcess& start)
    {
        return start.waitForFinished(120000) && start.exitStatus() == QProcess::NormalExit &&
               start.exitCode() == 0;
    }

    static KsMainWindow* windowOf(const QString& path)
    {
        for (KsMainWindow* window : KS::KsApplication::instance()->windows()) {
            if (window->openedDocumentPath() == path)
                return window;
        }
        return nullptr;
    }

    QString questionnaire(const QString& name)
    {
        const QString path = m_files.filePath(name);
        return KSTest::writeDemoQuestionnaire(path) ? path : QString();
    }

    static void closeAllWindows()
    {
        for (KsMainWindow* window : QList<KsMainWindow*>(KS::KsApplication::instance()->windows()))
            delete window;
    }

    // Runs the program's event loop until the program ends by itself, or the
    // bound: the code exec gives, 2 at the bound.
    static int runUntilTheProgramEnds()
    {
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(2); });
        bound.start(120000);
        return QCoreApplication::exec();
    }

private slots:
    void initTestCase()
    {
        m_program = qEnvironmentVariable("KS_TEST_BUILD_DIR") + QStringLiteral("/bin/ksanswer");
        QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
        QVERIFY(m_files.isValid());
    }

    // Each case is a program of its own: its own socket and lock.
    void init()
    {
        m_runtimes.push_back(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/h-XXXXXX")));
        const QTemporaryDir& runtime = *m_runtimes.back();
        QVERIFY(runtime.isValid());
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        QVERIFY(KS::KsApplication::instance()->claimPrimary(QString()));
    }

    void cleanup()
    {
        closeAllWindows();
        KS::KsApplication::instance()->loadLanguage(QStringLiteral("en"));
    }

    // Two packages opened at once from a file manager: two later starts, two
    // windows, each with its file; the window that was there keeps its page.
    void twoFilesAtOnceOpenInTwoWindows_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("fr") << "fr";
    }
    void twoFilesAtOnceOpenInTwoWindows()
    {
        QFETCH(QString, language);
        KS::KsApplication* app = KS::KsApplication::instance();
        app->loadLanguage(language);
        auto* first = new KsMainWindow;
        app->registerWindow(first);
        first->show();
        const int firstPage = first->currentPageType();
        const QString a = questionnaire(QStringLiteral("Survey A %1.qstx").arg(language));
        const QString b = questionnaire(QStringLiteral("Survey B %1.qstx").arg(language));
        QVERIFY(!a.isEmpty() && !b.isEmpty());
        const auto startA = laterStart(a);
        const auto startB = laterStart(b);
        QVERIFY(endedWell(*startA));
        QVERIFY(endedWell(*startB));
        QTRY_VERIFY_WITH_TIMEOUT(windowOf(a) && windowOf(b), 60000);
        QCOMPARE(app->windows().size(), 3);
        QVERIFY(windowOf(a) != windowOf(b));
        QCOMPARE(first->currentPageType(), firstPage);
        QVERIFY(!first->hasOpenedDocument());
        for (const QString& path : {a, b}) {
            KsMainWindow* window = windowOf(path);
            QTRY_VERIFY(window->isVisible());
            QCOMPARE(window->currentPageType(), int(KsMainWindow::Answer));
            const QString name = QStringLiteral("handed_over/two_files_%1_%2")
                                     .arg(language, path == a ? QStringLiteral("a") : QStringLiteral("b"));
            QVERIFY(KSTest::saveScreenshot(window, name));
        }
    }

    // A start acknowledged just before the last window closed confirms once
    // it has gone: told its file was taken, it sees the file open in a window
    // of its own, and the program ends only once that window is closed.
    void handOverDuringTheQuit()
    {
        KS::KsApplication* app = KS::KsApplication::instance();
        auto* window = new KsMainWindow;
        app->registerWindow(window);
        window->show();
        const QString path = questionnaire(QStringLiteral("During the quit.qstx"));
        QVERIFY(!path.isEmpty());

        // The start, in the steps of the hand-over, on a thread of its own.
        const QString socketName = SingleApplication::socketName(SingleApplication::defaultKey());
        QSemaphore acknowledged;
        QSemaphore lastWindowGone;
        bool wasAcknowledged = false;
        bool toldTaken = false;
        std::unique_ptr<QThread> start(QThread::create([&] {
            QLocalSocket socket;
            socket.connectToServer(socketName);
            if (socket.waitForConnected(30000)) {
                socket.write(path.toUtf8() + '\n');
                socket.waitForBytesWritten(30000);
                while (!socket.canReadLine() && socket.waitForReadyRead(30000)) {
                }
                wasAcknowledged = socket.readLine() == SingleApplication::kAcknowledgement;
            }
            acknowledged.release();
            if (!wasAcknowledged || !lastWindowGone.tryAcquire(1, 60000))
                return;
            socket.write(SingleApplication::kConfirmation);
            toldTaken = socket.waitForBytesWritten(30000);
            socket.waitForDisconnected(30000);
        }));
        start->start();
        const auto joinStart = qScopeGuard([&] {
            lastWindowGone.release();
            start->wait();
        });
        QVERIFY(acknowledged.tryAcquire(1, 60000));
        QVERIFY(wasAcknowledged);

        QObject context;
        connect(app, &QGuiApplication::lastWindowClosed, &context, [&] { lastWindowGone.release(); });
        QStringList opened;
        QTimer watch;
        connect(&watch, &QTimer::timeout, &context, [&] {
            if (KsMainWindow* handed = windowOf(path)) {
                opened << path;
                handed->close();
            }
        });
        watch.start(20);
        QTimer::singleShot(0, window, &QWidget::close);
        QCOMPARE(runUntilTheProgramEnds(), 0);
        start->wait();
        QVERIFY(toldTaken);
        QCOMPARE(opened, QStringList{path});
    }

    // The user closes the last window, whose answers were neither sent nor
    // saved; while the question is up a later start hands a file over, and
    // the user answers No. The window goes, the file opens in a window of its
    // own, and the program lives on until that one is closed too.
    void handOverBehindTheCloseQuestion()
    {
        KS::KsApplication* app = KS::KsApplication::instance();
        auto* window = new KsMainWindow;
        app->registerWindow(window);
        window->show();
        const QString answered = questionnaire(QStringLiteral("Answered.qstx"));
        const QString handed = questionnaire(QStringLiteral("Behind the question.qstx"));
        QVERIFY(!answered.isEmpty() && !handed.isEmpty());
        window->openDocument(answered, false, true, false);
        auto* page = qobject_cast<KSUI::AnswerPage*>(window->answerPage());
        QVERIFY(page && page->openedQstPath() == answered);
        page->qst().modified = true;

        QStringList questions;
        bool startEndedWell = false;
        KSTest::ModalAnswerer answerer([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box || !box->button(QMessageBox::No)) {
                modal->close();
                return;
            }
            questions << box->text();
            // The later start is taken while the question waits for its answer.
            const auto start = laterStart(handed);
            startEndedWell = endedWell(*start);
            box->button(QMessageBox::No)->click();
        });
        QStringList opened;
        QObject context;
        QTimer watch;
        connect(&watch, &QTimer::timeout, &context, [&] {
            KsMainWindow* other = windowOf(handed);
            if (other && !QApplication::activeModalWidget()) {
                opened << handed;
                other->close();
            }
        });
        watch.start(20);
        QTimer::singleShot(0, window, &QWidget::close);
        QCOMPARE(runUntilTheProgramEnds(), 0);
        QCOMPARE(questions,
                 QStringList{"Your answers have neither been transmitted nor saved. Do you want to "
                             "save your answers?"});
        QVERIFY(startEndedWell);
        QCOMPARE(opened, QStringList{handed});
    }

private:
    QString m_program;
    // Kept to the end: the lock of a case's program goes when the next one claims.
    std::vector<std::unique_ptr<QTemporaryDir>> m_runtimes;
    // Outside the temporary folder: a file there would be taken for a received one.
    QTemporaryDir m_files{qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::currentPath()) +
                          QStringLiteral("/handed_over_XXXXXX")};
};

KS_TEST_CUSTOM_MAIN
{
    return KSTest::execAsProgram<TestHandedOverFiles>(argc, argv, KSTest::ProgramLook::StyleAndFonts);
}

#include "tst_handed_over_files.moc"
