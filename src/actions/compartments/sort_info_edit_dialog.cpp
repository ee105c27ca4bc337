/*
 * Lets the user pick columns of a table as sort criteria, order them and set a direction for each.
 * A two-column table model holds the criteria, and the dialog shows it beside a sorted list of the
 * columns still free. Adding moves a name from the free list to the end of the criteria, removing
 * moves it back, and the move buttons swap neighbours. Edits go into the dialog's own model, so
 * the caller's entries stay as they were and the result is fetched with sortInfos.
 */
#include "actions/compartments/sort_info_edit_dialog.h"

#include "ui/kit/delegates/combo_box_item_delegate.h"

#include "actions/models/models_resources.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace KSUI {

SortingInfoItemModel::SortingInfoItemModel(const std::vector<KS::SortEntry>& entries, QObject* parent)
    : QAbstractTableModel(parent), m_entries(entries)
{
}

int SortingInfoItemModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int SortingInfoItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant SortingInfoItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const KS::SortEntry& e = m_entries[size_t(index.row())];
    if (role == Qt::DisplayRole)
        return index.column() == 0 ? e.column : (e.direction ? tr("Ascending") : tr("Descending"));
    // The raw bool behind the translated text, so that a direction can be matched without
    // comparing display strings; true is ascending.
    if (role == DirectionRole && index.column() == 1)
        return e.direction;
    return {};
}

QVariant SortingInfoItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return tr("Column");
    if (section == 1)
        return tr("Direction");
    return {};
}

// Limits editing in the view to the direction. setData does not consult these flags, which is how
// insertSortInfo can still write the column name.
Qt::ItemFlags SortingInfoItemModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return index.column() == 1 ? f | Qt::ItemIsEditable : f;
}

// Takes EditRole alone: column 0 stores a string, the other a bool. The row must exist already, so
// a new criterion needs insertRows first.
bool SortingInfoItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount())
        return false;
    KS::SortEntry& e = m_entries[size_t(index.row())];
    if (index.column() == 0)
        e.column = value.toString();
    else
        e.direction = value.toBool();
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

// row may equal rowCount(), which appends. The new entries are default-constructed and left for
// setData to fill.
bool SortingInfoItemModel::insertRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || row > rowCount() || count < 1)
        return false;
    // The last row is inclusive: row 2 with count 3 announces rows 2 to 4. The insertion must
    // stand between begin and end, or attached views lose track of the rows.
    beginInsertRows(parent, row, row + count - 1);
    m_entries.insert(m_entries.begin() + row, size_t(count), KS::SortEntry());
    endInsertRows();
    return true;
}

// The whole range must exist: with 4 rows, row 2 and count 2 pass, while count 3 is refused before
// anything is signalled.
bool SortingInfoItemModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    m_entries.erase(m_entries.begin() + row, m_entries.begin() + row + count);
    endRemoveRows();
    return true;
}

// Exchanges contents and reports changed data, not moved rows, so selection and current index stay
// at their old positions; moveCurrent sets them anew.
bool SortingInfoItemModel::swapRows(int a, int b)
{
    if (a < 0 || b < 0 || a >= rowCount() || b >= rowCount())
        return false;
    std::swap(m_entries[size_t(a)], m_entries[size_t(b)]);
    const QVector<int> roles{Qt::DisplayRole, Qt::EditRole};
    emit dataChanged(index(a, 0), index(a, 1), roles);
    emit dataChanged(index(b, 0), index(b, 1), roles);
    return true;
}

