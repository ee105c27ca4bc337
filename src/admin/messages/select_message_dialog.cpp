#include "admin/messages/select_message_dialog.h"

#include "admin/messages/message_dialog.h"
#include "admin/messages/message_table_model.h"
#include "admin/messages/messages_resources.h"
#include "core/number/units.h"
#include "model/model/ks_model.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace KSUI {

SelectMessageDialog::SelectMessageDialog(int type, const QString& title, const QString& text,
                                         KS::CKsModel* model)
    : QDialog(nullptr), m_model(model)
{
    initMessageResources();
    setWindowTitle(title);
    // Room for the question on a line or two rather than a narrow column.
    setMinimumWidth(KS::scaleFrom96Dpi(440));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(64, 64));
    icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    top->addWidget(icon, 1);
    auto* label = new QLabel(text, this);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setWordWrap(true);
    top->addWidget(label);
    layout->addLayout(top, 1);

    auto* choice = new QHBoxLayout;
    m_combo = new QComboBox(this);
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    static const QIcon editIcon(QStringLiteral(":/svgicons/edit-message"));
    m_edit = new QToolButton(this);
    m_edit->setIcon(editIcon);
    m_edit->setToolTip(tr("Edit message"));
    choice->addWidget(m_combo);
    choice->addWidget(m_edit);
    layout->addLayout(choice);

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    layout->addWidget(buttons);

    if (model) {
        for (KS::CKsMessage* message : model->messages().messagesOfType(type))
            m_combo->addItem(message->name(), QVariant::fromValue(QPointer<KS::CKsMessage>(message)));
    }
    m_edit->setEnabled(m_combo->count() > 0);
    connect(m_edit, &QToolButton::pressed, this, &SelectMessageDialog::onEdit);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

KS::CKsMessage* SelectMessageDialog::selectedMessage() const
{
    // Guarded: a refresh of the model may have deleted the message meanwhile.
    return m_combo->currentIndex() < 0 ? nullptr
                                       : m_combo->currentData().value<QPointer<KS::CKsMessage>>().data();
}

void SelectMessageDialog::onEdit()
{
    KS::CKsMessage* message = selectedMessage();
    if (!message)
        return;
    // The editor works on a copy: the model's message stays as the server has
    // it, and a refresh that deletes it during the modal loop loses no edit.
    KS::CKsMessage edited;
    edited.assign(*message);
    const int index = m_combo->currentIndex();
    MessageDialog dialog(nullptr);
    if (!dialog.edit(&edited, m_model, nullptr))
        return;
    // The choice becomes the dialog's own copy, alive as long as the dialog.
    KS::CKsMessage* kept = m_combo->itemData(index).value<QPointer<KS::CKsMessage>>().data();
    if (!kept || kept->parent() != this) {
        kept = new KS::CKsMessage;
        kept->setParent(this);
    }
    kept->assign(edited);
    m_combo->setItemData(index, QVariant::fromValue(QPointer<KS::CKsMessage>(kept)));
}

} // namespace KSUI
