/*
 * Builds a dialog from an icon, a read-only message area, a button row and a details area that
 * starts hidden. The message and the details go through the bounded setters before they are shown,
 * and the message is then measured to limit the height of its area. Details bring their own toggle
 * button, which lives only while there are details to show. Each click in the button row is
 * recorded, so a caller can ask which standard button ended the dialog.
 */
#include "core/ui/error_box.h"

#include "core/number/units.h"
#include "core/ui/message_box.h"
#include "core/ui/safe_text_document.h"
#include "core/ui/text/bounded_edit.h"
#include "core/ui/text/shown_text_edit.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace KSUI {

namespace {
// What of a message its height is measured on, at most.
constexpr int kMeasuredCharacters = 8192;
} // namespace

QPixmap iconPixmap(const QIcon& icon, int extent)
{
    const QPixmap pixmap = icon.pixmap(extent, extent);
    if (pixmap.isNull() || pixmap.size() == QSize(extent, extent))
        return pixmap;
    // The aspect ratio is kept, so a 32 by 16 pixmap asked for at 64 becomes 64 by 32.
    return pixmap.scaled(extent, extent, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

ErrorBox::ErrorBox(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    auto* layout = new QVBoxLayout(this);
    setMinimumWidth(KS::scaleFrom96Dpi(400));
    auto* top = new QHBoxLayout;
    m_icon = new QLabel(this);
    m_icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    top->addWidget(m_icon, 1, Qt::AlignTop);
    m_text = new ShownPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    // An unfilled viewport lets the dialog's own background show behind the message.
    m_text->viewport()->setAutoFillBackground(false);
    m_text->setWordWrapMode(QTextOption::WordWrap);
    m_text->setMinimumWidth(KS::scaleFrom96Dpi(300));
    top->addWidget(m_text);
    layout->addLayout(top);

    m_buttons = new QDialogButtonBox(this);
    layout->addWidget(m_buttons);
    m_separator = new QFrame(this);
    m_separator->setFrameShape(QFrame::HLine);
    m_separator->setFrameShadow(QFrame::Sunken);
    m_separator->hide();
    layout->addWidget(m_separator);
    m_details = new ShownTextEdit(this);
    // Done while the area is still empty, so that details only ever go into this document.
    useSafeDocument(m_details);
    m_details->setReadOnly(true);
    // Without focus the area stays out of the Tab order, which is left to the message and the
    // buttons.
    m_details->setFocusPolicy(Qt::NoFocus);
    m_details->hide();
    layout->addWidget(m_details);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // QDialogButtonBox emits clicked before accepted or rejected, so m_clicked is set by the time
    // the dialog closes. The details button is not a standard one, and clicking it records
    // NoButton.
    connect(m_buttons, &QDialogButtonBox::clicked, this,
            [this](QAbstractButton* b) { m_clicked = m_buttons->standardButton(b); });
}

ErrorBox::ErrorBox(const QIcon& icon, const QString& title, const QString& text,
                   QDialogButtonBox::StandardButtons buttons, QWidget* parent, Qt::WindowFlags flags)
    : ErrorBox(parent, flags)
{
    // A box never goes untitled: the window system would show the process name.
    setWindowTitle(title.isEmpty() ? QString::fromLatin1(kMessageBoxTitle) : title);
    setText(text);
    if (icon.isNull()) {
        m_icon->hide();
    } else {
        m_icon->setPixmap(iconPixmap(icon, 64));
        setWindowIcon(icon);
    }
    m_buttons->setStandardButtons(buttons);
}

void ErrorBox::setText(const QString& text)
{
    // The message may carry a server's text: through the door, as details are.
    setBoundedPlainText(m_text, text);
    // The height is measured on the text read back from the document, so the document must be
    // filled first.
    fitMessageHeight();
}

void ErrorBox::fitMessageHeight()
{
    // As tall as the wrapped message at the area's narrowest, and at least the
    // icon: a one-line message makes a small box, a long one scrolls within
    // half the screen.
    const int margins = 2 * (int(m_text->document()->documentMargin()) + m_text->frameWidth()) +
                        m_text->contentsMargins().top() + m_text->contentsMargins().bottom();
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // Without a screen this is too large to matter as a height; the line count below then uses
    // 4096 instead.
    const int most = screen ? screen->availableGeometry().height() / 2 : 1 << 20;
    // Measured on its beginning only: past half the screen it scrolls anyway.
    const int lines = std::min(most, 4096) / std::max(1, m_text->fontMetrics().lineSpacing()) + 1;
    const QString shown = m_text->document()->toPlainText();
    // Starting at -1 makes the first search begin at 0. Each pass moves to the next line break or
    // to the end of the text: "ab\ncd" gives 2, then 5, and the loop stops. An empty text ends at
    // 0.
    int end = -1;
    for (int line = 0; line < lines && end < shown.size(); ++line) {
        end = shown.indexOf(QLatin1Char('\n'), end + 1);
        if (end < 0)
            end = int(shown.size());
    }
    end = std::min(end, kMeasuredCharacters);
    // The cut must not split a surrogate pair, so a high surrogate left at the end is dropped.
    if (end > 0 && end < shown.size() && shown[end - 1].isHighSurrogate())
        --end;
    // The rectangle has the narrowest text width and a height no message reaches, so only the
    // wrapping decides the result.
    const QRect wrapped =
        m_text->fontMetrics().boundingRect(QRect(0, 0, m_text->minimumWidth() - margins, 1 << 20),
                                           Qt::TextWordWrap, shown.left(std::max(end, 0)));
    // One extra line height is added as slack. With a wrapped height of 16, margins of 8 and a
    // font height of 16 the sum is 40, which the scaled 64 of the icon raises; a sum above half
    // the screen is cut to that half.
    m_text->setMaximumHeight(std::min(
        most, std::max(KS::scaleFrom96Dpi(64), wrapped.height() + margins + m_text->fontMetrics().height())));
}

QString ErrorBox::text() const
{
    return shownSourceText(*m_text->document());
}

QString ErrorBox::detailedText() const
{
    return shownSourceText(*m_details->document());
}

void ErrorBox::setDetailedText(const QString& details)
{
    // Details often carry a server's text, rich or plain: either is bounded
    // before the area lays it out.
    if (Qt::mightBeRichText(details))
        setBoundedHtml(m_details, details);
    else
        setBoundedPlainText(m_details, details);
    if (details.isEmpty()) {
        // removeButton only detaches the button and gives up ownership, so it has to be deleted
        // here. The pointer is cleared because detailsButton() and later calls test it.
        if (m_detailsButton) {
            m_buttons->removeButton(m_detailsButton);
            delete m_detailsButton;
            m_detailsButton = nullptr;
        }
        return;
    }
    // The button is made and connected once; new details reuse it, so a click never toggles twice.
    if (!m_detailsButton) {
        m_detailsButton = m_buttons->addButton(tr("Show Detail ..."), QDialogButtonBox::ActionRole);
        connect(m_detailsButton, &QPushButton::clicked, this, &ErrorBox::onShowDetailClicked);
    }
    // The width is a guess from the first line of the source text, tags included. At 96 dpi a line
    // of 200 gives 250, raised to 350, and a line of 700 gives 750, cut to 600.
    const QString firstLine = details.section(QLatin1Char('\n'), 0, 0);
    const int width = m_details->fontMetrics().horizontalAdvance(firstLine) + KS::scaleFrom96Dpi(50);
    m_details->setMinimumWidth(qBound(KS::scaleFrom96Dpi(350), width, KS::scaleFrom96Dpi(600)));
}

void ErrorBox::onShowDetailClicked()
{
    if (m_detailsButton) {
        // isHidden reads the area's own flag. isVisible would also be false whenever the dialog
        // itself is not on screen.
        const bool show = m_details->isHidden();
        m_separator->setVisible(show);
        m_details->setVisible(show);
        m_detailsButton->setText(show ? tr("Hide Details...") : tr("Show Details..."));
    }
    // Lets the box grow or shrink with the area just shown or hidden.
    adjustSize();
}

} // namespace KSUI
