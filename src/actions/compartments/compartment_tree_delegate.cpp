/*
 * Draws each compartment of the tree as a framed row and turns mouse input on it into edits of the
 * CompartmentTreeModel. rowLayout is the one source of geometry: paint, hitTest and placeEditor
 * work from its rectangles, so a cell is drawn, hit and edited in the same place. editorEvent asks
 * hitTest which cell and table line the mouse is on and routes the result to a dialog, a model
 * call or the context menu. The table names are drawn as pictures of combo boxes, and one real
 * combo is moved over the slot in use by placeEditor and then bound to it by connectActivation.
 * The table list in m_tables feeds that combo and also the lookups that decide whether a stored
 * table name is still known.
 */
#include "actions/compartments/compartment_tree_delegate.h"

#include "actions/compartments/axes_column_match_dialog.h"
#include "actions/compartments/sort_info_edit_dialog.h"
#include "actions/compartments/table_integration_dialog.h"

#include "actions/compartments/compartment_tree_model.h"
#include "actions/models/models_resources.h"
#include "admin/icons/admin_resources.h"
#include "admin/tables/table_combo_models.h"
#include "admin/tables/table_data_dialog.h"
#include "app/dialogs/message_dialogs.h"
#include "core/number/units.h"
#include "model/vault/data_vault.h"
#include "protocol/commands/answer_commands.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeView>

#include <algorithm>

