#pragma once

#include "merge/diff/diffable.h"
#include "merge/diff/pattern_columns.h"

#include <map>
#include <unordered_map>

namespace KS {

// A pattern seen as keyed rows: one row per line, one column per component of
// the template line, each text as the cell displays it. Lines are found by key
// through a hash built once; rows and the row count are read live.
class DiffablePattern : public IDiffable
{
public:
    // The pattern must outlive this object.
    explicit DiffablePattern(CQstPatternBuilder* pattern);

    FoundRow findRow(const RowValues& key) const override;
    RowValues row(int line) const override;
    int rowCount() const override;
    int columnCount() const override { return int(m_columnNames.size()); }
    std::vector<QString> columnNames() const override { return m_columnNames; }
    std::vector<QString> keyColumns() const override { return m_keyColumns; }

    // Again after lines were inserted or deleted, before findRow is used.
    void buildRowHash();
    // Component name to the cell of that component in the line (from 0).
    std::map<QString, Cell> cellsOfLine(int line) const;
    CQstPatternBuilder* pattern() const { return m_pattern; }
    // Line key to the first line having it and the values read then.
    const std::unordered_map<RowValues, FoundRow, RowValuesHash>& rowHash() const { return m_rowHash; }

private:
    CQstPatternBuilder* m_pattern;
    std::vector<QString> m_keyColumns;
    std::vector<QString> m_columnNames;
    std::vector<PatternColumn> m_columns;
    std::unordered_map<RowValues, FoundRow, RowValuesHash> m_rowHash;
};

} // namespace KS
