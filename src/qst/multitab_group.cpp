/*
 * Manages a set of template sheets that is repeated for every item of a questionnaire, and keeps
 * formulas elsewhere in step with the items. readXml binds the templates, and registerItemSheet
 * then records each item's sheets in one map per template, keyed by item name. Adding, deleting
 * and renaming an item work on these maps and the workbook together, inside a workbook update.
 * Formulas outside the group are rewritten token by token: the linked formula serves as the
 * pattern for a new item's arguments, and the current formula is the one changed. checkItems
 * compares the item names with the allowed source list.
 */
#include "qst/multitab_group.h"

#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "core/xml/sax_element.h"
#include "qst/components/component_definition.h"
#include "qst/package/qst_document.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_sheet.h"
#include "sheet/formula/formula.h"
#include "sheet/formula/formula_tokenizer.h"
#include "sheet/value/a1_reference.h"
#include "sheet/workbook/data_source.h"

#include <algorithm>
#include <memory>

namespace KS {

CQstMultitabGroup::CQstMultitabGroup(CQst* owner) : CQstObject(owner) {}

CQstMultitabGroup::~CQstMultitabGroup() = default;

bool CQstMultitabGroup::readXml(const CSAXElement& element)
{
    m_name = element.attributeValue(QStringLiteral("name"));
    m_label = element.attributeValue(QStringLiteral("d"));
    m_itemSource = element.attributeValue(QStringLiteral("itemssrc"));
    // From version 3 one attribute covers adding and deleting, and it implies renaming. In older
    // packages either of add and del allows both, and renaming is off.
    if (qst()->properties.version >= 3) {
        m_canAddDelete = element.attributeBool(QStringLiteral("adddel"), false);
        m_canRename = m_canAddDelete || element.attributeBool(QStringLiteral("rename"), false);
    } else {
        m_canAddDelete = element.attributeBool(QStringLiteral("add"), false) ||
                         element.attributeBool(QStringLiteral("del"), false);
        m_canRename = false;
    }
    m_templateSheets.clear();
    CWorkbook* workbook = qst()->workbook();
    // The indexes are checked in full before a sheet is bound, so a bad one returns without
    // attaching any sheet to the group. An entry without i means sheet 0.
    std::vector<CQstSheet*> sheets;
    if (const CSAXElement* list = element.findChild(QStringLiteral("sheets"))) {
        for (const auto& child : list->children) {
            const int index = child->attributeInt(QStringLiteral("i"), 0);
            if (index < 0 || index >= workbook->sheetCount()) {
                workbook->log(
                    LogWarning,
                    QStringLiteral("Multitab group %1 skipped: no sheet %2").arg(m_name).arg(index));
                return false;
            }
            sheets.push_back(static_cast<CQstSheet*>(workbook->sheet(index)));
        }
    }
    for (CQstSheet* sheet : sheets)
        addTemplateSheet(sheet);
    return true;
}

void CQstMultitabGroup::addTemplateSheet(CQstSheet* sheet)
{
    // The position in this list is the template index used throughout; the item sheet maps follow
    // the same order.
    m_templateSheets.push_back(sheet);
    sheet->setMultitabGroup(this);
}

CQstSheet* CQstMultitabGroup::itemSheet(int templateIndex, const QString& itemName) const
{
    if (templateIndex < 0 || templateIndex >= int(m_itemSheetMaps.size()))
        return nullptr;
    return m_itemSheetMaps[size_t(templateIndex)].value(itemName, nullptr);
}

// A sheet gets the bare item name when it is the item's sole sheet or its sole visible one;
// otherwise the template's name is appended. Item Y1 with a visible Data and a hidden Calc gives
// Y1 and Y1-Calc; with both visible, Y1-Data and Y1-Calc. createItemSheets and renameItem share
// this rule.
QString CQstMultitabGroup::itemSheetName(int templateIndex, const QString& itemName) const
{
    const int n = sheetsPerItem();
    if (n == 1 || templateIndex < 0 || templateIndex >= n)
        return sanitizeSheetName(itemName);
    const CQstSheet* sheet = m_templateSheets[size_t(templateIndex)];
    const QString qualified = itemName + QLatin1Char('-') + sheet->name();
    if (sheet->isHiddenSheet())
        return sanitizeSheetName(qualified);
    for (int k = 0; k < n; ++k) {
        if (k != templateIndex && !m_templateSheets[size_t(k)]->isHiddenSheet())
            return sanitizeSheetName(qualified);
    }
    return sanitizeSheetName(itemName);
}

void CQstMultitabGroup::registerItemSheet(int templateIndex, int itemIndex, const QString& itemName,
                                          CQstSheet* sheet)
{
    // The maps are sized on first use from the templates then present, so the templates must be
    // added before the first item sheet. One added later has no map, and the range check below
    // would turn its sheets away.
    if (m_itemSheetMaps.empty())
        m_itemSheetMaps.resize(m_templateSheets.size());
    if (templateIndex < 0 || templateIndex >= int(m_itemSheetMaps.size()))
        return;
    m_itemSheetMaps[size_t(templateIndex)].insert(itemName, sheet);
    sheet->setMultitabItem(itemName, itemIndex);
}

int CQstMultitabGroup::firstSheetIndex() const
{
    const CWorkbook* workbook = qst()->workbook();
    for (int i = 0; i < workbook->sheetCount(); ++i) {
        if (static_cast<const CQstSheet*>(workbook->sheet(i))->multitabGroup() == this)
            return i;
    }
    return -1;
}

Cell CQstMultitabGroup::findItemNameCell(CQstSheet* sheet) const
{
    Cell found;
    // The walk runs over all cell infos, so the guard on found keeps the first match. The cell
    // sought is the control that has the group's own name.
    sheet->store().cellInfos.forEach([&](CellAddress address, CCustomCellInfo* info) {
        if (found.sheet)
            return;
        auto* qstInfo = dynamic_cast<CQstCellInfo*>(info);
        CQstComponentDefinition* component = qstInfo ? qstInfo->component() : nullptr;
        if (component && component->isControl() && component->name() == m_name)
            found = Cell{sheet, address};
    });
    return found;
}

bool CQstMultitabGroup::belongs(const CSheet* sheet) const
{
    return sheet && static_cast<const CQstSheet*>(sheet)->multitabGroup() == this;
}

int CQstMultitabGroup::templateIndexOf(const QString& sheetName) const
{
    for (size_t k = 0; k < m_templateSheets.size(); ++k) {
        if (m_templateSheets[k]->name().compare(sheetName, Qt::CaseInsensitive) == 0)
            return int(k);
    }
    return -1;
}

// Inserts one sheet per template at base, base + 1 and so on, in template order. copyFrom and
// assignPivotTables take the list of created sheets, so it must be complete before the first copy;
// pivot tables and sheet references follow once every sheet has its content. addItem runs this
// between beginUpdate and endUpdate.
std::vector<CSheet*> CQstMultitabGroup::createItemSheets(int base, int itemIndex, const QString& itemName)
{
    CQstWorkbook* workbook = qst()->workbook();
    const int n = sheetsPerItem();
    std::vector<CSheet*> created;
    for (int k = 0; k < n; ++k)
        created.push_back(workbook->insertSheet(itemSheetName(k, itemName), base + k));
    for (int k = 0; k < n; ++k) {
        auto* sheet = static_cast<CQstSheet*>(created[size_t(k)]);
        sheet->copyFrom(*m_templateSheets[size_t(k)], &created, false);
        registerItemSheet(k, itemIndex, itemName, sheet);
    }
    for (int k = 0; k < n; ++k)
        static_cast<CQstSheet*>(created[size_t(k)])->assignPivotTables(*m_templateSheets[size_t(k)], created);
    for (int k = 0; k < n; ++k)
        workbook->renameSheetReferences(m_templateSheets[size_t(k)]->name(), created[size_t(k)]->name(),
                                        &created);
    return created;
}

// True with an empty list can mean that no source is set, not that every name is refused; false
// means there is no sheet or the source was not resolved. checkItems stops in both cases before it
// compares names.
bool CQstMultitabGroup::itemSourceValues(CQstSheet* sheet, QStringList& values) const
{
    values.clear();
    if (m_itemSource.isEmpty())
        return true;
    if (!sheet)
        return false;
    // Anchored on the sheet, a pattern repeated on every item resolves to this item's copy.
    const Cell anchor{sheet, makeCellAddress(1, 1)};
    CDataSource source(anchor, CDataSource::NamedSource);
    source.name = m_itemSource;
    bool resolved = false;
    values = source.listValues(anchor, &resolved);
    return resolved;
}

// Reports item names missing from the source list, one problem per name however many sheets the
// item has. With items A, B and C and the allowed values A and C, B gives one problem. An unset or
// unresolved source reports nothing.
void CQstMultitabGroup::checkItems(std::vector<CQstMultitabItemProblem>& problems, bool append)
{
    if (!append)
        problems.clear();
    if (m_itemSource.isEmpty())
        return;
    const CQstWorkbook* workbook = qst()->workbook();
    std::vector<CQstSheet*> sheets;
    for (int i = 0; i < workbook->sheetCount(); ++i) {
        if (belongs(workbook->sheet(i)))
            sheets.push_back(static_cast<CQstSheet*>(workbook->sheet(i)));
    }
    if (sheets.empty())
        return;
    QStringList allowed;
    if (!itemSourceValues(sheets.front(), allowed))
        return;
    QStringList names;
    std::vector<CQstSheet*> refused;
    for (CQstSheet* sheet : sheets) {
        if (allowed.contains(sheet->itemName()))
            continue;
        refused.push_back(sheet);
        if (!names.contains(sheet->itemName()))
            names.append(sheet->itemName());
    }
    for (const QString& name : names) {
        std::vector<CQstSheet*> visible;
        // An item whose refused sheets are all hidden is passed over, since no visible cell could
        // be named for it.
        for (CQstSheet* sheet : refused) {
            if (sheet->itemName() == name && !sheet->isHidden())
                visible.push_back(sheet);
        }
        if (visible.empty())
            continue;
        Cell cell;
        for (CQstSheet* sheet : visible) {
            cell = findItemNameCell(sheet);
            if (cell.sheet)
                break;
        }
        if (!cell.sheet) {
            CQstSheet* sheet = visible.front();
            cell = Cell{sheet, makeCellAddress(sheet->columns().firstVisibleFrom(1),
                                               sheet->rows().firstVisibleFrom(1))};
        }
        problems.push_back(CQstMultitabItemProblem{this, name, cell});
    }
}

// Adds a block of sheets beside the block that contains sheet, then extends the multi-sheet
// formulas outside the group. When a formula cannot be extended, the loop stops and the result is
// false with that formula's error, while the new sheets stay. The update is closed in either case.
bool CQstMultitabGroup::addItem(CQstSheet* sheet, const QString& itemName, bool after, bool activate,
                                QString& error)
{
    error.clear();
    CQstWorkbook* workbook = qst()->workbook();
    if (!sheet) {
        for (int i = 0; i < workbook->sheetCount(); ++i) {
            // Without a given sheet, after picks the group's last sheet and before its first.
            if (belongs(workbook->sheet(i)) && (after || !sheet))
                sheet = static_cast<CQstSheet*>(workbook->sheet(i));
        }
        if (!sheet) {
            error = QStringLiteral("Internal error: dx < 0 || idx >= qst()->workbook()->sheetCount()");
            return false;
        }
    }
    const int n = sheetsPerItem();
    if (!belongs(sheet) || n == 0)
        return false;
    if (itemSheet(0, itemName)) {
        error = loadString("strDuplicateMOItem").arg(itemName);
        return false;
    }
    const int posIndex = workbook->sheetIndex(sheet);
    const int first = firstSheetIndex();
    if (first < 0) {
        error = QStringLiteral("Internal error: firstIndex < 0");
        return false;
    }
    if (posIndex - first < 0) {
        error = QStringLiteral("Internal error: posIndex - firstIndex < 0");
        return false;
    }
    // Items stand as blocks of n adjacent sheets. With first = 2, n = 3 and posIndex = 6, item is
    // 4 / 3 = 1, and the new block starts at 8 when placed after it or at 5 when placed before.
    // The count holds only while no other sheet stands between the blocks.
    const int item = (posIndex - first) / n;
    const int base = first + n * (after ? item + 1 : item);

    workbook->beginUpdate();
    const std::vector<CSheet*> created = createItemSheets(base, -1, itemName);
    bool extended = true;
    for (const Cell& cell : qst()->multiSheetFormulaCells(this)) {
        if (belongs(cell.sheet))
            continue;
        if (!addItemToFormula(cell, itemName, error)) {
            extended = false;
            break;
        }
    }
    workbook->endUpdate(RecalcAll, false);
    if (activate)
        workbook->setActiveSheet(created.front());
    return extended;
}

bool CQstMultitabGroup::deleteItem(const QString& itemName, QString& error)
{
    // count takes the size of the first map that is not empty, and the later ones must equal it.
    // Missing maps, unequal sizes or fewer than two items refuse the deletion, so the group keeps
    // at least one item.
    int count = -1;
    bool sameSize = true;
    for (const auto& map : m_itemSheetMaps) {
        if (count < 0) {
            if (!map.isEmpty())
                count = map.size();
        } else if (map.size() != count) {
            sameSize = false;
        }
    }
    if (m_itemSheetMaps.empty() || !sameSize || count <= 1) {
        error = loadString("strAtLeastOneMOItem");
        return false;
    }
    CQstWorkbook* workbook = qst()->workbook();
    workbook->beginUpdate();
    std::vector<CQstSheet*> deleted;
    for (int k = 0; k < sheetsPerItem(); ++k) {
        if (CQstSheet* sheet = itemSheet(k, itemName))
            deleted.push_back(sheet);
    }
    // Formulas are changed while the sheets still exist, because removeItemFromFormula matches
    // arguments by the sheets' names. A failure returns before the maps and sheets are touched.
    for (const Cell& cell : qst()->multiSheetFormulaCells(this)) {
        if (belongs(cell.sheet))
            continue;
        if (!removeItemFromFormula(cell, deleted, error)) {
            workbook->endUpdate(RecalcAll, false);
            return false;
        }
    }
    for (auto& map : m_itemSheetMaps)
        map.remove(itemName);
    for (CQstSheet* sheet : deleted)
        workbook->removeSheet(sheet, 0);
    workbook->endUpdate(RecalcAll, false);
    return true;
}

bool CQstMultitabGroup::renameItem(CQstSheet* sheet, const QString& newName, QString& error)
{
    if (!sheet || sheet->multitabGroup() != this) {
        error = QStringLiteral("Internal error: itemSheet->multitabGroup() != this");
        return false;
    }
    const QString oldName = sheet->itemName();
    if (oldName == newName) {
        error = loadString("strRenameItemSameName");
        return false;
    }
    if (itemSheet(0, newName)) {
        error = loadString("strDuplicateMOItem").arg(newName);
        return false;
    }
    const int n = sheetsPerItem();
    std::vector<CQstSheet*> renamed;
    // Collected before the maps change, since the loop below replaces the old key. An entry may be
    // null, and that template is then skipped.
    for (int k = 0; k < n; ++k)
        renamed.push_back(itemSheet(k, oldName));
    CQstWorkbook* workbook = qst()->workbook();
    // The item's own sheets count: a change of letter case alone yields the same sheet names.
    for (int k = 0; k < n; ++k) {
        // The new names are tested before the first rename, so a conflict leaves the item as it
        // was.
        if (workbook->sheetByName(itemSheetName(k, newName), nullptr)) {
            error = loadString("strCannotRenameMOItemGlobalConflict");
            return false;
        }
    }
    workbook->beginUpdate();
    for (int k = 0; k < n; ++k) {
        CQstSheet* item = renamed[size_t(k)];
        if (!item)
            continue;
        workbook->renameSheet(item, itemSheetName(k, newName), nullptr, true);
        item->setMultitabItem(newName, item->itemIndex());
        auto& map = m_itemSheetMaps[size_t(k)];
        map.remove(oldName);
        map.insert(newName, item);
    }
    workbook->endUpdate(RecalcAll, false);
    return true;
}

namespace {

bool isSheetReferenceToken(const CFormulaToken& token)
{
    return token.type == CFormulaToken::CellToken || token.type == CFormulaToken::RangeToken;
}

// Compiles the text for the cell in place of its formula, keeping the binding.
bool replaceBoundFormula(const Cell& cell, const QString& text, const CFormula& previous,
                         const CFormula* linked)
{
    CWorkbook* workbook = cell.sheet->workbook();
    // fresh owns the new formula until it has parsed, so a failure frees it and leaves the cell's
    // formula in place. The linked formula must be carried over: without it addItemToFormula would
    // refuse the cell when the next item is added.
    auto fresh = std::make_unique<CFormula>(workbook, cell.sheet, cell.address);
    if (!CFormula::parse(*fresh, text, LanguageEN, workbook->invariantCulture(), false))
        return false;
    fresh->setLinkedFormula(linked);
    fresh->setMultitabGroup(previous.multitabGroup());
    CFormula* holder = fresh.release();
    cell.setFormula(holder);
    return true;
}

} // namespace

// Appends to each multi-sheet call of the current formula the arguments of the same call in the
// linked formula, with template sheets replaced by the new item's. With template Data, linked
// F(Data!A1) and current F(Y1!A1,Y2!A1), adding Y3 gives F(Y1!A1,Y2!A1,Y3!A1).
bool CQstMultitabGroup::addItemToFormula(const Cell& cell, const QString& itemName, QString& error)
{
    const CFormula* formula = cell.sheet ? cell.formula() : nullptr;
    const CFormula* linked = formula ? formula->linkedFormula() : nullptr;
    const CFormatSettings& settings = qst()->workbook()->invariantCulture();
    const QString linkedText = linked ? linked->toString(settings, LanguageEN, true) : QString();
    // Set in advance so that each refusal below carries a text. It stays after a success too, so
    // callers must go by the result.
    error = loadString("strInvalidFormula").arg(linkedText);
    if (!linked)
        return false;

    CFormulaTokenizer templateTokenizer;
    if (!templateTokenizer.tokenize(linkedText, settings, false))
        return false;
    const FormulaTokenList& t = templateTokenizer.tokens();
    // The c-th list holds the c-th multi-sheet call's arguments and its closing parenthesis.
    std::vector<FormulaTokenList> templateArguments;
    for (size_t i = 0; i < t.size(); ++i) {
        if (!t[i].hasMultiSheetPrefix())
            continue;
        if (i + 2 >= t.size() || !t[i + 1].isOperator(CFormulaToken::OpenParen))
            return false;
        FormulaTokenList arguments;
        int depth = 1;
        // depth starts at 1 for the parenthesis at i + 1. The one that brings it to 0 is still
        // stored, and later closes the rebuilt call.
        for (size_t j = i + 2; j < t.size() && depth > 0; ++j) {
            if (t[j].isOperator(CFormulaToken::OpenParen))
                ++depth;
            else if (t[j].isOperator(CFormulaToken::CloseParen))
                --depth;
            arguments.push_back(t[j]);
        }
        templateArguments.push_back(std::move(arguments));
    }

    CFormulaTokenizer tokenizer;
    if (!tokenizer.tokenize(formula->toString(settings, LanguageEN, true), settings, false))
        return false;
    const FormulaTokenList& f = tokenizer.tokens();
    QString output;
    size_t call = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        const CFormulaToken& token = f[i];
        if (i == 0 && token.isOperator(CFormulaToken::Equal))
            continue;
        if (!token.hasMultiSheetPrefix()) {
            output += token.toString(settings);
            continue;
        }
        output += token.toString(settings) + QLatin1Char('(');
        bool closed = false;
        int depth = 1;
        // Steps over the opening parenthesis, which is already written. The closing one ends the
        // loop unwritten so that the new arguments fit in before it; i stays on it and the outer
        // loop moves past.
        for (i += 2; i < f.size(); ++i) {
            if (f[i].isOperator(CFormulaToken::OpenParen)) {
                ++depth;
            } else if (f[i].isOperator(CFormulaToken::CloseParen) && --depth == 0) {
                closed = true;
                break;
            }
            output += f[i].toString(settings);
        }
        // Calls are paired by position, so the formula may not have more multi-sheet calls than
        // its linked formula.
        if (!closed || call >= templateArguments.size())
            return false;
        CFormulaToken separator;
        separator.type = CFormulaToken::Operator;
        separator.kind = CFormulaToken::ListSeparator;
        output += separator.toString(settings);
        for (const CFormulaToken& argument : templateArguments[call]) {
            const int k = isSheetReferenceToken(argument) ? templateIndexOf(argument.text) : -1;
            CQstSheet* sheet = k >= 0 ? itemSheet(k, itemName) : nullptr;
            if (!sheet) {
                output += argument.toString(settings);
                continue;
            }
            CFormulaToken moved = argument;
            moved.text = sheet->name();
            output += moved.toString(settings);
        }
        ++call;
    }
    return replaceBoundFormula(cell, QStringLiteral("=") + output, *formula, linked);
}