namespace KSUI {

namespace {

int s(int v)
{
    return KS::scaleFrom96Dpi(v);
}

// Unpacks a copy of the compartment from the display role, so changing the result does not change
// the tree. An index without such data yields a default-constructed compartment.
KS::Compartment compartmentOf(const QModelIndex& index)
{
    return index.data(Qt::DisplayRole).value<KS::Compartment>();
}

// Null when the index is invalid or belongs to some other model, such as a proxy placed in
// between; callers have to test for it.
CompartmentTreeModel* treeModel(const QModelIndex& index)
{
    return qobject_cast<CompartmentTreeModel*>(const_cast<QAbstractItemModel*>(index.model()));
}

// At least 1, so a compartment with no tables still gets a row of normal height.
int tableCount(const KS::Compartment& c)
{
    return std::max(1, int(c.tables.size()));
}

// Null for a line outside the table list. The pointer leads into c, so c must outlive it.
const KS::CompartmentTable* tableLine(const KS::Compartment& c, int line)
{
    return line >= 0 && size_t(line) < c.tables.size() ? &c.tables[size_t(line)] : nullptr;
}

// Both corners belong to the rectangle, as QRect counts them: span(10, 0, 20, 0) is 11 pixels
// wide. Cells built from a shared edge therefore overlap by one pixel column.
QRect span(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

// An ignored event is passed on by Qt to the parent widget, so the view under the combo can still
// scroll.
void NoWheelComboBox::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}

QRect CompartmentRowLayout::line(const QRect& cell, int i) const
{
    return span(cell.left(), frame.top() + i * lineHeight, cell.right(),
                frame.top() + (i + 1) * lineHeight - 1);
}

// The combo is a child of the view, not of the delegate, and is held by a QPointer because the
// view may delete it first. The table model is a child of the delegate. The combo gets its model
// later, in placeEditor.
CompartmentTreeItemDelegate::CompartmentTreeItemDelegate(qint64 modelId,
                                                         KS::ActionLaunchPublicationConfig* launchConfig,
                                                         QWidget* view)
    : QAbstractItemDelegate(view), m_combo(new NoWheelComboBox(view)), m_tables(nullptr), m_modelId(modelId),
      m_launchConfig(launchConfig)
{
    initActionModelResources();
    initAdminResources();
    // Without a data vault the list stays empty and the delegate still works.
    std::vector<KS::Table> tables;
    if (KS::hasDataVault())
        tables = KS::dataVault().dbTables(false).tables;
    m_tables = new TableComboBoxItemModel(tables, this);
    m_combo->setEditable(true);
    auto* list = new QListView(m_combo);
    list->setMinimumWidth(800);
    m_combo->setView(list);
    m_combo->hide();
    // A right-click on the open slot is a right-click on its compartment: the
    // compartment's menu, not the line edit's own.
    for (QWidget* part :
         {static_cast<QWidget*>(m_combo.data()), static_cast<QWidget*>(m_combo->lineEdit())}) {
        part->setContextMenuPolicy(Qt::CustomContextMenu);
        // The slot members are read when the click comes, not when the connection is made, so the
        // menu belongs to the slot that connectActivation bound last.
        connect(part, &QWidget::customContextMenuRequested, this, [this, part](const QPoint& position) {
            showContextMenu(m_combo->parentWidget(), part->mapToGlobal(position), m_slotModel, m_slotIndex,
                            m_slotHit);
        });
    }
}

CompartmentTreeItemDelegate::~CompartmentTreeItemDelegate() = default;

// Reads the tables again into the same model object, so the proxy behind the combo stays attached.
// Without a data vault the previous list is kept.
void CompartmentTreeItemDelegate::updateTableComboModel()
{
    if (KS::hasDataVault())
        m_tables->setTables(KS::dataVault().dbTables(false).tables);
}

// Cells are placed from the right edge inwards, and the table cell takes what remains between name
// and search. For a row at 0,0 at 96 dpi outside integration mode: the frame covers x 40 to 639,
// order/sort 619 to 639, axes 539 to 619, search 519 to 539, sync 40 to 59. A name 150 wide ends
// at 209, so the table cell runs from 209 to 519.
CompartmentRowLayout CompartmentTreeItemDelegate::rowLayout(const QStyleOptionViewItem& option,
                                                            const QModelIndex& index) const
{
    CompartmentRowLayout l;
    const CompartmentTreeModel* model = treeModel(index);
    const bool integration = model && model->isIntegrationMode();
    const KS::Compartment c = compartmentOf(index);
    const QRect& r = option.rect;
    l.item = r;
    l.lines = tableCount(c);
    l.lineHeight = s(30);
    const int x = r.left() + s(40);
    const int y = r.top() + s(20);
    l.frame = QRect(x, y, s(600), s(30) * l.lines);
    const int bottom = l.frame.bottom();
    // Only one of sync and type is filled, depending on the mode; the other stays a null
    // rectangle, and paint and hitTest rely on that.
    if (!integration)
        l.sync = QRect(x, y, s(20), l.frame.height());
    // One width for the names of all siblings, so their columns line up.
    int width = s(150);
    const QModelIndex parent = index.parent();
    // Each layout call visits every sibling, so its cost grows with their number. The model test
    // covers an invalid index, which has no model to ask.
    for (int row = 0; index.model() && row < index.model()->rowCount(parent); ++row) {
        const KS::Compartment sibling = compartmentOf(index.model()->index(row, 0, parent));
        width = std::max(width,
                         option.fontMetrics.horizontalAdvance(KS::displayName(sibling, false)) + 2 * s(10));
    }
    l.name = QRect(integration ? x : l.sync.left() + l.sync.width(), y, width, l.frame.height());
    l.orderOrSort = span(l.frame.right() - s(20), y, l.frame.right(), bottom);
    int left = l.orderOrSort.left();
    // The type cell pushes axes, search and table 110 units to the left, which only narrows the
    // table cell; the frame keeps its width.
    if (integration) {
        l.type = span(left - s(110), y, left, bottom);
        left = l.type.left();
    }
    l.axes = span(left - s(80), y, left, bottom);
    l.search = span(l.axes.left() - s(20), y, l.axes.left(), bottom);
    l.table = span(l.name.right(), y, l.search.left(), bottom);
    // The deepest name that is set decides the colour: a compartment with MO and PB but no TR
    // takes the PB colour, and one with none of the three is white.
    if (!c.TR.isEmpty())
        l.kind = QColor(0x95b3d7);
    else if (!c.PB.isEmpty())
        l.kind = QColor(0x9bbb59);
    else if (!c.MO.isEmpty())
        l.kind = QColor(0xfabf8f);
    else
        l.kind = Qt::white;
    return l;
}

CompartmentHit CompartmentTreeItemDelegate::hitTest(const QPoint& p, const QStyleOptionViewItem& option,
                                                    const QModelIndex& index) const
{
    CompartmentHit hit;
    if (!index.isValid())
        return hit;
    const CompartmentRowLayout l = rowLayout(option, index);
    // The mode is read off the layout, since rowLayout fills the type cell in integration mode
    // only.
    const bool integration = !l.type.isNull();
    // The order of the tests settles the pixel columns that neighbouring cells share: search wins
    // over axes and table, and name wins over table, which is tested last.
    if (l.search.contains(p))
        hit.zone = CompartmentZone::Search;
    else if (l.axes.contains(p))
        hit.zone = CompartmentZone::Axes;
    else if (l.orderOrSort.contains(p))
        hit.zone = CompartmentZone::OrderOrSort;
    else if (l.name.contains(p))
        hit.zone = CompartmentZone::Name;
    else if (integration && l.type.contains(p))
        hit.zone = CompartmentZone::IntegrationType;
    else if (!integration && l.sync.contains(p))
        hit.zone = CompartmentZone::Sync;
    else if (l.table.contains(p))
        hit.zone = CompartmentZone::TableName;
    for (int i = 0; i < l.lines; ++i) {
        if (span(l.table.left(), l.frame.top(), l.frame.right() - 1, l.frame.bottom()).contains(p) &&
            l.line(l.table, i).adjusted(0, 0, l.frame.right() - 1 - l.table.right(), 0).contains(p)) {
            hit.line = i;
            break;
        }
    }
    return hit;
}

// The 40 extra units are the gaps of 20 above and below the frame that rowLayout assumes. Two
// tables at 96 dpi give 2 * 30 + 40 = 100.
QSize CompartmentTreeItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return QSize(s(600), s(30 * tableCount(compartmentOf(index)) + 40));
}

// Backgrounds and cells are painted line by line first, then the frame and the name separator over
// them, then the tree connectors, and the name last. Nothing is painted for a model of another
// type.
void CompartmentTreeItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    const CompartmentTreeModel* model = treeModel(index);
    if (!model)
        return;
    const KS::Compartment c = compartmentOf(index);
    const CompartmentRowLayout l = rowLayout(option, index);
    const bool integration = model->isIntegrationMode();
    const bool editing = model->isEditingIntegrationOrder();
    painter->save();
    // Red marks a running edit of the integration order; the same pen draws the cell borders, the
    // frame and the connectors.
    QPen outline(editing ? Qt::red : Qt::black);
    outline.setWidth(3);

