/*
 * A small picture button at the top right corner of a cell that opens a menu for that cell.
 * placeAt() remembers the cell and shows the button, hovering swaps the picture, and a press hands
 * the cell and the menu to the workbook's callback before the menu opens.
 */
#include "ui/sheetview/editors/command_control.h"

#include "core/number/number_helpers.h"
#include "core/number/units.h"
#include "sheet/workbook/workbook.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace KS {

CCommandControl::CCommandControl(QWidget* parent)
    : QWidget(parent), m_menu(new QMenu(parent)),
      m_normalPicture(new QSvgRenderer(QStringLiteral(":/icons/bubble"), this)),
      m_hoverPicture(new QSvgRenderer(QStringLiteral(":/icons/bubble_hover"), this)),
      m_currentPicture(m_normalPicture)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void CCommandControl::placeAt(const Cell& cell, const QRect& cellRect)
{
    const int side = roundToInt(pointsToPixels(20)) + 1;
    // Starts just right of the cell and ends on its top pixel row, as the side is one pixel more
    // than the upward shift.
    setGeometry(cellRect.right() + 1, cellRect.top() - roundToInt(pointsToPixels(20)), side, side);
    m_cell = cell;
    show();
    raise();
}

void CCommandControl::setPicture(QSvgRenderer* picture)
{
    // Hover moves arrive in quick succession; only a real change of picture repaints.
    if (picture == m_currentPicture)
        return;
    m_currentPicture = picture;
    update();
}

bool CCommandControl::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        setPicture(m_hoverPicture);
        return true;
    case QEvent::HoverLeave:
        setPicture(m_normalPicture);
        return true;
    default:
        return QWidget::event(event);
    }
}

void CCommandControl::mousePressEvent(QMouseEvent* event)
{
    CWorkbook* workbook = m_cell.sheet ? m_cell.sheet->workbook() : nullptr;
    if (workbook && workbook->commandMenuCallback)
        workbook->commandMenuCallback(m_cell, m_menu);
    // Blocks until the menu closes, so the normal picture returns only afterwards, even if the
    // pointer still rests on the button.
    m_menu->exec(QPoint(roundToInt(event->globalPos().x()), roundToInt(event->globalPos().y())));
    m_currentPicture = m_normalPicture;
    repaint();
}

void CCommandControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_currentPicture->render(&painter, QRectF(rect()));
}

} // namespace KS
