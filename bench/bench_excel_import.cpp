// The Excel import of a pattern of 30 columns: the questionnaire's own export
// of N lines (2,000, 5,000, 10,000, 20,000) imported into a questionnaire whose
// pattern holds one empty line. Measured: the plain XLSX reader on the file
// (the floor), the importer's load on its thread, the name analysis, the
// preparation with each of its stages (read back from the questionnaire's log),
// the diff the wizard computes, and the apply step.
#include "core/localization/localization.h"
#include "core/number/units.h"
#include "merge/diff/diff.h"
#include "merge/diff/diffable_pattern.h"
#include "merge/excel/diffable_excel_pattern.h"
#include "merge/excel/excel_importer.h"
#include "office/office.h"
#include "office/xlsx/xlsx_reader.h"
#include "pattern_package.h"
#include "qst/package/qst_document.h"
#include "qst/package/qst_export.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_sheet.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

// Has to match the pattern's range A5:AD5 below, as AD is the 30th column.
constexpr int kColumns = 30;

QByteArray bigPackage()
{
    QString components;
    QString cells;
    for (int c = 0; c < kColumns; ++c) {
        components += QStringLiteral("<c t=\"e\" h=\"%1\"/>").arg(KSBench::patternColumnName(c));
        // The cell's column counts from 1 and its component from 0: the first cell has c=1 and
        // q=0, the last c=30 and q=29.
        cells += QStringLiteral("<c c=\"%1\" q=\"%2\"/>").arg(c + 1).arg(c);
    }
    return KSBench::patternPackage(components, cells, QStringLiteral("A5:AD5"));
}

QTemporaryDir& folder()
{
    // Made on first use and deleted with its contents when the process ends. The exported
    // workbooks and the import logs both go here.
    static QTemporaryDir dir;
    return dir;
}

// The export of a questionnaire whose pattern holds `rows` filled lines.
const QString& exportedWorkbook(int rows)
{
    // Each row count is exported once per process, however many benchmarks ask for it. The
    // returned reference stays good when other sizes are added later, since std::map does not move
    // its elements.
    static std::map<int, QString> paths;
    auto found = paths.find(rows);
    if (found != paths.end())
        return found->second;
    KS::CQst document(QStringLiteral("en-US"));
    QString error;
    document.loadFromData(bigPackage(), error);
    auto* sheet = static_cast<KS::CQstSheet*>(document.workbook()->sheet(0));
    KS::CQstPatternBuilder* pattern = sheet->findPattern(QStringLiteral("Big"));
    // The package's pattern already has one line, so rows - 1 are added. For 2,000 rows the lines
    // then fill sheet rows 5 to 2004.
    pattern->appendLines(rows - 1, true);
    for (int line = 0; line < rows; ++line) {
        for (int c = 0; c < kColumns; ++c)
            KS::Cell{sheet, KS::makeCellAddress(c + 1, 5 + line)}.setValue(
                KS::CValue(KSBench::patternValueText(line, c)));
    }
    const QString path = folder().filePath(QStringLiteral("big_%1.xlsx").arg(rows));
    QStringList warnings;
    KS::exportQuestionnaireToXlsx(&document, path, warnings, error);
    return paths.emplace(rows, path).first->second;
}

// The questionnaire an import goes into: the same package as the exported one, but with its
// pattern left at the single empty line. A new one per iteration means no import finds the rows of
// an earlier one.
struct Target
{
    Target()
    {
        // The counter gives each target a log file of its own, so stage() cannot pick up the times
        // of another import. The path is set before the package is loaded.
        document.logFilePath = folder().filePath(QStringLiteral("import_%1.log").arg(++serial));
        QFile::remove(document.logFilePath);
        QString error;
        document.loadFromData(bigPackage(), error);
    }
    // The milliseconds of a stage as the importer logged it last.
    double stage(const QString& prefix) const
    {
        QFile file(document.logFilePath);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // Searched from the end, so that a stage logged more than once gives its latest time.
        for (int i = lines.size() - 1; i >= 0; --i) {
            const int at = lines[i].indexOf(prefix);
            if (at >= 0) {
                // The search for the number starts at the prefix, so a time standing earlier in
                // the same line is not taken. A line with "gatherDatas took 35 ms" gives 35; a
                // missing file, stage or number gives -1.
                const QRegularExpressionMatch m =
                    QRegularExpression(QStringLiteral("(\\d+) ms")).match(lines[i], at);
                return m.hasMatch() ? m.captured(1).toDouble() : -1;
            }
        }
        return -1;
    }
    static inline int serial = 0;
    KS::CQst document{QStringLiteral("en-US")};
};

void BM_PlainXlsxRead(benchmark::State& state)
{
    // Any export this size still needs is done here, ahead of the loop, and stays out of the
    // measured time.
    const QString& path = exportedWorkbook(int(state.range(0)));
    for (auto _ : state) {
        // A new workbook per iteration, so each read starts from an empty one; building and
        // freeing it count in the time.
        KS::CWorkbook workbook(QStringLiteral("EN-us"));
        KS::CXLSXReader reader(&workbook);
        benchmark::DoNotOptimize(reader.read(path, KS::CXLSXReader::ReadImport));
    }
    state.counters["rows"] = double(state.range(0));
}

