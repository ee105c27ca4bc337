/*
 * Lets the user choose which items of a pivot field are shown, or sort the field. openFor() loads
 * the filter's items as rows under one header row, and each row carries its item index and stored
 * state in data roles. The list keeps the header's check state in step with its visible rows,
 * while the popup switches between check boxes and single choice. Nothing reaches the filter until
 * OK, which collects the rows and calls setItems(), or a sort button, which sets the order and
 * lays out again. Code that changes rows blocks the list's signals, since itemChanged is what
 * drives the header and the OK button.
 */
#include "ui/sheetview/editors/pivot_filter_popup.h"

#include "core/localization/localization.h"
#include "core/number/units.h"
#include "sheet/pivot/pivot_field_filter.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/workbook/workbook.h"
#include "ui/sheetview/sheet_view.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSizeGrip>
#include <QStyleFactory>
#include <QToolBar>
#include <QVBoxLayout>

namespace KS {

CCheckableListWidget::CCheckableListWidget(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    // The header is the single top-level item, and all other rows are its children. Without
    // indentation or root decoration the tree looks like a flat list.
    m_top = new QTreeWidgetItem(this);
    m_top->setFlags(m_top->flags() | Qt::ItemIsUserCheckable);
    QFont bold = m_top->font(0);
    bold.setWeight(75);
    m_top->setFont(0, bold);
    m_top->setCheckState(0, Qt::Unchecked);
    m_top->setData(0, TopItemRole, true);
    m_top->setText(0, loadString("strPivotFilterAll"));
    expandAll();
    connect(this, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int) { onItemChanged(item); });
}

void CCheckableListWidget::addItem(QTreeWidgetItem* child)
{
    // Replaces any earlier mark, so that the role tells the header from ordinary rows. The tree
    // takes ownership of the child through addChild().
    child->setData(0, TopItemRole, false);
    m_top->addChild(child);
    m_top->setExpanded(true);
}

int CCheckableListWidget::itemCount() const
{
    return m_top->childCount();
}

QTreeWidgetItem* CCheckableListWidget::item(int index) const
{
    return index >= 0 && index < m_top->childCount() ? m_top->child(index) : nullptr;
}

void CCheckableListWidget::clearItems()
{
    // Deletes the rows, so pointers to them, such as the popup's m_clicked, must be dropped as
    // well.
    const QSignalBlocker blocker(this);
    qDeleteAll(m_top->takeChildren());
}

void CCheckableListWidget::resetAllItemText()
{
    m_top->setText(0, loadString("strPivotFilterAll"));
}

// Sums up the visible rows only: of three rows checked, checked and unchecked the result is
// partial, but with the last one hidden it is Checked. With no visible row it is Checked too.
Qt::CheckState CCheckableListWidget::allItemsState() const
{
    bool anyChecked = false, anyUnchecked = false;
    for (int i = 0; i < m_top->childCount(); ++i) {
        const QTreeWidgetItem* child = m_top->child(i);
        if (child->isHidden())
            continue;
        if (child->checkState(0) == Qt::Checked)
            anyChecked = true;
        else
            anyUnchecked = true;
        if (anyChecked && anyUnchecked)
            return Qt::PartiallyChecked;
    }
    return anyUnchecked ? Qt::Unchecked : Qt::Checked;
}

void CCheckableListWidget::updateAllItemState()
{
    // Blocked because a changed header would come back through onItemChanged() and overwrite the
    // rows, turning a partial state into all unchecked.
    const QSignalBlocker blocker(this);
    m_top->setCheckState(0, allItemsState());
}

void CCheckableListWidget::checkChilds(QTreeWidgetItem* item, Qt::CheckState state)
{
    const QSignalBlocker blocker(this);
    for (int i = 0; item && i < item->childCount(); ++i)
        item->child(i)->setCheckState(0, state);
}

// Rows hidden by the search keep their state, so ticking the header during a search for "ab"
// changes only the rows that match.
void CCheckableListWidget::checkVisibleChilds(QTreeWidgetItem* item, Qt::CheckState state)
{
    const QSignalBlocker blocker(this);
    for (int i = 0; item && i < item->childCount(); ++i) {
        if (!item->child(i)->isHidden())
            item->child(i)->setCheckState(0, state);
    }
}

