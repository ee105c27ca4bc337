// Pictures in rich text from a server, as messages show them, one text edit
// per message with one picture shown at 32 x 32:
//  - repaint/N/S: one more paint of N messages already shown, each with an S x S
//    picture of 24-bit pixels, as a photo (the pictures of all of them are
//    asked for at every paint);
//  - repaintLarge/N: the same with N noisy 512 x 512 pictures, whose data: URLs
//    are 1 MB each, well within what is kept: the cost of finding a picture;
//  - lookup/N: what a paint asks of the document for each of those N pictures,
//    alone (Qt's own parsing of each name left out);
//  - scroll/N/S: N messages in a scroll area scrolled from top to bottom, once
//    shown already;
//  - hostile/K: a message showing one hostile picture, from setHtml to its
//    first paint: 0 the 43-byte GIF of a 16383 x 16383 screen, 1 the 118-byte
//    top-down BMP of 4096 x 60000, 2 the 4096 x 4096 JPEG of 10,000 scans;
//  - drawnBig/K: one more paint of a message showing a 4096 x 4096 picture
//    drawn at 16,384 px a side, 0 of 24-bit pixels, 1 of a palette of two colours.
// Counters: decodes in the timed part, and the growth of the peak resident
// size over the case (building the fixture included).
#include "core/ui/safe_text_document.h"
#include "offscreen_main.h"
#include "support/hostile_images.h"
#include "support/picture_messages.h"

#include <QApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

qint64 statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The peak resident size from now on, in MiB above the present size.
class PeakWatch
{
public:
    PeakWatch()
    {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
        m_base = statusKiB("VmRSS:");
    }
    double growthMiB() const { return (statusKiB("VmHWM:") - m_base) / 1024.0; }

private:
    qint64 m_base;
};

// Runs `step` once untimed, then timed; counts the decodes of a timed run.
template <class Step>
void timeDecodes(benchmark::State& state, const KSTest::PictureMessages& messages, Step step)
{
    step();
    const int before = messages.decodes();
    for (auto _ : state)
        step();
    state.counters["decodes"] = double(messages.decodes() - before) / double(state.iterations());
}

void repaint(benchmark::State& state)
{
    QStringList sources;
    for (int i = 0; i < state.range(0); ++i) {
        const QByteArray png = KSTest::flatRgbPng(int(state.range(1)), qRgb(40 + 7 * i, 200 - 5 * i, 3 * i));
        sources << KSTest::dataUrl(png, QStringLiteral("image/png"));
    }
    PeakWatch peak;
    KSTest::PictureMessages messages(sources);
    messages.showAll();
    timeDecodes(state, messages, [&messages] { messages.paint(); });
    state.counters["peakMiB"] = peak.growthMiB();
}

QStringList noisySources(int count)
{
    QStringList sources;
    QRandomGenerator random(7);
    for (int i = 0; i < count; ++i) {
        QImage image(512, 512, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = 0xff000000u | random.generate();
        }
        sources << KSTest::dataUrl(KSTest::encodedPicture(image, "PNG"), QStringLiteral("image/png"));
    }
    return sources;
}

void repaintLarge(benchmark::State& state)
{
    KSTest::PictureMessages messages(noisySources(int(state.range(0))));
    messages.showAll();
    timeDecodes(state, messages, [&messages] { messages.paint(); });
}

void lookup(benchmark::State& state)
{
    KSUI::SafeTextDocument document;
    QString html;
    QList<QUrl> names;
    for (const QString& source : noisySources(int(state.range(0)))) {
        html += QStringLiteral("<img src=\"%1\" width=\"32\" height=\"32\">").arg(source);
        names << QUrl(source);
    }
    document.setHtml(html);
    for (const QUrl& name : names)
        document.resource(QTextDocument::ImageResource, name);
    for (auto _ : state) {
        for (const QUrl& name : names)
            benchmark::DoNotOptimize(document.resource(QTextDocument::ImageResource, name));
    }
    state.counters["decodes"] = document.decodeCount();
}

void scroll(benchmark::State& state)
{
    PeakWatch peak;
    KSTest::PictureMessages messages(KSTest::largePictureSources(int(state.range(0)), int(state.range(1))));
    messages.showScrolled();
    timeDecodes(state, messages, [&messages] { messages.scrollThrough(); });
    state.counters["peakMiB"] = peak.growthMiB();
}

void hostile(benchmark::State& state)
{
    const QByteArray bytes = state.range(0) == 0   ? KSTest::hugeScreenGif()
                             : state.range(0) == 1 ? KSTest::topDownBmp()
                                                   : KSTest::repeatedScanJpeg(10000);
    const QString html = QStringLiteral("<p>Refused</p><img src=\"data:image/png;base64,%1\">")
                             .arg(QString::fromLatin1(bytes.toBase64()));
    PeakWatch peak;
    int decodes = 0;
    for (auto _ : state) {
        QTextEdit message;
        KSUI::useSafeDocument(&message);
        message.setHtml(html);
        message.resize(300, 200);
        message.show();
        message.grab();
        decodes += qobject_cast<KSUI::SafeTextDocument*>(message.document())->decodeCount();
    }
    state.counters["bytes"] = bytes.size();
    state.counters["decodes"] = decodes;
    state.counters["peakMiB"] = peak.growthMiB();
}

void drawnBig(benchmark::State& state)
{
    QImage image(4096, 4096, QImage::Format_RGB32);
    image.fill(qRgb(30, 120, 200));
    if (state.range(0) == 1)
        image = image.convertToFormat(QImage::Format_Indexed8, {qRgb(30, 120, 200), qRgb(250, 250, 250)});
    const QString html =
        QStringLiteral("<img src=\"%1\" width=\"16384\" height=\"16384\">")
            .arg(KSTest::dataUrl(KSTest::encodedPicture(image, "PNG"), QStringLiteral("image/png")));
    QTextEdit message;
    KSUI::useSafeDocument(&message);
    message.setHtml(html);
    message.resize(600, 400);
    message.show();
    message.grab();
    for (auto _ : state)
        message.grab();
    state.counters["decodes"] = qobject_cast<KSUI::SafeTextDocument*>(message.document())->decodeCount();
}

} // namespace

BENCHMARK(repaint)->Args({5, 4096})->Args({30, 4096})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(repaintLarge)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(lookup)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(scroll)->Args({100, 2048})->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(hostile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(drawnBig)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

KS_OFFSCREEN_BENCHMARK_MAIN()
