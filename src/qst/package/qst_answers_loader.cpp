/*
 * Fills a document's sheets from its stored answers. The load creates the item sheets of the
 * multitab groups first, then sizes the patterns, and only then writes values, because records
 * carry no address and are matched to cells by position. The SAX readers turn an entry's XML into
 * records or settings; the loader methods check these and apply them, sharing one CQstReader for
 * entries, workbook and error text. A result other than LoadOk ends the load at once. Without
 * entries, a preview with sample items is built instead.
 */
#include "qst/package/qst_answers_loader.h"

#include "core/log/logger.h"
#include "core/xml/sax_element.h"
#include "qst/components/component_definition.h"
#include "qst/multitab_group.h"
#include "qst/package/qst_document.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/patterns/pattern_filter.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_sheet.h"
#include "sheet/formula/formula.h"
#include "sheet/formula/formula_tokenizer.h"
#include "sheet/value/a1_reference.h"

#include <QSet>

#include <algorithm>
#include <climits>
#include <map>

namespace KS {

namespace {
const QString kAnswersRoot = QStringLiteral("answers/");
const QString kRootFile = QStringLiteral("##root##.xml");
const QString kInfosEntry = QStringLiteral("answers/##infos##.xml");

// Sorts by each group's lowest sheet index; groups with equal indexes keep the document's order. A
// group without sheets reports -1 and so comes first.
std::vector<CQstMultitabGroup*> groupsInSheetOrder(const CQst* document)
{
    std::vector<std::pair<int, CQstMultitabGroup*>> order;
    for (const auto& group : document->multitabGroups())
        order.emplace_back(group->firstSheetIndex(), group.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CQstMultitabGroup*> groups;
    for (const auto& entry : order)
        groups.push_back(entry.second);
    return groups;
}

// The cast is unchecked: every sheet of the workbook has to be a CQstSheet.
CQstSheet* answerSheet(CWorkbook* workbook, int index)
{
    return static_cast<CQstSheet*>(workbook->sheet(index));
}

// Cells of the sheet bound to a component, grouped by component, in (row, column) order.
using ComponentCells = std::map<const CQstComponentDefinition*, std::vector<CellAddress>>;

// The position in each list matters, as the k-th record of a component goes to its k-th address.
// The sort fixes that order whatever order forEach visits the cells in.
ComponentCells patternCellsByComponent(CQstSheet* sheet, const CQstPatternBuilder* pattern)
{
    ComponentCells cells;
    sheet->store().cellInfos.forEach([&](CellAddress address, CCustomCellInfo* info) {
        auto* qstInfo = dynamic_cast<CQstCellInfo*>(info);
        if (qstInfo && qstInfo->component() && qstInfo->pattern() == pattern)
            cells[qstInfo->component()].push_back(address);
    });
    for (auto& entry : cells)
        sortCellAddresses(entry.second);
    return cells;
}
} // namespace

// The limit counts records per component, and a negative one means no limit. Past it,
// refuseOverLimit stops the parse and raises the over-limit flag; otherwise the extra records are
// counted but not kept.
CSAXAnswersReader::CSAXAnswersReader(CQstReader* reader, bool readValues, int recordLimit,
                                     bool refuseOverLimit)
    : m_reader(reader), m_readValues(readValues), m_recordLimit(recordLimit),
      m_refuseOverLimit(refuseOverLimit)
{
}

namespace {
// States of the elements of a cell file.
enum AnswersState : int
{
    AnswersRoot = 0,
    AnswersComponent = 1,
    AnswersRecord = 2, // collected with its children
    AnswersSkipped = 3,
};
} // namespace

// Every start pushes one state and every end pops one, so the top of the stack is the parent's
// state here. The state begins as skipped, and children of a skipped element match no branch, so a
// whole unknown subtree is ignored.
void CSAXAnswersReader::startElement(CSAXElement& element, bool& collect)
{
    const int parent = states.empty() ? -1 : states.back();
    int state = AnswersSkipped;
    if (element.isRoot) {
        state = AnswersRoot;
    } else if (parent == AnswersRoot) {
        const int index = element.attributeInt(QStringLiteral("i"), 0);
        // The first element for a component index counts; a later one with the same index is
        // skipped together with its records.
        const bool seen = std::any_of(m_answers.begin(), m_answers.end(),
                                      [index](const ComponentAnswers& c) { return c.component == index; });
        if (!seen) {
            m_answers.emplace_back();
            m_answers.back().component = index;
            state = AnswersComponent;
        }
    } else if (parent == AnswersComponent) {
        ComponentAnswers& component = m_answers.back();
        // Counted before the limit test and also when values are not read, because resizePattern
        // needs just this number. With a limit of 3, the fourth record gives 4 > 3 and is over.
        ++component.recordCount;
        if (m_recordLimit >= 0 && component.recordCount > m_recordLimit) {
            if (m_refuseOverLimit) {
                m_overLimit = true;
                stopRequested = true;
            }
        } else if (m_readValues) {
            state = AnswersRecord;
        }
    }
    collect = state == AnswersRecord;
    states.push_back(state);
}

void CSAXAnswersReader::endElement(CSAXElement& element)
{
    if (states.empty())
        return;
    const int state = states.back();
    states.pop_back();
    if (state != AnswersRecord || m_answers.empty())
        return;
    CellAnswer answer;
    // A missing attribute becomes -1, which applyAnswer takes as no media. In the same way
    // hasValue tells a record without a value element from one whose value reads as empty.
    answer.media = element.attributeInt(QStringLiteral("a"), -1);
    if (const CSAXElement* value = element.findChild(QStringLiteral("v"))) {
        answer.value.readXml(*value, m_reader->workbook()->invariantCulture());
        answer.hasValue = true;
    }
    if (const CSAXElement* formula = element.findChild(QStringLiteral("f")))
        answer.formula = formula->text;
    m_answers.back().records.push_back(std::move(answer));
}

void CSAXMOItemsReader::startElement(CSAXElement& element, bool& collect)
{
    collect = element.isRoot;
    states.push_back(collect);
}

// The list is replaced only when the root closes, with one name per child in file order. That
// order becomes the item index that basePath puts into entry names.
void CSAXMOItemsReader::endElement(CSAXElement& element)
{
    const bool root = !states.empty() && states.back();
    if (!states.empty())
        states.pop_back();
    if (!root || !m_items)
        return;
    m_items->clear();
    for (const auto& child : element.children)
        m_items->append(child->text);
}

void CSAXPatternFilterReader::startElement(CSAXElement& element, bool& collect)
{
    collect = element.isRoot;
    states.push_back(collect);
}

// Only the root's first child is read as the filter. An empty root leaves the filter as
// readPatternFilter has reset it.
void CSAXPatternFilterReader::endElement(CSAXElement& element)
{
    const bool root = !states.empty() && states.back();
    if (!states.empty())
        states.pop_back();
    if (root && !element.children.empty())
        m_pattern->patternFilter().readXml(m_reader, *element.children.front());
}

void AnswersInfo::loadFromXml(const CSAXElement& root)
{
    activeIndex = root.attributeInt(QStringLiteral("activeindex"), 0);
    comment = root.childText(QStringLiteral("Comment"));
}

int CQstAnswersLoader::load(const QStringList& entries)
{
    m_entries = entries;
    CQst* document = m_reader->document();
    CQstWorkbook* wb = m_reader->workbook();
    const std::vector<CQstMultitabGroup*> groups = groupsInSheetOrder(document);
    // With no entries there is nothing to read, so each group gets three sample items: group G
    // shows G1, G2 and G3. Filters are reset after the lines are expanded.
    if (entries.isEmpty()) {
        document->preview = true;
        for (CQstMultitabGroup* group : groups) {
            QStringList names;
            for (int k = 1; k <= 3; ++k)
                names.append(group->name() + QString::number(k));
            createMultitabItems(group, names);
        }
        expandAllInitialLines();
        for (int i = 0; i < wb->sheetCount(); ++i) {
            for (int k = 0; k < answerSheet(wb, i)->patternCount(); ++k)
                answerSheet(wb, i)->pattern(k)->patternFilter().reset();
        }
        return LoadOk;
    }
    for (CQstMultitabGroup* group : groups) {
        QByteArray bytes;
        const int result =
            m_reader->readEntry(kAnswersRoot + group->name() + QStringLiteral("/items.xml"), bytes);
        if (result != LoadOk)
            return result;
        QStringList names;
        CSAXMOItemsReader reader(&names);
        if (const int parsed = toLoadResult(reader.parse(bytes)))
            return parsed;
        // Sheets are looked up by item name, so equal names could not be told apart. The
        // comparison is exact: names that differ only in case both pass here.
        QSet<QString> seen;
        for (const QString& name : qAsConst(names)) {
            if (seen.contains(name)) {
                m_reader->setInvalid(
                    QStringLiteral("item '%1' listed twice in group '%2'").arg(name, group->name()));
                return LoadInvalidQst;
            }
            seen.insert(name);
        }
        // Tested before the sheets of this group are made. The templates still count: 10 sheets, 2
        // of them templates, and 3 items give 10 + 3 * 2 = 16, although 14 remain once the
        // templates are removed. The qint64 keeps a long item list from overflowing the product.
        if (wb->sheetCount() + qint64(names.size()) * group->sheetsPerItem() > CQstReader::kMaxSheets) {
            m_reader->setInvalid(QStringLiteral("the items of group '%1' make more than %2 sheets")
                                     .arg(group->name())
                                     .arg(CQstReader::kMaxSheets));
            return LoadInvalidQst;
        }
        createMultitabItems(group, names);
    }
    // Has to follow the last group, so that patterns on the new item sheets are expanded too.
    expandAllInitialLines();

    int patterns = 0;
    for (int i = 0; i < wb->sheetCount(); ++i)
        patterns += answerSheet(wb, i)->patternCount();
    wb->startProgressSteps(2 * patterns);

    // Pass 0 only counts records and sizes the patterns; pass 1 reads the same entries again for
    // their values. This way every pattern has its final number of lines before the first value is
    // written, and no resize follows a written value.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < wb->sheetCount(); ++i) {
            CQstSheet* sheet = answerSheet(wb, i);
            const QString base = basePath(sheet);
            for (int k = 0; k < sheet->patternCount(); ++k) {
                CQstPatternBuilder* pattern = sheet->pattern(k);
                const QString entry = base + pattern->name() + QStringLiteral(".xml");
                const int result =
                    pass == 0 ? resizePattern(entry, pattern) : readPatternValues(entry, pattern);
                if (result != LoadOk)
                    return result;
                wb->progressStep();
            }
        }
    }
    for (int i = 0; i < wb->sheetCount(); ++i) {
        CQstSheet* sheet = answerSheet(wb, i);
        for (int k = 0; k < sheet->patternCount(); ++k) {
            CQstPatternBuilder* pattern = sheet->pattern(k);
            const QString entry = basePath(sheet) + pattern->name() + QStringLiteral(".filters.xml");
            // A filter entry may be absent: the pattern then gets a reset filter instead of an
            // error.
            if (!entries.contains(entry)) {
                pattern->patternFilter().reset();
                continue;
            }
            if (const int result = readPatternFilter(entry, pattern))
                return result;
        }
    }
    if (const int result = readRootValues())
        return result;
    if (entries.contains(kInfosEntry))
        return readInfos();
    return LoadOk;
}

