#pragma once

#include "core/ui/text/shown_text_edit.h"

namespace KSUI {

// A transparent, read-only label for plain text from outside, shown whole
// (up to the plain bound) through Qt's plain-text layout, which lays out only
// the blocks in view. Its height follows its text up to
// ExtendedLabel::kMaxShownHeight, with a scroll bar past it: the height is
// measured on the blocks up to that height, never on the whole text.
class PlainTextLabel : public ShownPlainTextEdit
{
    Q_OBJECT

public:
    explicit PlainTextLabel(QWidget* parent = nullptr);
    // Through the door (setBoundedPlainText).
    void setText(const QString& text);
    // The text as it came, without what the display inserted.
    QString text() const;

signals:
    void resized();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Whether the text looks taller than the label shows, by the characters
    // of its lines: a look, right for ordinary text.
    bool looksTaller(const QString& text) const;
    void showBar();
    void setBar(bool on);
    void fitHeight();
    void keepLastViewFull();
    int m_measuredWidth = -1;
    bool m_keepingLastView = false;
    // The bar is being put on before a text: its height is not the text's yet.
    bool m_holdFit = false;
};

} // namespace KSUI
