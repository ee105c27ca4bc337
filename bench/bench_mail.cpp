// A mail with a 20 MB attachment built and delivered by our SMTP client to a
// local aiosmtpd, next to Python's smtplib sending the same message to the
// same server. Needs /usr/bin/python3 with Debian's python3-aiosmtpd.
#include "answer/mail/mime_file.h"
#include "answer/mail/mime_message.h"
#include "answer/mail/mime_text.h"
#include "answer/mail/smtp_client.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// The size is a multiple of four, so the 5,242,880 32-bit words drawn in start() cover the buffer
// exactly.
constexpr int kAttachmentBytes = 20 * 1024 * 1024;

// Owns the scratch folder, the attachment file in it and the server process that both benchmarks
// deliver to. The folder is declared before the process, so it is destroyed after it and is still
// there while the server shuts down.
struct Fixture
{
    QTemporaryDir dir;
    QString attachment;
    QProcess sink;
    quint16 port = 0;

    bool start()
    {
        attachment = dir.filePath("answers.bin");
        QFile f(attachment);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        // The buffer can start uninitialized because fillRange overwrites all of it. The fixed
        // seed gives the same attachment on every run, which keeps runs comparable.
        QByteArray bytes(kAttachmentBytes, Qt::Uninitialized);
        QRandomGenerator gen(42);
        gen.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        f.write(bytes);
        f.close();
        QDir(dir.path()).mkdir("out");
        // The server's stderr goes straight to the benchmark's own, so its stdout carries the port
        // line that is parsed below.
        sink.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sink.start("/usr/bin/python3", {QStringLiteral(KS_SOURCE_DIR "/tests/support/smtp_sink.py"),
                                        "--lifetime", "600", "--outdir", dir.filePath("out")});
        if (!sink.waitForReadyRead(20000))
            return false;
        // The server announces its port as a line such as "PORT 40123"; mid(5) drops the
        // five-character prefix and leaves "40123".
        const QByteArray line = sink.readLine().trimmed();
        if (!line.startsWith("PORT "))
            return false;
        port = quint16(line.mid(5).toUInt());
        return true;
    }

    // Keeps the sink's stdout pipe and output folder from growing.
    void drain()
    {
        // No event loop runs here, so QProcess takes in pipe data only when it is waited on. The
        // zero timeout collects what has already arrived without blocking.
        sink.waitForReadyRead(0);
        sink.readAllStandardOutput();
        for (const QString& f : QDir(dir.filePath("out")).entryList(QDir::Files))
            QFile::remove(dir.filePath("out/" + f));
    }

    ~Fixture()
    {
        // Closing the server's stdin comes first, then it has five seconds to exit by itself
        // before it is killed.
        sink.closeWriteChannel();
        if (!sink.waitForFinished(5000))
            sink.kill();
    }
};

// Whichever benchmark runs first starts the server, and the other reuses it with the same port and
// attachment. The second static makes start() run once, and a failed start ends the program.
Fixture& fixture()
{
    static Fixture f;
    static const bool started = f.start();
    if (!started)
        qFatal("the SMTP sink did not start");
    return f;
}

// Linux gives ru_maxrss in kilobytes. It is the high-water mark of the whole process and never
// falls, so it also includes the 20 MB buffer that start() filled.
long peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void BM_OurClient(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        SmtpClient client("127.0.0.1", f.port, SmtpClient::PlainTcp);
        client.setResponseTimeout(60000);
        MimeMessage message;
        EmailAddress sender("s@x.org", "Korvane");
        EmailAddress to("a@x.org");
        message.setSender(&sender);
        message.addTo(&to);
        message.setSubject("Korvane Answer Environment R Report 1,2");
        MimeText body("Answers attached.");
        MimeAttachment file(new QFile(f.attachment));
        message.addPart(&body);
        message.addPart(&file);
        if (!client.connectToServer() || !client.login() || !client.sendMail(message)) {
            // SkipWithError only marks the run as failed; the loop has to be left explicitly.
            state.SkipWithError("delivery failed");
            break;
        }
        client.quit();
        // Emptying the server's output folder is housekeeping, so the clock stands still for it.
        state.PauseTiming();
        f.drain();
        state.ResumeTiming();
    }
    state.counters["peak_rss_MB"] = double(peakRssMb());
}

void BM_PythonSmtplib(benchmark::State& state)
{
    Fixture& f = fixture();
    // Times only the build and delivery inside Python, not the interpreter start.
    const QString script = QStringLiteral(R"(
import smtplib, sys, time
from email import policy
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText
from email.mime.application import MIMEApplication
t = time.perf_counter()
m = MIMEMultipart()
m["From"] = "Korvane <s@x.org>"; m["To"] = "a@x.org"; m["Subject"] = "Korvane Answer Environment R Report 1,2"
m.attach(MIMEText("Answers attached.", "plain", "utf-8"))
with open(sys.argv[1], "rb") as fh:
    part = MIMEApplication(fh.read(), Name="answers.bin")
part["Content-Disposition"] = 'attachment; filename="answers.bin"'
m.attach(part)
with smtplib.SMTP("127.0.0.1", int(sys.argv[2])) as s:
    s.sendmail("s@x.org", ["a@x.org"], m.as_bytes(policy=policy.SMTP))
print(time.perf_counter() - t)
)");
    for (auto _ : state) {
        QProcess py;
        // With -c, sys.argv[0] is "-c" itself, so the script finds the attachment path in argv[1]
        // and the port in argv[2].
        py.start("/usr/bin/python3", {"-c", script, f.attachment, QString::number(f.port)});
        if (!py.waitForFinished(120000) || py.exitCode() != 0) {
            state.SkipWithError("smtplib failed");
            break;
        }
        // The script's printed result is in seconds, the unit SetIterationTime expects.
        state.SetIterationTime(py.readAllStandardOutput().trimmed().toDouble());
        f.drain();
    }
}

} // namespace

// Real time is used because much of a delivery is spent waiting for another process, which CPU
// time would not show.
BENCHMARK(BM_OurClient)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PythonSmtplib)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char** argv)
{
    // The application object has to exist before the fixture starts its process and the client
    // uses the network.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
