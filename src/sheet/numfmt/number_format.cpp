/*
 * Turns a number format code into up to four sections of symbols with two optional conditions, and
 * back into text. parse() walks the code piece by piece through nextBracketSymbol(), hands section
 * text to the table's scanner and rewrites the caller's code as it goes, so position and text must
 * stay in step. readXml() fills the same fields from stored elements instead. mappedFormatCode()
 * writes the fields out again with the keywords and separators of a target table, which is how a
 * code moves between cultures. Comparison, display kind and dump only read these fields.
 */
#include "sheet/numfmt/number_format.h"

#include "core/number/number_helpers.h"
#include "core/xml/sax_element.h"
#include "sheet/numfmt/number_format_scanner.h"
#include "sheet/numfmt/number_format_table.h"

#include <QLocale>
#include <cmath>

namespace KS {

namespace {

// Indexed by the condition codes that nextBracketSymbol() returns and op1 and op2 hold: 1 is "=",
// 4 is "<=", 6 is ">=". The order must not change.
const char* const kOperatorTexts[7] = {"", "=", "<>", "<", "<=", ">", ">="};

QString operatorText(int op)
{
    return op >= ConditionEqual && op <= ConditionGreaterOrEqual ? QLatin1String(kOperatorTexts[op])
                                                                 : QString();
}

// "General" as written in codes: the keyword with only its first letter upper case.
QString generalWord(const CNumberFormatScanner& scanner)
{
    const QString k = scanner.keyword(NF_KEY_GENERAL);
    return k.isEmpty() ? k : k.left(1) + k.mid(1).toLower();
}

} // namespace

// parse() follows this pointer unchecked, and so does mappedFormatCode() when no target is given,
// so the table must outlive the format.
CNumberFormat::CNumberFormat(CNumberFormatTable* owner) : table(owner) {}

CNumberFormat::~CNumberFormat() = default;

void CNumberFormat::reset()
{
    for (SubFormat& sub : subFormats) {
        sub.symbols.clear();
        sub.color = QColor();
    }
    limit1 = limit2 = 0;
    op1 = op2 = 0;
    type = NUMBERFORMAT_UNDEFINED;
}

// Drops spaces from code itself while reading, so text and code hold the same characters and the
// limit lies directly before position: parse() can replace it by going back the returned length.
// Stops on "]" without consuming it, or at the end of code.
int CNumberFormat::readLimitText(QString& code, int& position, QString& text) const
{
    text.clear();
    while (position < code.size() && code.at(position) != QLatin1Char(']')) {
        if (code.at(position) == QLatin1Char(' ')) {
            code.remove(position, 1);
            continue;
        }
        text += code.at(position++);
    }
    return text.size();
}

// State machine that takes the next piece of a section from pos and tells what it is: 1 to 6 a
// condition operator, -2 a name in brackets taken as a colour, -13 a "[$-" bracket, -1 section
// text or nothing left, -3 a syntax error. text receives the piece and pos ends behind it. Spaces
// before a piece, after its "[" or around an operator are removed from code, which shortens it
// under the caller.
int CNumberFormat::nextBracketSymbol(QString& code, int& pos, QString& text) const
{
    enum State
    {
        Start,
        Bracket,
        Operator,
        SectionText,
        UntilClose,
        Elapsed
    };
    text.clear();
    if (pos >= code.size())
        return -1;
    const CNumberFormatScanner* scanner = table->scanner();
    // The letters come from the scanner's keywords, so elapsed time brackets follow its spelling.
    // A missing keyword gives a null character, which isTimeLetter() never matches.
    const auto firstLetter = [scanner](int k) {
        const QString kw = scanner->keyword(k);
        return kw.isEmpty() ? QChar() : kw.at(0);
    };
    const QChar hLetter = firstLetter(NF_KEY_H);
    const QChar miLetter = firstLetter(NF_KEY_MI);
    const QChar sLetter = firstLetter(NF_KEY_S);
    const auto isTimeLetter = [&](QChar c) {
        const QChar u = c.toUpper();
        return !u.isNull() && (u == hLetter || u == miLetter || u == sLetter);
    };
    State state = Start;
    int result = -1;
    QChar previous = QLatin1Char(' ');
    while (pos < code.size()) {
        const QChar c = code.at(pos++);
        switch (state) {
        case Start:
            if (c == QLatin1Char('[')) {
                text += c;
                state = Bracket;
            } else if (c == QLatin1Char(']')) {
                return -3;
            } else if (c == QLatin1Char(' ')) {
                code.remove(--pos, 1);
            } else if (c == QLatin1Char(';')) {
                // Put back so that SectionText reads it and ends an empty section with pos behind
                // the ";".
                --pos;
                state = SectionText;
            } else {
                text += c;
                state = SectionText;
            }
            break;
        case Bracket:
            if (c == QLatin1Char('<') || c == QLatin1Char('=') || c == QLatin1Char('>')) {
                text.clear();
                text += c;
                result = c == QLatin1Char('<') ? 3 : (c == QLatin1Char('=') ? 1 : 5);
                previous = c;
                state = Operator;
            } else if (c == QLatin1Char('~')) {
                text += c;
                state = SectionText;
            } else if (c == QLatin1Char(' ')) {
                code.remove(--pos, 1);
            } else if (c == QLatin1Char('$')) {
                // "[$-409]" ends as text "$-409" with -13, while in "[$€]0" the bracket is part of
                // the section and goes on to the scanner as written.
                if (pos < code.size() && code.at(pos) == QLatin1Char('-')) {
                    text.clear();
                    result = -13;
                    state = UntilClose;
                } else {
                    state = SectionText;
                }
                text += c;
            } else if (isTimeLetter(c)) {
                // With English keywords this may be "[h]" or a name such as "[Magenta]"; Elapsed
                // decides at the characters that follow.
                text += c;
                previous = c;
                state = Elapsed;
            } else {
                text.clear();
                text += c;
                result = -2;
                state = UntilClose;
            }
            break;
        case Operator:
            if (c == QLatin1Char(' ')) {
                code.remove(--pos, 1);
            } else if (c == QLatin1Char('<')) {
                return -3;
            } else if (c == QLatin1Char('=')) {
                if (previous == QLatin1Char('>')) {
                    text += c;
                    result = 6;
                } else if (previous == QLatin1Char('<')) {
                    text += c;
                    result = 4;
                } else {
                    return -3;
                }
                previous = QLatin1Char(' ');
            } else if (c == QLatin1Char('>')) {
                if (previous != QLatin1Char('<'))
                    return -3;
                text += c;
                return 2;
            } else {
                // First character of the limit, put back for readLimitText(). For "[<=100]" the
                // result goes to 3, then to 4, and pos is left on the "1".
                --pos;
                return result;
            }
            break;
        case SectionText:
            if (c == QLatin1Char(';'))
                return result;
            text += c;
            break;
        case UntilClose:
            if (c == QLatin1Char(']'))
                return result;
            text += c;
            break;
        case Elapsed:
            // "[h]" and "[hh]" are elapsed time and stay in the section text with their brackets.
            if (c == QLatin1Char(']')) {
                text += c;
                result = -1;
                state = SectionText;
            } else if (isTimeLetter(c) && c.toUpper() == previous.toUpper()) {
                text += c;
                previous = QLatin1Char(' ');
            } else if (isTimeLetter(c)) {
                text.remove(0, 1);
                text += c;
                state = UntilClose;
            } else {
                // Not a time bracket after all: for "[Magenta]" text is "[M" here, loses its "["
                // and goes on as "Ma", to be returned as a colour name.
                text.remove(0, 1);
                text += c;
                result = -2;
                state = UntilClose;
            }
            break;
        }
    }
    // Code that ends early returns what has been gathered. An unclosed "[Red" still gives -2, and
    // parse() adds the "]" when it writes the bracket back.
    return result;
}

// Reads code section by section and rewrites it in place. Expects sections without colours from an
// earlier parse, since a colour already set counts as a second one. When it returns false, code
// and sections may already be partly changed.
bool CNumberFormat::parse(QString& code)
{
    CNumberFormatScanner* scanner = table->scanner();
    if (!scanner)
        return false;
    const CCultureSettings& culture = table->culture();
    if (culture.m_ThousandSeparator.unicode() == 0xA0)
        code.replace(QChar(0xA0), QLatin1Char(' '));

    limit1 = limit2 = 0;
    op1 = op2 = 0;
    type = NUMBERFORMAT_DEFINED;
    int pos = 0;
    bool condition = false;
    bool error = false;
    // Index of the section in which the code ran out; it tells later which sections the text left
    // out.
    int endedIn = 3;

    for (int i = 0; i < 4 && !error; ++i) {
        // Marks the beginning of the piece being rewritten. It moves behind each bracket dealt
        // with, so the final replace touches the section text only.
        int start = pos;
        bool sectionDone = false;
        while (!sectionDone && !error) {
            QString text;
            const int r = nextBracketSymbol(code, pos, text);
            if (r >= 1 && r <= 6) {
                // One condition may stand in the first section and, only if it does, another in
                // the second. Anywhere else a condition refuses the code.
                if (i == 0 && !condition) {
                    op1 = r;
                    condition = true;
                } else if (i == 1 && condition) {
                    op2 = r;
                } else {
                    error = true;
                    break;
                }
                QString limitText;
                const int n = readLimitText(code, pos, limitText);
                double limit = 0;
                // A missing limit is written in as 0: "[>]" becomes "[>0]".
                if (n == 0) {
                    code.insert(pos, QLatin1Char('0'));
                    ++pos;
                } else {
                    bool ok = false;
                    limit = parseDouble(limitText, culture.m_DecimalSeparator, &ok);
                    if (!ok) {
                        limit = 0;
                        // An unreadable limit counts as 0 in the code as well: in "[>abc]" pos is
                        // 5 and n is 3, so the "0" goes to index 2 and pos to 3, on the "]".
                        code.replace(pos - n, n, QStringLiteral("0"));
                        pos = pos - n + 1;
                    }
                }
                if (i == 0)
                    limit1 = limit;
                else
                    limit2 = limit;
                // readLimitText() stops only at "]" or at the end, so failing here means the
                // bracket was never closed.
                if (pos < code.size() && code.at(pos) == QLatin1Char(']')) {
                    ++pos;
                    start = pos;
                } else {
                    error = true;
                }
            } else if (r == -2) {
                // A section holds one colour; a second one refuses the code, as does a name the
                // scanner does not know.
                if (subFormats[i].color.isValid()) {
                    error = true;
                    break;
                }
                QColor color;
                const bool found = scanner->colorFromName(text, color);
                subFormats[i].color = color;
                if (!found) {
                    error = true;
                    break;
                }
                const QString bracket = QLatin1Char('[') + text + QLatin1Char(']');
                code.replace(start, pos - start, bracket);
                pos = start + bracket.size();
                start = pos;
            } else if (r == -13) {
                // Kept in the code but stored nowhere in the section, so mappedFormatCode() does
                // not write it out again.
                const QString bracket = QLatin1Char('[') + text + QLatin1Char(']');
                code.replace(start, pos - start, bracket);
                pos = start + bracket.size();
                start = pos;
            } else if (r == -3) {
                error = true;
            } else {
                // Without conditions the sections are: positive, negative, zero.
                if (i == 1 && op1 == ConditionNone)
                    op1 = ConditionGreater;
                if (i == 2 && op2 == ConditionNone)
                    op2 = ConditionLess;
                // An empty section leaves its ";" in the code and gets no symbols.
                if (!text.isEmpty()) {
                    const int at = scanner->scanFormat(text);
                    if (at != 0 || scanner->nResult == 0) {
                        error = true;
                        break;
                    }
                    code.replace(start, pos - start, text);
                    pos = start + text.size();
                    // The replaced range included the ";" that ended the section. It goes back in
                    // only if more code follows, so "0;" comes out as "0".
                    if (pos < code.size()) {
                        code.insert(pos, QLatin1Char(';'));
                        ++pos;
                    }
                    SubFormat& sub = subFormats[i];
                    sub.symbols.resize(scanner->nResult);
                    scanner->copyInfo(sub, scanner->nResult);
                    // The format takes the type of its first section. A second or third section of
                    // another type makes it DEFINED; the fourth is always text and is not
                    // compared.
                    if (i == 0)
                        type = sub.eST;
                    if (i == 3)
                        sub.eST = NUMBERFORMAT_TEXT;
                    if ((i == 1 || i == 2) && sub.eST != type)
                        type = NUMBERFORMAT_DEFINED;
                }
                sectionDone = true;
            }
        }
        if (pos >= code.size()) {
            endedIn = i;
            break;
        }
    }

    // Sections left out behind a written condition are filled with General, in the symbols and in
    // the code: "[<1]0" becomes "[<1]0;General" and "[<1]0;[>5]0" gets a third section. A first
    // section of just General stays alone. A code ending in ";" has an empty section of its own,
    // so nothing is added.
    if (condition && !error) {
        const QString general = generalWord(*scanner);
        const auto makeGeneral = [&](int i) {
            QString text = general;
            if (scanner->scanFormat(text) != 0 || scanner->nResult == 0)
                return false;
            subFormats[i].symbols.resize(scanner->nResult);
            scanner->copyInfo(subFormats[i], scanner->nResult);
            return true;
        };
        const bool endsInSemicolon = code.endsWith(QLatin1Char(';'));
        if (endedIn == 0) {
            const QVector<Symbol>& s0 = subFormats[0].symbols;
            if (s0.isEmpty() && !endsInSemicolon) {
                if (makeGeneral(0))
                    code += general;
            } else if (subFormats[1].symbols.isEmpty() && !endsInSemicolon &&
                       (s0.size() >= 2 || (s0.size() == 1 && s0[0].nType != NF_KEY_GENERAL))) {
                if (makeGeneral(1))
                    code += QLatin1Char(';') + general;
            }
        } else if (endedIn == 1) {
            // At this point op2 can only come from a written second condition, because its default
            // is set while reading the third section.
            if (subFormats[2].symbols.isEmpty() && !endsInSemicolon && op2 != 0) {
                if (makeGeneral(2))
                    code += QLatin1Char(';') + general;
            }
        }
    }

    // With two sections zero belongs to the first: "0;-0" arrives here with ">" set by its second
    // section and leaves with ">=", the form mappedFormatCode() takes as two plain sections.
    if (subFormats[2].symbols.isEmpty() && op1 == ConditionGreater && op2 == ConditionNone && limit1 == 0 &&
        limit2 == 0)
        op1 = ConditionGreaterOrEqual;

    if (error) {
        type = NUMBERFORMAT_UNDEFINED;
        return false;
    }
    if (type == NUMBERFORMAT_UNDEFINED)
        return false;
    // Refuses a text section followed by a second or third section of another type; text alone
    // passes.
    return !(type == NUMBERFORMAT_DEFINED && subFormats[0].eST == NUMBERFORMAT_TEXT);
}

namespace {

// Guards values read from XML: a number that is no known type would otherwise end up in type or
// eST.
bool isFormatType(int t, bool allowEmpty)
{
    switch (t) {
    case NUMBERFORMAT_STD:
        return allowEmpty;
    case NUMBERFORMAT_DEFINED:
    case NUMBERFORMAT_DATE:
    case NUMBERFORMAT_TIME:
    case NUMBERFORMAT_DATETIME:
    case NUMBERFORMAT_CURRENCY:
    case NUMBERFORMAT_NUMBER:
    case NUMBERFORMAT_SCIENTIFIC:
    case NUMBERFORMAT_FRACTION:
    case NUMBERFORMAT_PERCENT:
    case NUMBERFORMAT_TEXT:
        return true;
    default:
        return false;
    }
}

} // namespace

bool CNumberFormat::readXml(const CSAXElement& element)
{
    // Reset on entry and again through refuse, so a failed read leaves no symbols, colours or
    // conditions behind.
    reset();
    const auto refuse = [this] {
        reset();
        return false;
    };
    const int t = element.attributeInt(QStringLiteral("t"), 0);
    // More than four children would run past subFormats.
    if (!isFormatType(t, true) || element.children.size() > 4)
        return refuse();
    type = unsigned(t);
    // A limit is read only together with its operator; lim1 without op1 is ignored.
    if (element.hasAttribute(QStringLiteral("op1"))) {
        op1 = element.attributeInt(QStringLiteral("op1"), 0);
        limit1 = element.attributeDouble(QStringLiteral("lim1"), 0);
    }
    if (element.hasAttribute(QStringLiteral("op2"))) {
        op2 = element.attributeInt(QStringLiteral("op2"), 0);
        limit2 = element.attributeDouble(QStringLiteral("lim2"), 0);
    }
    if (op1 < ConditionNone || op1 > ConditionGreaterOrEqual || op2 < ConditionNone ||
        op2 > ConditionGreaterOrEqual || !std::isfinite(limit1) || !std::isfinite(limit2))
        return refuse();
    // Counts beyond what a scan can produce would drive the renderers into huge
    // or undefined conversions.
    const auto inRange = [](int v, int high) { return v >= 0 && v <= high; };
    for (size_t n = 0; n < element.children.size(); ++n) {
        const CSAXElement& child = *element.children[n];
        SubFormat& sub = subFormats[n];
        if (child.hasAttribute(QStringLiteral("color")))
            sub.color = child.attributeColor(QStringLiteral("color"));
        const int nT = child.attributeInt(QStringLiteral("nT"), 0);
        const int nPre = child.attributeInt(QStringLiteral("nPre"), 0);
        const int nPost = child.attributeInt(QStringLiteral("nPost"), 0);
        const int nExp = child.attributeInt(QStringLiteral("nExp"), 0);
        const int eST = child.attributeInt(QStringLiteral("eST"), 0);
        // Checked as int, before the casts to qint16 below could wrap: 70000 would turn into 4464.
        // Only nT may go beyond the common bound, and then only as 1000.
        if (!(inRange(nT, NF_MAX_SYMBOLS) || nT == 1000) || !inRange(nPre, NF_MAX_SYMBOLS) ||
            !inRange(nPost, NF_MAX_SYMBOLS) || !inRange(nExp, NF_MAX_SYMBOLS) || !isFormatType(eST, true) ||
            child.children.size() > size_t(NF_MAX_SYMBOLS))
            return refuse();
        sub.nT = qint16(nT);
        sub.nPre = qint16(nPre);
        sub.nPost = qint16(nPost);
        sub.nExp = qint16(nExp);
        sub.eST = unsigned(eST);
        sub.bT = child.attributeBool(QStringLiteral("bT"), false);
        sub.symbols.resize(int(child.children.size()));
        for (size_t k = 0; k < child.children.size(); ++k) {
            const CSAXElement& sym = *child.children[k];
            const int st = sym.attributeInt(QStringLiteral("t"), 0);
            // Symbol types are negative and keywords start at 0, so one range covers both.
            if (st < NF_SYMBOLTYPE_PERCENT || st > NF_KEY_LASTKEYWORD)
                return refuse();
            sub.symbols[int(k)].nType = st;
            sub.symbols[int(k)].sStr = sym.attributeValue(QStringLiteral("st"));
        }
    }
    return true;
}

bool CNumberFormat::SubFormat::equals(const SubFormat& other) const
{
    if (color != other.color || symbols.size() != other.symbols.size() || nT != other.nT ||
        nPre != other.nPre || nPost != other.nPost || nExp != other.nExp || eST != other.eST ||
        bT != other.bT)
        return false;
    for (int i = 0; i < symbols.size(); ++i) {
        const int t = symbols[i].nType;
        if (t != other.symbols[i].nType)
            return false;
        // Keywords match by type alone, since sectionCode() spells them with the target's scanner;
        // date, time and decimal separators likewise come from the target's culture. Literals and
        // other symbols are written from sStr, so there the text has to match.
        const bool textMatters = t < 0 && t != NF_SYMBOLTYPE_TIME100SECSEP && t != NF_SYMBOLTYPE_TIMESEP &&
                                 t != NF_SYMBOLTYPE_DATESEP && t != NF_SYMBOLTYPE_THSEP &&
                                 t != NF_SYMBOLTYPE_DECSEP && t != NF_SYMBOLTYPE_COMMENT &&
                                 t != NF_SYMBOLTYPE_EMPTY;
        if (textMatters && symbols[i].sStr != other.symbols[i].sStr)
            return false;
    }
    return true;
}

bool CNumberFormat::equals(const CNumberFormat& other) const
{
    if (type != other.type || op1 != other.op1 || op2 != other.op2)
        return false;
    // A limit without an operator has no effect, so it does not make two formats differ.
    if (op1 != 0 && limit1 != other.limit1)
        return false;
    if (op2 != 0 && limit2 != other.limit2)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!subFormats[i].equals(other.subFormats[i]))
            return false;
    }
    return true;
}

