// Reading an XLSX workbook of 1,000,000 cells (100,000 rows x 10 columns; 70 %
// numbers, a tenth of them dates; 30 % short strings, half of them from a pool
// of 500 words), once with a shared-strings table and once with inline
// strings. The floor is what no reader can avoid: inflating the same parts with
// QuaZip and a bare QXmlStreamReader::readNext loop over them.
//
// The packages are written by the deterministic generator below at first use,
// into the temporary folder, and reused by later runs.
//
// Two more packages are shaped like other programs' files and shared with the
// peer: bench/xlsx_read_peer_files.py writes them (1,000,000 mixed cells as
// openpyxl writes them, inline texts; 1,200,000 cells with a 10 MB
// shared-strings part) and bench/exceljs/read.js times ExcelJS's streaming
// reader on them. Every value is visited; "peakMB" is the process's peak
// resident size, meaningful when one benchmark runs alone (--benchmark_filter).
#include "office/xlsx/xlsx_reader.h"
#include "sheet/workbook/workbook.h"
#include "xlsx_bench_data.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <sys/resource.h>

namespace {

using KSBench::Lcg;
using KSBench::poolWord;
constexpr int kRows = KSBench::kXlsxRows;
constexpr int kColumns = KSBench::kXlsxColumns;
constexpr int kPoolWords = KSBench::kXlsxPoolWords;

const char* const kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The zip must already be open for writing. The error is read only after close(), because closing
// finishes the entry and can itself fail.
bool addPart(QuaZip& zip, const QString& name, const QByteArray& bytes)
{
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
        return false;
    file.write(bytes);
    file.close();
    return file.getZipError() == ZIP_OK;
}

// Returns the path of the package, or an empty string if the zip cannot be created. An existing
// file is taken as it is, without a look inside, so a change to the generated content takes effect
// only under a new file name or once the old file is deleted.
QString generate(bool inlineStrings)
{
    const QString path =
        QDir::temp().filePath(inlineStrings ? QStringLiteral("ks_bench_xlsx_inline_v2.xlsx")
                                            : QStringLiteral("ks_bench_xlsx_shared_v2.xlsx"));
    if (QFile::exists(path))
        return path;
    // Both variants start from a generator in the same state and draw from it in the same order,
    // so they hold the same values in the same cells and differ only in how texts are stored.
    Lcg random;
    QHash<QString, int> sharedIndex;
    QStringList shared;
    // Gives each distinct text one index, in order of first appearance: the first text gets 0, the
    // next different one 1, and a repeat of the first gets 0 again. The list must keep this order,
    // because cells refer to a text by its position.
    auto sharedOf = [&](const QString& s) {
        auto it = sharedIndex.find(s);
        if (it != sharedIndex.end())
            return it.value();
        shared << s;
        return *sharedIndex.insert(s, shared.size() - 1);
    };
    QByteArray sheet;
    // 60 MiB set aside at once, so that appending a million cells does not keep growing and
    // copying the buffer.
    sheet.reserve(60 << 20);
    sheet += QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><worksheet xmlns=\"") +
             kMain + "\"><sheetData>";
    for (int r = 1; r <= kRows; ++r) {
        sheet += "<row r=\"" + QByteArray::number(r) + "\">";
        for (int c = 0; c < kColumns; ++c) {
            const QByteArray ref = QByteArray(1, char('A' + c)) + QByteArray::number(r);
            // Decides the kind of cell: 0 to 6 is a date, 7 to 69 a plain number, 70 to 84 a pool
            // word, 85 to 99 a text of the cell's own. The last kind takes no second draw. The
            // order of draws is part of the data: one draw more or less changes every later cell.
            const quint32 u = random.next() % 100;
            if (u < 70) {
                // A date is a day number from 40000 to 47999 with style 1, the date format in the
                // styles part below. Other numbers run from 0 to 19999.99; 15 significant digits
                // keep 1234.56 from being written with a tail of binary rounding.
                if (u < 7)
                    sheet += "<c r=\"" + ref + "\" s=\"1\"><v>" +
                             QByteArray::number(40000 + random.next() % 8000) + "</v></c>";
                else
                    sheet += "<c r=\"" + ref + "\"><v>" +
                             QByteArray::number((random.next() % 2000000) / 100.0, 'g', 15) + "</v></c>";
            } else {
                // Row and column make the second form differ from cell to cell, as in t12c3, so in
                // the shared variant such a text is not reused by another cell of that form and
                // the table grows with the sheet.
                const QString text = u < 85 ? poolWord(int(random.next() % kPoolWords))
                                            : QStringLiteral("t%1c%2").arg(r).arg(c);
                // The text goes into the XML unescaped, here and in the shared strings part, so
                // generated texts must stay free of characters such as & and the less-than sign.
                if (inlineStrings)
                    sheet += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text.toUtf8() + "</t></is></c>";
                else
                    sheet +=
                        "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(sharedOf(text)) + "</v></c>";
            }
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";

    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return QString();
    // Content types and package relationships are not read here, but other
    // programs (LibreOffice, for a comparison by hand) need them.
    addPart(zip, QStringLiteral("[Content_Types].xml"),
            QByteArray("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"rels\" "
                       "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                       "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                       "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                       "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
                       "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                       "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
                       "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                       "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
                       "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/></Types>"));
    addPart(
        zip, QStringLiteral("_rels/.rels"),
        QByteArray("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   "<Relationship Id=\"rId1\" Type=\"") +
            kRel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    addPart(zip, QStringLiteral("xl/workbook.xml"),
            QByteArray("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRel +
                "\"><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    addPart(
        zip, QStringLiteral("xl/_rels/workbook.xml.rels"),
        QByteArray("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   "<Relationship Id=\"rId1\" Type=\"") +
            kRel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
    // The second cellXfs entry is the one that s="1" on the date cells points to, counting from 0.
    // Its number format 14 is the built-in short date, which is all that marks those cells as
    // dates; cells without s use entry 0.
    addPart(zip, QStringLiteral("xl/styles.xml"),
            QByteArray("<styleSheet xmlns=\"") + kMain +
                "\"><fonts><font><sz val=\"11\"/><name "
                "val=\"Carlito\"/></font></fonts><fills><fill><patternFill/></fill>"
                "</fills><borders><border/></borders><cellStyleXfs><xf/></cellStyleXfs><cellXfs><xf/>"
                "<xf numFmtId=\"14\" applyNumberFormat=\"1\"/></cellXfs><cellStyles><cellStyle "
                "name=\"Normal\" xfId=\"0\"/>"
                "</cellStyles></styleSheet>");
    // Items are written in list order, since the number in a cell is the position of its item
    // here.
    if (!inlineStrings) {
        QByteArray sst = QByteArray("<sst xmlns=\"") + kMain + "\">";
        for (const QString& s : qAsConst(shared))
            sst += "<si><t>" + s.toUtf8() + "</t></si>";
        sst += "</sst>";
        addPart(zip, QStringLiteral("xl/sharedStrings.xml"), sst);
    }
    addPart(zip, QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
    // Closing writes the zip's central directory, without which the file cannot be opened again as
    // a package.
    zip.close();
    return path;
}

// The package is generated before the loop, so writing it is not timed. Each iteration loads into
// a new workbook, so nothing carries over from the one before.
void read(benchmark::State& state, bool inlineStrings)
{
    KSBench::ensureGuiApplication();
    const QString path = generate(inlineStrings);
    for (auto _ : state) {
        auto workbook = std::make_unique<KS::CWorkbook>(QStringLiteral("en-US"));
        {
            // The inner scope destroys the reader while the clock still runs, and before the
            // workbook it points to is freed.
            KS::CXLSXReader reader(workbook.get());
            const int code = reader.read(path, KS::CXLSXReader::ReadWorkbook);
            // Every generated cell holds a value, so the count must be exactly 100,000 x 10 =
            // 1,000,000. Without this check a load that stopped early would pass for a fast one.
            if (code != 0 || workbook->sheet(0)->store().values.count() != quint32(kRows * kColumns))
                state.SkipWithError("the workbook was not read whole");
        }
        state.PauseTiming(); // the workbook's teardown is not reading
        workbook.reset();
        state.ResumeTiming();
    }
}

// Inflate every part and walk its tokens: the least any reader must do.
void floorOf(benchmark::State& state, const QString& path)
{
    for (auto _ : state) {
        QuaZip zip(path);
        zip.open(QuaZip::mdUnzip);
        qint64 tokens = 0;
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            QuaZipFile file(&zip);
            file.open(QIODevice::ReadOnly);
            // The part is inflated whole before parsing starts, so the token loop runs over bytes
            // already in memory.
            const QByteArray bytes = file.readAll();
            QXmlStreamReader xml(bytes);
            // atEnd() also becomes true after a parse error, so a malformed part ends the loop
            // instead of hanging it.
            while (!xml.atEnd()) {
                xml.readNext();
                ++tokens;
            }
        }
        // Makes the count observable, so the compiler cannot drop the work of counting.
        benchmark::DoNotOptimize(tokens);
    }
}

void floor(benchmark::State& state, bool inlineStrings)
{
    KSBench::ensureGuiApplication();
    floorOf(state, generate(inlineStrings));
}

// A package of xlsx_read_peer_files.py, written at first use.
QString peerPackage(const char* name)
{
    const QString path = QDir::temp().filePath(QLatin1String(name));
    // execute() blocks until the script ends. The script is given the folder, not the name of the
    // wanted package.
    if (!QFile::exists(path))
        QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral(KS_SOURCE_DIR "/bench/xlsx_read_peer_files.py"), QDir::tempPath()});
    // Whether the file is there decides the result; an empty string tells the callers to skip
    // their benchmark.
    return QFile::exists(path) ? path : QString();
}

// Linux reports ru_maxrss in kilobytes, hence the division: 204800 becomes 200. The value covers
// the whole process and never falls during its life.
double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The expected number of cells belongs to the named package; a load that yields any other count is
// reported as an error.
void readPeer(benchmark::State& state, const char* name, quint32 cells)
{
    KSBench::ensureGuiApplication();
    const QString path = peerPackage(name);
    if (path.isEmpty()) {
        state.SkipWithError("the peer package was not written (python3-openpyxl?)");
        return;
    }
    double checksum = 0;
    for (auto _ : state) {
        auto workbook = std::make_unique<KS::CWorkbook>(QStringLiteral("en-US"));
        {
            KS::CXLSXReader reader(workbook.get());
            if (reader.read(path, KS::CXLSXReader::ReadWorkbook) != 0 ||
                workbook->sheet(0)->store().values.count() != cells)
                state.SkipWithError("the workbook was not read whole");
        }
        // Every value visited, as the peer does.
        checksum = 0;
        // Numbers add their value, strings their length and true adds 1, so 2.5, "abc" and true
        // give 6.5. Other kinds of value add nothing.
        workbook->sheet(0)->store().values.forEach([&checksum](KS::CellAddress, const KS::CValue& v) {
            if (v.isNumber())
                checksum += v.number();
            else if (v.isString())
                checksum += v.text().size();
            else if (v.isBoolean())
                checksum += v.boolean() ? 1 : 0;
        });
        // The pause comes after the visit, so the measured time covers loading and visiting but
        // not freeing the workbook.
        state.PauseTiming();
        workbook.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(checksum);
    // Read after the workbooks are freed, which does not lower the figure because it is a peak.
    state.counters["peakMB"] = peakResidentMegabytes();
}

// Uses the same package lookup as readPeer, so the floor and the reader work on the same file.
void floorPeer(benchmark::State& state, const char* name)
{
    KSBench::ensureGuiApplication();
    const QString path = peerPackage(name);
    if (path.isEmpty()) {
        state.SkipWithError("the peer package was not written (python3-openpyxl?)");
        return;
    }
    floorOf(state, path);
}
void floorPeerMixed(benchmark::State& state)
{
    floorPeer(state, "ks_bench_peer_mixed.xlsx");
}
void floorPeerShared(benchmark::State& state)
{
    floorPeer(state, "ks_bench_peer_shared.xlsx");
}

// The file name and the cell count go together: if the script writes another number of cells, the
// count here and in readPeerShared must follow.
void readPeerMixed(benchmark::State& state)
{
    readPeer(state, "ks_bench_peer_mixed.xlsx", 1000000);
}
void readPeerShared(benchmark::State& state)
{
    readPeer(state, "ks_bench_peer_shared.xlsx", 1200000);
}

void readShared(benchmark::State& state)
{
    read(state, false);
}
void readInline(benchmark::State& state)
{
    read(state, true);
}
void floorShared(benchmark::State& state)
{
    floor(state, false);
}
void floorInline(benchmark::State& state)
{
    floor(state, true);
}

} // namespace

// Each floor is registered just before the reader of the same package, so their results stand next
// to each other. The fixed count of three replaces the library's own search for a number of
// iterations.
BENCHMARK(floorShared)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(readShared)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(floorInline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(readInline)->Unit(benchmark::kMillisecond)->Iterations(3);
// The reader parses the shared strings on a thread of its own: CPU is the
// process's, beside the wall time.
BENCHMARK(floorPeerMixed)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(readPeerMixed)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(floorPeerShared)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(readPeerShared)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_MAIN();
