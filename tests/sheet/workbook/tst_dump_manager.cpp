/*
 * Builds small workbooks, dumps them into a temporary folder and compares the files line by line.
 * One file is written for each requested category, its name made of a base name, the category and
 * an extension, and a line holds the cell address followed by fields separated by tabs. The tests
 * cover the marking of volatile values, the row order, the byte order marks, the rules attached to
 * cells and the error texts of failed writes.
 */
#include "sheet/rules/conditioning.h"
#include "sheet/rules/hyperlink.h"
#include "sheet/rules/validation_constraint.h"
#include "sheet/workbook/data_source.h"
#include "sheet/workbook/dump_manager.h"
#include "sheet/workbook/workbook.h"

#include "sheet/a1_test_refs.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace KS;

namespace {

void put(CSheet* sheet, const char* cell, const QString& input)
{
    const CellAddress at = cellAt(cell);
    sheet->setCellInput(input, cellColumn(at), cellRow(at));
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    // The word stands in for a file that can't be opened, so a dump that was not written can't
    // pass for an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("missing");
    return file.readAll();
}

// The lines of a UTF-8 dump file, without its byte order mark.
QStringList linesOf(const QString& path)
{
    QString text = QString::fromUtf8(bytesOf(path));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Lines end in CR LF. A lone line feed does not split, so one that slipped through from a cell
    // would stay visible inside its line.
    QStringList lines = text.split("\r\n");
    // The terminator of the last line leaves one empty piece at the end. No more than one is
    // removed, so a surplus blank row would still be noticed.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool dumpInto(CWorkbook& book, const QString& dir, int categories, bool markVolatile,
              QString* error = nullptr, bool utf16 = false)
{
    CDumpManager dumper(&book, book.culture(), 0, 0, markVolatile, false, utf16);
    QString text;
    const bool ok = dumper.dump(dir, "Answer", ".dump", categories, text);
    // The text is handed on whether or not the dump worked; callers that don't need it pass
    // nothing.
    if (error)
        *error = text;
    return ok;
}

} // namespace

class TestDumpManager : public QObject
{
    Q_OBJECT

private slots:
    void volatileValuesAreMarked_data()
    {
        QTest::addColumn<bool>("markVolatile");
        // clang-format off
        QTest::newRow("marked") << true;
        QTest::newRow("real values") << false;
        // clang-format on
    }
    void volatileValuesAreMarked()
    {
        QFETCH(bool, markVolatile);
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("Sheet1", -1);
        put(s, "A1", "=NOW()");
        // Depends on the volatile A1 and so counts as volatile too, while the constant in C1 does
        // not.
        put(s, "B1", "=A1+1");
        put(s, "C1", "7");
        // The formulas need results before the dump reads the values.
        book.recalc(RecalcAll, true);
        QTemporaryDir dir;
        QVERIFY(dumpInto(book, dir.path(), CDumpManager::Values, markVolatile));
        const QStringList lines = linesOf(dir.filePath("AnswerValues.dump"));
        // Has to come before the lines are indexed, since a shorter list would be read past its
        // end.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[2], QString("Sheet1!C1\t7"));
        // The time itself differs from run to run, so the test asks whether the marker is there,
        // not what the value is.
        QCOMPARE(lines[0].section('\t', 1) == "##VolatileValue##", markVolatile);
        QCOMPARE(lines[1].section('\t', 1) == "##VolatileValue##", markVolatile);
    }

