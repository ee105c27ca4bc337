/*
 * Checks where a pivot table ends up on its sheet, what its cells then show, and how it reacts to
 * filters, row edits and a neighbour in its way. Apart from the intersection test and the test
 * without a cache, the tests follow one order: fill the source rows, register cache 1 over them,
 * add a table from an XML definition, then recalculate, which lays the table out. Location, state
 * and grid text are meaningful only after that step. Grids are compared as one string per sheet
 * row, with cells joined by a bar.
 */
#include "core/localization/localization.h"
#include "pivot_test_support.h"
#include "sheet/pivot/pivot_aggregation.h"
#include "sheet/pivot/pivot_field_filter.h"

#include <QtTest>

using namespace KS;

namespace {

// A caption row and six records, so the cache range is A1:C7. East/Pen occurs twice (10 and 1),
// which makes one result cell depend on real aggregation. The totals used below are East 16, North
// 3, West 27, Ink 15, Pen 31 and 46 overall.
const QStringList kSales = {
    QStringLiteral("Region;Product;Amount"),
    QStringLiteral("East;Pen;10"),
    QStringLiteral("West;Pen;20"),
    QStringLiteral("East;Ink;5"),
    QStringLiteral("West;Ink;7"),
    QStringLiteral("East;Pen;1"),
    QStringLiteral("North;Ink;3"),
};

// The ref holds just the top left cell; layout works out the full extent. From A3 that is a
// caption line, a header line, three regions and a grand total, so A3:D8. Some tests move the
// table by replacing the literal text ref="A3", so that spelling has to stay in step with them.
const QString kRegionByProduct = QStringLiteral(
    "<location ref=\"A3\" firstHeaderRow=\"1\" firstDataRow=\"2\" firstDataCol=\"1\"/>"
    "<pivotFields count=\"3\"><pivotField axis=\"axisRow\" showAll=\"0\"/><pivotField axis=\"axisCol\" "
    "showAll=\"0\"/>"
    "<pivotField dataField=\"1\" showAll=\"0\"/></pivotFields>"
    "<rowFields count=\"1\"><field x=\"0\"/></rowFields><colFields count=\"1\"><field x=\"1\"/></colFields>"
    "<dataFields count=\"1\"><dataField name=\"Sum of Amount\" fld=\"2\"/></dataFields>");

} // namespace

