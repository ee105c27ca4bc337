/*
 * Fills lists, trees and scroll areas with card widgets, and can put off making a card until its
 * row comes near the viewport. The two fills collect rows in add(), then finish() inserts them
 * all, makes the first card and leaves the other makers with a LazyCards object that is a child of
 * the view. Events and scrolling schedule a pass there, which asks a function specific to the view
 * which waiting rows are near and runs their makers. cardOf() makes a waiting card at once.
 * Waiting rows are keyed by raw pointer, so a row must be forgotten before it is deleted.
 */
#include "ui/kit/widgets/card_list_fill.h"

#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QLayout>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

#include <utility>

namespace KSUI {

namespace {

// The makers of a view's cards still waiting, keyed by their row: a list or
// tree item, or the layout item holding a card's room. A row gets its card once it is within half a
// screen of the view: after the view is laid out, scrolled, resized or painted.
class LazyCards : public QObject
{
public:
    // Makes the card of a row and puts it in place.
    using Make = std::function<QWidget*()>;
    using Pending = QHash<const void*, Make>;
    // The rows of the view within `area` of its viewport, those waiting among them.
    using RowsIn = std::function<QList<const void*>(const QRect& area, const Pending& pending)>;

    static LazyCards* find(QAbstractScrollArea* view)
    {
        // The object is found by its name among the view's direct children, so each view has at
        // most one and it dies with the view. The cast below holds only while no other child uses
        // that name.
        QObject* found = view ? view->findChild<QObject*>(name(), Qt::FindDirectChildrenOnly) : nullptr;
        return static_cast<LazyCards*>(found);
    }

    LazyCards(QAbstractScrollArea* view, RowsIn rowsIn)
        : QObject(view), m_view(view), m_rowsIn(std::move(rowsIn))
    {
        setObjectName(name());
        // Both are watched because a scroll area paints on its viewport, while other events reach
        // the view itself.
        watch(view);
        watch(view->viewport());
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { schedule(); });
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { schedule(); });
    }

    void watch(QObject* object) { object->installEventFilter(this); }
    bool isEmpty() const { return m_pending.isEmpty(); }
    void add(const void* row, Make make) { m_pending.insert(row, std::move(make)); }
    void forget(const void* row) { m_pending.remove(row); }
    void forgetAll() { m_pending.clear(); }

    QWidget* make(const void* row)
    {
        // The maker leaves the table before it runs, so a card is made once even if the maker
        // leads back here. A row that is not waiting yields an empty function, hence null.
        const Make make = m_pending.take(row);
        return make ? make() : nullptr;
    }

    void schedule()
    {
        // Many events in a row lead to a single pass. The zero timer runs it from the event loop,
        // so that no widget is created in the middle of a paint or layout event.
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
        // Events are only observed and go on to their target.
        return QObject::eventFilter(watched, event);
    }

private:
    static QString name() { return QStringLiteral("ks_lazy_cards"); }

    void makeVisible()
    {
        // Cleared first, so that events caused by the new cards can schedule another pass.
        m_scheduled = false;
        // In a hidden view the makers keep waiting; its Show event schedules the next pass.
        if (m_pending.isEmpty() || !m_view->isVisible())
            return;
        const QRect view = m_view->viewport()->rect();
        // Half a viewport is added above and below: at a height of 400 the area runs from -200 to
        // 599.
        const QRect area = view.adjusted(0, -view.height() / 2, 0, view.height() / 2);
        // The due rows are a separate list, so make() may change m_pending meanwhile. A row
        // forgotten while an earlier card is made is skipped, as its pointer serves only as a key.
        for (const void* row : m_rowsIn(area, m_pending))
            make(row);
    }

    QAbstractScrollArea* m_view;
    RowsIn m_rowsIn;
    Pending m_pending;
    bool m_scheduled = false;
};

