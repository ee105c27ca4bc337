/*
 * Implements three modal pickers: for the type of a new action, for the type of a new trigger, and
 * for one action out of a given list. The first two build a radio button per type and turn the
 * position of the ticked one back into a type number. Each has a function that runs the dialog and
 * reads the choice after exec() returns, with -1 for a cancelled dialog. The third fills a combo
 * box and keeps m_selected in step with it.
 */
#include "actions/pickers/select_action_dialog.h"

#include "core/number/units.h"
#include "model/action/ks_action.h"
#include "model/model/ks_model.h"
#include "model/trigger/ks_trigger.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace KSUI {

namespace {

// The choices in the order they are shown.
const int kTypes[] = {KS::LaunchCampaign,     KS::IntCamp,     KS::LaunchRestitution, KS::XLFrlSimple,
                      KS::RestitutionQst,     KS::ExecSQL,     KS::Combined,          KS::CreateMassUser,
                      KS::RemoveAnswerRights, KS::OpenCloseQst};

// The texts come from the caller, so that each dialog translates them in its own context. The
// given layout takes over the row, the dialog owns the buttons.
void addOkCancelRow(QDialog* dialog, QVBoxLayout* layout, const QString& okText, const QString& cancelText)
{
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    auto* ok = new QPushButton(okText, dialog);
    auto* cancel = new QPushButton(cancelText, dialog);
    ok->setDefault(true);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

void setUpPicker(QDialog* dialog, const QString& title)
{
    dialog->setMinimumSize(KS::scaleSizeFrom96Dpi(400, 300));
    dialog->setWindowFlags(dialog->windowFlags() | Qt::WindowMinimizeButtonHint |
                           Qt::WindowMaximizeButtonHint);
    dialog->setWindowTitle(title);
}

} // namespace

CDlgSelectAction::CDlgSelectAction(KS::CKsModel* model, QWidget* parent) : QDialog(parent)
{
    setUpPicker(this, tr("New Action"));
    auto* layout = new QVBoxLayout(this);
    // A null model counts as not being of type 0, which leaves ExecSQL as the one choice shown.
    const bool questionnaireModel = model && model->type() == 0;
    for (int type : kTypes) {
        auto* button = new QRadioButton(KS::actionTypeName(type), this);
        button->setIcon(KS::actionTypeIcon(type));
        // Every type gets a button, even one that stays hidden, because button() and
        // selectedType() match m_buttons and kTypes by position.
        m_buttons << button;
        layout->addWidget(button);
        // These two are disabled and hidden for every model, so a model of type 0 shows eight of
        // the ten choices.
        if (type == KS::XLFrlSimple || type == KS::RestitutionQst) {
            button->setEnabled(false);
            button->hide();
        } else if (type != KS::ExecSQL && !questionnaireModel) {
            button->hide();
        }
    }
    layout->addStretch(1);
    addOkCancelRow(this, layout, tr("OK"), tr("Cancel"));
    // The first choice shown is ticked, so Ok alone never gives a type that is not offered.
    button(questionnaireModel ? KS::LaunchCampaign : KS::ExecSQL)->setChecked(true);
}

// Gives null for a type missing from kTypes; the constructor asks only for listed ones and so uses
// the result unchecked.
QRadioButton* CDlgSelectAction::button(int type) const
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (kTypes[i] == type)
            return m_buttons.at(i);
    }
    return nullptr;
}

int CDlgSelectAction::selectedType() const
{
    // A hidden or disabled choice is never an answer.
    for (int i = 0; i < m_buttons.size(); ++i) {
        const QRadioButton* b = m_buttons.at(i);
        // isHidden() reports an explicit hide(). isVisible() would be false for every button here,
        // because the dialog is already closed when selectActionType() asks.
        if (b->isChecked() && !b->isHidden() && b->isEnabled())
            return kTypes[i];
    }
    return -1;
}

int CDlgSelectAction::selectActionType(KS::CKsModel* model, QWidget* parent)
{
    CDlgSelectAction dialog(model, parent);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return dialog.selectedType();
}

CDlgSelectTrigger::CDlgSelectTrigger(QWidget* parent) : QDialog(parent)
{
    setUpPicker(this, tr("New Trigger"));
    auto* layout = new QVBoxLayout(this);
    // The types run from 0 without gaps, so a button's position is its type and selectedType() can
    // return the index.
    for (int type = 0; type <= 5; ++type) {
        auto* button = new QRadioButton(KS::CKsTrigger::typeName(type), this);
        button->setIcon(KS::CKsTrigger::typeIcon(type));
        m_buttons << button;
        layout->addWidget(button);
    }
    m_buttons.first()->setChecked(true);
    layout->addStretch(1);
    addOkCancelRow(this, layout, tr("OK"), tr("Cancel"));
}

int CDlgSelectTrigger::selectedType() const
{
    for (int type = 0; type < m_buttons.size(); ++type) {
        if (m_buttons.at(type)->isChecked())
            return type;
    }
    return -1;
}

int CDlgSelectTrigger::selectTriggerType(QWidget* parent)
{
    CDlgSelectTrigger dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return dialog.selectedType();
}

SelectLaunchActionDialog::SelectLaunchActionDialog(const QList<KS::CKsAction*>& actions, QWidget* parent)
    : QDialog(parent), m_actionCombo(new QComboBox(this)),
      m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)),
      m_actions(actions)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("SelectActionDialog"));
    resize(400, 202);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_actionCombo->setObjectName(QStringLiteral("actionCombo"));
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    verticalLayout->addWidget(m_actionCombo);
    verticalLayout->addStretch(1);
    verticalLayout->addWidget(m_buttonBox);
    setWindowTitle(QCoreApplication::translate("SelectActionDialog", "Dialog"));
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Set by hand, since the signal is connected only after the combo is filled and its automatic
    // choice of the first item goes unheard. value(0) gives null for an empty list.
    m_selected = m_actions.value(0);
    m_buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    // Each action must be non-null here, as its name is read. The QPointer in the item data turns
    // null if the action is deleted while the dialog is open.
    for (KS::CKsAction* action : qAsConst(m_actions))
        m_actionCombo->addItem(action->name(), QVariant::fromValue(QPointer<KS::CKsAction>(action)));
    connect(m_actionCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        m_selected = m_actionCombo->itemData(index).value<QPointer<KS::CKsAction>>();
    });
}

} // namespace KSUI
