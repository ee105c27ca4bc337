/*
 * Edits the list of tables that fill a workbook, as a grid with a combo box for the table, a text
 * cell for the sheet and click cells for data, sorting and removal. The widget builds the view,
 * the model and the delegates. The view turns a left press into an edit, a row removal or a
 * signal, and the widget answers the signals with modal dialogs. Edits land in the model's own
 * copy of the entries, which the caller reads back through entries(). Rows can move while a dialog
 * runs, so the sort path holds a persistent index.
 */
#include "actions/restitution/xlfrl_table_editor.h"

#include "actions/compartments/sort_info_edit_dialog.h"
#include "actions/models/models_resources.h"
#include "admin/icons/admin_resources.h"
#include "admin/tables/table_combo_models.h"
#include "admin/tables/table_data_dialog.h"
#include "core/number/units.h"
#include "model/vault/data_vault.h"
#include "ui/kit/delegates/center_decoration_delegate.h"
#include "ui/kit/kit_resources.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

#include <algorithm>

namespace KSUI {

XLFrlTableModel::XLFrlTableModel(const std::vector<KS::XLFrlTableEntry>& entries,
                                 const std::vector<KS::Table>& tables, QObject* parent)
    : QAbstractTableModel(parent), m_entries(entries), m_tables(tables)
{
    initActionModelResources();
    initAdminResources();
    initKitResources();
}

int XLFrlTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and a cell has no children, so both counts are
    // 0 below one.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int XLFrlTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant XLFrlTableModel::data(const QModelIndex& index, int role) const
{
    // checkIndex also refuses an index of another model or one past the current rows, which
    // isValid() alone lets through; m_entries is then indexed without a further test.
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    const KS::XLFrlTableEntry& e = m_entries[size_t(index.row())];
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    switch (index.column()) {
    case NameColumn:
        return role == Qt::DisplayRole ? QVariant(e.Name) : QVariant();
    case DataColumn:
        return role == Qt::DecorationRole ? QVariant(QIcon(QStringLiteral(":/icons/search"))) : QVariant();
    case SheetColumn:
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(e.SheetName) : QVariant();
    case SortColumn:
        if (role == Qt::DisplayRole)
            return QStringLiteral("A Z");
        // The text is the same in each row, so the colour alone tells the state: grey for an entry
        // without sorting, yellow once at least one sort entry is set.
        if (role == Qt::BackgroundRole)
            return QColor(e.Sorting.empty() ? Qt::lightGray : Qt::yellow);
        return QVariant();
    case RemoveColumn:
        return role == Qt::DecorationRole ? QVariant(QIcon(QStringLiteral(":/icons/clear"))) : QVariant();
    default:
        return QVariant();
    }
}

QVariant XLFrlTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case NameColumn:
        return tr("Table/View");
    case SheetColumn:
        return tr("Excel sheetname");
    case SortColumn:
        return tr("Sorting order");
    default:
        return QVariant();
    }
}

Qt::ItemFlags XLFrlTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Only these two columns can be edited in place, matching what setData accepts; the others
    // react to a press in the view.
    if (index.column() == NameColumn || index.column() == SheetColumn)
        return Qt::ItemIsEnabled | Qt::ItemIsEditable;
    return Qt::ItemIsEnabled;
}

bool XLFrlTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    KS::XLFrlTableEntry& e = m_entries[size_t(index.row())];
    if (index.column() == NameColumn)
        e.Name = value.toString();
    else if (index.column() == SheetColumn)
        e.SheetName = value.toString();
    else
        return false;
    // Sent after the entry has changed, so a view that reads the cell again in response gets the
    // new text.
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

void XLFrlTableModel::addRow()
{
    // The new row goes behind the last one: with 3 entries both bounds are 3. The count has to be
    // read before emplace_back, and the begin and end calls must enclose the change or attached
    // views lose track of the rows.
    beginInsertRows(QModelIndex(), rowCount(), rowCount());
    m_entries.emplace_back();
    endInsertRows();
}

bool XLFrlTableModel::removeRow(int row)
{
    // An out-of-range row is refused before beginRemoveRows, because a begun removal would have to
    // be completed.
    if (row < 0 || row >= rowCount())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_entries.erase(m_entries.begin() + row);
    endRemoveRows();
    return true;
}

