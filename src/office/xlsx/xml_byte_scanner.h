#pragma once

#include "core/xml/xml_bytes.h"

#include <QByteArray>
#include <QString>

#include <cstring>

namespace KS {

// A strict tokenizer over UTF-8 XML bytes for the hot parts of a package: the
// rows of a worksheet and the items of the shared strings. It understands
// plain tags, quoted attributes without references, character data with the
// predefined and numeric references and CDATA sections. Anything else
// (comments, processing instructions, references in attribute values, line
// ends to normalise, bytes that are not well-formed) makes it give up, and the
// caller reads the same bytes with the XML reader: what the scanner accepts it
// reads as that reader does, and it never has to accept everything.
class CXmlByteScanner
{
public:
    struct Name
    {
        const char* data = nullptr;
        int size = 0;
        int colon = -1; // position of the prefix's colon, -1 without prefix

        bool localIs(const char* local, int length) const
        {
            const int start = colon + 1;
            return size - start == length && std::memcmp(data + start, local, size_t(length)) == 0;
        }
        bool sameAs(const Name& other) const
        {
            return size == other.size && std::memcmp(data, other.data, size_t(size)) == 0;
        }
        bool prefixIs(const QByteArray& prefix) const
        {
            return colon < 0
                       ? prefix.isEmpty()
                       : prefix.size() == colon && std::memcmp(data, prefix.constData(), size_t(colon)) == 0;
        }
    };

    struct Attribute
    {
        Name name;
        const char* value = nullptr;
        int size = 0;

        bool valueIs(const char* text, int length) const
        {
            return size == length && std::memcmp(value, text, size_t(length)) == 0;
        }
    };

    static constexpr int kMaxAttributes = 16;

    // A start tag's name and attributes; `empty` for a tag closed by "/>".
    struct Tag
    {
        Name name;
        Attribute attributes[kMaxAttributes];
        int count = 0;
        bool empty = false;

        // The attribute of that local name, the first one as the XML reader's
        // list gives it; null when absent.
        const Attribute* find(const char* local, int length) const
        {
            for (int i = 0; i < count; ++i) {
                if (attributes[i].name.localIs(local, length))
                    return &attributes[i];
            }
            return nullptr;
        }
    };

    CXmlByteScanner(const char* begin, const char* end) : m_p(begin), m_end(end) {}

    const char* position() const { return m_p; }
    bool atEnd() const { return m_p >= m_end; }
    bool failed() const { return m_failed; }
    void fail() { m_failed = true; }

    // Skips blanks; false when anything else but markup stands there.
    bool skipBlanks()
    {
        while (m_p < m_end && XmlBytes::isBlank(*m_p))
            ++m_p;
        return m_p >= m_end || *m_p == '<';
    }

    // After skipBlanks: whether an end tag follows.
    bool atEndTag() const { return m_end - m_p >= 2 && m_p[0] == '<' && m_p[1] == '/'; }

    // Reads "</name>" for the open element `name`.
    bool readEndTag(const Name& name)
    {
        if (m_end - m_p < name.size + 3 || m_p[0] != '<' || m_p[1] != '/' ||
            std::memcmp(m_p + 2, name.data, size_t(name.size)) != 0)
            return fail(), false;
        m_p += 2 + name.size;
        while (m_p < m_end && XmlBytes::isBlank(*m_p))
            ++m_p;
        if (m_p >= m_end || *m_p != '>')
            return fail(), false;
        ++m_p;
        return true;
    }

    // Reads a start tag; namespace declarations are left to the XML reader, so
    // that a prefix always means what the document around declared. Prefixed
    // attribute names must use a prefix of `declared` ("xml" always counts).
    bool readStartTag(Tag& tag, const QByteArray* declared, int declaredCount, bool lenient = false)
    {
        if (m_p >= m_end || *m_p != '<')
            return fail(), false;
        ++m_p;
        if (!readName(tag.name) ||
            (!lenient && tag.name.colon >= 0 && !knownPrefix(tag.name, declared, declaredCount)))
            return fail(), false;
        tag.count = 0;
        for (;;) {
            const char* before = m_p;
            while (m_p < m_end && XmlBytes::isBlank(*m_p))
                ++m_p;
            if (m_p >= m_end)
                return fail(), false;
            if (*m_p == '>') {
                ++m_p;
                tag.empty = false;
                return true;
            }
            if (*m_p == '/') {
                if (m_end - m_p < 2 || m_p[1] != '>')
                    return fail(), false;
                m_p += 2;
                tag.empty = true;
                return true;
            }
            // Attributes are separated by blanks.
            if (m_p == before || tag.count == kMaxAttributes)
                return fail(), false;
            Attribute& a = tag.attributes[tag.count];
            if (!readName(a.name))
                return fail(), false;
            if (!lenient && a.name.localIs("xmlns", 5) && a.name.colon < 0)
                return fail(), false;
            if (!lenient && a.name.colon >= 0 && !knownPrefix(a.name, declared, declaredCount))
                return fail(), false;
            while (m_p < m_end && XmlBytes::isBlank(*m_p))
                ++m_p;
            if (m_p >= m_end || *m_p != '=')
                return fail(), false;
            ++m_p;
            while (m_p < m_end && XmlBytes::isBlank(*m_p))
                ++m_p;
            if (m_p >= m_end || (*m_p != '"' && *m_p != '\''))
                return fail(), false;
            const char quote = *m_p++;
            const char* value = m_p;
            while (m_p < m_end && *m_p != quote) {
                const unsigned char c = static_cast<unsigned char>(*m_p);
                // References and blanks to normalise are the XML reader's job.
                if (c == '<' || (!lenient && (c < 0x20 || c == '&' || c >= 0x80)))
                    return fail(), false;
                ++m_p;
            }
            if (m_p >= m_end)
                return fail(), false;
            a.value = value;
            a.size = int(m_p - value);
            ++m_p;
            for (int i = 0; i < tag.count; ++i) {
                if (tag.attributes[i].name.sameAs(a.name))
                    return fail(), false;
            }
            ++tag.count;
        }
    }

