#pragma once

#include "sheet/value/cell_address.h"
#include "sheet/value/value.h"
#include "sheet/workbook/value_manager.h"

#include <memory>

namespace KS {

class CFormula;
class CWorkbook;

// A server text read for its target cell: the synchronization culture, English
// function names.
struct SyncInput
{
    CValue value;
    std::unique_ptr<CFormula> formula;
};

// Reads texts as the server writes them, and compares them with what a cell holds.
class SyncValueReader
{
public:
    explicit SyncValueReader(CWorkbook* workbook);
    ~SyncValueReader();

    SyncInput parse(const Cell& cell, const QString& text) const;
    // The cell already holds what the input would put there.
    static bool holds(const Cell& cell, const SyncInput& input);
    // Formula text (English names, workbook conventions) or display text.
    QString textOf(const SyncInput& input) const;
    QString currentText(const Cell& cell) const;
    // Writes the input into the cell, formula first.
    static void store(const Cell& cell, SyncInput&& input);

private:
    CWorkbook* m_workbook;
    CValueManager m_manager;
};

// Sets the workbook's formula language to English while alive.
class EnglishFormulas
{
public:
    explicit EnglishFormulas(CWorkbook* workbook);
    ~EnglishFormulas();
    EnglishFormulas(const EnglishFormulas&) = delete;
    EnglishFormulas& operator=(const EnglishFormulas&) = delete;

private:
    CWorkbook* m_workbook;
    FormulaLanguage m_saved;
};

} // namespace KS
