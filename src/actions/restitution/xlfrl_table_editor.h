/*
 * Declares the parts of a grid editor for table entries: a model that owns the rows, a view that
 * reacts to single presses, a delegate that shows a table name as a combo box, and a widget that
 * joins them. Rows are copied in and copied out, so the caller's list stays unchanged until it
 * takes entries() itself. The known tables travel beside the rows and serve the icons, the combo
 * list and the sort dialog.
 */
#pragma once

#include "model/action/action_config.h"
#include "model/database/table.h"

#include <QAbstractItemDelegate>
#include <QAbstractTableModel>
#include <QTableView>
#include <QWidget>

#include <vector>

namespace KSUI {

// The table entries of an Excel restitution: table or view, sheet, sort order.
class XLFrlTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The values are the model's column numbers, so their order sets the layout. ColumnCount must
    // stay last, where it comes out as 5 and feeds columnCount().
    enum Column
    {
        NameColumn = 0,
        DataColumn,
        SheetColumn,
        SortColumn,
        RemoveColumn,
        ColumnCount
    };

    XLFrlTableModel(const std::vector<KS::XLFrlTableEntry>& entries, const std::vector<KS::Table>& tables,
                    QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void addRow();
    bool removeRow(int row);
    void setSorting(const QModelIndex& index, const std::vector<KS::SortEntry>& sorting);
    // Needs no change signal, because data() takes nothing from m_tables. Pointers and iterators
    // into tables() must not be used after this call.
    void setTables(const std::vector<KS::Table>& tables) { m_tables = tables; }
    const std::vector<KS::XLFrlTableEntry>& entries() const { return m_entries; }
    const std::vector<KS::Table>& tables() const { return m_tables; }

private:
    std::vector<KS::XLFrlTableEntry> m_entries;
    std::vector<KS::Table> m_tables;
};

// Clicks open the editors at once and ask for the sort and table-data dialogs.
class XLFrlTableView : public QTableView
{
    Q_OBJECT
public:
    using QTableView::QTableView;

signals:
    // The index is a plain one, good during the emit. A slot that opens a dialog and needs the row
    // afterwards has to keep a QPersistentModelIndex.
    void shouldOpenSortInfoEditDialog(const QModelIndex& index);
    void shouldOpenTableDialog(const QModelIndex& index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The table or view of a row, drawn and edited as a combo box.
class TableViewDelegate : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    explicit TableViewDelegate(const std::vector<KS::Table>& tables, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QIcon iconFor(const QString& name) const;

    std::vector<KS::Table> m_tables;
};

// Edits the table entries of an Excel restitution action.
class XLFrlTableWidget : public QWidget
{
    Q_OBJECT
public:
    XLFrlTableWidget(const std::vector<KS::XLFrlTableEntry>& entries, const std::vector<KS::Table>& tables,
                     QWidget* parent = nullptr);
    ~XLFrlTableWidget() override;

    bool isValid() const { return true; }
    // Returns a copy, which later edits in the grid do not change.
    std::vector<KS::XLFrlTableEntry> entries() const { return m_model->entries(); }
    void refreshTables();

    XLFrlTableView* view() const { return m_view; }
    XLFrlTableModel* model() const { return m_model; }

private:
    void openSortInfoEditDialog(const QModelIndex& index);
    void openTableDialog(const QModelIndex& index);

    // Both are children of the widget and are deleted with it.
    XLFrlTableView* m_view;
    XLFrlTableModel* m_model;
};

} // namespace KSUI
