#pragma once

#include "model/action/ks_action.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace KSUI {

// The items a previewed run would generate: the file name, then the kernel
// values of each recipient, with an "Email Redirection" column after the
// e-mail value when some recipient's mail goes elsewhere.
class PreviewTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The item id of a row, on every column.
    static constexpr int ItemIdRole = Qt::UserRole + 2;

    explicit PreviewTableModel(const KS::CKsActionPreviewData& items = {}, QObject* parent = nullptr);

    void setItems(const KS::CKsActionPreviewData& items);
    void clear();
    int emailColumn() const { return m_emailColumn; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void rebuildHeaders();

    KS::CKsActionPreviewData m_items;
    QStringList m_headers;
    int m_emailColumn = -1;
};

} // namespace KSUI
