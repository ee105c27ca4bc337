#pragma once

#include "model/database/table.h"

#include <QAbstractListModel>
#include <QSortFilterProxyModel>

#include <vector>

namespace KSUI {

// The client database's tables and views for combo boxes; row 0 is the empty
// entry that stands for no table.
class TableComboBoxItemModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles
    {
        TableTypeRole = Qt::UserRole + 1,
        TableRole = Qt::UserRole + 2
    };

    explicit TableComboBoxItemModel(const std::vector<KS::Table>& tables, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setTables(const std::vector<KS::Table>& tables);
    // The first entry of that exact name, or an empty table.
    KS::Table tableByName(const QString& name) const;

private:
    std::vector<KS::Table> m_tables;
};

// Its own item model, reduced to tables, views or both (the empty entry stays).
class TableComboBoxProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    TableComboBoxProxyModel(const std::vector<KS::Table>& tables, bool showTables, bool showViews,
                            QObject* parent = nullptr);

    // Showing one kind hides the other.
    void setShowTables(bool show);
    void setShowViews(bool show);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    TableComboBoxItemModel* m_source;
    bool m_showTables;
    bool m_showViews;
};

// ":/icons/table" or ":/icons/view" by kind; null for anything else.
QIcon tableTypeIcon(KS::TableType type);

} // namespace KSUI
