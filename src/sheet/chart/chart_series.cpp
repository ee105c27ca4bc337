/*
 * Holds the data and the looks of one chart series: its XML, its references to cells, the values
 * read from them and the style of each point. readXml fills the references, refresh then copies
 * the cells into cached value lists, and drawing code works from those lists, so a changed
 * reference shows only after another refresh. Styles, symbols and line widths are looked up from
 * the point to the series and then to a default. The kinds of series differ in the data elements
 * they read and write; x values share the category list.
 */
#include "sheet/chart/chart_series.h"

#include "core/localization/localization.h"
#include "core/number/units.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/chart/chart.h"
#include "sheet/chart/chart_axis.h"
#include "sheet/chart/chart_exceptions.h"
#include "sheet/chart/chart_graphic.h"
#include "sheet/numfmt/number_format_table.h"
#include "sheet/store/header_model.h"
#include "sheet/style/drawing_color.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <algorithm>
#include <cmath>

namespace KS {

namespace {
// LibreOffice names a series by a quoted text where a reference belongs
// (<c:strRef><c:f>"Sales"</c:f>): that text is the name, not a reference that
// fails and costs the whole chart.
bool quotedSeriesName(const CSAXElement& tx, QString& text)
{
    const CSAXElement* ref = tx.findChild(QStringLiteral("strRef"));
    const CSAXElement* f = ref ? ref->findChild(QStringLiteral("f")) : nullptr;
    if (!f)
        return false;
    const QString formula = f->text.trimmed();
    // The length test keeps a lone quote character, which both starts and ends with a quote, from
    // passing as a quoted text.
    if (formula.size() < 2 || !formula.startsWith(QLatin1Char('"')) || !formula.endsWith(QLatin1Char('"')))
        return false;
    text = formula.mid(1, formula.size() - 2);
    // A quote inside the text is doubled in a formula: "5"" pipe" becomes 5" pipe.
    text.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return true;
}
} // namespace

namespace {

const char* const kMarkerSymbols[] = {"auto",    "circle", "dash",   "diamond", "dot",      "none",
                                      "picture", "plus",   "square", "star",    "triangle", "x"};

bool hasChildElement(const CSAXElement& element)
{
    return !element.children.empty();
}

} // namespace

// ---------------------------------------------------------------------------
// Marker

bool CMarker::readXml(const CSAXElement& element, CWorkbook* workbook)
{
    // Only the shape properties are reset. Symbol and size keep their values when the element does
    // not mention them, so the callers below pass a new marker.
    shapeProperties.reset();
    const QString val = QStringLiteral("val");
    for (const auto& child : element.children) {
        if (child->name == QLatin1String("symbol")) {
            const QString name = child->attributeValue(val);
            // An unknown name counts as 0, "auto", which lets markerSymbol pick a symbol.
            symbol = 0;
            for (quint8 i = 0; i < 12; ++i)
                if (name == QLatin1String(kMarkerSymbols[i]))
                    symbol = i;
        } else if (child->name == QLatin1String("size")) {
            size = child->attributeInt(val, 5);
        } else if (child->name == QLatin1String("spPr")) {
            shapeProperties = std::make_unique<CShapeProperties>();
            shapeProperties->readXml(*child, workbook);
        }
    }
    // False tells the caller that the element was empty, and the caller drops the marker. Kept, it
    // would make a radar series draw markers in every style.
    return hasChildElement(element);
}

void CMarker::writeXml(CXmlWriter& writer, const CChart* chart) const
{
    writer.writeStartElement(QStringLiteral("marker"));
    // "auto" is left out because 0 already stands for it. The upper bound keeps the index inside
    // the table.
    if (symbol != 0 && symbol < 12)
        writer.writeValueElementText(QStringLiteral("symbol"), QStringLiteral("val"), kMarkerSymbols[symbol]);
    if (size > 0 && size != 5)
        writer.writeValueElementInt(QStringLiteral("size"), QStringLiteral("val"), size);
    if (shapeProperties)
        shapeProperties->writeXml(writer, chart);
    writer.writeEndElement();
}

std::unique_ptr<CMarker> CMarker::clone() const
{
    auto copy = std::make_unique<CMarker>();
    // The properties have a single owner, so the copy needs its own clone and can then be changed
    // independently.
    if (shapeProperties)
        copy->shapeProperties = shapeProperties->clone();
    copy->size = size;
    copy->symbol = symbol;
    return copy;
}

// ---------------------------------------------------------------------------
// Points

void CSeriesPoint::readXml(const CSAXElement& element, CWorkbook* workbook)
{
    marker.reset();
    shapeProperties.reset();
    idx = 0;
    // -1 means that the point sets no explosion and the series' value applies; 0 is a real setting
    // that holds the point in place.
    explosion = -1;
    bubble3D = false;
    const QString val = QStringLiteral("val");
    for (const auto& c : element.children) {
        const CSAXElement& child = *c;
        if (child.name == QLatin1String("idx")) {
            idx = child.attributeInt(val, 0);
        } else if (child.name == QLatin1String("explosion")) {
            explosion = child.attributeInt(val, 0);
        } else if (child.name == QLatin1String("bubble3D")) {
            bubble3D = child.attributeBool(val, false);
        } else if (child.name == QLatin1String("marker")) {
            marker = std::make_unique<CMarker>();
            if (!marker->readXml(child, workbook))
                marker.reset();
        } else if (child.name == QLatin1String("spPr")) {
            shapeProperties = std::make_unique<CShapeProperties>();
            shapeProperties->readXml(child, workbook);
        }
    }
}

void CSeriesPoint::writeXml(CXmlWriter& writer, const CChart* chart) const
{
    const QString val = QStringLiteral("val");
    writer.writeStartElement(QStringLiteral("dPt"));
    writer.writeValueElementInt(QStringLiteral("idx"), val, idx);
    writer.writeValueElementBool(QStringLiteral("invertIfNegative"), val, false);
    // The schema's order, which Excel insists on.
    if (marker)
        marker->writeXml(writer, chart);
    writer.writeValueElementBool(QStringLiteral("bubble3D"), val, bubble3D);
    // Zero is written too, since it overrides the explosion of the series; only the unset -1 is
    // left out.
    if (explosion >= 0)
        writer.writeValueElementInt(QStringLiteral("explosion"), val, explosion);
    if (shapeProperties)
        shapeProperties->writeXml(writer, chart);
    writer.writeEndElement();
}

// The owner is the series the copy will belong to, not the one this point came from.
std::unique_ptr<CSeriesPoint> CSeriesPoint::clone(CChartSeries* owner) const
{
    auto copy = std::make_unique<CSeriesPoint>(owner);
    if (shapeProperties)
        copy->shapeProperties = shapeProperties->clone();
    if (marker)
        copy->marker = marker->clone();
    copy->idx = idx;
    copy->explosion = explosion;
    copy->bubble3D = bubble3D;
    return copy;
}

// ---------------------------------------------------------------------------
// Cached values

void CSeriesValues::clear()
{
    entries.clear();
    minimum = maximum = 0;
    // An empty list does not count as numeric, so a scatter chart takes positions in place of its
    // values.
    allNumeric = generated = false;
}

void CSeriesValues::fillFromRange(const FormulaReference& range, bool visibleOnly)
{
    // Clearing first means that each early return below leaves an empty list and no values from an
    // earlier fill. An address of 0 stands for an unset end of the range.
    clear();
    CChart* chart = chartType ? chartType->chart : nullptr;
    CWorkbook* book = chart ? chart->workbook() : nullptr;
    if (range.first == 0 || range.last == 0 || !book)
        return;
    // A reference without a sheet name means the sheet that holds the chart.
    CSheet* sheet =
        range.sheetName.isEmpty() ? chart->sheet() : book->sheetByName(range.sheetName, chart->sheet());
    if (!sheet)
        return;
    int firstColumn = cellColumn(range.first), lastColumn = cellColumn(range.last);
    int firstRow = cellRow(range.first), lastRow = cellRow(range.last);
    // The corners may come in any order; the loops and the size computation below need first <=
    // last.
    if (firstColumn > lastColumn)
        std::swap(firstColumn, lastColumn);
    if (firstRow > lastRow)
        std::swap(firstRow, lastRow);
    // Whole rows and columns stop at the used area: the loop stays bounded.
    if (lastRow >= kMaxRow)
        lastRow = std::max(firstRow, std::min(lastRow, sheet->maxUsedRow()));
    if (lastColumn >= kMaxColumn)
        lastColumn = std::max(firstColumn, std::min(lastColumn, sheet->maxUsedColumn()));
    const int nCols = lastColumn - firstColumn + 1;
    const int nRows = lastRow - firstRow + 1;
    // A series is one row or one column, so a block is cut down: B2:C10 has more rows than columns
    // and keeps its first column, B2:B10, while B2:F3 keeps its last row, B3:F3. A square block
    // stays whole and is read column by column.
    if (nCols >= 2 && nRows >= 2 && nCols != nRows) {
        if (nRows >= nCols)
            lastColumn = firstColumn;
        else
            firstRow = lastRow;
    }
    allNumeric = true;
    // Starting values that any ordinary number replaces. If no cell can be plotted, they remain
    // and minimum is greater than maximum.
    minimum = 1e300;
    maximum = -1e300;
    for (int column = firstColumn; column <= lastColumn; ++column) {
        // Hidden cells get no entry at all, so the entries after them move up and an index is not
        // an offset into the range.
        if (visibleOnly && !sheet->columns().entry(column).isVisible())
            continue;
        for (int row = firstRow; row <= lastRow; ++row) {
            if (visibleOnly && !sheet->rows().entry(row).isVisible())
                continue;
            const Cell cell{sheet, makeCellAddress(column, row)};
            const CValue& value = cell.value();
            // Only text makes the list non-numeric; blanks, booleans and errors leave the flag
            // alone.
            if (value.isString())
                allNumeric = false;
            double x = 0;
            if (chart->plotValue(value, false, x)) {
                minimum = std::min(minimum, x);
                maximum = std::max(maximum, x);
            }
            // A cell that cannot be plotted still gets its entry, so that entry i of the
            // categories keeps matching entry i of the values.
            entries.push_back(CSeriesValue{value, cell});
        }
    }
}

void CSeriesValues::fillFromReference(const ChartDataReference& reference, bool visibleOnly)
{
    CChart* chart = chartType ? chartType->chart : nullptr;
    if (!chart || !reference.isSet()) {
        clear();
        return;
    }
    // The reference is resolved anew on each fill, with the chart's sheet as the context.
    fillFromRange(reference.resolve(chart->sheet()), visibleOnly);
}

void CSeriesValues::fillWithText(const QString& text)
{
    clear();
    // The entry has no source cell, so numberFormatAt finds no format for it.
    entries.push_back(CSeriesValue{CValue(text), Cell()});
}

void CSeriesValues::fillWithIndexes(int n)
{
    clear();
    // Set after clear(), which resets it. The entries hold 0 to n - 1, while text() shows the same
    // positions as 1 to n.
    generated = true;
    // A negative count would turn into a huge size_t, so it is raised to zero; the loop then adds
    // nothing.
    entries.reserve(size_t(std::max(0, n)));
    for (int i = 0; i < n; ++i) {
        CValue value;
        value.setNumber(double(i));
        entries.push_back(CSeriesValue{value, Cell()});
    }
}

// Formats entry i, or the given number when useGiven is set, and hands back through colour what
// the number format may choose. An index outside the list formats an empty value, or the position
// i + 1 if the list is generated.
QString CSeriesValues::text(int i, const CNumberFormat* numberFormat, bool useGiven, bool forceNumber,
                            double given, QColor& colour) const
{
    CChart* chart = chartType ? chartType->chart : nullptr;
    CWorkbook* book = chart ? chart->workbook() : nullptr;
    if (!book)
        return QString();
    CValue value;
    if (useGiven) {
        value.setNumber(given);
    } else {
        if (generated)
            value.setNumber(double(i + 1));
        else if (i >= 0 && i < count())
            value = at(i);
        // In a numeric context booleans become 1 or 0 and text or errors become 0. A blank becomes
        // 0 only when dispBlanksAs is 0; otherwise it stays empty.
        if (allNumeric || forceNumber) {
            if (value.isBoolean())
                value.setNumber(value.boolean() ? 1.0 : 0.0);
            else if (value.isEmpty()) {
                if (chart->dispBlanksAs == 0)
                    value.setNumber(0.0);
            } else if (!value.isNumber())
                value.setNumber(0.0);
        }
    }
    return book->numberFormats().formatValue(value, numberFormat, colour);
}

// ---------------------------------------------------------------------------
// Series

CChartSeries::CChartSeries(CChartGraphic* chartType)
    : chartType(chartType), nameValues(chartType), categoryValues(chartType), valueValues(chartType),
      labelRangeValues(chartType), bubbleSizeValues(chartType)
{
}

CChartSeries::~CChartSeries() = default;

CChart* CChartSeries::chart() const
{
    return chartType ? chartType->chart : nullptr;
}

CSheet* CChartSeries::ownerSheet() const
{
    return chart() ? chart()->sheet() : nullptr;
}

// Returns the series to the state readXml and copyFrom start from. The cached value lists are not
// touched; refresh replaces them.
void CChartSeries::clear()
{
    shapeProperties.reset();
    marker.reset();
    points.clear();
    dataLabels.reset();
    // -1 marks a series whose XML gave no number. markerSymbol and automaticColor both cope with
    // it.
    order = idx = -1;
    explosion = 0;
    smooth = bubble3D = false;
    // A series counts as having a literal name and implied categories until a reference for them
    // is read.
    categoriesImplicit = invertIfNegative = nameIsLiteral = true;
    name.clear();
    nameRef.reset();
    categoryRef.reset();
    valueRef.reset();
    labelRangeRef.reset();
}

void CChartSeries::readXml(const CSAXElement& element)
{
    clear();
    CWorkbook* book = chart() ? chart()->workbook() : nullptr;
    const QString val = QStringLiteral("val");
    for (const auto& c : element.children) {
        const CSAXElement& child = *c;
        const QString& n = child.name;
        if (n == QLatin1String("idx")) {
            idx = child.attributeInt(val, 0);
        } else if (n == QLatin1String("order")) {
            order = child.attributeInt(val, 0);
        } else if (n == QLatin1String("invertIfNegative")) {
            invertIfNegative = child.attributeBool(val, false);
        } else if (n == QLatin1String("tx")) {
            // The name is sought as plain text, then as a quoted text in a reference, and only
            // then as a real reference. clear() has set nameIsLiteral, so just the last branch has
            // to change it.
            QString quoted;
            if (const CSAXElement* v = child.findChild(QStringLiteral("v"))) {
                name = v->text;
            } else if (quotedSeriesName(child, quoted)) {
                name = quoted;
            } else {
                nameIsLiteral = false;
                nameRef.read(child);
            }
        } else if (n == QLatin1String("explosion")) {
            // Only the upper limit is applied here; pointExplosion also raises negative values to
            // 0.
            explosion = std::min(child.attributeInt(val, 0), 400);
        } else if (n == QLatin1String("marker")) {
            marker = std::make_unique<CMarker>();
            if (!marker->readXml(child, book))
                marker.reset();
        } else if (n == QLatin1String("dPt")) {
            auto point = std::make_unique<CSeriesPoint>(this);
            point->readXml(child, book);
            // The key is the point's own idx, the number findPoint looks up, and not its place
            // among the elements. A point without an idx is filed under 0.
            const qint32 at = point->idx;
            points.emplace(at, std::move(point));
        } else if (n == QLatin1String("dLbls")) {
            dataLabels = std::make_unique<CDataLabels>(chartType, true);
            dataLabels->readXml(child);
        } else if (n == QLatin1String("smooth")) {
            smooth = child.attributeBool(val, false);
        } else if (n == QLatin1String("spPr")) {
            shapeProperties = std::make_unique<CShapeProperties>();
            shapeProperties->readXml(child, book);
        } else if (n == QLatin1String("extLst")) {
            const CSAXElement* ext = child.findChild(QStringLiteral("ext"));
            if (const CSAXElement* range = ext ? ext->findChild(QStringLiteral("datalabelsRange")) : nullptr)
                labelRangeRef.read(*range);
        } else {
            // What is left depends on the kind of series: "cat" and "val", "xVal" and "yVal", or
            // the bubble elements. Elements that no kind knows are passed over.
            readDataElement(child);
        }
    }
}

void CChartSeries::writeXml(CXmlWriter& writer) const
{
    const QString val = QStringLiteral("val");
    const CChart* owner = chart();
    const SheetNameMap* sheetNames = owner ? owner->sheetNameMap() : nullptr;
    writer.writeStartElement(QStringLiteral("ser"));
    writer.writeValueElementInt(QStringLiteral("idx"), val, idx);
    writer.writeValueElementInt(QStringLiteral("order"), val, order);
    // A literal but empty name writes no "tx". Reading that back gives the same state, and
    // nameText then falls back to a numbered name.
    if ((nameIsLiteral && !name.isEmpty()) || (!nameIsLiteral && nameRef.isSet())) {
        writer.writeStartElement(QStringLiteral("tx"));
        if (nameIsLiteral)
            writer.writeTextElement(QStringLiteral("v"), name);
        else
            nameRef.write(writer, false, sheetNames, QString());
        writer.writeEndElement();
    }
    if (shapeProperties)
        shapeProperties->writeXml(writer, owner);
    // Only the series kinds whose schema has them get these flags.
    if (chartType->elementName() == QLatin1String("barChart") || chartType->isBubble())
        writer.writeValueElementBool(QStringLiteral("invertIfNegative"), val, invertIfNegative);
    if (marker)
        marker->writeXml(writer, owner);
    // Zero is what clear() sets, so leaving it out loses nothing.
    if (explosion != 0)
        writer.writeValueElementInt(QStringLiteral("explosion"), val, explosion);
    for (const auto& point : points)
        point.second->writeXml(writer, owner);
    if (dataLabels)
        dataLabels->writeXml(writer);
    // The data elements have a fixed place, after the labels and before "smooth" and the extension
    // list.
    writeData(writer);
    // Radar series have no "smooth" in the schema.
    if (chartType->drawsLines() && !chartType->isRadar())
        writer.writeValueElementBool(QStringLiteral("smooth"), val, smooth);
    if (labelRangeRef.isSet()) {
        writer.writeStartElement(QStringLiteral("extLst"));
        writer.writeStartElement(QStringLiteral("ext"));
        writer.writeAttribute(QStringLiteral("uri"),
                              QStringLiteral("{02D57815-91ED-43cb-92C2-25804820EDAC}"));
        writer.writeAttribute(QStringLiteral("xmlns:c15"),
                              QStringLiteral("http://schemas.microsoft.com/office/drawing/2012/chart"));
        // The reference has to be written in the c15 namespace declared just above. The old prefix
        // is put back so that the elements after it are not written as c15 too.
        const QString previous = writer.prefix;
        writer.prefix = QStringLiteral("c15");
        labelRangeRef.write(writer, false, sheetNames, QStringLiteral("datalabelsRange"));
        writer.prefix = previous;
        writer.writeEndElement();
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

void CChartSeries::copyFrom(const CChartSeries& other)
{
    // The source must be another series, because everything here is dropped before anything is
    // copied. The cached lists are not copied, so a copy needs a refresh before it can be drawn.
    clear();
    if (other.shapeProperties)
        shapeProperties = other.shapeProperties->clone();
    if (other.marker)
        marker = other.marker->clone();
    // Points and labels are cloned for this series and this chart type, so that they do not refer
    // back to the owners of the source.
    for (const auto& point : other.points)
        points.emplace(point.first, point.second->clone(this));
    if (other.dataLabels)
        dataLabels = other.dataLabels->clone(chartType);
    order = other.order;
    idx = other.idx;
    explosion = other.explosion;
    smooth = other.smooth;
    invertIfNegative = other.invertIfNegative;
    nameIsLiteral = other.nameIsLiteral;
    name = other.name;
    nameRef = other.nameRef;
    categoryRef = other.categoryRef;
    valueRef = other.valueRef;
    labelRangeRef = other.labelRangeRef;
    categoriesImplicit = other.categoriesImplicit;
    bubble3D = other.bubble3D;
}

// The name reference takes part only while it supplies the name. Labels hold references of their
// own and are told separately.
void CChartSeries::renameSheet(const QString& oldName, const QString& newName)
{
    if (!nameIsLiteral && nameRef.isSet())
        nameRef.renameSheet(oldName, newName);
    categoryRef.renameSheet(oldName, newName);
    valueRef.renameSheet(oldName, newName);
    labelRangeRef.renameSheet(oldName, newName);
    if (dataLabels)
        dataLabels->renameSheet(oldName, newName);
}

void CChartSeries::shiftReferences(const CSheet* sheet, const CellRange& area, int count)
{
    // A reference without a sheet name belongs to the chart's sheet, so that sheet goes along to
    // decide whether the changed area concerns it.
    const CSheet* owner = ownerSheet();
    if (!nameIsLiteral && nameRef.isSet())
        nameRef.shiftReferences(sheet, area, count, owner);
    categoryRef.shiftReferences(sheet, area, count, owner);
    valueRef.shiftReferences(sheet, area, count, owner);
    labelRangeRef.shiftReferences(sheet, area, count, owner);
    if (dataLabels)
        dataLabels->shiftReferences(sheet, area, count);
}

bool CChartSeries::isComplete() const
{
    // Missing categories are no fault while categoriesImplicit is set, since refresh numbers the
    // points. X/Y series never clear that flag on reading, so for them "xVal" is optional.
    return (nameIsLiteral || nameRef.isSet()) && (categoriesImplicit || categoryRef.isSet()) &&
           valueRef.isSet();
}

void CChartSeries::refresh()
{
    const CChart* owner = chart();
    // plotVisOnly leaves hidden rows and columns out of each list filled here.
    const bool visibleOnly = owner && owner->plotVisOnly;
    empty = false;
    if (nameIsLiteral)
        nameValues.fillWithText(name);
    else
        nameValues.fillFromReference(nameRef, visibleOnly);
    categoryValues.fillFromReference(categoryRef, visibleOnly);
    valueValues.fillFromReference(valueRef, visibleOnly);
    // Only emptied here; a bubble series fills it after this method has run.
    bubbleSizeValues.clear();
    labelRangeValues.fillFromReference(labelRangeRef, visibleOnly);
    // Points are numbered when no categories were given, or when an X/Y series found no x cells.
    // The count comes from the values, so valueValues must be filled before this line.
    if ((categoriesImplicit && !categoryRef.isSet()) || (hasXValues() && categoryValues.count() == 0))
        categoryValues.fillWithIndexes(valueValues.count());
    empty = valueValues.count() == 0;
}

// Index 0 gives categories or x values, 1 the values and 2 the bubble sizes. The reference points
// into the series, and its contents change with the next refresh.
const CSeriesValues& CChartSeries::values(int axisIndex) const
{
    switch (axisIndex) {
    case 0:
        return categoryValues;
    case 1:
        return valueValues;
    case 2:
        return bubbleSizeValues;
    default:
        throw EChartException("Invalid axis index");
    }
}

const CNumberFormat* CChartSeries::numberFormatAt(int axisIndex, int point) const
{
    const CSeriesValues& list = values(axisIndex);
    if (point < 0 || point >= list.count())
        return nullptr;
    // Generated indexes and a literal name have no cell behind them and so no format to offer.
    const Cell& cell = list.sourceCell(point);
    if (!cell.sheet || cell.address == 0)
        return nullptr;
    return cell.numberFormat();
}

// Text of one entry for an axis or a label. The format comes from the point's label, the series'
// labels or the source cell, in that order.
QString CChartSeries::valueText(int axisIndex, int point, bool useGiven, double given, QColor& colour) const
{
    bool textual = false;
    if (axisIndex < 2) {
        const CChartAxis* axis = chartType->axis(axisIndex);
        // Entries on a category axis, or in a chart type without axes, may be shown as text.
        textual = chartType->axes.empty() || (axis && axis->isCategoryAxis());
    }
    // Pie and doughnut charts have no axes, yet their values are numbers, so index 1 is forced
    // there. Bubble sizes, index 2, are forced in every chart type.
    const bool forceNumber = !textual || (axisIndex == 1 && (chartType->isPie() || chartType->isDoughnut()));
    // A label's own number format wins over the source cell's.
    const CNumberFormat* format = numberFormatAt(axisIndex, point);
    const CDataLabel* label = dataLabels ? dataLabels->pointLabel(point) : nullptr;
    if (label && label->options.hasNumberFormat) {
        // A point label linked to its source keeps the cell's format, and it also stops the format
        // of the series' labels from being used.
        if (!label->options.sourceLinked)
            format = label->options.numberFormat;
    } else if (dataLabels && dataLabels->options.hasNumberFormat && !dataLabels->options.sourceLinked) {
        format = dataLabels->options.numberFormat;
    }
    return values(axisIndex).text(point, format, useGiven, forceNumber, given, colour);
}

const CSeriesPoint* CChartSeries::findPoint(int index) const
{
    const auto found = points.find(index);
    // Null is the usual answer: a point has an entry only if it was given settings of its own.
    return found == points.end() ? nullptr : found->second.get();
}

// Fill, line fill and line fall back one by one, so a point that sets just a fill still takes its
// line from the series. ignorePoints gives the style of the series as a whole.
CShapeProperties CChartSeries::pointStyle(int i, bool ignorePoints) const
{
    CShapeProperties style;
    if (const CSeriesPoint* point = ignorePoints ? nullptr : findPoint(i)) {
        style.fill = point->fillStyle();
        style.lineFill = point->lineFillStyle();
        style.line = point->lineStyle();
    }
    if (!style.fill)
        style.fill = fillStyle();
    if (!style.lineFill)
        style.lineFill = lineFillStyle();
    if (!style.line)
        style.line = lineStyle();
    // Must be noted before the next step puts the chart type's default in, after which the two
    // cases look alike.
    style.fillIsDefault = !style.fill;
    if (!style.fill)
        style.fill = chartType->defaultFill(*this, i);
    if (!style.lineFill)
        style.lineFill = chartType->defaultLine(*this, i);
    // An empty line style, so that the caller can read style.line without a null test.
    if (!style.line)
        style.line = std::make_shared<CShapeLineStyle>();
    return style;
}

// Works like pointStyle, but asks the marker of the point and then the marker of the series. The
// fill and line of the series itself are not consulted.
CShapeProperties CChartSeries::markerStyle(int i, bool ignorePoints) const
{
    CShapeProperties style;
    const CSeriesPoint* point = ignorePoints ? nullptr : findPoint(i);
    if (point && point->marker) {
        style.fill = point->marker->fillStyle();
        style.lineFill = point->marker->lineFillStyle();
        style.line = point->marker->lineStyle();
    }
    if (marker) {
        if (!style.fill)
            style.fill = marker->fillStyle();
        if (!style.lineFill)
            style.lineFill = marker->lineFillStyle();
        if (!style.line)
            style.line = marker->lineStyle();
    }
    style.fillIsDefault = !style.fill;
    if (!style.fill)
        style.fill = chartType->defaultFill(*this, i);
    if (!style.lineFill)
        style.lineFill = chartType->defaultLine(*this, i);
    if (!style.line) {
        style.line = std::make_shared<CShapeLineStyle>();
        // Widths are in units of 1/12700 point, as in pointLineWidth: 9525 / 12700 gives 0.75
        // points.
        style.line->width = 9525;
    }
    return style;
}

quint8 CChartSeries::markerSymbol(int i, bool ignorePoints) const
{
    const CSeriesPoint* point = ignorePoints ? nullptr : findPoint(i);
    // Symbol 0 is "auto" and counts as not set, both on the point and on the series.
    if (point && point->marker && point->marker->symbol != 0)
        return point->marker->symbol;
    if (marker && marker->symbol != 0)
        return marker->symbol;
    // These are indexes into kMarkerSymbols, so a change of order there changes the automatic
    // symbols. Number 0 takes 3, "diamond", and number 10 wraps to 10 % 9 = 1 and takes 8,
    // "square".
    static const quint8 automatic[] = {3, 8, 10, 11, 9, 1, 7, 4, 2};
    const int k = chartType->varyColors ? i : idx;
    // A series without "idx" keeps -1; any valid symbol will do there.
    return automatic[((k % 9) + 9) % 9];
}

// The result is null when neither the point nor the series has a line style.
ShapeLinePtr CChartSeries::pointLine(int i) const
{
    if (const CSeriesPoint* point = findPoint(i))
        if (ShapeLinePtr line = point->lineStyle())
            return line;
    return lineStyle();
}

double CChartSeries::pointLineWidth(int i) const
{
    // 28575 units give 2.25 points. Without a line style the chart type's default applies, which
    // is already in points.
    if (const ShapeLinePtr line = pointLine(i))
        return line->width / 12700.0;
    return chartType->defaultBorderWidth();
}

double CChartSeries::markerRadius(int i) const
{
    const CSeriesPoint* point = findPoint(i);
    // A negative size means that none was set, and the search goes on to the marker of the series.
    int size = point && point->marker ? point->marker->size : -1;
    if (size < 0 && marker)
        size = marker->size;
    if (size < 0) {
        const double w = pointLineWidth(i);
        // The automatic size grows with the line: a width of 2.25 points gives 2 * 2 + 3 = 7 and
        // 0.75 gives 3. A width of exactly 0 takes 7, not 3.
        size = w == 0 ? 7 : int(w) * 2 + 3;
    }
    const CChart* owner = chart();
    // The size is a diameter in points; half of it, in zoomed pixels, is the radius.
    return pointsToPixels(size) * (owner ? owner->zoom : 1.0) * 0.5;
}

int CChartSeries::pointExplosion(int i) const
{
    const CSeriesPoint* point = findPoint(i);
    // An explosion of 0 on the point wins over the series, and only a negative one falls back. The
    // clamp covers point values, which are read without a limit.
    const int value = point && point->explosion >= 0 ? point->explosion : explosion;
    return std::clamp(value, 0, 400);
}

// With quoted set, a real name is wrapped in the localized word for a series, as in Series
// "Sales". Numbered fallback names already contain that word and are returned as they are.
QString CChartSeries::nameText(bool quoted) const
{
    const QString series = loadString("strSeries");
    const auto wrap = [&](const QString& text) {
        return quoted ? series + QLatin1String(" \"") + text + QLatin1Char('"') : text;
    };
    if (nameIsLiteral) {
        // idx counts from 0 and the shown number from 1.
        if (name.isEmpty())
            return series + QString::number(idx + 1);
        return wrap(name);
    }
    // The name refers to cells but none were read, for example because the sheet was not found or
    // the cells are hidden.
    if (nameValues.count() == 0)
        return series + QStringLiteral(": %1").arg(idx + 1);
    QStringList parts;
    for (const CSeriesValue& entry : nameValues.entries) {
        if (!entry.source.sheet)
            continue;
        QColor colour;
        // A name may span several cells; their formatted texts are joined with spaces. The colour
        // a format yields is not used.
        parts << entry.source.formattedText(colour);
    }
    return wrap(parts.join(QLatin1Char(' ')));
}

// Computes the colour of series or point k out of n: a base colour from the theme, then made
// darker or lighter so that repeated base colours can be told apart.
QColor CChartSeries::automaticColor(int point) const
{
    int n = 0;
    int k = 0;
    // With varied colours each point has its own colour, and the longest visible series sets how
    // many are needed. Otherwise the series are counted.
    if (chartType->varyColors) {
        for (const CChartSeries* s : chartType->visibleSeries)
            n = std::max(n, s->valueValues.count());
        k = point;
    } else {
        n = int(chartType->visibleSeries.size());
        k = idx;
    }
    const CChart* owner = chart();
    const int style = owner ? owner->style : 2;
    // The style number repeats in groups of eight. The first two of a group cycle through six base
    // colours; the other six use one theme slot each, 4 to 9.
    const int v = (style - 1) % 8;
    int m = n - 1;
    CWorkbook* book = owner ? owner->workbook() : nullptr;
    CDrawingColor colour;
    const auto theme = [&](int slot) {
        // Without a workbook the colour stays as constructed, and the tints and shades below are
        // still added.
        if (book && slot >= 0 && slot < 16)
            colour = *book->themeColor(slot);
    };
    if (v < 2) {
        // From here on m and k count rounds of six instead of colours. Of eight series, the one
        // with idx 7 is in round 1 with slot 1, and m is 7 / 6 = 1.
        m = m / 6;
        const int c = k / 6;
        int slot = k - 6 * c;
        // An idx of -1 leaves a remainder of -1, which would index before the table; it becomes 5.
        if (slot < 0)
            slot += 6;
        if (v == 0) {
            static const qint32 tints[] = {88500, 55000, 78000, 92500, 70000, 30000};
            theme(0);
            colour.modifiers.push_back({tints[slot], ModTint});
        } else {
            theme(slot + 4);
        }
        k = c;
    } else {
        theme(v + 2);
    }
    // Spreads the steps evenly between -0.7 and 0.7, both ends excluded. Three series in one
    // colour get -0.35, 0 and 0.35; a single round of six gets 0 and keeps the pure colours. m is
    // at least -1, so the divisor is never zero.
    const double f = double(k + 1) / double(m + 2) * 1.4 - 0.7;
    if (std::fabs(f) >= 1e-12 && std::isfinite(f)) {
        // The factor in 1/100000, limited because idx may exceed the number of visible series.
        // 0.35 becomes a tint of 65000 and a negative factor a shade: the further from 0, the
        // smaller the modifier.
        const int a = std::max(-100000, std::min(100000, int(f * 100000 + 0.5)));
        if (a < 0)
            colour.modifiers.push_back({100000 + a, ModShade});
        else
            colour.modifiers.push_back({100000 - a, ModTint});
    }
    QColor result = colour.toQColor();
    // Automatic colours are opaque, whatever the theme colour carries.
    result.setAlpha(255);
    return result;
}

// ---------------------------------------------------------------------------
// Category and value series

bool CChartSeriesCatVal::readDataElement(const CSAXElement& element)
{
    if (element.name == QLatin1String("cat")) {
        categoryRef.read(element);
        // From now on the categories come from the reference, so refresh no longer numbers the
        // points and isComplete requires the reference to be set.
        categoriesImplicit = false;
        return true;
    }
    if (element.name == QLatin1String("val")) {
        valueRef.read(element);
        return true;
    }
    return false;
}

void CChartSeriesCatVal::writeData(CXmlWriter& writer) const
{
    const SheetNameMap* sheetNames = chart() ? chart()->sheetNameMap() : nullptr;
    // Implied categories are not written, so that reading the file back numbers the points again.
    if (!categoriesImplicit && categoryRef.isSet()) {
        writer.writeStartElement(QStringLiteral("cat"));
        categoryRef.write(writer, false, sheetNames, QString());
        writer.writeEndElement();
    }
    if (valueRef.isSet()) {
        writer.writeStartElement(QStringLiteral("val"));
        valueRef.write(writer, true, sheetNames, QString());
        writer.writeEndElement();
    }
}

std::unique_ptr<CChartSeries> CChartSeriesCatVal::clone(CChartGraphic* type) const
{
    // The copy belongs to the given chart type, which may be in another chart, and takes over
    // settings and references only.
    auto copy = std::make_unique<CChartSeriesCatVal>(type);
    copy->copyFrom(*this);
    return copy;
}

// ---------------------------------------------------------------------------
// X and Y series, bubble series

bool CChartSeriesXY::readDataElement(const CSAXElement& element)
{
    if (element.name == QLatin1String("xVal")) {
        // The x values use the category reference, so values(0), renaming and shifting work for
        // them without further code.
        categoryRef.read(element);
        return true;
    }
    if (element.name == QLatin1String("yVal")) {
        valueRef.read(element);
        return true;
    }
    return false;
}

void CChartSeriesXY::writeData(CXmlWriter& writer) const
{
    const SheetNameMap* sheetNames = chart() ? chart()->sheetNameMap() : nullptr;
    if (categoryRef.isSet()) {
        writer.writeStartElement(QStringLiteral("xVal"));
        categoryRef.write(writer, true, sheetNames, QString());
        writer.writeEndElement();
    }
    if (valueRef.isSet()) {
        writer.writeStartElement(QStringLiteral("yVal"));
        valueRef.write(writer, true, sheetNames, QString());
        writer.writeEndElement();
    }
}

std::unique_ptr<CChartSeries> CChartSeriesXY::clone(CChartGraphic* type) const
{
    auto copy = std::make_unique<CChartSeriesXY>(type);
    copy->copyFrom(*this);
    return copy;
}

void CChartSeriesBubble::clear()
{
    // The base class knows nothing of the size reference, so it is reset here.
    CChartSeriesXY::clear();
    bubbleSizeRef.reset();
}

bool CChartSeriesBubble::readDataElement(const CSAXElement& element)
{
    if (element.name == QLatin1String("bubbleSize")) {
        bubbleSizeRef.read(element);
        return true;
    }
    if (element.name == QLatin1String("bubble3D")) {
        bubble3D = element.attributeBool(QStringLiteral("val"), false);
        return true;
    }
    // Only what is not special to bubbles goes on to the X/Y elements.
    return CChartSeriesXY::readDataElement(element);
}

void CChartSeriesBubble::writeData(CXmlWriter& writer) const
{
    // The x and y values come first and the sizes after them.
    CChartSeriesXY::writeData(writer);
    if (bubbleSizeRef.isSet()) {
        writer.writeStartElement(QStringLiteral("bubbleSize"));
        bubbleSizeRef.write(writer, true, chart() ? chart()->sheetNameMap() : nullptr, QString());
        writer.writeEndElement();
    }
    writer.writeValueElementBool(QStringLiteral("bubble3D"), QStringLiteral("val"), bubble3D);
}

void CChartSeriesBubble::copyFrom(const CChartSeries& other)
{
    CChartSeriesXY::copyFrom(other);
    // A source of another kind has no sizes to copy, hence the test.
    if (const auto* bubble = dynamic_cast<const CChartSeriesBubble*>(&other))
        bubbleSizeRef = bubble->bubbleSizeRef;
}

std::unique_ptr<CChartSeries> CChartSeriesBubble::clone(CChartGraphic* type) const
{
    auto copy = std::make_unique<CChartSeriesBubble>(type);
    copy->copyFrom(*this);
    return copy;
}

void CChartSeriesBubble::renameSheet(const QString& oldName, const QString& newName)
{
    CChartSeriesXY::renameSheet(oldName, newName);
    bubbleSizeRef.renameSheet(oldName, newName);
}

void CChartSeriesBubble::shiftReferences(const CSheet* sheet, const CellRange& area, int count)
{
    // The base class shifts the shared references and the labels; the sizes need the same
    // arguments, with the chart's sheet as owner.
    CChartSeriesXY::shiftReferences(sheet, area, count);
    bubbleSizeRef.shiftReferences(sheet, area, count, ownerSheet());
}

bool CChartSeriesBubble::isComplete() const
{
    // A bubble cannot be drawn without a size, so the size reference is required in addition to
    // the values.
    return CChartSeriesXY::isComplete() && bubbleSizeRef.isSet();
}

void CChartSeriesBubble::refresh()
{
    // The base class must run first: it empties bubbleSizeValues and would wipe out sizes filled
    // before it.
    CChartSeriesXY::refresh();
    const CChart* owner = chart();
    bubbleSizeValues.fillFromReference(bubbleSizeRef, owner && owner->plotVisOnly);
}

} // namespace KS
