/*
 * Checks how kernel values and rows of values are read from XML, shown, written back, compared,
 * hashed, sorted and filtered by key. The value tests parse a one-element literal and compare its
 * display text or the bytes it writes. The row tests build their sets by hand or from XML and
 * check order, key matching and the email address. The test functions share no data, so they can
 * run alone and in any order.
 */
#include "core/xml/xml_writer.h"
#include "model/kernel/kernel_value.h"
#include "support/xml_tree.h"

#include <QLocale>
#include <QSet>
#include <QtTest>

using KSTest::parseTree;

namespace {

KS::KernelValue value(const QByteArray& xml)
{
    KS::KernelValue v;
    v.readValue(*parseTree(xml));
    return v;
}

// Sets display to the raw text, so order checks can look at either one. The type and the null flag
// keep their defaults.
KS::KernelValue make(const QString& column, int usage, const QString& raw)
{
    KS::KernelValue v;
    v.column = column;
    v.usage = usage;
    v.raw = raw;
    v.display = raw;
    return v;
}

template <typename Write> QByteArray written(Write write)
{
    const QByteArray out = KSTest::writtenXml([&](KS::CXmlWriter& writer) {
        write(writer);
        writer.writeEndDocument();
    });
    // The cut relies on the XML declaration being there: without it indexOf gives -1 and mid(1)
    // would drop the first byte of the element.
    return out.mid(out.indexOf("?>") + 2).trimmed();
}

QStringList columns(const KS::KernelValueSet& row)
{
    QStringList out;
    for (const auto& v : row.values)
        out << v.column;
    return out;
}

} // namespace