    painter->fillRect(l.sync.isNull() ? l.name : l.sync.united(l.name), l.kind);
    QFont bold = painter->font();
    bold.setWeight(75);
    // Asked once for the whole compartment, so outside integration mode all its lines get the same
    // sort highlight.
    const bool anySorting = KS::hasSorting(c);
    for (int i = 0; i < int(c.tables.size()); ++i) {
        const KS::CompartmentTable& t = c.tables[size_t(i)];
        const KS::Table db = m_tables->tableByName(t.TableName);
        // A stored name can be missing from the table list. Such a line is drawn as an empty combo
        // and its axes cell shows N/A.
        const bool known = !t.TableName.isEmpty() && !db.hasNoName();
        // Only a picture of a combo box. The real widget covers it when the mouse reaches the
        // slot, so one widget serves every row.
        QStyleOptionComboBox box;
        box.initFrom(option.widget);
        box.rect = l.line(l.table, i);
        box.iconSize = QSize(QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize),
                             QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize));
        box.editable = false;
        if (c.CannotHaveTable || editing)
            box.state &= ~QStyle::State_Enabled;
        else
            box.state |= QStyle::State_Enabled;
        if (known) {
            box.currentText = t.TableName;
            box.currentIcon = tableTypeIcon(db.type);
        }
        // The style draws the box and its icon and text as two separate elements; both calls are
        // needed, the label after the box.
        QApplication::style()->drawComplexControl(QStyle::CC_ComboBox, &box, painter, option.widget);
        QApplication::style()->drawControl(QStyle::CE_ComboBoxLabel, &box, painter, option.widget);

        const QRect order = l.line(l.orderOrSort, i);
        const QRect axes = l.line(l.axes, i);
        // Grey goes under both cells first, then the order cell alone is highlighted. In
        // integration mode this follows the stored number of the table, not the picks of a running
        // edit.
        painter->fillRect(axes.united(order), Qt::lightGray);
        if (integration ? t.idx > 0 : anySorting)
            painter->fillRect(order, integration && editing ? Qt::red : Qt::yellow);
        painter->setPen(outline);
        if (integration) {
            painter->drawLine(l.type.left(), order.top(), l.type.left(), order.bottom());
            painter->drawLine(axes.left() + 1, order.bottom() + 1, order.right(), order.bottom() + 1);
        }
        painter->drawLine(order.left(), order.top(), order.left(), order.bottom());
        painter->drawLine(axes.left(), axes.top(), axes.left(), axes.bottom());

        painter->setFont(bold);
        painter->setPen(Qt::black);
        if (integration) {
            // During an edit this is the place picked so far, or -1 for a table not picked yet,
            // which leaves the cell blank.
            const int number = model->integrationOrderNumber(index, i);
            if (number > 0)
                painter->drawText(order, Qt::AlignCenter, QString::number(number));
        } else {
            QIcon(QStringLiteral(":/icons/sort")).paint(painter, order.adjusted(s(5), 0, 0, 0));
        }
        // Reads as matched columns out of all columns: 3 column names in common with the axes of a
        // table with 12 columns give "3/12".
        const QString axesText = known ? QStringLiteral("%1/%2")
                                             .arg(KS::commonColumnNames(db, c.axes).size())
                                             .arg(int(db.columns.size()))
                                       : tr("N/A");
        painter->drawText(axes, Qt::AlignCenter, axesText);
        QIcon(QStringLiteral(":/icons/search"))
            .paint(painter, l.line(l.search, i).adjusted(s(5), s(5), -s(5), -s(5)));
        // An integration type other than 0 or 1 leaves the cell empty.
        if (integration) {
            QString type;
            if (t.TableName.isEmpty())
                type = tr("N/A");
            else if (t.integrationType == 1)
                type = tr("Key field");
            else if (t.integrationType == 0)
                type = tr("Pivot");
            painter->drawText(l.line(l.type, i), Qt::AlignCenter, type);
        }
        // Ends the bold text of the order and axes cells, so the compartment name below is drawn
        // in the view's own font.
        painter->setFont(option.font);
    }
    painter->setPen(outline);
    painter->drawLine(l.name.right(), l.frame.top(), l.name.right(), l.frame.bottom());
    painter->drawRect(l.frame);

    // Connectors to the parent and between siblings.
    const QRect& r = option.rect;
    // The stub leaves the frame at frame.left + 15, which is row left + 55. A child draws its
    // vertical at its own left + 25, so the two meet only if the view indents each level by s(30).
    const bool expanded = option.state & QStyle::State_Open;
    if (expanded && model->rowCount(index) > 0)
        painter->drawLine(l.frame.left() + s(30) - s(15), l.frame.bottom() + s(1),
                          l.frame.left() + s(30) - s(15), r.bottom());
    // The root compartment has none of the three names and gets no connector on its left.
    const bool isRoot = c.MO.isEmpty() && c.PB.isEmpty() && c.TR.isEmpty();
    if (!isRoot) {
        const int a = r.left() + s(25);
        const int m = r.top() + (r.height() + 1) / 2;
        painter->drawLine(a, r.top(), a, m);
        painter->drawLine(a, m, l.frame.left(), m);
        const QModelIndex parent = index.parent();
        // An invalid index counts as last, so no line is continued for an ancestor that does not
        // exist.
        auto isLast = [model](const QModelIndex& i) {
            return !i.isValid() || i.row() == model->rowCount(i.parent()) - 1;
        };
        // With more siblings below, the vertical runs on to the bottom of the row; otherwise it
        // ends at the middle and forms a corner.
        if (!isLast(index))
            painter->drawLine(a, m, a, r.bottom());
        // An ancestor with later siblings needs its own vertical to pass through this row, one
        // indent step to the left per level. Two levels are enough: the model nests at most four
        // deep, and its single top row has no siblings.
        if (parent.isValid() && !isLast(parent))
            painter->drawLine(a - s(30), r.top(), a - s(30), r.bottom());
        if (parent.isValid() && parent.parent().isValid() && !isLast(parent.parent()))
            painter->drawLine(a - 2 * s(30), r.top(), a - 2 * s(30), r.bottom());
    }

    painter->setPen(Qt::black);
    if (!integration && c.Sync)
        QIcon(QStringLiteral(":/icons/sync")).paint(painter, l.sync.translated(1, 0));
    painter->drawText(l.name, Qt::AlignCenter, KS::displayName(c, false));
    painter->restore();
}

