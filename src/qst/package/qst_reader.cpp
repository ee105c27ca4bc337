/*
 * Loads a questionnaire package from bytes in memory. The archive's names and sizes are checked
 * and its entries unpacked once before the document is touched, so a damaged package leaves the
 * current content in place. Only then is the document cleared and filled part by part, in an order
 * where each part finds what it refers to, and finally recalculated and shown. Entries are read
 * through readEntry, which enforces the size limits. Result codes are passed up as integers, with
 * LoadOk treated as zero, and a failure after clearing leaves a workbook with a single new sheet.
 */
#include "qst/package/qst_reader.h"

#include "core/localization/localization.h"
#include "qst/components/component_definition.h"
#include "qst/images/image_decode.h"
#include "qst/multitab_group.h"
#include "qst/package/qst_answers_loader.h"
#include "qst/package/qst_document.h"
#include "qst/package/qst_part_readers.h"
#include "qst/package/qst_sheet_reader.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/patterns/pattern_filter.h"
#include "qst/qst_sheet.h"
#include "sheet/condfmt/sheet_conditional_formats.h"
#include "sheet/rules/conditional_formula.h"
#include "sheet/rules/validation_constraint.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QTextCodec>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

namespace KS {

static_assert(CQstReader::kMaxEntryNameLength == QuaZip::MAX_FILE_NAME_LENGTH,
              "entries are selected by name through the archive library");

namespace {
const QString kAnswersPrefix = QStringLiteral("answers/");
const QString kMediasPrefix = QStringLiteral("medias/");
const QString kRelativePrefix = QStringLiteral("../");
const QString kFiltersSuffix = QStringLiteral(".filters");

QString qtr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

// Closes what a load opened on every way out, exceptions included.
class LoadBracket
{
public:
    // Opens the view suspension and the update together; close() ends them in the reverse order.
    explicit LoadBracket(CWorkbook* workbook) : m_workbook(workbook)
    {
        m_workbook->suspendViewUpdates();
        m_workbook->beginUpdate();
    }
    // Reached with m_open still set only when nobody called close(), for instance when an
    // exception passes through. Nothing is recalculated then.
    ~LoadBracket()
    {
        if (m_open)
            close(RecalcNone);
    }
    void close(int mode)
    {
        // Cleared first, so the destructor cannot end the same update twice.
        m_open = false;
        m_workbook->endUpdate(mode, false);
        m_workbook->resumeViewUpdates();
        m_workbook->hideProgress();
    }

private:
    CWorkbook* m_workbook;
    bool m_open = true;
};
} // namespace

// Clears filters that would hide every line of their pattern, then applies the filters to the
// sheets. It needs final cell values, so it must run after the recalculation.
void CQstReader::checkPatternFilters()
{
    CQstWorkbook* wb = workbook();
    for (int i = 0; i < wb->sheetCount(); ++i) {
        // The cast relies on the sheets of a questionnaire's workbook being CQstSheet objects.
        auto* sheet = static_cast<CQstSheet*>(wb->sheet(i));
        for (int k = 0; k < sheet->patternCount(); ++k) {
            CQstPatternFilter& filter = sheet->pattern(k)->patternFilter();
            if (!filter.isEmpty() && !filter.leavesVisibleLine()) {
                filter.clear();
                wb->log(
                    LogWarning,
                    QStringLiteral("Invalid Filter for pattern %1 cleared").arg(sheet->pattern(k)->name()));
            }
            // Runs for empty and just cleared filters as well, so the sheet always follows the
            // filter's present state.
            filter.applyToSheet();
        }
    }
}

// Translates the number returned by a part parser's parse(). Anything outside 0 to 3 becomes
// LoadUnknownError.
int toLoadResult(int parseResult)
{
    switch (parseResult) {
    case 0:
        return LoadOk;
    case 1:
        return LoadFileNotFound;
    case 2:
        return LoadDecompressError;
    case 3:
        return LoadParseError;
    default:
        return LoadUnknownError;
    }
}

// Some results give a localised message, others a fixed keyword. A code that is not listed gives
// an empty string, and the file name is used only by the two messages that take it.
QString loadResultText(int result, const QString& fileName)
{
    switch (result) {
    case LoadOk:
        return QStringLiteral("Ok");
    case LoadCannotOpen:
        return loadString("strUnableToOpenFileCheckAlreadyInUse").arg(fileName);
    case LoadDecompressError:
        return QStringLiteral("decompressError");
    case LoadFileNotFound:
        return loadString("strFileDontExist").arg(fileName);
    case LoadParseError:
        return QStringLiteral("parseError");
    case LoadInvalidQst:
        return QStringLiteral("invalidQst");
    case LoadBusy:
        return QStringLiteral("Workbook locked");
    case LoadObsolete:
        return loadString("strObsoleteFileFormat");
    case LoadNewer:
        return loadString("strNewerFileFormat");
    case LoadServerInfoRefused:
        return QStringLiteral("ksserverInfo");
    case LoadUnknownError:
        return loadString("strUnknownError");
    default:
        return QString();
    }
}

// Save results have their own numbering, separate from the load results: 1 is a write failure
// here. Unlisted codes give an empty string.
QString saveResultText(int result, const QString& fileName)
{
    switch (result) {
    case 0:
        return QStringLiteral("Ok");
    case 1:
        return loadString("strUnableToWriteFile").arg(fileName);
    case 2:
        return QStringLiteral("compressError");
    case 3:
        return QStringLiteral("Workbook locked");
    default:
        return QString();
    }
}

QString CQstReader::shownEntryName(const QString& name)
{
    constexpr int kShown = 64;
    // A name of 70 characters is shown as its first 64 and an ellipsis; one of 64 is shown whole.
    return name.size() <= kShown ? name : name.left(kShown) + QChar(0x2026);
}

// Returns the first reason to refuse a name, or an empty string when there is none.
QString CQstReader::entryNameProblem(const QString& name)
{
    // The length comes first, so the later messages can quote the name in full without growing
    // beyond the limit.
    if (name.size() > kMaxEntryNameLength)
        return QStringLiteral("entry name longer than %1 characters '%2'")
            .arg(kMaxEntryNameLength)
            .arg(shownEntryName(name));
    // Covers both "/a" and drive forms such as "C:a", which has a letter followed by a colon.
    if (name.startsWith(QLatin1Char('/')) ||
        (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter()))
        return QStringLiteral("absolute entry name '%1'").arg(name);
    if (name.contains(QLatin1Char('\\')))
        return QStringLiteral("entry name with a backslash '%1'").arg(name);
    // The name is left out of this reason, as the control character would end up in the message.
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            return QStringLiteral("entry name with a control character");
    }
    const QStringList segments = name.split(QLatin1Char('/'));
    // Only a whole segment counts: "a/../b" is refused while "a..b" passes.
    for (const QString& segment : segments) {
        if (segment == QLatin1String(".."))
            return QStringLiteral("entry name with a '..' segment '%1'").arg(name);
    }
    return QString();
}

