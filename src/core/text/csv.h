#pragma once

#include <QString>
#include <QStringList>

namespace KS {

// Fields of one CSV line; a quote opens quoted text only at the start of a field.
QStringList splitCsvLine(const QString& line, QChar separator, QChar quote);
// The field as written to CSV, enclosed in double quotes when it needs them.
QString csvQuote(const QString& field, QChar separator);

} // namespace KS
