// Answering a builder questionnaire through the workbook's hooks: value checks
// with their messages, pattern keys, scroll-bar steps, list and check-box
// states, attachment rectangles, mandatory marks, named sources, and the undo
// history the accepted changes leave.
#include "qst_test_document.h"

#include "core/localization/localization.h"
#include "core/number/units.h"
#include "qst/components/component_definition.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_sheet.h"
#include "qst/undo/cancel_manager.h"
#include "sheet/formula/formula.h"
#include "sheet/pivot/pivot_cache_definition.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/store/pivot_cell_info.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/range_ref.h"
#include "ui/kit/text/auto_complete_text_edit.h"

#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QPainter>
#include <QStringListModel>
#include <QtTest>

using KSTest::QstPackage;
using namespace KS;

namespace {
// Row 1 of "Sheet1": A Age (integer 1-10), B Note (3 characters), C Amount
// (number 0-100), D Pick (fixed list b;A;c), E Day (from 46000), F Hour, G Bar
// (scroll bar 0-100 by 10), H Agreed (check box), I Size (radio, 2 columns),
// J Sorted (editable combo, sort 2), K File (attachment), L Mandatory edit.
// Pattern Keyed over A5:C5, three lines, key (Key, Num) with the message
// "dup " & row; pattern Free at A10:A10 holds Key again.
QstPackage answeringPackage(const QString& attachment = "<c t=\"a\" h=\"File\"/>")
{
    // q refers to the components by position from 0: Age is 0, File 10, Must 11, Key 12 and Num
    // 13. The attachment argument must therefore stay exactly one component, or the last three
    // would shift. In the same way d picks a data source: 0 the fixed list, 1 "Keyed?Key", 2
    // "Key". D2 has a combo but no d, which makes it the combo without source.
    return QstPackage()
        .components("<c t=\"e\" h=\"Age\"><constraint type=\"1\" min=\"1\" max=\"10\" maxlength=\"0\"/></c>"
                    "<c t=\"e\" h=\"Note\"><constraint type=\"0\" maxlength=\"3\"/></c>"
                    "<c t=\"e\" h=\"Amount\"><constraint type=\"2\" min=\"0\" max=\"100\"/></c>"
                    "<c t=\"c\" h=\"Pick\" d=\"Choice\"/>"
                    "<c t=\"d\" h=\"Day\" min=\"46000\"/>"
                    "<c t=\"t\" h=\"Hour\"/>"
                    "<c t=\"s\" h=\"Bar\" min=\"0\" max=\"100\" incr=\"10\"/>"
                    "<c t=\"k\" h=\"Agreed\">I agree</c>"
                    "<c t=\"r\" h=\"Size\" cols=\"2\"/>"
                    "<c t=\"c\" h=\"Sorted\" sort=\"2\" edit=\"1\"/>" +
                    attachment +
                    "<c t=\"e\" h=\"Must\" m=\"1\"/>"
                    "<c t=\"e\" h=\"Key\"/><c t=\"e\" h=\"Num\"><constraint type=\"2\"/></c>")
        .sheet(0, "<datasources><s c=\"D1\" t=\"4\"><v t=\"3\">b</v><v t=\"3\">A</v><v t=\"3\">c</v></s>"
                  "<s c=\"A1\" t=\"1\" v=\"Keyed?Key\"/><s c=\"A1\" t=\"1\" v=\"Key\"/></datasources>"
                  "<rows><r r=\"1\"><c c=\"1\" q=\"0\"/><c c=\"2\" q=\"1\"/><c c=\"3\" q=\"2\"/><c c=\"4\" "
                  "q=\"3\" d=\"0\"/>"
                  "<c c=\"5\" q=\"4\"/><c c=\"6\" q=\"5\"/><c c=\"7\" q=\"6\"/><c c=\"8\" q=\"7\"/>"
                  "<c c=\"9\" q=\"8\" d=\"0\"/><c c=\"10\" q=\"9\" d=\"0\"/><c c=\"11\" q=\"10\"/><c "
                  "c=\"12\" q=\"11\"/></r>"
                  "<r r=\"2\"><c c=\"4\" q=\"3\"/><c c=\"1\" d=\"1\"/><c c=\"2\" d=\"2\"/></r>"
                  "<r r=\"5\"><c c=\"1\" q=\"12\"/><c c=\"2\" q=\"13\"/><c c=\"3\" q=\"11\"/></r>"
                  "<r r=\"10\"><c c=\"1\" q=\"12\"/></r></rows>")
        .containers("<patterns><p s=\"0\" name=\"Keyed\" range=\"A5:C5\" irange=\"A5:C7\" allowempty=\"1\">"
                    "<key><components><c i=\"12\"/><c i=\"13\"/></components><msgf>\"dup "
                    "\"&amp;ROW(A5)</msgf></key></p>"
                    "<p s=\"0\" name=\"Free\" range=\"A10:A10\"/></patterns>");
}

// A loaded questionnaire with shortcuts to its workbook, first sheet and undo history. The
// pointers are reached through doc and are valid only while it lives. Each test makes its own, so
// the history starts out empty.
struct Answering
{
    // In en-US, so that dates are typed as month/day/year.
    explicit Answering(const QstPackage& package = answeringPackage()) : doc(QStringLiteral("en-US"))
    {
        ok = doc.load(package) == 0;
        wb = doc.qst.workbook();
        sheet = static_cast<CQstSheet*>(wb->sheet(0));
    }
    Cell cell(const QString& a1) const { return Cell{sheet, a1Address(a1)}; }
    CCancelManager& history() { return doc.qst.cancelManager(); }
    // The hook, then the input stored as the grid stores it.
    bool type(const QString& a1, const QString& text, QString* message = nullptr)
    {
        QString reason;
        // The hook runs while the cell still holds the old value, which is what its undo record
        // has to keep. Storing first would make undo return the new value.
        const bool accepted = wb->acceptCellInput(cell(a1), text, reason);
        if (accepted)
            sheet->setCellInput(text, cell(a1).column(), cell(a1).row());
        // The text is handed over on success too, so a test can check that an accepted input gives
        // an empty message.
        if (message)
            *message = reason;
        return accepted;
    }

