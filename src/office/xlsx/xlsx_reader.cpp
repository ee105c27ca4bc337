/*
 * Loads an xlsx package into a workbook. The zip is opened over memory where the file is small
 * enough, then its parts are read in a fixed order under one inflation budget: shared strings,
 * theme, styles, workbook. The shared strings are inflated on the calling thread but parsed on
 * another, by a byte scanner first and by the SAX reader where the scanner gives up, so the string
 * list may be used only after waitForSharedStrings has joined that thread. A nonzero code from a
 * later part or a spent budget ends the read, while unreadable shared strings are merely logged.
 * The relationship helpers turn the targets a part names into paths within the package.
 */
#include "office/xlsx/xlsx_reader.h"

#include "core/file/file_helpers.h"
#include "core/file/zip_entry_index.h"
#include "core/xml/xml_bytes.h"
#include "office/xlsx/theme_xml.h"
#include "office/xlsx/xlsx_package_readers.h"
#include "office/xlsx/xml_byte_scanner.h"
#include "sheet/condfmt/sheet_conditional_formats.h"
#include "sheet/io/color_reference.h"
#include "sheet/value/spreadsheetml_vocabulary.h"
#include "sheet/value/table_memory.h"
#include "sheet/workbook/defined_name.h"
#include "sheet/workbook/workbook.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QXmlStreamReader>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace KS {

namespace {

const QLatin1String kTargetModeExternal("External");

// A part's buffer from this size on is touched page by page as it inflates:
// in huge pages it costs a few faults in place of thousands.
constexpr qint64 kHugePagePart = qint64(16) << 20;

// A shared string without slack: the cells holding it then share its buffer
// in place of a copy each.
QString exactText(QString text)
{
    // A null text is returned as it is, so that null and empty stay distinct for the cells.
    if (text.capacity() == text.size() || text.isNull())
        return text;
    return QString(text.constData(), text.size());
}

} // namespace

