// The Excel importer over real workbooks written by openpyxl: its result codes
// and messages, the names it skips, footers and multitab names, empty lines,
// refused values, and hostile files.
#include "excel_import_fixture.h"

#include "core/localization/localization.h"
#include "core/number/units.h"
#include "merge/diff/merge_fixture.h"
#include "merge/view/invalid_values_dialog.h"
#include "qst/undo/cancel_manager.h"
#include "support/package_builder.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace KS;
using namespace KSTest;

namespace {

// The string table's text, shared with the package and attachment readers.
const QString kOpenFailure =
    QStringLiteral("Unable to open file: %1\n\nPlease check that it is not used by another process.");

// Main: A1 Head, B1 Color, C1 Doc, A2 Tri; People lines on rows 20 to 24 (21
// and 24 empty, Pick "z" outside the list on 22), footer row 25; Extras on
// rows 30 and 31, footer row 32; and names that must be skipped.
QJsonObject mainSpec()
{
    QJsonObject cells{{"A1", "Hello"}, {"B1", "w"},   {"C1", "evil.txt"}, {"A2", "t1"},     {"A20", 1},
                      {"B20", "Ann"},  {"C20", 10},   {"D20", "a"},       {"E20", "x.txt"}, {"A22", 2},
                      {"B22", "Bob"},  {"C22", 20},   {"D22", "z"},       {"A23", 3},       {"B23", "Cy"},
                      {"C23", 30},     {"D23", "b"},  {"A30", "L1"},      {"B30", 5},       {"A31", "L2"},
                      {"B31", 6},      {"H1", "nope"}};
    QJsonArray names{nameRow("Head", "Main!$A$1"),
                     nameRow("Color", "Main!$B$1"),
                     nameRow("Doc", "Main!$C$1"),
                     nameRow("Tri", "Main!$A$2"),
                     nameRow("People?Key", "Main!$A$20"),
                     nameRow("People?Name", "Main!$B$20"),
                     nameRow("People?Amount", "Main!$C$20"),
                     nameRow("People?Pick", "Main!$D$20"),
                     nameRow("People?File", "Main!$E$20"),
                     nameRow("People.FOOTER", "Main!$A$25"),
                     nameRow("Amount", "Main!$C$20"),
                     nameRow("Extras?Label", "Main!$A$30"),
                     nameRow("Extras?Amount", "Main!$B$30"),
                     nameRow("Extras.FOOTER", "Main!$A$32"),
                     nameRow("Nope", "Main!$H$1"),
                     nameRow("Total", "Main!$H$2"),
                     nameRow("Main_Print_Area", "Main!$A$1:$B$2"),
                     nameRow("_xlfn.Head", "Main!$A$1")};
    return QJsonObject{{"sheets", QJsonArray{QJsonObject{{"name", "Main"}, {"cells", cells}}}},
                       {"names", names}};
}

QJsonObject withoutName(QJsonObject spec, const QString& name)
{
    QJsonArray kept;
    for (const QJsonValue& row : spec["names"].toArray()) {
        if (row.toArray().at(0).toString() != name)
            kept.append(row);
    }
    spec["names"] = kept;
    return spec;
}

struct Doc
{
    Doc() : doc(QStringLiteral("en-US"))
    {
        ok = doc.load(importPackage()) == 0;
        if (!ok)
            return;
        sheet = static_cast<CQstSheet*>(doc.qst.workbook()->sheet(0));
        people = sheet->findPattern("People");
        extras = sheet->findPattern("Extras");
        doc.qst.cancelManager().reset(false);
    }
    // Head, Color, Doc, the three Tri cells, then the lines of both patterns.
    QString state() const
    {
        QStringList parts;
        for (int c = 1; c <= 3; ++c)
            parts << sheet->cellEditText(c, 1);
        for (int r = 2; r <= 4; ++r)
            parts << sheet->cellEditText(1, r);
        return parts.join(',') + " / " + patternLines(people, 5).join(';') + " / " +
               patternLines(extras, 2).join(';');
    }
    LoggedQst doc;
    CQstSheet* sheet = nullptr;
    CQstPatternBuilder* people = nullptr;
    CQstPatternBuilder* extras = nullptr;
    bool ok = false;
};

// A minimal XLSX package around one sheet part.
QByteArray xlsxWithSheet(const QByteArray& sheetXml, PackageBuilder::Method method = PackageBuilder::Deflated)
{
    PackageBuilder zip;
    zip.append("[Content_Types].xml",
               "<?xml version=\"1.0\"?><Types "
               "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
               "<Default Extension=\"rels\" "
               "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
               "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
               "<Override PartName=\"/xl/workbook.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
               "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
               "</Types>");
    zip.append(
        "_rels/.rels",
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>");
    zip.append("xl/workbook.xml",
               "<?xml version=\"1.0\"?><workbook "
               "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
               "<sheet name=\"Main\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
               "<definedNames><definedName name=\"Head\">Main!$A$1</definedName></definedNames></workbook>");
    zip.append(
        "xl/_rels/workbook.xml.rels",
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/></Relationships>");
    zip.append("xl/styles.xml", "<?xml version=\"1.0\"?><styleSheet "
                                "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                "<cellXfs count=\"1\"><xf numFmtId=\"0\"/></cellXfs></styleSheet>");
    zip.append("xl/worksheets/sheet1.xml", sheetXml, method);
    return zip.bytes();
}

QByteArray sheetXml(const QByteArray& rows)
{
    return "<?xml version=\"1.0\"?><worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>" +
           rows + "</sheetData></worksheet>";
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestExcelImporter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setLogicalDpiOverride(96);
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
        QVERIFY(m_dir.isValid());
        QString error;
        m_main = buildWorkbook(m_dir, "main", mainSpec(), &error);
        if (m_main.isEmpty() && error.contains("No module named"))
            QSKIP("python3-openpyxl is not installed");
        QVERIFY2(!m_main.isEmpty(), qPrintable(error));
    }

    void resultCodes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("sheets");
        QString error;
        const QString missing = m_dir.filePath("missing.xlsx");
        const QString text = m_dir.filePath("text.xlsx");
        QVERIFY(writeFile(text, "Key;Name\n1;Ann\n"));
        const QString unrelated = buildWorkbook(
            m_dir, "unrelated",
            QJsonObject{
                {"sheets", QJsonArray{QJsonObject{{"name", "Other"}, {"cells", QJsonObject{{"A1", 1}}}}}},
                {"names", QJsonArray{QJsonValue(nameRow("Elsewhere", "Other!$A$1"))}}},
            &error);
        QVERIFY2(!unrelated.isEmpty(), qPrintable(error));
        // clang-format off
        QTest::newRow("missing file")    << missing << 2 << kOpenFailure.arg(missing) << QStringList{};
        QTest::newRow("not a workbook")  << text << 2 << kOpenFailure.arg(text) << QStringList{};
        QTest::newRow("no name matches") << unrelated << 1 << "No fields updated" << QStringList{};
        QTest::newRow("fields to update") << m_main << 0 << "" << QStringList{"Main"};
        // clang-format on
    }

    // Loaded on the importer's own thread; the result arrives on this one.
    void resultCodes()
    {
        QFETCH(QString, file);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QStringList, sheets);
        Doc d;
        QVERIFY(d.ok);
        CQstExcelImporter importer(&d.doc.qst, file);
        int got = -1;
        QString text;
        QVERIFY(loadOnThread(importer, got, text));
        QVERIFY(importer.wait(5000));
        QCOMPARE(got, code);
        QCOMPARE(text, message);
        QCOMPARE(importer.importableSheets().values(), sheets);
    }

