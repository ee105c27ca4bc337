#pragma once

#include "sheet/workbook/dump_manager.h"

namespace KS {

class CQstWorkbook;

// The workbook dump with two questionnaire categories: the key messages of
// pattern lines and the answer components of the cells.
class CQstDumpManager : public CDumpManager
{
public:
    enum QstCategory
    {
        PatternKeys = 0x800,
        Components = 0x1000,
    };

    CQstDumpManager(CQstWorkbook* workbook, const CFormatSettings& settings, int formulaLanguage,
                    int valueLanguage, bool markVolatile, bool includeUnformatted, bool utf16);

    bool dump(const QString& directory, const QString& prefix, const QString& suffix, int categories,
              QString& error) override;
    bool writePatternKeys(const QString& path, QString& error);
    bool writeComponents(const QString& path, QString& error);

private:
    // The base keeps these to itself; the key messages are printed with them too.
    CFormatSettings m_printSettings;
    int m_printLanguage;
};

} // namespace KS
