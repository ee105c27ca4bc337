/*
 * Checks how a parsed XML element answers questions about its name, children and attributes, and
 * how colours are turned to and from hex text. Fixtures come two ways: `element` parses real XML
 * and hands back a deep copy of the tree, while `withValue` builds a single element by hand with
 * or without one attribute. The data tables pin the edges that callers depend on: absent against
 * empty, unparsable text, and numbers too large for the type asked for. One last test looks at the
 * parser's own strings, before they are copied, for unused capacity.
 */
#include "core/xml/sax_reader.h"

#include <QtTest>

using KS::CSAXElement;

namespace {

// Reads a document into a tree the test can query after the parse.
class TreeReader : public KS::CMixedSAXParser<bool>
{
public:
    std::unique_ptr<CSAXElement> root;
    bool compact = true; // no string of the parsed tree has spare capacity

protected:
    // Only the root asks for collecting. Its children and text are then in place when its end is
    // reported, which is when endElement reads them.
    void startElement(CSAXElement& e, bool& collect) override { collect = e.isRoot; }
    void endElement(CSAXElement& e) override
    {
        if (e.isRoot) {
            // Checked on the parser's own element, before the copy, so the result speaks of the
            // strings the parser made. The copy must be deep because `element` returns the tree
            // after its reader is gone.
            checkCompact(e);
            root = copy(e);
        }
    }

private:
    // Walks the whole subtree. `compact` can only go from true to false, so one loose string
    // anywhere decides the result, and a reader used for a second parse would keep an earlier
    // false.
    void checkCompact(const CSAXElement& e)
    {
        auto tight = [](const QString& s) { return s.capacity() == s.size(); };
        compact = compact && tight(e.name) && tight(e.prefix) && tight(e.text);
        for (const auto& a : e.attributes)
            compact = compact && tight(a.name) && tight(a.value);
        for (const auto& c : e.children)
            checkCompact(*c);
    }

    static std::unique_ptr<CSAXElement> copy(const CSAXElement& e)
    {
        auto out = std::make_unique<CSAXElement>(e.prefix, e.name);
        for (const auto& a : e.attributes)
            out->addAttribute(a.name, a.value);
        // Leaves the text of an element without any unset, so null is not turned into a set text.
        if (!e.text.isNull())
            out->setText(e.text);
        out->setRoot(e.isRoot);
        for (const auto& c : e.children)
            out->appendChild(copy(*c));
        return out;
    }
};

// Parses a fixture or aborts the test program, so callers may use the result without a null check.
std::unique_ptr<CSAXElement> element(const QByteArray& xml)
{
    TreeReader reader;
    if (reader.parse(xml) != 0 || !reader.root)
        qFatal("fixture does not parse: %s", xml.constData());
    // The root is a member of the reader, not a local variable, so it is not moved implicitly, and
    // a unique_ptr cannot be copied.
    return std::move(reader.root);
}

// One element with attribute v holding `value`; `absent` leaves the attribute out.
std::unique_ptr<CSAXElement> withValue(const QString& value)
{
    auto e = std::make_unique<CSAXElement>(QString(), QStringLiteral("e"));
    // Null and empty differ here: QString() makes an element without the attribute, "" makes one
    // whose attribute is present with an empty value.
    if (!value.isNull())
        e->addAttribute(QStringLiteral("v"), value);
    return e;
}

} // namespace

Q_DECLARE_METATYPE(QColor)

class TestSaxElement : public QObject
{
    Q_OBJECT
private slots:
    void childAccessors()
    {
        const auto root = element("<r><Name>n1</Name><Name>n2</Name><Count>42</Count><Empty></Empty>"
                                  "<Bad>4x</Bad><Spaced> 7 </Spaced></r>");
        // Of two children with the same name, the first is found.
        QCOMPARE(root->findChild("Name")->text, QStringLiteral("n1"));
        QVERIFY(!root->findChild("name")); // case-sensitive
        QCOMPARE(root->childText("Name"), QStringLiteral("n1"));
        QVERIFY(root->childText("Missing").isEmpty());
        QCOMPARE(root->childInt("Count", -1), 42);
        QCOMPARE(root->childInt("Missing", -1), -1);
        // An empty child counts as missing and gives the default, but text that is no number, such
        // as "4x" below, gives 0 and not the default.
        QCOMPARE(root->childInt("Empty", -1), -1);
        QCOMPARE(root->childInt("Bad", -1), 0);
        QCOMPARE(root->childInt("Spaced", -1), 7);
        QVERIFY(root->isRoot);
        QVERIFY(!root->findChild("Count")->isRoot);
        QVERIFY(!root->isEmpty());
        QVERIFY(root->findChild("Empty")->isEmpty());
    }

