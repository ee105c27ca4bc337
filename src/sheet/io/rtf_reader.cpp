/*
 * Turns an RTF string into formatted text runs in three passes over shared members. buildTree
 * splits the text into a tree of groups, readHeader takes alignment, colours and fonts from the
 * root and its child groups, and readBody walks the root's own text and cuts it into runs. The
 * order matters, because readBody looks up fonts and colours that readHeader stored. readWord is
 * the common scanner for control words, and the current codec follows the font while the body is
 * read.
 */
#include "sheet/io/rtf_reader.h"

#include "core/number/number_helpers.h"

#include <QStringList>
#include <QTextCodec>

#include <deque>

namespace KS {

namespace {

bool isDelimiter(QChar c)
{
    // The backslash is here because control words may follow each other directly, as in \b\i.
    return c == QLatin1Char(' ') || c == QLatin1Char('{') || c == QLatin1Char('}') ||
           c == QLatin1Char('\\') || c == QLatin1Char('\r');
}

// `\\`, `\{` and `\}` stand for the character itself.
bool isEscapedLiteral(const QString& s, int backslash)
{
    if (backslash + 1 >= s.size())
        return false;
    const QChar next = s.at(backslash + 1);
    return next == QLatin1Char('\\') || next == QLatin1Char('{') || next == QLatin1Char('}');
}

// The control word at the backslash `pos`; `pos` moves past it (and past its
// delimiting space). An empty word leaves `pos` on the character after the backslash.
QString readWord(const QString& s, int& pos)
{
    const int start = pos + 1;
    int end = start;
    const int n = s.size();
    if (start < n && s.at(start) == QLatin1Char('u') && start + 1 < n &&
        (s.at(start + 1).isDigit() ||
         (s.at(start + 1) == QLatin1Char('-') && start + 2 < n && s.at(start + 2).isDigit()))) {
        end = start + 2;
        while (end < n && s.at(end).isDigit())
            ++end;
    } else {
        while (end < n && !isDelimiter(s.at(end))) {
            ++end;
            // A hex escape is the quote and two digits, with text straight after it: \'e9t gives
            // the word 'e9 and leaves the t.
            if (end - start == 3 && s.at(start) == QLatin1Char('\''))
                break;
        }
    }
    const QString word = s.mid(start, end - start);
    if (word.isEmpty()) {
        // Even here `pos` moves on by one character at least, so the loops that call this always
        // come to an end.
        pos = start;
        if (pos < n && s.at(pos) == QLatin1Char(' '))
            ++pos;
        return word;
    }
    pos = end;
    // One space after a word is part of the word and not text. A hex escape has no such space, so
    // a space after \'e9 is kept.
    if (!word.startsWith(QLatin1Char('\'')) && pos < n && s.at(pos) == QLatin1Char(' '))
        ++pos;
    return word;
}

// The number after the first `prefix` characters of a word: fs24 with prefix 2 gives 24. A missing
// or malformed number gives 0.
int decimalAfter(const QString& word, int prefix)
{
    bool ok = false;
    const int value = parseInt(word.mid(prefix), &ok);
    return ok ? value : 0;
}

// The codec for the number after \fcharset. A number without a case of its own falls back to
// Windows-1252, which is also what a font without a charset gets.
QByteArray codecNameOfCharset(int charset)
{
    switch (charset) {
    case 128:
        return "Shift-JIS";
    case 129:
        return "CP949";
    case 134:
        return "GB18030";
    case 136:
        return "Big5";
    case 161:
        return "Windows-1253";
    case 162:
        return "Windows-1254";
    case 177:
        return "Windows-1255";
    case 178:
        return "Windows-1256";
    case 186:
        return "Windows-1257";
    case 204:
        return "Windows-1251";
    case 222:
        return "IBM 874";
    case 238:
        return "Windows-1250";
    default:
        return "Windows-1252";
    }
}

} // namespace

CRtfReader::CRtfReader() = default;
CRtfReader::~CRtfReader() = default;

std::vector<CommentRun> CRtfReader::read(const QString& document)
{
    text = document.trimmed();
    // Cleared before the checks, so a refused document gives no runs instead of those of the
    // document read before.
    runs.clear();
    fonts.clear();
    colors.clear();
    root.reset();
    // The opening {\rtf1 takes six characters, so a text of that length has no room for its
    // closing brace.
    if (text.size() <= 6 || text.size() > kMaxLength || !text.startsWith(QLatin1String("{\\rtf1")) ||
        !text.endsWith(QLatin1Char('}')))
        return runs;
    defaultCodecName = "Windows-1252";
    codec = QTextCodec::codecForName(defaultCodecName);
    // Qt may be built without the Windows codec. If this one is missing as well, readBody takes
    // bytes as Latin-1.
    if (!codec)
        codec = QTextCodec::codecForName("ISO-8859-1");
    buildTree();
    if (!root)
        return runs;
    readHeader();
    readBody(root->ownText);
    return runs;
}

// Groups are built breadth first from a work list, so nesting depth never
// touches the call stack; each parent still gets its children in document order.
void CRtfReader::buildTree()
{
    // `text` holds a whole group with its braces. `parent` stays valid while the tree grows,
    // because groups are held by unique_ptr and do not move when a children vector reallocates.
    struct Pending
    {
        QString text;
        Group* parent;
        int depth;
    };
    std::deque<Pending> work;
    work.push_back({text, nullptr, 0});
    while (!work.empty()) {
        Pending item = std::move(work.front());
        work.pop_front();
        const QString& t = item.text;
        // A group that does not start with a control word, such as {abc}, is dropped here together
        // with what is nested in it.
        if (t.size() <= 2 || t.at(0) != QLatin1Char('{') || t.at(1) != QLatin1Char('\\') ||
            item.depth > kMaxDepth)
            continue;
        auto group = std::make_unique<Group>();
        int w = 2;
        // A semicolon ends the word too: "{\colortbl;" is a colour table.
        while (w < t.size() && !isDelimiter(t.at(w)) && t.at(w) != QLatin1Char(';'))
            ++w;
        group->word = t.mid(2, w - 2);
        group->text = t;
        group->parent = item.parent;
        const QString content = t.mid(1, t.size() - 2);
        int depth = 0;
        QString nested;
        // Splits the content by depth. What lies at depth 0 goes to ownText, control words
        // included, and a nested group is collected raw in `nested`: \b a{\i b}c gives the own
        // text "\b ac" and queues {\i b}.
        for (int i = 0; i < content.size(); ++i) {
            const QChar c = content.at(i);
            if (c == QLatin1Char('\\') && isEscapedLiteral(content, i)) {
                // An escaped brace or backslash is text, never a group boundary.
                const QString pair = content.mid(i, 2);
                if (depth == 0)
                    group->ownText += pair;
                else if (depth > 0)
                    nested += pair;
                ++i;
                continue;
            }
            if (c == QLatin1Char('{')) {
                ++depth;
                if (depth >= 1)
                    nested += c;
            } else if (c == QLatin1Char('}')) {
                // A stray closing brace takes the depth below 0. Text is then dropped until an
                // opening brace brings the depth back to 0.
                --depth;
                if (depth >= 0 && !nested.isEmpty())
                    nested += c;
                // The nested group is complete and waits its turn. A group that is never closed
                // does not get here and is left out.
                if (depth == 0 && !nested.isEmpty()) {
                    work.push_back({nested, group.get(), item.depth + 1});
                    nested.clear();
                }
            } else if (depth == 0) {
                group->ownText += c;
            } else if (depth > 0) {
                nested += c;
            }
        }
        // A second walk collects the text without control words and with escapes resolved:
        // "\f0\fnil Arial;" gives "Arial;", from which readHeader takes the font name.
        for (int i = 0; i < content.size();) {
            const QChar c = content.at(i);
            if (c == QLatin1Char('\\')) {
                if (isEscapedLiteral(content, i)) {
                    group->plainText += content.at(i + 1);
                    i += 2;
                    continue;
                }
                // Called just to move `i` past the word.
                readWord(content, i);
                continue;
            }
            group->plainText += c;
            ++i;
        }
        // The group's address is already in the work list as a parent. Moving the unique_ptr keeps
        // that address.
        if (item.parent)
            item.parent->children.push_back(std::move(group));
        else
            root = std::move(group);
    }
}

void CRtfReader::readHeader()
{
    const QString& own = root->ownText;
    for (int i = 0; i < own.size();) {
        if (own.at(i) != QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (isEscapedLiteral(own, i)) {
            i += 2;
            continue;
        }
        const QString word = readWord(own, i);
        if (word.startsWith(QLatin1Char('q')) && !word.startsWith(QLatin1String("ansicpg"))) {
            const QString rest = word.mid(1);
            // The values are those of Qt::AlignLeft, Qt::AlignRight and Qt::AlignHCenter. Other
            // words with q, such as \qj, set nothing.
            if (rest == QLatin1String("l"))
                alignment |= 0x01;
            else if (rest == QLatin1String("r"))
                alignment |= 0x02;
            else if (rest == QLatin1String("c"))
                alignment |= 0x04;
        }
    }
    for (const auto& child : root->children) {
        if (child->word != QLatin1String("colortbl"))
            continue;
        const QStringList parts =
            child->ownText.mid(int(qstrlen("colortbl")) + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& raw : parts) {
            const QString part = raw.trimmed();
            if (part.isEmpty()) {
                colors.push_back(QColor(Qt::black));
                continue;
            }
            // A component that is not given counts as 0.
            int rgb[3] = {0, 0, 0};
            const QStringList pieces = part.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
            for (const QString& piece : pieces) {
                if (piece.startsWith(QLatin1String("red")))
                    rgb[0] = decimalAfter(piece, 3);
                else if (piece.startsWith(QLatin1String("green")))
                    rgb[1] = decimalAfter(piece, 5);
                else if (piece.startsWith(QLatin1String("blue")))
                    rgb[2] = decimalAfter(piece, 4);
            }
            bool inRange = true;
            for (int v : rgb)
                inRange = inRange && v >= 0 && v <= 255;
            // A component out of range makes the entry invalid, but it still takes its place, so
            // the entries after it do not shift.
            colors.push_back(inRange ? QColor(rgb[0], rgb[1], rgb[2]) : QColor());
        }
    }
    for (const auto& child : root->children) {
        if (child->word != QLatin1String("fonttbl"))
            continue;
        for (const auto& font : child->children) {
            // The key is the group's first word, such as f0, which is the same text as the word
            // that selects the font in the body. With duplicates the first entry stays.
            if (fonts.count(font->word))
                continue;
            FontEntry entry;
            entry.name = font->plainText.trimmed().remove(QLatin1Char(';'));
            const int at = font->ownText.indexOf(QLatin1String("fcharset"));
            if (at >= 0) {
                // The number follows the eight letters of fcharset and is cut at the next space:
                // "fcharset204 Arial;" gives 204 and so Windows-1251.
                const QString piece = font->ownText.mid(at + 8).section(QLatin1Char(' '), 0, 0);
                entry.codecName = codecNameOfCharset(decimalAfter(piece, 0));
            } else {
                entry.codecName = defaultCodecName;
            }
            fonts.emplace(font->word, entry);
        }
    }
}

// Text is added to the last run, and a formatting word changes the last run or a copy of it, so
// formatting carries on until another word changes it. The result holds at least one run, and the
// last one can be empty when formatting words end the text.
void CRtfReader::readBody(const QString& body)
{
    runs.reserve(15);
    runs.emplace_back();
    int fallback = 1; // characters after \uN standing in for it
    int skip = 0;
    auto appendText = [&](const QString& s) {
        if (skip > 0) {
            --skip;
            return;
        }
        runs.back().text += s;
    };
    for (int i = 0; i < body.size();) {
        const QChar c = body.at(i);
        // Line breaks in the source are not text; \par makes those.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            ++i;
            continue;
        }
        if (c != QLatin1Char('\\')) {
            appendText(QString(c));
            ++i;
            continue;
        }
        if (isEscapedLiteral(body, i)) {
            appendText(QString(body.at(i + 1)));
            i += 2;
            continue;
        }
        const QString word = readWord(body, i);
        if (word.startsWith(QLatin1Char('\''))) {
            bool ok = false;
            const uint byte = word.mid(1, 2).toUInt(&ok, 16);
            const char ch = char(ok ? byte : 0);
            appendText(codec ? codec->toUnicode(&ch, 1) : QString(QLatin1Char(ch)));
            continue;
        }
        if (word.size() > 1 && word.at(0) == QLatin1Char('u') &&
            (word.at(1).isDigit() || word.at(1) == QLatin1Char('-'))) {
            bool ok = false;
            int n = word.mid(1).toInt(&ok);
            if (!ok || n < -32768 || n > 65535)
                n = 0;
            if (n < 0)
                n += 65536;
            skip = 0;
            runs.back().text += QChar(ushort(n));
            skip = fallback;
            continue;
        }
        skip = 0;
        if (word == QLatin1String("par")) {
            runs.back().text += QLatin1String("\r\n");
            continue;
        }
        if (word == QLatin1String("bullet")) {
            runs.back().text += QChar(0x2022);
            continue;
        }
        // A new run starts only if the current one has text, so a row of words such as \b\i\fs20
        // shapes one run. "a\b b" gives the run "a" and then a bold "b".
        if (!runs.back().text.isEmpty()) {
            CommentRun next = runs.back();
            next.text.clear();
            runs.push_back(next);
        }
        // Taken after the push, which may move the runs in memory. Further down, \fs counts in
        // half points, so \fs17 gives 8.5.
        CommentRun& run = runs.back();
        if (word == QLatin1String("b"))
            run.flags |= CommentRun::Bold;
        else if (word == QLatin1String("b0"))
            run.flags &= ~CommentRun::Bold;
        else if (word == QLatin1String("i"))
            run.flags |= CommentRun::Italic;
        else if (word == QLatin1String("i0"))
            run.flags &= ~CommentRun::Italic;
        else if (word == QLatin1String("ul"))
            run.flags |= CommentRun::Underline;
        else if (word == QLatin1String("ulnone"))
            run.flags &= ~CommentRun::Underline;
        else if (word == QLatin1String("strike"))
            run.flags |= CommentRun::StrikeOut;
        else if (word == QLatin1String("strike0"))
            run.flags &= ~CommentRun::StrikeOut;
        else if (word.startsWith(QLatin1String("uc")) && word.size() > 2 && word.at(2).isDigit())
            fallback = qBound(0, decimalAfter(word, 2), 16);
        else if (word.size() >= 2 && word.at(0) == QLatin1Char('f') && word.at(1).isDigit() &&
                 word.back().isDigit()) {
            // A font that is not in the table leaves both the font name and the codec as they
            // were.
            const auto found = fonts.find(word);
            if (found != fonts.end()) {
                run.fontFamily = found->second.name;
                // The hex escapes that follow are written in the new font's charset, so the codec
                // has to change with the font. If Qt lacks that codec, the old one stays in use.
                if (!codec || found->second.codecName != codec->name()) {
                    if (QTextCodec* other = QTextCodec::codecForName(found->second.codecName))
                        codec = other;
                }
            }
        } else if (word.startsWith(QLatin1String("fs")))
            run.fontSize = decimalAfter(word, 2) * 0.5;
        else if (word.startsWith(QLatin1String("cf"))) {
            // An index beyond the table keeps the colour the run already has.
            const int index = decimalAfter(word, 2);
            if (index >= 0 && size_t(index) < colors.size())
                run.color = colors[size_t(index)];
        }
    }
}

} // namespace KS
