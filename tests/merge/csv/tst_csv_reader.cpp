// Reading the server's CSV tables: quotes, separators, line ends, byte-order
// marks, short and wide records, and the bounds on untrusted tables.
#include "merge/csv/csv_reader.h"

#include "support/package_builder.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

using namespace KS;

namespace {
// "a=1,3|b=2,4": column name, '=', values joined by ','.
QString columnsText(const CsvColumnList& columns)
{
    // A column without values and a column holding one empty value both come out as "a=", so the
    // expected texts can't tell them apart. An unnamed column starts with '=', and no columns at
    // all give an empty text.
    QStringList parts;
    for (const CsvColumn& column : columns)
        parts << column.name + QLatin1Char('=') + column.values.join(QLatin1Char(','));
    return parts.join(QLatin1Char('|'));
}

bool readBytes(const QByteArray& bytes, CsvColumnList& columns, QString& error)
{
    // QBuffer ignores setData once it is open, so the bytes go in first. The object name stands in
    // for a file name: the expected messages quote it as "File x.csv".
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.setObjectName(QStringLiteral("x.csv"));
    buffer.open(QIODevice::ReadOnly);
    return readCsvColumns(columns, &buffer, error);
}
} // namespace

// Qt Test runs a slot once for each row that its _data slot adds, and QFETCH picks the row's
// values by column name and type. Renaming a slot or column means renaming its partner too.
class TestCsvReader : public QObject
{
    Q_OBJECT

private slots:
    void tables_data()
    {
        // Values are streamed into a row in the order of the addColumn calls. A plain string
        // literal is stored as a QString, which matches the second column's type.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("columns");
        // clang-format off
        QTest::newRow("CR LF")                 << QByteArray("a;b\r\n1;2\r\n3;4\r\n")            << "a=1,3|b=2,4";
        QTest::newRow("LF")                    << QByteArray("a;b\n1;2\n3;4\n")                  << "a=1,3|b=2,4";
        QTest::newRow("no final line end")     << QByteArray("a;b\n1;2\n3;4")                    << "a=1,3|b=2,4";
        QTest::newRow("header alone")          << QByteArray("a;b\n")                            << "a=|b=";
        QTest::newRow("short record")          << QByteArray("a;b;c\n1\n")                       << "a=1|b=|c=";
        QTest::newRow("empty fields")          << QByteArray("a;b;c\n;;\n")                      << "a=|b=|c=";
        // The record 3 after the blank line is left unread, yet the reading still counts as a
        // success.
        QTest::newRow("blank line ends table") << QByteArray("a\n1\n2\n\n3\n")                   << "a=1,2";
        QTest::newRow("quoted separator")      << QByteArray("a;b\n\"x;y\";2\n")                 << "a=x;y|b=2";
        QTest::newRow("doubled quote")         << QByteArray("a\n\"say \"\"hi\"\"\"\n")          << "a=say \"hi\"";
        QTest::newRow("quoted line feed")      << QByteArray("a;b\n\"l1\nl2\";2\n")              << "a=l1\nl2|b=2";
        // Inside quotes CR LF is kept as a bare line feed, so this row expects the same value as
        // the one above.
        QTest::newRow("quoted CR dropped")     << QByteArray("a;b\n\"l1\r\nl2\";2\r\n")          << "a=l1\nl2|b=2";
        QTest::newRow("quoted last, LF")       << QByteArray("a;b\n1;\"z\"\n2;\"w\"\n")          << "a=1,2|b=z,w";
        QTest::newRow("quoted last, CR LF")    << QByteArray("a;b\r\n1;\"z\"\r\n2;\"w\"\r\n")    << "a=1,2|b=z,w";
        QTest::newRow("trailing separator")    << QByteArray("a;b\n1;\n")                        << "a=1|b=";
        QTest::newRow("separator after quote") << QByteArray("a;b\n\"1\";\n")                    << "a=1|b=";
        // CR alone ends a record. The character after it has to be looked at to detect CR LF, and
        // here it is the X of X1 and X3, which must not be swallowed.
        QTest::newRow("lone CR keeps next")    << QByteArray("a;b\rX1;2\rX3;4\r")                << "a=X1,X3|b=2,4";
        // A quote opens a quoted field only at the field's start; further in it stays in the value
        // as an ordinary character.
        QTest::newRow("quote inside field")    << QByteArray("a;b\nx\"y\";2\n")                  << "a=x\"y\"|b=2";
        // With no closing quote the field runs to the end of the input, so the final line feed
        // becomes part of the value.
        QTest::newRow("unclosed quote")        << QByteArray("a\n\"abc\n")                       << "a=abc\n";
        // Columns go by position, not by name: both k columns and the unnamed one keep their own
        // values.
        QTest::newRow("duplicate headers")     << QByteArray("k;;k\n1;2;3\n")                    << "k=1|=2|k=3";
        QTest::newRow("UTF-8 BOM")             << QByteArray("\xEF\xBB\xBFnom\n\xC3\xA9t\xC3\xA9\n") << "nom=\u00e9t\u00e9";
        // The length 10 is given because the text contains NUL bytes, at which a plain literal
        // would be cut. The literal is split so that 'a' isn't read as a further hex digit of
        // \xFE, nor '1' as an octal digit after \0.
        QTest::newRow("UTF-16LE BOM")          << QByteArray("\xFF\xFE" "a\0\n\0" "1\0\n\0", 10)  << "a=1";
        QTest::newRow("UTF-8 without BOM")     << QByteArray("a\n\xE2\x82\xAC\n")               << "a=\u20ac";
        // clang-format on
    }