// Returning true reports the event as handled; false leaves it to the caller. Each press or move
// is resolved again through hitTest, so no hover state is carried between events.
bool CompartmentTreeItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* abstractModel,
                                              const QStyleOptionViewItem& option, const QModelIndex& index)
{
    auto* model = qobject_cast<CompartmentTreeModel*>(abstractModel);
    if (!model)
        return false;
    const bool editing = model->isEditingIntegrationOrder();
    // This is a copy, so the table pointers taken from it below stay valid while a dialog runs its
    // own event loop, even if the tree changes meanwhile.
    const KS::Compartment c = compartmentOf(index);
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const CompartmentHit hit = hitTest(mouse->pos(), option, index);
        // The cursor is put back on each move and set again only if the new position calls for it.
        m_cursor.restore();
        const KS::CompartmentTable* t = tableLine(c, hit.line);
        const bool actionable = hit.zone == CompartmentZone::Search || hit.zone == CompartmentZone::Axes ||
                                hit.zone == CompartmentZone::OrderOrSort ||
                                (model->isIntegrationMode() && hit.zone == CompartmentZone::IntegrationType);
        // The hand is shown only where a click can do something: the line has a named table, the
        // compartment may have tables, and no order edit is running.
        if (!editing && actionable && !c.CannotHaveTable && t && !t->TableName.isEmpty()) {
            m_cursor.setPointingHand();
        } else if (hit.zone == CompartmentZone::TableName && !c.CannotHaveTable) {
            // Hovering is enough to bring the real combo over the drawn one. Binding it to the
            // slot has to go along with placing it, or a choice would go to the slot bound before.
            placeEditor(index, option, hit);
            m_combo->show();
            connectActivation(model, index, hit.line);
        } else {
            m_combo->hide();
        }
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const CompartmentHit hit = hitTest(mouse->pos(), option, index);
        if (hit.zone == CompartmentZone::None)
            return true;
        // The table name cell is left out because the combo lies over it and opens the same menu
        // through its own signal.
        if (hit.zone != CompartmentZone::TableName && mouse->button() == Qt::RightButton) {
            showContextMenu(m_combo->parentWidget(), mouse->globalPos(), model, index, hit);
            return true;
        }
        switch (hit.zone) {
        case CompartmentZone::Sync:
        case CompartmentZone::Name:
            m_combo->hide();
            return false;
        case CompartmentZone::TableName:
            if (c.CannotHaveTable) {
                m_combo->hide();
                return true;
            }
            // Placed and bound again, so a press works without a preceding move. The list opens at
            // once and one click is enough to start choosing.
            placeEditor(index, option, hit);
            m_combo->show();
            connectActivation(model, index, hit.line);
            m_combo->showPopup();
            return true;
        case CompartmentZone::OrderOrSort: {
            m_combo->hide();
            // The cell has two meanings. In integration mode it picks the next table of a running
            // order edit and otherwise leaves the press to the caller; outside that mode it opens
            // the sort dialog.
            if (model->isIntegrationMode()) {
                if (!editing)
                    return false;
                model->appendToIntegrationOrder(index, hit.line);
                return true;
            }
            const KS::CompartmentTable* t = tableLine(c, hit.line);
            const KS::Table db = t ? m_tables->tableByName(t->TableName) : KS::Table();
            // Sorting is chosen from the table's columns, so a line without a table known to the
            // database has nothing to edit.
            if (!t || t->TableName.isEmpty() || db.name.isEmpty())
                return false;
            // The hand cursor must go before the modal dialog opens, because no mouse move reaches
            // this method to reset it until the dialog closes.
            m_cursor.restore();
            SortInfoEditDialog dialog(t->sorting, db, nullptr);
            if (dialog.exec() == QDialog::Accepted)
                model->setSorting(index, hit.line, dialog.sortInfos());
            return true;
        }
        case CompartmentZone::Search: {
            m_combo->hide();
            const KS::CompartmentTable* t = tableLine(c, hit.line);
            // A table dropped from the database since the tree was filled has no data to show.
            if (!editing && !c.CannotHaveTable && t && !t->TableName.isEmpty() &&
                !m_tables->tableByName(t->TableName).name.isEmpty()) {
                m_cursor.restore();
                TableDataDialog dialog(t->TableName, 100, nullptr);
                dialog.exec();
            }
            return true;
        }
        case CompartmentZone::Axes: {
            m_combo->hide();
            const KS::CompartmentTable* t = tableLine(c, hit.line);
            if (editing || c.CannotHaveTable || !t || t->TableName.isEmpty())
                return true;
            const KS::Table db = m_tables->tableByName(t->TableName);
            if (db.name.isEmpty())
                return true;
            m_cursor.restore();
            // The dialog works with a copy of the compartment and the launch configuration; its
            // result is not written back to the tree here.
            AxesColumnMatchDialog dialog(db, c, m_launchConfig, nullptr);
            dialog.exec();
            return true;
        }
        case CompartmentZone::IntegrationType: {
            m_combo->hide();
            const KS::CompartmentTable* t = tableLine(c, hit.line);
            if (editing || !model->isIntegrationMode() || !t || t->TableName.isEmpty())
                return true;
            m_cursor.restore();
            TableIntegrationDialog dialog(c, hit.line, nullptr);
            if (dialog.exec() == QDialog::Accepted) {
                // Stored into the tree's own table, without a model signal.
                CompartmentTreeNode* node = model->nodeAt(index);
                // The dialog was opened on the copy, so the node and the line are looked up again
                // before the result is stored.
                if (node && size_t(hit.line) < node->compartment.tables.size())
                    dialog.storeToTable(node->compartment.tables[size_t(hit.line)]);
            }
            return true;
        }
        default:
            m_combo->hide();
            return true;
        }
    }
    case QEvent::KeyPress:
        // Escape abandons the order edit, and the model goes back to the numbers stored in the
        // tables. Other keys, and Escape outside an edit, are left to the caller.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && editing) {
            model->setEditingIntegrationOrder(false);
            return true;
        }
        return false;
    case QEvent::Leave:
    case QEvent::HoverLeave:
        m_combo->hide();
        m_cursor.restore();
        return true;
    case QEvent::Gesture:
    case QEvent::GestureOverride:
        return true;
    default:
        return false;
    }
}

