/*
 * Writes instance lists and a sequence entry to a QDataStream and reads them back, pinning the
 * byte format as well as the values. Most list tests take sampleList(), turn it into bytes with
 * written(), then read it whole, cut short or with an error already set. The two tests that go
 * through QVariant find their types by name, so they depend on the registration done in
 * initTestCase(). A failed read must leave an empty list and a status other than Ok, not a partly
 * filled list.
 */
#include "app/startup.h"
#include "model/action/sequence_entry.h"
#include "protocol/instances/ks_instance.h"

#include <QBuffer>
#include <QDataStream>
#include <QtTest>

namespace {
// The first entry sets each field the round trip checks, while the second has only a name. A
// truncated stream can therefore end in an entry that follows a complete one.
KS::KsInstanceList sampleList()
{
    KS::KsInstanceList list;
    KS::KsInstance a;
    a.name = QStringLiteral("Acme");
    a.url = QStringLiteral("https://acme.example/ks");
    a.server = QStringLiteral("ks.acme.example");
    // Written as a signed 16-bit value this becomes 40443 - 65536 = -25093, so the reader has to
    // convert it back to unsigned.
    a.port = 40443; // above 32767: travels as a signed 16-bit value
    a.certificateFilePath = QStringLiteral("/home/u/cert.p12");
    // The explicit length and the byte 0xff show that the password is carried as raw bytes, not as
    // text that could be re-encoded.
    a.certificatePassword = QByteArray("\x01\x02\xff", 3);
    a.useHttp = false;
    a.securityMode = true;
    a.useClientCertificate = true;
    a.allowDifferentCertificateName = true;
    a.lastLogin = QStringLiteral("bob");
    a.logins = QStringList{QStringLiteral("zed"), QStringLiteral("Bob"),
                           QStringLiteral("amy")}; // unsorted on purpose
    a.lastUse = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
    KS::KsInstance b;
    b.name = QStringLiteral("Beta");
    list << a << b;
    return list;
}

QByteArray written(const KS::KsInstanceList& list)
{
    QByteArray bytes;
    // The stream writes straight into the byte array, so the bytes are complete when the function
    // returns, with no flush.
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << list;
    return bytes;
}
} // namespace

