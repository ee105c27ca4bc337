/*
 * Exchanges pattern data with the server: writes an XML request that names patterns, sends it over
 * HTTP and reads the reply as a zip of CSV tables. syncInertPatterns() passes the reply to
 * applySyncReply(), which writes each table into its pattern; fullSynchronize() writes just the
 * inert patterns' tables and stores the others in the SynchronizationData. Where several tables
 * are to be written, they are first checked against the room in their sheets, and the tables read
 * for that check are kept for the write. Writing itself is done by syncPatternFromCsv().
 */
#include "merge/sync/pattern_sync.h"

#include "answer/transport/qst_http.h"
#include "core/localization/localization.h"
#include "core/log/logger.h"
#include "core/ui/wait_cursor.h"
#include "core/xml/xml_writer.h"
#include "merge/sync/sync_values.h"
#include "qst/components/component_definition.h"
#include "qst/package/qst_document.h"
#include "qst/package/qst_reader.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_cell_info.h"
#include "qst/qst_workbook.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <map>
#include <unordered_map>

namespace KS {

namespace {
// An entry inflates into memory before it is read; a reply never makes more than this.
constexpr qint64 kMaxEntryBytes = 64LL * 1024 * 1024;
// Shared by all entries of one reply: four entries of the full 64 MiB just fit, and a fifth is
// refused at its first chunk.
constexpr qint64 kMaxReplyInflatedBytes = 256LL * 1024 * 1024;

// Cut from an entry's name to get the pattern's name: patterns/Sales stands for the pattern Sales.
const QString kPatternsFolder = QStringLiteral("patterns/");
const QString kTranspoFolder = QStringLiteral("transpos/");

CQstWorkbook* workbookOf(SynchronizationData& data)
{
    return data.qst()->workbook();
}

void logLine(SynchronizationData& data, int level, const QString& text)
{
    workbookOf(data)->log(level, text);
}

// "data.xml" in a private folder of its own: a fixed name in the shared
// temporary folder could be planted or raced by another user or process.
QString requestPath(const QTemporaryDir& folder)
{
    // An empty path tells that the folder could not be created.
    return folder.isValid() ? folder.filePath(QStringLiteral("data.xml")) : QString();
}

// The entry's bytes, counted against the entry cap and what the reply already inflated.
bool readEntry(QuaZip& zip, const QString& name, QByteArray& bytes, qint64& inflated, QString& error)
{
    // Opens whichever entry is current in the zip; the name serves only the messages. The caller
    // must have selected the entry first.
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("File %1: cannot be opened").arg(name);
        return false;
    }
    char chunk[16384];
    while (true) {
        // Read in chunks so that the limits can stop an entry while it is still inflating.
        const qint64 n = entry.read(chunk, sizeof chunk);
        if (n < 0) {
            error = QStringLiteral("File %1: %2").arg(name, entry.errorString());
            return false;
        }
        if (n == 0)
            break;
        // Counted before the check and never given back, so the bytes of an entry that fails also
        // use up the reply's budget.
        inflated += n;
        // Tested before the append, so the array never grows past the entry cap. An entry of
        // exactly 64 MiB still passes.
        if (bytes.size() + n > kMaxEntryBytes || inflated > kMaxReplyInflatedBytes) {
            error = QStringLiteral("File %1: the reply inflates beyond its limit").arg(name);
            return false;
        }
        bytes.append(chunk, int(n));
    }
    // The checksum is compared when the entry closes.
    entry.close();
    if (entry.getZipError() != UNZ_OK) {
        error = QStringLiteral("File %1: the entry is damaged").arg(name);
        return false;
    }
    return true;
}

QString notAZip()
{
    return loadString("strSyncErrorNotAZip");
}

// Opens a reply as a zip within the entry count of any package; false with
// the error text otherwise.
bool openReplyZip(QuaZip& zip, QString& error)
{
    if (!zip.open(QuaZip::mdUnzip)) {
        error = notAZip();
        return false;
    }
    // Tested before any entry is read, so a reply with too many files costs no inflating.
    if (zip.getEntriesCount() > CQstReader::kMaxEntries) {
        error = QCoreApplication::translate("KS::PatternSync",
                                            "The synchronization reply holds more than %1 files")
                    .arg(CQstReader::kMaxEntries);
        return false;
    }
    return true;
}

// Every component cell of the first line, the first cell of a component
// (column by column, top to bottom) winning.
std::unordered_map<const CQstComponentDefinition*, Cell> firstLineCells(const CQstPatternBuilder* pattern)
{
    std::unordered_map<const CQstComponentDefinition*, Cell> cells;
    for (const Cell& cell : pattern->uncoveredTemplateCells()) {
        auto* info = dynamic_cast<CQstCellInfo*>(cell.cellInfo());
        // emplace() leaves an existing key alone, which is what lets the first cell of a component
        // win.
        if (info && info->component())
            cells.emplace(info->component(), cell);
    }
    return cells;
}

// The tables of one reply zip, read under one inflated-byte budget; the
// tables the fit check read are kept for the writing, so none is inflated twice.
struct ReplyTables
{
    explicit ReplyTables(QuaZip& zip) : zip(zip) {}
    // Only a reference: the zip must outlive this object, and all reads share its one current
    // entry.
    QuaZip& zip;
    qint64 inflated = 0;
    std::map<QString, CsvTable> read; // by entry name
};

// The entry read as a table, nothing logged; false with the reader's error.
bool readTable(ReplyTables& reply, const QString& entryName, CsvTable& table, QString& error)
{
    QuaZip& zip = reply.zip;
    // Remembered so that the caller's position in the zip can be restored at the end. It is empty
    // when no entry was current.
    const QString previous = zip.getCurrentFileName();
    QByteArray bytes;
    bool read = false;
    // A name that is not in the zip leaves the error text untouched, so callers must also look at
    // the result or at the empty columns.
    if (zip.setCurrentFile(entryName) && readEntry(zip, entryName, bytes, reply.inflated, error)) {
        QBuffer buffer(&bytes);
        buffer.setObjectName(entryName);
        buffer.open(QIODevice::ReadOnly);
        read = readCsvColumns(table.columns, &buffer, error);
        // Success has to mean an empty error, whatever the reader left in it, because
        // loadCsvTable() takes any text as a failure.
        if (read)
            error.clear();
    }
    // Drops the columns read before a failure, so that a half-read table is never written.
    if (!read)
        table.columns.clear();
    if (!previous.isEmpty())
        zip.setCurrentFile(previous);
    return read;
}

// One entry as a table named after the entry; an unreadable entry is logged
// and gives no columns. The zip's current entry is kept.
CsvTable loadCsvTable(SynchronizationData& data, ReplyTables& reply, const QString& entryName)
{
    CsvTable table;
    table.name = entryName;
    QString error;
    readTable(reply, entryName, table, error);
    // A table that reads well but has no columns is logged too. The caller still gets it, empty,
    // and syncPatternFromCsv() returns false for such a table.
    if (!error.isEmpty() || table.columns.empty())
        logLine(data, LogError, QStringLiteral("Cannot load temporary: %1").arg(error));
    return table;
}

// The records of the first column that names a customizable control: the
// lines the table asks of the pattern.
int tableLineCount(const ComponentsByName& components, const CsvColumnList& columns)
{
    // Must pick the column that syncPatternFromCsv() will count by, which drops unknown names and
    // takes the first column left; otherwise check and write would disagree. With the columns Note
    // and Price, of which only Price is known, the length of Price counts. With none known the
    // result is 0.
    for (const CsvColumn& column : columns) {
        if (components.count(column.name))
            return column.values.size();
    }
    return 0;
}

// False, with the error, when n lines of the pattern would push cells past the
// sheet's last row.
bool linesFit(const CQstPatternBuilder* pattern, int n, QString& error)
{
    // With room for 100 lines, 100 pass and 101 are refused.
    const int fit = pattern->maxLineCount();
    if (n <= fit)
        return true;
    error = QCoreApplication::translate("KS::PatternSync",
                                        "Pattern %1: the table holds %2 lines, but only %3 fit in the sheet")
                .arg(pattern->name())
                .arg(n)
                .arg(fit);
    return false;
}

// Every table checked against its pattern as the document stands, before
// anything is written: a reply that does not fit changes nothing.
bool checkTablesFit(SynchronizationData& data, ReplyTables& reply,
                    const QList<QPair<QString, QString>>& tables, QString& error)
{
    // Each pair holds the entry's name in the zip and the name of its pattern.
    for (const auto& entry : tables) {
        const CQstPatternBuilder* pattern = data.qst()->findPattern(entry.second);
        // A table without a pattern is never written, so it is no reason to refuse the reply.
        if (!pattern)
            continue;
        CsvTable table;
        table.name = entry.first;
        QString unread;
        // An unreadable table does not stop the others. It is not kept either, so takeTable()
        // reads it again later and logs the error then.
        if (!readTable(reply, entry.first, table, unread))
            continue;
        if (!linesFit(pattern, tableLineCount(pattern->componentsByName(false), table.columns), error))
            return false;
        reply.read.emplace(entry.first, std::move(table));
    }
    return true;
}

// The table the check already read, else the entry read now.
CsvTable takeTable(SynchronizationData& data, ReplyTables& reply, const QString& entryName)
{
    const auto found = reply.read.find(entryName);
    if (found == reply.read.end())
        return loadCsvTable(data, reply, entryName);
    // Moved out and erased, so the map gives up each table as it is used. A second request for the
    // same name would read the zip again.
    CsvTable table = std::move(found->second);
    reply.read.erase(found);
    return table;
}
} // namespace

