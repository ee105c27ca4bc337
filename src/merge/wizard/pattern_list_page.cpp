/*
 * Lists the patterns that differ, lets the user pick a resolution method for each and opens the
 * merge view for a line by line review. The page owns the entries; the table model works on that
 * same vector, and a proxy sorts and filters it for the view. View indexes must therefore be
 * mapped to the source before their row is used as an entry number. Changes come back through the
 * model's dataChanged signal, which ends in completeChanged, and this refreshes both the Next
 * button and the hint. The static methods hold the rules for completion and for storing the
 * result.
 */
#include "merge/wizard/pattern_list_page.h"

#include "merge/review/pattern_diff_table_model.h"
#include "merge/review/resolution_method.h"
#include "merge/view/dual_sheet.h"
#include "merge/wizard/wizard_frame.h"
#include "ui/kit/delegates/combo_box_item_delegate.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace KS {

// The model receives the address of m_entries, not a copy. Whoever rebuilds the vector has to call
// resetEntries() afterwards, or the model and the proxy go on with rows that no longer match.
PatternListPage::PatternListPage(QWidget* parent, bool excelPreparation)
    : QWizardPage(parent), m_model(new PatternDiffTableModel(&m_entries, this)),
      m_proxy(new KSUI::CGenericFilterProxyModel(this)), m_view(new QTableView(this)),
      m_header(new KSUI::FilterableHeaderView(Qt::Horizontal, m_view)), m_undecidedHint(new QLabel(this)),
      m_excelPreparation(excelPreparation)
{
    setTitle(importPageTitle(tr("Impacted pattern list")));
    m_proxy->setSourceModel(m_model);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_view->setHorizontalHeader(m_header);
    m_view->setModel(m_proxy);
    m_header->setStretchLastSection(true);
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(0, Qt::AscendingOrder);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_view->setMouseTracking(true);
    // Without this policy the view would not emit customContextMenuRequested, and onContextMenu()
    // would never run.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->grabGesture(Qt::TapAndHoldGesture);
    m_header->setFilterEnabled(2, false);
    m_view->setItemDelegateForColumn(2, new KSUI::ComboBoxItemDelegate(m_view));
    m_undecidedHint->setWordWrap(true);
    m_undecidedHint->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addWidget(m_undecidedHint);

    connect(m_proxy, &QAbstractItemModel::modelReset, m_header, &KSUI::FilterableHeaderView::clearAllFilter);
    connect(m_header, &KSUI::FilterableHeaderView::filterUpdated, m_proxy,
            &KSUI::CGenericFilterProxyModel::updateFilter);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &PatternListPage::onDataChanged);
    connect(m_view, &QAbstractItemView::doubleClicked, this, &PatternListPage::onDoubleClicked);
    connect(m_view, &QWidget::customContextMenuRequested, this, &PatternListPage::onContextMenu);
    // Every completeChanged also refreshes the hint, so code that changes a decision needs to emit
    // only this one signal.
    connect(this, &QWizardPage::completeChanged, this, &PatternListPage::updateUndecidedHint);
    connect(m_model, &QAbstractItemModel::modelReset, this, &PatternListPage::updateUndecidedHint);
}

PatternListPage::~PatternListPage() = default;

// Only Customize entries can hold the page back, since the other methods need no decision per
// line. An empty list counts as complete.
bool PatternListPage::entriesComplete(const std::vector<PatternDiffEntry>& entries)
{
    for (const PatternDiffEntry& entry : entries) {
        if (entry.method == ResolutionMethod::Customize && !entry.diff.isFullyDecided())
            return false;
    }
    return true;
}

// Counts lines, not patterns: two Customize entries with 3 and 1 undecided lines give 4, and an
// Ignore entry with 5 undecided lines adds nothing.
int PatternListPage::undecidedRowCount(const std::vector<PatternDiffEntry>& entries)
{
    int count = 0;
    for (const PatternDiffEntry& entry : entries) {
        if (entry.method != ResolutionMethod::Customize)
            continue;
        for (const DiffLine& line : entry.diff.lines) {
            if (line.decision == DecisionState::Undecided)
                ++count;
        }
    }
    return count;
}

void PatternListPage::updateUndecidedHint()
{
    const int count = undecidedRowCount(m_entries);
    m_undecidedHint->setText(
        count > 0 ? tr("%n row(s) left undecided: open the pattern and decide them to go on.", nullptr, count)
                  : QString());
    m_undecidedHint->setVisible(count > 0);
}

bool PatternListPage::isComplete() const
{
    return entriesComplete(m_entries);
}

