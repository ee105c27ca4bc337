/*
 * Turns a Windows EMF metafile held in memory into SVG. convert walks the records in order, gives
 * each its own EmfRecordReader bounded to that record, and lets dispatch or a read method decode
 * the fields and call the matching method of the CEmfSvgGenerator in m_surface. The header must
 * come first, because it creates that generator; the end-of-file record finishes the output and is
 * the one way to a true result. A record whose fixed fields do not fit is skipped, while a bad
 * header or an exhausted generator stops the conversion. Bitmaps pass isAcceptableDib before their
 * bytes are copied or decoded.
 */
#include "office/emf/emf_converter.h"

#include "office/emf/emf_svg_generator.h"

#include <QHash>
#include <QIODevice>
#include <QTextCodec>
#include <QtEndian>

#include <cstring>

namespace KS {

// Little-endian reads confined to one record: a read past the record's end
// fails and marks the record bad, so a decoder never takes bytes of another
// record or beyond the data.
class EmfRecordReader
{
public:
    // The record's type and size, 4 bytes each, are read by convert, so the position starts 8
    // bytes in. m_start stays at the record's head because offsets stored in records, such as
    // offBmi and offString, count from there. The caller ensures that start + 8 does not pass end
    // and that end does not pass the data.
    EmfRecordReader(const uchar* data, qint64 start, qint64 end)
        : m_data(data), m_start(start), m_pos(start + 8), m_end(end)
    {
    }

    bool ok() const { return m_ok; }
    qint64 start() const { return m_start; }
    qint64 pos() const { return m_pos; }
    qint64 end() const { return m_end; }
    qint64 remaining() const { return m_end - m_pos; }

