// Opening, validating and storing in-place edits, in-cell control input and
// the cell context menu of the grid.
#include "core/localization/localization.h"
#include "core/ui/message_box.h"
#include "sheet/formula/formula.h"
#include "sheet/formula/formula_tokenizer.h"
#include "sheet/value/localized_names.h"
#include "sheet/workbook/workbook.h"
#include "ui/sheetview/editors/comment_view.h"
#include "ui/sheetview/editors/inplace_editors.h"
#include "ui/sheetview/sheet_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QTextCursor>
#include <cmath>

namespace KS {

// Each editor is made once and reused for all edits of its kind. The other methods tell editors
// apart by comparing m_currentEditor with these pointers, and startEditing uses them without a
// null check, so this must run before the first edit.
void CSheetView::createEditors()
{
    m_textEditor = new CInplaceEdit(this);
    m_comboEditor = new CInplaceCombo(this);
    m_dateEditor = new CInplaceDate(this, m_workbook);
    m_timeEditor = new CInplaceTime(this);
    m_pageFilterEditor = new CInplacePageFilter(this);
}

// Opens the editor that suits the selected cell and returns true only if one was opened. It needs
// exactly one selected range. A non-empty text, such as a typed character, replaces the cell's own
// edit text in the editor; an empty one shows what the cell holds.
bool CSheetView::startEditing(const QString& text, bool openPopup)
{
    CSheet* sheet = activeSheet();
    if (!sheet || sheet->selection().ranges().size() != 1)
        return false;
    hidePopups();
    const CellRange range = sheet->selection().ranges().front();
    // Finds the first visible entry in a span, so a range whose leading columns or rows are hidden
    // is still edited in a cell that can be seen. For columns 3 to 5 with 3 hidden it gives 4.
    // Zero means that none is visible, which the test for values below 1 turns into a refusal.
    auto firstVisible = [](const CHeaderModel& model, int first, int last) {
        for (int i = first; i <= last; ++i) {
            if (model.entry(i).isVisible())
                return i;
        }
        return 0;
    };
    const int column = firstVisible(sheet->columns(), cellColumn(range.first), cellColumn(range.last));
    const int row = firstVisible(sheet->rows(), cellRow(range.first), cellRow(range.last));
    if (column < 1 || row < 1 || sheet->isCellLocked(column, row))
        return false;
    const CellPaintRecord* record = nullptr;
    for (const SheetPane& pane : m_panes) {
        if ((record = pane.findCell(column, row)))
            break;
    }
    // The cell must be laid out in some pane, because the editor takes its rectangle, colours and
    // font from the paint record. A cell scrolled out of view therefore cannot be opened; scroll
    // to it first.
    if (!record)
        return false;
    const QRect rect = record->cellRect;
    // The previous editor is hidden without storing its text. Callers that want to keep it run
    // commitEditing first, as mousePressEvent and touchTap do.
    if (m_currentEditor && m_currentEditor->widget()->isVisible())
        m_currentEditor->widget()->hide();
    // Until a kind below is matched there is no current editor, so if the switch returns false,
    // commitEditing finds nothing to store.
    m_currentEditor = nullptr;
    m_editingCell = makeCellAddress(column, row);
    const Cell cell{sheet, m_editingCell};
    const QString shown = text.isEmpty() ? sheet->cellEditText(column, row) : text;

    IInplaceEditInterface* editor = nullptr;
    // Kinds 1 to 4 are text, combo, date and time, and 10 and 11 share the page filter. Other
    // kinds have no in-place editor here; controlClick and controlKey act on some of them
    // directly.
    switch (sheet->cellControlKind(column, row)) {
    case 1:
        // The instance is shared between cells, so it is cleared before the workbook fills it for
        // this one. The combo and the page filter follow the same order.
        m_textEditor->clear();
        editor = m_textEditor;
        if (m_workbook)
            m_workbook->fillCompleter(cell, m_textEditor);
        break;
    case 2:
        m_comboEditor->clear();
        editor = m_comboEditor;
        if (m_workbook)
            m_workbook->fillComboBox(cell, m_comboEditor);
        break;
    case 3:
        editor = m_dateEditor;
        break;
    case 4:
        editor = m_timeEditor;
        break;
    case 10:
    case 11:
        m_pageFilterEditor->clear();
        editor = m_pageFilterEditor;
        if (m_workbook)
            m_workbook->showPivotFilter(cell, m_pageFilterEditor);
        break;
    default:
        return false;
    }
    m_currentEditor = editor;
    m_lastEditor = editor;
    if (editor != m_pageFilterEditor) {
        QWidget* widget = editor->widget();
        QPalette palette = widget->palette();
        // Both colours have a fallback, white for the base and black for the text. Without it a
        // reused editor would keep the colours of the cell edited before.
        const QColor base = record->fillColour.isValid() ? record->fillColour : QColor(Qt::white);
        const QColor ink = record->renderStyle.textColorSet ? record->textColour : QColor(Qt::black);
        for (int group = 0; group < QPalette::NColorGroups; ++group) {
            palette.setColor(QPalette::ColorGroup(group), QPalette::Base, base);
            palette.setColor(QPalette::ColorGroup(group), QPalette::Text, ink);
        }
        widget->setPalette(palette);
        // The record's font already carries the sheet's zoom.
        widget->setFont(record->font);
        if (editor == m_textEditor)
            m_textEditor->setWrap((record->flags & CellPaintRecord::Wrap) ? QTextEdit::WidgetWidth
                                                                          : QTextEdit::NoWrap);
    }
    editor->cell = cell;
    editor->openEditor(shown, rect, openPopup);
    // The callback gets false when an edit opens and true when commitEditing or closeEditor ends
    // it, so its argument reads as "not editing".
    if (m_workbook && m_workbook->editingStateCallback)
        m_workbook->editingStateCallback(false);
    return true;
}

// An empty message means a silent refusal: no box appears, though the input is still rejected by
// the caller.
void CSheetView::showRefusal(const QString& message, QWidget* over)
{
    if (!message.isEmpty())
        KSUI::showErrorBox(over ? over : this, message);
}

// Stores the open editor's text in its cell. True means that the text was stored or there was
// nothing to do; false means that the input was refused and the editor stays open with the focus,
// so callers must then drop the action that led here.
bool CSheetView::commitEditing()
{
    CSheet* sheet = activeSheet();
    // m_committing makes a nested call, for instance from a focus change or while the message box
    // is up, return at once. A finished commit only hides the widget and leaves m_currentEditor
    // and m_editingCell set, so callers first check that an editor is open.
    if (m_committing || m_editingCell == 0 || !m_currentEditor || !sheet)
        return true;
    m_committing = true;
    IInplaceEditInterface* editor = m_currentEditor;
    QWidget* widget = editor->widget();
    const int column = cellColumn(m_editingCell), row = cellRow(m_editingCell);
    if (editor != m_pageFilterEditor) {
        const QString text = editor->text();
        const Cell cell{sheet, m_editingCell};
        // The old text must be read before setCellInput overwrites it, since it is what restores
        // the cell if the formula proves invalid.
        const QString old = sheet->cellEditText(column, row);
        QString message;
        // The workbook can refuse the text before the cell is touched, so nothing has to be undone
        // on this path.
        if (m_workbook && !m_workbook->acceptCellInput(cell, text, message)) {
            showRefusal(message, widget);
            widget->show();
            widget->setFocus();
            m_committing = false;
            return false;
        }
        sheet->setCellInput(text, column, row);
        // A formula can be checked only once the cell holds it, so the text is stored first and
        // the old input is put back if the formula is not valid.
        const CFormula* formula = cell.formula();
        if (formula && !formula->isValid()) {
            sheet->setCellInput(old, column, row);
            if (m_workbook)
                m_workbook->invalidFormula(loadString("strErrorInvalidFormula"));
            widget->show();
            widget->setFocus();
            if (editor == m_textEditor && m_workbook) {
                const int position = formulaReadableLength(text, m_workbook->culture());
                if (position >= 1) {
                    QTextCursor cursor = m_textEditor->textCursor();
                    // The caret goes behind the part of the formula that could be read. The
                    // document's character count includes the closing paragraph mark, so the last
                    // valid position is one less: five characters count as 6 and allow positions
                    // up to 5.
                    cursor.setPosition(qMin(position, m_textEditor->document()->characterCount() - 1));
                    m_textEditor->setTextCursor(cursor);
                }
            }
            m_committing = false;
            return false;
        }
    }
    widget->hide();
    layoutPanes(currentArea());
    update();
    // The focus moves while m_committing is still set, so a focus-out handler of the editor that
    // calls back here cannot store the text a second time.
    setFocus();
    m_committing = false;
    if (m_workbook && m_workbook->editingStateCallback)
        m_workbook->editingStateCallback(true);
    return true;
}

// Ends the edit without storing anything; this is the Escape path. m_currentEditor keeps pointing
// at the hidden widget, so visibility, not the pointer, tells whether an edit is open.
void CSheetView::closeEditor()
{
    if (m_currentEditor)
        m_currentEditor->widget()->hide();
    if (m_workbook && m_workbook->editingStateCallback)
        m_workbook->editingStateCallback(true);
    update();
    setFocus();
}

// Only key presses in the visible current editor go to editorKey. Its result is passed on to Qt:
// true swallows the key, false lets the editor handle it as usual.
bool CSheetView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_currentEditor || watched != m_currentEditor->widget() ||
        !m_currentEditor->widget()->isVisible())
        return QWidget::eventFilter(watched, event);
    return editorKey(static_cast<QKeyEvent*>(event));
}

