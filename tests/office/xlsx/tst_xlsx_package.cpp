// The package level of the XLSX reader: result codes and their log lines, shared
// strings, relationships, the theme part, the workbook part, and packages built
// to hurt (inflate bombs, escaping targets, out-of-range numbers, DTDs).
#include "office/office.h"
#include "office/xlsx/xlsx_reader.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/value.h"
#include "xlsx_test_package.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using namespace KSTest;
using KS::CXLSXReader;

namespace {

// The reader's result codes: a part absent, malformed XML, the package or a
// required part unreadable.
constexpr int kPartAbsent = 1, kMalformedXml = 3, kUnreadable = 1000;

// Sheets count from 0, but columns and rows count from 1, and find takes the column first. The
// result of the parse is not looked at, so callers must pass a valid address.
KS::CValue valueAt(KS::CWorkbook& workbook, int sheet, const char* a1)
{
    KS::CellAddress address = 0;
    KS::parseCellAddress(QString::fromLatin1(a1), address);
    return workbook.sheet(sheet)->store().values.find(KS::cellColumn(address), KS::cellRow(address));
}

QStringList sheetNames(KS::CWorkbook& workbook)
{
    // The names come in workbook order, so comparing the list checks the order as well as the set
    // of sheets.
    QStringList names;
    for (int i = 0; i < workbook.sheetCount(); ++i)
        names << workbook.sheet(i)->name();
    return names;
}

} // namespace

// Builds small packages part by part, reads them into a LoggingWorkbook and checks the result
// code, the cells and the logged lines. Most tests start from xlsxPackage, a package that reads
// with code 0, and then remove a part or add one under a name already present, which replaces it.
// Each entry of workbook.lines is a number followed by the text. A package without shared strings
// logs one line about that, so tests look for their own line with contains or filter, or compare
// the whole list when nothing else may be logged.
class TestXlsxPackage : public QObject
{
    Q_OBJECT

private slots:
    void missingPartsGiveTheirCodes_data();
    void missingPartsGiveTheirCodes();
    void notAZipFailsWithTheFileName();
    void sharedStringsKeepIndexesAndJoinRuns();
    void missingSharedStringsOnlyWarns();
    void relationshipTargets_data();
    void relationshipTargets();
    void relationshipsPartNames_data();
    void relationshipsPartNames();
    void absoluteAndEscapingTargetsStayInThePackage();
    void externalTargetsAreNotRead();
    void laterRelationshipIdWins();
    void firstThemePartByNameIsUsed();
    void noThemeFolderLeavesThemeColoursInvalid();
    void numberFormatLookupNeverAdds();
    void sheetsFollowTheWorkbookOrderAndStates();
    void chartSheetIsLoggedAndNotCounted();
    void activeTab_data();
    void activeTab();
    void oleSizeSelectsInClipboardModeOnly_data();
    void oleSizeSelectsInClipboardModeOnly();
    void duplicateAndUnnamedSheetsAreSkipped();
    void definedNamesGoToWorkbookAndSheets();
    void pivotCachesAreRefusedWithAText();
    void loadUsesTheInstalledReader();

    void inflateBombEndsTheRead_data();
    void inflateBombEndsTheRead();
    void forgedSizeInHeaderIsNotTrusted();
    void bombStopsAtThePackageCap();
    void documentTypeDeclarationIsMalformed();
    void outOfRangeIndexesGiveDefaults();
    void rowsAndColumnsBeyondTheGridAreBounded();
    void hugeMergeIsRefused();
    void repeatedColumnFormatsAreBounded();
};

void TestXlsxPackage::missingPartsGiveTheirCodes_data()
{
    // Without the workbook's relationships the read ends with the milder code 1, while a missing
    // workbook, styles or worksheet part gives 1000.
    QTest::addColumn<QString>("removed");
    QTest::addColumn<int>("code");
    // clang-format off
    QTest::newRow("workbook relationships") << "xl/_rels/workbook.xml.rels" << kPartAbsent;
    QTest::newRow("workbook part")          << "xl/workbook.xml"            << kUnreadable;
    QTest::newRow("styles part")            << "xl/styles.xml"              << kUnreadable;
    QTest::newRow("worksheet part")         << "xl/worksheets/sheet1.xml"   << kUnreadable;
    // clang-format on
}

void TestXlsxPackage::missingPartsGiveTheirCodes()
{
    QFETCH(QString, removed);
    QFETCH(int, code);
    PackageBuilder package = xlsxPackage({"<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"});
    package.remove(removed);
    // The package was complete before one part was taken out, so the code comes from that single
    // gap.
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), code);
}

void TestXlsxPackage::notAZipFailsWithTheFileName()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plain.xlsx"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("this is not a zip");
    // Closing flushes the buffered bytes, so the reader meets the whole text on disk.
    file.close();
    LoggingWorkbook workbook;
    CXLSXReader reader(&workbook);
    QCOMPARE(reader.read(path, CXLSXReader::ReadWorkbook), kUnreadable);
    // The whole log is compared: one line, which carries the path, and nothing after it.
    QCOMPARE(workbook.lines,
             QStringList{QStringLiteral("2 CXLSXReader[Error]: Could not open the file: ") + path});
    QCOMPARE(workbook.sheetCount(), 0);

    QBuffer buffer;
    // The data begins with PK, the letters a zip file begins with, but no zip structure follows.
    // The two letters alone must not be enough.
    buffer.setData("PK but not really");
    buffer.open(QIODevice::ReadOnly);
    LoggingWorkbook other;
    CXLSXReader deviceReader(&other);
    QCOMPARE(deviceReader.read(&buffer, CXLSXReader::ReadImport), kUnreadable);
    // A device has no path to report, so the text differs from the one for a file, while the code
    // is the same.
    QCOMPARE(other.lines, QStringList{QStringLiteral("2 CXLSXReader[Error]: Could not open device")});
}

