/*
 * Checks a set of sheet range keys that refuses a second insert of an equal key. One data-driven
 * test puts pairs of keys through contains and insert and compares both answers with an expected
 * equality; the other fills the set with thousands of neighbouring keys, clears it and fills it
 * again. Keys are built from sheet pointers, so each test creates its workbook first and keeps it
 * until the set is done.
 */
#include "sheet/value/range_ref_set.h"
#include "sheet/workbook/workbook.h"

#include <QtTest>

using namespace KS;

class TestRangeRefSet : public QObject
{
    Q_OBJECT

private slots:
    void secondInsertOfEqualKeyIsRefused_data();
    void secondInsertOfEqualKeyIsRefused();
    void keysSurviveGrowthAndClear();
};

void TestRangeRefSet::secondInsertOfEqualKeyIsRefused_data()
{
    QTest::addColumn<int>("firstSheet");
    QTest::addColumn<QString>("firstRange");
    QTest::addColumn<int>("secondSheet");
    QTest::addColumn<QString>("secondRange");
    QTest::addColumn<bool>("equal");

    // Sheet 0 stands for no sheet: the volatile key, whatever its addresses.
    // clang-format off
    QTest::newRow("same cell")              << 1 << "B3" << 1 << "B3" << true;
    QTest::newRow("same cell, other sheet") << 1 << "B3" << 2 << "B3" << false;
    QTest::newRow("cell and range from it") << 1 << "B3" << 1 << "B3:C4" << false;
    QTest::newRow("same range")             << 2 << "A1:D9" << 2 << "A1:D9" << true;
    QTest::newRow("swapped corners differ") << 1 << "A1:B1" << 1 << "B1:A1" << false;
    QTest::newRow("volatile keys")          << 0 << "A1" << 0 << "Z99" << true;
    QTest::newRow("volatile and sheet key") << 0 << "A1" << 1 << "A1" << false;
    // clang-format on
}

void TestRangeRefSet::secondInsertOfEqualKeyIsRefused()
{
    QFETCH(int, firstSheet);
    QFETCH(QString, firstRange);
    QFETCH(int, secondSheet);
    QFETCH(QString, secondRange);
    QFETCH(bool, equal);

    CWorkbook book;
    CSheet* sheets[] = {nullptr, book.insertSheet("S1", -1), book.insertSheet("S2", -1)};
    // Turns "B3" or "B3:C4" into a key. Without a colon, split returns a single part, so first and
    // last are the same corner. The column is one capital letter ('B' - 'A' + 1 = 2) and the rest
    // is the row.
    auto key = [&](int sheet, const QString& text) {
        const QStringList corners = text.split(QLatin1Char(':'));
        auto address = [](const QString& cell) {
            return makeCellAddress(cell.at(0).unicode() - 'A' + 1, cell.mid(1).toInt());
        };
        return RangeRef(sheets[sheet], address(corners.first()), address(corners.last()));
    };

    CRangeRefSet set;
    QVERIFY(!set.contains(key(firstSheet, firstRange)));
    QVERIFY(set.insert(key(firstSheet, firstRange)));
    // contains has to be asked before insert, because a successful insert would make it true for
    // unequal keys as well.
    QCOMPARE(set.contains(key(secondSheet, secondRange)), equal);
    QCOMPARE(set.insert(key(secondSheet, secondRange)), !equal);
    QCOMPARE(int(set.size()), equal ? 1 : 2);
}

void TestRangeRefSet::keysSurviveGrowthAndClear()
{
    CWorkbook book;
    CSheet* a = book.insertSheet("A", -1);
    CSheet* b = book.insertSheet("B", -1);
    // A column of cells on each sheet and a run of ranges: many keys with close hashes.
    std::vector<RangeRef> keys;
    for (int row = 1; row <= 3000; ++row) {
        keys.emplace_back(a, makeCellAddress(1, row), makeCellAddress(1, row));
        keys.emplace_back(b, makeCellAddress(1, row), makeCellAddress(1, row));
        keys.emplace_back(a, makeCellAddress(1, row), makeCellAddress(2, row + 1));
    }
    // Column 3 occurs in none of the keys, which stay in columns 1 and 2.
    const RangeRef absent(a, makeCellAddress(3, 1), makeCellAddress(3, 1));

    CRangeRefSet set;
    // The second round inserts the same 9000 keys after clear, so anything left over from the
    // first round would make an insert fail.
    for (int round = 0; round < 2; ++round) {
        for (const RangeRef& key : keys)
            QVERIFY(set.insert(key));
        QCOMPARE(set.size(), keys.size());
        for (const RangeRef& key : keys) {
            QVERIFY(set.contains(key));
            QVERIFY(!set.insert(key));
        }
        QVERIFY(!set.contains(absent));
        QVERIFY(!set.contains(RangeRef()));
        set.clear();
        QVERIFY(set.isEmpty());
        for (const RangeRef& key : keys)
            QVERIFY(!set.contains(key));
    }

    set.reserve(keys.size());
    for (const RangeRef& key : keys)
        QVERIFY(set.insert(key));
    QVERIFY(set.contains(keys.back()));
}

QTEST_GUILESS_MAIN(TestRangeRefSet)
#include "tst_range_ref_set.moc"
