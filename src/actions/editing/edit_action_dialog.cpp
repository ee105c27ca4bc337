/*
 * Chooses the editor widget for an action's type and hosts it in a dialog with refresh, Cancel
 * and, for privileged users, OK. One constructor creates and owns a new action, the other works on
 * an action of the caller; both end in buildContent. The editor works on the action directly, so
 * client data is loaded before the editor is built and the editor is destroyed before the action.
 * OK closes the dialog only if the editor could apply its changes.
 */
#include "actions/editing/edit_action_dialog.h"

#include "actions/access/create_mass_user_edit.h"
#include "actions/access/open_close_qst_edit_widget.h"
#include "actions/access/remove_answer_rights_edit.h"
#include "actions/combined/combined_edit_widget.h"
#include "actions/followup/close_campaign_edit_widget.h"
#include "actions/followup/follow_up_edit_widget.h"
#include "actions/integration/integration_campaign_edit_widget.h"
#include "actions/launch/launch_edit_widgets.h"
#include "actions/models/models_resources.h"
#include "actions/restitution/restitution_edit_widgets.h"
#include "actions/sql/execute_sql_edit_widget.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/number/units.h"
#include "model/action/combined_actions.h"
#include "model/action/integration_actions.h"
#include "model/action/kernel_actions.h"
#include "model/action/ks_action.h"
#include "model/model/ks_model.h"
#include "model/vault/data_vault.h"
#include "protocol/session/session_manager.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace KSUI {

namespace {

// The editors of these types show nothing of the client database.
bool usesClientDatabase(int type)
{
    return type != KS::Relance && type != KS::CloseCamp && type != KS::ExecSQL;
}

// Without a logged-in user the answer is false. It decides whether the dialog gets an OK button at
// all, so users below developer can look at an action but not accept changes.
bool canSave()
{
    const KS::CKsUser* user = CSessionManager::instance()->currentUser();
    return user && user->privilege() >= KS::PrivilegeDeveloper;
}

} // namespace

// Returns an editor in every case. A null action is mapped to -1 and, like an unlisted type or a
// failed qobject_cast, ends with the base editor. The static casts rely on type() matching the
// real class, so a new type needs both to agree.
BaseEditActionWidget* createActionEditor(KS::CKsAction* action, QWidget* parent)
{
    switch (action ? action->type() : -1) {
    case KS::Relance:
        return new CampaignFollowUpEditWidget(action, parent);
    case KS::CloseCamp:
        return new CloseCampaignEditWidget(action, parent);
    case KS::ExecSQL:
        return new ExecuteSQlEditWidget(action, parent);
    case KS::IntCamp:
        if (auto* intCamp = qobject_cast<KS::CKsActionIntCamp*>(action))
            return new IntegrationCampaignEditWidget(intCamp, parent);
        break;
    case KS::LaunchCampaign:
        return new LaunchCampaignEditWidget(static_cast<KS::CKsActionLaunchCampaign*>(action), parent);
    case KS::LaunchRestitution:
        return new LaunchRestitutionEditWidget(static_cast<KS::CKsActionLaunchRestitution*>(action), parent);
    case KS::RestitutionQst:
        return new RestitutionQstEditWidget(static_cast<KS::CKsActionRestitutionQst*>(action), parent);
    case KS::XLFrlSimple:
        return new RestitutionXlsEditWidget(static_cast<KS::CKsActionXLFrlSimple*>(action), parent);
    case KS::Combined:
        return new CombinedEditWidget(action, parent);
    case KS::CreateMassUser:
        return new CreateMassUserEdit(action, parent);
    case KS::RemoveAnswerRights:
        return new RemoveAnswerRightsEdit(action, parent);
    case KS::OpenCloseQst:
        if (auto* openClose = qobject_cast<KS::CKsActionOpenCloseQst*>(action))
            return new OpenCloseQstEditWidget(openClose, parent);
        break;
    default:
        break;
    }
    // The common fields alone stay at the top.
    auto* editor = new BaseEditActionWidget(action, parent);
    editor->editorLayout()->addStretch(1);
    return editor;
}