    LoggedQst doc;
    CQstWorkbook* wb = nullptr;
    CQstSheet* sheet = nullptr;
    bool ok = false;
};

// A "Data" sheet of sales and a "Report" sheet with a pivot table at A5 whose
// page field (Product) has its filter button in B3.
CPivotTable* addSalesPivot(CWorkbook* wb)
{
    CSheet* data = wb->insertSheet(QStringLiteral("Data"), -1);
    CSheet* report = wb->insertSheet(QStringLiteral("Report"), -1);
    // Field positions count from 0 in the definition further down: 0 Region, 1 Product, 2 Amount.
    // All amounts together are 10 + 20 + 5 + 3 = 38.
    const QStringList rows = {"Region;Product;Amount", "East;Pen;10", "West;Pen;20", "East;Ink;5",
                              "North;Ink;3"};
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = rows[r].split(QLatin1Char(';'));
        // Cells count from 1 and the loops from 0, so "Region" goes to A1 and the last amount to
        // C5, the corner the cache's source range ends at.
        for (int c = 0; c < cells.size(); ++c)
            data->setCellInput(cells[c], c + 1, r + 1);
    }
    // The id 1 has to equal the cacheId in the table definition, and the cache has to be in the
    // workbook before the definition is read, since the table refers to it by that number.
    auto cache = std::make_shared<CPivotCacheDefinition>(wb, 1);
    cache->source.first = a1Address("A1");
    cache->source.last = a1Address("C5");
    cache->source.sheetName = QStringLiteral("Data");
    wb->pivotCaches().push_back(cache);
    auto table = std::make_unique<CPivotTable>(report, QStringLiteral("xl/pivotTables/pivotTable1.xml"));
    const QString xml = QStringLiteral(
        "<pivotTableDefinition xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "name=\"PT\" cacheId=\"1\" compact=\"0\" compactData=\"0\">"
        "<location ref=\"A5\" firstHeaderRow=\"1\" firstDataRow=\"1\" firstDataCol=\"1\" "
        "rowPageCount=\"1\" colPageCount=\"1\"/>"
        "<pivotFields count=\"3\"><pivotField axis=\"axisRow\" showAll=\"0\"/>"
        "<pivotField axis=\"axisPage\" showAll=\"0\"/><pivotField dataField=\"1\"/>"
        "</pivotFields><rowFields count=\"1\"><field x=\"0\"/></rowFields>"
        "<pageFields count=\"1\"><pageField fld=\"1\" hier=\"-1\"/></pageFields>"
        "<dataFields count=\"1\"><dataField name=\"Sum of Amount\" fld=\"2\"/></dataFields>"
        "</pivotTableDefinition>");
    // On failure the unique_ptr still owns the table and frees it, and the report has not been
    // given a pointer to it yet.
    if (table->readDefinition(xml.toUtf8(), nullptr, false) != 0)
        return nullptr;
    report->pivotTables().push_back(table.get());
    wb->recalc(RecalcAll, false);
    // The report's list holds the plain pointer from here on, so ownership is let go; otherwise
    // the table would be deleted at the end of this function.
    return table.release();
}

QString shownText(CSheet* sheet, const QString& a1)
{
    // formattedText wants somewhere to put a colour; the tests only look at the text.
    QColor colour;
    const CellAddress address = a1Address(a1);
    return sheet->cell(cellColumn(address), cellRow(address)).formattedText(colour);
}

QString shortDate(int year, int month, int day)
{
    // Uses the system's short format and not the document's en-US, because the messages about
    // dates are expected in that format. The expected text thus fits whatever locale the tests run
    // under.
    return QDate(year, month, day).toString(QLocale::system().dateFormat(QLocale::ShortFormat));
}
} // namespace

