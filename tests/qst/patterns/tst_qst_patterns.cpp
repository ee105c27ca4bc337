// Patterns as the containers part defines them: geometry and its fallbacks,
// keys, print margin, the empty-line test, component maps, the names that
// refuse a package and the objects skipped with a warning.
#include "qst/qst_test_document.h"

#include "core/number/units.h"
#include "qst/components/component_definition.h"
#include "qst/multitab_group.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_sheet.h"
#include "sheet/formula/cell_content.h"
#include "sheet/value/a1_reference.h"

#include <QtTest>

using KSTest::QstPackage;
using namespace KS;

namespace {
// The cast is unchecked: it relies on every sheet of a loaded QST workbook being a CQstSheet. Pass
// an index that exists in the package just loaded.
CQstSheet* qstSheet(const LoggedQst& doc, int index)
{
    return static_cast<CQstSheet*>(doc.qst.workbook()->sheet(index));
}

// Gives a range as A1 text, so a failed comparison prints something like "A5:C7" and not four
// numbers.
QString text(const CellRange& range)
{
    return rangeText(range, 0);
}

// Turns a key message into comparable text. A null message becomes "(none)", so a missing message
// shows up as a failed comparison and not as a crash.
QString messageText(const LoggedQst& doc, const CellContent* message)
{
    if (!message)
        return QStringLiteral("(none)");
    CQstWorkbook* wb = doc.qst.workbook();
    // The invariant culture and fixed language keep the text independent of the machine's locale.
    // A formula message comes back as its source with a leading "=", a constant as its plain text;
    // keys() relies on that difference.
    return message->text(wb->invariantCulture(), LanguageEN, 0, 0, wb->sheet(0), true);
}

CValue number(double n)
{
    CValue v;
    v.setNumber(n);
    return v;
}
} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its table. The name and type in each QFETCH must match an addColumn of that table.
// A failed QCOMPARE or QVERIFY returns from the slot at once, so later checks of that row do not
// run.
class TestQstPatterns : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests, so every package is loaded at 96 dpi whatever screen the machine
    // has.
    void initTestCase() { setLogicalDpiOverride(96); }

    // "range" is the first line and "irange" the whole block of lines, so the line count is the
    // rows of irange divided by the rows of range. An irange that cannot be used falls back to
    // range, which gives a single line.
    void geometry_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<int>("lineHeight");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<QString>("extent");
        // clang-format off
        QTest::newRow("no irange")            << "range=\"A5:C5\""                       << 1 << 1 << "A5:C5";
        QTest::newRow("three lines")          << "range=\"A5:C5\" irange=\"A5:C7\""      << 1 << 3 << "A5:C7";
        // Rows 10 to 15 are six rows and a line takes two, hence three lines.
        QTest::newRow("two-row lines")        << "range=\"A10:B11\" irange=\"A10:B15\""  << 2 << 3 << "A10:B15";
        QTest::newRow("irange unreadable")    << "range=\"A5:C5\" irange=\"zz\""         << 1 << 1 << "A5:C5";
        QTest::newRow("irange empty")         << "range=\"A5:C5\" irange=\"\""           << 1 << 1 << "A5:C5";
        // This irange can be read but starts at A6 and not at the top left cell of range, so it is
        // dropped just like an unreadable one.
        QTest::newRow("irange elsewhere")     << "range=\"A5:C5\" irange=\"A6:C9\""      << 1 << 1 << "A5:C5";
        QTest::newRow("sheet name ignored")   << "range=\"X!A5:C5\" irange=\"X!A5:C6\""  << 1 << 2 << "A5:C6";
        // clang-format on
    }

    void geometry()
    {
        QFETCH(QString, attributes);
        QFETCH(int, lineHeight);
        QFETCH(int, lineCount);
        QFETCH(QString, extent);
        LoggedQst doc;
        QCOMPARE(doc.load(QstPackage().containers(
                     QStringLiteral("<patterns><p s=\"0\" name=\"P\" %1/></patterns>").arg(attributes))),
                 0);
        // Stored as "P" and looked up as "p": pattern lookup ignores case.
        CQstPatternBuilder* p = doc.qst.findPattern("p");
        QVERIFY(p);
        QCOMPARE(p->lineHeight(), lineHeight);
        QCOMPARE(p->lineCount(), lineCount);
        QCOMPARE(text(p->extent()), extent);
        QCOMPARE(p->addLine, false); // absent flags read false
        QCOMPARE(p->delLine, false);
    }

    // Rows 10-11, four lines: row 15 is line 3 offset 1 and row 16 line 4 offset 0.
    void linesOfRows_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("templateCell");
        // clang-format off
        QTest::newRow("line 1 top")        << "A10" << 1 << 0 << "A10";
        QTest::newRow("line 1 bottom")     << "B11" << 1 << 1 << "B11";
        QTest::newRow("row 15")            << "A15" << 3 << 1 << "A11";
        QTest::newRow("row 16")            << "B16" << 4 << 0 << "B10";
        QTest::newRow("below the extent")  << "A18" << 5 << 0 << "";
        QTest::newRow("right of the lines") << "C12" << 2 << 0 << "";
        // clang-format on
    }

    void linesOfRows()
    {
        QFETCH(QString, cell);
        QFETCH(int, line);
        QFETCH(int, offset);
        QFETCH(QString, templateCell);
        // No sheet or package is needed here, because line arithmetic depends on the two ranges
        // alone.
        CQstPatternBuilder p(nullptr);
        // makeRange takes column, row, column, row: the line is A10:B11 and the extent A10:B17,
        // eight rows or four lines.
        p.setRanges(makeRange(1, 10, 2, 11), makeRange(1, 10, 2, 17));
        const CellAddress address = a1Address(cell);
        const PatternLinePosition position = p.lineOfRow(cellRow(address));
        QCOMPARE(position.line, line);
        QCOMPARE(position.offset, offset);
        const CellAddress t = p.templateCell(address);
        // An address outside the pattern tests false and is compared as an empty string, matching
        // the empty column in the table.
        QCOMPARE(t ? cellAddressText(t, false, false) : QString(), templateCell);
    }

    // Reads both messages and the component list of a key, then checks that a pattern without a
    // key element still has a usable, empty key.
    void keys()
    {
        LoggedQst doc;
        QCOMPARE(
            doc.load(QstPackage()
                         .components("<c t=\"e\" h=\"Code\"/><c t=\"e\" h=\"Year\"/>")
                         .containers(
                             "<patterns><p s=\"0\" name=\"P\" range=\"A5:B5\"><key>"
                             "<msgv t=\"3\">constant</msgv><msgf>\"twice: \"&amp;A5</msgf>"
                             "<imsgv t=\"3\">bad key</imsgv>"
                             "<components><c i=\"1\"/><c i=\"0\"/><c i=\"1\"/><c i=\"9\"/><c/></components>"
                             "</key></p><p s=\"0\" name=\"Q\" range=\"A8:B8\"/></patterns>")),
            0);
        const CQstPatternKey& key = doc.qst.findPattern("P")->key();
        // The key holds both a constant and a formula for the duplicate message, and the formula
        // wins. The &amp; of the XML has become a plain & by then.
        QCOMPARE(messageText(doc, key.duplicateMessage()), QString("=\"twice: \"&A5"));
        QCOMPARE(messageText(doc, key.invalidMessage()), QString("bad key"));
        const auto& components = doc.qst.components();
        // The indices 1, 0, 1, 9 leave components 1 and 0: the order of the key is kept, not that
        // of the component table, a repeat is dropped and an index past the table is skipped. The
        // entry without an index adds nothing to the list.
        QCOMPARE(key.components(),
                 (std::vector<CQstComponentDefinition*>{components[1].get(), components[0].get()}));
        QVERIFY(doc.logHas("WARN Pattern P: key component 9 does not exist"));
        const CQstPatternKey& none = doc.qst.findPattern("Q")->key();
        QVERIFY(!none.duplicateMessage() && !none.invalidMessage() && none.components().empty());
    }

    // The margin is the last row of the print area minus the last row of the lines, plus one. -1
    // means that there is no margin, either because no area is set or because the area does not
    // enclose all the lines.
    void printMargin_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<int>("margin");
        // clang-format off
        QTest::newRow("no print area")         << ""       << -1;
        QTest::newRow("ends on the last line") << "A1:D7"  << 1;
        // The lines end on row 7 and the area on row 9: 9 - 7 + 1 = 3.
        QTest::newRow("two rows below")        << "A1:D9"  << 3;
        // The area must reach above the first line's top as well as below the last: starting on
        // row 6 cuts off the line on row 5.
        QTest::newRow("starts in the lines")   << "A6:D9"  << -1;
        QTest::newRow("ends in the lines")     << "A1:D6"  << -1;
        // clang-format on
    }

    void printMargin()
    {
        QFETCH(QString, area);
        QFETCH(int, margin);
        LoggedQst doc;
        QstPackage package;
        // The view is written only when the row names an area, so the first row tests a sheet with
        // no print area at all and not one with an empty attribute.
        if (!area.isEmpty())
            package.sheet(0, QStringLiteral("<view area=\"%1\"><cols/><rows/></view>").arg(area));
        package.containers("<patterns><p s=\"0\" name=\"P\" range=\"A5:B5\" irange=\"A5:B7\"/></patterns>");
        QCOMPARE(doc.load(package), 0);
        QCOMPARE(doc.qst.findPattern("P")->printMargin(), margin);
    }

    // One line whose answer cells are a check box, a scroll bar (default
    // position 3) and an edit; a control and a formula cell never count.
    void emptyLine_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("empty");
        // clang-format off
        QTest::newRow("as loaded")               << ""   << ""      << true;
        QTest::newRow("check box checked")       << "A5" << "true"  << false;
        QTest::newRow("check box unchecked")     << "A5" << "false" << true;
        // 3 is also the scroll bar's min in the package below, so a bar left at its lowest
        // position does not make the line count as filled.
        QTest::newRow("scroll bar at default")   << "B5" << "3"     << true;
        QTest::newRow("scroll bar moved")        << "B5" << "4"     << false;
        // 3.5 would become 3 if it were truncated and then pass for the default. This row keeps
        // the comparison exact.
        QTest::newRow("scroll bar not integer")  << "B5" << "3.5"   << false;
        QTest::newRow("edit with a text")        << "C5" << "x"     << false;
        // The two quotes stand for an empty string written to the cell. An empty "cell" column
        // means something else: nothing is written.
        QTest::newRow("edit with empty text")    << "C5" << "''"    << true;
        // D5 holds component type "o", which is not an answer cell, so a text in it leaves the
        // line empty.
        QTest::newRow("control with a text")     << "D5" << "x"     << true;
        // clang-format on
    }

    void emptyLine()
    {
        QFETCH(QString, cell);
        QFETCH(QString, value);
        QFETCH(bool, empty);
        LoggedQst doc;
        QCOMPARE(
            doc.load(
                QstPackage()
                    .components("<c t=\"k\" h=\"Done\"/><c t=\"s\" h=\"Level\" min=\"3\" max=\"9\"/>"
                                "<c t=\"e\" h=\"Note\"/><c t=\"o\" h=\"Title\"/>")
                    .sheet(0, "<rows><r r=\"5\"><c c=\"1\" q=\"0\"><v t=\"1\">0</v></c><c c=\"2\" q=\"1\"/>"
                              "<c c=\"3\" q=\"2\"/><c c=\"4\" q=\"3\"/><c c=\"5\"><f>1+1</f></c></r></rows>")
                    .containers("<patterns><p s=\"0\" name=\"P\" range=\"A5:E5\" allowempty=\"1\"/>"
                                "<p s=\"0\" name=\"Two\" range=\"A8:B8\" irange=\"A8:B9\"/></patterns>")),
            0);
        CQstSheet* sheet = qstSheet(doc, 0);
        if (!cell.isEmpty()) {
            // Cell is a handle on the sheet and address, so setValue on a const one still changes
            // the document.
            const Cell target{sheet, a1Address(cell)};
            if (value == "true" || value == "false")
                target.setValue(makeBoolean(value == "true"));
            else if (value == "''")
                target.setValue(CValue(QString()));
            else if (value == "x")
                target.setValue(CValue(QStringLiteral("x")));
            else
                target.setValue(number(value.toDouble()));
        }
        // The pattern is asked only after the write, so the result reflects the cell's current
        // value and not the one loaded.
        QCOMPARE(doc.qst.findPattern("P")->isSingleEmptyLine(), empty);
        QVERIFY(!doc.qst.findPattern("Two")->isSingleEmptyLine()); // two lines never are
    }

    // Covers the two maps and lists a pattern builds from its template cells. With true they take
    // all components, with false only those marked c="1", here Ref alone.
    void componentsByName()
    {
        LoggedQst doc;
        QCOMPARE(
            doc.load(
                QstPackage()
                    .components("<c t=\"e\" h=\"Code\"/><c t=\"c\" h=\"Kind\"/><c t=\"o\" h=\"Ref\" c=\"1\"/>"
                                "<c t=\"o\" h=\"Note\"/><c t=\"e\" h=\"CODE\"/>")
                    .sheet(0,
                           "<merges><m r=\"5,5,6,5\"/></merges><rows><r r=\"5\"><c c=\"1\" q=\"0\"/>"
                           "<c c=\"2\" q=\"1\"/><c c=\"3\" q=\"2\"/><c c=\"4\" q=\"3\"/><c c=\"5\" q=\"4\"/>"
                           "<c c=\"6\" q=\"1\"/></r></rows>")
                    .containers("<patterns><p s=\"0\" name=\"P\" range=\"A5:F5\"/></patterns>")),
            0);
        CQstPatternBuilder* p = doc.qst.findPattern("P");
        const auto& components = doc.qst.components();
        const ComponentsByName all = p->componentsByName(true);
        // Six cells give four names: "CODE" in E5 collides with "Code" in A5 because names ignore
        // case, and F5 is hidden by the merge. Code, Kind, Ref and Note remain.
        QCOMPARE(int(all.size()), 4);
        QCOMPARE(all.at("code"), components[0].get()); // the first cell keeps the name
        QCOMPARE(all.at("KIND"), components[1].get());
        const ComponentsByName marked = p->componentsByName(false);
        QCOMPARE(int(marked.size()), 1);
        QCOMPARE(marked.at("ref"), components[2].get());
        // Cells are not merged by name as the map is, so E5 counts here although its name is
        // taken: A5 to E5 make five.
        QCOMPARE(int(p->componentCells(true).size()), 5); // F5 lies under the merge E5:F5
        QCOMPARE(int(p->componentCells(false).size()), 1);
        QCOMPARE(int(p->uncoveredTemplateCells().size()), 5);
    }

    // Names that would make answers land elsewhere or merge refuse the package.
    void invalidNames_data()
    {
        QTest::addColumn<QString>("containers");
        QTest::addColumn<QString>("name");
        // clang-format off
        QTest::newRow("empty pattern name")  << "<patterns><p s=\"0\" range=\"A1:A1\"/></patterns>"                 << "empty name";
        QTest::newRow("dot dot")             << "<patterns><p s=\"0\" name=\"..\" range=\"A1:A1\"/></patterns>"     << "..";
        QTest::newRow("slash")               << "<patterns><p s=\"0\" name=\"a/b\" range=\"A1:A1\"/></patterns>"    << "a/b";
        QTest::newRow("backslash")           << "<patterns><p s=\"0\" name=\"a\\b\" range=\"A1:A1\"/></patterns>"   << "a\\b";
        // The tab is written as a character reference because an XML parser turns a literal tab in
        // an attribute into a space, which would be a valid name.
        QTest::newRow("control character")   << "<patterns><p s=\"0\" name=\"a&#9;b\" range=\"A1:A1\"/></patterns>" << "a\tb";
        QTest::newRow("root name")           << "<patterns><p s=\"0\" name=\"##ROOT##\" range=\"A1:A1\"/></patterns>" << "##ROOT##";
        QTest::newRow("information name")    << "<patterns><p s=\"0\" name=\"##infos##\" range=\"A1:A1\"/></patterns>" << "##infos##";
        // Same reserved name in capitals: reserved names are compared without case, while the
        // message keeps the spelling of the package.
        QTest::newRow("information, capitals") << "<patterns><p s=\"0\" name=\"##INFOS##\" range=\"A1:A1\"/></patterns>" << "##INFOS##";
        // The clashing name comes before the pattern whose filter entry it equals, and on another
        // sheet. The check therefore cannot depend on the order of patterns or stop at one sheet.
        QTest::newRow("filter entry of another") << "<patterns><p s=\"1\" name=\"p.FILTERS\" range=\"A1:A1\"/><p s=\"0\" name=\"P\" range=\"A1:A1\"/></patterns>"
                                                   << "pattern 'p.FILTERS' names the filter entry of pattern 'P'";
        // The name itself has 237 characters and is under the limit. It is refused because the
        // entries built from it would pass 256. The message shows the first 64 characters followed
        // by an ellipsis.
        QTest::newRow("entries past 256 characters") << "<patterns><p s=\"0\" name=\"" + QString(237, 'n') + "\" range=\"A1:A1\"/></patterns>"
                                                   << "pattern name too long for its entries '" + QString(64, 'n') + QChar(0x2026) + "'";
        // Groups are refused at 227 characters already, so their entries add more to the name than
        // those of a pattern do.
        QTest::newRow("group entries past 256")   << "<multitabs><g name=\"" + QString(227, 'g') + "\"><sheets><s i=\"2\"/></sheets></g></multitabs>"
                                                   << "group name too long for its entries '" + QString(64, 'g') + QChar(0x2026) + "'";
        // The second group is the one reported, in its own spelling "g", as with LINES below.
        QTest::newRow("same group name")          << "<multitabs><g name=\"G\"><sheets><s i=\"2\"/></sheets></g><g name=\"g\"><sheets><s i=\"3\"/></sheets></g></multitabs>" << "g";
        // Sheets 2 and 3 belong to the same group and so share one set of names. sameNameInTwoSets
        // shows the same pair accepted when only one of them is in a group.
        QTest::newRow("filter entry in a group") << "<patterns><p s=\"2\" name=\"Rooms\" range=\"A1:A1\"/><p s=\"3\" name=\"Rooms.filters\" range=\"A1:A1\"/></patterns>"
                                                   "<multitabs><g name=\"G\"><sheets><s i=\"2\"/><s i=\"3\"/></sheets></g></multitabs>"
                                                   << "pattern 'Rooms.filters' names the filter entry of pattern 'Rooms'";
        QTest::newRow("group medias")        << "<multitabs><g name=\"Medias\"><sheets/></g></multitabs>"           << "Medias";
        QTest::newRow("group sheets")        << "<multitabs><g name=\"sheets\"><sheets/></g></multitabs>"           << "sheets";
        QTest::newRow("group dot")           << "<multitabs><g name=\".\"><sheets/></g></multitabs>"                << ".";
        QTest::newRow("same name two sheets") << "<patterns><p s=\"0\" name=\"Lines\" range=\"A1:A1\"/><p s=\"1\" name=\"LINES\" range=\"A1:A1\"/></patterns>" << "LINES";
        QTest::newRow("same name in a group") << "<patterns><p s=\"2\" name=\"X\" range=\"A1:A1\"/><p s=\"3\" name=\"x\" range=\"A1:A1\"/></patterns>"
                                                 "<multitabs><g name=\"G\"><sheets><s i=\"2\"/><s i=\"3\"/></sheets></g></multitabs>" << "x";
        // clang-format on
    }

    void invalidNames()
    {
        QFETCH(QString, containers);
        QFETCH(QString, name);
        LoggedQst doc;
        // Four sheets make every index used in the table, 0 to 3, valid. With fewer, a pattern or
        // group would be skipped for its missing sheet and the name check would not be what
        // decides.
        QCOMPARE(doc.load(QstPackage().sheets({"A", "B", "C", "D"}).containers(containers)), 5);
        QCOMPARE(doc.errorText, QStringLiteral("load error : invalid package: ") + name);
    }

    // One name outside the groups and inside a group's templates: two sheet sets,
    // two answers folders; so are a pattern and one named like its filter entry.
    void sameNameInTwoSets_data()
    {
        QTest::addColumn<QString>("outside");
        QTest::addColumn<QString>("inGroup");
        QTest::newRow("same name") << "Lines"
                                   << "lines";
        QTest::newRow("filter entry name") << "Lines"
                                           << "Lines.filters";
    }

    void sameNameInTwoSets()
    {
        QFETCH(QString, outside);
        QFETCH(QString, inGroup);
        LoggedQst doc;
        // Only sheet 1 is listed in the group, so the first pattern stays outside it and the
        // second lies inside.
        QCOMPARE(doc.load(QstPackage()
                              .sheets({"A", "B"})
                              .containers("<patterns><p s=\"0\" name=\"" + outside +
                                          "\" range=\"A1:A1\"/>"
                                          "<p s=\"1\" name=\"" +
                                          inGroup +
                                          "\" range=\"A1:A1\"/></patterns><multitabs>"
                                          "<g name=\"G\"><sheets><s i=\"1\"/></sheets></g></multitabs>")),
                 0);
        // A return code of 0 alone could also mean that the second pattern was skipped. The count
        // proves that it was kept.
        QCOMPARE(qstSheet(doc, 1)->patternCount(), 1);
    }

    // Objects that cannot stand are skipped with a warning; the load goes on.
    void skippedObjects()
    {
        LoggedQst doc;
        QCOMPARE(
            doc.load(QstPackage()
                         .sheets({"A", "B"})
                         .containers(
                             "<patterns><p s=\"2\" name=\"Far\" range=\"A1:A1\"/>"
                             "<p s=\"-1\" name=\"Neg\" range=\"A1:A1\"/>"
                             "<p s=\"0\" name=\"Bad\" range=\"A0:B1\"/>"
                             "<p s=\"0\" name=\"None\"/>"
                             "<p s=\"1\" name=\"Good\" range=\"B2:C2\"/></patterns>"
                             "<other><patterns><p s=\"0\" name=\"Deep\" range=\"A1:A1\"/></patterns></other>"
                             "<patterns><p s=\"0\" name=\"Second\" range=\"A3:A3\"/></patterns>"
                             "<multitabs><g name=\"Lost\"><sheets><s i=\"0\"/><s i=\"7\"/></sheets></g>"
                             "<g name=\"Kept\" add=\"1\"><sheets><s i=\"1\"/></sheets></g></multitabs>")),
            0);
        QVERIFY(doc.logHas("WARN Pattern Far skipped: no sheet 2"));
        QVERIFY(doc.logHas("WARN Pattern Neg skipped: no sheet -1"));
        QVERIFY(doc.logHas("WARN Pattern Bad skipped: range 'A0:B1' outside the grid"));
        // A missing range attribute reads as an empty text and takes the same path as an unusable
        // one.
        QVERIFY(doc.logHas("WARN Pattern None skipped: range '' outside the grid"));
        // Sheet 0 in this group exists, but one missing sheet drops the group as a whole. The
        // check of sheet 0 further down confirms that it was not left half assigned.
        QVERIFY(doc.logHas("WARN Multitab group Lost skipped: no sheet 7"));
        // Second is the only pattern left on sheet 0. It sits in another patterns element, so
        // every such element directly under the containers is read, while the one nested in
        // "other", with Deep, is not.
        QCOMPARE(qstSheet(doc, 0)->patternCount(), 1);
        QVERIFY(qstSheet(doc, 0)->findPattern("second"));
        QVERIFY(!doc.qst.findPattern("Deep"));
        QCOMPARE(doc.qst.findPattern("good")->sheet(), qstSheet(doc, 1));
        QCOMPARE(int(doc.qst.multitabGroups().size()), 1);
        CQstMultitabGroup* kept = doc.qst.findMultitabGroup("kept");
        QVERIFY(!kept->canAddDelete()); // version 8 reads "adddel": "add" alone means nothing
        QCOMPARE(qstSheet(doc, 0)->multitabGroup(), nullptr);
        QCOMPARE(qstSheet(doc, 1)->multitabGroup(), kept);
    }

    // Version 8 has one flag, "adddel", which also allows renaming, and a separate "rename". In
    // version 2 either "add" or "del" allows both adding and deleting, and renaming is never
    // allowed.
    void groupFlagsByVersion_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<bool>("addDelete");
        QTest::addColumn<bool>("rename");
        // clang-format off
        QTest::newRow("v8 adddel")      << 8 << "adddel=\"1\""           << true  << true;
        QTest::newRow("v8 rename only") << 8 << "rename=\"true\""        << false << true;
        QTest::newRow("v8 old add")     << 8 << "add=\"1\""              << false << false;
        // "rename" is set but has no effect in version 2, so only adding and deleting is allowed.
        QTest::newRow("v2 add")         << 2 << "add=\"1\" rename=\"1\"" << true  << false;
        QTest::newRow("v2 del")         << 2 << "del=\"1\""              << true  << false;
        // The newer attribute is ignored in an old package, just as "add" is ignored in version 8.
        QTest::newRow("v2 adddel")      << 2 << "adddel=\"1\""           << false << false;
        // clang-format on
    }

    void groupFlagsByVersion()
    {
        QFETCH(int, version);
        QFETCH(QString, attributes);
        QFETCH(bool, addDelete);
        QFETCH(bool, rename);
        LoggedQst doc;
        QCOMPARE(doc.load(QstPackage()
                              .props(QStringLiteral("version=\"%1\"").arg(version))
                              .containers(
                                  QStringLiteral("<multitabs><g name=\"G\" d=\"Sites\" itemssrc=\"List\" %1>"
                                                 "<sheets><x/></sheets></g></multitabs>")
                                      .arg(attributes))),
                 0);
        // The label "Sites" is only for display; the group is found by its name, again without
        // regard to case.
        CQstMultitabGroup* group = doc.qst.findMultitabGroup("g");
        QCOMPARE(group->canAddDelete(), addDelete);
        QCOMPARE(group->canRename(), rename);
        QCOMPARE(group->label(), QString("Sites"));
        QCOMPARE(group->itemSource(), QString("List"));
        QCOMPARE(group->sheetsPerItem(), 1); // a child without "i" names sheet 0
    }
};

// The test class is declared in this .cpp, so the moc file included after this line must stay: it
// defines the meta-object through which Qt Test finds the slots, and without it the program does
// not link.
QTEST_MAIN(TestQstPatterns)
#include "tst_qst_patterns.moc"
