#pragma once

namespace KSUI {

// The answer page's settings keys that its view and several command files read.
const char* const kRecentFiles = "recentFiles";
const char* const kRecentXlsxFiles = "recentXlsxFiles";
const char* const kLastOpenDir = "AnswerLastOpenDir";
const char* const kLastXlsxDir = "AnswerLastXlsxDir";

} // namespace KSUI
