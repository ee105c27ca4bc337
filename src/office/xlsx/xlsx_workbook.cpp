/*
 * Loads the workbook part and then the sheets, names and pivot caches it leads to. Relationships
 * are read first, since the workbook part refers to sheets and caches by relationship id, and its
 * parse writes each sheet's name, position and visibility back into them. Whatever needs finished
 * sheets is parked in pending lists during that parse. Afterwards the order is fixed: create the
 * sheets, attach sheet-local names, load pivot caches, read the sheet contents, and finally choose
 * the active sheet and selection.
 */
#include "office/xlsx/xlsx_package_readers.h"
#include "office/xlsx/xlsx_reader.h"
#include "sheet/pivot/pivot_cache_definition.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/spreadsheetml_vocabulary.h"
#include "sheet/workbook/defined_name.h"
#include "sheet/workbook/workbook.h"

#include <algorithm>

namespace KS {

namespace {

using CSAXWorkbookReaderState = int;

// The workbook part: sheets, pivot caches, defined names, views, oleSize.
class CSAXWorkbookReader : public CPackageSAXParser<CSAXWorkbookReaderState>
{
public:
    explicit CSAXWorkbookReader(CXLSXReader* reader) : m_reader(reader) {}

protected:
    // Works with states as positions in the name list plus 2: "definedNames" at position 2 becomes
    // state 4, the case that reads names in endElement. Everything below state 2 is not collected.
    void startElement(CSAXElement& element, bool& collect) override
    {
        static const char* const names[] = {"sheets", "pivotCaches", "definedNames", "bookViews", "oleSize"};
        int state = 0;
        if (element.isRoot) {
            state = 1;
        } else if (!states.empty() && states.back() == 1) {
            for (int i = 0; i < 5; ++i) {
                if (element.name == QLatin1String(names[i])) {
                    state = i + 2;
                    break;
                }
            }
        }
        collect = state >= 2;
        states.push_back(state);
    }

    void endElement(CSAXElement& element) override
    {
        if (states.empty())
            return;
        const int state = states.back();
        states.pop_back();
        switch (state) {
        case 2:
            readSheets(element);
            break;
        case 3:
            readPivotCaches(element);
            break;
        case 4:
            readDefinedNames(element);
            break;
        case 5:
            for (const auto& child : element.children) {
                // If there are several views the last one decides. A missing attribute gives -1,
                // which readWorkbook takes as no choice made.
                if (child->name == QLatin1String("workbookView"))
                    m_reader->activeTab = child->attributeInt(QStringLiteral("activeTab"), -1);
            }
            break;
        case 6:
            readOleSize(element);
            break;
        default:
            break;
        }
    }

private:
    // Joins each sheet element to its relationship by id and records the result in the stored
    // relationship itself. A skipped element uses up no index: of three sheets with the second
    // unresolved, the others get 0 and 1. A relationship that no element reaches keeps the index
    // it had, which readWorkbook tests for.
    void readSheets(const CSAXElement& element)
    {
        CXLSXReader& r = *m_reader;
        int counter = 0;
        for (const auto& child : element.children) {
            const QString id = child->attributeValue(QStringLiteral("id"));
            if (id.isEmpty())
                continue;
            auto found = r.relationships.find(id);
            if (found == r.relationships.end()) {
                r.log(2, QStringLiteral("Cannot find name of sheet ") + id);
                continue;
            }
            if (found->type != SML::relWorksheet) {
                r.log(2, QStringLiteral("Invalid relationShip type %1 for id %2").arg(found->type, id));
                continue;
            }
            const QString name = child->attributeValue(QStringLiteral("name"));
            found->name = name;
            found->index = counter++;
            const QString sheetState = child->attributeValue(QStringLiteral("state"));
            // Both hidden states end up as the same flag, so the difference between them is not
            // kept.
            found->visible =
                sheetState != QLatin1String("hidden") && sheetState != QLatin1String("veryHidden");
            m_names.push_back(name);
        }
    }

    void readPivotCaches(const CSAXElement& element)
    {
        CXLSXReader& r = *m_reader;
        for (const auto& child : element.children) {
            const QString id = child->attributeValue(QStringLiteral("id"));
            if (id.isEmpty())
                continue;
            auto found = r.relationships.find(id);
            if (found == r.relationships.end()) {
                r.log(2, QStringLiteral("Cannot find relation ") + id);
                continue;
            }
            // Loaded once the names and sheets exist: a cache source may be a defined name.
            if (found->type == SML::relPivotCacheDefinition)
                r.pendingPivotCaches.emplace_back(id, child->attributeUnsigned(QStringLiteral("cacheId"), 0));
            else
                r.log(2, QStringLiteral("Invalid relationShip type %1 for id %2").arg(found->type, id));
        }
    }

