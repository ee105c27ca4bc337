/*
 * Builds a formatting tool bar over a message text area and keeps the two in step both ways. A
 * click or a chosen size builds a QTextCharFormat holding one property and passes it to
 * applyFormat(), which may ask the user first. In the other direction, the area's format and
 * cursor signals update the buttons, the size box and the color swatch. The state remembered from
 * the last reported format is what a control returns to when the user declines. Alignment acts on
 * whole paragraphs and goes to the area without that question.
 */
#include "ui/kit/text/rich_text_edit.h"

#include "core/ui/message_box.h"
#include "core/ui/safe_text_document.h"
#include "ui/kit/kit_resources.h"
#include "ui/kit/text/message_edits.h"

#include <QAction>
#include <QActionGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QTextCursor>
#include <QToolBar>
#include <QVBoxLayout>

namespace KSUI {

namespace {
const char kDefaultDocument[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
    "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\n"
    "p, li { white-space: pre-wrap; }\n"
    "</style></head><body style=\" font-family:'MS Shell Dlg 2'; font-size:8.25pt; font-weight:400; "
    "font-style:normal;\">\n"
    "<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; "
    "margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><br /></p></body></html>";

QPixmap colorSwatch(const QColor& color)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(color);
    return pixmap;
}
} // namespace

RichTextEdit::RichTextEdit(QWidget* parent) : QFrame(parent)
{
    // Comes before the icons are created, since their ":/icons/..." paths resolve only in
    // registered resources.
    initKitResources();
    m_textArea = new MessageTextEdit(this);
    useSafeDocument(m_textArea);

    m_toolbarFrame = new QFrame(this);
    auto* barLayout = new QHBoxLayout(m_toolbarFrame);
    barLayout->setSpacing(0);
    barLayout->setContentsMargins(0, 0, 0, 0);
    m_toolBar = new QToolBar(m_toolbarFrame);
    m_toolBar->setIconSize(QSize(20, 20));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    barLayout->setMenuBar(m_toolBar);

    m_bold = addCheckable(QStringLiteral(":/icons/bold"), tr("Bold"));
    QFont bold = m_bold->font();
    bold.setBold(true);
    m_bold->setFont(bold);
    // triggered comes from user action and not from setChecked(), so fontChanged() can update the
    // buttons without formatting the text again.
    connect(m_bold, &QAction::triggered, this, &RichTextEdit::textBold);
    m_italic = addCheckable(QStringLiteral(":/icons/italic"), tr("Italic"));
    QFont italic = m_italic->font();
    italic.setItalic(true);
    m_italic->setFont(italic);
    connect(m_italic, &QAction::triggered, this, &RichTextEdit::textItalic);
    m_underline = addCheckable(QStringLiteral(":/icons/underline"), tr("Underline"));
    QFont underline = m_underline->font();
    underline.setUnderline(true);
    m_underline->setFont(underline);
    connect(m_underline, &QAction::triggered, this, &RichTextEdit::textUnderline);

    m_alignGroup = new QActionGroup(this);
    m_alignGroup->setExclusive(true);
    m_alignLeft = addCheckable(QStringLiteral(":/icons/left-align"), tr("Align Left"));
    m_alignCenter = addCheckable(QStringLiteral(":/icons/center-align"), tr("Center"));
    m_alignRight = addCheckable(QStringLiteral(":/icons/right-align"), tr("Align Right"));
    m_alignJustify = addCheckable(QStringLiteral(":/icons/justify-align"), tr("Justify"));
    for (QAction* a : {m_alignLeft, m_alignCenter, m_alignRight, m_alignJustify})
        m_alignGroup->addAction(a);
    connect(m_alignGroup, &QActionGroup::triggered, this, &RichTextEdit::textAlign);

    m_toolBar->addWidget(new QLabel(tr("Color :"), m_toolBar));
    m_color = m_toolBar->addAction(QIcon(colorSwatch(Qt::black)), tr("Color..."));
    connect(m_color, &QAction::triggered, this, &RichTextEdit::textColor);

    m_sizeCombo = new QComboBox(m_toolBar);
    m_sizeCombo->setToolTip(tr("Text Size"));
    m_sizeCombo->setEditable(true);
    for (int size : QFontDatabase::standardSizes())
        m_sizeCombo->addItem(QString::number(size));
    m_sizeCombo->setCurrentIndex(m_sizeCombo->findText(QStringLiteral("12")));
    m_toolBar->addWidget(m_sizeCombo);
    // textActivated likewise reports only the user's choice, so setting the index from code does
    // not come back as a new size.
    connect(m_sizeCombo, &QComboBox::textActivated, this, &RichTextEdit::textSize);

    // The area's own empty document, not text given to it: read back as Qt writes it.
    static_cast<QTextEdit*>(m_textArea)->setHtml(QString::fromLatin1(kDefaultDocument));
    connect(m_textArea, &QTextEdit::currentCharFormatChanged, this, &RichTextEdit::currentCharFormatChanged);
    connect(m_textArea, &QTextEdit::cursorPositionChanged, this, &RichTextEdit::cursorPositionChanged);
    QFont areaFont = m_textArea->font();
    areaFont.setPointSize(12);
    m_textArea->setFont(areaFont);
    // The tool bar is filled in by hand once, so that it and the remembered state match the area
    // before any signal arrives.
    fontChanged(m_textArea->font());
    colorChanged(m_textArea->textColor());
    cursorPositionChanged();

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolbarFrame);
    layout->addWidget(m_textArea);
}

