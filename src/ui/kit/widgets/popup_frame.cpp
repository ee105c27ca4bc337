#include "ui/kit/widgets/popup_frame.h"

#include <QHeaderView>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScroller>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace KSUI {

PopupFrame::PopupFrame(QWidget* parent) : QFrame(parent)
{
    hide();
    setWindowFlags(Qt::FramelessWindowHint);
}

void PopupFrame::setGeometryInside(const QWidget* widget)
{
    setGeometry(widget->rect().adjusted(m_margin, m_margin, -m_margin, -m_margin));
}

QRect PopupFrame::insideRect() const
{
    const QWidget* host = parentWidget();
    const int w = host->width();
    const int h = host->height();
    return QRect(QPoint(m_margin, m_margin), QPoint(w - 1 - m_margin, h - 1 - m_margin));
}

QRect PopupFrame::belowRect() const
{
    const QWidget* host = parentWidget();
    const int w = host->width();
    const int h = host->height();
    return QRect(QPoint(m_margin, h), QPoint(w - 1 - m_margin, 2 * h - 2 * m_margin - 1));
}

void PopupFrame::showPopup(QWidget* parent)
{
    emit popupAboutToBeShow();
    setParent(nullptr);
    setParent(parent);
    setWindowFlags(Qt::FramelessWindowHint);
    auto* animation = new QPropertyAnimation(this, "geometry");
    animation->setStartValue(belowRect());
    animation->setEndValue(insideRect());
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setDuration(1000);
    show();
    m_visible = true;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PopupFrame::hidePopup(bool instant)
{
    if (!parentWidget())
        return;
    emit popupAboutToBeHide();
    if (instant) {
        setGeometry(belowRect());
    } else {
        auto* animation = new QPropertyAnimation(this, "geometry");
        animation->setStartValue(insideRect());
        animation->setEndValue(belowRect());
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setDuration(1000);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    m_visible = false;
}

ResizeTableWrapperWidget::ResizeTableWrapperWidget(QWidget* parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
}

ResizeTableWrapperWidget::ResizeTableWrapperWidget(QTableView* table, QWidget* parent)
    : ResizeTableWrapperWidget(parent)
{
    setTable(table);
}

void ResizeTableWrapperWidget::setTable(QTableView* table)
{
    m_table = table;
    QScroller::grabGesture(table->viewport(), QScroller::LeftMouseButtonGesture);
    m_layout->addWidget(table);
}

void ResizeTableWrapperWidget::resetColumnWidths()
{
    m_userResized = false;
    fitColumns(0);
}

void ResizeTableWrapperWidget::resizeEvent(QResizeEvent* event)
{
    if (m_table && m_table->model())
        fitColumns(event->oldSize().width());
    QWidget::resizeEvent(event);
}

void ResizeTableWrapperWidget::showEvent(QShowEvent* event)
{
    fitColumns(0);
    QWidget::showEvent(event);
}

void ResizeTableWrapperWidget::onSectionResized()
{
    m_userResized = true;
}

void ResizeTableWrapperWidget::fitColumns(int oldWidth)
{
    if (!m_table || !m_table->model())
        return;
    QHeaderView* header = m_table->horizontalHeader();
    const int columns = m_table->model()->columnCount();
    int fixedSum = 0;
    QList<int> stretchable;
    for (int c = 0; c < columns; ++c) {
        const QHeaderView::ResizeMode mode = header->sectionResizeMode(c);
        if (mode == QHeaderView::Fixed || mode == QHeaderView::ResizeToContents)
            fixedSum += m_table->columnWidth(c);
        else
            stretchable.append(c);
    }
    const int n = stretchable.size();
    for (int c : stretchable) {
        int width;
        if (m_userResized) {
            if (oldWidth < 1)
                return;
            width = m_table->columnWidth(c) * (this->width() - fixedSum) / oldWidth;
        } else {
            width = (m_table->viewport()->width() - fixedSum) / n;
        }
        width = std::max(width, header->minimumSectionSize());
        width = std::max(width, 100);
        disconnect(m_sectionConnection);
        m_table->setColumnWidth(c, width);
        m_sectionConnection =
            connect(header, &QHeaderView::sectionResized, this, &ResizeTableWrapperWidget::onSectionResized);
    }
}

TapAndHoldRightClickTreeView::TapAndHoldRightClickTreeView(QWidget* parent) : QTreeView(parent)
{
    grabGesture(Qt::TapAndHoldGesture);
}

} // namespace KSUI
