#pragma once

#include <QString>

class QTranslator;

namespace KS {

// Loads ":/translations/app_<code>.qm" into `app` and ":/qt/qtbase_<code>.qm"
// into `qt`. Each translator is taken off the application first and put back
// only when its file loaded, so a language without a file shows the texts as
// written. Either translator may be null. Returns true when the application's
// file loaded.
bool installTranslations(const QString& code, QTranslator* app, QTranslator* qt);

} // namespace KS
