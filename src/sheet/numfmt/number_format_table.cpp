/*
 * Builds and holds the number formats of one culture and turns values into display text through
 * them. The constructor sets up the culture, then the scanner, then the built-in formats, because
 * later steps read what earlier ones prepared. Codes are assembled from culture patterns and
 * scanner keywords, parsed into formats and kept in a list whose positions serve as ids. A value
 * takes the format it is given, or one implied by its kind, or becomes plain text when there is
 * neither. The table owns the formats it hands out, so those pointers end with a reset or with the
 * table.
 */
#include "sheet/numfmt/number_format_table.h"

#include "core/number/number_helpers.h"
#include "sheet/numfmt/number_format.h"
#include "sheet/numfmt/number_format_scanner.h"
#include "sheet/value/serial_date.h"
#include "sheet/value/value.h"
#include "sheet/value/value_text.h"

#include <QDate>
#include <QLocale>
#include <cmath>

namespace KS {

CNumberFormatTable::CNumberFormatTable(CWorkbook* owner, const QString& cultureName) : m_owner(owner)
{
    QString name = cultureName;
    if (name.isEmpty())
        name = QLocale::system().name();
    // QLocale::name() answers with an underscore, as in "de_DE"; the culture is given "de-DE".
    name.replace(QLatin1Char('_'), QLatin1Char('-'));
    m_culture.setCulture(name);
    readDateNames();
    // addBuiltIns asks the scanner for keywords, so the scanner has to exist before the first code
    // is built.
    m_scanner = std::make_unique<CNumberFormatScanner>(this);
    addBuiltIns(true);
    m_general = std::make_unique<CNumberFormatStd>(this);
}

CNumberFormatTable::~CNumberFormatTable()
{
    // Formats read the scanner while they live; they go first.
    m_formats.clear();
    m_general.reset();
    m_scanner.reset();
}

// Row 0 takes the short names and row 1 the long ones, so the longForm flag of monthName and
// dayName serves directly as the index. March in long form is m_monthNames[1][2].
void CNumberFormatTable::readDateNames()
{
    const QLocale& locale = m_culture.m_Locale;
    m_asciiDigits = locale.zeroDigit() == QLatin1Char('0');
    for (int month = 1; month <= 12; ++month) {
        const QDate date(2001, month, 1);
        m_monthNames[0][month - 1] = locale.toString(date, QLatin1String("MMM"));
        m_monthNames[1][month - 1] = locale.toString(date, QLatin1String("MMMM"));
    }
    // 2001-01-01 was a Monday.
    for (int day = 1; day <= 7; ++day) {
        const QDate date(2001, 1, day);
        m_dayNames[0][day - 1] = locale.toString(date, QLatin1String("ddd"));
        m_dayNames[1][day - 1] = locale.toString(date, QLatin1String("dddd"));
    }
}

CNumberFormat* CNumberFormatTable::format(int id) const
{
    // An id outside the list, negative ones included, gives null; the range test comes before the
    // cast to size_t.
    return id >= 0 && id < count() ? m_formats[size_t(id)].get() : nullptr;
}

int CNumberFormatTable::idOf(const CNumberFormat* format) const
{
    // Compares addresses, not contents: an equal format held elsewhere, the General format and
    // null give -1.
    for (size_t i = 0; i < m_formats.size(); ++i) {
        if (m_formats[i].get() == format)
            return int(i);
    }
    return -1;
}

namespace {

// Replaces letters outside the quoted parts of a culture pattern, so that a
// quoted word such as 'de' stays as written; quotes become double quotes.
QString mapPattern(const QString& pattern, const QList<QPair<QString, QString>>& letters, const QString& ampm,
                   QChar dateSeparator, QChar timeSeparator)
{
    QString code;
    bool quoted = false;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            code += QLatin1Char('"');
            ++i;
            continue;
        }
        if (quoted) {
            code += c;
            ++i;
            continue;
        }
        // Tested before the letters so that both characters are consumed as one marker. The date
        // conversion passes an empty text, and A and P are then copied like other characters.
        if (!ampm.isEmpty() && pattern.midRef(i, 2) == QLatin1String("AP")) {
            code += ampm;
            i += 2;
            continue;
        }
        bool replaced = false;
        // The first matching entry wins and reading resumes right behind it, so repeated letters
        // map repeatedly: "dd" gives the day keyword twice and "yyyy" the NF_KEY_YY keyword twice.
        // A single "y" matches no entry and is copied.
        for (const auto& letter : letters) {
            if (pattern.midRef(i, letter.first.size()) == letter.first) {
                code += letter.second;
                i += letter.first.size();
                replaced = true;
                break;
            }
        }
        if (replaced)
            continue;
        // An unquoted slash or colon stands for the culture's own separator; a dot or dash in the
        // pattern is kept as written.
        if (c == QLatin1Char('/'))
            code += dateSeparator;
        else if (c == QLatin1Char(':'))
            code += timeSeparator;
        else
            code += c;
        ++i;
    }
    return code;
}

} // namespace