class TestPivotLayout : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the other slots. Expected texts such as "Grand Total" and "(All)"
    // are the English ones, so a failure here stops the run instead of letting the comparisons
    // fail one by one.
    void initTestCase() { QVERIFY(CLocalization::instance().setLanguageExact("en")); }

    void tabularLayouts_data()
    {
        // The column names must match the QFETCH names in tabularLayouts, and every row streams
        // its values in this order.
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("definition");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("expected");
        // clang-format off
        QTest::newRow("row and column fields") << kSales << kRegionByProduct << "A3:D8" << QStringList{ "|Product||", "Region|Ink|Pen|Grand Total", "East|5|11|16", "North|3||3", "West|7|20|27", "Grand Total|15|31|46"};
        // The outer field gets a subtotal line after its cities, and its label is printed on the
        // first city line only. Paris has two records, 10 + 1 = 11, and cities come out sorted
        // although Paris is first in the source.
        QTest::newRow("two row fields with subtotals") << QStringList{"Region;City;Amount", "East;Paris;10", "East;Lyon;5", "West;Nice;7", "East;Paris;1"} << QString("<location ref=\"A3\" firstHeaderRow=\"1\" firstDataRow=\"1\" firstDataCol=\"2\"/>" "<pivotFields count=\"3\"><pivotField axis=\"axisRow\" showAll=\"0\"/>" "<pivotField axis=\"axisRow\" showAll=\"0\"/><pivotField dataField=\"1\"/></pivotFields>" "<rowFields count=\"2\"><field x=\"0\"/><field x=\"1\"/></rowFields>" "<dataFields count=\"1\"><dataField name=\"Sum of Amount\" fld=\"2\"/></dataFields>") << "A3:C9" << QStringList{ "Region|City|Sum of Amount", "East|Lyon|5", "|Paris|11", "Total East||16", "West|Nice|7", "Total West||7", "Grand Total||23"};
        // The second field has no showAll="0", so both cities are listed under both regions, with
        // an empty value where no record exists. That gives a header, two blocks of three lines
        // and the grand total: 8 lines, A3:C10.
        QTest::newRow("show all items of the second field") << QStringList{"Region;City;Amount", "East;Paris;10", "West;Nice;7"} << QString("<location ref=\"A3\" firstHeaderRow=\"1\" firstDataRow=\"1\" firstDataCol=\"2\"/>" "<pivotFields count=\"3\"><pivotField axis=\"axisRow\" showAll=\"0\"/>" "<pivotField axis=\"axisRow\"/><pivotField dataField=\"1\"/></pivotFields>" "<rowFields count=\"2\"><field x=\"0\"/><field x=\"1\"/></rowFields>" "<dataFields count=\"1\"><dataField name=\"Sum of Amount\" fld=\"2\"/></dataFields>") << "A3:C10" << QStringList{ "Region|City|Sum of Amount", "East|Nice|", "|Paris|10", "Total East||10", "West|Nice|7", "|Paris|", "Total West||7", "Grand Total||17"};
        // The column field index -2 stands for the data fields themselves, so sum and count become
        // two columns side by side. No column grand total is added: the table ends at column C.
        QTest::newRow("two data fields on the columns") << kSales << QString("<location ref=\"A3\" firstHeaderRow=\"1\" firstDataRow=\"2\" firstDataCol=\"1\"/>" "<pivotFields count=\"3\"><pivotField axis=\"axisRow\" showAll=\"0\"/><pivotField showAll=\"0\"/>" "<pivotField dataField=\"1\" showAll=\"0\"/></pivotFields>" "<rowFields count=\"1\"><field x=\"0\"/></rowFields><colFields count=\"1\"><field x=\"-2\"/></colFields>" "<dataFields count=\"2\"><dataField name=\"Sum of Amount\" fld=\"2\"/>" "<dataField name=\"Count of Amount\" fld=\"2\" subtotal=\"count\"/></dataFields>") << "A3:C8" << QStringList{ "||", "Region|Sum of Amount|Count of Amount", "East|16|3", "North|3|1", "West|27|2", "Grand Total|46|6"};
        // Naming subtotal functions replaces the default "Total" line with one line per function,
        // here Sum and Count. Only the region is descending, so West precedes East while Lyon
        // still precedes Paris.
        QTest::newRow("descending rows, explicit subtotals") << QStringList{"Region;City;Amount", "East;Paris;10", "East;Lyon;5", "West;Nice;7"} << QString("<location ref=\"A3\" firstHeaderRow=\"1\" firstDataRow=\"1\" firstDataCol=\"2\"/>" "<pivotFields count=\"3\"><pivotField axis=\"axisRow\" showAll=\"0\" sortType=\"descending\" " "sumSubtotal=\"1\" countASubtotal=\"1\"/>" "<pivotField axis=\"axisRow\" showAll=\"0\"/><pivotField dataField=\"1\"/></pivotFields>" "<rowFields count=\"2\"><field x=\"0\"/><field x=\"1\"/></rowFields>" "<dataFields count=\"1\"><dataField name=\"Sum of Amount\" fld=\"2\"/></dataFields>") << "A3:C11" << QStringList{ "Region|City|Sum of Amount", "West|Nice|7", "Sum West||7", "Count West||1", "East|Lyon|5", "|Paris|10", "Sum East||15", "Count East||2", "Grand Total||22"};
        // Shares are taken of the grand total 46: 16/46 = 34.78%, 3/46 = 6.52%, 27/46 = 58.70%.
        QTest::newRow("percent of total") << kSales << QString("<location ref=\"A3\" firstHeaderRow=\"1\" firstDataRow=\"1\" firstDataCol=\"1\"/>" "<pivotFields count=\"3\"><pivotField axis=\"axisRow\" showAll=\"0\"/><pivotField showAll=\"0\"/>" "<pivotField dataField=\"1\" showAll=\"0\"/></pivotFields>" "<rowFields count=\"1\"><field x=\"0\"/></rowFields>" "<dataFields count=\"1\"><dataField name=\"Share\" fld=\"2\" showDataAs=\"percentOfTotal\"/>" "</dataFields>") << "A3:B7" << QStringList{ "Region|Share", "East|34.78%", "North|6.52%", "West|58.70%", "Grand Total|100.00%"};
        // clang-format on
    }

    void tabularLayouts()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, definition);
        QFETCH(QString, location);
        QFETCH(QStringList, expected);
        PivotBook p;
        p.fill(rows);
        // The caption row decides the width: two semicolons in "Region;City;Amount" mean three
        // columns, and with its five rows the cache range becomes A1:C5.
        const int columns = rows.front().count(QLatin1Char(';')) + 1;
        p.addCache(1, QStringLiteral("A1:%1%2").arg(columnLetters(columns)).arg(rows.size()));
        CPivotTable* table = p.addTable(pivotXml(QString(), definition));
        QVERIFY(table);
        p.book.recalc(RecalcAll, false);
        QCOMPARE(table->layoutState, qint32(PivotLaidOut));
        // The extent is compared before the contents, because the grid is read through the
        // expected location and would be misleading if the table were of another size.
        QCOMPARE(rangeText(table->location, 0), location);
        QCOMPARE(p.grid(location), expected);
    }

    void recordIntersections_data()
    {
        QTest::addColumn<QList<quint32>>("a");
        QTest::addColumn<QList<quint32>>("b");
        QTest::addColumn<QList<quint32>>("common");
        QList<quint32> many;
        // Builds the ascending multiples of three from 0 to 297, a list much longer than the ones
        // it is paired with.
        for (quint32 i = 0; i < 100; ++i)
            many << i * 3;
        // clang-format off
        QTest::newRow("merge")       << QList<quint32>{1, 2, 5, 9} << QList<quint32>{2, 3, 9, 10} << QList<quint32>{2, 9};
        // 4 and 298 are not multiples of three and must drop out; 0 and 297 are the first and last
        // entries of the long list, so both ends are covered.
        QTest::newRow("few in many") << QList<quint32>{0, 4, 6, 297, 298} << many << QList<quint32>{0, 6, 297};
        // The short list is given out of order, and 299 lies beyond the last entry, 297, so the
        // search also has to cope with running past the end.
        QTest::newRow("many in few") << many << QList<quint32>{299, 3} << QList<quint32>{3};
        QTest::newRow("empty")       << QList<quint32>{} << many << QList<quint32>{};
        // clang-format on
    }
    void recordIntersections()
    {
        QFETCH(QList<quint32>, a);
        QFETCH(QList<quint32>, b);
        QFETCH(QList<quint32>, common);
        // Both inputs reach intersectRecords in ascending order. Only b is sorted here, so a new
        // data row must list its a values ascending.
        std::sort(b.begin(), b.end());
        const std::vector<quint32> out = intersectRecords(std::vector<quint32>(a.begin(), a.end()),
                                                          std::vector<quint32>(b.begin(), b.end()));
        QCOMPARE(QList<quint32>(out.begin(), out.end()), common);
    }

    void pageFieldsFollowTheirFilter()
    {
        PivotBook p;
        p.fill(kSales);
        p.addCache(1, QStringLiteral("A1:C7"));
        CPivotTable* table = p.addTable(pivotXml(
            QString(),
            QStringLiteral(
                "<location ref=\"A5\" firstHeaderRow=\"1\" firstDataRow=\"1\" firstDataCol=\"1\" "
                "rowPageCount=\"1\" colPageCount=\"1\"/>"
                "<pivotFields count=\"3\"><pivotField axis=\"axisRow\" showAll=\"0\"/>"
                "<pivotField axis=\"axisPage\" showAll=\"0\"/><pivotField dataField=\"1\"/>"
                "</pivotFields><rowFields count=\"1\"><field x=\"0\"/></rowFields>"
                "<pageFields count=\"1\"><pageField fld=\"1\" hier=\"-1\"/></pageFields>"
                "<dataFields count=\"1\"><dataField name=\"Sum of Amount\" fld=\"2\"/></dataFields>")));
        QVERIFY(table);
        p.book.recalc(RecalcAll, false);
        QCOMPARE(p.grid("A3:B9"), (QStringList{"Product|(All)", "|", "Region|Sum of Amount", "East|16",
                                               "North|3", "West|27", "Grand Total|46"}));
        // Arguments are column, then row: B3 is the page field's value cell and A5 the Region
        // caption, and the two report different control kinds.
        QCOMPARE(p.report->cellControlKind(2, 3), 10);
        QCOMPARE(p.report->cellControlKind(1, 5), 11);

        // The value cell's button opens the page field's filter; its items list every product.
        CPivotFieldFilter* filter = p.report->cell(2, 3).pivotHeader()->filterField();
        QVERIFY(filter);
        QCOMPARE(filter->fieldIndex, 1u);
        // This vector is a local list; changing its flags does nothing to the table until it is
        // handed back through setItems.
        std::vector<PivotFilterItem> items = filter->items();
        QCOMPARE(int(items.size()), 2);
        for (PivotFilterItem& item : items)
            item.shown = item.text == QLatin1String("Ink");
        // No recalc follows, so setItems itself has to lay the table out again. The Ink records
        // are 5, 3 and 7, so all three regions remain and the total is 15.
        filter->setItems(items, false);
        QCOMPARE(p.grid("A3:B8"),
                 (QStringList{"Product|Ink", "|", "Region|Sum of Amount", "East|5", "North|3", "West|7"}));
        QCOMPARE(p.grid("A9:B9"), QStringList{"Grand Total|15"});
        QCOMPARE(p.grid("A10:B10"), QStringList{"|"}); // the old grand-total line is cleared

        // Two of two shown is no filter; none shown is no filter either.
        for (PivotFilterItem& item : items)
            item.shown = true;
        filter->setItems(items, true);
        QVERIFY(filter->shownItems.isEmpty());
        QCOMPARE(p.grid("B3:B3"), QStringList{"(All)"});
    }

    void hintsPerRecordKind()
    {
        PivotBook p;
        p.fill(kSales);
        p.addCache(1, QStringLiteral("A1:C7"));
        CPivotTable* table = p.addTable(pivotXml(QString(), kRegionByProduct));
        QVERIFY(table);
        p.book.recalc(RecalcAll, false);
        // Gives an empty string both for a cell without pivot information and for one whose hint
        // is empty, so the last check below does not tell the two apart.
        auto hint = [&](const QString& a1) {
            const CellAddress a = cellAt(a1);
            const CPivotCellInfo* info = p.report->cell(cellColumn(a), cellRow(a)).pivotHeader();
            return info ? info->hintText(p.report, cellColumn(a), cellRow(a)) : QString();
        };
        const QString head = QStringLiteral(
            "<html><style>p {line-height: 1.2}</style><p style='white-space:pre'><b>%1</b>%2</p></html>");
        QCOMPARE(hint("C5"), head.arg("Sum of Amount", "<br>Value: 11<br>Row: East<br>Column: Pen"));
        QCOMPARE(hint("A6"), head.arg("North (Region)", "<br>Row: North"));
        QCOMPARE(hint("D7"), head.arg("Sum of Amount", "<br>Value: 27<br>Row: West<br>Column: Grand Total"));
        QCOMPARE(hint("D8"),
                 head.arg("Sum of Amount", "<br>Value: 46<br>Row: Grand Total<br>Column: Grand Total"));
        QCOMPARE(hint("A4"), QString()); // a field caption has neither item
    }

    void secondOverlappingTableIsRejected()
    {
        PivotBook p;
        p.fill(kSales);
        p.addCache(1, QStringLiteral("A1:C7"));
        CPivotTable* first = p.addTable(pivotXml(QString(), kRegionByProduct));
        QString second = kRegionByProduct;
        second.replace(QLatin1String("ref=\"A3\""), QLatin1String("ref=\"A1\""));
        // The two tables need different names, since the error text names the table that is in the
        // way.
        CPivotTable* other = p.addTable(pivotXml(QString(), second).replace("name=\"PT\"", "name=\"Other\""));
        QVERIFY(first && other);
        p.book.recalc(RecalcAll, false);
        QCOMPARE(first->layoutState, qint32(PivotLaidOut));
        QCOMPARE(other->layoutState, qint32(PivotLocationRejected));
        QCOMPARE(other->layoutError, QStringLiteral("New location intersects with pivot PT at Report!A3:D8"));
        QVERIFY(
            p.book.lines.contains(QStringLiteral("0 New location intersects with pivot PT at Report!A3:D8")));
        // The refused table must not have written over the one already laid out.
        QCOMPARE(p.grid("A8:D8"), QStringList{"Grand Total|15|31|46"});
    }

    void tableWithoutCacheKeepsItsCells()
    {
        PivotBook p;
        auto table = std::make_unique<CPivotTable>(p.report, QString());
        table->location = makeRange(1, 1, 2, 2);
        p.report->setCellInput(QStringLiteral("kept"), 1, 1);
        // Layout is called directly, without a recalculation. With no cache it has to fail before
        // clearing anything in its location, or the text in A1 would be lost.
        QVERIFY(!table->layout());
        QCOMPARE(table->layoutState, qint32(PivotNoCache));
        QCOMPARE(table->layoutError, QStringLiteral("Invalid pivot cache"));
        QCOMPARE(p.grid("A1:A1"), QStringList{"kept"});
    }

    void rowEditsMoveTables()
    {
        PivotBook p;
        p.fill(kSales);
        p.addCache(1, QStringLiteral("A1:C7"));
        QString xml = kRegionByProduct;
        xml.replace(QLatin1String("ref=\"A3\""), QLatin1String("ref=\"B10\""));
        CPivotTable* table = p.addTable(pivotXml(QString(), xml));
        QVERIFY(table);
        p.book.recalc(RecalcAll, false);
        QCOMPARE(rangeText(table->location, 0), QStringLiteral("B10:E15"));
        // makeRange takes first column, first row, last column, last row. Rows 2 and 3 go, across
        // columns A to J, which span the whole table, so B10:E15 moves up by two to B8:E13.
        p.report->deleteRows(makeRange(1, 2, 10, 3));
        QCOMPARE(rangeText(table->location, 0), QStringLiteral("B8:E13"));
        p.book.recalc(RecalcAll, false);
        QCOMPARE(p.grid("B13:E13"), QStringList{"Grand Total|15|31|46"});
        QCOMPARE(p.grid("B15:E15"), QStringList{"|||"});
        // A block reaching into the table leaves it where it is.
        p.report->deleteRows(makeRange(1, 7, 10, 9));
        QCOMPARE(rangeText(table->location, 0), QStringLiteral("B8:E13"));
        p.report->insertRows(makeRange(1, 1, 10, 1), 3);
        QCOMPARE(rangeText(table->location, 0), QStringLiteral("B11:E16"));
    }
};

// Generates main for this test class. The moc include after it is needed because a class with
// Q_OBJECT is declared in a source file rather than a header.
QTEST_MAIN(TestPivotLayout)
#include "tst_pivot_layout.moc"
