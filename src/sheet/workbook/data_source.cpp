/*
 * Holds where the list of allowed values of a cell comes from: a range, a formula, a fixed list or
 * a named source. fromText builds the first three kinds from text, tied to an anchor cell; a named
 * source is looked up in the workbook by its name. Readers pass the asking cell, whose offset from
 * the anchor moves the reference, and sourceRange turns that into a concrete range. listValues and
 * acceptsValueOf read this range, while definitionText and writeXlsxValidation write the source
 * back as text. Structural edits arrive through shiftReferences and renameSheet.
 */
#include "sheet/workbook/data_source.h"

#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "core/text/text_helpers.h"
#include "core/xml/xml_writer.h"
#include "sheet/formula/formula.h"
#include "sheet/formula/formula_ref.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/value_text.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <QSet>

namespace KS {

namespace {

// Excel refuses a list formula longer than this.
constexpr int kMaxListFormulaLength = 260;

// Returns a copy, so moving or shifting it leaves the source alone; shiftReferences writes its
// result back itself.
FormulaReference referenceOf(const CDataSource& source)
{
    FormulaReference ref;
    ref.first = source.rangeFirst;
    ref.last = source.rangeLast;
    ref.sheetName = source.name;
    ref.flags = source.refFlags;
    return ref;
}

// The range moved by the asking cell's offset from the anchor; invalid when it left the grid.
FormulaReference movedReference(const CDataSource& source, const Cell& asking)
{
    FormulaReference ref = referenceOf(source);
    const CellOffset d = source.offsetTo(asking);
    ref.offset(asking.sheet, d.columns, d.rows, false);
    return ref;
}

// Walks the non-empty cells of a range column by column, down to the sheet's last row with content.
template <typename Visit> void forEachListValue(const RangeRef& range, Visit visit)
{
    CSheet* sheet = range.sheet;
    const int lastContentRow = sheet->maxContentRow();
    if (lastContentRow == 0)
        return; // nothing but empty cells
    // Stopping at the last row with content keeps whole-column ranges cheap: with content down to
    // row 20, a column costs 20 reads however long the range is.
    const int lastRow = qMin(cellRow(range.last), lastContentRow);
    for (int c = cellColumn(range.first); c <= cellColumn(range.last); ++c) {
        for (int r = cellRow(range.first); r <= lastRow; ++r) {
            const CValue& v = Cell{sheet, makeCellAddress(c, r)}.value();
            if (!v.isEmpty())
                visit(v);
        }
    }
}

} // namespace

// Gives the text under which a value is listed and compared, in the workbook's culture and
// language. Callers that read ranges take an empty result as "no item".
QString listItemText(const CValue& value, const CSheet* sheet)
{
    const CWorkbook* workbook = sheet ? sheet->workbook() : nullptr;
    if (!workbook || value.isReference())
        return QString();
    bool ok = false;
    return valueToDisplayTextNoPercentWith(value, workbook->culture(), workbook->language(), ok);
}

CDataSource::~CDataSource() = default;

// Tries the readings in a fixed order: formula, then range, then a list, which accepts any text
// left over. So null comes back only for formula text that cannot be parsed or has no workbook.
// The caller owns the result.
CDataSource* CDataSource::fromText(const QString& text, const Cell& anchor)
{
    CWorkbook* workbook = anchor.sheet ? anchor.sheet->workbook() : nullptr;
    if (isFormulaText(text)) {
        auto f = std::make_unique<CFormula>(workbook, nullptr, 0);
        if (!workbook || !CFormula::parse(*f, text, false) || !f->isValid())
            return nullptr;
        auto* source = new CDataSource(anchor, Formula);
        source->formula = std::move(f);
        return source;
    }
    QString sheetName;
    CellRange range;
    RangeFlags flags = 0;
    if (parseSheetRangeRef(text, sheetName, range, flags)) {
        auto* source = new CDataSource(anchor, RangeReference);
        source->name = sheetName;
        source->rangeFirst = range.first;
        source->rangeLast = range.last;
        // Just the low four flag bits are kept, the same four that isRelative and the range texts
        // read.
        source->refFlags = RangeFlags(flags & 0xF);
        return source;
    }
    auto* source = new CDataSource(anchor, ValueList);
    // The separator is a semicolon whatever the culture, and empty parts stay: "a;;b" gives three
    // items.
    source->values = text.split(QLatin1Char(';'));
    return source;
}

// The reference is copied unchanged, but offsets now count from target. A relative A1 anchored at
// B2 and cloned to B5 means A1 for B5, where the original source gives A4. The caller owns the
// copy.
CDataSource* CDataSource::clone(const Cell& target) const
{
    auto* copy = new CDataSource(target, kind);
    copy->values = values;
    copy->name = name;
    copy->rangeFirst = rangeFirst;
    copy->rangeLast = rangeLast;
    copy->refFlags = refFlags;
    if (formula)
        copy->formula =
            formula->clone(target.sheet ? target.sheet->workbook() : formula->workbook(), nullptr);
    return copy;
}

void CDataSource::shiftReferences(CSheet* owner, CSheet* edited, const CellRange& area, int count)
{
    if (kind == Formula && formula) {
        formula->shiftReferences(owner, edited, area, count);
        return;
    }
    // An address of 0 stands for no range, so there is nothing to shift.
    if (kind != RangeReference || !edited || rangeFirst == 0 || rangeLast == 0)
        return;
    // Sheets with the same name count as the same here, even if they are two objects. The result
    // tells shiftRows whether the owner's own sheet is the one being edited.
    const bool ownerIsEdited = owner == edited || (owner && sameSheetName(owner->name(), edited->name()));
    FormulaReference ref = referenceOf(*this);
    ref.shiftRows(edited, area, count, ownerIsEdited);
    rangeFirst = ref.first;
    rangeLast = ref.last;
}

void CDataSource::renameSheet(const QString& oldName, const QString& newName)
{
    // A range without a sheet name needs no change, as there is no name in it to replace.
    if (kind == Formula && formula)
        formula->renameSheet(oldName, newName);
    else if (kind == RangeReference && !name.isEmpty() && sameSheetName(name, oldName))
        name = newName;
}

// Works out the range for a range reference or a formula and writes it to range only on success.
// The other kinds fail here; sourceRange deals with the named one before calling.
bool CDataSource::resolveRange(const Cell& asking, int columnOffset, int rowOffset, RangeRef& range) const
{
    if (!asking.sheet || !asking.sheet->workbook())
        return false;
    RangeRef found;
    if (kind == RangeReference) {
        CSheet* sheet = asking.sheet->workbook()->sheetByName(name, asking.sheet);
        if (!sheet)
            return false;
        FormulaReference ref = referenceOf(*this);
        // From here on the reference carries the name of the sheet that was found, also when the
        // source names none.
        ref.sheetName = sheet->name();
        ref.offset(sheet, columnOffset, rowOffset, false);
        if (!ref.isValid())
            return false;
        found = RangeRef(sheet, ref.first, ref.last);
    } else if (kind == Formula && formula) {
        const CValue v = formula->evaluate(&asking, true, columnOffset, rowOffset);
        // The formula has to yield a reference; a calculated value names no cells to list.
        if (!v.isReference())
            return false;
        found = v.reference();
        if (!found.sheet)
            return false;
    } else {
        return false;
    }
    const CellRange clipped = found.clippedToUsedArea();
    // A list has to be one row or one column. The check comes after clipping, so the used part
    // counts, not the range as written.
    if (cellColumn(clipped.first) != cellColumn(clipped.last) &&
        cellRow(clipped.first) != cellRow(clipped.last))
        return false;
    range = RangeRef(found.sheet, clipped);
    return true;
}

bool CDataSource::sourceRange(const Cell& asking, RangeRef& range) const
{
    if (kind == NamedSource) {
        if (!asking.sheet || !asking.sheet->workbook())
            return false;
        // The range is written even if the lookup finds nothing usable, so callers have to go by
        // the return value.
        range = asking.sheet->workbook()->dataSourceAskQst(asking.sheet, name);
        return range.sheet && range.first != 0 && range.last != 0;
    }
    const CellOffset d = offsetTo(asking);
    return resolveRange(asking, d.columns, d.rows, range);
}

// resolved tells an empty list from a missing one: it is true when the range was found but holds
// no items, and false when there is no range to read.
QStringList CDataSource::listValues(const Cell& asking, bool* resolved) const
{
    if (resolved)
        *resolved = kind == ValueList;
    if (kind == ValueList)
        return values;
    RangeRef range;
    if (kind == None || !sourceRange(asking, range))
        return QStringList();
    QStringList out;
    QSet<QString> seen;
    forEachListValue(range, [&](const CValue& v) {
        const QString text = listItemText(v, range.sheet);
        if (text.isEmpty())
            return;
        // Duplicates are found without regard to case and the first spelling stays: "Red", "red",
        // "Blue" gives "Red", "Blue".
        const QString key = text.toLower();
        if (seen.contains(key))
            return;
        seen.insert(key);
        out.append(text);
    });
    if (resolved)
        *resolved = true;
    return out;
}

bool CDataSource::acceptsValueOf(const Cell& asking, QString* text) const
{
    if (text)
        text->clear();
    const CValue& v = asking.sheet ? asking.value() : CValue::emptyValue();
    // A blank cell is accepted whatever the source is, even if its range cannot be resolved.
    if (v.isEmpty())
        return true;
    const QString valueText = listItemText(v, asking.sheet);
    // Handed out before the source is checked, so the caller has the text for a refused value too.
    if (text)
        *text = valueText;
    if (kind == ValueList)
        return true;
    RangeRef range;
    if (kind == None || !sourceRange(asking, range))
        return false;
    // The cache belongs to the workbook and is keyed by the resolved range, so cells that share a
    // list read its cells once. Nothing here removes an entry.
    QHash<RangeRef, QSet<QString>>& cache = asking.sheet->workbook()->listValueCache();
    auto found = cache.find(range);
    if (found == cache.end()) {
        QSet<QString> texts;
        forEachListValue(range, [&](const CValue& item) {
            const QString t = listItemText(item, range.sheet);
            if (!t.isEmpty())
                texts.insert(t.toLower());
        });
        found = cache.insert(range, texts);
    }
    // Both sides are in lower case, so "RED" is accepted where the list holds "Red".
    return found->contains(valueText.toLower());
}

QString CDataSource::definitionText(const Cell& asking, const CFormatSettings& settings, int language) const
{
    switch (kind) {
    case NamedSource:
        return name;
    case RangeReference: {
        const FormulaReference ref = movedReference(*this, asking);
        // The move for the asking cell can push a relative range off the grid.
        if (!ref.isValid())
            return QStringLiteral("#REF!");
        return sheetRangeText(name, CellRange{ref.first, ref.last}, ref.flags & 0xF);
    }
    case Formula:
        return formula ? formulaTextAt(asking, *formula, settings, language) : QString();
    case ValueList: {
        QStringList items;
        // Quotes keep an item with a comma in one piece: the items a and b,c are shown as a,"b,c".
        for (const QString& item : values)
            items.append(item.contains(QLatin1Char(',')) ? QLatin1Char('"') + item + QLatin1Char('"') : item);
        return items.join(QLatin1Char(','));
    }
    default:
        return QString();
    }
}

bool CDataSource::isRelative() const
{
    if (kind == RangeReference)
        return (refFlags & 0xF) == 0;
    if (kind == Formula)
        return formula && formula->hasRelativeReferences();
    return false;
}

// Builds the quoted list for the export: Red and a"b become "Red,a""b". Items that cannot be
// written are reported and left out. The asking cell must have a sheet, which writeXlsxValidation
// checks first.
QString CDataSource::listExportText(const Cell& asking, IValidationExportTarget& target) const
{
    CWorkbook* workbook = asking.sheet->workbook();
    const QChar separator = workbook->culture().m_ListSeparator;
    auto report = [&](const QString& text) {
        target.addExportMessage(text);
        workbook->log(LogWarning, text);
    };
    QString text(QLatin1Char('"'));
    for (const QString& item : values) {
        // The comma separates items in the exported text, so an item containing one would fall
        // apart into two. Items with the culture's own list separator are left out as well.
        if (item.contains(QLatin1Char(',')) || (!separator.isNull() && item.contains(separator))) {
            // The text quotes the item itself.
            report(loadString("strExcelExportValidationListContainsComma")
                       .arg(item, asking.referenceText(), QString(separator)));
            continue;
        }
        // Inside the quoted formula a quote is written twice.
        text += QString(item).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char(',');
    }
    if (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    text += QLatin1Char('"');
    // The length includes the outer quotes, the commas and the doubled quotes. The empty result
    // makes the caller write no validation at all.
    if (text.size() > kMaxListFormulaLength) {
        // One multi-argument call: a "%" in the sheet name is not a marker.
        report(loadString("strExcelExportValidationListFormulaToolLong")
                   .arg(asking.referenceText(), QString::number(text.size()),
                        QString::number(kMaxListFormulaLength)));
        return QString();
    }
    return text;
}

void CDataSource::writeXlsxValidation(const Cell& asking, CXmlWriter& writer, IValidationExportTarget& target,
                                      const QString& sqref) const
{
    if (!asking.sheet || !asking.sheet->workbook())
        return;
    CWorkbook* workbook = asking.sheet->workbook();
    QString text;
    switch (kind) {
    case RangeReference: {
        const FormulaReference ref = movedReference(*this, asking);
        // A range that left the grid leaves text empty, and so no element is written for it.
        if (ref.isValid())
            text = sheetRangeText(name.isEmpty() ? QString() : target.exportedSheetName(name),
                                  CellRange{ref.first, ref.last}, ref.flags & 0xF);
        break;
    }
    case Formula: {
        if (!formula)
            break;
        // Sheets may be exported under other names, so the formula is written with a map from the
        // case-folded name to the exported one.
        SheetNameMap exported;
        for (int i = 0; i < workbook->sheetCount(); ++i) {
            const QString sheetName = workbook->sheet(i)->name();
            exported.insert(sheetName.toCaseFolded(), target.exportedSheetName(sheetName));
        }
        const CellOffset d = offsetTo(asking);
        // The file holds formulas in English with invariant separators, whatever the workbook's
        // own language and culture are.
        text = formula->toString(workbook->invariantCulture(), LanguageEN, false, d.columns, d.rows,
                                 asking.sheet, &exported);
        break;
    }
    case ValueList:
        text = listExportText(asking, target);
        break;
    case NamedSource: {
        const RangeRef range = workbook->dataSourceAskQst(asking.sheet, name);
        // The name itself is not written but the range it stands for, with absolute addresses, so
        // that it stays the same for each cell in sqref.
        if (range.first != 0 && range.last != 0 && range.sheet)
            text =
                sheetRangeText(target.exportedSheetName(range.sheet->name()), range.range(),
                               FirstColumnAbsolute | FirstRowAbsolute | LastColumnAbsolute | LastRowAbsolute);
        break;
    }
    default:
        break;
    }
    // Checked before the element is opened, so a source without text leaves no half-filled
    // dataValidation behind.
    if (text.isEmpty() || sqref.isEmpty())
        return;
    writer.writeStartElement(QStringLiteral("dataValidation"));
    writer.writeAttributeText(QStringLiteral("type"), "list");
    // With this at 0, Excel offers the list but shows no error alert when another value is typed.
    writer.writeAttributeInt(QStringLiteral("showErrorMessage"), 0);
    writer.writeAttributeInt(QStringLiteral("showInputMessage"), 0);
    writer.writeAttribute(QStringLiteral("sqref"), sqref);
    writer.writeTextElement(QStringLiteral("formula1"), text);
    writer.writeEndElement();
}

} // namespace KS
