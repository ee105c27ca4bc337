/*
 * Clears the selected cells and pastes the clipboard by way of a clipboard manager built for the
 * one operation. Both collect a list of values aimed at cells and hand it to applyValues, so a
 * clear runs through the same apply step as a paste, with an empty text for each cell.
 */
#include "sheet/clipboard/clipboard_manager.h"
#include "sheet/value/clipboard_error_text.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "sheet/workbook/workbook_host.h"

// The workbook's own clears and pastes go through a clipboard manager; they
// live here, above the workbook, so that the workbook holds the clipboard
// engine only by name.

namespace KS {

void CWorkbook::clearCells(CSheet* sheet)
{
    if (!sheet || sheet->selection().ranges().empty())
        return;
    const std::vector<Cell> cells = sheet->selection().collectCells();
    if (cells.empty())
        return;
    std::unique_ptr<CClipboardManager> manager = makeClipboardManager();
    ClipboardValueList values;
    for (const Cell& cell : cells) {
        // Cells in rows hidden by a filter keep their content, as do locked ones and those the
        // manager refuses.
        if (!manager->isCellPastable(cell, false) || cell.isLocked() ||
            (sheet->rows().entry(cell.row()).flags & HeaderEntry::FilteredOut))
            continue;
        values.push_back(manager->createValueFromText(cell, QString()));
    }
    if (!values.empty())
        manager->applyValues(values, 2);
}

void CWorkbook::importCells(const Cell& target, int mode)
{
    std::unique_ptr<CClipboardManager> manager = makeClipboardManager();
    ClipboardValueList values;
    IWorkbookView* view = m_view;
    const int code = manager->readClipboard(target, values, mode != 0);
    // Nothing is applied when reading fails, even if values already holds some.
    if (code != 0) {
        warn(view, clipboardErrorText(code));
        return;
    }
    const int refused = manager->applyValues(values, 2);
    if (refused > 0)
        warn(view, QStringLiteral("%1 invalids").arg(refused));
}

std::unique_ptr<CClipboardManager> CWorkbook::makeClipboardManager()
{
    // The factory can return a derived manager, whose overrides then decide what is pastable and
    // how values are made.
    if (m_services.clipboardFactory)
        return m_services.clipboardFactory(this);
    return std::make_unique<CClipboardManager>(this);
}

} // namespace KS
