/*
 * Lets the user choose a client table and its e-mail column for an action that removes answer
 * rights. RemoveModelRight holds the two combo boxes and moves their texts to and from the
 * configuration; RemoveAnswerRightsEdit places it under the common fields and forwards applying
 * and refreshing to it. The column list depends on the table, so wherever both are set the table
 * comes first and the column follows once the list is filled.
 */
#include "actions/access/remove_answer_rights_edit.h"

#include "actions/kernel/kernel_panel.h"
#include "admin/tables/db_table_pickers.h"
#include "admin/tables/stored_tables.h"
#include "admin/tables/table_combo_models.h"
#include "admin/tables/table_data_dialog.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "model/action/action_config.h"
#include "model/action/ks_action.h"
#include "model/database/table.h"
#include "ui/kit/widgets/copy_paste_combo_box.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace KSUI {

namespace {

// Null when there is no action, no configuration or one of another type; the callers test for it.
KS::ActionRemoveAnswerRightsConfig* rightsConfigOf(KS::CKsAction* action)
{
    return action ? dynamic_cast<KS::ActionRemoveAnswerRightsConfig*>(action->config()) : nullptr;
}

} // namespace

RemoveModelRight::RemoveModelRight(KS::CKsAction* action, QWidget* parent)
    : QWidget(parent), m_action(action), m_tableCombo(new CopyPasteComboBox(this)),
      m_dataButton(new TableDataButton(this)), m_emailCombo(new QComboBox(this))
{
    m_tableCombo->setModel(newTableComboModel(m_tableCombo));
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    auto* tableRow = new QHBoxLayout();
    tableRow->addWidget(m_tableCombo, 1);
    tableRow->addWidget(m_dataButton);
    form->addRow(tr("Source table"), tableRow);
    form->addRow(tr("Email column"), m_emailCombo);
    connect(m_tableCombo, &QComboBox::currentTextChanged, m_dataButton, &TableDataButton::setTableName);
    connect(m_tableCombo, &QComboBox::currentTextChanged, this, &RemoveModelRight::onTableChange);
    // Comes after the connections, because setting the stored table relies on onTableChange to
    // fill the columns.
    fillFromConfig();
}

void RemoveModelRight::fillFromConfig()
{
    const KS::ActionRemoveAnswerRightsConfig* config = rightsConfigOf(m_action);
    if (!config)
        return;
    const QString column = config->EMail;
    // This change of text fills the e-mail list through onTableChange; before it the list is empty
    // and the stored column could not be selected.
    m_tableCombo->setCurrentText(config->Table);
    m_emailCombo->setCurrentText(column);
}

// An empty or unknown table name leaves the column list empty, and checkFields then refuses the
// panel.
void RemoveModelRight::onTableChange(const QString& name)
{
    m_emailCombo->clear();
    if (name.isEmpty())
        return;
    const std::vector<KS::Table>& tables = cachedClientTables();
    auto it = KS::findTableByName(tables, name);
    if (it == tables.end())
        return;
    // A combo box selects the first item it receives, so the blank entry keeps a real column from
    // being chosen without the user.
    m_emailCombo->addItem(QString());
    m_emailCombo->addItems(it->columnNames());
}

bool RemoveModelRight::checkFields()
{
    QString refusal;
    if (m_tableCombo->currentText().isEmpty())
        refusal = tr("Missing Source Table");
    else if (m_emailCombo->currentText().isEmpty())
        refusal = tr("Missing email");
    if (refusal.isEmpty())
        return true;
    KS::AppContext::errorManager()->addMessage(refusal, KS::ErrorKindClient, false);
    return false;
}

bool RemoveModelRight::applyToAction()
{
    KS::ActionRemoveAnswerRightsConfig* config = rightsConfigOf(m_action);
    if (!config || !checkFields())
        return false;
    config->Table = m_tableCombo->currentText();
    config->EMail = m_emailCombo->currentText();
    return true;
}

// Both texts are saved first, since replacing the tables can change the current one and refilling
// the columns loses the selection.
void RemoveModelRight::refreshTables()
{
    const QString table = m_tableCombo->currentText();
    const QString column = m_emailCombo->currentText();
    if (auto* model = qobject_cast<TableComboBoxItemModel*>(m_tableCombo->model()))
        model->setTables(cachedClientTables());
    m_tableCombo->setCurrentText(table);
    // Called directly because setting an unchanged text emits no signal, and the columns of that
    // table may have changed.
    onTableChange(m_tableCombo->currentText());
    m_emailCombo->setCurrentText(column);
}

RemoveAnswerRightsEdit::RemoveAnswerRightsEdit(KS::CKsAction* action, QWidget* parent)
    : BaseEditActionWidget(action, parent), m_panel(new RemoveModelRight(action, this))
{
    editorLayout()->addWidget(m_panel);
    editorLayout()->addStretch(1);
}

bool RemoveAnswerRightsEdit::applyChanges()
{
    // Stopping here on a refusal keeps applyToAction, which checks again, from queueing the same
    // message twice.
    if (!BaseEditActionWidget::applyChanges() || !m_panel->checkFields())
        return false;
    return m_panel->applyToAction();
}

void RemoveAnswerRightsEdit::refreshClientDB()
{
    m_panel->refreshTables();
}

} // namespace KSUI
