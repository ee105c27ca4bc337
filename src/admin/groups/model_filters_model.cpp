/*
 * Holds a copy of a group's filter rows in an editable table model and builds the sortable,
 * filterable view over it. The combo delegates change the table and the identifying column through
 * setData(), while the two button columns open dialogs that reach the same row through the custom
 * roles. Edits stay in the model's own rows until groupFilters() collects them. A new table name
 * clears the columns chosen for the old one, so a row does not mix columns of two tables.
 */
#include "admin/groups/model_filters_model.h"

#include "admin/icons/admin_resources.h"
#include "admin/tables/axes_selection_dialog.h"
#include "admin/tables/db_table_pickers.h"
#include "admin/tables/stored_tables.h"
#include "admin/tables/table_combo_models.h"
#include "admin/tables/table_data_dialog.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "ui/kit/delegates/combo_box_item_delegate.h"
#include "ui/kit/delegates/tool_buttons_item_delegate.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableView>

namespace KSUI {

ModelFiltersModel::ModelFiltersModel(const std::vector<KS::GroupFilterRow>& rows, QObject* parent)
    : QAbstractTableModel(parent), m_rows(rows)
{
    initAdminResources();
}

int ModelFiltersModel::rowCount(const QModelIndex& parent) const
{
    // A table: no row has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ModelFiltersModel::columnCount(const QModelIndex& parent) const
{
    // Seven is the number of Column values; the header loop in createModelFilterView() uses the
    // same number, so a new column must be added in all three places.
    return parent.isValid() ? 0 : 7;
}

QVariant ModelFiltersModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const KS::GroupFilterRow& row = m_rows[size_t(index.row())];
    const KS::ModelFilter& f = row.filter;
    const bool hasTable = !f.tableName.isEmpty();
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ModelColumn:
            return f.name;
        case ProjectColumn: {
            // The project is looked up on each call and not kept, so with no vault or an unknown
            // id the cell is simply empty.
            KS::CKsProject* project =
                KS::hasDataVault() ? KS::dataVault().projectById(row.projectId) : nullptr;
            return project ? project->name() : QString();
        }
        case TableColumn:
            return f.tableName;
        case IdentifyingColumn:
            return f.identifyingColumn;
        case FilteringColumn:
            // For display only: the columns A and B read as "A;B". Code that needs the list itself
            // asks for FilteringColumnsRole.
            return f.filteringColumns.join(QLatin1Char(';'));
        default:
            return {};
        }
    case Qt::DecorationRole:
        if (index.column() != ModelColumn)
            return {};
        // Icons are loaded on first use and kept in mutable members, because data() is const and
        // runs on each repaint. A model type other than 0 or 1 has no icon.
        if (f.modelType == 0) {
            if (m_qstIcon.isNull())
                m_qstIcon = QIcon(QStringLiteral(":/svgicons/qst_file"));
            return m_qstIcon;
        }
        if (f.modelType == 1) {
            if (m_xlsIcon.isNull())
                m_xlsIcon = QIcon(QStringLiteral(":/svgicons/xls_file"));
            return m_xlsIcon;
        }
        return {};
    // The meaning of this role depends on the column: a button column gets a single flag, true
    // when the row names a table, and the identifying column gets its list of choices.
    case Qt::UserRole:
        if (index.column() == ViewTableColumn || index.column() == SelectColumnsColumn)
            return QVariant::fromValue(QVector<bool>{hasTable});
        if (index.column() == IdentifyingColumn && hasTable) {
            const KS::Table* table = cachedTable(f.tableName);
            if (!table)
                return {};
            // The leading empty entry lets the user clear the choice: a table with columns A and B
            // offers "", A and B.
            return QStringList{QString()} + table->distinctColumnNames();
        }
        return {};
    // The two custom roles ignore the column, so a button cell can ask for its row's table and
    // filtering columns directly.
    case TableNameRole:
        return f.tableName;
    case FilteringColumnsRole:
        return f.filteringColumns;
    default:
        return {};
    }
}

