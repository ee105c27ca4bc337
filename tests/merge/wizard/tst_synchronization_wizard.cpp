// The synchronization wizard against the loopback stand-in: each page path,
// its document and summary, Cancel on every page, and the answer page's
// Synchronization command and send road through the installed hook.
#include "qst/qst_test_document.h"

#include "answer/page/answer_page.h"
#include "answer/page/answer_page_services.h"
#include "app/startup.h"
#include "core/localization/localization.h"
#include "core/localization/translations.h"
#include "core/settings/settings.h"
#include "core/ui/error_box.h"
#include "merge/merge.h"
#include "merge/review/changed_cell_model.h"
#include "merge/review/pattern_diff_table_model.h"
#include "merge/wizard/synchronization_pages.h"
#include "merge/wizard/synchronization_wizard.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_sheet.h"
#include "qst/qst_workbook.h"
#include "qst/undo/cancel_manager.h"
#include "support/fit_check.h"
#include "support/package_builder.h"
#include "support/standin_server.h"
#include "support/widget_env.h"
#include "ui/sheetview/sheetview.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

using namespace KS;
using namespace KSTest;

namespace {

// Sheet1: A1 Head (edit) "old head", B1 Total (output-only) 5; inert pattern
// Orders over A5:B5; pattern Items over A20:B20 (Item, Amount).
QstPackage syncPackage()
{
    // Each cell's q is the position of its component in the list, counted from 0, so q="4" at row
    // 20 is Item and q="5" is Amount. Reordering the components moves every cell to another one.
    // The ids are hexadecimal: 1A is the 26 and 3E8 the 1000 that serve() writes.
    return QstPackage()
        .props(QStringLiteral("version=\"8\" ppi=\"96\""))
        .serverInfo("csntId=\"1A\" qsntId=\"3E8\"", "<repo>R1</repo><ConsoAddr>conso@example.org</ConsoAddr>")
        .components(
            "<c t=\"e\" h=\"Head\" c=\"1\"/><c t=\"o\" h=\"Total\" c=\"1\"/>"
            "<c t=\"o\" h=\"OName\" c=\"1\"/><c t=\"o\" h=\"OQty\" c=\"1\"/>"
            "<c t=\"e\" h=\"Item\" c=\"1\"/><c t=\"e\" h=\"Amount\" c=\"1\"><constraint type=\"2\"/></c>")
        .sheet(0, "<rows><r r=\"1\"><c c=\"1\" q=\"0\"><v t=\"3\">old head</v></c><c c=\"2\" "
                  "q=\"1\"><v>5</v></c></r>"
                  "<r r=\"5\"><c c=\"1\" q=\"2\"/><c c=\"2\" q=\"3\"/></r>"
                  "<r r=\"20\"><c c=\"1\" q=\"4\"/><c c=\"2\" q=\"5\"/></r></rows>")
        .containers("<patterns><p s=\"0\" name=\"Orders\" range=\"A5:B5\" addline=\"1\" delline=\"1\"/>"
                    "<p s=\"0\" name=\"Items\" range=\"A20:B20\" addline=\"1\" delline=\"1\"/></patterns>");
}

// Entries go in by list order. A reply is thus one archive holding any mix of pattern tables and
// cell files.
QByteArray zipOf(const QList<QPair<QString, QByteArray>>& entries)
{
    PackageBuilder zip;
    for (const auto& entry : entries)
        zip.append(entry.first, entry.second);
    return zip.bytes();
}

// In each table the first line names components and the following lines are rows. Orders brings
// two rows for a pattern that starts with one, so importing it also has to add a line.
const QPair<QString, QByteArray> kOrders{"patterns/Orders", "OName;OQty\nAnne;1\nBob;2\n"};
const QPair<QString, QByteArray> kItems{"patterns/Items", "Item;Amount\nnut;2\n"};
// Sits under the name of the Items pattern, but its only column matches no component there, so the
// table is found and yields nothing to review.
const QPair<QString, QByteArray> kNoControls{"patterns/Items", "Bogus\n1\n"};
const QPair<QString, QByteArray> kHead{"transpos/Head.csv", "Head\nnew head\n"};
const QPair<QString, QByteArray> kRoot{"root.csv", "Total\n7\n"};

// One loaded document per test. A test checks ok first, because after a failed load sheet stays
// null and state() would dereference it.
struct Fixture
{
    Fixture() : doc(QStringLiteral("en-US"))
    {
        // load() reports success as 0, hence the comparison.
        ok = doc.load(syncPackage()) == 0;
        if (!ok)
            return;
        sheet = static_cast<CQstSheet*>(doc.qst.workbook()->sheet(0));
        // Cleared after loading, so that a set flag later on can only come from what the wizard
        // did.
        doc.qst.modified = false;
    }

