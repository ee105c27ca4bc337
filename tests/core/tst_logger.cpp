/*
 * Checks where the log file is put, how its lines look and what happens when the place cannot be
 * used. Before each test TMPDIR is pointed at a new directory and the logger's location is reset,
 * so no test sees another's log file. The tests then write through logMessage(), CLogger::log() or
 * writeLogEntry() and mostly read the file back as lines. Tests that prepare the directory by hand
 * reset the location again afterwards.
 */
#include "core/log/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// The time stamp as a regular expression, with its brackets escaped, to be put into the line
// patterns.
const QString kStamp = QStringLiteral("\\[\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\]");

// Takes off the byte-order mark, so the first line can be matched from its start, and the empty
// piece split() leaves after the final line feed: "a\n" gives "a" and "", and just "a" is
// returned. A file that cannot be opened gives no lines.
QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

class TestLogger : public QObject
{
    Q_OBJECT
private:
    // Holds the directories of all tests and removes them when the test object goes.
    QTemporaryDir m_tmp;
    QString m_base;

    // The variable is set before the reset, so that the location is next worked out from the new
    // value.
    void useTemp(const QString& base)
    {
        qputenv("TMPDIR", QFile::encodeName(base));
        KS::detail::resetLogLocation();
    }

private slots:
    // QtTest calls this before each test and each data row. The new directory means each row
    // starts without a log file, which the line counts below rely on.
    void init()
    {
        QVERIFY(m_tmp.isValid());
        m_base =
            m_tmp.path() + QStringLiteral("/t") + QString::number(QRandomGenerator::global()->generate());
        QVERIFY(QDir().mkpath(m_base));
        useTemp(m_base);
    }

