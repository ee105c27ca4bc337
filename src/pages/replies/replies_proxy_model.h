#pragma once

#include "model/reply/answer_list.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"

#include <vector>

namespace KSUI {

// Sorts and filters the replies table and gathers the checked entities for the
// page's commands. Only rows the filters let through count as checked.
class RepliesProxyTableModel : public CGenericFilterProxyModel
{
    Q_OBJECT
public:
    explicit RepliesProxyTableModel(QObject* parent = nullptr);

    int checkedCount() const;
    // In view order.
    std::vector<KS::ReplyEntity> checkedEntities() const;
    // Those whose latest record holds an answer.
    std::vector<KS::ReplyEntity> checkedEntitiesWithResponse() const;

    Qt::CheckState columnCheckState(int section) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // Source rows of the visible checked rows, in view order.
    std::vector<int> checkedSourceRows() const;
};

} // namespace KSUI
