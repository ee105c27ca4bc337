#pragma once

#include "core/xml/xml_writer.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <initializer_list>

namespace KS {

void writeNamespaceDeclaration(CXmlWriter& xml, const QString& prefix);

// Start of every relationship type the writer's parts name.
inline const QString kRelationshipPrefix =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");

// One XML part of a package built in memory: standalone declaration first,
// then the root element with its default namespace and declared prefixes.
class XlsxPartBuffer
{
public:
    XlsxPartBuffer() : m_buffer(&m_bytes), xml((m_buffer.open(QIODevice::WriteOnly), &m_buffer), true) {}

    void startRoot(const QString& name, const QString& defaultNamespace,
                   std::initializer_list<QString> prefixes = {})
    {
        xml.writeStartElement(name);
        xml.writeAttribute(QStringLiteral("xmlns"), defaultNamespace);
        for (const QString& prefix : prefixes)
            writeNamespaceDeclaration(xml, prefix);
    }
    // Closes a pending start tag, so that bytes appended to the document land
    // where the writer's next output would; endRaw puts the writer after them.
    QByteArray& beginRaw()
    {
        xml.writeCharacters(QString());
        return m_bytes;
    }
    void endRaw() { m_buffer.seek(m_bytes.size()); }
    // Ends every open element and gives the document.
    const QByteArray& finish()
    {
        xml.writeEndDocument();
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;

public:
    CXmlWriter xml;
};

} // namespace KS
