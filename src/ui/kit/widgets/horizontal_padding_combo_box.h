#pragma once

#include <QComboBox>
#include <QPushButton>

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
