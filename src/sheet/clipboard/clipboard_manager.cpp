/*
 * Moves cells between the workbook and the system clipboard. Copying puts the single selected
 * range there as the internal binary format plus tabbed text. Pasting runs in two steps:
 * readClipboard picks a format and fills a list of pending values without writing them to the
 * target cells, then applyValues writes the list and returns how many values were refused. Binary
 * formats are first loaded into a temporary workbook, whose selection tells which range was
 * copied. Text goes straight to the list.
 */
#include "sheet/clipboard/clipboard_manager.h"

#include "core/localization/localization.h"
#include "sheet/clipboard/biff12_reader.h"
#include "sheet/clipboard/clipboard_formats.h"
#include "sheet/clipboard/compound_file_reader.h"
#include "sheet/clipboard/excel_mime.h"
#include "sheet/rules/conditional_formula.h"
#include "sheet/rules/conditioning.h"
#include "sheet/store/custom_cell_info.h"
#include "sheet/workbook/sheet.h"

#include <QBuffer>
#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QMimeData>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace KS {

namespace {

// The internal format is little-endian on every machine, so 1 is stored as the bytes 01 00 00 00.
// OwnFormatInput::i32 is the counterpart and must change with it.
void putI32(QByteArray& out, qint32 v)
{
    const qint32 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 4);
}

void putI64(QByteArray& out, qint64 v)
{
    const qint64 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 8);
}

// Writes bare UTF-16 code units with no length and no terminator. The caller must put text.size()
// in front, because OwnFormatInput::utf16 needs that count.
void putUtf16(QByteArray& out, const QString& text)
{
    for (QChar c : text) {
        const quint16 le = qToLittleEndian(quint16(c.unicode()));
        out.append(reinterpret_cast<const char*>(&le), 2);
    }
}

// Reads the internal format with every count checked against the bytes left.
class OwnFormatInput
{
public:
    explicit OwnFormatInput(QIODevice* device) : m_device(device) {}
    qint64 left() const { return m_device->size() - m_device->pos(); }
    // The length is compared with the bytes left before reading, so a record that is cut short
    // fails without consuming part of the field.
    bool bytes(char* data, qint64 n) { return n <= left() && m_device->read(data, n) == n; }
    bool i32(qint32& v)
    {
        char b[4];
        if (!bytes(b, 4))
            return false;
        v = qFromLittleEndian<qint32>(b);
        return true;
    }
    bool i64(qint64& v)
    {
        char b[8];
        if (!bytes(b, 8))
            return false;
        v = qFromLittleEndian<qint64>(b);
        return true;
    }
    bool u8(quint8& v) { return bytes(reinterpret_cast<char*>(&v), 1); }
    bool utf16(qint32 count, QString& text)
    {
        text.clear();
        if (count < 1)
            return true;
        // The product is taken in 64 bits: a count of 2147483647 would wrap in 32 bits, but here
        // it gives 4294967294 bytes and is refused before anything is allocated.
        if (qint64(count) * 2 > left())
            return false;
        QByteArray raw(int(count) * 2, Qt::Uninitialized);
        if (!bytes(raw.data(), raw.size()))
            return false;
        text.resize(count);
        for (int i = 0; i < count; ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(raw.constData() + 2 * i));
        return true;
    }
    // A packed address inside the grid.
    bool address(CellAddress& address)
    {
        qint32 v;
        if (!i32(v))
            return false;
        address = CellAddress(v);
        return inGrid(cellColumn(address), cellRow(address));
    }
    // Takes 1-based positions in 64 bits, so readOwnFormat can add 1 to any stored 32-bit corner
    // without overflow before the range test.
    static bool inGrid(qint64 column, qint64 row)
    {
        return column >= 1 && column <= kMaxColumn && row >= 1 && row <= kMaxRow;
    }

private:
    QIODevice* m_device;
};

