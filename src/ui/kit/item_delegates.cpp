/*
 * Draws item view cells as combo boxes, icons, check boxes, padded text or tool buttons, and turns
 * mouse and key events on them into model writes, signals or callbacks. Combo cells get a real
 * widget while edited; check boxes and tool buttons are only painted, and clicks on them are
 * matched against computed rectangles. Painting and event handling take those rectangles from the
 * same function, so the picture and the clickable area move together. The check box and tool
 * button delegates each hold an OwnCursor, which carries the hover state from one event to the
 * next.
 */
#include "ui/kit/item_delegates.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace KSUI {

namespace {
// An option may come without a widget; the application style then stands in.
const QStyle* styleOf(const QStyleOptionViewItem& option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}
} // namespace

// Override cursors form one application-wide stack, so restoring without having set one would pop
// a cursor that belongs to other code.
void OwnCursor::restore()
{
    if (m_set) {
        QApplication::restoreOverrideCursor();
        m_set = false;
    }
}

// Repeated moves over a button or box call this again and again; without the flag each call would
// push another cursor, and one restore() would no longer be enough.
void OwnCursor::setPointingHand()
{
    if (!m_set) {
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
        m_set = true;
    }
}

// ---- combo

ComboBoxItemDelegate::ComboBoxItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// Builds the editor from choiceModel if there is one, otherwise from the string list the cell
// holds under itemsRole. With neither, the combo starts empty. The delegate's public fields are
// read here, so changing them later does not affect an editor that is already open.
QWidget* ComboBoxItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const
{
    auto* combo = new QComboBox(parent);
    combo->setFrame(false);
    if (choiceModel) {
        combo->setModel(choiceModel);
        combo->setModelColumn(modelColumn);
    } else {
        const QVariant items = index.data(itemsRole);
        if (items.isValid())
            combo->addItems(items.toStringList());
    }
    // Must come before setValidator(): the validator goes to the combo's line edit, which exists
    // only in an editable combo.
    combo->setEditable(editable);
    if (validator)
        combo->setValidator(validator);
    if (editorEventFilter)
        combo->installEventFilter(editorEventFilter);
    combo->setInsertPolicy(insertPolicy);
    combo->setEnabled(index.model() && (index.flags() & Qt::ItemIsEnabled));
    auto* view = new QListView(combo);
    combo->setView(view);
    // A popupMinimumWidth of -1 means the popup is at least as wide as the combo's own minimum
    // size hint.
    view->setMinimumWidth(popupMinimumWidth == -1 ? combo->minimumSizeHint().width() : popupMinimumWidth);
    // Connected last on purpose: filling an empty combo selects its first entry and emits
    // currentIndexChanged, which would otherwise commit that entry and close the editor before the
    // user chose anything.
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ComboBoxItemDelegate::commitAndCloseEditor);
    return combo;
}

void ComboBoxItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo)
        return;
    // MatchFixedString without the case flag ignores case, so "Red" in the cell selects "red" in
    // the list. A value that is not found leaves the current choice alone.
    const int found = combo->findData(index.data(valueRole), valueRole, Qt::MatchFixedString);
    if (found >= 0) {
        // Showing the stored value must not look like a user's choice: unblocked, the index change
        // would run commitAndCloseEditor() and close the editor as it opens.
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(found);
    }
}

void ComboBoxItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                        const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (combo)
        model->setData(index, combo->currentData(valueRole), Qt::EditRole);
}

// Finds the editor through sender(), so it works only when run by a combo's signal; a direct call
// has no sender and returns at once. The commit precedes the close because the view still needs
// the live editor to read the value through setModelData().
void ComboBoxItemDelegate::commitAndCloseEditor()
{
    auto* combo = qobject_cast<QComboBox*>(sender());
    if (!combo)
        return;
    emit commitData(combo);
    emit closeEditor(combo, QAbstractItemDelegate::NoHint);
}