    // Tells whether n more bytes lie before the record's end. A failure lasts: nothing sets m_ok
    // back to true, so later reads give 0, and a caller can read a whole row of fields and test
    // ok() once after them. Comparing n with the difference, instead of adding it to m_pos, keeps
    // a huge n from overflowing.
    bool need(qint64 n)
    {
        if (!m_ok || n < 0 || m_end - m_pos < n) {
            m_ok = false;
            return false;
        }
        return true;
    }
    // Gives 0 without moving once a read has failed, so a 0 is a real field value only while ok()
    // holds.
    quint32 u32()
    {
        if (!need(4))
            return 0;
        const quint32 v = qFromLittleEndian<quint32>(m_data + m_pos);
        m_pos += 4;
        return v;
    }
    qint32 i32() { return qint32(u32()); }
    quint16 u16()
    {
        if (!need(2))
            return 0;
        const quint16 v = qFromLittleEndian<quint16>(m_data + m_pos);
        m_pos += 2;
        return v;
    }
    qint16 i16() { return qint16(u16()); }
    quint8 u8()
    {
        if (!need(1))
            return 0;
        return m_data[m_pos++];
    }
    // Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0. memcpy does
    // this without breaking the aliasing rules. Infinities and NaN come through as they are.
    float f32()
    {
        const quint32 bits = u32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    void skip(qint64 n)
    {
        if (need(n))
            m_pos += n;
    }
    // Moves forward to an offset from the record start; never back.
    void forwardTo(qint64 offset)
    {
        if (m_start + offset > m_pos)
            skip(m_start + offset - m_pos);
    }
    // Gives a pointer into the caller's data, not a copy, so it must not outlive the byte array
    // being converted. With n of 0 the pointer is still not null, which lets an empty text pass
    // the callers' null checks.
    const uchar* take(qint64 n)
    {
        if (!need(n))
            return nullptr;
        const uchar* p = m_data + m_pos;
        m_pos += n;
        return p;
    }
    // n bytes at an offset from the record start, inside the record; null otherwise.
    const uchar* slice(qint64 offset, qint64 n) const
    {
        // Subtracting before comparing avoids an overflowing sum. In a 120-byte record, offset 100
        // with n 20 passes and n 21 gives null. Neither the position nor m_ok changes, so a bad
        // offset leaves the record itself readable.
        if (offset < 0 || n < 0 || offset > m_end - m_start || n > m_end - m_start - offset)
            return nullptr;
        return m_data + m_start + offset;
    }
    // Unlike forwardTo and slice, pos counts from the start of the whole data. The record's end
    // itself is allowed and leaves nothing remaining.
    void seekAbsolute(qint64 pos)
    {
        if (pos > m_end) {
            m_ok = false;
            return;
        }
        m_pos = pos;
    }

    QPoint pointL()
    {
        // The reads go into named locals because C++ leaves the evaluation order of function
        // arguments open; with both calls inside QPoint(...), x and y could change places. The
        // other composite readers do the same.
        const qint32 x = i32();
        const qint32 y = i32();
        return QPoint(x, y);
    }
    QPoint pointS()
    {
        const qint16 x = i16();
        const qint16 y = i16();
        return QPoint(x, y);
    }
    QSize sizeL()
    {
        const qint32 cx = i32();
        const qint32 cy = i32();
        return QSize(cx, cy);
    }
    QRect rectL()
    {
        const qint32 l = i32();
        const qint32 t = i32();
        const qint32 r = i32();
        const qint32 b = i32();
        // The corners are kept exactly as stored, so right() and bottom() return r and b. QRect
        // counts its corners as inside, so width() is one more than r - l.
        return QRect(QPoint(l, t), QPoint(r, b));
    }
    QColor colorRef()
    {
        const quint8 r = u8();
        const quint8 g = u8();
        const quint8 b = u8();
        u8();
        // Multiplying by 257 repeats the byte in both halves of the 16-bit channel, so the full
        // range is reached: 0x80 becomes 0x8080 and 0xFF becomes 0xFFFF. The fourth stored byte is
        // consumed but not used as alpha; the colour is opaque.
        return QColor::fromRgba64(
            QRgba64::fromRgba64(quint16(r * 257), quint16(g * 257), quint16(b * 257), 0xFFFF));
    }
    QTransform xform()
    {
        const double m11 = f32();
        const double m12 = f32();
        const double m21 = f32();
        const double m22 = f32();
        const double dx = f32();
        const double dy = f32();
        // The six stored floats fill the affine part and the third column stays 0, 0, 1. Qt also
        // multiplies row vectors, x' = m11 * x + m21 * y + dx, so the values need no transposing.
        return QTransform(m11, m12, 0, m21, m22, 0, dx, dy, 1);
    }

private:
    // Borrowed from the byte array being converted; the reader frees nothing.
    const uchar* m_data;
    qint64 m_start;
    qint64 m_pos;
    // One past the record's last readable byte. It is smaller than the record's own size claims
    // when the data ends first.
    qint64 m_end;
    bool m_ok = true;
};

namespace {

// Record types, by their names in the format.
enum EmfRecordType : quint32
{
    // convert handles EMR_HEADER and EMR_EOF itself; the other types here go through dispatch.
    EMR_HEADER = 1,
    EMR_POLYBEZIER = 2,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_POLYBEZIERTO = 5,
    EMR_POLYLINETO = 6,
    EMR_POLYPOLYLINE = 7,
    EMR_POLYPOLYGON = 8,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10,
    EMR_SETVIEWPORTEXTEX = 11,
    EMR_SETVIEWPORTORGEX = 12,
    EMR_SETBRUSHORGEX = 13,
    EMR_EOF = 14,
    EMR_SETPIXELV = 15,
    EMR_SETMAPMODE = 17,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETROP2 = 20,
    EMR_SETSTRETCHBLTMODE = 21,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_OFFSETCLIPRGN = 26,
    EMR_MOVETOEX = 27,
    EMR_SETMETARGN = 28,
    EMR_EXCLUDECLIPRECT = 29,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SCALEVIEWPORTEXTEX = 31,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SETWORLDTRANSFORM = 35,
    EMR_MODIFYWORLDTRANSFORM = 36,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_ROUNDRECT = 44,
    EMR_ARC = 45,
    EMR_CHORD = 46,
    EMR_PIE = 47,
    EMR_SELECTPALETTE = 48,
    EMR_CREATEPALETTE = 49,
    EMR_REALIZEPALETTE = 52,
    EMR_LINETO = 54,
    EMR_ARCTO = 55,
    EMR_SETARCDIRECTION = 57,
    EMR_SETMITERLIMIT = 58,
    EMR_BEGINPATH = 59,
    EMR_ENDPATH = 60,
    EMR_CLOSEFIGURE = 61,
    EMR_FILLPATH = 62,
    EMR_STROKEANDFILLPATH = 63,
    EMR_STROKEPATH = 64,
    EMR_SELECTCLIPPATH = 67,
    EMR_ABORTPATH = 68,
    EMR_COMMENT = 70,
    EMR_EXTSELECTCLIPRGN = 75,
    EMR_BITBLT = 76,
    EMR_STRETCHBLT = 77,
    EMR_SETDIBITSTODEVICE = 80,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTA = 83,
    EMR_EXTTEXTOUTW = 84,
    // The numeric order matters from here: readPoly and readPolyPoly tell 16-bit points from
    // 32-bit ones by comparing the type with the first value of each group.
    EMR_POLYBEZIER16 = 85,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYBEZIERTO16 = 88,
    EMR_POLYLINETO16 = 89,
    EMR_POLYPOLYLINE16 = 90,
    EMR_POLYPOLYGON16 = 91,
    EMR_CREATEMONOBRUSH = 93,
    EMR_CREATEDIBPATTERNBRUSHPT = 94,
    EMR_EXTCREATEPEN = 95,
    EMR_SETICMMODE = 98,
    EMR_SMALLTEXTOUT = 108,
    EMR_ALPHABLEND = 114,
    EMR_SETLAYOUT = 115,
    EMR_GRADIENTFILL = 118,
    EMR_SETTEXTJUSTIFICATION = 120,
};
// The 8-byte record head plus the 80 bytes of fields that readHeader consumes.
constexpr qint64 kHeaderBytes = 88;
// The one EMF+ record read from a comment: it clears the surface to a colour.
constexpr quint16 kEmfPlusClear = 0x4009;

// Checks no bounds: the caller must have made sure that 4 bytes follow pos. Both record walks do
// so by testing for 8 remaining bytes before reading type and size.
quint32 rawU32(const QByteArray& data, qint64 pos)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(data.constData()) + pos);
}

// 8-bit text follows the selected font's character set; the machine's locale
// never decides.
QTextCodec* codecForCharset(quint8 charset)
{
    // Stands for every character set without a case below, including 0.
    const char* name = "windows-1252";
    switch (charset) {
    case 2: // SYMBOL
        name = "ISO-8859-1";
        break;
    case 77: // MAC
        name = "macintosh";
        break;
    case 128: // SHIFTJIS
        name = "Shift_JIS";
        break;
    case 129: // HANGUL
        name = "cp949";
        break;
    case 130: // JOHAB
        name = "cp949";
        break;
    case 134: // GB2312
        name = "GBK";
        break;
    case 136: // CHINESEBIG5
        name = "Big5";
        break;
    case 161: // GREEK
        name = "windows-1253";
        break;
    case 162: // TURKISH
        name = "windows-1254";
        break;
    case 163: // VIETNAMESE
        name = "windows-1258";
        break;
    case 177: // HEBREW
        name = "windows-1255";
        break;
    case 178: // ARABIC
        name = "windows-1256";
        break;
    case 186: // BALTIC
        name = "windows-1257";
        break;
    case 204: // RUSSIAN
        name = "windows-1251";
        break;
    case 222: // THAI
        name = "TIS-620";
        break;
    case 238: // EASTEUROPE
        name = "windows-1250";
        break;
    case 255: // OEM
        name = "IBM437";
        break;
    default:
        break;
    }
    QTextCodec* codec = QTextCodec::codecForName(name);
    // Which codecs exist depends on how Qt was built, so a name it does not know falls back to
    // windows-1252.
    if (!codec)
        codec = QTextCodec::codecForName("windows-1252");
    return codec;
}

// The caller must have checked that 2 * units bytes are readable at p. Each unit is put together
// from its bytes, so p needs no alignment and the host's byte order does not matter. Surrogate
// pairs pass through as two units.
QString utf16Text(const uchar* p, qint64 units)
{
    QString s(int(units), Qt::Uninitialized);
    QChar* out = s.data();
    for (qint64 i = 0; i < units; ++i)
        out[i] = QChar(qFromLittleEndian<quint16>(p + 2 * i));
    return s;
}

} // namespace