void TestXlsxPackage::sharedStringsKeepIndexesAndJoinRuns()
{
    // The four cells hold the indexes 0 to 3 into the shared strings, so each one shows what the
    // entry at its place was read as.
    PackageBuilder package =
        xlsxPackage({"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                     "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c></row>"});
    package.add(QStringLiteral("xl/sharedStrings.xml"),
                QByteArray("<sst xmlns=\"") + kMainNs +
                    "\"><si><t>first</t></si><si/>"
                    "<si><t>a</t><r><rPr><b/></rPr><t>b</t></r><r><t>c</t></r><rPh sb=\"0\" "
                    "eb=\"1\"><t>PH</t></rPh></si>"
                    "<si><t>line_x000D__x000A_two _x005F_x0041_ <![CDATA[<raw>]]> end</t></si></sst>");
    // In the last entry _x000D_ and _x000A_ become a carriage return and a line feed. _x005F_
    // stands for an underscore, so _x005F_x0041_ yields the text _x0041_, and that result is not
    // decoded a second time into the letter A.
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    QCOMPARE(valueAt(workbook, 0, "A1").text(), QStringLiteral("first"));
    // The empty entry still takes index 1 and gives a string cell with no text, not an empty cell.
    // If it were dropped, B1 would show the text meant for C1.
    QVERIFY(valueAt(workbook, 0, "B1").isString());
    QCOMPARE(valueAt(workbook, 0, "B1").text(), QString());
    // The plain text "a" and the runs "b" and "c" are joined; the phonetic text PH is left out.
    QCOMPARE(valueAt(workbook, 0, "C1").text(), QStringLiteral("abc"));
    // Escapes read as Excel means them; text around a CDATA section is joined.
    QCOMPARE(valueAt(workbook, 0, "D1").text(), QStringLiteral("line\r\ntwo _x0041_ <raw> end"));
    // The part is present here, so even the usual line about missing shared strings must be
    // absent.
    QVERIFY(workbook.lines.isEmpty());
}

void TestXlsxPackage::missingSharedStringsOnlyWarns()
{
    // xlsxPackage adds no shared strings part. A numeric cell does not need one, so the value is
    // read and the code stays 0.
    PackageBuilder package = xlsxPackage({"<row r=\"1\"><c r=\"A1\"><v>5</v></c></row>"});
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    QCOMPARE(workbook.lines, QStringList{QStringLiteral("1 Shared Strings: file not found")});
    QCOMPARE(valueAt(workbook, 0, "A1").number(), 5.0);
}

void TestXlsxPackage::relationshipTargets_data()
{
    // The source is the part that owns the relationship; its folder is where a relative target
    // starts.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("part");
    // clang-format off
    QTest::newRow("sibling")            << "xl/workbook.xml"          << "worksheets/sheet1.xml"      << "xl/worksheets/sheet1.xml";
    // From the folder xl/worksheets one step up leads to xl, and drawings/drawing1.xml is added to
    // that.
    QTest::newRow("parent folder")      << "xl/worksheets/sheet1.xml" << "../drawings/drawing1.xml"   << "xl/drawings/drawing1.xml";
    QTest::newRow("two levels up")      << "xl/worksheets/sheet1.xml" << "../../docProps/app.xml"     << "docProps/app.xml";
    // The folder is two levels deep and the target goes up four. The two steps too many are
    // dropped at the root, so the result is still a name inside the package.
    QTest::newRow("above the root")     << "xl/worksheets/sheet1.xml" << "../../../../etc/passwd"     << "etc/passwd";
    QTest::newRow("absolute")           << "xl/worksheets/sheet1.xml" << "/xl/comments1.xml"          << "xl/comments1.xml";
    // A single dot adds nothing, and ".." takes back the folder "a" just before it, which leaves
    // worksheets/s.xml below xl.
    QTest::newRow("dot segments")       << "xl/workbook.xml"          << "./worksheets/./a/../s.xml"  << "xl/worksheets/s.xml";
    QTest::newRow("backslashes")        << "xl/workbook.xml"          << "worksheets\\sheet2.xml"     << "xl/worksheets/sheet2.xml";
    // This target and the two below it end without a file name, so they lead to no part.
    QTest::newRow("only dots")          << "xl/workbook.xml"          << "../.."                      << "";
    QTest::newRow("a folder")           << "xl/workbook.xml"          << "worksheets/"                << "";
    QTest::newRow("empty")              << "xl/workbook.xml"          << ""                           << "";
    // clang-format on
}

void TestXlsxPackage::relationshipTargets()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, part);
    // relationshipsPartName is called here for its second argument, the position of the source's
    // last separator. resolveRelationshipTarget needs it to know the source's folder, so the calls
    // have to come in this order.
    int slash = -1;
    KS::relationshipsPartName(source, slash);
    QCOMPARE(KS::resolveRelationshipTarget(source, target, slash), part);
}

void TestXlsxPackage::relationshipsPartNames_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("rels");
    QTest::addColumn<int>("slash");
    // clang-format off
    QTest::newRow("worksheet")   << "xl/worksheets/sheet1.xml" << "xl/worksheets/_rels/sheet1.xml.rels" << 13;
    // The folder is copied with its own separator, so the backslash at position 2 stays, and the
    // added _rels folder is followed by a forward slash.
    QTest::newRow("backslash")   << "xl\\drawing1.xml"         << "xl\\_rels/drawing1.xml.rels"          << 2;
    // A name without a separator has no position to report and gives -1.
    QTest::newRow("no folder")   << "workbook.xml"             << ""                                    << -1;
    // clang-format on
}

