// Keys of pattern lines: a typed value may not repeat another line's key, and
// before sending every repeated or erroneous key is reported.
#include "core/text/text_helpers.h"
#include "qst/components/component_definition.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_sheet.h"
#include "sheet/formula/cell_content.h"
#include "sheet/formula/formula.h"
#include "sheet/workbook/value_manager.h"
#include "sheet/workbook/workbook.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace KS {

namespace {
// Empty, an empty string or an error: the key is incomplete.
bool endsKey(const CValue& value)
{
    // An error ends the key here, so checkInput accepts such a line; checkAll tests for errors
    // itself, because it reports them.
    return value.isEmpty() || value.isError() || (value.isString() && value.text().isEmpty());
}

// Two strings match regardless of case, so "Ab" and "AB" are the same key; other pairs go by the
// equality of CValue. Values equal here must also meet under a common hash in keyValueHashes, or
// checkAll would miss the repetition.
bool sameKeyValue(const CValue& a, const CValue& b)
{
    if (a.isString() && b.isString())
        return a.text().compare(b.text(), Qt::CaseInsensitive) == 0;
    return a == b;
}

// Compares position by position, so both keys must list their components in the same order. Keys
// of different length differ.
bool sameKey(const std::vector<CValue>& a, const std::vector<CValue>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!sameKeyValue(a[i], b[i]))
            return false;
    }
    return true;
}

// Equal numbers (within 1e-12, relative above 1) fall in the same or a
// neighbouring bucket of a grid far coarser than that tolerance, laid over a
// scale that is linear up to 1 and logarithmic above.
qint64 numberBucket(double x)
{
    // Size and sign are handled apart, because the logarithm needs a positive argument; the sign
    // is put back below.
    const double a = std::fabs(x);
    // The two branches meet at 1, where 1 + log(1) is 1 again, so no gap or overlap arises there.
    // 0.5 stays 0.5 and lands in bucket 500000000.
    const double u = a <= 1.0 ? a : 1.0 + std::log(a);
    const double signedU = x < 0 ? -u : u;
    // Converting an infinity or NaN to an integer is undefined, so these values share bucket 0 and
    // sameKey has to tell them apart.
    if (!std::isfinite(signedU))
        return 0;
    // Rounding down keeps the buckets equally wide on both sides of zero, where truncation would
    // merge the two next to it. The largest double gives about 7.1e11, well within 64 bits.
    return qint64(std::floor(signedU * 1e9));
}

// The hashes a value may meet an equal value under: strings by their folded
// text, numbers by their bucket and both neighbours, other values by type.
std::vector<size_t> keyValueHashes(const CValue& value)
{
    if (value.isString())
        return {size_t(qHash(value.text().toCaseFolded())) * 3u + 1u};
    // 0.5 is looked up under buckets 500000000, 499999999 and 500000001. An equal number that
    // falls just below the border, in 499999999, is thus still found although it was registered
    // under its own bucket alone.
    if (value.isNumber()) {
        const qint64 b = numberBucket(value.number());
        return {size_t(std::hash<qint64>()(b)) * 3u + 2u, size_t(std::hash<qint64>()(b - 1)) * 3u + 2u,
                size_t(std::hash<qint64>()(b + 1)) * 3u + 2u};
    }
    // Values of the same other type share one hash; sameKey separates them afterwards.
    return {size_t(value.type()) * 3u};
}

