#pragma once

#include <QComboBox>

namespace KSUI {

// A combo box of fixed height whose text and list items are inset on both sides.
class HorizontalPaddingComboBox : public QComboBox
{
    Q_OBJECT
public:
    // itemHeight <= 0 takes the combo's height.
    HorizontalPaddingComboBox(int padding, int height, int itemHeight = 0, QWidget* parent = nullptr);
    int padding() const { return m_padding; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_padding = 0;
};

} // namespace KSUI
