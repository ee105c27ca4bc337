// Hyperlink cells on a builder questionnaire: the link grammar, where each kind
// of link leads, what a click opens (through a recording URL handler), and the
// HYPERLINK formula a hyperlink cell leaves as.
#include "qst/qst_test_document.h"

#include "qst/desktop_open_cases.h"

#include "core/localization/localization.h"
#include "qst/components/component_definition.h"
#include "qst/components/qst_hyperlink.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_prompts.h"
#include "qst/qst_sheet.h"
#include "sheet/workbook/workbook_host.h"

#include "support/recording_view.h"
#include <QDesktopServices>
#include <QDir>
#include <QFile>

#include <QtTest>

using KSTest::QstPackage;
using namespace KS;
using KSTest::RecordingView;

namespace {
// Records what the desktop would open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public slots:
    // Must stay a slot with this name, because QDesktopServices calls the handler by the name
    // "open" passed in init().
    void open(const QUrl& url) { opened << url.toString(); }

public:
    QStringList opened;
};

// Main!A1 is the hyperlink cell, showing "Go"; its link text is Main!B1.
// Components: 0 Link, 1 Name (edit, Other!C3), 2 Title (control, Main!D4),
// 3 Qty (Lines, Main!B10, five lines), 4 Amt (in P1 at Main!B20 and P2 at
// Main!C30, two lines each), 5 Sites (item-name control), 6 Score (Site!B2).
// Group Sites over the template sheet Site, items Lyon and Paris.
QstPackage linkPackage(const QString& groups = QString())
{
    // Sheet numbers in the patterns and groups are zero-based positions in the sheets() list, so
    // i="3" is Site; reordering that list means renumbering them. The irange of a pattern matches
    // the number of <r/> entries in its answers file, for example B10:B14 and five entries for
    // Lines. The groups argument lands inside <multitabs>, after Sites, so a test can add a second
    // group.
    return QstPackage()
        .components(
            "<c t=\"h\" h=\"Link\"/><c t=\"e\" h=\"Name\"/><c t=\"o\" h=\"Title\"/><c t=\"e\" h=\"Qty\"/>"
            "<c t=\"e\" h=\"Amt\"/><c t=\"o\" h=\"Sites\"/><c t=\"e\" h=\"Score\"/>")
        .sheets({"Main", "Other", "Sheet.Dot", "Site"})
        .sheet(0, "<hyperlinks><l c=\"A1\"><f>B1</f></l></hyperlinks>"
                  "<rows><r r=\"1\"><c c=\"1\" q=\"0\" h=\"0\"><f>\"Go\"</f></c></r>"
                  "<r r=\"4\"><c c=\"4\" q=\"2\"/></r><r r=\"10\"><c c=\"2\" q=\"3\"/></r>"
                  "<r r=\"20\"><c c=\"2\" q=\"4\"/></r><r r=\"30\"><c c=\"3\" q=\"4\"/></r></rows>")
        .sheet(1, "<rows><r r=\"3\"><c c=\"3\" q=\"1\"/></r></rows>")
        .sheet(3, "<rows><r r=\"1\"><c c=\"1\" q=\"5\"/></r><r r=\"2\"><c c=\"2\" q=\"6\"/></r></rows>")
        .containers("<patterns><p s=\"0\" name=\"Lines\" range=\"B10:B10\" irange=\"B10:B14\"/>"
                    "<p s=\"0\" name=\"P1\" range=\"B20:B20\" irange=\"B20:B21\"/>"
                    "<p s=\"0\" name=\"P2\" range=\"C30:C30\" irange=\"C30:C31\"/></patterns>"
                    "<multitabs><g name=\"Sites\"><sheets><s i=\"3\"/></sheets></g>" +
                    groups + "</multitabs>")
        .part("answers/Sites/items.xml", "<root><item>Lyon</item><item>Paris</item></root>")
        .part("answers/##root##.xml", "<root/>")
        .part("answers/Lines.xml", "<root><c i=\"3\"><r/><r/><r/><r/><r/></c></root>")
        .part("answers/P1.xml", "<root><c i=\"4\"><r/><r/></c></root>")
        .part("answers/P2.xml", "<root><c i=\"4\"><r/><r/></c></root>")
        .part("answers/Sites/item0/##root##.xml", "<root/>")
        .part("answers/Sites/item1/##root##.xml", "<root/>");
}

