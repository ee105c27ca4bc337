#pragma once

#include "support/hostile_images.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtMath>

namespace KSTest {

// A picture of one colour and the given size, as a PNG data: URL.
inline QString flatPicture(const QSize& size, QRgb color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return dataUrl(encodedPicture(image, "PNG"), QStringLiteral("image/png"));
}

// The size the text's layout gives the first image of the document, as Qt
// draws it on the layout's paint device; invalid when there is no image.
inline QSizeF drawnImageSize(QTextDocument* document)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextObjectInterface* handler =
                document->documentLayout()->handlerForObject(QTextFormat::ImageObject);
            return handler ? handler->intrinsicSize(document, fragment.position(), fragment.charFormat())
                           : QSizeF();
        }
    }
    return QSizeF();
}

// The colour the edit shows just inside the top left corner of its text, where
// a picture that starts the text is drawn.
inline QRgb colourAtTextStart(QTextEdit* edit)
{
    const int inside = qCeil(edit->document()->documentMargin()) + 2;
    return edit->viewport()->grab(QRect(inside, inside, 1, 1)).toImage().pixel(0, 0);
}

} // namespace KSTest