// The importer's load and name analysis on the calling thread, for the load on
// its own thread below: a new thread starts with a fresh allocation arena.
void BM_ImporterReadOnCallingThread(benchmark::State& state)
{
    const QString& path = exportedWorkbook(int(state.range(0)));
    for (auto _ : state) {
        // Loading the target package is not part of what is compared, so it runs with the clock
        // stopped. This importer gets no path: readWorkbook() takes it and runs right here.
        state.PauseTiming();
        Target target;
        KS::CQstExcelImporter importer(&target.document);
        state.ResumeTiming();
        QString message;
        benchmark::DoNotOptimize(importer.readWorkbook(path, message));
    }
    state.counters["rows"] = double(state.range(0));
}

// The importer's load on its own thread, then each step on this one.
void BM_ExcelImport(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const QString& path = exportedWorkbook(rows);
    double load = 0, analyse = 0, prepare = 0, diffMs = 0, apply = 0;
    double moDictionary = 0, containers = 0, gather = 0, dictionary = 0, patterns = 0, assign = 0;
    int incoming = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Target target;
        // With the path given here, start() can load the file on the importer's own thread.
        KS::CQstExcelImporter importer(&target.document, path);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        importer.start();
        // The steps below work on what the thread has loaded, so they must not begin before it has
        // ended. The load time is elapsed time, with the start of the thread included.
        importer.wait();
        load = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        QString message;
        importer.analyseNames(message);
        // Takes the sheets the analysis found importable, all of them, as a user who leaves none
        // out would. It has to come after analyseNames() and before prepare().
        importer.setSelectedSheets(importer.importableSheets());
        analyse = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        importer.prepare(message);
        prepare = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        for (const KS::ExcelPatternImport& entry : importer.patternRows()) {
            // The two sides of the comparison: the pattern as it stands in the target, and the
            // rows read from the workbook for it. Building both counts in diff_rows_ms, as does
            // copying the rows below.
            const KS::DiffablePattern local(entry.pattern);
            const KS::DiffableExcelPattern remote(entry.pattern, entry.values);
            KS::PatternDiff result = KS::diff(local, remote, true, true);
            result.isIdentical();
            incoming = remote.rowCount();
            // Stands in for the choices made in the wizard: each incoming row is taken over,
            // whatever the comparison says. This must be done before apply(), which is given no
            // rows as an argument.
            std::vector<KS::RowValues>& resolved = importer.resolvedRows()[entry.pattern];
            for (int i = 0; i < remote.rowCount(); ++i)
                resolved.push_back(remote.row(i));
        }
        diffMs = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        importer.apply();
        apply = double(timer.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        // The prefixes must match the log's wording exactly; one that is not found shows up as -1
        // in its counter. Reading the log is kept out of the measured time.
        moDictionary = target.stage(QStringLiteral("BuildMODictionary took"));
        containers = target.stage(QStringLiteral("resolveNameContainers took"));
        gather = target.stage(QStringLiteral("gatherDatas took"));
        dictionary = target.stage(QStringLiteral("buildMainDictionary took"));
        patterns = target.stage(QStringLiteral("Pattern preparation took"));
        assign = target.stage(QStringLiteral("assignCellToItems took"));
        state.ResumeTiming();
    }
    state.counters["rows"] = incoming;
    // These variables are overwritten in each iteration, so the counters describe the last import.
    // With the single iteration set below, that is the only one.
    state.counters["load_ms"] = load;
    state.counters["analyse_ms"] = analyse;
    state.counters["prepare_ms"] = prepare;
    state.counters["diff_rows_ms"] = diffMs;
    state.counters["apply_ms"] = apply;
    // Milliseconds to microseconds, shared among the rows: 40 ms for 2,000 rows is 20 per row.
    // Without incoming rows it is 0, which avoids a division by zero.
    state.counters["apply_us_per_row"] = incoming > 0 ? apply * 1000 / incoming : 0;
    state.counters["mo_ms"] = moDictionary;
    state.counters["containers_ms"] = containers;
    state.counters["gather_ms"] = gather;
    state.counters["dictionary_ms"] = dictionary;
    state.counters["patterns_ms"] = patterns;
    state.counters["assign_ms"] = assign;
}

// Uses the same row counts as the two benchmarks below, so that one exported file serves all three
// and their times can be set side by side.
BENCHMARK(BM_PlainXlsxRead)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImporterReadOnCallingThread)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ExcelImport)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The office services, the fixed 96 dpi and the language are all in place before any benchmark
    // builds a questionnaire, so the results do not hang on the machine's screen or language
    // settings.
    KS::installOfficeServices();
    KS::setLogicalDpiOverride(96);
    KS::CLocalization::instance().setLanguageExact(QStringLiteral("en"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
