/*
 * Assembles a questionnaire package in m_zip, one XML part per setter. The setters wrap raw XML in
 * a document element through document() and return the object, so that calls can be chained. The
 * constructor runs them first with empty content, and a later call puts its own part in place of
 * that one. Text given as content or attributes goes in unescaped, so callers escape it
 * themselves; only the sheet names are escaped here.
 */
#include "support/qst_package.h"

namespace KSTest {

// Empty content gives a self-closing element: root "styles" with nothing else ends as <styles/>.
// The bytes are UTF-8 because the declaration says so.
QByteArray QstPackage::document(const QString& root, const QString& content, const QString& attributes)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + root;
    if (!attributes.isEmpty())
        xml += QLatin1Char(' ') + attributes;
    if (content.isEmpty())
        xml += QStringLiteral("/>\n");
    else
        xml += QLatin1Char('>') + content + QStringLiteral("</") + root + QStringLiteral(">\n");
    return xml.toUtf8();
}

QstPackage::QstPackage()
{
    // No server information is written here, so a package has ksserverinfo.xml only after
    // serverInfo() or part() adds it.
    props(QStringLiteral("version=\"8\" ppi=\"96\""));
    sheets({QStringLiteral("Sheet1")});
    styles(QString());
    tables(QString());
    components(QString());
    containers(QString());
}

QstPackage& QstPackage::props(const QString& attributes, const QString& children)
{
    m_zip.add(QStringLiteral("props.xml"), document(QStringLiteral("props"), children, attributes));
    return *this;
}

QstPackage& QstPackage::serverInfo(const QString& attributes, const QString& children)
{
    m_zip.add(QStringLiteral("ksserverinfo.xml"),
              document(QStringLiteral("ksserverinfo"), children, attributes));
    return *this;
}

QstPackage& QstPackage::sheets(const QStringList& names, const QString& definedNames)
{
    QString content = QStringLiteral("<sheets>");
    for (const QString& name : names)
        content += QStringLiteral("<sheet name=\"%1\"/>").arg(name.toHtmlEscaped());
    content += QStringLiteral("</sheets>");
    if (!definedNames.isEmpty())
        content += QStringLiteral("<definedNames>%1</definedNames>").arg(definedNames);
    m_zip.add(QStringLiteral("workbook.xml"), document(QStringLiteral("workbook"), content));
    // Parts are numbered from 0 in the order of the names. One already in the zip is kept, so
    // sheet() may be called before or after sheets().
    for (int i = 0; i < names.size(); ++i) {
        const QString entry = QStringLiteral("sheets/sheet%1.xml").arg(i);
        if (!m_zip.contains(entry))
            sheet(i, QString());
    }
    return *this;
}

QstPackage& QstPackage::sheet(int index, const QString& content)
{
    m_zip.add(QStringLiteral("sheets/sheet%1.xml").arg(index), document(QStringLiteral("sheet"), content));
    return *this;
}

QstPackage& QstPackage::styles(const QString& content)
{
    m_zip.add(QStringLiteral("styles.xml"), document(QStringLiteral("styles"), content));
    return *this;
}

QstPackage& QstPackage::tables(const QString& content)
{
    m_zip.add(QStringLiteral("tables.xml"), document(QStringLiteral("tables"), content));
    return *this;
}

QstPackage& QstPackage::components(const QString& componentElements)
{
    // Takes the bare component elements and adds their wrapper; without any, the part is just
    // <qst/>.
    const QString content = componentElements.isEmpty()
                                ? QString()
                                : QStringLiteral("<components>%1</components>").arg(componentElements);
    m_zip.add(QStringLiteral("components.xml"), document(QStringLiteral("qst"), content));
    return *this;
}

QstPackage& QstPackage::containers(const QString& content)
{
    m_zip.add(QStringLiteral("containers.xml"), document(QStringLiteral("containers"), content));
    return *this;
}

QstPackage& QstPackage::part(const QString& name, const QByteArray& bytes, PackageBuilder::Method method)
{
    m_zip.add(name, bytes, method);
    return *this;
}

QstPackage& QstPackage::remove(const QString& name)
{
    m_zip.remove(name);
    return *this;
}

} // namespace KSTest