// Reads what writeCellValueRecord wrote after the tag: address, type, display kind, flags and a
// reserved byte, then a payload that depends on the type. Returning false ends the whole reading,
// since records carry no total length by which a damaged one could be skipped.
bool readValueRecord(OwnFormatInput& in, CSheet* sheet)
{
    if (in.left() <= 8)
        return false; // too short to hold a value: ignored, and nothing can follow it
    CellAddress address;
    quint8 type, kind, flags, reserved;
    if (!in.address(address) || !in.u8(type) || !in.u8(kind) || !in.u8(flags) || !in.u8(reserved))
        return false;
    CValue value;
    switch (type) {
    case CValue::TypeEmpty:
        break;
    case CValue::TypeBoolean: {
        quint8 b;
        if (!in.u8(b))
            return false;
        value.setBoolean(b != 0);
        value.setDisplayKind(CValue::KindNumber);
        break;
    }
    case CValue::TypeNumber: {
        qint64 bits;
        if (!in.i64(bits))
            return false;
        // The eight bytes are the bit pattern of the double, not an integer to convert. Copying
        // the bits restores exactly the number that was written.
        double number;
        std::memcpy(&number, &bits, sizeof number);
        value.setNumber(number);
        value.setDisplayKind(kind);
        break;
    }
    case CValue::TypeString: {
        qint32 length;
        QString text;
        if (!in.i32(length) || !in.utf16(length, text))
            return false;
        // The quote prefix is kept only with text to prefix. The length is tested here because the
        // next statement moves the text away.
        const bool prefixed = flags != 0 && !text.isEmpty();
        value.setString(std::move(text));
        value.setFlags(prefixed ? CValue::QuotePrefix : 0);
        break;
    }
    case CValue::TypeError: {
        quint8 code;
        if (!in.u8(code))
            return false;
        value.setError(qint8(code));
        break;
    }
    default:
        return true; // unknown type: the cell stays as it is
    }
    Cell{sheet, address}.setValue(std::move(value));
    return true;
}

// Reads an address, a 64-bit byte count and that many bytes. The bytes are not interpreted: they
// travel in a CClipboardCellInfo attached to the temporary cell. A count of zero or less attaches
// nothing and lets reading go on.
bool readInfoRecord(OwnFormatInput& in, CSheet* sheet)
{
    if (in.left() <= 12)
        return false;
    CellAddress address;
    qint64 count;
    if (!in.address(address) || !in.i64(count))
        return false;
    if (count <= 0)
        return true;
    // This test also makes the narrowing to int below harmless, as the count cannot exceed what
    // the device still holds.
    if (count > in.left())
        return false;
    QByteArray bytes(int(count), Qt::Uninitialized);
    if (!in.bytes(bytes.data(), count))
        return false;
    CCustomCellInfo* info = new CClipboardCellInfo;
    info->setData(bytes);
    Cell{sheet, address}.setCellInfo(info);
    return true;
}

bool readMergeRecord(OwnFormatInput& in, CSheet* sheet)
{
    CellAddress first, last;
    if (!in.address(first) || !in.address(last))
        return false;
    // Both corners may lie in the grid and still be in the wrong order, such as C5 before B2. Such
    // a range is refused before it reaches the merge store.
    if (cellColumn(first) > cellColumn(last) || cellRow(first) > cellRow(last))
        return false;
    return sheet->store().mergedCells.addBounded(CellRange{first, last}, kMaxPastedMergeArea,
                                                 kMaxPastedMergedCells);
}

// A row of size zero counts as hidden just like one with a hiding flag. selectionText leaves such
// rows out, while writeOwnFormat does not consult this and keeps their cells.
bool rowTakesPart(const CSheet* sheet, int row)
{
    const HeaderEntry& entry = sheet->rows().entry(row);
    return entry.size != 0 && !(entry.flags & HeaderEntry::HidingMask);
}

} // namespace

// Messages raised while the temporary workbook is being filled go to the destination workbook's
// log, as the temporary one is discarded after the paste.
void CClipboardTmpWorkbook::log(int level, const QString& text)
{
    if (m_destination)
        m_destination->log(level, text);
}

