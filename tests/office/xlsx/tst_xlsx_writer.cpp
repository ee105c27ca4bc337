// The XLSX writer: packages read back by our reader, opened by openpyxl and
// checked part by part (content types, relationships, styles, cells, names,
// sheets, views, export context, failures).
#include "core/localization/localization.h"
#include "core/number/units.h"
#include "office/office.h"
#include "office/xlsx/xlsx_reader.h"
#include "office/xlsx/xlsx_writer.h"
#include "sheet/formula/formula.h"
#include "sheet/io/cell_comment.h"
#include "sheet/numfmt/number_format.h"
#include "sheet/store/custom_cell_info.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/error_texts.h"
#include "sheet/value/value.h"
#include "sheet/workbook/data_source.h"
#include "sheet/workbook/defined_name.h"
#include "xlsx_test_package.h"

#include "support/python_peer.h"
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QtTest>

#include <cmath>
#include <limits>

// Each test builds a small workbook in memory, saves it through the writer and then judges the
// package in one or more ways: as XML text from a single zip part, as a workbook loaded back by
// our reader, or through outside programs. Helpers in the unnamed namespace fill cells, save into
// a temporary folder and turn workbooks into lists of text facts that can be compared. Expected
// texts depend on the resolution and language fixed in initTestCase, which runs before the tests.
// KS::CValue is registered as a metatype because cellKinds takes it as a data column.
Q_DECLARE_METATYPE(KS::CValue)

using namespace KSTest;

