/*
 * Carries out the work on a workbook as a whole: it sets up the culture, owns the sheets with
 * their names and indexes, and passes events on to the view and the installed callbacks. Changes
 * run inside update brackets that nest by m_updateCount, and closing the outermost one with
 * endUpdate() recalculates once. Changes to sheets or names must also reach the dependency index,
 * which files formulas by pointer and relies on what names resolve to. Many handlers for input and
 * cell controls have plain bodies here that accept the input or return an empty state.
 */
#include "sheet/workbook/workbook.h"

#include "sheet/drawing/base_image.h"
#include "sheet/io/cell_comment.h"
#include "sheet/numfmt/format_settings_repository.h"
#include "sheet/numfmt/number_format_table.h"
#include "sheet/rules/hyperlink.h"
#include "sheet/value/a1_reference.h"
#include "sheet/workbook/data_source.h"
#include "sheet/workbook/dependency_index.h"
#include "sheet/workbook/pivot_filter_target.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <QLocale>

namespace KS {

namespace {

FormulaLanguage languageFromCulture(const QString& cultureName)
{
    // The position in this list is the enum value, so both must keep the same order. "pt-BR" gives
    // index 8; a language not listed, such as "ja-JP", falls back to English.
    static const char* const prefixes[] = {"en", "da", "nl", "fi", "fr", "de", "it", "no", "pt", "es", "sv"};
    const QString two = cultureName.left(2).toLower();
    for (int i = 0; i < kFormulaLanguageCount; ++i) {
        if (two == QLatin1String(prefixes[i]))
            return FormulaLanguage(i);
    }
    return LanguageEN;
}

} // namespace

CWorkbook::CWorkbook(const QString& cultureName)
    : m_numberFormats(this, cultureName), m_valueManager(this),
      m_conditionalFormats(this, &m_styleCache.derivedStyles), m_conditioningManager(this),
      m_services(services()), m_dependencyIndex(std::make_unique<CDependencyIndex>(this)),
      m_commentPool(std::make_unique<CommentPool>())
{
    m_nameIndex.reserve(16);
    const QString name = cultureName.isEmpty()
                             ? QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'))
                             : cultureName;
    m_language = languageFromCulture(name);
    m_culture = formatSettingsRepository().formatSettings(name);
    // A no-break space between thousands prints as a plain space.
    if (m_culture.m_ThousandSeparator == QChar(0x00A0))
        m_culture.m_ThousandSeparator = QLatin1Char(' ');
    m_culture.m_Locale.setNumberOptions(m_culture.m_Locale.numberOptions() | QLocale::OmitGroupSeparator);
    m_invariantCulture = formatSettingsRepository().formatSettings(QStringLiteral("en-US"));
    m_invariantCulture.m_Locale.setNumberOptions(m_invariantCulture.m_Locale.numberOptions() |
                                                 QLocale::OmitGroupSeparator);
    // setCulture() copies the settings, so it must come after the separator and locale options are
    // in place.
    m_valueManager.setCulture(m_culture, m_language);
    m_numberFormats.setPlainConventions(m_culture, m_language);
    m_defaultFont.setPointSizeF(8 * 4.0 / 3.0);
    static const QRgb accents[] = {0x4F81BD, 0xC0504D, 0x9BBB59, 0x8064A2, 0x4BACC6, 0xF79646};
    // Fills theme slots 4 to 9 with the six accents; the other slots are not touched here.
    for (int i = 0; i < 6; ++i)
        m_themeColors[4 + i].setRgb(qRed(accents[i]), qGreen(accents[i]), qBlue(accents[i]));
}

CWorkbook::~CWorkbook()
{
    // clear() sends beginUpdate and endUpdate to the view if one is set, so m_view must be null or
    // still alive at this point.
    clear();
}

CSheet* CWorkbook::createSheet()
{
    // The caller takes ownership; insertSheet() hands the pointer to m_sheets, which deletes it
    // later.
    return new CSheet(this);
}

QColor CWorkbook::cellBackgroundColor(int, int) const
{
    return m_backgroundColor;
}

bool CWorkbook::findName(const QString& name, CSheet* contextSheet, DefinedNameInfo& info) const
{
    const CDefinedName* found = nullptr;
    QString sheetName;
    int bang = -1;
    // A name such as "Sheet2!Rate" is looked up in that sheet's own table only; an unknown sheet
    // or name there does not fall back to the workbook's names. A leading "!" has no sheet before
    // it and takes the other branch.
    if (name.indexOf(QLatin1Char('!')) > 0 && splitSheetPrefix(name, sheetName, bang)) {
        CSheet* scope = sheetByName(sheetName, nullptr);
        const auto table = m_sheetNames.find(scope);
        if (scope && table != m_sheetNames.end())
            found = table->second->find(name.mid(bang + 1));
    } else {
        // The sheet's own names hide workbook names of the same spelling.
        const auto table = m_sheetNames.find(contextSheet);
        if (contextSheet && table != m_sheetNames.end())
            found = table->second->find(name);
        if (!found)
            found = m_names.find(name);
    }
    if (!found)
        return false;
    info.kind = found->kind() == CDefinedName::KindReference ? NameKindReference
                : found->kind() == CDefinedName::KindFormula ? NameKindFormula
                                                             : NameKindConstant;
    if (found->reference())
        info.reference = *found->reference();
    info.definedName = found;
    return true;
}

namespace {

// Sheets or names changed what references resolve to. While no formula is filed,
// a complete index holds nothing that could have gone stale.
void referenceTargetsChanged(CDependencyIndex& index)
{
    if (index.formulaCount() > 0)
        index.markIncomplete();
}

} // namespace

CDefinedNameTable& CWorkbook::names()
{
    // Changes made through the returned reference cannot be noticed here, so the index is marked
    // before the table is handed out.
    m_dependencyIndex->markIncomplete();
    return m_names;
}

CDefinedNameTable& CWorkbook::sheetNames(const CSheet* sheet)
{
    // Names resolve references: a caller that may change them makes the index rebuild.
    referenceTargetsChanged(*m_dependencyIndex);
    std::unique_ptr<CDefinedNameTable>& table = m_sheetNames[sheet];
    // Tables are made on first request; findName() only looks and copes with a sheet that has
    // none.
    if (!table)
        table = std::make_unique<CDefinedNameTable>();
    return *table;
}

// The index files formulas by pointer, so they must leave it before their sheet is deleted.
void CWorkbook::forgetSheetFormulas(CSheet* sheet)
{
    sheet->store().formulas.forEach(
        [&](CellAddress, CFormula* formula) { m_dependencyIndex->removeFormula(formula); });
}

CSheet* CWorkbook::sheetByName(const QString& name, CSheet* context) const
{
    // An empty name means the sheet the caller passes as context, which may be null.
    if (name.isEmpty())
        return context;
    // From 30 sheets on the hash is used; below that the list is walked. Both have to find sheets
    // by name, which is why inserts, renames and removals keep m_nameIndex current.
    if (sheetCount() >= 30)
        return m_nameIndex.value(nameKey(name), nullptr);
    for (CSheet* s : sheetList()) {
        if (s->name().compare(name, Qt::CaseInsensitive) == 0)
            return s;
    }
    return nullptr;
}

int CWorkbook::sheetIndex(const CSheet* sheet) const
{
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        if (m_sheets[i].get() == sheet)
            return int(i);
    }
    return -1;
}

