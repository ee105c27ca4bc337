// What refers to patterns by name or by their lines: the component-pattern
// index, pattern-qualified names and the pivot caches bound to patterns.
#include "core/log/logger.h"
#include "qst/components/component_definition.h"
#include "qst/package/qst_document.h"
#include "qst/package/qst_pivot_cache.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_sheet.h"
#include "sheet/pivot/pivot_table.h"

#include <map>

namespace KS {

CQstPivotCacheDefinition::~CQstPivotCacheDefinition() = default;

// Works out the source again from the pattern's present extent on each call, so lines added or
// removed since the last refresh are taken in. The columns stay those of m_sourceColumns. Without
// a pattern or its sheet, the source is left as it was.
bool CQstPivotCacheDefinition::refresh()
{
    if (m_pattern && m_pattern->sheet()) {
        source.sheetName = m_pattern->sheet()->name();
        // The header row above the lines; a pattern on row 1 has none, so row 1 starts the source.
        const int top = qMax(1, cellRow(m_pattern->extent().first) - 1);
        // With lines on rows 5 to 9 and source columns 2 to 4, the source runs from row 4, column
        // 2 to row 9, column 4.
        source.first = makeCellAddress(cellColumn(m_sourceColumns.first), top);
        source.last = makeCellAddress(cellColumn(m_sourceColumns.last), cellRow(m_pattern->extent().last));
    }
    return CPivotCacheDefinition::refresh();
}

// Splits at the first question mark: "P?A?B" gives pattern "P" and name "A?B". With no mark, or
// with one as the first character, the result is false, name holds the whole text and pattern is
// empty.
bool CQst::splitPatternQualifiedName(const QString& text, QString& name, QString& pattern)
{
    name = text;
    pattern.clear();
    const int p = text.indexOf(QLatin1Char('?'));
    if (p <= 0)
        return false;
    pattern = text.left(p);
    name = text.mid(p + 1);
    return true;
}

// Maps a component's name to the lower-cased names of the patterns that hold it in an uncovered
// template cell. The index is built from nothing each time and does not follow later changes, so a
// lookup must lower-case pattern names and leave component names as they are.
void CQst::buildComponentPatternIndex()
{
    m_componentPatterns.clear();
    for (int i = 0; i < m_workbook->sheetCount(); ++i) {
        auto* sheet = static_cast<CQstSheet*>(m_workbook->sheet(i));
        for (int k = 0; k < sheet->patternCount(); ++k) {
            CQstPatternBuilder* pattern = sheet->pattern(k);
            for (const Cell& cell : pattern->uncoveredTemplateCells()) {
                auto* info = dynamic_cast<CQstCellInfo*>(cell.cellInfo());
                if (info && info->component())
                    m_componentPatterns[info->component()->name()].insert(pattern->name().toLower());
            }
        }
    }
}

namespace {
// The source of a pivot table as its definition gives it (its "qst" element);
// a source without a sheet name lies on the table's own sheet.
bool pivotSource(const CPivotTable& table, QString& sheetName, CellRange& range)
{
    if (!table.designSource.isValid())
        return false;
    sheetName = table.designSource.sheetName;
    if (sheetName.isEmpty() && table.sheet)
        sheetName = table.sheet->name();
    range = CellRange{table.designSource.first, table.designSource.last};
    return true;
}

void attachCache(CPivotTable& table, const std::shared_ptr<CPivotCacheDefinition>& cache)
{
    table.setCacheDefinition(cache);
}
} // namespace

// Works in rounds: each table is first resolved to a pattern and a source range, then one cache is
// made per distinct pair and attached to its tables. A table without a valid source is passed over
// silently, one without a sheet or pattern with an error line; neither is attached to a cache
// here.
void CQst::bindPatternPivotCaches(const PivotSourceReader& sources)
{
    const PivotSourceReader& readSource = sources ? sources : PivotSourceReader(pivotSource);
    CQstWorkbook* book = m_workbook.get();
    book->pivotCaches().clear();
    using Key = std::pair<CQstPatternBuilder*, std::pair<CellAddress, CellAddress>>;
    std::vector<std::pair<CPivotTable*, Key>> bound;
    std::map<Key, std::shared_ptr<CPivotCacheDefinition>> caches;
    std::vector<Key> order; // first use, so that ids follow the sheets' order
    for (int i = 0; i < book->sheetCount(); ++i) {
        for (CPivotTable* table : book->sheet(i)->pivotTables()) {
            QString sheetName;
            CellRange range;
            if (!readSource(*table, sheetName, range))
                continue;
            auto* source = dynamic_cast<CQstSheet*>(book->sheetByName(sheetName, nullptr));
            if (!source) {
                book->log(LogError, QStringLiteral("Cannot find sheet %1").arg(sheetName));
                continue;
            }
            CQstPatternBuilder* pattern = nullptr;
            // The first pattern that touches the range wins, so the sheet's pattern order decides
            // when several overlap it.
            for (int k = 0; k < source->patternCount() && !pattern; ++k) {
                CellRange overlap;
                if (intersectRanges(source->pattern(k)->range(), range, overlap))
                    pattern = source->pattern(k);
            }
            if (!pattern) {
                book->log(LogError, QStringLiteral("Cannot find pattern for pivot %1").arg(table->name));
                continue;
            }
            const Key key{pattern, {range.first, range.last}};
            bound.emplace_back(table, key);
            // Only a new key is added to order, which is needed because the map sorts by pointer.
            // Tables with keys K1, K2, K1 give the order K1, K2 and so two caches, with ids 0 and
            // 1.
            if (caches.emplace(key, nullptr).second)
                order.push_back(key);
        }
    }
    for (const Key& key : order) {
        // The id is the list's size before the push, so it equals the cache's position in
        // pivotCaches().
        auto cache = std::make_shared<CQstPivotCacheDefinition>(
            book, int(book->pivotCaches().size()), key.first, CellRange{key.second.first, key.second.second});
        caches[key] = cache;
        book->pivotCaches().push_back(cache);
    }
    for (auto& [table, key] : bound) {
        const auto found = caches.find(key);
        if (found == caches.end() || !found->second) {
            book->log(LogError, QStringLiteral("Internal error"));
            continue;
        }
        attachCache(*table, found->second);
    }
    // Tables sharing a cache must agree on its calculated fields; a disagreement only logs.
    for (const std::shared_ptr<CPivotCacheDefinition>& cache : book->pivotCaches()) {
        QString difference;
        if (!cache->checkConsistency(difference))
            book->log(LogError, QStringLiteral("Internal error: calculated fields: ") + difference);
    }
}

} // namespace KS
