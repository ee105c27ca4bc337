/*
 * Describes the worksheet range behind pivot tables and turns it into fields and records. readXml
 * finds the source range and the calculated fields, refresh then reads the sheet, and the two XML
 * writers save the result. During refresh the tables' axes decide what a field holds: fields on a
 * row, column or page axis get a list of distinct items that records refer to by index, while data
 * fields keep their raw values. recordFields points at objects owned through fields, and its order
 * is the column order inside a record. The records part is written from the sheet's cells and the
 * item indexes, so it needs a refresh beforehand.
 */
#include "sheet/pivot/pivot_cache_definition.h"

#include "core/log/logger.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/pivot/pivot_field_formula.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/pivot/pivot_xml_names.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/localized_names.h"
#include "sheet/value/serial_date.h"
#include "sheet/workbook/workbook.h"

#include <QSet>

namespace KS {

namespace {

// The values are single bits, so the classes met in a column can be collected in one mask.
enum ValueClass : quint32
{
    ClassBlank = 1,
    ClassText = 2,
    ClassInteger = 4,
    ClassNumber = 8,
    ClassDate = 16,
};

// A date is recognised by the display kind of a number, not by its size. Booleans and errors fall
// under the default and count as text.
quint32 valueClass(const CValue& v)
{
    switch (v.type()) {
    case CValue::TypeEmpty:
        return ClassBlank;
    case CValue::TypeNumber:
        if (v.displayKind() == CValue::KindDateTime || v.displayKind() == CValue::KindDate)
            return ClassDate;
        return v.isInteger() ? ClassInteger : ClassNumber;
    default:
        return ClassText;
    }
}

const CValue& cellValue(const CSheet* sheet, int column, int row)
{
    return sheet->store().values.find(column, row);
}

} // namespace

CPivotCacheField::CPivotCacheField(const QString& name, const QString& formula) : name(name), formula(formula)
{
}

CPivotCacheField::~CPivotCacheField() = default;

// Reads one column of the source below its header row. The definition must already have sized
// records and filled recordFields, since the item indexes are stored straight into them.
void CPivotCacheField::refresh(CSheet* sheet, const CellRange& source, CPivotCacheDefinition& definition,
                               bool keepValues)
{
    if (isCalculated())
        return;
    // This is -1 for a field without a column in the records; the indexes are then not stored.
    const int j = definition.recordColumnOf(this);
    items.clear();
    itemIndex.clear();
    values.clear();
    containsDate = containsBlank = containsInteger = containsNumber = containsString = false;
    containsMixedTypes = containsSemiMixedTypes = false;
    const int firstRow = cellRow(source.first);
    const int lastRow = cellRow(source.last);
    // A range of just the header row passes this check, and the loop below then has no rows to
    // read.
    if (lastRow - firstRow < 0) {
        definition.workbook()->log(LogError, QStringLiteral("Internal error: size < 0"));
        return;
    }
    const int c = cellColumn(source.first) + column;
    if (keepValues)
        values.reserve(size_t(lastRow - firstRow));
    quint32 mask = 0;
    for (int r = firstRow + 1; r <= lastRow; ++r) {
        const CValue& v = cellValue(sheet, c, r);
        if (keepValues)
            values.push_back(v);
        // Distinct values are numbered in the order they first appear, and each record stores that
        // number. A column with a, b, a gives the items a, b and the indexes 0, 1, 0.
        if (hasItems) {
            PivotItemKey key{v};
            auto found = itemIndex.constFind(key);
            qint32 index;
            if (found != itemIndex.constEnd()) {
                index = found.value();
            } else {
                index = qint32(items.size());
                itemIndex.insert(key, index);
                items.push_back(v);
                // The class is noted only for a new item, as the flags describe the list of items.
                // For a field without items the cells themselves are classified below.
                mask |= valueClass(v);
            }
            // Record 0 is the row just below the header, hence the extra 1 in the index.
            if (j >= 0)
                definition.records[size_t(r - firstRow - 1)].items[size_t(j)] = index;
        } else {
            mask |= valueClass(v);
        }
    }
    containsDate = mask & ClassDate;
    containsBlank = mask & ClassBlank;
    containsNumber = mask & (ClassInteger | ClassNumber);
    // A single fraction is enough to clear the integer flag: 1 and 2.5 give a column that contains
    // numbers but not integers.
    containsInteger = (mask & ClassInteger) && !(mask & ClassNumber);
    containsString = mask & ClassText;
    containsSemiMixedTypes = mask & (ClassBlank | ClassText);
    // A date in the column takes precedence over the number flags, even if plain numbers occur
    // beside it.
    if (mask & ClassDate)
        containsInteger = containsNumber = false;
    // More than one class besides blanks.
    const quint32 typed = mask & ~quint32(ClassBlank);
    // Subtracting 1 and masking removes the lowest set bit, so something remains only when a
    // second class is present. Text and dates give 18, and 18 & 17 = 16; text alone gives 2 & 1 =
    // 0.
    containsMixedTypes = (typed & (typed - 1)) != 0;
}

// Returns -1 for a value that was not met in the last refresh, and for a field without items.
qint32 CPivotCacheField::itemIndexOf(const CValue& value) const
{
    return itemIndex.value(PivotItemKey{value}, -1);
}

// The contains flags come from the last refresh. They are written only where they differ from what
// a reader assumes when the attribute is absent, which is why some appear as 1 and others as 0.
void CPivotCacheField::writeXml(CXmlWriter& writer) const
{
    writer.writeStartElement(QStringLiteral("cacheField"));
    writer.writeAttribute(QStringLiteral("name"), name);
    writer.writeAttribute(QStringLiteral("numFmtId"), QStringLiteral("0"));
    // A calculated field has no source column, so it is marked as not a database field and gets no
    // shared items.
    if (isCalculated()) {
        writer.writeAttribute(QStringLiteral("formula"), formula);
        writer.writeAttribute(QStringLiteral("databaseField"), QStringLiteral("0"));
        writer.writeEndElement();
        return;
    }
    writer.writeStartElement(QStringLiteral("sharedItems"));
    const auto one = QStringLiteral("1");
    const auto zero = QStringLiteral("0");
    if (containsMixedTypes)
        writer.writeAttribute(QStringLiteral("containsMixedTypes"), one);
    if (!containsSemiMixedTypes)
        writer.writeAttribute(QStringLiteral("containsSemiMixedTypes"), zero);
    if (containsDate)
        writer.writeAttribute(QStringLiteral("containsDate"), one);
    if (!containsString)
        writer.writeAttribute(QStringLiteral("containsString"), zero);
    if (containsBlank)
        writer.writeAttribute(QStringLiteral("containsBlank"), one);
    if (containsNumber)
        writer.writeAttribute(QStringLiteral("containsNumber"), one);
    if (containsInteger)
        writer.writeAttribute(QStringLiteral("containsInteger"), one);
    if (hasItems) {
        // The items must be written in list order, because the records refer to them by position.
        writer.writeAttributeUInt(QStringLiteral("count"), uint(items.size()));
        for (const CValue& item : items)
            writeItem(writer, item);
    }
    writer.writeEndElement();
    writer.writeEndElement();
}

// Used both for shared items and for values written directly into a record. The element name tells
// the reader the type, and the attribute follows the opened empty element.
void CPivotCacheField::writeItem(CXmlWriter& writer, const CValue& value)
{
    const auto v = QStringLiteral("v");
    switch (value.type()) {
    case CValue::TypeEmpty:
        writer.writeEmptyElement(QStringLiteral("m"));
        break;
    case CValue::TypeBoolean:
        writer.writeEmptyElement(QStringLiteral("b"));
        writer.writeAttributeBool(v, value.boolean());
        break;
    case CValue::TypeNumber:
        // Dates are stored as serial numbers and only the display kind tells them apart, so they
        // are converted to ISO text here.
        if (value.displayKind() == CValue::KindDateTime || value.displayKind() == CValue::KindDate) {
            writer.writeEmptyElement(QStringLiteral("d"));
            writer.writeAttribute(v, serialToQDateTime(value.number()).toString(Qt::ISODate));
        } else {
            writer.writeEmptyElement(QStringLiteral("n"));
            writer.writeAttributeDouble(v, value.number());
        }
        break;
    case CValue::TypeError:
        writer.writeEmptyElement(QStringLiteral("e"));
        // Error names are written in English whatever language the user works in, so the file
        // reads the same everywhere.
        writer.writeAttribute(v, localizedName(value.errorCode(), LanguageEN));
        break;
    default:
        writer.writeEmptyElement(QStringLiteral("s"));
        writer.writeAttribute(v, value.text());
        break;
    }
}

CPivotCacheDefinition::CPivotCacheDefinition(CWorkbook* workbook, qint32 cacheId)
    : m_workbook(workbook), m_cacheId(cacheId)
{
}

CPivotCacheDefinition::~CPivotCacheDefinition() = default;

// Accepts only a worksheet source, given either as a range or as a defined name. It returns false
// otherwise, with the old source and fields already dropped. On success fields is still empty
// until refresh fills it.
bool CPivotCacheDefinition::readXml(const CSAXElement& root)
{
    source = FormulaReference();
    fields.clear();
    calculatedFields.clear();
    const CSAXElement* cacheSource = root.findChild(QStringLiteral("cacheSource"));
    if (!cacheSource) {
        logMessage(LogWarning, QStringLiteral("PivotCacheDefinition: no cacheSource node."));
        return false;
    }
    const QString type = cacheSource->attributeValue(QStringLiteral("type"));
    if (type != QLatin1String("worksheet")) {
        logMessage(LogWarning, QStringLiteral("PivotCacheDefinition: source %1 no supported").arg(type));
        return false;
    }
    const CSAXElement* worksheetSource = cacheSource->findChild(QStringLiteral("worksheetSource"));
    if (!worksheetSource)
        return false;
    QString ref = worksheetSource->attributeValue(QStringLiteral("ref"));
    const QString sheetName = worksheetSource->attributeValue(QStringLiteral("sheet"));
    // A range takes precedence over a name, which is looked up only when there is no ref attribute
    // or it is empty.
    if (!ref.isEmpty()) {
        // The last row of a sheet here is one above the file format's.
        if (ref.endsWith(QLatin1String("1048576")))
            ref.replace(QLatin1String("1048576"), QLatin1String("1048575"));
        QString refSheet;
        CellRange range;
        RangeFlags flags = 0;
        // The second parser is tried only if the first one fails, so that a reference made of
        // whole columns is accepted as well.
        if (!parseSheetRangeRef(ref, refSheet, range, flags) &&
            !parseSheetColumnRange(ref, refSheet, range, flags)) {
            logMessage(LogWarning, QStringLiteral("Invalid dependency %1 for pivotCacheDefinition").arg(ref));
            return false;
        }
        source.first = range.first;
        source.last = range.last;
        // The sheet comes from the element's own attribute; a sheet name inside the range text is
        // not used.
        source.sheetName = sheetName;
        source.flags = flags;
        readCalculatedFields(root);
        return true;
    }
    const QString name = worksheetSource->attributeValue(QStringLiteral("name"));
    // A name given with a sheet is looked up in qualified form: the sheet Data and the name Sales
    // become Data!Sales.
    const QString lookup = sheetName.isEmpty() ? name : quoteSheetName(sheetName) + QLatin1Char('!') + name;
    DefinedNameInfo info;
    if (!m_workbook || !m_workbook->findName(lookup, nullptr, info)) {
        logMessage(
            LogError,
            QStringLiteral("Invalid PivotCacheDefinition source: sheetName=%1 name=%2").arg(sheetName, name));
        return false;
    }
    // A defined name can also stand for something other than a range, which cannot serve as a
    // source.
    if (info.kind != NameKindReference || !info.reference.isValid()) {
        logMessage(LogError,
                   QStringLiteral("Invalid PivotCacheDefinition source: %1 not a dependency").arg(lookup));
        return false;
    }
    // From here on the source is the range behind the name. The name is not kept, so saving writes
    // the range, and a later change of the name does not move the source.
    source = info.reference;
    source.flags = 0;
    logMessage(LogWarning,
               QStringLiteral("PivotCacheDefinition: source %1 changed to %2").arg(lookup, source.toText()));
    readCalculatedFields(root);
    return true;
}

void CPivotCacheDefinition::readCalculatedFields(const CSAXElement& root)
{
    const CSAXElement* cacheFields = root.findChild(QStringLiteral("cacheFields"));
    if (!cacheFields)
        return;
    for (const auto& child : cacheFields->children) {
        // Only fields with a formula are taken from the file. The others are left out because
        // refresh rebuilds them from the sheet's header row.
        if (!child->hasAttribute(QStringLiteral("formula")))
            continue;
        calculatedFields.push_back(std::make_shared<CPivotCacheField>(
            child->attributeValue(QStringLiteral("name")), child->attributeValue(QStringLiteral("formula"))));
    }
}

// The position found here is the index into a record's items. It is -1 for a field that has no
// items.
int CPivotCacheDefinition::recordColumnOf(const CPivotCacheField* field) const
{
    for (size_t j = 0; j < recordFields.size(); ++j) {
        if (recordFields[j] == field)
            return int(j);
    }
    return -1;
}

// Rebuilds fields and records from the sheet. The order matters: the source is narrowed, the
// tables are checked against it, fields are made from the headers, records are allocated, and only
// then are columns read and calculated fields appended.
bool CPivotCacheDefinition::refresh()
{
    CSheet* sheet = m_workbook ? m_workbook->sheetByName(source.sheetName, nullptr) : nullptr;
    // The old contents go before the checks, so a failed refresh does not leave the old records
    // behind. recordFields holds plain pointers and is cleared together with the fields that own
    // their targets.
    records.clear();
    recordFields.clear();
    fields.clear();
    if (!sheet) {
        logMessage(LogError, QStringLiteral("Invalid cache source for cache definition %1").arg(m_cacheId));
        return false;
    }
    // A whole-column source is narrowed to the used rows once and kept so, so
    // later refreshes read (and the saved cache names) the same rows.
    if (cellRow(source.first) == 1 && cellRow(source.last) == kMaxRow) {
        const QString before = source.toText();
        source.last = makeCellAddress(cellColumn(source.last), sheet->store().values.maxRow());
        m_workbook->log(LogWarning, QStringLiteral("Cache source is a row/column reference %1 changed to %2")
                                        .arg(before, rangeText(CellRange{source.first, source.last}, 0)));
    }
    CellRange working{source.first, source.last};
    // Whole rows are narrowed to the used columns for this refresh only; unlike the rows above,
    // source itself keeps its columns.
    if (cellColumn(working.first) == 1 && cellColumn(working.last) == kMaxColumn)
        working.last = makeCellAddress(sheet->store().values.maxColumn(), cellRow(working.last));
    // Without tables there are no axes to tell which fields need items and which need values.
    const std::vector<CPivotTable*> tables = pivotTables();
    if (tables.empty()) {
        m_workbook->log(LogError, QStringLiteral("Orphan cache definition %1").arg(m_cacheId));
        return false;
    }
    const int firstRow = cellRow(working.first);
    const int lastRow = cellRow(working.last);
    const int d = cellColumn(working.last) - cellColumn(working.first) + 1;
    if (lastRow < firstRow || d <= 0) {
        m_workbook->log(LogError, QStringLiteral("Internal error: size < 0"));
        return false;
    }
    // Each table needs one pivot field per source column and per calculated field. The source
    // A1:D10 with one calculated field requires 5. The loops below index pivotFields by column and
    // depend on this check.
    const int c = d + int(calculatedFields.size());
    for (CPivotTable* table : tables) {
        if (int(table->pivotFields.size()) != c) {
            m_workbook->log(
                LogError,
                QStringLiteral("Inconsistent table & data sizes: rect&calculatedfields(%1)  table(%2)")
                    .arg(c)
                    .arg(table->pivotFields.size()));
            return false;
        }
    }
    // Tables can share a cache, so a field gets items or keeps values as soon as one of them uses
    // it that way. Both can be true if two tables place it differently.
    std::vector<bool> axisField(size_t(d), false);
    std::vector<bool> dataField(size_t(d), false);
    for (CPivotTable* table : tables) {
        for (int k = 0; k < d; ++k) {
            const quint8 axis = table->pivotFields[size_t(k)]->axis;
            if (axis == PivotAxisColumn || axis == PivotAxisRow || axis == PivotAxisPage)
                axisField[size_t(k)] = true;
            else if (axis == PivotAxisData)
                dataField[size_t(k)] = true;
        }
    }
    for (int k = 0; k < d; ++k) {
        const CValue& header = cellValue(sheet, cellColumn(working.first) + k, firstRow);
        // Field names come from the header row, so a single blank or numeric header ends the
        // refresh.
        if (!header.isString()) {
            m_workbook->log(LogError, QStringLiteral("Header value not a string"));
            return false;
        }
        auto field = std::make_shared<CPivotCacheField>(header.text());
        field->column = k;
        field->hasItems = axisField[size_t(k)];
        // The position at which a field is added here becomes its column in the records. The
        // pointer stays valid after the move below, because moving a shared pointer does not move
        // its object.
        if (field->hasItems)
            recordFields.push_back(field.get());
        fields.push_back(std::move(field));
    }
    // The header row is not a record: rows 1 to 10 give 9 records.
    records.resize(size_t(lastRow - firstRow));
    for (PivotCacheRecord& record : records) {
        record.length = qint64(recordFields.size());
        // At least one slot is allocated even if no field has items, and the trailing parentheses
        // set the indexes to 0.
        record.items.reset(new qint32[recordFields.size() ? recordFields.size() : 1]());
    }
    // Repeated names are numbered from 2, counting per name ignoring case.
    QSet<QString> seen;
    QHash<QString, int> repeats;
    for (auto& field : fields) {
        const QString key = field->name.toLower();
        // The headers Sales, sales and SALES become Sales, sales2 and SALES3: the first keeps its
        // name, and the others share one counter under the lowercase key.
        if (seen.contains(key)) {
            const int n = repeats.value(key, 1) + 1;
            repeats.insert(key, n);
            field->name += QString::number(n);
        } else {
            seen.insert(key);
        }
    }
    // A formula may use other fields than those on a data axis, so with calculated fields present
    // the values of every source column are kept.
    const bool keepAll = !calculatedFields.empty();
    for (auto& field : fields)
        field->refresh(sheet, working, *this, keepAll || dataField[size_t(field->column)]);
    // Calculated fields come last, so the source columns keep their positions. With four source
    // columns the first calculated field gets column 4. They are appended after the loop above,
    // which uses the column as an index into dataField.
    for (auto& calculated : calculatedFields) {
        calculated->column = qint32(fields.size());
        // The object is shared with calculatedFields, so the compiled formula is reachable through
        // both lists.
        fields.push_back(calculated);
        calculated->compiledFormula = std::make_unique<PivotFieldFormula>();
        calculated->compiledFormula->compile(calculated->formula);
    }
    return true;
}

// Writes the definition from the current fields, so refresh has to run first or the source columns
// are absent. The path of the records part is remembered on the way.
void CPivotCacheDefinition::writeXml(CXmlWriter& writer, const QHash<QString, QString>* sheetNames,
                                     const QString& recordsPath)
{
    recordsPartPath = recordsPath;
    writer.writeStartElement(QStringLiteral("pivotCacheDefinition"));
    writer.writeAttribute(QStringLiteral("xmlns"), PivotXml::mainNamespace());
    writer.writeAttribute(QStringLiteral("xmlns:mc"), PivotXml::mcNamespace());
    writer.writeAttribute(QStringLiteral("xmlns:r"), PivotXml::relationshipsNamespace());
    // This id has to match the relationship that links the definition to its records part.
    writer.writeAttribute(QStringLiteral("r:id"), QStringLiteral("rId1"));
    // Asks the application that opens the file to rebuild the cache from the sheet.
    writer.writeAttribute(QStringLiteral("refreshOnLoad"), QStringLiteral("1"));
    writer.writeStartElement(QStringLiteral("cacheSource"));
    writer.writeAttribute(QStringLiteral("type"), QStringLiteral("worksheet"));
    writer.writeEmptyElement(QStringLiteral("worksheetSource"));
    writer.writeAttribute(QStringLiteral("ref"), rangeText(CellRange{source.first, source.last}, 0));
    QString sheetName = source.sheetName;
    if (sheetNames) {
        // Sheet names are compared ignoring case, which a hash lookup would not do, so the map is
        // scanned. A sheet that is not in the map keeps its own name.
        for (auto it = sheetNames->constBegin(); it != sheetNames->constEnd(); ++it) {
            if (it.key().compare(sheetName, Qt::CaseInsensitive) == 0) {
                sheetName = it.value();
                break;
            }
        }
    }
    writer.writeAttribute(QStringLiteral("sheet"), sheetName);
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("cacheFields"));
    writer.writeAttributeUInt(QStringLiteral("count"), uint(fields.size()));
    for (const auto& field : fields)
        field->writeXml(writer);
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("extLst"));
    writer.writeStartElement(QStringLiteral("ext"));
    writer.writeAttribute(QStringLiteral("uri"), QStringLiteral("{725AE2AE-9491-48be-B2B4-4EB974FC3084}"));
    writer.writeAttribute(QStringLiteral("xmlns:x14"), PivotXml::x14Namespace());
    writer.writeEmptyElement(QStringLiteral("x14:pivotCacheDefinition"));
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndElement();
}

