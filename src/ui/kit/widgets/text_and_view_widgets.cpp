/*
 * Gathers small Qt widgets that work independently of one another. Several override input events
 * and either consume them or hand them on to the base class, so an early return there decides
 * whether the stock behaviour still happens. Others replace painting, or set their height from
 * their text. Hover cursors rely on mouse tracking being switched on in the constructor, and one
 * view changes the application-wide cursor, which it has to give back when it is destroyed.
 */
#include "ui/kit/widgets/text_and_view_widgets.h"

#include "ui/kit/kit_resources.h"
#include "ui/kit/widgets/waiting_spinner_widget.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFrame>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTapAndHoldGesture>
#include <QVBoxLayout>

namespace KSUI {

// ---- CopyPasteComboBox ----

CopyPasteComboBox::CopyPasteComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // Typed or pasted text stays in the edit field and is not added to the list of items.
    setInsertPolicy(QComboBox::NoInsert);
}

void CopyPasteComboBox::keyPressEvent(QKeyEvent* event)
{
    // The modifiers are compared for equality, so Ctrl+Shift+C still goes to the base class. The
    // whole current text is copied, whatever part of it is selected.
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_C) {
        QApplication::clipboard()->setText(currentText());
        return;
    }
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_V) {
        const QString pasted = QApplication::clipboard()->text();
        // Pasting replaces the whole text rather than inserting at the cursor. setCurrentText()
        // does not emit textActivated(), so it is emitted here for listeners to treat a paste like
        // a choice; pasting the same text again is swallowed without a signal.
        if (pasted != currentText()) {
            setCurrentText(pasted);
            emit textActivated(pasted);
        }
        return;
    }
    QComboBox::keyPressEvent(event);
}

// ---- CtrlAwarePushButton ----

CtrlAwarePushButton::CtrlAwarePushButton(QWidget* parent) : QPushButton(parent)
{
    grabGesture(Qt::TapAndHoldGesture);
}

void CtrlAwarePushButton::mousePressEvent(QMouseEvent* event)
{
    // The base class never sees this press, so the button does not go down and no clicked()
    // follows on release. ctrlClicked() comes on the press itself.
    if (event->modifiers() == Qt::ControlModifier) {
        emit ctrlClicked();
        return;
    }
    QPushButton::mousePressEvent(event);
}

bool CtrlAwarePushButton::event(QEvent* event)
{
    if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        QGesture* hold = gestures->gesture(Qt::TapAndHoldGesture);
        // A hold passes through several states; reacting to the finished one alone gives one
        // ctrlClicked() per hold, the same signal as a Ctrl press. The other states go on to the
        // base class.
        if (hold && hold->state() == Qt::GestureFinished) {
            gestures->accept(hold);
            emit ctrlClicked();
            return true;
        }
    }
    return QPushButton::event(event);
}

// ---- CursorAwareTableView ----

CursorAwareTableView::CursorAwareTableView(QWidget* parent) : QTableView(parent)
{
    // Without tracking, move events arrive only while a button is held down.
    setMouseTracking(true);
}

void CursorAwareTableView::mouseMoveEvent(QMouseEvent* event)
{
    if (model()) {
        const QModelIndex index = indexAt(event->pos());
        if (index.isValid()) {
            // The model is asked for a cursor only when the pointer enters another cell, not at
            // each pixel. A value that changes under a resting pointer therefore shows once the
            // pointer has left the cell and come back.
            const bool same = m_hoveredRow == index.row() && m_hoveredColumn == index.column() &&
                              m_hoveredId == index.internalId() && m_hoveredModel == index.model();
            if (!same) {
                m_hoveredRow = index.row();
                m_hoveredColumn = index.column();
                m_hoveredId = index.internalId();
                m_hoveredModel = index.model();
                const QVariant data = index.data(m_cursorRole);
                bool ok = false;
                // The role holds a Qt::CursorShape as a number: 13 gives the pointing hand. A
                // missing value, or one that is no number, leaves ok false and gives the arrow.
                const int shape = data.isValid() ? data.toInt(&ok) : 0;
                setCursor(ok ? Qt::CursorShape(shape) : Qt::ArrowCursor);
            }
        } else {
            // Row -1 stands for no hovered cell, so the cursor is reset once on leaving the cells
            // and not at each move over empty space.
            if (m_hoveredRow >= 0)
                unsetCursor();
            m_hoveredRow = m_hoveredColumn = -1;
            m_hoveredId = 0;
            m_hoveredModel = nullptr;
        }
    }
    QTableView::mouseMoveEvent(event);
}