void CWorkbook::log(int, const QString&) {}

void CWorkbook::fillCompleter(const Cell&, QObject*) {}

void CWorkbook::fillComboBox(const Cell& cell, QObject* combo)
{
    QStringList items;
    int current = -1;
    if (CDataSource* source = cell.sheet ? cell.dataSource() : nullptr) {
        items = source->listValues(cell);
        current = int(items.indexOf(cell.sheet->cellEditText(cell.column(), cell.row())));
    }
    // Runs even without a data source, with no items and -1 for no current choice. indexOf also
    // gives -1 when the cell's text is not in the list.
    if (m_services.comboFiller)
        m_services.comboFiller(combo, items, current);
}

void CWorkbook::showPivotFilter(const Cell& cell, IPivotFilterPopup* popup)
{
    if (!popup || !cell.sheet)
        return;
    if (const CPivotCellInfo* header = cell.pivotHeader())
        popup->load(header->filterField(), cell);
}

bool CWorkbook::acceptCellInput(const Cell&, const QString&, QString&)
{
    return true;
}

void CWorkbook::pivotFilterChanged(const Cell&, const QString&) {}

std::pair<int, int> CWorkbook::radioGroupState(CSheet*, int, int)
{
    return {0, 0};
}

RadioGroupItems CWorkbook::radioGroupItems(CSheet*, int, int)
{
    return RadioGroupItems();
}

