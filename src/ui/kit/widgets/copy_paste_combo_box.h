#pragma once

#include <QComboBox>

namespace KSUI {

// Editable without insertion; Ctrl+C copies and Ctrl+V pastes the current text.
class CopyPasteComboBox : public QComboBox
{
public:
    explicit CopyPasteComboBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace KSUI