void TestXlsxPackage::relationshipsPartNames()
{
    QFETCH(QString, part);
    QFETCH(QString, rels);
    QFETCH(int, slash);
    // The start value 0 is expected by none of the rows, so the function has to set the position
    // itself, also when there is no separator.
    int found = 0;
    QCOMPARE(KS::relationshipsPartName(part, found), rels);
    QCOMPARE(found, slash);
}

void TestXlsxPackage::absoluteAndEscapingTargetsStayInThePackage()
{
    // An absolute target counts from the root; "../" cannot climb out of it.
    PackageBuilder package;
    package.add(QStringLiteral("xl/workbook.xml"), workbookXml({"Abs", "Up"}));
    package.add(QStringLiteral("xl/_rels/workbook.xml.rels"),
                relsPart(relationship("rId1", "worksheet", "/xl/worksheets/one.xml") +
                         relationship("rId2", "worksheet", "../../../../worksheets/two.xml")));
    package.add(QStringLiteral("xl/styles.xml"), stylesXml());
    package.add(QStringLiteral("xl/worksheets/one.xml"),
                sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
    package.add(QStringLiteral("worksheets/two.xml"),
                sheetXml("<row r=\"1\"><c r=\"A1\"><v>2</v></c></row>"));
    package.add(QStringLiteral("../../worksheets/two.xml"),
                sheetXml("<row r=\"1\"><c r=\"A1\"><v>99</v></c></row>"));
    // The package also holds an entry whose own name begins with "../../" and whose cell is 99.
    // The second target climbs four levels from xl, stops at the root and must arrive at
    // worksheets/two.xml.
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    QCOMPARE(sheetNames(workbook), (QStringList{"Abs", "Up"}));
    QCOMPARE(valueAt(workbook, 0, "A1").number(), 1.0);
    // 2 shows that the part below the root was read; 99 would mean that the climbing name had been
    // followed.
    QCOMPARE(valueAt(workbook, 1, "A1").number(), 2.0);
}

void TestXlsxPackage::externalTargetsAreNotRead()
{
    // Both worksheet parts are in the package, so it is only TargetMode="External" that keeps the
    // second one from being read.
    PackageBuilder package = xlsxPackage({"<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", ""});
    package.add(QStringLiteral("xl/_rels/workbook.xml.rels"),
                relsPart(relationship("rId1", "worksheet", "worksheets/sheet1.xml") +
                         "<Relationship Id=\"rId2\" Type=\"" + QByteArray(kRelType) +
                         "worksheet\" Target=\"worksheets/sheet2.xml\" TargetMode=\"External\"/>"));
    LoggingWorkbook workbook;
    // A skipped sheet is not an error of the whole read: the code stays 0 and the first sheet is
    // kept.
    QCOMPARE(readPackage(package, workbook), 0);
    QCOMPARE(sheetNames(workbook), QStringList{"Sheet1"});
    QVERIFY(workbook.lines.contains(
        QStringLiteral("2 Worksheet relation rId2 names no part of the package: skipped")));
}

void TestXlsxPackage::laterRelationshipIdWins()
{
    PackageBuilder package = xlsxPackage({"<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"});
    package.add(QStringLiteral("xl/worksheets/other.xml"),
                sheetXml("<row r=\"1\"><c r=\"A1\"><v>2</v></c></row>"));
    package.add(QStringLiteral("xl/_rels/workbook.xml.rels"),
                relsPart(relationship("rId1", "worksheet", "worksheets/sheet1.xml") +
                         relationship("rId1", "worksheet", "worksheets/other.xml")));
    // Both relationships have the id rId1, and both targets exist. The value in A1 tells them
    // apart: 1 is the first target, 2 the later one.
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    QCOMPARE(valueAt(workbook, 0, "A1").number(), 2.0);
}

void TestXlsxPackage::firstThemePartByNameIsUsed()
{
    // Only lt1 differs between the themes built here, so the light colour alone tells which part
    // was used.
    auto theme = [](const char* lt1) {
        return QByteArray(
                   "<a:theme "
                   "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:themeElements>"
                   "<a:clrScheme name=\"t\"><a:dk1><a:srgbClr val=\"111111\"/></a:dk1><a:lt1><a:srgbClr "
                   "val=\"") +
               lt1 +
               "\"/></a:lt1><a:dk2><a:srgbClr val=\"222222\"/></a:dk2><a:lt2><a:srgbClr "
               "val=\"EEEEEE\"/></a:lt2>"
               "<a:accent1><a:srgbClr val=\"4472C4\"/></a:accent1></a:clrScheme></a:themeElements></a:theme>";
    };
    // Theme colour 0 is lt1, 1 dk1, 4 accent1: font colours show which part was read.
    PackageBuilder package = xlsxPackage({"<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c></row>"});
    package.add(QStringLiteral("xl/theme/theme2.xml"), theme("AA0000"));
    package.add(QStringLiteral("xl/theme/theme1.xml"), theme("00BB00"));
    package.add(QStringLiteral("xl/styles.xml"),
                stylesXml("<xf fontId=\"0\"/><xf fontId=\"1\" applyFont=\"1\"/>")
                    .replace("</fonts>", "<font><color theme=\"0\"/><sz val=\"11\"/></font></fonts>"));
    // theme2.xml was added first but theme1.xml comes first by name, so the order in the package
    // must not decide. The replace call appends a font to the list, which becomes font 1.
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    // The cell's s="1" selects the second xf, that one selects font 1, and the font asks for theme
    // colour 0, which is lt1 of theme1.xml: 00BB00.
    QCOMPARE(workbook.sheet(0)->findCellStyle(1, 1).textColor, QColor(0x00, 0xBB, 0x00));
    // The workbook's own table counts differently from the styles part: here 0 is dk1, while
    // theme="0" in a font means lt1.
    QCOMPARE(workbook.themeColor(0)->toQColor(), QColor(0x11, 0x11, 0x11));
    QCOMPARE(workbook.themeColor(14)->toQColor(), QColor(0x00, 0xBB, 0x00)); // bg1 follows lt1
    QCOMPARE(workbook.themeColor(4)->toQColor(), QColor(0x44, 0x72, 0xC4));
}

void TestXlsxPackage::noThemeFolderLeavesThemeColoursInvalid()
{
    PackageBuilder package = xlsxPackage({"<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c></row>"});
    package.add(QStringLiteral("xl/styles.xml"),
                stylesXml("<xf fontId=\"0\"/><xf fontId=\"1\" applyFont=\"1\"/>")
                    .replace("</fonts>", "<font><color theme=\"1\"/></font></fonts>"));
    // The font asks for theme colour 1, but the package has no theme part, so there is nothing to
    // resolve the number with.
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    QVERIFY(!workbook.sheet(0)->findCellStyle(1, 1).textColor.isValid());
    // The unresolved colour adds no line of its own; the log holds just the usual one about shared
    // strings.
    QCOMPARE(workbook.lines, QStringList{QStringLiteral("1 Shared Strings: file not found")});
}

void TestXlsxPackage::numberFormatLookupNeverAdds()
{
    LoggingWorkbook workbook;
    CXLSXReader reader(&workbook);
    // Counted after the reader is made, so only the two lookups are measured. A lookup that
    // registered a format for an id it does not know would raise the count.
    const int before = workbook.numberFormats().count();
    QVERIFY(!reader.numberFormat(-1));
    QVERIFY(!reader.numberFormat(14)); // nothing read yet
    QCOMPARE(workbook.numberFormats().count(), before);
}

void TestXlsxPackage::sheetsFollowTheWorkbookOrderAndStates()
{
    PackageBuilder package;
    package.add(QStringLiteral("xl/workbook.xml"),
                QByteArray("<workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs +
                    "\"><sheets><sheet name=\"B\" r:id=\"rId3\"/><sheet name=\"A\" r:id=\"rId2\" "
                    "state=\"veryHidden\"/>"
                    "<sheet name=\"C\" r:id=\"rId1\" state=\"hidden\"/></sheets></workbook>");
    package.add(QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels(3));
    package.add(QStringLiteral("xl/styles.xml"), stylesXml());
    // Sheet part n holds the value n in A1, so a cell shows which part a sheet was filled from.
    for (int i = 1; i <= 3; ++i)
        package.add(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i),
                    sheetXml(QStringLiteral("<row r=\"1\"><c r=\"A1\"><v>%1</v></c></row>").arg(i).toUtf8()));
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    // The order is that of the workbook's sheet list, not of the ids or part names. B has rId3 and
    // therefore the value 3, and C has rId1 and the value 1.
    QCOMPARE(sheetNames(workbook), (QStringList{"B", "A", "C"}));
    QCOMPARE(valueAt(workbook, 0, "A1").number(), 3.0);
    QCOMPARE(valueAt(workbook, 2, "A1").number(), 1.0);
    QCOMPARE(workbook.sheet(0)->stateMask(), 0);
    // "hidden" and "veryHidden" both end up as state 1, so the difference between them is not kept
    // in this mask.
    QCOMPARE(workbook.sheet(1)->stateMask(), 1);
    QCOMPARE(workbook.sheet(2)->stateMask(), 1);
    // The workbook has no view that names an active tab, so the first sheet is active.
    QCOMPARE(workbook.activeSheetIndex(), 0);
}

void TestXlsxPackage::chartSheetIsLoggedAndNotCounted()
{
    PackageBuilder package = xlsxPackage({"", ""});
    package.add(
        QStringLiteral("xl/workbook.xml"),
        QByteArray("<workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs +
            "\"><sheets><sheet name=\"Chart\" r:id=\"rId9\"/><sheet name=\"S1\" r:id=\"rId1\"/>"
            "<sheet name=\"Lost\" r:id=\"rId7\"/><sheet name=\"S2\" r:id=\"rId2\"/></sheets>"
            "<definedNames><definedName name=\"Here\" localSheetId=\"1\">S2!$A$1</definedName></definedNames>"
            "</workbook>");
    package.add(QStringLiteral("xl/_rels/workbook.xml.rels"),
                workbookRels(2, relationship("rId9", "chartsheet", "chartsheets/sheet1.xml")));
    // Of the four entries, Chart leads to a chart sheet and Lost has an id without a relationship.
    // Both are logged and dropped, and the read still returns 0.
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    QCOMPARE(sheetNames(workbook), (QStringList{"S1", "S2"}));
    QVERIFY(workbook.lines.contains(
        QStringLiteral("2 Invalid relationShip type %1chartsheet for id rId9").arg(kRelType)));
    QVERIFY(workbook.lines.contains(QStringLiteral("2 Cannot find name of sheet rId7")));
    // localSheetId 1 is the second worksheet: the chart sheet is not counted.
    QVERIFY(workbook.sheetNames(workbook.sheet(1)).find(QStringLiteral("Here")));
    // By plain position the entries are Chart 0, S1 1, Lost 2 and S2 3, so index 1 would be S1.
    // Counted over the worksheets that were made, index 1 is S2, and the name must be found there
    // and not on S1.
    QVERIFY(!workbook.sheetNames(workbook.sheet(0)).find(QStringLiteral("Here")));
}

void TestXlsxPackage::activeTab_data()
{
    // The workbook has three sheets, so valid tabs are 0 to 2. The second column lets a row hide
    // the third sheet.
    QTest::addColumn<QByteArray>("views");
    QTest::addColumn<QByteArray>("thirdState");
    QTest::addColumn<int>("active");
    // clang-format off
    QTest::newRow("none")                  << QByteArray()                                                                  << QByteArray()                    << 0;
    QTest::newRow("second")                << QByteArray("<workbookView activeTab=\"1\"/>")                                 << QByteArray()                    << 1;
    // Tab 5 does not exist, so the last visible sheet is taken: index 1 when the third sheet is
    // hidden, index 2 in the next row, where it is not.
    QTest::newRow("beyond, last hidden")   << QByteArray("<workbookView activeTab=\"5\"/>")                                 << QByteArray(" state=\"hidden\"") << 1;
    QTest::newRow("beyond, last visible")  << QByteArray("<workbookView activeTab=\"5\"/>")                                 << QByteArray()                    << 2;
    // With two views the later one decides: tab 1, although the first view names tab 2.
    QTest::newRow("last view wins")        << QByteArray("<workbookView activeTab=\"2\"/><workbookView activeTab=\"1\"/>") << QByteArray()                    << 1;
    // The fallback to a visible sheet applies to a tab out of range; tab 2 exists, so it stays
    // active even though it is hidden.
    QTest::newRow("hidden tab still taken")<< QByteArray("<workbookView activeTab=\"2\"/>")                                 << QByteArray(" state=\"hidden\"") << 2;
    // clang-format on
}

void TestXlsxPackage::activeTab()
{
    QFETCH(QByteArray, views);
    QFETCH(QByteArray, thirdState);
    QFETCH(int, active);
    PackageBuilder package = xlsxPackage({"", "", ""});
    package.add(QStringLiteral("xl/workbook.xml"),
                QByteArray("<workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs + "\"><bookViews>" +
                    views +
                    "</bookViews><sheets><sheet name=\"S1\" r:id=\"rId1\"/><sheet name=\"S2\" r:id=\"rId2\"/>"
                    "<sheet name=\"S3\" r:id=\"rId3\"" +
                    thirdState + "/></sheets></workbook>");
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    QCOMPARE(workbook.activeSheetIndex(), active);
}

void TestXlsxPackage::oleSizeSelectsInClipboardModeOnly_data()
{
    // The same reference is read in all three modes, because only the clipboard mode may turn it
    // into a selection.
    QTest::addColumn<QByteArray>("ref");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("selected");
    // clang-format off
    QTest::newRow("range, clipboard") << QByteArray("A1:D10")  << int(CXLSXReader::ReadClipboard) << "A1:D10";
    // A single cell becomes a range of one cell, which is why the expected text has both corners.
    QTest::newRow("cell, clipboard")  << QByteArray("B3")      << int(CXLSXReader::ReadClipboard) << "B3:B3";
    QTest::newRow("range, import")    << QByteArray("A1:D10")  << int(CXLSXReader::ReadImport)    << "";
    QTest::newRow("range, workbook")  << QByteArray("A1:D10")  << int(CXLSXReader::ReadWorkbook)  << "";
    // Text that is no reference selects nothing, and the read still has to return 0.
    QTest::newRow("garbage")          << QByteArray("nothing") << int(CXLSXReader::ReadClipboard) << "";
    // clang-format on
}

void TestXlsxPackage::oleSizeSelectsInClipboardModeOnly()
{
    QFETCH(QByteArray, ref);
    QFETCH(int, mode);
    QFETCH(QString, selected);
    PackageBuilder package = xlsxPackage({"<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"});
    package.add(QStringLiteral("xl/workbook.xml"), workbookXml({"Sheet1"}, "<oleSize ref=\"" + ref + "\"/>"));
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook, mode), 0);
    // All ranges are joined, so a selection with more ranges than expected fails too, and not just
    // one with the wrong range.
    QStringList ranges;
    for (const KS::CellRange& r : workbook.activeSheet()->selection().ranges())
        ranges << KS::rangeText(r, 0);
    QCOMPARE(ranges.join(QLatin1Char(',')), selected);
}

void TestXlsxPackage::duplicateAndUnnamedSheetsAreSkipped()
{
    PackageBuilder package = xlsxPackage(
        {"<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", "<row r=\"1\"><c r=\"A1\"><v>2</v></c></row>", ""});
    package.add(
        QStringLiteral("xl/workbook.xml"),
        QByteArray("<workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs +
            "\"><sheets><sheet name=\"Same\" r:id=\"rId1\"/><sheet name=\"same\" r:id=\"rId2\"/></sheets>"
            "</workbook>");
    // Sheet names are compared without regard to case, so "same" collides with "Same". The first
    // sheet keeps the name and the later one is skipped with its data.
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    QCOMPARE(sheetNames(workbook), QStringList{"Same"});
    QCOMPARE(valueAt(workbook, 0, "A1").number(), 1.0);
    QVERIFY(workbook.lines.contains(
        QStringLiteral("2 Sheet name same is already used: worksheet xl/worksheets/sheet2.xml skipped")));
    // The package has a third worksheet with a relationship, but the workbook's list does not
    // mention it. It is logged, and no sheet is made for it.
    QVERIFY(workbook.lines.contains(
        QStringLiteral("2 Worksheet relation rId3 is not named by the workbook: skipped")));
}

void TestXlsxPackage::definedNamesGoToWorkbookAndSheets()
{
    PackageBuilder package = xlsxPackage({"", ""});
    package.add(QStringLiteral("xl/workbook.xml"),
                workbookXml({"S1", "S2"},
                            "<definedNames><definedName name=\"Total\">S1!$A$1:$A$3</definedName>"
                            "<definedName name=\"Local\" localSheetId=\"1\">S2!$B$2</definedName>"
                            "<definedName name=\"local\" localSheetId=\"1\">S2!$C$2</definedName>"
                            "<definedName name=\"Secret\" hidden=\"1\">S1!$A$1</definedName>"
                            "</definedNames>"));
    // "Local" and "local" both belong to the second sheet and differ only in case, so the second
    // definition counts as a duplicate and is logged.
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    QVERIFY(workbook.names().find(QStringLiteral("Total")));
    // A name marked hidden cannot be found in the workbook's names after the read.
    QVERIFY(!workbook.names().find(QStringLiteral("Secret")));
    // A name with a localSheetId goes to that sheet's names alone, so the workbook's own list must
    // not have it.
    QVERIFY(!workbook.names().find(QStringLiteral("Local")));
    QVERIFY(workbook.sheetNames(workbook.sheet(1)).find(QStringLiteral("Local")));
    QVERIFY(workbook.lines.contains(QStringLiteral("4 duplicate names: Local  local on sheet S2")));
}

void TestXlsxPackage::pivotCachesAreRefusedWithAText()
{
    PackageBuilder package = xlsxPackage({""});
    package.add(
        QStringLiteral("xl/workbook.xml"),
        workbookXml({"Sheet1"},
                    "<pivotCaches><pivotCache cacheId=\"7\" r:id=\"rId5\"/>"
                    "<pivotCache cacheId=\"8\" r:id=\"rId6\"/><pivotCache cacheId=\"9\" r:id=\"rId99\"/>"
                    "</pivotCaches>"));
    package.add(QStringLiteral("xl/_rels/workbook.xml.rels"),
                workbookRels(1, relationship("rId5", "pivotCacheDefinition", "pivotCache/def1.xml") +
                                    relationship("rId6", "pivotCacheDefinition", "pivotCache/missing.xml")));
    package.add(QStringLiteral("xl/pivotCache/def1.xml"), "<pivotCacheDefinition/>");
    // Three caches fail in three ways: rId5 leads to a definition without content, rId6 to a part
    // that is not in the package, and rId99 has no relationship. None of them ends the read.
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    QVERIFY(workbook.pivotCaches().empty());
    // A definition without a cache source is not taken.
    QVERIFY(workbook.lines.contains(
        QStringLiteral("2 Cannot load pivot cache id=7 file xl/pivotCache/def1.xml")));
    QVERIFY(workbook.lines.contains(QStringLiteral("2 Cannot find relation rId99")));
    // The cache whose part is absent is passed over without a line that names the part.
    QCOMPARE(workbook.lines.filter(QStringLiteral("missing.xml")), QStringList());
}

void TestXlsxPackage::loadUsesTheInstalledReader()
{
    // The services have to be installed before load, which goes through the installed reader
    // instead of one made by the test.
    KS::installOfficeServices();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    QVERIFY(xlsxPackage({"<row r=\"1\"><c r=\"A1\"><v>42</v></c></row>"}).write(path));
    KS::CWorkbook workbook(QStringLiteral("en-US"));
    QCOMPARE(workbook.load(path), 0);
    QCOMPARE(valueAt(workbook, 0, "A1").number(), 42.0);
    // The same workbook is loaded a second time, now from a path where no file exists.
    QCOMPARE(workbook.load(dir.filePath(QStringLiteral("missing.xlsx"))), kUnreadable);
    // The failed load does not leave the earlier sheet in place: the workbook has a single sheet
    // named Feuil1.
    QCOMPARE(sheetNames(workbook), QStringList{"Feuil1"});
}

void TestXlsxPackage::inflateBombEndsTheRead_data()
{
    QTest::addColumn<QString>("part");
    // The first limit applies to each part and the second to the whole package. 1 << 20 is 1 MiB;
    // 1 << 32 needs the cast to qint64, because that shift is undefined for a 32-bit int.
    QTest::addColumn<qint64>("partLimit");
    QTest::addColumn<qint64>("totalLimit");
    // clang-format off
    QTest::newRow("streamed shared strings") << "xl/sharedStrings.xml"     << qint64(1 << 20)     << (qint64(1) << 32);
    // The part limit of 1 MiB stops the 8 MiB here, far below the total of 4 GiB.
    QTest::newRow("worksheet in memory")     << "xl/worksheets/sheet1.xml" << qint64(1 << 20)     << (qint64(1) << 32);
    // With 1 GiB allowed for a part, 8 MiB would pass; only the total of 1 MiB ends this read.
    QTest::newRow("package total")           << "xl/worksheets/sheet1.xml" << (qint64(1) << 30)   << qint64(1 << 20);
    // clang-format on
}

void TestXlsxPackage::inflateBombEndsTheRead()
{
    QFETCH(QString, part);
    QFETCH(qint64, partLimit);
    QFETCH(qint64, totalLimit);
    // 8 MiB of blanks inside an element: well-formed, so only the count stops it.
    const QByteArray blanks(8 << 20, ' ');
    PackageBuilder package = xlsxPackage({"<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"});
    // The blanks go where each part may hold them: in the text of a shared string, or in an
    // extension list after the worksheet's data, so the cell comes before them.
    if (part.contains(QLatin1String("shared")))
        package.add(part, QByteArray("<sst xmlns=\"") + kMainNs + "\"><si><t>" + blanks + "</t></si></sst>");
    else
        package.add(part, sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", QByteArray(),
                                   "<extLst>" + blanks + "</extLst>"));
    LoggingWorkbook workbook;
    QByteArray bytes = package.bytes();
    // Guards the test itself: the package has to be small while its content is large, or it would
    // not show that the inflated bytes are counted.
    QVERIFY(bytes.size() < 200000);
    // QBuffer works on the byte array it is given and does not copy it, so the array must outlive
    // the buffer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CXLSXReader reader(&workbook);
    // The limits have to be set before read, since they apply while the parts are being inflated.
    reader.setInflateLimits(partLimit, totalLimit);
    QCOMPARE(reader.read(&buffer, CXLSXReader::ReadWorkbook), kUnreadable);
    // The overflow is reported once, and the line is the last in the log and names the part where
    // counting stopped.
    QCOMPARE(workbook.lines.filter(QStringLiteral("inflates beyond its limits")).size(), 1);
    QVERIFY(workbook.lines.last().endsWith(QStringLiteral("at part ") + part));
}

void TestXlsxPackage::forgedSizeInHeaderIsNotTrusted()
{
    // The header claims 60 bytes; whatever inflates is what counts.
    const QByteArray big = sheetXml("", QByteArray(), "<extLst>" + QByteArray(4 << 20, ' ') + "</extLst>");
    // The raw part replaces the package's worksheet. Its checksum belongs to the real 4 MiB, so
    // the claimed size is the only false entry.
    PackageBuilder package = xlsxPackage({""});
    package.addRawDeflated(QStringLiteral("xl/worksheets/sheet1.xml"), PackageBuilder::rawDeflate(big), 60,
                           PackageBuilder::crc32Of(big));
    LoggingWorkbook workbook;
    QByteArray bytes = package.bytes();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CXLSXReader reader(&workbook);
    // 1 MiB a part is far above the claimed 60 bytes and far below the real 4 MiB, so a check of
    // the header alone would let the part through.
    reader.setInflateLimits(1 << 20, qint64(1) << 32);
    const int code = reader.read(&buffer, CXLSXReader::ReadWorkbook);
    // Two refusals are accepted: 1000 when the part cannot be read, and 3 for malformed XML, as a
    // part cut short would give. Success would be a failure here.
    QVERIFY2(code == 1000 || code == 3, qPrintable(QString::number(code)));
}

// A part that inflates to 100 MiB from a package of a few hundred KB, read with
// the default limits: the count stops it once the package has given what its
// size allows, in that part, long before its end.
void TestXlsxPackage::bombStopsAtThePackageCap()
{
    QByteArray big = sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", QByteArray(),
                              "<extLst>" + QByteArray(100 << 20, ' ') + "</extLst>");
    PackageBuilder package = xlsxPackage({""});
    package.add(QStringLiteral("xl/worksheets/sheet1.xml"), big);
    // Drops this function's hold on the 100 MiB. QByteArray shares its data, so the memory is
    // freed once no other copy refers to it.
    big.clear();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bomb.xlsx"));
    QVERIFY(package.write(path));
    // Checks that the file on disk is small, because the total allowed for a package depends on
    // its size.
    QVERIFY(QFileInfo(path).size() < 200000);
    LoggingWorkbook workbook;
    QCOMPARE(workbook.load(path), kUnreadable);
    const QStringList errors = workbook.lines.filter(QStringLiteral("inflates beyond its limits"));
    QCOMPARE(errors.size(), 1);
    // 1073741824 is 1 GiB and 16777216 is 16 MiB. The part's 100 MiB stay below the first figure,
    // so it is the total for the package that ends the read.
    QCOMPARE(errors.front(), QStringLiteral("2 CXLSXReader[Error]: the package inflates beyond its limits "
                                            "(1073741824 bytes a part, 16777216 in all) at part "
                                            "xl/worksheets/sheet1.xml"));
}