namespace {

// Puts the value into the cell directly instead of going through setCellInput, so a text with
// outer spaces or a number with a chosen display kind does not depend on how typed input is
// interpreted.
void setValue(KS::CSheet* sheet, const char* a1, const KS::CValue& value)
{
    cellOf(sheet, a1).setValue(value);
}

// The kind travels with the value, not with a number format. It lets a test ask for a percent or a
// date without setting a format code: stylesPart expects 0.5 with KindPercent to be written with
// numFmtId 9.
KS::CValue number(double x, int kind = 0)
{
    KS::CValue v;
    v.setNumber(x);
    v.setDisplayKind(quint8(kind));
    return v;
}

// Cells point at style records in the workbook's cache, so a change is made on a copy, interned,
// and the cell is pointed at the result. Changes add up: a second call on the same cell starts
// from the style the first one left.
void setStyle(KS::CSheet* sheet, const char* a1, const std::function<void(KS::CellStyle&)>& change)
{
    KS::CWorkbook* workbook = sheet->workbook();
    KS::CellStyle style = cellOf(sheet, a1).style();
    change(style);
    cellOf(sheet, a1).setStyle(workbook->styleCache().cellStyles.intern(style));
}

// The format has to come from the table of the cell's own workbook, as layoutFacts later asks each
// format for its code against that same table.
void setFormat(KS::CSheet* sheet, const char* a1, const QString& code)
{
    cellOf(sheet, a1).setNumberFormat(sheet->workbook()->numberFormats().formatForCode(code));
}

// The table passed in decides where the name lives: workbook.names() for the whole book or
// workbook.sheetNames(sheet) for one sheet. The local flag must agree with that choice, as the
// function does not check it.
void addName(KS::CWorkbook& workbook, KS::CDefinedNameTable& table, const QString& name,
             const QString& formula, bool local)
{
    auto f = std::make_unique<KS::CFormula>(&workbook, nullptr, 0);
    // A failed QVERIFY marks the test as failed but returns only from this helper. The name is
    // then not added and the calling test runs on, so later mismatches may just follow from this
    // one.
    QVERIFY(KS::CFormula::parse(*f, formula, true));
    auto entry = std::make_unique<KS::CDefinedName>();
    entry->name = name;
    entry->isLocal = local;
    entry->setFormula(std::move(f));
    table.insert(entry);
}

// The questionnaire's kind of cell information: an unlocked answer cell that
// may keep its value out of the file.
class AnswerCellInfo : public KS::CCustomCellInfo
{
public:
    explicit AnswerCellInfo(bool exports) : m_exports(exports) {}
    int controlKind() const override { return 0; }
    // The copy takes the flag along, so a cloned answer cell gives the same answer about export as
    // the one it came from.
    CCustomCellInfo* clone() const override { return new AnswerCellInfo(m_exports); }
    bool isAnswerCell() const override { return true; }
    bool defaultValue(KS::CValue&) const override { return false; }
    // Being unlocked shows in the file: stylesPart expects such a cell to bring in a cell format
    // with locked="0".
    bool isLocked() const override { return false; }
    // When this is false the cell's text must stay out of the package. exportContext checks both
    // places it could appear, the cell element and the shared strings.
    bool isExportable() const override { return m_exports; }

private:
    bool m_exports;
};

// Two sheets with one of each thing the writer carries.
void useCalibri11(KS::CWorkbook& workbook);

// The contents are matched item by item by the expected lists in peersReadWrittenFile and
// packageParts, so a cell, name or comment added here needs its line there too. The default font
// is set first because setStyle copies a cell's present style, and a later change of the default
// would not reach such copies.
void buildRichWorkbook(KS::CWorkbook& workbook)
{
    useCalibri11(workbook);
    KS::CSheet* data = workbook.insertSheet(QStringLiteral("Data"), 0);
    KS::CSheet* other = workbook.insertSheet(QStringLiteral("Other sheet"), 1);
    // The column comes before the row in setCellInput: 1, 1 is A1 and 3, 1 is C1, so the formula
    // entered at 3, 1 reads its neighbour B1.
    data->setCellInput(QStringLiteral("Label"), 1, 1);
    data->setCellInput(QStringLiteral("1.5"), 2, 1);
    data->setCellInput(QStringLiteral("=B1*2"), 3, 1);
    data->setCellInput(QStringLiteral("TRUE"), 4, 1);
    data->setCellInput(QStringLiteral("=SUM(B1:C1)"), 5, 1);
    setValue(data, "A2", KS::CValue(QStringLiteral(" padded ")));
    // No format code is set here; the percent kind alone has to produce the 0% that openpyxl
    // reports for B2.
    setValue(data, "B2", number(0.25, KS::CValue::KindPercent));
    setValue(data, "C2", number(1234.5678));
    setFormat(data, "C2", QStringLiteral("0.000"));
    // Day 45351 in the 1900 date system is 29 February 2024 and the half day is noon, so openpyxl
    // must answer datetime(2024, 2, 29, 12, 0). A leap day with a time part would show up an error
    // in either the day or the fraction.
    setValue(data, "D2", number(45351.5));
    setFormat(data, "D2", QStringLiteral("yyyy-mm-dd hh:mm"));
    setStyle(data, "A1", [](KS::CellStyle& s) {
        s.font.setBold(true);
        s.fillColor = Qt::red;
        s.pattern = KS::PatternSolid;
        s.borders.left.lineStyle = KS::BorderThin;
        s.borders.bottom.lineStyle = KS::BorderDouble;
        // Alignment is held as a number; 2 is the one that openpyxl must read back as center.
        s.horizontalAlignment = 2;
    });
    setStyle(data, "A3", [](KS::CellStyle& s) { s.font.setItalic(true); }); // styled, empty
    // makeRange takes left, top, right, bottom, so this is A5:C6. The text set next goes into A5,
    // the top left cell of the merge.
    data->store().mergedCells.add(KS::makeRange(1, 5, 3, 6));
    setValue(data, "A5", KS::CValue(QStringLiteral("merged")));
    // One frozen row and one frozen column leave B2 as the first cell that scrolls, which is how
    // openpyxl reports the pane.
    data->setFrozenRowCount(1);
    data->setFrozenColumnCount(1);
    // Three neighbours of equal width must come out as a single column record, 2-4, and not as
    // three. The 100 pixels become a width of 14.29 characters, which is 100 / 7 rounded to two
    // places.
    data->columns().setSize(2, 100);
    data->columns().setSize(3, 100);
    data->columns().setSize(4, 100);
    // Column 5 keeps its default size, so the hidden column 6 stands apart from the run 2-4 and
    // needs a record of its own, with width 0 and the hidden mark.
    data->columns().setVisible(6, false);
    KS::CellComment comment;
    KS::CommentRun run;
    run.text = QStringLiteral("A note");
    comment.runs.push_back(run);
    comment.rect = QRect(0, 0, 100, 60);
    // The HTML is built after the run and the rectangle are in place and before the comment is
    // interned, since the move in the next statement gives the object away.
    comment.buildHtml();
    cellOf(data, "A1").setComment(workbook.commentPool().intern(std::move(comment)));
    other->setCellInput(QStringLiteral("=Data!B1+1"), 1, 1);
    addName(workbook, workbook.names(), QStringLiteral("Amounts"), QStringLiteral("=Data!$B$1:$C$1"), false);
    other->printArea().setText(QStringLiteral("A1:C3"));
    workbook.recalc(KS::RecalcAll, true);
}

// Saves without touching the workbook's own save(), so that a test can pass an export context and
// see the writer's messages. An empty path means the save failed; in that case the caller's
// message list is left as it was.
QString writeToTemp(KS::CWorkbook& workbook, const QTemporaryDir& dir, const QString& name,
                    const KS::CXLSXExportContext* context = nullptr, QStringList* messages = nullptr)
{
    const QString path = dir.filePath(name);
    KS::CXLSXWriter writer(&workbook, context);
    if (writer.saveToFile(path) != 0)
        return QString();
    if (messages)
        *messages = writer.messages;
    return path;
}

// A name that is not in the package gives an empty string, not an error. A check that some text is
// present therefore fails for a missing part as well, but a check that some text is absent would
// pass, so it needs a positive check beside it.
QString part(const QMap<QString, QByteArray>& entries, const QString& name)
{
    return QString::fromUtf8(entries.value(name));
}

// What the round trip compares beyond the producers' facts: styles, number
// formats, header sizes, panes, states and comments.
QStringList layoutFacts(KS::CWorkbook& workbook)
{
    QStringList facts;
    for (int i = 0; i < workbook.sheetCount(); ++i) {
        KS::CSheet* sheet = workbook.sheet(i);
        facts << QStringLiteral("%1 state %2 frozen %3,%4 default %5x%6")
                     .arg(sheet->name())
                     .arg(sheet->stateMask())
                     .arg(sheet->frozenColumnCount())
                     .arg(sheet->frozenRowCount())
                     .arg(sheet->columns().defaultSize())
                     .arg(sheet->rows().defaultSize());
        // Header sizes are compared for columns 1 to 11 and rows 1 to 24 whether they were set or
        // not; sizes beyond that are not compared. Widen these bounds if a fixture uses headers
        // further out.
        for (int c = 1; c < 12; ++c)
            facts << QStringLiteral("%1 col %2 %3 %4")
                         .arg(sheet->name())
                         .arg(c)
                         .arg(sheet->columns().entry(c).size)
                         .arg(sheet->columns().entry(c).isHidden());
        for (int r = 1; r < 25; ++r)
            facts << QStringLiteral("%1 row %2 %3 %4")
                         .arg(sheet->name())
                         .arg(r)
                         .arg(sheet->rows().entry(r).size)
                         .arg(sheet->rows().entry(r).isHidden());
        // Turns a style into text so that records from two workbooks can be compared by content,
        // their pointers being different. A style property missing from this text is not compared
        // by the round trip.
        auto styleFact = [](const KS::CellStyle& s) {
            return QStringLiteral(
                       "font %1 %2 %3%4 text %5 fill %6 %7 border %8%9%10%11 align %12 %13 %14 %15")
                .arg(s.font.family())
                .arg(s.font.pointSizeF())
                .arg(s.font.bold())
                .arg(s.font.italic())
                .arg(s.textColor.name(QColor::HexArgb), s.fillColor.name(QColor::HexArgb))
                .arg(s.pattern)
                .arg(s.borders.left.lineStyle)
                .arg(s.borders.top.lineStyle)
                .arg(s.borders.right.lineStyle)
                .arg(s.borders.bottom.lineStyle)
                .arg(s.horizontalAlignment)
                .arg(s.verticalAlignment)
                .arg(s.wrapText)
                .arg(s.textRotation);
        };
        // A record that looks like the default is the same as none.
        const QString defaultFact = styleFact(workbook.styleCache().defaultStyle);
        // Each style is measured against the default of its own workbook, so a file may hold
        // explicit records equal to the default on one side and none on the other without a
        // difference being reported.
        sheet->store().styles.forEach([&](KS::CellAddress key, const KS::CellStyle* const& style) {
            const QString fact = styleFact(*style);
            if (fact != defaultFact)
                facts << sheet->name() + QLatin1Char('!') + KS::cellAddressText(key, false, false) +
                             QLatin1Char(' ') + fact;
        });
        sheet->store().numberFormats.forEach(
            [&](KS::CellAddress key, const KS::CNumberFormat* const& format) {
                // The form of arg() with several strings replaces all the places in one pass. With
                // chained calls, a percent sign followed by a digit inside a format code could be
                // taken for another place to fill.
                facts << QStringLiteral("%1!%2 format %3")
                             .arg(sheet->name(), KS::cellAddressText(key, false, false),
                                  format->mappedFormatCode(&workbook.numberFormats()));
            });
        // The runs of a comment are joined before comparing: its text counts here, but not how it
        // is split into runs.
        sheet->store().comments.forEach([&](KS::CellAddress key, const KS::CellComment* const& comment) {
            QString text;
            for (const KS::CommentRun& run : comment->runs)
                text += run.text;
            facts << QStringLiteral("%1!%2 comment %3")
                         .arg(sheet->name(), KS::cellAddressText(key, false, false), text);
        });
    }
    // The stores need not be visited in the same order in a workbook that was filled by hand and
    // one that was loaded. Sorting makes the lists comparable line by line.
    std::sort(facts.begin(), facts.end());
    return facts;
}

// Line by line, so that a failure names the first fact that differs.
void compareLines(const QStringList& actual, const QStringList& expected)
{
    // Only the common length is walked, so a shorter list is not read past its end. A failing
    // QCOMPARE leaves this helper but not the test that called it.
    for (int i = 0; i < qMin(actual.size(), expected.size()); ++i)
        QCOMPARE(actual[i], expected[i]);
    // Reached when all common lines agree, so a difference here means lines missing or added at
    // the end, such as 15 facts where 16 were expected.
    QCOMPARE(actual.size(), expected.size());
}

// The default font as a file's Calibri 11 reads: sizes are held at 96 pixels per inch.
void useCalibri11(KS::CWorkbook& workbook)
{
    // 11 points at 96 pixels per inch are 11 * 4 / 3, about 14.67 pixels, and that is the number
    // stored as the size. The family is not set here, so the tests that expect Calibri 11 also
    // rely on the default family being Calibri.
    workbook.styleCache().defaultStyle.font.setPointSizeF(11.0 * 4 / 3);
}

QString fixture(const QString& name)
{
    return QStringLiteral(KS_FIXTURES_DIR "/xlsx/") + name;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase before all of
// them. A slot ending in _data fills the table for the slot of the same name, which then runs once
// for each row.
class TestXlsxWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTripOfFixtures_data();
    void roundTripOfFixtures();
    void peersReadWrittenFile();
    void packageParts();
    void stylesPart();
    void cellKinds_data();
    void cellKinds();
    void numbersReadBackExactly_data();
    void numbersReadBackExactly();
    void escapedTextsReadBack();
    void sheetSelection();
    void definedNamesAndPrintAreas();
    void columnsRowsPanesProtection();
    void exportContext();
    void validationsOverRepeatedBlocks();
    void saveFailures();
    void formulaValuesForPeers();
};

void TestXlsxWriter::initTestCase()
{
    // Points and pixels as at 96 DPI (0.75 point a pixel).
    KS::setLogicalDpiOverride(96);
    // Some tests compare whole messages, such as the one about every sheet being hidden, so the
    // language is fixed instead of taken from the machine.
    QVERIFY(KS::CLocalization::instance().setLanguageExact("en"));
    KS::installOfficeServices();
}

void TestXlsxWriter::roundTripOfFixtures_data()
{
    QTest::addColumn<QString>("file");
    // clang-format off
    QTest::newRow("openpyxl")    << "openpyxl.xlsx";
    QTest::newRow("LibreOffice") << "libreoffice.xlsx";
    QTest::newRow("Gnumeric")    << "gnumeric.xlsx";
    // clang-format on
}

// The fixture is loaded, saved and loaded again, and the two loaded workbooks are compared. Both
// sides come from our reader, so the test shows what the write and second read change, not what
// the first read did not take from the fixture.
void TestXlsxWriter::roundTripOfFixtures()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    LoggingWorkbook first;
    QCOMPARE(first.load(fixture(file)), 0);
    const QString path = dir.filePath(QStringLiteral("again.xlsx"));
    QCOMPARE(first.save(path), 0);
    // For tools/xlsx_fixtures/libreoffice_check.sh, which has LibreOffice read them.
    const QString keep = qEnvironmentVariable("KS_KEEP_WRITTEN");
    // Off unless the variable names a folder. The copies are called rewritten_gnumeric.xlsx and so
    // on. QFile::copy does not replace an existing file, so start with an empty folder or the old
    // copies stay.
    if (!keep.isEmpty())
        QFile::copy(path, QDir(keep).filePath(QStringLiteral("rewritten_") + file));
    LoggingWorkbook second;
    QCOMPARE(second.load(path), 0);
    compareLines(workbookFacts(second), workbookFacts(first));
    compareLines(layoutFacts(second), layoutFacts(first));
    QCOMPARE(second.activeSheetIndex(), first.activeSheetIndex());
}

