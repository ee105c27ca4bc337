// The vector blend of text coverage gives the pixels of the one-pixel blend
// for every coverage, colour and stretch length, and the copy of a text
// composed over a plain fill gives them too wherever the fill is.

#include "ui/sheetview/painting/coverage_blend.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

using namespace KS;

namespace {

// A premultiplied pixel: channels never above its alpha.
quint32 premultipliedPixel(QRandomGenerator& random, bool opaque)
{
    const quint32 alpha = opaque ? 255 : random.bounded(256);
    quint32 pixel = alpha << 24;
    for (int shift : {0, 8, 16})
        pixel |= quint32(random.bounded(int(alpha) + 1)) << shift;
    return pixel;
}

// Coverage with runs of the edge values among partial ones, as glyph
// strokes give: bare and full stretches of four and more, and single pixels.
std::vector<quint8> coverageOf(QRandomGenerator& random, int count, const QString& kind)
{
    std::vector<quint8> coverage(size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        if (kind == "bare")
            coverage[size_t(i)] = 0;
        else if (kind == "full")
            coverage[size_t(i)] = 255;
        else if (kind == "edges")
            coverage[size_t(i)] = quint8((i / 4) % 2 ? 255 : (i % 5 == 0 ? 1 : 0));
        else
            coverage[size_t(i)] = quint8(
                std::vector<int>{0, 0, 255, 255, 1, 254, 128, int(random.bounded(256))}[random.bounded(8)]);
    }
    return coverage;
}

} // namespace

class TestCoverageBlend : public QObject
{
    Q_OBJECT

private slots:
    void vectorBlendIsTheScalarBlend_data()
    {
        QTest::addColumn<quint32>("colour");
        QTest::addColumn<QString>("coverage");
        QTest::addColumn<bool>("opaqueTarget");
        const struct
        {
            const char* name;
            quint32 colour;
        } colours[] = {{"black", 0xFF000000u},
                       {"white", 0xFFFFFFFFu},
                       {"blue", 0xFF2060C0u},
                       {"half transparent", 0x80402010u},
                       {"nearly transparent", 0x01010000u},
                       {"transparent", 0u}};
        for (const auto& c : colours) {
            for (const char* kind : {"bare", "full", "edges", "mixed"}) {
                for (bool opaque : {true, false})
                    QTest::addRow("%s, %s, %s target", c.name, kind, opaque ? "opaque" : "translucent")
                        << c.colour << QString::fromLatin1(kind) << opaque;
            }
        }
    }

    // Every stretch length from none to past several vector steps, at every
    // start, so both the four-pixel steps and the pixels after them count.
    void vectorBlendIsTheScalarBlend()
    {
        QFETCH(quint32, colour);
        QFETCH(QString, coverage);
        QFETCH(bool, opaqueTarget);
        QRandomGenerator random(0x5eed ^ colour);
        for (int count = 0; count <= 37; ++count) {
            const std::vector<quint8> cover = coverageOf(random, count + 3, coverage);
            std::vector<quint32> pixels(size_t(count + 3));
            for (quint32& p : pixels)
                p = premultipliedPixel(random, opaqueTarget);
            for (int start = 0; start < 3; ++start) {
                std::vector<quint32> vector = pixels;
                std::vector<quint32> scalar = pixels;
                blendCoverage(vector.data() + start, cover.data() + start, count, colour);
                blendCoverageScalar(scalar.data() + start, cover.data() + start, count, colour);
                QVERIFY2(vector == scalar,
                         qPrintable(QStringLiteral("%1 pixels from %2").arg(count).arg(start)));
            }
        }
    }

    // Each coverage over each channel value, one colour after another.
    void everyCoverageOverEveryChannel()
    {
        std::vector<quint8> cover(256);
        for (int c = 0; c < 256; ++c)
            cover[size_t(c)] = quint8(c);
        for (quint32 colour : {0xFF000000u, 0xFFFFFFFFu, 0xFF7F8081u, 0xC0806040u}) {
            for (quint32 channel = 0; channel < 256; ++channel) {
                std::vector<quint32> vector(256, 0xFF000000u | channel * 0x010101u);
                std::vector<quint32> scalar = vector;
                blendCoverage(vector.data(), cover.data(), 256, colour);
                blendCoverageScalar(scalar.data(), cover.data(), 256, colour);
                QVERIFY2(vector == scalar, qPrintable(QString::number(channel)));
            }
        }
    }