// Sorts the type bits into kinds 1 to 5, with 0 for none. The order of the tests matters: 6 holds
// the bits 2 and 4 and has to give 3 before either bit alone gives 4 or 5.
int CNumberFormat::displayKind() const
{
    const auto kindOf = [](unsigned t) {
        if (t & (8 | 16 | 32 | 64))
            return 1;
        if (t & 128)
            return 2;
        if ((t & 2) && (t & 4))
            return 3;
        if (t & 2)
            return 4;
        if (t & 4)
            return 5;
        return 0;
    };
    const int kind = kindOf(type);
    if (kind != 0)
        return kind;
    if (type != NUMBERFORMAT_DEFINED)
        return 0;
    // A DEFINED format has the kind of its first section if the next two agree. Empty and text
    // sections are passed over there, and the fourth is not looked at.
    const int first = kindOf(subFormats[0].eST);
    for (int i = 1; i <= 2; ++i) {
        const SubFormat& sub = subFormats[i];
        if (!sub.symbols.isEmpty() && !(sub.eST & NUMBERFORMAT_TEXT) && kindOf(sub.eST) != first)
            return 0;
    }
    return first;
}

QString CNumberFormat::colorCode(int section, const CNumberFormatTable* target) const
{
    const QColor& color = subFormats[section].color;
    if (!color.isValid() || !target || !target->scanner())
        return QString();
    // A colour the target has no name for cannot be written in a code and is left out.
    const QString name = target->scanner()->colorName(color);
    return name.isEmpty() ? QString() : QLatin1Char('[') + name + QLatin1Char(']');
}