// Two outside readers look at the same file: xmllint tells whether each part is well-formed XML,
// and a Python script lists what openpyxl finds. Without xmllint the whole test is skipped, the
// Python half included.
void TestXlsxWriter::peersReadWrittenFile()
{
    if (!QFile::exists(QStringLiteral("/usr/bin/xmllint")))
        QSKIP("xmllint is not installed (libxml2-utils)");
    QTemporaryDir dir;
    LoggingWorkbook workbook;
    buildRichWorkbook(workbook);
    const QString path = writeToTemp(workbook, dir, QStringLiteral("rich.xlsx"));
    QVERIFY(!path.isEmpty());

    const QMap<QString, QByteArray> entries = zipEntries(path);
    // Runs over every entry in the package, relationships and the VML drawing too, as one
    // malformed part can be enough to make a reader reject the file.
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        QProcess lint;
        // The dash makes xmllint read from standard input, so no part has to be unpacked to disk,
        // and --noout keeps it from echoing the document.
        lint.start(QStringLiteral("/usr/bin/xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")});
        QVERIFY(lint.waitForStarted(10000));
        lint.write(it.value());
        // Closing the channel sends the end of input. Without it xmllint would keep waiting for
        // more and waitForFinished would run into its 30 seconds.
        lint.closeWriteChannel();
        QVERIFY(lint.waitForFinished(30000));
        QVERIFY2(lint.exitCode() == 0, qPrintable(it.key() + QLatin1Char(' ') + lint.readAllStandardError()));
    }

    // The script is given the file and then the cells to describe. The expected list has its cell
    // lines in the same order as these arguments, and it is compared unsorted, so keep the two in
    // step.
    const KSTest::PythonRun python =
        KSTest::runPython({QStringLiteral(KS_SOURCE_DIR "/peer_check.py"), path, QStringLiteral("Data!A1"),
                           QStringLiteral("Data!B1"), QStringLiteral("Data!C1"), QStringLiteral("Data!D1"),
                           QStringLiteral("Data!A2"), QStringLiteral("Data!B2"), QStringLiteral("Data!C2"),
                           QStringLiteral("Data!D2"), QStringLiteral("Other sheet!A1")});
    KS_VERIFY_PYTHON(python);
    const QStringList facts = python.out.trimmed().split(QLatin1Char('\n'));
    // clang-format off
    const QStringList expected = {
        "sheet Data visible freeze B2",
        "merge Data!A5:C6",
        "column Data!B 2-4 width 14.29",
        "column Data!F 6-6 width 0 hidden",
        "sheet Other sheet visible freeze None",
        "name Amounts None Data!$B$1:$C$1",
        "print area Other sheet ['$A$1:$C$3']",
        "cell Data!A1 s 'Label' | format General | font Calibri 11 bold | fill solid FFFF0000 | border thin double | align center | comment A note",
        "cell Data!B1 n 1.5 | format General | font Calibri 11",
        "cell Data!C1 f '=B1*2' | format General | font Calibri 11",
        "cell Data!D1 b True | format General | font Calibri 11",
        "cell Data!A2 s ' padded ' | format General | font Calibri 11",
        "cell Data!B2 n 0.25 | format 0% | font Calibri 11",
        "cell Data!C2 n 1234.5678 | format 0.000 | font Calibri 11",
        "cell Data!D2 d datetime.datetime(2024, 2, 29, 12, 0) | format YYYY\"-\"MM\"-\"DD\" \"HH:MM | font Calibri 11",
        "cell Other sheet!A1 f '=Data!B1+1' | format General | font Calibri 11",
    };
    // clang-format on
    compareLines(facts, expected);
}

