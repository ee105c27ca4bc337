/*
 * Writes a small document with the XmlName constants through CXmlWriter and reads it back through
 * CSimpleXmlReader into an Item, so that writer, reader and names are checked against each other.
 * The bytes are also compared directly, because a wrong name used on both sides would pass the
 * round trip unnoticed.
 */
#include "core/xml/sax_reader.h"
#include "core/xml/server_vocabulary.h"
#include "core/xml/xml_writer.h"

#include <QtTest>

namespace XN = KS::XmlName;

namespace {

struct Item
{
    qint64 id = 0;
    QString type;
    QString lowerType;
    int idx = -1;
    QStringList list;
    void loadFromXml(const KS::CSAXElement& root)
    {
        const KS::CSAXElement* item = root.findChild(XN::Item);
        // Without an Item child the fields keep their defaults.
        if (!item)
            return;
        id = item->attributeLongLong(XN::Id);
        type = item->attributeValue(XN::Type);
        lowerType = item->attributeValue(XN::type);
        idx = item->childInt(XN::Idx, -1);
        list = item->childText(XN::List).split(XN::ListSeparator);
    }
};

} // namespace

class TestServerVocabulary : public QObject
{
    Q_OBJECT
private slots:
    void namesRoundTripCaseSensitively()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            // The inner block destroys the writer before bytes is examined, so the checks do not
            // depend on output it might still hold.
            KS::CXmlWriter w(&buffer);
            w.writeStartElement(XN::Root);
            w.writeStartElement(XN::Item);
            // 1 << 40 is 1099511627776, which does not fit in 32 bits, so a narrower conversion on
            // either side would show.
            w.writeAttribute(XN::Id, QString::number(Q_INT64_C(1) << 40));
            // The texts that are no identifiers travel as the server writes them.
            w.writeAttribute(XN::Type, XN::SystemDecimal);
            w.writeAttribute(XN::type, XN::NullText);
            w.writeTextElementInt(XN::idx, 5); // a different name from Idx
            w.writeTextElementInt(XN::Idx, 7);
            w.writeTextElement(XN::List, QStringList({"a", "b"}).join(XN::ListSeparator));
            w.writeEndElement();
            w.writeEndElement();
        }
        QVERIFY(bytes.contains("<Root><Item Id=\"1099511627776\" Type=\"System.Decimal\" type=\"NULL\">"));
        QVERIFY(bytes.contains("<List>a;b</List>"));
        Item item;
        KS::CSimpleXmlReader<Item> reader(&item);
        QCOMPARE(reader.parse(bytes), 0);
        QCOMPARE(item.id, Q_INT64_C(1099511627776));
        QCOMPARE(item.type, QStringLiteral("System.Decimal"));
        QCOMPARE(item.lowerType, QStringLiteral("NULL"));
        // 7 and not 5: idx is written first, so a lookup that ignored case would find the wrong
        // element.
        QCOMPARE(item.idx, 7);
        QCOMPARE(item.list, QStringList({"a", "b"}));
    }
};

QTEST_GUILESS_MAIN(TestServerVocabulary)
#include "tst_server_vocabulary.moc"
