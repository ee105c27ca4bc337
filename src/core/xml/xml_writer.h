#pragma once

#include <QString>
#include <QXmlStreamWriter>

class QIODevice;

namespace KS {

// The one XML output class: a stream writer with an optional element-name prefix
// and typed values spelled the way every reader of the program expects
// (booleans "1"/"0", doubles as doubleToString's automatic text with '.').
// TAB, LF and CR in character data are written as character references, so a
// document can travel as one TAB-separated request field.
// The writer does not own the device and writes nothing on destruction.
class CXmlWriter : public QXmlStreamWriter
{
public:
    // Writes the XML declaration at once; with `standalone`, standalone="yes".
    explicit CXmlWriter(QIODevice* device, bool standalone = false);

    // While not empty, element names are written "prefix:name"; attributes never.
    QString prefix;

    QString qualifiedName(const QString& name) const;

    using QXmlStreamWriter::writeEmptyElement;
    using QXmlStreamWriter::writeStartElement;
    using QXmlStreamWriter::writeTextElement;

    void writeStartElement(const QString& name);
    void writeEmptyElement(const QString& name);
    void writeTextElement(const QString& name, const QString& text);
    void writeTextElementInt(const QString& name, int value);
    void writeTextElementUInt(const QString& name, uint value);
    void writeTextElementLongLong(const QString& name, qint64 value);
    void writeCharacters(const QString& text);

    // Attributes go into the element just started; names are written unchanged.
    void writeAttributeText(const QString& name, const char* latin1);
    void writeAttributeInt(const QString& name, int value);
    void writeAttributeUInt(const QString& name, uint value);
    void writeAttributeBool(const QString& name, bool value);
    void writeAttributeDouble(const QString& name, double value);

    // One element holding one attribute: <name attribute="value"/>.
    void writeValueElement(const QString& name, const QString& attribute, const QString& value);
    void writeValueElementText(const QString& name, const QString& attribute, const char* latin1);
    void writeValueElementInt(const QString& name, const QString& attribute, int value);
    void writeValueElementUInt(const QString& name, const QString& attribute, uint value);
    void writeValueElementBool(const QString& name, const QString& attribute, bool value);
    void writeValueElementDouble(const QString& name, const QString& attribute, double value);
};

} // namespace KS