CheckBoxState CWorkbook::checkBoxState(CSheet*, int, int)
{
    return CheckBoxState();
}

std::pair<int, int> CWorkbook::attachmentLayout(CSheet*, int, int, const QRect&, const QFont&, int)
{
    return {0, 0};
}

ScrollBarState CWorkbook::scrollBarState(CSheet*, int, int)
{
    return ScrollBarState();
}

std::vector<QRect> CWorkbook::attachmentPartRects(CSheet*, int, int, const QRect&, int, const QFont&)
{
    return {};
}

bool CWorkbook::hasDropDownList(const Cell& cell) const
{
    // Answers no while an update bracket is open, before the cell's data source is asked for.
    return m_updateCount == 0 && cell.sheet && cell.address != 0 && cell.dataSource() != nullptr;
}

RangeRef CWorkbook::dataSourceAskQst(CSheet*, const QString&)
{
    return RangeRef();
}

void CWorkbook::paintCellControl(QPainter*, QFont*, const QRect&, CSheet*, int, int, int) {}

bool CWorkbook::isCellInError(const Cell& cell) const
{
    if (m_updateCount > 0 || !cell.sheet)
        return false;
    // Result 1 is taken as a broken rule, as in invalidCells().
    return CValidationConstraint::checkCell(cell.sheet->validations(), cell.address) == 1;
}

void CWorkbook::activeSheetChanged(CSheet* sheet, bool flag)
{
    if (activeSheetCallback)
        activeSheetCallback(sheet, flag);
}

void CWorkbook::notifyChanged()
{
    if (m_view)
        m_view->refreshScrollBars();
    if (changedCallback)
        changedCallback();
}

bool CWorkbook::showSheetMenu(CSheet* sheet)
{
    return sheetMenuCallback ? sheetMenuCallback(sheet) : false;
}

void CWorkbook::showCellMenu(const Cell& cell)
{
    if (cellMenuCallback && cell.sheet && cell.address != 0)
        cellMenuCallback(cell);
}

bool CWorkbook::acceptListChoice(const Cell&, int index, QString&)
{
    // Refuses a negative index, the value fillComboBox() uses for no choice.
    return index >= 0;
}

bool CWorkbook::acceptCheckBoxInput(const Cell&, int, QString&)
{
    return true;
}

bool CWorkbook::attachmentClicked(const Cell&, int, int, int)
{
    return true;
}

bool CWorkbook::hyperlinkClicked(const Cell&)
{
    return true;
}

int CWorkbook::acceptScrollBarInput(const Cell&, int, ScrollBarState&, QString&, double)
{
    return 1;
}

bool CWorkbook::headerItemChanged(CHeaderModel*, int)
{
    return true;
}

bool CWorkbook::headerChanged(CHeaderModel*)
{
    return true;
}

void CWorkbook::warn(IWorkbookView* view, const QString& text)
{
    if (m_services.warningBox)
        m_services.warningBox(view, text);
    else
        log(1, text);
}

bool CWorkbook::hasSheetConditioning(CSheet* sheet)
{
    return m_conditioningManager.hasSheetConditioning(sheet);
}

void CWorkbook::beginBracket()
{
    ++m_updateCount;
    // Cleared only when the outermost bracket opens, so nested brackets add their cells to the
    // same set.
    if (m_updateCount == 1)
        m_dirtyCells.clear();
    if (m_view)
        m_view->beginUpdate();
}

// Closes a bracket without recalculating, for clear() and a failed load(), where there is nothing
// worth computing.
void CWorkbook::endBracketQuietly()
{
    if (m_updateCount > 0)
        --m_updateCount;
    if (m_view)
        m_view->endUpdate();
}

void CWorkbook::clear()
{
    beginBracket();
    m_listValueCache.clear();
    m_nameIndex.clear();
    // Formulas leave the index before their sheets delete them.
    m_dependencyIndex->clear();
    // Cached range copies are keyed by sheet pointers, so they go before the sheets do.
    m_valueManager.clear();
    m_names.clear();
    m_sheetNames.clear();
    deleteBackToFront(m_sheets);
    deleteBackToFront(m_removedSheets);
    m_packageImages.clear();
    // Popping from the back destroys the caches last to first; a vector's own clear() promises no
    // order.
    while (!m_pivotCaches.empty())
        m_pivotCaches.pop_back();
    m_styleCache.clear();
    m_tableStyles.reset();
    // Cells pointing into the pool went with their sheets.
    m_commentPool->clear();
    m_dirtyCells.clear();
    m_activeIndex = -1;
    endBracketQuietly();
}

