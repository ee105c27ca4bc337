/*
 * Fills a culture's date, time, number and currency conventions, either from the system locale or
 * from one ready-made record. The two constructors end in the same step, which reads the finished
 * short date pattern and derives the date order and two pattern flags from it. The system path
 * must also work out separators that a record brings along, by scanning the patterns it has just
 * stored. The fields are public and nothing recomputes the derived ones after construction, so a
 * later change to the short date pattern leaves them as they were.
 */
#include "sheet/value/format_settings.h"

namespace KS {

namespace {

// Finds a separator as the first character that is not a field letter, ignoring case: "yyyy-MM-dd"
// with "DMY" gives "-". A pattern that is empty or made only of field letters gives the null
// character.
QChar firstNotOf(const QString& pattern, const QString& fieldLetters)
{
    for (const QChar c : pattern) {
        if (!fieldLetters.contains(c.toUpper()))
            return c;
    }
    return QChar(0);
}

// Drops the time-zone field "t" (outside quoted text) and the spaces before it.
QString withoutTimeZone(const QString& pattern)
{
    QString result;
    bool quoted = false;
    // A quote flips the state and is still copied, so quoted text comes through whole, and a
    // doubled quote flips twice and changes nothing. "HH:mm:ss t" becomes "HH:mm:ss"; in a run
    // such as "tttt" each letter is dropped in turn.
    for (const QChar c : pattern) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) {
            while (result.endsWith(QLatin1Char(' ')))
                result.chop(1);
            continue;
        }
        result += c;
    }
    return result;
}

} // namespace

CFormatSettings::CFormatSettings() : m_Locale(QLocale::system())
{
    // Numbers written through this locale carry no group separators, and input containing them is
    // refused. m_ThousandSeparator below still receives the locale's character.
    m_Locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    m_Name = m_ToString = m_Locale.name();
    // A culture missing from the table gets the same window as the table's cultures.
    m_TwoDigitYearCenturyWindow = DefaultTwoDigitYearCenturyWindow;
    m_TimeAMString = m_Locale.amText();
    m_TimePMString = m_Locale.pmText();
    m_DecimalSeparator = m_Locale.decimalPoint();
    m_ThousandSeparator = m_Locale.groupSeparator();
    // The comma is taken when the decimal point leaves it free; a locale that writes 1,5 gets ";"
    // so that list items and decimals stay distinct.
    m_ListSeparator = m_DecimalSeparator == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');
    m_ShortDateFormat = m_Locale.dateFormat(QLocale::ShortFormat);
    m_LongDateFormat = m_Locale.dateFormat(QLocale::LongFormat);
    // A cell's time of day has no time zone: the platform's zone field goes.
    m_ShortTimeFormat = withoutTimeZone(m_Locale.timeFormat(QLocale::ShortFormat));
    m_LongTimeFormat = withoutTimeZone(m_Locale.timeFormat(QLocale::LongFormat));
    // The separators are read out of the patterns stored above, so these lines have to follow
    // those assignments.
    m_DateSeparator = firstNotOf(m_ShortDateFormat, QStringLiteral("DMY"));
    m_TimeSeparator = firstNotOf(m_ShortTimeFormat, QStringLiteral("HMS"));
    deriveFromShortDate();
}

