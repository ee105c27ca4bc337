// The answer page's grid commands: the cell, command-button and sheet-tab
// menus, the pattern commands with their undo steps, the filter commands, the
// multitab item commands, the selection statistics text, the clipboard, and the
// sort and dump commands through the hooks the questionnaire fills in.
#include "answer/dialogs/pattern_filter_dialog.h"
#include "answer/page/answer_page.h"
#include "answer/page/answer_page_services.h"
#include "core/localization/localization.h"
#include "core/localization/translations.h"
#include "core/log/logger.h"
#include "core/ui/error_box.h"
#include "qst/multitab_group.h"
#include "qst/package/qst_document.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/patterns/pattern_filter.h"
#include "qst/qst_sheet.h"
#include "qst/qst_test_document.h"
#include "sheet/formula/cell_content.h"
#include "sheet/rules/validation_constraint.h"
#include "support/qst_package.h"
#include "support/widget_env.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QWidgetAction>
#include <QtTest>

using KSTest::QstPackage;
using KSUI::AnswerPage;

namespace {

// Sheet "Data": pattern Items over A2:B2 with three lines (rows 2 to 4) and the
// given attributes; A is a text edit, B a number edit, C a date. Sheet "Tpl" is
// the template of the multitab group "Site".
QString writePackage(const QString& path, const QString& patternAttributes,
                     const QString& groupAttributes = "adddel=\"1\"")
{
    // The q of a cell counts the components from zero, so E6 with q="4" is the scroll bar Level
    // and A1 of the second sheet is Site. The pattern's range is its first line, and irange spans
    // all three.
    QstPackage package;
    package.props("version=\"8\" ppi=\"96\"")
        .serverInfo("csntId=\"1A\" qsntId=\"3E8\"", "<repo>R1</repo><ConsoAddr>conso@example.org</ConsoAddr>")
        .sheets({"Data", "Tpl"})
        .components("<c t=\"e\" h=\"Name\" m=\"1\"/><c t=\"e\" h=\"Count\"><constraint type=\"2\"/></c>"
                    "<c t=\"d\" h=\"Day\"/><c t=\"e\" h=\"Site\"/>"
                    "<c t=\"s\" h=\"Level\" min=\"0\" max=\"100\" incr=\"5\"/>")
        .sheet(0, "<rows><r r=\"2\"><c c=\"1\" q=\"0\"/><c c=\"2\" q=\"1\"/><c c=\"3\" q=\"2\"/></r>"
                  "<r r=\"6\"><c c=\"5\" q=\"4\"/></r></rows>")
        .sheet(1, "<rows><r r=\"1\"><c c=\"1\" q=\"3\"/></r></rows>")
        .containers("<patterns><p s=\"0\" name=\"Items\" range=\"A2:C2\" irange=\"A2:C4\" " +
                    patternAttributes + "/></patterns><multitabs><g name=\"Site\" d=\"site\" " +
                    groupAttributes + "><sheets><s i=\"1\"/></sheets></g></multitabs>");
    // An empty path stands for failure. Tests that check the pattern or the sheet group then stop
    // there.
    if (!package.write(path))
        return QString();
    // The package is loaded and saved once by the document class, so the tests open a file in the
    // form the program itself writes.
    KS::CQst document;
    QString error;
    if (document.load(path, error) != 0 || document.save(path) != 0)
        return QString();
    return path;
}

// Turns a menu into a list that can be compared: separators are left out, a label becomes
// "[text]", another embedded widget "[edit]", and a disabled entry gets " (off)".
QStringList menuTexts(const QMenu& menu)
{
    QStringList texts;
    for (QAction* act : menu.actions()) {
        if (act->isSeparator())
            continue;
        // Widget actions are handled first, because what they show is in their widget and not in
        // the action's text.
        if (auto* widget = qobject_cast<QWidgetAction*>(act)) {
            if (auto* label = qobject_cast<QLabel*>(widget->defaultWidget()))
                texts << "[" + label->text() + "]";
            else
                texts << "[edit]";
            continue;
        }
        texts << act->text() + (act->isEnabled() ? "" : " (off)");
    }
    return texts;
}

// Answers message boxes and error boxes with their default; input dialogs get
// the next name of the script, or are cancelled when it is empty.
struct Witness
{
    // Each dialog adds one line to shown, in the order they open. The tests compare that list to
    // prove which dialogs came up, and an empty list proves that none did.
    explicit Witness(QStringList names = {})
        : names(std::move(names)), answerer([this](QWidget* w) {
              // The special boxes are tried before QDialog, which is their base class and would
              // catch them all.
              if (auto* box = qobject_cast<QMessageBox*>(w)) {
                  shown << box->text();
                  defaults << (box->defaultButton() ? box->defaultButton()->text() : QString());
                  // Yes is clicked even when it is not the default button. That is why the
                  // default's text is recorded separately.
                  if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                      yes->click();
                  else
                      box->accept();
              } else if (auto* error = qobject_cast<KSUI::ErrorBox*>(w)) {
                  shown << error->text();
                  error->accept();
              } else if (auto* input = qobject_cast<QInputDialog*>(w)) {
                  // Title and offered value are recorded before the answer replaces the value.
                  shown << "[" + input->windowTitle() + ": " + input->textValue() + "]";
                  // The member is meant: the constructor's parameter has the same name and has
                  // already been moved from.
                  if (this->names.isEmpty()) {
                      input->reject();
                  } else {
                      input->setTextValue(this->names.takeFirst());
                      input->accept();
                  }
              } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
                  // Other dialogs are recorded by class name and cancelled, so they open without
                  // changing the document.
                  shown << "[" + QString(dialog->metaObject()->className()) + "]";
                  dialog->reject();
              }
          })
    {
    }
    // Used up from the front, one name for each input dialog.
    QStringList names;
    QStringList shown;
    QStringList defaults; // of the question boxes: the button Return presses
    // Declared last, so that the lists its handler writes to exist before it and are destroyed
    // after it.
    KSTest::ModalAnswerer answerer;
};

} // namespace