// The tests call the workbook's hooks directly, without a grid, and then look at the answer, the
// message and the undo history. Those with a partner slot named with _data run once per row of it.
class TestQstAnswering : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setLogicalDpiOverride(96);
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
    }

    void valueChecks_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        // The smallest Day, serial number 46000, is 9 December 2025: 45658 is 1 January 2025, and
        // 342 days later is that date.
        const QString day = shortDate(2025, 12, 9);
        // clang-format off
        QTest::newRow("integer inside")          << "A1" << "10"    << true  << "";
        QTest::newRow("integer above")           << "A1" << "11"    << false << "The value must be between 1 and 10.";
        // A value can fail twice. The type and the range are then both reported, one message per
        // line.
        QTest::newRow("integer not integer")     << "A1" << "5.5"   << false << "\"5.5\" is not an integer value.\nThe value must be between 1 and 10.";
        QTest::newRow("empty always")            << "A1" << ""      << true  << "";
        QTest::newRow("text too long")           << "B1" << "abcd"  << false << "\"abcd\" exceeds 3 characters.";
        QTest::newRow("text at the limit")       << "B1" << "abc"   << true  << "";
        // The percent sign is taken off before the check, so the message quotes "x" and not "x%".
        QTest::newRow("number with percent")     << "C1" << "x%"    << false << "\"x\" is not a numeric value.\nThe value must be between 0 and 100.";
        QTest::newRow("number above")            << "C1" << "100.5" << false << "The value must be between 0 and 100.";
        QTest::newRow("number inside")           << "C1" << "99.5"  << true  << "";
        QTest::newRow("list item")               << "D1" << "A"     << true  << "";
        // Typing respects case, so "a" is refused although the list holds "A".
        QTest::newRow("list, other case")        << "D1" << "a"     << false << "\"a\" does not belong to all possible values of \"Choice\".";
        // Without a source no item can match, and the refusal comes with an empty message.
        QTest::newRow("combo without source")    << "D2" << "b"     << false << "";
        QTest::newRow("date before min")         << "E1" << "12/8/2025" << false << "The date can not be less than the " + day + ".";
        // The lower limit itself is allowed; one day earlier is refused in the row above.
        QTest::newRow("date on min")             << "E1" << "12/9/2025" << true << "";
        // A date cell does not take a time along with the date, and the time cell in the next row
        // does not take a date.
        QTest::newRow("date with time")          << "E1" << "12/10/2025 10:30" << false << "\"12/10/2025 10:30\" does not represent a valid date.";
        QTest::newRow("time with a date")        << "F1" << "12/10/2025 10:30" << false << "\"12/10/2025 10:30\" does not represent a valid time.";
        QTest::newRow("time")                    << "F1" << "10:30" << true  << "";
        // Both ends of the bar are allowed: 100 passes and 101 does not.
        QTest::newRow("scroll bar top")          << "G1" << "100"   << true  << "";
        QTest::newRow("scroll bar past")         << "G1" << "101"   << false << "The value must be between 0 and 100.";
        QTest::newRow("scroll bar fraction")     << "G1" << "4.2"   << false << "\"4.2\" is not an integer value.\nThe value must be between 0 and 100.";
        QTest::newRow("radio item")              << "I1" << "c"     << true  << "";
        QTest::newRow("radio outside")           << "I1" << "d"     << false << "\"d\" does not belong to all possible values of \"Size\".";
        // A cell without component has no rules, so anything goes, and the hook records no undo
        // step for it.
        QTest::newRow("cell without info")       << "Z9" << "any"   << true  << "";
        // clang-format on
    }

    // Each check with its English text; a refusal records nothing.
    void valueChecks()
    {
        QFETCH(QString, cell);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        Answering a;
        QVERIFY(a.ok);
        QString reason;
        QCOMPARE(a.type(cell, text, &reason), accepted);
        QCOMPARE(reason, message);
        // An accepted empty input counts as a change too and gives one step, even though the cell
        // was empty before.
        QCOMPARE(a.history().undoCount(), accepted && cell != "Z9" ? 1 : 0);
    }

    void frenchMessages()
    {
        QVERIFY(CLocalization::instance().setLanguageExact("fr"));
        Answering a;
        QString reason;
        QVERIFY(!a.type("B1", "abcd", &reason));
        QCOMPARE(reason, QStringLiteral("\"abcd\" dépasse 3 caractères."));
        QCOMPARE(undoInputLabel(a.cell("A1"), "x"), QStringLiteral("Saisie de \"x\" dans Sheet1!A1"));
        // The language belongs to one instance shared by the whole program, and the tests that
        // follow compare English texts.
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
    }

    void inputLabels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        // clang-format off
        QTest::newRow("20 characters")  << "abcdefghijklmnopqrst"  << "Input \"abcdefghijklmnopqrst\" at Sheet1!B3'";
        // Up to 20 characters are shown in full. With 21 the first 17 remain and three dots are
        // added, which makes 20 again.
        QTest::newRow("21 characters")  << "abcdefghijklmnopqrstu" << "Input \"abcdefghijklmnopq...\" at Sheet1!B3'";
        // Typed text that looks like a placeholder must come through unchanged. Building the label
        // with one arg() call after the other would put the cell's name in place of the typed %1.
        QTest::newRow("typed %1")       << "%1 and %2"             << "Input \"%1 and %2\" at Sheet1!B3'";
        QTest::newRow("empty")          << ""                      << "Delete value at Sheet1!B3";
        // clang-format on
    }

    void inputLabels()
    {
        QFETCH(QString, text);
        QFETCH(QString, label);
        Answering a;
        QCOMPARE(undoInputLabel(a.cell("B3"), text), label);
    }

    // Keys (Key, Num) over the three lines of Keyed.
    void patternKeys()
    {
        Answering a;
        QVERIFY(a.type("A5", "ABC") && a.type("B5", "1"));
        // A key is compared only once all its cells are filled. "abc" equals "ABC" without regard
        // to case, but B6 is still empty, so there is no duplicate yet.
        QVERIFY(a.type("A6", "abc")); // the other key cell is still empty
        QString reason;
        QVERIFY(!a.type("B6", "1", &reason));
        QCOMPARE(reason, QStringLiteral("dup 5"));
        QVERIFY(a.type("B6", "2"));
        QVERIFY(a.type("B6", "", &reason)); // empty always passes
        QVERIFY(a.type("A10", "ABC"));      // Free has no key

        CQstPatternBuilder* keyed = a.sheet->findPattern("Keyed");
        std::vector<CQstPatternKeyProblem> problems;
        // Direct writes skip the hook, so duplicates can be put in place. 1.0000000000001 differs
        // from 1 by about 1e-13, which is within the tolerance, so all three lines now have the
        // same key.
        a.sheet->setCellInput("1.0000000000001", 2, 6);
        a.sheet->setCellInput("abc", 1, 7);
        a.sheet->setCellInput("1", 2, 7);
        QVERIFY(!keyed->key().checkAll(problems, false));
        QCOMPARE(int(problems.size()), 3); // the first line once, then each later one
        QCOMPARE(problems[0].line, 0);
        QCOMPARE(problems[1].line, 1);
        QCOMPARE(problems[2].line, 2);
        QCOMPARE(problems[2].message, QStringLiteral("dup 7"));
        a.sheet->setCellInput("=1/0", 2, 7);
        a.wb->recalc(RecalcAll, true);
        QVERIFY(!keyed->key().checkAll(problems, false));
        QCOMPARE(int(problems.size()), 3);
        QCOMPARE(problems[2].kind, 1);
        QCOMPARE(problems[2].cells, std::vector<CellAddress>{a1Address("B7")});
        a.sheet->setStateFlags(1);
        QVERIFY(keyed->key().checkAll(problems, true)); // hidden sheet: nothing added
        QCOMPARE(int(problems.size()), 3);
    }

    // Keys that meet despite the hashing: folded strings, numbers within the
    // tolerance on both sides of a bucket edge, near zero and large.
    void keyHashing_data()
    {
        QTest::addColumn<QString>("key1");
        QTest::addColumn<QString>("num1");
        QTest::addColumn<QString>("key2");
        QTest::addColumn<QString>("num2");
        QTest::addColumn<int>("problems");
        // clang-format off
        QTest::newRow("folded strings")    << "Abc" << "1"               << "aBC" << "1"                 << 2;
        // 0 and 5e-13 count as equal. Near zero the tolerance has to be an absolute one, as a
        // share of zero would allow no difference at all.
        QTest::newRow("near zero")         << "k"   << "0"               << "k"   << "0.0000000000005"   << 2;
        // The two numbers are only 2e-13 apart. If lines were compared only within one bucket, an
        // edge between them would hide the duplicate.
        QTest::newRow("bucket edge")       << "k"   << "0.000000005"     << "k"   << "0.0000000049998"   << 2;
        // The difference is 5e-7, far more than near zero, but only 5e-13 of the number itself, so
        // the tolerance grows with the size.
        QTest::newRow("large relative")    << "k"   << "1000000"         << "k"   << "1000000.0000005"   << 2;
        QTest::newRow("around 1")          << "k"   << "1"               << "k"   << "0.9999999999995"   << 2;
        QTest::newRow("negative")          << "k"   << "-2.5"            << "k"   << "-2.5"              << 2;
        // A difference of 1e-9 is well outside the tolerance, so these are two keys.
        QTest::newRow("apart")             << "k"   << "1"               << "k"   << "1.000000001"       << 0;
        QTest::newRow("other key")         << "k"   << "1"               << "j"   << "1"                 << 0;
        // clang-format on
    }

    void keyHashing()
    {
        QFETCH(QString, key1);
        QFETCH(QString, num1);
        QFETCH(QString, key2);
        QFETCH(QString, num2);
        QFETCH(int, problems);
        Answering a;
        CQstPatternBuilder* keyed = a.sheet->findPattern("Keyed");
        a.sheet->setCellInput(key1, 1, 5);
        a.sheet->setCellInput(num1, 2, 5);
        a.sheet->setCellInput(key2, 1, 7);
        a.sheet->setCellInput(num2, 2, 7);
        a.wb->recalc(RecalcAll, true);
        std::vector<CQstPatternKeyProblem> found;
        QCOMPARE(keyed->key().checkAll(found, false), problems == 0);
        // Two problems stand for one pair, as each line involved gets an entry of its own.
        QCOMPARE(int(found.size()), problems);
        if (problems) {
            QCOMPARE(found[0].line, 0);
            QCOMPARE(found[1].line, 2);
        }
    }

    void scrollBarSteps_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("action");
        QTest::addColumn<double>("argument");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("expected");
        // clang-format off
        QTest::newRow("up from 35")      << 35  << 2  << 0.0  << 0 << 40;
        // A position between two steps first goes to the nearest multiple of 10 in the direction
        // of the move: 35 becomes 30, not 25.
        QTest::newRow("down from 35")    << 35  << 0  << 0.0  << 0 << 30;
        // On a multiple already, the position moves by a full step.
        QTest::newRow("up from 40")      << 40  << 2  << 0.0  << 0 << 50;
        QTest::newRow("down from 40")    << 40  << 0  << 0.0  << 0 << 30;
        QTest::newRow("up from 95")      << 95  << 2  << 0.0  << 0 << 100;
        // At the end of the bar nothing changes: the result is 1 instead of 0, and no undo step is
        // recorded.
        QTest::newRow("up from 100")     << 100 << 2  << 0.0  << 1 << 100;
        // For action 1 the argument is a share of the range, 0.25 of 0 to 100. The 25 is kept as
        // it is and not rounded to a step.
        QTest::newRow("thumb at 0.25")   << 0   << 1  << 0.25 << 0 << 25;
        // For action -1 the argument is the value itself, and 150 is brought back to the maximum.
        QTest::newRow("direct 150")      << 0   << -1 << 150.0 << 0 << 100;
        // clang-format on
    }

    void scrollBarSteps()
    {
        QFETCH(int, position);
        QFETCH(int, action);
        QFETCH(double, argument);
        QFETCH(int, result);
        QFETCH(int, expected);
        Answering a;
        // The position is written without the hook, so the history is still empty when the step is
        // made.
        a.sheet->setCellInput(QString::number(position), 7, 1);
        ScrollBarState state = a.wb->scrollBarState(a.sheet, 7, 1);
        QCOMPARE(state.value, double(position));
        QCOMPARE(state.step, 10.0);
        QString message;
        QCOMPARE(a.wb->acceptScrollBarInput(a.cell("G1"), action, state, message, argument), result);
        QCOMPARE(int(state.value), expected);
        // Unlike typed input, which the helper stores afterwards, the scroll bar hook has written
        // the new value into the cell itself.
        QCOMPARE(a.cell("G1").value().number(), double(expected));
        QCOMPARE(a.history().undoCount(), result == 0 ? 1 : 0);
    }

    void controlStates()
    {
        Answering a;
        CheckBoxState box = a.wb->checkBoxState(a.sheet, 8, 1);
        QCOMPARE(box.caption, QStringLiteral("I agree"));
        // An unanswered check box counts as not ticked.
        QCOMPARE(box.state, 0);
        QString message;
        QVERIFY(a.wb->acceptCheckBoxInput(a.cell("H1"), true, message));
        QCOMPARE(a.history().topLabel(CCancelManager::UndoStack),
                 QStringLiteral("Input \"TRUE\" at Sheet1!H1'"));
        a.sheet->setCellInput("TRUE", 8, 1);
        QCOMPARE(a.wb->checkBoxState(a.sheet, 8, 1).state, 1);
        // A number other than zero counts as ticked as well, not only TRUE.
        a.sheet->setCellInput("2", 8, 1);
        QCOMPARE(a.wb->checkBoxState(a.sheet, 8, 1).state, 1);
        // A1 holds an edit and no check box, so there is no caption to give.
        QCOMPARE(a.wb->checkBoxState(a.sheet, 1, 1).caption, QString());

        a.sheet->setCellInput("c", 9, 1);
        const RadioGroupItems radio = a.wb->radioGroupItems(a.sheet, 9, 1);
        QCOMPARE(radio.items, (QStringList{"b", "A", "c"}));
        // The selection counts from 0: c is the third item.
        QCOMPARE(radio.selected, 2);
        QCOMPARE(radio.columns, 2);
        QCOMPARE(a.wb->radioGroupState(a.sheet, 9, 1), std::make_pair(3, 2));
        // The choice is given by position, and the label shows the item's text: position 1 is "A".
        QVERIFY(a.wb->acceptListChoice(a.cell("I1"), 1, message));
        QCOMPARE(a.history().topLabel(CCancelManager::UndoStack),
                 QStringLiteral("Input \"A\" at Sheet1!I1'"));

        QComboBox combo;
        a.sheet->setCellInput("b", 10, 1);
        a.wb->fillComboBox(a.cell("J1"), &combo);
        QStringList shown;
        for (int i = 0; i < combo.count(); ++i)
            shown.append(combo.itemText(i));
        // Sort 2 gives descending order without regard to case. By character codes "A" would also
        // come last here, so only the order of b and c depends on the sort.
        QCOMPARE(shown, (QStringList{"c", "b", "A"}));
        QVERIFY(combo.isEditable());
        // The current entry is the place of "b" in the sorted list; in the source list it would be
        // 0.
        QCOMPARE(combo.currentIndex(), 1);
    }

    void attachmentRectangles_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("rects");
        // Cell (0,0)-(99,39), zoom 100: H = 16.
        // clang-format off
        QTest::newRow("both buttons")  << ""                        << "(81,2 16x16)(63,2 16x16)null(26,12 48x15)";
        // The buttons are placed from the right edge inwards. When the first is missing, the
        // second moves into its place at 81 instead of leaving a gap at 63.
        QTest::newRow("read-only")     << "ro=\"1\""                << "null(81,2 16x16)null(26,12 48x15)";
        QTest::newRow("no save icon")  << "ro=\"1\" NoSaveIcon=\"1\"" << "nullnullnull(26,12 48x15)";
        // clang-format on
    }

    void attachmentRectangles()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, rects);
        Answering a(answeringPackage("<c t=\"a\" h=\"File\" " + attributes + "/>"));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        // The result has four fixed places, with a null rectangle for a part that is not shown, so
        // that an index means the same part in each variant.
        const std::vector<QRect> parts =
            a.wb->attachmentPartRects(a.sheet, 11, 1, QRect(0, 0, 100, 40), 100, font);
        QCOMPARE(int(parts.size()), 4);
        QString text;
        for (const QRect& r : parts)
            text +=
                r.isNull()
                    ? QStringLiteral("null")
                    : QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        // The text rectangle depends on the font: only its placement rule is checked.
        const QFontMetrics metrics(font);
        const int tw = metrics.horizontalAdvance(QStringLiteral("(empty)")), th = metrics.height();
        // The rectangle in the table is only a marker, replaced by one centred in the 100 by 40
        // cell for the real font. A text of 48 by 15 would give (100 - 48) / 2 = 26 and (40 - 15)
        // / 2 = 12.
        rects.replace("(26,12 48x15)",
                      QStringLiteral("(%1,%2 %3x%4)").arg((100 - tw) / 2).arg((40 - th) / 2).arg(tw).arg(th));
        QCOMPARE(text, rects);
        // A cell without attachment gives an empty list, not four null rectangles.
        QVERIFY(a.wb->attachmentPartRects(a.sheet, 1, 1, QRect(0, 0, 100, 40), 100, font).empty());
    }

    // The completer offers the distinct non-empty texts of the column, folded
    // alike texts once with the first line's spelling; a second fill keeps the
    // completer and replaces its model.
    void completerTexts()
    {
        Answering a;
        CQstPatternBuilder* keyed = a.sheet->findPattern("Keyed");
        a.sheet->setCellInput("beta", 1, 5);
        a.sheet->setCellInput("Alpha", 1, 6);
        a.sheet->setCellInput("BETA", 1, 7);
        const CQstPatternFilter::CellCondition values = keyed->distinctColumnValues(a1Address("A6"));
        QCOMPARE(int(values.size()), 2);
        QCOMPARE(values.at("beta").text, QStringLiteral("beta"));
        QVERIFY(keyed->distinctColumnValues(a1Address("D5")).empty());

        KSUI::AutoCompleteTextEdit edit;
        a.wb->fillCompleter(a.cell("A1"), &edit); // outside any pattern
        QVERIFY(!edit.completer());
        a.wb->fillCompleter(a.cell("A5"), &edit);
        QVERIFY(edit.completer());
        auto* model = qobject_cast<QStringListModel*>(edit.completer()->model());
        QVERIFY(model);
        // The texts are offered in sorted order, not in line order, which would put beta first.
        QCOMPARE(model->stringList(), (QStringList{"Alpha", "beta"}));
        QCompleter* first = edit.completer();
        a.sheet->setCellInput("gamma", 1, 7);
        a.wb->fillCompleter(a.cell("A6"), &edit);
        QCOMPARE(edit.completer(), first);
        // The model has to be fetched again, since the second fill gave the completer a new one.
        model = qobject_cast<QStringListModel*>(edit.completer()->model());
        QCOMPARE(model->stringList(), (QStringList{"Alpha", "beta", "gamma"}));
    }

    // The attachment cell draws its buttons and its text; other cells draw nothing.
    void attachmentPainting()
    {
        Answering a;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        const QRect rect(0, 0, 120, 60);
        // Paints the control of one cell in row 1 on a white image, so any pixel of another colour
        // was drawn by the hook.
        const auto paint = [&](int column) {
            QImage image(rect.size(), QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setPen(Qt::black);
            a.wb->paintCellControl(&painter, &font, rect, a.sheet, column, 1, 100);
            return image;
        };
        const auto inked = [](const QImage& image, const QRect& part) {
            // QRect's bottom and right are the last row and column inside it, hence the
            // comparisons with <=.
            for (int y = part.top(); y <= part.bottom(); ++y) {
                for (int x = part.left(); x <= part.right(); ++x) {
                    if (image.pixel(x, y) != qRgb(255, 255, 255))
                        return true;
                }
            }
            return false;
        };
        const QImage plain = paint(1);
        QVERIFY(!inked(plain, rect));
        // Asked with the same rectangle, zoom and font as the painting, so this ties the places
        // reported for the parts to the places where they are drawn.
        const std::vector<QRect> parts = a.wb->attachmentPartRects(a.sheet, 11, 1, rect, 100, font);
        const QImage drawn = paint(11);
        QVERIFY(inked(drawn, parts[0]));
        QVERIFY(inked(drawn, parts[1]));
        QVERIFY(inked(drawn, parts[3])); // "(empty)"
    }

    // File-type icons are cached by suffix and leave no temporary file behind.
    void fileTypeIcons()
    {
        const QStringList before = QDir::temp().entryList({"KS_*"});
        const QPixmap icon = fileTypeIcon("report.txt");
        // A platform may have no icon for the type; if there is one, its size must be 32 by 32.
        QVERIFY(icon.isNull() || icon.size() == QSize(32, 32));
        // Equal cache keys mean the same pixmap, so the second .txt name was answered from the
        // cache. Two null pixmaps also compare equal, their key being 0.
        QCOMPARE(fileTypeIcon("other.txt").cacheKey(), icon.cacheKey());
        // A name with path parts must not leave a file behind either; the listing below is
        // compared with the one taken at the start.
        fileTypeIcon("../../evil.bin");
        QCOMPARE(QDir::temp().entryList({"KS_*"}), before);
    }

    void mandatoryMarks()
    {
        Answering a;
        // L1 is a plain edit, yet the hook answers yes while the mandatory answer is missing. Once
        // something is entered, the answer is no.
        QVERIFY(a.wb->hasDropDownList(a.cell("L1")));
        a.sheet->setCellInput("x", 12, 1);
        QVERIFY(!a.wb->hasDropDownList(a.cell("L1")));
    }

    void namedSources()
    {
        Answering a;
        a.doc.qst.buildComponentPatternIndex();
        // "Key" lies in Keyed and Free: ambiguous without the pattern's name.
        QCOMPARE(a.wb->dataSourceAskQst(a.sheet, "Key").sheet, static_cast<CSheet*>(nullptr));
        QVERIFY(a.doc.logHas(
            "DBG dataSourceAskQst: skipping source \"Key\" from \"Sheet1\": ambiguous name should "
            "have pattern name"));
        const RangeRef range = a.wb->dataSourceAskQst(a.sheet, "Keyed?Key");
        QCOMPARE(range.sheet, static_cast<CSheet*>(a.sheet));
        // The name leads to the component's column over all three lines of the pattern, not just
        // to its first cell.
        QCOMPARE(rangeText(CellRange{range.first, range.last}, 0), QStringLiteral("A5:A7"));
        QCOMPARE(a.wb->dataSourceAskQst(a.sheet, "Nowhere?Key").sheet, static_cast<CSheet*>(nullptr));
        QVERIFY(a.doc.logHas("DBG dataSourceAskQst: no pattern named \"Nowhere\" found for \"Nowhere?Key\""));
    }

    // Grouped runs, redo order, the drop and the resets.
    void historySteps()
    {
        Answering a;
        CCancelManager& h = a.history();
        QStringList applied;
        // Writes down each call as "u" or "r" and its name, which makes the order of undo and redo
        // visible.
        struct Record : ICancelData
        {
            Record(QStringList* log, QString name) : log(log), name(std::move(name)) {}
            void apply(bool undo) override { log->append((undo ? "u" : "r") + name); }
            QStringList* log;
            QString name;
        };
        int notified = 0;
        h.setChangeCallback([&notified] { ++notified; });
        h.push("A", std::make_unique<Record>(&applied, "A"));
        // The flag true joins a push to the run with the same label, so B1 to B3 become one step
        // and A stays a step of its own.
        for (const QString& name : QStringList{"B1", "B2", "B3"})
            h.push("B", std::make_unique<Record>(&applied, name), true);
        h.undo();
        // A run is taken back from its last record to its first, as later changes may rest on
        // earlier ones.
        QCOMPARE(applied, (QStringList{"uB3", "uB2", "uB1"}));
        h.undo();
        h.redo();
        h.redo();
        // Redo applies the run forwards again, B1 first.
        QCOMPARE(applied, (QStringList{"uB3", "uB2", "uB1", "uA", "rA", "rB1", "rB2", "rB3"}));
        h.undo();
        // A new change makes the undone B run unreachable, so the redo stack is emptied.
        h.push("C", std::make_unique<Record>(&applied, "C"));
        QCOMPARE(h.redoCount(), 0);
        QCOMPARE(h.topLabel(CCancelManager::RedoStack), QString());
        // Removes C without applying it: no "uC" is ever written down.
        h.dropLastUndo();
        QCOMPARE(h.topLabel(CCancelManager::UndoStack), QStringLiteral("A"));
        applied.clear();
        h.undo();
        h.undo(); // empty: nothing, no notification
        QCOMPARE(applied, QStringList{"uA"});
        // Six pushes and drops come to 4 for A and the B run, 1 for C and 1 for the drop; four
        // undos and two redos make 12. The undo on the empty stack does not count.
        QCOMPARE(notified, 12);
        QVERIFY(!a.doc.qst.isModified());
        // Resetting with true marks the questionnaire as modified, which the pushes and undos
        // before it did not.
        h.reset(true);
        QVERIFY(a.doc.qst.isModified());
    }

    // The popup reports the change before applying it; undo and redo swap the
    // shown items, the multiple-selection flag and the sort type.
    void pivotFilterUndo()
    {
        Answering a;
        QVERIFY(a.ok);
        CPivotTable* table = addSalesPivot(a.wb);
        QVERIFY(table);
        CSheet* report = a.wb->sheetByName("Report", nullptr);
        const Cell button{report, a1Address("B3")};
        QCOMPARE(shownText(report, "B3"), QStringLiteral("(All)"));
        // The regions East, West and North take rows 6 to 8, so the total of 38 stands in row 9.
        QCOMPARE(shownText(report, "B9"), QStringLiteral("38"));

        // A cell without a pivot filter records nothing.
        a.wb->pivotFilterChanged(Cell{report, a1Address("D1")}, "Filter");
        a.wb->pivotFilterChanged(a.cell("A1"), "Filter");
        QCOMPARE(a.history().undoCount(), 0);

        CPivotFieldFilter* filter = button.pivotHeader()->filterField();
        QVERIFY(filter);
        // Must come before the filter is changed, since the record keeps the state found at this
        // moment.
        a.wb->pivotFilterChanged(button, "Filter");
        QCOMPARE(a.history().undoCount(), 1);
        QCOMPARE(a.history().topLabel(CCancelManager::UndoStack),
                 QStringLiteral("Input \"Filter\" at Report!B3'"));
        std::vector<PivotFilterItem> items = filter->items();
        // Only Ink stays ticked. It was sold in East (5) and North (3), so West drops out, the
        // total becomes 8 and moves up to row 8.
        for (PivotFilterItem& item : items)
            item.shown = item.text == QLatin1String("Ink");
        filter->pivotField()->sortType = PivotSortDescending;
        filter->setItems(items, true);
        QCOMPARE(shownText(report, "B3"), QStringLiteral("Ink"));
        QCOMPARE(shownText(report, "B8"), QStringLiteral("8"));

        a.history().undo();
        // The filter is looked up again after each undo and redo, so the test does not rely on a
        // pointer from before the change.
        filter = button.pivotHeader()->filterField();
        QCOMPARE(shownText(report, "B3"), QStringLiteral("(All)"));
        QCOMPARE(shownText(report, "B9"), QStringLiteral("38"));
        // An empty list of shown items stands for no restriction, which the cell displays as
        // (All).
        QVERIFY(filter->shownItems.isEmpty());
        QCOMPARE(filter->pivotField()->multipleItemSelectionAllowed, false);
        QCOMPARE(int(filter->pivotField()->sortType), int(PivotSortManual));

        a.history().redo();
        filter = button.pivotHeader()->filterField();
        QCOMPARE(shownText(report, "B3"), QStringLiteral("Ink"));
        QCOMPARE(shownText(report, "B8"), QStringLiteral("8"));
        QCOMPARE(filter->pivotField()->multipleItemSelectionAllowed, true);
        QCOMPARE(int(filter->pivotField()->sortType), int(PivotSortDescending));
    }

    // Moving a line's content onto another line: formulas follow by the row
    // distance, a computed cell of the target keeps its own formula.
    void snapshotRestoreMoved()
    {
        Answering a;
        QVERIFY(a.ok);
        a.sheet->setCellInput("4", 2, 5);
        a.sheet->setCellInput("=B5+1", 1, 5);
        a.sheet->setCellInput("9", 4, 5);
        a.sheet->setCellInput("6", 2, 6);
        a.sheet->setCellInput("=1+1", 4, 6);
        a.wb->recalc(RecalcAll, false);
        CellsSnapshot source, target;
        // The two snapshots are matched by position: A5 goes to A6 and D5 to D6, so both lists
        // need the same order.
        source.capture({a.cell("A5"), a.cell("D5")});
        target.capture({a.cell("A6"), a.cell("D6")});
        // The update bracket holds calculation back until both cells are in place, and endUpdate
        // then recalculates what changed.
        a.wb->beginUpdate();
        source.restoreMoved(a.wb, target);
        a.wb->endUpdate(RecalcDirty, true);
        // Moved down one row, B5 becomes B6, which holds 6, so the result is 7.
        QCOMPARE(a.cell("A6").editText(), QStringLiteral("=B6+1"));
        QCOMPARE(a.cell("A6").value().number(), 7.0);
        QVERIFY(a.cell("A6").cellInfo());
        // D6 is a cell without component that has a formula of its own, so the 9 from D5 is not
        // put over it.
        QCOMPARE(a.cell("D6").editText(), QStringLiteral("=1+1"));
    }

    // Every record applied twice gives the state back.
    void recordsSwap()
    {
        Answering a;
        CCancelManager& h = a.history();
        a.sheet->setCellInput("5", 1, 1);
        // The 5 above was written directly and left no record; this input keeps it as the old
        // value.
        QVERIFY(a.type("A1", "7"));
        h.undo();
        QCOMPARE(a.cell("A1").value().number(), 5.0);
        h.redo();
        // Redo needs no data of its own: undo exchanged the record's 5 for the cell's 7, and
        // applying it again exchanges them back.
        QCOMPARE(a.cell("A1").value().number(), 7.0);

        // An attachment with its cell information.
        a.cell("K1").cellInfo()->setData("old");
        // As with the other records here, the push comes before the change, while the cell still
        // holds the state to be restored.
        h.pushInput("attach", a.cell("K1"), true);
        a.cell("K1").cellInfo()->setData("new");
        h.undo();
        QCOMPARE(a.cell("K1").cellInfo()->data(), QByteArray("old"));
        h.redo();
        QCOMPARE(a.cell("K1").cellInfo()->data(), QByteArray("new"));

        // Header entry and whole header.
        a.sheet->rows().setSize(3, 40);
        h.pushHeaderItem(QString(), &a.sheet->rows(), 3);
        a.sheet->rows().setSize(3, 60);
        h.undo();
        QCOMPARE(a.sheet->rows().entry(3).size, 40);
        h.redo();
        QCOMPARE(a.sheet->rows().entry(3).size, 60);
        // Keeps all columns at once, so the change of column 2 is covered without naming it.
        h.pushHeader(QString(), a.sheet->columns());
        a.sheet->columns().setSize(2, 200);
        h.undo();
        // The original width is not set by this test, so it only checks that 200 is gone.
        QVERIFY(a.sheet->columns().entry(2).size != 200);
        h.redo();
        QCOMPARE(a.sheet->columns().entry(2).size, 200);

        // A deleted line comes back with formulas, values and cell information.
        CQstPatternBuilder* keyed = a.sheet->findPattern("Keyed");
        a.sheet->setCellInput("kept", 1, 6);
        a.sheet->setCellInput("=A6&\"!\"", 2, 6);
        a.cell("C6").cellInfo()->setData("bytes");
        h.pushDeletePattern("Delete the line", keyed, 2);
        keyed->deleteLines(2, 1);
        QCOMPARE(keyed->lineCount(), 2);
        h.undo();
        QCOMPARE(keyed->lineCount(), 3);
        QCOMPARE(a.cell("A6").value().text(), QStringLiteral("kept"));
        QCOMPARE(a.cell("B6").editText(), QStringLiteral("=A6&\"!\""));
        // The value is back together with the formula, so the restored line is not left
        // uncalculated.
        QCOMPARE(a.cell("B6").value().text(), QStringLiteral("kept!"));
        QCOMPARE(a.cell("C6").cellInfo()->data(), QByteArray("bytes"));
        h.redo();
        QCOMPARE(keyed->lineCount(), 2);

        // Several inputs with two lines added after line 2.
        const std::vector<Cell> cells = {a.cell("A7"), a.cell("A8"), a.cell("A9")};
        // Two lines remain in rows 5 and 6, so the new ones take rows 7 and 8, and A9 lies below
        // the pattern.
        keyed->insertLines(2, 2);
        // Pushed after the lines were added but before anything is typed. The last two numbers
        // repeat the insertion, so that undo can remove the lines again and redo can add them
        // before it restores the inputs.
        h.pushMultipleInputs("Paste", cells, keyed, 2, 2);
        for (const Cell& c : cells)
            a.sheet->setCellInput("pasted", c.column(), c.row());
        h.undo();
        QCOMPARE(keyed->lineCount(), 2);
        QCOMPARE(a.cell("A7").value().text(), QString());
        h.redo();
        QCOMPARE(keyed->lineCount(), 4);
        QCOMPARE(a.cell("A8").value().text(), QStringLiteral("pasted"));
    }
};

QTEST_MAIN(TestQstAnswering)
#include "tst_qst_answering.moc"
