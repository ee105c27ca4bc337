#pragma once

#include "sheet/value/formula_error.h"
#include "sheet/value/value.h"

#include <QString>

namespace KSTest {

// The English texts of the engine's error codes, written out here so that a
// table states an error the way a user reads it and never through the engine's
// own name table.
inline const char* const kErrorTexts[] = {"#SYNTAX!", "#VALUE!",   "#DIV/0!",       "#N/A",
                                          "#NAME?",   "#NUM!",     "#REF!",         "#CIRCLE!",
                                          "#PARAM!",  "#UNKNOWN!", "#NOTSUPPORTED!"};

// The error value of an English error text; a text that is none gives a
// warning and a #SYNTAX! value.
inline KS::CValue errorValue(const char* text)
{
    for (int code = 0; code < KS::kFormulaErrorCount; ++code)
        if (QLatin1String(kErrorTexts[code]) == QLatin1String(text))
            return KS::makeError(code);
    qWarning("unknown error text %s", text);
    return KS::makeError(KS::ErrorSyntax);
}

// The English text of an error code, or "#<code>?" for a code out of range.
inline QString errorText(int code)
{
    if (code >= 0 && code < KS::kFormulaErrorCount)
        return QLatin1String(kErrorTexts[code]);
    return QStringLiteral("#%1?").arg(code);
}

} // namespace KSTest
