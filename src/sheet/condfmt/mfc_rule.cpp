/*
 * Turns thresholds into numbers, using the values their block collects, and implements the rule
 * that applies a style when a comparison or expression holds. A CMFCRuleObject keeps a constant or
 * a compiled formula; rawValue tells whether that yields a number, and thresholdValue scales it by
 * type against the block's range. Rules and thresholds reach the sheet and workbook through the
 * owner chain, so a rule has to sit in an owned block before its formulas can be read.
 * ConditionalFormatWriterContext numbers the distinct styles, which must be added before
 * CMFCRuleClassic::writeXml looks up its dxfId.
 */
#include "sheet/condfmt/mfc_rule.h"

#include "core/localization/localization.h"
#include "core/number/number_helpers.h"
#include "core/xml/sax_element.h"
#include "core/xml/xml_writer.h"
#include "sheet/condfmt/sheet_conditional_formats.h"
#include "sheet/formula/formula.h"
#include "sheet/formula/formula_workbook.h"
#include "sheet/rules/conditional_formula.h"

#include <cmath>

namespace KS {

namespace {

// Indexed by CfvoType, so the order must match that enum, with autoMax last because CfvoAutoMax
// bounds the lookups.
const QString* cfvoNames()
{
    static const QString names[] = {
        QStringLiteral("num"),        QStringLiteral("percent"), QStringLiteral("formula"),
        QStringLiteral("percentile"), QStringLiteral("min"),     QStringLiteral("max"),
        QStringLiteral("autoMin"),    QStringLiteral("autoMax"),
    };
    return names;
}

// Tries every code from Between to LessThanOrEqual, so those enumerators must stay contiguous. An
// absent or unknown name gives Equal.
int operatorCode(const QString& name)
{
    for (int op = CConditionalFormula::Between; op <= CConditionalFormula::LessThanOrEqual; ++op) {
        if (CConditionalFormula::operatorName(op) == name)
            return op;
    }
    return CConditionalFormula::Equal;
}

} // namespace

QString cfvoTypeName(int type)
{
    return type >= 0 && type <= CfvoAutoMax ? cfvoNames()[type] : QString();
}

// An unknown name is read as a plain number.
CfvoType parseCfvoType(const QString& name)
{
    for (int i = 0; i <= CfvoAutoMax; ++i) {
        if (cfvoNames()[i] == name)
            return CfvoType(i);
    }
    return CfvoNum;
}

void writePrefixedTextElement(CXmlWriter& writer, const QString& prefix, const QString& name,
                              const QString& text)
{
    // The prefix is state of the whole writer, so it is put back for the elements that follow.
    const QString saved = writer.prefix;
    writer.prefix = prefix;
    writer.writeTextElement(name, text);
    writer.prefix = saved;
}

// The tolerance is 1e-12 of the smaller magnitude but at least 1e-12, so values around zero can
// still match. For 1000000 and 1000000.0000005 it is 1e-6, and the gap of 5e-7 counts as equal.
bool thresholdsNearlyEqual(double a, double b)
{
    return std::fabs(a - b) <= std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
}

// The hash only narrows the search; formats that share one are compared in full, so a collision
// cannot return the wrong index.
int ConditionalFormatWriterContext::find(const CDifferentialStyle& format) const
{
    const quint32 h = CDifferentialStyle::hash(format);
    for (auto it = m_byHash.constFind(h); it != m_byHash.constEnd() && it.key() == h; ++it) {
        if (m_formats[size_t(it.value())] == format)
            return it.value();
    }
    return -1;
}

// The id is the position in m_formats and is written out as dxfId, so entries must not be
// reordered or removed. An equal format gets its existing id back.
int ConditionalFormatWriterContext::add(const CDifferentialStyle& format)
{
    const int found = find(format);
    if (found >= 0)
        return found;
    m_formats.push_back(format);
    const int id = int(m_formats.size()) - 1;
    m_byHash.insert(CDifferentialStyle::hash(format), id);
    return id;
}

CMFCRule::~CMFCRule() = default;

void CMFCRule::copyFrom(const CMFCRule& other)
{
    priority = other.priority;
    hasExtension = other.hasExtension;
    setStopIfTrue(other.stopIfTrue());
}

void CMFCRule::readPriority(const CSAXElement& element)
{
    // The unsigned cast sends negative values to the top of the range, where the clamp catches
    // them: -1 becomes 4294967295 and then 2147483647. An absent priority is 0.
    const quint32 value = quint32(element.attributeInt(QStringLiteral("priority"), 0));
    priority = int(std::min<quint32>(value, 2147483647u));
}

// Null until the rule is in a block that has an owner; the two lookups below follow the same
// chain.
CSheet* CMFCRule::sheet() const
{
    return block && block->owner() ? block->owner()->sheet() : nullptr;
}

const CFormulaSheet* CMFCRule::formulaSheet() const
{
    return block && block->owner() ? block->owner()->formulaSheet() : nullptr;
}

CFormulaWorkbook* CMFCRule::workbook() const
{
    return block && block->owner() ? block->owner()->workbook() : nullptr;
}

CMFCRuleObject::~CMFCRuleObject() = default;

void CMFCRuleObject::copyFrom(const CMFCRuleObject& other)
{
    value = other.value;
    type = other.type;
    if (other.formula)
        formula = other.formula->clone(rule ? rule->workbook() : nullptr);
}

// Takes the text as a number if it parses as one, and otherwise compiles it as a formula: 50 is
// stored in value, A1*2 becomes =A1*2. The old state is cleared first, so a failure leaves no
// formula behind. Parsing uses a decimal point, English and the invariant culture, whatever the
// user's locale.
bool CMFCRuleObject::readXml(const CSAXElement& element, bool x14, QString& error)
{
    formula.reset();
    value = 0;
    type = parseCfvoType(element.attributeValue(QStringLiteral("type")));
    if (!cfvoTypeHasValue(type))
        return true;
    const QString text =
        x14 ? element.childText(QStringLiteral("f")) : element.attributeValue(QStringLiteral("val"));
    bool ok = false;
    const double number = parseDouble(text, QLatin1Char('.'), &ok);
    if (ok) {
        value = number;
        return true;
    }
    CFormulaWorkbook* book = rule ? rule->workbook() : nullptr;
    auto compiled = std::make_unique<CFormula>(book, nullptr, 0);
    // Without a workbook nothing can be compiled, so formula text fails here while plain numbers
    // still load.
    const bool compiles =
        book &&
        CFormula::parse(*compiled, QStringLiteral("=") + text, LanguageEN, book->invariantCulture(), false) &&
        compiled->isValid();
    if (!compiles) {
        error = loadString("strInvalidFormula").arg(text);
        return false;
    }
    formula = std::move(compiled);
    return true;
}

// False means that the formula gave something other than a number, and out is then untouched. The
// result is not scaled: a 50 percent threshold comes out as 50.
bool CMFCRuleObject::rawValue(const Cell& cell, double& out) const
{
    if (rule && rule->block)
        rule->block->collectValues();
    if (!formula) {
        out = value;
        return true;
    }
    const CValue result = formula->evaluate(&cell, false);
    if (!result.isNumber())
        return false;
    out = result.number();
    return true;
}

double CMFCRuleObject::thresholdValue(const Cell& cell) const
{
    CConditionalFormattingBlock* block = rule ? rule->block : nullptr;
    // Without a block there is no range to scale against.
    if (!block)
        return value;
    block->collectValues();
    const double lo = block->minimum(), hi = block->maximum();
    switch (type) {
    case CfvoMin:
        return lo;
    case CfvoMax:
        return hi;
    // The automatic ends pull zero into the range: a minimum of 3 gives 0 while -5 stays -5, and a
    // maximum of -2 gives 0.
    case CfvoAutoMin:
        return lo < 0 ? lo : 0;
    case CfvoAutoMax:
        return hi > 0 ? hi : 0;
    default:
        break;
    }
    double v = value;
    if (formula) {
        const CValue result = formula->evaluate(&cell, false);
        // 0 is also a valid threshold, so a caller that must notice a failed formula calls
        // rawValue first, as compareWithThreshold does.
        if (!result.isNumber())
            return 0;
        v = result.number();
    }
    // Percent is a position within the value range: with values from 20 to 120, 25 gives 20 + 25 *
    // 100 / 100 = 45. Percentile depends on how the values are distributed, and goes to the block
    // as a fraction, 90 as 0.9.
    if (type == CfvoPercent)
        return lo + v * (hi - lo) / 100;
    if (type == CfvoPercentile)
        return block->percentileOf(v / 100);
    return v;
}

// Returns 1 when x falls short of the threshold, 0 when it reaches it and 2 when the threshold has
// no number. Equality counts as reached only if inclusive: 10 against 10 gives 0, otherwise 1.
int CMFCRuleObject::compareWithThreshold(double x, const Cell& cell) const
{
    double raw = 0;
    if (!rawValue(cell, raw))
        return 2;
    const double t = thresholdValue(cell);
    if (inclusive())
        return x < t ? 1 : 0;
    return x <= t ? 1 : 0;
}

void CMFCRuleObject::shiftReferences(const CellRange& area, int count)
{
    const CFormulaSheet* sheet = rule ? rule->formulaSheet() : nullptr;
    // A formula that does not refer to the shifted area is left alone.
    if (formula && formula->referencesShiftedArea(sheet, sheet, area))
        formula->shiftReferences(sheet, sheet, area, count);
}

QString CMFCRuleObject::valueText() const
{
    if (formula) {
        CFormulaWorkbook* book = rule ? rule->workbook() : nullptr;
        // Same culture and language as readXml parses with, so the text can be read back under any
        // locale.
        if (book)
            return formula->toString(book->invariantCulture(), LanguageEN, false);
    }
    return doubleToString(value);
}

CMFCRuleClassic::CMFCRuleClassic(CConditionalFormattingBlock* owner) : CMFCRule(owner) {}

CMFCRuleClassic::~CMFCRuleClassic() = default;

// other must be a CMFCRuleClassic. The formula is replaced even when the source has none, so no
// old condition survives.
void CMFCRuleClassic::copyFrom(const CMFCRule& other)
{
    CMFCRule::copyFrom(other);
    const auto& source = static_cast<const CMFCRuleClassic&>(other);
    dxf = source.dxf;
    formula.reset(source.formula ? source.formula->clone(workbook()) : nullptr);
}

std::unique_ptr<CMFCRule> CMFCRuleClassic::clone(CConditionalFormattingBlock* owner) const
{
    auto copy = std::make_unique<CMFCRuleClassic>(owner ? owner : block);
    copy->copyFrom(*this);
    return copy;
}

void CMFCRuleClassic::shiftReferences(const CellRange& area, int count)
{
    if (formula)
        formula->shiftReferences(sheet(), sheet(), area, count);
}

// Accepts an expression with its first formula child, or cellIs with an operator and up to two
// formulas; other types and the extension form are refused. After any error the formula is null,
// so evaluate returns false.
bool CMFCRuleClassic::readXml(const CSAXElement& element, bool x14,
                              const std::vector<CDifferentialStyle>& dxfs, const QVector<QColor>&,
                              const QVector<QColor>&, QString& error)
{
    formula.reset();
    if (x14) {
        error = loadString("strMFCClassicRule2010NotSupported");
        return false;
    }
    readPriority(element);
    m_stopIfTrue = element.attributeBool(QStringLiteral("stopIfTrue"), false);
    const int dxfId = element.attributeInt(QStringLiteral("dxfId"), -1);
    // An index outside the table clears the style instead of failing the load.
    if (dxfId >= 0 && size_t(dxfId) < dxfs.size())
        dxf = dxfs[size_t(dxfId)];
    else
        dxf.clear();

    const QString type = element.attributeValue(QStringLiteral("type"));
    QString first, second;
    int kind = CConditionalFormula::CellValue;
    int op = CConditionalFormula::Equal;
    if (type == QLatin1String("expression")) {
        const CSAXElement* child = element.findChild(QStringLiteral("formula"));
        if (!child) {
            error = QStringLiteral("Invalid XLSX, missing formula");
            return false;
        }
        first = child->text;
        kind = CConditionalFormula::Expression;
    } else if (type == QLatin1String("cellIs")) {
        op = operatorCode(element.attributeValue(QStringLiteral("operator")));
        int found = 0;
        for (const auto& child : element.children) {
            if (child->name != QLatin1String("formula"))
                continue;
            (found == 0 ? first : second) = child->text;
            if (++found == 2)
                break;
        }
    } else {
        error = QStringLiteral("Invalid XLSX: unknown conditional type: %1").arg(type);
        return false;
    }
    // The operands arrive without the leading equals sign. An empty one stays empty, so that it
    // does not turn into a bare "=".
    if (!first.isEmpty())
        first.prepend(QLatin1Char('='));
    if (!second.isEmpty())
        second.prepend(QLatin1Char('='));
    CFormulaWorkbook* book = workbook();
    if (!book) {
        error = QStringLiteral("Invalid XLSX, missing formula");
        return false;
    }
    auto condition = std::make_unique<CConditionalFormula>(book);
    if (!condition->setFromText(book->invariantCulture(), LanguageEN, kind, op, first, second, error))
        return false;
    formula = std::move(condition);
    return true;
}

void CMFCRuleClassic::writeXml(CXmlWriter& writer, const ConditionalFormatWriterContext& context) const
{
    // A style that was not added to the context gets no dxfId attribute at all.
    const int id = context.formats().empty() ? -1 : context.find(dxf);
    if (id >= 0)
        writer.writeAttributeInt(QStringLiteral("dxfId"), id);
    writer.writeAttributeInt(QStringLiteral("priority"), priority);
    if (m_stopIfTrue)
        writer.writeAttribute(QStringLiteral("stopIfTrue"), QStringLiteral("1"));
    const bool expression = formula && formula->kind() == CConditionalFormula::Expression;
    writer.writeAttribute(QStringLiteral("type"),
                          expression ? QStringLiteral("expression") : QStringLiteral("cellIs"));
    if (!formula)
        return;
    if (!expression)
        writer.writeAttribute(QStringLiteral("operator"), formula->operatorName());
    CFormulaWorkbook* book = workbook();
    if (!book)
        return;
    const CFormatSettings& settings = book->invariantCulture();
    writer.writeTextElement(QStringLiteral("formula"),
                            formula->firstOperandText(settings, LanguageEN, 0, 0, sheet(), false));
    if (formula->needsSecondOperand())
        writer.writeTextElement(QStringLiteral("formula"),
                                formula->secondOperandText(settings, LanguageEN, 0, 0, sheet(), false));
}

// A rule without a condition does not apply to any cell.
bool CMFCRuleClassic::evaluate(const Cell& cell, int columnOffset, int rowOffset) const
{
    return formula && formula->evaluate(cell, columnOffset, rowOffset);
}

// The condition is cloned for this rule's workbook, so the caller keeps its own.
void CMFCRuleClassic::setFromDefinition(const CDifferentialStyle& format,
                                        const CConditionalFormula& condition)
{
    dxf = format;
    formula.reset(condition.clone(workbook()));
}

} // namespace KS
