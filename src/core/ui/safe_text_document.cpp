#include "core/ui/safe_text_document.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTextEdit>
#include <QUrl>

namespace KSUI {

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

// Decodes the picture when it takes at most `room` pixels; null otherwise.
QImage readImage(QIODevice* device, qint64 room, int* decodes)
{
    QImageReader reader(device);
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
        return readImage(&file, room, decodes);
    }
    QByteArray bytes = imageDataBytes(name);
    if (bytes.isEmpty())
        return QImage();
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    return readImage(&buffer, room, decodes);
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

void SafeTextDocument::forgetPictures()
{
    m_pictures.clear();
    m_pixels = 0;
    m_decodes = 0;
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
    if (type == QTextDocument::ImageResource) {
        const auto kept = m_pictures.constFind(name);
        if (kept != m_pictures.cend())
            return *kept;
        QImage image = isAllowed(name) ? loadImage(name, kMaxPixels - m_pixels, &m_decodes) : QImage();
        if (image.isNull())
            image = placeholderImage();
        else
            m_pixels += qint64(image.width()) * image.height();
        m_pictures.insert(name, image);
        return image;
    }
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
