#pragma once

#include "merge/diff/invalid_value.h"
#include "merge/diff/row_values.h"
#include "merge/excel/excel_importer_value.h"
#include "merge/excel/excel_name.h"
#include "sheet/workbook/workbook.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QThread>

#include <map>
#include <memory>
#include <vector>

namespace KS {

class CQst;
class CQstClipboardManager;
class CQstComponentDefinition;
class CQstPatternBuilder;
class CQstSheet;

// The workbook being imported; what its reader logs goes to the questionnaire's log.
class CExcelImportWorkbook : public CWorkbook
{
public:
    explicit CExcelImportWorkbook(CWorkbook* destination)
        : CWorkbook(QStringLiteral("EN-us")), m_destination(destination)
    {
    }
    void log(int level, const QString& text) override { m_destination->log(level, text); }

private:
    CWorkbook* m_destination;
};

// Sheet names with case-insensitive keys: the key is the case-folded name.
using ExcelSheetNames = QMap<QString, QString>;

// The values a workbook brings for one pattern of one sheet, by component.
struct ExcelPatternImport
{
    CQstSheet* sheet = nullptr;
    CQstPatternBuilder* pattern = nullptr;
    QHash<CQstComponentDefinition*, ExcelImporterValueList> values;
    // Components in the order their values were gathered.
    std::vector<CQstComponentDefinition*> order;
};

// Fills a questionnaire from an Excel workbook whose defined names tie cells
// to components. The thread only loads the workbook; the names are matched on
// the thread that owns the importer, once the load has ended, and resultReady
// follows there.
class CQstExcelImporter : public QThread
{
    Q_OBJECT
public:
    enum Result
    {
        FieldsToUpdate = 0,
        NothingToUpdate = 1,
        Failed = 2,
    };

    CQstExcelImporter(CQst* document, const QString& fileName);
    explicit CQstExcelImporter(CQst* document);
    ~CQstExcelImporter() override;

    const ExcelSheetNames& importableSheets() const { return m_importableSheets; }
    const std::vector<ExcelPatternImport>& patternRows() const { return m_patterns; }
    std::map<CQstPatternBuilder*, std::vector<RowValues>>& resolvedRows() { return m_resolvedRows; }
    const ClipboardValueList& appliedValues() const { return m_appliedValues; }
    const std::vector<InvalidValue>& invalidValues() const { return m_invalidValues; }
    int importedPatternCount() const { return m_importedPatterns; }
    int importedRowCount() const { return m_importedRows; }
    int invalidValueCount() const { return m_invalidCount; }
    int updatedFieldCount() const { return m_updatedFields; }
    // The values outside patterns that found their cells (after prepare).
    const std::vector<std::unique_ptr<CQstExcelImporterValue>>& outsideValues() const
    {
        return m_outsideValues;
    }
    const CWorkbook& importWorkbook() const { return m_workbook; }

    void setSelectedSheets(const ExcelSheetNames& sheets);
    void clearSelectedSheets();

    // 0, or 2 with the message.
    int prepare(QString& message);
    // Always 0.
    int apply();

    // Loads the file and analyses its names on the calling thread.
    int readWorkbook(const QString& fileName, QString& message);
    int analyseNames(QString& message);

signals:
    void resultReady(int code, const QString& message);

protected:
    void run() override;

private slots:
    void onLoaded();

private:
    struct ComponentEntry
    {
        QString group;
        QString pattern;
        CQstComponentDefinition* component;
    };
    using MODictionary = QHash<QString, std::pair<QString, QString>>;

    int loadWorkbook(const QString& fileName, QString& message);
    void collectDefinedNames();
    void buildComponentIndex();
    bool matchNames(QString& message);
    bool resolvePattern(ExcelName& name, QString& componentName, bool local);
    bool keepName(ExcelName& name, bool local);
    bool matchName(ExcelName& name, const std::vector<ComponentEntry>& entries, bool local);
    bool buildMODictionary(MODictionary& dictionary, bool filter, QString& message);
    bool splitMOName(const ExcelName& name, QString& group, QString& item);
    void resolveNameContainers();
    bool gatherDatas(std::vector<ExcelName>& names, bool local, QString& message);
    void buildMainDictionary();
    void preparePatterns();
    void assignCellToItems();
    void clearPrepared();
    bool isSelected(const QString& sheetName) const;
    CQstSheet* questionnaireSheet(const QString& name) const;
    void log(int level, const QString& text) const;

    CExcelImportWorkbook m_workbook;
    CQst* m_document;
    std::unique_ptr<CQstClipboardManager> m_clipboard;
    std::vector<std::unique_ptr<CQstExcelImporterValue>> m_outsideValues;
    QHash<QString, std::vector<ComponentEntry>> m_componentIndex;
    std::vector<std::unique_ptr<CQstExcelImporterValue>> m_patternValues;
    std::vector<ExcelPatternImport> m_patterns;
    QString m_fileName;
    std::vector<ExcelName> m_localNames;
    std::vector<ExcelName> m_globalNames;
    ExcelSheetNames m_importableSheets;
    ExcelSheetNames m_selectedSheets;
    ClipboardValueList m_appliedValues;
    std::vector<InvalidValue> m_invalidValues;
    int m_importedPatterns = 0;
    int m_importedRows = 0;
    int m_invalidCount = 0;
    int m_updatedFields = 0;
    std::map<CQstPatternBuilder*, std::vector<RowValues>> m_resolvedRows;
    // What the thread's load gave, read once it has finished.
    int m_loadCode = 0;
    QString m_loadMessage;
};

} // namespace KS
