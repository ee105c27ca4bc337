// Copy and paste of answers through the real clipboard: the application's own
// format, plain text and Excel data; the pattern-block codes, the paste-type
// dialog, conversions, attachments, undo, and clearing a selection.
#include "qst_test_document.h"

#include "qst/desktop_open_cases.h"

#include "core/localization/localization.h"
#include "core/number/units.h"
#include "qst/paste_pattern_type_dialog.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_clipboard.h"
#include "qst/qst_sheet.h"
#include "sheet/clipboard/clipboard_formats.h"
#include "sheet/rules/conditional_formula.h"
#include "sheet/value/clipboard_error_text.h"
#include "sheet/workbook/data_source.h"
#include "support/clipboard_fixtures.h"
#include "support/modal_driver.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QRadioButton>
#include <QtTest>

using KSTest::QstPackage;
using namespace KS;

namespace {

// Sheet "Data". Row 1, outside patterns: A Val (edit), B Chk (check box), C Day
// (date), D Hour (time), E File and F Spare (attachments, *.pdf;*.txt, 1 MB),
// G Ro (read-only attachment), H Bar (scroll bar 5 to 50), I Pct (combo with
// the list 10%;25%;50%), J Ni (edit, not imported), K Ctl (control).
// Patterns: Two A5:B6 (two-row lines), Tri A20:B22 (three-row lines), One
// A30:B30 with five lines, Fixed A40:B40 without addline, Merged A60:C60 whose
// line merges B60:C60.
struct PasteFixture
{
    // The en-US culture fixes the formats that the conversions compare, such as 3/15/2023 and
    // 6:00:00 PM. If loading fails, the constructor returns before it touches the sheet, so each
    // test must check ok first.
    PasteFixture() : doc(QStringLiteral("en-US"))
    {
        QString row1;
        // Column c gets component c - 1, so the order of the components in the string below is the
        // order of the columns A to K. A component inserted in the middle shifts every column
        // number used in the tests.
        for (int c = 1; c <= 11; ++c)
            row1 += QStringLiteral("<c c=\"%1\" q=\"%2\"/>").arg(c).arg(c - 1);
        // One sheet row with the edit component Val in both A and B. Multi-row lines are built by
        // calling it for each of their rows.
        auto line = [](int row) {
            return QStringLiteral("<r r=\"%1\"><c c=\"1\" q=\"0\"/><c c=\"2\" q=\"0\"/></r>").arg(row);
        };
        const QString rows = "<rows><r r=\"1\">" + row1 + "</r>" + line(5) + line(6) + line(20) + line(21) +
                             line(22) + line(30) + line(40) +
                             "<r r=\"60\"><c c=\"1\" q=\"0\"/><c c=\"2\" q=\"0\"/></r></rows>";
        ok =
            doc.load(
                QstPackage()
                    .components("<c t=\"e\" h=\"Val\" maxlength=\"0\"/><c t=\"k\" h=\"Chk\"/>"
                                "<c t=\"d\" h=\"Day\"/><c t=\"t\" h=\"Hour\"/>"
                                "<c t=\"a\" h=\"File\" max=\"1\">*.pdf;*.txt</c>"
                                "<c t=\"a\" h=\"Spare\" max=\"1\">*.pdf;*.txt</c>"
                                "<c t=\"a\" h=\"Ro\" ro=\"1\"/><c t=\"s\" h=\"Bar\" min=\"5\" max=\"50\"/>"
                                "<c t=\"c\" h=\"Pct\"/><c t=\"e\" h=\"Ni\" ni=\"1\"/><c t=\"o\" h=\"Ctl\"/>")
                    .sheet(0, rows)
                    .containers("<patterns>"
                                "<p s=\"0\" name=\"Two\" range=\"A5:B6\" addline=\"1\"/>"
                                "<p s=\"0\" name=\"Tri\" range=\"A20:B22\" addline=\"1\"/>"
                                "<p s=\"0\" name=\"One\" range=\"A30:B30\" irange=\"A30:B34\" addline=\"1\"/>"
                                "<p s=\"0\" name=\"Fixed\" range=\"A40:B40\" addline=\"0\"/>"
                                "<p s=\"0\" name=\"Merged\" range=\"A60:C60\" addline=\"1\"/>"
                                "</patterns>")) == 0;
        sheet = static_cast<CQstSheet*>(doc.qst.workbook()->sheet(0));
        if (!ok)
            return;
        // makeRange takes left, top, right, bottom, so this is B60:C60.
        sheet->store().mergedCells.add(makeRange(2, 60, 3, 60));
        // The irange A30:B34 asks for five lines while range A30:B30 defines one. They must be
        // expanded before the loop fills rows 30 to 34 with l1 to l5; column B stays empty.
        sheet->findPattern("One")->expandInitialLines();
        for (int i = 0; i < 5; ++i)
            cell(1, 30 + i).setValue(CValue(QStringLiteral("l%1").arg(i + 1)));
        // The list is built by hand and takes two steps: it is entered in the sheet's data sources
        // and then attached to I1. Nothing in the fixture deletes it afterwards.
        auto* list = new CDataSource(cell(9, 1), CDataSource::ValueList);
        list->values = QStringList{"10%", "25%", "50%"};
        sheet->dataSources().push_back(list);
        cell(9, 1).setDataSource(list);
    }

