#pragma once

#include "merge/diff/diffable.h"
#include "merge/excel/excel_importer_value.h"
#include "sheet/value/cell_address.h"

#include <QHash>

#include <utility>
#include <vector>

namespace KS {

class CQstComponentDefinition;
class CQstPatternBuilder;

// The rows a workbook brings for one pattern, read for the pattern's cells in
// the questionnaire's culture so that they compare with its lines.
class DiffableExcelPattern : public IDiffable
{
public:
    using ValuesByComponent = QHash<CQstComponentDefinition*, ExcelImporterValueList>;

    DiffableExcelPattern(CQstPatternBuilder* pattern, const ValuesByComponent& values);

    RowValues row(int n) const override;
    int rowCount() const override;
    int columnCount() const override { return int(m_columnNames.size()); }
    std::vector<QString> columnNames() const override { return m_columnNames; }
    std::vector<QString> keyColumns() const override { return m_keyColumns; }

private:
    ValuesByComponent m_values;
    std::vector<QString> m_keyColumns;
    std::vector<QString> m_columnNames;
    // Each template cell with the values of its component, resolved once.
    std::vector<std::pair<Cell, const ExcelImporterValueList*>> m_cells;
};

} // namespace KS
