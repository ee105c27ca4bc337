#pragma once

#include "ui/kit/filters/variant_set.h"

#include <QAbstractListModel>
#include <QPair>
#include <QSortFilterProxyModel>
#include <QVariantList>
#include <QVector>

namespace KSUI {

// The text a value shows in a value list: dates and times in the system
// locale's short form, anything else as its own text.
QString filterValueText(const QVariant& value);

// The distinct values of one column, each with a checked and an enabled flag.
class FilterItemListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit FilterItemListModel(QObject* parent = nullptr);
    FilterItemListModel(const QVariantList& values, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    void setValues(const QVariantList& values);
    // The same with the values' positions in the list, as variantPositions makes
    // them: a caller that keeps them saves hashing every value again. sameValues
    // may be another list of exactly these values (in another order): checking
    // it checks everything at once.
    void setValues(const QVariantList& values, const VariantPositions& positions,
                   const QVariantList& sameValues = QVariantList());
    QVariantList checkedValues() const;
    void setCheckedValues(const QVariantList& list);
    void setDisabledValues(const QVariantList& list);

    // The shown text of a row and the same text case-folded, made once per value:
    // sorting and searching thousands of values reads them many times.
    const QString& displayText(int row) const { return m_display.at(row); }
    const QString& foldedText(int row) const { return m_folded.at(row); }
    bool isRowEnabled(int row) const { return m_states.at(row).second; }
    // The row's place in the order of the case-folded texts, equal texts sharing
    // one: sorting compares two integers instead of two texts.
    int foldedRank(int row) const;

    // The role under which data() gives the stored value unformatted.
    int rawValueRole = Qt::UserRole;

private:
    void emitAllChanged();
    void makeTexts();
    // The rows of the values, made on first use; false when values repeat.
    bool knowsRows() const;

    QVariantList m_values;
    QVector<QString> m_display;
    QVector<QString> m_folded;
    QVector<QPair<bool, bool>> m_states; // checked, enabled
    QVariantList m_sameValues;
    mutable QVector<int> m_foldedRanks;
    mutable VariantPositions m_rows;
    mutable bool m_rowsMade = false;
    mutable bool m_rowsUnique = false;
};

// Sorts enabled items before disabled ones, then by the usual order.
class FlagEnableSortProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void setSourceModel(QAbstractItemModel* model) override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    const FilterItemListModel* m_items = nullptr;
};

} // namespace KSUI
