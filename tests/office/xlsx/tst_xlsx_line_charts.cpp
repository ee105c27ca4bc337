// Line, radar and scatter charts read from real XLSX files made by openpyxl and by
// LibreOffice, painted, written back and read again by our reader and by openpyxl.

#include "core/number/units.h"
#include "office/xlsx/xlsx_reader.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_axis.h"
#include "sheet/chart/chart_line.h"
#include "sheet/chart/chart_line_shapes.h"
#include "sheet/chart/chart_radar.h"
#include "sheet/chart/chart_scatter.h"
#include "sheet/chart/chart_series.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "xlsx_test_package.h"

#include "support/python_peer.h"
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <QtTest>

using namespace KS;

namespace {

// Flags are spelled 1 and 0 so that the expected lists can stay plain text such as marker1 or
// smooth0.
QString yesNo(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// One line per chart: kind and settings, axes, then per series its values and look.
QStringList chartFacts(CWorkbook& book)
{
    QStringList facts;
    for (CChart* chart : book.sheet(0)->charts()) {
        // Each chart is laid out in the same 400 by 300 rectangle before its facts are taken, so
        // two workbooks compared through this function have gone through the same steps.
        chart->layoutInto(QRect(0, 0, 400, 300));
        // Only the first chart type of the plot area is described; a second type in the same chart
        // would not show in the facts.
        const CChartGraphic& type = *chart->plotArea.chartTypes.at(0);
        QString line = type.elementName();
        // Each cast adds just what its kind has. hiLow is 1 only when the lines exist and their
        // fill is not "no fill", so high-low lines that are present but hidden count as 0.
        if (const auto* l = dynamic_cast<const CLineChart*>(&type))
            line += QStringLiteral(" g%1 marker%2 smooth%3 drop%4 hiLow%5")
                        .arg(l->grouping)
                        .arg(yesNo(l->marker), yesNo(l->smooth), yesNo(l->dropLines != nullptr),
                             yesNo(l->hiLowLines && !l->hiLowLines->lineFill->isNoFill()));
        if (const auto* r = dynamic_cast<const CRadarChart*>(&type))
            line += QStringLiteral(" style%1").arg(r->radarStyle);
        if (const auto* s = dynamic_cast<const CScatterChart*>(&type))
            line += QStringLiteral(" style%1").arg(s->scatterStyle);
        line += QStringLiteral(" blanks%1").arg(chart->dispBlanksAs);
        for (CChartAxis* axis : type.axes)
            line += QStringLiteral(" %1@%2").arg(axis->elementName()).arg(axis->position);
        // Only the visible series are listed, in their order. Whole values print without a decimal
        // point, which is why the expected text reads 3,7,4,1,5.
        for (const CChartSeries* s : type.visibleSeries) {
            QStringList values;
            for (int i = 0; i < s->valueValues.count(); ++i)
                values << QString::number(s->valueValues.at(i).number());
            // The symbol is the one of point 0, so a symbol set on a later point alone does not
            // show. The joined values hold no percent sign, so the arg calls after the first still
            // find their own places.
            line += QStringLiteral(" [%1 sym%2 smooth%3]")
                        .arg(values.join(QLatin1Char(',')))
                        .arg(s->markerSymbol(0, false))
                        .arg(yesNo(s->smooth));
        }
        facts << line;
    }
    return facts;
}

QString fixture(const QString& name)
{
    // KS_FIXTURES_DIR has to be a string literal, because it is joined with "/chart/" while
    // compiling.
    return QStringLiteral(KS_FIXTURES_DIR "/chart/") + name;
}

// The colour a line fill paints with.
QColor lineColour(const CChartSeries& series, int point)
{
    const CShapeProperties style = series.pointStyle(point, false);
    QRect r(0, 0, 10, 10);
    // A style without a line fill gives an invalid colour. QBrush::color describes what is painted
    // for a plain fill only, so the series probed this way need plain line colours.
    return style.lineFill ? style.lineFill->brush(r, 1.0).color() : QColor();
}

// Antialiased strokes cover their centre pixels only where the line runs through them: one
// pixel of the 3 x 3 block around a point on the line has the line's own colour.
bool paintedAround(const QImage& image, const QPoint& at, const QColor& colour)
{
    // The comparison is exact, so a pixel blended with the background does not count. The block
    // runs from one pixel left and above to one pixel right and below, so the point must lie at
    // least one pixel inside the image.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.pixelColor(at + QPoint(dx, dy)) == colour)
                return true;
    return false;
}

} // namespace

// Loads two files of eight charts each and checks them in three ways: the model as text from
// chartFacts, the painted pixels, and a save followed by a second read. Qt Test runs a slot once
// for each row of the slot with the same name plus _data, and QFETCH finds the columns by name and
// type, so both must agree. Each row reads its file into a new workbook, so no chart passes from
// one row to the next; only the logical DPI is shared.
class TestXlsxLineCharts : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase runs once before the first test and cleanupTestCase once after the last, so
    // every layout and pixel probe works at a logical DPI of 96.
    void initTestCase() { setLogicalDpiOverride(96); }
    void cleanupTestCase() { setLogicalDpiOverride(0); }