QString decodeEscapedText(const QString& text)
{
    // Most strings hold no escape and leave here without a copy.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        // i + 6 < n makes sure the closing underscore exists: "_x000D_" is 7 units long, so at i =
        // 0 the last one read is 6.
        if (text.at(i) == QLatin1Char('_') && i + 6 < n && text.at(i + 1) == QLatin1Char('x') &&
            text.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const uint code = text.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(ushort(code));
                // With the loop's own ++i this passes all seven units. A decoded underscore is
                // never looked at again, so "_x005F_x0041_" gives the literal text "_x0041_" and
                // not "A".
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

void CSAXSharedStringReader::startElement(CSAXElement& element, bool& collect)
{
    // State 1 is the root, whatever its name, 2 an "si" directly below it, 0 anything else. Only
    // state 2 is collected, and an "si" nested in another gets 0, so it adds no string of its own.
    int state = 0;
    if (element.isRoot)
        state = 1;
    else if (!states.empty() && states.back() == 1 && element.name == QLatin1String("si"))
        state = 2;
    collect = state == 2;
    states.push_back(state);
}

void CSAXSharedStringReader::endElement(CSAXElement& element)
{
    if (states.empty())
        return;
    // Only "t" and "r" children are looked at, which is what leaves phonetic runs out.
    if (states.back() == 2) {
        QString text;
        for (const auto& child : element.children) {
            if (child->name == QLatin1String("t")) {
                text += child->text;
            } else if (child->name == QLatin1String("r")) {
                if (const CSAXElement* t = child->findChild(QStringLiteral("t")))
                    text += t->text;
            }
        }
        // An item without text is added too: cells refer to strings by position, so a skipped item
        // would shift all the later ones.
        m_reader->sharedStrings.push_back(exactText(decodeEscapedText(text)));
    }
    states.pop_back();
}

bool CSAXSharedStringReader::readContent(QXmlStreamReader& xml, CSAXElement& element)
{
    // False leaves the element to the ordinary collecting path; only the root's content is taken
    // over here.
    if (!element.isRoot || states.empty() || states.back() != 1)
        return false;
    int depth = 0; // elements open below the root
    while (!xml.hasError()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            // readItem consumes the item up to and including its end tag, so depth stays 0. An
            // "si" deeper down is merely counted and passed over.
            if (depth == 0 && xml.name() == QLatin1String("si"))
                readItem(xml);
            else
                ++depth;
            break;
        case QXmlStreamReader::EndElement:
            // An end tag with nothing open below the root is the root's own, so the content is
            // done.
            if (depth == 0)
                return true;
            --depth;
            break;
        case QXmlStreamReader::Invalid:
            return true;
        default:
            break;
        }
    }
    return true;
}

// One "si", read as its collected tree was: the text of its "t" children and
// of the first "t" of its "r" children, in order; an item the XML breaks off
// in adds no string.
void CSAXSharedStringReader::readItem(QXmlStreamReader& xml)
{
    // What an open element means to the item: Text is a "t" directly in it, Run an "r" directly in
    // it, RunText the first "t" of such a run. Text inside Other is dropped.
    enum Kind
    {
        Other,
        Text,
        Run,
        RunText
    };
    // Kinds of the elements open below the "si"; empty means the reader stands directly in the
    // item.
    std::vector<int> open;
    QString text;
    // These flags tell "no characters seen" from "empty text", as an item without any must give a
    // null string.
    bool textNull = true;
    bool partNull = true;
    bool runHasText = false;
    bool runTextNull = true;
    int elements = 1;
    // Whether the previous token was character data. Adjacent tokens, such as text followed by
    // CDATA, are joined, but text after another token starts m_part afresh: "a", a child element,
    // then "c" inside one "t" leaves "c".
    bool afterText = false;
    while (!xml.hasError()) {
        bool textToken = false;
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            // The count starts at 1 for the "si" itself. Raising the error stops the whole parse,
            // and the oversized item is not added.
            if (++elements > kMaxCollectedElements) {
                xml.raiseError(QStringLiteral("element tree too large"));
                return;
            }
            const int parent = open.empty() ? -1 : open.back();
            int kind = Other;
            if (parent == -1 && xml.name() == QLatin1String("t")) {
                kind = Text;
            } else if (parent == -1 && xml.name() == QLatin1String("r")) {
                kind = Run;
                runHasText = false;
            } else if (parent == Run && !runHasText && xml.name() == QLatin1String("t")) {
                // An empty first "t" claims the run as well, so a second one is ignored even if it
                // holds the text.
                kind = RunText;
                runHasText = true;
            }
            if (kind == Text || kind == RunText) {
                m_part.resize(0);
                partNull = true;
            }
            open.push_back(kind);
            break;
        }
        case QXmlStreamReader::EndElement: {
            // With nothing open this is the end tag of the "si", and exactly one string is added
            // for it.
            if (open.empty()) {
                m_reader->sharedStrings.push_back(exactText(decodeEscapedText(textNull ? QString() : text)));
                return;
            }
            const int kind = open.back();
            open.pop_back();
            if (kind == Text && !partNull) {
                text += m_part;
                textNull = false;
            } else if (kind == RunText) {
                // A run's text is held back until the run closes, then added below; m_part may be
                // reused in the meantime.
                m_runText = m_part;
                runTextNull = partNull;
            } else if (kind == Run && runHasText && !runTextNull) {
                text += m_runText;
                textNull = false;
            }
            break;
        }
        case QXmlStreamReader::Characters:
            textToken = true;
            if (!open.empty() && (open.back() == Text || open.back() == RunText)) {
                if (!afterText)
                    m_part.resize(0);
                m_part += xml.text();
                partNull = false;
            }
            break;
        case QXmlStreamReader::Invalid:
            return;
        default:
            break;
        }
        afterText = textToken;
    }
}

void CSAXRelationsReader::startElement(CSAXElement& element, bool& collect)
{
    // Collecting the root keeps the whole small tree until its end tag, where endElement reads all
    // relationships at once.
    collect = element.isRoot;
    states.push_back(element.isRoot ? 1 : 0);
}

