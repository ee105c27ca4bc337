#pragma once

#include "app/dialogs/logon_dialogs.h"
#include "model/compartment/compartment.h"
#include "ui/kit/delegates/own_cursor.h"

#include <QAbstractItemDelegate>
#include <QColor>
#include <QComboBox>
#include <QPointer>
#include <QRect>

class QMenu;

namespace KS {
class ActionLaunchPublicationConfig;
}

namespace KSUI {

class CompartmentTreeModel;
class TableComboBoxItemModel;

// A combo box that ignores the wheel, so scrolling the tree never changes a table.
class NoWheelComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;

protected:
    void wheelEvent(QWheelEvent* event) override;
};

enum class CompartmentZone
{
    None = 0,
    Sync = 1,
    Name = 2,
    OrderOrSort = 3,
    Search = 4,
    Axes = 5,
    TableName = 6,
    IntegrationType = 7
};

struct CompartmentHit
{
    CompartmentZone zone = CompartmentZone::None;
    int line = 0;
};

// Where the parts of one compartment row lie, for painting and hit tests.
struct CompartmentRowLayout
{
    QRect item;
    QRect frame;
    QRect sync; // empty in integration mode
    QRect name;
    QRect orderOrSort;
    QRect type; // empty outside integration mode
    QRect axes;
    QRect search;
    QRect table;
    QColor kind;
    int lines = 1;
    int lineHeight = 30;

    // The part of a cell on table line i.
    QRect line(const QRect& cell, int i) const;
};

// Paints each compartment as a framed row with one line per destination table
// and turns clicks into table edits.
class CompartmentTreeItemDelegate : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    CompartmentTreeItemDelegate(qint64 modelId, KS::ActionLaunchPublicationConfig* launchConfig,
                                QWidget* view);
    ~CompartmentTreeItemDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    CompartmentHit hitTest(const QPoint& position, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const;
    void showContextMenu(QObject* parent, const QPoint& globalPosition, QAbstractItemModel* model,
                         const QModelIndex& index, const CompartmentHit& hit);
    // The menu showContextMenu runs, owned by the caller.
    QMenu* buildContextMenu(QWidget* parent, CompartmentTreeModel* model, const QModelIndex& index,
                            const CompartmentHit& hit);
    CompartmentRowLayout rowLayout(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void placeEditor(const QModelIndex& index, const QStyleOptionViewItem& option, const CompartmentHit& hit);

    NoWheelComboBox* editorCombo() const { return m_combo; }
    TableComboBoxItemModel* tableModel() const { return m_tables; }
    // Restores the pointing-hand cursor if this delegate set it.
    void restoreCursor() { m_cursor.restore(); }

public slots:
    void updateTableComboModel();

private:
    void connectActivation(CompartmentTreeModel* model, const QModelIndex& index, int line);
    void showCompartmentSql(QWidget* parent, const KS::Compartment& compartment);

    QPointer<NoWheelComboBox> m_combo;
    // The compartment and line the combo is open on, for its context menu.
    QPointer<CompartmentTreeModel> m_slotModel;
    QPersistentModelIndex m_slotIndex;
    CompartmentHit m_slotHit;
    TableComboBoxItemModel* m_tables;
    qint64 m_modelId;
    KS::ActionLaunchPublicationConfig* m_launchConfig;
    OwnCursor m_cursor;
    // The logon the tree was opened under: its SQL is asked of that server only.
    const LogonScope m_logon;
};

} // namespace KSUI
