#pragma once

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QMap>
#include <QStyledItemDelegate>

#include <functional>

class QAction;
class QValidator;

namespace KSUI {

// Restores the override cursor only when this owner set it (one level at most).
class OwnCursor
{
public:
    void restore();
    void setPointingHand();
    ~OwnCursor() { restore(); }

private:
    bool m_set = false;
};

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

    int valueRole = Qt::DisplayRole;
    int itemsRole = Qt::UserRole;
    int modelColumn = 0;
    QComboBox::InsertPolicy insertPolicy = QComboBox::InsertAtBottom;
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

// Draws the cell's decoration icon centred.
class CenterDecorationDelegate : public QAbstractItemDelegate
{
public:
    explicit CenterDecorationDelegate(QObject* parent = nullptr) : QAbstractItemDelegate(parent) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(16, 16); }
};

// A press in the cell asks for the row's removal.
class RowRemoveDelegate : public CenterDecorationDelegate
{
    Q_OBJECT
public:
    explicit RowRemoveDelegate(QObject* parent = nullptr) : CenterDecorationDelegate(parent) {}
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void removeRowSignal(const QModelIndex& index);
};

// A centred check box in check-only cells; a release on it toggles the state.
class CheckBoxItemDelegate : public QStyledItemDelegate
{
public:
    explicit CheckBoxItemDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    static bool isCheckOnly(const QModelIndex& index);
    static QRect checkBoxRect(const QRect& cell);

private:
    OwnCursor m_cursor;
};

// Draws the cell text inset by a padding, with a fixed row height.
class HorizontalPaddingSizedDelegate : public QStyledItemDelegate
{
public:
    HorizontalPaddingSizedDelegate(int horizontalPadding, int rowHeight, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    int horizontalPadding() const { return m_horizontalPadding; }
    int rowHeight() const { return m_rowHeight; }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    int m_horizontalPadding;
    int m_rowHeight;
};

// A row of tool buttons spread across the cell; a left press runs the button's callback.
class ToolButtonsItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using Callback = std::function<void(const QModelIndex&)>;

    explicit ToolButtonsItemDelegate(QObject* parent = nullptr);
    void addButton(const QString& text, const QIcon& icon, const Callback& callback = Callback());
    void addButton(const QString& text, const Callback& callback = Callback());
    void setDataRole(int role) { m_dataRole = role; }
    int dataRole() const { return m_dataRole; }
    int buttonCount() const { return m_actions.size(); }

    // Button rectangles for a cell, in id order.
    QVector<QRect> buttonRects(const QRect& cell, const QStyle* style) const;
    QVector<bool> enabledFlags(const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void actionTriggered(const QModelIndex& index);
    void actionTriggered(const QModelIndex& index, int id);

private:
    QMap<int, QAction*> m_actions;
    QMap<int, Callback> m_callbacks;
    int m_dataRole = Qt::UserRole;
    OwnCursor m_cursor;
};

} // namespace KSUI
