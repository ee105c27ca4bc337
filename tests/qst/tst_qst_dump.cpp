// The questionnaire dump on a builder package: the PatternKeys and Components
// files byte for byte (byte order mark, "\r\n", sort order), and a failing file.
#include "qst_test_document.h"

#include "qst/qst_dump.h"
#include "qst/qst_sheet.h"
#include "sheet/value/value.h"

#include <QFile>
#include <QtTest>

using KSTest::QstPackage;
using namespace KS;

namespace {
// Components: 0 Name, 1 Pick, 2 Done, 3 Size, 4 Title, 5 Day, 6 Hour, 7 Link,
// 8 File, 9 Bar, 10 Key, 11 a name with a line feed.
// Sheet b: B9 Name, C1 Pick "x"; pattern OnlyDup at D20 (two lines, key Key,
// duplicate message only). Sheet A: A1 Done ... J1 Bar, A2 "Line Feed" with a
// number; pattern Keys at A5:B5 (three lines, key Key, both messages as
// formulas); pattern NoKey at A10 without key.
QstPackage dumpPackage()
{
    return QstPackage()
        .components(
            "<c t=\"e\" h=\"Name\"/><c t=\"c\" h=\"Pick\"/><c t=\"k\" h=\"Done\"/><c t=\"r\" h=\"Size\"/>"
            "<c t=\"o\" h=\"Title\"/><c t=\"d\" h=\"Day\"/><c t=\"t\" h=\"Hour\"/><c t=\"h\" h=\"Link\"/>"
            "<c t=\"a\" h=\"File\"/><c t=\"s\" h=\"Bar\"/><c t=\"e\" h=\"Key\"/><c t=\"e\" "
            "h=\"Line&#10;Feed\"/>")
        .sheets({"b", "A"})
        .sheet(
            0,
            "<rows><r r=\"1\"><c c=\"3\" q=\"1\"><v t=\"3\">x</v></c></r><r r=\"9\"><c c=\"2\" q=\"0\"/></r>"
            "<r r=\"20\"><c c=\"4\" q=\"10\"/></r></rows>")
        .sheet(1, "<rows><r r=\"1\"><c c=\"1\" q=\"2\"/><c c=\"2\" q=\"3\"/><c c=\"3\" q=\"4\"/><c c=\"4\" "
                  "q=\"5\"/>"
                  "<c c=\"5\" q=\"6\"/><c c=\"6\" q=\"7\"/><c c=\"7\" q=\"8\"/><c c=\"8\" q=\"9\"/></r>"
                  "<r r=\"2\"><c c=\"1\" q=\"11\"><v>7</v></c></r>"
                  "<r r=\"5\"><c c=\"1\" q=\"10\"/></r><r r=\"10\"><c c=\"1\" q=\"0\"/></r></rows>")
        .containers("<patterns><p s=\"0\" name=\"OnlyDup\" range=\"D20:D20\" irange=\"D20:D21\">"
                    "<key><components><c i=\"10\"/></components><msgv t=\"3\">twice&#10;here</msgv></key></p>"
                    "<p s=\"1\" name=\"Keys\" range=\"A5:B5\" irange=\"A5:B7\">"
                    "<key><components><c i=\"10\"/></components><msgf>\"dup \"&amp;A5</msgf>"
                    "<imsgf>B5*2</imsgf></key></p>"
                    "<p s=\"1\" name=\"NoKey\" range=\"A10:A10\"/></patterns>");
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QByteArray utf8File(const QStringList& lines)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}
} // namespace

