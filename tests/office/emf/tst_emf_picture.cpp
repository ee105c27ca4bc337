/*
 * Checks how a sheet picture deals with EMF bytes, from the installed converter to the renderer
 * that shows the result. setImageData() gets the bytes; on success the picture is a vector one
 * with a valid SVG renderer, on failure it shows a placeholder. In both cases imageData() returns
 * the original bytes. The converter reaches the workbook through services shared by the whole
 * process, so installing and resetting them decides what a test sees.
 */
#include "emf_builder.h"

#include "office/office.h"
#include "sheet/drawing/base_image.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <QFile>
#include <QSvgRenderer>
#include <QtTest>

using namespace emftest;

// A sheet picture handed EMF bytes shows them as a vector picture through the
// converter the office layer installs, and keeps the bytes as given.
class TstEmfPicture : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test and each data row. Without it, services installed by an earlier row
    // would still be there for the row that needs none.
    void cleanup() { KS::CWorkbook::installServices(KS::CWorkbook::Services()); }

    void emfBecomesAVectorPictureWithItsBytesKept()
    {
        KS::installOfficeServices();
        QFile f(QStringLiteral(KS_EMF_FIXTURES "/drawing_libreoffice.emf"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        KS::CWorkbook book;
        KS::CSheet* sheet = book.insertSheet(QStringLiteral("S"), -1);
        // The test owns the new drawing. Declared after the book, it is destroyed before it.
        std::unique_ptr<KS::CBaseImage> picture(sheet->createDrawing());
        QVERIFY(picture->setImageData(bytes));
        QVERIFY(picture->isVector());
        QCOMPARE(picture->imageFormat(), QStringLiteral("emf"));
        // The picture must hand back the EMF itself, not the SVG made from it.
        QCOMPARE(picture->imageData(), bytes);
        QVERIFY(picture->svgRenderer() && picture->svgRenderer()->isValid());
    }

    void refusedBytesAreKeptForSaving_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QByteArray>("bytes");
        // clang-format off
        QTest::newRow("not a metafile")       << true  << QByteArray("not an EMF at all");
        QTest::newRow("no EOF")               << true  << EmfBuilder().rectangle(1, 1, 5, 5).bytes();
        // These bytes are a complete EMF, so the missing converter is the only reason for the
        // refusal.
        QTest::newRow("no converter installed") << false << EmfBuilder().eof().bytes();
        // clang-format on
    }
    void refusedBytesAreKeptForSaving()
    {
        QFETCH(bool, installed);
        QFETCH(QByteArray, bytes);
        if (installed)
            KS::installOfficeServices();
        KS::CWorkbook book;
        KS::CSheet* sheet = book.insertSheet(QStringLiteral("S"), -1);
        std::unique_ptr<KS::CBaseImage> picture(sheet->createDrawing());
        // False means only that the bytes cannot be shown; the checks below prove that they were
        // still stored.
        QVERIFY(!picture->setImageData(bytes));
        QVERIFY(!picture->isVector());
        // Kept so that a save writes the picture back; a placeholder is shown.
        QCOMPARE(picture->imageData(), bytes);
        QVERIFY(picture->showsPlaceholder());
        QVERIFY(!picture->svgRenderer());
    }
};

QTEST_MAIN(TstEmfPicture)
#include "tst_emf_picture.moc"