// Rebuilds the text of one section from its symbols, taking separators and keywords from the
// target. A section parsed from "0.00" is written "0,00" for a culture with a decimal comma.
// target must not be null.
QString CNumberFormat::sectionCode(int section, const CNumberFormatTable* target) const
{
    const CCultureSettings& cs = target->culture();
    const CNumberFormatScanner* scanner = target->scanner();
    QString out;
    for (const Symbol& sym : subFormats[section].symbols) {
        switch (sym.nType) {
        case NF_SYMBOLTYPE_DATESEP:
            out += cs.m_DateSeparator;
            break;
        case NF_SYMBOLTYPE_TIMESEP:
            out += cs.m_TimeSeparator;
            break;
        case NF_SYMBOLTYPE_THSEP:
            // A run of scaling separators is one symbol; each divides by 1000.
            out += QString(qMax(1, sym.sStr.size()), cs.m_ThousandSeparator);
            break;
        case NF_SYMBOLTYPE_DECSEP:
            out += cs.m_DecimalSeparator;
            break;
        case NF_SYMBOLTYPE_TIME100SECSEP:
            if (!target->hundredthSecondSeparator().isNull())
                out += target->hundredthSecondSeparator();
            break;
        case NF_SYMBOLTYPE_STRING: {
            // A double quote cannot stand inside a quoted literal: it is escaped.
            const QStringList parts = sym.sStr.split(QLatin1Char('"'));
            // The literal a"b splits into a and b and is written as "a"\""b". An empty literal
            // writes nothing.
            for (int k = 0; k < parts.size(); ++k) {
                if (k > 0)
                    out += QLatin1String("\\\"");
                if (!parts[k].isEmpty())
                    out += QLatin1Char('"') + parts[k] + QLatin1Char('"');
            }
            break;
        }
        case NF_SYMBOLTYPE_COMMENT:
        case NF_SYMBOLTYPE_EMPTY:
            break;
        default:
            // Keywords are spelled the target's way; the remaining symbols keep the text they were
            // read with.
            if (sym.nType >= 0 && sym.nType <= NF_KEY_LASTKEYWORD)
                out += scanner->keyword(sym.nType);
            else
                out += sym.sStr;
            break;
        }
    }
    return out;
}

