#pragma once

#include "core/file/inflate_budget.h"
#include "core/xml/sax_reader.h"
#include "sheet/io/number_format_reader.h"
#include "sheet/io/style_xml.h"
#include "sheet/numfmt/number_format_table.h"
#include "sheet/store/cell_map.h"
#include "sheet/style/differential_style.h"
#include "sheet/value/cell_address.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QString>
#include <QVector>

#include <exception>
#include <memory>
#include <thread>
#include <vector>

class QBuffer;
class QIODevice;
class QuaZip;

namespace KS {

class CWorkbook;
class CSheet;
class CZipEntryIndex;
class CDefinedName;
class CNumberFormat;

// One relationship of a part.
struct XlsxRelationship
{
    QString id;
    QString type;
    QString target;
    QString name; // the sheet name of a worksheet
    int index = -1;
    bool visible = true;
    bool external = false;
};

// A picture or chart relationship of a drawing or chart part.
struct PictureRelationship
{
    QString path;
    int isChart = 0;
};

using XlsxRelationships = QHash<QString, XlsxRelationship>;

// The relationships part of a part ("xl/_rels/workbook.xml.rels" for
// "xl/workbook.xml"); empty with slash -1 for a name without a folder.
QString relationshipsPartName(const QString& partName, int& slash);
// The part name a target designates, seen from the source part: relative to the
// source's folder, or from the package root when it starts with "/". Dot
// segments are removed and never climb above the root; empty when the target
// cannot name a part.
QString resolveRelationshipTarget(const QString& sourcePart, const QString& target, int slash);

// Fills a workbook from an XLSX package. One reader per read.
class CXLSXReader : public INumberFormatReader
{
public:
    enum ReadMode
    {
        ReadWorkbook = 0,
        ReadImport = 1,
        ReadClipboard = 2,
    };

    explicit CXLSXReader(CWorkbook* workbook);
    ~CXLSXReader() override;
    CXLSXReader(const CXLSXReader&) = delete;
    CXLSXReader& operator=(const CXLSXReader&) = delete;

    // 0, 1 a part is absent, 2 a part cannot be opened, 3 malformed XML, 1000
    // the package or a required part cannot be read (or inflates past its limits).
    int read(const QString& fileName, int mode);
    int read(QIODevice* device, int mode);

    CNumberFormat* numberFormat(int numFmtId) override;

    // Reads a whole entry, counted against the inflate limits: 0, else 1000.
    int readEntry(const QString& partName, QByteArray& bytes);
    int readPartRelationships(const QString& partName, QHash<QString, PictureRelationship>& result);
    int readStyles();

    // The inflate limits of the package (defaults: 1 GiB a part, 4 GiB in all);
    // the total is further held to what the package's size allows
    // (CInflateBudget::limitToPackage).
    void setInflateLimits(qint64 partLimit, qint64 totalLimit);

    CWorkbook* workbook;
    QuaZip* zip = nullptr;
    // Filled on a thread of its own while the other parts are read: complete
    // once waitForSharedStrings returned.
    std::vector<QString> sharedStrings;
    void waitForSharedStrings();
    // Worksheet rows read straight from the part's bytes where the byte
    // scanner understands them (off: every row through the XML reader; the
    // result is the same).
    bool fastRows = true;
    // Rows the byte scanner read and stored (the others went through the XML reader).
    qint64 scannedRows = 0;
    std::vector<std::unique_ptr<CDefinedName>> pendingLocalNames;
    // Relationship id and cache id of each pivot cache the workbook part lists.
    std::vector<std::pair<QString, unsigned>> pendingPivotCaches;
    QHash<int, CNumberFormat*> numberFormatsById;
    QHash<int, XfStyle> xfStyles;
    std::vector<StyleXf> cellXfs;
    std::vector<StyleXf> cellStyleXfs;
    std::vector<StyleFont> fonts;
    std::vector<StyleFill> fills;
    std::vector<CellBorders> borders;
    std::vector<CDifferentialStyle> dxfs;
    CNumberFormatTable enUsFormats;
    QVector<QColor> palette;
    QVector<QColor> themeColors;
    int maxDigitWidth = 7;
    int mode = ReadWorkbook;
    int activeTab = -1;
    CellAddress oleSizeFirst = 0;
    CellAddress oleSizeLast = 0;
    XlsxRelationships relationships;

    // Used by the workbook and sheet steps.
    int readWorkbook();
    int readWorkbookParts();
    int loadPivotCache(XlsxRelationship& relationship, unsigned cacheId);
    int readSheet(const QString& partName, CSheet* sheet);
    int readPivotTable(const QString& partName, CSheet* sheet);
    // The pictures of a drawing part placed on the sheet: the relationships'
    // code, 1000 when the part cannot be read, else the XML code.
    int readDrawing(const QString& partName, CSheet* sheet);
    int readSheetComments(CSheet* sheet, const QString& legacyDrawingId,
                          const XlsxRelationships& sheetRelationships);
    void mergeNeighbourBorders(const CCellMap<int>& cellStyles, int xfIndex, int column, int row,
                               CellStyle& style) const;
    // The border record of an xf index; null when the xf has none.
    const CellBorders* borderRecord(int xfIndex) const;
    const StyleXf* cellXf(int index) const;
    void log(int level, const QString& text) const;

private:
    int openFile(const QString& fileName);
    int openDevice(QIODevice* device);
    int readPackage();
    int readParts();
    int readThemePart();
    void readSharedStrings();
    // 1000 with a log line once the budget is spent; else `code`.
    int budgetCode(int code) const;

    // A package up to this size is read from memory.
    static constexpr qint64 kInMemoryPackageLimit = qint64(512) << 20;

    CInflateBudget m_budget;
    std::unique_ptr<CZipEntryIndex> m_index;
    QByteArray m_fileBytes;
    std::unique_ptr<QBuffer> m_fileBuffer;
    qint64 m_partLimit = CInflateBudget::kDefaultPartLimit;
    qint64 m_totalLimit = CInflateBudget::kDefaultTotalLimit;
    qint64 m_packageBytes = 0;
    std::thread m_sharedStringsThread;
    std::exception_ptr m_sharedStringsError;
    int m_sharedStringsCode = 0;
};

// Reads an XLSX file into a workbook: the workbook load's reader, installed by
// installOfficeServices.
int readXlsxFile(CWorkbook* workbook, const QString& path);

} // namespace KS
