#pragma once

#include "actions/base/base_edit_action_widget.h"
#include "model/action/action_config.h"

class QCheckBox;

namespace KSUI {

// The follow-up (reminder) action: whether the mail carries the questionnaire and the history.
class CampaignFollowUpEditWidget : public BaseEditActionWidget
{
    Q_OBJECT
public:
    CampaignFollowUpEditWidget(KS::CKsAction* action, QWidget* parent = nullptr);
    bool applyChanges() override;

    QCheckBox* attachQstBox() const { return m_attachQst; }
    QCheckBox* attachHistoBox() const { return m_attachHisto; }

private:
    KS::ActionRelanceConfig m_config;
    QCheckBox* m_attachQst;
    QCheckBox* m_attachHisto;
};

} // namespace KSUI
