#include "ui/kit/widgets/resize_table_wrapper_widget.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QScroller>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace KSUI {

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

} // namespace KSUI
