// The Output tab of the trigger editor: the actions a trigger runs, their
// statement date and the user recorded for them.
#include "actions/combined/sequence_entry_params_dialog.h"
#include "actions/kernel/kernel_panel.h"
#include "actions/models/entry_tree_model.h"
#include "actions/models/sequence_entry_model.h"
#include "actions/triggers/edit_trigger_dialog.h"
#include "admin/tables/db_table_pickers.h"
#include "admin/tables/table_combo_models.h"
#include "admin/tables/table_data_dialog.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/number/units.h"
#include "model/database/table.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/trigger/ks_trigger.h"
#include "model/vault/data_vault.h"
#include "protocol/user/ks_user.h"
#include "ui/kit/delegates/check_box_item_delegate.h"
#include "ui/kit/delegates/tool_buttons_item_delegate.h"
#include "ui/kit/widgets/copy_paste_combo_box.h"
#include "ui/kit/widgets/dragable_items_tree_view.h"
#include "ui/kit/widgets/right_aligned_label.h"

#include "admin/tables/stored_tables.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace KSUI {

namespace {

// The icon is built on the first call, not during static initialisation, when no GUI application
// exists yet.
const QIcon& triggerEditIcon()
{
    static const QIcon icon(QStringLiteral(":/icons/edit"));
    return icon;
}

const QIcon& triggerRemoveIcon()
{
    static const QIcon icon(QStringLiteral(":/icons/clear"));
    return icon;
}

} // namespace

