/*
 * Lets the user adjust one step of a sequence on a private copy, m_entry. The constructor fills
 * the message combo with the step's own message, then the model's messages of the matching type,
 * loads the flags and hides what the action type does not use. Combo items carry guarded pointers
 * to messages held by m_entry, by the model or by the dialog itself, and editing a message can
 * move an item from the second kind to the third. Accepting runs store(), which copies the current
 * item's message and the flags into m_entry for the caller to read.
 */
#include "actions/combined/sequence_entry_params_dialog.h"

#include "admin/messages/message_dialog.h"
#include "core/number/units.h"
#include "model/action/ks_action.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace KSUI {

// A combo without a selection passes index -1 and gets null. So does an item whose message has
// been deleted since, because the stored QPointer clears itself, so callers test the result each
// time.
KS::CKsMessage* messageOfItem(const QComboBox* combo, int index)
{
    if (!combo || index < 0 || index >= combo->count())
        return nullptr;
    return combo->itemData(index, Qt::UserRole).value<QPointer<KS::CKsMessage>>().data();
}

void setMessageOfItem(QComboBox* combo, int index, KS::CKsMessage* message)
{
    // Guarded: a refresh of the model may delete the message while the combo lists it.
    combo->setItemData(index, QVariant::fromValue(QPointer<KS::CKsMessage>(message)), Qt::UserRole);
}

namespace {

const QIcon& editMessageIcon()
{
    // Built at the first call rather than at program start, when no application object exists yet,
    // and then shared by later dialogs.
    static const QIcon icon(QStringLiteral(":svgicons/edit-message"));
    return icon;
}

} // namespace

SequenceEntryParamsEditDialog::SequenceEntryParamsEditDialog(const KS::SequenceEntry& entry,
                                                             KS::CKsModel* model, QWidget* parent)
    : QDialog(parent), m_entry(entry), m_model(model)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("SequenceEntryEditDialog"));
    resize(400, 300);
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setWindowTitle(tr("Configure Entry"));

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    auto* messageRow = new QHBoxLayout();
    messageRow->setObjectName(QStringLiteral("horizontalLayout"));
    m_messageCombo = new QComboBox(this);
    m_messageCombo->setObjectName(QStringLiteral("messageCombo"));
    m_messageBtn = new QToolButton(this);
    m_messageBtn->setObjectName(QStringLiteral("messageBtn"));
    m_messageBtn->setIcon(editMessageIcon());
    m_messageBtn->setToolTip(tr("Edit the message"));
    messageRow->addWidget(m_messageCombo, 1);
    messageRow->addWidget(m_messageBtn);
    layout->addLayout(messageRow);
    m_doSign = new QCheckBox(tr("Do sign"), this);
    m_doSign->setObjectName(QStringLiteral("doSignChk"));
    m_doCrypt = new QCheckBox(tr("Do crypt"), this);
    m_doCrypt->setObjectName(QStringLiteral("doCryptChk"));
    layout->addWidget(m_doSign);
    layout->addWidget(m_doCrypt);
    m_autoSelect = new QGroupBox(tr("Auto select mode"), this);
    m_autoSelect->setObjectName(QStringLiteral("AutoSelectGp"));
    auto* radios = new QVBoxLayout(m_autoSelect);
    radios->setObjectName(QStringLiteral("verticalLayout_2"));
    m_noAnswer = new QRadioButton(tr("No answer"), m_autoSelect);
    m_noAnswer->setObjectName(QStringLiteral("noAnswerRadio"));
    m_pending = new QRadioButton(tr("Pending"), m_autoSelect);
    m_pending->setObjectName(QStringLiteral("pendingRadio"));
    m_invalidated = new QRadioButton(tr("Invalidated"), m_autoSelect);
    m_invalidated->setObjectName(QStringLiteral("invalidatedRadio"));
    radios->addWidget(m_noAnswer);
    radios->addWidget(m_pending);
    radios->addWidget(m_invalidated);
    layout->addWidget(m_autoSelect);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The step may name an action of another model of the project.
    if (m_model) {
        // The step's own model is asked first and the project only when that finds nothing.
        // m_action may stay null, and onEditMessage() then falls back on m_model.
        m_action = m_model->actions().value(m_entry.AId);
        if (!m_action && m_model->project())
            m_action = m_model->project()->findAction(m_entry.AId);
    }

    // The step's own message goes in first so that it opens selected. Without one, QComboBox
    // selects the first model message added, and accepting stores that one.
    if (!m_entry.message.isEmpty()) {
        m_messageCombo->addItem(m_entry.message.name());
        // The item points at the member itself, not at a copy; onEditMessage() and store()
        // recognise it by this address.
        setMessageOfItem(m_messageCombo, 0, &m_entry.message);
        m_messageCombo->setCurrentIndex(0);
    }
    const int messageType = KS::messageTypeForActionType(m_entry.ActType);
    // A negative type means that the action type has no messages to offer from the model.
    if (m_model && messageType >= 0) {
        const QList<KS::CKsMessage*> messages = m_model->messages().messagesOfType(messageType);
        // These items point at the model's own objects. With the step's message at index 0, the
        // first one added here makes the count 2 and so lands at index 1.
        for (KS::CKsMessage* message : messages) {
            m_messageCombo->addItem(message->name());
            setMessageOfItem(m_messageCombo, m_messageCombo->count() - 1, message);
        }
    }
    // Without a message there is nothing to edit.
    m_messageBtn->setEnabled(m_messageCombo->count() > 0);

    // Any other value leaves the three radios unchecked, which store() turns back into
    // AutoSelectNone.
    switch (m_entry.AutoSelect) {
    case KS::AutoSelectNoAnswer:
        m_noAnswer->setChecked(true);
        break;
    case KS::AutoSelectPending:
        m_pending->setChecked(true);
        break;
    case KS::AutoSelectInvalidated:
        m_invalidated->setChecked(true);
        break;
    default:
        break;
    }
    // Loaded even when the box will be hidden, so that store() writes the same value back for
    // types that do not show it.
    m_doSign->setChecked(m_entry.DoSign);
    m_doCrypt->setChecked(m_entry.DoCryptAnswer);

    // Has to come before adjustSize(), since hidden widgets take no room in the layout.
    updateParamVisibility();
    // Wide enough for the title and long message names.
    setMinimumWidth(KS::scaleFrom96Dpi(360));
    adjustSize();

    connect(m_messageBtn, &QToolButton::pressed, this, &SequenceEntryParamsEditDialog::onEditMessage);
    // store() runs while accept() is still being handled, so m_entry is complete when exec()
    // returns. Cancel skips it.
    connect(this, &QDialog::accepted, this, &SequenceEntryParamsEditDialog::store);
}

