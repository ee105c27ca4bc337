/*
 * Builds small XLSX packages as XML text and reads workbooks back into forms a test can compare.
 * The XML functions each return one part or a fragment of it; the package function names the
 * parts, wires them by number and leaves zipping to the builder. Sheet names, relationship ids and
 * part paths share one counter from 1, so the workbook part and its relationships agree only when
 * made for the same number of sheets. Reading goes through an in-memory buffer, and the facts
 * function turns the resulting workbook into text lines.
 */
#include "xlsx_test_package.h"

#include "office/xlsx/xlsx_reader.h"
#include "office/xlsx/xlsx_writer.h"
#include "sheet/formula/formula.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/value.h"
#include "sheet/workbook/defined_name.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <algorithm>

#include <QBuffer>

namespace KSTest {

const char* const kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Sheet i gets sheetId and relationship id i + 1, so the second name is written with sheetId 2 and
// rId2, the id workbookRels gives to sheet2.xml. Names and `extra` go in unescaped, so callers
// pass text that is already valid XML.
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

// The type is the short last segment, such as "worksheet", appended to kRelType, which ends in a
// slash. The four values are replaced in a single pass, so a percent sign inside a target is not
// taken for a placeholder.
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
    // Entries in `extra` follow the sheets, so their ids must start above rId of sheetCount to
    // stay unique.
    return relsPart(rels + extra);
}

QByteArray sheetXml(const QByteArray& sheetData, const QByteArray& before, const QByteArray& after)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"") + kMainNs +
           "\" xmlns:r=\"" + kRelNs +
           "\" xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\">" + before +
           "<sheetData>" + sheetData + "</sheetData>" + after + "</worksheet>";
}

// `extra` is placed ahead of the fonts because the schema's element order wants number formats
// there. Entries given in `cellXfs` can refer only to font 0, fills 0 and 1 and border 0, the ones
// written here.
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
    // Strings are escaped here, unlike the raw fragments of the other parts, and xml:space keeps
    // leading and trailing blanks from being dropped.
    for (const QString& s : strings)
        xml += "<si><t xml:space=\"preserve\">" + s.toHtmlEscaped().toUtf8() + "</t></si>";
    return xml + "</sst>";
}

// Texts for two sheets give sheet1.xml and sheet2.xml, named Sheet1 and Sheet2. No shared strings
// part is written, so a test whose cells use shared strings adds one to the returned builder.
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
    // The buffer refers to these bytes without copying them, and the reader works on the buffer,
    // so the three are declared in the order that destroys the reader first and the bytes last.
    QByteArray bytes = package.bytes();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    KS::CXLSXReader reader(&workbook);
    return reader.read(&buffer, mode);
}

// The same facts, in the same form, as the producers' reports.
QStringList workbookFacts(KS::CWorkbook& workbook)
{
    QStringList sheets;
    QStringList facts;
    for (int i = 0; i < workbook.sheetCount(); ++i) {
        KS::CSheet* sheet = workbook.sheet(i);
        const QString name = sheet->name();
        sheets << QStringLiteral("sheet %1 %2").arg(name, sheet->stateMask() & 1 ? "hidden" : "visible");
        auto ref = [&](KS::CellAddress key) {
            return name + QLatin1Char('!') + KS::cellAddressText(key, false, false);
        };
        sheet->store().formulas.forEach([&](KS::CellAddress key, KS::CFormula* const& formula) {
            facts << QStringLiteral("formula %1 %2")
                         .arg(ref(key), formula->toString(workbook.invariantCulture(), 0, true));
        });
        sheet->store().values.forEach([&](KS::CellAddress key, const KS::CValue& v) {
            // A formula cell's stored value is skipped, since the cell is already reported by its
            // formula; a cell gives one line, never two.
            if (sheet->store().formulas.findKey(key))
                return;
            // Numbers are printed with 15 significant digits, which hides the last-bit noise of
            // doubles: 0.1 + 0.2 reads 0.3.
            if (v.isNumber())
                facts << QStringLiteral("number %1 %2").arg(ref(key), QString::asprintf("%.15g", v.number()));
            else if (v.isBoolean())
                facts << QStringLiteral("boolean %1 %2").arg(ref(key), v.boolean() ? "TRUE" : "FALSE");
            else if (v.isString())
                facts << QStringLiteral("string %1 %2")
                             .arg(ref(key), v.text().replace(QLatin1Char('\n'), QLatin1String("\\n")));
            else
                facts << QStringLiteral("other %1").arg(ref(key));
        });
        for (const KS::CellRange& range : sheet->store().mergedCells.ranges())
            facts << QStringLiteral("merge %1!%2").arg(name, KS::rangeText(range, 0));
    }
    for (KS::CDefinedName* name : workbook.names().entries()) {
        bool ok = false;
        facts << QStringLiteral("name %1 %2").arg(name->name, name->fileText(&workbook, nullptr, ok));
    }
    // Only the facts are sorted, so store iteration order does not matter; the sheet lines stay in
    // workbook order, which is itself part of the comparison.
    std::sort(facts.begin(), facts.end());
    return sheets + facts;
}

// The parser's result is not checked, so the text must be a valid A1 reference.
KS::CellAddress at(const char* a1)
{
    KS::CellAddress address = 0;
    KS::parseCellAddress(QString::fromLatin1(a1), address);
    return address;
}

KS::Cell cellOf(KS::CSheet* sheet, const char* a1)
{
    return KS::Cell{sheet, at(a1)};
}

QPair<int, int> saveAndReadBack(KS::CWorkbook& book, const QString& path, KS::CWorkbook& again)
{
    KS::CXLSXWriter writer(&book, nullptr);
    const int written = writer.saveToFile(path);
    KS::CXLSXReader reader(&again);
    // The reader runs only after a successful save; -1 in the second place means that nothing was
    // read.
    return {written, written == 0 ? reader.read(path, KS::CXLSXReader::ReadWorkbook) : -1};
}

} // namespace KSTest