    // Character data up to the end tag of `name`, references and CDATA
    // resolved, as UTF-8 into `out`; `any` tells whether there was character
    // data at all (an element without it keeps a null text). Child elements,
    // comments and processing instructions make the scanner give up. The
    // bytes are valid UTF-8 already (callers check the whole part), and
    // references only add valid characters.
    bool readText(const Name& name, QByteArray& out, bool& any, bool& ascii)
    {
        out.resize(0);
        any = false;
        ascii = true;
        for (;;) {
            const char* start = m_p;
            while (m_p < m_end) {
                const unsigned char c = static_cast<unsigned char>(*m_p);
                if (c == '<' || c == '&' || c == ']' || XmlBytes::isControl(c))
                    break;
                if (c >= 0x80)
                    ascii = false;
                ++m_p;
            }
            if (m_p > start) {
                out.append(start, int(m_p - start));
                any = true;
            }
            if (m_p >= m_end)
                return fail(), false;
            const char c = *m_p;
            if (c == ']') {
                // "]]>" may not stand in character data.
                if (m_end - m_p >= 3 && m_p[1] == ']' && m_p[2] == '>')
                    return fail(), false;
                out.append(']');
                any = true;
                ++m_p;
            } else if (c == '&') {
                if (!readReference(out, ascii))
                    return fail(), false;
                any = true;
            } else if (c == '<') {
                if (m_end - m_p >= 2 && m_p[1] == '/')
                    return readEndTag(name);
                if (m_end - m_p >= 9 && std::memcmp(m_p, "<![CDATA[", 9) == 0) {
                    m_p += 9;
                    const char* data = m_p;
                    const char* close = nullptr;
                    for (const char* q = m_p; m_end - q >= 3; ++q) {
                        if (q[0] == ']' && q[1] == ']' && q[2] == '>') {
                            close = q;
                            break;
                        }
                        const unsigned char b = static_cast<unsigned char>(*q);
                        if (XmlBytes::isControl(b))
                            return fail(), false;
                        if (b >= 0x80)
                            ascii = false;
                    }
                    // An empty section is left to the XML reader.
                    if (!close || close == data)
                        return fail(), false;
                    out.append(data, int(close - data));
                    any = true;
                    m_p = close + 3;
                } else {
                    return fail(), false;
                }
            } else {
                return fail(), false;
            }
        }
    }

