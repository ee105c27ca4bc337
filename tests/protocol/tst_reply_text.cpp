// A reply's bytes read as the same text however they are kept: decoded in
// blocks and slices, invalid UTF-8 gives what QString::fromUtf8 of the whole
// gives, at every place a block or a slice of a block ends.
#include "protocol/transport/reply_text.h"

#include <QtTest>

namespace {

// Where the kept bytes are cut when they arrive in small pieces: between the
// first blocks (4, 8, 16 and 32 KiB), and between two decoded slices of the
// 64 KiB block that follows.
const QList<qint64> kBoundaries{4096, 12288, 28672, 61440, 94208};

QString decoded(const QByteArray& bytes)
{
    KS::ReplyText text;
    // Small pieces, as the network hands them on: blocks grow one by one.
    for (int at = 0; at < bytes.size(); at += 1000)
        text.append(bytes.constData() + at, qMin(1000, bytes.size() - at));
    return text.take();
}

// Bytes with `before` ending at each boundary and `after` starting there, in ASCII filler.
QByteArray acrossBoundaries(const QByteArray& before, const QByteArray& after)
{
    QByteArray bytes;
    for (qint64 boundary : kBoundaries) {
        bytes += QByteArray(int(boundary - bytes.size() - before.size()), 'a');
        bytes += before + after;
    }
    return bytes + "z";
}

QString firstDifference(const QString& got, const QString& expected)
{
    int at = 0;
    while (at < got.size() && at < expected.size() && got.at(at) == expected.at(at))
        ++at;
    return QStringLiteral("sizes %1 and %2, first difference at %3: %4 for %5")
        .arg(got.size())
        .arg(expected.size())
        .arg(at)
        .arg(got.mid(at, 4).toUtf8().toHex(' '), expected.mid(at, 4).toUtf8().toHex(' '));
}

} // namespace

