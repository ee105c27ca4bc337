// The answer page on a large questionnaire: a pattern of 10,000 answered lines of three
// columns (60 distinct names, numbers, a free text). Times opening the file in
// the page, opening the pattern filter dialog on the names column, and one
// check change in it (a preview over every line). Then printing a sheet of
// 50 x 2,000 cells (cell of column c, row r holds r * 100 + c) to a PDF file at
// 150 and 1200 DPI (A4, 1 cm margins, no scaling); bench/answer_print_peer.py
// times LibreOffice converting the same cells. Peak memory is printed last; run
// one benchmark alone (--benchmark_filter) to see its own peak.
#include "answer/dialogs/pattern_filter_dialog.h"
#include "answer/page/answer_page.h"
#include "answer/page/answer_page_services.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/localization/localization.h"
#include "core/number/units.h"
#include "qst/package/qst_document.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_sheet.h"
#include "sheet/workbook/workbook.h"
#include "support/qst_package.h"
#include "ui/kit/filters/select_all_proxy_model.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kLines = 10000;

QString g_path;

QString writeLargePackage(const QString& path)
{
    KSTest::QstPackage package;
    package.props(QStringLiteral("version=\"8\" ppi=\"96\""))
        .serverInfo(QStringLiteral("csntId=\"1A\" qsntId=\"3E8\""),
                    QStringLiteral("<repo>R1</repo><ConsoAddr>conso@example.org</ConsoAddr>"))
        .sheets({QStringLiteral("Data")})
        .components(
            QStringLiteral("<c t=\"e\" h=\"Name\"/><c t=\"e\" h=\"Count\"><constraint type=\"2\"/></c>"
                           "<c t=\"e\" h=\"Note\"/>"))
        .sheet(0, QStringLiteral("<rows><r r=\"2\"><c c=\"1\" q=\"0\"/><c c=\"2\" q=\"1\"/>"
                                 "<c c=\"3\" q=\"2\"/></r></rows>"))
        .containers(QStringLiteral("<patterns><p s=\"0\" name=\"Items\" range=\"A2:C2\" irange=\"A2:C%1\" "
                                   "addline=\"1\" delline=\"1\" filter=\"1\"/></patterns>")
                        .arg(kLines + 1));
    if (!package.write(path))
        return QString();
    // Saved once, the package carries its answers part and opens for answering.
    KS::CQst document;
    QString error;
    if (document.load(path, error) != 0)
        return QString();
    // The initial lines are copies of the template: the answers are typed in.
    KS::CSheet* sheet = document.workbook()->sheet(0);
    for (int i = 0; i < kLines; ++i) {
        sheet->setCellInput(QStringLiteral("Name %1").arg(i % 60), 1, i + 2);
        sheet->setCellInput(QString::number(i * 7 % 1000), 2, i + 2);
        sheet->setCellInput(QStringLiteral("note %1").arg(i), 3, i + 2);
    }
    return document.save(path) == 0 ? path : QString();
}

void openInPage(benchmark::State& state)
{
    for (auto _ : state) {
        KSUI::AnswerPage page;
        page.openPath(g_path, false, false);
        if (page.openedQstPath().isEmpty() || !page.qst().findPattern(QStringLiteral("Items")) ||
            page.qst().findPattern(QStringLiteral("Items"))->lineCount() != kLines) {
            state.SkipWithError("the questionnaire did not open whole");
            return;
        }
        state.PauseTiming();
        page.qst().modified = false;
        state.ResumeTiming();
    }
}

struct OpenedPage
{
    OpenedPage()
    {
        page.openPath(g_path, false, false);
        pattern = page.qst().findPattern(QStringLiteral("Items"));
    }
    ~OpenedPage() { page.qst().modified = false; }
    KSUI::AnswerPage page;
    KS::CQstPatternBuilder* pattern = nullptr;
};

void filterDialogOpen(benchmark::State& state)
{
    OpenedPage opened;
    for (auto _ : state) {
        KS::CDlgPatternFilter dialog(opened.pattern, KS::makeCellAddress(1, 2));
        if (!dialog.rowModel() || dialog.rowModel()->rowCount() != 60) {
            state.SkipWithError("the names column does not list its 60 names");
            return;
        }
    }
}

void filterCheckChange(benchmark::State& state)
{
    OpenedPage opened;
    KS::CDlgPatternFilter dialog(opened.pattern, KS::makeCellAddress(1, 2));
    KSUI::SelectAllProxyModel* model = dialog.selectAllModel();
    bool checked = false;
    for (auto _ : state) {
        checked = !checked;
        model->setData(model->index(1, 0), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    // One name of 60 checked: the preview hides every other line.
    model->setData(model->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    const KS::CSheet* sheet = opened.pattern->sheet();
    int shown = 0;
    for (int r = 2; r < kLines + 2; ++r)
        shown += sheet->rows().entry(r).flags & KS::HeaderEntry::FilteredOut ? 0 : 1;
    if (shown != kLines / 60 + (kLines % 60 > 0 ? 1 : 0))
        state.SkipWithError("the preview does not show the checked name's lines");
}

constexpr int kPrintColumns = 50;
constexpr int kPrintRows = 2000;

QString g_printPath;
std::unique_ptr<KSUI::AnswerPage> g_printPage;

// The page holding the print sheet, filled once (not timed).
KSUI::AnswerPage& printPage()
{
    std::unique_ptr<KSUI::AnswerPage>& page = g_printPage;
    if (!page) {
        page = std::make_unique<KSUI::AnswerPage>();
        page->openPath(g_printPath, false, false);
        KS::CSheet* sheet = page->qst().workbook()->sheet(0);
        for (int row = 1; row <= kPrintRows; ++row) {
            for (int column = 1; column <= kPrintColumns; ++column)
                sheet->setCellInput(QString::number(row * 100 + column), column, row);
        }
        page->qst().modified = false;
    }
    return *page;
}

void printToPdf(benchmark::State& state)
{
    const int dpi = int(state.range(0));
    KSUI::AnswerPage& page = printPage();
    if (page.openedQstPath().isEmpty()) {
        state.SkipWithError("the print questionnaire did not open");
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
    int pages = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setResolution(dpi);
        printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        pages = page.printOn(printer);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["pages"] = pages;
    state.counters["pdf_KiB"] = double(QFileInfo(path).size()) / 1024.0;
    state.counters["peak_MiB"] = double(usage.ru_maxrss) / 1024.0;
}

} // namespace

BENCHMARK(printToPdf)->Arg(150)->Arg(1200)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(openInPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(filterDialogOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(filterCheckChange)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    KS::setLogicalDpiOverride(96);
    KS::CLocalization::instance().setLanguageExact(QStringLiteral("en"));
    KS::ErrorManager errors;
    QMutex logMutex;
    KS::AppContext::install(&errors, &logMutex);
    KSUI::installAnswerPage();

    // Outside the temporary folder, so that the page treats it as a user's file.
    const QString parent = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(parent);
    QTemporaryDir dir(parent + QStringLiteral("/bench-XXXXXX"));
    g_path = writeLargePackage(dir.filePath(QStringLiteral("large.qstx")));
    if (g_path.isEmpty()) {
        std::fprintf(stderr, "cannot write the questionnaire\n");
        return 1;
    }
    g_printPath = dir.filePath(QStringLiteral("print.qstx"));
    if (!KSTest::QstPackage().sheets({QStringLiteral("Data")}).write(g_printPath)) {
        std::fprintf(stderr, "cannot write the print questionnaire\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_printPage.reset();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MiB\n", double(usage.ru_maxrss) / 1024.0);
    KS::AppContext::uninstall();
    return 0;
}