// Moves the shared combo onto one table line and selects the name stored there. It only prepares
// the widget: showing it and connecting it to the model are the caller's steps.
void CompartmentTreeItemDelegate::placeEditor(const QModelIndex& index, const QStyleOptionViewItem& option,
                                              const CompartmentHit& hit)
{
    const CompartmentTreeModel* model = treeModel(index);
    // The proxy model is attached on first use, recognised by the combo having no entries yet.
    if (m_combo->count() == 0) {
        auto* proxy = new QSortFilterProxyModel(m_combo);
        proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
        proxy->setSourceModel(m_tables);
        m_combo->setModel(proxy);
        // Typed text completes by prefix and without regard to case: "cu" offers names that begin
        // with "CU" as well.
        if (QCompleter* completer = m_combo->completer()) {
            completer->setCompletionMode(QCompleter::PopupCompletion);
            completer->setCaseSensitivity(Qt::CaseInsensitive);
            completer->setFilterMode(Qt::MatchStartsWith);
        }
        m_combo->setIconSize(QSize(s(16), s(16)));
    }
    const KS::Compartment c = compartmentOf(index);
    if (const KS::CompartmentTable* t = tableLine(c, hit.line)) {
        // An exact match that respects case comes first. A name no longer in the list selects the
        // entry with empty text, and without such an entry the index is -1 and nothing is
        // selected. Setting the index in code does not emit activated, so placing the combo writes
        // nothing to the model.
        int at = m_combo->findText(t->TableName, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at < 0)
            at = m_combo->findText(QString(), Qt::MatchExactly);
        m_combo->setCurrentIndex(at);
    }
    m_combo->setEnabled(!(model && model->isEditingIntegrationOrder()));
    const CompartmentRowLayout l = rowLayout(option, index);
    // The rectangles are in viewport coordinates; the combo is a child of the view.
    QPoint at(l.table.left() + 2, l.frame.top() + hit.line * s(30) + 2);
    if (auto* view = qobject_cast<QAbstractItemView*>(m_combo->parentWidget()))
        at = view->viewport()->mapTo(view, at);
    m_combo->move(at);
    m_combo->resize(l.table.width(), s(30) - 1);
}