    // Names that cannot or must not be matched are skipped, and logged where
    // the rules say; the rest lands where it belongs.
    void mainWorkbookImport()
    {
        Doc d;
        QVERIFY(d.ok);
        const QString before = d.state();
        CQstExcelImporter importer(&d.doc.qst);
        QString message;
        QCOMPARE(importer.readWorkbook(m_main, message), 0);
        selectAll(importer);
        QCOMPARE(importer.prepare(message), 0);
        QCOMPARE(message, QString());
        QCOMPARE(d.state(), before);

        const QStringList log = d.doc.log();
        for (const QString& line :
             {QString(
                  "DBG Skipped global name 'Amount' from 'Amount': ambiguous name should have pattern name"),
              QString("DBG Skipped global name 'Nope'('Nope') from 'Main': not found in qst or control or "
                      "hyperlink"),
              QString("DBG Skipped global name 'Total'('Total') from 'Main': not found in qst or control or "
                      "hyperlink"),
              QString(
                  "DBG Skipped global name 'File'('People?File') from 'Main': not found in qst or control or "
                  "hyperlink"),
              QString("DBG Skipped global name 'Doc'('Doc') from 'Main': not found in qst or control or "
                      "hyperlink"),
              QString("DBG SANITY: CompPoints.Count <> List.Count: 3 1")})
            QVERIFY2(log.contains(line), qPrintable(line + "\n" + log.join('\n')));
        for (const QString& line : log) {
            QVERIFY2(!line.contains("Print_Area") && !line.contains("_xlfn"), qPrintable(line));
        }

        // Empty lines are dropped wherever they lie, not only at the end.
        QCOMPARE(int(importer.patternRows().size()), 2);
        for (const ExcelPatternImport& entry : importer.patternRows()) {
            const DiffableExcelPattern rows(entry.pattern, entry.values);
            QStringList texts;
            for (int i = 0; i < rows.rowCount(); ++i)
                texts << textOf(rows.row(i));
            if (entry.pattern == d.people)
                QCOMPARE(texts,
                         (QStringList{"Amount=10;Key=1;Name=Ann;Pick=a", "Amount=20;Key=2;Name=Bob;Pick=z",
                                      "Amount=30;Key=3;Name=Cy;Pick=b"}));
            else
                QCOMPARE(texts, (QStringList{"Amount=5;Label=L1", "Amount=6;Label=L2"}));
        }

        takeAllRows(importer);
        QCOMPARE(importer.apply(), 0);
        // The attachment cells and the component of three cells stay as they were;
        // the values outside the lists are refused and listed.
        QCOMPARE(d.state(), QString("Hello,,,,, / 1|Ann|10|a|;2|Bob|20||;3|Cy|30|b| / L1|5;L2|6"));
        QCOMPARE(importer.importedPatternCount(), 2);
        QCOMPARE(importer.importedRowCount(), 5);
        QCOMPARE(importer.updatedFieldCount(), 2);
        QCOMPARE(importer.invalidValueCount(), 2);
        QCOMPARE(int(importer.invalidValues().size()), 1);
        QCOMPARE(importer.invalidValues().front().label, QString("Pick"));
        QCOMPARE(importer.invalidValues().front().message,
                 QString("\"z\" does not belong to all possible values of \"Pick\"."));
        const std::vector<InvalidValue> refused = KSUI::refusedClipboardValues(importer.appliedValues());
        QCOMPARE(int(refused.size()), 1);
        QCOMPARE(refused.front().label, QString("Color"));
        QCOMPARE(refused.front().text, QString("w"));
        QVERIFY2(refused.front().message.contains("does not belong"),
                 qPrintable(refused.front().message + "|" + d.doc.log().join('\n')));

        // One undo step takes the whole import back.
        d.doc.qst.cancelManager().undo();
        QCOMPARE(d.state(), before);
    }

