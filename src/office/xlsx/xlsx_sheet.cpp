/*
 * Fills one sheet from its worksheet part. CXLSXReader::readSheet loads the relationships and the
 * bytes, and CSAXSheetReader parses them. On the fast road RowPipeline runs RowScanner on a second
 * thread and hands batches of rows to the parsing thread, which stores them with storeRow. When
 * the scanner gives up, the part is parsed again from its start and readRow takes over after the
 * rows already stored. Style indexes and row formats wait in maps until sheetData ends, because
 * borders depend on neighbouring cells. Pivot tables, pictures and comments follow once the cells
 * are in place.
 */
#include "core/localization/localization.h"
#include "core/number/number_helpers.h"
#include "core/number/units.h"
#include "core/text/text_helpers.h"
#include "core/xml/xml_bytes.h"
#include "office/xlsx/comment_xml.h"
#include "office/xlsx/xlsx_package_readers.h"
#include "office/xlsx/xlsx_reader.h"
#include "office/xlsx/xml_byte_scanner.h"
#include "sheet/io/color_reference.h"
#include "sheet/numfmt/number_format.h"
#include "sheet/pivot/pivot_table.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/localized_names.h"
#include "sheet/value/spreadsheetml_vocabulary.h"
#include "sheet/workbook/value_manager.h"
#include "sheet/workbook/workbook.h"

#include <QDate>
#include <QSet>
#include <QTime>
#include <QVarLengthArray>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace KS {

namespace {

// The format attributes of one "row" element. Both scanRow and readRow fill it, and it waits in
// CSAXSheetReader::rows until applyRows puts it on the sheet's row header.
struct RowRecord
{
    // In points. The -1 of a row without "ht" fails the range test in applyRows, so such a row
    // keeps the size it has.
    double height = -1;
    bool thickBottom = false;
    bool thickTop = false;
    bool visible = true;
    bool collapsed = false;
    bool customHeight = false;
    quint8 outlineLevel = 0;
};

// Where an element stands in the worksheet part. startElement pushes one state per element and
// endElement pops it, so unknown elements need StateOther to keep the stack level with the XML.
enum SheetState
{
    StateOther = 0,
    StateRoot = 1,
    StateSheetPr = 2,
    StateSheetViews = 3,
    StateSheetFormatPr = 4,
    StateCols = 5,
    StateCol = 6,
    StateSheetData = 7,
    StateRow = 8,
    StateConditionalFormatting = 9,
    StateExtLst = 10,
    StateExt = 11,
    StateX14ConditionalFormattings = 12,
    StateMergeCells = 13,
    StateMergeCell = 14,
    StateDrawing = 15,
};

// trunc(x) of the column width rule, kept in range for absurd file values.
int truncToInt(double x)
{
    // Written as a negated range test so that NaN, which fails both comparisons, also ends as 0.
    // Converting an out-of-range double to int is undefined in C++, so the test must come before
    // the cast.
    if (!(x > -2147483648.0 && x < 2147483647.0))
        return 0;
    return int(x);
}

// Turns a column width in characters into pixels, with mdw the pixel width of the widest digit;
// mdw must not be 0. Width 10 at mdw 7: 128.0 / 7 is cut to 18, (2560 + 18) * 7 / 256 is 70.49,
// and the result is 70.
int widthToPixels(double width, int mdw)
{
    return truncToInt((width * 256 + truncToInt(128.0 / mdw)) * mdw / 256);
}

// An ISO 8601 date-time ("2020-01-01T10:30:00", a date or a time alone) as a
// serial number from 1899-12-30; false when the text is not one.
bool isoToSerial(const QString& text, double& serial)
{
    // Splits the text at "T" into a date and a time, either of which may be absent.
    // "2020-01-01T10:30:00" gives 43831 days plus 37800000 / 86400000, so 43831.4375. An empty
    // text passes both parts by and gives 0 with true.
    QString date = text.trimmed();
    QString time;
    const int t = date.indexOf(QLatin1Char('T'));
    if (t >= 0) {
        time = date.mid(t + 1);
        date = date.left(t);
    } else if (date.contains(QLatin1Char(':'))) {
        // No "T" but a colon means a time alone: the date is emptied and the day count stays 0, so
        // "12:00:00" becomes 0.5.
        time = date;
        date.clear();
    }
    double days = 0;
    if (!date.isEmpty()) {
        const QDate d = QDate::fromString(date, Qt::ISODate);
        if (!d.isValid())
            return false;
        days = double(QDate(1899, 12, 30).daysTo(d));
    }
    if (!time.isEmpty()) {
        // A zone suffix does not move the wall-clock time Excel shows.
        int end = time.size();
        // Cuts the time at its zone, so "10:30:00+02:00" is read as "10:30:00". A sign in the
        // first position is not taken for a zone and stays in the text to be parsed.
        for (int i = 0; i < time.size(); ++i) {
            const QChar c = time.at(i);
            if (c == QLatin1Char('Z') || ((c == QLatin1Char('+') || c == QLatin1Char('-')) && i > 0)) {
                end = i;
                break;
            }
        }
        time = time.left(end);
        // The format with milliseconds is tried first and the plain ISO format second; the text is
        // refused when neither reads it.
        QTime clock = QTime::fromString(time, Qt::ISODateWithMs);
        if (!clock.isValid())
            clock = QTime::fromString(time, Qt::ISODate);
        if (!clock.isValid())
            return false;
        days += clock.msecsSinceStartOfDay() / 86400000.0;
    }
    // Written on success alone: on the false returns above the caller's variable keeps its old
    // value.
    serial = days;
    return true;
}

// The attribute of that local name among a start tag's attributes; null when absent.
const QXmlStreamAttribute* findStreamAttribute(const QXmlStreamAttributes& attributes, QLatin1String name)
{
    // Compares local names, so a namespace prefix plays no part, and the first match wins. The
    // pointer leads into the list passed in, which therefore has to outlive it; readRow keeps its
    // attribute lists in named locals for that reason.
    for (const QXmlStreamAttribute& a : attributes) {
        if (a.name() == name)
            return &a;
    }
    return nullptr;
}

// The rules of CSAXElement's attribute readers, on a streamed attribute.
bool streamAttributeBool(const QXmlStreamAttribute* a, bool defaultValue)
{
    if (!a)
        return defaultValue;
    // The default covers a missing attribute alone. One that is present with another text, such as
    // "0" or "false", gives false even where the default is true.
    return a->value() == QLatin1String("1") || a->value() == QLatin1String("true");
}

int streamAttributeInt(const QXmlStreamAttribute* a, int defaultValue)
{
    // As with the booleans, the default stands for absence. The value of a present attribute is
    // whatever parseInt makes of its text.
    return a ? parseInt(a->value().unicode(), a->value().size()) : defaultValue;
}

double streamAttributeDouble(const QXmlStreamAttribute* a, double defaultValue)
{
    return a ? parseDouble(a->value().unicode(), a->value().size(), QLatin1Char('.')) : defaultValue;
}

// The same rules on an attribute the byte scanner read (ASCII only).
using ScannedAttribute = CXmlByteScanner::Attribute;

// Widens the bytes one by one to QChar, so that the scanner's attributes go through the same
// parseInt, parseDouble and parseA1Parts as the XML reader's. Up to 32 characters stay on the
// stack. The pointer given to f dies with this call, so f must not keep it.
template <typename F> auto withChars(const ScannedAttribute* a, F f)
{
    QVarLengthArray<QChar, 32> chars(a->size);
    for (int i = 0; i < a->size; ++i)
        chars[i] = QLatin1Char(a->value[i]);
    return f(chars.constData(), a->size);
}

bool scannedBool(const ScannedAttribute* a, bool defaultValue)
{
    if (!a)
        return defaultValue;
    return a->valueIs("1", 1) || a->valueIs("true", 4);
}

int scannedInt(const ScannedAttribute* a, int defaultValue)
{
    return a ? withChars(a, [](const QChar* c, int n) { return parseInt(c, n); }) : defaultValue;
}

double scannedDouble(const ScannedAttribute* a, double defaultValue)
{
    return a ? withChars(a, [](const QChar* c, int n) { return parseDouble(c, n, QLatin1Char('.')); })
             : defaultValue;
}

// Character data as the element tree keeps it: the last run of text straight
// inside the element, adjacent runs (split by CDATA) joined; null when none.
struct StreamedText
{
    QString text;
    // Tells an element without text from one whose text is empty. appendTo leaves its target
    // untouched for a null text, and value() gives a null QString.
    bool null = true;

    void reset()
    {
        text.resize(0);
        null = true;
    }
    void take(const QStringRef& run, bool adjacent)
    {
        // Starts anew unless this run directly follows another. "12" followed by a CDATA section
        // "3" joins to "123"; with a child element between the two, the later run replaces the
        // first and leaves "3".
        if (!adjacent || null)
            text.resize(0);
        text.append(run);
        null = false;
    }
    void appendTo(QString& out, bool& outNull) const
    {
        if (null)
            return;
        out.append(text);
        outNull = false;
    }
    QString value() const { return null ? QString() : text; }
};

// One cell of a streamed row: read from its tags, stored at the row's end.
struct StreamedCell
{
    // storeRow chooses by this state: 0 takes the column after the previous cell, 1 uses column
    // and row below, 2 drops the cell. Outside state 1 the column may still hold the value of an
    // earlier row, as cells are reused.
    int refState = 0; // 0 no "r", 1 read, 2 unreadable
    int column = 0;
    int row = 0;
    // The index into the cell formats; -1 when the cell has no "s".
    int style = -1;
    // The cell type from "t": 1 "n" or none, 2 "s", 3 "str", 4 "b", 5 "d", 6 "e", 7 "inlineStr", 0
    // for another text. readCellValue treats 0 like 1. scanRow and readRow must assign the same
    // numbers.
    int kind = 0;
    // hasFormula, hasValue and hasInline each guard the fields that belong to them. For a new cell
    // these flags alone are cleared, so guarded fields may hold leftovers of an earlier row and
    // must be read behind their flag.
    bool hasFormula = false;
    bool sharedFormula = false;
    // The formula has a "ref" attribute. For a shared formula this marks the master cell, whose
    // text the other cells of the group derive from.
    bool formulaRef = false;
    // The number of the shared formula group; -1 when absent, which readSharedFormula does not
    // enter in its map.
    int formulaSi = -1;
    StreamedText formula;
    bool hasValue = false;
    StreamedText value;
    bool hasInline = false;
    // At least one text element was met, even an empty one. Without it readCell stores nothing,
    // while an empty "t" still stores an empty text.
    bool inlineAny = false;
    bool inlineNull = true;
    QString inlineText;
};

// The same bound as readRow's, so a row too large for the scanner is handed over and then refused
// there as well, and both roads end alike.
constexpr int kMaxRowElements = CPackageSAXParser<int>::kMaxCollectedElements;

// One row the byte scanner read: its cells are a run of its batch's cells.
struct ScannedRow
{
    // As the file gives it, possibly outside the grid. scanSheetData checks the range before
    // storing and counts the row either way.
    int number = 0;
    RowRecord record;
    // An index and not a pointer: the batch's cell vector may move its storage while later rows
    // are appended.
    size_t firstCell = 0;
    size_t cellCount = 0;
    qint64 contentRead = 0; // bytes of the content up to the row's end
};

// Rows handed from the scanning thread to the storing one. The cells are kept
// from one use to the next, so that their text buffers are reused.
struct RowBatch
{
    std::vector<ScannedRow> rows;
    std::vector<StreamedCell> cells;
    // How many of `cells` belong to this use of the batch. The vector itself is not shrunk, so
    // cells past this count are leftovers.
    size_t cellCount = 0;
    bool last = false;   // nothing follows
    bool gaveUp = false; // the scanner gave up after these rows
    // An exception caught on the scanning thread, carried over so that scanSheetData can throw it
    // on the caller's thread.
    std::exception_ptr error;
};

// The rows of a located sheetData content, read straight from the bytes.
class RowScanner
{
public:
    // GaveUp does not mean that the file is broken. It says that the bytes from this row on need
    // the full XML reader, which then decides.
    enum Step
    {
        Row,
        End,
        GaveUp,
    };