bool CSheetView::editorKey(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // This comes before the commit test, because Enter would otherwise end the edit. With Alt
    // removed, the editor sees a plain Enter.
    if (enter && (modifiers & Qt::AltModifier)) {
        // A line break in the text.
        event->setModifiers(modifiers & ~Qt::AltModifier);
        return false;
    }
    // Where the culture's decimal separator is a comma, the keypad's point is sent again as a
    // comma, so keypad 1 . 5 enters 1,5. The new event carries Key_Comma and does not match this
    // test when it passes through the filter itself.
    if (key == Qt::Key_Period && (modifiers & Qt::KeypadModifier) && m_workbook &&
        m_workbook->culture().m_DecimalSeparator == QLatin1Char(',')) {
        QKeyEvent comma(QEvent::KeyPress, Qt::Key_Comma, modifiers, QStringLiteral(","),
                        event->isAutoRepeat(), ushort(event->count()));
        QApplication::sendEvent(m_currentEditor->widget(), &comma);
        return true;
    }
    if (key == Qt::Key_Escape) {
        closeEditor();
        return true;
    }
    if (enter)
        event->setModifiers(modifiers & ~Qt::KeypadModifier);
    const bool commitKey = enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
    // Keys other than Enter and Tab leave the editor only if it reports that the caret is at the
    // edge for that key; until then they move or type inside the text.
    if (!commitKey && !m_currentEditor->isAtEdge(key))
        return false;
    IInplaceEditInterface* committed = m_currentEditor;
    // Taking the focus from the date editor first lets its focus-out handling run before
    // commitEditing reads its text.
    if (committed == m_dateEditor)
        setFocus();
    if (!commitEditing())
        return true;
    CSheet* sheet = activeSheet();
    // Only the text editor moves on to a neighbouring cell, and not after Enter, which stores the
    // text and stays. Tab goes to the next answer cell on a sheet with components and otherwise
    // one cell right or left.
    if (committed == m_textEditor && sheet && !enter) {
        bool moved = false;
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            if (sheet->hasComponents())
                moved = tabToAnswerCell(key == Qt::Key_Backtab);
            else
                moved = moveCurrentCell(key == Qt::Key_Tab ? Qt::Key_Right : Qt::Key_Left, false);
        } else {
            moved = moveCurrentCell(key, false);
        }
        // The move functions change only m_currentCell; the selection follows here. If there was
        // nowhere to go, it stays as it was.
        if (moved) {
            ensureVisible(cellColumn(m_currentCell), cellRow(m_currentCell));
            setSelection(cellColumn(m_currentCell), cellRow(m_currentCell), cellColumn(m_currentCell),
                         cellRow(m_currentCell), false, false, true, true);
        }
    }
    layoutPanes(currentArea());
    update();
    setFocus();
    return true;
}

