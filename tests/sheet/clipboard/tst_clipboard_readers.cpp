// The readers of Excel's clipboard data: the binary workbook and the compound
// file of an embedded package.
#include "core/localization/localization.h"
#include "office/office.h"
#include "sheet/clipboard/biff12_reader.h"
#include "sheet/clipboard/clipboard_formats.h"
#include "sheet/clipboard/clipboard_manager.h"
#include "sheet/clipboard/compound_file_reader.h"
#include "sheet/value/error_texts.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "support/clipboard_fixtures.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

using namespace KS;
using namespace KSTest;

namespace {

// Copies the eight bytes of the double as they lie in memory. On a little-endian machine this is
// the byte order the number records in the rows below carry.
QByteArray doubleBytes(double d)
{
    QByteArray b(8, '\0');
    std::memcpy(b.data(), &d, 8);
    return b;
}

// Reads the stream back with python3-olefile; its bytes, or an error text.
QByteArray olefileStream(const QByteArray& file, const QString& name)
{
    QTemporaryDir dir;
    QFile out(dir.filePath("f.cfb"));
    out.open(QIODevice::WriteOnly);
    out.write(file);
    // Closing writes out what is still buffered; python is started only afterwards, so it opens a
    // complete file.
    out.close();
    QProcess python;
    // The path and the stream name are passed as separate arguments, without a shell, and reach
    // the script as sys.argv[1] and sys.argv[2], so neither needs quoting.
    python.start("/usr/bin/python3", {"-c",
                                      "import olefile,sys; o=olefile.OleFileIO(sys.argv[1]); "
                                      "sys.stdout.buffer.write(o.openstream(sys.argv[2]).read())",
                                      out.fileName(), name});
    // The wait returns false when python cannot start or runs past ten minutes, and a script that
    // raises leaves a non-zero exit code. In each case the caller gets text that differs from the
    // stream it expects, so its comparison fails.
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        return "olefile failed: " + python.readAllStandardError();
    return python.readAllStandardOutput();
}

// Runs the reader over a file held in memory. Only the bytes it wrote come back, so a refused file
// and a stream that was not found look the same here: an empty array.
QByteArray extract(const QByteArray& file)
{
    // QBuffer works directly on a non-const array and keeps a pointer to it, hence a local copy
    // that outlives the buffer.
    QByteArray input = file;
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    QByteArray output;
    QBuffer out(&output);
    out.open(QIODevice::WriteOnly);
    CCompoundFileReader reader(&in);
    reader.extractStream(&out);
    return output;
}

// Test bytes in which a misplaced sector shows. The term i * 7 alone repeats every 256 bytes, so
// all 512-byte sectors would be alike; i / 251 shifts it slowly. Byte 0 is 0, byte 512 is (3584 +
// 2) & 0xFF = 2.
QByteArray patternBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

} // namespace