CSheet* CWorkbook::insertSheet(const QString& name, int index)
{
    CSheet* sheet = createSheet();
    // An index outside the current list, such as -1 or the sheet count, appends the sheet.
    if (index >= 0 && index < sheetCount())
        m_sheets.emplace(m_sheets.begin() + index, sheet);
    else
        m_sheets.emplace_back(sheet);
    // Comes after the sheet is in the list, because setSheetName() registers an unchanged name
    // only for a listed sheet.
    setSheetName(name, sheet, false);
    if (viewShown())
        m_view->rebuildTabs();
    return sheet;
}

void CWorkbook::eraseNameEntry(CSheet* sheet)
{
    // Uses the name the sheet still has, so callers must run this before setName().
    const QString key = nameKey(sheet->name());
    auto it = m_nameIndex.find(key);
    // When sheets share a name the entry may belong to another one, and is then left alone.
    if (it == m_nameIndex.end() || it.value() != sheet)
        return;
    m_nameIndex.erase(it);
    // Another sheet of the same name keeps the entry.
    for (CSheet* s : sheetList()) {
        if (s != sheet && nameKey(s->name()) == key) {
            m_nameIndex.insert(key, s);
            break;
        }
    }
}

void CWorkbook::setSheetName(const QString& name, CSheet* sheet, bool notifyView)
{
    // References by sheet name may now find another sheet, or one at last.
    referenceTargetsChanged(*m_dependencyIndex);
    if (sheet->name().compare(name, Qt::CaseInsensitive) != 0) {
        eraseNameEntry(sheet);
        sheet->setName(name);
        const QString key = nameKey(name);
        if (!m_nameIndex.contains(key))
            m_nameIndex.insert(key, sheet);
        if (viewShown() && notifyView)
            m_view->updateTab(sheet);
        return;
    }
    // Reached when the name is unchanged or differs in case only, as from "data" to "Data". The
    // key is added if it was missing, but not for a sheet outside the list.
    sheet->setName(name);
    if (!m_nameIndex.contains(nameKey(name)) && sheetIndex(sheet) >= 0)
        m_nameIndex.insert(nameKey(name), sheet);
    if (viewShown())
        m_view->updateTab(sheet);
}

void CWorkbook::removeSheet(CSheet* sheet, int mode)
{
    // A sheet not in the list, including one already moved to m_removedSheets, is left alone.
    const int index = sheetIndex(sheet);
    if (index < 0)
        return;
    CSheet* shownBefore = activeSheet();
    beginUpdate();
    // Kept alive until the end: the sheet is forgotten below before it goes.
    std::unique_ptr<CSheet> owned = std::move(m_sheets[size_t(index)]);
    // The sheet leaves the list before eraseNameEntry() looks for another sheet of that name.
    m_sheets.erase(m_sheets.begin() + index);
    eraseNameEntry(sheet);
    referenceTargetsChanged(*m_dependencyIndex);
    // Forget the removed sheet's pending cells.
    for (auto it = m_dirtyCells.begin(); it != m_dirtyCells.end();) {
        // The set is keyed by sheet pointer, which would otherwise outlive the sheet. erase()
        // returns the next element, so the loop must not advance again after it.
        it = it->first == sheet ? m_dirtyCells.erase(it) : std::next(it);
    }
    forgetSheetFormulas(sheet);
    // Mode 1 keeps the sheet and its names alive in m_removedSheets; other modes destroy both now.
    if (mode == 1) {
        m_removedSheets.push_back(std::move(owned));
    } else {
        m_sheetNames.erase(sheet);
        owned.reset();
    }
    // Tested after the sheet has gone, since its removal may be what leaves a cache orphaned.
    m_pivotCaches.erase(
        std::remove_if(m_pivotCaches.begin(), m_pivotCaches.end(),
                       [](const std::shared_ptr<CBasePivotCache>& cache) { return cache->isOrphan(); }),
        m_pivotCaches.end());
    if (m_activeIndex >= sheetCount()) {
        // Removing the last of three sheets while it is active leaves index 2 past the end: it
        // becomes 1, or 0 if sheet 1 is hidden, and -1 when no visible sheet is found.
        m_activeIndex = sheetCount() - 1;
        while (m_activeIndex >= 0 && m_sheets[size_t(m_activeIndex)]->isHidden())
            --m_activeIndex;
    }
    endUpdate(RecalcAll, false);
    if (viewShown())
        m_view->rebuildTabs();
    CSheet* shownAfter = activeSheet();
    // Only the addresses are compared, as the sheet behind shownBefore may already be deleted.
    if (shownAfter != shownBefore) {
        activeSheetChanged(shownAfter, true);
        if (changedCallback)
            changedCallback();
    }
}

