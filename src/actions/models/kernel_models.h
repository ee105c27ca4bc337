#pragma once

#include "model/kernel/kernel_value.h"
#include "protocol/user/ks_user.h"

#include <QAbstractTableModel>
#include <QMap>
#include <QStringList>

#include <vector>

namespace KSUI {

// The recipients of a prepared kernel, with a check box per row, the account of
// the row's e-mail and a redirection address. Set 0 of the kernel is its header.
class KernelModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit KernelModel(const std::vector<KS::KernelValueSet>& sets, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    bool hasSelection() const;
    int selectedCount() const;
    void clearRedirections();
    const std::vector<KS::KernelValueSet>& sets() const { return m_sets; }

public slots:
    // Unchecks every row when all are checked, checks every row otherwise.
    void updateGlobalCheckState();

private:
    int valueIndex(int column) const;

    std::vector<KS::KernelValueSet> m_sets;
    QStringList m_headers;
    QVector<KS::CKsUser> m_users;
    int m_emailColumn = -1;
    int m_accountColumn = -1;
    int m_redirectionColumn = -1;
};

// The distinct combinations of a kernel's usage-2 values, one checkable row each.
class SmallKernelModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit SmallKernelModel(const std::vector<KS::KernelValueSet>& sets, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    const std::vector<KS::KernelValueSet>& sets() const { return m_sets; }
    // Whether any row (the first set is the header) is checked.
    bool hasSelection() const;

public slots:
    void updateGlobalCheckState();

private:
    std::vector<KS::KernelValueSet> m_sets;
    QStringList m_headers;
    QMap<int, int> m_columnMap;
};

} // namespace KSUI
