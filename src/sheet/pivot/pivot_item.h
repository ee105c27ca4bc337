#pragma once

#include "sheet/value/value.h"

#include <QString>
#include <memory>
#include <vector>

namespace KS {

class CPivotCacheField;
class CPivotTable;
class PivotItemTree;

// One item of a row or column tree: the records of one shared item under its parent.
class PivotItem
{
public:
    int leafCount() const;
    int countOfField(const CPivotCacheField* field) const;
    CValue aggregate(quint32 dataFieldIndex, quint32 kind) const;
    // The value, or the "(empty)" text for an empty value.
    CValue captionValue() const;
    QString subtotalCaption(quint32 kind, bool explicitKind) const;
    // The values from the top level down, joined by " - ".
    QString pathText() const;
    void writeRowItem(int column, int& row);
    void writeColumnItem(int& column, int row);

    std::vector<quint32> records;
    std::vector<std::unique_ptr<PivotItem>> children;
    PivotItemTree* tree = nullptr;
    PivotItem* parent = nullptr;
    CPivotCacheField* cacheField = nullptr;
    CValue value;
    qint32 itemIndex = -1;
    std::vector<CValue> totals;
};

// The items of the row fields or of the column fields of a table.
class PivotItemTree
{
public:
    explicit PivotItemTree(CPivotTable* table = nullptr) : table(table) {}

    void build(const std::vector<CPivotCacheField*>& fields, const std::vector<quint32>& records);
    void sort();
    int leafCount() const;
    int countOfField(const CPivotCacheField* field) const;
    int depth() const;
    void computeTotals();
    void writeItems(int column, int row, bool rowTree);
    void clear() { root.reset(); }

    std::unique_ptr<PivotItem> root;
    CPivotTable* table = nullptr;
};

} // namespace KS