    void realChartsLoad_data()
    {
        QTest::addColumn<QString>("file");
        // The text follows chartFacts: "lineChart g0 marker1 smooth0" has grouping 0, the group's
        // marker flag set and its smooth flag clear; "catAx@3" is the category axis at position 3,
        // the bottom; "[3,7,4,1,5 sym10 smooth0]" is a series with five values, symbol number 10
        // and no smoothing.
        QTest::addColumn<QStringList>("expected");
        // North, South and West over five categories; the scatter charts take X from column E
        // (X at the bottom, though openpyxl puts both axes at the left).
        // LibreOffice turns radar "standard" into "marker", smooths its line series, drops the
        // drop lines and writes hidden high-low lines.
        // clang-format off
        QTest::newRow("openpyxl") << QStringLiteral("openpyxl_line.xlsx") << QStringList{
            "lineChart g0 marker1 smooth0 drop0 hiLow0 blanks1 catAx@3 valAx@0 [3,7,4,1,5 sym10 smooth0] [5,2,6,3,4 sym5 smooth0] [1,4,2,8,3 sym5 smooth0]",
            "lineChart g1 marker0 smooth0 drop0 hiLow0 blanks1 catAx@3 valAx@0 [3,7,4,1,5 sym5 smooth1] [5,2,6,3,4 sym5 smooth1] [1,4,2,8,3 sym5 smooth1]",
            "lineChart g2 marker0 smooth0 drop1 hiLow1 blanks1 catAx@3 valAx@0 [3,7,4,1,5 sym5 smooth0] [5,2,6,3,4 sym5 smooth0] [1,4,2,8,3 sym5 smooth0]",
            "radarChart style0 blanks1 catAx@0 valAx@0 [3,7,4,1,5 sym5 smooth0] [5,2,6,3,4 sym5 smooth0] [1,4,2,8,3 sym5 smooth0]",
            "radarChart style1 blanks1 catAx@0 valAx@0 [3,7,4,1,5 sym5 smooth0] [5,2,6,3,4 sym5 smooth0] [1,4,2,8,3 sym5 smooth0]",
            "radarChart style2 blanks1 catAx@0 valAx@0 [3,7,4,1,5 sym5 smooth0] [5,2,6,3,4 sym5 smooth0] [1,4,2,8,3 sym5 smooth0]",
            "scatterChart style2 blanks1 valAx@3 valAx@0 [3,7,4,1,5 sym1 smooth0] [5,2,6,3,4 sym8 smooth0]",
            "scatterChart style1 blanks1 valAx@3 valAx@0 [1,4,2,8,3 sym5 smooth0]"};
        // The values are the same as in the first row, so what differs is the look: here the radar
        // category axes stand at position 3 instead of 0, and the third radar chart has symbols 3,
        // 8 and 10 instead of 5 throughout.
        QTest::newRow("LibreOffice") << QStringLiteral("libreoffice_line.xlsx") << QStringList{
            "lineChart g0 marker1 smooth0 drop0 hiLow0 blanks1 catAx@3 valAx@0 [3,7,4,1,5 sym10 smooth1] [5,2,6,3,4 sym5 smooth1] [1,4,2,8,3 sym5 smooth1]",
            "lineChart g1 marker0 smooth0 drop0 hiLow0 blanks1 catAx@3 valAx@0 [3,7,4,1,5 sym5 smooth1] [5,2,6,3,4 sym5 smooth1] [1,4,2,8,3 sym5 smooth1]",
            "lineChart g2 marker0 smooth0 drop0 hiLow0 blanks1 catAx@3 valAx@0 [3,7,4,1,5 sym5 smooth1] [5,2,6,3,4 sym5 smooth1] [1,4,2,8,3 sym5 smooth1]",
            "radarChart style1 blanks1 catAx@3 valAx@0 [3,7,4,1,5 sym5 smooth0] [5,2,6,3,4 sym5 smooth0] [1,4,2,8,3 sym5 smooth0]",
            "radarChart style1 blanks1 catAx@3 valAx@0 [3,7,4,1,5 sym5 smooth0] [5,2,6,3,4 sym5 smooth0] [1,4,2,8,3 sym5 smooth0]",
            "radarChart style2 blanks1 catAx@3 valAx@0 [3,7,4,1,5 sym3 smooth0] [5,2,6,3,4 sym8 smooth0] [1,4,2,8,3 sym10 smooth0]",
            "scatterChart style2 blanks1 valAx@3 valAx@0 [3,7,4,1,5 sym1 smooth0] [5,2,6,3,4 sym8 smooth0]",
            "scatterChart style1 blanks1 valAx@3 valAx@0 [1,4,2,8,3 sym5 smooth0]"};
        // clang-format on
    }
    void realChartsLoad()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        CWorkbook book;
        CXLSXReader reader(&book);
        // QCOMPARE leaves the test on a mismatch, so the sheet below is not touched after a failed
        // read.
        QCOMPARE(reader.read(fixture(file), CXLSXReader::ReadWorkbook), 0);
        // A lost or extra chart fails here with its count, before the long lists are compared.
        QCOMPARE(int(book.sheet(0)->charts().size()), 8);
        for (CChart* chart : book.sheet(0)->charts())
            QVERIFY(chart->isComplete());
        QCOMPARE(chartFacts(book), expected);
    }

    // Painted offscreen; the images are kept under <build>/screenshots for review.
    void paintedCharts_data()
    {
        QTest::addColumn<QString>("file");
        // clang-format off
        QTest::newRow("openpyxl")    << QStringLiteral("openpyxl_line.xlsx");
        QTest::newRow("LibreOffice") << QStringLiteral("libreoffice_line.xlsx");
        // clang-format on
    }
    void paintedCharts()
    {
        QFETCH(QString, file);
        CWorkbook book;
        CXLSXReader reader(&book);
        QCOMPARE(reader.read(fixture(file), CXLSXReader::ReadWorkbook), 0);
        const QString root = qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath());
        QDir dir(root + QStringLiteral("/screenshots"));
        // Creates the folder with any missing parents and also succeeds when it is already there.
        // If it cannot be made, the checked save below fails.
        dir.mkpath(QStringLiteral("."));
        int number = 0;
        for (CChart* chart : book.sheet(0)->charts()) {
            QImage image(400, 300, QImage::Format_ARGB32);
            // A new QImage has undefined pixels. Black also makes the last check of the loop
            // meaningful: the corner can be white only if the chart painted its background.
            image.fill(Qt::black);
            QPainter painter(&image);
            chart->paint(&painter, QRect(0, 0, 400, 300), 1.0);
            painter.end();
            ++number;
            // The image is saved before the probes, so a failing colour check leaves its picture
            // behind. The counter has already been raised, so the first chart of
            // openpyxl_line.xlsx becomes chart_line_openpyxl_line_1.png.
            QVERIFY(image.save(dir.absoluteFilePath(
                QStringLiteral("chart_line_%1_%2.png").arg(QFileInfo(file).baseName()).arg(number))));
            const CChartGraphic& type = *chart->plotArea.chartTypes.at(0);
            // This must stay a reference: the shapes are matched to the series by address, and a
            // copy would match none of them.
            const CChartSeries& last = *type.visibleSeries.back();
            // The last series paints above the others: probe its first straight segment, or
            // inside its filled polygon, for the series' colour.
            std::vector<const CPolylineShape*> lines;
            const CPolygonShape* polygon = nullptr;
            // All polylines of the series are collected so that their number can be checked, while
            // a polygon takes precedence: if there is one, the lines are not looked at.
            for (const auto& shape : chart->shapes) {
                if (const auto* l = dynamic_cast<const CPolylineShape*>(shape.get());
                    l && l->seriesRef == &last)
                    lines.push_back(l);
                if (const auto* p = dynamic_cast<const CPolygonShape*>(shape.get());
                    p && p->seriesRef == &last)
                    polygon = p;
            }
            QPoint probe;
            QColor expected;
            if (polygon) {
                const QRect& plot = chart->plotArea.plotRect;
                const QPointF c((plot.left() + plot.right()) / 2.0, (plot.top() + plot.bottom()) / 2.0);
                // The mean of a triangle's corners lies inside it, here the triangle of the first
                // two polygon points and the plot centre. With corners (200, 50) and (295, 119)
                // and centre (200, 150) the probe is (232, 106).
                probe = ((polygon->pointAt(0) + polygon->pointAt(1) + c) / 3).toPoint();
                QRect r(0, 0, 10, 10);
                // A filled polygon shows the colour of fill, not of lineFill, so lineColour does
                // not serve here.
                expected = last.pointStyle(0, false).fill->brush(r, 1.0).color();
            } else {
                // A series split into several lines, or drawn without one, fails here; front()
                // below needs at least one.
                QCOMPARE(int(lines.size()), 1);
                const CPolylineShape* line = lines.front();
                QVERIFY(line->pointCount() >= 5);
                // A smooth line runs through its knots; a straight one through its segments' middles.
                probe = line->smooth ? line->points[2].toPoint()
                                     : ((line->points[1] + line->points[2]) / 2).toPoint();
                // The straight segment from point 1 to point 2 is expected in the colour of its
                // end point, and pointIndexes turns the place in the line into the data point's
                // index. Points (100, 200) and (180, 120) give the probe (140, 160).
                expected = lineColour(last, line->pointIndexes[2]);
                // After painting, the flag is expected to be set for a straight line and clear for
                // a smooth one.
                QCOMPARE(line->painted, !line->smooth);
            }
            // A probe outside the plot area would test pixels that have nothing to do with the
            // series, so its place is checked before its colour.
            QVERIFY(chart->plotArea.plotRect.contains(probe));
            QVERIFY2(paintedAround(image, probe, expected), qPrintable(expected.name()));
            QCOMPARE(image.pixelColor(2, 2), QColor(Qt::white)); // the chart space's default fill
        }
    }

    void savedChartsReadBack_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("peer");
        // Within the brackets stand the references of the name, the categories and the values. %1
        // to %3 are the three symbols, and %4 is the smooth flag shared by the three series; arg
        // with four strings fills every place in one pass.
        const QString lines = QStringLiteral("ser[Data!B1|Data!$A$2:$A$6|Data!$B$2:$B$6 %1 smooth=%4] "
                                             "ser[Data!C1|Data!$A$2:$A$6|Data!$C$2:$C$6 %2 smooth=%4] "
                                             "ser[Data!D1|Data!$A$2:$A$6|Data!$D$2:$D$6 %3 smooth=%4]");
        // The peer shows a dash for the smooth flag of a radar series, where chartFacts prints
        // smooth0.
        const QString radar = QStringLiteral("ser[Data!B1|Data!$A$2:$A$6|Data!$B$2:$B$6 %1 smooth=-] "
                                             "ser[Data!C1|Data!$A$2:$A$6|Data!$C$2:$C$6 %2 smooth=-] "
                                             "ser[Data!D1|Data!$A$2:$A$6|Data!$D$2:$D$6 %3 smooth=-]");
        const QString scatter =
            QStringLiteral("scatterChart lineMarker ser[Data!B1|Data!$E$2:$E$6|Data!$B$2:$B$6 "
                           "circle smooth=false] ser[Data!C1|Data!$E$2:$E$6|Data!$C$2:$C$6 %1 "
                           "smooth=false]");
        // This series takes its X values from A2:A6, the range the line charts use as categories,
        // while the two series above take column E.
        const QString textX =
            QStringLiteral("scatterChart line ser[Data!D1|Data!$A$2:$A$6|Data!$D$2:$D$6 None "
                           "smooth=false]");
        // Our writer always writes the group's marker and smooth flags and each line series' smooth flag.
        // clang-format off
        QTest::newRow("openpyxl") << QStringLiteral("openpyxl_line.xlsx") << QStringList{
            "lineChart standard marker=true smooth=false drop=false hiLow=false " + lines.arg("triangle", "None", "None", "false"),
            "lineChart stacked marker=false smooth=false drop=false hiLow=false " + lines.arg("None", "None", "None", "true"),
            "lineChart percentStacked marker=false smooth=false drop=true hiLow=true " + lines.arg("None", "None", "None", "false"),
            "radarChart standard " + radar.arg("None", "None", "None"),
            "radarChart marker " + radar.arg("None", "None", "None"),
            "radarChart filled " + radar.arg("None", "None", "None"),
            scatter.arg("None"),
            textX};
        // hiLow is true here although chartFacts gives hiLow0 for the same charts: the peer sees
        // the element, and chartFacts sees that its line has no fill. Saving must therefore keep
        // the hidden lines.
        QTest::newRow("LibreOffice") << QStringLiteral("libreoffice_line.xlsx") << QStringList{
            "lineChart standard marker=true smooth=false drop=false hiLow=true " + lines.arg("triangle", "None", "None", "true"),
            "lineChart stacked marker=false smooth=false drop=false hiLow=true " + lines.arg("None", "None", "None", "true"),
            "lineChart percentStacked marker=false smooth=false drop=false hiLow=true " + lines.arg("None", "None", "None", "true"),
            "radarChart marker " + radar.arg("None", "None", "None"),
            "radarChart marker " + radar.arg("None", "None", "None"),
            "radarChart filled " + radar.arg("None", "None", "None"),
            scatter.arg("None"),
            textX};
        // clang-format on
    }
    void savedChartsReadBack()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, peer);
        CWorkbook book;
        CXLSXReader reader(&book);
        QCOMPARE(reader.read(fixture(file), CXLSXReader::ReadWorkbook), 0);
        // The facts are taken before the save, so the comparison below covers writing and reading
        // together.
        const QStringList before = chartFacts(book);
        // The folder is deleted when this object goes out of scope, so it has to live until the
        // Python run has read the file.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("charts.xlsx"));
        CWorkbook again;
        // Both result codes of the round trip have to be 0 before the second workbook is compared.
        QCOMPARE(KSTest::saveAndReadBack(book, path, again), qMakePair(0, 0));
        QCOMPARE(chartFacts(again), before);

        const KSTest::PythonRun python =
            KSTest::runPython({QStringLiteral(KS_SOURCE_DIR "/line_chart_peer_check.py"), path});
        KS_VERIFY_PYTHON(python);
        // trimmed() removes the newline after the last line; otherwise the split would give an
        // empty ninth entry after the eight charts.
        const QStringList facts = QString(python.out).trimmed().split(QLatin1Char('\n'));
        QCOMPARE(facts, peer);
    }
};

// The class is declared in a .cpp file, so the generated moc code has to be included after it for
// the slots to be found.
QTEST_MAIN(TestXlsxLineCharts)
#include "tst_xlsx_line_charts.moc"
