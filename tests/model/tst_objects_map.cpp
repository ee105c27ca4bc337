/*
 * Exercises the map template that merges server XML into live objects, mainly through a small
 * recording class, then through the project, model, action, trigger, publication, message and
 * notification lists. A test merges one XML list, keeps pointers to the objects or watches their
 * signals, merges a second list, and compares keys, pointers and the order of recorded events. The
 * event list is shared by the tests and emptied before each one. A map's destructor leaves its
 * objects alive, so tests end with a clear, an emptying merge or a delete by hand.
 */
#include "model/action/action_map.h"
#include "model/message/ks_message.h"
#include "model/model/ks_model.h"
#include "model/notification/notification.h"
#include "model/object/ks_objects_map.h"
#include "model/project/ks_project.h"
#include "model/publication/ks_publication.h"
#include "model/trigger/ks_trigger.h"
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
    // The id is fixed here and readXml does not touch it, so an Item keeps the id it was created
    // with.
    explicit Item(KS::KsId id) : KS::CKsNamedObject(id) {}
    void readXml(const KS::CSAXElement& element) override
    {
        // The name changes just when the element has a Name child. updateMergesInPlace relies on
        // this: its second element for id 5 has no Name, and the name stays "e".
        if (element.findChild("Name"))
            setName(element.childText("Name"));
        // Counts calls, so a test can tell an object that was read again from one that was merely
        // kept.
        ++reads;
    }
    int reads = 0;

signals:
    // No code in Item emits these signals; the events seen in the tests come from the map's work.
    // The names matter, because refreshTwice and watch connect to them by name.
    void aboutToBeDeleted();
    void aboutToBeUpdated();
    void updated();
};

using ItemMap = KS::CKsObjectsMap<Item>;

// Merges the same answer twice into a map as its owner makes it; empty when the
// second merge left every object where it was, else what went wrong.
template <typename Map> QString refreshTwice(Map& map, const QByteArray& xml)
{
    using T = std::remove_pointer_t<decltype(map.value(0))>;
    // One tree serves both merges, so the second one sees exactly the same elements as the first.
    const auto list = parseTree(xml);
    map.update(*list);
    // Without this check a map that refuses every element would pass, since nothing could then be
    // deleted or replaced.
    if (map.isEmpty())
        return QStringLiteral("the first merge kept nothing");
    const QList<KS::KsId> keys = map.map().keys();
    // A QPointer turns null when its object is destroyed, so a deletion that no signal announced
    // is noticed as well. The loop below pairs objects[i] with keys[i], which needs values() and
    // keys() to come in the same order.
    QList<QPointer<T>> objects;
    int deleted = 0;
    for (T* object : map.values()) {
        objects << object;
        // The lambda writes to a local variable and has no context object, so the connection lasts
        // as long as the object does. The clear() at the end has to run while that variable still
        // exists.
        QObject::connect(object, &T::aboutToBeDeleted, [&deleted] { ++deleted; });
    }
    map.update(*list);
    QString fault;
    if (map.map().keys() != keys || deleted != 0)
        fault = QStringLiteral("%1 object(s) deleted, keys now %2").arg(deleted).arg(map.size());
    // Stops at the first fault, so the message names the first object that went wrong.
    for (int i = 0; fault.isEmpty() && i < objects.size(); ++i) {
        if (objects[i].isNull() || map.value(keys[i]) != objects[i])
            fault = QStringLiteral("object %1 replaced").arg(keys[i]);
        else if (objects[i]->id() != keys[i])
            fault = QStringLiteral("object under %1 says its id is %2").arg(keys[i]).arg(objects[i]->id());
    }
    // Comes after the fault text is complete, because clearing announces deletions too and would
    // raise the counter.
    map.clear();
    return fault;
}

class TestObjectsMap : public QObject
{
    Q_OBJECT

    QStringList events;

    // Appends one line to events for each signal of this object. The id is captured by value, so
    // the text does not depend on reading the object while it is being deleted. Objects created by
    // a later merge are not recorded unless they are watched as well.
    void watch(Item* item)
    {
        const KS::KsId id = item->id();
        connect(item, &Item::aboutToBeDeleted, this, [this, id] { events << QString("del %1").arg(id); });
        connect(item, &Item::aboutToBeUpdated, this, [this, id] { events << QString("upd< %1").arg(id); });
        connect(item, &Item::updated, this, [this, id] { events << QString("upd> %1").arg(id); });
    }

private slots:
    // Qt Test calls init before each test function and each data row, so no events carry over.
    void init() { events.clear(); }

