// Questionnaire packages whose one-row pattern (a text, a number, a date, a
// combo and a check box) holds 12,500, 25,000 and 50,000 answered lines: times
// reading and writing the package, and the key check over every line. The
// peer is the same cells as a plain XLSX workbook written by openpyxl
// (qstx_answers_peer.py) and read by our own XLSX reader in the same run.
#include "core/localization/localization.h"
#include "core/number/units.h"
#include "office/office.h"
#include "office/xlsx/xlsx_reader.h"
#include "qst/package/qst_document.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_sheet.h"
#include "sheet/workbook/workbook.h"
#include "support/qst_package.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

// Setup, peer files and benchmark arguments all take their sizes from here, so each benchmark
// finds its package under its own argument.
const int kSizes[] = {12500, 25000, 50000};

// Filled by main before the benchmarks start and keyed by line count.
std::map<int, QByteArray> g_packages;
std::map<int, QString> g_peerFiles;
// Points to a local of main, so it is valid only until main returns; the peer files are removed
// with that folder.
QTemporaryDir* g_folder = nullptr;

// Writes a small package by hand with a single declared row, loads it, fills the answers in
// through the workbook and saves it again, so the benchmarks read what our own writer produced.
// The pattern's irange already spans all lines: answers start in row 2, so 12,500 lines end at row
// 12,501. Any failure to load or save gives an empty array, which main checks.
QByteArray answeredPackage(int lines)
{
    KSTest::QstPackage package;
    package.props(QStringLiteral("version=\"8\" ppi=\"96\""))
        .sheets({QStringLiteral("Data")})
        .components(
            QStringLiteral("<c t=\"e\" h=\"Name\"/><c t=\"e\" h=\"Count\"><constraint type=\"2\"/></c>"
                           "<c t=\"d\" h=\"Day\"/><c t=\"c\" h=\"Place\"/><c t=\"k\" h=\"Done\"/>"))
        .sheet(0,
               QStringLiteral("<datasources><s c=\"D2\" t=\"4\"><v t=\"3\">Paris</v><v t=\"3\">Lyon</v>"
                              "<v t=\"3\">Nice</v></s></datasources>"
                              "<rows><r r=\"2\"><c c=\"1\" q=\"0\"/><c c=\"2\" q=\"1\"/><c c=\"3\" q=\"2\"/>"
                              "<c c=\"4\" d=\"0\" q=\"3\"/><c c=\"5\" q=\"4\"/></r></rows>"))
        .containers(QStringLiteral("<patterns><p s=\"0\" name=\"Items\" range=\"A2:E2\" irange=\"A2:E%1\" "
                                   "addline=\"1\" delline=\"1\"><key><components><c i=\"0\"/><c i=\"1\"/>"
                                   "</components></key></p></patterns>")
                        .arg(lines + 1));
    KS::CQst document;
    QString error;
    if (document.loadFromData(package.bytes(), error) != 0)
        return QByteArray();
    KS::CSheet* sheet = document.workbook()->sheet(0);
    // The same three places as in the data source above, so each combo answer is one of its
    // choices.
    static const char* const places[] = {"Paris", "Lyon", "Nice"};
    for (int i = 0; i < lines; ++i) {
        const int row = i + 2;
        KS::CValue count, day, done;
        count.setNumber(i);
        // Day numbers from 40,000 to 42,999, repeating after 3,000 lines.
        day.setNumber(40000 + i % 3000);
        done.setBoolean(i % 2 == 0);
        KS::Cell{sheet, KS::makeCellAddress(1, row)}.setValue(
            KS::CValue(QStringLiteral("Name %1").arg(i % 60)));
        KS::Cell{sheet, KS::makeCellAddress(2, row)}.setValue(count);
        KS::Cell{sheet, KS::makeCellAddress(3, row)}.setValue(day);
        KS::Cell{sheet, KS::makeCellAddress(4, row)}.setValue(KS::CValue(QString::fromLatin1(places[i % 3])));
        KS::Cell{sheet, KS::makeCellAddress(5, row)}.setValue(done);
    }
    QByteArray bytes;
    return document.saveToData(bytes) == 0 ? bytes : QByteArray();
}

