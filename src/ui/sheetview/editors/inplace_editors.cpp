/*
 * Implements the editors that the grid places over a cell: text, combo, date, time and pivot
 * filter. openEditor() raises the opening flag while it fills, places and focuses the widget, so
 * that change handlers can tell set-up from user input. The combo and date editors commit by
 * themselves when the user picks a value, going through the parent grid with internalChange
 * raised. The two flags live in the shared interface and must be lowered again after use, or later
 * picks would be ignored.
 */
#include "ui/sheetview/editors/inplace_editors.h"

#include "sheet/value/serial_date.h"
#include "sheet/workbook/workbook.h"
#include "ui/sheetview/painting/cell_control_metrics.h"
#include "ui/sheetview/sheet_view.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QValidator>

namespace KS {

namespace {

// Commits through the grid when the editor lives in one.
void commitThroughGrid(QWidget* editor, IInplaceEditInterface* face)
{
    // With a parent that is not a CSheetView nothing is committed, and the flag stays untouched.
    auto* grid = qobject_cast<CSheetView*>(editor->parentWidget());
    if (!grid)
        return;
    // Raised around the commit so that a change signal it causes in this editor does not start a
    // second commit.
    face->internalChange = true;
    grid->commitEditing();
    face->internalChange = false;
}

// The grid sees the editor's events before the editor does. The widget stays hidden until
// openEditor() shows it.
void prepareEditorWidget(QWidget* editor, QWidget* grid)
{
    editor->installEventFilter(grid);
    editor->hide();
}

} // namespace

// ---- text ----

CInplaceEdit::CInplaceEdit(QWidget* grid) : KSUI::AutoCompleteTextEdit(grid)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::NoWrap);
    setMinimumSize(0, 0);
    setAcceptRichText(false);
    // Follows the text while the user types; resizeToFitContent() ignores the signal until the
    // first opening has finished.
    connect(this, &QTextEdit::textChanged, this, &CInplaceEdit::resizeToFitContent);
    prepareEditorWidget(this, grid);
}

QString CInplaceEdit::text() const
{
    return toPlainText().remove(QLatin1Char('\r'));
}

void CInplaceEdit::setText(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    setPlainText(shown);
}

void CInplaceEdit::setWrap(QTextEdit::LineWrapMode mode)
{
    m_wrap = mode != QTextEdit::NoWrap;
    setLineWrapMode(mode);
}

void CInplaceEdit::openEditor(const QString& text, const QRect& rect, bool)
{
    // setText() below emits textChanged; with this flag up, no resize runs against the geometry of
    // the previous cell.
    opening = true;
    setText(text);
    // Typing goes on after the text that opened the editor.
    moveCursorToEnd();
    setGeometry(rect);
    // QRect::right() is left + width - 1, so this is one pixel less than the rectangle each way:
    // 80 x 20 gives 79 x 19. The fixed size of the previous opening still limits setGeometry(),
    // which is why the size is set again here.
    const QSize size(rect.right() - rect.left(), rect.bottom() - rect.top());
    setMinimumSize(size);
    setFixedSize(size);
    show();
    setFocus(Qt::OtherFocusReason);
    opening = false;
    m_resizeReady = true;
    // The change signal from setText() was ignored, so text already larger than the cell is fitted
    // now.
    resizeToFitContent();
}

void CInplaceEdit::clear()
{
    QTextEdit::clear();
    // Detaches the completer, so that suggestions set for one cell do not show up in the next.
    setCompleter(nullptr);
}

void CInplaceEdit::moveCursorToEnd()
{
    moveCursor(QTextCursor::End, QTextCursor::MoveAnchor);
}

