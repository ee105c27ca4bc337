/*
 * Builds lookup structures over a range's stored cells on first use and keeps them on the cached
 * copy of that range. numberOrder sorts the number cells, sortedSums builds on that order to add
 * up a second range of the same shape, and textIndex maps folded texts to their first place in a
 * row or column. An order or sum found unusable stays in its slot, so a later call gets null
 * without a rebuild.
 */
#include "sheet/workbook/range_index.h"

#include "sheet/workbook/value_manager.h"

#include <algorithm>
#include <cmath>

namespace KS {

bool isAsciiText(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

CNumberOrder* CValueManager::CCachedVectorValue::numberOrder()
{
    if (!m_kept)
        return nullptr;
    if (!m_numberOrder) {
        m_numberOrder = std::make_unique<CNumberOrder>();
        CNumberOrder& order = *m_numberOrder;
        std::vector<std::pair<double, qint64>> numbers;
        numbers.reserve(m_sparse ? m_positions.size() : size_t(qint64(m_storedRows) * m_storedColumns));
        forEachStored([&](qint64 i, const CValue& v) {
            if (v.isNumber()) {
                // NaN compares false with everything, which breaks the ordering std::sort relies
                // on, so a single one makes the order unusable and the sort is skipped.
                if (std::isnan(v.number()))
                    order.usable = false;
                numbers.emplace_back(v.number(), i);
            } else if (v.isString() || v.isBoolean()) {
                order.hasTextOrBoolean = true;
            }
            return true;
        });
        if (order.usable) {
            // Equal numbers keep their cell order.
            std::sort(numbers.begin(), numbers.end());
            order.values.reserve(numbers.size());
            order.positions.reserve(numbers.size());
            for (const auto& n : numbers) {
                order.values.push_back(n.first);
                order.positions.push_back(n.second);
            }
        }
    }
    return m_numberOrder->usable ? m_numberOrder.get() : nullptr;
}

namespace {

// Positions are those of the first range: column * its stored rows + row.
void buildTerms(CSortedSums& sums, const CNumberOrder& order, CValueManager::CCachedVectorValue& sumCells,
                qint64 storedRows, size_t stored)
{
    const size_t places = order.positions.size();
    // The place of each stored position with a term, then the terms in position order.
    std::vector<quint32> placeAt(stored, CSortedSums::kNoTerm);
    // With order positions 5, 2, 9 and sum cells holding numbers at 5 and 9 only, placeAt[5] is 0
    // and placeAt[9] is 2. Walking by position then gives termRanks 0, 2 and rankTerms 0, kNoTerm,
    // 1.
    for (size_t i = 0; i < places; ++i) {
        const qint64 position = order.positions[i];
        // With 10 stored rows, position 23 is column 2, row 3. The sum range is asked by column
        // and row, as its own number of stored rows may differ.
        if (sumCells.valueAt(position / storedRows, position % storedRows).isNumber())
            placeAt[size_t(position)] = quint32(i);
    }
    sums.rankTerms.assign(places, CSortedSums::kNoTerm);
    for (size_t position = 0; position < stored; ++position) {
        const quint32 place = placeAt[position];
        if (place == CSortedSums::kNoTerm)
            continue;
        sums.rankTerms[place] = quint32(sums.termValues.size());
        sums.termRanks.push_back(place);
        sums.termValues.push_back(
            sumCells.valueAt(qint64(position) / storedRows, qint64(position) % storedRows).number());
    }
    // At most 65 checkpoints, so that their bits stay a small multiple of the terms.
    const size_t terms = sums.termValues.size();
    sums.words = (terms + 63) / 64;
    // A step covers at least 2048 places: 5000 places give checkpoints at 0, 2048 and 4096, while
    // 200000 places give a step of 3125 and 65 checkpoints.
    sums.step = std::max<size_t>(2048, (places + 63) / 64);
    const size_t checkpoints = places / sums.step + 1;
    sums.before.assign(checkpoints * sums.words, 0);
    sums.marked.assign(sums.words, 0);
    // Checkpoint 0 stays all zero. Each later one copies the one before and adds the terms of the
    // step between them, so the order must be ascending.
    for (size_t c = 1; c < checkpoints; ++c) {
        quint64* bits = sums.before.data() + c * sums.words;
        std::copy(bits - sums.words, bits, bits);
        for (size_t place = (c - 1) * sums.step; place < c * sums.step; ++place) {
            const quint32 term = sums.rankTerms[place];
            if (term != CSortedSums::kNoTerm)
                bits[term / 64] |= quint64(1) << (term % 64);
        }
    }
}

} // namespace

CSortedSums* CValueManager::CCachedVectorValue::sortedSums(const RangeRef& sumRange, CValueManager& manager)
{
    CNumberOrder* order = numberOrder();
    if (!order)
        return nullptr;
    auto& slot = order->sums[sumRange];
    if (!slot) {
        slot = std::make_unique<CSortedSums>();
        const std::shared_ptr<CCachedVectorValue> cells = manager.cachedVector(sumRange);
        CCachedVectorValue& sumCells = *cells;
        // The slot is already in the map with usable false, so the next call for this range ends
        // at once.
        if (sumCells.rowCount() != rowCount() || sumCells.columnCount() != columnCount())
            return nullptr;
        CSortedSums& sums = *slot;
        const size_t n = order->positions.size();
        const size_t stored = size_t(qint64(m_storedRows) * m_storedColumns);
        // One entry more than the places, so that places a to b - 1 add up to sum[b] - sum[a]. Sum
        // cells 5, text, 7 give sums 0, 5, 5, 12 and counts 0, 1, 1, 2.
        sums.sum.resize(n + 1);
        sums.count.resize(n + 1);
        constexpr double kExactLimit = 9007199254740992.0;
        double total = 0, magnitude = 0;
        qint64 count = 0;
        bool usable = true, exact = true, haveKind = false;
        sums.sum[0] = 0;
        sums.count[0] = 0;
        for (size_t i = 0; i < n && usable; ++i) {
            const qint64 position = order->positions[i];
            const CValue& v = sumCells.valueAt(position / m_storedRows, position % m_storedRows);
            if (v.isError()) {
                usable = false;
            } else if (v.isNumber()) {
                const double x = v.number();
                if (!std::isfinite(x) || (haveKind && v.displayKind() != sums.kind))
                    usable = false;
                // Magnitudes are held against the limit, not the total: large numbers of opposite
                // sign can cancel out in the total while a partial sum is past the limit.
                magnitude += std::fabs(x);
                if (x != std::trunc(x) || magnitude > kExactLimit)
                    exact = false;
                sums.kind = v.displayKind();
                haveKind = true;
                total += x;
                ++count;
            }
            sums.sum[i + 1] = total;
            sums.count[i + 1] = count;
        }
        sums.usable = usable;
        sums.exact = usable && exact;
        // Inexact prefix sums can round differently from a sum in cell order, so they give way to
        // terms that can be added in that order.
        if (sums.usable && !sums.exact) {
            sums.sum.clear();
            sums.count.clear();
            buildTerms(sums, *order, sumCells, m_storedRows, stored);
        }
    }
    return slot->usable ? slot.get() : nullptr;
}

// Covers the first stored column when vertical, otherwise the first stored row; each has a slot of
// its own.
CTextIndex* CValueManager::CCachedVectorValue::textIndex(bool vertical)
{
    if (!m_kept)
        return nullptr;
    std::unique_ptr<CTextIndex>& slot = m_textIndex[vertical ? 1 : 0];
    if (!slot) {
        slot = std::make_unique<CTextIndex>();
        const int stored = vertical ? m_storedRows : m_storedColumns;
        auto take = [&slot](int i, const CValue& v) {
            if (!v.isString())
                return;
            const QString text = v.text();
            if (text.isEmpty())
                return;
            if (isAsciiText(text)) {
                const QString folded = text.toLower();
                // Places come in ascending order and the first entered stays: "Ab" at 2 and "AB"
                // at 5 leave "ab" at 2.
                if (!slot->first.contains(folded))
                    slot->first.insert(folded, i);
            } else {
                slot->otherTexts.push_back(i);
            }
        };
        if (m_sparse) {
            // The search line's content, in order: the first column's positions
            // come first, the first row's are multiples of the stored rows.
            for (size_t k = 0; k < m_positions.size(); ++k) {
                const qint64 position = m_positions[k];
                // With 10 stored rows, position 7 is row 7 of the first column and position 30 is
                // column 3 of the first row; position 0 belongs to both.
                if (vertical ? position < m_storedRows : position % m_storedRows == 0)
                    take(int(vertical ? position : position / m_storedRows), loadedEntry(k, position));
            }
        } else if (m_storedRows > 0 && m_storedColumns > 0) {
            slot->first.reserve(stored);
            for (int i = 0; i < stored; ++i)
                take(i, vertical ? valueAt(0, i) : valueAt(i, 0));
        }
    }
    return slot.get();
}

} // namespace KS
