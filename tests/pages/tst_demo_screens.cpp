// The manager of `scripts/run --demo` in the main window: the home cards, the
// projects page, the publications of a project (mosaic and list), the sent
// restitutions and the replies of a campaign, filled from the demo's data,
// saved at 1200 x 800 and at a narrow width under screenshots/pages/ (the
// replies under screenshots/replies/).
#include "demo_session.h"
#include "pages_fixture.h"

#include "actions/lists/actions_list_widget.h"
#include "actions/lists/triggers_list_widget.h"
#include "app/pages/home_lists.h"
#include "app/pages/home_page.h"
#include "app/shell/ks_main_window.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "pages/projects/expandable_project_widget.h"
#include "pages/projects/project_list_page.h"
#include "pages/projects/project_table_model.h"
#include "pages/publications/publication_table_model.h"
#include "pages/publications/publication_widget.h"
#include "pages/publications/publications_page.h"
#include "pages/publications/restitution_model.h"
#include "pages/publications/restitution_page.h"
#include "pages/replies/replies_page.h"
#include "pages/replies/replies_proxy_model.h"
#include "pages/templates/templates_page.h"
#include "protocol/commands/list_commands.h"
#include "protocol/logon/ks_command_logon.h"
#include "support/standin_script.h"
#include "ui/kit/filters/filter_selection_popup.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/widgets/empty_aware_list_widget.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"

#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

namespace {
// Saves the window, with its popups, under <build>/screenshots/replies/<name>.png.
bool saveRepliesScreenshot(QWidget* window, const QString& name)
{
    return KSTest::saveWindowScreenshot(window, QStringLiteral("replies/") + name);
}

bool saveTemplatesScreenshot(QWidget* widget, const QString& name)
{
    // Layouts run from posted events, which may post more.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return KSTest::saveScreenshot(widget, QStringLiteral("templates/") + name);
}
} // namespace

