// The replies table of a publication with 10,000 entities and 20 axis columns:
// loading the list-replies answer into the replies page (reading the reply,
// then the page's table: model, header and filter lists, the first sort), the
// page's share alone, one filter change on the validation status and one sort
// on a number column.
#include "model/reply/answer_list.h"
#include "pages/replies/replies_page.h"
#include "pages/replies/replies_table_model.h"
#include "protocol/command/reply_reader.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/widgets/cursor_aware_table_view.h"

#include <QApplication>
#include <QHeaderView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kEntities = 10000;
constexpr int kAxes = 20;

// Axis k: every fifth a number, every seventh a date, the others texts; each
// entity has one answer whose status cycles through the four values, every
// tenth a questionnaire not answered.
QString replyText()
{
    QString xml = QStringLiteral("%1\t%1\t<Replies><Columns>").arg(kEntities);
    const char* fixed[] = {"AId", "QId", "DateEnvoi", "ValidationStatus", "HasValidationRight", "Integrated"};
    for (int i = 0; i < 6; ++i)
        xml += QStringLiteral("<C Name=\"%1\" Idx=\"%2\" Ferlon=\"1\"/>").arg(QLatin1String(fixed[i])).arg(i);
    const auto type = [](int k) {
        return k % 5 == 1   ? QStringLiteral("System.Int32")
               : k % 7 == 2 ? QStringLiteral("System.DateTime")
                            : QStringLiteral("System.String");
    };
    for (int k = 0; k < kAxes; ++k)
        xml += QStringLiteral("<C Name=\"Axis %1\" Idx=\"%2\" T=\"%3\" U=\"%4\"/>")
                   .arg(k)
                   .arg(6 + k)
                   .arg(type(k))
                   .arg(k == 0 ? 4 : 0);
    const auto axisValue = [&](int e, int k) {
        if (type(k) == QLatin1String("System.Int32"))
            return QString::number((e * 7919 + k) % 5000);
        if (type(k) == QLatin1String("System.DateTime"))
            return QStringLiteral("%1/%2/2026 10:00:00")
                .arg(1 + e % 28, 2, 10, QLatin1Char('0'))
                .arg(1 + k % 12, 2, 10, QLatin1Char('0'));
        return QStringLiteral("Value %1-%2").arg(k).arg(e % (10 + k * 50));
    };
    xml += QStringLiteral("</Columns><Lines>");
    for (int e = 0; e < kEntities; ++e) {
        const bool answered = e % 10 != 0;
        xml += QStringLiteral("<L><V Idx=\"0\">%1</V><V Idx=\"1\">%2</V>")
                   .arg(answered ? 100000 + e : 0)
                   .arg(200000 + e);
        if (answered)
            xml += QStringLiteral("<V Idx=\"2\">2026-01-%1T10:00:00</V><V Idx=\"3\">%2</V>")
                       .arg(1 + e % 28, 2, 10, QLatin1Char('0'))
                       .arg(e % 3);
        xml += QStringLiteral("<V Idx=\"4\">1</V>");
        if (e % 4 == 0)
            xml += QStringLiteral("<V Idx=\"5\">2026-01-15T08:00:00</V>");
        for (int k = 0; k < kAxes; ++k)
            xml += QStringLiteral("<V Idx=\"%1\">%2</V>").arg(6 + k).arg(axisValue(e, k));
        xml += QStringLiteral("</L>");
    }
    xml += QStringLiteral("</Lines><Entities>");
    for (int e = 0; e < kEntities; ++e) {
        const bool answered = e % 10 != 0;
        xml += QStringLiteral("<E ValidationStatus=\"%1\" HasAnswers=\"%2\"><Axes>")
                   .arg(answered ? e % 3 : 0)
                   .arg(answered ? 1 : 0);
        for (int k = 0; k < kAxes; ++k)
            xml += QStringLiteral("<A>%1</A>").arg(axisValue(e, k));
        xml += answered ? QStringLiteral("</Axes><List><AId>%1</AId></List></E>").arg(100000 + e)
                        : QStringLiteral("</Axes><List><QId>%1</QId></List></E>").arg(200000 + e);
    }
    return xml + QStringLiteral("</Entities></Replies>");
}

// The replies page, fed as its reload feeds it once the answer arrived.
struct RepliesTable
{
    KSUI::RepliesPage page;
    RepliesTable()
    {
        page.resize(1400, 700);
        page.show();
        QApplication::processEvents();
    }
    void load(const QString& reply)
    {
        KS::CKsAnswerList list;
        if (!KS::readReplyDocument(reply, &list, 2) || int(list.entities.size()) != kEntities)
            qFatal("the reply list did not read");
        fill(std::move(list));
    }
    void fill(KS::CKsAnswerList list)
    {
        page.showAnswers(std::move(list));
        QApplication::processEvents();
    }
};

const QString& reply()
{
    static const QString text = replyText();
    return text;
}

// Reading the answer alone, the part of the load that comes before the table.
void readReply(benchmark::State& state)
{
    for (auto _ : state) {
        KS::CKsAnswerList list;
        benchmark::DoNotOptimize(KS::readReplyDocument(reply(), &list, 2));
    }
}

void load(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<RepliesTable>();
        state.ResumeTiming();
        table->load(reply());
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
}

// The table's share of the load: the answer already read.
void fill(benchmark::State& state)
{
    KS::CKsAnswerList list;
    KS::readReplyDocument(reply(), &list, 2);
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<RepliesTable>();
        KS::CKsAnswerList copy = list;
        state.ResumeTiming();
        table->fill(std::move(copy));
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
}

void filterChange(benchmark::State& state)
{
    RepliesTable table;
    table.load(reply());
    KSUI::FilterableHeaderView* header = table.page.header();
    const QVariantList everything = header->columnValues(1);
    int round = 0;
    for (auto _ : state) {
        // Waiting only, then every status again.
        header->setSectionFilter(1, round++ % 2 == 0 ? QVariantList{QStringLiteral("Waiting")} : everything);
        QApplication::processEvents();
    }
}

void sortByNumber(benchmark::State& state)
{
    RepliesTable table;
    table.load(reply());
    const int numberColumn = KSUI::RepliesTableModel::FixedColumns + 1;
    int round = 0;
    for (auto _ : state) {
        table.page.table()->sortByColumn(numberColumn,
                                         round++ % 2 == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
        QApplication::processEvents();
    }
}

} // namespace

BENCHMARK(readReply)->Unit(benchmark::kMillisecond);
BENCHMARK(load)->Unit(benchmark::kMillisecond);
BENCHMARK(fill)->Unit(benchmark::kMillisecond);
BENCHMARK(filterChange)->Unit(benchmark::kMillisecond);
BENCHMARK(sortByNumber)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    reply(); // made once, outside the timings
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
