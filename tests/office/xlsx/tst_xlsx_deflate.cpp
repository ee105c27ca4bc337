// Parts deflated in chunks on several threads: the stream inflates to the bytes
// written, with their CRC, and a package holding such a part is read by Python's
// zipfile, openpyxl, xmllint and our reader. Cells and strings written past the
// XML writer carry the same bytes the XML writer would.
#include "core/xml/xml_writer.h"
#include "office/xlsx/parallel_deflate.h"
#include "office/xlsx/xlsx_raw_xml.h"
#include "office/xlsx/xlsx_reader.h"
#include "office/xlsx/xlsx_writer.h"
#include "sheet/value/value.h"
#include "xlsx_test_package.h"

#include "support/python_peer.h"
#include "support/zip_headers.h"
#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>

#include <QtTest>

#include <zlib.h>

using namespace KSTest;

namespace {

// Cell-like text with varied numbers: compressible, and with matches that
// reach back across chunk boundaries.
QByteArray sampleText(int size)
{
    // The numbers come from a generator with a fixed start, so a given size yields the same bytes
    // on every run. The upper bits are used because the low bits of such a generator repeat
    // quickly. The last row may run past the size and is cut off, so the text need not end with a
    // whole row; size 0 gives an empty array.
    QByteArray out;
    out.reserve(size + 64);
    quint64 state = 0x2545F4914F6CDD1Dull;
    for (int row = 1; out.size() < size; ++row) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        out += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"A" + QByteArray::number(row) + "\"><v>" +
               QByteArray::number(quint32(state >> 33) % 100000) + "</v></c></row>";
    }
    out.truncate(size);
    return out;
}

