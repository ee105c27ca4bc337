#pragma once

#include "ui/kit/filters/variant_set.h"

#include <QSortFilterProxyModel>
#include <QVariantList>

#include <vector>

namespace KSUI {

// Keeps the rows whose values lie in per-column lists of accepted values (AND
// across columns, OR within one) and summarises checkable columns in the header.
// The lists belong to the filterable header, which hands them over by address.
class CGenericFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit CGenericFilterProxyModel(QObject* parent = nullptr);

    virtual Qt::CheckState columnCheckState(int section) const;
    // Whether the list lets every one of the values through, by the rule the
    // filter applies to a row: such a list filters nothing.
    static bool acceptsEvery(const QVariantList& accepted, const QVariantList& values);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

public slots:
    void updateFilter(std::vector<QVariantList>* filter, std::vector<bool>* filterable = nullptr);
    // The header's check box of a column was clicked: checks or unchecks every visible row.
    virtual void updateGlobalCheckState(int section);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    void forgetVectors();
    bool accepts(size_t column, const QVariant& value) const;

    std::vector<QVariantList>* m_filter = nullptr;
    std::vector<bool>* m_filterable = nullptr;
    QMetaObject::Connection m_ownerGone;
    // Hashed copies of long lists, rebuilt when a list's length changes (the
    // header appends edited values without telling).
    struct ListIndex
    {
        int size = -1;
        VariantSet values;
    };
    mutable std::vector<ListIndex> m_index;
};

} // namespace KSUI
