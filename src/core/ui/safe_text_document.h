#pragma once

#include <QHash>
#include <QImage>
#include <QTextDocument>
#include <QUrl>
#include <QVector>

#include <list>

class QTextEdit;

namespace KSUI {

// A document for rich text that may come from a server, a package or a message.
// It loads images only from the application's resources ("qrc:" or ":/") and
// "data:" URLs, and style sheets only from the resources; it opens no local file
// and no URL. Every image it does not load is a small blank placeholder: an
// image the document gives nothing for is read by Qt straight from its name,
// file or FIFO alike.
// A "data:" picture is decoded only from PNG, JPEG, GIF or BMP bytes, formats
// that name nothing outside themselves (an SVG loads the files it names).
// Its header is read first: a picture whose size it does not give, larger than
// kMaxImageSide on a side or than what is left of the content's kMaxPixels, or
// a JPEG of more than kMaxJpegScans scans, is a placeholder and never decoded.
// Every picture decoded takes its pixels from kMaxPixels, shown or failed.
// Qt asks for a picture at every size query and paint: each is decoded once,
// kept at the size it is drawn (a 4096 x 4096 picture shown at 32 x 32 keeps
// 4 KiB), and kept while the content lasts.
// All documents together keep at most kMaxKeptBytes of decoded pictures: past
// it, the least recently asked for go, and are decoded again when asked.
class SafeTextDocument : public QTextDocument
{
    Q_OBJECT
public:
    static constexpr int kMaxImageSide = 4096;
    static constexpr qint64 kMaxPixels = qint64(4096) * 4096;
    static constexpr qint64 kMaxKeptBytes = qint64(256) * 1024 * 1024;
    // Encoders write about ten scans (libjpeg's progressive scripts 6 to 18 for
    // one to four components, 60 for ten); each scan is one more pass over the
    // whole picture, so thousands of tiny ones hold the window for seconds.
    static constexpr int kMaxJpegScans = 100;
    // The widest and highest a picture is drawn. Qt lays text out in fixed point
    // that overflows near 3.3e7 px, and a width given alone is multiplied by the
    // picture's own shape (up to 4096 to 1): text that draws a picture larger is
    // bounded to this before it is laid out.
    static constexpr qreal kMaxDrawnSide = 16384;

    explicit SafeTextDocument(QObject* parent = nullptr);
    ~SafeTextDocument() override;
    static bool isAllowed(const QUrl& name);
    // The size the picture's own bytes give, read without decoding; invalid
    // when they give none, and the document shows a placeholder.
    static QSize pictureSize(const QUrl& name);
    // What is shown in place of an image that is not loaded.
    static QImage placeholderImage();
    // Pictures decoded for the present content.
    int decodeCount() const { return m_decodes; }
    // The bytes of decoded pictures that all documents keep.
    static qint64 keptBytes();

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    friend struct KeptPictures;
    struct KeptEntry
    {
        SafeTextDocument* document;
        QUrl name;
        qint64 bytes;
    };
    struct Picture
    {
        QImage image;
        // The size the picture's header gives, and the size it was decoded at.
        QSize full;
        QSize asked;
        // Its place in the shared budget, when it is a decoded picture.
        std::list<KeptEntry>::iterator place;
        bool kept = false;
    };
    // A size the text gives an image; negative for a side it leaves to the picture.
    struct DrawnSize
    {
        qreal width;
        qreal height;
    };

    void forgetPictures();
    QImage pictureFor(const QUrl& name);
    void readDrawnSizes();
    QSize keptSize(const QUrl& name, const QSize& full) const;

    // Guarded by the shared budget's lock: another document may drop from it.
    QHash<QUrl, Picture> m_pictures;
    // The pixels each decoded picture took from kMaxPixels, kept when the
    // picture itself is dropped so that decoding it again costs nothing more.
    QHash<QUrl, qint64> m_decodedPixels;
    // Every size each image is drawn at, read again after the text changed.
    QHash<QUrl, QVector<DrawnSize>> m_drawnSizes;
    bool m_drawnSizesStale = true;
    qint64 m_pixels = 0;
    int m_decodes = 0;
};

// Gives the edit (or browser) a SafeTextDocument in place of its default one.
void useSafeDocument(QTextEdit* edit);

} // namespace KSUI