QString conditionText(int op, double limit, const QLocale& locale)
{
    if (op < ConditionEqual || op > ConditionGreaterOrEqual)
        return QString();
    // No group separator: the parse reads limits without one, and "1.000" would
    // come back as an unreadable limit in a culture whose decimal point is ",".
    QLocale plain = locale;
    plain.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    // Operator 4 with limit 100 gives "[<=100]". At most six significant digits are written.
    return QLatin1Char('[') + operatorText(op) + plain.toString(limit, 'g', 6) + QLatin1Char(']');
}

// Writes the format as a code for the target table, or for its own table when none is given. It
// first finds out whether the conditions follow from the position of the sections, then notes
// which empty sections need a ";" and last joins the sections.
QString CNumberFormat::mappedFormatCode(const CNumberFormatTable* targetTable) const
{
    const CNumberFormatTable* target = targetTable ? targetTable : table;
    const int s1 = subFormats[1].symbols.size();
    const int s2 = subFormats[2].symbols.size();
    // Rounded only to recognise the implied limit 0; a written condition uses the limit as stored.
    const double l1 = std::fabs(limit1) < 1e-12 ? 0 : limit1;
    const double l2 = std::fabs(limit2) < 1e-12 ? 0 : limit2;
    // These are the shapes parse() leaves when no condition was written: one section, two with
    // ">=" 0, three with ">" 0 and "<" 0. Such conditions need no brackets, so "0;-0" comes back
    // as "0;-0" and not as "[>=0]0;-0".
    const bool single = s1 == 0 && op1 == ConditionNone;
    const bool two =
        !single && s2 == 0 && op1 == ConditionGreaterOrEqual && l1 == 0 && op2 == ConditionNone && l2 == 0;
    const bool three =
        !single && !two && op1 == ConditionGreater && l1 == 0 && op2 == ConditionLess && l2 == 0;
    const bool implicit = single || two || three;

    // e[k] marks a ";" still owed for section k, so that empty sections at the end are not lost:
    // "0;;" sets e[0] and e[1] and comes back as "0;;". Behind a written condition the closing ";"
    // also keeps parse() from adding General.
    bool e[4] = {false, false, false, false};
    if (!implicit) {
        if (op1 != 0 && op2 == 0) {
            e[0] = e[1] = true;
        } else if (op1 != 0 && op2 != 0 && s2 == 0) {
            e[0] = e[1] = e[2] = e[3] = true;
        }
    } else if (two || three) {
        if (three && s2 == 0 && s1 > 0)
            e[3] = true;
        const int upTo = two ? 2 : 3;
        for (int k = 0; k < upTo && !e[k]; ++k)
            e[k] = true;
    }

    QString out;
    // Counts the ";" held back until a later section has something to write; firstOpen is the
    // first section whose e mark still counts.
    int pending = 0;
    int firstOpen = 0;
    const QLocale& locale = target->culture().m_Locale;
    for (int i = 0; i < 4; ++i) {
        const SubFormat& sub = subFormats[i];
        if (i > 0 && sub.eST != NUMBERFORMAT_UNDEFINED)
            ++pending;
        QString prefix;
        if (!implicit && i <= 1)
            prefix = i == 0 ? conditionText(op1, limit1, locale) : conditionText(op2, limit2, locale);
        prefix += colorCode(i, target);
        // A condition or colour alone is enough to write a section. The held ";" go out now, so
        // the marks up to this section are cleared, or the loop at the end would write them a
        // second time.
        if (pending > 0 && (!sub.symbols.isEmpty() || !prefix.isEmpty())) {
            out += QString(pending, QLatin1Char(';'));
            pending = 0;
            for (int k = firstOpen; k <= i; ++k)
                e[k] = false;
            firstOpen = i + 1;
        }
        out += prefix;
        if (!sub.symbols.isEmpty())
            out += sectionCode(i, target);
    }
    // For "0;-0;;" the first two marks are cleared by then and those of sections 2 and 3 give the
    // closing ";;".
    for (int k = firstOpen; k < 4 && e[k]; ++k)
        out += QLatin1Char(';');
    return out;
}

