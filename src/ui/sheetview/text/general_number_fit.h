#pragma once

#include <QChar>
#include <QString>

#include <functional>

namespace KS {

// The text of a General number whose full text is wider than its cell: the
// number rounded to the digits that fit, in scientific form when that keeps
// more of them (or when the integer part alone is too wide), or "#" across the
// width when no form fits. A number is never shown cut, which would read as
// another number. `advance` measures a text in pixels.
QString fitGeneralNumber(double value, QChar decimalSeparator, int width,
                         const std::function<int(const QString&)>& advance);

} // namespace KS