CQstReader::CQstReader(CQst* document)
    : chartNumberFormats(nullptr, QStringLiteral("en-US")), m_document(document)
{
}

CQstReader::~CQstReader()
{
    dropArchive();
}

CQstWorkbook* CQstReader::workbook() const
{
    return m_document->workbook();
}

QString CQstReader::fallbackErrorText(int result)
{
    switch (result) {
    case LoadDecompressError:
        return qtr("load error : decompress error");
    case LoadFileNotFound:
        return qtr("load error : file not found");
    case LoadParseError:
        return qtr("load error : parsing error");
    default:
        return qtr("load error : unknown error");
    }
}

void CQstReader::dropArchive()
{
    // The archive reads from the buffer, so it is closed and destroyed before the buffer goes.
    if (m_zip)
        m_zip->close();
    m_zip.reset();
    m_buffer.reset();
}

// Judges the archive by its directory alone, without unpacking anything. The entry list and its
// folded set are replaced only when every check has passed.
int CQstReader::checkArchive(QString& errorText)
{
    const auto invalid = [&errorText](const QString& reason) {
        errorText = qtr("load error : invalid package: ") + reason;
        return LoadInvalidQst;
    };
    // Tested before the list is built, so an excessive count does not cost the memory for its
    // records.
    if (m_zip->getEntriesCount() > kMaxEntries)
        return invalid(QStringLiteral("more than %1 entries").arg(kMaxEntries));
    const QList<QuaZipFileInfo64> infos = m_zip->getFileInfoList64();
    if (m_zip->getZipError() != UNZ_OK) {
        errorText = fallbackErrorText(LoadDecompressError);
        return LoadDecompressError;
    }
    QSet<QString> folded;
    for (const QuaZipFileInfo64& info : infos) {
        const QString problem = entryNameProblem(info.name);
        if (!problem.isEmpty())
            return invalid(problem);
        // "Props.xml" and "props.xml" fold to the same key and are refused as duplicates, which
        // lets lookups ignore case without ambiguity.
        const QString key = info.name.toCaseFolded();
        if (folded.contains(key))
            return invalid(QStringLiteral("duplicate entry name '%1'").arg(info.name));
        folded.insert(key);
    }
    for (const QuaZipFileInfo64& info : infos) {
        // This is the size the entry declares. The bytes that really come out are counted again in
        // readEntry, since the declaration may be false.
        if (info.uncompressedSize > quint64(kMaxEntryBytes)) {
            errorText =
                fallbackErrorText(LoadDecompressError) + QStringLiteral(": ") + shownEntryName(info.name);
            return LoadDecompressError;
        }
    }
    entries.clear();
    for (const QuaZipFileInfo64& info : infos)
        entries.append(info.name);
    m_foldedEntries = folded;
    return LoadOk;
}