void CWorkbook::renameSheet(CSheet* sheet, const QString& newName, const std::vector<CSheet*>* sheets,
                            bool renameReferences)
{
    const QString oldName = sheet->name();
    if (m_view)
        m_view->beginUpdate();
    // The sheet takes its new name first, so the recalculation at the end of
    // renameSheetReferences() finds it under the name the formulas then use.
    setSheetName(newName, sheet, true);
    if (m_view)
        m_view->endUpdate();
    if (renameReferences)
        renameSheetReferences(oldName, newName, sheets);
}

void CWorkbook::renameSheetReferences(const QString& oldName, const QString& newName,
                                      const std::vector<CSheet*>* sheets)
{
    // Sheet lookup ignores case, so a change of case alone breaks no reference.
    if (oldName.compare(newName, Qt::CaseInsensitive) == 0)
        return;
    // A null list means all sheets. A given list limits only the loop below; workbook names and
    // pivot caches are renamed either way.
    const std::vector<CSheet*> own = sheets ? std::vector<CSheet*>() : std::vector<CSheet*>(sheetList());
    const std::vector<CSheet*>& list = sheets ? *sheets : own;
    referenceTargetsChanged(*m_dependencyIndex);
    beginUpdate();
    // Names first: formulas, rules and data sources that use a name read the sheet through it.
    m_names.renameSheet(oldName, newName);
    for (const std::shared_ptr<CBasePivotCache>& cache : m_pivotCaches)
        cache->renameSheet(oldName, newName);
    for (CSheet* s : list) {
        for (CBaseDrawing* chart : s->chartDrawings())
            chart->renameSheet(oldName, newName);
        s->store().formulas.forEach(
            [&](CellAddress, CFormula* formula) { formula->renameSheet(oldName, newName); });
        for (CHyperlink* link : s->hyperlinks())
            link->renameSheet(oldName, newName);
        for (LockFormulaEntry* rule : s->lockRules())
            rule->renameSheet(oldName, newName);
        for (CDataSource* source : s->dataSources())
            source->renameSheet(oldName, newName);
        for (CValidationConstraint* constraint : s->validations().constraints())
            constraint->renameSheet(oldName, newName);
        s->store().conditionings.forEach([&](CellAddress, ConditioningList* conditionings) {
            for (CConditioning* c : *conditionings)
                c->renameSheet(oldName, newName);
        });
        const auto local = m_sheetNames.find(s);
        if (local != m_sheetNames.end())
            local->second->renameSheet(oldName, newName);
    }
    endUpdate(RecalcAll, true);
}

void CWorkbook::setSheetState(CSheet* sheet, int state)
{
    if (state == sheet->stateMask())
        return;
    // Without a shown view no replacement sheet is picked, and even the last visible sheet can be
    // hidden.
    if (!viewShown()) {
        sheet->setStateMask(state);
        return;
    }
    const int hiding = CSheet::StateHidden | CSheet::StateHiddenByConditioning;
    if ((state & hiding) && !sheet->isHidden()) {
        // The search from both ends meets the same sheet only when no other one is visible; hiding
        // that sheet is refused.
        if (firstVisibleSheet(false) == sheet && firstVisibleSheet(true) == sheet)
            return;
        if (sheet == activeSheet()) {
            // Asked before the state changes, since firstVisibleSheet() skips hidden sheets. With
            // A, B and C visible, hiding the active B moves to C, and hiding the active C moves to
            // B.
            const bool wasLast = firstVisibleSheet(true) == sheet;
            sheet->setStateMask(state);
            const int at = m_activeIndex;
            CSheet* choice = nullptr;
            if (wasLast) {
                for (int i = at - 1; i >= 0 && !choice; --i)
                    choice = m_sheets[size_t(i)]->isHidden() ? nullptr : m_sheets[size_t(i)].get();
            } else {
                for (int i = at + 1; i < sheetCount() && !choice; ++i)
                    choice = m_sheets[size_t(i)]->isHidden() ? nullptr : m_sheets[size_t(i)].get();
            }
            if (choice)
                setActiveSheet(choice);
            m_view->rebuildTabs();
            return;
        }
    }
    sheet->setStateMask(state);
    m_view->rebuildTabs();
}

