#include "ui/kit/widgets/card_list_fill.h"

#include <QListWidget>
#include <QTreeWidget>

#include <utility>

namespace KSUI {

CardListFill::CardListFill(QListWidget* list) : m_list(list) {}

CardListFill::~CardListFill()
{
    finish();
}

void CardListFill::add(QListWidgetItem* item, QWidget* card)
{
    if (item)
        m_rows.append(Row{item, card, CardMaker()});
}

void CardListFill::add(QListWidgetItem* item, CardMaker maker)
{
    if (item)
        m_rows.append(Row{item, nullptr, std::move(maker)});
}

void CardListFill::finish()
{
    if (m_rows.isEmpty())
        return;
    const QList<Row> rows = std::exchange(m_rows, {});
    const bool sorting = m_list->isSortingEnabled();
    m_list->setSortingEnabled(false);
    for (const Row& row : rows)
        m_list->addItem(row.item);
    for (const Row& row : rows) {
        QWidget* card = row.card ? row.card : (row.maker ? row.maker(row.item) : nullptr);
        if (card)
            m_list->setItemWidget(row.item, card);
    }
    m_list->setSortingEnabled(sorting);
}

void addTreeCardRows(QTreeWidgetItem* parent, const QList<QPair<QTreeWidgetItem*, QWidget*>>& rows,
                     int column)
{
    QTreeWidget* tree = parent ? parent->treeWidget() : nullptr;
    if (!tree)
        return;
    QList<QTreeWidgetItem*> children;
    children.reserve(rows.size());
    for (const auto& row : rows)
        children.append(row.first);
    parent->addChildren(children);
    for (const auto& row : rows) {
        if (row.second)
            tree->setItemWidget(row.first, column, row.second);
    }
}

} // namespace KSUI