    // Pixels of the fill take the composed text, any other pixel (a grid
    // line, a neighbour's ink, another fill) is blended as it stands.
    void composedCopyIsTheBlend_data()
    {
        QTest::addColumn<quint32>("colour");
        QTest::addColumn<quint32>("background");
        QTest::addColumn<int>("otherEvery");
        QTest::newRow("black on white, all fill") << 0xFF000000u << 0xFFFFFFFFu << 0;
        QTest::newRow("black on white, a few others") << 0xFF000000u << 0xFFFFFFFFu << 7;
        QTest::newRow("blue on yellow, most others") << 0xFF2060C0u << 0xFFFFF2CCu << 2;
        QTest::newRow("translucent on white, every other") << 0x80402010u << 0xFFFFFFFFu << 1;
    }

    void composedCopyIsTheBlend()
    {
        QFETCH(quint32, colour);
        QFETCH(quint32, background);
        QFETCH(int, otherEvery);
        QRandomGenerator random(0xb1e4d);
        for (int count = 0; count <= 37; ++count) {
            const std::vector<quint8> cover = coverageOf(random, count, QStringLiteral("mixed"));
            std::vector<quint32> composed(size_t(count), background);
            blendCoverageScalar(composed.data(), cover.data(), count, colour);
            std::vector<quint32> pixels(size_t(count), background);
            for (int i = 0; i < count; ++i) {
                if (otherEvery && random.bounded(otherEvery + 1) == 0)
                    pixels[size_t(i)] = premultipliedPixel(random, true);
            }
            std::vector<quint32> copied = pixels;
            std::vector<quint32> blended = pixels;
            blendCoverageOver(copied.data(), cover.data(), count, colour, composed.data(), background);
            blendCoverageScalar(blended.data(), cover.data(), count, colour);
            QVERIFY2(copied == blended, qPrintable(QString::number(count)));
        }
    }

    // A text overflowing its cell lies over two fills: each fill takes its
    // own composed text, a stray pixel anywhere (before, inside or after a
    // step of eight) is blended, and stretches of rows are taken one by one.
    void twoFillsAreEachCopied_data()
    {
        QTest::addColumn<quint32>("colour");
        QTest::addColumn<int>("stray");
        QTest::newRow("black over yellow then white") << 0xFF000000u << -1;
        QTest::newRow("a stray pixel at each place") << 0xFF000000u << 0;
        QTest::newRow("translucent ink, stray pixels") << 0x80402010u << 0;
    }

    void twoFillsAreEachCopied()
    {
        QFETCH(quint32, colour);
        QFETCH(int, stray);
        const quint32 yellow = 0xFFFFF2CCu, white = 0xFFFFFFFFu;
        QRandomGenerator random(0x2f111);
        for (int count = 0; count <= 80; ++count) {
            const std::vector<quint8> cover = coverageOf(random, count, QStringLiteral("mixed"));
            std::vector<quint32> overYellow(size_t(count), yellow), overWhite(size_t(count), white);
            blendCoverageScalar(overYellow.data(), cover.data(), count, colour);
            blendCoverageScalar(overWhite.data(), cover.data(), count, colour);
            for (int split = 0; split <= count; split += qMax(1, count / 7)) {
                for (int at = stray < 0 ? -1 : 0; at < (stray < 0 ? 0 : count); ++at) {
                    std::vector<quint32> pixels(size_t(count), white);
                    std::fill_n(pixels.begin(), split, yellow);
                    if (at >= 0)
                        pixels[size_t(at)] = 0xFF102030u;
                    std::vector<quint32> copied = pixels;
                    std::vector<quint32> blended = pixels;
                    // Two stretches of the same row, as a box's rows are given.
                    const int half = count / 2;
                    const CoverageSpan spans[2] = {{copied.data(), 0, half},
                                                   {copied.data() + half, half, count - half}};
                    blendCoverageSpans(spans, 2, cover.data(), colour, overYellow.data(), yellow,
                                       overWhite.data(), white);
                    blendCoverageScalar(blended.data(), cover.data(), count, colour);
                    QVERIFY2(copied == blended,
                             qPrintable(QStringLiteral("%1 pixels, yellow to %2, stray at %3")
                                            .arg(count)
                                            .arg(split)
                                            .arg(at)));
                }
            }
        }
    }
};

QTEST_MAIN(TestCoverageBlend)
#include "tst_coverage_blend.moc"