CSheet* CWorkbook::firstVisibleSheet(bool fromEnd) const
{
    const int n = sheetCount();
    for (int k = 0; k < n; ++k) {
        CSheet* s = m_sheets[size_t(fromEnd ? n - 1 - k : k)].get();
        if (!s->isHidden())
            return s;
    }
    return nullptr;
}

bool CWorkbook::setActiveSheet(CSheet* sheet)
{
    const int index = sheetIndex(sheet);
    if (m_sheets.empty() || index < 0 || index == m_activeIndex)
        return false;
    // Set before the callbacks, so a listener that asks activeSheet() gets the new one.
    m_activeIndex = index;
    activeSheetChanged(sheet, true);
    if (viewShown()) {
        m_view->refreshTabBar();
        m_view->refresh();
    }
    if (changedCallback)
        changedCallback();
    return true;
}

CSheet* CWorkbook::activeSheet() const
{
    return m_activeIndex >= 0 && m_activeIndex < sheetCount() ? m_sheets[size_t(m_activeIndex)].get()
                                                              : nullptr;
}

bool CWorkbook::setActiveSheetIndex(int index)
{
    if (index == m_activeIndex)
        return false;
    // Stored as given: when it matches no sheet, activeSheet() answers null and the callback gets
    // that null.
    m_activeIndex = index;
    activeSheetChanged(activeSheet(), true);
    if (viewShown()) {
        m_view->refreshTabBar();
        m_view->refresh();
    }
    if (changedCallback)
        changedCallback();
    return true;
}

IWorkbookView* CWorkbook::createView(QWidget* parent)
{
    if (!m_services.viewFactory)
        return nullptr;
    m_view = m_services.viewFactory(this, parent);
    if (m_view)
        m_view->hideView();
    return m_view;
}

void CWorkbook::refreshView()
{
    if (m_view)
        m_view->refresh();
}

bool CWorkbook::isViewEditing() const
{
    return m_view && m_view->isEditorOpen();
}

bool CWorkbook::goToCell(const Cell& cell)
{
    if (!m_view || m_view->isEditorOpen() || !cell.sheet || cell.sheet->isHidden())
        return false;
    // setActiveSheet() returns false for a sheet that is already active, so that case is ruled out
    // first.
    if (cell.sheet != activeSheet() && !setActiveSheet(cell.sheet))
        return false;
    return m_view->setCurrentCell(cell.column(), cell.row());
}

void CWorkbook::nextSheet()
{
    if (m_view)
        m_view->activateNextTab();
}

void CWorkbook::previousSheet()
{
    if (m_view)
        m_view->activatePreviousTab();
}

void CWorkbook::focusView()
{
    if (m_view)
        m_view->focusSheetView();
}

void CWorkbook::pasteAtSelection(CSheet* sheet, bool mode)
{
    if (!sheet || isViewEditing() || m_updateCount > 0)
        return;
    // Needs one single selected block whose first cell is not in a hidden row or column; otherwise
    // nothing is pasted and no message is given.
    const std::vector<CellRange>& ranges = sheet->selection().ranges();
    if (ranges.size() != 1)
        return;
    const Cell target{sheet, ranges.front().first};
    if (!sheet->columns().entry(target.column()).isVisible() ||
        !sheet->rows().entry(target.row()).isVisible())
        return;
    importCells(target, mode ? 1 : 0);
}

bool CWorkbook::renderToPng(QIODevice* device, int width, double scale)
{
    if (!device || !m_view || m_view->isEditorOpen() || m_updateCount > 0)
        return false;
    return m_view->renderToPixmap(width, scale).save(device, "PNG");
}

int CWorkbook::beginUpdate()
{
    beginBracket();
    return m_updateCount;
}

