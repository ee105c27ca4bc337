// The byte reader against the reader it replaced, which decoded through a
// QTextStream: both read the same bytes and must give the same records,
// fields, errors and tables, whatever the encoding faults and wherever the
// stream's read pieces and the scanner's chunks end.
#include "merge/csv/csv_reader.h"
#include "merge/csv/stream_csv_reader.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QtTest>

using namespace KS;

namespace {
// Offsets in the tests are counted from this size, so the boundary cases move along when it
// changes.
constexpr int kSegment = CsvTextSource::kSegmentBytes;

// The error is compared along with the records, so two readers that give the same records but stop
// for different reasons don't count as equal.
struct Reading
{
    std::vector<std::vector<QString>> records;
    QString error;
    bool operator==(const Reading& other) const { return records == other.records && error == other.error; }
};

// Works for any reader that has readRecord and error, which lets both classes go through the same
// loop. The fields vector is reused between calls, and push_back stores a copy of it.
template <class Reader> Reading readRecords(Reader& reader)
{
    Reading reading;
    std::vector<QString> fields;
    while (reader.readRecord(fields))
        reading.records.push_back(fields);
    // readRecord returns false at the end of the input as well as on a failure; only the error
    // text, taken after the loop, tells the two apart.
    reading.error = reader.error();
    return reading;
}

QString describe(const Reading& reading)
{
    QStringList lines;
    for (const auto& record : reading.records) {
        QStringList fields;
        for (const QString& field : record) {
            QStringList units;
            // Units outside printable ASCII are shown by number: é becomes U+00e9 and an emoji
            // becomes two surrogates, U+d83d and U+de00. A '|' inside a field looks like a field
            // border, so this text is for people to read and not for comparing.
            for (QChar c : field)
                units << (c.unicode() < 0x20 || c.unicode() > 0x7E
                              ? QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'))
                              : QString(c));
            fields << units.join(QString());
        }
        lines << fields.join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char('\n')) + QStringLiteral("\nerror: ") + reading.error;
}

// Compares the two readers on bytes, with the scanner's chunks of several sizes.
void compareReaders(const QByteArray& bytes, bool textMode = false)
{
    // NotOpen is zero, so it adds no flag when text mode is off.
    const QIODevice::OpenMode mode = QIODevice::ReadOnly | (textMode ? QIODevice::Text : QIODevice::NotOpen);
    QBuffer oldBuffer;
    oldBuffer.setData(bytes);
    oldBuffer.open(mode);
    KSTest::StreamCsvReader oldReader(&oldBuffer, QLatin1Char(';'), QLatin1Char('"'));
    const Reading expected = readRecords(oldReader);
    // Chunks of one byte put a boundary everywhere; on long inputs they only
    // repeat the filler's boundaries, at a high price.
    for (int chunk : {0, 1, 2, 3, 5, 16, 4093}) {
        // For inputs above 4096 bytes the sizes 1, 2 and 5 are left out; 0, 3, 16 and 4093 remain.
        if (chunk > 0 && chunk < 16 && bytes.size() > 4096 && chunk != 3)
            continue;
        // Reading moves the device's position, so each chunk size gets a fresh buffer.
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(mode);
        CCsvReader reader(&buffer, ';', '"', chunk);
        const Reading read = readRecords(reader);
        if (!(read == expected)) {
            // QFAIL returns from this helper only, and the calling test goes on. A caller that
            // wants to stop has to ask QTest::currentTestFailed. The last arg call fills in both
            // descriptions at once, so a '%' and digit in the first isn't taken for a place
            // marker.
            QFAIL(qPrintable(QStringLiteral("chunks of %1 bytes:\n%2\nexpected:\n%3")
                                 .arg(chunk)
                                 .arg(describe(read), describe(expected))));
        }
    }
}

// Compares the tables read into columns, with chunks ending inside and
// between records.
void compareTables(const QByteArray& bytes)
{
    QBuffer oldBuffer;
    oldBuffer.setData(bytes);
    // Messages quote the device's name, so both buffers need the same one for the error texts to
    // match.
    oldBuffer.setObjectName(QStringLiteral("t.csv"));
    oldBuffer.open(QIODevice::ReadOnly);
    KSTest::StreamCsvColumns expected;
    QString expectedError = QStringLiteral("untouched");
    const bool expectedOk = KSTest::readStreamCsvColumns(expected, &oldBuffer, expectedError);
    for (int chunk : {0, 3, 4093}) {
        // Of the small chunk sizes only 3 is used here, and long inputs skip it.
        if (chunk == 3 && bytes.size() > 4096)
            continue;
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.setObjectName(QStringLiteral("t.csv"));
        buffer.open(QIODevice::ReadOnly);
        CsvColumnList columns;
        QString error = QStringLiteral("untouched");
        // A table that the old reader refuses is compared too: the result, the message and
        // whatever columns were left behind must agree.
        QCOMPARE(readCsvColumns(columns, &buffer, error, chunk), expectedOk);
        QCOMPARE(error, expectedError);
        // QCOMPARE leaves the function on a mismatch, so the loop below can't index past the end
        // of the expected columns.
        QCOMPARE(columns.size(), expected.size());
        for (size_t i = 0; i < columns.size(); ++i) {
            QCOMPARE(columns[i].name, expected[i].first);
            QCOMPARE(columns[i].values.toList(), expected[i].second);
        }
    }
}

// ASCII filler of exactly n bytes in records of one field, so that what
// follows starts at a chosen offset.
QByteArray filler(int n, char fill = 'x')
{
    // Line feeds sit at 63, 127 and so on, giving 63 fill characters to a record. filler(130) ends
    // with two characters after the last line feed, which whatever is appended continues. With ';'
    // as the fill a full line is 64 empty fields instead of one.
    QByteArray bytes(n, fill);
    for (int i = 63; i < n; i += 64)
        bytes[i] = '\n';
    return bytes;
}

QByteArray at(int offset, const QByteArray& tail)
{
    // The tail's first byte lands exactly at the given offset, counted from 0.
    return filler(offset) + tail;
}
} // namespace