// Follows the links between the parts: the content types name them, the root relationship leads to
// the workbook, the workbook's lead to the sheets, styles and strings, and the first sheet's lead
// to its comments and drawing.
void TestXlsxWriter::packageParts()
{
    QTemporaryDir dir;
    LoggingWorkbook workbook;
    buildRichWorkbook(workbook);
    const QString path = writeToTemp(workbook, dir, QStringLiteral("parts.xlsx"));
    // The map hands out its keys sorted, so the comparison below says nothing about the order
    // inside the zip. Only the first sheet has a comment, so it alone brings a relationships part,
    // a comments part and a VML drawing.
    const QMap<QString, QByteArray> entries = zipEntries(path);
    // clang-format off
    QCOMPARE(entries.keys(), QStringList({
        "[Content_Types].xml", "_rels/.rels", "xl/_rels/workbook.xml.rels", "xl/comments1.xml",
        "xl/drawings/vmlDrawing1.vml", "xl/sharedStrings.xml", "xl/styles.xml", "xl/workbook.xml",
        "xl/worksheets/_rels/sheet1.xml.rels", "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"}));
    // clang-format on
    const QString types = part(entries, QStringLiteral("[Content_Types].xml"));
    // Unlike the entry names, these are collected in document order: each sheet is followed by its
    // own comments before the next sheet. The drawing and the .rels parts are not in this list.
    QStringList overrides;
    QRegularExpression overrideName(QStringLiteral("<Override PartName=\"([^\"]+)\""));
    for (auto it = overrideName.globalMatch(types); it.hasNext();)
        overrides << it.next().captured(1);
    QCOMPARE(overrides,
             QStringList({"/xl/workbook.xml", "/xl/styles.xml", "/xl/sharedStrings.xml",
                          "/xl/worksheets/sheet1.xml", "/xl/comments1.xml", "/xl/worksheets/sheet2.xml"}));
    // The bmp default is expected although the workbook holds no picture.
    QVERIFY(types.contains(QLatin1String("<Default Extension=\"bmp\" ContentType=\"image/x-MS-bmp\"/>")));

    const QString rels = part(entries, QStringLiteral("_rels/.rels"));
    QCOMPARE(rels.count(QLatin1String("<Relationship ")), 1);
    QVERIFY(rels.contains(
        QLatin1String("Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships/officeDocument\" Target=\"xl/workbook.xml\"")));
    // The sheets take the first ids in sheet order, then come styles and shared strings, so with
    // two sheets these are rId3 and rId4. The sheet elements in workbook.xml refer to the same
    // ids.
    const QString workbookRels = part(entries, QStringLiteral("xl/_rels/workbook.xml.rels"));
    // clang-format off
    for (const char* expected : {"Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"",
                                 "Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet2.xml\"",
                                 "Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"",
                                 "Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\""})
        QVERIFY2(workbookRels.contains(QLatin1String(expected)), expected);
    // clang-format on
    // Every SpreadsheetML part is in the main namespace, or Excel refuses the file.
    for (const char* name : {"xl/workbook.xml", "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml",
                             "xl/styles.xml", "xl/sharedStrings.xml", "xl/comments1.xml"})
        QVERIFY2(part(entries, QLatin1String(name))
                     .contains(QLatin1String(
                         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"")),
                 name);
    // Targets are relative to the folder of the sheet, xl/worksheets, so the comments and the
    // drawing one level up start with "../".
    const QString sheetRels = part(entries, QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"));
    QVERIFY(sheetRels.contains(
        QLatin1String("Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                      "2006/relationships/comments\" Target=\"../comments1.xml\"")));
    QVERIFY(sheetRels.contains(
        QLatin1String("Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                      "2006/relationships/vmlDrawing\" Target=\"../drawings/vmlDrawing1.vml\"")));
    // This id must be the one given to the drawing in the sheet's relationships, rId2. If the two
    // differ, the reader cannot find the shapes that belong to the comments.
    QVERIFY(part(entries, QStringLiteral("xl/worksheets/sheet1.xml"))
                .contains(QLatin1String("<legacyDrawing r:id=\"rId2\"/>")));
}

// Gives each rule of the styles part a cell of its own: column A for number formats, column B for
// fill, rotation and font charset, and C1 for protection.
void TestXlsxWriter::stylesPart()
{
    QTemporaryDir dir;
    LoggingWorkbook workbook;
    KS::CSheet* sheet = workbook.insertSheet(QStringLiteral("S"), 0);
    setValue(sheet, "A1", number(1));
    setFormat(sheet, "A1", QStringLiteral("0.000"));
    setValue(sheet, "A2", number(2));
    // "#,##0" is one of the formats built into the file format, with id 3, so it must not appear
    // in numFmts. Only the codes of A1 and A3 do, and they get consecutive ids, 82 and 83.
    setFormat(sheet, "A2", QStringLiteral("#,##0"));
    setValue(sheet, "A3", number(3));
    // The code is written in a normalised form: the colour in capitals, and the bare minus as a
    // quoted literal, which becomes &quot;-&quot; inside the attribute.
    setFormat(sheet, "A3", QStringLiteral("0.0%;[Red]-0.0%"));
    setValue(sheet, "A4", number(0.5, KS::CValue::KindPercent));
    // A5 gets a formula first and then a percent value on top. The check on the sheet part below
    // shows that the formula is still written and that the cell has no style index.
    sheet->setCellInput(QStringLiteral("=A4"), 1, 5);
    cellOf(sheet, "A5").setValue(number(0.5, KS::CValue::KindPercent));
    setStyle(sheet, "B1", [](KS::CellStyle& s) { s.fillColor = QColor(255, 0, 0); });
    // The file counts downward angles on from 90, so -45 is written as 90 + 45 = 135.
    setStyle(sheet, "B2", [](KS::CellStyle& s) { s.textRotation = -45; });
    // By the same sum -165 gives 90 + 165 = 255, the value that the format reserves for letters
    // stacked on top of each other.
    setStyle(sheet, "B3", [](KS::CellStyle& s) { s.textRotation = -165; });
    setStyle(sheet, "B4", [](KS::CellStyle& s) { s.font.setFamily(QStringLiteral("Wingdings 2")); });
    setStyle(sheet, "B5", [](KS::CellStyle& s) { s.font.setFamily(QStringLiteral("Symbol")); });
    // Symbola only begins with the name of a symbol font. It must get charset 0, while Symbol and
    // Wingdings 2 get charset 2, so a plain prefix match on "Symbol" would fail here.
    setStyle(sheet, "B6", [](KS::CellStyle& s) { s.font.setFamily(QStringLiteral("Symbola")); });
    KS::CCustomCellInfo* info = new AnswerCellInfo(true);
    cellOf(sheet, "C1").setCellInfo(info);
    setValue(sheet, "C1", KS::CValue(QStringLiteral("answer")));
    const QMap<QString, QByteArray> entries =
        zipEntries(writeToTemp(workbook, dir, QStringLiteral("styles.xlsx")));
    const QString styles = part(entries, QStringLiteral("xl/styles.xml"));
    // clang-format off
    const char* const expected[] = {
        "<numFmts><numFmt numFmtId=\"82\" formatCode=\"0.000\"/><numFmt numFmtId=\"83\" formatCode=\"0.0%;[RED]&quot;-&quot;0.0%\"/></numFmts>",
        "<fills><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>",
        "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFF0000\"/><bgColor indexed=\"64\"/></patternFill></fill>",
        "<alignment textRotation=\"135\"/>",
        "<alignment textRotation=\"255\"/>",
        "<charset val=\"2\"/><name val=\"Wingdings 2\"/>",
        "<charset val=\"2\"/><name val=\"Symbol\"/>",
        "<charset val=\"0\"/><name val=\"Symbola\"/>",
        "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" applyProtection=\"1\" xfId=\"0\"><protection locked=\"0\"/></xf>",
        "<xf numFmtId=\"3\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>",
        "<xf numFmtId=\"9\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>",
        "<cellStyles><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\" customBuiltin=\"1\"/></cellStyles>",
    };
    // clang-format on
    for (const char* snippet : expected)
        QVERIFY2(styles.contains(QLatin1String(snippet)),
                 qPrintable(QLatin1String(snippet) + QLatin1String("\nin ") + styles));
    QVERIFY(!styles.contains(QLatin1String("dxfs")));
    const QString sheetXml = part(entries, QStringLiteral("xl/worksheets/sheet1.xml"));
    // The formula cell with a percent value takes no percent format of its own.
    QVERIFY(sheetXml.contains(QLatin1String("<c r=\"A5\"><f>A4</f><v>0.5</v></c>")));

    // A second workbook that needs only built-in formats: "#,##0.00" is id 4 and a value of the
    // date kind takes id 14. The numFmts element must then be left out altogether.
    LoggingWorkbook plain;
    KS::CSheet* only = plain.insertSheet(QStringLiteral("S"), 0);
    setValue(only, "A1", number(1));
    setFormat(only, "A1", QStringLiteral("#,##0.00"));
    setValue(only, "A2", number(1, KS::CValue::KindDate));
    const QString plainStyles = part(zipEntries(writeToTemp(plain, dir, QStringLiteral("plain.xlsx"))),
                                     QStringLiteral("xl/styles.xml"));
    QVERIFY(!plainStyles.contains(QLatin1String("numFmts")));
    QVERIFY(plainStyles.contains(QLatin1String("numFmtId=\"4\"")));
    QVERIFY(plainStyles.contains(QLatin1String("numFmtId=\"14\"")));
}

void TestXlsxWriter::cellKinds_data()
{
    QTest::addColumn<KS::CValue>("value");
    QTest::addColumn<QString>("cell");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    KS::CValue yes, no, text;
    yes.setBoolean(true);
    no.setBoolean(false);
    text.setString(QStringLiteral("x"));
    // clang-format off
    QTest::newRow("false")    << no                    << "<c r=\"A1\" t=\"b\"><v>0</v></c>";
    QTest::newRow("true")     << yes                   << "<c r=\"A1\" t=\"b\"><v>1</v></c>";
    QTest::newRow("number")   << number(-0.125)        << "<c r=\"A1\"><v>-0.125</v></c>";
    // Exponents are written with a sign and at least three digits, so 1e20 becomes 1E+020.
    QTest::newRow("large")    << number(1e20)          << "<c r=\"A1\"><v>1E+020</v></c>";
    // The file format has no way to write NaN or infinity as a number, so both are stored as the
    // error #NUM! with type "e".
    QTest::newRow("NaN")      << number(nan)           << "<c r=\"A1\" t=\"e\"><v>#NUM!</v></c>";
    QTest::newRow("infinity") << number(-inf)          << "<c r=\"A1\" t=\"e\"><v>#NUM!</v></c>";
    QTest::newRow("#DIV/0!")  << errorValue("#DIV/0!") << "<c r=\"A1\" t=\"e\"><v>#DIV/0!</v></c>";
    // The 0 is not the value but an index into the shared strings. It is certain because each row
    // is tested in a new workbook where this is the only text.
    QTest::newRow("text")     << text                  << "<c r=\"A1\" t=\"s\"><v>0</v></c>";
    // clang-format on
}

void TestXlsxWriter::cellKinds()
{
    QFETCH(KS::CValue, value);
    QFETCH(QString, cell);
    QTemporaryDir dir;
    LoggingWorkbook workbook;
    KS::CSheet* sheet = workbook.insertSheet(QStringLiteral("S"), 0);
    setValue(sheet, "A1", value);
    const QMap<QString, QByteArray> entries =
        zipEntries(writeToTemp(workbook, dir, QStringLiteral("c.xlsx")));
    const QString xml = part(entries, QStringLiteral("xl/worksheets/sheet1.xml"));
    QVERIFY2(xml.contains(cell), qPrintable(xml));
}

// A number saved and read again is the same double, bit for bit, whether it
// is a value or a formula's cached result; 15 digits hold none of these.
void TestXlsxWriter::numbersReadBackExactly_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("0.1+0.2")            << 0.1 + 0.2                << "0.30000000000000004";
    QTest::newRow("1/3")                << 1.0 / 3                  << "0.3333333333333333";
    QTest::newRow("-2/3")               << -2.0 / 3                 << "-0.6666666666666666";
    // This integer has 16 digits and is expected in exponent form, while the row with 14 integer
    // digits further down stays in plain notation.
    QTest::newRow("2^53-1")             << 9007199254740991.0       << "9.007199254740991E+015";
    QTest::newRow("2^53+2")             << 9007199254740994.0       << "9.007199254740994E+015";
    QTest::newRow("16 digits")          << 1.000000000000001        << "1.000000000000001";
    QTest::newRow("17 digits")          << 0.12345678901234568      << "0.12345678901234568";
    QTest::newRow("14 integer digits")  << 12345678901234.56        << "12345678901234.56";
    QTest::newRow("1e-300")             << 1e-300                   << "1E-300";
    QTest::newRow("next after 1e-300")  << 1.0000000000000002e-300  << "1.0000000000000002E-300";
    QTest::newRow("next after 0.1")     << 0.10000000000000002      << "0.10000000000000002";
    QTest::newRow("largest double")     << 1.7976931348623157e308   << "1.7976931348623157E+308";
    // One digit is enough here: no other double lies closer to 5E-324, so the shortest text that
    // reads back is used rather than a fixed number of digits.
    QTest::newRow("smallest subnormal") << 4.9406564584124654e-324  << "5E-324";
    QTest::newRow("15 digits as before")<< 0.1                      << "0.1";
    // clang-format on
}