// Stores the text of the chosen item. An index outside the list, such as the -1 that Escape
// passes, becomes -1 with an empty text and so clears the choice. The cell is written only if the
// workbook accepts it.
void CSheetView::chooseRadioItem(const Cell& cell, int item)
{
    CSheet* sheet = cell.sheet;
    const RadioGroupItems items = m_workbook->radioGroupItems(sheet, cell.column(), cell.row());
    QString text;
    if (item >= 0 && item < items.items.size())
        text = items.items.at(item);
    else
        item = -1;
    QString message;
    if (m_workbook->acceptListChoice(cell, item, message))
        sheet->setCellInput(text, cell.column(), cell.row());
    else
        showRefusal(message, this);
}

// Takes the present state and stores the opposite, written as the boolean word of the workbook's
// language because setCellInput takes text.
void CSheetView::toggleCheckBox(const Cell& cell, bool ticked)
{
    QString message;
    const bool state = !ticked;
    if (m_workbook->acceptCheckBoxInput(cell, state ? 1 : 0, message))
        cell.sheet->setCellInput(boolLiteral(state, m_workbook->language()), cell.column(), cell.row());
    else
        showRefusal(message, this);
}

// Part 1 is the thumb, with fraction giving its place; controlKey uses 0 for minus and 2 for plus.
// Result 0 repaints, 2 shows the refusal, and other results do nothing here.
void CSheetView::scrollBarInput(const Cell& cell, int part, ScrollBarState& state, double fraction)
{
    QString message;
    const int result = m_workbook->acceptScrollBarInput(cell, part, state, message, fraction);
    if (result == 2) {
        hidePopups();
        showRefusal(message, this);
    } else if (result == 0) {
        update();
    }
}

