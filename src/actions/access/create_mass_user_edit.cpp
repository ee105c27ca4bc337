/*
 * Edits the settings of an action that creates users in bulk from a table: the source table, four
 * of its columns and the message to use. The editor widget holds a single tab, which copies the
 * action's config into combo boxes and writes them back when changes are applied. The table choice
 * drives the column lists, so it has to be set before any column. Nothing reaches the config until
 * the required fields have passed their check. When the client tables change, the tab reloads its
 * lists and puts the earlier choices back where they still exist.
 */
#include "actions/access/create_mass_user_edit.h"

#include "actions/combined/sequence_entry_params_dialog.h"
#include "actions/kernel/kernel_panel.h"
#include "admin/messages/message_dialog.h"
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

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace KSUI {

namespace {

// Used both to mark the tab's own new message and to pick messages from the model, so the two stay
// of one kind.
constexpr int kUserCreationMessageType = 8;

// Gives null for a missing action and for a config of another type; callers test the result before
// using it.
KS::ActionCreateMassUserConfig* massUserConfigOf(KS::CKsAction* action)
{
    return action ? dynamic_cast<KS::ActionCreateMassUserConfig*>(action->config()) : nullptr;
}

// The row has no parent here; the form layout takes it over in addRow. The stretch of 1 lets the
// first widget take the spare width.
QHBoxLayout* labelledPair(QWidget* first, QWidget* second)
{
    auto* row = new QHBoxLayout();
    row->addWidget(first, 1);
    row->addWidget(second);
    return row;
}

} // namespace

UserCreationTab::UserCreationTab(KS::CKsAction* action, QWidget* parent)
    : QWidget(parent), m_action(action), m_messageCombo(new QComboBox(this)),
      m_messageButton(new QToolButton(this)), m_tableCombo(new CopyPasteComboBox(this)),
      m_dataButton(new TableDataButton(this)), m_login(new QComboBox(this)), m_email(new QComboBox(this)),
      m_firstname(new QComboBox(this)), m_lastname(new QComboBox(this))
{
    m_ownMessage.setType(kUserCreationMessageType);
    m_messageButton->setIcon(QIcon(QStringLiteral(":svgicons/edit-message")));
    m_messageButton->setToolTip(tr("Write or edit the message"));
    m_tableCombo->setModel(newTableComboModel(m_tableCombo));

    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(tr("Message"), labelledPair(m_messageCombo, m_messageButton));
    form->addRow(tr("Source table"), labelledPair(m_tableCombo, m_dataButton));
    form->addRow(tr("User name column"), m_login);
    form->addRow(tr("Email column"), m_email);
    form->addRow(tr("First name column"), m_firstname);
    form->addRow(tr("Last name column"), m_lastname);

    // Connected before loadFromAction, because setting the table there relies on these signals to
    // fill the column lists and inform the data button.
    connect(m_tableCombo, &QComboBox::currentTextChanged, m_dataButton, &TableDataButton::setTableName);
    connect(m_tableCombo, &QComboBox::currentTextChanged, this, &UserCreationTab::onTableChange);
    connect(m_messageButton, &QToolButton::pressed, this, &UserCreationTab::onEditMessage);
    loadFromAction();
}

void UserCreationTab::loadFromAction()
{
    KS::ActionCreateMassUserConfig* config = massUserConfigOf(m_action);
    if (!config)
        return;
    // The table comes first: its change signal clears and refills the column combos, which would
    // wipe column names set earlier. These combos are not editable, so a name selects something
    // only once its item exists.
    m_tableCombo->setCurrentText(config->Table);
    m_login->setCurrentText(config->Login);
    m_email->setCurrentText(config->EMail);
    m_lastname->setCurrentText(config->Lastname);
    m_firstname->setCurrentText(config->Firstname);
    // The config's own message becomes item 0 and is tied to the address of config->Message, which
    // applyToAction later compares against.
    if (!config->Message.isEmpty()) {
        m_messageCombo->addItem(config->Message.name());
        setMessageOfItem(m_messageCombo, 0, &config->Message);
        m_messageCombo->setCurrentIndex(0);
    }
    // If the config had no message, the first one added here becomes current, as Qt selects the
    // first item put into an empty combo. With no messages at all the index stays -1.
    const QList<KS::CKsMessage*> messages =
        config->metadata.model.messages.messagesOfType(kUserCreationMessageType);
    for (KS::CKsMessage* message : messages) {
        m_messageCombo->addItem(message->name());
        setMessageOfItem(m_messageCombo, m_messageCombo->count() - 1, message);
    }
}

void UserCreationTab::onTableChange(const QString& text)
{
    const QList<QComboBox*> columns{m_login, m_email, m_firstname, m_lastname};
    // Cleared before the lookup, so an empty or unknown table name leaves no columns of the
    // previous table on offer.
    for (QComboBox* combo : columns)
        combo->clear();
    if (text.isEmpty())
        return;
    const std::vector<KS::Table>& tables = cachedClientTables();
    auto it = KS::findTableByName(tables, text);
    if (it == tables.end())
        return;
    const QStringList names = it->columnNames();
    for (QComboBox* combo : columns) {
        // The empty item is added first and so becomes current: each column counts as missing in
        // checkFields until the user or a load picks one.
        combo->addItem(QString());
        combo->addItems(names);
    }
}

void UserCreationTab::onEditMessage()
{
    const int index = m_messageCombo->currentIndex();
    // Index -1 means the list is empty; the tab's own message is then edited. The item made for it
    // below refers to that member, so later edits find it through the combo instead.
    KS::CKsMessage* message = index >= 0 ? messageOfItem(m_messageCombo, index) : &m_ownMessage;
    if (!message)
        return;
    MessageDialog dialog(this);
    if (!dialog.edit(message))
        return;
    if (index < 0) {
        m_messageCombo->addItem(message->name());
        setMessageOfItem(m_messageCombo, m_messageCombo->count() - 1, message);
    } else {
        setMessageOfItem(m_messageCombo, index, message);
    }
}

// Reports just the first gap, in the order of the tests: with both table and email empty, only the
// missing table is named. Columns are tested for being non-empty, not for being different from
// each other.
bool UserCreationTab::checkFields()
{
    QString refusal;
    if (m_tableCombo->currentText().isEmpty())
        refusal = tr("Missing Source Table");
    else if (m_email->currentText().isEmpty())
        refusal = tr("Missing email");
    else if (m_login->currentText().isEmpty())
        refusal = tr("Missing username");
    else if (m_lastname->currentText().isEmpty())
        refusal = tr("Missing last name");
    else if (m_firstname->currentText().isEmpty())
        refusal = tr("Missing first name");
    else if (!messageOfItem(m_messageCombo, m_messageCombo->currentIndex()))
        refusal = tr("Missing message");
    if (refusal.isEmpty())
        return true;
    KS::AppContext::errorManager()->addMessage(refusal, KS::ErrorKindClient, false);
    return false;
}

bool UserCreationTab::applyToAction()
{
    KS::ActionCreateMassUserConfig* config = massUserConfigOf(m_action);
    // Checked before the first write, so a refused form leaves the config as it was.
    if (!config || !checkFields())
        return false;
    config->Table = m_tableCombo->currentText();
    config->EMail = m_email->currentText();
    config->Login = m_login->currentText();
    config->Firstname = m_firstname->currentText();
    config->Lastname = m_lastname->currentText();
    const KS::CKsMessage* chosen = messageOfItem(m_messageCombo, m_messageCombo->currentIndex());
    // The config keeps its own message object and takes over the content of the chosen one. When
    // the chosen item is that very object, there is nothing to assign.
    if (chosen && chosen != &config->Message)
        config->Message.assign(*chosen);
    return true;
}

void UserCreationTab::refreshTables()
{
    // All five texts are saved first, because the new table list and the refill of the columns
    // both reset the combos.
    const QString table = m_tableCombo->currentText();
    const QString email = m_email->currentText();
    const QString login = m_login->currentText();
    const QString lastname = m_lastname->currentText();
    const QString firstname = m_firstname->currentText();
    if (auto* model = qobject_cast<TableComboBoxItemModel*>(m_tableCombo->model()))
        model->setTables(cachedClientTables());
    m_tableCombo->setCurrentText(table);
    // Called directly because no change signal comes when the table text ends up the same, yet its
    // columns may have changed. It must run before the column names are restored; a column that is
    // gone leaves the empty item selected.
    onTableChange(m_tableCombo->currentText());
    m_email->setCurrentText(email);
    m_login->setCurrentText(login);
    m_lastname->setCurrentText(lastname);
    m_firstname->setCurrentText(firstname);
}

CreateMassUserEdit::CreateMassUserEdit(KS::CKsAction* action, QWidget* parent)
    : BaseEditActionWidget(action, parent), m_tab(new UserCreationTab(action, this))
{
    editorLayout()->addWidget(m_tab, 0);
    // The stretch takes the spare height and keeps the tab at the top.
    editorLayout()->addStretch(1);
}

bool CreateMassUserEdit::applyChanges()
{
    // The order matters: if the base refuses, the tab is neither checked nor written. If
    // checkFields refuses, the chain stops before applyToAction, whose own check would report the
    // same refusal again.
    return BaseEditActionWidget::applyChanges() && m_tab->checkFields() && m_tab->applyToAction();
}

void CreateMassUserEdit::refreshClientDB()
{
    m_tab->refreshTables();
}

} // namespace KSUI
