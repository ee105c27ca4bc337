#pragma once

#include <QListWidget>

#include <functional>

namespace KSUI {

// The group list of the group rights dialog: a right click or a tap and hold
// hands the position in the item area to one handler.
class GroupRightsListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit GroupRightsListWidget(QWidget* parent = nullptr);

    void setContextMenuHandler(std::function<void(const QPoint&)> handler);

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::function<void(const QPoint&)> m_handler;
};

} // namespace KSUI