// Tests the readers from the bytes up: first the static decoders of record headers, RK numbers and
// error codes, then a whole binary workbook, then compound files. Two tests go on through the
// system clipboard and CClipboardManager to the pasted cells. The input is built in memory by the
// fixtures, so each expected value can be traced to the bytes that carry it.
class TestClipboardReaders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The language is set on a shared instance, so once before the first test function is
        // enough for all of them.
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
        installOfficeServices();
    }

    // Types and sizes are stored seven bits to a byte, lowest first, with the high bit saying that
    // another byte follows. A type may take two bytes and a size four.
    void recordFraming_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("typeOk");
        QTest::addColumn<uint>("type");
        QTest::addColumn<bool>("sizeOk");
        QTest::addColumn<uint>("size");
        // clang-format off
        QTest::newRow("one byte each")     << QByteArray::fromHex("0500")         << true  << 5u   << true  << 0u;
        // 0xA5 gives 0x25 = 37 and continues, 0x04 adds 4 * 128 = 512: type 549. The next byte is
        // the size, 8.
        QTest::newRow("two-byte type")     << QByteArray::fromHex("a50408")       << true  << 549u << true  << 8u;
        // Four bytes of seven set bits make the largest size, 2^28 - 1.
        QTest::newRow("four-byte size")    << QByteArray::fromHex("01ffffff7f")   << true  << 1u   << true  << 268435455u;
        // The second byte still has its high bit set, which would need a third type byte.
        QTest::newRow("type too long")     << QByteArray::fromHex("ffff01")       << false << 0u   << false << 0u;
        QTest::newRow("size too long")     << QByteArray::fromHex("01ffffffff01") << true  << 1u   << false << 0u;
        // 0x80 announces another byte, but the data ends there.
        QTest::newRow("size cut short")    << QByteArray::fromHex("0180")         << true  << 1u   << false << 0u;
        // clang-format on
    }
    void recordFraming()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, typeOk);
        QFETCH(uint, type);
        QFETCH(bool, sizeOk);
        QFETCH(uint, size);
        const uchar* pos = reinterpret_cast<const uchar*>(bytes.constData());
        const uchar* end = pos + bytes.size();
        quint32 gotType = 0, gotSize = 0;
        // The first call has to move pos past the type, because the second one reads the size from
        // the same pos.
        QCOMPARE(CBiff12Reader::readRecordType(pos, end, gotType), typeOk);
        if (!typeOk)
            return;
        QCOMPARE(gotType, quint32(type));
        QCOMPARE(CBiff12Reader::readRecordSize(pos, end, gotSize), sizeOk);
        if (sizeOk)
            QCOMPARE(gotSize, quint32(size));
    }

    // The two low bits of an RK value are flags: bit 0 divides by 100, bit 1 marks a signed 30-bit
    // integer. Without bit 1 the other thirty bits are the top of a double whose remaining bits
    // are zero.
    void rkNumbers_data()
    {
        QTest::addColumn<uint>("rk");
        QTest::addColumn<double>("number");
        // clang-format off
        QTest::newRow("integer 1")          << 0x00000006u << 1.0;
        QTest::newRow("double 1.0")         << 0x3FF00000u << 1.0;
        QTest::newRow("double 1.0 x100")    << 0x3FF00001u << 0.01;
        // Both flags are set; shifting them out with the sign kept leaves -5, and -5 / 100 is
        // -0.05.
        QTest::newRow("integer -5 x100")    << 0xFFFFFFEFu << -0.05;
        // 0x25B is 603; 603 >> 2 = 150 with both flags set, so 1.5. The workbook test below uses
        // the same value.
        QTest::newRow("integer 150 x100")   << 0x0000025Bu << 1.5;
        // clang-format on
    }
    void rkNumbers()
    {
        QFETCH(uint, rk);
        QFETCH(double, number);
        QCOMPARE(CBiff12Reader::decodeRk(rk), number);
    }

    // Codes without an error value of their own, here 0x00 and 0x2B, must come out as the unknown
    // error and not as a neighbouring one.
    void errorCodes_data()
    {
        QTest::addColumn<int>("berr");
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("#NULL! unknown")     << 0x00 << "#UNKNOWN!";
        QTest::newRow("#DIV/0!")            << 0x07 << "#DIV/0!";
        QTest::newRow("#VALUE!")            << 0x0F << "#VALUE!";
        QTest::newRow("#REF!")              << 0x17 << "#REF!";
        QTest::newRow("#NAME?")             << 0x1D << "#NAME?";
        QTest::newRow("#NUM!")              << 0x24 << "#NUM!";
        QTest::newRow("#N/A")               << 0x2A << "#N/A";
        QTest::newRow("#GETTING_DATA")      << 0x2B << "#UNKNOWN!";
        // clang-format on
    }
    void errorCodes()
    {
        QFETCH(int, berr);
        QFETCH(QString, error);
        QCOMPARE(KSTest::errorText(CBiff12Reader::errorFromBErr(quint8(berr))), error);
    }

    void everyRecordKind()
    {
        // Row and column numbers in the records count from zero. A cell record names only its
        // column and style; its row comes from the last row record before it. The final number 9
        // follows an empty row record and must not land in column A, which the checks on A1, A2
        // and A3 below would notice.
        const QByteArray rows =
            biff12Record(0, biff12U32(0)) +                              // row 1
            biff12Record(1, biff12Cell(0, 0, QByteArray())) +            // A1 blank
            biff12Record(2, biff12Cell(1, 0, biff12U32(0x25B))) +        // B1 RK 1.5
            biff12Record(3, biff12Cell(2, 0, QByteArray(1, '\x2A'))) +   // C1 #N/A
            biff12Record(4, biff12Cell(3, 0, QByteArray(1, '\1'))) +     // D1 TRUE
            biff12Record(5, biff12Cell(4, 0, doubleBytes(-2.5))) +       // E1 real
            biff12Record(6, biff12Cell(5, 1, biff12WideString("007"))) + // F1 prefixed
            biff12Record(0, biff12U32(1)) +                              // row 2
            biff12Record(8,
                         biff12Cell(0, 0, biff12WideString("calc") + QByteArray(2, 0))) + // A2 formula text
            biff12Record(9, biff12Cell(1, 0, doubleBytes(42) + QByteArray(2, 0))) +       // B2 formula number
            biff12Record(10, biff12Cell(2, 0, QByteArray(1, '\0') + QByteArray(2, 0))) +  // C2 formula FALSE
            biff12Record(11,
                         biff12Cell(3, 0, QByteArray(1, '\x07') + QByteArray(2, 0))) + // D2 formula #DIV/0!
            biff12Record(62,
                         biff12Cell(4, 0, QByteArray(1, '\1') + biff12WideString("rich"))) + // E2 rich text
            biff12Record(7, biff12Cell(5, 0, biff12U32(0))) +    // F2 shared string: skipped
            biff12Record(6, biff12Cell(6, 0, biff12U32(1000))) + // G2 forged count: ignored
            biff12Record(176, biff12U32(2) + biff12U32(2) + biff12U32(0) + biff12U32(1)) + // A3:B3 merged
            // C4:FAM1048575, four thousand million cells to mark: skipped
            biff12Record(176, biff12U32(3) + biff12U32(1048574) + biff12U32(2) + biff12U32(4094)) +
            biff12Record(0, QByteArray()) + biff12Record(5, biff12Cell(0, 0, doubleBytes(9))); // end of part
        // The copied range is given as rows 0 to 2 and columns 0 to 5. The list holds the quote
        // prefix flag of each style, so style 1, used by F1 alone, is the prefixed one.
        QByteArray package = biff12Package({"Feuil1"}, 0, 2, 0, 5, {false, true}, rows);
        QBuffer buffer(&package);
        buffer.open(QIODevice::ReadOnly);
        CWorkbook book("en-US");
        CBiff12Reader reader(&book);
        QCOMPARE(int(reader.read(&buffer)), int(Biff12Success));
        QCOMPARE(book.sheetCount(), 1);
        CSheet* s = book.sheet(0);
        QCOMPARE(s->name(), QString("Feuil1"));
        // The copied range becomes the selection, counted from one: A1:F3.
        QCOMPARE(s->selection().ranges(), std::vector<CellRange>{makeRange(1, 1, 6, 3)});
        QVERIFY(s->cell(1, 1).value().isEmpty());
        QCOMPARE(s->cell(2, 1).value().number(), 1.5);
        QCOMPARE(s->cell(2, 1).value().displayKind(), quint8(CValue::KindNumber));
        QCOMPARE(KSTest::errorText(s->cell(3, 1).value().errorCode()), QStringLiteral("#N/A"));
        QVERIFY(s->cell(4, 1).value().boolean());
        QCOMPARE(s->cell(4, 1).value().displayKind(), quint8(CValue::KindNumber));
        QCOMPARE(s->cell(5, 1).value().number(), -2.5);
        QCOMPARE(s->cell(6, 1).value().text(), QString("007"));
        QVERIFY(s->cell(6, 1).value().hasQuotePrefix());
        QCOMPARE(s->cell(1, 2).value().text(), QString("calc"));
        QVERIFY(!s->cell(1, 2).value().hasQuotePrefix());
        QCOMPARE(s->cell(2, 2).value().number(), 42.0);
        QVERIFY(s->cell(3, 2).value().isBoolean() && !s->cell(3, 2).value().boolean());
        QCOMPARE(KSTest::errorText(s->cell(4, 2).value().errorCode()), QStringLiteral("#DIV/0!"));
        QCOMPARE(s->cell(5, 2).value().text(), QString("rich"));
        QVERIFY(s->cell(6, 2).value().isEmpty());
        QVERIFY(s->cell(7, 2).value().isEmpty());
        // Only A3:B3 is kept; the oversized merge leaves no trace.
        QCOMPARE(s->store().mergedCells.ranges(), std::vector<CellRange>{makeRange(1, 3, 2, 3)});
        QVERIFY(s->cell(1, 3).value().isEmpty());
    }

    // Pasting the same package applies the prefixed text with its apostrophe.
    void prefixedTextPastesAsText()
    {
        // One cell, A1, with digits as text in the prefixed style 1; digits show whether the paste
        // keeps text apart from a number.
        const QByteArray rows =
            biff12Record(0, biff12U32(0)) + biff12Record(6, biff12Cell(0, 1, biff12WideString("12")));
        auto* data = new QMimeData;
        data->setData(mimeBiff12, biff12Package({"S"}, 0, 0, 0, 0, {false, true}, rows));
        data->setData(mimeOwnFormat, "ignored: the binary workbook comes first");
        // The clipboard takes ownership of the mime data, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        CClipboardManager manager(&book);
        ClipboardValueList values;
        QCOMPARE(manager.readClipboard(s->cell(3, 3), values, false), 0);
        QCOMPARE(manager.applyValues(values, RecalcDirty), 0);
        QCOMPARE(s->cell(3, 3).value().text(), QString("12"));
        QVERIFY(s->cell(3, 3).value().hasQuotePrefix());
    }

    // Streams shorter than 4096 bytes lie in the mini stream, in 64-byte pieces; longer ones use
    // 512-byte sectors. The sizes sit on both sides of that limit and also end inside a sector:
    // 9000 bytes fill 17 sectors and 296 bytes of another.
    void compoundFiles_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("padding");
        QTest::addColumn<bool>("found");
        // clang-format off
        QTest::newRow("mini stream 4095")        << 4095 << 1 << 0     << true;
        QTest::newRow("mini stream small")       << 100  << 3 << 0     << true;
        QTest::newRow("regular stream 4096")     << 4096 << 1 << 0     << true;
        QTest::newRow("regular stream odd")      << 9000 << 2 << 0     << true;
        // The header has room for 109 FAT sectors of 128 entries, which covers 13952 sectors. With
        // 14100 padding sectors more are needed, and these are listed only in the DIFAT.
        QTest::newRow("through the DIFAT")       << 5000 << 1 << 14100 << true;
        // A directory sector holds four entries of 128 bytes, so index 4 is in the second one. The
        // reader is expected to find nothing there, although olefile reads the stream.
        QTest::newRow("fifth entry not found")   << 300  << 4 << 0     << false;
        // clang-format on
    }
    void compoundFiles()
    {
        QFETCH(int, size);
        QFETCH(int, entry);
        QFETCH(int, padding);
        QFETCH(bool, found);
        const QByteArray stream = patternBytes(size);
        CompoundOptions options;
        options.entryIndex = entry;
        options.paddingSectors = padding;
        const QByteArray file = compoundFile(stream, options);
        // The writer's files are sound: an independent reader finds the same bytes.
        QCOMPARE(olefileStream(file, "Package"), stream);
        QCOMPARE(extract(file), found ? stream : QByteArray());
    }

    void compoundFileRefusals()
    {
        const QByteArray stream = patternBytes(5000);
        QByteArray file = compoundFile(stream);
        QByteArray wrong = file;
        wrong[0] = 'X';
        QVERIFY(extract(wrong).isEmpty());
        QVERIFY(extract(QByteArray()).isEmpty());
        // A stream size beyond the file, and a chain leaving the file.
        QByteArray huge = file;
        // The directory is the second sector after the 512-byte header, so it starts at 512 * 2.
        // The stream is its entry 1, 128 bytes in, and the size field lies 120 bytes into the
        // entry.
        qToLittleEndian(quint32(0x7FFFFFFF), huge.data() + 512 * 2 + 128 + 120);
        QVERIFY(extract(huge).isEmpty());
        QByteArray cut = file.left(file.size() - 1024);
        QVERIFY(extract(cut).isEmpty());
        // The unchanged file still reads, so the refusals above come from the changes. Each change
        // was made on a copy.
        QCOMPARE(extract(file), stream);
    }

    // An XLSX written by openpyxl, wrapped as Excel embeds it, pastes its active sheet.
    void embeddedPackagePaste()
    {
        // Excel marks the copied range with the workbook part's oleSize.
        const QByteArray xlsx = openpyxlPackageWithOleSize("B2:C3");
        QVERIFY(!xlsx.isEmpty());
        const QByteArray file = compoundFile(xlsx);
        QCOMPARE(olefileStream(file, "Package"), xlsx);

        auto* data = new QMimeData;
        data->setData(mimeExcelEmbed, file);
        QGuiApplication::clipboard()->setMimeData(data);
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        CClipboardManager manager(&book);
        ClipboardValueList values;
        QCOMPARE(manager.readClipboard(s->cell(1, 1), values, false), 0);
        // B2:C3 has four cells, and the empty C3 counts as a value too.
        QCOMPARE(int(values.size()), 4);
        QCOMPARE(manager.applyValues(values, RecalcDirty), 0);
        // The top left cell of the copied range, B2, lands on the target A1, so C2 is found in B1
        // and B3 in A2.
        QCOMPARE(s->cell(1, 1).value().number(), 3.5);
        QCOMPARE(s->cell(2, 1).value().text(), QString("text"));
        QVERIFY(s->cell(1, 2).value().isBoolean());
        QVERIFY(s->cell(2, 2).value().isEmpty());
    }
};

// The macro creates the application object that the clipboard calls above depend on.
QTEST_MAIN(TestClipboardReaders)
#include "tst_clipboard_readers.moc"
