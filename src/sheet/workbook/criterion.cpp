/*
 * Decides whether cell values meet a condition such as ">=5" or "a*", for one value or a whole
 * range. CCriterion::set comes first: it splits the condition into operator, operand and, for
 * wildcards, a token pattern, which matches then applies to a value. matchMask runs matches over
 * the range's cached cells and keeps a bit mask per range; combineMasks joins such masks.
 * orderedCount and orderedSum work from the range's sorted numbers instead and return false when a
 * scan is needed. Both ways must agree, so for numbers they end in the same compareNumbers and
 * test.
 */
#include "sheet/workbook/criterion.h"

#include "sheet/workbook/sheet.h"
#include "sheet/workbook/value_manager.h"
#include "sheet/workbook/value_operators.h"
#include "sheet/workbook/workbook.h"

#include <QRegExp>
#include <QtAlgorithms>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace KS {

CMatchMask::CMatchMask(qint64 rowCount, qint64 columnCount, qint64 storedRowCount, qint64 storedColumnCount)
    : cells(rowCount * columnCount), rows(rowCount), columns(columnCount), storedRows(storedRowCount),
      storedColumns(storedColumnCount)
{
    const qint64 stored = storedRows * storedColumns;
    // The extra word covers a partial last word and keeps the buffer non-empty for zero stored
    // cells: 40 cells need 40 / 32 + 1 = 2 words. Zeroed memory means that no stored cell matches
    // yet.
    bits = static_cast<quint32*>(std::calloc(size_t(stored / 32 + 1), sizeof(quint32)));
}

CMatchMask::~CMatchMask()
{
    std::free(bits);
}

bool CMatchMask::test(qint64 n) const
{
    // A range without rows has no cells, and the division below would be by zero.
    if (rows <= 0)
        return false;
    // Cell numbers count the full range, while the bits count the stored part, so n is split and
    // packed again. With 10 rows of which 4 are stored, n = 23 is column 2, row 3, which is bit 2
    // * 4 + 3 = 11.
    const qint64 column = n / rows;
    const qint64 row = n % rows;
    if (row >= storedRows || column >= storedColumns)
        return outsideMatches;
    const qint64 index = column * storedRows + row;
    return bits[index / 32] & (1u << (index % 32));
}

void CMatchMask::setStored(qint64 column, qint64 row)
{
    setPosition(column * storedRows + row, true);
}

// Changes the bit but not the matches counter; a caller that needs the count adjusts it, as
// matchMask does.
void CMatchMask::setPosition(qint64 index, bool match)
{
    if (match)
        bits[index / 32] |= 1u << (index % 32);
    else
        bits[index / 32] &= ~(1u << (index % 32));
}

void CMatchMask::setAllStored()
{
    const qint64 stored = storedRows * storedColumns;
    std::fill(bits, bits + stored / 32, ~0u);
    // The last word gets just the bits that belong to cells: 40 stored cells fill one word and the
    // low 8 bits of the next.
    if (stored % 32)
        bits[stored / 32] |= (1u << (stored % 32)) - 1u;
    // An assignment, not an addition, so matches outside the stored part have to be added after
    // this call.
    matches = stored;
}

// Named, not anonymous: CCriterion::Pattern, a member of an exported class, holds these.
namespace criterion_wildcard {

enum class WildKind
{
    Literal,
    AnyOne,
    AnyRun,
};

// One wildcard element: a literal character (folded), any one, or any run.
struct WildToken
{
    WildKind kind;
    // Compared for Literal tokens only; the wildcard kinds carry their own character here.
    QChar ch;
};

} // namespace criterion_wildcard

// Tokenized once, so that a scan over many cells does no work on the pattern.
struct CCriterion::Pattern
{
    std::vector<criterion_wildcard::WildToken> tokens;
};