// Takes line breaks, not wrapped rows, as the borders for Up and Down. In "ab\ncd" with the cursor
// at 1, Up leaves the text, but Down does not because of the break at index 2. At position 4 it is
// the other way round.
bool CInplaceEdit::isAtEdge(int key) const
{
    const QString content = toPlainText();
    const int position = textCursor().position();
    // The document separates lines by paragraph separators; typed breaks may be either.
    auto isBreak = [](QChar c) {
        return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QLatin1Char('\r');
    };
    switch (key) {
    case Qt::Key_Left:
        return position == 0;
    case Qt::Key_Right:
        return position >= content.size();
    case Qt::Key_Up:
        for (int i = 0; i < position && i < content.size(); ++i) {
            if (isBreak(content.at(i)))
                return false;
        }
        return true;
    case Qt::Key_Down:
        for (int i = position; i < content.size(); ++i) {
            if (isBreak(content.at(i)))
                return false;
        }
        return true;
    default:
        return false;
    }
}

// Grows the editor but does not shrink it: setFixedSize() also raises the minimum that the next
// call compares with. From a minimum of 79, content 120 wide gives 119; if the text then needs
// only 90, the width stays 119. When wrapping, the width is the current one, so only the height
// can grow.
void CInplaceEdit::resizeToFitContent()
{
    if (opening || !m_resizeReady)
        return;
    const int w = m_wrap ? width() : int(document()->idealWidth()) + 2 * int(document()->documentMargin());
    const int h = int(document()->size().height());
    const bool wider = w > minimumWidth();
    const bool taller = h > minimumHeight();
    if (wider && taller)
        setFixedSize(w - 1, h - 1);
    else if (wider)
        setFixedSize(w - 1, height());
    else if (taller)
        setFixedSize(width(), h - 1);
}

// ---- combo ----

CInplaceCombo::CInplaceCombo(QWidget* grid) : QComboBox(grid)
{
    setStyle(cellPaintStyle());
    setFrame(false);
    // A combo box has a line edit only while it is editable.
    if (lineEdit())
        lineEdit()->setFrame(false);
    // textActivated comes from a choice by the user, even of the item already current, and not
    // from setCurrentIndex().
    connect(this, &QComboBox::textActivated, this, &CInplaceCombo::onCurrentTextChanged);
    prepareEditorWidget(this, grid);
}

QString CInplaceCombo::text() const
{
    return currentText().remove(QLatin1Char('\r'));
}

void CInplaceCombo::setText(const QString& text)
{
    internalChange = true;
    // Only an exact, case-sensitive match selects an item. Otherwise an editable combo takes the
    // free text, while a fixed list keeps its current item.
    const int index = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        setCurrentIndex(index);
    else if (isEditable())
        setEditText(text);
    internalChange = false;
}

void CInplaceCombo::openEditor(const QString& text, const QRect& rect, bool openPopup)
{
    opening = true;
    // An empty text leaves the current item as it is.
    if (!text.isEmpty())
        setText(text);
    setGeometry(rect);
    show();
    setFocus(Qt::OtherFocusReason);
    opening = false;
    if (!openPopup)
        return;
    // Opened by a press on the grid, the list is shown before that click ends:
    // its release reaches the list and would close it at once.
    m_keepOpenOnRelease = QGuiApplication::mouseButtons() != Qt::NoButton;
    showPopup();
    // The release reaches the list's frame or its item area, whichever Qt picks.
    view()->viewport()->installEventFilter(this);
    if (QWidget* container = view()->parentWidget())
        container->installEventFilter(this);
}

void CInplaceCombo::hidePopup()
{
    // However the list closes, the flag must not survive to swallow a release in the next one.
    m_keepOpenOnRelease = false;
    QComboBox::hidePopup();
}

bool CInplaceCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view()->parentWidget() || watched == view()->viewport()) {
        // The list may open over the cell: that release, on an item or not, chooses nothing.
        if (event->type() == QEvent::MouseButtonRelease && m_keepOpenOnRelease) {
            m_keepOpenOnRelease = false;
            // Returning true keeps the release from the list, so it neither picks an item nor
            // closes the list. It is done once per opening.
            return true;
        }
        // A new press means the user is now acting on the list itself, so the release that follows
        // has to count.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            m_keepOpenOnRelease = false;
    }
    return QComboBox::eventFilter(watched, event);
}