// Maps the pointer to the thumb's travel, keeping one thumb length free at each end. With the
// first button ending at 19, the second starting at 100 and t = 10, pointer 29 gives 0 and pointer
// 90 gives (90 - 29) / 61 = 1. The result is not clamped: pointer 19 gives about -0.16.
double CSheetView::scrollBarFraction(const ScrollBarGeometry& geometry, const QPoint& point) const
{
    const bool v = geometry.vertical;
    const int e1 = v ? geometry.firstButton.bottom() : geometry.firstButton.right();
    const int s2 = v ? geometry.secondButton.top() : geometry.secondButton.left();
    const int t = (v ? geometry.thumb.height() : geometry.thumb.width()) + 1;
    const int pointer = v ? point.y() : point.x();
    const double denominator = double(s2 - t - (e1 + t));
    if (denominator == 0)
        return 0;
    return (pointer - (e1 + t)) / denominator;
}

// Acts on the control under a click; dispatchHit has already selected the cell. Links are handled
// before the lock test, so they work in locked cells, while the rest need an unlocked one.
// Branches that finish reset m_mouseMode, because dispatchHit may have armed a drag selection.
void CSheetView::controlClick(int flags, const HitTestResult& hit, bool touch)
{
    CSheet* sheet = activeSheet();
    if (!sheet || !m_workbook)
        return;
    const Cell cell = sheet->cell(hit.column, hit.row);
    if (flags & HitTestResult::HitHyperlink) {
        m_workbook->hyperlinkClicked(cell);
        m_mouseMode = 0;
        return;
    }
    if (sheet->isCellLocked(hit.column, hit.row))
        return;
    if ((flags & HitTestResult::HitRadioItem) && hit.item >= 0) {
        m_editingCell = cell.address;
        chooseRadioItem(cell, hit.item);
        layoutPanes(currentArea());
        update();
        m_mouseMode = 0;
        return;
    }
    if ((flags & HitTestResult::HitCheckBox) && hit.item >= 0) {
        const CValue& value = cell.value();
        bool ticked = false;
        if (value.isBoolean()) {
            ticked = value.boolean();
        } else if (value.isNumber()) {
            const double n = value.number();
            const double whole = std::round(n);
            // A number counts as ticked if it is non-zero, whole to within 1e-12 and within 32-bit
            // size: 1 and -3 do, 0.5 and 3e9 do not. Text and empty cells count as unticked, so a
            // click ticks them.
            ticked = n != 0 && std::fabs(n) < 2147483648.0 && std::fabs(n - whole) <= 1e-12;
        }
        toggleCheckBox(cell, ticked);
        layoutPanes(currentArea());
        update();
        m_mouseMode = 0;
        return;
    }
    if ((flags & HitTestResult::HitAttachment) && hit.item >= 0) {
        m_editingCell = cell.address;
        if (m_workbook->attachmentClicked(cell, hit.item, hit.pointX, hit.pointY)) {
            layoutPanes(currentArea());
            update();
            m_mouseMode = 0;
            setOwnCursor(Qt::ArrowCursor);
        }
        return;
    }
    if (flags & (HitTestResult::HitDropDown | HitTestResult::HitPivotButton)) {
        // A single tap does not open the popup; the second tap of a double tap does, through
        // touchTap.
        if (touch)
            return;
        const int kind = sheet->cellControlKind(hit.column, hit.row);
        if ((kind >= 2 && kind <= 4) || kind == 10 || kind == 11) {
            if (startEditing(QString(), true)) {
                m_currentEditor->moveCursorToEnd();
                m_mouseMode = 0;
            }
        }
        return;
    }
    if (flags & HitTestResult::HitScrollBar) {
        ScrollBarState state = m_workbook->scrollBarState(sheet, hit.column, hit.row);
        const CellPaintRecord* record = nullptr;
        for (const SheetPane& pane : m_panes) {
            if ((record = pane.findCell(hit.column, hit.row)))
                break;
        }
        if (!record || !record->scrollBar)
            return;
        const ScrollBarGeometry geometry = *record->scrollBar;
        // Pressing the thumb only starts a drag. State and geometry are copied because
        // mouseMoveEvent needs them long after this call. The value 0x040 is kModeThumb in
        // sheet_view_input.cpp, and 0x010 below is kModeExtend.
        if (hit.item == 1) {
            m_mouseMode = 0x040;
            m_dragBarCell = cell;
            m_dragBarState = std::make_unique<ScrollBarState>(state);
            m_dragBarGeometry = geometry;
            return;
        }
        scrollBarInput(cell, hit.item, state, scrollBarFraction(geometry, QPoint(hit.pointX, hit.pointY)));
        m_mouseMode &= ~0x010;
    }
}

