#pragma once

#include "sheet/workbook/sheet.h"

#include <memory>
#include <vector>

namespace KS {

class CQst;
class CQstComponentDefinition;
class CQstMultitabGroup;
class CQstPatternBuilder;
class CXmlWriter;
struct CXLSXExportContext;

// A sheet of a questionnaire: its cells may carry answer components, it owns
// its patterns and may be the sheet of one multitab item.
class CQstSheet : public CSheet
{
public:
    explicit CQstSheet(CWorkbook* workbook);
    ~CQstSheet() override;

    void clear() override;
    void copyFrom(const CSheet& source, const std::vector<CSheet*>* sheets, bool renameReferences) override;
    CBaseImage* createDrawing() override;
    bool hasComponents() const override { return true; }
    bool isCellEditable(int column, int row) const override;
    bool hasCellActions(int column, int row) const override;
    int patternLineNumber(int column, int row) const override;
    // The component's number in the document; -1 without component.
    int componentId(int column, int row) const override;
    int attachmentSize(int column, int row) const override;
    bool multitabItemName(int groupOffset, QString& groupName, int itemOffset, QString& itemName,
                          bool withItem) const override;
    bool findMultitabSheet(const QString& groupName, const QString& itemName, int n,
                           QString& sheetName) const override;
    int currentItemIndex() const override;
    bool multitabSheetName(int item, const QString& groupName, int position,
                           QString& sheetName) const override;

    CQst* qst() const;
    CQstComponentDefinition* componentAt(int column, int row) const;

    // Patterns, in the order they were added; the sheet owns them.
    CQstPatternBuilder* findPattern(const QString& name) const;
    CQstPatternBuilder* patternAt(int column, int row, int& line) const;
    void addPattern(CQstPatternBuilder* pattern);
    int patternCount() const { return int(m_patterns.size()); }
    CQstPatternBuilder* pattern(int index) const { return m_patterns[size_t(index)].get(); }
    // The print area reaching below each pattern's lines by its print margin.
    CellRange patternPrintArea() const;

    CQstMultitabGroup* multitabGroup() const { return m_group; }
    void setMultitabGroup(CQstMultitabGroup* group) { m_group = group; }
    const QString& itemName() const { return m_itemName; }
    int itemIndex() const { return m_itemIndex; }
    // Stores the item and shows its name in the item-name cell; only for a sheet of a group.
    void setMultitabItem(const QString& itemName, int itemIndex);
    const QString& sourceSheetName() const { return m_sourceSheetName; }
    bool isHiddenSheet() const { return stateMask() & StateHidden; }

    // Copies of the template's pivot tables for this item sheet: a source outside
    // any group keeps its cache; a source in this sheet's group moves to the
    // item's own pattern of that name.
    void assignPivotTables(const CQstSheet& templateSheet, const std::vector<CSheet*>& itemSheets);

    // The "view" element of the answers part.
    void writeView(CXmlWriter& writer, bool withPivotTables) const;
    // This sheet's defined names and fill cells of an XLSX export (qst_export.cpp).
    void collectExportNames(CXLSXExportContext& options);

    bool printable = true;

private:
    // The group a lookup names: by name, else the document's only group, else this sheet's.
    CQstMultitabGroup* chooseGroup(const QString& groupName) const;
    std::vector<CQstSheet*> groupSheets(const CQstMultitabGroup* group) const;

    std::vector<std::unique_ptr<CQstPatternBuilder>> m_patterns;
    CQstMultitabGroup* m_group = nullptr;
    QString m_itemName;
    int m_itemIndex = -1;
    QString m_sourceSheetName;
};

} // namespace KS
