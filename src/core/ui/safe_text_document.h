#pragma once

#include <QHash>
#include <QImage>
#include <QTextDocument>
#include <QUrl>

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
// Qt asks for a picture at every size query and paint: each is decoded once
// and kept while the content lasts, and all the pictures of one content
// together decode at most kMaxPixels pixels; the rest are placeholders.
// All documents together keep at most kMaxKeptBytes of decoded pictures: past
// it, the least recently asked for go, and are decoded again when asked.
class SafeTextDocument : public QTextDocument
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxPixels = qint64(4096) * 4096;
    static constexpr qint64 kMaxKeptBytes = qint64(256) * 1024 * 1024;

    explicit SafeTextDocument(QObject* parent = nullptr);
    ~SafeTextDocument() override;
    static bool isAllowed(const QUrl& name);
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
    void forgetPictures();
    QImage pictureFor(const QUrl& name);

    // Guarded by the shared budget's lock: another document may drop from it.
    QHash<QUrl, QImage> m_pictures;
    // The pixels each decoded picture took from kMaxPixels, kept when the
    // picture itself is dropped so that decoding it again costs nothing more.
    QHash<QUrl, qint64> m_decodedPixels;
    qint64 m_pixels = 0;
    int m_decodes = 0;
};

// Gives the edit (or browser) a SafeTextDocument in place of its default one.
void useSafeDocument(QTextEdit* edit);

} // namespace KSUI
