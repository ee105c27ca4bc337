#pragma once

#include <QTreeView>

namespace KSUI {

// Tree view that turns a long touch into a context menu.
class TapAndHoldRightClickTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit TapAndHoldRightClickTreeView(QWidget* parent = nullptr);
};

} // namespace KSUI
