#pragma once

#include <QList>
#include <QPair>

#include <functional>

class QListWidget;
class QListWidgetItem;
class QTreeWidgetItem;
class QWidget;

namespace KSUI {

// Fills a list of cards in one layout pass. A shown list lays out all its rows
// and moves every card it holds after each row inserted, and again after each
// card set while its layout is not pending: row by row, N cards cost N layouts
// of N rows. Here every row goes in first, while the list holds no card yet,
// then every card, while the list's own layout is pending; the list then lays
// out once, when it next handles its events.
//
// Rows keep the order they are added in; a sorting list is sorted by the caller
// afterwards, as with rows added one by one. Row data set by a card maker after
// the rows are in costs no sort either: sorting is off during the fill.
//
// Building a card and showing it costs milliseconds, so a long list may make
// its cards only as their rows come into view (makeCardsWhenShown()): a row
// waiting for its card keeps its size hint, or the first card's when it has
// none, and cardOf() makes the card of one row at once.
class CardListFill
{
public:
    // Makes the card of a row already in the list, the list as its parent;
    // null leaves the row without a card.
    using CardMaker = std::function<QWidget*(QListWidgetItem* item)>;

    explicit CardListFill(QListWidget* list);
    ~CardListFill();
    CardListFill(const CardListFill&) = delete;
    CardListFill& operator=(const CardListFill&) = delete;

    // A row whose card exists already (or none: null).
    void add(QListWidgetItem* item, QWidget* card);
    // A row whose card is made once every row is in.
    void add(QListWidgetItem* item, CardMaker maker);

    // Rows made by a maker beyond the first `eagerRows` get their cards when
    // they come into view; shorter lists make every card at once.
    void makeCardsWhenShown(int eagerRows = 200);

    // Puts the rows, then the cards, in the list; the destructor does it too.
    void finish();

    // The card of a row, made now if the row was still waiting for it.
    static QWidget* cardOf(QListWidget* list, QListWidgetItem* item);

private:
    struct Row
    {
        QListWidgetItem* item = nullptr;
        QWidget* card = nullptr;
        CardMaker maker;
    };

    QListWidget* m_list;
    QList<Row> m_rows;
    int m_eagerRows = -1;
};

// The same for the rows of a tree: the children, then their cards in column
// `column`, added to `parent` in one insertion.
void addTreeCardRows(QTreeWidgetItem* parent, const QList<QPair<QTreeWidgetItem*, QWidget*>>& rows,
                     int column);

} // namespace KSUI
