/*
 * Assembles EMF files in memory so that tests can feed exact bytes to a reader. One class appends
 * little-endian fields to a byte array; the other turns such bodies into records and appends them
 * in call order. The header record is written by the constructor, so it comes first, and a test
 * adds the end record itself when it wants one. The methods return the object they were called on,
 * so calls can be chained. Raw variants skip the padding and size calculation, which allows
 * malformed input.
 */
#pragma once

// Byte-level builder of EMF records for tests: every record is written field by
// field as the metafile format lays it out, so a test shows the bytes it feeds.

#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>
#include <QtEndian>

#include <cstring>
#include <initializer_list>

namespace emftest {

// Record types the tests write directly, by their names in the metafile format.
namespace Emr {
// None of these has a method of its own in EmfBuilder; a test passes the value to record()
// together with a body it fills by hand.
enum Type : quint32
{
    SetPixelV = 15,
    ScaleViewportExtEx = 31,
    RoundRect = 44,
    Arc = 45,
    Chord = 46,
    Pie = 47,
    SelectPalette = 48,
    CreatePalette = 49,
    ArcTo = 55,
    SetArcDirection = 57,
    SetMiterLimit = 58,
    BeginPath = 59,
    EndPath = 60,
    FillPath = 62,
    StrokeAndFillPath = 63,
    StrokePath = 64,
    AbortPath = 68,
    StretchDIBits = 81,
    SmallTextOut = 108,
    AlphaBlend = 114,
    GradientFill = 118,
};
} // namespace Emr

// Collects the fields of one record without type and size, which record() adds. The fields carry
// no automatic alignment, so the caller must add them in file order and with the right widths.
class Body
{
public:
    Body& u32(quint32 v)
    {
        char b[4];
        // Converts explicitly, so the bytes are the same on a big-endian host: 0x01020304 is
        // stored as 04 03 02 01.
        qToLittleEndian(v, b);
        m_bytes.append(b, 4);
        return *this;
    }
    Body& i32(qint32 v) { return u32(quint32(v)); }
    Body& u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_bytes.append(b, 2);
        return *this;
    }
    Body& i16(qint16 v) { return u16(quint16(v)); }
    Body& u8(quint8 v)
    {
        m_bytes.append(char(v));
        return *this;
    }
    Body& f32(float f)
    {
        quint32 v;
        // Copies the bit pattern instead of converting the value, so 1.0f is stored as 0x3F800000
        // and not as the integer 1.
        std::memcpy(&v, &f, 4);
        return u32(v);
    }
    Body& i32s(std::initializer_list<qint32> vs)
    {
        for (qint32 v : vs)
            i32(v);
        return *this;
    }
    Body& rect(qint32 l, qint32 t, qint32 r, qint32 b) { return i32s({l, t, r, b}); }
    // Red comes first and a zero byte fills the fourth place. Bitmap pixels use the opposite
    // order, see dib24.
    Body& color(quint8 r, quint8 g, quint8 b) { return u8(r).u8(g).u8(b).u8(0); }
    Body& xform(float m11, float m12, float m21, float m22, float dx, float dy)
    {
        return f32(m11).f32(m12).f32(m21).f32(m22).f32(dx).f32(dy);
    }
    // Writes the code units alone, with no length and no terminator. A character outside the basic
    // plane takes two units.
    Body& utf16(const QString& s)
    {
        for (QChar c : s)
            u16(c.unicode());
        return *this;
    }
    Body& bytes(const QByteArray& b)
    {
        m_bytes.append(b);
        return *this;
    }
    // Pads relative to the start of this body. That also aligns the whole record, because the type
    // and size in front of it take 8 bytes.
    Body& pad4()
    {
        while (m_bytes.size() % 4)
            m_bytes.append('\0');
        return *this;
    }
    int size() const { return m_bytes.size(); }
    const QByteArray& data() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// A packed DIB: 40-byte header, colour table, bottom-up rows. pixels are
// row-major from the top, as 0xRRGGBB values (24 bits) or palette indexes (8 bits).
inline QByteArray dib24(int w, int h, const QVector<quint32>& pixels, QByteArray* headerOut = nullptr)
{
    Body head;
    // Rows are padded to a multiple of 4 bytes. For w = 3 this gives (72 + 31) / 32 = 3 words, so
    // 12 bytes: 9 of pixels and 3 of padding.
    const int row = ((w * 24 + 31) / 32) * 4;
    // The positive height marks the rows as bottom-up, which is why the loop below starts with the
    // last one.
    head.u32(40).i32(w).i32(h).u16(1).u16(24).u32(0).u32(quint32(row * h)).i32(0).i32(0).u32(0).u32(0);
    Body bits;
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            // pixels must hold at least w * h values. Each is stored blue, green, red, so 0x112233
            // becomes 33 22 11.
            const quint32 p = pixels.at(y * w + x);
            bits.u8(p & 0xFF).u8((p >> 8) & 0xFF).u8((p >> 16) & 0xFF);
        }
        // Earlier rows already end on a multiple of 4, so padding the whole buffer pads exactly
        // this row.
        bits.pad4();
    }
    // Gives the caller the 40 header bytes separately, for records that store header and pixels as
    // two parts.
    if (headerOut)
        *headerOut = head.data();
    return head.data() + bits.data();
}

