#pragma once

#include "core/log/logger.h"
#include "sheet/condfmt/sheet_conditional_formats.h"
#include "sheet/formula/formula_workbook.h"
#include "sheet/numfmt/number_format_table.h"
#include "sheet/style/drawing_color.h"
#include "sheet/style/style_cache.h"
#include "sheet/style/table_style_manager.h"
#include "sheet/value/format_settings.h"
#include "sheet/value/range_ref.h"
#include "sheet/value/range_ref_set.h"
#include "sheet/workbook/conditioning_manager.h"
#include "sheet/workbook/defined_name.h"
#include "sheet/workbook/pivot_base.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/value_manager.h"
#include "sheet/workbook/workbook_host.h"
#include "sheet/workbook/workbook_progress.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPair>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class QIODevice;
class QMenu;
class QObject;
class QPainter;
class QWidget;

namespace KS {

class CDependencyIndex;
class CNumberFormatTable;
class CPivotCacheDefinition;
class IPivotFilterPopup;
class CommentPool;

// What the host shows in a radio group, a check box and a scroll bar cell.
struct RadioGroupItems
{
    QStringList items;
    int selected = 0;
    int columns = 0;
};

struct CheckBoxState
{
    QString caption;
    int state = 0;
};

struct ScrollBarState
{
    double minimum = 0;
    double maximum = 0;
    double value = 0;
    double step = 0;
    bool vertical = false;
    quint8 direction = 0; // the component's "direction" attribute
};

// A constraint of the workbook whose check fails at a cell, with its first failing rule.
struct InvalidCell
{
    Cell cell;
    CValidationConstraint* constraint = nullptr;
    int rule = -1;
};

// An image the reader gathered for chart picture fills.
struct PackageImage
{
    QString name;
    QString path;
    QImage image;
};

// What endUpdate and recalc recalculate (their mode argument).
enum RecalcMode : int
{
    RecalcNone = 0,
    RecalcAll = 1,
    RecalcDirty = 2,
};

// The calculation workbook: owns its sheets and what all of them share, batches
// recalculation, and talks to its host through virtual hooks and callbacks.
class CWorkbook : public CFormulaWorkbook
{
public:
    enum Flag : quint8
    {
        ViewUpdatesSuspended = 0x1,
        Recalculating = 0x2,
        Exporting = 0x4,
    };

    explicit CWorkbook(const QString& cultureName = QString());
    virtual ~CWorkbook();
    CWorkbook(const CWorkbook&) = delete;
    CWorkbook& operator=(const CWorkbook&) = delete;

    // Host hooks, in slot order.
    virtual CSheet* createSheet();
    virtual CSheet* sheet(int index) const { return m_sheets[size_t(index)].get(); }
    virtual int sheetCount() const { return int(m_sheets.size()); }
    virtual void clearCells(CSheet* sheet);
    virtual QColor cellBackgroundColor(int column, int row) const;
    CSheet* sheetByName(const QString& name, CSheet* context) const override;
    virtual int sheetIndex(const CSheet* sheet) const;
    // level: a LogLevel.
    virtual void log(int level, const QString& text);
    virtual bool showsCellMarks() const { return true; }
    virtual bool conditioningsEnabled() const { return true; }
    virtual int defaultControlKind() const { return 1; }
    virtual void fillCompleter(const Cell& cell, QObject* editor);
    virtual void fillComboBox(const Cell& cell, QObject* combo);
    virtual void showPivotFilter(const Cell& cell, IPivotFilterPopup* popup);
    // Veto of typed text before it is stored; a refusal may explain itself in message.
    virtual bool acceptCellInput(const Cell& cell, const QString& text, QString& message);
    virtual void pivotFilterChanged(const Cell& cell, const QString& text);
    virtual std::pair<int, int> radioGroupState(CSheet* sheet, int column, int row);
    virtual RadioGroupItems radioGroupItems(CSheet* sheet, int column, int row);
    virtual CheckBoxState checkBoxState(CSheet* sheet, int column, int row);
    virtual std::pair<int, int> attachmentLayout(CSheet* sheet, int column, int row, const QRect& rect,
                                                 const QFont& font, int flag);
    virtual ScrollBarState scrollBarState(CSheet* sheet, int column, int row);
    // The rectangles of the attachment parts drawn inside rect; none in a plain workbook.
    virtual std::vector<QRect> attachmentPartRects(CSheet* sheet, int column, int row, const QRect& rect,
                                                   int zoomPercent, const QFont& font);
    // True when the cell offers a list to choose from and no update is running.
    virtual bool hasDropDownList(const Cell& cell) const;
    // The range a named data source stands for; the empty range when the name means nothing.
    virtual RangeRef dataSourceAskQst(CSheet* sheet, const QString& name);
    virtual void paintCellControl(QPainter* painter, QFont* font, const QRect& rect, CSheet* sheet,
                                  int column, int row, int zoomPercent);
    virtual bool isCellInError(const Cell& cell) const;
    virtual void activeSheetChanged(CSheet* sheet, bool flag);
    virtual void invalidFormula(const QString& text) { Q_UNUSED(text) }
    virtual void notifyChanged();
    virtual bool showSheetMenu(CSheet* sheet);
    virtual void showCellMenu(const Cell& cell);
    virtual bool acceptListChoice(const Cell& cell, int index, QString& message);
    virtual bool acceptCheckBoxInput(const Cell& cell, int state, QString& message);
    virtual bool attachmentClicked(const Cell& cell, int x, int y, int flags);
    virtual bool hyperlinkClicked(const Cell& cell);
    // part 0 down, 2 up, 1 thumb, -1 track; 0 applied (state updated), 1 unchanged, 2 refused.
    virtual int acceptScrollBarInput(const Cell& cell, int part, ScrollBarState& state, QString& message,
                                     double fraction);
    virtual bool headerItemChanged(CHeaderModel* model, int index);
    virtual bool headerChanged(CHeaderModel* model);
    virtual void importCells(const Cell& target, int mode);
    virtual QString userMailAddress() const { return QString(); }
    virtual bool checkSession() const { return false; }
    virtual bool hasSheetConditioning(CSheet* sheet);

