#pragma once

#include <QString>
#include <QVarLengthArray>
#include <cstring>

namespace KS {

// The text of one value being rendered. Renderers insert and remove characters
// at places counted from the digits; on the stack for the usual lengths, so
// that rendering a value allocates nothing until the caller's string.
class CFormatText
{
public:
    int size() const { return int(m_chars.size()); }
    bool isEmpty() const { return m_chars.isEmpty(); }
    QChar at(int k) const { return QChar(m_chars.at(k)); }
    QChar back() const { return QChar(m_chars.last()); }
    void set(int k, QChar c) { m_chars[k] = c.unicode(); }
    const QChar* data() const { return reinterpret_cast<const QChar*>(m_chars.constData()); }

    void clear() { m_chars.resize(0); }
    void assign(const QString& text)
    {
        clear();
        append(text);
    }
    void append(QChar c) { m_chars.append(c.unicode()); }
    void append(const QChar* text, int n) { insert(size(), text, n); }
    void append(const QString& text) { append(text.constData(), text.size()); }
    void append(const CFormatText& text) { append(text.data(), text.size()); }
    void append(int count, QChar c) { insert(size(), count, c); }
    void insert(int k, QChar c) { insert(k, 1, c); }
    void insert(int k, const QString& text) { insert(k, text.constData(), text.size()); }
    void insert(int k, const CFormatText& text) { insert(k, text.data(), text.size()); }
    void insert(int k, const QChar* text, int n)
    {
        ushort* at = open(k, n);
        std::memcpy(at, text, size_t(n) * sizeof(ushort));
    }
    void insert(int k, int count, QChar c)
    {
        ushort* at = open(k, count);
        for (int i = 0; i < count; ++i)
            at[i] = c.unicode();
    }
    void prepend(QChar c) { insert(0, 1, c); }
    // Makes room for n characters at the end and returns where they go.
    ushort* appendSpace(int n) { return open(size(), n); }
    void remove(int k, int n)
    {
        if (k < 0 || k >= size() || n <= 0)
            return;
        if (n > size() - k)
            n = size() - k;
        ushort* p = m_chars.data();
        std::memmove(p + k, p + k + n, size_t(size() - k - n) * sizeof(ushort));
        m_chars.resize(size() - n);
    }
    // Every occurrence of c goes.
    void removeAll(QChar c)
    {
        int kept = 0;
        for (int i = 0; i < size(); ++i) {
            if (m_chars[i] != c.unicode())
                m_chars[kept++] = m_chars[i];
        }
        m_chars.resize(kept);
    }
    int indexOf(QChar c) const
    {
        for (int i = 0; i < size(); ++i) {
            if (m_chars[i] == c.unicode())
                return i;
        }
        return -1;
    }

    // Copies into the caller's string, reusing its buffer when it holds one of
    // its own; an empty text leaves a null string, as a cleared one.
    void copyTo(QString& text) const
    {
        if (isEmpty())
            text.clear();
        else
            text.setUnicode(data(), size());
    }

private:
    // Makes room for n characters at k and returns where they go.
    ushort* open(int k, int n)
    {
        const int old = size();
        m_chars.resize(old + n);
        ushort* p = m_chars.data();
        std::memmove(p + k + n, p + k, size_t(old - k) * sizeof(ushort));
        return p + k;
    }

    QVarLengthArray<ushort, 128> m_chars;
};

} // namespace KS