QVariant ModelFiltersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ModelColumn:
        return tr("Model");
    case ProjectColumn:
        return tr("Project");
    case TableColumn:
        return tr("Filtering Table/View");
    case IdentifyingColumn:
        return tr("Identifying column");
    case FilteringColumn:
        return tr("Filtering columns");
    default:
        return QString();
    }
}

Qt::ItemFlags ModelFiltersModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags base = QAbstractTableModel::flags(index);
    if (!index.isValid() || index.row() >= rowCount())
        return base;
    if (index.column() == TableColumn)
        return base | Qt::ItemIsEditable;
    // An identifying column can be chosen only after a table, since the table supplies the
    // choices.
    if (index.column() == IdentifyingColumn && !m_rows[size_t(index.row())].filter.tableName.isEmpty())
        return base | Qt::ItemIsEditable;
    return base;
}

bool ModelFiltersModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // An empty string is still a valid QVariant and passes this test; that is how a cell is
    // cleared.
    if (!value.isValid())
        return false;
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    KS::ModelFilter& f = m_rows[size_t(index.row())].filter;
    // Comes before the column checks because selectFilteringColumns() passes the index of the
    // button cell. The cell that looks different afterwards is the one in FilteringColumn, so that
    // one is announced.
    if (role == FilteringColumnsRole) {
        f.filteringColumns = value.toStringList();
        const QModelIndex cell = this->index(index.row(), FilteringColumn);
        emit dataChanged(cell, cell);
        return true;
    }
    if (role != Qt::EditRole)
        return true;
    const QString text = value.toString();
    if (index.column() == IdentifyingColumn) {
        // A name typed or pasted in is taken only when the table has that column.
        if (!text.isEmpty()) {
            const KS::Table* table = cachedTable(f.tableName);
            if (!table || !table->columnNames().contains(text))
                return false;
        }
        if (text != f.identifyingColumn)
            f.filteringColumns.clear();
        f.identifyingColumn = text;
        emit dataChanged(index, index);
        return true;
    }
    if (index.column() == TableColumn) {
        // Empty text removes the table from the row; other text must name a table that
        // cachedTable() finds.
        if (!text.isEmpty() && !cachedTable(text))
            return false;
        // Choosing the same table again keeps the columns already picked.
        if (text != f.tableName) {
            f.identifyingColumn = QString();
            f.filteringColumns.clear();
        }
        f.tableName = text;
        // The range runs from column 2 to column 6, because the button flags, the identifying
        // column and the filtering columns all depend on the table.
        emit dataChanged(index, this->index(index.row(), SelectColumnsColumn));
        return true;
    }
    return true;
}

std::vector<KS::ModelFilter> ModelFiltersModel::groupFilters() const
{
    std::vector<KS::ModelFilter> filters;
    // Clearing a row's table is thus enough to drop its filter from the result, while the row
    // itself stays in the view.
    for (const KS::GroupFilterRow& row : m_rows)
        if (!row.filter.tableName.isEmpty())
            filters.push_back(row.filter);
    return filters;
}

