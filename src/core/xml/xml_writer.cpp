/*
 * Adds element-name prefixes and typed values on top of QXmlStreamWriter. Element methods pass
 * their name through qualifiedName and then call the base class explicitly, while typed variants
 * turn the value into text and hand it to the matching text method. The base methods are not
 * virtual, so a call through a QXmlStreamWriter reference or pointer bypasses the prefixing and
 * the character references made here.
 */
#include "core/xml/xml_writer.h"

#include "core/number/number_helpers.h"

namespace KS {

namespace {

// A null pointer gives an empty text, so callers may pass one for a missing value.
QString latin1Text(const char* latin1)
{
    return latin1 ? QString::fromLatin1(latin1) : QString(QLatin1String(""));
}

QString boolText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// The declaration goes out during construction, so the device must already be open for writing.
CXmlWriter::CXmlWriter(QIODevice* device, bool standalone) : QXmlStreamWriter(device)
{
    if (standalone)
        writeStartDocument(QStringLiteral("1.0"), true);
    else
        writeStartDocument();
}

// The prefix is read at each call, so a change affects only elements started later; the base class
// remembers the name each open element has to be closed with.
QString CXmlWriter::qualifiedName(const QString& name) const
{
    if (prefix.isEmpty())
        return name;
    return prefix + QLatin1Char(':') + name;
}

void CXmlWriter::writeStartElement(const QString& name)
{
    QXmlStreamWriter::writeStartElement(qualifiedName(name));
}

void CXmlWriter::writeEmptyElement(const QString& name)
{
    QXmlStreamWriter::writeEmptyElement(qualifiedName(name));
}

void CXmlWriter::writeTextElement(const QString& name, const QString& text)
{
    // The name is already prefixed here; this class's own writeStartElement would prefix it a
    // second time.
    QXmlStreamWriter::writeStartElement(qualifiedName(name));
    // This is the overload of this class, so TAB, LF and CR in the text become references.
    writeCharacters(text);
    QXmlStreamWriter::writeEndElement();
}

void CXmlWriter::writeTextElementInt(const QString& name, int value)
{
    writeTextElement(name, QString::number(value));
}

void CXmlWriter::writeTextElementUInt(const QString& name, uint value)
{
    writeTextElement(name, QString::number(value));
}

void CXmlWriter::writeTextElementLongLong(const QString& name, qint64 value)
{
    writeTextElement(name, QString::number(value));
}

// Splits the text at TAB, LF and CR: "a", TAB, "b" is written as "a", then "&#9;", then "b". The
// runs between go to the base class, which escapes the markup characters.
void CXmlWriter::writeCharacters(const QString& text)
{
    const QChar* data = text.constData();
    const int size = text.size();
    int start = 0;
    for (int i = 0; i < size; ++i) {
        const ushort c = data[i].unicode();
        if (c != '\t' && c != '\n' && c != '\r')
            continue;
        // No run is pending when the text begins with such a character or two stand side by side.
        if (i > start)
            QXmlStreamWriter::writeCharacters(text.mid(start, i - start));
        writeEntityReference(c == '\t'   ? QStringLiteral("#9")
                             : c == '\n' ? QStringLiteral("#10")
                                         : QStringLiteral("#13"));
        start = i + 1;
    }
    // Each reference moves start to at least 1, so 0 means none was written and the text can go
    // out whole, without a copy.
    if (start == 0)
        QXmlStreamWriter::writeCharacters(text); // also closes the start tag of an empty text
    else if (start < size)
        QXmlStreamWriter::writeCharacters(text.mid(start));
}

void CXmlWriter::writeAttributeText(const QString& name, const char* latin1)
{
    writeAttribute(name, latin1Text(latin1));
}

void CXmlWriter::writeAttributeInt(const QString& name, int value)
{
    writeAttribute(name, QString::number(value));
}

void CXmlWriter::writeAttributeUInt(const QString& name, uint value)
{
    writeAttribute(name, QString::number(value));
}

void CXmlWriter::writeAttributeBool(const QString& name, bool value)
{
    writeAttribute(name, boolText(value));
}

void CXmlWriter::writeAttributeDouble(const QString& name, double value)
{
    writeAttribute(name, doubleToString(value));
}

void CXmlWriter::writeValueElement(const QString& name, const QString& attribute, const QString& value)
{
    // The attribute must follow the start at once, while the start tag is still open.
    QXmlStreamWriter::writeStartElement(qualifiedName(name));
    writeAttribute(attribute, value);
    QXmlStreamWriter::writeEndElement();
}

void CXmlWriter::writeValueElementText(const QString& name, const QString& attribute, const char* latin1)
{
    writeValueElement(name, attribute, latin1Text(latin1));
}

void CXmlWriter::writeValueElementInt(const QString& name, const QString& attribute, int value)
{
    writeValueElement(name, attribute, QString::number(value));
}

void CXmlWriter::writeValueElementUInt(const QString& name, const QString& attribute, uint value)
{
    writeValueElement(name, attribute, QString::number(value));
}

void CXmlWriter::writeValueElementBool(const QString& name, const QString& attribute, bool value)
{
    writeValueElement(name, attribute, boolText(value));
}

void CXmlWriter::writeValueElementDouble(const QString& name, const QString& attribute, double value)
{
    writeValueElement(name, attribute, doubleToString(value));
}

} // namespace KS
