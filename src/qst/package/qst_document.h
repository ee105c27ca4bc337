#pragma once

#include "qst/package/qst_properties.h"
#include "qst/package/server_sent_qst_info.h"
#include "qst/qst_workbook.h"
#include "qst/undo/cancel_manager.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace KS {

class CNumberFormat;
class CQstComponentDefinition;
class CQstMultitabGroup;
class CQstPatternBuilder;
class CPivotTable;
class IWorkbookView;

using CMultitabGroupList = std::vector<std::unique_ptr<CQstMultitabGroup>>;

// One questionnaire: what its package says of itself and of the server that
// sent it, its workbook, its components and the definition entries that saving
// starts from.
class CQst
{
public:
    explicit CQst(const QString& cultureName = QString());
    ~CQst();
    CQst(const CQst&) = delete;
    CQst& operator=(const CQst&) = delete;

    // Empties the document for a new load.
    void clear();
    // Load results of CQstReader (0 loaded ... 10 unknown failure).
    int load(const QString& path, QString& errorText);
    int loadFromData(const QByteArray& bytes, QString& errorText);

    // Save results (0 ok, 1 cannot write, 2 an entry cannot be written, 3 busy):
    // the kept definition entries followed by the current answers. A failed
    // save leaves the previous file as it was.
    int save(const QString& path, bool draft = false);
    int saveToData(QByteArray& bytes, bool draft = false);

    // Busy: a cell editor is open, view updates are suspended or an update bracket is open.
    bool isBusy() const;
    bool isPreview() const { return preview; }
    // The answers cannot be transmitted.
    bool isPreviewMode() const;
    // A complete restitution sent by the server.
    bool isRestitution() const;

    CQstWorkbook* workbook() const { return m_workbook.get(); }
    CCancelManager& cancelManager() { return m_cancelManager; }
    // Changed since the last save: the modified flag, or anything to undo.
    bool isModified() const { return modified || m_cancelManager.undoCount() > 0; }
    const std::vector<std::unique_ptr<CQstComponentDefinition>>& components() const { return m_components; }
    CQstComponentDefinition* componentAt(const Cell& cell) const;
    CQstComponentDefinition* componentAt(CSheet* sheet, int column, int row) const;
    void addComponent(CQstComponentDefinition* definition);
    // The component's position in the list (the number the answers part uses); -1 when not there.
    int componentNumber(const CQstComponentDefinition* definition) const;

    const CMultitabGroupList& multitabGroups() const { return m_multitabGroups; }
    void addMultitabGroup(CQstMultitabGroup* group);
    // By name without regard to letter case; null when none.
    CQstMultitabGroup* findMultitabGroup(const QString& name) const;
    // The group's position in the list; -1 when not there.
    int multitabGroupIndex(const CQstMultitabGroup* group) const;
    // Cells, sheet by sheet, whose formula calls multi-sheet functions and is
    // bound to the group (null: bound to none).
    std::vector<Cell> multiSheetFormulaCells(const CQstMultitabGroup* group) const;
    // The first pattern of that name over the sheets in order; null when none.
    CQstPatternBuilder* findPattern(const QString& name) const;
    // Patterns the respondent cannot type in (every component of their first
    // line is output-only), over the sheets outside multitab groups, in order.
    QStringList inertPatternNames() const;
    // Every pattern of the sheets not hidden, in sheet and pattern order.
    QStringList patternNames() const;

    // "Pattern?Component": false for a text without "?" after its first character.
    static bool splitPatternQualifiedName(const QString& text, QString& name, QString& pattern);
    // Component name -> lower-cased names of the patterns whose template line holds it.
    const QHash<QString, QSet<QString>>& componentPatterns() const { return m_componentPatterns; }
    void buildComponentPatternIndex();
    // Where a pivot table reads from, as its definition gives it; false when it gives nothing.
    using PivotSourceReader = std::function<bool(const CPivotTable&, QString& sheetName, CellRange& range)>;
    // Gives every pivot table over a pattern a cache that reads the pattern's
    // current lines. Without a reader, the pivot tables' own definitions are asked.
    void bindPatternPivotCaches(const PivotSourceReader& sources = PivotSourceReader());

    IWorkbookView* createView(QWidget* parent);
    void hideView();
    void showView();

    CQstProperties properties;
    CKSServerSentQstInfo serverInfo;

private:
    std::unique_ptr<CQstWorkbook> m_workbook;
    CCancelManager m_cancelManager{this};
    std::vector<std::unique_ptr<CQstComponentDefinition>> m_components;
    QHash<const CQstComponentDefinition*, int> m_componentNumbers;
    CMultitabGroupList m_multitabGroups;
    QHash<QString, QSet<QString>> m_componentPatterns;

public:
    // Where the workbook's log lines go; empty drops them.
    QString logFilePath;
    // A zip of every entry of the last package outside "answers/".
    QByteArray definitionEntries;
    QString comment;
    // Called after the server information is read; false refuses the load (9).
    std::function<bool(QString& errorText)> serverInfoCheck;
    bool preview = false;
    bool modified = false;
    int sendMode = 0;
    QHash<const CNumberFormat*, int> numberFormatIds;
};

} // namespace KS
