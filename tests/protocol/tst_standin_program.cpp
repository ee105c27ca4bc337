/*
 * Starts the ks-standin program as a child process and checks it from outside, by its output, its
 * exit code and the replies it gives. The good runs wait for the banner line, which carries the
 * address being served. One of them then logs on there and sends two commands with the session it
 * got. The bad runs pass a wrong port or script and expect exit code 2 with a message on standard
 * error. The program is looked up under the directory named by KS_TEST_BUILD_DIR, so that variable
 * has to be set.
 */
#include "protocol/command/session_commands.h"
#include "protocol/logon/ks_command_logon.h"
#include "support/protocol_env.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QtTest>

// The standalone stand-in serves a script file, so the application can be run against it.
class TestStandInProgram : public QObject
{
    Q_OBJECT
private slots:
    void servesAScript()
    {
        KSTest::ProtocolEnv env;
        QTemporaryDir dir;
        const QString script = dir.filePath("script.txt");
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The two replies for command 2 are handed out in order: the first status call below gets
        // OK with "first", the second gets error 10003. The account line ties a login and password
        // to the logon reply, whose token must come back in the session.
        f.write("# demo\nalias demo\nreply 2 OK\\tfirst\nreply 2 ERR\\t10003\\tgone\n"
                "account jdoe s3cret OK\\tTOKEN\\t1\\t2024-05-01T10:00:00\\t0\n");
        f.close();

        QProcess standin;
        standin.start(qEnvironmentVariable("KS_TEST_BUILD_DIR") + "/bin/ks-standin",
                      {"--script", script, "--lifetime", "60"});
        QVERIFY(standin.waitForStarted(10000));
        QString banner;
        // The banner may come in pieces, so output is gathered until a line end, for at most 100
        // waits of 200 ms, about 20 seconds. A wait that ends without data stops the loop only if
        // the process has ended.
        for (int i = 0; i < 100 && !banner.contains('\n'); ++i) {
            if (!standin.waitForReadyRead(200) && standin.state() != QProcess::Running)
                break;
            banner += QString::fromUtf8(standin.readAllStandardOutput());
        }
        // No port was given, so the address is known only from the banner. The alias in it comes
        // from the script.
        const auto match = QRegularExpression("serving (\\S+) alias demo").match(banner);
        QVERIFY2(match.hasMatch(), qPrintable(banner));

        KS::KsInstanceParams instance;
        instance.name = "demo";
        instance.url = match.captured(1);
        KS::CKsCommandLogon logon;
        logon.setLogin("jdoe");
        logon.setPassword("s3cret");
        const KS::CKsSession session = logon.runLogon(instance);
        QCOMPARE(session.token, QString("TOKEN"));

        KS::CKsCommandStatus first;
        QVERIFY(first.exec(session));
        QCOMPARE(first.responseText(), QString("first"));
        KS::CKsCommandStatus second;
        QVERIFY(second.exec(session));
        QCOMPARE(second.errorCode(), 10003);

        standin.kill();
        QVERIFY(standin.waitForFinished(10000));
    }

    // Given a port, it serves there: the bundled sample's stand-in is found at a
    // fixed address.
    void servesOnTheGivenPort()
    {
        // A free port may be taken by another test between the probe and the
        // stand-in's own listen: that attempt ends at once and another port is tried.
        for (int attempt = 0; attempt < 5; ++attempt) {
            // Declared outside the inner block so that the number outlives the probe, whose
            // destructor frees the port before the program is started.
            quint16 port = 0;
            {
                QTcpServer probe; // a free port, released at once
                QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
                port = probe.serverPort();
            }
            QProcess standin;
            standin.start(qEnvironmentVariable("KS_TEST_BUILD_DIR") + "/bin/ks-standin",
                          {"--script", QStringLiteral(KS_TEST_SUPPORT_DIR "/../../examples/sample.standin"),
                           "--port", QString::number(port), "--lifetime", "60"});
            QVERIFY(standin.waitForStarted(10000));
            QString banner;
            for (int i = 0; i < 100 && !banner.contains('\n'); ++i) {
                if (!standin.waitForReadyRead(200) && standin.state() != QProcess::Running)
                    break;
                banner += QString::fromUtf8(standin.readAllStandardOutput());
            }
            // Only an ended process that printed nothing leads to another attempt. A wrong banner
            // goes on to the comparison and fails the test.
            if (banner.isEmpty() && standin.state() != QProcess::Running)
                continue;
            QCOMPARE(banner.trimmed(),
                     QString("ks-standin: serving http://127.0.0.1:%1/ks alias sample").arg(port));
            standin.kill();
            QVERIFY(standin.waitForFinished(10000));
            return;
        }
        QFAIL("no port could be listened on");
    }

    void refusesABadPort_data()
    {
        QTest::addColumn<QString>("port");
        // 0 and 65536 lie just outside the accepted range of 1 to 65535.
        QTest::newRow("zero") << "0";
        QTest::newRow("too large") << "65536";
        QTest::newRow("not a number") << "http";
    }

    void refusesABadPort()
    {
        QFETCH(QString, port);
        QProcess standin;
        standin.start(qEnvironmentVariable("KS_TEST_BUILD_DIR") + "/bin/ks-standin",
                      {"--script", QStringLiteral(KS_TEST_SUPPORT_DIR "/../../examples/sample.standin"),
                       "--port", port});
        // The program has to end by itself here; a bad port that was accepted would show as a
        // failed wait.
        QVERIFY(standin.waitForFinished(10000));
        QCOMPARE(standin.exitCode(), 2);
        QVERIFY(standin.readAllStandardError().contains("--port must be between 1 and 65535"));
    }

    void refusesABadScript()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath("bad.txt");
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("reply notanumber OK\n");
        f.close();
        QProcess standin;
        standin.start(qEnvironmentVariable("KS_TEST_BUILD_DIR") + "/bin/ks-standin", {"--script", script});
        QVERIFY(standin.waitForFinished(10000));
        QCOMPARE(standin.exitCode(), 2);
        // The faulty line is the script's first, and the message must give its number.
        QVERIFY(standin.readAllStandardError().contains("line 1"));
    }
};

QTEST_MAIN(TestStandInProgram)
#include "tst_standin_program.moc"
