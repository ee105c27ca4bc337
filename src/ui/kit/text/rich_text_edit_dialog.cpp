/*
 * Wraps a RichTextEdit in a fixed-size dialog: the HTML passed in fills the editor, and html()
 * reads back what it holds.
 */
#include "ui/kit/text/rich_text_edit_dialog.h"

#include "ui/kit/text/message_edits.h"
#include "ui/kit/text/rich_text_edit.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace KSUI {

RichTextEditDialog::RichTextEditDialog(const QString& title, const QString& label, const QString& text,
                                       QWidget* parent)
    : QDialog(parent), m_editor(new RichTextEdit(this))
{
    setWindowTitle(title);
    setFixedSize(800, 300);
    m_editor->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_editor->textArea()->setHtml(text);
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(label, this);
    // Hidden rather than left empty, so that the layout gives it no room.
    if (label.isEmpty())
        caption->hide();
    layout->addWidget(caption);
    // The stretch of 1 gives the editor the height the caption and buttons leave.
    layout->addWidget(m_editor, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString RichTextEditDialog::html() const
{
    // Can still be read after the dialog closes, as the editor lives as long as the dialog.
    return m_editor->html();
}

} // namespace KSUI