void CSAXRelationsReader::endElement(CSAXElement& element)
{
    if (states.empty())
        return;
    if (states.back() == 1) {
        // The children's element names are not checked: each child of the root counts as a
        // relationship.
        for (const auto& child : element.children) {
            XlsxRelationship relationship;
            relationship.type = child->attributeValue(QStringLiteral("Type"));
            relationship.id = child->attributeValue(QStringLiteral("Id"));
            relationship.target = child->attributeValue(QStringLiteral("Target"));
            // The comparison is exact in case; any other value, or none, makes the target one
            // inside the package.
            relationship.external =
                child->attributeValue(QStringLiteral("TargetMode")) == kTargetModeExternal;
            m_result->insert(relationship.id, relationship);
        }
    }
    states.pop_back();
}

// Puts the relationships folder between a part's folder and its name. For "xl/workbook.xml", slash
// becomes 2. A name without a folder gives an empty result and slash -1. The caller passes slash
// on to resolveRelationshipTarget.
QString relationshipsPartName(const QString& partName, int& slash)
{
    slash = qMax(partName.lastIndexOf(QLatin1Char('/')), partName.lastIndexOf(QLatin1Char('\\')));
    if (slash < 0)
        return QString();
    return partName.left(slash + 1) + SML::relsFolder + partName.mid(slash + 1) + SML::relsExtension;
}

// Source "xl/worksheets/sheet1.xml" with slash 13 and target "../media/image1.png" join to
// "xl/worksheets/../media/image1.png"; the ".." removes "worksheets", leaving
// "xl/media/image1.png". The result has no leading slash, as zip entry names have none.
QString resolveRelationshipTarget(const QString& sourcePart, const QString& target, int slash)
{
    if (target.isEmpty())
        return QString();
    QString path = target;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A leading "/" counts from the package root; anything else from the source's folder.
    if (!path.startsWith(QLatin1Char('/')) && slash >= 0)
        path = sourcePart.left(slash + 1) + path;
    QStringList segments;
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        // Drops the empty piece before a leading "/" and those between doubled ones.
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // Never above the root.
            if (!segments.isEmpty())
                segments.removeLast();
            continue;
        }
        segments.append(part);
    }
    // A path that ends in "/" names a folder, not a part, and counts as unresolved.
    if (segments.isEmpty() || path.endsWith(QLatin1Char('/')))
        return QString();
    return segments.join(QLatin1Char('/'));
}

CXLSXReader::CXLSXReader(CWorkbook* workbook)
    : workbook(workbook), enUsFormats(workbook, QStringLiteral("en-US")), palette(defaultIndexedPalette())
{
}

CXLSXReader::~CXLSXReader()
{
    // Needed when an exception left readParts before waitForSharedStrings could run: destroying a
    // joinable std::thread ends the program, and the thread still writes to this object.
    if (m_sharedStringsThread.joinable())
        m_sharedStringsThread.join();
    // Deleted in the body, before the members go, because the zip may read from m_fileBuffer.
    delete zip;
}

void CXLSXReader::setInflateLimits(qint64 partLimit, qint64 totalLimit)
{
    // Takes effect with the next read, as readParts builds its budget from these two values.
    m_partLimit = partLimit;
    m_totalLimit = totalLimit;
}

void CXLSXReader::log(int level, const QString& text) const
{
    if (workbook)
        workbook->log(level, text);
}

CNumberFormat* CXLSXReader::numberFormat(int numFmtId)
{
    // Callers must expect null, both for a negative id and for one that was never registered.
    if (numFmtId < 0)
        return nullptr;
    return numberFormatsById.value(numFmtId, nullptr);
}

