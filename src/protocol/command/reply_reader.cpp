/*
 * Prepares reply text for the XML reader and writes XML parameter documents. On the way in,
 * leadingFieldsEnd finds where the document starts after its TAB-separated fields, and
 * replyDocumentBounded must pass the bytes before a parser sees them. On the way out, a caller's
 * function fills a writer over a memory buffer, and the bytes come back as text.
 */
#include "protocol/command/reply_reader.h"

#include "core/xml/server_vocabulary.h"
#include "core/xml/xml_writer.h"
#include "protocol/command/error_queue.h"

#include <QBuffer>

#include <cstring>

namespace KS {

int leadingFieldsEnd(const QString& text, int fields)
{
    // For "12<TAB>ab<TAB><x/>" and two fields the result is 6. An empty field stops the skipping,
    // as each further round finds the same TAB again: "a<TAB><TAB>b" gives 2 for any count above
    // 0.
    int start = 0;
    for (int n = 0; n < fields; ++n) {
        const int tab = text.indexOf(QLatin1Char('\t'), start);
        if (tab > start)
            start = tab + 1;
    }
    return start;
}

QString dropLeadingFields(const QString& text, int fields)
{
    const int start = leadingFieldsEnd(text, fields);
    return start == 0 ? text : text.mid(start);
}

namespace {
// Index just past `end` from `from`, or the size when it never comes.
int skipPast(const QByteArray& bytes, int from, const char* end)
{
    const int at = bytes.indexOf(end, from);
    return at < 0 ? bytes.size() : at + int(qstrlen(end));
}

// Whether the bytes at `at` begin with `prefix` (all of it inside the bytes).
bool startsAt(const char* data, int size, int at, const char* prefix, int length)
{
    return size - at >= length && std::memcmp(data + at, prefix, std::size_t(length)) == 0;
}
} // namespace

bool replyDocumentBounded(const QByteArray& bytes)
{
    if (bytes.size() > CKsCommand::maxReplySize()) {
        logWarning(QStringLiteral("Reply document refused: larger than the reply bound"));
        return false;
    }
    // Runs once per tag of large documents: no copies of the bytes.
    const char* data = bytes.constData();
    const int size = bytes.size();
    int i = 0;
    while (i < size) {
        const int open = bytes.indexOf('<', i);
        if (open < 0)
            break;
        if (startsAt(data, size, open, "<!--", 4)) {
            // Comments, CDATA and processing instructions are skipped whole, so that '=' or a
            // quote inside them is not counted.
            i = skipPast(bytes, open + 4, "-->");
            continue;
        }
        if (startsAt(data, size, open, "<![CDATA[", 9)) {
            i = skipPast(bytes, open + 9, "]]>");
            continue;
        }
        if (startsAt(data, size, open, "<?", 2)) {
            i = skipPast(bytes, open + 2, "?>");
            continue;
        }
        // A tag: count '=' outside quoted values up to its '>'.
        int attributes = 0;
        // Holds the open quote character, so a '>' or '=' inside a value neither ends the tag nor
        // counts.
        char quote = 0;
        int j = open + 1;
        for (; j < size; ++j) {
            const char c = data[j];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '=') {
                // Exactly 256 attributes pass; the 257th refuses the document.
                if (++attributes > maxReplyAttributes) {
                    logWarning(
                        QStringLiteral("Reply document refused: an element carries too many attributes"));
                    return false;
                }
            } else if (c == '>') {
                break;
            }
        }
        // For a tag that never closes this lies past the size and ends the scan; the parser is
        // left to judge it.
        i = j + 1;
    }
    return true;
}

QString writeParameterDocument(const std::function<void(CXmlWriter&)>& content)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadWrite))
        return QString();
    {
        // The inner block destroys the writer before the bytes are read.
        CXmlWriter writer(&buffer);
        if (content)
            content(writer);
    }
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes);
}

QString writeRootDocument(const std::function<void(CXmlWriter&)>& content)
{
    return writeParameterDocument([&](CXmlWriter& w) {
        w.writeStartElement(XmlName::Root);
        if (content)
            content(w);
        w.writeEndElement();
    });
}

} // namespace KS
