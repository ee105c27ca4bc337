/*
 * Lets the user settle the differences of one pattern line by line, with the remote, local and
 * merged versions in three grids that scroll, select and zoom together. Decisions are written
 * straight into the caller's PatternDiff, which must outlive the dialog. After a decision, a
 * snapshot goes to the history, then the merge sheet, the grids and the chips are brought up to
 * date; undo and redo restore a snapshot and repeat that refresh without adding one. Filters set
 * the same flags on all three sheets. The scroll, selection and zoom handlers share m_coupling,
 * which keeps them from answering their own changes.
 */
#include "merge/view/dual_sheet.h"

#include "merge/view/filter_widget.h"
#include "merge/view/invalid_values_dialog.h"
#include "merge/view/merge_resources.h"
#include "merge/view/pattern_diff_sheet.h"
#include "qst/patterns/pattern_builder.h"
#include "ui/sheetview/sheet_view.h"
#include "ui/sheetview/workbook_view.h"

#include <QAction>
#include <QCursor>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace KS {

namespace {

// The lower bound for the width; updateLegend raises the minimum when the chips' texts need more.
constexpr int kMinimumWidth = 800;

// Colours are written as 0xRRGGBB. QColor ignores the alpha of a QRgb, so the zero top byte does
// not make a chip transparent.
struct ChipSpec
{
    QRgb color;
    const char* icon;
};

// In chip order: conflict, new, accepted, rejected, undecided, common, clear.
const ChipSpec kChips[DualSheet::ChipCount] = {
    {0xF8A422, ":/svgicons/filter"},       {0xF4B183, ":/svgicons/filter"}, {0xA9D18E, ":/svgicons/filter"},
    {0xC00000, ":/svgicons/filter"},       {0xBEA9A9, ":/svgicons/filter"}, {0x5B9BD5, ":/svgicons/filter"},
    {0x7F7F7F, ":/svgicons/clear_filter"},
};

// Looks the state up without inserting it; a state missing from the map counts as 0.
int countOf(const std::map<DiffState, int>& counts, DiffState state)
{
    const auto it = counts.find(state);
    return it == counts.end() ? 0 : it->second;
}

int countOf(const std::map<DecisionState, int>& counts, DecisionState decision)
{
    const auto it = counts.find(decision);
    return it == counts.end() ? 0 : it->second;
}

// Gives, for example, "Undo (Ctrl+Z)" when the shortcut is Ctrl+Z.
QString withShortcut(const QString& text, const QKeySequence& keys)
{
    return text + QStringLiteral(" (") + keys.toString(QKeySequence::PortableText) + QLatin1Char(')');
}

CWorkbookView* makeView(CWorkbook& workbook, QWidget* parent)
{
    if (auto* view = dynamic_cast<CWorkbookView*>(workbook.createView(parent)))
        return view;
    // Without an installed view factory the grid is built here.
    return new CWorkbookView(&workbook, parent);
}

} // namespace

