/*
 * Checks the table style manager from its built-in styles to the ones read from a file and written
 * out again. The built-in set is compared as a whole by counting element types, then one style is
 * looked at in detail. File styles are built as element trees, read against a list of differential
 * styles and written with a callback that supplies the ids. The last test pins how a name suffix
 * is dropped on writing.
 */
#include "core/localization/localization.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/style/table_style_manager.h"
#include "sheet/workbook/workbook.h"

#include <QBuffer>
#include <QMap>
#include <QtTest>

using namespace KS;

class TestTableStyleManager : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other tests; if the language cannot be set, Qt Test skips them.
    void initTestCase() { QVERIFY(CLocalization::instance().setLanguageExact("en")); }

    void builtInStyles()
    {
        CTableStyleManager styles;
        QCOMPARE(styles.styleCount(), 84);
        QCOMPARE(styles.customStyleCount(), 0);
        QCOMPARE(styles.styleAt(0)->name, QStringLiteral("PivotStyleDark1"));
        // The list is sorted as text, which is why 10 comes directly after 1 and Medium9 is last.
        QCOMPARE(styles.styleAt(1)->name, QStringLiteral("PivotStyleDark10"));
        QCOMPARE(styles.styleAt(83)->name, QStringLiteral("PivotStyleMedium9"));
        // Both positions just outside the list give null.
        QVERIFY(!styles.styleAt(-1) && !styles.styleAt(84));
        // Lookup is case sensitive; the style does exist under the name PivotStyleLight16.
        QVERIFY(!styles.findStyle(QStringLiteral("pivotstylelight16")));
        // How many styles define each element type.
        QMap<QString, int> counts;
        for (int i = 0; i < styles.styleCount(); ++i) {
            const TableStyle* style = styles.styleAt(i);
            QVERIFY(style->builtIn);
            int n = 0;
            for (int type = 0; type < TableStyleElementCount; ++type) {
                if (style->element(type)) {
                    ++n;
                    // operator[] starts a missing key at 0. Types that no style defines therefore
                    // get no entry, and the comparison with the expected map also fails on an
                    // extra type.
                    ++counts[tableStyleElementName(type)];
                }
            }
            // The expected counts below add up to 965, about 11.5 elements for each of the 84
            // styles, which fits this range.
            QVERIFY2(n >= 10 && n <= 13, qPrintable(style->name));
        }
        // clang-format off
        const QMap<QString, int> expected = {
            {"firstSubtotalRow", 84}, {"headerRow", 84}, {"totalRow", 84}, {"firstRowSubheading", 77},
            {"pageFieldLabels", 77}, {"wholeTable", 77}, {"secondRowSubheading", 70}, {"firstColumnStripe", 63},
            {"secondSubtotalRow", 63}, {"firstRowStripe", 56}, {"pageFieldValues", 49}, {"firstSubtotalColumn", 35},
            {"secondColumnStripe", 28}, {"secondRowStripe", 28}, {"firstColumn", 28}, {"secondColumnSubheading", 14},
            {"firstColumnSubheading", 14}, {"firstHeaderCell", 14}, {"thirdColumnSubheading", 13},
            {"thirdRowSubheading", 7}};
        // clang-format on
        QCOMPARE(counts, expected);
        // PivotStyleDark1 as its table gives it.
        const TableStyle* dark1 = styles.findStyle(QStringLiteral("PivotStyleDark1"));
        const CDifferentialStyle* header = dark1->element(HeaderRow);
        // The null test comes first in the condition, and a failed QVERIFY leaves the function, so
        // the lines after it can use header.
        QVERIFY(header && (header->fontFlags & DxfBold));
        QCOMPARE(header->fontColor, QColor(0xFF, 0xFF, 0xFF));
        QCOMPARE(header->fillColor, QColor(0x7F, 0x7F, 0x7F));
        QCOMPARE(header->borders.bottom.rgb, 0xFFFFFFFFu);
        // QCOMPARE takes two values of the same type, hence the cast of the enumerator.
        QCOMPARE(header->borders.bottom.lineStyle, qint8(BorderThin));
        QCOMPARE(header->borders.top.lineStyle, qint8(BorderNoLine));
        QCOMPARE(dark1->element(WholeTable)->fillColor, QColor(0xC0, 0xC0, 0xC0));
        QVERIFY(!dark1->element(FirstColumn));
    }

    void fileStylesAppendedAndWritten()
    {
        CWorkbook book(QStringLiteral("en-US"));
        CTableStyleManager& styles = book.tableStyles();
        // The position in this list is the dxfId used in the elements below, so 0 and 1 are valid
        // and 7 is not.
        std::vector<CDifferentialStyle> dxfs(2);
        dxfs[0].mask = DxfFontColor;
        dxfs[0].fontColor = Qt::red;
        dxfs[1].mask = DxfFillColor;
        dxfs[1].fillColor = Qt::blue;
        // Builds a style with four elements, two of them unusable: an unknown type and an id past
        // the end of the list. They are skipped and the read still succeeds. The QVERIFY inside
        // leaves just the lambda, so the test itself runs on after a failure there.
        auto read = [&](const QString& name) {
            CSAXElement element(QString(), QStringLiteral("tableStyle"));
            element.addAttribute(QStringLiteral("name"), name);
            for (const auto& [type, id] : std::vector<std::pair<QString, QString>>{
                     {"headerRow", "0"}, {"wholeTable", "1"}, {"noSuchType", "0"}, {"totalRow", "7"}}) {
                auto child = std::make_unique<CSAXElement>(QString(), QStringLiteral("tableStyleElement"));
                child->addAttribute(QStringLiteral("type"), type);
                child->addAttribute(QStringLiteral("dxfId"), id);
                element.appendChild(std::move(child));
            }
            QString error;
            QVERIFY(styles.readTableStyle(element, dxfs, error));
        };
        read(QStringLiteral("Mine"));
        // A file style may carry a built-in name. It is appended and counted as custom, but
        // findStyle still returns the built-in one.
        read(QStringLiteral("PivotStyleLight16"));
        QCOMPARE(styles.styleCount(), 86);
        QCOMPARE(styles.customStyleCount(), 2);
        QVERIFY(styles.findStyle(QStringLiteral("PivotStyleLight16"))->builtIn);
        const TableStyle* mine = styles.findStyle(QStringLiteral("Mine"));
        QVERIFY(mine->element(HeaderRow) && mine->element(WholeTable) && !mine->element(TotalRow));

        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            CXmlWriter xml(&buffer);
            // The callback turns a differential style into the id to write. It compares by value,
            // and its -1 for an unknown style goes into the file unchanged.
            CTableStyleManager::writeTableStyle(
                *mine, xml, [&](const CDifferentialStyle& d) { return d == dxfs[0] ? 4 : -1; });
            xml.writeEndDocument();
        }
        QVERIFY2(
            bytes.contains("<tableStyle name=\"Mine\"><tableStyleElement type=\"headerRow\" dxfId=\"4\"/>"
                           "<tableStyleElement type=\"wholeTable\" dxfId=\"-1\"/></tableStyle>"),
            bytes.constData());
        // Clearing the workbook drops the two file styles and leaves the 84 built-in ones. The
        // pointer mine belongs to a dropped style and must not be used from here on.
        book.clear();
        QCOMPARE(book.tableStyles().styleCount(), 84);
    }

    void resourceNamesLoseTheirSuffix_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        // clang-format off
        QTest::newRow("blank and two")    << "Style 2"  << "Style";
        QTest::newRow("two twos")         << "Style 22" << "Style 22";
        QTest::newRow("two without blank")<< "Style2"   << "Style2";
        // clang-format on
    }
    void resourceNamesLoseTheirSuffix()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        TableStyle style;
        style.name = name;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        CXmlWriter xml(&buffer);
        CTableStyleManager::writeDefaultTableStyle(style, xml);
        // The bytes are checked while the writer still exists, so the document has to be finished
        // here and cannot wait for the destructor.
        xml.writeEndDocument();
        // The closing quote is part of the search text; without it "Style" would also be found in
        // "Style 2".
        QVERIFY(bytes.contains(QStringLiteral("name=\"%1\"").arg(written).toUtf8()));
    }
};

QTEST_MAIN(TestTableStyleManager)
#include "tst_table_style_manager.moc"
