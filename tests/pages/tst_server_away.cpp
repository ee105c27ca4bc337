// The manager's pages when the server goes away in the middle of a session:
// the stand-in serves a project, its model and a campaign, then stops. Each
// page then says once, in the session's language, that the server of the
// instance cannot be reached; none says its list is empty; Integrate says it
// once, not once per earlier failure.
#include "campaign_replies.h"
#include "page_flow_driver.h"
#include "pages_fixture.h"
#include "support/session_language.h"

#include "app/pages/home_lists.h"
#include "app/pages/home_page.h"
#include "app/shell/banner.h"
#include "app/shell/ks_main_window.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "pages/projects/project_list_page.h"
#include "pages/publications/publications_page.h"
#include "pages/replies/replies_page.h"
#include "pages/replies/replies_proxy_model.h"
#include "pages/templates/templates_page.h"
#include "ui/kit/widgets/empty_aware_list_widget.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"

#include <QLabel>
#include <QListWidget>

using KSTest::CannedReply;

namespace {

// Runs the real main window against a scripted server, loads pages while it answers, stops it,
// then checks the errors raised and what the pages still show. The tests keep one order: wait
// until the rows are in and no command is pending, clear the recorded errors, stop the server,
// create the driver that collects error boxes, and only then act. Skipping a wait could let a
// loading request fail after the stop and be counted as a second error. The scripted replies hang
// together by id: project 101, model 201, campaign 301, and this one reply, 801, which gives the
// replies page its single row.
QByteArray oneReplyList()
{
    return "OK\t1\t1\t<Replies><Columns><C Name=\"AId\" Idx=\"0\" Ferlon=\"1\"/><C Name=\"QId\" Idx=\"1\" "
           "Ferlon=\"1\"/><C Name=\"DateEnvoi\" Idx=\"2\" Ferlon=\"1\"/><C Name=\"ValidationStatus\" "
           "Idx=\"3\" "
           "Ferlon=\"1\"/><C Name=\"HasValidationRight\" Idx=\"4\" Ferlon=\"1\"/><C Name=\"Integrated\" "
           "Idx=\"5\" Ferlon=\"1\"/><C Name=\"Store\" Idx=\"6\" T=\"System.String\" U=\"4\"/></Columns>"
           "<Lines><L><V Idx=\"0\">801</V><V Idx=\"1\">811</V><V Idx=\"2\">2026-01-12T10:00:00</V>"
           "<V Idx=\"3\">0</V><V Idx=\"4\">1</V><V Idx=\"6\">Paris</V></L></Lines><Entities>"
           "<E ValidationStatus=\"0\" HasAnswers=\"1\"><Axes><A>Paris</A></Axes><List><AId>801</AId></List>"
           "</E></Entities></Replies>";
}

// The expected text for both languages; anything but "fr" gets the English one. The instance is
// called "test" in both, so the wording has to match to the letter.
QString unreachableText(const QString& language)
{
    return language == QLatin1String("fr") ? QStringLiteral("Le serveur de l'instance test est injoignable.")
                                           : QStringLiteral("The server of instance test cannot be reached.");
}

} // namespace

