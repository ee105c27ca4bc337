#pragma once

#include "merge/csv/csv_reader.h"
#include "merge/diff/row_values.h"
#include "merge/sync/changed_cell.h"

#include <map>
#include <vector>

namespace KS {

class CFormatSettings;
class CQst;
class CQstPatternBuilder;

// A named CSV table of a synchronization reply.
struct CsvTable
{
    QString name;
    CsvColumnList columns;
};

// The culture the server writes its tables in ("fr-FR"), built once per process.
const CFormatSettings& csvFormatSettings();

// The state of one synchronization of a document it does not own: the tables
// to review, the rows and cells the review settled, and what was applied.
class SynchronizationData
{
public:
    explicit SynchronizationData(CQst* qst) : m_qst(qst) {}

    CQst* qst() const { return m_qst; }
    std::vector<CsvTable>& patternTables() { return m_patternTables; }
    std::vector<CsvTable>& transpoTables() { return m_transpoTables; }
    std::map<CQstPatternBuilder*, std::vector<RowValues>>& resolvedRows() { return m_resolvedRows; }
    std::vector<ChangedCell>& changedCells() { return m_changedCells; }
    int patternCount() const { return m_patternCount; }
    int rowCount() const { return m_rowCount; }
    void setCounts(int patterns, int rows)
    {
        m_patternCount = patterns;
        m_rowCount = rows;
    }

private:
    CQst* m_qst;
    std::vector<CsvTable> m_patternTables;
    std::vector<CsvTable> m_transpoTables;
    std::map<CQstPatternBuilder*, std::vector<RowValues>> m_resolvedRows;
    std::vector<ChangedCell> m_changedCells;
    int m_patternCount = 0;
    int m_rowCount = 0;
};

} // namespace KS