    void clear();

    // Sheets.
    CSheet* insertSheet(const QString& name, int index);
    void removeSheet(CSheet* sheet, int mode);
    void setSheetName(const QString& name, CSheet* sheet, bool notifyView);
    void renameSheet(CSheet* sheet, const QString& newName, const std::vector<CSheet*>* sheets,
                     bool renameReferences);
    void renameSheetReferences(const QString& oldName, const QString& newName,
                               const std::vector<CSheet*>* sheets);
    void setSheetState(CSheet* sheet, int state);
    CSheet* firstVisibleSheet(bool fromEnd) const;
    ConstOwnedList<CSheet> removedSheets() const { return ConstOwnedList<CSheet>(m_removedSheets); }

    // Active sheet and view.
    bool setActiveSheet(CSheet* sheet);
    CSheet* activeSheet() const;
    int activeSheetIndex() const { return m_activeIndex; }
    bool setActiveSheetIndex(int index);
    IWorkbookView* createView(QWidget* parent);
    IWorkbookView* view() const { return m_view; }
    // Called by a view that goes away before its workbook.
    void detachView(const IWorkbookView* view)
    {
        if (m_view == view)
            m_view = nullptr;
    }
    void refreshView();
    bool isViewEditing() const;
    // 2 lets a selection hold several ranges; other modes keep one.
    int selectionMode() const { return m_selectionMode; }
    void setSelectionMode(int mode) { m_selectionMode = mode; }
    bool goToCell(const Cell& cell);
    void suspendViewUpdates() { m_flags |= ViewUpdatesSuspended; }
    void resumeViewUpdates() { m_flags &= quint8(~ViewUpdatesSuspended); }
    void nextSheet();
    void previousSheet();
    void focusView();
    void pasteAtSelection(CSheet* sheet, bool mode);
    bool renderToPng(QIODevice* device, int width, double scale);

    // Batching and recalculation.
    int beginUpdate();
    // mode: a RecalcMode.
    int endUpdate(int mode, bool rebuild);
    int updateCount() const { return m_updateCount; }
    // Inside an input batch and an update, typed input that no formula reads
    // needs no evaluation pass of its own; the batch ends with one pass's
    // charts and pivots. Batches nest.
    void beginInputBatch() { ++m_inputBatch; }
    void endInputBatch();
    // True when such an input's pass is left to the batch's end.
    bool deferInputPass();
    void recalc(int mode, bool rebuild);
    // Cells holding #SYNTAX!, #NAME?, #REF!, #CIRCLE! or #PARAM!, sheet by sheet, in row order.
    std::vector<Cell> collectValueErrors() const;
    void markCellDirty(const Cell& cell);
    void markCellDirtyAt(CSheet* sheet, CellAddress address) { markCellDirty(Cell{sheet, address}); }
    void recalcDirty(bool rebuild);
    void recalcVolatiles();
    void propagateDirty(const std::vector<Cell>& cells, QSet<CFormula*>& formulas);
    void orderAndEvaluate(const QSet<CFormula*>& formulas, const std::vector<Cell>& changedCells);
    void evaluateAll(const std::vector<CFormula*>& formulas, bool wholeWorkbook = false);
    // Orders the formulas, evaluates those still waiting and ends the pass; the
    // pivot time in ms. A pass over the whole workbook sizes its tables up front.
    double evaluatePass(const std::vector<CFormula*>& formulas, bool trackCallDepth,
                        bool wholeWorkbook = false);
    void reserveResults();
    void clearEvaluationCaches();
    double refreshPivots();
    void refreshPivotCaches();
    void refreshAllPivotCaches();
    void setChartsDirty();
    std::vector<Cell> volatileCells() const;
    std::vector<Cell> dependentCells(const Cell& cell);
    CDependencyIndex& dependencyIndex() { return *m_dependencyIndex; }
    // Workbook-level defined names; sheet-level ones are kept per sheet.
    CDefinedNameTable& names();
    CDefinedNameTable& sheetNames(const CSheet* sheet);
    // Largest number of evaluations one formula set off in the last full pass.
    quint32 maxCallDepth() const { return m_maxCallDepth; }
    bool isCellDirty(const Cell& cell) const;
    int dirtyCellCount() const { return m_dirtyCells.size(); }