void TestXlsxWriter::numbersReadBackExactly()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QTemporaryDir dir;
    LoggingWorkbook workbook;
    KS::CSheet* sheet = workbook.insertSheet(QStringLiteral("S"), 0);
    setValue(sheet, "A1", number(value));
    setValue(sheet, "B1", number(value));
    // Column 1, row 2 is A2. Its cached result is a copy of B1, so the same double is checked both
    // as a plain value and as the value stored beside a formula.
    sheet->setCellInput(QStringLiteral("=B1"), 1, 2);
    const QString path = writeToTemp(workbook, dir, QStringLiteral("n.xlsx"));
    const QString xml = part(zipEntries(path), QStringLiteral("xl/worksheets/sheet1.xml"));
    QVERIFY2(xml.contains(QStringLiteral("<c r=\"A1\"><v>%1</v></c>").arg(text)), qPrintable(xml));
    QVERIFY2(xml.contains(QStringLiteral("<f>B1</f><v>%1</v>").arg(text)), qPrintable(xml));

    LoggingWorkbook back;
    QCOMPARE(back.load(path), 0);
    const KS::CValue read = back.sheet(0)->store().values.findKey(at("A1"));
    QCOMPARE(read.type(), KS::CValue::TypeNumber);
    // Exact: QCOMPARE on doubles is fuzzy.
    QVERIFY2(read.number() == value, qPrintable(QString::number(read.number(), 'g', 17)));
    // What the cell shows does not depend on the digits written.
    QColor colour;
    QCOMPARE(back.sheet(0)->cell(1, 1).formattedText(colour), sheet->cell(1, 1).formattedText(colour));
}

// Checks both directions: the exact text in the shared strings part, and the same strings as
// before once the file has been loaded again.
void TestXlsxWriter::escapedTextsReadBack()
{
    QTemporaryDir dir;
    LoggingWorkbook workbook;
    KS::CSheet* a = workbook.insertSheet(QStringLiteral("A"), 0);
    KS::CSheet* b = workbook.insertSheet(QStringLiteral("B"), 1);
    // Character 7 may not occur in XML 1.0 at all, not even as a character reference, so it has to
    // be written as _x0007_.
    const QString control = QStringLiteral("bell") + QChar(7) + QStringLiteral("end");
    // This text already looks like an escape. Its first underscore is written as _x005F_;
    // otherwise a reader would turn _x0041_ into the letter A.
    const QString literal = QStringLiteral("keep _x0041_ as typed");
    // Without xml:space="preserve" a reader may drop the outer spaces, so the entry must carry
    // that attribute.
    const QString spaced = QStringLiteral("  two spaces  ");
    setValue(a, "A1", KS::CValue(control));
    setValue(a, "A2", KS::CValue(literal));
    setValue(a, "A3", KS::CValue(spaced));
    setValue(b, "A1", KS::CValue(spaced)); // the same text in another sheet: one entry
    setStyle(a, "C9", [](KS::CellStyle& s) { s.font.setBold(true); });
    const QString path = writeToTemp(workbook, dir, QStringLiteral("esc.xlsx"));
    const QMap<QString, QByteArray> entries = zipEntries(path);
    const QString strings = part(entries, QStringLiteral("xl/sharedStrings.xml"));
    QVERIFY2(strings.contains(QLatin1String("<si><t>bell_x0007_end</t></si>")), qPrintable(strings));
    QVERIFY(strings.contains(QLatin1String("<si><t>keep _x005F_x0041_ as typed</t></si>")));
    QVERIFY(strings.contains(QLatin1String("<si><t xml:space=\"preserve\">  two spaces  </t></si>")));
    // Four cells hold text but two of them hold the same one, so three entries are expected for
    // the whole workbook.
    QCOMPARE(strings.count(QLatin1String("<si>")), 3);
    // An empty cell with a style keeps it: "r" and "s" only.
    QVERIFY(part(entries, QStringLiteral("xl/worksheets/sheet1.xml"))
                .contains(QLatin1String("<c r=\"C9\" s=\"1\"/>")));

    LoggingWorkbook back;
    QCOMPARE(back.load(path), 0);
    QCOMPARE(back.sheet(0)->store().values.findKey(at("A1")).text(), control);
    QCOMPARE(back.sheet(0)->store().values.findKey(at("A2")).text(), literal);
    QCOMPARE(back.sheet(0)->store().values.findKey(at("A3")).text(), spaced);
}