    void missingFooter()
    {
        Doc d;
        QVERIFY(d.ok);
        const QString before = d.state();
        const QString file = buildWorkbook(m_dir, "nofooter", withoutName(mainSpec(), "People.FOOTER"));
        QVERIFY(!file.isEmpty());
        CQstExcelImporter importer(&d.doc.qst);
        QString message;
        QCOMPARE(importer.readWorkbook(file, message), 0);
        selectAll(importer);
        QCOMPARE(importer.prepare(message), 2);
        QCOMPARE(message,
                 QString("This Excel workbook is not consistent with import.\n\nComponents from pattern "
                         "\"People\" have equivalent Excel named ranges in the workbook, but the named "
                         "range marking the end of pattern (People.FOOTER) does not exist.\n\nContact "
                         "your administrator or the manager of the project."));
        QVERIFY(importer.patternRows().empty());
        QCOMPARE(d.state(), before);
    }

    // Two local .MO names on one sheet, for two groups: the analysis fails and
    // names both groups.
    void sheetInTwoMultitabGroups()
    {
        QstPackage package;
        package.sheets({"Intro", "T1", "T2"})
            .components("<c t=\"e\" h=\"Note\"/>")
            .sheet(1, "<rows><r r=\"2\"><c c=\"1\" q=\"0\"/></r></rows>")
            .containers("<multitabs><g name=\"G1\"><sheets><s i=\"1\"/></sheets></g>"
                        "<g name=\"G2\"><sheets><s i=\"2\"/></sheets></g></multitabs>");
        for (const QString& group : {QString("G1"), QString("G2")}) {
            package.part(QString("answers/%1/item0/##root##.xml").arg(group), "<root/>");
            package.part(QString("answers/%1/items.xml").arg(group),
                         ("<root><item>" + group.toLower() + "x</item></root>").toUtf8());
        }
        LoggedQst doc(QStringLiteral("en-US"));
        QVERIFY2(doc.load(package) == 0, qPrintable(doc.errorText));
        const QString file = buildWorkbook(
            m_dir, "twogroups",
            QJsonObject{{"sheets", QJsonArray{QJsonObject{
                                       {"name", "S"}, {"cells", QJsonObject{{"A1", "g1x"}, {"B1", "g2x"}}}}}},
                        {"names", QJsonArray{nameRow("G1.MO", "S!$A$1", 0), nameRow("G2.MO", "S!$B$1", 0),
                                             nameRow("Note", "S!$A$2", 0)}}});
        QVERIFY(!file.isEmpty());
        CQstExcelImporter importer(&doc.qst);
        QString message;
        QCOMPARE(importer.readWorkbook(file, message), 2);
        QVERIFY(importer.importableSheets().isEmpty());
        // Names are walked from the last: G2 is recorded first.
        QCOMPARE(message,
                 QString("This Excel workbook is notconsistent with a multisheet import.\n\nSheet \"S\" can "
                         "not be used for import in both multi sheet groups \"G2\" and \"G1\".\nOnly one "
                         "local named range ending with .MO is accepted per Excel sheet.\n\nContact your "
                         "administrator or the manager of the project."));
    }

