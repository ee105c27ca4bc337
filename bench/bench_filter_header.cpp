// A filterable table of 10 columns x 50,000 rows: header repaint on hover, opening
// a column's value popup (again, and first after a data change), and the header
// check box of a checkable column.
#include "ui/kit/filters/filter_selection_popup.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QMouseEvent>
#include <QTableView>
#include <QVector>
#include <memory>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 50000;
constexpr int kColumns = 10;
constexpr int kChecked = 9;

// Column 0 has a distinct value per row, columns 1-8 a few values, column 9 a check box.
class BigModel : public QAbstractTableModel
{
public:
    BigModel() : m_checked(kRows, false) {}
    int rowCount(const QModelIndex& = QModelIndex()) const override { return kRows; }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return kColumns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.column() == kChecked)
            return role == Qt::CheckStateRole
                       ? QVariant(int(m_checked[index.row()] ? Qt::Checked : Qt::Unchecked))
                       : QVariant();
        if (role != Qt::DisplayRole)
            return QVariant();
        if (index.column() == 0)
            return QStringLiteral("Reply %1").arg(index.row());
        return QStringLiteral("Value %1").arg(index.row() % (3 + index.column()));
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (index.column() != kChecked || role != Qt::CheckStateRole)
            return false;
        m_checked[index.row()] = value.toInt() == Qt::Checked;
        emit dataChanged(index, index);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return QAbstractTableModel::flags(index) | Qt::ItemIsUserCheckable;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return QVariant();
        if (role == Qt::DisplayRole)
            return QStringLiteral("Column %1").arg(section);
        if (role == Qt::CheckStateRole && section == kChecked)
            return int(Qt::Unchecked);
        return QVariant();
    }

private:
    QVector<bool> m_checked;
};

struct Table
{
    BigModel model;
    KSUI::CGenericFilterProxyModel proxy;
    QTableView view;
    KSUI::FilterableHeaderView* header = new KSUI::FilterableHeaderView(Qt::Horizontal);
    Table()
    {
        proxy.setSourceModel(&model);
        proxy.setDynamicSortFilter(true);
        view.setHorizontalHeader(header);
        view.setModel(&proxy);
        QObject::connect(header, &KSUI::FilterableHeaderView::filterUpdated, &proxy,
                         &KSUI::CGenericFilterProxyModel::updateFilter);
        QObject::connect(header, &KSUI::FilterableHeaderView::checkboxTriggered, &proxy,
                         &KSUI::CGenericFilterProxyModel::updateGlobalCheckState);
        view.resize(1400, 600);
        for (int c = 0; c < kColumns; ++c)
            view.setColumnWidth(c, 130);
        view.show();
        // A filter on one column, so the header's marks and the check state have work to do.
        header->setSectionFilter(1, {QStringLiteral("Value 1"), QStringLiteral("Value 2")});
        QApplication::processEvents();
    }
    void move(const QPoint& at)
    {
        QMouseEvent event(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &event);
    }
};

// Made on first use and destroyed in main, while the application still exists.
std::unique_ptr<Table> g_table;

Table& table()
{
    if (!g_table)
        g_table = std::make_unique<Table>();
    return *g_table;
}

void hoverRepaint(benchmark::State& state)
{
    Table& t = table();
    int section = 0;
    for (auto _ : state) {
        section = (section + 1) % kColumns;
        t.move(QPoint(t.header->sectionViewportPosition(section) + 40, t.header->height() / 2));
        t.header->viewport()->repaint();
    }
}

void popupOpening(benchmark::State& state)
{
    Table& t = table();
    const int column = int(state.range(0));
    for (auto _ : state) {
        t.header->openFilterPopup(column);
        KSUI::CFilterSelectionPopup* popup = t.header->openPopup();
        popup->repaint();
        state.PauseTiming();
        popup->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

// The first opening after the data changed: the column's values, their list
// order and their index are made again, and the filter no longer shares the
// value list.
void popupOpeningCold(benchmark::State& state)
{
    Table& t = table();
    const int column = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        emit t.model.layoutAboutToBeChanged();
        emit t.model.layoutChanged();
        QApplication::processEvents();
        state.ResumeTiming();
        t.header->openFilterPopup(column);
        KSUI::CFilterSelectionPopup* popup = t.header->openPopup();
        popup->repaint();
        state.PauseTiming();
        popup->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void headerCheckBox(benchmark::State& state)
{
    Table& t = table();
    for (auto _ : state) {
        t.proxy.updateGlobalCheckState(kChecked);
        t.header->viewport()->repaint();
    }
}

} // namespace

BENCHMARK(hoverRepaint)->Unit(benchmark::kMillisecond);
// Column 0: 50,000 distinct values; column 1: 4 values.
BENCHMARK(popupOpening)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(popupOpeningCold)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(headerCheckBox)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_table.reset();
    return 0;
}
