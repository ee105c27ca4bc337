/*
 * Holds a sheet's conditional-format blocks and keeps them in step with loading, questionnaire
 * definitions and row shifts. A new block is filled first and joins m_blocks afterwards, and
 * findDataBar searches the blocks in that order. Loading, adding, renumbering and shifting all end
 * by dropping the kept cell results, which could otherwise still answer for the old rules. The
 * cell index is not updated here, so rebuildIndex has to follow such edits.
 */
#include "sheet/condfmt/sheet_conditional_formats.h"

#include "sheet/condfmt/mfc_color_scale.h"

namespace KS {

CSheetConditionalFormats::~CSheetConditionalFormats()
{
    // Large-range entries hold raw block pointers, so they go before the blocks they point to.
    m_largeRanges.clear();
    while (!m_blocks.empty())
        m_blocks.pop_back();
}

bool CSheetConditionalFormats::readConditionalFormatting(const CSAXElement& element, bool x14,
                                                         const std::vector<CDifferentialStyle>& dxfs,
                                                         const QVector<QColor>& palette,
                                                         const QVector<QColor>& theme, QString& error)
{
    auto block = std::make_unique<CConditionalFormattingBlock>(this);
    const bool ok = block->readXml(element, x14, dxfs, palette, theme, error);
    // An extension block whose rules all completed main-part data bars adds nothing.
    if (ok && !(x14 && block->ruleCount() == 0))
        m_blocks.push_back(std::move(block));
    // An extension block may have completed a data bar of the main part.
    invalidateResults();
    // A block left out for having no rules still counts as success.
    return ok;
}

CMFCRuleDataBar* CSheetConditionalFormats::findDataBar(const QString& id) const
{
    for (const auto& block : m_blocks) {
        if (CMFCRuleDataBar* bar = block->findDataBar(id))
            return bar;
    }
    return nullptr;
}

void CSheetConditionalFormats::appendCellFormat(
    CellAddress cell, const std::vector<ConditionalFormatDefinitionEntry>& definition)
{
    auto block = std::make_unique<CConditionalFormattingBlock>(this);
    block->ranges().append(CellRange{cell, cell});
    for (const ConditionalFormatDefinitionEntry& entry : definition) {
        auto rule = std::make_unique<CMFCRuleClassic>(block.get());
        rule->setStopIfTrue(entry.stopIfTrue);
        // A negative priority marks the rule as unnumbered, which numberQuestionnairePriorities
        // looks for.
        rule->priority = -1;
        if (entry.condition)
            rule->setFromDefinition(entry.format, *entry.condition);
        else
            rule->dxf = entry.format;
        block->appendRule(std::move(rule));
    }
    m_blocks.push_back(std::move(block));
    invalidateResults();
}

// Numbers run on across blocks in list order: for two questionnaire cells with 2 and 1 rules, the
// first gets 1 and 2, the second 3. A block takes part only when it covers one single cell and all
// its rules are classic with a negative priority, so rules already numbered keep their values on a
// later call.
void CSheetConditionalFormats::numberQuestionnairePriorities()
{
    int next = 1;
    for (const auto& block : m_blocks) {
        const CRangeList& ranges = block->ranges();
        if (ranges.count() != 1 || ranges.at(0).first != ranges.at(0).last || block->ruleCount() == 0)
            continue;
        bool questionnaire = true;
        for (int i = 0; i < block->ruleCount() && questionnaire; ++i)
            questionnaire = block->ruleAt(i)->kind() == CMFCRule::Classic && block->ruleAt(i)->priority < 0;
        if (!questionnaire)
            continue;
        for (int i = 0; i < block->ruleCount(); ++i)
            block->ruleAt(i)->priority = next++;
    }
    invalidateResults();
}

void CSheetConditionalFormats::invalidateStatistics()
{
    for (const auto& block : m_blocks)
        block->invalidateStatistics();
    invalidateResults();
}

void CSheetConditionalFormats::shiftRanges(const CellRange& area, int count, bool keepFollowing)
{
    for (const auto& block : m_blocks)
        block->shiftRanges(area, count, keepFollowing);
    invalidateResults();
}

} // namespace KS