class TestStreamTypes : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other tests. Without it QVariant has no stream operators
    // for these types and the names without a namespace can't be resolved.
    void initTestCase() { KS::registerStreamTypes(); }

    void instanceListRoundTrip()
    {
        const KS::KsInstanceList list = sampleList();
        QDataStream in(written(list));
        KS::KsInstanceList read;
        in >> read;
        QCOMPARE(in.status(), QDataStream::Ok);
        QCOMPARE(read.size(), 2);
        const KS::KsInstance& a = read.at(0);
        QCOMPARE(a.name, QStringLiteral("Acme"));
        QCOMPARE(a.url, QStringLiteral("https://acme.example/ks"));
        QCOMPARE(a.server, QStringLiteral("ks.acme.example"));
        QCOMPARE(a.port, quint16(40443));
        QCOMPARE(a.certificateFilePath, QStringLiteral("/home/u/cert.p12"));
        QCOMPARE(a.certificatePassword, QByteArray("\x01\x02\xff", 3));
        QVERIFY(!a.useHttp);
        QVERIFY(a.securityMode && a.useClientCertificate && a.allowDifferentCertificateName);
        QCOMPARE(a.lastLogin, QStringLiteral("bob"));
        QCOMPARE(a.logins, (QStringList{"amy", "Bob", "zed"})); // sorted without regard to case
        QCOMPARE(a.lastUse, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC));
        QCOMPARE(read.at(1).name, QStringLiteral("Beta"));
    }

    void instanceListLayout()
    {
        // Count, then name, URL, server, port (16 bits), flags, path, password, name flag, last login...
        KS::KsInstanceList list;
        KS::KsInstance i;
        i.name = QStringLiteral("N");
        i.port = 7;
        list << i;
        // Reads the bytes with plain Qt types instead of the list's own operator. A reordered or
        // widened field that writer and reader agree on would pass the round trip but fail here.
        QDataStream in(written(list));
        qint32 count = 0;
        QString name, url, server;
        qint16 port = 0;
        in >> count >> name >> url >> server >> port;
        QCOMPARE(count, 1);
        QCOMPARE(name, QStringLiteral("N"));
        QCOMPARE(port, qint16(7));
    }

    void truncatedStreamsGiveEmptyList_data()
    {
        QTest::addColumn<int>("cut");
        // clang-format off
        QTest::newRow("count only")         << 4;
        // Four bytes of count, four of string length and one more: the cut falls in the middle of
        // the name's first UTF-16 character.
        QTest::newRow("inside first name")  << 9;
        QTest::newRow("inside last use")    << 200;
        // A negative cut means "all but one byte". The first entry is then complete, yet it must
        // be dropped along with the damaged second one.
        QTest::newRow("last byte missing")  << -1;
        // clang-format on
    }
    void truncatedStreamsGiveEmptyList()
    {
        QFETCH(int, cut);
        QByteArray bytes = written(sampleList());
        bytes.truncate(cut < 0 ? bytes.size() - 1 : cut);
        QDataStream in(bytes);
        KS::KsInstanceList read;
        read << KS::KsInstance(); // emptied first
        in >> read;
        QVERIFY(read.isEmpty());
        QCOMPARE(in.status(), QDataStream::ReadPastEnd);
    }

    void hugeCountDoesNotAllocate()
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Announces 2147483647 entries and supplies none. The reader has to stop at the first
        // missing entry instead of reserving memory by the count.
        out << qint32(0x7fffffff);
        QDataStream in(bytes);
        KS::KsInstanceList read;
        in >> read;
        QVERIFY(read.isEmpty());
        QVERIFY(in.status() != QDataStream::Ok);
    }

    void earlierErrorIsKept()
    {
        QDataStream in(written(sampleList()));
        // QDataStream keeps the first error until it is reset, so the operator has to set this
        // status aside while reading to notice errors of its own.
        in.setStatus(QDataStream::ReadCorruptData);
        KS::KsInstanceList read;
        in >> read;
        QCOMPARE(read.size(), 2); // read as if fine, then the earlier status comes back
        QCOMPARE(in.status(), QDataStream::ReadCorruptData);
    }

    void variantUnderAliasName()
    {
        // A settings value written by a version that named the type without its namespace.
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // This is how QVariant stores a custom type: the type id, a null flag, the type's
            // name, then the value. Built by hand, because QVariant itself would write the
            // registered name.
            out << quint32(QMetaType::User) << qint8(0) << QByteArray("KsInstanceList");
            out << sampleList();
        }
        QDataStream in(bytes);
        QVariant value;
        in >> value;
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(value.canConvert<KS::KsInstanceList>());
        QCOMPARE(value.value<KS::KsInstanceList>().first().name, QStringLiteral("Acme"));
        // Both names must give the same id; a separate type under the short name would not convert
        // to the namespaced one.
        QCOMPARE(QMetaType::type("KsInstanceList"), qMetaTypeId<KS::KsInstanceList>());
        QCOMPARE(QMetaType::type("SequenceEntry"), qMetaTypeId<KS::SequenceEntry>());
    }

    void sequenceEntryRoundTrip()
    {
        KS::SequenceEntry entry;
        // Larger than 32 bits can hold (4294967295), so a narrowed id would come back changed.
        entry.AId = 9000000000LL;
        entry.Type = 3;
        entry.ActType = 12;
        entry.Idx = 4;
        entry.Filters = true;
        entry.DoSign = true;
        entry.DoCryptAnswer = false;
        entry.AutoSelect = -1;
        entry.message.setId(77);
        entry.message.setName(QStringLiteral("Reminder"));
        entry.message.setSubject(QStringLiteral("Subject"));
        entry.message.setBodyText(QStringLiteral("Body"));
        entry.message.setCc(QStringLiteral("cc@x.org"));
        entry.message.setBcc(QStringLiteral("bcc@x.org"));
        entry.message.setReplyTo(QStringLiteral("r@x.org"));
        entry.message.setToOverride(QStringLiteral("t@x.org"));
        entry.message.setType(2);
        // Three different numbers, so that swapped fields are noticed.
        entry.message.setAutoTo(1);
        entry.message.setAutoCc(2);
        entry.message.setAutoBcc(3);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << QVariant::fromValue(entry);
        }
        QDataStream in(bytes);
        QVariant value;
        in >> value;
        // value() returns a default entry if the variant holds another type, so a failed read
        // shows up in the comparisons below.
        const KS::SequenceEntry read = value.value<KS::SequenceEntry>();
        QCOMPARE(read.AId, 9000000000LL);
        QCOMPARE(read.Type, 3);
        QCOMPARE(read.ActType, qint16(12));
        QCOMPARE(read.Idx, 4);
        QVERIFY(read.Filters && read.DoSign && !read.DoCryptAnswer);
        QCOMPARE(read.AutoSelect, -1);
        QCOMPARE(read.message.id(), KS::KsId(77));
        QCOMPARE(read.message.name(), QStringLiteral("Reminder"));
        QCOMPARE(read.message.subject(), QStringLiteral("Subject"));
        QCOMPARE(read.message.bodyText(), QStringLiteral("Body"));
        QCOMPARE(read.message.cc(), QStringLiteral("cc@x.org"));
        QCOMPARE(read.message.bcc(), QStringLiteral("bcc@x.org"));
        QCOMPARE(read.message.replyTo(), QStringLiteral("r@x.org"));
        QCOMPARE(read.message.toOverride(), QStringLiteral("t@x.org"));
        QCOMPARE(read.message.type(), 2);
        QCOMPARE(read.message.autoTo(), 1);
        QCOMPARE(read.message.autoCc(), 2);
        QCOMPARE(read.message.autoBcc(), 3);
    }
};

QTEST_MAIN(TestStreamTypes)
#include "tst_stream_types.moc"
