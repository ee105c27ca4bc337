#pragma once

#include "qst/patterns/pattern_filter.h"
#include "qst/qst_object.h"
#include "sheet/value/cell_address.h"

#include <QHash>
#include <QString>

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace KS {

class CQstComponentDefinition;
class CCancelManager;
class CQstPatternBuilder;
class CFormatSettings;
class CQstPatternFilter;
class CQstPatternSorting;
struct PatternSortKey;
class CQstSheet;
class CSAXElement;
class CWorkbook;
class CellContent;

// Line number (from 1) and row offset inside the line of a pattern row.
struct PatternLinePosition
{
    int line = 0;
    int offset = 0;
};

struct CellHash
{
    size_t operator()(const Cell& cell) const
    {
        return std::hash<const void*>()(cell.sheet) ^ (size_t(cell.address) * 0x9E3779B97F4A7C15ull);
    }
};
struct CellEqual
{
    bool operator()(const Cell& a, const Cell& b) const
    {
        return a.sheet == b.sheet && a.address == b.address;
    }
};

// Component names compare without regard to letter case.
struct NameFoldHash
{
    size_t operator()(const QString& name) const { return qHash(name.toCaseFolded()); }
};
struct NameFoldEqual
{
    bool operator()(const QString& a, const QString& b) const
    {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    }
};

using ComponentsByName = std::unordered_map<QString, CQstComponentDefinition*, NameFoldHash, NameFoldEqual>;
using CellSet = std::unordered_set<Cell, CellHash, CellEqual>;

// One line whose key repeats another's (kind 0) or holds an error (kind 1).
struct CQstPatternKeyProblem
{
    CQstPatternBuilder* pattern = nullptr;
    std::vector<CellAddress> cells;
    QString message;
    int kind = 0;
    int line = 0; // from 0
};

// The columns that identify a line of a pattern, and the messages shown when a
// line's key repeats another's or holds an error.
class CQstPatternKey
{
public:
    explicit CQstPatternKey(CQstPatternBuilder* builder);
    ~CQstPatternKey();
    CQstPatternKey(const CQstPatternKey&) = delete;
    CQstPatternKey& operator=(const CQstPatternKey&) = delete;

    void clear();
    // The "key" element; a component index outside the document's list is skipped with a WARN line.
    void readXml(const CSAXElement& element);
    // Shares the components; the messages are copied for the workbook.
    void assign(const CQstPatternKey& other, CWorkbook* workbook);
    // Keeps the message formulas in step with count lines of lineRange's height
    // inserted after line afterLine of the pattern whose line 1 is lineRange.
    void shiftMessagesForInsert(const CellRange& lineRange, int count, int afterLine);
    // The same after the rows of deletedRange went.
    void shiftMessagesForDelete(const CellRange& deletedRange);

    // Key cells of line 1, column by column.
    std::vector<CellAddress> templateKeyCells() const;
    // Per key component, its cells over all lines in line order.
    std::vector<std::vector<CellAddress>> keyCellsByComponent() const;
    // False refuses the text: it would give the cell's line another line's key.
    bool checkInput(const Cell& cell, const QString& text, QString& message) const;
    // True when no problem was added; without append the list is emptied first.
    bool checkAll(std::vector<CQstPatternKeyProblem>& problems, bool append) const;
    // A message for line (from 0), evaluated at the context cell; empty without one.
    QString messageText(const CellContent* message, const Cell& context, int line) const;

    // The messages as they read for a 0-based line, printed with the settings
    // in the formula language; empty without the message.
    QString duplicateMessageText(int line, const Cell& context, const CFormatSettings& settings,
                                 int language) const;
    QString invalidMessageText(int line, const Cell& context, const CFormatSettings& settings,
                               int language) const;
    CQstPatternBuilder* builder() const { return m_builder; }
    CellContent* duplicateMessage() const { return m_duplicateMessage.get(); }
    CellContent* invalidMessage() const { return m_invalidMessage.get(); }
    const std::vector<CQstComponentDefinition*>& components() const { return m_components; }

private:
    void shiftMessages(const CellRange& area, int rows);

    CQstPatternBuilder* m_builder;
    std::unique_ptr<CellContent> m_duplicateMessage;
    std::unique_ptr<CellContent> m_invalidMessage;
    std::vector<CQstComponentDefinition*> m_components;
};

// A block of rows repeated once per answer line. Line 1, the template, never
// moves; the extent holds every current line and changes by whole lines.
class CQstPatternBuilder : public CQstObject
{
public:
    explicit CQstPatternBuilder(CQst* owner);
    ~CQstPatternBuilder() override;
    CQstPatternBuilder(const CQstPatternBuilder&) = delete;
    CQstPatternBuilder& operator=(const CQstPatternBuilder&) = delete;

    // A pattern element of the containers part. False when the pattern cannot
    // stand (no such sheet, a range outside the grid): skipped with a WARN line.
    bool readXml(const CSAXElement& element);
    // A copy for another sheet (sheet copies of multitab items).
    CQstPatternBuilder* clone(CQstSheet* sheet) const;

    CQstSheet* sheet() const { return m_sheet; }
    void setSheet(CQstSheet* sheet) { m_sheet = sheet; }
    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    const CellRange& range() const { return m_range; }
    const CellRange& initialRange() const { return m_irange; }
    const CellRange& extent() const { return m_extent; }
    // Geometry set by code (the merge view's sheets and tests): extent = irange.
    void setRanges(const CellRange& range, const CellRange& initialRange);
    CQstPatternKey& key() { return m_key; }
    const CQstPatternKey& key() const { return m_key; }
    int printMargin() const { return m_printMargin; }
    CQstPatternFilter& patternFilter() { return *m_patternFilter; }
    const CQstPatternFilter& patternFilter() const { return *m_patternFilter; }

    int lineHeight() const;
    int lineCount() const;
    PatternLinePosition lineOfRow(int row) const;
    // The line-1 cell at the same column and row offset; 0 outside the lines.
    CellAddress templateCell(CellAddress address) const;
    // Line n (from 1); line 0 is the block just above line 1.
    CellRange lineRange(int line) const;
    // Line 1 column by column, cells under a merged range left out.
    std::vector<Cell> uncoveredTemplateCells() const;
    // Components of line 1 by name; without all only the sync-marked controls.
    ComponentsByName componentsByName(bool all) const;
    CellSet componentCells(bool all) const;
    // One line whose answer cells are all empty.
    bool isSingleEmptyLine() const;

    // Line operations.
    void insertLines(int afterLine, int count);
    void deleteLines(int line, int count);
    // False, with nothing changed, when the lines would push a cell past the last row.
    bool appendLines(int count, bool keepOtherSheetRefs);
    void removeLastLines(int count);
    void expandInitialLines();
    int visibleLineCount() const;
    // The most lines the pattern can have with what lies below it kept in the sheet.
    int maxLineCount() const;
    void shiftPatternsBelow(int rows);
    // Empties the component cells of a line (0-based) for data merged into it;
    // the undo entries are the caller's.
    void clearLineForImport(int line, bool all);

    // The distinct shown texts of the cell's column over every line, by
    // case-folded text, the first line's value and format kept for each; what
    // the filter dialog lists and the cell's completer offers.
    CQstPatternFilter::CellCondition distinctColumnValues(CellAddress address) const;

    // Sorting by one column (qst_sort.cpp): the shown lines' values of the cell's
    // column, the sort itself (false only when refused, with the message), and
    // whether an answer cell holds a typed formula.
    std::vector<PatternSortKey> sortKeys(CellAddress address) const;
    bool sortLines(CellAddress address, int direction, bool recordUndo, const QString& label,
                   QString& message);
    bool hasFormulaAnswer() const;
    void pushSortingUndo(CCancelManager& history, const QString& label,
                         std::unique_ptr<CQstPatternSorting> record);

    bool addLine = true;
    bool delLine = true;
    bool adjustHeights = false;
    bool sort = false;
    bool filter = false;
    bool allowEmpty = false;

private:
    // False, with a WARN line, when rows more below the pattern would push a
    // cell or a pattern past the last row.
    bool roomForRows(int rows, int afterRow) const;
    // The lowest row that rows added after afterRow push down.
    int lowestPushedRow(int afterRow) const;
    void growLines(int afterLine, int count, bool keepOtherSheetRefs);
    void clearAttachedFiles(int firstLine, int lastLine);
    void shrinkLines(const CellRange& deleted);
    void updatePrintArea(int movedRows, int oldLastRow);

    CQstSheet* m_sheet = nullptr;
    QString m_name;
    CellRange m_range;
    CellRange m_irange;
    CellRange m_extent;
    CQstPatternKey m_key;
    int m_printMargin = 0;
    bool m_linesExpanded = false;
    std::unique_ptr<CQstPatternFilter> m_patternFilter;
};

} // namespace KS