int CQstReader::load(const QByteArray& bytes, QString& errorText)
{
    QElapsedTimer timer;
    timer.start();
    // A text already supplied by the caller is kept.
    if (bytes.size() > kMaxPackageBytes) {
        if (errorText.isEmpty())
            errorText = fallbackErrorText(LoadDecompressError);
        return LoadDecompressError;
    }
    dropArchive();
    m_buffer = std::make_unique<QBuffer>();
    m_buffer->setData(bytes);
    m_buffer->open(QIODevice::ReadOnly);
    m_zip = std::make_unique<QuaZip>(m_buffer.get());
    // Entry names not marked as UTF-8 are decoded with this codec.
    m_zip->setFileNameCodec("IBM 850");
    if (!m_zip->open(QuaZip::mdUnzip)) {
        dropArchive();
        return LoadDecompressError;
    }
    // Any result other than zero is a refusal and is returned as it is.
    if (const int refused = checkArchive(errorText)) {
        dropArchive();
        return refused;
    }
    // The totals belong to one load and must be zero before checkEntries makes the first reads.
    m_counted.clear();
    m_totalInflated = 0;
    QByteArray kept;
    // Last point at which a refusal leaves the document as it was. Definition entries and those
    // under "answers/" are unpacked here, so most damage shows before clear() below.
    if (const int refused = checkEntries(kept, errorText)) {
        dropArchive();
        return refused;
    }

    activeSheetIndex = 0;
    m_document->hideView();
    m_document->clear();
    CQstWorkbook* wb = workbook();
    // From here to close() the workbook is in an update with its views suspended, whichever way
    // the function ends.
    LoadBracket bracket(wb);
    m_document->definitionEntries = kept;
    wb->startProgressSteps(4);

    const int result = readParts(errorText);
    // The parts read so far are thrown away and replaced by one new sheet, so that neither half a
    // questionnaire nor a workbook without sheets remains.
    if (result != LoadOk) {
        wb->hideProgress();
        wb->clear();
        wb->insertSheet(QStringLiteral("Feuil1"), -1);
        wb->setActiveSheetIndex(0);
        if (IWorkbookView* view = wb->view())
            view->rebuildTabs();
        bracket.close(RecalcAll);
        dropArchive();
        wb->log(LogError, QStringLiteral("Load error: %1").arg(result));
        // A reason given by the failing part is more exact than the general text, so it is not
        // overwritten.
        if (errorText.isEmpty())
            errorText = fallbackErrorText(result);
        return result;
    }

    IWorkbookView* view = wb->view();
    if (view)
        view->beginUpdate();
    // These indexes cover validations and formats from all the parts, so they are built once
    // everything is read and before the recalculation.
    for (int i = 0; i < wb->sheetCount(); ++i)
        CValidationConstraint::rebuildCellIndex(wb->sheet(i)->validations());
    rebuildConditionalFormatIndexes(wb);
    wb->log(LogTime, QStringLiteral("Loading took %1 ms").arg(timer.elapsed()));
    m_document->comment = comment;
    // The full recalculation happens here, before a sheet is activated and before the filters are
    // checked.
    bracket.close(RecalcAll);

    CSheet* active = nullptr;
    // The stored index is used only when it is in range and neither of the sheet's two low state
    // bits is set; otherwise the first visible sheet takes its place.
    if (activeSheetIndex >= 0 && activeSheetIndex < wb->sheetCount() &&
        !(wb->sheet(activeSheetIndex)->stateMask() & 0x3))
        active = wb->sheet(activeSheetIndex);
    if (!active) {
        active = wb->firstVisibleSheet(false);
        // Becomes -1 when no sheet is visible, even though the first sheet is still made active
        // below.
        activeSheetIndex = active ? wb->sheetIndex(active) : -1;
    }
    // No visible sheet: the first one stays active rather than an invalid index.
    if (!active && wb->sheetCount() > 0)
        active = wb->sheet(0);
    // The tabs still name the sheets of the previous content, which clear()
    // deleted: they are rebuilt before the active sheet refreshes them.
    if (view)
        view->rebuildTabs();
    if (active)
        wb->setActiveSheet(active);
    // After the recalculation: a filter on computed cells needs their final values.
    checkPatternFilters();
    // After this readEntry finds no archive and returns LoadFileNotFound. Pictures stay available
    // because loadImage takes them from medias.
    dropArchive();
    m_document->showView();
    if (view) {
        view->endUpdate();
        view->rebuildTabs();
    }
    return LoadOk;
}

