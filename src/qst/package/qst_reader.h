#pragma once

#include "core/xml/sax_reader.h"
#include "qst/images/image_decode.h"
#include "sheet/condfmt/sheet_conditional_formats.h"
#include "sheet/io/number_format_reader.h"
#include "sheet/numfmt/number_format_table.h"
#include "sheet/style/differential_style.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class QBuffer;
class QuaZip;

namespace KS {

class CQst;
class CQstWorkbook;
class CConditionalFormula;
class LockFormulaEntry;
struct CellStyle;
struct CellComment;

// Load results of a questionnaire package.
enum QstLoadResult : int
{
    LoadOk = 0,
    LoadCannotOpen = 1,
    LoadDecompressError = 2,
    LoadFileNotFound = 3,
    LoadParseError = 4,
    LoadInvalidQst = 5,
    LoadBusy = 6,
    LoadObsolete = 7,
    LoadNewer = 8,
    LoadServerInfoRefused = 9,
    LoadUnknownError = 10,
};

// Parse result of a part reader (0 read, 1 absent, 2 cannot be opened, 3 XML error) as a load result.
int toLoadResult(int parseResult);
// The message of a load result (0 to 10) or a save result (0 to 3); %1 the file name.
QString loadResultText(int result, const QString& fileName = QString());
QString saveResultText(int result, const QString& fileName = QString());

// Reader base of the package's XML parts: no document type declaration, a
// bounded nesting depth and bounded collected trees.
template <typename State> class CQstPartParser : public CMixedSAXParser<State>
{
public:
    static constexpr int kMaxDepth = 256;
    static constexpr int kMaxCollectedElements = 1000000;

protected:
    CQstPartParser()
    {
        this->refuseDtd = true;
        this->maxDepth = kMaxDepth;
        this->maxCollectedElements = kMaxCollectedElements;
    }
};

// Turns the bytes of one package into the content of a document; lives for one load.
class CQstReader : public INumberFormatReader
{
public:
    // Bounds against hostile packages.
    static constexpr qint64 kMaxPackageBytes = qint64(512) << 20;
    static constexpr qint64 kMaxEntryBytes = qint64(256) << 20;
    static constexpr qint64 kMaxTotalBytes = qint64(1) << 30;
    static constexpr int kMaxEntries = 65536;
    // The archive library selects entries by names of at most this many
    // characters: the one limit of the reader and the writer.
    static constexpr int kMaxEntryNameLength = 256;
    static constexpr int kMaxSheets = 4096;
    static constexpr int kMaxWarningsPerPart = 100;
    static constexpr int kMaxImageSide = KS::kMaxImageSide;
    static constexpr qint64 kMaxImagePixels = KS::kMaxImagePixels;

    // A picture of the package; EMF bytes come back undecoded with the vector flag.
    struct Picture
    {
        QImage image;
        QByteArray bytes;
        bool vector = false;
    };

    explicit CQstReader(CQst* document);
    ~CQstReader() override;
    CQstReader(const CQstReader&) = delete;
    CQstReader& operator=(const CQstReader&) = delete;

    int load(const QByteArray& bytes, QString& errorText);
    int readParts(QString& errorText);
    // 0 read, 3 no such entry (letter case ignored), 2 unreadable or over a bound.
    int readEntry(const QString& name, QByteArray& bytes);
    QByteArray keepDefinitionEntries();
    // Why a name cannot be an entry of a package; empty when it can.
    static QString entryNameProblem(const QString& name);
    // A long entry name cut for a message.
    static QString shownEntryName(const QString& name);
    // Bytes of attachment n of the answers part; empty when absent or unreadable.
    QByteArray readAnswerMedia(int number);

    int readProperties();
    int readServerInfo(QString& errorText);
    int readWorkbookPart();
    int readStylesPart();
    int readTablesPart();
    int readComponentsPart();
    int readMedias();
    int readContainersPart();
    // Drops a filter that would hide every line of its pattern.
    void checkPatternFilters();

    // "../x" reads entry "x"; empty when absent or unreadable.
    QByteArray readRelativeEntry(const QString& path);
    Picture loadImage(const QString& name, QString* suffix = nullptr);
    CNumberFormat* numberFormat(int id) override;

    CQst* document() const { return m_document; }
    CQstWorkbook* workbook() const;
    // Logs a skipped reference of a part at WARN, at most kMaxWarningsPerPart
    // lines a part; finishPart logs how many more were skipped.
    void warnSkipped(const QString& text);
    void finishPart(const QString& partName);
    // A reason that makes the load fail with LoadInvalidQst.
    void setInvalid(const QString& reason);

    std::vector<const CellStyle*> cellStyles;
    std::vector<CDifferentialStyle> differentialStyles;
    std::vector<const CellComment*> cellComments;
    // Number formats by the package's ids: the built-ins, then one per format of
    // styles.xml in file order; null for one that could not be read, so that
    // the later ones keep their ids.
    std::vector<CNumberFormat*> numberFormatsById;
    QHash<QString, QByteArray> medias; // key: "../" + entry name, case-folded
    // Conditional-format lists of tables.xml by list number; the entries point
    // at the conditions the list owns.
    struct ConditionalFormatList
    {
        std::vector<std::unique_ptr<CConditionalFormula>> conditions;
        std::vector<ConditionalFormatDefinitionEntry> entries;
    };
    std::map<int, ConditionalFormatList> conditionalFormats;
    // Lock rules of tables.xml without anchor; cells get clones anchored at them.
    std::vector<std::unique_ptr<LockFormulaEntry>> lockFormulas;
    CNumberFormatTable chartNumberFormats;
    QStringList entries;
    int activeSheetIndex = 0;
    QString comment;

    static QString fallbackErrorText(int result);

private:
    // Checks of the archive made before the document is touched: 0, or a result
    // with its error text.
    int checkArchive(QString& errorText);
    // Inflates every entry once, the definition entries into the kept archive:
    // 0, or a result with its error text naming the entry.
    int checkEntries(QByteArray& kept, QString& errorText);
    void failLoad(int result, QString& errorText);
    void dropArchive();

    CQst* m_document;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QuaZip> m_zip;
    QSet<QString> m_foldedEntries;
    QSet<QString> m_counted; // entries already counted against the total bound
    qint64 m_totalInflated = 0;
    int m_warnings = 0;
    QString m_invalidReason;
    QString m_unreadEntry; // the entry keepDefinitionEntries could not read
};

} // namespace KS