// Keyboard counterpart of controlClick for the first cell of the only selected range. True means
// that the key was used and the layout refreshed; false lets keyPressEvent go on to movement or
// editing.
bool CSheetView::controlKey(QKeyEvent* event)
{
    CSheet* sheet = activeSheet();
    if (!sheet || !m_workbook || sheet->selection().ranges().size() != 1)
        return false;
    const CellAddress first = sheet->selection().ranges().front().first;
    const int column = cellColumn(first), row = cellRow(first);
    if (sheet->isCellLocked(column, row))
        return false;
    const Cell cell{sheet, first};
    const int key = event->key();
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    switch (sheet->cellControlKind(column, row)) {
    case 5:
        if (plain && key == Qt::Key_Space) {
            const RadioGroupItems items = m_workbook->radioGroupItems(sheet, column, row);
            const int count = int(items.items.size());
            // Space steps through the items and wraps: with three items, selected 2 gives 0, and
            // -1 also gives 0. An empty list passes -1, which avoids a division by zero.
            chooseRadioItem(cell, count > 0 ? (items.selected + 1) % count : -1);
        } else if (plain && key == Qt::Key_Escape) {
            chooseRadioItem(cell, -1);
        } else {
            return false;
        }
        break;
    case 6:
        if (!(plain && (key == Qt::Key_Return || key == Qt::Key_Enter)))
            return false;
        m_workbook->attachmentClicked(cell, 2, -1, -1);
        break;
    case 7:
        if (!(plain && key == Qt::Key_Space))
            return false;
        toggleCheckBox(cell, m_workbook->checkBoxState(sheet, column, row).state != 0);
        break;
    case 9: {
        // Modifiers are not tested here, since many keyboards need Shift to type a plus.
        if (key != Qt::Key_Plus && key != Qt::Key_Minus)
            return false;
        ScrollBarState state = m_workbook->scrollBarState(sheet, column, row);
        QString message;
        const int result =
            m_workbook->acceptScrollBarInput(cell, key == Qt::Key_Plus ? 2 : 0, state, message, state.value);
        // On acceptance the new value is taken from state and stored in the cell as plain text.
        if (result == 0) {
            CValue value;
            value.setNumber(state.value);
            sheet->setCellInput(valueToPlainText(m_workbook->valueManager(), value), column, row);
        } else if (result == 2) {
            showRefusal(message, this);
        }
        break;
    }
    default:
        return false;
    }
    layoutPanes(currentArea());
    update();
    return true;
}

// The keyboard opens the menu for the first selected cell, the mouse for the cell under the
// pointer. A cell outside the selection is selected first, while one inside keeps the selection.
// If no cell applies, showCellMenu receives an empty Cell.
void CSheetView::contextMenuEvent(QContextMenuEvent* event)
{
    CSheet* sheet = activeSheet();
    if (!sheet || !m_workbook || m_workbook->updateCount() > 0) {
        QWidget::contextMenuEvent(event);
        return;
    }
    Cell cell;
    if (event->reason() == QContextMenuEvent::Keyboard) {
        if (!sheet->selection().ranges().empty())
            cell = Cell{sheet, sheet->selection().ranges().front().first};
    } else {
        HitTestResult hit;
        const int flags = hitTest(event->pos().x(), event->pos().y(), hit);
        if (flags & HitTestResult::HitCell) {
            cell = sheet->cell(hit.column, hit.row);
            if (!sheet->selection().containsCell(cell.address))
                setSelection(hit.column, hit.row, hit.column, hit.row, false, true, true, true);
        }
    }
    m_workbook->showCellMenu(cell);
}

} // namespace KS
