#pragma once

#include "sheet/condfmt/sheet_conditional_formats.h"
#include "sheet/formula/formula_sheet.h"
#include "sheet/rules/validation_constraint.h"
#include "sheet/store/cell_store.h"
#include "sheet/store/header_model.h"
#include "sheet/value/cell_address.h"
#include "sheet/value/owned_list.h"
#include "sheet/workbook/selection.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

namespace KS {

class CWorkbook;
class CSheet;
class CBaseDrawing;
class CBaseImage;
class CChart;
class CBasePivotTable;
class CPivotTable;
class CSAXElement;

// Protection record of a sheet; the sheet only stores and copies it.
struct SheetProtection
{
    QString saltValue;
    QString hashValue;
    qint32 spinCount = 100000;
    quint32 options = 3; // selecting locked and unlocked cells stays allowed
    bool isProtected = false;

    // Reads the attributes of a questionnaire sheet element; absent ones give 0.
    void readXml(const CSAXElement& element);
};

// Unset when either corner is 0; empty when unset or reversed.
bool isRangeEmpty(const CellRange& range);

class PrintArea
{
public:
    explicit PrintArea(CSheet* sheet) : m_sheet(sheet) {}

    const CellRange& range() const { return m_range; }
    bool isEmpty() const { return isRangeEmpty(m_range); }
    bool setText(const QString& text);
    QString text() const;
    void moveBy(int columns, int rows);
    void normalize();
    void clear() { m_range = CellRange(); }

private:
    CSheet* m_sheet;
    CellRange m_range;
};

// One worksheet of a workbook: header models, cell store, selection, print area,
// view settings, protection and state.
class CSheet : public CFormulaSheet
{
public:
    enum StateFlag
    {
        StateHidden = 0x1,
        StateHiddenByConditioning = 0x2,
    };

    explicit CSheet(CWorkbook* workbook);
    // A sheet outside any workbook, known only by its name (reference texts).
    explicit CSheet(const QString& name);
    virtual ~CSheet();
    CSheet(const CSheet&) = delete;
    CSheet& operator=(const CSheet&) = delete;

    virtual void clear();
    virtual void copyFrom(const CSheet& source, const std::vector<CSheet*>* sheets, bool renameReferences);
    // A new picture bound to this sheet, owned by the caller.
    virtual CBaseImage* createDrawing();
    virtual bool isCellLocked(int column, int row) const;
    virtual bool hasComponents() const { return false; }
    virtual bool isCellEditable(int column, int row) const;
    // The next (or previous) editable cell of the used area for Tab, wrapping at
    // its edges and skipping hidden or very narrow headers; no cell when none.
    Cell nextEditableCell(int column, int row, bool backward, bool includeStart) const;
    virtual bool hasCellActions(int column, int row) const;
    virtual int patternLineNumber(int column, int row) const;
    virtual int componentId(int column, int row) const;
    virtual bool multitabItemName(int offset, QString& itemName, int sheetOffset, QString& sheetName,
                                  bool withSheet) const;
    virtual bool findMultitabSheet(const QString& groupName, const QString& itemName, int n,
                                   QString& sheetName) const;
    virtual int currentItemIndex() const { return -1; }
    virtual bool multitabSheetName(int item, const QString& groupName, int n, QString& sheetName) const;

    // Size in bytes of a file attached to the cell; -1 when the cell carries none.
    virtual int attachmentSize(int column, int row) const;

    CWorkbook* workbook() const { return m_workbook; }
    // name() and setName() come with the formula view of the sheet.

    CHeaderModel& columns() { return m_columns; }
    const CHeaderModel& columns() const { return m_columns; }
    CHeaderModel& rows() { return m_rows; }
    const CHeaderModel& rows() const { return m_rows; }
    CCellStore& store() { return m_store; }
    const CCellStore& store() const { return m_store; }
    CSelection& selection() { return m_selection; }
    PrintArea& printArea() { return m_printArea; }
    const PrintArea& printArea() const { return m_printArea; }
    SheetProtection& protection() { return m_protection; }
    const SheetProtection& protection() const { return m_protection; }
    Cell cell(int column, int row) { return Cell{this, makeCellAddress(column, row)}; }
    // The cell's style, or the workbook's default record when it has none.
    const CellStyle& findCellStyle(int column, int row) const;

