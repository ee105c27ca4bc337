/*
 * Tests the error queue from filling to reporting: records enter through addError, addMessage or
 * appendRecord, and the report calls empty the queue into one dialog and emit a logout signal when
 * a code ends the session. Those dialogs are modal and block the test that opened them, so
 * BoxWatcher looks for them from a timer, notes their texts and accepts them. It must therefore
 * exist before a call that can open a box. initTestCase prepares the log location and installs the
 * dialogs that the later slots rely on.
 */
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/log/logger.h"
#include "core/ui/error_box.h"
#include "core/ui/error_dialogs.h"

#include <QApplication>
#include <QAtomicInt>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

using KS::ErrorManager;
using KS::ErrorRecord;

// Lets a QTest column hold a list of codes. The macro must stand at global scope, outside the
// namespace below.
Q_DECLARE_METATYPE(QVector<int>)

namespace {

// The count adds up over all boxes a watcher has seen, while the texts are those of the latest
// one.
struct Shown
{
    int count = 0;
    QString title;
    QString text;
    QString details;
};

// Closes every error box that opens while the test runs and records what it showed.
class BoxWatcher : public QObject
{
public:
    Shown shown;
    explicit BoxWatcher(QObject* parent = nullptr) : QObject(parent)
    {
        // Runs inside the event loop of the open dialog. With no modal widget both casts give null
        // and the tick does nothing.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<KSUI::ErrorBox*>(QApplication::activeModalWidget())) {
                ++shown.count;
                shown.title = box->windowTitle();
                shown.text = box->text();
                shown.details = box->detailedText();
                // Accepting ends the dialog's loop and lets the blocked report call return, so the
                // texts are copied first.
                box->accept();
            } else if (auto* info = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // A plain message box leaves details untouched, so that field may still hold the
                // text of an earlier error box.
                ++shown.count;
                shown.title = info->windowTitle();
                shown.text = info->text();
                info->accept();
            }
        });
        m_timer.start(5);
    }

private:
    // Stops with the watcher, so boxes opened after a test has ended are no longer closed by it.
    QTimer m_timer;
};

} // namespace

