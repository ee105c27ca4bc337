// Bar, column and area charts read from real XLSX files, written back and read
// again by our reader and by openpyxl.

#include "office/xlsx/xlsx_reader.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_axis.h"
#include "sheet/chart/chart_graphic.h"
#include "sheet/chart/chart_series.h"
#include "sheet/chart/chart_shape.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "xlsx_test_package.h"

#include "support/python_peer.h"
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <QtTest>

using namespace KS;

namespace {

// One line per chart: element, direction, grouping, gap, overlap, axis kinds and ranges.
QStringList chartFacts(CWorkbook& book)
{
    // Each chart is laid out in the same fixed rectangle before its facts are read, so the lines
    // taken from two workbooks can be compared, as savedChartsReadBack() does with the book before
    // and after a save.
    QStringList facts;
    for (CChart* chart : book.sheet(0)->charts()) {
        chart->layoutInto(QRect(0, 0, 399, 299));
        // Only the first chart type of a plot area is described; a chart that combines several
        // types would show just its first here.
        const CChartGraphic& type = *chart->plotArea.chartTypes.at(0);
        const auto* grouping = dynamic_cast<const CGroupingChart*>(&type);
        // The 9 marks a type that is not a CGroupingChart. The groupings expected below are 0, 1
        // and 2, so the two cannot be confused.
        QString line = type.elementName() + QStringLiteral(" g%1").arg(grouping ? grouping->grouping : 9);
        // Gap and overlap are printed in the unit the model holds, thousandths of a percent: the
        // column chart gives gap50000 and overlap-20000 where openpyxl reports 50.0 and -20.0 for
        // the same chart.
        if (const auto* bar = dynamic_cast<const CBarChart*>(&type))
            line += QStringLiteral(" %1 gap%2 overlap%3")
                        .arg(bar->horizontal ? "bar" : "col")
                        .arg(bar->gapWidth)
                        .arg(bar->overlap);
        line += QStringLiteral(" series%1").arg(type.visibleSeries.size());
        for (CChartAxis* axis : type.axes)
            line +=
                QStringLiteral(" %1[%2,%3]").arg(axis->elementName()).arg(axis->minimum).arg(axis->maximum);
        facts << line;
    }
    return facts;
}

} // namespace