void ModelFiltersModel::setRows(const std::vector<KS::GroupFilterRow>& rows)
{
    // The reset makes attached proxies and views read everything again; edits not yet collected
    // with groupFilters() are lost.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void viewFilterTable(const QModelIndex& index)
{
    const QString name = index.data(ModelFiltersModel::TableNameRole).toString();
    if (name.isEmpty())
        return;
    TableDataDialog dialog(name, 100, nullptr);
    dialog.exec();
}

void selectFilteringColumns(const QModelIndex& index)
{
    const QString name = index.data(ModelFiltersModel::TableNameRole).toString();
    if (name.isEmpty())
        return;
    const KS::Table* table = cachedTable(name);
    if (!table)
        return;
    // The current filtering columns go in as the starting selection, and cancelling leaves them
    // untouched.
    AxesSelectionDialog dialog(table->distinctColumnNames(),
                               index.data(ModelFiltersModel::FilteringColumnsRole).toStringList(), nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // An index exposes its model only as const, hence the cast. Writing through the index's own
    // model, here the proxy, reaches the right source row even when the view is sorted or
    // filtered.
    const_cast<QAbstractItemModel*>(index.model())
        ->setData(index, dialog.selectedAxes(), ModelFiltersModel::FilteringColumnsRole);
}

ModelFiltersPage createModelFilterView(QWidget* dialog, const KS::CKsGroupList& list, int groupRow)
{
    ModelFiltersPage page;
    initAdminResources();
    std::vector<KS::GroupFilterRow> rows;
    // With an index such as -1 the page starts without rows, and setRows() can fill it later.
    if (groupRow >= 0 && size_t(groupRow) < list.groups.size())
        rows = KS::groupFilterRows(list, groupRow);
    page.model = new ModelFiltersModel(rows, dialog);
    page.proxy = new CGenericFilterProxyModel(dialog);
    page.proxy->setSourceModel(page.model);
    page.proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);

    page.view = new QTableView(dialog);
    page.view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    page.view->setSelectionMode(QAbstractItemView::NoSelection);
    page.view->setModel(page.proxy);
    page.view->setMouseTracking(true);
    page.view->setEditTriggers(QAbstractItemView::AllEditTriggers);
    page.view->grabGesture(Qt::TapAndHoldGesture);

    page.header = new FilterableHeaderView(Qt::Horizontal, page.view);
    page.view->setHorizontalHeader(page.header);
    page.view->setSortingEnabled(true);
    page.view->sortByColumn(ModelFiltersModel::ModelColumn, Qt::AscendingOrder);
    // Only the Model and Project columns, sections 0 and 1, get a filter in the header.
    for (int section = 0; section < 7; ++section)
        page.header->setFilterEnabled(section, section <= ModelFiltersModel::ProjectColumn);

    auto* tableDelegate = new ComboBoxItemDelegate(dialog);
    tableDelegate->choiceModel = newTableComboModel(dialog);
    page.view->setItemDelegateForColumn(ModelFiltersModel::TableColumn, tableDelegate);
    // No choice model is set here, unlike for the table column: the choices differ from row to row
    // and come from data() under Qt::UserRole.
    auto* columnDelegate = new ComboBoxItemDelegate(dialog);
    page.view->setItemDelegateForColumn(ModelFiltersModel::IdentifyingColumn, columnDelegate);

    // Headers and names are read whole; the filtering columns take the rest.
    page.view->resizeColumnsToContents();
    // Resize modes for single sections need the sections to exist, so the model must already be
    // set on the view.
    page.header->setSectionResizeMode(ModelFiltersModel::FilteringColumn, QHeaderView::Stretch);
    // Done after resizeColumnsToContents(), which would otherwise replace the width of 25.
    for (int section :
         {int(ModelFiltersModel::ViewTableColumn), int(ModelFiltersModel::SelectColumnsColumn)}) {
        page.header->setSectionResizeMode(section, QHeaderView::Fixed);
        page.view->setColumnWidth(section, 25);
    }
    const QIcon searchIcon(QStringLiteral(":/icons/search"));
    const QIcon ellipsisIcon(QStringLiteral(":/icons/ellipsis"));
    auto* viewButton = new ToolButtonsItemDelegate(dialog);
    // A free function has no tr() of its own, so the context is spelled out; changing it would
    // lose the existing translations of both button texts.
    viewButton->addButton(QCoreApplication::translate("KSUI::GroupRightsDialog", "View Table"), searchIcon,
                          &viewFilterTable);
    page.view->setItemDelegateForColumn(ModelFiltersModel::ViewTableColumn, viewButton);
    auto* selectButton = new ToolButtonsItemDelegate(dialog);
    selectButton->addButton(QCoreApplication::translate("KSUI::GroupRightsDialog", "Select columns"),
                            ellipsisIcon, &selectFilteringColumns);
    page.view->setItemDelegateForColumn(ModelFiltersModel::SelectColumnsColumn, selectButton);

    QObject::connect(page.header, &FilterableHeaderView::filterUpdated, page.proxy,
                     &CGenericFilterProxyModel::updateFilter);
    return page;
}

} // namespace KSUI