// Sheets already removed from the workbook are expanded as well. The list is complete before the
// first expansion, so the loop runs over a fixed set of sheets.
void CQstAnswersLoader::expandAllInitialLines()
{
    CQstWorkbook* wb = m_reader->workbook();
    std::vector<CSheet*> sheets;
    for (int i = 0; i < wb->sheetCount(); ++i)
        sheets.push_back(wb->sheet(i));
    sheets.insert(sheets.end(), wb->removedSheets().begin(), wb->removedSheets().end());
    for (CSheet* sheet : sheets) {
        auto* qstSheet = static_cast<CQstSheet*>(sheet);
        for (int k = 0; k < qstSheet->patternCount(); ++k)
            qstSheet->pattern(k)->expandInitialLines();
    }
}

// Item 2 of group G is read from "answers/G/item2/". A sheet without a group, or with a negative
// item index, uses "answers/" itself, so all such sheets share one root entry.
QString CQstAnswersLoader::basePath(const CQstSheet* sheet) const
{
    if (!sheet->multitabGroup() || sheet->itemIndex() < 0)
        return kAnswersRoot;
    return QStringLiteral("%1%2/item%3/")
        .arg(kAnswersRoot, sheet->multitabGroup()->name())
        .arg(sheet->itemIndex());
}