// Drives one main window through its pages against a demo session that is started once for the
// whole class. The single test slot is a chain: objects fetched for an early page (the project,
// its restitution, the sent restitutions page) are used again by later steps, so steps can't be
// reordered freely.
class TestDemoScreens : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this once before the test slot. If the session fails to start, QVERIFY2 fails
    // here with the session's own error text and the test slot is not run.
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        KS::installPages();
        QString error;
        QVERIFY2(m_demo.start(&error), qPrintable(error));
    }
    void cleanupTestCase()
    {
        // Takes things down in the reverse order of initTestCase, so the session stops while the
        // widget environment it was started in still exists.
        m_demo.stop();
        m_env.reset();
    }

    // Each page goes through the same cycle: show it, wait until its data has arrived, check
    // counts, save a picture. The QTRY macros keep the event loop running for up to 10 seconds,
    // which lets the answers come in. A failed check returns from the slot at once, so later steps
    // can rely on earlier ones.
    void pagesFilledFromTheDemo()
    {
        const int width = 1200;
        // Gives names such as demo_home_1200; the pictures of the pages shown alone end in _narrow
        // instead.
        const QString suffix = QStringLiteral("_%1").arg(width);
        KsMainWindow window;
        window.resize(width, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Home: one card per project, sorted.
        window.showPage(KsMainWindow::Home, true, true);
        // Kept until the notifications check near the end, which reads the same page object again.
        auto* home = qobject_cast<KSUI::HomePage*>(window.page(KsMainWindow::Home));
        QTRY_COMPARE_WITH_TIMEOUT(home->projectList()->count(), 3, 10000);
        QVERIFY(qobject_cast<KSUI::ProjectCardBase*>(
            home->projectList()->itemWidget(home->projectList()->item(0))));
        QCOMPARE(home->projectList()->item(0)->text(), QStringLiteral("Customer survey"));
        QVERIFY(KSTest::savePageScreenshot(&window, QStringLiteral("demo_home") + suffix));

        // Projects: the real page, its cards' tables filled.
        window.showPage(KsMainWindow::Projects, true, false);
        auto* projects = qobject_cast<KSUI::ProjectListPage*>(window.currentPage());
        QVERIFY(projects);
        QTRY_COMPARE_WITH_TIMEOUT(projects->cardList()->count(), 3, 10000);
        // Three cards in the list don't mean their tables are filled, so the rows of the first
        // card are waited for separately.
        QTRY_VERIFY_WITH_TIMEOUT(projects->cardAt(0)->tableModel()->rowCount() == 5, 10000);
        // All three cards must have finished loading, otherwise the picture could catch one in its
        // loading state.
        QTRY_VERIFY_WITH_TIMEOUT(!projects->cardAt(0)->isLoading() && !projects->cardAt(1)->isLoading() &&
                                     !projects->cardAt(2)->isLoading(),
                                 10000);
        QVERIFY(KSTest::savePageScreenshot(&window, QStringLiteral("demo_projects") + suffix));
        projects->cardAt(0)->expand();
        QVERIFY(KSTest::savePageScreenshot(&window, QStringLiteral("demo_projects_expanded") + suffix));

        // Publications of the first project: mosaic, then list.
        KS::DataVault* vault = KS::KsApplication::instance()->dataVault();
        // This project, under key 101, serves the publications page, the templates page and the
        // narrow publications page.
        KS::CKsProject* survey = vault->projects().value(101);
        window.onShowPublications(survey);
        auto* publications = qobject_cast<KSUI::PublicationsPage*>(window.currentPage());
        QVERIFY(publications);
        QTRY_VERIFY_WITH_TIMEOUT(
            publications->cards().size() == 4 && publications->projectCombo()->isEnabled(), 10000);
        // Cards can be present while commands are still under way; waiting for none pending keeps
        // a late answer from changing the page between the two pictures.
        QTRY_VERIFY_WITH_TIMEOUT(vault->pendingCommands() == 0, 10000);
        // Checked once, without waiting, so it has to follow the waits above. The table model
        // holds five rows where the mosaic has four cards.
        QCOMPARE(publications->tableModel()->rowCount(), 5);
        QVERIFY(KSTest::savePageScreenshot(&window, QStringLiteral("demo_publications_mosaic") + suffix));
        publications->listButton()->click();
        QVERIFY(KSTest::savePageScreenshot(&window, QStringLiteral("demo_publications_list") + suffix));
        publications->mosaicButton()->click();

        // The sent restitutions of the first model's restitution.
        KS::CKsPublication* restitution = survey->models().value(201)->restitutions().first();
        window.onShowRestitution(restitution);
        auto* sent = qobject_cast<KSUI::RestitutionPage*>(window.currentPage());
        QVERIFY(sent);
        QTRY_COMPARE_WITH_TIMEOUT(sent->tableModel()->rowCount(), 3, 10000);
        QCOMPARE(sent->tableModel()->columnCount(), 4);
        QVERIFY(KSTest::savePageScreenshot(&window, QStringLiteral("demo_restitution") + suffix));

        // The replies of the first campaign, with the side panel of a validating manager.
        window.onShowReplies(survey->models().value(201)->findCampaign({201, QDate(2026, 1, 31)}));
        auto* replies = qobject_cast<KSUI::RepliesPage*>(window.currentPage());
        QVERIFY(replies);
        QTRY_COMPARE_WITH_TIMEOUT(replies->proxy()->rowCount(), 8, 10000);
        QVERIFY(replies->rightFrame()->isVisible());
        // Read through the proxy, so row 0 is the first row after its sorting and filtering;
        // column 5 is the sixth, counting from 0.
        QCOMPARE(replies->proxy()->index(0, 5).data().toString(), QStringLiteral("Bordeaux"));
        QCoreApplication::processEvents();
        QVERIFY(saveRepliesScreenshot(&window, QStringLiteral("demo_replies") + suffix));
        replies->header()->openFilterPopup(1);
        // The popup has to be on screen before saving, since this picture is meant to include it.
        QTRY_VERIFY(replies->header()->openPopup() && replies->header()->openPopup()->isVisible());
        QVERIFY(saveRepliesScreenshot(&window, QStringLiteral("demo_replies_filter") + suffix));
        // Closed so that it doesn't stay over the pages pictured next.
        replies->header()->openPopup()->close();

        // Templates of the first project: cards, then the actions and triggers
        // of the first model.
        window.onShowTemplates(survey);
        auto* templates = qobject_cast<KSUI::TemplatesPage*>(window.currentPage());
        QVERIFY(templates);
        QTRY_VERIFY_WITH_TIMEOUT(
            templates->templateList()->count() == 2 && templates->projectCombo()->isEnabled(), 10000);
        // The test selects no template: the page itself has to fill the four actions once it is
        // shown.
        QTRY_COMPARE_WITH_TIMEOUT(templates->actionsList()->list()->count(), 4, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(vault->pendingCommands() == 0, 10000);
        QVERIFY(saveTemplatesScreenshot(&window, QStringLiteral("demo_templates_actions") + suffix));
        templates->showTriggersPane();
        QTRY_COMPARE_WITH_TIMEOUT(templates->triggersList()->list()->count(), 1, 10000);
        QVERIFY(saveTemplatesScreenshot(&window, QStringLiteral("demo_templates_triggers") + suffix));
        window.showPage(KsMainWindow::Home, true, true);
        QTRY_COMPARE_WITH_TIMEOUT(home->notificationList()->count(), 2, 10000);
        QVERIFY(home->notificationList()->cardAt(0));
        QVERIFY(saveTemplatesScreenshot(&window, QStringLiteral("demo_notifications") + suffix));

        if (width != 1200)
            return;
        // The window's narrowest is 1200; a page alone shows how it copes with less.
        const QSize narrow(760, 800);
        KSUI::ProjectListPage projectsAlone;
        projectsAlone.resize(narrow);
        projectsAlone.show();
        // No main window brings this page up, so the test starts the fill itself.
        projectsAlone.refresh(false);
        QTRY_VERIFY_WITH_TIMEOUT(
            projectsAlone.cardList()->count() == 3 && !projectsAlone.cardAt(0)->isLoading(), 10000);
        // Layouts run from posted events.
        QCoreApplication::processEvents();
        QVERIFY(KSTest::savePageScreenshot(&projectsAlone, QStringLiteral("demo_projects_narrow")));
        KSUI::PublicationsPage publicationsAlone;
        publicationsAlone.resize(narrow);
        publicationsAlone.show();
        publicationsAlone.setCurrentProject(survey);
        QTRY_VERIFY_WITH_TIMEOUT(
            publicationsAlone.cards().size() == 4 && publicationsAlone.projectCombo()->isEnabled(), 10000);
        QCOMPARE(publicationsAlone.mosaicColumns(), 1);
        // One card a row, each at its full height: the mosaic scrolls.
        QTRY_VERIFY(publicationsAlone.cards().front()->isVisible() &&
                    publicationsAlone.scrollArea()->widget()->height() >= 4 * 300);
        QVERIFY(KSTest::savePageScreenshot(&publicationsAlone,
                                           QStringLiteral("demo_publications_mosaic_narrow")));
        publicationsAlone.listButton()->click();
        QCoreApplication::processEvents();
        QVERIFY(
            KSTest::savePageScreenshot(&publicationsAlone, QStringLiteral("demo_publications_list_narrow")));
        KSUI::RestitutionPage restitutionAlone;
        restitutionAlone.resize(narrow);
        restitutionAlone.show();
        restitutionAlone.setPublication(restitution);
        restitutionAlone.refresh(false);
        // Unlike the check in the main window, this one doesn't wait: the three rows must be there
        // as soon as refresh() returns.
        QCOMPARE(restitutionAlone.tableModel()->rowCount(), 3);
        QCoreApplication::processEvents();
        QVERIFY(KSTest::savePageScreenshot(&restitutionAlone, QStringLiteral("demo_restitution_narrow")));

        // The confirmation of a deletion, over the page.
        QMessageBox* shown = nullptr;
        // Armed before the click because onDeleteClicked() is expected to stay inside the modal
        // question. The timer fires in that question's event loop, takes the picture and rejects
        // it, which lets the call return without confirming the deletion.
        QTimer::singleShot(50, this, [&] {
            shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // With no message box open, shown stays null and the check after the click fails.
            if (!shown)
                return;
            KSTest::savePageScreenshot(shown, QStringLiteral("demo_delete_question"));
            shown->reject();
        });
        sent->onDeleteClicked();
        // Only tested against null, not dereferenced: the box may already be destroyed by now.
        QVERIFY(shown);
    }

private:
    // Held by pointer so that it is built in initTestCase and released in cleanupTestCase, not
    // with the test object.
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    KSTest::DemoManagerSession m_demo;
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file, not
// in a header.
KS_PAGES_TEST_MAIN(TestDemoScreens)
#include "tst_demo_screens.moc"