    // Files.
    int load(const QString& path);
    int save(const QString& path);
    void beginExport() { m_flags |= Exporting; }
    void endExport() { m_flags &= quint8(~Exporting); }
    quint8 flags() const { return m_flags; }

    std::vector<Cell> errorCells() const;
    std::vector<InvalidCell> invalidCells() const;
    int formulaCount() const;
    int valueCount() const;

    // What formulas read of their workbook.
    const CFormatSettings& culture() const final { return m_culture; }
    const CFormatSettings& invariantCulture() const final { return m_invariantCulture; }
    FormulaLanguage language() const final { return m_language; }
    // The language of function names, words and errors in texts; the value
    // context follows it.
    void setLanguage(FormulaLanguage language)
    {
        m_language = language;
        m_valueManager.setCulture(m_valueManager.formatSettings(), language);
    }
    CNumberFormatTable& numberFormats() { return m_numberFormats; }
    const CNumberFormatTable& numberFormats() const { return m_numberFormats; }
    bool findName(const QString& name, CSheet* contextSheet, DefinedNameInfo& info) const override;
    bool isWritingXlsx() const override { return m_flags & Exporting; }
    CValueManager& valueManager() { return m_valueManager; }

    // Interned styles and the theme colour slots (0 dk1 ... 15 bg2).
    CStyleCache& styleCache() { return m_styleCache; }
    const CStyleCache& styleCache() const { return m_styleCache; }
    CDrawingColor* themeColor(int slot) { return &m_themeColors[slot]; }
    CDrawingColor* themeColors() { return m_themeColors; }
    void setThemeColor(int slot, const CDrawingColor& colour) { m_themeColors[slot] = colour; }

    // Shared pivot caches, styles and managers.
    // Defined with the pivot tables, as it hands out the derived cache.
    std::shared_ptr<CPivotCacheDefinition> pivotCacheById(int id) const;
    // The caches are kept by their base, so that the workbook needs no more of them.
    using PivotCacheList = SharedList<CPivotCacheDefinition, CBasePivotCache>;
    PivotCacheList pivotCaches() { return PivotCacheList(m_pivotCaches); }
    CTableStyleManager& tableStyles() { return m_tableStyles; }
    CWorkbookConditionalFormats& conditionalFormats() { return m_conditionalFormats; }
    CConditioningManager& conditioningManager() { return m_conditioningManager; }
    std::vector<PackageImage>& packageImages() { return m_packageImages; }
    // Comment records shared by the cells of every sheet.
    CommentPool& commentPool() { return *m_commentPool; }

    // Lower-cased texts of the ranges data sources check values against; dropped
    // at every recalculation.
    QHash<RangeRef, QSet<QString>>& listValueCache() { return m_listValueCache; }

    // Progress, forwarded to the stepper when one is set.
    CWorkbookProgress& progress() { return m_progress; }
    void setProgressStepper(IProgressSteps* stepper) { m_progress.setStepper(stepper); }
    void beginProgress(int stages) { m_progress.begin(stages); }
    void nextProgressStage() { m_progress.nextStage(); }
    void startProgressSteps(int steps) { m_progress.startSteps(steps); }
    void progressStep() { m_progress.step(); }
    void hideProgress() { m_progress.hide(); }

    // Host callbacks; each is called only when set.
    std::function<QImage(const QString&)> imageProvider;
    std::function<bool(const Cell&)> cellMenuCallback;
    std::function<bool(CSheet*)> sheetMenuCallback;
    std::function<void(const Cell&, QMenu*)> commandMenuCallback;
    std::function<QString(const Cell&)> cellMessageCallback;
    std::function<void(bool)> editingStateCallback;
    std::function<void()> changedCallback;
    std::function<void(CSheet*, bool)> activeSheetCallback;
    std::function<QString()> mailAddressCallback;