class TestErrorManager : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_tmp;
    QMutex m_logMutex;

    // Returns an empty string when the log cannot be opened. The tests do not clear the log
    // between them, so they search it for a line instead of comparing the whole text.
    static QString logText()
    {
        QFile f(KS::logFilePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void initTestCase()
    {
        // The variable is set before the location is reset, so that a path worked out afterwards
        // can follow it.
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        KS::detail::resetLogLocation();
        KSUI::installErrorDialogs();
    }

    void errorTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // What a box shows for a single record; the next column is the form used in the details
        // list, with a colon after the code.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        // clang-format off
        QTest::newRow("fixed text")               << 3031 << "server says" << "3031 Password does not respect syntax constraints" << "3031: server says";
        QTest::newRow("connect")                  << 1000001 << "x" << "1000001 Could not connect to instance. Is it launched ?" << "1000001: x";
        // With an empty message only the number is shown, even though 10003 has a fixed text when
        // a message is present.
        QTest::newRow("empty message shows code") << 10003 << "" << "10003" << "10003: ";
        // -1 means there is no code, so no number is printed. Zero, two rows below, is printed
        // like any other code.
        QTest::newRow("no code")                  << -1 << "plain" << "plain" << "plain";
        QTest::newRow("unknown code")             << 42 << "own text" << "42 own text" << "42: own text";
        QTest::newRow("zero code")                << 0 << "m" << "0 m" << "0: m";
        // clang-format on
    }

    void errorTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, text);
        QFETCH(QString, line);
        // The record takes kind before code, while addError takes code before kind. Both are
        // numbers, so swapping them may still compile.
        const ErrorRecord r{message, 0, code};
        QCOMPARE(ErrorManager::errorText(r), text);
        QCOMPARE(ErrorManager::recordLine(r), line);
    }

    void logoutRule_data()
    {
        // Codes are given in queue order, since the first one that decides settles the answer.
        QTest::addColumn<QVector<int>>("codes");
        QTest::addColumn<bool>("logout");
        // clang-format off
        QTest::newRow("empty")                 << QVector<int>{} << false;
        QTest::newRow("session invalid")       << QVector<int>{-1, 10004} << true;
        // 2000004 decides for staying, so the 10003 behind it is not considered. In the row above,
        // -1 decides nothing and 10004 does.
        QTest::newRow("first decisive wins")   << QVector<int>{2000004, 10003} << false;
        QTest::newRow("connect failure")       << QVector<int>{1000001} << true;
        QTest::newRow("2000001 keeps session") << QVector<int>{2000001, 1000005} << false;
        // None of these decides anything, and the default is to stay logged in. 1000000 lies just
        // below the connect failure 1000001.
        QTest::newRow("small codes only")      << QVector<int>{3031, 1000000, -1} << false;
        // clang-format on
    }

    void logoutRule()
    {
        QFETCH(QVector<int>, codes);
        QFETCH(bool, logout);
        ErrorManager m;
        for (int c : codes)
            m.appendRecord({QStringLiteral("m"), 0, c});
        QCOMPARE(m.needsLogout(), logout);
    }

    void queueOperations()
    {
        ErrorManager m;
        m.appendRecord({QStringLiteral("a"), KS::ErrorKindServerReply, 1});
        m.appendRecord({QStringLiteral("b"), KS::ErrorKindSslQuestion, 2});
        m.appendRecord({QStringLiteral("c"), KS::ErrorKindServerReply, 3});
        QVERIFY(m.hasCode(2));
        QVERIFY(!m.hasCode(9));
        // Taking a kind removes its records and keeps the order of the others: a, b, c becomes a,
        // c. Taking code 3 then leaves a, and takeAll empties the queue.
        const auto ssl = m.takeKind(KS::ErrorKindSslQuestion);
        QCOMPARE(ssl.size(), 1);
        QCOMPARE(ssl.first().message, QStringLiteral("b"));
        const auto rest = m.snapshot();
        QCOMPARE(rest.size(), 2);
        QCOMPARE(rest.at(0).message, QStringLiteral("a"));
        QCOMPARE(rest.at(1).message, QStringLiteral("c"));
        QCOMPARE(m.takeCode(3).size(), 1);
        QCOMPARE(m.takeAll().size(), 1);
        QVERIFY(m.snapshot().isEmpty());
    }

    void addErrorLogsAndNotifies()
    {
        // The mutex is a member of the test object, so it outlives the installation, which ends at
        // uninstall below.
        KS::AppContext::install(nullptr, &m_logMutex);
        ErrorManager m;
        QSignalSpy triggered(&m, &ErrorManager::errorTriggered);
        // The last argument decides only whether errorTriggered is emitted. The quiet message
        // below is queued and logged all the same.
        m.addError(QStringLiteral("anything"), 3035, KS::ErrorKindServerReply, true);
        m.addMessage(QStringLiteral("quiet one"), KS::ErrorKindClient, false);
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(m.snapshot().size(), 2);
        // addMessage takes no code, so its record carries -1.
        QCOMPARE(m.snapshot().at(1).code, -1);
        const QString log = logText();
        // The log has the fixed text of 3035 and not the message "anything" that was passed in.
        QVERIFY(log.contains(QStringLiteral("[ERR]\t3035 Password cannot contain login")));
        QVERIFY(log.contains(QStringLiteral("[ERR]\tquiet one")));
        KS::AppContext::uninstall();
    }

    void reportMultiple()
    {
        ErrorManager m;
        QSignalSpy logout(&m, &ErrorManager::shouldLogout);
        m.addError(QStringLiteral("x"), -1, 1, false);
        m.addError(QStringLiteral("y"), 10003, 0, false);
        BoxWatcher w;
        // Two different records give a general text with one details line each; the 10003 among
        // them causes a single logout signal.
        m.reportErrors(QStringLiteral("Error"));
        QCOMPARE(w.shown.count, 1);
        QCOMPARE(w.shown.title, QStringLiteral("Error"));
        QCOMPARE(w.shown.text, QStringLiteral("Multiple errors have occured"));
        QCOMPARE(w.shown.details, QStringLiteral("x\n10003: y"));
        QCOMPARE(logout.count(), 1);
        QVERIFY(m.snapshot().isEmpty());
    }

    void repeatedErrorsShownOnce()
    {
        ErrorManager m;
        BoxWatcher w;
        // The same failure queued by several calls, with one other among them.
        for (int i = 0; i < 3; ++i) {
            // Three rounds of two errors plus the one after the loop make seven records. They
            // shrink to three lines, in order of first appearance.
            m.addError(QStringLiteral("Connection refused"), 1, KS::ErrorKindNetwork, false);
            m.addError(QStringLiteral("User Disconnected"), -1, KS::ErrorKindClient, false);
        }
        // Same message under another code, which counts as a different error and keeps its own
        // line.
        m.addError(QStringLiteral("Connection refused"), 2, KS::ErrorKindNetwork, false);
        m.reportWarnings(QStringLiteral("Warn"));
        QCOMPARE(w.shown.count, 1);
        QCOMPARE(w.shown.details,
                 QStringLiteral("1: Connection refused\nUser Disconnected\n2: Connection refused"));
        // Only repeats: one line, no list.
        for (int i = 0; i < 5; ++i)
            m.addError(QStringLiteral("Connection refused"), 1, KS::ErrorKindNetwork, false);
        m.reportWarnings(QStringLiteral("Warn"));
        QCOMPARE(w.shown.count, 2);
        // Five equal records count as one, so the box uses the single-error form "1 Connection
        // refused" with no colon and no details.
        QCOMPARE(w.shown.text, QStringLiteral("1 Connection refused"));
        QVERIFY(w.shown.details.isEmpty());
        QVERIFY(m.snapshot().isEmpty());
    }

    void reportSingleAndEmpty()
    {
        ErrorManager m;
        QSignalSpy logout(&m, &ErrorManager::shouldLogout);
        BoxWatcher w;
        // Reporting an empty queue opens no box and signals nothing.
        m.reportErrors(QStringLiteral("Error"));
        QCOMPARE(w.shown.count, 0);
        QCOMPARE(logout.count(), 0);

        m.addError(QString(), 10003, 0, false);
        // Warnings apply the logout rule as well: 10003 signals although this is not reportErrors.
        m.reportWarnings(QStringLiteral("Warn"));
        QCOMPARE(w.shown.count, 1);
        QCOMPARE(w.shown.text, QStringLiteral("10003"));
        QVERIFY(w.shown.details.isEmpty());
        QCOMPARE(logout.count(), 1);
    }

    void reportErrorJoinsQueue()
    {
        ErrorManager m;
        QSignalSpy logout(&m, &ErrorManager::shouldLogout);
        QSignalSpy triggered(&m, &ErrorManager::errorTriggered);
        m.addError(QStringLiteral("gone"), 10004, 0, false);
        BoxWatcher w;
        // The new message joins what is already queued and is listed last. It does not emit
        // errorTriggered, but the waiting 10004 still causes the logout.
        m.reportError(QStringLiteral("Login error"), QStringLiteral("Missing Password"));
        QCOMPARE(w.shown.count, 1);
        QCOMPARE(w.shown.details, QStringLiteral("10004: gone\nMissing Password"));
        QCOMPARE(logout.count(), 1);
        QCOMPARE(triggered.count(), 0);
    }

    // Once a report has told that the session is over, what fails next fails because of
    // that end: the reports only log until the end is handled (the logout, a new login).
    // Another end of the session is still told.
    void reportsAfterTheEndOfTheSessionOnlyLog()
    {
        ErrorManager m;
        QSignalSpy logout(&m, &ErrorManager::shouldLogout);
        BoxWatcher w;
        m.addError(QStringLiteral("gone"), 10003, 0, false);
        m.reportErrors(QStringLiteral("Error"));
        QCOMPARE(w.shown.count, 1);
        QCOMPARE(w.shown.text, QStringLiteral("10003 Session has become invalid."));
        m.addError(QStringLiteral("The server did not reopen the publication."), -1, KS::ErrorKindClient,
                   false);
        // Nothing opens, yet the queue is emptied, so these errors do not turn up in a later box.
        m.reportWarnings(QStringLiteral("Error reopening publication"));
        m.reportError(QStringLiteral("Integration failed"), QStringLiteral("No action"));
        QCOMPARE(w.shown.count, 1);
        QVERIFY(m.snapshot().isEmpty());
        // 10004 ends the session anew and so gets through the silence: a second box and a second
        // logout signal.
        m.addError(QStringLiteral("gone again"), 10004, 0, false);
        m.reportErrors(QStringLiteral("Error"));
        QCOMPARE(w.shown.count, 2);
        QCOMPARE(logout.count(), 2);
        // Lifts the silence. The next warning is shown again, and having no code it signals no
        // logout.
        m.endOfSessionHandled();
        m.reportWarning(QStringLiteral("Login error"), QStringLiteral("Missing Password"));
        QCOMPARE(w.shown.count, 3);
        QCOMPARE(w.shown.text, QStringLiteral("Missing Password"));
        QCOMPARE(logout.count(), 2);
    }

    void informationLeavesQueue()
    {
        ErrorManager m;
        m.appendRecord({QStringLiteral("kept"), 0, 1});
        BoxWatcher w;
        // Information is shown and logged at once without passing through the queue, so the record
        // queued before stays there unreported.
        m.showInformation(QStringLiteral("Import"), QStringLiteral("Import resulted in success"));
        QCOMPARE(w.shown.count, 1);
        QCOMPARE(w.shown.text, QStringLiteral("Import resulted in success"));
        QCOMPARE(m.snapshot().size(), 1);
        QVERIFY(logText().contains(QStringLiteral("[INFO]\tImport resulted in success")));
    }

    void workerThreadsQueueSafely()
    {
        ErrorManager m;
        QAtomicInt signalled;
        // A direct connection runs the lambda in the thread that emits, hence the atomic counter.
        // A queued one would need this thread's event loop, which does not run while it waits
        // below.
        connect(
            &m, &ErrorManager::errorTriggered, &m, [&signalled] { signalled.ref(); }, Qt::DirectConnection);
        QVector<QThread*> threads;
        for (int t = 0; t < 4; ++t)
            threads << QThread::create([&m, t] {
                // Four threads with 100 errors each must leave exactly 400 records and 400
                // signals; a lost update would lower one of the counts.
                for (int i = 0; i < 100; ++i)
                    m.addError(QStringLiteral("socket %1").arg(i), 2000000 + t, 2, true);
            });
        for (QThread* th : threads)
            th->start();
        for (QThread* th : threads) {
            // A QThread must not be deleted while it runs, so each is joined first. After the
            // joins, the relaxed read below sees the final count.
            QVERIFY(th->wait(60000));
            delete th;
        }
        QCOMPARE(m.snapshot().size(), 400);
        QCOMPARE(signalled.loadRelaxed(), 400);
    }
};

QTEST_MAIN(TestErrorManager)
#include "tst_error_manager.moc"
