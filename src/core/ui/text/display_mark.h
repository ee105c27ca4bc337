#pragma once

#include "core/ui/text/html_cost.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QTextFormat>

#include <vector>

class QFont;
class QTextCursor;
class QTextDocument;

namespace KSUI {

// A character the display inserts into a text (a break opportunity, a joiner)
// carries this property in its format, set where it is inserted: every copy
// and read-back drops exactly the characters that carry it, whatever Qt's
// reading made of the text around them.
constexpr int kDisplayMarkProperty = QTextFormat::UserProperty + 0x4D4C;
// Groups of combining marks alternate between two formats, alike to the eye:
// Qt shapes each run of one format apart, so a letter's thousands of marks
// are shaped thirty at a time.
constexpr int kShapedApartProperty = QTextFormat::UserProperty + 0x4D4B;

// Where the group of combining marks that the joiner marks[k] starts ends, in
// the text's indexes. Every other group is shaped apart.
int shapedApartEnd(const std::vector<DisplayMark>& marks, size_t k, int length);

// Whether a combining mark takes room in its line, in the font it is drawn in
// (a mark of a script the font lacks is drawn as a box). Marks that take none
// stack on their letter within one line, and are shaped apart; marks that take
// room are left in one run, without joiners (a joiner's own format splits the
// run too): shaped apart, the letter would be laid out a group a line, in time
// that grows faster than the groups.
class MarkRoom
{
public:
    // The mark at `at` in `text` (the character a joiner goes before).
    bool takesRoom(const QFont& font, const QString& text, int at);

private:
    QHash<QPair<QString, uint>, bool> m_room;
};

// Inserts plain text at the cursor in `format`, with its display marks
// (displayMarks), each marked as the display's.
void insertShownText(QTextCursor& cursor, const QString& text, const QTextCharFormat& format);

// The document's plain text from `start` to `end` as Qt reads it back
// (QTextDocument::toPlainText), without the characters the display inserted.
QString textWithoutMarks(const QTextDocument& document, int start, int end);
// Whether any character from `start` to `end` is one the display inserted.
bool holdsMarks(const QTextDocument& document, int start, int end);

} // namespace KSUI
