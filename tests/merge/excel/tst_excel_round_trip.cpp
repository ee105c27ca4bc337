// The questionnaire's own Excel export, edited by openpyxl (values changed,
// lines added and removed) and imported again: the questionnaire then holds
// exactly the edited values; the same workbook written again by LibreOffice
// imports the same.
#include "excel_import_fixture.h"

#include "core/localization/localization.h"
#include "core/number/units.h"
#include "merge/diff/diff.h"
#include "merge/diff/diffable_pattern.h"
#include "merge/diff/merge_fixture.h"
#include "qst/package/qst_export.h"
#include "support/package_builder.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace KS;
using namespace KSTest;

namespace {

// Every used cell of every sheet as edit texts, "Sheet!R1C1=text".
QStringList dumpDocument(CQst& qst)
{
    QStringList cells;
    CWorkbook* book = qst.workbook();
    for (int i = 0; i < book->sheetCount(); ++i) {
        CSheet* sheet = book->sheet(i);
        for (int r = 1; r <= sheet->maxUsedRow(); ++r) {
            for (int c = 1; c <= sheet->maxUsedColumn(); ++c) {
                const QString text = sheet->cellEditText(c, r);
                if (!text.isEmpty())
                    cells << QString("%1!R%2C%3=%4").arg(sheet->name()).arg(r).arg(c).arg(text);
            }
        }
    }
    return cells;
}

// Loads, prepares every sheet, takes the workbook's rows and applies; the
// number of patterns whose lines differed from the workbook.
int importAll(CQst& qst, const QString& file, QString& error)
{
    CQstExcelImporter importer(&qst);
    const int loaded = importer.readWorkbook(file, error);
    if (loaded != 0)
        return -1;
    selectAll(importer);
    if (importer.prepare(error) != 0)
        return -1;
    int differing = 0;
    for (const ExcelPatternImport& entry : importer.patternRows()) {
        const DiffablePattern local(entry.pattern);
        const DiffableExcelPattern remote(entry.pattern, entry.values);
        if (!diff(local, remote, true, true).isIdentical())
            ++differing;
    }
    takeAllRows(importer);
    importer.apply();
    return differing;
}

// The workbook written again by LibreOffice; empty when it is not installed.
QString throughLibreOffice(const QTemporaryDir& dir, const QString& file, QString& error)
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        return QString();
    const QString out = dir.filePath("lo");
    QDir().mkpath(out);
    QProcess process;
    process.start(soffice, {"-env:UserInstallation=file://" + dir.filePath("lo-profile"), "--headless",
                            "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", out, file});
    if (!process.waitForFinished(600000)) {
        process.kill();
        process.waitForFinished();
        error = "soffice did not end";
        return QString();
    }
    const QString written = QDir(out).filePath(QFileInfo(file).fileName());
    if (!QFile::exists(written))
        error = QString::fromLocal8Bit(process.readAllStandardError());
    return QFile::exists(written) ? written : QString();
}

} // namespace

class TestExcelRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setLogicalDpiOverride(96);
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
        const PythonRun probe = runPython({"-c", "import openpyxl"});
        KS_VERIFY_PYTHON(probe);
    }

    // The keyed pattern: a value changed, the first line emptied (removed), a
    // line written on the footer's row (added).
    void keyedPattern()
    {
        QTemporaryDir dir;
        PeopleFixture f({"1|Ann|10|a", "2|Bob|20|b", "3|Cy|30|c"});
        QVERIFY(f.ok);
        const QString exported = dir.filePath("people.xlsx");
        QStringList warnings;
        QString error;
        QVERIFY2(exportQuestionnaireToXlsx(&f.doc.qst, exported, warnings, error), qPrintable(error));
        const QString edited = editWorkbook(
            dir, exported, "people-edited",
            QJsonArray{QJsonArray{"set", "Sheet1", "B6", "Robert"}, QJsonArray{"set", "Sheet1", "C7", 35},
                       QJsonArray{"clear_row", "Sheet1", 5}, QJsonArray{"set", "Sheet1", "A8", "4"},
                       QJsonArray{"set", "Sheet1", "B8", "Dee"}, QJsonArray{"set", "Sheet1", "C8", 40},
                       QJsonArray{"set", "Sheet1", "D8", "a"}, QJsonArray{"move_name", "People.FOOTER", 1}},
            &error);
        QVERIFY2(!edited.isEmpty(), qPrintable(error));
        const QStringList expected{"2|Robert|20|b", "3|Cy|35|c", "4|Dee|40|a"};

        QCOMPARE(importAll(f.doc.qst, edited, error), 1);
        QCOMPARE(f.lines(), expected);
        // The rest of the sheet as it was: three lines again, the text below them in place.
        QCOMPARE(f.sheet->cellEditText(1, 11), QString("below"));

        PeopleFixture g({"1|Ann|10|a", "2|Bob|20|b", "3|Cy|30|c"});
        const QString rewritten = throughLibreOffice(dir, edited, error);
        if (rewritten.isEmpty() && error.isEmpty())
            QSKIP("LibreOffice (package libreoffice-calc) is not installed");
        QVERIFY2(!rewritten.isEmpty(), qPrintable(error));
        QCOMPARE(importAll(g.doc.qst, rewritten, error), 1);
        QCOMPARE(g.lines(), expected);
    }

    // A pattern's own export imported back, a date and a time never answered on
    // one line: identical data writes nothing, adds no undo entry and leaves
    // nothing to save.
    void ownExportOfUnansweredDates()
    {
        QTemporaryDir dir;
        PeopleFixture f({"1|Ann|10|a|||3/14/2024|9:30:00 AM", "2|Bob|20|b"}, true, true);
        QVERIFY(f.ok);
        const QStringList before = f.dump();
        const QString exported = dir.filePath("dated.xlsx");
        QStringList warnings;
        QString error;
        QVERIFY2(exportQuestionnaireToXlsx(&f.doc.qst, exported, warnings, error), qPrintable(error));
        QCOMPARE(importAll(f.doc.qst, exported, error), 0);
        QCOMPARE(f.dump(), before);
        QCOMPARE(f.history().undoCount(), 0);
        QVERIFY(!f.doc.qst.isModified());
    }

    // The sample questionnaire: its export imports as identical data, its two
    // empty visit lines included (the workbook gives no row for them), so
    // nothing is recorded and nothing is left to save; edited values outside
    // patterns come back exactly, nothing else moves.
    void sample()
    {
        QTemporaryDir dir;
        LoggedQst doc(QStringLiteral("en-US"));
        QString error;
        QCOMPARE(doc.qst.loadFromData(sampleQuestionnaire().bytes(), error), 0);
        CQstPatternBuilder* visits = doc.qst.findPattern("Visits");
        QVERIFY(visits);
        QCOMPARE(visits->lineCount(), 2);
        QVERIFY(!doc.qst.isModified());
        const QStringList before = dumpDocument(doc.qst);
        const QString exported = dir.filePath("sample.xlsx");
        QStringList warnings;
        QVERIFY2(exportQuestionnaireToXlsx(&doc.qst, exported, warnings, error), qPrintable(error));

        QCOMPARE(importAll(doc.qst, exported, error), 0);
        const QStringList same = dumpDocument(doc.qst);
        QStringList added;
        for (const QString& cell : same) {
            if (!before.contains(cell))
                added << cell;
        }
        QVERIFY2(same == before, qPrintable(added.join('\n')));
        QCOMPARE(visits->lineCount(), 2);
        QCOMPARE(doc.qst.cancelManager().undoCount(), 0);
        QVERIFY(!doc.qst.isModified());

        const QString edited = editWorkbook(
            dir, exported, "sample-edited",
            QJsonArray{QJsonArray{"set_name", "Name", "Zoé Martin"}, QJsonArray{"set_name", "Amount", 1234}},
            &error);
        QVERIFY2(!edited.isEmpty(), qPrintable(error));
        QCOMPARE(importAll(doc.qst, edited, error), 0);
        QStringList after = dumpDocument(doc.qst);
        QStringList changed;
        for (const QString& cell : after) {
            if (!before.contains(cell))
                changed << cell;
        }
        QCOMPARE(changed, (QStringList{"Questionnaire!R3C2=Zoé Martin", "Questionnaire!R10C2=1234"}));
        for (const QString& cell : before) {
            QVERIFY2(after.contains(cell) || cell.startsWith("Questionnaire!R3C2=") ||
                         cell.startsWith("Questionnaire!R10C2="),
                     qPrintable(cell));
        }

        LoggedQst again(QStringLiteral("en-US"));
        QCOMPARE(again.qst.loadFromData(sampleQuestionnaire().bytes(), error), 0);
        const QString rewritten = throughLibreOffice(dir, edited, error);
        if (rewritten.isEmpty() && error.isEmpty())
            QSKIP("LibreOffice (package libreoffice-calc) is not installed");
        QVERIFY2(!rewritten.isEmpty(), qPrintable(error));
        QCOMPARE(importAll(again.qst, rewritten, error), 0);
        QCOMPARE(dumpDocument(again.qst), after);
    }
};

QTEST_MAIN(TestExcelRoundTrip)
#include "tst_excel_round_trip.moc"