// Hides all parameters, then shows those of the action type; a type not listed keeps just the
// button box. Hidden widgets keep their values, and store() still reads them.
void SequenceEntryParamsEditDialog::updateParamVisibility()
{
    m_messageCombo->hide();
    m_messageBtn->hide();
    m_doSign->hide();
    m_doCrypt->hide();
    m_autoSelect->hide();
    switch (m_entry.ActType) {
    case KS::LaunchCampaign:
    case KS::XLFrlSimple:
    case KS::RestitutionQst:
    case KS::LaunchRestitution:
        m_messageCombo->show();
        m_messageBtn->show();
        m_doSign->show();
        m_doCrypt->show();
        break;
    case KS::Relance:
        m_messageCombo->show();
        m_messageBtn->show();
        m_autoSelect->show();
        break;
    case KS::CloseCamp:
        m_messageCombo->show();
        m_messageBtn->show();
        break;
    default:
        break;
    }
}

void SequenceEntryParamsEditDialog::onEditMessage()
{
    // Taken before the modal loop so that the result goes back to the item the edit started from.
    const int index = m_messageCombo->currentIndex();
    KS::CKsMessage* message = messageOfItem(m_messageCombo, index);
    if (!message)
        return;
    // The editor works on a copy: the model's message stays as the server has
    // it, and a refresh that deletes it during the modal loop loses no edit.
    KS::CKsMessage edited;
    edited.assign(*message);
    MessageDialog dialog(this);
    if (!dialog.edit(&edited, m_action ? m_action->model() : m_model.data(), m_action))
        return;
    // The step keeps its own message; one of the model's is replaced by a copy.
    KS::CKsMessage* kept = messageOfItem(m_messageCombo, index);
    // The step's own message is overwritten in place, at once and not on accept, so entry() counts
    // only after an accepted exec. A copy already owned by the dialog is reused: editing a model
    // message twice allocates once. A model message, or one deleted during the edit (null here),
    // gets a new copy.
    if (kept != &m_entry.message && (!kept || kept->parent() != this)) {
        kept = new KS::CKsMessage;
        // The dialog deletes the copy with itself; store() has taken its content by then.
        kept->setParent(this);
    }
    kept->assign(edited);
    setMessageOfItem(m_messageCombo, index, kept);
}

void SequenceEntryParamsEditDialog::store()
{
    // No message chosen stores none, not a stale one.
    const KS::CKsMessage* chosen = messageOfItem(m_messageCombo, m_messageCombo->currentIndex());
    // Null when the combo is empty or the listed message was deleted meanwhile.
    if (!chosen) {
        const KS::CKsMessage none;
        m_entry.message.assign(none);
    } else if (chosen != &m_entry.message) {
        // Copies the content, so the step does not depend on the life of the model's message. The
        // step's own message is already in place and needs no copy.
        m_entry.message.assign(*chosen);
    }
    m_entry.DoSign = m_doSign->isChecked();
    m_entry.DoCryptAnswer = m_doCrypt->isChecked();
    // Stays the result when no radio is checked. Radios in one group box exclude each other, so at
    // most one test below succeeds.
    m_entry.AutoSelect = KS::AutoSelectNone;
    if (m_pending->isChecked())
        m_entry.AutoSelect = KS::AutoSelectPending;
    else if (m_noAnswer->isChecked())
        m_entry.AutoSelect = KS::AutoSelectNoAnswer;
    else if (m_invalidated->isChecked())
        m_entry.AutoSelect = KS::AutoSelectInvalidated;
}

} // namespace KSUI
