#pragma once

#include "sheet/formula/formula_ref.h"
#include "sheet/value/value.h"
#include "sheet/workbook/pivot_base.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace KS {

class CPivotCacheDefinition;
class CPivotTable;
class CSAXElement;
class CSheet;
class CWorkbook;
class CXmlWriter;
class PivotFieldFormula;

// A shared item as a hash key: equal as cells compare them (strings ignoring case).
struct PivotItemKey
{
    CValue value;
    bool operator==(const PivotItemKey& other) const { return CValue::isSameAs(value, other.value); }
};
inline uint qHash(const PivotItemKey& key, uint seed = 0)
{
    return CValue::hash(key.value) ^ seed;
}

// One field of a pivot cache: a source column, or a calculated field.
class CPivotCacheField
{
public:
    CPivotCacheField(const QString& name = QString(), const QString& formula = QString());
    ~CPivotCacheField();
    CPivotCacheField(const CPivotCacheField&) = delete;
    CPivotCacheField& operator=(const CPivotCacheField&) = delete;

    bool isCalculated() const { return !formula.isEmpty(); }
    // Rebuilds items, record indexes and values from the working range's cells.
    void refresh(CSheet* sheet, const CellRange& source, CPivotCacheDefinition& definition, bool keepValues);
    qint32 itemIndexOf(const CValue& value) const;
    void writeXml(CXmlWriter& writer) const;
    static void writeItem(CXmlWriter& writer, const CValue& value);

    QString name;
    QString formula;
    std::vector<CValue> values;
    std::vector<CValue> items;
    QHash<PivotItemKey, qint32> itemIndex;
    std::unique_ptr<PivotFieldFormula> compiledFormula;
    qint32 column = 0;
    bool hasItems = false;
    bool containsDate = false;
    bool containsBlank = false;
    bool containsInteger = false;
    bool containsNumber = false;
    bool containsString = false;
    bool containsMixedTypes = false;
    bool containsSemiMixedTypes = false;
};

// The item indexes of one source row, one per field that collects items.
struct PivotCacheRecord
{
    std::unique_ptr<qint32[]> items;
    qint64 length = 0;
};

// A pivot cache shared by the pivot tables of all sheets that carry its id. Only
// the source and the calculated fields are read from a file: fields, items and
// records are rebuilt from the live cells by every refresh.
class CPivotCacheDefinition : public CBasePivotCache
{
public:
    CPivotCacheDefinition(CWorkbook* workbook, qint32 cacheId);
    ~CPivotCacheDefinition() override;
    CPivotCacheDefinition(const CPivotCacheDefinition&) = delete;
    CPivotCacheDefinition& operator=(const CPivotCacheDefinition&) = delete;

    bool refresh() override;

    bool readXml(const CSAXElement& root);
    void readCalculatedFields(const CSAXElement& root);
    // sheetNames: written name by sheet name (case-insensitive), may be null.
    void writeXml(CXmlWriter& writer, const QHash<QString, QString>* sheetNames, const QString& recordsPath);
    void writeRecordsXml(CXmlWriter& writer) const;

    std::vector<CPivotTable*> pivotTables() const;
    bool isOrphan() const override { return pivotTables().empty(); }
    quint32 fieldCount() const;
    CPivotCacheField* fieldByName(const QString& name) const;
    bool checkConsistency(QString& message);
    void renameSheet(const QString& oldName, const QString& newName) override;

    CWorkbook* workbook() const { return m_workbook; }
    qint32 cacheId() const { return m_cacheId; }
    // The column of a field among the record fields; -1 when it collects no items.
    int recordColumnOf(const CPivotCacheField* field) const;

    std::vector<std::shared_ptr<CPivotCacheField>> fields;
    std::vector<std::shared_ptr<CPivotCacheField>> calculatedFields;
    std::vector<PivotCacheRecord> records;
    std::vector<CPivotCacheField*> recordFields;
    QString recordsPartPath;
    FormulaReference source;

private:
    CWorkbook* m_workbook;
    qint32 m_cacheId;
};

} // namespace KS
