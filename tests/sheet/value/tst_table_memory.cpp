/*
 * Checks a zero-filled memory block that can grow, and the typed array built for such tables.
 * Blocks from 2 MB up are expected to be mapped on Linux and to come from the heap elsewhere or on
 * request. The block tests write a known byte pattern, then grow or move the block and look for
 * the pattern and for zeroes behind it. The array test runs the same steps on a std::vector and
 * compares the two.
 */
#include "sheet/value/table_memory.h"

#include <QtTest>

#include <cstdint>
#include <vector>

using namespace KS;

namespace {

constexpr size_t kKilobyte = 1024;
constexpr size_t kMegabyte = 1024 * 1024;

// Looks at the bytes from "from" up to but not including "to". An empty range counts as zero,
// which the row with a smaller target size relies on.
bool allZero(const void* data, size_t from, size_t to)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = from; i < to; ++i) {
        if (bytes[i] != 0)
            return false;
    }
    return true;
}

// The factor 31 is odd, so 256 bytes in a row all differ and a small shift of the content shows
// up. Just one byte in 256 is zero, so cleared memory cannot pass as the pattern.
void fillPattern(void* data, size_t bytes)
{
    auto* out = static_cast<unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<unsigned char>(i * 31 + 7);
}

bool hasPattern(const void* data, size_t bytes)
{
    const auto* in = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) {
        if (in[i] != static_cast<unsigned char>(i * 31 + 7))
            return false;
    }
    return true;
}

} // namespace

class TestTableMemory : public QObject
{
    Q_OBJECT

private slots:
    void blocksAreZeroAndWritable_data();
    void blocksAreZeroAndWritable();
    void growthKeepsContentAndZeroesTheRest_data();
    void growthKeepsContentAndZeroesTheRest();
    void movedBlockChangesOwner();
    void arrayKeepsEntriesAcrossGrowth();
};

void TestTableMemory::blocksAreZeroAndWritable_data()
{
    QTest::addColumn<qulonglong>("bytes");
    QTest::addColumn<bool>("heapOnly");
    QTest::addColumn<bool>("mapped");

#ifdef __linux__
    const bool large = true;
#else
    const bool large = false;
#endif
    // clang-format off
    QTest::newRow("small")               << qulonglong(kKilobyte) << false << false;
    // The limit itself belongs to the mapped side: 2097151 bytes stay on the heap, 2097152 do not.
    QTest::newRow("just under 2 MB")     << qulonglong(2 * kMegabyte - 1) << false << false;
    QTest::newRow("2 MB")                << qulonglong(2 * kMegabyte) << false << large;
    QTest::newRow("odd size above 2 MB") << qulonglong(5 * kMegabyte + 123) << false << large;
    QTest::newRow("large from the heap") << qulonglong(5 * kMegabyte) << true << false;
    // clang-format on
}

void TestTableMemory::blocksAreZeroAndWritable()
{
    QFETCH(qulonglong, bytes);
    QFETCH(bool, heapOnly);
    QFETCH(bool, mapped);

    CTableMemory memory(size_t(bytes),
                        heapOnly ? CTableMemory::Source::Heap : CTableMemory::Source::Automatic);
    QVERIFY(memory.data());
    QCOMPARE(memory.size(), size_t(bytes));
    QCOMPARE(memory.isMapped(), mapped);
    // A mapped block must start at a multiple of 2 MB. Heap blocks carry no such promise here.
    if (mapped)
        QCOMPARE(uintptr_t(memory.data()) % (2 * kMegabyte), uintptr_t(0));
    // The zero check has to come before the pattern is written, since it is about the memory as
    // first handed out.
    QVERIFY(allZero(memory.data(), 0, memory.size()));
    fillPattern(memory.data(), memory.size());
    QVERIFY(hasPattern(memory.data(), memory.size()));

    memory.release();
    QVERIFY(!memory.data());
    QCOMPARE(memory.size(), size_t(0));
}

void TestTableMemory::growthKeepsContentAndZeroesTheRest_data()
{
    QTest::addColumn<qulonglong>("from");
    QTest::addColumn<qulonglong>("to");
    QTest::addColumn<bool>("heapOnly");

    // clang-format off
    QTest::newRow("within the heap")        << qulonglong(kKilobyte) << qulonglong(64 * kKilobyte) << false;
    QTest::newRow("heap to mapped")         << qulonglong(64 * kKilobyte) << qulonglong(3 * kMegabyte) << false;
    QTest::newRow("within the mapping")     << qulonglong(3 * kMegabyte) << qulonglong(4 * kMegabyte) << false;
    QTest::newRow("beyond the mapping")     << qulonglong(3 * kMegabyte) << qulonglong(9 * kMegabyte) << false;
    QTest::newRow("large, heap only")       << qulonglong(3 * kMegabyte) << qulonglong(9 * kMegabyte) << true;
    // Growing to less than the current size must change nothing, which is why the test expects the
    // larger of the two sizes.
    QTest::newRow("smaller size is kept")   << qulonglong(3 * kMegabyte) << qulonglong(kKilobyte) << false;
    // clang-format on
}