void CInplaceCombo::clear()
{
    // Emptying the list changes the current text, which must not be taken for a choice.
    internalChange = true;
    QComboBox::clear();
    internalChange = false;
}

void CInplaceCombo::onCurrentTextChanged()
{
    // The workbook marks its own filling with this property as well.
    if (opening || internalChange || property("internalChange").toBool())
        return;
    commitThroughGrid(this, this);
}

// ---- date ----

CInplaceDate::CInplaceDate(QWidget* grid, CWorkbook* workbook) : QDateEdit(grid), m_workbook(workbook)
{
    setStyle(cellPaintStyle());
    setFrame(false);
    lineEdit()->setFrame(false);
    lineEdit()->setEnabled(true);
    // Has to come before calendarWidget() below, which returns null while the calendar popup is
    // off.
    setCalendarPopup(true);
    // The culture's short date pattern reads the same in Qt's format syntax.
    if (m_workbook && !m_workbook->culture().m_ShortDateFormat.isEmpty())
        setDisplayFormat(m_workbook->culture().m_ShortDateFormat);
    connect(this, &QDateEdit::userDateChanged, this, &CInplaceDate::onUserDateChanged);
    // A day picked in the calendar is the answer even when it is the day the
    // calendar opened on (today for an empty cell), which changes no date.
    if (QCalendarWidget* calendar = calendarWidget()) {
        calendar->setDateEditAcceptDelay(5000);
        connect(calendar, &QCalendarWidget::clicked, this, &CInplaceDate::onDayPicked);
        connect(calendar, &QCalendarWidget::activated, this, &CInplaceDate::onDayPicked);
    }
    prepareEditorWidget(this, grid);
}

// Writes the date with the same culture pattern that setText() parses by; without a workbook or a
// pattern, the locale's short format is used.
QString CInplaceDate::text() const
{
    if (m_workbook && !m_workbook->culture().m_ShortDateFormat.isEmpty())
        return date().toString(m_workbook->culture().m_ShortDateFormat);
    return QLocale().toString(date(), QLocale::ShortFormat);
}

void CInplaceDate::setText(const QString& text)
{
    internalChange = true;
    bool ok = false;
    const double serial = m_workbook ? parseDateTimeText(text, m_workbook->culture(), ok) : 0.0;
    // A single character is a keystroke that started the edit, not a date, so "7" begins at today
    // even if it parses. Text that fails to parse also gives today.
    setDate(ok && text.size() > 1 ? serialToQDate(serial) : QDate::currentDate());
    internalChange = false;
}

void CInplaceDate::openEditor(const QString& text, const QRect& rect, bool openPopup)
{
    opening = true;
    setText(text);
    show();
    setGeometry(rect);
    setFocus(Qt::OtherFocusReason);
    if (text.size() == 1) {
        // Editing started by typing: the character reaches the date field.
        const QKeySequence sequence(text);
        QKeyEvent press(QEvent::KeyPress, sequence.isEmpty() ? 0 : int(sequence[0]), Qt::NoModifier, text);
        // Called directly rather than sent as an event, so the grid's event filter does not see
        // this key. It runs while opening is set, so the date change it makes is not committed.
        QDateEdit::keyPressEvent(&press);
    }
    if (openPopup)
        showCalendarBelow();
    opening = false;
}

void CInplaceDate::showCalendarBelow()
{
    QCalendarWidget* calendar = calendarWidget();
    QWidget* popup = calendar ? calendar->window() : nullptr;
    if (!popup)
        return;
    // Runs with opening set by openEditor(), so this selection is not mistaken for a pick.
    calendar->setSelectedDate(date());
    const QSize size = popup->sizeHint();
    QPoint below = mapToGlobal(QPoint(0, height()));
    // In right-to-left layouts the right edges line up: a 250 wide calendar under a 100 wide
    // editor moves 150 to the left.
    if (layoutDirection() == Qt::RightToLeft)
        below.rx() += width() - size.width();
    QScreen* screen = QGuiApplication::screenAt(below);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Keeps the calendar on the screen. Past the right border it slides left: 250 wide on an area
    // ending at 1919, it starts at 1669 at most. Past the bottom it goes above the editor, and the
    // top of the area has the last word.
    if (screen) {
        const QRect area = screen->availableGeometry();
        if (below.x() + size.width() > area.right())
            below.setX(area.right() - size.width());
        if (below.y() + size.height() > area.bottom())
            below.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
        below.setY(qMax(below.y(), area.top()));
    }
    popup->move(below);
    popup->show();
}

