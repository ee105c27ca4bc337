// The synchronization reader and writer: a 50 MB CSV table (quoted fields,
// CRLF, a BOM) read into columns beside a plain line-by-line read of the same
// file (the floor any reader pays for decoding UTF-8 and finding line ends)
// and beside that read splitting each line into kept fields, the values read
// back one by one,
// and the refill of an inert pattern with 10,000 lines from a reply zip, which
// recalculates the questionnaire once at the end.
#include "core/localization/localization.h"
#include "core/number/units.h"
#include "merge/csv/csv_reader.h"
#include "merge/sync/pattern_sync.h"
#include "merge/sync/synchronization_data.h"
#include "office/office.h"
#include "qst/package/qst_document.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_sheet.h"

#include "pattern_package.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kCsvBytes = 50LL * 1024 * 1024;

// Ten columns, one quoted with a separator inside, one with non-ASCII text.
QByteArray csvRecord(int n)
{
    return QStringLiteral("%1;name %1;\"a;b %1\";%2,5;Zoë %1;x;y;%3;z;last\r\n")
        .arg(n)
        .arg(n % 1000)
        .arg(n * 7)
        .toUtf8();
}

const QString& bigCsvPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("big.csv"));
        QFile file(p);
        file.open(QIODevice::WriteOnly);
        QByteArray chunk = "\xEF\xBB\xBF"
                           "c0;c1;c2;c3;c4;c5;c6;c7;c8;c9\r\n";
        qint64 written = 0;
        for (int n = 0; written < kCsvBytes; ++n) {
            chunk += csvRecord(n);
            if (chunk.size() > 1 << 20) {
                written += file.write(chunk);
                chunk.clear();
            }
        }
        file.write(chunk);
        return p;
    }();
    return path;
}

// Opens the big CSV file once per iteration and hands it to `read`, which returns
// what it counted under `counter`.
template <typename Read> void readBigCsv(benchmark::State& state, const char* counter, Read read)
{
    const QString path = bigCsvPath();
    qint64 count = 0;
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        count = read(file);
    }
    state.counters[counter] = double(count);
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

void BM_PlainLineRead(benchmark::State& state)
{
    readBigCsv(state, "lines", [](QFile& file) {
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        QString line;
        qint64 lines = 0;
        while (stream.readLineInto(&line))
            ++lines;
        benchmark::DoNotOptimize(line);
        return lines;
    });
}
BENCHMARK(BM_PlainLineRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same lines as bytes, without decoding: a floor no text reader reaches.
void BM_PlainByteLineRead(benchmark::State& state)
{
    readBigCsv(state, "lines", [](QFile& file) {
        QByteArray line(4096, Qt::Uninitialized);
        qint64 lines = 0;
        while (file.readLine(line.data(), line.size()) > 0)
            ++lines;
        benchmark::DoNotOptimize(line);
        return lines;
    });
}
BENCHMARK(BM_PlainByteLineRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same lines split at each separator and kept, column by column: the
// allocations any reader that hands out one text per field pays.
void BM_PlainLineSplit(benchmark::State& state)
{
    readBigCsv(state, "records", [](QFile& file) {
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        QString line;
        std::vector<QStringList> columns(10);
        while (stream.readLineInto(&line)) {
            const QStringList fields = line.split(QLatin1Char(';'));
            for (int i = 0; i < fields.size() && i < 10; ++i)
                columns[size_t(i)] << fields.at(i);
        }
        benchmark::DoNotOptimize(columns.data());
        return qint64(columns.front().size());
    });
}
BENCHMARK(BM_PlainLineSplit)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CsvReader(benchmark::State& state)
{
    readBigCsv(state, "records", [](QFile& file) {
        KS::CsvColumnList columns;
        QString error;
        KS::readCsvColumns(columns, &file, error);
        benchmark::DoNotOptimize(columns.data());
        return columns.empty() ? qint64(0) : qint64(columns.front().values.size());
    });
}
BENCHMARK(BM_CsvReader)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every value of the table read back as a string, column after column, as
// the synchronization takes them.
void BM_CsvValuesAt(benchmark::State& state)
{
    QFile file(bigCsvPath());
    file.open(QIODevice::ReadOnly);
    KS::CsvColumnList columns;
    QString error;
    KS::readCsvColumns(columns, &file, error);
    qint64 chars = 0;
    for (auto _ : state) {
        for (const auto& column : columns)
            for (int i = 0; i < column.values.size(); ++i)
                chars += column.values.at(i).size();
    }
    state.counters["chars"] = double(chars);
}
BENCHMARK(BM_CsvValuesAt)->Unit(benchmark::kMillisecond)->Iterations(3);

// Inert pattern "Orders" over A5:D5: name, quantity and price read from the
// server, the line total a formula; B2 sums the totals.
QByteArray inertPackage()
{
    return KSBench::zipOf({
        {"props.xml", KSBench::packagePart("props", QString(), "version=\"8\" ppi=\"96\"")},
        {"workbook.xml", KSBench::packagePart("workbook", "<sheets><sheet name=\"Data\"/></sheets>")},
        {"sheets/sheet0.xml",
         KSBench::packagePart(
             "sheet",
             "<rows><r r=\"2\"><c c=\"2\"><f>SUM(D5:D5)</f></c></r><r r=\"5\"><c c=\"1\" q=\"0\"/>"
             "<c c=\"2\" q=\"1\"/><c c=\"3\" q=\"2\"/><c c=\"4\" q=\"3\"><f>B5*C5</f></c></r></rows>")},
        {"styles.xml", KSBench::packagePart("styles", QString())},
        {"tables.xml", KSBench::packagePart("tables", QString())},
        {"components.xml",
         KSBench::packagePart("qst",
                              "<components><c t=\"o\" h=\"OName\" c=\"1\"/><c t=\"o\" h=\"OQty\" c=\"1\"/>"
                              "<c t=\"o\" h=\"OPrice\" c=\"1\"/><c t=\"o\" h=\"OTotal\"/></components>")},
        {"containers.xml",
         KSBench::packagePart("containers", "<patterns><p s=\"0\" name=\"Orders\" range=\"A5:D5\" "
                                            "addline=\"1\" delline=\"1\"/></patterns>")},
    });
}

QByteArray ordersReply(int lines)
{
    QByteArray csv = "OName;OQty;OPrice\r\n";
    for (int n = 0; n < lines; ++n)
        csv += QStringLiteral("item %1;%2;%3,25\r\n").arg(n).arg(n % 9 + 1).arg(n % 100).toUtf8();
    return KSBench::zipOf({{"patterns/Orders", csv}});
}

void BM_InertSync(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const QByteArray package = inertPackage();
    const QByteArray reply = ordersReply(lines);
    int filled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        KS::CQst document;
        QString error;
        document.loadFromData(package, error);
        QBuffer buffer;
        buffer.setData(reply);
        buffer.open(QIODevice::ReadOnly);
        KS::SynchronizationData data(&document);
        bool modified = false;
        state.ResumeTiming();
        KS::applySyncReply(data, &buffer, modified, error);
        state.PauseTiming();
        auto* sheet = static_cast<KS::CQstSheet*>(document.workbook()->sheet(0));
        filled = sheet->findPattern(QStringLiteral("Orders"))->lineCount();
        state.ResumeTiming();
    }
    state.counters["lines"] = filled;
}
BENCHMARK(BM_InertSync)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    KS::installOfficeServices();
    KS::setLogicalDpiOverride(96);
    KS::CLocalization::instance().setLanguageExact(QStringLiteral("en"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
