#pragma once

#include <QtGlobal>

namespace KS {

// Error values of the engine, stored as signed 32-bit codes in error values.
enum FormulaError : qint32
{
    ErrorSyntax = 0,       // #SYNTAX!
    ErrorValue = 1,        // #VALUE!
    ErrorDivZero = 2,      // #DIV/0!
    ErrorNA = 3,           // #N/A
    ErrorName = 4,         // #NAME?
    ErrorNum = 5,          // #NUM!
    ErrorRef = 6,          // #REF!
    ErrorCircle = 7,       // #CIRCLE!
    ErrorParam = 8,        // #PARAM!
    ErrorUnknown = 9,      // #UNKNOWN!
    ErrorNotSupported = 10 // #NOTSUPPORTED!
};

constexpr int kFormulaErrorCount = 11;

// Formula language index (0 to 10) selecting function names, TRUE/FALSE words and
// error literals; held in a byte, for example as the workbook's formula language.
using FormulaLanguage = quint8;
enum FormulaLanguageIndex : quint8
{
    LanguageEN = 0,
    LanguageDA = 1,
    LanguageNL = 2,
    LanguageFI = 3,
    LanguageFR = 4,
    LanguageDE = 5,
    LanguageIT = 6,
    LanguageNO = 7,
    LanguagePT = 8,
    LanguageES = 9,
    LanguageSV = 10,
};

constexpr int kFormulaLanguageCount = 11;

} // namespace KS