LazyCards* listCards(QListWidget* list)
{
    if (LazyCards* lazy = LazyCards::find(list))
        return lazy;
    auto* lazy = new LazyCards(list, [list](const QRect& area, const LazyCards::Pending& pending) {
        // Only in this arrangement do later rows lie lower, which lets the loop stop at the first
        // row below the area. In others every row is checked.
        const bool topToBottom =
            list->viewMode() == QListView::ListMode && list->flow() == QListView::TopToBottom;
        QList<const void*> due;
        for (int row = 0, rows = list->count(); row < rows; ++row) {
            if (list->isRowHidden(row))
                continue;
            const QRect rect = list->visualRect(list->model()->index(row, 0));
            if (topToBottom && rect.top() > area.bottom())
                break;
            QListWidgetItem* item = list->item(row);
            if (rect.intersects(area) && pending.contains(item))
                due.append(item);
        }
        return due;
    });
    // The rows are deleted with the model's: their makers go first.
    QAbstractItemModel* model = list->model();
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, lazy, [lazy] { lazy->forgetAll(); });
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, lazy,
                     [lazy, list](const QModelIndex&, int first, int last) {
                         // The signal comes before the removal, so item(row) still finds the
                         // items.
                         for (int row = first; row <= last && !lazy->isEmpty(); ++row)
                             lazy->forget(list->item(row));
                     });
    return lazy;
}

// The item of a tree's model index, found from the top by its rows.
QTreeWidgetItem* treeItem(QTreeWidget* tree, const QModelIndex& index)
{
    // An invalid index stands for the top level, which ends the recursion.
    if (!index.isValid())
        return tree->invisibleRootItem();
    QTreeWidgetItem* parent = treeItem(tree, index.parent());
    return parent ? parent->child(index.row()) : nullptr;
}

void forgetTreeRows(LazyCards* lazy, QTreeWidgetItem* item)
{
    // Children are forgotten too, since they are deleted with their parent; the walk stops once
    // nothing waits.
    lazy->forget(item);
    for (int i = 0, n = item->childCount(); i < n && !lazy->isEmpty(); ++i)
        forgetTreeRows(lazy, item->child(i));
}

LazyCards* treeCards(QTreeWidget* tree, int column)
{
    // One object serves the whole tree, so the column is the one given on the first call.
    if (LazyCards* lazy = LazyCards::find(tree))
        return lazy;
    // The shown rows, from the one at the top of the view up and down: a walk
    // over the rows near the view only, however long the tree.
    auto* lazy = new LazyCards(tree, [tree, column](const QRect& area, const LazyCards::Pending& pending) {
        QList<const void*> due;
        // Kept at 0 or more, as the column may start left of the viewport when scrolled sideways.
        const int x = qMax(0, tree->header()->sectionViewportPosition(column));
        // The area starts above the viewport, where the walk cannot begin: it starts from the row
        // at the viewport's top edge, and the first loop covers the half screen above it.
        QTreeWidgetItem* top = tree->itemAt(QPoint(x, qMax(0, area.top())));
        if (!top)
            return due;
        const auto take = [&](QTreeWidgetItem* item) {
            if (pending.contains(item))
                due.append(item);
        };
        for (QTreeWidgetItem* item = tree->itemAbove(top);
             item && tree->visualItemRect(item).bottom() >= area.top(); item = tree->itemAbove(item))
            take(item);
        // Starts at the top row itself, which the upward loop left out, so no row is taken twice.
        for (QTreeWidgetItem* item = top; item && tree->visualItemRect(item).top() <= area.bottom();
             item = tree->itemBelow(item))
            take(item);
        return due;
    });
    QAbstractItemModel* model = tree->model();
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, lazy, [lazy] { lazy->forgetAll(); });
    // A removed row takes its children along.
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, lazy,
                     [lazy, tree](const QModelIndex& parent, int first, int last) {
                         QTreeWidgetItem* parentItem = treeItem(tree, parent);
                         for (int row = first; parentItem && row <= last && !lazy->isEmpty(); ++row) {
                             if (QTreeWidgetItem* item = parentItem->child(row))
                                 forgetTreeRows(lazy, item);
                         }
                     });
    return lazy;
}