void CCheckableListWidget::hideCheckBoxes()
{
    const QSignalBlocker blocker(this);
    m_top->setCheckState(0, Qt::Checked);
    m_top->setCheckState(0, allItemsState());
    // Without check-state data no item draws a box.
    m_top->setData(0, Qt::CheckStateRole, QVariant());
    for (int i = 0; i < m_top->childCount(); ++i)
        m_top->child(i)->setData(0, Qt::CheckStateRole, QVariant());
}

void CCheckableListWidget::filterSelection(const QString& text)
{
    const QSignalBlocker blocker(this);
    m_top->setText(0, loadString(text.isEmpty() ? "strPivotFilterAll" : "strFilterSelectVisibleItems"));
    for (int i = 0; i < m_top->childCount(); ++i) {
        QTreeWidgetItem* child = m_top->child(i);
        // An empty search shows all rows again; otherwise a row stays if its text contains the
        // search text in any letter case.
        child->setHidden(!text.isEmpty() && !child->text(0).contains(text, Qt::CaseInsensitive));
    }
}

void CCheckableListWidget::onItemChanged(QTreeWidgetItem* item)
{
    if (item == m_top) {
        // A click on the header passes its state down, and anything but Checked clears the rows.
        // Any other row passes its change up instead.
        checkVisibleChilds(m_top, m_top->checkState(0) == Qt::Checked ? Qt::Checked : Qt::Unchecked);
        return;
    }
    updateAllItemState();
}

CPivotFilterPopup::CPivotFilterPopup(QWidget* parent) : QWidget(parent, Qt::SubWindow)
{
    setAutoFillBackground(true);
    // Owned by this popup, since a widget does not take ownership of the style it is given.
    m_toolStyle.reset(QStyleFactory::create(QStringLiteral("Windows")));
    m_toolBar = new QToolBar(QStringLiteral("Actions"), this);
    m_toolBar->setOrientation(Qt::Vertical);
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->setIconSize(QSize(scaleFrom96Dpi(16), scaleFrom96Dpi(16)));
    if (m_toolStyle)
        m_toolBar->setStyle(m_toolStyle.get());
    m_sortAZ = m_toolBar->addAction(QIcon(QStringLiteral(":/images/Icone_AZ_Sort")), QString());
    m_sortZA = m_toolBar->addAction(QIcon(QStringLiteral(":/images/Icone_ZA_Sort")), QString());
    m_search = new QLineEdit(this);
    m_search->setClearButtonEnabled(true);
    m_list = new CCheckableListWidget(this);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_multiple = new QCheckBox(this);
    m_ok = new QPushButton(this);
    m_cancel = new QPushButton(this);
    auto* grip = new QSizeGrip(this);
    grip->setFixedSize(scaleFrom96Dpi(10), scaleFrom96Dpi(10));

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    const int margin = scaleFrom96Dpi(7);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(scaleFrom96Dpi(5));
    layout->addWidget(m_toolBar);
    layout->addWidget(m_search);
    layout->addWidget(m_list);
    layout->addWidget(m_multiple);
    layout->addLayout(buttons);
    layout->addWidget(grip, 0, Qt::AlignRight);
    setMinimumSize(scaleFrom96Dpi(200), scaleFrom96Dpi(400));
    retranslate();

    connect(m_multiple, &QCheckBox::stateChanged, this, &CPivotFilterPopup::onModeChanged);
    connect(m_cancel, &QPushButton::pressed, this, &QWidget::close);
    connect(m_ok, &QPushButton::pressed, this, &CPivotFilterPopup::onOkClicked);
    // Remembers the last clicked row as the answer for single choice; the header is no item and
    // cannot be one.
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        if (item != m_list->topItem())
            m_clicked = item;
    });
    // Connected after the list's own handler, which therefore runs first: on a header click the
    // rows already have their new state when the button is updated.
    connect(m_list, &QTreeWidget::itemChanged, this, &CPivotFilterPopup::updateOkButton);
    // textEdited reports only edits by the user, so clearing the field from reset() does not run
    // the filter.
    connect(m_search, &QLineEdit::textEdited, this, &CPivotFilterPopup::filterSelection);
    connect(m_sortAZ, &QAction::triggered, this, &CPivotFilterPopup::sortAscending);
    connect(m_sortZA, &QAction::triggered, this, &CPivotFilterPopup::sortDescending);
}