// Each block has its own workbook: some sheets hidden or left out, every sheet hidden, and no
// sheet left to write.
void TestXlsxWriter::sheetSelection()
{
    QTemporaryDir dir;
    {
        // An excluded sheet leaves no gap in the numbering; activeTab counts written sheets.
        LoggingWorkbook workbook;
        KS::CSheet* excluded = workbook.insertSheet(QStringLiteral("Excluded"), 0);
        KS::CSheet* hidden = workbook.insertSheet(QStringLiteral("Hidden"), 1);
        workbook.insertSheet(QStringLiteral("Shown"), 2);
        excluded->setStateMask(KS::CSheet::StateHidden);
        // For a hidden sheet hideKind decides how it reaches the file: 2 leaves it out, 1 writes
        // it as veryHidden, and the sheets below that never set it are written as plain hidden.
        excluded->hideKind = 2;
        hidden->setStateMask(KS::CSheet::StateHidden);
        hidden->hideKind = 1;
        // Index 2 counts the excluded sheet. In the file Shown is the second sheet, so activeTab,
        // which counts from 0, must be 1.
        workbook.setActiveSheetIndex(2);
        const QMap<QString, QByteArray> entries =
            zipEntries(writeToTemp(workbook, dir, QStringLiteral("a.xlsx")));
        const QString xml = part(entries, QStringLiteral("xl/workbook.xml"));
        QVERIFY(xml.contains(QLatin1String("<workbookView activeTab=\"1\"/>")));
        QVERIFY(xml.contains(
            QLatin1String("<sheet name=\"Hidden\" sheetId=\"1\" state=\"veryHidden\" r:id=\"rId1\"/><sheet "
                          "name=\"Shown\" sheetId=\"2\" r:id=\"rId2\"/>")));
        QVERIFY(!xml.contains(QLatin1String("Excluded")));
        QVERIFY(entries.contains(QStringLiteral("xl/worksheets/sheet2.xml")));
        QVERIFY(!entries.contains(QStringLiteral("xl/worksheets/sheet3.xml")));
    }
    {
        // A workbook file needs at least one visible sheet. When all are hidden the first is
        // written without its state, the second keeps it, and the writer says so in a message.
        LoggingWorkbook workbook;
        for (const char* name : {"One", "Two"}) {
            KS::CSheet* sheet = workbook.insertSheet(QLatin1String(name), workbook.sheetCount());
            sheet->setStateMask(KS::CSheet::StateHidden);
        }
        QStringList messages;
        const QString path = writeToTemp(workbook, dir, QStringLiteral("hidden.xlsx"), nullptr, &messages);
        const QString xml = part(zipEntries(path), QStringLiteral("xl/workbook.xml"));
        QVERIFY2(xml.contains(QLatin1String("<sheet name=\"One\" sheetId=\"1\" r:id=\"rId1\"/>")),
                 qPrintable(xml));
        QVERIFY(xml.contains(
            QLatin1String("<sheet name=\"Two\" sheetId=\"2\" state=\"hidden\" r:id=\"rId2\"/>")));
        QCOMPARE(messages,
                 QStringList{QStringLiteral("Every sheet is hidden: the sheet One is shown in the file.")});
    }
    {
        // The only sheet is excluded, which would leave the file without any. The writer reports
        // it once, and the file still loads with one sheet.
        LoggingWorkbook workbook;
        KS::CSheet* sheet = workbook.insertSheet(QStringLiteral("Gone"), 0);
        sheet->setStateMask(KS::CSheet::StateHidden);
        sheet->hideKind = 2;
        QStringList messages;
        const QString path = writeToTemp(workbook, dir, QStringLiteral("none.xlsx"), nullptr, &messages);
        QCOMPARE(messages.size(), 1);
        LoggingWorkbook back;
        QCOMPARE(back.load(path), 0);
        QCOMPARE(back.sheetCount(), 1);
        QCOMPARE(workbook.sheetCount(), 1); // the stand-in sheet never joins the workbook
    }
}

// Names are entered out of order on purpose. The output is sorted by name with capitals before
// small letters, then by sheet for equal names, and the print areas follow after all other names.
void TestXlsxWriter::definedNamesAndPrintAreas()
{
    QTemporaryDir dir;
    LoggingWorkbook workbook;
    KS::CSheet* first = workbook.insertSheet(QStringLiteral("First"), 0);
    KS::CSheet* second = workbook.insertSheet(QStringLiteral("Second"), 1);
    addName(workbook, workbook.names(), QStringLiteral("total"), QStringLiteral("=First!$A$1"), false);
    // Added for the second sheet before the first, so the expected localSheetId order 0, 1 must
    // come from sorting and not from the order of insertion.
    addName(workbook, workbook.sheetNames(second), QStringLiteral("Total"), QStringLiteral("=Second!$B$2"),
            true);
    addName(workbook, workbook.sheetNames(first), QStringLiteral("Total"), QStringLiteral("=First!$C$3"),
            true);
    addName(workbook, workbook.names(), QStringLiteral("Alpha"), QStringLiteral("=1+2"), false);
    // The area is given without a sheet and without dollar signs. In the file it must be absolute
    // and carry the sheet name: Second!$A$1:$F$20.
    second->printArea().setText(QStringLiteral("A1:F20"));
    const QString xml = part(zipEntries(writeToTemp(workbook, dir, QStringLiteral("n.xlsx"))),
                             QStringLiteral("xl/workbook.xml"));
    QVERIFY2(xml.contains(QLatin1String(
                 "<definedNames>"
                 "<definedName name=\"Alpha\">1+2</definedName>"
                 "<definedName name=\"Total\" localSheetId=\"0\">First!$C$3</definedName>"
                 "<definedName name=\"Total\" localSheetId=\"1\">Second!$B$2</definedName>"
                 "<definedName name=\"total\">First!$A$1</definedName>"
                 "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"1\">Second!$A$1:$F$20</definedName>"
                 "</definedNames>")),
             qPrintable(xml));

    // Print areas alone still make a definedNames element; no names, no element.
    LoggingWorkbook bare;
    bare.insertSheet(QStringLiteral("S"), 0);
    QVERIFY(!part(zipEntries(writeToTemp(bare, dir, QStringLiteral("bare.xlsx"))),
                  QStringLiteral("xl/workbook.xml"))
                 .contains(QLatin1String("definedNames")));
}

