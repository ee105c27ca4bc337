// What the XLSX writer gives a chart being saved: picture parts for picture
// fills, the exported sheet names for references, and namespace declarations.

#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "office/xlsx/xlsx_writer.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_text.h"
#include "sheet/chart/shape_fill.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "xlsx_test_package.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>
#include <quazip/quazip.h>

using namespace KS;

namespace {

// Runs the callback on a fresh writer and returns what it wrote without the XML declaration, which
// is cut off behind the first "?>". The result relies on the writer putting out that declaration.
// The prefix starts as "a", and a callback may change it before it writes.
QByteArray written(const std::function<void(CXmlWriter&)>& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in an inner block so that it is destroyed before bytes is read below,
        // and output it may still hold back is not lost.
        CXmlWriter writer(&buffer);
        writer.prefix = QStringLiteral("a");
        write(writer);
        writer.writeEndDocument();
    }
    return bytes.mid(bytes.indexOf("?>") + 2).trimmed();
}

} // namespace

// Both tests write a part of a chart between beginSaving and endSaving. In that span the chart
// reaches the writer, and through it the package, the relationships and the exported sheet names.
class TestXlsxChartParts : public QObject
{
    Q_OBJECT

private slots:
    void pictureFillsBecomePictureParts()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("Data", -1);
        CXLSXWriter writer(&book, nullptr);
        QByteArray package;
        QBuffer device(&package);
        QuaZip zip(&device);
        QVERIFY(zip.open(QuaZip::mdCreate));
        // The picture is stored while the fill writes its XML, so the open package has to be in
        // place before that.
        writer.package = &zip;

        CBlipFill fill;
        fill.image = QImage(6, 4, QImage::Format_ARGB32);
        fill.image.fill(Qt::red);
        fill.format = QStringLiteral("bmp");
        fill.stretch = true;
        CChart chart(sheet);
        chart.beginSaving(&writer);
        const QByteArray xml = written([&](CXmlWriter& w) { fill.writeXml(w, &chart); });
        chart.endSaving();
        // Closing writes the zip directory, without which the entries could not be listed below.
        zip.close();
        QCOMPARE(xml,
                 QByteArray("<a:blipFill><a:blip xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/"
                            "2006/relationships\" r:embed=\"rId1\"/><a:stretch/></a:blipFill>"));
        QCOMPARE(int(writer.chartRelationships.size()), 1);
        // The target is relative to the folder of the chart part, so "../media" is the xl/media
        // folder looked up at the end.
        QCOMPARE(writer.chartRelationships[0].target,
                 QStringLiteral("../media/image1.png")); // bmp stored as png
        QCOMPARE(int(chart.state), int(CChart::StateDirty));

        // zipEntries takes a path, so the in-memory package goes to disk first.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("package.zip"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(package);
        file.close();
        const QMap<QString, QByteArray> entries = KSTest::zipEntries(path);
        QVERIFY(entries.contains(QStringLiteral("xl/media/image1.png")));
        QCOMPARE(QImage::fromData(entries.value(QStringLiteral("xl/media/image1.png"))).size(), QSize(6, 4));
    }

    void referencesTakeExportedSheetNames()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("Data", -1);
        CXLSXExportContext context;
        // The map's key is in lower case while the reference says "Data", so the lookup must
        // ignore case.
        context.sheetNames.insert(QStringLiteral("data"), QStringLiteral("Exported data"));
        CXLSXWriter writer(&book, &context);
        CChart chart(sheet);
        QVERIFY(!chart.sheetNameMap());
        CChartText text(&chart, 1800);
        text.textFromReference = true;
        text.textReference.first = text.textReference.last = makeCellAddress(1, 1);
        text.textReference.sheetName = QStringLiteral("Data");
        chart.beginSaving(&writer);
        QCOMPARE(chart.sheetNameMap(), &context.sheetNames);
        const QByteArray xml = written([&](CXmlWriter& w) {
            w.prefix = QStringLiteral("c");
            text.writeXml(w);
        });
        chart.endSaving();
        // The blank in the exported name is why the formula needs quotes, and a range whose first
        // and last cells are equal is written as one address.
        QCOMPARE(xml, QByteArray("<c:tx><c:strRef><c:f>'Exported data'!A1</c:f></c:strRef></c:tx>"));
        QVERIFY(!chart.sheetNameMap());
    }
};

QTEST_MAIN(TestXlsxChartParts)
#include "tst_xlsx_chart_parts.moc"
