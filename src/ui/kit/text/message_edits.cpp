#include "ui/kit/text/message_edits.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/ui/text/bounded_edit.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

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
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setFixedSize(800, 300);
    auto* layout = new QVBoxLayout(&dialog);
    auto* caption = new QLabel(label, &dialog);
    caption->setVisible(!label.isEmpty());
    layout->addWidget(caption);
    // The text may come from the server: shown bounded, and read back as given
    // until the user changes it, so an untouched OK returns it unchanged.
    auto* edit = new MessageTextEdit(&dialog);
    edit->setAcceptRichText(false);
    edit->setPlainText(text);
    // No variables here: the edit's own menu.
    QObject::connect(edit, &MessageTextEdit::menuRequested, &dialog,
                     [](QMenu* menu, QPoint globalPos, const std::function<void(QString)>&) {
                         menu->exec(globalPos);
                         delete menu;
                     });
    layout->addWidget(edit, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QObject::tr("Cancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    edit->setFocus();
    bool ok = dialog.exec() == QDialog::Accepted;
    while (ok && edit->toPlainText().isEmpty()) {
        if (KS::ErrorManager* errors = KS::AppContext::errorManager())
            errors->addMessage(QObject::tr("validCommentsCantBeEmpty"), 1, true);
        ok = dialog.exec() == QDialog::Accepted;
    }
    if (accepted)
        *accepted = ok;
    return ok ? edit->toPlainText() : QString();
}

} // namespace KSUI