SortInfoEditDialog::SortInfoEditDialog(const std::vector<KS::SortEntry>& entries, const KS::Table& table,
                                       QWidget* parent)
    : QDialog(parent), m_columnList(new QTableView(this)), m_sortInfoList(new QTableView(this)),
      m_addBtn(new QToolButton(this)), m_removeBtn(new QToolButton(this)), m_moveUpBtn(new QToolButton(this)),
      m_moveDownBtn(new QToolButton(this)),
      m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)),
      m_model(new SortingInfoItemModel(entries, this)), m_columns(new QStandardItemModel(this)),
      m_proxy(new QSortFilterProxyModel(this))
{
    initActionModelResources();
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("SortInfoEditDialog"));
    // Wide enough for a column name beside its direction.
    resize(560, 320);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_3"));
    auto* moves = new QHBoxLayout();
    moves->setObjectName(QStringLiteral("horizontalLayout"));
    moves->setSpacing(0);
    moves->addWidget(m_moveDownBtn);
    moves->addWidget(m_moveUpBtn);
    moves->addStretch(1);
    grid->addLayout(moves, 0, 2);
    m_columnList->setObjectName(QStringLiteral("columnList"));
    m_columnList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_columnList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_columnList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->addWidget(m_columnList, 1, 0);
    auto* transfer = new QVBoxLayout();
    transfer->setObjectName(QStringLiteral("verticalLayout_2"));
    transfer->setSpacing(0);
    transfer->addStretch(1);
    transfer->addWidget(m_addBtn);
    transfer->addWidget(m_removeBtn);
    transfer->addStretch(1);
    grid->addLayout(transfer, 1, 1);
    m_sortInfoList->setObjectName(QStringLiteral("sortInfoList"));
    // Opens the editor as soon as a cell becomes current; column names are not editable, so this
    // affects the direction cells.
    m_sortInfoList->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked);
    m_sortInfoList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sortInfoList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->addWidget(m_sortInfoList, 1, 2);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(m_buttonBox, 2, 2);
    m_addBtn->setObjectName(QStringLiteral("addBtn"));
    m_removeBtn->setObjectName(QStringLiteral("removeBtn"));
    m_moveUpBtn->setObjectName(QStringLiteral("moveUpBtn"));
    m_moveDownBtn->setObjectName(QStringLiteral("moveDownBtn"));
    setTabOrder(m_columnList, m_sortInfoList);
    setTabOrder(m_sortInfoList, m_addBtn);
    setTabOrder(m_addBtn, m_removeBtn);
    setTabOrder(m_removeBtn, m_moveDownBtn);
    setTabOrder(m_moveDownBtn, m_moveUpBtn);

    m_buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("Sort for Table : \"%1\"").arg(table.name));

    m_addBtn->setIcon(QIcon(QStringLiteral(":/icons/chevron_right")));
    m_removeBtn->setIcon(QIcon(QStringLiteral(":/icons/chevron_left")));
    m_moveUpBtn->setIcon(QIcon(QStringLiteral(":/icons/chevron_up")));
    m_moveDownBtn->setIcon(QIcon(QStringLiteral(":/icons/chevron_down")));
    for (QToolButton* b : {m_addBtn, m_removeBtn, m_moveUpBtn, m_moveDownBtn})
        b->setText(QStringLiteral("..."));

    // Each name once, in the table's order; a column a criterion uses is not free.
    QStringList used;
    for (const KS::SortEntry& e : entries)
        used << e.column;
    QStringList free;
    // With columns A, B, A, C and a criterion on B, this leaves A and C.
    for (const QString& name : table.columnNames())
        if (!free.contains(name) && !used.contains(name))
            free << name;
    for (const QString& name : free)
        m_columns->appendRow(new QStandardItem(name));
    // Also gives the model its one column when no name is free and no row was added.
    m_columns->setHorizontalHeaderLabels({tr("Column")});
    m_proxy->setSourceModel(m_columns);
    m_proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_columnList->setModel(m_proxy);
    m_columnList->setSortingEnabled(true);
    m_columnList->verticalHeader()->hide();
    m_columnList->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_columnList->grabGesture(Qt::TapAndHoldGesture);
    // Sets the starting order; the proxy goes on sorting as names are put back, so a row in this
    // view need not be the same row in m_columns.
    m_columnList->sortByColumn(0, Qt::AscendingOrder);

    auto* directions = new QStandardItemModel(this);
    auto* ascending = new QStandardItem(tr("Ascending"));
    // The choices hold their bool under the role that data() answers for column 1, and valueRole
    // below names that role to the delegate.
    ascending->setData(true, SortingInfoItemModel::DirectionRole);
    auto* descending = new QStandardItem(tr("Descending"));
    descending->setData(false, SortingInfoItemModel::DirectionRole);
    directions->appendRow(ascending);
    directions->appendRow(descending);
    auto* delegate = new ComboBoxItemDelegate(this);
    delegate->valueRole = SortingInfoItemModel::DirectionRole;
    delegate->choiceModel = directions;
    // Comes before the header and selection calls below: section 1 exists once the model is set,
    // and setModel replaces the selection model that currentRowChanged is connected to.
    m_sortInfoList->setModel(m_model);
    m_sortInfoList->setItemDelegateForColumn(1, delegate);
    m_sortInfoList->verticalHeader()->hide();
    m_sortInfoList->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Room for the longer direction beside the combo's arrow.
    m_sortInfoList->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_sortInfoList->horizontalHeader()->resizeSection(1, 130);
    m_sortInfoList->grabGesture(Qt::TapAndHoldGesture);

    connect(m_addBtn, &QToolButton::clicked, this, [this] {
        const QModelIndexList rows = m_columnList->selectionModel()->selectedRows();
        if (!rows.isEmpty())
            insertSortInfo(rows.first());
        m_columnList->clearSelection();
    });
    connect(m_removeBtn, &QToolButton::clicked, this, [this] {
        const QModelIndexList rows = m_sortInfoList->selectionModel()->selectedRows();
        if (!rows.isEmpty())
            removeSortInfo(rows.first());
        m_sortInfoList->clearSelection();
    });
    connect(m_moveUpBtn, &QToolButton::clicked, this, [this] { moveCurrent(-1); });
    connect(m_moveDownBtn, &QToolButton::clicked, this, [this] { moveCurrent(1); });
    connect(m_sortInfoList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { updateMoveButtons(current.row()); });
    // Each view passes its own index: removeSortInfo gets a row of the criteria model,
    // insertSortInfo a row of the proxy.
    connect(m_sortInfoList, &QTableView::doubleClicked, this, &SortInfoEditDialog::removeSortInfo);
    connect(m_columnList, &QTableView::doubleClicked, this, &SortInfoEditDialog::insertSortInfo);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The entries come in the order shown. Cancel does not undo edits in the model, so take this
