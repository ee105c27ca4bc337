#pragma once

#include "merge/review/pattern_diff_entry.h"

#include <QAbstractTableModel>

#include <vector>

namespace KS {

// The patterns of a review, one row per entry: name, sheet and the resolution
// method, chosen in column 2. The page owns the entries.
class PatternDiffTableModel : public QAbstractTableModel
{
public:
    static constexpr int MethodTextsRole = Qt::UserRole;
    static constexpr int ReviewedRole = Qt::UserRole + 1;
    static constexpr int MethodRole = Qt::UserRole + 2;

    PatternDiffTableModel(std::vector<PatternDiffEntry>* entries, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // After the page rebuilt its entries.
    void reset();

private:
    std::vector<PatternDiffEntry>* m_entries;
};

} // namespace KS
