#include "ui/kit/widgets/card_list_fill.h"

#include <QEvent>
#include <QHash>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

#include <utility>

namespace KSUI {

namespace {

// The makers of a list's rows still waiting for their cards. A row gets its
// card once it is within half a screen of the view: after the list is laid out,
// scrolled, resized or painted.
class LazyCards : public QObject
{
public:
    static LazyCards* of(QListWidget* list, bool create)
    {
        if (auto* found = list->findChild<QObject*>(name(), Qt::FindDirectChildrenOnly))
            return static_cast<LazyCards*>(found);
        return create ? new LazyCards(list) : nullptr;
    }

    void add(QListWidgetItem* item, CardListFill::CardMaker maker)
    {
        m_pending.insert(item, std::move(maker));
    }

    QWidget* make(QListWidgetItem* item)
    {
        const CardListFill::CardMaker maker = m_pending.take(item);
        QWidget* card = maker ? maker(item) : nullptr;
        if (card)
            m_list->setItemWidget(item, card);
        return card;
    }

    void schedule()
    {
        if (m_scheduled || m_pending.isEmpty())
            return;
        m_scheduled = true;
        QTimer::singleShot(0, this, [this] { makeVisible(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Resize:
        case QEvent::Paint:
        case QEvent::LayoutRequest:
            schedule();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static QString name() { return QStringLiteral("ks_lazy_cards"); }

    explicit LazyCards(QListWidget* list) : QObject(list), m_list(list)
    {
        setObjectName(name());
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { schedule(); });
        connect(list->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { schedule(); });
        // The rows are deleted with the model's: their makers go first.
        QAbstractItemModel* model = list->model();
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_pending.clear(); });
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex&, int first, int last) {
                    for (int row = first; row <= last && !m_pending.isEmpty(); ++row)
                        m_pending.remove(m_list->item(row));
                });
    }

    void makeVisible()
    {
        m_scheduled = false;
        if (m_pending.isEmpty() || !m_list->isVisible())
            return;
        const QRect view = m_list->viewport()->rect();
        const QRect area = view.adjusted(0, -view.height() / 2, 0, view.height() / 2);
        const bool topToBottom =
            m_list->viewMode() == QListView::ListMode && m_list->flow() == QListView::TopToBottom;
        QList<QListWidgetItem*> due;
        for (int row = 0, rows = m_list->count(); row < rows; ++row) {
            if (m_list->isRowHidden(row))
                continue;
            const QRect rect = m_list->visualRect(m_list->model()->index(row, 0));
            if (topToBottom && rect.top() > area.bottom())
                break;
            QListWidgetItem* item = m_list->item(row);
            if (rect.intersects(area) && m_pending.contains(item))
                due.append(item);
        }
        for (QListWidgetItem* item : due)
            make(item);
    }

    QListWidget* m_list;
    QHash<QListWidgetItem*, CardListFill::CardMaker> m_pending;
    bool m_scheduled = false;
};

} // namespace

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

void CardListFill::makeCardsWhenShown(int eagerRows)
{
    m_eagerRows = qMax(0, eagerRows);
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
    LazyCards* lazy = m_eagerRows >= 0 && rows.size() > m_eagerRows ? LazyCards::of(m_list, true) : nullptr;
    QSize firstHint;
    QList<QListWidgetItem*> unsized;
    for (const Row& row : rows) {
        if (lazy && !row.card && row.maker && firstHint.isValid()) {
            lazy->add(row.item, row.maker);
            if (!row.item->sizeHint().isValid())
                unsized.append(row.item);
            continue;
        }
        QWidget* card = row.card ? row.card : (row.maker ? row.maker(row.item) : nullptr);
        if (card)
            m_list->setItemWidget(row.item, card);
        if (lazy && card && !firstHint.isValid())
            firstHint = row.item->sizeHint().isValid() ? row.item->sizeHint() : card->sizeHint();
    }
    // While the list's layout is pending, as the rows were just added.
    for (QListWidgetItem* item : unsized)
        item->setSizeHint(firstHint);
    if (lazy)
        lazy->schedule();
    m_list->setSortingEnabled(sorting);
}

QWidget* CardListFill::cardOf(QListWidget* list, QListWidgetItem* item)
{
    if (!list || !item)
        return nullptr;
    if (QWidget* card = list->itemWidget(item))
        return card;
    LazyCards* lazy = LazyCards::of(list, false);
    return lazy ? lazy->make(item) : nullptr;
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
