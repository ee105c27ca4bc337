/*
 * Shows one column's values as a check list with a search field and two clearing actions, and
 * writes the ticked values back to the header. The values pass from the list model through the
 * sorting and searching proxy and the select-all proxy to the view; changed ticks come back
 * through updateSelection. The opener fills the values, sets the selection and then calls
 * finishOpening, and until that call updateSelection ignores the signals. When nothing is ticked,
 * the header gets the opening selection instead of an empty list.
 */
#include "ui/kit/filters/filter_selection_popup.h"

#include "ui/kit/filters/filterable_header_view.h"

#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QSizeGrip>
#include <QToolBar>
#include <QVBoxLayout>

namespace KSUI {

CFilterSelectionPopup::CFilterSelectionPopup(int section, FilterableHeaderView* header, QWidget* parent)
    : QWidget(parent, Qt::Popup), m_header(header), m_section(section)
{
    // Closing destroys the popup, so the clear actions call close() as their last step.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    resize(200, 300);

    m_toolBar = new QToolBar(tr("Actions"), this);
    m_toolBar->setOrientation(Qt::Vertical);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setMovable(false);
    QFont barFont = m_toolBar->font();
    barFont.setPixelSize(12);
    m_toolBar->setFont(barFont);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const QIcon stop(QStringLiteral(":/icons/stopfilter"));
    m_clearAll = m_toolBar->addAction(stop, tr("Clear all filtering"));
    m_clearThis = m_toolBar->addAction(stop, tr("Clear this filter"));
    const int actionHeight = m_toolBar->widgetForAction(m_clearAll)->sizeHint().height();
    // Both actions must show: the styled tool bar adds its own margins to the buttons' heights.
    m_toolBar->setMinimumSize(width(), qMax(2 * actionHeight + 5, m_toolBar->sizeHint().height()));
    for (QAction* a : m_toolBar->actions())
        if (QWidget* w = m_toolBar->widgetForAction(a))
            m_toolBar->layout()->setAlignment(w, Qt::AlignLeft);

    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(tr("Contains ..."));
    m_search->setClearButtonEnabled(true);
    QFont searchFont = m_search->font();
    searchFont.setPixelSize(14);
    m_search->setFont(searchFont);

    m_values = new FilterItemListModel(this);
    // The view asks for this role when it draws a row, so a value that is itself an icon or a
    // colour shows beside its text.
    m_values->rawValueRole = Qt::DecorationRole;
    m_sortProxy = new FlagEnableSortProxyModel(this);
    m_sortProxy->setSourceModel(m_values);
    m_sortProxy->setDynamicSortFilter(true);
    m_sortProxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_sortProxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_selectAll = new SelectAllProxyModel(this);
    m_selectAll->setSourceModel(m_sortProxy);
    m_listView = new QListView(this);
    m_listView->setModel(m_selectAll);
    m_listView->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Thousands of values: one row height for all, not one size per row.
    m_listView->setUniformItemSizes(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_search);
    layout->addSpacing(1);
    layout->addWidget(m_listView);
    layout->addWidget(new QSizeGrip(this), 0, Qt::AlignRight);

    connect(m_values, &QAbstractItemModel::dataChanged, this, &CFilterSelectionPopup::updateSelection);
    connect(m_selectAll, &SelectAllProxyModel::globalCheckStateChanged, this,
            &CFilterSelectionPopup::updateSelection);
    connect(m_search, &QLineEdit::textEdited, m_sortProxy, &QSortFilterProxyModel::setFilterFixedString);
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_selectAll->setSelectAllText(text.isEmpty() ? tr("(SelectAll)") : tr("(Select visible items)"));
    });
    connect(m_clearThis, &QAction::triggered, this, &CFilterSelectionPopup::clearFilter);
    connect(m_clearAll, &QAction::triggered, this, &CFilterSelectionPopup::clearAllFilters);
    connect(m_selectAll, &SelectAllProxyModel::selectAllChanged, this, [this](Qt::CheckState state) {
        // During a search the state describes just the rows found: with 3 of 40 values visible and
        // ticked, the header is told PartiallyChecked.
        emit selectAllChanged(m_section, m_search->text().isEmpty() ? state : Qt::PartiallyChecked);
    });
    m_search->setFocus();
}

void CFilterSelectionPopup::setSelection(const QVariantList& values)
{
    if (!m_openingSelection.isSharedWith(values))
        m_openingSelection = values;
    // Passed on as received, so a list shared with the value list is recognised without comparing
    // values.
    m_values->setCheckedValues(values);
}

void CFilterSelectionPopup::updateSelection()
{
    // Filling the list at opening changes nothing the header does not know already.
    if (m_opening)
        return;
    // Reads the whole value list, so ticked rows hidden by the search count too. Opened with A and
    // B and both unticked, the popup gives the header A and B again.
    const QVariantList checked = m_values->checkedValues();
    m_header->setSectionFilter(m_section, checked.isEmpty() ? m_openingSelection : checked);
}

void CFilterSelectionPopup::checkEverything()
{
    m_selectAll->setData(m_selectAll->index(0, 0), Qt::Checked, Qt::CheckStateRole);
}

void CFilterSelectionPopup::clearFilter()
{
    emit selectAllChanged(m_section, Qt::Checked);
    checkEverything();
    m_header->setSectionFilter(m_section, m_values->checkedValues());
    close();
}

void CFilterSelectionPopup::clearAllFilters()
{
    // The popup's own ticks go first: they can reach the header through updateSelection, and
    // coming later they would replace the full list it has just restored.
    checkEverything();
    m_header->clearAllFiltersSelectingAll();
    close();
}

void CFilterSelectionPopup::closeEvent(QCloseEvent* event)
{
    // Repeats the fallback of updateSelection at the end, so a popup closed with nothing ticked
    // does not leave the header an empty filter.
    if (m_values->checkedValues().isEmpty())
        m_header->setSectionFilter(m_section, m_openingSelection);
    QWidget::closeEvent(event);
}

// Called when the popup itself loses focus; its children, such as the search field, receive their
// own focus events.
void CFilterSelectionPopup::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    close();
}

void CFilterSelectionPopup::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
}

} // namespace KSUI
