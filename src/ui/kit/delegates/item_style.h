#pragma once

#include <QApplication>
#include <QStyleOptionViewItem>
#include <QWidget>

namespace KSUI {

// The style that draws an item: its view's, else the application's.
inline const QStyle* itemStyle(const QStyleOptionViewItem& option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

} // namespace KSUI