QString CNumberFormatTable::dateCodeFromPattern(const QString& pattern) const
{
    // Hours, minutes and seconds are not in this list, so a time part would pass through with its
    // pattern letters; combined codes convert the time separately.
    return mapPattern(pattern,
                      {{QStringLiteral("yy"), m_scanner->keyword(NF_KEY_YY)},
                       {QStringLiteral("d"), m_scanner->keyword(NF_KEY_D)},
                       {QStringLiteral("M"), m_scanner->keyword(NF_KEY_M)}},
                      QString(), m_culture.m_DateSeparator, m_culture.m_TimeSeparator);
}

QString CNumberFormatTable::timeCodeFromPattern(const QString& pattern) const
{
    // "H" of 24-hour patterns is the hour keyword too: in cultures whose hour
    // letter is not H it would otherwise show as a letter. The "AP" marker is
    // the AM/PM keyword, so that 12-hour cultures show 1-12 with their texts.
    const QString hour = m_scanner->keyword(NF_KEY_H);
    return mapPattern(pattern,
                      {{QStringLiteral("h"), hour},
                       {QStringLiteral("H"), hour},
                       {QStringLiteral("m"), m_scanner->keyword(NF_KEY_MI)},
                       {QStringLiteral("s"), m_scanner->keyword(NF_KEY_S)}},
                      m_scanner->keyword(NF_KEY_AMPM), m_culture.m_DateSeparator, m_culture.m_TimeSeparator);
}

QString numberCode(QChar thousandSeparator, QChar decimalSeparator, int decimals)
{
    // With ',' and '.', 0 decimals gives "#,##0" and 2 decimals "#,##0.00"; the decimal separator
    // is added only together with digits.
    QString code = QLatin1Char('#') + QString(thousandSeparator) + QStringLiteral("##0");
    if (decimals > 0)
        code += QString(decimalSeparator) + QString(decimals, QLatin1Char('0'));
    return code;
}

QString CNumberFormatTable::groupedDecimalCode() const
{
    return numberCode(m_culture.m_ThousandSeparator, m_culture.m_DecimalSeparator, 2);
}

namespace {

QString currencySymbolOf(const CCultureSettings& culture)
{
    const QString symbol = culture.m_Locale.currencySymbol(QLocale::CurrencySymbol);
    // A one-letter symbol would be read as a keyword or a digit; quoted it stays text.
    if (symbol.size() == 1 && symbol.at(0).isLetterOrNumber())
        return QLatin1Char('"') + symbol + QLatin1Char('"');
    return symbol;
}

} // namespace

QString CNumberFormatTable::positiveCurrencyCode(const QString& n) const
{
    const QString S = currencySymbolOf(m_culture);
    // With the symbol "$" and n "#,##0", format 0 gives "$#,##0", 1 gives "#,##0$", 2 gives "$
    // #,##0" and other values give "#,##0 $".
    switch (m_culture.m_CurrencyFormat) {
    case 0:
        return S + n;
    case 1:
        return n + S;
    case 2:
        return S + QLatin1Char(' ') + n;
    default:
        return n + QLatin1Char(' ') + S;
    }
}

