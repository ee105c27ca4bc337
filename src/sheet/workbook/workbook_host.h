#pragma once

#include "sheet/value/cell_address.h"
#include "sheet/value/value.h"

#include <QPixmap>
#include <QString>
#include <vector>

namespace KS {

class CSheet;
class CWorkbook;
// The copy and paste engine (sheet/clipboard); the workbook reaches it through
// its clipboard factory.
class CClipboardManager;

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

} // namespace KS
