// What the sheet parts place on their sheets: PNG, JPEG and EMF pictures with
// the three anchor kinds, charts and pivot tables (dropped while their parts
// cannot be read), the picture loader around charts, the component-pattern
// index, pattern-qualified names and the pivot caches over pattern lines.
#include "qst/qst_test_document.h"

#include "core/number/units.h"
#include "office/office.h"
#include "qst/images/qst_image.h"
#include "qst/package/qst_pivot_cache.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_sheet.h"
#include "sheet/chart/chart.h"
#include "sheet/drawing/base_image.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/value/a1_reference.h"

#include <QBuffer>
#include <QFile>
#include <QtTest>

using KSTest::QstPackage;
using namespace KS;

namespace {
// Paints the whole image before saving it, since a new QImage has undefined pixels. The buffer
// writes straight into the returned array, which stays empty if Qt has no writer for the format.
QByteArray encoded(const char* format, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Gives an empty array when the fixture cannot be opened. The test both packs these bytes and
// compares the loaded picture's data with them.
QByteArray emfBytes()
{
    QFile file(QStringLiteral(KS_FIXTURES_DIR "/emf/drawing_inkscape.emf"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds one picture element. The sizes text goes in raw as the attributes of sizesinfo, so a
// caller can leave out any of them, even the type. The first arg call fills %1 and %2 in one pass,
// while the later ones take the lowest marker left, so a target or macro must not itself contain a
// marker such as %1.
QString picture(const QString& target, const QString& macro, const QString& sizes, int zorder = 0)
{
    return QStringLiteral("<p target=\"%1\" macro=\"%2\" zorder=\"%3\"><sizesinfo %4/></p>")
        .arg(target, macro)
        .arg(zorder)
        .arg(sizes);
}
} // namespace

class TestQstDrawings : public QObject
{
    Q_OBJECT

private slots:
    // The pixel checks below need a fixed resolution: at 96 DPI a pixel is 914,400 / 96 = 9,525
    // EMU, whatever screen the test runs on.
    void initTestCase()
    {
        setLogicalDpiOverride(96);
        installOfficeServices();
    }

    // Eight picture elements go in and six come out, in document order, so p[0] to p[5] match the
    // first six elements. Pictures whose content cannot be read are kept empty with a warning;
    // those that cannot be placed are dropped. Neither makes the load fail, which still returns 0.
    void pictures()
    {
        LoggedQst doc;
        QCOMPARE(
            doc.load(
                QstPackage()
                    .part("medias/logo.png", encoded("PNG", QSize(40, 20)))
                    .part("medias/Photo.JPG", encoded("JPG", QSize(8, 6)))
                    .part("medias/drawing.emf", emfBytes())
                    .part("medias/shout.EMF", emfBytes())
                    .part("medias/broken.png", "not a picture")
                    .sheet(0,
                           "<pictures>" +
                               picture("../medias/logo.png", "KsImageAction_NextPage",
                                       "type=\"2\" topLeft=\"2,3\" bottomRight=\"4,6\" offsetFromCol=\"5\" "
                                       "offsetFromRow=\"6\" offsetToCol=\"7\" offsetToRow=\"8\"",
                                       3) +
                               picture("../MEDIAS/photo.jpg", "Photo",
                                       "type=\"1\" topLeft=\"1,1\" w=\"80\" h=\"60\"") +
                               picture("../medias/drawing.emf", "Vector",
                                       "offsetFromCol=\"10\" offsetFromRow=\"20\" w=\"30\" h=\"40\"") +
                               picture("../medias/shout.EMF", "Loud", "type=\"2\" topLeft=\"1,1\"") +
                               picture("../medias/missing.png", "Gone", "type=\"0\"") +
                               picture("../medias/broken.png", "Broken", "type=\"0\"") +
                               "<p target=\"../medias/logo.png\" macro=\"NoPlace\"/>"
                               "<p target=\"../medias/logo.png\" macro=\"OffGrid\"><sizesinfo type=\"1\" "
                               "topLeft=\"0,5\"/></p>"
                               "</pictures>")),
            0);
        CSheet* sheet = doc.qst.workbook()->sheet(0);
        // The two missing ones are NoPlace, which has no sizesinfo, and OffGrid, whose topLeft
        // names column 0.
        QCOMPARE(int(sheet->pictures().size()), 6);
        const std::vector<CBaseImage*>& p = sheet->pictures();

        QVERIFY(dynamic_cast<CQstImage*>(p[0]));
        QCOMPARE(p[0]->name(), QString("KsImageAction_NextPage"));
        QCOMPARE(p[0]->zOrder(), 3);
        QCOMPARE(p[0]->image().size(), QSize(40, 20));
        QCOMPARE(p[0]->imageFormat(), QString("png"));
        const DrawingAnchor& two = p[0]->anchor();
        // Enum values are compared as int so that a failure prints both numbers.
        QCOMPARE(int(two.kind), int(DrawingAnchor::TwoCell));
        // The numbers of topLeft and bottomRight come through in the order they are written, the
        // column before the row.
        QCOMPARE(two.from, makeCellAddress(2, 3));
        QCOMPARE(two.to, makeCellAddress(4, 6));
        // The anchor holds its offsets in EMU: offsetFromCol 5 becomes 47,625, and emuToPixels
        // turns that back into 5. The element uses 5, 6, 7 and 8 for its four offsets, so a
        // swapped pair would show.
        QCOMPARE(emuToPixels(two.fromColumnOffset), 5);
        QCOMPARE(emuToPixels(two.toRowOffset), 8);

        QCOMPARE(p[1]->image().size(), QSize(8, 6)); // other letter cases find the media
        QCOMPARE(int(p[1]->anchor().kind), int(DrawingAnchor::OneCell));
        // A one-cell anchor takes its size from w and h: 80 pixels are 762,000 EMU.
        QCOMPARE(emuToPixels(p[1]->anchor().width), 80);

        QVERIFY(p[2]->isVector());
        // The EMF bytes are kept unchanged next to the renderer that draws them.
        QCOMPARE(p[2]->imageData(), emfBytes());
        QVERIFY(p[2]->svgRenderer());
        // This element has no type attribute and comes out as an absolute anchor: the offsets are
        // its position and the second cell stays at the zero address.
        QCOMPARE(int(p[2]->anchor().kind), int(DrawingAnchor::Absolute));
        QCOMPARE(p[2]->anchor().to, CellAddress(0));
        QCOMPARE(emuToPixels(p[2]->anchor().fromRowOffset), 20);

        // "EMF" in capitals is no vector suffix: decoding as a raster fails.
        QVERIFY(!p[3]->isVector());
        QVERIFY(p[3]->image().isNull());
        QCOMPARE(int(p[3]->anchor().kind), int(DrawingAnchor::OneCell)); // two-cell without bottomRight
        QVERIFY(doc.logHas("WARN Cannot load image ../medias/shout.EMF"));

        // p[4] and p[5] are type 0 without w and h, and still count among the six pictures.
        QVERIFY(p[4]->image().isNull()); // kept without content
        QVERIFY(doc.logHas("WARN Cannot load image ../medias/missing.png"));
        QVERIFY(doc.logHas("WARN Cannot load image ../medias/broken.png"));
        QCOMPARE(p[5]->name(), QString("Broken"));
        QVERIFY(doc.logHas("WARN sheets/sheet0.xml: drawing without \"sizesinfo\" skipped"));
        // Columns and rows count from 1, so the 0 in topLeft "0,5" lies outside the grid.
        QVERIFY(doc.logHas("WARN sheets/sheet0.xml: drawing placed outside the grid skipped"));
    }

    // A chart part that parses is kept, even without a "chart" element; a missing
    // part is dropped with a warning, as is a placement that leaves a drawing
    // no room; the picture loader is empty afterwards.
    void chartsAndPivotTables()
    {
        LoggedQst doc;
        // Set before the load on purpose: the check further down that the provider is empty would
        // prove nothing if it had never been filled.
        doc.qst.workbook()->imageProvider = [](const QString&) { return QImage(1, 1, QImage::Format_RGB32); };
        QCOMPARE(
            doc.load(
                QstPackage()
                    .part("charts/chart1.xml", "<c:chartSpace xmlns:c=\"x\"/>")
                    .part("pivotTables/pivotTable1.xml", "<pivotTableDefinition/>")
                    .sheet(
                        0,
                        "<charts><c target=\"../charts/chart1.xml\" macro=\"C\"><sizesinfo type=\"0\"/></c>"
                        "<c target=\"charts/missing.xml\"><sizesinfo/></c></charts>"
                        "<pivotTables><t target=\"../pivotTables/pivotTable1.xml\"/></pivotTables>")),
            0);
        CSheet* sheet = doc.qst.workbook()->sheet(0);
        // Of the two chart elements only the one whose part exists remains. It stays in the list
        // although its sizesinfo has neither w nor h; the log tells that such a drawing is not
        // shown.
        QCOMPARE(int(sheet->charts().size()), 1);
        QCOMPARE(sheet->charts().front()->name(), QStringLiteral("C"));
        // The part holds a bare chartSpace element, so the chart object exists with its name from
        // the macro attribute but has nothing to plot.
        QVERIFY(sheet->charts().front()->plotArea.chartTypes.empty());
        QCOMPARE(int(sheet->pivotTables().size()), 1); // read, and bound to no pattern
        QVERIFY(!doc.qst.workbook()->imageProvider);
        QVERIFY(doc.logHas("WARN Cannot load chart charts/missing.xml: no chart part"));
        QVERIFY(
            doc.logHas("WARN sheets/sheet0.xml: drawing placed without a size (\"sizesinfo\" type 0 needs "
                       "\"w\" and \"h\") is not shown"));
        // The package defines no patterns, so there is nothing to build a cache over.
        QVERIFY(doc.qst.workbook()->pivotCaches().empty());
    }

    // The picture stands in the answers part of the sheet, not in the sheet part itself. As
    // pictures() shows, a picture that cannot be read would still be listed without content, so an
    // empty list means that the element was not taken up at all.
    void answersModeLeavesDrawings()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(QstPackage()
                              .part("medias/logo.png", encoded("PNG", QSize(4, 4)))
                              .part("answers/sheets/sheet0.xml",
                                    QstPackage::document(
                                        "sheet", "<view><cols/><rows/></view><pictures>" +
                                                     picture("../medias/logo.png", "X", "type=\"0\"") +
                                                     "</pictures>"))),
                 0);
        QVERIFY(doc.qst.workbook()->sheet(0)->pictures().empty());
    }

    // The split is made at the first question mark, and only if some text stands before it.
    void qualifiedNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("qualified");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        // clang-format off
        QTest::newRow("qualified")      << "Sites?Code" << true  << "Sites" << "Code";
        // Only the first mark separates; the second one stays in the name, so "A?B?C" gives
        // pattern A and name "B?C".
        QTest::newRow("two marks")      << "A?B?C"      << true  << "A"     << "B?C";
        QTest::newRow("plain")          << "Code"       << false << ""      << "Code";
        // With nothing before the mark there is no pattern, so the text counts as a plain name and
        // keeps its mark.
        QTest::newRow("leading mark")   << "?Code"      << false << ""      << "?Code";
        // An empty name after the mark still counts as qualified, unlike an empty pattern before
        // it.
        QTest::newRow("empty name")     << "Sites?"     << true  << "Sites" << "";
        // clang-format on
    }

    void qualifiedNames()
    {
        QFETCH(QString, text);
        QFETCH(bool, qualified);
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QString gotName, gotPattern;
        // The name comes before the pattern in the output parameters, the reverse of their order
        // in the text. Both are strings, so the compiler would not notice a swap.
        QCOMPARE(CQst::splitPatternQualifiedName(text, gotName, gotPattern), qualified);
        QCOMPARE(gotPattern, pattern);
        QCOMPARE(gotName, name);
    }

    // The index leads from a component name to the patterns it is placed in. Code lies at A5 on
    // sheet A and at A2 on sheet B, inside Sites and Costs, so it gets both. Alone lies at A9,
    // below the only row of Sites, and gets no entry.
    void componentPatternIndex()
    {
        LoggedQst doc;
        QCOMPARE(
            doc.load(QstPackage()
                         .components("<c t=\"e\" h=\"Code\"/><c t=\"e\" h=\"Cost\"/><c t=\"e\" h=\"Alone\"/>")
                         .sheets({"A", "B"})
                         .sheet(0, "<merges><m r=\"2,5,3,5\"/></merges><rows><r r=\"5\"><c c=\"1\" q=\"0\"/>"
                                   "<c c=\"3\" q=\"1\"/></r><r r=\"9\"><c c=\"1\" q=\"2\"/></r></rows>")
                         .sheet(1, "<rows><r r=\"2\"><c c=\"1\" q=\"0\"/><c c=\"2\" q=\"1\"/></r></rows>")
                         .containers("<patterns><p s=\"0\" name=\"Sites\" range=\"A5:C5\"/>"
                                     "<p s=\"1\" name=\"Costs\" range=\"A2:A2\"/></patterns>")),
            0);
        const auto& index = doc.qst.componentPatterns();
        // Keys keep the spelling of the component, while the pattern names are stored in lower
        // case, so a lookup for "Sites" in the set has to lower it first.
        QCOMPARE(index.value("Code"), (QSet<QString>{"sites", "costs"}));
        QVERIFY(!index.contains("Cost")); // C5 lies under the merge B5:C5; B2 is outside Costs
        QVERIFY(!index.contains("Alone"));
    }

    // Pivot tables over the same pattern and source share one cache; the ids follow first use.
    void pivotTablesBoundToPatterns()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(QstPackage()
                              .sheets({"Data", "Report"})
                              .containers("<patterns><p s=\"0\" name=\"P\" range=\"A5:F5\" irange=\"A5:F7\"/>"
                                          "<p s=\"0\" name=\"Q\" range=\"A12:F12\"/></patterns>")),
                 0);
        CSheet* report = doc.qst.workbook()->sheet(1);
        // Takes the role of the design source that a loaded definition would carry: the callback
        // given to the binding looks up each table's sheet and range here.
        QHash<const CPivotTable*, QPair<QString, QString>> sources;
        // Makes a table by hand on the Report sheet and records its source. The source must be in
        // the map before the binding runs, as the callback knows nothing else about the table.
        const auto add = [&](const QString& name, const QString& sheet, const QString& range) {
            auto* table = new CPivotTable(report, QString());
            table->name = name;
            table->cacheId = quint32(-1); // no cache until bound
            report->pivotTables().push_back(table);
            sources.insert(table, {sheet, range});
            return table;
        };
        // T1 and T2 have the same source and meet pattern P at row 5. T3 meets P too but spans
        // fewer columns, so it needs a cache of its own. T4 spells the sheet in lower case and
        // meets Q at row 12. T5 names no existing sheet, and T6 lies in column H, beside both
        // patterns.
        CPivotTable* t1 = add("T1", "Data", "B4:F5");
        CPivotTable* t2 = add("T2", "Data", "B4:F5");
        CPivotTable* t3 = add("T3", "Data", "B4:D5");
        CPivotTable* t4 = add("T4", "data", "B11:C12");
        CPivotTable* t5 = add("T5", "Missing", "B4:F5");
        CPivotTable* t6 = add("T6", "Data", "H1:H2");
        // The callback answers for one table at a time and returns false when its range text
        // cannot be parsed. The sheet name comes from the map, so any sheet found in the range
        // text is ignored.
        doc.qst.bindPatternPivotCaches(
            [&sources](const CPivotTable& table, QString& sheet, CellRange& range) {
                sheet = sources.value(&table).first;
                QString ignored;
                RangeFlags flags = 0;
                return parseSheetRangeRef(sources.value(&table).second, ignored, range, flags);
            });
        const auto& caches = doc.qst.workbook()->pivotCaches();
        QCOMPARE(int(caches.size()), 3);
        // An unbound table's id is all ones, -1 as a signed number.
        QList<int> ids;
        for (const auto* t : {t1, t2, t3, t4, t5, t6})
            ids << int(t->cacheId);
        // The ids are also the positions in the cache list: T1 and T2 share cache 0, T3 has cache
        // 1 and T4 has cache 2, while T5 and T6 keep the id they started with.
        QCOMPARE(ids, (QList<int>{0, 0, 1, 2, -1, -1}));
        QCOMPARE(int(caches[0]->pivotTables().size()), 2);
        // This plain pointer is used only up to the second binding below, which empties the cache
        // list.
        auto* shared = dynamic_cast<CQstPivotCacheDefinition*>(caches[0].get());
        QVERIFY(shared);
        QCOMPARE(shared->sourcePattern(), doc.qst.findPattern("P"));
        QCOMPARE(dynamic_cast<CQstPivotCacheDefinition*>(caches[2].get())->sourcePattern(),
                 doc.qst.findPattern("Q"));
        QVERIFY(doc.logHas("ERR Cannot find sheet Missing"));
        QVERIFY(doc.logHas("ERR Cannot find pattern for pivot T6"));
        // The workbook refreshes its caches after each recalculation.
        doc.qst.workbook()->recalc(RecalcAll, false);
        // The source was given as B4:F5, but P starts with three lines, rows 5 to 7, so the
        // refreshed range runs from header row 4 to row 7. Q has one line, so its range keeps the
        // rows 11 and 12.
        QCOMPARE(rangeText(CellRange{shared->source.first, shared->source.last}, 0), QString("B4:F7"));
        QCOMPARE(rangeText(CellRange{caches[1]->source.first, caches[1]->source.last}, 0), QString("B4:D7"));
        QCOMPARE(rangeText(CellRange{caches[2]->source.first, caches[2]->source.last}, 0),
                 QString("B11:C12"));
        // A second binding starts over.
        doc.qst.bindPatternPivotCaches();
        QVERIFY(doc.qst.workbook()->pivotCaches().empty());
    }

    // Loaded from a package: the definition's design source binds the table to
    // the pattern it meets, on the named sheet or, without a name, on its own.
    void pivotSourceFromDefinition()
    {
        // Both definitions carry cacheId 0, yet the tables end up in different caches, so the
        // written id does not decide the cache. The ref inside the qst element does.
        const auto definition = [](const QString& name, const QString& ref) {
            return QStringLiteral("<pivotTableDefinition name=\"%1\" cacheId=\"0\" compact=\"0\">"
                                  "<location ref=\"H1:I3\" firstHeaderRow=\"1\" firstDataRow=\"1\" "
                                  "firstDataCol=\"1\"/><qst><ref>%2</ref></qst></pivotTableDefinition>")
                .arg(name, ref)
                .toUtf8();
        };
        LoggedQst doc;
        // The part numbers run against the sheet order on purpose: Data uses pivotTable2 and
        // Report uses pivotTable1. If caches followed the part numbers, the two checks on
        // sourcePattern would fail.
        QCOMPARE(
            doc.load(
                QstPackage()
                    .sheets({"Data", "Report"})
                    .part("pivotTables/pivotTable1.xml", definition("Named", "Data!B4:F5"))
                    .part("pivotTables/pivotTable2.xml", definition("Local", "B11:C12"))
                    .sheet(0, "<pivotTables><t target=\"../pivotTables/pivotTable2.xml\"/></pivotTables>")
                    .sheet(1, "<pivotTables><t target=\"../pivotTables/pivotTable1.xml\"/></pivotTables>")
                    .containers("<patterns><p s=\"0\" name=\"P\" range=\"A5:F5\" irange=\"A5:F7\"/>"
                                "<p s=\"0\" name=\"Q\" range=\"A12:F12\"/></patterns>")),
            0);
        const auto& caches = doc.qst.workbook()->pivotCaches();
        QCOMPARE(int(caches.size()), 2);
        // Sheets in order: the table of Data binds first.
        QCOMPARE(dynamic_cast<CQstPivotCacheDefinition*>(caches[0].get())->sourcePattern(),
                 doc.qst.findPattern("Q"));
        QCOMPARE(dynamic_cast<CQstPivotCacheDefinition*>(caches[1].get())->sourcePattern(),
                 doc.qst.findPattern("P"));
        // The table refers to the very cache object in the workbook's list, not merely to one with
        // equal contents.
        QCOMPARE(doc.qst.workbook()->sheet(1)->pivotTables().front()->cacheDefinition, caches[1]);
        doc.qst.workbook()->recalc(RecalcAll, false);
        QCOMPARE(rangeText(CellRange{caches[1]->source.first, caches[1]->source.last}, 0), QString("B4:F7"));
    }

    // Header row 4, lines from row 5; the definition's source gives the columns.
    void pivotCacheReadsCurrentLines()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(QstPackage().sheets({"Data"}).containers(
                     "<patterns><p s=\"0\" name=\"P\" range=\"A5:F5\" irange=\"A5:F7\"/>"
                     "<p s=\"0\" name=\"Top\" range=\"A1:F1\"/></patterns>")),
                 0);
        CQstPatternBuilder* p = doc.qst.findPattern("P");
        // The range is B4:F5, given as first column, first row, last column, last row. Its columns
        // B to F are kept, while the rows are worked out again at each refresh.
        CQstPivotCacheDefinition cache(doc.qst.workbook(), 0, p, makeRange(2, 4, 6, 5));
        cache.refresh();
        QCOMPARE(cache.source.sheetName, QString("Data"));
        QCOMPARE(rangeText(CellRange{cache.source.first, cache.source.last}, 0), QString("B4:F7"));
        // The lines are appended inside an update that ends without recalculation, so the new
        // range comes from the explicit refresh that follows.
        doc.qst.workbook()->beginUpdate();
        p->appendLines(2, true);
        doc.qst.workbook()->endUpdate(RecalcNone, false);
        cache.refresh();
        QCOMPARE(rangeText(CellRange{cache.source.first, cache.source.last}, 0), QString("B4:F9"));
        p->deleteLines(2, 3);
        p->removeLastLines(2); // would leave none: nothing
        p->deleteLines(2, 1);
        cache.refresh();
        QCOMPARE(rangeText(CellRange{cache.source.first, cache.source.last}, 0), QString("B4:F5"));
        // A pattern on row 1 has no header row: the source starts on row 1.
        CQstPivotCacheDefinition top(doc.qst.workbook(), 1, doc.qst.findPattern("Top"),
                                     makeRange(1, 1, 3, 1));
        top.refresh();
        // The pattern reaches column F, but the source range given to the constructor ends at C,
        // and that sets the width.
        QCOMPARE(rangeText(CellRange{top.source.first, top.source.last}, 0), QString("A1:C1"));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included here, after the
// class, for the test to link.
QTEST_MAIN(TestQstDrawings)
#include "tst_qst_drawings.moc"
