/*
 * Reads and writes the attributes of one cell. Cell itself holds just a sheet pointer and an
 * address; each attribute lies in a store of its own on the sheet, looked up by column and row.
 * The setters are const because they change the sheet and not the handle, so copies of a Cell see
 * the same data. Apart from hasFormula, the methods need a non-null sheet.
 */
#include "sheet/a1_reference.h"
#include "sheet/sheet.h"
#include "sheet/workbook.h"

namespace KS {

const CValue& Cell::value() const
{
    return sheet->store().values.find(column(), row());
}

void Cell::setValue(const CValue& value) const
{
    sheet->store().values.set(column(), row(), value);
}

void Cell::setValue(CValue&& value) const
{
    sheet->store().values.set(column(), row(), std::move(value));
}

void Cell::clearValue() const
{
    // Clearing stores an empty value; formula, style and the other attributes of the cell stay.
    sheet->store().values.set(column(), row(), CValue());
}

CFormula* Cell::formula() const
{
    return sheet->store().formulas.find(column(), row());
}

// Takes the formula over from the caller: holder is null afterwards, so the caller cannot delete
// or reuse it by mistake. A null holder removes the cell's formula.
void Cell::setFormula(CFormula*& holder) const
{
    CFormula* formula = holder;
    holder = nullptr;
    // The replaced formula leaves the dependency index before it is deleted.
    CFormula* previous = sheet->store().formulas.find(column(), row());
    // Setting the formula that is already there must not take it out of the index, and a sheet
    // without a workbook has no index to update.
    if (previous && previous != formula && sheet->workbook())
        sheet->workbook()->dependencyIndex().removeFormula(previous);
    sheet->store().formulas.set(column(), row(), formula);
}

bool Cell::hasFormula() const
{
    // Tolerates a Cell without a sheet and answers false for it.
    return sheet && sheet->store().formulas.find(column(), row()) != nullptr;
}

const CellStyle* Cell::styleEntry() const
{
    return sheet->store().styles.find(column(), row());
}

void Cell::setStyle(const CellStyle* style) const
{
    sheet->store().styles.set(column(), row(), style);
}

const CNumberFormat* Cell::numberFormat() const
{
    return sheet->store().numberFormats.find(column(), row());
}

void Cell::setNumberFormat(const CNumberFormat* format) const
{
    sheet->store().numberFormats.set(column(), row(), format);
}

CCustomCellInfo* Cell::cellInfo() const
{
    return sheet->store().cellInfos.find(column(), row());
}

void Cell::setCellInfo(CCustomCellInfo*& holder) const
{
    // Same handover as in setFormula: the caller's pointer is emptied before the store gets the
    // object.
    CCustomCellInfo* info = holder;
    holder = nullptr;
    sheet->store().cellInfos.set(column(), row(), info);
}

const CellComment* Cell::comment() const
{
    return sheet->store().comments.find(column(), row());
}

void Cell::setComment(const CellComment* comment) const
{
    sheet->store().comments.set(column(), row(), comment);
}

CDataSource* Cell::dataSource() const
{
    return sheet->store().dataSources.find(column(), row());
}

void Cell::setDataSource(CDataSource* source) const
{
    sheet->store().dataSources.set(column(), row(), source);
}

LockFormulaEntry* Cell::lockFormula() const
{
    return sheet->store().lockRules.find(column(), row());
}

void Cell::setLockFormula(LockFormulaEntry* rule) const
{
    sheet->store().lockRules.set(column(), row(), rule);
}

bool Cell::isLocked() const
{
    const LockFormulaEntry* rule = lockFormula();
    // A cell without a rule is not locked. The rule is asked about this very cell, so its answer
    // may depend on where the cell lies.
    return rule && rule->isLocked(*this);
}

CHyperlink* Cell::hyperlink() const
{
    return sheet->store().hyperlinks.find(column(), row());
}

void Cell::setHyperlink(CHyperlink* link) const
{
    sheet->store().hyperlinks.set(column(), row(), link);
}

CValidationConstraint* Cell::validationConstraint() const
{
    return sheet->store().validations.find(column(), row());
}

void Cell::setValidationConstraint(CValidationConstraint* constraint) const
{
    sheet->store().validations.set(column(), row(), constraint);
}

std::vector<CConditioning*>* Cell::conditionings() const
{
    return sheet->store().conditionings.find(column(), row());
}

void Cell::setConditionings(std::vector<CConditioning*>* list) const
{
    sheet->store().conditionings.set(column(), row(), list);
}

bool Cell::hasConditionalFormats() const
{
    return sheet->store().conditionalFormats.find(column(), row()) != nullptr;
}

CPivotCellInfo* Cell::pivotHeader() const
{
    return sheet->store().pivotCells.find(column(), row());
}

quint8 Cell::mergeMarker() const
{
    return sheet->store().mergedCells.marker(column(), row());
}

bool Cell::isUncovered() const
{
    // Any marker other than MarkerCovered counts as uncovered.
    return mergeMarker() != CMergedCells::MarkerCovered;
}

bool Cell::isBlank() const
{
    // A formula makes the cell non-blank even when its result is empty, so this test comes before
    // the value. Without a formula, an empty string is as blank as no value.
    if (hasFormula())
        return false;
    const CValue& v = value();
    return v.isEmpty() || (v.isString() && v.text().isEmpty());
}

int Cell::controlKind() const
{
    return sheet->cellControlKind(column(), row());
}

bool Cell::isConditionHidden() const
{
    return sheet->isHiddenByConditioning(column(), row());
}

bool Cell::isVisible() const
{
    // Shown only when both its row and its column are shown.
    return sheet->rows().entry(row()).isVisible() && sheet->columns().entry(column()).isVisible();
}

QString Cell::referenceText() const
{
    return sheetCellText(sheet->name(), address, false, false);
}

} // namespace KS