    // Keeps a reference to the bounds and raw pointers into the part, so both must stay in place
    // and unchanged for as long as the scanner runs.
    RowScanner(const char* begin, const CXmlByteScanner::ContentBounds& bounds)
        : m_scan(begin + bounds.start, begin + bounds.end), m_bounds(bounds),
          m_contentStart(begin + bounds.start)
    {
    }

    // Appends the next row to the batch.
    Step next(RowBatch& batch)
    {
        // Blanks between rows go first, so that the end test is not misled by trailing space. An
        // end tag here has no start in the content, and an element other than "row" is something
        // the XML reader knows how to pass over; both end the scan.
        if (!m_scan.skipBlanks())
            return GaveUp;
        if (m_scan.atEnd())
            return End;
        if (m_scan.atEndTag() || !m_scan.readStartTag(m_rowTag, m_bounds.declared, m_bounds.declaredCount) ||
            !m_rowTag.name.localIs("row", 3) || !scanRow(batch))
            return GaveUp;
        return Row;
    }

private:
    bool scanRow(RowBatch& batch);
    bool scanCell(const CXmlByteScanner::Name& cellName, StreamedCell& cell, int& elements);
    bool scanText(const CXmlByteScanner::Name& name, StreamedText& text);

    CXmlByteScanner m_scan;
    const CXmlByteScanner::ContentBounds& m_bounds;
    const char* m_contentStart;
    CXmlByteScanner::Tag m_rowTag;
    // Scratch space for the text being read, shared by scanText and the inline text loop, and
    // overwritten by each of them.
    QByteArray m_textBytes;
    // The scanner's own count for rows without "r". It is kept apart from
    // CSAXSheetReader::m_lastRow because the two run on different threads.
    int m_lastRow = 0;
};

// Scans the rows on a thread of its own while the caller stores them, in
// order. A few batches in flight bound the memory: the scanner waits for the
// caller to give one back.
class RowPipeline
{
public:
    RowPipeline(const QByteArray& bytes, const CXmlByteScanner::ContentBounds& bounds)
    {
        // The four batches begin on the free list, so the scanner can work ahead before the caller
        // asks for a first one.
        for (RowBatch& batch : m_batches)
            m_free.push_back(&batch);
        // Started last, when the other members are built, as the new thread uses them at once. The
        // byte pointer is copied but the bounds are captured by reference.
        m_thread = std::thread([this, begin = bytes.constData(), &bounds]() { run(begin, bounds); });
    }
    // May run before the rows are used up, for instance when the XML breaks before sheetData.
    // m_stop wakes a scanner that waits for a free batch; one in the middle of a batch finishes it
    // first, as the flag is looked at between batches. The join then ends its use of the bytes.
    ~RowPipeline()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    RowPipeline(const RowPipeline&) = delete;
    RowPipeline& operator=(const RowPipeline&) = delete;

    // Blocks until a batch is ready and returns them in file order. After a batch marked `last`
    // nothing more is pushed, so a further call would wait without end.
    RowBatch* next()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this]() { return !m_ready.empty(); });
        RowBatch* batch = m_ready.front();
        m_ready.pop_front();
        return batch;
    }
    // Ends the caller's right to the batch: the scanner may overwrite it at once, so what is still
    // needed has to be copied out before.
    void giveBack(RowBatch* batch)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_free.push_back(batch);
        }
        m_changed.notify_all();
    }

private:
    static constexpr int kBatches = 4;
    // A batch closes at whichever bound is met first. They are tested between rows, so a row is
    // not split: 4095 cells followed by a row of 3000 make a batch of 7095.
    static constexpr size_t kRowsPerBatch = 256;
    static constexpr size_t kCellsPerBatch = 4096;

    void run(const char* begin, const CXmlByteScanner::ContentBounds& bounds)
    {
        RowScanner scanner(begin, bounds);
        for (;;) {
            RowBatch* batch = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                // Waits while the four batches are ready or being stored, which bounds the memory.
                // m_stop is checked first, so that shutdown wins over further work.
                m_changed.wait(lock, [this]() { return m_stop || !m_free.empty(); });
                if (m_stop)
                    return;
                batch = m_free.back();
                m_free.pop_back();
            }
            // The rows are emptied, but of the cells just the count goes back to 0, which leaves
            // their buffers for reuse.
            batch->rows.clear();
            batch->cellCount = 0;
            batch->last = batch->gaveUp = false;
            batch->error = nullptr;
            try {
                while (batch->rows.size() < kRowsPerBatch && batch->cellCount < kCellsPerBatch) {
                    const RowScanner::Step step = scanner.next(*batch);
                    // A row that fails halfway may already have raised cellCount. No ScannedRow
                    // was pushed for it, so its cells are not seen by the storing side.
                    if (step != RowScanner::Row) {
                        batch->last = true;
                        batch->gaveUp = step == RowScanner::GaveUp;
                        break;
                    }
                }
            } catch (...) {
                // An exception that left the thread function would end the program through
                // std::terminate. It travels in the batch instead, and the rows scanned before it
                // are still delivered.
                batch->error = std::current_exception();
                batch->last = true;
            }
            // Copied before the push: from then on the batch belongs to the storing thread and
            // must not be read here.
            const bool last = batch->last;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_ready.push_back(batch);
            }
            m_changed.notify_all();
            if (last)
                return;
        }
    }

    RowBatch m_batches[kBatches];
    // Guards m_ready, m_free and m_stop. The contents of a batch need no lock, as one thread at a
    // time holds it and ownership passes along with the pointer through the two queues.
    std::mutex m_mutex;
    // Serves both directions, a ready batch and a freed one or a stop, hence notify_all where the
    // lists change.
    std::condition_variable m_changed;
    std::deque<RowBatch*> m_ready;
    std::vector<RowBatch*> m_free;
    bool m_stop = false;
    std::thread m_thread;
};

using CSAXSheetReaderState = int;

// The worksheet part: rows stream by one at a time; styles and row formats are
// applied at the end of sheetData.
class CSAXSheetReader : public CPackageSAXParser<CSAXSheetReaderState>
{
public:
    CSAXSheetReader(CSheet* sheet, CXLSXReader* reader, XlsxRelationships* relationships)
        : sheet(sheet), reader(reader), relationships(relationships), cellStyles(-1)
    {
    }
    ~CSAXSheetReader() override = default;

    CSheet* sheet;
    CXLSXReader* reader;
    XlsxRelationships* relationships;
    // The master formula of each group number. The pointers are borrowed from the cells that hold
    // the formulas, so the map is emptied at the end of sheetData.
    QHash<int, CFormula*> sharedFormulas;
    // Row formats by row number, kept for applyRows. When a row number comes twice, the later
    // record replaces the earlier.
    QHash<int, RowRecord> rows;
    // The style index of each styled cell. Styles are not applied as cells arrive because
    // mergeNeighbourBorders needs the right and lower neighbours too, which are read later.
    CCellMap<int> cellStyles;
    // Relationship ids rather than part names; readSheet looks them up in the sheet's
    // relationships after the parse.
    QString legacyDrawingId;
    QString drawingId;

    // With `formatKnown`, `format` is the cell's number format (storeRow just
    // gave it, or null for none); otherwise the cell's own is looked up.
    int readCell(const StreamedCell& c, Cell cell, bool quotePrefix, const CNumberFormat* format,
                 bool formatKnown);
    CValue readCellValue(const QString& text, Cell cell, int kind, bool quotePrefix,
                         const CNumberFormat* format, bool formatKnown);
    int readSharedFormula(const QString& text, int si, Cell cell, bool master);
    void readSheetView(const CSAXElement& element);
    void readSheetFormat(const CSAXElement& element);
    void readColumn(const CSAXElement& element);
    // sheetData's rows stream by: no element nodes per cell.
    void readSheetData(QXmlStreamReader& xml);
    void readRow(QXmlStreamReader& xml);
    void storeRow(int rowNumber, const StreamedCell* cells, size_t count);
    void readMergeCell(const CSAXElement& element);
    void applyCellStyles();
    void applyRows();
    // Reads the part. With `fast`, the rows of sheetData are read straight
    // from the bytes by the byte scanner while it understands them; from the
    // first row it does not, the whole part is read again by the XML reader,
    // which skips the rows already stored.
    int readPart(const QByteArray& bytes, bool fast);
    int scannedRows() const { return m_scannedRows; }

protected:
    void startElement(CSAXElement& element, bool& collect) override;
    void endElement(CSAXElement& element) override;
    bool readContent(QXmlStreamReader& xml, CSAXElement& element) override;

private:
    // The sheet view, column and row defaults, column formats, tab colour, conditional formats and
    // formulas are taken in this mode alone. The import and clipboard modes read stored values
    // instead of formulas.
    bool workbookMode() const { return reader->mode == CXLSXReader::ReadWorkbook; }
    // The number format of a style index, found once per index.
    CNumberFormat* styleNumberFormat(int s);
    std::vector<CNumberFormat*> m_styleFormats;
    // Needed beside m_styleFormats because null is a valid answer there: a style without a number
    // format should not be looked up again.
    std::vector<bool> m_styleFormatKnown;
    // The highest row number passed to storeRow so far. A row above it cannot hold a cell stored
    // under an earlier row number, which spares storeRow a lookup of the number format.
    int m_highestStoredRow = 0;
    // The cells of the row being read; kept between rows, so that their
    // buffers are reused.
    std::vector<StreamedCell> m_cells;
    // The cells of the current row within m_cells, whose size is that of the widest row so far.
    size_t m_cellCount = 0;
    // One OpenKind for each element open inside the current row, innermost last; empty means that
    // the reader is directly inside the row.
    std::vector<int> m_openKinds;
    // m_part collects the "t" being read, and m_runText holds the text of a finished "t" in a run
    // until the run closes and it joins the inline text.
    StreamedText m_part;
    StreamedText m_runText;
    bool m_runHasText = false;
    void readConditionalFormatting(const CSAXElement& element, bool x14);
    void storeFormula(Cell cell, const QString& text, CFormula** created);
    // Stores the rows of the located sheetData content as the pipeline
    // scanned them; false where the scanner gave up (the rows before that one
    // are stored).
    bool scanSheetData();

