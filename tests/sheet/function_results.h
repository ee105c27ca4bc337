#pragma once

#include "sheet/recalc_test_support.h"
#include "sheet/value/formula_error.h"
#include "sheet/value/localized_names.h"

// "n:3", "b:TRUE", "s:abc", "empty", or the error's text ("#DIV/0!").
inline QString describeResult(const KS::CValue& v)
{
    if (v.isError())
        return KS::localizedName(v.errorCode(), KS::LanguageEN);
    return describe(v);
}

// What a formula typed into a cell of a fresh one-sheet workbook shows, after
// the inputs were typed in order.
inline QString functionResult(const QString& inputs, const QString& cell, const QString& formula,
                              const QString& culture = QStringLiteral("en-US"))
{
    LoggingWorkbook book(culture);
    KS::CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    putAll(sheet, inputs);
    put(sheet, cell, formula);
    return describeResult(valueAt(sheet, cell));
}

// One table row per case: inputs, the formula's cell, the formula, the result.
#define KS_FUNCTION_ROW(name, inputs, cell, formula, expected)                                               \
    QTest::newRow(name) << QStringLiteral(inputs) << QStringLiteral(cell) << QStringLiteral(formula)         \
                        << QStringLiteral(expected)
