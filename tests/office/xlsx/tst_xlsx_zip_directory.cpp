// A small package whose central directory claims lengths past the end of the
// file: the reader walks that directory once, whether it reads from a path or
// from memory, and ends quickly with or without the parts.
#include "xlsx_test_package.h"

#include "office/xlsx/xlsx_reader.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace KS;
using namespace KSTest;

namespace {

QByteArray smallPackage()
{
    PackageBuilder zip;
    zip.append("[Content_Types].xml",
               "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    zip.append("xl/workbook.xml", workbookXml({"Sheet1"}));
    zip.append("xl/_rels/workbook.xml.rels", workbookRels(1));
    zip.append("xl/styles.xml", QByteArray("<styleSheet xmlns=\"") + kMainNs + "\"/>");
    zip.append("xl/worksheets/sheet1.xml", sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
    return zip.bytes();
}

// Every central directory record gets the 16-bit field at `offset` set to value.
QByteArray patched(QByteArray bytes, int offset, quint16 value)
{
    for (int at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4)) {
        if (at + offset + 2 <= bytes.size())
            qToLittleEndian<quint16>(value, bytes.data() + at + offset);
    }
    return bytes;
}

// The end record claims more entries than the directory holds.
QByteArray moreEntries(QByteArray bytes)
{
    const int end = bytes.lastIndexOf("PK\x05\x06");
    if (end >= 0) {
        qToLittleEndian<quint16>(0xFFFF, bytes.data() + end + 8);
        qToLittleEndian<quint16>(0xFFFF, bytes.data() + end + 10);
    }
    return bytes;
}

} // namespace

class TestXlsxZipDirectory : public QObject
{
    Q_OBJECT

private slots:
    void boundedTime_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = smallPackage();
        QVERIFY(good.size() < 2048);
        QTest::newRow("intact") << good;
        QTest::newRow("extra lengths past the end") << patched(good, 30, 0xFFFF);
        QTest::newRow("comment lengths past the end") << patched(good, 32, 0xFFFF);
        QTest::newRow("name lengths past the end") << patched(good, 28, 0xFFFF);
        QTest::newRow("more entries than written") << moreEntries(good);
    }

    void boundedTime()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("small.xlsx");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        // The buffer outlives the reader that closes the zip over it.
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        LoggingWorkbook fromPath;
        LoggingWorkbook fromMemory;
        CXLSXReader pathReader(&fromPath);
        CXLSXReader memoryReader(&fromMemory);
        QElapsedTimer timer;
        timer.start();
        const int pathCode = pathReader.read(path, CXLSXReader::ReadImport);
        const qint64 pathMs = timer.restart();
        const int memoryCode = memoryReader.read(&buffer, CXLSXReader::ReadImport);
        const qint64 memoryMs = timer.elapsed();
        // Both roads give the same answer, each in well under a second.
        QCOMPARE(pathCode, memoryCode);
        QVERIFY2(pathMs < 1000, qPrintable(QString::number(pathMs)));
        QVERIFY2(memoryMs < 1000, qPrintable(QString::number(memoryMs)));
        if (QTest::currentDataTag() == QByteArray("intact")) {
            QCOMPARE(pathCode, 0);
            QCOMPARE(fromPath.sheet(0)->cellEditText(1, 1), QString("1"));
        }
    }
};

QTEST_MAIN(TestXlsxZipDirectory)
#include "tst_xlsx_zip_directory.moc"
