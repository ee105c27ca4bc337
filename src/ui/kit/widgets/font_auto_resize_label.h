#pragma once

#include <QLabel>

namespace KSUI {

// A label whose font size follows its rectangle.
class FontAutoResizeLabel : public QLabel
{
public:
    explicit FontAutoResizeLabel(QWidget* parent = nullptr);
    void setFittedText(const QString& text);
    void fitFont();
    // The font follows the rectangle, so the rectangle must not follow the
    // wrapped text: a layout would grow its bar for the font the text had.
    bool hasHeightForWidth() const override { return false; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace KSUI
