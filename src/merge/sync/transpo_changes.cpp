/*
 * Matches transposed-table columns to document cells by component name and records each differing
 * cell as a ChangedCell in the shared SynchronizationData. collectTranspoChanges sets the formula
 * language and builds one reader for the run, then collectTable goes through the sheets for each
 * table. The cells themselves are left as they are.
 */
#include "merge/sync/transpo_changes.h"

#include "core/log/logger.h"
#include "merge/sync/sync_values.h"
#include "merge/sync/synchronization_data.h"
#include "qst/components/component_definition.h"
#include "qst/package/qst_document.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_sheet.h"
#include "qst/qst_workbook.h"
#include "sheet/store/cell_store.h"

#include <QElapsedTimer>

#include <algorithm>

namespace KS {

namespace {
// The match is exact and case-sensitive, and the first of several equal names wins. The pointer
// leads into the table, so it is valid only while the columns stay unchanged.
const CsvColumn* columnNamed(const CsvTable& table, const QString& name)
{
    const auto it = std::find_if(table.columns.begin(), table.columns.end(),
                                 [&](const CsvColumn& column) { return column.name == name; });
    return it == table.columns.end() ? nullptr : &*it;
}

void collectTable(SynchronizationData& data, const CsvTable& table, const SyncValueReader& reader)
{
    CQstWorkbook* workbook = data.qst()->workbook();
    for (int s = 0; s < workbook->sheetCount(); ++s) {
        auto* sheet = static_cast<CQstSheet*>(workbook->sheet(s));
        if (sheet->multitabGroup())
            continue;
        // The cells are gathered first, so that checking and parsing do not run while the store is
        // being walked.
        std::vector<std::pair<CellAddress, CQstComponentDefinition*>> cells;
        sheet->store().cellInfos.forEach([&](CellAddress address, CCustomCellInfo* custom) {
            auto* info = dynamic_cast<CQstCellInfo*>(custom);
            if (info && info->component() && !info->pattern() && info->component()->isSyncMarked())
                cells.emplace_back(address, info->component());
        });
        for (const auto& [address, component] : cells) {
            const CsvColumn* column = columnNamed(table, component->name());
            if (!column || column->values.isEmpty())
                continue;
            const Cell cell{sheet, address};
            // Only the first record counts: a column holding 5 and 7 proposes 5, to every gathered
            // cell whose component has that name.
            const QString& text = column->values.front();
            QString message;
            // A refused value is logged and skipped, and the remaining cells are still compared.
            if (!component->checkValue(text, cell, message)) {
                workbook->log(LogWarning, QStringLiteral("Incorrect value \"%1\" for \"%2\": %3")
                                              .arg(text, component->name(), message));
                continue;
            }
            const SyncInput input = reader.parse(cell, text);
            if (SyncValueReader::holds(cell, input))
                continue;
            // A cell with neither formula nor value is reported with an empty string, without
            // asking the reader for its text.
            const QString current =
                cell.hasFormula() || !cell.value().isEmpty() ? reader.currentText(cell) : QString();
            data.changedCells().push_back(
                ChangedCell{sheet, address, current, reader.textOf(input), component->isOutputOnly(), true});
        }
    }
}
} // namespace

bool collectTranspoChanges(SynchronizationData& data)
{
    CQstWorkbook* workbook = data.qst()->workbook();
    // Lives until the function returns, so every table is read and worded under the English
    // setting.
    EnglishFormulas english(workbook);
    const SyncValueReader reader(workbook);
    for (const CsvTable& table : data.transpoTables()) {
        workbook->log(LogInfo, QStringLiteral("BEGIN: Sync transpo file \"%1\"").arg(table.name));
        QElapsedTimer timer;
        timer.start();
        collectTable(data, table, reader);
        workbook->log(
            LogInfo,
            QStringLiteral("END: Sync transpo file \"%1\": %2 ms").arg(table.name).arg(timer.elapsed()));
    }
    return true;
}

} // namespace KS