// Passing a pattern makes too many records an error; passing null drops the surplus instead. The
// over-limit flag can only be raised when a pattern is given, so pattern->name() is not reached
// with null. The answers are assigned only on success.
int CQstAnswersLoader::parseCells(const QString& entry, bool readValues, int recordLimit,
                                  const CQstPatternBuilder* pattern, AnswerList& answers)
{
    QByteArray bytes;
    const int result = m_reader->readEntry(entry, bytes);
    if (result != LoadOk)
        return result;
    CSAXAnswersReader reader(m_reader, readValues, recordLimit, pattern != nullptr);
    if (const int parsed = toLoadResult(reader.parse(bytes)))
        return parsed;
    if (reader.overLimit()) {
        m_reader->setInvalid(QStringLiteral("%1: more than %2 lines for pattern '%3'")
                                 .arg(entry)
                                 .arg(recordLimit)
                                 .arg(pattern->name()));
        return LoadInvalidQst;
    }
    answers = reader.answers();
    return LoadOk;
}

namespace {
// The lines a pattern can have before its last line passes the sheet's last row.
int possibleLines(const CQstPatternBuilder* pattern)
{
    // With 3 lines of height 2 and 5 rows left below, 3 + 5 / 2 gives 5 lines, and the odd row
    // stays unused. The lower bounds keep a zero height out of the division and a negative row
    // count out of the sum.
    const int height = std::max(1, pattern->lineHeight());
    const int below = std::max(0, kMaxRow - cellRow(pattern->extent().last));
    return pattern->lineCount() + below / height;
}
} // namespace

