#include "sheet/clipboard/clipboard_value.h"

#include "sheet/value/value_text.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"

namespace KS {

CClipboardValue::CClipboardValue() = default;

CClipboardValue::CClipboardValue(const Cell& target, const CValue& source) : m_target(target)
{
    if (source.isEmpty() || !target.sheet)
        return;
    CWorkbook* workbook = target.sheet->workbook();
    bool ok = false;
    m_text = valueToDisplayTextWith(source, workbook->culture(), workbook->language(), ok);
    if (source.hasQuotePrefix())
        m_flags |= QuotePrefix;
}

CClipboardValue::CClipboardValue(const Cell& target, const QString& text) : m_text(text), m_target(target) {}

CClipboardValue::~CClipboardValue() = default;

void CClipboardValue::clipboardText()
{
    if ((m_flags & (QuotePrefix | Pending)) == (QuotePrefix | Pending))
        m_text = QLatin1Char('\'') + m_text;
}

void CClipboardValue::applyToCell()
{
    CFormula* none = nullptr;
    m_target.setFormula(none);
    m_target.setValue(CValue(m_parsed));
}

bool CClipboardValue::compareWithTarget()
{
    if (!m_target.sheet)
        return false;
    // A formula typed in the text is never created: the value stays empty.
    if (!m_target.parseInputValue(m_text, m_parsed))
        return false;
    if (m_target.hasFormula()) {
        setFlag(Unchanged, false);
        return false;
    }
    // A boolean's display kind shows nowhere: typed ones carry one, stored ones
    // read from a file do not, and both are the same answer. Nor does an empty
    // value's: an empty text typed into a date cell takes the date kind, a cell
    // never answered has none, and both are no answer.
    const CValue& current = m_target.value();
    const bool same =
        m_parsed == current || (m_parsed.isEmpty() && current.isEmpty()) ||
        (m_parsed.isBoolean() && current.isBoolean() && m_parsed.boolean() == current.boolean());
    setFlag(Unchanged, same);
    return same;
}

} // namespace KS