namespace {

using criterion_wildcard::WildKind;
using criterion_wildcard::WildToken;

// Folds the pattern once and cuts it into tokens. "A~*b*" becomes the literals "a", "*" and "b"
// followed by an AnyRun. A "~" that is not before "*" or "?" stays a literal character.
std::vector<WildToken> wildTokens(const QString& pattern)
{
    std::vector<WildToken> tokens;
    tokens.reserve(size_t(pattern.size()));
    const QString folded = pattern.toCaseFolded();
    for (int i = 0; i < folded.size(); ++i) {
        const QChar c = folded.at(i);
        if (c == QLatin1Char('~') && i + 1 < folded.size() &&
            (folded.at(i + 1) == QLatin1Char('*') || folded.at(i + 1) == QLatin1Char('?'))) {
            tokens.push_back({WildKind::Literal, folded.at(++i)});
        } else if (c == QLatin1Char('*')) {
            tokens.push_back({WildKind::AnyRun, c});
        } else if (c == QLatin1Char('?')) {
            tokens.push_back({WildKind::AnyOne, c});
        } else {
            tokens.push_back({WildKind::Literal, c});
        }
    }
    return tokens;
}

bool hasWildcard(const QString& text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

} // namespace

namespace {

// Plain ASCII folds as lower case; any other text is folded as a whole, as
// QString does it (some characters fold to several).
bool isAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Meant for text that passed isAscii. It gives the same lower case as the folded pattern, so the
// two sides can be compared character by character.
QChar foldAscii(QChar c)
{
    const ushort u = c.unicode();
    return u >= 'A' && u <= 'Z' ? QChar(ushort(u + 32)) : c;
}

// Greedy match over the whole text. For "a*bc" against "abbc", the run first takes nothing and "b"
// matches; then "c" fails on the second "b", so the run grows by one character and "bc" is tried
// again from there, which succeeds.
template <typename At> bool matchTokens(const std::vector<WildToken>& p, int size, At at)
{
    size_t pi = 0;
    int ti = 0;
    // Resume point after the last "*": only one is ever kept, so no exponential backtracking.
    size_t starP = size_t(-1);
    int starT = 0;
    while (ti < size) {
        if (pi < p.size() &&
            (p[pi].kind == WildKind::AnyOne || (p[pi].kind == WildKind::Literal && p[pi].ch == at(ti)))) {
            ++pi;
            ++ti;
        } else if (pi < p.size() && p[pi].kind == WildKind::AnyRun) {
            starP = pi++;
            starT = ti;
        } else if (starP != size_t(-1)) {
            // The last run swallows one more character, and the tokens after it start over from
            // the new place.
            pi = starP + 1;
            ti = ++starT;
        } else {
            return false;
        }
    }
    // The text is used up, so what is left of the pattern may only be runs, which can match
    // nothing: "a**" matches "a".
    while (pi < p.size() && p[pi].kind == WildKind::AnyRun)
        ++pi;
    return pi == p.size();
}

bool tokensMatch(const std::vector<WildToken>& p, const QString& text)
{
    // ASCII text is folded while it is read, which spares a copy per cell. Other text is folded
    // first, because its length may change and the match has to run over the folded length.
    if (isAscii(text)) {
        const QChar* t = text.constData();
        return matchTokens(p, text.size(), [t](int i) { return foldAscii(t[i]); });
    }
    const QString t = text.toCaseFolded();
    return matchTokens(p, t.size(), [&t](int i) { return t.at(i); });
}

} // namespace

bool wildcardMatches(const QString& pattern, const QString& text)
{
    return tokensMatch(wildTokens(pattern), text);
}

QString wildcardToRegExp(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool escaped = i > 0 && text.at(i - 1) == QLatin1Char('~');
        if (c == QLatin1Char('*') || c == QLatin1Char('?')) {
            if (escaped) {
                // The "~" was already written as an ordinary character in the step before, so it
                // is taken back and a backslash put in its place: "a~*b?" becomes "a\*b.{1,1}".
                out.chop(QRegExp::escape(QStringLiteral("~")).size());
                out += QLatin1Char('\\');
                out += c;
            } else {
                out += c == QLatin1Char('*') ? QStringLiteral(".*") : QStringLiteral(".{1,1}");
            }
        } else {
            out += QRegExp::escape(QString(c));
        }
    }
    return out;
}

