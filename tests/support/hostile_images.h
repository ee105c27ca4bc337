#pragma once

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QImageWriter>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>
#include <QVector>
#include <QtEndian>

#include <atomic>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace KSTest {

// A FIFO with a writer thread that notes the first open of anyone else, gives it
// end-of-file at once and leaves an empty file in the FIFO's place.
class FifoWatch
{
public:
    FifoWatch(const QString& label, const QString& path) : m_label(label), m_path(QFile::encodeName(path))
    {
        if (::mkfifo(m_path.constData(), 0600) != 0)
            return;
        m_ready = true;
        m_thread = std::thread([this] {
            const int fd = ::open(m_path.constData(), O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                return;
            // The reader waits for this close, so `m_ended` cannot change
            // meanwhile unless the reader is end() itself.
            if (!m_ended.load()) {
                ++m_opens;
                // Later opens find an empty file: a loader that retries on
                // every layout must not wait for a writer any more.
                const QByteArray spare = m_path + ".empty";
                const int empty = ::open(spare.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                if (empty >= 0)
                    ::close(empty);
                ::rename(spare.constData(), m_path.constData());
            }
            ::close(fd);
        });
    }

    ~FifoWatch() { end(); }

    bool isReady() const { return m_ready; }
    const QString& label() const { return m_label; }

    // Stops the writer by opening the FIFO itself; 1 when someone else opened it.
    int end()
    {
        if (!m_thread.joinable())
            return m_opens;
        m_ended = true;
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        m_thread.join();
        if (fd >= 0)
            ::close(fd);
        return m_opens;
    }

private:
    QString m_label;
    QByteArray m_path;
    std::thread m_thread;
    std::atomic<bool> m_ended{false};
    std::atomic<int> m_opens{0};
    bool m_ready = false;
};

// Image sources that server text may name, each watched: FIFOs named by a plain
// path, a file:// URL, a relative name, a table background and a "qrc:" URL (a
// resource the program does not hold, which a careless loader reads as the
// relative path "qrc:/..."; the working directory is moved to a folder holding
// it), and a port listening on 127.0.0.1 behind an http:// URL. A FIFO cannot
// hang the reader: a writer thread answers every open with an empty stream.
class HostileImages
{
public:
    HostileImages();
    ~HostileImages();
    HostileImages(const HostileImages&) = delete;
    HostileImages& operator=(const HostileImages&) = delete;

    bool isReady() const { return m_ready; }
    // Rich text naming every source, with some text around the images.
    QString html() const;
    // Ends the watch: the sources something opened or connected to, empty when none.
    QStringList touched();

private:
    QTemporaryDir m_dir;
    QString m_previousDir;
    std::vector<std::unique_ptr<FifoWatch>> m_fifos;
    std::unique_ptr<QTcpServer> m_server;
    QStringList m_touched;
    bool m_ready = false;
    bool m_ended = false;
};

inline HostileImages::HostileImages()
{
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkdir(QStringLiteral("qrc:")))
        return;
    const auto watch = [this](const QString& label, const QString& name) {
        m_fifos.push_back(std::make_unique<FifoWatch>(label, m_dir.filePath(name)));
        return m_fifos.back()->isReady();
    };
    if (!watch(QStringLiteral("path"), QStringLiteral("plain.png")) ||
        !watch(QStringLiteral("file://"), QStringLiteral("url.png")) ||
        !watch(QStringLiteral("relative"), QStringLiteral("relative.png")) ||
        !watch(QStringLiteral("background"), QStringLiteral("background.png")) ||
        !watch(QStringLiteral("qrc:"), QStringLiteral("qrc:/probe.png")))
        return;
    m_server = std::make_unique<QTcpServer>();
    if (!m_server->listen(QHostAddress::LocalHost))
        return;
    m_previousDir = QDir::currentPath();
    m_ready = QDir::setCurrent(m_dir.path());
}

inline HostileImages::~HostileImages()
{
    touched();
}

inline QString HostileImages::html() const
{
    return QStringLiteral("<p>Before <b>the</b> pictures</p>"
                          "<img src=\"%1\" alt=\"path\"><img src=\"%2\"><img src=\"relative.png\">"
                          "<table background=\"%3\"><tr><td>cell</td></tr></table>"
                          "<img src=\"qrc:/probe.png\"><img src=\"http://127.0.0.1:%4/p.png\">"
                          "<p>after them</p>")
        .arg(m_dir.filePath(QStringLiteral("plain.png")),
             QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("url.png"))).toString(),
             m_dir.filePath(QStringLiteral("background.png")),
             QString::number(m_server ? m_server->serverPort() : 0));
}

