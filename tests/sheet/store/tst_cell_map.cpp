/*
 * Tests the hash map that stores sheet content by cell address, first alone and then through
 * sheets and cells. Storing the map's default value erases an entry, so count and extents follow
 * only real content. Cells whose column plus 83 times row agree share a hash, and many tests pick
 * such addresses to force shared chains while the map grows, moves or erases entries. For maps
 * that own pointers, a death counter shows when objects are deleted. The last tests look at what a
 * cell or sheet reports from its stores.
 */
#include "sheet/store/cell_map.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <QtTest>

using namespace KS;

namespace {

// Counts its deletions so double or missing deletes show.
struct Tracked
{
    explicit Tracked(int* deaths) : m_deaths(deaths) {}
    ~Tracked() { ++*m_deaths; }
    int* m_deaths;
};

// A cell info whose destructor counts, with fixed answers (kind 7, default value 42) that a test
// can recognise when read through a cell.
class TrackedInfo : public CCustomCellInfo
{
public:
    explicit TrackedInfo(int* deaths) : m_deaths(deaths) {}
    ~TrackedInfo() override { ++*m_deaths; }
    int controlKind() const override { return 7; }
    // The clone shares the counter, so deaths of copies are counted with those of the source.
    CCustomCellInfo* clone() const override { return new TrackedInfo(m_deaths); }
    bool isAnswerCell() const override { return false; }
    bool defaultValue(CValue& value) const override
    {
        value.setNumber(42);
        return true;
    }
    int* m_deaths;
};

} // namespace

