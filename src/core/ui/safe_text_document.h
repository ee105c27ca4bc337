#pragma once

#include <QTextDocument>

class QTextEdit;

namespace KSUI {

// A document that loads images and style sheets only from the application's
// resources ("qrc:" or ":/") and "data:" URLs, never from local files or the network:
// rich text shown here may come from a server or a message.
class SafeTextDocument : public QTextDocument
{
    Q_OBJECT
public:
    using QTextDocument::QTextDocument;
    static bool isAllowed(const QUrl& name);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// Gives the edit a SafeTextDocument in place of its default one.
void useSafeDocument(QTextEdit* edit);

} // namespace KSUI