// Binds the combo to one table line. The slot is also remembered in the members that the combo's
// context menu reads.
void CompartmentTreeItemDelegate::connectActivation(CompartmentTreeModel* model, const QModelIndex& index,
                                                    int line)
{
    // The combo is shared by all rows, so the previous binding has to go first; otherwise one
    // choice would be written to each slot visited before.
    disconnect(m_combo, QOverload<int>::of(&QComboBox::activated), nullptr, nullptr);
    m_slotModel = model;
    m_slotIndex = index;
    m_slotHit = CompartmentHit{CompartmentZone::TableName, line};
    // The choice may come long after this call. The persistent index follows its row or turns
    // invalid, and the guarded pointer becomes null when the model is deleted.
    const QPersistentModelIndex target(index);
    QPointer<CompartmentTreeModel> guard(model);
    connect(m_combo, QOverload<int>::of(&QComboBox::activated), this, [this, guard, target, line](int) {
        // Read once before the model changes, so the model, the completer and the line edit all
        // get the same name.
        const QString text = m_combo->currentText();
        if (guard && target.isValid())
            guard->setTableName(target, line, text);
        if (QCompleter* completer = m_combo->completer())
            completer->setCompletionPrefix(text);
        m_combo->setCurrentText(text);
        m_combo->hide();
    });
}