CClipboardManager::CClipboardManager(CWorkbook* workbook)
    : m_workbook(workbook), m_mime(std::make_unique<CExcelMime>())
{
}

CClipboardManager::~CClipboardManager() = default;

// Leaves the paste range as it is and reports no block, which sends pasteFromTemporary on to its
// merge comparison. A non-null block would skip that comparison, and added lines would make the
// closing update recalculate dirty cells.
int CClipboardManager::checkPatternBlockPaste(CSheet*, const CellRange&, CSheet*, CellRange&,
                                              CQstPatternBuilder*& block, int& linesAdded, int& lineNumber)
{
    block = nullptr;
    linesAdded = 0;
    lineNumber = 0;
    return 0;
}

void CClipboardManager::recordPasteUndo(CSheet*, const std::vector<Cell>&, CQstPatternBuilder*, int, int) {}

bool CClipboardManager::isCellPastable(const Cell&, bool)
{
    return true;
}

std::unique_ptr<CClipboardValue> CClipboardManager::createValueFromCell(const Cell& destination, const Cell&,
                                                                        const CValue& value)
{
    return std::make_unique<CClipboardValue>(destination, value);
}

std::unique_ptr<CClipboardValue> CClipboardManager::createValueFromText(const Cell& destination,
                                                                        const QString& text)
{
    return std::make_unique<CClipboardValue>(destination, text);
}

// Empty values and references leave no record, so on paste their cells keep the state of a fresh
// temporary sheet. A number takes 17 bytes: tag 1, address 4, four descriptive bytes and 8 of
// payload. The string "ab" also takes 17, with a 4-byte length and two 2-byte units.
void CClipboardManager::writeCellValueRecord(QByteArray& out, const Cell& cell)
{
    const CValue& value = cell.value();
    if (value.isEmpty() || value.isReference())
        return;
    out.append(char(OwnTagValue));
    putI32(out, qint32(cell.address));
    out.append(char(value.type()));
    out.append(char(value.displayKind()));
    out.append(char(value.flags()));
    out.append('\0');
    switch (value.type()) {
    case CValue::TypeBoolean:
        out.append(value.boolean() ? '\1' : '\0');
        break;
    case CValue::TypeNumber: {
        const double number = value.number();
        qint64 bits;
        std::memcpy(&bits, &number, sizeof bits);
        putI64(out, bits);
        break;
    }
    case CValue::TypeString: {
        const QString text = value.text();
        putI32(out, text.size());
        putUtf16(out, text);
        break;
    }
    // Empty values and references have already returned, so an error value ends up here with its
    // one-byte code, which readValueRecord reads back as signed.
    default:
        out.append(char(value.errorCode()));
        break;
    }
}

void CClipboardManager::writeCellInfoRecord(QByteArray& out, const Cell& cell)
{
    const CCustomCellInfo* info = cell.cellInfo();
    if (!info || info->data().isEmpty())
        return;
    out.append(char(OwnTagCellInfo));
    putI32(out, qint32(cell.address));
    putI64(out, info->data().size());
    out.append(info->data());
}

// Writes a header with version, corners and sheet name, then the cell records row by row, then the
// merges. The result is empty unless exactly one range is selected.
QByteArray CClipboardManager::writeOwnFormat(CSheet* sheet)
{
    const std::vector<CellRange>& ranges = sheet->selection().ranges();
    if (ranges.size() != 1)
        return QByteArray();
    const CellRange range = ranges.front();
    QByteArray out;
    putI32(out, OwnFormatVersion);
    // Header corners are 0-based, whereas the addresses inside the records are the packed grid
    // addresses. For B2:C4 the header holds 1, 1, 2, 3, and readOwnFormat adds the 1 back.
    putI32(out, cellColumn(range.first) - 1);
    putI32(out, cellRow(range.first) - 1);
    putI32(out, cellColumn(range.last) - 1);
    putI32(out, cellRow(range.last) - 1);
    putI32(out, sheet->name().size());
    putUtf16(out, sheet->name());
    for (int row = cellRow(range.first); row <= cellRow(range.last); ++row) {
        for (int column = cellColumn(range.first); column <= cellColumn(range.last); ++column) {
            const Cell cell{sheet, makeCellAddress(column, row)};
            const CCustomCellInfo* info = cell.cellInfo();
            // A cell whose information forbids copying loses its value as well, not just the
            // information record.
            if (info && !info->isCopyable())
                continue;
            writeCellValueRecord(out, cell);
            if (info)
                writeCellInfoRecord(out, cell);
        }
    }
    for (const CellRange& merge : sheet->store().mergedCells.rangesWithin(range)) {
        out.append(char(OwnTagMerge));
        putI32(out, qint32(merge.first));
        putI32(out, qint32(merge.last));
    }
    return out;
}

