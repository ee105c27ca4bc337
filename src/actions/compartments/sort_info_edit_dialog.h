/*
 * Declares a dialog that edits the sort criteria of one table, and the table model that holds
 * them. The model keeps the entries in a vector and offers Qt's editing calls (setData,
 * insertRows, removeRows) next to swapRows. The dialog pairs two views, with buttons to add,
 * remove and move entries, and hands the edited list back through sortInfos.
 */
#pragma once

#include "model/compartment/compartment.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <vector>

class QDialogButtonBox;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace KSUI {

// The sort criteria of a table: column name and direction (true ascending).
class SortingInfoItemModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Lies above Qt::UserRole, so it can't collide with the roles Qt defines itself, such as
    // DisplayRole or EditRole.
    static constexpr int DirectionRole = Qt::UserRole + 1;

    explicit SortingInfoItemModel(const std::vector<KS::SortEntry>& entries, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Qt requires inserts and removals to be bracketed by the begin and end calls of the model,
    // otherwise attached views keep stale row counts and indexes.
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    bool swapRows(int a, int b);
    // Returns a copy, so later edits in the model don't reach a list that was already handed out.
    std::vector<KS::SortEntry> sortInfos() const { return m_entries; }

private:
    std::vector<KS::SortEntry> m_entries;
};

// Edits the sort criteria of one client table: the free columns on the left,
// the criteria in order on the right.
class SortInfoEditDialog : public QDialog
{
    Q_OBJECT
public:
    SortInfoEditDialog(const std::vector<KS::SortEntry>& entries, const KS::Table& table,
                       QWidget* parent = nullptr);

    std::vector<KS::SortEntry> sortInfos() const;

    QTableView* columnList() const { return m_columnList; }
    QTableView* sortInfoList() const { return m_sortInfoList; }
    QToolButton* addButton() const { return m_addBtn; }
    QToolButton* removeButton() const { return m_removeBtn; }
    QToolButton* moveUpButton() const { return m_moveUpBtn; }
    QToolButton* moveDownButton() const { return m_moveDownBtn; }
    QDialogButtonBox* buttonBox() const { return m_buttonBox; }
    SortingInfoItemModel* model() const { return m_model; }

public slots:
    void insertSortInfo(const QModelIndex& index);
    void removeSortInfo(const QModelIndex& index);

private:
    void moveCurrent(int step);
    void updateMoveButtons(int row);

    // None of these pointers has a default value here, so the constructor must set them before a
    // getter is used.
    QTableView* m_columnList;
    QTableView* m_sortInfoList;
    QToolButton* m_addBtn;
    QToolButton* m_removeBtn;
    QToolButton* m_moveUpBtn;
    QToolButton* m_moveDownBtn;
    QDialogButtonBox* m_buttonBox;
    SortingInfoItemModel* m_model;
    QStandardItemModel* m_columns;
    QSortFilterProxyModel* m_proxy;
};

} // namespace KSUI