// The view installs its delegate as event filter on the editors it opens, which is how these
// events arrive. The signals only report them; the base class still handles each event and decides
// whether it is consumed.
bool ComboBoxItemDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (auto* combo = qobject_cast<QComboBox*>(object)) {
        if (event->type() == QEvent::FocusOut) {
            emit comboTextFocusOut(combo);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                emit comboTextValidated(combo);
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void ComboBoxItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    painter->save();
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStyle* style = styleOf(option);
    QStyleOptionComboBox box;
    box.currentText = index.data(Qt::DisplayRole).toString();
    const int iconSize = style->pixelMetric(QStyle::PM_SmallIconSize);
    box.iconSize = QSize(iconSize, iconSize);
    if (choiceModel) {
        // The cell holds only text, so its icon is looked up in the choices: the first entry with
        // the same text, ignoring case, supplies it.
        const QModelIndexList found = choiceModel->match(choiceModel->index(0, modelColumn), Qt::DisplayRole,
                                                         box.currentText, 1, Qt::MatchFixedString);
        if (!found.isEmpty()) {
            const QVariant icon = found.first().data(Qt::DecorationRole);
            if (icon.canConvert<QIcon>())
                box.currentIcon = icon.value<QIcon>();
        }
    } else {
        box.currentIcon = index.data(Qt::DecorationRole).value<QIcon>();
    }
    box.state = opt.state | QStyle::State_Enabled;
    // Grown by one pixel on each side, so a 100 x 20 cell gets a 102 x 22 combo whose frame covers
    // the cell's edge.
    box.rect = option.rect.adjusted(-1, -1, 1, 1);
    box.palette = option.palette;
    style->drawComplexControl(QStyle::CC_ComboBox, &box, painter, option.widget);
    style->drawControl(QStyle::CE_ComboBoxLabel, &box, painter, option.widget);
    painter->restore();
}

// ---- centred icon, row removal

void CenterDecorationDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    const QPixmap pixmap = icon.pixmap(option.rect.size(), QIcon::Normal, QIcon::Off);
    styleOf(option)->drawItemPixmap(painter, option.rect, Qt::AlignCenter, pixmap);
}

// Any mouse button counts. The row is not removed here; whoever is connected to the signal does
// that.
bool RowRemoveDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonPress)
        emit removeRowSignal(index);
    return CenterDecorationDelegate::editorEvent(event, model, option, index);
}

// ---- check box

bool CheckBoxItemDelegate::isCheckOnly(const QModelIndex& index)
{
    return index.data(Qt::CheckStateRole).isValid() && !index.data(Qt::DisplayRole).isValid() &&
           !index.data(Qt::DecorationRole).isValid();
}

// Centres the box in the cell. QRect's right() is the last pixel inside, so a cell from x 0 to 99
// with a box 20 wide gives (0 + 99 - 20) / 2 = 39.
QRect CheckBoxItemDelegate::checkBoxRect(const QRect& cell)
{
    QStyleOptionButton button;
    const QSize size = QApplication::style()->subElementRect(QStyle::SE_CheckBoxClickRect, &button).size();
    return QRect((cell.left() + cell.right() - size.width()) / 2,
                 (cell.top() + cell.bottom() - size.height()) / 2, size.width(), size.height());
}

void CheckBoxItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    painter->save();
    painter->setClipRect(option.rect);
    if (isCheckOnly(index)) {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QStyle* style = styleOf(option);
        // The panel brings the background and selection colour, so it has to be drawn before the
        // box.
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, option.widget);
        QStyleOptionButton button;
        button.rect = checkBoxRect(option.rect);
        button.state = QStyle::State_Enabled;
        bool ok = false;
        const int state = index.data(Qt::CheckStateRole).toInt(&ok);
        if (ok && state == Qt::Checked)
            button.state |= QStyle::State_On;
        else if (ok && state == Qt::PartiallyChecked)
            button.state |= QStyle::State_NoChange;
        else
            button.state |= QStyle::State_Off;
        style->drawControl(QStyle::CE_CheckBox, &button, painter);
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            // Copies just the base part, such as state, rectangle and palette; the option's own
            // type stays that of a focus rectangle.
            focus.QStyleOption::operator=(option);
            focus.rect = option.rect.adjusted(1, 1, -1, -1);
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            const QPalette::ColorGroup group =
                (option.state & QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled;
            focus.backgroundColor = option.palette.color(
                group, (option.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
        }
    } else {
        QStyledItemDelegate::paint(painter, option, index);
    }
    painter->restore();
}