QAction* RichTextEdit::addCheckable(const QString& icon, const QString& text)
{
    QAction* a = m_toolBar->addAction(QIcon(icon), text);
    a->setCheckable(true);
    return a;
}

QString RichTextEdit::html(bool oneLine) const
{
    // This is MessageTextEdit's own toHtml(), which hides QTextEdit's: HTML given to the area and
    // not changed since comes back exactly as given.
    QString text = m_textArea->toHtml();
    if (oneLine)
        text.remove(QLatin1Char('\n'));
    return text;
}

// In "Hi [[name]]!", selecting "na" finds '[' to its left and returns true, while selecting the
// whole "[[name]]" returns false. Single brackets count as well, and with no selection the
// cursor's position is tested the same way.
bool RichTextEdit::selectionMayBreakVariable() const
{
    const QTextCursor cursor = m_textArea->textCursor();
    // Read from the document and not the area, whose toPlainText() may return the given string:
    // cursor positions index the document's characters, and a given "\r\n" would shift them.
    const QString all = m_textArea->document()->toPlainText();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QString selected = all.mid(start, end - start);
    if (selected.count(QLatin1Char('[')) != selected.count(QLatin1Char(']')))
        return true;
    // Balanced counts are not enough: "[name]" inside "[[name]]" has one of each. The nearest
    // bracket on either side decides, an opening one to the left or a closing one to the right
    // meaning the selection lies within a pair.
    for (int i = start - 1; i >= 0; --i) {
        if (all.at(i) == QLatin1Char(']'))
            break;
        if (all.at(i) == QLatin1Char('['))
            return true;
    }
    for (int i = end; i < all.size(); ++i) {
        if (all.at(i) == QLatin1Char('['))
            break;
        if (all.at(i) == QLatin1Char(']'))
            return true;
    }
    return false;
}

// Returns false, with the text untouched, when the user declines; the control that was clicked has
// already changed by then, so the caller must put it back.
bool RichTextEdit::applyFormat(const QTextCharFormat& format)
{
    if (selectionMayBreakVariable() && !askYesNo(this, tr("questionBrokenSysVarFormatting")))
        return false;
    QTextCursor cursor = m_textArea->textCursor();
    cursor.mergeCharFormat(format);
    // The cursor above is a copy, so this call is what gives the area's own cursor the format for
    // text typed next. Merging changes only the properties set in the format: making text bold
    // leaves its italics alone.
    m_textArea->mergeCurrentCharFormat(format);
    return true;
}

