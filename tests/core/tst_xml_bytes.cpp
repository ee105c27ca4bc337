/*
 * Checks the byte-level XML helpers: UTF-8 validation, the reading of one character or entity
 * reference, and the UTF-8 and UTF-16 encoders. Validation and references are driven by tables,
 * where each row pairs an input with its expected result. The encoders are compared with Qt's own
 * conversions instead. Many rows sit in pairs on either side of a limit, so that a bound moved by
 * one shows up as a single failing row.
 */
#include "core/xml/xml_bytes.h"

#include <QtTest>

using namespace KS;

class TestXmlBytes : public QObject
{
    Q_OBJECT

private slots:
    void validUtf8_data();
    void validUtf8();
    void reference_data();
    void reference();
    void encodings();
};

void TestXmlBytes::validUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("kept");    // controls left to the scanner
    QTest::addColumn<bool>("refused"); // controls sending the document away

    // clang-format off
    QTest::newRow("empty")                       << QByteArray("")                                    << true  << true;
    QTest::newRow("ascii")                       << QByteArray("<a b=\"1\">x</a>")                   << true  << true;
    QTest::newRow("tab and line feed")           << QByteArray("a\tb\nc")                             << true  << true;
    // DEL does not count as a control here, even under the stricter policy. The literal is split
    // because a hex escape would otherwise take the b as another digit.
    QTest::newRow("delete")                      << QByteArray("a\x7F" "b")                           << true  << true;
    // The stricter policy turns away a carriage return while it accepts tab and line feed,
    // although XML allows the three of them.
    QTest::newRow("carriage return")             << QByteArray("a\r\nb")                              << true  << false;
    // The length is given because the constructor would otherwise stop at the NUL and the row
    // would test a plain "a".
    QTest::newRow("nul")                         << QByteArray("a\0b", 3)                             << true  << false;
    QTest::newRow("unit separator in a word")    << QByteArray("abcdefghijk\x1Flmnopqrstu")           << true  << false;
    // The control is the ninth byte, so a check that takes eight bytes at a time must still look
    // at the remainder.
    QTest::newRow("control after eight ascii")   << QByteArray("abcdefgh\x01")                        << true  << false;
    QTest::newRow("two bytes")                   << QByteArray("caf\xC3\xA9")                         << true  << true;
    QTest::newRow("euro after a word")           << QByteArray("abcdefghij\xE2\x82\xAC")              << true  << true;
    // The last code point there is; the next one up would be F4 90 80 80, which the row "beyond
    // U+10FFFF" expects to be refused.
    QTest::newRow("U+10FFFF")                    << QByteArray("\xF4\x8F\xBF\xBF")                    << true  << true;
    QTest::newRow("U+FFFD")                      << QByteArray("\xEF\xBF\xBD")                        << true  << true;
    // Well-formed as UTF-8, but XML excludes U+FFFE and U+FFFF from its characters, so both
    // policies refuse them.
    QTest::newRow("U+FFFE")                      << QByteArray("\xEF\xBF\xBE")                        << false << false;
    QTest::newRow("U+FFFF")                      << QByteArray("\xEF\xBF\xBF")                        << false << false;
    QTest::newRow("beyond U+10FFFF")             << QByteArray("\xF4\x90\x80\x80")                    << false << false;
    QTest::newRow("lead byte F5")                << QByteArray("\xF5\x80\x80\x80")                    << false << false;
    // Would decode to U+0000 in two bytes; accepting such long forms would let a NUL through in
    // disguise.
    QTest::newRow("overlong two bytes")          << QByteArray("\xC0\x80")                            << false << false;
    QTest::newRow("overlong C1")                 << QByteArray("\xC1\xBF")                            << false << false;
    // Decodes to U+07FF, which fits in two bytes. The four-byte row below does the same with
    // U+FFFF, which fits in three.
    QTest::newRow("overlong three bytes")        << QByteArray("\xE0\x9F\xBF")                        << false << false;
    QTest::newRow("overlong four bytes")         << QByteArray("\xF0\x8F\xBF\xBF")                    << false << false;
    // Decodes to U+D800, a UTF-16 surrogate, which UTF-8 may not carry.
    QTest::newRow("surrogate")                   << QByteArray("\xED\xA0\x80")                        << false << false;
    QTest::newRow("lone continuation")           << QByteArray("abc\x80")                             << false << false;
    QTest::newRow("continuation missing")        << QByteArray("\xC3" "A")                            << false << false;
    // The first two of the euro sign's three bytes: the check has to refuse them without reading a
    // third beyond the end.
    QTest::newRow("cut at the end")              << QByteArray("abcdefghij\xE2\x82")                  << false << false;
    // clang-format on
}