    void linesAreSortedSheetThenColumnThenRow()
    {
        CWorkbook book("en-US");
        // Inserted in reverse of the expected order, so the sheet order of the workbook can't pass
        // for sorting. Alpha comes before beta, and A2 before B1 because the column counts before
        // the row.
        CSheet* b = book.insertSheet("beta", -1);
        CSheet* a = book.insertSheet("Alpha", -1);
        put(b, "A1", "in b");
        put(a, "B1", "b1");
        // A line feed in a value is dumped as a space, otherwise one cell would take two lines.
        put(a, "A2", "line\nfeed");
        QTemporaryDir dir;
        QVERIFY(dumpInto(book, dir.path(), CDumpManager::Values | CDumpManager::Formulas, false));
        QCOMPARE(linesOf(dir.filePath("AnswerValues.dump")),
                 QStringList({"Alpha!A2\tline feed", "Alpha!B1\tb1", "beta!A1\tin b"}));
        QVERIFY(QFile::exists(dir.filePath("AnswerFormulas.dump")));
        // Categories that were not asked for leave no file behind.
        QVERIFY(!QFile::exists(dir.filePath("AnswerHLinks.dump")));
    }

    void byteOrderMarks()
    {
        CWorkbook book("en-US");
        put(book.insertSheet("S", -1), "A1", "1");
        QTemporaryDir dir;
        QVERIFY(dumpInto(book, dir.path(), CDumpManager::Values, false, nullptr, true));
        // FF FE is the UTF-16 little-endian mark and EF BB BF the UTF-8 one. The second dump goes
        // to the same path, so it must also replace the first file.
        QVERIFY(bytesOf(dir.filePath("AnswerValues.dump")).startsWith("\xFF\xFE"));
        QVERIFY(dumpInto(book, dir.path(), CDumpManager::Values, false));
        QVERIFY(bytesOf(dir.filePath("AnswerValues.dump")).startsWith("\xEF\xBB\xBF"));
    }

