#include "ui/kit/widgets/extended_label.h"

#include "core/file/file_helpers.h"
#include "core/ui/safe_text_document.h"
#include "core/ui/text/bounded_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QFrame>
#include <QTextDocument>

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
    connect(document(), &QTextDocument::contentsChanged, this, [this] { m_scrolls = false; });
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

QMimeData* ExtendedLabel::createMimeDataFromSelection() const
{
    if (QMimeData* data = shownSelectionData(textCursor()))
        return data;
    return QTextBrowser::createMimeDataFromSelection();
}

void ExtendedLabel::adjustSize(const QSizeF& size)
{
    const qreal full = 2 * frameWidth() + size.height();
    // Its own bar narrows the text, which lays it out again from its start and
    // reports it shorter while it does: once on, the bar stays, or the label
    // would shrink to a part of its text and lose the bar that reaches the rest.
    m_scrolls = m_scrolls || full > kMaxShownHeight;
    setVerticalScrollBarPolicy(m_scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int height = m_scrolls ? kMaxShownHeight : int(full);
    if (height == this->height() && maximumHeight() == height)
        return;
    setFixedHeight(height);
    emit resized();
}

} // namespace KSUI