// The order follows the references between parts: the version and ppi come first, styles before
// the tables that number them, both before the sheets, the sheets before the patterns placed on
// them, and the answers last.
int CQstReader::readParts(QString& errorText)
{
    try {
        CQstWorkbook* wb = workbook();
        for (const QString& name : qAsConst(entries)) {
            if (name.compare(QLatin1String("preview.xml"), Qt::CaseInsensitive) == 0)
                m_document->preview = true;
        }
        int result = readProperties();
        if (result != LoadOk)
            return result;
        result = readServerInfo(errorText);
        // A package without server information is not an error but is opened as a preview. Any
        // other failure, a refusal by the check included, stops the load.
        if (result == LoadFileNotFound)
            m_document->preview = true;
        else if (result != LoadOk)
            return result;
        wb->progressStep();

        result = readWorkbookPart();
        if (result == LoadInvalidQst && errorText.isEmpty())
            errorText = qtr("load error : invalid package: ") + m_invalidReason;
        // The chain stops at the first part with a non-zero result, and result then holds that
        // part's code.
        if (result || (result = readStylesPart()) || (result = readTablesPart()) ||
            (result = readComponentsPart()) || (result = readMedias()))
            return result;
        wb->progressStep();

        for (int i = 0; i < wb->sheetCount(); ++i) {
            QByteArray bytes;
            // Every sheet of workbook.xml must have its part; a missing one fails the load, unlike
            // the optional answers part further down.
            result = readEntry(QStringLiteral("sheets/sheet%1.xml").arg(i), bytes);
            if (result != LoadOk)
                return result;
            CSAXQstSheetReader::readSheet(static_cast<CQstSheet*>(wb->sheet(i)), this, bytes, false);
        }
        if ((result = readContainersPart())) {
            if (result == LoadInvalidQst && errorText.isEmpty())
                errorText = qtr("load error : invalid package: ") + m_invalidReason;
            return result;
        }
        // Both calls come after the containers part, when the patterns are on their sheets, and
        // before the answers are loaded.
        m_document->buildComponentPatternIndex();
        m_document->bindPatternPivotCaches();

        QStringList answerEntries;
        for (const QString& name : qAsConst(entries)) {
            if (name.startsWith(kAnswersPrefix))
                answerEntries.append(name);
        }
        CQstAnswersLoader answers(this);
        result = answers.load(answerEntries);
        if (result == LoadInvalidQst && errorText.isEmpty())
            errorText = qtr("load error : invalid package: ") + m_invalidReason;
        if (result != LoadOk)
            return result;

        for (int i = 0; i < wb->sheetCount(); ++i) {
            QByteArray bytes;
            result = readEntry(QStringLiteral("answers/sheets/sheet%1.xml").arg(i), bytes);
            // A sheet without saved cell answers simply keeps the content of its definition.
            if (result == LoadFileNotFound)
                continue;
            if (result != LoadOk)
                return result;
            CSAXQstSheetReader::readSheet(static_cast<CQstSheet*>(wb->sheet(i)), this, bytes, true);
        }
        wb->progressStep();
        return LoadOk;
    } catch (const std::exception& e) {
        // Whatever a part throws ends as a logged error and a result code, so load() can still
        // restore a usable workbook. Version exceptions are already turned into codes in
        // readProperties.
        workbook()->log(LogError, QStringLiteral("Load stopped: %1").arg(QString::fromLocal8Bit(e.what())));
        return LoadUnknownError;
    }
}

