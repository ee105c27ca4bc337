/*
 * Keeps range copies and criteria for the length of one evaluation pass, and turns values into
 * text and back with one culture's conventions. cachedVector() and keptVector() fill the same map
 * and ask the dependency index which ranges are worth keeping; a copy loads each cell the first
 * time it is asked for. clear() drops both caches: criterion pointers die with it, while a range
 * copy lives on as long as a caller still holds it.
 */
#include "sheet/workbook/value_manager.h"

#include "sheet/value/localized_names.h"
#include "sheet/value/serial_date.h"
#include "sheet/value/value_text.h"
#include "sheet/workbook/criterion.h"
#include "sheet/workbook/dependency_index.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/value_operators.h"
#include "sheet/workbook/workbook.h"

#include <algorithm>

namespace KS {

// Narrows the range in steps: the clipped area, the part of it that reaches the sheet's content,
// and the cells there that hold content. A missing sheet or an area without rows or columns leaves
// the counts at 0 and entries empty.
CValueManager::CCachedVectorValue::CCachedVectorValue(const RangeRef& rangeKey) : key(rangeKey)
{
    area = key.clippedToUsedArea();
    const qint64 rows = qint64(cellRow(area.last)) - cellRow(area.first) + 1;
    const qint64 columns = qint64(cellColumn(area.last)) - cellColumn(area.first) + 1;
    if (key.sheet && rows > 0 && columns > 0) {
        m_rows = int(rows);
        m_columns = int(columns);
        // A range written far past the content (A1:A1000000) keeps entries for
        // its used part only.
        const qint64 lastRow = qMin<qint64>(cellRow(area.last), key.sheet->maxContentRow());
        const qint64 lastColumn = qMin<qint64>(cellColumn(area.last), key.sheet->maxContentColumn());
        // For an area starting at row 5 with 100 rows and content down to row 20, 20 - 5 + 1 = 16
        // rows are stored. Content that ends above row 5 gives 0 through qMax, not a negative
        // count.
        m_storedRows = int(qMax<qint64>(0, lastRow - cellRow(area.first) + 1));
        m_storedColumns = int(qMax<qint64>(0, lastColumn - cellColumn(area.first) + 1));
        m_partial = m_storedRows != m_rows || m_storedColumns != m_columns;
        // A whole column with its last row used holds far more blanks than content.
        const CellRange stored{area.first, makeCellAddress(cellColumn(area.first) + m_storedColumns - 1,
                                                           cellRow(area.first) + m_storedRows - 1)};
        std::vector<CellAddress> content;
        if (m_storedRows > 0 && m_storedColumns > 0 && key.sheet->contentCellsIn(stored, content)) {
            m_sparse = true;
            m_positions.reserve(content.size());
            // sparseValue() does a binary search over these positions, so the cells must come
            // column by column, top to bottom. With 16 stored rows, the cell two columns right and
            // three rows down gets 2 * 16 + 3 = 35.
            for (const CellAddress address : content)
                m_positions.push_back(qint64(cellColumn(address) - cellColumn(area.first)) * m_storedRows +
                                      (cellRow(address) - cellRow(area.first)));
            entries.resize(content.size());
        } else {
            entries.resize(size_t(qint64(m_storedRows) * m_storedColumns));
        }
    }
}

const CValue& CValueManager::CCachedVectorValue::sparseValue(qint64 position)
{
    const auto found = std::lower_bound(m_positions.begin(), m_positions.end(), position);
    if (found == m_positions.end() || *found != position)
        return CValue::emptyValue();
    return loadedEntry(size_t(found - m_positions.begin()), position);
}

void CValueManager::CCachedVectorValue::load(Entry& entry, qint64 position)
{
    // Undoes the position formula: with 16 stored rows, 35 gives column offset 35 / 16 = 2 and row
    // offset 35 % 16 = 3.
    const int column = cellColumn(area.first) + int(position / m_storedRows);
    const int row = cellRow(area.first) + int(position % m_storedRows);
    entry.value = key.sheet->computedValue(column, row);
    entry.loaded = true;
}

// Until its workbook hands over a culture, a manager reads and writes the en-US
// way, like the formula texts stored in files.
CValueManager::CValueManager(CWorkbook* workbook)
    : m_workbook(workbook), m_settings(formatSettingsRepository().formatSettings(QStringLiteral("en-US")))
{
    m_criteria.max_load_factor(1.0f);
    m_vectors.max_load_factor(1.0f);
}

// Defined here because CCriterion is only declared in the header, and its unique_ptr needs the
// whole type to delete it.
CValueManager::~CValueManager()
{
    clear();
}

// A range without several dependents gets a fresh copy on each call, which only the caller holds;
// keptVector() returns null for it instead.
std::shared_ptr<CValueManager::CCachedVectorValue> CValueManager::cachedVector(const RangeRef& key)
{
    const auto found = m_vectors.find(key);
    if (found != m_vectors.end())
        return found->second;
    auto vector = std::make_shared<CCachedVectorValue>(key);
    // Only ranges that several formulas read are worth keeping for the pass.
    if (m_workbook && m_workbook->dependencyIndex().hasSeveralDependents(key)) {
        vector->m_kept = true;
        m_vectors.emplace(key, vector);
    }
    return vector;
}

std::shared_ptr<CValueManager::CCachedVectorValue> CValueManager::keptVector(const RangeRef& key) const
{
    const auto found = m_vectors.find(key);
    if (found != m_vectors.end())
        return found->second;
    if (!m_workbook || !m_workbook->dependencyIndex().hasSeveralDependents(key))
        return nullptr;
    auto vector = std::make_shared<CCachedVectorValue>(key);
    vector->m_kept = true;
    m_vectors.emplace(key, vector);
    return vector;
}

CCriterion* CValueManager::criterion(const CValue& value, int mode)
{
    CriterionKey key{value, mode};
    const auto found = m_criteria.find(key);
    if (found != m_criteria.end())
        return found->second.get();
    auto criterion = std::make_unique<CCriterion>(m_workbook);
    criterion->set(value, mode, this);
    // The map owns the criterion through a unique_ptr, so this address stays good when later
    // insertions rehash the map.
    CCriterion* raw = criterion.get();
    m_criteria.emplace(std::move(key), std::move(criterion));
    return raw;
}

void CValueManager::clear()
{
    m_vectors.clear();
    m_criteria.clear();
}

CValue CValueManager::parseInput(const QString& text, bool forceText) const
{
    return parseInputValue(text, m_settings, m_language, forceText);
}

QString valueToPlainText(const CValueManager& manager, const CValue& value, bool* ok)
{
    bool read = false;
    // The text is returned even when read is false; ok is how a caller learns of that.
    QString text = valueToPlainTextWith(value, manager.formatSettings(), manager.formulaLanguage(), read);
    if (ok)
        *ok = read;
    return text;
}

QString valueToDisplayText(const CValueManager& manager, const CValue& value, bool* ok)
{
    bool read = false;
    QString text = valueToDisplayTextWith(value, manager.formatSettings(), manager.formulaLanguage(), read);
    if (ok)
        *ok = read;
    return text;
}

QString valueToDisplayTextNoPercent(const CValueManager& manager, const CValue& value, bool* ok)
{
    bool read = false;
    QString text =
        valueToDisplayTextNoPercentWith(value, manager.formatSettings(), manager.formulaLanguage(), read);
    if (ok)
        *ok = read;
    return text;
}

CValueManager& valueManagerOf(const Cell& cell)
{
    if (cell.sheet && cell.sheet->workbook())
        return cell.sheet->workbook()->valueManager();
    // Cells outside a workbook read the en-US way; only the owning thread uses it.
    thread_local CValueManager fallback;
    return fallback;
}

} // namespace KS