// Loading, painting and saving are tested apart, each slot reading its fixture into a workbook of
// its own. chartFacts() is the common yardstick: realChartsLoad() pins its lines to written-out
// values, and savedChartsReadBack() then only has to show that a save leaves them unchanged.
class TestXlsxCharts : public QObject
{
    Q_OBJECT

private slots:
    // Only the category range of the area charts differs between the two producers, so it is the
    // one expected value kept per row; the rest of the expected lines serves both files.
    void realChartsLoad_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("areaCategories");
        // LibreOffice's area charts cross at mid-category: four points span [0, 3].
        // clang-format off
        QTest::newRow("openpyxl")    << QStringLiteral("openpyxl_bar_area.xlsx") << QStringLiteral("catAx[0,4]");
        QTest::newRow("LibreOffice") << QStringLiteral("libreoffice_bar_area.xlsx") << QStringLiteral("catAx[0,3]");
        // clang-format on
    }

    void realChartsLoad()
    {
        QFETCH(QString, file);
        QFETCH(QString, areaCategories);
        CWorkbook book;
        CXLSXReader reader(&book);
        QCOMPARE(reader.read(QStringLiteral(KS_FIXTURES_DIR "/chart/") + file, CXLSXReader::ReadWorkbook), 0);
        // QCOMPARE leaves the test function on a mismatch, so a wrong chart count stops here,
        // before front() and the indexing further down.
        QCOMPARE(int(book.sheet(0)->charts().size()), 6);
        for (CChart* chart : book.sheet(0)->charts()) {
            QVERIFY(chart->isComplete());
            for (const auto& type : chart->plotArea.chartTypes) {
                // The count comes first because the next two checks index both axes. They also fix
                // the order, category axis before value axis, in which chartFacts() prints them.
                QCOMPARE(int(type->axes.size()), 2);
                QVERIFY(type->axes[0]->isCategoryAxis() && !type->axes[1]->isCategoryAxis());
                // This compares pointers: the crossing axis has to be resolved to the very axis
                // object in the same chart type.
                QCOMPARE(type->axes[0]->crossingAxis, type->axes[1]);
            }
        }
        // Values 3..8 per category; stacked sums 9, 13, 12, 12; percent axes 0..100.
        // clang-format off
        QStringList expected = {
            "barChart g0 col gap50000 overlap-20000 series3 catAx[0,4] valAx[0,9]",
            "barChart g1 bar gap150000 overlap100000 series3 catAx[0,4] valAx[0,20]",
            "barChart g2 col gap150000 overlap100000 series3 catAx[0,4] valAx[0,100]",
            "areaChart g0 series3 catAx[0,4] valAx[0,9]",
            "areaChart g1 series3 catAx[0,4] valAx[0,14]",
            "areaChart g2 series3 catAx[0,4] valAx[0,100]",
        };
        // clang-format on
        for (int i = 3; i < 6; ++i)
            expected[i].replace(QStringLiteral("catAx[0,4]"), areaCategories);
        // Entries 3 to 5 are the area charts, whose category range was just replaced by the row's.
        // For LibreOffice the first of them becomes "areaChart g0 series3 catAx[0,3] valAx[0,9]".
        QCOMPARE(chartFacts(book), expected);
        // Ranges could come out right with the wrong cells behind them, so one series is also
        // checked for its name, its number of categories and its second value.
        const CChart* column = book.sheet(0)->charts().front();
        const CChartSeries& north = *column->plotArea.chartTypes[0]->series[0];
        QCOMPARE(north.nameText(false), QStringLiteral("North"));
        QCOMPARE(north.categoryValues.count(), 4);
        QCOMPARE(north.valueValues.at(1).number(), 7.0);
    }

    // The charts painted; the images are kept under <build>/screenshots for review.
    void paintedCharts()
    {
        CWorkbook book;
        CXLSXReader reader(&book);
        QCOMPARE(reader.read(QStringLiteral(KS_FIXTURES_DIR "/chart/openpyxl_bar_area.xlsx"),
                             CXLSXReader::ReadWorkbook),
                 0);
        // The build directory comes from the environment, with the temporary directory as the
        // fallback. The mkpath(".") below creates the folder with its parents; without it the
        // saves would fail on a fresh build.
        const QString root = qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath());
        QDir dir(root + QStringLiteral("/screenshots"));
        dir.mkpath(QStringLiteral("."));
        // Theme colours are counted from zero and the four text and background colours come first,
        // so index 4 is the first accent.
        const QColor accent1 = book.themeColor(4)->toQColor();
        int number = 0;
        for (CChart* chart : book.sheet(0)->charts()) {
            QImage image(400, 300, QImage::Format_ARGB32);
            // Black is the background the chart must cover: the white pixel expected at (2, 2) can
            // then only come from the chart's own fill.
            image.fill(Qt::black);
            QPainter painter(&image);
            chart->paint(&painter, QRect(0, 0, 400, 300), 1.0);
            // Painting ends before the image is saved and probed, so both see the finished pixels.
            painter.end();
            QVERIFY(image.save(dir.absoluteFilePath(QStringLiteral("chart_bar_area_%1.png").arg(++number))));
            // The first series is drawn in the first accent at the middle of its first
            // bar, or of its stacked band (standard areas overlap each other).
            const CShape* shape = chart->shapes.front().get();
            const auto* type = dynamic_cast<const CGroupingChart*>(chart->plotArea.chartTypes[0].get());
            // A null point, which is (0, 0), means "no probe". It stays null for a standard area
            // chart, and the colour check is then skipped.
            QPoint probe;
            if (const auto* bar = dynamic_cast<const CBarShape*>(shape))
                probe = bar->rect.center();
            else if (type->grouping != CGroupingChart::Standard)
                probe = dynamic_cast<const CPolygonShape*>(shape)->bounds.center().toPoint() + QPoint(0, 5);
            if (!probe.isNull()) {
                // This comes before the colour check, so a shape laid out beyond the plot area is
                // reported as such and not as a wrong colour.
                QVERIFY(chart->plotArea.plotRect.contains(probe));
                QCOMPARE(image.pixelColor(probe), accent1);
            }
            QCOMPARE(image.pixelColor(2, 2), QColor(Qt::white)); // the chart space's default fill
        }
    }

    void savedChartsReadBack()
    {
        CWorkbook book;
        CXLSXReader reader(&book);
        QCOMPARE(reader.read(QStringLiteral(KS_FIXTURES_DIR "/chart/openpyxl_bar_area.xlsx"),
                             CXLSXReader::ReadWorkbook),
                 0);
        // Taken before the charts are renamed and saved, so the comparison is with what the
        // fixture gave.
        const QStringList before = chartFacts(book);
        // A chart's own name does not name its frame: frames are "Chart " + object id.
        for (int i = 0; i < book.sheetCount(); ++i)
            for (CChart* chart : book.sheet(i)->charts())
                chart->chartName = QStringLiteral("Sales");
        // The directory and the saved file are removed when this object goes out of scope, so the
        // read back, the zip check and the Python run all have to happen within this function.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("charts.xlsx"));
        CWorkbook again;
        QCOMPARE(KSTest::saveAndReadBack(book, path, again), qMakePair(0, 0));
        QCOMPARE(chartFacts(again), before);
        const QString drawing =
            QString::fromUtf8(KSTest::zipEntries(path).value(QStringLiteral("xl/drawings/drawing1.xml")));
        QVERIFY2(drawing.contains(QLatin1String("<xdr:cNvPr id=\"1\" name=\"Chart 1\"/>")),
                 qPrintable(drawing));
        QVERIFY2(drawing.contains(QLatin1String("<xdr:cNvPr id=\"2\" name=\"Chart 2\"/>")),
                 qPrintable(drawing));
        QVERIFY(!drawing.contains(QLatin1String("Sales")));

        const KSTest::PythonRun python =
            KSTest::runPython({QStringLiteral(KS_SOURCE_DIR "/chart_peer_check.py"), path});
        KS_VERIFY_PYTHON(python);
        // Single quotes are dropped so that 'Data'!B1 and Data!B1 compare equal. The output is
        // trimmed before the split, or its final newline would add an empty last entry.
        const QStringList facts =
            QString(python.out).remove(QLatin1Char('\'')).trimmed().split(QLatin1Char('\n'));
        // The six charts plot the same cells, so this text is shared; each entry reads
        // name|categories|values. Only the stacked bar chart has fixed limits, 0 to 20 in steps of
        // 5, matching its valAx[0,20] in realChartsLoad(). The others must show None: a range
        // worked out by layout must not be saved as a fixed one.
        const QString series = QStringLiteral("ser[Data!B1|Data!$A$2:$A$5|Data!$B$2:$B$5] "
                                              "ser[Data!C1|Data!$A$2:$A$5|Data!$C$2:$C$5] "
                                              "ser[Data!D1|Data!$A$2:$A$5|Data!$D$2:$D$5] ");
        // openpyxl gives area charts its own default axes whatever the file holds.
        // clang-format off
        const QStringList expected = {
            "barChart col clustered gap=50.0 overlap=-20.0 " + series + "ax10 b cross100 min=None max=None unit=None ax100 l cross10 min=None max=None unit=None",
            "barChart bar stacked gap=150.0 overlap=100.0 " + series + "ax10 l cross100 min=None max=None unit=None ax100 b cross10 min=0.0 max=20.0 unit=5.0",
            "barChart col percentStacked gap=150.0 overlap=100.0 " + series + "ax10 b cross100 min=None max=None unit=None ax100 l cross10 min=None max=None unit=None",
            "areaChart - standard " + series + "ax10 l cross100 min=None max=None unit=None ax100 l cross10 min=None max=None unit=None",
            "areaChart - stacked " + series + "ax10 l cross100 min=None max=None unit=None ax100 l cross10 min=None max=None unit=None",
            "areaChart - percentStacked " + series + "ax10 l cross100 min=None max=None unit=None ax100 l cross10 min=None max=None unit=None",
        };
        // clang-format on
        QCOMPARE(facts, expected);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class definition.
QTEST_MAIN(TestXlsxCharts)
#include "tst_xlsx_charts.moc"
