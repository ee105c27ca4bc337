/*
 * Edits the address book table, the assignment table, their email and link columns, and the
 * diffusion axes, and writes each change into the configuration it was given. The constructor
 * builds the controls, connects them and then restores the stored values, with m_loading holding
 * back the handlers that would overwrite the stored axes. Later, a new table refills the column
 * lists that depend on it, and every change of the axes goes through the virtual
 * onDiffusionAxisClicked, where derived panels join in. refreshFromClientDB repeats the filling
 * from the cached tables while keeping the choices that still exist.
 */
#include "actions/kernel/kernel_panel.h"

#include "admin/tables/db_table_pickers.h"
#include "admin/tables/stored_tables.h"
#include "admin/tables/table_combo_models.h"
#include "admin/tables/table_data_dialog.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "model/action/action_config.h"
#include "model/action/kernel_actions.h"
#include "model/database/table.h"
#include "model/vault/data_vault.h"
#include "ui/kit/widgets/copy_paste_combo_box.h"
#include "ui/kit/widgets/right_aligned_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace KSUI {

namespace {

void warn(const QString& title, const QString& text, QWidget* parent = nullptr)
{
    KS::AppContext::errorManager()->reportWarning(title, text, parent);
}

} // namespace

// Each combo gets a model of its own, so a refresh has to update them one by one.
// refreshFromClientDB casts that model to TableComboBoxItemModel, so a different type here would
// break it.
CopyPasteComboBox* KernelPanel::newTableCombo()
{
    auto* combo = new CopyPasteComboBox(this);
    auto* popup = new QListView(combo);
    // Widens the popup only; the combo itself keeps the width the grid gives it.
    popup->setMinimumWidth(800);
    combo->setView(popup);
    combo->setModel(newTableComboModel(this));
    return combo;
}

