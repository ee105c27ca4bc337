#pragma once

#include <QPushButton>

namespace KSUI {

// A push button with its text centred and its icon at the right end.
class RightIconPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit RightIconPushButton(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace KSUI
