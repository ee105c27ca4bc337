#pragma once

#include <QAbstractProxyModel>
#include <QPersistentModelIndex>

namespace KSUI {

// A flat source list with one extra first row, "(Select all)", whose check box
// summarises and sets the check state of every source row. Proxy row r + 1 is
// source row r; the source's row signals are re-emitted shifted by one row.
class SelectAllProxyModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit SelectAllProxyModel(QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void setSourceModel(QAbstractItemModel* model) override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

    void setSelectAllText(const QString& text);
    QString selectAllText() const { return m_selectAllText; }
    // Unchecked when no row differs from the reference state (and the reference is
    // unchecked), Checked likewise, PartiallyChecked as soon as one row differs.
    Qt::CheckState aggregateCheckState(const QModelIndex& parent, bool referenceChecked) const;

signals:
    void globalCheckStateChanged(bool allChecked);
    void selectAllChanged(Qt::CheckState state);

public slots:
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QVector<int>& roles = QVector<int>());

private:
    void connectSource(QAbstractItemModel* model);
    void saveLayout();
    void restoreLayout();

    QString m_selectAllText;
    QList<QMetaObject::Connection> m_connections;
    QList<QPersistentModelIndex> m_layoutProxy;
    QList<QPersistentModelIndex> m_layoutSource;
};

} // namespace KSUI
