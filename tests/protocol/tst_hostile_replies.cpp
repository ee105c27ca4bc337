// Replies built to hurt the client: a compressed reply that inflates far past
// the cap, a frame that streams faster than its time-out, and a large reply
// whose bytes must not be held beside its text.
#include "core/settings/settings.h"
#include "protocol/commands/list_commands.h"
#include "protocol/instances/ks_instance.h"
#include "protocol/session/ks_session.h"
#include "protocol/transport/exchange_limits.h"
#include "support/command_calls.h"
#include "support/hostile_replies.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using KSTest::Call;
using KSTest::CannedReply;
using KSTest::runCall;
using KSTest::sessionOn;
using KSTest::StandInServer;

// The most room a command's reply text holds, looked at every 5 ms while a
// call waits.
class ReservedPeak
{
public:
    explicit ReservedPeak(const KS::CKsCommand& command)
    {
        QObject::connect(&m_watch, &QTimer::timeout,
                         [this, &command] { m_peak = qMax(m_peak, command.replyTextReservedBytes()); });
        m_watch.start(5);
    }
    qint64 stop()
    {
        m_watch.stop();
        return m_peak;
    }

private:
    QTimer m_watch;
    qint64 m_peak = 0;
};

class TestHostileReplies : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::ProtocolEnv>();
        QVERIFY(m_http.start());
        m_tcp = KSTest::plainTcpStandIn();
        QVERIFY(m_tcp->start());
    }
    void init()
    {
        m_env->errors.clear();
        m_http.clearLog();
        KSTest::resetExchangeLimits();
    }
    void cleanupTestCase()
    {
        KS::CKsCommand::setMaxReplySize(KS::CKsCommand::maxFrameSize);
        KS::appSettings().remove(KS::keyReadTimeout);
        m_tcp.reset();
        m_http.stop();
        m_env.reset();
    }

    // A compressed reply is never inflated behind the cap's back: only the bytes
    // as they are were asked for, and an encoded reply is refused as it comes.
    // The bomb's 256 KB inflate to 256 MB, which the client once inflated whole.
    void compressedRepliesAreNeverInflated_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<QString>("message");
        const QString refused = QStringLiteral("The server's reply is not valid.");
        // clang-format off
        QTest::newRow("exec")                      << Call::Exec      << qint64(4 << 20)  << refused;
        QTest::newRow("execWith")                  << Call::ExecWith  << qint64(4 << 20)  << refused;
        QTest::newRow("execAsync")                 << Call::ExecAsync << qint64(4 << 20)  << refused;
        QTest::newRow("exec, compressed past cap") << Call::Exec      << qint64(64 << 10)
            << QStringLiteral("The server reply is larger than 65536 bytes; it was not read.");
        // clang-format on
    }
    void compressedRepliesAreNeverInflated()
    {
        QFETCH(Call, call);
        QFETCH(qint64, cap);
        QFETCH(QString, message);
        if (m_bomb.isEmpty())
            m_bomb = KSTest::gzipBomb("OK\t", 256LL * 1024 * 1024);
        QVERIFY(m_bomb.size() > 64 * 1024 && m_bomb.size() < 1024 * 1024);
        KS::CKsCommand::setMaxReplySize(cap);
        KS::appSettings().setValue(KS::keyReadTimeout, 20000);
        m_http.script(1060, {CannedReply::encoded("gzip", m_bomb)});
        KS::CKsCommandUserList command;
        KSTest::MemoryPeak memory;
        const bool measured = memory.start();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!runCall(command, call, sessionOn(KSTest::ProtocolEnv::httpInstance(m_http))));
        QVERIFY2(clock.elapsed() < 15000, "the reply itself, not a time-out, ended the call");
        // Within twice the cap, with room for the sanitizer's own bookkeeping.
        if (measured)
            QVERIFY2(memory.growth() < 2 * cap + 24 * 1024 * 1024,
                     qPrintable(QStringLiteral("grew by %1 bytes").arg(memory.growth())));

        QCOMPARE(command.responseText(), message);
        const auto errors = m_env->errors.snapshot();
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().message, message);

        // An unencoded reply still reads.
        m_http.script(1060, "OK\tplain");
        KS::CKsCommandUserList plain;
        QVERIFY(runCall(plain, call, sessionOn(KSTest::ProtocolEnv::httpInstance(m_http))));
        QCOMPARE(plain.responseText(), QStringLiteral("plain"));
    }

    // A frame that streams fast ends at the exchange's time-out, however the
    // bytes keep coming. Its text ends at once (a NUL), so the client holds nothing.
    // The peer sends 64 KiB every 2 ms at most: the frame would take over 8 s
    // whole, so in any build the deadline is what ends it.
    void fastTcpFrameEndsAtItsTimeOut_data()
    {
        QTest::addColumn<Call>("call");
        QTest::newRow("exec") << Call::Exec;
        QTest::newRow("execAsync") << Call::ExecAsync;
    }
    void fastTcpFrameEndsAtItsTimeOut()
    {
        QFETCH(Call, call);
        constexpr int kTimeOutMs = 500;
        m_tcp->clearLog();
        m_tcp->script(1060, {CannedReply::endless(KS::CKsCommand::maxFrameSize, QByteArray("OK\t\0", 4), 2)});
        const KS::CKsSession session = sessionOn(KSTest::ProtocolEnv::tcpInstance(*m_tcp));
        KS::CKsCommandUserList command;
        QSignalSpy done(&command, &KS::CKsCommand::cmdResponseReceived);
        QElapsedTimer clock;
        clock.start();
        if (call == Call::Exec) {
            QVERIFY(!command.exec(session, false, kTimeOutMs));
        } else {
            QVERIFY(command.execAsync(nullptr, session, false, kTimeOutMs));
            QVERIFY(done.wait(30000));
            QCOMPARE(done.first().first().toBool(), true);
        }
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(command.responseText(), QStringLiteral("The server did not answer in time"));
        // A second past the time-out on a quiet machine; the margin is for a
        // loaded one. What shows the fault is the frame: it is never sent whole.
        QVERIFY2(elapsed < kTimeOutMs + 10000, qPrintable(QStringLiteral("ended after %1 ms").arg(elapsed)));
        QVERIFY2(m_tcp->bytesSent() < KS::CKsCommand::maxFrameSize - 1024,
                 qPrintable(QStringLiteral("%1 bytes sent").arg(m_tcp->bytesSent())));
    }

    // A reply that declares a huge length and sends a few bytes makes the client
    // hold room for what arrived, not for what it declared.
    void declaredLengthIsNotReserved_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("message");
        const QString idle = QStringLiteral("The server sent nothing for 0.5 s; the request was stopped.");
        const QString cut =
            QStringLiteral("Wrong size for the command response. (expected: 67108864B, received: 4B)");
        // clang-format off
        QTest::newRow("http, exec")      << "http" << Call::Exec      << idle;
        QTest::newRow("http, execAsync") << "http" << Call::ExecAsync << idle;
        QTest::newRow("tcp, exec")       << "tcp"  << Call::Exec      << cut;
        QTest::newRow("tcp, execAsync")  << "tcp"  << Call::ExecAsync << cut;
        // clang-format on
    }
    void declaredLengthIsNotReserved()
    {
        QFETCH(QString, transport);
        QFETCH(Call, call);
        QFETCH(QString, message);
        constexpr qint64 kDeclared = 64 * 1024 * 1024;
        constexpr qint64 kRoom = 1024 * 1024;
        KS::appSettings().setValue(KS::keyReadTimeout, 500);
        const bool http = transport == QLatin1String("http");
        if (http)
            m_http.script(1060, {CannedReply::declared(kDeclared, "OK\tx")});
        else
            m_tcp->script(1060, {CannedReply::frame(qint32(kDeclared), "OK\tx")});
        const KS::CKsSession session = sessionOn(http ? KSTest::ProtocolEnv::httpInstance(m_http)
                                                      : KSTest::ProtocolEnv::tcpInstance(*m_tcp));
        KS::CKsCommandUserList command;
        ReservedPeak watch(command);
        KSTest::MemoryPeak memory;
        const bool measured = memory.start();
        QVERIFY(!runCall(command, call, session));
        const qint64 reserved = watch.stop();
        QCOMPARE(command.responseText(), message);
        QVERIFY2(reserved < kRoom, qPrintable(QStringLiteral("%1 bytes reserved").arg(reserved)));
        if (measured)
            QVERIFY2(memory.growth() < 16 * 1024 * 1024,
                     qPrintable(QStringLiteral("grew by %1 bytes").arg(memory.growth())));
    }

    // A reply of no declared length grows its room with what arrives, never
    // past the cap, and its text is kept at its size once read.
    void unsizedReplyIsHeldAtItsSize_data()
    {
        QTest::addColumn<Call>("call");
        QTest::newRow("exec") << Call::Exec;
        QTest::newRow("execAsync") << Call::ExecAsync;
    }
    void unsizedReplyIsHeldAtItsSize()
    {
        QFETCH(Call, call);
        constexpr qint64 kCap = 24 * 1024 * 1024;
        constexpr qint64 kReply = 20 * 1024 * 1024;
        KS::CKsCommand::setMaxReplySize(kCap);
        KS::appSettings().setValue(KS::keyReadTimeout, 60000);
        m_http.script(1060, {CannedReply::endless(kReply)});
        KS::CKsCommandUserList command;
        ReservedPeak watch(command);
        QVERIFY(runCall(command, call, sessionOn(KSTest::ProtocolEnv::httpInstance(m_http))));
        const qint64 reserved = watch.stop();
        QCOMPARE(command.responseText().size(), int(kReply - 3));
        QVERIFY2(reserved <= 2 * kCap, qPrintable(QStringLiteral("%1 bytes reserved").arg(reserved)));
        const qint64 unused = command.responseText().capacity() - command.responseText().size();
        QVERIFY2(unused <= 64 * 1024, qPrintable(QStringLiteral("%1 characters of room unused").arg(unused)));
    }

    // An endless reply is refused at the cap and costs about what it sent before
    // that: a reply is held as its bytes until it is whole, and only a whole
    // reply becomes text (twice its bytes).
    void endlessReplyCostsWhatItSent_data()
    {
        QTest::addColumn<Call>("call");
        QTest::newRow("exec") << Call::Exec;
        QTest::newRow("execAsync") << Call::ExecAsync;
    }
    void endlessReplyCostsWhatItSent()
    {
        QFETCH(Call, call);
        constexpr qint64 kCap = 64 * 1024 * 1024;
        KS::CKsCommand::setMaxReplySize(kCap);
        KS::appSettings().setValue(KS::keyReadTimeout, 60000);
        m_http.script(1060, {CannedReply::endless(4 * kCap)});
        KS::CKsCommandUserList command;
        KSTest::MemoryPeak memory;
        const bool measured = memory.start();
        QVERIFY(!runCall(command, call, sessionOn(KSTest::ProtocolEnv::httpInstance(m_http))));
        QCOMPARE(command.responseText(),
                 QStringLiteral("The server reply is larger than 67108864 bytes; it was not read."));
        if (!measured)
            QSKIP("no measure of the process's memory here");
        // Its bytes, Qt's read-ahead and the stand-in's queue: a text of what
        // arrived would be twice the cap alone.
        const qint64 growth = memory.growth();
        QVERIFY2(growth < kCap + kCap / 2, qPrintable(QStringLiteral("grew by %1 bytes").arg(growth)));
    }

    // A large frame read whole is held once, as its text: within twice its bytes.
    void largeTcpFrameIsHeldOnce_data()
    {
        QTest::addColumn<Call>("call");
        QTest::newRow("exec") << Call::Exec;
        QTest::newRow("execAsync") << Call::ExecAsync;
    }
    void largeTcpFrameIsHeldOnce()
    {
        QFETCH(Call, call);
        constexpr qint64 kFrame = 32 * 1024 * 1024;
        KS::appSettings().setValue(KS::keyReadTimeout, 60000);
        m_tcp->script(1060, {CannedReply::endless(kFrame)});
        const KS::CKsSession session = sessionOn(KSTest::ProtocolEnv::tcpInstance(*m_tcp));
        KSTest::MemoryPeak memory;
        const bool measured = memory.start();
        {
            KS::CKsCommandUserList command;
            QSignalSpy done(&command, &KS::CKsCommand::cmdResponseReceived);
            if (call == Call::Exec) {
                QVERIFY(command.exec(session, false, -1));
            } else {
                QVERIFY(command.execAsync(nullptr, session, false, -1));
                QVERIFY(done.wait(120000));
                QVERIFY(command.isOk());
            }
            QCOMPARE(command.responseText().size(), int(kFrame - 3));
            QCOMPARE(command.responseText().right(2), QStringLiteral("xx"));
        }
        if (!measured)
            QSKIP("no measure of the process's memory here");
        // The text is made at its size from the frame's bytes, which go back
        // slice by slice as they become text.
        QVERIFY2(memory.growth() < 2 * kFrame + 16 * 1024 * 1024,
                 qPrintable(QStringLiteral("grew by %1 bytes").arg(memory.growth())));
    }

private:
    std::unique_ptr<KSTest::ProtocolEnv> m_env;
    QByteArray m_bomb;
    StandInServer m_http;
    std::unique_ptr<StandInServer> m_tcp;
};

QTEST_MAIN(TestHostileReplies)
#include "tst_hostile_replies.moc"
