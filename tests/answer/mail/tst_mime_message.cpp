/*
 * Compares the text that the MIME classes produce with exact expected output, without any server.
 * A message writes its address, subject, version and date lines, then its content, which is either
 * one part or a multipart that writes each of its parts between boundaries. Each part encodes its
 * own body, and long encoded bodies are folded into lines of at most 76 characters. Addresses and
 * parts are handed over as pointers to objects the tests hold, so those must live until toString()
 * has run. The boundary test has to come first, because its value depends on no other multipart
 * having been made.
 */
#include "answer/mail/mime_file.h"
#include "answer/mail/mime_message.h"
#include "answer/mail/mime_multipart.h"
#include "answer/mail/mime_text.h"
#include "answer/mail/quoted_printable.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The message text with its Date line and boundary made fixed.
QString stable(MimeMessage& message)
{
    // The date pattern stops at the carriage return, so it replaces this one line and nothing
    // after it. The boundary is replaced wherever it occurs, in the header and in the separator
    // lines; content that is not a multipart has none.
    QString text = message.toString();
    text.replace(QRegularExpression("Date: [^\r]*\r\n"), "Date: X\r\n");
    if (auto* multi = qobject_cast<MimeMultiPart*>(message.getContent()))
        text.replace(multi->boundary(), "BOUNDARY");
    return text;
}
} // namespace

// The Internet message text: header lines, encoded words, multipart layout,
// Base64 and quoted-printable bodies with their folding.
class TestMimeMessage : public QObject
{
    Q_OBJECT
private slots:
    // Must stay the first slot: Qt Test runs slots in declaration order, and a multipart created
    // earlier would use up the first boundary.
    void firstBoundaryIsFixed()
    {
        // The generator is never seeded, so the first boundary of a run is always this one.
        MimeMultiPart first;
        QCOMPARE(first.boundary(), QString("32b401960154e86d27ba06c6b9d3408c"));
        QCOMPARE(first.contentType(), QString("multipart/mixed"));
    }

    void addressLines_data()
    {
        QTest::addColumn<QString>("senderName");
        QTest::addColumn<QStringList>("to");
        QTest::addColumn<QStringList>("toNames");
        QTest::addColumn<QStringList>("cc");
        QTest::addColumn<QStringList>("bcc");
        QTest::addColumn<QString>("head");
        // clang-format off
        QTest::newRow("plain sender")   << "" << QStringList{"a@x.org"} << QStringList{""} << QStringList{} << QStringList{}
                                        << "From: <s@x.org>\r\nTo: <a@x.org>\r\nSubject: =?utf-8?B?\?=\r\n";
        QTest::newRow("accented sender")<< "Zoë" << QStringList{"a@x.org"} << QStringList{""} << QStringList{} << QStringList{}
                                        << "From: =?utf-8?B?Wm/Dqw==?= <s@x.org>\r\nTo: <a@x.org>\r\nSubject: =?utf-8?B?\?=\r\n";
        QTest::newRow("two to")         << "" << QStringList{"a@x.org", "b@x.org"} << QStringList{"", ""} << QStringList{} << QStringList{}
                                        << "From: <s@x.org>\r\nTo: <a@x.org>, <b@x.org>\r\nSubject: =?utf-8?B?\?=\r\n";
        QTest::newRow("named to")       << "" << QStringList{"a@x.org", "b@x.org"} << QStringList{"Zoë", ""} << QStringList{} << QStringList{}
                                        << "From: <s@x.org>\r\nTo: =?utf-8?B?Wm/Dqw==?= <a@x.org>, <b@x.org>\r\nSubject: =?utf-8?B?\?=\r\n";
        QTest::newRow("cc")             << "" << QStringList{"a@x.org"} << QStringList{""} << QStringList{"c@x.org"} << QStringList{}
                                        << "From: <s@x.org>\r\nTo: <a@x.org>\r\nCc: <c@x.org>\r\nSubject: =?utf-8?B?\?=\r\n";
        QTest::newRow("bcc only")       << "" << QStringList{} << QStringList{} << QStringList{} << QStringList{"d@x.org"}
                                        << "From: <s@x.org>\r\nTo:\r\nSubject: =?utf-8?B?\?=\r\n";
        // clang-format on
    }