    // Declared ahead of m_pipeline and so destroyed after it: the scanning thread refers to these
    // bounds until the pipeline's destructor has joined it.
    CXmlByteScanner::ContentBounds m_bounds;
    std::unique_ptr<RowPipeline> m_pipeline;
    bool m_scanPending = false; // the cut sheetData waits for the scanner
    bool m_scanGaveUp = false;
    // Counts the row elements taken from the scanner, including those outside the grid, because
    // the second reading skips by elements and not by row numbers.
    int m_scannedRows = 0;
    // Second reading after the scanner gave up: what came before sheetData was
    // handled by the first one, and its stored rows are skipped.
    bool m_replay = false;
    // Set when the second reading reaches sheetData. From then on endElement acts again, starting
    // with the end of sheetData itself.
    bool m_replayPastData = false;
    int m_skipRows = 0;

    // The sheet's values are given room up front, from its dimension and then
    // from the rows read so far, in place of growing step by step. The room
    // never exceeds what the part's bytes can hold (a value cell takes at
    // least "<c><v>1</v></c>") nor a fixed bound: a dimension may lie.
    static constexpr qint64 kMinValueCellBytes = 15;
    static constexpr qint64 kMaxPresizedCells = qint64(1) << 23;
    // Below this many rows the projection is not tried. It is a power of two, to match the
    // doubling test in storeRow.
    static constexpr int kFirstProjectedRow = 1024;
    void readDimension(const CSAXElement& element);
    // Room for `cells` entries in a map, within what the part's size allows.
    template <typename Map> void presize(Map& map, double cells);
    void projectValues();
    qint64 m_partBytes = 0;
    qint64 m_dimensionRows = 0;
    qint64 m_dimensionCells = 0;
    int m_storedRows = 0;
    // How far the byte scanner is in the sheetData content; 0 on the XML road.
    qint64 m_contentRead = 0;
    qint64 m_contentSize = 0;
    // Whether each shared string must keep its quote prefix (-1 not known yet).
    std::vector<qint8> m_sharedQuoted;

    // Bounds for one merged range (16,777,216 cells) and for the ranges of a sheet together
    // (33,554,432 cells).
    static constexpr qint64 kMaxMergeArea = qint64(1) << 24;
    static constexpr qint64 kMaxMergedCells = qint64(1) << 25;
    // Enough for 256 "col" elements that each cover the whole grid.
    static constexpr qint64 kMaxColumnsSet = qint64(kMaxColumn) * 256;
    int m_lastRow = 0;
    qint64 m_mergedArea = 0;
    qint64 m_columnsSet = 0;
};

} // namespace

void CSAXSheetReader::startElement(CSAXElement& element, bool& collect)
{
    // The state of the enclosing element decides what a name means, so "row" counts under
    // sheetData and "col" under cols, but not elsewhere.
    const int parent = states.empty() ? StateOther : states.back();
    const QString& name = element.name;
    int state = StateOther;
    // The root is accepted whatever its name is; its direct children are told apart by local name.
    if (element.isRoot) {
        state = StateRoot;
    } else if (parent == StateRoot) {
        if (name == QLatin1String("sheetPr"))
            state = StateSheetPr;
        else if (name == QLatin1String("sheetViews"))
            state = StateSheetViews;
        else if (name == QLatin1String("sheetFormatPr"))
            state = StateSheetFormatPr;
        else if (name == QLatin1String("cols"))
            state = StateCols;
        else if (name == QLatin1String("sheetData"))
            state = StateSheetData;
        else if (name == QLatin1String("conditionalFormatting"))
            state = StateConditionalFormatting;
        else if (name == QLatin1String("extLst"))
            state = StateExtLst;
        else if (name == QLatin1String("mergeCells"))
            state = StateMergeCells;
        else if (name == QLatin1String("drawing"))
            state = StateDrawing;
        else if (name == QLatin1String("legacyDrawing"))
            legacyDrawingId = element.attributeValue(QStringLiteral("id"));
        else if (name == QLatin1String("dimension"))
            readDimension(element);
    } else if (parent == StateCols && name == QLatin1String("col")) {
        state = StateCol;
    } else if (parent == StateSheetData && name == QLatin1String("row")) {
        state = StateRow;
    } else if (parent == StateExtLst && name == QLatin1String("ext")) {
        state = StateExt;
    } else if (parent == StateExt && name == QLatin1String("conditionalFormattings") &&
               element.prefix == QLatin1String("x14")) {
        // The prefix is compared here as well, as the extension element shares its naming style
        // with the main vocabulary. The prefix text itself is tested and not its namespace.
        state = StateX14ConditionalFormattings;
    } else if (parent == StateMergeCells && name == QLatin1String("mergeCell")) {
        state = StateMergeCell;
    }
    // Asks for an element tree just where endElement reads attributes or children. sheetData is
    // left out, so its cells do not become nodes, and nothing new is collected inside an element
    // already being captured.
    collect = !capturing &&
              (state == StateSheetPr || state == StateSheetViews || state == StateSheetFormatPr ||
               state == StateCol || state == StateConditionalFormatting ||
               state == StateX14ConditionalFormattings || state == StateMergeCell || state == StateDrawing);
    states.push_back(state);
}

void CSAXSheetReader::endElement(CSAXElement& element)
{
    // The pop comes before the replay test, so that the stack stays balanced even for elements
    // whose handling is skipped.
    if (states.empty())
        return;
    const int state = states.back();
    states.pop_back();
    // In the second reading the elements before sheetData have already been applied. Handling them
    // twice would, for example, count the columns against their limit again.
    if (m_replay && !m_replayPastData)
        return;
    switch (state) {
    case StateSheetPr:
        if (workbookMode()) {
            if (const CSAXElement* tab = element.findChild(QStringLiteral("tabColor")))
                sheet->tabColor = resolveColorElement(*tab, reader->palette, reader->themeColors);
        }
        break;
    case StateSheetViews:
        readSheetView(element);
        break;
    case StateSheetFormatPr:
        readSheetFormat(element);
        break;
    case StateCol:
        readColumn(element);
        break;
    case StateSheetData:
        // The order matters: applyRows searches the sheet's styles for wide borders, so the cell
        // styles have to be applied first. The maps are cleared afterwards, so that a further
        // sheetData element starts empty.
        applyCellStyles();
        applyRows();
        sharedFormulas.clear();
        rows.clear();
        cellStyles.clear();
        break;
    case StateConditionalFormatting:
        if (workbookMode())
            readConditionalFormatting(element, false);
        break;
    case StateX14ConditionalFormattings:
        if (workbookMode()) {
            for (const auto& child : element.children) {
                if (child->name == QLatin1String("conditionalFormatting"))
                    readConditionalFormatting(*child, true);
            }
        }
        break;
    case StateMergeCell:
        readMergeCell(element);
        break;
    case StateDrawing:
        drawingId = element.attributeValue(QStringLiteral("id"));
        break;
    default:
        break;
    }
}

void CSAXSheetReader::readConditionalFormatting(const CSAXElement& element, bool x14)
{
    // A rule that cannot be read is logged at level 1 with the sheet's name, and the reading goes
    // on without it.
    QString error;
    if (!sheet->conditionalFormats().readConditionalFormatting(element, x14, reader->dxfs, reader->palette,
                                                               reader->themeColors, error))
        reader->log(1, loadString("strMFCReaderInvalidWarning").arg(sheet->name(), error));
}

void CSAXSheetReader::readSheetView(const CSAXElement& element)
{
    if (!workbookMode())
        return;
    // The first sheetView is the one used; a sheet with several windows keeps the settings of the
    // first.
    const CSAXElement* view = element.findChild(QStringLiteral("sheetView"));
    if (!view)
        return;
    const QString kind = view->attributeValue(QStringLiteral("view"));
    const int viewKind = kind == QLatin1String("pageBreakPreview") ? 1
                         : kind == QLatin1String("pageLayout")     ? 2
                                                                   : 0;
    // 0 stands for a missing or unreadable corner. The frozen counts below then fall back to the
    // plain split values.
    CellAddress topLeft = 0;
    if (!parseCellAddress(view->attributeValue(QStringLiteral("topLeftCell")), topLeft))
        topLeft = 0;
    static const char* const zoomNames[] = {"zoomScaleNormal", "zoomScaleSheetLayoutView",
                                            "zoomScalePageLayoutView"};
    const QString zoomName = QLatin1String(zoomNames[viewKind]);
    // The zoom of the current view kind is set first and "zoomScale" after it, so the latter wins
    // when both exist: zoomScaleNormal 100 with zoomScale 85 ends at 85.
    if (view->hasAttribute(zoomName))
        sheet->setZoom(view->attributeInt(zoomName, 100));
    if (view->hasAttribute(QStringLiteral("zoomScale")))
        sheet->setZoom(view->attributeInt(QStringLiteral("zoomScale"), 100));
    // Changed only when the attribute is present, unlike the three settings below, which fall back
    // to a default.
    if (view->hasAttribute(QStringLiteral("showZeros")))
        sheet->showZeros = view->attributeBool(QStringLiteral("showZeros"), true) ? 1 : 0;
    sheet->showGridLines = view->attributeBool(QStringLiteral("showGridLines"), true) ? 1 : 0;
    sheet->showFormulas = view->attributeBool(QStringLiteral("showFormulas"), false) ? 1 : 0;
    sheet->showHeaders = view->attributeBool(QStringLiteral("showRowColHeaders"), true) ? 1 : 0;
    if (const CSAXElement* pane = view->findChild(QStringLiteral("pane"))) {
        const QString paneState = pane->attributeValue(QStringLiteral("state"));
        // A pane that is merely split is passed over. The two splits are independent, so a sheet
        // can freeze rows, columns or both.
        if (paneState == QLatin1String("frozen") || paneState == QLatin1String("frozenSplit")) {
            const int xSplit = pane->attributeInt(QStringLiteral("xSplit"), 0);
            const int ySplit = pane->attributeInt(QStringLiteral("ySplit"), 0);
            // The split counts from the top left cell of the view, while the sheet counts from its
            // first row and column. With topLeftCell "C5", xSplit 2 and ySplit 1 this gives 2 + 3
            // - 1 = 4 columns and 1 + 5 - 1 = 5 rows.
            const int column = cellColumn(topLeft);
            const int row = cellRow(topLeft);
            if (xSplit > 0 && xSplit <= kMaxColumn)
                sheet->setFrozenColumnCount(column > 0 ? xSplit + column - 1 : xSplit);
            if (ySplit > 0 && ySplit <= kMaxRow)
                sheet->setFrozenRowCount(row > 0 ? ySplit + row - 1 : ySplit);
        }
    }
}