// Records past what one block of a table keeps: long quoted and plain
// fields between short records, short records and one of no field.
QByteArray longRecords()
{
    QByteArray bytes = "a;b;c\r\n";
    // Three thousand short records whose middle field needs its quotes: for i = 10 the value is
    // q;3, separator included.
    for (int i = 0; i < 3000; ++i)
        bytes += QByteArray::number(i) + ";\"q;" + QByteArray::number(i % 7) + "\";z\r\n";
    // One quoted field of 40022 characters, with a separator and a line feed near its end that
    // must not split it.
    bytes += "1;\"" + QByteArray(40000, 'l') + ";\n" + QByteArray(20, 'm') + "\";2\r\n";
    bytes += "short\n\"\n";
    bytes += QByteArray(70000, 'p') + ";\xC3\xA9\n";
    bytes += "x;\"d\"\"q\"\n";
    for (int i = 0; i < 500; ++i)
        bytes += "r" + QByteArray::number(i) + ";;\n";
    return bytes;
}

// A header of thousands of columns: a full record past a block, short ones.
QByteArray wideTable()
{
    QByteArray header;
    QByteArray full;
    for (int i = 0; i < 3000; ++i) {
        // The separator goes before each name but the first, so neither line ends in an extra
        // empty field.
        header += (i ? ";h" : "h") + QByteArray::number(i);
        full += (i ? ";value " : "value ") + QByteArray::number(i);
    }
    // A full record takes 31889 bytes. The short ones between and after give only two values and
    // one value for 3000 columns.
    return header + "\n" + full + "\n1;2\n" + full + "\n\"only\"\n";
}