    // A local name on an item sheet fills that item's sheet.
    void multitabItemName()
    {
        QstPackage package;
        package.sheets({"Intro", "T1"})
            .components("<c t=\"e\" h=\"Note\"/>")
            .sheet(1, "<rows><r r=\"2\"><c c=\"1\" q=\"0\"/></r></rows>")
            .containers("<multitabs><g name=\"G1\"><sheets><s i=\"1\"/></sheets></g></multitabs>");
        for (int i = 0; i < 2; ++i)
            package.part(QString("answers/G1/item%1/##root##.xml").arg(i), "<root/>");
        package.part("answers/G1/items.xml", "<root><item>X</item><item>Y</item></root>");
        LoggedQst doc(QStringLiteral("en-US"));
        QVERIFY2(doc.load(package) == 0, qPrintable(doc.errorText));
        QCOMPARE(doc.sheetNames(), (QStringList{"Intro", "X", "Y"}));
        const QString file = buildWorkbook(
            m_dir, "items",
            QJsonObject{
                {"sheets",
                 QJsonArray{QJsonObject{{"name", "Y"}, {"cells", QJsonObject{{"A1", "Y"}, {"A2", "for Y"}}}},
                            QJsonObject{{"name", "Lost"}, {"cells", QJsonObject{{"A2", "lost"}}}}}},
                {"names", QJsonArray{nameRow("G1.MO", "Y!$A$1", 0), nameRow("Note", "Y!$A$2", 0),
                                     nameRow("Note", "Lost!$A$2", 1)}}});
        QVERIFY(!file.isEmpty());
        CQstExcelImporter importer(&doc.qst);
        QString message;
        QCOMPARE(importer.readWorkbook(file, message), 0);
        QCOMPARE(importer.importableSheets().values(), QStringList{"Y"});
        QVERIFY(doc.logHas("DBG Skipped local name 'Note': sheet 'Lost' not on multitab"));
        selectAll(importer);
        QCOMPARE(importer.prepare(message), 0);
        QCOMPARE(importer.apply(), 0);
        CWorkbook* book = doc.qst.workbook();
        QCOMPARE(book->sheetByName("Y", nullptr)->cellEditText(1, 2), QString("for Y"));
        QCOMPARE(book->sheetByName("X", nullptr)->cellEditText(1, 2), QString());
    }

