// Bytes as a pivot table definition part, bound to a cache over a small sheet of
// records, laid out and written back; then as a cache definition part, refreshed.
// Whatever the bytes: a result code, a layout or a refusal, and no fault.
#include "core/xml/sax_reader.h"
#include "sheet/pivot/pivot_cache_definition.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/workbook/workbook.h"

#include <QGuiApplication>

#include <cstdint>

namespace {

struct CacheTarget
{
    KS::CPivotCacheDefinition* cache;
};
void loadFromXml(CacheTarget& target, const KS::CSAXElement& root)
{
    target.cache->readXml(root);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    KS::CWorkbook book(QStringLiteral("en-US"));
    KS::CSheet* sheet = book.insertSheet(QStringLiteral("Data"), -1);
    const char* const rows[][3] = {{"Region", "City", "Amount"},
                                   {"East", "Paris", "10"},
                                   {"West", "Nice", "7"},
                                   {"East", "", "#N/A"},
                                   {"North", "Lille", "2.5"}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
            sheet->setCellInput(QString::fromLatin1(rows[r][c]), c + 1, r + 1);
    auto cache = std::make_shared<KS::CPivotCacheDefinition>(&book, 1);
    cache->source.first = KS::makeCellAddress(1, 1);
    cache->source.last = KS::makeCellAddress(3, 5);
    cache->source.sheetName = QStringLiteral("Data");
    cache->calculatedFields.push_back(
        std::make_shared<KS::CPivotCacheField>(QStringLiteral("T"), QStringLiteral("Amount*2")));
    book.pivotCaches().push_back(cache);

    auto table = std::make_unique<KS::CPivotTable>(sheet, QStringLiteral("fuzz.xml"));
    if (table->readDefinition(bytes, nullptr, false) == 0 && table->isValid()) {
        sheet->pivotTables().push_back(table.release());
        book.refreshPivots();
        sheet->pivotTables().back()->toXml(nullptr);
    }

    KS::CPivotCacheDefinition other(&book, 2);
    CacheTarget target{&other};
    KS::CSimpleXmlReader<CacheTarget> reader(&target);
    if (reader.parse(bytes) == 0)
        other.refresh();
    return 0;
}
