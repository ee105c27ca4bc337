// The questionnaire sheet's hooks on builder packages: editable and action
// cells, pattern lines, attachment sizes, the multitab lookups, sheet copies,
// the view element written and read back, and picture buttons.
#include "qst_test_document.h"

#include "core/number/units.h"
#include "core/xml/xml_writer.h"
#include "qst/images/qst_image.h"
#include "qst/multitab_group.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_sheet.h"
#include "sheet/value/a1_reference.h"

#include <QBuffer>
#include <QtTest>

using KSTest::QstPackage;
using namespace KS;

namespace {
// The index is zero-based and the cast is unchecked, so the document must hold questionnaire
// sheets and the index must exist. The cell calls used below count columns and rows from 1, so
// both conventions meet in lines like sheet(5)->cell(1, 1).
CQstSheet* qstSheet(const LoggedQst& doc, int index)
{
    return static_cast<CQstSheet*>(doc.qst.workbook()->sheet(index));
}

// A null lookup result stays null through the cast, so callers test the pointer before using it
// when a name comes from a data row.
CQstSheet* sheetNamed(const LoggedQst& doc, const QString& name)
{
    return static_cast<CQstSheet*>(doc.qst.workbook()->sheetByName(name, nullptr));
}

// Components: 0 mandatory edit, 1 control, 2 free edit, 3 attachment, 4 mandatory edit, 5 check box.
const char* kComponents = "<c t=\"e\" h=\"Name\" m=\"1\"/><c t=\"o\" h=\"Label\"/><c t=\"e\" h=\"Free\"/>"
                          "<c t=\"a\" h=\"File\"/><c t=\"e\" h=\"Code\" m=\"1\"/><c t=\"k\" h=\"Done\"/>";

// Row 2: plain cells of each kind; rows 5-7 a growable pattern (free edit,
// attachment); row 10 an optional one-line pattern, row 12 a required one.
QstPackage hooksPackage()
{
    // In the cells, q is the index into kComponents and c the column, so E2 with q="0" is the
    // empty mandatory edit. B2 points with l="0" at the single lock, whose formula is TRUE. F2
    // holds -1 against the rule F2>0 and so fails. For the pattern Lines, range A5:B5 is one line
    // of one row, and irange A5:B7 spans 7 - 5 + 1 = 3 such lines. Changing an index or a row here
    // shifts the expected values of several tests.
    QstPackage package;
    package.components(kComponents)
        .tables("<locks><k t=\"2\"><f>TRUE</f></k></locks>")
        .sheet(0,
               "<valconstraints><v c=\"F2\"><r t=\"F2\"><f>F2&gt;0</f><msgv t=\"3\">positive</msgv></r></v>"
               "</valconstraints>"
               "<rows><r r=\"2\"><c c=\"1\" q=\"2\"/><c c=\"2\" q=\"2\" l=\"0\"/><c c=\"3\" q=\"1\"/>"
               "<c c=\"4\"><v>7</v></c><c c=\"5\" q=\"0\"/><c c=\"6\" q=\"2\" v=\"0\"><v>-1</v></c></r>"
               "<r r=\"5\"><c c=\"1\" q=\"2\"/><c c=\"2\" q=\"3\"/></r>"
               "<r r=\"10\"><c c=\"1\" q=\"4\"/></r><r r=\"12\"><c c=\"1\" q=\"4\"/></r></rows>")
        .containers("<patterns><p s=\"0\" name=\"Lines\" range=\"A5:B5\" irange=\"A5:B7\" addline=\"1\"/>"
                    "<p s=\"0\" name=\"Opt\" range=\"A10:A10\" allowempty=\"1\"/>"
                    "<p s=\"0\" name=\"Req\" range=\"A12:A12\"/></patterns>");
    return package;
}
} // namespace

