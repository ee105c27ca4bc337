#pragma once

#include "sheet/value/a1_reference.h"
#include "sheet/workbook/workbook_host.h"

#include <QPixmap>
#include <QStringList>

namespace KSTest {

// A workbook view that only records what the workbook asked of it: the cells it
// was sent to, its update brackets and its tab rebuilds.
class RecordingView : public KS::IWorkbookView
{
public:
    void beginUpdate() override { ++locks; }
    void endUpdate() override { --locks; }
    void refresh() override {}
    void refreshScrollBars() override {}
    bool isEditorOpen() const override { return false; }
    void rebuildTabs() override { ++rebuilds; }
    void updateTab(KS::CSheet*) override { ++tabUpdates; }
    void refreshTabBar() override {}
    void activateNextTab() override {}
    void activatePreviousTab() override {}
    bool setCurrentCell(int column, int row) override
    {
        moves << KS::cellAddressText(column, row, false, false);
        return true;
    }
    QPixmap renderToPixmap(int, double) override { return QPixmap(); }
    void focusSheetView() override {}
    void hideView() override {}

    QStringList moves;
    int locks = 0;
    int rebuilds = 0;
    int tabUpdates = 0;
};

} // namespace KSTest