// The record count of the first component in the entry sets the number of lines; the other
// components are not compared with it. On a pattern of 3 lines, 5 records append 2 lines and 2
// records remove 1.
int CQstAnswersLoader::resizePattern(const QString& entry, CQstPatternBuilder* pattern)
{
    AnswerList answers;
    if (const int result = parseCells(entry, false, possibleLines(pattern), pattern, answers))
        return result;
    const int n = answers.empty() ? -1 : answers.front().recordCount;
    const int lines = pattern->lineCount();
    if (n < lines)
        pattern->removeLastLines(lines - n);
    else if (n > lines)
        pattern->appendLines(n - lines, true);
    return LoadOk;
}

// A component's number is its index in the document's component list, and its records fill its
// cells in this pattern in turn: with cells B5, B6 and B7, two records go to B5 and B6. An unknown
// component or surplus records only cause a warning, and the load goes on. Needs the pattern sized
// first, or records would find no cell.
int CQstAnswersLoader::readPatternValues(const QString& entry, CQstPatternBuilder* pattern)
{
    AnswerList answers;
    if (const int result = parseCells(entry, true, possibleLines(pattern), pattern, answers))
        return result;
    const auto& components = m_reader->document()->components();
    const ComponentCells cells = patternCellsByComponent(pattern->sheet(), pattern);
    for (const ComponentAnswers& component : answers) {
        if (component.component < 0 || component.component >= int(components.size())) {
            m_reader->warnSkipped(QStringLiteral("%1: no component %2").arg(entry).arg(component.component));
            continue;
        }
        const auto found = cells.find(components[size_t(component.component)].get());
        // Zero for a component without cells here, which also keeps the loop below from reading
        // found->second through the end iterator.
        const size_t cellCount = found == cells.end() ? 0 : found->second.size();
        if (size_t(component.recordCount) > cellCount)
            m_reader->warnSkipped(QStringLiteral("%1: component %2 has %3 records for %4 cells")
                                      .arg(entry)
                                      .arg(component.component)
                                      .arg(component.recordCount)
                                      .arg(cellCount));
        for (size_t k = 0; k < component.records.size() && k < cellCount; ++k)
            applyAnswer(component.records[k], Cell{pattern->sheet(), found->second[k]});
    }
    m_reader->finishPart(entry);
    return LoadOk;
}

