/*
 * Drives the grid with real mouse and key events and lets a test check both sides of the exchange.
 * FrameFixture sends the events to the view or its open editor; the hooks in QuestionBook log what
 * reaches them and then accept or refuse. Refusals come from the typed text itself or from
 * refuseControls, and carry a message. ErrorBoxes has to exist before the action that raises a
 * box, since it answers the box while that action is still running.
 */
#pragma once

// The grid as a questionnaire shows it: a workbook that answers and refuses
// typed input and control clicks as the questionnaire model will, with locked
// and answer cells, in a real workbook frame.

#include "core/localization/localization.h"
#include "core/ui/error_box.h"
#include "grid_fixture.h"
#include "sheet/formula/formula.h"
#include "sheet/value/a1_reference.h"
#include "support/modal_driver.h"
#include "ui/sheetview/editors/inplace_editors.h"
#include "ui/sheetview/workbook_view.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTest>

namespace GridTest {

class QuestionSheet : public ActionSheet
{
public:
    explicit QuestionSheet(CWorkbook* book) : ActionSheet(book) {}
    bool isCellLocked(int column, int row) const override { return locked.contains(Key(column, row)); }
    bool hasComponents() const override { return components; }
    bool isCellEditable(int column, int row) const override
    {
        // Without components every cell is editable. With them only the cells in answers are, so
        // turning components on with an empty set makes the whole sheet read-only. The locked set
        // plays no part here.
        return !components || answers.contains(Key(column, row));
    }

    using Key = QPair<int, int>;
    QSet<Key> locked;
    QSet<Key> answers;
    bool components = false;
};

class QuestionBook : public HookWorkbook
{
public:
    using HookWorkbook::HookWorkbook;
    // FrameFixture casts the inserted sheet to QuestionSheet, which relies on this override.
    CSheet* createSheet() override { return new QuestionSheet(this); }

    bool acceptCellInput(const Cell& cell, const QString& text, QString& message) override
    {
        // Logged before the decision, so refused texts appear in typed too.
        typed.push_back(text);
        // The test is a case-sensitive prefix: "no" and "north" are refused, "No" is accepted.
        // Refusing C4 gives the message "Refused: C4".
        if (text.startsWith(QLatin1String("no"))) {
            message = QStringLiteral("Refused: %1").arg(cellAddressText(cell.address, false, false));
            return false;
        }
        return true;
    }
    void invalidFormula(const QString& text) override { invalidTexts.push_back(text); }
    bool acceptListChoice(const Cell&, int index, QString& message) override
    {
        // The index is logged even when the choice is refused, so the size of choices counts
        // attempts, not accepted choices.
        choices.push_back(index);
        if (refuseControls)
            message = QStringLiteral("No choice here");
        return !refuseControls;
    }
    bool acceptCheckBoxInput(const Cell&, int state, QString& message) override
    {
        checkStates.push_back(state);
        if (refuseControls)
            message = QStringLiteral("No tick here");
        return !refuseControls;
    }
    bool attachmentClicked(const Cell& cell, int part, int x, int y) override
    {
        // Only the cell and the part are kept; the click's position within the part is ignored.
        attachmentCalls.push_back({cell.address, part});
        Q_UNUSED(x)
        Q_UNUSED(y)
        return true;
    }
    bool hyperlinkClicked(const Cell& cell) override
    {
        links.push_back(cell.address);
        return true;
    }
    // Returns 0 when the input is accepted and 2 when it is refused, in which case the state stays
    // as it was. The fraction is logged but does not move the value.
    int acceptScrollBarInput(const Cell&, int part, ScrollBarState& state, QString& message,
                             double fraction) override
    {
        barCalls.push_back({part, fraction});
        if (refuseControls) {
            message = QStringLiteral("No scrolling here");
            return 2;
        }
        // Part 2 steps up and any other part steps down, held within the limits: with value 95,
        // step 10 and maximum 100, part 2 gives 105, which becomes 100.
        state.value =
            qBound(state.minimum, state.value + (part == 2 ? state.step : -state.step), state.maximum);
        return 0;
    }
    bool headerChanged(CHeaderModel*) override
    {
        // Counted apart from headerChanges of the base class, which logs the changes of single
        // header items.
        ++headerChanges2;
        return true;
    }
    void showCellMenu(const Cell& cell) override { menuCells.push_back(cell.address); }
    void fillComboBox(const Cell&, QObject* editor) override
    {
        // An editor that is not a combo box is left alone. Items are appended to whatever the box
        // already holds.
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->addItems(comboItems);
    }

