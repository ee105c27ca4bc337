#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

class QColor;

namespace KS {

class CSheet;

// Packed cell address: row << 12 | column; 0 is no cell.
using CellAddress = quint32;

constexpr int kMaxColumn = 4095; // FAM; also marks "to the end of the row"
constexpr int kMaxRow = 1048575; // also marks "to the end of the column"

constexpr int cellColumn(CellAddress address)
{
    return int(address & 0xFFFu);
}
constexpr int cellRow(CellAddress address)
{
    return int(address >> 12);
}
constexpr CellAddress makeCellAddress(int column, int row)
{
    return (CellAddress(row) << 12) | (CellAddress(column) & 0xFFFu);
}

// "$" marks of a reference as written.
using RangeFlags = quint8;
enum RangeFlag : quint8
{
    FirstColumnAbsolute = 0x1,
    FirstRowAbsolute = 0x2,
    LastColumnAbsolute = 0x4,
    LastRowAbsolute = 0x8,
};

class CFormula;
class CCustomCellInfo;
class CValue;
class CValueManager;
class CFormatSettings;
class CNumberFormat;
class CDataSource;
class CHyperlink;
class CValidationConstraint;
class CConditioning;
class LockFormulaEntry;
class CBasePivotTable;
struct CellStyle;
struct CellRenderStyle;
struct BorderSide;
struct CellComment;
struct CPivotCellInfo;

// A cell of a sheet, with the per-cell accessors over the sheet's cell store.
struct Cell
{
    CSheet* sheet = nullptr;
    CellAddress address = 0;

    int column() const { return cellColumn(address); }
    int row() const { return cellRow(address); }

    const CValue& value() const;
    void setValue(const CValue& value) const;
    void setValue(CValue&& value) const;
    void clearValue() const;

    CFormula* formula() const;
    // Takes the formula out of the holder; a different stored formula is deleted.
    void setFormula(CFormula*& holder) const;
    bool hasFormula() const;

    const CellStyle* styleEntry() const;
    // The stored style, or the workbook's default record.
    const CellStyle& style() const;
    // The pointer must come from the workbook's style cache; null erases.
    void setStyle(const CellStyle* style) const;
    bool hasDefaultStyle() const;
    // Stores the style with the cell's own border sides replaced by the style's
    // (all of them, or only those with a line), and gives the neighbours the
    // matching facing sides.
    void applyStyle(const CellStyle& style, bool replaceBorders) const;
    // side and facingSide: 0 left, 1 top, 2 right, 3 bottom.
    void shareBorderWithNeighbour(const Cell& neighbour, const BorderSide& side, int facingSide) const;
    const CNumberFormat* numberFormat() const;
    void setNumberFormat(const CNumberFormat* format) const;
    bool hasTextFormat() const;
    CCustomCellInfo* cellInfo() const;
    void setCellInfo(CCustomCellInfo*& holder) const;
    const CellComment* comment() const;
    void setComment(const CellComment* comment) const;
    CDataSource* dataSource() const;
    void setDataSource(CDataSource* source) const;
    // A data source whose items are computed (a range or a formula), not a fixed list.
    bool hasComputedDataSource() const;
    LockFormulaEntry* lockFormula() const;
    void setLockFormula(LockFormulaEntry* rule) const;
    bool isLocked() const;
    CHyperlink* hyperlink() const;
    void setHyperlink(CHyperlink* link) const;
    CValidationConstraint* validationConstraint() const;
    void setValidationConstraint(CValidationConstraint* constraint) const;
    std::vector<CConditioning*>* conditionings() const;
    void setConditionings(std::vector<CConditioning*>* list) const;
    bool hasConditionalFormats() const;
    CPivotCellInfo* pivotHeader() const;
    quint8 mergeMarker() const;
    bool isUncovered() const;

    // Typed text: true with a plain value in value, false (value empty) for a formula.
    // The manager gives the formula language and the culture.
    bool parseInputValue(const QString& text, CValue& value, const CValueManager& manager) const;
    bool parseInputValue(const QString& text, CValue& value) const;
    // Null for a plain value (in value); otherwise a new formula for this cell,
    // compiled or not.
    CFormula* parseInput(const QString& text, CValue& value, const CValueManager& manager,
                         const CFormatSettings& culture) const;
    CFormula* parseInput(const QString& text, CValue& value) const;
    QString editText() const;
    // The value through the cell's number format, and the colour to draw it in:
    // invalid unless a format section or a conditional format gives one.
    QString formattedText(QColor& color) const;
    // The text the grid paints, with the filled render style.
    QString renderText(CellRenderStyle& style) const;
    // The first pivot table of the sheet whose location or page-field rows hold
    // the cell; null when none.
    CBasePivotTable* pivotTable() const;

    bool isBlank() const;
    int controlKind() const;
    bool isConditionHidden() const;
    bool isVisible() const;
    QString referenceText() const;
};

// Sheet-less range, kept normalised (first above and left of last).
struct CellRange
{
    CellAddress first = 0;
    CellAddress last = 0;

    bool operator==(const CellRange& other) const { return first == other.first && last == other.last; }
    bool operator!=(const CellRange& other) const { return !(*this == other); }
};

CellRange makeRange(int column1, int row1, int column2, int row2);
// The cell lies inside the range (which is normalized).
inline bool rangeHolds(const CellRange& range, int column, int row)
{
    return cellColumn(range.first) <= column && column <= cellColumn(range.last) &&
           cellRow(range.first) <= row && row <= cellRow(range.last);
}
void normalizeRange(CellRange& range, RangeFlags& flags);
bool intersectRanges(const CellRange& a, const CellRange& b, CellRange& out);
CellRange boundingRange(const CellRange& a, const CellRange& b);
CellRange parseRangeCoordinates(const QString& text);
void sortCellAddresses(std::vector<CellAddress>& addresses);
void sortRanges(std::vector<CellRange>& ranges);

// Whole columns: rows 1 to the last row; whole rows: columns 1 to the last column.
inline bool isWholeColumns(CellAddress first, CellAddress last)
{
    return cellRow(first) == 1 && cellRow(last) == kMaxRow;
}
inline bool isWholeRows(CellAddress first, CellAddress last)
{
    return cellColumn(first) == 1 && cellColumn(last) == kMaxColumn;
}

} // namespace KS
