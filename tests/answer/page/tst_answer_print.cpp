// Printing the answer page: page sizes, scaling, tiling order, and PDF files
// whose pages poppler's pdfinfo counts.
#include "answer/page/answer_page.h"
#include "answer/print/answer_print.h"
#include "core/localization/localization.h"
#include "qst/package/qst_document.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "support/hostile_replies.h"
#include "support/modal_driver.h"
#include "support/qst_package.h"
#include "support/widget_env.h"
#include "ui/sheetview/print/dlg_print.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

int pdfPages(const QString& path)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    if (!info.waitForFinished(30000))
        return -1;
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                              .match(QString::fromUtf8(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

void makePdfPrinter(QPrinter& printer, const QString& path, int dpi = 150)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setResolution(dpi);
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

// The 1-based pages of a PDF whose text holds a whole word (pdftotext ends each
// page with a form feed).
QList<int> pagesHolding(const QString& path, const QString& word)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!text.waitForFinished(600000))
        return {-1};
    const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
    const QRegularExpression whole(QStringLiteral("\\b%1\\b").arg(word));
    QList<int> found;
    for (int i = 0; i < pages.size(); ++i) {
        if (pages[i].contains(whole))
            found << i + 1;
    }
    return found;
}

} // namespace

class TestAnswerPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(KS::CLocalization::instance().setLanguageExact("en")); }

    void tiles_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QVector<QRect>>("tiles");
        // clang-format off
        QTest::newRow("fits one page")        << QSize(80, 60)   << QVector<QRect>{QRect(0, 0, 80, 60)};
        QTest::newRow("three pages high")     << QSize(90, 300)  << QVector<QRect>{QRect(0, 0, 90, 100), QRect(0, 100, 90, 100), QRect(0, 200, 90, 100)};
        QTest::newRow("wide and high: bands") << QSize(150, 120) << QVector<QRect>{QRect(0, 0, 100, 100), QRect(100, 0, 50, 100), QRect(0, 100, 100, 20), QRect(100, 100, 50, 20)};
        QTest::newRow("empty picture")        << QSize(0, 0)     << QVector<QRect>{};
        // clang-format on
    }

    void tiles()
    {
        QFETCH(QSize, picture);
        QFETCH(QVector<QRect>, tiles);
        QCOMPARE(KS::printTiles(picture, QSize(100, 100)), tiles);
    }

    void scaling_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("keepAspect");
        QTest::addColumn<int>("factor");
        QTest::addColumn<QSize>("scaled");
        // A 400 x 200 picture onto a 100 x 100 page.
        // clang-format off
        QTest::newRow("0 none")              << 0 << true  << 100 << QSize(400, 200);
        QTest::newRow("1 fit, aspect kept")  << 1 << true  << 100 << QSize(100, 50);
        QTest::newRow("1 fit, stretched")    << 1 << false << 100 << QSize(100, 100);
        QTest::newRow("2 factor 25%")        << 2 << true  << 25  << QSize(100, 50);
        QTest::newRow("3 fit width")         << 3 << true  << 100 << QSize(100, 200);
        QTest::newRow("4 fit height")        << 4 << true  << 100 << QSize(400, 100);
        QTest::newRow("7 acts as none")      << 7 << true  << 100 << QSize(400, 200);
        // clang-format on
    }

    void scaling()
    {
        QFETCH(int, mode);
        QFETCH(bool, keepAspect);
        QFETCH(int, factor);
        QFETCH(QSize, scaled);
        KS::PrintSettings settings;
        settings.scaleMode = mode;
        settings.keepAspectRatio = keepAspect;
        settings.scaleFactor = factor;
        QCOMPARE(KS::scaledPrintSize(QSize(400, 200), QSize(100, 100), settings), scaled);
    }

    void pageSizes_data()
    {
        QTest::addColumn<int>("index"); // 0 is the custom entry
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QSizeF>("millimetres");
        // clang-format off
        QTest::newRow("1 A3")                 << 1  << 0.0   << 0.0   << QSizeF(297, 420);
        QTest::newRow("2 A4")                 << 2  << 0.0   << 0.0   << QSizeF(210, 297);
        QTest::newRow("12 Letter")            << 12 << 0.0   << 0.0   << QSizeF(215.9, 279.4);
        QTest::newRow("99 falls back to A4")  << 99 << 0.0   << 0.0   << QSizeF(210, 297);
        QTest::newRow("custom 21 x 29.7")     << 0  << 21.0  << 29.7  << QSizeF(210, 297);
        QTest::newRow("custom truncated")     << 0  << 10.57 << 15.99 << QSizeF(105, 159);
        // clang-format on
    }

    void pageSizes()
    {
        QFETCH(int, index);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QSizeF, millimetres);
        KS::PrintSettings settings;
        settings.pageSizeEntry.index = index;
        settings.customWidth = width;
        settings.customHeight = height;
        const QSizeF size = KS::printPageSize(settings).size(QPageSize::Millimeter);
        QVERIFY2(qAbs(size.width() - millimetres.width()) < 0.5 &&
                     qAbs(size.height() - millimetres.height()) < 0.5,
                 qPrintable(QString("%1 x %2").arg(size.width()).arg(size.height())));
    }

    void pdfPagesCounted_data()
    {
        QTest::addColumn<int>("pagesWide");
        QTest::addColumn<int>("pagesHigh");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("pages");
        // clang-format off
        QTest::newRow("tall picture")          << 1 << 3 << 1 << 3;
        QTest::newRow("wide and tall picture") << 2 << 2 << 1 << 4;
        QTest::newRow("two copies")            << 1 << 1 << 2 << 2;
        // clang-format on
    }

    void pdfPagesCounted()
    {
        QFETCH(int, pagesWide);
        QFETCH(int, pagesHigh);
        QFETCH(int, copies);
        QFETCH(int, pages);
        QTemporaryDir dir;
        const QString path = dir.filePath("out.pdf");
        QPrinter printer(QPrinter::ScreenResolution);
        makePdfPrinter(printer, path);
        const QSize page = printer.pageRect(QPrinter::DevicePixel).size().toSize();
        QImage picture(page.width() * pagesWide - 5, page.height() * pagesHigh - 5, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        KS::PrintSettings settings;
        settings.copies = copies;
        QPainter painter(&printer);
        QCOMPARE(KS::printPicture(painter, printer, picture, settings, false), pages);
        painter.end();
        QCOMPARE(pdfPages(path), pages);
    }

    // Each tile is painted from its own source rectangle, in the area's
    // coordinates: pages of 100 x 100 px (one inch at 100 DPI, no margins).
    void tileSources_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("factor");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QVector<QRect>>("parts");
        // clang-format off
        QTest::newRow("unscaled, offset area") << 0 << 100 << QRect(50, 20, 150, 120)
            << QVector<QRect>{QRect(50, 20, 100, 100), QRect(150, 20, 50, 100), QRect(50, 120, 100, 20), QRect(150, 120, 50, 20)};
        QTest::newRow("factor 50%")            << 2 << 50  << QRect(0, 0, 300, 500)
            << QVector<QRect>{QRect(0, 0, 200, 200), QRect(200, 0, 100, 200), QRect(0, 200, 200, 200), QRect(200, 200, 100, 200), QRect(0, 400, 200, 100), QRect(200, 400, 100, 100)};
        QTest::newRow("fit width")             << 3 << 100 << QRect(0, 0, 300, 150)
            << QVector<QRect>{QRect(0, 0, 300, 100), QRect(0, 100, 300, 50)};
        // clang-format on
    }

    void tileSources()
    {
        QFETCH(int, mode);
        QFETCH(int, factor);
        QFETCH(QRect, area);
        QFETCH(QVector<QRect>, parts);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("tiles.pdf"));
        printer.setResolution(100);
        printer.setPageSize(QPageSize(QSizeF(72, 72), QPageSize::Point, QString(), QPageSize::ExactMatch));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        QCOMPARE(printer.pageRect(QPrinter::DevicePixel).size().toSize(), QSize(100, 100));
        KS::PrintSettings settings;
        settings.scaleMode = mode;
        settings.scaleFactor = factor;
        QVector<QRect> painted;
        QPainter painter(&printer);
        const int pages = KS::printTiled(
            painter, printer, area, [&painted](QPainter&, const QRect& part) { painted << part; }, settings,
            false);
        painter.end();
        QCOMPARE(painted, parts);
        QCOMPARE(pages, parts.size());
    }

    // Frozen columns and rows print with the lines that mark them on screen, in
    // every tile that crosses them. Columns are 85 px and rows 20 px wide: two
    // frozen columns end at x 170, three frozen rows at y 60.
    void freezeLinesPrinted_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QRect>("part");
        QTest::addColumn<QList<QPoint>>("black");
        QTest::addColumn<QList<QPoint>>("white");
        // clang-format off
        QTest::newRow("columns and rows") << 2 << 3 << QRect(0, 0, 300, 200)    << QList<QPoint>{{170, 100}, {170, 2}, {100, 60}, {2, 60}} << QList<QPoint>{{100, 100}, {168, 100}, {172, 100}, {100, 58}, {100, 62}};
        QTest::newRow("columns only")     << 2 << 0 << QRect(0, 0, 300, 200)    << QList<QPoint>{{170, 100}, {170, 2}}                     << QList<QPoint>{{100, 60}, {100, 100}};
        QTest::newRow("rows only")        << 0 << 3 << QRect(0, 0, 300, 200)    << QList<QPoint>{{100, 60}, {290, 60}}                     << QList<QPoint>{{170, 100}, {100, 100}};
        QTest::newRow("nothing frozen")   << 0 << 0 << QRect(0, 0, 300, 200)    << QList<QPoint>{}                                         << QList<QPoint>{{170, 100}, {100, 60}};
        QTest::newRow("tile further on")  << 2 << 3 << QRect(150, 40, 100, 100) << QList<QPoint>{{170, 120}, {200, 60}}                    << QList<QPoint>{{160, 120}, {200, 100}};
        // clang-format on
    }

    void freezeLinesPrinted()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QRect, part);
        QFETCH(QList<QPoint>, black);
        QFETCH(QList<QPoint>, white);
        KSTest::WidgetEnv env;
        KS::CQst document;
        QString error;
        QCOMPARE(document.loadFromData(KSTest::QstPackage().sheets({"Data"}).bytes(), error), 0);
        KS::CSheet* sheet = document.workbook()->sheet(0);
        sheet->showGridLines = false;
        sheet->setFrozenColumnCount(columns);
        sheet->setFrozenRowCount(rows);
        QCOMPARE(sheet->columns().sizeBetween(1, 2), 170);
        QCOMPARE(sheet->rows().sizeBetween(1, 3), 60);
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            KS::paintSheetPart(painter, sheet, part);
        }
        for (const QPoint& point : black)
            QVERIFY2(qGray(image.pixel(point)) < 100,
                     qPrintable(QString("%1,%2").arg(point.x()).arg(point.y())));
        for (const QPoint& point : white)
            QVERIFY2(qGray(image.pixel(point)) > 200,
                     qPrintable(QString("%1,%2").arg(point.x()).arg(point.y())));
    }

    // A pivot table whose layout failed prints under its grey box, as it shows
    // on screen, and a part costs what it shows whatever the table's size.
    // Columns are 85 px and rows 20 px, without headers: B2:T<last> spans x 85
    // to 1699 and its middle is at x 892; the part is 300 x 200 px around it.
    void invalidPivotTablePrinted_data()
    {
        QTest::addColumn<int>("lastRow");
        QTest::newRow("B2:T1000") << 1000;
        QTest::newRow("B2:T200000") << 200000;
    }

    void invalidPivotTablePrinted()
    {
        QFETCH(int, lastRow);
        KSTest::WidgetEnv env;
        KS::CQst document;
        QString error;
        QCOMPARE(document.loadFromData(KSTest::QstPackage().sheets({"Data"}).bytes(), error), 0);
        KS::CSheet* sheet = document.workbook()->sheet(0);
        auto table = std::make_unique<KS::CPivotTable>(sheet, QString());
        table->location = KS::makeRange(2, 2, 20, lastRow);
        QVERIFY(!table->layout());
        sheet->pivotTables().push_back(std::move(table));
        const int middleY = 20 + (lastRow - 1) * 10;
        const QRect part(892 - 150, middleY - 100, 300, 200);
        QImage image(300, 200, QImage::Format_RGB32);
        auto print = [&] {
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.translate(-part.topLeft());
            KS::paintSheetPart(painter, sheet, part);
        };
        print(); // fonts and glyphs cached once
        KSTest::MemoryPeak peak;
        QVERIFY(peak.start());
        print();
        QVERIFY2(peak.growth() < 16 * 1024 * 1024, qPrintable(QString::number(peak.growth())));
        for (const QPoint& p : {QPoint(1, 1), QPoint(298, 1), QPoint(1, 198), QPoint(298, 198)})
            QCOMPARE(QColor(image.pixel(p)), QColor(Qt::lightGray));
        int dark = 0; // the reason, written in black in the middle
        for (int y = 80; y < 120; ++y) {
            for (int x = 50; x < 250; ++x)
                dark += qGray(image.pixel(x, y)) < 100;
        }
        QVERIFY(dark > 20);
    }

    // The same box in the PDF: B2:D6 (255 x 100 px) over the failed table, the
    // page read back by poppler at the printer's resolution.
    void invalidPivotTableInPdf()
    {
        KSTest::WidgetEnv env;
        QTemporaryDir dir;
        const QString qstx = dir.filePath("pivot.qstx");
        QVERIFY(KSTest::QstPackage()
                    .sheets({"Data"})
                    .sheet(0, "<rows><r r=\"8\"><c c=\"6\"><v t=\"3\">end</v></c></r></rows>")
                    .write(qstx));
        KSUI::AnswerPage page;
        page.openPath(qstx, false, false);
        QCOMPARE(page.openedQstPath(), qstx);
        KS::CSheet* sheet = page.qst().workbook()->sheet(0);
        sheet->showGridLines = false;
        auto table = std::make_unique<KS::CPivotTable>(sheet, QString());
        table->location = KS::makeRange(2, 2, 4, 6);
        QVERIFY(!table->layout());
        sheet->pivotTables().push_back(std::move(table));
        page.printSettingsRecord().area = KS::PrintSettings::AreaActiveSheet;
        const QString path = dir.filePath("pivot.pdf");
        QPrinter printer(QPrinter::ScreenResolution);
        makePdfPrinter(printer, path, 96);
        QCOMPARE(page.printOn(printer), 1);
        QProcess raster;
        raster.start(QStringLiteral("pdftoppm"),
                     {"-png", "-r", "96", "-singlefile", path, dir.filePath("pivot")});
        QVERIFY(raster.waitForFinished(60000));
        QCOMPARE(raster.exitCode(), 0);
        const QImage shot(dir.filePath("pivot.png"));
        QVERIFY(!shot.isNull());
        int grey = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x)
                grey += QColor(shot.pixel(x, y)) == QColor(Qt::lightGray);
        }
        // The box less its text, at least four fifths of 255 x 100.
        QVERIFY2(grey > 20000, qPrintable(QString::number(grey)));
        QVERIFY2(grey <= 255 * 100, qPrintable(QString::number(grey)));
    }

    // Every sheet starts on a new page, and the sheet active before is active again.
    void allSheetsPrintInOrder()
    {
        KSTest::WidgetEnv env;
        QTemporaryDir dir;
        const QString qstx = dir.filePath("three.qstx");
        const QString row = "<rows><r r=\"3\"><c c=\"3\"><v>%1</v></c></r></rows>";
        QVERIFY(KSTest::QstPackage()
                    .sheets({"One", "Two", "Three"})
                    .sheet(0, row.arg(1))
                    .sheet(1, row.arg(2))
                    .sheet(2, row.arg(3))
                    .write(qstx));
        KSUI::AnswerPage page;
        page.openPath(qstx, false, false);
        QCOMPARE(page.openedQstPath(), qstx);
        page.qst().workbook()->setActiveSheetIndex(1);
        page.printSettingsRecord().area = KS::PrintSettings::AreaAllSheets;
        const QString path = dir.filePath("all.pdf");
        QPrinter printer(QPrinter::ScreenResolution);
        makePdfPrinter(printer, path);
        QCOMPARE(page.printOn(printer), 3);
        QCOMPARE(pdfPages(path), 3);
        QCOMPARE(page.qst().workbook()->activeSheetIndex(), 1);
    }

    // A 50 x 2,000-cell sheet is printed tile by tile, each tile painted from its
    // own cells: the pages and where a cell's text lands are those of the whole
    // sheet cut into pages. Columns are 85 px and rows 20 px: 4,249 x 39,999 px.
    void largeSheetPages_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QList<int>>("probePages");
        // A4 less 1 cm margins: about 1,122 x 1,636 px at 150 DPI (4 pages wide,
        // 25 bands high); 8,976 x 13,087 px at 1200 DPI (one page wide, 4 bands).
        // The probe at AD1000 (x 2,465, y 19,980) is in the third page of band 13
        // at 150 DPI (12 x 4 + 3), in band 2 at 1200 DPI.
        // clang-format off
        QTest::newRow("150 DPI")  << 150  << 100 << QList<int>{51};
        QTest::newRow("1200 DPI") << 1200 << 4  << QList<int>{2};
        // clang-format on
    }

    void largeSheetPages()
    {
        QFETCH(int, dpi);
        QFETCH(int, pages);
        QFETCH(QList<int>, probePages);
        KSTest::WidgetEnv env;
        QTemporaryDir dir;
        const QString qstx = dir.filePath("large.qstx");
        QVERIFY(KSTest::QstPackage().sheets({"Data"}).write(qstx));
        KSUI::AnswerPage page;
        page.openPath(qstx, false, false);
        QCOMPARE(page.openedQstPath(), qstx);
        KS::CSheet* sheet = page.qst().workbook()->sheet(0);
        // The first column of every row and all of rows 1, 1000 and 2000: the
        // used area is the whole 50 x 2,000 cells.
        for (int row = 1; row <= 2000; ++row) {
            const bool full = row == 1 || row == 1000 || row == 2000;
            for (int column = 1; column <= (full ? 50 : 1); ++column)
                sheet->setCellInput(QString::number(row * 100 + column), column, row);
        }
        sheet->setCellInput(QStringLiteral("PROBE"), 30, 1000);
        QCOMPARE(sheet->columns().sizeBetween(1, 50), 4250);
        QCOMPARE(sheet->rows().sizeBetween(1, 2000), 40000);
        page.printSettingsRecord().area = KS::PrintSettings::AreaActiveSheet;
        const QString path = dir.filePath("large.pdf");
        QPrinter printer(QPrinter::ScreenResolution);
        makePdfPrinter(printer, path, dpi);
        QCOMPARE(page.printOn(printer), pages);
        QCOMPARE(pdfPages(path), pages);
        QCOMPARE(pagesHolding(path, QStringLiteral("PROBE")), probePages);
        // Values beside the probe sit on its page too, in the first band the first value.
        QVERIFY(pagesHolding(path, QStringLiteral("100029")).contains(probePages.front()));
        QCOMPARE(pagesHolding(path, QStringLiteral("101")).value(0), 1);
        // The probe's page, for review beside the widget screenshots.
        const QString shots = qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath()) + "/screenshots";
        QDir().mkpath(shots);
        const QString number = QString::number(probePages.front());
        QProcess raster;
        raster.start(QStringLiteral("pdftoppm"),
                     {"-png", "-r", "60", "-f", number, "-l", number, "-singlefile", path,
                      shots + QStringLiteral("/answer_print_probe_%1dpi").arg(dpi)});
        QVERIFY(raster.waitForFinished(600000));
        QCOMPARE(raster.exitCode(), 0);
    }

    // The selection prints only its cells, from its own first row: B100:C299 is
    // 170 x 4,000 px, three pages high at 150 DPI.
    void selectionPrintsItsCells()
    {
        KSTest::WidgetEnv env;
        QTemporaryDir dir;
        const QString qstx = dir.filePath("selection.qstx");
        QVERIFY(KSTest::QstPackage().sheets({"Data"}).write(qstx));
        KSUI::AnswerPage page;
        page.openPath(qstx, false, false);
        QCOMPARE(page.openedQstPath(), qstx);
        KS::CSheet* sheet = page.qst().workbook()->sheet(0);
        for (int row = 1; row <= 400; ++row) {
            for (int column = 1; column <= 5; ++column)
                sheet->setCellInput(QString::number(row * 100 + column), column, row);
        }
        sheet->selection().clear();
        sheet->selection().appendRange(
            KS::CellRange{KS::makeCellAddress(2, 100), KS::makeCellAddress(3, 299)});
        sheet->selection().updateKind();
        page.printSettingsRecord().area = KS::PrintSettings::AreaSelection;
        const QString path = dir.filePath("selection.pdf");
        QPrinter printer(QPrinter::ScreenResolution);
        makePdfPrinter(printer, path);
        QCOMPARE(page.printOn(printer), 3);
        QCOMPARE(pdfPages(path), 3);
        QCOMPARE(pagesHolding(path, QStringLiteral("10002")), QList<int>{1});
        QCOMPARE(pagesHolding(path, QStringLiteral("29903")), QList<int>{3});
        QVERIFY(pagesHolding(path, QStringLiteral("9902")).isEmpty());
        QVERIFY(pagesHolding(path, QStringLiteral("10001")).isEmpty());
    }

    // The Print command: the selection is offered only for more than one cell, a
    // cancelled dialog writes nothing, and the PDF replaces the chosen file, at
    // the custom size chosen in the dialog, in millimetres.
    void printCommandWritesThePdf()
    {
        KSTest::WidgetEnv env;
        QTemporaryDir dir;
        const QString qstx = dir.filePath("command.qstx");
        QVERIFY(KSTest::QstPackage()
                    .sheets({"Data"})
                    .sheet(0, "<rows><r r=\"2\"><c c=\"2\"><v>4242</v></c></r></rows>")
                    .write(qstx));
        KSUI::AnswerPage page;
        page.openPath(qstx, false, false);
        QCOMPARE(page.openedQstPath(), qstx);
        const QString pdf = dir.filePath("command.pdf");
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older file of that name");
        old.close();

        bool offered = true;
        bool accept = false;
        QStringList titles;
        QStringList notices;
        KSTest::ModalAnswerer answerer([&](QWidget* w) {
            if (auto* print = qobject_cast<DlgPrint*>(w)) {
                offered = print->findChild<QComboBox*>("cboArea")->itemText(0) == "Selection";
                if (!accept) {
                    QMetaObject::invokeMethod(print, "cancel", Qt::QueuedConnection);
                    return;
                }
                print->findChild<QComboBox*>("cboPrinter")->setCurrentIndex(0);
                print->findChild<QComboBox*>("cboPageSize")->setCurrentIndex(0);
                print->findChild<QDoubleSpinBox*>("spinWidth")->setValue(10.5);
                print->findChild<QDoubleSpinBox*>("spinHeight")->setValue(15.9);
                QMetaObject::invokeMethod(print, "print", Qt::QueuedConnection);
            } else if (auto* files = qobject_cast<QFileDialog*>(w)) {
                titles << files->windowTitle();
                // Typed, as selectFile leaves the name alone while the name field has the focus;
                // accepted later, as the replace question opens a loop of its own.
                files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(pdf);
                QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
            } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
                // The file dialog's own question about replacing the file, then
                // the notice that the file is written.
                if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
                    yes->click();
                } else {
                    notices << box->text();
                    box->accept();
                }
            } else if (auto* other = qobject_cast<QDialog*>(w)) {
                other->reject();
            }
        });

        KS::CSheet* sheet = page.qst().workbook()->activeSheet();
        sheet->selection().clear();
        sheet->selection().appendRange(KS::CellRange{KS::makeCellAddress(2, 2), KS::makeCellAddress(2, 2)});
        sheet->selection().updateKind();
        page.action(KSUI::AnswerPage::ActPrint)->trigger();
        QVERIFY(!offered);
        QCOMPARE(QFileInfo(pdf).size(), qint64(26));
        QVERIFY(titles.isEmpty());
        QVERIFY(notices.isEmpty());

        sheet->selection().clear();
        sheet->selection().appendRange(KS::CellRange{KS::makeCellAddress(2, 2), KS::makeCellAddress(3, 3)});
        sheet->selection().updateKind();
        accept = true;
        page.action(KSUI::AnswerPage::ActPrint)->trigger();
        QVERIFY(offered);
        QCOMPARE(titles, QStringList{"Save as"});
        QCOMPARE(notices, QStringList{"The PDF file \"command.pdf\" has been saved."});
        QCOMPARE(pdfPages(pdf), 1);
        QCOMPARE(pagesHolding(pdf, QStringLiteral("4242")), QList<int>{1});
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(30000));
        const QByteArray facts = info.readAllStandardOutput();
        // 105 x 159 mm in whole points.
        QVERIFY2(facts.contains("Page size:       298 x 451 pts"), facts.constData());
    }

    // The print dialog edits the page's own record: its choices stay for the next
    // print, even when the file dialog is cancelled; a cancelled dialog keeps the record.
    void printDialogEditsThePageRecord()
    {
        KSTest::WidgetEnv env;
        QTemporaryDir dir;
        const QString qstx = dir.filePath("record.qstx");
        QVERIFY(KSTest::QstPackage().sheets({"Data"}).write(qstx));
        KSUI::AnswerPage page;
        page.openPath(qstx, false, false);
        QCOMPARE(page.openedQstPath(), qstx);
        KS::PrintSettings& settings = page.printSettingsRecord();
        settings.orientation = 1;
        settings.marginLeft = 3.5;
        settings.colorMode = 0;
        settings.area = KS::PrintSettings::AreaAllSheets;
        bool accept = true;
        int files = 0;
        KSTest::ModalAnswerer answerer([&](QWidget* w) {
            if (auto* print = qobject_cast<DlgPrint*>(w)) {
                print->findChild<QComboBox*>("cboPrinter")->setCurrentIndex(0);
                QMetaObject::invokeMethod(print, accept ? "print" : "cancel", Qt::QueuedConnection);
            } else if (auto* other = qobject_cast<QDialog*>(w)) {
                files += qobject_cast<QFileDialog*>(w) ? 1 : 0;
                other->reject();
            }
        });
        page.action(KSUI::AnswerPage::ActPrint)->trigger();
        QCOMPARE(files, 1);
        QCOMPARE(settings.orientation, 1);
        QCOMPARE(settings.marginLeft, 3.5);
        QCOMPARE(settings.colorMode, 0);
        QCOMPARE(settings.toPdf, 1);
        QCOMPARE(settings.area, int(KS::PrintSettings::AreaActiveSheet));
        settings.marginLeft = 4.0;
        accept = false;
        page.action(KSUI::AnswerPage::ActPrint)->trigger();
        QCOMPARE(files, 1);
        QCOMPARE(settings.marginLeft, 4.0);
    }
};

QTEST_MAIN(TestAnswerPrint)
#include "tst_answer_print.moc"
