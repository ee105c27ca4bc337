#pragma once

#include <QString>

namespace KS {

// A stable identifier of this machine; null when the system has none.
QString machineSerialNumber();

} // namespace KS
