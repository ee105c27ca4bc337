/*
 * Checks the cell value type, the mapping from error values to type numbers, and the cell content
 * that holds either a value or a formula. The value tests cover its size in memory, the sharing
 * and swapping of text, and how setters treat the flags and the display kind. The content test
 * clones formulas with and without their place on a sheet. Several tests run one value object
 * through a series of setters, so the order of their lines matters.
 */
#include "sheet/formula/cell_content.h"
#include "sheet/formula/formula.h"
#include "sheet/value/error_texts.h"
#include "sheet/value/value.h"
#include "sheet/workbook/sheet.h"

#include <QtTest>

using namespace KS;

// Lets values be stored in a QVariant, which the test table with a CValue column needs. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(KS::CValue)

class TestValue : public QObject
{
    Q_OBJECT

private slots:
    // A size of 20 is no multiple of 8, so the type must get by with an alignment of 4 or less,
    // even though it holds a double. The address difference shows that neighbours in a vector are
    // packed without a gap.
    void layout()
    {
        static_assert(sizeof(CValue) == 20, "20-byte value");
        std::vector<CValue> values(3);
        QCOMPARE(reinterpret_cast<const char*>(&values[1]) - reinterpret_cast<const char*>(&values[0]), 20);
    }

    void textSharingAndMoves()
    {
        QString reserved;
        reserved.reserve(100);
        reserved += QStringLiteral("abc");
        const CValue a(reserved);
        QCOMPARE(a.text(), QStringLiteral("abc"));
        QVERIFY(a.text().capacity() <= 3 + 1); // stored compact, not with the reserve
        CValue b = a;                          // shares
        // Equal data pointers prove that copying a value shares the text buffer.
        QVERIFY(b.text().constData() == a.text().constData());
        CValue c(std::move(b));
        QCOMPARE(c.text(), QStringLiteral("abc"));
        QCOMPARE(b.type(), CValue::TypeString); // source keeps type text, empty text
        QVERIFY(b.text().isEmpty());
        CValue d(QStringLiteral("xyz"));
        d = std::move(c);
        QCOMPARE(d.text(), QStringLiteral("abc"));
        QCOMPARE(c.text(), QStringLiteral("xyz")); // texts were swapped
        d.setNumber(4);                            // releases the text
        QCOMPARE(d.number(), 4.0);
        std::vector<CValue> many(50, a);
        // Inserting near the front pushes the later elements back by one, so copies and moves
        // inside the vector must keep each text intact.
        many.insert(many.begin() + 3, CValue(QStringLiteral("mid")));
        QCOMPARE(many[3].text(), QStringLiteral("mid"));
        QCOMPARE(many[49].text(), QStringLiteral("abc"));
    }

    void settersAndKinds()
    {
        CValue v;
        v.setFlags(CValue::QuotePrefix);
        v.setDateTime(45000.5);
        QCOMPARE(int(v.displayKind()), int(CValue::KindDateTime));
        QCOMPARE(int(v.flags()), int(CValue::QuotePrefix)); // setters keep flags
        // The value was a date and time, so becoming a boolean resets the kind to KindNumber. The
        // later setBoolean finds a boolean already there and must leave KindNone alone.
        v.setBoolean(true);
        QCOMPARE(int(v.displayKind()), int(CValue::KindNumber));
        v.setDisplayKind(CValue::KindNone);
        v.setBoolean(false);
        QCOMPARE(int(v.displayKind()), int(CValue::KindNone)); // kept: already a boolean
        v.setError(ErrorNA);
        QCOMPARE(int(v.displayKind()), int(CValue::KindNone));
        QCOMPARE(KSTest::errorText(v.errorCode()), QStringLiteral("#N/A"));
        // clear drops the content but not the flags, so the quote prefix set at the start is still
        // there.
        v.clear();
        QVERIFY(v.isEmpty());
        QCOMPARE(int(v.flags()), int(CValue::QuotePrefix));

        CSheet sheet("S");
        const CValue ref = CValue::fromRange(&sheet, makeRange(1, 1, 2, 3));
        QVERIFY(ref.isReference());
        QCOMPARE(ref.reference().sheet, &sheet);
        QCOMPARE(ref.reference().last, makeCellAddress(2, 3));
    }