class TestReplyText : public QObject
{
    Q_OBJECT
private slots:
    // Every invalid form cut by a block or a slice reads as the whole would.
    void invalidSequencesAcrossBoundaries_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // clang-format off
        QTest::newRow("2-byte lead, then ASCII")            << QByteArray("\xc3")         << QByteArray("A");
        QTest::newRow("3-byte lead cut after 2")            << QByteArray("\xe2\x82")     << QByteArray("A");
        QTest::newRow("4-byte lead cut after 3")            << QByteArray("\xf0\x9f\x98") << QByteArray("A");
        QTest::newRow("3-byte lead, stray continuations")   << QByteArray("\xe2")         << QByteArray("\x82\xac\xac\xac");
        QTest::newRow("lead, then another lead")            << QByteArray("\xc3")         << QByteArray("\xe2\x82");
        QTest::newRow("stray continuations after")          << QByteArray("a")            << QByteArray("\x80\x80\x80\x80\x80");
        QTest::newRow("stray continuations across")         << QByteArray("\x80\x80")     << QByteArray("\x80\x80");
        QTest::newRow("overlong 2-byte")                    << QByteArray("\xc0")         << QByteArray("\xaf");
        QTest::newRow("overlong 3-byte")                    << QByteArray("\xe0\x80")     << QByteArray("\xaf");
        QTest::newRow("overlong 4-byte")                    << QByteArray("\xf0\x80\x80") << QByteArray("\xaf");
        QTest::newRow("high surrogate")                     << QByteArray("\xed\xa0")     << QByteArray("\x80");
        QTest::newRow("low surrogate")                      << QByteArray("\xed")         << QByteArray("\xb0\x80");
        QTest::newRow("past U+10FFFF")                      << QByteArray("\xf4\x90")     << QByteArray("\x80\x80");
        QTest::newRow("bytes that start nothing")           << QByteArray("\xf5\xff")     << QByteArray("\xfe\x80");
        QTest::newRow("valid 4-byte, cut")                  << QByteArray("\xf0\x9f")     << QByteArray("\x98\x80");
        QTest::newRow("valid 3-byte, cut")                  << QByteArray("\xe2")         << QByteArray("\x82\xac");
        QTest::newRow("byte order mark after")              << QByteArray("a")            << QByteArray("\xef\xbb\xbf");
        QTest::newRow("byte order mark, cut")               << QByteArray("\xef\xbb")     << QByteArray("\xbf");
        QTest::newRow("byte order marks on both sides")     << QByteArray("\xef\xbb\xbf") << QByteArray("\xef\xbb\xbf");
        QTest::newRow("ends inside a sequence")             << QByteArray("\xf0\x9f\x98") << QByteArray();
        // clang-format on
    }
    void invalidSequencesAcrossBoundaries()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        for (const QByteArray& bytes :
             {acrossBoundaries(before, after), acrossBoundaries(before, after).chopped(1)}) {
            const QString expected = QString::fromUtf8(bytes);
            const QString got = decoded(bytes);
            QVERIFY2(got == expected, qPrintable(firstDifference(got, expected)));
        }
    }

    // What the text reads, as literals, where a block ends at 4 KiB and where
    // the reply ends.
    void textAtTheFirstBoundary_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("3-byte lead cut after 2")   << QByteArray("\xe2\x82")     << QByteArray("A")            << QStringLiteral(u"\uFFFD\uFFFDA");
        QTest::newRow("4-byte lead cut after 3")   << QByteArray("\xf0\x9f\x98") << QByteArray("A")            << QStringLiteral(u"\uFFFD\uFFFD\uFFFDA");
        QTest::newRow("overlong 3-byte")           << QByteArray("\xe0\x80")     << QByteArray("\xaf")         << QStringLiteral(u"\uFFFD\uFFFD\uFFFD");
        QTest::newRow("byte order mark after")     << QByteArray("a")            << QByteArray("\xef\xbb\xbf") << QStringLiteral(u"a\uFEFF");
        QTest::newRow("valid 4-byte, cut")         << QByteArray("\xf0\x9f")     << QByteArray("\x98\x80")     << QStringLiteral(u"\U0001F600");
        QTest::newRow("ends after a 2-byte lead")  << QByteArray("\xc3")         << QByteArray()               << QStringLiteral(u"\uFFFD");
        QTest::newRow("ends inside a sequence")    << QByteArray("\xe2\x82")     << QByteArray()               << QStringLiteral(u"\uFFFD\uFFFD");
        // clang-format on
    }
    void textAtTheFirstBoundary()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QString, text);
        const QByteArray filler(4096 - before.size(), 'a');
        QCOMPARE(decoded(filler + before + after), QString::fromLatin1(filler) + text);
        // A short reply, kept in one block.
        QCOMPARE(decoded("OK\t" + before + after), QStringLiteral("OK\t") + text);
    }

    // A byte order mark is dropped at the start of the text only, as before.
    void byteOrderMarkAtTheStart()
    {
        QCOMPARE(decoded("\xef\xbb\xbfOK\t\xef\xbb\xbf"), QStringLiteral(u"OK\t\uFEFF"));
    }

    // A long reply of every invalid form, at a period that puts each block
    // and slice boundary at another place in it.
    void mixedInvalidReply()
    {
        const QByteArray pattern("\xe2\x82"
                                 "a"
                                 "\xf0\x9f\x98"
                                 "\x80\x80"
                                 "\xc3"
                                 "\xed\xa0\x80"
                                 "\xc0\xaf"
                                 "\xf4\x90\x80\x80"
                                 "\xef\xbb\xbf"
                                 "\xe2\x82\xac"
                                 "\xf0\x9f\x98\x80"
                                 "b");
        QByteArray bytes;
        while (bytes.size() < 3 * 1024 * 1024)
            bytes += pattern;
        for (const QByteArray& reply : {bytes, bytes + "\xf0\x9f"}) {
            const QString expected = QString::fromUtf8(reply);
            const QString got = decoded(reply);
            QVERIFY2(got == expected, qPrintable(firstDifference(got, expected)));
            // One append: blocks as large as the append allows.
            KS::ReplyText whole;
            whole.append(reply.constData(), reply.size());
            QVERIFY(whole.take() == expected);
        }
    }
};

QTEST_MAIN(TestReplyText)
#include "tst_reply_text.moc"
