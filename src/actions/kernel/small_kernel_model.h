#pragma once

#include "model/kernel/kernel_value.h"

#include <QAbstractTableModel>
#include <QMap>
#include <QStringList>

#include <vector>

namespace KSUI {

// The kernel of a run reduced to its key values (usage 2), one row per
// distinct key; column 0 carries the row's check box. Row 0 of the sets is
// the header.
class SmallKernelModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    SmallKernelModel(const std::vector<KS::KernelValueSet>& sets, QObject* parent = nullptr);

    const std::vector<KS::KernelValueSet>& sets() const { return m_sets; }
    bool hasSelection() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

public slots:
    // Checks every row unless all are checked, then unchecks them all.
    void updateGlobalCheckState(int section = 0);

private:
    Qt::CheckState globalCheckState() const;
    const KS::KernelValue* valueAt(const QModelIndex& index) const;

    std::vector<KS::KernelValueSet> m_sets;
    QStringList m_headers;
    QMap<int, int> m_columns; // column -> index of the value in a set
};

} // namespace KSUI
