/*
 * Answers questions about a sheet selection and writes its summary text. The selection is a list
 * of ranges, the first of which gives the current cell, and a kind derived from them: updateKind
 * has to run after the ranges change, while clear resets both together. The contains tests and
 * isSingleCell read the ranges directly and do not depend on the kind. summaryText wraps the
 * ranges as references and passes them to the aggregates.
 */
#include "sheet/workbook/selection.h"

#include "core/localization/localization.h"
#include "sheet/numfmt/number_format_table.h"
#include "sheet/value/a1_reference.h"
#include "sheet/workbook/range_values.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/value_manager.h"
#include "sheet/workbook/value_operators.h"
#include "sheet/workbook/workbook.h"

#include <QColor>
#include <QStringList>
#include <algorithm>

namespace KS {

namespace {

bool isZero(const CValue& v)
{
    return (v.isBoolean() && !v.boolean()) || (v.isNumber() && v.number() == 0);
}

} // namespace

CSelection::~CSelection() = default;

void CSelection::clear()
{
    m_ranges.clear();
    m_kind = Nothing;
}

void CSelection::updateKind()
{
    if (m_ranges.empty()) {
        m_kind = Nothing;
        return;
    }
    if (m_ranges.size() > 1) {
        m_kind = Other;
        return;
    }
    const CellRange& r = m_ranges.front();
    if (r.first == r.last) {
        m_kind = OneCell;
        return;
    }
    // A larger range is one merged area only when it matches the merge corner for corner: with
    // A1:B2 merged, selecting A1:C2 gives Other, as does a larger range without a sheet.
    CellRange merged;
    if (m_sheet && m_sheet->store().mergedCells.findAt(r.first, merged) && merged.first == r.first &&
        merged.last == r.last)
        m_kind = OneMergedArea;
    else
        m_kind = Other;
}

// Both corners must match, so a range merely inside a selected one gives -1.
int CSelection::indexOf(const CellRange& range) const
{
    const auto found = std::find_if(m_ranges.begin(), m_ranges.end(), [&](const CellRange& r) {
        return r.first == range.first && r.last == range.last;
    });
    return found == m_ranges.end() ? -1 : int(found - m_ranges.begin());
}

bool CSelection::containsCell(CellAddress address) const
{
    return std::any_of(m_ranges.begin(), m_ranges.end(), [&](const CellRange& r) {
        return rangeHolds(r, cellColumn(address), cellRow(address));
    });
}

// One selected range has to hold both corners: with A1:A5 and A6:A10 selected, A4:A7 is not
// contained.
bool CSelection::containsRange(const CellRange& range) const
{
    return std::any_of(m_ranges.begin(), m_ranges.end(), [&](const CellRange& s) {
        return rangeHolds(s, cellColumn(range.first), cellRow(range.first)) &&
               rangeHolds(s, cellColumn(range.last), cellRow(range.last));
    });
}

// One range reaching the column is enough, whatever rows it covers.
bool CSelection::containsColumn(int column) const
{
    return std::any_of(m_ranges.begin(), m_ranges.end(), [&](const CellRange& r) {
        return cellColumn(r.first) <= column && column <= cellColumn(r.last);
    });
}

bool CSelection::containsRow(int row) const
{
    return std::any_of(m_ranges.begin(), m_ranges.end(),
                       [&](const CellRange& r) { return cellRow(r.first) <= row && row <= cellRow(r.last); });
}

CellAddress CSelection::currentCell() const
{
    return m_ranges.empty() ? 0 : m_ranges.front().first;
}

bool CSelection::isOneCell() const
{
    return m_ranges.size() == 1 && m_ranges.front().first == m_ranges.front().last;
}

bool CSelection::isSingleCell() const
{
    if (m_ranges.size() != 1)
        return false;
    // A merged area selected as a whole counts as a single cell too.
    return isOneCell() || (m_sheet && m_sheet->store().mergedCells.contains(m_ranges.front()));
}

// Visits the ranges address by address without clipping to the used area. A cell for which
// isUncovered is false is left out, and one in two overlapping ranges comes twice.
std::vector<Cell> CSelection::collectCells() const
{
    std::vector<Cell> cells;
    for (const CellRange& r : m_ranges) {
        for (int c = cellColumn(r.first); c <= cellColumn(r.last); ++c) {
            for (int row = cellRow(r.first); row <= cellRow(r.last); ++row) {
                const Cell cell{m_sheet, makeCellAddress(c, row)};
                if (cell.isUncovered())
                    cells.push_back(cell);
            }
        }
    }
    return cells;
}

QString CSelection::text() const
{
    QStringList pieces;
    for (const CellRange& r : m_ranges)
        pieces.append(r.first == r.last ? cellAddressText(r.first, false, false) : rangeText(r, 0));
    return pieces.join(QStringLiteral(", "));
}

// The six flags stand, in order, for average, count of values, count of numbers, minimum, maximum
// and sum. The labels and the switch use the same indexes, so the three must change together.
QString CSelection::summaryText(const bool functions[6]) const
{
    if (m_ranges.empty() || !m_sheet || !m_sheet->workbook() ||
        std::none_of(functions, functions + 6, [](bool f) { return f; }))
        return QString();
    CWorkbook* workbook = m_sheet->workbook();
    const CValueManager& manager = workbook->valueManager();
    std::vector<CValue> references;
    for (const CellRange& r : m_ranges) {
        CValue v;
        v.setReference(m_sheet, r);
        references.push_back(v);
    }
    const CValue count = countNumbers(manager, references);
    const CValue countA = countValues(manager, references);
    const bool hasCount = count.isNumber() && count.number() != 0;
    // An ErrorCircle result is not a number, so both tests fail and the summary is empty.
    if (!hasCount && !(countA.isNumber() && countA.number() != 0))
        return QString();
    const CellAddress first = m_ranges.front().first;
    // The first cell's number format serves the whole selection; a zero skips it and shows as a
    // bare 0.
    const CNumberFormat* format = m_sheet->store().numberFormats.find(cellColumn(first), cellRow(first));
    auto formatted = [&](const CValue& v) {
        if (isZero(v))
            return QStringLiteral("0");
        QColor colour;
        return workbook->numberFormats().formatValue(v, format, colour);
    };
    static const char* const labels[6] = {"strStatusSelectionFunctionAverage",
                                          "strStatusSelectionFunctionCountA",
                                          "strStatusSelectionFunctionCount",
                                          "strMin",
                                          "strMax",
                                          "strStatusSelectionFunctionSum"};
    QStringList pieces;
    for (int i = 0; i < 6; ++i) {
        // Without numbers only the count of values is shown, so the average is never divided by a
        // zero count. Cells 2, 4 and a text give counts 2 and 3 and an average of 3.
        if (!functions[i] || (!hasCount && i != 1))
            continue;
        QString text;
        switch (i) {
        case 0:
            text = formatted(divideValues(manager, sumNumbers(manager, references), count));
            break;
        case 1:
            // Counts bypass the cell's number format, which could show them as a date or a
            // currency.
            text = valueToPlainText(manager, countA);
            break;
        case 2:
            text = valueToPlainText(manager, count);
            break;
        case 3:
            text = formatted(minNumber(manager, references));
            break;
        case 4:
            text = formatted(maxNumber(manager, references));
            break;
        default:
            text = formatted(sumNumbers(manager, references));
            break;
        }
        pieces.append(loadString(labels[i]) + QStringLiteral(" : ") + text);
    }
    return pieces.join(QStringLiteral("     "));
}

} // namespace KS