QString CNumberFormatTable::negativeCurrencyCode(const QString& n) const
{
    const QString S = currencySymbolOf(m_culture);
    const QString sp = QStringLiteral(" ");
    // The number fixes the order of sign, symbol and blank: 5 gives "-#,##0$" and 12 gives "$
    // -#,##0". Forms 0, 4, 14 and 15 use parentheses instead of a minus sign; standardNumFmts
    // tests for the same four, so both places have to change together.
    switch (m_culture.m_NegCurrencyFormat) {
    case 0:
        return QLatin1Char('(') + S + n + QLatin1Char(')');
    case 1:
        return QLatin1Char('-') + S + n;
    case 2:
        return S + QLatin1Char('-') + n;
    case 3:
        return S + n + QLatin1Char('-');
    case 4:
        return QLatin1Char('(') + n + S + QLatin1Char(')');
    case 5:
        return QLatin1Char('-') + n + S;
    case 6:
        return n + QLatin1Char('-') + S;
    case 7:
        return n + S + QLatin1Char('-');
    case 8:
        return QLatin1Char('-') + n + sp + S;
    case 9:
        return QLatin1Char('-') + S + sp + n;
    case 10:
        return n + sp + S + QLatin1Char('-');
    case 11:
        return S + sp + n + QLatin1Char('-');
    case 12:
        return S + sp + QLatin1Char('-') + n;
    case 13:
        return n + QLatin1Char('-') + sp + S;
    case 14:
        return QLatin1Char('(') + S + sp + n + QLatin1Char(')');
    case 15:
        return QLatin1Char('(') + n + sp + S + QLatin1Char(')');
    // An unlisted number takes the same form as case 1.
    default:
        return QLatin1Char('-') + S + n;
    }
}

QString CNumberFormatTable::currencyCode() const
{
    return positiveCurrencyCode(groupedDecimalCode());
}

void CNumberFormatTable::addBuiltIns(bool extended)
{
    const QString T(m_culture.m_ThousandSeparator);
    const QString D(m_culture.m_DecimalSeparator);
    const QString longTime = timeCodeFromPattern(m_culture.m_LongTimeFormat);
    // The order of these calls sets the ids: implicitFormat and standardNumFmts fetch these
    // formats by number, such as 2 for "0%" and 4 for the short date. A new built-in belongs after
    // the first eight.
    addFormat(QStringLiteral("0"));
    addFormat(QStringLiteral("0") + D + QStringLiteral("00"));
    addFormat(QStringLiteral("0%"));
    addFormat(QStringLiteral("0") + D + QStringLiteral("00%"));
    addFormat(dateCodeFromPattern(m_culture.m_ShortDateFormat));
    addFormat(longTime);
    // The time is appended already converted; sent through the date conversion as well, its
    // letters could be mapped a second time.
    addFormat(dateCodeFromPattern(m_culture.m_ShortDateFormat + QLatin1Char(' ')) + longTime);
    addFormat(QStringLiteral("@"));
    if (!extended)
        return;
    const QString R = m_scanner->keyword(NF_KEY_RED);
    const QString C = currencyCode();
    addFormat(QLatin1Char('#') + T + QStringLiteral("##0"));
    addFormat(QLatin1Char('#') + T + QStringLiteral("##0") + D + QStringLiteral("00"));
    addFormat(dateCodeFromPattern(m_culture.m_LongDateFormat));
    addFormat(QStringLiteral("0") + D + QStringLiteral("00E+00"));
    addFormat(QLatin1Char('#') + T + QStringLiteral("##0") + D + QStringLiteral("0E+0"));
    addFormat(QStringLiteral("#\" \"?/?"));
    addFormat(QStringLiteral("#\" \"?\?/??"));
    addFormat(C);
    // The second section, used for negative amounts, shows them in red without a sign; the last
    // candidate below adds the minus.
    addFormat(C + QStringLiteral(";[") + R + QStringLiteral("]") + C);
    // A bare colour word between the red candidates would be no colour at all,
    // only letters before the amount; that candidate is left out.
    addFormat(C + QStringLiteral(";[") + R + QStringLiteral("]-") + C);
}