// The peer files, one per size; none when python3 or openpyxl is missing.
void writePeerFiles()
{
    for (const int lines : kSizes) {
        const QString path = g_folder->filePath(QStringLiteral("peer_%1.xlsx").arg(lines));
        QProcess python;
        python.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(KS_SOURCE_DIR "/bench/qstx_answers_peer.py"), path, QString::number(lines)});
        // A script that fails or takes over ten minutes is reported and its size left out of the
        // map; peerXlsxLoad then skips that size and the other benchmarks go on.
        if (python.waitForFinished(600000) && python.exitCode() == 0)
            g_peerFiles[lines] = path;
        else
            std::fprintf(stderr, "peer file of %d lines not written: %s\n", lines,
                         python.readAllStandardError().constData());
    }
}

// The document is created and destroyed inside the loop, so its teardown is part of the measured
// time.
void loadPackage(benchmark::State& state)
{
    const int lines = int(state.range(0));
    for (auto _ : state) {
        KS::CQst document;
        QString error;
        KS::CQstPatternBuilder* items = nullptr;
        // The order of the tests matters: the pattern is looked up only after a successful load,
        // and its lines are counted only once it is found. The count turns a partial load into an
        // error, so it cannot pass for a fast one.
        if (document.loadFromData(g_packages[lines], error) != 0 ||
            !(items = document.findPattern(QStringLiteral("Items"))) || items->lineCount() != lines) {
            state.SkipWithError("the package did not load whole");
            return;
        }
    }
}

// The package is loaded once before timing, and each iteration writes that same document into a
// new, empty array.
void savePackage(benchmark::State& state)
{
    const int lines = int(state.range(0));
    KS::CQst document;
    QString error;
    if (document.loadFromData(g_packages[lines], error) != 0) {
        state.SkipWithError("the package did not load");
        return;
    }
    for (auto _ : state) {
        QByteArray bytes;
        if (document.saveToData(bytes) != 0 || bytes.isEmpty()) {
            state.SkipWithError("the package was not written");
            return;
        }
    }
}

void peerXlsxLoad(benchmark::State& state)
{
    const int lines = int(state.range(0));
    // find is used because operator[] would add an empty path for a missing size.
    const auto found = g_peerFiles.find(lines);
    if (found == g_peerFiles.end()) {
        state.SkipWithError("no peer file (python3-openpyxl missing?)");
        return;
    }
    for (auto _ : state) {
        // A new workbook for each read, so every iteration starts from an empty one, as in
        // loadPackage.
        KS::CWorkbook book;
        KS::CXLSXReader reader(&book);
        if (reader.read(found->second, KS::CXLSXReader::ReadWorkbook) != 0) {
            state.SkipWithError("the peer file did not load");
            return;
        }
    }
}

void checkAllKeys(benchmark::State& state)
{
    const int lines = int(state.range(0));
    KS::CQst document;
    QString error;
    KS::CQstPatternBuilder* items = nullptr;
    if (document.loadFromData(g_packages[lines], error) != 0 ||
        !(items = document.findPattern(QStringLiteral("Items")))) {
        state.SkipWithError("the package did not load");
        return;
    }
    std::vector<KS::CQstPatternKeyProblem> problems;
    for (auto _ : state) {
        // A true result means that no key problem was found, which is the right answer for these
        // lines. The problem list is kept across iterations.
        if (!items->key().checkAll(problems, false)) {
            state.SkipWithError("unique keys were reported");
            return;
        }
    }
}

// Gives each benchmark the same line counts and unit, so their rows in the report can be compared
// directly.
void sizes(benchmark::internal::Benchmark* b)
{
    for (const int lines : kSizes)
        b->Arg(lines);
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(loadPackage)->Apply(sizes);
BENCHMARK(savePackage)->Apply(sizes);
BENCHMARK(peerXlsxLoad)->Apply(sizes);
BENCHMARK(checkAllKeys)->Apply(sizes);

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin when the application object is constructed, so this has to
    // come first. The offscreen plugin lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    KS::installOfficeServices();
    // Fixes the resolution at the same 96 that the package declares as its ppi, whatever the
    // machine's screen.
    KS::setLogicalDpiOverride(96);
    KS::CLocalization::instance().setLanguageExact(QStringLiteral("en"));
    QTemporaryDir folder;
    g_folder = &folder;
    // All packages are built before any benchmark starts, even those that a filter leaves out, and
    // one failure ends the program with an error code.
    for (const int lines : kSizes) {
        g_packages[lines] = answeredPackage(lines);
        if (g_packages[lines].isEmpty()) {
            std::fprintf(stderr, "cannot build the questionnaire of %d lines\n", lines);
            return 1;
        }
    }
    // Must run after g_folder is set, since the files are written there, and before the
    // benchmarks, which look them up.
    writePeerFiles();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