// Fills the widgets from m_trigger, which must already be set, and connects the user and date
// pickers so that the user's choices go straight back into it. The action list works through its
// own model instead.
QWidget* CDlgEditTrigger::buildOutputTab()
{
    auto* tab = new QWidget(this);
    auto* outer = new QVBoxLayout(tab);
    auto* grid = new QGridLayout();
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 8);
    outer->addLayout(grid);

    m_outputDateTable = new CopyPasteComboBox(tab);
    m_outputDateTable->setModel(newTableComboModel(m_outputDateTable));
    m_outputDateData = new TableDataButton(tab);
    m_outputDateColumn = new QComboBox(tab);
    auto* dateRow = new QHBoxLayout();
    dateRow->addWidget(m_outputDateTable, 1);
    dateRow->addWidget(m_outputDateData);
    dateRow->addWidget(new QLabel(tr("Source column"), tab), 0, Qt::AlignVCenter);
    dateRow->addWidget(m_outputDateColumn, 1);
    grid->addWidget(new RightAlignedLabel(tr("Triggered actions statement date table"), tab), 0, 0);
    grid->addLayout(dateRow, 0, 1);

    m_user = new QComboBox(tab);
    grid->addWidget(new RightAlignedLabel(tr("Triggered actions user"), tab), 1, 0);
    grid->addWidget(m_user, 1, 1);
    // Counts rows of the combo, not of the user list, because users below developer are skipped.
    // With a reader, a developer and two administrators, the combo holds three rows and lastAdmin
    // ends at 2.
    int lastAdmin = 0;
    if (KS::hasDataVault()) {
        const KS::CKsUserList& users = KS::dataVault().users(true);
        for (const KS::CKsUser& user : users.users) {
            if (user.privilege() < KS::PrivilegeDeveloper)
                continue;
            m_user->addItem(user.login(), qint64(user.id()));
            if (user.privilege() >= KS::PrivilegeAdministrator)
                lastAdmin = m_user->count() - 1;
        }
    }
    // Both the stored item data and the searched value are cast to qint64, so the variants compare
    // as the same type.
    const int current = m_user->findData(qint64(m_trigger->userId()));
    // The trigger's own user wins if listed; otherwise the last administrator is preselected, or
    // the first row when there is no administrator. An empty combo gets -1, no selection.
    m_user->setCurrentIndex(current >= 0 ? current : (m_user->count() > 0 ? lastAdmin : -1));
    // textActivated fires only when the user picks an entry, so the preselection above does not
    // write to the trigger.
    connect(m_user, &QComboBox::textActivated, this,
            [this] { m_trigger->setUserId(m_user->currentData().toLongLong()); });
    // Connected before the stored table is selected below, so that the data button receives that
    // initial name as well.
    connect(m_outputDateTable, &QComboBox::currentTextChanged, m_outputDateData,
            &TableDataButton::setTableName);

    KS::ErrorManager* errors = KS::AppContext::errorManager();
    const KS::TableColumnRef date = m_trigger->statementDateColumn();
    // An empty table name means that no statement date source is set, so there is nothing to look
    // up or warn about.
    if (!date.Table.isEmpty()) {
        const KS::Table* table = cachedTable(date.Table);
        if (!table) {
            errors->reportWarning(
                tr("Unknown triggered actions statement date table"),
                tr("Triggered actions statement date table %1 does not exist in database").arg(date.Table),
                this);
        } else {
            m_outputDateTable->setCurrentText(date.Table);
            const QStringList columns = table->columnNames();
            // Filling an empty combo makes its first item current, so the stored column has to be
            // selected explicitly afterwards.
            m_outputDateColumn->addItems(columns);
            // The match is case sensitive: a stored "Date" is not found in a table whose column is
            // "DATE", and the warning is shown.
            if (columns.contains(date.Column, Qt::CaseSensitive))
                m_outputDateColumn->setCurrentText(date.Column);
            else
                errors->reportWarning(
                    tr("Unknown column name for triggered actions statement date table"),
                    tr("Column %1 does not exist in triggered actions statement date table %2")
                        .arg(date.Column, date.Table),
                    this);
        }
    }
    // chooseDateTable receives a reference to the trigger's own column reference, so a new table
    // choice changes the trigger at once and refills the column combo.
    connect(m_outputDateTable, &QComboBox::textActivated, this, [this](const QString& text) {
        chooseDateTable(m_trigger->statementDateColumn(), m_outputDateColumn, text);
    });
    connect(m_outputDateColumn, &QComboBox::textActivated, this,
            [this](const QString& text) { m_trigger->statementDateColumn().Column = text; });

    outer->addWidget(new QLabel(tr("Execute following actions :"), tab));
    auto* splitter = new QSplitter(Qt::Horizontal, tab);
    outer->addWidget(splitter, 1);

    // A trigger without a model gives a null project, which both the tree model and the action
    // list model then receive.
    KS::CKsProject* project = m_trigger->model() ? m_trigger->model()->project() : nullptr;
    auto* tree = new DragableItemsTreeView(splitter);
    m_tree = tree;
    m_treeModel = new EntryTreeModel(project, false, this);
    m_tree->setModel(m_treeModel);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setMinimumWidth(KS::scaleFrom96Dpi(200));
    m_tree->expandAll();
    m_tree->setHeaderHidden(true);
    m_tree->adjustSize();
    splitter->addWidget(m_tree);
    // The user can narrow the tree but not drag it shut, which would hide the source of the
    // actions to drag.
    splitter->setCollapsible(0, false);

    reportUnknownActions();

    m_actionsModel = new SequenceEntryModel(project, m_trigger->triggeredActions(), this);
    m_actions = new QTableView(splitter);
    m_actions->setModel(m_actionsModel);
    auto* buttons = new ToolButtonsItemDelegate(m_actions);
    buttons->setDataRole(Qt::DisplayRole);
    // The row is taken from the index at the moment of the click, so it stays right after rows
    // were moved or removed.
    buttons->addButton(tr("Edit"), triggerEditIcon(),
                       [this](const QModelIndex& index) { editRow(index.row()); });
    buttons->addButton(tr("Remove"), triggerRemoveIcon(),
                       [this](const QModelIndex& index) { removeRow(index.row()); });
    m_actions->setItemDelegateForColumn(SequenceEntryModel::EditColumn, buttons);
    m_actions->setItemDelegateForColumn(SequenceEntryModel::FilterColumn,
                                        new CheckBoxItemDelegate(m_actions));
    // Without tracking, the view gets mouse moves only while a button is held, and the delegates
    // could not follow the pointer.
    m_actions->setMouseTracking(true);
    m_actions->setSelectionMode(QAbstractItemView::SingleSelection);
    m_actions->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_actions->setAcceptDrops(true);
    m_actions->setDropIndicatorShown(true);
    // DragDrop lets rows both leave the table and land in it. With MoveAction as the default,
    // dragging a row inside the table reorders it instead of duplicating it.
    m_actions->setDragDropMode(QAbstractItemView::DragDrop);
    m_actions->setDefaultDropAction(Qt::MoveAction);
    m_actions->horizontalHeader()->setStretchLastSection(true);
    // Types and names are read whole; the buttons take what is left.
    for (int column :
         {SequenceEntryModel::TypeColumn, SequenceEntryModel::ModelColumn, SequenceEntryModel::NameColumn})
        m_actions->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_actions->grabGesture(Qt::TapAndHoldGesture);
    splitter->addWidget(m_actions);
    // Index 1 is the action table, added after the tree at index 0, so extra width goes to the
    // table.
    splitter->setStretchFactor(1, 1);

    // The axes depend on the listed actions, so they are worked out again after a change made
    // through editRow and after a removal. The connections come last, when the model is already
    // filled.
    connect(m_actionsModel, &QAbstractItemModel::dataChanged, this, &CDlgEditTrigger::refreshDiffusionAxes);
    connect(m_actionsModel, &QAbstractItemModel::rowsRemoved, this, &CDlgEditTrigger::refreshDiffusionAxes);
    return tab;
}

// The dialog edits its own entry and the model is written only on acceptance, so cancelling leaves
// the row untouched. A row outside the list gives an invalid index and nothing happens.
void CDlgEditTrigger::editRow(int row)
{
    const QModelIndex index = m_actionsModel->index(row, 0);
    if (!index.isValid())
        return;
    const QVariant value = index.data(SequenceEntryModel::EntryRole);
    // If the role holds no sequence entry, the dialog starts from a default one.
    const KS::SequenceEntry entry =
        value.canConvert<KS::SequenceEntry>() ? value.value<KS::SequenceEntry>() : KS::SequenceEntry();
    SequenceEntryParamsEditDialog dialog(entry, m_trigger->model(), nullptr);
    if (dialog.exec() == QDialog::Accepted)
        m_actionsModel->setData(index, QVariant::fromValue(dialog.entry()), Qt::EditRole);
}

// Removal goes through the model, whose rowsRemoved signal then refreshes the axes.
void CDlgEditTrigger::removeRow(int row)
{
    m_actionsModel->removeRows(row, 1);
}

} // namespace KSUI