// Both are defined here, where CEmfSvgGenerator is a complete type, because destroying the
// generator that m_surface owns requires its full definition.
CEmfConverter::CEmfConverter() = default;
CEmfConverter::~CEmfConverter() = default;

// Walks the record heads alone, reading no fields, and stops at the first window or viewport
// extent record. readHeader calls it because the generator is told at begin, before those records
// are reached, whether one will come.
bool CEmfConverter::hasExtentRecord(const QByteArray& emf)
{
    const qint64 size = emf.size();
    qint64 pos = 0;
    while (size - pos >= 8) {
        const quint32 type = rawU32(emf, pos);
        const quint32 recordSize = rawU32(emf, pos + 4);
        if (type == EMR_SETWINDOWEXTEX || type == EMR_SETVIEWPORTEXTEX)
            return true;
        // A size below 8, even 0, still moves on by a record head, so the loop ends for any input.
        // The 64-bit position cannot wrap when a 32-bit size is added; a size past the data makes
        // the difference negative and ends the walk.
        pos += qMax<qint64>(recordSize, 8);
    }
    return false;
}

// Gives true only when the end-of-file record was reached and the generator's end() succeeded.
// Empty data, a first record other than the header, a second header and data that stops before the
// end-of-file record all give false. Records after the end-of-file record are not looked at.
bool CEmfConverter::convert(const QByteArray& emf, QIODevice* output)
{
    // Drops the generator of an earlier call first, so the !m_surface test below cannot be met by
    // an old one, even when this call returns early.
    m_surface.reset();
    if (emf.size() > kMaxInputBytes || !output)
        return false;
    const uchar* data = reinterpret_cast<const uchar*>(emf.constData());
    const qint64 size = emf.size();
    qint64 pos = 0;
    qint64 count = 0;
    while (size - pos >= 8) {
        const quint32 type = rawU32(emf, pos);
        const qint64 recordSize = rawU32(emf, pos + 4);
        // Every record moves the stream by at least its head.
        qint64 next = pos + qMax<qint64>(recordSize, 8);
        if (type == EMR_HEADER) {
            // Only as the first record; its 80 field bytes are read whatever Size says.
            if (count != 0)
                return false;
            // A header that states a smaller size is still stepped over as 88 bytes, so the next
            // record is looked for behind the fields just read. A larger size is followed as
            // given.
            next = pos + qMax<qint64>(recordSize, kHeaderBytes);
            EmfRecordReader r(data, pos, qMin(next, size));
            if (!readHeader(emf, r, output))
                return false;
        } else if (count == 0 || !m_surface) {
            // No record acts before the header has made the surface.
            return false;
        } else if (type == EMR_EOF) {
            // The generator stays in m_surface after this, until the next convert or the
            // converter's destruction.
            return m_surface->end();
        } else {
            // The reader ends at the data's end when the record claims more. Such a last record
            // may still be drawn if its fields fit, but next then lies past the data, so the loop
            // ends and convert gives false.
            EmfRecordReader r(data, pos, qMin(next, size));
            dispatch(type, r);
            // Asked after each dispatched record, since the draw methods report nothing back
            // through dispatch; without it the walk would go on feeding a generator that has given
            // up.
            if (m_surface->exhausted())
                return false;
        }
        pos = next;
        ++count;
    }
    return false;
}

// Reads the fixed header fields and starts a new generator with them. Any false from here makes
// convert give up, because no later record can act without a started surface.
bool CEmfConverter::readHeader(const QByteArray& emf, EmfRecordReader& r, QIODevice* output)
{
    // The reads below add up to exactly this: 16 for bounds, 16 for frame, 16 skipped, 2 + 2, 12
    // skipped, and 8 + 8 for the two sizes.
    if (r.remaining() < 80)
        return false;
    const bool extent = hasExtentRecord(emf);
    EmfHeaderInfo header;
    header.bounds = r.rectL();
    for (qint32& f : header.frame)
        f = r.i32();
    r.skip(16); // signature, version, bytes, records
    header.handles = r.u16();
    r.u16();
    r.skip(12); // description count and offset, palette entries
    header.device = r.sizeL();
    header.millimeters = r.sizeL();
    if (!r.ok())
        return false;

    m_surface = std::make_unique<CEmfSvgGenerator>();
    // The output and its limit are set before begin, so they are in place for whatever the
    // generator writes from there on.
    m_surface->setOutput(output, m_svgLimit);
    return m_surface->begin(header, extent);
}

// Looks for an EMF+ clear at the start of the comment's data and passes its colour on. Other
// comments are ignored without an error, as is an EMF+ record that follows another one in the same
// comment.
void CEmfConverter::readComment(EmfRecordReader& r)
{
    const quint32 dataSize = r.u32();
    if (!r.ok() || dataSize == 0 || dataSize > quint64(r.remaining()))
        return;
    const quint32 identifier = r.u32();
    if (identifier != 0x2B464D45u) // "EMF+"
        return;
    const quint16 type = r.u16();
    if (type != kEmfPlusClear)
        return;
    r.u16(); // flags
    r.u32(); // size
    r.u32(); // data size
    // The colour is stored blue first and alpha last, unlike colorRef, which starts with red. Here
    // the alpha is kept, also widened by 257.
    const quint8 b = r.u8();
    const quint8 g = r.u8();
    const quint8 red = r.u8();
    const quint8 a = r.u8();
    if (!r.ok())
        return;
    m_surface->emfPlusClear(QColor::fromRgba64(
        QRgba64::fromRgba64(quint16(red * 257), quint16(g * 257), quint16(b * 257), quint16(a * 257))));
}

