#pragma once

#include <QString>

namespace KS {

// The string-table text of a copy or paste result code.
QString clipboardErrorText(int code);

} // namespace KS