int CQstAnswersLoader::readPatternFilter(const QString& entry, CQstPatternBuilder* pattern)
{
    QByteArray bytes;
    if (const int result = m_reader->readEntry(entry, bytes))
        return result;
    // Reset before the parse, since the reader changes nothing when the root is empty.
    pattern->patternFilter().reset();
    CSAXPatternFilterReader reader(m_reader, pattern);
    if (const int parsed = toLoadResult(reader.parse(bytes)))
        return parsed;
    return LoadOk;
}

// First gathers the component cells outside patterns from all sheets that share an entry, then
// reads each entry once and deals its records out over those cells. One entry can therefore fill
// cells on several sheets.
int CQstAnswersLoader::readRootValues()
{
    CQstWorkbook* wb = m_reader->workbook();
    const auto& components = m_reader->document()->components();
    // Cells outside patterns per (group, item), each component's cells in (sheet, row, column) order.
    struct ItemCells
    {
        QString entry;
        std::map<const CQstComponentDefinition*, std::vector<Cell>> cells;
    };
    std::vector<ItemCells> items;
    // Holds positions in items rather than pointers, because push_back may move the elements.
    QHash<QString, size_t> itemByKey;
    for (int i = 0; i < wb->sheetCount(); ++i) {
        CQstSheet* sheet = answerSheet(wb, i);
        const QString entry = basePath(sheet) + kRootFile;
        // Folding the case makes entries that differ only in case one item; the spelling from the
        // first sheet is the one read.
        const QString key = entry.toCaseFolded();
        auto found = itemByKey.find(key);
        if (found == itemByKey.end()) {
            found = itemByKey.insert(key, items.size());
            items.push_back(ItemCells{entry, {}});
        }
        ComponentCells sheetCells;
        sheet->store().cellInfos.forEach([&](CellAddress address, CCustomCellInfo* info) {
            auto* qstInfo = dynamic_cast<CQstCellInfo*>(info);
            if (qstInfo && qstInfo->component() && !qstInfo->pattern())
                sheetCells[qstInfo->component()].push_back(address);
        });
        for (auto& entryCells : sheetCells) {
            sortCellAddresses(entryCells.second);
            // Sheets are visited in workbook order and each sheet's cells are sorted before they
            // are added. A component in A2 of the first sheet and in B1 and B4 of the second takes
            // records 0, 1 and 2 in that order.
            auto& target = items[found.value()].cells[entryCells.first];
            for (CellAddress address : entryCells.second)
                target.push_back(Cell{sheet, address});
        }
    }
    for (const ItemCells& item : items) {
        // With no cell to fill, the entry is not read at all.
        if (item.cells.empty())
            continue;
        // Records past a component's cells have no cell: they are not kept.
        size_t cellsPerComponent = 0;
        // One limit serves all components of the entry, so it is the longest list. With lists of 4
        // and 2 cells the limit is 4, and the loop that applies the records cuts the second
        // component at 2.
        for (const auto& entryCells : item.cells)
            cellsPerComponent = std::max(cellsPerComponent, entryCells.second.size());
        AnswerList answers;
        if (const int result = parseCells(item.entry, true, int(std::min<size_t>(cellsPerComponent, INT_MAX)),
                                          nullptr, answers))
            return result;
        for (const ComponentAnswers& component : answers) {
            const CQstComponentDefinition* definition =
                component.component >= 0 && component.component < int(components.size())
                    ? components[size_t(component.component)].get()
                    : nullptr;
            const auto found = definition ? item.cells.find(definition) : item.cells.end();
            if (found == item.cells.end()) {
                m_reader->warnSkipped(
                    QStringLiteral("%1: no cell for component %2").arg(item.entry).arg(component.component));
                continue;
            }
            for (size_t k = 0; k < component.records.size() && k < found->second.size(); ++k)
                applyAnswer(component.records[k], found->second[k]);
        }
        m_reader->finishPart(item.entry);
    }
    return LoadOk;
}

