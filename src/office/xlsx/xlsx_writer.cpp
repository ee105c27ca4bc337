/*
 * Saves a workbook as an xlsx package, a zip of XML parts written one after another to a
 * QIODevice. CXLSXWriter::write drives the run: it picks the sheets, opens the zip, swaps in the
 * cell texts of the export context, writes the parts and then restores the cells. Shared strings
 * come before the sheets, because that step fills the string indexes and the per-sheet cell lists
 * used later. Parts end in writePart or writeDeflatedPart, and a failure there sets partFailed,
 * which decides the final result. The free helpers escape text, sort cell addresses and build
 * style keys.
 */
#include "office/xlsx/xlsx_writer.h"

#include "office/xlsx/parallel_deflate.h"
#include "office/xlsx/xlsx_part_buffer.h"
#include "office/xlsx/xlsx_raw_xml.h"

#include "core/localization/localization.h"
#include "core/number/number_helpers.h"
#include "core/xml/xml_writer.h"
#include "sheet/io/style_xml.h"
#include "sheet/numfmt/number_format_table.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/store/custom_cell_info.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/localized_names.h"
#include "sheet/value/spreadsheetml_vocabulary.h"
#include "sheet/workbook/workbook.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QSaveFile>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <zlib.h>

namespace KS {

namespace {

const QString kPackageRelationshipsNs =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString kContentTypesNs =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
const QString kContentTypePrefix =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.");

QString relationshipType(const char* name)
{
    return kRelationshipPrefix + QLatin1String(name);
}

// The sheet is hidden and excluded from every export.
bool isExcluded(const CSheet* sheet)
{
    // hideKind counts for hidden sheets alone: a visible sheet with hideKind 2 is still exported.
    // Of the hidden sheets that remain, writeWorkbook marks kind 0 as hidden and other kinds as
    // veryHidden.
    return sheet->isHidden() && sheet->hideKind == 2;
}

bool isXmlCharacter(uint code)
{
    // These are the character ranges XML 1.0 allows. The gaps are most control characters, the
    // surrogates 0xD800 to 0xDFFF, and 0xFFFE and 0xFFFF. escapeXmlText passes single UTF-16
    // units, so the range above 0xFFFF matters just to a caller that has whole code points.
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

bool isHexDigit(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

QString escapeCode(uint code)
{
    // toUpper raises the hex digits but also the "x", which the last replace lowers again. For
    // code 0xB the steps give "_x000b_", then "_X000B_", then "_x000B_".
    return QStringLiteral("_x%1_")
        .arg(code, 4, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QLatin1String("_X"), QLatin1String("_x"));
}

// Sorts packed addresses (row then column) by their bytes: a big sheet's
// million keys in a few linear passes rather than a comparison sort.
void sortAddresses(std::vector<CellAddress>& keys)
{
    // Short lists are not worth the second buffer and the counting passes. This branch also takes
    // the empty list, on which keys.front() below would be undefined.
    if (keys.size() < 4096) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    std::vector<CellAddress> other(keys.size());
    // Radix sort with 11-bit digits, lowest first: shifts 0, 11 and 22 cover 32 bits, and the last
    // pass sees the top 10 bits. The highest digit is sorted last and so decides the final order,
    // with the lower digits settling ties.
    for (int shift = 0; shift < 32; shift += 11) {
        size_t counts[2048] = {};
        for (CellAddress key : keys)
            ++counts[(key >> shift) & 2047u];
        // A digit all keys share leaves the order as it is.
        if (counts[(keys.front() >> shift) & 2047u] == keys.size())
            continue;
        // Turns each count into the first slot of its digit. For digits 5, 3, 5 the counts are one
        // 3 and two 5s, so 3 starts at slot 0 and 5 at slot 1.
        size_t at = 0;
        for (size_t& count : counts) {
            const size_t n = count;
            count = at;
            at += n;
        }
        // Keys are placed in their present order, so equal digits keep the order of the pass
        // before. Without that, sorting by a higher digit would undo the work on the lower ones.
        for (CellAddress key : keys)
            other[counts[(key >> shift) & 2047u]++] = key;
        // After the swap, keys holds the newest order again, whether or not a later pass is
        // skipped.
        keys.swap(other);
    }
}

// An entry of a cell map; the empty maps most sheets have answer without hashing.
template <typename Map> decltype(auto) entryAt(const Map& map, CellAddress key)
{
    // With decltype(auto), a reference given by both branches stays a reference into the map, so
    // callers must not change the map while they use the result.
    return map.count() == 0 ? map.defaultEntry() : map.findKey(key);
}

} // namespace

// Makes text fit for an XML part by writing units that XML forbids as _xHHHH_, the escape
// SpreadsheetML uses. Characters such as & and < pass unchanged, so the result is still plain text
// that needs the usual markup escaping when it is written.
QString escapeXmlText(const QString& text)
{
    const int n = text.size();
    int i = 0;
    // Looks for the first unit that may need work, so that ordinary text is returned as it is,
    // without building a second string. Tabs and line breaks stop this scan too, but the loop
    // below copies them unchanged.
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('_') || c.unicode() < 0x20 || c.isSurrogate() || c.unicode() >= 0xFFFE)
            break;
    }
    if (i == n)
        return text;
    QString out = text.left(i);
    out.reserve(n + 8);
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        // A complete surrogate pair is one valid character and is copied whole, with the extra ++i
        // stepping over its second half. A lone half falls through to the last test and is
        // escaped, for example as _xD800_.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (c == QLatin1Char('_')) {
            // "_x" + four hex digits + "_" would be read back as an escape.
            const bool looksEscaped = i + 6 < n && text.at(i + 1) == QLatin1Char('x') &&
                                      text.at(i + 6) == QLatin1Char('_') && isHexDigit(text.at(i + 2)) &&
                                      isHexDigit(text.at(i + 3)) && isHexDigit(text.at(i + 4)) &&
                                      isHexDigit(text.at(i + 5));
            // Escaping just the underscore is enough to break the pattern. The text "_x000A_"
            // becomes "_x005F_x000A_", which reads back as the seven characters it started with
            // instead of a line feed.
            out += looksEscaped ? QStringLiteral("_x005F_") : QStringLiteral("_");
        } else if (!isXmlCharacter(c.unicode()) || c.isSurrogate()) {
            out += escapeCode(c.unicode());
        } else {
            out += c;
        }
    }
    return out;
}

