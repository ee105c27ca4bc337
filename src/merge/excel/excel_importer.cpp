/*
 * Reads an Excel workbook and carries the cells its defined names point at into a questionnaire.
 * Loading runs on the thread or through readWorkbook; analyseNames then keeps the names that stand
 * for one component. prepare turns them into values, grouped by pattern or bound to single cells,
 * and apply writes m_resolvedRows and the bound values. The order is load, analyse,
 * setSelectedSheets, prepare, apply; prepare uses up the name lists, so another one needs a fresh
 * analysis. m_patternValues and m_outsideValues own the gathered values, while m_patterns holds
 * raw pointers to them.
 */
#include "merge/excel/excel_importer.h"

#include "core/file/file_helpers.h"
#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "merge/diff/apply_diff.h"
#include "merge/diff/conditioned_cell_index.h"
#include "office/xlsx/xlsx_reader.h"
#include "qst/components/component_definition.h"
#include "qst/multitab_group.h"
#include "qst/package/qst_document.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/patterns/pattern_filter.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_clipboard.h"
#include "qst/qst_sheet.h"
#include "qst/qst_workbook.h"
#include "sheet/value/value_text.h"
#include "sheet/workbook/defined_name.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSet>

#include <algorithm>
#include <iterator>

namespace KS {

namespace {

// A workbook larger than this is not read into memory; an export of a large
// questionnaire stays far below it.
constexpr qint64 kMaxWorkbookBytes = qint64(256) << 20;

const QString kFooter = QStringLiteral(".FOOTER");

QString folded(const QString& text)
{
    return text.toCaseFolded();
}

// The suffix must close the name and have something before it: in "Lines.footer" it is found at 5,
// and 5 + 7 equals the 12 characters, while a bare ".FOOTER" is found at 0 and refused.
bool isFooterName(const QString& name)
{
    const int at = name.lastIndexOf(kFooter, -1, Qt::CaseInsensitive);
    return at > 0 && at + kFooter.size() == name.size();
}

// Compares by pointer, so the component must be the very definition the pattern's key holds;
// outside a pattern nothing is a key.
bool isKeyComponent(const CQstPatternBuilder* pattern, const CQstComponentDefinition* component)
{
    if (!pattern)
        return false;
    const auto& keys = pattern->key().components();
    return std::find(keys.begin(), keys.end(), component) != keys.end();
}

// Components of the cells outside patterns, sheet by sheet, in address order.
using CellsByComponent = QHash<CQstComponentDefinition*, std::vector<Cell>>;

CellsByComponent outsideCells(CQstSheet* sheet)
{
    std::vector<CellAddress> addresses;
    sheet->store().cellInfos.forEach([&](CellAddress address, CCustomCellInfo* info) {
        const auto* qstInfo = dynamic_cast<const CQstCellInfo*>(info);
        if (qstInfo && qstInfo->component() && !qstInfo->pattern() &&
            qstInfo->component()->kind() != CQstComponentDefinition::KindHyperlink)
            addresses.push_back(address);
    });
    // assignCellToItems gives the n-th value of a component to its n-th cell, so that pairing
    // rests on this sort.
    std::sort(addresses.begin(), addresses.end());
    CellsByComponent cells;
    for (CellAddress address : addresses) {
        const Cell cell{sheet, address};
        cells[static_cast<CQstCellInfo*>(cell.cellInfo())->component()].push_back(cell);
    }
    return cells;
}

} // namespace

// ---- values

CQstExcelImporterValue::CQstExcelImporterValue(const CValue& value, CWorkbook* destination,
                                               CQstComponentDefinition* component, CQstSheet* sheet,
                                               CQstPatternBuilder* pattern, int line)
    : m_sheet(sheet), m_pattern(pattern), m_line(line)
{
    setComponent(component);
    // The text is formed in the questionnaire's culture and language, not the workbook's, because
    // DiffableExcelPattern later parses it as input typed there; an empty value leaves the text
    // empty.
    if (!value.isEmpty()) {
        bool ok = false;
        m_text = valueToDisplayTextWith(value, destination->culture(), destination->language(), ok);
    }
    setFlag(QuotePrefix, value.hasQuotePrefix());
}

CQstExcelImporterValue::~CQstExcelImporterValue() = default;

// ---- importer

CQstExcelImporter::CQstExcelImporter(CQst* document, const QString& fileName)
    : QThread(nullptr), m_workbook(document->workbook()), m_document(document),
      m_clipboard(std::make_unique<CQstClipboardManager>(document->workbook())), m_fileName(fileName)
{
    // Emitted by the ending thread, received here on the owner's thread.
    connect(this, &QThread::finished, this, &CQstExcelImporter::onLoaded);
}

CQstExcelImporter::CQstExcelImporter(CQst* document) : CQstExcelImporter(document, QString()) {}

CQstExcelImporter::~CQstExcelImporter()
{
    // run starts no event loop, so quit ends nothing here; wait is what holds the destruction back
    // until the load has finished using the members.
    quit();
    wait();
}

void CQstExcelImporter::log(int level, const QString& text) const
{
    m_document->workbook()->log(level, text);
}

// Only the load happens on this thread. Its code and message stay in members until finished
// reaches onLoaded, so the importer should be left alone until resultReady.
void CQstExcelImporter::run()
{
    m_loadCode = loadWorkbook(m_fileName, m_loadMessage);
}

// run has returned by now, so its code and message can be read without a lock; the analysis starts
// only when the load gave 0.
void CQstExcelImporter::onLoaded()
{
    QString message = m_loadMessage;
    int code = m_loadCode;
    if (code == 0)
        code = analyseNames(message);
    emit resultReady(code, message);
}

int CQstExcelImporter::readWorkbook(const QString& fileName, QString& message)
{
    const int code = loadWorkbook(fileName, message);
    return code != 0 ? code : analyseNames(message);
}

// Results of an earlier load are dropped first, so after a failure the importer holds neither
// names nor sheets of the previous workbook.
int CQstExcelImporter::loadWorkbook(const QString& fileName, QString& message)
{
    m_localNames.clear();
    m_globalNames.clear();
    m_importableSheets.clear();
    m_workbook.clear();
    message.clear();
    QElapsedTimer timer;
    timer.start();
    const QString failure = loadString("strUnableToOpenFileCheckAlreadyInUse").arg(fileName);
    // Read once into memory: every part is then inflated from there, never
    // from a file whose directory would be read again for each part.
    QFile file(fileName);
    // The size is tested before reading, so an oversized file is refused without filling memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxWorkbookBytes) {
        message = failure;
        return Failed;
    }
    // Asks for one byte beyond the limit of 268435456: a file that grew after the size test then
    // yields 268435457 bytes and is refused below instead of being cut off unnoticed.
    QByteArray bytes = readAtMost(file, kMaxWorkbookBytes + 1);
    file.close();
    if (bytes.size() > kMaxWorkbookBytes) {
        message = failure;
        return Failed;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CXLSXReader reader(&m_workbook);
    if (reader.read(&buffer, CXLSXReader::ReadImport) != 0) {
        // A failed read may leave some sheets behind; they must not reach a later analysis.
        m_workbook.clear();
        message = failure;
        return Failed;
    }
    log(LogTime, QStringLiteral("Excel workbook read in %1 ms.").arg(timer.elapsed()));
    return FieldsToUpdate;
}

// Rebuilds the name lists from the loaded workbook, so it can run again after prepare has emptied
// them. The component index must stand before matchNames, which looks names up in it.
int CQstExcelImporter::analyseNames(QString& message)
{
    message.clear();
    m_localNames.clear();
    m_globalNames.clear();
    m_importableSheets.clear();
    collectDefinedNames();
    buildComponentIndex();
    if (!matchNames(message))
        return Failed;
    for (auto it = m_importableSheets.begin(); it != m_importableSheets.end();) {
        CQstSheet* sheet = questionnaireSheet(it.value());
        // A workbook sheet without a namesake in the questionnaire stays listed; one whose
        // namesake is hidden is taken out.
        if (sheet && sheet->isHidden())
            it = m_importableSheets.erase(it);
        else
            ++it;
    }
    if (m_importableSheets.isEmpty()) {
        message = loadString("strExcelImportNoFieldsUpdated");
        return NothingToUpdate;
    }
    return FieldsToUpdate;
}

CQstSheet* CQstExcelImporter::questionnaireSheet(const QString& name) const
{
    CQstWorkbook* book = m_document->workbook();
    for (int i = 0; i < book->sheetCount(); ++i) {
        auto* sheet = dynamic_cast<CQstSheet*>(book->sheet(i));
        if (sheet && sheet->name().compare(name, Qt::CaseInsensitive) == 0)
            return sheet;
    }
    return nullptr;
}

void CQstExcelImporter::collectDefinedNames()
{
    auto skipped = [](const QString& name) {
        return name.endsWith(QLatin1String("Print_Area")) || name.startsWith(QLatin1String("_xlfn."));
    };
    // Evaluated at the first cell of the context sheet, a name that gives a reference takes the
    // position of its first cell: C5:C9 becomes column 3, row 5. Another name, a constant for
    // instance, is given neither sheet nor position.
    auto toExcelName = [](const CDefinedName* defined, CSheet* context, bool local) {
        ExcelName name;
        name.name = defined->name;
        name.isLocal = local;
        if (context) {
            const CValue value = defined->evaluate(Cell{context, makeCellAddress(1, 1)}, 0, 0);
            if (value.isReference()) {
                const RangeRef ref = value.reference();
                if (ref.sheet) {
                    name.sheetName = ref.sheet->name();
                    name.column = cellColumn(ref.first);
                    name.row = cellRow(ref.first);
                }
            }
        }
        return name;
    };
    // The table keeps no order of its own: names are taken in name order.
    auto ordered = [](CDefinedNameTable& table) {
        std::vector<CDefinedName*> names = table.entries();
        std::sort(names.begin(), names.end(), [](const CDefinedName* a, const CDefinedName* b) {
            return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
        });
        return names;
    };
    // A global name belongs to no sheet, so the first one serves as the context to evaluate it in;
    // a workbook without sheets leaves such names without a position.
    CSheet* first = m_workbook.sheetCount() > 0 ? m_workbook.sheet(0) : nullptr;
    for (const CDefinedName* defined : ordered(m_workbook.names())) {
        if (!skipped(defined->name))
            m_globalNames.push_back(toExcelName(defined, first, false));
    }
    for (int i = 0; i < m_workbook.sheetCount(); ++i) {
        CSheet* sheet = m_workbook.sheet(i);
        const CQstSheet* target = questionnaireSheet(sheet->name());
        if (target && target->isHidden())
            continue;
        for (const CDefinedName* defined : ordered(m_workbook.sheetNames(sheet))) {
            if (!skipped(defined->name))
                m_localNames.push_back(toExcelName(defined, sheet, true));
        }
    }
}

// Lists, per component name, the places a workbook name may stand for: one entry per multitab
// group, pattern and component, however many cells show it.
void CQstExcelImporter::buildComponentIndex()
{
    m_componentIndex.clear();
    CQstWorkbook* book = m_document->workbook();
    QSet<QString> seen;
    for (int i = 0; i < book->sheetCount(); ++i) {
        auto* sheet = dynamic_cast<CQstSheet*>(book->sheet(i));
        if (!sheet)
            continue;
        const QString group = sheet->multitabGroup() ? sheet->multitabGroup()->name() : QString();
        sheet->store().cellInfos.forEach([&](CellAddress, CCustomCellInfo* info) {
            const auto* qstInfo = dynamic_cast<const CQstCellInfo*>(info);
            CQstComponentDefinition* component = qstInfo ? qstInfo->component() : nullptr;
            if (!component || component->isNotImported())
                return;
            // An attachment's content is a file: never taken from a workbook cell.
            if (component->kind() == CQstComponentDefinition::KindAttachment)
                return;
            CQstPatternBuilder* pattern = qstInfo->pattern();
            // A component that is not editable still enters when it is a key of its pattern, since
            // rows are matched by key.
            if (!component->isEditable() && !isKeyComponent(pattern, component))
                return;
            const QString patternName = pattern ? pattern->name() : QString();
            // The separators keep group and pattern apart: without them group AB with pattern C
            // and group A with pattern BC would make one key. A repeated key is skipped, or
            // matchName would count two matches and refuse the name.
            const QString key =
                group + QChar(1) + patternName + QChar(1) + QString::number(quintptr(component), 16);
            if (seen.contains(key))
                return;
            seen.insert(key);
            m_componentIndex[component->name()].push_back(ComponentEntry{group, patternName, component});
        });
    }
}

// Accepts a name with exactly one fitting entry. Component names are compared with case, group and
// pattern names without. The pattern name, and for a local name the group, must have been set
// before the call.
bool CQstExcelImporter::matchName(ExcelName& name, const std::vector<ComponentEntry>& entries, bool local)
{
    const QString kind = local ? QStringLiteral("local") : QStringLiteral("global");
    QString componentName;
    QString patternName;
    if (!CQst::splitPatternQualifiedName(name.name, componentName, patternName))
        componentName = name.name;
    int matches = 0;
    for (const ComponentEntry& entry : entries) {
        // A global name can stand for components outside multitab groups; a local one must lie in
        // the group its own sheet is tied to.
        const bool groupMatches = local
                                      ? entry.group.compare(name.multitabGroupName, Qt::CaseInsensitive) == 0
                                      : entry.group.isEmpty();
        if (!groupMatches || entry.component->name() != componentName ||
            entry.pattern.compare(name.patternName, Qt::CaseInsensitive) != 0)
            continue;
        if (++matches > 1) {
            log(LogDebug, QStringLiteral("Skipped %1 name '%2'('%3') from '%4': duplicate header")
                              .arg(kind, componentName, name.name, name.sheetName));
            return false;
        }
        // An output-only component is matched but does not make its sheet importable by itself.
        if (!entry.component->isOutputOnly())
            m_importableSheets.insert(folded(name.sheetName), name.sheetName);
        name.component = entry.component;
    }
    if (matches == 0) {
        log(LogDebug, QStringLiteral("Skipped %1 name '%2'('%3') from '%4': not found")
                          .arg(kind, componentName, name.name, name.sheetName));
        return false;
    }
    return true;
}

// Sets the name's pattern name; false when it is skipped as ambiguous.
bool CQstExcelImporter::resolvePattern(ExcelName& name, QString& componentName, bool local)
{
    QString patternName;
    if (CQst::splitPatternQualifiedName(name.name, componentName, patternName)) {
        name.patternName = patternName;
        name.isPatternQualified = true;
        return true;
    }
    componentName = name.name;
    // An unqualified name may belong to no pattern, which leaves the pattern name unset, or to
    // one, which is filled in; with two or more it cannot be told which is meant.
    const QSet<QString> patterns = m_document->componentPatterns().value(componentName);
    if (patterns.size() > 1) {
        log(LogDebug,
            local
                ? QStringLiteral("Skipped local name '%1' from '%2': ambiguous name should have pattern name")
                      .arg(name.name, name.sheetName)
                : QStringLiteral(
                      "Skipped global name '%1' from '%2': ambiguous name should have pattern name")
                      .arg(componentName, name.name));
        return false;
    }
    if (patterns.size() == 1) {
        // The index keeps names lower-cased: the pattern's own spelling is looked up.
        const QString lower = *patterns.begin();
        CQstPatternBuilder* pattern = m_document->findPattern(lower);
        name.patternName = pattern ? pattern->name() : lower;
    }
    return true;
}

// A footer is kept as it stands; any other name is kept when it names one
// component of the document. Global and local names follow the same rule.
bool CQstExcelImporter::keepName(ExcelName& name, bool local)
{
    // Footers bypass the component index: "Lines.FOOTER" gets the pattern name "Lines" and no
    // component is set for it.
    if (isFooterName(name.name)) {
        name.isFooter = true;
        name.patternName = name.name.left(name.name.size() - kFooter.size());
        return true;
    }
    QString componentName;
    if (!resolvePattern(name, componentName, local))
        return false;
    const auto found = m_componentIndex.constFind(componentName);
    if (found == m_componentIndex.constEnd()) {
        log(LogDebug,
            QStringLiteral("Skipped %1 name '%2'('%3') from '%4': not found in qst or control or hyperlink")
                .arg(local ? QStringLiteral("local") : QStringLiteral("global"), componentName, name.name,
                     name.sheetName));
        return false;
    }
    return matchName(name, *found, local);
}

bool CQstExcelImporter::matchNames(QString& message)
{
    // Backwards, so that erasing keeps the indexes still to visit.
    for (int i = int(m_globalNames.size()) - 1; i >= 0; --i) {
        if (!keepName(m_globalNames[size_t(i)], false))
            m_globalNames.erase(m_globalNames.begin() + i);
    }

    if (m_globalNames.size() >= 2) {
        // Brings names of one component together, unqualified before qualified, for the neighbour
        // test that follows.
        std::stable_sort(m_globalNames.begin(), m_globalNames.end(),
                         [](const ExcelName& a, const ExcelName& b) {
                             if (a.component != b.component)
                                 return std::less<CQstComponentDefinition*>()(a.component, b.component);
                             return !a.isPatternQualified && b.isPatternQualified;
                         });
        for (int i = int(m_globalNames.size()) - 1; i >= 1; --i) {
            const ExcelName& name = m_globalNames[size_t(i)];
            const ExcelName& before = m_globalNames[size_t(i - 1)];
            // When an unqualified name and a qualified one lead to the same component and pattern,
            // the later neighbour, the qualified one, is dropped. Footers are exempt, as they
            // carry no component to compare.
            if (!name.isFooter && !name.patternName.isEmpty() && name.component == before.component &&
                name.patternName.compare(before.patternName, Qt::CaseInsensitive) == 0) {
                QString componentName, patternName;
                if (!CQst::splitPatternQualifiedName(name.name, componentName, patternName))
                    componentName = name.name;
                log(LogDebug, QStringLiteral("Skipped global name '%1' from '%2': in conflict with prefixed")
                                  .arg(componentName, name.name));
                m_globalNames.erase(m_globalNames.begin() + i);
            }
        }
    }

    MODictionary dictionary;
    // Unfiltered here, so names from unselected sheets count too; a second tie for a sheet already
    // in the dictionary fails the whole analysis.
    if (!buildMODictionary(dictionary, false, message)) {
        m_importableSheets.clear();
        return false;
    }

    for (int i = int(m_localNames.size()) - 1; i >= 0; --i) {
        ExcelName& name = m_localNames[size_t(i)];
        // Kept, because prepare builds the dictionary again from these names;
        // resolveNameContainers removes them afterwards.
        if (name.name.endsWith(QLatin1String(".MO")))
            continue;
        const auto item = dictionary.constFind(folded(name.sheetName));
        // Names local to a sheet count only if that sheet is tied to a multitab item; the rest are
        // dropped.
        if (item == dictionary.constEnd()) {
            log(LogDebug, QStringLiteral("Skipped local name '%1': sheet '%2' not on multitab")
                              .arg(name.name, name.sheetName));
            m_localNames.erase(m_localNames.begin() + i);
            continue;
        }
        // Set before keepName, because matchName compares the group.
        name.multitabGroupName = item->first;
        name.multitabItemName = item->second;
        if (!keepName(name, true))
            m_localNames.erase(m_localNames.begin() + i);
    }
    return true;
}

// The name gives the group and the cell it points at gives the item: "Region.MO" on a cell holding
// "North" yields Region and North. A cell without text leaves the item empty.
bool CQstExcelImporter::splitMOName(const ExcelName& name, QString& group, QString& item)
{
    group = name.name.left(name.name.indexOf(QLatin1String(".MO")));
    item.clear();
    CSheet* sheet = m_workbook.sheetByName(name.sheetName, nullptr);
    if (!sheet) {
        log(LogDebug, QStringLiteral("splitMOName: cannot find sheet '%1'").arg(name.sheetName));
        return false;
    }
    const CValue& value = Cell{sheet, makeCellAddress(name.column, name.row)}.value();
    if (value.isString())
        item = value.text();
    return true;
}

// Ties each workbook sheet to one multitab group and item through its ".MO" name. Entries are
// erased on the way, with filter also the names of unselected sheets, hence the walk from the
// back.
bool CQstExcelImporter::buildMODictionary(MODictionary& dictionary, bool filter, QString& message)
{
    dictionary.clear();
    for (int i = int(m_localNames.size()) - 1; i >= 0; --i) {
        const ExcelName& name = m_localNames[size_t(i)];
        if (filter && !isSelected(name.sheetName)) {
            m_localNames.erase(m_localNames.begin() + i);
            continue;
        }
        if (!name.name.endsWith(QLatin1String(".MO")))
            continue;
        if (name.column <= 0 || name.row <= 0)
            continue;
        QString group, item;
        if (!splitMOName(name, group, item))
            continue;
        const auto known = dictionary.constFind(folded(name.sheetName));
        // One sheet can fill one item; a second name on it is reported as an error, not skipped.
        if (known != dictionary.constEnd()) {
            message = loadString("strExcelImportMOErrorSheetAlreadyInMO")
                          .arg(QStringLiteral("Excel"), name.sheetName, known->first, group);
            return false;
        }
        CQstMultitabGroup* multitab = m_document->findMultitabGroup(group);
        if (!multitab) {
            log(LogWarning,
                QStringLiteral("MO axis '%1' on sheet'%2' not found in qst").arg(group, name.sheetName));
            continue;
        }
        bool hasItem = false;
        for (int t = 0; t < multitab->sheetsPerItem() && !hasItem; ++t)
            hasItem = multitab->itemSheet(t, item) != nullptr;
        if (!hasItem) {
            log(LogWarning, QStringLiteral("MO axis '%1' on sheet'%2' item '%3' not found in qst")
                                .arg(group, name.sheetName, item));
            m_localNames.erase(m_localNames.begin() + i);
            continue;
        }
        dictionary.insert(folded(name.sheetName), {multitab->name(), item});
    }
    return true;
}

bool CQstExcelImporter::isSelected(const QString& sheetName) const
{
    return m_selectedSheets.contains(folded(sheetName));
}

// Analyses again because prepare filters and empties the name lists; without that a second prepare
// would gather nothing. The outcome of this analysis is not returned.
void CQstExcelImporter::setSelectedSheets(const ExcelSheetNames& sheets)
{
    m_selectedSheets.clear();
    for (const QString& name : sheets)
        m_selectedSheets.insert(folded(name), name);
    QString ignored;
    analyseNames(ignored);
}

void CQstExcelImporter::clearSelectedSheets()
{
    m_selectedSheets.clear();
}

// m_patterns points into the values m_patternValues owns, so the two are cleared together.
void CQstExcelImporter::clearPrepared()
{
    m_patterns.clear();
    m_outsideValues.clear();
    m_patternValues.clear();
    m_resolvedRows.clear();
}

// Runs its steps in a fixed order: the dictionary needs the ".MO" names that resolveNameContainers
// removes, gathering needs the sheets and patterns that method finds, and the grouping needs the
// gathered values. It must follow an analysis, whose names it uses up.
int CQstExcelImporter::prepare(QString& message)
{
    message.clear();
    clearPrepared();
    CQstWorkbook* book = m_document->workbook();
    book->beginUpdate();
    // Closes the update on each way out, failures included, and asks for no recalculation.
    struct Bracket
    {
        CQstWorkbook* book;
        ~Bracket() { book->endUpdate(RecalcNone, false); }
    } bracket{book};

    QElapsedTimer timer;
    timer.start();
    MODictionary dictionary;
    if (!buildMODictionary(dictionary, true, message))
        return Failed;
    log(LogTime, QStringLiteral("BuildMODictionary took %1 ms.").arg(timer.restart()));

    resolveNameContainers();
    log(LogTime, QStringLiteral("resolveNameContainers took %1 ms.").arg(timer.restart()));

    // Either failure also discards what the other list had gathered, so no half import is left to
    // apply.
    if (!gatherDatas(m_globalNames, false, message) || !gatherDatas(m_localNames, true, message)) {
        clearPrepared();
        return Failed;
    }
    log(LogTime, QStringLiteral("gatherDatas took %1 ms.").arg(timer.restart()));

    buildMainDictionary();
    log(LogTime, QStringLiteral("buildMainDictionary took %1 ms.").arg(timer.restart()));

    preparePatterns();
    log(LogTime, QStringLiteral("Pattern preparation took %1 ms.").arg(timer.restart()));

    assignCellToItems();
    log(LogTime, QStringLiteral("assignCellToItems took %1 ms.").arg(timer.restart()));
    return FieldsToUpdate;
}

// Gives names their destination sheet and, inside patterns, their pattern, and erases those that
// do not fit. The sheets are scanned once into two tables, so that checking a component's name is
// mostly a lookup.
void CQstExcelImporter::resolveNameContainers()
{
    CQstWorkbook* book = m_document->workbook();
    // Component -> item name -> the sheets holding it; component -> its patterns.
    QHash<CQstComponentDefinition*, QHash<QString, CQstSheet*>> sheetsOf;
    QHash<CQstComponentDefinition*, QSet<CQstPatternBuilder*>> patternsOf;
    for (int i = 0; i < book->sheetCount(); ++i) {
        auto* sheet = dynamic_cast<CQstSheet*>(book->sheet(i));
        if (!sheet)
            continue;
        // Sheets outside multitab groups share the empty item name, the one under which global
        // names look.
        const QString item = sheet->multitabGroup() ? folded(sheet->itemName()) : QString();
        sheet->store().cellInfos.forEach([&](CellAddress, CCustomCellInfo* info) {
            const auto* qstInfo = dynamic_cast<const CQstCellInfo*>(info);
            if (!qstInfo || !qstInfo->component())
                return;
            QHash<QString, CQstSheet*>& sheets = sheetsOf[qstInfo->component()];
            // The first sheet found holding the component for an item stands for that item.
            if (!sheets.contains(item))
                sheets.insert(item, sheet);
            if (qstInfo->pattern())
                patternsOf[qstInfo->component()].insert(qstInfo->pattern());
        });
    }
    auto sanity = [this](const QString& text) { log(LogDebug, QStringLiteral("SANITY: ") + text); };

    auto check = [&](ExcelName& name, bool global) {
        if (!isSelected(name.sheetName))
            return false;
        if (name.isFooter) {
            for (int i = 0; i < book->sheetCount() && !name.pattern; ++i) {
                auto* sheet = dynamic_cast<CQstSheet*>(book->sheet(i));
                if (!sheet)
                    continue;
                CQstMultitabGroup* group = sheet->multitabGroup();
                // A footer without a group is sought on sheets outside multitab groups, a local
                // one on the sheets of its own group and item; the first sheet having the pattern
                // ends the search.
                if (name.multitabGroupName.isEmpty()) {
                    if (!group)
                        name.pattern = sheet->findPattern(name.patternName);
                } else if (group && group->name().compare(name.multitabGroupName, Qt::CaseInsensitive) == 0 &&
                           sheet->itemName().compare(name.multitabItemName, Qt::CaseInsensitive) == 0) {
                    name.pattern = sheet->findPattern(name.patternName);
                }
            }
            if (!name.pattern) {
                sanity(QStringLiteral("name.PB == nullptr"));
                return false;
            }
            name.destinationSheet = name.pattern->sheet();
            return true;
        }
        if (!name.component)
            return false;
        const QHash<QString, CQstSheet*> sheets = sheetsOf.value(name.component);
        // A global name cannot say which item it means, so its component must leave exactly one to
        // choose from.
        if (global && sheets.size() != 1) {
            sanity(QStringLiteral("dic.size != 1"));
            return false;
        }
        CQstSheet* destination = sheets.value(folded(name.multitabItemName));
        if (!destination) {
            sanity(QStringLiteral("cannot find DestSheet"));
            return false;
        }
        if (!name.multitabItemName.isEmpty() && !destination->multitabGroup()) {
            sanity(QStringLiteral("MOitem != '' && !destSheet->multitabGroup()"));
            return false;
        }
        // The item alone chose the sheet, and two groups may use the same item name, so the group
        // is compared as well.
        if (destination->multitabGroup() &&
            destination->multitabGroup()->name().compare(name.multitabGroupName, Qt::CaseInsensitive) != 0 &&
            !name.multitabItemName.isEmpty()) {
            sanity(QStringLiteral("Incoherent MOname and MultitabGroup"));
            return false;
        }
        if (name.multitabItemName.isEmpty() && destination->multitabGroup()) {
            sanity(QStringLiteral("MOitem == '' && destSheet->multitabGroup()"));
            return false;
        }
        name.destinationSheet = destination;
        if (!name.patternName.isEmpty()) {
            CQstPatternBuilder* pattern = destination->findPattern(name.patternName);
            if (!pattern) {
                sanity(QStringLiteral("cannot find pattern %1").arg(name.patternName));
                return false;
            }
            // findPattern goes by name; this confirms that a cell of that very pattern carries the
            // component.
            const auto holders = patternsOf.constFind(name.component);
            if (holders == patternsOf.constEnd()) {
                sanity(QStringLiteral("cannot find pattern components for %1").arg(name.component->name()));
                return false;
            }
            if (!holders->contains(pattern)) {
                sanity(QStringLiteral("cannot find component in pattern"));
                return false;
            }
            name.pattern = pattern;
        }
        return true;
    };
    for (int i = int(m_globalNames.size()) - 1; i >= 0; --i) {
        if (!check(m_globalNames[size_t(i)], true))
            m_globalNames.erase(m_globalNames.begin() + i);
    }
    for (int i = int(m_localNames.size()) - 1; i >= 0; --i) {
        // The ".MO" names have served once the dictionary is built and bring no values of their
        // own.
        if (m_localNames[size_t(i)].name.endsWith(QLatin1String(".MO")) ||
            !check(m_localNames[size_t(i)], false))
            m_localNames.erase(m_localNames.begin() + i);
    }
}

// Reads the workbook cells the names point at: one value for a name outside patterns, one per line
// down to the footer for a name inside. The list is emptied on both outcomes, so names are read
// once.
bool CQstExcelImporter::gatherDatas(std::vector<ExcelName>& names, bool local, QString& message)
{
    const QString label = local ? QStringLiteral("local") : QStringLiteral("global");
    CWorkbook* destination = m_document->workbook();
    // Footer rows per pattern and per imported sheet: a local footer closes
    // the block of its own sheet only.
    QHash<QPair<CQstPatternBuilder*, QString>, int> footers;
    // Footers are collected in a pass of their own because a data name may come before its footer
    // in the list; the first footer of a pattern wins.
    for (const ExcelName& name : names) {
        if (name.isFooter && name.pattern && name.row > 0) {
            const auto key = qMakePair(name.pattern, local ? folded(name.sheetName) : QString());
            if (!footers.contains(key))
                footers.insert(key, name.row);
        }
    }
    for (const ExcelName& name : names) {
        if (name.isFooter)
            continue;
        if (!name.component) {
            log(LogDebug,
                QStringLiteral("gatherDatas(%1): compDef == nullptr for name %2").arg(label, name.name));
            continue;
        }
        if (!name.destinationSheet) {
            log(LogDebug,
                QStringLiteral("gatherDatas(%1): destSheet == nullptr for name %2").arg(label, name.name));
            continue;
        }
        CSheet* source = m_workbook.sheetByName(name.sheetName, nullptr);
        if (!source || name.column <= 0 || name.row <= 0)
            continue;
        if (!name.pattern) {
            const Cell cell{source, makeCellAddress(name.column, name.row)};
            m_outsideValues.push_back(std::make_unique<CQstExcelImporterValue>(
                cell.value(), destination, name.component, name.destinationSheet, nullptr, 0));
            continue;
        }
        const auto footer =
            footers.constFind(qMakePair(name.pattern, local ? folded(name.sheetName) : QString()));
        // Without a footer the end of the block is unknown, so the whole import fails with a
        // message naming the pattern.
        if (footer == footers.constEnd()) {
            message = local ? loadString("strExcelImportCannotFindPBFooterMO")
                                  .arg(QStringLiteral("Excel"), name.pattern->name(), name.sheetName)
                            : loadString("strExcelImportCannotFindPBFooter")
                                  .arg(QStringLiteral("Excel"), name.pattern->name());
            names.clear();
            return false;
        }
        // At least 1, or a line height of 0 would keep the loop on the same row for ever.
        const int height = qMax(1, name.pattern->lineHeight());
        int line = 0;
        for (int row = name.row; row < *footer && row <= kMaxRow; row += height, ++line) {
            const Cell cell{source, makeCellAddress(name.column, row)};
            m_patternValues.push_back(std::make_unique<CQstExcelImporterValue>(
                cell.value(), destination, name.component, name.destinationSheet, name.pattern, line));
        }
    }
    names.clear();
    return true;
}

// Groups the pattern values by sheet and pattern, then by component. gatherDatas added the values
// of a name in line order, so a position in a list stands for the line.
void CQstExcelImporter::buildMainDictionary()
{
    // Positions instead of pointers, since m_patterns may move its entries as it grows.
    QHash<QPair<CQstSheet*, CQstPatternBuilder*>, size_t> index;
    for (const std::unique_ptr<CQstExcelImporterValue>& value : m_patternValues) {
        const auto key = qMakePair(value->destinationSheet(), value->pattern());
        auto found = index.constFind(key);
        if (found == index.constEnd()) {
            found = index.insert(key, m_patterns.size());
            m_patterns.push_back(ExcelPatternImport{value->destinationSheet(), value->pattern(), {}, {}});
        }
        ExcelPatternImport& entry = m_patterns[*found];
        auto list = entry.values.find(value->component());
        if (list == entry.values.end()) {
            list = entry.values.insert(value->component(), {});
            // The hash has no order of its own; this list remembers which component came first.
            entry.order.push_back(value->component());
        }
        list->push_back(value.get());
    }
}

void CQstExcelImporter::preparePatterns()
{
    CQstWorkbook* book = m_document->workbook();
    // Filters are cleared on all patterns of the questionnaire, not just those being imported.
    for (int i = 0; i < book->sheetCount(); ++i) {
        auto* sheet = dynamic_cast<CQstSheet*>(book->sheet(i));
        for (int p = 0; sheet && p < sheet->patternCount(); ++p) {
            CQstPatternFilter& filter = sheet->pattern(p)->patternFilter();
            filter.clear();
            filter.apply(false);
        }
    }
    for (ExcelPatternImport& entry : m_patterns) {
        // Columns of one pattern read the same rows; a column that read fewer
        // (its name on another row) bounds them all.
        size_t lines = 0;
        bool first = true;
        for (const ExcelImporterValueList& list : qAsConst(entry.values)) {
            // Lists of 10, 10 and 8 values give 8 lines, so index l is valid in all of them.
            lines = first ? list.size() : std::min(lines, list.size());
            first = false;
        }
        std::vector<bool> keep(lines, false);
        for (const ExcelImporterValueList& list : qAsConst(entry.values)) {
            for (size_t l = 0; l < lines; ++l) {
                if (!list[l]->text().isEmpty())
                    keep[l] = true;
            }
        }
        for (auto it = entry.values.begin(); it != entry.values.end();) {
            ExcelImporterValueList kept;
            for (size_t l = 0; l < lines; ++l) {
                if (keep[l])
                    kept.push_back((*it)[l]);
            }
            // keep is shared by the columns, so if one ends up empty all do, and the pattern entry
            // stays with no values.
            if (kept.empty()) {
                entry.order.erase(std::remove(entry.order.begin(), entry.order.end(), it.key()),
                                  entry.order.end());
                it = entry.values.erase(it);
            } else {
                *it = std::move(kept);
                ++it;
            }
        }
    }
}

// Binds the values outside patterns to questionnaire cells by their position within sheet and
// component.
void CQstExcelImporter::assignCellToItems()
{
    // Outside-pattern values by destination sheet and component, in the order gathered.
    QHash<CQstSheet*, QHash<CQstComponentDefinition*, std::vector<CQstExcelImporterValue*>>> wanted;
    std::vector<CQstSheet*> sheetOrder;
    for (const std::unique_ptr<CQstExcelImporterValue>& value : m_outsideValues) {
        if (!wanted.contains(value->destinationSheet()))
            sheetOrder.push_back(value->destinationSheet());
        wanted[value->destinationSheet()][value->component()].push_back(value.get());
    }
    for (CQstSheet* sheet : sheetOrder) {
        const CellsByComponent cells = outsideCells(sheet);
        const auto& byComponent = wanted[sheet];
        for (auto it = byComponent.constBegin(); it != byComponent.constEnd(); ++it) {
            const auto found = cells.constFind(it.key());
            if (found == cells.constEnd()) {
                log(LogDebug, QStringLiteral("SANITY: CompPoints not found"));
                continue;
            }
            // With differing counts no pairing by position is certain, so the component is
            // skipped: two cells and one value leave both cells unwritten.
            if (found->size() != it->size()) {
                log(LogDebug, QStringLiteral("SANITY: CompPoints.Count <> List.Count: %1 %2")
                                  .arg(found->size())
                                  .arg(it->size()));
                continue;
            }
            for (size_t j = 0; j < it->size(); ++j)
                (*it)[j]->setTarget((*found)[j]);
        }
    }
    // A value without a cell has nowhere to go: it is not handed to the apply step.
    m_outsideValues.erase(std::remove_if(m_outsideValues.begin(), m_outsideValues.end(),
                                         [](const std::unique_ptr<CQstExcelImporterValue>& value) {
                                             return !value->hasTarget();
                                         }),
                          m_outsideValues.end());
}

// Writes the rows of m_resolvedRows into their patterns first, then the bound cells. Counters and
// both result lists start afresh. The outside values are used up, so prepare must run again before
// others can be applied.
int CQstExcelImporter::apply()
{
    QElapsedTimer timer;
    timer.start();
    m_importedPatterns = 0;
    m_importedRows = 0;
    m_invalidCount = 0;
    m_updatedFields = 0;
    m_appliedValues.clear();
    m_invalidValues.clear();
    CQstWorkbook* book = m_document->workbook();
    const ConditionedCellIndex conditioned(book);
    book->beginUpdate();
    for (auto& [pattern, rows] : m_resolvedRows) {
        if (!pattern)
            continue;
        std::vector<InvalidValue> refused = keyMatchingApplyDiff(pattern, rows, conditioned);
        m_invalidValues.insert(m_invalidValues.end(), refused.begin(), refused.end());
        if (!rows.empty())
            ++m_importedPatterns;
        m_importedRows += int(rows.size());
    }
    // Recalculates after the pattern writes, before the single cells are compared with their
    // targets.
    book->endUpdate(RecalcAll, true);

    std::vector<Cell> cells;
    for (std::unique_ptr<CQstExcelImporterValue>& value : m_outsideValues) {
        // An empty cell over a blank one writes nothing: the paste rules would
        // turn it into a scroll bar's minimum.
        if (value->text().isEmpty() && value->target().isBlank())
            continue;
        // A value the cell already holds is neither written nor recorded for undo.
        CQstClipboardValue probe(value->target(), value->text());
        // The probe takes over the value's own quote prefix, so that the comparison is made for
        // the input that would be written.
        probe.setFlag(CClipboardValue::QuotePrefix, value->testFlag(CClipboardValue::QuotePrefix));
        probe.clipboardText();
        if (probe.testFlag(CClipboardValue::Pending) && probe.compareWithTarget())
            continue;
        // cells and m_appliedValues grow together, so what is recorded for undo is what is handed
        // on for writing.
        cells.push_back(value->target());
        m_appliedValues.push_back(std::move(value));
    }
    // Moved-out entries are null by now, so the list must not be walked again.
    m_outsideValues.clear();
    // One grouped entry per sheet: an entry keeps the cells of one sheet.
    std::vector<CSheet*> sheets;
    for (const Cell& cell : cells) {
        if (std::find(sheets.begin(), sheets.end(), cell.sheet) == sheets.end())
            sheets.push_back(cell.sheet);
    }
    for (CSheet* sheet : sheets) {
        std::vector<Cell> onSheet;
        std::copy_if(cells.begin(), cells.end(), std::back_inserter(onSheet),
                     [sheet](const Cell& cell) { return cell.sheet == sheet; });
        // Recorded before applyValues, while the cells still hold their old content.
        m_document->cancelManager().pushMultipleInputs(QObject::tr("Import"), onSheet, nullptr, 0, 0, true);
    }
    const int refused = m_clipboard->applyValues(m_appliedValues, RecalcAll);
    // Refusals of both kinds add up: 2 from the single cells and 1 from the patterns give 3.
    // m_updatedFields covers the single cells, while pattern rows are counted in m_importedRows.
    m_invalidCount = refused + int(m_invalidValues.size());
    m_updatedFields = int(m_appliedValues.size());
    log(LogTime, QStringLiteral("Datas took %1 ms.").arg(timer.elapsed()));
    return 0;
}

} // namespace KS
