#include "ui/kit/text/message_edits.h"

#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/ui/safe_text_document.h"
#include "core/ui/text/bounded_edit.h"
#include "core/ui/text/html_cost.h"
#include "core/ui/text/layout_bound.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QVBoxLayout>

namespace KSUI {

namespace {
QString variableText(const QString& var)
{
    return QStringLiteral("[[%1]]").arg(var);
}

// Each key lays its paragraph out again, whole: a paragraph is taken when what
// its layout costs stays within kMaxEditBlockCost, counted so that it can only
// be more than Qt's: a unit a character, kTabCost a tab (each is shaped and
// placed as a piece of its own), and a character cluster, which Qt lays out as
// one piece in time that grows with the square of its length, its length and
// its square over kClusterSquare; none longer than kMaxEditCluster. Paragraphs
// end at new lines alone: Qt ends them at other breaks too, making them shorter.
// Complex text (written right to left, or in a script shaped by rules of its
// own: Arabic, the Indic scripts...) costs kComplexCost a character. The whole
// text is laid out once: the characters joined to the first of their cluster
// (marks on a letter), each shaped with it, at most kMaxEditJoined; of complex
// text, at most kMaxEditComplex characters.
constexpr double kTabCost = 4;
constexpr double kComplexCost = 2;
constexpr double kClusterSquare = 64;

bool isComplex(const QString& text, int at)
{
    const uint code = text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()
                          ? QChar::surrogateToUcs4(text[at], text[at + 1])
                          : text[at].unicode();
    const QChar::Direction direction = QChar::direction(code);
    if (direction == QChar::DirR || direction == QChar::DirAL)
        return true;
    switch (QChar::script(code)) {
    case QChar::Script_Common:
    case QChar::Script_Inherited:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Armenian:
    case QChar::Script_Georgian:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return false;
    default:
        return true;
    }
}

bool layoutCostFits(const QString& text)
{
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    double block = 0;
    int joined = 0;
    int complexCount = 0;
    int start = 0;
    for (int end = clusters.toNextBoundary(); end != -1; end = clusters.toNextBoundary()) {
        const int length = end - start;
        if (length > MessageTextEdit::kMaxEditCluster)
            return false;
        const int first = start;
        start = end;
        if (text[end - 1] == QLatin1Char('\n') || text[first] == QChar::ParagraphSeparator) {
            block = 0;
            continue;
        }
        // Characters after the first, a pair that stands for one counted once.
        for (int i = first + 1; i < end; ++i)
            joined += text[i].isLowSurrogate() ? 0 : 1;
        const bool complex = isComplex(text, first);
        complexCount += complex ? length : 0;
        block += text[first] == QLatin1Char('\t') ? kTabCost
                                                  : (complex ? kComplexCost : 1) * length +
                                                        (length - 1) * double(length - 1) / kClusterSquare;
        if (block > MessageTextEdit::kMaxEditBlockCost || joined > MessageTextEdit::kMaxEditJoined ||
            complexCount > MessageTextEdit::kMaxEditComplex)
            return false;
    }
    return true;
}
} // namespace

MessageLineEdit::MessageLineEdit(QWidget* parent) : QLineEdit(parent)
{
    grabGesture(Qt::TapAndHoldGesture);
}

void MessageLineEdit::insertVariable(const QString& var)
{
    insert(variableText(var));
}

void MessageLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    emit menuRequested(menu, event->globalPos(), [this](const QString& var) { insertVariable(var); });
}

MessageTextEdit::MessageTextEdit(QWidget* parent) : QTextEdit(parent)
{
    grabGesture(Qt::TapAndHoldGesture);
    // Breaking a run anywhere costs Qt the square of the run's length; at word
    // boundaries alone a long link simply runs on, scrolled sideways.
    setWordWrapMode(QTextOption::WordWrap);
}

void MessageTextEdit::setHtml(const QString& html)
{
    const bool fits = editable(html, true);
    if (fits) {
        // Read once and put in the editor's vocabulary before its first layout,
        // as the display does, but with no mark of the display's own.
        const QSizeF page = document()->pageSize();
        document()->setPageSize(QSizeF(0, 0));
        QTextEdit::setHtml(html);
        boundForEditing(*document());
        document()->setModified(false);
        moveCursor(QTextCursor::Start);
        document()->setPageSize(page);
    } else
        setBoundedHtml(this, html);
    lockUnlessEditable(fits);
    keepGiven(html, true);
}

void MessageTextEdit::setPlainText(const QString& text)
{
    const bool fits = editable(text, false);
    if (fits)
        QTextEdit::setPlainText(text);
    else
        setBoundedPlainText(this, text);
    lockUnlessEditable(fits);
    keepGiven(text, false);
}

void MessageTextEdit::lockUnlessEditable(bool fits)
{
    // Given a text its owner did not check first, the area shows it as the display
    // does and takes no typing: it reads back what it was given, never the shown form.
    if (!fits && !isReadOnly()) {
        setReadOnly(true);
        m_lockedByBound = true;
    } else if (fits && m_lockedByBound) {
        setReadOnly(false);
        m_lockedByBound = false;
    }
}