// Each test writes its own package, opens it in a real page and drives the page's actions or
// methods. Results are read from the sheet, the pattern, the undo history and the dialogs that a
// Witness answered.
class TestAnswerCommands : public QObject
{
    Q_OBJECT

    struct Page
    {
        // Opens the package and keeps shortcuts to its first sheet and its pattern. items stays
        // null when the pattern was not found, which some tests check first.
        explicit Page(const QString& path)
        {
            page.openPath(path, false, false);
            data = static_cast<KS::CQstSheet*>(page.qst().workbook()->sheet(0));
            items = page.qst().findPattern("Items");
        }
        void select(const char* a1) { select(a1, a1); }
        // Replaces the selection with one range. The kind is recomputed afterwards because the
        // ranges were changed directly and not by the grid.
        void select(const char* first, const char* last)
        {
            KS::CSelection& selection = data->selection();
            selection.clear();
            selection.appendRange({a1Address(first), a1Address(last)});
            selection.updateKind();
        }
        KS::Cell cell(const char* a1) const { return KS::Cell{data, a1Address(a1)}; }
        QString selected() const { return data->selection().text(); }

        // Declared first because the two pointers below lead into its document.
        AnswerPage page;
        KS::CQstSheet* data = nullptr;
        KS::CQstPatternBuilder* items = nullptr;
    };

private slots:
    // The expected texts are English, so the language is fixed whatever the system's own is.
    void initTestCase() { QVERIFY(KS::CLocalization::instance().setLanguageExact("en")); }

    void init()
    {
        // Runs before each test and each data row, so no row sees widgets or settings left by the
        // one before.
        m_env = std::make_unique<KSTest::WidgetEnv>();
        // Installs a default set of services, which drops hooks that an earlier test may have
        // caused to be filled in.
        KS::AnswerPageServices::install(KS::AnswerPageServices());
        QVERIFY(m_dir.isValid());
    }

    // The pages are local to the tests and already gone when the environment is taken down.
    void cleanup() { m_env.reset(); }