// Reads the cells again instead of using records, because fields without items have no entry
// there. Fields with items are written as an index into their shared items, the others as direct
// values.
void CPivotCacheDefinition::writeRecordsXml(CXmlWriter& writer) const
{
    writer.writeStartElement(QStringLiteral("pivotCacheRecords"));
    writer.writeAttribute(QStringLiteral("xmlns"), PivotXml::mainNamespace());
    writer.writeAttribute(QStringLiteral("xmlns:mc"), PivotXml::mcNamespace());
    writer.writeAttribute(QStringLiteral("xmlns:r"), PivotXml::relationshipsNamespace());
    const int firstRow = cellRow(source.first);
    int lastRow = cellRow(source.last);
    CSheet* sheet = m_workbook ? m_workbook->sheetByName(source.sheetName, nullptr) : nullptr;
    // A whole-column source is written as far as its cells go.
    if (sheet && firstRow == 1 && lastRow == kMaxRow)
        lastRow = sheet->store().values.maxRow();
    // The header row is not counted, so rows 1 to 5 give 4; the lower bound of 0 covers a range
    // without data rows.
    writer.writeAttributeInt(QStringLiteral("count"), qMax(0, lastRow - firstRow));
    // Calculated fields have no cells and are left out. As they stand at the end of fields,
    // position k here is also the offset from the first source column.
    std::vector<const CPivotCacheField*> database;
    for (const auto& field : fields) {
        if (!field->isCalculated())
            database.push_back(field.get());
    }
    for (int r = firstRow + 1; sheet && r <= lastRow; ++r) {
        writer.writeStartElement(QStringLiteral("r"));
        for (size_t k = 0; k < database.size(); ++k) {
            const CValue& v = cellValue(sheet, cellColumn(source.first) + int(k), r);
            // The index is found only while the cell holds a value from the last refresh, so the
            // sheet should not change between the two steps.
            if (database[k]->hasItems)
                writer.writeValueElementInt(QStringLiteral("x"), QStringLiteral("v"),
                                            database[k]->itemIndexOf(v));
            else
                CPivotCacheField::writeItem(writer, v);
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// Collects the tables of the whole workbook, sheet by sheet, that use this cache. The result is
// not stored, so a table added or removed later is seen by the next call.
std::vector<CPivotTable*> CPivotCacheDefinition::pivotTables() const
{
    std::vector<CPivotTable*> tables;
    if (!m_workbook)
        return tables;
    tables.reserve(size_t(m_workbook->sheetCount()) * 8);
    for (int i = 0; i < m_workbook->sheetCount(); ++i) {
        for (CPivotTable* table : m_workbook->sheet(i)->pivotTables()) {
            // Tables are matched by cache id and not by pointer, so a table holding another
            // definition object with the same id is included too.
            if (table->cacheDefinition && table->cacheDefinition->cacheId() == m_cacheId)
                tables.push_back(table);
        }
    }
    return tables;
}

// Derived from the source range and not from fields, so it can be used before a refresh. Columns A
// to D with one calculated field give 5; without a valid source only the calculated fields count.
quint32 CPivotCacheDefinition::fieldCount() const
{
    if (!source.isValid())
        return quint32(calculatedFields.size());
    return quint32(cellColumn(source.last) - cellColumn(source.first) + 1 + int(calculatedFields.size()));
}

// The match is case-sensitive and uses the name after refresh has numbered repeats, so a second
// Sales column is found as Sales2. Returns null if no field matches.
CPivotCacheField* CPivotCacheDefinition::fieldByName(const QString& name) const
{
    for (const auto& field : fields) {
        if (field->name == name)
            return field.get();
    }
    return nullptr;
}

// Tables that share a cache must define the same calculated fields in the same order, with equal
// names and formulas. The first table serves as the reference; at the first difference message
// describes it and the cache's own list stays unchanged.
bool CPivotCacheDefinition::checkConsistency(QString& message)
{
    const std::vector<CPivotTable*> tables = pivotTables();
    if (tables.empty())
        return true;
    const auto& reference = tables.front()->calculatedFields;
    for (size_t t = 1; t < tables.size(); ++t) {
        const auto& other = tables[t]->calculatedFields;
        if (other.size() != reference.size()) {
            message = QStringLiteral("Different sizes: %1 vs %2").arg(reference.size()).arg(other.size());
            return false;
        }
        for (size_t i = 0; i < other.size(); ++i) {
            if (reference[i]->name != other[i]->name) {
                message = QStringLiteral("Different names: %1 vs %2").arg(reference[i]->name, other[i]->name);
                return false;
            }
            if (reference[i]->formula != other[i]->formula) {
                message = QStringLiteral("Different formulas: %1 vs %2")
                              .arg(reference[i]->formula, other[i]->formula);
                return false;
            }
        }
    }
    // The cache takes over the tables' list, replacing what readXml found. A refresh that should
    // use it has to come afterwards, since it counts and compiles calculatedFields.
    calculatedFields = reference;
    return true;
}

void CPivotCacheDefinition::renameSheet(const QString& oldName, const QString& newName)
{
    source.renameSheet(oldName, newName);
}

// The workbook's, defined here since only the pivot folder knows its caches' type.
std::shared_ptr<CPivotCacheDefinition> CWorkbook::pivotCacheById(int id) const
{
    // The static cast has no runtime check, so m_pivotCaches must hold nothing but
    // CPivotCacheDefinition objects. An id that is not found gives a null pointer.
    for (const std::shared_ptr<CBasePivotCache>& cache : m_pivotCaches) {
        if (static_cast<const CPivotCacheDefinition*>(cache.get())->cacheId() == id)
            return std::static_pointer_cast<CPivotCacheDefinition>(cache);
    }
    return nullptr;
}

} // namespace KS