CCriterion::CCriterion(CWorkbook* workbook) : m_workbook(workbook)
{
    m_masks.max_load_factor(1.0f);
}

// Defined here, where Pattern is a complete type, as the unique_ptr needs in order to delete it.
CCriterion::~CCriterion() = default;

// The manager given to set wins over the workbook's; without either, the one found for an empty
// cell serves.
CValueManager& CCriterion::manager() const
{
    if (m_manager)
        return *m_manager;
    if (m_workbook)
        return m_workbook->valueManager();
    return valueManagerOf(Cell());
}

// Replaces operator, operand, mode and pattern together. Text is read in steps: outer quotes go,
// then the operator prefix unless ModeLiteral is set, then wildcards are looked for, and the rest
// is parsed as if typed into a cell. So ">=5" gives OpGreaterOrEqual with the number 5, while
// ModeLiteral leaves ">=5" as a text to be equalled.
void CCriterion::set(const CValue& value, int mode, CValueManager* valueManager)
{
    m_manager = valueManager;
    m_operand = value;
    m_operator = OpEqual;
    m_mode = mode;
    m_pattern.reset();
    // Numbers, errors and other non-text values, and the empty text, are compared for equality
    // just as given.
    if (!value.isString() || value.text().isEmpty())
        return;
    QString text = value.text();
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    if (!(mode & ModeLiteral)) {
        if (text.startsWith(QLatin1Char('='))) {
            // Longer prefixes have to be tested before the shorter ones they begin with: were ">"
            // tried before ">=", the "=" would end up in the operand.
            text.remove(0, 1);
        } else if (text.startsWith(QLatin1String(">="))) {
            m_operator = OpGreaterOrEqual;
            text.remove(0, 2);
        } else if (text.startsWith(QLatin1Char('>'))) {
            m_operator = OpGreater;
            text.remove(0, 1);
        } else if (text.startsWith(QLatin1String("<>"))) {
            m_operator = OpNotEqual;
            text.remove(0, 2);
        } else if (text.startsWith(QLatin1String("<="))) {
            m_operator = OpLessOrEqual;
            text.remove(0, 2);
        } else if (text.startsWith(QLatin1Char('<'))) {
            m_operator = OpLess;
            text.remove(0, 1);
        }
    }
    // Wildcards count for equality alone, also under ModeLiteral. m_operand keeps the full given
    // text here, because matches decides by the pattern.
    if (m_operator == OpEqual && hasWildcard(text)) {
        m_pattern = std::make_unique<Pattern>();
        m_pattern->tokens = wildTokens(text);
        return;
    }
    if (mode & ModeLiteral)
        return;
    if (text.isEmpty()) {
        m_operand.clear();
    } else if (text.startsWith(QLatin1Char('\''))) {
        // A leading apostrophe keeps the operand a text; parseInput is not asked, so it cannot
        // turn into a number.
        m_operand.setString(text);
    } else {
        m_operand = manager().parseInput(text, false);
        m_operand.setFlags(0);
    }
}

// Takes the result of a three-way comparison and looks at its sign or zero only, so differences
// such as those of error numbers may be passed too.
bool CCriterion::test(int c) const
{
    switch (m_operator) {
    case OpEqual:
        return c == 0;
    case OpNotEqual:
        return c != 0;
    case OpGreaterOrEqual:
        return c >= 0;
    case OpLessOrEqual:
        return c <= 0;
    case OpGreater:
        return c > 0;
    default:
        return c < 0;
    }
}