    void serve(const StandInServer& server)
    {
        CKSServerSentQstInfo& info = doc.qst.serverInfo;
        info.urlPublication = server.url();
        info.instanceName = server.options().alias;
        info.repo = QStringLiteral("R1");
        info.csntId = 26;
        info.qsntId = 1000;
        info.newWebMode = true;
    }

    // Starts server with reply as its retrieval and points the document at it.
    bool serveRetrieval(StandInServer& server, const CannedReply& reply)
    {
        // Started before serve() reads its url. If the start fails, the document keeps the server
        // data of its package.
        if (!server.start())
            return false;
        // A single reply is scripted for request 20, the retrieval; the tests count the requests
        // of that number to see that the wizard asked once.
        server.script(20, {reply});
        serve(server);
        return true;
    }

    // Head, Total, the Orders names and the Items lines.
    QString state() const
    {
        // Cells are addressed column first, so (2, 1) is B1. The untouched document reads "old
        // head|5||:": Head, Total, one blank Orders name, and one Items line whose two empty cells
        // leave just the colon.
        QStringList parts{sheet->cellEditText(1, 1), sheet->cellEditText(2, 1)};
        CQstPatternBuilder* orders = sheet->findPattern("Orders");
        for (int i = 0; i < orders->lineCount(); ++i)
            parts << sheet->cellEditText(1, 5 + i);
        CQstPatternBuilder* items = sheet->findPattern("Items");
        // The first row is read from the pattern's current range instead of being taken as 20,
        // since Orders stands above it and can grow. Orders itself has no pattern above it, so its
        // row 5 is fixed.
        const int top = cellRow(items->range().first);
        for (int i = 0; i < items->lineCount(); ++i)
            parts << sheet->cellEditText(1, top + i) + ":" + sheet->cellEditText(2, top + i);
        return parts.join("|");
    }

    // Keeps the log that logHas() searches, which is how a test sees a pattern being skipped.
    LoggedQst doc;
    // Borrowed from the workbook in doc, so it is valid only as long as the fixture lives.
    CQstSheet* sheet = nullptr;
    bool ok = false;
};

// The alias has to equal the instance name in the document. The answer page test writes "inst" by
// hand, so a change here must be made there too.
StandInServer::Options webOptions()
{
    StandInServer::Options o;
    o.alias = QStringLiteral("inst");
    o.lifetimeMs = 60000;
    return o;
}

// Creates the folder on first use, below the build directory when the variable is set and below
// the temporary directory otherwise.
QString screenshotPath(const QString& name)
{
    QDir dir(qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath()) + "/screenshots/merge");
    dir.mkpath(".");
    return dir.filePath(name + ".png");
}

// Runs the wizard shown (not modal), pressing Next on the pages that wait for
// the user, and records the pages it went through.
struct Driver
{
    // Records page changes from this moment on. A wizard that is not yet shown gives a path
    // starting with 0; one already standing on its first page gives a path starting with the next
    // one.
    explicit Driver(SynchronizationWizard& w) : wizard(w)
    {
        QObject::connect(&wizard, &QWizard::currentIdChanged, [this](int id) {
            // QWizard reports -1 when it has no current page, and that is not a step of the path.
            if (id >= 0)
                path << id;
        });
    }