// Rebuilds the copied sheet in the given workbook. There is no return value: a bad header leaves
// the workbook without a new sheet, which pasteFromTemporary reports as a read error, while a bad
// record keeps everything read before it.
void CClipboardManager::readOwnFormat(CWorkbook* workbook, QIODevice* device)
{
    if (!device->seek(0))
        return;
    OwnFormatInput in(device);
    qint32 version, c1, r1, c2, r2, n;
    if (!in.i32(version) || !in.i32(c1) || !in.i32(r1) || !in.i32(c2) || !in.i32(r2) || !in.i32(n))
        return;
    // Corners outside the grid, or a first corner after the last, end the reading.
    if (!OwnFormatInput::inGrid(qint64(c1) + 1, qint64(r1) + 1) ||
        !OwnFormatInput::inGrid(qint64(c2) + 1, qint64(r2) + 1) || c1 > c2 || r1 > r2)
        return;
    QString name;
    if (!in.utf16(n, name))
        return;
    CSheet* sheet = workbook->insertSheet(name, -1);
    if (!sheet)
        return;
    // pasteFromTemporary learns the copied range from this selection, so it is set before any
    // record can end the reading.
    sheet->selection().appendRange(makeRange(c1 + 1, r1 + 1, c2 + 1, r2 + 1));
    while (in.left() > 0) {
        quint8 tag;
        if (!in.u8(tag))
            break;
        // An unknown tag leaves this false and stops the loop, because the length of its record
        // cannot be known.
        bool ok = false;
        if (tag == OwnTagValue)
            ok = readValueRecord(in, sheet);
        else if (tag == OwnTagCellInfo)
            ok = readInfoRecord(in, sheet);
        else if (tag == OwnTagMerge)
            ok = readMergeRecord(in, sheet);
        if (!ok)
            break;
    }
}

// Builds tab-separated lines from displayed text, not stored values. Text is produced only for a
// single selected range, and hidden rows add neither fields nor a line break.
QString CClipboardManager::selectionText(CSheet* sheet)
{
    const std::vector<CellRange>& ranges = sheet->selection().ranges();
    if (ranges.size() != 1)
        return QString();
    const CellRange range = ranges.front();
    const QChar separator = sheet->workbook()->culture().m_ListSeparator;
    QString text;
    const int lastRow = cellRow(range.last);
    for (int row = cellRow(range.first); row <= lastRow; ++row) {
        if (!rowTakesPart(sheet, row))
            continue;
        for (int column = cellColumn(range.first); column <= cellColumn(range.last); ++column) {
            const Cell cell{sheet, makeCellAddress(column, row)};
            const CCustomCellInfo* info = cell.cellInfo();
            // A cell covered by a merge or barred from copying still gets its tab, so later
            // columns stay aligned: with the middle of three cells barred, the row reads "a\t\tc".
            if (cell.isUncovered() && (!info || info->isCopyable())) {
                QColor colour;
                text += clipboardTextField(cell.formattedText(colour), separator);
            }
            if (column < cellColumn(range.last))
                text += QLatin1Char('\t');
        }
        if (row < lastRow)
            text += QStringLiteral("\r\n");
    }
    return text;
}

