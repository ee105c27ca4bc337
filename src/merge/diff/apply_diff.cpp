#include "merge/diff/apply_diff.h"

#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "merge/diff/cell_checks.h"
#include "merge/diff/conditioned_cell_index.h"
#include "merge/diff/deleted_lines_record.h"
#include "merge/diff/diffable_pattern.h"
#include "merge/diff/pattern_columns.h"
#include "qst/components/component_definition.h"
#include "qst/package/qst_document.h"
#include "qst/qst_clipboard.h"
#include "qst/qst_sheet.h"
#include "sheet/value/value_text.h"
#include "sheet/workbook/workbook.h"

#include <QElapsedTimer>
#include <QObject>

#include <algorithm>
#include <deque>
#include <unordered_set>

namespace KS {

namespace {

QString importLabel()
{
    return QObject::tr("Import");
}

CCancelManager* historyOf(const CQstPatternBuilder* pattern)
{
    return pattern->qst() ? &pattern->qst()->cancelManager() : nullptr;
}

QString labelOf(const CQstComponentDefinition* component)
{
    return component->label().isEmpty() ? component->name() : component->label();
}

// How a text is judged before it is written: by the component's own check, or
// by the conversion a paste applies, which ends with that check.
enum class Check
{
    Component,
    Prepared,
};

// Writes texts into cells as typed input, recording each change and collecting
// what was refused. A text equal to the cell's content changes nothing and
// records nothing, so that importing the same data twice leaves no trace.
class CellWriter
{
public:
    // textsAreData: the rows come from the server, so a text that reads as a
    // formula is written as text where the questionnaire has no formula.
    // conditioned: null where masked cells take their values like any other.
    CellWriter(CQstPatternBuilder* pattern, const ConditionedCellIndex* conditioned,
               std::vector<InvalidValue>& invalid, bool textsAreData = false)
        : m_workbook(pattern->sheet()->workbook()), m_history(historyOf(pattern)), m_label(importLabel()),
          m_conditioned(conditioned), m_invalid(invalid), m_textsAreData(textsAreData)
    {
    }

    // Writing the row's text into the cell would leave it as it is.
    bool holds(const Cell& cell, const QString& rowText) const
    {
        return holdsAlready(cell, m_textsAreData ? serverInput(cell, rowText) : rowText);
    }

    void write(const PatternColumn& column, const Cell& cell, const QString& rowText, Check check)
    {
        const QString text = m_textsAreData ? serverInput(cell, rowText) : rowText;
        if (holdsAlready(cell, text))
            return;
        if (isAttachmentCell(cell)) {
            refuse(column, text, loadString("strImportAttachment"));
            return;
        }
        // Locked cells, and masked ones where the caller checks them, keep their content.
        if (isCellLockedByFormula(cell)) {
            refuse(column, text, loadString("strEditingLocked"));
            return;
        }
        if (m_conditioned && m_conditioned->isConditioned(cell)) {
            refuse(column, text, loadString("strEditingConditionned"));
            return;
        }
        QString message;
        const bool valid = check == Check::Prepared ? checkTextForCell(cell, text, message)
                                                    : column.component->checkValue(text, cell, message);
        if (valid) {
            record(cell);
            cell.sheet->setCellInput(text, cell.column(), cell.row());
            return;
        }
        refuse(column, text, message);
        if (cell.hasFormula() || !cell.value().isEmpty()) {
            record(cell);
            cell.sheet->clearCellInputs({cell}, false);
        }
        m_workbook->log(LogWarning, QStringLiteral("Incorrect value \"%1\" for \"%2\": %3")
                                        .arg(text, column.component->name(), message));
    }

private:
    // The text equals the cell's value, or the shown result of its formula.
    bool holdsAlready(const Cell& cell, const QString& text) const
    {
        if (cell.hasFormula()) {
            bool ok = false;
            return valueToDisplayTextWith(cell.value(), m_workbook->culture(), m_workbook->language(), ok) ==
                   text;
        }
        CQstClipboardValue probe(cell, text);
        return probe.compareWithTarget();
    }

