#pragma once

#include "sheet/value/range_ref.h"
#include "sheet/value/value.h"

#include <QHash>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

namespace KS {

class CCriterion;

struct RangeRefHasher
{
    size_t operator()(const RangeRef& key) const { return key.hash(); }
};

// The numbers of a second range of the same shape at the number cells of the
// first, for conditional sums. Usable without errors there and with one
// display kind. When they are integers whose magnitudes add up to at most
// 2^53, adding them in any order gives exactly the sum in cell order, and a
// sum reads two prefix values; otherwise the matched terms are added in cell
// order.
struct CSortedSums
{
    bool usable = false;
    bool exact = false;
    quint8 kind = CValue::KindNone;
    std::vector<double> sum;   // exact: sum[i] of the first i positions in number order
    std::vector<qint64> count; // numbers among them
    // Not exact: the terms (a number in both ranges) in cell order, each
    // term's value and place in number order, and the term of each place
    // (kNoTerm without a number in the sum range).
    std::vector<double> termValues;
    std::vector<quint32> termRanks;
    std::vector<quint32> rankTerms;
    // The terms placed before place c * step, one bit per term, for c from 0
    // to places / step: a run of places from the first or to the last is one
    // of these and fewer than `step` places marked one by one.
    std::vector<quint64> before;
    size_t words = 0;
    size_t step = 0;
    std::vector<quint64> marked; // scratch of one sum, left cleared
    static constexpr quint32 kNoTerm = 0xFFFFFFFFu;
};

// The numbers of a range's stored cells in ascending order with their
// positions (column * stored rows + row), for criteria comparing with a number.
class CNumberOrder
{
public:
    CNumberOrder() = default;
    CNumberOrder(const CNumberOrder&) = delete;
    CNumberOrder& operator=(const CNumberOrder&) = delete;

    std::vector<double> values;
    std::vector<qint64> positions;
    // Any text or boolean among the stored cells: an equal criterion then
    // also reads texts as numbers, which the order does not hold.
    bool hasTextOrBoolean = false;
    bool usable = true; // no NaN

    // The sums of a range of the same shape, built on first use.
    std::unordered_map<RangeRef, std::unique_ptr<CSortedSums>, RangeRefHasher> sums;
};

// The first position of each text of a search line, folded the ASCII way;
// texts with other characters stay in a list searched one by one, since they
// can fold onto an ASCII text.
class CTextIndex
{
public:
    QHash<QString, qint64> first;
    std::vector<qint64> otherTexts;
};

bool isAsciiText(const QString& text);

} // namespace KS
