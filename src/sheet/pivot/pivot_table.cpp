/*
 * Keeps the definition of a pivot table: reads it from XML, binds it to a pivot cache of the
 * workbook, writes it back, copies it to another sheet and shifts it by rows. readDefinition()
 * parses first and attaches the cache afterwards, refusing one whose field count differs from
 * pivotFields. That check matters because the two lists are parallel: one index names the same
 * field in both, and the axis lists, filters and lookups use such indexes. The filters in turn
 * follow the order of the row, column and page fields, which is how their saved state finds its
 * way back.
 */
#include "sheet/pivot/pivot_table.h"

#include "core/log/logger.h"
#include "core/xml/sax_element.h"
#include "core/xml/sax_reader.h"
#include "core/xml/xml_writer.h"
#include "sheet/io/number_format_reader.h"
#include "sheet/io/number_format_writer.h"
#include "sheet/pivot/pivot_cache_definition.h"
#include "sheet/pivot/pivot_field_filter.h"
#include "sheet/pivot/pivot_xml_names.h"
#include "sheet/style/table_style_manager.h"
#include "sheet/value/a1_reference.h"
#include "sheet/workbook/workbook.h"

#include <QBuffer>
#include <algorithm>

namespace KS {

namespace {

// Attribute names of the subtotals in reading order, with their aggregation.
struct SubtotalName
{
    const char* attribute;
    quint32 kind;
};
// This order, not that of the attributes in the element, becomes the order of
// PivotField::subtotals. It differs from kAggregationNames: a field with both countSubtotal and
// maxSubtotal gets PivotMax first and PivotCount second.
constexpr SubtotalName kSubtotalReadOrder[] = {
    {"sumSubtotal", PivotSum},     {"countASubtotal", PivotCountA}, {"avgSubtotal", PivotAverage},
    {"maxSubtotal", PivotMax},     {"minSubtotal", PivotMin},       {"productSubtotal", PivotProduct},
    {"countSubtotal", PivotCount}, {"stdDevSubtotal", PivotStdDev}, {"stdDevPSubtotal", PivotStdDevP},
    {"varSubtotal", PivotVar},     {"varPSubtotal", PivotVarP},
};

// Per aggregation: pivotField attribute, item "t" and dataField "subtotal" names.
struct AggregationNames
{
    const char* fieldAttribute;
    const char* itemType;
    const char* dataSubtotal;
};
// Indexed by the aggregation value, so the rows must follow the order of the enumeration. The
// three names of a row can differ: row 1 is "countA" as an item type but "count" as a data field
// subtotal, while row 3 is "count" as an item type and "countNums" as a data field subtotal.
constexpr AggregationNames kAggregationNames[PivotAggregationCount] = {
    {"sumSubtotal", "sum", "sum"},
    {"countASubtotal", "countA", "count"},
    {"avgSubtotal", "avg", "average"},
    {"countSubtotal", "count", "countNums"},
    {"maxSubtotal", "max", "max"},
    {"minSubtotal", "min", "min"},
    {"productSubtotal", "product", "product"},
    {"stdDevSubtotal", "stdDev", "stdDev"},
    {"stdDevPSubtotal", "stdDevP", "stdDevp"},
    {"varSubtotal", "var", "var"},
    {"varPSubtotal", "varP", "varp"},
};

// Indexed by showDataAs. PivotShowRunTotal is the upper bound for both reading and writing, so it
// must not go past the last entry, index 8.
constexpr const char* kShowDataAsNames[] = {"normal",       "difference",     "index",
                                            "percent",      "percentDiff",    "percentOfCol",
                                            "percentOfRow", "percentOfTotal", "runTotal"};

// Returns null for every other sort type, and the callers then leave the attribute out.
const char* sortTypeName(quint8 sortType)
{
    return sortType == PivotSortDescending  ? "descending"
           : sortType == PivotSortAscending ? "ascending"
                                            : nullptr;
}

// The fallback covers missing and unknown text alike. A definition falls back to PivotSortManual,
// while readFilters() passes the current type and so keeps it.
quint8 readSortType(const QString& text, quint8 otherwise)
{
    if (text == QLatin1String("descending"))
        return PivotSortDescending;
    if (text == QLatin1String("ascending"))
        return PivotSortAscending;
    return otherwise;
}

// Accepts a range or a single cell; the latter becomes a range whose first and last address are
// equal. sheetName is written only on success.
bool parseRange(const QString& text, CellRange& range, QString* sheetName = nullptr)
{
    QString sheet;
    RangeFlags flags = 0;
    if (!parseSheetRangeRef(text, sheet, range, flags)) {
        CellAddress address = 0;
        bool ca = false, ra = false;
        if (!parseSheetCellRef(text, sheet, address, ca, ra))
            return false;
        range = CellRange{address, address};
    }
    if (sheetName)
        *sheetName = sheet;
    return true;
}

} // namespace

// Builds a field from its element; missing attributes take the defaults given here, and writeXml()
// relies on the same defaults when it leaves attributes out.
std::unique_ptr<PivotField> PivotField::readXml(const CSAXElement& element)
{
    auto field = std::make_unique<PivotField>();
    field->name = element.attributeValue(QStringLiteral("name"));
    field->showAll = element.attributeBool(QStringLiteral("showAll"), true);
    field->defaultSubtotal = element.attributeBool(QStringLiteral("defaultSubtotal"), true);
    field->multipleItemSelectionAllowed =
        element.attributeBool(QStringLiteral("multipleItemSelectionAllowed"), false);
    for (const SubtotalName& s : kSubtotalReadOrder) {
        if (element.attributeBool(QLatin1String(s.attribute), false))
            field->subtotals.push_back(s.kind);
    }
    // Explicit subtotals switch the default one off. Otherwise the default is stored as a single
    // PivotSum entry, so subtotals.size() gives the number of subtotal lines per item in both
    // cases. The list is empty only when defaultSubtotal is off and no subtotal is named.
    if (!field->subtotals.empty())
        field->defaultSubtotal = false;
    else if (field->defaultSubtotal)
        field->subtotals.push_back(PivotSum);
    const QString axis = element.attributeValue(QStringLiteral("axis"));
    if (axis == QLatin1String("axisCol"))
        field->axis = PivotAxisColumn;
    else if (axis == QLatin1String("axisRow"))
        field->axis = PivotAxisRow;
    else if (axis == QLatin1String("axisPage"))
        field->axis = PivotAxisPage;
    else if (axis == QLatin1String("axisValues"))
        field->axis = PivotAxisValues;
    else if (element.attributeBool(QStringLiteral("dataField"), false))
        field->axis = PivotAxisData;
    field->sortType = readSortType(element.attributeValue(QStringLiteral("sortType")), PivotSortManual);
    // Only the first child of extLst is looked at; without the extension fillDownLabels keeps its
    // initial value.
    if (const CSAXElement* extLst = element.findChild(QStringLiteral("extLst"))) {
        const CSAXElement* ext = extLst->children.empty() ? nullptr : extLst->children.front().get();
        if (ext && ext->name == QLatin1String("ext")) {
            if (const CSAXElement* x14 = ext->findChild(QStringLiteral("pivotField")))
                field->fillDownLabels = x14->attributeBool(QStringLiteral("fillDownLabels"), false);
        }
    }
    return field;
}

// The index is the field's position in the table's pivotFields, through which the cache field and
// the filter are found. All attributes of pivotField have to be written before the first child
// element is started.
void PivotField::writeXml(const CPivotTable& table, int index, CXmlWriter& writer) const
{
    writer.writeStartElement(QStringLiteral("pivotField"));
    if (!name.isEmpty())
        writer.writeAttribute(QStringLiteral("name"), name);
    switch (axis) {
    case PivotAxisColumn:
        writer.writeAttribute(QStringLiteral("axis"), QStringLiteral("axisCol"));
        break;
    case PivotAxisRow:
        writer.writeAttribute(QStringLiteral("axis"), QStringLiteral("axisRow"));
        break;
    case PivotAxisPage:
        writer.writeAttribute(QStringLiteral("axis"), QStringLiteral("axisPage"));
        break;
    case PivotAxisValues:
        writer.writeAttribute(QStringLiteral("axis"), QStringLiteral("axisValues"));
        break;
    case PivotAxisData:
        writer.writeAttribute(QStringLiteral("dataField"), QStringLiteral("1"));
        break;
    default:
        break;
    }
    writer.writeAttribute(QStringLiteral("compact"), QStringLiteral("0"));
    if (table.tabular)
        writer.writeAttribute(QStringLiteral("outline"), QStringLiteral("0"));
    if (multipleItemSelectionAllowed)
        writer.writeAttribute(QStringLiteral("multipleItemSelectionAllowed"), QStringLiteral("1"));
    // Left out when true, since readXml() takes a missing showAll as true; defaultSubtotal below
    // works the same way.
    if (!showAll)
        writer.writeAttribute(QStringLiteral("showAll"), QStringLiteral("0"));
    if (const char* sort = sortTypeName(sortType))
        writer.writeAttribute(QStringLiteral("sortType"), QLatin1String(sort));
    // With the default subtotal on, the single PivotSum in the list stands for it and must not be
    // written as sumSubtotal, because readXml() would then take it as an explicit subtotal and
    // switch the default off.
    if (!defaultSubtotal) {
        writer.writeAttribute(QStringLiteral("defaultSubtotal"), QStringLiteral("0"));
        for (quint32 s : subtotals) {
            if (s < PivotAggregationCount)
                writer.writeAttribute(QLatin1String(kAggregationNames[s].fieldAttribute),
                                      QStringLiteral("1"));
        }
    }
    const CPivotCacheField* field = table.cacheField(index);
    // Items are listed only for row, column and page fields, and need the cache field for their
    // values. Without a bound cache the element is written without items.
    if ((axis == PivotAxisColumn || axis == PivotAxisRow || axis == PivotAxisPage) && field) {
        // Each value is paired with its position in the cache field, because sorting changes the
        // order while x must still name the original position. Values {"b", "a"} in ascending
        // order are written as x=1, then x=0.
        std::vector<std::pair<CValue, int>> items;
        items.reserve(field->items.size());
        for (size_t i = 0; i < field->items.size(); ++i)
            items.emplace_back(field->items[i], int(i));
        const bool ascending = sortType != PivotSortDescending;
        // The same comparison as in sortChildren(), so the items are written in the value order
        // the layout uses.
        std::stable_sort(items.begin(), items.end(), [ascending](const auto& a, const auto& b) {
            return CValue::sortCompare(a.first, b.first, ascending) < 0;
        });
        const CPivotFieldFilter* filter = table.findFilter(quint32(index));
        writer.writeStartElement(QStringLiteral("items"));
        // The subtotal entries follow the value items and count too. With the default subtotal the
        // list holds one entry, matching the one "default" item: 5 values give 6.
        writer.writeAttributeUInt(QStringLiteral("count"), uint(items.size() + subtotals.size()));
        for (const auto& item : items) {
            writer.writeEmptyElement(QStringLiteral("item"));
            // An item is marked hidden only when the filter restricts something; an empty
            // shownItems means that all items show.
            if (filter && !filter->shownItems.isEmpty() && !filter->shownItems.contains(item.second))
                writer.writeAttribute(QStringLiteral("h"), QStringLiteral("1"));
            writer.writeAttributeInt(QStringLiteral("x"), item.second);
        }
        if (defaultSubtotal) {
            writer.writeEmptyElement(QStringLiteral("item"));
            writer.writeAttribute(QStringLiteral("t"), QStringLiteral("default"));
        } else {
            for (quint32 s : subtotals) {
                if (s >= PivotAggregationCount)
                    continue;
                writer.writeEmptyElement(QStringLiteral("item"));
                writer.writeAttribute(QStringLiteral("t"), QLatin1String(kAggregationNames[s].itemType));
            }
        }
        writer.writeEndElement();
    }
    if (fillDownLabels) {
        writer.writeStartElement(QStringLiteral("extLst"));
        writer.writeStartElement(QStringLiteral("ext"));
        writer.writeAttribute(QStringLiteral("uri"),
                              QStringLiteral("{2946ED86-A175-432a-8AC1-64E0C546D7DE}"));
        writer.writeAttribute(QStringLiteral("xmlns:x14"), PivotXml::x14Namespace());
        writer.writeEmptyElement(QStringLiteral("x14:pivotField"));
        writer.writeAttribute(QStringLiteral("fillDownLabels"), QStringLiteral("1"));
        writer.writeEndElement();
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// Reads one data field. formats may be null, and then, as with a missing numFmtId, the field has
// no number format.
void PivotDataField::readXml(INumberFormatReader* formats, const CSAXElement& element)
{
    name = element.attributeValue(QStringLiteral("name"));
    fld = element.attributeInt(QStringLiteral("fld"), 0);
    baseField = element.attributeInt(QStringLiteral("baseField"), 0);
    baseItem = element.attributeInt(QStringLiteral("baseItem"), 0);
    const int numFmtId = element.attributeInt(QStringLiteral("numFmtId"), -1);
    numberFormat = numFmtId >= 0 && formats ? formats->numberFormat(numFmtId) : nullptr;
    const QString subtotalText = element.attributeValue(QStringLiteral("subtotal"));
    subtotal = PivotSum;
    // Starts at 1 because row 0, "sum", is the value already set. Missing or unknown text
    // therefore stays PivotSum, while "countNums" gives 3.
    for (quint32 k = 1; k < PivotAggregationCount; ++k) {
        if (subtotalText == QLatin1String(kAggregationNames[k].dataSubtotal))
            subtotal = qint32(k);
    }
    const QString show = element.attributeValue(QStringLiteral("showDataAs"));
    showDataAs = PivotShowNormal;
    // Same pattern: index 0, "normal", is the preset and remains for unknown text.
    for (quint8 k = 1; k <= PivotShowRunTotal; ++k) {
        if (show == QLatin1String(kShowDataAsNames[k]))
            showDataAs = k;
    }
}

// The default subtotal and display mode are left out, as readXml() restores them from a missing
// attribute.
void PivotDataField::writeXml(CXmlWriter& writer, INumberFormatWriter* formats) const
{
    writer.writeEmptyElement(QStringLiteral("dataField"));
    writer.writeAttribute(QStringLiteral("name"), name);
    writer.writeAttributeInt(QStringLiteral("fld"), fld);
    writer.writeAttributeInt(QStringLiteral("baseField"), baseField);
    writer.writeAttributeInt(QStringLiteral("baseItem"), baseItem);
    if (numberFormat && formats) {
        const int id = formats->numberFormatId(numberFormat);
        // An id of 0 or less is not written, so reading it back gives a field without a number
        // format.
        if (id > 0)
            writer.writeAttributeInt(QStringLiteral("numFmtId"), id);
    }
    // The range check also guards the table lookup, since subtotal is signed and may hold a value
    // outside the table.
    if (subtotal >= 1 && subtotal < qint32(PivotAggregationCount))
        writer.writeAttribute(QStringLiteral("subtotal"),
                              QLatin1String(kAggregationNames[subtotal].dataSubtotal));
    if (showDataAs >= 1 && showDataAs <= PivotShowRunTotal)
        writer.writeAttribute(QStringLiteral("showDataAs"), QLatin1String(kShowDataAsNames[showDataAs]));
}

// The name is kept even when no style is found for it, so writeXml() still writes it out. Without
// a workbook the style is null.
void PivotTableStyleInfo::readXml(const CSAXElement& element, CWorkbook* workbook)
{
    name = element.attributeValue(QStringLiteral("name"));
    style = workbook ? workbook->tableStyles().findStyle(name) : nullptr;
    showRowHeaders = element.attributeBool(QStringLiteral("showRowHeaders"), true);
    showColHeaders = element.attributeBool(QStringLiteral("showColHeaders"), true);
    showRowStripes = element.attributeBool(QStringLiteral("showRowStripes"), false);
    showColStripes = element.attributeBool(QStringLiteral("showColStripes"), false);
    showLastColumn = element.attributeBool(QStringLiteral("showLastColumn"), true);
}

void PivotTableStyleInfo::writeXml(CXmlWriter& writer) const
{
    writer.writeEmptyElement(QStringLiteral("pivotTableStyleInfo"));
    writer.writeAttribute(QStringLiteral("name"), name);
    writer.writeAttributeBool(QStringLiteral("showRowHeaders"), showRowHeaders);
    writer.writeAttributeBool(QStringLiteral("showColHeaders"), showColHeaders);
    writer.writeAttributeBool(QStringLiteral("showRowStripes"), showRowStripes);
    writer.writeAttributeBool(QStringLiteral("showColStripes"), showColStripes);
    writer.writeAttributeBool(QStringLiteral("showLastColumn"), showLastColumn);
}

CPivotTable::CPivotTable(CSheet* sheet, const QString& partName) : sheet(sheet), partName(partName) {}

CPivotTable::~CPivotTable() = default;

CWorkbook* CPivotTable::workbook() const
{
    return sheet ? sheet->workbook() : nullptr;
}

// Messages are dropped when the table has no sheet or the sheet has no workbook.
void CPivotTable::log(int level, const QString& text) const
{
    if (CWorkbook* w = workbook())
        w->log(level, text);
}

// Returns the table to an unbound state before a read and after a failed one; with the name
// cleared, isValid() is false. The sheet, partName and cacheId stay. The trees go together with
// the cache because their items hold plain pointers to its fields.
void CPivotTable::reset()
{
    name.clear();
    location = CellRange();
    pivotFields.clear();
    rowFieldOrder.clear();
    colFieldOrder.clear();
    rowFields.clear();
    colFields.clear();
    pageFields.clear();
    dataFields.clear();
    styleInfo = PivotTableStyleInfo();
    cacheDefinition.reset();
    rowTree.clear();
    columnTree.clear();
    pageArea = CellRange();
    dataAxis = 0;
    tabular = true;
    rowGrandTotals = colGrandTotals = true;
    dataOnRows = hideValuesRow = switchedToTabular = false;
    designSource = FormulaReference();
    calculatedFields.clear();
    errorCaption.clear();
    missingCaption.clear();
    dataCaption.clear();
    showError = false;
    showMissing = true;
}

// Reads a definition and binds it to its cache. Returns 0 on success, the parser's code when
// parsing fails, and -1 when the definition is incomplete, its cache is not found or the field
// counts differ; each failure resets the table. With skipBinding the result is 0 without a cache
// attached, and setCacheDefinition() has to follow before layout() can work.
int CPivotTable::readDefinition(const QByteArray& bytes, INumberFormatReader* formats, bool skipBinding)
{
    reset();
    // Lent to the data fields while the parser runs and taken back right after it, so the table
    // does not keep a pointer to a reader that may be gone.
    numberFormatReader = formats;
    m_readComplete = false;
    CSimpleXmlReader<CPivotTable> reader(this);
    const int code = reader.parse(bytes);
    numberFormatReader = nullptr;
    if (code != 0) {
        reset();
        return code;
    }
    // A definition whose location or design source does not read cannot be placed.
    if (!m_readComplete) {
        log(LogError, QStringLiteral("Invalid pivot table definition %1").arg(partName));
        reset();
        return -1;
    }
    if (skipBinding)
        return 0;
    CWorkbook* w = workbook();
    // A table without a workbook ends in the same "not found" branch as an unknown id.
    std::shared_ptr<CPivotCacheDefinition> found = w ? w->pivotCacheById(int(cacheId)) : nullptr;
    if (!found) {
        log(LogError, QStringLiteral("Cannot find pivotCache %1").arg(cacheId));
        reset();
        return -1;
    }
    cacheDefinition = found;
    // pivotFieldOf(), cacheField() and the axis lists treat both lists as parallel, so a differing
    // count makes the definition unusable.
    if (found->fieldCount() != pivotFields.size()) {
        // QString::arg fills the lowest-numbered marker first, so the two counts go to %1 and %2
        // and the strings to %3 and %4. With 5 cache fields and 4 pivot fields the text reads
        // "size 4 vs 5".
        log(LogError, QStringLiteral("%4 (%3): Invalid pivotFields size %2 vs %1 in pivotCacheDefinition")
                          .arg(found->fieldCount())
                          .arg(pivotFields.size())
                          .arg(name, sheetRangeText(sheet->name(), location, 0)));
        reset();
        return -1;
    }
    return 0;
}

// Fills the table from the root element. Returns false when the location or the design source does
// not read; the loop then stops at once and no filters are made. The cache is not needed here, as
// readDefinition() binds it later.
bool CPivotTable::readXml(const CSAXElement& root)
{
    reset();
    name = root.attributeValue(QStringLiteral("name"));
    dataCaption = root.attributeValue(QStringLiteral("dataCaption"));
    cacheId = root.attributeUnsigned(QStringLiteral("cacheId"), 0);
    rowGrandTotals = root.attributeBool(QStringLiteral("rowGrandTotals"), true);
    colGrandTotals = root.attributeBool(QStringLiteral("colGrandTotals"), true);
    dataOnRows = root.attributeBool(QStringLiteral("dataOnRows"), false);
    tabular = !root.attributeBool(QStringLiteral("outline"), false);
    // A missing compact attribute counts as true, so such a definition is switched as well. Both
    // branches end with tabular set; switchedToTabular remembers the change, and
    // planTabularLayout() then does not log a differing location.
    if (root.attributeBool(QStringLiteral("compact"), true)) {
        tabular = true;
        log(LogWarning, QStringLiteral("Compact mode not supported, switching to tabular"));
        switchedToTabular = true;
    } else if (!tabular) {
        tabular = true;
        log(LogWarning, QStringLiteral("Outline mode not supported, switching to tabular"));
        switchedToTabular = true;
    }
    showError = root.attributeBool(QStringLiteral("showError"), false);
    errorCaption = root.attributeValue(QStringLiteral("errorCaption"));
    showMissing = root.attributeBool(QStringLiteral("showMissing"), true);
    missingCaption = root.attributeValue(QStringLiteral("missingCaption"));
    bool complete = true;
    for (const auto& child : root.children) {
        const QString& n = child->name;
        if (n == QLatin1String("location")) {
            if (!parseRange(child->attributeValue(QStringLiteral("ref")), location)) {
                complete = false;
                break;
            }
            firstHeaderRow = child->attributeInt(QStringLiteral("firstHeaderRow"), 0);
            if (firstHeaderRow > 1)
                log(LogDebug, QStringLiteral("%2(%3,%4): firstHeaderRow > 1 !!! = %1")
                                  .arg(firstHeaderRow)
                                  .arg(partName, sheet ? sheet->name() : QString(), name));
            firstDataRow = child->attributeInt(QStringLiteral("firstDataRow"), 0);
            firstDataCol = child->attributeInt(QStringLiteral("firstDataCol"), 0);
            rowPageCount = child->attributeInt(QStringLiteral("rowPageCount"), 0);
            colPageCount = child->attributeInt(QStringLiteral("colPageCount"), 0);
        } else if (n == QLatin1String("qst")) {
            if (!readDesignSource(*child)) {
                complete = false;
                break;
            }
        } else if (n == QLatin1String("pivotFields")) {
            // The count only reserves: the children decide, and a file cannot make us allocate.
            pivotFields.reserve(std::min<size_t>(child->attributeUnsigned(QStringLiteral("count"), 0),
                                                 child->children.size()));
            for (const auto& f : child->children)
                pivotFields.push_back(PivotField::readXml(*f));
        } else if (n == QLatin1String("rowFields") || n == QLatin1String("colFields")) {
            const bool rows = n == QLatin1String("rowFields");
            for (const auto& f : child->children) {
                const int x = f->attributeInt(QStringLiteral("x"), 0);
                (rows ? rowFieldOrder : colFieldOrder).push_back(x);
                // The index -2 stands for the data fields and not for a pivot field. It sets the
                // axis they lie on and stays out of rowFields and colFields, whose entries are
                // used as field indexes. Row entries 0 and -2 give rowFieldOrder {0, -2},
                // rowFields {0} and dataAxis 1.
                if (x == -2)
                    dataAxis = rows ? 1 : 2;
                else
                    (rows ? rowFields : colFields).push_back(x);
            }
        } else if (n == QLatin1String("pageFields")) {
            for (const auto& f : child->children) {
                PivotPageField page;
                page.fld = f->attributeUnsigned(QStringLiteral("fld"), 0);
                page.item = f->attributeInt(QStringLiteral("item"), -1);
                pageFields.push_back(page);
            }
        } else if (n == QLatin1String("dataFields")) {
            dataFields.reserve(std::min<size_t>(child->attributeUnsigned(QStringLiteral("count"), 0),
                                                child->children.size()));
            for (const auto& f : child->children) {
                PivotDataField data;
                data.readXml(numberFormatReader, *f);
                dataFields.push_back(data);
            }
        } else if (n == QLatin1String("pivotTableStyleInfo")) {
            styleInfo.readXml(*child, workbook());
        } else if (n == QLatin1String("extLst")) {
            for (const auto& ext : child->children) {
                // The extension is recognised by its uri; others are passed over.
                if (ext->attributeValue(QStringLiteral("uri")) !=
                    QLatin1String("{962EF5D1-5CA2-4c93-8EF4-DBF5C05439D2}"))
                    continue;
                const CSAXElement* x14 = ext->findChild(QStringLiteral("pivotTableDefinition"));
                if (x14 && x14->attributeBool(QStringLiteral("hideValuesRow"), false)) {
                    hideValuesRow = true;
                    break;
                }
            }
        }
    }
    if (!complete)
        return false;
    // Forces the values row to be hidden when dataOnRows is set but the data fields are not on the
    // row axis, or when there are column fields. planTabularLayout() asks for this flag only with
    // the data fields on the column axis and no column fields.
    if (dataOnRows && (dataAxis != 1 || !colFields.empty()))
        hideValuesRow = true;
    // Adds the filters in pivotFields order. writeFilters() and readFilters() match them by
    // position, so this order must not change.
    for (size_t i = 0; i < pivotFields.size(); ++i) {
        const quint8 axis = pivotFields[i]->axis;
        if (axis == PivotAxisColumn || axis == PivotAxisRow || axis == PivotAxisPage)
            filters.push_back(std::make_unique<CPivotFieldFilter>(this, quint32(i)));
    }
    if (colPageCount > 1) {
        log(LogWarning, QStringLiteral("ColPageCount=%1 > 1 not supported.").arg(colPageCount));
        colPageCount = 1;
    }
    // pageAreaOf() gives each page field a row of its own, so the count is brought in line with
    // the list.
    if (rowPageCount != int(pageFields.size())) {
        log(LogWarning,
            QStringLiteral("RowPageCount=%1 != PageFields.size() not supported.").arg(rowPageCount));
        rowPageCount = int(pageFields.size());
    }
    return true;
}

// Takes the source range from the text of the ref child. A missing ref or text that is no range
// returns false, which makes readXml() give up the whole definition.
bool CPivotTable::readDesignSource(const CSAXElement& element)
{
    const CSAXElement* ref = element.findChild(QStringLiteral("ref"));
    if (!ref)
        return false;
    CellRange range;
    QString sheetName;
    if (!parseRange(ref->text, range, &sheetName)) {
        log(LogError, QStringLiteral("Invalid design data source %1").arg(ref->text));
        return false;
    }
    designSource.first = range.first;
    designSource.last = range.last;
    designSource.sheetName = sheetName;
    if (const CSAXElement* fields = element.findChild(QStringLiteral("cacheFields"))) {
        // These fields carry a name and a formula and are kept in a list of their own, apart from
        // pivotFields.
        for (const auto& f : fields->children)
            calculatedFields.push_back(std::make_shared<CPivotCacheField>(
                f->attributeValue(QStringLiteral("name")), f->attributeValue(QStringLiteral("formula"))));
    }
    return true;
}

// An address of 0 means "not set", so both corners must be non-zero, and a name and a bound cache
// are needed too.
bool CPivotTable::isValid() const
{
    return location.first != 0 && location.last != 0 && !name.isEmpty() && cacheDefinition;
}

qint32 CPivotTable::cacheDefinitionId() const
{
    return cacheDefinition ? cacheDefinition->cacheId() : -1;
}

// Passing null unbinds the cache but keeps cacheId, so the id of the last cache remains known.
void CPivotTable::setCacheDefinition(const std::shared_ptr<CPivotCacheDefinition>& definition)
{
    cacheDefinition = definition;
    if (definition)
        cacheId = quint32(definition->cacheId());
}

// Returns null without a cache or for an index outside its fields, negative ones included. The
// cache keeps ownership of the field.
CPivotCacheField* CPivotTable::cacheField(int index) const
{
    if (!cacheDefinition || index < 0 || size_t(index) >= cacheDefinition->fields.size())
        return nullptr;
    return cacheDefinition->fields[size_t(index)].get();
}

// The reverse of cacheField(): finds the position of the field in the cache and returns the pivot
// field at the same position. Fields are compared by address, so a field of another cache gives
// null even if its name is the same. Both sizes bound the loop in case the lists differ in length.
PivotField* CPivotTable::pivotFieldOf(const CPivotCacheField* field) const
{
    if (!cacheDefinition || !field)
        return nullptr;
    const auto& fields = cacheDefinition->fields;
    for (size_t i = 0; i < fields.size() && i < pivotFields.size(); ++i) {
        if (fields[i].get() == field)
            return pivotFields[i].get();
    }
    return nullptr;
}

// Writes the whole definition. The attributes of the root come first, then the child elements;
// attributes written after writeEmptyElement() belong to that element, which needs no closing
// call.
void CPivotTable::writeXml(CXmlWriter& writer)
{
    writer.writeStartElement(QStringLiteral("pivotTableDefinition"));
    writer.writeAttribute(QStringLiteral("xmlns"), PivotXml::mainNamespace());
    writer.writeAttribute(QStringLiteral("xmlns:mc"), PivotXml::mcNamespace());
    writer.writeAttribute(QStringLiteral("name"), name);
    writer.writeAttributeUInt(QStringLiteral("cacheId"), uint(cacheDefinitionId()));
    writer.writeAttribute(QStringLiteral("dataCaption"), dataCaption);
    if (hideValuesRow)
        writer.writeAttribute(QStringLiteral("updatedVersion"), QStringLiteral("4"));
    // Written only when off, because readXml() takes a missing grand total attribute as true.
    if (!rowGrandTotals)
        writer.writeAttribute(QStringLiteral("rowGrandTotals"), QStringLiteral("0"));
    if (!colGrandTotals)
        writer.writeAttribute(QStringLiteral("colGrandTotals"), QStringLiteral("0"));
    if (dataOnRows)
        writer.writeAttribute(QStringLiteral("dataOnRows"), QStringLiteral("1"));
    writer.writeAttributeBool(QStringLiteral("showMissing"), showMissing);
    writer.writeAttribute(QStringLiteral("missingCaption"), missingCaption);
    writer.writeAttributeBool(QStringLiteral("showError"), showError);
    writer.writeAttribute(QStringLiteral("errorCaption"), errorCaption);
    // Written explicitly, since readXml() takes a missing compact as true and would switch the
    // table to tabular with a warning.
    writer.writeAttribute(QStringLiteral("compact"), QStringLiteral("0"));
    writer.writeAttribute(QStringLiteral("compactData"), QStringLiteral("0"));
    if (!tabular) {
        writer.writeAttribute(QStringLiteral("outline"), QStringLiteral("1"));
        writer.writeAttribute(QStringLiteral("outlineData"), QStringLiteral("1"));
    }
    writer.writeEmptyElement(QStringLiteral("location"));
    writer.writeAttribute(QStringLiteral("ref"), rangeText(location, 0));
    writer.writeAttributeInt(QStringLiteral("firstHeaderRow"), firstHeaderRow);
    writer.writeAttributeInt(QStringLiteral("firstDataRow"), firstDataRow);
    writer.writeAttributeInt(QStringLiteral("firstDataCol"), firstDataCol);
    if (rowPageCount)
        writer.writeAttributeInt(QStringLiteral("rowPageCount"), rowPageCount);
    if (colPageCount)
        writer.writeAttributeInt(QStringLiteral("colPageCount"), colPageCount);
    writer.writeStartElement(QStringLiteral("pivotFields"));
    writer.writeAttributeUInt(QStringLiteral("count"), uint(pivotFields.size()));
    for (size_t i = 0; i < pivotFields.size(); ++i)
        pivotFields[i]->writeXml(*this, int(i), writer);
    writer.writeEndElement();
    // Writes one axis. With fields, or with the data fields on this axis, it lists the field
    // indexes and puts -2 last for the data fields: fields {0, 3} with dataAxis on this axis give
    // a count of 3 and the entries 0, 3, -2. An axis with neither gets an items element instead,
    // with one empty entry per data field.
    auto writeAxis = [&](const QString& fieldsName, const QString& itemsName,
                         const std::vector<qint32>& fields, int axis) {
        if (!fields.empty() || dataAxis == axis) {
            writer.writeStartElement(fieldsName);
            writer.writeAttributeUInt(QStringLiteral("count"),
                                      uint(fields.size() + (dataAxis == axis ? 1 : 0)));
            for (qint32 x : fields)
                writer.writeValueElementInt(QStringLiteral("field"), QStringLiteral("x"), x);
            if (dataAxis == axis)
                writer.writeValueElementInt(QStringLiteral("field"), QStringLiteral("x"), -2);
            writer.writeEndElement();
        } else if (!dataFields.empty()) {
            writer.writeStartElement(itemsName);
            writer.writeAttributeUInt(QStringLiteral("count"), uint(dataFields.size()));
            for (size_t i = 0; i < dataFields.size(); ++i)
                writer.writeEmptyElement(QStringLiteral("i"));
            writer.writeEndElement();
        }
    };
    writeAxis(QStringLiteral("rowFields"), QStringLiteral("rowItems"), rowFields, 1);
    writeAxis(QStringLiteral("colFields"), QStringLiteral("colItems"), colFields, 2);
    if (!pageFields.empty()) {
        writer.writeStartElement(QStringLiteral("pageFields"));
        writer.writeAttributeUInt(QStringLiteral("count"), uint(pageFields.size()));
        for (const PivotPageField& page : pageFields) {
            writer.writeEmptyElement(QStringLiteral("pageField"));
            writer.writeAttributeUInt(QStringLiteral("fld"), page.fld);
            writer.writeAttributeInt(QStringLiteral("item"), page.item);
            writer.writeAttributeInt(QStringLiteral("hier"), -1);
        }
        writer.writeEndElement();
    }
    if (!dataFields.empty()) {
        writer.writeStartElement(QStringLiteral("dataFields"));
        writer.writeAttributeUInt(QStringLiteral("count"), uint(dataFields.size()));
        // The writer pointer is the one toXml() lends for the duration of the call; where it is
        // null, the data fields are written without number format ids.
        for (const PivotDataField& data : dataFields)
            data.writeXml(writer, numberFormatWriter);
        writer.writeEndElement();
    }
    styleInfo.writeXml(writer);
    // This list is written in every case, as its last extension does not depend on any setting;
    // the one for hideValuesRow comes before it when needed.
    writer.writeStartElement(QStringLiteral("extLst"));
    if (hideValuesRow) {
        writer.writeStartElement(QStringLiteral("ext"));
        writer.writeAttribute(QStringLiteral("uri"),
                              QStringLiteral("{962EF5D1-5CA2-4c93-8EF4-DBF5C05439D2}"));
        writer.writeAttribute(QStringLiteral("xmlns:x14"), PivotXml::x14Namespace());
        writer.writeEmptyElement(QStringLiteral("x14:pivotTableDefinition"));
        writer.writeAttribute(QStringLiteral("hideValuesRow"), QStringLiteral("1"));
        writer.writeAttribute(QStringLiteral("xmlns:xm"), PivotXml::xmNamespace());
        writer.writeEndElement();
    }
    writer.writeStartElement(QStringLiteral("ext"));
    writer.writeAttribute(QStringLiteral("uri"), QStringLiteral("{747A6164-185A-40DC-8AA5-F01512510D54}"));
    writer.writeAttribute(QStringLiteral("xmlns:xpdl"), PivotXml::xpdlNamespace());
    writer.writeEmptyElement(QStringLiteral("xpdl:pivotTableDefinition16"));
    // The three closing calls end the extension, the extension list and the definition, in that
    // order.
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndElement();
}

// Returns the definition as a complete document. formats may be null and is held only until the
// writing ends.
QByteArray CPivotTable::toXml(INumberFormatWriter* formats)
{
    numberFormatWriter = formats;
    QByteArray bytes;
    {
        // The block ends the writer and then the buffer before bytes is returned, so neither
        // refers to it any longer.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        CXmlWriter writer(&buffer, true);
        writeXml(writer);
        writer.writeEndDocument();
    }
    numberFormatWriter = nullptr;
    return bytes;
}

// Copies the definition for another sheet. The copy has an empty part name and no cache, so
// setCacheDefinition() must be called before layout(), which otherwise returns false with
// PivotNoCache. The trees are not copied either; layout() builds them.
std::unique_ptr<CPivotTable> CPivotTable::clone(CSheet* newSheet) const
{
    auto copy = std::make_unique<CPivotTable>(newSheet, QString());
    copy->name = name;
    copy->dataCaption = dataCaption;
    copy->location = location;
    copy->pageArea = pageArea;
    for (const auto& field : pivotFields)
        copy->pivotFields.push_back(std::make_unique<PivotField>(*field));
    copy->rowFieldOrder = rowFieldOrder;
    copy->colFieldOrder = colFieldOrder;
    copy->rowFields = rowFields;
    copy->colFields = colFields;
    copy->pageFields = pageFields;
    copy->dataFields = dataFields;
    copy->styleInfo = styleInfo;
    copy->firstHeaderRow = firstHeaderRow;
    copy->firstDataRow = firstDataRow;
    copy->firstDataCol = firstDataCol;
    copy->rowPageCount = rowPageCount;
    copy->colPageCount = colPageCount;
    copy->dataAxis = dataAxis;
    copy->tabular = tabular;
    copy->rowGrandTotals = rowGrandTotals;
    copy->colGrandTotals = colGrandTotals;
    copy->dataOnRows = dataOnRows;
    copy->hideValuesRow = hideValuesRow;
    copy->switchedToTabular = switchedToTabular;
    copy->errorCaption = errorCaption;
    copy->missingCaption = missingCaption;
    copy->showError = showError;
    copy->showMissing = showMissing;
    copy->designSource = designSource;
    // Copies the shared pointers, so both tables refer to the same calculated field objects.
    copy->calculatedFields = calculatedFields;
    // A filter is tied to its table, so new ones are made for the copy in the same pivotFields
    // order as in readXml(). The shownItems of the source are not carried over here;
    // writeFilters() and readFilters() can transfer them.
    for (size_t i = 0; i < copy->pivotFields.size(); ++i) {
        const quint8 axis = copy->pivotFields[i]->axis;
        if (axis == PivotAxisColumn || axis == PivotAxisRow || axis == PivotAxisPage)
            copy->filters.push_back(std::make_unique<CPivotFieldFilter>(copy.get(), quint32(i)));
    }
    return copy;
}

// Saves the sort type, selection mode and shown items of each row, column and page field. No field
// name or index is written, so readFilters() depends on the order alone.
void CPivotTable::writeFilters(CXmlWriter& writer) const
{
    writer.writeStartElement(QStringLiteral("pivotTableDefinition"));
    // Counts only the fields that can have a filter, so f runs through filters while the loop runs
    // through all pivotFields. With the axes row, data and column, the third field uses
    // filters[1].
    size_t f = 0;
    for (const auto& field : pivotFields) {
        if (field->axis != PivotAxisColumn && field->axis != PivotAxisRow && field->axis != PivotAxisPage)
            continue;
        writer.writeStartElement(QStringLiteral("qstPivotFilter"));
        if (field->multipleItemSelectionAllowed)
            writer.writeAttribute(QStringLiteral("multipleItemSelectionAllowed"), QStringLiteral("1"));
        if (const char* sort = sortTypeName(field->sortType))
            writer.writeAttribute(QStringLiteral("sortType"), QLatin1String(sort));
        writer.writeStartElement(QStringLiteral("items"));
        if (f < filters.size()) {
            // The order of the indexes is of no importance, because readFilters() puts them back
            // into a set.
            for (qint32 index : filters[f]->shownItems)
                writer.writeValueElementInt(QStringLiteral("i"), QStringLiteral("x"), index);
        }
        writer.writeEndElement();
        writer.writeEndElement();
        ++f;
    }
    writer.writeEndElement();
}

// Applies what writeFilters() saved, pairing the n-th child with the n-th filter. Surplus children
// are ignored, and filters without a child keep their state.
void CPivotTable::readFilters(const CSAXElement& element)
{
    for (size_t i = 0; i < filters.size() && i < element.children.size(); ++i) {
        const CSAXElement& child = *element.children[i];
        CPivotFieldFilter& filter = *filters[i];
        if (PivotField* field = filter.pivotField()) {
            field->multipleItemSelectionAllowed =
                child.attributeBool(QStringLiteral("multipleItemSelectionAllowed"), false);
            // A missing sort type keeps the current one, whereas a missing
            // multipleItemSelectionAllowed above is taken as false.
            field->sortType = readSortType(child.attributeValue(QStringLiteral("sortType")), field->sortType);
        }
        if (const CSAXElement* items = child.findChild(QStringLiteral("items"))) {
            // An items element replaces the selection; an empty one clears it, and the field is
            // then unrestricted. Without the element the selection stays as it was.
            filter.shownItems.clear();
            for (const auto& item : items->children)
                filter.shownItems.insert(item->attributeInt(QStringLiteral("x"), 0));
        }
    }
}

// Moves the table by count rows, up when negative, after a change in the block above it. A table
// at rows 10 to 15 with count 2 goes to rows 12 to 17. Only the location changes here; the cells
// stay empty and pageArea and dataArea stay as they were until layout() runs again.
void CPivotTable::shiftRows(const CellRange& block, int count)
{
    if (!location.first || count == 0)
        return;
    // A block that reaches the first row of the table or lies below it does not move the table.
    if (cellRow(block.last) >= cellRow(location.first))
        return;
    // The table's first column decides: it must lie within the columns of the block.
    const int column = cellColumn(location.first);
    if (column < cellColumn(block.first) || column > cellColumn(block.last))
        return;
    // A move that would carry the table past the grid is not made.
    if (cellRow(location.last) + count > kMaxRow || cellRow(location.first) + count < 1)
        return;
    // Comes after the grid check, so a refused move leaves the written cells in place.
    clearLayout();
    location.first = makeCellAddress(cellColumn(location.first), cellRow(location.first) + count);
    location.last = makeCellAddress(cellColumn(location.last), cellRow(location.last) + count);
}

// Returns null for a field without a filter, such as a data field; PivotField::writeXml() then
// marks none of its items as hidden.
CPivotFieldFilter* CPivotTable::findFilter(quint32 fieldIndex) const
{
    for (const auto& filter : filters) {
        if (filter->fieldIndex == fieldIndex)
            return filter.get();
    }
    return nullptr;
}

} // namespace KS