    QStringList typed;
    QStringList invalidTexts;
    std::vector<int> choices;
    std::vector<int> checkStates;
    std::vector<std::pair<CellAddress, int>> attachmentCalls;
    std::vector<CellAddress> links;
    std::vector<std::pair<int, double>> barCalls;
    std::vector<CellAddress> menuCells;
    QStringList comboItems;
    int headerChanges2 = 0;
    // Affects list choices, check boxes and scroll bars. Typed text, attachments and links do not
    // look at it.
    bool refuseControls = false;
};

// The workbook in its frame, 800 x 600, shown and active.
struct FrameFixture
{
    explicit FrameFixture(const QString& culture = QString()) : book(culture)
    {
        // A static local, so the language is set once per process, by the first fixture, before
        // its sheet and frame are created.
        static const bool english = CLocalization::instance().setLanguageExact(QStringLiteral("en"));
        Q_UNUSED(english)
        sheet = static_cast<QuestionSheet*>(book.insertSheet("Sheet1", -1));
        // The frame comes from the workbook's own factory, as in the program.
        CWorkbook::Services services = book.workbookServices();
        // Only the view factory is replaced in the copied services; the rest go back unchanged.
        // This has to precede createView, whose result is cast to CWorkbookView.
        services.viewFactory = [](CWorkbook* w, QWidget* parent) -> IWorkbookView* {
            return new CWorkbookView(w, parent);
        };
        book.setServices(services);
        frame = static_cast<CWorkbookView*>(book.createView(nullptr));
        frame->resize(800, 600);
        frame->show();
        QApplication::setActiveWindow(frame);
        frame->refresh();
        frame->sheetView()->setFocus();
    }
    // The frame has no parent widget, so it is deleted here. The destructor body runs before the
    // members are destroyed, so the frame goes while the book it shows is still alive.
    ~FrameFixture() { delete frame; }
    CSheetView* view() const { return frame->sheetView(); }
    QPoint cellCentre(int column, int row) const
    {
        // Takes the first pane that holds the cell. A cell in no pane gives (-1, -1), a point
        // outside the view, so scroll it into sight before clicking.
        for (const SheetPane& pane : view()->panes()) {
            if (const CellPaintRecord* r = pane.findCell(column, row))
                return r->cellRect.center();
        }
        return QPoint(-1, -1);
    }
    void click(int column, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(view(), Qt::LeftButton, modifiers, cellCentre(column, row));
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        // With an editor open the key goes to the editor, otherwise to the grid. The event is sent
        // directly, so it arrives whichever widget has the focus; no key release follows.
        QWidget* target = view()->editorWidget() ? view()->editorWidget() : view();
        // Tab and Backtab take the application's route, as in the program.
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && CSheetView::routeTabKey(target, &press))
            return;
        QApplication::sendEvent(target, &press);
    }
    // The selection's ranges as A1 texts joined by ",".
    QString selection() const
    {
        QStringList parts;
        for (const CellRange& r : sheet->selection().ranges()) {
            // A one-cell range is written as a single address: B2 alone together with B2 to C5
            // reads "B2,B2:C5".
            parts << (r.first == r.last ? cellText(r.first) : cellText(r.first) + ":" + cellText(r.last));
        }
        return parts.join(QLatin1Char(','));
    }
    // An unset address gives an empty text, so current() is empty when the view has no current
    // cell.
    static QString cellText(CellAddress a) { return a ? cellAddressText(a, false, false) : QString(); }
    QString current() const { return cellText(view()->currentCell()); }

    QuestionBook book;
    QuestionSheet* sheet = nullptr;
    CWorkbookView* frame = nullptr;
};

// Answers every error box with OK and remembers its text.
struct ErrorBoxes
{
    // The handler captures this object, so it must stay where it was created. Other widgets handed
    // to it are ignored, neither recorded nor closed.
    ErrorBoxes()
        : driver([this](QWidget* w) {
              if (auto* box = qobject_cast<KSUI::ErrorBox*>(w)) {
                  texts << box->text();
                  box->accept();
              }
          })
    {
    }
    // Declared before the driver, so the list exists for as long as the driver can call the
    // handler that appends to it.
    QStringList texts;
    ModalDriver driver;
};

} // namespace GridTest