// Decodes the short records in place and hands the longer ones to the read methods. The pattern is
// the same throughout: read every field in stored order, test ok() once, then call the generator,
// so a record cut short changes no state. convert calls this only after the header has made
// m_surface, which is why it is dereferenced without a test.
void CEmfConverter::dispatch(quint32 type, EmfRecordReader& r)
{
    CEmfSvgGenerator& s = *m_surface;
    switch (type) {
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
        readPoly(type, r);
        return;
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16:
        readPolyPoly(type, r);
        return;
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_SETBRUSHORGEX:
    case EMR_MOVETOEX:
    case EMR_LINETO: {
        // These records all hold two signed 32-bit values, so one read serves them and the inner
        // switch picks the call. A type added to the outer labels needs its own inner case, or it
        // would be drawn as a line.
        const qint32 a = r.i32();
        const qint32 b = r.i32();
        if (!r.ok())
            return;
        switch (type) {
        case EMR_SETWINDOWEXTEX:
            s.setWindowExtEx(a, b);
            break;
        case EMR_SETWINDOWORGEX:
            s.setWindowOrgEx(a, b);
            break;
        case EMR_SETVIEWPORTEXTEX:
            s.setViewportExtEx(a, b);
            break;
        case EMR_SETVIEWPORTORGEX:
            s.setViewportOrgEx(a, b);
            break;
        case EMR_SETBRUSHORGEX:
            s.setBrushOrgEx(a, b);
            break;
        case EMR_MOVETOEX:
            s.moveToEx(QPoint(a, b));
            break;
        default:
            s.lineTo(QPoint(a, b));
            break;
        }
        return;
    }
    case EMR_SETPIXELV: {
        const QPoint p = r.pointL();
        const QColor c = r.colorRef();
        if (r.ok())
            s.setPixelV(p, c);
        return;
    }
    case EMR_SETMAPMODE:
    case EMR_SETBKMODE:
    case EMR_SETPOLYFILLMODE:
    case EMR_SETROP2:
    case EMR_SETSTRETCHBLTMODE:
    case EMR_SETTEXTALIGN:
    case EMR_RESTOREDC:
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT:
    case EMR_SELECTPALETTE:
    case EMR_SETARCDIRECTION:
    case EMR_SETMITERLIMIT:
    case EMR_SELECTCLIPPATH:
    case EMR_SETICMMODE:
    case EMR_SETLAYOUT: {
        // One 32-bit field is the whole content used from these records. It is read unsigned and
        // cast back for the calls that take a signed value. As above, a new label without an inner
        // case would end up in setLayout.
        const quint32 v = r.u32();
        if (!r.ok())
            return;
        switch (type) {
        case EMR_SETMAPMODE:
            s.setMapMode(v);
            break;
        case EMR_SETBKMODE:
            s.setBkMode(v);
            break;
        case EMR_SETPOLYFILLMODE:
            s.setPolyFillMode(v);
            break;
        case EMR_SETROP2:
            s.setROP2(v);
            break;
        case EMR_SETSTRETCHBLTMODE:
            s.setStretchBltMode(v);
            break;
        case EMR_SETTEXTALIGN:
            s.setTextAlign(v);
            break;
        case EMR_RESTOREDC:
            // The cast restores the sign: a stored 0xFFFFFFFF is -1, which in GDI means the most
            // recently saved state.
            s.restoreDC(qint32(v));
            break;
        case EMR_SELECTOBJECT:
            s.selectObject(v);
            break;
        case EMR_DELETEOBJECT:
            s.deleteObject(v);
            break;
        case EMR_SELECTPALETTE:
            s.selectPalette(v);
            break;
        case EMR_SETARCDIRECTION:
            s.setArcDirection(qint32(v));
            break;
        case EMR_SETMITERLIMIT:
            s.setMiterLimit(qint32(v));
            break;
        case EMR_SELECTCLIPPATH:
            s.selectClipPath(v);
            break;
        case EMR_SETICMMODE:
            s.setICMMode(v);
            break;
        default:
            s.setLayout(v);
            break;
        }
        return;
    }
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR: {
        const QColor c = r.colorRef();
        if (!r.ok())
            return;
        if (type == EMR_SETTEXTCOLOR)
            s.setTextColor(c);
        else
            s.setBkColor(c);
        return;
    }
    case EMR_OFFSETCLIPRGN: {
        const QPoint p = r.pointL();
        if (r.ok())
            s.offsetClipRgn(p);
        return;
    }
    case EMR_SETMETARGN:
        s.setMetaRgn();
        return;
    case EMR_EXCLUDECLIPRECT:
    case EMR_INTERSECTCLIPRECT: {
        const QRect box = r.rectL();
        if (!r.ok())
            return;
        if (type == EMR_EXCLUDECLIPRECT)
            s.excludeClipRect(box);
        else
            s.intersectClipRect(box);
        return;
    }
    case EMR_SCALEVIEWPORTEXTEX: {
        const qint32 xNum = r.i32();
        const qint32 xDenom = r.i32();
        const qint32 yNum = r.i32();
        const qint32 yDenom = r.i32();
        if (r.ok())
            s.scaleViewportExtEx(xNum, xDenom, yNum, yDenom);
        return;
    }
    case EMR_SAVEDC:
        s.saveDC();
        return;
    case EMR_SETWORLDTRANSFORM: {
        const QTransform t = r.xform();
        if (r.ok())
            s.setWorldTransform(t);
        return;
    }
    case EMR_MODIFYWORLDTRANSFORM: {
        const QTransform t = r.xform();
        const quint32 mode = r.u32();
        if (r.ok())
            s.modifyWorldTransform(t, mode);
        return;
    }
    case EMR_CREATEPEN: {
        const quint32 ih = r.u32();
        const quint32 style = r.u32();
        // The pen width is stored as a point, so 8 bytes have to be consumed before the colour.
        const QPoint width = r.pointL();
        const QColor c = r.colorRef();
        if (r.ok())
            s.createPen(ih, style, width, c);
        return;
    }
    case EMR_CREATEBRUSHINDIRECT: {
        const quint32 ih = r.u32();
        const quint32 style = r.u32();
        const QColor c = r.colorRef();
        const quint32 hatch = r.u32();
        if (r.ok())
            s.createBrushIndirect(ih, style, c, hatch);
        return;
    }
    case EMR_ELLIPSE:
    case EMR_RECTANGLE: {
        const QRect box = r.rectL();
        if (!r.ok())
            return;
        if (type == EMR_ELLIPSE)
            s.ellipse(box);
        else
            s.rectangle(box);
        return;
    }
    case EMR_ROUNDRECT: {
        const QRect box = r.rectL();
        const QSize corner = r.sizeL();
        if (r.ok())
            s.roundRect(box, corner);
        return;
    }
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
    case EMR_ARCTO: {
        // Arc, chord, pie and arc-to share one layout: the box of the ellipse, then the two points
        // that set where the curve starts and ends.
        const QRect box = r.rectL();
        const QPoint start = r.pointL();
        const QPoint end = r.pointL();
        if (!r.ok())
            return;
        if (type == EMR_ARC)
            s.arc(box, start, end);
        else if (type == EMR_CHORD)
            s.chord(box, start, end);
        else if (type == EMR_PIE)
            s.pie(box, start, end);
        else
            s.arcTo(box, start, end);
        return;
    }
    case EMR_CREATEPALETTE:
        readPalette(r);
        return;
    case EMR_REALIZEPALETTE:
        s.realizePalette();
        return;
    case EMR_BEGINPATH:
        s.beginPath();
        return;
    case EMR_ENDPATH:
        s.endPath();
        return;
    case EMR_CLOSEFIGURE:
        s.closeFigure();
        return;
    case EMR_FILLPATH:
    case EMR_STROKEANDFILLPATH:
    case EMR_STROKEPATH:
        // Bounds are not used.
        if (type == EMR_FILLPATH)
            s.fillPath();
        else if (type == EMR_STROKEANDFILLPATH)
            s.strokeAndFillPath();
        else
            s.strokePath();
        return;
    case EMR_ABORTPATH:
        s.abortPath();
        return;
    case EMR_COMMENT:
        readComment(r);
        return;
    case EMR_EXTSELECTCLIPRGN: {
        r.u32(); // region size
        const quint32 mode = r.u32();
        if (r.ok())
            s.extSelectClipRgn(mode);
        return;
    }
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_SETDIBITSTODEVICE:
    case EMR_STRETCHDIBITS:
    case EMR_ALPHABLEND:
        readBitmap(type, r);
        return;
    case EMR_EXTCREATEFONTINDIRECTW:
        readFont(r);
        return;
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
        readText(type, r);
        return;
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
        readPatternBrush(type, r);
        return;
    case EMR_EXTCREATEPEN:
        readExtPen(r);
        return;
    case EMR_SMALLTEXTOUT:
        readSmallText(r);
        return;
    case EMR_GRADIENTFILL:
        readGradient(r);
        return;
    case EMR_SETTEXTJUSTIFICATION: {
        const qint32 extra = r.i32();
        const qint32 breaks = r.i32();
        if (r.ok())
            s.setTextJustification(extra, breaks);
        return;
    }
    default:
        // Unknown and unused types are passed over by their Size.
        return;
    }
}