    void directoryIsPrivate()
    {
        QCOMPARE(KS::logDirectory(), m_base + QStringLiteral("/KS"));
        QCOMPARE(KS::logFilePath(), m_base + QStringLiteral("/KS/ks.log"));
        struct stat st;
        // The directory is there before a message has been logged: asking for its path creates it.
        QCOMPARE(::stat(QFile::encodeName(KS::logDirectory()).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
        QVERIFY(KS::logMessage(KS::LogInfo, QStringLiteral("hello")));
        QCOMPARE(::stat(QFile::encodeName(KS::logFilePath()).constData(), &st), 0);
        // For the file just the group and other bits have to be clear; the owner's bits are left
        // open.
        QCOMPARE(int(st.st_mode & 0077), 0);
    }

    void lineShapes_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("patterns");
        // The first line of an entry carries the level in brackets; each further line has the
        // stamp and an empty field in its place. The texts go in as regular expressions, hence the
        // escaped full stop in the error row.
        const QString first = QStringLiteral("^%1\\t\\[%2\\]\\t%3$");
        const QString next = QStringLiteral("^%1\\t\\t%2$");
        // clang-format off
        QTest::newRow("error")              << int(KS::LogError) << QStringLiteral("10003 Session has become invalid.") << QStringList{ first.arg(kStamp, "ERR", "10003 Session has become invalid\\.")};
        // A carriage return with its line feed is one break. A return left behind would fail the
        // match, as the pattern ends right after "a".
        QTest::newRow("crlf splits")        << int(KS::LogWarning) << QStringLiteral("a\r\nb") << QStringList{first.arg(kStamp, "WARN", "a"), next.arg(kStamp, "b")};
        QTest::newRow("empty")              << int(KS::LogTime) << QString() << QStringList{first.arg(kStamp, "TIME", "")};
        // A line feed at the end still opens a second line, which holds a stamp and no text.
        QTest::newRow("trailing line feed") << int(KS::LogDebug) << QStringLiteral("x\n") << QStringList{first.arg(kStamp, "DBG", "x"), next.arg(kStamp, "")};
        QTest::newRow("utf8")               << int(KS::LogInfo) << QStringLiteral("été €") << QStringList{first.arg(kStamp, "INFO", QStringLiteral("été €"))};
        // clang-format on
    }

    void lineShapes()
    {
        QFETCH(int, level);
        QFETCH(QString, message);
        QFETCH(QStringList, patterns);
        QVERIFY(KS::logMessage(level, message));
        const QStringList lines = readLines(KS::logFilePath());
        // Checked before the loop, since patterns.at(i) must not run past the list.
        QCOMPARE(lines.size(), patterns.size());
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(QRegularExpression(patterns.at(i)).match(lines.at(i)).hasMatch(),
                     qPrintable(lines.at(i)));
    }

    void headerOnlyForNewFile()
    {
        QVERIFY(KS::logMessage(KS::LogError, QStringLiteral("first"), QStringLiteral("Header\nsecond line")));
        QVERIFY(KS::logMessage(KS::LogError, QStringLiteral("again"), QStringLiteral("Header")));
        const QStringList lines = readLines(KS::logFilePath());
        // Two header lines and two messages: the second call finds the file already there and its
        // header is not written. The header lines are logged as INFO, whatever the level of the
        // message.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines.at(0).endsWith(QStringLiteral("\t[INFO]\tHeader")));
        QVERIFY(lines.at(1).endsWith(QStringLiteral("]\t\tsecond line")));
        QVERIFY(lines.at(2).endsWith(QStringLiteral("\t[ERR]\tfirst")));
        QVERIFY(lines.at(3).endsWith(QStringLiteral("\t[ERR]\tagain")));
        // The byte-order mark starts the file once, not every entry.
        QFile f(KS::logFilePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(bytes.count("\xEF\xBB\xBF"), 1);
    }

    void callerMutexForm()
    {
        QMutex mutex;
        QVERIFY(KS::CLogger::log(&mutex, KS::LogWarning, QStringLiteral("with mutex")));
        QVERIFY(KS::CLogger::log(nullptr, KS::LogWarning, QStringLiteral("without")));
        QCOMPARE(readLines(KS::logFilePath()).size(), 2);
        // The lock can be taken again, so log() released the caller's mutex. It is free to be null
        // as well, as the call before shows.
        QVERIFY(mutex.tryLock());
        mutex.unlock();
    }

    void foreignDirectoryFallsBackToOwnName()
    {
        // A link planted as "KS" must not be followed.
        const QString elsewhere = m_base + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QFile::link(elsewhere, m_base + QStringLiteral("/KS")));
        // The location is reset once more now that the link is in place, so that the check of the
        // directory meets it.
        useTemp(m_base);
        // The name with the user id is taken instead, and the message must go there and leave the
        // linked directory empty.
        QCOMPARE(KS::logDirectory(), m_base + QStringLiteral("/KS-") + QString::number(::getuid()));
        QVERIFY(KS::logMessage(KS::LogInfo, QStringLiteral("x")));
        QVERIFY(QDir(elsewhere).entryList(QDir::Files).isEmpty());
    }

    void linkedLogFileIsRefused()
    {
        QVERIFY(QDir().mkpath(m_base + QStringLiteral("/KS")));
        const QString target = m_base + QStringLiteral("/victim");
        QFile victim(target);
        QVERIFY(victim.open(QIODevice::WriteOnly));
        victim.close();
        QVERIFY(QFile::link(target, m_base + QStringLiteral("/KS/ks.log")));
        useTemp(m_base);
        // The directory itself is usable here; it is the link at the file's name that makes the
        // call fail. The target stays at 0 bytes, so not even a byte-order mark was written
        // through it.
        QVERIFY(!KS::logMessage(KS::LogInfo, QStringLiteral("x")));
        QCOMPARE(QFileInfo(target).size(), qint64(0));
    }

    void unusableLocationFailsQuietly()
    {
        const QString file = m_base + QStringLiteral("/plainfile");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // With a plain file as the temporary directory nothing can be created below it: the path
        // comes back empty and logging returns false.
        useTemp(file);
        QVERIFY(KS::logDirectory().isEmpty());
        QVERIFY(!KS::logMessage(KS::LogError, QStringLiteral("lost")));
        // Missing parent directories are not created for a path given directly.
        QVERIFY(!KS::writeLogEntry(KS::LogError, m_base + QStringLiteral("/no/such/dir/x.log"),
                                   QStringLiteral("x")));
    }

    void threadsNeverInterleave()
    {
        QMutex appMutex;
        const int perThread = 200;
        QVector<QThread*> threads;
        for (int t = 0; t < 4; ++t) {
            // t is copied because the loop changes it, while the mutex is shared by reference and
            // outlives the threads, which are waited for below. perThread needs no capture, being
            // a const int with a constant value.
            threads << QThread::create([t, &appMutex] {
                for (int i = 0; i < perThread; ++i) {
                    const QString text = QStringLiteral("t%1 line%2\ncontinued").arg(t).arg(i);
                    KS::CLogger::log(&appMutex, KS::LogInfo, text);
                }
            });
        }
        for (QThread* th : threads)
            th->start();
        for (QThread* th : threads) {
            // A QThread must not be deleted while it runs, so each one is waited for first.
            QVERIFY(th->wait(60000));
            delete th;
        }
        const QStringList lines = readLines(KS::logFilePath());
        // 4 threads with 200 entries of 2 lines give 1600 lines, 800 of them with the level. A
        // lost entry changes the count, and a line without the level has to end in the whole
        // second half of an entry.
        QCOMPARE(lines.size(), 4 * perThread * 2);
        int firsts = 0;
        for (const QString& l : lines) {
            if (l.contains(QStringLiteral("[INFO]")))
                ++firsts;
            else
                QVERIFY(l.endsWith(QStringLiteral("\t\tcontinued")));
        }
        QCOMPARE(firsts, 4 * perThread);
    }
};

// No GUI is needed, so a plain core application runs the tests.
QTEST_GUILESS_MAIN(TestLogger)
#include "tst_logger.moc"