// Loads the package and keeps shortcuts to the hyperlink cell's sheet and component. The pointers
// are borrowed from doc, so they are valid only while this object lives, and a test must check ok
// before using them.
struct Links
{
    explicit Links(const QstPackage& package = linkPackage())
    {
        ok = doc.load(package) == 0;
        wb = doc.qst.workbook();
        main = static_cast<CQstSheet*>(wb->sheetByName("Main", nullptr));
        // Stays null when the sheet is missing or A1 holds another kind of component; either case
        // clears ok in the next line instead of crashing here.
        link = main ? dynamic_cast<CQstComponentHyperlink*>(main->componentAt(1, 1)) : nullptr;
        ok = ok && link;
    }
    Cell linkCell() const { return Cell{main, makeCellAddress(1, 1)}; }
    // Writes to B1 (column 2, row 1), the cell the hyperlink's formula points at. The leading
    // apostrophe enters the rest as plain text, so a link is not taken for a formula or a number.
    void setLink(const QString& text) { main->setCellInput("'" + text, 2, 1); }
    // "Sheet!A1" or "External text" or "None", with the component that takes typing.
    QString resolve(const QString& text)
    {
        // The link text lives in the workbook, so one Links object can resolve several links in
        // turn, each call replacing the text of the last.
        setLink(text);
        QString external;
        Cell target;
        CQstComponentDefinition* component = nullptr;
        // Turns the result and its output arguments into one string, so that a table row can state
        // the whole outcome. The component's name is added only for a cell whose component accepts
        // typing, which tells "Cell Other!C3 Name" from "Cell Main!D4".
        switch (link->resolve(linkCell(), external, target, component)) {
        case HyperlinkResult::None:
            return "None";
        case HyperlinkResult::External:
            return "External " + external;
        case HyperlinkResult::Sheet:
            return "Sheet " + target.referenceText();
        case HyperlinkResult::Cell:
            return "Cell " + target.referenceText() + (component ? " " + component->name() : QString());
        }
        return QString();
    }

    LoggedQst doc;
    CQstWorkbook* wb = nullptr;
    CQstSheet* main = nullptr;
    CQstComponentHyperlink* link = nullptr;
    bool ok = false;
};
} // namespace

Q_DECLARE_METATYPE(KSTest::QstPackage)

class TestQstHyperlink : public QObject
{
    Q_OBJECT

private slots:
    // The prompts and warnings are compared with English text, so the language must be set before
    // the first test runs.
    void initTestCase() { QVERIFY(CLocalization::instance().setLanguageExact("en")); }