int CXLSXReader::openFile(const QString& fileName)
{
    // Read into memory first: walking a damaged directory through the file
    // costs seconds where the same walk in memory costs milliseconds.
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly) && file.size() <= kInMemoryPackageLimit) {
        // One byte more than the limit is asked for, so that a file grown since the size check
        // shows up as too long instead of being cut off unnoticed.
        m_fileBytes = readAtMost(file, kInMemoryPackageLimit + 1);
        file.close();
        if (m_fileBytes.size() <= kInMemoryPackageLimit) {
            // The buffer refers to m_fileBytes without copying, so those bytes must stay unchanged
            // as long as the zip is in use.
            m_fileBuffer = std::make_unique<QBuffer>(&m_fileBytes);
            m_fileBuffer->open(QIODevice::ReadOnly);
            delete zip;
            zip = new QuaZip(m_fileBuffer.get());
            m_packageBytes = m_fileBytes.size();
            if (!zip->open(QuaZip::mdUnzip)) {
                log(2, QStringLiteral("CXLSXReader[Error]: Could not open the file: ") + fileName);
                return 1000;
            }
            return 0;
        }
        m_fileBytes.clear();
    }
    // Reached for a file that is too large or could not be opened; the zip then works on the file
    // itself, and a missing file fails at its open.
    delete zip;
    zip = new QuaZip(fileName);
    m_packageBytes = QFileInfo(fileName).size();
    if (!zip->open(QuaZip::mdUnzip)) {
        log(2, QStringLiteral("CXLSXReader[Error]: Could not open the file: ") + fileName);
        return 1000;
    }
    return 0;
}

int CXLSXReader::openDevice(QIODevice* device)
{
    delete zip;
    zip = nullptr;
    // A zip keeps its directory at the end, so the device must allow seeking; a sequential one is
    // turned away here. The device remains the caller's and must outlive the reading.
    if (!device || !device->seek(0)) {
        log(2, QStringLiteral("CXLSXReader[Error]: Could not open device"));
        return 1000;
    }
    zip = new QuaZip(device);
    m_packageBytes = device->size();
    if (!zip->open(QuaZip::mdUnzip)) {
        log(2, QStringLiteral("CXLSXReader[Error]: Could not open device"));
        return 1000;
    }
    return 0;
}

int CXLSXReader::read(const QString& fileName, int readMode)
{
    const int code = openFile(fileName);
    if (code != 0)
        return code;
    mode = readMode;
    return readPackage();
}

int CXLSXReader::read(QIODevice* device, int readMode)
{
    const int code = openDevice(device);
    if (code != 0)
        return code;
    mode = readMode;
    return readPackage();
}

int CXLSXReader::budgetCode(int code) const
{
    // Running out of budget outranks the code a part returned, even 0, so a part cut short is not
    // taken for a complete one.
    if (!m_budget.exceeded())
        return code;
    log(2, QStringLiteral(
               "CXLSXReader[Error]: the package inflates beyond its limits (%1 bytes a part, %2 in all) "
               "at part %3")
               .arg(m_budget.partLimit())
               .arg(m_budget.totalLimit())
               .arg(m_budget.exceededPart()));
    return 1000;
}

int CXLSXReader::readPackage()
{
    const int code = readParts();
    // Waits after a failure as well, so that on return no thread is still filling sharedStrings.
    waitForSharedStrings();
    return code;
}

int CXLSXReader::readParts()
{
    // One walk of the directory for the whole read.
    m_index = std::make_unique<CZipEntryIndex>(zip);
    // Both scopes last until this method returns, by whatever path, and point at members that
    // outlive them.
    CZipEntryIndexScope indexScope(m_index.get());
    m_budget = CInflateBudget(m_partLimit, m_totalLimit);
    m_budget.limitToPackage(m_packageBytes);
    CInflateBudgetScope scope(&m_budget);
    readSharedStrings();
    // Shared strings return no code, so a spent budget is the one failure of theirs that stops the
    // read here.
    if (m_budget.exceeded())
        return budgetCode(1000);
    int code = readThemePart();
    if (code != 0 || m_budget.exceeded())
        return budgetCode(code);
    code = readStyles();
    if (code != 0 || m_budget.exceeded())
        return budgetCode(code);
    code = readWorkbook();
    if (code != 0 || m_budget.exceeded())
        return budgetCode(code);
    // Runs last, once the workbook part has been read, and is skipped after any failure.
    rebuildConditionalFormatIndexes(workbook);
    return 0;
}