// Fails when there is not exactly one range. Only a disjoint selection sets a message; an empty
// one returns false silently.
bool CClipboardManager::copySelection(CSheet* sheet, QString& message)
{
    message.clear();
    const size_t count = sheet->selection().ranges().size();
    if (count > 1)
        message = loadString("strClipCannotCopyDisjointSelection");
    if (count != 1)
        return false;
    auto* data = new QMimeData;
    data->setData(mimeOwnFormat, writeOwnFormat(sheet));
    const QString text = selectionText(sheet);
    if (!text.isEmpty())
        data->setText(text);
    // The clipboard takes ownership of the data object, so it must not be deleted or changed after
    // this call.
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    return true;
}

// The first format found wins, with plain text as the last resort. A copy made by copySelection
// can offer both the internal format and text, and pastes from the internal one.
bool CClipboardManager::availableFormat(QString& mime) const
{
    mime.clear();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data)
        return false;
    for (const QString* name : {&mimeBiff12, &mimeOwnFormat, &mimeExcelEmbed}) {
        if (data->hasFormat(*name)) {
            mime = *name;
            return true;
        }
    }
    if (data->hasText()) {
        mime = mimeText;
        return true;
    }
    return false;
}

int CClipboardManager::readTextPaste(const Cell& target, ClipboardValueList& values, bool split)
{
    if (!isCellPastable(target, true))
        return ClipboardCancel;
    const std::vector<QStringList> lines = readClipboardText(QGuiApplication::clipboard()->text(), split);
    if (split) {
        for (size_t i = 0; i < lines.size(); ++i) {
            // Computed in 64 bits so that a long text pasted near the bottom cannot wrap; lines
            // past the last row are dropped.
            const qint64 row = qint64(target.row()) + qint64(i);
            if (row > kMaxRow)
                break;
            for (int j = 0; j < lines[i].size(); ++j) {
                // Fields beyond the last column are dropped, never wrapped.
                const int column = target.column() + j;
                if (column > kMaxColumn)
                    break;
                const Cell cell{target.sheet, makeCellAddress(column, int(row))};
                if (cell.cellInfo())
                    values.push_back(createValueFromText(cell, lines[i][j]));
            }
        }
    } else {
        values.push_back(createValueFromText(target, lines.front().front()));
    }
    recordPasteUndo(target.sheet, std::vector<Cell>(), nullptr, 0, 0);
    return ClipboardOK;
}

// Loads one binary format into the temporary workbook and translates the reader's outcome into a
// ClipboardResult. Plain text never comes here, as readClipboard handles it earlier.
int CClipboardManager::readIntoTemporary(const QString& mime, CClipboardTmpWorkbook& book)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    QByteArray bytes = data ? data->data(mime) : QByteArray();
    if (bytes.isEmpty())
        return ClipboardClipboardError;
    QBuffer input(&bytes);
    if (!input.open(QIODevice::ReadOnly))
        return ClipboardReadError;
    if (mime == mimeBiff12) {
        CBiff12Reader reader(&book);
        switch (reader.read(&input)) {
        case Biff12Success:
            return ClipboardOK;
        case Biff12MultipleSheets:
            return ClipboardMultipleRanges;
        case Biff12RangeOverflow:
            return ClipboardSelectionOverflow;
        case Biff12CellOverflow:
            return ClipboardCellOverflow;
        default:
            return ClipboardReadError;
        }
    }
    if (mime == mimeOwnFormat) {
        // Success is reported even if nothing could be read; the sheet count test in
        // pasteFromTemporary catches that case.
        readOwnFormat(&book, &input);
        return ClipboardOK;
    }
    // The embedded package: its "Package" stream is an XLSX workbook.
    QByteArray package;
    QBuffer packageBuffer(&package);
    if (!packageBuffer.open(QIODevice::ReadWrite))
        return ClipboardReadError;
    CCompoundFileReader compound(&input);
    compound.extractStream(&packageBuffer);
    const auto& reader = m_workbook->workbookServices().packageReader;
    if (!reader)
        return ClipboardReadError;
    // View updates and recalculation are held while the package fills the workbook, then released
    // in reverse order whatever the reader returned.
    book.suspendViewUpdates();
    book.beginUpdate();
    const int result = reader(&book, &packageBuffer, 2);
    book.endUpdate(RecalcAll, false);
    book.resumeViewUpdates();
    return result == 0 ? ClipboardOK : ClipboardReadError;
}

