#pragma once

#include <QCheckBox>

namespace KSUI {

// A check box drawn as a 40 x 20 switch.
class StyledCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit StyledCheckBox(bool fillIndicator, QWidget* parent = nullptr);
};

} // namespace KSUI