    void refuse(const PatternColumn& column, const QString& text, const QString& message)
    {
        m_invalid.push_back(InvalidValue{labelOf(column.component), text, message});
    }

    void record(const Cell& cell)
    {
        if (m_history)
            pushCellInputUndo(*m_history, m_label, cell, false, true);
    }

    CWorkbook* m_workbook;
    CCancelManager* m_history;
    // Translated once, not for every cell.
    const QString m_label;
    const ConditionedCellIndex* m_conditioned;
    std::vector<InvalidValue>& m_invalid;
    bool m_textsAreData;
};

// The component cells of line 0 emptied, each change recorded.
void clearFirstLine(CQstPatternBuilder* pattern)
{
    CCancelManager* history = historyOf(pattern);
    for (const Cell& cell : pattern->componentCells(true)) {
        if (history && !cell.value().isEmpty())
            pushCellInputUndo(*history, importLabel(), cell, false, true);
    }
    pattern->clearLineForImport(0, true);
}

void logMissingColumn(CWorkbook* workbook, const QString& column)
{
    workbook->log(LogError, QStringLiteral("Internal error: CompDic.value failed for column %1").arg(column));
}

bool isControl(const CQstComponentDefinition* component)
{
    return dynamic_cast<const CQstComponentControl*>(component) != nullptr;
}

// The applicable column of each name of a row. Rows mostly carry the same
// names in the same order, so a name is resolved once per position.
class RowColumns
{
public:
    RowColumns(const std::set<QString>& applicable, const PatternColumnMap& columns)
        : m_applicable(applicable), m_columns(columns)
    {
    }

    // Null when the name is not applicable or has no column.
    const PatternColumn* find(size_t position, const QString& name)
    {
        if (position >= m_names.size()) {
            m_names.resize(position + 1);
            m_found.resize(position + 1, nullptr);
        } else if (m_names[position] == name) {
            return m_found[position];
        }
        m_names[position] = name;
        m_found[position] = m_applicable.count(name) ? m_columns.find(name) : nullptr;
        return m_found[position];
    }

private:
    const std::set<QString>& m_applicable;
    const PatternColumnMap& m_columns;
    std::vector<QString> m_names;
    std::vector<const PatternColumn*> m_found;
};

void writeRow(CQstPatternBuilder* pattern, CellWriter& writer, RowColumns& columns, const RowValues& row,
              int line)
{
    size_t position = 0;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it, ++position) {
        if (const PatternColumn* column = columns.find(position, it.key()))
            writer.write(*column, column->inLine(pattern, line), it.value(), Check::Prepared);
    }
}

// Whether the rows are the pattern's data already: its lines with data are, in
// order, the rows with data, each line holding what its row would write, and
// every other line holds nothing. A line with nothing in any component cell is
// no data, like a row of empty texts or no row at all: a workbook drops such
// lines, a diff skips them. Written, such rows would change only the number
// and place of empty lines, so they are not written: the same data again
// leaves no trace. written(position, name) is the column a row's text goes to,
// null when it is not written.
template <typename Written>
bool holdsRowsAlready(CQstPatternBuilder* pattern, const std::vector<RowValues>& rows,
                      const CellWriter& writer, Written written)
{
    const std::vector<PatternColumn> all = patternColumns(pattern);
    const auto isEmptyLine = [&](int line) {
        return std::all_of(all.begin(), all.end(), [&](const PatternColumn& column) {
            return writer.holds(column.inLine(pattern, line), QString());
        });
    };
    const int count = pattern->lineCount();
    int line = 0;
    for (const RowValues& row : rows) {
        if (hasOnlyEmptyTexts(row))
            continue;
        while (line < count && isEmptyLine(line))
            ++line;
        if (line == count)
            return false;
        size_t position = 0;
        for (auto it = row.constBegin(); it != row.constEnd(); ++it, ++position) {
            const PatternColumn* column = written(position, it.key());
            if (column && !writer.holds(column->inLine(pattern, line), it.value()))
                return false;
        }
        ++line;
    }
    for (; line < count; ++line) {
        if (!isEmptyLine(line))
            return false;
    }
    return true;
}

} // namespace