void CNumberFormatTable::addFormat(const QString& code)
{
    auto format = std::make_unique<CNumberFormat>(this);
    QString text = code;
    if (!format->parse(text))
        return;
    // A code equal to a held format is dropped, and so is one that does not parse; neither takes
    // up an id.
    for (const auto& held : m_formats) {
        if (held->equals(*format))
            return;
    }
    m_formats.push_back(std::move(format));
}

CNumberFormat* CNumberFormatTable::formatForCode(const QString& code)
{
    // Null has two meanings for the caller: the General keyword, compared without regard to case,
    // and a code that does not parse.
    if (code.compare(m_scanner->keyword(NF_KEY_GENERAL), Qt::CaseInsensitive) == 0)
        return nullptr;
    auto format = std::make_unique<CNumberFormat>(this);
    QString text = code;
    if (!format->parse(text))
        return nullptr;
    for (const auto& held : m_formats) {
        if (held->equals(*format))
            return held.get();
    }
    // The list holds owning pointers, so its growth moves the pointers but not the formats;
    // addresses returned earlier stay valid.
    m_formats.push_back(std::move(format));
    return m_formats.back().get();
}

void CNumberFormatTable::resetToBasicFormats()
{
    // Destroys the held formats, so pointers obtained before this call must not be used
    // afterwards. Only the basic formats return, and formats added next follow directly behind
    // them.
    m_formats.clear();
    addBuiltIns(false);
}

CNumberFormat* CNumberFormatTable::addFormatFromElement(const CSAXElement& element)
{
    auto format = std::make_unique<CNumberFormat>(this);
    // A refused element takes no id; the next accepted one gets that position.
    if (!format->readXml(element))
        return nullptr;
    m_formats.push_back(std::move(format));
    return m_formats.back().get();
}

CNumberFormat* CNumberFormatTable::implicitFormat(const CValue& value) const
{
    if (!value.isNumber())
        return nullptr;
    const double x = value.number();
    switch (value.displayKind()) {
    case CValue::KindPercent: {
        // The tolerance absorbs rounding in the product: 0.07 * 100 comes out slightly above 7 and
        // still takes "0%", while 0.125 gives 12.5 and takes the format with two decimals.
        const double scaled = x * 100;
        return format(std::fabs(scaled - std::trunc(scaled)) < 1e-12 ? 2 : 3);
    }
    case CValue::KindDateTime:
        return format(6);
    case CValue::KindDate:
        return format(4);
    case CValue::KindTime:
        return format(5);
    default: {
        const double a = std::fabs(x);
        // The bound is 2^53, up to which a double holds each whole number exactly.
        const bool integral = a < 9007199254740992.0 && std::fabs(x - std::trunc(x)) <= 1e-12;
        // 1234 takes format 0; 2.5 and 1e11 give null, which formatValue turns into plain text.
        return integral && x < 1e11 ? format(0) : nullptr;
    }
    }
}

QString CNumberFormatTable::plainText(const CValue& value, bool& ok) const
{
    if (m_hasPlainConventions)
        return valueToPlainTextWith(value, m_plainSettings, m_plainLanguage, ok);
    // A table without a workbook only converts codes; it speaks English words.
    CFormatSettings settings = m_culture;
    // The option is set on a local copy, so 1234567 is written without group separators here while
    // m_culture keeps its own options.
    settings.m_Locale.setNumberOptions(settings.m_Locale.numberOptions() | QLocale::OmitGroupSeparator);
    return valueToPlainTextWith(value, settings, LanguageEN, ok);
}