// Names for dump(); a type without a case comes out as its number.
QString CNumberFormat::typeName(int t)
{
    switch (t) {
    case NUMBERFORMAT_STD:
        return QStringLiteral("NUMBERFORMAT_STD");
    case NUMBERFORMAT_DEFINED:
        return QStringLiteral("NUMBERFORMAT_DEFINED");
    case NUMBERFORMAT_DATE:
        return QStringLiteral("NUMBERFORMAT_DATE");
    case NUMBERFORMAT_TIME:
        return QStringLiteral("NUMBERFORMAT_TIME");
    case NUMBERFORMAT_DATETIME:
        return QStringLiteral("NUMBERFORMAT_DATETIME");
    case NUMBERFORMAT_CURRENCY:
        return QStringLiteral("NUMBERFORMAT_CURRENCY");
    case NUMBERFORMAT_NUMBER:
        return QStringLiteral("NUMBERFORMAT_NUMBER");
    case NUMBERFORMAT_SCIENTIFIC:
        return QStringLiteral("NUMBERFORMAT_SCIENTIFIC");
    case NUMBERFORMAT_FRACTION:
        return QStringLiteral("NUMBERFORMAT_FRACTION");
    case NUMBERFORMAT_TEXT:
        return QStringLiteral("NUMBERFORMAT_TEXT");
    case NUMBERFORMAT_UNDEFINED:
        return QStringLiteral("NUMBERFORMAT_UNDEFINED");
    default:
        return QString::number(t);
    }
}

