#include "ui/kit/widgets/resize_table_wrapper_widget.h"

#include "ui/kit/widgets/table_width.h"

#include <QAbstractItemModel>
#include <QHash>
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
    watchModel();
}

void ResizeTableWrapperWidget::watchModel()
{
    // A page may give its table a model after the wrapper took the table.
    QAbstractItemModel* model = m_table ? m_table->model() : nullptr;
    if (model == m_watchedModel)
        return;
    for (const QMetaObject::Connection& connection : qAsConst(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    m_watchedModel = model;
    if (!model)
        return;
    // Rows that arrive after the table shows bring the values the shared
    // columns keep room for.
    m_modelConnections
        << connect(model, &QAbstractItemModel::modelReset, this, &ResizeTableWrapperWidget::scheduleRefit)
        << connect(model, &QAbstractItemModel::rowsInserted, this, &ResizeTableWrapperWidget::scheduleRefit)
        << connect(model, &QAbstractItemModel::layoutChanged, this, &ResizeTableWrapperWidget::scheduleRefit);
}

void ResizeTableWrapperWidget::measureValues()
{
    m_valueWidths.clear();
    if (!m_table || !m_table->model())
        return;
    const QHeaderView* header = m_table->horizontalHeader();
    for (int c = 0; c < m_table->model()->columnCount(); ++c) {
        const QHeaderView::ResizeMode mode = header->sectionResizeMode(c);
        if (!m_table->isColumnHidden(c) && mode != QHeaderView::Fixed &&
            mode != QHeaderView::ResizeToContents)
            m_valueWidths.insert(c, valuesWidth(m_table, c));
    }
}

ResizeTableWrapperWidget::~ResizeTableWrapperWidget()
{
    // The table, a child, goes after this part of the wrapper: the resets its
    // model sends while it goes find no half-destroyed wrapper.
    for (const QMetaObject::Connection& connection : qAsConst(m_modelConnections))
        disconnect(connection);
    disconnect(m_sectionConnection);
}

void ResizeTableWrapperWidget::scheduleRefit()
{
    if (m_refitPending || m_userResized)
        return;
    m_refitPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refitPending = false;
            if (!m_userResized && m_table) {
                measureValues();
                fitColumns(0);
            }
        },
        Qt::QueuedConnection);
}

void ResizeTableWrapperWidget::resetColumnWidths()
{
    m_userResized = false;
    watchModel();
    measureValues();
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
    watchModel();
    measureValues();
    fitColumns(0);
    QWidget::showEvent(event);
}

void ResizeTableWrapperWidget::onSectionResized(int logicalIndex)
{
    // Columns sized by their contents move by themselves when rows arrive;
    // only a shared column changes by the user's hand.
    const QHeaderView::ResizeMode mode = m_table->horizontalHeader()->sectionResizeMode(logicalIndex);
    if (mode != QHeaderView::Fixed && mode != QHeaderView::ResizeToContents) {
        m_userResized = true;
        return;
    }
    // The shared columns take what the grown or shrunk column leaves them, once
    // the header has settled.
    scheduleRefit();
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
        if (m_table->isColumnHidden(c))
            continue;
        const QHeaderView::ResizeMode mode = header->sectionResizeMode(c);
        if (mode == QHeaderView::Fixed || mode == QHeaderView::ResizeToContents)
            fixedSum += m_table->columnWidth(c);
        else
            stretchable.append(c);
    }
    // A shared column never hides its own title, nor the short values it shows
    // (a long text is still elided past half the view).
    const int valueCap = std::max(100, m_table->viewport()->width() / 2);
    QHash<int, int> floors;
    for (int c : stretchable)
        floors[c] = std::max({header->minimumSectionSize(), 100, header->sectionSizeHint(c),
                              std::min(m_valueWidths.value(c), valueCap)});
    QHash<int, int> widths;
    if (m_userResized) {
        // The user's widths keep their proportions of the room left to them.
        if (oldWidth < 1 || oldWidth - fixedSum < 1)
            return;
        for (int c : stretchable)
            widths[c] = m_table->columnWidth(c) * (this->width() - fixedSum) / (oldWidth - fixedSum);
    } else {
        // Columns whose title needs more than an equal share keep that much; the
        // others share what is left.
        QList<int> sharing = stretchable;
        int room = m_table->viewport()->width() - fixedSum;
        for (bool settled = false; !settled && !sharing.isEmpty();) {
            settled = true;
            const int share = room / sharing.size();
            for (int i = sharing.size() - 1; i >= 0; --i) {
                if (floors[sharing[i]] > share) {
                    room -= floors[sharing[i]];
                    sharing.removeAt(i);
                    settled = false;
                }
            }
        }
        for (int c : sharing)
            widths[c] = room / sharing.size();
    }
    // The wrapper's own widths are not the user's.
    disconnect(m_sectionConnection);
    for (int c : stretchable)
        m_table->setColumnWidth(c, std::max(widths.value(c), floors[c]));
    m_sectionConnection =
        connect(header, &QHeaderView::sectionResized, this, &ResizeTableWrapperWidget::onSectionResized);
}

} // namespace KSUI
