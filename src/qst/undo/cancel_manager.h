#pragma once

#include "sheet/pivot/pivot_field_filter.h"
#include "sheet/store/header_model.h"
#include "sheet/value/cell_address.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace KS {

class CCustomCellInfo;
class CQst;
class CQstPatternBuilder;
class CWorkbook;
class CellContent;

// One saved state that applying exchanges with the current one: the first
// application undoes a change, the next one makes it again.
class ICancelData
{
public:
    virtual void apply(bool undo) = 0;
    virtual ~ICancelData() = default;
};

struct CancelEntry
{
    QString label;
    std::unique_ptr<ICancelData> record;
    bool grouped = false;
};

// The full content of one cell: formula or value, and cell information.
struct CellState
{
    CellState();
    CellState(CellState&&) noexcept;
    CellState& operator=(CellState&&) noexcept;
    ~CellState();

    CellAddress address = 0;
    std::unique_ptr<CellContent> content;
    std::unique_ptr<CCustomCellInfo> cellInfo;
};

// The saved content of a set of cells of one sheet.
class CellsSnapshot
{
public:
    // The cells must not be empty; cells without a sheet are left out.
    void capture(const std::vector<Cell>& cells);
    // Line lineIndex + 1 of the pattern, column by column, merged-over cells too.
    void captureLine(const CQstPatternBuilder* pattern, int lineIndex);
    std::vector<Cell> cells() const;
    // Writes every state back inside one workbook update.
    void restore() const;
    // Writes state i into the cell of target's state i, formulas moved by the
    // row distance; computed cells of the target keep their formulas. The
    // caller brackets it in a workbook update.
    void restoreMoved(CWorkbook* workbook, const CellsSnapshot& target) const;

    CSheet* sheet = nullptr;
    std::vector<CellState> states;
};

// A cell's edit text before a change.
class CCancelInputInfo : public ICancelData
{
public:
    explicit CCancelInputInfo(const Cell& cell);
    void apply(bool undo) override;

protected:
    QString m_text;
    Cell m_cell;
};

// The same with the cell's information (attachments).
class CCancelCustomInfo : public CCancelInputInfo
{
public:
    explicit CCancelCustomInfo(const Cell& cell);
    ~CCancelCustomInfo() override;
    void apply(bool undo) override;

private:
    std::unique_ptr<CCustomCellInfo> m_info;
};

class CCancelHeaderInfo : public ICancelData
{
public:
    explicit CCancelHeaderInfo(const CHeaderModel& model);
    void apply(bool undo) override;

private:
    CHeaderModel m_model;
};

class CCancelHeaderItemInfo : public ICancelData
{
public:
    CCancelHeaderItemInfo(CHeaderModel* model, int index);
    void apply(bool undo) override;

private:
    CHeaderModel* m_model;
    HeaderEntry m_entry;
    int m_index;
};

// count lines inserted after line (1-based).
class CCancelInsertPatternInfo : public ICancelData
{
public:
    CCancelInsertPatternInfo(CQstPatternBuilder* pattern, int line, int count)
        : m_pattern(pattern), m_line(line), m_count(count)
    {
    }
    void apply(bool undo) override;

private:
    CQstPatternBuilder* m_pattern;
    int m_line;
    int m_count;
};

// Line (1-based) deleted; its content is taken before the deletion.
class CCancelDeletePatternInfo : public ICancelData
{
public:
    CCancelDeletePatternInfo(CQstPatternBuilder* pattern, int line);
    void apply(bool undo) override;

private:
    CQstPatternBuilder* m_pattern;
    int m_line;
    CellsSnapshot m_snapshot;
};

// Several cells changed at once, with count lines added after line for them.
class CCancelMultipleInputsInfo : public ICancelData
{
public:
    CCancelMultipleInputsInfo(const std::vector<Cell>& cells, CQstPatternBuilder* pattern, int line,
                              int count);
    void apply(bool undo) override;

private:
    CQstPatternBuilder* m_pattern;
    int m_line;
    int m_count;
    CellsSnapshot m_snapshot;
};

// The filter of the pivot field behind a pivot header cell: its items with
// their shown flags, its multiple-selection flag and its sort type.
class CCancelPivotFilterInfo : public ICancelData
{
public:
    CCancelPivotFilterInfo(const Cell& cell, std::vector<PivotFilterItem> items, bool multipleSelection,
                           quint8 sortType)
        : m_items(std::move(items)), m_cell(cell), m_multipleSelection(multipleSelection),
          m_sortType(sortType)
    {
    }
    void apply(bool undo) override;

private:
    std::vector<PivotFilterItem> m_items;
    Cell m_cell;
    bool m_multipleSelection;
    quint8 m_sortType;
};

// The history of a document: undo and redo stacks of entries, runs of grouped
// entries taken as one step.
class CCancelManager
{
public:
    enum Stack
    {
        UndoStack = 0,
        RedoStack = 1,
    };

    explicit CCancelManager(CQst* owner) : m_owner(owner) {}
    ~CCancelManager();
    CCancelManager(const CCancelManager&) = delete;
    CCancelManager& operator=(const CCancelManager&) = delete;

    // Takes the record, empties the redo stack and notifies.
    void push(const QString& label, std::unique_ptr<ICancelData> record, bool grouped = false);
    void pushInput(const QString& label, const Cell& cell, bool custom, bool grouped = false);
    void pushHeader(const QString& label, const CHeaderModel& model, bool grouped = false);
    void pushHeaderItem(const QString& label, CHeaderModel* model, int index, bool grouped = false);
    void pushInsertPattern(const QString& label, CQstPatternBuilder* pattern, int line, int count,
                           bool grouped = false);
    void pushDeletePattern(const QString& label, CQstPatternBuilder* pattern, int line, bool grouped = false);
    void pushMultipleInputs(const QString& label, const std::vector<Cell>& cells, CQstPatternBuilder* pattern,
                            int line, int count, bool grouped = false);
    void pushPivotFilter(const QString& label, const Cell& cell, std::vector<PivotFilterItem> items,
                         bool multipleSelection, quint8 sortType, bool grouped = false);

    void undo() { step(m_undo, m_redo); }
    void redo() { step(m_redo, m_undo); }
    void reset(bool markModified);
    void dropLastUndo();
    QString topLabel(Stack stack) const;
    int undoCount() const { return int(m_undo.size()); }
    int redoCount() const { return int(m_redo.size()); }
    void clearEntries(Stack stack);
    void notifyChanged();

    void setChangeCallback(std::function<void()> callback) { m_changeCallback = std::move(callback); }
    void setSuspended(bool suspended) { m_suspended = suspended; }

private:
    void step(std::deque<CancelEntry>& from, std::deque<CancelEntry>& to);

    CQst* m_owner;
    std::deque<CancelEntry> m_undo;
    std::deque<CancelEntry> m_redo;
    std::function<void()> m_changeCallback;
    bool m_suspended = false;
};

} // namespace KS