// The order of the steps matters: the sheets are created and laid out, then filled, then shown in
// views, and the views are coupled once all three exist. The decisions the diff arrives with
// become the first history entry, to which reject and hasChanges refer back.
DualSheet::DualSheet(CQstPatternBuilder* pattern, PatternDiff* diff, bool excelMode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint), m_diff(diff)
{
    initMergeResources();
    const QString addition = pattern->addLine ? tr("Addition") : tr("No Addition");
    const QString suppression = pattern->delLine ? tr("Suppression") : tr("No Suppression");
    setWindowTitle(tr("Pattern diff : \"%1\"").arg(pattern->name()) + QStringLiteral(" (") + addition +
                   QLatin1Char('/') + suppression + QLatin1Char(')'));
    setMinimumSize(kMinimumWidth, 600);

    auto* layout = new QVBoxLayout(this);
    auto* legend = new QHBoxLayout;
    using Slot = void (DualSheet::*)();
    // Index i picks the icon and colour in kChips, the slot here and the chip named by the enum,
    // so a change of order has to be made in all three.
    const Slot chipSlots[ChipCount] = {&DualSheet::filterConflicts, &DualSheet::filterNew,
                                       &DualSheet::filterAccepted,  &DualSheet::filterRejected,
                                       &DualSheet::filterUndecided, &DualSheet::filterCommon,
                                       &DualSheet::clearFilter};
    for (int i = 0; i < ChipCount; ++i) {
        m_chips[i] = new FilterWidget(QString::fromLatin1(kChips[i].icon), QColor(kChips[i].color), this);
        connect(m_chips[i], &FilterWidget::clicked, this, chipSlots[i]);
        legend->addWidget(m_chips[i]);
    }
    layout->addLayout(legend);

    auto* toolBar = new QToolBar(this);
    m_undoAction = toolBar->addAction(QIcon(QStringLiteral(":/svgicons/undo")), tr("Undo"));
    m_undoAction->setShortcut(QKeySequence::Undo);
    m_undoAction->setToolTip(withShortcut(tr("Undo"), m_undoAction->shortcut()));
    m_redoAction = toolBar->addAction(QIcon(QStringLiteral(":/svgicons/redo")), tr("Redo"));
    m_redoAction->setShortcut(QKeySequence::Redo);
    m_redoAction->setToolTip(withShortcut(tr("Redo"), m_redoAction->shortcut()));
    m_resetAllAction =
        toolBar->addAction(QIcon(QStringLiteral(":/svgicons/reset_all_decisions")), tr("Reset all"));
    m_acceptLocalAction =
        toolBar->addAction(QIcon(QStringLiteral(":/svgicons/accept_all_local")), tr("Accept local"));
    m_acceptRemoteAction =
        toolBar->addAction(QIcon(QStringLiteral(":/svgicons/accept_all_distant")), tr("Accept remote"));
    m_showInvalidValuesAction = toolBar->addAction(tr("Show invalid Values"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(toolBar);

    auto* warning = new QLabel(tr("Warning: formula and conditioning may not reflect the reality. Once "
                                  "validated, the correct values will be displayed."),
                               this);
    warning->setWordWrap(true);
    layout->addWidget(warning);

    // A pattern without a sheet gives a null host, which is passed on to the three workbooks as it
    // is.
    CWorkbook* host = pattern->sheet() ? pattern->sheet()->workbook() : nullptr;
    struct Side
    {
        PatternDiffWorkbook* workbook;
        QString name;
        int side;
    };
    const Side sides[3] = {
        {&m_localWorkbook, excelMode ? tr("Your document") : tr("Your version"), PatternDiffSheet::Local},
        {&m_remoteWorkbook, excelMode ? tr("Excel file") : tr("Their version"), PatternDiffSheet::Remote},
        {&m_mergeWorkbook, tr("Merge"), PatternDiffSheet::Merge},
    };
    for (const Side& s : sides) {
        auto* sheet = static_cast<PatternDiffSheet*>(s.workbook->insertSheet(s.name, -1));
        sheet->setSide(s.side);
        s.workbook->setSelectionMode(0);
        // The callbacks capture the dialog, which is possible because the workbooks are its own
        // members and go away with it.
        s.workbook->activeSheetCallback = [this](CSheet* changed, bool) {
            onUserSelectionChange(changed, false);
        };
        s.workbook->changedCallback = [this] { onZoomChanged(); };
        // Decisions are taken on the local or remote grid; the merge grid shows their result and
        // gets no menu.
        if (s.side != PatternDiffSheet::Merge)
            s.workbook->cellMenuCallback = [this](const Cell& cell) { return displayContextMenu(cell); };
        s.workbook->hostWorkbook = host;
    }
    if (excelMode) {
        localSheet()->tabColor = QColor(0x20, 0xAF, 0xD0);
        remoteSheet()->tabColor = QColor(0x78, 0xC0, 0x94);
    }
    mergeSheet()->tabColor = QColor(0x20, 0xAF, 0xD0);
    // Every sheet is laid out from the same pattern before any rows are loaded, which lets a row
    // number mean the same line in all three grids.
    for (PatternDiffSheet* sheet : sheets())
        sheet->layOutPattern(pattern);
    localSheet()->loadRows(diff);
    // Only the remote load's result is kept, so the invalid values listed to the user are those of
    // the remote side.
    m_invalidValues = remoteSheet()->loadRows(diff);
    mergeSheet()->loadRows(diff);

    m_localView = makeView(m_localWorkbook, this);
    m_remoteView = makeView(m_remoteWorkbook, this);
    m_mergeView = makeView(m_mergeWorkbook, this);
    m_sideSplitter = new QSplitter(Qt::Horizontal, this);
    // The remote view is added first and so comes before the local one, with the merge view
    // beneath both.
    m_sideSplitter->addWidget(m_remoteView);
    m_sideSplitter->addWidget(m_localView);
    m_mainSplitter = new QSplitter(Qt::Vertical, this);
    m_mainSplitter->addWidget(m_sideSplitter);
    m_mainSplitter->addWidget(m_mergeView);
    layout->addWidget(m_mainSplitter, 1);

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    // Ok leaves the decisions in the diff as they stand, while Cancel goes through the dialog's
    // own reject, which rolls them back.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DualSheet::reject);
    layout->addWidget(buttons);

    // A call couples one direction only, so three grids need six calls. The grid that moves
    // updates the other two directly, because m_coupling blocks any relay through a neighbour.
    coupleViews(m_localView, m_remoteView);
    coupleViews(m_remoteView, m_localView);
    coupleViews(m_localView, m_mergeView);
    coupleViews(m_mergeView, m_localView);
    coupleViews(m_remoteView, m_mergeView);
    coupleViews(m_mergeView, m_remoteView);

    connect(m_undoAction, &QAction::triggered, this, &DualSheet::undo);
    connect(m_redoAction, &QAction::triggered, this, &DualSheet::redo);
    connect(m_resetAllAction, &QAction::triggered, this, &DualSheet::cancelAllDecision);
    connect(m_acceptLocalAction, &QAction::triggered, this, &DualSheet::acceptAllLocal);
    connect(m_acceptRemoteAction, &QAction::triggered, this, &DualSheet::acceptAllRemote);
    m_showInvalidValuesAction->setVisible(!m_invalidValues.empty());
    connect(m_showInvalidValuesAction, &QAction::triggered, this, &DualSheet::showInvalidValues);

    updateLegend();
    // Stores the starting state as entry 0, which leaves Undo disabled until a decision is made.
    pushHistory();
    for (CWorkbookView* view : {m_remoteView, m_localView, m_mergeView}) {
        view->rebuildTabs();
        view->show();
    }
}

// The workbooks are members and are destroyed right after this body, but child widgets are deleted
// only later, by the QWidget destructor. Without the explicit delete, the views would outlive
// their workbooks. The splitter owns the three views through the nested side splitter, so one
// delete removes them all.
DualSheet::~DualSheet()
{
    // The grids go before the workbooks they show.
    delete m_mainSplitter;
    m_mainSplitter = nullptr;
}

PatternDiffSheet* DualSheet::localSheet() const
{
    return m_localWorkbook.diffSheet();
}

PatternDiffSheet* DualSheet::remoteSheet() const
{
    return m_remoteWorkbook.diffSheet();
}

PatternDiffSheet* DualSheet::mergeSheet() const
{
    return m_mergeWorkbook.diffSheet();
}

std::vector<PatternDiffSheet*> DualSheet::sheets() const
{
    return {localSheet(), remoteSheet(), mergeSheet()};
}

// Passes changes from a to b. If a scrolls to 12, b is moved to 12 under m_coupling, so the
// handlers fired by b return at once; the flag is then cleared and a's own connection to the third
// grid does the same there.
void DualSheet::coupleViews(CWorkbookView* a, CWorkbookView* b)
{
    QScrollBar* av = a->verticalBar();
    QScrollBar* bv = b->verticalBar();
    QScrollBar* ah = a->horizontalBar();
    QScrollBar* bh = b->horizontalBar();
    // One scroll position for the three grids: the value guard stops the echo.
    connect(av, &QScrollBar::valueChanged, b, [this, b, bv](int value) {
        if (m_coupling || bv->value() == value)
            return;
        m_coupling = true;
        b->rowScrollSliderMoved(value);
        bv->setValue(value);
        m_coupling = false;
    });
    // QScrollBar clamps a value to its range, so the ranges must agree for the positions to agree.
    // The opposite connection does not loop, since rangeChanged is emitted only on a real change.
    connect(av, &QScrollBar::rangeChanged, bv, &QScrollBar::setRange);
    connect(ah, &QScrollBar::valueChanged, b, [this, b, bh](int value) {
        if (m_coupling || bh->value() == value)
            return;
        m_coupling = true;
        b->colScrollSliderMoved(value);
        bh->setValue(value);
        m_coupling = false;
    });
    connect(ah, &QScrollBar::rangeChanged, bh, &QScrollBar::setRange);
    connect(a->sheetView(), &CSheetView::colHeaderResized, b->sheetView(), &CSheetView::resizeColHeader);
    connect(a->sheetView(), &CSheetView::rowHeaderResized, b->sheetView(), &CSheetView::resizeRowHeader);
}

// ---- decisions

void DualSheet::setDecision(const Cell& cell, DecisionState decision)
{
    // The local copy resolves rows of the remote grid too, as both sheets were laid out from the
    // same pattern.
    const CQstPatternBuilder* copy = localSheet()->copy();
    const int line = copy->lineOfRow(cell.row()).line;
    if (line < 1 || line > int(m_diff->lines.size()))
        return;
    m_diff->lines[size_t(line - 1)].decision = decision;
    // The snapshot is read from the diff, so it has to be taken after the decision is set.
    pushHistory();
    // Only the decided line of the merged copy changes.
    mergeSheet()->writeLine(line - 1);
    refreshGrids();
    updateLegend();
}

// Expects the caller to have changed the diff already. The whole bulk change becomes one history
// entry, so a single Undo takes it back.
void DualSheet::afterBulkChange()
{
    pushHistory();
    mergeSheet()->writeAllLines();
    refreshGrids();
    updateLegend();
}

void DualSheet::cancelAllDecision()
{
    m_diff->cancelAllDecisions();
    afterBulkChange();
}

void DualSheet::acceptAllLocal()
{
    m_diff->acceptLocal(true, false);
    afterBulkChange();
}

void DualSheet::acceptAllRemote()
{
    m_diff->acceptRemote(true, false);
    afterBulkChange();
}

// Both sides are accepted before the one call to afterBulkChange, so Undo reverts them together.
// The two flags are the reverse of those passed by acceptAllLocal and acceptAllRemote.
void DualSheet::acceptAllNew()
{
    m_diff->acceptRemote(false, true);
    m_diff->acceptLocal(false, true);
    afterBulkChange();
}

void DualSheet::refreshGrids()
{
    for (CWorkbookView* view : {m_localView, m_remoteView, m_mergeView}) {
        if (view && view->sheetView())
            view->sheetView()->refresh();
    }
}

// ---- history

void DualSheet::pushHistory()
{
    // A new decision after an undo drops the entries that could have been redone: with five
    // entries and index 2, entries 3 and 4 go and the new one becomes entry 3.
    if (m_historyIndex + 1 < int(m_history.size()))
        m_history.erase(m_history.begin() + (m_historyIndex + 1), m_history.end());
    // An entry holds the full set of decisions, not a difference, so moving to it needs no replay
    // of the steps between.
    m_history.push_back(m_diff->decisions());
    m_historyIndex = int(m_history.size()) - 1;
    updateUndoRedoBtn();
}

// Entry 0 is the starting state, so Undo needs an index above 0 and Redo needs an entry after the
// current one.
void DualSheet::updateUndoRedoBtn()
{
    m_redoAction->setEnabled(m_historyIndex + 1 < int(m_history.size()));
    m_undoAction->setEnabled(m_historyIndex > 0);
}

// Only the index moves, and the later entries stay for redo. All merge lines are rewritten because
// a step may cover a bulk change.
void DualSheet::undo()
{
    if (m_historyIndex > 0) {
        --m_historyIndex;
        m_diff->restoreDecisions(m_history[size_t(m_historyIndex)]);
        mergeSheet()->writeAllLines();
        refreshGrids();
        updateLegend();
    }
    updateUndoRedoBtn();
}

void DualSheet::redo()
{
    if (m_historyIndex + 1 < int(m_history.size())) {
        ++m_historyIndex;
        m_diff->restoreDecisions(m_history[size_t(m_historyIndex)]);
        mergeSheet()->writeAllLines();
        refreshGrids();
        updateLegend();
    }
    updateUndoRedoBtn();
}

// Compares the starting decisions with the current ones rather than counting steps, so a decision
// that was made and then cancelled is no change.
bool DualSheet::hasChanges() const
{
    if (m_history.empty() || m_historyIndex < 0)
        return false;
    const std::vector<int>& first = m_history.front();
    const std::vector<int>& current = m_history[size_t(m_historyIndex)];
    for (size_t i = 0; i < first.size(); ++i) {
        if (i >= current.size() || current[i] != first[i])
            return true;
    }
    return false;
}

// Cancel, Escape and the window's close button arrive here, as QDialog routes them to reject. The
// starting decisions go back into the diff before the dialog closes, and the sheets are not
// redrawn for it.
void DualSheet::reject()
{
    if (!m_history.empty())
        m_diff->restoreDecisions(m_history.front());
    QDialog::reject();
}

// ---- legend and filters

void DualSheet::updateLegend()
{
    const std::map<DiffState, int> states = m_diff->countByState(false);
    const std::map<DecisionState, int> decisions = m_diff->countByDecision();
    // The New chip counts both one-sided states, as its filter shows them.
    const int fresh = countOf(states, DiffState::New) + countOf(states, DiffState::LocalOnly);
    // Common lines are taken off on the footing that they carry an accept decision as well: 6
    // local and 3 remote acceptances with 5 common lines show as 4.
    const int accepted = countOf(decisions, DecisionState::AcceptLocal) +
                         countOf(decisions, DecisionState::AcceptRemote) - countOf(states, DiffState::Common);
    m_chips[ConflictChip]->setText(tr("Conflict (%Ln)", nullptr, countOf(states, DiffState::Conflict)));
    m_chips[NewChip]->setText(tr("New (%Ln)", nullptr, fresh));
    m_chips[AcceptedChip]->setText(tr("Accepted (%Ln)", nullptr, accepted));
    m_chips[RejectedChip]->setText(
        tr("Rejected (%Ln)", nullptr, countOf(decisions, DecisionState::Rejected)));
    m_chips[UndecidedChip]->setText(
        tr("Undecided (%Ln)", nullptr, countOf(decisions, DecisionState::Undecided)));
    m_chips[CommonChip]->setText(tr("Common"));
    m_chips[ClearChip]->setText(tr("ClearFilter"));
    for (int i = 0; i < ChipCount; ++i)
        m_chips[i]->setColor(QColor(kChips[i].color));
    // An explicit minimum size hides the layout's: the chips' texts set it here.
    if (layout())
        setMinimumWidth(std::max(kMinimumWidth, layout()->minimumSize().width()));
}

// Setting the flags and applying them are separate steps, so a slot can change several flags first
// and then call this.
void DualSheet::applyFilter()
{
    for (PatternDiffSheet* sheet : sheets())
        sheet->applyFilters();
}

// The three sheets get equal flags, so that they show the same lines and stay aligned while
// scrolling together.
void DualSheet::setAllFilter(bool shown)
{
    for (PatternDiffSheet* sheet : sheets())
        sheet->setAllFilters(shown);
    applyFilter();
}

// Relies on the enum running without gaps from ConflictChip to CommonChip; the clear chip comes
// after them and is not made bold.
void DualSheet::resetLabelBoldness()
{
    for (int i = ConflictChip; i <= CommonChip; ++i)
        m_chips[i]->setBold(false);
}

// The count only decides whether any flag is turned back on. With 0 all flags stay off; otherwise
// the given states and decisions are enabled on each sheet.
void DualSheet::applyFilter(int count, const std::vector<DiffState>& states,
                            const std::vector<DecisionState>& decisions)
{
    // Old flags are cleared first, so a chip replaces the previous filter instead of adding to it.
    setAllFilter(false);
    resetLabelBoldness();
    if (count > 0) {
        for (PatternDiffSheet* sheet : sheets()) {
            for (DiffState state : states)
                sheet->stateShown[state] = true;
            for (DecisionState decision : decisions)
                sheet->decisionShown[decision] = true;
        }
    }
    applyFilter();
}

void DualSheet::filterConflicts()
{
    applyFilter(countOf(m_diff->countByState(true), DiffState::Conflict), {DiffState::Conflict}, {});
    // Must follow applyFilter, which takes the bold off all the filter chips.
    m_chips[ConflictChip]->setBold(true);
}

// Lines present on one side only are filtered as one group, whichever side they are on.
void DualSheet::filterNew()
{
    const std::map<DiffState, int> states = m_diff->countByState(true);
    applyFilter(countOf(states, DiffState::LocalOnly) + countOf(states, DiffState::New),
                {DiffState::LocalOnly, DiffState::New}, {});
    m_chips[NewChip]->setBold(true);
}

void DualSheet::filterAccepted()
{
    const std::map<DecisionState, int> decisions = m_diff->countByDecision();
    // The sum still includes the common lines that updateLegend takes off, which does no harm here
    // because applyFilter only tests it against zero.
    applyFilter(countOf(decisions, DecisionState::AcceptLocal) +
                    countOf(decisions, DecisionState::AcceptRemote),
                {}, {DecisionState::AcceptLocal, DecisionState::AcceptRemote});
    m_chips[AcceptedChip]->setBold(true);
}

void DualSheet::filterRejected()
{
    applyFilter(countOf(m_diff->countByDecision(), DecisionState::Rejected), {}, {DecisionState::Rejected});
    m_chips[RejectedChip]->setBold(true);
}

void DualSheet::filterUndecided()
{
    applyFilter(countOf(m_diff->countByDecision(), DecisionState::Undecided), {}, {DecisionState::Undecided});
    m_chips[UndecidedChip]->setBold(true);
}

// The flags are cleared before filterCommonLine because that method inverts the Common flag it
// finds. Starting from cleared flags, a repeated click shows the common lines again instead of
// hiding them.
void DualSheet::filterCommon()
{
    for (PatternDiffSheet* sheet : sheets())
        sheet->setAllFilters(false);
    resetLabelBoldness();
    filterCommonLine();
    m_chips[CommonChip]->setBold(true);
    applyFilter();
}

void DualSheet::filterCommonLine()
{
    // Read once before the loop, which overwrites the flag; reading it inside would invert a value
    // already changed. If common lines were shown, all three sheets end up hiding them.
    const bool commonShown = localSheet()->stateShown[DiffState::Common];
    for (PatternDiffSheet* sheet : sheets()) {
        sheet->setAllFilters(false);
        sheet->stateShown[DiffState::Conflict] = false;
        sheet->stateShown[DiffState::LocalOnly] = false;
        sheet->stateShown[DiffState::New] = false;
        sheet->stateShown[DiffState::Common] = !commonShown;
    }
    applyFilter();
}

// Resets the sheets' own filters and leaves no chip bold, the clear chip included.
void DualSheet::clearFilter()
{
    for (PatternDiffSheet* sheet : sheets())
        sheet->clearFilters();
    resetLabelBoldness();
    applyFilter();
}

// ---- invalid values

void DualSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The zero timer waits for the event loop, so the modal list opens after this event has been
    // handled rather than blocking inside it. It is started again each time the dialog is shown.
    if (!m_invalidValues.empty())
        QTimer::singleShot(0, this, &DualSheet::showInvalidValues);
}

void DualSheet::showInvalidValues()
{
    if (m_invalidValues.empty())
        return;
    KSUI::InvalidImportValuesDialog dialog(m_invalidValues, this);
    dialog.exec();
}

// ---- menu, selection and zoom

bool DualSheet::displayContextMenu(const Cell& cell)
{
    // False is returned only for a sheet of another type. A locked row, a row without a line and a
    // common line return true although no menu opens.
    auto* sheet = dynamic_cast<PatternDiffSheet*>(cell.sheet);
    if (!sheet)
        return false;
    if (sheet->isLineLocked(cell.row()))
        return true;
    const DiffLine* line = sheet->lineAtRow(cell.row());
    if (!line || line->state == DiffState::Common)
        return true;
    QMenu menu(this);
    const Cell at = cell;
    // The entries follow what each side has: a LocalOnly line has no remote version to accept, a
    // New line has no local one, and only these one-sided lines can be rejected. An undecided New
    // line thus offers "Accept their" and "Reject", while a decided conflict offers both versions
    // and "Cancel Decision".
    if (line->state != DiffState::LocalOnly)
        connect(menu.addAction(tr("Accept their")), &QAction::triggered, this,
                [this, at] { setDecision(at, DecisionState::AcceptRemote); });
    if (line->state != DiffState::New)
        connect(menu.addAction(tr("Accept Working copy")), &QAction::triggered, this,
                [this, at] { setDecision(at, DecisionState::AcceptLocal); });
    if (line->state == DiffState::New || line->state == DiffState::LocalOnly)
        connect(menu.addAction(tr("Reject")), &QAction::triggered, this,
                [this, at] { setDecision(at, DecisionState::Rejected); });
    if (line->decision != DecisionState::Undecided)
        connect(menu.addAction(tr("Cancel Decision")), &QAction::triggered, this,
                [this, at] { setDecision(at, DecisionState::Undecided); });
    // Blocks until the menu closes, so the chosen action runs while the menu on the stack still
    // exists.
    menu.exec(QCursor::pos());
    return true;
}

// Widens a selection in one grid to the whole pattern line and repeats it in all three. Only the
// first cell of the first range decides which line is meant.
void DualSheet::onUserSelectionChange(CSheet* sheet, bool)
{
    if (m_coupling || !sheet || sheet->selection().ranges().empty() || !m_localView)
        return;
    const CQstPatternBuilder* copy = localSheet()->copy();
    const CellAddress first = sheet->selection().ranges().front().first;
    const int line = copy->lineOfRow(cellRow(first)).line;
    if (line < 1 || line > copy->lineCount())
        return;
    const int h = copy->lineHeight();
    const int top = cellRow(copy->range().first) + (line - 1) * h;
    // setSelection can call back into this method for each grid; the flag makes those calls return
    // at once.
    m_coupling = true;
    for (CWorkbookView* view : {m_remoteView, m_localView, m_mergeView}) {
        // The rows are shared, but the columns are taken from the copy shown in each grid.
        const CQstPatternBuilder* shown =
            static_cast<PatternDiffWorkbook*>(view->workbook())->diffSheet()->copy();
        view->sheetView()->setSelection(cellColumn(shown->extent().first), top,
                                        cellColumn(shown->extent().last), top + h - 1, false, true, false,
                                        false);
    }
    m_coupling = false;
}

void DualSheet::onZoomChanged()
{
    // The callbacks are installed while the constructor is still inserting sheets, so one of them
    // may not exist yet.
    if (m_coupling || !localSheet() || !remoteSheet() || !mergeSheet())
        return;
    const int zl = localSheet()->zoomPercent();
    const int zr = remoteSheet()->zoomPercent();
    const int zm = mergeSheet()->zoomPercent();
    // The zoom that differs from the other two is the new one: 100, 100 and 120 for local, remote
    // and merge give 120, and so do 100, 120, 100 and 120, 100, 100.
    const int zoom = zl == zr ? zm : (zl == zm ? zr : zl);
    if (zl == zoom && zr == zoom && zm == zoom)
        return;
    // Setting the zoom can fire the changed callback again, so the flag stays up until all sheets
    // and views have been updated.
    m_coupling = true;
    for (PatternDiffSheet* sheet : sheets())
        sheet->setZoom(zoom);
    for (CWorkbookView* view : {m_localView, m_remoteView, m_mergeView}) {
        if (view)
            view->refresh();
    }
    m_coupling = false;
}

} // namespace KS
