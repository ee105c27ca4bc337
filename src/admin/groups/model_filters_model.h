#pragma once

#include "model/group/groups.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <vector>

class QTableView;
class QWidget;

namespace KSUI {

class CGenericFilterProxyModel;
class FilterableHeaderView;

// The model filters of one group, one row per model of the group list: the
// filtering table or view, its identifying column and its filtering columns.
class ModelFiltersModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        ModelColumn = 0,
        ProjectColumn = 1,
        TableColumn = 2,
        ViewTableColumn = 3,
        IdentifyingColumn = 4,
        FilteringColumn = 5,
        SelectColumnsColumn = 6
    };
    enum Roles
    {
        TableNameRole = Qt::UserRole + 1,
        FilteringColumnsRole = Qt::UserRole + 2
    };

    explicit ModelFiltersModel(const std::vector<KS::GroupFilterRow>& rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The filters of the rows that name a table, in row order.
    std::vector<KS::ModelFilter> groupFilters() const;
    void setRows(const std::vector<KS::GroupFilterRow>& rows);

private:
    std::vector<KS::GroupFilterRow> m_rows;
    mutable QIcon m_qstIcon;
    mutable QIcon m_xlsIcon;
};

// The "Model filters" page of the group rights dialog, its parts owned by the dialog.
struct ModelFiltersPage
{
    ModelFiltersModel* model = nullptr;
    CGenericFilterProxyModel* proxy = nullptr;
    QTableView* view = nullptr;
    FilterableHeaderView* header = nullptr;
};

// Builds the page over the rows of the list's group at groupRow (none when
// there is no such group).
ModelFiltersPage createModelFilterView(QWidget* dialog, const KS::CKsGroupList& list, int groupRow);

// The two row actions of the page, given a cell of the view's (proxy) model.
void viewFilterTable(const QModelIndex& index);
void selectFilteringColumns(const QModelIndex& index);

} // namespace KSUI
