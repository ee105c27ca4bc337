/*
 * Hands on the id Qt reports for this machine as text, or a null string when Qt reports none.
 */
#include "core/system/machine_identity.h"

#include <QSysInfo>

namespace KS {

QString machineSerialNumber()
{
    const QByteArray id = QSysInfo::machineUniqueId();
    return id.isEmpty() ? QString() : QString::fromLatin1(id);
}

} // namespace KS