// ---- DropShadowEffect ----

DropShadowEffect::DropShadowEffect(QObject* parent) : QGraphicsDropShadowEffect(parent)
{
    setBlurRadius(6.0);
    setOffset(1.0, 1.0);
}

void DropShadowEffect::applyTo(QWidget* widget)
{
    // An effect can serve only one widget, so each call makes a new one. The widget takes
    // ownership of it and deletes the effect it had before.
    widget->setGraphicsEffect(new DropShadowEffect(widget));
}

// ---- ElidedLabel ----

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for six lines of the font in force at construction; resizeEvent() compares the text
    // with this height.
    setFixedHeight(6 * fontMetrics().lineSpacing());
}

void ElidedLabel::setFullText(const QString& text)
{
    m_fullText = text;
    update();
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    const QFontMetrics metrics(font());
    // Measures the full text wrapped at the current width. With a line spacing of 15 the label is
    // 90 high: four lines fit and show whole, eight lines need about 120 and are elided.
    const QRect bounds =
        metrics.boundingRect(QRect(QPoint(0, 0), size()), int(alignment()) | Qt::TextWordWrap, m_fullText);
    setText(bounds.height() > height() ? metrics.elidedText(m_fullText, Qt::ElideRight, width())
                                       : m_fullText);
    QLabel::resizeEvent(event);
}

// ---- EmptyAwareListWidget ----

EmptyAwareListWidget::EmptyAwareListWidget(const QString& emptyText, const QString& placeholderText,
                                           QWidget* parent)
    : QListWidget(parent), emptyText(emptyText), placeholderText(placeholderText),
      m_spinner(new WaitingSpinnerWidget(this))
{
}

void EmptyAwareListWidget::startSpinner()
{
    m_spinner->start();
}

void EmptyAwareListWidget::stopSpinner()
{
    m_spinner->stop();
}

void EmptyAwareListWidget::paintEvent(QPaintEvent* event)
{
    // The stock painting runs only with rows present and no placeholder asked for;
    // placeholderShown wins even over a filled list.
    if (!placeholderShown && count() > 0) {
        QListWidget::paintEvent(event);
        return;
    }
    // An item view receives its paint events for the viewport, so the painter has to open on that
    // and not on the list itself.
    QPainter painter(viewport());
    painter.setPen(textColor);
    painter.drawText(viewport()->rect().adjusted(0, 20, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                     placeholderShown ? placeholderText : emptyText);
}

// ---- ExtendedLabel ----

ExtendedLabel::ExtendedLabel(QWidget* parent) : QTextBrowser(parent)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    QPalette p = palette();
    // Each colour group has its own Base brush; one left out would bring the background back when
    // the label is, say, disabled or inactive.
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        p.setBrush(QPalette::ColorGroup(group), QPalette::Base, Qt::transparent);
    setPalette(p);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    viewport()->setAutoFillBackground(false);
    setFixedHeight(int(document()->size().height()) + 2 * frameWidth());
    // Links are opened here, only for the schemes a label may hand to the desktop.
    setOpenExternalLinks(false);
    // Keeps the browser from navigating to a clicked link itself; anchorClicked() is still
    // emitted.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
        if (isOpenableLink(url))
            QDesktopServices::openUrl(url);
    });
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                            Qt::LinksAccessibleByKeyboard);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // From here on the height follows the document: new text or a new width changes the layout's
    // size, which calls adjustSize().
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &ExtendedLabel::adjustSize);
}

bool ExtendedLabel::isOpenableLink(const QUrl& url)
{
    // A link without a scheme, such as a relative path, matches none of the three and is refused,
    // as is file:.
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
}

QVariant ExtendedLabel::loadResource(int type, const QUrl& name)
{
    const QString scheme = name.scheme().toLower();
    // Only embedded data and Qt resources, written as qrc: or with a leading colon, reach the base
    // class lookup; other names get an empty QVariant.
    if (scheme == QLatin1String("qrc") || scheme == QLatin1String("data") || name.toString().startsWith(':'))
        return QTextBrowser::loadResource(type, name);
    return QVariant();
}

void ExtendedLabel::adjustSize(const QSizeF& size)
{
    // Hides QWidget::adjustSize() under the same name. Only the height is fixed, so the width
    // stays with the surrounding layout; resized() is emitted even when the height comes out the
    // same.
    setFixedHeight(int(2 * frameWidth() + size.height()));
    emit resized();
}

// ---- DragableItemsTreeView ----

