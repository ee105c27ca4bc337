#pragma once

#include <QList>

#include <functional>

class QLayoutItem;
class QListWidget;
class QListWidgetItem;
class QScrollArea;
class QTreeWidget;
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

// The same for the rows of a tree: every child goes in first, one insertion
// per parent, then the cards in column `column`.
class CardTreeFill
{
public:
    // Makes the card of a row already in the tree, without parent; null leaves
    // the row without a card.
    using CardMaker = std::function<QWidget*(QTreeWidgetItem* item)>;

    CardTreeFill(QTreeWidget* tree, int column);
    ~CardTreeFill();
    CardTreeFill(const CardTreeFill&) = delete;
    CardTreeFill& operator=(const CardTreeFill&) = delete;

    // A child of `parent` (already in the tree), after the children added before it.
    void add(QTreeWidgetItem* parent, QTreeWidgetItem* item, CardMaker maker);
    // As for a list: beyond `eagerRows` rows, the cards come as rows come into view.
    void makeCardsWhenShown(int eagerRows = 200);
    void finish();

    // The card of a row, made now if the row was still waiting for it.
    static QWidget* cardOf(QTreeWidget* tree, QTreeWidgetItem* item, int column);

private:
    struct Row
    {
        QTreeWidgetItem* parent = nullptr;
        QTreeWidgetItem* item = nullptr;
        CardMaker maker;
    };

    QTreeWidget* m_tree;
    int m_column;
    QList<Row> m_rows;
    int m_eagerRows = -1;
};

// Cards their owner lays out in a scroll area's widget, a mosaic say. A place
// without its card yet holds room in the owner's layout with a layout item, a
// spacer sized like a card: many widgets would cost each other at every show
// and paint. The place's card is made when its room comes within half a
// screen of the view; the maker puts it in the room's place.
using PlaceCardMaker = std::function<QWidget*()>;
void addCardPlace(QScrollArea* area, QLayoutItem* room, PlaceCardMaker maker);
// Before the owner deletes the rooms of places still waiting.
void forgetCardPlaces(QScrollArea* area);

} // namespace KSUI
