#pragma once

#include "sheet/recalc_test_support.h"

// What a formula typed into a cell of a fresh one-sheet workbook shows, after
// the inputs were typed in order.
inline QString functionResult(const QString& inputs, const QString& cell, const QString& formula,
                              const QString& culture = QStringLiteral("en-US"))
{
    LoggingWorkbook book(culture);
    KS::CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    putAll(sheet, inputs);
    put(sheet, cell, formula);
    return describe(valueAt(sheet, cell));
}

// One table row per case: inputs, the formula's cell, the formula, the result.
#define KS_FUNCTION_ROW(name, inputs, cell, formula, expected)                                               \
    QTest::newRow(name) << QStringLiteral(inputs) << QStringLiteral(cell) << QStringLiteral(formula)         \
                        << QStringLiteral(expected)
