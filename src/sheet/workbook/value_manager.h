#pragma once

#include "sheet/numfmt/format_settings_repository.h"
#include "sheet/value/formula_error.h"
#include "sheet/value/range_ref.h"
#include "sheet/value/value.h"
#include "sheet/workbook/range_index.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace KS {

class CWorkbook;
class CCriterion;

// The value context of a workbook: the culture conventions and formula language
// through which values are read from text and written as text, and the range
// and criterion caches of one evaluation pass.
class CValueManager
{
public:
    // The values of a referenced range, loaded cell by cell on first use.
    class CCachedVectorValue
    {
    public:
        struct Entry
        {
            CValue value;
            bool loaded = false;
        };

        explicit CCachedVectorValue(const RangeRef& key);
        // Index runs column by column over the clipped area.
        const CValue& valueAt(qint64 index)
        {
            if (m_partial)
                return valueAt(index / m_rows, index % m_rows);
            return loaded(index);
        }
        // Offsets from the area's first cell.
        const CValue& valueAt(qint64 column, qint64 row)
        {
            if (row >= m_storedRows || column >= m_storedColumns)
                return CValue::emptyValue();
            return loaded(column * m_storedRows + row);
        }
        // A copy of far more cells than content keeps entries for its content only.
        bool isSparse() const { return m_sparse; }
        // Calls visit(position, value) in position order (column * stored rows +
        // row) for every stored cell, or for the content only of a sparse copy,
        // whose other cells are blank; stops when visit returns false.
        template <typename Visit> void forEachStored(Visit visit)
        {
            if (m_sparse) {
                for (size_t k = 0; k < m_positions.size(); ++k) {
                    if (!visit(m_positions[k], loadedEntry(k, m_positions[k])))
                        return;
                }
                return;
            }
            const qint64 stored = qint64(m_storedRows) * m_storedColumns;
            for (qint64 i = 0; i < stored; ++i) {
                if (!visit(i, loaded(i)))
                    return;
            }
        }
        qint64 size() const { return qint64(m_rows) * m_columns; }
        int rowCount() const { return m_rows; }
        int columnCount() const { return m_columns; }
        // The part of the area up to the sheet's last row and column with content;
        // the cells past it are blank and take no entry.
        int storedRowCount() const { return m_storedRows; }
        int storedColumnCount() const { return m_storedColumns; }

        // Indexes over the loaded cells, built on first use; only for a copy the
        // manager keeps for the pass, which many formulas read.
        bool isKept() const { return m_kept; }
        CNumberOrder* numberOrder();
        CSortedSums* sortedSums(const RangeRef& sumRange, CValueManager& manager);
        // The search line is the first column (vertical) or the first row.
        CTextIndex* textIndex(bool vertical);

        // Folds of the whole range done this pass (SUM, COUNT, MAX...), by the
        // step's address and the start value's type.
        struct Fold
        {
            quintptr step;
            int startType;
            CValue result;
        };
        std::vector<Fold> folds;

        std::vector<Entry> entries;
        RangeRef key;
        CellRange area;

    private:
        const CValue& loaded(qint64 index)
        {
            if (m_sparse)
                return sparseValue(index);
            return loadedEntry(size_t(index), index);
        }
        const CValue& loadedEntry(size_t slot, qint64 position)
        {
            Entry& entry = entries[slot];
            if (!entry.loaded)
                load(entry, position);
            return entry.value;
        }
        const CValue& sparseValue(qint64 position);
        void load(Entry& entry, qint64 position);
        friend class CValueManager;

        std::unique_ptr<CNumberOrder> m_numberOrder;
        std::unique_ptr<CTextIndex> m_textIndex[2];
        int m_rows = 0;
        int m_columns = 0;
        int m_storedRows = 0;
        int m_storedColumns = 0;
        bool m_partial = false;
        bool m_kept = false;
        bool m_sparse = false;
        // A sparse copy: the positions of its content, ascending; entries follow them.
        std::vector<qint64> m_positions;
    };

    explicit CValueManager(CWorkbook* workbook = nullptr);
    ~CValueManager();
    CValueManager(const CValueManager&) = delete;
    CValueManager& operator=(const CValueManager&) = delete;

    CWorkbook* workbook() const { return m_workbook; }
    const CFormatSettings& formatSettings() const { return m_settings; }
    FormulaLanguage formulaLanguage() const { return m_language; }
    void setCulture(const CFormatSettings& settings, FormulaLanguage language)
    {
        m_settings = settings;
        m_language = language;
    }

    std::shared_ptr<CCachedVectorValue> cachedVector(const RangeRef& key);
    // The pass's copy of a range that several formulas read, null for any other
    // range: walks of such a range then read each cell through the map once.
    std::shared_ptr<CCachedVectorValue> keptVector(const RangeRef& key) const;
    // Owned by the manager; valid until the next clear.
    CCriterion* criterion(const CValue& value, int mode);
    void clear();

    // Typed-input reading with the workbook's conventions.
    CValue parseInput(const QString& text, bool forceText) const;

    int criterionCount() const { return int(m_criteria.size()); }
    int cachedVectorCount() const { return int(m_vectors.size()); }

private:
    struct CriterionKey
    {
        CValue value;
        int mode = 0;
        bool operator==(const CriterionKey& other) const
        {
            // Value equality includes the display kind: 5 and the date 5 differ.
            return mode == other.mode && value == other.value;
        }
    };
    struct CriterionKeyHash
    {
        size_t operator()(const CriterionKey& key) const
        {
            return CValue::keyHash(key.value) + quint32(key.mode) * 5u;
        }
    };
    struct RangeRefHash
    {
        size_t operator()(const RangeRef& key) const { return key.hash(); }
    };

    CWorkbook* m_workbook = nullptr;
    std::unordered_map<CriterionKey, std::unique_ptr<CCriterion>, CriterionKeyHash> m_criteria;
    // A cache of the pass: filled by const readers too.
    mutable std::unordered_map<RangeRef, std::shared_ptr<CCachedVectorValue>, RangeRefHash> m_vectors;
    CFormatSettings m_settings;
    FormulaLanguage m_language = LanguageEN;
};

// Text forms with the workbook's conventions: plain (concatenation and the text
// functions), display, and display without the percent scaling.
QString valueToPlainText(const CValueManager& manager, const CValue& value, bool* ok = nullptr);
QString valueToDisplayText(const CValueManager& manager, const CValue& value, bool* ok = nullptr);
QString valueToDisplayTextNoPercent(const CValueManager& manager, const CValue& value, bool* ok = nullptr);

// The manager of a cell's workbook; an en-US manager for cells outside any workbook.
CValueManager& valueManagerOf(const Cell& cell);

} // namespace KS
