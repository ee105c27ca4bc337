// Number text and XML throughput: every number written to XML goes through
// doubleToString, and every workbook part through the SAX reader.
#include "core/number/number_helpers.h"
#include "core/xml/sax_reader.h"
#include "core/xml/xml_writer.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

namespace {

const double kValues[] = {0.1, 1.0 / 3, 123456.789, -2.5e-7, 42.0, 1e20, 3.14159265358979, 0.0};

void BM_doubleToStringAutomatic(benchmark::State& state)
{
    for (auto _ : state) {
        for (double v : kValues)
            benchmark::DoNotOptimize(KS::doubleToString(v));
    }
    // An item is one number, so each pass over the array counts as eight.
    state.SetItemsProcessed(state.iterations() * int(sizeof(kValues) / sizeof(kValues[0])));
}
BENCHMARK(BM_doubleToStringAutomatic);

void BM_doubleToStringFixed(benchmark::State& state)
{
    // Same values as above, but with two fixed decimals and a comma as the decimal separator.
    for (auto _ : state) {
        for (double v : kValues)
            benchmark::DoNotOptimize(
                KS::doubleToString(v, KS::DoubleFixed, 2, QLatin1Char(','), nullptr, QChar(), false));
    }
    state.SetItemsProcessed(state.iterations() * int(sizeof(kValues) / sizeof(kValues[0])));
}
BENCHMARK(BM_doubleToStringFixed);

void BM_parseDouble(benchmark::State& state)
{
    // Sign, fraction and exponent are all present; the value is -12.3456789.
    const QString text = QStringLiteral("-12345.6789e-3");
    for (auto _ : state)
        benchmark::DoNotOptimize(KS::parseDouble(text, QLatin1Char('.')));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_parseDouble);

// Serves both as the work timed by BM_writeSheet and as the input of BM_readSheet. RowReader looks
// for the names row and v, so they must change in both places together.
QByteArray sheetDocument(int rows)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    KS::CXmlWriter w(&buffer, true);
    w.writeStartElement(QStringLiteral("sheetData"));
    for (int r = 1; r <= rows; ++r) {
        w.writeStartElement(QStringLiteral("row"));
        w.writeAttributeInt(QStringLiteral("r"), r);
        // Row 1 holds 0.37, 1.37 and so on up to 9.37.
        for (int c = 0; c < 10; ++c)
            w.writeValueElementDouble(QStringLiteral("c"), QStringLiteral("v"), r * 0.37 + c);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}

void BM_writeSheet(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(sheetDocument(int(state.range(0))));
    // Ten values per row: 1000 rows count as 10,000 items an iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 10);
}
BENCHMARK(BM_writeSheet)->Arg(1000);

// Asks for collection at the start of each row element and, at its end, adds up the v attributes
// of the children gathered in it. Other elements are not collected.
class RowReader : public KS::CMixedSAXParser<bool>
{
public:
    double sum = 0;

protected:
    void startElement(KS::CSAXElement& e, bool& collect) override
    {
        collect = e.name == QLatin1String("row");
    }
    void endElement(KS::CSAXElement& e) override
    {
        if (e.name == QLatin1String("row")) {
            for (const auto& c : e.children)
                sum += c->attributeDouble(QStringLiteral("v"));
        }
    }
};

void BM_readSheet(benchmark::State& state)
{
    // Built once outside the loop, so only parsing is timed.
    const QByteArray bytes = sheetDocument(int(state.range(0)));
    for (auto _ : state) {
        // The sum is not reset by the class, so a new reader is needed to start from 0.
        RowReader reader;
        benchmark::DoNotOptimize(reader.parse(bytes));
        benchmark::DoNotOptimize(reader.sum);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_readSheet)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
