/*
 * Loads a workbook of pivot tables made by LibreOffice and compares what our layout shows with
 * LibreOffice's own CSV exports. Other tests save that workbook and read it back, look into the
 * saved package for stray cells, or change a package part before loading it. The round-trip tests
 * reduce a workbook to a list of strings with tableFacts, so two workbooks agree when their lists
 * are equal. Cells that the layout did not write must be emptied before such a comparison, since a
 * saved file does not carry them. The last test covers custom table styles and needs no fixture.
 */
#include "core/localization/localization.h"
#include "office/office.h"
#include "office/xlsx/xlsx_writer.h"
#include "sheet/pivot/pivot_cache_definition.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/store/pivot_cell_info.h"
#include "sheet/style/table_style_manager.h"
#include "sheet/value/a1_reference.h"
#include "sheet/workbook/workbook.h"
#include "xlsx_test_package.h"

#include "support/python_peer.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <QtTest>

using namespace KS;
using namespace KSTest;

namespace {

// The directory macro must expand to a string literal, because it is joined to "/pivot/" at
// compile time.
QString fixture(const QString& name)
{
    return QStringLiteral(KS_FIXTURES_DIR "/pivot/") + name;
}

// The cells LibreOffice showed, row by row (its CSV export: text quoted only when it holds a comma).
QList<QStringList> readCsv(const QString& path)
{
    QFile file(path);
    QList<QStringList> rows;
    // A file that cannot be opened gives an empty list, which the caller has to reject itself.
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    // List index r is later taken as sheet row r + 1. A row of several empty cells still has its
    // commas, so SkipEmptyParts does not drop it and the rows below keep their numbers.
    for (const QString& line :
         QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QStringList cells;
        QString cell;
        bool quoted = false;
        for (QChar c : line) {
            // Quotes only switch the state and are not kept: "a,b",c gives the two cells a,b and
            // c.
            if (c == QLatin1Char('"'))
                quoted = !quoted;
            else if (c == QLatin1Char(',') && !quoted) {
                cells << cell;
                cell.clear();
            } else
                cell += c;
        }
        // The last cell has no comma after it, so it is added here. A line ending in a comma
        // therefore gets a final empty cell.
        cells << cell;
        rows << cells;
    }
    return rows;
}

// LibreOffice's captions in ours: its grand total and its "all items" page value.
// A sample deviation or variance of one number is "#VALUE!" there and "#DIV/0!" here.
QString ourCaption(const QString& text)
{
    if (text == QLatin1String("#VALUE!"))
        return QStringLiteral("#DIV/0!");
    if (text == QLatin1String("Total Result"))
        return QStringLiteral("Grand Total");
    if (text == QLatin1String("- all -"))
        return QStringLiteral("(All)");
    // Other text passes unchanged, so a caption that differs in a way not listed above fails the
    // comparison.
    return text;
}

QString shown(CSheet* sheet, int column, int row)
{
    // The call needs a colour argument, but only the text takes part in the comparisons.
    QColor colour;
    return sheet->cell(column, row).formattedText(colour);
}

// Gives two strings per table, in sheet order and then table order: one with its name, range,
// cache id and layout state, one with its shown cells row by row. Eighteen tables make 36 strings.
// The cells come from the location range alone, so page field cells outside it are not covered.
QStringList tableFacts(CWorkbook& book)
{
    QStringList facts;
    for (int i = 0; i < book.sheetCount(); ++i) {
        for (CPivotTable* table : book.sheet(i)->pivotTables()) {
            facts << QStringLiteral("%1 %2 %3 cache %4 state %5")
                         .arg(book.sheet(i)->name(), table->name, rangeText(table->location, 0))
                         .arg(table->cacheDefinitionId())
                         .arg(table->layoutState);
            QStringList cells;
            // Both corners of the range belong to the table, hence <= in both loops.
            for (int r = cellRow(table->location.first); r <= cellRow(table->location.last); ++r)
                for (int c = cellColumn(table->location.first); c <= cellColumn(table->location.last); ++c)
                    cells << shown(book.sheet(i), c, r);
            facts << cells.join(QLatin1Char('|'));
        }
    }
    return facts;
}

// Empties the cells inside the tables that their layout did not write (the
// captions LibreOffice put there): a written table carries only what it lays
// out again when it is read.
void keepOnlyLaidOutCells(CWorkbook& book)
{
    for (int i = 0; i < book.sheetCount(); ++i) {
        CSheet* sheet = book.sheet(i);
        for (CPivotTable* table : sheet->pivotTables()) {
            for (const CellRange& area : {table->location, table->pageArea}) {
                // An area whose first row or column is below 1 is passed over: with a first row of
                // 0, r >= 1 fails at once and no cell is touched.
                for (int r = cellRow(area.first); r >= 1 && r <= cellRow(area.last); ++r) {
                    for (int c = cellColumn(area.first); c >= 1 && c <= cellColumn(area.last); ++c) {
                        // A cell stays only if the pivot cell store links it to this very table.
                        // The store must therefore be filled by a layout before this runs, or the
                        // whole area is emptied.
                        const CPivotCellInfo* info = sheet->store().pivotCells.find(c, r);
                        if (!info || info->table != table)
                            sheet->cell(c, r).setValue(CValue());
                    }
                }
            }
        }
    }
}

} // namespace

