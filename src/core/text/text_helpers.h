#pragma once

#include <QColor>
#include <QDateTime>
#include <QRect>
#include <QString>

namespace KS {

// At least two characters, the first one '='.
bool isFormulaText(const QString& text);
// The text ending with c (compared without regard to case).
QString withTrailingChar(const QString& text, QChar c);
// QColor::name without '#', in upper case: RRGGBB or AARRGGBB.
QString colorHexString(const QColor& colour, QColor::NameFormat format);
QRect rectFromCorners(int left, int top, int right, int bottom);
// ISO 8601 date-time text taken as UTC (the server's stamps carry no zone);
// invalid when it does not parse.
QDateTime utcDateTime(const QString& isoText);
// True when the text holds a NUL or a line break of any kind (LF, VT, FF, CR,
// NEL, line and paragraph separators): such text could add a line or a field
// wherever it is written.
bool hasLineBreakOrNul(const QString& text);

} // namespace KS