    Cell cell(int column, int row) const { return Cell{sheet, makeCellAddress(column, row)}; }
    QString text(int column, int row) const { return cell(column, row).editText(); }
    // "(none)" marks a cell without cell info, so a missing component cannot pass for an
    // attachment that is merely empty.
    QByteArray data(int column, int row) const
    {
        const CCustomCellInfo* info = cell(column, row).cellInfo();
        return info ? info->data() : QByteArray("(none)");
    }
    CQstPatternBuilder* pattern(const char* name) const { return sheet->findPattern(name); }
    CCancelManager& history() { return doc.qst.cancelManager(); }

    LoggedQst doc;
    // Points into the workbook of doc and is valid only as long as the fixture lives.
    CQstSheet* sheet = nullptr;
    bool ok = false;
};

// Attachment cells without a filter or a size limit on A1, B1 and C1.
struct FreeAttachments
{
    FreeAttachments()
    {
        ok = doc.load(QstPackage()
                          .components("<c t=\"a\" h=\"Any\"/>")
                          .sheet(0, "<rows><r r=\"1\"><c c=\"1\" q=\"0\"/><c c=\"2\" q=\"0\"/>"
                                    "<c c=\"3\" q=\"0\"/></r></rows>")) == 0;
        sheet = static_cast<CQstSheet*>(doc.qst.workbook()->sheet(0));
        // The check for null belongs to ok, since cell() and data() use the sheet directly.
        ok = ok && sheet;
    }
    Cell cell(int column) const { return Cell{sheet, makeCellAddress(column, 1)}; }
    // Unlike PasteFixture::data(), this dereferences the cell info unchecked, so it may be called
    // only for columns 1 to 3, which carry the attachment component.
    QByteArray data(int column) const { return cell(column).cellInfo()->data(); }

    LoggedQst doc;
    CQstSheet* sheet = nullptr;
    bool ok = false;
};

// Copies rows × columns of texts "r<row>c<column>" from a plain workbook in the
// application's own format, with optional merges (A1 notation).
void copyBlock(int rows, int columns, const QStringList& merges = QStringList())
{
    // The source workbook is local and gone before the paste starts, so the paste can only work
    // from what the clipboard holds.
    CWorkbook source("en-US");
    CSheet* s = source.insertSheet("Src", -1);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c)
            s->setCellInput(QStringLiteral("r%1c%2").arg(r).arg(c), c, r);
    // A merge such as "A1:B1" is split at the colon into its two corner cells.
    for (const QString& merge : merges)
        s->store().mergedCells.add(
            CellRange{a1Address(merge.section(':', 0, 0)), a1Address(merge.section(':', 1, 1))});
    s->selection().appendRange(makeRange(1, 1, columns, rows));
    QString message;
    // In a helper, QVERIFY records the failure and returns from the helper only. The calling test
    // carries on with whatever the clipboard holds.
    QVERIFY(CClipboardManager::copySelection(s, message));
}

void offerText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

void clickNamed(QWidget* dialog, const QString& name)
{
    // A name that the dialog does not have is passed over silently, so a wrong name shows up only
    // through the checks that follow.
    if (auto* button = dialog->findChild<QAbstractButton*>(name))
        button->click();
}

// Answers the paste-type dialog: picks the named choice (unless empty), then ok or cancel.
struct DialogAnswer
{
    // The name of a radio button: insertAbove, insertBelow or pasteReplace. Left empty, the
    // dialog's own preselection is kept.
    QString pick;
    bool accept = true;
    QStringList enabled;
    QString initial;
    // Counts the dialogs answered, which lets a test prove that none appeared. The lists are not
    // reset between dialogs, so one object serves one expected dialog.
    int seen = 0;

    void answer(QWidget* dialog)
    {
        ++seen;
        // The state is read before anything is clicked; otherwise initial would hold the test's
        // choice and not the dialog's preselection. The fixed order of names is also the order in
        // which enabled is filled.
        for (const char* name : {"insertAbove", "insertBelow", "pasteReplace"}) {
            auto* radio = dialog->findChild<QRadioButton*>(name);
            if (radio && radio->isEnabled())
                enabled << name;
            if (radio && radio->isChecked())
                initial = name;
        }
        if (!pick.isEmpty())
            clickNamed(dialog, pick);
        clickNamed(dialog, accept ? "ok" : "cancel");
    }
};

// Runs a paste of the clipboard at the target and writes it, as the workbook
// hook does, without its boxes; refused messages come back.
int pasteAt(PasteFixture& f, int column, int row, QStringList* refused = nullptr)
{
    // Runs the steps of a paste one by one: read the clipboard into values, record the undo step,
    // write. Unlike importCells, it gives the test the code and the messages of single values.
    CQstClipboardManager manager(f.doc.qst.workbook());
    ClipboardValueList values;
    // A code other than 0 ends the paste here, before anything is recorded or written. The tests
    // rely on this when they expect an undo count of 0 after a refusal.
    const int code = manager.readClipboard(f.cell(column, row), values, true);
    if (code != 0)
        return code;
    // Recorded while the cells still hold their old content, which is what undo has to bring back.
    manager.recordTextPasteUndo(values);
    manager.applyValues(values, RecalcDirty);
    for (const auto& value : values) {
        // Only values without the Pending flag hand over their message. A value can be refused
        // while the paste as a whole still returns 0.
        if (refused && !value->testFlag(CClipboardValue::Pending))
            *refused << value->message();
    }
    return 0;
}

} // namespace