// On any failure bytes is left empty, so callers may ignore the result when an empty entry and a
// missing one mean the same to them.
int CQstReader::readEntry(const QString& name, QByteArray& bytes)
{
    bytes.clear();
    // The folded set answers first, so an absent entry is told apart from one that exists but
    // cannot be unpacked.
    if (!m_zip || !m_foldedEntries.contains(name.toCaseFolded()))
        return LoadFileNotFound;
    if (!m_zip->setCurrentFile(name))
        return LoadDecompressError;
    QuaZipFile file(m_zip.get());
    if (!file.open(QIODevice::ReadOnly))
        return LoadDecompressError;
    // An entry adds to the total only once. Without this the check before loading and the real
    // read would each count it, and a package over half the limit would fail.
    const bool counted = m_counted.contains(name);
    // The declared size saves the copies of a growing buffer; a false claim
    // costs at most one entry's cap for the time of this read.
    QuaZipFileInfo64 info;
    if (m_zip->getCurrentFileInfo(&info) && info.uncompressedSize > 0)
        bytes.reserve(int(qMin<quint64>(info.uncompressedSize, quint64(kMaxEntryBytes))));
    bool failed = false;
    char block[65536];
    for (;;) {
        const qint64 got = file.read(block, sizeof block);
        if (got < 0) {
            failed = true;
            break;
        }
        if (got == 0)
            break;
        // Both limits are tested before the block is appended. If the total limit were 100 with 90
        // already counted, a new entry would fail on reaching 11 bytes, whatever size it had
        // declared.
        const qint64 size = bytes.size() + got;
        if (size > kMaxEntryBytes || (!counted && m_totalInflated + size > kMaxTotalBytes)) {
            failed = true;
            break;
        }
        bytes.append(block, int(got));
    }
    file.close();
    // The error is asked for after close(), because the checksum is compared when the entry is
    // closed.
    if (failed || file.getZipError() != UNZ_OK) {
        bytes.clear();
        return LoadDecompressError;
    }
    if (!counted) {
        // Only a complete read is counted; a failed one leaves the total unchanged.
        m_counted.insert(name);
        m_totalInflated += bytes.size();
    }
    // What a header claimed past the bytes would stay with the entry's holder
    // (an attached cell and its undo steps).
    if (bytes.capacity() > bytes.size())
        bytes.squeeze();
    return LoadOk;
}

// Up to version 6 the entry has an extension: number 3 is "answers/medias/3.bin" there and
// "answers/medias/3" from version 7 on. An unreadable entry gives an empty array.
QByteArray CQstReader::readAnswerMedia(int number)
{
    QString name = QStringLiteral("answers/medias/%1").arg(number);
    if (m_document->properties.version <= 6)
        name += QStringLiteral(".bin");
    QByteArray bytes;
    readEntry(name, bytes);
    return bytes;
}

// Finds the first entry that cannot be unpacked, definition entries first and then the answers.
// The answers are read and discarded here, only to prove that they can be read later.
int CQstReader::checkEntries(QByteArray& kept, QString& errorText)
{
    m_unreadEntry.clear();
    kept = keepDefinitionEntries();
    QString unread = m_unreadEntry;
    for (int i = 0; i < entries.size() && unread.isEmpty(); ++i) {
        QByteArray bytes;
        if (entries.at(i).startsWith(kAnswersPrefix) && readEntry(entries.at(i), bytes) != LoadOk)
            unread = entries.at(i);
    }
    if (unread.isEmpty())
        return LoadOk;
    // No definition archive may be handed out with a failure, even if it was complete and an
    // answers entry was at fault.
    kept.clear();
    errorText = fallbackErrorText(LoadDecompressError) + QStringLiteral(": ") + shownEntryName(unread);
    return LoadDecompressError;
}

