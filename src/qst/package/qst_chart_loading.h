#pragma once

#include <QByteArray>
#include <QString>

namespace KS {

class CChart;
class CNumberFormatTable;

// Reads a chart part into the chart: true when it was read. Chart loading may
// throw for chart kinds it does not support; the caller catches.
bool loadChartPart(CChart& chart, const QByteArray& bytes, CNumberFormatTable& formats, QString& reason);

} // namespace KS
