/*
 * Puts a workbook on screen as one widget: CWorkbookView holds the grid, a scroll bar for each
 * direction and a CWorkbookTabBar, whose CWorkbookTabWidget paints the tabs. The workbook drives
 * the view through the IWorkbookView overrides, several of which forward to the frame's own
 * methods, while user input goes the other way, from tabs and bars to the workbook and its sheets.
 * The strip, the tab bar and the frame each keep a plain pointer to the workbook.
 */
#pragma once

#include "sheet/workbook/workbook_host.h"
#include "ui/sheetview/sheet_view.h"

#include <QFont>
#include <QScrollBar>
#include <QWidget>
#include <vector>

class QMenu;
class QPushButton;
class QScrollArea;
class QSplitter;

namespace KS {

class CWorkbook;
class CWorkbookView;
class CWorkbookTabBar;

// A scroll bar of the workbook frame.
class CWorkbookScrollBar : public QScrollBar
{
public:
    CWorkbookScrollBar(Qt::Orientation orientation, CWorkbookView* frame);
    CWorkbookView* frame() const { return m_frame; }

private:
    CWorkbookView* m_frame;
};

// The strip that draws the sheet tabs side by side.
class CWorkbookTabWidget : public QWidget
{
public:
    // One visible sheet and its place in strip coordinates. The sheet is not owned, so a tab must
    // go before its sheet does.
    struct Tab
    {
        CSheet* sheet = nullptr;
        QRect rect;
    };

    CWorkbookTabWidget(CWorkbook* workbook, CWorkbookTabBar* bar);

    static int tabHeight();
    void clearTabs();
    void appendTab(CSheet* sheet);
    void renameTab(CSheet* sheet);
    const std::vector<Tab>& tabs() const { return m_tabs; }
    // Both lookups scan the tabs in order and return -1 when nothing matches, so check the result
    // before indexing tabs().
    int tabAt(int x) const;
    int indexOf(const CSheet* sheet) const;
    const QFont& tabFont() const { return m_font; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    int tabWidth(const QString& name) const;
    void relayoutTabs();

    CWorkbook* m_workbook;
    // Kept apart from parentWidget(), because the scroll area takes over the strip as its
    // viewport's child.
    CWorkbookTabBar* m_bar;
    QFont m_font;
    std::vector<Tab> m_tabs;
    // Tab under the last tap and hold, or -1 for none; set in event() and read by the mouse
    // release, which opens the sheet menu.
    int m_heldTab = -1;
};

// The sheet tabs with their scroll buttons and sheet menu.
class CWorkbookTabBar : public QWidget
{
    Q_OBJECT

public:
    CWorkbookTabBar(CWorkbook* workbook, CWorkbookView* frame);

    void rebuildTabs(bool scroll);
    void rebuildMenu();
    void scrollToActive();
    void updateScrollButtons();
    CWorkbookTabWidget* strip() const { return m_strip; }
    QScrollArea* scrollArea() const { return m_area; }
    QMenu* sheetMenu() const { return m_menu; }
    QPushButton* leftButton() const { return m_left; }
    QPushButton* rightButton() const { return m_right; }
    CWorkbookView* frame() const { return m_frame; }

public slots:
    void scrollLeft();
    void scrollRight();

private:
    CWorkbook* m_workbook;
    CWorkbookView* m_frame;
    CWorkbookTabWidget* m_strip;
    QScrollArea* m_area;
    QPushButton* m_left;
    QPushButton* m_right;
    QPushButton* m_menuButton;
    QMenu* m_menu;
};

// The frame a workbook is shown in: the grid, its scroll bars and the sheet tabs.
class CWorkbookView : public QWidget, public IWorkbookView, public ISheetViewFrame
{
    Q_OBJECT

public:
    CWorkbookView(CWorkbook* workbook, QWidget* parent = nullptr);
    ~CWorkbookView() override;

    // The update lock (nesting).
    void beginUpdate() override;
    void endUpdate() override;
    int updateLockCount() const override { return m_updateLock; }
    void refresh() override;
    void updateScrollBars() override;
    void updateScrollBar(Qt::Orientation orientation);
    void setScrollBarsVisible(bool visible) override;
    bool isEditorOpen() const override;
    bool commitOpenEditor();
    void rebuildTabs() override;
    void refreshTabs();
    void renameSheetTab(CSheet* sheet);
    void nextSheet();
    void previousSheet();

    // What the workbook calls by its own names.
    void refreshScrollBars() override { updateScrollBars(); }
    void updateTab(CSheet* sheet) override { renameSheetTab(sheet); }
    void refreshTabBar() override { refreshTabs(); }
    void activateNextTab() override { nextSheet(); }
    void activatePreviousTab() override { previousSheet(); }
    bool setCurrentCell(int column, int row) override;
    QPixmap renderToPixmap(int width, double scale) override;
    void focusSheetView() override;
    void hideView() override { hide(); }
    // The interface method is const but hands out a mutable widget, hence the cast.
    QWidget* widget() const override { return const_cast<CWorkbookView*>(this); }

    CSheetView* sheetView() const { return m_sheetView; }
    CWorkbookScrollBar* horizontalBar() const { return m_horizontal; }
    CWorkbookScrollBar* verticalBar() const { return m_vertical; }
    CWorkbookTabBar* tabBar() const { return m_tabBar; }
    CWorkbook* workbook() const { return m_workbook; }

public slots:
    void colScrollSliderMoved(int value);
    void colScrollActionTriggered(int action);
    void colScrollSliderReleased();
    void rowScrollSliderMoved(int value);
    void rowScrollActionTriggered(int action);
    void rowScrollSliderReleased();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // True while the view is locked, the grid is already scrolling or a cell editor is open; bar
    // movement is then ignored.
    bool scrollingBlocked() const;
    // True for rows picks the vertical bar and the row model, false the horizontal bar and the
    // columns, so both directions share one code path.
    void sliderMoved(bool rows, int value);
    void actionTriggered(bool rows, int action);
    void afterScroll(bool rows);

    CWorkbookScrollBar* m_horizontal;
    CWorkbookScrollBar* m_vertical;
    CWorkbookTabBar* m_tabBar;
    CSheetView* m_sheetView;
    QSplitter* m_splitter;
    CWorkbook* m_workbook;
    // Nesting depth of beginUpdate(); above 0, refresh(), scrolling and commits are refused, and
    // the last endUpdate() catches up.
    int m_updateLock = 0;
};

} // namespace KS
