// The check of multitab item names against the group's item source.
#include "qst/multitab_group.h"
#include "qst/package/qst_document.h"
#include "qst/qst_sheet.h"
#include "sheet/rules/data_source.h"

#include <memory>

namespace KS {

// The lookup is made from cell (1, 1) of the given sheet, and resolved starts false, so only a
// lookup that sets it succeeds.
bool CQstMultitabGroup::itemSourceValues(CQstSheet* sheet, QStringList& values) const
{
    values.clear();
    if (m_itemSource.isEmpty())
        return true;
    CDataSource source(sheet->cell(1, 1), CDataSource::NamedSource);
    source.name = m_itemSource;
    bool resolved = false;
    values = source.listValues(sheet->cell(1, 1), &resolved);
    return resolved;
}

// Takes the allowed names as the group's first sheet sees them and gathers the item names missing
// from that list. With append false the old entries go first, so an early return leaves no stale
// problems behind.
void CQstMultitabGroup::checkItems(std::vector<CQstMultitabItemProblem>& problems, bool append) const
{
    if (!append)
        problems.clear();
    if (m_itemSource.isEmpty())
        return;
    CWorkbook* wb = qst()->workbook();
    std::vector<CQstSheet*> sheets;
    for (int i = 0; i < wb->sheetCount(); ++i) {
        auto* sheet = static_cast<CQstSheet*>(wb->sheet(i));
        if (sheet->multitabGroup() == this)
            sheets.push_back(sheet);
    }
    if (sheets.empty())
        return;
    QStringList allowed;
    // An unresolved source gives no list to judge by, so no item is reported.
    if (!itemSourceValues(sheets.front(), allowed))
        return;
    QStringList names;
    for (CQstSheet* sheet : sheets)
        if (!allowed.contains(sheet->itemName()) && !names.contains(sheet->itemName()))
            names.append(sheet->itemName());
    for (const QString& name : names) {
        std::vector<CQstSheet*> shown;
        for (CQstSheet* sheet : sheets)
            if (sheet->itemName() == name && !sheet->isHidden())
                shown.push_back(sheet);
        // An item whose sheets are all hidden has no place to show the problem, so it is passed
        // over.
        if (shown.empty())
            continue;
        Cell cell;
        for (CQstSheet* sheet : shown) {
            cell = findItemNameCell(sheet);
            if (cell.sheet)
                break;
        }
        // Without a control cell on a shown sheet, the problem points at the first visible column
        // and row of the first one; 1 stands in where the lookup finds nothing.
        if (!cell.sheet) {
            CQstSheet* first = shown.front();
            const int column = first->columns().firstVisibleFrom(1);
            const int row = first->rows().firstVisibleFrom(1);
            cell = first->cell(column > 0 ? column : 1, row > 0 ? row : 1);
        }
        problems.push_back({const_cast<CQstMultitabGroup*>(this), name, cell});
    }
}

} // namespace KS