    // The default in each row with a `b` child is the opposite of the expected value, so falling
    // back to the default by mistake cannot pass.
    void childBool_data()
    {
        QTest::addColumn<QByteArray>("child");
        QTest::addColumn<bool>("defaultValue");
        QTest::addColumn<bool>("expected");
        // clang-format off
        QTest::newRow("True capitalised")       << QByteArray("<b>True</b>") << false << true;
        QTest::newRow("digit one")              << QByteArray("<b>1</b>") << false << true;
        QTest::newRow("negative number")        << QByteArray("<b>-3</b>") << false << true;
        // Case matters: "True" is true, while "true" and "TRUE" are false. Attributes have it the
        // other way round, see attributeBool_data.
        QTest::newRow("true")                   << QByteArray("<b>true</b>") << true << false;
        QTest::newRow("TRUE")                   << QByteArray("<b>TRUE</b>") << true << false;
        QTest::newRow("digit zero")             << QByteArray("<b>0</b>") << true << false;
        // Unlike childInt, an empty child does not give the default: it is false.
        QTest::newRow("empty")                  << QByteArray("<b></b>") << true << false;
        // 70000 is above 32767, the largest signed 16-bit number, so it does not count as a
        // non-zero number.
        QTest::newRow("not 16-bit")             << QByteArray("<b>70000</b>") << true << false;
        QTest::newRow("missing, default true")  << QByteArray("<c>1</c>") << true << true;
        QTest::newRow("missing, default false") << QByteArray("<c>1</c>") << false << false;
        // clang-format on
    }
    void childBool()
    {
        QFETCH(QByteArray, child);
        QFETCH(bool, defaultValue);
        QFETCH(bool, expected);
        QCOMPARE(element("<r>" + child + "</r>")->childBool("b", defaultValue), expected);
    }

