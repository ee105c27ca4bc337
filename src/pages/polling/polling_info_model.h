#pragma once

#include "model/notification/notification.h"

#include <QAbstractTableModel>

namespace KSUI {

// The recorded runs of the server's poller: start, end and outcome.
class PollingInfoModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The polling id of a row, on every column.
    static constexpr int PollingIdRole = Qt::UserRole + 1;

    explicit PollingInfoModel(QObject* parent = nullptr);

    void setPollings(const KS::PollingInfoList& pollings);
    const std::vector<KS::PollingInfo>& pollings() const { return m_records; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // "Ok", "Stopped", "Failed", "Warning", "Running"; empty for another value.
    static QString statusText(int status);

private:
    std::vector<KS::PollingInfo> m_records;
};

} // namespace KSUI
