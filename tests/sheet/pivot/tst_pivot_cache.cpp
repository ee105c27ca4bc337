/*
 * Exercises a pivot cache definition from reading its XML through refreshing it from the "Data"
 * cells to writing fields and records back. Most cases keep one order: fill the cells, put the
 * cache in the book, bind a table to it, refresh, then inspect fields, records and logged lines.
 * The table comes before the refresh because a cache without one is refused, and its axes decide
 * which columns keep items or values. Written XML is checked by fragments, so attribute order
 * within a fragment matters.
 */
#include "core/xml/sax_reader.h"
#include "core/xml/xml_writer.h"
#include "pivot_test_support.h"

#include <QBuffer>
#include <QtTest>

using namespace KS;

namespace {

// Links the SAX reader to the cache: the reader fills a target object, and this one remembers
// whether the cache accepted the root. The flag stays false if no root is ever delivered.
struct CacheRoot
{
    CPivotCacheDefinition* cache;
    bool read = false;
};
void loadFromXml(CacheRoot& target, const CSAXElement& root)
{
    // The overload returns nothing, so the verdict of readXml has to travel back through the
    // target.
    target.read = target.cache->readXml(root);
}

bool readCache(CPivotCacheDefinition& cache, const QString& xml)
{
    CacheRoot target{&cache};
    CSimpleXmlReader<CacheRoot> reader(&target);
    // Both parts are needed: well-formed XML parses with 0 even when the cache rejects its
    // content, for example an external source.
    return reader.parse(xml.toUtf8()) == 0 && target.read;
}

template <typename Write> QString written(Write write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The writer lives only in the inner block, so it is destroyed before the bytes are turned
    // into text.
    buffer.open(QIODevice::WriteOnly);
    {
        CXmlWriter xml(&buffer);
        write(xml);
        xml.writeEndDocument();
    }
    return QString::fromUtf8(bytes);
}

// A table on the report sheet using every column of the cache as the axis given per field.
CPivotTable* tableWithAxes(PivotBook& p, const QStringList& axes)
{
    // One pivotField is written per entry, so the list must cover each sheet column and then each
    // calculated field. An empty entry stands for a column the table does not use. With a wrong
    // count addTable returns null.
    QString fields;
    for (const QString& axis : axes)
        fields +=
            axis.isEmpty() ? QStringLiteral("<pivotField/>") : QStringLiteral("<pivotField %1/>").arg(axis);
    return p.addTable(
        pivotXml(QString(), QStringLiteral("<location ref=\"H1\"/><pivotFields count=\"%1\">%2</pivotFields>")
                                .arg(axes.size())
                                .arg(fields)));
}

} // namespace

class TestPivotCache : public QObject
{
    Q_OBJECT

private slots:
    void wholeColumnSourceNarrowedOnceAndKept()
    {
        PivotBook p;
        p.fill({"Name;Amount", "a;1", "b;2"});
        // Built by hand instead of with addCache, because here the source range and the calculated
        // field must come out of readXml.
        auto cache = std::make_shared<CPivotCacheDefinition>(&p.book, 1);
        QVERIFY(readCache(
            *cache,
            "<pivotCacheDefinition><cacheSource type=\"worksheet\">"
            "<worksheetSource ref=\"A1:B1048576\" sheet=\"Data\"/></cacheSource>"
            "<cacheFields><cacheField name=\"Name\"/><cacheField name=\"Twice\" formula=\"Amount*2\"/>"
            "</cacheFields></pivotCacheDefinition>"));
        // 1048576 is the last row of a sheet, so the reference spans whole columns and is shown as
        // A:B.
        QCOMPARE(rangeText(CellRange{cache->source.first, cache->source.last}, 0), QStringLiteral("A:B"));
        // Only the cacheField with a formula counts as calculated; "Name" is a plain column.
        QCOMPARE(int(cache->calculatedFields.size()), 1);
        // The cache has to be in the book before the table is read, since the definition looks it
        // up by cacheId.
        p.book.pivotCaches().push_back(cache);
        QVERIFY(tableWithAxes(p, {"axis=\"axisRow\"", "dataField=\"1\"", "dataField=\"1\""}));
        QVERIFY(cache->refresh());
        QVERIFY(p.book.lines.contains(
            QStringLiteral("1 Cache source is a row/column reference Data!A:B changed to A1:B3")));
        // Rows 1 to 3 are filled; less the header row that leaves two records.
        QCOMPARE(int(cache->records.size()), 2);
        QCOMPARE(int(cache->fields.size()), 3);
        // The calculated field follows the two sheet columns, at index 2.
        QCOMPARE(cache->fields[2]->column, 2);
        QCOMPARE(rangeText(CellRange{cache->source.first, cache->source.last}, 0), QStringLiteral("A1:B3"));
        // The next refresh reads the kept rows without a second notice.
        QVERIFY(cache->refresh());
        QCOMPARE(p.book.lines.filter(QStringLiteral("Cache source is a row/column reference")).size(), 1);
        QCOMPARE(int(cache->records.size()), 2);
    }