// The order of the checks matters: patterns, errors and references, and blanks are settled before
// the general comparison, which then sees none of them.
bool CCriterion::matches(const CValue& v) const
{
    // A number against a number operand, the common case of a scan, goes straight
    // to the comparison the general path below ends in.
    if (v.isNumber() && m_operand.isNumber())
        return test(compareNumbers(v.number(), m_operand.number()));
    if (m_pattern) {
        // A pattern matches texts only, so "1*" does not match the number 12. A lone "*" also
        // takes the empty text, unless ModeBlankIsNotEmptyText is set.
        if (!v.isString() || !tokensMatch(m_pattern->tokens, v.text()))
            return false;
        return !v.text().isEmpty() || !(m_mode & ModeBlankIsNotEmptyText);
    }
    // Errors are compared by their type number; a value that is no error can satisfy just "not
    // equal" here.
    if (m_operand.isError()) {
        if (v.isError())
            return test(errorTypeNumber(v) - errorTypeNumber(m_operand));
        return m_operator == OpNotEqual;
    }
    if (m_operand.isReference() || v.isError() || v.isReference())
        return false;
    if (v.isEmpty() || (v.isString() && v.text().isEmpty())) {
        // Against an empty-text operand, a blank cell and an empty text both count as equal.
        // ModeBlankIsNotEmptyText takes out the blank cell but leaves the empty text matching.
        if (m_operand.isString() && m_operand.text().isEmpty()) {
            if (v.isEmpty() && (m_mode & ModeBlankIsNotEmptyText))
                return false;
            return m_operator == OpEqual;
        }
        return m_operator == OpNotEqual;
    }
    if (m_operand.isNumber()) {
        // Equality reads text as a number, so the text "7" equals 7. Order comparisons do not: the
        // text "7" fails ">5".
        if (m_operator == OpEqual && v.isString()) {
            bool ok = false;
            const double x = textToNumberInWorkbook(manager(), v.text(), ok);
            if (!ok)
                return false;
            CValue number;
            number.setNumber(x);
            return test(CValue::compare(number, m_operand, false));
        }
        if (m_operator != OpEqual && !v.isNumber())
            return false;
    }
    return test(CValue::compare(v, m_operand, false));
}

// The criterion owns the returned mask, and later calls with an equal range get the same one.
const CMatchMask* CCriterion::matchMask(const RangeRef& range)
{
    const auto found = m_masks.find(range);
    if (found != m_masks.end())
        return found->second.get();
    // The pass's copy of the range: many criteria over one range read its cells once.
    const std::shared_ptr<CValueManager::CCachedVectorValue> cells = manager().cachedVector(range);
    const qint64 storedRows = cells->storedRowCount();
    const qint64 storedColumns = cells->storedColumnCount();
    auto mask =
        std::make_unique<CMatchMask>(cells->rowCount(), cells->columnCount(), storedRows, storedColumns);
    // A sparse copy visits its content only: its blank cells all match or all fail.
    const bool blanksMatch = cells->isSparse() && matches(CValue());
    // Starting from "all match" means that just the exceptions are written. With 100 stored cells
    // of which 3 hold a failing value, the count goes from 100 down to 97.
    if (blanksMatch)
        mask->setAllStored();
    cells->forEachStored([&](qint64 position, const CValue& v) {
        const bool match = matches(v);
        if (match != blanksMatch) {
            mask->setPosition(position, match);
            mask->matches += match ? 1 : -1;
        }
        return true;
    });
    // Cells past the content are blank: they match only an empty-text operand.
    const qint64 outside = mask->cells - storedRows * storedColumns;
    if (outside > 0 && m_operand.isString() && m_operand.text().isEmpty() && matches(CValue())) {
        mask->outsideMatches = true;
        mask->matches += outside;
    }
    // The mask lives on the heap, so this pointer stays good when the map takes the mask over and
    // when it later rehashes.
    const CMatchMask* raw = mask.get();
    m_masks.emplace(range, std::move(mask));
    return raw;
}

// In number order, [wholeBegin, wholeEnd) all meet the criterion; the band
// around the operand, where the comparison's tolerance decides, is tested one
// by one.
struct CCriterion::OrderedSpans
{
    size_t wholeBegin = 0, wholeEnd = 0, bandBegin = 0, bandEnd = 0;
};