// Mixes in one component's hash depending on its position, so swapping two components normally
// gives another result.
size_t combineHash(size_t seed, size_t h)
{
    return seed ^ (h + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

// Every combination of the components' candidate hashes; the first of each
// component's list is the value's own, so the first result is the key's own hash.
std::vector<size_t> keyHashes(const std::vector<CValue>& key)
{
    // The start value 0 gives the first component something to combine with. Each number triples
    // the list: a key of two numbers and a string has 3 * 3 * 1 = 9 hashes.
    std::vector<size_t> hashes{0};
    for (const CValue& value : key) {
        const std::vector<size_t> own = keyValueHashes(value);
        std::vector<size_t> next;
        next.reserve(hashes.size() * own.size());
        for (size_t h : hashes) {
            for (size_t v : own)
                next.push_back(combineHash(h, v));
        }
        hashes = std::move(next);
    }
    return hashes;
}

CellAddress movedDown(CellAddress address, int rows)
{
    return makeCellAddress(cellColumn(address), cellRow(address) + rows);
}
} // namespace

std::vector<CellAddress> CQstPatternKey::templateKeyCells() const
{
    std::vector<CellAddress> cells;
    CQstSheet* sheet = m_builder->sheet();
    if (!sheet || m_components.empty())
        return cells;
    const CellRange line = m_builder->lineRange(1);
    for (int c = cellColumn(line.first); c <= cellColumn(line.last); ++c) {
        for (int r = cellRow(line.first); r <= cellRow(line.last); ++r) {
            auto* info = dynamic_cast<CQstCellInfo*>(sheet->cell(c, r).cellInfo());
            if (info &&
                std::find(m_components.begin(), m_components.end(), info->component()) != m_components.end())
                cells.push_back(makeCellAddress(c, r));
            // Once there are as many cells as key components, the rest of the line need not be
            // searched.
            if (cells.size() >= m_components.size())
                return cells;
        }
    }
    return cells;
}

// Gathers the key cells of the whole pattern in one pass over the sheet's cell information, with
// one list per component in the order of m_components. Without a sheet the lists are there but
// empty.
std::vector<std::vector<CellAddress>> CQstPatternKey::keyCellsByComponent() const
{
    std::vector<std::vector<CellAddress>> cells(m_components.size());
    CQstSheet* sheet = m_builder->sheet();
    if (!sheet)
        return cells;
    sheet->store().cellInfos.forEach([&](CellAddress address, CCustomCellInfo* info) {
        auto* qstInfo = dynamic_cast<CQstCellInfo*>(info);
        // Another pattern on the sheet may use the same component, so the cell must belong to this
        // one.
        if (!qstInfo || qstInfo->pattern() != m_builder)
            return;
        for (size_t k = 0; k < m_components.size(); ++k) {
            if (m_components[k] == qstInfo->component())
                cells[k].push_back(address);
        }
    });
    // checkAll takes entry i of a list as the cell of line i, which holds only when the addresses
    // run down the rows.
    for (auto& column : cells)
        sortCellAddresses(column);
    return cells;
}

QString CQstPatternKey::messageText(const CellContent* message, const Cell& context, int line) const
{
    if (!message)
        return QString();
    CValue value;
    if (CFormula* formula = message->formula())
        value = formula->evaluate(&context, false, 0, line * m_builder->lineHeight());
    else if (message->value())
        value = *message->value();
    return valueToPlainText(valueManagerOf(context), value);
}

// Returns true when the text may be entered; message is set only on refusal. Empty text, a cell
// outside the key and a pattern with a single line pass at once, as nothing can be repeated.
bool CQstPatternKey::checkInput(const Cell& cell, const QString& text, QString& message) const
{
    const int lines = m_builder->lineCount();
    if (text.isEmpty() || m_components.empty() || lines == 1)
        return true;
    const int height = m_builder->lineHeight();
    const int firstRow = cellRow(m_builder->range().first);
    if (cell.row() < firstRow)
        return true;
    // The line counted from 0: with the first row at 10 and a height of 3, row 14 gives 4 / 3 = 1,
    // the second line.
    const int v = (cell.row() - firstRow) / height;
    auto* info = dynamic_cast<CQstCellInfo*>(cell.cellInfo());
    if (!info || std::find(m_components.begin(), m_components.end(), info->component()) == m_components.end())
        return true;
    // A typed formula has no result to compare yet, so it passes. In a cell with text format the
    // same characters are plain text and are checked.
    if (isFormulaText(text) && !cell.hasTextFormat())
        return true;
    const std::vector<CellAddress> keyCells = templateKeyCells();
    std::vector<CValue> key;
    for (CellAddress t : keyCells) {
        const Cell keyCell{cell.sheet, movedDown(t, v * height)};
        CValue value;
        // The typed text stands in for the edited cell's value; the other components of the line
        // come from the sheet.
        if (keyCell.address == cell.address)
            cell.parseInputValue(text, value);
        else
            value = keyCell.value();
        if (endsKey(value))
            return true;
        key.push_back(value);
    }
    for (int i = 0; i < lines; ++i) {
        // The line's own present key is skipped, or retyping the same value would be refused as a
        // repetition.
        if (i == v)
            continue;
        std::vector<CValue> other;
        for (CellAddress t : keyCells) {
            const CValue& value = Cell{cell.sheet, movedDown(t, i * height)}.value();
            // Stopping early leaves the other key too short, and the size test below then rules
            // the line out.
            if (endsKey(value))
                break;
            other.push_back(value);
        }
        if (other.size() == keyCells.size() && sameKey(key, other)) {
            // The message is worded for line i, which already holds the key, not for the line
            // being edited.
            message = messageText(m_duplicateMessage.get(), cell, i);
            return false;
        }
    }
    return true;
}

namespace {
// Uses the same row offset as messageText, but takes the text for the given format settings and
// language. A context without a sheet falls back to the pattern's sheet.
QString lineMessageText(const CellContent* message, const CQstPatternBuilder* builder, int line,
                        const Cell& context, const CFormatSettings& settings, int language)
{
    if (!message)
        return QString();
    const CSheet* sheet = context.sheet ? context.sheet : builder->sheet();
    return message->text(settings, language, 0, line * builder->lineHeight(), sheet, true);
}
} // namespace

// The line counts from 0, like the line number checkAll stores in its problems.
QString CQstPatternKey::duplicateMessageText(int line, const Cell& context, const CFormatSettings& settings,
                                             int language) const
{
    return lineMessageText(m_duplicateMessage.get(), m_builder, line, context, settings, language);
}

QString CQstPatternKey::invalidMessageText(int line, const Cell& context, const CFormatSettings& settings,
                                           int language) const
{
    return lineMessageText(m_invalidMessage.get(), m_builder, line, context, settings, language);
}

// Returns true when this call adds no problem. Lines are taken from top to bottom: incomplete keys
// are skipped, errors reported with code 1 and repetitions with code 0. For keys A, B, A, A the
// reported lines are 0, 2 and 3, counted from 0.
bool CQstPatternKey::checkAll(std::vector<CQstPatternKeyProblem>& problems, bool append) const
{
    if (!append)
        problems.clear();
    // With append set, the list may already hold other problems, which must not affect the result.
    const size_t before = problems.size();
    CQstSheet* sheet = m_builder->sheet();
    const int lines = m_builder->lineCount();
    if (m_components.empty() || !sheet || (sheet->stateMask() & 0x3) || lines == 0)
        return true;
    const std::vector<std::vector<CellAddress>> cells = keyCellsByComponent();
    const auto cellAt = [&cells](size_t k, int line) {
        // A component with fewer cells than the pattern has lines yields address 0, and the line
        // then counts as incomplete.
        return line < int(cells[k].size()) ? cells[k][size_t(line)] : CellAddress(0);
    };
    const auto lineCells = [&](int line) {
        std::vector<CellAddress> result;
        for (size_t k = 0; k < cells.size(); ++k)
            result.push_back(cellAt(k, line));
        return result;
    };
    // Registered keys by their own hash; a line looks under every hash an
    // equal key may have and takes the earliest registered match.
    std::vector<std::pair<std::vector<CValue>, int>> registered;
    std::unordered_multimap<size_t, size_t> byHash;
    std::unordered_set<int> reportedLines;
    for (int i = 0; i < lines; ++i) {
        std::vector<CValue> key;
        std::vector<CellAddress> errors;
        bool complete = true;
        for (size_t k = 0; k < cells.size() && complete; ++k) {
            const CellAddress address = cellAt(k, i);
            const CValue& value = Cell{sheet, address}.value();
            // A blank component outweighs an error: a line having both is skipped, not reported as
            // invalid.
            if (!address || value.isEmpty() || (value.isString() && value.text().isEmpty()))
                complete = false;
            else if (value.isError())
                errors.push_back(address);
            else
                key.push_back(value);
        }
        if (!complete)
            continue;
        if (!errors.empty()) {
            problems.push_back(
                {m_builder, errors, messageText(m_invalidMessage.get(), Cell{sheet, cellAt(0, i)}, i), 1, i});
            continue;
        }
        const std::vector<size_t> hashes = keyHashes(key);
        size_t match = registered.size();
        for (size_t h : hashes) {
            const auto range = byHash.equal_range(h);
            for (auto it = range.first; it != range.second; ++it) {
                // A shared hash is just a hint, so the keys themselves are compared. Taking the
                // lowest index makes the outcome independent of the order within the hash table.
                if (it->second < match && sameKey(registered[it->second].first, key))
                    match = it->second;
            }
        }
        if (match == registered.size()) {
            // The index must be read before the key is appended, so that it names the new entry.
            // Filing under the key's own hash is enough, since lookups try the neighbouring
            // buckets.
            byHash.emplace(hashes.front(), registered.size());
            registered.emplace_back(std::move(key), i);
            continue;
        }
        const auto found = registered.begin() + std::ptrdiff_t(match);
        const int j = found->second;
        // The first line with the key was accepted when it was read, so it is reported once its
        // first repetition turns up, and not again for later ones. Repetitions are not registered,
        // so they all refer back to that line.
        if (!reportedLines.count(j)) {
            reportedLines.insert(j);
            problems.push_back({m_builder, lineCells(j),
                                messageText(m_duplicateMessage.get(), Cell{sheet, cellAt(0, j)}, j), 0, j});
        }
        problems.push_back({m_builder, lineCells(i),
                            messageText(m_duplicateMessage.get(), Cell{sheet, cellAt(0, i)}, i), 0, i});
    }
    return problems.size() == before;
}

} // namespace KS