class TestServerAway : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Qt Test calls init before every data row, so each row gets a fresh fixture with a
        // running server, whatever the row before it stopped.
        m_fixture = std::make_unique<KSTest::PagesFixture>(true);
        QVERIFY(m_fixture->start());
        KSTest::StandInServer& server = m_fixture->server;
        server.script(
            1115, "OK\t1\t<Projects><Project><Id>101</Id><Name>Customer survey</Name></Project></Projects>");
        // Answered for project 101, the id listed just above; the model it returns, 201, is in
        // turn the key of the next three replies.
        server.scriptFor(
            1122, QStringLiteral("101"),
            CannedReply::text("OK\t1\t<Models><Model><MId>201</MId><Name>Visits</Name><ProjectId>101"
                              "</ProjectId><NbPublications>1</NbPublications></Model></Models>"));
        server.scriptFor(1097, QStringLiteral("201"),
                         CannedReply::text("OK\t<Model><MId>201</MId><Name>Visits</Name><ProjectId>101"
                                           "</ProjectId></Model>"));
        // The one campaign of model 201, dated 31/01/2026. The test of two campaigns scripts this
        // same command and key again with a second one.
        server.scriptFor(
            1124, QStringLiteral("201"),
            CannedReply::text("OK\t1\t<Publications><P><Id>301</Id><ModelId>201</ModelId><DateArrete>"
                              "2026-01-31</DateArrete><NbQstSent>1</NbQstSent><HasValidationRight>1"
                              "</HasValidationRight><Restitution>0</Restitution></P></Publications>"));
        server.scriptFor(1123, QStringLiteral("201"),
                         CannedReply::text("OK\t1\t<Actions><Action><AId>405</AId><Name>Integrate</Name>"
                                           "<Type>1</Type><MId>201</MId></Action></Actions>"));
        server.script(5, "OK\t1");
        server.script(1040, oneReplyList());
        server.script(1121, "OK\t0\t0\t0\t2026-01-01");
        server.script(1108, "OK\t0\t<L/>");
    }
    // Destroys the fixture, and the server it holds, after each row, also when a check in the row
    // failed.
    void cleanup() { m_fixture.reset(); }

    void pagesSayTheServerCannotBeReached_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("language");
        for (const char* page :
             {"home refresh", "projects refresh", "publications", "replies refresh", "templates"}) {
            // Five pages in two languages make ten rows, named like "templates, fr".
            for (const char* language : {"en", "fr"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(page, language))) << page << language;
        }
    }
    void pagesSayTheServerCannotBeReached()
    {
        QFETCH(QString, page);
        QFETCH(QString, language);
        // Set before the login and the window, so that texts built from there on are in this
        // language; declared first, it also outlives the window.
        KSTest::SessionLanguage language_(language);
        KS::DataVault* vault = m_fixture->login(4);
        KsMainWindow window;
        window.resize(1200, 800);
        window.show();
        KS::CKsProject* project = listedProject(vault);
        QVERIFY(project);

        // Loaded while the server answers.
        std::function<int()> shownRows;
        // The three refresh cases load their page now and keep a way to count its rows.
        // "publications" and "templates" leave shownRows empty, since those pages are first opened
        // after the server has stopped.
        if (page == QLatin1String("home refresh")) {
            window.onShowHome();
            auto* home = qobject_cast<KSUI::HomePage*>(window.currentPage());
            QVERIFY(home);
            shownRows = [home] { return home->projectList()->count(); };
        } else if (page == QLatin1String("projects refresh")) {
            window.showPage(KsMainWindow::Projects, true, false);
            auto* projects = qobject_cast<KSUI::ProjectListPage*>(window.currentPage());
            QVERIFY(projects);
            shownRows = [projects] { return projects->cardList()->count(); };
        } else if (page == QLatin1String("replies refresh")) {
            KSUI::RepliesPage* replies = KSTest::showCampaignReplies(window, vault, project);
            QVERIFY(replies);
            shownRows = [replies] { return replies->proxy()->rowCount(); };
        }
        if (shownRows)
            QTRY_COMPARE_WITH_TIMEOUT(shownRows(), 1, 10000);
        // Nothing may still be in flight when the server stops: a late failure from loading would
        // add to the single error expected below.
        QTRY_COMPARE_WITH_TIMEOUT(vault->pendingCommands(), 0, 10000);
        // Starts from an empty error list, so the check of the snapshot at the end sees just what
        // came after the stop.
        m_fixture->env->errors.clear();

        m_fixture->server.stop();
        KSTest::PageFlowDriver driver;
        if (page == QLatin1String("publications")) {
            window.onShowPublications(project);
            auto* publications = qobject_cast<KSUI::PublicationsPage*>(window.currentPage());
            QVERIFY(publications);
            // The two messages exclude each other here: the page must give the unreachable server
            // as the reason and must not claim there are no publications.
            QVERIFY(!publications->isEmptyMessageShown());
            QVERIFY(publications->isUnreachableMessageShown());
        } else if (page == QLatin1String("templates")) {
            // A project whose models were never read: its list says why, not "no model".
            window.onShowTemplates(project);
            auto* templates = qobject_cast<KSUI::TemplatesPage*>(window.currentPage());
            QVERIFY(templates);
            QCOMPARE(templates->templateList()->count(), 0);
            QCOMPARE(templates->templateList()->shownText(), unreachableText(language));
        } else {
            // The refresh cases go through the banner's signal, so the window's own handling of a
            // refresh is tested and not a direct call to the page.
            emit window.banner()->refreshRequest();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!driver.errors.isEmpty(), 10000);
        // Everything the refresh queued has come up by now.
        QCoreApplication::processEvents();
        const QString title =
            language == QLatin1String("fr") ? QStringLiteral("Erreur") : QStringLiteral("Error");
        // Comparing the whole list checks the text and the count at once: exactly one entry, such
        // as "Error: The server of instance test cannot be reached."
        QCOMPARE(driver.errors, QStringList{title + QStringLiteral(": ") + unreachableText(language)});
        QVERIFY(driver.questions.isEmpty());
        // The failure must not stay behind in the session's error list once it has been shown, or
        // a later action could report it again.
        QVERIFY(m_fixture->env->errors.snapshot().isEmpty());
        // What was listed stays listed: a list that could not be read is never said to be empty.
        // The replies, read for one campaign at a time, are not kept as if read
        // again: they go, and the page says why in their place.
        if (page == QLatin1String("replies refresh")) {
            QCOMPARE(shownRows(), 0);
            QStringList said;
            // Looks at every label of the page but keeps the visible ones, as a hidden label
            // holding the right text would tell the user nothing. On failure the collected texts
            // are printed, joined by "|".
            for (QLabel* label : window.currentPage()->findChildren<QLabel*>()) {
                if (label->isVisible())
                    said << label->text();
            }
            QVERIFY2(said.contains(unreachableText(language)), qPrintable(said.join(QLatin1Char('|'))));
        } else if (shownRows) {
            // Home and projects keep the one project they listed before the failed refresh.
            QCOMPARE(shownRows(), 1);
        }
    }

    void integrateSaysItOnce_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("en") << "en"
                            << "Integration preparation failed";
        QTest::newRow("fr") << "fr"
                            << "Échec de la préparation de l'intégration";
    }
    void integrateSaysItOnce()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        KSTest::SessionLanguage language_(language);
        KS::DataVault* vault = m_fixture->login(4);
        KsMainWindow window;
        KS::CKsProject* project = nullptr;
        // Opened while the server still answers; the page has to hold its reply before integration
        // can be tried.
        KSUI::RepliesPage* replies = openReplies(window, vault, &project);
        QVERIFY(replies);
        QTRY_COMPARE_WITH_TIMEOUT(replies->proxy()->rowCount(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(vault->pendingCommands(), 0, 10000);
        m_fixture->env->errors.clear();

        m_fixture->server.stop();
        KSTest::PageFlowDriver driver;
        // Pages visited while the server is away leave their failures behind them.
        for (int visit = 0; visit < 4; ++visit) {
            // Alternates Projects, Replies, Projects, Replies, so the last visit ends on the
            // replies page, where Integrate is then called.
            window.showPage(visit % 2 ? KsMainWindow::Replies : KsMainWindow::Projects, true, false);
            // One error per visit, waited for before the next: after the fourth visit the count is
            // 4, and no late one can slip in after the clear below.
            QTRY_COMPARE_WITH_TIMEOUT(driver.errors.size(), visit + 1, 10000);
        }
        // Drops the four errors of the visits from the driver, so what it holds next comes from
        // Integrate alone.
        driver.errors.clear();
        replies->onIntegrateReplies();
        QTRY_VERIFY_WITH_TIMEOUT(!driver.errors.isEmpty(), 10000);
        QCoreApplication::processEvents();
        // A single entry under the integration title; the four earlier failures must not be
        // repeated in it or beside it.
        QCOMPARE(driver.errors, QStringList{title + QStringLiteral(": ") + unreachableText(language)});
    }

    // A campaign opened while the server is away: its page never shows the
    // rows of the campaign shown before under its own dates.
    void repliesNeverMixTwoCampaigns_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("fr") << "fr";
    }
    void repliesNeverMixTwoCampaigns()
    {
        QFETCH(QString, language);
        KSTest::SessionLanguage language_(language);
        // Scripted before the login, so the model is read with both campaigns: 301 of 31/01/2026
        // and 302 of 28/02/2026.
        m_fixture->server.scriptFor(
            1124, QStringLiteral("201"),
            CannedReply::text("OK\t2\t<Publications><P><Id>301</Id><ModelId>201</ModelId><DateArrete>"
                              "2026-01-31</DateArrete><NbQstSent>1</NbQstSent><HasValidationRight>1"
                              "</HasValidationRight><Restitution>0</Restitution></P><P><Id>302</Id>"
                              "<ModelId>201</ModelId><DateArrete>2026-02-28</DateArrete><NbQstSent>1"
                              "</NbQstSent><HasValidationRight>1</HasValidationRight><Restitution>0"
                              "</Restitution></P></Publications>"));
        KS::DataVault* vault = m_fixture->login(4);
        KsMainWindow window;
        KS::CKsProject* project = nullptr;
        KSUI::RepliesPage* replies = openReplies(window, vault, &project);
        QVERIFY(replies);
        QTRY_COMPARE_WITH_TIMEOUT(replies->proxy()->rowCount(), 1, 10000);
        // Elsewhere, as the card of the other campaign is.
        window.showPage(KsMainWindow::Projects, true, false);
        QTRY_COMPARE_WITH_TIMEOUT(vault->pendingCommands(), 0, 10000);
        m_fixture->env->errors.clear();

        m_fixture->server.stop();
        KSTest::PageFlowDriver driver;
        // Looked up by model id and statement date. February was listed while the server answered,
        // but its replies were never opened.
        KS::CKsPublication* february = project->models().value(201)->findCampaign({201, QDate(2026, 2, 28)});
        QVERIFY(february);
        window.onShowReplies(february);
        QTRY_VERIFY_WITH_TIMEOUT(!driver.errors.isEmpty(), 10000);
        QCoreApplication::processEvents();
        QCOMPARE(driver.errors.size(), 1);
        // The window goes back to the same replies page object, so rows left from January could
        // still be in its proxy.
        QCOMPARE(window.currentPage(), replies);
        // What the page shows is one campaign's: its dates, its panel and its rows.
        KS::CKsPublication* shown = replies->shownPublication();
        // Either campaign is accepted, provided everything agrees: February with no rows, as its
        // replies could not be read, or January with its one row.
        QVERIFY(shown);
        const QString date = shown->statementDate.toString(QStringLiteral("dd/MM/yyyy"));
        // The date chosen in the page's combo must be that of the campaign it says it shows, for
        // example 28/02/2026.
        QCOMPARE(replies->rightCombo()->currentText(), date);
        if (shown->statementDate == QDate(2026, 2, 28))
            QCOMPARE(replies->proxy()->rowCount(), 0);
        else
            QCOMPARE(replies->proxy()->rowCount(), 1);
        QVERIFY(KSTest::saveShot(&window, QStringLiteral("road/replies_server_away_") + language));
    }

private:
    // Project 101 once the server has listed it; null after ten seconds.
    static KS::CKsProject* listedProject(KS::DataVault* vault)
    {
        vault->pullProjects();
        // Waits for exactly one project, as init scripts; a second project in that reply would
        // make this time out and return null.
        if (!QTest::qWaitFor([vault] { return vault->projects().size() == 1; }, 10000))
            return nullptr;
        return vault->projects().value(101);
    }
    // The replies of 31/01/2026 of project 101 in a shown window; null when
    // the project or its campaign never came.
    static KSUI::RepliesPage* openReplies(KsMainWindow& window, KS::DataVault* vault,
                                          KS::CKsProject** project)
    {
        window.resize(1200, 800);
        window.show();
        *project = listedProject(vault);
        // The caller's pointer is already set at this point, so it is null too when the project
        // never came.
        if (!*project)
            return nullptr;
        return KSTest::showCampaignReplies(window, vault, *project);
    }

    // Owns the server and the session of the current row; null between cleanup and the next init.
    std::unique_ptr<KSTest::PagesFixture> m_fixture;
};

KS_PAGES_TEST_MAIN(TestServerAway)

#include "tst_server_away.moc"