LazyCards* placeCards(QScrollArea* area)
{
    if (LazyCards* lazy = LazyCards::find(area))
        return lazy;
    auto* lazy = new LazyCards(area, [area](const QRect& shown, const LazyCards::Pending& pending) {
        QList<const void*> due;
        QWidget* widget = area->widget();
        QLayout* layout = widget ? widget->layout() : nullptr;
        if (!layout)
            return due;
        // Until the area has made room for the owner's layout, the layout
        // squeezes the rooms together: all would seem in view.
        layout->activate();
        // While the widget is smaller than its layout needs, nothing is due; its later Resize or
        // LayoutRequest event brings another pass.
        const QSize needed = layout->minimumSize();
        if (widget->width() < needed.width() || widget->height() < needed.height())
            return due;
        // Rooms are placed in the widget's coordinates, the area in the viewport's. Scrolled down
        // by 300, the offset is -300 and a room at 500 is compared at 200.
        const QPoint offset = widget->mapTo(area->viewport(), QPoint(0, 0));
        for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
            // The keys were stored from QLayoutItem pointers, so they are cast back to that type.
            // The room is read here and must still exist.
            const QRect room = static_cast<const QLayoutItem*>(it.key())->geometry();
            if (!room.isEmpty() && room.translated(offset).intersects(shown))
                due.append(it.key());
        }
        return due;
    });
    // The owner lays its widget out: the rooms move without the view scrolling.
    if (area->widget())
        lazy->watch(area->widget());
    return lazy;
}

} // namespace

CardListFill::CardListFill(QListWidget* list) : m_list(list) {}

CardListFill::~CardListFill()
{
    // Rows not yet inserted go in now, so the list must outlive the fill.
    finish();
}

void CardListFill::add(QListWidgetItem* item, QWidget* card)
{
    // The list is not touched until finish().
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
    // Zero or more turns on late making in finish(); a negative count is taken as 0.
    m_eagerRows = qMax(0, eagerRows);
}