void TestXlsxPackage::documentTypeDeclarationIsMalformed()
{
    // The text brings its own XML declaration, which may stand only at the very start of a
    // document. The declaration written by the helpers is therefore cut off with mid(), and the
    // numbers 55 and 38 must match its length in each helper.
    const QByteArray dtd = "<?xml version=\"1.0\"?><!DOCTYPE lol [<!ENTITY lol \"lol\">]>";
    PackageBuilder package = xlsxPackage({""});
    package.add(QStringLiteral("xl/workbook.xml"), dtd + workbookXml({"Sheet1"}).mid(55));
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), kMalformedXml);
    // The workbook part is refused as a whole: no sheet is made from the list that follows the
    // document type.
    QCOMPARE(workbook.sheetCount(), 0);

    // The same declaration in the styles part gives the same code, so the rule is not limited to
    // the workbook part.
    PackageBuilder styles = xlsxPackage({""});
    styles.add(QStringLiteral("xl/styles.xml"), dtd + stylesXml().mid(38));
    LoggingWorkbook other;
    QCOMPARE(readPackage(styles, other), kMalformedXml);
}

void TestXlsxPackage::outOfRangeIndexesGiveDefaults()
{
    // Shared string 7 of 1, xf 99 of 2, font/fill/border ids past their lists,
    // theme 15 and indexed 200 colours, a negative "s".
    PackageBuilder package =
        xlsxPackage({"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c><c r=\"B1\" s=\"99\"><v>2</v></c>"
                     "<c r=\"C1\" s=\"1\"><v>3</v></c><c r=\"D1\" s=\"-4\" t=\"s\"><v>-1</v></c><c r=\"E1\" "
                     "t=\"s\"><v>x</v></c></row>"});
    package.add(QStringLiteral("xl/sharedStrings.xml"), sharedStringsXml({"only"}));
    package.add(
        QStringLiteral("xl/styles.xml"),
        stylesXml("<xf/><xf fontId=\"40\" fillId=\"40\" borderId=\"40\" xfId=\"40\" applyFont=\"1\" "
                  "applyFill=\"1\" applyBorder=\"1\"/>")
            .replace("</fonts>",
                     "<font><color theme=\"15\"/></font><font><color indexed=\"200\"/></font></fonts>"));
    // None of these values may end the read. A wrong string index costs the cell its value, and a
    // wrong format index costs it only its format.
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    // Index 7 is past the single string. D1 with -1 and E1 with the text x name no string either,
    // so all three cells stay empty.
    QVERIFY(valueAt(workbook, 0, "A1").isEmpty());
    // B1 keeps its number although xf 99 does not exist, and C1 keeps its own although the xf it
    // uses points past every list.
    QCOMPARE(valueAt(workbook, 0, "B1").number(), 2.0);
    QCOMPARE(valueAt(workbook, 0, "C1").number(), 3.0);
    QVERIFY(valueAt(workbook, 0, "D1").isEmpty());
    QVERIFY(valueAt(workbook, 0, "E1").isEmpty());
    // Column 2, row 1 is B1: for the unknown xf no style is stored at all.
    QVERIFY(workbook.sheet(0)->store().styles.find(2, 1) == nullptr);
}