inline QStringList HostileImages::touched()
{
    if (m_ended)
        return m_touched;
    m_ended = true;
    for (const auto& fifo : m_fifos) {
        if (fifo->end() > 0)
            m_touched << fifo->label();
    }
    if (m_server && m_server->waitForNewConnection(0))
        m_touched << QStringLiteral("http://");
    if (!m_previousDir.isEmpty())
        QDir::setCurrent(m_previousDir);
    return m_touched;
}

// A picture's bytes as a data: URL under the given media type.
inline QString dataUrl(const QByteArray& bytes, const QString& mediaType)
{
    return QStringLiteral("data:%1;base64,%2").arg(mediaType, QString::fromLatin1(bytes.toBase64()));
}

// The image's bytes in the given format, as Qt writes it.
inline QByteArray encodedPicture(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A PNG chunk: its length, type, data and CRC.
inline QByteArray pngChunk(const char* type, const QByteArray& data)
{
    const QByteArray typed = QByteArray(type) + data;
    quint32 crc = 0xffffffffu;
    for (const char byte : typed) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    char length[4];
    char sum[4];
    qToBigEndian<quint32>(quint32(data.size()), length);
    qToBigEndian<quint32>(crc ^ 0xffffffffu, sum);
    return QByteArray(length, 4) + typed + QByteArray(sum, 4);
}

// A PNG picture of one colour, side × side pixels of palette index 0, written by
// hand: its pixel data is the same whatever the colour, so that the large
// pictures of a hostile text cost one compression and no encoding.
inline QByteArray flatPng(int side, QRgb color, const QByteArray& compressedRows)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(side), header.data());
    qToBigEndian<quint32>(quint32(side), header.data() + 4);
    header[8] = 8; // bits per index
    header[9] = 3; // palette colours
    QByteArray palette;
    palette.append(char(qRed(color))).append(char(qGreen(color))).append(char(qBlue(color)));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("PLTE", palette) +
           pngChunk("IDAT", compressedRows) + pngChunk("IEND", QByteArray());
}

// A PNG picture of one colour, side × side pixels of 24 bits, as a photo
// decodes: 4 bytes a pixel once decoded. The first row gives the colour and
// the difference 0 across, each other row the difference 0 from the one above.
inline QByteArray flatRgbPng(int side, QRgb color)
{
    const int stride = 3 * side + 1;
    QByteArray rows(side * stride, '\0');
    rows[0] = 1; // "Sub"
    rows[1] = char(qRed(color));
    rows[2] = char(qGreen(color));
    rows[3] = char(qBlue(color));
    for (int y = 1; y < side; ++y)
        rows[y * stride] = 2; // "Up"
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(side), header.data());
    qToBigEndian<quint32>(quint32(side), header.data() + 4);
    header[8] = 8; // bits per sample
    header[9] = 2; // red, green, blue
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", qCompress(rows, 1).mid(4)) + pngChunk("IEND", QByteArray());
}

// `count` different side × side PNG pictures as data: URLs.
inline QStringList largePictureSources(int count, int side)
{
    // Each row: no filter, then one index byte per pixel. qCompress puts the
    // length before the zlib stream a PNG holds.
    const QByteArray rows = qCompress(QByteArray(side * (side + 1), '\0')).mid(4);
    QStringList sources;
    for (int i = 0; i < count; ++i) {
        const QRgb color = qRgb(40 + 20 * (i % 10), 200 - 15 * (i % 13), (37 * i) % 256);
        sources << dataUrl(flatPng(side, color, rows), QStringLiteral("image/png"));
    }
    return sources;
}

