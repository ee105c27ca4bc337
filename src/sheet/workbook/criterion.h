#pragma once

#include "sheet/value/range_ref.h"
#include "sheet/value/value.h"

#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

namespace KS {

class CWorkbook;
class CValueManager;
class CNumberOrder;

// The cells of a range that meet a criterion, one bit per cell, column by column.
// Only the part of the range inside the sheet's content is stored; the cells
// past it are blank and match together or not at all.
class CMatchMask
{
public:
    CMatchMask(qint64 rows, qint64 columns, qint64 storedRows, qint64 storedColumns);
    ~CMatchMask();
    CMatchMask(const CMatchMask&) = delete;
    CMatchMask& operator=(const CMatchMask&) = delete;

    // Cell n of the range, counted column by column.
    bool test(qint64 n) const;
    // The cell at offsets from the range's first cell.
    bool testAt(qint64 column, qint64 row) const
    {
        if (row >= storedRows || column >= storedColumns)
            return outsideMatches;
        const qint64 index = column * storedRows + row;
        return bits[index / 32] & (1u << (index % 32));
    }
    void setStored(qint64 column, qint64 row);
    // Position: column * stored rows + row.
    void setPosition(qint64 position, bool match);
    // Every stored cell matches; matches counts them.
    void setAllStored();

    quint32* bits = nullptr;
    qint64 cells = 0;
    qint64 matches = 0;
    qint64 rows = 0;
    qint64 columns = 0;
    qint64 storedRows = 0;
    qint64 storedColumns = 0;
    bool outsideMatches = false;
};

// A condition of the COUNTIF family and of exact lookups: an operator, an
// operand and, for texts with "*" or "?", a wildcard pattern.
class CCriterion
{
public:
    enum Operator
    {
        OpEqual = 0,
        OpNotEqual = 1,
        OpGreaterOrEqual = 2,
        OpLessOrEqual = 3,
        OpGreater = 4,
        OpLess = 5,
    };
    enum Mode
    {
        ModeLiteral = 0x1,
        ModeBlankIsNotEmptyText = 0x2,
    };

    explicit CCriterion(CWorkbook* workbook);
    ~CCriterion();
    CCriterion(const CCriterion&) = delete;
    CCriterion& operator=(const CCriterion&) = delete;

    // The manager reads the operand and holds the pass's range values; null
    // means the workbook's.
    void set(const CValue& value, int mode, CValueManager* manager = nullptr);
    bool matches(const CValue& value) const;
    const CMatchMask* matchMask(const RangeRef& range);

    // A comparison with a number answered from the range's numbers in order:
    // the cells counted, and with a sum range of the same shape the sum (in
    // cell order, or exact) and count of its numbers there. False when only a
    // scan of the cells can tell.
    bool orderedCount(const RangeRef& range, qint64& count);
    bool orderedSum(const RangeRef& range, const RangeRef& sumRange, double& sum, qint64& count,
                    quint8& kind);

    const CValue& operand() const { return m_operand; }
    int criterionOperator() const { return m_operator; }
    int mode() const { return m_mode; }
    bool isPattern() const { return m_pattern != nullptr; }

private:
    struct Pattern;
    struct RangeRefHash
    {
        size_t operator()(const RangeRef& key) const { return key.hash(); }
    };
    bool test(int c) const;
    struct OrderedSpans;
    bool orderedSpans(const CNumberOrder& order, OrderedSpans& spans) const;
    CValueManager& manager() const;

    CWorkbook* m_workbook = nullptr;
    CValueManager* m_manager = nullptr;
    std::unique_ptr<Pattern> m_pattern;
    CValue m_operand;
    int m_mode = 0;
    int m_operator = OpEqual;
    std::unordered_map<RangeRef, std::unique_ptr<CMatchMask>, RangeRefHash> m_masks;
};

// AND of masks of equally sized ranges, over the stored part of the first; the
// caller owns the result and counts its bits.
CMatchMask* combineMasks(const std::vector<const CMatchMask*>& masks);

// The regular-expression body of a wildcard text ("~" escapes "*" and "?").
QString wildcardToRegExp(const QString& text);

// Whole-text wildcard match, ignoring case; linear in practice, never backtracking
// beyond the last "*".
bool wildcardMatches(const QString& pattern, const QString& text);

} // namespace KS