// A formula wins when the record holds both a formula and a value; with neither, the cell's
// content stays as it is. Media is applied independently of both, but only to a cell that has cell
// info.
void CQstAnswersLoader::applyAnswer(const CellAnswer& answer, const Cell& cell)
{
    CQstWorkbook* wb = m_reader->workbook();
    if (!answer.formula.isEmpty()) {
        // The stored text has no leading equals sign, so one is added. Parsing as English with the
        // invariant culture makes the result independent of the user's language and number format.
        auto* formula = new CFormula(wb, cell.sheet, cell.address);
        CFormula::parse(*formula, QStringLiteral("=") + answer.formula, LanguageEN, wb->invariantCulture(),
                        false);
        formula->setMultitabGroup(static_cast<CQstSheet*>(cell.sheet)->multitabGroup());
        // The link has to be copied before setFormula replaces the previous formula. It can be the
        // unexpanded formula that expandMultiSheetFormula has put there, which a later change of
        // items may not lose.
        if (CFormula* previous = cell.formula()) {
            if (previous->linkedFormula())
                formula->setLinkedFormula(previous->linkedFormula());
        }
        cell.setFormula(formula);
    } else if (answer.hasValue) {
        CFormula* none = nullptr;
        // The cell's formula is cleared before the value is set, so the answer takes the place of
        // a formula from the template.
        cell.setFormula(none);
        cell.setValue(answer.value);
    }
    if (answer.media >= 0) {
        if (CCustomCellInfo* info = cell.cellInfo())
            info->setData(m_reader->readAnswerMedia(answer.media));
    }
}

int CQstAnswersLoader::readInfos()
{
    QByteArray bytes;
    int result = m_reader->readEntry(kInfosEntry, bytes);
    AnswersInfo info;
    if (result == LoadOk) {
        CSimpleXmlReader<AnswersInfo> reader(&info);
        result = toLoadResult(reader.parse(bytes));
    }
    // A failed read or parse falls back to a default AnswersInfo. The two fields below are thus
    // set in either case, never half from a broken entry, and the error code is still returned.
    if (result != LoadOk)
        info = AnswersInfo();
    m_reader->activeSheetIndex = info.activeIndex;
    m_reader->comment = info.comment;
    return result;
}

// Turns the templates into one run of sheets per item. With no names it returns early and the
// template sheets stay in the workbook.
void CQstAnswersLoader::createMultitabItems(CQstMultitabGroup* group, const QStringList& names)
{
    if (names.isEmpty() || group->templateSheets().empty())
        return;
    CQstWorkbook* wb = m_reader->workbook();
    const std::vector<CQstSheet*> templates = group->templateSheets();
    const int first = wb->sheetIndex(templates.front());
    const int t = int(templates.size());
    for (int c = 0; c < names.size(); ++c) {
        for (int j = 0; j < t; ++j) {
            const QString name = group->itemSheetName(j, names.at(c));
            // A sheet name already in use is only logged; the item is created all the same.
            if (wb->sheetByName(name, nullptr))
                wb->log(LogWarning, QStringLiteral("Multitab item sheet name %1 is used twice").arg(name));
        }
        // With the first template at index 2, two templates and three items, the bases are 2, 4
        // and 6. Each insertion pushes the templates further right, so they end up behind the last
        // item.
        group->createItemSheets(first + c * t, c, names.at(c));
    }
    // The templates can go only after the last item, because createItemSheets copies from them.
    for (CQstSheet* sheet : templates)
        wb->removeSheet(sheet, 1);

    // Must come after all items are registered, as the expansion asks the group for each item's
    // sheet.
    const std::vector<Cell> multiSheet = group->qst()->multiSheetFormulaCells(nullptr);
    for (const Cell& cell : multiSheet)
        expandMultiSheetFormula(group, cell, names);
}

} // namespace KS

