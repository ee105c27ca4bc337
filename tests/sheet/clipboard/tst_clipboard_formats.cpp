// The internal clipboard format, the clipboard text and the pasteboard mapping.
#include "core/localization/localization.h"
#include "sheet/clipboard/clipboard_formats.h"
#include "sheet/clipboard/clipboard_manager.h"
#include "sheet/clipboard/excel_mime.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>

using namespace KS;

namespace {

// Adds a sheet named "S", types each input into it as a user would and selects the given range, so
// the caller can copy at once. The range needs two corners joined by a colon, since both are read;
// one cell would be written "A1:A1".
CSheet* formatsSheet(CWorkbook& book, const QStringList& inputs, const QString& range)
{
    CSheet* s = book.insertSheet("S", -1);
    // inputs: "B2=1.5" pairs
    for (const QString& input : inputs) {
        // Only the first equals sign splits the pair, so an input that is itself a formula keeps
        // its own one.
        const int eq = input.indexOf('=');
        const QString ref = input.left(eq);
        // One letter gives the column, counted from 1: 'B' is 66 - 65 + 1 = 2. References past
        // column Z cannot be written this way.
        const int column = ref[0].unicode() - 'A' + 1;
        s->setCellInput(input.mid(eq + 1), column, ref.mid(1).toInt());
    }
    const QStringList corners = range.split(':');
    auto at = [](const QString& ref) {
        return makeCellAddress(ref[0].unicode() - 'A' + 1, ref.mid(1).toInt());
    };
    s->selection().appendRange(CellRange{at(corners[0]), at(corners[1])});
    return s;
}

// Cell information whose copy permission is fixed when it is built, so that one test can hold a
// cell that may be copied next to one that may not.
class TestInfo : public CClipboardCellInfo
{
public:
    explicit TestInfo(bool copyable) : m_copyable(copyable) {}
    bool isCopyable() const override { return m_copyable; }

private:
    bool m_copyable;
};

} // namespace

class TestClipboardFormats : public QObject
{
    Q_OBJECT

private slots:
    // Message texts are compared word for word further down, so the language must be set before
    // the other slots run; Qt Test calls this slot first.
    void initTestCase() { QVERIFY(CLocalization::instance().setLanguageExact("en")); }
    void ownFormatBytes()
    {
        CWorkbook book("en-US");
        // The four inputs are parsed into a number, a text, a boolean and an error value, so one
        // block covers four kinds of value.
        CSheet* s = formatsSheet(book, {"B2=1.5", "C2=ab", "B3=TRUE", "C3=#N/A"}, "B2:C3");
        // The layout is pinned byte by byte. A change of order or width fails here even if writer
        // and reader were changed together and still understood each other.
        const QByteArray expected = QByteArray::fromHex("01000000"
                                                        "01000000"
                                                        "01000000"
                                                        "02000000"
                                                        "02000000"
                                                        "01000000"
                                                        "5300"
                                                        "01"
                                                        "02200000"
                                                        "02010000"
                                                        "000000000000f83f"
                                                        "01"
                                                        "03200000"
                                                        "03000000"
                                                        "02000000"
                                                        "61006200"
                                                        "01"
                                                        "02300000"
                                                        "01010000"
                                                        "01"
                                                        "01"
                                                        "03300000"
                                                        "04000000"
                                                        "03");
        // Both sides are compared as hex text, which keeps a mismatch readable in the test output.
        QCOMPARE(CClipboardManager::writeOwnFormat(s).toHex(), expected.toHex());
    }