namespace {

// Skips an element the items do not read: child elements and blanks only.
bool skipElement(CXmlByteScanner& scan, const CXmlByteScanner::ContentBounds& bounds,
                 const CXmlByteScanner::Name& name, int depth, int& elements)
{
    CXmlByteScanner::Tag tag;
    for (;;) {
        if (!scan.skipBlanks() || scan.atEnd())
            return false;
        if (scan.atEndTag())
            return scan.readEndTag(name);
        // The depth limit bounds the recursion, and elements is shared with the caller so that
        // skipped ones count toward the item's total. Exceeding either leaves the part to the XML
        // reader.
        if (depth > 8 || !scan.readStartTag(tag, bounds.declared, bounds.declaredCount) ||
            ++elements > CSAXSharedStringReader::kMaxCollectedElements)
            return false;
        if (!tag.empty && !skipElement(scan, bounds, tag.name, depth + 1, elements))
            return false;
    }
}

} // namespace

// The items as CSAXSharedStringReader reads them: the text of each "t" child
// and of the first "t" of each "r" child, in order. False, with `out` to be
// cleared, for any form the byte scanner leaves to the XML reader.
bool scanSharedStrings(const QByteArray& bytes, std::vector<QString>& out)
{
    CXmlByteScanner::ContentBounds bounds;
    // The scanner's preconditions: a root it can locate, valid UTF-8 throughout, and no "&" ahead
    // of the root's content.
    if (!CXmlByteScanner::locateContent(bytes, nullptr, bounds) ||
        !XmlBytes::validUtf8<XmlBytes::Controls::Kept>(bytes) || bytes.left(bounds.start).contains('&'))
        return false;
    // Only blanks after the root's end tag, as a well-formed document has.
    const char* begin = bytes.constData();
    CXmlByteScanner tail(begin + bounds.end, begin + bytes.size());
    if (!tail.readEndTag(bounds.name) || !tail.skipBlanks() || !tail.atEnd())
        return false;
    // The scanner sees only the bytes between the root's tags, so reaching its end between two
    // items is the one way to succeed.
    CXmlByteScanner scan(begin + bounds.start, begin + bounds.end);
    CXmlByteScanner::Tag tag;
    QByteArray part;
    QString text;
    QString runText;
    for (;;) {
        if (!scan.skipBlanks())
            return false;
        if (scan.atEnd())
            return true;
        if (scan.atEndTag() || !scan.readStartTag(tag, bounds.declared, bounds.declaredCount) ||
            !tag.name.localIs("si", 2))
            return false;
        text.resize(0);
        bool textNull = true;
        int elements = 1;
        // An empty "si" element skips this block but still adds its null string below, keeping
        // later positions right.
        if (!tag.empty) {
            const CXmlByteScanner::Name item = tag.name;
            for (;;) {
                if (!scan.skipBlanks() || scan.atEnd())
                    return false;
                if (scan.atEndTag()) {
                    if (!scan.readEndTag(item))
                        return false;
                    break;
                }
                if (!scan.readStartTag(tag, bounds.declared, bounds.declaredCount) ||
                    ++elements > CSAXSharedStringReader::kMaxCollectedElements)
                    return false;
                bool any = false, ascii = true;
                if (tag.name.localIs("t", 1)) {
                    if (!tag.empty) {
                        if (!scan.readText(tag.name, part, any, ascii))
                            return false;
                        if (any) {
                            CXmlByteScanner::appendString(part, ascii, text);
                            textNull = false;
                        }
                    }
                } else if (tag.name.localIs("r", 1)) {
                    if (tag.empty)
                        continue;
                    // The first "t" of the run counts; its other children are skipped.
                    const CXmlByteScanner::Name run = tag.name;
                    // The run's text is gathered apart and joined to the item only once the run's
                    // end tag has been read.
                    bool runHasText = false;
                    bool runTextNull = true;
                    for (;;) {
                        if (!scan.skipBlanks() || scan.atEnd())
                            return false;
                        if (scan.atEndTag()) {
                            if (!scan.readEndTag(run))
                                return false;
                            break;
                        }
                        if (!scan.readStartTag(tag, bounds.declared, bounds.declaredCount) ||
                            ++elements > CSAXSharedStringReader::kMaxCollectedElements)
                            return false;
                        if (tag.name.localIs("t", 1) && !runHasText) {
                            runHasText = true;
                            runText.resize(0);
                            runTextNull = true;
                            if (tag.empty)
                                continue;
                            if (!scan.readText(tag.name, part, any, ascii))
                                return false;
                            if (any) {
                                CXmlByteScanner::appendString(part, ascii, runText);
                                runTextNull = false;
                            }
                        } else if (tag.name.localIs("t", 1)) {
                            // A second "t" in one run hands the whole part to the XML reader.
                            return false;
                        } else if (!tag.empty && !skipElement(scan, bounds, tag.name, 0, elements)) {
                            // Other children, such as the run's formatting, are stepped over with
                            // their count carried along.
                            return false;
                        }
                    }
                    if (runHasText && !runTextNull) {
                        text += runText;
                        textNull = false;
                    }
                } else {
                    // Phonetic runs and properties are left to the XML reader.
                    return false;
                }
            }
        }
        out.push_back(exactText(decodeEscapedText(textNull ? QString() : text)));
    }
}

