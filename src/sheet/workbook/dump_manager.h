#pragma once

#include "sheet/store/cell_map.h"
#include "sheet/value/format_settings.h"

#include <QString>
#include <memory>
#include <vector>

namespace KS {

class CWorkbook;

// One line of a dump file: Sheet!A1, a tab and the text (line feeds made spaces).
struct DumpRow
{
    DumpRow(const QString& sheet, CellAddress address, const QString& rowText);

    QString sheetName;
    CellAddress cell = 0;
    QString text;
};

// Sheet names ignoring case, then column, then row, then a leading index before a tab.
bool compareDumpRows(const DumpRow& a, const DumpRow& b);

// Writes the content of a workbook as sorted text, one file per category, so
// that two dumps can be compared line by line.
class CDumpManager
{
public:
    enum Category
    {
        Values = 0x1,
        FormatedValues = 0x2,
        Formulas = 0x4,
        LockFormulas = 0x10,
        DataSources = 0x20,
        HLinks = 0x40,
        ValidationConstraints = 0x80,
        Conditionings = 0x100,
        DefinedNames = 0x400,
    };

    CDumpManager(CWorkbook* workbook, const CFormatSettings& settings, int formulaLanguage, int valueLanguage,
                 bool markVolatile, bool includeUnformatted, bool utf16);
    virtual ~CDumpManager();
    CDumpManager(const CDumpManager&) = delete;
    CDumpManager& operator=(const CDumpManager&) = delete;

    // True when every requested file was written; else false with the reason.
    virtual bool dump(const QString& directory, const QString& prefix, const QString& suffix, int categories,
                      QString& error);
    static bool writeRows(const QString& path, std::vector<DumpRow>& rows, QString& error, bool utf16);
    void markVolatileCells();
    bool isVolatile(const CSheet* sheet, CellAddress cell) const;

    static constexpr const char* volatileMarker() { return "##VolatileValue##"; }

protected:
    CWorkbook* workbook() const { return m_workbook; }
    bool utf16() const { return m_utf16; }

private:
    std::vector<DumpRow> rowsOf(int category);
    bool writeDefinedNames(const QString& path, QString& error) const;

    std::vector<std::unique_ptr<CCellMap<quint8>>> m_marks;
    CWorkbook* m_workbook;
    CFormatSettings m_settings;
    quint8 m_valueLanguage;
    quint8 m_formulaLanguage;
    bool m_markVolatile;
    bool m_includeUnformatted;
    bool m_utf16;
};

} // namespace KS
