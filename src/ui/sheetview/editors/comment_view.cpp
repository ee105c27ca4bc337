/*
 * Shows a cell's comment in a read-only text box that sits to the right of the cell, with an arrow
 * back to the cell. showComment() sets the style and text, then measures the wrapped text to size
 * and place the view. paintEvent() draws the arrow in the strip left of the box, using the same
 * offsets.
 */
#include "ui/sheetview/editors/comment_view.h"

#include "core/number/units.h"
#include "core/ui/safe_text_document.h"
#include "core/ui/text/bounded_edit.h"
#include "sheet/io/cell_comment.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QTextEdit>
#include <cmath>

namespace KS {

namespace {

// The triangle has its tip at the origin and opens towards positive x, so it lands wherever the
// painter's origin is moved.
const QPainterPath& arrowHead()
{
    static const QPainterPath path = [] {
        const double a = pointsToPixels(3.75);
        QPainterPath p;
        p.moveTo(a, -a);
        p.lineTo(a, a);
        p.lineTo(0, 0);
        p.closeSubpath();
        return p;
    }();
    return path;
}

} // namespace

CCommentView::CCommentView(QWidget* parent)
    : QWidget(parent), m_textBox(new QTextEdit(this)), m_offsetX(scaleFromDpi(15, 96)),
      m_offsetY(scaleFromDpi(15, 96))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Comment text comes from files: its pictures load from nowhere else.
    KSUI::useSafeDocument(m_textBox);
    m_textBox->setReadOnly(true);
    m_textBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_textBox->setAttribute(Qt::WA_NoMousePropagation);
    m_textBox->setFrameShape(QFrame::NoFrame);
    m_textBox->setFocusPolicy(Qt::NoFocus);
    m_textBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hide();
}

void CCommentView::showComment(const CellComment& comment, const QRect& cellRect)
{
    show();
    const QRect box = comment.pixelSize();
    const int w = box.width();
    int h = box.height();
    m_textBox->setStyleSheet(comment.popupStyleSheet());
    KSUI::setBoundedHtml(m_textBox, comment.html);
    // The text wraps at the box's width; a box drawn too short for it grows
    // downwards (within the view) rather than cutting the last lines off.
    QTextDocument* document = m_textBox->document();
    document->setTextWidth(w);
    // A box 60 high whose text needs 100 in a parent 80 high becomes max(60, min(100, 80)) = 80. A
    // box already taller than its text keeps its height.
    const int needed = int(std::ceil(document->size().height()));
    const int room = parentWidget() ? parentWidget()->height() : needed;
    h = qMax(h, qMin(needed, room));
    setGeometry(cellRect.right() + 1, cellRect.top() - m_offsetX, m_offsetY + w, h);
    m_textBox->setGeometry(m_offsetY, 0, w, h);
    raise();
}

void CCommentView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The origin moves down to the level of the cell's top, since showComment() put the view that
    // far above it. The negative angle turns the x axis upwards, towards the text box.
    painter.translate(0, m_offsetY);
    painter.rotate(-std::atan(double(m_offsetX) / m_offsetY) * 180.0 / M_PI);
    painter.setPen(QPen(Qt::black, 0));
    painter.drawLine(QPointF(m_offsetX + m_offsetY, 0), QPointF(0, 0));
    painter.fillPath(arrowHead(), Qt::black);
}

} // namespace KS
