#pragma once

#include <QString>

namespace KS {

class CQstComponentDefinition;
class CQstPatternBuilder;
class CQstSheet;

// One defined name of a workbook being imported, and what it was matched to.
struct ExcelName
{
    // The sheet of the designated cell; empty with column and row 0 when the
    // name designates no cell.
    QString sheetName;
    QString name;
    int column = 0;
    int row = 0;
    bool isLocal = false;
    CQstComponentDefinition* component = nullptr;
    QString patternName;
    QString multitabGroupName;
    QString multitabItemName;
    CQstPatternBuilder* pattern = nullptr;
    CQstSheet* destinationSheet = nullptr;
    bool isFooter = false;
    bool isPatternQualified = false;
};

} // namespace KS