    void readingFailures_data()
    {
        // The rows fail at successively later points: no source, a wrong source type, no
        // worksheetSource, a reference that does not parse, and a name the workbook does not
        // define.
        QTest::addColumn<QString>("xml");
        // clang-format off
        QTest::newRow("no cacheSource")     << "<pivotCacheDefinition/>";
        QTest::newRow("external source")    << "<pivotCacheDefinition><cacheSource type=\"external\"/></pivotCacheDefinition>";
        QTest::newRow("no worksheetSource") << "<pivotCacheDefinition><cacheSource type=\"worksheet\"/></pivotCacheDefinition>";
        QTest::newRow("reference garbled")  << "<pivotCacheDefinition><cacheSource type=\"worksheet\"><worksheetSource ref=\"A1:??\" sheet=\"Data\"/></cacheSource></pivotCacheDefinition>";
        QTest::newRow("unknown name")       << "<pivotCacheDefinition><cacheSource type=\"worksheet\"><worksheetSource name=\"Nope\"/></cacheSource></pivotCacheDefinition>";
        // clang-format on
    }
    void readingFailures()
    {
        QFETCH(QString, xml);
        PivotBook p;
        CPivotCacheDefinition cache(&p.book, 1);
        QVERIFY(!readCache(cache, xml));
    }

    void sharedItemsAndRecords()
    {
        PivotBook p;
        p.fill({"Colour;Amount;Amount;amount", "Red;1;5;x", "red;2.5;;y", "Blue;;6;z", "Red;4;7;w"});
        auto cache = p.addCache(1, QStringLiteral("A1:D5"));
        // The four columns get four roles: row axis, column axis, data and unused. The checks
        // below depend on this order.
        QVERIFY(tableWithAxes(p, {"axis=\"axisRow\"", "axis=\"axisCol\"", "dataField=\"1\"", ""}));
        QVERIFY(cache->refresh());
        const CPivotCacheField& colour = *cache->fields[0];
        // "red" matches "Red" regardless of case, so three spellings and cells make one item,
        // which keeps the text met first.
        QCOMPARE(int(colour.items.size()), 2);
        QCOMPARE(colour.items[0].text(), QStringLiteral("Red"));
        QCOMPARE(colour.items[1].text(), QStringLiteral("Blue"));
        // Records store the item's index for an axis field, not its text: Red, red, Blue, Red
        // become 0, 0, 1, 0.
        QList<int> indexes;
        for (const PivotCacheRecord& record : cache->records)
            indexes << record.items[0];
        QCOMPARE(indexes, (QList<int>{0, 0, 1, 0}));
        // Repeated names are numbered per name, ignoring case.
        QCOMPARE(cache->fields[1]->name, QStringLiteral("Amount"));
        QCOMPARE(cache->fields[2]->name, QStringLiteral("Amount2"));
        // The third of the name gets 3 but keeps its own lower-case spelling.
        QCOMPARE(cache->fields[3]->name, QStringLiteral("amount3"));
        // A data field keeps its values without items; an unused field keeps neither.
        QCOMPARE(int(cache->fields[2]->values.size()), 4);
        QVERIFY(cache->fields[2]->items.empty());
        QVERIFY(cache->fields[3]->values.empty());

        // 1, 2.5 and an empty cell: numbers of two kinds and a blank.
        const CPivotCacheField& mixed = *cache->fields[1];
        QVERIFY(mixed.containsNumber && mixed.containsBlank && mixed.containsSemiMixedTypes);
        // A single 2.5 is enough to clear containsInteger for the whole field, although 1 and 4
        // are integers.
        QVERIFY(!mixed.containsInteger && !mixed.containsString);
        const QString xml = written([&](CXmlWriter& w) { mixed.writeXml(w); });
        // The four items are 1, 2.5, the blank and 4. A false containsString is written out, while
        // a false containsInteger is simply omitted.
        QVERIFY2(xml.contains(QLatin1String("<sharedItems containsMixedTypes=\"1\" containsString=\"0\" "
                                            "containsBlank=\"1\" containsNumber=\"1\" count=\"4\">")),
                 qPrintable(xml));
    }