CFormatSettings::CFormatSettings(
    const QString& toString, const QString& name, const QString& twoLetterIsoLanguageName,
    const QString& threeLetterIsoLanguageName, const QString& threeLetterWindowsLanguageName,
    const QString& shortDateFormat, const QString& longDateFormat, QChar dateSeparator,
    const QString& shortTimeFormat, const QString& longTimeFormat, QChar timeSeparator,
    const QString& timeAmString, const QString& timePmString, QChar listSeparator, QChar thousandSeparator,
    QChar decimalSeparator, quint16 twoDigitYearCenturyWindow, qint32 currencyFormat,
    qint32 negCurrencyFormat)
    : m_Locale(name), m_ToString(toString), m_Name(name),
      m_TwoLetterISOLanguageName(twoLetterIsoLanguageName),
      m_ThreeLetterISOLanguageName(threeLetterIsoLanguageName),
      m_ThreeLetterWindowsLanguageName(threeLetterWindowsLanguageName), m_CurrencyFormat(currencyFormat),
      m_NegCurrencyFormat(negCurrencyFormat), m_ShortDateFormat(shortDateFormat),
      m_LongDateFormat(longDateFormat), m_TimeAMString(timeAmString), m_TimePMString(timePmString),
      m_ShortTimeFormat(shortTimeFormat), m_LongTimeFormat(longTimeFormat), m_DateSeparator(dateSeparator),
      m_TimeSeparator(timeSeparator), m_ListSeparator(listSeparator), m_ThousandSeparator(thousandSeparator),
      m_DecimalSeparator(decimalSeparator), m_TwoDigitYearCenturyWindow(twoDigitYearCenturyWindow)
{
    // A list separator equal to the decimal separator would make "1,5" ambiguous in formulas.
    if (m_ListSeparator == m_DecimalSeparator)
        m_ListSeparator = m_ListSeparator == QLatin1Char(';') ? QLatin1Char(',') : QLatin1Char(';');
    // The initialisers have already set m_ShortDateFormat, which this call depends on.
    deriveFromShortDate();
}

void CFormatSettings::deriveFromShortDate()
{
    // Month first is the result for a pattern with none of the letters looked for. Otherwise the
    // first such letter decides: "M/d/yyyy" gives 0, "dd.MM.yyyy" gives 1 and "yyyy-MM-dd" gives
    // 2.
    m_DateOrder = 0;
    for (const QChar c : qAsConst(m_ShortDateFormat)) {
        // Clearing bit 0x20 folds ASCII lower case to upper case: "d" is 0x64 and becomes 0x44,
        // "D".
        const char key = char((c.unicode() & 0xFF) & ~0x20);
        if (key == 'D') {
            m_DateOrder = 1;
            break;
        }
        // An "e" counts as a year field just as "y" does.
        if (key == 'E' || key == 'Y') {
            m_DateOrder = 2;
            break;
        }
        if (key == 'M') {
            m_DateOrder = 0;
            break;
        }
    }
    // Unlike the loop above, these two tests are case-sensitive and match only the lower-case
    // letters.
    m_ShortDateStartsWithG = m_ShortDateFormat.startsWith(QLatin1Char('g'));
    m_ShortDateHasE = m_ShortDateFormat.contains(QLatin1Char('e'));
}

QString CFormatSettings::dump() const
{
    // Builds one "label: value" line per field, in a fixed order. The locale object and the values
    // derived from the short date are not listed.
    QString out;
    const auto line = [&out](const char* label, const QString& value) {
        out += QLatin1String(label) + value + QLatin1Char('\n');
    };
    line("m_ToString: ", m_ToString);
    line("m_Name: ", m_Name);
    line("m_TwoLetterISOLanguageName: ", m_TwoLetterISOLanguageName);
    line("m_ThreeLetterISOLanguageName: ", m_ThreeLetterISOLanguageName);
    line("m_ThreeLetterWindowsLanguageName: ", m_ThreeLetterWindowsLanguageName);
    line("m_ShortDateFormat: ", m_ShortDateFormat);
    line("m_LongDateFormat: ", m_LongDateFormat);
    line("m_DateSeparator: ", QString(m_DateSeparator));
    line("m_ShortTimeFormat: ", m_ShortTimeFormat);
    line("m_LongTimeFormat: ", m_LongTimeFormat);
    line("m_TimeSeparator: ", QString(m_TimeSeparator));
    line("m_TimeAMString: ", m_TimeAMString);
    line("m_TimePMString: ", m_TimePMString);
    line("m_ListSeparator: ", QString(m_ListSeparator));
    line("m_ThousandSeparator: ", QString(m_ThousandSeparator));
    line("m_DecimalSeparator: ", QString(m_DecimalSeparator));
    line("m_CurrencyFormat: ", QString::number(m_CurrencyFormat));
    line("m_NegCurrencyFormat: ", QString::number(m_NegCurrencyFormat));
    line("m_TwoDigitYearCenturyWindow: ", QString::number(m_TwoDigitYearCenturyWindow));
    return out;
}

} // namespace KS
