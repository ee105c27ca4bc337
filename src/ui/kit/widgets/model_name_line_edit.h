#pragma once

#include <QLineEdit>

#include <functional>

namespace KSUI {

// A line edit whose context menu a callback supplies.
class ModelNameLineEdit : public QLineEdit
{
public:
    explicit ModelNameLineEdit(QWidget* parent = nullptr);
    void setContextMenuHandler(const std::function<void(const QPoint&)>& handler) { m_handler = handler; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::function<void(const QPoint&)> m_handler;
};

} // namespace KSUI