void CSAXSheetReader::readSheetFormat(const CSAXElement& element)
{
    if (!workbookMode())
        return;
    // Held to at least 1, because the width formulas divide by it.
    const int mdw = qMax(1, reader->maxDigitWidth);
    if (element.hasAttribute(QStringLiteral("outlineLevelCol")))
        sheet->columns().setMaxOutlineLevel(
            quint8(element.attributeInt(QStringLiteral("outlineLevelCol"), 0)));
    if (element.hasAttribute(QStringLiteral("outlineLevelRow")))
        sheet->rows().setMaxOutlineLevel(quint8(element.attributeInt(QStringLiteral("outlineLevelRow"), 0)));
    const double rowHeight = element.attributeDouble(QStringLiteral("defaultRowHeight"), 13.0);
    // A height outside 0 to 409.5 points leaves the sheet's default as it was. A missing attribute
    // counts as 13 points.
    if (rowHeight >= 0 && rowHeight <= 409.5)
        sheet->rows().setDefaultSize(roundToInt(pointsToPixels(rowHeight)));
    int columnSize;
    if (element.hasAttribute(QStringLiteral("defaultColWidth"))) {
        columnSize = widthToPixels(element.attributeDouble(QStringLiteral("defaultColWidth"), 0.0), mdw);
    } else {
        const int b = element.attributeInt(QStringLiteral("baseColWidth"), 8);
        const double c = truncToInt((double(b) * mdw + 8) / mdw * 256) / 256.0;
        columnSize = widthToPixels(c, mdw) + 5;
    }
    // Sizes outside this range are not clamped but ignored, and the default width stays what it
    // was.
    if (columnSize >= 0 && columnSize <= 65535)
        sheet->columns().setDefaultSize(columnSize);
}

void CSAXSheetReader::readColumn(const CSAXElement& element)
{
    if (!workbookMode())
        return;
    int first = element.attributeInt(QStringLiteral("min"), 0);
    int last = element.attributeInt(QStringLiteral("max"), 0);
    if (last < first)
        return;
    // Files count columns up to 16,384; the grid ends at 4,095.
    first = qMax(first, 1);
    // With both "min" and "max" missing, 0 and 0 pass the first test, become 1 and 0 here, and the
    // element is dropped by the test that follows. A range that lies wholly beyond the grid ends
    // the same way.
    last = qMin(last, kMaxColumn);
    if (first > last)
        return;
    // Each "col" may cover the whole grid: a file repeating them cannot make the
    // reader set columns without end.
    if (m_columnsSet + (last - first + 1) > kMaxColumnsSet) {
        if (m_columnsSet <= kMaxColumnsSet)
            reader->log(
                1,
                QStringLiteral("Sheet %1: too many column formats, the rest is ignored").arg(sheet->name()));
        // One past the limit marks that the warning was given: each later "col" still fails the
        // outer test but no longer the inner one, so the log gets a single line.
        m_columnsSet = kMaxColumnsSet + 1;
        return;
    }
    m_columnsSet += last - first + 1;
    const bool hidden = element.attributeBool(QStringLiteral("hidden"), false);
    const bool collapsed = element.attributeBool(QStringLiteral("collapsed"), false);
    const int level = element.attributeInt(QStringLiteral("outlineLevel"), 0);
    const int size =
        widthToPixels(element.attributeDouble(QStringLiteral("width"), 0.0), qMax(1, reader->maxDigitWidth));
    CHeaderModel& columns = sheet->columns();
    for (int column = first; column <= last; ++column) {
        columns.setVisible(column, !hidden);
        columns.setCollapsed(column, collapsed);
        columns.setOutlineLevel(column, quint8(level));
        // Clamped instead of refused, so an absurd width still gives a column of a size between 0
        // and 65535.
        columns.setSize(column, qBound(0, size, 65535));
    }
}

void CSAXSheetReader::readDimension(const CSAXElement& element)
{
    QString sheetName;
    CellRange range;
    RangeFlags flags = 0;
    if (!parseSheetRangeRef(element.attributeValue(QStringLiteral("ref")), sheetName, range, flags))
        return;
    // The absolute differences accept corners in reverse order. "A1:C10" gives 10 rows and 30
    // cells. When the reference cannot be read both counts stay as they were, at first 0, and no
    // room is made from them.
    m_dimensionRows = qAbs(cellRow(range.last) - cellRow(range.first)) + 1;
    m_dimensionCells = m_dimensionRows * (qAbs(cellColumn(range.last) - cellColumn(range.first)) + 1);
}

// Makes room and changes no entry, so a wrong estimate costs memory or speed but not correctness.
// A part of 1,500,000 bytes allows at most 100,000 cells. Nothing happens when the map is already
// that full or is being iterated, as its storage must not move then.
template <typename Map> void CSAXSheetReader::presize(Map& map, double cells)
{
    const double bound = double(qMin(m_partBytes / kMinValueCellBytes, kMaxPresizedCells));
    cells = qMin(cells, bound);
    if (cells > double(map.count()) && !map.isIterating())
        map.reserve(quint32(cells));
}

void CSAXSheetReader::projectValues()
{
    // Estimates the final number of rows. A dimension larger than what is stored is believed;
    // otherwise the share of bytes read is scaled up: 1024 rows after a quarter of the content
    // suggest 4096. On the XML road without a useful dimension the estimate stays 0 and the method
    // returns.
    double rows = 0;
    if (m_dimensionRows > m_storedRows)
        rows = double(m_dimensionRows);
    else if (m_contentRead > 0)
        rows = double(m_storedRows) * double(m_contentSize) / double(m_contentRead);
    if (rows <= m_storedRows)
        return;
    // The styles and number formats read so far grow with the rows as well.
    const double growth = rows / m_storedRows;
    CCellStore& store = sheet->store();
    presize(store.values, double(store.values.count()) * growth);
    presize(cellStyles, double(cellStyles.count()) * growth);
    presize(store.numberFormats, double(store.numberFormats.count()) * growth);
}

bool CSAXSheetReader::readContent(QXmlStreamReader& xml, CSAXElement&)
{
    // False leaves the element to the base parser. True tells it that the children have been
    // consumed here.
    if (states.empty() || states.back() != StateSheetData)
        return false;
    presize(sheet->store().values, double(m_dimensionCells));
    // True once, for the sheetData element that the scanner located. A second sheetData in the
    // part goes straight to readSheetData.
    if (m_scanPending) {
        // The first sheetData, its content cut out of the document the XML
        // reader sees.
        m_scanPending = false;
        m_contentSize = m_bounds.end - m_bounds.start;
        if (!scanSheetData()) {
            // The bytes read so far say nothing about the coming XML reading, so the projection by
            // bytes is switched off.
            m_contentRead = 0;
            m_scanGaveUp = true;
            // Raised on purpose to stop the first parse. readPart sees m_scanGaveUp, drops the
            // error code and reads again, so this text is not the outcome of the read.
            xml.raiseError(QStringLiteral("rows left to the XML reader"));
            return true;
        }
    } else if (m_replay) {
        m_replayPastData = true;
    }
    // Also runs after a complete scan. The content was cut out, so it just consumes the end tag of
    // the empty sheetData.
    readSheetData(xml);
    return true;
}

int CSAXSheetReader::readPart(const QByteArray& bytes, bool fast)
{
    m_partBytes = bytes.size();
    // Bytes that are not UTF-8 fail the XML reader as soon as it decodes them,
    // ahead of the rows before them: such a part is the XML reader's alone.
    if (!fast || !CXmlByteScanner::locateContent(bytes, "sheetData", m_bounds) ||
        !XmlBytes::validUtf8<XmlBytes::Controls::Kept>(bytes)) {
        // Storing a cell looks into the shared strings, which another thread fills, so the wait
        // has to end before the parse starts.
        reader->waitForSharedStrings();
        return parse(bytes);
    }
    m_scanPending = true;
    // The rows are scanned from here on, while the shared strings are finished
    // and the rest of the part is read; they are stored as they come.
    m_pipeline = std::make_unique<RowPipeline>(bytes, m_bounds);
    reader->waitForSharedStrings();
    // The XML reader gets a joined copy without the rows, and readContent puts the scanned rows in
    // at that place. The scanner still points into the original array.
    const int code = parse(bytes.left(m_bounds.start) + bytes.mid(m_bounds.end));
    // Joins the scanning thread, also when the parse failed before reaching sheetData.
    m_pipeline.reset();
    if (!m_scanGaveUp)
        return code;
    // Only the parser's element state is reset. sharedFormulas, rows and cellStyles must survive:
    // they hold the rows already stored, and the end of sheetData that applies them comes in the
    // second reading alone.
    discardOpenElements();
    states.clear();
    m_replay = true;
    // Rows that the scanner delivered are skipped by count, which works because both roads meet
    // the row elements in file order.
    m_skipRows = m_scannedRows;
    return parse(bytes);
}