// Qt Test runs a slot once for each row added by the slot of the same name with _data appended.
// The class has no fields, so the tests that need a document build their own and do not depend on
// each other's order.
class TestQstSheetHooks : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the resolution before any test runs; headerRuns expects ppi="96" in the written XML,
    // which must not vary with the screen of the machine.
    void initTestCase() { setLogicalDpiOverride(96); }

    void cellHooks_data()
    {
        // A line of 0 means the cell lies in no pattern, and lines inside one count from 1. A
        // componentId of -1 means the cell has no component, as with the plain value in D2.
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("actions");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("componentId");
        // clang-format off
        QTest::newRow("free edit")            << "A2"  << true  << false << 0 << 2;
        QTest::newRow("locked edit")          << "B2"  << false << false << 0 << 2;
        QTest::newRow("control")              << "C2"  << false << false << 0 << 1;
        QTest::newRow("plain value")          << "D2"  << false << false << 0 << -1;
        QTest::newRow("unmet mandatory")      << "E2"  << true  << true  << 0 << 0;
        QTest::newRow("failing constraint")   << "F2"  << true  << true  << 0 << 2;
        // A5 is a free edit with nothing mandatory about it, unlike E2, yet it has actions: its
        // pattern has addline="1". A2 uses the same component outside a pattern and has none.
        QTest::newRow("addline line 1")       << "A5"  << true  << true  << 1 << 2;
        QTest::newRow("addline line 3")       << "B7"  << true  << true  << 3 << 3;
        QTest::newRow("below the pattern")    << "A8"  << false << false << 0 << -1;
        // A10 and A12 use the same mandatory component 4 and are both empty. They differ in
        // allowempty on the pattern, which is what removes the actions from A10.
        QTest::newRow("allowempty empty")     << "A10" << true  << false << 1 << 4;
        QTest::newRow("mandatory in pattern") << "A12" << true  << true  << 1 << 4;
        // clang-format on
    }

    void cellHooks()
    {
        QFETCH(QString, cell);
        QFETCH(bool, editable);
        QFETCH(bool, actions);
        QFETCH(int, line);
        QFETCH(int, componentId);
        LoggedQst doc;
        QCOMPARE(doc.load(hooksPackage()), 0);
        CQstSheet* sheet = qstSheet(doc, 0);
        // Lines 2 and 3 get their cells as an answers load brings them.
        sheet->findPattern("lines")->expandInitialLines();
        // The A1 text becomes a one-based column and row, so "B7" gives c = 2 and r = 7, the
        // argument order that all the sheet hooks take.
        const CellAddress address = a1Address(cell);
        const int c = cellColumn(address), r = cellRow(address);
        QCOMPARE(sheet->isCellEditable(c, r), editable);
        QCOMPARE(sheet->hasCellActions(c, r), actions);
        QCOMPARE(sheet->patternLineNumber(c, r), line);
        QCOMPARE(sheet->componentId(c, r), componentId);
    }

    // allowempty excuses the mandatory cell only while the pattern is one empty line.
    void allowEmptyFollowsTheLine()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(hooksPackage()), 0);
        CQstSheet* sheet = qstSheet(doc, 0);
        // The pattern starts as the single empty row 10, the state in which allowempty suppresses
        // the actions of its mandatory cell.
        CQstPatternBuilder* optional = sheet->findPattern("Opt");
        QVERIFY(optional->isSingleEmptyLine());
        QVERIFY(!sheet->hasCellActions(1, 10));
        // The new line takes row 11. Nothing is typed into either line, so the checks that follow
        // turn on the number of lines and not on their content.
        optional->appendLines(1, true);
        QVERIFY(!optional->isSingleEmptyLine());
        QVERIFY(sheet->hasCellActions(1, 10)); // two empty lines: both required
        QVERIFY(sheet->hasCellActions(1, 11));
    }

    void attachmentSizes()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(hooksPackage()), 0);
        CQstSheet* sheet = qstSheet(doc, 0);
        // Size 0 and size -1 are different answers: 0 says the cell can hold an attachment but has
        // no bytes, -1 says it is no attachment cell at all.
        QCOMPARE(sheet->attachmentSize(2, 5), 0);  // attachment cell, nothing attached
        QCOMPARE(sheet->attachmentSize(4, 2), -1); // no cell information
        // cellInfo() is typed as a base class, so the cast proves that loading gave the attachment
        // cell the questionnaire's own kind of information.
        auto* info = dynamic_cast<CQstCellInfo*>(sheet->cell(2, 5).cellInfo());
        QVERIFY(info);
        // The bytes go straight into the cell's information, without passing through the sheet.
        // The next size query must see them, so the sheet may not keep a size of its own.
        info->setData(QByteArray(1234, 'x'));
        QCOMPARE(sheet->attachmentSize(2, 5), 1234);
    }

    // Pictures in attachments decode once, and again only after new bytes.
    void attachmentPicture()
    {
        // The information object works without a sheet or a document, so the decoding is tested on
        // its own.
        CQstCellInfo info;
        QImage image(3, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        // The buffer writes into png itself, so the array holds the encoded picture once save
        // returns and can then be passed on.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        info.setData(png);
        QVERIFY(info.loadImage(QString()).isNull()); // no file name: no format
        // The same bytes that gave a null image without a name now decode. A failed attempt for
        // want of a format must therefore not be remembered as the result.
        QCOMPARE(info.loadImage("photo.png").size(), QSize(3, 2));
        // New bytes drop the picture decoded before: picture() is null at once, before another
        // load is tried. If the old one stayed, the cell would show a photo that no longer matches
        // its data.
        info.setData("not a picture");
        QVERIFY(info.picture().isNull());
        QVERIFY(info.loadImage("photo.png").isNull());
        // clone() hands over a new object that the caller must delete, hence the unique_ptr. The
        // copy carries the raw bytes even though they do not decode.
        std::unique_ptr<CCustomCellInfo> copy(info.clone());
        QCOMPARE(copy->data(), QByteArray("not a picture"));
    }

    // Sheets: Intro, Other, Misc, then the items Lyon and Paris of Sites (two
    // sheets each, Calc hidden), the item Red of Teams, and Summary.
    void multitabLookups_data()
    {
        // The call column is a small command line split at single spaces in the test: "itemName"
        // takes the group offset, the item offset and which name to compare; "find" takes group,
        // item and sheet position; "sheet" takes item number, group and sheet position. Two spaces
        // in a row give an empty argument, so "find  Paris 0" asks with an empty group name.
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("result");
        // clang-format off
        QTest::newRow("group name")                << "Paris-Calc" << "itemName 0 0 group" << true  << "Sites";
        QTest::newRow("item name")                 << "Paris-Calc" << "itemName 0 0 item"  << true  << "Paris";
        QTest::newRow("previous item")             << "Paris-Calc" << "itemName 0 -1 item" << true  << "Lyon";
        // Paris is the second and last item of Sites, so one step further fails; it does not wrap
        // round to Lyon.
        QTest::newRow("next item past the end")    << "Paris-Calc" << "itemName 0 1 item"  << false << "";
        QTest::newRow("next group")                << "Paris-Calc" << "itemName 1 0 group" << true  << "Teams";
        // The same offsets succeed when the group is asked for and fail when the item is, so the
        // group's name is found without an item being resolved.
        QTest::newRow("next group's item")         << "Paris-Calc" << "itemName 1 0 item"  << false << "";
        QTest::newRow("group past the list")       << "Paris-Calc" << "itemName 2 0 group" << false << "";
        QTest::newRow("both offsets")              << "Paris-Calc" << "itemName 1 1 group" << false << "";
        QTest::newRow("sheet outside groups")      << "Intro"      << "itemName 0 0 group" << false << "";
        // The group name matches in any case, here "sites" for Sites, while the item name must
        // match exactly, as the row with "paris" shows. The last argument is a zero-based sheet
        // position within the item, so 1 is the Calc sheet.
        QTest::newRow("find second sheet")         << "Intro"      << "find sites Paris 1" << true  << "Paris-Calc";
        QTest::newRow("find past the sheets")      << "Intro"      << "find Sites Paris 2" << false << "";
        QTest::newRow("find item case-sensitive")  << "Intro"      << "find Sites paris 0" << false << "";
        QTest::newRow("find empty item")           << "Intro"      << "find Sites  0"      << false << "";
        // An empty group name stands for the group of the sheet that is asked. Lyon belongs to
        // Sites, so Paris is found; Intro belongs to no group, so the same call fails there.
        QTest::newRow("find own group")            << "Lyon"       << "find  Paris 0"      << true  << "Paris";
        QTest::newRow("find no group of two")      << "Intro"      << "find  Paris 0"      << false << "";
        QTest::newRow("find other group")          << "Lyon"       << "find Teams Red 0"   << true  << "Red";
        // Item numbers count from 1 here but sheet positions from 0: item 2 is Paris and position
        // 1 its second sheet. With two sheets per item the valid positions are 0 and 1, so 2 and
        // -1 both fail.
        QTest::newRow("sheet of item 2")           << "Intro"      << "sheet 2 Sites 1"    << true  << "Paris-Calc";
        QTest::newRow("sheet of item 0")           << "Intro"      << "sheet 0 Sites 0"    << false << "";
        QTest::newRow("position = per-item count") << "Intro"      << "sheet 1 Sites 2"    << false << "";
        QTest::newRow("negative position")         << "Intro"      << "sheet 1 Sites -1"   << false << "";
        QTest::newRow("item past the workbook")    << "Intro"      << "sheet 9 Sites 0"    << false << "";
        QTest::newRow("unknown group")             << "Intro"      << "sheet 1 Nope 0"     << false << "";
        // The items of Sites start at sheet 3 and take two sheets each: sheets 3 and 4 are item 1,
        // sheets 5 and 6 item 2. The number is one-based, and -1 means that the sheet belongs to
        // no item.
        QTest::newRow("item index of sheet 6")     << "Paris-Calc" << "index"              << true  << "2";
        QTest::newRow("item index of sheet 3")     << "Lyon"       << "index"              << true  << "1";
        QTest::newRow("item index outside")        << "Summary"    << "index"              << true  << "-1";
        // clang-format on
    }

    void multitabLookups()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, call);
        QFETCH(bool, ok);
        QFETCH(QString, result);
        LoggedQst doc;
        QCOMPARE(
            doc.load(QstPackage()
                         .components("<c t=\"o\" h=\"Sites\"/>")
                         .sheets({"Intro", "Other", "Misc", "Site", "Calc", "Team", "Summary"})
                         .sheet(3, "<rows><r r=\"1\"><c c=\"1\" q=\"0\"/></r></rows>")
                         .sheet(4, "<view hidden=\"1\"><cols/><rows/></view>")
                         .containers(
                             "<multitabs><g name=\"Sites\" adddel=\"1\"><sheets><s i=\"3\"/><s i=\"4\"/>"
                             "</sheets></g><g name=\"Teams\"><sheets><s i=\"5\"/></sheets></g></multitabs>")
                         .part("answers/Sites/items.xml", "<root><item>Lyon</item><item>Paris</item></root>")
                         .part("answers/Teams/items.xml", "<root><item>Red</item></root>")
                         .part("answers/Sites/item0/##root##.xml", "<root/>")
                         .part("answers/Sites/item1/##root##.xml", "<root/>")),
            0);
        // The lookups need the sheets already multiplied by their items, which the load has done
        // at this point.
        CQstWorkbook* wb = doc.qst.workbook();
        CQstMultitabGroup* sites = doc.qst.findMultitabGroup("SITES");
        CQstMultitabGroup* teams = doc.qst.findMultitabGroup("teams");
        QVERIFY(sites && teams);
        QVERIFY(sites->canAddDelete() && sites->canRename());
        // Seven template sheets become nine: four stand outside the groups, Sites gives 2 items x
        // 2 sheets = 4, and Teams gives 1. The copies sit where their templates stood, so Summary
        // stays last. The item's one visible sheet bears the bare item name, and the hidden Calc
        // gets the suffix.
        QCOMPARE(doc.sheetNames(), (QStringList{"Intro", "Other", "Misc", "Lyon", "Lyon-Calc", "Paris",
                                                "Paris-Calc", "Red", "Summary"}));
        QCOMPARE(wb->sheet(5)->cell(1, 1).value().text(), QString("Paris")); // the item-name cell
        // itemSheet takes the zero-based position first and the item name second, and must return
        // the very sheet that the workbook finds by name.
        QCOMPARE(sites->itemSheet(1, "Paris"), sheetNamed(doc, "Paris-Calc"));

        CQstSheet* s = sheetNamed(doc, sheet);
        QVERIFY(s);
        // split keeps empty parts, which the rows with a double space rely on. Skipping them would
        // move the position into the item's place and leave args[3] out of range.
        const QStringList args = call.split(' ');
        bool got = false;
        QString text;
        if (args[0] == "itemName") {
            QString group, item;
            got = s->multitabItemName(args[1].toInt(), group, args[2].toInt(), item, args[3] == "item");
            text = args[3] == "item" ? item : group;
        } else if (args[0] == "find") {
            got = s->findMultitabSheet(args[1], args[2], args[3].toInt(), text);
        } else if (args[0] == "sheet") {
            got = s->multitabSheetName(args[1].toInt(), args[2], args[3].toInt(), text);
        } else {
            // currentItemIndex reports failure through -1 and has no success flag, so these rows
            // expect ok to be true even for a sheet outside the groups.
            got = true;
            text = QString::number(s->currentItemIndex());
        }
        QCOMPARE(got, ok);
        // The text is compared after a successful call only; a failed lookup makes no promise here
        // about what it leaves in its output arguments.
        if (ok)
            QCOMPARE(text, result);
    }

    void itemSheetNames_data()
    {
        // Character i of hidden is the flag of template sheet i, so "01" hides Calc and leaves
        // Site visible.
        QTest::addColumn<QString>("hidden");
        QTest::addColumn<QStringList>("names");
        // clang-format off
        QTest::newRow("both visible")       << "00" << QStringList{"L_y-Site", "L_y-Calc"};
        // The suffix falls away for a visible sheet only when it is the single visible one of the
        // item. With both visible or both hidden, no sheet stands out and both keep their suffix.
        QTest::newRow("second hidden")      << "01" << QStringList{"L_y", "L_y-Calc"};
        QTest::newRow("both hidden")        << "11" << QStringList{"L_y-Site", "L_y-Calc"};
        // clang-format on
    }

    void itemSheetNames()
    {
        QFETCH(QString, hidden);
        QFETCH(QStringList, names);
        LoggedQst doc;
        QstPackage package;
        package.sheets({"Site", "Calc"})
            .containers("<multitabs><g name=\"G\"><sheets><s i=\"0\"/><s i=\"1\"/></sheets></g></multitabs>");
        // A view part is added for hidden sheets alone; without one the sheet stays visible.
        for (int i = 0; i < 2; ++i)
            if (hidden[i] == '1')
                package.sheet(i, "<view hidden=\"1\"><cols/><rows/></view>");
        QCOMPARE(doc.load(package), 0);
        CQstMultitabGroup* group = doc.qst.findMultitabGroup("G");
        // The slash in the item name turns into an underscore, as Excel does not allow "/" in a
        // sheet name. The names are computed from the templates, and no item "L/y" has to exist.
        QCOMPARE((QStringList{group->itemSheetName(0, "L/y"), group->itemSheetName(1, "L/y")}), names);
    }

    // A copy clones the patterns and points its cells at the clones.
    void copyFromClonesPatterns()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(hooksPackage()
                              .sheet(1, "<view hidden=\"1\"><cols/><rows/></view>")
                              .sheets({"Data", "Other"})),
                 0);
        CQstSheet* source = qstSheet(doc, 0);
        // The source is made unprintable and hidden before the copy, so that the checks below can
        // tell that both settings travel with it.
        source->printable = false;
        source->setStateFlags(CSheet::StateHidden);
        auto* copy = static_cast<CQstSheet*>(doc.qst.workbook()->insertSheet("Copy", -1));
        copy->copyFrom(*source, nullptr, false);
        QCOMPARE(copy->patternCount(), 3);
        CQstPatternBuilder* lines = copy->findPattern("Lines");
        // A shared pointer would also be found by name, so the pointers themselves are compared.
        // If the copy held the source's pattern, adding a line on one sheet would change the
        // other.
        QVERIFY(lines && lines != source->findPattern("Lines"));
        QCOMPARE(lines->sheet(), copy);
        // The three lines come from irange A5:B7 and count without expandInitialLines having been
        // called.
        QCOMPARE(lines->lineCount(), 3);
        int line = 0;
        // The lookup goes from the cell to its pattern, so it fails if the copied cells still
        // point at the source's patterns. The line number comes back through the last argument,
        // counted from 1.
        QCOMPARE(copy->patternAt(1, 5, line), lines);
        QCOMPARE(line, 1);
        QCOMPARE(copy->patternAt(1, 10, line), copy->findPattern("opt"));
        // The copy remembers which sheet it came from, but as a plain copy it belongs to no
        // multitab item: the item name is empty and the index -1.
        QCOMPARE(copy->sourceSheetName(), QString("Data"));
        QVERIFY(copy->itemName().isEmpty());
        QCOMPARE(copy->itemIndex(), -1);
        QVERIFY(copy->isHiddenSheet());
        QVERIFY(!copy->printable);
        // The copy's lines grow alone.
        lines->appendLines(1, true);
        QCOMPARE(lines->lineCount(), 4);
        QCOMPARE(source->findPattern("Lines")->lineCount(), 3);
        // Clearing must also drop the pattern clones, not just the cells that point at them.
        copy->clear();
        QCOMPARE(copy->patternCount(), 0);
    }

    void headerRuns()
    {
        // Nothing is loaded here: a new document already has a first sheet to work on.
        LoggedQst doc;
        CQstSheet* sheet = qstSheet(doc, 0);
        // Three neighbouring columns of equal size must come out as one run. The sheet counts
        // columns from 1 and the XML from 0, so columns 2 to 4 are written as span="1..3".
        for (int c = 2; c <= 4; ++c)
            sheet->columns().setSize(c, 120);
        // Hidden column 7 becomes span="6". Its size was left alone, so the expected element has
        // no sz attribute.
        sheet->columns().setVisible(7, false);
        QByteArray xml;
        QBuffer buffer(&xml);
        buffer.open(QIODevice::WriteOnly);
        {
            // The inner scope ends the writer before the bytes are read below, so the text is
            // taken from a finished document.
            CXmlWriter writer(&buffer);
            sheet->writeView(writer, false);
            writer.writeEndDocument();
        }
        const QString text = QString::fromUtf8(xml);
        QVERIFY2(text.contains(QStringLiteral("<c span=\"1..3\" sz=\"120\" b3815=\"1\"/>")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("<c span=\"6\" b3815=\"1\" hidden=\"1\"/>")), qPrintable(text));
        // The default size is written once on the cols element, which lets a column without sz
        // fall back to it. The expected number is read from the sheet instead of being fixed in
        // the test.
        QVERIFY2(
            text.contains(QStringLiteral("<cols ppi=\"96\" sz=\"%1\">").arg(sheet->columns().defaultSize())),
            qPrintable(text));
    }

    // The view written into the answers part reads back the same.
    void writeViewReadBack()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(QstPackage().sheets({"Data", "Next"})), 0);
        CQstSheet* sheet = qstSheet(doc, 0);
        // Each setting changed from here on is checked again after the reading. A new view
        // attribute needs a line in both halves of the test, or its loss would go unnoticed.
        sheet->setZoom(150);
        sheet->setFrozenColumnCount(2);
        sheet->setFrozenRowCount(3);
        sheet->showHeaders = 0;
        sheet->showFormulas = 1;
        sheet->showGridLines = 0;
        sheet->showZeros = 0;
        sheet->scrollBars = 2;
        sheet->printable = false;
        sheet->printArea().setText("B2:D9");
        sheet->tabColor = QColor(0x12, 0x34, 0x56);
        sheet->hideKind = 2;
        sheet->allowCopyToClipboard = 0;
        sheet->setStateFlags(CSheet::StateHidden);
        sheet->columns().setSize(3, 150);
        sheet->columns().setOutlineLevel(4, 1);
        sheet->rows().setSize(5, 40);
        sheet->rows().setVisible(6, false);
        QByteArray xml;
        QBuffer buffer(&xml);
        buffer.open(QIODevice::WriteOnly);
        {
            CXmlWriter writer(&buffer);
            // The view is wrapped in a sheet element because the bytes serve below as a whole part
            // of the package, which needs a root of its own.
            writer.writeStartElement(QStringLiteral("sheet"));
            sheet->writeView(writer, true);
            writer.writeEndElement();
            writer.writeEndDocument();
        }
        // The colour is written with blue first: red 12, green 34, blue 56 become "563412". The
        // reader must swap them back, which the tabColor check below confirms.
        QVERIFY(QString::fromUtf8(xml).contains("tabcolor=\"563412\""));
        QVERIFY(QString::fromUtf8(xml).contains("<pivotTables/>"));

        LoggedQst back;
        // The second package has the same sheets as the first, so the settings found after loading
        // can come only from the added part for sheet 0.
        QCOMPARE(back.load(QstPackage().sheets({"Data", "Next"}).part("answers/sheets/sheet0.xml", xml)), 0);
        CQstSheet* read = qstSheet(back, 0);
        QCOMPARE(read->zoomPercent(), 150);
        QCOMPARE(read->frozenColumnCount(), 2);
        QCOMPARE(read->frozenRowCount(), 3);
        // QCOMPARE wants both sides to have the same type, hence the conversion of these small
        // fields to int.
        QCOMPARE(int(read->showHeaders), 0);
        QCOMPARE(int(read->showFormulas), 1);
        QCOMPARE(int(read->showGridLines), 0);
        QCOMPARE(int(read->showZeros), 0);
        QCOMPARE(int(read->scrollBars), 2);
        QCOMPARE(read->printable, false);
        QCOMPARE(read->printArea().text(), QString("B2:D9"));
        QCOMPARE(read->tabColor, QColor(0x12, 0x34, 0x56));
        QCOMPARE(int(read->hideKind), 2);
        QCOMPARE(int(read->allowCopyToClipboard), 0);
        QVERIFY(read->isHiddenSheet());
        // Entries 1 to 8 take in the changed ones, columns 3 and 4 and rows 5 and 6, together with
        // untouched neighbours. A run that is read back one place off or too long therefore shows
        // up as well.
        for (int i = 1; i <= 8; ++i) {
            QCOMPARE(read->columns().entry(i), sheet->columns().entry(i));
            QCOMPARE(read->rows().entry(i), sheet->rows().entry(i));
        }
    }

    void pictureActionNames_data()
    {
        // The expected numbers are the action codes that actionOfName returns, with 0 for a name
        // that is no button. Each action has two accepted prefixes, and case does not matter.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("action");
        // clang-format off
        QTest::newRow("next")              << "ksimageaction_nextpage"      << 1;
        QTest::newRow("next in capitals")  << "KSIMAGEACTION_NEXTPAGE"      << 1;
        QTest::newRow("old next")          << "ImageActionFerlon_NextPage"  << 1;
        QTest::newRow("previous")          << "ksimageaction_prevpage"      << 2;
        QTest::newRow("old previous")      << "imageactionferlon_prevpage"  << 2;
        QTest::newRow("transmit")          << "KSImageAction_Transmit"      << 3;
        QTest::newRow("old transmit")      << "imageactionferlon_transmit"  << 3;
        QTest::newRow("import")            << "ksimageaction_impexcel"      << 4;
        QTest::newRow("old import")        << "imageactionferlon_impexcel"  << 4;
        QTest::newRow("export")            << "ksimageaction_expexcel"      << 5;
        QTest::newRow("old export")        << "imageactionferlon_expexcel"  << 5;
        // The whole name has to match: "nextpage2" is not accepted as "nextpage" with something
        // after it, so such a picture stays an ordinary one.
        QTest::newRow("suffix")            << "ksimageaction_nextpage2"     << 0;
        QTest::newRow("other")             << "Picture 1"                   << 0;
        QTest::newRow("empty")             << ""                            << 0;
        // clang-format on
    }

    void pictureActionNames()
    {
        QFETCH(QString, name);
        QFETCH(int, action);
        QCOMPARE(CQstImage::actionOfName(name), action);
    }

    // Sheets A, B (hidden), C, D; a button of each kind on A, C and D.
    void pictureButtons()
    {
        LoggedQst doc;
        QCOMPARE(doc.load(QstPackage()
                              .props("version=\"8\" AllowExcelImport=\"1\"")
                              .sheets({"A", "B", "C", "D"})
                              .sheet(1, "<view hidden=\"1\"><cols/><rows/></view>")),
                 0);
        CQstWorkbook* wb = doc.qst.workbook();
        // The picture gets its action through its name alone, so the name must be set before the
        // click. Adding it to pictures() makes it part of the sheet.
        const auto button = [wb](int sheet, const QString& name) {
            CBaseImage* picture = wb->sheet(sheet)->createDrawing();
            picture->setName(name);
            wb->sheet(sheet)->pictures().push_back(picture);
            return picture;
        };
        CBaseImage* nextOnA = button(0, "KsImageAction_NextPage");
        CBaseImage* nextOnD = button(3, "ksimageaction_nextpage");
        CBaseImage* prevOnC = button(2, "ksimageaction_prevpage");
        // A questionnaire sheet must create its own kind of picture here; the calls to clicked()
        // below go through the base class and rely on it.
        QVERIFY(dynamic_cast<CQstImage*>(nextOnA));
        wb->setActiveSheet(wb->sheet(0));

        // An open update and suspended view updates each block the buttons. Both are closed again
        // before the next step, as otherwise the later clicks would be ignored too.
        wb->beginUpdate(); // busy: nothing moves
        nextOnA->clicked();
        wb->endUpdate(RecalcNone, false);
        QCOMPARE(wb->activeSheet(), wb->sheet(0));
        wb->suspendViewUpdates();
        nextOnA->clicked();
        wb->resumeViewUpdates();
        QCOMPARE(wb->activeSheet(), wb->sheet(0));

        nextOnA->clicked();
        QCOMPARE(wb->activeSheet(), wb->sheet(2)); // B is hidden
        // Going back also passes over hidden B, so the step from C at index 2 leads to A at index
        // 0.
        prevOnC->clicked();
        QCOMPARE(wb->activeSheet(), wb->sheet(0));
        wb->setActiveSheet(wb->sheet(3));
        nextOnD->clicked(); // the last visible sheet
        QCOMPARE(wb->activeSheet(), wb->sheet(3));

        // The callbacks below hold this list by reference and append to it, so it records both
        // which actions ran and in what order.
        QStringList calls;
        CBaseImage* transmit = button(0, "ksimageaction_transmit");
        CBaseImage* import = button(0, "ksimageaction_impexcel");
        CBaseImage* exporter = button(0, "ksimageaction_expexcel");
        transmit->clicked(); // no callbacks set: nothing
        wb->transmitCallback = [&calls] { calls << "transmit"; };
        wb->importExcelCallback = [&calls] { calls << "import"; };
        wb->exportExcelCallback = [&calls] { calls << "export"; };
        transmit->clicked();
        import->clicked();
        // The callback is set, but the document's property forbids the export. Import was allowed
        // by the package, and transmit runs without such a permission.
        exporter->clicked(); // AllowExcelExport absent: false
        QCOMPARE(calls, (QStringList{"transmit", "import"}));
        // The permissions are swapped after the buttons exist and have been used, so they must be
        // read at each click. One more entry, "export", is expected, and no second "import".
        doc.qst.properties.allowExcelImport = false;
        doc.qst.properties.allowExcelExport = true;
        import->clicked();
        exporter->clicked();
        QCOMPARE(calls, (QStringList{"transmit", "import", "export"}));
    }
};

// Supplies main() and runs the private slots. As the class with Q_OBJECT is declared in a source
// file and not in a header, its generated moc code has to be included after it, or linking fails.
QTEST_MAIN(TestQstSheetHooks)
#include "tst_qst_sheet_hooks.moc"
