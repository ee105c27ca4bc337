/*
 * Edits the two attachment choices of a reminder action. The boxes are filled from m_config, a
 * copy of the action's config, and applyChanges writes that copy back into the config object the
 * action already holds.
 */
#include "actions/followup/follow_up_edit_widget.h"

#include "model/action/ks_action.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace KSUI {

namespace {

const KS::ActionRelanceConfig& relanceConfigOf(KS::CKsAction* action)
{
    // Has to outlive the call, since a reference to it is returned.
    static const KS::ActionRelanceConfig none;
    auto* config = action ? dynamic_cast<const KS::ActionRelanceConfig*>(action->config()) : nullptr;
    return config ? *config : none;
}

} // namespace

CampaignFollowUpEditWidget::CampaignFollowUpEditWidget(KS::CKsAction* action, QWidget* parent)
    : BaseEditActionWidget(action, parent), m_config(relanceConfigOf(action)),
      m_attachQst(new QCheckBox(tr("Attach Qst"), this)),
      m_attachHisto(new QCheckBox(tr("Attach Histo"), this))
{
    editorLayout()->addWidget(m_attachQst);
    editorLayout()->addWidget(m_attachHisto);
    editorLayout()->addStretch(1);
    m_attachQst->setChecked(m_config.AttachQst);
    m_attachHisto->setChecked(m_config.AttachHisto);
}

bool CampaignFollowUpEditWidget::applyChanges()
{
    auto* target = action() ? dynamic_cast<KS::ActionRelanceConfig*>(action()->config()) : nullptr;
    // Nothing is copied into the action's config when there is no action, its config has another
    // type or the common fields are refused.
    if (!target || !applyCommonFields(m_config))
        return false;
    m_config.AttachQst = m_attachQst->isChecked();
    m_config.AttachHisto = m_attachHisto->isChecked();
    target->copyFrom(m_config);
    return true;
}

} // namespace KSUI