    void tables()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, columns);
        CsvColumnList read;
        // The preset text shows that a successful reading leaves the caller's error string alone.
        QString error = QStringLiteral("untouched");
        QVERIFY(readBytes(bytes, read, error));
        QCOMPARE(columnsText(read), columns);
        QCOMPARE(error, QString("untouched"));
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("columns");
        // clang-format off
        QTest::newRow("empty entry")        << QByteArray()                         << "untouched"                                               << "";
        QTest::newRow("first line empty")   << QByteArray("\na;b\n1;2\n")           << "untouched"                                               << "";
        QTest::newRow("lone quote")         << QByteArray("\"")                      << "untouched"                                               << "";
        QTest::newRow("wider than header")  << QByteArray("a;b\n1;2;3\n")           << "File x.csv: row 1 contains more columns than headers"   << "a=|b=";
        // Rows are numbered from 1 after the header, so the third record is row 2. The value 1
        // read before it isn't handed over: the column keeps its name only.
        QTest::newRow("third record wide")  << QByteArray("a\n1\n2;3\n")            << "File x.csv: row 2 contains more columns than headers"   << "a=";
        // The text x"y;1 alone would fit the two headers. The message for row 1 shows that the
        // stray quote carries the record past the line feed while separators still split it: x"y,
        // then 1 with the line feed and 2, then 3", three fields in all.
        QTest::newRow("stray quote")        << QByteArray("a;b\nx\"y;1\n2;3\"\n")   << "File x.csv: row 1 contains more columns than headers"   << "a=|b=";
        // clang-format on
    }

    void failures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QFETCH(QString, columns);
        CsvColumnList read;
        QString text = QStringLiteral("untouched");
        QVERIFY(!readBytes(bytes, read, text));
        QCOMPARE(text, error);
        QCOMPARE(columnsText(read), columns);
    }

    // The bounds on untrusted tables stop the reading with a message naming the entry.
    void bounds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        // Each table goes just past its limit. The inputs are sized from the reader's constants
        // but the expected messages spell the numbers out, so a changed limit has to be changed in
        // both.
        const QByteArray longRecord = "a\n" + QByteArray(CCsvReader::kMaxRecordChars + 1, 'x') + "\n";
        // As many separators as fields are allowed, plus a last "a", make one field too many.
        const QByteArray wideHeader = QByteArray("a;").repeated(CCsvReader::kMaxFields) + "a\n";
        // The surplus record comes on top of the header, so the limit is passed whether or not the
        // header is counted.
        const QByteArray manyRecords = "a\n" + QByteArray("1\n").repeated(CCsvReader::kMaxRecords + 1);
        // clang-format off
        QTest::newRow("long record")  << longRecord  << "File x.csv: a record is longer than 4194304 characters";
        QTest::newRow("wide header")  << wideHeader  << "File x.csv: a record has more than 4095 fields";
        QTest::newRow("many records") << manyRecords << "File x.csv: more than 1048575 records";
        // clang-format on
    }

    void bounds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        CsvColumnList read;
        QString text;
        QVERIFY(!readBytes(bytes, read, text));
        QCOMPARE(text, error);
        // Unlike a row that is too wide, which leaves the header names behind, a broken bound
        // leaves no columns, even when the header itself was fine.
        QVERIFY(read.empty());
    }

    // A chunk boundary inside a quoted field or between CR and LF changes nothing.
    void recordsAcrossChunks()
    {
        // The doubled quote straddles the first chunk's end.
        const QByteArray pad(CCsvReader::kChunkBytes - 11, 'p');
        CsvColumnList read;
        QString error;
        // Header and pad take kChunkBytes - 6 bytes. The separator, the opening quote, q, CR and
        // LF follow, so the first of the two quotes is the chunk's last byte and the second opens
        // the next chunk. Taken alone, the first would look like a closing quote.
        QVERIFY(readBytes("a;b\r\n" + pad + ";\"q\r\n\"\"r\"\r\n1;2\r\n", read, error));
        QCOMPARE(read.size(), size_t(2));
        QCOMPARE(read[0].values.toList(), (QStringList{QString::fromLatin1(pad), "1"}));
        QCOMPARE(read[1].values.toList(), (QStringList{"q\n\"r", "2"}));
        // A lone CR ends the first chunk: the next chunk's first character is kept.
        const QByteArray fill(CCsvReader::kChunkBytes - 3, 'x');
        // "a", CR and the fill take kChunkBytes - 1 bytes, which makes the second CR the chunk's
        // last byte. The reader can only learn from the next chunk that Z follows and not a line
        // feed. The list still holds two columns from before, so the size check also shows that a
        // reading replaces them.
        QVERIFY(readBytes("a\r" + fill + "\rZ\r", read, error));
        QCOMPARE(read.size(), size_t(1));
        QCOMPARE(read[0].values.toList(), (QStringList{QString::fromLatin1(fill), "Z"}));
    }

    // A column keeps every value whatever its length and characters: Latin-1
    // and wider texts side by side, empty ones, and values longer than a block.
    void columnValues()
    {
        // The first matching branch wins, so 0 gives a long Latin-1 text although it fits the
        // other tests too. Long values land between short ones: 997 has 70997 characters, 998 is a
        // short text, 1499 is wide and 1500 is empty.
        QStringList list;
        for (int i = 0; i < 6000; ++i) {
            if (i % 997 == 0)
                list << QString(70000 + i, QLatin1Char('L'));
            else if (i % 1499 == 0)
                list << QString(40000, QChar(0x20AC));
            else if (i % 97 == 0)
                list << QStringLiteral("\u20ac%1").arg(i);
            else if (i % 3 == 0)
                list << QString();
            else
                list << QStringLiteral("\u00e9%1").arg(i);
        }
        const CsvValues values(list);
        QCOMPARE(values.size(), list.size());
        QCOMPARE(values.front(), list.front());
        QCOMPARE(values.toList(), list);
        for (int i : {1, 97, 997, 998, 1499, 1500, 5999})
            QCOMPARE(values.at(i), list.at(i));
        QVERIFY(values == CsvValues(list));
        // The lists keep the same length and differ by one character in the last value but one, so
        // equality can't rest on the size or on the first values.
        list[5998] += QLatin1Char('x');
        QVERIFY(!(values == CsvValues(list)));
    }

    // A column whose first value is wide text of more than half a block's
    // characters: its first block is sized in bytes, not characters.
    void wideFirstValue()
    {
        const QString wide(600, QChar(0x20AC));
        QCOMPARE(CsvValues(QStringList{wide, "b"}).toList(), (QStringList{wide, "b"}));
        CsvColumnList read;
        QString error;
        // The same wide value now goes through the reader: 600 characters that take 1800 bytes in
        // UTF-8, followed by a second column and a second record.
        QVERIFY(readBytes("h;g\n" + wide.toUtf8() + ";x\nc;y\n", read, error));
        QCOMPARE(read[0].values.toList(), (QStringList{wide, "c"}));
        QCOMPARE(read[1].values.toList(), (QStringList{"x", "y"}));
    }

    // A table past a megabyte keeps its values in large regions, which the
    // next table reuses; a copied column grows apart from its original.
    void largeTables()
    {
        // The 60000 records come to about 2.4 million bytes.
        QByteArray bytes = "n;t\n";
        for (int i = 0; i < 60000; ++i)
            bytes += QByteArray::number(i) + ";text \xC3\xA9 " + QByteArray(i % 50, 'z') + "\n";
        // The first round's columns are destroyed at the end of the loop body, so the second round
        // can be given their memory again. Leftovers of the first table would show up in its
        // values.
        for (int round = 0; round < 2; ++round) {
            CsvColumnList read;
            QString error;
            QVERIFY(readBytes(bytes, read, error));
            QCOMPARE(read[0].values.size(), 60000);
            QCOMPARE(read[0].values.at(59999), QString("59999"));
            // Record i ends in i % 50 letters z: 12349 and 59999 both give 49, and record 0 gives
            // none.
            QCOMPARE(read[1].values.at(12349), QString("text \u00e9 " + QString(49, QLatin1Char('z'))));
            CsvValues copy = read[1].values;
            // Both columns now add a value at index 60000. If they still wrote into common memory,
            // the second append would overwrite the first.
            QVERIFY(copy.append(QStringLiteral("copy \u20ac")));
            QVERIFY(read[1].values.append(QStringLiteral("original")));
            QCOMPARE(copy.at(60000), QString("copy \u20ac"));
            QCOMPARE(read[1].values.at(60000), QString("original"));
            QCOMPARE(copy.at(59999), QString("text \u00e9 " + QString(49, QLatin1Char('z'))));
            QCOMPARE(copy.at(0), QString("text \u00e9 "));
        }
    }

    // The message names the zip entry being read.
    void errorNamesZipEntry()
    {
        // The directory is declared first and so destroyed last, after the archive inside it has
        // been closed.
        QTemporaryDir dir;
        KSTest::PackageBuilder zip;
        zip.add(QStringLiteral("patterns/Orders"), QByteArray("a\n1;2\n"));
        const QString path = dir.filePath("reply.zip");
        QVERIFY(zip.write(path));
        QuaZip archive(path);
        QVERIFY(archive.open(QuaZip::mdUnzip));
        QVERIFY(archive.setCurrentFile(QStringLiteral("patterns/Orders")));
        // QuaZipFile opens the archive's current file, so setCurrentFile has to come before open.
        // No object name is set here, unlike in readBytes; the name in the message has to come
        // from the entry.
        QuaZipFile entry(&archive);
        QVERIFY(entry.open(QIODevice::ReadOnly));
        CsvColumnList read;
        QString error;
        QVERIFY(!readCsvColumns(read, &entry, error));
        QCOMPARE(error, QString("File patterns/Orders: row 1 contains more columns than headers"));
    }
};

QTEST_MAIN(TestCsvReader)
#include "tst_csv_reader.moc"
