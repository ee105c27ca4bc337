// Writing an XLSX package of 1,000,000 cells: the same sheet as the reading
// benchmark (100,000 rows x 10 columns; 70 % numbers, a tenth of them dates;
// 30 % short strings, half of them from a pool of 500 words), built in memory
// once and written to the temporary folder on every iteration.
// bench/xlsx_write_peers.py times LibreOffice, openpyxl and ExcelJS on the same
// data; with --ours it runs this executable in the same rounds.
#include "office/xlsx/xlsx_writer.h"
#include "sheet/workbook/workbook.h"
#include "xlsx_bench_data.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

using KSBench::Lcg;
using KSBench::poolWord;
constexpr int kRows = KSBench::kXlsxRows;
constexpr int kColumns = KSBench::kXlsxColumns;
constexpr int kPoolWords = KSBench::kXlsxPoolWords;

std::unique_ptr<KS::CWorkbook> buildWorkbook()
{
    auto workbook = std::make_unique<KS::CWorkbook>(QStringLiteral("en-US"));
    KS::CSheet* sheet = workbook->insertSheet(QStringLiteral("Data"), 0);
    Lcg random;
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            const quint32 u = random.next() % 100;
            KS::CValue value;
            if (u < 70) {
                if (u < 7) {
                    value.setNumber(double(40000 + random.next() % 8000));
                    value.setDisplayKind(KS::CValue::KindDate);
                } else {
                    value.setNumber((random.next() % 2000000) / 100.0);
                }
            } else {
                value.setString(u < 85 ? poolWord(int(random.next() % kPoolWords))
                                       : QStringLiteral("t%1c%2").arg(r).arg(c - 1));
            }
            sheet->store().values.set(c, r, std::move(value));
        }
    }
    return workbook;
}

void writePackage(benchmark::State& state)
{
    KSBench::ensureGuiApplication();
    const std::unique_ptr<KS::CWorkbook> workbook = buildWorkbook();
    const QString path = QDir::temp().filePath(QStringLiteral("ks_bench_xlsx_written.xlsx"));
    for (auto _ : state) {
        KS::CXLSXWriter writer(workbook.get(), nullptr);
        if (writer.saveToFile(path) != 0)
            state.SkipWithError("the package was not written");
    }
    state.counters["bytes"] = double(QFile(path).size());
}

} // namespace

// Large parts are deflated on several threads: CPU is counted over the whole
// process, and the time reported is the wall clock.
BENCHMARK(writePackage)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

BENCHMARK_MAIN();
