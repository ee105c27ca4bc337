#pragma once

#include "ui/kit/delegates/center_decoration_delegate.h"

namespace KSUI {

// A press in the cell asks for the row's removal.
class RowRemoveDelegate : public CenterDecorationDelegate
{
    Q_OBJECT
public:
    explicit RowRemoveDelegate(QObject* parent = nullptr) : CenterDecorationDelegate(parent) {}
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void removeRowSignal(const QModelIndex& index);
};

} // namespace KSUI
