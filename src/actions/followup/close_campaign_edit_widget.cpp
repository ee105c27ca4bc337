/*
 * Edits whether closing sends a message and whether that message carries two attachments. The
 * constructor copies the action's config into m_config and fills the boxes from it; applyChanges
 * reads the boxes back and copies m_config into the action's config as its last step.
 */
#include "actions/followup/close_campaign_edit_widget.h"

#include "model/action/ks_action.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace KSUI {

namespace {

const KS::ActionCampaignCloseConfig& closeConfigOf(KS::CKsAction* action)
{
    // Static because a reference to it is returned; a null action or another config type gets
    // these defaults.
    static const KS::ActionCampaignCloseConfig none;
    auto* config = action ? dynamic_cast<const KS::ActionCampaignCloseConfig*>(action->config()) : nullptr;
    return config ? *config : none;
}

} // namespace

CloseCampaignEditWidget::CloseCampaignEditWidget(KS::CKsAction* action, QWidget* parent)
    : BaseEditActionWidget(action, parent), m_config(closeConfigOf(action)),
      m_sendMessage(new QCheckBox(tr("Send closure message"), this)),
      m_attachQst(new QCheckBox(tr("Attach Qst"), this)),
      m_attachHisto(new QCheckBox(tr("Attach Histo"), this))
{
    editorLayout()->addWidget(m_sendMessage);
    editorLayout()->addWidget(m_attachQst);
    editorLayout()->addWidget(m_attachHisto);
    editorLayout()->addStretch(1);
    connect(m_sendMessage, &QCheckBox::toggled, this, &CloseCampaignEditWidget::onSendMessageToggled);
    // Ticking this box runs onSendMessageToggled, which clears both attachment boxes, so the
    // stored attachment choices have to be set after it.
    m_sendMessage->setChecked(m_config.DoSendMessage);
    m_attachQst->setChecked(m_config.AttachQst);
    m_attachHisto->setChecked(m_config.AttachHisto);
    // A new box is already unticked, so setChecked(false) emitted no signal and the attachment
    // boxes are still enabled here.
    if (!m_config.DoSendMessage) {
        m_attachQst->setEnabled(false);
        m_attachHisto->setEnabled(false);
    }
}

void CloseCampaignEditWidget::onSendMessageToggled(bool checked)
{
    m_attachQst->setChecked(false);
    m_attachHisto->setChecked(false);
    m_attachQst->setEnabled(checked);
    m_attachHisto->setEnabled(checked);
}

bool CloseCampaignEditWidget::applyChanges()
{
    auto* target = action() ? dynamic_cast<KS::ActionCampaignCloseConfig*>(action()->config()) : nullptr;
    if (!target || !applyCommonFields(m_config))
        return false;
    m_config.DoSendMessage = m_sendMessage->isChecked();
    // The attach choices only mean something while a message is sent.
    if (m_config.DoSendMessage) {
        m_config.AttachQst = m_attachQst->isChecked();
        m_config.AttachHisto = m_attachHisto->isChecked();
    }
    target->copyFrom(m_config);
    return true;
}

} // namespace KSUI
