#pragma once

// Measures what a shown widget draws against the room it has: every header
// section's title, the window title, labels, buttons, fields and combos, and a
// horizontal scroll bar shown where the columns would fit. Each fault comes
// back as one readable line, so a test shows all of them at once:
//     QVERIFY2(KSTest::unfitTexts(&dialog).isEmpty(), ...)
// Sizes come from the widgets' own fonts and the style's margins, never from
// the size hints the code under test computes.

#include "ui/kit/filters/filterable_header_view.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QStyleOptionTitleBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>
#include <QtMath>

#include <algorithm>
#include <functional>

namespace KSTest {

struct FitOptions
{
    // Widgets (and everything below them) left out of every check.
    QList<const QWidget*> skip;
    // Scroll areas whose horizontal bar is shown whatever the content (kept on by design).
    QList<const QAbstractScrollArea*> scrollBarsKept;
    // Tables whose every column must show without scrolling sideways.
    QList<const QAbstractScrollArea*> wholeWidth;
    bool windowTitle = true;
};

namespace fit_detail {

inline int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

inline QString nameOf(const QWidget* widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char('#') + widget->objectName();
    return name;
}

inline bool skipped(const QWidget* widget, const FitOptions& options)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (options.skip.contains(w))
            return true;
    }
    return false;
}

inline QFont sectionFont(const QHeaderView* header, int section)
{
    const QVariant font = header->model()->headerData(section, header->orientation(), Qt::FontRole);
    return font.canConvert<QFont>() ? qvariant_cast<QFont>(font) : header->font();
}

inline QString sectionText(const QHeaderView* header, int section)
{
    return header->model()->headerData(section, header->orientation(), Qt::DisplayRole).toString();
}

// The width a section leaves to its title at its present size.
inline int sectionTextRoom(const QHeaderView* header, int section)
{
    QStyle* style = header->style();
    const int size = header->sectionSize(section);
    const QAbstractItemModel* model = header->model();
    const bool hasIcon = model->headerData(section, header->orientation(), Qt::DecorationRole).isValid();
    const int margin = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    if (qobject_cast<const KSUI::FilterableHeaderView*>(header)) {
        // Drawn by the kit's header: margins, the filter mark at the right, then
        // the optional check box and icon before the text.
        int room = size - 2 * margin - style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
        if (model->headerData(section, header->orientation(), Qt::CheckStateRole).isValid())
            room -= style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, header) +
                    style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, header);
        if (hasIcon)
            room -= style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, header) + margin;
        return room;
    }
    // Drawn by the style: its label rectangle, less the sort arrow any column
    // may get when sorting is on.
    QStyleOptionHeader option;
    option.initFrom(header);
    option.state |= QStyle::State_Horizontal;
    option.rect = QRect(0, 0, size, header->height());
    option.section = section;
    option.text = sectionText(header, section);
    if (header->isSortIndicatorShown())
        option.sortIndicator = QStyleOptionHeader::SortDown;
    int room = style->subElementRect(QStyle::SE_HeaderLabel, &option, header).width();
    if (hasIcon)
        room -= style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, header) + margin;
    return room;
}

inline int sectionTextWidth(const QHeaderView* header, int section)
{
    return widestLine(QFontMetrics(sectionFont(header, section)), sectionText(header, section));
}

inline void checkHeader(const QHeaderView* header, QStringList* faults)
{
    if (!header->model() || header->orientation() != Qt::Horizontal)
        return;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section) || header->sectionSize(section) == 0)
            continue;
        const int need = sectionTextWidth(header, section);
        const int room = sectionTextRoom(header, section);
        if (need > room)
            *faults << QStringLiteral("header %1 section %2 \"%3\": needs %4 px, has %5")
                           .arg(nameOf(header))
                           .arg(section)
                           .arg(sectionText(header, section))
                           .arg(need)
                           .arg(room);
        // A section pushed past the view's right edge cannot be read either.
        const int right = header->sectionViewportPosition(section) + header->sectionSize(section);
        const auto* view = qobject_cast<const QAbstractScrollArea*>(header->parentWidget());
        if (view &&
            (!view->horizontalScrollBar()->isVisible() || view->horizontalScrollBar()->maximum() == 0) &&
            right > header->viewport()->width() + 1)
            *faults << QStringLiteral("header %1 section %2 \"%3\": ends at %4 px, past the view's %5")
                           .arg(nameOf(header))
                           .arg(section)
                           .arg(sectionText(header, section))
                           .arg(right)
                           .arg(header->viewport()->width());
    }
}