void PatternListPage::storeResolutions(std::vector<PatternDiffEntry>& entries,
                                       std::map<CQstPatternBuilder*, std::vector<RowValues>>& resolved)
{
    // emplace() below does not overwrite, so without this clear the rows of an earlier pass would
    // win over the new ones.
    resolved.clear();
    for (PatternDiffEntry& entry : entries) {
        if (entry.method == ResolutionMethod::Ignore)
            continue;
        // Has to come before resultRows(), so that the rows are read after the chosen method has
        // been applied to the entry. This is also why the entries are not const.
        entry.applyMethod();
        resolved.emplace(entry.pattern, entry.diff.resultRows());
    }
}

void PatternListPage::resetEntries()
{
    m_model->reset();
    // Comes after the reset, because the proxy's modelReset makes the header clear its filters.
    m_header->setFilterEnabled(2, false);
}

// Expects an index of the source model, as its row is used directly as the position in m_entries.
// With the view sorted, the top row may well be entry 3.
void PatternListPage::openDiffView(const QModelIndex& index)
{
    if (!index.isValid() || m_entries.empty() || index.row() >= int(m_entries.size()))
        return;
    PatternDiffEntry& entry = m_entries[size_t(index.row())];
    if (!entry.pattern)
        return;
    if (m_excelPreparation) {
        openExcelDiffView(index.row());
        return;
    }
    bool changed = false;
    bool accepted = false;
    {
        DualSheet dialog(entry.pattern, &entry.diff, isExcelMode(), this);
        accepted = dialog.exec() == QDialog::Accepted;
        changed = dialog.hasChanges();
    }
    // The entry counts as reviewed once the view has been open, even if it was cancelled. The
    // method changes only after an accepted dialog with changes.
    m_model->setData(index, true, PatternDiffTableModel::ReviewedRole);
    if (accepted && changed) {
        if (entry.method != ResolutionMethod::Customize)
            m_model->setData(index, int(ResolutionMethod::Customize), PatternDiffTableModel::MethodRole);
        emit completeChanged();
    }
}

// Sets the method through column 2 and its text, as an edit in the table would. The resulting
// dataChanged cannot open a second view, because onDataChanged() does that only outside the Excel
// preparation.
void PatternListPage::openExcelDiffView(int row)
{
    const QModelIndex action = m_model->index(row, 2);
    m_model->setData(action, true, PatternDiffTableModel::ReviewedRole);
    PatternDiffEntry& entry = m_entries[size_t(row)];
    bool changed = false;
    bool accepted = false;
    {
        DualSheet dialog(entry.pattern, &entry.diff, true, nullptr);
        accepted = dialog.exec() == QDialog::Accepted;
        changed = dialog.hasChanges();
    }
    // The entries may have been rebuilt while the view was open.
    if (accepted && changed && row < int(m_entries.size())) {
        if (m_entries[size_t(row)].method != ResolutionMethod::Customize)
            m_model->setData(m_model->index(row, 2), resolutionMethodText(ResolutionMethod::Customize),
                             Qt::EditRole);
        emit completeChanged();
    }
}

void PatternListPage::onDoubleClicked(const QModelIndex& index)
{
    // Column 2 holds the method's combo box, so a double click there belongs to the editor and
    // opens no view.
    if (index.row() >= int(m_entries.size()) || index.column() == 2)
        return;
    openDiffView(m_proxy->mapToSource(index));
}

void PatternListPage::onContextMenu(const QPoint& point)
{
    const QModelIndex index = m_view->indexAt(point);
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled) || index.row() >= int(m_entries.size()))
        return;
    QMenu menu(this);
    QAction* open = menu.addAction(tr("Open conflict resolution"));
    // The requested point is in viewport coordinates, hence the viewport's mapToGlobal(). A
    // dismissed menu returns null, which does not equal the action, so nothing opens.
    if (menu.exec(m_view->viewport()->mapToGlobal(point)) == open)
        openDiffView(m_proxy->mapToSource(index));
}

// Outside the Excel preparation, a change reported without roles on a row that now says Customize
// opens the merge view at once. Other changes only have the completion checked again.
void PatternListPage::onDataChanged(const QModelIndex& topLeft, const QModelIndex&, const QVector<int>& roles)
{
    const QVariant method = m_model->data(topLeft, PatternDiffTableModel::MethodRole);
    if (!m_excelPreparation && roles.isEmpty() && method.isValid() &&
        method.toInt() == ResolutionMethod::Customize) {
        openDiffView(topLeft);
        return;
    }
    emit completeChanged();
}

} // namespace KS
