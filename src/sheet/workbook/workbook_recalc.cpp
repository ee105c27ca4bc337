/*
 * Recalculates the formulas of a workbook and writes their results into the value stores. A full
 * pass takes every formula, a dirty pass starts from m_dirtyCells and a volatile pass from no cell
 * at all; the last two widen their start set through the dependency index. All three end in
 * evaluatePass, which orders the formulas, evaluates them, drops the caches and then refreshes the
 * pivots. An input batch can put off that closing work until its outermost end.
 */
#include "sheet/drawing/base_drawing.h"
#include "sheet/formula/formula.h"
#include "sheet/workbook/dependency_index.h"
#include "sheet/workbook/formula_set.h"
#include "sheet/workbook/pivot_base.h"
#include "sheet/workbook/workbook.h"

#include <QElapsedTimer>
#include <algorithm>

namespace KS {

namespace {

// Adds the formulas that read the queried ranges (and the volatile ones, even
// without a query), then those that read theirs, level by level with a loop:
// long chains must not deepen the stack.
void reachDependents(const CDependencyIndex& index, std::vector<RangeRef> queries, CRangeRefSet& seen,
                     CFormulaSet& formulas)
{
    std::vector<CFormula*> found;
    // The first round runs even with no queries, so that the index can still hand over the
    // volatile formulas. With B1 reading A1 and C1 reading B1, a query for A1 finds B1, the next
    // round finds C1, and a round that adds no new cell ends the loop.
    for (bool first = true; first || !queries.empty(); first = false) {
        found.clear();
        index.dependents(queries, found);
        queries.clear();
        for (CFormula* f : found) {
            formulas.insert(f);
            // A formula outside a cell is still collected, but it has no address that others could
            // be looked up by.
            if (!f->belongsToCell())
                continue;
            const RangeRef key(f->owner(), f->cell(), f->cell());
            // Each cell is queried once at most, so two cells that read each other cannot keep the
            // loop going.
            if (seen.insert(key))
                queries.push_back(key);
        }
    }
}

// The formulas of the cells and every formula depending on them.
void reachFromCells(const CDependencyIndex& index, const std::vector<Cell>& cells, CFormulaSet& formulas)
{
    CRangeRefSet seen;
    std::vector<RangeRef> queries;
    for (const Cell& cell : cells) {
        const RangeRef key(cell.sheet, cell.address, cell.address);
        // The start cells go into seen as well: duplicates are queried once, and a start cell that
        // is reached again is not queued a second time.
        if (seen.insert(key))
            queries.push_back(key);
    }
    reachDependents(index, std::move(queries), seen, formulas);
}

// The formulas of a sheet in row order, sorted by their map keys (row above
// column) in three radix passes: cells side by side are evaluated together,
// and a chain down a column is ordered without a deep walk.
void appendInRowOrder(CCellMap<CFormula*, CellMapOwned>& formulas, std::vector<CFormula*>& list)
{
    struct Entry
    {
        CellAddress key;
        CFormula* formula;
    };
    std::vector<Entry> entries, sorted;
    entries.reserve(formulas.count());
    CellAddress key = 0;
    CFormula** formula = nullptr;
    for (bool more = formulas.firstEntry(key, formula); more; more = formulas.nextEntry(key, formula))
        entries.push_back({key, *formula});
    formulas.finishIteration();
    sorted.resize(entries.size());
    // Digits of 11 bits give the shifts 0, 11 and 22, which cover 32 bits, the last digit using 10
    // of them. Key 5000 splits into 904, 2 and 0, as 2 * 2048 + 904 = 5000.
    constexpr int kDigitBits = 11;
    constexpr size_t kDigits = size_t(1) << kDigitBits;
    for (int shift = 0; shift < 32; shift += kDigitBits) {
        size_t counts[kDigits] = {};
        for (const Entry& e : entries)
            ++counts[(e.key >> shift) & (kDigits - 1)];
        size_t position = 0;
        // Turns the counts into start positions: 2, 0, 3 become 0, 2, 2.
        for (size_t& c : counts) {
            const size_t n = c;
            c = position;
            position += n;
        }
        // Entries with the same digit keep their order, which the sort depends on: each pass must
        // preserve what the lower digits have settled.
        for (const Entry& e : entries)
            sorted[counts[(e.key >> shift) & (kDigits - 1)]++] = e;
        // The newest order is in entries again after every pass, and sorted is only the buffer for
        // the next one.
        entries.swap(sorted);
    }
    for (const Entry& e : entries)
        list.push_back(e.formula);
}

// Sheets follow each other by index, each with its own formulas in row order.
std::vector<CFormula*> allFormulas(CWorkbook& workbook)
{
    std::vector<CFormula*> list;
    for (int i = 0; i < workbook.sheetCount(); ++i) {
        auto& formulas = workbook.sheet(i)->store().formulas;
        list.reserve(list.size() + formulas.count());
        appendInRowOrder(formulas, list);
    }
    return list;
}

// The index that formula input keeps is used as it is when it still files
// exactly the formulas of the workbook; otherwise it is built again.
void bringIndexUpToDate(CDependencyIndex& index, const std::vector<CFormula*>& list)
{
    // The count alone is not enough: one formula removed and another added leave it equal, and
    // only the contains test notices. The cheap comparisons come first.
    if (index.isComplete() && size_t(index.formulaCount()) == list.size() &&
        std::all_of(list.begin(), list.end(), [&index](const CFormula* f) { return index.contains(f); }))
        return;
    index.rebuild(list);
}

// The walk marks the pending formulas it reaches on the formulas themselves,
// and in a table only the ranges that hold some: few enough to let the table
// grow as it goes.
CCalcOrder buildOrder(const std::vector<CFormula*>& list)
{
    CCalcOrder order;
    order.formulas.reserve(list.size());
    // All formulas are marked before the first one is walked, because a walk may reach formulas
    // that stand later in the list and must find them pending.
    for (CFormula* f : list)
        f->setEvaluationState(CFormula::StatePending);
    for (CFormula* f : list)
        CFormula::addToOrder(f, order);
    return order;
}

void evaluateInto(CFormula* f)
{
    CValue v = f->evaluate(nullptr, false, 0, 0);
    // Only a formula that belongs to a cell has its result stored here.
    if (f->belongsToCell())
        f->owner()->store().values.set(cellColumn(f->cell()), cellRow(f->cell()), std::move(v));
}

} // namespace

// Any mode other than RecalcNone and RecalcDirty runs the full pass. The rebuild argument counts
// for the dirty pass only; the full pass decides by comparing the index with the formulas it has
// listed.
void CWorkbook::recalc(int mode, bool rebuild)
{
    // While an update is open nothing is evaluated, and m_dirtyCells keeps its entries for a later
    // pass.
    if (m_updateCount > 0 || mode == RecalcNone || sheetCount() == 0)
        return;
    m_flags |= Recalculating;
    m_conditioningManager.rebuild();
    if (mode == RecalcDirty) {
        recalcDirty(rebuild);
        // This way out has to clear the flag itself, or the workbook would go on being marked as
        // recalculating.
        m_flags &= quint8(~Recalculating);
        return;
    }
    log(LogInfo, QStringLiteral("Recalc -------------------------------------"));
    QElapsedTimer timer;
    timer.start();
    const std::vector<CFormula*> list = allFormulas(*this);
    bringIndexUpToDate(*m_dependencyIndex, list);
    log(LogTime, QStringLiteral("Dependencies took: %1 ms").arg(timer.elapsed()));
    evaluateAll(list, true);
    // Every formula has just been evaluated, so no dirty cell is left to handle.
    m_dirtyCells.clear();
    m_conditioningManager.applySheetConditionings();
    m_conditioningManager.applyHeaderConditionings(nullptr, nullptr);
    m_flags &= quint8(~Recalculating);
}

void CWorkbook::recalcDirty(bool rebuild)
{
    log(LogTime, QStringLiteral("Recalc dirty cells -------------------------------------"));
    if (rebuild)
        m_dependencyIndex->rebuild();
    CFormulaSet formulas;
    std::vector<Cell> cells;
    std::vector<Cell> changedCells;
    for (const auto& key : m_dirtyCells) {
        const Cell cell{key.first, key.second};
        // A dirty cell's own formula is added by hand, since the index is asked for the readers of
        // a cell. Cells without a formula are kept apart for the header conditionings, and both
        // kinds start the search for dependents.
        if (CFormula* f = cell.formula())
            formulas.insert(f);
        else
            changedCells.push_back(cell);
        cells.push_back(cell);
    }
    reachFromCells(*m_dependencyIndex, cells, formulas);
    QElapsedTimer total;
    total.start();
    const double pivots = evaluatePass(formulas.list(), false);
    log(LogTime,
        QStringLiteral("Evaluation took: %1 ms (Pivots %2 ms.)").arg(total.elapsed()).arg(pivots, 0, 'g'));
    log(LogInfo, QStringLiteral("Dirties: %1").arg(evaluationCount()));
    m_dirtyCells.clear();
    m_conditioningManager.applySheetConditionings();
    m_conditioningManager.applyHeaderConditionings(&formulas.list(), &changedCells);
}

// Returns true only while both an input batch and an update are open; the closing work then waits
// for endInputBatch.
bool CWorkbook::deferInputPass()
{
    if (m_inputBatch <= 0 || m_updateCount <= 0)
        return false;
    // What a pass would drop: the caches an input may have made stale.
    clearEvaluationCaches();
    m_deferredInputPass = true;
    return true;
}

void CWorkbook::endInputBatch()
{
    if (m_inputBatch > 0)
        --m_inputBatch;
    // Only the outermost end does the work, and once for however many passes were deferred: with a
    // batch count of 2, the first end leaves 1 and returns, the second reaches 0 and goes on.
    if (m_inputBatch > 0 || !m_deferredInputPass)
        return;
    m_deferredInputPass = false;
    afterEvaluation();
    refreshPivots();
}

void CWorkbook::recalcVolatiles()
{
    if (m_updateCount > 0 || sheetCount() == 0)
        return;
    m_flags |= Recalculating;
    log(LogInfo, QStringLiteral("Recalc volatiles -------------------------------------"));
    QElapsedTimer timer;
    timer.start();
    CFormulaSet formulas;
    // The empty cell list leaves only the volatile formulas and whatever depends on them.
    // m_dirtyCells is not touched by this pass.
    reachFromCells(*m_dependencyIndex, {}, formulas);
    evaluateAll(formulas.list());
    log(LogTime, QStringLiteral("Recalc volatiles took: %1 ms").arg(timer.elapsed()));
    m_flags &= quint8(~Recalculating);
}

// Adds to the caller's set and keeps what it already holds.
void CWorkbook::propagateDirty(const std::vector<Cell>& cells, QSet<CFormula*>& formulas)
{
    CFormulaSet reached;
    reachFromCells(*m_dependencyIndex, cells, reached);
    for (CFormula* f : reached.list())
        formulas.insert(f);
}

void CWorkbook::orderAndEvaluate(const QSet<CFormula*>& formulas, const std::vector<Cell>& changedCells)
{
    Q_UNUSED(changedCells);
    QElapsedTimer total;
    total.start();
    // The set has no useful order; evaluatePass puts the formulas in calculation order itself.
    const double pivots = evaluatePass(std::vector<CFormula*>(formulas.begin(), formulas.end()), false);
    log(LogTime,
        QStringLiteral("Evaluation took: %1 ms (Pivots %2 ms.)").arg(total.elapsed()).arg(pivots, 0, 'g'));
}

void CWorkbook::evaluateAll(const std::vector<CFormula*>& formulas, bool wholeWorkbook)
{
    QElapsedTimer total;
    total.start();
    const double pivots = evaluatePass(formulas, true, wholeWorkbook);
    // Each arg call fills the lowest marker still left, so the values are given in the order %1 to
    // %4, not in the order of the text.
    log(LogTime, QStringLiteral("Evaluation took: %1 ms (pivot %4).  Count=%3   MaxCallDepth=%2")
                     .arg(total.elapsed())
                     .arg(m_maxCallDepth)
                     .arg(formulas.size())
                     .arg(pivots, 0, 'g'));
}

// Returns the milliseconds spent on the pivots, which the callers' total time includes.
double CWorkbook::evaluatePass(const std::vector<CFormula*>& formulas, bool trackCallDepth,
                               bool wholeWorkbook)
{
    resetEvaluationCount();
    clearEvaluationCaches();
    QElapsedTimer timer;
    timer.start();
    const CCalcOrder order = buildOrder(formulas);
    if (wholeWorkbook && m_dependencyIndex->isComplete())
        reserveResults();
    log(LogTime, QStringLiteral("Order took(%2): %1 ms.").arg(timer.elapsed()).arg(order.formulas.size()));
    if (trackCallDepth)
        m_maxCallDepth = 0;
    for (CFormula* f : order.formulas) {
        // A formula whose state has changed while earlier ones in the list were evaluated is
        // passed over.
        if (f->evaluationState() != CFormula::StateOrdered)
            continue;
        // Reset before each formula, so the maximum belongs to a single formula: counts of 2, 5
        // and 3 leave 5.
        if (trackCallDepth)
            resetNestedEvaluationCount();
        evaluateInto(f);
        if (trackCallDepth)
            m_maxCallDepth = qMax(m_maxCallDepth, nestedEvaluationCount());
    }
    afterEvaluation();
    return refreshPivots();
}

void CWorkbook::reserveResults()
{
    // A result per formula at most: the stores take them without rehashing midway.
    for (int i = 0; i < sheetCount(); ++i) {
        // A sheet with 300 values and 200 formulas reserves room for 500, enough even if none of
        // the formulas has a stored result yet.
        auto& store = sheet(i)->store();
        store.values.reserve(store.values.count() + store.formulas.count());
    }
}

void CWorkbook::clearEvaluationCaches()
{
    m_valueManager.clear();
    m_listValueCache.clear();
}

void CWorkbook::afterEvaluation()
{
    // Evaluation may have filled the caches again, so they are emptied before the pivots are
    // refreshed.
    clearEvaluationCaches();
    m_conditionalFormats.invalidateStatistics();
    setChartsDirty();
}

// All caches are refreshed before the first table is laid out, so no layout runs while a cache
// still waits its turn. The time is returned in milliseconds: 2,500,000 ns give 2.5.
double CWorkbook::refreshPivots()
{
    QElapsedTimer timer;
    timer.start();
    refreshAllPivotCaches();
    for (int i = 0; i < sheetCount(); ++i) {
        for (CBasePivotTable* table : sheet(i)->basePivotTables())
            table->layout();
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

void CWorkbook::refreshAllPivotCaches()
{
    for (const auto& cache : m_pivotCaches)
        cache->refresh();
}

// Refreshes the caches alone, without laying out the tables.
void CWorkbook::refreshPivotCaches()
{
    QElapsedTimer timer;
    timer.start();
    refreshAllPivotCaches();
    log(LogTime, QStringLiteral("Refresh pivots caches took: %1 ms").arg(timer.elapsed()));
}

void CWorkbook::setChartsDirty()
{
    for (int i = 0; i < sheetCount(); ++i) {
        for (CBaseDrawing* chart : sheet(i)->chartDrawings())
            chart->setDirty();
    }
}

std::vector<Cell> CWorkbook::volatileCells() const
{
    std::vector<Cell> cells;
    for (int i = 0; i < sheetCount(); ++i) {
        CSheet* s = sheet(i);
        s->store().formulas.forEach([&](CellAddress address, CFormula* f) {
            if (f->flags() & CFormula::Volatile)
                cells.push_back(Cell{s, address});
        });
    }
    return cells;
}

// The result also takes in the volatile formulas and their dependents, whatever cell is asked for,
// because the walk behind propagateDirty collects them. Its order is that of a QSet and must not
// be relied on.
std::vector<Cell> CWorkbook::dependentCells(const Cell& cell)
{
    QSet<CFormula*> formulas;
    propagateDirty({cell}, formulas);
    std::vector<Cell> cells;
    for (CFormula* f : formulas)
        cells.push_back(f->place());
    return cells;
}

} // namespace KS
