/*
 * Decides whether and in what form a text may enter a cell, and records a cell's content for undo.
 * The checks run first; pushCellInputUndo has to come before the write, while the old content is
 * still there.
 */
#include "merge/diff/cell_checks.h"

#include "core/localization/localization.h"
#include "core/text/text_helpers.h"
#include "qst/components/component_definition.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_clipboard.h"
#include "qst/undo/cancel_manager.h"
#include "sheet/rules/conditional_formula.h"

namespace KS {

bool isCellLockedByFormula(const Cell& cell)
{
    const LockFormulaEntry* rule = cell.lockFormula();
    return rule && rule->isLocked(cell);
}

// In a plain cell =A1 becomes '=A1, but a cell that already has a formula gets =A1 unchanged, so a
// formula can replace a formula.
QString serverInput(const Cell& cell, const QString& text)
{
    // A text-formatted cell takes every text as text already.
    return isFormulaText(text) && !cell.hasFormula() && !cell.hasTextFormat() ? QLatin1Char('\'') + text
                                                                              : text;
}

bool isAttachmentCell(const Cell& cell)
{
    const auto* info = dynamic_cast<const CQstCellInfo*>(cell.cellInfo());
    return info && info->component() && info->component()->kind() == CQstComponentDefinition::KindAttachment;
}

bool checkTextForCell(const Cell& cell, const QString& text, QString& message)
{
    // The paste road would read a path named by the text as a file to attach.
    if (isAttachmentCell(cell)) {
        message = loadString("strImportAttachment");
        return false;
    }
    CQstClipboardValue value(cell, text);
    // Called for its effect, the returned text being dropped: message and Pending are read only
    // once the conversion has run.
    value.clipboardText();
    message = value.message();
    return value.testFlag(CClipboardValue::Pending);
}

void pushCellInputUndo(CCancelManager& history, const QString& label, const Cell& cell, bool custom,
                       bool grouped)
{
    history.pushInput(label, cell, custom, grouped);
}

} // namespace KS
