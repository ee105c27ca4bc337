// The worksheet parts: views, columns, rows and cells, protection, merges and
// the parts a sheet refers to (comments, drawings).
#include "office/xlsx/xlsx_writer.h"

#include "office/xlsx/parallel_deflate.h"
#include "office/xlsx/xlsx_part_buffer.h"
#include "office/xlsx/xlsx_raw_xml.h"

#include "core/number/number_helpers.h"
#include "core/number/units.h"
#include "core/text/text_helpers.h"
#include "core/xml/xml_writer.h"
#include "office/xlsx/comment_xml.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/spreadsheetml_vocabulary.h"
#include "sheet/workbook/workbook.h"

#include <QBuffer>
#include <QSet>

#include <cmath>
#include <zlib.h>

namespace KS {

namespace {

// Only these bits decide whether two entries are alike or an entry is plain; a difference in
// higher bits neither splits a column run nor causes a row to be written.
constexpr quint8 kFlagMask = 0x3f;
// The kinds of hiding that are written as a "hidden" attribute. The written size follows
// isHidden() instead, which is asked separately.
constexpr quint8 kShownHidden = HeaderEntry::Hidden | HeaderEntry::HiddenByConditioning;

// Size as written: 0 for an entry hidden in any way.
int writtenSize(const HeaderEntry& entry)
{
    return entry.isHidden() ? 0 : entry.size;
}

// A plain entry needs no element of its own, since the defaults in "sheetFormatPr" describe it.
// The flags must equal DefaultSized exactly: one more masked bit, such as Collapsed, makes the
// entry worth writing even at the default size.
bool isPlainEntry(const HeaderEntry& entry)
{
    return (entry.flags & kFlagMask) == HeaderEntry::DefaultSized && entry.outlineLevel == 0;
}

// "hidden", "outlineLevel" and "collapsed" of a column run or a row.
void writeHeaderFlags(CXmlWriter& xml, const HeaderEntry& entry)
{
    if (entry.flags & kShownHidden)
        xml.writeAttribute(SML::hidden, SML::oneText);
    if (entry.outlineLevel > 0)
        xml.writeAttributeInt(SML::outlineLevel, entry.outlineLevel);
    if (entry.flags & HeaderEntry::Collapsed)
        xml.writeAttribute(SML::collapsed, SML::oneText);
}

// Row heights are stored in points, column widths in characters; see pixelsToColumnWidth for the
// latter.
QString pointsText(int pixels)
{
    return doubleToString(pixelsToPoints(pixels));
}

// Bits of the allowed-operations mask, in the order the attributes are written.
struct ProtectionAttribute
{
    const char* name;
    int bit;
};
// clang-format off
const ProtectionAttribute kProtectionAttributes[] = {
    {"selectLockedCells",   0},
    {"selectUnlockedCells", 1},
    {"objects",             13},
    {"scenarios",           14},
    {"formatCells",         2},
    {"formatColumns",       3},
    {"formatRows",          4},
    {"insertColumns",       5},
    {"insertRows",          6},
    {"insertHyperlinks",    7},
    {"deleteColumns",       8},
    {"deleteRows",          9},
    {"sort",                10},
    {"autoFilter",          11},
    {"pivotTables",         12},
};
// clang-format on

} // namespace

double CXLSXWriter::pixelsToColumnWidth(int pixels) const
{
    // Rounded up to hundredths so that the width never falls short of the pixels: 64 pixels at 7
    // per digit give 9.142..., written as 9.15, which is 64.05 pixels, where 9.14 would be 63.98.
    // A digit width of 0 is divided as 1.
    const double width = std::ceil(double(pixels) * 100 / qMax(1, maxDigitWidth)) / 100;
    return width < 0 ? 0 : width;
}

void CXLSXWriter::writeColumns(CXmlWriter& xml, const CHeaderModel& columns)
{
    const int count = columns.storedCount();
    // Columns count from 1 and entry 0 is never written, so a count of 1 holds no column.
    if (count < 2)
        return;
    const HeaderEntry& defaultEntry = columns.defaultEntry();
    bool started = false;
    int first = 1;
    while (first < count) {
        const HeaderEntry& entry = columns.entry(first);
        int last = first;
        // Extends the run while size, masked flags and outline level stay the same. If columns 1
        // to 3 are alike and 4 differs, one "col" with min 1 and max 3 is written and the next run
        // starts at 4.
        while (last + 1 < count) {
            const HeaderEntry& nextEntry = columns.entry(last + 1);
            if (nextEntry.size != entry.size || (nextEntry.flags & kFlagMask) != (entry.flags & kFlagMask) ||
                nextEntry.outlineLevel != entry.outlineLevel)
                break;
            ++last;
        }
        if (!isPlainEntry(entry)) {
            // An empty "cols" is refused by Excel: started with the first run written.
            if (!started) {
                xml.writeStartElement(SML::cols);
                started = true;
            }
            const int size = writtenSize(entry);
            xml.writeEmptyElement(SML::col);
            xml.writeAttributeInt(SML::min, first);
            xml.writeAttributeInt(SML::max, last);
            xml.writeAttributeDouble(SML::width, pixelsToColumnWidth(size));
            // A hidden run has the written size 0, so it is also marked as custom when the default
            // size is not 0.
            if (size != defaultEntry.size)
                xml.writeAttribute(SML::customWidth, SML::oneText);
            writeHeaderFlags(xml, entry);
        }
        first = last + 1;
    }
    if (started)
        xml.writeEndElement();
}

void CXLSXWriter::writeRowStart(RawXmlBuffer& out, int row, const CHeaderModel& rows)
{
    const HeaderEntry& entry = rows.entry(row);
    out.append("<row r=\"");
    out.appendInt(row);
    out.append("\"");
    const int size = writtenSize(entry);
    // Compared by written size: a hidden row gets height 0 here besides its "hidden" attribute,
    // unless the default is 0 too.
    if (size != rows.defaultEntry().size) {
        out.append(" ht=\"");
        out.appendAscii(pointsText(size));
        out.append("\" customHeight=\"1\"");
    }
    // As writeHeaderFlags writes them.
    if (entry.flags & kShownHidden)
        out.append(" hidden=\"1\"");
    if (entry.outlineLevel > 0) {
        out.append(" outlineLevel=\"");
        out.appendInt(entry.outlineLevel);
        out.append("\"");
    }
    if (entry.flags & HeaderEntry::Collapsed)
        out.append(" collapsed=\"1\"");
}

// Builds the sheet part from top to bottom and stores the parts it refers to on the way. The file
// format fixes the order of the elements, from "sheetPr" over "sheetData" to "extLst", so a block
// moved within this method can make the file unreadable. The number is 1-based and names the
// sheet, drawing and comments parts alike. Conditional format styles must be collected and pivot
// caches numbered before the call.
void CXLSXWriter::writeSheet(CSheet* sheet, int number)
{
    XlsxPartBuffer part;
    CXmlWriter& xml = part.xml;
    std::vector<XLSXRelationship> relationships;
    ChunkedDeflater sheetStream(Z_DEFAULT_COMPRESSION);

    part.startRoot(SML::worksheet, SML::spreadsheetMlNamespace, {SML::r});

    if (sheet->tabColor.isValid()) {
        xml.writeStartElement(SML::sheetPr);
        xml.writeValueElement(SML::tabColor, SML::rgb,
                              colorHexString(sheet->tabColor, QColor::HexArgb).toUpper());
        xml.writeEndElement();
    }

    xml.writeStartElement(SML::sheetViews);
    xml.writeStartElement(SML::sheetView);
    if (sheet->zoomPercent() != 100) {
        xml.writeAttributeInt(SML::zoomScale, sheet->zoomPercent());
        xml.writeAttributeInt(SML::zoomScaleNormal, sheet->zoomPercent());
    }
    xml.writeAttributeBool(SML::showGridLines, sheet->showGridLines);
    xml.writeAttributeBool(SML::showZeros, sheet->showZeros);
    xml.writeAttributeBool(SML::showFormulas, sheet->showFormulas);
    xml.writeAttributeBool(SML::showRowColHeaders, sheet->showHeaders);
    xml.writeAttribute(SML::workbookViewId, QStringLiteral("0"));
    const int frozenColumns = sheet->frozenColumnCount();
    const int frozenRows = sheet->frozenRowCount();
    if (frozenColumns > 0 || frozenRows > 0) {
        xml.writeEmptyElement(SML::pane);
        if (frozenColumns > 0)
            xml.writeAttributeInt(SML::xSplit, frozenColumns);
        if (frozenRows > 0)
            xml.writeAttributeInt(SML::ySplit, frozenRows);
        // The first cell that scrolls is one past the frozen ones: two frozen columns and one
        // frozen row give xSplit 2, ySplit 1 and C2.
        xml.writeAttribute(SML::topLeftCell,
                           cellAddressText(frozenColumns + 1, frozenRows + 1, false, false));
        xml.writeAttribute(SML::state, SML::frozen);
    }
    xml.writeEndElement();
    xml.writeEndElement();

    const CHeaderModel& rows = sheet->rows();
    const CHeaderModel& columns = sheet->columns();
    xml.writeEmptyElement(SML::sheetFormatPr);
    xml.writeAttribute(SML::defaultRowHeight, pointsText(rows.defaultSize()));
    xml.writeAttributeDouble(SML::defaultColWidth, pixelsToColumnWidth(columns.defaultSize()));
    if (rows.maxOutlineLevel() > 0)
        xml.writeAttributeInt(SML::outlineLevelRow, rows.maxOutlineLevel());
    if (columns.maxOutlineLevel() > 0)
        xml.writeAttributeInt(SML::outlineLevelCol, columns.maxOutlineLevel());

    writeColumns(xml, columns);

    {
        const size_t index = size_t(number - 1);
        std::vector<CellAddress> cells;
        // The sorted list is used only when this slot really belongs to the sheet; otherwise the
        // cells are collected afresh. The swap empties the slot, so the list is freed at the end
        // of this block and each sheet can be written from it only once.
        if (index < m_sheetCells.size() && index < sheets.size() && sheets[index] == sheet)
            cells.swap(m_sheetCells[index]);
        else
            cells = collectCells(sheet, 0);
        // Reaches at least the last stored row and the row of the last cell. The list is sorted by
        // row, so its last entry has the greatest one.
        const int lastRow =
            cells.empty() ? rows.storedCount() - 1 : qMax(rows.storedCount(), cellRow(cells.back()));
        // The bulk of a big sheet is written past the XML writer and deflated
        // while it is made: what the writer wrote so far goes first.
        QByteArray& bytes = part.beginRaw();
        sheetStream.write(bytes);
        // Emptied because the raw rows reuse this buffer; the bytes already given to the deflater
        // would otherwise go out twice.
        bytes.clear();
        RawXmlBuffer out(bytes, &sheetStream);
        bool started = false;
        size_t next = 0;
        for (int row = 1; row <= lastRow; ++row) {
            const HeaderEntry& entry = rows.entry(row);
            // One forward pass over rows and cells together, which works only because the cells
            // are sorted. With cells in A1, B1 and A4 and row 3 hidden, row 1 gets two cells, row
            // 2 is left out, row 3 is written empty and row 4 gets one cell.
            const bool hasCell = next < cells.size() && cellRow(cells[next]) == row;
            if (!hasCell && isPlainEntry(entry))
                continue;
            if (!started) {
                out.append("<sheetData>");
                started = true;
            }
            writeRowStart(out, row, rows);
            if (!hasCell) {
                out.append("/>");
                continue;
            }
            out.append(">");
            for (; next < cells.size() && cellRow(cells[next]) == row; ++next)
                writeCell(out, sheet, cells[next]);
            out.append("</row>");
        }
        // The format requires "sheetData" even in a sheet without rows.
        out.append(started ? "</sheetData>" : "<sheetData/>");
        // The remaining rows must reach the deflater before the XML writer goes on, or the
        // elements after "sheetData" would come ahead of them.
        out.finish();
        part.endRaw();
    }

    const SheetProtection& protection = sheet->protection();
    if (protection.isProtected) {
        xml.writeEmptyElement(SML::sheetProtection);
        xml.writeAttribute(SML::sheet, SML::oneText);
        xml.writeAttribute(QStringLiteral("algorithmName"), QStringLiteral("SHA-1"));
        xml.writeAttribute(SML::saltValue, protection.saltValue);
        xml.writeAttribute(SML::hashValue, protection.hashValue);
        xml.writeAttributeInt(SML::spinCount, protection.spinCount);
        for (const ProtectionAttribute& attribute : kProtectionAttributes) {
            // The meaning is turned round: the mask says what is allowed, the attribute says what
            // is locked. With bit 4 set, formatRows is written as "0".
            const bool allowed = protection.options & (1u << attribute.bit);
            xml.writeAttribute(QLatin1String(attribute.name),
                               allowed ? QStringLiteral("0") : QStringLiteral("1"));
        }
    }

    const std::vector<CellRange>& merges = sheet->store().mergedCells.ranges();
    if (!merges.empty()) {
        xml.writeStartElement(SML::mergeCells);
        // The same range may be stored more than once but is written once. Ranges count as the
        // same only when both corners match.
        QSet<QPair<CellAddress, CellAddress>> written;
        for (const CellRange& range : merges) {
            if (written.contains(qMakePair(range.first, range.last)))
                continue;
            written.insert(qMakePair(range.first, range.last));
            xml.writeEmptyElement(SML::mergeCell);
            xml.writeAttribute(SML::ref, rangeText(range, 0));
        }
        xml.writeEndElement();
    }

    bool needsExtension = false;
    writeConditionalFormats(sheet, xml, needsExtension);
    writeDataValidations(sheet, xml);

    // Ids follow the order of the records: with a drawing and comments they are rId1, then rId2
    // and rId3, and without a drawing the comments take rId1 and rId2. writePivotTables goes on
    // from the number of records, so each id taken here needs its record.
    int k = 1;
    if (sheet->drawingCount() > 0) {
        const QString drawingId = QStringLiteral("rId%1").arg(k++);
        relationships.push_back({drawingId, kRelationshipPrefix + QStringLiteral("drawing"),
                                 QStringLiteral("../drawings/drawing%1.xml").arg(number)});
        xml.writeEmptyElement(QStringLiteral("drawing"));
        xml.writeAttribute(QStringLiteral("r:id"), drawingId);
        writeDrawing(sheet, number);
    }
    if (sheet->store().comments.count() > 0) {
        const QString commentsId = QStringLiteral("rId%1").arg(k);
        const QString drawingId = QStringLiteral("rId%1").arg(k + 1);
        relationships.push_back({commentsId, kRelationshipPrefix + QStringLiteral("comments"),
                                 QStringLiteral("../comments%1.xml").arg(number)});
        relationships.push_back({drawingId, kRelationshipPrefix + QStringLiteral("vmlDrawing"),
                                 QStringLiteral("../drawings/vmlDrawing%1.vml").arg(number)});
        // Refers to the VML drawing that holds the comment boxes. The comments part itself is
        // found through its relationship alone, so its id does not appear in the sheet.
        xml.writeEmptyElement(SML::legacyDrawing);
        xml.writeAttribute(QStringLiteral("r:id"), drawingId);
        writeComments(sheet, number);
        k += 2;
    }
    // Has to stay the last element written, as "extLst" closes the list of a worksheet's children.
    if (needsExtension)
        writeConditionalFormatExtension(sheet, xml);
    // Adds relationships only: a sheet's XML has no element for its pivot tables.
    writePivotTables(sheet, relationships);

    writeRelationships(relationships, QStringLiteral("xl/worksheets/_rels/sheet%1.xml.rels").arg(number));
    // Only what followed the rows is still in the buffer. It has to be deflated before the stream
    // is finished and stored.
    sheetStream.write(part.finish());
    writeDeflatedPart(QStringLiteral("xl/worksheets/sheet%1.xml").arg(number), sheetStream.finish());
    addOverride(QStringLiteral("/xl/worksheets/sheet%1.xml").arg(number),
                QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"));
    if (sheet->store().comments.count() > 0)
        addOverride(
            QStringLiteral("/xl/comments%1.xml").arg(number),
            QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml"));
}

void CXLSXWriter::writeDataValidations(CSheet* sheet, CXmlWriter& xml)
{
    // Cells grouped by their source, groups in the order of their first cell.
    std::vector<CellAddress> keys = sheet->store().dataSources.keys();
    // Sorting makes the output independent of the order in which the keys are stored, and makes
    // the first cell of a group its lowest address.
    std::sort(keys.begin(), keys.end());
    QHash<const CDataSource*, std::vector<CellAddress>> groups;
    std::vector<const CDataSource*> order;
    for (CellAddress key : keys) {
        const CDataSource* source = sheet->store().dataSources.findKey(key);
        if (!source)
            continue;
        // The first access creates an empty list, so an empty list marks a source not met before.
        std::vector<CellAddress>& cells = groups[source];
        if (cells.empty())
            order.push_back(source);
        cells.push_back(key);
    }
    if (order.empty())
        return;
    std::vector<const CXLSXExportContext::RepeatedBlock*> blocks;
    // There may be no export context; the blocks then stay empty and validations are written cell
    // by cell.
    if (exportContext) {
        for (const CXLSXExportContext::RepeatedBlock& block : exportContext->repeatedBlocks) {
            if (block.sheet == sheet)
                blocks.push_back(&block);
        }
    }
    // All four edges of the range count as inside.
    auto inside = [](const CellRange& range, CellAddress cell) {
        return cellColumn(cell) >= cellColumn(range.first) && cellColumn(cell) <= cellColumn(range.last) &&
               cellRow(cell) >= cellRow(range.first) && cellRow(cell) <= cellRow(range.last);
    };
    // Built apart: a source that gives no list writes nothing, and an empty
    // "dataValidations" is refused by Excel.
    XlsxPartBuffer fragment;
    CXmlWriter& out = fragment.xml;
    out.writeStartElement(QStringLiteral("dataValidations"));
    for (const CDataSource* source : order) {
        const std::vector<CellAddress>& cells = groups[source];
        const CellAddress first = cells.front();
        const CXLSXExportContext::RepeatedBlock* block = nullptr;
        for (const CXLSXExportContext::RepeatedBlock* candidate : blocks) {
            // The first cell alone decides which block, if any, the whole group belongs to.
            if (inside(candidate->whole, first)) {
                block = candidate;
                break;
            }
        }
        // A relative source is written for each cell by itself even inside a block, with that cell
        // as its context.
        if (!block || source->isRelative()) {
            for (CellAddress cell : cells)
                source->writeXlsxValidation(Cell{sheet, cell}, out, *this,
                                            cellAddressText(cell, false, false));
            continue;
        }
        // The repetitions are counted from the master rows, so a group that starts outside them
        // cannot be placed and is left out.
        if (!inside(block->master, first)) {
            workbook->log(LogWarning, QStringLiteral("Not a master"));
            continue;
        }
        CellRange range{first, first};
        CellRange merged;
        // The top left cell of a merge stands for the whole merged range, which then decides
        // whether the block's height is spanned.
        if (sheet->store().mergedCells.findAt(first, merged)) {
            if (merged.first != first)
                continue; // a covered cell of a merge
            range = merged;
        }
        // One range down the repetitions when the cell spans the block's height,
        // else the cell in every repetition.
        const int blockHeight = cellRow(block->master.last) - cellRow(block->master.first);
        const int lastRow = cellRow(block->whole.last);
        QString sqref;
        if (cellRow(range.last) - cellRow(range.first) == blockHeight) {
            sqref = rangeText(CellRange{range.first, makeCellAddress(cellColumn(range.last), lastRow)}, 0);
        } else {
            sqref = cellAddressText(first, false, false);
            for (int row = cellRow(first) + blockHeight + 1; row <= lastRow; row += blockHeight + 1)
                sqref += QLatin1Char(' ') + cellAddressText(cellColumn(first), row, false, false);
        }
        source->writeXlsxValidation(Cell{sheet, first}, out, *this, sqref);
    }
    const QByteArray& bytes = fragment.finish();
    // The space after the name matters: without it the enclosing "dataValidations" would match and
    // the test would always pass.
    if (!bytes.contains("<dataValidation "))
        return;
    xml.writeCharacters(QString()); // closes the start tag before the raw bytes
    // Drops the XML declaration of the fragment, which is not allowed in the middle of a document.
    // The bytes go to the device directly because the writer would escape their markup.
    xml.device()->write(bytes.mid(bytes.indexOf("?>") + 2));
}

// Run before the styles part and the sheets are written: the rules refer to their formats by
// position in the shared list.
void CXLSXWriter::collectConditionalFormatStyles()
{
    for (CSheet* sheet : sheets) {
        const CSheetConditionalFormats& formats = sheet->conditionalFormats();
        for (int b = 0; b < formats.blockCount(); ++b) {
            const CConditionalFormattingBlock* block = formats.blockAt(b);
            for (int r = 0; r < block->ruleCount(); ++r) {
                const CMFCRule* rule = block->ruleAt(r);
                // The kind is tested first because the cast is unchecked and only a classic rule
                // is read for its dxf.
                if (rule->kind() == CMFCRule::Classic)
                    conditionalFormatContext.add(static_cast<const CMFCRuleClassic*>(rule)->dxf);
            }
        }
    }
}

void CXLSXWriter::writeConditionalFormats(CSheet* sheet, CXmlWriter& xml, bool& needsExtension)
{
    const CSheetConditionalFormats& formats = sheet->conditionalFormats();
    for (int b = 0; b < formats.blockCount(); ++b) {
        // Each block reports into its own flag, so that a later block without need cannot reset
        // what an earlier one asked for.
        bool blockNeeds = false;
        formats.blockAt(b)->writeXml(xml, conditionalFormatContext, blockNeeds);
        needsExtension = needsExtension || blockNeeds;
    }
}

void CXLSXWriter::writeConditionalFormatExtension(CSheet* sheet, CXmlWriter& xml)
{
    xml.writeStartElement(QStringLiteral("extLst"));
    xml.writeStartElement(QStringLiteral("ext"));
    // Readers recognise the kind of extension by this uri and pass over one they do not know, so
    // it must stay as it is.
    xml.writeAttribute(QStringLiteral("uri"), QStringLiteral("{78C0D931-6437-407d-A8EE-F0AAD7539E65}"));
    xml.writeAttribute(QStringLiteral("xmlns:x14"),
                       QStringLiteral("http://schemas.microsoft.com/office/spreadsheetml/2009/9/main"));
    const QString saved = xml.prefix;
    // The prefix applies to the elements written from here on. "extLst" and "ext" belong to the
    // main namespace, so they are started before it is set, and the old prefix is put back before
    // they are closed.
    xml.prefix = QStringLiteral("x14");
    xml.writeStartElement(QStringLiteral("conditionalFormattings"));
    const CSheetConditionalFormats& formats = sheet->conditionalFormats();
    for (int b = 0; b < formats.blockCount(); ++b)
        formats.blockAt(b)->writeExtension(xml, conditionalFormatContext);
    xml.writeEndElement();
    xml.prefix = saved;
    xml.writeEndElement();
    xml.writeEndElement();
}

// Both parts are made in one go, as the comment texts and their boxes belong together. Their names
// must match the targets that writeSheet puts into the relationships.
void CXLSXWriter::writeComments(CSheet* sheet, int number)
{
    QByteArray comments;
    QByteArray drawing;
    if (!writeSheetComments(*sheet, comments, drawing))
        return;
    writePart(QStringLiteral("xl/comments%1.xml").arg(number), comments);
    writePart(QStringLiteral("xl/drawings/vmlDrawing%1.vml").arg(number), drawing);
}

} // namespace KS