// Copies the entries outside "answers/" into a second archive in memory. A failed read is reported
// through m_unreadEntry, as an empty result alone would not name the entry.
QByteArray CQstReader::keepDefinitionEntries()
{
    QByteArray result;
    QBuffer buffer(&result);
    QuaZip kept(&buffer);
    // Names keep every character when the saved package is read again.
    kept.setUtf8Enabled(true);
    // These entries open the saved file: sizes in their local headers, no descriptor.
    kept.setDataDescriptorWritingEnabled(false);
    if (!kept.open(QuaZip::mdCreate))
        return QByteArray();
    for (const QString& name : qAsConst(entries)) {
        // Whatever its case, an answers entry is written anew on save: kept as
        // well it would make a package the reader refuses (names are unique
        // case-insensitively).
        if (name.startsWith(kAnswersPrefix, Qt::CaseInsensitive))
            continue;
        QuaZipFile out(&kept);
        // Negative window bits select raw deflate without a zlib header, which is the form a zip
        // entry holds.
        if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED,
                      Z_DEFAULT_COMPRESSION, false, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY))
            continue;
        QByteArray bytes;
        if (readEntry(name, bytes) != LoadOk) {
            m_unreadEntry = name;
            break;
        }
        out.write(bytes);
        out.close();
    }
    // Closing writes the central directory; until then the buffer is not a complete archive.
    kept.close();
    return m_unreadEntry.isEmpty() ? result : QByteArray();
}

// The version is judged while the part is being parsed, inside CQstProperties::readXml. Its two
// exceptions are caught here so that callers see only result codes.
int CQstReader::readProperties()
{
    QByteArray bytes;
    int result = readEntry(QStringLiteral("props.xml"), bytes);
    if (result != LoadOk)
        return result;
    try {
        CQstRootReader<CQstProperties> reader(&m_document->properties);
        return toLoadResult(reader.parse(bytes));
    } catch (const EQstObsoleteException&) {
        return LoadObsolete;
    } catch (const EQstNewerException&) {
        return LoadNewer;
    }
}

int CQstReader::readServerInfo(QString& errorText)
{
    QByteArray bytes;
    int result = readEntry(QStringLiteral("ksserverinfo.xml"), bytes);
    if (result != LoadOk)
        return result;
    CQstRootReader<CKSServerSentQstInfo> reader(&m_document->serverInfo);
    result = toLoadResult(reader.parse(bytes));
    if (result != LoadOk)
        return result;
    // The check is optional, and without one the information is accepted. When it refuses, it can
    // leave its own reason in errorText.
    if (m_document->serverInfoCheck && !m_document->serverInfoCheck(errorText))
        return LoadServerInfoRefused;
    return LoadOk;
}

int CQstReader::readWorkbookPart()
{
    QByteArray bytes;
    int result = readEntry(QStringLiteral("workbook.xml"), bytes);
    if (result != LoadOk)
        return result;
    CQstSAXWorkbookReader reader(this);
    result = toLoadResult(reader.parse(bytes));
    // Called even after a failed parse, because it also resets the warning count for the next
    // part.
    finishPart(QStringLiteral("workbook.xml"));
    // A refusal only replaces success; a parse error keeps its own code.
    if (result == LoadOk && !m_invalidReason.isEmpty())
        return LoadInvalidQst;
    return result;
}

int CQstReader::readStylesPart()
{
    // These lists are indexed by position, so leftovers of an earlier load would shift every
    // index. The number formats are reset by the styles reader's constructor.
    cellStyles.clear();
    differentialStyles.clear();
    QByteArray bytes;
    int result = readEntry(QStringLiteral("styles.xml"), bytes);
    if (result != LoadOk)
        return result;
    CQstSAXStylesReader reader(this);
    result = toLoadResult(reader.parse(bytes));
    finishPart(QStringLiteral("styles.xml"));
    return result;
}

int CQstReader::readTablesPart()
{
    // Emptied for the same reason: comments, format lists and lock rules are all found by their
    // number.
    cellComments.clear();
    conditionalFormats.clear();
    lockFormulas.clear();
    QByteArray bytes;
    int result = readEntry(QStringLiteral("tables.xml"), bytes);
    if (result != LoadOk)
        return result;
    CQstSAXTablesReader reader(this);
    result = toLoadResult(reader.parse(bytes));
    finishPart(QStringLiteral("tables.xml"));
    return result;
}