// Checks that the copied range fits the destination and that the merges match, then lists one
// value per uncovered source cell. The list is filled only when every check has passed, so a
// failed paste adds nothing to it.
int CClipboardManager::pasteFromTemporary(const QString& mime, CClipboardTmpWorkbook& book,
                                          const Cell& target, ClipboardValueList& values)
{
    if (book.sheetCount() == 0)
        return ClipboardReadError;
    CSheet* source = nullptr;
    if (mime == mimeExcelEmbed)
        source = book.activeSheet();
    else if (book.sheetCount() == 1)
        source = book.sheet(0);
    if (!source)
        return ClipboardMultipleSheets;
    if (source->selection().ranges().size() != 1)
        return ClipboardMultipleRanges;
    const CellRange range = source->selection().ranges().front();
    int columnOffset = target.column() - cellColumn(range.first);
    int rowOffset = target.row() - cellRow(range.first);
    // Copying B2:C4 onto E10 gives column 5 + 3 - 2 = 6 and row 10 + 4 - 2 = 12, so the paste
    // covers E10:F12.
    const qint64 lastColumn = qint64(target.column()) + cellColumn(range.last) - cellColumn(range.first);
    const qint64 lastRow = qint64(target.row()) + cellRow(range.last) - cellRow(range.first);
    if (lastColumn < 1 || lastColumn > kMaxColumn || lastRow < 1 || lastRow > kMaxRow)
        return ClipboardDestinationOverflow;
    CSheet* destination = target.sheet;
    CellRange paste{target.address, makeCellAddress(int(lastColumn), int(lastRow))};

    // From here on failures are kept in result instead of returning at once, so that the matching
    // endUpdate is reached on every path.
    m_workbook->beginUpdate();
    CQstPatternBuilder* block = nullptr;
    int linesAdded = 0, lineNumber = 0;
    int result = ClipboardOK;
    if (!source->selection().isSingleCell())
        result = checkPatternBlockPaste(source, range, destination, paste, block, linesAdded, lineNumber);
    // The pattern check receives the paste range by reference and may move it, so the offsets are
    // taken again from its first cell.
    columnOffset = cellColumn(paste.first) - cellColumn(range.first);
    rowOffset = cellRow(paste.first) - cellRow(range.first);
    if (result == ClipboardOK && !block) {
        const CMergedCells& destinationMerges = destination->store().mergedCells;
        std::vector<CellRange> sourceMerges = source->store().mergedCells.rangesWithin(range);
        std::vector<CellRange> pasteMerges = destinationMerges.rangesWithin(paste);
        // The paste range must not change when expanded over the destination's merges, and both
        // sides need equally many merges. Counts are compared first, before positions are worked
        // out.
        if (destinationMerges.expandRange(paste) != paste || sourceMerges.size() != pasteMerges.size()) {
            result = ClipboardMergeMismatch;
        } else {
            // Destination merges are shifted back to source coordinates. With offsets 3 and 8, a
            // merge at E10:F10 becomes B2:C2 and can be compared directly; sorting both lists
            // makes their order irrelevant.
            for (CellRange& merge : pasteMerges)
                merge = makeRange(cellColumn(merge.first) - columnOffset, cellRow(merge.first) - rowOffset,
                                  cellColumn(merge.last) - columnOffset, cellRow(merge.last) - rowOffset);
            sortRanges(sourceMerges);
            sortRanges(pasteMerges);
            if (sourceMerges != pasteMerges)
                result = ClipboardMergeMismatch;
        }
    }
    if (result == ClipboardOK) {
        const bool external = mime != mimeOwnFormat;
        std::vector<Cell> cells;
        for (int column = cellColumn(range.first); column <= cellColumn(range.last); ++column) {
            for (int row = cellRow(range.first); row <= cellRow(range.last); ++row) {
                const Cell from{source, makeCellAddress(column, row)};
                const Cell to{destination, makeCellAddress(column + columnOffset, row + rowOffset)};
                // Cells covered by a merge are passed over, since the merge's value is in its
                // uncovered cell.
                if (!isCellPastable(to, external) || !from.isUncovered())
                    continue;
                values.push_back(createValueFromCell(to, from, from.value()));
                cells.push_back(to);
            }
        }
        recordPasteUndo(destination, cells, block, linesAdded, lineNumber);
    }
    // Listing values changes no target cell, so recalculation is needed only if the pattern block
    // added lines.
    if (block && linesAdded > 0)
        m_workbook->endUpdate(RecalcDirty, true);
    else
        m_workbook->endUpdate(RecalcNone, false);
    return result;
}

