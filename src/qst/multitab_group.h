#pragma once

#include "qst/qst_object.h"
#include "sheet/value/cell_address.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace KS {

class CQstMultitabGroup;
class CQstSheet;
class CSAXElement;
class CSheet;

// What the formula engine keeps of the group a formula is bound to: a handle only.
class CMultitabGroup
{
protected:
    CMultitabGroup() = default;
    ~CMultitabGroup() = default;
};

// An item whose name the group's item source does not allow, and where it shows.
struct CQstMultitabItemProblem
{
    CQstMultitabGroup* group = nullptr;
    QString itemName;
    Cell cell;
};

// A set of template sheets repeated once per item. The item sheets of a group
// lie together in the workbook, item after item, each item's sheets in
// template order.
class CQstMultitabGroup : public CQstObject, public CMultitabGroup
{
public:
    explicit CQstMultitabGroup(CQst* owner);
    ~CQstMultitabGroup() override;

    // A group element of the containers part. False, with a WARN line, when a
    // listed sheet index names no sheet: the group cannot stand.
    bool readXml(const CSAXElement& element);

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    const QString& label() const { return m_label; }
    const QString& itemSource() const { return m_itemSource; }
    bool canAddDelete() const { return m_canAddDelete; }
    bool canRename() const { return m_canRename; }
    const std::vector<CQstSheet*>& templateSheets() const { return m_templateSheets; }
    void addTemplateSheet(CQstSheet* sheet);
    // Sheets per item.
    int sheetsPerItem() const { return int(m_templateSheets.size()); }

    CQstSheet* itemSheet(int templateIndex, const QString& itemName) const;
    QString itemSheetName(int templateIndex, const QString& itemName) const;
    void registerItemSheet(int templateIndex, int itemIndex, const QString& itemName, CQstSheet* sheet);
    // Lowest workbook index of a sheet of the group; -1 when none.
    int firstSheetIndex() const;
    // The sheet's cell bound to a control named like the group; no sheet when none.
    Cell findItemNameCell(CQstSheet* sheet) const;

    // Inserts the item's sheets from index base on, copies the templates into
    // them, registers them and points their references at each other. Shared
    // with the load, which builds every item this way.
    std::vector<CSheet*> createItemSheets(int base, int itemIndex, const QString& itemName);

    // The names the item source allows, as seen from the sheet; true with an
    // empty list when there is no source, false when the source does not resolve.
    bool itemSourceValues(CQstSheet* sheet, QStringList& values) const;
    // Items whose name the source does not allow, one entry per name.
    void checkItems(std::vector<CQstMultitabItemProblem>& problems, bool append);

    // Item operations: false with the error text. sheet null means the last
    // item (after) or the first one (before).
    bool addItem(CQstSheet* sheet, const QString& itemName, bool after, bool activate, QString& error);
    bool deleteItem(const QString& itemName, QString& error);
    bool renameItem(CQstSheet* itemSheet, const QString& newName, QString& error);

    // Keep a bound formula's multi-sheet calls spanning every item.
    bool addItemToFormula(const Cell& cell, const QString& itemName, QString& error);
    bool removeItemFromFormula(const Cell& cell, const std::vector<CQstSheet*>& deletedSheets,
                               QString& error);

    int firstSheetPosition = 0;

private:
    bool belongs(const CSheet* sheet) const;
    int templateIndexOf(const QString& sheetName) const;

    QString m_name;
    QString m_label;
    QString m_itemSource;
    std::vector<CQstSheet*> m_templateSheets;
    std::vector<QHash<QString, CQstSheet*>> m_itemSheetMaps;
    bool m_canAddDelete = false;
    bool m_canRename = false;
};

} // namespace KS