// Handles moves and releases in check-only cells itself and reports them as consumed, even outside
// the box, so the base class never toggles the state a second time. All other events and cells go
// to the base class.
bool CheckBoxItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                       const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (!isCheckOnly(index))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const QRect box = checkBoxRect(option.rect);
    if (event->type() == QEvent::MouseMove) {
        // Restoring first and setting again inside the box also covers the move that leaves the
        // box.
        m_cursor.restore();
        if (box.contains(static_cast<QMouseEvent*>(event)->pos()))
            m_cursor.setPointingHand();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        if (box.contains(static_cast<QMouseEvent*>(event)->pos())) {
            bool ok = false;
            const int state = index.data(Qt::CheckStateRole).toInt(&ok);
            // Only Checked turns into Unchecked; a partial, unchecked or unreadable state becomes
            // Checked.
            const Qt::CheckState next = (ok && state == Qt::Checked) ? Qt::Unchecked : Qt::Checked;
            model->setData(index, next, Qt::CheckStateRole);
        }
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// ---- padded text

HorizontalPaddingSizedDelegate::HorizontalPaddingSizedDelegate(int horizontalPadding, int rowHeight,
                                                               QObject* parent)
    : QStyledItemDelegate(parent), m_horizontalPadding(horizontalPadding), m_rowHeight(rowHeight)
{
}

// The base paint() calls this virtual method, so clearing the text here makes it draw the
// background and picture only. paint() then adds the padded text itself; without the clearing the
// text would appear twice.
void HorizontalPaddingSizedDelegate::initStyleOption(QStyleOptionViewItem* option,
                                                     const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text.clear();
}

void HorizontalPaddingSizedDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    if (option.state & QStyle::State_MouseOver)
        painter->setPen(Qt::white);
    QRect area = option.rect.adjusted(m_horizontalPadding, 0, -m_horizontalPadding, 0);
    // An item's picture (a language's flag) keeps its place: the text starts after it.
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    if (item.features & QStyleOptionViewItem::HasDecoration) {
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        const QRect picture = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &item, option.widget);
        // With padding 10, a cell starting at 0 and a picture ending at x 20, the text starts at
        // max(10, 20 + 1 + 5) = 26.
        area.setLeft(qMax(area.left(), picture.right() + 1 + m_horizontalPadding / 2));
    }
    painter->drawText(area, int(option.displayAlignment), index.data(Qt::DisplayRole).toString());
    painter->restore();
}

// The zero width leaves the column width to the view; only the height is asked for.
QSize HorizontalPaddingSizedDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(0, m_rowHeight);
}

// ---- tool buttons

ToolButtonsItemDelegate::ToolButtonsItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// The map size before insertion becomes the button's id, so ids run 0, 1, 2 in order of adding.
// Both maps must grow together, because that id also indexes the rectangles and enabled flags and
// is sent with actionTriggered. The delegate owns the action as its parent.
void ToolButtonsItemDelegate::addButton(const QString& text, const QIcon& icon, const Callback& callback)
{
    m_actions.insert(m_actions.size(), new QAction(icon, text, this));
    m_callbacks.insert(m_callbacks.size(), callback);
}

void ToolButtonsItemDelegate::addButton(const QString& text, const Callback& callback)
{
    m_actions.insert(m_actions.size(), new QAction(text, this));
    m_callbacks.insert(m_callbacks.size(), callback);
}