// Holds the file written so far. Objects are addressed by handle numbers the test picks itself,
// which should stay below the handle count given to the constructor.
class EmfBuilder
{
public:
    // Header with Bounds (inclusive device rectangle) and a Frame of 0.01 mm
    // chosen so that one device unit is one pixel of the view box: Device
    // 1000 x 1000 pixels on Millimeters 100 x 100.
    explicit EmfBuilder(QRect bounds = QRect(0, 0, 100, 100), quint16 handles = 16)
    {
        // One pixel is 100 mm / 1000 = 0.1 mm, or 10 frame units. The default bounds are 0 to 99
        // inclusive, so the frame runs from 0 to (99 + 1) * 10 - 1 = 999.
        const qint32 frame[4] = {bounds.left() * 10, bounds.top() * 10, (bounds.right() + 1) * 10 - 1,
                                 (bounds.bottom() + 1) * 10 - 1};
        header(bounds, frame, QSize(1000, 1000), QSize(100, 100), handles);
    }
    // Takes the frame as left, top, right, bottom, for tests that need a scale other than one unit
    // per pixel.
    EmfBuilder(QRect bounds, const qint32 frame[4], QSize device, QSize mm, quint16 handles = 16)
    {
        header(bounds, frame, device, mm, handles);
    }

    EmfBuilder& record(quint32 type, const Body& body = Body())
    {
        // Works on a copy, so padding does not alter the caller's body. The stored size covers the
        // 8 bytes of type and size plus the padded body: 5 bytes become 8, and the size is 16.
        Body b = body;
        b.pad4();
        m_data.append(Body().u32(type).u32(quint32(8 + b.size())).data());
        m_data.append(b.data());
        ++m_records;
        return *this;
    }
    // A record written with a Size of the caller's choice.
    EmfBuilder& rawRecord(quint32 type, quint32 size, const QByteArray& body = QByteArray())
    {
        // The size is written as given, even when it disagrees with the body. Nothing is padded,
        // and records() does not count this record.
        m_data.append(Body().u32(type).u32(size).data());
        m_data.append(body);
        return *this;
    }
    // Appends bytes with no record structure at all, for instance to leave a fragment at the end.
    EmfBuilder& raw(const QByteArray& bytes)
    {
        m_data.append(bytes);
        return *this;
    }

