#pragma once

#include "merge/csv/csv_reader.h"
#include "merge/diff/diffable.h"
#include "sheet/value/cell_address.h"

#include <utility>
#include <vector>

namespace KS {

class CQstPatternBuilder;

// A server pattern table seen as keyed rows, its texts read for the pattern's
// cells in the workbook's own culture so that they compare with the pattern's.
class DiffableCsvColumnList : public IDiffable
{
public:
    // The pattern's sheet must outlive this object; its key components are the key columns.
    DiffableCsvColumnList(const CsvColumnList& columns, CQstPatternBuilder* pattern);

    RowValues row(int n) const override;
    int rowCount() const override;
    int columnCount() const override { return int(m_columns.size()); }
    std::vector<QString> columnNames() const override;
    std::vector<QString> keyColumns() const override { return m_keyColumns; }

private:
    CsvColumnList m_columns;
    std::vector<QString> m_keyColumns;
    // Each component cell of the template with the index of its column,
    // resolved once: row() runs for every record of the table.
    std::vector<std::pair<Cell, size_t>> m_cells;
};

} // namespace KS
