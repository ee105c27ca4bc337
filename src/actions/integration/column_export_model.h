#pragma once

#include "model/action/action_config.h"

#include <QAbstractTableModel>

#include <array>

namespace KSUI {

// The system columns an integration writes with each answer: whether each is
// written, and under which destination column name.
class ColumnExportModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int Count = KS::ActionIntCampConfig::FerlonColumnCount;
    using Names = std::array<QString, Count>;

    explicit ColumnExportModel(const Names& names, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Every ticked row has a name.
    bool isComplete() const;
    const Names& names() const { return m_names; }

    // The label of system column row (0 to 15), "UNKNOWN" outside.
    static QString label(int row);

private:
    Names m_names;
    std::array<bool, Count> m_used{};
};

} // namespace KSUI
