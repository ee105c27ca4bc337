#pragma once

#include <QString>

namespace KS {

// Reads the older Blowfish form of the stored SMTP password (Base64 text).
// Input too short or with an impossible length byte gives an empty text.
QString decryptLegacyMailPassword(const QString& text);

} // namespace KS