    void attributeBool_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("expected");
        // clang-format off
        QTest::newRow("digit one")            << "1" << true;
        QTest::newRow("true")                 << "true" << true;
        QTest::newRow("True capitalised")     << "True" << false;
        QTest::newRow("digit two")            << "2" << false;
        // The test passes true as the default, so false here shows that a present but empty
        // attribute does not use it.
        QTest::newRow("present empty")        << "" << false;
        QTest::newRow("absent gives default") << QString() << true;
        // clang-format on
    }
    void attributeBool()
    {
        QFETCH(QString, value);
        QFETCH(bool, expected);
        const auto e = withValue(value);
        QCOMPARE(e->attributeBool("v", true), expected);
        // Skipped for the absent attribute, because toBool takes no default and the expected true
        // comes only from the default.
        if (!value.isNull())
            QCOMPARE(e->findAttribute("v").toBool(), expected);
    }

    // Absent gives each accessor's default. Present but empty gives 0, except for thousandths,
    // which uses its default there too. Thousandths reads small numbers as percent: 42 and "50%"
    // become 42000 and 50000, and -999 still scales to -999000, while 1000 is taken as it stands.
    void numericAttributes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("asInt");
        QTest::addColumn<uint>("asUnsigned");
        QTest::addColumn<qlonglong>("asLongLong");
        QTest::addColumn<double>("asDouble");
        QTest::addColumn<uint>("asHex");
        QTest::addColumn<int>("thousandths");
        // Defaults used below: int 11, unsigned 12, long long 13, double 14.5, hex 15, thousandths 100000.
        // clang-format off
        QTest::newRow("absent")         << QString() << 11 << 12u << 13LL << 14.5 << 15u << 100000;
        QTest::newRow("present empty")  << "" << 0 << 0u << 0LL << 0.0 << 0u << 100000;
        QTest::newRow("not a number")   << "x1" << 0 << 0u << 0LL << 0.0 << 0u << 0;
        QTest::newRow("42")             << "42" << 42 << 42u << 42LL << 42.0 << 0x42u << 42000;
        // The unsigned reading drops the sign, giving 5 and not a wrapped 4294967291. The hex
        // reading refuses the sign and gives 0.
        QTest::newRow("-5")             << "-5" << -5 << 5u << -5LL << -5.0 << 0u << -5000;
        QTest::newRow("50%")            << "50%" << 0 << 0u << 0LL << 0.0 << 0u << 50000;
        QTest::newRow("50000")          << "50000" << 50000 << 50000u << 50000LL << 50000.0 << 0x50000u << 50000;
        QTest::newRow("-999")           << "-999" << -999 << 999u << -999LL << -999.0 << 0u << -999000;
        QTest::newRow("1000")           << "1000" << 1000 << 1000u << 1000LL << 1000.0 << 0x1000u << 1000;
        QTest::newRow("2.5")            << "2.5" << 0 << 0u << 0LL << 2.5 << 0u << 0;
        QTest::newRow("hex ff")         << "ff" << 0 << 0u << 0LL << 0.0 << 0xFFu << 0;
        // 4294967301 is 2^32 + 5: the unsigned reading keeps the low 32 bits, 5, while the int
        // reading gives 0.
        QTest::newRow("beyond 32 bits") << "4294967301" << 0 << 5u << 4294967301LL << 4294967301.0 << 0u << 0;
        // This is 2^53 + 1, the first whole number a double cannot hold, so the double is one
        // less. The 64-bit reading must stay exact, and the low 32 bits are 1.
        QTest::newRow("64-bit id")      << "9007199254740993" << 0 << 1u << 9007199254740993LL << 9007199254740992.0 << 0u << 0;
        // clang-format on
    }
    void numericAttributes()
    {
        QFETCH(QString, value);
        QFETCH(int, asInt);
        QFETCH(uint, asUnsigned);
        QFETCH(qlonglong, asLongLong);
        QFETCH(double, asDouble);
        QFETCH(uint, asHex);
        QFETCH(int, thousandths);
        const auto e = withValue(value);
        QCOMPARE(e->attributeInt("v", 11), asInt);
        QCOMPARE(e->attributeUnsigned("v", 12), asUnsigned);
        QCOMPARE(e->attributeLongLong("v", 13), asLongLong);
        QCOMPARE(e->attributeDouble("v", 14.5), asDouble);
        QCOMPARE(e->attributeHex("v", 15), asHex);
        QCOMPARE(e->attributeThousandths("v", 100000), thousandths);
    }

    void attributeTexts()
    {
        const auto e = element("<x:r xmlns:x=\"urn:x\" x:a=\"1\" b=\"\" c=\"&lt;&#10;\"/>");
        QCOMPARE(e->qualifiedName(), QStringLiteral("x:r"));
        QCOMPARE(e->name, QStringLiteral("r"));
        QCOMPARE(e->prefix, QStringLiteral("x"));
        // Attribute names are local names; the namespace declaration is not an attribute.
        QCOMPARE(int(e->attributes.size()), 3);
        QCOMPARE(e->attributeValue("a"), QStringLiteral("1"));
        // The newline is written as a character reference because XML turns a literal one in an
        // attribute value into a space.
        QCOMPARE(e->attributeValue("c"), QStringLiteral("<\n"));
        // The fallback is for absent attributes only; `b` is present, so its empty value is
        // returned.
        QCOMPARE(e->attributeValueOr("b", "dflt"), QString(""));
        QCOMPARE(e->attributeValueOr("zz", "dflt"), QStringLiteral("dflt"));
        QVERIFY(e->attributeValue("zz").isEmpty());
        const KS::CSAXAttribute& missing = e->findAttribute("zz");
        QVERIFY(missing.name.isEmpty() && missing.value.isEmpty());
        // Lookups that fail share one empty attribute, so the result can be read without a null
        // check. Only hasAttribute tells an absent attribute from an empty one.
        QVERIFY(&missing == &e->findAttribute("other"));
        QVERIFY(e->hasAttribute("b"));
        QVERIFY(!e->hasAttribute("B"));
    }

    void hexConversions()
    {
        const KS::CSAXAttribute big(QStringLiteral("v"), QStringLiteral("7FFFFFFFFFFF"));
        QCOMPARE(big.toLongLongHex(), Q_INT64_C(0x7FFFFFFFFFFF));
        // Gives 0, not the low 32 bits as attributeUnsigned does for a decimal number that is too
        // large.
        QCOMPARE(big.toUIntHex(), 0u); // beyond 32 bits
        const KS::CSAXAttribute bad(QStringLiteral("v"), QStringLiteral("xyz"));
        QCOMPARE(bad.toLongLongHex(), 0LL);
        QCOMPARE(bad.toInt(), 0);
        QCOMPARE(bad.toDouble(), 0.0);
    }

    // Red is the lowest byte: 0x332211 has red 0x11, green 0x22 and blue 0x33. The byte above blue
    // is ignored, except that the exact value 1FFFFFFF gives an invalid QColor.
    void colors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("fromHex");
        QTest::addColumn<QColor>("fromHexRef");
        // clang-format off
        QTest::newRow("red")               << "FF" << QColor(255, 0, 0) << QColor(255, 0, 0);
        QTest::newRow("blue")              << "FF0000" << QColor(0, 0, 255) << QColor(0, 0, 255);
        QTest::newRow("bgr order")         << "332211" << QColor(0x11, 0x22, 0x33) << QColor(0x11, 0x22, 0x33);
        QTest::newRow("high byte ignored") << "AB332211" << QColor(0x11, 0x22, 0x33) << QColor(0x11, 0x22, 0x33);
        QTest::newRow("no colour")         << "1FFFFFFF" << QColor() << QColor();
        // The two functions part here: for text without a hex number colorFromHex gives black,
        // colorFromHexRef an invalid QColor, which does not compare equal to black.
        QTest::newRow("not hex")           << "zz" << QColor(Qt::black) << QColor();
        QTest::newRow("empty")             << "" << QColor(Qt::black) << QColor();
        // clang-format on
    }
    void colors()
    {
        QFETCH(QString, text);
        QFETCH(QColor, fromHex);
        QFETCH(QColor, fromHexRef);
        QCOMPARE(KS::colorFromHex(text), fromHex);
        QCOMPARE(KS::colorFromHexRef(QStringRef(&text)), fromHexRef);
        QCOMPARE(KS::CSAXAttribute("c", text).toColor(), fromHex);
        const auto e = withValue(text);
        // Green is never expected for a present attribute: even an empty one goes through
        // colorFromHex and becomes black.
        QCOMPARE(e->attributeColor("v", Qt::green), fromHex);
        QCOMPARE(withValue(QString())->attributeColor("v", Qt::green), QColor(Qt::green));
    }

    void colorToHexRoundTrips()
    {
        QCOMPARE(KS::colorToHex(QColor(0x11, 0x22, 0x33)), QStringLiteral("332211"));
        // A component below 0x10 keeps its leading zero; without it the green 0C would shift the
        // digits of blue.
        QCOMPARE(KS::colorToHex(QColor(0xAB, 0x0C, 0xFF)), QStringLiteral("FF0CAB"));
        const QColor c(1, 2, 250);
        QCOMPARE(KS::colorFromHex(KS::colorToHex(c)), c);
    }

    // The text arrives in pieces, plain, CDATA and a newline after the child, and the attribute
    // holds an entity, so these strings cannot be taken over from the input in one run. The return
    // code is compared first because `compact` starts true and would stay so if the root never
    // ended.
    void stringsAreCompact()
    {
        TreeReader reader;
        QCOMPARE(
            reader.parse(
                "<x:r xmlns:x=\"u\" a=\"value &amp; more\">some <![CDATA[text]]><c b=\"1\">t</c>\n</x:r>"),
            0);
        QVERIFY(reader.compact);
    }
};

// QColor needs no GUI application, so the test runs without a display.
QTEST_GUILESS_MAIN(TestSaxElement)
#include "tst_sax_element.moc"
