#pragma once

#include <QTextDocument>

class QTextEdit;

namespace KSUI {

// A document for rich text that may come from a server, a package or a message.
// It loads images only from the application's resources ("qrc:" or ":/") and
// "data:" URLs, and style sheets only from the resources; it opens no local file
// and no URL. Every image it does not load is a small blank placeholder: an
// image the document gives nothing for is read by Qt straight from its name,
// file or FIFO alike.
class SafeTextDocument : public QTextDocument
{
    Q_OBJECT
public:
    using QTextDocument::QTextDocument;
    static bool isAllowed(const QUrl& name);
    // What is shown in place of an image that is not loaded.
    static QImage placeholderImage();

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// Gives the edit (or browser) a SafeTextDocument in place of its default one.
void useSafeDocument(QTextEdit* edit);

} // namespace KSUI