void writeSyncRequestFile(const QStringList& names, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    CXmlWriter writer(&file);
    writer.writeStartElement(QStringLiteral("root"));
    writer.writeStartElement(QStringLiteral("items"));
    // An empty list, as fullSynchronize() passes, gives an items element without children.
    for (const QString& name : names)
        writer.writeTextElement(QStringLiteral("item"), name);
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
}

// Brings the pattern to the table's number of lines and writes the known columns into it. The
// caller's columns are used up: unknown ones are dropped and the list is replaced by the rest.
// Only a table too long for the sheet sets the refusal; the other early returns leave it alone, so
// callers go on to their next table. No workbook update is opened here.
bool syncPatternFromCsv(SynchronizationData& data, const QString& patternName, CsvColumnList& columns,
                        QString* refusal)
{
    CQstWorkbook* workbook = workbookOf(data);
    CQstPatternBuilder* pattern = data.qst()->findPattern(patternName);
    if (!pattern) {
        logLine(data, LogDebug, QStringLiteral("Pattern %1: no found in QST").arg(patternName));
        return false;
    }
    if (columns.empty()) {
        logLine(data, LogDebug, QStringLiteral("Pattern %1: empty CSV").arg(patternName));
        return false;
    }
    const QString noControl =
        QStringLiteral("Pattern %1: no customizable controls found in pattern").arg(patternName);
    const ComponentsByName components = pattern->componentsByName(false);
    if (components.empty()) {
        logLine(data, LogDebug, noControl);
        return false;
    }
    // Columns are moved, not copied, so the caller's list holds emptied columns until it is
    // replaced below.
    CsvColumnList kept;
    for (CsvColumn& column : columns) {
        if (components.count(column.name))
            kept.push_back(std::move(column));
    }
    columns = std::move(kept);
    if (columns.empty()) {
        logLine(data, LogDebug, noControl);
        return false;
    }
    // Taken after the filtering, so it is the first known column that sets the line count. The
    // others are held to it further down.
    const int n = columns.front().values.size();
    if (n == 0) {
        logLine(data, LogInfo, QStringLiteral("Pattern %1: no data found in csv").arg(patternName));
        return false;
    }
    QString error;
    // This comes before the resize, so a table that is too long leaves the pattern as it was.
    if (!linesFit(pattern, n, error)) {
        logLine(data, LogError, error);
        if (refusal)
            *refusal = error;
        return false;
    }
    // Lines are removed or added at the end: with 5 lines and 3 records the last 2 go, with 3
    // lines and 5 records 2 are appended.
    const int lines = pattern->lineCount();
    if (lines > n)
        pattern->removeLastLines(lines - n);
    else if (lines < n)
        pattern->appendLines(n - lines, true);
    bool changed = pattern->lineCount() != n;
    // Never past the pattern's last line, whatever the resize did.
    const int written = qMin(n, pattern->lineCount());

    // Looked up after the resize, because the target rows below are counted from these cells.
    const auto baseCells = firstLineCells(pattern);
    const int height = pattern->lineHeight();
    // Stays alive until the function returns, so it spans all the parsing and storing below.
    EnglishFormulas english(workbook);
    const SyncValueReader reader(workbook);
    for (const CsvColumn& column : columns) {
        const auto component = components.find(column.name);
        // The filter above kept only names found in this map, so a miss would mean that the two
        // are out of step.
        if (component == components.end()) {
            logLine(data, LogError,
                    QStringLiteral("Internal error: CompDic.value failed for column %1").arg(column.name));
            return false;
        }
        // The row loop indexes every column by the first one's length, so a shorter column would
        // be read past its end.
        if (column.values.size() != n) {
            logLine(data, LogError,
                    QStringLiteral("Internal error: sl.size(%1) !=  lineCount(%2)")
                        .arg(column.values.size())
                        .arg(n));
            return false;
        }
        const auto base = baseCells.find(component->second);
        if (base == baseCells.end()) {
            logLine(data, LogError, QStringLiteral("Internal error: compBaseCells[.value]] failed"));
            return false;
        }
        // Line i lies i line heights below the component's first cell: from row 10 with a height
        // of 3, i = 4 gives row 22. The product is formed in 64 bits so that it cannot overflow
        // before it is compared with the last row.
        for (int i = 0; i < written; ++i) {
            // A row past the last one would pack onto the top of the sheet.
            const qint64 row = base->second.row() + qint64(i) * height;
            if (row > kMaxRow) {
                logLine(
                    data, LogError,
                    QStringLiteral("Pattern %1: line %2 lies past the last row").arg(patternName).arg(i + 1));
                // Later lines would lie further down still, so the writing ends here; cells stored
                // so far keep their new values.
                return changed;
            }
            const Cell cell{base->second.sheet, makeCellAddress(base->second.column(), int(row))};
            const QString& text = column.values.at(i);
            QString message;
            // A value the component refuses leaves its cell as it was and costs only a warning,
            // not the rest of the table.
            if (!component->second->checkValue(text, cell, message)) {
                logLine(data, LogWarning,
                        QStringLiteral("Incorrect value \"%1\" for \"%2\": %3")
                            .arg(text, component->second->name(), message));
                continue;
            }
            SyncInput input = reader.parse(cell, text);
            // Has to come before the store, which overwrites the old content and takes the input
            // away. Equal content is stored again but does not count as a change.
            if (!SyncValueReader::holds(cell, input))
                changed = true;
            SyncValueReader::store(cell, std::move(input));
        }
    }
    return changed;
}