// The handlers keep using config through the stored pointer, so it has to outlive the panel.
KernelPanel::KernelPanel(const KS::CKsActionWithKernel* action, KS::ActionConfigWithKernel* config,
                         QWidget* parent)
    : QWidget(parent), m_action(action), m_config(config), m_addressBook(newTableCombo()),
      m_emailAxis(new QComboBox(this)), m_assignment(newTableCombo()), m_linkAxis(new QComboBox(this)),
      m_addressBookData(new TableDataButton(this)), m_assignmentData(new TableDataButton(this)),
      m_redirection(new QCheckBox(tr("Allow email redirection"), this)), m_axisView(new QListView(this)),
      m_axisModel(new QStandardItemModel(this)), m_grid(new QGridLayout(this))
{
    m_axisView->setModel(m_axisModel);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(4, 1);
    m_grid->addWidget(new RightAlignedLabel(tr("Adress book"), this), 0, 0);
    m_grid->addWidget(m_addressBook, 0, 1);
    m_grid->addWidget(m_addressBookData, 0, 2);
    m_grid->addWidget(new RightAlignedLabel(tr("Email Axis"), this), 0, 3);
    m_grid->addWidget(m_emailAxis, 0, 4);
    m_grid->addWidget(new RightAlignedLabel(tr("Assignment relationship"), this), 1, 0);
    m_grid->addWidget(m_assignment, 1, 1);
    m_grid->addWidget(m_assignmentData, 1, 2);
    m_grid->addWidget(new RightAlignedLabel(tr("Link Axis"), this), 1, 3);
    m_grid->addWidget(m_linkAxis, 1, 4);
    auto* axesLabel = new RightAlignedLabel(tr("Diffusion Axes"), this);
    axesLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_grid->addWidget(axesLabel, 2, 0);
    m_grid->addWidget(m_axisView, 2, 1, 4, 2);
    m_grid->addWidget(m_redirection, 6, 0);
    m_grid->addWidget(new QLabel(tr("Filename"), this), 7, 0);

    connect(m_redirection, &QCheckBox::toggled, this,
            [this](bool on) { m_config->AuthEMailRedirecting = on; });
    // A check changed by mouse or keyboard; both reach the derived panels.
    connect(m_axisModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (!m_loading)
            onDiffusionAxisClicked(item->index());
    });
    // currentTextChanged also fires when code sets the text, so the data buttons follow the
    // restored tables without a further call.
    connect(m_addressBook, &QComboBox::currentTextChanged, m_addressBookData, &TableDataButton::setTableName);
    connect(m_assignment, &QComboBox::currentTextChanged, m_assignmentData, &TableDataButton::setTableName);
    // textActivated fires only on a choice by the user. Restoring the stored names below therefore
    // does not run these handlers, which would clear the table names and refill the columns.
    connect(m_addressBook, &QComboBox::textActivated, this, &KernelPanel::onAddressBookActivated);
    connect(m_assignment, &QComboBox::textActivated, this, &KernelPanel::onAssignmentActivated);
    connect(m_assignment, &QComboBox::currentTextChanged, this, &KernelPanel::onAssignmentTextChanged);

    const QString bookName = m_config->AddressBook.TableName;
    if (!bookName.isEmpty()) {
        // When the table is not found, its name stays in the configuration but the email list
        // stays empty, so the email column is emptied further down and checkValidity then asks for
        // one.
        if (const KS::Table* table = cachedTable(bookName)) {
            m_addressBook->setCurrentText(bookName);
            const QStringList columns = table->distinctColumnNames();
            m_emailAxis->addItems(columns);
            if (columns.contains(m_config->AddressBook.AxeEMail))
                m_emailAxis->setCurrentText(m_config->AddressBook.AxeEMail);
            else
                warn(tr("Unknown column name for address book table"),
                     tr("Column %1 does not exist in address book table %2")
                         .arg(m_config->AddressBook.AxeEMail, bookName));
        } else {
            warn(tr("Unknown address book table"),
                 tr("Address book table %1 does not exist in database").arg(bookName));
        }
    }
    const QString ruleName = m_config->AffectationRuleTable.TableName;
    const KS::Table* rule = cachedTable(ruleName);
    if (!ruleName.isEmpty()) {
        if (rule) {
            // This runs onAssignmentTextChanged, which lists the axes unchecked. m_loading keeps
            // that from emptying the stored axes, which are checked further down.
            m_assignment->setCurrentText(ruleName);
            const QStringList columns = rule->distinctColumnNames();
            m_linkAxis->addItems(columns);
            if (columns.contains(m_config->AffectationRuleTable.AxeLinkAddrBook))
                m_linkAxis->setCurrentText(m_config->AffectationRuleTable.AxeLinkAddrBook);
            else
                warn(tr("Unknown column name for affection rule table"),
                     tr("Column %1 does not exist in affection rule table %2")
                         .arg(m_config->AffectationRuleTable.AxeLinkAddrBook, ruleName));
        } else {
            warn(tr("Unknown affection rule table"),
                 tr("Affection rule table %1 does not exist in database").arg(ruleName));
        }
    }
    // A stored column that was not found gives way to the table's first one.
    m_config->AddressBook.AxeEMail = m_emailAxis->currentText();
    // Connected only now, because addItems selects the first column and would have overwritten the
    // stored one before it was compared.
    connect(m_emailAxis, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { m_config->AddressBook.AxeEMail = text; });
    m_config->AffectationRuleTable.AxeLinkAddrBook = m_linkAxis->currentText();
    connect(m_linkAxis, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { m_config->AffectationRuleTable.AxeLinkAddrBook = text; });
    m_redirection->setChecked(m_config->AuthEMailRedirecting);

    if (rule) {
        const QStringList columns = rule->distinctColumnNames();
        // With columns A, B and stored axes A, X, this checks A, leaves B unchecked, and X ends up
        // in the warning below.
        fillItemModel(m_axisModel, columns, m_config->AffectationRuleTable.DiffusionAxis);
        QStringList missing;
        for (const QString& axis : m_config->AffectationRuleTable.DiffusionAxis) {
            if (!columns.contains(axis))
                missing << axis;
        }
        if (!missing.isEmpty())
            warn(tr("Axis not found"),
                 tr("missing diffusion axis : %1", nullptr, missing.size()).arg(missing.join(", ")), this);
    }
    grabGesture(Qt::TapAndHoldGesture);
    // Cleared last: from here on, a changed check mark or assignment table updates the
    // configuration.
    m_loading = false;
}

// Replaces all rows, in the order of value. A name in selected that is not in value gets no row
// and is dropped without notice.
void KernelPanel::fillItemModel(QStandardItemModel* model, const QStringList& value,
                                const QStringList& selected)
{
    model->clear();
    for (const QString& text : value) {
        auto* item = new QStandardItem(text);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        // Set while the item does not yet belong to the model, so it raises no itemChanged;
        // otherwise the handler would read a half-filled list into the configuration.
        item->setCheckState(selected.contains(text) ? Qt::Checked : Qt::Unchecked);
        model->appendRow(item);
    }
}

// Returns the texts in row order: A checked, B unchecked and C checked give A, C. Rows without a
// check state are left out.
QStringList KernelPanel::checkedItemFromModel(QStandardItemModel* model)
{
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        bool ok = false;
        const int state = index.data(Qt::CheckStateRole).toInt(&ok);
        if (ok && state == Qt::Checked)
            out << index.data(Qt::DisplayRole).toString();
    }
    return out;
}

void KernelPanel::onDiffusionAxisClicked(const QModelIndex&)
{
    // All rows are read again, so the index does not matter here and callers may pass an invalid
    // one to mean the whole list.
    m_config->AffectationRuleTable.DiffusionAxis = checkedItemFromModel(m_axisModel);
}