namespace KS {

// Rebuilds the formula as text in which a multi-sheet call repeats its arguments once per item,
// then parses that text. With template T and items a and b, a call on T!A1 gets two arguments: A1
// on the sheet of a and A1 on the sheet of b.
void CQstAnswersLoader::expandMultiSheetFormula(CQstMultitabGroup* group, const Cell& cell,
                                                const QStringList& names)
{
    // The rebuilt formula is bound to the group at the end, so this test also keeps a second run
    // from expanding it again.
    CFormula* old = cell.formula();
    if (!old || old->multitabGroup() == group)
        return;
    CQstWorkbook* wb = m_reader->workbook();
    const CFormatSettings& settings = wb->invariantCulture();
    CFormulaTokenizer tokenizer;
    if (!tokenizer.tokenize(old->toString(settings, LanguageEN, true), settings, false))
        return;
    const FormulaTokenList& tokens = tokenizer.tokens();
    const std::vector<CQstSheet*>& templates = group->templateSheets();
    // Gives the template a cell or range token refers to by sheet name, ignoring case, or -1. The
    // templates have left the workbook by now, so the names come from the group's own list.
    const auto templateIndex = [&templates](const CFormulaToken& token) {
        if (token.type != CFormulaToken::CellToken && token.type != CFormulaToken::RangeToken)
            return -1;
        for (size_t k = 0; k < templates.size(); ++k) {
            if (templates[k]->name().compare(token.text, Qt::CaseInsensitive) == 0)
                return int(k);
        }
        return -1;
    };
    QString output = QStringLiteral("=");
    for (size_t i = 0; i < tokens.size(); ++i) {
        const CFormulaToken& token = tokens[i];
        if (i == 0 && token.isOperator(CFormulaToken::Equal))
            continue;
        // Only an identifier with a multi-sheet prefix directly followed by an opening parenthesis
        // is expanded; other tokens are copied through unchanged.
        if (token.type != CFormulaToken::Identifier || !token.hasMultiSheetPrefix() ||
            i + 1 >= tokens.size() || !tokens[i + 1].isOperator(CFormulaToken::OpenParen)) {
            output += token.toString(settings);
            continue;
        }
        output += token.toString(settings) + QLatin1Char('(');
        // Steps over the name and its parenthesis to the first argument token. The depth count
        // keeps nested parentheses inside the arguments; the loop stops on the matching closing
        // one, which the outer loop then steps over.
        i += 2;
        std::vector<const CFormulaToken*> arguments;
        int depth = 1;
        for (; i < tokens.size(); ++i) {
            if (tokens[i].isOperator(CFormulaToken::OpenParen))
                ++depth;
            else if (tokens[i].isOperator(CFormulaToken::CloseParen) && --depth == 0)
                break;
            arguments.push_back(&tokens[i]);
        }
        std::vector<int> indexes;
        for (const CFormulaToken* argument : arguments) {
            const int index = templateIndex(*argument);
            if (index < 0 && !argument->text.isEmpty() &&
                (argument->type == CFormulaToken::CellToken || argument->type == CFormulaToken::RangeToken)) {
                auto* named = static_cast<CQstSheet*>(wb->sheetByName(argument->text, nullptr));
                // A call that refers to a sheet of another group leaves the whole formula as it
                // is. Nothing has been changed at this point, since the output is still a local
                // string.
                if (named && named->multitabGroup() && named->multitabGroup() != group)
                    return;
            }
            indexes.push_back(index);
        }
        QStringList parts;
        for (const QString& name : names) {
            QString part;
            for (size_t k = 0; k < arguments.size(); ++k) {
                if (indexes[k] < 0) {
                    part += arguments[k]->toString(settings);
                    continue;
                }
                // Works on a copy, so the template's token can serve the next item too. Only the
                // sheet name is swapped; the address stays.
                CFormulaToken moved = *arguments[k];
                CQstSheet* itemSheet = group->itemSheet(indexes[k], name);
                moved.text = itemSheet ? itemSheet->name() : moved.text;
                part += moved.toString(settings);
            }
            parts.append(part);
        }
        output += parts.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    auto* formula = new CFormula(wb, cell.sheet, cell.address);
    CFormula::parse(*formula, output, LanguageEN, settings, false);
    // Keeps the unexpanded formula reachable from the new one; applyAnswer passes this link on
    // when a stored formula replaces it.
    formula->setLinkedFormula(old);
    formula->setMultitabGroup(group);
    cell.setFormula(formula);
}

} // namespace KS