    // Highest used column and row; pivot cells are not counted.
    int maxUsedColumn() const;
    int maxUsedRow() const;
    // Highest column and row holding a value or a formula; 0 for an empty sheet.
    virtual int maxContentColumn() const;
    virtual int maxContentRow() const;

    // An area far larger than the sheet's content: walking its content costs
    // less than walking its cells.
    bool isSparseArea(const CellRange& area) const;
    // For a sparse area, the cells of it holding a value or a formula, column by
    // column and rows inside columns; false (cells untouched) for any other area.
    bool contentCellsIn(const CellRange& area, std::vector<CellAddress>& cells) const;

    void setCellInput(const QString& text, int column, int row);
    const CValue& computedValue(int column, int row);
    QString cellEditText(int column, int row) const;
    int cellControlKind(int column, int row) const;
    void clearCellInputs(const std::vector<Cell>& cells, bool recalculate);
    // Rewrites references in the sheets after rows of this sheet were inserted
    // (count > 0) or deleted (count < 0) at block; formulas and conditionings inside
    // shiftedArea are moved by the caller and left alone here.
    void shiftReferencesInSheets(const std::vector<CSheet*>& sheets, const CellRange& block,
                                 const CellRange& shiftedArea, int count, bool keepClean);

    // Structural edits within the block's columns. An insertion that would carry
    // used cells past the last row, or a block outside the grid, is refused with a
    // log line and changes nothing.
    void insertRows(const CellRange& block, int count);
    void deleteRows(const CellRange& block);
    // Copies of pattern line 1 (the block) below it; see the pattern builder.
    void InsertPatternsBelow(const CellRange& block, int count, int afterLine, bool refreshAll,
                             bool fixLastBorder, bool sameSheetOnly);
    void copyPatternFormatsBelow(const CellRange& block, int copies, bool fixLastBorder);

    // Pictures first, then charts.
    int drawingCount() const;
    CBaseDrawing* drawingAt(int index) const;
    // Every drawing by ascending z-order.
    std::vector<CBaseDrawing*> drawings() const;
    // Pixel rectangle (inclusive edges) in the sheet's pixel space, header strips
    // included when shown; at zoom 100 when unzoomed.
    QRect drawingRect(const CBaseDrawing* drawing, bool unzoomed) const;
    int maxUsedColumnWithDrawings() const;
    int maxUsedRowWithDrawings() const;