bool CSAXSheetReader::scanSheetData()
{
    for (;;) {
        RowBatch* batch = m_pipeline->next();
        for (const ScannedRow& row : batch->rows) {
            if (row.number >= 1 && row.number <= kMaxRow) {
                // Set before storeRow, which may call projectValues and divide by it.
                m_contentRead = row.contentRead;
                rows.insert(row.number, row.record);
                storeRow(row.number, batch->cells.data() + row.firstCell, row.cellCount);
            }
            // Counted even for a row outside the grid, so that the count matches the row elements
            // a second reading has to skip.
            ++m_scannedRows;
        }
        // These are copied out before giveBack, because the scanner may clear the batch as soon as
        // it has it. The error is thrown after the batch is back and the rows ahead of it are
        // stored.
        const bool last = batch->last;
        const bool gaveUp = batch->gaveUp;
        const std::exception_ptr error = batch->error;
        m_pipeline->giveBack(batch);
        if (error)
            std::rethrow_exception(error);
        if (last)
            return !gaveUp;
    }
}

// Reads one row into the batch and returns false for whatever it does not handle. The rules match
// those of readRow, and a change to one of them has to be made in both, or the same file would
// give different sheets on the two roads.
bool RowScanner::scanRow(RowBatch& batch)
{
    const CXmlByteScanner::Tag& rowTag = m_rowTag;
    CXmlByteScanner& scan = m_scan;
    RowRecord record;
    const ScannedAttribute* r = rowTag.find("r", 1);
    const int rowNumber = r ? scannedInt(r, 0) : m_lastRow + 1;
    record.visible = !scannedBool(rowTag.find("hidden", 6), false);
    record.thickBottom = scannedBool(rowTag.find("thickBot", 8), false);
    record.thickTop = scannedBool(rowTag.find("thickTop", 8), false);
    record.customHeight = scannedBool(rowTag.find("customHeight", 12), false);
    record.collapsed = scannedBool(rowTag.find("collapsed", 9), false);
    record.height = scannedDouble(rowTag.find("ht", 2), -1.0);
    record.outlineLevel = quint8(scannedInt(rowTag.find("outlineLevel", 12), 0));

    const size_t firstCell = batch.cellCount;
    // Counts the row itself and then its descendants; scanCell goes on with the same counter
    // through its reference parameter.
    int elements = 1;
    if (!rowTag.empty) {
        const CXmlByteScanner::Name rowName = rowTag.name;
        CXmlByteScanner::Tag tag;
        for (;;) {
            if (!scan.skipBlanks() || scan.atEnd())
                return false;
            if (scan.atEndTag()) {
                if (!scan.readEndTag(rowName))
                    return false;
                break;
            }
            // A child other than "c" ends the scan. readRow does take such a child for a cell, so
            // the case is left to it.
            if (!scan.readStartTag(tag, m_bounds.declared, m_bounds.declaredCount) ||
                !tag.name.localIs("c", 1) || ++elements > kMaxRowElements)
                return false;
            if (batch.cellCount == batch.cells.size())
                batch.cells.emplace_back();
            // The reference stays valid through scanCell, which adds no cells to the batch.
            StreamedCell& cell = batch.cells[batch.cellCount++];
            cell.refState = 0;
            if (const ScannedAttribute* ref = tag.find("r", 1)) {
                bool columnAbsolute = false, rowAbsolute = false;
                cell.row = rowNumber;
                cell.refState = withChars(ref,
                                          [&](const QChar* c, int n) {
                                              return parseA1Parts(c, n, cell.column, cell.row, columnAbsolute,
                                                                  rowAbsolute);
                                          })
                                    ? 1
                                    : 2;
            }
            cell.style = scannedInt(tag.find("s", 1), -1);
            const ScannedAttribute* t = tag.find("t", 1);
            cell.kind = 0;
            if (!t || t->valueIs("n", 1))
                cell.kind = 1;
            else if (t->valueIs("s", 1))
                cell.kind = 2;
            else if (t->valueIs("str", 3))
                cell.kind = 3;
            else if (t->valueIs("b", 1))
                cell.kind = 4;
            else if (t->valueIs("d", 1))
                cell.kind = 5;
            else if (t->valueIs("e", 1))
                cell.kind = 6;
            else if (t->valueIs("inlineStr", 9))
                cell.kind = 7;
            cell.hasFormula = cell.hasValue = cell.hasInline = false;
            if (!tag.empty && !scanCell(tag.name, cell, elements))
                return false;
        }
    }
    // The row is recorded only after its end tag was read, so a row that is cut off or not
    // understood leaves no entry.
    ScannedRow row;
    row.number = rowNumber;
    row.record = record;
    row.firstCell = firstCell;
    row.cellCount = batch.cellCount - firstCell;
    // Measured from the start of the content, for the projection in projectValues.
    row.contentRead = scan.position() - m_contentStart;
    batch.rows.push_back(row);
    // A row without "r" follows the last stored one.
    if (rowNumber >= 1 && rowNumber <= kMaxRow)
        m_lastRow = rowNumber;
    return true;
}

// Reads the children up to the cell's end tag. Text straight inside the cell, a repeated child or
// an unknown one makes it return false, and the whole row goes to the XML reader.
bool RowScanner::scanCell(const CXmlByteScanner::Name& cellName, StreamedCell& cell, int& elements)
{
    CXmlByteScanner& scan = m_scan;
    CXmlByteScanner::Tag tag;
    for (;;) {
        if (!scan.skipBlanks() || scan.atEnd())
            return false;
        if (scan.atEndTag())
            return scan.readEndTag(cellName);
        if (!scan.readStartTag(tag, m_bounds.declared, m_bounds.declaredCount) ||
            ++elements > kMaxRowElements)
            return false;
        // Later "v", "f" and "is", and other children, are the XML reader's.
        if (tag.name.localIs("v", 1) && !cell.hasValue) {
            cell.hasValue = true;
            cell.value.reset();
            if (!tag.empty && !scanText(tag.name, cell.value))
                return false;
        } else if (tag.name.localIs("f", 1) && !cell.hasFormula) {
            const ScannedAttribute* t = tag.find("t", 1);
            cell.hasFormula = true;
            cell.sharedFormula = t && t->valueIs("shared", 6);
            cell.formulaRef = tag.find("ref", 3) != nullptr;
            cell.formulaSi = scannedInt(tag.find("si", 2), -1);
            // Reset before the text is read: scanText leaves its target alone when there is no
            // text, and the formula of an earlier row would show through.
            cell.formula.reset();
            if (!tag.empty && !scanText(tag.name, cell.formula))
                return false;
        } else if (tag.name.localIs("is", 2) && !cell.hasInline) {
            cell.hasInline = true;
            cell.inlineAny = false;
            cell.inlineNull = true;
            cell.inlineText.resize(0);
            // An empty "is" leaves inlineAny false, so readCell stores nothing for the cell.
            if (tag.empty)
                continue;
            // Plain "t" children only; runs are the XML reader's.
            const CXmlByteScanner::Name isName = tag.name;
            for (;;) {
                if (!scan.skipBlanks() || scan.atEnd())
                    return false;
                if (scan.atEndTag()) {
                    if (!scan.readEndTag(isName))
                        return false;
                    break;
                }
                if (!scan.readStartTag(tag, m_bounds.declared, m_bounds.declaredCount) ||
                    ++elements > kMaxRowElements || !tag.name.localIs("t", 1))
                    return false;
                // Set before the empty test, so "<t/>" counts as a text of no characters. Several
                // "t" children are appended in order: "ab" and "cd" give "abcd".
                cell.inlineAny = true;
                if (tag.empty)
                    continue;
                bool any = false, ascii = true;
                if (!scan.readText(tag.name, m_textBytes, any, ascii))
                    return false;
                if (any) {
                    CXmlByteScanner::appendString(m_textBytes, ascii, cell.inlineText);
                    cell.inlineNull = false;
                }
            }
        } else {
            return false;
        }
    }
}

bool RowScanner::scanText(const CXmlByteScanner::Name& name, StreamedText& text)
{
    CXmlByteScanner& scan = m_scan;
    bool any = false, ascii = true;
    if (!scan.readText(name, m_textBytes, any, ascii))
        return false;
    // Without characters the text stays null, as its caller's reset left it. `ascii` comes from
    // readText and lets appendString know what kind of bytes it gets.
    if (any) {
        text.text.resize(0);
        CXmlByteScanner::appendString(m_textBytes, ascii, text.text);
        text.null = false;
    }
    return true;
}

void CSAXSheetReader::readSheetData(QXmlStreamReader& xml)
{
    // Elements open below sheetData; only its own "row" children are read.
    int depth = 0;
    while (!xml.hasError()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            // A "row" nested in another element is not read. readRow and skipCurrentElement both
            // consume the row's end tag, so depth concerns just the other elements.
            if (depth == 0 && xml.name() == QLatin1String("row")) {
                if (m_skipRows > 0) {
                    // A skipped row needs no further care: its cells and its format, and m_lastRow
                    // with them, were set when the scanner delivered it.
                    --m_skipRows;
                    xml.skipCurrentElement();
                } else {
                    readRow(xml);
                }
            } else {
                ++depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            // The end tag of sheetData itself, which hands control back to the base parser.
            if (depth == 0)
                return;
            --depth;
            break;
        case QXmlStreamReader::Invalid:
            return;
        default:
            break;
        }
    }
}

namespace {

// What the text of an element open inside a row feeds.
enum OpenKind
{
    // Given to elements whose text is not used. They are pushed as well, so that each end tag pops
    // its own entry.
    OpenOther = 0,
    OpenCell,
    OpenFormula,
    OpenValue,
    OpenInline,
    OpenInlineText,
    OpenRun,
    OpenRunText,
};

} // namespace

