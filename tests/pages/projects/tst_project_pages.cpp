// Project cards, the home project list and the projects page against the
// loopback stand-in: order, one card per project, pictures, menus per privilege,
// filtering, expanding, the publication table and its double click, and a list
// answer arriving while a card's delete flow waits.
#include "pages/pages_fixture.h"

#include "app/pages/home_lists.h"
#include "app/pages/home_page.h"
#include "model/project/ks_project.h"
#include "pages/projects/expandable_project_widget.h"
#include "pages/projects/project_image_widget.h"
#include "pages/projects/project_list_page.h"
#include "pages/projects/project_table_model.h"
#include "pages/projects/project_widget.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

using KSTest::CannedReply;

namespace {

// An answer is a status, a count and the XML, parted by tabs. The ids run 101, 102, 103 while the
// names sort as Lab results, Marketing, Sales, so a list in name order cannot be mistaken for one
// left in server order. Project 102 is the one without manager rights, and its picture index 17
// lies just past the top of the accepted range.
const QByteArray kThreeProjects =
    "OK\t3\t<Projects>"
    "<Project><Id>101</Id><Name>Sales</Name><HasManagerRights>1</HasManagerRights><ImageIndex>13</"
    "ImageIndex></Project>"
    "<Project><Id>102</Id><Name>Lab "
    "results</Name><HasManagerRights>0</HasManagerRights><ImageIndex>17</ImageIndex></Project>"
    "<Project><Id>103</Id><Name>Marketing</Name><HasManagerRights>1</HasManagerRights><ImageIndex>8</"
    "ImageIndex></Project>"
    "</Projects>";
// The same list without project 103 (Marketing). Tests script it after a first fill to play a
// deletion on the server. Project 102 has no ImageIndex element at all here.
const QByteArray kTwoProjects =
    "OK\t2\t<Projects>"
    "<Project><Id>101</Id><Name>Sales</Name><HasManagerRights>1</HasManagerRights><ImageIndex>13</"
    "ImageIndex></Project>"
    "<Project><Id>102</Id><Name>Lab results</Name><HasManagerRights>0</HasManagerRights></Project>"
    "</Projects>";

// Answers modal windows from a timer while it lives: `answer` returns true once
// it closed the window.
class BoxAnswerer
{
public:
    // A modal box holds its caller inside a nested event loop, so the test cannot click after the
    // call that opens it. The answerer has to exist before that call, and its timer then fires
    // inside the box's own loop.
    explicit BoxAnswerer(std::function<bool(QWidget*)> answer) : m_answer(std::move(answer))
    {
        // The connection has no context object, but its sender is a member of this object, so it
        // ends together with the `this` that the lambda captures.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget())
                m_answer(modal);
        });
        // The timer repeats until the object dies. The callback may therefore run many times, also
        // for a window it does not recognise or does not want to close yet.
        m_timer.start(10);
    }

private:
    std::function<bool(QWidget*)> m_answer;
    // Declared after m_answer, so it is destroyed first and no timeout can reach a callback that
    // is already gone.
    QTimer m_timer;
};

// A list answer of n projects whose names sort in the reverse order of their ids.
QByteArray manyProjects(int n)
{
    // With n = 150, the first entry is id 1000 named "Project 0150" and the last is id 1149 named
    // "Project 0001". Padding to four digits makes text order equal number order up to 9999.
    // Manager rights alternate between 0 and 1, and the picture index cycles through 1 to 16.
    QByteArray xml = "OK\t" + QByteArray::number(n) + "\t<Projects>";
    for (int i = 0; i < n; ++i)
        xml += "<Project><Id>" + QByteArray::number(1000 + i) + "</Id><Name>Project " +
               QByteArray::number(n - i).rightJustified(4, '0') + "</Name><HasManagerRights>" +
               QByteArray::number(i % 2) + "</HasManagerRights><ImageIndex>" +
               QByteArray::number(1 + i % 16) + "</ImageIndex></Project>";
    return xml + "</Projects>";
}

// Counts the row size computations of a list: each layout of a list asks the
// size of every row.
class CountingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Counts the call and then gives the normal size, so the layout under test is the same as
        // without the counter. The counter is mutable because sizeHint is const.
        ++sizeQueries;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    mutable int sizeQueries = 0;
};

// Reads the rows in list order, hidden ones included, so a filter does not change the result.
QStringList itemTexts(const QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

// Finds a card by its row's text; the first match wins. The result is null when no row has that
// name, and also when the row exists but carries no card of this type.
KSUI::ProjectWidget* homeCard(const QListWidget& list, const QString& name)
{
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i)->text() == name)
            return qobject_cast<KSUI::ProjectWidget*>(list.itemWidget(list.item(i)));
    }
    return nullptr;
}

} // namespace

