// The publications page, its table model, the publication card and the charts
// against the loopback stand-in.
#include "pages/pages_fixture.h"

#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/publication/ks_publication.h"
#include "pages/publications/publication_chart_view.h"
#include "pages/publications/publication_table_model.h"
#include "pages/publications/publication_widget.h"
#include "pages/publications/publications_page.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"
#include "ui/kit/widgets/screenshot_widget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QtCharts/QChart>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>

#include <algorithm>

using KSTest::CannedReply;

namespace {

// A reply is a status, a count and an XML body, parted by tabs; the count matches the number of
// elements, here two projects. Only 101 carries manager rights. loadPage waits for exactly two
// projects, so adding one here means changing that wait too.
const QByteArray kProjects =
    "OK\t2\t<Projects><Project><Id>101</Id><Name>Customer survey</Name><HasManagerRights>1"
    "</HasManagerRights></Project><Project><Id>102</Id><Name>Empty project</Name>"
    "</Project></Projects>";

// Two models: "Visits" (campaigns and a restitution) and "Audit" (one closed
// campaign without validation right). Statement dates whose texts sort the
// other way from the dates.
const QByteArray kVisitsPublications =
    "OK\t3\t<Publications>"
    "<P><Id>301</Id><ModelId>201</ModelId><DateArrete>2026-03-05</"
    "DateArrete><DateExecution>2026-03-01T08:00:00"
    "</DateExecution><LastRelaunchDate>2026-03-10T08:00:00</LastRelaunchDate><NbQstSent>40</"
    "NbQstSent><NbQstReponse>"
    "28</NbQstReponse><NbValid>20</NbValid><NbInvalid>2</NbInvalid><NbEnAttente>6</NbEnAttente><Restitution>0"
    "</Restitution></P>"
    "<P><Id>302</Id><ModelId>201</ModelId><DateArrete>2026-01-20</"
    "DateArrete><DateExecution>2026-01-15T08:00:00"
    "</DateExecution><LastRelaunchDate>2026-12-01T08:00:00</LastRelaunchDate><NbQstSent>10</"
    "NbQstSent><NbQstReponse>"
    "12</NbQstReponse><Restitution>0</Restitution></P>"
    "<P><Id>303</Id><ModelId>201</ModelId><DateArrete>2026-01-31</"
    "DateArrete><DateExecution>2026-02-05T09:00:00"
    "</DateExecution><NbQstSent>28</NbQstSent><NbQstRead>30</NbQstRead><Restitution>1</Restitution></P>"
    "</Publications>";
// NbPublications agrees with the publication lists: three for 201, one for 202.
// cardsOfModelsListedWithoutCounts swaps this reply for one without the counts and puts it back
// afterwards.
const QByteArray kModels = "OK\t2\t<Models><Model><MId>201</MId><Name>Visits</Name><ProjectId>101</ProjectId>"
                           "<NbPublications>3</NbPublications></Model><Model><MId>202</MId><Name>Audit</Name>"
                           "<ProjectId>101</ProjectId><NbPublications>1</NbPublications></Model></Models>";
// Nothing was sent, and there is neither a launch date nor a follow-up date, so the sort checks on
// those two columns take 304 out before comparing.
const QByteArray kAuditPublications =
    "OK\t1\t<Publications><P><Id>304</Id><ModelId>202</ModelId><DateArrete>2026-04-30</"
    "DateArrete><NbQstSent>0"
    "</NbQstSent><Status>1</Status><HasValidationRight>0</HasValidationRight><AddValidationAxes>1"
    "</AddValidationAxes><Restitution>0</Restitution></P></Publications>";

// Reads the publication id that the table model gives under Qt::UserRole. It takes the abstract
// model type, so the same helper reads the source model and the sorted proxy.
QList<int> columnOrder(const QAbstractItemModel* model, int column)
{
    QList<int> ids;
    for (int r = 0; r < model->rowCount(); ++r)
        ids << model->index(r, column).data(Qt::UserRole).toInt();
    return ids;
}

// Labels come in slice order, so a comparison checks both the counts and the order of the sectors.
QStringList sliceLabels(const QtCharts::QPieSeries* series)
{
    QStringList labels;
    for (const QtCharts::QPieSlice* slice : series->slices())
        labels << slice->label();
    return labels;
}

} // namespace