// Spreads n square buttons with equal gaps before, between and after them. For a cell from x 0 to
// 99, two buttons and an icon size of 16, side is 18 and gap is (99 - 36 + 1) / 3 = 21, so the
// buttons start at 21 and 60. Dividing by n + 1 also keeps the case without buttons valid.
QVector<QRect> ToolButtonsItemDelegate::buttonRects(const QRect& cell, const QStyle* style) const
{
    const int n = m_actions.size();
    const int s = style->pixelMetric(QStyle::PM_ButtonIconSize);
    const int side = s + 2;
    const int gap = (cell.right() - cell.left() - n * side + 1) / (n + 1);
    const int top = cell.top() + (cell.bottom() - cell.top() - s - 1) / 2;
    QVector<QRect> rects;
    for (int i = 0; i < n; ++i)
        rects.append(QRect(cell.left() + i * side + gap * (i + 1), top, side, side));
    return rects;
}

// No data under the role enables every button. Once a list is given, buttons beyond its end are
// disabled: true, false for three buttons gives true, false, false.
QVector<bool> ToolButtonsItemDelegate::enabledFlags(const QModelIndex& index) const
{
    const QVariant data = index.data(m_dataRole);
    QVector<bool> flags(m_actions.size(), true);
    if (!data.isValid())
        return flags;
    const QVector<bool> given = data.value<QVector<bool>>();
    for (int i = 0; i < flags.size(); ++i)
        flags[i] = i < given.size() && given.at(i);
    return flags;
}

void ToolButtonsItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStyle* style = styleOf(option);
    const QVector<QRect> rects = buttonRects(option.rect, style);
    const QVector<bool> enabled = enabledFlags(index);
    for (int i = 0; i < rects.size(); ++i) {
        QStyleOptionToolButton button;
        button.state = enabled.at(i) ? QStyle::State_Enabled : QStyle::State_None;
        button.icon = m_actions.value(i)->icon();
        button.subControls = QStyle::SC_None;
        button.arrowType = Qt::NoArrow;
        button.toolButtonStyle = Qt::ToolButtonIconOnly;
        button.rect = rects.at(i);
        style->drawComplexControl(QStyle::CC_ToolButton, &button, painter);
        // The button is two pixels larger than the icon, so this inset leaves exactly the icon
        // size, 16 of 18.
        button.icon.paint(painter, rects.at(i).adjusted(1, 1, -1, -1), Qt::AlignCenter,
                          enabled.at(i) ? QIcon::Normal : QIcon::Disabled, QIcon::Off);
    }
    painter->restore();
}

bool ToolButtonsItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                          const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const QStyle* style = styleOf(option);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QVector<QRect> rects = buttonRects(option.rect, style);
        const QVector<bool> enabled = enabledFlags(index);
        for (int i = 0; i < rects.size(); ++i) {
            if (!rects.at(i).contains(mouse->pos()))
                continue;
            // A press on a disabled button, or with another mouse button, falls through to the
            // base class. For an accepted press the callback runs before the signal is emitted.
            if (mouse->button() == Qt::LeftButton && enabled.at(i)) {
                const Callback callback = m_callbacks.value(i);
                if (callback)
                    callback(index);
                emit actionTriggered(index, i);
                return true;
            }
            break;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        m_cursor.restore();
        const QVector<QRect> rects = buttonRects(option.rect, style);
        const QVector<bool> enabled = enabledFlags(index);
        QString tip;
        for (int i = 0; i < rects.size(); ++i) {
            if (rects.at(i).contains(mouse->pos()) && enabled.at(i)) {
                m_cursor.setPointingHand();
                tip = m_actions.value(i)->text();
                break;
            }
        }
        // With no enabled button under the mouse the tip is empty, which makes QToolTip hide the
        // one on show.
        QToolTip::showText(mouse->globalPos(), tip);
        return true;
    }
    case QEvent::Leave:
    case QEvent::HoverLeave:
        m_cursor.restore();
        return true;
    default:
        break;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace KSUI
