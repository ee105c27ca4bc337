/*
 * Works out how wide a table has to be and widens a window to that width. Each visible column
 * counts with the larger of its values and its title, and widenToFit() then limits the total to
 * the screen.
 */
#include "ui/kit/widgets/table_width.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace KSUI {

int valuesWidth(const QTableView* table, int column)
{
    // sizeHintForColumn is protected in QTableView, public in its base.
    return static_cast<const QAbstractItemView*>(table)->sizeHintForColumn(column);
}

int naturalTableWidth(const QTableView* table, int sharedMinimum)
{
    const QHeaderView* header = table->horizontalHeader();
    // Room for the scroll bar is counted whether or not it shows now, so its later arrival does
    // not squeeze the columns.
    int width =
        2 * table->frameWidth() + table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
    if (table->verticalHeader()->isVisible())
        width += table->verticalHeader()->sizeHint().width();
    const int columns = table->model() ? table->model()->columnCount() : 0;
    for (int column = 0; column < columns; ++column) {
        if (table->isColumnHidden(column))
            continue;
        int natural = std::max(valuesWidth(table, column), header->sectionSizeHint(column));
        // With values 60 wide, a title of 80 and a minimum of 100, an interactive column counts
        // 100; with another resize mode it counts 80.
        if (header->sectionResizeMode(column) == QHeaderView::Interactive)
            natural = std::max(natural, sharedMinimum);
        width += natural;
    }
    return width;
}

void widenToFit(QWidget* window, int tableWidth, int extra)
{
    int wanted = tableWidth + extra;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // A table of 1300 plus 100 extra on a screen 1280 wide asks for 1280; a window already 1300
    // wide keeps its width.
    if (screen)
        wanted = std::min(wanted, screen->availableGeometry().width());
    if (wanted > window->width())
        window->resize(wanted, window->height());
}

} // namespace KSUI