    void hostileFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logged");
        const QString truncated = m_dir.filePath("truncated.xlsx");
        {
            QFile main(m_main);
            QVERIFY(main.open(QIODevice::ReadOnly));
            const QByteArray bytes = main.readAll();
            QVERIFY(writeFile(truncated, bytes.left(bytes.size() / 2)));
        }
        // 64 MiB of blanks in a package of a few tens of kilobytes.
        const QString bomb = m_dir.filePath("bomb.xlsx");
        QVERIFY(writeFile(bomb, xlsxWithSheet(sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" +
                                                       QByteArray(64 << 20, ' ') + "</t></is></c></row>"))));
        // Rows past the last a sheet can have are never read.
        const QString tall = m_dir.filePath("tall.xlsx");
        {
            QByteArray rows;
            rows.reserve(2000000 * 40);
            for (int r = 1; r <= 2000000; ++r)
                rows += "<row r=\"" + QByteArray::number(r) + "\"><c><v>" + QByteArray::number(r) +
                        "</v></c></row>";
            QVERIFY(writeFile(tall, xlsxWithSheet(sheetXml(rows))));
        }
        // clang-format off
        QTest::newRow("truncated workbook") << truncated << 2 << kOpenFailure.arg(truncated) << "Could not open";
        QTest::newRow("zip bomb")           << bomb << 2 << kOpenFailure.arg(bomb) << "inflates beyond its limits";
        QTest::newRow("2,000,000 rows")     << tall << 0 << "" << "Excel workbook read in";
        // clang-format on
    }

    // A clear message or a bounded load, and the questionnaire untouched.
    void hostileFiles()
    {
        QFETCH(QString, file);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, logged);
        Doc d;
        QVERIFY(d.ok);
        const QString before = d.state();
        CQstExcelImporter importer(&d.doc.qst, file);
        QElapsedTimer timer;
        timer.start();
        int got = -1;
        QString text;
        QVERIFY(loadOnThread(importer, got, text, 120000));
        QVERIFY2(timer.elapsed() < 120000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY2(got == code, qPrintable(d.doc.log().join('\n')));
        QCOMPARE(text, message);
        QCOMPARE(d.state(), before);
        QVERIFY2(d.doc.log().join('\n').contains(logged), qPrintable(d.doc.log().join('\n')));
        if (code == 0) {
            // Head at A1 is the only name; the sheet stops at the last row a sheet can have.
            QCOMPARE(importer.importWorkbook().sheet(0)->maxUsedRow(), kMaxRow);
            selectAll(importer);
            QString prepared;
            QCOMPARE(importer.prepare(prepared), 0);
            QCOMPARE(importer.apply(), 0);
            QCOMPARE(d.sheet->cellEditText(1, 1), QString("1"));
        }
    }

private:
    QTemporaryDir m_dir;
    QString m_main;
};

QTEST_MAIN(TestExcelImporter)
#include "tst_excel_importer.moc"