class TestXlsxPivots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The expected captions, such as "Grand Total" and "(All)", are English, so the language
        // is fixed before any workbook is loaded.
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
        installOfficeServices();
    }

    // The DataPilot tables LibreOffice made, read and laid out: every cell it
    // showed, captions mapped to ours; its top-left data caption we leave empty.
    void libreOfficeTablesMatchItsOutput_data()
    {
        // Each value serves twice: as the sheet's name in datapilot.xlsx and as the ending of its
        // CSV file, so "FSum" is checked against datapilot_FSum.csv. A new row needs both.
        QTest::addColumn<QString>("sheet");
        // clang-format off
        QTest::newRow("two row fields, a column field") << "Sums";
        QTest::newRow("page field")                     << "Pages";
        QTest::newRow("count")                          << "Counts";
        QTest::newRow("average")                        << "Averages";
        QTest::newRow("max")                            << "Extremes";
        QTest::newRow("SUM by region and product")      << "FSum";
        QTest::newRow("COUNTA")                         << "FCount";
        QTest::newRow("COUNT")                          << "FCountNums";
        QTest::newRow("AVERAGE")                        << "FAverage";
        QTest::newRow("MAX")                            << "FMax";
        QTest::newRow("MIN")                            << "FMin";
        QTest::newRow("PRODUCT")                        << "FProduct";
        QTest::newRow("STDEV")                          << "FStDev";
        QTest::newRow("STDEVP")                         << "FStDevP";
        QTest::newRow("VAR")                            << "FVar";
        QTest::newRow("VARP")                           << "FVarP";
        QTest::newRow("percent of total")               << "PercentOfTotal";
        QTest::newRow("percent of row")                 << "PercentOfRow";
        // clang-format on
    }
    void libreOfficeTablesMatchItsOutput()
    {
        QFETCH(QString, sheet);
        CWorkbook book;
        QCOMPARE(book.load(fixture(QStringLiteral("datapilot.xlsx"))), 0);
        CSheet* s = book.sheetByName(sheet, nullptr);
        QVERIFY(s);
        QCOMPARE(int(s->pivotTables().size()), 1);
        const CPivotTable* table = s->pivotTables().front();
        // Checked before the cells, because text that came with the file could otherwise match
        // LibreOffice's output without our layout having run.
        QCOMPARE(table->layoutState, qint32(PivotLaidOut));
        const QList<QStringList> expected = readCsv(fixture(QStringLiteral("datapilot_%1.csv").arg(sheet)));
        // With an empty list the loops below would compare nothing and the test would pass.
        QVERIFY(!expected.isEmpty());
        const int top = cellRow(table->location.first);
        const int left = cellColumn(table->location.first);
        // The export starts at A1, so expected[0][0] belongs to column 1, row 1. Cells beyond the
        // exported rows and columns are not looked at.
        for (int r = 0; r < expected.size(); ++r) {
            for (int c = 0; c < expected[r].size(); ++c) {
                const QString theirs = ourCaption(expected[r][c]);
                const QString ours = shown(s, c + 1, r + 1);
                // The exception is narrow: our cell is empty, it is the table's top-left corner,
                // and LibreOffice shows the first data field's name there. An empty cell anywhere
                // else still has to match.
                if (ours.isEmpty() && r + 1 == top && c + 1 == left &&
                    theirs == table->dataFields.front().name)
                    continue;
                QVERIFY2(ours == theirs,
                         qPrintable(QStringLiteral("%1: ours '%2', LibreOffice '%3'")
                                        .arg(cellAddressText(c + 1, r + 1, false, false), ours, theirs)));
            }
        }
    }

    // Caches, records and tables written, read back into the same tables.
    void writtenTablesReadBack()
    {
        QTemporaryDir dir;
        CWorkbook first;
        QCOMPARE(first.load(fixture(QStringLiteral("datapilot.xlsx"))), 0);
        // Must come before the facts are taken, or they would hold captions that the reloaded
        // workbook lacks.
        keepOnlyLaidOutCells(first);
        const QStringList before = tableFacts(first);
        // Two strings for each of the 18 tables, so a table lost on the first load is noticed here
        // and not compared as missing on both sides.
        QCOMPARE(before.size(), 36);
        const QString path = dir.filePath(QStringLiteral("again.xlsx"));
        QCOMPARE(first.save(path), 0);
        // For tools/pivot_fixtures/libreoffice_open_check.py, which has LibreOffice open it.
        const QString keep = qEnvironmentVariable("KS_KEEP_WRITTEN");
        // The temporary directory goes away when the test ends, so the file is copied out if the
        // variable names a directory.
        if (!keep.isEmpty())
            QFile::copy(path, QDir(keep).filePath(QStringLiteral("rewritten_datapilot.xlsx")));
        CWorkbook second;
        QCOMPARE(second.load(path), 0);
        QCOMPARE(tableFacts(second), before);
        QCOMPARE(second.pivotCaches().size(), first.pivotCaches().size());
        for (int i = 0; i < first.sheetCount(); ++i) {
            CSheet* a = first.sheet(i);
            CSheet* b = second.sheet(i);
            // The shown text cannot reveal every setting, so the definitions are compared as XML
            // too. The equal facts above already show that both workbooks list the same tables,
            // which makes index t valid in b.
            for (size_t t = 0; t < a->pivotTables().size(); ++t)
                QCOMPARE(b->pivotTables()[t]->toXml(nullptr), a->pivotTables()[t]->toXml(nullptr));
        }

        // A separate Python reader checks the package, since our writer and reader could share a
        // mistake and still agree with each other.
        const KSTest::PythonRun python =
            KSTest::runPython({QStringLiteral(KS_SOURCE_DIR "/pivot_peer_check.py"), path});
        KS_VERIFY_PYTHON(python);
        const QStringList lines = python.out.trimmed().split(QLatin1Char('\n'));
        // One line per table is expected. Trimming first keeps a final line break from counting as
        // a nineteenth line.
        QCOMPARE(lines.size(), 18);
        QVERIFY2(lines.contains(QStringLiteral("Sums Sums A1:E8 Region,City,Product,Year,Amount,Units")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // A table's cells are its definition's: the sheet part holds none of them,
    // and the table lays them out again when the file is read.
    void tableCellsNotWrittenAsSheetCells()
    {
        QTemporaryDir dir;
        CWorkbook first;
        QCOMPARE(first.load(fixture(QStringLiteral("datapilot.xlsx"))), 0);
        const QString path = dir.filePath(QStringLiteral("again.xlsx"));
        // Saved with LibreOffice's captions still in the cells, so it is the writer that has to
        // leave them out.
        QCOMPARE(first.save(path), 0);
        const QMap<QString, QByteArray> entries = zipEntries(path);
        // Finds only cells whose r attribute comes first and is in double quotes, so it depends on
        // how the writer orders attributes.
        const QRegularExpression cellRef(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\""));
        int tables = 0;
        for (int i = 0; i < first.sheetCount(); ++i) {
            // Relies on the writer numbering sheet parts in workbook order: index 0 is sheet1.xml.
            const QString xml =
                QString::fromUtf8(entries.value(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1)));
            QStringList written;
            for (auto it = cellRef.globalMatch(xml); it.hasNext();)
                written << it.next().captured(1);
            for (const CPivotTable* table : first.sheet(i)->pivotTables()) {
                ++tables;
                for (const QString& a1 : written) {
                    const CellAddress cell = at(a1.toLatin1().constData());
                    for (const CellRange& area : {table->location, table->pageArea})
                        QVERIFY2(!rangeHolds(area, cellColumn(cell), cellRow(cell)),
                                 qPrintable(first.sheet(i)->name() + QLatin1Char('!') + a1));
                }
            }
            // The source data stays.
            if (first.sheet(i)->name() == QLatin1String("Data"))
                QVERIFY(written.contains(QStringLiteral("F11")));
        }
        // Shows that the loop above really met the tables; with none, its range checks would never
        // run.
        QCOMPARE(tables, 18);
        // Only prepares the comparison: the file is already written and is not affected.
        keepOnlyLaidOutCells(first);
        CWorkbook second;
        QCOMPARE(second.load(path), 0);
        QCOMPARE(tableFacts(second), tableFacts(first));
    }

    // A cache whose source is a sheet's defined name finds it, wherever the workbook part lists the
    // names: the caches are loaded once every name and sheet exists.
    void namedCacheSourceIsFound()
    {
        const QString original = fixture(QStringLiteral("datapilot.xlsx"));
        CWorkbook plain;
        QCOMPARE(plain.load(original), 0);
        // The unchanged file supplies the expected facts, so the named source must lead to the
        // same tables as the direct reference.
        const QStringList expected = tableFacts(plain);

        PackageBuilder package;
        const QMap<QString, QByteArray> entries = zipEntries(original);
        for (auto it = entries.begin(); it != entries.end(); ++it)
            package.add(it.key(), it.value());
        QByteArray cache = package.entry(QStringLiteral("xl/pivotCache/pivotCacheDefinition1.xml"));
        // Replacing text that is not there changes nothing and reports nothing. Without this check
        // the test could pass on the original reference.
        QVERIFY(cache.contains(R"(<worksheetSource ref="A1:F11" sheet="Data"/>)"));
        cache.replace(R"(<worksheetSource ref="A1:F11" sheet="Data"/>)",
                      R"(<worksheetSource name="Sales" sheet="Data"/>)");
        package.add(QStringLiteral("xl/pivotCache/pivotCacheDefinition1.xml"), cache);
        QByteArray book = package.entry(QStringLiteral("xl/workbook.xml"));
        QVERIFY(book.contains("</pivotCaches>"));
        // The names go after the caches, so a reader that resolved cache sources as it met them
        // would not know "Sales" yet. The localSheetId is a zero-based sheet index, so 0 ties the
        // name to the first sheet.
        book.replace(
            "</pivotCaches>",
            R"(</pivotCaches><definedNames><definedName name="Sales" localSheetId="0">Data!$A$1:$F$11</definedName></definedNames>)");
        package.add(QStringLiteral("xl/workbook.xml"), book);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("named.xlsx"));
        QVERIFY(package.write(path));
        CWorkbook named;
        QCOMPARE(named.load(path), 0);
        QCOMPARE(named.pivotCaches().size(), size_t(1));
        // The source is compared as text: once resolved, the name must read the same as the
        // reference A1:F11 on Data.
        QCOMPARE(named.pivotCaches().front()->source.toText(), plain.pivotCaches().front()->source.toText());
        QCOMPARE(tableFacts(named), expected);
    }

    // The file's own table styles are written with their formats and read back after the built-in ones.
    void customTableStylesWritten()
    {
        QTemporaryDir dir;
        CWorkbook first;
        first.insertSheet(QStringLiteral("S"), -1);
        auto style = std::make_unique<TableStyle>();
        style->name = QStringLiteral("House style");
        // The whole table gets blue and the other two red, so a format that moves between them on
        // the way through the file shows up.
        for (int type : {int(HeaderRow), int(TotalRow), int(WholeTable)}) {
            auto format = std::make_unique<CDifferentialStyle>();
            format->mask = DxfFontColor;
            format->fontColor = type == WholeTable ? QColor(Qt::blue) : QColor(Qt::red);
            style->setElement(type, std::move(format));
        }
        first.tableStyles().appendTableStyle(std::move(style));
        const QString path = dir.filePath(QStringLiteral("styles.xlsx"));
        QCOMPARE(first.save(path), 0);
        CWorkbook second;
        QCOMPARE(second.load(path), 0);
        // The total includes the style added here, so it has to change along with the number of
        // built-in styles.
        QCOMPARE(second.tableStyles().styleCount(), 85);
        const TableStyle* back = second.tableStyles().findStyle(QStringLiteral("House style"));
        QVERIFY(back && !back->builtIn);
        QCOMPARE(back->element(HeaderRow)->fontColor, QColor(Qt::red));
        QCOMPARE(back->element(TotalRow)->fontColor, QColor(Qt::red));
        QCOMPARE(back->element(WholeTable)->fontColor, QColor(Qt::blue));
        // An element that was never set must come back as null, not as an empty format.
        QVERIFY(!back->element(FirstColumn));
    }
};

QTEST_MAIN(TestXlsxPivots)
#include "tst_xlsx_pivots.moc"