// Rich text holding `count` different side × side pictures as data: URLs, each
// shown at shown × shown. Ten of 4096 shown at 32 took seconds at every paint
// when each size query and paint decoded them again.
inline QString largePicturesHtml(int count, int side, int shown)
{
    QString html = QStringLiteral("<p>Pictures</p>");
    for (const QString& source : largePictureSources(count, side))
        html += QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%2\">").arg(source).arg(shown);
    return html + QStringLiteral("<p>after them</p>");
}

// A 43-byte GIF of one 1 × 1 image on a 16383 × 16383 screen (the largest its
// decoder allocates): its reader gives the image's size, and the decoder
// paints the whole screen (1 GiB).
inline QByteArray hugeScreenGif()
{
    return QByteArray("GIF89a"
                      "\xff\x3f\xff\x3f\x80\x00\x00" // screen, a 2-colour table
                      "\xff\xff\xff\x00\x00\x00"
                      "\x21\xf9\x04\x01\x00\x00\x00\x00"         // transparent index 0
                      "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00" // 1 × 1 at 0, 0
                      "\x02\x02\x44\x01\x00\x3b",
                      43);
}

// A 118-byte BMP of 4096 × 60000 24-bit pixels stored top down (a negative
// height), of which it holds the first 64 bytes: its reader gives no size, and
// the decoder allocates them all (938 MiB).
inline QByteArray topDownBmp()
{
    QByteArray bytes(118, '\0');
    char* b = bytes.data();
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian<quint32>(118, b + 2);
    qToLittleEndian<quint32>(54, b + 10);  // pixels right after the header
    qToLittleEndian<quint32>(40, b + 14);  // Windows header
    qToLittleEndian<qint32>(4096, b + 18); // width
    qToLittleEndian<qint32>(-60000, b + 22);
    qToLittleEndian<quint16>(1, b + 26);  // planes
    qToLittleEndian<quint16>(24, b + 28); // bits per pixel
    return bytes;
}

// The [start, end) byte ranges of a JPEG's scans: each start-of-scan segment
// with the entropy-coded data after it, up to the next marker that is not a
// restart.
inline QVector<QPair<int, int>> jpegScans(const QByteArray& jpeg)
{
    QVector<QPair<int, int>> scans;
    int pos = 2;
    while (pos + 4 <= jpeg.size() && quint8(jpeg[pos]) == 0xff) {
        const quint8 marker = quint8(jpeg[pos + 1]);
        if (marker == 0xd9)
            break;
        const int length = qFromBigEndian<quint16>(jpeg.constData() + pos + 2);
        if (marker != 0xda) {
            pos += 2 + length;
            continue;
        }
        int end = pos + 2 + length;
        while (end + 1 < jpeg.size() && !(quint8(jpeg[end]) == 0xff && quint8(jpeg[end + 1]) != 0 &&
                                          (quint8(jpeg[end + 1]) < 0xd0 || quint8(jpeg[end + 1]) > 0xd7)))
            ++end;
        scans.append(qMakePair(pos, end));
        pos = end;
    }
    return scans;
}

// A progressive JPEG of one colour, side × side, as an encoder writes it.
inline QByteArray progressiveJpeg(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(qRgb(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    return bytes;
}

// A 4096 × 4096 progressive JPEG whose smallest scan is repeated `repeats`
// times before its end: each scan is one more pass over all its pixels, which
// took 17 s on the window's thread for 10,000 (259 KB).
inline QByteArray repeatedScanJpeg(int repeats)
{
    const QByteArray jpeg = progressiveJpeg(4096);
    QPair<int, int> smallest(0, jpeg.size());
    for (const auto& scan : jpegScans(jpeg)) {
        if (scan.second - scan.first < smallest.second - smallest.first)
            smallest = scan;
    }
    const QByteArray scan = jpeg.mid(smallest.first, smallest.second - smallest.first);
    QByteArray repeated;
    repeated.reserve(scan.size() * repeats);
    for (int i = 0; i < repeats; ++i)
        repeated += scan;
    // Before the end-of-image marker, the last two bytes.
    return jpeg.left(jpeg.size() - 2) + repeated + jpeg.right(2);
}

} // namespace KSTest