int CQstReader::readComponentsPart()
{
    QByteArray bytes;
    int result = readEntry(QStringLiteral("components.xml"), bytes);
    if (result != LoadOk)
        return result;
    // This reader logs its problems directly, so there is no count of skipped entries to close
    // with finishPart.
    CQstSAXComponentsReader reader(this);
    return toLoadResult(reader.parse(bytes));
}

int CQstReader::readMedias()
{
    medias.clear();
    for (const QString& name : qAsConst(entries)) {
        if (!name.startsWith(kMediasPrefix))
            continue;
        QByteArray bytes;
        const int result = readEntry(name, bytes);
        if (result != LoadOk)
            return result;
        // Keys take the form of a reference from another part, folded: "medias/Logo.PNG" is stored
        // as "../medias/logo.png". loadImage folds its argument in the same way.
        medias.insert((kRelativePrefix + name).toCaseFolded(), bytes);
    }
    return LoadOk;
}

// Reads the patterns and groups, then checks that their names lead to distinct answers entries of
// permitted length. The checks run in turn and stop having effect once a reason is recorded.
int CQstReader::readContainersPart()
{
    QByteArray bytes;
    int result = readEntry(QStringLiteral("containers.xml"), bytes);
    if (result != LoadOk)
        return result;
    CQstSAXContainersReader reader(this);
    result = toLoadResult(reader.parse(bytes));
    finishPart(QStringLiteral("containers.xml"));
    if (result != LoadOk)
        return result;
    // Patterns of one sheet set share the answers folder: their names must differ,
    // and the file of "P.filters" would be the filter entry of "P".
    QHash<const CQstMultitabGroup*, QHash<QString, QString>> names; // folded name to name
    CQstWorkbook* wb = workbook();
    for (int i = 0; i < wb->sheetCount() && m_invalidReason.isEmpty(); ++i) {
        auto* sheet = static_cast<CQstSheet*>(wb->sheet(i));
        // Sheets outside any group share the null key and so form one set of names, while each
        // group has its own.
        QHash<QString, QString>& seen = names[sheet->multitabGroup()];
        for (int k = 0; k < sheet->patternCount(); ++k) {
            const QString& name = sheet->pattern(k)->name();
            if (seen.contains(name.toCaseFolded())) {
                setInvalid(name);
                break;
            }
            // The original spelling is kept as the value, for the message about filter entries
            // below.
            seen.insert(name.toCaseFolded(), name);
        }
    }
    // The longest answers entries of each name stay within the archive's name limit.
    const QString lastItem = QStringLiteral("/item%1/").arg(kMaxSheets - 1);
    // lastItem carries the highest item number, which has the most digits. If kMaxSheets were 100,
    // group "G" would be measured as "answers/G/item99/"; outside a group the folder is just
    // "answers/".
    const auto folder = [&lastItem](const CQstMultitabGroup* group) {
        return group ? kAnswersPrefix + group->name() + lastItem : kAnswersPrefix;
    };
    // Each group has its own answers folder.
    QSet<QString> groupNames;
    for (const auto& group : m_document->multitabGroups()) {
        if (m_invalidReason.isEmpty() && groupNames.contains(group->name().toCaseFolded()))
            setInvalid(group->name());
        // Inserted even after a problem was found, which is harmless because the first reason
        // stands.
        groupNames.insert(group->name().toCaseFolded());
        if (m_invalidReason.isEmpty() &&
            (folder(group.get()) + QStringLiteral("##root##.xml")).size() > kMaxEntryNameLength)
            setInvalid(QStringLiteral("group name too long for its entries '%1'")
                           .arg(shownEntryName(group->name())));
    }
    for (int i = 0; i < wb->sheetCount() && m_invalidReason.isEmpty(); ++i) {
        auto* sheet = static_cast<CQstSheet*>(wb->sheet(i));
        for (int k = 0; k < sheet->patternCount() && m_invalidReason.isEmpty(); ++k) {
            const QString& name = sheet->pattern(k)->name();
            // The filter entry is the longest one made from a pattern name. For "P" outside a
            // group it is "answers/P.filters.xml", 21 characters.
            if ((folder(sheet->multitabGroup()) + name + kFiltersSuffix + QStringLiteral(".xml")).size() >
                kMaxEntryNameLength)
                setInvalid(
                    QStringLiteral("pattern name too long for its entries '%1'").arg(shownEntryName(name)));
        }
    }
    const QString filtersSuffix = kFiltersSuffix.toCaseFolded();
    // Needs a pass of its own: "P" may sit on a later sheet than "P.filters", so the name sets
    // must be complete first.
    for (int i = 0; i < wb->sheetCount() && m_invalidReason.isEmpty(); ++i) {
        auto* sheet = static_cast<CQstSheet*>(wb->sheet(i));
        const QHash<QString, QString>& seen = names[sheet->multitabGroup()];
        for (int k = 0; k < sheet->patternCount(); ++k) {
            const QString& name = sheet->pattern(k)->name();
            const QString folded = name.toCaseFolded();
            // "P.filters" without its last 8 characters is "p" in folded form; it is refused only
            // when such a pattern exists in the same set.
            if (folded.endsWith(filtersSuffix) && seen.contains(folded.chopped(filtersSuffix.size()))) {
                setInvalid(QStringLiteral("pattern '%1' names the filter entry of pattern '%2'")
                               .arg(name, seen.value(folded.chopped(filtersSuffix.size()))));
                break;
            }
        }
    }
    return m_invalidReason.isEmpty() ? LoadOk : LoadInvalidQst;
}

