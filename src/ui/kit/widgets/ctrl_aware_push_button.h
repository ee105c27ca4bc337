#pragma once

#include <QPushButton>

namespace KSUI {

// Ctrl+click and tap-and-hold emit ctrlClicked() instead of a click.
class CtrlAwarePushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CtrlAwarePushButton(QWidget* parent = nullptr);

signals:
    void ctrlClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
};

} // namespace KSUI
