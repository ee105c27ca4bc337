/*
 * Builds, copies and prints cell operands that are either a formula or a plain value. Both kinds
 * share one untyped pointer, and the m_isFormula flag decides how it is read and freed, so the two
 * fields must change together. Typed text enters through parse, which settles on a value or a
 * compiled formula and hands it to fromValue or fromFormula; from then on the holder owns it.
 */
#include "sheet/formula/cell_content.h"

#include "core/localization/localization.h"
#include "core/text/text_helpers.h"
#include "sheet/formula/formula.h"
#include "sheet/formula/formula_tokenizer.h"
#include "sheet/formula/formula_workbook.h"
#include "sheet/value/value_text.h"

namespace KS {

CellContent::~CellContent()
{
    // The pointer is untyped, so the cast must match the flag for the right destructor to run;
    // deleting null is harmless.
    if (m_isFormula)
        delete static_cast<CFormula*>(m_pointer);
    else
        delete static_cast<CValue*>(m_pointer);
}

CellContent& CellContent::operator=(CellContent&& other) noexcept
{
    // Without this test a self-assignment would empty the holder: the move into old clears
    // m_pointer, which would then be copied back as null.
    if (this != &other) {
        // Takes over the previous content and frees it at the end of this block, once the new
        // content is in place.
        CellContent old(std::move(*this));
        m_pointer = other.m_pointer;
        m_isFormula = other.m_isFormula;
        other.m_pointer = nullptr;
        other.m_isFormula = false;
    }
    return *this;
}

// Takes ownership of the pointer, so the caller must not delete the formula afterwards.
CellContent CellContent::fromFormula(CFormula* formula)
{
    CellContent content;
    content.m_pointer = formula;
    content.m_isFormula = true;
    return content;
}

CellContent CellContent::fromValue(CValue&& value)
{
    CellContent content;
    content.m_pointer = new CValue(std::move(value));
    return content;
}

CellContent CellContent::clone(CFormulaWorkbook* workbook, bool keepPlace) const
{
    CellContent copy;
    copy.m_isFormula = m_isFormula;
    if (!m_pointer)
        return copy;
    if (m_isFormula) {
        const CFormula* source = formula();
        // The place is kept only when the source has both an owner and a nonzero cell; otherwise
        // the copy belongs to no cell.
        const bool place = keepPlace && source->owner() && source->cell() != 0;
        copy.m_pointer = source->clone(workbook ? workbook : source->workbook(),
                                       place ? source->owner() : nullptr, place ? source->cell() : 0);
    } else {
        copy.m_pointer = new CValue(*value());
    }
    return copy;
}

std::unique_ptr<CellContent> CellContent::parse(CFormulaWorkbook* workbook, const QString& text,
                                                const CFormatSettings& settings, int language,
                                                bool allowSheetReferences, int flags, QString& error)
{
    auto content = std::make_unique<CellContent>();
    if (!isFormulaText(text)) {
        *content = fromValue(parseInputValue(text, settings, language, false));
        return content;
    }
    CFormulaTokenizer tokenizer;
    const bool tokenized = tokenizer.tokenize(text, settings, false);
    // Tested before the literal shortcuts and the compilation, so a sheet reference gets its own
    // message. Text that failed to tokenize skips these tests and ends as an invalid formula
    // below.
    if (!allowSheetReferences && tokenized && tokenizer.hasSheetQualifiedReference()) {
        error = loadString("strErrorExplicitSheetReference");
        return nullptr;
    }
    // With this flag ="abc" is stored as the text abc, without compiling a formula.
    if ((flags & TextLiteralAsValue) && tokenized && tokenizer.isSingleString()) {
        *content = fromValue(CValue(tokenizer.firstTokenText()));
        return content;
    }
    double number = 0;
    if ((flags & NumberLiteralAsValue) && tokenized && tokenizer.plainNumber(number)) {
        CValue value;
        value.setNumber(number);
        value.setDisplayKind(CValue::KindNumber);
        *content = fromValue(std::move(value));
        return content;
    }
    // Held by a smart pointer until it compiles, so the failure return frees it; release then
    // passes it to the holder.
    auto formula = std::make_unique<CFormula>(workbook, nullptr, 0);
    if (!tokenized || !CFormula::compile(*formula, tokenizer, FormulaLanguage(language))) {
        error = loadString("strErrorInvalidFormula");
        return nullptr;
    }
    *content = fromFormula(formula.release());
    return content;
}

std::unique_ptr<CellContent> CellContent::parse(CFormulaWorkbook* workbook, const QString& text,
                                                bool allowSheetReferences, int flags, QString& error)
{
    return parse(workbook, text, workbook->culture(), workbook->language(), allowSheetReferences, flags,
                 error);
}

bool CellContent::hasRelativeReferences() const
{
    const CFormula* f = formula();
    return f && f->hasRelativeReferences();
}

QString CellContent::text(const CFormatSettings& settings, int language, int columnOffset, int rowOffset,
                          const CFormulaSheet* sheet, bool withEquals) const
{
    // The offsets, sheet and equals sign matter only for a formula; a value ignores them, and an
    // empty holder gives an empty string.
    if (const CFormula* f = formula())
        return f->toString(settings, language, withEquals, columnOffset, rowOffset, sheet);
    if (const CValue* v = value()) {
        bool ok = false;
        return valueToPlainTextWith(*v, settings, language, ok);
    }
    return QString();
}

CFormula* CellContent::takeFormula()
{
    if (!m_isFormula)
        return nullptr;
    CFormula* f = static_cast<CFormula*>(m_pointer);
    // Cleared so that the destructor does not delete the formula, which the caller must now free.
    m_pointer = nullptr;
    m_isFormula = false;
    return f;
}

} // namespace KS
