// Export of a questionnaire to an XLSX workbook, read back by openpyxl and, for
// its values, converted to CSV by LibreOffice: sheet names, defined names,
// hidden sheets, and a questionnaire left as it was.
#include "qst/qst_test_document.h"

#include "core/localization/localization.h"
#include "core/number/units.h"
#include "qst/multitab_group.h"
#include "qst/package/qst_export.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_sheet.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using KSTest::QstPackage;
using namespace KS;

namespace {

// Prints the exported workbook, one fact a line: sheets with their states,
// defined names with their scope and reference, then the named cells' texts.
const char* const kReadBack = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    print("sheet|%s|%s" % (ws.title, ws.sheet_state))
for dn in wb.defined_names.definedName:
    print("name|%s|%s|%s" % (dn.name, "" if dn.localSheetId is None else dn.localSheetId, dn.attr_text))
for title, ref in [(t, r) for t, r in [(a.split("|")[0], a.split("|")[1]) for a in sys.argv[2:]]]:
    v = wb[title][ref].value
    print("cell|%s!%s|%s" % (title, ref, "" if v is None else v))
)";

// Runs the script above with the workbook path as its first argument and the cells, written
// "title|ref", after it. If Python cannot start, fails or runs over ten minutes, the result is a
// single line with its error output, so a comparison by the caller fails and shows the reason.
QStringList readBack(const QString& path, const QStringList& cells = QStringList())
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{"-c", kReadBack, path} + cells);
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        return {QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError())};
    // Every fact takes one line, so a cell text with a line break would be split into several
    // entries.
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Components: Name, Amount, Grp (named like the group). Sheets: "a/b" with Name
// at A1 and pattern Lines A5:A5 (two lines of Amount, a total in C1), "a_b"
// with a formula on the first sheet and a link to "Kept" at B1, "a:b", a hidden sheet with eit 2 and one
// with eit 0, and two item sheets of group Grp: "Item1" with its item-name
// cell at B2, "Item2" without.
struct ExportFixture
{
    // Loads the package, then adds what the package does not give: typed answers, sheet states and
    // the group. Tests must check ok before they use the sheets.
    ExportFixture() : doc(QStringLiteral("en-US"))
    {
        ok =
            doc.load(QstPackage()
                         .components("<c t=\"e\" h=\"Name\"/><c t=\"e\" h=\"Amount\" type=\"2\"/>"
                                     "<c t=\"o\" h=\"Grp\"/><c t=\"h\" h=\"Link\"/>")
                         .sheets({"a/b", "a_b", "a:b", "Gone", "Kept", "Item1", "Item2"})
                         .sheet(0, "<rows><r r=\"1\"><c c=\"1\" q=\"0\"/><c c=\"3\"><f>SUM(A5:A6)</f></c></r>"
                                   "<r r=\"5\"><c c=\"1\" q=\"1\"/></r></rows>")
                         .sheet(1, "<hyperlinks><l c=\"B1\"><f>\"qstp://Kept\"</f></l></hyperlinks>"
                                   "<rows><r r=\"1\"><c c=\"1\"><f>'a/b'!A1&amp;\"!\"</f></c>"
                                   "<c c=\"2\" h=\"0\" q=\"3\"><v t=\"3\">Go</v></c></r></rows>")
                         .sheet(5, "<rows><r r=\"2\"><c c=\"2\" q=\"2\"/></r></rows>")
                         .containers("<patterns><p s=\"0\" name=\"Lines\" range=\"A5:A5\" irange=\"A5:A6\" "
                                     "addline=\"1\"/></patterns>")) == 0;
        // A failed load would not have the seven sheets that the calls below reach by index.
        if (!ok)
            return;
        CQstWorkbook* book = doc.qst.workbook();
        // Turns the initial range A5:A6 into two real lines, so row 6 is the second line before
        // its amount is typed in.
        sheet(0)->findPattern("Lines")->expandInitialLines();
        // The column comes before the row: these are A1, A5 and A6. The two amounts make C1,
        // SUM(A5:A6), come to 2.5 + 4 = 6.5.
        sheet(0)->setCellInput("Alice", 1, 1);
        sheet(0)->setCellInput("2.5", 1, 5);
        sheet(0)->setCellInput("4", 1, 6);
        // Both sheets get the same hidden state and differ only in hideKind. The export leaves out
        // "Gone", with 2, and writes "Kept" as a hidden sheet.
        sheet(3)->hideKind = 2;
        book->setSheetState(sheet(3), CSheet::StateHidden);
        book->setSheetState(sheet(4), CSheet::StateHidden);
        group.setName("Grp");
        // Makes Paris item 0 on "Item1" and Lyon item 1 on "Item2".
        for (int i : {5, 6}) {
            sheet(i)->setMultitabGroup(&group);
            sheet(i)->setMultitabItem(i == 5 ? "Paris" : "Lyon", i - 5);
        }
        // The free cell search passes over a styled A1 and the written B1.
        sheet(6)->setCellInput("x", 2, 1);
        book->recalc(RecalcAll, true);
    }

