#include "xlsx_test_package.h"

#include "office/xlsx/xlsx_reader.h"

#include <QBuffer>

namespace KSTest {

const char* const kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

QByteArray workbookXml(const QStringList& sheetNames, const QByteArray& extra)
{
    QByteArray xml =
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><workbook xmlns=\"") +
        kMainNs + "\" xmlns:r=\"" + kRelNs + "\"><sheets>";
    for (int i = 0; i < sheetNames.size(); ++i)
        xml += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>")
                   .arg(sheetNames[i])
                   .arg(i + 1)
                   .toUtf8();
    xml += "</sheets>" + extra + "</workbook>";
    return xml;
}

QByteArray relationship(const QString& id, const QString& type, const QString& target)
{
    return QStringLiteral("<Relationship Id=\"%1\" Type=\"%2%3\" Target=\"%4\"/>")
        .arg(id, QLatin1String(kRelType), type, target)
        .toUtf8();
}

QByteArray relsPart(const QByteArray& relationships)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
           relationships + "</Relationships>";
}

QByteArray workbookRels(int sheetCount, const QByteArray& extra)
{
    QByteArray rels;
    for (int i = 1; i <= sheetCount; ++i)
        rels += relationship(QStringLiteral("rId%1").arg(i), QStringLiteral("worksheet"),
                             QStringLiteral("worksheets/sheet%1.xml").arg(i));
    return relsPart(rels + extra);
}

QByteArray sheetXml(const QByteArray& sheetData, const QByteArray& before, const QByteArray& after)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"") + kMainNs +
           "\" xmlns:r=\"" + kRelNs +
           "\" xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\">" + before +
           "<sheetData>" + sheetData + "</sheetData>" + after + "</worksheet>";
}

QByteArray stylesXml(const QByteArray& cellXfs, const QByteArray& extra)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"") + kMainNs + "\">" +
           extra +
           "<fonts><font><sz val=\"11\"/><name val=\"Carlito\"/></font></fonts>"
           "<fills><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
           "patternType=\"gray125\"/></fill>"
           "</fills><borders><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
           "<cellStyleXfs><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
           "borderId=\"0\"/></cellStyleXfs><cellXfs>" +
           (cellXfs.isEmpty()
                ? QByteArray("<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>")
                : cellXfs) +
           "</cellXfs><cellStyles><cellStyle name=\"Normal\" xfId=\"0\" "
           "builtinId=\"0\"/></cellStyles></styleSheet>";
}

QByteArray sharedStringsXml(const QStringList& strings)
{
    QByteArray xml = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"") + kMainNs + "\">";
    for (const QString& s : strings)
        xml += "<si><t xml:space=\"preserve\">" + s.toHtmlEscaped().toUtf8() + "</t></si>";
    return xml + "</sst>";
}

PackageBuilder xlsxPackage(const QList<QByteArray>& sheetData)
{
    PackageBuilder package;
    QStringList names;
    for (int i = 0; i < sheetData.size(); ++i) {
        names << QStringLiteral("Sheet%1").arg(i + 1);
        package.add(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), sheetXml(sheetData[i]));
    }
    package.add(QStringLiteral("xl/workbook.xml"), workbookXml(names));
    package.add(QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels(sheetData.size()));
    package.add(QStringLiteral("xl/styles.xml"), stylesXml());
    return package;
}

int readPackage(const PackageBuilder& package, KS::CWorkbook& workbook, int mode)
{
    QByteArray bytes = package.bytes();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    KS::CXLSXReader reader(&workbook);
    return reader.read(&buffer, mode);
}

} // namespace KSTest