    void readDefinedNames(const CSAXElement& element)
    {
        CXLSXReader& r = *m_reader;
        for (const auto& child : element.children) {
            if (child->name != QLatin1String("definedName"))
                continue;
            // Receives the sheet names gathered by readSheets up to this point, so the sheets
            // element has to come before the defined names.
            std::unique_ptr<CDefinedName> name = CDefinedName::readXml(r.workbook, *child, m_names);
            if (!name)
                continue;
            // A name local to a sheet waits, because no sheet has been created yet during this
            // parse; the others go straight into the workbook's table.
            if (child->hasAttribute(QStringLiteral("localSheetId")))
                r.pendingLocalNames.push_back(std::move(name));
            else
                r.workbook->names().insert(name);
        }
    }

    // Tries the text as a range first and then as a single cell, which is stored as both ends. If
    // neither parse succeeds, the stored corners stay unchanged.
    void readOleSize(const CSAXElement& element)
    {
        if (!element.hasAttribute(QStringLiteral("ref")))
            return;
        const QString ref = element.attributeValue(QStringLiteral("ref"));
        QString sheet;
        CellRange range;
        RangeFlags flags = 0;
        if (parseSheetRangeRef(ref, sheet, range, flags)) {
            m_reader->oleSizeFirst = range.first;
            m_reader->oleSizeLast = range.last;
            return;
        }
        CellAddress cell = 0;
        if (parseCellAddress(ref, cell)) {
            m_reader->oleSizeFirst = cell;
            m_reader->oleSizeLast = cell;
        }
    }

