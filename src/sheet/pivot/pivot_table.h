/*
 * Declares a pivot table that converts between its XML definition and memory, lays its result out
 * into a sheet's cells and chooses the style in which those cells are drawn. Small structs hold
 * the parts of the definition, and the table keeps them in vectors whose order carries meaning.
 * Layout and styling meet in shared state: the per-cell pivot info in the sheet's store, the field
 * orders of both axes and the data area, so styling relies on these matching the cells on the
 * sheet.
 */
#pragma once

#include "sheet/formula/formula_ref.h"
#include "sheet/pivot/pivot_item.h"
#include "sheet/pivot/pivot_types.h"
#include "sheet/store/pivot_cell_info.h"
#include "sheet/value/cell_address.h"
#include "sheet/workbook/pivot_base.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace KS {

class CNumberFormat;
class CPivotCacheDefinition;
class CPivotCacheField;
class CPivotFieldFilter;
class CSAXElement;
class CSheet;
class CXmlWriter;
class INumberFormatReader;
class INumberFormatWriter;
struct CellStyle;
struct CellRenderStyle;
struct TableStyle;
class CWorkbook;
// Needed ahead of the class because PivotField::writeXml takes the table by reference.
class CPivotTable;

// One pivot field of a table, describing the cache field of the same index.
struct PivotField
{
    static std::unique_ptr<PivotField> readXml(const CSAXElement& element);
    // The index is passed in because a field does not store its own position.
    void writeXml(const CPivotTable& table, int index, CXmlWriter& writer) const;

    QString name;
    std::vector<quint32> subtotals;
    bool showAll = true;
    bool multipleItemSelectionAllowed = false;
    bool defaultSubtotal = true;
    bool fillDownLabels = false;
    quint8 axis = PivotAxisNone;
    quint8 sortType = PivotSortManual;
};

struct PivotDataField
{
    void readXml(INumberFormatReader* formats, const CSAXElement& element);
    void writeXml(CXmlWriter& writer, INumberFormatWriter* formats) const;

    // Not owned: the struct never frees it, so the format must outlive this entry.
    const CNumberFormat* numberFormat = nullptr;
    QString name;
    qint32 baseField = 0;
    qint32 baseItem = 0;
    qint32 fld = 0;
    qint32 subtotal = PivotSum;
    quint8 showDataAs = PivotShowNormal;
};

struct PivotPageField
{
    quint32 fld = 0;
    // Signed, unlike fld, so that -1 can mean that no item has been set.
    qint32 item = -1;
};

struct PivotTableStyleInfo
{
    void readXml(const CSAXElement& element, CWorkbook* workbook);
    void writeXml(CXmlWriter& writer) const;

    QString name;
    // Not owned. While it is null, renderStyle leaves cells with their base style.
    const TableStyle* style = nullptr;
    bool showRowHeaders = true;
    bool showColHeaders = true;
    bool showRowStripes = false;
    bool showColStripes = false;
    bool showLastColumn = true;
};

// A pivot table of a sheet, owned by the sheet's pivot list. Laid out in tabular
// form into the sheet's cells after every recalculation.
class CPivotTable : public CBasePivotTable
{
public:
    CPivotTable(CSheet* sheet, const QString& partName);
    // Defined out of line because filters holds unique_ptrs to a class that is merely forward
    // declared here, and deleting through them needs the full type.
    ~CPivotTable() override;
    // Both item trees are constructed with this table's address, so a memberwise copy would tie
    // the new trees to the old table. Use clone to get a second table.
    CPivotTable(const CPivotTable&) = delete;
    CPivotTable& operator=(const CPivotTable&) = delete;

    // Definitions.
    int readDefinition(const QByteArray& bytes, INumberFormatReader* formats, bool skipBinding);
    bool readXml(const CSAXElement& root);
    // Stores the outcome in m_readComplete; a caller that uses readXml directly has to act on the
    // returned flag itself.
    void loadFromXml(const CSAXElement& root) { m_readComplete = readXml(root); }
    void reset();
    bool isValid() const;
    qint32 cacheDefinitionId() const;
    void setCacheDefinition(const std::shared_ptr<CPivotCacheDefinition>& definition);
    void writeXml(CXmlWriter& writer);
    QByteArray toXml(INumberFormatWriter* formats);
    std::unique_ptr<CPivotTable> clone(CSheet* newSheet) const;
    void writeFilters(CXmlWriter& writer) const;
    void readFilters(const CSAXElement& element);
    void shiftRows(const CellRange& block, int count) override;
    // The filters vector owns its entries, so the caller must not delete the result.
    CPivotFieldFilter* findFilter(quint32 fieldIndex) const;