inline void checkScrollBar(const QAbstractScrollArea* area, const FitOptions& options, QStringList* faults)
{
    const QScrollBar* bar = area->horizontalScrollBar();
    if (options.wholeWidth.contains(area) && bar->maximum() > 0) {
        QStringList sizes;
        if (const auto* table = qobject_cast<const QTableView*>(area)) {
            for (int section = 0; section < table->horizontalHeader()->count(); ++section)
                sizes << QString::number(table->horizontalHeader()->sectionSize(section));
        }
        *faults << QStringLiteral("%1: %2 px of columns past the right edge (columns %3, view %4)")
                       .arg(nameOf(area))
                       .arg(bar->maximum())
                       .arg(sizes.join(QLatin1Char(' ')))
                       .arg(area->viewport()->width());
    }
    if (!bar->isVisible() || options.scrollBarsKept.contains(area))
        return;
    // A handle that fills its track moves nothing.
    if (bar->maximum() == 0) {
        *faults << QStringLiteral("%1: a horizontal scroll bar with nothing to scroll").arg(nameOf(area));
        return;
    }
    const auto* table = qobject_cast<const QTableView*>(area);
    if (!table || !table->horizontalHeader()->model())
        return;
    // Columns sized by their contents or fixed keep their width; the others
    // need their titles whole, and nothing more, to be read.
    const QHeaderView* header = table->horizontalHeader();
    int need = table->verticalHeader()->isVisible() ? table->verticalHeader()->width() : 0;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const QHeaderView::ResizeMode mode = header->sectionResizeMode(section);
        if (mode == QHeaderView::ResizeToContents || mode == QHeaderView::Fixed) {
            need += header->sectionSize(section);
            continue;
        }
        const int overhead = header->sectionSize(section) - sectionTextRoom(header, section);
        need += std::max(overhead + sectionTextWidth(header, section), header->minimumSectionSize());
    }
    if (need <= table->viewport()->width())
        *faults << QStringLiteral("%1: a horizontal scroll bar although the columns need %2 px of %3")
                       .arg(nameOf(area))
                       .arg(need)
                       .arg(table->viewport()->width());
}

// Cell texts of a table's rows in view that do not show whole: wider than
// their cell less the item delegate's margins (the focus frame's margin and a
// pixel either side of the text and of an icon) and the grid line, or in a
// column that ends past the view's right edge. `fontOf` gives the font a cell
// is drawn in where the delegate does not use the view's.
inline void checkCells(const QTableView* view, QStringList* faults,
                       const std::function<QFont(const QModelIndex&)>& fontOf = {})
{
    const QAbstractItemModel* model = view->model();
    if (!model)
        return;
    const QHeaderView* header = view->horizontalHeader();
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const int grid = view->showGrid() ? 1 : 0;
    const QSize iconSize =
        view->iconSize().isValid()
            ? view->iconSize()
            : QSize(view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view), 0);
    for (int row = 0; row < model->rowCount(); ++row) {
        const int top = view->rowViewportPosition(row);
        if (view->isRowHidden(row) || top < 0 || top >= view->viewport()->height())
            continue;
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (view->isColumnHidden(column) || text.isEmpty())
                continue;
            const QFont font = fontOf ? fontOf(index) : view->font();
            const int need = qCeil(QFontMetricsF(font).horizontalAdvance(text));
            int room = header->sectionSize(column) - margins - grid;
            if (index.data(Qt::DecorationRole).isValid())
                room -= iconSize.width() + margins;
            const int right = header->sectionViewportPosition(column) + header->sectionSize(column);
            if (need > room)
                *faults << QStringLiteral("cell %1,%2 \"%3\": needs %4 px, has %5")
                               .arg(row)
                               .arg(column)
                               .arg(text)
                               .arg(need)
                               .arg(room);
            else if (right > view->viewport()->width())
                *faults << QStringLiteral("cell %1,%2 \"%3\": its column ends at %4 px, past the view's %5")
                               .arg(row)
                               .arg(column)
                               .arg(text)
                               .arg(right)
                               .arg(view->viewport()->width());
        }
    }
}