    void itemKindsAndFlags_data()
    {
        QTest::addColumn<QStringList>("cells");
        // In the date row, typed 1/2/2024 is read month first and becomes 2024-01-02.
        QTest::addColumn<QString>("sharedItems");
        // clang-format off
        QTest::newRow("dates only") << QStringList{"1/2/2024", "3/4/2024"} << "<sharedItems containsSemiMixedTypes=\"0\" containsDate=\"1\" containsString=\"0\" count=\"2\">" "<d v=\"2024-01-02T00:00:00\"/><d v=\"2024-03-04T00:00:00\"/></sharedItems>";
        // containsString is true here and therefore left out, unlike in the date row, where it is
        // written as 0.
        QTest::newRow("strings and integers") << QStringList{"a", "3"} << "<sharedItems containsMixedTypes=\"1\" containsNumber=\"1\" containsInteger=\"1\" count=\"2\">" "<s v=\"a\"/><n v=\"3\"/></sharedItems>";
        // Booleans and errors become items of their own kinds without setting a flag.
        QTest::newRow("booleans and errors") << QStringList{"TRUE", "#N/A"} << "<sharedItems count=\"2\"><b v=\"1\"/><e v=\"#N/A\"/></sharedItems>";
        // clang-format on
    }
    void itemKindsAndFlags()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, sharedItems);
        PivotBook p;
        p.fill(QStringList{"F"} + cells);
        // The header takes A1, so two cells need the range A1:A3.
        auto cache = p.addCache(1, QStringLiteral("A1:A%1").arg(cells.size() + 1));
        QVERIFY(tableWithAxes(p, {"axis=\"axisRow\""}));
        QVERIFY(cache->refresh());
        const QString xml = written([&](CXmlWriter& w) { cache->fields[0]->writeXml(w); });
        QVERIFY2(xml.contains(sharedItems), qPrintable(xml));
    }

    // Each step removes the obstacle that stopped the previous refresh, so the checks are met in
    // turn: no table, wrong field count, bad header, missing sheet.
    void refreshFailures()
    {
        PivotBook p;
        p.fill({"Name;3", "a;1"});
        auto cache = p.addCache(1, QStringLiteral("A1:B2"));
        QVERIFY(!cache->refresh());
        QVERIFY(p.book.lines.contains(QStringLiteral("2 Orphan cache definition 1")));
        CPivotTable* table = tableWithAxes(p, {"axis=\"axisRow\""});
        QVERIFY(!table); // one pivot field for two columns: refused at reading
        // Assembled without readDefinition, which would refuse the mismatch just as above; only so
        // does the refresh reach its own size check.
        auto* loose = new CPivotTable(p.report, QString());
        loose->pivotFields.push_back(std::make_unique<PivotField>());
        loose->setCacheDefinition(cache);
        p.report->pivotTables().push_back(loose);
        QVERIFY(!cache->refresh());
        QVERIFY(p.book.lines.contains(
            QStringLiteral("2 Inconsistent table & data sizes: rect&calculatedfields(2)  table(1)")));
        // The size check comes before any field is built.
        QVERIFY(cache->fields.empty());
        // Two pivot fields now match the two columns, so the refresh gets as far as the headers
        // and stops at the number 3 in B1.
        loose->pivotFields.push_back(std::make_unique<PivotField>());
        QVERIFY(!cache->refresh());
        QVERIFY(p.book.lines.contains(QStringLiteral("2 Header value not a string")));
        // "Name" was already added when the second header failed, so a failed refresh can leave
        // part of the fields behind.
        QCOMPARE(int(cache->fields.size()), 1);
        // The table of a cache that did not refresh is not laid out.
        loose->location = makeRange(8, 1, 8, 1);
        QVERIFY(!loose->layout());
        QCOMPARE(loose->layoutState, qint32(PivotNoCache));
        cache->source.sheetName = QStringLiteral("Gone");
        QVERIFY(!cache->refresh());
    }

    void recordsWrittenFromTheCellsAtSaveTime()
    {
        PivotBook p;
        p.fill({"Name;Amount", "a;1", "b;2"});
        auto cache = p.addCache(1, QStringLiteral("A1:B3"));
        QVERIFY(tableWithAxes(p, {"axis=\"axisRow\"", "dataField=\"1\""}));
        QVERIFY(cache->refresh());
        // Goes straight into the store at A3, replacing "b" after the items were collected.
        p.data->store().values.set(1, 3, CValue(QStringLiteral("c"))); // typed, no refresh since
        const QString xml = written([&](CXmlWriter& w) { cache->writeRecordsXml(w); });
        // Cells are read anew but looked up among the items of the last refresh: "a" is item 0,
        // "c" is not there and gives -1. Amount has no items, so its numbers are written as
        // values.
        QVERIFY2(xml.contains(QLatin1String(
                     "count=\"2\"><r><x v=\"0\"/><n v=\"1\"/></r><r><x v=\"-1\"/><n v=\"2\"/></r>")),
                 qPrintable(xml));
        QVERIFY(!cache->isOrphan());
        // Being an orphan depends on the tables currently listed on the sheets, not on a state
        // stored at refresh.
        p.report->pivotTables().clear();
        QVERIFY(cache->isOrphan());
    }

    void consistencyOfCalculatedFields()
    {
        PivotBook p;
        p.fill({"A", "1"});
        auto cache = p.addCache(1, QStringLiteral("A1:A2"));
        auto add = [&](const QString& name, const QString& formula) {
            auto* table = new CPivotTable(p.report, QString());
            table->setCacheDefinition(cache);
            table->calculatedFields.push_back(std::make_shared<CPivotCacheField>(name, formula));
            p.report->pivotTables().push_back(table);
            return table;
        };
        add("T", "A*2");
        CPivotTable* second = add("T", "A*2");
        QString message;
        QVERIFY(cache->checkConsistency(message));
        // The cache itself was given no calculated field; the successful check takes it over from
        // the tables.
        QCOMPARE(cache->calculatedFields.front()->formula, QStringLiteral("A*2"));
        second->calculatedFields.front() = std::make_shared<CPivotCacheField>("T", "A*3");
        QVERIFY(!cache->checkConsistency(message));
        QCOMPARE(message, QStringLiteral("Different formulas: A*2 vs A*3"));
        // The formulas still differ, yet the message is about sizes, so the counts, 1 against 2,
        // are compared first.
        second->calculatedFields.push_back(second->calculatedFields.front());
        QVERIFY(!cache->checkConsistency(message));
        QCOMPARE(message, QStringLiteral("Different sizes: 1 vs 2"));
    }
};

QTEST_MAIN(TestPivotCache)
#include "tst_pivot_cache.moc"
