/*
 * Offers a pivot field's items for checking and its order for sorting. Work starts at load or
 * openFor, which take the filter to edit together with a cell, and the slots for OK and sorting
 * act afterwards. The check list is a widget of its own with one fixed top item, and the popup
 * refers to its entries as plain QTreeWidgetItem pointers.
 */
#pragma once

#include "sheet/value/cell_address.h"
#include "sheet/workbook/pivot_filter_target.h"

#include <QTreeWidget>
#include <QWidget>
#include <memory>

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QStyle;
class QToolBar;

namespace KS {

class CPivotFieldFilter;

// A one-column list of check items under a top item "(All)" that checks and
// unchecks the visible items and shows whether all, none or some are checked.
class CCheckableListWidget : public QTreeWidget
{
    Q_OBJECT

public:
    // Set far above the popup's IndexRole and ShownRole (offsets 1 and 2), so an item can carry
    // data under the three roles without one overwriting another.
    static constexpr int TopItemRole = Qt::UserRole + 100;

    explicit CCheckableListWidget(QWidget* parent = nullptr);

    void addItem(QTreeWidgetItem* child);
    int itemCount() const;
    QTreeWidgetItem* item(int index) const;
    QTreeWidgetItem* topItem() const { return m_top; }
    void clearItems();
    void resetAllItemText();
    Qt::CheckState allItemsState() const;
    void updateAllItemState();

public slots:
    void checkChilds(QTreeWidgetItem* item, Qt::CheckState state);
    void checkVisibleChilds(QTreeWidgetItem* item, Qt::CheckState state);
    void hideCheckBoxes();
    void filterSelection(const QString& text);

private:
    void onItemChanged(QTreeWidgetItem* item);

    QTreeWidgetItem* m_top;
};

// Lists a pivot field's items with check boxes; OK hands the choice to the
// field's filter, the sort actions order row and column fields.
class CPivotFilterPopup : public QWidget, public IPivotFilterPopup
{
    Q_OBJECT

public:
    static constexpr int IndexRole = Qt::UserRole + 1;
    static constexpr int ShownRole = Qt::UserRole + 2;

    explicit CPivotFilterPopup(QWidget* parent = nullptr);
    // Defined out of line because m_toolStyle holds a QStyle that is only forward-declared here,
    // and unique_ptr needs the complete type to delete it.
    ~CPivotFilterPopup() override;

    void load(CPivotFieldFilter* filter, const Cell& cell) override { openFor(filter, cell); }
    void openFor(CPivotFieldFilter* filter, const Cell& cell);
    void reset();
    void retranslate();

    CCheckableListWidget* list() const { return m_list; }
    QLineEdit* searchLine() const { return m_search; }
    QCheckBox* multipleBox() const { return m_multiple; }
    QPushButton* okButton() const { return m_ok; }
    QToolBar* toolBar() const { return m_toolBar; }
    CPivotFieldFilter* filter() const { return m_filter; }

public slots:
    void onOkClicked();
    void filterSelection(const QString& text);
    void sortAscending();
    void sortDescending();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool isAxisField() const;
    bool allowsMultiple() const;
    void updateMode();
    void applyStoredSelection();
    void onModeChanged(int state);
    void updateOkButton();
    void applySort(int order);

    std::unique_ptr<QStyle> m_toolStyle;
    QToolBar* m_toolBar;
    QAction* m_sortAZ;
    QAction* m_sortZA;
    QLineEdit* m_search;
    CCheckableListWidget* m_list;
    QCheckBox* m_multiple;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    // Null until a filter is set, and filter() hands it out as it stands, so test it before use.
    CPivotFieldFilter* m_filter = nullptr;
    Cell m_cell;
    // QTreeWidgetItem is not a QObject, so nothing resets this pointer when the list deletes the
    // item; it must be cleared along with the items.
    QTreeWidgetItem* m_clicked = nullptr;
};

} // namespace KS