// Works on the current formula, where the items' sheets are named, and rebuilds each multi-sheet
// call from its split arguments. The linked formula is passed on unchanged, so items can still be
// added afterwards.
bool CQstMultitabGroup::removeItemFromFormula(const Cell& cell, const std::vector<CQstSheet*>& deletedSheets,
                                              QString& error)
{
    const CFormula* formula = cell.sheet ? cell.formula() : nullptr;
    const CFormatSettings& settings = qst()->workbook()->invariantCulture();
    const QString text = formula ? formula->toString(settings, LanguageEN, true) : QString();
    error = loadString("strInvalidFormula").arg(text);
    if (!formula)
        return false;
    CFormulaTokenizer tokenizer;
    if (!tokenizer.tokenize(text, settings, false))
        return false;
    const FormulaTokenList& f = tokenizer.tokens();
    const auto namesDeletedSheet = [&deletedSheets](const CFormulaToken& token) {
        if (token.text.isEmpty())
            return false;
        for (const CQstSheet* sheet : deletedSheets) {
            if (sheet->name().compare(token.text, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    CFormulaToken separator;
    separator.type = CFormulaToken::Operator;
    separator.kind = CFormulaToken::ListSeparator;

    QString output;
    for (int i = 0; i < int(f.size()); ++i) {
        const CFormulaToken& token = f[size_t(i)];
        if (i == 0 && token.isOperator(CFormulaToken::Equal))
            continue;
        output += token.toString(settings);
        if (!token.hasMultiSheetPrefix())
            continue;
        if (++i >= int(f.size()))
            return false;
        output += f[size_t(i)].toString(settings);
        if (!f[size_t(i)].isOperator(CFormulaToken::OpenParen))
            return false;
        // The outer loop relies on i standing at the call's closing parenthesis after this: that
        // parenthesis is written by hand below, and the next step moves past it.
        std::vector<FormulaTokenList> arguments = tokenizer.splitCallArguments(i);
        if (arguments.empty())
            return false;
        for (size_t a = 0; a < arguments.size(); ++a) {
            if (std::any_of(arguments[a].begin(), arguments[a].end(), namesDeletedSheet)) {
                arguments.erase(arguments.begin() + std::ptrdiff_t(a));
                break;
            }
        }
        for (size_t a = 0; a < arguments.size(); ++a) {
            if (a > 0)
                output += separator.toString(settings);
            for (const CFormulaToken& argumentToken : arguments[a])
                output += argumentToken.toString(settings);
        }
        output += QLatin1Char(')');
    }
    return replaceBoundFormula(cell, QStringLiteral("=") + output, *formula, formula->linkedFormula());
}

} // namespace KS