bool MessageTextEdit::acceptsForEditing(const QString& text, bool html)
{
    const bool fits = editable(text, html);
    if (!fits) {
        if (KS::ErrorManager* errors = KS::AppContext::errorManager())
            errors->addMessage(QObject::tr("This text is too long to be edited here: nothing was changed."),
                               1, true);
    }
    return fits;
}

bool MessageTextEdit::editable(const QString& text, bool html)
{
    // An owner checks a text (acceptsForEditing) and then gives it: the same
    // text, held by the same string, is checked once. The copy kept holds the
    // string's characters, so none can change under it.
    struct Checked
    {
        QString text;
        bool html = false;
        bool fits = false;
    };
    static Checked checked;
    if (!text.isEmpty() && text.constData() == checked.text.constData() &&
        text.size() == checked.text.size() && html == checked.html)
        return checked.fits;
    bool fits = text.size() <= kMaxEditLength && !(html && scanHtmlCost(text).unreadable);
    if (fits && html) {
        // In the editor's vocabulary it must stay within the display's bound, not
        // fall to plain text. Read as the editor's own document reads it (it opens
        // no file a picture names), and never laid out: a document without a page
        // size is not.
        SafeTextDocument read;
        read.setPageSize(QSizeF(0, 0));
        read.setHtml(text);
        fits = boundForEditing(read) && layoutCostFits(read.toPlainText());
    } else if (fits) {
        fits = layoutCostFits(text);
    }
    checked = Checked{text, html, fits};
    return fits;
}

QString MessageTextEdit::toHtml() const
{
    // Locked on a text it could not edit: what it shows is the display's form, never the user's.
    if (m_lockedByBound)
        return m_givenHtml ? m_given : givenAsHtml();
    if (!showsGiven())
        return QTextEdit::toHtml();
    if (m_givenHtml)
        return m_given;
    return givenAsHtml();
}

QString MessageTextEdit::givenAsHtml() const
{
    // Plain text reads back as the HTML of its own document, which nobody lays out.
    QTextDocument given;
    given.setDefaultFont(document()->defaultFont());
    given.setPlainText(m_given);
    return given.toHtml();
}

QString MessageTextEdit::toPlainText() const
{
    if (m_lockedByBound && !m_givenHtml)
        return m_given;
    return showsGiven() && !m_givenHtml ? m_given : QTextEdit::toPlainText();
}

void MessageTextEdit::keepGiven(const QString& text, bool html)
{
    // Any change of the document after this one, typed, formatted or set
    // through QTextEdit, ends it: what is shown is then what is read back.
    disconnect(m_changeWatch);
    m_given = text;
    m_givenHtml = html;
    m_givenDocument = document();
    m_changeWatch = connect(document(), &QTextDocument::contentsChanged, this, [this] {
        // A locked area keeps what it was given, whatever is done to its shown form.
        if (m_lockedByBound)
            return;
        disconnect(m_changeWatch);
        m_givenDocument.clear();
        m_given.clear();
    });
}

bool MessageTextEdit::showsGiven() const
{
    return m_givenDocument && m_givenDocument == document();
}

void MessageTextEdit::insertVariable(const QString& var)
{
    insertPlainText(variableText(var));
}

void MessageTextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu(event->pos());
    emit menuRequested(menu, event->globalPos(), [this](const QString& var) { insertVariable(var); });
}

QString askComment(QWidget* parent, const QString& title, const QString& label, const QString& text,
                   bool* accepted, const std::function<void(QDialog*)>& opened)
{
    if (accepted)
        *accepted = false;
    if (!MessageTextEdit::acceptsForEditing(text, false))
        return QString();
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setFixedSize(800, 300);
    auto* layout = new QVBoxLayout(&dialog);
    auto* caption = new QLabel(label, &dialog);
    caption->setVisible(!label.isEmpty());
    layout->addWidget(caption);
    // The text may come from the server: shown and read back as it came, so an
    // untouched OK returns it unchanged.
    auto* edit = new MessageTextEdit(&dialog);
    edit->setAcceptRichText(false);
    edit->setPlainText(text);
    // No variables here: the edit's own menu.
    QObject::connect(edit, &MessageTextEdit::menuRequested, &dialog,
                     [](QMenu* menu, QPoint globalPos, const std::function<void(QString)>&) {
                         menu->exec(globalPos);
                         delete menu;
                     });
    layout->addWidget(edit, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QObject::tr("Cancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    edit->setFocus();
    if (opened)
        opened(&dialog);
    bool ok = dialog.exec() == QDialog::Accepted;
    while (ok && edit->toPlainText().isEmpty()) {
        if (KS::ErrorManager* errors = KS::AppContext::errorManager())
            errors->addMessage(QObject::tr("validCommentsCantBeEmpty"), 1, true);
        ok = dialog.exec() == QDialog::Accepted;
    }
    if (accepted)
        *accepted = ok;
    return ok ? edit->toPlainText() : QString();
}

} // namespace KSUI