    // What the layers above provide: the grid view, the clipboard engine, the
    // document reader and writer. Installed once at start-up (the office library
    // installs the reader and writer); every workbook starts with a copy, which
    // a host or a test may replace for one workbook.
    struct Services
    {
        std::function<IWorkbookView*(CWorkbook*, QWidget*)> viewFactory;
        std::function<std::unique_ptr<CClipboardManager>(CWorkbook*)> clipboardFactory;
        std::function<int(CWorkbook*, const QString&)> fileReader;
        std::function<int(CWorkbook*, const QString&)> fileWriter;
        // A package read from a device with a reader option (2: a clipboard paste); 0 on success.
        std::function<int(CWorkbook*, QIODevice*, int)> packageReader;
        // EMF bytes of a picture into an SVG document; false when refused.
        std::function<bool(const QByteArray& emf, QByteArray* svg)> emfToSvg;
        // The grid's widgets, kept out of the engine and not named by it: filling
        // the combo box handed to fillComboBox with its items and current index
        // (-1 for none), and a warning box over a view (null: no view).
        std::function<void(QObject* combo, const QStringList& items, int current)> comboFiller;
        std::function<void(IWorkbookView* view, const QString& text)> warningBox;
    };
    static void installServices(const Services& services);
    static const Services& services();
    const Services& workbookServices() const { return m_services; }
    void setServices(const Services& services) { m_services = services; }

    // Colour behind cells without a fill, and the font of the Normal style.
    const QColor& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& colour) { m_backgroundColor = colour; }
    const QFont& defaultFont() const { return m_defaultFont; }
    void setDefaultFont(const QFont& font) { m_defaultFont = font; }

private:
    static QString nameKey(const QString& name) { return name.toCaseFolded(); }
    // The caches emptied and the rules and charts that show results marked stale.
    void afterEvaluation();
    void eraseNameEntry(CSheet* sheet);
    void beginBracket();
    void endBracketQuietly();
    bool viewShown() const { return m_view && !(m_flags & ViewUpdatesSuspended); }
    std::unique_ptr<CClipboardManager> makeClipboardManager();
    // Through the installed message box; into the log without one.
    void warn(IWorkbookView* view, const QString& text);

    void forgetSheetFormulas(CSheet* sheet);

    // The sheets in tab order; the list view walks them as plain pointers.
    ConstOwnedList<CSheet> sheetList() const { return ConstOwnedList<CSheet>(m_sheets); }

    std::vector<std::unique_ptr<CSheet>> m_sheets;
    std::vector<std::unique_ptr<CSheet>> m_removedSheets;
    QHash<QString, CSheet*> m_nameIndex;
    CFormatSettings m_culture;
    CFormatSettings m_invariantCulture;
    CNumberFormatTable m_numberFormats;
    FormulaLanguage m_language = LanguageEN;
    CValueManager m_valueManager;
    IWorkbookView* m_view = nullptr;
    CDrawingColor m_themeColors[16];
    qint32 m_activeIndex = 0;
    qint32 m_selectionMode = 2;
    CStyleCache m_styleCache;
    CTableStyleManager m_tableStyles;
    CWorkbookConditionalFormats m_conditionalFormats;
    CConditioningManager m_conditioningManager;
    std::vector<std::shared_ptr<CBasePivotCache>> m_pivotCaches;
    std::vector<PackageImage> m_packageImages;
    CWorkbookProgress m_progress;
    Services m_services;
    QHash<RangeRef, QSet<QString>> m_listValueCache;
    QColor m_backgroundColor{0xE3, 0xEB, 0xF1};
    QFont m_defaultFont{QStringLiteral("Arial")};
    QSet<QPair<CSheet*, CellAddress>> m_dirtyCells;
    quint8 m_flags = 0;
    qint32 m_updateCount = 0;
    qint32 m_inputBatch = 0;
    bool m_deferredInputPass = false;
    // Held by pointer: the index changes often, and most of the code reads the workbook.
    std::unique_ptr<CDependencyIndex> m_dependencyIndex;
    CDefinedNameTable m_names;
    std::unordered_map<const CSheet*, std::unique_ptr<CDefinedNameTable>> m_sheetNames;
    quint32 m_maxCallDepth = 0;
    std::unique_ptr<CommentPool> m_commentPool;
};

// An input batch for the life of the object.
class CInputBatch
{
public:
    explicit CInputBatch(CWorkbook* workbook) : m_workbook(workbook)
    {
        if (m_workbook)
            m_workbook->beginInputBatch();
    }
    ~CInputBatch()
    {
        if (m_workbook)
            m_workbook->endInputBatch();
    }
    CInputBatch(const CInputBatch&) = delete;
    CInputBatch& operator=(const CInputBatch&) = delete;

private:
    CWorkbook* m_workbook;
};

} // namespace KS
