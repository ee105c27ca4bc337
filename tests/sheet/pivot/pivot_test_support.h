#pragma once

#include "sheet/pivot/pivot_cache_definition.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/recalc_test_support.h"
#include "sheet/value/a1_reference.h"

#include <QColor>
#include <QStringList>
#include <memory>

// A workbook with a "Data" sheet of records and a "Report" sheet of pivot tables.
struct PivotBook
{
    PivotBook()
    {
        data = book.insertSheet(QStringLiteral("Data"), -1);
        report = book.insertSheet(QStringLiteral("Report"), -1);
    }

    // Rows of ";"-separated cells typed from A1 down.
    void fill(const QStringList& rows)
    {
        for (int r = 0; r < rows.size(); ++r) {
            const QStringList cells = rows[r].split(QLatin1Char(';'));
            for (int c = 0; c < cells.size(); ++c) {
                if (!cells[c].isEmpty())
                    data->setCellInput(cells[c], c + 1, r + 1);
            }
        }
    }

    std::shared_ptr<KS::CPivotCacheDefinition> addCache(int id, const QString& ref)
    {
        auto cache = std::make_shared<KS::CPivotCacheDefinition>(&book, id);
        KS::CellRange range;
        KS::RangeFlags flags = 0;
        QString sheet;
        KS::parseSheetRangeRef(ref, sheet, range, flags);
        cache->source.first = range.first;
        cache->source.last = range.last;
        cache->source.sheetName = QStringLiteral("Data");
        book.pivotCaches().push_back(cache);
        return cache;
    }

    // Reads a definition, binds it and keeps it on the report sheet; null when refused.
    KS::CPivotTable* addTable(const QString& xml, KS::CSheet* sheet = nullptr)
    {
        sheet = sheet ? sheet : report;
        auto table =
            std::make_unique<KS::CPivotTable>(sheet, QStringLiteral("xl/pivotTables/pivotTable1.xml"));
        if (table->readDefinition(xml.toUtf8(), nullptr, false) != 0)
            return nullptr;
        sheet->pivotTables().push_back(table.get());
        return table.release();
    }

    // The shown texts of a range, cells joined by "|", one row a line.
    QStringList grid(const QString& range, KS::CSheet* sheet = nullptr) const
    {
        sheet = sheet ? sheet : report;
        KS::CellRange r;
        KS::RangeFlags flags = 0;
        QString name;
        KS::parseSheetRangeRef(range, name, r, flags);
        QStringList lines;
        for (int row = KS::cellRow(r.first); row <= KS::cellRow(r.last); ++row) {
            QStringList cells;
            for (int c = KS::cellColumn(r.first); c <= KS::cellColumn(r.last); ++c) {
                QColor colour;
                cells << sheet->cell(c, row).formattedText(colour);
            }
            lines << cells.join(QLatin1Char('|'));
        }
        return lines;
    }

    LoggingWorkbook book;
    KS::CSheet* data = nullptr;
    KS::CSheet* report = nullptr;
};

// A pivotTableDefinition part: the root's attributes and its children.
inline QString pivotXml(const QString& attributes, const QString& children)
{
    return QStringLiteral(
               "<pivotTableDefinition xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
               "name=\"PT\" cacheId=\"1\" compact=\"0\" compactData=\"0\" %1>%2</pivotTableDefinition>")
        .arg(attributes, children);
}