    // Indexes count from 0 in the order of the list given to sheets(), from "a/b" at 0 to "Item2"
    // at 6. The index is not checked here.
    CQstSheet* sheet(int i) const { return static_cast<CQstSheet*>(doc.qst.workbook()->sheet(i)); }

    LoggedQst doc;
    // Must stay declared after doc, as its initialiser takes the address of the questionnaire in
    // it.
    CQstMultitabGroup group{&doc.qst};
    bool ok = false;
};

} // namespace

class TestQstExport : public QObject
{
    Q_OBJECT

private slots:
    // The language is fixed because the error texts of the export are compared in English.
    void initTestCase()
    {
        setLogicalDpiOverride(96);
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
    }

    // Checks the renaming together with everything that refers to the renamed sheets: defined
    // names, formulas and link targets.
    void workbookReadByOpenpyxl()
    {
        ExportFixture f;
        QVERIFY(f.ok);
        QTemporaryDir dir;
        const QString path = dir.filePath("out.xlsx");
        QStringList warnings;
        QString error;
        QVERIFY(exportQuestionnaireToXlsx(&f.doc.qst, path, warnings, error));
        QCOMPARE(error, QString());
        // Cells are asked for by their exported titles, so "a_b0" here is the sheet called "a_b"
        // in the questionnaire.
        const QStringList lines = readBack(path, {"a_b0|A1", "Item2|A1", "Item1|B2", "a_b0|B1"});
        // "a/b" comes first and takes "a_b", so the real "a_b" has to become "a_b0" and "a:b"
        // becomes "a_b1". The scope numbers 4 and 5 of Grp.MO count exported sheets from 0,
        // without "Gone". The footer of Lines is at row 7, right after its two lines in rows 5 and
        // 6. "Item2" has no item-name cell, so Lyon is written to its free cell A1.
        const QStringList expected{
            "sheet|a_b|visible",
            "sheet|a_b0|visible",
            "sheet|a_b1|visible",
            "sheet|Kept|hidden",
            "sheet|Item1|visible",
            "sheet|Item2|visible",
            "name|Grp.MO|4|Item1!$B$2",
            "name|Grp.MO|5|Item2!$A$1",
            "name|Lines.FOOTER||a_b!$A$7",
            "name|Lines?Amount||a_b!$A$5",
            "name|Link||a_b0!$B$1",
            "name|Name||a_b!$A$1",
            "cell|a_b0!A1|=a_b!A1&\"!\"",
            "cell|Item2!A1|Lyon",
            "cell|Item1!B2|Paris",
            // A link cell leaves a HYPERLINK formula to the renamed target.
            "cell|a_b0!B1|=HYPERLINK(\"#Kept!A1\",\"Go\")",
        };
        // Joined into one text so that a failure prints both lists whole instead of the first
        // difference.
        QCOMPARE(lines.join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));
    }

    // Lets another program read the file and compares the values it gets, where the openpyxl test
    // sees formulas. A CSV conversion writes only the first sheet, here "a/b".
    void valuesConvertedByLibreOffice()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            QSKIP("LibreOffice is not installed (scripts/setup-deps installs it)");
        ExportFixture f;
        QVERIFY(f.ok);
        QTemporaryDir dir;
        const QString path = dir.filePath("values.xlsx");
        QStringList warnings;
        QString error;
        QVERIFY(exportQuestionnaireToXlsx(&f.doc.qst, path, warnings, error));
        QProcess office;
        // A profile of its own in the temporary folder keeps the conversion apart from the user's
        // settings and from a LibreOffice that is already running, which would otherwise take over
        // the command. The output takes the base name of the input, hence values.csv.
        office.start(soffice, {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless",
                               "--convert-to", "csv", "--outdir", dir.path(), path});
        QVERIFY(office.waitForFinished(600000));
        QFile csv(dir.filePath("values.csv"));
        QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(QString::fromUtf8(office.readAllStandardError())));
        const QStringList rows =
            QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The sheet is three columns wide because of C1, so a blank row is written as ",," and is
        // not skipped as empty. List positions therefore match the rows: 0 is row 1 and 4 is row
        // 5.
        QCOMPARE(rows.value(0), QString("Alice,,6.5"));
        QCOMPARE(rows.value(4), QString("2.5,,"));
        QCOMPARE(rows.value(5), QString("4,,"));
    }

    // Runs the same checks after a successful export and after one that fails to open its file,
    // since the questionnaire has to come back unchanged either way.
    void questionnaireUnchanged_data()
    {
        QTest::addColumn<bool>("badPath");
        QTest::newRow("written") << false;
        QTest::newRow("file cannot be opened") << true;
    }
    void questionnaireUnchanged()
    {
        QFETCH(bool, badPath);
        ExportFixture f;
        QVERIFY(f.ok);
        QTemporaryDir dir;
        // The folder does not exist, so the file cannot be created there.
        const QString path = badPath ? dir.filePath("missing/folder/out.xlsx") : dir.filePath("out.xlsx");
        const QStringList namesBefore = f.doc.sheetNames();
        QStringList warnings;
        QString error;
        QCOMPARE(exportQuestionnaireToXlsx(&f.doc.qst, path, warnings, error), !badPath);
        QCOMPARE(error, badPath ? QString("File cannot be opened for saving.") : QString());
        QCOMPARE(f.doc.sheetNames(), namesBefore);
        // This is A1 of "Item2", the cell where the exported file has Lyon.
        QVERIFY(f.sheet(6)->cell(1, 1).value().isEmpty()); // the fill cell is empty again
        // The formula still names the sheet as 'a/b', although the exported file says a_b.
        QCOMPARE(f.sheet(1)->cell(1, 1).editText(), QString("='a/b'!A1&\"!\""));
        QCOMPARE(f.sheet(0)->findPattern("Lines")->lineCount(), 2);
        // What the export changes for its own use must leave no undo step and must not mark the
        // questionnaire as modified.
        QCOMPARE(f.doc.qst.cancelManager().undoCount(), 0);
        QVERIFY(!f.doc.qst.isModified());
    }

    void sheetNameCandidates_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("exported");
        const QString x40 = QString(40, 'x');
        // clang-format off
        QTest::newRow("sanitized, then numbered") << QStringList{"a/b", "a_b", "a?b"} << QStringList{"a_b", "a_b0", "a_b1"};
        // The first name is cut to the 31 characters that Excel allows. For a numbered name the
        // base is cut to 28, which leaves room for a counter of up to three digits, so the second
        // name is 28 characters and a "0".
        QTest::newRow("40 characters cut to 31")  << QStringList{x40 + "1", x40 + "2"} << QStringList{QString(31, 'x'), QString(28, 'x') + "0"};
        // "d:ata" becomes "d_ata", which "d/ata" then finds taken, so it gets the counter 0.
        QTest::newRow("case-insensitive")         << QStringList{"Data", "d:ata", "d/ata"} << QStringList{"Data", "d_ata", "d_ata0"};
        // clang-format on
    }
    void sheetNameCandidates()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, exported);
        LoggedQst doc(QStringLiteral("en-US"));
        QCOMPARE(doc.load(QstPackage().sheets(names)), 0);
        QTemporaryDir dir;
        QStringList warnings;
        QString error;
        QVERIFY(exportQuestionnaireToXlsx(&doc.qst, dir.filePath("n.xlsx"), warnings, error));
        QStringList sheets;
        // Keeps only the sheet lines of the read-back and takes their second field, the title.
        for (const QString& line : readBack(dir.filePath("n.xlsx")))
            if (line.startsWith("sheet|"))
                sheets << line.section('|', 1, 1);
        QCOMPARE(sheets, exported);
    }

    void noNameLeft()
    {
        // 1,002 names that all cut to the same 31 characters: the counter reaches 1000.
        QStringList names;
        // The first name takes the 31 characters as they are, and the next thousand take the
        // counters 0 to 999. That makes 1,001 names, so the last of the 1,002 finds none, and the
        // error quotes it.
        for (int i = 0; i < 1002; ++i)
            names << QString(31, 'p') + QString::number(i);
        LoggedQst doc(QStringLiteral("en-US"));
        QCOMPARE(doc.load(QstPackage().sheets(names)), 0);
        QTemporaryDir dir;
        const QString path = dir.filePath("none.xlsx");
        QStringList warnings;
        QString error;
        QVERIFY(!exportQuestionnaireToXlsx(&doc.qst, path, warnings, error));
        QCOMPARE(error, QString("Cannot find name for sheet '%1'").arg(names.last()));
        // A failed naming must leave no file behind, not even a partial one.
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(TestQstExport)
#include "tst_qst_export.moc"
