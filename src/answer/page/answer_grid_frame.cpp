/*
 * Shows a workbook as a sheet grid over a tab bar of its visible sheets, and supplies that frame
 * to workbooks that have no view factory. A refresh runs from the workbook to the tabs and the
 * grid, while a tab click runs the other way and changes the active sheet. Updates nest through a
 * counter, and the endUpdate() that brings it to zero refreshes. Each tab stores its sheet index,
 * because hidden sheets make tab and sheet positions differ.
 */
#include "answer/page/answer_grid_frame.h"

#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "ui/sheetview/workbook_view.h"

#include <QTabBar>
#include <QVBoxLayout>

namespace KSUI {

AnswerGridFrame::AnswerGridFrame(KS::CWorkbook* workbook, QWidget* parent)
    : QWidget(parent), m_workbook(workbook), m_grid(new KS::CSheetView(workbook, this)),
      m_tabs(new QTabBar(this))
{
    m_grid->setFrame(this);
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setExpanding(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_tabs);
    connect(m_tabs, &QTabBar::currentChanged, this, &AnswerGridFrame::showTab);
}

void AnswerGridFrame::endUpdate()
{
    if (m_lock > 0 && --m_lock == 0)
        refresh();
}

void AnswerGridFrame::refresh()
{
    if (m_lock > 0)
        return;
    rebuildTabs();
    m_grid->rebuild();
    m_grid->refresh();
}

void AnswerGridFrame::rebuildTabs()
{
    // Removing and adding tabs emits currentChanged. The flag keeps showTab() from switching the
    // active sheet during the rebuild.
    m_filling = true;
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    for (int i = 0; i < m_workbook->sheetCount(); ++i) {
        KS::CSheet* sheet = m_workbook->sheet(i);
        if (sheet->isHidden())
            continue;
        const int tab = m_tabs->addTab(sheet->name());
        m_tabs->setTabData(tab, i);
        if (i == m_workbook->activeSheetIndex())
            m_tabs->setCurrentIndex(tab);
    }
    m_filling = false;
}

void AnswerGridFrame::stepTab(int step)
{
    const int count = m_tabs->count();
    // Adding count keeps the remainder from going negative: from tab 0 of 3, a step of -1 gives 2,
    // the last tab.
    if (count > 0)
        m_tabs->setCurrentIndex((m_tabs->currentIndex() + step + count) % count);
}

void AnswerGridFrame::showTab(int tab)
{
    if (m_filling || tab < 0)
        return;
    if (m_workbook->setActiveSheetIndex(m_tabs->tabData(tab).toInt())) {
        m_grid->rebuild();
        m_grid->refresh();
    }
}

void ensureAnswerViewFactory(KS::CWorkbook* workbook)
{
    if (workbook->workbookServices().viewFactory)
        return;
    // The services are copied and set back whole, so that only the factory changes.
    KS::CWorkbook::Services services = workbook->workbookServices();
    services.viewFactory = [](KS::CWorkbook* book, QWidget* parent) -> KS::IWorkbookView* {
        return new AnswerGridFrame(book, parent);
    };
    workbook->setServices(services);
}

KS::CSheetView* gridOf(KS::IWorkbookView* view)
{
    if (auto* frame = dynamic_cast<KS::CWorkbookView*>(view))
        return frame->sheetView();
    if (auto* frame = dynamic_cast<AnswerGridFrame*>(view))
        return frame->grid();
    return nullptr;
}

} // namespace KSUI
