/*
 * Edits an action that opens or closes questionnaires, through three table and column pickers, a
 * list of axes to check, two radio buttons and a check box. The constructor fills the widgets from
 * the stored configuration, and applyChanges checks them and writes them back. The pickers are
 * chained: the address book table filters the columns of the assignment picker, and the assignment
 * table supplies the rows of the axis list. Because a table change rebuilds that list unchecked,
 * code that wants to keep the check marks reads them first and fills the list again afterwards.
 */
#include "actions/access/open_close_qst_edit_widget.h"

#include "actions/kernel/kernel_panel.h"
#include "admin/tables/db_table_pickers.h"
#include "admin/tables/stored_tables.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "model/action/action_config.h"
#include "model/action/combined_actions.h"
#include "model/database/table.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace KSUI {

namespace {

QSet<QString> openCloseColumnSet(const KS::Table& table)
{
    const QStringList names = table.columnNames();
    return QSet<QString>(names.cbegin(), names.cend());
}

// Null for a null action, for one without a configuration and for one whose configuration has
// another type, so callers must test the result.
KS::ActionOpenCloseQstConfig* openCloseConfigOf(KS::CKsAction* action)
{
    return action ? dynamic_cast<KS::ActionOpenCloseQstConfig*>(action->config()) : nullptr;
}

} // namespace

// The pickers, the list, the radio buttons and the check box start without a parent; they are
// adopted by the container when its layout takes them, and are deleted with it.
OpenCloseQstEditWidget::OpenCloseQstEditWidget(KS::CKsActionOpenCloseQst* action, QWidget* parent)
    : BaseEditActionWidget(action, parent),
      m_addressBook(new DBTableColumnSelection(tr("Adress book"), tr("Email Axis"))),
      m_assignment(new DBTableColumnSelection(tr("Assignment relationship"), tr("Link Axis"))),
      m_statementDate(new DBTableColumnSelection(tr("Statment Date Table"), tr("Source Column"))),
      m_axisView(new QListView), m_axisModel(new QStandardItemModel(this)),
      m_close(new QRadioButton(tr("Close documents"))), m_open(new QRadioButton(tr("Open documents"))),
      m_pastAndFuture(new QCheckBox(tr("Include previous answer")))
{
    auto* container = new QWidget(this);
    auto* layout = new QVBoxLayout(container);
    layout->addWidget(m_addressBook);
    layout->addWidget(m_assignment);
    m_axisView->setModel(m_axisModel);
    m_axisView->setToolTip(tr("Diffusion axes"));
    // The list says nothing of itself: a caption names it.
    layout->addWidget(new QLabel(tr("Diffusion axes"), container));
    layout->addWidget(m_axisView, 1);
    layout->addWidget(m_statementDate);
    // Once this row joins the layout both radio buttons have the container as parent, which is
    // what makes Qt keep them mutually exclusive.
    auto* direction = new QHBoxLayout();
    direction->addWidget(m_close);
    direction->addWidget(m_open);
    direction->addStretch(1);
    layout->addLayout(direction);
    layout->addWidget(m_pastAndFuture);
    editorLayout()->addWidget(container, 1);

    connect(m_addressBook, &DBTableColumnSelection::tableChanged, this, [this](const QString& text) {
        if (const KS::Table* table = cachedTable(text))
            m_assignment->setColumnFilter(openCloseColumnSet(*table));
    });
    // A new assignment table brings new axes, so nothing is checked after the change; a name that
    // is not in the cache empties the list.
    connect(m_assignment, &DBTableColumnSelection::tableChanged, this, [this](const QString& text) {
        if (const KS::Table* table = cachedTable(text))
            fillDiffusionAxis(table->distinctColumnNames(), QStringList());
        else
            m_axisModel->clear();
    });

    const KS::ActionOpenCloseQstConfig* stored = openCloseConfigOf(action);
    // Without a stored configuration the widgets are filled from a default one, so the code below
    // needs no second path.
    const KS::ActionOpenCloseQstConfig config = stored ? *stored : KS::ActionOpenCloseQstConfig();
    m_addressBook->setTable(config.AddressBook.TableName);
    m_addressBook->setColumn(config.AddressBook.AxeEMail);
    // Applied directly so that the filter is in place before the assignment table and column are
    // chosen, whether or not setting the address book table emitted a change.
    if (const KS::Table* table = cachedTable(m_addressBook->table()))
        m_assignment->setColumnFilter(openCloseColumnSet(*table));
    m_assignment->setTable(config.AffectationRuleTable.TableName);
    m_assignment->setColumn(config.AffectationRuleTable.AxeLinkAddrBook);
    m_statementDate->setTable(config.DateArrete.Table);
    m_statementDate->setColumn(config.DateArrete.Column);
    if (config.Close)
        m_close->setChecked(true);
    else
        m_open->setChecked(true);
    m_pastAndFuture->setChecked(config.PastAndFuture);
    // Must come last: the tableChanged handler fills the list with nothing checked, and this call
    // puts the stored check marks back.
    if (const KS::Table* table = cachedTable(config.AffectationRuleTable.TableName))
        fillDiffusionAxis(table->distinctColumnNames(), config.AffectationRuleTable.DiffusionAxis);
}