// One fixture serves the whole run, while init() scripts the answers again before each test and
// each data row. A test can thus replace an answer without changing what the next one gets.
class TestProjectPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<KSTest::PagesFixture>();
        // A failure here makes Qt Test skip the test functions, so they can use m_fixture without
        // checking it.
        QVERIFY(m_fixture->start());
    }
    void cleanupTestCase() { m_fixture.reset(); }
    void init()
    {
        KSTest::StandInServer& server = m_fixture->server;
        // The request log is emptied too, so counts such as the number of 1118 requests belong to
        // the current test alone.
        server.clearLog();
        // Tests that need another project list replace the 1115 answer before the pull that should
        // see it.
        server.script(1115, kThreeProjects);
        server.script(1125, kThreeProjects);
        server.script(1118, "OK");
        // The models are scripted per project id: 101 has models 201 and 202, 102 has none, and
        // 103 has model 203 with no publication.
        server.scriptFor(
            1122, QStringLiteral("101"),
            CannedReply::text("OK\t2\t<Models><Model><MId>201</MId><Name>Visits</Name><ProjectId>101"
                              "</ProjectId><NbPublications>1</NbPublications></Model><Model><MId>202</MId>"
                              "<Name>Orders</Name><ProjectId>101</ProjectId><NbPublications>1"
                              "</NbPublications></Model></Models>"));
        server.scriptFor(1122, QStringLiteral("102"), CannedReply::text("OK\t0\t<Models/>"));
        // Model 203 reports zero publications and no 1124 answer is scripted for it, so the
        // Marketing card has to finish loading without one.
        server.scriptFor(
            1122, QStringLiteral("103"),
            CannedReply::text("OK\t1\t<Models><Model><MId>203</MId><Name>Ads</Name><ProjectId>103"
                              "</ProjectId><NbPublications>0</NbPublications></Model></Models>"));
        // Publications 301 and 302 share a date, so the date cannot settle their order. 301 has
        // Restitution 0 and a reply count, 302 has Restitution 1 and a read count: these are the
        // two cases of the table's last column and of the double click.
        server.scriptFor(
            1124, QStringLiteral("201"),
            CannedReply::text("OK\t2\t<Publications><P><Id>301</Id><ModelId>201</ModelId><DateArrete>"
                              "2026-01-31</DateArrete><NbQstSent>10</NbQstSent><NbQstReponse>4"
                              "</NbQstReponse><Restitution>0</Restitution></P><P><Id>302</Id><ModelId>201"
                              "</ModelId><DateArrete>2026-01-31</DateArrete><NbQstSent>8</NbQstSent>"
                              "<NbQstRead>3</NbQstRead><Restitution>1</Restitution></P></Publications>"));
        // The one publication of model 202. It brings the Sales table to 2 + 1 = 3 rows and gives
        // the table a row whose model id differs from the others.
        server.scriptFor(
            1124, QStringLiteral("202"),
            CannedReply::text("OK\t1\t<Publications><P><Id>303</Id><ModelId>202</ModelId><DateArrete>"
                              "2026-02-28</DateArrete><NbQstSent>5</NbQstSent><NbQstReponse>5"
                              "</NbQstReponse><Restitution>0</Restitution></P></Publications>"));
    }

    // The home list: cards sorted by name, one per project after two updates,
    // "Templates" only with the manager right, a double click anywhere on a card.
    void homeListSortedOneCardPerProject()
    {
        KS::DataVault* vault = m_fixture->login(4);
        KSUI::ProjectList list;
        list.resize(600, 800);
        list.refresh(true);
        QTRY_COMPARE_WITH_TIMEOUT(list.count(), 3, 10000);
        // A second update from the server and one from the cache.
        QSignalSpy updated(vault, &KS::DataVault::projectListUpdated);
        // The spy is in place before the request goes out, so the answer's signal cannot slip past
        // it.
        list.refresh(true);
        // The list already holds three rows, so waiting for the count would pass at once. The
        // signal is what shows that the second answer came in.
        QVERIFY(updated.wait(10000));
        list.refresh(false);
        QCOMPARE(list.count(), 3);
        QCOMPARE(itemTexts(list), (QStringList{"Lab results", "Marketing", "Sales"}));
        // Three rows with three cards between them: a repeated update has neither added rows nor
        // left one without its widget.
        int cards = 0;
        for (int i = 0; i < list.count(); ++i)
            cards += qobject_cast<KSUI::ProjectWidget*>(list.itemWidget(list.item(i))) ? 1 : 0;
        QCOMPARE(cards, 3);
        // The button exists for Sales, whose HasManagerRights is 1. For Lab results, with 0, the
        // getter returns null.
        QVERIFY(homeCard(list, "Sales")->templatesButton());
        QVERIFY(!homeCard(list, "Lab results")->templatesButton());

        QSignalSpy publications(&list, &KSUI::ProjectList::shouldGoToPublications);
        // The list's own signal is emitted instead of a mouse event, so this checks how the list
        // passes it on, not where the click lands. Row 0 is Lab results after the sort.
        emit list.itemDoubleClicked(list.item(0));
        QCOMPARE(publications.count(), 1);
        QCOMPARE(publications.at(0).at(0).value<KS::CKsProject*>()->name(), QStringLiteral("Lab results"));
        KSTest::savePageScreenshot(&list, QStringLiteral("home_project_cards"));
    }

    void categoryPictures()
    {
        for (int index = 1; index <= 16; ++index) {
            const QImage image = KSUI::ProjectImageWidget::categoryImage(index);
            QVERIFY2(!image.isNull(), qPrintable(QString::number(index)));
            // Copies of a QImage share a cache key until one is changed. Equal keys from two calls
            // mean the picture was kept and not loaded a second time.
            QCOMPARE(KSUI::ProjectImageWidget::categoryImage(index).cacheKey(), image.cacheKey());
        }
        // An index read outside 0 to 16 is stored as 0: the project's own picture; without
        // one (as a respondent's project list gives it), the default picture, never a blank.
        KS::DataVault* vault = m_fixture->login(4);
        // The pull returns before its answer is in. The wait that follows runs the event loop
        // until the vault holds the three projects, keyed by id.
        vault->pullProjects();
        QTRY_COMPARE_WITH_TIMEOUT(vault->projects().size(), 3, 10000);
        KS::CKsProject* lab = vault->projects().value(102);
        // The scripted index was 17, one above the range, and it comes out as 0.
        QCOMPARE(lab->imageIndex(), 0);
        KSUI::ProjectImageWidget labPicture(lab);
        QVERIFY(!KSUI::ProjectImageWidget::categoryImage(0).isNull());
        QCOMPARE(labPicture.image().cacheKey(), KSUI::ProjectImageWidget::categoryImage(0).cacheKey());
        // A picture widget without a project has to work as well, and it falls back to the same
        // default picture.
        KSUI::ProjectImageWidget noProject(nullptr);
        QCOMPARE(noProject.image().cacheKey(), KSUI::ProjectImageWidget::categoryImage(0).cacheKey());
        KSUI::ProjectImageWidget salesPicture(vault->projects().value(101));
        QCOMPARE(salesPicture.image().cacheKey(), KSUI::ProjectImageWidget::categoryImage(13).cacheKey());
    }

    void cardMenuPerPrivilege_data()
    {
        // The menu starts at privilege 3: the rows 0, 1 and 2 get none, although 2 is a manager.
        QTest::addColumn<int>("privilege");
        QTest::addColumn<bool>("menu");
        QTest::newRow("plain user") << 0 << false;
        QTest::newRow("privilege 1") << 1 << false;
        QTest::newRow("manager 2") << 2 << false;
        QTest::newRow("privilege 3") << 3 << true;
        QTest::newRow("administrator") << 4 << true;
        // With -1 the menu is offered, so an unknown user is not treated like privilege 0.
        QTest::newRow("no user known") << -1 << true;
    }
    void cardMenuPerPrivilege()
    {
        QFETCH(int, privilege);
        QFETCH(bool, menu);
        m_fixture->login(privilege);
        // The card is given a pointer to this local project. Declared first, the project is
        // destroyed after the card.
        KS::CKsProject project(101, QStringLiteral("Sales"), QString(), QImage(), 13);
        KSUI::ProjectWidget card(&project);
        // The menu is made without a parent, so the test owns it and the unique_ptr deletes it. A
        // null result means that this user gets no menu.
        std::unique_ptr<QMenu> shown(card.createMenu(nullptr));
        QCOMPARE(bool(shown), menu);
        if (shown) {
            QCOMPARE(shown->actions().size(), 2);
            QCOMPARE(shown->actions().at(0)->text(), QStringLiteral("Edit"));
            QCOMPARE(shown->actions().at(1)->text(), QStringLiteral("Delete"));
        }
    }

    // Names from the server are shown as typed, never as markup.
    void serverTextIsPlain()
    {
        m_fixture->login(4);
        // The name holds both tags and an entity. Read as rich text it would show a bold "R&D" and
        // an image in place of the typed characters.
        const QString name = QStringLiteral("<b>R&amp;D</b> <img src=\"x\">");
        KS::CKsProject project(104, name, QString(), QImage(), 1);
        KSUI::ProjectWidget card(&project);
        // The format is what decides the display: QLabel::text() gives back the string it was set
        // to, whether or not the label renders it as markup.
        QCOMPARE(card.nameLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(card.nameLabel()->text(), name);
    }

    // No to the confirmation sends nothing; Yes sends the project's id.
    void deleteAsksThenSendsTheId()
    {
        m_fixture->login(4);
        KS::CKsProject project(101, QStringLiteral("Sales"), QString(), QImage(), 13);
        KSUI::ProjectWidget card(&project);
        QSignalSpy refresh(&card, &KSUI::ProjectCardBase::refreshRequest);
        {
            // The inner block ends this answerer before the second round, so its No cannot reach
            // the box that is meant to get a Yes.
            BoxAnswerer no([](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (box)
                    box->button(QMessageBox::No)->click();
                return box != nullptr;
            });
            card.deleteProject();
        }
        // After No there is neither a command on the server nor a request to refresh the list.
        QCOMPARE(m_fixture->server.requestsOf(1118).size(), 0);
        QCOMPARE(refresh.count(), 0);
        QString title;
        {
            BoxAnswerer yes([&title](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (box) {
                    // The title is copied before the click, because the click closes the box and
                    // the test looks at the title after deleteProject() has returned.
                    title = box->windowTitle();
                    box->button(QMessageBox::Yes)->click();
                }
                return box != nullptr;
            });
            card.deleteProject();
        }
        QCOMPARE(title, QStringLiteral("Delete project"));
        // The outer list holds one entry per request and the inner one its parameters: a single
        // request with the single parameter 101. It is read without waiting, so the command has to
        // be through when deleteProject() returns.
        QCOMPARE(m_fixture->paramsOf(1118), (QList<QStringList>{{QStringLiteral("101")}}));
        QCOMPARE(refresh.count(), 1);
    }

    // A project list that drops the project arrives while the card's
    // confirmation box waits: the card goes by deferred deletion, its handler
    // ends without touching it, and the command carries the id taken before.
    void listAnswerDuringDeleteLeavesNoStaleCard()
    {
        KS::DataVault* vault = m_fixture->login(4);
        KSUI::ProjectList list;
        list.resize(600, 800);
        list.show();
        list.refresh(true);
        QTRY_COMPARE_WITH_TIMEOUT(list.count(), 3, 10000);
        // A QPointer turns null when its object is deleted, so the test can watch the card and its
        // project go without holding a dangling pointer.
        QPointer<KSUI::ProjectWidget> card = homeCard(list, "Marketing");
        QVERIFY(card);
        QPointer<KS::CKsProject> project = card->project();

        // The shorter list is scripted before the pull, so the answer to that pull is the one that
        // drops Marketing.
        m_fixture->server.script(1115, kTwoProjects);
        bool listArrived = false;
        // The lambda writes to a local variable of this test while the vault lives on after it, so
        // the connection has to be cut before the test returns. No check that could return early
        // stands between here and the disconnect.
        connect(vault, &KS::DataVault::projectListUpdated, this, [&] { listArrived = true; });
        vault->pullProjects();
        BoxAnswerer driver([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // Until the new list is in, the box stays open and the next tick tries again. This
            // forces the order under test: box open, list replaced, then Yes.
            if (!box || !listArrived)
                return false;
            box->button(QMessageBox::Yes)->click();
            return true;
        });
        card->deleteProject();
        disconnect(vault, nullptr, this, nullptr);
        QVERIFY(listArrived);
        // The project has to be gone as soon as deleteProject() returns. The request below still
        // carries 103, which can no longer be read from the project at that point.
        QVERIFY(!project);
        QCOMPARE(m_fixture->paramsOf(1118), (QList<QStringList>{{QStringLiteral("103")}}));
        // Deferred deletion needs a running event loop, which the polling macro provides, so the
        // card is waited for and not checked once.
        QTRY_VERIFY_WITH_TIMEOUT(!card, 5000);
        QCOMPARE(itemTexts(list), (QStringList{"Lab results", "Sales"}));
        for (int i = 0; i < list.count(); ++i) {
            auto* rest = qobject_cast<KSUI::ProjectWidget*>(list.itemWidget(list.item(i)));
            // The remaining cards must still have a project after the list was replaced under
            // them.
            QVERIFY(rest && rest->project());
        }
    }

    void projectsPageFilter()
    {
        m_fixture->login(4);
        KSUI::ProjectListPage page;
        page.resize(1200, 800);
        page.refresh(true);
        QTRY_COMPARE_WITH_TIMEOUT(page.cardList()->count(), 3, 10000);
        QCOMPARE(itemTexts(*page.cardList()), (QStringList{"Lab results", "Marketing", "Sales"}));
        // The match is made inside the name and not just at its start: "ab" is found in "Lab
        // results", but in neither "Marketing" nor "Sales". Rows that do not match are hidden, not
        // removed, so the row numbers stay as they were.
        QTest::keyClicks(page.filterEdit(), QStringLiteral("ab"));
        QCOMPARE(page.cardList()->item(0)->isHidden(), false); // Lab results
        QCOMPARE(page.cardList()->item(1)->isHidden(), true);
        QCOMPARE(page.cardList()->item(2)->isHidden(), true);
        // A rebuild keeps the filter in force, with one card per project.
        page.refresh(true);
        QTRY_COMPARE_WITH_TIMEOUT(page.cardList()->count(), 3, 10000);
        page.refresh(false);
        QCOMPARE(page.cardList()->count(), 3);
        // Sales is still hidden after the updates, although the text in the filter field was not
        // typed again.
        QCOMPARE(page.cardList()->item(2)->isHidden(), true);
        page.filterEdit()->clear();
        // An empty text matches each name, so the three rows come back.
        page.filterCards(QString());
        for (int i = 0; i < 3; ++i)
            QVERIFY(!page.cardList()->item(i)->isHidden());
    }

    // The card's table fills once the awaited models answered; rows in
    // ascending id order; double click and the navigation buttons.
    void projectsPageCardTableAndSignals()
    {
        m_fixture->login(4);
        KSUI::ProjectListPage page;
        page.resize(1200, 800);
        page.show();
        page.refresh(true);
        QTRY_COMPARE_WITH_TIMEOUT(page.cardList()->count(), 3, 10000);
        // Row 2 is Sales, as the cards are in name order.
        KSUI::ExpandableProjectWidget* sales = page.cardAt(2);
        QVERIFY(sales);
        // The count of 3 needs the project's models first and then the publications of both 201
        // and 202. Loading must be over the moment the rows are there.
        QTRY_COMPARE_WITH_TIMEOUT(sales->tableModel()->rowCount(), 3, 10000);
        QVERIFY(!sales->isLoading());
        KSUI::ProjectTableModel* model = sales->tableModel();
        QCOMPARE(model->columnCount(), 5);
        QCOMPARE(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Entities (Replies/Views)"));
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Visits"));
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("31/01/2026"));
        QCOMPARE(model->index(0, 4).data().toString(), QStringLiteral("10 (4)")); // campaign: replies
        QCOMPARE(model->index(1, 4).data().toString(), QStringLiteral("8 (3)"));  // restitution: reads
        // Column 0 carries the model id under Qt::UserRole. Row 1 is publication 302, which
        // belongs to model 201.
        QCOMPARE(model->index(1, 0).data(Qt::UserRole).toLongLong(), 201);
        QVERIFY(!model->index(0, 3).data().isValid()); // no launch action
        QVERIFY(!model->index(0, 0).data(Qt::DecorationRole).isNull());

        // A project whose models have no publication: an empty table at once.
        KSUI::ExpandableProjectWidget* marketing = page.cardAt(1);
        // The table is empty before the models arrive as well, so the test first waits for the
        // model list. Only then does a row count of 0 say something.
        QTRY_VERIFY_WITH_TIMEOUT(marketing->project()->models().size() == 1, 10000);
        QCOMPARE(marketing->tableModel()->rowCount(), 0);
        QVERIFY(!marketing->isLoading());

        QSignalSpy replies(&page, &KSUI::ProjectListPageBase::shouldGoToReplies);
        QSignalSpy restitution(&page, &KSUI::ProjectListPageBase::shouldGoToRestitution);
        // The slot is called directly with an index. Row 0 is publication 301 with Restitution 0
        // and goes to the replies; row 1 is 302 with Restitution 1 and goes to the restitution.
        // One signal on each spy shows that neither row raised both.
        sales->onTableDoubleClicked(model->index(0, 2));
        sales->onTableDoubleClicked(model->index(1, 2));
        QCOMPARE(replies.count(), 1);
        QCOMPARE(replies.at(0).at(0).value<KS::CKsPublication*>()->id(), 301);
        QCOMPARE(restitution.count(), 1);
        QCOMPARE(restitution.at(0).at(0).value<KS::CKsPublication*>()->id(), 302);
        // A row past the end does nothing.
        sales->onTableDoubleClicked(model->index(1, 2).sibling(7, 2));
        // Row 7 does not exist in a table of three rows, so the sum stays at 2.
        QCOMPARE(replies.count() + restitution.count(), 2);

        QSignalSpy messages(&page, &KSUI::ProjectListPageBase::shouldGoToMessages);
        QSignalSpy actions(&page, &KSUI::ProjectListPageBase::shouldGoToActions);
        QSignalSpy templates(&page, &KSUI::ProjectListPageBase::shouldGoToTemplates);
        // No row is selected yet, since calling the double click slot selects nothing. The signal
        // then carries 0 as its second argument in place of a model id.
        sales->messagesButton()->click();
        // Row 2 is publication 303 of model 202, so the actions signal must carry 202.
        sales->table()->selectRow(2);
        sales->actionsButton()->click();
        sales->templatesButton()->click();
        QCOMPARE(messages.at(0).at(1).toLongLong(), 0);
        QCOMPARE(actions.at(0).at(1).toLongLong(), 202);
        QCOMPARE(templates.at(0).at(0).value<KS::CKsProject*>()->id(), 101);

        // Expanding gives at least 200 pixels; collapsing gives 200 again.
        QListWidgetItem* item = page.cardList()->item(2);
        // expand() is a toggle: this call opens the card and the next one closes it.
        sales->expand();
        QVERIFY(sales->isExpanded());
        QCOMPARE(sales->expandButton()->text(), QStringLiteral("Show less"));
        // Three rows may fit into the normal height, so an open card is allowed to stay at exactly
        // 200 here.
        QVERIFY(item->sizeHint().height() >= 200);
        sales->expand();
        QCOMPARE(item->sizeHint(), QSize(0, 200));
        QCOMPARE(sales->expandButton()->text(), QStringLiteral("Show more"));
    }

    // "Show more" works only where rows are out of sight: on a card whose rows
    // all show it is off and a click changes nothing; with more rows than the
    // card shows it expands, and "Show less" gives the card's height back.
    void showMoreOnlyWhenRowsAreHidden_data()
    {
        // visits is the number of publications scripted for model 201. Model 202 adds one more, so
        // 2 gives three rows and 12 gives thirteen.
        QTest::addColumn<int>("visits");
        QTest::addColumn<bool>("useful");
        // clang-format off
        QTest::newRow("three rows")     << 2  << false;
        QTest::newRow("thirteen rows")  << 12 << true;
        // clang-format on
    }
    void showMoreOnlyWhenRowsAreHidden()
    {
        QFETCH(int, visits);
        QFETCH(bool, useful);
        // The ids start at 310, so twelve entries run from 310 to 321 and do not collide with 303
        // from the other model.
        QByteArray publications = "OK\t" + QByteArray::number(visits) + "\t<Publications>";
        for (int i = 0; i < visits; ++i)
            publications += "<P><Id>" + QByteArray::number(310 + i) +
                            "</Id><ModelId>201</ModelId><DateArrete>2026-01-31</DateArrete><NbQstSent>10"
                            "</NbQstSent><NbQstReponse>4</NbQstReponse><Restitution>0</Restitution></P>";
        // Replaces the answer that init() scripted for model 201, before the page asks for it.
        m_fixture->server.scriptFor(1124, QStringLiteral("201"),
                                    CannedReply::text(publications + "</Publications>"));
        m_fixture->login(4);
        KSUI::ProjectListPage page;
        page.resize(1200, 800);
        page.show();
        // Whether rows are out of sight depends on real sizes, so the window has to be on screen
        // before the button's state means anything.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.refresh(true);
        QTRY_COMPARE_WITH_TIMEOUT(page.cardList()->count(), 3, 10000);
        KSUI::ExpandableProjectWidget* sales = page.cardAt(2);
        QVERIFY(sales);
        QTRY_COMPARE_WITH_TIMEOUT(sales->tableModel()->rowCount(), visits + 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!sales->isLoading(), 10000);
        QPushButton* button = sales->expandButton();
        // The button's state is polled, as it may settle a little after the rows are in.
        QTRY_COMPARE_WITH_TIMEOUT(button->isEnabled(), useful, 10000);
        QListWidgetItem* item = page.cardList()->item(2);
        // Clicked as a user clicks it: a button that is off takes no click.
        button->click();
        QCOMPARE(sales->isExpanded(), useful);
        if (!useful) {
            QCOMPARE(button->text(), QStringLiteral("Show more"));
            // For the short table the click must leave the row's height untouched as well as the
            // button's text.
            QCOMPARE(item->sizeHint(), QSize(0, 200));
            return;
        }
        QCOMPARE(button->text(), QStringLiteral("Show less"));
        // With thirteen rows the normal height is not enough, so here an open card must be taller
        // than 200, not just equal to it.
        QVERIFY(item->sizeHint().height() > 200);
        // The button has to stay on while the card is open, even if no row is hidden any more;
        // otherwise the card could not be closed again.
        QVERIFY(button->isEnabled());
        button->click();
        QVERIFY(!sales->isExpanded());
        QCOMPARE(item->sizeHint(), QSize(0, 200));
        QCOMPARE(button->text(), QStringLiteral("Show more"));
        QVERIFY(button->isEnabled());
    }

    // Many projects on a shown page: the list lays its rows out about once,
    // not once per card, and the cards keep the name order and sit on their
    // rows.
    void manyCardsLaidOutOnce_data()
    {
        QTest::addColumn<bool>("home");
        QTest::newRow("home page") << true;
        QTest::newRow("projects page") << false;
    }
    void manyCardsLaidOutOnce()
    {
        QFETCH(bool, home);
        const int n = 150;
        KS::DataVault* vault = m_fixture->login(4);
        // Scripted before the page is made, because the home page already pulls the projects when
        // it opens.
        m_fixture->server.script(1115, manyProjects(n));
        std::unique_ptr<QWidget> page;
        QListWidget* list = nullptr;
        if (home) {
            auto* homePage = new KSUI::HomePage;
            page.reset(homePage);
            list = homePage->projectList();
        } else {
            auto* projectsPage = new KSUI::ProjectListPage;
            page.reset(projectsPage);
            list = projectsPage->cardList();
        }
        page->resize(1400, 900);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // The home page pulls the projects as it opens: that first fill ends first.
        if (home)
            QTRY_COMPARE_WITH_TIMEOUT(list->count(), n, 20000);
        // A view does not own its delegate, so the list is passed as the parent to delete it. The
        // delegate is installed after the home page's first fill, which keeps those layouts out of
        // the count.
        auto* delegate = new CountingDelegate(list);
        list->setItemDelegate(delegate);
        QSignalSpy updated(vault, &KS::DataVault::projectListUpdated);
        if (home)
            static_cast<KSUI::HomePage*>(page.get())->refresh(true);
        else
            static_cast<KSUI::ProjectListPage*>(page.get())->refresh(true);
        QVERIFY(updated.wait(20000));
        QCOMPARE(list->count(), n);
        // Lets a postponed layout run now, so that its size queries are counted. For n = 150 the
        // limit is 1500 queries, while a layout per card would come to about 11250.
        QApplication::processEvents();
        // A few layouts of the n rows in all (the page's own events count too),
        // never one per card: that was about n * n / 2 queries.
        QVERIFY2(delegate->sizeQueries <= 10 * n, qPrintable(QString::number(delegate->sizeQueries)));

        // Row 0 must be "Project 0001", which has id 1149 and came last in the answer, so the
        // check fails if the rows keep the server's order.
        for (int row = 0; row < n; ++row) {
            QListWidgetItem* item = list->item(row);
            QCOMPARE(item->text(), QStringLiteral("Project %1").arg(row + 1, 4, 10, QLatin1Char('0')));
            QWidget* card = list->itemWidget(item);
            QVERIFY(card);
            const KS::CKsProject* project =
                home ? qobject_cast<KSUI::ProjectWidget*>(card)->project()
                     : qobject_cast<KSUI::ExpandableProjectWidget*>(card)->project();
            QCOMPARE(project->name(), item->text());
            // The place of the card is compared for the first three rows, at the top of the list,
            // which has not been scrolled.
            if (row < 3)
                QCOMPARE(card->geometry(), list->visualItemRect(item));
        }
        KSTest::savePageScreenshot(page.get(), home ? QStringLiteral("home_many_projects")
                                                    : QStringLiteral("projects_page_many_projects"));
    }

    // A long list makes the cards of the rows in view only; the others come as
    // they scroll or filter into view, or when asked for, in the list's order.
    void longListMakesCardsAsRowsShow_data()
    {
        QTest::addColumn<bool>("home");
        QTest::newRow("home page") << true;
        QTest::newRow("projects page") << false;
    }
    void longListMakesCardsAsRowsShow()
    {
        QFETCH(bool, home);
        const int n = 600;
        m_fixture->login(4);
        m_fixture->server.script(1115, manyProjects(n));
        std::unique_ptr<QWidget> page;
        QListWidget* list = nullptr;
        KSUI::ProjectListPage* projectsPage = nullptr;
        if (home) {
            auto* homePage = new KSUI::HomePage;
            page.reset(homePage);
            list = homePage->projectList();
            // Here the refresh is asked for before the page is shown, so the answer may arrive
            // before or after the rows have a place on screen.
            homePage->refresh(true);
        } else {
            projectsPage = new KSUI::ProjectListPage;
            page.reset(projectsPage);
            list = projectsPage->cardList();
            projectsPage->refresh(true);
        }
        page->resize(1400, 900);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), n, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(list->itemWidget(list->item(0)), 10000);

        // Gives null for a missing card and for a widget of the wrong type, so the caller can
        // report the row and does not crash.
        const auto projectOf = [home](QWidget* card) -> const KS::CKsProject* {
            if (home)
                return qobject_cast<KSUI::ProjectWidget*>(card)
                           ? qobject_cast<KSUI::ProjectWidget*>(card)->project()
                           : nullptr;
            auto* expandable = qobject_cast<KSUI::ExpandableProjectWidget*>(card);
            return expandable ? expandable->project() : nullptr;
        };
        // Every row in view shows its own project's card in its place.
        const auto checkInView = [&]() {
            // visualItemRect() and the geometry of an item widget both use the viewport's
            // coordinates, so they can be compared directly.
            const QRect view = list->viewport()->rect();
            int shown = 0;
            for (int row = 0; row < n; ++row) {
                QListWidgetItem* item = list->item(row);
                const QRect rect = list->visualItemRect(item);
                if (item->isHidden() || !rect.intersects(view))
                    continue;
                QWidget* card = list->itemWidget(item);
                if (!card)
                    return QStringLiteral("row %1 in view without a card").arg(row);
                if (!projectOf(card) || projectOf(card)->name() != item->text())
                    return QStringLiteral("row %1 shows another project").arg(row);
                // The card must fill its row's rectangle exactly and be visible; a card that was
                // made but left in another place is reported.
                if (card->geometry() != rect || !card->isVisible())
                    return QStringLiteral("the card of row %1 is out of place").arg(row);
                ++shown;
            }
            // A view without rows would pass the loop with nothing checked, so it counts as a
            // failure. An empty string means that the rows in view are in order.
            return shown > 0 ? QString() : QStringLiteral("no row in view");
        };
        // Comparing the text instead of a bool puts the reason and the row number into the failure
        // message. It is polled because cards may come after the rows.
        QTRY_COMPARE_WITH_TIMEOUT(checkInView(), QString(), 10000);
        // The names are in place on all 600 rows, including those that have no card yet.
        for (int row = 0; row < n; ++row)
            QCOMPARE(list->item(row)->text(),
                     QStringLiteral("Project %1").arg(row + 1, 4, 10, QLatin1Char('0')));
        int made = 0;
        for (int row = 0; row < n; ++row)
            made += list->itemWidget(list->item(row)) ? 1 : 0;
        // Fewer than 150 of the 600 rows may have a card at this point.
        QVERIFY2(made < n / 4, qPrintable(QString::number(made)));
        QVERIFY(!list->itemWidget(list->item(n - 2)));

        // Scrolled to the end.
        list->scrollToBottom();
        QTRY_VERIFY_WITH_TIMEOUT(list->itemWidget(list->item(n - 2)), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(checkInView(), QString(), 10000);

        // Asked for: a card far from the view, made at once.
        if (projectsPage) {
            // Row 300 was skipped by the jump to the end, so it has no card until cardAt() makes
            // one. The checks that follow do not wait, so the card must be in the list when the
            // call returns.
            QVERIFY(!list->itemWidget(list->item(n / 2)));
            KSUI::ExpandableProjectWidget* middle = projectsPage->cardAt(n / 2);
            QVERIFY(middle);
            QCOMPARE(middle->project()->name(), list->item(n / 2)->text());
            QCOMPARE(list->itemWidget(list->item(n / 2)), middle);

            // A filter that brings far rows into view.
            list->scrollToTop();
            // The text matches "Project 0400" to "Project 0499", which are rows 399 to 498. Row
            // 400 is "Project 0401" and lies far below the top of the unfiltered list.
            QTest::keyClicks(projectsPage->filterEdit(), QStringLiteral("Project 04"));
            QTRY_COMPARE_WITH_TIMEOUT(checkInView(), QString(), 10000);
            QVERIFY(list->item(0)->isHidden());
            QVERIFY(!list->item(400)->isHidden());
            QVERIFY(list->itemWidget(list->item(400)));
            KSTest::savePageScreenshot(page.get(), QStringLiteral("projects_page_long_filtered"));
        }

        // Refilled while rows still wait for their cards: the old cards go, the
        // new rows fill as before.
        QPointer<QWidget> last = list->itemWidget(list->item(n - 1));
        if (home)
            static_cast<KSUI::HomePage*>(page.get())->refresh(true);
        else
            projectsPage->refresh(true);
        // The last row's card was made when the list was scrolled to the end. Its deletion shows
        // that the refill really replaced the old cards, which the unchanged row count alone would
        // not show.
        QTRY_VERIFY_WITH_TIMEOUT(!last, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), n, 20000);
        // On the projects page the filter text is still set, so the rows in view after the refill
        // are the matching ones, and hidden rows are left out of the check.
        QTRY_COMPARE_WITH_TIMEOUT(checkInView(), QString(), 10000);
        KSTest::savePageScreenshot(page.get(), home ? QStringLiteral("home_long_list")
                                                    : QStringLiteral("projects_page_long_list"));
    }

    // A project the server no longer lists leaves no empty row.
    void deletedProjectLeavesNoRow()
    {
        KS::DataVault* vault = m_fixture->login(4);
        KSUI::ProjectListPage page;
        page.refresh(true);
        QTRY_COMPARE_WITH_TIMEOUT(page.cardList()->count(), 3, 10000);
        QPointer<KSUI::ExpandableProjectWidget> marketing = page.cardAt(1);
        m_fixture->server.script(1115, kTwoProjects);
        // The pull goes to the vault and not through the page, so the page has to follow the
        // vault's update by itself.
        vault->pullProjects();
        QTRY_COMPARE_WITH_TIMEOUT(page.cardList()->count(), 2, 10000);
        // Besides the row, the card widget must go too; the QPointer turns null once its deferred
        // deletion has run.
        QTRY_VERIFY_WITH_TIMEOUT(!marketing, 5000);
        QCOMPARE(itemTexts(*page.cardList()), (QStringList{"Lab results", "Sales"}));
    }

private:
    // Held by pointer so that initTestCase() can build it and cleanupTestCase() can end it before
    // the test object is destroyed.
    std::unique_ptr<KSTest::PagesFixture> m_fixture;
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// at the end, after the class.
KS_PAGES_TEST_MAIN(TestProjectPages)
#include "tst_project_pages.moc"