    // Entries follow what the pattern allows; the sort texts follow the column's kind.
    void cellMenu_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QStringList>("entries");
        // The select entries appear as soon as the pattern allows at least one command; a pattern
        // that allows nothing gets Copy and Paste alone, even inside it.
        const QStringList select{"Select pattern", "Select pattern column", "Select pattern row"};
        const QStringList clip{"Copy", "Paste"};
        // clang-format off
        QTest::newRow("nothing allowed") << ""                            << "A3" << clip;
        QTest::newRow("outside pattern") << "sort=\"1\""                  << "A6" << clip;
        // The same attribute gives three wordings: column A holds text, B numbers and C dates.
        QTest::newRow("sort, text")      << "sort=\"1\""                  << "A3" << clip + QStringList{"Sort A to Z", "Sort Z to A"} + select;
        QTest::newRow("sort, number")    << "sort=\"1\""                  << "B2" << clip + QStringList{"Sort Smallest to Largest", "Sort Largest to Smallest"} + select;
        QTest::newRow("sort, date")      << "sort=\"1\""                  << "C4" << clip + QStringList{"Sort Oldest to Newest", "Sort Newest to Oldest"} + select;
        // Adding and deleting are allowed separately, so the delete entry must be missing here.
        QTest::newRow("add only")        << "addline=\"1\""               << "A2" << clip + QStringList{"Insert a line below"} + select;
        QTest::newRow("add and delete")  << "addline=\"1\" delline=\"1\"" << "A2" << clip + QStringList{"Insert a line below", "Delete the line"} + select;
        QTest::newRow("filter")          << "filter=\"1\""                << "B3" << clip + QStringList{"Filter...", "Clear all filtering"} + select;
        // clang-format on
    }
    void cellMenu()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, cell);
        QFETCH(QStringList, entries);
        Page p(writePackage(m_dir.filePath("menu.qstx"), attributes));
        QVERIFY(p.items);
        // The cell is selected as well as passed in, because the menu also depends on the
        // selection.
        p.select(qPrintable(cell));
        QMenu menu;
        QVERIFY(p.page.fillCellMenu(p.cell(qPrintable(cell)), menu));
        QCOMPARE(menuTexts(menu), entries);
    }

    // A line taller than one row is an item; several selected cells drop the pattern entries.
    void cellMenuItemsAndSelection()
    {
        Page p(writePackage(m_dir.filePath("tall.qstx"), "addline=\"1\" delline=\"1\""));
        // The arguments are first column, first row, last column, last row. The line becomes A2:C3
        // and the whole pattern A2:C5, that is, two lines of two rows each.
        p.items->setRanges(KS::makeRange(1, 2, 3, 3), KS::makeRange(1, 2, 3, 5));
        p.select("A2");
        QMenu menu;
        QVERIFY(p.page.fillCellMenu(p.cell("A2"), menu));
        // Copy and Paste come first; the two entries after them are the ones whose wording changes
        // from line to item.
        QCOMPARE(menuTexts(menu).mid(2, 2), (QStringList{"Insert an item below", "Delete the item"}));
        // The cell asked about is the same, so it is the wider selection that removes the pattern
        // entries.
        p.select("A2", "B2");
        QMenu wide;
        QVERIFY(p.page.fillCellMenu(p.cell("A2"), wide));
        QCOMPARE(menuTexts(wide), (QStringList{"Copy", "Paste"}));
        // No document: no menu.
        AnswerPage empty;
        // The cell belongs to another page's document; the page without one must refuse before it
        // uses the cell.
        QMenu none;
        QVERIFY(!empty.fillCellMenu(p.cell("A2"), none));
    }

    // An answer typed in the grid turns Undo on, its label in the tool tip.
    void historyListener()
    {
        Page p(writePackage(m_dir.filePath("history.qstx"), ""));
        QVERIFY(!p.page.action(AnswerPage::ActUndo)->isEnabled());
        // The step is pushed straight into the history, so the actions can change only by the page
        // listening to it.
        p.page.qst().cancelManager().pushInput("Typing", p.cell("A2"), false);
        // The change may arrive through the event loop, so it is waited for.
        QTRY_VERIFY_WITH_TIMEOUT(p.page.action(AnswerPage::ActUndo)->isEnabled(), 5000);
        QCOMPARE(p.page.action(AnswerPage::ActUndo)->toolTip(), QString("Typing"));
    }

    // A burst of entries, as an import of a large pattern records one per cell,
    // ends with the actions showing the last of them.
    void historyBurst()
    {
        Page p(writePackage(m_dir.filePath("burst.qstx"), ""));
        KS::CCancelManager& history = p.page.qst().cancelManager();
        // Many steps in a row without a return to the event loop, which is how an import records
        // them. Updating the actions once per step would be costly.
        for (int i = 0; i < 60000; ++i)
            history.pushInput("Import", p.cell("A2"), false, true);
        history.pushInput("Typing", p.cell("A2"), false);
        QTRY_VERIFY_WITH_TIMEOUT(p.page.action(AnswerPage::ActUndo)->isEnabled(), 5000);
        // Compared without further waiting: as soon as Undo is on, its label must already be the
        // last entry's and not "Import".
        QCOMPARE(p.page.action(AnswerPage::ActUndo)->toolTip(), QString("Typing"));
    }

    // A scroll bar's cell menu starts with an edit of its position; Return sets it.
    void scrollBarEntry()
    {
        Page p(writePackage(m_dir.filePath("scroll.qstx"), ""));
        // E6 holds the scroll bar Level, whose values run from 0 to 100.
        p.select("E6");
        QMenu menu;
        QVERIFY(p.page.fillCellMenu(p.cell("E6"), menu));
        QCOMPARE(menuTexts(menu), (QStringList{"[edit]", "Copy", "Paste"}));
        auto* edit =
            qobject_cast<QLineEdit*>(qobject_cast<QWidgetAction*>(menu.actions().first())->defaultWidget());
        QVERIFY(edit);
        // The edit shows 0 although the cell is still empty, as the check after the bad input
        // confirms.
        QCOMPARE(edit->text(), QString("0"));
        // The signal is sent by hand in place of the key. Text that is not a number must leave the
        // cell empty.
        edit->setText("not a number");
        emit edit->returnPressed();
        QVERIFY(p.cell("E6").value().isEmpty());
        edit->setText("40");
        emit edit->returnPressed();
        QCOMPARE(p.cell("E6").value().number(), 40.0);
        // One step in all: the refused text recorded nothing.
        QCOMPARE(p.page.qst().cancelManager().undoCount(), 1);
    }

    // Insert and delete lines with their undo steps; line 1 cannot be undone; the last visible line stays.
    void insertAndDeleteLines()
    {
        // The pattern starts with three lines, rows 2 to 4; the line counts below follow from
        // that.
        Page p(writePackage(m_dir.filePath("lines.qstx"), "addline=\"1\" delline=\"1\""));
        QVERIFY(p.items);
        p.data->setCellInput("second", 1, 3);
        p.select("A3");
        p.page.action(AnswerPage::ActInsertLine)->trigger();
        QCOMPARE(p.items->lineCount(), 4);
        QCOMPARE(p.page.qst().cancelManager().topLabel(KS::CCancelManager::UndoStack),
                 QString("Insert a line below"));
        QVERIFY(p.page.action(AnswerPage::ActUndo)->isEnabled());
        // Undo removes the inserted line, so the deletion that follows starts from three lines
        // again.
        p.page.undo();
        QCOMPARE(p.items->lineCount(), 3);

        p.select("A3");
        p.page.deletePattern();
        QCOMPARE(p.items->lineCount(), 2);
        QCOMPARE(p.page.qst().cancelManager().topLabel(KS::CCancelManager::UndoStack),
                 QString("Delete the line"));
        p.page.undo();
        QCOMPARE(p.items->lineCount(), 3);
        QCOMPARE(p.data->cell(1, 3).value().text(), QString("second"));

        // Row 2 is the first line. Deleting it leaves nothing to undo, so Undo is off afterwards.
        p.select("B2");
        p.page.deletePattern();
        QCOMPARE(p.items->lineCount(), 2);
        QVERIFY(!p.page.action(AnswerPage::ActUndo)->isEnabled());
        QVERIFY(p.page.qst().modified);

        // Only one line left to see: refused, nothing changes.
        p.data->rows().setVisible(3, false);
        // Two lines remain but row 3 is hidden. Deleting row 2 would leave a pattern with nothing
        // to see, so the count of visible lines matters and not the count of all lines.
        p.select("A2");
        Witness witness;
        p.page.deletePattern();
        QCOMPARE(witness.shown,
                 QStringList{"Unable to delete the line. A pattern must contain at least one visible line."});
        QCOMPARE(p.items->lineCount(), 2);
    }

    // Select the whole pattern, the current row or the current column of it.
    void selectPatternParts_data()
    {
        // Enumerators travel as int, which the table can store without a registered type, and are
        // turned back before use.
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("selected");
        QTest::newRow("pattern") << int(AnswerPage::ActSelectPattern) << "A2:C4";
        QTest::newRow("row") << int(AnswerPage::ActSelectPatternRow) << "A3:C3";
        QTest::newRow("column") << int(AnswerPage::ActSelectPatternColumn) << "B2:B4";
    }
    void selectPatternParts()
    {
        QFETCH(int, action);
        QFETCH(QString, selected);
        Page p(writePackage(m_dir.filePath("select.qstx"), ""));
        // B3 is the middle of the 3 by 3 pattern, so pattern, row and column give three different
        // ranges.
        p.select("B3");
        p.page.action(AnswerPage::ActionId(action))->trigger();
        QCOMPARE(p.selected(), selected);
    }

    // The filter dialog opens for the cell's column; Clear all filtering and over-filtering.
    void filterCommands()
    {
        Page p(writePackage(m_dir.filePath("filter.qstx"), "filter=\"1\""));
        // Column B gets the row numbers 2, 3 and 4, so a condition on the value 3 keeps row 3 and
        // filters out rows 2 and 4.
        for (int r = 2; r <= 4; ++r)
            p.data->setCellInput(QString::number(r), 2, r);
        KS::CQstPatternFilter& filter = p.items->patternFilter();
        // The condition is put in directly, without the page's command, so it adds no undo step of
        // the page.
        KS::CQstPatternFilter::insert(*filter.conditionAt(a1Address("B2")),
                                      {"3", KS::CValue::fromSerial(3), nullptr});
        filter.applyToSheet();
        p.select("B4");
        {
            Witness witness;
            // The Witness cancels this dialog and records its class name; the row flag checked
            // next shows that cancelling left the filter alone.
            p.page.filterPattern();
            QCOMPARE(witness.shown, QStringList{"[KS::CDlgPatternFilter]"});
        }
        // Cancel kept the filter.
        QVERIFY(p.data->rows().entry(2).flags & KS::HeaderEntry::FilteredOut);

        p.page.clearPatternFilter();
        QVERIFY(filter.isEmpty());
        QVERIFY(!(p.data->rows().entry(2).flags & KS::HeaderEntry::FilteredOut));
        // Clearing is recorded under the label of the filter command itself.
        QCOMPARE(p.page.qst().cancelManager().topLabel(KS::CCancelManager::UndoStack), QString("Filter..."));
        QVERIFY(p.page.qst().modified);
        // Undo brings back the condition and also applies it to the sheet again, as the flag of
        // row 2 shows.
        p.page.undo();
        QVERIFY(p.data->rows().entry(2).flags & KS::HeaderEntry::FilteredOut);

        // The condition on B is in force again and keeps row 3. Column A is empty, so asking for
        // "none" there removes that row too, and no line is left.
        KS::CQstPatternFilter::insert(*filter.conditionAt(a1Address("A2")), {"none", KS::CValue(), nullptr});
        filter.applyToSheet();
        QVERIFY(filter.isOverFiltered());
        // Clears all the conditions, the restored one on B included, so row 3 can be seen again.
        p.page.action(AnswerPage::ActClearOverFiltering)->trigger();
        QVERIFY(filter.isEmpty());
        QVERIFY(!(p.data->rows().entry(3).flags & KS::HeaderEntry::FilteredOut));
    }

    // The filter dialog's Clear all filtering runs the page's command, one undo step.
    void filterDialogClearAll()
    {
        Page p(writePackage(m_dir.filePath("clearall.qstx"), "filter=\"1\""));
        KS::CQstPatternFilter& filter = p.items->patternFilter();
        KS::CQstPatternFilter::insert(*filter.conditionAt(a1Address("A2")), {"x", KS::CValue(), nullptr});
        p.select("A2");
        // Looks for the button by its text inside the dialog and clicks it, so the dialog's own
        // connection to the page is what gets tested.
        KSTest::ModalAnswerer answerer([](QWidget* w) {
            for (QPushButton* b : w->findChildren<QPushButton*>()) {
                if (b->text() == "Clear all filtering")
                    b->click();
            }
        });
        p.page.filterPattern();
        QVERIFY(filter.isEmpty());
        // The condition above was inserted without a step, so the single one is the clearing.
        QCOMPARE(p.page.qst().cancelManager().undoCount(), 1);
    }

    // Sort orders the pattern's lines on the cell's column, one undo step, and
    // a typed formula refuses it; the dump writes its files beside the log, and
    // a file it cannot open is an error.
    void sortAndDump()
    {
        Page p(writePackage(m_dir.filePath("sort.qstx"), "sort=\"1\""));
        // Reads column B from top to bottom, so the order of the lines can be compared at a
        // glance.
        const auto counts = [&p] {
            QStringList texts;
            for (const char* a1 : {"B2", "B3", "B4"})
                texts << QString::number(p.cell(a1).value().number());
            return texts;
        };
        // Column B starts as 3, 1, 2. The "c" is in the line of the 3 and shows later whether
        // whole lines move or just the sorted column.
        p.data->setCellInput("3", 2, 2);
        p.data->setCellInput("1", 2, 3);
        p.data->setCellInput("2", 2, 4);
        p.data->setCellInput("c", 1, 2);
        // Empties the history, so that the counts below are those of the sorts alone.
        p.page.qst().cancelManager().reset(false);
        p.select("B3");
        QMenu menu;
        // The column holds numbers, and the undo label expected below, "Sort Largest to Smallest",
        // is the wording for such a column.
        QVERIFY(p.page.fillCellMenu(p.cell("B3"), menu));
        {
            Witness witness;
            p.page.action(AnswerPage::ActSortAscending)->trigger();
            QCOMPARE(counts(), (QStringList{"1", "2", "3"}));
            // Sorted upwards, the 3 is last, in row 4, and its "c" has moved with it.
            QCOMPARE(p.cell("A4").value().text(), QString("c"));
            p.page.action(AnswerPage::ActSortDescending)->trigger();
            QCOMPARE(counts(), (QStringList{"3", "2", "1"}));
            QCOMPARE(p.page.qst().cancelManager().undoCount(), 2);
            QCOMPARE(p.page.qst().cancelManager().topLabel(KS::CCancelManager::UndoStack),
                     QString("Sort Largest to Smallest"));
            // The successful sorts must not open a box; the block ends this Witness before the
            // failures begin.
            QVERIFY(witness.shown.isEmpty());
        }
        KS::CValue value;
        // Parses the formula for B4 and sets it there, which is the typed formula that the next
        // sort must refuse.
        KS::CFormula* typed = p.cell("B4").parseInput(QStringLiteral("=NOW()"), value);
        QVERIFY(typed);
        p.cell("B4").setFormula(typed);
        const QString dumpFolder = QFileInfo(KS::logFilePath()).absolutePath();
        // The dump goes to the log's folder, which may not exist yet when nothing has been logged.
        QVERIFY(QDir().mkpath(dumpFolder));
        // Removes what a stopped run may have left: an old dump would hide a missing one, and a
        // leftover folder would block the first dump.
        QFile::remove(dumpFolder + "/AnswerValues.dump");
        QDir(dumpFolder).rmdir("AnswerFormulas.dump");
        Witness witness;
        p.page.action(AnswerPage::ActSortAscending)->trigger();
        // Still two steps: the refused sort recorded nothing.
        QCOMPARE(p.page.qst().cancelManager().undoCount(), 2);
        p.page.action(AnswerPage::ActDump)->trigger();
        // French formulas, volatile values marked, cells without a number format listed.
        const auto dumped = [&dumpFolder](const char* name) {
            // A missing file gives "(none)", so the check for its content fails instead of reading
            // nothing.
            QFile file(dumpFolder + "/Answer" + name + ".dump");
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString("(none)");
        };
        QVERIFY(dumped("Values").contains("Data!A2\t"));
        // The value of NOW changes from run to run, so the dump writes a fixed mark in its place
        // and stays comparable.
        QVERIFY(dumped("Values").contains("Data!B4\t##VolatileValue##\r\n"));
        // The formula was typed as NOW and is dumped under its French name.
        QVERIFY(dumped("Formulas").contains("Data!B4\t=MAINTENANT()\r\n"));
        // B2 still holds the 3 from the downward sort, which also shows that the refused sort
        // moved no line.
        QVERIFY(dumped("FormatedValues").contains("Data!B2\t3\r\n"));
        // A folder where a dump file goes: that file cannot be opened.
        QVERIFY(QFile::remove(dumpFolder + "/AnswerFormulas.dump"));
        // A folder of that name cannot be opened as a file for writing, so the error comes without
        // touching access rights.
        QVERIFY(QDir(dumpFolder).mkdir("AnswerFormulas.dump"));
        p.page.action(AnswerPage::ActDump)->trigger();
        // Taken away again, or later dumps into this folder would fail.
        QVERIFY(QDir(dumpFolder).rmdir("AnswerFormulas.dump"));
        // Exactly two messages, one for the refused sort and one for the second dump; the first
        // dump stayed silent.
        QCOMPARE(witness.shown, (QStringList{"Unable to sort because a formula has been typed.",
                                             "Dumpvalues[err]: could not open file: " + dumpFolder +
                                                 "/AnswerFormulas.dump"}));
    }

    // The command button's menu: the cell's message, the constraint cells around it, the pattern entries.
    void commandMenu_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QStringList>("entries");
        // Both direction entries are listed at each end, and the one that leads nowhere is
        // switched off instead of removed.
        const QString previous = "Go to the previous cell within the constraint";
        const QString next = "Go to the next cell within the constraint";
        QTest::newRow("first") << "D1" << QStringList{"[Totals differ]", previous + " (off)", next};
        QTest::newRow("middle") << "D2" << QStringList{"[Totals differ]", previous, next};
        QTest::newRow("last") << "D3" << QStringList{"[Totals differ]", previous, next + " (off)"};
        // A is mandatory and A3 is empty. In this menu the row entry comes before the column
        // entry, the reverse of the cell menu.
        QTest::newRow("mandatory in pattern")
            << "A3"
            << QStringList{"[Mandatory answer]", "Insert a line below", "Select pattern",
                           "Select pattern row", "Select pattern column"};
    }
    void commandMenu()
    {
        QFETCH(QString, cell);
        QFETCH(QStringList, entries);
        // Adding lines is allowed so that the cell in the pattern has a command to show; column D
        // lies outside the pattern and gets none.
        Page p(writePackage(m_dir.filePath("command.qstx"), "addline=\"1\""));
        // One constraint is shared by D1, D2 and D3, which is what makes them neighbours for the
        // go-to commands.
        auto* constraint = new KS::CValidationConstraint(p.cell("D1"));
        p.data->validations().add(constraint);
        for (const char* a1 : {"D1", "D2", "D3"})
            p.cell(a1).setValidationConstraint(constraint);
        std::vector<KS::ValidationTarget> targets;
        for (const char* a1 : {"D1", "D2", "D3"})
            targets.push_back({a1Address(a1), 1, 1});
        QString error;
        // A rule that is false whatever the cells hold, so its message shows on each of the three
        // cells.
        QVERIFY(constraint->addRule("=FALSE", "Totals differ", targets, error));
        // Built after the rule and its targets are in place, since it indexes the cells they name.
        KS::CValidationConstraint::rebuildCellIndex(p.data->validations());
        QMenu menu;
        p.page.fillCommandMenu(p.cell(qPrintable(cell)), &menu);
        // Joined into one string, so a failure prints both menus whole and not just the first
        // entry that differs.
        QCOMPARE(menuTexts(menu).join(" | "), entries.join(" | "));
        if (cell == "D2") {
            // Starts from D2: one step forward reaches D3, and two steps back pass D2 and end on
            // D1.
            p.page.qst().workbook()->goToCell(p.cell("D2"));
            p.page.action(AnswerPage::ActNextConstraintCell)->trigger();
            QCOMPARE(p.selected(), QString("D3"));
            p.page.action(AnswerPage::ActPreviousConstraintCell)->trigger();
            p.page.action(AnswerPage::ActPreviousConstraintCell)->trigger();
            QCOMPARE(p.selected(), QString("D1"));
        }
    }

    // The single empty line of a pattern that allows it asks for nothing.
    void mandatoryInSingleEmptyLine()
    {
        Page strict(writePackage(m_dir.filePath("strict.qstx"), ""));
        Page lenient(writePackage(m_dir.filePath("lenient.qstx"), "allowempty=\"1\""));
        // Both patterns are cut to the single line A2:C2, so allowempty is the one difference
        // between them.
        for (Page* p : {&strict, &lenient})
            p->items->setRanges(KS::makeRange(1, 2, 3, 2), KS::makeRange(1, 2, 3, 2));
        QCOMPARE(strict.page.cellMessage(strict.cell("A2")), QString("Mandatory answer"));
        QCOMPARE(lenient.page.cellMessage(lenient.cell("A2")), QString());
        // With B2 filled the line is no longer empty, and the mandatory A2 is asked for again even
        // where an empty line is allowed.
        lenient.data->setCellInput("x", 2, 2);
        lenient.data->setCellInput("", 1, 2);
        QCOMPARE(lenient.page.cellMessage(lenient.cell("A2")), QString("Mandatory answer"));
    }

    // The tab menu of a multitab sheet and the item commands on the real group.
    void multitabItems()
    {
        // Here the group's attributes matter: adddel allows the insert and delete entries that the
        // tab menu shows below.
        Page p(writePackage(m_dir.filePath("tabs.qstx"), "", "adddel=\"1\""));
        auto* tpl = static_cast<KS::CQstSheet*>(p.page.qst().workbook()->sheet(1));
        QVERIFY(tpl->multitabGroup());
        QMenu plain;
        // The first sheet belongs to no group, so it gets no tab menu.
        QVERIFY(!p.page.fillSheetTabMenu(p.data, plain));
        QMenu menu;
        QVERIFY(p.page.fillSheetTabMenu(tpl, menu));
        // The menu uses the group's description 'site', whereas the dialog titles further down use
        // its name 'Site'.
        QCOMPARE(menuTexts(menu), (QStringList{"Insert a(n) 'site' before", "Insert a(n) 'site' after",
                                               "Delete this item", "Rename this item"}));

        KS::CWorkbook* book = p.page.qst().workbook();
        KS::CQstMultitabGroup* group = tpl->multitabGroup();
        const QString first = tpl->itemName();
        const int sheets = book->sheetCount();
        // The item commands take no sheet and work on the active one, so the tests set it before
        // each command.
        book->setActiveSheet(tpl);
        // Gives the history an entry, so that the empty history found after the insertion means
        // something.
        p.page.qst().cancelManager().pushInput("edit", p.cell("A2"), false);
        {
            // A name already used is refused and asked again.
            Witness witness({first, "Lyon"});
            // The second entry is the one that inserts after the current item.
            menu.actions().at(1)->trigger();
            QCOMPARE(witness.shown, (QStringList{"[Insert a(n) 'Site' after: ]",
                                                 "\"" + first + "\" already exists in the questionnaire",
                                                 "[Insert a(n) 'Site' after: ]"}));
        }
        QCOMPARE(book->sheetCount(), sheets + 1);
        KS::CQstSheet* lyon = group->itemSheet(0, "Lyon");
        QVERIFY(lyon);
        // "After" means directly to the right of the item it was called on.
        QCOMPARE(book->sheetIndex(lyon), book->sheetIndex(tpl) + 1);
        QCOMPARE(p.page.qst().cancelManager().undoCount(), 0);
        QVERIFY(p.page.qst().modified);
        // Taken before the renaming, because the dialog offers the name the sheet has at that
        // moment.
        const QString tplName = tpl->name();
        {
            // One name is enough: the deletion asks with a message box, answered with Yes, so
            // "Nice" goes to the renaming.
            Witness witness({"Nice"});
            book->setActiveSheet(lyon);
            p.page.deleteMultitabItem();
            book->setActiveSheet(tpl);
            p.page.renameMultitabItem();
            QCOMPARE(witness.shown.size(), 2);
            QCOMPARE(witness.shown[0], QString("Are you sure you want to delete 'Lyon' ?"));
            // Return does not delete the item.
            QCOMPARE(witness.defaults, QStringList{"No"});
            QCOMPARE(witness.shown[1], "[Rename Site to: : " + tplName + "]");
        }
        QCOMPARE(book->sheetCount(), sheets);
        QVERIFY(!group->itemSheet(0, "Lyon"));
        QCOMPARE(tpl->itemName(), QString("Nice"));

        // A data source gives the choices; an empty one is a warning, an unresolved one an error.
        Page sourced(writePackage(m_dir.filePath("source.qstx"), "", "adddel=\"1\" itemssrc=\"Name\""));
        // No component is called "Nothing", so this source cannot be resolved, whereas "Name" is
        // found but has no values yet.
        Page unresolved(
            writePackage(m_dir.filePath("nosource.qstx"), "", "adddel=\"1\" itemssrc=\"Nothing\""));
        for (Page* q : {&sourced, &unresolved})
            q->page.qst().workbook()->setActiveSheet(q->page.qst().workbook()->sheet(1));
        const int sourcedSheets = sourced.page.qst().workbook()->sheetCount();
        // Has no names to give, so it cancels the input dialog at the end.
        Witness witness;
        sourced.page.insertMultitabItem(false);
        unresolved.page.insertMultitabItem(false);
        // Once column A has values the command asks for a choice and offers the first of them,
        // Lille.
        sourced.data->setCellInput("Lille", 1, 2);
        sourced.data->setCellInput("Metz", 1, 3);
        sourced.page.insertMultitabItem(false);
        QCOMPARE(witness.shown, (QStringList{"Items data source is empty", "Invalid items data source",
                                             "[Insert a(n) 'Site' before: Lille]"}));
        // The cancelled choice added no sheet.
        QCOMPARE(sourced.page.qst().workbook()->sheetCount(), sourcedSheets);
    }

    // The statistics text of a selection of several cells, for the chosen functions.
    void statisticsText()
    {
        Page p(writePackage(m_dir.filePath("stats.qstx"), ""));
        // E1 to E3 hold 4, 6 and a text: three filled cells, of which two are numbers.
        p.data->setCellInput("4", 5, 1);
        p.data->setCellInput("6", 5, 2);
        p.data->setCellInput("x", 5, 3);
        p.select("E1", "E3");
        // The selection was set directly on the sheet, so the labels are brought up to date by
        // hand.
        p.page.updateSelectionLabels(p.data);
        QCOMPARE(p.page.selectionRefText()->text(), QString(" E1:E3 "));
        const QString text = p.page.selectionStatsText()->text();
        QVERIFY2(text.endsWith("   ") && text.contains("3") && text.contains("2"), qPrintable(text));
        // Chooses the second and third of the six functions, so the expected text is built by the
        // selection itself and not spelled out here.
        const bool countAndNumbers[6] = {false, true, true, false, false, false};
        QCOMPARE(text, p.data->selection().summaryText(countAndNumbers) + "   ");
        QVERIFY(!p.page.selectionRefText()->isHidden());
        p.select("E1");
        p.page.updateSelectionLabels(p.data);
        QVERIFY(p.page.selectionStatsText()->text().isEmpty());
        // A single cell shows no range box.
        QVERIFY(p.page.selectionRefText()->isHidden());
        // Nor does a merged cell, which the grid selects as its whole area.
        p.data->store().mergedCells.add({a1Address("G1"), a1Address("H1")});
        // Two cells are selected, but they form one merged cell and must be treated like a single
        // one.
        p.select("G1", "H1");
        p.page.updateSelectionLabels(p.data);
        QVERIFY(p.page.selectionStatsText()->text().isEmpty());
        QVERIFY(p.page.selectionRefText()->isHidden());
    }

    // Copy and paste through the workbook's clipboard manager.
    void copyAndPaste()
    {
        Page p(writePackage(m_dir.filePath("clip.qstx"), ""));
        p.data->setCellInput("hello", 1, 2);
        p.select("A2");
        // Copies A2 through the action; the selection then moves, because the paste goes to
        // wherever it is.
        p.page.action(AnswerPage::ActCopy)->trigger();
        p.select("A3");
        p.page.action(AnswerPage::ActPaste)->trigger();
        QCOMPARE(p.data->cell(1, 3).value().text(), QString("hello"));
        // A sheet that forbids copying leaves the clipboard alone.
        p.data->setCellInput("other", 1, 4);
        // From here on a copy must not replace what the clipboard already holds.
        p.data->allowCopyToClipboard = 0;
        p.select("A4");
        p.page.action(AnswerPage::ActCopy)->trigger();
        p.select("A2");
        // Had the copy of A4 gone through, A2 would now read "other".
        p.page.action(AnswerPage::ActPaste)->trigger();
        QCOMPARE(p.data->cell(1, 2).value().text(), QString("hello"));
    }

    // The questionnaire's "transmit" picture button sends, once its click is over.
    void transmitPictureSends()
    {
        Page p(writePackage(m_dir.filePath("transmit.qstx"), ""));
        // The page sets this callback when it opens a document; the picture button calls it.
        QVERIFY(p.page.qst().workbook()->transmitCallback);
        QSignalSpy triggered(p.page.action(AnswerPage::ActSend), &QAction::triggered);
        Witness witness;
        p.page.qst().workbook()->transmitCallback();
        // Nothing may be sent inside the callback, where the button's click is still being
        // handled. The action follows from the event loop.
        QCOMPARE(triggered.count(), 0);
        QTRY_COMPARE(triggered.count(), 1);
        QTRY_VERIFY(!witness.shown.isEmpty());
        // Further boxes may follow once the question is answered with Yes, so only the first is
        // compared.
        QCOMPARE(witness.shown.first(),
                 QString("Are you sure you want to send the answer without any comments ?"));
    }

    // The page's texts through the catalogues: French, and the English one's dot-less
    // settings entries and sentence-case sort texts.
    void catalogueTexts_data()
    {
        // The texts are listed in the order in which the test below collects them: save, e-mail
        // settings, sort, select, message.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts");
        // clang-format off
        QTest::newRow("fr") << "fr" << QStringList{"Enregistrer", "Paramètres de messagerie...", "Trier du plus petit au plus grand", "Sélectionner le motif", "Réponse obligatoire"};
        // These differ from the built-in English in places, such as "Sort smallest to largest" for
        // "Sort Smallest to Largest", which shows that the catalogue was used.
        QTest::newRow("en") << "en" << QStringList{"Save", "E-mail settings", "Sort smallest to largest", "Select pattern", "Mandatory answer"};
        // clang-format on
    }
    void catalogueTexts()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        QTranslator translator;
        QVERIFY(KS::installTranslations(language, &translator, nullptr));
        Page p(writePackage(m_dir.filePath("texts.qstx"), "sort=\"1\""));
        // Makes the page take its texts again with the translator in place.
        p.page.languageChanged();
        p.select("B2");
        QMenu menu;
        // B2 is in the number column, so the sort text is the one from smallest to largest.
        QVERIFY(p.page.fillCellMenu(p.cell("B2"), menu));
        QCOMPARE((QStringList{p.page.action(AnswerPage::ActSave)->text(),
                              p.page.action(AnswerPage::ActEmailSettings)->text(),
                              p.page.action(AnswerPage::ActSortAscending)->text(),
                              p.page.action(AnswerPage::ActSelectPattern)->text(),
                              p.page.cellMessage(p.cell("A2"))}),
                 texts);
        // The other tests expect the built-in texts, so the catalogue must not stay installed.
        QCoreApplication::removeTranslator(&translator);
    }

private:
    // Made new by init() and released by cleanup() for each test and row.
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    // One folder for all tests, kept apart by file name; the rows of a test write the same file
    // again.
    QTemporaryDir m_dir;
};

// The tests show real widgets and dialogs, so they need the full application object.
QTEST_MAIN(TestAnswerCommands)
#include "tst_answer_commands.moc"