// Leaves the strings in one of two ways: a thread is started and fills them later, or, for an
// entry that is absent or damaged, they are read here before returning.
void CXLSXReader::readSharedStrings()
{
    // Inflated here, in the order of the parts, then parsed on a thread of its
    // own: the other parts and the sheet's inflation need none of it.
    if (m_index->contains(SML::xlSharedStringsXml)) {
        // Kept so that a second reading of a damaged entry is not charged for the bytes of the
        // first.
        const CInflateBudget before = m_budget;
        QByteArray bytes;
        if (readEntry(SML::xlSharedStringsXml, bytes) == 0) {
            // The thread owns the moved bytes but writes sharedStrings, m_sharedStringsCode and
            // m_sharedStringsError without a lock; nothing else may touch these until the join.
            m_sharedStringsThread = std::thread([this, bytes = std::move(bytes)]() {
                try {
                    if (!fastRows || !scanSharedStrings(bytes, sharedStrings)) {
                        // The scanner adds items as it goes, so those found before it gave up must
                        // go or they would appear twice.
                        sharedStrings.clear();
                        CSAXSharedStringReader reader(this);
                        m_sharedStringsCode = reader.parse(bytes);
                    }
                } catch (...) {
                    // An exception leaving a thread's function would end the program; it is stored
                    // here and thrown again by waitForSharedStrings.
                    m_sharedStringsError = std::current_exception();
                }
            });
            return;
        }
        // No second try when the limit was the cause; readParts sees the spent budget and reports
        // it.
        if (m_budget.exceeded())
            return;
        // A damaged entry: read as it always was, its strings up to the damage kept.
        m_budget = before;
    }
    CSAXSharedStringReader reader(this);
    const int code = reader.parseZipEntry(zip, SML::xlSharedStringsXml);
    // A package without this part still loads, with just this message; a spent budget is reported
    // by budgetCode instead.
    if (code != 0 && !m_budget.exceeded())
        log(1, QStringLiteral("Shared Strings: file not found"));
}

void CXLSXReader::waitForSharedStrings()
{
    // Does nothing when no thread was started or it has been joined already, so repeated calls are
    // harmless.
    if (!m_sharedStringsThread.joinable())
        return;
    m_sharedStringsThread.join();
    // Only after the join are the thread's results visible here. The exchange clears the stored
    // exception, so it is thrown once.
    if (m_sharedStringsError)
        std::rethrow_exception(std::exchange(m_sharedStringsError, nullptr));
    if (m_sharedStringsCode != 0)
        log(1, QStringLiteral("Shared Strings: file not found"));
}

