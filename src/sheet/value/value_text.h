#pragma once

#include "sheet/value/value.h"

namespace KS {

class CFormatSettings;

// Text forms of a value in a culture and a formula language (0-10). References
// have no text: they give an empty text and ok false; everything else gives ok
// true. A date before 0001-01-01 or beyond the calendar shows as empty text.
// Plain: numbers in general form whatever their display kind.
QString valueToPlainTextWith(const CValue& value, const CFormatSettings& settings, int language, bool& ok);
// Display: percents with "%", dates and times in the culture's formats.
QString valueToDisplayTextWith(const CValue& value, const CFormatSettings& settings, int language, bool& ok);
// Display, with percents shown as plain numbers.
QString valueToDisplayTextNoPercentWith(const CValue& value, const CFormatSettings& settings, int language,
                                        bool& ok);

// The language-neutral text of a value, as defined names keep their constants:
// English words and error literals, numbers with "." and no grouping.
QString valueToInvariantText(const CValue& value);

// What a user typed, as a value: text when forced or quoted with an apostrophe,
// else the first of number (or percent), date and time, error literal and
// boolean word that reads, else text.
CValue parseInputValue(const QString& text, const CFormatSettings& settings, int language, bool forceText);

// A number of kind 1, or with a trailing "%" a hundredth of kind 2.
CValue parseNumberValue(const QString& text, const CFormatSettings& settings, bool& ok);
// A date, a time or both, with the display kind of the parts present.
CValue parseDateValue(const QString& text, const CFormatSettings& settings, bool& ok);
// An error literal of the language, ignoring case; the empty value otherwise.
CValue parseErrorValue(const QString& text, int language, bool& ok);
// The TRUE or FALSE word of the language, ignoring case, as a boolean of kind 1;
// the empty value otherwise.
CValue parseBooleanValue(const QString& text, int language, bool& ok);

// Number text in a culture's separators. textToNumber reads no percent sign;
// parseNumberText also takes a trailing "%" as a hundredth.
double textToNumber(const QString& text, const CFormatSettings& settings, bool& ok);
double parseNumberText(const QString& text, const CFormatSettings& settings, bool& ok);

} // namespace KS
