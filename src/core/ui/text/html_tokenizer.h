#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

namespace KSUI {

// Markup split exactly as Qt's HTML reader splits it, so that every reader of
// server HTML here (the cleaner, the look before reading, the plain fallback)
// finds the same tags, attributes and quotes that Qt will find:
//  - every '<' starts markup, whatever follows it; white space after it is skipped;
//  - "<!" followed by '-' is a comment up to the next "-->", any other "<!" ends at '>';
//  - a name, key or value is a word: quoted only when its first character is a
//    quote (a value's, right after '=' and white space), otherwise up to white
//    space, '<', '=', '>' or "/>": a quote inside it is one of its characters;
//  - a single-quoted word ends at a quote that no backslash comes before;
//  - attributes are read only after white space that follows the name, and what
//    is left up to the next '>' is skipped, a '/' there closing the element.
// Time is linear in the text: each character is looked at a bounded number of times.
struct HtmlWord
{
    // Where the word is written, quotes left out.
    int begin = 0;
    int end = 0;
    // '"', '\'' or none.
    QChar quote;
    // Quoted, and its closing quote found before the text's end.
    bool closed = true;

    bool isEmpty() const { return begin == end; }
};

struct HtmlAttribute
{
    HtmlWord name;
    // A key written alone has no value; Qt gives it "1".
    bool hasValue = false;
    HtmlWord value;
};

struct HtmlTag
{
    enum class Kind
    {
        Element,
        Closing,
        Comment,
        // "<!DOCTYPE ...>" and any other "<!...>".
        Declaration
    };
    Kind kind = Kind::Element;
    // From the '<' to the index after the '>' (or the text's end).
    int begin = 0;
    int end = 0;
    // Its '>' was found; markup the text's end cuts is not closed.
    bool ended = false;
    HtmlWord name;
    // As Qt keeps them: one whose value is empty ("a=", a="") is dropped.
    QVarLengthArray<HtmlAttribute, 8> attributes;
    // Characters skipped after the attributes, up to the '>', other than white space.
    bool skippedText = false;
    // A '/' between the attributes and the '>': the element holds nothing.
    bool selfClosing = false;
    // A '<' outside its quoted words (no word holds one unquoted: Qt skips it
    // with what is left before the '>').
    bool strayAngle = false;
    // White space other than ' ', '\t', '\n' and '\r' between its parts.
    bool otherSpace = false;
};

// The markup that starts at `at`, a '<' of `html`.
HtmlTag readHtmlTag(const QString& html, int at);

// Qt's reading of a word: references resolved where Qt resolves them (not in
// single quotes).
QString htmlWordText(const QString& html, const HtmlWord& word);

// The raw text of a word, as written.
inline QStringView htmlWordView(const QString& html, const HtmlWord& word)
{
    return QStringView(html).mid(word.begin, word.end - word.begin);
}

// The text a reference at `at` ('&') stands for, and the index after it; the
// '&' itself when Qt reads none there. It looks no further than the longest
// name Qt reads, which keeps a whole reading linear.
QString readHtmlReference(const QString& html, int at, int* after);

} // namespace KSUI
