/*
 * Offers completions in a popup for the word being typed and inserts the chosen one's missing
 * tail. A key press goes to QTextEdit first, then the word under the cursor becomes the
 * completer's prefix and the popup opens or hides. The chosen entry returns through activated to
 * insertCompletion().
 */
#include "ui/kit/text/auto_complete_text_edit.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextCursor>

namespace KSUI {

AutoCompleteTextEdit::AutoCompleteTextEdit(QWidget* parent) : QTextEdit(parent) {}

void AutoCompleteTextEdit::setCompleter(QCompleter* completer)
{
    // Without this, setting the same completer again would connect it twice and insert each choice
    // twice.
    if (m_completer)
        m_completer->disconnect(this);
    m_completer = completer;
    if (!m_completer)
        return;
    m_completer->setWidget(this);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    connect(m_completer, QOverload<const QString&>::of(&QCompleter::activated), this,
            &AutoCompleteTextEdit::insertCompletion);
}

QString AutoCompleteTextEdit::textUnderCursor() const
{
    QTextCursor cursor = textCursor();
    cursor.select(QTextCursor::WordUnderCursor);
    return cursor.selectedText();
}

void AutoCompleteTextEdit::insertCompletion(const QString& completion)
{
    // A shared completer signals each connected edit; only the one it is attached to may insert.
    if (!m_completer || m_completer->widget() != this)
        return;
    // Only the tail is added, so typed letters keep their case: prefix "HEL" with "hello" gives
    // extra 2 and "HELlo".
    const int extra = completion.length() - m_completer->completionPrefix().length();
    QTextCursor cursor = textCursor();
    // Stepping left first keeps EndOfWord on the typed word when the cursor already stands at its
    // end.
    cursor.movePosition(QTextCursor::Left);
    cursor.movePosition(QTextCursor::EndOfWord);
    if (extra > 0)
        cursor.insertText(completion.right(extra));
    setTextCursor(cursor);
}

void AutoCompleteTextEdit::focusInEvent(QFocusEvent* event)
{
    // A shared completer follows the edit that has the focus.
    if (m_completer)
        m_completer->setWidget(this);
    QTextEdit::focusInEvent(event);
}

void AutoCompleteTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (m_completer && m_completer->popup() && m_completer->popup()->isVisible()) {
        switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Left unaccepted, these keys go to the completer, which picks an entry or closes the
            // popup.
            event->ignore();
            return;
        default:
            break;
        }
    }
    const bool shortcut = event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_E;
    if (!m_completer || !shortcut)
        QTextEdit::keyPressEvent(event);
    const bool ctrlOrShift = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (!m_completer || (ctrlOrShift && event->text().isEmpty()))
        return;
    static const QString endOfWord = QStringLiteral("~!@#$%^&*()_+{}|:\"<>?,./;'[]\\-=");
    const QString prefix = textUnderCursor();
    const bool otherModifier = event->modifiers() != Qt::NoModifier &&
                               !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
    // Ctrl+E skips these tests and completes even a short prefix; otherwise "he" hides the popup
    // and "hel" opens it.
    if (!shortcut && (otherModifier || event->text().isEmpty() || prefix.length() < 3 ||
                      endOfWord.contains(event->text().right(1)))) {
        m_completer->popup()->hide();
        return;
    }
    if (prefix != m_completer->completionPrefix())
        m_completer->setCompletionPrefix(prefix);
    QAbstractItemView* popup = m_completer->popup();
    QRect rect(0, 0, popup->sizeHintForColumn(0) + popup->verticalScrollBar()->sizeHint().width(), height());
    m_completer->complete(rect);
}

} // namespace KSUI