// Takes a reference as written in a part: "../charts/a.xml" reads "charts/a.xml". One leading
// "../" is removed, and a failure gives an empty array.
QByteArray CQstReader::readRelativeEntry(const QString& path)
{
    QString name = path;
    if (name.startsWith(kRelativePrefix))
        name.remove(0, kRelativePrefix.size());
    QByteArray bytes;
    if (readEntry(name, bytes) != LoadOk)
        return QByteArray();
    return bytes;
}

// Works from the medias read earlier, not from the archive. The result is an empty Picture when
// the image is missing or cannot be decoded, and a warning is logged.
CQstReader::Picture CQstReader::loadImage(const QString& name, QString* suffix)
{
    const QByteArray bytes = name.isEmpty() ? QByteArray() : medias.value(name.toCaseFolded());
    const auto refuse = [this, &name] {
        workbook()->log(LogWarning, QStringLiteral("Cannot load image %1").arg(name));
        return Picture();
    };
    if (bytes.isEmpty())
        return refuse();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot >= 0 ? name.mid(dot + 1) : QString();
    // Set before decoding, so the caller learns the suffix even when the image is then refused.
    if (suffix)
        *suffix = ext;
    Picture picture;
    // This format is handed on as undecoded bytes with the vector flag, and its image member stays
    // empty.
    if (ext == QLatin1String("emf")) {
        picture.bytes = bytes;
        picture.vector = true;
        return picture;
    }
    QImage image;
    if (!decodeImageChecked(bytes, ext.toLatin1(), image))
        return refuse();
    picture.image = image;
    // The original bytes stay beside the decoded image.
    picture.bytes = bytes;
    return picture;
}

// Null means either an id out of range or a format that could not be read, so callers have to be
// ready for it.
CNumberFormat* CQstReader::numberFormat(int id)
{
    if (id < 0 || id >= int(numberFormatsById.size()))
        return nullptr;
    return numberFormatsById[size_t(id)];
}

// Counts every skipped entry but logs only the first kMaxWarningsPerPart, so a badly damaged part
// cannot flood the log.
void CQstReader::warnSkipped(const QString& text)
{
    if (++m_warnings <= kMaxWarningsPerPart)
        workbook()->log(LogWarning, text);
}

// Reports what warnSkipped left out and starts the count again. If the limit were 20, 23 skipped
// entries would give a line about 3 more.
void CQstReader::finishPart(const QString& partName)
{
    if (m_warnings > kMaxWarningsPerPart)
        workbook()->log(LogWarning, QStringLiteral("%1: %2 more skipped entries not listed")
                                        .arg(partName)
                                        .arg(m_warnings - kMaxWarningsPerPart));
    m_warnings = 0;
}

void CQstReader::setInvalid(const QString& reason)
{
    // The first reason is kept, since later ones may only follow from it.
    if (m_invalidReason.isEmpty())
        m_invalidReason = reason;
}

} // namespace KS