void TestXlsxPackage::rowsAndColumnsBeyondTheGridAreBounded()
{
    PackageBuilder package = xlsxPackage({""});
    package.add(QStringLiteral("xl/worksheets/sheet1.xml"),
                sheetXml("<row r=\"1048575\"><c r=\"B1048575\"><v>1</v></c></row>"
                         "<row r=\"1048576\"><c r=\"A1048576\"><v>2</v></c><c><v>3</v></c></row>"
                         "<row r=\"2000000000\"><c><v>4</v></c></row>"
                         "<row r=\"3\"><c r=\"FAM3\"><v>5</v></c><c r=\"FAN3\"><v>6</v></c><c "
                         "r=\"XFD3\"><v>7</v></c></row>",
                         "<cols><col min=\"4000\" max=\"16384\" width=\"3\"/><col min=\"16000\" "
                         "max=\"16384\" width=\"9\"/>"
                         "</cols>"));
    // The last usable row is 1048575 and the last column 4095. Row 1048576, row 2000000000 and the
    // columns FAN and XFD lie beyond that, so five of the seven cells are dropped.
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    KS::CSheet* sheet = workbook.sheet(0);
    // Counting the stored values shows that the dropped cells were not moved to the edge of the
    // grid or to some other place.
    QCOMPARE(sheet->store().values.count(), quint32(2));
    QCOMPARE(valueAt(workbook, 0, "B1048575").number(), 1.0);
    // FAM is column 6 * 676 + 1 * 26 + 13 = 4095, the last one kept; FAN is 4096 and already
    // outside.
    QCOMPARE(sheet->store().values.find(4095, 3).number(), 5.0);
    // Carlito 11 has digits 7 pixels wide: trunc((3 * 256 + 18) * 7 / 256) = 21.
    QCOMPARE(sheet->columns().entry(4095).size, 21);
    // The first column range starts at 4000, so column 3999 keeps the default size. The second
    // range starts at 16000, outside the grid, and its width 9 has no effect.
    QCOMPARE(sheet->columns().entry(3999).size, sheet->columns().defaultSize());
}

