/*
 * Extends the kernel panel with a file name field and, when a statement is given, a date row and a
 * blocking box. The fields write straight into the configuration through the pointers passed to
 * the constructor. Without a statement the date and box pointers stay null, and the validity check
 * and the refresh test for that.
 */
#include "actions/kernel/diffusion_panel.h"

#include "actions/kernel/statement_date_row.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "model/action/action_config.h"
#include "model/action/kernel_actions.h"
#include "model/compartment/table_column_ref.h"
#include "ui/kit/widgets/model_name_line_edit.h"

#include <QCheckBox>
#include <QGridLayout>

namespace KSUI {

DiffusionPanel::DiffusionPanel(const KS::CKsActionWithKernel* action, KS::ActionConfigWithKernel* config,
                               QString* fileName, const Statement* statement, QWidget* parent)
    : KernelPanel(action, config, parent), m_kernelConfig(config)
{
    if (statement)
        m_date = new StatementDateRow(statement->date, statement->tableLabel, newTableCombo(), grid(), this);
    m_fileName = new ModelNameLineEdit(this);
    grid()->addWidget(m_fileName, 7, 1, 1, 4);
    // Connected before the text is set, so that the default name also reaches the configuration:
    // an empty name becomes [[MODEL_NAME]].qstx there too.
    connect(m_fileName, &QLineEdit::textChanged, this, [fileName](const QString& text) { *fileName = text; });
    m_fileName->setText(*fileName);
    if (m_fileName->text().isEmpty())
        m_fileName->setText(QStringLiteral("[[%1]].qstx").arg(QStringLiteral("MODEL_NAME")));
    if (!statement)
        return;
    m_dateRef = statement->date;
    m_missingColumnText = statement->missingColumnText;
    m_blocking = new QCheckBox(statement->blockingText, this);
    grid()->addWidget(m_blocking, 9, 0, 1, statement->blockingColumns);
    m_date->load();
    m_blocking->setChecked(*statement->blocking);
    m_date->connectColumn();
    // The inner pointer is copied because the Statement itself may be gone once the constructor
    // returns.
    bool* blocking = statement->blocking;
    connect(m_blocking, &QCheckBox::toggled, this, [blocking](bool on) { *blocking = on; });
}

void DiffusionPanel::installFileNameMenu(const MenuSections& addSections)
{
    // addSections is captured by copy, since the menu may be built after this call has returned.
    // The model passed on is null when there is no action.
    installVariablesMenu(m_fileName, [this, addSections](QMenu* menu) {
        const WidgetUtils::InsertCallback insert = [this](const QString& v) { insertVariable(v); };
        addSections(menu, insert, kernelAction() ? kernelAction()->model() : nullptr);
    });
}

bool DiffusionPanel::checkValidity()
{
    if (!KernelPanel::checkValidity())
        return false;
    // An empty table is accepted, so the date is optional; only a table without a column fails.
    if (m_dateRef && !m_dateRef->Table.isEmpty() && m_dateRef->Column.isEmpty()) {
        KS::AppContext::errorManager()->addMessage(m_missingColumnText, KS::ErrorKindClient, false);
        return false;
    }
    return true;
}

void DiffusionPanel::refreshFromClientDB()
{
    KernelPanel::refreshFromClientDB();
    if (m_date)
        m_date->refresh();
}

void DiffusionPanel::insertVariable(const QString& variable)
{
    insertVariableAt(m_fileName, variable);
}

QStringList DiffusionPanel::rootAxes() const
{
    return KS::rootModelCompartment(m_kernelConfig->metadata.model.compartments).axes;
}

QStringList DiffusionPanel::visibleAxis()
{
    // Uses the check marks and not the stored axes: with root axes A, B, C and B, D checked, the
    // result is A, C.
    QStringList out = rootAxes();
    for (const QString& axis : checkedItemFromModel(axisModel()))
        out.removeAll(axis);
    return out;
}

} // namespace KSUI
