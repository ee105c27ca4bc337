#pragma once

#include <QWidget>

class QTextEdit;

namespace KS {

struct CellComment;

// The comment of the cell under the mouse: a rich-text box beside the cell with
// an arrow to the cell's top-right corner. Clicks pass through it to the grid.
class CCommentView : public QWidget
{
public:
    explicit CCommentView(QWidget* parent);

    void showComment(const CellComment& comment, const QRect& cellRect);
    QTextEdit* textBox() const { return m_textBox; }
    int offsetX() const { return m_offsetX; }
    int offsetY() const { return m_offsetY; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTextEdit* m_textBox;
    int m_offsetX;
    int m_offsetY;
};

} // namespace KS
