#include "ui/kit/text/rich_text_edit_dialog.h"

#include "ui/kit/text/message_edits.h"
#include "ui/kit/text/rich_text_edit.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace KSUI {

RichTextEditDialog::RichTextEditDialog(const QString& title, const QString& label, const QString& text,
                                       QWidget* parent)
    : QDialog(parent), m_editor(new RichTextEdit(this))
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(label, this));
    layout->addWidget(m_editor, 1);
    m_editor->textArea()->setHtml(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString RichTextEditDialog::html() const
{
    return m_editor->html();
}

} // namespace KSUI
