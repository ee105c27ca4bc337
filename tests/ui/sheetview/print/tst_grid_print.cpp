// Printing the grid to a PDF, read back through pdftoppm: no headers, no
// selection tint, no frame; the sheet's header setting survives the print.

#include "ui/sheetview/grid_fixture.h"

#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace KS;
using namespace GridTest;

namespace {

using PrintFixture = GridFixture;

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 8 && qAbs(qGreen(a) - qGreen(b)) <= 8 && qAbs(qBlue(a) - qBlue(b)) <= 8;
}

// Prints the view into a one-page PDF at 96 dpi and rasterizes it back.
QImage printed(CSheetView& view, const QString& folder)
{
    const QString pdf = folder + "/grid.pdf";
    {
        QPdfWriter writer(pdf);
        writer.setResolution(96);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        view.renderForPrint(&writer, QRect(0, 0, 600, 400));
    }
    QProcess pdftoppm;
    pdftoppm.start("pdftoppm", {"-r", "96", "-png", "-singlefile", pdf, folder + "/grid"});
    if (!pdftoppm.waitForFinished(30000) || pdftoppm.exitCode() != 0)
        return QImage();
    return QImage(folder + "/grid.png").convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestGridPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setLogicalDpiOverride(96);
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
            QFAIL("pdftoppm (poppler-utils) is missing; scripts/setup-deps installs it");
    }

    void printShowsCellsOnly()
    {
        PrintFixture f;
        CellStyle red = f.book.styleCache().defaultStyle;
        red.fillColor = QColor(255, 0, 0);
        applyStyle(f.sheet, 4, 4, red);
        setText(f.sheet, 1, 1, "printed");
        f.view->setSelection(2, 2, 3, 3, false, true, false, false);
        QTemporaryDir folder;
        const QImage page = printed(*f.view, folder.path());
        QVERIFY(!page.isNull());
        page.save(screenshotDir() + "/grid_print.png");
        // Cells start at the page's corner: no header strip, no header colour.
        QVERIFY(!near(page.pixel(20, 5), qRgb(0xE3, 0xEB, 0xF1)));
        // B2:C3 (x 85-254, y 20-59): neither tint nor frame.
        QVERIFY(near(page.pixel(200, 30), qRgb(255, 255, 255)));
        QVERIFY(near(page.pixel(120, 50), qRgb(255, 255, 255)));
        QVERIFY(near(page.pixel(255 + 1, 45), qRgb(255, 255, 255)));
        // Fills and grid lines are printed.
        QVERIFY(near(page.pixel(290, 70), qRgb(255, 0, 0)));
        int ink = 0;
        for (int x = 2; x < 80; ++x)
            ink += qGray(page.pixel(x, 12)) < 128 ? 1 : 0;
        QVERIFY(ink > 5);
        // The screen is laid out again with its headers.
        QCOMPARE(int(f.sheet->showHeaders), 1);
        QCOMPARE(f.view->panes()[0].columnHeaderHeight, 20);
        QCOMPARE(f.view->panes()[0].rect, QRect(0, 0, 800, 600));
    }

    void hiddenHeadersStayHidden()
    {
        PrintFixture f;
        f.sheet->showHeaders = 0;
        f.view->refresh();
        QTemporaryDir folder;
        QVERIFY(!printed(*f.view, folder.path()).isNull());
        QCOMPARE(int(f.sheet->showHeaders), 0);
        QCOMPARE(f.view->panes()[0].columnHeaderHeight, 0);
        QCOMPARE(f.view->panes()[0].rowHeaderWidth, 0);
    }
};

QTEST_MAIN(TestGridPrint)
#include "tst_grid_print.moc"
