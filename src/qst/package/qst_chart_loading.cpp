/*
 * Hands the chart part to readChartPart, passing the formats by address, and returns its result.
 */
#include "qst/package/qst_chart_loading.h"

#include "sheet/chart/chart_part_reader.h"

namespace KS {

bool loadChartPart(CChart& chart, const QByteArray& bytes, CNumberFormatTable& formats, QString& reason)
{
    return readChartPart(chart, bytes, &formats, reason);
}

} // namespace KS