// Left to itself, the toolbar would go in the QWidget destructor, which runs after the m_toolStyle
// member has been destroyed.
CPivotFilterPopup::~CPivotFilterPopup()
{
    // The toolbar uses the style until it is gone.
    delete m_toolBar;
}

void CPivotFilterPopup::retranslate()
{
    m_sortAZ->setText(loadString("strSortAZStrings"));
    m_sortZA->setText(loadString("strSortZAStrings"));
    m_multiple->setText(loadString("strFilterSelectMultipleItems"));
    m_search->setPlaceholderText(loadString("strSearchLineContains"));
    m_ok->setText(loadString("strOK"));
    m_cancel->setText(loadString("strCancel"));
    // A new header caption would otherwise arrive as a changed item and push the header's state
    // down to the rows.
    const QSignalBlocker blocker(m_list);
    if (m_search->text().isEmpty())
        m_list->resetAllItemText();
    else
        m_list->topItem()->setText(0, loadString("strFilterSelectVisibleItems"));
}

void CPivotFilterPopup::reset()
{
    m_search->clear();
    // Points to one of the rows that are deleted next.
    m_clicked = nullptr;
    m_list->clearItems();
    {
        const QSignalBlocker blocker(m_list);
        m_list->resetAllItemText();
    }
    m_filter = nullptr;
    // The size grip may have enlarged the popup for the previous cell.
    resize(minimumSize());
}

bool CPivotFilterPopup::isAxisField() const
{
    // Without a filter or a field the answer is false, so the popup is laid out as for a field off
    // these two axes.
    const PivotField* field = m_filter ? m_filter->pivotField() : nullptr;
    return field && (field->axis == 1 || field->axis == 2);
}

bool CPivotFilterPopup::allowsMultiple() const
{
    const PivotField* field = m_filter ? m_filter->pivotField() : nullptr;
    return field && field->multipleItemSelectionAllowed;
}

void CPivotFilterPopup::updateMode()
{
    if (isAxisField()) {
        m_toolBar->show();
        m_multiple->hide();
        applyStoredSelection();
    } else {
        m_toolBar->hide();
        m_multiple->show();
    }
}

// Sets the rows back to the state they were loaded with, so ticks made since openFor() are lost.
void CPivotFilterPopup::applyStoredSelection()
{
    {
        const QSignalBlocker blocker(m_list);
        for (int i = 0; i < m_list->itemCount(); ++i) {
            QTreeWidgetItem* child = m_list->item(i);
            child->setCheckState(0, child->data(0, ShownRole).toBool() ? Qt::Checked : Qt::Unchecked);
        }
    }
    // Writing a state to the header also gives it back the box that hideCheckBoxes() took away.
    m_list->updateAllItemState();
}

void CPivotFilterPopup::openFor(CPivotFieldFilter* filter, const Cell& cell)
{
    reset();
    // Has to be set before updateMode(), which asks the filter for the field's axis. The filter is
    // not owned.
    m_filter = filter;
    m_cell = cell;
    updateMode();
    if (!filter)
        return;
    const std::vector<PivotFilterItem> items = filter->items();
    {
        // Keeps half-filled rows from updating the header and the OK button; both are brought up
        // to date at the end.
        const QSignalBlocker blocker(m_list);
        for (const PivotFilterItem& entry : items) {
            auto* child = new QTreeWidgetItem;
            child->setFlags(child->flags() | Qt::ItemIsUserCheckable);
            child->setData(0, IndexRole, entry.itemIndex);
            child->setData(0, ShownRole, entry.shown);
            child->setText(0, entry.text);
            child->setCheckState(0, entry.shown ? Qt::Checked : Qt::Unchecked);
            m_list->addItem(child);
        }
    }
    if (items.empty())
        return;
    {
        const QSignalBlocker blocker(m_list);
        // Sorted once by text, then switched off so that later changes do not move rows. The
        // position in the list no longer matches the filter's order, which is why each row carries
        // its item index.
        m_list->setSortingEnabled(true);
        m_list->sortByColumn(0, Qt::AscendingOrder);
        m_list->setSortingEnabled(false);
    }
    if (isAxisField()) {
        m_list->updateAllItemState();
    } else {
        if (allowsMultiple()) {
            applyStoredSelection();
            m_list->updateAllItemState();
        } else {
            m_list->hideCheckBoxes();
        }
        // The rows are already in the right mode; a signal here would make onModeChanged() set
        // them up a second time.
        const QSignalBlocker blocker(m_multiple);
        m_multiple->setCheckState(allowsMultiple() ? Qt::Checked : Qt::Unchecked);
    }
    updateOkButton();
}

