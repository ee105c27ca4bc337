#include "core/ui/safe_text_document.h"

#include "core/image/picture_header.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextFormat>
#include <QUrl>

#include <functional>

namespace KSUI {

// The decoded pictures of all documents, least recently asked for first.
struct KeptPictures
{
    using Entry = SafeTextDocument::KeptEntry;

    QMutex mutex;
    std::list<Entry> order;
    qint64 bytes = 0;

    // Never destroyed: a document may outlive the statics at exit.
    static KeptPictures& instance()
    {
        static KeptPictures* const kept = new KeptPictures;
        return *kept;
    }

    void touch(std::list<Entry>::iterator place) { order.splice(order.end(), order, place); }

    void add(SafeTextDocument* document, const QUrl& name, SafeTextDocument::Picture* picture)
    {
        const qint64 size = picture->image.sizeInBytes();
        picture->place = order.insert(order.end(), Entry{document, name, size});
        picture->kept = true;
        bytes += size;
        // The newest picture stays: one picture alone is within the budget.
        while (bytes > SafeTextDocument::kMaxKeptBytes && order.size() > 1) {
            const Entry oldest = order.front();
            order.pop_front();
            bytes -= oldest.bytes;
            oldest.document->m_pictures.remove(oldest.name);
        }
    }

    void remove(const SafeTextDocument::Picture& picture)
    {
        if (!picture.kept)
            return;
        bytes -= picture.place->bytes;
        order.erase(picture.place);
    }
};

namespace {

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

// The bytes of a "data:image/..." URL, or their first `prefix` characters of
// text when not negative; empty for any other media type.
QByteArray imageDataBytes(const QUrl& name, int prefix = -1)
{
    const QByteArray text = name.path(QUrl::FullyEncoded).toLatin1();
    const int comma = text.indexOf(',');
    if (comma < 0)
        return QByteArray();
    const QByteArray header = text.left(comma).toLower();
    if (!header.startsWith("image/"))
        return QByteArray();
    const QByteArray payload = QByteArray::fromPercentEncoding(text.mid(comma + 1, prefix));
    if (!header.endsWith(";base64"))
        return payload;
    // Whole groups of four only: a cut group would decode to a wrong byte.
    return QByteArray::fromBase64(prefix < 0 ? payload : payload.left(payload.size() / 4 * 4));
}

bool fits(const QSize& size, qint64 room)
{
    return size.isValid() && size.width() <= SafeTextDocument::kMaxImageSide &&
           size.height() <= SafeTextDocument::kMaxImageSide && qint64(size.width()) * size.height() <= room;
}

// A picture as read: null when refused or broken. `cost` is the pixels its
// decoding went through, 0 when it was refused before decoding.
struct Decoded
{
    QImage image;
    QSize full;
    // The size asked of the decoder.
    QSize kept;
    qint64 cost = 0;
};

// Reads the picture when its size is known and fits in `room`, at the size
// `keep` gives for its full size. With a format, only that format's reader is
// asked, and the size is the header's: the reader's own may be smaller than the
// canvas it allocates, or unknown.
Decoded readImage(QIODevice* device, const KS::PictureHeader& header, qint64 room,
                  const std::function<QSize(const QSize&)>& keep, int* decodes)
{
    Decoded decoded;
    QImageReader reader(device, header.format);
    reader.setAutoDetectImageFormat(header.format.isEmpty());
    decoded.full = header.format.isEmpty() ? reader.size() : header.size;
    if (!fits(decoded.full, room) || header.scans > SafeTextDocument::kMaxJpegScans)
        return decoded;
    decoded.kept = keep(decoded.full);
    if (decoded.kept != decoded.full)
        reader.setScaledSize(decoded.kept);
    ++*decodes;
    decoded.cost = qint64(decoded.full.width()) * decoded.full.height();
    const QImage image = reader.read();
    // The decoder gives no more than the header said.
    if (image.width() <= decoded.kept.width() && image.height() <= decoded.kept.height())
        decoded.image = image;
    // Qt scales a palette picture pixel by pixel at every paint (seconds for a
    // large one drawn big): converted once, it paints as fast as a photo.
    if (decoded.image.colorCount() > 0)
        decoded.image = decoded.image.convertToFormat(
            decoded.image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return decoded;
}

// The bytes of a picture the document may show, with their header.
QByteArray pictureBytes(const QUrl& name, KS::PictureHeader* header)
{
    QByteArray bytes;
    if (isResource(name)) {
        QFile file(resourcePath(name));
        // The resource engine answers for ":/" names only: nothing on disk is read.
        if (!file.fileName().startsWith(QLatin1String(":/")) || !file.open(QIODevice::ReadOnly))
            return QByteArray();
        bytes = file.readAll();
    } else if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0) {
        bytes = imageDataBytes(name);
    }
    *header = KS::readPictureHeader(bytes);
    // The media type is the sender's word: the bytes say what is decoded. Our
    // own resources may hold other formats, sized by their reader.
    if (header->format.isEmpty() && !isResource(name))
        return QByteArray();
    return bytes;
}

Decoded loadImage(const QUrl& name, qint64 room, const std::function<QSize(const QSize&)>& keep, int* decodes)
{
    KS::PictureHeader header;
    QByteArray bytes = pictureBytes(name, &header);
    if (bytes.isEmpty())
        return Decoded();
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return Decoded();
    return readImage(&buffer, header, room, keep, decodes);
}

// The logical size Qt lays an image out at, for a picture of `full` pixels.
QSizeF drawnAt(const QSizeF& given, const QSize& full)
{
    QSizeF size = given;
    if (size.width() < 0 && size.height() < 0)
        return QSizeF(full);
    if (size.width() < 0)
        size.setWidth(size.height() * full.width() / full.height());
    if (size.height() < 0)
        size.setHeight(size.width() * full.height() / full.width());
    return size;
}

// Device pixels per logical pixel the text may be painted at. The layout's paint
// device is not asked: asking for the layout creates it, which lays the text
// out and asks for the picture being decoded.
qreal deviceScale()
{
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app ? app->devicePixelRatio() : 1;
}

} // namespace

SafeTextDocument::SafeTextDocument(QObject* parent) : QTextDocument(parent)
{
    connect(this, &QTextDocument::contentsChange, this, [this](int from, int, int added) {
        // New content (setHtml, setPlainText, clear) first empties the document:
        // the old content's pictures and the pixels they took go with it.
        if (from == 0 && added == 0 && isEmpty())
            forgetPictures();
        // An edit may draw a picture at another size.
        m_drawnSizesStale = true;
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
    for (const Picture& picture : qAsConst(m_pictures))
        kept.remove(picture);
    m_pictures.clear();
    m_decodedPixels.clear();
    m_drawnSizes.clear();
    m_drawnSizesStale = true;
    m_pixels = 0;
    m_decodes = 0;
}

qint64 SafeTextDocument::keptBytes()
{
    KeptPictures& kept = KeptPictures::instance();
    QMutexLocker lock(&kept.mutex);
    return kept.bytes;
}

void SafeTextDocument::readDrawnSizes()
{
    m_drawnSizesStale = false;
    m_drawnSizes.clear();
    // The formats in use only: a format the text no longer uses (one bounded
    // after reading) stays in the document's list.
    QVector<QTextImageFormat> images;
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                images.append(format.toImageFormat());
        }
    }
    for (const QTextImageFormat& image : images) {
        // Named as Qt names it when it asks for the picture.
        QString text = image.name();
        if (text.startsWith(QLatin1String(":/")))
            text.prepend(QLatin1String("qrc"));
        m_drawnSizes[baseUrl().resolved(QUrl(text))].append(
            DrawnSize{image.hasProperty(QTextFormat::ImageWidth) ? image.width() : -1,
                      image.hasProperty(QTextFormat::ImageHeight) ? image.height() : -1});
    }
    // A picture kept at another size than it is now drawn is decoded again.
    KeptPictures& kept = KeptPictures::instance();
    QMutexLocker lock(&kept.mutex);
    for (auto it = m_pictures.begin(); it != m_pictures.end();) {
        if (it->kept && keptSize(it.key(), it->full) != it->asked) {
            kept.remove(*it);
            it = m_pictures.erase(it);
        } else {
            ++it;
        }
    }
}

QSize SafeTextDocument::keptSize(const QUrl& name, const QSize& full) const
{
    const auto uses = m_drawnSizes.constFind(name);
    // A picture not drawn by an image of the text (a table's background) is kept whole.
    if (uses == m_drawnSizes.cend())
        return full;
    // Bounded by the picture while still real: text may draw it at 1e30 or NaN
    // pixels, which no int holds. A side past the picture's, infinite or NaN
    // keeps it whole; none is kept at less than a pixel.
    const auto side = [](qreal drawn, int whole) {
        if (!(drawn < whole))
            return whole;
        return drawn >= 1 ? qRound(drawn) : 1;
    };
    const qreal scale = deviceScale();
    QSize kept(1, 1);
    for (const DrawnSize& use : *uses) {
        const QSizeF drawn = drawnAt(QSizeF(use.width, use.height), full) * scale;
        kept = kept.expandedTo(QSize(side(drawn.width(), full.width()), side(drawn.height(), full.height())));
    }
    return kept;
}

QImage SafeTextDocument::pictureFor(const QUrl& name)
{
    if (m_drawnSizesStale)
        readDrawnSizes();
    KeptPictures& kept = KeptPictures::instance();
    {
        QMutexLocker lock(&kept.mutex);
        const auto found = m_pictures.constFind(name);
        if (found != m_pictures.cend()) {
            if (found->kept)
                kept.touch(found->place);
            return found->image;
        }
    }
    // A picture dropped for the shared budget is decoded again within the room
    // it took the first time.
    const auto before = m_decodedPixels.constFind(name);
    const bool again = before != m_decodedPixels.cend();
    const qint64 room = again ? *before : kMaxPixels - m_pixels;
    Decoded decoded;
    if (isAllowed(name))
        decoded = loadImage(
            name, room, [this, &name](const QSize& full) { return keptSize(name, full); }, &m_decodes);
    if (!again) {
        // A picture that failed after decoding cost as much as one shown.
        m_pixels += decoded.cost;
        if (!decoded.image.isNull())
            m_decodedPixels.insert(name, decoded.cost);
    }
    Picture picture;
    picture.full = decoded.full;
    picture.asked = decoded.kept;
    picture.image = decoded.image.isNull() ? placeholderImage() : decoded.image;
    QMutexLocker lock(&kept.mutex);
    // Copied first: keeping it may drop pictures of this document too.
    const QImage image = picture.image;
    Picture& placed = *m_pictures.insert(name, picture);
    if (!decoded.image.isNull())
        kept.add(this, name, &placed);
    return image;
}

QSize SafeTextDocument::pictureSize(const QUrl& name)
{
    if (!isAllowed(name))
        return QSize();
    // A header is at the start: a picture's size is read from its first bytes
    // when they give it, not from the whole URL decoded.
    if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0) {
        const KS::PictureHeader start = KS::readPictureHeader(imageDataBytes(name, 4096));
        // A GIF's later images may be larger than its screen: read whole.
        if (start.format != "gif" && !start.format.isEmpty() && start.size.isValid())
            return start.size;
    }
    KS::PictureHeader header;
    QByteArray bytes = pictureBytes(name, &header);
    if (!header.format.isEmpty())
        return header.size;
    QBuffer buffer(&bytes);
    if (bytes.isEmpty() || !buffer.open(QIODevice::ReadOnly))
        return QSize();
    return QImageReader(&buffer).size();
}

bool SafeTextDocument::isAllowed(const QUrl& name)
{
    return isResource(name) || name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0;
}

QImage SafeTextDocument::placeholderImage()
{
    // One image shared by every placeholder: a text of many refused pictures
    // holds one.
    static const QImage placeholder = [] {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setPen(QColor(0xb0, 0xb0, 0xb0));
        painter.drawRect(0, 0, 15, 15);
        return image;
    }();
    return placeholder;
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
