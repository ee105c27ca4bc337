#include "model/object/ks_objects_map.h"
#include "support/xml_tree.h"

#include <QPointer>
#include <QtTest>

using KSTest::parseTree;

namespace {

// A small server object that records what it is told, in order.
class Item : public QObject, public KS::CKsNamedObject
{
    Q_OBJECT
public:
    explicit Item(KS::KsId id) : KS::CKsNamedObject(id) {}
    void readXml(const KS::CSAXElement& element) override
    {
        if (element.findChild("Name"))
            setName(element.childText("Name"));
        ++reads;
    }
    int reads = 0;

signals:
    void aboutToBeDeleted();
    void aboutToBeUpdated();
    void updated();
};

using ItemMap = KS::CKsObjectsMap<Item>;

} // namespace

class TestObjectsMap : public QObject
{
    Q_OBJECT

    QStringList events;

    void watch(Item* item)
    {
        const KS::KsId id = item->id();
        connect(item, &Item::aboutToBeDeleted, this, [this, id] { events << QString("del %1").arg(id); });
        connect(item, &Item::aboutToBeUpdated, this, [this, id] { events << QString("upd< %1").arg(id); });
        connect(item, &Item::updated, this, [this, id] { events << QString("upd> %1").arg(id); });
    }

private slots:
    void init() { events.clear(); }