void CPivotFilterPopup::onModeChanged(int state)
{
    if (state == Qt::Checked)
        applyStoredSelection();
    else
        m_list->hideCheckBoxes();
    updateOkButton();
}

void CPivotFilterPopup::updateOkButton()
{
    // Without check boxes a click picks the item; OK stays usable.
    const bool boxes = m_list->topItem()->data(0, Qt::CheckStateRole).isValid();
    // With boxes shown, at least one visible row must be checked, so that a search cannot be
    // confirmed with all its matches unchecked.
    m_ok->setEnabled(!boxes || m_list->allItemsState() != Qt::Unchecked);
}

void CPivotFilterPopup::filterSelection(const QString& text)
{
    {
        const QSignalBlocker blocker(m_list);
        m_list->filterSelection(text);
    }
    // Writing the header's state gives it a box, so a field limited to single choice is left alone
    // while the check box is off.
    if (allowsMultiple() || isAxisField() || m_multiple->isChecked())
        m_list->updateAllItemState();
    updateOkButton();
}

void CPivotFilterPopup::onOkClicked()
{
    if (!m_filter) {
        close();
        return;
    }
    CWorkbook* workbook = m_filter->workbook();
    // Axis fields have the check box hidden and work with several items regardless of it.
    const bool multiple = isAxisField() || m_multiple->isChecked();
    std::vector<PivotFilterItem> entries;
    for (int i = 0; i < m_list->itemCount(); ++i) {
        const QTreeWidgetItem* child = m_list->item(i);
        PivotFilterItem entry;
        entry.text = child->text(0);
        entry.itemIndex = child->data(0, IndexRole).toInt();
        // Hidden rows are collected too, with the check state they had before the search. In
        // single choice only the clicked row is shown.
        entry.shown = multiple ? child->checkState(0) == Qt::Checked : child == m_clicked;
        entries.push_back(entry);
    }
    // Single choice with no row clicked stores nothing and just closes. The workbook is told
    // before the filter changes.
    if (multiple || m_clicked) {
        if (workbook)
            workbook->pivotFilterChanged(m_cell, loadString("strFilter"));
        // Multiple mode keeps the field's own flag; a single choice stores false.
        m_filter->setItems(entries, multiple ? allowsMultiple() : false);
    }
    close();
}

// Stores the order in the field and lays the table out again. Ticks changed in the list are
// dropped, because setItems() is not called.
void CPivotFilterPopup::applySort(int order)
{
    if (!m_filter)
        return;
    if (CWorkbook* workbook = m_filter->workbook())
        workbook->pivotFilterChanged(m_cell, loadString("strFilter"));
    if (PivotField* field = m_filter->pivotField())
        field->sortType = quint8(order);
    m_filter->relayout();
    close();
}

void CPivotFilterPopup::sortAscending()
{
    applySort(1);
}

void CPivotFilterPopup::sortDescending()
{
    applySort(2);
}

void CPivotFilterPopup::closeEvent(QCloseEvent* event)
{
    // Runs however the popup is closed, by Cancel as well as OK, and ends the grid's editing. What
    // the user ticked was stored earlier in onOkClicked(), or not at all.
    if (auto* grid = qobject_cast<CSheetView*>(parentWidget()))
        grid->commitEditing();
    QWidget::closeEvent(event);
    // Cleared last; with no filter, OK only closes and the sort actions do nothing until the next
    // openFor().
    m_filter = nullptr;
}

} // namespace KS
