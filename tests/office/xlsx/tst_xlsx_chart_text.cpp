// Charts with titles, legends and data labels read from a real XLSX file (made by
// openpyxl), painted, written back and read again by our reader and by openpyxl.

#include "core/localization/localization.h"
#include "core/number/units.h"
#include "office/xlsx/xlsx_reader.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_graphic.h"
#include "sheet/chart/chart_series.h"
#include "sheet/chart/chart_text_shape.h"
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

// Checks that the texts of six charts stay the same through loading, painting and saving. Titles
// and data labels are taken from the shapes that a layout produces and legend entries from the
// legend, and textFacts turns them into one line per chart. The same expected lines are used
// before saving and after reading back, and a Python script then describes the saved file
// independently. The fixed DPI and language set at the start apply to both tests.
const char* const kFixture = KS_FIXTURES_DIR "/chart/openpyxl_text.xlsx";

// One line per chart: title text, legend position and entries, label texts.
QStringList textFacts(CWorkbook& book)
{
    // Not a passive query: each chart is laid out anew, so shape pointers taken before the call
    // should not be used after it.
    QStringList facts;
    for (CChart* chart : book.sheet(0)->charts()) {
        // Text shapes exist only after a layout. The rectangle is the same on every call, so a
        // difference between two results comes from the workbook and not from the space available.
        chart->layoutInto(QRect(0, 0, 399, 299));
        QString line = chart->plotArea.chartTypes.at(0)->elementName();
        QStringList labels;
        // Labels keep the order of the shapes. In the first chart that is series by series,
        // "3|7|4|1" first; in the second it is category by category, "North; A|South; A".
        for (const auto& shape : chart->shapes)
            if (const auto* text = dynamic_cast<const CTextShape*>(shape.get())) {
                // This sort key marks the chart title. Every other text shape is counted as a
                // label.
                if (text->sortKey() == 1300000000)
                    line += QStringLiteral(" title=") + text->text;
                else
                    labels << text->text;
            }
        // A chart without a legend leaves this part out altogether. The position is written as its
        // number: in the first fixture 0 goes with the script's "b", 1 with "tr", 2 with "l", 3
        // with "r" and 4 with "t".
        if (chart->legend) {
            line += QStringLiteral(" legend%1[").arg(chart->legend->position);
            // Each entry is followed by a space, the last one too, which is why the expected lines
            // have a space before the bracket.
            for (const CLegendEntry& entry : chart->legend->entries)
                line += entry.text + QLatin1Char(' ');
            line += QLatin1Char(']');
        }
        // Labels are joined by a bar because their own text can contain semicolons and spaces.
        facts << line + QStringLiteral(" labels[") + labels.join(QLatin1Char('|')) + QLatin1Char(']');
    }
    return facts;
}

} // namespace

