#include "core/ui/safe_text_document.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QTextEdit>
#include <QUrl>

#include <list>

namespace KSUI {

// The decoded pictures of all documents, least recently asked for first.
struct KeptPictures
{
    struct Entry
    {
        SafeTextDocument* document;
        QUrl name;
        qint64 bytes;
    };
    using Key = QPair<const SafeTextDocument*, QUrl>;

    QMutex mutex;
    std::list<Entry> order;
    QHash<Key, std::list<Entry>::iterator> index;
    qint64 bytes = 0;

    // Never destroyed: a document may outlive the statics at exit.
    static KeptPictures& instance()
    {
        static KeptPictures* const kept = new KeptPictures;
        return *kept;
    }

    void touch(const SafeTextDocument* document, const QUrl& name)
    {
        const auto found = index.constFind(Key(document, name));
        if (found != index.cend())
            order.splice(order.end(), order, *found);
    }

    void add(SafeTextDocument* document, const QUrl& name, qint64 size)
    {
        index.insert(Key(document, name), order.insert(order.end(), Entry{document, name, size}));
        bytes += size;
        // The newest picture stays: one picture alone is within the budget.
        while (bytes > SafeTextDocument::kMaxKeptBytes && order.size() > 1) {
            const Entry& oldest = order.front();
            oldest.document->m_pictures.remove(oldest.name);
            remove(oldest.document, oldest.name);
        }
    }

    void remove(const SafeTextDocument* document, const QUrl& name)
    {
        const auto found = index.find(Key(document, name));
        if (found == index.end())
            return;
        bytes -= (*found)->bytes;
        order.erase(*found);
        index.erase(found);
    }
};

namespace {

// An embedded picture larger than this is not decoded.
constexpr int kMaxImageSide = 4096;

bool isResource(const QUrl& name)
{
    return name.scheme().compare(QLatin1String("qrc"), Qt::CaseInsensitive) == 0 ||
           (name.scheme().isEmpty() && name.path().startsWith(QLatin1String(":/")));
}

// The resource's own path, ":/..." whatever the form it was named in.
QString resourcePath(const QUrl& name)
{
    const QString path = name.path();
    if (name.scheme().isEmpty())
        return path;
    return QLatin1Char(':') + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
}

// The bytes of a "data:image/..." URL; empty for any other media type.
QByteArray imageDataBytes(const QUrl& name)
{
    const QByteArray text = name.path(QUrl::FullyEncoded).toLatin1();
    const int comma = text.indexOf(',');
    if (comma < 0)
        return QByteArray();
    const QByteArray header = text.left(comma).toLower();
    if (!header.startsWith("image/"))
        return QByteArray();
    const QByteArray payload = QByteArray::fromPercentEncoding(text.mid(comma + 1));
    return header.endsWith(";base64") ? QByteArray::fromBase64(payload) : payload;
}

// The format of a picture that names nothing outside its own bytes, by its
// signature; empty for any other (SVG, XPM and the like).
QByteArray rasterFormat(const QByteArray& bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (bytes.startsWith("\xff\xd8\xff"))
        return "jpeg";
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return "gif";
    if (bytes.startsWith("BM"))
        return "bmp";
    return QByteArray();
}

// Decodes the picture when it takes at most `room` pixels; null otherwise.
// With a format, only that format's reader is asked.
QImage readImage(QIODevice* device, const QByteArray& format, qint64 room, int* decodes)
{
    QImageReader reader(device, format);
    reader.setAutoDetectImageFormat(format.isEmpty());
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxImageSide || size.height() > kMaxImageSide ||
                           qint64(size.width()) * size.height() > room))
        return QImage();
    ++*decodes;
    const QImage image = reader.read();
    // A format that does not tell its size before decoding is measured after.
    if (image.width() > kMaxImageSide || image.height() > kMaxImageSide ||
        qint64(image.width()) * image.height() > room)
        return QImage();
    return image;
}

