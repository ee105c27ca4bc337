// The size and scans a picture's header gives before any decoding, for each
// format rich text decodes.

#include "core/image/picture_header.h"
#include "support/hostile_images.h"

#include <QtTest>

namespace {

QByteArray saved(const char* format, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    return KSTest::encodedPicture(image, format);
}

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// A GIF: its screen, then each image's left, top, width and height, each
// holding one pixel of LZW data.
QByteArray gif(int screenWidth, int screenHeight, const QVector<QVector<int>>& images)
{
    QByteArray bytes("GIF89a");
    // Stores the low byte first, as GIF does: 300 becomes 2c 01.
    const auto le16 = [&bytes](int value) { bytes.append(char(value & 0xff)).append(char(value >> 8)); };
    le16(screenWidth);
    le16(screenHeight);
    // The length is passed because the literal holds zero bytes, at the first of which a plain
    // append would stop. The images start at byte 19: 6 + 4 + 9.
    bytes.append("\x80\x00\x00\xff\xff\xff\x00\x00\x00", 9);
    for (const QVector<int>& image : images) {
        bytes.append(',');
        for (int value : image)
            le16(value);
        bytes.append("\x00\x02\x02\x44\x01\x00", 6);
    }
    return bytes + ';';
}

// A BMP header of the given header size and sides, without pixels.
QByteArray bmp(quint32 headerSize, qint32 width, qint32 height)
{
    // The file header takes 14 bytes. At least 12 more are allocated even for a smaller header
    // size, so that the writes below stay inside the array.
    QByteArray bytes(14 + int(qMax<quint32>(headerSize, 12)), '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    qToLittleEndian<quint32>(headerSize, bytes.data() + 14);
    // From 40 bytes up the sides are 32-bit, at offsets 18 and 22; the old 12-byte header has
    // 16-bit ones at 18 and 20.
    if (headerSize >= 40) {
        qToLittleEndian<qint32>(width, bytes.data() + 18);
        qToLittleEndian<qint32>(height, bytes.data() + 22);
    } else {
        qToLittleEndian<qint16>(qint16(width), bytes.data() + 18);
        qToLittleEndian<qint16>(qint16(height), bytes.data() + 20);
    }
    return bytes;
}

} // namespace

class TestPictureHeader : public QObject
{
    Q_OBJECT
private slots:
    void header_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("scans");
        // A frame header of 3 × 4 and one scan whose data holds a stuffed byte, a
        // restart and fill bytes; an APP1 segment holding the bytes of a scan marker.
        const QByteArray sof = hex("ffc0000b0800040003010111"
                                   "00");
        const QByteArray sos = hex("ffda0008010100003f00");
        // The da after ff00 must not be taken together with the ff for a scan marker, and the
        // closing ffff runs straight into the ff of the marker that follows.
        const QByteArray entropy = hex("12ff00daffd034ffff");
        // The APP1 length of 6 counts its own two bytes, so the four after it are payload.
        // Searching for ffda instead of skipping by length would count two scans too many.
        const QByteArray jpegHead = hex("ffd8ffe10006ffdaffda");
        // clang-format off
        QTest::newRow("png")                            << saved("PNG", QSize(8, 5)) << QByteArray("png") << QSize(8, 5) << 0;
        // left(12) keeps the 8-byte signature and the first chunk's length; IDAT then stands where
        // IHDR must, so the format is known but the size is not.
        QTest::newRow("png without its header chunk")   << saved("PNG", QSize(8, 5)).left(12) + "IDAT" + QByteArray(9, '\0')
                                                        << QByteArray("png") << QSize() << 0;
        QTest::newRow("jpeg")                           << saved("JPEG", QSize(8, 5)) << QByteArray("jpeg") << QSize(8, 5) << 1;
        QTest::newRow("progressive jpeg")               << KSTest::progressiveJpeg(16) << QByteArray("jpeg") << QSize(16, 16) << 10;
        QTest::newRow("jpeg scan data passed over")     << jpegHead + sof + sos + entropy + sos + entropy + hex("ffd9")
                                                        << QByteArray("jpeg") << QSize(3, 4) << 2;
        QTest::newRow("jpeg ends at its end marker")    << jpegHead + sof + sos + entropy + hex("ffd9") + sos + entropy
                                                        << QByteArray("jpeg") << QSize(3, 4) << 1;
        // Read as a segment, ff5a would have the length 0000, too short to skip by; the second
        // scan is counted only if the marker is passed over as scan data.
        QTest::newRow("jpeg reserved marker in a scan") << jpegHead + sof + sos + hex("12ff5a000034") + sos + entropy + hex("ffd9")
                                                        << QByteArray("jpeg") << QSize(3, 4) << 2;
        // The frame header's height is 0, which leaves no size, and the scan after it is not
        // counted either.
        QTest::newRow("jpeg height from a later DNL")   << jpegHead + hex("ffc0000b0800000003010111" "00") + sos + hex("ffd9")
                                                        << QByteArray("jpeg") << QSize() << 0;
        QTest::newRow("jpeg without frame header")      << jpegHead + sos + entropy + hex("ffd9") << QByteArray("jpeg") << QSize() << 1;
        // A length of 1 cannot cover its own two bytes, so the complete frame header behind it is
        // not reached.
        QTest::newRow("jpeg segment length below 2")    << jpegHead + hex("ffe10001") + sof << QByteArray("jpeg") << QSize() << 0;
        QTest::newRow("gif screen past its image")      << KSTest::hugeScreenGif() << QByteArray("gif") << QSize(16383, 16383) << 0;
        // The size covers the screen and the far edge of both images: 10 + 20 = 30 across, 3 + 30
        // = 33 down.
        QTest::newRow("gif image past its screen")      << gif(4, 4, {{0, 0, 2, 2}, {10, 3, 20, 30}}) << QByteArray("gif") << QSize(30, 33) << 0;
        QTest::newRow("gif empty screen")               << gif(0, 0, {{5, 6, 7, 8}}) << QByteArray("gif") << QSize(12, 14) << 0;
        QTest::newRow("gif without image")              << gif(40, 40, {}) << QByteArray("gif") << QSize() << 0;
        // Byte 19 is the comma, and left and top take bytes 20 to 23, so a cut to 25 bytes ends
        // halfway through the image's width.
        QTest::newRow("gif cut in its image")           << gif(4, 4, {{0, 0, 2, 2}}).left(25) << QByteArray("gif") << QSize() << 0;
        QTest::newRow("bmp")                            << saved("BMP", QSize(8, 5)) << QByteArray("bmp") << QSize(8, 5) << 0;
        QTest::newRow("bmp stored top down")            << KSTest::topDownBmp() << QByteArray("bmp") << QSize(4096, 60000) << 0;
        QTest::newRow("bmp v5 header")                  << bmp(124, 300, -200) << QByteArray("bmp") << QSize(300, 200) << 0;
        // The height must be read as signed 16-bit: unsigned, -200 would come out as 65336.
        QTest::newRow("bmp old 16-bit header")          << bmp(12, 300, -200) << QByteArray("bmp") << QSize(300, 200) << 0;
        // INT_MIN has no positive counterpart in an int, so plain negation would overflow; INT_MAX
        // is expected instead.
        QTest::newRow("bmp lowest height")              << bmp(40, 1, INT_MIN) << QByteArray("bmp") << QSize(1, INT_MAX) << 0;
        // The height spans bytes 22 to 25, so 24 bytes keep only half of it.
        QTest::newRow("bmp cut in its header")          << bmp(40, 300, 200).left(24) << QByteArray("bmp") << QSize() << 0;
        QTest::newRow("bmp of no width")                << bmp(40, 0, 200) << QByteArray("bmp") << QSize() << 0;
        QTest::newRow("svg")                            << QByteArray("<svg/>") << QByteArray() << QSize() << 0;
        QTest::newRow("empty")                          << QByteArray() << QByteArray() << QSize() << 0;
        // clang-format on
    }
    void header()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        QFETCH(int, scans);
        const KS::PictureHeader header = KS::readPictureHeader(bytes);
        QCOMPARE(header.format, format);
        QCOMPARE(header.size, size);
        QCOMPARE(header.scans, scans);
    }
};

QTEST_MAIN(TestPictureHeader)
#include "tst_picture_header.moc"
