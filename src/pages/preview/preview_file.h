#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace KSUI {

// Writes a previewed workbook for the desktop's opener: a new file in the
// user's private temporary folder, named from the time and a random part, with
// the suffix ".xlsx" whatever the server called it. The path of the written
// file, or empty with the reason in `error`.
QString writePreviewWorkbook(const QByteArray& content, const QDateTime& when, QString* error);

} // namespace KSUI
