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
// Qt asks for a picture at every size query and paint: each is decoded once
// and kept while the content lasts, and all the pictures of one content
// together decode at most kMaxPixels pixels; the rest are placeholders.
class SafeTextDocument : public QTextDocument
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxPixels = qint64(4096) * 4096;

    explicit SafeTextDocument(QObject* parent = nullptr);
    static bool isAllowed(const QUrl& name);
    // What is shown in place of an image that is not loaded.
    static QImage placeholderImage();
    // Pictures decoded for the present content.
    int decodeCount() const { return m_decodes; }

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void forgetPictures();

    QHash<QUrl, QImage> m_pictures;
    qint64 m_pixels = 0;
    int m_decodes = 0;
};

// Gives the edit (or browser) a SafeTextDocument in place of its default one.
void useSafeDocument(QTextEdit* edit);

} // namespace KSUI
