/*
 * Works out how conditional formats change a cell's appearance and keeps the result per cell
 * address. The sheet's evaluateCell answers from m_results while the cell's value and base style
 * are unchanged; otherwise it collects the rules for the cell, has the workbook's evaluateCell run
 * them in order and stores what came out. In that run open holds the style parts still free, so an
 * earlier rule wins over a later one. A false answer from the sheet's method means that no rules
 * were found, and neither record nor applied has been set.
 */
#include "sheet/condfmt/mfc_color_scale.h"
#include "sheet/condfmt/mfc_icon_set.h"
#include "sheet/condfmt/sheet_conditional_formats.h"
#include "sheet/style/cell_render_style.h"
#include "sheet/style/style_table.h"

namespace KS {

namespace {

constexpr quint32 kAllParts = 2047;

// Exactly the value the rules saw: numbers bit for bit, not within a tolerance.
bool sameValue(const CValue& a, const CValue& b)
{
    // Differing display kinds count as a change, even for the same number.
    if (a.isNumber() && b.isNumber())
        return a.number() == b.number() && a.displayKind() == b.displayKind();
    return a == b;
}

} // namespace

bool CSheetConditionalFormats::evaluateCell(const Cell& cell, const CWorkbookConditionalFormats& service,
                                            CellRenderStyle& record, bool& applied) const
{
    // A sheet without any rule, the most common, answers at once.
    if (m_results.isEmpty() && m_largeRanges.empty() && m_sheet->store().conditionalFormats.count() == 0)
        return false;
    const CellAddress at = cell.address;
    const auto kept = m_results.constFind(at);
    // A cell merged away since counts its large ranges no more: asked again below.
    if (kept != m_results.constEnd() && sameValue(kept->value, cell.value()) && kept->base == &cell.style() &&
        (m_largeRanges.empty() || cell.isUncovered())) {
        // reset fills the record from the cell first; the kept result then replaces what the rules
        // decide, with the low three flag bits taken from the cache and the others left as reset
        // set them.
        record.reset(cell);
        record.style = kept->style;
        record.iconIndex = kept->iconIndex;
        record.iconSet = kept->iconSet;
        record.flags = quint8((record.flags & ~quint8(7)) | kept->flags);
        if (kept->flags & CellRenderStyle::HasDataBar)
            record.dataBar = kept->dataBar;
        applied = kept->applied;
        return true;
    }
    std::vector<CMFCRule*> scratch;
    const std::vector<CMFCRule*>* rules = rulesAt(cell.column(), cell.row(), scratch);
    if (!rules) {
        // Drops a result left from when rules still reached this address.
        m_results.remove(at);
        return false;
    }
    applied = service.evaluateCell(cell, *rules, record);
    // A full cache is emptied whole, and before the new entry is made, since clearing afterwards
    // would invalidate the reference below.
    if (m_results.size() >= kMaxResults)
        m_results.clear();
    Result& result = m_results[at];
    result.value = cell.value();
    result.base = &cell.style();
    result.style = record.style;
    result.dataBar = record.dataBar;
    result.iconIndex = record.iconIndex;
    result.iconSet = record.iconSet;
    result.flags = record.flags & quint8(7);
    result.applied = applied;
    return true;
}

bool CWorkbookConditionalFormats::evaluateCell(const Cell& cell, const std::vector<CMFCRule*>& rules,
                                               CellRenderStyle& out) const
{
    const CValue& value = cell.value();
    const bool numeric = value.isNumber();
    const double x = numeric ? value.number() : 0;
    quint32 open = kAllParts;
    out.reset(cell);
    bool applied = false;
    bool backgroundDecided = false;
    bool iconDone = false;
    bool barDone = false;
    for (CMFCRule* rule : rules) {
        switch (rule->kind()) {
        case CMFCRule::Classic: {
            const auto* classic = static_cast<const CMFCRuleClassic*>(rule);
            // A mask of 0 sets no style, yet such a rule is still asked because it can stop the
            // evaluation.
            const quint32 mask = classic->dxf.mask;
            // Nothing left for this rule to set: its condition is not asked, and a
            // stop-if-true rule ends the evaluation whatever it would have said.
            if (mask != 0 && (mask & open) == 0) {
                if (classic->stopIfTrue())
                    return applied;
                continue;
            }
            // The condition is judged relative to the top left of the block's bounds: with bounds
            // starting at B2, cell D5 is 2 columns and 3 rows away.
            const CellAddress origin = rule->block->ranges().boundsFirst();
            if (!classic->evaluate(cell, cell.column() - cellColumn(origin), cell.row() - cellRow(origin)))
                continue;
            if (mask != 0 && m_styles)
                out.style = m_styles->deriveWithDifferentialStyle(*out.style, classic->dxf, open);
            // Once the fill colour is taken, a later colour scale must not paint over it.
            if (!(open & DxfFillColor))
                backgroundDecided = true;
            applied = true;
            if (classic->stopIfTrue() || open == 0)
                return true;
            break;
        }
        case CMFCRule::IconSet: {
            if (!numeric || iconDone)
                break;
            IconSetType set = 0;
            bool hide = false;
            const qint8 position = static_cast<const CMFCRuleIconSet*>(rule)->evaluate(cell, x, set, hide);
            out.iconSet = set;
            // No icon to show; iconDone stays false, so a later icon rule still gets its turn.
            if (position < 0)
                break;
            out.iconIndex = position;
            out.flags |= CellRenderStyle::HasIcon;
            // Icon and data bar rules both write HideValue, so the one that runs later decides it.
            out.flags = hide ? (out.flags | CellRenderStyle::HideValue)
                             : (out.flags & quint8(~CellRenderStyle::HideValue));
            iconDone = true;
            break;
        }
        case CMFCRule::ColorScale: {
            if (!numeric || backgroundDecided)
                break;
            const QColor colour = static_cast<const CMFCRuleColorScale*>(rule)->colorAt(cell, x);
            // A scale without two stops colours nothing.
            if (!colour.isValid())
                break;
            if (m_styles)
                out.style = m_styles->deriveWithFillColor(*out.style, colour, open);
            backgroundDecided = true;
            break;
        }
        case CMFCRule::DataBar: {
            if (!numeric || barDone)
                break;
            const auto* bar = static_cast<const CMFCRuleDataBar*>(rule);
            out.flags |= CellRenderStyle::HasDataBar;
            bar->geometry(cell, out.dataBar, x);
            out.flags = bar->showValue ? (out.flags & quint8(~CellRenderStyle::HideValue))
                                       : (out.flags | CellRenderStyle::HideValue);
            barDone = true;
            break;
        }
        }
    }
    // Classic rules alone make this true; an icon, scale colour or bar shows just in out.
    return applied;
}

} // namespace KS
