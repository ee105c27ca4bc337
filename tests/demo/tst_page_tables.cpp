// Every table and tree of the manager's pages in the demo, in the main window
// 1,600 pixels wide, in English and in French, and those of the Users and Groups
// windows at the size they open with: every column title shows whole and no
// table scrolls sideways. Measured under the virtual X server.
// Screenshots under shots/tables/.
#include "app/ks_application.h"
#include "app/shell/banner.h"
#include "app/shell/ks_main_window.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "pages/demo_session.h"
#include "pages/projects/expandable_project_widget.h"
#include "pages/projects/project_list_page.h"
#include "pages/publications/publications_page.h"
#include "pages/publications/restitution_model.h"
#include "pages/publications/restitution_page.h"
#include "pages/replies/replies_page.h"
#include "pages/replies/replies_proxy_model.h"
#include "pages/statuses/actions_exec_statuses_page.h"
#include "support/demo_windows.h"
#include "support/fit_check.h"
#include "support/program_start.h"
#include "support/session_language.h"
#include "support/widget_env.h"
#include "ui/kit/base_page.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"
#include "ui/kit/widgets/tree_widget.h"

#include <QDialog>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

#include <functional>

namespace {

// Column titles cut or past the right edge, and a sideways scroll bar, of every
// shown table and tree under `root`.
QStringList tableFaults(QWidget* root)
{
    // Faults from all views gather in one list, so a single run reports each bad table at once
    // instead of stopping at the first.
    QStringList faults;
    for (QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
        // Stays null for views that are neither table nor tree, such as the list behind a combo
        // box, which the test below then passes over.
        QHeaderView* header = nullptr;
        if (auto* table = qobject_cast<QTableView*>(view))
            header = table->horizontalHeader();
        else if (auto* tree = qobject_cast<QTreeView*>(view))
            header = tree->header();
        // A view counts as hidden when any parent is hidden, so a table behind another tab is
        // skipped here. That is why adminTablesFit() turns the tabs and calls this function again.
        if (!header || !view->isVisible())
            continue;
        // Only the titles depend on a visible header: a view whose header is hidden still gets its
        // scroll bar checked.
        if (header->isVisible())
            KSTest::fit_detail::checkHeader(header, &faults);
        // Made anew for each view, so that wholeWidth holds just the view being checked.
        KSTest::FitOptions whole;
        whole.wholeWidth << view;
        KSTest::fit_detail::checkScrollBar(view, whole, &faults);
    }
    return faults;
}

// The running row's tag as a screenshot's name: "Actions History, fr" gives
// "actions_history_fr".
QString tableShotName()
{
    // The comma and space must go first: with spaces replaced before them, "Actions History, fr"
    // would end as "actions_history,_fr".
    return QString::fromLatin1(QTest::currentDataTag())
        .replace(QStringLiteral(", "), QStringLiteral("_"))
        .replace(QLatin1Char(' '), QLatin1Char('_'))
        .toLower();
}

using PageOpener = std::function<QWidget*(KsMainWindow*)>;

} // namespace

// QtTest stores column values by meta type, so addColumn() and QFETCH need this for a
// std::function. The macro specializes a Qt template and has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(PageOpener)