// Fills the list for the target and returns a ClipboardResult. The list is cleared first, so
// values from an earlier paste cannot be applied again after a failure.
int CClipboardManager::readClipboard(const Cell& target, ClipboardValueList& values, bool split)
{
    values.clear();
    QString mime;
    if (!availableFormat(mime))
        return ClipboardNoReadableFormat;
    if (mime == mimeText)
        return readTextPaste(target, values, split);
    CClipboardTmpWorkbook book(m_workbook);
    const int read = readIntoTemporary(mime, book);
    if (read != ClipboardOK)
        return read;
    return pasteFromTemporary(mime, book, target, values);
}

// Marks which pending values could be blocked by a lock rule or a condition, without deciding
// whether they are blocked now. applyValues relies on these marks to choose what it writes at once
// and what it defers.
void CClipboardManager::markLockedAndConditioned(ClipboardValueList& values)
{
    // Conditions are gathered once for the whole workbook, so the loop over the values needs only
    // set lookups, not a scan for each pasted cell.
    QSet<const CSheet*> conditionedSheets;
    std::unordered_set<HeaderKey, HeaderKeyHash> conditionedHeaders;
    for (int i = 0; i < m_workbook->sheetCount(); ++i) {
        CSheet* sheet = m_workbook->sheet(i);
        if (m_workbook->hasSheetConditioning(sheet))
            conditionedSheets.insert(sheet);
        sheet->store().conditionings.forEach([&](CellAddress, ConditioningList* list) {
            if (!list)
                return;
            for (CConditioning* conditioning : *list) {
                if (auto* header = dynamic_cast<CHeaderConditioning*>(conditioning))
                    conditionedHeaders.insert(header->headerTarget());
            }
        });
    }
    for (const std::unique_ptr<CClipboardValue>& value : values) {
        value->clipboardText();
        if (!value->testFlag(CClipboardValue::Pending))
            continue;
        const Cell& target = value->target();
        if (target.lockFormula())
            value->setFlag(CClipboardValue::HasLockRule, true);
        // Column and row keys differ in the last member: a target in column 3, row 7 looks up 3
        // with false and 7 with true.
        const bool conditioned = conditionedSheets.contains(target.sheet) ||
                                 conditionedHeaders.count(HeaderKey{target.sheet, target.column(), false}) ||
                                 conditionedHeaders.count(HeaderKey{target.sheet, target.row(), true});
        if (conditioned)
            value->setFlag(CClipboardValue::HasConditioning, true);
    }
}