QImage loadImage(const QUrl& name, qint64 room, int* decodes)
{
    if (isResource(name)) {
        QFile file(resourcePath(name));
        // The resource engine answers for ":/" names only: nothing on disk is read.
        if (!file.fileName().startsWith(QLatin1String(":/")) || !file.open(QIODevice::ReadOnly))
            return QImage();
        return readImage(&file, QByteArray(), room, decodes);
    }
    QByteArray bytes = imageDataBytes(name);
    // The media type is the sender's word: the bytes say what is decoded.
    const QByteArray format = rasterFormat(bytes);
    if (format.isEmpty())
        return QImage();
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    return readImage(&buffer, format, room, decodes);
}

} // namespace

SafeTextDocument::SafeTextDocument(QObject* parent) : QTextDocument(parent)
{
    // New content (setHtml, setPlainText, clear) first empties the document:
    // the old content's pictures and the pixels they took go with it.
    connect(this, &QTextDocument::contentsChange, this, [this](int from, int, int added) {
        if (from == 0 && added == 0 && isEmpty())
            forgetPictures();
    });
}

SafeTextDocument::~SafeTextDocument()
{
    // The members go before QTextDocument's own teardown, which may still signal.
    disconnect(this, &QTextDocument::contentsChange, this, nullptr);
    forgetPictures();
}

void SafeTextDocument::forgetPictures()
{
    KeptPictures& kept = KeptPictures::instance();
    QMutexLocker lock(&kept.mutex);
    for (auto it = m_pictures.cbegin(); it != m_pictures.cend(); ++it)
        kept.remove(this, it.key());
    m_pictures.clear();
    m_decodedPixels.clear();
    m_pixels = 0;
    m_decodes = 0;
}

qint64 SafeTextDocument::keptBytes()
{
    KeptPictures& kept = KeptPictures::instance();
    QMutexLocker lock(&kept.mutex);
    return kept.bytes;
}

QImage SafeTextDocument::pictureFor(const QUrl& name)
{
    KeptPictures& kept = KeptPictures::instance();
    {
        QMutexLocker lock(&kept.mutex);
        const auto found = m_pictures.constFind(name);
        if (found != m_pictures.cend()) {
            kept.touch(this, name);
            return *found;
        }
    }
    // A picture dropped for the shared budget is decoded again within the room
    // it took the first time.
    const auto before = m_decodedPixels.constFind(name);
    const qint64 room = before != m_decodedPixels.cend() ? *before : kMaxPixels - m_pixels;
    QImage image = isAllowed(name) ? loadImage(name, room, &m_decodes) : QImage();
    const bool decoded = !image.isNull();
    if (!decoded) {
        image = placeholderImage();
    } else if (before == m_decodedPixels.cend()) {
        const qint64 pixels = qint64(image.width()) * image.height();
        m_decodedPixels.insert(name, pixels);
        m_pixels += pixels;
    }
    QMutexLocker lock(&kept.mutex);
    m_pictures.insert(name, image);
    if (decoded)
        kept.add(this, name, image.sizeInBytes());
    return image;
}

bool SafeTextDocument::isAllowed(const QUrl& name)
{
    return isResource(name) || name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0;
}

QImage SafeTextDocument::placeholderImage()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QColor(0xb0, 0xb0, 0xb0));
    painter.drawRect(0, 0, 15, 15);
    return image;
}

QVariant SafeTextDocument::loadResource(int type, const QUrl& name)
{
    // Qt's own loader is never asked: it reads files and follows base URLs.
    if (type == QTextDocument::ImageResource)
        return pictureFor(name);
    if (type == QTextDocument::StyleSheetResource && isResource(name)) {
        QFile file(resourcePath(name));
        if (file.fileName().startsWith(QLatin1String(":/")) &&
            file.open(QIODevice::ReadOnly | QIODevice::Text))
            return QString::fromUtf8(file.readAll());
    }
    return QVariant();
}

void useSafeDocument(QTextEdit* edit)
{
    auto* document = new SafeTextDocument(edit);
    document->setDefaultFont(edit->font());
    edit->setDocument(document);
}

} // namespace KSUI