// Writes each table of the reply into the pattern its entry names. False means that the reply
// could not be opened or that a table did not fit. The modified flag is valid in both cases, so a
// caller has to look at it after a failure too.
bool applySyncReply(SynchronizationData& data, QIODevice* reply, bool& modified, QString& error)
{
    modified = false;
    QuaZip zip(reply);
    if (!openReplyZip(zip, error))
        return false;
    const QStringList names = zip.getFileNameList();
    // A zip without entries is a valid reply that changes nothing.
    if (names.isEmpty())
        return true;
    CQstWorkbook* workbook = workbookOf(data);
    // One table is checked as it is written, before it changes anything.
    ReplyTables tables(zip);
    // With several tables, one that does not fit could turn up after others were written, so all
    // are checked beforehand.
    if (names.size() > 1) {
        QList<QPair<QString, QString>> patterns;
        // An entry outside the patterns folder is taken too, under its full name, unlike in
        // fullSynchronize().
        for (const QString& entryName : names)
            patterns.append({entryName, QString(entryName).remove(kPatternsFolder)});
        if (!checkTablesFit(data, tables, patterns, error)) {
            logLine(data, LogError, error);
            return false;
        }
    }
    bool refused = false;
    // One update spans all tables, so recalculation waits for the last of them. It must be closed
    // on every path, which is why a refusal below leaves the loop instead of returning.
    workbook->beginUpdate();
    for (const QString& entryName : names) {
        logLine(data, LogInfo, QStringLiteral("BEGIN: Sync pattern \"%1\"").arg(entryName));
        QElapsedTimer timer;
        timer.start();
        CsvTable table = takeTable(data, tables, entryName);
        const QString name = QString(entryName).remove(kPatternsFolder);
        QString refusal;
        if (syncPatternFromCsv(data, name, table.columns, &refusal)) {
            logLine(data, LogInfo, QStringLiteral("Modified"));
            modified = true;
        }
        // Can happen even after the check above, which measured each pattern before any other had
        // grown, and which is not made for a single table.
        if (!refusal.isEmpty()) {
            error = refusal;
            refused = true;
            break;
        }
        logLine(data, LogInfo,
                QStringLiteral("END: Sync pattern \"%1\": %2 ms").arg(name).arg(timer.elapsed()));
    }
    workbook->endUpdate(RecalcAll, true);
    return !refused;
}