    // The kind follows from which parts of the serial are present: 45000.0 has no fraction and is
    // a date, 0.5 has no whole days and is a time, and 45000.5 has both. The sign plays no part,
    // as -1.25 shows.
    void fromSerialKinds_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<int>("kind");
        // clang-format off
        QTest::newRow("date")                   << 45000.0 << int(CValue::KindDate);
        QTest::newRow("time")                   << 0.5 << int(CValue::KindTime);
        QTest::newRow("date and time")          << 45000.5 << int(CValue::KindDateTime);
        QTest::newRow("negative date and time") << -1.25 << int(CValue::KindDateTime);
        // clang-format on
    }

    void fromSerialKinds()
    {
        QFETCH(double, serial);
        QTEST(int(CValue::fromSerial(serial).displayKind()), "kind");
    }

    // The tolerance works to one side: a value just above 3 counts as an integer, one just below
    // does not. 2^31 is one more than a 32-bit int can hold and passes just the wider test, and
    // 2^53 is already outside that one.
    void integers_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<bool>("integer");
        QTest::addColumn<bool>("integer53");
        // clang-format off
        QTest::newRow("near above") << 3.0000000000001 << true << true;
        QTest::newRow("near below") << 2.9999999999999 << false << false;
        QTest::newRow("2^31")       << 2147483648.0 << false << true;
        QTest::newRow("negative")   << -7.0 << true << true;
        QTest::newRow("2^53")       << 9007199254740992.0 << false << false;
        // clang-format on
    }

    void integers()
    {
        QFETCH(double, x);
        CValue v;
        v.setNumber(x);
        QTEST(v.isInteger(), "integer");
        QTEST(v.isInteger53(), "integer53");
    }

    void errorTypes_data()
    {
        QTest::addColumn<KS::CValue>("value");
        QTest::addColumn<int>("type");
        // clang-format off
        QTest::newRow("#SYNTAX!")                 << KSTest::errorValue("#SYNTAX!")       << 100;
        QTest::newRow("#VALUE!")                  << KSTest::errorValue("#VALUE!")        << 3;
        QTest::newRow("#DIV/0!")                  << KSTest::errorValue("#DIV/0!")        << 2;
        QTest::newRow("#N/A")                     << KSTest::errorValue("#N/A")           << 7;
        QTest::newRow("#NAME?")                   << KSTest::errorValue("#NAME?")         << 5;
        QTest::newRow("#NUM!")                    << KSTest::errorValue("#NUM!")          << 6;
        QTest::newRow("#REF!")                    << KSTest::errorValue("#REF!")          << 4;
        QTest::newRow("#CIRCLE!")                 << KSTest::errorValue("#CIRCLE!")       << 101;
        QTest::newRow("#PARAM!")                  << KSTest::errorValue("#PARAM!")        << 102;
        QTest::newRow("#UNKNOWN!")                << KSTest::errorValue("#UNKNOWN!")      << 103;
        QTest::newRow("#NOTSUPPORTED!")           << KSTest::errorValue("#NOTSUPPORTED!") << 104;
        // The eleven errors above use the codes 0 to 10, so 11 is the first one without a type
        // number.
        QTest::newRow("code past the last error") << makeError(11)                        << -1;
        QTest::newRow("negative code")            << makeError(-1)                        << -1;
        // A plain 7 must give -1, even though 7 is the type number of #N/A.
        QTest::newRow("number, not an error")     << makeNumber(7)                        << -1;
        // clang-format on
    }

    void errorTypes()
    {
        QFETCH(KS::CValue, value);
        QTEST(errorTypeNumber(value), "type");
    }

    // Cloning with true keeps the owner sheet, the cell and the references of a formula. With
    // false the clone has no owner and cell address 0, ready for another place.
    void cellContent()
    {
        CSheet sheet("S");
        auto* formula = new CFormula(nullptr, &sheet, makeCellAddress(2, 2));
        // One reference is added so that the size check can tell a copied list from an empty one.
        formula->references().push_back(FormulaReference{1, 1, QString(), 0});
        const CellContent held = CellContent::fromFormula(formula);
        const CellContent kept = held.clone(nullptr, true);
        QCOMPARE(kept.formula()->owner(), &sheet);
        QCOMPARE(kept.formula()->cell(), makeCellAddress(2, 2));
        QCOMPARE(kept.formula()->references().size(), size_t(1));
        const CellContent moved = held.clone(nullptr, false);
        QCOMPARE(moved.formula()->owner(), nullptr);
        QCOMPARE(moved.formula()->cell(), CellAddress(0));

        // With no owner to begin with, even a clone that keeps the place must come out without
        // one.
        const CellContent homeless = CellContent::fromFormula(new CFormula(nullptr, nullptr, 0));
        QCOMPARE(homeless.clone(nullptr, true).formula()->owner(), nullptr);

        const CellContent value = CellContent::fromValue(CValue(QStringLiteral("t")));
        QCOMPARE(value.clone(nullptr, true).value()->text(), QStringLiteral("t"));
        // Cloning empty content must give empty content again instead of failing on the absent
        // value or formula.
        QVERIFY(CellContent().clone(nullptr, true).isNull());
    }
};

QTEST_GUILESS_MAIN(TestValue)
#include "tst_value.moc"