int CXLSXReader::readEntry(const QString& partName, QByteArray& bytes)
{
    // On any failure bytes is left empty and the code is 1000; a partly inflated part is never
    // handed out.
    bytes.clear();
    if (partName.isEmpty() || !zip || !selectZipEntry(zip, partName))
        return 1000;
    // Sized once from the declared size, held to what deflate can give and to
    // the part limit: a large part then inflates without moving its bytes.
    QuaZipFileInfo64 info;
    if (zip->getCurrentFileInfo(&info)) {
        // An entry of 1000 compressed bytes that declares 4 GB gets 1000 * 1032 + 65536 = 1097536
        // bytes reserved at most. The cap of 2^40 keeps the product within qint64.
        const qint64 bound = qint64(qMin<quint64>(info.compressedSize, quint64(1) << 40)) * 1032 + 65536;
        const qint64 expected =
            qMin(qMin(qint64(qMin<quint64>(info.uncompressedSize, quint64(1) << 40)), bound),
                 qMin<qint64>(m_partLimit, std::numeric_limits<int>::max() - 64));
        if (expected > 0) {
            bytes.reserve(int(expected));
            // Comes before the first byte is written, since the advice pays off only for pages not
            // yet touched.
            if (expected >= kHugePagePart)
                CTableMemory::adviseHugePages(bytes.data(), size_t(expected));
        }
    }
    CBoundedZipEntry file(zip, &m_budget);
    if (!file.openEntry(partName))
        return 1000;
    char block[16384];
    for (;;) {
        const qint64 got = file.read(block, sizeof block);
        if (got < 0)
            break;
        if (got == 0 && file.atEnd())
            break;
        bytes.append(block, int(got));
    }
    // Checked after the loop because it also ends on a read error, when the bytes so far are
    // incomplete.
    if (file.overBudget() || zip->getZipError() != UNZ_OK) {
        bytes.clear();
        return 1000;
    }
    return 0;
}

int CXLSXReader::readThemePart()
{
    // The theme parts directly in the theme folder, the first by name.
    QStringList entries;
    const QString folder = SML::xlThemeFolder;
    for (const QString& name : m_index->names()) {
        // A further "/" after the folder means a subfolder, such as the one for relationships, and
        // is left out.
        if (name.startsWith(folder) && name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) &&
            name.indexOf(QLatin1Char('/'), folder.size()) < 0)
            entries << name.mid(folder.size());
    }
    // A package without a theme is fine and leaves themeColors as they were; a theme that is
    // present but unreadable fails the read below.
    if (entries.isEmpty())
        return 0;
    // Plain text order, so "theme10.xml" comes before "theme2.xml".
    std::sort(entries.begin(), entries.end());
    QByteArray bytes;
    if (readEntry(folder + entries.first(), bytes) != 0)
        return 1000;
    return readThemeColors(themeColors, bytes, workbook);
}

int CXLSXReader::readPartRelationships(const QString& partName, QHash<QString, PictureRelationship>& result)
{
    // Cleared first, so the caller never sees entries of an earlier part, whichever way this
    // returns.
    result.clear();
    int slash = -1;
    const QString relsName = relationshipsPartName(partName, slash);
    if (relsName.isEmpty())
        return 0;
    QByteArray bytes;
    // Most parts have no relationships, so a missing entry is a success with an empty result; only
    // one that does not parse gives 3.
    if (readEntry(relsName, bytes) != 0)
        return 0;
    XlsxRelationships all;
    CSAXRelationsReader reader(&all);
    if (reader.parse(bytes) != 0)
        return 3;
    for (const XlsxRelationship& r : qAsConst(all)) {
        // External targets lie outside the package and have no part to read.
        if (r.external || r.type.isEmpty() || r.target.isEmpty())
            continue;
        const bool chart = r.type == SML::relChart;
        if (!chart && r.type != SML::relImage)
            continue;
        // Targets are relative to the part that owns the relationships, not to the relationships
        // part, hence partName here.
        const QString path = resolveRelationshipTarget(partName, r.target, slash);
        if (!path.isEmpty())
            result.insert(r.id, PictureRelationship{path, chart ? 1 : 0});
    }
    return 0;
}

const StyleXf* CXLSXReader::cellXf(int index) const
{
    // The sign is tested before the cast, which would turn -1 into a huge index. The pointer leads
    // into cellXfs and holds only while that is left unchanged.
    return index >= 0 && size_t(index) < cellXfs.size() ? &cellXfs[size_t(index)] : nullptr;
}

int readXlsxFile(CWorkbook* workbook, const QString& path)
{
    // The reader, its zip and its buffers last for this call only; what remains is the workbook's
    // content and the code, 0 for success.
    CXLSXReader reader(workbook);
    return reader.read(path, CXLSXReader::ReadWorkbook);
}

} // namespace KS