namespace {

// Refreshes the current state for the marks set earlier. The lock rule is fetched again on each
// call, and a rule that has gone clears LockedNow.
void evaluateBlocking(CClipboardValue* value)
{
    const Cell& target = value->target();
    if (value->testFlag(CClipboardValue::HasLockRule)) {
        const LockFormulaEntry* rule = target.lockFormula();
        value->setFlag(CClipboardValue::LockedNow, rule && rule->isLocked(target));
    }
    if (value->testFlag(CClipboardValue::HasConditioning))
        value->setFlag(CClipboardValue::HiddenNow, target.isConditionHidden());
}

bool isBlocked(const CClipboardValue* value)
{
    return value->testFlag(CClipboardValue::LockedNow) || value->testFlag(CClipboardValue::HiddenNow);
}

} // namespace

// Writes the values in two phases and returns how many were not applied. Values free of locks and
// conditions go first; the rest are judged afterwards against the updated workbook. The list keeps
// the refused values with their messages.
int CClipboardManager::applyValues(ClipboardValueList& values, int endMode)
{
    m_workbook->beginUpdate();
    markLockedAndConditioned(values);
    for (const std::unique_ptr<CClipboardValue>& value : values)
        value->compareWithTarget();
    // Both bits must be set for a value to be dropped. One that is unchanged but no longer pending
    // stays and is counted as refused, and one with an attachment stays even if its value is the
    // same.
    constexpr quint8 dropMask = CClipboardValue::Pending | CClipboardValue::Unchanged;
    values.erase(std::remove_if(values.begin(), values.end(),
                                [](const std::unique_ptr<CClipboardValue>& value) {
                                    return (value->flags() & dropMask) == dropMask && !value->attachment();
                                }),
                 values.end());
    int notApplied = 0;
    // These pointers refer to objects owned by the list, so the list must not lose elements from
    // here on.
    std::vector<CClipboardValue*> aside;
    for (const std::unique_ptr<CClipboardValue>& value : values) {
        if (!value->testFlag(CClipboardValue::Pending)) {
            ++notApplied;
        } else if (value->flags() & (CClipboardValue::HasLockRule | CClipboardValue::HasConditioning)) {
            aside.push_back(value.get());
        } else {
            value->applyToCell();
            m_workbook->markCellDirty(value->target());
        }
    }
    // This update closes before any blocking is evaluated, so locks and conditions see the values
    // just written.
    m_workbook->endUpdate(endMode, true);
    m_workbook->focusView();
    if (aside.empty())
        return notApplied;

    m_workbook->beginUpdate();
    for (CClipboardValue* value : aside)
        evaluateBlocking(value);
    // Writing one value can release the lock or the conditioning of another, so
    // rounds go on until every value left is blocked; each round applies one at least.
    while (std::any_of(aside.begin(), aside.end(), [](const CClipboardValue* v) { return !isBlocked(v); })) {
        bool hadFormula = false;
        // Going backwards lets an entry be erased without shifting those still to be visited.
        // Blocking is not re-evaluated within a round, so the order inside it does not decide who
        // gets written.
        for (int i = int(aside.size()) - 1; i >= 0; --i) {
            CClipboardValue* value = aside[size_t(i)];
            if (isBlocked(value))
                continue;
            // Asked before the write, because applying the value may replace the formula.
            hadFormula = hadFormula || value->target().hasFormula();
            value->applyToCell();
            m_workbook->markCellDirty(value->target());
            aside.erase(aside.begin() + i);
        }
        // Recalculation must precede the new evaluation. If writing A unlocks B, round one writes
        // A, this call updates B's rule, and round two writes B.
        m_workbook->recalcDirty(hadFormula);
        for (CClipboardValue* value : aside)
            evaluateBlocking(value);
    }
    for (CClipboardValue* value : aside) {
        // What remains is blocked for good in this paste. A value both hidden and locked gets the
        // conditioning message.
        value->setFlag(CClipboardValue::Pending, false);
        value->setMessage(loadString(value->testFlag(CClipboardValue::HiddenNow) ? "strEditingConditionned"
                                                                                 : "strEditingLocked"));
        ++notApplied;
    }
    // The rounds have already recalculated after their writes, so this update closes without
    // another recalculation.
    m_workbook->endUpdate(RecalcNone, false);
    m_workbook->focusView();
    return notApplied;
}

} // namespace KS
