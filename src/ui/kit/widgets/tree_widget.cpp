/*
 * Paints rows of a tree as rounded bars with centred bold text and a chevron that shows whether
 * the row is open. Top-level items get this look, and so do nested items flagged in their first
 * column; other nested rows keep Qt's own painting. The constructor loads the two chevrons, and
 * drawRow() picks one by the row's expanded state.
 */
#include "ui/kit/widgets/tree_widget.h"

#include "ui/kit/kit_resources.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>

namespace KSUI {

TreeWidget::TreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    initKitResources();
    m_expandedIcon = QIcon(QStringLiteral(":/icons/chevron_down_white"));
    m_collapsedIcon = QIcon(QStringLiteral(":/icons/chevron_right_grey"));
    // Nested rows start at the same left edge as their parents, and the width that drawRow() takes
    // off for indentation comes to zero.
    setIndentation(0);
}

void TreeWidget::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    const QTreeWidgetItem* item = itemFromIndex(index);
    if (!item)
        return;
    // Flags and caption are read from column 0, whichever column the given index belongs to.
    const QModelIndex first = index.sibling(index.row(), 0);
    if (item->parent() && !first.data(Qt::UserRole + 1).toBool()) {
        QTreeWidget::drawRow(painter, option, index);
        return;
    }
    QRect row = option.rect;
    row.setRight(row.right() - 2 * indentation());
    const bool accented = first.data(Qt::UserRole + 2).toBool();
    const bool expanded = isExpanded(index);
    QColor pen, fill;
    if (accented) {
        pen = QColor("grey");
        fill = QColor(expanded ? "#1a8faa" : "#D5F2F8");
    } else {
        pen = QColor("#F3F3F3");
        fill = QColor(expanded ? "#20afd0" : "#F3F3F3");
    }
    painter->save();
    painter->setPen(pen);
    painter->setBrush(fill);
    painter->drawRoundedRect(row.adjusted(15, 4, -15, -4), 3, 3, Qt::AbsoluteSize);
    painter->restore();
    // Leaves 8 pixels above and below the chevron: a 30-pixel row gives a 14-pixel icon, and a row
    // of 16 pixels or less gets none.
    const int side = row.height() - 16;
    if (side > 0) {
        const QRect box(row.right() - 20 - side, row.top() + 8, side, side);
        (expanded ? m_expandedIcon : m_collapsedIcon).paint(painter, box, Qt::AlignCenter, QIcon::Normal);
    }
    QFont bold = QApplication::font();
    bold.setWeight(75);
    painter->save();
    painter->setFont(bold);
    painter->setPen(QColor(expanded ? "white" : "black"));
    painter->drawText(row, Qt::AlignCenter, first.data(Qt::DisplayRole).toString());
    painter->restore();
}

} // namespace KSUI
