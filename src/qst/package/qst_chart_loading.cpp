#include "qst/package/qst_chart_loading.h"

namespace KS {

// The chart model reads no chart part yet: every chart counts as unreadable and
// is dropped, as an unreadable part is. This is the one place that calls the
// chart part reader once it exists.
bool loadChartPart(CChart&, const QByteArray& bytes, CNumberFormatTable&, QString& reason)
{
    reason = bytes.isEmpty() ? QStringLiteral("no chart part") : QStringLiteral("charts cannot be read");
    return false;
}

} // namespace KS