// Reads the point list of the ten single-figure records. Bounds are read only to reach the count
// behind them.
void CEmfConverter::readPoly(quint32 type, EmfRecordReader& r)
{
    r.rectL();
    const quint32 count = r.u32();
    // dispatch sends only types 2 to 6 and 85 to 89 here, so one comparison tells the 16-bit
    // records from the 32-bit ones.
    const bool small = type >= EMR_POLYBEZIER16;
    const qint64 pointBytes = small ? 4 : 8;
    // Tested before the vector is sized, so a count the record cannot hold never turns into an
    // allocation. The product is formed in 64 bits, where the largest count times 8 still fits.
    // need also fails when the count itself could not be read.
    if (!r.need(qint64(count) * pointBytes))
        return;
    QVector<QPoint> points;
    points.reserve(int(count));
    for (quint32 i = 0; i < count; ++i)
        points.append(small ? r.pointS() : r.pointL());
    CEmfSvgGenerator& s = *m_surface;
    // The 16-bit records follow their 32-bit twins in the same order.
    switch (small ? type - (EMR_POLYBEZIER16 - EMR_POLYBEZIER) : type) {
    // The difference taken off a 16-bit type is 85 - 2 = 83, so 86 becomes 3 and lands on the
    // polygon case.
    case EMR_POLYBEZIER:
        s.polyBezier(points);
        break;
    case EMR_POLYGON:
        s.polygon(points);
        break;
    case EMR_POLYLINE:
        s.polyline(points);
        break;
    case EMR_POLYBEZIERTO:
        s.polyBezierTo(points);
        break;
    default:
        s.polylineTo(points);
        break;
    }
}

// The record holds a figure count, a total point count, one point count per figure, and then the
// points of all figures in one run. The generator gets the run and the counts, and cuts the
// figures by them.
void CEmfConverter::readPolyPoly(quint32 type, EmfRecordReader& r)
{
    r.rectL();
    const quint32 figures = r.u32();
    const quint32 count = r.u32();
    const bool small = type >= EMR_POLYPOLYLINE16;
    const qint64 pointBytes = small ? 4 : 8;
    // Covers both arrays at once, so the loops below cannot run past the record and both reserve
    // calls stay within what it holds.
    if (!r.need(qint64(figures) * 4 + qint64(count) * pointBytes))
        return;
    QVector<quint32> counts;
    counts.reserve(int(figures));
    // Summed in 64 bits, because 32-bit counts could wrap to a small total and pass the test
    // below. With a count of 7, figures of 3 and 4 are accepted, while 3 and 5 claim 8 and drop
    // the record.
    quint64 total = 0;
    for (quint32 i = 0; i < figures; ++i) {
        counts.append(r.u32());
        total += counts.last();
    }
    // Figures that claim more points than the record holds: the record is skipped.
    if (total > count)
        return;
    QVector<QPoint> points;
    points.reserve(int(count));
    for (quint32 i = 0; i < count; ++i)
        points.append(small ? r.pointS() : r.pointL());
    if (type == EMR_POLYPOLYLINE || type == EMR_POLYPOLYLINE16)
        m_surface->polyPolyline(points, counts);
    else
        m_surface->polyPolygon(points, counts);
}

// Passes the palette on only when the version is 0x0300 and all its entries lie in the record;
// otherwise nothing is created under ih.
void CEmfConverter::readPalette(EmfRecordReader& r)
{
    const quint32 ih = r.u32();
    const quint16 version = r.u16();
    const quint16 entries = r.u16();
    if (!r.ok() || version != 0x0300 || !r.need(qint64(entries) * 4))
        return;
    QVector<QRgb> colours;
    colours.reserve(entries);
    for (int i = 0; i < entries; ++i) {
        // Each entry is 4 bytes: an unused one, then blue, green and red. That is the reverse of
        // colorRef, so that helper cannot be used here.
        r.u8();
        const quint8 b = r.u8();
        const quint8 g = r.u8();
        const quint8 red = r.u8();
        colours.append(qRgb(red, g, b));
    }
    m_surface->createPalette(ih, colours);
}