// No expected tables are written down here: the stream reader's result is the reference, also for
// broken input. A new case needs only its bytes.
class TestCsvStreamEquivalence : public QObject
{
    Q_OBJECT

private slots:
    void sameAsStream_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Adding a plain literal to a byte array stops at the first NUL, so rows with NUL bytes
        // build their arrays with explicit lengths.
        const QByteArray bom("\xEF\xBB\xBF");
        // clang-format off
        QTest::newRow("plain table")                << QByteArray("a;b\r\n1;\"x;\"\"y\"\"\"\r\n\"l1\r\nl2\";2\n3\r4\r");
        QTest::newRow("stray and unclosed quotes")  << QByteArray("a;b\nx\"y;1\n2;3\"\n\"ab\"c;d\n\"q\"\xC3\xA9;e\n\"open");
        QTest::newRow("quote then emoji")           << QByteArray("a\n\"x\"\xF0\x9F\x98\x80y\"\n\"z\"\xE2\x82\xAC");
        QTest::newRow("UTF-8 BOM")                  << bom + "nom;\xC3\xA9t\xC3\xA9\n\xE2\x82\xAC;\xF0\x9F\x98\x80\n";
        QTest::newRow("two BOMs")                   << bom + bom + "a\n";
        QTest::newRow("BOM alone")                  << bom;
        QTest::newRow("cut BOM")                    << QByteArray("\xEF\xBB");
        // The literal is split because the 2 would otherwise be read as a further hex digit of
        // \xBF.
        QTest::newRow("BOM inside text")            << QByteArray("a;b\n1;\xEF\xBB\xBF" "2\n");
        // The units D83D and DE00 form one emoji; the D800 further on has no partner and is
        // followed by x.
        QTest::newRow("UTF-16LE")                   << QByteArray("\xFF\xFE" "a\0;\0\xE9\0\n\0\x3D\xD8\x00\xDE\n\0\x00\xD8x\0", 20);
        QTest::newRow("UTF-16BE")                   << QByteArray("\xFE\xFF\0a\0;\0b\0\r\0\n\0\"\0\r\0\"", 18);
        // After the mark and two whole units a single byte is left, half of a third unit.
        QTest::newRow("UTF-16LE odd length")        << QByteArray("\xFF\xFE" "a\0\n\0b", 7);
        // Begins with the same two bytes as UTF-16LE; the two zero bytes after them make it
        // UTF-32LE. The last unit is D800, a surrogate, which is no valid character.
        QTest::newRow("UTF-32LE")                   << QByteArray("\xFF\xFE\0\0a\0\0\0\n\0\0\0\x00\xD8\0\0", 16);
        // The last unit is 0x110000, one past the highest code point.
        QTest::newRow("UTF-32BE")                   << QByteArray("\0\0\xFE\xFF\0\0\0a\0\0\0;\0\x11\0\0", 16);
        QTest::newRow("lone continuation bytes")    << QByteArray("a;b\n\x80\xBF;x\x80y\n");
        // Longer forms than allowed: C0 AF, E0 80 AF and F0 80 80 AF would all spell '/', and C1
        // BF would spell 0x7F.
        QTest::newRow("overlong and C0 C1")         << QByteArray("a\n\xC0\xAF\n\xC1\xBF\n\xE0\x80\xAF\n\xF0\x80\x80\xAF\n");
        // In order: the first and last surrogate, U+110000, a cut lead byte past the valid range,
        // and FF FE, which is no byte-order mark away from the start.
        QTest::newRow("surrogates and past max")    << QByteArray("a\n\xED\xA0\x80\n\xED\xBF\xBF\n\xF4\x90\x80\x80\n\xF5\x80\n\xFF\xFE\n");
        QTest::newRow("noncharacters")              << QByteArray("a\n\xEF\xBF\xBE\n\xEF\xB7\x90\n\xF4\x8F\xBF\xBF\n");
        QTest::newRow("cut sequences")              << QByteArray("a\n\xE2\x82x\n\xF0\x9F\x98;\n\xC3\n\xE2;\n");
        QTest::newRow("cut at the end")             << QByteArray("a\n\xF0\x9F\x98");
        QTest::newRow("Latin-1 not UTF-8")          << QByteArray("a;b\n\xE9t\xE9;\xFC\n");
        QTest::newRow("NUL bytes")                  << QByteArray("a;b\n\0;\0\"\0\n", 10);
        // The lead byte is the last one of the first segment and its two continuation bytes open
        // the next.
        QTest::newRow("sequence across a segment")  << at(kSegment - 1, "\xE2\x82\xAC;\n");
        QTest::newRow("cut across a segment")       << at(kSegment - 2, "\xE2\x82x\n");
        QTest::newRow("bad four bytes across")      << at(kSegment - 2, "\xF0\x9F\x98x\n");
        QTest::newRow("lead alone before segment")  << at(kSegment - 1, "\xE2x\n");
        // The three bytes of an unfinished emoji end exactly where both the second segment and the
        // input end.
        QTest::newRow("cut at a segment's end")     << at(2 * kSegment - 3, "\xF0\x9F\x98");
        QTest::newRow("emoji across a segment")     << at(kSegment - 3, "\xF0\x9F\x98\x80\n");
        // The mark's bytes are the first ones of the second segment, with nothing but ASCII before
        // them.
        QTest::newRow("BOM after plain ASCII")      << at(kSegment, bom + "a\n");
        QTest::newRow("BOM after ASCII, twice")     << at(kSegment, at(kSegment, bom + "a\n"));
        QTest::newRow("BOM after short ASCII")      << at(kSegment - 5, "abcde" + bom + "a\n");
        QTest::newRow("BOM after ASCII and Latin")  << at(100, "\xC3\xA9\n") + filler(kSegment - 102) + bom + "a\n";
        QTest::newRow("BOM across a segment")       << at(kSegment - 1, bom + "a\n");
        QTest::newRow("BOM after a bad byte")       << at(kSegment - 1, "\x80" + bom + "a\n");
        // The lead byte E2 at the segment's end still waits for continuation bytes when the mark
        // begins the next segment.
        QTest::newRow("BOM at segment after error") << QByteArray(kSegment - 1, 'x') + "\xE2" + bom + "a\n";
        QTest::newRow("leading BOM and segments")   << bom + filler(kSegment - 3) + bom + "a\n";
        // The mark and the repeated letters fill all but two bytes of the segment, so the emoji's
        // two surrogates fall on either side of its end.
        QTest::newRow("UTF-16 across a segment")    << QByteArray("\xFF\xFE", 2) + QByteArray("a\0", 2).repeated(kSegment / 2 - 2) + QByteArray("\x3D\xD8\x00\xDE\n\0", 6);
        // Quote, a and CR end the segment and the line feed opens the next one, so a quoted CR LF
        // is torn apart.
        QTest::newRow("quoted CR across segments")  << at(kSegment - 3, "\"a\r\nb\"\"\r\"\r\n");
        QTest::newRow("lone CR at a segment's end") << at(kSegment - 1, "\rZ\n");
        QTest::newRow("long records among short")   << longRecords();
        QTest::newRow("wide header")                << wideTable();
        // clang-format on
    }

    void sameAsStream()
    {
        QFETCH(QByteArray, bytes);
        compareReaders(bytes);
        compareTables(bytes);
    }

    // A device in text mode: the stream dropped every carriage return.
    void textModeDevice()
    {
        // Only the records are compared, since compareTables opens its buffers without text mode.
        compareReaders(QByteArray("a;b\r\n\"x\ry\";\r\n3\r4\r\n"), true);
        // A carriage return is the two bytes 0D 00 here. Taking out the first alone would leave
        // the units after it out of step.
        compareReaders(QByteArray("\xFF\xFE"
                                  "a\0\r\0\n\0b\0\r\0",
                                  12),
                       true);
    }

    // Random tables over the characters that matter, with encoding faults,
    // some spanning the stream's read pieces.
    void randomTables()
    {
        // Repeated entries raise the odds: three of the 25 are separators. Cut sequences may be
        // completed by chance, as when C3 is followed by 80. The NUL needs the counted
        // constructor, because a literal would give an empty array.
        const QByteArray pieces[] = {";",
                                     ";",
                                     ";",
                                     "\"",
                                     "\"",
                                     "\"\"",
                                     "\r",
                                     "\n",
                                     "\r\n",
                                     "a",
                                     "bc",
                                     "xyz",
                                     "\xC3\xA9",
                                     "\xE2\x82\xAC",
                                     "\xF0\x9F\x98\x80",
                                     "\xEF\xBB\xBF",
                                     "\x80",
                                     "\xC3",
                                     "\xE2\x82",
                                     "\xF0\x9F\x98",
                                     "\xFF",
                                     "\xED\xA0\x80",
                                     "\xC0\x80",
                                     QByteArray(1, '\0'),
                                     "  "};
        // The fixed seed gives the same draws in each run, so a failing round can be repeated.
        QRandomGenerator random(57);
        for (int round = 0; round < 400; ++round) {
            QByteArray bytes;
            // One round in four starts with filler that ends 0 to 39 bytes before the end of the
            // first or second segment, so that the random pieces can run across it. The filler is
            // alternately x and ';'.
            const bool large = round % 4 == 3;
            if (large)
                bytes = filler(kSegment * int(random.bounded(1, 3)) - int(random.bounded(0, 40)),
                               round % 8 == 3 ? 'x' : ';');
            // These rounds, such as 5 and 21, are never large ones, and the array is still empty
            // here: the mark opens the input and the random pieces follow it.
            if (round % 16 == 5)
                bytes.prepend("\xEF\xBB\xBF");
            const int count = int(random.bounded(1, 120));
            for (int i = 0; i < count; ++i)
                bytes += pieces[random.bounded(int(std::size(pieces)))];
            compareReaders(bytes);
            if (QTest::currentTestFailed()) {
                // Only the last 300 bytes are printed, as the random pieces stand at the end,
                // after any filler.
                qWarning("round %d: %s", round, bytes.right(300).toHex().constData());
                return;
            }
            compareTables(bytes);
            if (QTest::currentTestFailed())
                return;
        }
    }
};

QTEST_MAIN(TestCsvStreamEquivalence)
#include "tst_csv_stream_equivalence.moc"