class TestKernelValues : public QObject
{
    Q_OBJECT
private slots:
    void display_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("display");
        // A number sent with a comma is shown in the system locale, so the expected text is built
        // the same way. The row sent with a point expects 12.5 whatever the locale.
        const QString twelveHalf = QLocale::system().toString(12.5, 'g', 6);
        QTest::newRow("double with comma") << QByteArray("<V T=\"System.Double\">12,5</V>") << twelveHalf;
        QTest::newRow("double with point") << QByteArray("<V T=\"System.Double\">12.5</V>") << "12.5";
        QTest::newRow("decimal between spaces") << QByteArray("<V T=\"System.Decimal\"> 7 </V>") << "7";
        // Seven digits before the comma exceed the precision of 6, so 'g' switches to exponent
        // form: 1.23457e+06 in the C locale.
        QTest::newRow("six significant digits") << QByteArray("<V T=\"System.Decimal\">1234567,8</V>")
                                                << QLocale::system().toString(1234567.8, 'g', 6);
        QTest::newRow("date as sent")
            << QByteArray("<V T=\"System.DateTime\">2024-01-02T00:00:00</V>") << "2024-01-02T00:00:00";
        // Only the type tells a number from text: the same 12,5 stays untouched when it is a
        // string.
        QTest::newRow("other type") << QByteArray("<V T=\"System.String\">12,5</V>") << "12,5";
    }

    void display()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, display);
        QCOMPARE(value(xml).display, display);
    }

    void readAndWriteValues_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QByteArray>("written");
        // The presence of N makes the value null, even with "0". Its text is dropped and N is
        // written back as 1.
        QTest::newRow("null whatever N says") << QByteArray("<V C=\"a\" T=\"t\" U=\"2\" N=\"0\">gone</V>")
                                              << QByteArray("<V C=\"a\" T=\"t\" U=\"2\" N=\"1\"/>");
        // A usage below zero is clamped: -3 comes back as 0. A missing T is written as an empty
        // attribute.
        QTest::newRow("negative usage")
            << QByteArray("<V C=\"a\" U=\"-3\">x</V>") << QByteArray("<V C=\"a\" T=\"\" U=\"0\">x</V>");
        QTest::newRow("field-breaking text") << QByteArray("<V C=\"a\" U=\"1\">x&#9;y</V>")
                                             << QByteArray("<V C=\"a\" T=\"\" U=\"1\">x&#9;y</V>");
    }

    void readAndWriteValues()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QByteArray, written);
        const KS::KernelValue v = value(xml);
        // The leading :: is needed because the fetched variable named written hides the helper.
        QCOMPARE(::written([&](KS::CXmlWriter& w) { v.writeValue(w); }), written);
    }

    void rowsWriteEmailOnlyWhenSet()
    {
        KS::KernelValueSet row;
        // The element name of a child is not looked at: Other is read as a value and written back
        // as V. The E attribute is not taken over on reading.
        row.readRow(*parseTree(
            "<VS E=\"ignored@x\"><V C=\"k\" U=\"2\">1</V><Other C=\"m\" U=\"1\">a@b</Other></VS>"));
        QVERIFY(row.email.isEmpty());
        // With the email field empty, the address comes from the value with usage 1.
        QCOMPARE(KS::rowEmail(row), QString("a@b"));
        QCOMPARE(written([&](KS::CXmlWriter& w) { row.writeRow(w); }),
                 QByteArray("<VS><V C=\"k\" T=\"\" U=\"2\">1</V><V C=\"m\" T=\"\" U=\"1\">a@b</V></VS>"));
        row.email = "to@x";
        QVERIFY(written([&](KS::CXmlWriter& w) { row.writeRow(w); }).startsWith("<VS E=\"to@x\"><V"));
    }

    void equalityAndHash()
    {
        KS::KernelValue a = make("c", 2, "1");
        KS::KernelValue b = a;
        // The display text takes no part in equality or in the hash.
        b.display = "one";
        QVERIFY(a == b);
        QCOMPARE(qHash(a), qHash(b));
        b.isNull = true;
        QVERIFY(a != b);
        // Fields that cancel out in the hash still tell the values apart.
        KS::KernelValue c = make("c", 3, "1");
        KS::KernelValue d = make("c", 2, "1");
        d.isNull = true;
        // Usage 3 without the null flag hashes like usage 2 with it, so equality has to compare
        // the fields and not the hashes.
        QCOMPARE(qHash(c), qHash(d));
        QVERIFY(c != d);

        KS::KernelValueSet r1, r2;
        r1.values = {make("k", 2, "1"), make("m", 1, "x")};
        r2.values = {make("m", 1, "x"), make("k", 2, "1")};
        // The row hash ignores the order of the values, but equality does not.
        QCOMPARE(KS::rowHash(r1), KS::rowHash(r2));
        QVERIFY(r1 != r2);
        // Three insertions leave two rows: the second r1 is a duplicate, while r2 stays because
        // its order differs.
        QSet<KS::KernelValueSet> set{r1, r2, r1};
        QCOMPARE(set.size(), 2);

        // The column decides first, so a with usage 8 comes before b with usage 1. Usage comes
        // next, ahead of the raw text.
        QVERIFY(make("a", 8, "") < make("b", 1, ""));
        QVERIFY(make("a", 1, "z") < make("a", 2, "a"));
    }

    void kernelSortKeepsHeader()
    {
        std::vector<KS::KernelValueSet> rows;
        KS::readKernel(rows, *parseTree("<Kernel><VS><V C=\"k\" U=\"2\">zz</V></VS>"
                                        "<VS><V C=\"k\" U=\"2\">b</V></VS><VS><V C=\"k\" U=\"4\">C</V></VS>"
                                        "<VS><V C=\"k\" U=\"2\">a</V></VS></Kernel>"));
        QStringList order;
        for (const auto& r : rows)
            order << r.values[0].display;
        // The first row is a header and stays in front, although zz would sort last. Only the rows
        // after it are sorted.
        QCOMPARE(order, (QStringList{"zz", "C", "a", "b"}));

        // Reading again replaces the rows of the earlier call instead of adding to them.
        KS::readKernel(rows, *parseTree("<Kernel><VS><V C=\"k\" U=\"2\">z</V></VS></Kernel>"));
        QCOMPARE(rows.size(), size_t(1));
    }

    void followUpList()
    {
        std::vector<KS::FollowUpValueSet> rows;
        KS::readFollowUpList(
            rows, *parseTree("<List><VS ValidationStatus=\"3\" LCS=\"258\" HasAnswers=\"1\" "
                             "LCST=\"2024-05-06T07:08:09\"><V C=\"k\" U=\"2\">1</V></VS>"
                             "<X><V C=\"k\">2</V></X><VS ValidationStatus=\"4\" LCST=\"\"/></List>"));
        // Of the three children only the two VS elements become rows; X is skipped even though it
        // holds a value.
        QCOMPARE(rows.size(), size_t(2));
        // Status 3 is read as 2, while 4 below is kept as it is.
        QCOMPARE(int(rows[0].ValidationStatus), 2);
        QVERIFY(rows[0].HasAnswers);
        QCOMPARE(rows[0].LCST, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        QCOMPARE(int(rows[1].ValidationStatus), 4);
        QVERIFY(rows[1].LCST.isNull());
        QVERIFY(rows[1].values.empty());
    }

    void reorder()
    {
        KS::KernelValueSet row;
        row.values = {make("e", 1, ""),  make("b", 0, ""), make("k2", 2, ""), make("g", 8, ""),
                      make("k1", 6, ""), make("s", 4, ""), make("a", 9, "")};
        KS::KernelValueSet plain = row;
        KS::reorderValues(plain, false);
        // Without the flag only the column name counts, and usage is ignored.
        QCOMPARE(columns(plain), (QStringList{"a", "b", "e", "g", "k1", "k2", "s"}));
        KS::reorderValues(row, true);
        // With the flag the usage bits rank first, in the order 2, 4, 8, 1, none, and names sort
        // within a group. So k1 (6 = 2 + 4) joins k2, and a (9 = 8 + 1) comes before g.
        QCOMPARE(columns(row), (QStringList{"k1", "k2", "s", "a", "g", "e", "b"}));
    }

    void keysAndFilter()
    {
        KS::KernelValueSet row;
        row.values = {make("k", 2, "A"), make("m", 3, "me@x"), make("n", 1, "other")};
        // The filter tests a bit, not the whole number: usage 2 and usage 3 both contain 2, usage
        // 1 does not.
        QCOMPARE(KS::filteredRow(row, 2).values.size(), size_t(2));
        QVERIFY(KS::filteredRow(row, 2).email.isEmpty());
        // Keys are compared in the order of the key values, with case. The last argument set to
        // true leaves out the key that is also the address: you@x then matches, but a wrong "a"
        // still fails.
        QVERIFY(KS::matchesKeys(row, {"A", "me@x"}, false));
        QVERIFY(!KS::matchesKeys(row, {"a", "me@x"}, true));
        QVERIFY(!KS::matchesKeys(row, {"A", "you@x"}, false));
        QVERIFY(KS::matchesKeys(row, {"A", "you@x"}, true));
        // The number of keys must agree as well, so one key for two key values is no match.
        QVERIFY(!KS::matchesKeys(row, {"A"}, false));
        KS::KernelValueSet noKeys;
        noKeys.values = {make("n", 1, "x")};
        QVERIFY(KS::matchesKeys(noKeys, {}, false));
        QVERIFY(KS::rowEmail(KS::filteredRow(row, 4)).isEmpty());
    }
};

// The moc file is included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestKernelValues)
#include "tst_kernel_values.moc"
