#pragma once

namespace KS {

class CCellStore;
class CFormulaSheet;
class CFormulaWorkbook;
class CSheet;

// A sheet as the objects kept in its cells reach it. The sheet sits above the
// rules it owns, so they see it only through these, which it defines.
CFormulaSheet* formulaSheet(CSheet* sheet);
const CFormulaSheet* formulaSheet(const CSheet* sheet);
// Null without a sheet, or for a sheet outside a workbook.
CFormulaWorkbook* formulaWorkbook(const CSheet* sheet);
CCellStore& cellStore(CSheet* sheet);
const CCellStore& cellStore(const CSheet* sheet);

} // namespace KS
