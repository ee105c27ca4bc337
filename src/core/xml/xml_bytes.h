#pragma once

#include <QByteArray>
#include <QChar>
#include <QtGlobal>

#include <cstring>

namespace KS {

// What the fast XML scanners share at the level of bytes: strict UTF-8 of XML
// characters, ASCII names, blanks and references. A scanner reads only the
// common shape of its documents and leaves the rest to Qt's XML reader, so
// each rule here only has to be right in what it accepts; where the scanners
// accept different things, the caller says which rule it follows. Inline, as
// both scanners run these over every byte of large documents.
namespace XmlBytes {

// Names are ASCII only: a letter or '_', then letters, digits, '-', '_', '.'.
inline bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

inline bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A control character XML would refuse or rewrite: below U+0020, save tab and
// line feed (a carriage return becomes a line feed).
inline bool isControl(uchar c)
{
    return c < 0x20 && c != '\t' && c != '\n';
}

// Whether the ASCII control characters are left to the scanner (Kept) or make
// the whole document go to the XML reader (Refused).
enum class Controls
{
    Kept,
    Refused
};

// UTF-8 of XML characters: no overlong forms, surrogates, U+FFFE, U+FFFF or
// code beyond U+10FFFF, and without the controls when `controls` refuses them.
template <Controls controls> bool validUtf8(const char* begin, const char* end)
{
    const auto* p = reinterpret_cast<const uchar*>(begin);
    const auto* const stop = reinterpret_cast<const uchar*>(end);
    constexpr quint64 kHigh = 0x8080808080808080ull;
    constexpr quint64 kSpaces = 0x2020202020202020ull;
    while (p < stop) {
        // ASCII a word at a time: most of a document is.
        while (stop - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            quint64 look = word & kHigh;
            if (controls == Controls::Refused)
                look |= (word - kSpaces) & ~word & kHigh; // a byte below 0x20
            if (look)
                break;
            p += 8;
        }
        if (p >= stop)
            break;
        const uchar c = *p;
        if (c < 0x80) {
            if (controls == Controls::Refused && isControl(c))
                return false;
            ++p;
            continue;
        }
        int more;
        uint code;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (stop - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF)
            return false;
        p += more + 1;
    }
    return true;
}

template <Controls controls> bool validUtf8(const QByteArray& bytes)
{
    return validUtf8<controls>(bytes.constData(), bytes.constData() + bytes.size());
}

// How far a scanner reads references itself.
struct ReferenceRules
{
    int maxDigits;       // digits of a character reference, leading zeros included
    bool carriageReturn; // whether "&#13;" is read (kept as a carriage return)
};

// The reference starting at `amp` (its '&'): "&amp;", "&lt;", "&gt;", "&quot;",
// "&apos;" or a decimal or "&#x" hexadecimal character reference of an XML
// character. Sets `code` and returns the byte after its ';'; null for any
// other, which the scanner leaves to the XML reader.
inline const char* readReference(const char* amp, const char* end, ReferenceRules rules, uint& code)
{
    const char* semicolon = nullptr;
    for (const char* q = amp + 1; q < end && q - amp <= 12; ++q) {
        if (*q == ';') {
            semicolon = q;
            break;
        }
    }
    if (!semicolon)
        return nullptr;
    const char* body = amp + 1;
    const int length = int(semicolon - body);
    auto is = [&](const char* name, int size) {
        return length == size && std::memcmp(body, name, size_t(size)) == 0;
    };
    if (is("amp", 3)) {
        code = '&';
    } else if (is("lt", 2)) {
        code = '<';
    } else if (is("gt", 2)) {
        code = '>';
    } else if (is("quot", 4)) {
        code = '"';
    } else if (is("apos", 4)) {
        code = '\'';
    } else if (length >= 2 && body[0] == '#') {
        const bool hex = body[1] == 'x';
        const int first = hex ? 2 : 1;
        if (first >= length || length - first > rules.maxDigits)
            return nullptr;
        code = 0;
        for (int i = first; i < length; ++i) {
            const char c = body[i];
            uint digit;
            if (c >= '0' && c <= '9')
                digit = uint(c - '0');
            else if (hex && c >= 'a' && c <= 'f')
                digit = uint(c - 'a' + 10);
            else if (hex && c >= 'A' && c <= 'F')
                digit = uint(c - 'A' + 10);
            else
                return nullptr;
            code = code * (hex ? 16 : 10) + digit;
            if (code > 0x10FFFF)
                return nullptr;
        }
        const bool xmlChar = code == 0x9 || code == 0xA || (code == 0xD && rules.carriageReturn) ||
                             (code >= 0x20 && code <= 0xD7FF) || (code >= 0xE000 && code <= 0xFFFD) ||
                             code >= 0x10000;
        if (!xmlChar)
            return nullptr;
    } else {
        return nullptr;
    }
    return semicolon + 1;
}

inline void appendUtf8(QByteArray& out, uint code)
{
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        out.append(char(0xC0 | (code >> 6)));
        out.append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(char(0xE0 | (code >> 12)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    } else {
        out.append(char(0xF0 | (code >> 18)));
        out.append(char(0x80 | ((code >> 12) & 0x3F)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    }
}

// Writes a code point as UTF-16 at `out`; returns the position after it.
inline QChar* putUtf16(QChar* out, uint code)
{
    if (code >= 0x10000) {
        *out++ = QChar(QChar::highSurrogate(code));
        *out++ = QChar(QChar::lowSurrogate(code));
    } else {
        *out++ = QChar(ushort(code));
    }
    return out;
}

} // namespace XmlBytes

} // namespace KS