void TestTableMemory::growthKeepsContentAndZeroesTheRest()
{
    QFETCH(qulonglong, from);
    QFETCH(qulonglong, to);
    QFETCH(bool, heapOnly);

    CTableMemory memory(size_t(from),
                        heapOnly ? CTableMemory::Source::Heap : CTableMemory::Source::Automatic);
    // The old block is filled to its last byte, so after growing the border between kept content
    // and fresh zeroes lies exactly at "from".
    fillPattern(memory.data(), memory.size());
    memory.grow(size_t(to));
    QCOMPARE(memory.size(), size_t(qMax(from, to)));
    QVERIFY(hasPattern(memory.data(), size_t(from)));
    QVERIFY(allZero(memory.data(), size_t(from), memory.size()));
    if (heapOnly)
        QVERIFY(!memory.isMapped());
}

void TestTableMemory::movedBlockChangesOwner()
{
    CTableMemory first(3 * kMegabyte);
    fillPattern(first.data(), first.size());
    // The address is noted before the moves to show that the block itself is handed on, not copied
    // to a new place.
    const void* data = first.data();

    CTableMemory second(std::move(first));
    QCOMPARE(second.data(), data);
    QVERIFY(!first.data());
    QCOMPARE(first.size(), size_t(0));

    // Assigning over a block releases it; the moved-from one can be used again.
    CTableMemory third(kKilobyte);
    third = std::move(second);
    QCOMPARE(third.data(), data);
    QVERIFY(hasPattern(third.data(), 3 * kMegabyte));
    first.grow(kKilobyte);
    QVERIFY(allZero(first.data(), 0, first.size()));
}

void TestTableMemory::arrayKeepsEntriesAcrossGrowth()
{
    struct Entry
    {
        quint32 a;
        quint64 b;
    };
    CTableArray<Entry> array;
    std::vector<Entry> expected;
    // Past the 2 MB mark, so that the entries move from the heap to a mapping.
    const size_t count = 3 * kMegabyte / sizeof(Entry);
    // Fills the array in three ways: single entries, runs of three, and every thousandth step a
    // copy of an earlier entry, such as entry 499 at step 999. Every step adds at least one entry,
    // so index i / 2 is in range. The vector follows each step and serves as the reference.
    for (size_t i = 0; i < count; ++i) {
        if (i % 1000 == 999) {
            // An entry of the array itself, read before growth moves it.
            array.push_back(array[i / 2]);
            expected.push_back(expected[i / 2]);
        } else if (i % 7 == 0) {
            const Entry run[3] = {{quint32(i), i * 3}, {quint32(i + 1), i * 5}, {quint32(i + 2), i * 7}};
            array.append(run, 3);
            expected.insert(expected.end(), run, run + 3);
        } else {
            array.push_back(Entry{quint32(i), quint64(i) << 20});
            expected.push_back(Entry{quint32(i), quint64(i) << 20});
        }
    }
    QCOMPARE(array.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Entries are compared field by field, because the padding between the 4-byte and the
        // 8-byte field may hold different bytes.
        if (array[i].a != expected[i].a || array[i].b != expected[i].b)
            QFAIL(qPrintable(QStringLiteral("entry %1 differs").arg(i)));
    }

    // Clearing keeps the room; swapping trades both.
    const size_t room = array.capacity();
    array.clear();
    QVERIFY(array.isEmpty());
    QCOMPARE(array.capacity(), room);
    CTableArray<Entry> other;
    other.push_back(Entry{1, 2});
    // After the swap the single entry sits in array, while other has the large, cleared room. Its
    // release must give the room back, unlike clear, which keeps it.
    array.swap(other);
    QCOMPARE(array.size(), size_t(1));
    QCOMPARE(array[0].b, quint64(2));
    QCOMPARE(other.capacity(), room);
    other.release();
    QCOMPARE(other.capacity(), size_t(0));
}

QTEST_GUILESS_MAIN(TestTableMemory)
#include "tst_table_memory.moc"