bool CCriterion::orderedSpans(const CNumberOrder& order, OrderedSpans& spans) const
{
    // The ordered way needs a finite number as its operand; a pattern, a text or an infinity has
    // no place in the number order.
    if (m_pattern || !m_operand.isNumber() || !std::isfinite(m_operand.number()))
        return false;
    // These can match cells that are not in the list of numbers: blanks satisfy "not equal", and
    // the text "5" equals 5.
    if (m_operator == OpNotEqual || (m_operator == OpEqual && order.hasTextOrBoolean))
        return false;
    const double k = m_operand.number();
    // Ten times the widest tolerance of an equal comparison with k.
    const double margin = std::max(std::fabs(k), 1.0) * 1e-11;
    const auto& values = order.values;
    // For k = 100 the margin is 1e-9, so the band holds the values from 100 - 1e-9 to 100 + 1e-9.
    // Anything outside it is clearly smaller or larger than k.
    spans.bandBegin = size_t(std::lower_bound(values.begin(), values.end(), k - margin) - values.begin());
    spans.bandEnd = size_t(std::upper_bound(values.begin(), values.end(), k + margin) - values.begin());
    switch (m_operator) {
    case OpLess:
    case OpLessOrEqual:
        spans.wholeBegin = 0;
        spans.wholeEnd = spans.bandBegin;
        break;
    case OpGreater:
    case OpGreaterOrEqual:
        spans.wholeBegin = spans.bandEnd;
        spans.wholeEnd = values.size();
        break;
    default:
        // Equality has no whole span; its matches all lie in the band.
        spans.wholeBegin = spans.wholeEnd = 0;
        break;
    }
    return true;
}

// Counts the whole span by subtraction and the band by testing. For ">=5" over 1, 2, 5, 5, 9 the
// whole span is just the 9 and the band holds both fives, which gives 3. On false, count is left
// untouched.
bool CCriterion::orderedCount(const RangeRef& range, qint64& count)
{
    const std::shared_ptr<CValueManager::CCachedVectorValue> cells = manager().cachedVector(range);
    const CNumberOrder* order = cells->numberOrder();
    OrderedSpans spans;
    if (!order || !orderedSpans(*order, spans))
        return false;
    count = qint64(spans.wholeEnd - spans.wholeBegin);
    const double k = m_operand.number();
    for (size_t i = spans.bandBegin; i < spans.bandEnd; ++i) {
        if (test(compareNumbers(order->values[i], k)))
            ++count;
    }
    return true;
}