// Reads the fixed part of the font record up to the face name; what follows the name is left
// unread.
void CEmfConverter::readFont(EmfRecordReader& r)
{
    const quint32 ih = r.u32();
    EmfLogFont lf;
    lf.height = r.i32();
    lf.width = r.i32();
    lf.escapement = r.i32();
    lf.orientation = r.i32();
    lf.weight = r.i32();
    lf.italic = r.u8();
    lf.underline = r.u8();
    lf.strikeOut = r.u8();
    lf.charSet = r.u8();
    r.skip(3); // out precision, clip precision, quality
    lf.pitchAndFamily = r.u8();
    // The name field has a fixed 64 bytes, 32 UTF-16 units. take gives null when they are missing,
    // and the ok() test below returns before face is used.
    const uchar* face = r.take(64);
    if (!r.ok())
        return;
    // The name ends at the first zero unit, or after 32 units when the field is full and has no
    // terminator.
    int n = 0;
    while (n < 32 && qFromLittleEndian<quint16>(face + 2 * n) != 0)
        ++n;
    lf.faceName = utf16Text(face, n);
    m_surface->extCreateFontIndirectW(ih, lf);
}

// Reads a pen with its own dash list. The skipped 16 bytes are the offsets and sizes of a bitmap,
// which must be passed over to reach the pen's fields.
void CEmfConverter::readExtPen(EmfRecordReader& r)
{
    const quint32 ih = r.u32();
    r.skip(16); // the pen's bitmap is not used
    EmfLogPenEx pen;
    pen.penStyle = r.u32();
    pen.width = r.u32();
    pen.brushStyle = r.u32();
    pen.color = r.colorRef();
    pen.brushHatch = r.u32();
    const quint32 entries = r.u32();
    // Also catches a failure in any field above, since need gives false once a read has failed; no
    // separate ok() test is needed. An entry count of 0 passes and gives an empty dash list.
    if (!r.need(qint64(entries) * 4))
        return;
    pen.styleEntries.reserve(int(entries));
    for (quint32 i = 0; i < entries; ++i)
        pen.styleEntries.append(r.u32());
    m_surface->extCreatePen(ih, pen);
}

// Checks a bitmap header and its sizes before anything decodes it. h must point to cbBmi readable
// bytes, and cbBits is the length of the pixel data, which is not itself read. maxPixels limits
// the width, the height and their product.
bool isAcceptableDib(const uchar* h, qint64 cbBmi, qint64 cbBits, qint64 maxPixels)
{
    // 12 bytes is the smallest header accepted, and its last field ends at byte 12, so the branch
    // for it needs no further length test.
    if (cbBmi < 12)
        return false;
    const quint32 headerSize = qFromLittleEndian<quint32>(h);
    qint64 width = 0;
    qint64 height = 0;
    quint16 planes = 0;
    quint16 bits = 0;
    quint32 compression = 0;
    quint32 clrUsed = 0;
    if (headerSize == 12) {
        // The 12-byte header stores both sides as unsigned 16-bit numbers. It has no compression
        // or colour count, so those stay 0 and pass their tests below.
        width = qFromLittleEndian<quint16>(h + 4);
        height = qFromLittleEndian<quint16>(h + 6);
        planes = qFromLittleEndian<quint16>(h + 8);
        bits = qFromLittleEndian<quint16>(h + 10);
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 ||
               headerSize == 124) {
        if (cbBmi < headerSize)
            return false;
        // In the longer headers the sides are signed 32-bit numbers. A negative height marks rows
        // stored from the top down and is allowed; a negative width is refused below.
        width = qFromLittleEndian<qint32>(h + 4);
        height = qFromLittleEndian<qint32>(h + 8);
        planes = qFromLittleEndian<quint16>(h + 12);
        bits = qFromLittleEndian<quint16>(h + 14);
        compression = qFromLittleEndian<quint32>(h + 16);
        clrUsed = qFromLittleEndian<quint32>(h + 32);
    } else {
        return false;
    }
    if (headerSize > cbBmi)
        return false;
    if (planes != 1 || width <= 0 || height == 0)
        return false;
    // Only the size matters from here on. The value is held in 64 bits, so even the lowest 32-bit
    // height, -2147483648, has a positive counterpart.
    height = qAbs(height);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    // Uncompressed, RLE8 on 8 bits, RLE4 on 4 bits, bit fields on 16 and 32 bits.
    const bool rle = (compression == 1 && bits == 8) || (compression == 2 && bits == 4);
    if (compression != 0 && !rle && !(compression == 3 && (bits == 16 || bits == 32)))
        return false;
    // A palette cannot have more colours than the pixel values can address: 2 for 1 bit, 16 for 4
    // bits, 256 for 8 bits. A count of 0 passes.
    if (bits <= 8 && clrUsed > (1u << bits))
        return false;
    if (width > maxPixels || height > maxPixels || width * height > maxPixels)
        return false;
    // Run-length rows have no fixed length, so the needed bytes can be worked out only for the
    // other formats.
    if (!rle) {
        // Rows are padded to whole 32-bit units. A 24-bit row of 10 pixels has 240 bits; (240 +
        // 31) / 32 gives 8 units, or 32 bytes for 30 bytes of pixels. With a height of 5, cbBits
        // must be at least 160.
        const qint64 rowBytes = ((width * bits + 31) / 32) * 4;
        if (rowBytes * height > cbBits)
            return false;
    }
    return true;
}

