#pragma once

#include <QByteArray>
#include <QString>

namespace KS {

class CChart;
class CNumberFormatTable;

// Parses a chart part and loads the chart from its chart space. False with a
// reason when the bytes are not a well-formed XML document; chart exceptions of
// the loader pass on to the caller.
bool readChartPart(CChart& chart, const QByteArray& bytes, CNumberFormatTable* formats, QString& reason);

} // namespace KS