// Walks the tokens of one row with m_openKinds as its stack. A start tag decides by its parent
// what it opens, text goes to the field of the innermost element, and the row's own end tag, met
// with an empty stack, stores the cells.
void CSAXSheetReader::readRow(QXmlStreamReader& xml)
{
    // Read at the start tag, stored at the end tag: a row the XML breaks off
    // in leaves no cell, as a collected row did.
    const QXmlStreamAttributes rowAttributes = xml.attributes();
    RowRecord record;
    // This pointer and those found below lead into rowAttributes, a copy that survives the
    // reader's later steps.
    const QXmlStreamAttribute* r = findStreamAttribute(rowAttributes, QLatin1String("r"));
    // A row without "r" follows the previous one.
    const int rowNumber = r ? streamAttributeInt(r, 0) : m_lastRow + 1;
    record.visible = !streamAttributeBool(findStreamAttribute(rowAttributes, QLatin1String("hidden")), false);
    record.thickBottom =
        streamAttributeBool(findStreamAttribute(rowAttributes, QLatin1String("thickBot")), false);
    record.thickTop =
        streamAttributeBool(findStreamAttribute(rowAttributes, QLatin1String("thickTop")), false);
    record.customHeight =
        streamAttributeBool(findStreamAttribute(rowAttributes, QLatin1String("customHeight")), false);
    record.collapsed =
        streamAttributeBool(findStreamAttribute(rowAttributes, QLatin1String("collapsed")), false);
    record.height = streamAttributeDouble(findStreamAttribute(rowAttributes, QLatin1String("ht")), -1.0);
    record.outlineLevel =
        quint8(streamAttributeInt(findStreamAttribute(rowAttributes, QLatin1String("outlineLevel")), 0));

    m_cellCount = 0;
    m_openKinds.clear();
    StreamedCell* cell = nullptr;
    int elements = 1; // the row itself, as a collected tree counts
    // True when the token just before was text. Any other token between two runs, a comment
    // included, makes the later run replace the earlier one.
    bool afterText = false;
    while (!xml.hasError()) {
        bool textToken = false;
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Raising an XML error makes the whole part fail as malformed. The cells read so far
            // in this row are not stored.
            if (++elements > kMaxCollectedElements) {
                xml.raiseError(QStringLiteral("element tree too large"));
                return;
            }
            const QStringRef name = xml.name();
            const int parent = m_openKinds.empty() ? -1 : m_openKinds.back();
            int kind = OpenOther;
            if (parent == -1) {
                // Every child of a row is read as a cell.
                if (m_cellCount == m_cells.size())
                    m_cells.emplace_back();
                // Growing m_cells may move its cells, but that happens just before this
                // assignment, so the pointer is renewed in time.
                cell = &m_cells[m_cellCount++];
                const QXmlStreamAttributes attributes = xml.attributes();
                const QXmlStreamAttribute* ref = findStreamAttribute(attributes, QLatin1String("r"));
                cell->refState = 0;
                if (ref) {
                    bool columnAbsolute = false, rowAbsolute = false;
                    cell->row = rowNumber;
                    cell->refState = parseA1Parts(ref->value().unicode(), ref->value().size(), cell->column,
                                                  cell->row, columnAbsolute, rowAbsolute)
                                         ? 1
                                         : 2;
                }
                cell->style = streamAttributeInt(findStreamAttribute(attributes, QLatin1String("s")), -1);
                const QXmlStreamAttribute* t = findStreamAttribute(attributes, QLatin1String("t"));
                const QStringRef type = t ? t->value() : QStringRef();
                cell->kind = 0;
                if (!t || type == QLatin1String("n"))
                    cell->kind = 1;
                else if (type == QLatin1String("s"))
                    cell->kind = 2;
                else if (type == QLatin1String("str"))
                    cell->kind = 3;
                else if (type == QLatin1String("b"))
                    cell->kind = 4;
                else if (type == QLatin1String("d"))
                    cell->kind = 5;
                else if (type == QLatin1String("e"))
                    cell->kind = 6;
                else if (type == QLatin1String("inlineStr"))
                    cell->kind = 7;
                // The cell may come from an earlier row; clearing these flags is what hides its
                // old contents.
                cell->hasFormula = cell->hasValue = cell->hasInline = false;
                kind = OpenCell;
            } else if (parent == OpenCell) {
                // The first "f", "v" and "is" of a cell count.
                if (name == QLatin1String("f") && !cell->hasFormula) {
                    const QXmlStreamAttributes attributes = xml.attributes();
                    const QXmlStreamAttribute* t = findStreamAttribute(attributes, QLatin1String("t"));
                    cell->hasFormula = true;
                    cell->sharedFormula = t && t->value() == QLatin1String("shared");
                    cell->formulaRef = findStreamAttribute(attributes, QLatin1String("ref")) != nullptr;
                    cell->formulaSi =
                        streamAttributeInt(findStreamAttribute(attributes, QLatin1String("si")), -1);
                    cell->formula.reset();
                    kind = OpenFormula;
                } else if (name == QLatin1String("v") && !cell->hasValue) {
                    cell->hasValue = true;
                    cell->value.reset();
                    kind = OpenValue;
                } else if (name == QLatin1String("is") && !cell->hasInline) {
                    cell->hasInline = true;
                    cell->inlineAny = false;
                    cell->inlineNull = true;
                    cell->inlineText.resize(0);
                    kind = OpenInline;
                }
            } else if (parent == OpenInline) {
                // Text and runs, as in a shared string.
                if (name == QLatin1String("t")) {
                    m_part.reset();
                    kind = OpenInlineText;
                } else if (name == QLatin1String("r")) {
                    // A run counts its first "t" alone. The flag also tells the end of the run
                    // whether there is something to append.
                    m_runHasText = false;
                    kind = OpenRun;
                }
            } else if (parent == OpenRun && name == QLatin1String("t") && !m_runHasText) {
                m_runHasText = true;
                m_part.reset();
                kind = OpenRunText;
            }
            m_openKinds.push_back(kind);
            break;
        }
        case QXmlStreamReader::EndElement: {
            if (m_openKinds.empty()) {
                // A row outside the grid is dropped without touching m_lastRow, so a following row
                // without "r" counts on from the last stored one.
                if (rowNumber >= 1 && rowNumber <= kMaxRow) {
                    rows.insert(rowNumber, record);
                    storeRow(rowNumber, m_cells.data(), m_cellCount);
                }
                return;
            }
            const int kind = m_openKinds.back();
            m_openKinds.pop_back();
            if (kind == OpenInlineText) {
                cell->inlineText.append(m_part.null ? QString() : m_part.text);
                // Stays true as long as no text element had characters; readCell then decodes a
                // null string.
                cell->inlineNull = cell->inlineNull && m_part.null;
                cell->inlineAny = true;
            } else if (kind == OpenRunText) {
                // Held back until the run closes, where it is appended to the cell's text. An
                // empty "t" leaves m_runText null, and appendTo then adds nothing.
                m_runText.reset();
                if (!m_part.null)
                    m_runText.take(QStringRef(&m_part.text), false);
            } else if (kind == OpenRun && m_runHasText) {
                m_runText.appendTo(cell->inlineText, cell->inlineNull);
                cell->inlineAny = true;
            }
            break;
        }
        case QXmlStreamReader::Characters:
            // CDATA sections arrive as this token too, which is how their text joins the
            // characters beside them.
            textToken = true;
            if (!m_openKinds.empty()) {
                switch (m_openKinds.back()) {
                case OpenFormula:
                    cell->formula.take(xml.text(), afterText);
                    break;
                case OpenValue:
                    cell->value.take(xml.text(), afterText);
                    break;
                case OpenInlineText:
                case OpenRunText:
                    m_part.take(xml.text(), afterText);
                    break;
                default:
                    break;
                }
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

void CSAXSheetReader::storeRow(int rowNumber, const StreamedCell* cells, size_t count)
{
    m_lastRow = rowNumber;
    // A new workbook's cells have no number format but the one given here,
    // as long as no cell comes twice: rows and columns only go up.
    const bool freshRow = workbookMode() && rowNumber > m_highestStoredRow;
    // Updated after the comparison above, which needs the value before this row. If row 5 comes
    // after row 7, it is not fresh and its cells have their formats looked up.
    m_highestStoredRow = qMax(m_highestStoredRow, rowNumber);
    int lastColumn = 0;
    for (size_t i = 0; i < count; ++i) {
        const StreamedCell& c = cells[i];
        int column = 0;
        int row = rowNumber;
        if (c.refState == 0) {
            // A cell without "r" takes the next column.
            column = lastColumn + 1;
            // Past the last column the cell is dropped and lastColumn stays, so further cells
            // without "r" in this row are dropped too.
            if (column > kMaxColumn)
                continue;
        } else if (c.refState == 2) {
            continue;
        } else {
            // The cell's own reference wins, even when it names another row than the enclosing
            // element. Such a cell is not fresh, since its address may have been filled before.
            column = c.column;
            row = c.row;
        }
        // lastColumn follows the cell just read, so a step backwards makes that cell not fresh. In
        // "A1, C1, B1" the third cell has its format looked up.
        const bool fresh = freshRow && row == rowNumber && column > lastColumn;
        lastColumn = column;
        Cell cell{sheet, makeCellAddress(column, row)};
        const int s = c.style;
        bool quotePrefix = false;
        CNumberFormat* format = nullptr;
        // A missing or unknown style index leaves the cell without a style entry, and
        // applyCellStyles does not visit it.
        if (const StyleXf* xf = reader->cellXf(s)) {
            quotePrefix = xf->quotePrefix;
            cellStyles.set(column, row, s);
            format = styleNumberFormat(s);
            if (format)
                cell.setNumberFormat(format);
        }
        // The last argument says whether `format` can be believed: a format was just set, or the
        // cell is fresh and a null means none. In the remaining case readCellValue asks the cell.
        readCell(c, cell, quotePrefix, format, fresh || format);
    }
    ++m_storedRows;
    // n & (n - 1) is 0 for powers of two, so the projection runs at 1024, 2048, 4096 and so on
    // rows, and its cost stays small next to the rows stored.
    if (m_storedRows >= kFirstProjectedRow && (m_storedRows & (m_storedRows - 1)) == 0)
        projectValues();
}

CNumberFormat* CSAXSheetReader::styleNumberFormat(int s)
{
    if (s < 0)
        return nullptr;
    // The vectors grow up to the highest index asked for. storeRow calls this after cellXf has
    // accepted the index, so a wild number from the file does not reach the resize.
    if (size_t(s) >= m_styleFormatKnown.size()) {
        m_styleFormats.resize(size_t(s) + 1, nullptr);
        m_styleFormatKnown.resize(size_t(s) + 1, false);
    }
    if (!m_styleFormatKnown[size_t(s)]) {
        const auto style = reader->xfStyles.constFind(s);
        if (style != reader->xfStyles.constEnd() && style->numFmtId >= 0)
            m_styleFormats[size_t(s)] = reader->numberFormatsById.value(style->numFmtId, nullptr);
        // Remembered even when no format was found, so the two hash lookups are done once for an
        // index.
        m_styleFormatKnown[size_t(s)] = true;
    }
    return m_styleFormats[size_t(s)];
}

// Parses the text and hands the new formula to the cell. Files leave out the leading "=", and they
// write formulas with English names and culture-neutral separators, hence the fixed language and
// culture. `created` receives the pointer before the cell gets it.
void CSAXSheetReader::storeFormula(Cell cell, const QString& text, CFormula** created)
{
    CFormula* formula = new CFormula(sheet->workbook(), sheet, cell.address);
    CFormula::parse(*formula, QStringLiteral("=") + text, LanguageEN, sheet->workbook()->invariantCulture(),
                    false);
    if (created)
        *created = formula;
    cell.setFormula(formula);
}

int CSAXSheetReader::readCell(const StreamedCell& c, Cell cell, bool quotePrefix, const CNumberFormat* format,
                              bool formatKnown)
{
    const int kind = c.kind;
    // In workbook mode a cell with a formula ends here, and the result saved in its "v" is not
    // used. The other modes go on and take that saved value instead.
    if (workbookMode() && c.hasFormula) {
        if (c.sharedFormula)
            return readSharedFormula(c.formula.value(), c.formulaSi, cell, c.formulaRef);
        storeFormula(cell, c.formula.value(), nullptr);
        return 0;
    }
    CValue value;
    if (kind == 7) {
        // No inline text at all leaves the cell as it is, in the same way as a missing "v" does
        // below.
        if (!c.hasInline || !c.inlineAny)
            return 0;
        value = CValue(decodeEscapedText(c.inlineNull ? QString() : c.inlineText));
    } else {
        if (!c.hasValue)
            return 0;
        value = readCellValue(c.value.value(), cell, kind, quotePrefix, format, formatKnown);
    }
    cell.setValue(std::move(value));
    CFormula* none = nullptr;
    // A sheet that already had content may hold a formula here; it is removed so that the value
    // just read is what the cell shows.
    if (cell.hasFormula())
        cell.setFormula(none);
    return 0;
}

CValue CSAXSheetReader::readCellValue(const QString& text, Cell cell, int kind, bool quotePrefix,
                                      const CNumberFormat* format, bool formatKnown)
{
    // The cell's number format, looked up at most once: most cells ask for it
    // twice.
    auto numberFormat = [&]() {
        if (!formatKnown) {
            format = cell.numberFormat();
            formatKnown = true;
        }
        return format;
    };
    CValue value;
    switch (kind) {
    case 2: {
        bool ok = false;
        // The text of a shared string cell is an index into the table, counted from 0.
        const int index = parseInt(text, &ok);
        // An index outside the table gives an empty cell.
        if (!ok || index < 0 || size_t(index) >= reader->sharedStrings.size())
            return value;
        const QString& s = reader->sharedStrings[size_t(index)];
        value = CValue(s);
        // Sized at first use, which relies on the table being complete; readPart waits for that
        // before it stores a row.
        if (m_sharedQuoted.size() != reader->sharedStrings.size())
            m_sharedQuoted.assign(reader->sharedStrings.size(), -1);
        qint8& quoted = m_sharedQuoted[size_t(index)];
        // The check parses the string up to twice, so its answer is kept for the next cells that
        // share it.
        if (quoted < 0) {
            // Text that would read as a number or a formula keeps its quote.
            bool number = isFormulaText(s);
            if (!number)
                parseInt(s, &number);
            if (!number)
                parseDouble(s, QLatin1Char('.'), &number);
            quoted = number ? 1 : 0;
        }
        if (quotePrefix || quoted)
            value.setFlags(CValue::QuotePrefix);
        break;
    }
    case 3:
        value = CValue(decodeEscapedText(text));
        break;
    case 4:
        value.setBoolean(text == QLatin1String("1") || text == QLatin1String("true"));
        break;
    case 5: {
        bool ok = false;
        // A plain serial number is tried first and ISO text second. Text that is neither gives the
        // serial 0, and the cell is still marked as a date.
        double serial = parseDouble(text, QLatin1Char('.'), &ok);
        if (!ok && !isoToSerial(text, serial))
            serial = 0;
        value.setNumber(serial);
        value.setDisplayKind(CValue::KindDateTime);
        break;
    }
    case 6: {
        FormulaError code;
        // Error names in files are the English ones. A text that is not a known error is kept as a
        // string.
        if (parseErrorLiteral(text, LanguageEN, code))
            value.setError(int(code));
        else
            value = CValue(text);
        break;
    }
    default: {
        bool ok = false;
        const double number = parseDouble(text, QLatin1Char('.'), &ok);
        if (ok) {
            value.setNumber(number);
            if (numberFormat()) {
                // The number format decides how a plain number is shown, for instance as a date; 0
                // leaves the value's kind as it is.
                const int displayKind = format->displayKind();
                if (displayKind != 0)
                    value.setDisplayKind(quint8(displayKind));
            }
        } else {
            value = CValue(text);
        }
        break;
    }
    }
    // Under a text format a number, boolean, date or error becomes its plain text. Empty and
    // string values are sorted out first, which saves them the format lookup.
    if (!value.isEmpty() && !value.isString() && numberFormat() && format->isTextFormat()) {
        CValue text(valueToPlainText(sheet->workbook()->valueManager(), value));
        text.setFlags(0);
        return text;
    }
    return value;
}

// The master stores its formula and enters it in the map; the other cells of the group carry the
// number alone and get a moved copy. The master therefore has to come first in the file. Problems
// are logged and answered with 0, so they cost one cell and not the sheet.
int CSAXSheetReader::readSharedFormula(const QString& text, int si, Cell cell, bool master)
{
    if (master) {
        if (text.isEmpty()) {
            reader->log(2, QStringLiteral("Cell: ") + cell.referenceText() +
                               QStringLiteral(" => empty value for master shared formula"));
            return 0;
        }
        CFormula* formula = nullptr;
        storeFormula(cell, text, &formula);
        // Entered only if the cell really holds this formula: the map does not own it, and a
        // pointer to a formula that was not kept would dangle.
        if (si >= 0 && cell.formula() == formula)
            sharedFormulas.insert(si, formula);
        return 0;
    }
    CFormula* masterFormula = sharedFormulas.value(si, nullptr);
    if (!masterFormula) {
        reader->log(2, QStringLiteral("Cell: ") + cell.referenceText() +
                           QStringLiteral(" => invalid shared formula index ") + QString::number(si));
        return 0;
    }
    // The copy moves by the distance between the cells: from a master in B2 to a cell in D5 that
    // is 2 columns and 3 rows, by which relative references shift.
    const Cell from = masterFormula->place();
    std::unique_ptr<CFormula> copy = masterFormula->cloneMoved(sheet, cell.column() - from.column(),
                                                               cell.row() - from.row(), &cell, false);
    if (copy) {
        // Released because the cell takes over the formula. When cloneMoved gives null the cell
        // stays without one.
        CFormula* raw = copy.release();
        cell.setFormula(raw);
    }
    return 0;
}

void CSAXSheetReader::readMergeCell(const CSAXElement& element)
{
    const QString ref = element.attributeValue(QStringLiteral("ref"));
    QString sheetName;
    CellRange range;
    RangeFlags flags = 0;
    if (!parseSheetRangeRef(ref, sheetName, range, flags)) {
        reader->log(2, QStringLiteral("Invalid merge range: ") + ref);
        return;
    }
    // Every merged cell gets a marker: a file cannot make the sheet mark billions.
    const qint64 area = qint64(cellColumn(range.last) - cellColumn(range.first) + 1) *
                        qint64(cellRow(range.last) - cellRow(range.first) + 1);
    // A refused range adds nothing to m_mergedArea, so a smaller one after it can still be
    // accepted.
    if (area > kMaxMergeArea || m_mergedArea + area > kMaxMergedCells) {
        reader->log(2, QStringLiteral("Invalid merge range: ") + ref);
        return;
    }
    m_mergedArea += area;
    sheet->store().mergedCells.add(range);
}

void CSAXSheetReader::applyCellStyles()
{
    // Works on a sorted copy of the keys, column by column and then by row, so the styles are
    // applied in the same order whatever order the map returns.
    std::vector<CellAddress> keys = cellStyles.keys();
    std::sort(keys.begin(), keys.end(), [](CellAddress a, CellAddress b) {
        return cellColumn(a) != cellColumn(b) ? cellColumn(a) < cellColumn(b) : cellRow(a) < cellRow(b);
    });
    for (CellAddress key : keys) {
        const int xf = cellStyles.findKey(key);
        const auto found = reader->xfStyles.constFind(xf);
        // An index without a resolved style gets the default one with its borders set to "no line"
        // instead of "not set".
        CellStyle style = found != reader->xfStyles.constEnd() ? found->style : XfStyle().style;
        if (found == reader->xfStyles.constEnd())
            style.borders = CellBorders(BorderNoLine);
        // Needs cellStyles to be complete, since it looks at the cells on all four sides.
        reader->mergeNeighbourBorders(cellStyles, xf, cellColumn(key), cellRow(key), style);
        Cell{sheet, key}.applyStyle(style, true);
    }
}

void CSAXSheetReader::applyRows()
{
    CHeaderModel& header = sheet->rows();
    const bool anyColumn = sheet->maxUsedColumn() > 0;
    // Rows holding a wide bottom or top border, found in one pass over the styles.
    QSet<int> wideBottom;
    QSet<int> wideTop;
    bool thickRows = false;
    // A first look that stops at the first match. Where no row needs its height corrected, the
    // pass over the styles is saved.
    for (auto it = rows.constBegin(); it != rows.constEnd() && !thickRows; ++it)
        thickRows = !it->customHeight && (it->thickBottom || it->thickTop);
    if (thickRows) {
        sheet->store().styles.forEach([&](CellAddress key, const CellStyle* style) {
            if (!style)
                return;
            if (borderLineWidth(style->borders.bottom.lineStyle) > 1)
                wideBottom.insert(cellRow(key));
            if (borderLineWidth(style->borders.top.lineStyle) > 1)
                wideTop.insert(cellRow(key));
        });
    }
    for (auto it = rows.constBegin(); it != rows.constEnd(); ++it) {
        const int row = it.key();
        const RowRecord& r = it.value();
        header.setVisible(row, r.visible);
        // A row without a custom height may be resized to fit its contents later.
        header.setAutoSize(row, !r.customHeight);
        header.setCollapsed(row, r.collapsed);
        header.setOutlineLevel(row, r.outlineLevel);
        // Negated so that NaN is refused along with -1 and with heights above 1638 points. The
        // flags set above stay in force for these rows.
        if (!(r.height >= 0 && r.height <= 409.5 * 4))
            continue;
        double height = r.height;
        if (!r.customHeight) {
            // A row marked thick has extra height for a wide border. Where no cell in it has such
            // a border, that is taken off again: 15.75 points with thickBottom alone become 15.
            // Both marks together can take off 1.5.
            if (r.thickBottom && (!anyColumn || !wideBottom.contains(row)))
                height -= 0.75;
            if (r.thickTop && (!anyColumn || !wideTop.contains(row)))
                height -= 0.75;
        }
        header.setSize(row, qMax(0, roundToInt(pointsToPixels(height))));
    }
}

// Finds the border that applies to a cell format, its own if it says so and else through its
// parent style. Null means that neither applies one, and mergeNeighbourBorders then leaves the
// style alone.
const CellBorders* CXLSXReader::borderRecord(int xfIndex) const
{
    const StyleXf* xf = cellXf(xfIndex);
    if (!xf)
        return nullptr;
    // Ids come from the file, so they are checked against the table before use.
    auto border = [&](int id) -> const CellBorders* {
        return id >= 0 && size_t(id) < borders.size() ? &borders[size_t(id)] : nullptr;
    };
    if (xf->applyBorder)
        return border(xf->borderId);
    const StyleXf* parent =
        xf->xfId >= 0 && size_t(xf->xfId) < cellStyleXfs.size() ? &cellStyleXfs[size_t(xf->xfId)] : nullptr;
    // The parent style applies borders, but an id on the cell format itself still goes first. With
    // borderId 0 here and 3 on the parent, record 3 is used; with 2 here, record 2.
    if (parent && parent->applyBorder)
        return border(xf->borderId != 0 ? xf->borderId : parent->borderId);
    return nullptr;
}

// Two adjacent cells share an edge, and each may give it a line. The heavier one is put on both,
// so the edge looks the same from either side: a thin left side beside a cell with a thick right
// side becomes thick.
void CXLSXReader::mergeNeighbourBorders(const CCellMap<int>& cellStyles, int xfIndex, int column, int row,
                                        CellStyle& style) const
{
    const CellBorders* own = borderRecord(xfIndex);
    if (!own)
        return;
    style.borders.left = own->left;
    style.borders.top = own->top;
    style.borders.right = own->right;
    style.borders.bottom = own->bottom;
    // Reads the neighbour's original record and not its merged style, so the result does not
    // depend on which cell was handled first.
    auto neighbour = [&](int c, int r) -> const CellBorders* {
        const int xf = cellStyles.find(c, r);
        return xf >= 0 ? borderRecord(xf) : nullptr;
    };
    auto mergeSide = [](BorderSide& side, const BorderSide* other) {
        // On equal weight the cell keeps its own side, including its colour.
        if (other && borderLineWeight(other->lineStyle) > borderLineWeight(side.lineStyle))
            side = *other;
        if (side.lineStyle == BorderNotSet)
            side.lineStyle = BorderNoLine;
    };
    // The comparisons with 2, kMaxColumn - 1 and kMaxRow - 1 keep the lookups inside the grid at
    // its edges.
    const CellBorders* left = column >= 2 ? neighbour(column - 1, row) : nullptr;
    mergeSide(style.borders.left, left ? &left->right : nullptr);
    const CellBorders* right = column <= kMaxColumn - 1 ? neighbour(column + 1, row) : nullptr;
    mergeSide(style.borders.right, right ? &right->left : nullptr);
    const CellBorders* top = row >= 2 ? neighbour(column, row - 1) : nullptr;
    mergeSide(style.borders.top, top ? &top->bottom : nullptr);
    const CellBorders* bottom = row <= kMaxRow - 1 ? neighbour(column, row + 1) : nullptr;
    mergeSide(style.borders.bottom, bottom ? &bottom->top : nullptr);
}

int CXLSXReader::readSheet(const QString& partName, CSheet* sheet)
{
    XlsxRelationships sheetRelationships;
    int slash = -1;
    const QString relsName = relationshipsPartName(partName, slash);
    if (!relsName.isEmpty()) {
        CSAXRelationsReader relsReader(&sheetRelationships);
        const int code = relsReader.parseZipEntry(zip, relsName);
        // An absent relationships part is fine, since a sheet may have none. One that cannot be
        // opened or parsed ends the sheet.
        if (code == 2 || code == 3)
            return code;
        // Targets become part names here, once. External ones become empty, which the pivot table
        // and drawing steps below test for before they open anything.
        for (XlsxRelationship& r : sheetRelationships)
            r.target = r.external ? QString() : resolveRelationshipTarget(partName, r.target, slash);
    }
    QByteArray bytes;
    if (readEntry(partName, bytes) != 0)
        return 1000;
    QString legacyDrawingId;
    QString drawingId;
    {
        // The block ends the reader, and with it a scanning thread that may still run, before the
        // bytes are cleared below.
        CSAXSheetReader sheetReader(sheet, this, &sheetRelationships);
        const int code = sheetReader.readPart(bytes, fastRows);
        scannedRows += sheetReader.scannedRows();
        if (code != 0)
            return code;
        legacyDrawingId = sheetReader.legacyDrawingId;
        drawingId = sheetReader.drawingId;
    }
    // The part can be large, so it is let go before the further parts of the sheet are read.
    bytes.clear();
    // Import and clipboard reads stop at the cell contents; what follows is for a whole workbook.
    if (mode != ReadWorkbook)
        return 0;
    sheet->columns().normalizeCollapsedFlags();
    sheet->rows().normalizeCollapsedFlags();

    // Collected first and changed afterwards, because setting formulas to null inside forEach
    // would alter the map being walked.
    std::vector<CellAddress> textFormulas;
    sheet->store().formulas.forEach([&](CellAddress key, CFormula* const&) {
        if (Cell{sheet, key}.hasTextFormat())
            textFormulas.push_back(key);
    });
    for (CellAddress key : textFormulas) {
        Cell cell{sheet, key};
        CFormula* formula = cell.formula();
        if (!formula)
            continue;
        // Written in the workbook's own language and culture, as this text is now what the user
        // sees in the cell. It has to be taken before the formula is removed.
        const QString text = formula->toString(workbook->culture(), workbook->language(), true);
        CFormula* none = nullptr;
        cell.setFormula(none);
        cell.setValue(CValue(text));
        log(1, QStringLiteral("%1 has a formula and a text format: formula changed to string value.")
                   .arg(cell.referenceText()));
    }
    // The result is not looked at: a pivot table that cannot be read costs the sheet that table
    // alone.
    for (const XlsxRelationship& r : qAsConst(sheetRelationships)) {
        if (r.type == SML::relPivotTable && !r.target.isEmpty())
            readPivotTable(r.target, sheet);
    }
    const auto drawing = sheetRelationships.constFind(drawingId);
    // A drawing part that cannot be read costs the sheet its pictures only.
    if (!drawingId.isEmpty() && drawing != sheetRelationships.constEnd() &&
        drawing->type == SML::relDrawing && !drawing->target.isEmpty())
        readDrawing(drawing->target, sheet);
    return readSheetComments(sheet, legacyDrawingId, sheetRelationships);
}

int CXLSXReader::readPivotTable(const QString& partName, CSheet* sheet)
{
    QByteArray bytes;
    if (readEntry(partName, bytes) != 0)
        return 1000;
    auto table = std::make_unique<CPivotTable>(sheet, partName);
    const int code = table->readDefinition(bytes, this, false);
    // A damaged definition is logged and dropped with the unique_ptr. A valid table is released
    // into the sheet's list.
    if (code != 0 || !table->isValid()) {
        log(2, QStringLiteral("Invalid pivot table %1 ").arg(partName));
        return 0;
    }
    sheet->pivotTables().push_back(table.release());
    return 0;
}

// Joins two parts: the comments part has the texts, and the legacy drawing has the boxes. A
// missing or mistyped relationship is logged and answered with 0, so the sheet is kept without its
// comments.
int CXLSXReader::readSheetComments(CSheet* sheet, const QString& legacyDrawingId,
                                   const XlsxRelationships& sheetRelationships)
{
    if (legacyDrawingId.isEmpty())
        return 0;
    const auto drawing = sheetRelationships.constFind(legacyDrawingId);
    if (drawing == sheetRelationships.constEnd()) {
        log(2, QStringLiteral("relation %1 not found").arg(legacyDrawingId));
        return 0;
    }
    if (drawing->type != SML::relVmlDrawing) {
        log(2, QStringLiteral("relation %1 not of type %2").arg(legacyDrawingId, SML::relVmlDrawing));
        return 0;
    }
    // The sheet refers to the drawing by id but to the comments part not at all, so that one is
    // found by its relationship type.
    const XlsxRelationship* comments = nullptr;
    for (const XlsxRelationship& r : sheetRelationships) {
        if (r.type == SML::relComments) {
            comments = &r;
            break;
        }
    }
    if (!comments) {
        log(2, QStringLiteral("comment relation %1 not found").arg(SML::relComments));
        return 0;
    }
    CommentTexts texts;
    int code = readCommentTexts(zip, comments->target, texts, palette, themeColors);
    // Tested before the tolerant branch below: once the inflate limits are spent the whole read
    // has to stop, even if this part itself gave 0.
    if (m_budget.exceeded())
        return code == 0 ? 1000 : code;
    // A broken comments part costs this sheet its comments only.
    if (code != 0) {
        log(2, QStringLiteral("Comments of sheet %1 not read: part %2 gave code %3")
                   .arg(sheet->name(), comments->target)
                   .arg(code));
        return 0;
    }
    CommentShapes shapes;
    // The return value is not used. Shapes that could not be read are missing from the map, and
    // their comments are left out in the loop.
    readCommentShapes(zip, drawing->target, shapes, palette);
    if (m_budget.exceeded())
        return 1000;
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        const auto shape = shapes.constFind(it.key());
        // A comment needs both halves; a text without a shape for its cell is passed over.
        if (shape == shapes.constEnd())
            continue;
        CellComment record;
        record.rect = shape->rect;
        record.inset = shape->inset;
        record.fillColor = shape->fillColor;
        record.alignment = shape->alignment;
        // Moved out of the local map, which is not read again for this cell. buildHtml comes after
        // the runs and the other fields are filled in.
        record.runs = std::move(it.value());
        record.buildHtml();
        // The cell gets a pointer to the record in the workbook's pool, so the workbook and not
        // the cell keeps the comment alive.
        const CellComment* pooled = workbook->commentPool().intern(std::move(record));
        Cell{sheet, it.key()}.setComment(pooled);
    }
    return 0;
}

} // namespace KS