    void addressLines()
    {
        QFETCH(QString, senderName);
        QFETCH(QStringList, to);
        QFETCH(QStringList, toNames);
        QFETCH(QStringList, cc);
        QFETCH(QStringList, bcc);
        QFETCH(QString, head);
        MimeMessage message;
        EmailAddress sender("s@x.org", senderName);
        message.setSender(&sender);
        // The message stores plain pointers, so this vector owns the addresses and keeps them
        // alive until the text has been made. The sender on the stack likewise shows that the
        // message must not delete them.
        std::vector<std::unique_ptr<EmailAddress>> keep;
        for (int i = 0; i < to.size(); ++i) {
            keep.push_back(std::make_unique<EmailAddress>(to.at(i), toNames.at(i)));
            message.addTo(keep.back().get());
        }
        for (const QString& a : cc) {
            keep.push_back(std::make_unique<EmailAddress>(a));
            message.addCc(keep.back().get());
        }
        for (const QString& a : bcc) {
            keep.push_back(std::make_unique<EmailAddress>(a));
            message.addBcc(keep.back().get());
        }
        const QString text = message.toString();
        // Only the beginning is compared, because the Date line further down changes from run to
        // run.
        QCOMPARE(text.left(head.size()), head);
        // Blind recipients must leave no trace in the text, neither the header name nor the
        // address, as every receiver could read it.
        QVERIFY(!text.contains("Bcc"));
        QVERIFY(!text.contains("d@x.org"));
    }