void TestXlsxWriter::columnsRowsPanesProtection()
{
    QTemporaryDir dir;
    LoggingWorkbook workbook;
    useCalibri11(workbook);
    KS::CSheet* sheet = workbook.insertSheet(QStringLiteral("S"), 0);
    for (int c = 2; c <= 4; ++c)
        sheet->columns().setSize(c, 100);
    sheet->columns().setVisible(6, false);
    // Row heights are set in pixels and written in points: 40 * 0.75 = 30.
    sheet->rows().setSize(4, 40);
    // Only rows are frozen, so the pane has a ySplit of 2 and no xSplit, and the first cell below
    // it is A3.
    sheet->setFrozenRowCount(2);
    sheet->protection().isProtected = true;
    // Salt and hash are expected in the file exactly as given here; no password is involved in
    // this test.
    sheet->protection().saltValue = QStringLiteral("c2FsdA==");
    sheet->protection().hashValue = QStringLiteral("aGFzaA==");
    // In sheetProtection a 1 blocks an action and a 0 permits it. With options 3 the two selection
    // attributes come out as 0 and the other actions stay at 1.
    sheet->protection().options = 3;
    sheet->store().mergedCells.add(KS::makeRange(1, 1, 2, 2));
    sheet->setZoom(150);
    const QString xml = part(zipEntries(writeToTemp(workbook, dir, QStringLiteral("h.xlsx"))),
                             QStringLiteral("xl/worksheets/sheet1.xml"));
    // clang-format off
    const char* const expected[] = {
        "<sheetView zoomScale=\"150\" zoomScaleNormal=\"150\" showGridLines=\"1\" showZeros=\"1\" showFormulas=\"0\" showRowColHeaders=\"1\" workbookViewId=\"0\"><pane ySplit=\"2\" topLeftCell=\"A3\" state=\"frozen\"/></sheetView>",
        "<col min=\"2\" max=\"4\" width=\"14.29\" customWidth=\"1\"/>",
        "<col min=\"6\" max=\"6\" width=\"0\" customWidth=\"1\" hidden=\"1\"/>",
        "<row r=\"4\" ht=\"30\" customHeight=\"1\"/>",
        "<sheetProtection sheet=\"1\" algorithmName=\"SHA-1\" saltValue=\"c2FsdA==\" hashValue=\"aGFzaA==\" spinCount=\"100000\" selectLockedCells=\"0\" selectUnlockedCells=\"0\" objects=\"1\" scenarios=\"1\" formatCells=\"1\" formatColumns=\"1\" formatRows=\"1\" insertColumns=\"1\" insertRows=\"1\" insertHyperlinks=\"1\" deleteColumns=\"1\" deleteRows=\"1\" sort=\"1\" autoFilter=\"1\" pivotTables=\"1\"/>",
        "<mergeCells><mergeCell ref=\"A1:B2\"/></mergeCells>",
    };
    // clang-format on
    for (const char* snippet : expected)
        QVERIFY2(xml.contains(QLatin1String(snippet)),
                 qPrintable(QLatin1String(snippet) + QLatin1String("\nin ") + xml));

    // A sheet with nothing in it: views, format and empty data, no "cols", no relationships.
    LoggingWorkbook empty;
    empty.insertSheet(QStringLiteral("E"), 0);
    const QMap<QString, QByteArray> entries = zipEntries(writeToTemp(empty, dir, QStringLiteral("e.xlsx")));
    const QString emptyXml = part(entries, QStringLiteral("xl/worksheets/sheet1.xml"));
    // Both spellings of an empty element mean the same in XML, so either one is accepted.
    QVERIFY(emptyXml.contains(QLatin1String("<sheetData/>")) ||
            emptyXml.contains(QLatin1String("<sheetData></sheetData>")));
    QVERIFY(!emptyXml.contains(QLatin1String("<cols")));
    QVERIFY(!entries.contains(QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels")));
}

// An export may rename sheets, replace texts, add names and hold back answers. The test looks for
// each of these in the file, and then checks that the workbook it came from has not changed.
void TestXlsxWriter::exportContext()
{
    QTemporaryDir dir;
    LoggingWorkbook workbook;
    KS::CSheet* data = workbook.insertSheet(QStringLiteral("Long questionnaire sheet"), 0);
    KS::CSheet* other = workbook.insertSheet(QStringLiteral("Other"), 1);
    // The formula names the sheet by its long quoted name. In the file it must follow the renaming
    // and lose the quotes, as Answers needs none.
    other->setCellInput(QStringLiteral("='Long questionnaire sheet'!A1*2"), 1, 1);
    setValue(data, "A1", number(21));
    setValue(data, "B1", KS::CValue(QStringLiteral("answer")));
    KS::CCustomCellInfo* hiddenAnswer = new AnswerCellInfo(false);
    cellOf(data, "C1").setCellInfo(hiddenAnswer);
    setValue(data, "C1", KS::CValue(QStringLiteral("secret")));
    addName(workbook, workbook.names(), QStringLiteral("Base"),
            QStringLiteral("='Long questionnaire sheet'!$A$1"), false);
    data->printArea().setText(QStringLiteral("A1:B2"));
    workbook.recalc(KS::RecalcAll, true);

    KS::CXLSXExportContext context;
    // The key is the old sheet name in case-folded form, while the sheet itself is called "Long
    // questionnaire sheet". The new name is given just as it should be written.
    context.sheetNames.insert(QStringLiteral("long questionnaire sheet").toCaseFolded(),
                              QStringLiteral("Answers"));
    // One text replaces a value that is already there and the next one, at D4, fills a cell that
    // is empty, so both ways have to work.
    context.cellTexts.push_back({data, at("B1"), QStringLiteral("Question 1")});
    context.cellTexts.push_back({data, at("D4"), QStringLiteral("Header")});
    KS::DefinedNameExportRecord byCell;
    byCell.name = QStringLiteral("FirstAnswer");
    byCell.sheet = data;
    byCell.cell = at("B3");
    byCell.reportInvalid = true;
    // The bad records are copies of the good one with only the name changed, so whatever happens
    // to them is due to the name.
    KS::DefinedNameExportRecord digit = byCell;
    digit.name = QStringLiteral("1st");
    KS::DefinedNameExportRecord spaced = byCell;
    spaced.name = QStringLiteral("two words");
    KS::DefinedNameExportRecord cellLike = byCell;
    // AB12 is a cell address in A1 notation, and R1C below begins like one in row and column
    // notation. Either could be taken for a reference when used in a formula.
    cellLike.name = QStringLiteral("AB12");
    KS::DefinedNameExportRecord rowColumn = byCell;
    rowColumn.name = QStringLiteral("R1C");
    KS::DefinedNameExportRecord tooLong = byCell;
    // One character over the limit of 255.
    tooLong.name = QString(256, QLatin1Char('n'));
    // The records are not given in the order in which the messages are expected. That order
    // ignores case, as the name made of n comes before R1C.
    context.extraNames = {byCell, digit, spaced, cellLike, rowColumn, tooLong};

    QStringList messages;
    const QString path = writeToTemp(workbook, dir, QStringLiteral("export.xlsx"), &context, &messages);
    const QMap<QString, QByteArray> entries = zipEntries(path);
    const QString book = part(entries, QStringLiteral("xl/workbook.xml"));
    QVERIFY2(book.contains(QLatin1String("<sheet name=\"Answers\" sheetId=\"1\" r:id=\"rId1\"/>")),
             qPrintable(book));
    QVERIFY(book.contains(QLatin1String("<definedName name=\"Base\">Answers!$A$1</definedName>")));
    QVERIFY2(book.contains(QLatin1String("<definedName name=\"FirstAnswer\">Answers!$B$3</definedName>")),
             qPrintable(book));
    QVERIFY(book.contains(QLatin1String("localSheetId=\"0\">Answers!$A$1:$B$2</definedName>")));
    QVERIFY(!book.contains(QLatin1String("1st")));
    QVERIFY(!book.contains(QLatin1String("two words")));
    // Every reason is reported but the invalid character (code 2), in name order.
    QCOMPARE(
        messages,
        (QStringList{QStringLiteral("\"1st\" is not a valid range name: first character must be a letter "
                                    "or _ or \\"),
                     QStringLiteral("\"AB12\" is not a valid range name: incompatible with A1 cell name"),
                     QStringLiteral("\"") + QString(256, QLatin1Char('n')) +
                         QStringLiteral("\" is not a valid range name: name too long (max 255 characters)"),
                     QStringLiteral("\"R1C\" is not a valid range name: first part of name incompatible "
                                    "with RC cell name")}));
    QVERIFY(part(entries, QStringLiteral("xl/worksheets/sheet2.xml"))
                .contains(QLatin1String("<f>Answers!A1*2</f>")));
    const QString sheet1 = part(entries, QStringLiteral("xl/worksheets/sheet1.xml"));
    QVERIFY2(sheet1.contains(QLatin1String("<c r=\"C1\" s=\"2\"/>")), qPrintable(sheet1));
    QVERIFY(!part(entries, QStringLiteral("xl/sharedStrings.xml")).contains(QLatin1String("secret")));

    LoggingWorkbook back;
    QCOMPARE(back.load(path), 0);
    QCOMPARE(back.sheet(0)->store().values.findKey(at("B1")).text(), QStringLiteral("Question 1"));
    QCOMPARE(back.sheet(0)->store().values.findKey(at("D4")).text(), QStringLiteral("Header"));
    // Exporting leaves the questionnaire as it was.
    QCOMPARE(data->store().values.findKey(at("B1")).text(), QStringLiteral("answer"));
    QVERIFY(data->store().values.findKey(at("D4")).isEmpty());
    // The save must not leave a mark behind: neither in the flags of the replaced value nor in the
    // Exporting bit of the workbook.
    QCOMPARE(data->store().values.findKey(at("B1")).flags(), quint8(0));
    QVERIFY(!(workbook.flags() & KS::CWorkbook::Exporting));
}

// A list source on the given cells, owned by the sheet.
void addSource(KS::CSheet* sheet, const QString& text, std::initializer_list<const char*> cells)
{
    // The text is parsed with the first cell as its base, so relative references count from there,
    // and the list of cells must not be empty. All cells then share the same source object.
    KS::CDataSource* source = KS::CDataSource::fromText(text, cellOf(sheet, *cells.begin()));
    QVERIFY(source);
    sheet->dataSources().push_back(source);
    for (const char* a1 : cells)
        cellOf(sheet, a1).setDataSource(source);
}

// The regular expression pulls the cells and the list out of each validation, so the result shows
// which cells were joined into one element and which were written singly.
void TestXlsxWriter::validationsOverRepeatedBlocks()
{
    QTemporaryDir dir;
    LoggingWorkbook workbook;
    KS::CSheet* sheet = workbook.insertSheet(QStringLiteral("Form"), 0);
    // The merge covers C2:C4, the full height of the block. The validation on C2 therefore has no
    // gaps when the block is repeated and can be written as one range, C2:C13.
    sheet->store().mergedCells.add(KS::makeRange(3, 2, 3, 4));
    // A block of rows 2-4 repeated four times (rows 2-13).
    addSource(sheet, QStringLiteral("yes;no"), {"C2"});            // merged over the block's height
    // D2 is a single row of a block three rows high, so its copies lie three rows apart: D2, D5,
    // D8 and D11.
    addSource(sheet, QStringLiteral("low;high"), {"D2"});          // one row of the block
    // Row 6 lies in the second copy of the block, not in the master rows 2 to 4. The source must
    // give no validation, only the logged line checked further down.
    addSource(sheet, QStringLiteral("$F$1:$F$3"), {"E6"});         // first cell outside the master rows
    addSource(sheet, QStringLiteral("F1:F3"), {"G2", "G3"});       // relative: one validation a cell
    addSource(sheet, QStringLiteral("red;green"), {"A20", "B20"}); // outside any block
    KS::CXLSXExportContext context;
    // The first range is the master block A2:J4 and the second the whole area A2:J13: 12 rows,
    // which is four times the block's three.
    context.repeatedBlocks.push_back({sheet, KS::makeRange(1, 2, 10, 4), KS::makeRange(1, 2, 10, 13)});
    const QString path = writeToTemp(workbook, dir, QStringLiteral("v.xlsx"), &context);
    const QString xml = part(zipEntries(path), QStringLiteral("xl/worksheets/sheet1.xml"));
    QStringList found;
    QRegularExpression validation(
        QStringLiteral("<dataValidation [^>]*sqref=\"([^\"]+)\"><formula1>([^<]*)</formula1>"));
    for (auto it = validation.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        found << m.captured(1) + QStringLiteral(" = ") + m.captured(2);
    }
    // clang-format off
    QCOMPARE(found, QStringList({
        "C2:C13 = &quot;yes,no&quot;",
        "D2 D5 D8 D11 = &quot;low,high&quot;",
        "G2 = F1:F3",
        "G3 = F2:F4",
        "A20 = &quot;red,green&quot;",
        "B20 = &quot;red,green&quot;",
    }));
    // clang-format on
    QVERIFY(workbook.lines.contains(QStringLiteral("1 Not a master")));
    // The order of elements in a worksheet is fixed by the format's schema, and the validations
    // have to come after the merged cells.
    QVERIFY(xml.indexOf(QLatin1String("</mergeCells><dataValidations>")) > 0);
}

// A refused save returns -1. It must not create the missing folders, and it must not leave any
// file behind in the temporary folder, which the last check confirms.
void TestXlsxWriter::saveFailures()
{
    QTemporaryDir dir;
    LoggingWorkbook workbook;
    workbook.insertSheet(QStringLiteral("S"), 0);
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/x.xlsx"));
    QCOMPARE(workbook.save(missing), -1);
    QVERIFY(!QFile::exists(missing));
    QVERIFY(workbook.lines.contains(QStringLiteral("2 File cannot be opened for saving.")));

    // A folder in the way of the file: refused, and the folder is left as it was.
    const QString folder = dir.filePath(QStringLiteral("taken.xlsx"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/inside")));
    QCOMPARE(workbook.save(folder), -1);
    QVERIFY(QFileInfo(folder + QStringLiteral("/inside")).isDir());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// Readers that do not calculate (openpyxl's data_only, pandas) see what the
// user saw; LibreOffice and our reader get the same values.
void TestXlsxWriter::formulaValuesForPeers()
{
    QTemporaryDir dir;
    LoggingWorkbook workbook;
    KS::CSheet* sheet = workbook.insertSheet(QStringLiteral("S"), 0);
    // One entry for each row of column A: a plain number first, then formulas with number, text,
    // boolean and error results. The text formulas also contain characters that have to be escaped
    // in XML.
    const QStringList inputs = {"3", "=A1*3.5", "=\"a<\"&\"b\"", "=A1>1", "=1/0", "=A1/4", "=TEXT(A1,\"0\")"};
    for (int row = 1; row <= inputs.size(); ++row)
        sheet->setCellInput(inputs[row - 1], 1, row);
    const QString path = writeToTemp(workbook, dir, QStringLiteral("values.xlsx"));
    QVERIFY(!path.isEmpty());

    const QString xml = part(zipEntries(path), QStringLiteral("xl/worksheets/sheet1.xml"));
    // clang-format off
    for (const char* cell : {
             R"(<c r="A2"><f>A1*3.5</f><v>10.5</v></c>)",
             R"(<c r="A3" t="str"><f>&quot;a&lt;&quot;&amp;&quot;b&quot;</f><v>a&lt;b</v></c>)",
             R"(<c r="A4" t="b"><f>A1&gt;1</f><v>1</v></c>)",
             R"(<c r="A5" t="e"><f>1/0</f><v>#DIV/0!</v></c>)",
             R"(<c r="A6"><f>A1/4</f><v>0.75</v></c>)",
             R"(<c r="A7" t="str"><f>TEXT(A1,&quot;0&quot;)</f><v>3</v></c>)"})
        QVERIFY2(xml.contains(QLatin1String(cell)), qPrintable(xml));
    // clang-format on

    KS::CWorkbook again;
    QCOMPARE(again.load(path), 0);
    for (int row = 1; row <= inputs.size(); ++row) {
        QColor colour;
        QCOMPARE(again.sheet(0)->cell(1, row).formattedText(colour),
                 sheet->cell(1, row).formattedText(colour));
        // Only the first row is a plain value; all the others must come back as formulas and not
        // just as their results.
        QVERIFY(again.sheet(0)->cell(1, row).hasFormula() == (row > 1));
    }

    // The script lists the values stored in the file, so a boolean appears as Python's True and a
    // text in quotes: A7 is the text '3', not the number.
    const KSTest::PythonRun python =
        KSTest::runPython({QStringLiteral(KS_SOURCE_DIR "/cached_values_peer_check.py"), path});
    KS_VERIFY_PYTHON(python);
    compareLines(python.out.trimmed().split(QLatin1Char('\n')),
                 {"A1 3", "A2 10.5", "A3 'a<b'", "A4 True", "A5 '#DIV/0!'", "A6 0.75", "A7 '3'"});

    const QString office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    // Placed last because QSKIP ends the test here; the checks on the XML, our reader and Python
    // have already run by then.
    if (office.isEmpty())
        QSKIP("LibreOffice is not installed");
    QProcess convert;
    // The profile is created inside the temporary folder, so neither the user's settings nor a
    // LibreOffice that is already running takes part in the conversion. The output takes its name
    // from the input: values.xlsx becomes values.csv.
    convert.start(office, {"-env:UserInstallation=file://" + dir.filePath(QStringLiteral("profile")),
                           "--headless", "--convert-to", "csv", "--outdir", dir.path(), path});
    QVERIFY(convert.waitForFinished(600000));
    QFile csv(dir.filePath(QStringLiteral("values.csv")));
    // A conversion that went wrong shows up as a missing CSV file, so this is the place where
    // LibreOffice's error output is reported.
    QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(QString::fromUtf8(convert.readAllStandardError())));
    compareLines(QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 {"3", "10.5", "a<b", "TRUE", "#DIV/0!", "0.75", "3"});
}

// The class with Q_OBJECT is declared in this .cpp file and not in a header, so the moc output has
// to be included after it; without that the program would not link.
QTEST_MAIN(TestXlsxWriter)
#include "tst_xlsx_writer.moc"
