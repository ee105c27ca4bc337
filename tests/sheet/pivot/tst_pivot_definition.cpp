/*
 * Exercises reading a pivotTableDefinition into a table and writing it back, including the places
 * where the output deliberately differs from the input. Most cases read unbound, then set a cache
 * definition before toXml, which takes the cacheId from it. The cases on sorted items and refusals
 * use a cache registered in the book instead, because they depend on its items or columns. The
 * last case carries filter settings from one table to its clone through XML.
 */
#include "core/xml/sax_reader.h"
#include "core/xml/xml_writer.h"
#include "pivot_test_support.h"
#include "sheet/pivot/pivot_field_filter.h"

#include <QBuffer>
#include <QtTest>

using namespace KS;

namespace {

// Reads a definition without binding it to a cache.
std::unique_ptr<CPivotTable> readUnbound(PivotBook& p, const QString& attributes, const QString& children)
{
    // The final true lets the read succeed without a matching cache in the book. The result is
    // null when the read returns anything but 0.
    auto table = std::make_unique<CPivotTable>(p.report, QStringLiteral("part.xml"));
    if (table->readDefinition(pivotXml(attributes, children).toUtf8(), nullptr, true) != 0)
        return nullptr;
    return table;
}

// Prepended to the children in most cases, because a definition whose location does not parse is
// refused.
const QString kLocation =
    QStringLiteral("<location ref=\"B3:D9\" firstHeaderRow=\"1\" firstDataRow=\"2\" firstDataCol=\"1\"/>");

} // namespace

