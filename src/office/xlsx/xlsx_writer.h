#pragma once

#include "sheet/chart/chart_package_writer.h"
#include "sheet/condfmt/mfc_rule.h"
#include "sheet/formula/formula.h"
#include "sheet/io/number_format_writer.h"
#include "sheet/workbook/data_source.h"
#include "sheet/value/cell_address.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QIODevice;
class QuaZip;

namespace KS {

class CWorkbook;
class CSheet;
class CXmlWriter;
class CHeaderModel;
class CPivotTable;
class CCellStore;
class RawXmlBuffer;
struct ChunkedDeflate;
struct CellStyle;

// One entry of a relationships part.
struct XLSXRelationship
{
    QString id;
    QString type;
    QString target;
};

// A from or to marker of a drawing anchor: 0-based column and row, offsets in EMU.
struct DrawingMarker
{
    int column = 0;
    int row = 0;
    int columnOffset = 0;
    int rowOffset = 0;
    bool operator==(const DrawingMarker& o) const
    {
        return column == o.column && row == o.row && columnOffset == o.columnOffset &&
               rowOffset == o.rowOffset;
    }
};

class CBaseDrawing;
class CBaseImage;
class CChart;

// One defined name as it will be written.
struct DefinedNameExportRecord
{
    QString text; // the definition; empty when the record names `cell`
    QString name;
    CSheet* sheet = nullptr;
    CellAddress cell = 0;
    qint32 localSheetId = -1;
    bool local = false;
    bool reportInvalid = false;
};

// What the questionnaire export adds to a package: exported sheet names (keys
// case-folded), texts put into cells while writing, repeated row blocks for the
// validations, and names of its own.
struct CXLSXExportContext
{
    struct CellText
    {
        CSheet* sheet = nullptr;
        CellAddress cell = 0;
        QString text;
    };
    struct RepeatedBlock
    {
        CSheet* sheet = nullptr;
        CellRange master;
        CellRange whole;
    };

    SheetNameMap sheetNames;
    std::vector<CellText> cellTexts;
    std::vector<RepeatedBlock> repeatedBlocks;
    std::vector<DefinedNameExportRecord> extraNames;
};

// The identity of one written cell format.
struct StyleKey
{
    const CNumberFormat* format = nullptr;
    const CellStyle* style = nullptr;
    bool quotePrefix = false;
    bool locked = true;

    static StyleKey fromCell(const Cell& cell);
    bool operator==(const StyleKey& other) const
    {
        return format == other.format && style == other.style && quotePrefix == other.quotePrefix &&
               locked == other.locked;
    }
};
uint qHash(const StyleKey& key, uint seed = 0);

// Writes a whole workbook as an XLSX package. Made for one package.
class CXLSXWriter : public INumberFormatWriter, public IValidationExportTarget, public IChartPackageWriter
{
public:
    CXLSXWriter(CWorkbook* workbook, const CXLSXExportContext* exportContext);
    ~CXLSXWriter() override;
    CXLSXWriter(const CXLSXWriter&) = delete;
    CXLSXWriter& operator=(const CXLSXWriter&) = delete;

    // Written through a temporary file renamed over the target only when every
    // part was stored: 0, else -1 with the old file left in place.
    int saveToFile(const QString& path);
    // The whole package onto an open device; false when a part could not be stored.
    bool write(QIODevice* device);

    int numberFormatId(const CNumberFormat* format) const override;
    QString exportedSheetName(const QString& name) const override;
    void addExportMessage(const QString& text) override { messages << text; }
    // The chart part being written: its sheet names, pictures and namespaces.
    const SheetNameMap* chartSheetNameMap() const override;
    QString addChartPicture(const QImage& image, const QString& format) override;
    // The graphic frame of a chart inside its anchor, and the chart's own part.
    void writeChartFrame(CXmlWriter& xml, CChart& chart, std::vector<XLSXRelationship>& records,
                         int objectId);
    void declareNamespace(CXmlWriter& writer, const QString& prefix) override;
    // false when the entry cannot be stored; the write then fails.
    bool writePart(const QString& partName, const QByteArray& data);
    // Parts from this size on are deflated in chunks on several threads.
    static constexpr int kParallelPartSize = 512 * 1024;
    void writeRelationships(const std::vector<XLSXRelationship>& records, const QString& partName);
    void addOverride(const QString& partName, const QString& contentType);

