/*
 * Turns reference text such as "'My Sheet'!$A$1:B2" into packed addresses and back, and judges
 * sheet names and defined names. A reader lets splitSheetPrefix find the end of the sheet part,
 * then hands the rest to a part parser, once for each side of the colon in a range; the range
 * readers finish with normalizeRange so that the corners are in order. Writers go the other way
 * through columnText and rowText, with quoteSheetName in front. The name rules call the same cell
 * parser, to catch names that would read as a reference. The functions share no mutable state.
 */
#include "sheet/value/a1_reference.h"

#include "core/number/number_helpers.h"

namespace KS {

namespace {

// ASCII only, unlike QChar::isLetter: letterValue gives sensible numbers for A to Z and a to z
// alone.
bool isAsciiLetter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Setting bit 0x20 makes an ASCII letter lower case, so 'C' and 'c' both give 99 - 97 + 1 = 3. The
// caller has to check for a letter first.
int letterValue(QChar c)
{
    return (c.unicode() | 0x20) - 'a' + 1;
}

const QChar kQuote = QLatin1Char('\'');

// Sides of "x:y" after the sheet prefix; false without a colon.
bool splitRangeText(const QString& text, QString& sheet, int& restStart, int& colon)
{
    // position is -1 without a sheet, so the rest then starts at 0. The colon is searched from
    // there on, which keeps a colon inside a quoted sheet name from splitting the range.
    int position = -1;
    if (!splitSheetPrefix(text, sheet, position))
        return false;
    restStart = position + 1;
    colon = text.indexOf(QLatin1Char(':'), restStart);
    return colon >= 0;
}

} // namespace

// Reads an optional '$', letters, an optional '$' and digits, and must use up the whole text.
// "$AB12" gives column 1 * 26 + 2 = 28, row 12 and an absolute column. column and row are written
// only on success, but the two marks may change on failure too.
bool parseA1Parts(const QChar* chars, int length, int& column, int& row, bool& columnAbsolute,
                  bool& rowAbsolute)
{
    int i = 0;
    columnAbsolute = rowAbsolute = false;
    if (i < length && chars[i] == QLatin1Char('$')) {
        columnAbsolute = true;
        ++i;
    }
    int c = 0;
    const int lettersStart = i;
    while (i < length && isAsciiLetter(chars[i])) {
        c = c * 26 + letterValue(chars[i]);
        // Checked after each letter, so a long run of letters stops here before c can overflow;
        // the row loop does the same.
        if (c > kMaxColumn)
            return false;
        ++i;
    }
    // Rejects text without a column, such as "12" or "$12".
    if (i == lettersStart)
        return false;
    if (i < length && chars[i] == QLatin1Char('$')) {
        rowAbsolute = true;
        ++i;
    }
    int r = 0;
    const int digitsStart = i;
    while (i < length) {
        if (!isAsciiDigit(chars[i]))
            return false;
        r = r * 10 + (chars[i].unicode() - '0');
        if (r > kMaxRow)
            return false;
        ++i;
    }
    // Rejects "A", "A$" and "A0". Leading zeros pass: "A007" is row 7.
    if (i == digitsStart || r == 0)
        return false;
    column = c;
    row = r;
    return true;
}

bool parseCellAddress(const QChar* chars, int length, CellAddress& address, bool& columnAbsolute,
                      bool& rowAbsolute)
{
    int column = 0, row = 0;
    if (!parseA1Parts(chars, length, column, row, columnAbsolute, rowAbsolute))
        return false;
    address = makeCellAddress(column, row);
    return true;
}

// Drops the '$' marks, so "$B$3" and "B3" give the same address.
bool parseCellAddress(const QString& text, CellAddress& address)
{
    bool columnAbsolute = false, rowAbsolute = false;
    return parseCellAddress(text.constData(), text.size(), address, columnAbsolute, rowAbsolute);
}

// Works like the column part of parseA1Parts, but anything after the letters is an error. Empty
// text and a lone "$" fail.
bool parseColumnLetters(const QChar* chars, int count, int& column, bool& absolute)
{
    int i = 0;
    absolute = false;
    if (i < count && chars[i] == QLatin1Char('$')) {
        absolute = true;
        ++i;
    }
    if (i == count)
        return false;
    int c = 0;
    for (; i < count; ++i) {
        if (!isAsciiLetter(chars[i]))
            return false;
        c = c * 26 + letterValue(chars[i]);
        if (c > kMaxColumn)
            return false;
    }
    column = c;
    return true;
}

// Text without a '!' is a success with an empty sheet and position -1; a '!' at the very start is
// a failure. An unquoted name ends at the first '!'.
bool splitSheetPrefix(const QString& text, QString& sheet, int& position)
{
    sheet.clear();
    const int bang = text.indexOf(QLatin1Char('!'));
    if (bang < 0) {
        position = -1;
        return true;
    }
    if (bang == 0)
        return false;
    if (text.at(0) != kQuote) {
        sheet = text.left(bang);
        position = bang;
        return true;
    }
    const int length = text.size();
    if (length < 3)
        return false;
    QString name;
    name += text.at(1);
    int i = 2;
    // Finds the closing quote, the one followed by '!'; a doubled quote stands for one quote in
    // the name. "'It''s'!B2" gives the sheet It's and position 7. A '!' within the quotes is part
    // of the name, which is why the index found above is not used here.
    while (i < length) {
        const QChar c = text.at(i);
        if (c != kQuote) {
            name += c;
            ++i;
            continue;
        }
        if (i + 1 >= length)
            return false;
        const QChar next = text.at(i + 1);
        if (next == kQuote) {
            name += kQuote;
        } else if (next == QLatin1Char('!')) {
            sheet = name;
            position = i + 1;
            return true;
        }
        i += 2;
    }
    return false;
}

bool parseSheetCellRef(const QString& text, QString& sheet, CellAddress& address, bool& columnAbsolute,
                       bool& rowAbsolute)
{
    int position = -1;
    if (!splitSheetPrefix(text, sheet, position))
        return false;
    // Gives 0 when there is no sheet part, as position is then -1. If the cell part fails, sheet
    // has already been written but address has not.
    const int start = position + 1;
    return parseCellAddress(text.constData() + start, text.size() - start, address, columnAbsolute,
                            rowAbsolute);
}

// flags goes in and out: its upper four bits are kept, the lower four are replaced by the '$'
// marks of the text, so it must be initialised by the caller.
bool parseSheetRangeRef(const QString& text, QString& sheet, CellRange& range, RangeFlags& flags)
{
    int start = 0, colon = 0;
    if (!splitRangeText(text, sheet, start, colon))
        return false;
    int c1, r1, c2, r2;
    bool ca1, ra1, ca2, ra2;
    if (!parseA1Parts(text.constData() + start, colon - start, c1, r1, ca1, ra1) ||
        !parseA1Parts(text.constData() + colon + 1, text.size() - colon - 1, c2, r2, ca2, ra2))
        return false;
    RangeFlags marks = RangeFlags(flags & 0xF0);
    marks |= (ca1 ? FirstColumnAbsolute : 0) | (ra1 ? FirstRowAbsolute : 0) | (ca2 ? LastColumnAbsolute : 0) |
             (ra2 ? LastRowAbsolute : 0);
    // The swap of corners happens on local copies, which leaves range and flags untouched on
    // failure. "$C5:A$1" becomes A$1:$C5, each mark moving with its column or row.
    CellRange r{makeCellAddress(c1, r1), makeCellAddress(c2, r2)};
    normalizeRange(r, marks);
    range = r;
    flags = marks;
    return true;
}

// Reads "B:$D" as columns 2 to 4 over all rows. The text has no place for row marks, so both rows
// are set absolute.
bool parseSheetColumnRange(const QString& text, QString& sheet, CellRange& range, RangeFlags& flags)
{
    int start = 0, colon = 0;
    if (!splitRangeText(text, sheet, start, colon))
        return false;
    int c1, c2;
    bool a1, a2;
    if (!parseColumnLetters(text.constData() + start, colon - start, c1, a1) ||
        !parseColumnLetters(text.constData() + colon + 1, text.size() - colon - 1, c2, a2))
        return false;
    RangeFlags marks = RangeFlags(flags & 0xF0);
    marks |=
        FirstRowAbsolute | LastRowAbsolute | (a1 ? FirstColumnAbsolute : 0) | (a2 ? LastColumnAbsolute : 0);
    CellRange r{makeCellAddress(c1, 1), makeCellAddress(c2, kMaxRow)};
    normalizeRange(r, marks);
    range = r;
    flags = marks;
    return true;
}

// The counterpart for "3:$7": rows 3 to 7 over all columns, with both columns set absolute.
bool parseSheetRowRange(const QString& text, QString& sheet, CellRange& range, RangeFlags& flags)
{
    int start = 0, colon = 0;
    if (!splitRangeText(text, sheet, start, colon))
        return false;
    int r1, r2;
    bool a1, a2;
    if (!parseRowNumber(text.constData() + start, colon - start, r1, a1) ||
        !parseRowNumber(text.constData() + colon + 1, text.size() - colon - 1, r2, a2))
        return false;
    RangeFlags marks = RangeFlags(flags & 0xF0);
    marks |=
        FirstColumnAbsolute | LastColumnAbsolute | (a1 ? FirstRowAbsolute : 0) | (a2 ? LastRowAbsolute : 0);
    CellRange r{makeCellAddress(1, r1), makeCellAddress(kMaxColumn, r2)};
    normalizeRange(r, marks);
    range = r;
    flags = marks;
    return true;
}

// Column numbers have no zero digit, hence the - 1 in both steps. 28 gives 27 % 26 = 1, "B", then
// 27 / 26 = 1, "A", so "AB"; 26 gives "Z" and stops. Zero and negative numbers give an empty
// string.
QString columnLetters(int column)
{
    QString letters;
    while (column > 0) {
        const int d = (column - 1) % 26;
        letters.prepend(QChar('A' + d));
        column = (column - 1) / 26;
    }
    return letters;
}

QString columnText(int column, bool absolute)
{
    return absolute ? QLatin1Char('$') + columnLetters(column) : columnLetters(column);
}

QString rowText(int row, bool absolute)
{
    return absolute ? QLatin1Char('$') + QString::number(row) : QString::number(row);
}

QString cellAddressText(int column, int row, bool columnAbsolute, bool rowAbsolute)
{
    return columnText(column, columnAbsolute) + rowText(row, rowAbsolute);
}

QString cellAddressText(CellAddress address, bool columnAbsolute, bool rowAbsolute)
{
    return cellAddressText(cellColumn(address), cellRow(address), columnAbsolute, rowAbsolute);
}

QString sheetCellText(const QString& sheet, CellAddress address, bool columnAbsolute, bool rowAbsolute)
{
    const QString cell = cellAddressText(address, columnAbsolute, rowAbsolute);
    return sheet.isEmpty() ? cell : quoteSheetName(sheet) + QLatin1Char('!') + cell;
}

// Whole columns are tested first, so a range that passes both tests is written as columns. In the
// general form both corners are written even when they are the same cell: "A1:A1".
QString rangeText(const CellRange& range, RangeFlags flags)
{
    const CellAddress first = range.first, last = range.last;
    if (isWholeColumns(first, last))
        return columnText(cellColumn(first), flags & FirstColumnAbsolute) + QLatin1Char(':') +
               columnText(cellColumn(last), flags & LastColumnAbsolute);
    if (isWholeRows(first, last))
        return rowText(cellRow(first), flags & FirstRowAbsolute) + QLatin1Char(':') +
               rowText(cellRow(last), flags & LastRowAbsolute);
    return cellAddressText(first, flags & FirstColumnAbsolute, flags & FirstRowAbsolute) + QLatin1Char(':') +
           cellAddressText(last, flags & LastColumnAbsolute, flags & LastRowAbsolute);
}

QString sheetRangeText(const QString& sheet, const CellRange& range, RangeFlags flags)
{
    const QString text = rangeText(range, flags);
    return sheet.isEmpty() ? text : quoteSheetName(sheet) + QLatin1Char('!') + text;
}

// True for a letter of a pair alone, for both letters in order, or for either form followed by a
// number from 1 to kMaxRow + 1. Text after the digits is not looked at: "R1C1" matches on "R1",
// while "Rate" has no digits and does not match. Case is ignored.
bool looksLikeR1C1Reference(const QString& text)
{
    static const char pairs[7][2] = {{'R', 'C'}, {'L', 'C'}, {'Z', 'S'}, {'R', 'K'},
                                     {'F', 'C'}, {'W', 'K'}, {'S', 'O'}};
    const QString upper = text.toUpper();
    if (upper.isEmpty())
        return false;
    const QChar first = upper.at(0);
    for (const auto& pair : pairs) {
        // A letter can be in several pairs, so a failed pair does not end the search: "RK" fails
        // as {R, C} and matches as {R, K}.
        if (first != QLatin1Char(pair[0]) && first != QLatin1Char(pair[1]))
            continue;
        if (upper.size() == 1)
            return true;
        const bool both = first == QLatin1Char(pair[0]) && upper.at(1) == QLatin1Char(pair[1]);
        if (both && upper.size() == 2)
            return true;
        int i = both ? 2 : 1;
        qint64 value = 0;
        int digits = 0;
        for (; i < upper.size() && isAsciiDigit(upper.at(i)); ++i, ++digits) {
            // Stops growing once past the limit, so a long run of digits cannot overflow and still
            // fails the range test.
            if (value <= kMaxRow + 1)
                value = value * 10 + (upper.at(i).unicode() - '0');
        }
        if (digits > 0 && value >= 1 && value <= kMaxRow + 1)
            return true;
    }
    return false;
}

QString quoteSheetName(const QString& name)
{
    QString bare = name;
    // Takes off an outer pair of quotes first, so that a name given as 'My Sheet' is not wrapped
    // twice.
    if (bare.size() >= 2 && bare.startsWith(kQuote) && bare.endsWith(kQuote))
        bare = bare.mid(1, bare.size() - 2);
    if (bare.isEmpty())
        return bare;
    bool needsQuotes = false;
    const QChar first = bare.at(0);
    // A digit may not come first without quotes but may follow later, so "2024" is quoted. A space
    // sorts below '0' and needs quotes in either place.
    if (first.unicode() < '0' ||
        (first.unicode() < 128 && !isAsciiLetter(first) && first != QLatin1Char('_')) ||
        (first.unicode() >= 128 && !first.isLetter()))
        needsQuotes = true;
    for (int i = 1; i < bare.size() && !needsQuotes; ++i) {
        const QChar c = bare.at(i);
        if (c.unicode() < '0' ||
            (c.unicode() < 128 && !isAsciiLetter(c) && !isAsciiDigit(c) && c != QLatin1Char('_')) ||
            (c.unicode() >= 128 && !c.isLetter() && !c.isDigit()))
            needsQuotes = true;
    }
    if (!needsQuotes) {
        CellAddress address = 0;
        // Plain characters are not enough: "AB12" or "RC" would be read as a reference, so such
        // names are quoted too.
        needsQuotes = parseCellAddress(bare, address) || looksLikeR1C1Reference(bare);
    }
    if (!needsQuotes)
        return bare;
    QString quoted = kQuote;
    for (const QChar c : bare) {
        quoted += c;
        if (c == kQuote)
            quoted += kQuote;
    }
    quoted += kQuote;
    return quoted;
}

// The checks run in order and the first failure sets the reason; later ones are skipped. The
// length check must come first, as text.at(0) needs a character.
bool isValidDefinedName(const QString& text, int& reason)
{
    reason = DefinedNameOk;
    if (text.isEmpty() || text.size() > 255)
        reason = DefinedNameBadLength;
    if (reason == DefinedNameOk) {
        const QChar first = text.at(0);
        const bool ok = first.unicode() < 128 ? (isAsciiLetter(first) || first == QLatin1Char('_') ||
                                                 first == QLatin1Char('\\'))
                                              : first.isLetter();
        if (!ok)
            reason = DefinedNameBadFirstChar;
    }
    for (int i = 1; i < text.size() && reason == DefinedNameOk; ++i) {
        const QChar c = text.at(i);
        const bool ok = c.unicode() < 128
                            ? (isAsciiLetter(c) || isAsciiDigit(c) || c == QLatin1Char('.') ||
                               c == QLatin1Char('?') || c == QLatin1Char('\\') || c == QLatin1Char('_'))
                            : c.isLetterOrNumber();
        if (!ok)
            reason = DefinedNameBadChar;
    }
    if (reason == DefinedNameOk) {
        CellAddress address = 0;
        // The cell form is tested first: "R2" is a valid cell and reports DefinedNameConflictA1,
        // "R1C1" is not and reports DefinedNameConflictRC.
        if (parseCellAddress(text, address))
            reason = DefinedNameConflictA1;
        else if (looksLikeR1C1Reference(text))
            reason = DefinedNameConflictRC;
    }
    return reason == DefinedNameOk;
}

QString definedNameErrorKey(int reason)
{
    switch (reason) {
    case DefinedNameOk:
        return QStringLiteral("strOK");
    case DefinedNameBadFirstChar:
        return QStringLiteral("strExcelExportNameErrorFirstChar");
    case DefinedNameBadChar:
        return QStringLiteral("strExcelExportNameErrorChar");
    case DefinedNameBadLength:
        return QStringLiteral("strExcelExportNameErrorLength");
    case DefinedNameConflictA1:
        return QStringLiteral("strExcelExportNameErrorConflictA1");
    case DefinedNameConflictRC:
        return QStringLiteral("strExcelExportNameErrorConflictRC");
    default:
        return QString();
    }
}

static bool isForbiddenSheetChar(QChar c)
{
    switch (c.unicode()) {
    case '*':
    case '/':
    case ':':
    case '?':
    case '[':
    case '\\':
    case ']':
        return true;
    default:
        return false;
    }
}

// Replaces one character by one, so the length stays the same. Different names can become equal:
// "a/b" and "a:b" both give "a_b".
QString sanitizeSheetName(const QString& name)
{
    QString out = name;
    for (QChar& c : out) {
        if (isForbiddenSheetChar(c))
            c = QLatin1Char('_');
    }
    return out;
}

bool hasValidSheetNameCharacters(const QString& name)
{
    return std::none_of(name.begin(), name.end(), isForbiddenSheetChar);
}

bool sameSheetName(const QString& a, const QString& b)
{
    auto bare = [](const QString& s) {
        // The size test keeps a single quote character from counting as both the opening and the
        // closing one.
        if (s.size() >= 2 && s.startsWith(kQuote) && s.endsWith(kQuote))
            return s.mid(1, s.size() - 2);
        return s;
    };
    return bare(a).compare(bare(b), Qt::CaseInsensitive) == 0;
}

} // namespace KS

namespace KS {

// Takes an optional '$' and a number from 1 to kMaxRow. row is written only on success, absolute
// in either case.
bool parseRowNumber(const QChar* chars, int length, int& row, bool& absolute)
{
    int i = 0;
    absolute = false;
    if (i < length && chars[i] == QLatin1Char('$')) {
        absolute = true;
        ++i;
    }
    bool ok = false;
    const int value = parseInt(chars + i, length - i, &ok, false);
    if (!ok || value < 1 || value > kMaxRow)
        return false;
    row = value;
    return true;
}

} // namespace KS
