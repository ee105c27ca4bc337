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

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace KSUI