    // The body has three fields, so the record is 8 + 12 = 20 bytes long, and the last field
    // repeats that size.
    EmfBuilder& eof() { return record(14, Body().u32(0).u32(16).u32(20)); }
    EmfBuilder& windowExt(qint32 cx, qint32 cy) { return record(9, Body().i32s({cx, cy})); }
    EmfBuilder& windowOrg(qint32 x, qint32 y) { return record(10, Body().i32s({x, y})); }
    EmfBuilder& viewportExt(qint32 cx, qint32 cy) { return record(11, Body().i32s({cx, cy})); }
    EmfBuilder& viewportOrg(qint32 x, qint32 y) { return record(12, Body().i32s({x, y})); }
    EmfBuilder& moveTo(qint32 x, qint32 y) { return record(27, Body().i32s({x, y})); }
    EmfBuilder& lineTo(qint32 x, qint32 y) { return record(54, Body().i32s({x, y})); }
    EmfBuilder& saveDC() { return record(33); }
    EmfBuilder& restoreDC(qint32 n) { return record(34, Body().i32(n)); }
    EmfBuilder& selectObject(quint32 ih) { return record(37, Body().u32(ih)); }
    EmfBuilder& deleteObject(quint32 ih) { return record(40, Body().u32(ih)); }
    EmfBuilder& createPen(quint32 ih, quint32 style, qint32 width, QColor c)
    {
        // The pen width is stored as a point: the width goes into x, and y is 0.
        return record(38, Body().u32(ih).u32(style).i32(width).i32(0).color(
                              quint8(c.red()), quint8(c.green()), quint8(c.blue())));
    }
    EmfBuilder& createBrush(quint32 ih, quint32 style, QColor c, quint32 hatch = 0)
    {
        return record(
            39,
            Body().u32(ih).u32(style).color(quint8(c.red()), quint8(c.green()), quint8(c.blue())).u32(hatch));
    }
    // Always uses handles 1 and 2, so a test that creates further objects should choose other
    // numbers. A second call creates both handles again.
    EmfBuilder& solidPenAndBrush(QColor pen, QColor brush, qint32 width = 1)
    {
        return createPen(1, 0, width, pen).selectObject(1).createBrush(2, 0, brush).selectObject(2);
    }
    EmfBuilder& rectangle(qint32 l, qint32 t, qint32 r, qint32 b)
    {
        return record(43, Body().rect(l, t, r, b));
    }
    EmfBuilder& ellipse(qint32 l, qint32 t, qint32 r, qint32 b)
    {
        return record(42, Body().rect(l, t, r, b));
    }
    EmfBuilder& polyFillMode(quint32 mode) { return record(19, Body().u32(mode)); }
    EmfBuilder& textColor(QColor c)
    {
        return record(24, Body().color(quint8(c.red()), quint8(c.green()), quint8(c.blue())));
    }
    EmfBuilder& bkColor(QColor c)
    {
        return record(25, Body().color(quint8(c.red()), quint8(c.green()), quint8(c.blue())));
    }
    EmfBuilder& bkMode(quint32 m) { return record(18, Body().u32(m)); }
    EmfBuilder& textAlign(quint32 f) { return record(22, Body().u32(f)); }
    EmfBuilder& worldTransform(float m11, float m12, float m21, float m22, float dx, float dy)
    {
        return record(35, Body().xform(m11, m12, m21, m22, dx, dy));
    }
    EmfBuilder& modifyWorldTransform(float m11, float m12, float m21, float m22, float dx, float dy,
                                     quint32 mode)
    {
        return record(36, Body().xform(m11, m12, m21, m22, dx, dy).u32(mode));
    }
    // Points as (x, y) pairs; type 2..6 (32-bit) or 85..89 (16-bit).
    EmfBuilder& poly(quint32 type, const QVector<QPoint>& pts)
    {
        Body b;
        // The bounds are left at zero, so a reader under test cannot take the extent from them.
        // The point count follows.
        b.rect(0, 0, 0, 0).u32(quint32(pts.size()));
        for (const QPoint& p : pts) {
            // The type decides the point width, and it has to match what the reader expects. In
            // the 16-bit form, coordinates outside -32768 to 32767 do not survive the cast.
            if (type >= 85)
                b.i16(qint16(p.x())).i16(qint16(p.y()));
            else
                b.i32(p.x()).i32(p.y());
        }
        return record(type, b);
    }
    // Type 7, 8 (32-bit) or 90, 91 (16-bit).
    EmfBuilder& polyPoly(quint32 type, const QVector<QVector<QPoint>>& figures)
    {
        Body b;
        int total = 0;
        for (const auto& f : figures)
            total += f.size();
        // Number of figures first, then the total number of points. Two figures of 3 and 4 points
        // give 2 and 7, followed by the counts 3 and 4 and then all points in one run.
        b.rect(0, 0, 0, 0).u32(quint32(figures.size())).u32(quint32(total));
        for (const auto& f : figures)
            b.u32(quint32(f.size()));
        for (const auto& f : figures)
            for (const QPoint& p : f) {
                if (type >= 90)
                    b.i16(qint16(p.x())).i16(qint16(p.y()));
                else
                    b.i32(p.x()).i32(p.y());
            }
        return record(type, b);
    }
    // EMR_EXTCREATEFONTINDIRECTW with a plain LogFont (record Size 104) or, with
    // exDv, a LogFontExDv with no design-vector values (Size 368).
    EmfBuilder& font(quint32 ih, qint32 height, qint32 weight, const QString& face, qint32 escapement = 0,
                     quint8 charset = 0, quint8 pitchAndFamily = 0, bool exDv = false)
    {
        Body b;
        // The escapement is written twice, the second time as the orientation of the characters,
        // so both angles agree. The zero before it is the width.
        b.u32(ih).i32(height).i32(0).i32(escapement).i32(escapement).i32(weight);
        b.u8(0).u8(0).u8(0).u8(charset).u8(0).u8(0).u8(0).u8(pitchAndFamily);
        // Cut to 31 units so that the fixed field of 32 always ends with at least one zero.
        QString f = face.left(31);
        b.utf16(f);
        for (int i = f.size(); i < 32; ++i)
            b.u16(0);
        if (exDv) {
            for (int i = 0; i < 64 + 32 + 32; ++i) // FullName, Style, Script
                b.u16(0);
            b.u32(0x08007664).u32(0); // design vector signature, no values
        }
        return record(82, b);
    }
    // EMR_EXTTEXTOUTW (84) or EMR_EXTTEXTOUTA (83) at a reference point.
    EmfBuilder& text(qint32 x, qint32 y, const QByteArray& chars8, const QString& chars16, bool wide,
                     float exScale = 1, float eyScale = 1)
    {
        Body b;
        b.rect(0, 0, -1, -1).i32(1).f32(exScale).f32(eyScale);
        // Counts characters, not bytes, so "ab" gives 2 in both forms although the wide one takes
        // 4 bytes.
        const quint32 n = quint32(wide ? chars16.size() : chars8.size());
        // Offset of the string from the start of the record, including the 8 bytes of type and
        // size. It adds up to 76 and must be changed along with the fields written here, or a
        // reader would look for the text in the wrong place.
        const quint32 offString = 8 + 16 + 12 + 8 + 4 + 4 + 4 + 16 + 4; // head + offDx
        // The zero at the end is the offset of the spacing array, which this record does not have.
        b.i32(x).i32(y).u32(n).u32(offString).u32(0).rect(0, 0, -1, -1).u32(0);
        if (wide)
            b.utf16(chars16);
        else
            b.bytes(chars8);
        return record(wide ? 84 : 83, b);
    }
    EmfBuilder& emfPlusClear(quint8 b, quint8 g, quint8 r, quint8 a)
    {
        Body c;
        // The data size counts the 4-byte signature and the one 16-byte record inside, made of a
        // 12-byte head and 4 bytes of colour. The colour goes in as blue, green, red, alpha, the
        // same order as the parameters.
        c.u32(4 + 16).u32(0x2B464D45).u16(0x4009).u16(0).u32(16).u32(4).u8(b).u8(g).u8(r).u8(a);
        return record(70, c);
    }

    QByteArray bytes() const { return m_data; }
    // Includes the header, which is itself written through record(), but not what was added by
    // rawRecord() or raw().
    int records() const { return m_records; }

private:
    void header(QRect bounds, const qint32 frame[4], QSize device, QSize mm, quint16 handles)
    {
        Body b;
        b.rect(bounds.left(), bounds.top(), bounds.right(), bounds.bottom());
        b.rect(frame[0], frame[1], frame[2], frame[3]);
        // The two zeros after the version are the file size and the record count. They are not
        // filled in later, so a reader under test sees 0 there.
        b.u32(0x464D4520).u32(0x10000).u32(0).u32(0);
        b.u16(handles).u16(0);
        b.u32(0).u32(0).u32(0);
        b.i32(device.width()).i32(device.height()).i32(mm.width()).i32(mm.height());
        record(1, b);
    }

    QByteArray m_data;
    int m_records = 0;
};

} // namespace emftest