int CWorkbook::endUpdate(int mode, bool rebuild)
{
    // Two beginUpdate() calls need two ends: the first only lowers the count, the second
    // recalculates with its own mode, and the mode given to the inner one is not used. Called with
    // no open bracket, it recalculates at once.
    if (m_updateCount <= 0) {
        recalc(mode, rebuild);
    } else if (--m_updateCount == 0) {
        recalc(mode, rebuild);
    }
    // Comes after the recalculation, so the view is released with the new values in place.
    if (m_view)
        m_view->endUpdate();
    return m_updateCount;
}

void CWorkbook::markCellDirty(const Cell& cell)
{
    m_dirtyCells.insert(qMakePair(cell.sheet, cell.address));
}

bool CWorkbook::isCellDirty(const Cell& cell) const
{
    return m_dirtyCells.contains(qMakePair(cell.sheet, cell.address));
}

namespace {

CWorkbook::Services& installedServices()
{
    // A local static exists from the first call on, so services can be installed before a workbook
    // is made.
    static CWorkbook::Services services;
    return services;
}

} // namespace

void CWorkbook::installServices(const Services& services)
{
    installedServices() = services;
    // Pictures sit below the workbook and keep their own copy of the converter.
    CBaseImage::setEmfConverter(services.emfToSvg);
}

const CWorkbook::Services& CWorkbook::services()
{
    return installedServices();
}

int CWorkbook::load(const QString& path)
{
    clear();
    m_flags |= ViewUpdatesSuspended;
    // Holds back recalculation while the reader fills the sheets; the endUpdate() below closes
    // this bracket.
    beginBracket();
    QElapsedTimer timer;
    timer.start();
    // Without an installed reader nothing can be read.
    const int code = m_services.fileReader ? m_services.fileReader(this, path) : -1;
    log(LogTime, QStringLiteral("Loading '%1' took %2 ms.").arg(path).arg(timer.elapsed()));
    m_packageImages.clear();
    // A failed read may leave half a workbook. The bracket is closed and everything cleared, a
    // single sheet is added and made active, and a new bracket is opened so that endUpdate() below
    // still has its partner.
    if (code != 0) {
        endBracketQuietly();
        clear();
        insertSheet(QStringLiteral("Feuil1"), -1);
        beginBracket();
        m_activeIndex = 0;
    }
    if (m_view)
        m_view->rebuildTabs();
    endUpdate(RecalcAll, false);
    m_flags &= quint8(~ViewUpdatesSuspended);
    return code;
}

int CWorkbook::save(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    // -1 stands for no installed writer; any code but 0 counts as a failure.
    const int code = m_services.fileWriter ? m_services.fileWriter(this, path) : -1;
    if (code != 0)
        log(LogError, QStringLiteral("File cannot be opened for saving."));
    else
        log(LogTime, QStringLiteral("Saving '%1' took %2 ms.").arg(path).arg(timer.elapsed()));
    return code;
}

// Cells come sheet by sheet in the order the map visits them, unlike collectValueErrors(), which
// sorts them. Other errors, such as #DIV/0!, are left out.
std::vector<Cell> CWorkbook::errorCells() const
{
    std::vector<Cell> out;
    for (CSheet* s : sheetList()) {
        s->store().values.forEach([&](CellAddress key, const CValue& v) {
            if (!v.isError())
                return;
            const int code = v.errorCode();
            if (code == ErrorSyntax || code == ErrorName || code == ErrorRef || code == ErrorCircle ||
                code == ErrorParam)
                out.push_back(Cell{s, key});
        });
    }
    return out;
}

std::vector<InvalidCell> CWorkbook::invalidCells() const
{
    std::vector<InvalidCell> out;
    for (CSheet* s : sheetList()) {
        s->store().validations.forEach([&](CellAddress key, CValidationConstraint* constraint) {
            const Cell cell{s, key};
            int rule = -1;
            if (constraint->checkAt(cell, rule) == 1)
                out.push_back(InvalidCell{cell, constraint, rule});
        });
    }
    return out;
}

int CWorkbook::formulaCount() const
{
    int n = 0;
    for (CSheet* s : sheetList())
        n += int(s->store().formulas.count());
    return n;
}

int CWorkbook::valueCount() const
{
    int n = 0;
    for (CSheet* s : sheetList())
        n += int(s->store().values.count());
    return n;
}

} // namespace KS
