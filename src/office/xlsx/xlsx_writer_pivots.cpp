/*
 * Writes the pivot caches, the pivot tables and the custom table styles of a package.
 * writePivotCaches has to run before the pivot tables of a sheet are written: it fills
 * pivotCacheNumbers, and a table whose cache has no number there is skipped. Likewise
 * collectTableStyleFormats puts the formats into conditionalFormatContext, where writeTableStyles
 * later looks up their ids. A cache or table comes out as its part, a relationships part pointing
 * to what it needs, a record in the caller's relationships and a content type override, and these
 * four must agree on the part number.
 */
#include "core/log/logger.h"
#include "core/xml/xml_writer.h"
#include "office/xlsx/xlsx_writer.h"
#include "sheet/pivot/pivot_cache_definition.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/style/table_style_manager.h"
#include "sheet/workbook/workbook.h"

#include <QBuffer>

namespace KS {

namespace {

const QString kRelationships =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
const QString kContentTypes = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.");

// Runs the callback on a writer over a memory buffer, so that a part is complete before writePart
// stores it under its name.
template <typename Write> QByteArray xmlPart(Write write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CXmlWriter xml(&buffer, true);
    write(xml);
    xml.writeEndDocument();
    return bytes;
}

} // namespace

// The field counts must match because the table's fields pair up with those of its cache.
// cacheDefinition is followed only after isValid() has passed, so keep this order.
bool CXLSXWriter::isWritablePivotTable(const CPivotTable& table) const
{
    return table.isValid() && table.cacheDefinition->fieldCount() == table.pivotFields.size() &&
           pivotCacheNumbers.contains(table.cacheDefinition->cacheId());
}

void CXLSXWriter::writePivotCaches(CXmlWriter& xml, std::vector<XLSXRelationship>& relationships)
{
    pivotCacheNumbers.clear();
    std::vector<CPivotCacheDefinition*> written;
    for (const auto& cache : workbook->pivotCaches()) {
        // The first cache with an id wins. Ids 7, 7 and 9 give two caches, 7 as part 1 and 9 as
        // part 2.
        if (cache->isOrphan() || pivotCacheNumbers.contains(cache->cacheId()))
            continue;
        written.push_back(cache.get());
        // The size is taken after the push, so numbers start at 1 and equal the i + 1 used for the
        // file names below.
        pivotCacheNumbers.insert(cache->cacheId(), int(written.size()));
    }
    // Leaving here keeps an empty "pivotCaches" element out of the workbook part.
    if (written.empty())
        return;
    QHash<QString, QString> sheetNames;
    for (CSheet* sheet : sheets)
        sheetNames.insert(sheet->name(), exportedSheetName(sheet->name()));
    xml.writeStartElement(QStringLiteral("pivotCaches"));
    for (size_t i = 0; i < written.size(); ++i) {
        CPivotCacheDefinition* cache = written[i];
        const int number = int(i) + 1;
        // Continues the caller's numbering: with four records already there, the next id is rId5.
        // This holds only while the earlier records are numbered from rId1 without gaps.
        const QString id = QStringLiteral("rId%1").arg(relationships.size() + 1);
        xml.writeEmptyElement(QStringLiteral("pivotCache"));
        xml.writeAttributeUInt(QStringLiteral("cacheId"), uint(cache->cacheId()));
        xml.writeAttribute(QStringLiteral("r:id"), id);
        relationships.push_back({id, kRelationships + QStringLiteral("pivotCacheDefinition"),
                                 QStringLiteral("pivotCache/pivotCacheDefinition%1.xml").arg(number)});
        const QString records = QStringLiteral("pivotCacheRecords%1.xml").arg(number);
        writePart(QStringLiteral("xl/pivotCache/pivotCacheDefinition%1.xml").arg(number),
                  xmlPart([&](CXmlWriter& part) {
                      cache->writeXml(part, &sheetNames, QStringLiteral("../pivotCache/") + records);
                  }));
        writePart(QStringLiteral("xl/pivotCache/") + records,
                  xmlPart([&](CXmlWriter& part) { cache->writeRecordsXml(part); }));
        // The target is the cache's own recordsPartPath, read after writeXml was handed a path to
        // the same records part.
        writeRelationships({{QStringLiteral("rId1"), kRelationships + QStringLiteral("pivotCacheRecords"),
                             cache->recordsPartPath}},
                           QStringLiteral("xl/pivotCache/_rels/pivotCacheDefinition%1.xml.rels").arg(number));
        // Override names start with a slash, while the names given to writePart do not.
        addOverride(QStringLiteral("/xl/pivotCache/pivotCacheDefinition%1.xml").arg(number),
                    kContentTypes + QStringLiteral("pivotCacheDefinition+xml"));
        addOverride(QStringLiteral("/xl/pivotCache/") + records,
                    kContentTypes + QStringLiteral("pivotCacheRecords+xml"));
    }
    xml.writeEndElement();
}

void CXLSXWriter::writePivotTables(CSheet* sheet, std::vector<XLSXRelationship>& relationships)
{
    for (CPivotTable* table : sheet->pivotTables()) {
        // A skipped table takes no part number and adds no relationship, so the numbers of the
        // written tables stay without gaps.
        if (!isWritablePivotTable(*table)) {
            workbook->log(LogWarning,
                          QStringLiteral("Pivot table %1 of sheet %2 is not written: no cache that fits it")
                              .arg(table->name, sheet->name()));
            continue;
        }
        // The counter belongs to the writer, not to the sheet, which keeps the file names unique
        // across the package.
        const int number = nextPivotTableNumber++;
        const QString part = QStringLiteral("pivotTables/pivotTable%1.xml").arg(number);
        // The target is resolved from xl/worksheets, hence the "../".
        relationships.push_back({QStringLiteral("rId%1").arg(relationships.size() + 1),
                                 kRelationships + QStringLiteral("pivotTable"),
                                 QStringLiteral("../") + part});
        writePart(QStringLiteral("xl/") + part, table->toXml(this));
        const int cacheNumber = pivotCacheNumbers.value(table->cacheDefinition->cacheId());
        writeRelationships({{QStringLiteral("rId1"), kRelationships + QStringLiteral("pivotCacheDefinition"),
                             QStringLiteral("../pivotCache/pivotCacheDefinition%1.xml").arg(cacheNumber)}},
                           QStringLiteral("xl/pivotTables/_rels/pivotTable%1.xml.rels").arg(number));
        addOverride(QStringLiteral("/xl/") + part, kContentTypes + QStringLiteral("pivotTable+xml"));
    }
}

void CXLSXWriter::collectTableStyleFormats()
{
    const CTableStyleManager& styles = workbook->tableStyles();
    for (int i = 0; i < styles.styleCount(); ++i) {
        const TableStyle* style = styles.styleAt(i);
        // The test of builtIn in the loop condition skips all elements of a built-in style.
        for (int type = 0; !style->builtIn && type < TableStyleElementCount; ++type) {
            if (const CDifferentialStyle* format = style->element(type))
                conditionalFormatContext.add(*format);
        }
    }
}

void CXLSXWriter::writeTableStyles(CXmlWriter& xml)
{
    const CTableStyleManager& styles = workbook->tableStyles();
    if (styles.customStyleCount() == 0)
        return;
    // Ids are looked up, not added, so the formats have to be collected before this runs.
    auto idOf = [this](const CDifferentialStyle& format) { return conditionalFormatContext.find(format); };
    xml.writeStartElement(QStringLiteral("tableStyles"));
    xml.writeAttributeInt(QStringLiteral("count"), styles.customStyleCount());
    for (int i = 0; i < styles.styleCount(); ++i) {
        if (!styles.styleAt(i)->builtIn)
            CTableStyleManager::writeTableStyle(*styles.styleAt(i), xml, idOf);
    }
    xml.writeEndElement();
}

} // namespace KS
