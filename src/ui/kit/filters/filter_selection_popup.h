#pragma once

#include "ui/kit/filters/filter_item_list_model.h"
#include "ui/kit/filters/select_all_proxy_model.h"

#include <QWidget>

class QAction;
class QLineEdit;
class QListView;
class QToolBar;

namespace KSUI {

class FilterableHeaderView;

// The check list of one column's values, opened from the header's filter button.
// Every tick applies at once; unticking everything falls back to the opening selection.
class CFilterSelectionPopup : public QWidget
{
    Q_OBJECT
public:
    CFilterSelectionPopup(int section, FilterableHeaderView* header, QWidget* parent);

    void setSelection(const QVariantList& values);
    // Ticks apply to the header from now on; until then the list is being filled.
    void finishOpening() { m_opening = false; }
    QVariantList openingSelection() const { return m_openingSelection; }
    int section() const { return m_section; }

    FilterItemListModel* valueList() const { return m_values; }
    FlagEnableSortProxyModel* sortProxy() const { return m_sortProxy; }
    SelectAllProxyModel* selectAllProxy() const { return m_selectAll; }
    QListView* listView() const { return m_listView; }
    QLineEdit* searchField() const { return m_search; }
    QAction* clearThisAction() const { return m_clearThis; }
    QAction* clearAllAction() const { return m_clearAll; }

signals:
    void selectAllChanged(int logicalHeaderIndex, Qt::CheckState state);

public slots:
    void updateSelection();
    void clearFilter();
    void clearAllFilters();

protected:
    void closeEvent(QCloseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void checkEverything();

    FilterableHeaderView* m_header;
    QListView* m_listView = nullptr;
    SelectAllProxyModel* m_selectAll = nullptr;
    FlagEnableSortProxyModel* m_sortProxy = nullptr;
    FilterItemListModel* m_values = nullptr;
    QLineEdit* m_search = nullptr;
    QToolBar* m_toolBar = nullptr;
    QAction* m_clearThis = nullptr;
    QAction* m_clearAll = nullptr;
    int m_section;
    QVariantList m_openingSelection;
    bool m_opening = true;
};

} // namespace KSUI
