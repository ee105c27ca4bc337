// The history page against the loopback stand-in: the user's own replies to a
// project's publications as coloured cards in their order, one build per show
// and never one inside another, the project combo, and the conversation.
#include "pages/page_flow_driver.h"
#include "pages/pages_fixture.h"

#include "app/shell/ks_main_window.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "pages/conversation/conversation_popup_frame.h"
#include "pages/history/campaign_history_widget.h"
#include "pages/history/history_entry.h"
#include "pages/history/history_page.h"
#include "pages/page_common.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"

#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTimer>

#include <random>

using KSTest::CannedReply;

namespace {

// One scripted reply. The two times are ISO texts copied into the XML as they are, and an empty
// one leaves its value empty.
struct Rec
{
    qint64 answerId;
    QString sent;
    // As the scripts below use it: 0 is waiting, 1 validated, 2 invalidated and 3 a draft.
    int status;
    QString validated;
};

// A reply of the user's own answers: one entity per list of records.
QByteArray myAnswers(const QList<QList<Rec>>& entities)
{
    // Both parts are filled in one pass: lines gets one flat row per record, list gets the
    // entities that refer to those rows by answer id. Two entities with the records 801, 806 and
    // 802 give three rows, and two entities holding two ids and one.
    QByteArray lines;
    QByteArray list;
    int store = 0;
    for (const QList<Rec>& records : entities) {
        // Counted up before use, so the first entity is Store 1. The rows of its records below
        // repeat the same number.
        list += "<E ValidationStatus=\"0\" HasAnswers=\"1\"><Axes><A>Store " + QByteArray::number(++store) +
                "</A></Axes><List>";
        for (const Rec& r : records) {
            // The second value is the answer id with a 9 in front, so 801 goes with 9801 and stays
            // distinct for each answer.
            lines += "<L><V Idx=\"0\">" + QByteArray::number(r.answerId) + "</V><V Idx=\"1\">9" +
                     QByteArray::number(r.answerId) + "</V><V Idx=\"2\">" + r.sent.toLatin1() +
                     "</V><V Idx=\"3\">" + QByteArray::number(r.status) + "</V><V Idx=\"4\">" +
                     r.validated.toLatin1() + "</V><V Idx=\"5\">Store " + QByteArray::number(store) +
                     "</V></L>";
            // The id has to match the row's value at index 0, which is the only link between an
            // entity and its records.
            list += "<AId>" + QByteArray::number(r.answerId) + "</AId>";
        }
        list += "</List></E>";
    }
    // The Idx numbers of these columns are the ones written into each row above, so a column added
    // or moved here must be changed there too.
    return "OK\t1\t1\t<Replies><Columns><C Name=\"AId\" Idx=\"0\" Ferlon=\"1\"/><C Name=\"QId\" Idx=\"1\" "
           "Ferlon=\"1\"/><C Name=\"DateEnvoi\" Idx=\"2\" Ferlon=\"1\"/><C Name=\"ValidationStatus\" "
           "Idx=\"3\" "
           "Ferlon=\"1\"/><C Name=\"ValidationTime\" Idx=\"4\" Ferlon=\"1\"/><C Name=\"Store\" Idx=\"5\" "
           "T=\"System.String\" U=\"4\"/></Columns><Lines>" +
           lines + "</Lines><Entities>" + list + "</Entities></Replies>";
}

QString cardText(QListWidget* list, int row)
{
    // A row without a card widget gives an empty string, so the comparison fails and shows the
    // difference instead of crashing on a null pointer.
    auto* card = qobject_cast<KSUI::CampaignHistoryWidget*>(list->itemWidget(list->item(row)));
    return card ? card->nameLabel()->text() + QLatin1Char(' ') + card->dateLabel()->text() : QString();
}

QString cardStyle(QListWidget* list, int row)
{
    // Null is handled as in cardText.
    auto* card = qobject_cast<KSUI::CampaignHistoryWidget*>(list->itemWidget(list->item(row)));
    return card ? card->styleSheet() : QString();
}

} // namespace

class TestHistoryPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<KSTest::PagesFixture>();
        QVERIFY(m_fixture->start());
    }
    void cleanupTestCase() { m_fixture.reset(); }
    void init()
    {
        KSTest::StandInServer& server = m_fixture->server;
        // The tests count requests by code, so those of the test before must not be among them.
        server.clearLog();
        // Staff comes first here on purpose of the check in cardsInOrderAndColours, where Customer
        // survey is the first project in the combo: the server's order is not the one shown.
        server.script(1115,
                      "OK\t2\t<Projects><Project><Id>102</Id><Name>Staff</Name></Project><Project><Id>101"
                      "</Id><Name>Customer survey</Name></Project></Projects>");
        // These answers are keyed on the project id, so that each project gets its own models
        // under the same request code.
        server.scriptFor(
            1122, QStringLiteral("101"),
            CannedReply::text("OK\t2\t<Models><Model><MId>201</MId><Name>Visits</Name><ProjectId>101"
                              "</ProjectId></Model><Model><MId>202</MId><Name>Audits</Name>"
                              "<ProjectId>101</ProjectId></Model></Models>"));
        server.scriptFor(1122, QStringLiteral("102"),
                         CannedReply::text("OK\t1\t<Models><Model><MId>203</MId><Name>Staff survey</Name>"
                                           "<ProjectId>102</ProjectId></Model></Models>"));
        // Three publications of one model: 301 is open, 302 is closed, and 305 is a restitution
        // with the same statement date as 301. That shared date lets a test check that the two
        // need one request and that 305 adds no card.
        server.scriptFor(1124, QStringLiteral("201"),
                         CannedReply::text("OK\t3\t<Publications><P><Id>301</Id><ModelId>201</"
                                           "ModelId><DateArrete>2026-01-31</DateArrete>"
                                           "<DateExecution>2026-01-10T08:00:00</DateExecution><Status>0</"
                                           "Status></P><P><Id>302</Id><ModelId>201"
                                           "</ModelId><DateArrete>2026-02-28</"
                                           "DateArrete><DateExecution>2026-02-10T08:00:00</DateExecution>"
                                           "<Status>1</Status><ClosedTime>2026-03-05T12:00:00</ClosedTime></"
                                           "P><P><Id>305</Id><ModelId>201"
                                           "</ModelId><DateArrete>2026-01-31</DateArrete><Restitution>1</"
                                           "Restitution></P></Publications>"));
        // 303 was closed on 1 February and 302 on 5 March, so among the closed cards 303 has to
        // come first. 304 is open, with the newest execution date of the project.
        server.scriptFor(
            1124, QStringLiteral("202"),
            CannedReply::text(
                "OK\t2\t<Publications><P><Id>303</Id><ModelId>202</ModelId><DateArrete>2026-03-31</"
                "DateArrete>"
                "<DateExecution>2026-03-01T08:00:00</DateExecution><Status>1</"
                "Status><ClosedTime>2026-02-01T12:00:00"
                "</ClosedTime></P><P><Id>304</Id><ModelId>202</ModelId><DateArrete>2026-04-30</DateArrete>"
                "<DateExecution>2026-04-01T08:00:00</DateExecution><Status>0</Status></P></Publications>"));
        // The only publication of the Staff project, given without status or execution date; its
        // history is a single card.
        server.scriptFor(
            1124, QStringLiteral("203"),
            CannedReply::text("OK\t1\t<Publications><P><Id>306</Id><ModelId>203</ModelId><DateArrete>"
                              "2026-06-30</DateArrete></P></Publications>"));
        // The replies are keyed on the statement date as the request sends it, with a midnight
        // time, though the publications above give the day alone. The date is enough to tell them
        // apart, since only 301 and 305 share one and they have the same model.
        const auto reply = [&](const char* date, const QList<QList<Rec>>& entities) {
            server.scriptFor(1128, QString::fromLatin1(date), CannedReply::text(myAnswers(entities)));
        };
        // Validated first, then a newer waiting reply: still green.
        reply("2026-01-31T00:00:00",
              {{{801, "2026-01-12T10:00:00", 1, "2026-02-01T09:00:00"}, {806, "2026-02-10T10:00:00", 0, ""}},
               {{802, "2026-01-14T10:00:00", 0, ""}}});
        // The latest reply that is no draft was invalidated: red.
        reply("2026-02-28T00:00:00",
              {{{803, "2026-03-01T10:00:00", 2, ""}, {808, "2026-03-02T10:00:00", 3, ""}}});
        // Drafts only.
        reply("2026-03-31T00:00:00", {{{804, "2026-03-03T10:00:00", 3, ""}}});
        // A waiting reply to the open publication 304: blue, and first in the list.
        reply("2026-04-30T00:00:00", {{{805, "2026-04-03T10:00:00", 0, ""}}});
        // For project 102, so it must not turn up among the cards of project 101.
        reply("2026-06-30T00:00:00", {{{809, "2026-06-03T10:00:00", 1, "2026-06-04T10:00:00"}}});
        // Last, once the answers are scripted. Each login builds a vault, so the pointer has to be
        // taken again for every test, and so do the projects read from it.
        m_vault = m_fixture->login(4);
        m_vault->pullProjects();
        QTRY_VERIFY_WITH_TIMEOUT(m_vault->projects().size() == 2, 10000);
    }

    void cardsInOrderAndColours()
    {
        // The page is shown before it gets its project, and setProject alone then fills the list.
        // The tests that keep their page hidden call refresh or buildHistory themselves.
        KSUI::HistoryPage page;
        page.resize(900, 600);
        page.show();
        page.setProject(m_vault->projects().value(101));
        QListWidget* list = page.historyList();
        // A card stands for an entity, not a publication: one for 304, two for 301, one for 303
        // and one for 302.
        QCOMPARE(list->count(), 5);
        // Opened publications first: waiting entities, newest execution first,
        // then validated ones; closed ones by closing time.
        QCOMPARE((QStringList{cardText(list, 0), cardText(list, 1), cardText(list, 2), cardText(list, 3),
                              cardText(list, 4)}),
                 (QStringList{"Audits 30/04/2026", "Visits 31/01/2026", "Visits 31/01/2026",
                              "Audits 31/03/2026", "Visits 28/02/2026"}));
        // The literal below pins the style once, so the two blue rows can be compared with this
        // variable.
        const QString blue = KSUI::CampaignHistoryWidget::styleSheetFor(0);
        QCOMPARE(blue, QStringLiteral("QFrame#CampaignHistoryWidget { border: 1px solid #63B7C8; background: "
                                      "#D5F2F8; margin: 5px;  border-radius: 5px; }"));
        QCOMPARE(cardStyle(list, 0), blue);
        QCOMPARE(cardStyle(list, 1), blue);
        // The entity with 801 and 806. It was validated on 1 February, and the waiting reply sent
        // on 10 February does not take it back to blue.
        QCOMPARE(cardStyle(list, 2),
                 QStringLiteral("QFrame#CampaignHistoryWidget { border: 1px solid #78C094; "
                                "background: #E1F5E9; margin: 5px;  border-radius: 5px; }"));
        // Its only reply, 804, is a draft, which gives a colour of its own.
        QCOMPARE(cardStyle(list, 3),
                 QStringLiteral("QFrame#CampaignHistoryWidget { border: 1px solid #875425; "
                                "background: #EBC77D; margin: 5px;  border-radius: 5px; }"));
        // Reply 808 is newer than 803 but is a draft, so it is passed over and the invalidated 803
        // decides.
        QCOMPARE(cardStyle(list, 4),
                 QStringLiteral("QFrame#CampaignHistoryWidget { border: 1px solid red; "
                                "background: #E27170; margin: 5px;  border-radius: 5px; }"));
        // One request per model and statement date: the restitution of 31/01 shares its campaign's.
        const QList<QStringList> requests = m_fixture->paramsOf(1128);
        // The project's statement dates are 31/01, 28/02, 31/03 and 30/04.
        QCOMPARE(requests.size(), 4);
        // paramsOf drops the code and the token, so the list starts with the model id and the
        // statement date.
        QVERIFY(requests.contains(QStringList{"201", "2026-01-31T00:00:00", "0", "0", "0"}));
        // The combo follows setProject, without a choice by the user.
        QCOMPARE(page.projectCombo()->currentText(), QStringLiteral("Customer survey"));
        QCOMPARE(page.projectCombo()->itemText(0), QStringLiteral("Select project"));
        QCOMPARE(page.projectCombo()->itemText(1), QStringLiteral("Customer survey"));
        QVERIFY(KSTest::saveHistoryScreenshot(&page, QStringLiteral("history_test")));
    }

    // A total order, whatever the publications' statuses: a stable sort is safe on it.
    void orderIsStrictAndWeak()
    {
        std::vector<KSUI::HistoryEntry> entries;
        // The seed is fixed and the sequence of mt19937 is set by the standard, so a failure comes
        // back with the same entries on the next run.
        std::mt19937 random(7);
        const QDateTime base(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
        for (int i = 0; i < 60; ++i) {
            KSUI::HistoryEntry e;
            // The cast comes before the subtraction: the generator's values are unsigned, and 0 -
            // 1 would otherwise wrap to a huge number instead of giving -1.
            e.publicationStatus = qint8(int(random() % 4) - 1); // -1, 0, 1, 2
            // Only three possible days, and no date at all in about one case of three. Such narrow
            // ranges make ties and missing values frequent, and these are what can upset an
            // ordering.
            e.closedTime = random() % 3 ? base.addDays(int(random() % 3)) : QDateTime();
            e.executionDate = random() % 4 ? base.addDays(int(random() % 3)) : QDateTime();
            KS::ReplyRecord r;
            // One reply in five or so has the id 0; the others run from 800 to 859 and differ from
            // entry to entry.
            r.answerId = random() % 5 ? 800 + i : 0;
            r.validationStatus = qint8(random() % 4);
            r.validationTime = random() % 3 ? base.addDays(int(random() % 3)) : QDateTime();
            r.answerSentDate = base.addDays(int(random() % 5));
            // About one entry in six keeps an empty record list, so the comparison must also cope
            // with an entity that has no reply.
            if (random() % 6)
                e.entity.records.push_back(r);
            entries.push_back(e);
        }
        const auto less = KSUI::historyEntryLessThan;
        // Every triple is tried, 60 * 60 * 60 = 216,000 of them, so more entries soon make the
        // test slow.
        for (const auto& a : entries) {
            // No entry comes before itself. The standard sorts have undefined behaviour with a
            // comparison that breaks this or the rules below.
            QVERIFY(!less(a, a));
            for (const auto& b : entries) {
                if (less(a, b))
                    QVERIFY(!less(b, a));
                // Neither comes first, so a stable sort leaves the two in the order it found them.
                const bool equivalentAB = !less(a, b) && !less(b, a);
                for (const auto& c : entries) {
                    // Order carries over: a before b and b before c puts a before c.
                    if (less(a, b) && less(b, c))
                        QVERIFY(less(a, c));
                    // Ties carry over too. Were a tied with b and b with c while a came before c,
                    // the result of a sort would depend on the order of its input.
                    if (equivalentAB && !less(b, c) && !less(c, b))
                        QVERIFY(!less(a, c) && !less(c, a));
                }
            }
        }
    }

    void noProjectGivesAnEmptyList()
    {
        KSUI::HistoryPage page;
        // Both spies are set before the first call, so a signal sent by setProject would be
        // counted as well.
        QSignalSpy started(&page, &KSUI::BasePage::startRefresh);
        QSignalSpy finished(&page, &KSUI::BasePage::finishRefresh);
        page.setProject(nullptr);
        page.refresh(false);
        QCOMPARE(page.historyList()->count(), 0);
        // Entry 0 is the "Select project" line, which carries the id 0 and stands for no project.
        QCOMPARE(page.projectCombo()->currentIndex(), 0);
        QCOMPARE(page.projectCombo()->currentData().toInt(), 0);
        // The signals come as a pair even when there is nothing to build, so whoever waits for the
        // end of a refresh gets it.
        QCOMPARE(started.count(), 1);
        QCOMPARE(finished.count(), 1);
        // Without a project the server is not asked for replies.
        QCOMPARE(m_fixture->paramsOf(1128).size(), 0);
    }

    void choosingAProjectBuildsItsHistory()
    {
        KSUI::HistoryPage page;
        // This first build has no project, yet it counts; the choice below is therefore build 2.
        page.refresh(false);
        QCOMPARE(page.buildCount(), 1);
        const int row = page.projectCombo()->findData(QVariant::fromValue<qint64>(102));
        // Greater than 0 rules out two cases at once: -1 when the id is not found, and the "Select
        // project" entry.
        QVERIFY(row > 0);
        // Changing the index builds the history before it returns, as the count and the list are
        // read right after.
        page.projectCombo()->setCurrentIndex(row);
        QCOMPARE(page.buildCount(), 2);
        QCOMPARE(page.historyList()->count(), 1);
        QCOMPARE(cardText(page.historyList(), 0), QStringLiteral("Staff survey 30/06/2026"));
    }

    // The main window's show: setProject, the switch's refresh, the popup hidden; one build.
    void oneBuildPerShow()
    {
        KsMainWindow window;
        window.resize(1200, 800);
        window.show();
        window.onShowHistory(m_vault->projects().value(101));
        auto* page = qobject_cast<KSUI::HistoryPage*>(window.currentPage());
        QVERIFY(page);
        QCOMPARE(page->buildCount(), 1);
        // One full round for the four statement dates; a second build would bring this to eight.
        QCOMPARE(m_fixture->paramsOf(1128).size(), 4);
        QCOMPARE(page->historyList()->count(), 5);
        QVERIFY(!page->conversation()->isPopupVisible());
        // Shown again for another project while it is the current page.
        window.onShowHistory(m_vault->projects().value(102));
        // The page was already current, so no switch takes place, and still the show adds exactly
        // one build.
        QCOMPARE(page->buildCount(), 2);
        QCOMPARE(page->historyList()->count(), 1);
    }

    void aBuildRequestedDuringABuildRunsAfterIt()
    {
        KSUI::HistoryPage page;
        KS::CKsProject* customers = m_vault->projects().value(101);
        m_vault->pullModels(customers, false);
        // This build has no project and comes before the spies and the starting count, so it is
        // not part of what is checked.
        page.refresh(false);
        QSignalSpy started(&page, &KSUI::BasePage::startRefresh);
        QSignalSpy finished(&page, &KSUI::BasePage::finishRefresh);
        page.setProject(customers);
        const int staff = page.projectCombo()->findData(QVariant::fromValue<qint64>(102));
        // Fires inside the build's first wait for the server.
        QTimer::singleShot(0, &page, [&] { page.projectCombo()->setCurrentIndex(staff); });
        // Read after setProject, so that only the builds from buildHistory on are counted.
        const int before = page.buildCount();
        // Returns once both builds are over: the interrupted one for project 101 and the one for
        // 102 that was asked for meanwhile.
        page.buildHistory();
        QCOMPARE(page.buildCount(), before + 2);
        // The later choice wins; the build under way must not bring back the project it began
        // with.
        QCOMPARE(page.currentProject(), m_vault->projects().value(102));
        QCOMPARE(page.historyList()->count(), 1);
        QCOMPARE(cardText(page.historyList(), 0), QStringLiteral("Staff survey 30/06/2026"));
        // Compared with each other rather than with a number: each start needs its finish, also
        // when a build is cut short.
        QCOMPARE(started.count(), finished.count());
        // The first build stopped after its first request.
        QCOMPARE(m_fixture->paramsOf(1128).size(), 2);
    }

    void failedExchangeShowsNothing()
    {
        // The general answer is replaced here and the one for 31 January on the next line, as init
        // scripted that date under its own key.
        m_fixture->server.script(1128, {CannedReply::close()});
        m_fixture->server.scriptFor(1128, QStringLiteral("2026-01-31T00:00:00"), CannedReply::close());
        KSUI::HistoryPage page;
        QSignalSpy finished(&page, &KSUI::BasePage::finishRefresh);
        page.setProject(m_vault->projects().value(101));
        page.refresh(false);
        // No card at all, not a partly filled list.
        QCOMPARE(page.historyList()->count(), 0);
        // The finish signal comes after a failure too, so the refresh does not stay open.
        QCOMPARE(finished.count(), 1);
        // The server outlives this test, and init scripts this code by date only, so the general
        // answer has to be replaced here.
        m_fixture->server.script(1128, QByteArray("OK\t0\t0\t<Replies/>"));
    }

    void doubleClickOpensTheConversation()
    {
        KSUI::HistoryPage page;
        page.resize(900, 600);
        page.show();
        page.setProject(m_vault->projects().value(101));
        QListWidget* list = page.historyList();
        QCOMPARE(list->count(), 5);
        // Row 2 is the validated entity of 31/01, with the replies 801 and 806, hence the two
        // entries in the conversation below.
        page.onItemDoubleClicked(list->item(2));
        // The list is disabled while the conversation is open, so no other card can be opened
        // behind it. hideConversation has to enable it again.
        QVERIFY(!list->isEnabled());
        QVERIFY(page.conversation()->isPopupVisible());
        QCOMPARE(page.conversation()->conversationWidget()->count(), 2);
        page.hideConversation();
        QVERIFY(list->isEnabled());
        QVERIFY(!page.conversation()->isPopupVisible());
    }

private:
    std::unique_ptr<KSTest::PagesFixture> m_fixture;
    // Not owned: the vault belongs to the application object. It is set again by each init, and
    // the fixture's destructor deletes what it points to.
    KS::DataVault* m_vault = nullptr;
};

// The application object is created first; the fixture and the vault are reached through it.
KS_PAGES_TEST_MAIN(TestHistoryPage)
#include "tst_history_page.moc"