// Inflates a raw deflate stream, the form a zip entry holds: the negative window size tells zlib
// to expect no header or checksum. Failures come back as a message, which then differs from the
// data the caller expects.
QByteArray inflateRaw(const QByteArray& stream, int expectedSize)
{
    // The spare byte gives room to notice a stream that yields more than expected, and keeps the
    // buffer from being empty when the expected size is 0.
    QByteArray out(expectedSize + 1, '\0');
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return QByteArray("inflateInit2 failed");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    z.avail_in = uInt(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int status = inflate(&z, Z_FINISH);
    const int made = out.size() - int(z.avail_out);
    const bool consumedAll = z.avail_in == 0;
    inflateEnd(&z);
    // The stream must end and must use up its input. If an inner chunk were marked as the last
    // block, inflating would stop there with bytes left over.
    if (status != Z_STREAM_END || !consumedAll)
        return QByteArray("not one complete stream");
    out.truncate(made);
    return out;
}

quint32 crcOf(const QByteArray& bytes)
{
    return quint32(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// What CXmlWriter writes for `text` as the content of an element.
QByteArray xmlWriterText(const QString& text)
{
    // The text is written inside an element and then cut out between the first "<x>" and the last
    // "</x>", which leaves just the writer's escaped form of it. The 3 is the length of "<x>".
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    KS::CXmlWriter xml(&buffer);
    xml.writeStartElement(QStringLiteral("x"));
    xml.writeCharacters(text);
    xml.writeEndElement();
    const int start = bytes.indexOf("<x>") + 3;
    return bytes.mid(start, bytes.lastIndexOf("</x>") - start);
}

// Cells enough for a sheet part of many chunks and a shared-string part of several.
constexpr int kRows = 20000;

// Each row gets a number, a text and a boolean, 60000 cells in all. The numbers are multiples of a
// quarter, which doubles hold exactly, so they can be compared after a round trip. Each text is
// different, so the shared strings cannot collapse into a few entries, and contains characters
// that need escaping.
void fillLargeSheet(KS::CWorkbook& workbook)
{
    KS::CSheet* sheet = workbook.insertSheet(QStringLiteral("Data"), 0);
    for (int r = 1; r <= kRows; ++r) {
        KS::CValue number;
        number.setNumber(r * 0.25);
        sheet->store().values.set(1, r, std::move(number));
        sheet->store().values.set(2, r, KS::CValue(QStringLiteral("text <%1> & \"more\"").arg(r)));
        KS::CValue flag;
        flag.setBoolean(r % 2 == 0);
        sheet->store().values.set(3, r, std::move(flag));
    }
}

// A device that takes `limit` bytes and refuses the rest, as a full disk does.
class LimitedBuffer : public QBuffer
{
public:
    explicit LimitedBuffer(qint64 limit) : m_limit(limit) {}

protected:
    // A write that would cross the limit is refused whole and nothing of it is stored. With a
    // limit of 307200 and 307000 bytes taken, a write of 300 fails while one of 100 still fits.
    qint64 writeData(const char* data, qint64 len) override
    {
        if (pos() + len > m_limit)
            return -1;
        return QBuffer::writeData(data, len);
    }

private:
    qint64 m_limit;
};

} // namespace

// The tests go from the pieces to the whole: the deflater alone, the raw text escaping alone, then
// a full package that uses both, and last the same package on a device that runs out of room.
class TestXlsxDeflate : public QObject
{
    Q_OBJECT

private slots:
    void chunkedStream_data();
    void chunkedStream();
    void rawTextMatchesXmlWriter_data();
    void rawTextMatchesXmlWriter();
    void largeSheetPackage();
    void refusedWriteOfLargePart();
};

void TestXlsxDeflate::chunkedStream_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("chunkSize");
    QTest::addColumn<int>("writeSize");
    QTest::addColumn<int>("threads");
    // The expected count is the size divided by the chunk size, rounded up, but at least one:
    // 500000 / 32768 is 15.3 and gives 16, while empty input still yields one piece.
    QTest::addColumn<int>("pieces");

    // clang-format off
    QTest::newRow("empty")                  << 0      << 32768 << 1000   << 4 << 1;
    QTest::newRow("under one chunk")        << 1000   << 32768 << 1000   << 4 << 1;
    // Eight writes fill the chunk to its last byte; no empty second piece may follow.
    QTest::newRow("exactly one chunk")      << 32768  << 32768 << 4096   << 4 << 1;
    // As 7 does not divide 32768, one write straddles the chunk boundary.
    QTest::newRow("one chunk and one byte") << 32769  << 32768 << 7      << 4 << 2;
    // Each write holds two whole chunks, so a single call has to be split.
    QTest::newRow("exact multiple")         << 131072 << 32768 << 65536  << 3 << 4;
    QTest::newRow("many, uneven writes")    << 500000 << 32768 << 9999   << 4 << 16;
    QTest::newRow("many, one thread")       << 300000 << 32768 << 300000 << 1 << 10;
    // clang-format on
}

void TestXlsxDeflate::chunkedStream()
{
    QFETCH(int, size);
    QFETCH(int, chunkSize);
    QFETCH(int, writeSize);
    QFETCH(int, threads);
    QFETCH(int, pieces);
    const QByteArray data = sampleText(size);

    KS::ChunkedDeflater deflater(Z_DEFAULT_COMPRESSION, chunkSize, threads);
    // The last write is cut to what remains. finish() comes after all the writes and returns the
    // pieces together with their totals.
    for (int at = 0; at < data.size(); at += writeSize)
        deflater.write(data.constData() + at, qMin(writeSize, data.size() - at));
    const KS::ChunkedDeflate result = deflater.finish();

    QVERIFY(result.ok);
    QCOMPARE(int(result.pieces.size()), pieces);
    QCOMPARE(result.size, qint64(size));
    QCOMPARE(result.crc, crcOf(data));
    QByteArray stream;
    for (const QByteArray& piece : result.pieces)
        stream += piece;
    QCOMPARE(result.compressedSize, qint64(stream.size()));
    // The pieces are joined in order and must inflate as one stream, whichever thread made each of
    // them.
    QCOMPARE(inflateRaw(stream, size), data);

    // Each chunk is primed with the bytes before it: the stream stays within a
    // few percent of one made in a single pass at the same level.
    if (size > 100000) {
        // compress2 takes the buffer's capacity in this variable and leaves the real length in it.
        // Only the larger sizes are compared, where fixed costs such as the zlib header hardly
        // count.
        uLongf single = compressBound(uLong(size));
        QByteArray whole(int(single), '\0');
        QCOMPARE(compress2(reinterpret_cast<Bytef*>(whole.data()), &single,
                           reinterpret_cast<const Bytef*>(data.constData()), uLong(size),
                           Z_DEFAULT_COMPRESSION),
                 Z_OK);
        QVERIFY2(double(stream.size()) < double(single) * 1.03,
                 qPrintable(QStringLiteral("%1 against %2").arg(stream.size()).arg(single)));
    }
}

void TestXlsxDeflate::rawTextMatchesXmlWriter_data()
{
    QTest::addColumn<QString>("text");

    // clang-format off
    QTest::newRow("plain")              << QStringLiteral("Amount 12.5");
    QTest::newRow("empty")              << QString();
    QTest::newRow("markup")             << QStringLiteral("<a href=\"x\">R&D's</a> ]]>");
    QTest::newRow("tab, LF and CR")     << QStringLiteral("\tone\ntwo\r\nthree\t");
    QTest::newRow("latin and euro")     << QStringLiteral("Café 12 €");
    // Each of these characters is two UTF-16 units but a single sequence of four bytes in UTF-8,
    // so the pair has to be joined before it is encoded.
    QTest::newRow("outside the BMP")    << QStringLiteral("smile \U0001F600 and \U00020000");
    // Text follows the refused character, so what both writers do after it is compared as well.
    QTest::newRow("refused control")    << QStringLiteral("before\tin\x01side\tafter");
    QTest::newRow("refused nonchar")    << (QStringLiteral("a") + QChar(0xFFFE) + QStringLiteral("b\nc"));
    // The "&amp;" is literal text in the formula, so its ampersand has to be escaped again.
    QTest::newRow("formula")            << QStringLiteral("IF(A1<>\"\",A1&\"<\",\"&amp;\")");
    // clang-format on
}

void TestXlsxDeflate::rawTextMatchesXmlWriter()
{
    QFETCH(QString, text);
    QByteArray bytes("<x>");
    {
        // The buffer appends to bytes, which already holds "<x>". The inner block ends the
        // buffer's life before bytes is read.
        KS::RawXmlBuffer out(bytes, 16);
        out.appendText(text);
    }
    QCOMPARE(bytes.mid(3), xmlWriterText(text));
}

void TestXlsxDeflate::largeSheetPackage()
{
    QTemporaryDir dir;
    LoggingWorkbook workbook;
    fillLargeSheet(workbook);
    const QString path = dir.filePath(QStringLiteral("large.xlsx"));
    KS::CXLSXWriter writer(&workbook, nullptr);
    QCOMPARE(writer.saveToFile(path), 0);

    // Our reader gets every cell back.
    LoggingWorkbook back;
    KS::CXLSXReader reader(&back);
    QCOMPARE(reader.read(path, 0), 0);
    KS::CSheet* read = back.sheet(0);
    QVERIFY(read);
    QCOMPARE(int(read->store().values.count()), 3 * kRows);
    // Rows 1 and 2 cover both booleans, and the last one is the end of the data; the count above
    // stands for the rows between.
    for (int r : {1, 2, 16383, kRows}) {
        QCOMPARE(read->store().values.find(1, r).number(), r * 0.25);
        QCOMPARE(read->store().values.find(2, r).text(), QStringLiteral("text <%1> & \"more\"").arg(r));
        QCOMPARE(read->store().values.find(3, r).boolean(), r % 2 == 0);
    }

    // Each entry's local header says one thing: a streaming reader trusts it.
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(zipHeaderFaults(written.readAll()), QStringList());

    // QuaZip checks each entry's CRC as it inflates; the sheet part spans many chunks.
    const QMap<QString, QByteArray> entries = zipEntries(path);
    const QByteArray sheetXml = entries.value(QStringLiteral("xl/worksheets/sheet1.xml"));
    // These size checks guard the test itself: with less data the parts could drop below the sizes
    // at which chunking matters, and the rest would pass without testing it.
    QVERIFY(sheetXml.size() > 8 * KS::kDeflateChunkSize);
    QVERIFY(entries.value(QStringLiteral("xl/sharedStrings.xml")).size() >
            KS::CXLSXWriter::kParallelPartSize);
    QVERIFY(sheetXml.endsWith("</sheetData></worksheet>\n"));

    // This check is skipped where xmllint is not installed.
    if (QFile::exists(QStringLiteral("/usr/bin/xmllint"))) {
        for (const QString& name :
             {QStringLiteral("xl/worksheets/sheet1.xml"), QStringLiteral("xl/sharedStrings.xml")}) {
            QProcess lint;
            lint.start(QStringLiteral("/usr/bin/xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")});
            QVERIFY(lint.waitForStarted(10000));
            lint.write(entries.value(name));
            // The "-" makes xmllint read its standard input, and it waits for more until the
            // channel is closed.
            lint.closeWriteChannel();
            QVERIFY(lint.waitForFinished(600000));
            QVERIFY2(lint.exitCode() == 0, qPrintable(name + QLatin1Char(' ') + lint.readAllStandardError()));
        }
    }

    // Python's zipfile checks the CRCs too; openpyxl reads the cells.
    const QString script = QStringLiteral("import sys, zipfile, zlib, openpyxl\n"
                                          "z = zipfile.ZipFile(sys.argv[1])\n"
                                          "assert z.testzip() is None\n"
                                          "info = z.getinfo('xl/worksheets/sheet1.xml')\n"
                                          "data = z.read(info)\n"
                                          "print(info.compress_type, info.file_size == len(data), '%08x' % "
                                          "info.CRC, '%08x' % zlib.crc32(data))\n"
                                          "ws = openpyxl.load_workbook(sys.argv[1], read_only=True)['Data']\n"
                                          "rows = list(ws.iter_rows(values_only=True))\n"
                                          "print(len(rows), rows[0], rows[-1])\n");
    // With -c, Python puts the first argument after the script in sys.argv[1], which is the path
    // the script opens.
    const PythonRun python = runPython({QStringLiteral("-c"), script, path}, 600000);
    KS_VERIFY_PYTHON(python);
    const QStringList lines = python.out.trimmed().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    // Eight lower-case hex digits with leading zeros, the same form as Python's %08x.
    const QString crc = QStringLiteral("%1").arg(crcOf(sheetXml), 8, 16, QLatin1Char('0'));
    // 8 is the zip method number for deflate. The CRC is expected twice: once as the zip directory
    // records it and once as Python computes it from the inflated data.
    QCOMPARE(lines[0], QStringLiteral("8 True %1 %1").arg(crc));
    QCOMPARE(lines[1], QStringLiteral("20000 (0.25, 'text <1> & \"more\"', False) "
                                      "(5000, 'text <20000> & \"more\"', True)"));
}

void TestXlsxDeflate::refusedWriteOfLargePart()
{
    LoggingWorkbook workbook;
    fillLargeSheet(workbook);
    // The device gives out while the chunked parts are stored: the write fails.
    LimitedBuffer device(300 * 1024);
    QVERIFY(device.open(QIODevice::WriteOnly));
    KS::CXLSXWriter writer(&workbook, nullptr);
    // Here a false result means failure, unlike saveToFile(), which reports success as 0.
    QVERIFY(!writer.write(&device));
    QVERIFY(device.size() <= 300 * 1024);
}

QTEST_MAIN(TestXlsxDeflate)
#include "tst_xlsx_deflate.moc"
