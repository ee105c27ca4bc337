// The side-by-side merge view over a fixture diff of the People pattern: its
// three copies, header colours, menus, decisions with undo, redo and Cancel,
// the legend's counts and filters, the coupled grids and the refused values.
#include "merge/diff/merge_fixture.h"

#include "core/localization/localization.h"
#include "core/localization/translations.h"
#include "merge/diff/diff.h"
#include "merge/diff/diffable_pattern.h"
#include "merge/view/dual_sheet.h"
#include "merge/view/filter_widget.h"
#include "merge/view/invalid_values_dialog.h"
#include "merge/view/pattern_diff_sheet.h"
#include "merge/view/pattern_diff_workbook.h"
#include "qst/qst_clipboard.h"
#include "sheet/rules/conditioning.h"
#include "sheet/style/cell_brushes.h"
#include "support/qst_package.h"
#include "support/widget_env.h"
#include "ui/sheetview/sheet_view.h"
#include "ui/sheetview/sheetview.h"
#include "ui/sheetview/workbook_view.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

using namespace KS;
using namespace KSTest;

namespace {

// Line order of the diff: incoming rows first, then the local lines no row matched.
//   1 Common (1 Ann), 2 Conflict (2 Bob/Robert), 3 New (5 Eve, amount refused),
//   4 New (6 Fay), 5 LocalOnly (3 Cid), 6 LocalOnly (4 Dan).
const QStringList kLocal{"1|Ann|10|a", "2|Bob|20|b", "3|Cid|30|c", "4|Dan|40|a"};
// Each string is one incoming row of Column=value pairs, matched to kLocal by Key. Key 1 agrees in
// every column it carries, so it is Common even though kLocal's last field is not in the row. Key
// 2 differs in Name and is the Conflict, keys 5 and 6 meet no local line, and local keys 3 and 4
// meet no incoming row.
const QStringList kRemote{"Key=1;Name=Ann;Amount=10", "Key=2;Name=Robert;Amount=20",
                          "Key=5;Name=Eve;Amount=5000", "Key=6;Name=Fay;Amount=60"};

// Computes the diff once per test. Tests read and change it through a pointer given to the dialog,
// so the fixture must be declared before the DualSheet and outlive it.
struct MergeFixture
{
    MergeFixture() : people(kLocal)
    {
        // Both tables are local to the constructor and gone when it returns, while diff is used
        // for the whole test.
        const DiffablePattern local(people.pattern);
        const RowTable remote(kRemote, {"Key"});
        diff = KS::diff(local, remote, true, true);
    }
    // Declared before diff, so it is built first and destroyed last: the pattern is there as long
    // as the diff computed from it.
    PeopleFixture people;
    PatternDiff diff;
};

// Rows 5.. of a sheet that are shown (not filtered out), as line numbers.
QList<int> shownLines(PatternDiffSheet* sheet)
{
    QList<int> lines;
    // Lines count from 1 and are used directly as sheet rows. That holds only because the copies
    // start at A1; a copy placed lower would need its first row added.
    for (int line = 1; line <= sheet->copy()->lineCount(); ++line) {
        // Only the FilteredOut flag is tested, so a row hidden for another reason would still be
        // listed as shown.
        if (!(sheet->rows().entry(line).flags & HeaderEntry::FilteredOut))
            lines << line;
    }
    return lines;
}

// Gives the chips in the order of the ChipCount enumeration, with a star after a bold one, so that
// one comparison covers text and active filter. With the Conflict filter on, entry 0 reads
// "Conflict (1)*"; tests also index 3 for Rejected and 5 for Common.
QStringList chipTexts(DualSheet& dialog)
{
    QStringList texts;
    for (int i = 0; i < DualSheet::ChipCount; ++i)
        texts << dialog.chip(i)->text() + (dialog.chip(i)->isBold() ? "*" : "");
    return texts;
}

// The texts of the menu a call opens, the menu closed unanswered (or the entry named taken).
QStringList menuOf(const std::function<bool()>& open, bool* handled, const QString& take = QString())
{
    QStringList texts;
    // The timer answers the menu from inside the menu's own event loop, because open() does not
    // come back until the menu is closed. When open() shows no menu, it returns first, the timer
    // dies with this function and the list stays empty.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // Stopped before the key is sent, so that the next tick cannot list the same entries a
            // second time.
            timer.stop();
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                texts << action->text();
                // The comparison uses the displayed text, so the entry to take must be named in
                // the language installed at that moment.
                if (action->text() == take)
                    chosen = action;
            }
            // Return triggers the highlighted entry, so the chosen one has to be made active
            // first. Escape closes the menu without triggering anything.
            if (chosen)
                menu->setActiveAction(chosen);
            QTest::keyClick(menu, chosen ? Qt::Key_Return : Qt::Key_Escape);
        }
    });
    timer.start();
    *handled = open();
    return texts;
}