// Joins header and pixels, which may lie apart in the record, into one block without a file
// header. Gives an empty array when the record has no bitmap, an offset leaves the record or the
// header is refused. The record is not marked bad in those cases, so callers go on and hand the
// generator an empty bitmap.
QByteArray CEmfConverter::readDib(EmfRecordReader& r, quint32 offBmi, quint32 cbBmi, quint32 offBits,
                                  quint32 cbBits, quint32 usage)
{
    if (cbBmi == 0)
        return QByteArray();
    // Both offsets count from the record's start, not from the current position.
    const uchar* header = r.slice(offBmi, cbBmi);
    const uchar* bits = r.slice(offBits, cbBits);
    if (!header || !bits || !isAcceptableDib(header, cbBmi, cbBits, kMaxDibPixels))
        return QByteArray();
    qint64 headerBytes = cbBmi;
    const quint32 headerSize = qFromLittleEndian<quint32>(header);
    // For an uncompressed 24-bit bitmap with usage 0, only the first 40 header bytes are copied,
    // so a colour table behind them is left out and the pixels follow at once. With cbBmi 1064 and
    // cbBits 160 the block has 200 bytes, not 1224.
    if (usage == 0 && headerSize >= 40 && qFromLittleEndian<quint32>(header + 16) == 0 &&
        qFromLittleEndian<quint16>(header + 14) == 24)
        headerBytes = 40;
    QByteArray block;
    block.reserve(int(headerBytes + cbBits));
    block.append(reinterpret_cast<const char*>(header), int(headerBytes));
    block.append(reinterpret_cast<const char*>(bits), int(cbBits));
    // Leaves the reader just behind the pixels. This cannot fail, because slice has already shown
    // that the range ends inside the record.
    r.seekAbsolute(r.start() + qint64(offBits) + cbBits);
    return block;
}

// Decodes what readDib returns; "dib" is Qt's name for a BMP without its file header. The image is
// null when the block is empty or cannot be decoded.
QImage CEmfConverter::decodeDib(EmfRecordReader& r, quint32 offBmi, quint32 cbBmi, quint32 offBits,
                                quint32 cbBits, quint32 usage)
{
    const QByteArray block = readDib(r, offBmi, cbBmi, offBits, cbBits, usage);
    QImage image;
    if (!block.isEmpty())
        image.loadFromData(block, "dib");
    return image;
}

// Both brush records have the same six fields and differ only in the call. The brush is created
// under ih even when the pattern is null, so later records that select ih still refer to this
// record's brush.
void CEmfConverter::readPatternBrush(quint32 type, EmfRecordReader& r)
{
    const quint32 ih = r.u32();
    const quint32 usage = r.u32();
    const quint32 offBmi = r.u32();
    const quint32 cbBmi = r.u32();
    const quint32 offBits = r.u32();
    const quint32 cbBits = r.u32();
    if (!r.ok())
        return;
    const QImage pattern = decodeDib(r, offBmi, cbBmi, offBits, cbBits, usage);
    if (type == EMR_CREATEMONOBRUSH)
        m_surface->createMonoBrush(ih, usage, pattern);
    else
        m_surface->createDIBPatternBrushPt(ih, usage, pattern);
}

// Each bitmap record has its own field order, so every branch reads its full row before testing
// ok(). Bit block, stretch and alpha blend records pass the raw block from readDib; the two
// device-independent bitmap records pass an image already decoded by decodeDib.
void CEmfConverter::readBitmap(quint32 type, EmfRecordReader& r)
{
    CEmfSvgGenerator& s = *m_surface;
    // Taken from the reader, so it is the length really present in the data, not the one the
    // record claims.
    const qint64 recordSize = r.end() - r.start();
    r.rectL(); // Bounds
    if (type == EMR_BITBLT || type == EMR_STRETCHBLT) {
        const qint32 xDest = r.i32();
        const qint32 yDest = r.i32();
        const qint32 cxDest = r.i32();
        const qint32 cyDest = r.i32();
        const quint32 rop = r.u32();
        const qint32 xSrc = r.i32();
        const qint32 ySrc = r.i32();
        const QTransform xform = r.xform();
        // The source's background colour is not passed on, but its 4 bytes must be consumed to
        // reach usage.
        r.colorRef();
        const quint32 usage = r.u32();
        const quint32 offBmi = r.u32();
        const quint32 cbBmi = r.u32();
        const quint32 offBits = r.u32();
        const quint32 cbBits = r.u32();
        const EmfRect dest{xDest, yDest, cxDest, cyDest};
        if (type == EMR_BITBLT) {
            if (!r.ok())
                return;
            // A 100-byte record carries no source bitmap.
            const QByteArray dib =
                recordSize == 100 ? QByteArray() : readDib(r, offBmi, cbBmi, offBits, cbBits, usage);
            s.bitBlt(dest, rop, xform, usage, dib);
            return;
        }
        // The stretch record adds the source's width and height after the fields it shares with
        // the plain one, so they can be read only now.
        const qint32 cxSrc = r.i32();
        const qint32 cySrc = r.i32();
        if (!r.ok())
            return;
        const QByteArray dib = readDib(r, offBmi, cbBmi, offBits, cbBits, usage);
        s.stretchBlt(dest, EmfRect{xSrc, ySrc, cxSrc, cySrc}, xform, dib);
        return;
    }
    if (type == EMR_SETDIBITSTODEVICE) {
        const qint32 xDest = r.i32();
        const qint32 yDest = r.i32();
        const qint32 xSrc = r.i32();
        const qint32 ySrc = r.i32();
        const qint32 cxSrc = r.i32();
        const qint32 cySrc = r.i32();
        const quint32 offBmi = r.u32();
        const quint32 cbBmi = r.u32();
        const quint32 offBits = r.u32();
        const quint32 cbBits = r.u32();
        // In this record the usage comes after the offsets and sizes, followed by the first scan
        // line and the number of lines.
        const quint32 usage = r.u32();
        const quint32 startScan = r.u32();
        const quint32 scans = r.u32();
        if (!r.ok())
            return;
        s.setDIBitsToDevice(QPoint(xDest, yDest), EmfRect{xSrc, ySrc, cxSrc, cySrc}, usage, startScan, scans,
                            decodeDib(r, offBmi, cbBmi, offBits, cbBits, usage));
        return;
    }
    if (type == EMR_STRETCHDIBITS) {
        const qint32 xDest = r.i32();
        const qint32 yDest = r.i32();
        const qint32 xSrc = r.i32();
        const qint32 ySrc = r.i32();
        const qint32 cxSrc = r.i32();
        const qint32 cySrc = r.i32();
        const quint32 offBmi = r.u32();
        const quint32 cbBmi = r.u32();
        const quint32 offBits = r.u32();
        const quint32 cbBits = r.u32();
        const quint32 usage = r.u32();
        r.u32(); // raster operation
        // The destination's width and height stand at the end of this record, apart from its
        // position at the start.
        const qint32 cxDest = r.i32();
        const qint32 cyDest = r.i32();
        if (!r.ok())
            return;
        s.stretchDIBits(EmfRect{xDest, yDest, cxDest, cyDest}, EmfRect{xSrc, ySrc, cxSrc, cySrc}, usage,
                        decodeDib(r, offBmi, cbBmi, offBits, cbBits, usage));
        return;
    }
    // EMR_ALPHABLEND
    const qint32 xDest = r.i32();
    const qint32 yDest = r.i32();
    const qint32 cxDest = r.i32();
    const qint32 cyDest = r.i32();
    r.u8(); // blend operation
    r.u8(); // blend flags
    const quint8 constantAlpha = r.u8();
    const quint8 alphaFormat = r.u8();
    const qint32 xSrc = r.i32();
    const qint32 ySrc = r.i32();
    // The source transform and background colour are read only to move past them.
    r.xform();
    r.colorRef();
    const quint32 usage = r.u32();
    const quint32 offBmi = r.u32();
    const quint32 cbBmi = r.u32();
    const quint32 offBits = r.u32();
    const quint32 cbBits = r.u32();
    const qint32 cxSrc = r.i32();
    const qint32 cySrc = r.i32();
    if (!r.ok())
        return;
    s.alphaBlend(EmfRect{xDest, yDest, cxDest, cyDest}, EmfRect{xSrc, ySrc, cxSrc, cySrc}, constantAlpha,
                 alphaFormat, usage, readDib(r, offBmi, cbBmi, offBits, cbBits, usage));
}