void resizePatternLines(CQstPatternBuilder* pattern, int n)
{
    if (!pattern || n <= 0)
        return;
    CCancelManager* history = historyOf(pattern);
    const int count = pattern->lineCount();
    if (n < count) {
        for (int line = count; line > n; --line) {
            if (history)
                history->pushDeletePattern(importLabel(), pattern, line, true);
        }
        pattern->removeLastLines(count - n);
    } else if (n > count) {
        pattern->appendLines(n - count, true);
        // Recorded once made: an append refused for want of rows adds nothing to undo.
        const int added = pattern->lineCount() - count;
        if (history && added > 0)
            history->pushInsertPattern(importLabel(), pattern, count, added, true);
    }
}

std::vector<InvalidValue> applyRowToLine(CQstPatternBuilder* pattern, const ConditionedCellIndex& conditioned,
                                         const std::set<QString>& applicable, const PatternColumnMap& columns,
                                         const RowValues& row, int line)
{
    std::vector<InvalidValue> invalid;
    CellWriter writer(pattern, &conditioned, invalid);
    RowColumns rowColumns(applicable, columns);
    writeRow(pattern, writer, rowColumns, row, line);
    return invalid;
}

std::vector<InvalidValue> applyDiff(CQstPatternBuilder* pattern, const std::vector<RowValues>& rows,
                                    bool includeControls)
{
    std::vector<InvalidValue> invalid;
    if (!pattern || !pattern->sheet())
        return invalid;
    QElapsedTimer timer;
    timer.start();
    CWorkbook* workbook = pattern->sheet()->workbook();
    const int n = qMax(int(rows.size()), 1);
    const PatternColumnMap columns(pattern);
    // The synchronization brings the server's values into masked cells too: a conditioning
    // hides a cell from the respondent, not from the server's data.
    CellWriter writer(pattern, nullptr, invalid, true);
    // Only the first row's columns are written.
    const auto written = [&](size_t, const QString& name) -> const PatternColumn* {
        const PatternColumn* column = rows.front().contains(name) ? columns.find(name) : nullptr;
        return column && (includeControls || !isControl(column->component)) ? column : nullptr;
    };
    if (holdsRowsAlready(pattern, rows, writer, written)) {
        logMessage(LogTime,
                   QStringLiteral("applyDiff for %1 took %2 ms").arg(pattern->name()).arg(timer.elapsed()));
        return invalid;
    }
    workbook->beginUpdate();
    resizePatternLines(pattern, n);
    workbook->conditioningManager().rebuild();
    if (rows.empty()) {
        clearFirstLine(pattern);
        workbook->endUpdate(RecalcDirty, true);
        return invalid;
    }
    // Never past the pattern's end, should an append have been refused.
    const int lines = qMin(n, pattern->lineCount());
    {
        const CInputBatch batch(workbook);
        for (auto name = rows.front().constBegin(); name != rows.front().constEnd(); ++name) {
            const PatternColumn* column = columns.find(name.key());
            if (!column) {
                logMissingColumn(workbook, name.key());
                continue;
            }
            if (isControl(column->component) && !includeControls)
                continue;
            for (int i = 0; i < lines; ++i) {
                const auto text = rows[size_t(i)].constFind(name.key());
                if (text != rows[size_t(i)].constEnd())
                    writer.write(*column, column->inLine(pattern, i), *text, Check::Component);
            }
        }
    }
    workbook->endUpdate(RecalcDirty, true);
    logMessage(LogTime,
               QStringLiteral("applyDiff for %1 took %2 ms").arg(pattern->name()).arg(timer.elapsed()));
    return invalid;
}