    void ownFormatCellInfoAndMerges()
    {
        CWorkbook book("en-US");
        // A1 gets information that may be copied and B1 information that may not. B1 also holds a
        // value, which shows below that the refusal withholds the value and not just the attached
        // data.
        CSheet* s = formatsSheet(book, {"A1=x", "B1=hidden"}, "A1:B2");
        CCustomCellInfo* info = new TestInfo(true);
        info->setData("ATT");
        s->cell(1, 1).setCellInfo(info);
        CCustomCellInfo* secret = new TestInfo(false);
        s->cell(2, 1).setCellInfo(secret);
        // A2:B2 lies wholly inside the copied A1:B2 and is kept. The next merge, B1:C1, sticks out
        // by column C and must be missing from the block.
        s->store().mergedCells.add(makeRange(1, 2, 2, 2));
        s->store().mergedCells.add(makeRange(2, 1, 3, 1)); // reaches outside the copied range
        const QByteArray expected = QByteArray::fromHex("01000000"
                                                        "00000000"
                                                        "00000000"
                                                        "01000000"
                                                        "01000000"
                                                        "01000000"
                                                        "5300"
                                                        "01"
                                                        "01100000"
                                                        "03000000"
                                                        "01000000"
                                                        "7800"
                                                        "02"
                                                        "01100000"
                                                        "0300000000000000"
                                                        "415454"
                                                        "03"
                                                        "01200000"
                                                        "02200000");
        QCOMPARE(CClipboardManager::writeOwnFormat(s).toHex(), expected.toHex());

        // Read back into a temporary workbook: the same cells, the bytes and the merge.
        QByteArray bytes = CClipboardManager::writeOwnFormat(s);
        // QBuffer works on the array it is given and does not copy it, so the bytes have to
        // outlive the buffer.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        CWorkbook tmp("en-US");
        // The reader creates the sheet itself: the temporary workbook starts with none and has one
        // afterwards, carrying the source name and the copied range as its selection.
        CClipboardManager::readOwnFormat(&tmp, &buffer);
        QCOMPARE(tmp.sheetCount(), 1);
        CSheet* t = tmp.sheet(0);
        QCOMPARE(t->name(), QString("S"));
        QCOMPARE(t->selection().ranges().front(), makeRange(1, 1, 2, 2));
        QCOMPARE(t->cell(1, 1).value().text(), QString("x"));
        // Checked before the next line follows the pointer, so missing information fails the test
        // instead of crashing it.
        QVERIFY(t->cell(1, 1).cellInfo());
        QCOMPARE(t->cell(1, 1).cellInfo()->data(), QByteArray("ATT"));
        // B1 comes back empty although its source held "hidden", because its information refused
        // the copy.
        QVERIFY(t->cell(2, 1).value().isEmpty());
        QCOMPARE(t->store().mergedCells.ranges(), std::vector<CellRange>{makeRange(1, 2, 2, 2)});
    }

    void ownFormatEmptyRangeAndMultipleRanges()
    {
        CWorkbook book("en-US");
        CSheet* s = formatsSheet(book, {}, "A1:B2");
        // Four empty cells add nothing to the block: what remains is 24 fixed bytes and 2 for the
        // one-letter sheet name.
        QCOMPARE(CClipboardManager::writeOwnFormat(s).size(), 24 + 2);
        // The second range makes the selection disjoint. The writer then gives back no bytes at
        // all, not a block for the first range.
        s->selection().appendRange(makeRange(4, 4, 4, 4));
        QVERIFY(CClipboardManager::writeOwnFormat(s).isEmpty());
    }

