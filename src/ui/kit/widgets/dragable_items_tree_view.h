#pragma once

#include <QTreeView>

namespace KSUI {

// Drag-only tree with a hand cursor over draggable items.
class DragableItemsTreeView : public QTreeView
{
public:
    explicit DragableItemsTreeView(QWidget* parent = nullptr);
    ~DragableItemsTreeView() override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool m_overrideSet = false;
};

} // namespace KSUI
