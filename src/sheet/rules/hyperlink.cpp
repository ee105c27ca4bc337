/*
 * Keeps a link's target as a formula and evaluates or prints it for whichever cell shows the link.
 * The formula belongs to the workbook of the anchor's sheet, and the asking cell is handed along
 * on each read. Until a target is set, reads give an empty value or text, and edits and renames do
 * nothing.
 */
#include "sheet/rules/hyperlink.h"

#include "sheet/formula/formula.h"
#include "sheet/formula/formula_workbook.h"
#include "sheet/store/sheet_access.h"

namespace KS {

CHyperlink::CHyperlink(const Cell& anchorCell) : CCellAnchoredObject(anchorCell) {}

CHyperlink::~CHyperlink() = default;

CHyperlink* CHyperlink::clone(const Cell& target) const
{
    // The caller owns the copy. A target cell without a sheet has no workbook to offer, so the
    // formula then stays in its present one.
    auto* copy = new CHyperlink(target);
    if (m_target)
        copy->m_target =
            m_target->clone(target.sheet ? formulaWorkbook(target.sheet) : m_target->workbook(), nullptr);
    return copy;
}

bool CHyperlink::setTargetText(const QString& text, const CFormatSettings& settings, int language,
                               bool strict)
{
    // The old target is gone before the text is parsed, so a false result does not bring it back.
    m_target = std::make_unique<CFormula>(formulaWorkbook(anchor.sheet), nullptr, 0);
    return CFormula::parse(*m_target, text, FormulaLanguage(language), settings, strict) &&
           m_target->isValid();
}

bool CHyperlink::setTargetText(const QString& text, bool strict)
{
    const CFormulaWorkbook* workbook = formulaWorkbook(anchor.sheet);
    if (!workbook) {
        m_target = std::make_unique<CFormula>(nullptr, nullptr, 0);
        return false;
    }
    return setTargetText(text, workbook->culture(), workbook->language(), strict);
}

CValue CHyperlink::targetValue(const Cell& asking) const
{
    return m_target ? evaluateAt(asking, *m_target) : CValue();
}

QString CHyperlink::targetText(const Cell& asking) const
{
    return m_target ? formulaTextAt(asking, *m_target) : QString();
}

QString CHyperlink::targetTextIn(const Cell& asking, const CFormatSettings& settings, int language) const
{
    return m_target ? formulaTextAt(asking, *m_target, settings, language) : QString();
}

void CHyperlink::shiftReferences(CSheet* owner, CSheet* edited, const CellRange& area, int count)
{
    if (m_target)
        m_target->shiftReferences(formulaSheet(owner), formulaSheet(edited), area, count);
}

void CHyperlink::renameSheet(const QString& oldName, const QString& newName)
{
    if (m_target)
        m_target->renameSheet(oldName, newName);
}

} // namespace KS