class TestPageTables : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every data row, so without KS_XVFB the rows are skipped one by one, after
    // initTestCase() has already started the demo. A variable that is set but empty counts as
    // missing.
    void init()
    {
        // Text widths are a desktop's on the X server, and its screen has a
        // desktop's room; the offscreen platform's fonts come out wider and its
        // screen is 800 pixels wide.
        if (qEnvironmentVariableIsEmpty("KS_XVFB"))
            QSKIP("measured under the virtual X server run (label xvfb)");
    }
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        QString error;
        // One demo session serves all rows: the vault filled below is shared, while each test
        // makes its own main window.
        QVERIFY2(m_demo.start(&error), qPrintable(error));
        KS::DataVault* vault = KS::KsApplication::instance()->dataVault();
        vault->pullProjects();
        // The projects arrive through the event loop, which this wait keeps running. The openers
        // below use project 101 without looking whether it is there, so no row may start before it
        // is.
        QTRY_VERIFY_WITH_TIMEOUT(vault->projects().contains(101), 10000);
    }
    void cleanupTestCase()
    {
        // The reverse of the order in initTestCase(): the session ends while the widget
        // environment still exists.
        m_demo.stop();
        m_env.reset();
    }

    // Eight pages in two languages give sixteen rows. Each row carries a function that brings the
    // window to its page and returns it, or null when the page does not reach the expected state,
    // which fails the row.
    void pageTablesFitAt1600_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<PageOpener>("open");
        // Looks the project up at each call, so a row gets what the vault holds when it runs, not
        // when the rows were built.
        const auto survey = [] { return KS::KsApplication::instance()->dataVault()->projects().value(101); };
        // The campaign's key pairs 201, the id its model is found under, with the date 31 January
        // 2026.
        const auto campaign = [survey] {
            return survey()->models().value(201)->findCampaign({201, QDate(2026, 1, 31)});
        };
        // The openers run after this function has returned, so they capture the lookups by value;
        // a reference to these locals would dangle.
        const QList<QPair<const char*, PageOpener>> pages = {
            {"Projects",
             [](KsMainWindow* w) -> QWidget* {
                 emit w->banner()->shouldGoToProjects();
                 auto* page = qobject_cast<KSUI::ProjectListPage*>(w->currentPage());
                 if (!page || !QTest::qWaitFor(
                                  [page] {
                                      // The count comes first: cards 0 to 2 may be asked for only
                                      // once all three exist. A list still filling gives false and
                                      // the wait goes on.
                                      if (page->cardList()->count() != 3)
                                          return false;
                                      for (int i = 0; i < 3; ++i) {
                                          if (page->cardAt(i)->isLoading())
                                              return false;
                                      }
                                      return true;
                                  },
                                  10000))
                     return nullptr;
                 return page;
             }},
            {"Templates",
             [](KsMainWindow* w) -> QWidget* {
                 // The survey's templates, as its project card opens them.
                 w->onShowTemplates(KS::KsApplication::instance()->dataVault()->projects().value(101));
                 return w->currentPage();
             }},
            {"Actions History",
             [](KsMainWindow* w) -> QWidget* {
                 // From the user menu, the survey chosen and its satisfaction model opened.
                 emit w->banner()->shouldGoToActionsExecStatuses();
                 auto* page = qobject_cast<KSUI::ActionsExecStatusesPage*>(w->currentPage());
                 // Index 2 is chosen next, so the combo needs at least three entries.
                 if (!page || page->projectCombo()->count() < 3)
                     return nullptr;
                 page->projectCombo()->setCurrentIndex(2);
                 // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made
                 // by the user, so the test emits it itself.
                 emit page->projectCombo()->activated(2);
                 KSUI::TreeWidget* tree = page->tree();
                 if (tree->topLevelItemCount() < 2)
                     return nullptr;
                 // Row 1 is the second top-level item, hence the check for two. The emitted signal
                 // stands in for a mouse click, and the item must be expanded by the time it
                 // returns.
                 emit tree->clicked(tree->model()->index(1, 0));
                 return tree->topLevelItem(1)->isExpanded() ? page : nullptr;
             }},
            {"Polling History",
             [](KsMainWindow* w) -> QWidget* {
                 emit w->banner()->shouldGoToPollingHistory();
                 return w->currentPage();
             }},
            {"History",
             [survey](KsMainWindow* w) -> QWidget* {
                 w->onShowHistory(survey());
                 return w->currentPage();
             }},
            {"Publications list",
             [survey](KsMainWindow* w) -> QWidget* {
                 w->onShowPublications(survey());
                 auto* page = qobject_cast<KSUI::PublicationsPage*>(w->currentPage());
                 if (!page)
                     return nullptr;
                 // The page is greyed while it loads: the button answers once it is done.
                 if (!QTest::qWaitFor([page] { return !page->isRefreshing() && page->isEnabled(); }, 10000))
                     return nullptr;
                 page->listButton()->click();
                 // The table is measured only with rows in it.
                 if (!QTest::qWaitFor([page] { return page->table()->model()->rowCount() > 0; }, 10000))
                     return nullptr;
                 return page;
             }},
            {"Replies",
             [campaign](KsMainWindow* w) -> QWidget* {
                 w->onShowReplies(campaign());
                 auto* page = qobject_cast<KSUI::RepliesPage*>(w->currentPage());
                 // Waits for exactly eight rows in the proxy; any other number runs into the
                 // timeout and fails the row.
                 if (!page || !QTest::qWaitFor([page] { return page->proxy()->rowCount() == 8; }, 10000))
                     return nullptr;
                 return page;
             }},
            {"Restitution",
             [survey](KsMainWindow* w) -> QWidget* {
                 // first() needs a list that is not empty, so model 201 must hold a restitution by
                 // now.
                 w->onShowRestitution(survey()->models().value(201)->restitutions().first());
                 auto* page = qobject_cast<KSUI::RestitutionPage*>(w->currentPage());
                 if (!page || !QTest::qWaitFor([page] { return page->tableModel()->rowCount() > 0; }, 10000))
                     return nullptr;
                 return page;
             }},
        };
        for (const char* language : {"en", "fr"}) {
            // The tag also names the screenshot: "Publications list, en" is saved as
            // "publications_list_en".
            for (const auto& page : pages)
                QTest::addRow("%s, %s", page.first, language) << QString::fromLatin1(language) << page.second;
        }
    }
    void pageTablesFitAt1600()
    {
        QFETCH(QString, language);
        QFETCH(PageOpener, open);
        // Set before the window is built and, as a local declared earlier, destroyed after it.
        KSTest::SessionLanguage session(language);
        KsMainWindow window;
        QVERIFY(KSTest::showAtDesktopSize(window));
        QWidget* page = open(&window);
        QVERIFY(page);
        KS::DataVault* vault = KS::KsApplication::instance()->dataVault();
        auto* base = qobject_cast<KSUI::BasePage*>(page);
        // Measuring waits until the vault has no command pending and the page has stopped
        // refreshing. A page that is not a BasePage gives a null base, and then the vault alone
        // decides.
        QTRY_VERIFY_WITH_TIMEOUT(vault->pendingCommands() == 0 && (!base || !base->isRefreshing()), 10000);
        // Layouts run from posted events, which may post more.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QString name = tableShotName();
        // Saved before the check, so a row that fails on its tables still leaves its picture.
        QVERIFY(KSTest::saveShot(&window, QStringLiteral("tables/") + name));
        const QStringList faults = tableFaults(page);
        QVERIFY2(faults.isEmpty(), qPrintable(KSTest::joinedFaults(faults)));
    }

    // The administrator's windows at the size they open with, over the window.
    void adminTablesFit_data() { KSTest::addAdminWindowRows(); }
    void adminTablesFit()
    {
        QFETCH(QString, language);
        QFETCH(QString, window);
        KSTest::SessionLanguage session(language);
        KsMainWindow main;
        QVERIFY(KSTest::showAtDesktopSize(main));
        // The answerer's function fills these locals by reference; they are declared before it and
        // so outlive it.
        QStringList faults;
        bool shown = false;
        const QString name = tableShotName();
        KSTest::ModalAnswerer answerer([&](QWidget* modal) {
            // A box handled here returns before shown is set, so it does not pass for the
            // administrator's window.
            if (KSTest::agreeToPlainHttp(modal))
                return;
            shown = true;
            QVERIFY(QTest::qWaitForWindowExposed(modal));
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            KSTest::saveShot(modal, QStringLiteral("tables/") + name);
            faults = tableFaults(modal);
            // The tables behind the other tabs too (the groups' model filters).
            for (QTabWidget* tabs : modal->findChildren<QTabWidget*>()) {
                // Starts at 1 because the first tab was measured with the whole window above. The
                // number in the file name is this index, so "_tab1" shows the second tab.
                for (int tab = 1; tab < tabs->count(); ++tab) {
                    tabs->setCurrentIndex(tab);
                    QCoreApplication::processEvents();
                    QCoreApplication::processEvents();
                    KSTest::saveShot(modal, QStringLiteral("tables/%1_tab%2").arg(name).arg(tab));
                    // Measures the whole window again, so a fault in a table outside the tabs is
                    // listed once more for each tab.
                    faults << tableFaults(modal);
                }
            }
            // Closes the window once everything is measured, so that the test can go on to its
            // checks.
            static_cast<QDialog*>(modal)->reject();
        });
        KSTest::openAdminWindow(main, window);
        // Without this, a window that never opened would leave the fault list empty and the row
        // would pass.
        QVERIFY(shown);
        QVERIFY2(faults.isEmpty(), qPrintable(KSTest::joinedFaults(faults)));
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    KSTest::DemoManagerSession m_demo;
};

// The look matters here: whether a title fits its column depends on the font and style it is drawn
// with.
KS_TEST_CUSTOM_MAIN
{
    return KSTest::execAsProgram<TestPageTables>(argc, argv, KSTest::ProgramLook::StyleAndFonts);
}

#include "tst_page_tables.moc"