void TestXlsxPackage::hugeMergeIsRefused()
{
    PackageBuilder package = xlsxPackage({""});
    package.add(QStringLiteral("xl/worksheets/sheet1.xml"),
                sheetXml("", QByteArray(),
                         "<mergeCells><mergeCell ref=\"A1:EZZ1048575\"/><mergeCell ref=\"A1:B2\"/>"
                         "<mergeCell ref=\"A1:B2\"/><mergeCell ref=\"C3\"/></mergeCells>"));
    // Of the four entries one range remains. The first covers 4082 columns by 1048575 rows, over
    // four billion cells; A1:B2 is listed twice and kept once; C3 is a single cell and nothing to
    // merge.
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    QCOMPARE(workbook.sheet(0)->store().mergedCells.ranges().size(), size_t(1));
    // The range is refused although both its corners lie inside the grid, so it is the size that
    // counts here and not the position.
    QVERIFY(workbook.lines.contains(QStringLiteral("2 Invalid merge range: A1:EZZ1048575")));
    QVERIFY(workbook.lines.contains(QStringLiteral("2 Invalid merge range: C3")));
}

void TestXlsxPackage::repeatedColumnFormatsAreBounded()
{
    // 256 whole-grid "col" elements are taken, the 257th and later are not.
    QByteArray cols = "<cols>";
    // The width changes from 3 to 9 after the 256th element, so the column size shows where the
    // reader stopped.
    for (int i = 1; i <= 300; ++i)
        cols += i <= 256 ? "<col min=\"1\" max=\"16384\" width=\"3\"/>"
                         : "<col min=\"1\" max=\"16384\" width=\"9\"/>";
    cols += "</cols>";
    PackageBuilder package = xlsxPackage({""});
    package.add(QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml("", cols));
    LoggingWorkbook workbook;
    QCOMPARE(readPackage(package, workbook), 0);
    // Width 3 gives 21 pixels. If a later element had been taken, width 9 would give trunc((9 *
    // 256 + 18) * 7 / 256) = 63.
    QCOMPARE(workbook.sheet(0)->columns().entry(7).size, 21);
    // 44 elements are over the limit, but the log gets one line for the sheet and not one for each
    // element.
    QCOMPARE(workbook.lines.filter(QStringLiteral("too many column formats")).size(), 1);
}

// Supplies main(), which runs the slots in the order of their declaration, each _data slot just
// before its test. The moc code included after it needs the full class declaration above.
QTEST_MAIN(TestXlsxPackage)
#include "tst_xlsx_package.moc"
