/*
 * Edits a combined action: a sequence of entries, with an optional statement date table and
 * column. A tree of the project's entries serves as the drag source, and a table shows the
 * sequence, where rows can be dropped, moved, edited and removed. The date choice is kept in
 * m_config and the sequence in m_sequenceModel; the action's configuration receives both only in
 * applyChanges, after checkEntries has accepted them. Changing the date table refills the column
 * list and resets the column, so the table has to be set before the column.
 */
#include "actions/combined/combined_edit_widget.h"

#include "actions/combined/sequence_entry_params_dialog.h"
#include "actions/kernel/kernel_panel.h"
#include "actions/models/entry_tree_model.h"
#include "actions/models/sequence_entry_model.h"
#include "admin/tables/db_table_pickers.h"
#include "admin/tables/stored_tables.h"
#include "admin/tables/table_combo_models.h"
#include "admin/tables/table_data_dialog.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/number/units.h"
#include "model/action/combined_actions.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "ui/kit/delegates/tool_buttons_item_delegate.h"
#include "ui/kit/widgets/copy_paste_combo_box.h"

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QSplitter>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

namespace KSUI {

namespace {

// The static empty configuration gives the reference something lasting to refer to when the action
// is missing or of another type, so callers need no null test.
const KS::ActionCombinedConfig& combinedConfigOf(KS::CKsAction* action)
{
    static const KS::ActionCombinedConfig none;
    auto* config = action ? dynamic_cast<const KS::ActionCombinedConfig*>(action->config()) : nullptr;
    return config ? *config : none;
}

// Null when the action or its model is missing; checkEntries copes with that by finding no target
// action.
KS::CKsProject* combinedProjectOf(KS::CKsAction* action)
{
    return action && action->model() ? action->model()->project() : nullptr;
}

// Built on the first call rather than at program start, since icons need the application object to
// exist.
const QIcon& combinedEditIcon()
{
    static const QIcon icon(QStringLiteral(":/icons/edit"));
    return icon;
}

const QIcon& combinedRemoveIcon()
{
    static const QIcon icon(QStringLiteral(":/icons/clear"));
    return icon;
}

} // namespace

// m_config is the editor's working state: changes to it do not reach the action until
// applyChanges, so cancelling leaves the configuration as it was.
CombinedEditWidget::CombinedEditWidget(KS::CKsAction* action, QWidget* parent)
    : BaseEditActionWidget(action, parent), m_config(combinedConfigOf(action))
{
    installEventFilter(this);
    auto* grid = new QGridLayout();
    grid->setSpacing(KS::scaleFrom96Dpi(5));

    m_tableCombo = new CopyPasteComboBox(this);
    auto* popup = new QListView(m_tableCombo);
    popup->setMinimumWidth(800);
    m_tableCombo->setView(popup);
    m_tableCombo->setModel(newTableComboModel(this));
    m_dataButton = new TableDataButton(this);
    m_columnCombo = new QComboBox(this);
    grid->addWidget(new QLabel(tr("Statment Date Table"), this), 0, 0);
    grid->addWidget(m_tableCombo, 0, 1);
    grid->addWidget(m_dataButton, 0, 2);
    grid->addWidget(new QLabel(tr("Source Column"), this), 0, 3);
    grid->addWidget(m_columnCombo, 0, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_tree = new QTreeView(splitter);
    m_treeModel = new EntryTreeModel(combinedProjectOf(action), true, this);
    m_tree->setModel(m_treeModel);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setDragEnabled(true);
    // Entries can be dragged out of the tree but not dropped into it.
    m_tree->setDragDropMode(QAbstractItemView::DragOnly);
    m_tree->setMinimumWidth(KS::scaleFrom96Dpi(200));
    m_tree->expandAll();
    m_tree->setHeaderHidden(true);
    m_tree->adjustSize();

    m_table = new QTableView(splitter);
    // The view does not take ownership of a delegate; having the table as parent is what gets it
    // deleted.
    m_buttons = new ToolButtonsItemDelegate(m_table);
    m_buttons->setDataRole(Qt::DisplayRole);
    m_buttons->addButton(tr("Edit"), combinedEditIcon(),
                         [this](const QModelIndex& index) { editRow(index.row()); });
    m_buttons->addButton(tr("Remove"), combinedRemoveIcon(),
                         [this](const QModelIndex& index) { removeRow(index.row()); });
    m_table->setItemDelegateForColumn(SequenceEntryModel::EditColumn, m_buttons);
    m_sequenceModel = new SequenceEntryModel(combinedProjectOf(action), m_config.sequence, this);
    m_table->setModel(m_sequenceModel);
    m_table->setMouseTracking(true);
    m_table->installEventFilter(this);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAcceptDrops(true);
    m_table->setDropIndicatorShown(true);
    m_table->setDragDropMode(QAbstractItemView::DragDrop);
    // Dragging a row within the table moves it by default instead of duplicating it.
    m_table->setDefaultDropAction(Qt::MoveAction);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Types and names are read whole; the buttons take what is left.
    for (int column :
         {SequenceEntryModel::TypeColumn, SequenceEntryModel::ModelColumn, SequenceEntryModel::NameColumn})
        m_table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_table->setColumnHidden(SequenceEntryModel::FilterColumn, true);
    m_table->grabGesture(Qt::TapAndHoldGesture);
    splitter->addWidget(m_tree);
    splitter->addWidget(m_table);
    // Index 0 is the tree and index 1 the table: the tree cannot be collapsed to nothing, and the
    // table takes the extra width.
    splitter->setCollapsible(0, false);
    splitter->setStretchFactor(1, 1);
    // Spans the five columns used by the row of date fields above.
    grid->addWidget(splitter, 1, 0, 1, 5);
    grid->setRowStretch(1, 1);
    editorLayout()->addLayout(grid, 1);

    // Connected before the stored values are set, so that choosing the stored table fills the
    // column list by the same path as a choice by the user.
    connect(m_tableCombo, &QComboBox::currentTextChanged, m_dataButton, &TableDataButton::setTableName);
    connect(m_tableCombo, &QComboBox::currentTextChanged, this, &CombinedEditWidget::onTableChanged);
    connect(m_columnCombo, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { m_config.DateArrete.Column = text; });

    // The stored column is read before the table refills the column list.
    const QString storedTable = m_config.DateArrete.Table;
    const QString storedColumn = m_config.DateArrete.Column;
    if (!storedTable.isEmpty())
        m_tableCombo->setCurrentText(storedTable);
    if (!storedColumn.isEmpty())
        m_columnCombo->setCurrentText(storedColumn);
}

// Refills the columns for a new table. The table name is recorded only once it is found in the
// cache, and the column is reset with it, because a column of the former table need not exist in
// the new one.
void CombinedEditWidget::onTableChanged(const QString& text)
{
    m_columnCombo->clear();
    if (text.isEmpty()) {
        m_config.DateArrete.Table.clear();
        return;
    }
    const std::vector<KS::Table>& tables = cachedClientTables();
    auto it = KS::findTableByName(tables, text);
    if (it == tables.end())
        return;
    // The first item added to an empty combo box becomes the current one, so a blank entry goes
    // first and no column is preselected.
    m_columnCombo->addItem(QString());
    m_columnCombo->addItems(it->columnNames());
    m_config.DateArrete.Table = text;
    m_config.DateArrete.Column.clear();
}

// The dialog works on an entry taken out of the model by value. Only an accepted dialog puts its
// result back through setData; after a cancel the row is unchanged.
void CombinedEditWidget::editRow(int row)
{
    const QModelIndex index = m_sequenceModel->index(row, 0);
    if (!index.isValid())
        return;
    const KS::SequenceEntry entry = index.data(SequenceEntryModel::EntryRole).value<KS::SequenceEntry>();
    SequenceEntryParamsEditDialog dialog(entry, action() ? action()->model() : nullptr, nullptr);
    if (dialog.exec() == QDialog::Accepted)
        m_sequenceModel->setData(index, QVariant::fromValue(dialog.entry()), Qt::EditRole);
}

void CombinedEditWidget::removeRow(int row)
{
    m_sequenceModel->removeRows(row, 1);
}

bool CombinedEditWidget::applyChanges()
{
    auto* target = action() ? dynamic_cast<KS::ActionCombinedConfig*>(action()->config()) : nullptr;
    if (!target || !BaseEditActionWidget::applyChanges() || !checkEntries())
        return false;
    target->DateArrete.Table = m_config.DateArrete.Table;
    target->DateArrete.Column = m_config.DateArrete.Column;
    // The order and content of the sequence live in the model, which is why they are taken from
    // there and not from m_config.
    target->sequence = m_sequenceModel->entries();
    return true;
}

// Stops at the first problem and queues one message for it. The statement date may be left out
// altogether, but a table needs a column.
bool CombinedEditWidget::checkEntries()
{
    KS::ErrorManager* errors = KS::AppContext::errorManager();
    if (!m_config.DateArrete.Table.isEmpty() && m_config.DateArrete.Column.isEmpty()) {
        errors->addMessage(tr("Missing statment date column"), KS::ErrorKindClient, false);
        return false;
    }
    KS::CKsProject* project = combinedProjectOf(action());
    for (const KS::SequenceEntry& entry : m_sequenceModel->entries()) {
        // Only entries of type 0 are looked up as actions of the project; others pass without a
        // check.
        if (entry.Type != 0)
            continue;
        // The entry holds just an id, so an action that is no longer in the project, or a missing
        // project, shows up here as null.
        KS::CKsAction* target = project ? project->findAction(entry.AId) : nullptr;
        if (!target) {
            errors->addMessage(tr("Unknow Action for entry number \"%1\"").arg(entry.Idx),
                               KS::ErrorKindClient, false);
            return false;
        }
        bool configured = true;
        // What counts as configured depends on the type of the action. With a message but
        // AutoSelectNone, a CloseCamp entry passes and a Relance entry is refused; types not
        // listed need nothing.
        switch (entry.ActType) {
        case KS::LaunchCampaign:
        case KS::XLFrlSimple:
        case KS::CloseCamp:
        case KS::RestitutionQst:
        case KS::LaunchRestitution:
            configured = !entry.message.isEmpty();
            break;
        case KS::Relance:
            configured = !entry.message.isEmpty() && entry.AutoSelect != KS::AutoSelectNone;
            break;
        default:
            break;
        }
        if (!configured) {
            // The number is filled in before the name, so a name that itself contains "%1" or "%2"
            // is not taken for a place marker.
            errors->addMessage(tr("Entry %1 \"%2\" is not configured").arg(entry.Idx).arg(target->name()),
                               KS::ErrorKindClient, false);
            return false;
        }
    }
    return true;
}

// The selected table and column are saved before the model gets the new tables, since both the
// replacement and the refill below can change them.
void CombinedEditWidget::refreshClientDB()
{
    const QString table = m_tableCombo->currentText();
    const QString column = m_columnCombo->currentText();
    if (auto* model = qobject_cast<TableComboBoxItemModel*>(m_tableCombo->model()))
        model->setTables(cachedClientTables());
    m_tableCombo->setCurrentText(table);
    // Setting the same text again does not refill the columns.
    onTableChanged(m_tableCombo->currentText());
    // Selecting the column again also writes it back to m_config through the connected signal. If
    // the reloaded table has lost that column, the blank entry stays current and checkEntries will
    // ask for a column.
    m_columnCombo->setCurrentText(column);
}

// Watches the editor and its table so that the cursor set over a row button does not linger when
// the mouse goes elsewhere. The event is only observed: the inherited filter returns false, so it
// still reaches its widget.
bool CombinedEditWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Leave) {
        m_buttons->restoreCursor();
    } else if (event->type() == QEvent::MouseMove) {
        auto* move = static_cast<QMouseEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && !QRect(0, 0, m_table->width(), m_table->height()).contains(move->pos()))
            m_buttons->restoreCursor();
    }
    return BaseEditActionWidget::eventFilter(watched, event);
}

} // namespace KSUI