// Both tests follow the same path with a different source file: facts, painting, saving, facts
// again, then the script.
class TestXlsxChartText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Text sizes and so the layout depend on the DPI; it is fixed before the first chart is
        // laid out.
        setLogicalDpiOverride(128);
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
    }

    void loadsPaintsAndSaves()
    {
        CWorkbook book;
        CXLSXReader reader(&book);
        QCOMPARE(reader.read(QString::fromLatin1(kFixture), CXLSXReader::ReadWorkbook), 0);
        // The expected lines are matched to the charts by position, so their number is settled
        // first.
        QCOMPARE(int(book.sheet(0)->charts().size()), 6);
        // In the third chart only the first series has labels, and its point 1 has settings of its
        // own: the value 7 stands among three series names.
        const QStringList facts = textFacts(book);
        // clang-format off
        const QStringList expected = {
            "barChart title=Quarterly sales legend0[North South West ] labels[3|7|4|1|5|2|6|3|1|4|2|8]",
            "barChart title=Sales by region legend3[North South West ] labels[North; A|South; A|West; A|North; B|South; B|West; B|North; C|South; C|West; C|North; D|South; D|West; D]",
            "barChart title=North legend2[West South North ] labels[North|7|North|North]",
            "areaChart legend4[North South West ] labels[3|7|4|1|5|2|6|3|1|4|2|8]",
            "areaChart legend1[West South North ] labels[]",
            "barChart legend3[North South West ] labels[]",
        };
        // clang-format on
        QCOMPARE(facts, expected);

        // Painted: the images are kept under <build>/screenshots for review.
        const QString root = qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath());
        QDir dir(root + QStringLiteral("/screenshots"));
        // Creates the folder with its parents; saving an image would not.
        dir.mkpath(QStringLiteral("."));
        int number = 0;
        for (CChart* chart : book.sheet(0)->charts()) {
            QImage image(400, 300, QImage::Format_ARGB32);
            image.fill(Qt::black);
            QPainter painter(&image);
            chart->paint(&painter, QRect(0, 0, 400, 300), 1.0);
            painter.end();
            QVERIFY(image.save(dir.absoluteFilePath(QStringLiteral("chart_text_%1.png").arg(++number))));
            // Checked after painting, when the shapes are those of the painted layout: a title or
            // label that was laid out but skipped by the painter fails here.
            for (const auto& shape : chart->shapes)
                if (const auto* text = dynamic_cast<const CTextShape*>(shape.get()))
                    QVERIFY(text->painted);
        }

        // Must outlive the script run below, since its destructor deletes the saved file.
        QTemporaryDir temporary;
        const QString path = temporary.filePath(QStringLiteral("text.xlsx"));
        CWorkbook again;
        QCOMPARE(KSTest::saveAndReadBack(book, path, again), qMakePair(0, 0));
        // The second workbook is held against the fixed list, so an error present in both
        // workbooks would not go unnoticed.
        QCOMPARE(textFacts(again), expected);

        const KSTest::PythonRun python =
            KSTest::runPython({QStringLiteral(KS_SOURCE_DIR "/chart_text_peer_check.py"), path});
        // Checks the run itself before its output is split and compared.
        KS_VERIFY_PYTHON(python);
        // Trimming drops the final line break, which would otherwise add an empty seventh line.
        const QStringList peer = python.out.trimmed().split(QLatin1Char('\n'));
        // openpyxl reads a separator only from a "val" attribute, which the schema does not have.
        // clang-format off
        const QStringList read = {
            "barChart title=rich:Quarterly sales legend=b dLbls[showVal pos=outEnd]",
            "barChart title=ref:Data!$F$20 legend=r dLbls[showCatName,showSerName pos=ctr]",
            "barChart title=auto overlay=True legend=l ser0[showSerName pos=None pt1]",
            "areaChart title=- legend=t dLbls[showVal pos=None]",
            "areaChart title=- legend=tr",
            "barChart title=- legend=r manual",
        };
        // clang-format on
        QCOMPARE(peer, read);
    }

    // LibreOffice's copy: rich titles, labels and legends in its own forms load, paint, save and
    // read back whole.
    void libreOfficeCopy()
    {
        CWorkbook book;
        CXLSXReader reader(&book);
        QCOMPARE(reader.read(QStringLiteral(KS_FIXTURES_DIR "/chart/libreoffice_text.xlsx"),
                             CXLSXReader::ReadWorkbook),
                 0);
        QCOMPARE(int(book.sheet(0)->charts().size()), 6);
        // The labels here carry series, category and value, as in "North; A; 3", and the second
        // and third titles are the plain text "Chart Title". The fifth legend has position 3 where
        // the first fixture has 1.
        const QStringList facts = textFacts(book);
        // clang-format off
        const QStringList expected = {
            "barChart title=Quarterly sales legend0[North South West ] labels[North; A; 3|North; B; 7|North; C; 4|North; D; 1|South; A; 5|South; B; 2|South; C; 6|South; D; 3|West; A; 1|West; B; 4|West; C; 2|West; D; 8]",
            "barChart title=Chart Title legend3[North South West ] labels[North; A; 3|South; A; 5|West; A; 1|North; B; 7|South; B; 2|West; B; 4|North; C; 4|South; C; 6|West; C; 2|North; D; 1|South; D; 3|West; D; 8]",
            "barChart title=Chart Title legend2[West South North ] labels[North; A|B; 7|North; C|North; D]",
            "areaChart legend4[North South West ] labels[North; A; 3|North; B; 7|North; C; 4|North; D; 1|South; A; 5|South; B; 2|South; C; 6|South; D; 3|West; A; 1|West; B; 4|West; C; 2|West; D; 8]",
            "areaChart legend3[West South North ] labels[]",
            "barChart legend3[North South West ] labels[]",
        };
        // clang-format on
        QCOMPARE(facts, expected);
        // Paints only to check the painted flags; no images are kept, so the files of the other
        // test are not overwritten.
        for (CChart* chart : book.sheet(0)->charts()) {
            QImage image(400, 300, QImage::Format_ARGB32);
            image.fill(Qt::black);
            QPainter painter(&image);
            chart->paint(&painter, QRect(0, 0, 400, 300), 1.0);
            painter.end();
            for (const auto& shape : chart->shapes)
                if (const auto* text = dynamic_cast<const CTextShape*>(shape.get()))
                    QVERIFY(text->painted);
        }

        QTemporaryDir temporary;
        const QString path = temporary.filePath(QStringLiteral("text.xlsx"));
        CWorkbook again;
        QCOMPARE(KSTest::saveAndReadBack(book, path, again), qMakePair(0, 0));
        // The facts must match the list for this copy, label order included.
        QCOMPARE(textFacts(again), expected);

        // Label settings appear here per series, as ser0 to ser2, and not once per chart as dLbls.
        // An entry such as "ser1[ pos=None]" is a series whose label settings show nothing.
        const KSTest::PythonRun python =
            KSTest::runPython({QStringLiteral(KS_SOURCE_DIR "/chart_text_peer_check.py"), path});
        KS_VERIFY_PYTHON(python);
        // clang-format off
        const QStringList read = {
            "barChart title=rich:Quarterly sales legend=b ser0[showVal,showCatName,showSerName pos=outEnd] ser1[showVal,showCatName,showSerName pos=outEnd] ser2[showVal,showCatName,showSerName pos=outEnd]",
            "barChart title=rich:Chart Title legend=r ser0[showVal,showCatName,showSerName pos=ctr] ser1[showVal,showCatName,showSerName pos=ctr] ser2[showVal,showCatName,showSerName pos=ctr]",
            "barChart title=rich:Chart Title legend=l ser0[showCatName,showSerName pos=ctr pt1] ser1[ pos=None] ser2[ pos=None]",
            "areaChart title=- legend=t ser0[showVal,showCatName,showSerName pos=None] ser1[showVal,showCatName,showSerName pos=None] ser2[showVal,showCatName,showSerName pos=None]",
            "areaChart title=- legend=r manual ser0[ pos=None] ser1[ pos=None] ser2[ pos=None]",
            "barChart title=- legend=r manual ser0[ pos=None] ser1[ pos=None] ser2[ pos=None]",
        };
        // clang-format on
        const QStringList got = python.out.trimmed().split(QLatin1Char('\n'));
        QCOMPARE(got, read);
    }
};

// Each of these test sources has its own main and so builds into a program of its own.
QTEST_MAIN(TestXlsxChartText)
#include "tst_xlsx_chart_text.moc"
