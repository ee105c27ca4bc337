#pragma once

#include "merge/sync/synchronization_data.h"

#include <QString>
#include <QStringList>

class QIODevice;

namespace KS {

// The request file: "root" holding "items" with one "item" per pattern name.
// Nothing is written when the file cannot be opened.
void writeSyncRequestFile(const QStringList& names, const QString& path);

// Requests every table of the document: inert patterns are written at once,
// the other pattern tables and the transposed tables kept for the review.
bool fullSynchronize(SynchronizationData& data, QString& error);
// Requests and writes the inert patterns; true without a call when there are none.
bool syncInertPatterns(SynchronizationData& data, QString& error);
// Writes every entry of a reply zip into the pattern of its name, in one workbook update.
// False with the error when a table holds more lines than its pattern can have.
bool applySyncReply(SynchronizationData& data, QIODevice* reply, bool& modified, QString& error);
// Refills the pattern's customizable controls from the table, one line per
// record; true when the pattern changed. Reorders and shortens the columns.
// A table with more records than the pattern can hold lines is refused before
// anything changes: false, with the error logged and put in refusal.
bool syncPatternFromCsv(SynchronizationData& data, const QString& patternName, CsvColumnList& columns,
                        QString* refusal = nullptr);

} // namespace KS
