/*
 * Unpacks a zipped binary workbook from a device and replays its records into a CWorkbook. read()
 * takes the workbook, styles and sheet parts in that order; readPart inflates each one, splits it
 * into records and passes every body to the part's handler. The handlers share state: the workbook
 * part creates the sheet and sets m_first and m_last, the styles part fills m_cellXfs, which
 * string cells look up, and a row header sets m_row for the cells after it. A handler error ends
 * the read, while a record too short for its type is mostly just skipped.
 */
#include "sheet/clipboard/biff12_reader.h"

#include "core/file/inflate_budget.h"
#include "sheet/clipboard/clipboard_formats.h"
#include "sheet/value/formula_error.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

#include <QIODevice>
#include <quazip/quazip.h>

#include <cstring>

namespace KS {

namespace {

quint32 biffU32(const uchar* p)
{
    // Assembled byte by byte, so neither alignment nor host byte order matters; the caller makes
    // sure that four bytes are there. The bytes 01 02 00 00 give 513.
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// An XLWideString (or its nullable form) at pos; false when it does not fit the body.
bool biffWideString(const uchar*& pos, const uchar* end, QString& text)
{
    if (end - pos < 4)
        return false;
    const quint32 count = biffU32(pos);
    pos += 4;
    text.clear();
    // This count marks the null string, which reads as empty text and still succeeds, with pos
    // after the count.
    if (count == 0xFFFFFFFFu)
        return true;
    // At most half the bytes left: each character takes two.
    if (count > quint32((end - pos) / 2))
        return false;
    text.resize(int(count));
    for (quint32 i = 0; i < count; ++i)
        text[int(i)] = QChar(ushort(pos[2 * i] | pos[2 * i + 1] << 8));
    // The check above bounds the count, so doubling it cannot wrap and pos stays within the body.
    pos += 2 * count;
    return true;
}

// 7 bits a byte, least significant group first; a set high bit means another byte follows.
bool readBiffVarint(const uchar*& pos, const uchar* end, int maxBytes, quint32& value)
{
    value = 0;
    for (int i = 0; i < maxBytes; ++i) {
        if (pos >= end)
            return false;
        const uchar b = *pos++;
        // The bytes A5 04 give 0x25 | 4 << 7 = 37 + 512 = 549, the number of BrtCopiedRange.
        value |= quint32(b & 0x7F) << (7 * i);
        if (!(b & 0x80))
            return true;
    }
    // The last byte allowed still announced another one, so the number is longer than the field
    // permits.
    return false;
}

// An RfX body (rwFirst, rwLast, colFirst, colLast, zero-based): false when a
// corner lies outside the grid.
bool readBiffRange(const uchar* body, quint32& rowFirst, quint32& rowLast, quint32& colFirst,
                   quint32& colLast)
{
    // Reads 16 bytes unchecked, so callers test the size first. The order of the corners is left
    // to them too: the workbook handler rejects a reversed range, the sheet handler ignores it.
    rowFirst = biffU32(body);
    rowLast = biffU32(body + 4);
    colFirst = biffU32(body + 8);
    colLast = biffU32(body + 12);
    return colFirst <= quint32(kMaxColumn - 1) && colLast <= quint32(kMaxColumn - 1) &&
           rowFirst <= quint32(kMaxRow - 1) && rowLast <= quint32(kMaxRow - 1);
}

// The record types the handlers act on; other types pass through them without effect.
enum : quint32
{
    BrtRowHdr = 0,
    BrtCellBlank = 1,
    BrtCellRk = 2,
    BrtCellError = 3,
    BrtCellBool = 4,
    BrtCellReal = 5,
    BrtCellSt = 6,
    BrtFmlaString = 8,
    BrtFmlaNum = 9,
    BrtFmlaBool = 10,
    BrtFmlaError = 11,
    BrtXF = 47,
    BrtCellRString = 62,
    BrtBundleSh = 156,
    BrtMergeCell = 176,
    BrtCopiedRange = 549,
    BrtBeginCellXFs = 617,
    BrtEndCellXFs = 618,
    BrtBeginCellStyleXFs = 626,
    BrtEndCellStyleXFs = 627,
};

} // namespace

CBiff12Reader::CBiff12Reader(CWorkbook* workbook) : m_workbook(workbook) {}

CBiff12Reader::~CBiff12Reader() = default;

void CBiff12Reader::reset()
{
    m_styleXfs.clear();
    m_cellXfs.clear();
    m_list = NoList;
    m_sheet = nullptr;
    m_first = m_last = 0;
    // No row yet: a cell that comes before any valid row header fails the row check in
    // sheetRecordHandler.
    m_row = -1;
}

Biff12Error CBiff12Reader::read(QIODevice* device)
{
    reset();
    if (!device || !device->seek(0))
        return Biff12NotZip;
    m_zip = std::make_unique<QuaZip>(device);
    if (!m_zip->open(QuaZip::mdUnzip))
        return Biff12NotZip;
    Biff12Error result = readPart(QStringLiteral("xl/workbook.bin"), &CBiff12Reader::workbookRecordHandler);
    if (result != Biff12Success)
        return result;
    // The workbook has to be passed in without sheets: the handler refuses a BrtBundleSh when one
    // exists already. Here the test catches a part that supplied no sheet.
    if (m_workbook->sheetCount() != 1)
        return Biff12SheetCount;
    result = readPart(QStringLiteral("xl/styles.bin"), &CBiff12Reader::stylesRecordHandler);
    if (result != Biff12Success)
        return result;
    m_sheet = m_workbook->sheet(0);
    result = readPart(QStringLiteral("xl/worksheets/sheet1.bin"), &CBiff12Reader::sheetRecordHandler);
    // The selection is added even when the sheet part ended in an error, and cells stored up to
    // that point stay in the sheet.
    m_sheet->selection().appendRange(CellRange{m_first, m_last});
    return result;
}

bool CBiff12Reader::readZipEntry(const QString& name, QByteArray& bytes)
{
    bytes.clear();
    if (!m_zip->setCurrentFile(name))
        return false;
    // A new budget for each call, so one part's size does not count against the next.
    CInflateBudget budget(kPartLimit, kPartLimit);
    CBoundedZipEntry file(m_zip.get(), &budget);
    if (!file.openEntry(name))
        return false;
    char block[16384];
    for (;;) {
        // The entry answers -1 at its end as well as on a fault; the zip's error tells them apart.
        const qint64 got = file.read(block, sizeof block);
        if (got <= 0)
            break;
        bytes.append(block, int(got));
    }
    // On failure the bytes may hold part of the entry; readPart then discards them and reports the
    // part as missing.
    return !file.overBudget() && m_zip->getZipError() == UNZ_OK;
}

Biff12Error CBiff12Reader::readPart(const QString& name, Handler handler)
{
    QByteArray bytes;
    if (!readZipEntry(name, bytes))
        return Biff12MissingPart;
    const uchar* pos = reinterpret_cast<const uchar*>(bytes.constData());
    const uchar* end = pos + bytes.size();
    while (pos < end) {
        quint32 type = 0, size = 0;
        // A header that is cut short ends the part quietly, as does a size beyond the remaining
        // bytes below. What was read up to there is kept and counts as success.
        if (!readRecordType(pos, end, type) || !readRecordSize(pos, end, size))
            break;
        // Two zero bytes decode as an empty record of type 0, which is taken as the end of the
        // data. BrtRowHdr has the same type but carries a body.
        if (type == 0 && size == 0)
            break;
        if (size > quint32(end - pos))
            break;
        // The size has been checked against the buffer, so a handler may read that many bytes from
        // pos, but has to compare the size with what its own record needs.
        const Biff12Error result = (this->*handler)(type, size, pos, end);
        if (result != Biff12Success)
            return result;
        pos += size;
    }
    return Biff12Success;
}

bool CBiff12Reader::readRecordType(const uchar*& pos, const uchar* end, quint32& type)
{
    // Two bytes hold 14 bits of type; the size below may take four bytes, or 28 bits.
    return readBiffVarint(pos, end, 2, type);
}

bool CBiff12Reader::readRecordSize(const uchar*& pos, const uchar* end, quint32& size)
{
    return readBiffVarint(pos, end, 4, size);
}

double CBiff12Reader::decodeRk(quint32 rk)
{
    double value;
    // Bit 1 marks a signed 30-bit integer, and bit 0 a value to be divided by 100. 49383 has both
    // set: 49383 >> 2 = 12345, which gives 123.45. The signed shift keeps negative numbers
    // negative.
    if (rk & 0x2) {
        value = double(qint32(rk) >> 2);
    } else {
        // Otherwise the upper 30 bits are the top of a double whose other bits are zero:
        // 0x3FF00000 gives 1.0.
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x1) ? value / 100 : value;
}

int CBiff12Reader::errorFromBErr(quint8 code)
{
    switch (code) {
    case 0x07:
        return ErrorDivZero;
    case 0x0F:
        return ErrorValue;
    case 0x17:
        return ErrorRef;
    case 0x1D:
        return ErrorName;
    case 0x24:
        return ErrorNum;
    case 0x2A:
        return ErrorNA;
    default:
        return ErrorUnknown;
    }
}

bool CBiff12Reader::quotePrefix(quint32 styleIndex) const
{
    if (styleIndex >= m_cellXfs.size())
        return false;
    const QByteArray& xf = m_cellXfs[styleIndex];
    // stylesRecordHandler stores exactly 16 bytes per entry, so both indexes exist. The flag is
    // the top bit of byte 13; the uchar casts keep such a byte from being sign-extended.
    const quint16 flags = quint16(uchar(xf[12]) | uchar(xf[13]) << 8);
    return flags & 0x8000;
}

Biff12Error CBiff12Reader::workbookRecordHandler(quint32 type, quint32 size, const uchar* body, const uchar*)
{
    const uchar* end = body + size;
    if (type == BrtBundleSh) {
        if (m_workbook->sheetCount() > 0)
            return Biff12MultipleSheets;
        if (size < 8)
            return Biff12Success;
        const uchar* pos = body + 8;
        QString relId, name;
        // The relationship id is read only to move pos on to the name; read() uses a fixed path
        // for the sheet part.
        if (!biffWideString(pos, end, relId) || !biffWideString(pos, end, name))
            return Biff12Success;
        m_workbook->insertSheet(name, -1);
    } else if (type == BrtCopiedRange) {
        if (size < 16)
            return Biff12Success;
        quint32 rowFirst, rowLast, colFirst, colLast;
        if (!readBiffRange(body, rowFirst, rowLast, colFirst, colLast))
            return Biff12RangeOverflow;
        if (rowFirst > rowLast || colFirst > colLast)
            return Biff12Malformed;
        // The file counts rows and columns from zero, cell addresses from one: column 0, row 0
        // becomes (1, 1).
        m_first = makeCellAddress(int(colFirst) + 1, int(rowFirst) + 1);
        m_last = makeCellAddress(int(colLast) + 1, int(rowLast) + 1);
    }
    return Biff12Success;
}

Biff12Error CBiff12Reader::stylesRecordHandler(quint32 type, quint32 size, const uchar* body, const uchar*)
{
    switch (type) {
    case BrtBeginCellXFs:
        m_list = CellXfs;
        break;
    case BrtBeginCellStyleXFs:
        m_list = StyleXfs;
        break;
    case BrtEndCellXFs:
    case BrtEndCellStyleXFs:
        m_list = NoList;
        break;
    case BrtXF:
        // Both lists use the same BrtXF record, so only the enclosing begin record tells them
        // apart; one outside either list is ignored.
        if (size >= 16 && m_list != NoList) {
            // A deep copy, because the body points into a buffer that is gone once readPart
            // returns.
            QByteArray xf(reinterpret_cast<const char*>(body), 16);
            (m_list == CellXfs ? m_cellXfs : m_styleXfs).push_back(xf);
        }
        break;
    default:
        break;
    }
    return Biff12Success;
}

Biff12Error CBiff12Reader::sheetRecordHandler(quint32 type, quint32 size, const uchar* body, const uchar*)
{
    const uchar* end = body + size;
    if (type == BrtRowHdr) {
        if (size >= 4) {
            const quint32 rw = biffU32(body);
            // A row outside the grid is parked at kMaxRow + 1 instead of failing here; the error
            // comes only if a cell follows in it.
            m_row = rw < quint32(kMaxRow) ? int(rw) + 1 : kMaxRow + 1;
        }
        return Biff12Success;
    }
    if (type == BrtMergeCell) {
        if (size < 16)
            return Biff12Success;
        quint32 rowFirst, rowLast, colFirst, colLast;
        if (!readBiffRange(body, rowFirst, rowLast, colFirst, colLast))
            return Biff12CellOverflow;
        if (colFirst <= colLast && rowFirst <= rowLast)
            m_sheet->store().mergedCells.addBounded(
                makeRange(int(colFirst) + 1, int(rowFirst) + 1, int(colLast) + 1, int(rowLast) + 1),
                kMaxPastedMergeArea, kMaxPastedMergedCells);
        return Biff12Success;
    }
    // Cell records are sorted out before the position check, since the first bytes of another
    // record are not a column and could raise a false overflow.
    switch (type) {
    case BrtCellBlank:
    case BrtCellRk:
    case BrtCellError:
    case BrtCellBool:
    case BrtCellReal:
    case BrtCellSt:
    case BrtFmlaString:
    case BrtFmlaNum:
    case BrtFmlaBool:
    case BrtFmlaError:
    case BrtCellRString:
        break;
    default:
        return Biff12Success;
    }
    if (size < 8)
        return Biff12Success;
    const quint32 column = biffU32(body);
    // The style index is the low 24 bits; 0x01000005 gives 5.
    const quint32 style = biffU32(body + 4) & 0xFFFFFFu;
    if (column > quint32(kMaxColumn - 1) || m_row < 1 || m_row > kMaxRow)
        return Biff12CellOverflow;
    CValue value;
    switch (type) {
    // A blank cell goes on to the store as an empty value.
    case BrtCellBlank:
        break;
    case BrtCellRk:
        if (size < 12)
            return Biff12Success;
        value.setNumber(decodeRk(biffU32(body + 8)));
        value.setDisplayKind(CValue::KindNumber);
        break;
    case BrtCellError:
    case BrtFmlaError:
        if (size < 9)
            return Biff12Success;
        value.setError(errorFromBErr(body[8]));
        break;
    case BrtCellBool:
    case BrtFmlaBool:
        if (size < 9)
            return Biff12Success;
        value.setBoolean(body[8] != 0);
        value.setDisplayKind(CValue::KindNumber);
        break;
    // Formula records share the cases of plain cells: only the stored result is taken, and the
    // bytes after it are ignored.
    case BrtCellReal:
    case BrtFmlaNum: {
        if (size < 16)
            return Biff12Success;
        quint64 bits = quint64(biffU32(body + 8)) | quint64(biffU32(body + 12)) << 32;
        double number;
        std::memcpy(&number, &bits, sizeof number);
        value.setNumber(number);
        value.setDisplayKind(CValue::KindNumber);
        break;
    }
    default: {
        // BrtCellSt, BrtFmlaString and BrtCellRString (after its one flags byte).
        const uchar* pos = body + (type == BrtCellRString ? 9 : 8);
        QString text;
        // A BrtCellRString of just 8 bytes would put pos one past the end. Anything after the
        // text, such as formatting runs, is left unread.
        if (pos > end || !biffWideString(pos, end, text))
            return Biff12Success;
        value.setString(std::move(text));
        if (quotePrefix(style))
            value.setFlags(CValue::QuotePrefix);
        break;
    }
    }
    // The column is converted to one-based here; m_row already is.
    m_sheet->store().values.set(int(column) + 1, m_row, std::move(value));
    return Biff12Success;
}

} // namespace KS
