/*
 * Writes accepted synchronization results into the workbook: pattern rows through applyDiff(),
 * single cells through the sync value reader. The two functions that take SynchronizationData each
 * wrap their writes in one workbook update, so recalculation waits for the end of the batch. The
 * two that take rows directly open no update of their own.
 */
#include "merge/sync/apply_sync.h"

#include "core/log/logger.h"
#include "merge/diff/apply_diff.h"
#include "merge/diff/cell_checks.h"
#include "merge/sync/sync_values.h"
#include "merge/sync/synchronization_data.h"
#include "qst/package/qst_document.h"
#include "qst/qst_sheet.h"
#include "qst/qst_workbook.h"

#include <QObject>

namespace KS {

void applyResolvedRows(SynchronizationData& data)
{
    auto& resolved = data.resolvedRows();
    int rows = 0;
    CQstWorkbook* workbook = data.qst()->workbook();
    workbook->beginUpdate();
    for (auto& [pattern, values] : resolved) {
        // An entry without a pattern is not written, but its rows still add to the count.
        if (pattern)
            applyDiff(pattern, values, true);
        rows += int(values.size());
    }
    workbook->endUpdate(RecalcAll, true);
    data.setCounts(int(resolved.size()), rows);
}

void applyChangedCells(SynchronizationData& data)
{
    CQstWorkbook* workbook = data.qst()->workbook();
    CCancelManager& history = data.qst()->cancelManager();
    const QString label = QObject::tr("Import");
    workbook->beginUpdate();
    {
        // The block makes sure that this object is destroyed before endUpdate() recalculates.
        EnglishFormulas english(workbook);
        const SyncValueReader reader(workbook);
        for (const ChangedCell& changed : data.changedCells()) {
            if (!changed.sheet)
                continue;
            const Cell cell{changed.sheet, changed.address};
            // The undo step has to be recorded before the store, while the cell still holds its
            // old content.
            pushCellInputUndo(history, label, cell, false, true);
            SyncValueReader::store(cell, reader.parse(cell, changed.newText));
        }
    }
    workbook->endUpdate(RecalcAll, true);
}

void applySynchronization(SynchronizationData& data)
{
    // This closes its own update, so the rows are recalculated before the single cells are
    // written.
    applyResolvedRows(data);
    applyChangedCells(data);
}

void applyRowsToPatternByName(CQst* qst, const QString& patternName, const std::vector<RowValues>& rows)
{
    CQstPatternBuilder* pattern = qst->findPattern(patternName);
    if (!pattern) {
        qst->workbook()->log(LogDebug, QStringLiteral("Pattern %1: no found in QST").arg(patternName));
        return;
    }
    applyRowsToPattern(pattern, rows);
}

void applyRowsToPattern(CQstPatternBuilder* pattern, const std::vector<RowValues>& rows)
{
    if (pattern)
        applyDiff(pattern, rows, true);
}

} // namespace KS
