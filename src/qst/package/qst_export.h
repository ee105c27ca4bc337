#pragma once

#include "office/xlsx/xlsx_writer.h"

#include <QString>
#include <QStringList>

namespace KS {

class CQst;
class CQstSheet;

// What the questionnaire hands the workbook writer: exported sheet names,
// pattern areas, names of answer cells and temporary cell texts.
using XlsxExportOptions = CXLSXExportContext;
using XlsxExportName = DefinedNameExportRecord;

// Appends the defined name "pattern?name" (or "name" outside a pattern) for
// the cell; local to its sheet when the sheet is a multitab item's.
void addExportName(CQstSheet* sheet, const QString& name, const QString& patternName, CellAddress cell,
                   bool warn, std::vector<XlsxExportName>& names);

// Writes the questionnaire as an ordinary workbook. False with the reason when
// no file was written; the questionnaire is left as it was in every case.
bool exportQuestionnaireToXlsx(CQst* document, const QString& path, QStringList& warnings,
                               QString& errorText);

} // namespace KS
