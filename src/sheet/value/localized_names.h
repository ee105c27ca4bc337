#pragma once

#include "sheet/value/formula_error.h"

#include <QString>
#include <array>

namespace KS {

constexpr int kNameLanguageCount = kFormulaLanguageCount;

// One text in each formula language, in language-index order.
using NameRow = std::array<QString, kNameLanguageCount>;

// The language of a locale name such as "fr_FR" or "pt-BR". False, with index 0
// (English), when the name is not one of the eleven languages.
bool languageIndex(const QString& localeName, FormulaLanguage& index);

// Recognises the error literal of a language, ignoring case. False, code
// untouched, otherwise.
bool parseErrorLiteral(const QString& text, int language, FormulaError& code);

// True when a longer error literal of some language begins with the text,
// ignoring case: "#N/" goes on to "#N/A", while "#NV" ends before "/".
bool errorLiteralGoesOn(const QString& text);

// The text of an error code (0-10) in a language; empty when either is out of range.
QString localizedName(int code, int language);

// Recognises the TRUE or FALSE word of a language, ignoring case.
bool parseBoolLiteral(const QString& text, int language, bool& value);

// The TRUE or FALSE word of a language; empty for a language out of range.
QString boolLiteral(bool value, int language);

// Colour words of number formats: the keyword "COLOR" and the eight colours
// BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, YELLOW, WHITE (index 0-7).
constexpr int kColorNameCount = 8;
const NameRow& colorKeywordRow();
const NameRow& colorRow(int index);

// Entry of a row in a language; empty for a language out of range.
QString nameIn(const NameRow& row, int language);

// Prefix of the multi-sheet functions, the same in every language.
const QString& multiSheetPrefix();

} // namespace KS