// The handlers capture copies, a persistent index and a guarded model pointer rather than
// references, because they run after this method has returned.
QMenu* CompartmentTreeItemDelegate::buildContextMenu(QWidget* parent, CompartmentTreeModel* model,
                                                     const QModelIndex& index, const CompartmentHit& hit)
{
    auto* menu = new QMenu(parent);
    const bool editing = model->isEditingIntegrationOrder();
    const KS::Compartment c = compartmentOf(index);
    QAction* sql = menu->addAction(tr("Compartment SQL script"));
    sql->setEnabled(!editing);
    connect(sql, &QAction::triggered, this, [this, parent, c] { showCompartmentSql(parent, c); });
    // Table and order commands exist in integration mode only. While the order is being edited,
    // the entry that cancels the edit is the one left enabled.
    if (model->isIntegrationMode()) {
        const QPersistentModelIndex target(index);
        QPointer<CompartmentTreeModel> guard(model);
        menu->addSeparator();
        QAction* add = menu->addAction(tr("Add a destination table"));
        add->setEnabled(!editing);
        connect(add, &QAction::triggered, this, [guard, target] {
            if (guard)
                guard->addTable(target, defaultCompartmentTable());
        });
        QAction* remove = menu->addAction(tr("Delete a destination table"));
        // A compartment keeps at least one table. The model's removeTable does not check this, so
        // the rule is held here.
        remove->setEnabled(!editing && c.tables.size() > 1);
        const int line = hit.line;
        connect(remove, &QAction::triggered, this, [guard, target, line] {
            if (guard)
                guard->removeTable(target, line);
        });
        menu->addSeparator();
        QAction* order = menu->addAction(editing ? tr("Cancel table integration order editing")
                                                 : tr("Edit table integration order"));
        // The state seen when the menu was built decides the direction, which matches the label
        // shown.
        connect(order, &QAction::triggered, this, [guard, editing] {
            if (guard)
                guard->setEditingIntegrationOrder(!editing);
        });
    }
    return menu;
}

// Used for right-clicks on a row and on the open combo. In the second case the slot may be unset
// or its row gone, which the checks catch.
void CompartmentTreeItemDelegate::showContextMenu(QObject* parent, const QPoint& globalPosition,
                                                  QAbstractItemModel* model, const QModelIndex& index,
                                                  const CompartmentHit& hit)
{
    auto* tree = qobject_cast<CompartmentTreeModel*>(model);
    if (!tree || !index.isValid())
        return;
    m_cursor.restore();
    // exec blocks until the menu closes and the chosen action has run, so the menu can be
    // destroyed on return.
    std::unique_ptr<QMenu> menu(buildContextMenu(qobject_cast<QWidget*>(parent), tree, index, hit));
    menu->exec(globalPosition);
}

// Asks the server for the script of one compartment, named by its three parts within the model.
// The conditions are tested in order, so nothing is sent when the logon does not allow it.
void CompartmentTreeItemDelegate::showCompartmentSql(QWidget* parent, const KS::Compartment& c)
{
    KS::CKsCommandGetCompartmentSQL command(m_modelId, c.MO, c.PB, c.TR);
    if (!m_logon.allowsSending() || !command.exec(m_logon.session()) || !command.isOk())
        return; // the command reports its own errors
    SqlCreationDialog dialog(command.script(), parent);
    dialog.exec();
}

} // namespace KSUI