    CXLSXReader* m_reader;
    std::vector<QString> m_names;
};

// Hands the cache definition part to its reader and keeps whether it took it.
struct PivotCacheTarget
{
    // Not owned: loadPivotCache holds the definition through its shared pointer while the parse
    // runs.
    CPivotCacheDefinition* definition;
    // Kept apart from the parser's code, since XML can parse without error and still be refused as
    // a cache definition.
    bool loaded = false;
};

void loadFromXml(PivotCacheTarget& target, const CSAXElement& root)
{
    target.loaded = target.definition->readXml(root);
}

} // namespace

// Relationships have to be complete, with their targets resolved, before the workbook part is
// parsed. Returns 0, 1000 if the workbook part cannot be read, or the code of a failed parse.
int CXLSXReader::readWorkbookParts()
{
    relationships.clear();
    {
        CSAXRelationsReader reader(&relationships);
        const int code = reader.parseZipEntry(zip, SML::xlWorkbookRels);
        if (code != 0)
            return code;
    }
    // Targets become part names once, here: external ones name no part.
    int slash = -1;
    // Called for the slash position it hands back, which the target resolution below needs; the
    // returned name is not used.
    relationshipsPartName(SML::xlWorkbookXml, slash);
    for (XlsxRelationship& r : relationships)
        r.target = r.external ? QString() : resolveRelationshipTarget(SML::xlWorkbookXml, r.target, slash);
    QByteArray bytes;
    if (readEntry(SML::xlWorkbookXml, bytes) != 0)
        return 1000;
    CSAXWorkbookReader reader(this);
    return reader.parse(bytes);
}

// The definition joins the workbook only after a parse that succeeded and a root that was
// accepted; otherwise it is released on return and the failure is logged.
int CXLSXReader::loadPivotCache(XlsxRelationship& relationship, unsigned cacheId)
{
    const QString partName = relationship.target;
    QByteArray bytes;
    if (readEntry(partName, bytes) != 0)
        return 1000;
    auto definition = std::make_shared<CPivotCacheDefinition>(workbook, qint32(cacheId));
    PivotCacheTarget target{definition.get(), false};
    CSimpleXmlReader<PivotCacheTarget> reader(&target);
    const int code = reader.parse(bytes);
    if (code != 0 || !target.loaded) {
        log(2, QStringLiteral("Cannot load pivot cache id=%1 file %2").arg(cacheId).arg(partName));
        return code;
    }
    workbook->pivotCaches().push_back(std::move(definition));
    return 0;
}

int CXLSXReader::readWorkbook()
{
    // The parse appends to both lists, so entries from an earlier read must go first.
    pendingLocalNames.clear();
    pendingPivotCaches.clear();
    int code = readWorkbookParts();
    if (code != 0)
        return code;
    std::vector<XlsxRelationship> list;
    for (const XlsxRelationship& r : qAsConst(relationships)) {
        if (r.type != SML::relWorksheet)
            continue;
        // A worksheet no "sheet" element names has no sheet to be read into.
        if (r.index < 0) {
            log(2, QStringLiteral("Worksheet relation %1 is not named by the workbook: skipped").arg(r.id));
            continue;
        }
        // External targets and targets that name no part are never read.
        if (r.target.isEmpty()) {
            log(2, QStringLiteral("Worksheet relation %1 names no part of the package: skipped").arg(r.id));
            continue;
        }
        list.push_back(r);
    }
    // The relationships are not kept in sheet order, so the index given by readSheets restores it
    // before any sheet is inserted.
    std::sort(list.begin(), list.end(),
              [](const XlsxRelationship& a, const XlsxRelationship& b) { return a.index < b.index; });
    // Pairs each relationship with the sheet made for it, so content is read later just for sheets
    // that were really inserted.
    std::vector<std::pair<XlsxRelationship, CSheet*>> sheets;
    for (const XlsxRelationship& r : list) {
        // The first worksheet in order keeps a name that occurs twice, and the later one is not
        // read at all.
        if (workbook->sheetByName(r.name, nullptr)) {
            log(2,
                QStringLiteral("Sheet name %1 is already used: worksheet %2 skipped").arg(r.name, r.target));
            continue;
        }
        CSheet* sheet = workbook->insertSheet(r.name, -1);
        if (sheet)
            sheets.emplace_back(r, sheet);
    }
    // The iterator moves on by itself only when an entry stays; erase already returns the next
    // one. Names whose sheet is unknown, or whose name that sheet already holds, remain in the
    // pending list.
    for (auto it = pendingLocalNames.begin(); it != pendingLocalNames.end();) {
        CSheet* sheet = workbook->sheetByName((*it)->localSheetName, nullptr);
        if (!sheet || (*it)->localSheetName.isEmpty()) {
            ++it;
            continue;
        }
        CDefinedNameTable& table = workbook->sheetNames(sheet);
        if (CDefinedName* held = table.find((*it)->name)) {
            log(4, QStringLiteral("duplicate names: %1  %2 on sheet %3")
                       .arg(held->name, (*it)->name, sheet->name()));
            ++it;
            continue;
        }
        table.insert(*it);
        it = pendingLocalNames.erase(it);
    }
    // Comes after sheets and names are in place and before any sheet content is read. The result
    // is not looked at, so a cache that fails does not stop the workbook from loading.
    for (const auto& cache : pendingPivotCaches) {
        auto found = relationships.find(cache.first);
        if (found != relationships.end())
            loadPivotCache(*found, cache.second);
    }
    for (auto& entry : sheets) {
        code = readSheet(entry.first.target, entry.second);
        // A failing sheet or a spent budget ends the load at once: later sheets stay without
        // content, and neither the active sheet nor the selection is set. Sheets already read
        // remain in the workbook.
        if (code != 0 || m_budget.exceeded())
            return code;
        if (!entry.first.visible)
            workbook->setSheetState(entry.second, 1);
    }
    const int count = workbook->sheetCount();
    if (activeTab < 0) {
        workbook->setActiveSheet(workbook->firstVisibleSheet(false));
    } else if (activeTab < count) {
        workbook->setActiveSheetIndex(activeTab);
    } else {
        // The tab lies past the last sheet, so the search runs backwards from the end over sheets
        // with either of the two low state bits set. With 3 sheets and activeTab 7 it starts at 2,
        // and picks 1 if sheet 2 is masked out. If it runs down to -1, the first visible sheet is
        // asked for instead.
        int index = count - 1;
        while (index >= 0 && (workbook->sheet(index)->stateMask() & 3))
            --index;
        if (index >= 0)
            workbook->setActiveSheetIndex(index);
        else
            workbook->setActiveSheet(workbook->firstVisibleSheet(false));
    }
    // Only a clipboard read turns oleSize into a selection, and a corner equal to 0 counts as not
    // given. The active sheet must be settled first, because the range is added to that sheet's
    // selection.
    if (mode == ReadClipboard && oleSizeFirst != 0 && oleSizeLast != 0) {
        if (CSheet* active = workbook->activeSheet()) {
            active->selection().appendRange(CellRange{oleSizeFirst, oleSizeLast});
            active->selection().updateKind();
        }
    }
    return 0;
}

} // namespace KS