bool syncInertPatterns(SynchronizationData& data, QString& error)
{
    CQstHTTP http(nullptr, "strSyncInProgress");
    // The folder is deleted with the request file when the function returns, so the path must not
    // be kept beyond that.
    const QTemporaryDir folder(QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
                               QStringLiteral("/ks-sync-XXXXXX"));
    const QString path = requestPath(folder);
    QBuffer buffer;
    KSUI::CWaitCursor wait;
    wait.show();

    logLine(data, LogInfo, QStringLiteral("---------------------- BEGIN: synchronization..."));
    const QStringList names = data.qst()->inertPatternNames();
    // Without inert patterns the call succeeds and the server is not contacted.
    if (names.isEmpty()) {
        logLine(data, LogInfo, QStringLiteral("Nothing to synchronize"));
        return true;
    }
    writeSyncRequestFile(names, path);
    // Receives the reply and is then read from, hence both modes and the seek back to 0 before the
    // reply is applied.
    buffer.open(QIODevice::ReadWrite);
    QElapsedTimer timer;
    timer.start();
    const int status = http.synchronize(data.qst()->serverInfo, path, &buffer, error);
    logLine(data, LogTime, QStringLiteral("HTTP took %1 ms").arg(timer.elapsed()));
    if (status != CQstHTTP::Success) {
        logLine(data, LogInfo,
                QStringLiteral("---------------------- END: synchronization ERROR HTTP: %1").arg(status));
        return false;
    }
    buffer.seek(0);
    bool modified = false;
    if (!applySyncReply(data, &buffer, modified, error)) {
        // Tables written before a refused one stay written.
        if (modified)
            data.qst()->modified = true;
        logLine(data, LogInfo,
                QStringLiteral("---------------------- END: synchronization ERROR applyData: %1").arg(error));
        return false;
    }
    // A non-empty undo history marks the document as modified too, even when no table changed a
    // cell.
    if (modified || data.qst()->cancelManager().undoCount() > 0)
        data.qst()->modified = true;
    logLine(data, LogInfo, QStringLiteral("---------------------- END: synchronization OK"));
    return true;
}