namespace {

QString symbolTypeName(int t)
{
    // The position in this table is the keyword's number, so a new keyword needs its name at the
    // same place.
    static const char* const keywords[NF_KEYWORD_COUNT] = {
        "NF_KEY_NONE",    "NF_KEY_E",     "NF_KEY_AMPM",  "NF_KEY_AP",      "NF_KEY_MI",
        "NF_KEY_MMI",     "NF_KEY_M",     "NF_KEY_MM",    "NF_KEY_MMM",     "NF_KEY_MMMM",
        "NF_KEY_H",       "NF_KEY_HH",    "NF_KEY_S",     "NF_KEY_SS",      "NF_KEY_Q",
        "NF_KEY_QQ",      "NF_KEY_D",     "NF_KEY_DD",    "NF_KEY_DDD",     "NF_KEY_DDDD",
        "NF_KEY_YY",      "NF_KEY_YYYY",  "NF_KEY_NN",    "NF_KEY_NNNN",    "NF_KEY_CCC",
        "NF_KEY_GENERAL", "NF_KEY_NNN",   "NF_KEY_WW",    "NF_KEY_MMMMM",   "NF_KEY_UNUSED4",
        "NF_KEY_QUARTER", "NF_KEY_TRUE",  "NF_KEY_FALSE", "NF_KEY_BOOLEAN", "NF_KEY_COLOR",
        "NF_KEY_BLACK",   "NF_KEY_BLUE",  "NF_KEY_GREEN", "NF_KEY_CYAN",    "NF_KEY_RED",
        "NF_KEY_MAGENTA", "NF_KEY_BROWN", "NF_KEY_GREY",  "NF_KEY_YELLOW",  "NF_KEY_WHITE",
        "NF_KEY_AAA",     "NF_KEY_AAAA",  "NF_KEY_EC",    "NF_KEY_EEC",     "NF_KEY_G",
        "NF_KEY_GG",      "NF_KEY_GGG",   "NF_KEY_R",     "NF_KEY_RR"};
    static const char* const symbols[21] = {
        "NF_SYMBOLTYPE_STRING",   "NF_SYMBOLTYPE_DEL",           "NF_SYMBOLTYPE_BLANK",
        "NF_SYMBOLTYPE_STAR",     "NF_SYMBOLTYPE_DIGIT",         "NF_SYMBOLTYPE_DECSEP",
        "NF_SYMBOLTYPE_THSEP",    "NF_SYMBOLTYPE_EXP",           "NF_SYMBOLTYPE_FRAC",
        "NF_SYMBOLTYPE_EMPTY",    "NF_SYMBOLTYPE_FRACBLANK",     "NF_SYMBOLTYPE_COMMENT",
        "NF_SYMBOLTYPE_CURRENCY", "NF_SYMBOLTYPE_CURRDEL",       "NF_SYMBOLTYPE_CURREXT",
        "NF_SYMBOLTYPE_CALENDAR", "NF_SYMBOLTYPE_CALDEL",        "NF_SYMBOLTYPE_DATESEP",
        "NF_SYMBOLTYPE_TIMESEP",  "NF_SYMBOLTYPE_TIME100SECSEP", "NF_SYMBOLTYPE_PERCENT"};
    if (t >= 0 && t < NF_KEYWORD_COUNT)
        return QLatin1String(keywords[t]);
    // Symbol types count down from -1: -1 reads entry 0 and -21 reads entry 20.
    if (t <= -1 && t >= -21)
        return QLatin1String(symbols[-t - 1]);
    return QString::number(t);
}

} // namespace

