/*
 * Turns the formula text of a chart reference into either a sheet area or a defined name, and back
 * into XML. Reading resets the object, then tries cell, range, whole columns, whole rows and
 * finally a name. A non-empty name marks the name form, and writing, resolving, renaming and
 * shifting all branch on that. Failed reads throw EChartLoadingException.
 */
#include "sheet/chart/chart_data_reference.h"

#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/chart/chart_exceptions.h"
#include "sheet/value/a1_reference.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

namespace KS {

namespace {

[[noreturn]] void invalidDependency(const QString& formula)
{
    // The UTF-8 temporary lives until the full expression ends, and the exception copies the text
    // into its own string, so the pointer does not dangle.
    throw EChartLoadingException(QStringLiteral("invalid dependency %1").arg(formula).toUtf8().constData());
}

QString mappedSheetName(const QString& sheet, const SheetNameMap* sheetNames)
{
    // Keys are looked up case-folded, so a map must be filled with folded names; a sheet without
    // an entry keeps its name.
    if (sheetNames && !sheet.isEmpty()) {
        const auto found = sheetNames->constFind(sheet.toCaseFolded());
        if (found != sheetNames->constEnd())
            return *found;
    }
    return sheet;
}

} // namespace

void ChartDataReference::reset()
{
    first = last = 0;
    sheetName.clear();
    flags = 0;
    qualifier.clear();
    name.clear();
}

void ChartDataReference::read(const CSAXElement& element)
{
    // This element holds the "f" child itself, with no reference element in between.
    if (element.name == QLatin1String("datalabelsRange")) {
        readFormula(element);
        return;
    }
    const CSAXElement* holder = element.findChild(QStringLiteral("strRef"));
    if (!holder)
        holder = element.findChild(QStringLiteral("numRef"));
    if (!holder)
        holder = element.findChild(QStringLiteral("multiLvlStrRef"));
    if (!holder)
        throw EChartLoadingException("missing dependency");
    readFormula(*holder);
}

void ChartDataReference::readFormula(const CSAXElement& element)
{
    reset();
    const CSAXElement* f = element.findChild(QStringLiteral("f"));
    if (!f)
        throw EChartLoadingException("missing formula element");
    const QString formula = f->text;
    CellAddress cell = 0;
    bool columnAbsolute = false, rowAbsolute = false;
    CellRange range;
    RangeFlags rangeFlags = 0;
    if (parseSheetCellRef(formula, sheetName, cell, columnAbsolute, rowAbsolute)) {
        first = last = cell;
        // Bits 0 and 1 are the column and row of the first corner, bits 2 and 3 those of the last.
        // A single cell sets both corners alike: $B3 gives 5, B$3 gives 10, $B$3 gives 15.
        flags = quint8((columnAbsolute ? 5 : 0) | (rowAbsolute ? 10 : 0));
        return;
    }
    if (parseSheetRangeRef(formula, sheetName, range, rangeFlags) ||
        parseSheetColumnRange(formula, sheetName, range, rangeFlags) ||
        parseSheetRowRange(formula, sheetName, range, rangeFlags)) {
        first = range.first;
        last = range.last;
        flags = quint8(rangeFlags & 0x0F);
        return;
    }
    // A name keeps its sheet in qualifier, so sheetName must not hold anything left by the area
    // parsers.
    sheetName.clear();
    QString sheet;
    int bang = -1;
    if (!splitSheetPrefix(formula, sheet, bang))
        invalidDependency(formula);
    name = bang >= 0 ? formula.mid(bang + 1) : formula;
    int reason = 0;
    if (!isValidDefinedName(name, reason)) {
        // Clearing the name before throwing leaves an unset area, not a reference to an invalid
        // name.
        name.clear();
        invalidDependency(formula);
    }
    // "[0]!Total" and plain "Total" both end with an empty qualifier, and formulaText() writes
    // both as "[0]!Total".
    qualifier = sheet == QLatin1String("[0]") ? QString() : sheet;
}

bool ChartDataReference::isSet() const
{
    return isNameReference() || (first != 0 && last != 0);
}

QString ChartDataReference::formulaText(const SheetNameMap* sheetNames) const
{
    if (isNameReference()) {
        if (qualifier.isEmpty())
            return QStringLiteral("[0]!") + name;
        return quoteSheetName(mappedSheetName(qualifier, sheetNames)) + QLatin1Char('!') + name;
    }
    if (first == 0 || last == 0)
        return QString();
    const QString sheet = mappedSheetName(sheetName, sheetNames);
    if (first == last)
        return sheetCellText(sheet, first, flags & 1, flags & 2);
    return sheetRangeText(sheet, CellRange{first, last}, RangeFlags(flags & 0x0F));
}

void ChartDataReference::write(CXmlWriter& writer, bool numeric, const SheetNameMap* sheetNames,
                               const QString& elementName) const
{
    const QString formula = formulaText(sheetNames);
    // An unset reference writes no element at all.
    if (formula.isEmpty())
        return;
    writer.writeStartElement(numeric                  ? QStringLiteral("numRef")
                             : !elementName.isEmpty() ? elementName
                                                      : QStringLiteral("strRef"));
    writer.writeTextElement(QStringLiteral("f"), formula);
    if (numeric)
        writer.writeEmptyElement(QStringLiteral("numCache"));
    writer.writeEndElement();
}

FormulaReference ChartDataReference::resolve(CSheet* sheet) const
{
    // Copies only the base part; an unset area is returned as it is.
    if (isAreaReference())
        return static_cast<const FormulaReference&>(*this);
    FormulaReference result;
    if (!sheet)
        return result;
    const QString text = qualifier.isEmpty() ? name : quoteSheetName(qualifier) + QLatin1Char('!') + name;
    DefinedNameInfo info;
    // A name that is not found or is of another kind leaves the result default-constructed.
    if (sheet->workbook()->findName(text, sheet, info) && info.kind == NameKindReference)
        result = info.reference;
    return result;
}

void ChartDataReference::renameSheet(const QString& oldName, const QString& newName)
{
    QString& target = isNameReference() ? qualifier : sheetName;
    if (!target.isEmpty() && target.compare(oldName, Qt::CaseInsensitive) == 0)
        target = newName;
}

void ChartDataReference::shiftReferences(const CSheet* sheet, const CellRange& area, int count,
                                         const CSheet* ownerSheet)
{
    if (isNameReference())
        return;
    // The last argument tells whether an area without a sheet name counts as lying on the shifted
    // sheet; without an ownerSheet it does not.
    shiftRows(sheet, area, count, ownerSheet && sheet == ownerSheet);
}

} // namespace KS