void KernelPanel::onAddressBookActivated(const QString& text)
{
    // Clearing the list also empties the stored email column through its signal; adding the new
    // columns then selects and stores the first one.
    m_emailAxis->clear();
    m_config->AddressBook.TableName.clear();
    if (const KS::Table* table = cachedTable(text)) {
        m_emailAxis->addItems(table->distinctColumnNames());
        // Stored only when the table is known, so a text that names no cached table leaves the
        // name empty and checkValidity refuses it.
        m_config->AddressBook.TableName = text;
    }
}

// Offers only columns present in both tables: assignment columns Id, Region, Mail and address book
// columns Mail, Id give Id, Mail, and Id becomes the stored link column. Without a known address
// book the list stays empty, though the assignment table's name is still stored.
void KernelPanel::fillLinkAxes(const QString& assignment)
{
    m_linkAxis->clear();
    m_config->AffectationRuleTable.TableName.clear();
    const KS::Table* rule = cachedTable(assignment);
    if (!rule)
        return;
    const KS::Table* book = cachedTable(m_addressBook->currentText());
    const QStringList bookColumns = book ? book->distinctColumnNames() : QStringList();
    // The shared columns, in the assignment table's order.
    QStringList shared;
    for (const QString& column : rule->distinctColumnNames()) {
        if (bookColumns.contains(column))
            shared << column;
    }
    m_linkAxis->addItems(shared);
    m_config->AffectationRuleTable.TableName = assignment;
}

void KernelPanel::onAssignmentActivated(const QString& text)
{
    fillLinkAxes(text);
}

void KernelPanel::onAssignmentTextChanged(const QString& text)
{
    const KS::Table* table = cachedTable(text);
    // The new table starts with no axis checked, even where a column name also existed in the
    // previous one.
    if (table)
        fillItemModel(m_axisModel, table->distinctColumnNames(), {});
    else
        m_axisModel->clear();
    // Axes of the previous table never stay behind in the configuration.
    if (!m_loading)
        onDiffusionAxisClicked(QModelIndex());
}

void KernelPanel::refreshFromClientDB()
{
    // Read before the models are replaced, since new tables can change the current texts.
    const QString book = m_addressBook->currentText();
    const QString email = m_emailAxis->currentText();
    const QString rule = m_assignment->currentText();
    const QString link = m_linkAxis->currentText();
    const QStringList checked = checkedItemFromModel(m_axisModel);
    const std::vector<KS::Table>& tables = cachedClientTables();
    {
        // The restored texts are not the user's choices of a new table.
        const QSignalBlocker blockRule(m_assignment);
        static_cast<TableComboBoxItemModel*>(m_addressBook->model())->setTables(tables);
        static_cast<TableComboBoxItemModel*>(m_assignment->model())->setTables(tables);
        m_addressBook->setCurrentText(book);
        m_assignment->setCurrentText(rule);
    }
    m_addressBookData->setTableName(book);
    // The blocked signal would have told this button about the table, so it is set by hand.
    m_assignmentData->setTableName(rule);

    m_emailAxis->clear();
    m_config->AddressBook.TableName.clear();
    if (const KS::Table* table = cachedTable(book)) {
        m_emailAxis->addItems(table->distinctColumnNames());
        m_config->AddressBook.TableName = book;
    }
    // If the column no longer exists, this has no effect and the first column stays selected. The
    // connected handler keeps the configuration in line either way.
    m_emailAxis->setCurrentText(email);

    // Has to follow the restoring of the address book, whose current text decides which columns
    // are shared.
    fillLinkAxes(rule);
    m_linkAxis->setCurrentText(link);

    // Axes checked before stay checked if the table still has them; the others drop out of the
    // configuration with the call below.
    if (const KS::Table* table = cachedTable(rule))
        fillItemModel(m_axisModel, table->distinctColumnNames(), checked);
    else
        m_axisModel->clear();
    // The invalid index makes a derived panel go through every axis, as after a change of table.
    onDiffusionAxisClicked(QModelIndex());
}

// Reports only the first empty field, in the order of the chain, so one call queues at most one
// message. It reads the configuration and not the controls, and does not look the tables up again.
bool KernelPanel::checkValidity()
{
    const char* key = nullptr;
    if (m_config->AddressBook.TableName.isEmpty())
        key = "strKsMustSelectCA";
    else if (m_config->AddressBook.AxeEMail.isEmpty())
        key = "strKsMustSelectAxeEmail";
    else if (m_config->AffectationRuleTable.TableName.isEmpty())
        key = "strKsMustSelectRA";
    else if (m_config->AffectationRuleTable.AxeLinkAddrBook.isEmpty())
        key = "strKsMustSelectRALinkAddrBook";
    else if (m_config->AffectationRuleTable.DiffusionAxis.isEmpty())
        key = "strKsMustSelectAtLeastOneDiffusionAxis";
    if (!key)
        return true;
    // The key is a variable here, so lupdate cannot collect these texts from this call; a key
    // without a translation is shown as it is.
    KS::AppContext::errorManager()->addMessage(tr(key), KS::ErrorKindClient, false);
    return false;
}

} // namespace KSUI
