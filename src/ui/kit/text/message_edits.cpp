#include "ui/kit/text/message_edits.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/ui/text/bounded_edit.h"

#include <QContextMenuEvent>
#include <QInputDialog>
#include <QMenu>
#include <QTextDocument>

namespace KSUI {

namespace {
QString variableText(const QString& var)
{
    return QStringLiteral("[[%1]]").arg(var);
}
} // namespace

MessageLineEdit::MessageLineEdit(QWidget* parent) : QLineEdit(parent)
{
    grabGesture(Qt::TapAndHoldGesture);
}

void MessageLineEdit::insertVariable(const QString& var)
{
    insert(variableText(var));
}

void MessageLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    emit menuRequested(menu, event->globalPos(), [this](const QString& var) { insertVariable(var); });
}

MessageTextEdit::MessageTextEdit(QWidget* parent) : QTextEdit(parent)
{
    grabGesture(Qt::TapAndHoldGesture);
}

void MessageTextEdit::setHtml(const QString& html)
{
    setBoundedHtml(this, html);
    keepGiven(html, true);
}

void MessageTextEdit::setPlainText(const QString& text)
{
    setBoundedPlainText(this, text);
    keepGiven(text, false);
}

QString MessageTextEdit::toHtml() const
{
    if (!showsGiven())
        return QTextEdit::toHtml();
    if (m_givenHtml)
        return m_given;
    // Plain text reads back as the HTML of its own document, which nobody lays out.
    QTextDocument given;
    given.setDefaultFont(document()->defaultFont());
    given.setPlainText(m_given);
    return given.toHtml();
}

QString MessageTextEdit::toPlainText() const
{
    return showsGiven() && !m_givenHtml ? m_given : QTextEdit::toPlainText();
}

void MessageTextEdit::keepGiven(const QString& text, bool html)
{
    // Any change of the document after this one, typed, formatted or set
    // through QTextEdit, ends it: what is shown is then what is read back.
    disconnect(m_changeWatch);
    m_given = text;
    m_givenHtml = html;
    m_givenDocument = document();
    m_changeWatch = connect(document(), &QTextDocument::contentsChanged, this, [this] {
        disconnect(m_changeWatch);
        m_givenDocument.clear();
        m_given.clear();
    });
}

bool MessageTextEdit::showsGiven() const
{
    return m_givenDocument && m_givenDocument == document();
}

void MessageTextEdit::insertVariable(const QString& var)
{
    insertPlainText(variableText(var));
}

void MessageTextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu(event->pos());
    emit menuRequested(menu, event->globalPos(), [this](const QString& var) { insertVariable(var); });
}

QString askComment(QWidget* parent, const QString& title, const QString& label, const QString& text,
                   bool* accepted)
{
    QInputDialog dialog(parent);
    dialog.setOption(QInputDialog::UsePlainTextEditForTextInput);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setFixedSize(800, 300);
    dialog.setTextValue(text);
    dialog.setCancelButtonText(QObject::tr("Cancel"));
    bool ok = dialog.exec() == QDialog::Accepted;
    while (ok && dialog.textValue().isEmpty()) {
        if (KS::ErrorManager* errors = KS::AppContext::errorManager())
            errors->addMessage(QObject::tr("validCommentsCantBeEmpty"), 1, true);
        ok = dialog.exec() == QDialog::Accepted;
    }
    if (accepted)
        *accepted = ok;
    return ok ? dialog.textValue() : QString();
}

} // namespace KSUI