// Builds the path under KS_TEST_BUILD_DIR, or the temporary directory when that is not set, and
// creates the folders on the way. "merge_view" becomes screenshots/merge/merge_view.png there. If
// the folder cannot be made, the caller sees it as a failed save().
QString screenshotPath(const QString& name)
{
    QDir dir(qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath()) + "/screenshots/merge");
    dir.mkpath(".");
    return dir.filePath(name + ".png");
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase first and
// cleanupTestCase last. Each test builds its own fixture and dialog; what they share is the widget
// environment and the installed language, so a test that switches language must put English back.
class TestDualSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The environment comes before any widget or sheet is made. A failed QVERIFY in this slot
        // keeps all the tests from running, so they can rely on English texts.
        m_env = std::make_unique<WidgetEnv>();
        installSheetView();
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
        // The translator is a member because Qt keeps only a pointer to an installed translator; a
        // local one would be gone before the first test.
        QVERIFY(installTranslations("en", &m_translator, nullptr));
    }

    void cleanupTestCase() { m_env.reset(); }

    // The three copies: names, tab colours, one line per diff line with its
    // side's values, the refused amount listed, typing refused everywhere.
    void opening()
    {
        MergeFixture f;
        // Checked first, so that a fixture that could not be built fails here and not in some
        // later comparison.
        QVERIFY(f.people.ok);
        // Four incoming rows plus the two local lines that none of them matched, keys 3 and 4,
        // make six.
        QCOMPARE(f.diff.lines.size(), size_t(6));
        // The last argument chooses the wording: false names the sides as two versions, true as an
        // Excel file and the document, as excelModeNames() checks.
        DualSheet dialog(f.people.pattern, &f.diff, false);
        QCOMPARE(dialog.windowTitle(), QString("Pattern diff : \"People\" (Addition/Suppression)"));
        QCOMPARE(dialog.remoteSheet()->name(), QString("Their version"));
        QCOMPARE(dialog.localSheet()->name(), QString("Your version"));
        QCOMPARE(dialog.mergeSheet()->name(), QString("Merge"));
        QCOMPARE(dialog.remoteSheet()->tabColor, QColor(0x7F, 0x7F, 0x7F));
        QCOMPARE(dialog.localSheet()->tabColor, QColor(0xA9, 0xD1, 0x8E));
        QCOMPARE(dialog.mergeSheet()->tabColor, QColor(0x20, 0xAF, 0xD0));
        // Each copy holds all six lines, also those its side has no values for. This keeps a given
        // line on the same row in the three grids, which the shared scroll position and selection
        // need.
        for (PatternDiffSheet* sheet : {dialog.localSheet(), dialog.remoteSheet(), dialog.mergeSheet()})
            QCOMPARE(sheet->copy()->lineCount(), 6);
        // The copy starts at A1: line n is row n.
        QStringList local, remote, merged;
        // Column 2 is the name and column 3 the amount. The remote side joins both, so that the
        // refused amount shows up next to a name that was taken.
        for (int row = 1; row <= 6; ++row) {
            local << dialog.localSheet()->cellEditText(2, row);
            remote << dialog.remoteSheet()->cellEditText(2, row) + "/" +
                          dialog.remoteSheet()->cellEditText(3, row);
            merged << dialog.mergeSheet()->cellEditText(2, row);
        }
        QCOMPARE(local, (QStringList{"Ann", "Bob", "", "", "Cid", "Dan"}));
        QCOMPARE(remote, (QStringList{"Ann/10", "Robert/20", "Eve/", "Fay/60", "/", "/"}));
        // The merged copy shows a line only once it is settled. At opening that is the Common line
        // alone; the five undecided ones stay blank.
        QCOMPARE(merged, (QStringList{"Ann", "", "", "", "", ""}));
        QCOMPARE(dialog.invalidValues().size(), size_t(1));
        QCOMPARE(dialog.invalidValues()[0].label, QString("Amount"));
        QCOMPARE(dialog.invalidValues()[0].text, QString("5000"));
        QVERIFY(dialog.showInvalidValuesAction()->isVisible());
        // Two cells stand for the rest here: one filled on the local side, one in the merged copy.
        QVERIFY(dialog.localSheet()->isCellLocked(2, 2));
        QVERIFY(dialog.mergeSheet()->isCellLocked(1, 1));
        QVERIFY(!dialog.undoAction()->isEnabled());
        QVERIFY(!dialog.redoAction()->isEnabled());
        QVERIFY(!dialog.hasChanges());
        // The questionnaire's own pattern is untouched.
        QCOMPARE(f.people.lines(), (QStringList{"1|Ann|10|a", "2|Bob|20|b", "3|Cid|30|c", "4|Dan|40|a"}));
    }

    // The dialog must be built after the French translator is installed, since the expected title
    // and sheet names are read right after construction.
    void inFrench()
    {
        MergeFixture f;
        QTranslator french;
        QVERIFY(installTranslations("fr", &french, nullptr));
        DualSheet dialog(f.people.pattern, &f.diff, false);
        QCOMPARE(dialog.windowTitle(), QString("Comparaison du motif : \"People\" (Ajout/Suppression)"));
        QCOMPARE(dialog.chip(DualSheet::NewChip)->text(), QString("Nouvelles (4)"));
        QCOMPARE(dialog.remoteSheet()->name(), QString("Leur version"));
        QCoreApplication::removeTranslator(&french);
        // Leaves English installed for the tests that follow, which compare English texts.
        QVERIFY(installTranslations("en", &m_translator, nullptr));
    }

    // Opened at its smallest, in either language, no chip of the legend cuts
    // its text, bold (the active filter) or not.
    void legendFitsItsTexts_data()
    {
        // The column name has to match the one given to QFETCH in legendFitsItsTexts(), which runs
        // once for each row added here.
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("French") << "fr";
    }

    // Compares the width each chip's label really got with the width its text takes in bold, first
    // with the opening counts and again after some decisions.
    void legendFitsItsTexts()
    {
        QFETCH(QString, language);
        QTranslator translator;
        QVERIFY(installTranslations(language, &translator, nullptr));
        {
            // The inner block destroys the dialog before the translator is removed. Removing a
            // translator sends a language change to the windows still open.
            MergeFixture f;
            DualSheet dialog(f.people.pattern, &f.diff, false);
            // The invalid values open by themselves.
            ModalAnswerer answerer([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
            dialog.resize(dialog.minimumSize());
            dialog.show();
            // The labels have their final widths only once the window is shown and laid out, so
            // nothing is measured before this.
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            auto checkChips = [&]() {
                for (int chip = 0; chip < DualSheet::ChipCount; ++chip) {
                    // A chip may hold labels without text, so the search keeps the one that has
                    // some. A failed check in here returns from the lambda only, but the failure
                    // is recorded and still fails the test.
                    QLabel* text = nullptr;
                    for (QLabel* label : dialog.chip(chip)->findChildren<QLabel*>()) {
                        if (!label->text().isEmpty())
                            text = label;
                    }
                    QVERIFY(text);
                    // Measured in bold whatever the chip's present weight, because a chip turns
                    // bold when its filter becomes active and must not need more room then.
                    QFont bold = text->font();
                    bold.setWeight(QFont::Bold);
                    // For example, a bold text 80 pixels wide in a label of 78 fails and prints
                    // "New (4): 78 < 80"; equal widths pass.
                    QVERIFY2(text->width() >= QFontMetrics(bold).horizontalAdvance(text->text()),
                             qPrintable(QString("%1: %2 < %3")
                                            .arg(text->text())
                                            .arg(text->width())
                                            .arg(QFontMetrics(bold).horizontalAdvance(text->text()))));
                }
            };
            checkChips();
            // Decisions change the counts: the chips still fit, in a layout
            // brought to the new minimum.
            const QString before = dialog.chip(DualSheet::UndecidedChip)->text();
            for (int line = 1; line <= 3; ++line)
                dialog.setDecision(dialog.localSheet()->cell(1, line), DecisionState::AcceptRemote);
            QVERIFY(dialog.chip(DualSheet::UndecidedChip)->text() != before);
            dialog.resize(dialog.minimumSize());
            // Lets the pending resize and layout events run; without it the second check could
            // measure the old widths.
            QCoreApplication::processEvents();
            checkChips();
        }
        QCoreApplication::removeTranslator(&translator);
        QVERIFY(installTranslations("en", &m_translator, nullptr));
    }

    // Besides the names, the mode changes the tab colours: the local sheet takes the blue that the
    // Merge sheet has in the other mode.
    void excelModeNames()
    {
        MergeFixture f;
        DualSheet dialog(f.people.pattern, &f.diff, true);
        QCOMPARE(dialog.remoteSheet()->name(), QString("Excel file"));
        QCOMPARE(dialog.localSheet()->name(), QString("Your document"));
        QCOMPARE(dialog.remoteSheet()->tabColor, QColor(0x78, 0xC0, 0x94));
        QCOMPARE(dialog.localSheet()->tabColor, QColor(0x20, 0xAF, 0xD0));
    }

    // Row headers follow the line's state and decision on each side; the
    // Common line and rows below the lines keep the workbook's colour.
    void headerColours()
    {
        MergeFixture f;
        DualSheet dialog(f.people.pattern, &f.diff, false);
        // Column 0 is the row header. The colour is asked of the sheet's workbook, which knows the
        // line's state, and not read from a cell style.
        auto colour = [&](PatternDiffSheet* sheet, int row) {
            return sheet->workbook()->cellBackgroundColor(0, row);
        };
        // The ordinary header colour, expected for the Common line and for row 7, the first one
        // below the six lines.
        const QColor base(0xE3, 0xEB, 0xF1);
        const QColor coral(255, 127, 80);
        QCOMPARE(colour(dialog.localSheet(), 1), base);
        QCOMPARE(colour(dialog.localSheet(), 2), coral);
        QCOMPARE(colour(dialog.remoteSheet(), 2), coral);
        QCOMPARE(colour(dialog.mergeSheet(), 2), QColor(Qt::gray));
        QCOMPARE(colour(dialog.remoteSheet(), 3), QColor(Qt::yellow));
        QCOMPARE(colour(dialog.localSheet(), 5), QColor(Qt::yellow));
        QCOMPARE(colour(dialog.localSheet(), 7), base);
        // Once decided, the side taken and the merged copy turn green, and the side given up turns
        // red.
        dialog.setDecision(dialog.localSheet()->cell(1, 2), DecisionState::AcceptRemote);
        QCOMPARE(colour(dialog.localSheet(), 2), QColor(Qt::red));
        QCOMPARE(colour(dialog.remoteSheet(), 2), QColor(Qt::green));
        QCOMPARE(colour(dialog.mergeSheet(), 2), QColor(Qt::green));
    }

    // Decisions, undo and redo: only the decided line of the merged copy
    // changes; Cancel gives back the opening decisions.
    void decisionsUndoRedoCancel()
    {
        MergeFixture f;
        // A copy by value, taken before any dialog exists, since the dialog writes its decisions
        // straight into f.diff.
        const std::vector<int> opening = f.diff.decisions();
        {
            DualSheet dialog(f.people.pattern, &f.diff, false);
            PatternDiffSheet* merge = dialog.mergeSheet();
            // Any cell of a line, in any of the three grids, names the line to decide: row 2 is
            // diff.lines[1]. Here it comes from the remote grid, further down from the merged one.
            dialog.setDecision(dialog.remoteSheet()->cell(2, 2), DecisionState::AcceptRemote);
            QCOMPARE(merge->cellEditText(2, 2), QString("Robert"));
            // The diff has the decision at once, not only after OK. Cancel therefore has to write
            // the old ones back.
            QCOMPARE(f.diff.lines[1].decision, DecisionState::AcceptRemote);
            // The total the incoming row does not carry is still computed from the line.
            QVERIFY(merge->cell(6, 2).hasFormula());
            QCOMPARE(merge->computedValue(6, 2).number(), 40.0);
            QVERIFY(dialog.undoAction()->isEnabled());
            QVERIFY(!dialog.redoAction()->isEnabled());
            QVERIFY(dialog.hasChanges());
            dialog.undo();
            QCOMPARE(merge->cellEditText(2, 2), QString());
            QVERIFY(dialog.redoAction()->isEnabled());
            // hasChanges() looks at the decisions and not at the undo history: there is still a
            // step to redo, yet nothing differs from the opening.
            QVERIFY(!dialog.hasChanges());
            dialog.redo();
            QCOMPARE(merge->cellEditText(2, 2), QString("Robert"));
            dialog.undo();
            // A new decision after an undo drops the step that could have been redone.
            dialog.setDecision(merge->cell(1, 4), DecisionState::AcceptRemote);
            QVERIFY(!dialog.redoAction()->isEnabled());
            QCOMPARE(merge->cellEditText(2, 4), QString("Fay"));
            dialog.acceptAllLocal();
            QCOMPARE(merge->cellEditText(2, 2), QString("Bob"));
            QCOMPARE(merge->cellEditText(2, 4), QString());
            QCOMPARE(merge->cellEditText(2, 5), QString("Cid"));
            dialog.acceptAllRemote();
            QCOMPARE(merge->cellEditText(2, 2), QString("Robert"));
            QCOMPARE(merge->cellEditText(2, 5), QString());
            // Goes back past several steps at once, including the two that decided every line.
            dialog.reject();
            QCOMPARE(f.diff.decisions(), opening);
        }
        // OK keeps them.
        DualSheet dialog(f.people.pattern, &f.diff, false);
        // The first dialog was cancelled, so this one starts from the opening decisions on the
        // same diff.
        dialog.acceptAllRemote();
        dialog.accept();
        QCOMPARE(f.diff.lines[1].decision, DecisionState::AcceptRemote);
        QCOMPARE(f.diff.lines[4].decision, DecisionState::Rejected);
    }

    // A decision changed and changed back is no change.
    void changedBackIsNoChange()
    {
        MergeFixture f;
        DualSheet dialog(f.people.pattern, &f.diff, false);
        dialog.setDecision(dialog.localSheet()->cell(1, 2), DecisionState::AcceptLocal);
        QVERIFY(dialog.hasChanges());
        // Two decisions were made, but the line ends as it began. The result must come from
        // comparing with the opening decisions, not from counting steps.
        dialog.setDecision(dialog.localSheet()->cell(1, 2), DecisionState::Undecided);
        QVERIFY(!dialog.hasChanges());
    }

    // Counts (New covers both one-sided states), the chip filters of the three
    // grids and the bold chip.
    void legendCountsAndFilters()
    {
        MergeFixture f;
        DualSheet dialog(f.people.pattern, &f.diff, false);
        QCOMPARE(chipTexts(dialog), (QStringList{"Conflict (1)", "New (4)", "Accepted (0)", "Rejected (0)",
                                                 "Undecided (5)", "Common", "ClearFilter"}));
        dialog.filterConflicts();
        for (PatternDiffSheet* sheet : {dialog.localSheet(), dialog.remoteSheet(), dialog.mergeSheet()})
            QCOMPARE(shownLines(sheet), QList<int>{2});
        QCOMPARE(chipTexts(dialog)[0], QString("Conflict (1)*"));
        dialog.filterNew();
        QCOMPARE(shownLines(dialog.mergeSheet()), (QList<int>{3, 4, 5, 6}));
        dialog.filterCommon();
        QCOMPARE(shownLines(dialog.localSheet()), QList<int>{1});
        QCOMPARE(chipTexts(dialog)[5], QString("Common*"));
        // No rejected line: every line hidden, the chip still bold.
        dialog.filterRejected();
        QCOMPARE(shownLines(dialog.remoteSheet()), QList<int>());
        QCOMPARE(chipTexts(dialog)[3], QString("Rejected (0)*"));
        dialog.clearFilter();
        QCOMPARE(shownLines(dialog.localSheet()), (QList<int>{1, 2, 3, 4, 5, 6}));
        QVERIFY(!chipTexts(dialog).join("").contains("*"));

        // Decides one line of each one-sided kind. New stays at 4 afterwards because a decision
        // does not change a line's state, while Undecided falls from 5 to 3.
        dialog.setDecision(dialog.localSheet()->cell(1, 3), DecisionState::AcceptRemote);
        dialog.setDecision(dialog.localSheet()->cell(1, 5), DecisionState::Rejected);
        QCOMPARE(chipTexts(dialog), (QStringList{"Conflict (1)", "New (4)", "Accepted (1)", "Rejected (1)",
                                                 "Undecided (3)", "Common", "ClearFilter"}));
        dialog.filterAccepted();
        QCOMPARE(shownLines(dialog.localSheet()), (QList<int>{1, 3}));
        // Clicking a chip filters too.
        QTest::mouseClick(dialog.chip(DualSheet::UndecidedChip), Qt::LeftButton);
        QCOMPARE(shownLines(dialog.localSheet()), (QList<int>{2, 4, 6}));
    }

    void contextMenus_data()
    {
        // The row is a sheet row, equal to the line number in the copies. An empty list of entries
        // means that nothing was offered.
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("entries");
        // clang-format off
        QTest::newRow("common line")   << 1 << QStringList();
        QTest::newRow("conflict")      << 2 << QStringList{"Accept their", "Accept Working copy"};
        // A one-sided line has no other version to take, so Reject stands where a conflict offers
        // the opposite side.
        QTest::newRow("new")           << 3 << QStringList{"Accept their", "Reject"};
        QTest::newRow("local only")    << 5 << QStringList{"Accept Working copy", "Reject"};
        QTest::newRow("below the lines") << 9 << QStringList();
        // clang-format on
    }

    void contextMenus()
    {
        QFETCH(int, row);
        QFETCH(QStringList, entries);
        MergeFixture f;
        DualSheet dialog(f.people.pattern, &f.diff, false);
        bool handled = false;
        const QStringList shown =
            menuOf([&] { return dialog.displayContextMenu(dialog.localSheet()->cell(2, row)); }, &handled);
        // The request counts as handled on every row tested, also on those with nothing to offer.
        QVERIFY(handled);
        QCOMPARE(shown, entries);
    }

    // Taking an entry decides the line; a decided line offers to cancel; a
    // locked line offers nothing; the Merge grid has no menu.
    void menuDecides()
    {
        MergeFixture f;
        f.diff.lines[3].locked = true;
        DualSheet dialog(f.people.pattern, &f.diff, false);
        bool handled = false;
        menuOf([&] { return dialog.displayContextMenu(dialog.remoteSheet()->cell(1, 2)); }, &handled,
               "Accept their");
        QCOMPARE(f.diff.lines[1].decision, DecisionState::AcceptRemote);
        // The second menu is only read and closed with Escape, so the decision taken above stays.
        const QStringList again =
            menuOf([&] { return dialog.displayContextMenu(dialog.remoteSheet()->cell(1, 2)); }, &handled);
        QCOMPARE(again, (QStringList{"Accept their", "Accept Working copy", "Cancel Decision"}));
        QCOMPARE(menuOf([&] { return dialog.displayContextMenu(dialog.localSheet()->cell(1, 4)); }, &handled),
                 QStringList());
        QVERIFY(handled);
        // No callback is set on this workbook, so a right click in the merged grid has nothing to
        // call.
        QVERIFY(!dialog.mergeSheet()->workbook()->cellMenuCallback);
    }

    // One zoom and one selected line for the three grids.
    void coupledGrids()
    {
        MergeFixture f;
        DualSheet dialog(f.people.pattern, &f.diff, false);
        // The refused amount's list opens by itself once shown.
        ModalAnswerer answerer([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
        dialog.resize(1000, 700);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The zoom is set on the sheet itself, so the test calls onZoomChanged() to pass it to the
        // other two grids.
        dialog.remoteSheet()->setZoom(150);
        dialog.onZoomChanged();
        QCOMPARE(dialog.localSheet()->zoomPercent(), 150);
        QCOMPARE(dialog.mergeSheet()->zoomPercent(), 150);
        // One scroll position: moving one grid's bar moves the other two.
        QScrollBar* remoteBar = dialog.remoteView()->verticalBar();
        // Without room to scroll, the next setValue() would be clamped and the three bars would
        // agree without being coupled.
        QVERIFY(remoteBar->maximum() > 0);
        remoteBar->setValue(remoteBar->minimum() + 1);
        QCOMPARE(dialog.localView()->verticalBar()->value(), remoteBar->value());
        QCOMPARE(dialog.mergeView()->verticalBar()->value(), remoteBar->value());
        remoteBar->setValue(remoteBar->minimum());
        // Selects the single cell C4 in the local grid. Each grid must end with one range, A4 to
        // F4: the selection is widened to the whole line and copied to the others.
        dialog.localView()->sheetView()->setSelection(3, 4, 3, 4, false, true, false, true);
        for (PatternDiffSheet* sheet : {dialog.localSheet(), dialog.remoteSheet(), dialog.mergeSheet()}) {
            QCOMPARE(sheet->selection().ranges().size(), size_t(1));
            QCOMPARE(cellAddressText(sheet->selection().ranges()[0].first, false, false), QString("A4"));
            QCOMPARE(cellAddressText(sheet->selection().ranges()[0].last, false, false), QString("F4"));
        }
        dialog.close();
    }

    // Shown with refused values, the list opens by itself.
    void invalidValuesOpenByThemselves()
    {
        MergeFixture f;
        DualSheet dialog(f.people.pattern, &f.diff, false);
        QStringList seen;
        ModalAnswerer answerer([&](QWidget* w) {
            // Other modal widgets are left alone. Only the list of refused values is recorded and
            // accepted.
            if (auto* list = qobject_cast<KSUI::InvalidImportValuesDialog*>(w)) {
                QAbstractItemModelTester tester(list->model(),
                                                QAbstractItemModelTester::FailureReportingMode::QtTest);
                // Adds two strings, the title and the refused text in column 1 of the first row.
                // The wait below therefore looks for a size of 2.
                seen << list->windowTitle() << list->model()->index(0, 1).data().toString();
                QVERIFY(list->grab().save(screenshotPath("invalid_values_dialog")));
                list->accept();
            }
        });
        dialog.resize(1100, 700);
        dialog.show();
        // The list opens from the event loop after show(), so its arrival is waited for and not
        // checked at once.
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 2, 5000);
        QCOMPARE(seen, (QStringList{"Invalid import values", "5000"}));
        dialog.close();
    }

    // A value for a cell its lock rule holds is refused with the locked text;
    // the cell keeps what it had (a new line of the copy: nothing).
    void lockedCellsRefuse()
    {
        MergeFixture f;
        // The lock has to be there before the dialog is built: the values are written into the
        // copies, and refused, during construction. The diff itself was computed earlier and still
        // holds Robert.
        f.people.lock(f.people.cell(2, 0));
        DualSheet dialog(f.people.pattern, &f.diff, false);
        QStringList refused;
        // Joins label, value and message so that a single search checks that the three belong to
        // the same refusal. The label is the component's description, "Full name", not the column
        // name "Name".
        for (const InvalidValue& value : dialog.invalidValues())
            refused << value.label + "|" + value.text + "|" + value.message;
        QVERIFY2(refused.contains("Full name|Robert|Component editing locked."),
                 qPrintable(refused.join("\n")));
        // Empty, and not Bob: the refused value is not replaced by the local one.
        QCOMPARE(dialog.remoteSheet()->cellEditText(2, 2), QString());
    }

    // A conditioning of the pattern's line comes along: with Name's column
    // hidden in the questionnaire, the incoming names are refused as masked.
    void conditionedCellsRefuse()
    {
        MergeFixture f;
        QString error;
        // The rule covers column 2 from row 1 to the last row and holds while Z2 equals 1.
        CHeaderConditioning* header = CHeaderConditioning::create(
            f.people.cell(6, 0), "Z2=1", makeRange(2, 1, 2, kMaxRow), 0, f.people.book->culture(), 0, error);
        QVERIFY2(header, qPrintable(error));
        f.people.cell(6, 0).setConditionings(new ConditioningList{header});
        // The rule must be attached before the manager is rebuilt, and both must precede the input
        // and the recalculation that make it take effect.
        f.people.book->conditioningManager().rebuild();
        // Column 26, row 2 is Z2, the cell the condition reads.
        f.people.sheet->setCellInput("1", 26, 2);
        f.people.book->recalc(RecalcAll, true);
        // Confirms that the questionnaire's own cell is masked; otherwise the refusals checked
        // below would have no cause.
        QVERIFY(f.people.cell(2, 0).isConditionHidden());
        DualSheet dialog(f.people.pattern, &f.diff, false);
        QStringList refused;
        for (const InvalidValue& value : dialog.invalidValues())
            refused << value.label + "|" + value.text + "|" + value.message;
        QVERIFY2(refused.contains("Full name|Robert|Cannot edit this component : the cell is masked by a "
                                  "conditionning formula"),
                 qPrintable(refused.join("\n")));
        // The copy's cell is masked too, although Z2 was filled in the questionnaire's sheet only.
        QVERIFY(dialog.remoteSheet()->cell(2, 2).isConditionHidden());
    }

    void invalidValuesModel()
    {
        // The headers must be there without any row. Column 0 is the label, 1 the refused text and
        // 2 the error; rows have no header.
        KSUI::InvalidImportValuesModel empty;
        QCOMPARE(empty.rowCount(), 0);
        QCOMPARE(empty.headerData(0, Qt::Horizontal).toString(), QString("Name"));
        QCOMPARE(empty.headerData(2, Qt::Horizontal).toString(), QString("Error"));
        QVERIFY(!empty.headerData(0, Qt::Vertical).isValid());
        KSUI::InvalidImportValuesModel model({{"Amount", "x", "not a number"}});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.index(0, 2).data().toString(), QString("not a number"));
        // Only displayed data is given out; asking for the value to edit gets nothing.
        QVERIFY(!model.index(0, 2).data(Qt::EditRole).isValid());
        // The model has one row, so row 1 is past its end and must give an invalid value.
        QVERIFY(!model.data(model.index(0, 0).sibling(1, 0)).isValid());
    }

    // From a paste's values: the refused questionnaire values only, labelled
    // by their component's description.
    void invalidValuesFromClipboardValues()
    {
        PeopleFixture people({"1|Ann|10|a"});
        ClipboardValueList values;
        auto refused = std::make_unique<CQstClipboardValue>(people.cell(2, 0), "Zed");
        // The label comes from this component, which is why the row below reads "Full name".
        refused->setComponent(people.sheet->componentAt(2, 5));
        // No longer pending and with a message: this is what a refused value looks like to the
        // dialog.
        refused->setFlag(CClipboardValue::Pending, false);
        refused->setMessage("Component editing locked.");
        // Left without a message and with its flag as constructed, so it must not be listed.
        auto written = std::make_unique<CQstClipboardValue>(people.cell(1, 0), "7");
        // Its flag is cleared like the refused one's, but it is a plain clipboard value without a
        // component, so it is left out as well.
        auto plain = std::make_unique<CClipboardValue>(people.cell(3, 0), QString("x"));
        plain->setFlag(CClipboardValue::Pending, false);
        values.push_back(std::move(refused));
        values.push_back(std::move(written));
        values.push_back(std::move(plain));
        // A null entry has to be passed over without being read. Of the four entries only the
        // first makes a row.
        values.push_back(nullptr);
        KSUI::InvalidImportValuesDialog dialog(values);
        QCOMPARE(dialog.model()->rowCount(), 1);
        QCOMPARE(dialog.model()->index(0, 0).data().toString(), QString("Full name"));
        QCOMPARE(dialog.model()->index(0, 1).data().toString(), QString("Zed"));
        QCOMPARE(dialog.model()->index(0, 2).data().toString(), QString("Component editing locked."));
    }

    void chipEvents()
    {
        FilterWidget chip(":/svgicons/filter", QColor(0x5B9BD5));
        QEvent enter(QEvent::Enter), leave(QEvent::Leave), other(QEvent::FocusIn);
        // Entering and leaving are taken by the filter, which answers true; an event of another
        // kind is passed on with false.
        QVERIFY(chip.eventFilter(&chip, &enter));
        QVERIFY(chip.eventFilter(&chip, &leave));
        QVERIFY(!chip.eventFilter(&chip, &other));
        QSignalSpy clicked(&chip, &FilterWidget::clicked);
        // A right click counts as a click too, and must emit the signal once.
        QTest::mouseClick(&chip, Qt::RightButton);
        QCOMPARE(clicked.count(), 1);
    }

    // An empty diff keeps the copy's single line; a formula text shows its
    // result on the upper side and stays a formula in the merged copy; names
    // of other sheets resolve in the questionnaire.
    void diffSheetEdges()
    {
        MergeFixture f;
        PatternDiff empty;
        PatternDiffWorkbook book;
        // Names that this workbook does not have are looked up in the host, as the last check of
        // this part shows with the questionnaire's sheet.
        book.hostWorkbook = f.people.book;
        auto* sheet = static_cast<PatternDiffSheet*>(book.insertSheet("Merge", -1));
        // The order matters: the side is set first, then the pattern is laid out, and only then
        // can rows be loaded into its lines.
        sheet->setSide(PatternDiffSheet::Merge);
        sheet->layOutPattern(f.people.pattern);
        QVERIFY(sheet->loadRows(&empty).empty());
        QCOMPARE(sheet->copy()->lineCount(), 1);
        // Sheet names are found whatever their case: "merge" gives the sheet named "Merge".
        QCOMPARE(book.sheetByName("merge", nullptr), sheet);
        QCOMPARE(book.sheetByName(f.people.sheet->name(), sheet), f.people.sheet);

        const DiffablePattern local(f.people.pattern);
        // Only the first equals sign separates column and value, so Name receives the formula
        // ="A"&"B".
        const RowTable remote({"Key=1;Name==\"A\"&\"B\""}, {"Key"});
        PatternDiff formula = KS::diff(local, remote, true, true);
        PatternDiffWorkbook remoteBook;
        auto* upper = static_cast<PatternDiffSheet*>(remoteBook.insertSheet("Their version", -1));
        upper->setSide(PatternDiffSheet::Remote);
        upper->layOutPattern(f.people.pattern);
        upper->loadRows(&formula);
        QCOMPARE(upper->cellEditText(2, 1), QString("AB"));
        // Set straight in the diff, without a dialog, so that writeLine() finds an accepted line.
        formula.lines[0].decision = DecisionState::AcceptRemote;
        sheet->loadRows(&formula);
        // writeLine() takes the index in the diff, counted from 0; index 0 fills row 1 of the
        // copy.
        sheet->writeLine(0);
        QVERIFY(sheet->cell(2, 1).hasFormula());
        QCOMPARE(sheet->computedValue(2, 1).text(), QString("AB"));
    }

    // The demo's visits, read in the three grids: every row is as tall as the
    // text its cells show, in the sheet's fonts at the grid's zoom.
    void rowsHoldTheirText()
    {
        CQst document;
        QString error;
        // A return of 0 means the document was loaded.
        QCOMPARE(document.loadFromData(KSTest::sampleQuestionnaire().bytes(), error), 0);
        auto* survey = static_cast<CQstSheet*>(document.workbook()->sheet(1));
        CQstPatternBuilder* visits = survey->findPattern(QStringLiteral("Visits"));
        QVERIFY(visits);
        // Fills the two places that the first two incoming rows name, so both have a local line to
        // match. Sainte-Chapelle has none and comes as a new line.
        survey->setCellInput(QStringLiteral("Louvre"), 1, 8);
        survey->setCellInput(QStringLiteral("Orsay museum"), 1, 9);
        const DiffablePattern local(visits);
        const RowTable remote({"Place=Louvre", "Place=Orsay museum", "Place=Sainte-Chapelle"}, {"Place"});
        PatternDiff diff = KS::diff(local, remote, true, true);
        DualSheet dialog(visits, &diff, false);
        ModalAnswerer answerer([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
        dialog.resize(1200, 760);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Saved before the heights are checked, so the picture is there when the check fails.
        QVERIFY(dialog.grab().save(screenshotPath("merge_view_visits")));
        // Collects each row that is too low and fails once at the end, with sheet, row, text and
        // both heights for all of them.
        QStringList cut;
        for (PatternDiffSheet* sheet : {dialog.localSheet(), dialog.remoteSheet(), dialog.mergeSheet()}) {
            const CQstPatternBuilder* copy = sheet->copy();
            for (int row = cellRow(copy->extent().first); row <= cellRow(copy->extent().last); ++row) {
                const QString text = sheet->cellEditText(1, row);
                if (text.isEmpty())
                    continue;
                const Cell cell = sheet->cell(1, row);
                // The row's pixel size is taken at the sheet's zoom, so the font must be scaled by
                // the same percentage before the two are compared.
                const QFont font = zoomedFont(cell.style().font, sheet->zoomPercent());
                const int need = QFontMetrics(font).height();
                const int has = sheet->rows().pixelSize(row);
                if (need > has)
                    cut << QStringLiteral("%1 row %2 \"%3\": %4 px of text in %5")
                               .arg(sheet->name())
                               .arg(row)
                               .arg(text)
                               .arg(need)
                               .arg(has);
            }
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        dialog.close();
    }

    void screenshot()
    {
        MergeFixture f;
        DualSheet dialog(f.people.pattern, &f.diff, false);
        ModalAnswerer answerer([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
        // One accepted conflict and one rejected local line, decided before showing, put the
        // decided colours and counts in the picture.
        dialog.setDecision(dialog.localSheet()->cell(1, 2), DecisionState::AcceptRemote);
        dialog.setDecision(dialog.localSheet()->cell(1, 5), DecisionState::Rejected);
        dialog.resize(1200, 760);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The list of refused values opens after the dialog does. Waiting until it has been
        // answered keeps the picture from being taken in between.
        QTRY_VERIFY_WITH_TIMEOUT(answerer.count > 0, 5000);
        QVERIFY(dialog.grab().save(screenshotPath("merge_view")));
        dialog.close();
    }

private:
    std::unique_ptr<WidgetEnv> m_env;
    // Shared by the tests that switch language, which install English into it again when they end.
    QTranslator m_translator;
};

// Creates the application object before the test object. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestDualSheet)
#include "tst_dual_sheet.moc"