// The clipboard is shared by all tests, so each one that reads it puts its own content there
// first. Fixtures are built afresh in each test and carry nothing over.
class TestQstPaste : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The dialog size compared in dialogChoices() is in pixels, so the resolution is fixed.
        // The messages are compared in English.
        setLogicalDpiOverride(96);
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
    }

    // The number at the start of each tag is the expected code. Sizes are those of the copied
    // block, and the target is its top left cell.
    void patternBlockCodes_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("merges");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("dialog"); // "" none expected, "ok" or "cancel"
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("11 crosses a table")    << 2 << 2 << QStringList() << "A4"  << "" << 11 << "Cannot paste data because the destination crosses a table.";
        // One is two columns wide, A and B, and the block covers A to D.
        QTest::newRow("12 wider than table")   << 1 << 4 << QStringList() << "A30" << "" << 12 << "The selected zone overflows a table.";
        // Rows 22 and 23: the block starts in the last row of the three-row line of Tri and runs
        // past its end.
        QTest::newRow("13 overflaps record")   << 2 << 2 << QStringList() << "A22" << "" << 13 << "Cannot paste the data because it overflaps a record.";
        // Two has lines of two rows, and three rows are no multiple of that.
        QTest::newRow("14 height not multiple")<< 3 << 2 << QStringList() << "A5"  << "" << 14 << "The height of the selected zone is not a multiple of the height of the table.";
        // Four rows would fill two whole lines of Two, but row 6 is the second row of a line, so
        // the start is wrong and not the height.
        QTest::newRow("15 not top of record")  << 4 << 2 << QStringList() << "A6"  << "" << 15 << "You must paste from the top cell of a record.";
        // The plain two-cell block meets the merged cells B60:C60 in the line of Merged.
        QTest::newRow("16 destination merges") << 1 << 2 << QStringList() << "A60" << "" << 16 << "Cannot paste data because the merged cells do no match.";
        // A merge over two rows cannot fit in One, whose lines are one row high.
        QTest::newRow("17 source merges")      << 2 << 2 << QStringList{"A1:A2"} << "A30" << "" << 17 << "Cannot paste data because the merged cells do no match.";
        // This merge lies within one row, but A30:B30 in the destination is not merged.
        QTest::newRow("18 merge mismatch")     << 2 << 2 << QStringList{"A1:B1"} << "A30" << "" << 18 << "Cannot paste data because the merged cells do no match.";
        // Fixed has a single line and refuses new ones, while the block needs two. The code comes
        // after the dialog was accepted, so one dialog is expected.
        QTest::newRow("19 cannot add lines")   << 2 << 2 << QStringList() << "A40" << "ok" << 19 << "Cannot add lines/elements.";
        QTest::newRow("1 cancelled")           << 2 << 2 << QStringList() << "A31" << "cancel" << 1 << "Cancel";
        // One row fits inside a two-row line, so nothing has to be added and no dialog appears,
        // even though row 6 is not the top of the line.
        QTest::newRow("0 part of a record")    << 1 << 2 << QStringList() << "A6"  << "" << 0 << "OK";
        // Rows 21 and 22 are the second and third rows of the same line of Tri.
        QTest::newRow("0 inside one record")   << 2 << 2 << QStringList() << "A21" << "" << 0 << "OK";
        QTest::newRow("0 outside patterns")    << 2 << 2 << QStringList() << "D10" << "" << 0 << "OK";
        // clang-format on
    }
    void patternBlockCodes()
    {
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(QStringList, merges);
        QFETCH(QString, target);
        QFETCH(QString, dialog);
        QFETCH(int, code);
        QFETCH(QString, message);
        PasteFixture f;
        QVERIFY(f.ok);
        const int linesBefore = f.pattern("One")->lineCount();
        copyBlock(rows, columns, merges);
        // An empty pick leaves the preselected choice. For rows that expect no dialog the accept
        // value plays no part.
        DialogAnswer answer{QString(), dialog == "ok", {}, {}, 0};
        // The driver has to exist before the paste, because the modal dialog blocks inside pasteAt
        // until it is answered.
        ModalDriver driver([&](QWidget* w) { answer.answer(w); });
        const CellAddress at = a1Address(target);
        QCOMPARE(pasteAt(f, cellColumn(at), cellRow(at)), code);
        QCOMPARE(answer.seen, dialog.isEmpty() ? 0 : 1);
        QCOMPARE(clipboardErrorText(code), message);
        // A refused or cancelled paste must also leave no workbook update open.
        QCOMPARE(f.doc.qst.workbook()->updateCount(), 0);
        QCOMPARE(f.pattern("One")->lineCount(), linesBefore);
        // A paste over cells without answer components writes nothing and records nothing.
        QCOMPARE(f.history().undoCount(), code == 0 && target != "D10" ? 1 : 0);
    }

    void dialogChoices_data()
    {
        QTest::addColumn<bool>("singleEmpty");
        QTest::addColumn<bool>("firstLine");
        QTest::addColumn<bool>("canAdd");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QString>("initial");
        // clang-format off
        QTest::newRow("line 1, lines")             << false << true  << true  << QStringList{"insertBelow", "pasteReplace"} << "insertBelow";
        // When the pattern holds one empty line, replacing it is preselected. With filled lines
        // the first row above preselects inserting below.
        QTest::newRow("line 1, single empty line") << true  << true  << true  << QStringList{"insertBelow", "pasteReplace"} << "pasteReplace";
        // Inserting above is offered only from the second line on, and is then the preselection.
        QTest::newRow("line 3, lines")             << false << false << true  << QStringList{"insertAbove", "insertBelow", "pasteReplace"} << "insertAbove";
        QTest::newRow("no addline")                << false << false << false << QStringList{"pasteReplace"} << "pasteReplace";
        // clang-format on
    }
    void dialogChoices()
    {
        QFETCH(bool, singleEmpty);
        QFETCH(bool, firstLine);
        QFETCH(bool, canAdd);
        QFETCH(QStringList, enabled);
        QFETCH(QString, initial);
        CPastePatternTypeDialog dialog(singleEmpty, firstLine, canAdd);
        QStringList on;
        QString checked;
        for (const char* name : {"insertAbove", "insertBelow", "pasteReplace"}) {
            auto* radio = dialog.findChild<QRadioButton*>(name);
            QVERIFY(radio);
            if (radio->isEnabled())
                on << name;
            if (radio->isChecked())
                checked = name;
        }
        QCOMPARE(on, enabled);
        QCOMPARE(checked, initial);
        // choice() numbers the buttons from top to bottom: 0 above, 1 below, 2 replace. The paste
        // code depends on these numbers, so the order matters.
        const int expectedChoice = initial == "insertAbove" ? 0 : initial == "insertBelow" ? 1 : 2;
        QCOMPARE(dialog.choice(), expectedChoice);
        // choice() follows the checked button at once, without the dialog being shown or accepted.
        dialog.findChild<QRadioButton*>("pasteReplace")->setChecked(true);
        QCOMPARE(dialog.choice(), 2);
        QCOMPARE(dialog.findChild<QRadioButton*>("pasteReplace")->text(), QString("Paste and replace"));
        QCOMPARE(dialog.size(), QSize(400, 200));
    }

    void threeLinesAtLineOneOfAPattern()
    {
        PasteFixture f;
        QVERIFY(f.ok);
        copyBlock(3, 2);
        DialogAnswer answer{"insertBelow", false, {}, {}, 0};
        ModalDriver driver([&](QWidget* w) { answer.answer(w); });
        QCOMPARE(pasteAt(f, 1, 30), 1);
        QCOMPARE(answer.enabled, (QStringList{"insertBelow", "pasteReplace"}));
        QCOMPARE(answer.initial, QString("insertBelow"));
    }

    void linesAddedAndUndone_data()
    {
        QTest::addColumn<QString>("pick");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("targetRow");
        QTest::addColumn<QStringList>("after");
        // clang-format off
        QTest::newRow("replace at line 4 appends one") << "pasteReplace" << 3 << 33 << QStringList{"l1", "l2", "l3", "r1c1", "r2c1", "r3c1"};
        QTest::newRow("insert below line 3")           << "insertBelow"  << 2 << 32 << QStringList{"l1", "l2", "l3", "r1c1", "r2c1", "l4", "l5"};
        QTest::newRow("insert above line 3")           << "insertAbove"  << 2 << 32 << QStringList{"l1", "l2", "r1c1", "r2c1", "l3", "l4", "l5"};
        // clang-format on
    }
    void linesAddedAndUndone()
    {
        QFETCH(QString, pick);
        QFETCH(int, lines);
        QFETCH(int, targetRow);
        QFETCH(QStringList, after);
        PasteFixture f;
        QVERIFY(f.ok);
        copyBlock(lines, 2);
        DialogAnswer answer{pick, true, {}, {}, 0};
        ModalDriver driver([&](QWidget* w) { answer.answer(w); });
        // This goes through the workbook's own import and not through pasteAt, so dialog, new
        // lines, values and undo are tested together.
        f.doc.qst.workbook()->importCells(f.cell(1, targetRow), 0);
        QCOMPARE(answer.seen, 1);
        CQstPatternBuilder* one = f.pattern("One");
        QStringList column;
        for (int i = 0; i < one->lineCount(); ++i)
            column << f.text(1, 30 + i);
        QCOMPARE(column, after);
        // Adding the lines and writing the values make up a single step, so one undo takes back
        // both.
        QCOMPARE(f.history().undoCount(), 1);
        QCOMPARE(f.history().topLabel(CCancelManager::UndoStack), QString("Paste"));

        f.history().undo();
        column.clear();
        // The loop runs over the present line count, so the comparison below fails if undo
        // restored the texts but left an added line behind.
        for (int i = 0; i < one->lineCount(); ++i)
            column << f.text(1, 30 + i);
        QCOMPARE(column, (QStringList{"l1", "l2", "l3", "l4", "l5"}));
        f.history().redo();
        QCOMPARE(one->lineCount(), after.size());
        // The position of the first pasted line comes from the expected list: index 3 for the
        // first two rows of the table, 2 for inserting above.
        QCOMPARE(f.text(1, 30 + after.indexOf("r1c1")), QString("r1c1"));
    }

    // With a cell on the last row nothing can be added to One: a paste that
    // needs new lines is refused, rather than landing on the rows below.
    void linesThatDoNotFitAreRefused_data()
    {
        QTest::addColumn<QString>("pick");
        QTest::newRow("replace at line 4 appends") << "pasteReplace";
        QTest::newRow("insert below line 4") << "insertBelow";
        QTest::newRow("insert above line 4") << "insertAbove";
    }
    void linesThatDoNotFitAreRefused()
    {
        QFETCH(QString, pick);
        PasteFixture f;
        QVERIFY(f.ok);
        // The text in the last row would be pushed off the sheet by any line inserted above it.
        f.cell(1, 1048575).setValue(CValue(QStringLiteral("bottom")));
        copyBlock(3, 2);
        DialogAnswer answer{pick, true, {}, {}, 0};
        ModalDriver driver([&](QWidget* w) { answer.answer(w); });
        const int code = pasteAt(f, 1, 33);
        QCOMPARE(answer.seen, 1);
        QCOMPARE(clipboardErrorText(code),
                 QString("Cannot paste data beyond the column No. 4095 (FAM) or line No. 1048575."));
        QCOMPARE(f.pattern("One")->lineCount(), 5);
        QStringList column;
        // Reads two rows past the five lines of One, where a paste that did not stop would have
        // left its texts.
        for (int row = 30; row <= 36; ++row)
            column << f.text(1, row);
        QCOMPARE(column, (QStringList{"l1", "l2", "l3", "l4", "l5", "", ""}));
        QCOMPARE(f.text(1, 1048575), QString("bottom"));
        QCOMPARE(f.history().undoCount(), 0);
        QCOMPARE(f.doc.qst.workbook()->updateCount(), 0);
    }

    void conversions_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("refusal");
        // clang-format off
        QTest::newRow("check box 1")          << 2 << "1"     << "TRUE"      << "";
        QTest::newRow("check box TRUE")       << 2 << "TRUE"  << "TRUE"      << "";
        QTest::newRow("check box 0")          << 2 << "0"     << "FALSE"     << "";
        // A text that is not understood as ticked gives FALSE and no message.
        QTest::newRow("check box yes")        << 2 << "yes"   << "FALSE"     << "";
        // 45000 is the day number that spreadsheets use for 15 March 2023.
        QTest::newRow("date serial")          << 3 << "45000" << "3/15/2023" << "";
        // The whole days are dropped: 1.75 leaves 0.75 of a day, which is 18 hours.
        QTest::newRow("time fraction")        << 4 << "1.75"  << "6:00:00 PM"   << "";
        // An empty text sets the scroll bar to its minimum, which is 5 in the fixture.
        QTest::newRow("scroll bar empty")     << 8 << ""      << "5"         << "";
        // The list holds the texts 10%, 25% and 50%. The number 0.25 is matched to its entry by
        // value, and the cell then shows the list's own text.
        QTest::newRow("list item by percent") << 9 << "0.25"  << "25%"       << "";
        QTest::newRow("read-only attachment") << 7 << "x.pdf" << ""          << "Readonly attachment";
        QTest::newRow("unreadable file")      << 5 << "/nonexistent/x.pdf" << "" << "Unable to open file: /nonexistent/x.pdf\n\nPlease check that it is not used by another process.";
        // The test creates no such file, yet the refusal is about the extension and not about a
        // file that cannot be opened.
        QTest::newRow("wrong extension")      << 5 << "/tmp/x.doc" << ""     << "The file extension doc is not allowed.";
        // clang-format on
    }
    void conversions()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(QString, refusal);
        PasteFixture f;
        QVERIFY(f.ok);
        offerText(text);
        // The read-only attachment is no paste target, so its value is made directly.
        CQstClipboardManager manager(f.doc.qst.workbook());
        ClipboardValueList values;
        values.push_back(manager.createValueFromText(f.cell(column, 1), text));
        // Texts for the attachment column count as file paths and may raise a question. It is
        // answered with Yes, so that a refusal comes from applyValues and not from the user's
        // answer.
        ModalDriver driver([](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w))
                box->button(QMessageBox::Yes)->click();
        });
        manager.confirmAttachmentPaths(values, nullptr);
        manager.applyValues(values, RecalcDirty);
        // The list may be empty after the values were applied, which counts as no refusal.
        QCOMPARE(values.empty() ? QString() : values.front()->message(), refusal);
        QCOMPARE(f.text(column, 1), expected);
    }

    void quotedTextStaysText()
    {
        PasteFixture f;
        QVERIFY(f.ok);
        CWorkbook source("en-US");
        CSheet* s = source.insertSheet("Src", -1);
        // The leading apostrophe marks the input as text. Without it 007 would be entered as the
        // number 7, and the check below for "007" would fail.
        s->setCellInput("'007", 1, 1);
        s->setCellInput("'abc", 2, 1);
        s->selection().appendRange(makeRange(1, 1, 2, 1));
        QString message;
        QVERIFY(CClipboardManager::copySelection(s, message));
        QCOMPARE(pasteAt(f, 1, 50), 0); // two plain cells outside patterns: no answer cells
        QCOMPARE(pasteAt(f, 1, 5), 0);  // Val twice in line 1 of Two
        // The type is checked as well as the text, because a number could show the same digits.
        QVERIFY(f.cell(1, 5).value().isString());
        QCOMPARE(f.cell(1, 5).value().text(), QString("007"));
        QCOMPARE(f.cell(2, 5).value().text(), QString("abc"));
    }

    void textPasteIsOneUndoStep()
    {
        PasteFixture f;
        QVERIFY(f.ok);
        f.cell(1, 1).setValue(CValue(QStringLiteral("before")));
        // A tab separates columns and a line break separates rows: "one" goes to A1, "1" to the
        // check box in B1, and "two" to A2, which has no answer component.
        offerText("one\t1\r\ntwo");
        QCOMPARE(pasteAt(f, 1, 1), 0);
        QCOMPARE(f.text(1, 1), QString("one"));
        QCOMPARE(f.text(2, 1), QString("TRUE"));
        QCOMPARE(f.history().undoCount(), 1);
        f.history().undo();
        QCOMPARE(f.text(1, 1), QString("before"));
        QCOMPARE(f.text(2, 1), QString(""));
    }

    void pasteTargets()
    {
        PasteFixture f;
        QVERIFY(f.ok);
        // The second argument of isCellPastable tells whether the data comes from outside the
        // questionnaire. It makes a difference only for J, the edit that is not imported; the
        // other refusals are tested with false, the milder case.
        CQstClipboardManager manager(f.doc.qst.workbook());
        QVERIFY(manager.isCellPastable(f.cell(1, 1), true));
        QVERIFY(!manager.isCellPastable(f.cell(10, 1), true));  // not imported from elsewhere
        QVERIFY(manager.isCellPastable(f.cell(10, 1), false));  // but from the questionnaire itself
        QVERIFY(!manager.isCellPastable(f.cell(7, 1), false));  // read-only attachment
        QVERIFY(!manager.isCellPastable(f.cell(11, 1), false)); // control
        QVERIFY(!manager.isCellPastable(f.cell(12, 1), false)); // no component
        offerText("x");
        ClipboardValueList values;
        // The one target cell cannot take foreign text, so nothing is left to paste and the read
        // ends as if cancelled.
        QCOMPARE(manager.readClipboard(f.cell(10, 1), values, true), int(ClipboardCancel));
    }

    void excelDataPastes()
    {
        PasteFixture f;
        QVERIFY(f.ok);
        using namespace KSTest;
        // A small sheet of one row: a text in the first column and a one-byte logical value of 1
        // in the second, which the check box takes as TRUE.
        const QByteArray records = biff12Record(0, biff12U32(0)) +
                                   biff12Record(6, biff12Cell(0, 0, biff12WideString("from excel"))) +
                                   biff12Record(4, biff12Cell(1, 0, QByteArray(1, '\1')));
        // The clipboard takes ownership of the object in setMimeData, so it is not deleted here.
        auto* data = new QMimeData;
        data->setData(mimeBiff12, biff12Package({"S"}, 0, 0, 0, 1, {false}, records));
        QGuiApplication::clipboard()->setMimeData(data);
        QCOMPARE(pasteAt(f, 1, 1), 0);
        QCOMPARE(f.text(1, 1), QString("from excel"));
        QCOMPARE(f.text(2, 1), QString("TRUE"));
        QCOMPARE(f.history().undoCount(), 1);
        f.history().undo();
        QCOMPARE(f.text(1, 1), QString());
    }

    void copiedAttachmentTravels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("refusal");
        // clang-format off
        QTest::newRow("pdf")                << "note.pdf" << QByteArray("%PDF-1.4")          << "";
        // 1 MB means 1,048,576 bytes. That size is still accepted, and the next row, one byte
        // longer, is not.
        QTest::newRow("exactly 1 MB")       << "big.txt"  << QByteArray(1048576, 'a')        << "";
        QTest::newRow("1 MB and one byte")  << "big.txt"  << QByteArray(1048577, 'a')        << "This attachment's size is over 1 MB.";
        QTest::newRow("script, text name")  << "run.txt"  << QByteArray("#!/bin/sh\necho")   << "";
        // The name passes the *.pdf;*.txt filter, so this refusal comes from the bytes alone.
        QTest::newRow("Windows image")      << "a.txt"    << KSTest::windowsProgram()         << "Executable files are not allowed in attachments.";
        QTest::newRow("extension refused")  << "a.png"    << QByteArray("png")               << "The file extension png is not allowed.";
        // clang-format on
    }
    void copiedAttachmentTravels()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refusal);
        PasteFixture f;
        QVERIFY(f.ok);
        // An attachment has two parts: the cell value is the file name and the cell info holds the
        // bytes. Both have to travel.
        f.cell(5, 1).setValue(CValue(name));
        f.cell(5, 1).cellInfo()->setData(bytes);
        // Copying works on the selection, so ranges left from earlier must go first.
        f.sheet->selection().clear();
        f.sheet->selection().appendRange(makeRange(5, 1, 5, 1));
        QString message;
        QVERIFY(CClipboardManager::copySelection(f.sheet, message));
        QStringList refused;
        // A refused attachment does not make the paste fail: the code stays 0, the message belongs
        // to the single value, and the target cell stays empty.
        QCOMPARE(pasteAt(f, 6, 1, &refused), 0);
        QCOMPARE(refused, refusal.isEmpty() ? QStringList() : QStringList{refusal});
        QCOMPARE(f.text(6, 1), refusal.isEmpty() ? name : QString());
        QCOMPARE(f.data(6, 1), refusal.isEmpty() ? bytes : QByteArray());
    }

    void filePathsConfirmedOnce()
    {
        PasteFixture f;
        QVERIFY(f.ok);
        QTemporaryDir dir;
        auto write = [&](const QString& name, const QByteArray& bytes) {
            // The file object ends with the lambda, which closes the file and writes out its bytes
            // before the paste reads it.
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        write("doc.pdf", "%PDF");
        write("other.txt", "hello");
        const QString pdf = dir.filePath("doc.pdf");
        const QString txt = dir.filePath("other.txt");

        // The round answered with No comes first, since it expects empty cells and the agreeing
        // round fills them.
        for (bool agree : {false, true}) {
            offerText(pdf + "\t" + txt);
            QStringList questions;
            ModalDriver driver([&](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box)
                    return;
                questions << box->text();
                box->button(agree ? QMessageBox::Yes : QMessageBox::No)->click();
            });
            f.doc.qst.workbook()->importCells(f.cell(5, 1), 1);
            // Two paths lead to one question that names them both, not to one question for each
            // file.
            QCOMPARE(questions.size(), 1);
            QVERIFY(questions.front().contains(pdf));
            QVERIFY(questions.front().contains(txt));
            // The cell takes the file name without its folder.
            QCOMPARE(f.text(5, 1), agree ? QString("doc.pdf") : QString());
            QCOMPARE(f.data(6, 1), agree ? QByteArray("hello") : QByteArray());
        }
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("refusal");
        // clang-format off
        QTest::newRow("directory")         << "folder.pdf" << QByteArray()                << "Unable to open file: %1\n\nPlease check that it is not used by another process.";
        QTest::newRow("Windows image")     << "tool.pdf"   << KSTest::windowsProgram()    << "Executable files are not allowed in attachments.";
        QTest::newRow("over the limit")    << "big.pdf"    << QByteArray(1048577, 'x')    << "This attachment's size is over 1 MB.";
        // Together with the row above, this fixes the limit at exactly 1,048,576 bytes, the same
        // as for copied attachments.
        QTest::newRow("exactly the limit") << "fit.pdf"    << QByteArray(1048576, 'x')    << "";
        // clang-format on
    }
    void refusedFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refusal);
        PasteFixture f;
        QVERIFY(f.ok);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // The folder is named folder.pdf so that it gets past the extension filter and fails only
        // when it is opened as a file.
        if (QTest::currentDataTag() == QLatin1String("directory")) {
            QVERIFY(QDir(dir.path()).mkdir(name));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        CQstClipboardManager manager(f.doc.qst.workbook());
        ClipboardValueList values;
        // The path is passed as quoted text, and the apostrophe must not become part of the file
        // name.
        values.push_back(manager.createValueFromText(f.cell(5, 1), "'" + path));
        manager.applyValues(values, RecalcDirty);
        QCOMPARE(values.empty() ? QString() : values.front()->message(),
                 QString(refusal).replace("%1", path));
        QCOMPARE(f.data(5, 1), refusal.isEmpty() ? bytes : QByteArray());
        // The cell keeps the file's bytes, not room for the largest file it would take.
        QVERIFY2(f.data(5, 1).capacity() <= f.data(5, 1).size() + 16,
                 qPrintable(QString::number(f.data(5, 1).capacity())));
    }

    // A pasted path to a file the check sees empty that holds bytes when read
    // (as one written while it is pasted does) is refused after one byte.
    void pastedFileThatGrewIsRefused()
    {
        const QString path = QStringLiteral("/proc/self/status");
        // The test needs a file that reports size 0 but yields bytes when read. Where the system
        // has no such file, it is skipped.
        if (QFileInfo(path).size() != 0 || !QFileInfo(path).isFile())
            QSKIP("no process status file that reports an empty size");
        // The path has no extension, so the cell must have no file filter; otherwise the refusal
        // would come before the file is read.
        FreeAttachments f;
        QVERIFY(f.ok);
        CQstClipboardManager manager(f.doc.qst.workbook());
        ClipboardValueList values;
        values.push_back(manager.createValueFromText(f.cell(1), "'" + path));
        manager.applyValues(values, RecalcDirty);
        QCOMPARE(values.front()->message(), "Unable to read file \"" + path + "\"");
        // No part of what was read may stay in the cell, neither bytes nor file name.
        QVERIFY(f.data(1).isEmpty());
        QCOMPARE(f.cell(1).editText(), QString());
    }

    void pastedAttachmentsJudgedByContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("outcome");
        // The cases come from a shared table, so pasted attachments are held to the same list as
        // its other users. Tags must differ for a failing row to be identified.
        for (const KSTest::DesktopCase& c : KSTest::desktopCases())
            QTest::newRow(c.tag.constData()) << c.name << c.bytes << c.outcome;
    }

    // A copied attachment (name and bytes) and a pasted path (the file itself)
    // are judged as the desktop would judge them when opened.
    void pastedAttachmentsJudgedByContent()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, outcome);
        // Any outcome other than "refused" means that the attachment is accepted with its bytes
        // unchanged.
        const QString refusal =
            outcome == "refused" ? QString("Executable files are not allowed in attachments.") : QString();
        FreeAttachments f;
        QVERIFY(f.ok);
        CQstClipboardManager manager(f.doc.qst.workbook());

        // First way in: A1 is filled, copied in the application's own format and pasted to B1.
        f.cell(1).setValue(CValue(name));
        f.cell(1).cellInfo()->setData(bytes);
        f.sheet->selection().clear();
        f.sheet->selection().appendRange(makeRange(1, 1, 1, 1));
        QString message;
        QVERIFY(CClipboardManager::copySelection(f.sheet, message));
        ClipboardValueList copied;
        QCOMPARE(manager.readClipboard(f.cell(2), copied, true), 0);
        manager.applyValues(copied, RecalcDirty);
        QCOMPARE(copied.size(), size_t(1));
        QCOMPARE(copied.front()->message(), refusal);
        QCOMPARE(f.data(2), refusal.isEmpty() ? bytes : QByteArray());

        if (name.toUtf8().size() > 255)
            return; // no file system holds that name
        // Second way in: the same bytes under the same name on disk, pasted as a path to C1. The
        // folder belongs to the questionnaire's fixture.
        const QString path = f.doc.dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        // Closing writes out what is still buffered, so that the paste reads the whole file.
        file.close();
        ClipboardValueList pasted;
        pasted.push_back(manager.createValueFromText(f.cell(3), "'" + path));
        manager.applyValues(pasted, RecalcDirty);
        QCOMPARE(pasted.front()->message(), refusal);
        QCOMPARE(f.data(3), refusal.isEmpty() ? bytes : QByteArray());
    }

    void clearingSkipsLockedAndFiltered()
    {
        PasteFixture f;
        QVERIFY(f.ok);
        f.cell(1, 1).setValue(CValue(QStringLiteral("answer")));
        f.cell(2, 1).setValue(CValue(QStringLiteral("TRUE")));
        f.cell(5, 1).setValue(CValue(QStringLiteral("a.pdf")));
        f.cell(5, 1).cellInfo()->setData("%PDF");
        f.cell(8, 1).setValue(CValue(QStringLiteral("20")));
        // A lock rule that holds locks A31; row 32 is filtered out.
        auto* rule = new LockFormulaEntry(f.cell(1, 31));
        QString error;
        // The condition is a constant TRUE, so the lock holds whatever the cells contain.
        QVERIFY(rule->condition.setFromText(CConditionalFormula::Expression, 0, "=TRUE", QString(), error));
        // The rule is entered in the sheet's list and then attached to the cell. The check below
        // makes sure that the lock works before the clearing is judged.
        f.sheet->lockRules().push_back(rule);
        f.cell(1, 31).setLockFormula(rule);
        QVERIFY(f.cell(1, 31).isLocked());
        f.sheet->rows().setFilteredOut(32, true);
        f.sheet->selection().clear();
        f.sheet->selection().appendRange(makeRange(1, 1, 12, 1));
        f.sheet->selection().appendRange(makeRange(1, 30, 1, 33));
        f.doc.qst.workbook()->clearCells(f.sheet);

        QCOMPARE(f.text(1, 1), QString());
        QCOMPARE(f.text(5, 1), QString());
        QCOMPARE(f.data(5, 1), QByteArray());
        QCOMPARE(f.text(2, 1), QString("FALSE")); // a cleared check box is unticked
        QCOMPARE(f.text(8, 1), QString("5"));     // a cleared scroll bar goes to its minimum
        QCOMPARE(f.text(1, 30), QString());
        QCOMPARE(f.text(1, 31), QString("l2")); // locked
        QCOMPARE(f.text(1, 32), QString("l3")); // filtered out
        QCOMPARE(f.text(1, 33), QString());
        // Both ranges and all kinds of cells are cleared in one undo step.
        QCOMPARE(f.history().undoCount(), 1);
        QCOMPARE(f.history().topLabel(CCancelManager::UndoStack), QString("Clear"));
        f.history().undo();
        QCOMPARE(f.text(1, 1), QString("answer"));
        // Undo has to bring back the attachment's bytes as well as its name.
        QCOMPARE(f.data(5, 1), QByteArray("%PDF"));
        QCOMPARE(f.text(1, 30), QString("l1"));
        QCOMPARE(f.text(1, 33), QString("l4"));
    }
};

// As the test class is defined in this source file, its moc code is included at the end.
QTEST_MAIN(TestQstPaste)
#include "tst_qst_paste.moc"