void RichTextEdit::textBold()
{
    QTextCharFormat format;
    format.setFontWeight(m_bold->isChecked() ? 75 : 50);
    // Declined: the click has already flipped the button, so it returns to the state last reported
    // by the area.
    if (!applyFormat(format))
        m_bold->setChecked(m_boldState);
}

void RichTextEdit::textItalic()
{
    QTextCharFormat format;
    format.setFontItalic(m_italic->isChecked());
    if (!applyFormat(format))
        m_italic->setChecked(m_italicState);
}

void RichTextEdit::textUnderline()
{
    QTextCharFormat format;
    format.setFontUnderline(m_underline->isChecked());
    if (!applyFormat(format))
        m_underline->setChecked(m_underlineState);
}

void RichTextEdit::textAlign(QAction* a)
{
    if (a == m_alignLeft)
        m_textArea->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    else if (a == m_alignCenter)
        m_textArea->setAlignment(Qt::AlignHCenter);
    else if (a == m_alignRight)
        m_textArea->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    else if (a == m_alignJustify)
        m_textArea->setAlignment(Qt::AlignJustify);
}

void RichTextEdit::textColor()
{
    const QColor color = QColorDialog::getColor(m_textArea->textColor(), this);
    // Cancelling the color dialog yields an invalid color, which leaves both text and swatch
    // alone.
    if (!color.isValid())
        return;
    QTextCharFormat format;
    format.setForeground(color);
    colorChanged(applyFormat(format) ? color : m_currentColor);
}

void RichTextEdit::textSize(const QString& p)
{
    const double size = p.toDouble();
    // Text that is not a number converts to 0 and is ignored, as are negative sizes. The negated
    // test also rejects NaN, for which size <= 0 would be false.
    if (!(size > 0))
        return;
    QTextCharFormat format;
    format.setFontPointSize(size);
    if (!applyFormat(format))
        m_sizeCombo->setCurrentIndex(m_sizeCombo->findText(QString::number(m_currentPointSize)));
}

void RichTextEdit::currentCharFormatChanged(const QTextCharFormat& format)
{
    fontChanged(format.font());
    // A format with no foreground set gives a default brush, so the swatch shows black.
    colorChanged(format.foreground().color());
}

// Records the format at the cursor as the state to fall back on, then shows it. The fields must
// follow each reported change, or a declined format would restore an outdated button.
void RichTextEdit::fontChanged(const QFont& font)
{
    m_currentPointSize = font.pointSize();
    // The 75 set by textBold() shows as bold, the 50 it sets for plain text does not.
    m_boldState = font.weight() > 57;
    m_italicState = font.style() != QFont::StyleNormal;
    m_underlineState = font.underline();
    // A size missing from the list, such as 13, gives index -1 and selects no entry.
    m_sizeCombo->setCurrentIndex(m_sizeCombo->findText(QString::number(m_currentPointSize)));
    m_bold->setChecked(m_boldState);
    m_italic->setChecked(m_italicState);
    m_underline->setChecked(m_underlineState);
}

void RichTextEdit::colorChanged(const QColor& color)
{
    m_currentColor = color;
    m_color->setIcon(QIcon(colorSwatch(color)));
}

void RichTextEdit::cursorPositionChanged()
{
    const Qt::Alignment a = m_textArea->alignment();
    // Bits are tested instead of equality because textAlign() combines left and right with
    // AlignAbsolute. Checking one action unchecks the others through the exclusive group.
    if (a & Qt::AlignLeft)
        m_alignLeft->setChecked(true);
    else if (a & Qt::AlignHCenter)
        m_alignCenter->setChecked(true);
    else if (a & Qt::AlignRight)
        m_alignRight->setChecked(true);
    else if (a & Qt::AlignJustify)
        m_alignJustify->setChecked(true);
}

} // namespace KSUI
