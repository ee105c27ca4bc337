/*
 * Turns a comment read from a package, attributes plus RTF bytes, into HTML, a box and a fill for
 * display. readFromPackage fills the runs and alignment first and then calls buildHtml, because
 * the HTML is made from both. Equality and hashing work on that HTML rather than on the runs, so
 * it must be built before a comment is compared or handed to CommentPool, which keeps one record
 * for equal comments.
 */
#include "sheet/io/cell_comment.h"

#include "core/number/number_helpers.h"
#include "core/number/units.h"
#include "core/xml/sax_element.h"
#include "sheet/io/rtf_reader.h"

#include <QStringList>

namespace KS {

namespace {

// Four comma-separated pixel corners at `dpi` as hundredths of a point.
QRect readPackageBox(const QString& text, int dpi)
{
    // Text with fewer than three commas keeps these defaults, which put the right and bottom
    // corners before the left and top. Three commas guarantee four parts; further parts are
    // ignored.
    int v[4] = {0, 0, -1, -1};
    if (text.count(QLatin1Char(',')) >= 3) {
        const QStringList parts = text.split(QLatin1Char(','));
        for (int i = 0; i < 4; ++i)
            v[i] = parseInt(parts.at(i));
    }
    int h[4];
    for (int i = 0; i < 4; ++i) {
        // Overflow of v × 100 is not a box anyone drew: it saturates.
        const qint64 hundred = qBound<qint64>(INT_MIN, qint64(v[i]) * 100, INT_MAX);
        // Scaling before the conversion keeps two decimals in an integer: 12 pixels enter as 1200,
        // and the cast drops only what is below a hundredth.
        h[i] = int(pixelsToPoints(scaleFromDpi(int(hundred), dpi)));
    }
    return QRect(QPoint(h[0], h[1]), QPoint(h[2], h[3]));
}

} // namespace

// The text and font family are escaped, so markup characters in them show as typed. A run without
// a font family becomes a plain paragraph and its size, colour and style flags are not used.
QString CommentRun::toHtml(const QString& shown) const
{
    // Line breaks of the text are kept and long lines wrap at the box's width.
    if (fontFamily.isEmpty())
        return QStringLiteral("<p style='white-space:pre-wrap'>%1</p>").arg(shown.toHtmlEscaped());
    // The three texts go in through one arg() call, so a "%2" inside a font name is not taken for
    // a placeholder.
    QString html = QStringLiteral("<span style=\"white-space:pre-wrap;font-size:%1pt;font-family:%2;color:%3")
                       .arg(doubleToString(fontSize * 96.0 / 72.0), fontFamily.toHtmlEscaped(),
                            color.isValid() ? color.name() : QStringLiteral("#000000"));
    if (flags & Bold)
        html += QLatin1String(";font-weight:bold");
    if (flags & Italic)
        html += QLatin1String(";font-style:italic");
    // Both lines must share one declaration, because a second text-decoration would replace the
    // first.
    if ((flags & Underline) && (flags & StrikeOut))
        html += QLatin1String(";text-decoration:underline,line-through");
    else if (flags & Underline)
        html += QLatin1String(";text-decoration:underline");
    else if (flags & StrikeOut)
        html += QLatin1String(";text-decoration:line-through");
    html += QStringLiteral("\" >%1</span>").arg(shown.toHtmlEscaped());
    return html;
}

void CellComment::buildHtml()
{
    QString out = QStringLiteral("<html>");
    // Centre is tested first, so it wins when both bits are set; with neither, no style is written
    // and the default alignment applies.
    if (alignment & 0x04)
        out += QLatin1String("<style>body { text-align: center;}</style>");
    else if (alignment & 0x02)
        out += QLatin1String("<style>body { text-align: right;}</style>");
    out += QLatin1String("<body>");
    for (const CommentRun& run : runs)
        out += run.toHtml(run.text);
    out += QLatin1String("</body></html>");
    html = out;
}

QString CellComment::popupStyleSheet() const
{
    // A comment without a fill shows on the usual comment yellow: an invalid
    // colour would read as opaque black and hide the black text.
    const QColor fill = fillColor.isValid() ? fillColor : QColor(0xff, 0xff, 0xe1);
    return QStringLiteral("background-color: rgba(%1, %2, %3, %4);")
        .arg(fill.red())
        .arg(fill.green())
        .arg(fill.blue())
        .arg(fill.alpha());
}

// Only the size is returned, with the origin at 0, 0. QRect's right and bottom are inclusive,
// hence the + 1: left 0 and right 7199 make 7200 hundredths, or 72 points. Going to double before
// subtracting avoids integer overflow with saturated corners.
QRect CellComment::pixelSize() const
{
    const double width = (double(rect.right()) - rect.left() + 1) / 100.0;
    const double height = (double(rect.bottom()) - rect.top() + 1) / 100.0;
    const int w = roundToInt(pointsToPixels(width));
    const int h = roundToInt(pointsToPixels(height));
    return QRect(0, 0, w, h);
}

CellComment CellComment::readFromPackage(const CSAXElement& element, const QByteArray& rtf, int packageDpi)
{
    CellComment comment;
    // The RTF ends at its first zero byte, or at the end of the data when there is none. Latin-1
    // maps each byte to one character, so the reader sees the byte values unchanged.
    const int zero = rtf.indexOf('\0');
    const QString text = QString::fromLatin1(zero < 0 ? rtf : rtf.left(zero));
    CRtfReader reader;
    comment.runs = reader.read(text);
    // Read only after read() has run, since the reader is new and learns the alignment from the
    // text.
    comment.alignment = reader.alignment;
    comment.fillColor = element.attributeColor(QStringLiteral("color"), QColor());
    // QColor accepts alpha only from 0 to 255, so other values are clamped: 300 becomes 255.
    comment.fillColor.setAlpha(qBound(0, element.attributeInt(QStringLiteral("a"), 0), 255));
    comment.rect = readPackageBox(element.attributeValue(QStringLiteral("r")), packageDpi);
    comment.inset = readPackageBox(element.attributeValue(QStringLiteral("m")), packageDpi);
    comment.buildHtml();
    return comment;
}

// Runs and alignment are left out because their visible effect is already in the HTML.
bool CellComment::operator==(const CellComment& other) const
{
    return html == other.html && inset == other.inset && rect == other.rect && fillColor == other.fillColor;
}

// Position and inset are not hashed, so comments differing only there collide and operator== tells
// them apart. The unsigned arithmetic wraps by design of the type: of the height only the low 8
// bits survive the factor 16777216, so a height of 256 adds nothing.
uint qHash(const CellComment& comment, uint seed)
{
    quint32 h = ::qHash(comment.html, 0);
    h += (quint32(comment.rect.right()) - quint32(comment.rect.left()) + 1u) * 256u;
    h += (quint32(comment.rect.bottom()) - quint32(comment.rect.top()) + 1u) * 16777216u;
    h += quint32(comment.fillColor.rgba());
    return h ^ seed;
}

CommentPool::CommentPool()
{
    m_records.max_load_factor(1.0f);
}

// The comment's HTML and runs are moved out even when a match exists, so the caller must go on
// with the returned pointer. The pool owns that record.
const CellComment* CommentPool::intern(CellComment&& comment)
{
    auto record = std::make_unique<CellComment>();
    record->rect = comment.rect;
    record->inset = comment.inset;
    record->fillColor = comment.fillColor;
    record->alignment = comment.alignment;
    record->html = std::move(comment.html);
    record->runs = std::move(comment.runs);
    // The set is searched with an owning pointer, so the record is built first; on a match it is
    // dropped and the stored one returned.
    const auto found = m_records.find(record);
    if (found != m_records.end())
        return found->get();
    return m_records.insert(std::move(record)).first->get();
}

} // namespace KS