bool CCriterion::orderedSum(const RangeRef& range, const RangeRef& sumRange, double& sum, qint64& count,
                            quint8& kind)
{
    const std::shared_ptr<CValueManager::CCachedVectorValue> cells = manager().cachedVector(range);
    const CNumberOrder* order = cells->numberOrder();
    OrderedSpans spans;
    if (!order || !orderedSpans(*order, spans))
        return false;
    CSortedSums* sums = cells->sortedSums(sumRange, manager());
    if (!sums)
        return false;
    kind = sums->kind;
    const double k = m_operand.number();
    // sum[i] and count[i] cover the first i places in number order, so a span costs one
    // subtraction: with sums 0, 10, 30, 60, places 1 and 2 add up to 60 - 10 = 50.
    if (sums->exact) {
        // Exact integers: the prefix difference plus the band is the sum in cell order.
        sum = sums->sum[spans.wholeEnd] - sums->sum[spans.wholeBegin];
        count = sums->count[spans.wholeEnd] - sums->count[spans.wholeBegin];
        for (size_t i = spans.bandBegin; i < spans.bandEnd; ++i) {
            if (!test(compareNumbers(order->values[i], k)))
                continue;
            sum += sums->sum[i + 1] - sums->sum[i];
            count += sums->count[i + 1] - sums->count[i];
        }
        return true;
    }
    // Other numbers are added in cell order, as a scan adds them, over the
    // matched terms only: the whole span is a checkpoint of terms before a
    // place (or its complement) with the few places beside it marked.
    const size_t places = order->positions.size();
    const size_t words = sums->words;
    std::vector<quint64>& marked = sums->marked;
    auto mark = [&](size_t place) {
        // Translates a place in number order into its term's index in cell order. Places with no
        // number to add have no term.
        const quint32 term = sums->rankTerms[place];
        if (term != CSortedSums::kNoTerm)
            marked[term / 64] |= quint64(1) << (term % 64);
    };
    const quint64* base = nullptr;
    bool complement = false;
    size_t markBegin = spans.wholeBegin, markEnd = spans.wholeEnd;
    if (spans.wholeBegin < spans.wholeEnd) {
        const size_t last = places / sums->step;
        // A span from the start uses the checkpoint at or below its end. With a step of 4 and
        // wholeEnd = 10, checkpoint 2 covers places 0 to 7, and 8 and 9 are marked singly.
        if (spans.wholeBegin == 0) {
            const size_t c = spans.wholeEnd / sums->step;
            base = sums->before.data() + c * words;
            markBegin = c * sums->step;
        } else if (spans.wholeEnd == places) {
            // A span to the end uses the complement of the next checkpoint: from place 10 with a
            // step of 4, that is the complement of the first 12 places, with 10 and 11 marked
            // singly. If that checkpoint would lie past the last one, base stays null and the
            // places are marked one by one.
            const size_t c = (spans.wholeBegin + sums->step - 1) / sums->step;
            if (c <= last) {
                base = sums->before.data() + c * words;
                complement = true;
                markEnd = c * sums->step;
            }
        }
    }
    for (size_t place = markBegin; place < markEnd; ++place)
        mark(place);
    for (size_t i = spans.bandBegin; i < spans.bandEnd; ++i) {
        if (test(compareNumbers(order->values[i], k)))
            mark(i);
    }
    const size_t terms = sums->termValues.size();
    const double* values = sums->termValues.data();
    double total = 0;
    qint64 found = 0;
    for (size_t w = 0; w < words; ++w) {
        quint64 bits = marked[w];
        // The marks are a buffer kept in sums between calls. Zeroing each word as it is read
        // leaves it empty for the next call, so no return may come between the marking and the end
        // of this loop.
        marked[w] = 0;
        if (base) {
            quint64 whole = complement ? ~base[w] : base[w];
            // The complement also sets bits past the last term. With 70 terms, the low 6 bits of
            // the last word are kept, so that no value beyond the array is read.
            if (complement && w + 1 == words && terms % 64)
                whole &= (quint64(1) << (terms % 64)) - 1;
            bits |= whole;
        }
        const double* at = values + w * 64;
        found += qPopulationCount(bits);
        // Takes the set bits from lowest to highest, which is cell order. Floating-point sums
        // depend on the order of adding, so another order could differ from a scan in the last
        // digits.
        while (bits) {
            total += at[qCountTrailingZeroBits(bits)];
            bits &= bits - 1;
        }
    }
    sum = total;
    count = found;
    return true;
}

// Expects at least one mask, and ranges with equal numbers of cells. The result takes the shape of
// the first.
CMatchMask* combineMasks(const std::vector<const CMatchMask*>& masks)
{
    const CMatchMask* first = masks.front();
    // Ranges of one shape can hold different amounts of content (other start
    // rows, other sheets): the widest stored part decides where bits are needed.
    qint64 storedRows = 0, storedColumns = 0;
    for (const CMatchMask* m : masks) {
        storedRows = qMax(storedRows, m->storedRows);
        storedColumns = qMax(storedColumns, m->storedColumns);
    }
    auto* out = new CMatchMask(first->rows, first->columns, storedRows, storedColumns);
    // Cells past the widest stored part match only if they do so in each mask.
    out->outsideMatches = true;
    for (const CMatchMask* m : masks)
        out->outsideMatches = out->outsideMatches && m->outsideMatches;
    for (qint64 c = 0; c < storedColumns; ++c) {
        for (qint64 r = 0; r < storedRows; ++r) {
            const qint64 n = c * first->rows + r;
            bool all = true;
            for (const CMatchMask* m : masks) {
                // With equal row counts the offsets fit directly. Otherwise cells are paired by
                // number: cell 4 is column 2, row 0 in a range of 2 rows, but column 1, row 1 in
                // one of 3 rows.
                if (!(m->rows == first->rows ? m->testAt(c, r) : m->test(n))) {
                    all = false;
                    break;
                }
            }
            if (all)
                out->setStored(c, r);
        }
    }
    return out;
}

} // namespace KS
