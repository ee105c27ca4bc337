// Limits the client keeps against a hostile or broken server, and the private
// files it writes.
#include "core/settings/settings.h"
#include "protocol/command/reply_reader.h"
#include "protocol/commands/answer_commands.h"
#include "protocol/commands/list_commands.h"
#include "protocol/instances/ks_instance.h"
#include "protocol/logon/ks_command_logon.h"
#include "protocol/session/ks_session.h"
#include "protocol/transport/exchange_limits.h"
#include "support/command_calls.h"
#include "support/hostile_replies.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <sys/stat.h>

using KSTest::Call;
using KSTest::CannedReply;
using KSTest::runCall;
using KSTest::sessionOn;
using KSTest::StandInServer;

namespace {

// Returns the permission bits without the file type, or -1 when stat fails, so a missing file
// cannot match an expected mode such as 0600.
int modeOf(const QString& path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

// Records how many children the root had when a document was handed over. The count stays at -1 if
// loadFromXml is not called, which tells a refused document from an empty one.
struct CountingLoader
{
    int children = -1;
    void loadFromXml(const KS::CSAXElement& root) { children = int(root.children.size()); }
};

// Builds one element with `count` attributes of distinct names, as XML demands: 2 gives <R><E
// a0="=" a1="="/></R>. The quoted '=' would double the count of a scanner that did not skip
// values.
QByteArray elementWithAttributes(int count)
{
    QByteArray xml = "<R><E";
    for (int i = 0; i < count; ++i)
        xml += " a" + QByteArray::number(i) + "=\"=\"";
    return xml + "/></R>";
}

} // namespace

// Lets CannedReply travel through QVariant as a column of a QTest data table.
Q_DECLARE_METATYPE(KSTest::CannedReply)

class TestProtocolBounds : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The environment comes up before both servers and is released after them in
        // cleanupTestCase.
        m_env = std::make_unique<KSTest::ProtocolEnv>();
        QVERIFY(m_http.start());
        m_tcp = KSTest::plainTcpStandIn();
        QVERIFY(m_tcp->start());
    }
    // QTest runs this before each test function and again before each data row, so a check such as
    // errors.size() == 1 counts the errors of that row alone. Limits changed by a test are put
    // back here too, even when the test before it returned early on a failure.
    void init()
    {
        m_env->errors.clear();
        m_http.clearLog();
        KSTest::resetExchangeLimits();
    }
    void cleanupTestCase()
    {
        // These limits are set through static calls and belong to the process, not to one command,
        // so they outlast the commands that ran under them.
        KS::ExchangeClock::setMinimumDeadlineMs(0);
        KS::CKsCommand::setMaxReplySize(KS::CKsCommand::maxFrameSize);
        m_tcp.reset();
        m_http.stop();
        m_env.reset();
    }

    void httpReplyPastTheBoundIsRefused()
    {
        KS::CKsCommand::setMaxReplySize(64 * 1024);
        // 200 KiB and the three bytes of "OK\t" make 204803 bytes, well past the bound of 65536.
        m_http.script(1060, "OK\t" + QByteArray(200 * 1024, 'x'));
        KS::CKsCommandUserList command;
        QVERIFY(!command.exec(sessionOn(KSTest::ProtocolEnv::httpInstance(m_http)), false, -1));
        QCOMPARE(command.responseText(),
                 QStringLiteral("The server reply is larger than 65536 bytes; it was not read."));
        const auto errors = m_env->errors.snapshot();
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().message.contains(QStringLiteral("larger than 65536 bytes")));

        // A reply within the bound still reads.
        m_http.script(1060, "OK\t" + QByteArray(1000, 'x'));
        // The same command object is used again, so this also shows that a refusal leaves nothing
        // behind that spoils the next call. The 1000 characters are the filler without "OK\t".
        QVERIFY(command.exec(sessionOn(KSTest::ProtocolEnv::httpInstance(m_http)), false, -1));
        QCOMPARE(command.responseText().size(), 1000);
    }

    void unsizedHttpReplyIsStoppedAtTheBound()
    {
        // No length announced: the bytes are counted as they arrive.
        KS::CKsCommand::setMaxReplySize(64 * 1024);
        m_http.script(1060, {CannedReply::unsized("OK\t" + QByteArray(300 * 1024, 'x'))});
        KS::CKsCommandUserList command;
        QVERIFY(!command.exec(sessionOn(KSTest::ProtocolEnv::httpInstance(m_http)), false, -1));
        QVERIFY(m_env->errors.snapshot().first().message.contains(QStringLiteral("larger than 65536 bytes")));
        // A missing length is no reason to refuse: a short reply of the same kind is read as
        // usual.
        m_http.script(1060, {CannedReply::unsized("OK\tsmall")});
        QVERIFY(command.exec(sessionOn(KSTest::ProtocolEnv::httpInstance(m_http)), false, -1));
        QCOMPARE(command.responseText(), QStringLiteral("small"));
    }

    void asyncHttpReplyPastTheBoundEndsWithAnError()
    {
        KS::CKsCommand::setMaxReplySize(64 * 1024);
        m_http.script(1060, "OK\t" + QByteArray(200 * 1024, 'x'));
        QNetworkAccessManager manager;
        KS::CKsCommandUserList command;
        // The spy has to be connected before execAsync, or a signal sent early would be missed.
        QSignalSpy done(&command, &KS::CKsCommand::cmdResponseReceived);
        QVERIFY(command.execAsync(&manager, sessionOn(KSTest::ProtocolEnv::httpInstance(m_http)), false, -1));
        QVERIFY(done.wait(10000));
        // The signal's argument is true for a failed exchange; asyncTcpTimeOutCountsIdleTime
        // expects false for a good one.
        QCOMPARE(done.first().first().toBool(), true);
        QCOMPARE(command.responseText(),
                 QStringLiteral("The server reply is larger than 65536 bytes; it was not read."));
    }

    // Replies that never end stop at the bound, on both roads, without waiting
    // for a time-out; a frame announced past the bound is refused before its body.
    void endlessRepliesStopAtTheBound_data()
    {
        QTest::addColumn<bool>("http");
        QTest::addColumn<qint64>("limit");
        QTest::newRow("HTTP chunks") << true << qint64(256) * 1024 * 1024;
        QTest::newRow("TCP frame past the bound") << false << qint64(200) * 1024 * 1024;
        // This limit equals the bound set in the test, 65536 bytes. The frame must be accepted,
        // which fixes the bound as the largest size allowed rather than the first one refused.
        QTest::newRow("TCP frame at the bound") << false << qint64(64) * 1024;
    }

    void endlessRepliesStopAtTheBound()
    {
        QFETCH(bool, http);
        QFETCH(qint64, limit);
        KS::CKsCommand::setMaxReplySize(64 * 1024);
        // The read time-out lies above the 15 s checked below, so a call that ended through the
        // time-out would fail the test instead of passing for a refusal.
        KS::appSettings().setValue(KS::keyReadTimeout, 20000);
        StandInServer& server = http ? m_http : *m_tcp;
        server.clearLog();
        server.script(1060, {CannedReply::endless(limit)});
        KS::CKsCommandUserList command;
        QElapsedTimer clock;
        clock.start();
        const KS::CKsSession session = sessionOn(http ? KSTest::ProtocolEnv::httpInstance(server)
                                                      : KSTest::ProtocolEnv::tcpInstance(server));
        const bool read = command.exec(session, false, -1);
        // Taken back before the first check, because a failed QVERIFY leaves the function at once.
        KS::appSettings().remove(KS::keyReadTimeout);
        QVERIFY2(clock.elapsed() < 15000, "the bound, not the time-out, ended the call");
        if (limit == 64 * 1024) {
            // A frame of exactly the bound reads (its body is "OK" and the filler).
            QVERIFY(read);
            // "OK" and its separator count towards the bound: 65536 bytes leave 65533 characters
            // of text.
            QCOMPARE(command.responseText().size(), 64 * 1024 - 3);
            return;
        }
        QVERIFY(!read);
        QCOMPARE(command.responseText(),
                 QStringLiteral("The server reply is larger than 65536 bytes; it was not read."));
        QVERIFY2(server.bytesSent() < 48 * 1024 * 1024, qPrintable(QString::number(server.bytesSent())));
    }

    // While the program is busy elsewhere, the network layers stop reading an
    // endless reply after a bounded read-ahead instead of holding all it sends.
    void busyReaderHoldsOnlyTheReadAhead()
    {
        // The bound is set high, at 64 MiB, so that the reply is still being read when the hold
        // below begins. The 1 GiB offered is far more than the client could take in before it
        // stops.
        KS::CKsCommand::setMaxReplySize(64 * 1024 * 1024);
        m_http.script(1060, {CannedReply::endless(1024LL * 1024 * 1024)});
        QNetworkAccessManager manager;
        KS::CKsCommandUserList command;
        QSignalSpy done(&command, &KS::CKsCommand::cmdResponseReceived);
        QVERIFY(command.execAsync(&manager, sessionOn(KSTest::ProtocolEnv::httpInstance(m_http)), false, -1));
        // Runs the event loop until data is flowing; without this the hold could start before the
        // request was under way and measure nothing.
        QTRY_VERIFY_WITH_TIMEOUT(m_http.bytesSent() > 2 * 1024 * 1024, 120000);

        // The thread does not return to its event loop: what the server manages
        // to send meanwhile is what the client buffers (kernel buffers included).
        // Without the read-ahead, Qt's thread would read on to the end of the hold.
        const qint64 before = m_http.bytesSent();
        const qint64 kBound = KSTest::unreadStreamBound(KS::kReadAheadBytes);
        QDeadlineTimer busy(5000);
        QElapsedTimer steady;
        steady.start();
        qint64 seen = before;
        // Three things end the hold: 5 s have passed, the server has sent nothing new for 1 s,
        // which means the stream has come to a halt, or the bound is already exceeded and the test
        // has failed.
        while (!busy.hasExpired() && steady.elapsed() < 1000 && m_http.bytesSent() - before <= kBound) {
            if (m_http.bytesSent() != seen) {
                seen = m_http.bytesSent();
                steady.restart();
            }
            // Gives up the processor without handling events. A QTest::qWait here would let the
            // reply be read and undo the hold.
            QThread::yieldCurrentThread();
        }
        const qint64 buffered = m_http.bytesSent() - before;
        QVERIFY2(buffered <= kBound, qPrintable(QStringLiteral("%1 bytes buffered").arg(buffered)));

        // 64 MB through the sanitized build: minutes on a loaded machine.
        QVERIFY(done.wait(600000));
        QCOMPARE(command.responseText(),
                 QStringLiteral("The server reply is larger than 67108864 bytes; it was not read."));
    }

    // A silent or a dripping server ends the exchange on every road and every
    // call: the idle time-out for silence, the total deadline for a drip.
    void slowServersEndWithAClearError_data()
    {
        QTest::addColumn<bool>("http");
        QTest::addColumn<Call>("call");
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<QString>("message");
        // The times in these texts follow from what the test below sets: 0.5 s is its read
        // time-out of 500 ms, and 1.5 s further down is the 1500 in the timeout column. Texts and
        // settings have to change together.
        const QString quiet = QStringLiteral("The server sent nothing for 0.5 s; the request was stopped.");
        const QString drip = QStringLiteral("The server did not finish its reply within 5 s");
        // Headers and three bytes, then nothing for 10 s; the stand-in ends it after one more byte.
        const CannedReply goesQuiet = CannedReply::drip(10000, 4);
        // One byte every 100 ms for 20 s.
        const CannedReply dripping = CannedReply::drip(100, 200);
        const QString ownTimeOut = QStringLiteral("The server did not finish its reply within 1.5 s");
        // clang-format off
        QTest::newRow("HTTP exec, never answers")        << true  << Call::Exec      << CannedReply::hang() << -1   << quiet;
        // Here the idle time-out must fire although part of the reply has arrived: the pause of 10
        // s is twenty times the 500 ms allowed.
        QTest::newRow("HTTP execWith, goes quiet")       << true  << Call::ExecWith  << goesQuiet           << -1   << quiet;
        QTest::newRow("HTTP execAsync, never answers")   << true  << Call::ExecAsync << CannedReply::hang() << -1   << quiet;
        // A byte every 100 ms keeps each silence under 500 ms, so the idle time-out cannot end
        // this call and the total deadline has to. A timeout of -1 means the call brings no limit
        // of its own.
        QTest::newRow("HTTP exec, drips")                << true  << Call::Exec      << dripping            << -1   << drip;
        QTest::newRow("HTTP execAsync, drips")           << true  << Call::ExecAsync << dripping            << -1   << drip;
        // The 1500 ms given by the caller take the place of the 5 s deadline, and the message
        // names that shorter time.
        QTest::newRow("HTTP exec, own time-out, drips")  << true  << Call::Exec      << dripping            << 1500 << ownTimeOut;
        QTest::newRow("HTTP execWith, own time-out")     << true  << Call::ExecWith  << dripping            << 1500 << ownTimeOut;
        // On the TCP road a drip ends with the same words as silence does in
        // tcpTimeOutCountsIdleTime.
        QTest::newRow("TCP exec, drips")                 << false << Call::Exec      << dripping            << -1   << "The server did not answer in time";
        // clang-format on
    }
    void slowServersEndWithAClearError()
    {
        QFETCH(bool, http);
        QFETCH(Call, call);
        QFETCH(CannedReply, reply);
        QFETCH(int, timeout);
        QFETCH(QString, message);
        KS::appSettings().setValue(KS::keyReadTimeout, 500);
        // 1000 ms is less than the 1.5 s and 5 s the rows expect, so the minimum does not stretch
        // either limit.
        KS::ExchangeClock::setMinimumDeadlineMs(1000);
        StandInServer& server = http ? m_http : *m_tcp;
        server.clearLog();
        server.script(1060, {reply});
        KS::CKsCommandUserList command;
        const KS::CKsSession session = sessionOn(http ? KSTest::ProtocolEnv::httpInstance(server)
                                                      : KSTest::ProtocolEnv::tcpInstance(server));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!runCall(command, call, session, timeout));
        // 9 s lies between the longest expected limit, 5 s, and the earliest moment a slow reply
        // could end by itself: 10 s for the quiet one, 20 s for the drip (200 bytes at 100 ms).
        QVERIFY2(clock.elapsed() < 9000, "the exchange's own limit, not the server, ended the call");
        QCOMPARE(command.responseText(), message);
        const auto errors = m_env->errors.snapshot();
        // One failed exchange is reported once, with the same text that the command itself
        // returns.
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().message, message);
        QCOMPARE(errors.first().kind, 2);
    }

    // The text is decoded as the bytes arrive: characters cut between network
    // reads and between decoded slices come out whole.
    void largeMultibyteReplyReadsWhole_data()
    {
        QTest::addColumn<bool>("http");
        QTest::newRow("HTTP") << true;
        QTest::newRow("TCP") << false;
    }
    void largeMultibyteReplyReadsWhole()
    {
        QFETCH(bool, http);
        // 2, 3 and 4 bytes per character: 3.5 MB, so block edges fall inside characters.
        QString text;
        // Each round adds 9 bytes of UTF-8 but 4 QChars, since the last character needs a
        // surrogate pair. 400000 rounds give 3600000 bytes and 1600000 QChars.
        for (int i = 0; i < 400000; ++i)
            text += QString::fromUtf8("\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e");
        StandInServer& server = http ? m_http : *m_tcp;
        // The length 5 is spelled out because the constructor would otherwise stop at the zero
        // byte. The expected text lacks "tail": a reply's text ends at its first zero byte.
        server.script(1060, "OK\t" + text.toUtf8() + QByteArray("\0tail", 5));
        KS::CKsCommandUserList command;
        QVERIFY(command.exec(sessionOn(http ? KSTest::ProtocolEnv::httpInstance(server)
                                            : KSTest::ProtocolEnv::tcpInstance(server)),
                             false, -1));
        // Sizes are compared first, as two numbers say more on failure than two texts of this
        // length.
        QCOMPARE(command.responseText().size(), text.size());
        QVERIFY(command.responseText() == text);
    }

    void garbageReplyIsNamed()
    {
        // The reply has no status field such as "OK" before a tab. The user gets a fixed sentence,
        // and the page that came instead is not shown.
        m_http.script(1060, "<html>Bad gateway</html>");
        KS::CKsCommandUserList command;
        QVERIFY(!command.exec(sessionOn(KSTest::ProtocolEnv::httpInstance(m_http)), false, -1));
        QCOMPARE(command.status(), KS::ResponseStatus::INVALID);
        QCOMPARE(command.responseText(), QStringLiteral("The server's reply is not valid."));
        QCOMPARE(m_env->errors.snapshot().last().message, QStringLiteral("The server's reply is not valid."));
    }

    void tcpTimeOutCountsIdleTime()
    {
        KS::appSettings().setValue(KS::keyReadTimeout, 1000);
        const KS::CKsSession session = sessionOn(KSTest::ProtocolEnv::tcpInstance(*m_tcp));
        // Ten pieces 200 ms apart: 2 s in all, never a second without a byte.
        m_tcp->script(1060, {CannedReply::trickle("OK\t" + QByteArray(600, 'y'), 10, 200)});
        KS::CKsCommandUserList slow;
        QVERIFY(slow.exec(session, false, -1));
        QCOMPARE(slow.responseText().size(), 600);

        // The counterpart of the trickle: with no byte at all, the same 1000 ms setting ends the
        // call.
        m_tcp->script(1060, {CannedReply::hang()});
        KS::CKsCommandUserList silent;
        QVERIFY(!silent.exec(session, false, -1));
        QCOMPARE(m_env->errors.snapshot().last().message,
                 QStringLiteral("The server did not answer in time"));
        KS::appSettings().remove(KS::keyReadTimeout);
    }

    void asyncTcpTimeOutCountsIdleTime()
    {
        KS::appSettings().setValue(KS::keyReadTimeout, 1000);
        m_tcp->script(1060, {CannedReply::trickle("OK\t" + QByteArray(600, 'y'), 10, 200)});
        KS::CKsCommandUserList slow;
        QSignalSpy done(&slow, &KS::CKsCommand::cmdResponseReceived);
        // The TCP road gets by without a QNetworkAccessManager, so null is passed for it.
        QVERIFY(slow.execAsync(nullptr, sessionOn(KSTest::ProtocolEnv::tcpInstance(*m_tcp)), false, -1));
        QVERIFY(done.wait(10000));
        QCOMPARE(done.first().first().toBool(), false);
        QCOMPARE(slow.responseText().size(), 600);
        KS::appSettings().remove(KS::keyReadTimeout);
    }

    void sessionTokenMustBeAPlainField_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << QByteArray("T0k") << true;
        QTest::newRow("line feed") << QByteArray("T0k\nX") << false;
        // These bytes are U+2028 in UTF-8, a line break to Unicode although it is no control
        // character; a check for '\n' alone would let it through.
        QTest::newRow("line separator") << QByteArray("T0k\xe2\x80\xa8X") << false;
    }
    void sessionTokenMustBeAPlainField()
    {
        QFETCH(QByteArray, token);
        // The account's reply is a row of fields split by tabs, with the token straight after
        // "OK". The other fields are the same in all rows, so the token alone decides the outcome.
        m_http.addAccount(QStringLiteral("jdoe"), QStringLiteral("pw"),
                          "OK\t" + token + "\t1\t2024-01-01T00:00:00\t0");
        KS::CKsCommandLogon logon;
        logon.setLogin(QStringLiteral("jdoe"));
        logon.setPassword(QStringLiteral("pw"));
        const KS::CKsSession session = logon.runLogon(KSTest::ProtocolEnv::httpInstance(m_http));
        QFETCH(bool, accepted);
        // A refused token must show in two ways: the session comes back without a token, and an
        // error is reported. An accepted one leaves the error list empty.
        QCOMPARE(!session.token.isEmpty(), accepted);
        QCOMPARE(m_env->errors.snapshot().isEmpty(), accepted);
    }

    void elementsWithTooManyAttributesAreRefused_data()
    {
        QTest::addColumn<int>("attributes");
        QTest::addColumn<bool>("read");
        // This row and the next differ by one attribute and fix the bound as inclusive. Both
        // follow the constant, so they still hold if it changes.
        QTest::newRow("at the bound") << KS::maxReplyAttributes << true;
        QTest::newRow("past the bound") << KS::maxReplyAttributes + 1 << false;
        QTest::newRow("tens of thousands") << 40000 << false;
    }
    void elementsWithTooManyAttributesAreRefused()
    {
        QFETCH(int, attributes);
        CountingLoader loader;
        const bool read = KS::readReplyDocument(
            QStringLiteral("x\t") + QString::fromLatin1(elementWithAttributes(attributes)), &loader, 1);
        QTEST(read, "read");
        // The root R has E as its single child, hence 1. On refusal the loader must not have been
        // called at all, so its -1 is still there.
        QCOMPARE(loader.children, read ? 1 : -1);
    }

    void attributeCountSkipsTextCommentsAndQuotes()
    {
        // '=' in text, comments, CDATA, declarations and quoted values are not attributes.
        const QByteArray noise = QByteArray(1000, '=');
        // One real attribute stands among 4000 '=' signs that are none. The CDATA section also
        // opens with "<e ", which looks like a start tag, so a scanner that did not skip CDATA
        // would begin counting there.
        const QByteArray xml = "<?xml version=\"1.0\"?><!-- " + noise + " --><R a=\"" + noise +
                               "\"><![CDATA[<e " + noise + ">]]>" + noise + "</R>";
        QVERIFY(KS::replyDocumentBounded(xml));
    }

    void instanceFilesArePrivate()
    {
        KS::KsInstanceList list;
        KS::KsInstance plain;
        plain.name = QStringLiteral("Prod");
        plain.url = QStringLiteral("https://ks.example.org");
        plain.setLastLogin(QStringLiteral("jdoe"));
        KS::KsInstance colon;
        colon.name = QStringLiteral(":colon");
        colon.url = QStringLiteral("https://c.example.org");
        list << plain << colon;
        list.save();
        const QString dir = KS::KsInstanceList::legacyDirectory();
        // The modes are compared for equality: the owner has full use of the directory and may
        // read and write the files, while group and others get nothing.
        QCOMPARE(modeOf(dir), 0700);
        QCOMPARE(modeOf(dir + QStringLiteral("/Prod.conf")), 0600);
        // A leading ':' would name a resource: the file takes '_', the name is kept inside.
        QCOMPARE(modeOf(dir + QStringLiteral("/_colon.conf")), 0600);
        KS::KsInstanceList back;
        back.importLegacyFiles();
        // A name taken from the file name would read "_colon"; getting ":colon" back shows that
        // the import uses the name stored inside.
        QVERIFY(back.contains(QStringLiteral(":colon")));
    }

    void instanceValuesWithLineBreaksAreNeverWritten_data()
    {
        QTest::addColumn<QString>("url");
        // Written out as it stands, the part after the break would form a line of its own and
        // contradict the securityMode = true set below.
        QTest::newRow("line feed") << QStringLiteral("https://x.example.org\nSecurityMode=0");
        QTest::newRow("carriage return") << QStringLiteral("https://x.example.org\rSecurityMode=0");
        // U+2029 is neither '\n' nor '\r', so the check has to know the Unicode separators as
        // well.
        QTest::newRow("paragraph separator")
            << QString(QStringLiteral("https://x.example.org") + QChar(0x2029));
    }
    void instanceValuesWithLineBreaksAreNeverWritten()
    {
        QFETCH(QString, url);
        QVERIFY(!KS::isValidInstanceValue(url));
        // '=' is allowed inside a value, as addresses with a query need it; the rule is about line
        // breaks.
        QVERIFY(KS::isValidInstanceValue(QStringLiteral("https://x.example.org/a=b")));
        KS::KsInstanceList list;
        KS::KsInstance bad;
        bad.name = QStringLiteral("Tls");
        bad.useHttp = false;
        bad.securityMode = true;
        bad.url = url;
        list << bad;
        list.save();
        // The instance is left out as a whole rather than saved without its url. No other test
        // here uses the name Tls, so a file found now would come from these rows.
        QVERIFY(!QFile::exists(KS::KsInstanceList::legacyDirectory() + QStringLiteral("/Tls.conf")));
    }

private:
    // QTest runs all tests on one object, so they share these servers and each test scripts the
    // replies it needs. Members are destroyed in reverse order, which keeps the environment alive
    // longest even if cleanupTestCase did not get to release it.
    std::unique_ptr<KSTest::ProtocolEnv> m_env;
    StandInServer m_http;
    std::unique_ptr<StandInServer> m_tcp;
};

QTEST_MAIN(TestProtocolBounds)
#include "tst_protocol_bounds.moc"