    // The content of the first element of local name `local` among the root's
    // children (of the root itself when `local` is null): it starts after its
    // start tag and ends at the last end tag of that name in the document,
    // which is its own when nothing after that end tag could hide markup
    // (comments, CDATA, processing instructions). The prefixes declared on the
    // root and on the element are collected for the content's tags.
    struct ContentBounds
    {
        int start = -1;
        int end = -1;
        Name name;
        static constexpr int kMaxDeclared = 16;
        QByteArray declared[kMaxDeclared];
        int declaredCount = 0;
    };
    static bool locateContent(const QByteArray& bytes, const char* local, ContentBounds& bounds)
    {
        const char* begin = bytes.constData();
        const char* end = begin + bytes.size();
        const char* p = begin;
        if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0)
            p += 3;
        if (end - p >= 5 && std::memcmp(p, "<?xml", 5) == 0) {
            const char* close = nullptr;
            for (const char* q = p; end - q >= 2; ++q) {
                if (q[0] == '?' && q[1] == '>') {
                    close = q;
                    break;
                }
            }
            if (!close)
                return false;
            // UTF-8 only: the encoding named, if any, must be it.
            const QByteArray declaration = QByteArray(p, int(close - p)).toLower();
            const int encoding = declaration.indexOf("encoding");
            if (encoding >= 0 && declaration.indexOf("utf-8", encoding) < 0)
                return false;
            p = close + 2;
        }
        CXmlByteScanner scan(p, end);
        int depth = 0;
        const int localSize = local ? int(std::strlen(local)) : 0;
        Tag tag;
        for (;;) {
            // Text between tags is the XML reader's to check; here it is skipped.
            while (scan.m_p < end && *scan.m_p != '<') {
                if (depth == 0 && !XmlBytes::isBlank(*scan.m_p))
                    return false;
                ++scan.m_p;
            }
            if (end - scan.m_p < 2 || scan.m_p[1] == '!' || scan.m_p[1] == '?')
                return false;
            if (scan.m_p[1] == '/') {
                if (--depth <= 0)
                    return false;
                while (scan.m_p < end && *scan.m_p != '>')
                    ++scan.m_p;
                ++scan.m_p;
                continue;
            }
            if (!scan.readStartTag(tag, nullptr, 0, true))
                return false;
            const bool target = local ? depth == 1 && tag.name.localIs(local, localSize) : depth == 0;
            if (depth == 0 || target) {
                for (int i = 0; i < tag.count; ++i) {
                    const Name& n = tag.attributes[i].name;
                    if (n.colon == 5 && std::memcmp(n.data, "xmlns", 5) == 0) {
                        if (bounds.declaredCount == ContentBounds::kMaxDeclared)
                            return false;
                        bounds.declared[bounds.declaredCount++] = QByteArray(n.data + 6, n.size - 6);
                    }
                }
            }
            if (target) {
                if (tag.empty)
                    return false;
                bounds.name = tag.name;
                bounds.start = int(scan.m_p - begin);
                break;
            }
            if (!tag.empty)
                ++depth;
            else if (depth == 0)
                return false;
        }
        QByteArray close = "</" + QByteArray(bounds.name.data, bounds.name.size);
        int at = bytes.lastIndexOf(close);
        if (at < bounds.start)
            return false;
        const char* q = begin + at + close.size();
        while (q < end && XmlBytes::isBlank(*q))
            ++q;
        if (q >= end || *q != '>')
            return false;
        const QByteArray tail = QByteArray::fromRawData(q, int(end - q));
        for (const char* hidden : {"<!", "<?", "]]>", "-->", "?>"}) {
            if (tail.contains(hidden))
                return false;
        }
        bounds.end = at;
        return true;
    }

    // Appends text bytes to a string: ASCII widened in place, else decoded.
    static void appendString(const QByteArray& bytes, bool ascii, QString& out)
    {
        if (!ascii) {
            out += QString::fromUtf8(bytes);
            return;
        }
        const int from = out.size();
        const int n = bytes.size();
        out.resize(from + n);
        QChar* d = out.data() + from;
        const char* s = bytes.constData();
        for (int i = 0; i < n; ++i)
            d[i] = QLatin1Char(s[i]);
    }

private:
    // An ASCII name with at most one colon between two non-empty parts.
    bool readName(Name& name)
    {
        const char* start = m_p;
        name.colon = -1;
        if (m_p >= m_end || !XmlBytes::isNameStart(*m_p))
            return false;
        ++m_p;
        while (m_p < m_end) {
            const char c = *m_p;
            if (c == ':') {
                if (name.colon >= 0 || m_end - m_p < 2 || !XmlBytes::isNameStart(m_p[1]))
                    return false;
                name.colon = int(m_p - start);
            } else if (!XmlBytes::isNameChar(c)) {
                break;
            }
            ++m_p;
        }
        if (m_p >= m_end)
            return false;
        const char next = *m_p;
        if (!XmlBytes::isBlank(next) && next != '=' && next != '/' && next != '>')
            return false;
        name.data = start;
        name.size = int(m_p - start);
        return true;
    }

    static bool knownPrefix(const Name& name, const QByteArray* declared, int declaredCount)
    {
        if (name.colon == 3 && std::memcmp(name.data, "xml", 3) == 0)
            return true;
        for (int i = 0; i < declaredCount; ++i) {
            if (!declared[i].isEmpty() && name.prefixIs(declared[i]))
                return true;
        }
        return false;
    }

    // The predefined and character references; a carriage return is left to
    // the XML reader.
    bool readReference(QByteArray& out, bool& ascii)
    {
        uint code = 0;
        const char* after = XmlBytes::readReference(m_p, m_end, {10, false}, code);
        if (!after)
            return false;
        if (code >= 0x80)
            ascii = false;
        XmlBytes::appendUtf8(out, code);
        m_p = after;
        return true;
    }

    const char* m_p;
    const char* m_end;
    bool m_failed = false;
};

} // namespace KS