void TestXmlBytes::validUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, kept);
    QFETCH(bool, refused);
    // The policy is a template argument, so one row needs two separate calls.
    QCOMPARE(XmlBytes::validUtf8<XmlBytes::Controls::Kept>(bytes), kept);
    QCOMPARE(XmlBytes::validUtf8<XmlBytes::Controls::Refused>(bytes), refused);
}

void TestXmlBytes::reference_data()
{
    QTest::addColumn<QByteArray>("text");
    // Leading zeros count towards this limit: "&#0000065;" has seven digits and fails under 6 but
    // passes under 10.
    QTest::addColumn<int>("maxDigits");
    QTest::addColumn<bool>("carriageReturn");
    QTest::addColumn<int>("code");     // -1: left to the XML reader
    QTest::addColumn<int>("consumed"); // bytes read, the ';' included

    // clang-format off
    QTest::newRow("amp")                         << QByteArray("&amp;x")              << 6  << true  << 0x26     << 5;
    QTest::newRow("lt")                          << QByteArray("&lt;")                << 6  << true  << 0x3C     << 4;
    QTest::newRow("gt")                          << QByteArray("&gt;")                << 6  << true  << 0x3E     << 4;
    QTest::newRow("quot")                        << QByteArray("&quot;")              << 6  << true  << 0x22     << 6;
    QTest::newRow("apos")                        << QByteArray("&apos;")              << 6  << true  << 0x27     << 6;
    QTest::newRow("other entity")                << QByteArray("&nbsp;")              << 6  << true  << -1       << 0;
    QTest::newRow("entity in capitals")          << QByteArray("&AMP;")               << 6  << true  << -1       << 0;
    QTest::newRow("no semicolon")                << QByteArray("&amp x")              << 6  << true  << -1       << 0;
    QTest::newRow("decimal")                     << QByteArray("&#233;")              << 6  << true  << 0xE9     << 6;
    QTest::newRow("hexadecimal")                 << QByteArray("&#x1F600;")           << 6  << true  << 0x1F600  << 9;
    QTest::newRow("hexadecimal in capitals")     << QByteArray("&#xABCD;")            << 6  << true  << 0xABCD   << 8;
    // XML allows a lowercase x alone, so the capital one is neither a hexadecimal mark nor a
    // digit.
    QTest::newRow("capital X")                   << QByteArray("&#X41;")              << 6  << true  << -1       << 0;
    QTest::newRow("no digits")                   << QByteArray("&#;")                 << 6  << true  << -1       << 0;
    QTest::newRow("no hex digits")               << QByteArray("&#x;")                << 6  << true  << -1       << 0;
    QTest::newRow("not a digit")                 << QByteArray("&#1a;")               << 6  << true  << -1       << 0;
    QTest::newRow("U+10FFFF")                    << QByteArray("&#x10FFFF;")          << 6  << true  << 0x10FFFF << 10;
    QTest::newRow("beyond U+10FFFF")             << QByteArray("&#x110000;")          << 6  << true  << -1       << 0;
    // 1114112 is 0x110000. It has seven digits, so the limit is raised to 10 to make the range
    // refuse it and not the digit count.
    QTest::newRow("beyond U+10FFFF in decimal")  << QByteArray("&#1114112;")          << 10 << false << -1       << 0;
    // 4294967361 is 2^32 + 65: kept in 32 bits it would wrap round to 65 and pass for the letter
    // A.
    QTest::newRow("would wrap 32 bits")          << QByteArray("&#4294967361;")       << 10 << false << -1       << 0;
    QTest::newRow("tab")                         << QByteArray("&#9;")                << 6  << true  << 0x9      << 4;
    QTest::newRow("nul")                         << QByteArray("&#0;")                << 6  << true  << -1       << 0;
    QTest::newRow("control")                     << QByteArray("&#x1F;")              << 6  << true  << -1       << 0;
    QTest::newRow("surrogate")                   << QByteArray("&#xD800;")            << 6  << true  << -1       << 0;
    QTest::newRow("U+FFFE")                      << QByteArray("&#xFFFE;")            << 6  << true  << -1       << 0;
    QTest::newRow("carriage return read")        << QByteArray("&#13;")               << 6  << true  << 0xD      << 5;
    // Two digits are well within the limit of 10, so the refusal comes from the carriage return
    // setting alone.
    QTest::newRow("carriage return left")        << QByteArray("&#xD;")               << 10 << false << -1       << 0;
    QTest::newRow("seven digits over six")       << QByteArray("&#0000065;")          << 6  << true  << -1       << 0;
    QTest::newRow("seven digits within ten")     << QByteArray("&#0000065;")          << 10 << false << 0x41     << 10;
    QTest::newRow("ten digits")                  << QByteArray("&#0000000065;")       << 10 << false << 0x41     << 13;
    QTest::newRow("eleven digits")               << QByteArray("&#00000000065;")      << 10 << false << -1       << 0;
    // clang-format on
}