    void constraintRulesAreIndexedAndMarked()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("Data", -1);
        auto* c = new CValidationConstraint(s->cell(2, 2));
        QString error;
        // The two numbers after the address decide how the target is dumped: 0, 0 gives B2 and 1,
        // 1 gives $B$2.
        QVERIFY(c->addRule("=TRUE", "ok", {ValidationTarget{cellAt("B2"), 0, 0}}, error));
        QVERIFY(c->addRule("=B2>0", "=\"positive\"", {ValidationTarget{cellAt("B2"), 1, 1}}, error));
        QVERIFY(c->addRule("=FALSE", "never", {}, error));
        s->validations().add(c);
        s->cell(2, 2).setValidationConstraint(c);
        // With -1 in B2 the rule =B2>0 is false, and its row ends in (*). The rule =TRUE before it
        // holds and has no mark; =FALSE after it has none either. A message that is a formula is
        // dumped as its result, positive.
        put(s, "B2", "-1");
        QTemporaryDir dir;
        QVERIFY(dumpInto(book, dir.path(), CDumpManager::ValidationConstraints, false));
        QCOMPARE(linesOf(dir.filePath("AnswerValidationConstraints.dump")),
                 QStringList({"Data!B2\t0\t=TRUE\tok\tB2\t", "Data!B2\t1\t=B2>0\tpositive\t$B$2\t(*)",
                              "Data!B2\t2\t=FALSE\tnever\t\t"}));
    }

    void everyCategoryOfRules()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("Data", -1);
        // The link in B1 is the formula =A1, and its dump line shows both the formula and this
        // text as its result.
        put(s, "A1", "target");
        auto* link = new CHyperlink(s->cell(2, 1));
        QVERIFY(link->setTargetText("=A1"));
        s->hyperlinks().push_back(link);
        s->cell(2, 1).setHyperlink(link);
        // The final semicolon makes a last, empty entry, which is kept: the dump reads Yes,No,
        // with a comma at the end.
        CDataSource* list = CDataSource::fromText("Yes;No;", s->cell(3, 1));
        s->dataSources().push_back(list);
        s->cell(3, 1).setDataSource(list);
        auto* rule = new LockFormulaEntry(s->cell(4, 1));
        QString error;
        // The two limits are dumped in turn; the constant =2 comes out as 2, while =A1 stays a
        // formula.
        QVERIFY(rule->condition.setFromText(CConditionalFormula::CellValue, CConditionalFormula::Between,
                                            "=A1", "=2", error));
        s->lockRules().push_back(rule);
        s->cell(4, 1).setLockFormula(rule);
        CHeaderConditioning* header = CHeaderConditioning::create(
            s->cell(5, 1), "A1=1", rangeAt("B1:B1048575"), 0, book.culture(), 0, error);
        QVERIFY(header);
        s->cell(5, 1).setConditionings(new ConditioningList{header});
        std::unique_ptr<CDefinedName> name = std::make_unique<CDefinedName>();
        name->name = "Rate";
        FormulaReference ref;
        ref.first = ref.last = cellAt("A1");
        ref.sheetName = "Data";
        ref.flags = 15;
        name->setReference(ref);
        book.names().insert(name);

        QTemporaryDir dir;
        // Sets the low sixteen bits, to ask for the categories in one dump.
        const int all = 0xffff;
        QVERIFY(dumpInto(book, dir.path(), all, true));
        QCOMPARE(linesOf(dir.filePath("AnswerHLinks.dump")), QStringList("Data!B1\t=A1\ttarget"));
        QCOMPARE(linesOf(dir.filePath("AnswerDataSources.dump")), QStringList("Data!C1\tYes,No,"));
        QCOMPARE(linesOf(dir.filePath("AnswerLockFormulas.dump")), QStringList("Data!D1\t=A1\t2"));
        QCOMPARE(linesOf(dir.filePath("AnswerConditionings.dump")),
                 QStringList("Data!E1\t" + header->typeName() + "\tB:B\t=A1=1"));
        const QStringList names = linesOf(dir.filePath("AnswerDefinedNames.dump"));
        QCOMPARE(names.size(), 1);
        // Only the beginning and the end of the line are pinned down; fields in between may change
        // without failing the test.
        QVERIFY(names.front().startsWith("Rate\t"));
        QVERIFY(names.front().endsWith("Data!$A$1"));
    }

    void failedWritesAreReported()
    {
        CWorkbook book("en-US");
        put(book.insertSheet("S", -1), "A1", "1");
        QTemporaryDir dir;
        const QString missing = dir.filePath("no/such/folder");
        QString error;
        // Two categories are asked for and both would fail, yet the text compared below holds just
        // the message for the values file.
        QVERIFY(!dumpInto(book, missing, CDumpManager::Values | CDumpManager::Formulas, false, &error));
        QCOMPARE(error, "Dumpvalues[err]: could not open file: " + missing + "/AnswerValues.dump");
        QVERIFY(!dumpInto(book, missing, CDumpManager::DefinedNames, false, &error));
        QVERIFY(error.startsWith("DefinedNames[err]: could not open file: "));

        // A full disk: every byte fails to land, and the dump says so.
        if (!QFile::exists("/dev/full"))
            QSKIP("no /dev/full on this system");
        // On Linux /dev/full can be opened but refuses data for lack of space, so this reaches a
        // failure after the open, which the missing folder can't.
        std::vector<DumpRow> rows{DumpRow("S", cellAt("A1"), "x")};
        QVERIFY(!CDumpManager::writeRows("/dev/full", rows, error, false));
        QVERIFY(!error.isEmpty());
    }

    void rowOrderWithIndexes()
    {
        // The sheet names differ only in case and count as equal, so the number before the tab
        // decides: 9 comes before 10, although as text "10" would come first.
        const DumpRow a("s", cellAt("A1"), "10\tx");
        const DumpRow b("S", cellAt("A1"), "9\tx");
        QVERIFY(compareDumpRows(b, a));
        QVERIFY(!compareDumpRows(a, b));
        QVERIFY(compareDumpRows(DumpRow("S", cellAt("A2"), ""), DumpRow("S", cellAt("B1"), "")));
        // An index that isn't a number does not sort ahead of 1.
        QVERIFY(!compareDumpRows(DumpRow("S", cellAt("A1"), "x\ty"), DumpRow("S", cellAt("A1"), "1\ty")));
    }
};

QTEST_MAIN(TestDumpManager)
#include "tst_dump_manager.moc"