// Rebuilds the list from the given names and checks those that are also in the selection. Names
// are compared with their case, and a selected name missing from the list is dropped: with
// "Region" and "Site" in the list and "Region" and "Old" selected, only "Region" ends up checked.
void OpenCloseQstEditWidget::fillDiffusionAxis(const QStringList& value, const QStringList& selected)
{
    m_axisModel->clear();
    for (const QString& name : value) {
        auto* item = new QStandardItem(name);
        // Leaving out the editable flag keeps the text equal to the column name, which
        // selectedAxes returns as it stands.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(selected.contains(name, Qt::CaseSensitive) ? Qt::Checked : Qt::Unchecked);
        m_axisModel->appendRow(item);
    }
}

// The names come in the order of the rows, not in the order in which the user checked them.
QStringList OpenCloseQstEditWidget::selectedAxes()
{
    QStringList out;
    for (int row = 0; row < m_axisModel->rowCount(); ++row) {
        const QStandardItem* item = m_axisModel->item(row);
        if (item && item->checkState() == Qt::Checked)
            out << item->text();
    }
    return out;
}

// The tests form one chain, so a single message is queued, for the first problem found. The
// statement date is optional: an empty table passes, but a table without a column is refused.
bool OpenCloseQstEditWidget::checkValidity()
{
    QString refusal;
    if (m_addressBook->table().isEmpty())
        refusal = tr("strKsMustSelectCA");
    else if (m_addressBook->column().isEmpty())
        refusal = tr("strKsMustSelectAxeEmail");
    else if (!m_statementDate->table().isEmpty() && m_statementDate->column().isEmpty())
        refusal = tr("Missing statement date column");
    else if (m_assignment->table().isEmpty())
        refusal = tr("strKsMustSelectRA");
    else if (m_assignment->column().isEmpty())
        refusal = tr("strKsMustSelectRALinkAddrBook");
    else if (selectedAxes().isEmpty())
        refusal = tr("strKsMustSelectAtLeastOneDiffusionAxis");
    if (refusal.isEmpty())
        return true;
    KS::AppContext::errorManager()->addMessage(refusal, KS::ErrorKindClient, false);
    return false;
}

// The editor's own fields are written only after checkValidity has accepted all of them, so a
// refusal never leaves a mixture of old and new selections in the configuration.
bool OpenCloseQstEditWidget::applyChanges()
{
    KS::ActionOpenCloseQstConfig* config = openCloseConfigOf(action());
    if (!config || !BaseEditActionWidget::applyChanges() || !checkValidity())
        return false;
    config->AddressBook.TableName = m_addressBook->table();
    config->AddressBook.AxeEMail = m_addressBook->column();
    config->AffectationRuleTable.TableName = m_assignment->table();
    config->AffectationRuleTable.AxeLinkAddrBook = m_assignment->column();
    config->AffectationRuleTable.DiffusionAxis = selectedAxes();
    config->DateArrete.Table = m_statementDate->table();
    config->DateArrete.Column = m_statementDate->column();
    // One flag stands for both radio buttons: "Open documents" is stored as Close being false.
    config->Close = m_close->isChecked();
    config->PastAndFuture = m_pastAndFuture->isChecked();
    return true;
}

// The assignment table and the checked axes are read before the pickers are refreshed, since a
// table change during the refresh would rebuild the list unchecked. Axes whose column no longer
// exists are lost, and a table that has gone empties the list.
void OpenCloseQstEditWidget::refreshClientDB()
{
    const QString assignment = m_assignment->table();
    const QStringList axes = selectedAxes();
    m_addressBook->refreshTables();
    m_assignment->refreshTables();
    m_statementDate->refreshTables();
    if (const KS::Table* table = cachedTable(assignment))
        fillDiffusionAxis(table->distinctColumnNames(), axes);
    else
        m_axisModel->clear();
}

} // namespace KSUI
