/*
 * Looks up the server's format settings on the first call and returns that same object afterwards.
 */
#include "merge/sync/synchronization_data.h"

#include "sheet/numfmt/format_settings_repository.h"

namespace KS {

const CFormatSettings& csvFormatSettings()
{
    static const CFormatSettings settings =
        formatSettingsRepository().formatSettings(QStringLiteral("fr-FR"));
    return settings;
}

} // namespace KS