CDlgEditAction::CDlgEditAction(int type, KS::CKsModel* model, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_ownsAction(true), m_refreshButton(new QToolButton(this))
{
    setWindowTitle(tr("New \"%1\" Action Configuration").arg(KS::actionTypeName(type)));
    // The new action gets id 0. If the type can't be created, the constructor stops before
    // buildContent and leaves action() null, which addAction tests before it runs the dialog.
    m_action = KS::CKsAction::create(type, 0);
    if (!m_action) {
        m_refreshButton->hide();
        KS::AppContext::errorManager()->addError(tr("We can only edit actions with a REAL type..."), 0,
                                                 KS::ErrorKindClient, true);
        return;
    }
    m_action->setModel(model);
    m_action->setModelId(model ? model->id() : 0);
    // Fetches client data by type before buildContent, so the action already carries it when its
    // editor is created. The first group refreshes through the action itself, the second only
    // needs the list of client tables. Other types skip this step, and so does a program without a
    // vault.
    switch (type) {
    case KS::LaunchCampaign:
    case KS::IntCamp:
    case KS::XLFrlSimple:
    case KS::RestitutionQst:
    case KS::LaunchRestitution:
        if (KS::hasDataVault())
            KS::dataVault().refreshDbModelAndMetadata(m_action);
        break;
    case KS::Combined:
    case KS::CreateMassUser:
    case KS::RemoveAnswerRights:
    case KS::OpenCloseQst:
        if (KS::hasDataVault())
            m_action->config()->metadata.clientTables = KS::dataVault().dbTables(true).tables;
        break;
    default:
        break;
    }
    buildContent();
    grabGesture(Qt::TapAndHoldGesture);
}

// The action belongs to the caller and must outlive the dialog. A null action is tolerated: the
// title then has an empty name and the base editor is shown.
CDlgEditAction::CDlgEditAction(KS::CKsAction* action, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_action(action), m_refreshButton(new QToolButton(this))
{
    setWindowTitle(tr("Edit action : %1").arg(action ? action->name() : QString()));
    buildContent();
    grabGesture(Qt::TapAndHoldGesture);
}

// Left to Qt, the editor would go as a child widget in the base destructor, which runs after this
// body and so after the action was deleted.
CDlgEditAction::~CDlgEditAction()
{
    // The editor reads the action until it goes: it goes first.
    delete m_editor;
    if (m_ownsAction)
        delete m_action;
}

void CDlgEditAction::buildContent()
{
    setMinimumSize(KS::scaleSizeFrom96Dpi(1024, 640));
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* buttonRow = new QHBoxLayout();

    initActionModelResources();
    m_refreshButton->setIcon(QIcon(QStringLiteral(":/images/refresh_icon_black")));
    m_refreshButton->setToolTip(tr("refresh database table list"));
    buttonRow->addWidget(m_refreshButton, 1, Qt::AlignLeft);

    m_editor = createActionEditor(m_action, this);
    // For types that don't use the client database the button would have nothing to refresh, so it
    // is hidden. The null test is needed because the dialog can be opened without an action.
    if (m_action && !usesClientDatabase(m_action->type())) {
        m_refreshButton->setEnabled(false);
        m_refreshButton->hide();
    }
    layout->addWidget(m_editor, 1);

    m_buttonBox = new QDialogButtonBox(Qt::Horizontal, this);
    m_buttonBox->addButton(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    if (canSave())
        m_buttonBox->addButton(QDialogButtonBox::Ok);
    buttonRow->addWidget(m_buttonBox, 2);
    layout->addLayout(buttonRow);

    connect(m_refreshButton, &QToolButton::pressed, this, &CDlgEditAction::onRefresh);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &CDlgEditAction::onAccept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The dialog is disabled during the refresh so that no input arrives halfway. The vault is asked
// for the tables first, and the editor refreshes afterwards so that it can build on the new list.
void CDlgEditAction::onRefresh()
{
    setEnabled(false);
    if (KS::hasDataVault())
        KS::dataVault().dbTables(true);
    if (m_editor)
        m_editor->refreshClientDB();
    setEnabled(true);
}

// The editor writes its fields into the action through applyChanges. If that fails, the collected
// warnings are shown and the dialog stays open. Sending the action to the server is left to the
// caller.
void CDlgEditAction::onAccept()
{
    if (m_editor && m_editor->applyChanges()) {
        accept();
        return;
    }
    KS::AppContext::errorManager()->reportWarnings(tr("Invalid Configuration"), nullptr);
}

} // namespace KSUI