bool CNumberFormatTable::formatWith(const CValue& value, const CNumberFormat* format, QColor& color,
                                    QString& text) const
{
    color = QColor();
    bool ok = false;
    if (format) {
        switch (value.type()) {
        case CValue::TypeEmpty:
            ok = format->format(0, text, color);
            break;
        case CValue::TypeNumber:
            ok = format->format(value.number(), text, color);
            break;
        case CValue::TypeBoolean:
        case CValue::TypeString:
        case CValue::TypeError: {
            bool plainOk = false;
            const QString plain = plainText(value, plainOk);
            // Index 3 is the section for text. A colour alone is enough to make it count, even
            // when it has no symbols.
            const bool hasTextSection = format->isTextFormat() || !format->subFormats[3].symbols.isEmpty() ||
                                        format->subFormats[3].color.isValid();
            if (hasTextSection) {
                ok = format->formatText(plain, text, color);
            } else {
                // Without a text section, formatting zero supplies the colour and the success
                // flag; the text it produces is replaced by the plain one.
                ok = format->format(0, text, color);
                text = plain;
            }
            break;
        }
        default:
            break;
        }
    }
    if (ok)
        return true;
    // After a failure, the overflow text survives and other text is cleared. This also covers a
    // null format, where text still holds what the caller passed in.
    if (text != CNumberFormatScanner::overflowText())
        text.clear();
    return false;
}

QString CNumberFormatTable::formatWithChosen(const CValue& value, const CNumberFormat* format,
                                             const QString& textSource, QColor& color) const
{
    // Starting from the overflow text means that a format which fails without writing anything
    // shows as overflow, since formatWith keeps that text. The format must not be null here.
    QString text = CNumberFormatScanner::overflowText();
    if (format->isTextFormat())
        format->formatText(textSource, text, color);
    else
        formatWith(value, format, color, text);
    return text;
}

QString CNumberFormatTable::formatValue(const CValue& value, const CNumberFormat* format, QColor& color) const
{
    color = QColor();
    if (value.isEmpty())
        return QString();
    // This test follows the one for empty values, so an empty value gives an empty string even in
    // a table without a workbook.
    if (!m_owner)
        return CNumberFormatScanner::overflowText();
    const CNumberFormat* chosen = format ? format : implicitFormat(value);
    bool ok = false;
    if (!chosen)
        return plainText(value, ok);
    QString source;
    // Only a text format reads this source, so it is prepared for that case alone. A string passes
    // as it stands; numbers, booleans and errors become plain text first.
    if (chosen->isTextFormat())
        source = value.isString() ? value.text() : plainText(value, ok);
    return formatWithChosen(value, chosen, source, color);
}