    // Until the wizard stands on page stop (never pressing Next there).
    bool runTo(int stop, bool screenshots = false)
    {
        // Skipped when the wizard is already on screen, so runTo() can be called again to go
        // further, or be used on a wizard opened by the answer page.
        if (!wizard.isVisible()) {
            wizard.resize(760, 520);
            wizard.show();
            if (!QTest::qWaitForWindowExposed(&wizard))
                return false;
        }
        // The limit of ten seconds holds for one call, not for the whole wizard.
        QElapsedTimer timer;
        timer.start();
        int last = -1;
        while (timer.elapsed() < 10000) {
            // The processing pages and the server's replies advance only through the event loop,
            // so each turn runs it for up to 20 ms before looking at the page.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            const int id = wizard.currentId();
            if (id != last) {
                last = id;
                if (screenshots && !shot.contains(id)) {
                    QCoreApplication::processEvents();
                    wizard.grab().save(screenshotPath(QStringLiteral("wizard_page_%1").arg(id)));
                    shot << id;
                }
            }
            // Tested before the final pages and before Next, so a stop on the summary or error
            // page counts as reached and a stop on a waiting page is not left.
            if (id == stop)
                return true;
            // A final page other than the one asked for ends the run.
            if (id == SynchronizationWizard::ErrorPageId || id == SynchronizationWizard::SummaryPageId)
                return false;
            // Pages 0, 2 and 3 wait for Next; the processing pages move by themselves.
            if (id == 0 || id == 2 || id == 3) {
                // A page that is not complete yet is not an error; the loop simply asks again on
                // its next turn until the time is up.
                if (wizard.currentPage()->isComplete()) {
                    wizard.next();
                    // The processing pages move on as soon as their step ran: taken at once.
                    if (screenshots && !shot.contains(wizard.currentId())) {
                        shot << wizard.currentId();
                        wizard.grab().save(
                            screenshotPath(QStringLiteral("wizard_page_%1").arg(wizard.currentId())));
                    }
                }
            }
        }
        return false;
    }

    // Through the last page, then Finish.
    bool finish()
    {
        // runTo() returns false when it lands on the error page, so that end is recognized by the
        // current id. After a timeout neither holds, and Finish is not pressed.
        const bool ended = runTo(SynchronizationWizard::SummaryPageId) ||
                           wizard.currentId() == SynchronizationWizard::ErrorPageId;
        if (ended)
            wizard.button(QWizard::FinishButton)->click();
        return ended;
    }

    SynchronizationWizard& wizard;
    // Page ids in the order they were entered. It keeps growing over several runTo() calls.
    QList<int> path;
    // Pages already saved as an image, so that the two places taking screenshots do not save one
    // twice.
    QList<int> shot;
};

} // namespace