    void grammar_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        // The kind is 0 for qsth, 1 for qstp and 2 for qstc. The flags add up: 1 for a group, 2
        // for an item, 4 for an index, so G.I.P?C.1 gives 7. A pattern sets no flag, and an absent
        // index is -1.
        QTest::addColumn<QString>("parsed"); // kind flags group|item|pattern|target|index|cellSheet|cellRef
        // clang-format off
        QTest::newRow("sheet")                << "qstp://Data"              << true  << "1 0 ||||Data|-1||";
        // Spaces around the link are dropped and the scheme is matched without regard to case.
        QTest::newRow("sheet, capitals")      << "  QSTP://Data "           << true  << "1 0 ||||Data|-1||";
        QTest::newRow("sheet in quotes")      << "qstp://'My Data'"         << true  << "1 0 ||||My Data|-1||";
        // Quotes keep the dot from splitting the name into an item and a sheet.
        QTest::newRow("sheet with a dot")     << "qstp://\"a.b\""           << true  << "1 0 ||||a.b|-1||";
        // Inside quotes a doubled quote stands for one, so "a""b" is the name a"b.
        QTest::newRow("doubled quote")        << "qstp://\"a\"\"b\""        << true  << "1 0 ||||a\"b|-1||";
        QTest::newRow("item sheet")           << "qstp://Lyon.Site"         << true  << "1 2 ||Lyon||Site|-1||";
        QTest::newRow("group item sheet")     << "qstp://G.Lyon.Site"       << true  << "1 3 |G|Lyon||Site|-1||";
        QTest::newRow("four sheet parts")     << "qstp://a.b.c.d"           << false << "";
        // A trailing number is an index only in a component link. In a sheet link it is the
        // sheet's name, so Lyon.2 is sheet 2 of item Lyon.
        QTest::newRow("sheet, number stays")  << "qstp://Lyon.2"            << true  << "1 2 ||Lyon||2|-1||";
        QTest::newRow("component")            << "qsth://Qty"               << true  << "0 0 ||||Qty|-1||";
        QTest::newRow("component index")      << "qsth://Qty.2"             << true  << "0 4 ||||Qty|2||";
        QTest::newRow("pattern component")    << "qsth://P1?Qty.3"          << true  << "0 4 |||P1|Qty|3||";
        QTest::newRow("all parts")            << "qsth://G.I.P?C.1"         << true  << "0 7 |G|I|P|C|1||";
        // The space stops " 2" from being read as an index, so it becomes the target and Qty moves
        // up to be the item: flags 2, index -1.
        QTest::newRow("index with a space")   << "qsth://Qty. 2"            << true  << "0 2 ||Qty|| 2|-1||";
        // Once the index 2 is taken off, four names remain, one more than group, item and
        // component allow.
        QTest::newRow("four parts and index") << "qsth://a.b.c.d.2"         << false << "";
        QTest::newRow("cell")                 << "qstc://B2"                << true  << "2 0 |||||-1||B2";
        // What follows a second exclamation mark is ignored, so the cell is B2 on Other.
        QTest::newRow("sheet cell")           << "qstc://Other!B2!x"        << true  << "2 0 |||||-1|Other|B2";
        // The scheme counts only at the start of the text, not somewhere inside it.
        QTest::newRow("other text")           << "http://qstp://x"          << false << "";
        // clang-format on
    }

    void grammar()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, parsed);
        HyperlinkTarget t;
        QCOMPARE(t.parse(text), ok);
        // The rejected rows check only the return value; the fields are not compared after a
        // failed parse.
        if (ok)
            QCOMPARE(QStringLiteral("%1 %2 |%3|%4|%5|%6|%7|%8|%9")
                         .arg(t.kind)
                         .arg(t.flags)
                         .arg(t.group, t.item, t.pattern, t.target)
                         .arg(t.index)
                         .arg(t.cellSheet, t.cellRef),
                     parsed);
    }

    void resolution_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        // clang-format off
        QTest::newRow("sheet")                  << "qstp://Other"            << "Sheet Other!A1";
        QTest::newRow("sheet, capitals")        << "QSTP://other"            << "Sheet Other!A1";
        // The name goes in with double quotes, and the reference text comes back with single
        // quotes because of the dot.
        QTest::newRow("sheet with a dot")       << "qstp://\"Sheet.Dot\""    << "Sheet 'Sheet.Dot'!A1";
        QTest::newRow("no such sheet")          << "qstp://Nowhere"          << "None";
        // The template sheet's name selects the page, but the result is the item's own copy, named
        // after the item: Paris.SITE leads to sheet Paris.
        QTest::newRow("item page")              << "qstp://Paris.SITE"       << "Sheet Paris!A1";
        QTest::newRow("group item page")        << "qstp://sites.Lyon.Site"  << "Sheet Lyon!A1";
        QTest::newRow("unknown group")          << "qstp://Teams.Lyon.Site"  << "None";
        QTest::newRow("unknown item")           << "qstp://Rome.Site"        << "None";
        QTest::newRow("component, editable")    << "qsth://Name"             << "Cell Other!C3 Name";
        // No name follows the address, because a control shows output and takes no typing.
        QTest::newRow("component, control")     << "qsth://Title"            << "Cell Main!D4";
        QTest::newRow("first line")             << "qsth://Qty"              << "Cell Main!B10";
        // Indexes count from 1, so .2 is the line below B10.
        QTest::newRow("second line")            << "qsth://Qty.2"            << "Cell Main!B11";
        // Lines has five lines, B10 to B14, and an index beyond them stops at the last one instead
        // of failing. Index 0 likewise gives the first.
        QTest::newRow("past the last line")     << "qsth://Qty.9"            << "Cell Main!B14";
        QTest::newRow("index 0")                << "qsth://Qty.0"            << "Cell Main!B10";
        // Amt sits in both P1 and P2, so the bare name cannot choose between B20 and C30; the next
        // two rows settle it by naming the pattern.
        QTest::newRow("ambiguous")              << "qsth://Amt"              << "None";
        QTest::newRow("pattern named")          << "qsth://P2?Amt"           << "Cell Main!C30";
        // P1 starts at B20, so its second line is B21; the pattern's name is matched without
        // regard to case.
        QTest::newRow("pattern and index")      << "qsth://p1?Amt.2"         << "Cell Main!B21";
        QTest::newRow("item component")         << "qsth://Paris.Score"      << "Cell Paris!B2 Score";
        // Score exists only on the item pages, so without an item there is no single cell to go
        // to.
        QTest::newRow("item sheets only")       << "qsth://Score"            << "None";
        // Text the grammar rejects is not an error: it falls through as an outside address,
        // unchanged.
        QTest::newRow("four parts")             << "qsth://a.b.c.d.2"        << "External qsth://a.b.c.d.2";
        QTest::newRow("own sheet cell")         << "qstc://C7"               << "Cell Main!C7";
        QTest::newRow("other sheet cell")       << "qstc://other!B2"         << "Cell Other!B2";
        // A sheet name that is not found falls back to the hyperlink's own sheet, whereas an
        // incomplete cell reference gives no target.
        QTest::newRow("unknown sheet cell")     << "qstc://Nope!B2"          << "Cell Main!B2";
        QTest::newRow("cell without row")       << "qstc://B"                << "None";
        // An @ with something before it is taken as a mail address and gets the mailto: prefix; a
        // leading @, or a text that already has the prefix, is left as it is.
        QTest::newRow("mail address")           << "john@example.org"        << "External mailto:john@example.org";
        QTest::newRow("leading @")              << "@example.org"            << "External @example.org";
        QTest::newRow("mailto kept")            << "mailto:a@b.org"          << "External mailto:a@b.org";
        QTest::newRow("web address")            << "https://example.org/a"   << "External https://example.org/a";
        QTest::newRow("empty")                  << ""                        << "External ";
        // clang-format on
    }

    void resolution()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        Links l;
        QVERIFY2(l.ok, qPrintable(l.doc.errorText));
        QCOMPARE(l.resolve(text), result);
    }

    void resolutionLogs()
    {
        Links l;
        QVERIFY(l.ok);
        // Both failures resolve to None; only the log tells them apart. An ambiguous name is a
        // warning with advice on how to mend the link, a missing one merely a debug line.
        QCOMPARE(l.resolve("qsth://Amt"), QString("None"));
        QVERIFY(l.doc.logHas("WARN Invalid hyperlink: qsth://Amt, ambiguous target. Use pattern name."));
        QCOMPARE(l.resolve("qsth://Missing"), QString("None"));
        QVERIFY(l.doc.logHas("DBG invalid hyperlink: qsth://Missing"));
    }

    // An item named without a group needs exactly one group.
    void itemNeedsOneGroup()
    {
        // Adds a group Teams over sheet 2, with an item Lyon of its own. The short form must then
        // fail even though Site belongs only to Sites, and naming the group makes it work again.
        Links l(linkPackage("<g name=\"Teams\"><sheets><s i=\"2\"/></sheets></g>")
                    .part("answers/Teams/items.xml", "<root><item>Lyon</item></root>")
                    .part("answers/Teams/item0/##root##.xml", "<root/>"));
        QVERIFY2(l.ok, qPrintable(l.doc.errorText));
        QCOMPARE(l.resolve("qstp://Lyon.Site"), QString("None"));
        QCOMPARE(l.resolve("qstp://Sites.Lyon.Site"), QString("Sheet Lyon!A1"));
    }

    // The answer column is what the user would reply to the question, asked is the address that
    // question must show, and opened is what reaches the desktop. An empty asked means that no
    // question may appear.
    void follow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("opened");
        // clang-format off
        QTest::newRow("https")           << "https://example.org/x"  << false << true  << ""                     << "https://example.org/x";
        QTest::newRow("http")            << "http://example.org"     << false << true  << ""                     << "http://example.org";
        QTest::newRow("mail")            << "ann@example.org"        << false << true  << ""                     << "mailto:ann@example.org";
        // Web and mail links open without a question, but another scheme needs the user's consent;
        // a refusal makes the click return false and opens nothing.
        QTest::newRow("ks, refused")     << "ks://server/qst?id=4"   << false << false << "ks://server/qst?id=4" << "";
        QTest::newRow("ks, accepted")    << "ks://server/qst?id=4"   << true  << true  << "ks://server/qst?id=4" << "ks://server/qst?id=4";
        // The grammar rejects four names, so this goes the way of an outside address, question
        // included. It is the reason init() also registers a handler for qsth.
        QTest::newRow("bad questionnaire link") << "qsth://a.b.c.d" << true << true << "qsth://a.b.c.d"         << "qsth://a.b.c.d";
        // The answer is true, yet nothing is asked or opened: a well-formed link without a target
        // stops before the prompt.
        QTest::newRow("unknown place")   << "qstp://Nowhere"         << true  << false << ""                     << "";
        // clang-format on
    }

    void follow()
    {
        QFETCH(QString, text);
        QFETCH(bool, answer);
        QFETCH(bool, result);
        QFETCH(QString, asked);
        QFETCH(QString, opened);
        Links l;
        QVERIFY(l.ok);
        // The prompt reads m_answer at the moment it is called, so it has to be set before the
        // click; init() puts it back to false for the next row.
        m_answer = answer;
        l.setLink(text);
        // Takes the path of a real click, through the workbook; the file tests below call follow()
        // on the component directly.
        QCOMPARE(l.wb->hyperlinkClicked(l.linkCell()), result);
        QCOMPARE(m_asked.isEmpty() ? QString() : m_asked.last(),
                 asked.isEmpty() ? QString() : linkQuestion(asked));
        QCOMPARE(m_urls.opened.isEmpty() ? QString() : m_urls.opened.last(), opened);
    }

    // Local files are confirmed; executable ones are refused without a question.
    void followFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("refused");
        // clang-format off
        QTest::newRow("text file")       << "notes.txt" << QByteArray("hello")             << false;
        QTest::newRow("script by name")  << "run.SH"    << QByteArray("echo")              << true;
        // The literal is split because E is a hexadecimal digit: written in one piece, the escape
        // would run on into it and give a different byte.
        QTest::newRow("ELF image")       << "tool"      << QByteArray("\x7f" "ELF\x02\x01") << true;
        QTest::newRow("shebang")         << "start"     << QByteArray("#!/bin/sh\n")       << true;
        QTest::newRow("desktop entry")   << "app.desktop" << QByteArray("[Desktop Entry]") << true;
        // A trailing dot, space or zero-width space must not hide the extension, so "a.exe." is
        // judged like "a.exe".
        QTest::newRow("exe, trailing dot")        << "a.exe."     << QByteArray("MZ")              << true;
        QTest::newRow("launcher, trailing space") << "a.desktop " << QByteArray("[Desktop Entry]") << true;
        QTest::newRow("snap, zero-width space")   << "a.snap\u200b" << QByteArray("x")            << true;
        // The trailing slash tells followFiles() to create a folder instead of a file.
        QTest::newRow("folder")          << "docs/"     << QByteArray()                    << false;
        // clang-format on
        for (const KSTest::DesktopCase& c : KSTest::desktopCases()) {
            // Adds the shared desktop cases, leaving out those whose name the file system cannot
            // hold, since the test has to create the file for real.
            if (KSTest::fitsFileSystem(c))
                QTest::newRow(c.tag.constData()) << c.name << c.bytes << (c.outcome == "refused");
        }
    }

    void followFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, refused);
        Links l;
        QVERIFY(l.ok);
        QString path = l.doc.dir.filePath(name);
        if (name.endsWith('/')) {
            QVERIFY(QDir().mkpath(path));
            // The link is written without the slash, so the question and the opened address are
            // compared with the bare folder path.
            path.chop(1);
        } else {
            // The file object ends with this block, which closes it and writes its bytes out
            // before follow() looks at the content.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        }
        // Consent is given in advance, so a refusal can only come from the judgement of the file
        // itself.
        m_answer = true;
        l.setLink(path);
        QCOMPARE(l.link->follow(l.linkCell()), !refused);
        if (refused) {
            // An executable file must be turned down before any prompt; the user gets a warning
            // and never the choice to open it.
            QVERIFY(m_asked.isEmpty());
            QVERIFY(m_urls.opened.isEmpty());
            QCOMPARE(m_warnings,
                     QStringList{"This link leads to an executable file and is not opened:\n" + path});
        } else {
            QCOMPARE(m_asked, QStringList{linkQuestion(path)});
            QCOMPARE(m_urls.opened, QStringList{QUrl::fromLocalFile(path).toString()});
        }
    }

    // A file: link naming a host, in capitals or percent-encoded, leads to the
    // local file a desktop opens: judged there as attach and Open judge it, and
    // that local file is what the desktop is handed.
    void followFileUrls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // Lets a row mark the file as executable for its owner. The plain text row "hello" is
        // refused on that bit alone, as neither its name nor its content gives a reason.
        QTest::addColumn<bool>("executeBit");
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("refused");
        struct Row
        {
            QByteArray tag;
            QString name;
            QByteArray bytes;
            bool executeBit;
            bool refused;
        };
        // clang-format off
        std::vector<Row> rows{
            {"#! script with the execute bit, .txt", "notes.txt", "#!/bin/sh\necho ran\n", true, true},
            {"#! script with the execute bit",       "tool",      "#!/bin/sh\necho ran\n", true, true},
            {"ELF program",                          "tool",      KSTest::elfProgram(),     true, true},
            {"launcher",                             "app.desktop", KSTest::launcher(),     false, true},
            {"text with the execute bit",            "notes.txt", "hello\n",               true, true},
        };
        // clang-format on
        for (const KSTest::DesktopCase& c : KSTest::desktopCases()) {
            if (KSTest::fitsFileSystem(c))
                rows.push_back({c.tag, c.name, c.bytes, false, c.outcome == "refused"});
        }
        // %1 is the file's absolute path; "encoded" writes every byte of it but the slashes as %XX.
        const QStringList forms{"file://localhost%1", "file://otherhost%1", "FILE://LOCALHOST%1",
                                "file://localhost%1 encoded", "file://%1"};
        for (const Row& row : rows) {
            for (const QString& form : forms) {
                const QByteArray tag = row.tag + " | " + form.toUtf8();
                QTest::newRow(tag.constData())
                    << row.name << row.bytes << row.executeBit << form << row.refused;
            }
        }
    }

    void followFileUrls()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, executeBit);
        QFETCH(QString, form);
        QFETCH(bool, refused);
        Links l;
        QVERIFY(l.ok);
        const QString path = l.doc.dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        // Unlike in followFiles(), the file object lives on to the end of the test, so it is
        // closed by hand to have the bytes on disk before the link is followed.
        file.close();
        // Adds the bit to the permissions the file already has, so it stays readable.
        if (executeBit)
            QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
        QString where = path;
        if (form.endsWith(" encoded")) {
            where.clear();
            // Works on UTF-8 bytes, so a character outside ASCII becomes several escapes. The cast
            // to uchar keeps bytes above 127 from turning negative, and the padding gives two
            // digits: the letter n, 0x6E, becomes %6E, while a slash stays a slash.
            for (const char c : path.toUtf8()) {
                where += c == '/' ? QString("/")
                                  : "%" + QString::number(uchar(c), 16).rightJustified(2, '0').toUpper();
            }
        }
        // Cuts the form at its first space, which removes the word "encoded", before the path goes
        // in; done the other way round, a path with a space would be cut short.
        const QString text = form.section(' ', 0, 0).arg(where);
        m_answer = true;
        l.setLink(text);
        QCOMPARE(l.link->follow(l.linkCell()), !refused);
        if (refused) {
            QVERIFY(m_asked.isEmpty());
            QVERIFY(m_urls.opened.isEmpty());
            // The warning and the question repeat the link as typed, with its host and escapes, so
            // the user sees what the cell holds.
            QCOMPARE(m_warnings,
                     QStringList{"This link leads to an executable file and is not opened:\n" + text});
        } else {
            QCOMPARE(m_asked, QStringList{linkQuestion(text)});
            QCOMPARE(m_urls.opened, QStringList{QUrl::fromLocalFile(path).toString()});
        }
    }

    void followPlaces()
    {
        Links l;
        QVERIFY(l.ok);
        RecordingView view;
        CWorkbook::Services services = l.wb->workbookServices();
        // The factory lends out the local view, so the services must be in place before
        // createView() asks for one.
        services.viewFactory = [&view](CWorkbook*, QWidget*) { return &view; };
        l.wb->setServices(services);
        l.wb->createView(nullptr);
        l.setLink("qstp://Other");
        QVERIFY(l.link->follow(l.linkCell()));
        QCOMPARE(l.wb->activeSheet()->name(), QString("Other"));
        l.setLink("qsth://Qty.2");
        QVERIFY(l.link->follow(l.linkCell()));
        QCOMPARE(l.wb->activeSheet()->name(), QString("Main"));
        // Holds a single entry: the sheet link only switched to Other and moved no cursor, while
        // the component link switched back to Main and moved to the second line.
        QCOMPARE(view.moves, QStringList{"B11"});
        // The view is declared after l and so destroyed before it; without this call the workbook
        // would be left with a pointer to a dead view.
        l.wb->detachView(&view);
    }

    // The second argument is the text the cell shows, "Go", and quotes in an address are doubled
    // as a formula string requires. Places inside the workbook become an address starting with #,
    // and an empty formula means that the cell exports none.
    void displayFormula_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("formula");
        // clang-format off
        QTest::newRow("outside")               << "https://example.org/?q=\"x\"" << "HYPERLINK(\"https://example.org/?q=\"\"x\"\"\",\"Go\")";
        QTest::newRow("mail")                  << "ann@example.org"     << "HYPERLINK(\"mailto:ann@example.org\",\"Go\")";
        QTest::newRow("sheet")                 << "qstp://Other"        << "HYPERLINK(\"#Other!A1\",\"Go\")";
        // The dollar signs are dropped, and a target on the hyperlink's own sheet carries no sheet
        // name.
        QTest::newRow("own cell")              << "qstc://$C$7"         << "HYPERLINK(\"#C7\",\"Go\")";
        QTest::newRow("other sheet cell")      << "qstc://Sheet.Dot!B2" << "HYPERLINK(\"#'Sheet.Dot'!B2\",\"Go\")";
        // An answer cell is addressed by its component's name, with no sheet even though it lies
        // on Other. A control has no such name to use and goes by its cell, D4.
        QTest::newRow("answer cell")           << "qsth://Name"         << "HYPERLINK(\"#Name\",\"Go\")";
        QTest::newRow("control cell")          << "qsth://Title"        << "HYPERLINK(\"#D4\",\"Go\")";
        // The item's sheet is put in front, since the name Score occurs once on each item page.
        QTest::newRow("multitab answer cell")  << "qsth://Paris.Score"  << "HYPERLINK(\"#Paris!Score\",\"Go\")";
        QTest::newRow("nowhere")               << "qstp://Nowhere"      << "";
        // clang-format on
    }

    void displayFormula()
    {
        QFETCH(QString, text);
        QFETCH(QString, formula);
        Links l;
        QVERIFY(l.ok);
        l.setLink(text);
        QString out;
        // For a link without a target the call must return false and leave out empty.
        QCOMPARE(l.linkCell().cellInfo()->exportFormula(nullptr, l.linkCell(), out), !formula.isEmpty());
        QCOMPARE(out, formula);
        // Only hyperlink cells have one.
        const Cell name{l.wb->sheetByName("Other", nullptr), makeCellAddress(3, 3)};
        QVERIFY(!name.cellInfo()->exportFormula(nullptr, name, out));
    }

    // Runs before each test function and each data row, so nothing recorded by one row can satisfy
    // the next. The list of schemes must match the one in cleanup(), or a handler would stay
    // registered.
    void init()
    {
        for (const char* scheme : {"http", "https", "mailto", "ks", "qsth", "file"})
            QDesktopServices::setUrlHandler(scheme, &m_urls, "open");
        m_urls.opened.clear();
        m_asked.clear();
        m_warnings.clear();
        m_answer = false;
        // The prompts are shared by the whole process. Replacing them here keeps a dialog from
        // blocking the run and records what the user would have seen.
        QstPrompts& prompts = QstPrompts::current();
        prompts.question = [this](QWidget*, const QString& text) {
            m_asked << text;
            return m_answer;
        };
        prompts.warning = [this](QWidget*, const QString& text) { m_warnings << text; };
    }

    // Qt Test calls this after a failed row too, so the defaults come back and no lambda holding
    // this object remains in the shared prompts.
    void cleanup()
    {
        for (const char* scheme : {"http", "https", "mailto", "ks", "qsth", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
        QstPrompts::current() = QstPrompts::defaults();
    }

private:
    // Repeats the full English wording of the question, so a change to that text has to be made
    // here as well.
    static QString linkQuestion(const QString& target)
    {
        return "This link leads outside the questionnaire:\n" + target + "\nDo you want to open it?";
    }

    UrlRecorder m_urls;
    QStringList m_asked;
    QStringList m_warnings;
    // Starts as a refusal, so a test that expects something to open after a question must give its
    // consent explicitly.
    bool m_answer = false;
};

QTEST_MAIN(TestQstHyperlink)
#include "tst_qst_hyperlink.moc"
