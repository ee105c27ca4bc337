#pragma once

#include "sheet/value/format_settings.h"

#include <QHash>
#include <QString>

class QIODevice;

namespace KS {

// Culture name ("fr-FR") to its conventions. One per process, filled once from
// the culture table and only read afterwards.
class CFormatSettingsRepository
{
public:
    // The record of the culture, or the system locale's record when it is unknown.
    // "_" in the name is read as "-".
    CFormatSettings formatSettings(const QString& cultureName) const;
    bool contains(const QString& cultureName) const;
    void insert(const QString& cultureName, const CFormatSettings& settings);

    int size() const { return m_settings.size(); }
    QStringList cultureNames() const { return m_settings.keys(); }

private:
    QHash<QString, CFormatSettings> m_settings;
};

// The process-wide repository; the first call reads the culture table.
const CFormatSettingsRepository& formatSettingsRepository();

// Fills the repository from the culture table ":/XMLDump.xml".
void loadFormatSettingsRepository(CFormatSettingsRepository& repository);

// Reads a culture table. Records are kept only when the whole document is well
// formed; otherwise the repository is left as it was and false is returned.
bool loadFormatSettingsRepository(CFormatSettingsRepository& repository, QIODevice* device);

} // namespace KS