    // Truncated and forged blocks end the reading; nothing beyond what fits is read.
    void ownFormatMalformed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Tells how far the reader got: 0 means the header was refused and no sheet was made, 1
        // means the sheet exists whatever became of the records after it.
        QTest::addColumn<int>("sheets");
        QTest::addColumn<QString>("a1");
        // A valid header for a sheet "S". The rows that start with it expect one sheet, so only
        // the appended bytes decide what A1 holds. fromHex skips the blank inside the digits.
        const QByteArray header =
            QByteArray::fromHex("01000000000000000000000000000000000000000100000053 00");
        // clang-format off
        QTest::newRow("short header")          << QByteArray::fromHex("0100000000") << 0 << "";
        QTest::newRow("first after last")      << QByteArray::fromHex("010000000100000000000000000000000000000000000000") << 0 << "";
        QTest::newRow("column beyond grid")    << QByteArray::fromHex("010000000000000000000000ff0f00000000000000000000") << 0 << "";
        QTest::newRow("name longer than data") << QByteArray::fromHex("000000000000000000000000000000000000000000ffff7f") << 0 << "";
        QTest::newRow("string count forged")   << header + QByteArray::fromHex("0101100000030000 00ffffff7f6100") << 1 << "";
        QTest::newRow("info count forged")     << header + QByteArray::fromHex("0201100000ffffffffffffff7f41") << 1 << "";
        QTest::newRow("cell beyond grid")      << header + QByteArray::fromHex("01001000000300000001000000 6100") << 1 << "";
        // The value record after the unknown tag is never reached, so A1 stays empty.
        QTest::newRow("unknown tag stops")     << header + QByteArray::fromHex("09" "0101100000030000000100000061 00") << 1 << "";
        QTest::newRow("string with flag")      << header + QByteArray::fromHex("010110000003000100010000006100") << 1 << "a";
        QTest::newRow("short value ignored")   << header + QByteArray::fromHex("01011000000300") << 1 << "";
        // A merge record that fits does not end the reading: the value record behind it still
        // fills A1.
        QTest::newRow("merge then value")      << header + QByteArray::fromHex("03" "03300000" "04300000" "010110000003000000010000006100") << 1 << "a";
        // The same value record follows here as in the row above, but the oversized merge ends the
        // reading before it.
        QTest::newRow("huge merge stops")      << header + QByteArray::fromHex("03" "03300000" "ffffff7f" "010110000003000000010000006100") << 1 << "";
        // clang-format on
    }
    void ownFormatMalformed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, sheets);
        QFETCH(QString, a1);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        CWorkbook tmp("en-US");
        CClipboardManager::readOwnFormat(&tmp, &buffer);
        QCOMPARE(tmp.sheetCount(), sheets);
        // Without a sheet there is no A1 to look at, so the value is compared only when the header
        // was accepted.
        if (sheets)
            QCOMPARE(tmp.sheet(0)->cell(1, 1).value().text(), a1);
    }

    // A field is quoted when it holds the list separator of the culture or a quote, and inner
    // quotes are doubled: say "hi" becomes "say ""hi""".
    void copyText_data()
    {
        QTest::addColumn<QString>("culture");
        QTest::addColumn<QStringList>("inputs");
        // Rows count from 1, so 0 stands for no hidden row.
        QTest::addColumn<int>("hiddenRow");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("comma separator")       << "en-US" << QStringList{"A1=a,b", "B1=x", "A2=say \"hi\""} << 0 << "\"a,b\"\tx\r\n\"say \"\"hi\"\"\"\t";
        // The French culture separates lists with a semicolon, so "a;b" is quoted while "a,b" is
        // not, and the number keeps its decimal comma.
        QTest::newRow("semicolon separator")   << "fr-FR" << QStringList{"A1=a;b", "B1=a,b", "A2=1,5"}       << 0 << "\"a;b\"\ta,b\r\n1,5\t";
        // A tab does not cause quoting, so this value looks like two fields to whoever splits the
        // text at tabs.
        QTest::newRow("tab left alone")        << "en-US" << QStringList{"A1=a\tb"}                          << 0 << "a\tb\t\r\n\t";
        QTest::newRow("no-break space")        << "en-US" << QStringList{QString("A1=a") + QChar(0xA0) + "b"} << 0 << "a b\t\r\n\t";
        // The line break after row 1 stays although row 2 is hidden. It depends on the place of
        // the row in the range, not on a visible row following.
        QTest::newRow("hidden row left out")   << "en-US" << QStringList{"A1=1", "A2=2"}                     << 2 << "1\t\r\n";
        // Row 2 is the last of the range, so no break is written, and the hidden first row leaves
        // none either.
        QTest::newRow("hidden first row")      << "en-US" << QStringList{"A1=1", "A2=2"}                     << 1 << "2\t";
        QTest::newRow("percent as shown")      << "en-US" << QStringList{"A1=50%", "B2=TRUE"}                << 0 << "50%\t\r\n\tTRUE";
        // clang-format on
    }
    void copyText()
    {
        QFETCH(QString, culture);
        QFETCH(QStringList, inputs);
        QFETCH(int, hiddenRow);
        QFETCH(QString, text);
        CWorkbook book(culture);
        CSheet* s = formatsSheet(book, inputs, "A1:B2");
        if (hiddenRow)
            s->rows().setVisible(hiddenRow, false);
        QString message;
        QVERIFY(CClipboardManager::copySelection(s, message));
        QVERIFY(message.isEmpty());
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(data->text(), text);
        // One copy offers both forms: beside the text, the clipboard carries the same bytes that
        // writeOwnFormat gives for the sheet.
        QCOMPARE(data->data(mimeOwnFormat), CClipboardManager::writeOwnFormat(s));
    }

    void copyMergedAndDisjoint()
    {
        CWorkbook book("en-US");
        CSheet* s = formatsSheet(book, {"A1=top", "B1=under"}, "A1:B1");
        // The merge covers B1. Its text "under" is left out, but its field stays, which is why the
        // copied text ends with a tab.
        s->store().mergedCells.add(makeRange(1, 1, 2, 1));
        QString message;
        QVERIFY(CClipboardManager::copySelection(s, message));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("top\t"));

        // Marker text: finding it again after the refused copy proves that the clipboard was not
        // replaced.
        QGuiApplication::clipboard()->setText("untouched");
        s->selection().appendRange(makeRange(3, 3, 3, 3));
        QVERIFY(!CClipboardManager::copySelection(s, message));
        QCOMPARE(message, QString("Cannot copy multiple selection."));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("untouched"));
        s->selection().clear();
        // With nothing selected the copy fails without a reason. The message still held the text
        // of the previous refusal, so the empty result shows that it is reset.
        QVERIFY(!CClipboardManager::copySelection(s, message));
        QVERIFY(message.isEmpty());
    }

    void readText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("split");
        // An empty line and a line with one empty field look the same in this notation.
        QTest::addColumn<QString>("lines"); // lines joined by "|", fields by ","
        // clang-format off
        QTest::newRow("crlf two rows")      << "a\tb\r\nc"      << true  << "a,b|c";
        // The end of the last line opens another, empty one, so "a\n" gives two lines.
        QTest::newRow("trailing lf")        << "a\n"            << true  << "a|";
        QTest::newRow("lone cr")            << "a\rb"           << true  << "a|b";
        QTest::newRow("empty lines kept")   << "a\n\n\tb"       << true  << "a||,b";
        QTest::newRow("no-break space")     << QString("a") + QChar(0xA0) << true << "a ";
        // Without splitting, the whole text becomes one field: the tab turns into a space and the
        // CRLF into a single line feed.
        QTest::newRow("single reading")     << "a\tb\r\nc"      << false << "a b\nc";
        // clang-format on
    }
    void readText()
    {
        QFETCH(QString, text);
        QFETCH(bool, split);
        QFETCH(QString, lines);
        QStringList got;
        for (const QStringList& fields : readClipboardText(text, split))
            got << fields.join(',');
        QCOMPARE(got.join('|'), lines);
    }

    // The converter keeps state between calls, so the order of the checks up to the second
    // "com.microsoft.Embed-Source" answer matters.
    void excelMime()
    {
        CExcelMime mime;
        QCOMPARE(mime.convertorName(), QString("ExcelMime"));
        QCOMPARE(mime.flavorFor("application/x-ks-ms"), QString("com.microsoft.Embed-Source"));
        // Accepting the dynamic type is remembered: the next flavorFor answers with that type
        // instead of the fixed name.
        QVERIFY(mime.canConvert("application/x-ks-ms", CExcelMime::kDynamicType));
        QCOMPARE(mime.flavorFor("application/x-ks-ms"), CExcelMime::kDynamicType);
        // After the fixed name has been looked up, flavorFor gives that name again.
        QCOMPARE(mime.mimeFor("com.microsoft.Embed-Source"), QString("application/x-ks-ms"));
        QCOMPARE(mime.flavorFor("application/x-ks-ms"), QString("com.microsoft.Embed-Source"));
        QVERIFY(mime.mimeFor("public.utf8-plain-text").isEmpty());
        QVERIFY(mime.flavorFor("text/plain").isEmpty());
        // The pieces are joined in order with nothing between them, and an empty piece adds
        // nothing.
        QCOMPARE(mime.convertToMime("application/x-ks-ms", {"ab", "", "cd"}, CExcelMime::kEmbedSource),
                 QByteArray("abcd"));
        // The conversion works in the reading direction only; offering data yields an empty list.
        QVERIFY(mime.convertFromMime("application/x-ks-ms", "x", CExcelMime::kEmbedSource).isEmpty());
    }
};

// Supplies main with the application object that the clipboard needs. The moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestClipboardFormats)
#include "tst_clipboard_formats.moc"
