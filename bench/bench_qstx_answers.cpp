// A questionnaire package with a keyed pattern of 10,000 answered lines of
// three columns (unique name and number key, a free text). Times reading the
// package, writing it, and the key check over every line.
#include "core/localization/localization.h"
#include "core/number/units.h"
#include "qst/package/qst_document.h"
#include "qst/pattern_builder.h"
#include "qst/qst_sheet.h"
#include "support/qst_package.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kLines = 10000;

QByteArray g_bytes;

QByteArray answeredPackage()
{
    KSTest::QstPackage package;
    package.props(QStringLiteral("version=\"8\" ppi=\"96\""))
        .sheets({QStringLiteral("Data")})
        .components(
            QStringLiteral("<c t=\"e\" h=\"Name\"/><c t=\"e\" h=\"Count\"><constraint type=\"2\"/></c>"
                           "<c t=\"e\" h=\"Note\"/>"))
        .sheet(0, QStringLiteral("<rows><r r=\"2\"><c c=\"1\" q=\"0\"/><c c=\"2\" q=\"1\"/>"
                                 "<c c=\"3\" q=\"2\"/></r></rows>"))
        .containers(QStringLiteral("<patterns><p s=\"0\" name=\"Items\" range=\"A2:C2\" irange=\"A2:C%1\" "
                                   "addline=\"1\" delline=\"1\"><key><components><c i=\"0\"/><c i=\"1\"/>"
                                   "</components></key></p></patterns>")
                        .arg(kLines + 1));
    KS::CQst document;
    QString error;
    if (document.loadFromData(package.bytes(), error) != 0)
        return QByteArray();
    KS::CSheet* sheet = document.workbook()->sheet(0);
    for (int i = 0; i < kLines; ++i) {
        sheet->setCellInput(QStringLiteral("Name %1").arg(i % 60), 1, i + 2);
        sheet->setCellInput(QString::number(i), 2, i + 2);
        sheet->setCellInput(QStringLiteral("note %1").arg(i), 3, i + 2);
    }
    QByteArray bytes;
    return document.saveToData(bytes) == 0 ? bytes : QByteArray();
}

void loadPackage(benchmark::State& state)
{
    for (auto _ : state) {
        KS::CQst document;
        QString error;
        KS::CQstPatternBuilder* items = nullptr;
        if (document.loadFromData(g_bytes, error) != 0 ||
            !(items = document.findPattern(QStringLiteral("Items"))) || items->lineCount() != kLines) {
            state.SkipWithError("the package did not load whole");
            return;
        }
    }
}

void savePackage(benchmark::State& state)
{
    KS::CQst document;
    QString error;
    if (document.loadFromData(g_bytes, error) != 0) {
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

void checkAllKeys(benchmark::State& state)
{
    KS::CQst document;
    QString error;
    KS::CQstPatternBuilder* items = nullptr;
    if (document.loadFromData(g_bytes, error) != 0 ||
        !(items = document.findPattern(QStringLiteral("Items")))) {
        state.SkipWithError("the package did not load");
        return;
    }
    std::vector<KS::CQstPatternKeyProblem> problems;
    for (auto _ : state) {
        if (!items->key().checkAll(problems, false)) {
            state.SkipWithError("unique keys were reported");
            return;
        }
    }
}

} // namespace

BENCHMARK(loadPackage)->Unit(benchmark::kMillisecond);
BENCHMARK(savePackage)->Unit(benchmark::kMillisecond);
BENCHMARK(checkAllKeys)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    KS::setLogicalDpiOverride(96);
    KS::CLocalization::instance().setLanguageExact(QStringLiteral("en"));
    g_bytes = answeredPackage();
    if (g_bytes.isEmpty()) {
        std::fprintf(stderr, "cannot build the questionnaire\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