    // The sender name "A b: c=d" holds characters with a special role in the quoted-printable
    // form: the space becomes "_", the colon "=3A" and the equals sign "=3D". The "é" of the
    // subject takes two UTF-8 bytes, hence "=C3=A9". The 8-bit setting writes both texts
    // unchanged.
    void headerEncodings_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("subject");
        // clang-format off
        QTest::newRow("base64")           << int(MimePart::EncBase64)          << "From: =?utf-8?B?QSBiOiBjPWQ=?= <s@x.org>\r\n" << "Subject: =?utf-8?B?UsOpcG9uc2U=?=\r\n";
        QTest::newRow("quoted-printable") << int(MimePart::EncQuotedPrintable) << "From: =?utf-8?Q?A_b=3A_c=3Dd?= <s@x.org>\r\n" << "Subject: =?utf-8?Q?R=C3=A9ponse?=\r\n";
        QTest::newRow("none")             << int(MimePart::Enc8Bit)            << "From: A b: c=d <s@x.org>\r\n"                 << "Subject: Réponse\r\n";
        // clang-format on
    }

    void headerEncodings()
    {
        QFETCH(int, encoding);
        QFETCH(QString, from);
        QFETCH(QString, subject);
        MimeMessage message;
        EmailAddress sender("s@x.org", "A b: c=d");
        message.setSender(&sender);
        message.setSubject(QStringLiteral("Réponse"));
        message.setHeaderEncoding(MimePart::ContentEncoding(encoding));
        const QString text = message.toString();
        QVERIFY2(text.startsWith(from), qPrintable(text));
        // This also fixes the line order: an empty To, then Subject, MIME-Version and Date.
        QVERIFY2(text.contains("\r\nTo:\r\n" + subject + "MIME-Version: 1.0\r\nDate: "), qPrintable(text));
    }

    void dateLine()
    {
        MimeMessage message;
        EmailAddress sender("s@x.org");
        message.setSender(&sender);
        // The day may have one or two digits and no weekday comes before it. The month must be a
        // capital and two plain small letters, so a localized name with an accent or a dot would
        // fail. The zone is a sign and four digits.
        const QRegularExpression date(
            "\r\nDate: \\d{1,2} [A-Z][a-z]{2} \\d{4} \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}\r\n");
        QVERIFY2(date.match(message.toString()).hasMatch(), qPrintable(message.toString()));
    }

    void wholeMessage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("answer.xdat");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("hello attachment");
        f.close();

        MimeMessage message;
        EmailAddress sender("s@x.org", "Korvane");
        EmailAddress to("a@x.org");
        EmailAddress cc("c@x.org");
        message.setSender(&sender);
        message.addTo(&to);
        message.addCc(&cc);
        message.setSubject("Report");
        MimeText body("Line 1\nLine 2");
        // The attachment gets the file by its full path and not yet opened; the expected text
        // shows only the last part of the path as its name.
        MimeAttachment file(new QFile(path));
        message.addPart(&body);
        message.addPart(&file);
        // The text part keeps its bare line feed, because 8-bit content is copied as it is, while
        // the lines around it end in CR LF. The 16 bytes of the file become 24 Base64 characters,
        // the last two being "=" padding. The closing boundary has two extra dashes, and an empty
        // line ends the message.
        const QString expected = "From: =?utf-8?B?S29ydmFuZQ==?= <s@x.org>\r\n"
                                 "To: <a@x.org>\r\n"
                                 "Cc: <c@x.org>\r\n"
                                 "Subject: =?utf-8?B?UmVwb3J0?=\r\n"
                                 "MIME-Version: 1.0\r\n"
                                 "Date: X\r\n"
                                 "Content-Type: multipart/mixed; boundary=BOUNDARY\r\n"
                                 "Content-Transfer-Encoding: 8bit\r\n"
                                 "\r\n"
                                 "--BOUNDARY\r\n"
                                 "Content-Type: text/plain; charset=utf-8\r\n"
                                 "Content-Transfer-Encoding: 8bit\r\n"
                                 "\r\n"
                                 "Line 1\nLine 2\r\n"
                                 "--BOUNDARY\r\n"
                                 "Content-Type: application/octet-stream; name=\"answer.xdat\"\r\n"
                                 "Content-Transfer-Encoding: base64\r\n"
                                 "Content-disposition: attachment; filename=\"answer.xdat\"\r\n"
                                 "\r\n"
                                 "aGVsbG8gYXR0YWNobWVudA==\r\n"
                                 "--BOUNDARY--\r\n"
                                 "\r\n";
        QCOMPARE(stable(message), expected);
    }

    // A quote is escaped with a backslash, and folders are cut off so that only "x" remains of
    // "../../etc/x". A name outside ASCII uses the "filename*" form with its UTF-8 bytes
    // percent-encoded. CR and LF each become "_", giving two underscores in "a__X: y".
    void attachmentNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("disposition");
        // clang-format off
        QTest::newRow("ascii")     << "answer.xdat"   << "Content-disposition: attachment; filename=\"answer.xdat\"\r\n";
        QTest::newRow("quote")     << "a\"b.txt"      << "Content-disposition: attachment; filename=\"a\\\"b.txt\"\r\n";
        QTest::newRow("directory") << "../../etc/x"   << "Content-disposition: attachment; filename=\"x\"\r\n";
        QTest::newRow("accented")  << "réponse.xdat"  << "Content-disposition: attachment; filename*=utf-8''r%C3%A9ponse.xdat\r\n";
        QTest::newRow("line break")<< "a\r\nX: y"     << "Content-disposition: attachment; filename=\"a__X: y\"\r\n";
        // clang-format on
    }

    void attachmentNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, disposition);
        MimeAttachment part(QByteArray("x"), name);
        const QString text = part.toString();
        QVERIFY2(text.contains(disposition), qPrintable(text));
        // The only blank line is the one between headers and body. A line break surviving in the
        // file name could have added another.
        QCOMPARE(text.count("\r\n\r\n"), 1); // no header line was injected
    }

    // Three bytes make four characters, so 57 bytes fill one line of 76 exactly. With 58 bytes the
    // one left over gives a padded group of four on a second line. 120 bytes give 160 characters:
    // 76, 76 and 8.
    void base64Folding_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QList<int>>("lines");
        // clang-format off
        QTest::newRow("57 bytes")  << 57  << QList<int>{76};
        QTest::newRow("58 bytes")  << 58  << QList<int>{76, 4};
        QTest::newRow("120 bytes") << 120 << QList<int>{76, 76, 8};
        // clang-format on
    }

    void base64Folding()
    {
        QFETCH(int, bytes);
        QFETCH(QList<int>, lines);
        MimeFile part(QByteArray(bytes, '\xAB'), "f.bin");
        const QString text = part.toString();
        const QString body = text.mid(text.indexOf("\r\n\r\n") + 4);
        QStringList got = body.split("\r\n");
        // The body ends in CR LF, so splitting leaves an empty last piece. It is checked and
        // removed here, since it would otherwise count as a line of length 0.
        QCOMPARE(got.takeLast(), QString()); // the final CR LF
        QList<int> sizes;
        for (const QString& l : got)
            sizes << l.size();
        QCOMPARE(sizes, lines);
    }

    // The encoder escapes CR, LF and tab as well, so its output contains no real line breaks;
    // those come only from the folding. "~" is the last character written as it is, and the next
    // code, 7F, is escaped. Each row is also decoded back to its input.
    void quotedPrintable_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("encoded");
        // clang-format off
        QTest::newRow("plain")   << QByteArray("a b")         << "a b";
        QTest::newRow("equals")  << QByteArray("a=b")         << "a=3Db";
        QTest::newRow("crlf tab")<< QByteArray("a\r\n\tb")    << "a=0D=0A=09b";
        QTest::newRow("utf-8")   << QByteArray("\xc3\xa9")    << "=C3=A9";
        QTest::newRow("tilde")   << QByteArray("~\x7f")       << "~=7F";
        // clang-format on
    }

    void quotedPrintable()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, encoded);
        QCOMPARE(QuotedPrintable::encode(input), encoded);
        QCOMPARE(QuotedPrintable::decode(encoded), input);
    }

    void quotedPrintableFolding()
    {
        // 70 letters then escapes: soft breaks keep lines within 76 and never cut "=XX".
        MimeContentFormatter formatter(76);
        // 70 letters and one escape make 73 characters, 74 with the soft break "=". A second
        // escape would bring the line to 77, so it moves down with the others and leaves nine for
        // the second line.
        const QString encoded = QString(70, 'a') + QuotedPrintable::encode(QByteArray(10, '\xE9'));
        const QString folded = formatter.format(encoded, true);
        const QStringList lines = folded.split("\r\n");
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), QString(70, 'a') + "=E9=");
        QCOMPARE(lines.at(1), QString("=E9").repeated(9));
        for (const QString& l : lines)
            QVERIFY(l.size() <= 76);
        // Of 80 letters, 75 fit beside the "=" and 5 go to the next line. The line feed already in
        // the text is kept as it is and gets no "=" before it.
        QCOMPARE(formatter.format(QString(80, 'b') + "\n" + QString(3, 'c'), true),
                 QString(75, 'b') + "=\r\n" + QString(5, 'b') + "\n" + "ccc");
    }

    void partsOfPlainContentAreIgnored()
    {
        // With false the message holds one plain content instead of a multipart. addPart() then
        // has nowhere to put a second part and drops it without an error, and getParts() returns
        // just the content.
        MimeMessage message(false);
        MimeText text("only");
        message.setContent(&text);
        MimeText other("other");
        message.addPart(&other);
        QCOMPARE(message.getParts(), QList<MimePart*>{&text});
        QVERIFY(!message.toString().contains("other"));
    }

    void bytesCutAtNulIn8Bit()
    {
        MimePart part;
        part.setEncoding(MimePart::Enc8Bit);
        part.setContentType("text/plain");
        // The explicit size passes all five bytes, including the zero. In 8-bit form the output
        // stops at that zero, so "cd" is lost; binary data needs another encoding, such as the
        // Base64 used for attachments above.
        part.setContent(QByteArray("ab\0cd", 5));
        QCOMPARE(part.toString(),
                 QString("Content-Type: text/plain\r\nContent-Transfer-Encoding: 8bit\r\n\r\nab\r\n"));
    }
};

// Only text is built here, so the macro creates no GUI application and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestMimeMessage)
#include "tst_mime_message.moc"