QString CNumberFormat::SubFormat::dump() const
{
    QString out;
    if (color.isValid())
        out += QStringLiteral("Color: ") + color.name() + QLatin1Char('\n');
    out += QStringLiteral("SymbolCount: ") + QString::number(symbols.size()) + QLatin1Char('\n');
    out += QStringLiteral("m_info.ScannedType: ") + typeName(int(eST)) + QLatin1Char('\n');
    for (int i = 0; i < symbols.size(); ++i) {
        // arg() is applied before the symbol's text is added, so a "%1" inside that text stays as
        // it is.
        out += QStringLiteral("sStr[%1] = ").arg(i) + symbols[i].sStr + QLatin1Char('\n');
        out += QStringLiteral("nType[%1] = ").arg(i) + symbolTypeName(symbols[i].nType) + QLatin1Char('\n');
    }
    return out;
}

QString CNumberFormat::dump() const
{
    QString out = QStringLiteral("Format type = ") + typeName(int(type)) + QLatin1Char('\n');
    if (op1)
        out += QStringLiteral("Condition 1: ") + operatorText(op1) + QLatin1Char(' ') +
               QString::number(limit1, 'g', 6) + QStringLiteral(" \n");
    if (op2)
        out += QStringLiteral("Condition 2: ") + operatorText(op2) + QLatin1Char(' ') +
               QString::number(limit2, 'g', 6) + QStringLiteral(" \n");
    // All four sections are listed, empty ones too, so the numbers match the indexes of
    // subFormats.
    for (int i = 0; i < 4; ++i)
        out += QStringLiteral("\nSubFormat n°%1:\n").arg(i) + subFormats[i].dump();
    return out;
}

} // namespace KS