class TestQstDump : public QObject
{
    Q_OBJECT

private slots:
    void files()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(dumpPackage()), 0);
        CQstWorkbook* wb = doc.qst.workbook();
        CSheet* a = wb->sheet(1);
        CValue value;
        value.setNumber(46000);
        value.setDisplayKind(4);
        a->cell(4, 1).setValue(value); // Day: a date
        value.setDisplayKind(5);
        a->cell(5, 1).setValue(value); // Hour: a time
        value.setDisplayKind(3);
        a->cell(7, 1).setValue(value); // File: a date and time
        value.setNumber(0.5);
        value.setDisplayKind(2);
        a->cell(8, 1).setValue(value); // Bar: a percentage
        value.setBoolean(true);
        a->cell(1, 1).setValue(value);
        a->setCellInput("#N/A", 3, 1);

        CQstDumpManager dump(wb, wb->invariantCulture(), 0, 0, false, false, false);
        QString error;
        QVERIFY2(dump.dump(doc.dir.path(), "Answer", ".dump",
                           CQstDumpManager::PatternKeys | CQstDumpManager::Components, error),
                 qPrintable(error));
        QCOMPARE(readAll(doc.dir.filePath("AnswerPatternKeys.dump")),
                 utf8File({"A!A5\tDuplicate: =\"dup \"&A5\tInvalid: =B5*2",
                           "A!A6\tDuplicate: =\"dup \"&A6\tInvalid: =B6*2",
                           "A!A7\tDuplicate: =\"dup \"&A7\tInvalid: =B7*2", "b!D20\tDuplicate: twice here",
                           "b!D21\tDuplicate: twice here"}));
        QCOMPARE(
            readAll(doc.dir.filePath("AnswerComponents.dump")),
            utf8File({"A!A1\t#N/A\t#N/A\tDone\tCHECKBOX\tBOOLEAN",
                      "A!A2\t#N/A\t#N/A\tLine Feed\tEDIT\tNUMBER", "A!A5\t#N/A\tKeys\tKey\tEDIT\tNULL",
                      "A!A6\t#N/A\tKeys\tKey\tEDIT\tNULL", "A!A7\t#N/A\tKeys\tKey\tEDIT\tNULL",
                      "A!A10\t#N/A\tNoKey\tName\tEDIT\tNULL", "A!B1\t#N/A\t#N/A\tSize\tRADIOGROUP\tNULL",
                      "A!C1\t#N/A\t#N/A\tTitle\tCTRL\tERROR", "A!D1\t#N/A\t#N/A\tDay\tDATE\tDATE",
                      "A!E1\t#N/A\t#N/A\tHour\tTIME\tTIME", "A!F1\t#N/A\t#N/A\tLink\tHYPERLINK\tNULL",
                      "A!G1\t#N/A\t#N/A\tFile\tPJ\tDATETIME", "A!H1\t#N/A\t#N/A\tBar\t????\tNUMBER",
                      "b!B9\t#N/A\t#N/A\tName\tEDIT\tNULL", "b!C1\t#N/A\t#N/A\tPick\tCOMBO\tSTRING",
                      "b!D20\t#N/A\tOnlyDup\tKey\tEDIT\tNULL", "b!D21\t#N/A\tOnlyDup\tKey\tEDIT\tNULL"}));
    }

    // UTF-16 files carry their own byte order mark; nothing but the two categories asked for is written.
    void utf16AndFailure()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(QstPackage()
                              .components("<c t=\"e\" h=\"Né\"/>")
                              .sheet(0, "<rows><r r=\"1\"><c c=\"1\" q=\"0\"/></r></rows>")),
                 0);
        CQstWorkbook* wb = doc.qst.workbook();
        CQstDumpManager dump(wb, wb->invariantCulture(), 0, 0, false, false, true);
        QString error;
        QVERIFY(dump.dump(doc.dir.path(), "Q", ".txt", CQstDumpManager::Components, error));
        const QString line = "Sheet1!A1\t#N/A\t#N/A\tNé\tEDIT\tNULL\r\n";
        QByteArray expected("\xFF\xFE");
        expected += QByteArray(reinterpret_cast<const char*>(line.utf16()), line.size() * 2);
        QCOMPARE(readAll(doc.dir.filePath("QComponents.txt")), expected);
        QVERIFY(!QFile::exists(doc.dir.filePath("QPatternKeys.txt")));
        // An empty category still gives its byte order mark.
        QVERIFY(dump.dump(doc.dir.path(), "E", "", CQstDumpManager::PatternKeys, error));
        QCOMPARE(readAll(doc.dir.filePath("EPatternKeys")), QByteArray("\xFF\xFE"));

        const QString missing = doc.dir.filePath("missing");
        QVERIFY(!dump.dump(missing, "Answer", ".dump", CQstDumpManager::PatternKeys, error));
        QCOMPARE(error, "Dumpvalues[err]: could not open file: " + missing + "/AnswerPatternKeys.dump");
    }
};

QTEST_MAIN(TestQstDump)
#include "tst_qst_dump.moc"
