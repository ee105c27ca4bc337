/*
 * Supplies the fallback of a source that cannot be read: unresolved, no choices.
 */
#include "sheet/rules/data_source.h"

namespace KS {

CDataSource::~CDataSource() = default;

QStringList CDataSource::listValues(const Cell&, bool* resolved) const
{
    if (resolved)
        *resolved = false;
    return QStringList();
}

} // namespace KS