DragableItemsTreeView::DragableItemsTreeView(QWidget* parent) : QTreeView(parent)
{
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setMouseTracking(true);
}

DragableItemsTreeView::~DragableItemsTreeView()
{
    // Override cursors form a stack shared by the whole application; a level left behind would
    // outlive the view and keep its cursor everywhere.
    if (m_overrideSet)
        QApplication::restoreOverrideCursor();
}

void DragableItemsTreeView::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    const bool draggable = index.isValid() && (index.flags() & Qt::ItemIsDragEnabled);
    // Only the override this view set is replaced: at most one level is in force.
    if (m_overrideSet)
        QApplication::restoreOverrideCursor();
    // Pushes one level per move, after the previous one was popped, so the destructor has at most
    // one to remove.
    QApplication::setOverrideCursor(draggable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_overrideSet = true;
    QTreeView::mouseMoveEvent(event);
}

// ---- KpiListWidget ----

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
    // Columns and values are matched by position, and skipped columns still count: key figures at
    // 0 and 2 read values 0 and 2. If only two values were given, the one at 2 shows its caption
    // above an empty field.
    for (int i = 0; i < columns.size(); ++i) {
        if (!(columns[i].flags & KeyFigure))
            continue;
        auto* frame = new QFrame;
        frame->setStyleSheet(QStringLiteral("border: 1px solid grey;"));
        auto* layout = new QVBoxLayout(frame);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* caption = new QLabel(columns[i].caption, frame);
        caption->setAlignment(Qt::AlignCenter);
        // The frame's border rule has no selector and so reaches its child labels too; border:
        // none keeps them from drawing boxes of their own.
        caption->setStyleSheet(
            QStringLiteral("border: none; background: lightgrey; padding: 5px; color: #4e4e4e;"));
        auto* value = new QLabel(i < values.size() ? values[i] : QString(), frame);
        value->setAlignment(Qt::AlignCenter);
        value->setStyleSheet(
            QStringLiteral("border: none; background: white; padding: 5px; color: #4e4e4e;"));
        layout->addWidget(caption);
        layout->addWidget(value);
        auto* item = new QListWidgetItem;
        // The list does not measure a widget placed on an item, so the item has to carry the
        // frame's size itself.
        if (frame->sizeHint().isValid())
            item->setSizeHint(frame->sizeHint());
        // The item has to be in the list before it can be given a widget; the list then owns both.
        addItem(item);
        setItemWidget(item, frame);
    }
}

// ---- ModelNameLineEdit ----

ModelNameLineEdit::ModelNameLineEdit(QWidget* parent) : QLineEdit(parent)
{
    grabGesture(Qt::TapAndHoldGesture);
}

void ModelNameLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The base class is not called, so the line edit's standard menu never appears; with no
    // handler set, nothing opens.
    if (m_handler)
        m_handler(event->globalPos());
}

// ---- TreeWidget ----

TreeWidget::TreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    initKitResources();
    m_expandedIcon = QIcon(QStringLiteral(":/icons/chevron_down_white"));
    m_collapsedIcon = QIcon(QStringLiteral(":/icons/chevron_right_grey"));
    setIndentation(0);
}

void TreeWidget::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    const QTreeWidgetItem* item = itemFromIndex(index);
    if (!item)
        return;
    // The flags and the title are read from column 0, whichever column the index given names.
    const QModelIndex first = index.sibling(index.row(), 0);
    // Child rows are drawn as usual unless UserRole + 1 is true; top-level rows and flagged
    // children are drawn below as banners.
    if (item->parent() && !first.data(Qt::UserRole + 1).toBool()) {
        QTreeWidget::drawRow(painter, option, index);
        return;
    }
    QRect row = option.rect;
    // The constructor sets the indentation to 0, so this changes the row only if it is set to
    // something else later.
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
    // The painter is shared with the rows drawn next, so pen, brush and font are put back after
    // use.
    painter->save();
    painter->setPen(pen);
    painter->setBrush(fill);
    painter->drawRoundedRect(row.adjusted(15, 4, -15, -4), 3, 3, Qt::AbsoluteSize);
    painter->restore();
    // Leaves 8 pixels above and below the icon: a row 40 high gets a 24 pixel square, and a row of
    // 16 or less gets none.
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
    // One title centred over the whole row; texts in further columns are not drawn on a banner.
    painter->drawText(row, Qt::AlignCenter, first.data(Qt::DisplayRole).toString());
    painter->restore();
}

} // namespace KSUI