void TestXmlBytes::reference()
{
    QFETCH(QByteArray, text);
    QFETCH(int, maxDigits);
    QFETCH(bool, carriageReturn);
    QFETCH(int, code);
    QFETCH(int, consumed);
    // The reference may not look past the end it is given.
    const QByteArray cut = text.left(consumed > 0 ? consumed : text.size());
    uint read = 0;
    // The result points just past the semicolon, or is null when the reference is left alone; the
    // code point comes back through the last argument.
    const char* after = XmlBytes::readReference(cut.constData(), cut.constData() + cut.size(),
                                                {maxDigits, carriageReturn}, read);
    if (code < 0) {
        // Rows with no code have consumed at 0, so the cut above kept their whole text.
        QVERIFY(!after);
        return;
    }
    QVERIFY(after);
    QCOMPARE(int(after - cut.constData()), consumed);
    QCOMPARE(read, uint(code));
    // Nor a semicolon beyond that end.
    const QByteArray short_ = text.left(consumed - 1);
    QVERIFY(!XmlBytes::readReference(short_.constData(), short_.constData() + short_.size(),
                                     {maxDigits, carriageReturn}, read));
}

// The encoders agree with Qt's own.
void TestXmlBytes::encodings()
{
    // Mostly the values on either side of a change in length: 0x7F and 0x80, 0x7FF and 0x800, then
    // 0x10000, where UTF-8 takes four bytes and UTF-16 a surrogate pair.
    for (uint code :
         {0x41u, 0x7Fu, 0x80u, 0xE9u, 0x7FFu, 0x800u, 0x20ACu, 0xFFFDu, 0x10000u, 0x1F600u, 0x10FFFFu}) {
        const QString expected = QString::fromUcs4(&code, 1);
        // The leading x shows that the encoder appends and does not overwrite.
        QByteArray utf8("x");
        XmlBytes::appendUtf8(utf8, code);
        QCOMPARE(utf8, "x" + expected.toUtf8());
        // Two units are the most a code point needs. The returned pointer marks the end of what
        // was written, so 0x41 leaves one unit and 0x1F600 both.
        QString utf16(2, QChar());
        utf16.resize(int(XmlBytes::putUtf16(utf16.data(), code) - utf16.data()));
        QCOMPARE(utf16, expected);
    }
}

QTEST_GUILESS_MAIN(TestXmlBytes)
#include "tst_xml_bytes.moc"