    void readObjectId_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("found");
        QTest::addColumn<qlonglong>("id");
        QTest::newRow("child text") << QByteArray("<I><MId>12</MId></I>") << true << 12LL;
        QTest::newRow("attribute wins") << QByteArray("<I MId=\"7\"><MId>12</MId></I>") << true << 7LL;
        QTest::newRow("64-bit") << QByteArray("<I><MId>8589934593</MId></I>") << true << 8589934593LL;
        QTest::newRow("no such child") << QByteArray("<I><Name>x</Name></I>") << true << 0LL;
        QTest::newRow("not a number") << QByteArray("<I><MId>x1</MId></I>") << true << 0LL;
        QTest::newRow("attribute but no child") << QByteArray("<I MId=\"7\"/>") << false << -5LL;
        QTest::newRow("text but no child") << QByteArray("<I>7</I>") << false << -5LL;
    }

    void readObjectId()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, found);
        QFETCH(qlonglong, id);
        KS::KsId out = -5;
        QCOMPARE(KS::readObjectId("MId", out, *parseTree(xml)), found);
        QCOMPARE(out, id);
    }

    // Ids 5 and 7 merged into a map of 3 and 5.
    void updateMergesInPlace()
    {
        ItemMap map("MId");
        map.update(*parseTree("<L><I><MId>3</MId><Name>c</Name></I><I><MId>5</MId><Name>e</Name></I></L>"));
        QCOMPARE(map.size(), 2);
        Item* five = map.value(5);
        QPointer<Item> three = map.value(3);
        watch(five);
        watch(three);

        map.update(*parseTree("<L><I><MId>5</MId></I><I MId=\"7\"><Name>g</Name></I></L>"));
        QVERIFY(three.isNull());
        QCOMPARE(map.value(5), five);
        QCOMPARE(five->name(), QString("e")); // a field the element does not carry is kept
        QCOMPARE(five->reads, 2);
        Item* seven = map.value(7);
        QVERIFY(seven);
        QCOMPARE(seven->name(), QString("g"));
        QCOMPARE(map.map().keys(), (QList<KS::KsId>{5, 7}));
        QCOMPARE(events, (QStringList{"upd< 5", "upd> 5", "del 3"}));
        map.clear();
    }

    void newObjectIsInMapBeforeItsSignals()
    {
        bool inMap = false;
        ItemMap* mapPtr = nullptr;
        ItemMap map("Id", [&](KS::KsId id, const KS::CSAXElement&) {
            auto* item = new Item(id);
            connect(item, &Item::aboutToBeUpdated, this, [&, id] { inMap = mapPtr->value(id) != nullptr; });
            return item;
        });
        mapPtr = &map;
        map.update(*parseTree("<L><I><Id>4</Id></I></L>"));
        QVERIFY(inMap);
        map.clear();
    }

    void factoryRefusalSkips()
    {
        ItemMap map("Id", [](KS::KsId id, const KS::CSAXElement& e) {
            return e.childText("Type") == "9" ? nullptr : new Item(id);
        });
        map.update(*parseTree("<L><I><Id>1</Id><Type>9</Type></I><I><Id>2</Id><Type>1</Type></I></L>"));
        QCOMPARE(map.map().keys(), (QList<KS::KsId>{2}));
        map.clear();
    }

    void elementWithoutChildIsStale()
    {
        ItemMap map("MId");
        map.update(*parseTree("<L><I><MId>4</MId></I></L>"));
        watch(map.value(4));
        map.update(*parseTree("<L><I MId=\"4\"/></L>"));
        QVERIFY(map.isEmpty());
        QCOMPARE(events, QStringList{"del 4"});
    }

    void emptyAnswerEmptiesAndDuplicatesReadTwice()
    {
        ItemMap map;
        map.update(*parseTree("<L><I><Id>1</Id></I><I><Id>1</Id></I><I><Id>x</Id></I></L>"));
        QCOMPARE(map.map().keys(), (QList<KS::KsId>{0, 1}));
        QCOMPARE(map.value(1)->reads, 2);
        watch(map.value(0));
        watch(map.value(1));
        map.update(*parseTree("<L/>"));
        QVERIFY(map.isEmpty());
        events.sort();
        QCOMPARE(events, (QStringList{"del 0", "del 1"}));
    }

    void clearAnnouncesAllBeforeDeleting()
    {
        ItemMap map;
        map.update(*parseTree("<L><I><Id>2</Id></I><I><Id>1</Id></I></L>"));
        QPointer<Item> one = map.value(1);
        QPointer<Item> two = map.value(2);
        bool bothAliveAtLastAnnouncement = false;
        connect(two, &Item::aboutToBeDeleted, this, [&] { bothAliveAtLastAnnouncement = one && two; });
        watch(one);
        watch(two);
        map.clear();
        QVERIFY(bothAliveAtLastAnnouncement);
        QVERIFY(one.isNull() && two.isNull());
        QCOMPARE(events, (QStringList{"del 1", "del 2"}));
        QVERIFY(map.isEmpty());
    }

    void teardownMutesDeletion()
    {
        ItemMap map;
        map.update(*parseTree("<L><I><Id>1</Id></I><I><Id>2</Id></I></L>"));
        watch(map.value(1));
        watch(map.value(2));
        KS::cacheTearingDown = true;
        map.update(*parseTree("<L><I><Id>2</Id></I></L>"));
        map.clear();
        KS::cacheTearingDown = false;
        QVERIFY(map.isEmpty());
        QCOMPARE(events, (QStringList{"upd< 2", "upd> 2"}));
    }

    void destructorLeavesObjects()
    {
        QPointer<Item> kept;
        {
            ItemMap map;
            map.update(*parseTree("<L><I><Id>1</Id></I></L>"));
            kept = map.value(1);
        }
        QVERIFY(!kept.isNull());
        delete kept.data();
    }

    void sortedByName()
    {
        ItemMap map;
        map.update(*parseTree("<L><I><Id>1</Id><Name>beta</Name></I><I><Id>2</Id><Name>Alpha</Name></I>"
                              "<I><Id>3</Id><Name>alpha2</Name></I></L>"));
        auto names = [](const QList<Item*>& list) {
            QStringList out;
            for (const Item* i : list)
                out << i->name();
            return out;
        };
        QCOMPARE(names(map.sortedByName(Qt::CaseInsensitive, true)),
                 (QStringList{"Alpha", "alpha2", "beta"}));
        QCOMPARE(names(map.sortedByName(Qt::CaseInsensitive, false)),
                 (QStringList{"beta", "alpha2", "Alpha"}));
        QCOMPARE(names(map.sortedByName(Qt::CaseSensitive, true)), (QStringList{"Alpha", "alpha2", "beta"}));
        map.clear();
    }
};

QTEST_GUILESS_MAIN(TestObjectsMap)
#include "tst_objects_map.moc"