    // The found column tells whether the element has any child element, not whether the id was
    // there: a lone Name child gives true with id 0. Text or an attribute alone gives false, and
    // then the output variable keeps its old value, here -5.
    void readObjectId_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("found");
        QTest::addColumn<qlonglong>("id");
        QTest::newRow("child text") << QByteArray("<I><MId>12</MId></I>") << true << 12LL;
        QTest::newRow("attribute wins") << QByteArray("<I MId=\"7\"><MId>12</MId></I>") << true << 7LL;
        // This is 2^33 + 1; cut to 32 bits it would read as 1.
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
        // A value that no successful row expects, so a write to the output in the false rows would
        // be caught.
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

        // Id 5 is in both lists, 3 is missing from this one, and 7 is new with its id given as an
        // attribute. The Name child of 7 is needed, since an element without children is not
        // accepted.
        map.update(*parseTree("<L><I><MId>5</MId></I><I MId=\"7\"><Name>g</Name></I></L>"));
        QVERIFY(three.isNull());
        QCOMPARE(map.value(5), five);
        QCOMPARE(five->name(), QString("e")); // a field the element does not carry is kept
        QCOMPARE(five->reads, 2);
        Item* seven = map.value(7);
        QVERIFY(seven);
        QCOMPARE(seven->name(), QString("g"));
        QCOMPARE(map.map().keys(), (QList<KS::KsId>{5, 7}));
        // Updates are announced during the merge and deletions after it. Object 7 leaves no trace
        // because it was not being watched when it was created.
        QCOMPARE(events, (QStringList{"upd< 5", "upd> 5", "del 3"}));
        map.clear();
    }

    // A slot that reacts to a new object's first signal may look that object up in the map, so the
    // map has to insert it before announcing the update.
    void newObjectIsInMapBeforeItsSignals()
    {
        bool inMap = false;
        ItemMap* mapPtr = nullptr;
        ItemMap map("Id", [&](KS::KsId id, const KS::CSAXElement&) {
            auto* item = new Item(id);
            // The id is captured by value because the factory's parameter is gone by the time the
            // signal arrives. If the signal never came, inMap would stay false and the test would
            // fail.
            connect(item, &Item::aboutToBeUpdated, this, [&, id] { inMap = mapPtr->value(id) != nullptr; });
            return item;
        });
        mapPtr = &map;
        map.update(*parseTree("<L><I><Id>4</Id></I></L>"));
        QVERIFY(inMap);
        map.clear();
    }

    // A factory may return null to reject an element. Element 1 has type 9 and is dropped without
    // leaving a null entry under its key, while element 2 is still merged.
    void factoryRefusalSkips()
    {
        ItemMap map("Id", [](KS::KsId id, const KS::CSAXElement& e) {
            return e.childText("Type") == "9" ? nullptr : new Item(id);
        });
        map.update(*parseTree("<L><I><Id>1</Id><Type>9</Type></I><I><Id>2</Id><Type>1</Type></I></L>"));
        QCOMPARE(map.map().keys(), (QList<KS::KsId>{2}));
        map.clear();
    }

    // An element that carries its id as an attribute but has no child is passed over, so object 4
    // counts as missing from the list and is deleted.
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
        // The two elements with id 1 share one object, which is read twice. The id "x" is not a
        // number and becomes key 0, so that element is kept too.
        map.update(*parseTree("<L><I><Id>1</Id></I><I><Id>1</Id></I><I><Id>x</Id></I></L>"));
        QCOMPARE(map.map().keys(), (QList<KS::KsId>{0, 1}));
        QCOMPARE(map.value(1)->reads, 2);
        watch(map.value(0));
        watch(map.value(1));
        map.update(*parseTree("<L/>"));
        QVERIFY(map.isEmpty());
        // Sorted because this test does not fix the order in which a merge deletes objects.
        events.sort();
        QCOMPARE(events, (QStringList{"del 0", "del 1"}));
    }

    // Slots may follow links between objects while a clear is announced, so every object is
    // announced before the first is destroyed. Object 2 is announced last, in key order, and
    // object 1 must still be alive then.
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

    // The global flag silences deletion signals alone: object 1 goes without "del 1", while the
    // update signals of object 2 are still recorded.
    void teardownMutesDeletion()
    {
        ItemMap map;
        map.update(*parseTree("<L><I><Id>1</Id></I><I><Id>2</Id></I></L>"));
        watch(map.value(1));
        watch(map.value(2));
        KS::cacheTearingDown = true;
        map.update(*parseTree("<L><I><Id>2</Id></I></L>"));
        map.clear();
        // Reset before the checks, because a failing check returns from the function at once and
        // would leave the flag set for the tests that follow.
        KS::cacheTearingDown = false;
        QVERIFY(map.isEmpty());
        QCOMPARE(events, (QStringList{"upd< 2", "upd> 2"}));
    }

    // The map does not delete its objects when it goes out of scope; that takes clear() or a
    // merge. The survivor is therefore deleted by hand here.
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

    // Every kind of list, in the shapes the server sends, merged twice unchanged.
    void refreshingAnUnchangedListKeepsEveryObject_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("xml");
        // clang-format off
        QTest::newRow("projects")                 << "projects" << QByteArray("<L><P><Id>1</Id><Name>a</Name></P><P><Id>2</Id><Name>b</Name></P></L>");
        QTest::newRow("models")                   << "models" << QByteArray("<L><M><MId>3</MId><Name>m</Name></M><M><MId>4</MId></M></L>");
        QTest::newRow("actions")                  << "actions" << QByteArray("<L><A><AId>5</AId><Type>0</Type><Name>b</Name></A></L>");
        QTest::newRow("triggers")                 << "triggers" << QByteArray("<L><T><TId>6</TId><Type>3</Type><Name>t</Name></T></L>");
        QTest::newRow("publications")             << "publications" << QByteArray("<L><P><Id>7</Id><Type>1</Type></P></L>");
        QTest::newRow("messages, Id attribute")   << "messages" << QByteArray("<L><M Id=\"12\" Type=\"1\"><Subject>s</Subject></M></L>");
        QTest::newRow("messages, Id child")       << "messages" << QByteArray("<L><M Type=\"1\"><Id>13</Id><Subject>s</Subject></M><M><Id>14</Id><Subject>t</Subject></M></L>");
        QTest::newRow("notifications, Id child")  << "notifications" << QByteArray("<L><N><Id>20</Id><Type>1</Type></N></L>");
        // The second element has 22 as attribute and 99 as child. Whichever the map takes as key,
        // the object has to report the same one.
        QTest::newRow("notifications, Id attribute") << "notifications" << QByteArray("<L><N Id=\"21\"><Type>1</Type></N><N Id=\"22\"><Id>99</Id><Type>2</Type></N></L>");
        // clang-format on
    }

    void refreshingAnUnchangedListKeepsEveryObject()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, xml);
        // These two own the maps of models, triggers and publications. refreshTwice empties those
        // maps before the owners are destroyed.
        KS::CKsProject project(1);
        KS::CKsModel model(2);
        QString fault;
        if (kind == "projects") {
            KS::CKsObjectsMap<KS::CKsProject> map;
            fault = refreshTwice(map, xml);
        } else if (kind == "models") {
            fault = refreshTwice(project.models(), xml);
        } else if (kind == "actions") {
            KS::CKsActionMap map;
            fault = refreshTwice(map, xml);
        } else if (kind == "triggers") {
            fault = refreshTwice(model.triggers(), xml);
        } else if (kind == "publications") {
            fault = refreshTwice(model.publications(), xml);
        } else if (kind == "messages") {
            KS::CKsMessageMap map;
            fault = refreshTwice(map, xml);
        } else {
            KS::CKsObjectsMap<KS::CKsNotification> map;
            fault = refreshTwice(map, xml);
        }
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Ignoring case, "Alpha" comes before "alpha2" as its shorter prefix, and descending order is
    // the exact reverse. The case-sensitive order is the same, as "A" (65) comes before "a" (97).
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

} // namespace

// Runs on a QCoreApplication, so nothing created here may need a GUI. The moc file is included
// below because classes with Q_OBJECT are declared in this source file.
QTEST_GUILESS_MAIN(TestObjectsMap)
#include "tst_objects_map.moc"
