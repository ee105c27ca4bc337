/*
 * Edits the diffusion settings of a campaign launch: file name, statement date, blocking option
 * and two lists of additional axes. The lists offer root axes that are not diffusion axes, and an
 * axis checked in one is disabled in the other. Clicks in a list go through onAxisListClicked,
 * which updates the configuration and the other list; clicks on the base class's diffusion axes go
 * through onDiffusionAxisClicked, which adds or removes entries in both. The configuration is held
 * by pointer and must outlive the panel.
 */
#include "actions/launch/campaign_diffusion_panel.h"

#include "actions/launch/statement_date_row.h"
#include "admin/variables/variable_menus.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "model/action/action_config.h"
#include "model/action/kernel_actions.h"
#include "ui/kit/widgets/right_aligned_label.h"
#include "ui/kit/widgets/model_name_line_edit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QListView>
#include <QStandardItemModel>

namespace KSUI {

namespace {

bool isChecked(const QStandardItem* item)
{
    // An item without a check state converts with ok false and counts as unchecked.
    bool ok = false;
    const int state = item->data(Qt::CheckStateRole).toInt(&ok);
    return ok && state == Qt::Checked;
}

QStandardItem* firstItem(QStandardItemModel* model, const QString& text)
{
    // The item still belongs to the model, so removing its row invalidates the pointer.
    const QList<QStandardItem*> found = model->findItems(text, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

CampaignDiffusionPanel::CampaignDiffusionPanel(const KS::CKsActionLaunchCampaign* action,
                                               KS::ActionLaunchCampaignConfig* config, QWidget* parent)
    : KernelPanel(action, config, parent), m_config(config),
      m_date(new StatementDateRow(&config->DateArrete, newTableCombo(), grid(), this)),
      m_fileName(new ModelNameLineEdit(this)), m_visualisationView(new QListView(this)),
      m_validationView(new QListView(this)), m_visualisation(new QStandardItemModel(this)),
      m_validation(new QStandardItemModel(this)),
      m_blocking(new QCheckBox(tr("Blocking Customization Error"), this))
{
    m_visualisationView->setModel(m_visualisation);
    m_validationView->setModel(m_validation);
    grid()->addWidget(new RightAlignedLabel(tr("Additional validation axes"), this), 2, 3);
    grid()->addWidget(m_validationView, 2, 4, 2, 1);
    grid()->addWidget(new RightAlignedLabel(tr("Additional visualisation axes"), this), 4, 3);
    grid()->addWidget(m_visualisationView, 4, 4, 2, 1);
    grid()->addWidget(m_fileName, 7, 1, 1, 4);
    grid()->addWidget(m_blocking, 9, 0, 1, -1);

    installVariablesMenu(m_fileName, [this](QMenu* menu) {
        const WidgetUtils::InsertCallback insert = [this](const QString& v) { insertVariable(v); };
        // Without an action the menu builders receive a null model. The lambda runs when the menu
        // opens, so it uses the configuration as it is then.
        const KS::CKsModel* model = kernelAction() ? kernelAction()->model() : nullptr;
        WidgetUtils::addSystemVariablesMenu(menu, insert, -1);
        WidgetUtils::addRootColumnsMenu(menu, model, insert);
        WidgetUtils::addKernelColumnsMenu(menu, model, m_config, insert);
    });
    // Connected before the text is set, so that the default name below also reaches the
    // configuration: an empty TaggedQstName becomes "[[MODEL_NAME]].qstx" without any typing.
    connect(m_fileName, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_config->TaggedQstName = text; });

    m_fileName->setText(m_config->TaggedQstName);
    if (m_fileName->text().isEmpty())
        m_fileName->setText(QStringLiteral("[[%1]].qstx").arg(QStringLiteral("MODEL_NAME")));
    m_date->load();
    // Set before its toggled signal is connected, so loading does not write back.
    m_blocking->setChecked(m_config->PersoErrorAsErrors);

    m_date->connectColumn();
    connect(m_visualisationView, &QListView::clicked, this, [this](const QModelIndex& index) {
        onAxisListClicked(m_visualisation, m_validation, m_config->AddVisualizationAxes, index);
    });
    connect(m_validationView, &QListView::clicked, this, [this](const QModelIndex& index) {
        onAxisListClicked(m_validation, m_visualisation, m_config->AddValidationAxes, index);
    });
    connect(m_blocking, &QCheckBox::toggled, this, [this](bool on) { m_config->PersoErrorAsErrors = on; });

    // Both lists must be filled before the loops below, since each loop looks up the axes checked
    // in one list among the items of the other.
    fillAxisList(m_visualisation, m_config->AddVisualizationAxes, true);
    fillAxisList(m_validation, m_config->AddValidationAxes, false);
    // An axis checked in one list cannot be chosen in the other.
    for (const QString& axis : checkedItemFromModel(m_visualisation)) {
        if (QStandardItem* item = firstItem(m_validation, axis))
            item->setEnabled(false);
    }
    for (const QString& axis : checkedItemFromModel(m_validation)) {
        if (QStandardItem* item = firstItem(m_visualisation, axis))
            item->setEnabled(false);
    }
}

QStringList CampaignDiffusionPanel::rootAxes() const
{
    return KS::rootModelCompartment(m_config->metadata.model.compartments).axes;
}

void CampaignDiffusionPanel::fillAxisList(QStandardItemModel* model, const QStringList& stored,
                                          bool visualisation)
{
    // With root axes A, B, C, diffusion axis B and stored axes C, D, the candidates are A and C,
    // and D is reported as missing. The stored list itself is left untouched here, so D stays in
    // the configuration until a click rebuilds the list.
    const QStringList root = rootAxes();
    QStringList candidates;
    for (const QString& axis : root) {
        if (!m_config->AffectationRuleTable.DiffusionAxis.contains(axis))
            candidates << axis;
    }
    QStringList missing;
    for (const QString& axis : stored) {
        if (!root.contains(axis))
            missing << axis;
    }
    if (!missing.isEmpty()) {
        const QString text = visualisation ? tr("missing visualization axis : %1", nullptr, missing.size())
                                           : tr("missing validation axis : %1", nullptr, missing.size());
        KS::AppContext::errorManager()->reportWarning(tr("Axis not found"), text.arg(missing.join(", ")),
                                                      this);
    }
    fillItemModel(model, candidates, stored);
}

void CampaignDiffusionPanel::onAxisListClicked(QStandardItemModel* clicked, QStandardItemModel* other,
                                               QStringList& stored, const QModelIndex& index)
{
    // The whole stored list is rebuilt from the check marks, so a click that toggles nothing does
    // no harm. It is a reference to the configuration's own list, which makes the assignment the
    // save.
    stored = checkedItemFromModel(clicked);
    QStandardItem* item = clicked->itemFromIndex(index);
    if (!item)
        return;
    // The twin is disabled while this item is checked and enabled again once it is not; it may be
    // absent.
    if (QStandardItem* twin = firstItem(other, item->text()))
        twin->setEnabled(!isChecked(item));
}

void CampaignDiffusionPanel::onDiffusionAxisClicked(const QModelIndex& index)
{
    // The base runs first because it may refill the axis list, and the code below must see the
    // resulting items and check marks.
    KernelPanel::onDiffusionAxisClicked(index);
    QList<QStandardItem*> changed;
    if (QStandardItem* item = axisModel()->itemFromIndex(index))
        changed << item;
    else {
        // The whole axis list was refilled: every axis counts as changed.
        for (int row = 0; row < axisModel()->rowCount(); ++row)
            changed << axisModel()->item(row);
    }
    // Taken once, after the base has run: the root axes not checked as diffusion axes. An
    // unchecked axis that is not a root axis is therefore not offered in the additional lists.
    const QStringList visible = visibleAxis();
    for (QStandardItem* item : changed) {
        const QString axis = item->text();
        if (isChecked(item)) {
            // Removing a row produces no click, so onAxisListClicked does not run and the
            // configuration has to be cleaned separately below.
            for (QStandardItemModel* model : {m_visualisation, m_validation}) {
                if (QStandardItem* found = firstItem(model, axis))
                    model->removeRow(found->row());
            }
            // A diffusion axis is never also an additional axis.
            m_config->AddVisualizationAxes.removeAll(axis);
            m_config->AddValidationAxes.removeAll(axis);
        } else if (visible.contains(axis)) {
            for (QStandardItemModel* model : {m_visualisation, m_validation}) {
                // When the whole list counts as changed, most axes may already be present; this
                // test prevents duplicates.
                if (firstItem(model, axis))
                    continue;
                // The axis returns at the end of both lists, unchecked. With A, B, C listed,
                // checking B as a diffusion axis and unchecking it gives A, C, B, and an earlier
                // choice of B as an additional axis is not restored.
                auto* added = new QStandardItem(axis);
                added->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
                added->setCheckState(Qt::Unchecked);
                model->appendRow(added);
            }
        }
    }
}

void CampaignDiffusionPanel::refreshFromClientDB()
{
    KernelPanel::refreshFromClientDB();
    // The date row has a table combo of its own, so it needs its own refresh.
    m_date->refresh();
}

bool CampaignDiffusionPanel::checkValidity()
{
    if (!KernelPanel::checkValidity())
        return false;
    // The statement date is optional: an empty table passes, but a table without a column is
    // refused. KernelPanel::checkValidity is not virtual, so a call through a KernelPanel pointer
    // would skip this test.
    if (!m_config->DateArrete.Table.isEmpty() && m_config->DateArrete.Column.isEmpty()) {
        KS::AppContext::errorManager()->addMessage(tr("strKsMustSelectDateArreteCol"), KS::ErrorKindClient,
                                                   false);
        return false;
    }
    return true;
}

void CampaignDiffusionPanel::insertVariable(const QString& variable)
{
    insertVariableAt(m_fileName, variable);
}

QStringList CampaignDiffusionPanel::visibleAxis()
{
    // Uses the check marks on screen, whereas fillAxisList goes by the DiffusionAxis list in the
    // configuration.
    QStringList out = rootAxes();
    for (const QString& axis : checkedItemFromModel(axisModel()))
        out.removeAll(axis);
    return out;
}

} // namespace KSUI