// The tests share one fixture and its server, while each test logs in by itself and mostly builds
// its own page. The privilege passed to login decides which request codes are used, so a reply
// scripted for one privilege may not be seen under another.
class TestPublicationPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // If the start fails, QVERIFY leaves this function and Qt Test skips the test functions,
        // so none runs against a server without scripts.
        m_fixture = std::make_unique<KSTest::PagesFixture>();
        QVERIFY(m_fixture->start());
        KSTest::StandInServer& server = m_fixture->server;
        server.script(1115, kProjects);
        server.script(1125, kProjects);
        // scriptFor picks the reply by code and by an argument: a project id for the model lists,
        // a model id for the publication lists. Each project and model needs its own entry under
        // both sets of codes.
        server.scriptFor(
            1122, QStringLiteral("101"),
            CannedReply::text("OK\t2\t<Models><Model><MId>201</MId><Name>Visits</Name><ProjectId>101"
                              "</ProjectId><NbPublications>3</NbPublications></Model><Model><MId>202"
                              "</MId><Name>Audit</Name><ProjectId>101</ProjectId><NbPublications>1"
                              "</NbPublications></Model></Models>"));
        server.scriptFor(1122, QStringLiteral("102"), CannedReply::text("OK\t0\t<Models/>"));
        server.scriptFor(1124, QStringLiteral("201"), CannedReply::text(kVisitsPublications));
        server.scriptFor(1124, QStringLiteral("202"), CannedReply::text(kAuditPublications));
        // The same lists under the codes of users below privilege 3.
        server.scriptFor(1126, QStringLiteral("101"), CannedReply::text(kModels));
        server.scriptFor(1126, QStringLiteral("102"), CannedReply::text("OK\t0\t<Models/>"));
        server.scriptFor(1127, QStringLiteral("201"), CannedReply::text(kVisitsPublications));
        server.scriptFor(1127, QStringLiteral("202"), CannedReply::text(kAuditPublications));
    }
    // Ends the fixture right after the last test instead of leaving it to the destructor of the
    // test object.
    void cleanupTestCase() { m_fixture.reset(); }

    // Loads project 101 in a page of the given size and waits for its cards.
    void loadPage(KSUI::PublicationsPage& page, qint64 projectId = 101)
    {
        // Qt Test runs only private slots without parameters, so this helper can stand among the
        // tests without being taken for one.
        KS::DataVault* vault = KS::KsApplication::instance()->dataVault();
        // The project is looked up by id in the next step, so it must have arrived first. The page
        // has to exist before this call, since it is the page that asks for the projects.
        QTRY_VERIFY_WITH_TIMEOUT(vault->projects().size() == 2, 10000);
        page.setCurrentProject(vault->projects().value(projectId));
        // Waits for at least one card, so it suits projects with publications only. For the empty
        // project 102 it would run into its timeout; viewSwitchAndEmptyProject waits for a signal
        // instead.
        QTRY_VERIFY_WITH_TIMEOUT(page.projectCombo()->isEnabled() && !page.cards().empty(), 10000);
    }

    void tableRowsAndSortByValues()
    {
        m_fixture->login(4);
        KSUI::PublicationsPage page;
        page.resize(1200, 800);
        page.show();
        loadPage(page);
        KSUI::PublicationTableModel* model = page.tableModel();
        // Per model by name: Audit, then Visits' campaigns and restitution.
        QCOMPARE(columnOrder(model, 0), (QList<int>{304, 301, 302, 303}));
        QCOMPARE(model->columnCount(), 10);
        // Column 4 is sent minus replied. Row 1 is 301: 40 - 28 = 12. Row 2 is 302: 10 - 12 = -2,
        // and the negative number is kept, not cut to zero.
        QCOMPARE(model->index(1, 4).data().toInt(), 12);
        QCOMPARE(model->index(2, 4).data().toInt(), -2); // more replies than documents, as counted
        QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("Campaign"));
        QCOMPARE(model->index(3, 1).data().toString(), QStringLiteral("Restitution"));
        // A restitution has no campaign counters, on a grey background.
        for (int column : {4, 5, 6, 7, 9}) {
            QVERIFY(!model->index(3, column).data().isValid());
            QCOMPARE(model->index(3, column).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::lightGray));
        }
        QVERIFY(!model->index(1, 4).data(Qt::BackgroundRole).isValid());
        // The closed campaign has the closed icon in its template cell.
        QVERIFY(!model->index(0, 0).data(Qt::DecorationRole).isNull());
        QVERIFY(model->index(1, 0).data(Qt::DecorationRole).isNull());
        // The values are Qt alignment flags: 0x80 is vertical centre, with 0x02 for right and 0x01
        // for left.
        QCOMPARE(model->index(0, 0).data(Qt::TextAlignmentRole).toInt(), 0x82);
        QCOMPARE(model->index(0, 1).data(Qt::TextAlignmentRole).toInt(), 0x81);

        // Sorted by the dates, not by their texts ("05/03" before "20/01" as text).
        KSUI::CGenericFilterProxyModel* proxy = page.proxy();
        proxy->sort(2, Qt::AscendingOrder);
        // By date: 20 January, 31 January, 5 March, 30 April. As day-first text the order would be
        // 05/03, 20/01, 30/04, 31/01, that is 301, 302, 304, 303, so a sort by text fails here.
        QCOMPARE(columnOrder(proxy, 0), (QList<int>{302, 303, 301, 304}));
        proxy->sort(8, Qt::AscendingOrder);
        QList<int> byLaunch = columnOrder(proxy, 0);
        // Where a row without a date lands is left open; only the order of the dated rows is
        // checked.
        byLaunch.removeAll(304); // no launch date
        QCOMPARE(byLaunch, (QList<int>{302, 303, 301}));
        proxy->sort(9, Qt::DescendingOrder);
        QList<int> byFollowUp = columnOrder(proxy, 0);
        byFollowUp.removeAll(303); // a restitution: no follow-up
        byFollowUp.removeAll(304); // never followed up
        // 302 was followed up on 1 December and 301 on 10 March, so descending gives 302 first.
        // Day-first texts would put "10/03" above "01/12" and turn the two round.
        QCOMPARE(byFollowUp, (QList<int>{302, 301}));

        // A double click takes the row's own publication.
        QSignalSpy replies(&page, &KSUI::PublicationsPageBase::shouldGoToReplies);
        QSignalSpy restitution(&page, &KSUI::PublicationsPageBase::shouldGoToRestitution);
        // Sorting first makes proxy rows and source rows differ: proxy rows 0 and 1 are 302 and
        // 303, while source rows 0 and 1 are 304 and 301. A page that used the proxy row on the
        // source model would send the wrong publication.
        proxy->sort(2, Qt::AscendingOrder);
        page.onPublicationTableDoubleClick(proxy->index(0, 3));
        page.onPublicationTableDoubleClick(proxy->index(1, 3));
        // An invalid index must send nothing; the counts below stay at one for each signal.
        page.onPublicationTableDoubleClick(QModelIndex());
        QCOMPARE(replies.count(), 1);
        QCOMPARE(replies.at(0).at(0).value<KS::CKsPublication*>()->id(), 302);
        QCOMPARE(restitution.count(), 1);
        QCOMPARE(restitution.at(0).at(0).value<KS::CKsPublication*>()->id(), 303);
    }

    // Qt Test pairs this table with the test of the same name and runs that test once per row. For
    // n cards the page needs n x 480 + (n - 1) x 10 + 20 px besides the scroll bar: 500 for one,
    // 990 for two, 1480 for three.
    void mosaicColumnsPerWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // Cards of 480 px and spacing 10; margins 2 x 10 and the scroll bar.
        QTest::newRow("narrower than one card") << 480 << 0;
        QTest::newRow("one card") << 560 << 1;
        QTest::newRow("two cards") << 1200 << 2;
        QTest::newRow("three cards") << 1560 << 3;
    }
    void mosaicColumnsPerWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        m_fixture->login(4);
        KSUI::PublicationsPage page;
        page.resize(width, 800);
        page.show();
        loadPage(page);
        // The number of columns follows from the laid-out width, so it is waited for instead of
        // read at once.
        QTRY_COMPARE_WITH_TIMEOUT(page.mosaicColumns(), columns, 5000);
        // Four publications give three cards: Audit's campaign, one card for both Visits
        // campaigns, and one for the Visits restitution.
        QCOMPARE(int(page.cards().size()), 3);
        // With no room for a column the cards still exist but none is placed in the grid.
        const int placed = columns > 0 ? 3 : 0;
        int inGrid = 0;
        // Layout items without a widget are not cards and do not count.
        for (int i = 0; i < page.gridLayout()->count(); ++i)
            inGrid += page.gridLayout()->itemAt(i)->widget() ? 1 : 0;
        QCOMPARE(inGrid, placed);
        // The empty message is for a project without publications only.
        QVERIFY(!page.isEmptyMessageShown());
        // Guards the division below. The last card has index 2, so it belongs in row 2, column 0
        // with one column, in row 1, column 0 with two, and in row 0, column 2 with three.
        if (columns > 0) {
            int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
            page.gridLayout()->getItemPosition(page.gridLayout()->indexOf(page.cards().back()), &row, &column,
                                               &rowSpan, &columnSpan);
            QCOMPARE(row, 2 / columns);
            QCOMPARE(column, 2 % columns);
        }
    }

    // Mosaic and list show the same data; a project without publication shows
    // the empty message and an empty table (reset as the page empties).
    void viewSwitchAndEmptyProject()
    {
        m_fixture->login(4);
        KSUI::PublicationsPage page;
        page.resize(1200, 800);
        page.show();
        loadPage(page);
        // Index 0 of the stack is the mosaic and 1 the list. The button of the view on show is
        // disabled, so only the other one can be clicked.
        QCOMPARE(page.stack()->currentIndex(), 0);
        QVERIFY(!page.mosaicButton()->isEnabled());
        page.listButton()->click();
        QCOMPARE(page.stack()->currentIndex(), 1);
        QVERIFY(page.mosaicButton()->isEnabled() && !page.listButton()->isEnabled());
        // The table has one row per publication, four in all, where the mosaic gathers the same
        // data in three cards.
        QCOMPARE(page.tableModel()->rowCount(), 4);
        // On a wide screen, wider than the columns need.
        page.resize(2400, 800);
        // Lets the pending resize and layout events run, so that the column widths measured below
        // belong to the new size.
        QCoreApplication::processEvents();
        QVERIFY(KSTest::savePageScreenshot(&page, QStringLiteral("publications_list")));
        // The list spans the page, and the type column shows "Restitution" whole beside its icon.
        QTableView* table = page.table();
        int spanned = 0;
        for (int c = 0; c < page.tableModel()->columnCount(); ++c)
            spanned += table->columnWidth(c);
        QVERIFY2(spanned >= table->viewport()->width(), qPrintable(QString::number(spanned)));
        QVERIFY(table->columnWidth(1) >=
                table->fontMetrics().horizontalAdvance(QStringLiteral("Restitution")) +
                    table->iconSize().width());
        page.resize(1200, 800);
        page.mosaicButton()->click();
        QCOMPARE(page.stack()->currentIndex(), 0);
        QCOMPARE(int(page.cards().size()), 3);
        KSTest::savePageScreenshot(&page, QStringLiteral("publications_mosaic_test"));

        KS::DataVault* vault = KS::KsApplication::instance()->dataVault();
        // The spy has to exist before the project changes, or the update could go by unseen.
        // loadPage is no use here, since it waits for a card and this project has none.
        QSignalSpy models(vault->projects().value(102), &KS::CKsProject::modelListUpdated);
        page.setCurrentProject(vault->projects().value(102));
        QVERIFY(models.wait(10000));
        QVERIFY(page.projectCombo()->isEnabled());
        QCOMPARE(int(page.cards().size()), 0);
        QCOMPARE(page.tableModel()->rowCount(), 0);
        QVERIFY(page.isEmptyMessageShown());
        QCOMPARE(page.projectCombo()->currentText(), QStringLiteral("Empty project"));
    }

    void contextMenuPerPrivilege()
    {
        m_fixture->login(0);
        {
            // The page lives in its own block so that it is gone before the next login changes the
            // user.
            KSUI::PublicationsPage page;
            QCOMPARE(page.table()->contextMenuPolicy(), Qt::DefaultContextMenu);
        }
        m_fixture->login(2);
        KSUI::PublicationsPage page;
        page.resize(1200, 800);
        page.show();
        loadPage(page);
        QCOMPARE(page.table()->contextMenuPolicy(), Qt::CustomContextMenu);
        page.listButton()->click();
        page.proxy()->sort(2, Qt::DescendingOrder); // 304 (no validation right) first, 302 last
        // The menu is built from a point in the table, so the rows must be laid out first; a
        // position above zero for the fourth row shows that they are.
        QTRY_VERIFY(page.table()->rowViewportPosition(3) > 0);
        // A point 10 px from the left and 2 px below the top edge of the row, in viewport
        // coordinates. It is read at each call, after the sort.
        const auto rowPoint = [&](int row) { return QPoint(10, page.table()->rowViewportPosition(row) + 2); };
        // The caller owns the menu that createContextMenu returns, hence the unique_ptr.
        std::unique_ptr<QMenu> closed(page.createContextMenu(rowPoint(0)));
        QVERIFY(closed);
        QCOMPARE(closed->actions().at(0)->text(), QStringLiteral("Go to actions"));
        QVERIFY(!closed->actions().at(0)->isEnabled());
        QCOMPARE(closed->actions().at(1)->text(), QStringLiteral("Go to replies"));
        // Descending by statement date the rows are 304, 301, 303, 302, so row 2 is the
        // restitution. Its data has no HasValidationRight element, and its first action is enabled
        // all the same.
        std::unique_ptr<QMenu> restitution(page.createContextMenu(rowPoint(2)));
        QVERIFY(restitution->actions().at(0)->isEnabled());
        QCOMPARE(restitution->actions().at(1)->text(), QStringLiteral("Go to restitution"));
        QSignalSpy actions(&page, &KSUI::PublicationsPageBase::shouldGoToActions);
        restitution->actions().at(0)->trigger();
        // The second argument of the signal is the model id: publication 303 belongs to model 201.
        QCOMPARE(actions.at(0).at(1).toLongLong(), 201);
        // Below the last row there is no publication and no menu.
        QVERIFY(!page.createContextMenu(QPoint(10, page.table()->viewport()->height() - 2)));
    }

    // A long mosaic makes the cards near the view only; the others come as
    // they scroll into view, each in its own place of the grid. A resize and a
    // refill keep every place right.
    void longMosaicMakesCardsAsTheyShow()
    {
        m_fixture->login(4);
        KS::DataVault* vault = KS::KsApplication::instance()->dataVault();
        // The page asks for the projects.
        auto page_ = std::make_unique<KSUI::PublicationsPage>();
        QTRY_VERIFY_WITH_TIMEOUT(vault->projects().size() == 2, 10000);
        // The server answers project 102 with an empty model list, so what the page shows for it
        // comes entirely from the models put in by hand below.
        KS::CKsProject* project = vault->projects().value(102);
        const int n = 300;
        for (int i = 0; i < n; ++i) {
            auto* model = new KS::CKsModel(5000 + i);
            // The number is padded to three digits so that order by name equals order by number:
            // "Model 002" comes before "Model 010". checkInView relies on this, as it expects
            // place k to hold model k.
            model->setName(QStringLiteral("Model %1").arg(i, 3, 10, QLatin1Char('0')));
            model->setProjectId(102);
            model->setProject(project);
            model->setDetailsLoaded(true);
            auto* campaign = new KS::CKsPublication(7000 + i);
            campaign->modelId = model->id();
            campaign->statementDate = QDate(2026, 1, 1).addDays(i);
            model->publications().insert(campaign->id(), campaign);
            // The campaign goes in before the lists are rebuilt, and the model joins the project
            // last, when it is complete.
            model->rebuildPublicationLists();
            project->models().insert(model->id(), model);
        }
        {
            KSUI::PublicationsPage& page = *page_;
            page.resize(1200, 800);
            page.show();
            // The cards made depend on what is in view, so the window must really be on screen
            // first.
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            page.setCurrentProject(project);
            // cards() has one entry per place from the start; an entry stays null until its card
            // is made. The size therefore reaches 300 long before 300 widgets exist.
            QTRY_VERIFY_WITH_TIMEOUT(int(page.cards().size()) == n && page.projectCombo()->isEnabled(),
                                     10000);
            QCOMPARE(page.tableModel()->rowCount(), n);

            // Every place of the grid in view holds its own model's card.
            const auto checkInView = [&page]() {
                const int columns = page.mosaicColumns();
                QGridLayout* grid = page.gridLayout();
                QWidget* viewport = page.scrollArea()->viewport();
                // Item geometry is relative to the scrolled content, so it is shifted into the
                // viewport: scrolled down by 500 px the offset is -500, and an item at y 600 lies
                // at 100 in view.
                const QPoint offset = page.scrollArea()->widget()->mapTo(viewport, QPoint(0, 0));
                int shown = 0;
                for (int k = 0; k < grid->count(); ++k) {
                    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
                    grid->getItemPosition(k, &row, &column, &rowSpan, &columnSpan);
                    // The place comes from the grid cell, not from k, because layout indexes
                    // follow the order in which items were added. With three columns, row 2 and
                    // column 1 give place 7.
                    const int place = row * columns + column;
                    if (!grid->itemAt(k)->geometry().translated(offset).intersects(viewport->rect()))
                        continue;
                    auto* card = qobject_cast<KSUI::PublicationWidget*>(grid->itemAt(k)->widget());
                    if (!card)
                        return QStringLiteral("place %1 in view without a card").arg(place);
                    if (page.cards().at(place) != card || !card->isVisible())
                        return QStringLiteral("place %1 shows a card out of place").arg(place);
                    if (card->nameLabel()->text() !=
                        QStringLiteral("Model %1").arg(place, 3, 10, QLatin1Char('0')))
                        return QStringLiteral("place %1 shows %2").arg(place).arg(card->nameLabel()->text());
                    ++shown;
                }
                // Finding no card at all counts as a failure, otherwise an empty or unplaced grid
                // would pass.
                return shown > 0 ? QString() : QStringLiteral("no card in view");
            };
            QTRY_COMPARE_WITH_TIMEOUT(checkInView(), QString(), 10000);
            const auto made = [&page] {
                return int(std::count_if(page.cards().begin(), page.cards().end(),
                                         [](const KSUI::PublicationWidget* card) { return card; }));
            };
            // Fewer than 75 of the 300 cards may exist after the first showing, and the last place
            // must still be null.
            QVERIFY2(made() < n / 4, qPrintable(QString::number(made())));
            QVERIFY(!page.cards().back());

            // Scrolled to the end.
            QScrollBar* bar = page.scrollArea()->verticalScrollBar();
            bar->setValue(bar->maximum());
            QTRY_VERIFY_WITH_TIMEOUT(page.cards().back(), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(checkInView(), QString(), 10000);
            QCOMPARE(page.cards().back()->model()->name(), QStringLiteral("Model 299"));
            // The jump to the end may add the cards there, but not those it passed over: fewer
            // than 150 in all.
            QVERIFY(made() < n / 2);

            // Wider: three cards a row, each place where it belongs.
            page.resize(1700, 800);
            // Three cards need 1480 px and four would need 1970, so a width of 1700 gives three.
            // Each card changes its cell, which is why the places are checked again in the middle
            // of the list.
            QTRY_COMPARE_WITH_TIMEOUT(page.mosaicColumns(), 3, 5000);
            bar->setValue(bar->maximum() / 2);
            QTRY_COMPARE_WITH_TIMEOUT(checkInView(), QString(), 10000);

            // Refilled while places still wait: the old cards go, the new places fill as before.
            QPointer<KSUI::PublicationWidget> last = page.cards().back();
            page.refresh(false);
            QTRY_VERIFY_WITH_TIMEOUT(!last, 10000);
            QCOMPARE(int(page.cards().size()), n);
            QTRY_COMPARE_WITH_TIMEOUT(checkInView(), QString(), 10000);
            KSTest::savePageScreenshot(&page, QStringLiteral("publications_long_mosaic"));
        }
        // The page goes before the models, because its cards refer to them. Clearing the list
        // afterwards leaves project 102 empty again for whatever runs next.
        page_.reset();
        project->models().clear();
    }

    void cards()
    {
        m_fixture->login(0);
        KSUI::PublicationsPage page;
        page.resize(1200, 800);
        page.show();
        loadPage(page);
        // Audit's closed campaign, seen by a plain user, without validation right.
        KSUI::PublicationWidget* audit = page.cards().at(0);
        QCOMPARE(audit->model()->name(), QStringLiteral("Audit"));
        QCOMPARE(audit->kindButton()->text(), QStringLiteral("Campaign closed"));
        QVERIFY(audit->kindButton()->styleSheet().contains(QStringLiteral("background: red")));
        QVERIFY(audit->screenshot()->isLocked());
        // isHidden tells whether the widget itself was hidden, whatever the state of its parents,
        // so the check does not depend on the card being in view.
        QVERIFY(audit->actionsButton()->isHidden());
        QVERIFY(audit->chartFrame()->isHidden());
        // Visits: campaigns newest first, with the chart.
        KSUI::PublicationWidget* visits = page.cards().at(1);
        // The combo lists the two campaigns only; restitution 303 has a card of its own.
        QCOMPARE(visits->dateCombo()->count(), 2);
        QCOMPARE(visits->dateCombo()->itemText(0), QStringLiteral("05/03/2026"));
        QCOMPARE(visits->publicationDate(), QDate(2026, 3, 5).startOfDay());
        QCOMPARE(visits->kindButton()->text(), QStringLiteral("Replies"));
        QVERIFY(!visits->chartFrame()->isHidden());
        QVERIFY(!visits->screenshot()->isLocked());
        QSignalSpy replies(&page, &KSUI::PublicationsPageBase::shouldGoToReplies);
        // Index 1 is the older campaign, 302. Choosing it before the click shows that the button
        // follows the selected date and not simply the newest one.
        visits->dateCombo()->setCurrentIndex(1);
        visits->kindButton()->click();
        QCOMPARE(replies.at(0).at(0).value<KS::CKsPublication*>()->id(), 302);
        KSUI::PublicationWidget* visitsResults = page.cards().at(2);
        QVERIFY(visitsResults->isRestitution());
        QSignalSpy restitution(&page, &KSUI::PublicationsPageBase::shouldGoToRestitution);
        visitsResults->kindButton()->click();
        QCOMPARE(restitution.at(0).at(0).value<KS::CKsPublication*>()->id(), 303);

        // Privilege above 0: the ordinary Replies button even when closed.
        KSTest::PagesFixture::setCurrentUser(2);
        KSUI::PublicationWidget again(audit->model(), false);
        QCOMPARE(again.kindButton()->text(), QStringLiteral("Replies"));
        // The lock stays on at privilege 2 as it was at 0: here it goes with the missing
        // validation right, not with the privilege.
        QVERIFY(again.screenshot()->isLocked());
    }

    // A model list without publication counts: the page loads every model's
    // publications, and each card shows its dates and buttons, never an empty
    // combo beside a button without text.
    void cardsOfModelsListedWithoutCounts()
    {
        KSTest::StandInServer& server = m_fixture->server;
        // Replaces the reply set up in initTestCase. The login below has privilege 1, and code
        // 1126 is the one used below privilege 3.
        server.scriptFor(
            1126, QStringLiteral("101"),
            CannedReply::text("OK\t2\t<Models><Model><MId>201</MId><Name>Visits</Name><ProjectId>101"
                              "</ProjectId></Model><Model><MId>202</MId><Name>Audit</Name>"
                              "<ProjectId>101</ProjectId></Model></Models>"));
        // A shared_ptr calls its deleter even when it holds a null pointer, which a unique_ptr
        // would not. The normal reply thus comes back at the end of the scope, also when a failed
        // check returns early.
        const std::shared_ptr<void> restore(nullptr, [&server](void*) {
            server.scriptFor(1126, QStringLiteral("101"), CannedReply::text(kModels));
        });
        m_fixture->login(1);
        KSUI::PublicationsPage page;
        page.resize(1200, 800);
        page.show();
        loadPage(page);
        // The same three cards as with counts, so leaving the counts out loses no publication.
        QCOMPARE(int(page.cards().size()), 3);
        for (const KSUI::PublicationWidget* card : page.cards()) {
            QVERIFY2(card->dateCombo()->count() > 0, qPrintable(card->model()->name()));
            QVERIFY2(!card->kindButton()->text().isEmpty(), qPrintable(card->model()->name()));
        }
    }

    void chartSlices()
    {
        KS::CKsPublication campaign;
        campaign.nbQstSent = 40;
        campaign.nbQstReponse = 28;
        campaign.nbEnAttente = 6;
        campaign.nbInvalid = 0;
        campaign.nbValid = 22;
        KSUI::RepliesChartView replies(true);
        replies.showPublication(&campaign);
        QCOMPARE(replies.chart()->series().size(), 2);
        auto* inner = qobject_cast<QtCharts::QPieSeries*>(replies.chart()->series().at(0));
        auto* outer = qobject_cast<QtCharts::QPieSeries*>(replies.chart()->series().at(1));
        // The sectors are not answered, waiting, invalidated and validated: 40 - 28 = 12, then 6,
        // 0 and 22. The last three add up to the 28 replies.
        QCOMPARE(sliceLabels(inner), (QStringList{"12", "6", "0", "22"}));
        // The inner sectors are equal in size whatever their counts, so a zero still has a sector
        // to carry its label; the outer ring shows the proportions.
        for (const QtCharts::QPieSlice* slice : inner->slices())
            QCOMPARE(slice->value(), 1.0);
        QCOMPARE(inner->slices().at(1)->color(), QColor(QStringLiteral("#f4b183")));
        QCOMPARE(sliceLabels(outer), (QStringList{"12", "6", "22"})); // no empty invalidated slice
        // Index 2 is the validated slice here, because the outer ring leaves out the zero before
        // it.
        QCOMPARE(outer->slices().at(2)->value(), 22.0);
        QCOMPARE(outer->holeSize(), 0.8);

        // All zero: equal inner sectors, an empty outer ring.
        KS::CKsPublication empty;
        // The same view is used again: the series are replaced, not added to, so there are still
        // two. The pointers have to be fetched anew after each call.
        replies.showPublication(&empty);
        QCOMPARE(replies.chart()->series().size(), 2);
        inner = qobject_cast<QtCharts::QPieSeries*>(replies.chart()->series().at(0));
        outer = qobject_cast<QtCharts::QPieSeries*>(replies.chart()->series().at(1));
        QCOMPARE(sliceLabels(inner), (QStringList{"0", "0", "0", "0"}));
        QCOMPARE(outer->count(), 0);
        // Validation axes: no not-answered sector in either ring.
        empty.addValidationAxes = true;
        // With three sectors left, a count of 3 on the last one shows that it is the validated
        // sector and that the first, not answered, was dropped.
        empty.nbValid = 3;
        replies.showPublication(&empty);
        inner = qobject_cast<QtCharts::QPieSeries*>(replies.chart()->series().at(0));
        QCOMPARE(sliceLabels(inner), (QStringList{"0", "0", "3"}));
        // A null publication is accepted and clears the chart.
        replies.showPublication(nullptr);
        QCOMPARE(replies.chart()->series().size(), 0);

        // A restitution read more often than sent: a negative label, no outer slice.
        KS::CKsPublication results;
        results.restitution = true;
        results.nbQstSent = 28;
        results.nbQstRead = 30;
        KSUI::RestitutionChartView seen(false);
        seen.showPublication(&results);
        inner = qobject_cast<QtCharts::QPieSeries*>(seen.chart()->series().at(0));
        outer = qobject_cast<QtCharts::QPieSeries*>(seen.chart()->series().at(1));
        // Read 30, then not read 28 - 30 = -2. The inner ring labels the negative number as it is;
        // the outer ring takes only counts above zero.
        QCOMPARE(sliceLabels(inner), (QStringList{"30", "-2"}));
        QCOMPARE(sliceLabels(outer), (QStringList{"30"}));
        // Twelve hex digits are a form that QColor accepts, four for each channel.
        QCOMPARE(inner->slices().at(1)->color(), QColor(QStringLiteral("#BEBEa9a9a9BE")));
    }

private:
    // Lives from initTestCase to cleanupTestCase. Its scripted replies last for the whole run, so
    // a test that changes one must put it back.
    std::unique_ptr<KSTest::PagesFixture> m_fixture;
};

// The moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
KS_PAGES_TEST_MAIN(TestPublicationPages)
#include "tst_publication_pages.moc"
