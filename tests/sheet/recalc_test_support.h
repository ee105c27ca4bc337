#pragma once

#include "sheet/value/a1_reference.h"
#include "sheet/value/error_texts.h"
#include "sheet/value/value.h"
#include "sheet/workbook/workbook.h"

#include "a1_test_refs.h"

#include <QStringList>

// A workbook that keeps its log lines, with helpers to type into cells by A1 name.
class LoggingWorkbook : public KS::CWorkbook
{
public:
    explicit LoggingWorkbook(const QString& culture = QStringLiteral("en-US")) : KS::CWorkbook(culture) {}
    void log(int level, const QString& text) override
    {
        lines << QString::number(level) + QLatin1Char(' ') + text;
    }
    QStringList lines;
};

inline void put(KS::CSheet* sheet, const QString& a1, const QString& text)
{
    const KS::CellAddress a = cellAt(a1);
    sheet->setCellInput(text, KS::cellColumn(a), KS::cellRow(a));
}

inline const KS::CValue& valueAt(KS::CSheet* sheet, const QString& a1)
{
    const KS::CellAddress a = cellAt(a1);
    return sheet->computedValue(KS::cellColumn(a), KS::cellRow(a));
}

// "n:3", "b:TRUE", "s:abc", the error's text ("#DIV/0!"), "empty" or "ref".
inline QString describe(const KS::CValue& v)
{
    switch (v.type()) {
    case KS::CValue::TypeNumber:
        return QStringLiteral("n:") + QString::number(v.number(), 'g', 15);
    case KS::CValue::TypeBoolean:
        return v.boolean() ? QStringLiteral("b:TRUE") : QStringLiteral("b:FALSE");
    case KS::CValue::TypeString:
        return QStringLiteral("s:") + v.text();
    case KS::CValue::TypeError:
        return KSTest::errorText(v.errorCode());
    case KS::CValue::TypeReference:
        return QStringLiteral("ref");
    default:
        return QStringLiteral("empty");
    }
}

// Inputs "A1=5|B1=x" typed in order; an empty item is skipped.
inline void putAll(KS::CSheet* sheet, const QString& inputs)
{
    for (const QString& item : inputs.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const int eq = item.indexOf(QLatin1Char('='));
        put(sheet, item.left(eq), item.mid(eq + 1));
    }
}

// What a formula typed into a cell of a fresh one-sheet workbook shows, after
// the inputs were typed in order (the form of describe).
inline QString formulaResult(const QString& inputs, const QString& cell, const QString& formula)
{
    LoggingWorkbook book;
    KS::CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    putAll(sheet, inputs);
    put(sheet, cell, formula);
    return describe(valueAt(sheet, cell));
}