std::vector<InvalidValue> keyMatchingApplyDiff(CQstPatternBuilder* pattern,
                                               const std::vector<RowValues>& rows,
                                               const ConditionedCellIndex& conditioned)
{
    std::vector<InvalidValue> invalid;
    if (!pattern || !pattern->sheet())
        return invalid;
    QElapsedTimer timer;
    timer.start();
    CWorkbook* workbook = pattern->sheet()->workbook();
    DiffablePattern local(pattern);
    const int n = qMax(int(rows.size()), 1);
    const bool keyed = !local.keyColumns().empty();
    const PatternColumnMap columns(pattern);
    std::set<QString> applicable;
    for (const QString& name : local.columnNames()) {
        const PatternColumn* column = columns.find(name);
        if (!column)
            logMissingColumn(workbook, name);
        else if (!isControl(column->component))
            applicable.insert(name);
    }
    CellWriter writer(pattern, &conditioned, invalid);
    {
        RowColumns rowColumns(applicable, columns);
        const auto written = [&](size_t position, const QString& name) {
            return rowColumns.find(position, name);
        };
        if (holdsRowsAlready(pattern, rows, writer, written)) {
            logMessage(LogTime, QStringLiteral("keyMatchingApplyDiff for %1 took %2 ms")
                                    .arg(pattern->name())
                                    .arg(timer.elapsed()));
            return invalid;
        }
    }
    workbook->beginUpdate();

    // Lines whose key no incoming row carries go, all in one recorded step.
    if (keyed) {
        std::unordered_set<RowValues, RowValuesHash> incoming;
        incoming.reserve(rows.size());
        for (const RowValues& row : rows)
            incoming.insert(local.keyOf(row));
        std::vector<int> doomed;
        for (const auto& entry : local.rowHash()) {
            if (!incoming.count(local.keyOf(entry.second.values)))
                doomed.push_back(entry.second.row);
        }
        std::sort(doomed.begin(), doomed.end());
        // A pattern keeps one line at least: the first of them stays.
        if (!doomed.empty() && int(doomed.size()) >= pattern->lineCount())
            doomed.erase(doomed.begin());
        if (!doomed.empty()) {
            if (CCancelManager* history = historyOf(pattern))
                history->push(importLabel(), std::make_unique<CCancelDeleteLinesInfo>(pattern, doomed), true);
            CCancelDeleteLinesInfo::removeLines(pattern, doomed);
            local.buildRowHash();
        }
    }
    resizePatternLines(pattern, n);
    workbook->conditioningManager().rebuild();
    if (rows.empty()) {
        clearFirstLine(pattern);
        workbook->endUpdate(RecalcDirty, true);
        return invalid;
    }

    // A line found by key may lie past the end once the pattern shrank to the
    // rows (duplicate keys among the lines): its row then takes a free line.
    const int lines = qMin(n, pattern->lineCount());
    std::deque<const RowValues*> pending;
    std::unordered_set<int> used;
    {
        const CInputBatch batch(workbook);
        RowColumns rowColumns(applicable, columns);
        for (const RowValues& row : rows) {
            const FoundRow found = keyed ? local.findRow(local.keyOf(row)) : FoundRow{};
            if (found.row < 0 || found.row >= lines) {
                pending.push_back(&row);
                continue;
            }
            used.insert(found.row);
            writeRow(pattern, writer, rowColumns, row, found.row);
        }
        for (int i = 0; i < lines && !pending.empty(); ++i) {
            if (used.count(i))
                continue;
            writeRow(pattern, writer, rowColumns, *pending.front(), i);
            pending.pop_front();
        }
    }
    workbook->endUpdate(RecalcDirty, true);
    logMessage(
        LogTime,
        QStringLiteral("keyMatchingApplyDiff for %1 took %2 ms").arg(pattern->name()).arg(timer.elapsed()));
    return invalid;
}

} // namespace KS