// Takes an index of any column, as just its row counts. The change is reported for the sort cell
// without a role list, which stands for all roles, so its background colour is redrawn too.
void XLFrlTableModel::setSorting(const QModelIndex& index, const std::vector<KS::SortEntry>& sorting)
{
    if (!index.isValid() || index.row() >= rowCount())
        return;
    m_entries[size_t(index.row())].Sorting = sorting;
    const QModelIndex cell = this->index(index.row(), SortColumn);
    emit dataChanged(cell, cell);
}

void XLFrlTableView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // An editor still open on the current cell is written back and closed first. Otherwise its
        // text could be lost, or a press on the remove cell could take rows away beneath an open
        // editor.
        if (QWidget* editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
        }
        const QModelIndex index = indexAt(event->pos());
        if (index.isValid()) {
            switch (index.column()) {
            case XLFrlTableModel::NameColumn:
            case XLFrlTableModel::SheetColumn:
                setCurrentIndex(index);
                // Opens the editor on the first press instead of waiting for a double click. The
                // current index is set beforehand, so the next press finds this editor through
                // currentIndex().
                edit(index);
                if (index.column() == XLFrlTableModel::NameColumn) {
                    // The editor exists as soon as edit() returns, so the list can drop down in
                    // the same press. If no combo box was opened, the cast gives null and nothing
                    // happens.
                    if (auto* combo = qobject_cast<QComboBox*>(indexWidget(index)))
                        combo->showPopup();
                }
                break;
            case XLFrlTableModel::DataColumn:
                // The connected slot runs its dialog inside this emit, so the press reaches the
                // base class only after the dialog has closed.
                emit shouldOpenTableDialog(index);
                break;
            case XLFrlTableModel::SortColumn:
                emit shouldOpenSortInfoEditDialog(index);
                break;
            case XLFrlTableModel::RemoveColumn:
                if (auto* m = qobject_cast<XLFrlTableModel*>(model()))
                    m->removeRow(index.row());
                break;
            default:
                break;
            }
        }
    }
    // The base class looks up the cell from the mouse position again. After a removal it therefore
    // works with the row now lying there, not with the index used above.
    QTableView::mousePressEvent(event);
}

TableViewDelegate::TableViewDelegate(const std::vector<KS::Table>& tables, QObject* parent)
    : QAbstractItemDelegate(parent), m_tables(tables)
{
}

QIcon TableViewDelegate::iconFor(const QString& name) const
{
    const auto it = KS::findTableByName(m_tables, name);
    // A name that is not in the list gives a null icon, and paint then draws the box with text
    // alone.
    return it == m_tables.end() ? QIcon() : tableTypeIcon(it->type);
}

void TableViewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight());
    const QString text = index.data(Qt::DisplayRole).toString();
    // Plain centred text for other columns, so the combo box look stays with the table name.
    if (index.column() != XLFrlTableModel::NameColumn) {
        painter->drawText(option.rect, Qt::AlignCenter, text);
        return;
    }
    painter->save();
    painter->setPen(Qt::black);
    QStyleOptionComboBox box;
    box.rect = option.rect;
    box.state = option.state | QStyle::State_Enabled;
    box.palette = option.palette;
    box.currentText = text;
    box.currentIcon = iconFor(text);
    if (!box.currentIcon.isNull())
        box.iconSize = QSize(KS::scaleFrom96Dpi(16), KS::scaleFrom96Dpi(16));
    // Two calls are needed: the complex control draws the frame and arrow, the label control puts
    // the icon and text into it.
    QApplication::style()->drawComplexControl(QStyle::CC_ComboBox, &box, painter, option.widget);
    QApplication::style()->drawControl(QStyle::CE_ComboBoxLabel, &box, painter, option.widget);
    painter->restore();
}

QWidget* TableViewDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex&) const
{
    auto* combo = new QComboBox(parent);
    // The item model is a child of the combo box, so it goes away together with the editor.
    combo->setModel(new TableComboBoxItemModel(m_tables, combo));
    // A choice is final: it is written and the editor closes at once.
    connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this, combo](int) {
        // The signals are not const while createEditor is, hence the cast. commitData has to
        // precede closeEditor, since the view fetches the chosen text from the editor that the
        // second signal gets rid of.
        auto* self = const_cast<TableViewDelegate*>(this);
        emit self->commitData(combo);
        emit self->closeEditor(combo);
    });
    return combo;
}

void TableViewDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentText(index.data(Qt::DisplayRole).toString());
}

void TableViewDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        model->setData(index, combo->currentText(), Qt::EditRole);
}

void TableViewDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

QSize TableViewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return option.rect.size();
}

XLFrlTableWidget::XLFrlTableWidget(const std::vector<KS::XLFrlTableEntry>& entries,
                                   const std::vector<KS::Table>& tables, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* add = new QPushButton(tr("Add"), this);
    layout->addWidget(add);
    // Created without a parent; addWidget makes it a child of this widget.
    m_view = new XLFrlTableView;
    m_model = new XLFrlTableModel(entries, tables, this);
    // The model must be set before the header is configured, as the sections addressed below exist
    // only once the model supplies its columns.
    m_view->setModel(m_model);
    layout->addWidget(m_view);
    connect(add, &QPushButton::clicked, m_model, &XLFrlTableModel::addRow);
    QHeaderView* header = m_view->horizontalHeader();
    header->setSectionResizeMode(XLFrlTableModel::NameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(XLFrlTableModel::SheetColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(XLFrlTableModel::SortColumn, QHeaderView::Stretch);
    header->resizeSection(XLFrlTableModel::DataColumn, 16);
    m_view->verticalHeader()->hide();
    m_view->setItemDelegateForColumn(XLFrlTableModel::DataColumn, new CenterDecorationDelegate(m_view));
    m_view->setItemDelegateForColumn(XLFrlTableModel::RemoveColumn, new CenterDecorationDelegate(m_view));
    // The sheet column gets no delegate of its own, so the view's default one edits it as a line
    // of text.
    m_view->setItemDelegateForColumn(XLFrlTableModel::NameColumn, new TableViewDelegate(tables, m_view));
    connect(m_view, &XLFrlTableView::shouldOpenSortInfoEditDialog, this,
            &XLFrlTableWidget::openSortInfoEditDialog);
    connect(m_view, &XLFrlTableView::shouldOpenTableDialog, this, &XLFrlTableWidget::openTableDialog);
}

XLFrlTableWidget::~XLFrlTableWidget() = default;

void XLFrlTableWidget::refreshTables()
{
    // Replaces the list of known tables only. The entries stay, even where their table is no
    // longer in the list; without a vault the old list remains.
    if (KS::hasDataVault())
        m_model->setTables(KS::dataVault().dbTables(false).tables);
}

void XLFrlTableWidget::openSortInfoEditDialog(const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= int(m_model->entries().size()))
        return;
    const KS::XLFrlTableEntry entry = m_model->entries()[size_t(index.row())];
    const std::vector<KS::Table>& tables = m_model->tables();
    const auto table = std::find_if(tables.cbegin(), tables.cend(),
                                    [&](const KS::Table& t) { return t.name == entry.Name; });
    // Sorting needs the description of the table, so a row with no name or with one not in the
    // list opens nothing.
    if (entry.Name.isEmpty() || table == tables.cend())
        return;
    // Copied: a refresh of the table list may replace the model's while the dialog runs.
    const KS::Table chosen = *table;
    // Follows the entry if rows shift during the dialog: opened on row 2, it points to row 1 once
    // row 0 is removed, and the sorting still reaches the same entry. If the entry itself is
    // removed, it turns invalid and the result is dropped.
    const QPersistentModelIndex row(index);
    SortInfoEditDialog dialog(entry.Sorting, chosen, nullptr);
    if (dialog.exec() == QDialog::Accepted && row.isValid())
        m_model->setSorting(row, dialog.sortInfos());
}

void XLFrlTableWidget::openTableDialog(const QModelIndex& index)
{
    // Works on a snapshot and needs just the name, so changes to the rows do not affect the open
    // dialog. The name is not looked up in the table list here.
    const std::vector<KS::XLFrlTableEntry> rows = m_model->entries();
    if (!index.isValid() || index.row() >= int(rows.size()) || rows[size_t(index.row())].Name.isEmpty())
        return;
    TableDataDialog dialog(rows[size_t(index.row())].Name, 100, nullptr);
    dialog.exec();
}

} // namespace KSUI
