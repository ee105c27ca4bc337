// Workbooks written by openpyxl, LibreOffice and Gnumeric (made once by
// tools/xlsx_fixtures/make_fixtures.py): what we read in each must be what its
// producer reads in it (the committed <file>.expected.txt, one fact a line).
#include "office/xlsx/xlsx_reader.h"
#include "sheet/formula/formula.h"
#include "sheet/io/cell_comment.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/value.h"
#include "sheet/workbook/defined_name.h"
#include "xlsx_test_package.h"

#include <QFile>
#include <QtTest>

#include <algorithm>

namespace {

// The macro must expand to a string literal, since it is joined with the text beside it at compile
// time.
QString fixture(const QString& name)
{
    return QStringLiteral(KS_FIXTURES_DIR "/xlsx/") + name;
}

// If the file cannot be opened, the message is returned as the one fact, so the comparison fails
// and shows the path. Blank lines and lines starting with # are skipped. The file is read without
// text translation, so a carriage return would stay in the line and break the match.
QStringList expectedFacts(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot open ") + path};
    QStringList lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty() && !line.startsWith('#'))
            lines << QString::fromUtf8(line);
    }
    return lines;
}

} // namespace

// The fixtures are read in place and not written to, and each test reads into a workbook of its
// own.
class TestXlsxFixtures : public QObject
{
    Q_OBJECT

private slots:
    void producersAgree_data();
    void producersAgree();
    void commentOfOpenpyxl();
};

void TestXlsxFixtures::producersAgree_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("frozen"); // LibreOffice leaves the frozen pane out of the file it writes
    // clang-format off
    QTest::newRow("openpyxl")    << "openpyxl.xlsx"    << 1;
    QTest::newRow("LibreOffice") << "libreoffice.xlsx" << 0;
    QTest::newRow("Gnumeric")    << "gnumeric.xlsx"    << 1;
    // clang-format on
}

// Both sides are joined into one text, so the order of the facts counts as well as their content.
// The frozen pane is checked apart from them, with one number for both columns and rows: 1 means
// that the first column and the first row are frozen.
void TestXlsxFixtures::producersAgree()
{
    QFETCH(QString, file);
    QFETCH(int, frozen);
    KSTest::LoggingWorkbook workbook;
    KS::CXLSXReader reader(&workbook);
    QCOMPARE(reader.read(fixture(file), KS::CXLSXReader::ReadWorkbook), 0);
    const QStringList ours = KSTest::workbookFacts(workbook);
    const QStringList theirs = expectedFacts(fixture(file + QStringLiteral(".expected.txt")));
    QCOMPARE(ours.join(QLatin1Char('\n')), theirs.join(QLatin1Char('\n')));
    QCOMPARE(workbook.activeSheetIndex(), 0);
    QCOMPARE(workbook.sheet(0)->frozenColumnCount(), frozen);
    QCOMPARE(workbook.sheet(0)->frozenRowCount(), frozen);
}

// The comment belongs to A1, as addresses count from one. Its text may be split over several runs,
// so they are joined before the search; the phrase may have other text around it. The pointer is
// checked first, because a cell without a comment has nothing to loop over.
void TestXlsxFixtures::commentOfOpenpyxl()
{
    KSTest::LoggingWorkbook workbook;
    KS::CXLSXReader reader(&workbook);
    QCOMPARE(reader.read(fixture(QStringLiteral("openpyxl.xlsx")), KS::CXLSXReader::ReadWorkbook), 0);
    const KS::CellComment* comment = KS::Cell{workbook.sheet(0), KS::makeCellAddress(1, 1)}.comment();
    QVERIFY(comment);
    QString text;
    for (const KS::CommentRun& run : comment->runs)
        text += run.text;
    QVERIFY2(text.contains(QStringLiteral("Header note")), qPrintable(text));
    const KS::Cell a1{workbook.sheet(0), KS::makeCellAddress(1, 1)};
    QVERIFY(a1.style().font.bold());
}

QTEST_MAIN(TestXlsxFixtures)
#include "tst_xlsx_fixtures.moc"
