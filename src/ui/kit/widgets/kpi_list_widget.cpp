/*
 * Builds, once in the constructor, one framed box for each column flagged as a key figure: caption
 * above, value below. Each box is the widget of its own list item, and icon mode lays the boxes
 * out again when the list is resized.
 */
#include "ui/kit/widgets/kpi_list_widget.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace KSUI {

KpiListWidget::KpiListWidget(const QList<Column>& columns, const QStringList& values, QWidget* parent)
    : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("border: none;"));
    setSpacing(5);
    setResizeMode(QListView::Adjust);
    for (int i = 0; i < columns.size(); ++i) {
        // The flags are a bit set: 12 contains 8 and passes, 4 does not.
        if (!(columns[i].flags & KeyFigure))
            continue;
        auto* frame = new QFrame;
        frame->setStyleSheet(QStringLiteral("border: 1px solid grey;"));
        auto* layout = new QVBoxLayout(frame);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* caption = new QLabel(columns[i].caption, frame);
        // Column names and values come from the server: shown as written.
        caption->setTextFormat(Qt::PlainText);
        caption->setAlignment(Qt::AlignCenter);
        // The frame's style sheet has no selector and reaches its child labels, so each label has
        // to turn the border off.
        caption->setStyleSheet(
            QStringLiteral("border: none; background: lightgrey; padding: 5px; color: #4e4e4e;"));
        // Values are matched by column index, skipped columns included; a column past the end of
        // values gets an empty box.
        auto* value = new QLabel(i < values.size() ? values[i] : QString(), frame);
        value->setTextFormat(Qt::PlainText);
        value->setAlignment(Qt::AlignCenter);
        value->setStyleSheet(
            QStringLiteral("border: none; background: white; padding: 5px; color: #4e4e4e;"));
        layout->addWidget(caption);
        layout->addWidget(value);
        auto* item = new QListWidgetItem;
        if (frame->sizeHint().isValid())
            item->setSizeHint(frame->sizeHint());
        addItem(item);
        // The item must be in the list before it can take a widget; the list then owns the frame.
        setItemWidget(item, frame);
    }
}

} // namespace KSUI