class TestPivotDefinition : public QObject
{
    Q_OBJECT

private slots:
    void readsAsTabular_data()
    {
        QTest::addColumn<QString>("attributes");
        // An empty warning means that the table was tabular already and no switch is expected.
        QTest::addColumn<QString>("warning");
        // clang-format off
        QTest::newRow("compact by default") << "compact=\"1\""               << "1 Compact mode not supported, switching to tabular";
        // Compact is on by default in the file format, so this row turns it off to reach the
        // outline check.
        QTest::newRow("outline")            << "compact=\"0\" outline=\"1\"" << "1 Outline mode not supported, switching to tabular";
        QTest::newRow("tabular")            << "compact=\"0\""               << "";
        // clang-format on
    }
    void readsAsTabular()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, warning);
        PivotBook p;
        // pivotXml writes compact="0"; a later duplicate is not allowed, so build the root here.
        const QString xml =
            QStringLiteral("<pivotTableDefinition name=\"PT\" cacheId=\"1\" %1>%2</pivotTableDefinition>")
                .arg(attributes, kLocation);
        CPivotTable table(p.report, QString());
        QCOMPARE(table.readDefinition(xml.toUtf8(), nullptr, true), 0);
        // All rows end up tabular; switchedToTabular alone tells a converted table from one that
        // was tabular when read.
        QVERIFY(table.tabular);
        QCOMPARE(table.switchedToTabular, !warning.isEmpty());
        if (!warning.isEmpty())
            QVERIFY(p.book.lines.contains(warning));
        // Set before toXml, which writes the id of this cache.
        table.setCacheDefinition(std::make_shared<CPivotCacheDefinition>(&p.book, 1));
        const QString out = QString::fromUtf8(table.toXml(nullptr));
        // The converted form is what gets saved, so the compact or outline setting that was read
        // does not come back.
        QVERIFY(out.contains(QLatin1String("compact=\"0\" compactData=\"0\"")));
        QVERIFY(!out.contains(QLatin1String("outline=\"1\"")));
    }

    void fieldOrdersAndDataPosition()
    {
        PivotBook p;
        // The field index -2 stands for the place of the data fields among the row fields, not for
        // a column.
        auto table = readUnbound(
            p, QString(),
            kLocation +
                "<pivotFields count=\"2\"><pivotField axis=\"axisRow\"/><pivotField axis=\"axisRow\"/>"
                "</pivotFields><rowFields count=\"3\"><field x=\"1\"/><field x=\"-2\"/>"
                "<field x=\"0\"/></rowFields>");
        QVERIFY(table);
        // rowFieldOrder keeps the list as read, including -2, while rowFields holds only real
        // fields in the same order: 1, 0.
        QCOMPARE(table->rowFieldOrder, (std::vector<qint32>{1, -2, 0}));
        QCOMPARE(table->rowFields, (std::vector<qint32>{1, 0}));
        QCOMPARE(table->dataAxis, 1);
        // One filter for each of the two axis fields.
        QCOMPARE(int(table->filters.size()), 2);
        table->setCacheDefinition(std::make_shared<CPivotCacheDefinition>(&p.book, 7));
        const QString out = QString::fromUtf8(table->toXml(nullptr));
        // The -2 was read between the two fields but is written last, so this list does not
        // survive unchanged.
        QVERIFY2(out.contains(QLatin1String(
                     "<rowFields count=\"3\"><field x=\"1\"/><field x=\"0\"/><field x=\"-2\"/></rowFields>")),
                 qPrintable(out));
        // The definition said 1; the id of the cache set afterwards wins.
        QVERIFY(out.contains(QLatin1String("cacheId=\"7\"")));
        QVERIFY(out.contains(QLatin1String(
            "<location ref=\"B3:D9\" firstHeaderRow=\"1\" firstDataRow=\"2\" firstDataCol=\"1\"/>")));
    }

    void writtenParts_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("children");
        // Each expected text has to occur somewhere in the output. In the first row, two data
        // fields without row fields give two empty row items, and the missing baseField and
        // baseItem are written as 0.
        QTest::addColumn<QStringList>("expected");
        // clang-format off
        QTest::newRow("row items for data fields alone") << "" << "<pivotFields count=\"1\"><pivotField dataField=\"1\"/></pivotFields><dataFields count=\"2\">" "<dataField name=\"A\" fld=\"0\"/><dataField name=\"B\" fld=\"0\" subtotal=\"average\" showDataAs=\"percentOfRow\"/></dataFields>" << QStringList{"<rowItems count=\"2\"><i/><i/></rowItems>", "<dataField name=\"B\" fld=\"0\" baseField=\"0\" baseItem=\"0\" subtotal=\"average\" showDataAs=\"percentOfRow\"/>"};
        // The input gives only dataOnRows; the version, hideValuesRow and the braced id are added
        // on writing.
        QTest::newRow("values row hidden") << "dataOnRows=\"1\"" << "<pivotFields count=\"2\"><pivotField axis=\"axisCol\"/><pivotField dataField=\"1\"/></pivotFields>" "<colFields count=\"1\"><field x=\"0\"/></colFields>" << QStringList{"updatedVersion=\"4\"", "dataOnRows=\"1\"", "hideValuesRow=\"1\"", "{962EF5D1-5CA2-4c93-8EF4-DBF5C05439D2}"};
        // A page field without item or hier gets -1 for both, and the one page field is counted in
        // rowPageCount.
        QTest::newRow("page field without item") << "" << "<pivotFields count=\"1\"><pivotField axis=\"axisPage\"/></pivotFields><pageFields count=\"1\"><pageField fld=\"0\"/></pageFields>" << QStringList{"<pageField fld=\"0\" item=\"-1\" hier=\"-1\"/>", "rowPageCount=\"1\""};
        // Asking for sum and average turns the default subtotal off, although the input does not
        // say so.
        QTest::newRow("explicit subtotals") << "" << "<pivotFields count=\"1\"><pivotField axis=\"axisRow\" sumSubtotal=\"1\" avgSubtotal=\"1\" fillDownLabels=\"1\">" "<extLst><ext><x14:pivotField xmlns:x14=\"x\" fillDownLabels=\"1\"/></ext></extLst></pivotField></pivotFields>" << QStringList{"defaultSubtotal=\"0\" sumSubtotal=\"1\" avgSubtotal=\"1\"", "<x14:pivotField fillDownLabels=\"1\"/>"};
        // Only the row stripes are given. The headers and the last column come out as 1 and the
        // column stripes as 0.
        QTest::newRow("style info") << "" << "<pivotTableStyleInfo name=\"PivotStyleLight16\" showRowStripes=\"1\"/>" << QStringList{"<pivotTableStyleInfo name=\"PivotStyleLight16\" showRowHeaders=\"1\" showColHeaders=\"1\" " "showRowStripes=\"1\" showColStripes=\"0\" showLastColumn=\"1\"/>", "{747A6164-185A-40DC-8AA5-F01512510D54}"};
        // clang-format on
    }
    void writtenParts()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, children);
        QFETCH(QStringList, expected);
        PivotBook p;
        auto table = readUnbound(p, attributes, kLocation + children);
        QVERIFY(table);
        table->setCacheDefinition(std::make_shared<CPivotCacheDefinition>(&p.book, 1));
        const QString out = QString::fromUtf8(table->toXml(nullptr));
        // On failure the message shows the missing part together with the whole output.
        for (const QString& part : expected)
            QVERIFY2(out.contains(part), qPrintable(part + QLatin1String("\n in ") + out));
    }

    void itemsWrittenSortedWithHiddenOnes()
    {
        PivotBook p;
        // Items are numbered in order of appearance: b 0, d 1, a 2, the blank 3, c 4.
        p.fill({"Name;N", "b;1", "d;2", "a;3", ";4", "c;5"});
        auto cache = p.addCache(1, QStringLiteral("A1:B6"));
        CPivotTable* table = p.addTable(pivotXml(
            QString(),
            QStringLiteral(
                "<location ref=\"D1\"/><pivotFields count=\"2\"><pivotField axis=\"axisRow\" "
                "sortType=\"descending\" defaultSubtotal=\"0\"/><pivotField dataField=\"1\"/></pivotFields>"
                "<rowFields count=\"1\"><field x=\"0\"/></rowFields>")));
        QVERIFY(table);
        // The items exist only after a refresh, so it must come before the shown ones are chosen
        // and the XML is written.
        QVERIFY(cache->refresh());
        // Shows b and a; the other three must be written with h="1".
        table->filters.front()->shownItems = {0, 2};
        const QString out = QString::fromUtf8(table->toXml(nullptr));
        // Descending order gives d, c, b, a, that is 1, 4, 0, 2. The blank, 3, comes last even so.
        // Each x remains the index in the cache, not the sorted position.
        QVERIFY2(
            out.contains(QLatin1String("<items count=\"5\"><item h=\"1\" x=\"1\"/><item h=\"1\" x=\"4\"/>"
                                       "<item x=\"0\"/><item x=\"2\"/><item h=\"1\" x=\"3\"/></items>")),
            qPrintable(out));
    }

    void refusedDefinitions()
    {
        PivotBook p;
        p.fill({"A;B", "1;2"});
        p.addCache(1, QStringLiteral("A1:B2"));
        CPivotTable table(p.report, QStringLiteral("t.xml"));
        // XML that breaks off returns 3, whereas the definitions refused below for their content
        // return -1.
        QCOMPARE(table.readDefinition(QByteArrayLiteral("<pivotTableDefinition"), nullptr, false), 3);
        // pivotXml fixes cacheId to 1, so the id is swapped in the finished text; the book holds
        // only cache 1.
        QCOMPARE(
            table.readDefinition(
                pivotXml("", "<location ref=\"A1\"/>").replace("cacheId=\"1\"", "cacheId=\"9\"").toUtf8(),
                nullptr, false),
            -1);
        QVERIFY(p.book.lines.contains(QStringLiteral("2 Cannot find pivotCache 9")));
        // One pivot field cannot describe the cache's two columns, A and B. The message names the
        // table by sheet, location and name, so the location is read before the sizes are
        // compared.
        QCOMPARE(
            table.readDefinition(
                pivotXml("", "<location ref=\"C4:D5\"/><pivotFields count=\"1\"><pivotField/></pivotFields>")
                    .toUtf8(),
                nullptr, false),
            -1);
        QVERIFY(p.book.lines.contains(
            QStringLiteral("2 Report!C4:D5 (PT): Invalid pivotFields size 1 vs 2 in pivotCacheDefinition")));
        QVERIFY(!table.isValid());
        // A location that does not read cannot be placed.
        QCOMPARE(table.readDefinition(pivotXml("", "<location ref=\"??\"/>").toUtf8(), nullptr, true), -1);
    }

    void clonesAndQuestionnaireFilters()
    {
        PivotBook p;
        auto table = readUnbound(
            p, QString(),
            kLocation +
                "<pivotFields count=\"3\"><pivotField axis=\"axisRow\" multipleItemSelectionAllowed=\"1\"/>"
                "<pivotField axis=\"axisPage\"/><pivotField dataField=\"1\"/></pivotFields>"
                "<rowFields count=\"1\"><field x=\"0\"/></rowFields>"
                "<pageFields count=\"1\"><pageField fld=\"1\" item=\"2\"/></pageFields>"
                "<pivotTableStyleInfo name=\"PivotStyleDark1\"/>");
        QVERIFY(table);
        // Set directly, without a cache: the index 3 is not checked against any items here.
        table->filters[0]->shownItems = {3};
        table->pivotFields[1]->sortType = PivotSortDescending;
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            CXmlWriter xml(&buffer);
            // Writes a filter for the row field and the page field but none for the data field.
            table->writeFilters(xml);
            xml.writeEndDocument();
        }
        // The page field's item 2 does not count as a shown item, so its list is empty.
        QVERIFY2(bytes.contains("<qstPivotFilter multipleItemSelectionAllowed=\"1\"><items><i "
                                "x=\"3\"/></items></qstPivotFilter>"
                                "<qstPivotFilter sortType=\"descending\"><items/></qstPivotFilter>"),
                 bytes.constData());

        // Cloned after the filter was set, so the checks below show what is carried over: the
        // style and the filters themselves, but not the part name or the shown items.
        std::unique_ptr<CPivotTable> copy = table->clone(p.data);
        QCOMPARE(copy->sheet, p.data);
        QVERIFY(copy->partName.isEmpty() && !copy->cacheDefinition);
        QCOMPARE(copy->layoutState, qint32(PivotNotLaidOut));
        QCOMPARE(copy->styleInfo.style, p.book.tableStyles().findStyle("PivotStyleDark1"));
        QCOMPARE(int(copy->filters.size()), 2);
        QVERIFY(copy->filters[0]->shownItems.isEmpty());

        // Adapter that hands the parsed root to readFilters of the clone.
        struct Filters
        {
            CPivotTable* table;
            void loadFromXml(const CSAXElement& root) { table->readFilters(root); }
        } target{copy.get()};
        CSimpleXmlReader<Filters> reader(&target);
        QCOMPARE(reader.parse(bytes), 0);
        // The clone started with no shown items, so the 3 can only come from the written filters.
        QCOMPARE(copy->filters[0]->shownItems, (QSet<qint32>{3}));
        QVERIFY(copy->pivotFields[0]->multipleItemSelectionAllowed);
        QCOMPARE(copy->pivotFields[1]->sortType, quint8(PivotSortDescending));
    }
};

QTEST_MAIN(TestPivotDefinition)
#include "tst_pivot_definition.moc"
