/*
 * Writes the answers held in the workbook as zip entries behind the document's kept definition
 * package. save() numbers the components, collects the answer cells and medias, plans every entry
 * and checks the plan; only then does it touch the device and write the entries in plan order. The
 * plan points into the collected groups, and the media list points into the cell infos, so neither
 * may change until the last entry is written. Results are 0 for success, 1 when the output can't
 * be opened or written, 2 when the package is refused or an entry fails.
 */
#include "qst/package/qst_answers_writer.h"

#include "core/log/logger.h"
#include "core/settings/settings.h"
#include "core/xml/xml_writer.h"
#include "qst/components/component_definition.h"
#include "qst/multitab_group.h"
#include "qst/package/qst_document.h"
#include "qst/package/qst_reader.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/patterns/pattern_filter.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_sheet.h"
#include "sheet/formula/formula.h"

#include <QBuffer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QSet>
#include <QSysInfo>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

#include <algorithm>

namespace KS {

namespace {
const QString kAnswers = QStringLiteral("answers");

// Orders by component number, then sheet, then cell. writeCellFile depends on this: it keeps a
// component's cells together and fixes the sequence of its records. A component without a number
// counts as -1 and comes first.
bool answerCellBefore(const CQstAnswersWriter::AnswerCell& a, const CQstAnswersWriter::AnswerCell& b,
                      const QHash<const CQstComponentDefinition*, int>& numbers)
{
    const int na = numbers.value(a.component, -1);
    const int nb = numbers.value(b.component, -1);
    if (na != nb)
        return na < nb;
    if (a.sheetIndex != b.sheetIndex)
        return a.sheetIndex < b.sheetIndex;
    return a.address < b.address; // packed: row, then column
}

// An XML entry written in memory with its declaration.
class XmlEntry
{
public:
    // The comma expression opens the buffer before the writer is constructed on it.
    XmlEntry() : m_buffer(&m_bytes), m_writer((m_buffer.open(QIODevice::ReadWrite), &m_buffer)) {}
    CXmlWriter& writer() { return m_writer; }
    // Call once, after the root element is closed. The reference points into this object, so use
    // the bytes while the entry still exists.
    const QByteArray& finish()
    {
        m_writer.writeEndDocument();
        return m_bytes;
    }

private:
    // Members are initialised in declaration order: the buffer needs the bytes and the writer
    // needs the buffer, so this order must stay.
    QByteArray m_bytes;
    QBuffer m_buffer;
    CXmlWriter m_writer;
};
} // namespace

CQstAnswersWriter::CQstAnswersWriter(CQst* document) : m_document(document) {}

CQstAnswersWriter::~CQstAnswersWriter() = default;

// Passes on the result of save() and returns 1 for its own buffer or file failures. On any failure
// the file at path keeps its former content.
int CQstAnswersWriter::saveFile(const QString& path, bool draft)
{
    // The package is assembled in memory and replaces the file only when whole.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadWrite))
        return 1;
    const int result = save(&buffer, draft);
    buffer.close();
    if (result != 0)
        return result;
    // Answers are the respondent's alone, as the answers file sent is: the saved
    // questionnaire is never readable by others, whatever the umask or the mode
    // of the file it replaces.
    QSaveFile file(path);
    // The permissions are set before the first byte is written, so the answers never sit in a file
    // with a wider mode. If a step fails before commit(), QSaveFile discards its temporary file.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.commit())
        return 1;
    return 0;
}

// The device must be open for reading and writing and be seekable. After the plan is accepted, a
// failure can leave partial output on it; saveFile avoids this by passing a memory buffer.
int CQstAnswersWriter::save(QIODevice* device, bool draft)
{
    QElapsedTimer timer;
    timer.start();
    CQstWorkbook* wb = m_document->workbook();
    const QByteArray& kept = m_document->definitionEntries;
    int keptCount = 0;
    if (!kept.isEmpty()) {
        // QBuffer needs a non-const array, hence the copy, which must outlive the buffer and the
        // zip below. If the kept package doesn't open, its count stays 0.
        QByteArray keptCopy = kept;
        QBuffer keptBuffer(&keptCopy);
        QuaZip keptZip(&keptBuffer);
        if (keptZip.open(QuaZip::mdUnzip))
            keptCount = keptZip.getEntriesCount();
    }

    // A component's number is its position in the document's list. It becomes the "i" attribute in
    // the cell files, by which the records find their component again on reading.
    m_componentNumbers.clear();
    const auto& components = m_document->components();
    for (size_t i = 0; i < components.size(); ++i)
        m_componentNumbers.insert(components[i].get(), int(i));
    // Must run before planEntries(), which takes its names and pointers from the groups and medias
    // gathered here.
    const int values = collect();
    planEntries();
    // A package the reader would refuse is not begun: the output stays untouched.
    QString refused = refusedPlan();
    // Kept and new entries share one limit: 40 kept and 10 planned count as 50.
    if (refused.isEmpty() && keptCount + qint64(m_plan.size()) > CQstReader::kMaxEntries)
        refused = QStringLiteral("more than %1 entries").arg(CQstReader::kMaxEntries);
    if (!refused.isEmpty()) {
        wb->log(LogError, QStringLiteral("Save refused: %1").arg(refused));
        return 2;
    }

    device->seek(0);
    if (device->write(kept) != kept.size())
        return 1;
    // Running total that writeEntry checks against kMaxTotalBytes. It starts with the kept package
    // as stored and grows by each entry's size before compression.
    m_written = kept.size();
    m_zip = std::make_unique<QuaZip>(device);
    m_zip->setFileNameCodec("IBM 850");
    // Sizes go back into each local header: no data descriptor beside them.
    m_zip->setDataDescriptorWritingEnabled(false);
    // Below version 8 the entry names go through the codec set above; from 8 on they are stored as
    // UTF-8.
    if (m_document->properties.version >= 8)
        m_zip->setUtf8Enabled(true);
    // Adding makes QuaZip read the directory of the package just copied to the device and place
    // the new entries after the old ones. Without a kept package there is no directory to read, so
    // a new archive is created.
    if (kept.isEmpty() ? !m_zip->open(QuaZip::mdCreate) : !m_zip->open(QuaZip::mdAdd)) {
        m_zip.reset();
        return 1;
    }
    int result = 0;
    for (size_t i = 0; i < m_plan.size() && !result; ++i)
        result = writePlanned(m_plan[i], draft);
    // close() writes the central directory, so its errors and the final package size are known
    // only afterwards. Both are checked before the zip object is released.
    m_zip->close();
    if (!result && (m_zip->getZipError() != ZIP_OK || device->size() > CQstReader::kMaxPackageBytes))
        result = 2;
    m_zip.reset();
    if (!result)
        wb->log(LogTime, QStringLiteral("Saving took %1 ms (values %2)").arg(timer.elapsed()).arg(values));
    return result;
}

// Sorts the answer cells by group, item and pattern, numbers the medias, and returns the count of
// answer cells, empty ones included. Sheets outside a group have an empty group and item name and
// so share one item. Group names match without regard to case, item names exactly.
int CQstAnswersWriter::collect()
{
    m_groups.clear();
    m_medias.clear();
    m_mediaOrder.clear();
    CQstWorkbook* wb = m_document->workbook();
    int count = 0;
    for (int i = 0; i < wb->sheetCount(); ++i) {
        auto* sheet = static_cast<CQstSheet*>(wb->sheet(i));
        const QString groupName = sheet->multitabGroup() ? sheet->multitabGroup()->name() : QString();
        const QString itemName = sheet->multitabGroup() ? sheet->itemName() : QString();
        auto group = std::find_if(m_groups.begin(), m_groups.end(), [&groupName](const Group& g) {
            return g.name.compare(groupName, Qt::CaseInsensitive) == 0;
        });
        if (group == m_groups.end())
            group = m_groups.insert(m_groups.end(), Group{groupName, {}, {}});
        auto item = std::find_if(group->items.begin(), group->items.end(),
                                 [&itemName](const Item& it) { return it.name == itemName; });
        // Sheets are walked in ascending order, so the index stored here is the lowest one of the
        // item.
        if (item == group->items.end())
            item = group->items.insert(group->items.end(), Item{itemName, i, {}, {}});
        // Every pattern gets its file, even without answer cells: the reader requires one.
        std::vector<size_t> patternSlots;
        // An item can take patterns from several sheets, so a sheet's pattern index must be mapped
        // to its place in the item. If the first sheet brings two patterns, they take slots 0 and
        // 1, and pattern 0 of the next sheet gets slot 2.
        for (int k = 0; k < sheet->patternCount(); ++k) {
            patternSlots.push_back(item->patterns.size());
            item->patterns.emplace_back(sheet->pattern(k), std::vector<AnswerCell>());
        }
        std::vector<std::pair<CellAddress, CQstCellInfo*>> infos;
        sheet->store().cellInfos.forEach([&infos](CellAddress address, CCustomCellInfo* info) {
            auto* qstInfo = dynamic_cast<CQstCellInfo*>(info);
            if (qstInfo && qstInfo->component())
                infos.emplace_back(address, qstInfo);
        });
        // Media numbers follow the cells in (row, column) order, so equal states give equal files.
        std::sort(infos.begin(), infos.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& entry : infos) {
            CQstCellInfo* info = entry.second;
            const AnswerCell cell{sheet, i, entry.first, info->component()};
            // The pointer holds because the item's pattern list no longer grows for this sheet. A
            // cell without a pattern, or with one the sheet doesn't list, stays with the root
            // cells.
            std::vector<AnswerCell>* target = &item->rootCells;
            if (info->pattern()) {
                for (int k = 0; k < sheet->patternCount(); ++k) {
                    if (sheet->pattern(k) == info->pattern())
                        target = &item->patterns[patternSlots[size_t(k)]].second;
                }
            }
            target->push_back(cell);
            const QByteArray& data = info->data();
            // Equal data is stored once: cells holding X, Y, X get the numbers 0, 1, 0. The list
            // keeps the address of the cell info's own array, not a copy.
            if (!data.isEmpty() && !m_medias.contains(data)) {
                m_medias.insert(data, int(m_mediaOrder.size()));
                m_mediaOrder.push_back(&info->data());
            }
            ++count;
        }
    }
    // Sheets outside groups first, then the groups by their first sheet.
    std::stable_sort(m_groups.begin(), m_groups.end(), [](const Group& a, const Group& b) {
        if (a.name.isEmpty() != b.name.isEmpty())
            return a.name.isEmpty();
        // A group is created together with its first item, so front() exists and holds the group's
        // lowest sheet index.
        return a.items.front().firstSheet < b.items.front().firstSheet;
    });
    return count;
}

// Lists the entries in the order they are written, without writing any. The meaning of index
// depends on the kind: the media number, the pattern's place in its item (-1 for the root cells),
// or the sheet index for a view.
void CQstAnswersWriter::planEntries()
{
    m_plan.clear();
    const auto add = [this](const QString& name, PlannedEntry::Kind kind, int index = 0,
                            const Group* group = nullptr, const Item* item = nullptr) {
        PlannedEntry entry;
        entry.name = name;
        entry.kind = kind;
        entry.index = index;
        entry.group = group;
        entry.item = item;
        m_plan.push_back(entry);
    };
    add(QStringLiteral("answers/##infos##.xml"), PlannedEntry::Infos);
    // Media 0 is named "answers/medias/0.bin" up to version 6 and "answers/medias/0" after it.
    const QString suffix = m_document->properties.version <= 6 ? QStringLiteral(".bin") : QString();
    for (size_t n = 0; n < m_mediaOrder.size(); ++n)
        add(QStringLiteral("answers/medias/%1").arg(n) + suffix, PlannedEntry::Media, int(n));
    for (Group& group : m_groups) {
        const QString base = group.name.isEmpty() ? kAnswers : kAnswers + QLatin1Char('/') + group.name;
        group.itemsInSheetOrder.clear();
        for (const Item& item : group.items)
            group.itemsInSheetOrder.push_back(&item);
        std::stable_sort(group.itemsInSheetOrder.begin(), group.itemsInSheetOrder.end(),
                         [](const Item* a, const Item* b) { return a->firstSheet < b->firstSheet; });
        for (size_t k = 0; k < group.itemsInSheetOrder.size(); ++k) {
            const Item* item = group.itemsInSheetOrder[k];
            // k counts every item of the group, nameless ones too, so the folder number equals the
            // position in items.xml. With items "" and "A", the first uses the group's own folder
            // and "A" uses "item1".
            const QString path =
                item->name.isEmpty() || group.name.isEmpty() ? base : base + QStringLiteral("/item%1").arg(k);
            // A root file without cells is left out, unlike a pattern's file, which is planned
            // even when empty.
            if (!item->rootCells.empty())
                add(path + QStringLiteral("/##root##.xml"), PlannedEntry::Cells, -1, nullptr, item);
            for (size_t p = 0; p < item->patterns.size(); ++p) {
                const CQstPatternBuilder* pattern = item->patterns[p].first;
                const QString stem = path + QLatin1Char('/') + pattern->name();
                add(stem + QStringLiteral(".xml"), PlannedEntry::Cells, int(p), nullptr, item);
                if (!pattern->patternFilter().isEmpty())
                    add(stem + QStringLiteral(".filters.xml"), PlannedEntry::Filter, int(p), nullptr, item);
            }
        }
        if (!group.name.isEmpty())
            add(base + QStringLiteral("/items.xml"), PlannedEntry::Items, 0, &group);
    }
    CQstWorkbook* wb = m_document->workbook();
    for (int i = 0; i < wb->sheetCount(); ++i)
        add(QStringLiteral("answers/sheets/sheet%1.xml").arg(i), PlannedEntry::View, i);
}

// Returns the first problem found, or an empty string if the plan is acceptable. Two ungrouped
// sheets with patterns of the same name are refused here, since both plan the same file directly
// under "answers".
QString CQstAnswersWriter::refusedPlan() const
{
    QSet<QString> names;
    for (const PlannedEntry& entry : m_plan) {
        const QString problem = CQstReader::entryNameProblem(entry.name);
        if (!problem.isEmpty())
            return problem;
        // The reader takes names without regard to case.
        const QString key = entry.name.toCaseFolded();
        if (names.contains(key))
            return QStringLiteral("two entries named '%1'").arg(CQstReader::shownEntryName(entry.name));
        names.insert(key);
    }
    return QString();
}

int CQstAnswersWriter::writePlanned(const PlannedEntry& entry, bool draft)
{
    switch (entry.kind) {
    case PlannedEntry::Infos:
        return writeInfos(entry.name, draft);
    case PlannedEntry::Media:
        return writeEntry(entry.name, *m_mediaOrder[size_t(entry.index)]);
    case PlannedEntry::Cells:
        // Index -1 stands for the root cells; any other value is the pattern's place in the item,
        // as planEntries set it.
        return writeCellFile(entry.name, entry.index < 0 ? entry.item->rootCells
                                                         : entry.item->patterns[size_t(entry.index)].second);
    case PlannedEntry::Filter:
        return writePatternFilter(entry.name, entry.item->patterns[size_t(entry.index)].first);
    case PlannedEntry::Items:
        return writeItems(entry.name, *entry.group);
    case PlannedEntry::View:
        return writeSheetView(entry.name,
                              static_cast<CQstSheet*>(m_document->workbook()->sheet(entry.index)));
    }
    return 2;
}

int CQstAnswersWriter::writeInfos(const QString& entryName, bool draft)
{
    CQstWorkbook* wb = m_document->workbook();
    XmlEntry entry;
    CXmlWriter& w = entry.writer();
    w.writeStartElement(QStringLiteral("root"));
    w.writeAttributeInt(QStringLiteral("activeindex"), wb->activeSheet() ? wb->activeSheetIndex() : -1);
    w.writeTextElementInt(QStringLiteral("sendmode"), m_document->sendMode);
    w.writeTextElement(QStringLiteral("version"), QStringLiteral("4.3.1.0329"));
    const QstSessionInfo session = CQstWorkbook::session();
    // The address of an open session takes precedence. Without a session the address from the
    // settings is written only if the server asks for one; otherwise the element is absent.
    if (session.open) {
        w.writeTextElement(QStringLiteral("EffectiveAddress"), session.email);
    } else if (m_document->serverInfo.requiresValidationAddress) {
        w.writeTextElement(QStringLiteral("EffectiveAddress"), settingReturnAddress());
    }
    w.writeTextElement(QStringLiteral("TimeStampGMT"),
                       QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
    w.writeTextElement(QStringLiteral("WinVersion"),
                       QSysInfo::productType() + QLatin1Char(' ') + QSysInfo::kernelVersion());
    w.writeTextElement(QStringLiteral("Draft"), draft ? QStringLiteral("1") : QStringLiteral("0"));
    w.writeTextElement(QStringLiteral("Comment"), m_document->comment);
    w.writeTextElement(QStringLiteral("UserConnected"),
                       wb->checkSession() ? QStringLiteral("1") : QStringLiteral("0"));
    w.writeEndElement();
    return writeEntry(entryName, entry.finish());
}

// Uses the same order that numbered the item folders in planEntries, so position k here names the
// item of folder k.
int CQstAnswersWriter::writeItems(const QString& entryName, const Group& group)
{
    XmlEntry entry;
    CXmlWriter& w = entry.writer();
    w.writeStartElement(QStringLiteral("root"));
    for (const Item* item : group.itemsInSheetOrder)
        w.writeTextElement(QStringLiteral("item"), item->name);
    w.writeEndElement();
    return writeEntry(entryName, entry.finish());
}

int CQstAnswersWriter::writePatternFilter(const QString& entryName, const CQstPatternBuilder* pattern)
{
    XmlEntry entry;
    entry.writer().writeStartElement(QStringLiteral("root"));
    // The filter must stay the first child of the root, because CSAXPatternFilterReader looks for
    // it there.
    pattern->patternFilter().writeXml(entry.writer());
    entry.writer().writeEndElement();
    return writeEntry(entryName, entry.finish());
}

// Writes one "c" element per component with one "r" record per cell. A record carries no address,
// so its position alone ties it to its cell, and empty cells need their record too. The cells are
// taken by value so that sorting leaves the collected lists alone.
int CQstAnswersWriter::writeCellFile(const QString& entryName, std::vector<AnswerCell> cells)
{
    const QHash<const CQstComponentDefinition*, int>& numbers = m_componentNumbers;
    std::sort(cells.begin(), cells.end(), [&numbers](const AnswerCell& a, const AnswerCell& b) {
        return answerCellBefore(a, b, numbers);
    });
    // Formulas are written with invariant settings and in English, so the text doesn't depend on
    // the user's language.
    const CFormatSettings& settings = m_document->workbook()->invariantCulture();
    XmlEntry entry;
    CXmlWriter& w = entry.writer();
    w.writeStartElement(QStringLiteral("root"));
    const CQstComponentDefinition* open = nullptr;
    for (const AnswerCell& answer : cells) {
        // After the sort, a new component means the previous one is complete. For components 0, 0,
        // 2 this gives one element with two records and one with a single record. A component
        // split over two elements would lose its second part, as a repeated index is ignored on
        // reading.
        if (answer.component != open || !open) {
            if (open)
                w.writeEndElement();
            w.writeStartElement(QStringLiteral("c"));
            w.writeAttributeInt(QStringLiteral("i"), numbers.value(answer.component, -1));
            open = answer.component;
        }
        const Cell cell{answer.sheet, answer.address};
        w.writeStartElement(QStringLiteral("r"));
        if (CCustomCellInfo* info = cell.cellInfo()) {
            // The number is looked up by content, the same key collect() used, so cells with equal
            // data refer to the same media entry.
            if (!info->data().isEmpty())
                w.writeAttributeInt(QStringLiteral("a"), m_medias.value(info->data(), -1));
        }
        if (CFormula* formula = cell.formula())
            w.writeTextElement(QStringLiteral("f"), formula->toString(settings, LanguageEN, false));
        const CValue& value = cell.value();
        if (!value.isEmpty())
            value.writeXml(w, QStringLiteral("v"));
        w.writeEndElement();
    }
    if (open)
        w.writeEndElement();
    w.writeEndElement();
    return writeEntry(entryName, entry.finish());
}

int CQstAnswersWriter::writeSheetView(const QString& entryName, CQstSheet* sheet)
{
    XmlEntry entry;
    CXmlWriter& w = entry.writer();
    w.writeStartElement(QStringLiteral("root"));
    sheet->writeView(w, true);
    w.writeEndElement();
    return writeEntry(entryName, entry.finish());
}

// The limits are checked before the entry is opened, on the uncompressed size. An entry with no
// bytes is still created, with zero length.
int CQstAnswersWriter::writeEntry(const QString& entryName, const QByteArray& bytes)
{
    // A package the reader would refuse is not written: every saved file reopens.
    m_written += bytes.size();
    if (bytes.size() > CQstReader::kMaxEntryBytes || m_written > CQstReader::kMaxTotalBytes)
        return 2;
    QuaZipFile file(m_zip.get());
    QuaZipNewInfo info(entryName);
    info.dateTime = QDateTime::currentDateTime();
    // The negative window size selects raw deflate without a zlib header, which is the form zip
    // entries use.
    if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION, false,
                   -MAX_WBITS, 8, Z_DEFAULT_STRATEGY))
        return 2;
    const int block = 32768;
    for (int offset = 0; offset < bytes.size(); offset += block) {
        // The last block may be shorter: 70000 bytes go out as 32768, 32768 and 4464.
        const int length = std::min(block, bytes.size() - offset);
        if (file.write(bytes.constData() + offset, length) != length) {
            file.close();
            return 2;
        }
    }
    // Closing flushes the remaining compressed data, so the error state is read only after it.
    file.close();
    return file.getZipError() == ZIP_OK ? 0 : 2;
}

} // namespace KS
