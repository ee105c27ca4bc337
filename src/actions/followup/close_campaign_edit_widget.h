#pragma once

#include "actions/base/base_edit_action_widget.h"
#include "model/action/action_config.h"

class QCheckBox;

namespace KSUI {

// The close-publication action: whether a closure message goes out, and what it carries.
class CloseCampaignEditWidget : public BaseEditActionWidget
{
    Q_OBJECT
public:
    CloseCampaignEditWidget(KS::CKsAction* action, QWidget* parent = nullptr);
    bool applyChanges() override;

    QCheckBox* sendMessageBox() const { return m_sendMessage; }
    QCheckBox* attachQstBox() const { return m_attachQst; }
    QCheckBox* attachHistoBox() const { return m_attachHisto; }

private:
    void onSendMessageToggled(bool checked);

    KS::ActionCampaignCloseConfig m_config;
    QCheckBox* m_sendMessage;
    QCheckBox* m_attachQst;
    QCheckBox* m_attachHisto;
};

} // namespace KSUI