// The paths use the wizard's page ids: 0 information, 1 retrieval, 2 pattern list, 3 changed
// cells, 5 application, 4 summary and 6 error. The application comes before the summary although
// its id is higher, so a full run reads 0, 1, 2, 3, 5, 4.
class TestSynchronizationWizard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The expected titles, messages and summaries are English, so the language is fixed
        // whatever the machine uses.
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
        QVERIFY(installTranslations("en", &m_translator, nullptr));
        installSheetView();
    }

    // Gives each test, and each data row, a new environment. The proxy variables are removed so
    // that requests to the loopback server do not go through a proxy of the machine.
    void init()
    {
        m_env = std::make_unique<WidgetEnv>();
        qunsetenv("http_proxy");
        qunsetenv("https_proxy");
        appSettings().setValue(QStringLiteral("ProxyMode"), 0);
        // Default services replace whatever an earlier test installed, so only a test that calls
        // installMerge() runs with its hook.
        AnswerPageServices::install(AnswerPageServices());
    }

    void cleanup()
    {
        AnswerPageServices::install(AnswerPageServices());
        m_env.reset();
    }

    // The tag starts with the expected path. The state column is what Fixture::state() must give
    // after Finish, and the summary column holds either the two summary labels or the error page's
    // title and text.
    void paths_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QList<int>>("path");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("summary");
        const QString before = "old head|5||:";
        // clang-format off
        QTest::newRow("0-1-6 retrieval refused")   << QByteArray("ERR\t7\tData locked") << QList<int>{0, 1, 6}
            << before << QStringList{"Information", "Data locked"};
        // Orders is filled by the retrieval itself and needs no review, so pages 2 and 5 are not
        // entered. The summary reports no pattern although Anne and Bob are in the sheet.
        QTest::newRow("0-1-4 inert only")          << zipOf({kOrders}) << QList<int>{0, 1, 4}
            << "old head|5|Anne|Bob|:" << QStringList{"No pattern imported", "No fields updated"};
        QTest::newRow("0-1-2-5-4 patterns")        << zipOf({kOrders, kItems}) << QList<int>{0, 1, 2, 5, 4}
            << "old head|5|Anne|Bob|nut:2" << QStringList{"1 pattern imported: 1 row imported", "No fields updated"};
        // Both cell files count: Head from its own file and the output-only Total, from 5 to 7,
        // from root.csv, giving 2 fields.
        QTest::newRow("0-1-2-3-5-4 patterns, cells") << zipOf({kItems, kHead, kRoot}) << QList<int>{0, 1, 2, 3, 5, 4}
            << "new head|7||nut:2" << QStringList{"1 pattern imported: 1 row imported", "2 fields updated"};
        // Page 2 is still part of the path, because the reply does hold a pattern table;
        // cellsOnlyPath() shows the reply without one.
        QTest::newRow("0-1-2-3-5-4 no entry, cells") << zipOf({kNoControls, kHead}) << QList<int>{0, 1, 2, 3, 5, 4}
            << "new head|5||:" << QStringList{"No pattern imported", "One field updated"};
        // clang-format on
    }

    void paths()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QList<int>, path);
        QFETCH(QString, state);
        QFETCH(QStringList, summary);
        Fixture f;
        QVERIFY(f.ok);
        StandInServer server(webOptions());
        // An archive starts with the letters PK, so the ERR prefix is enough to tell a refusal,
        // sent as text, from a payload.
        QVERIFY(f.serveRetrieval(server, reply.startsWith("ERR") ? CannedReply::text(reply)
                                                                 : CannedReply::payload(reply)));
        const int undoBefore = f.doc.qst.cancelManager().undoCount();
        SynchronizationWizard wizard(&f.doc.qst);
        Driver driver(wizard);
        const int last = path.last();
        const QByteArray tag = QTest::currentDataTag();
        // These two rows together pass through all seven pages, so one run of the test saves an
        // image of each.
        QVERIFY(driver.runTo(last, tag == "0-1-2-3-5-4 patterns, cells" || tag == "0-1-6 retrieval refused"));
        QCOMPARE(server.requestsOf(20).size(), 1);
        QStringList shown;
        if (last == SynchronizationWizard::ErrorPageId) {
            auto* page = static_cast<SynchronizationErrorPage*>(wizard.currentPage());
            // The title only has to contain the word. If it does not, the whole title goes into
            // the comparison and shows up in the failure message.
            shown << (page->title().contains("Information") ? "Information" : page->title())
                  << page->textArea()->toPlainText();
        } else {
            auto* page = static_cast<SynchronizationSummaryPage*>(wizard.currentPage());
            shown << page->patternsLabel()->text() << page->fieldsLabel()->text();
            QCOMPARE(page->patternsLabel()->textFormat(), Qt::PlainText);
        }
        QCOMPARE(shown, summary);
        wizard.button(QWizard::FinishButton)->click();
        // Finish on the error page ends the wizard with result 0, like Cancel, so a caller can
        // tell a failed synchronization from a completed one.
        QCOMPARE(wizard.result(), last == SynchronizationWizard::ErrorPageId ? 0 : 1);
        QCOMPARE(f.state(), state);
        // Everything the review applied goes back in one undo step; the inert
        // refill of the retrieval is not recorded.
        if (path.contains(SynchronizationWizard::ApplyPageId)) {
            QVERIFY(f.doc.qst.cancelManager().undoCount() > undoBefore);
            f.doc.qst.cancelManager().undo();
            // Undo takes back the reviewed part only. "old head|5|Anne|Bob|nut:2" returns to "old
            // head|5|Anne|Bob|:", keeping the Orders rows, while "new head|7||nut:2" returns all
            // the way to "old head|5||:".
            QCOMPARE(f.state(),
                     state.startsWith("old head|5|Anne") ? "old head|5|Anne|Bob|:" : "old head|5||:");
        }
        QCOMPARE(driver.path, path);
        // A table naming no component of its pattern makes no entry; the list page passes by itself.
        if (QTest::currentDataTag() == QByteArray("0-1-2-3-5-4 no entry, cells"))
            QVERIFY(f.doc.logHas("DBG Pattern Items: no customizable controls found in pattern"));
    }

    // A reply with no pattern table goes from the retrieval to the cells.
    void cellsOnlyPath()
    {
        Fixture f;
        StandInServer server(webOptions());
        QVERIFY(f.serveRetrieval(server, CannedReply::payload(zipOf({kHead}))));
        SynchronizationWizard wizard(&f.doc.qst);
        Driver driver(wizard);
        QVERIFY(driver.runTo(SynchronizationWizard::TranspoPageId));
        // Unticking every cell leaves no field to update.
        auto* page = static_cast<TranspoPage*>(wizard.currentPage());
        // Only Head was sent, so there is one row, and unticking it unticks everything.
        QCOMPARE(page->model()->rowCount(), 1);
        QVERIFY(page->model()->setData(page->model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(driver.runTo(SynchronizationWizard::SummaryPageId));
        // Page 2 is missing from the path, yet the application page is still entered with nothing
        // ticked.
        QCOMPARE(driver.path, (QList<int>{0, 1, 3, 5, 4}));
        auto* summary = static_cast<SynchronizationSummaryPage*>(wizard.currentPage());
        QCOMPARE(summary->fieldsLabel()->text(), QString("No fields updated"));
        wizard.button(QWizard::FinishButton)->click();
        QCOMPARE(f.state(), QString("old head|5||:"));
    }

    // The changed cells' four titles show whole in the wizard as it opens, in
    // both languages (« Ancienne valeur » and « Nouvelle valeur » are long).
    void changedCellsShowTheirTitlesWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("fr") << "fr";
    }
    void changedCellsShowTheirTitlesWhole()
    {
        QFETCH(QString, language);
        QTranslator app;
        QVERIFY(installTranslations(language, &app, nullptr));
        // The program's font, as the demo shows the wizard.
        const QFont platform = QApplication::font();
        QApplication::setFont(KS::applicationFont(platform));
        Fixture f;
        StandInServer server(webOptions());
        QVERIFY(f.serveRetrieval(server, CannedReply::payload(zipOf({kHead}))));
        SynchronizationWizard wizard(&f.doc.qst);
        Driver driver(wizard);
        // Kept in a variable instead of being verified here: QVERIFY leaves the function on
        // failure, and the language and font set above would then stay for the following tests.
        // The checks come after both are restored.
        const bool reached = driver.runTo(SynchronizationWizard::TranspoPageId);
        QCoreApplication::processEvents();
        QStringList unfit;
        if (reached) {
            // As narrow as it opens from the answer page, or as the window allows.
            wizard.resize(520, wizard.height());
            QCoreApplication::processEvents();
            auto* page = static_cast<TranspoPage*>(wizard.currentPage());
            KSTest::FitOptions options;
            options.wholeWidth << page->view();
            unfit = KSTest::unfitTexts(page->view(), options);
            KSTest::saveShot(&wizard, QStringLiteral("road/changed_cells_") + language);
        }
        QCoreApplication::removeTranslator(&app);
        QApplication::setFont(platform);
        // Puts the shared English translator back for the tests that follow, after the local one
        // has been removed.
        QVERIFY(installTranslations("en", &m_translator, nullptr));
        QVERIFY(reached);
        QVERIFY2(unfit.isEmpty(), qPrintable(KSTest::joinedFaults(unfit)));
    }

    // Cancel on each page before the application leaves the document as it was.
    void cancelAtEachPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("info") << 0;
        QTest::newRow("pattern list") << 2;
        QTest::newRow("changed cells") << 3;
    }

    void cancelAtEachPage()
    {
        QFETCH(int, page);
        Fixture f;
        StandInServer server(webOptions());
        // This reply leads through both page 2 and page 3, so one script serves every row.
        QVERIFY(f.serveRetrieval(server, CannedReply::payload(zipOf({kItems, kHead, kRoot}))));
        const QString before = f.state();
        SynchronizationWizard wizard(&f.doc.qst);
        Driver driver(wizard);
        if (page == 0) {
            wizard.resize(760, 520);
            wizard.show();
            QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        } else {
            QVERIFY(driver.runTo(page));
        }
        if (page == 2) {
            // Methods chosen, then cancelled: nothing resolved is written.
            auto* list = static_cast<SynchronizationPatternListPage*>(wizard.currentPage());
            QCOMPARE(list->model()->rowCount(), 1);
            // Sets a method through the model, as a choice in the list would. The state check
            // below then shows that a choice alone does not reach the sheet.
            QVERIFY(list->model()->setData(list->model()->index(0, 0), int(ResolutionMethod::AcceptLocal),
                                           PatternDiffTableModel::MethodRole));
        }
        wizard.button(QWizard::CancelButton)->click();
        QCOMPARE(wizard.result(), 0);
        QCOMPARE(f.state(), before);
        QVERIFY(!f.doc.qst.modified);
        // Nothing is asked of the server while the first page is showing; the retrieval starts
        // after Next.
        QCOMPARE(server.requestsOf(20).size(), page == 0 ? 0 : 1);
    }

    void infoPageTexts()
    {
        Fixture f;
        SynchronizationWizard wizard(&f.doc.qst);
        wizard.resize(760, 520);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        auto* page = static_cast<SynchronizationInfoPage*>(wizard.currentPage());
        QVERIFY(page->title().contains("Synchroniization wizard"));
        // Compared as plain text, so formatting in the browser does not matter, and only the
        // opening words are fixed.
        QVERIFY2(
            page->browser()->toPlainText().startsWith(
                "This assistant helps you synchronize data of your document with data from the project's "
                "database.\nThe assistant allows you"),
            qPrintable(page->browser()->toPlainText()));
        QCOMPARE(wizard.windowTitle(), QString("Synchronization"));
        // A button of a hidden window is never visible, so this check means something only because
        // the wizard was shown above.
        QVERIFY(!wizard.button(QWizard::BackButton)->isVisible());
        wizard.grab().save(screenshotPath("wizard_page_0"));
        wizard.close();
    }

    // With "Do not show" set the wizard starts by retrieving the data.
    void infoPageSwitchedOff()
    {
        // Has to be set before the wizard is built and shown.
        appSettings().setValue("DoNotShowGroup/DoNotShowSynchro", true);
        Fixture f;
        StandInServer server(webOptions());
        QVERIFY(f.serveRetrieval(server, CannedReply::payload(zipOf({kOrders}))));
        // No Driver here: nobody presses Next, so reaching the summary proves that the wizard left
        // its start by itself. The reply holds only Orders, which brings no page that waits.
        SynchronizationWizard wizard(&f.doc.qst);
        wizard.resize(760, 520);
        wizard.show();
        QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(SynchronizationWizard::SummaryPageId), 10000);
        QCOMPARE(server.requestsOf(20).size(), 1);
        wizard.close();
    }

    // The answer page's command opens the installed wizard; on the send road a
    // wizard ending on the error page stops the send with the page's message.
    void answerPageCommandAndSendRoad_data()
    {
        QTest::addColumn<bool>("send");
        QTest::newRow("Synchronization command") << false;
        QTest::newRow("send road, refused") << true;
    }

    void answerPageCommandAndSendRoad()
    {
        QFETCH(bool, send);
        installMerge();
        StandInServer server(webOptions());
        QVERIFY(server.start());
        // The refused retrieval sends the wizard to the error page; the other row gets one changed
        // cell and ends on the summary.
        server.script(
            20, {send ? CannedReply::text("ERR\t7\tData locked") : CannedReply::payload(zipOf({kHead}))});
        server.script(4, "OK\t1000");
        server.script(10, "OK");
        QTemporaryDir dir;
        const QString path = dir.filePath("sync.qstx");
        QVERIFY(syncPackage().write(path));
        {
            // Loaded and saved once in its own scope, so this document is gone before the answer
            // page opens the same file.
            CQst document;
            QString error;
            QVERIFY(document.load(path, error) == 0 && document.save(path) == 0);
        }
        KSUI::AnswerPage page;
        page.openPath(path, false, true);
        // Filled in after openPath(), since opening the file brings in the server data stored in
        // the package.
        CKSServerSentQstInfo& info = page.qst().serverInfo;
        info.urlPublication = server.url();
        info.instanceName = "inst";
        info.repo = "R1";
        info.csntId = 26;
        info.qsntId = 1000;
        info.newWebMode = true;
        info.consoAddr = "conso@example.org";
        info.publicationFlags = 0x100 | 0x80 | 0x8;
        page.action(KSUI::AnswerPage::ActSyncWizard)->setVisible(true);
        page.updateActions(true, false);
        page.commentEditor()->setPlainText("done");

        QStringList seen;
        QList<int> wizardPath;
        // Called for the modal windows that appear during the command. The plain QDialog test
        // stays last: wizards and message boxes are dialogs too, and would otherwise be rejected
        // without being recorded.
        ModalAnswerer answerer([&](QWidget* w) {
            if (auto* wizard = qobject_cast<SynchronizationWizard*>(w)) {
                seen << wizard->windowTitle();
                // Driven from inside the wizard's own modal loop.
                QTimer::singleShot(0, wizard, [wizard, &wizardPath] {
                    Driver driver(*wizard);
                    driver.finish();
                    wizardPath = driver.path;
                });
            } else if (auto* error = qobject_cast<KSUI::ErrorBox*>(w)) {
                seen << error->text();
                error->accept();
            } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
                seen << box->text();
                box->accept();
            } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
                dialog->reject();
            }
        });
        // Both calls return only after the modal windows are answered, so seen and wizardPath are
        // complete for the checks below.
        if (send)
            page.send(false);
        else
            page.action(KSUI::AnswerPage::ActSyncWizard)->trigger();
        QCOMPARE(seen.value(0), QString("Synchronization"));
        // The paths start with 1 because the driver was attached when the first page was already
        // showing. Only a cell was sent, so page 2 does not appear.
        QCOMPARE(wizardPath, send ? (QList<int>{1, 6}) : (QList<int>{1, 3, 5, 4}));
        if (send) {
            // The list after the wizard's title must hold exactly this one message, so a second
            // box would fail the test as well.
            QCOMPARE(seen.mid(1),
                     QStringList{"Cannot send the an answer without synchronizing the document"});
            QCOMPARE(server.requestsOf(10).size(), 0);
        } else {
            auto* sheet = static_cast<CQstSheet*>(page.qst().workbook()->sheet(0));
            QCOMPARE(sheet->cellEditText(1, 1), QString("new head"));
        }
    }

private:
    // Made in init() and released in cleanup(), so no test sees the environment of another.
    std::unique_ptr<WidgetEnv> m_env;
    // A member because Qt does not take ownership of an installed translator; it has to live as
    // long as the tests use it.
    QTranslator m_translator;
};

// The generated moc code is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(TestSynchronizationWizard)
#include "tst_synchronization_wizard.moc"