// result after an accepted dialog.
std::vector<KS::SortEntry> SortInfoEditDialog::sortInfos() const
{
    return m_model->sortInfos();
}

// index must come from the column list: its row is a position in the sorted proxy, not in
// m_columns. The new criterion starts as ascending.
void SortInfoEditDialog::insertSortInfo(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // The name is read before the row goes, since removal shifts another name into its place.
    // Removing through the proxy also removes the item from m_columns.
    const QString name = m_proxy->index(index.row(), 0).data(Qt::DisplayRole).toString();
    m_proxy->removeRow(index.row());
    const int row = m_model->rowCount();
    // With 3 criteria row is 3: this appends an empty entry there for the two setData calls to
    // fill.
    m_model->insertRows(row, 1);
    m_model->setData(m_model->index(row, 0), name, Qt::EditRole);
    m_model->setData(m_model->index(row, 1), true, Qt::EditRole);
    m_columnList->clearSelection();
}

void SortInfoEditDialog::removeSortInfo(const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return;
    const QString name = m_model->index(index.row(), 0).data(Qt::DisplayRole).toString();
    m_model->removeRows(index.row(), 1);
    // Source row 0 is no visible position; the sorting proxy shows the name at its place in the
    // order.
    m_columns->insertRow(0, new QStandardItem(name));
    m_sortInfoList->clearSelection();
}

// step is -1 or 1, as connected in the constructor. From row 2 with -1 the target is 1; from row 0
// it is -1 and nothing happens.
void SortInfoEditDialog::moveCurrent(int step)
{
    const QModelIndexList rows = m_sortInfoList->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    const int r = rows.first().row();
    const int target = r + step;
    if (target < 0 || target >= m_model->rowCount())
        return;
    m_model->swapRows(r, target);
    // Follows the moved entry, so that repeated clicks carry the same one on; the change of
    // current row also runs updateMoveButtons.
    m_sortInfoList->setCurrentIndex(m_model->index(target, 0));
}

// With 3 criteria, row 0 disables up and row 2 disables down; a sole criterion disables both.
// Without a current row, row is -1 and up is enabled, but moveCurrent does nothing unless a row is
// selected.
void SortInfoEditDialog::updateMoveButtons(int row)
{
    m_moveUpBtn->setEnabled(row != 0);
    m_moveDownBtn->setEnabled(row != m_model->rowCount() - 1);
}

} // namespace KSUI