class TestCellMap : public QObject
{
    Q_OBJECT

private slots:
    void absentCellsReadDefaults()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        // The cell is only a handle on sheet and position. Reading through it must not create
        // entries, which the zero extents at the end confirm.
        const Cell c = sheet->cell(3, 4);
        QVERIFY(c.value().isEmpty());
        QCOMPARE(int(c.mergeMarker()), 0);
        QVERIFY(!c.formula());
        QVERIFY(!c.cellInfo());
        QVERIFY(!c.styleEntry());
        QVERIFY(!c.pivotHeader());
        QVERIFY(!c.conditionings());
        QVERIFY(c.isUncovered());
        QVERIFY(c.isBlank());
        QCOMPARE(sheet->maxUsedColumn(), 0);
        QCOMPARE(sheet->maxUsedRow(), 0);
    }

    void storingDefaultErases()
    {
        CCellMap<CValue> map;
        CValue v;
        v.setNumber(1);
        map.set(5, 5, v);
        QCOMPARE(map.count(), 1u);
        map.set(5, 5, CValue());
        QCOMPARE(map.count(), 0u);
        // Storing the default where nothing is stored must not add an entry either.
        map.set(6, 6, CValue());
        QCOMPARE(map.count(), 0u);

        // An empty value with a display kind is a real entry.
        CValue kinded;
        kinded.setDisplayKind(CValue::KindDate);
        map.set(2, 2, kinded);
        QCOMPARE(map.count(), 1u);
        QCOMPARE(int(map.find(2, 2).displayKind()), int(CValue::KindDate));
    }

    void extentsFollowStoresAndErases()
    {
        CCellMap<CValue> map;
        CValue v;
        v.setNumber(1);
        map.set(3, 10, v);
        map.set(8, 2, v);
        // The two maxima come from different cells: column 8 from (8, 2) and row 10 from (3, 10).
        QCOMPARE(map.maxColumn(), 8);
        QCOMPARE(map.maxRow(), 10);

        // Erasing the extreme cell forces a recomputation.
        map.set(8, 2, CValue());
        QCOMPARE(map.maxColumn(), 3);
        map.set(3, 10, CValue());
        QCOMPARE(map.maxRow(), 0);
        QCOMPARE(map.maxColumn(), 0);

        // Erasing beyond the maximum on an absent cell still recomputes, to the same answer.
        map.set(2, 2, v);
        map.set(50, 50, CValue());
        QCOMPARE(map.maxColumn(), 2);
        QCOMPARE(map.maxRow(), 2);
    }

    void growthSteps()
    {
        // The argument is the map's default: find returns it for absent cells, and storing it
        // would erase.
        CCellMap<quint8> map(quint8(0));
        QCOMPARE(map.bucketCount(), 127u);
        for (int i = 1; i <= 127; ++i)
            map.set(1, i, quint8(1));
        // 127 entries in 127 buckets do not grow the map; the 128th, stored next, moves it to 251.
        QCOMPARE(map.bucketCount(), 127u);
        map.set(2, 1, quint8(1));
        QCOMPARE(map.bucketCount(), 251u);
        for (int i = 1; i <= 127; ++i)
            QCOMPARE(int(map.find(1, i)), 1);

        // Past 262,139 buckets the map still grows with its content, and every
        // entry stays reachable after the relinking.
        for (int r = 1; r <= 600; ++r)
            for (int c = 1; c <= 1000; ++c)
                map.set(c, r, quint8(c % 7 + 1));
        QCOMPARE(map.bucketCount(), 1048573u);
        QCOMPARE(map.primeIndex(), 20);
        QCOMPARE(map.count(), 600000u);
        // Mismatches are summed and compared once, to avoid 600,000 separate checks.
        int wrong = 0;
        for (int r = 1; r <= 600; ++r)
            for (int c = 1; c <= 1000; ++c)
                wrong += map.find(c, r) != quint8(c % 7 + 1);
        QCOMPARE(wrong, 0);
        // Column 1001 was never filled, so a lookup in the full map has to end with the default.
        QCOMPARE(int(map.find(1001, 600)), 0);

        map.clear();
        // clear drops the entries and resets the extents but keeps the bucket array at its grown
        // size.
        QCOMPARE(map.bucketCount(), 1048573u);
        QCOMPARE(map.count(), 0u);
        QCOMPARE(map.maxColumn(), 0);
        QCOMPARE(map.maxRow(), 0);
    }

    // Keys of one hash keep their visiting order through every growth step.
    void growthKeepsOrderOfEqualHashes()
    {
        CCellMap<quint8> map(quint8(0));
        // (c, r) and (c + 83, r - 1) hash alike.
        QVector<CellAddress> same;
        for (int i = 0; i < 6; ++i) {
            // The keys run (10, 40), (93, 39), (176, 38) and so on. Each gives 10 + 83 * 40 =
            // 3330, so they stay in one chain at any bucket count.
            map.set(10 + 83 * i, 40 - i, quint8(1));
            same << CCellMap<quint8>::makeKey(10 + 83 * i, 40 - i);
        }
        // Picks the six keys out of a full listing, in the order the map visits them.
        auto order = [&]() {
            QVector<CellAddress> seen;
            for (CellAddress key : map.keys())
                if (same.contains(key))
                    seen << key;
            return seen;
        };
        const QVector<CellAddress> before = order();
        QCOMPARE(before.size(), 6);
        // The 3000 filler cells end at row 30 and the six keys start at row 35, so the filler
        // forces growth without replacing any of them.
        for (int r = 1; r <= 30; ++r)
            for (int c = 1; c <= 100; ++c)
                map.set(c, r, quint8(2));
        QVERIFY(map.bucketCount() > 2000u);
        QCOMPARE(order(), before);
    }

    void sharedHashToldApartByKey()
    {
        CCellMap<CValue> map;
        CValue a;
        a.setNumber(1);
        CValue b;
        b.setNumber(2);
        map.set(5, 10, a);
        // Both addresses hash to 835: 5 + 83 * 10 and 88 + 83 * 9. Only comparing the full key
        // tells them apart.
        map.set(5 + 83, 9, b);
        QCOMPARE(map.find(5, 10).number(), 1.0);
        QCOMPARE(map.find(88, 9).number(), 2.0);
        // Erasing one entry has to relink the chain so that the other stays reachable.
        map.set(5, 10, CValue());
        QCOMPARE(map.find(88, 9).number(), 2.0);
        QVERIFY(map.find(5, 10).isEmpty());
    }

    void iterationVisitsEveryEntryOnce()
    {
        CCellMap<quint8> map(quint8(0));
        // The row differs in every step, so the repeating columns still give 500 different keys.
        for (int i = 1; i <= 500; ++i)
            map.set(i % 40 + 1, i, quint8(1));
        QSet<CellAddress> seen;
        CellAddress key = 0;
        quint8* element = nullptr;
        // firstEntry and nextEntry fill key and element and return false at the end;
        // finishIteration then closes the walk.
        for (bool more = map.firstEntry(key, element); more; more = map.nextEntry(key, element))
            seen.insert(key);
        map.finishIteration();
        QCOMPARE(seen.size(), 500);
        // The set folds repeated keys, whereas the size of this list would also show a key listed
        // twice.
        QCOMPARE(map.keys().size(), size_t(500));
    }

    void ownedObjectsDeletedOnce()
    {
        int deaths = 0;
        {
            CCellMap<Tracked*, CellMapOwned> map;
            auto* t = new Tracked(&deaths);
            map.set(1, 1, t);
            map.set(1, 1, t); // the same object: kept
            QCOMPARE(deaths, 0);
            map.set(1, 1, new Tracked(&deaths));
            QCOMPARE(deaths, 1);
            // A null pointer is the default here, so this erases the entry and deletes its object.
            map.set(1, 1, nullptr);
            QCOMPARE(deaths, 2);
            map.set(2, 2, new Tracked(&deaths));
            map.set(3, 3, new Tracked(&deaths));
            // The object at the destination is deleted and the moved one lives on, so exactly one
            // death is added.
            map.moveEntry(makeCellAddress(2, 2), makeCellAddress(3, 3));
            QCOMPARE(deaths, 3);
            QVERIFY(!map.find(2, 2));
            QVERIFY(map.find(3, 3));
            // Nothing is stored at (9, 9). Moving an absent cell empties the destination, just as
            // moving a blank cell over a filled one would.
            map.moveEntry(makeCellAddress(9, 9), makeCellAddress(3, 3));
            QCOMPARE(deaths, 4);
            // Left in the map on purpose, so the fifth death comes from the map's destructor.
            map.set(4, 4, new Tracked(&deaths));
        }
        QCOMPARE(deaths, 5);
    }

    // A move lands in the source's own bucket whenever the distance times 83 is
    // a multiple of the bucket count; every distance is tried on maps of
    // several sizes, with the source heading its chain (the last stored).
    void moveKeepsEntryAtEveryDistance_data()
    {
        // Each filler count is above the next smaller bucket size and not above its own: 200
        // entries outgrow 127 buckets and fit in 251.
        QTest::addColumn<int>("filler");
        QTest::addColumn<uint>("buckets");
        QTest::newRow("127 buckets") << 100 << 127u;
        QTest::newRow("251 buckets") << 200 << 251u;
        QTest::newRow("509 buckets") << 300 << 509u;
        QTest::newRow("1021 buckets") << 700 << 1021u;
    }
    void moveKeepsEntryAtEveryDistance()
    {
        QFETCH(int, filler);
        QFETCH(uint, buckets);
        CCellMap<CValue> map;
        // Filler in columns the moves never touch, so chains are shared.
        for (int i = 0; i < filler; ++i)
            map.set(200 + i % 50, 1 + i / 50, CValue(QStringLiteral("f%1").arg(i)));
        QCOMPARE(map.bucketCount(), buckets);
        const quint32 base = map.count();
        QStringList lost;
        // The bucket counts are primes other than 83, so source and destination share a bucket
        // when the distance is a multiple of the count, such as 127 or 254 for 127 buckets. Going
        // up to 3000 reaches such distances at every size. Five failures are enough to stop.
        for (int distance = 1; distance <= 3000 && lost.size() < 5; ++distance) {
            const int row = 10 + distance % 7;
            map.set(3, row, CValue(QStringLiteral("moved")));
            map.moveEntry(makeCellAddress(3, row), makeCellAddress(3, row + distance));
            // A good move shows the text at the destination, nothing at the source and one entry
            // more than the filler.
            if (map.find(3, row + distance).text() != QLatin1String("moved") || !map.find(3, row).isEmpty() ||
                map.count() != base + 1)
                lost << QString::number(distance);
            // Erasing the moved entry brings the count back to base, so the map never grows and
            // the bucket count under test stays the same.
            map.set(3, row + distance, CValue());
        }
        QCOMPARE(lost, QStringList());
        QCOMPARE(map.count(), base);
        QCOMPARE(map.bucketCount(), buckets);
        for (int i = 0; i < filler; ++i)
            QCOMPARE(map.find(200 + i % 50, 1 + i / 50).text(), QStringLiteral("f%1").arg(i));
    }

    // Owned objects moved within their bucket: the object survives the move,
    // a replaced destination is deleted once, and the source is left empty.
    void ownedMoveWithinBucket()
    {
        int deaths = 0;
        {
            CCellMap<Tracked*, CellMapOwned> map;
            QCOMPARE(map.bucketCount(), 127u);
            auto* kept = new Tracked(&deaths);
            map.set(1, 2, kept);
            // With 127 buckets, 127 rows further is the same bucket, so the entry is unlinked from
            // and linked into one chain.
            map.moveEntry(makeCellAddress(1, 2), makeCellAddress(1, 2 + 127));
            QCOMPARE(map.find(1, 2 + 127), kept);
            QVERIFY(!map.find(1, 2));
            QCOMPARE(map.count(), 1u);
            QCOMPARE(deaths, 0);

            // The destination exists and lies behind the source in the chain.
            map.set(1, 2 + 254, new Tracked(&deaths));
            // The object already sits at this address, so storing it again deletes nothing. The
            // map now holds two entries in one chain.
            map.set(1, 2 + 127, kept);
            map.moveEntry(makeCellAddress(1, 2 + 127), makeCellAddress(1, 2 + 254));
            QCOMPARE(deaths, 1);
            QCOMPARE(map.find(1, 2 + 254), kept);
            QVERIFY(!map.find(1, 2 + 127));
            QCOMPARE(map.count(), 1u);
        }
        // The first death was the replaced destination; the second is the kept object, deleted
        // with the map.
        QCOMPARE(deaths, 2);
    }

    void ownedVectorsDeletedOnce()
    {
        int deaths = 0;
        {
            CCellMap<std::vector<Tracked*>*, CellMapOwnedVector> map;
            // The map owns the vector and the objects in it, so replacing the list deletes both
            // objects at once.
            auto* list = new std::vector<Tracked*>{new Tracked(&deaths), new Tracked(&deaths)};
            map.set(1, 1, list);
            // Storing the same vector again must be seen as no change; deleting the old list first
            // would leave a dead pointer in the map.
            map.set(1, 1, list);
            QCOMPARE(deaths, 0);
            map.set(1, 1, new std::vector<Tracked*>{new Tracked(&deaths)});
            QCOMPARE(deaths, 2);
        }
        QCOMPARE(deaths, 3);
    }

    void cellInfoThroughAccessors()
    {
        int deaths = 0;
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        const Cell c = sheet->cell(2, 2);
        CCustomCellInfo* holder = new TrackedInfo(&deaths);
        // setCellInfo takes its argument by reference and sets it to null once the cell has the
        // object, so the address is kept here to hand the same object over again.
        CCustomCellInfo* same = holder;
        c.setCellInfo(holder);
        QVERIFY(!holder);
        QCOMPARE(c.controlKind(), 7);
        holder = same;
        c.setCellInfo(holder);
        QCOMPARE(deaths, 0);
        // Clearing the workbook deletes the info held by its sheet. One death in total shows that
        // the second hand-over made no second owner.
        book.clear();
        QCOMPARE(deaths, 1);
    }

    void copyAssignmentSharesPointersAndCopiesValues()
    {
        CCellMap<CValue> a;
        CValue text(QStringLiteral("abc"));
        a.set(4, 7, text);
        CCellMap<CValue> b;
        b = a;
        b.copyExtentsFrom(a);
        // Erasing in the source after the copy must change neither the text nor the extents of the
        // copy.
        a.set(4, 7, CValue());
        QCOMPARE(b.find(4, 7).text(), QStringLiteral("abc"));
        QCOMPARE(b.maxRow(), 7);
    }

    // Entries erased, taken or moved leave room that later entries reuse;
    // emptying the map and filling it again, or reserving ahead, keeps every
    // text whole.
    void erasedRoomIsReusedWithTextsIntact()
    {
        CCellMap<CValue> map;
        auto textOf = [](int row, int round) { return QStringLiteral("r%1 round %2").arg(row).arg(round); };
        for (int round = 0; round < 3; ++round) {
            // The third round reserves room on the emptied map before filling it, while the first
            // two grow as they go.
            if (round == 2)
                map.reserve(5000);
            for (int row = 1; row <= 3000; ++row)
                map.set(2, row, CValue(textOf(row, round)));
            for (int row = 1; row <= 3000; row += 2)
                map.set(2, row, CValue());
            QCOMPARE(map.take(2, 2).text(), textOf(2, round));
            map.moveEntry(makeCellAddress(2, 4), makeCellAddress(2, 6));
            for (int row = 1; row <= 3000; row += 3)
                map.set(2, row, CValue(textOf(row, round + 10)));
            // Erasing the odd rows leaves 1500, taking row 2 leaves 1499, and moving row 4 onto
            // row 6 leaves 1498. Of the 1000 rows stored last (1, 4, 7 and so on) 499 are still
            // present and 501 are new, which gives 1999.
            QCOMPARE(map.count(), 1999u);
            QCOMPARE(map.find(2, 6).text(), textOf(4, round));
            QCOMPARE(map.find(2, 7).text(), textOf(7, round + 10));
            // Row 8 is even and not among the rows stored last, so it keeps its first text. Row 3
            // was erased and is not stored again.
            QCOMPARE(map.find(2, 8).text(), textOf(8, round));
            QVERIFY(map.find(2, 3).isEmpty());
            // Erases key by key instead of calling clear, so the next round starts from a map
            // emptied by single erases.
            for (CellAddress key : map.keys())
                map.set(cellColumn(key), cellRow(key), CValue());
            QCOMPARE(map.count(), 0u);
        }
        map.set(1, 1, CValue(QStringLiteral("last")));
        CCellMap<CValue> copy;
        copy = map;
        // The copy's text has to outlive the entries of the map it came from.
        map.clear();
        QCOMPARE(copy.find(1, 1).text(), QStringLiteral("last"));
    }

    void pivotCellsDoNotCountInExtents()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        sheet->store().pivotCells.set(9, 9, new CPivotCellInfo);
        QCOMPARE(sheet->maxUsedColumn(), 0);
        QCOMPARE(sheet->maxUsedRow(), 0);
        CValue v;
        v.setNumber(1);
        sheet->cell(3, 5).setValue(v);
        // The merged range covers columns 1 to 6 and rows 1 to 2. It widens the used columns to 6,
        // but the used rows stay at 5 from the value, and the content column stays at 3.
        sheet->store().mergedCells.add(makeRange(1, 1, 6, 2));
        QCOMPARE(sheet->maxUsedColumn(), 6);
        QCOMPARE(sheet->maxUsedRow(), 5);
        QCOMPARE(sheet->maxContentColumn(), 3);
    }

    void blankAndVisible()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("Data", -1);
        const Cell c = sheet->cell(2, 3);
        // An empty text counts as blank, while the number 0 and FALSE below are content.
        c.setValue(CValue(QString()));
        QVERIFY(c.isBlank());
        CValue zero;
        zero.setNumber(0);
        c.setValue(zero);
        QVERIFY(!c.isBlank());
        CValue no;
        no.setBoolean(false);
        c.setValue(no);
        QVERIFY(!c.isBlank());

        QVERIFY(c.isVisible());
        sheet->columns().setVisible(2, false);
        QVERIFY(!c.isVisible());
        // The column is shown again first, so that the next check depends on the filtered row
        // alone.
        sheet->columns().setVisible(2, true);
        sheet->rows().setFilteredOut(3, true);
        QVERIFY(!c.isVisible());
        QCOMPARE(c.referenceText(), QStringLiteral("Data!B3"));
        // A default cell has no sheet, and asking it for a formula must simply give false.
        QVERIFY(!Cell{}.hasFormula());
    }
};

// The guiless main sets up a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestCellMap)
#include "tst_cell_map.moc"
