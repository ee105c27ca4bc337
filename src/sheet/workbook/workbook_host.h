#pragma once

#include "sheet/value/cell_address.h"
#include "sheet/value/value.h"

#include <QPixmap>
#include <QString>
#include <vector>

namespace KS {

class CSheet;
class CWorkbook;

// What the workbook asks of the grid frame that shows it. The view layer
// implements it and installs a factory in the workbook.
class IWorkbookView
{
public:
    virtual ~IWorkbookView() = default;
    virtual void beginUpdate() = 0;
    virtual void endUpdate() = 0;
    virtual void refresh() = 0;
    virtual void refreshScrollBars() = 0;
    virtual bool isEditorOpen() const = 0;
    virtual void rebuildTabs() = 0;
    virtual void updateTab(CSheet* sheet) = 0;
    virtual void refreshTabBar() = 0;
    virtual void activateNextTab() = 0;
    virtual void activatePreviousTab() = 0;
    virtual bool setCurrentCell(int column, int row) = 0;
    virtual QPixmap renderToPixmap(int width, double scale) = 0;
    virtual void focusSheetView() = 0;
    virtual void hideView() = 0;
    // The widget that boxes shown for the workbook are placed over.
    virtual QWidget* widget() const { return nullptr; }
};

// One value to paste into a target cell.
struct ClipboardEntry
{
    Cell target;
    CValue value;
};

// The copy and paste engine as the workbook uses it. The base stores values
// directly; the clipboard layer installs its own through the workbook's factory.
class IClipboardManager
{
public:
    explicit IClipboardManager(CWorkbook* workbook) : m_workbook(workbook) {}
    virtual ~IClipboardManager() = default;
    virtual bool isCellPastable(const Cell& cell, int flags);
    // 0 on success, else a copy or paste result code.
    virtual int readClipboard(const Cell& target, std::vector<ClipboardEntry>& values, int mode);
    // Stores the values; answers the number refused.
    virtual int applyValues(std::vector<ClipboardEntry>& values, int mode);

protected:
    CWorkbook* m_workbook;
};

} // namespace KS