// Adds an xmlns attribute to the element being started, so it has to be called while that start
// tag still accepts attributes. A prefix that is not in the table writes nothing.
void writeNamespaceDeclaration(CXmlWriter& xml, const QString& prefix)
{
    static const QHash<QString, QString> namespaces = {
        {QStringLiteral("c"), QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/chart")},
        {QStringLiteral("a"), QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main")},
        {QStringLiteral("r"),
         QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships")},
        {QStringLiteral("mc"), QStringLiteral("http://schemas.openxmlformats.org/markup-compatibility/2006")},
        {QStringLiteral("xdr"),
         QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing")},
    };
    const auto found = namespaces.constFind(prefix);
    if (found != namespaces.constEnd())
        xml.writeAttribute(QStringLiteral("xmlns:") + prefix, *found);
}

uint qHash(const StyleKey& key, uint seed)
{
    // format and style enter the hash as pointers, not by their contents. The two flags add 1 and
    // 4, so the four combinations of quotePrefix and locked shift the sum by 0, 1, 4 or 5.
    return ::qHash(key.format, seed) + ::qHash(key.style, seed) + uint(key.quotePrefix) +
           4 * uint(key.locked);
}

// Reduces a cell to the properties that choose its xf record. xfIndex builds the same key straight
// from the cell store, so a rule changed here has to change there as well.
StyleKey StyleKey::fromCell(const Cell& cell)
{
    CWorkbook* workbook = cell.sheet->workbook();
    StyleKey key;
    const CValue& value = cell.value();
    key.quotePrefix = !value.isEmpty() && value.flags() != 0;
    key.format = cell.numberFormat();
    // Without a format of its own, a constant whose displayKind is 2 or more gets the format
    // implied by its value. Formula cells are left out of this and keep a null format.
    if (!key.format && !cell.hasFormula() && !value.isEmpty() && value.displayKind() >= 2)
        key.format = workbook->numberFormats().implicitFormat(value);
    const CellStyle* style = cell.styleEntry();
    const CellStyle& defaultStyle = workbook->styleCache().defaultStyle;
    // The styles are compared by content, and one that equals the default is replaced by the
    // address of the default. Cells with no style and cells with an equal copy thus share one key.
    key.style = style && *style != defaultStyle ? style : &defaultStyle;
    const CCustomCellInfo* info = cell.cellInfo();
    // A cell without info counts as locked, which is also the default protection in the file
    // format.
    key.locked = info ? info->isLocked() : true;
    return key;
}

// Just stores the two pointers, so the workbook and the context must outlive the writer.
// exportContext may be null; the export then keeps all sheet names and cell values as they are in
// the workbook.
CXLSXWriter::CXLSXWriter(CWorkbook* workbook, const CXLSXExportContext* exportContext)
    : workbook(workbook), exportContext(exportContext)
{
}

CXLSXWriter::~CXLSXWriter() = default;

// Returns 0 on success and -1 on failure. QSaveFile writes to a temporary file and replaces the
// target in commit, so after a failed export a file already at that path is left as it was.
int CXLSXWriter::saveToFile(const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    if (!write(&file)) {
        file.cancelWriting();
        return -1;
    }
    return file.commit() ? 0 : -1;
}

bool CXLSXWriter::write(QIODevice* device)
{
    QElapsedTimer timer;
    timer.start();
    // Resets what an earlier run left behind. The remembered xf pair has to go too, since its
    // index belongs to the style table of that run.
    nextChartNumber = nextImageNumber = nextPivotTableNumber = 1;
    sheets.clear();
    messages.clear();
    numberFormatIds.clear();
    partFailed = false;
    m_lastXfKey = StyleKey();
    m_lastXfIndex = 0;

    // From here on, both ways out of this method call endExport: the return after a failed
    // zip.open and the normal end.
    workbook->beginExport();
    for (int i = 0; i < workbook->sheetCount(); ++i) {
        CSheet* sheet = workbook->sheet(i);
        if (!isExcluded(sheet))
            sheets.push_back(sheet);
    }
    if (sheets.empty()) {
        // A package without a sheet is refused by every reader.
        m_placeholderSheet = std::make_unique<CSheet>(workbook);
        // sheets holds raw pointers, so the placeholder is kept in a member and released after the
        // last part is written.
        m_placeholderSheet->setName(QStringLiteral("Sheet1"));
        sheets.push_back(m_placeholderSheet.get());
        messages << loadString("strExcelExportNoSheet");
    } else if (std::all_of(sheets.begin(), sheets.end(), [](CSheet* s) { return s->isHidden(); })) {
        // Names the first sheet because writeWorkbook leaves the hidden mark off that one when no
        // visible sheet exists.
        messages << loadString("strExcelExportAllSheetsHidden").arg(sheets.front()->name());
    }
    addOverride(QStringLiteral("/xl/workbook.xml"), kContentTypePrefix + QStringLiteral("sheet.main+xml"));
    addOverride(QStringLiteral("/xl/styles.xml"), kContentTypePrefix + QStringLiteral("styles+xml"));
    addOverride(QStringLiteral("/xl/sharedStrings.xml"),
                kContentTypePrefix + QStringLiteral("sharedStrings+xml"));

    QuaZip zip(device);
    // The device belongs to the caller: a save file must still be open to commit.
    zip.setAutoClose(false);
    // Sizes are known at each entry's close and written back into its local
    // header: a data descriptor flag beside them stops streaming readers.
    zip.setDataDescriptorWritingEnabled(false);
    package = &zip;
    // The texts of the context are put into the cells after this point, so this early return has
    // no cell values to restore.
    if (!zip.open(QuaZip::mdCreate)) {
        package = nullptr;
        workbook->endExport();
        return false;
    }

    // Cell texts of the export, put back afterwards: exporting leaves the cells as they were.
    std::vector<CValue> savedValues;
    if (exportContext) {
        savedValues.reserve(exportContext->cellTexts.size());
        for (const CXLSXExportContext::CellText& entry : exportContext->cellTexts) {
            const Cell cell{entry.sheet, entry.cell};
            savedValues.push_back(cell.value());
            CValue text(entry.text);
            // Display kind 0 keeps the text from getting an implied number format, which needs 2
            // or more. The nonzero flags make the style key set quotePrefix, so the cell stays
            // marked as text.
            text.setDisplayKind(0);
            text.setFlags(1);
            cell.setValue(std::move(text));
        }
    }

    maxDigitWidth = widestDigitWidth(workbook->styleCache().defaultStyle.font);
    // A negative width cannot serve as a measure, so 7 takes its place.
    if (maxDigitWidth < 0)
        maxDigitWidth = 7;

    // The order matters. Conditional format styles are collected before the style part is written,
    // and the shared strings are indexed before the sheets refer to them. Content types come last,
    // so that the overrides registered along the way are in the list. A part that fails does not
    // end the run, so the cleanup below is still reached.
    writePackageRelationships();
    writeWorkbook();
    collectConditionalFormatStyles();
    writeStyles();
    writeSharedStrings();
    for (size_t i = 0; i < sheets.size(); ++i)
        writeSheet(sheets[i], int(i) + 1);
    writeContentTypes();

    workbook->endExport();
    if (exportContext) {
        // savedValues was filled in the order of cellTexts, so the same index pairs each cell with
        // its old value.
        for (size_t i = 0; i < exportContext->cellTexts.size(); ++i) {
            const CXLSXExportContext::CellText& entry = exportContext->cellTexts[i];
            Cell{entry.sheet, entry.cell}.setValue(savedValues[i]);
        }
    }
    zip.close();
    // Closing writes the central directory of the zip, so an error can still turn up here after
    // all parts went through.
    if (zip.getZipError() != 0)
        partFailed = true;
    package = nullptr;
    m_placeholderSheet.reset();
    m_sheetCells.clear();
    workbook->log(LogTime, QStringLiteral("XLSX writer %1 ms").arg(timer.elapsed()));
    return !partFailed;
}

int CXLSXWriter::numberFormatId(const CNumberFormat* format) const
{
    // Gives -1 for a format that has no entry in numberFormatIds.
    return numberFormatIds.value(format, -1);
}

QString CXLSXWriter::exportedSheetName(const QString& name) const
{
    if (name.isEmpty() || !exportContext)
        return name;
    // The map is keyed by case-folded names, so "Sales" and "SALES" both look up "sales". A name
    // without an entry is returned unchanged.
    return exportContext->sheetNames.value(name.toCaseFolded(), name);
}

// Stores one part under the given name. Data of kParallelPartSize or more is deflated in chunks
// first and then stored raw; smaller data is deflated by the zip entry itself. The result reflects
// partFailed, so it is also false when an earlier part of the same run failed.
bool CXLSXWriter::writePart(const QString& partName, const QByteArray& data)
{
    if (data.size() >= kParallelPartSize)
        return writeDeflatedPart(partName, deflateInChunks(data, Z_DEFAULT_COMPRESSION));
    QuaZipFile entry(package);
    if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(partName), nullptr, 0, Z_DEFLATED,
                    Z_DEFAULT_COMPRESSION)) {
        workbook->log(LogError, QStringLiteral("Part %1 cannot be stored").arg(partName));
        partFailed = true;
        return false;
    }
    constexpr qint64 kPiece = 32768;
    // 100000 bytes go out as three pieces of 32768 and a last one of 1696. Empty data skips the
    // loop and leaves an empty entry.
    for (qint64 at = 0; at < data.size(); at += kPiece) {
        const qint64 n = qMin(kPiece, data.size() - at);
        if (entry.write(data.constData() + at, n) != n) {
            partFailed = true;
            break;
        }
    }
    entry.close();
    if (entry.getZipError() != 0)
        partFailed = true;
    return !partFailed;
}

bool CXLSXWriter::writeDeflatedPart(const QString& partName, const ChunkedDeflate& deflated)
{
    QuaZipNewInfo info(partName);
    // In raw mode the zip code sees just compressed bytes and cannot count the plain ones, so the
    // size is set beforehand, as the CRC is passed to open.
    info.uncompressedSize = deflated.size;
    QuaZipFile entry(package);
    // Raw: the bytes are deflated already; the entry takes their CRC and size as given.
    if (!deflated.ok || !entry.open(QIODevice::WriteOnly, info, nullptr, deflated.crc, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, true)) {
        workbook->log(LogError, QStringLiteral("Part %1 cannot be stored").arg(partName));
        partFailed = true;
        return false;
    }
    // The pieces form one deflate stream when joined, so they have to be written in order and
    // without gaps.
    for (const QByteArray& piece : deflated.pieces) {
        if (entry.write(piece) != piece.size()) {
            partFailed = true;
            break;
        }
    }
    entry.close();
    if (entry.getZipError() != 0)
        partFailed = true;
    return !partFailed;
}

void CXLSXWriter::writeRelationships(const std::vector<XLSXRelationship>& records, const QString& partName)
{
    // With no records no part is created at all, rather than a part with an empty root.
    if (records.empty())
        return;
    XlsxPartBuffer part;
    CXmlWriter& xml = part.xml;
    part.startRoot(SML::Relationships, kPackageRelationshipsNs);
    for (const XLSXRelationship& record : records) {
        xml.writeEmptyElement(SML::Relationship);
        xml.writeAttribute(SML::Id, record.id);
        xml.writeAttribute(SML::Type, record.type);
        xml.writeAttribute(SML::Target, record.target);
    }
    writePart(partName, part.finish());
}

void CXLSXWriter::addOverride(const QString& partName, const QString& contentType)
{
    // Takes effect when writeContentTypes runs, so a part has to be registered before that.
    contentTypeOverrides.emplace_back(partName, contentType);
}

void CXLSXWriter::writePackageRelationships()
{
    writeRelationships({{QStringLiteral("rId1"), relationshipType("officeDocument"), SML::xlWorkbookXml}},
                       QStringLiteral("_rels/.rels"));
}

void CXLSXWriter::writeContentTypes()
{
    // clang-format off
    static const char* const defaults[][2] = {
        {"rels", "application/vnd.openxmlformats-package.relationships+xml"},
        {"xml",  "application/xml"},
        {"vml",  "application/vnd.openxmlformats-officedocument.vmlDrawing"},
        {"jpeg", "image/jpeg"},
        {"jpg",  "image/jpeg"},
        {"png",  "image/png"},
        {"bmp",  "image/x-MS-bmp"},
        {"tif",  "image/tiff"},
        {"tiff", "image/tiff"},
        {"gif",  "image/gif"},
        {"wmf",  "image/x-wmf"},
        {"emf",  "image/x-emf"},
    };
    // clang-format on
    XlsxPartBuffer part;
    CXmlWriter& xml = part.xml;
    part.startRoot(SML::Types, kContentTypesNs);
    // A Default gives the type for a file extension, while an Override names one part and outranks
    // it. As "xml" maps to plain application/xml, each SpreadsheetML part needs an Override to be
    // recognised.
    for (const auto& row : defaults) {
        xml.writeEmptyElement(SML::Default);
        xml.writeAttribute(SML::Extension, QLatin1String(row[0]));
        xml.writeAttribute(SML::ContentType, QLatin1String(row[1]));
    }
    for (const auto& entry : contentTypeOverrides) {
        xml.writeEmptyElement(SML::Override);
        xml.writeAttribute(SML::PartName, entry.first);
        xml.writeAttribute(SML::ContentType, entry.second);
    }
    writePart(QStringLiteral("[Content_Types].xml"), part.finish());
}

// ---------------------------------------------------------------------------
// Cells and shared strings

std::vector<CellAddress> CXLSXWriter::collectCells(CSheet* sheet, int mode) const
{
    // Lists the addresses of a sheet, sorted and without repeats. Mode 0 takes the values that may
    // be exported. Other modes take just the values that can affect a style key, through their
    // flags or a display kind of 2 or more. Both then add unlocked, styled and number-formatted
    // cells. A cell whose value is withheld can enter that way, so users of the list have to test
    // isExportable again.
    const CCellStore& store = sheet->store();
    std::vector<CellAddress> cells;
    cells.reserve(size_t(store.values.count()) + size_t(store.styles.count()));
    store.values.forEach([&](CellAddress key, const CValue& value) {
        if (mode == 0) {
            const CCustomCellInfo* info = store.cellInfos.findKey(key);
            if (!info || info->isExportable())
                cells.push_back(key);
        } else if (value.flags() != 0 || value.displayKind() >= 2) {
            cells.push_back(key);
        }
    });
    // An unlocked cell needs its xf even without a style or a value, or a
    // protected sheet would come back with the cell locked.
    store.cellInfos.forEach([&](CellAddress key, CCustomCellInfo* const& info) {
        if (info && !info->isLocked())
            cells.push_back(key);
    });
    const CellStyle& defaultStyle = workbook->styleCache().defaultStyle;
    store.styles.forEach([&](CellAddress key, const CellStyle* const& style) {
        if (style && *style != defaultStyle)
            cells.push_back(key);
    });
    store.numberFormats.forEach([&](CellAddress key, const CNumberFormat* const&) { cells.push_back(key); });
    // A written pivot table lays itself out again on load: its cells belong to
    // its definition, not to the sheet. A table that is not written keeps them.
    std::vector<CellRange> pivotAreas;
    for (CPivotTable* table : sheet->pivotTables()) {
        if (isWritablePivotTable(*table)) {
            pivotAreas.push_back(table->location);
            pivotAreas.push_back(table->pageArea);
        }
    }
    if (!pivotAreas.empty()) {
        cells.erase(std::remove_if(cells.begin(), cells.end(),
                                   [&](CellAddress key) {
                                       return std::any_of(pivotAreas.begin(), pivotAreas.end(),
                                                          [key](const CellRange& area) {
                                                              return rangeHolds(area, cellColumn(key),
                                                                                cellRow(key));
                                                          });
                                   }),
                    cells.end());
    }
    // A cell with both a value and a style was added twice. std::unique drops neighbouring repeats
    // alone, so the sort has to come first; it also gives the row order in which sheet data is
    // written.
    sortAddresses(cells);
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

int CXLSXWriter::xfIndex(const CCellStore& store, CellAddress address, const CValue& value)
{
    // StyleKey::fromCell over the store the caller already holds.
    StyleKey key;
    key.quotePrefix = !value.isEmpty() && value.flags() != 0;
    key.format = entryAt(store.numberFormats, address);
    // The formula lookup stands last, so it is made just for cells that could get an implied
    // format.
    if (!key.format && !value.isEmpty() && value.displayKind() >= 2 && !entryAt(store.formulas, address))
        key.format = workbook->numberFormats().implicitFormat(value);
    const CellStyle* style = entryAt(store.styles, address);
    const CellStyle& defaultStyle = workbook->styleCache().defaultStyle;
    // Comparing the addresses first spares the comparison by content for cells that already point
    // at the default style.
    key.style = style && style != &defaultStyle && *style != defaultStyle ? style : &defaultStyle;
    const CCustomCellInfo* info = entryAt(store.cellInfos, address);
    key.locked = info ? info->isLocked() : true;
    // Neighbouring cells mostly share their key.
    if (!(key == m_lastXfKey)) {
        m_lastXfKey = key;
        // A key that is not in the table gets index 0, the default record.
        m_lastXfIndex = xfIndexByKey.value(key, 0);
    }
    return m_lastXfIndex;
}

// Writes one cell element. The start tag stays open while the style and type are added, and each
// path then closes it: "/>" for a cell with style alone, or a value or formula followed by the end
// tag. A formula from the cell info is tried first, then the cell's own formula, then the plain
// value.
void CXLSXWriter::writeCell(RawXmlBuffer& out, CSheet* sheet, CellAddress address)
{
    const CCellStore& store = sheet->store();
    const CValue& value = entryAt(store.values, address);
    out.append("<c r=\"");
    out.appendCellReference(cellColumn(address), cellRow(address));
    out.append("\"");
    // xf 0 is what a cell without "s" takes.
    if (!xfIndexByKey.isEmpty()) {
        if (const int xf = xfIndex(store, address, value)) {
            out.append(" s=\"");
            out.appendInt(xf);
            out.append("\"");
        }
    }
    // The value the formula last gave goes beside it, for readers that do not
    // calculate; ours recalculates and reads the formula alone.
    auto writeFormula = [&](const QString& text, const CValue* cached) {
        QString cachedText;
        const char* type = nullptr;
        if (cached) {
            switch (cached->type()) {
            case CValue::TypeBoolean:
                type = "b";
                cachedText = cached->boolean() ? QStringLiteral("1") : QStringLiteral("0");
                break;
            case CValue::TypeNumber:
                if (std::isfinite(cached->number())) {
                    cachedText = doubleToRoundTripString(cached->number());
                } else {
                    // XML numbers have no form for NaN or infinity, so the cached result becomes
                    // the English name of the number error.
                    type = "e";
                    cachedText = localizedName(ErrorNum, LanguageEN);
                }
                break;
            case CValue::TypeString:
                type = "str";
                cachedText = escapeXmlText(cached->text());
                break;
            case CValue::TypeError:
                type = "e";
                cachedText = localizedName(cached->errorCode(), LanguageEN);
                break;
            default:
                // A value of another type has no cached form, so the v element is left out and the
                // formula stands alone.
                cached = nullptr;
                break;
            }
        }
        if (type) {
            out.append(" t=\"");
            out.append(type, int(std::strlen(type)));
            out.append("\"");
        }
        out.append("><f>");
        out.appendText(text);
        out.append("</f>");
        if (cached) {
            out.append("<v>");
            out.appendText(cachedText);
            out.append("</v>");
        }
        out.append("</c>");
    };
    if (const CCustomCellInfo* info = entryAt(store.cellInfos, address)) {
        QString text;
        // The info may supply a formula of its own. That formula is written even for a cell that
        // is not exportable, but its value is then held back; without such a formula the cell
        // keeps just its style.
        if (info->exportFormula(this, Cell{sheet, address}, text))
            return writeFormula(text, info->isExportable() && !value.isEmpty() ? &value : nullptr);
        if (!info->isExportable())
            return out.append("/>");
    }
    if (value.isEmpty())
        return out.append("/>");
    const CFormula* formula = entryAt(store.formulas, address);
    // Formulas free of product functions are written as formulas, and so are those with
    // multi-sheet functions, once their prefix is cut. A formula with other product functions goes
    // on to the switch below, which stores its last value as a constant.
    if (formula && (!formula->usesProductFunctions() || formula->usesMultiSheetFunctions())) {
        const SheetNameMap* names = exportContext ? &exportContext->sheetNames : nullptr;
        QString text =
            formula->toString(workbook->invariantCulture(), LanguageEN, false, 0, 0, nullptr, names);
        if (!formula->usesProductFunctions())
            return writeFormula(text, &value);
        // Removes every occurrence of the prefix, so the functions stand in the text under their
        // bare names.
        text.remove(multiSheetPrefix(), Qt::CaseSensitive);
        // A sheet name the function gave is the name the file knows.
        if (value.isString() && exportContext && !value.text().isEmpty()) {
            // The cached result gets the same mapping as the sheet names in the formula. If the
            // context renames "Data" to "Data (2)", a result "data" is written as "Data (2)".
            const CValue mapped(exportContext->sheetNames.value(value.text().toCaseFolded(), value.text()));
            return writeFormula(text, &mapped);
        }
        return writeFormula(text, &value);
    }
    switch (value.type()) {
    case CValue::TypeBoolean:
        out.append(" t=\"b\"><v>");
        out.append(value.boolean() ? "1" : "0", 1);
        break;
    case CValue::TypeNumber:
        if (std::isfinite(value.number())) {
            out.append("><v>");
            // Every digit the value needs, so that it reads back unchanged.
            char text[RoundTripBufferSize];
            // The inner call fills the buffer and returns the length. Arguments are evaluated
            // before append runs, so append sees the finished digits.
            out.append(text, doubleToRoundTripBuffer(value.number(), text));
        } else {
            // No reader takes "NaN" or "INF" as a number.
            out.append(" t=\"e\"><v>");
            out.appendText(localizedName(ErrorNum, LanguageEN));
        }
        break;
    case CValue::TypeString: {
        QString text = value.text();
        // writeSharedStrings maps the result of such a formula in the same way. The two must
        // agree, or the text looked up here would differ from the one that was indexed.
        if (formula && exportContext && !text.isEmpty())
            text = exportContext->sheetNames.value(text.toCaseFolded(), text);
        out.append(" t=\"s\"><v>");
        out.appendInt(sharedStringIndex(text));
        break;
    }
    case CValue::TypeError:
        out.append(" t=\"e\"><v>");
        out.appendText(localizedName(value.errorCode(), LanguageEN));
        break;
    default:
        out.append("><v>");
        break;
    }
    out.append("</v></c>");
}

void CXLSXWriter::writeSharedStrings()
{
    // Builds the table of distinct texts and, for each sheet, the list of cells to write.
    // m_sheetCells gets one list per sheet in the order of sheets, so the position of a sheet
    // finds its list.
    sharedStrings.clear();
    std::vector<QString> texts;
    qint64 textSize = 0;
    m_sheetCells.clear();
    for (CSheet* sheet : sheets) {
        const CCellStore& store = sheet->store();
        // In row order, so that the indexes do not depend on hashing. The
        // written cells hold every exported value; the sheet part reuses them.
        m_sheetCells.push_back(collectCells(sheet, 0));
        for (CellAddress key : m_sheetCells.back()) {
            const CValue& value = entryAt(store.values, key);
            if (!value.isString())
                continue;
            // A value kept out of the file must not reach it through the table.
            const CCustomCellInfo* info = entryAt(store.cellInfos, key);
            if (info && !info->isExportable())
                continue;
            QString text = value.text();
            if (const CFormula* formula = entryAt(store.formulas, key)) {
                // A plain formula stores its text result beside the formula in the cell, so it
                // needs no index here.
                if (!formula->usesProductFunctions())
                    continue;
                if (exportContext && !text.isEmpty())
                    text = exportContext->sheetNames.value(text.toCaseFolded(), text);
            }
            const int count = sharedStrings.size();
            // operator[] inserts a new text with a placeholder index, and the size then tells
            // whether it was new. For "a", "b", "a" the first two get 0 and 1; the third leaves
            // the size at 2 and is skipped. The order of texts thus matches the indexes.
            int& index = sharedStrings[text];
            if (sharedStrings.size() == count)
                continue;
            index = count;
            textSize += text.size();
            texts.push_back(std::move(text));
        }
    }
    XlsxPartBuffer part;
    part.startRoot(SML::sst, SML::spreadsheetMlNamespace, {SML::mc});
    if (!texts.empty()) {
        // The size estimate allows 20 per entry, of which 16 are the plain tags, and half as much
        // again as the text for escapes and wider characters. 1000 texts of 10 characters give
        // 20000 + 15000 = 35000.
        RawXmlBuffer out(part.beginRaw(), qint64(texts.size()) * 20 + textSize * 3 / 2);
        for (const QString& text : texts) {
            // On "t", where the schema defines it (as in comments).
            if (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()))
                out.append("<si><t xml:space=\"preserve\">");
            else
                out.append("<si><t>");
            out.appendText(escapeXmlText(text));
            out.append("</t></si>");
        }
        out.finish();
        part.endRaw();
    }
    writePart(SML::xlSharedStringsXml, part.finish());
}

// ---------------------------------------------------------------------------
// Workbook part

void CXLSXWriter::writeWorkbook()
{
    // Collects the relationships while the workbook XML is built, so that the ids in both parts
    // agree. The elements follow the order the schema demands: views, sheets, defined names, pivot
    // caches.
    std::vector<XLSXRelationship> relationships;
    QHash<const CSheet*, int> sheetIndex;
    XlsxPartBuffer part;
    CXmlWriter& xml = part.xml;
    part.startRoot(SML::workbook, SML::spreadsheetMlNamespace, {SML::r});

    // activeTab counts the written sheets only, and must name a visible one.
    const CSheet* active = workbook->activeSheet();
    int activeTab = -1;
    for (size_t i = 0; i < sheets.size(); ++i) {
        if (sheets[i] == active && !sheets[i]->isHidden())
            activeTab = int(i);
    }
    // Runs just when the active sheet is hidden or not exported, and takes the first visible one.
    // With a hidden active sheet at 0 and a visible one at 1, the tab becomes 1. If all are
    // hidden, activeTab stays -1, which the sheet loop below tests.
    for (size_t i = 0; i < sheets.size() && activeTab < 0; ++i) {
        if (!sheets[i]->isHidden())
            activeTab = int(i);
    }
    xml.writeStartElement(SML::bookViews);
    xml.writeEmptyElement(SML::workbookView);
    xml.writeAttributeInt(SML::activeTab, qMax(0, activeTab));
    xml.writeEndElement();

    xml.writeStartElement(SML::sheets);
    for (size_t i = 0; i < sheets.size(); ++i) {
        CSheet* sheet = sheets[i];
        // Sheet i gets rId i + 1 and the part sheet i + 1, the same number that write passes to
        // writeSheet. The three must stay in step, or a sheet entry would lead to another sheet's
        // data.
        const QString id = QStringLiteral("rId%1").arg(i + 1);
        xml.writeEmptyElement(SML::sheet);
        xml.writeAttribute(SML::name, exportedSheetName(sheet->name()));
        xml.writeAttributeInt(SML::sheetId, int(i) + 1);
        // With every sheet hidden, the first one is shown.
        if (sheet->isHidden() && !(activeTab < 0 && i == 0))
            xml.writeAttribute(SML::state, sheet->hideKind == 0 ? SML::hidden : SML::veryHidden);
        xml.writeAttribute(QStringLiteral("r:id"), id);
        relationships.push_back(
            {id, relationshipType("worksheet"), QStringLiteral("worksheets/sheet%1.xml").arg(i + 1)});
        sheetIndex.insert(sheet, int(i));
    }
    const size_t n = sheets.size();
    // These ids follow on from the sheets: with three sheets, styles take rId4 and shared strings
    // rId5.
    relationships.push_back({QStringLiteral("rId%1").arg(n + 1), relationshipType("styles"), SML::stylesXml});
    relationships.push_back(
        {QStringLiteral("rId%1").arg(n + 2), relationshipType("sharedStrings"), SML::sharedStringsXml});
    xml.writeEndElement();
    writeDefinedNames(xml, sheetIndex);
    writePivotCaches(xml, relationships);
    writePart(SML::xlWorkbookXml, part.finish());
    // Written after writePivotCaches, which is also handed the list of relationships.
    writeRelationships(relationships, SML::xlWorkbookRels);
}

void CXLSXWriter::writeDefinedNames(CXmlWriter& xml, const QHash<const CSheet*, int>& sheetIndex)
{
    // Gathers names from the workbook, from the exported sheets and from the context, sorts them
    // and writes them, followed by the print areas. Names local to a sheet that is not exported
    // are not gathered from the workbook.
    const SheetNameMap* names = exportContext ? &exportContext->sheetNames : nullptr;
    std::vector<DefinedNameExportRecord> records;
    auto addTable = [&](CDefinedNameTable& table, CSheet* sheet) {
        for (CDefinedName* name : table.entries()) {
            DefinedNameExportRecord record;
            bool ok = false;
            record.text = name->fileText(workbook, names, ok);
            record.name = name->name;
            record.sheet = sheet;
            record.local = name->isLocal;
            // Remembers that the definition gave no valid text, so that a bad name can be reported
            // below.
            record.reportInvalid = !ok;
            records.push_back(std::move(record));
        }
    };
    addTable(workbook->names(), nullptr);
    for (CSheet* sheet : sheets)
        addTable(workbook->sheetNames(sheet), sheet);
    if (exportContext)
        records.insert(records.end(), exportContext->extraNames.begin(), exportContext->extraNames.end());

    const bool anyPrintArea =
        std::any_of(sheets.begin(), sheets.end(), [](CSheet* s) { return !s->printArea().isEmpty(); });
    if (records.empty() && !anyPrintArea)
        return;
    xml.writeStartElement(SML::definedNames);
    for (DefinedNameExportRecord& record : records) {
        if (record.local && record.sheet) {
            // localSheetId counts the exported sheets, not those of the workbook. It is filled in
            // before the sort, which compares it.
            const auto found = sheetIndex.constFind(record.sheet);
            if (found != sheetIndex.constEnd())
                record.localSheetId = *found;
        }
    }
    // Names are ordered without regard to case, then local before global, then by sheet. A local
    // "tax" on sheet 1, a global "Tax" and a local "TAX" on sheet 0 come out as TAX, tax, Tax. The
    // stable sort leaves full ties in the order they were gathered.
    std::stable_sort(records.begin(), records.end(),
                     [](const DefinedNameExportRecord& a, const DefinedNameExportRecord& b) {
                         const int c = a.name.compare(b.name, Qt::CaseInsensitive);
                         if (c != 0)
                             return c < 0;
                         if (a.local != b.local)
                             return a.local;
                         return a.local && a.localSheetId < b.localSheetId;
                     });
    for (const DefinedNameExportRecord& record : records) {
        QString definition = record.text;
        if (definition.isEmpty()) {
            // A name whose definition gave no text has no cell either: nothing to point at.
            if (record.cell == 0) {
                workbook->log(LogWarning,
                              QStringLiteral("Cannot put name '%1' at '%2'").arg(record.name, QString()));
                continue;
            }
            const QString sheetName =
                exportContext && record.sheet ? exportedSheetName(record.sheet->name()) : QString();
            // A record without text but with a cell is written as a reference to that cell.
            definition = sheetCellText(sheetName, record.cell, true, true);
            int reason = 0;
            // The name itself is checked just for records that fall back to a cell. An invalid one
            // is dropped, and the user gets a message if reportInvalid is set and the cause is not
            // a bad character.
            if (!isValidDefinedName(record.name, reason)) {
                if (record.reportInvalid && reason != DefinedNameBadChar) {
                    messages << loadString("strExcelExportNameError")
                                    .arg(record.name,
                                         loadString(definedNameErrorKey(reason).toLatin1().constData()));
                    workbook->log(
                        LogWarning,
                        QStringLiteral("Cannot put name '%1' at '%2'").arg(record.name, definition));
                }
                continue;
            }
        }
        xml.writeStartElement(SML::definedName);
        xml.writeAttribute(SML::name, record.name);
        if (record.local && record.localSheetId >= 0)
            xml.writeAttributeInt(SML::localSheetId, record.localSheetId);
        xml.writeCharacters(definition);
        xml.writeEndElement();
    }
    for (size_t i = 0; i < sheets.size(); ++i) {
        const PrintArea& area = sheets[i]->printArea();
        if (area.isEmpty())
            continue;
        xml.writeStartElement(SML::definedName);
        // This is the reserved name the file format uses for print areas. Each sheet with an area
        // writes the same name, so localSheetId is what tells them apart.
        xml.writeAttribute(SML::name, QStringLiteral("_xlnm.Print_Area"));
        xml.writeAttributeInt(SML::localSheetId, int(i));
        xml.writeCharacters(sheetRangeText(exportedSheetName(sheets[i]->name()), area.range(), 15));
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// Exports without a context, so sheet names and cell values go out unchanged. Returns 0 on success
// and -1 on failure; the messages gathered by the writer go away with it.
int writeXlsxFile(CWorkbook* workbook, const QString& path)
{
    CXLSXWriter writer(workbook, nullptr);
    return writer.saveToFile(path);
}

} // namespace KS
