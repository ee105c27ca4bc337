#pragma once

#include "model/kernel/kernel_value.h"
#include "protocol/user/ks_user.h"

#include <QAbstractTableModel>
#include <QMap>
#include <QStringList>

#include <vector>

namespace KSUI {

// What both kernel tables share: the sets (set 0 is the header), a checkable
// row for each further set, and the header's box that checks them all.
class KernelSetsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const std::vector<KS::KernelValueSet>& sets() const { return m_sets; }
    // Whether any row is checked.
    bool hasSelection() const;

public slots:
    // Unchecks every row when all are checked, checks every row otherwise.
    void updateGlobalCheckState();

protected:
    explicit KernelSetsModel(QObject* parent) : QAbstractTableModel(parent) {}
    // Checks or unchecks the row of a valid index.
    void setChecked(const QModelIndex& index, const QVariant& value);

    std::vector<KS::KernelValueSet> m_sets;
    QStringList m_headers;
};

// The recipients of a prepared kernel, with a check box per row, the account of
// the row's e-mail and a redirection address. Set 0 of the kernel is its header.
class KernelModel : public KernelSetsModel
{
    Q_OBJECT
public:
    explicit KernelModel(const std::vector<KS::KernelValueSet>& sets, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    int selectedCount() const;
    void clearRedirections();
    // The column of the recipients' e-mail values; -1 without one.
    int emailColumn() const { return m_emailColumn; }
    // The column of the per-row redirection address; -1 without an e-mail value.
    int redirectionColumn() const { return m_redirectionColumn; }

private:
    int valueIndex(int column) const;

    QVector<KS::CKsUser> m_users;
    int m_emailColumn = -1;
    int m_accountColumn = -1;
    int m_redirectionColumn = -1;
};

// The distinct combinations of a kernel's usage-2 values, one checkable row each.
class SmallKernelModel : public KernelSetsModel
{
    Q_OBJECT
public:
    explicit SmallKernelModel(const std::vector<KS::KernelValueSet>& sets, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    QMap<int, int> m_columnMap;
};

} // namespace KSUI