void CardListFill::finish()
{
    if (m_rows.isEmpty())
        return;
    // Taken out first, so that a second finish(), even one reached from a maker, does not insert
    // the rows again.
    const QList<Row> rows = std::exchange(m_rows, {});
    const bool sorting = m_list->isSortingEnabled();
    // With sorting on, each item would be moved to its sorted place; off, the rows go in as they
    // were added. The setting is restored at the end.
    m_list->setSortingEnabled(false);
    for (const Row& row : rows)
        m_list->addItem(row.item);
    // The count is a threshold for the batch, not the number of cards made at once. With 20, a
    // batch of 20 is made whole; in one of 21 the first card is made and the others wait.
    LazyCards* lazy = m_eagerRows >= 0 && rows.size() > m_eagerRows ? listCards(m_list) : nullptr;
    QSize firstHint;
    QList<QListWidgetItem*> unsized;
    for (const Row& row : rows) {
        // A row waits only if it has no ready card and a first card has given a size to stand in
        // for its own.
        if (lazy && !row.card && row.maker && firstHint.isValid()) {
            QListWidget* list = m_list;
            QListWidgetItem* item = row.item;
            // Copied, as are the list and item pointers, because the maker may run after the fill
            // is gone.
            const CardMaker maker = row.maker;
            lazy->add(item, [list, item, maker]() -> QWidget* {
                QWidget* card = maker(item);
                if (card)
                    list->setItemWidget(item, card);
                return card;
            });
            // A row with its own size hint keeps it. The others borrow the first card's, so that
            // positions and scroll range are close to right before their cards exist.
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
    // Adding makers starts nothing by itself; this asks for the first pass.
    if (lazy)
        lazy->schedule();
    m_list->setSortingEnabled(sorting);
}

QWidget* CardListFill::cardOf(QListWidget* list, QListWidgetItem* item)
{
    if (!list || !item)
        return nullptr;
    // A card already in place is returned as it is; otherwise a waiting one is made now, wherever
    // its row is. Null means there is neither.
    if (QWidget* card = list->itemWidget(item))
        return card;
    LazyCards* lazy = LazyCards::find(list);
    return lazy ? lazy->make(item) : nullptr;
}

CardTreeFill::CardTreeFill(QTreeWidget* tree, int column) : m_tree(tree), m_column(column) {}

CardTreeFill::~CardTreeFill()
{
    finish();
}

void CardTreeFill::add(QTreeWidgetItem* parent, QTreeWidgetItem* item, CardMaker maker)
{
    if (parent && item)
        m_rows.append(Row{parent, item, std::move(maker)});
}

void CardTreeFill::makeCardsWhenShown(int eagerRows)
{
    m_eagerRows = qMax(0, eagerRows);
}

void CardTreeFill::finish()
{
    // Without a tree the rows are left where they are.
    if (m_rows.isEmpty() || !m_tree)
        return;
    const QList<Row> rows = std::exchange(m_rows, {});
    // One insertion per parent, its children in the order they were added.
    QList<QTreeWidgetItem*> parents;
    // The hash has no order, so the list above keeps the parents as first met. Rows (A,1), (B,2),
    // (A,3) give A the children 1 and 3, then B the child 2.
    QHash<QTreeWidgetItem*, QList<QTreeWidgetItem*>> children;
    for (const Row& row : rows) {
        auto found = children.find(row.parent);
        if (found == children.end()) {
            parents.append(row.parent);
            found = children.insert(row.parent, {});
        }
        found->append(row.item);
    }
    // All rows go in before any card is made, since setItemWidget() needs an item that is already
    // in the tree.
    for (QTreeWidgetItem* parent : qAsConst(parents))
        parent->addChildren(children.value(parent));

    LazyCards* lazy = m_eagerRows >= 0 && rows.size() > m_eagerRows ? treeCards(m_tree, m_column) : nullptr;
    QTreeWidget* tree = m_tree;
    const int column = m_column;
    QSize firstHint;
    QList<QTreeWidgetItem*> unsized;
    for (const Row& row : rows) {
        // A row without a maker is inserted all the same and simply gets no card.
        if (!row.maker)
            continue;
        QTreeWidgetItem* item = row.item;
        const CardMaker maker = row.maker;
        // The same function serves a card made now and one made later. It captures copies and not
        // the fill, which may be gone by then.
        const auto make = [tree, column, item, maker]() -> QWidget* {
            QWidget* card = maker(item);
            if (card)
                tree->setItemWidget(item, column, card);
            return card;
        };
        if (lazy && firstHint.isValid()) {
            lazy->add(item, make);
            if (!item->sizeHint(column).isValid())
                unsized.append(item);
            continue;
        }
        QWidget* card = make();
        // The item's own hint comes first, then the card's. If neither is valid, the next row is
        // made at once too and tried in its place.
        if (lazy && card && !firstHint.isValid())
            firstHint = item->sizeHint(column).isValid() ? item->sizeHint(column) : card->sizeHint();
    }
    for (QTreeWidgetItem* item : qAsConst(unsized))
        item->setSizeHint(column, firstHint);
    if (lazy)
        lazy->schedule();
}

QWidget* CardTreeFill::cardOf(QTreeWidget* tree, QTreeWidgetItem* item, int column)
{
    if (!tree || !item)
        return nullptr;
    // The column is used only for this lookup; a waiting maker puts its card in the column its
    // fill was given.
    if (QWidget* card = tree->itemWidget(item, column))
        return card;
    LazyCards* lazy = LazyCards::find(tree);
    return lazy ? lazy->make(item) : nullptr;
}

void addCardPlace(QScrollArea* area, QLayoutItem* room, PlaceCardMaker maker)
{
    if (!area || !room || !maker)
        return;
    // The area's widget should be set before the first place is added, as its events are watched
    // from then on. Adding the same room again replaces its waiting maker.
    LazyCards* lazy = placeCards(area);
    lazy->add(room, std::move(maker));
    lazy->schedule();
}

void forgetCardPlaces(QScrollArea* area)
{
    // To be called before waiting rooms are deleted, as nothing else tells the table that a layout
    // item is gone. Cards already made stay.
    if (LazyCards* lazy = LazyCards::find(area))
        lazy->forgetAll();
}

} // namespace KSUI
