/*
 * Splits the text of a formula into tokens and writes tokens back as text. The tokenizer checks
 * the leading "=" and hands the rest to a scanner, a state machine that reads one character at a
 * time and appends to the tokenizer's own token list. Characters that can begin several things,
 * such as digits or letters, are held until what follows decides between number, sheet, cell,
 * range and name. Tokens found before a failure stay in the list, which is how the error position
 * is worked out. The query methods work on that stored list, so tokenize has to run first.
 */
#include "sheet/formula/formula_tokenizer.h"

#include "core/number/number_helpers.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/format_settings.h"
#include "sheet/value/localized_names.h"

#include <QLocale>
#include <algorithm>
#include <vector>

namespace KS {

namespace {

// ASCII digits only, whereas QChar::isDigit would also accept the digits of other scripts.
bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool isLetter(QChar c)
{
    const ushort u = c.unicode();
    if (u < 128)
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    return c.isLetter();
}

// "$" is included because an absolute reference such as $A$1 begins with it and is read as a name
// first.
bool startsName(QChar c)
{
    return isLetter(c) || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The first corner takes the low 32 bits and the last corner the high 32 bits, the same layout
// appendCell uses with one address in both halves.
quint64 packRange(const CellRange& range)
{
    return quint64(range.first) | (quint64(range.last) << 32);
}

// Zero means that the character is no operator. Comparisons of two characters are not known here:
// startToken has to try them first, or "<=" would come out as Less followed by Equal.
int operatorKind(QChar c)
{
    switch (c.unicode()) {
    case '+':
        return CFormulaToken::Plus;
    case '-':
        return CFormulaToken::Minus;
    case '*':
        return CFormulaToken::Multiply;
    case '/':
        return CFormulaToken::Divide;
    case '^':
        return CFormulaToken::Power;
    case '(':
        return CFormulaToken::OpenParen;
    case ')':
        return CFormulaToken::CloseParen;
    case '&':
        return CFormulaToken::Concat;
    case '=':
        return CFormulaToken::Equal;
    case '<':
        return CFormulaToken::Less;
    case '>':
        return CFormulaToken::Greater;
    case '%':
        return CFormulaToken::Percent;
    case ':':
        return CFormulaToken::Colon;
    default:
        return 0;
    }
}

// The C conversion of a number token. A run of exponent signs collapses to the
// sign it amounts to ("1E+-5" is 1E-5), as the scanner accepts any number of them.
bool convertNumber(const QChar* chars, int length, QChar decimalSeparator, double& value)
{
    QByteArray bytes;
    bytes.reserve(length);
    for (int i = 0; i < length; ++i) {
        const QChar c = chars[i];
        // The C parser expects a point, so "2,5" under a decimal comma is handed over as "2.5".
        if (c == decimalSeparator) {
            bytes.append('.');
        } else if ((c == QLatin1Char('+') || c == QLatin1Char('-')) && !bytes.isEmpty() &&
                   (bytes.endsWith('+') || bytes.endsWith('-'))) {
            // Two equal signs give plus and two different ones give minus. "1E--5" therefore
            // becomes "1E+5": the minus already stored differs from neither sign, so negative is
            // false.
            const bool negative = (bytes.endsWith('-')) != (c == QLatin1Char('-'));
            bytes[bytes.size() - 1] = negative ? '-' : '+';
        } else {
            // What reaches this branch is a digit, an exponent letter or a sign, so the low byte
            // holds the whole character.
            bytes.append(char(c.unicode() & 0xFF));
        }
    }
    bool ok = false;
    value = parseDoubleC(bytes.constData(), &ok);
    return ok;
}

// Serves for one pass: run does not reset the position or the counters. It keeps references to the
// text and to the token list, so both must outlive it.
class Scanner
{
public:
    Scanner(const QString& text, const CFormatSettings& settings, bool strict, FormulaTokenList& tokens)
        : m_text(text), m_chars(text.constData()), m_length(text.size()), m_strict(strict),
          m_decimal(settings.m_DecimalSeparator), m_list(settings.m_ListSeparator), m_tokens(tokens)
    {
    }

    bool run();
    void markLayoutBlanks();

private:
    enum State
    {
        Start,
        IntegerDigits,
        Fraction,
        ExponentSign,
        Exponent,
        StringBody,
        Name,
        AfterSheet,
        RangeEnd,
        ColumnRangeEnd,
        RowRangeEnd,
        QuotedSheet,
        ErrorLiteral,
    };

    bool atEnd() const { return m_pos >= m_length; }
    // The null character returned at the end could also occur in the text itself, which is why run
    // passes the end along as a flag of its own.
    QChar current() const { return atEnd() ? QChar() : m_chars[m_pos]; }
    QString part() const { return m_text.mid(m_start, m_pos - m_start); }
    const CFormulaToken* last() const { return m_tokens.empty() ? nullptr : &m_tokens.back(); }
    bool lastIsCloseParen() const { return last() && last()->isOperator(CFormulaToken::CloseParen); }

    void append(quint8 type, const QString& text = QString());
    void appendOperator(quint8 kind);
    void appendCell(CellAddress address, bool columnAbsolute, bool rowAbsolute);
    void appendRange(CellRange range, RangeFlags flags);
    bool endNumber(bool integer);
    void endName(bool withSheet);
    bool startToken();

    const QString& m_text;
    const QChar* m_chars;
    int m_length;
    bool m_strict;
    QChar m_decimal;
    QChar m_list;
    FormulaTokenList& m_tokens;

    State m_state = Start;
    // Scanning begins behind the "=" that tokenize has already checked.
    int m_pos = 1;
    int m_start = 1;
    int m_quotes = 0;
    int m_apostrophes = 0;
    qint16 m_depth = 0;
    QString m_content; // string literal or quoted sheet name being read
    // Set when a "!" is read and kept until the reference is complete, so in Sheet1!A1:B2 the
    // sheet read before the first corner still reaches the finished range. The flag, not the text,
    // tells whether it applies, as old text may remain here.
    QString m_sheet;
    bool m_hasSheet = false;
    CellAddress m_firstCell = 0;
    RangeFlags m_firstFlags = 0;
    int m_firstLine = 0; // column of a column range, row of a row range
    bool m_firstAbsolute = false;
    // The letters before the colon are kept because the column range may turn out to be two names,
    // and the first then has to be written as a name.
    QString m_firstText;
    std::vector<size_t> m_layoutBlanks; // indexes of the tokens that follow skipped blanks
};

// Has to run after the scan, because the recorded index is that of a token not yet appended. In
// "=SUM", a line break and "(A1)", SUM is token 0 and index 1 is recorded, so the parenthesis gets
// the flag. Blanks at the end of the text record an index past the last token, hence the bounds
// check.
void Scanner::markLayoutBlanks()
{
    for (size_t index : m_layoutBlanks) {
        if (index < m_tokens.size() && m_tokens[index].type == CFormulaToken::Operator)
            m_tokens[index].flags |= CFormulaToken::LayoutBlankBefore;
    }
}

void Scanner::append(quint8 type, const QString& text)
{
    CFormulaToken token;
    token.type = type;
    if (!text.isEmpty())
        token.text = text;
    m_tokens.push_back(std::move(token));
}

void Scanner::appendOperator(quint8 kind)
{
    CFormulaToken token;
    token.type = CFormulaToken::Operator;
    token.kind = kind;
    m_tokens.push_back(std::move(token));
}

void Scanner::appendCell(CellAddress address, bool columnAbsolute, bool rowAbsolute)
{
    CFormulaToken token;
    token.type = CFormulaToken::CellToken;
    // The address fills both halves, so a cell token can be read like a range whose corners
    // coincide.
    token.address = quint64(address) | (quint64(address) << 32);
    token.flags = (columnAbsolute ? FirstColumnAbsolute : 0) | (rowAbsolute ? FirstRowAbsolute : 0);
    if (m_hasSheet && !m_sheet.isEmpty())
        token.text = m_sheet;
    m_tokens.push_back(std::move(token));
}

void Scanner::appendRange(CellRange range, RangeFlags flags)
{
    // The flags are passed together with the corners, since a "$" has to follow its corner when
    // the two change places: 11:$8 becomes $8:11.
    normalizeRange(range, flags);
    CFormulaToken token;
    token.type = CFormulaToken::RangeToken;
    token.address = packRange(range);
    token.flags = flags;
    if (m_hasSheet && !m_sheet.isEmpty())
        token.text = m_sheet;
    m_tokens.push_back(std::move(token));
}

// Digits alone are tried as an integer first and fall back to a real number when they do not fit:
// "12" gives Integer 12, "99999999999" a Float. Text with a fraction or exponent goes straight to
// Float, so "2.0" does not turn into an integer. False ends the whole scan.
bool Scanner::endNumber(bool integer)
{
    const int length = m_pos - m_start;
    CFormulaToken token;
    if (integer) {
        bool ok = false;
        const int value = parseInt(m_chars + m_start, length, &ok, false);
        if (ok) {
            token.type = CFormulaToken::Integer;
            token.number = value;
            m_tokens.push_back(std::move(token));
            return true;
        }
    }
    double value = 0;
    if (!convertNumber(m_chars + m_start, length, m_decimal, value))
        return false;
    token.type = CFormulaToken::Float;
    token.number = value;
    m_tokens.push_back(std::move(token));
    return true;
}

// The end of a name or of the part after a sheet: a cell, the first corner of a
// range, or a name.
void Scanner::endName(bool withSheet)
{
    const QString text = part();
    const bool colon = !atEnd() && current() == QLatin1Char(':');
    if (!withSheet)
        m_hasSheet = false;
    CellAddress address = 0;
    bool columnAbsolute = false, rowAbsolute = false;
    // The cell address is tried first. Column letters and row numbers count only if a colon
    // follows, so "AB" alone is a name while "AB:AD" begins a column range.
    if (parseCellAddress(text.constData(), text.size(), address, columnAbsolute, rowAbsolute)) {
        // The first corner waits in the members until RangeEnd has read the second one. Nothing is
        // appended yet, because the text after the colon may not be a cell.
        if (colon) {
            m_firstCell = address;
            m_firstFlags = (columnAbsolute ? FirstColumnAbsolute : 0) | (rowAbsolute ? FirstRowAbsolute : 0);
            ++m_pos;
            m_start = m_pos;
            m_state = RangeEnd;
            return;
        }
        appendCell(address, columnAbsolute, rowAbsolute);
        m_state = Start;
        return;
    }
    if (colon && parseColumnLetters(text.constData(), text.size(), m_firstLine, m_firstAbsolute)) {
        m_firstText = text;
        ++m_pos;
        m_start = m_pos;
        m_state = ColumnRangeEnd;
        return;
    }
    // Rows get here when they begin with "$" or follow a sheet, as in "$3:5" or "Sheet1!3:5". Bare
    // digits take the path through IntegerDigits.
    if (colon && parseRowNumber(text.constData(), text.size(), m_firstLine, m_firstAbsolute)) {
        ++m_pos;
        m_start = m_pos;
        m_state = RowRangeEnd;
        return;
    }
    // An error text after a sheet loses the sheet: Sheet1!#REF! gives the identifier "#REF!". Any
    // other name gets its sheet back in front, quoted again where needed, because m_sheet holds a
    // quoted name without its quotes.
    if (!withSheet)
        append(CFormulaToken::Identifier, text);
    else if (text.startsWith(QLatin1Char('#')))
        append(CFormulaToken::Identifier, text);
    else
        append(CFormulaToken::Identifier, quoteSheetName(m_sheet) + QLatin1Char('!') + text);
    m_hasSheet = false;
    m_state = Start;
}

// The start state; false when the character starts no token.
bool Scanner::startToken()
{
    const QChar c = current();
    const ushort u = c.unicode();
    m_start = m_pos;
    m_hasSheet = false;
    // Tabs, line breaks and other blanks (no-break space...) only lay a formula
    // out: they are skipped, so "=SUM" and "(A1)" on two lines still call SUM.
    if ((u >= 9 && u <= 13) || (u >= 128 && (u == 0x85 || u == 0xA0 || c.isSpace()))) {
        // A run of blanks is recorded once, under the index the next token will have.
        if (m_layoutBlanks.empty() || m_layoutBlanks.back() != m_tokens.size())
            m_layoutBlanks.push_back(m_tokens.size());
        ++m_pos;
        return true;
    }
    // A space is kept as a token only after something that can end a reference, since between two
    // references it can mean their intersection. In "=A1  B1" the second space follows a Space
    // token and is dropped; in "=1 + 2" neither space yields a token.
    if (u == ' ') {
        const CFormulaToken* previous = last();
        if (previous &&
            (previous->type == CFormulaToken::CellToken || previous->type == CFormulaToken::RangeToken ||
             previous->type == CFormulaToken::Identifier || lastIsCloseParen()))
            append(CFormulaToken::Space);
        ++m_pos;
        return true;
    }
    // The position does not move here: IntegerDigits reads the same digit again, as Name does with
    // its first character. A number directly after ")" is refused.
    if (isDigit(c)) {
        if (lastIsCloseParen())
            return false;
        m_state = IntegerDigits;
        return true;
    }
    if (u == '"') {
        ++m_quotes;
        ++m_pos;
        m_content.clear();
        m_state = StringBody;
        return true;
    }
    if (startsName(c)) {
        m_state = Name;
        return true;
    }
    if (u == '\'') {
        ++m_apostrophes;
        ++m_pos;
        m_content.clear();
        m_state = QuotedSheet;
        return true;
    }
    // Tested before the list separator, so a character set as both would act as the decimal one.
    // The token start stays on the separator, so ".5" is converted as a whole.
    if (c == m_decimal) {
        if (lastIsCloseParen())
            return false;
        ++m_pos;
        m_state = Fraction;
        return true;
    }
    if (u == '#') {
        ++m_pos;
        m_state = ErrorLiteral;
        return true;
    }
    // The two-character operators have to be recognized before their first character is taken for
    // an operator of its own.
    const QChar next = m_pos + 1 < m_length ? m_chars[m_pos + 1] : QChar();
    if ((u == '>' || u == '<') && next == QLatin1Char('=')) {
        appendOperator(u == '>' ? CFormulaToken::GreaterEqual : CFormulaToken::LessEqual);
        m_pos += 2;
        return true;
    }
    if (u == '<' && next == QLatin1Char('>')) {
        appendOperator(CFormulaToken::NotEqual);
        m_pos += 2;
        return true;
    }
    const int kind = c == m_list ? int(CFormulaToken::ListSeparator) : operatorKind(c);
    if (kind == 0)
        return false;
    // Strict scanning refuses an empty first or last argument, as in "F(,1)" and "F(1,)". "F()"
    // and "F(1,,2)" still pass. Spaces after a parenthesis or separator leave no token, so they do
    // not hide the case.
    if (m_strict) {
        if (kind == CFormulaToken::CloseParen && last() && last()->isOperator(CFormulaToken::ListSeparator))
            return false;
        if (kind == CFormulaToken::ListSeparator && last() && last()->isOperator(CFormulaToken::OpenParen))
            return false;
    }
    appendOperator(quint8(kind));
    if (kind == CFormulaToken::OpenParen)
        ++m_depth;
    else if (kind == CFormulaToken::CloseParen)
        --m_depth;
    ++m_pos;
    return true;
}

// A state that finds its token finished usually leaves the current character in place and returns
// to Start, which reads it anew. The loop does not stop at the end of the text but passes once
// more through the open state with end set, so that a last number, name or range is still
// appended.
bool Scanner::run()
{
    for (;;) {
        const bool end = atEnd();
        const QChar c = current();
        switch (m_state) {
        case Start:
            // Success also needs as many closing as opening parentheses, counting both those read
            // by startToken and those taken together with a function name.
            if (end)
                return m_quotes == 0 && m_apostrophes == 0 && m_depth == 0;
            if (!startToken())
                return false;
            break;
        case IntegerDigits:
            // Leading digits are still open to several readings: "2024!A1" makes them a sheet,
            // "3abc" a name, "3:5" a row range, and otherwise they are a number. An "e" directly
            // after them is taken as an exponent, not as the beginning of a name.
            if (!end && isDigit(c)) {
                ++m_pos;
            } else if (!end && c == m_decimal) {
                ++m_pos;
                m_state = Fraction;
            } else if (!end && c == QLatin1Char('!')) {
                m_sheet = part();
                m_hasSheet = true;
                ++m_pos;
                m_start = m_pos;
                m_state = AfterSheet;
            } else if (!end && (c == QLatin1Char('e') || c == QLatin1Char('E'))) {
                ++m_pos;
                m_state = ExponentSign;
            } else if (!end && startsName(c)) {
                ++m_pos;
                m_state = Name;
            } else if (!end && c == QLatin1Char(':') &&
                       parseRowNumber(m_chars + m_start, m_pos - m_start, m_firstLine, m_firstAbsolute)) {
                // Only digits that form a valid row number get here. For others the number ends
                // and the colon is read next as an operator.
                m_hasSheet = false;
                ++m_pos;
                m_start = m_pos;
                m_state = RowRangeEnd;
            } else {
                if (!endNumber(true))
                    return false;
                m_state = Start;
            }
            break;
        case Fraction:
        case Exponent:
            if (!end && isDigit(c)) {
                // A second decimal separator is not consumed here: "1.2.3" ends the number at 1.2
                // and goes on with .3 as a second number.
                ++m_pos;
            } else if (m_state == Fraction && !end && (c == QLatin1Char('e') || c == QLatin1Char('E'))) {
                ++m_pos;
                m_state = ExponentSign;
            } else {
                if (!endNumber(false))
                    return false;
                m_state = Start;
            }
            break;
        case ExponentSign:
            if (!end && (c == QLatin1Char('+') || c == QLatin1Char('-'))) {
                ++m_pos;
            } else if (!end && isDigit(c)) {
                ++m_pos;
                m_state = Exponent;
            } else {
                // An exponent needs at least one digit, so "1E" and "1E+" fail the whole scan.
                return false;
            }
            break;
        case StringBody:
            if (end)
                return false;
            if (c == QLatin1Char('"')) {
                // A doubled quote stands for one quote inside the literal: the source "a""b"
                // yields the text a"b. Both characters are skipped at once, or the second would
                // close the string.
                if (m_pos + 1 < m_length && m_chars[m_pos + 1] == QLatin1Char('"')) {
                    m_content += c;
                    m_pos += 2;
                } else {
                    --m_quotes;
                    append(CFormulaToken::String, m_content);
                    ++m_pos;
                    m_state = Start;
                }
            } else {
                m_content += c;
                ++m_pos;
            }
            break;
        case Name:
            if (!end && (isLetter(c) || isDigit(c) || c == QLatin1Char('$') || c == QLatin1Char('.') ||
                         c == QLatin1Char('_'))) {
                ++m_pos;
            } else if (!end && c == QLatin1Char('!')) {
                m_sheet = part();
                m_hasSheet = true;
                ++m_pos;
                m_start = m_pos;
                m_state = AfterSheet;
            } else if (!end && c == QLatin1Char('(')) {
                // A name directly before "(" is a function without being tried as a cell; LOG10
                // would otherwise read as column LOG, row 10. The parenthesis is appended here, so
                // its depth has to be counted here as well.
                append(CFormulaToken::Identifier, part());
                appendOperator(CFormulaToken::OpenParen);
                ++m_depth;
                ++m_pos;
                m_state = Start;
            } else {
                endName(false);
            }
            break;
        case AfterSheet:
            // "#" is accepted only right after the "!" of the sheet, and "!" itself is accepted so
            // that "#REF!" is read to its end.
            if (!end && (isLetter(c) || isDigit(c) || c == QLatin1Char('$') || c == QLatin1Char('_') ||
                         c == QLatin1Char('!') ||
                         (c == QLatin1Char('#') && m_pos > 0 && m_chars[m_pos - 1] == QLatin1Char('!')))) {
                ++m_pos;
            } else if (m_pos == m_start) {
                // A sheet prefix with no name after it, quoted or not, names nothing.
                return false;
            } else {
                endName(true);
            }
            break;
        case RangeEnd:
            // "." too: a name or a function name after the ":" may hold one
            // (BEREICH.VERSCHIEBEN, _xlfn.), and the printer writes them there.
            if (!end && (isLetter(c) || isDigit(c) || c == QLatin1Char('_') || c == QLatin1Char('$') ||
                         c == QLatin1Char('.'))) {
                ++m_pos;
            } else {
                const QString second = part();
                CellAddress address = 0;
                bool columnAbsolute = false, rowAbsolute = false;
                if (parseCellAddress(second.constData(), second.size(), address, columnAbsolute,
                                     rowAbsolute)) {
                    // The first corner's flags were stored with the First bits, so the second
                    // corner only adds the Last bits.
                    const RangeFlags flags = m_firstFlags | (columnAbsolute ? LastColumnAbsolute : 0) |
                                             (rowAbsolute ? LastRowAbsolute : 0);
                    appendRange(CellRange{m_firstCell, address}, flags);
                } else {
                    // A dot belongs inside a dotted name, never first: "..I" read
                    // here as a name would not read back after another colon.
                    if (second.startsWith(QLatin1Char('.')))
                        return false;
                    // What follows the colon is no cell, so the pieces become separate tokens:
                    // "A1:Total" gives the cell A1, a colon and the identifier Total. The sheet is
                    // still set at this point and goes to the first cell alone.
                    appendCell(m_firstCell, m_firstFlags & FirstColumnAbsolute,
                               m_firstFlags & FirstRowAbsolute);
                    appendOperator(CFormulaToken::Colon);
                    // Digits alone are a number, as they are after "A1 :": a name
                    // "1" would be printed as the number and read back as one.
                    bool digits = !second.isEmpty() && (end || c != QLatin1Char('!'));
                    for (const QChar d : second)
                        digits = digits && isDigit(d);
                    if (digits) {
                        // Too long for an integer it would print as a real
                        // ("2.2E+23"), which reads back here as a name.
                        bool fits = false;
                        parseInt(second.constData(), second.size(), &fits, false);
                        if (!fits)
                            return false;
                        // The text after the colon is read again from its first digit, this time
                        // as a number. "=A1:5" gives a cell, a colon and the integer 5, while
                        // "=A1:5:7" gives a cell, a colon and the row range 5:7. The break skips
                        // the return to Start below.
                        m_pos = m_start;
                        m_hasSheet = false;
                        m_state = IntegerDigits;
                        break;
                    }
                    // "$8" is a row as "8" is and may start a row range: "F9:11:$8"
                    // prints as "F9:$8:11", which must read back as the same range.
                    int row = 0;
                    bool rowAbsolute = false;
                    if (second.startsWith(QLatin1Char('$')) && (end || c != QLatin1Char('!')) &&
                        parseRowNumber(second.constData(), second.size(), row, rowAbsolute)) {
                        // Read again as a name, "$8" reaches endName, which opens a row range if
                        // another colon follows and otherwise makes it an identifier.
                        m_pos = m_start;
                        m_hasSheet = false;
                        m_state = Name;
                        break;
                    }
                    append(CFormulaToken::Identifier, second);
                }
                m_hasSheet = false;
                m_state = Start;
            }
            break;
        case ColumnRangeEnd:
            if (!end && (isLetter(c) || c == QLatin1Char('_') || c == QLatin1Char('$'))) {
                ++m_pos;
            } else {
                const QString second = part();
                int column = 0;
                bool absolute = false;
                if (parseColumnLetters(second.constData(), second.size(), column, absolute)) {
                    // A whole-column range is stored as a cell range from row 1 to the last row,
                    // with both rows absolute. "$A:C" runs from column 1 to column 3, and only its
                    // first column is marked absolute.
                    const RangeFlags flags = FirstRowAbsolute | LastRowAbsolute |
                                             (m_firstAbsolute ? FirstColumnAbsolute : 0) |
                                             (absolute ? LastColumnAbsolute : 0);
                    appendRange(CellRange{makeCellAddress(m_firstLine, 1), makeCellAddress(column, kMaxRow)},
                                flags);
                } else {
                    // When the second part is no column, both sides were names: "A:x_y" gives the
                    // identifier A, a colon and the identifier x_y.
                    append(CFormulaToken::Identifier, m_firstText);
                    appendOperator(CFormulaToken::Colon);
                    append(CFormulaToken::Identifier, second);
                }
                m_hasSheet = false;
                m_state = Start;
            }
            break;
        case RowRangeEnd:
            if (!end && (isDigit(c) || c == QLatin1Char('$'))) {
                ++m_pos;
            } else {
                // Unlike a column range there is no second reading here: if no valid row follows
                // the colon, the scan fails. "$3:5" covers all columns, which are marked absolute,
                // and has just its first row absolute.
                const QString second = part();
                int row = 0;
                bool absolute = false;
                if (!parseRowNumber(second.constData(), second.size(), row, absolute))
                    return false;
                const RangeFlags flags = FirstColumnAbsolute | LastColumnAbsolute |
                                         (m_firstAbsolute ? FirstRowAbsolute : 0) |
                                         (absolute ? LastRowAbsolute : 0);
                appendRange(CellRange{makeCellAddress(1, m_firstLine), makeCellAddress(kMaxColumn, row)},
                            flags);
                m_hasSheet = false;
                m_state = Start;
            }
            break;
        case QuotedSheet:
            if (end)
                return false;
            if (c != QLatin1Char('\'')) {
                m_content += c;
                ++m_pos;
            } else if (m_pos + 1 < m_length && m_chars[m_pos + 1] == QLatin1Char('\'')) {
                // A doubled apostrophe stands for one inside the name, so 'It''s'!A1 refers to the
                // sheet It's.
                m_content += c;
                m_pos += 2;
            } else {
                ++m_pos;
                // A sheet name never begins or ends with an apostrophe; such a
                // name would lose it when the reference is written again.
                if (atEnd() || current() != QLatin1Char('!') || m_content.isEmpty() ||
                    m_content.startsWith(QLatin1Char('\'')) || m_content.endsWith(QLatin1Char('\'')))
                    return false;
                if (m_pos + 1 >= m_length)
                    return false;
                --m_apostrophes;
                ++m_pos;
                m_sheet = m_content;
                m_hasSheet = true;
                m_start = m_pos;
                m_state = AfterSheet;
            }
            break;
        case ErrorLiteral:
            // "¡" and "¿" open the Spanish literals (#¡VALOR!, #¿NOMBRE?), which
            // the printer writes and must read back.
            // "/" belongs to the literal only where one goes on with it (#N/A,
            // #DIV/0!); after "#NV" or "#N/A" it divides.
            if (!end && (isLetter(c) || isDigit(c) || c.unicode() == 0xA1 || c.unicode() == 0xBF ||
                         (c == QLatin1Char('/') && errorLiteralGoesOn(part() + c)))) {
                ++m_pos;
            } else {
                // The closing "!" or "?" is consumed before the text is taken, so that it belongs
                // to the literal. The result is an identifier, as no token type exists for errors.
                if (!end && (c == QLatin1Char('!') || c == QLatin1Char('?')))
                    ++m_pos;
                append(CFormulaToken::Identifier, part());
                m_state = Start;
            }
            break;
        }
    }
}

} // namespace

bool CFormulaToken::hasMultiSheetPrefix() const
{
    return type == Identifier && text.startsWith(multiSheetPrefix(), Qt::CaseSensitive);
}

// Fifteen significant digits hide binary rounding: the sum of 0.1 and 0.2 prints as 0.3. Under a
// decimal comma 2.5 prints as "2,5", the form convertNumber reads.
QString formulaNumberText(double value, const CFormatSettings& settings)
{
    // C digits with the culture's separator, so the text always reads back,
    // whatever digits or separator the platform's locale data would choose.
    QString text = QLocale::c().toString(value, 'G', 15);
    if (settings.m_DecimalSeparator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), settings.m_DecimalSeparator);
    return text;
}

QString CFormulaToken::toString(const CFormatSettings& settings) const
{
    switch (type) {
    case Integer:
        return QString::number(qint64(number));
    case Float:
        return formulaNumberText(number, settings);
    case String: {
        QString content = text;
        // Doubling the quotes mirrors StringBody, which turns each pair back into one; a single
        // quote would end the literal early.
        content.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + content + QLatin1Char('"');
    }
    case Operator:
        switch (kind) {
        case Plus:
            return QStringLiteral("+");
        case Minus:
            return QStringLiteral("-");
        case Multiply:
            return QStringLiteral("*");
        case Divide:
            return QStringLiteral("/");
        case Power:
            return QStringLiteral("^");
        case OpenParen:
            return QStringLiteral("(");
        case CloseParen:
            return QStringLiteral(")");
        case ListSeparator:
            return QString(settings.m_ListSeparator);
        case Concat:
            return QStringLiteral("&");
        case Equal:
            return QStringLiteral("=");
        case NotEqual:
            return QStringLiteral("<>");
        case Less:
            return QStringLiteral("<");
        case Greater:
            return QStringLiteral(">");
        case LessEqual:
            return QStringLiteral("<=");
        case GreaterEqual:
            return QStringLiteral(">=");
        case Percent:
            return QStringLiteral("%");
        case Colon:
            return QStringLiteral(":");
        default:
            return QString();
        }
    // In cell and range tokens the text holds the sheet name, not what the user typed, so the
    // reference is built anew from address and flags.
    case CellToken:
        return sheetCellText(text, firstAddress(), flags & FirstColumnAbsolute, flags & FirstRowAbsolute);
    case RangeToken:
        return sheetRangeText(text, CellRange{firstAddress(), lastAddress()}, flags);
    case Space:
        return QStringLiteral(" ");
    default:
        return text;
    }
}

QString CFormulaToken::typeName(quint8 type)
{
    // Indexed by the token type, so the order must match the enumeration, with Space as its last
    // value. A larger type is shown as Unknown.
    static const char* const names[] = {"Unknown", "Integer", "Float",      "String", "Operator",
                                        "Cell",    "Range",   "Identifier", "Space"};
    return QString::fromLatin1(type <= Space ? names[type] : names[0]);
}

QString CFormulaToken::debugText(const CFormatSettings& settings) const
{
    return typeName(type).rightJustified(10, QLatin1Char(' ')) + QStringLiteral(" : ") + toString(settings);
}

// Text without a leading "=" or with nothing after it is refused before any scanning, leaving the
// list empty. When the scan itself fails, the tokens read so far remain.
bool CFormulaTokenizer::tokenize(const QString& text, const CFormatSettings& settings, bool strict)
{
    m_tokens.clear();
    if (text.size() < 2 || text.at(0) != QLatin1Char('='))
        return false;
    // A rough guess that saves reallocations: 30 characters reserve 10 tokens, and short texts
    // reserve 8.
    m_tokens.reserve(size_t(std::max(8, text.size() / 3)));
    Scanner scanner(text, settings, strict, m_tokens);
    m_status = scanner.run();
    scanner.markLayoutBlanks();
    return m_status;
}

QString CFormulaTokenizer::dump(const CFormatSettings& settings) const
{
    QString text;
    for (const CFormulaToken& token : m_tokens)
        text += token.debugText(settings) + QLatin1Char('\n');
    return text;
}

bool CFormulaTokenizer::hasSheetQualifiedReference() const
{
    if (!m_status)
        return false;
    // For cells and ranges a non-empty text is the sheet prefix. Names with a sheet are
    // identifiers and do not count.
    return std::any_of(m_tokens.begin(), m_tokens.end(), [](const CFormulaToken& token) {
        return (token.type == CFormulaToken::CellToken || token.type == CFormulaToken::RangeToken) &&
               !token.text.isEmpty();
    });
}

bool CFormulaTokenizer::isSingleString() const
{
    return m_tokens.size() == 1 && m_tokens.front().type == CFormulaToken::String;
}

QString CFormulaTokenizer::firstTokenText() const
{
    return m_tokens.empty() ? QString() : m_tokens.front().text;
}

// Accepts a number with at most one sign before it: "=-5" gives the tokens Minus and 5 and the
// value -5, while "=--5" has three tokens and is refused. The value is written only on success.
bool CFormulaTokenizer::plainNumber(double& value) const
{
    auto isNumber = [](const CFormulaToken& token) {
        return token.type == CFormulaToken::Integer || token.type == CFormulaToken::Float;
    };
    if (m_tokens.size() == 1 && isNumber(m_tokens[0])) {
        value = m_tokens[0].number;
        return true;
    }
    if (m_tokens.size() == 2 && isNumber(m_tokens[1]) &&
        (m_tokens[0].isOperator(CFormulaToken::Plus) || m_tokens[0].isOperator(CFormulaToken::Minus))) {
        value = m_tokens[0].kind == CFormulaToken::Minus ? -m_tokens[1].number : m_tokens[1].number;
        return true;
    }
    return false;
}

// The index must be that of the call's opening parenthesis; on return it is that of the matching
// closing one, or the token count if there is none. In "=F(A1;G(1;2))" index 1 gives two
// arguments, A1 and G(1;2), and comes back as 10.
std::vector<FormulaTokenList> CFormulaTokenizer::splitCallArguments(int& index) const
{
    std::vector<FormulaTokenList> arguments;
    const int count = int(m_tokens.size());
    int i = index + 1;
    if (index < 0 || i >= count) {
        index = count;
        return arguments;
    }
    // One list exists from the outset, so a call with empty parentheses yields one empty argument,
    // not none.
    arguments.emplace_back();
    int depth = 0;
    for (; i < count; ++i) {
        const CFormulaToken& token = m_tokens[size_t(i)];
        if (token.isOperator(CFormulaToken::OpenParen)) {
            ++depth;
        } else if (token.isOperator(CFormulaToken::CloseParen)) {
            // At depth zero this parenthesis closes the call itself and is not copied. Deeper ones
            // belong to an argument and are kept, as are the separators between them.
            if (depth == 0)
                break;
            --depth;
        } else if (depth == 0 && token.isOperator(CFormulaToken::ListSeparator)) {
            arguments.emplace_back();
            continue;
        }
        arguments.back().push_back(token);
    }
    index = i;
    return arguments;
}

int formulaErrorPosition(const QString& text, const CFormatSettings& settings)
{
    if (text.size() < 2 || text.at(0) != QLatin1Char('='))
        return -1;
    CFormulaTokenizer tokenizer;
    if (tokenizer.tokenize(text, settings, false))
        return -1;
    // The position is the printed length of the tokens read before the failure, plus one for the
    // "=". In the text =A1+"x the unclosed string fails after A1 and +, so the result is 3 + 1 =
    // 4, where the quote stands. Skipped blanks are not counted, as they leave no token.
    int length = 0;
    for (const CFormulaToken& token : tokenizer.tokens())
        length += token.toString(settings).size();
    return length + 1;
}

int formulaReadableLength(const QString& text, const CFormatSettings& settings)
{
    // Empty text gives -1, and text without a scanning error counts in full. Otherwise the error
    // position doubles as the length of the part before it.
    if (text.isEmpty())
        return -1;
    const int position = formulaErrorPosition(text, settings);
    return position >= 0 ? position : int(text.size());
}

} // namespace KS
