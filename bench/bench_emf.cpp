/*
 * Builds a synthetic EMF metafile in memory and times its conversion to SVG. The metafile is put
 * together record by record: a record is opened with its type and a blank size, its fields are
 * appended, and closing it fills the size in. The coordinates and colours come from a generator
 * with a fixed seed, so the bytes are the same in each run. The finished data is built once per
 * process and shared by the benchmark and by the --write option, which saves it to a file and
 * exits without timing anything.
 */
#include "office/emf/emf_converter.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kRecords = 200000;

class Writer
{
public:
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_data.append(b, 4);
    }
    void i32(qint32 v) { u32(quint32(v)); }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_data.append(b, 2);
    }
    // Returns the record's offset and not a pointer, because the buffer may move as fields are
    // appended. The zero holds the place of the size until end() is called with this offset.
    int begin(quint32 type)
    {
        const int at = m_data.size();
        u32(type);
        u32(0);
        return at;
    }
    void end(int at)
    {
        // Records are kept to a multiple of 4 bytes. The size counts the 8 bytes of type and size
        // and the padding too: a record with one 32-bit field has 12.
        while (m_data.size() % 4)
            m_data.append('\0');
        qToLittleEndian(quint32(m_data.size() - at), m_data.data() + at + 4);
    }
    QByteArray m_data;
};

