#pragma once

#include <QString>

namespace KS {

// Texts of the replies pages, translated in the context QObject.
QString validationStatusText(qint8 status);
QString answerStatusText(int status);

} // namespace KS
