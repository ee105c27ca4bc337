#pragma once

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>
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

// A PNG picture of one colour, side × side pixels of palette index 0, written by
// hand: its pixel data is the same whatever the colour, so that the large
// pictures of a hostile text cost one compression and no encoding.
inline QByteArray flatPng(int side, QRgb color, const QByteArray& compressedRows)
{
    const auto crc32 = [](const QByteArray& bytes) {
        quint32 crc = 0xffffffffu;
        for (const char byte : bytes) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        return crc ^ 0xffffffffu;
    };
    const auto chunk = [&crc32](const char* type, const QByteArray& data) {
        QByteArray typed = QByteArray(type) + data;
        char length[4];
        char crc[4];
        qToBigEndian<quint32>(quint32(data.size()), length);
        qToBigEndian<quint32>(crc32(typed), crc);
        return QByteArray(length, 4) + typed + QByteArray(crc, 4);
    };
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(side), header.data());
    qToBigEndian<quint32>(quint32(side), header.data() + 4);
    header[8] = 8; // bits per index
    header[9] = 3; // palette colours
    QByteArray palette;
    palette.append(char(qRed(color))).append(char(qGreen(color))).append(char(qBlue(color)));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("PLTE", palette) +
           chunk("IDAT", compressedRows) + chunk("IEND", QByteArray());
}

// Rich text holding `count` different side × side pictures as data: URLs, each
// shown at shown × shown. Ten of 4096 shown at 32 took seconds at every paint
// when each size query and paint decoded them again.
inline QString largePicturesHtml(int count, int side, int shown)
{
    // Each row: no filter, then one index byte per pixel. qCompress puts the
    // length before the zlib stream a PNG holds.
    const QByteArray rows = qCompress(QByteArray(side * (side + 1), '\0')).mid(4);
    QString html = QStringLiteral("<p>Pictures</p>");
    for (int i = 0; i < count; ++i) {
        const QRgb color = qRgb(40 + 20 * (i % 10), 200 - 15 * (i % 13), (37 * i) % 256);
        html += QStringLiteral("<img src=\"data:image/png;base64,%1\" width=\"%2\" height=\"%2\">")
                    .arg(QString::fromLatin1(flatPng(side, color, rows).toBase64()))
                    .arg(shown);
    }
    return html + QStringLiteral("<p>after them</p>");
}

} // namespace KSTest