// A deterministic metafile of header, 200,000 drawing and state records and
// EOF: pens and brushes created and selected, lines, 16-bit polylines and
// polygons, rectangles, ellipses, text and saved states, on a 1000 x 1000 page.
QByteArray makeEmf()
{
    Writer w;
    int at = w.begin(1);
    // The bounds in pixels, then the frame in hundredths of a millimetre. The two agree with the
    // device size written below, 1920 pixels over 508 mm: 1000 * 508 / 1920 = 264.58 mm, hence
    // 26458.
    for (qint32 v : {0, 0, 999, 999, 0, 0, 26458, 26458})
        w.i32(v);
    w.u32(0x464D4520);
    w.u32(0x10000);
    // Holds the place of the file size, which is not known until the last record is written.
    w.u32(0);
    // The records of the loop plus the header and EOF.
    w.u32(kRecords + 2);
    w.u16(8);
    w.u16(0);
    w.u32(0);
    w.u32(0);
    w.u32(0);
    for (qint32 v : {1920, 1080, 508, 286})
        w.i32(v);
    w.end(at);

    quint32 seed = 12345;
    auto next = [&seed](quint32 mod) {
        // The unsigned product wraps around, which the generator relies on. The low 8 bits are
        // dropped as they repeat after few steps; the result lies between 0 and mod - 1. Each call
        // moves the seed on, so one draw more or less changes all the values after it.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % mod;
    };
    for (int i = 0; i < kRecords; ++i) {
        switch (i % 10) {
        case 0: // pen
            at = w.begin(38);
            w.u32(1 + i % 2);
            w.u32(0);
            w.i32(1 + int(next(4)));
            w.i32(0);
            w.u32(next(0xFFFFFF));
            w.end(at);
            break;
        case 1: // select it
            at = w.begin(37);
            w.u32(1 + i % 2);
            w.end(at);
            break;
        case 2: // brush, selected by the next record of the cycle
            at = w.begin(39);
            w.u32(3);
            w.u32(0);
            w.u32(next(0xFFFFFF));
            w.u32(0);
            w.end(at);
            break;
        case 3:
            at = w.begin(37);
            w.u32(3);
            w.end(at);
            break;
        case 4: { // 16-bit polyline of 8 points
            // 8 bytes of type and size, 16 of bounds, 4 of point count and 8 points of 4 bytes
            // make 60, so no padding is added.
            at = w.begin(87);
            for (int k = 0; k < 4; ++k)
                w.i32(0);
            w.u32(8);
            for (int k = 0; k < 8; ++k) {
                w.u16(quint16(next(1000)));
                w.u16(quint16(next(1000)));
            }
            w.end(at);
            break;
        }
        case 5: { // 16-bit polygon of 5 points
            at = w.begin(86);
            for (int k = 0; k < 4; ++k)
                w.i32(0);
            w.u32(5);
            for (int k = 0; k < 5; ++k) {
                w.u16(quint16(next(1000)));
                w.u16(quint16(next(1000)));
            }
            w.end(at);
            break;
        }
        case 6: { // rectangle or ellipse
            at = w.begin(next(2) ? 43 : 42);
            // The corner stays below 900 and the extent below 100, so the far edge is at most 899
            // + 99 = 998 and the shape stays on the page. An extent of 0 can occur.
            const qint32 x = qint32(next(900)), y = qint32(next(900));
            w.i32(x);
            w.i32(y);
            w.i32(x + qint32(next(100)));
            w.i32(y + qint32(next(100)));
            w.end(at);
            break;
        }
        case 7: // move and line
            // Sets the current point; the line record that follows in the cycle starts from it.
            at = w.begin(27);
            w.i32(qint32(next(1000)));
            w.i32(qint32(next(1000)));
            w.end(at);
            break;
        case 8:
            at = w.begin(54);
            w.i32(qint32(next(1000)));
            w.i32(qint32(next(1000)));
            w.end(at);
            break;
        default: { // a short text, or a saved state every hundredth record
            // True for i = 9, 109, 209 and so on: 2,000 of the 20,000 records that reach this
            // branch save the state, the rest write text.
            if (i % 100 == 9) {
                at = w.begin(33);
                w.end(at);
                break;
            }
            at = w.begin(84);
            for (int k = 0; k < 4; ++k)
                w.i32(0);
            w.i32(1);
            // The two scales are floats written as raw bits; 0x3F800000 is 1.0.
            w.u32(0x3F800000);
            w.u32(0x3F800000);
            w.i32(qint32(next(900)));
            w.i32(qint32(next(900)));
            w.u32(6);
            // Offset of the characters from the start of the record, equal to the bytes written
            // before them: 8 of type and size, 16 of bounds, 12 of mode and scales, 8 of position,
            // 12 of count, offset and options, 16 of rectangle and 4 of spacing offset. A field
            // added before the text would change it.
            w.u32(76);
            w.u32(0);
            for (int k = 0; k < 4; ++k)
                w.i32(0);
            w.u32(0);
            for (char c : {'L', 'a', 'b', 'e', 'l', char('0' + i % 10)})
                w.u16(quint16(c));
            w.end(at);
            break;
        }
        }
    }
    at = w.begin(14);
    w.u32(0);
    w.u32(16);
    // EOF repeats its own size as its last field: 8 + 3 * 4 = 20.
    w.u32(20);
    w.end(at);
    // Bytes of the header: the file's size.
    char size[4];
    qToLittleEndian(quint32(w.m_data.size()), size);
    // Offset 48 is the field left at zero in the header: 8 bytes of type and size, 32 of bounds
    // and frame, 8 of signature and version come before it. The replacement has the same length,
    // so nothing moves.
    w.m_data.replace(48, 4, size, 4);
    return w.m_data;
}

const QByteArray& emf()
{
    static const QByteArray data = makeEmf();
    return data;
}

void convertLargeEmf(benchmark::State& state)
{
    qint64 svgBytes = 0;
    for (auto _ : state) {
        QByteArray svg;
        QBuffer out(&svg);
        KS::CEmfConverter converter;
        const bool ok = converter.convert(emf(), &out);
        if (!ok)
            state.SkipWithError("conversion failed");
        svgBytes = svg.size();
        benchmark::DoNotOptimize(svg.data());
    }
    // Counts the records of the loop only, without the header and EOF, so the rate reads as
    // records per second.
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.counters["emf_bytes"] = double(emf().size());
    state.counters["svg_bytes"] = double(svgBytes);
}

} // namespace

BENCHMARK(convertLargeEmf)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Constructed ahead of the --write handling and the benchmarks, after the platform is chosen.
    QGuiApplication app(argc, argv);
    // --write FILE saves the metafile, to time another converter on the same input.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--write") == 0) {
            QFile f(QString::fromLocal8Bit(argv[i + 1]));
            if (!f.open(QIODevice::WriteOnly) || f.write(emf()) != emf().size())
                return 1;
            std::printf("wrote %d bytes\n", int(emf().size()));
            return 0;
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
