/*
 * Inserts text with extra display characters among it, and later tells those from the source's own
 * by a property of their format. insertShownText() copies the source piece by piece between marks
 * and gives every other group behind a joiner mark a second format, as far as shapedApartEnd()
 * allows. forEachMark() finds the tagged stretches again for textWithoutMarks() and holdsMarks(),
 * so a mark inserted without the property would be read back as source text.
 */
#include "core/ui/text/display_mark.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace KSUI {

namespace {

// Calls `marked(from, to)` for each stretch of [start, end) whose characters
// the display inserted, in order.
template <class Marked> void forEachMark(const QTextDocument& document, int start, int end, Marked marked)
{
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Clipped to the range asked for: a fragment at 5 to 8 gives 6 to 7 for [6, 7), and an
            // empty stretch, skipped below, for [10, 12).
            const int from = std::max(fragment.position(), start);
            const int to = std::min(fragment.position() + fragment.length(), end);
            if (from < to && fragment.charFormat().hasProperty(kDisplayMarkProperty))
                marked(from, to);
        }
    }
}

} // namespace

int shapedApartEnd(const std::vector<DisplayMark>& marks, size_t k, int length)
{
    // Up to the next mark: no break falls inside a letter's marks. A mark of
    // two units counts as one non-starter.
    const int most = std::min(length, marks[k].at + 2 * kMaxNonStarters);
    return k + 1 < marks.size() ? std::min(marks[k + 1].at, most) : most;
}

bool MarkRoom::takesRoom(const QFont& font, const QString& text, int at)
{
    // A mark at the very end of the text has no character behind it to measure.
    if (at < 0 || at >= text.size())
        return false;
    uint mark = text[at].unicode();
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        mark = QChar::surrogateToUcs4(text[at], text[at + 1]);
    // Each character is measured once per font; later marks before the same character reuse the
    // answer.
    const QPair<QString, uint> key(font.key(), mark);
    auto found = m_room.constFind(key);
    if (found == m_room.cend())
        found = m_room.insert(key, QFontMetricsF(font).horizontalAdvance(QString::fromUcs4(&mark, 1)) > 0);
    return *found;
}

void insertShownText(QTextCursor& cursor, const QString& text, const QTextCharFormat& format)
{
    const std::vector<DisplayMark> marks = displayMarks(text);
    if (marks.empty()) {
        cursor.insertText(text, format);
        return;
    }
    QTextCharFormat apart = format;
    apart.setProperty(kShapedApartProperty, true);
    QTextCharFormat mark = format;
    mark.setProperty(kDisplayMarkProperty, true);
    QTextCharFormat apartMark = apart;
    apartMark.setProperty(kDisplayMarkProperty, true);
    const int length = int(text.size());
    int copied = 0;
    int apartUntil = 0;
    bool odd = false;
    MarkRoom room;
    const QFont font = format.font().resolve(cursor.document()->defaultFont());
    // Copies the source up to `to` in at most two pieces: from 10 with apartUntil 30 and `to` 40,
    // 10 to 30 goes in apart and 30 to 40 in the plain format. `copied` only moves forward, so the
    // marks must come in ascending order.
    const auto copyTo = [&](int to) {
        if (copied < apartUntil) {
            const int end = std::min(to, apartUntil);
            cursor.insertText(text.mid(copied, end - copied), apart);
            copied = end;
        }
        if (copied < to) {
            cursor.insertText(text.mid(copied, to - copied), format);
            copied = to;
        }
    };
    for (size_t k = 0; k < marks.size(); ++k) {
        copyTo(marks[k].at);
        bool shapedApart = false;
        if (marks[k].mark.unicode() == kJoinerMark) {
            if (room.takesRoom(font, text, marks[k].at)) {
                // Not inserted: a mark of its own format would split the run
                // Qt shapes, as the alternating formats do.
                odd = false;
                continue;
            }
            // Joiners alternate: the first opens an apart group, the second a plain one, so
            // neighbouring groups differ in format.
            odd = !odd;
            shapedApart = odd;
            if (odd)
                apartUntil = shapedApartEnd(marks, k, length);
        }
        cursor.insertText(QString(marks[k].mark), shapedApart ? apartMark : mark);
    }
    copyTo(length);
}

QString textWithoutMarks(const QTextDocument& document, int start, int end)
{
    const QString shown = document.toPlainText();
    // Document positions index this string directly, one character each, but it lacks the
    // document's final block separator.
    end = std::min(end, int(shown.size()));
    QString text;
    text.reserve(std::max(0, end - start));
    int copied = start;
    // With a mark at 2 to 3 in a range of 0 to 5, this appends 0 to 2, and the tail below adds 3
    // to 5.
    forEachMark(document, start, end, [&](int from, int to) {
        text += QStringView(shown).mid(copied, from - copied);
        copied = to;
    });
    text += QStringView(shown).mid(copied, std::max(0, end - copied));
    return text;
}

bool holdsMarks(const QTextDocument& document, int start, int end)
{
    bool found = false;
    forEachMark(document, start, end, [&](int, int) { found = true; });
    return found;
}

} // namespace KSUI