// Draws the text of the two long text records. The 8-bit form is decoded with the character set of
// the font selected in the generator, so the result depends on the font records before it; the
// wide form is UTF-16.
void CEmfConverter::readText(quint32 type, EmfRecordReader& r)
{
    r.rectL(); // Bounds
    r.i32();   // graphics mode
    const float exScale = r.f32();
    const float eyScale = r.f32();
    const QPoint reference = r.pointL();
    const quint32 chars = r.u32();
    const quint32 offString = r.u32();
    r.u32();   // options
    r.rectL(); // rectangle
    if (!r.ok())
        return;
    // The position is 72 at this point. The usual offset of 76 skips the 4 bytes in between; an
    // offset of 72 or less leaves the position alone, so the fixed fields are never read as text.
    r.forwardTo(offString);
    // The count is in characters, and widening it before doubling keeps a large one from wrapping.
    // take then refuses whatever does not fit in the record.
    const qint64 bytes = type == EMR_EXTTEXTOUTA ? qint64(chars) : qint64(chars) * 2;
    const uchar* p = r.take(bytes);
    if (!p)
        return;
    QString text;
    if (type == EMR_EXTTEXTOUTA)
        text = codecForCharset(m_surface->fontCharset())
                   ->toUnicode(reinterpret_cast<const char*>(p), int(chars));
    else
        text = utf16Text(p, chars);
    m_surface->extTextOut(reference, text, exScale, eyScale);
}

// Reads the compact text record, whose layout depends on its option bits and which has the text
// directly behind the fields instead of at an offset.
void CEmfConverter::readSmallText(EmfRecordReader& r)
{
    const qint32 x = r.i32();
    const qint32 y = r.i32();
    const quint32 chars = r.u32();
    const quint32 options = r.u32();
    r.i32(); // graphics mode
    const float exScale = r.f32();
    const float eyScale = r.f32();
    // The rectangle is present only when this bit is clear. Reading it regardless would take the
    // first 16 bytes of the text.
    if (!(options & 0x100))
        r.rectL();
    // With this bit set, each character takes one byte: 5 characters take 5 bytes, otherwise 10.
    const bool small = options & 0x200;
    // Null also when a field above could not be read, so this one test covers the whole record.
    const uchar* p = r.take(small ? qint64(chars) : qint64(chars) * 2);
    if (!p)
        return;
    QString text;
    // Latin-1 turns each byte into the code unit of the same value, so the selected font's
    // character set plays no part here, unlike in readText.
    if (small)
        text = QString::fromLatin1(reinterpret_cast<const char*>(p), int(chars));
    else
        text = utf16Text(p, chars);
    m_surface->extTextOut(QPoint(x, y), text, exScale, eyScale);
}

// Reads the vertices and then, unless mode is 2, the rectangles, each of which names two corners
// by their index in the vertex list. The indexes are passed on without being compared with the
// number of vertices.
void CEmfConverter::readGradient(EmfRecordReader& r)
{
    r.rectL();
    const quint32 nVer = r.u32();
    const quint32 nTri = r.u32();
    const quint32 mode = r.u32();
    // A vertex takes 16 bytes: two 32-bit coordinates and four 16-bit channels. The test stands
    // before reserve, so nVer is bounded by the record's length.
    if (!r.need(qint64(nVer) * 16))
        return;
    QVector<EmfTriVertex> vertices;
    vertices.reserve(int(nVer));
    for (quint32 i = 0; i < nVer; ++i) {
        EmfTriVertex v;
        v.x = r.i32();
        v.y = r.i32();
        v.red = r.u16();
        v.green = r.u16();
        v.blue = r.u16();
        v.alpha = r.u16();
        vertices.append(v);
    }
    QVector<EmfGradientRect> rects;
    // For mode 2 nothing more is read and the generator gets an empty rectangle list. In the other
    // modes each entry is two 32-bit indexes, 8 bytes, and a list that does not fit drops the
    // whole record.
    if (mode != 2) {
        if (!r.need(qint64(nTri) * 8))
            return;
        rects.reserve(int(nTri));
        for (quint32 i = 0; i < nTri; ++i) {
            EmfGradientRect g;
            g.upperLeft = r.u32();
            g.lowerRight = r.u32();
            rects.append(g);
        }
    }
    m_surface->gradientFill(vertices, mode, rects);
}

} // namespace KS
