/*
 * Adds two checkable axis lists, validation and visualisation, to the diffusion tab and keeps them
 * in step with the diffusion axes and with each other. Both lists are filled from the root axes
 * that are not diffusion axes, with the stored choices checked. A click in one list rewrites its
 * configuration field and enables or disables the same axis in the other list. A change among the
 * diffusion axes arrives through onDiffusionAxisClicked, which removes rows from both lists or
 * gives them back.
 */
#include "actions/kernel/campaign_diffusion_panel.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "model/action/action_config.h"
#include "model/action/kernel_actions.h"
#include "ui/kit/widgets/right_aligned_label.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QListView>
#include <QStandardItemModel>

namespace KSUI {

namespace {

// An item without a check state has no number under this role, so ok stays false and it counts as
// unchecked, as does a partially checked one.
bool isChecked(const QStandardItem* item)
{
    bool ok = false;
    const int state = item->data(Qt::CheckStateRole).toInt(&ok);
    return ok && state == Qt::Checked;
}

// Looks in column 0 only and returns null when no row has the text, so callers test the result
// before use.
QStandardItem* firstItem(QStandardItemModel* model, const QString& text)
{
    const QList<QStandardItem*> found = model->findItems(text, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

// The Statement is a temporary that ends with the base constructor, but the pointers in it lead
// into config, which therefore has to outlive the panel.
CampaignDiffusionPanel::CampaignDiffusionPanel(const KS::CKsActionLaunchCampaign* action,
                                               KS::ActionLaunchCampaignConfig* config, QWidget* parent)
    : DiffusionPanel(action, config, &config->TaggedQstName,
                     Statement{&config->DateArrete, &config->PersoErrorAsErrors,
                               tr("Blocking Customization Error"), tr("strKsMustSelectDateArreteCol"), -1,
                               tr("Statment Date Table")},
                     parent),
      m_config(config), m_visualisationView(new QListView(this)), m_validationView(new QListView(this)),
      m_visualisation(new QStandardItemModel(this)), m_validation(new QStandardItemModel(this))
{
    // Tab order: the axis lists before the blocking box, as they stand on the page.
    setTabOrder(m_validationView, blockingBox());
    m_visualisationView->setModel(m_visualisation);
    m_validationView->setModel(m_validation);
    // Each view spans two rows, so the pair covers rows 2 to 5, the same rows as the diffusion
    // axis list to the left.
    grid()->addWidget(new RightAlignedLabel(tr("Additional validation axes"), this), 2, 3);
    grid()->addWidget(m_validationView, 2, 4, 2, 1);
    grid()->addWidget(new RightAlignedLabel(tr("Additional visualisation axes"), this), 4, 3);
    grid()->addWidget(m_visualisationView, 4, 4, 2, 1);

    // The lambda holds the config pointer, not a copy, so the kernel columns come from the
    // configuration as it is when the menu is built.
    installFileNameMenu(
        [config](QMenu* menu, const WidgetUtils::InsertCallback& insert, const KS::CKsModel* model) {
            WidgetUtils::addSystemVariablesMenu(menu, insert, -1);
            WidgetUtils::addRootColumnsMenu(menu, model, insert);
            WidgetUtils::addKernelColumnsMenu(menu, model, config, insert);
        });
    // The stored list is passed by reference, so the handler writes straight into the
    // configuration.
    connect(m_visualisationView, &QListView::clicked, this, [this](const QModelIndex& index) {
        onAxisListClicked(m_visualisation, m_validation, m_config->AddVisualizationAxes, index);
    });
    connect(m_validationView, &QListView::clicked, this, [this](const QModelIndex& index) {
        onAxisListClicked(m_validation, m_visualisation, m_config->AddValidationAxes, index);
    });

    // Both lists must be filled before the loops below, since each loop looks up its axes in the
    // other list.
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

// With root axes A, B, C and diffusion axis B, the list shows A and C, and a stored C is checked.
// A stored axis outside the root axes is only reported: it stays in the configuration until the
// next click in this list rewrites the field.
void CampaignDiffusionPanel::fillAxisList(QStandardItemModel* model, const QStringList& stored,
                                          bool visualisation)
{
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
        // The count picks the singular or plural translation; the names themselves go into %1
        // afterwards.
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
    // Rebuilt from all rows, so the stored order is that of the list and not that of the clicks.
    stored = checkedItemFromModel(clicked);
    QStandardItem* item = clicked->itemFromIndex(index);
    if (!item)
        return;
    // Unchecking the item enables its twin again, which makes the axis free for either list.
    if (QStandardItem* twin = firstItem(other, item->text()))
        twin->setEnabled(!isChecked(item));
}

// With A, B, C in both lists, checking B as a diffusion axis leaves A, C; unchecking it appends B,
// giving A, C, B. An invalid index yields no item and selects the branch that handles every row.
void CampaignDiffusionPanel::onDiffusionAxisClicked(const QModelIndex& index)
{
    KernelPanel::onDiffusionAxisClicked(index);
    QList<QStandardItem*> changed;
    if (QStandardItem* item = axisModel()->itemFromIndex(index))
        changed << item;
    else {
        // The whole axis list was refilled: every axis counts as changed.
        for (int row = 0; row < axisModel()->rowCount(); ++row)
            changed << axisModel()->item(row);
    }
    // Taken once, because nothing in the loop changes the diffusion axis model. Columns of the
    // assignment table that are not root axes are absent from it and so never enter the lists.
    const QStringList visible = visibleAxis();
    for (QStandardItem* item : changed) {
        const QString axis = item->text();
        if (isChecked(item)) {
            for (QStandardItemModel* model : {m_visualisation, m_validation}) {
                if (QStandardItem* found = firstItem(model, axis))
                    model->removeRow(found->row());
            }
            // A diffusion axis is never also an additional axis.
            m_config->AddVisualizationAxes.removeAll(axis);
            m_config->AddValidationAxes.removeAll(axis);
        } else if (visible.contains(axis)) {
            for (QStandardItemModel* model : {m_visualisation, m_validation}) {
                // After a refill every unchecked axis comes through here, including those still
                // listed; skipping them avoids duplicates and keeps their check state.
                if (firstItem(model, axis))
                    continue;
                auto* added = new QStandardItem(axis);
                added->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
                added->setCheckState(Qt::Unchecked);
                model->appendRow(added);
            }
        }
    }
}

} // namespace KSUI