void CInplaceDate::clear()
{
    internalChange = true;
    QDateEdit::clear();
    internalChange = false;
}

void CInplaceDate::onUserDateChanged(const QDate&)
{
    if (opening || internalChange)
        return;
    // Typing changes the date section by section, so a change commits only while the calendar is
    // open; typed dates wait for the grid to commit.
    QCalendarWidget* calendar = calendarWidget();
    if (calendar && calendar->window()->isVisible())
        commitThroughGrid(this, this);
}

void CInplaceDate::onDayPicked(const QDate&)
{
    // A new day has already been committed from its selection, closing the editor.
    if (opening || internalChange || !isVisible())
        return;
    commitThroughGrid(this, this);
}

// ---- time ----

CInplaceTime::CInplaceTime(QWidget* grid) : QTimeEdit(grid)
{
    setStyle(cellPaintStyle());
    setDisplayFormat(QStringLiteral("HH:mm:ss"));
    lineEdit()->setFrame(false);
    prepareEditorWidget(this, grid);
}

QString CInplaceTime::text() const
{
    return lineEdit()->text();
}

void CInplaceTime::setText(const QString& text)
{
    // validate() may alter its argument, so it gets a copy. Incomplete but possible input counts
    // as usable here; only Invalid falls back to the current time, so 14:27:45 gives 14:27:00.
    QString probe = text;
    int position = 0;
    if (validate(probe, position) != QValidator::Invalid) {
        setTime(dateTimeFromText(text).time());
    } else {
        // Typing "0930" fills the hours and minutes only: the seconds start at zero.
        const QTime now = QTime::currentTime();
        setTime(QTime(now.hour(), now.minute()));
    }
}

void CInplaceTime::openEditor(const QString& text, const QRect& rect, bool)
{
    opening = true;
    setText(text);
    show();
    setGeometry(rect);
    setFocus(Qt::OtherFocusReason);
    opening = false;
}

void CInplaceTime::clear()
{
    QTimeEdit::clear();
}

// ---- pivot page filter ----

CInplacePageFilter::CInplacePageFilter(QWidget* grid) : CPivotFilterPopup(grid)
{
    setStyle(cellPaintStyle());
    prepareEditorWidget(this, grid);
}

// Only places the popup; its rows come from openFor(). The text is unused, and captions are loaded
// anew in case the language has changed.
void CInplacePageFilter::openEditor(const QString&, const QRect& rect, bool)
{
    opening = true;
    retranslate();
    show();
    QWidget* parent = parentWidget();
    const int parentWidth = parent ? parent->width() : rect.right() + 1;
    const int parentHeight = parent ? parent->height() : rect.bottom() + 1 + height();
    const int right = qMin(rect.right(), parentWidth - 1);
    // Lines up the popup's right edge with the cell's, or starts at 0 when that would leave the
    // parent: 200 wide, a cell ending at 350 gives 150, one ending at 150 gives 0.
    const int x = rect.right() < width() ? 0 : right - width();
    int y = rect.bottom();
    // Moves up when the space below is too small: 400 high under a cell ending at 500 in an 800
    // high parent goes to 400.
    if (y + height() > parentHeight)
        y = qMax(0, parentHeight - height());
    move(x, y);
    raise();
    setFocus(Qt::OtherFocusReason);
    opening = false;
}

void CInplacePageFilter::clear()
{
    internalChange = true;
    // Also drops the filter, so openFor() has to run again before OK can store a choice.
    reset();
    internalChange = false;
}

} // namespace KS