    // Owned lists; the cell maps only point into them.
    CSheetConditionalFormats& conditionalFormats() { return m_conditionalFormats; }
    const CSheetConditionalFormats& conditionalFormats() const { return m_conditionalFormats; }
    OwnedList<CDataSource> dataSources() { return OwnedList<CDataSource>(m_dataSources); }
    ConstOwnedList<CDataSource> dataSources() const { return ConstOwnedList<CDataSource>(m_dataSources); }
    OwnedList<CHyperlink> hyperlinks() { return OwnedList<CHyperlink>(m_hyperlinks); }
    ConstOwnedList<CHyperlink> hyperlinks() const { return ConstOwnedList<CHyperlink>(m_hyperlinks); }
    OwnedList<LockFormulaEntry> lockRules() { return OwnedList<LockFormulaEntry>(m_lockRules); }
    ConstOwnedList<LockFormulaEntry> lockRules() const
    {
        return ConstOwnedList<LockFormulaEntry>(m_lockRules);
    }
    CValidationContainer& validations() { return m_validations; }
    const CValidationContainer& validations() const { return m_validations; }
    OwnedList<CBaseImage> pictures() { return OwnedList<CBaseImage>(m_pictures); }
    ConstOwnedList<CBaseImage> pictures() const { return ConstOwnedList<CBaseImage>(m_pictures); }
    // Charts are kept as drawings: the sheet reaches them through the drawing's
    // interface only.
    using ChartList = OwnedList<CChart, std::vector<std::unique_ptr<CBaseDrawing>>>;
    using ConstChartList = OwnedList<CChart, const std::vector<std::unique_ptr<CBaseDrawing>>>;
    ChartList charts() { return ChartList(m_charts); }
    ConstChartList charts() const { return ConstChartList(m_charts); }
    ConstOwnedList<CBaseDrawing> chartDrawings() const { return ConstOwnedList<CBaseDrawing>(m_charts); }
    // Pivot tables likewise: the sheet and workbook drive them through their base.
    using PivotTableList = OwnedList<CPivotTable, std::vector<std::unique_ptr<CBasePivotTable>>>;
    using ConstPivotTableList = OwnedList<CPivotTable, const std::vector<std::unique_ptr<CBasePivotTable>>>;
    PivotTableList pivotTables() { return PivotTableList(m_pivotTables); }
    ConstPivotTableList pivotTables() const { return ConstPivotTableList(m_pivotTables); }
    ConstOwnedList<CBasePivotTable> basePivotTables() const
    {
        return ConstOwnedList<CBasePivotTable>(m_pivotTables);
    }

    // What the sheet's header models scale by.
    const SheetZoom& zoom() const { return m_zoom; }
    double zoomFactor() const { return m_zoom.factor; }
    int zoomPercent() const { return m_zoom.percent; }
    void setZoom(int percent);
    int frozenColumnCount() const { return m_frozenColumns; }
    int frozenRowCount() const { return m_frozenRows; }
    void setFrozenColumnCount(int n);
    void setFrozenRowCount(int n);
    int frozenPaneKind() const;

    int stateMask() const { return m_stateMask; }
    void setStateMask(int mask) { m_stateMask = mask; } // the workbook's setSheetState calls this
    bool isHidden() const { return m_stateMask & (StateHidden | StateHiddenByConditioning); }
    void setStateFlags(int bits);
    void clearStateFlags(int bits);
    bool isActive() const;
    bool isHiddenByConditioning(int column, int row) const;

    QColor tabColor;
    quint8 showHeaders = 1;
    quint8 showZeros = 1;
    quint8 showGridLines = 1;
    quint8 showFormulas = 0;
    quint8 allowResizeColumns = 1;
    quint8 allowResizeRows = 1;
    quint8 allowCopyToClipboard = 1;
    quint8 hideKind = 0;
    quint8 scrollBars = 3;

private:
    // insertRows; false when the insertion was refused.
    bool insertRowsChecked(const CellRange& block, int count);
    void storeContent(CFormula* formula, CValue&& value, int column, int row);
    void deleteOwnedObjects();

    CWorkbook* m_workbook = nullptr;
    // Before the header models, which point to it.
    SheetZoom m_zoom;
    CHeaderModel m_columns;
    CHeaderModel m_rows;
    CCellStore m_store;
    CSelection m_selection;
    PrintArea m_printArea;
    CSheetConditionalFormats m_conditionalFormats;
    std::vector<std::unique_ptr<CDataSource>> m_dataSources;
    std::vector<std::unique_ptr<CHyperlink>> m_hyperlinks;
    std::vector<std::unique_ptr<LockFormulaEntry>> m_lockRules;
    CValidationContainer m_validations;
    std::vector<std::unique_ptr<CBaseImage>> m_pictures;
    std::vector<std::unique_ptr<CBaseDrawing>> m_charts;
    std::vector<std::unique_ptr<CBasePivotTable>> m_pivotTables;
    SheetProtection m_protection;
    qint32 m_frozenColumns = 0;
    qint32 m_frozenRows = 0;
    qint32 m_stateMask = 0;
};

} // namespace KS