    // The cells written (mode 0) or styled (mode 1), sorted by row then column.
    std::vector<CellAddress> collectCells(CSheet* sheet, int mode) const;
    void writeCell(RawXmlBuffer& out, CSheet* sheet, CellAddress address);
    // The index in cellXfs of a cell's style key; 0 for the default.
    int xfIndex(const CCellStore& store, CellAddress address, const CValue& value);
    void writeSharedStrings();
    int sharedStringIndex(const QString& text) const { return sharedStrings.value(text, 0); }

    void writeWorkbook();
    void writeDefinedNames(CXmlWriter& xml, const QHash<const CSheet*, int>& sheetIndex);

    void writeStyles();

    void writeSheet(CSheet* sheet, int number);
    void writeColumns(CXmlWriter& xml, const CHeaderModel& columns);
    // "<row" and its attributes; the caller closes the tag.
    void writeRowStart(RawXmlBuffer& out, int row, const CHeaderModel& rows);
    double pixelsToColumnWidth(int pixels) const;
    void writeComments(CSheet* sheet, int number);
    void writeDataValidations(CSheet* sheet, CXmlWriter& xml);

    void writeDrawing(CSheet* sheet, int number);
    QString addImageMedia(std::vector<XLSXRelationship>& records, const CBaseImage& picture);
    QString addPictureMedia(std::vector<XLSXRelationship>& records, const QImage& image,
                            const QString& format);
    std::pair<DrawingMarker, DrawingMarker> anchorMarkers(const CBaseDrawing& drawing) const;
    static void writeMarker(CXmlWriter& xml, const DrawingMarker& marker, const QString& name);
    DrawingMarker pixelPointToMarker(int x, int y, const CSheet& sheet) const;

    CWorkbook* workbook;
    const CXLSXExportContext* exportContext;
    QuaZip* package = nullptr;
    std::vector<CSheet*> sheets;
    QHash<QString, int> sharedStrings;
    QHash<StyleKey, int> xfIndexByKey;
    std::vector<std::pair<QString, QString>> contentTypeOverrides;
    QHash<QByteArray, int> mediaNumbers;
    QHash<const CNumberFormat*, int> numberFormatIds;
    QStringList messages;
    int maxDigitWidth = 7;
    int nextChartNumber = 1;
    int nextImageNumber = 1;
    int nextPivotTableNumber = 1;
    // Pivot caches and tables: the part number of each written cache by cache id.
    QHash<qint32, int> pivotCacheNumbers;
    void writePivotCaches(CXmlWriter& xml, std::vector<XLSXRelationship>& relationships);
    void writePivotTables(CSheet* sheet, std::vector<XLSXRelationship>& relationships);
    bool isWritablePivotTable(const CPivotTable& table) const;
    // The file's own table styles: their differential formats join the conditional
    // formats' list (one "dxfs"), then "tableStyles" names them by id.
    void collectTableStyleFormats();
    void writeTableStyles(CXmlWriter& xml);
    // The differential formats of the conditional formats, written with the styles.
    ConditionalFormatWriterContext conditionalFormatContext;
    void collectConditionalFormatStyles();
    void writeConditionalFormats(CSheet* sheet, CXmlWriter& xml, bool& needsExtension);
    void writeConditionalFormatExtension(CSheet* sheet, CXmlWriter& xml);
    // Relationships of the chart part being written, emptied for each chart.
    std::vector<XLSXRelationship> chartRelationships;

private:
    void writeContentTypes();
    QString addMedia(std::vector<XLSXRelationship>& records, const QByteArray& bytes,
                     const QString& extension);
    void writePackageRelationships();
    bool writeDeflatedPart(const QString& partName, const ChunkedDeflate& deflated);
    bool partFailed = false;
    // The written cells of each sheet, sorted once for the shared strings and the sheet part.
    std::vector<std::vector<CellAddress>> m_sheetCells;
    StyleKey m_lastXfKey;
    int m_lastXfIndex = 0;
    // Stand-in sheet written when every sheet is excluded.
    std::unique_ptr<CSheet> m_placeholderSheet;
};

// Declares a known namespace prefix ("a", "c", "mc", "r", "xdr"); others write nothing.
void writeNamespaceDeclaration(CXmlWriter& xml, const QString& prefix);

// Text for XML 1.0 character data: characters it cannot carry become _xHHHH_,
// and an underscore that would read as such an escape becomes _x005F_.
QString escapeXmlText(const QString& text);

// The workbook save's writer, installed by installOfficeServices.
int writeXlsxFile(CWorkbook* workbook, const QString& path);

} // namespace KS
