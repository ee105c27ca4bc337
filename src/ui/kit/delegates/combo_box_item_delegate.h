/*
 * Declares the combo box delegate and its settings, which are public fields read when an editor is
 * created or a cell is painted, so a change does not alter the setup of an editor already open.
 */
#pragma once

#include <QComboBox>
#include <QStyledItemDelegate>

class QValidator;

namespace KSUI {

// Cells drawn as combo boxes; the editor is a real combo that commits on choice.
class ComboBoxItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ComboBoxItemDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool eventFilter(QObject* object, QEvent* event) override;

    void setInsertPolicy(QComboBox::InsertPolicy policy) { insertPolicy = policy; }

    // Used both ways: it finds the entry matching the cell, and its value from the chosen entry is
    // what gets written to EditRole.
    int valueRole = Qt::DisplayRole;
    int itemsRole = Qt::UserRole;
    int modelColumn = 0;
    QComboBox::InsertPolicy insertPolicy = QComboBox::InsertAtBottom;
    // When set, it takes precedence over the list under itemsRole; this class does not delete it.
    QAbstractItemModel* choiceModel = nullptr;
    QValidator* validator = nullptr;
    QObject* editorEventFilter = nullptr;
    bool editable = false;
    int popupMinimumWidth = -1;

signals:
    void comboTextValidated(QComboBox* c);
    void comboTextFocusOut(QComboBox* c);

public slots:
    void commitAndCloseEditor();
};

} // namespace KSUI
