#pragma once

#include "sheet/formula/formula.h"
#include "sheet/formula/formula_ref.h"

#include <QString>

namespace KS {

class CSAXElement;
class CSheet;
class CXmlWriter;

// The parsed formula of a chart series or text reference: an area of a sheet, or
// a defined name (then `name` is set). Reading errors raise EChartLoadingException.
struct ChartDataReference : FormulaReference
{
    QString qualifier; // sheet part of a name reference; empty for a workbook name
    QString name;

    void reset();
    // The data element of a series or text ("tx", "cat", "val" ...) or "datalabelsRange".
    void read(const CSAXElement& element);
    // The "f" child of a "strRef", "numRef", "multiLvlStrRef" or "datalabelsRange".
    void readFormula(const CSAXElement& element);
    bool isSet() const;
    bool isNameReference() const { return !name.isEmpty(); }
    bool isAreaReference() const { return name.isEmpty(); }
    // The formula as written into a file, sheets renamed through the map; empty
    // for an unset area.
    QString formulaText(const SheetNameMap* sheetNames) const;
    // "numRef" (with an empty "numCache") when numeric, else elementName or "strRef".
    void write(CXmlWriter& writer, bool numeric, const SheetNameMap* sheetNames,
               const QString& elementName) const;
    // The area to read values from; a name that is not a plain reference gives an
    // invalid (empty) area.
    FormulaReference resolve(CSheet* sheet) const;
    void renameSheet(const QString& oldName, const QString& newName);
    // An unnamed area belongs to ownerSheet.
    void shiftReferences(const CSheet* sheet, const CellRange& area, int count,
                         const CSheet* ownerSheet = nullptr);
};

} // namespace KS
