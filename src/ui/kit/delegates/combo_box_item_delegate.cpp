/*
 * Draws cells as combo boxes and edits them with a real QComboBox. createEditor() fills the combo
 * from choiceModel or, without one, from the index's own string list; setEditorData() then selects
 * the current entry, and setModelData() writes the chosen one back. A change of selection runs
 * commitAndCloseEditor(), so one choice ends the edit. Signals are held back while the editor is
 * being loaded, because loading would otherwise look like a choice.
 */
#include "ui/kit/delegates/combo_box_item_delegate.h"

#include "ui/kit/delegates/item_style.h"

#include <QIcon>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

namespace KSUI {

ComboBoxItemDelegate::ComboBoxItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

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
    // This has to precede setValidator(): a combo box passes the validator to its line edit, which
    // exists only once the combo is editable.
    combo->setEditable(editable);
    if (validator)
        combo->setValidator(validator);
    if (editorEventFilter)
        combo->installEventFilter(editorEventFilter);
    combo->setInsertPolicy(insertPolicy);
    // An index without a model, or one whose item is disabled, gets a disabled editor.
    combo->setEnabled(index.model() && (index.flags() & Qt::ItemIsEnabled));
    auto* view = new QListView(combo);
    combo->setView(view);
    // A popup width of -1 means that the combo's own minimum width is used.
    view->setMinimumWidth(popupMinimumWidth == -1 ? combo->minimumSizeHint().width() : popupMinimumWidth);
    // Connected only after the entries are in place: filling an empty combo moves its current
    // index from -1 to 0, which would commit and close the editor at once.
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ComboBoxItemDelegate::commitAndCloseEditor);
    return combo;
}

void ComboBoxItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo)
        return;
    // MatchFixedString compares as text and ignores case, so "abc" finds "ABC". Without a match
    // the combo keeps the selection it has.
    const int found = combo->findData(index.data(valueRole), valueRole, Qt::MatchFixedString);
    if (found >= 0) {
        // Selecting the stored value must not count as a user's choice, so currentIndexChanged is
        // blocked for the scope.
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

void ComboBoxItemDelegate::commitAndCloseEditor()
{
    // sender() is set only while a signal is being delivered, so a direct call to this slot does
    // nothing.
    auto* combo = qobject_cast<QComboBox*>(sender());
    if (!combo)
        return;
    // The commit comes first, since closing makes the view dispose of the editor that holds the
    // value.
    emit commitData(combo);
    emit closeEditor(combo, QAbstractItemDelegate::NoHint);
}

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
    const QStyle* style = itemStyle(option);
    QStyleOptionComboBox box;
    box.currentText = index.data(Qt::DisplayRole).toString();
    const int iconSize = style->pixelMetric(QStyle::PM_SmallIconSize);
    box.iconSize = QSize(iconSize, iconSize);
    if (choiceModel) {
        // The cell holds only text, so its icon is looked up by finding the first choice with the
        // same display text, ignoring case, from row 0 of modelColumn.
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
    // The enabled flag is forced on, so the box is drawn as enabled even where the item is not.
    box.state = opt.state | QStyle::State_Enabled;
    box.rect = option.rect.adjusted(-1, -1, 1, 1);
    box.palette = option.palette;
    style->drawComplexControl(QStyle::CC_ComboBox, &box, painter, option.widget);
    style->drawControl(QStyle::CE_ComboBoxLabel, &box, painter, option.widget);
    painter->restore();
}

} // namespace KSUI