inline void checkWindowTitle(const QWidget* window, QStringList* faults)
{
    const QString title = window->windowTitle();
    if (title.isEmpty())
        return;
    // A title bar as the style draws one, in a bold face as window managers use.
    QStyleOptionTitleBar option;
    option.initFrom(window);
    option.text = title;
    option.titleBarFlags = window->windowFlags();
    option.titleBarState = window->windowState();
    option.subControls = QStyle::SC_All;
    option.rect = QRect(0, 0, window->width(),
                        window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, window));
    const QRect label =
        window->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, window);
    QFont font = window->font();
    font.setBold(true);
    const int need = QFontMetrics(font).horizontalAdvance(title);
    if (need > label.width())
        *faults << QStringLiteral("window title \"%1\": needs %2 px, the title bar leaves %3")
                       .arg(title)
                       .arg(need)
                       .arg(label.width());
}

inline void checkLabel(const QLabel* label, QStringList* faults)
{
    if (label->wordWrap() || label->text().isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull())
        return;
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    int need = 0;
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        need = qCeil(document.idealWidth());
    } else {
        need = widestLine(label->fontMetrics(), label->text());
    }
    const int room = label->contentsRect().width() - 2 * std::max(label->margin(), 0);
    if (need > room)
        *faults << QStringLiteral("label \"%1\": needs %2 px, has %3").arg(label->text()).arg(need).arg(room);
}

inline void checkLineEdit(const QLineEdit* edit, QStringList* faults)
{
    const QString text = edit->text().isEmpty() ? edit->placeholderText() : edit->displayText();
    if (text.isEmpty())
        return;
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    // Two pixels either side of the text, as the field draws it.
    const int room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() - 4 -
                     edit->textMargins().left() - edit->textMargins().right();
    const int need = edit->fontMetrics().horizontalAdvance(text);
    if (need > room)
        *faults << QStringLiteral("field %1 \"%2\": needs %3 px, has %4")
                       .arg(nameOf(edit), text)
                       .arg(need)
                       .arg(room);
}

inline void checkButton(const QAbstractButton* button, QStringList* faults)
{
    if (button->text().isEmpty() || qobject_cast<const QToolButton*>(button))
        return;
    const int need = button->sizeHint().width();
    if (need > button->width())
        *faults << QStringLiteral("button \"%1\": needs %2 px, has %3")
                       .arg(button->text())
                       .arg(need)
                       .arg(button->width());
}

inline void checkCombo(const QComboBox* combo, QStringList* faults)
{
    const QString text = combo->currentText();
    if (text.isEmpty() || combo->isEditable())
        return;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.rect = combo->rect();
    option.currentText = text;
    option.frame = combo->hasFrame();
    const int room = combo->style()
                         ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
                         .width();
    int need = combo->fontMetrics().horizontalAdvance(text);
    if (!combo->itemIcon(combo->currentIndex()).isNull())
        need += combo->iconSize().width() + 4;
    if (need > room)
        *faults << QStringLiteral("combo %1 \"%2\": needs %3 px, has %4")
                       .arg(nameOf(combo), text)
                       .arg(need)
                       .arg(room);
}

} // namespace fit_detail

// Every text of `root` and its visible children that does not fit its room, one line each.
inline QStringList unfitTexts(QWidget* root, const FitOptions& options = {})
{
    using namespace fit_detail;
    QStringList faults;
    if (options.windowTitle && root->isWindow())
        checkWindowTitle(root, &faults);
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (!widget->isVisible() || skipped(widget, options))
            continue;
        if (auto* header = qobject_cast<QHeaderView*>(widget))
            checkHeader(header, &faults);
        else if (auto* label = qobject_cast<QLabel*>(widget))
            checkLabel(label, &faults);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // A combo's or a spin box's own field is measured with its owner.
            if (!qobject_cast<QComboBox*>(edit->parentWidget()))
                checkLineEdit(edit, &faults);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            checkButton(button, &faults);
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            checkCombo(combo, &faults);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
            checkScrollBar(area, options, &faults);
    }
    return faults;
}

inline QString joinedFaults(const QStringList& faults)
{
    return faults.join(QLatin1Char('\n'));
}

} // namespace KSTest
