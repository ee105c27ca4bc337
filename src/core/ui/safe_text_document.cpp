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

QImage readImage(QIODevice* device)
{
    QImageReader reader(device);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxImageSide || size.height() > kMaxImageSide))
        return QImage();
    return reader.read();
}

QImage loadImage(const QUrl& name)
{
    if (isResource(name)) {
        QFile file(resourcePath(name));
        // The resource engine answers for ":/" names only: nothing on disk is read.
        if (!file.fileName().startsWith(QLatin1String(":/")) || !file.open(QIODevice::ReadOnly))
            return QImage();
        return readImage(&file);
    }
    QByteArray bytes = imageDataBytes(name);
    if (bytes.isEmpty())
        return QImage();
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    return readImage(&buffer);
}

} // namespace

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
        const QImage image = isAllowed(name) ? loadImage(name) : QImage();
        return image.isNull() ? placeholderImage() : image;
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