// Fetches the server's tables and sorts them by entry name. An inert pattern's table is written at
// once, other pattern tables and the transpos and root tables are collected in the data, and
// remaining entries are ignored. After a false result the data may already hold tables, and inert
// patterns before the refused one may be written.
bool fullSynchronize(SynchronizationData& data, QString& error)
{
    CQstHTTP http(nullptr, "strSyncInProgress");
    const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/ks-sync-XXXXXX"));
    const QString path = requestPath(folder);
    QBuffer buffer;

    logLine(data, LogInfo, QStringLiteral("---------------------- BEGIN: full synchronization..."));
    writeSyncRequestFile(QStringList(), path);
    buffer.open(QIODevice::ReadWrite);
    QElapsedTimer timer;
    timer.start();
    const int status = http.fullSynchronize(data.qst()->serverInfo, path, &buffer, error);
    logLine(data, LogTime, QStringLiteral("HTTP took %1 ms").arg(timer.elapsed()));
    if (status != CQstHTTP::Success) {
        logLine(
            data, LogInfo,
            QStringLiteral("---------------------- END: full synchronization ERROR HTTP: %1").arg(status));
        return false;
    }
    buffer.seek(0);
    QuaZip zip(&buffer);
    if (!openReplyZip(zip, error)) {
        logLine(data, LogInfo,
                QStringLiteral("---------------------- END: full synchronization ERROR applyData: %1")
                    .arg(error));
        return false;
    }
    const QStringList inert = data.qst()->inertPatternNames();
    const QStringList names = zip.getFileNameList();
    // Inert tables are written at once: they are checked all together first.
    QList<QPair<QString, QString>> inertTables;
    // Uses the same test as the main loop below, so that exactly the tables to be written at once
    // are checked.
    for (const QString& entryName : names) {
        const QString name = QString(entryName).remove(kPatternsFolder);
        if (entryName.contains(kPatternsFolder) && inert.contains(name))
            inertTables.append({entryName, name});
    }
    // Writes the closing log line and returns false, so that a refusal can be left with one return
    // statement.
    const auto refuse = [&data](const QString& error) {
        logLine(data, LogInfo,
                QStringLiteral("---------------------- END: full synchronization ERROR applyData: %1")
                    .arg(error));
        return false;
    };
    ReplyTables reply(zip);
    // A single inert table needs no pass of its own, as syncPatternFromCsv() tests the fit before
    // it resizes.
    if (inertTables.size() > 1 && !checkTablesFit(data, reply, inertTables, error)) {
        logLine(data, LogError, error);
        return refuse(error);
    }
    for (const QString& entryName : names) {
        if (entryName.contains(kPatternsFolder)) {
            // Tables are kept under the full entry name, so the folder is cut off only after this
            // lookup. The inert list holds bare names.
            CsvTable table = takeTable(data, reply, entryName);
            table.name.remove(kPatternsFolder);
            if (inert.contains(table.name)) {
                logLine(data, LogInfo, table.name + QStringLiteral(" is an inert patern"));
                QString refusal;
                if (syncPatternFromCsv(data, table.name, table.columns, &refusal))
                    logLine(data, LogInfo, QStringLiteral("Modified"));
                if (!refusal.isEmpty()) {
                    error = refusal;
                    return refuse(error);
                }
            } else {
                // Only collected here; the pattern itself is not touched.
                data.patternTables().push_back(std::move(table));
            }
        } else if (entryName.contains(kTranspoFolder) || entryName.contains(QStringLiteral("root.csv"))) {
            // Read straight from the zip, since the fit check covers pattern tables only. The
            // table transpos/Rates.csv is stored as Rates, and root.csv as root.
            CsvTable table = loadCsvTable(data, reply, entryName);
            table.name.remove(kTranspoFolder).remove(QStringLiteral(".csv"));
            data.transpoTables().push_back(std::move(table));
        }
    }
    return true;
}

} // namespace KS
