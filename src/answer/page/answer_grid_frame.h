#pragma once

#include "sheet/workbook/workbook_host.h"
#include "ui/sheetview/sheet_view.h"

#include <QWidget>

class QTabBar;

namespace KSUI {

// The page's frame around the grid while no workbook frame is installed in the
// workbook's services: the grid over a bar of the visible sheets' tabs.
class AnswerGridFrame : public QWidget, public KS::IWorkbookView, public KS::ISheetViewFrame
{
    Q_OBJECT
public:
    AnswerGridFrame(KS::CWorkbook* workbook, QWidget* parent);

    KS::CSheetView* grid() const { return m_grid; }
    QTabBar* tabBar() const { return m_tabs; }

    // IWorkbookView
    void beginUpdate() override { ++m_lock; }
    void endUpdate() override;
    void refresh() override;
    void refreshScrollBars() override {}
    bool isEditorOpen() const override { return m_grid->isEditorOpen(); }
    void rebuildTabs() override;
    void updateTab(KS::CSheet*) override { rebuildTabs(); }
    void refreshTabBar() override { rebuildTabs(); }
    void activateNextTab() override { stepTab(1); }
    void activatePreviousTab() override { stepTab(-1); }
    bool setCurrentCell(int column, int row) override { return m_grid->goToCell(column, row); }
    QPixmap renderToPixmap(int width, double scale) override { return m_grid->renderToPixmap(width, scale); }
    void focusSheetView() override { m_grid->setFocus(); }
    void hideView() override { hide(); }
    QWidget* widget() const override { return const_cast<AnswerGridFrame*>(this); }

    // ISheetViewFrame
    int updateLockCount() const override { return m_lock; }
    void updateScrollBars() override {}
    void setScrollBarsVisible(bool) override {}

private:
    void stepTab(int step);
    void showTab(int tab);

    KS::CWorkbook* m_workbook;
    KS::CSheetView* m_grid;
    QTabBar* m_tabs;
    int m_lock = 0;
    bool m_filling = false;
};

// Gives a workbook without a view factory the page's frame.
void ensureAnswerViewFactory(KS::CWorkbook* workbook);

// The grid of either frame: the workbook frame of the application, or the
// page's own when no frame factory is installed.
KS::CSheetView* gridOf(KS::IWorkbookView* view);

} // namespace KSUI