void CNumberFormatTable::standardNumFmts(CNumberFormat* (&formats)[50])
{
    // Entries not assigned below stay null: 0, which is General, as well as 23 to 36 and 41 to 44.
    for (CNumberFormat*& f : formats)
        f = nullptr;
    const QChar T = m_culture.m_ThousandSeparator;
    const QChar D = m_culture.m_DecimalSeparator;
    const QString TS(m_culture.m_TimeSeparator);
    const QString M = m_scanner->keyword(NF_KEY_MMM);
    const QString Dk = m_scanner->keyword(NF_KEY_D);
    const QString Y = m_scanner->keyword(NF_KEY_YY);
    const QString H = m_scanner->keyword(NF_KEY_H);
    const QString N = m_scanner->keyword(NF_KEY_MMI);
    const QString S = m_scanner->keyword(NF_KEY_SS);
    const QString A = m_scanner->keyword(NF_KEY_AMPM);
    const QString R = QLatin1Char('[') + m_scanner->keyword(NF_KEY_RED) + QLatin1Char(']');
    const int neg = m_culture.m_NegCurrencyFormat;
    const bool brackets = neg == 0 || neg == 4 || neg == 14 || neg == 15;
    const QString open = brackets ? QStringLiteral("(") : QStringLiteral("-");
    const QString close = brackets ? QStringLiteral(")") : QString();
    // In a format code, "_(" and "_)" leave a blank as wide as the parenthesis, which keeps
    // positive numbers aligned with bracketed negative ones.
    const QString padL = brackets ? QStringLiteral("_(") : QString();
    const QString padR = brackets ? QStringLiteral("_)") : QString();
    const QString n0 = numberCode(T, D, 0);
    const QString n2 = numberCode(T, D, 2);
    // formatForCode returns an equal held format or appends a new one, so this method can lengthen
    // the table, and a second call finds the same formats again.
    const auto put = [&](int id, const QString& code) { formats[id] = formatForCode(code); };

    formats[1] = format(0);
    formats[2] = format(1);
    put(3, n0);
    put(4, n2);
    // With "$" in front and negative form 0 this becomes "$#,##0_);($#,##0)"; entry 6 differs only
    // in the red colour of the second section.
    put(5, positiveCurrencyCode(n0) + padR + QLatin1Char(';') + negativeCurrencyCode(n0));
    put(6, positiveCurrencyCode(n0) + padR + QLatin1Char(';') + R + negativeCurrencyCode(n0));
    put(7, positiveCurrencyCode(n2) + padR + QLatin1Char(';') + negativeCurrencyCode(n2));
    put(8, positiveCurrencyCode(n2) + padR + QLatin1Char(';') + R + negativeCurrencyCode(n2));
    formats[9] = format(2);
    formats[10] = format(3);
    put(11, QStringLiteral("0") + D + QStringLiteral("00E+00"));
    put(12, QStringLiteral("#\" \"?/?"));
    put(13, QStringLiteral("#\" \"?\?/??"));
    formats[14] = format(4);
    const QString dash = QStringLiteral("-");
    // Order 1 is day-month-year, 2 is year-month-day and others are month-day-year. Entry 16 drops
    // the year and entry 17 the day, with the remaining parts in the same order.
    switch (m_culture.m_DateOrder) {
    case 1:
        put(15, Dk + dash + M + dash + Y);
        put(16, Dk + dash + M);
        put(17, M + dash + Y);
        break;
    case 2:
        put(15, Y + dash + M + dash + Dk);
        put(16, M + dash + Dk);
        put(17, Y + dash + M);
        break;
    default:
        put(15, M + dash + Dk + dash + Y);
        put(16, M + dash + Dk);
        put(17, M + dash + Y);
        break;
    }
    put(18, H + TS + N + QLatin1Char(' ') + A);
    put(19, H + TS + N + TS + S + QLatin1Char(' ') + A);
    put(20, H + TS + N);
    put(21, H + TS + N + TS + S);
    formats[22] = format(6);
    // Bracket cultures get "_(#,##0_);(#,##0)", others "#,##0;-#,##0". Unlike entries 5 to 8,
    // these carry no currency symbol.
    put(37, padL + n0 + padR + QLatin1Char(';') + open + n0 + close);
    put(38, padL + n0 + padR + QLatin1Char(';') + R + open + n0 + close);
    put(39, padL + n2 + padR + QLatin1Char(';') + open + n2 + close);
    put(40, padL + n2 + padR + QLatin1Char(';') + R + open + n2 + close);
    put(45, N + TS + S);
    // Brackets around the hour keyword make it count elapsed hours, so a duration of 30 hours does
    // not wrap at 24.
    put(46, QLatin1Char('[') + H + QLatin1Char(']') + TS + N + TS + S);
    // Tenths of a second follow a literal separator, as the scanner requires.
    put(47, N + TS + S + QLatin1Char('\\') + D + QLatin1Char('0'));
    // Gives "#,##0.0E+0" with ',' and '.', the same code that the extended built-ins add, so that
    // format is found again if it is still held.
    put(48, numberCode(T, D, 1) + QStringLiteral("E+0"));
    formats[49] = format(7);
}

} // namespace KS
