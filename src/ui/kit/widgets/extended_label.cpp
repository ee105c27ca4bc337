#include "ui/kit/widgets/extended_label.h"

#include "core/file/file_helpers.h"
#include "core/ui/safe_text_document.h"
#include "core/ui/text/bounded_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QFrame>

namespace KSUI {

ExtendedLabel::ExtendedLabel(QWidget* parent) : QTextBrowser(parent)
{
    // What it shows comes from the server: its pictures load from nowhere else.
    useSafeDocument(this);
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    QPalette p = palette();
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        p.setBrush(QPalette::ColorGroup(group), QPalette::Base, Qt::transparent);
    setPalette(p);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // Its height follows the text: a scroll bar shown while it grows would
    // change the width and lay the whole text out again, twice.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setFixedHeight(int(document()->size().height()) + 2 * frameWidth());
    // Links are opened here, only for the schemes a label may hand to the desktop.
    setOpenExternalLinks(false);
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
        if (isOpenableLink(url))
            KS::openWithDesktop(url);
    });
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                            Qt::LinksAccessibleByKeyboard);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &ExtendedLabel::adjustSize);
}

bool ExtendedLabel::isOpenableLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
}

void ExtendedLabel::setPlainText(const QString& text)
{
    setBoundedPlainText(this, text);
}

void ExtendedLabel::adjustSize(const QSizeF& size)
{
    const qreal full = 2 * frameWidth() + size.height();
    // Its own bar narrows the text, which only makes it taller: once on, it stays.
    const bool scrolls = full > kMaxShownHeight;
    setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setFixedHeight(scrolls ? kMaxShownHeight : int(full));
    emit resized();
}

} // namespace KSUI