    // Layout.
    bool layout() override;
    // Gives write access to the cell's entry. renderStyle ignores entries whose table member is
    // another table, so an entry must carry this table's address to affect styling.
    CPivotCellInfo& cellInfoAt(int column, int row);
    void clearLayout();
    std::vector<quint32> filteredRecords() const;
    std::pair<int, int> axisLineCount(const std::vector<qint32>& axisFields, const PivotItemTree& tree,
                                      bool dataOnAxis, bool grandTotalsOn) const;
    CellRange planTabularLayout();
    bool checkNewLocation(const CellRange& newLocation, QString& error) const;
    static CellRange pageAreaOf(const CellRange& location, int pageFieldCount);
    // The cache field of pivot field index, or null.
    CPivotCacheField* cacheField(int index) const;
    // The pivot field describing a cache field, or null.
    PivotField* pivotFieldOf(const CPivotCacheField* field) const;

    // Headers and captions.
    void writeHeaders();
    void writePageFields();
    void writeFieldCaptions();
    void writeGrandTotalCaptions();
    QString dataFieldCaption(quint32 index, bool cacheFieldName) const;
    void writeText(int column, int row, const CValue& value);

    // Values.
    CValue aggregateDataField(quint32 index, const std::vector<quint32>& records, quint32 kind,
                              bool useKind) const;
    CValue percentBase(quint32 index, const CPivotCellInfo& info) const;
    void writeDataValue(quint32 index, int column, int row, CValue value, const CValue& base,
                        bool writeEmpty);
    void writeDataCells(const std::vector<quint32>& records);

    // Cell styles.
    void renderStyle(const Cell& cell, const CellStyle* base, CellRenderStyle& result) const override;

    CWorkbook* workbook() const;

    // Not owned. renderStyle looks up cell info through it, so it must be set before cells are
    // drawn.
    CSheet* sheet;
    QString partName;
    INumberFormatReader* numberFormatReader = nullptr;
    INumberFormatWriter* numberFormatWriter = nullptr;
    QString name;
    QString dataCaption;
    // location and pageArea are the base class's.
    std::vector<std::unique_ptr<PivotField>> pivotFields;
    // Position is the nesting level, outermost first, and -2 stands for the data fields. With {4,
    // -2, 1}, field 1 has level 2 in renderStyle.
    std::vector<qint32> rowFieldOrder;
    std::vector<qint32> colFieldOrder;
    // Subheading styles on row headers apply from two entries upwards; colFields plays the same
    // part for column headers.
    std::vector<qint32> rowFields;
    std::vector<qint32> colFields;
    std::vector<PivotPageField> pageFields;
    std::vector<PivotDataField> dataFields;
    std::vector<std::unique_ptr<CPivotFieldFilter>> filters;
    // Shared with other holders. Items are matched to its fields by pointer, so they must refer to
    // the very objects in this definition.
    std::shared_ptr<CPivotCacheDefinition> cacheDefinition;
    PivotTableStyleInfo styleInfo;
    QString errorCaption;
    QString missingCaption;
    bool showError = false;
    bool showMissing = true;
    std::vector<CValue> grandTotals;
    PivotItemTree rowTree{this};
    PivotItemTree columnTree{this};
    quint32 cacheId = 0;
    qint32 firstHeaderRow = 0;
    qint32 firstDataRow = 0;
    qint32 firstDataCol = 0;
    qint32 rowPageCount = 0;
    qint32 colPageCount = 0;
    quint32 dataColumnCount = 0;
    quint32 dataRowCount = 0;
    // Both corners are inclusive, and grand totals lie outside. For C5:F9, renderStyle treats rows
    // up to 4 as headers, row 10 as the total row, column B as row headers and column G as the
    // last column.
    CellRange dataArea;
    qint32 dataAxis = 0;
    bool tabular = true;
    bool rowGrandTotals = true;
    bool colGrandTotals = true;
    bool dataOnRows = false;
    bool hideValuesRow = false;
    bool switchedToTabular = false;
    FormulaReference designSource;
    qint32 layoutState = PivotNotLaidOut;
    std::vector<std::shared_ptr<CPivotCacheField>> calculatedFields;
    QString layoutError;

private:
    bool readDesignSource(const CSAXElement& element);
    void log(int level, const QString& text) const;

    bool m_readComplete = false;
};

} // namespace KS
