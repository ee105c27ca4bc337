// The action preview page against the loopback stand-in: the item table and
// its columns, fetching an item's file (a workbook written privately and handed
// to the desktop's opener, a questionnaire handed to the answer window), and
// the commit with its wait and the rollback, with their exact parameters.
#include "pages/page_flow_driver.h"
#include "pages/pages_fixture.h"

#include "actions/wait/wait_action.h"
#include "app/shell/ks_main_window.h"
#include "core/app_context.h"
#include "model/action/ks_action.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "pages/preview/preview_page.h"
#include "pages/preview/preview_table_model.h"
#include "protocol/commands/file_commands.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

using KSTest::CannedReply;

// The tests script replies on a loopback server by request code, drive a PreviewPage through its
// actions and slots, then compare the requests the server logged, the signals the page emitted and
// the dialogs a driver met. QtTest runs init() before each data row, so a test scripts only the
// reply it examines and the usual ones come back for the next. previewedAction() logs in, walks
// from project to model to action and feeds the action a message and two items; a page needs that
// action and a run id before it can fetch, commit or roll back. The server fixture, the URL
// recorder and the temporary folder are shared by the whole class, and initTestCase() must install
// them first.
Q_DECLARE_METATYPE(KS::CKsActionPreviewData)

namespace {

// Records what would have gone to the desktop's default application.
class OpenerRecorder : public QObject
{
    Q_OBJECT
public:
    // In the order of opening. init() empties it, so a count concerns a single data row.
    QList<QUrl> urls;
public slots:
    // QDesktopServices invokes this slot by the name given as text in initTestCase(). Renaming it
    // here alone still compiles, but no URL would reach the recorder.
    void open(const QUrl& url) { urls << url; }
};

// Raw and display get the same text, so a test built on this helper cannot tell which of the two
// the table shows. The usage number is passed through as it is; columns_data() uses 2 for Store, 1
// for EMail and 0 for Manager.
KS::KernelValue value(const QString& column, const QString& text, int usage)
{
    KS::KernelValue v;
    v.column = column;
    v.raw = text;
    v.display = text;
    v.usage = usage;
    return v;
}

// The values are taken by copy and then moved into the item. Leaving out the redirection makes an
// item without one, and the redirection column is expected only when some item of the list has it.
KS::CKsActionPreviewDataItem item(qint64 id, const QString& file, std::vector<KS::KernelValue> values,
                                  const QString& redirection = QString())
{
    KS::CKsActionPreviewDataItem i(id);
    i.setName(file);
    i.valueSet.values = std::move(values);
    i.valueSet.email = redirection;
    return i;
}

// Works on the page's proxy as well as on the bare table model. A model without columns gives an
// empty list, which is what the "no item" row compares with.
QStringList headers(const QAbstractItemModel* model)
{
    QStringList texts;
    for (int c = 0; c < model->columnCount(); ++c)
        texts << model->headerData(c, Qt::Horizontal).toString();
    return texts;
}

// Reads the display role. A cell without data turns into an empty string, so a row shorter than
// the header still yields one text per column.
QStringList row(const QAbstractItemModel* model, int r)
{
    QStringList texts;
    for (int c = 0; c < model->columnCount(); ++c)
        texts << model->index(r, c).data().toString();
    return texts;
}

// The second item's redirection address differs from its EMail value, and
// pageShowsTheActionsItems() expects an "Email redirection" column from these items. Their order
// matters too: openItemFile() opens row 1 and expects item 902 in the request.
const char* kPreviewItems =
    "<Preview><Items>"
    "<Item><Id>901</Id><AttachName>Paris.xlsx</AttachName><EMail>claire.dupont@example.org</EMail>"
    "<VS><V C=\"Store\" U=\"2\">Paris</V><V C=\"EMail\" U=\"1\">claire.dupont@example.org</V></VS></Item>"
    "<Item><Id>902</Id><AttachName>Lyon.xlsx</AttachName><EMail>audit@example.org</EMail>"
    "<VS><V C=\"Store\" U=\"2\">Lyon</V><V C=\"EMail\" U=\"1\">paul.martin@example.org</V></VS></Item>"
    "</Items></Preview>";

class TestPreviewPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The page's private folder lives under the temporary location: this test's own.
        QVERIFY(m_temp.isValid());
        // On Unix, Qt takes the temporary location from TMPDIR, so this has to be set before
        // anything asks for the page's private folder. m_temp itself was created earlier, with the
        // test object, and so lies in the former location.
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        m_fixture = std::make_unique<KSTest::PagesFixture>();
        QVERIFY(m_fixture->start());
        // The wait between two status polls becomes a call that returns at once, so rows with
        // several polls cost no real time. The setting is a static default shared by every wait,
        // hence the restoring in cleanupTestCase().
        KSUI::WaitActionController::setDefaultSleep([](int) {});
        // From here on, opening a "file" URL through QDesktopServices calls the recorder and
        // starts no desktop application.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_opener, "open");
    }
    void cleanupTestCase()
    {
        // The handler refers to m_opener, a member of this object, so it is unregistered before
        // that object goes away.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        KSUI::WaitActionController::setDefaultSleep(KSUI::WaitSleep());
        m_fixture.reset();
    }
    void init()
    {
        m_opener.urls.clear();
        KSTest::StandInServer& server = m_fixture->server;
        // Without this, the parameter lists and request counts that the tests compare would
        // include requests from earlier rows.
        server.clearLog();
        server.script(
            1115, "OK\t1\t<Projects><Project><Id>101</Id><Name>Customer survey</Name></Project></Projects>");
        // Replies scripted with scriptFor() are tied to a request parameter: these models answer
        // for project 101, and the actions and publications below for model 201.
        server.scriptFor(
            1122, QStringLiteral("101"),
            CannedReply::text("OK\t1\t<Models><Model><MId>201</MId><Name>Visits</Name><ProjectId>101"
                              "</ProjectId></Model></Models>"));
        // The actions differ in their Type, and the expectations follow it. Opening an item of 402
        // (type 2) or 406 (type 6) must write a file, while 401 (type 0) and 407 (type 7) must
        // emit the stream signal. Changing a type here changes which branch those tests exercise.
        server.scriptFor(
            1123, QStringLiteral("201"),
            CannedReply::text(
                "OK\t4\t<Actions><Action><AId>401</AId><Name>Launch the visits</Name><Type>0</Type>"
                "<MId>201</MId></Action><Action><AId>402</AId><Name>Results workbook</Name>"
                "<Type>2</Type><MId>201</MId></Action><Action><AId>403</AId><Name>Remind</Name>"
                "<Type>3</Type><MId>201</MId></Action><Action><AId>406</AId><Name>Results "
                "questionnaire</Name>"
                "<Type>6</Type><MId>201</MId></Action><Action><AId>407</AId><Name>Launch the "
                "results</Name><Type>7</Type><MId>201</MId></Action></Actions>"));
        // After a launch, commit() expects publication 302 in the signal. It is both the later
        // date and the last one listed, so this data does not tell which of the two decides.
        server.scriptFor(
            1124, QStringLiteral("201"),
            CannedReply::text(
                "OK\t2\t<Publications><P><Id>301</Id><ModelId>201</ModelId><DateArrete>2026-01-31"
                "</DateArrete></P><P><Id>302</Id><ModelId>201</ModelId><DateArrete>2026-02-28"
                "</DateArrete></P></Publications>"));
        // The file name climbs out of its folder on purpose. openItemFile() expects the bare
        // "evil.sh" in the stream signal, and a generated name for the file written to disk. The
        // encoded data is repeated in that test and must stay identical there.
        server.script(1059,
                      "OK\t<File><BlobName>../../etc/evil.sh</BlobName><Data>UEsFBgAAAAAAAAAAAAAAAAAAAAAAAA=="
                      "</Data></File>");
        server.script(1056, "OK");
        server.script(1057, "OK");
        // In the replies to 1053 the field after OK is the run's status. With 2 the run is over at
        // the first poll, so a test that scripts nothing else gets a successful run.
        server.script(1053, "OK\t2\t0\t0\t");
        server.script(1052, "OK\t<Log><Text>Diagnostic line</Text></Log>");
    }

    // The cached action of that id, prepared with a run message and previewed.
    KS::CKsAction* previewedAction(qint64 id)
    {
        KS::DataVault* vault = m_fixture->login(4);
        vault->pullProjects();
        // The QTRY macros leave the enclosing function with a plain return, which does not compile
        // in a method that returns a pointer. The lambda gives them a void function to leave. A
        // timeout is recorded as a failure, but only the lambda is left by it.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(vault->projects().size() == 1, 10000); }();
        KS::CKsProject* project = vault->projects().value(101);
        // Each pull needs the object delivered by the one before. Unlike the projects, the models
        // and actions are read right after their pull, with no waiting in between.
        vault->pullModels(project, true);
        KS::CKsModel* model = project->models().value(201);
        vault->pullActions(model, true);
        KS::CKsAction* action = model->actions().value(id);
        // An id that is not among the scripted actions gives null, which several callers check
        // before using the action.
        if (!action)
            return nullptr;
        // This comes before the selection below, because message 611 exists in the action only
        // once the prepare response has been read.
        action->readPrepareResponse(QStringLiteral("<R><Kernel><VS/></Kernel><Messages><Message Id=\"611\" "
                                                   "Type=\"0\" Name=\"Invitation\"><Subject>Your "
                                                   "opinion</Subject><BodyText>Hello</BodyText><Auto "
                                                   "To=\"0\" CC=\"0\" BCC=\"0\"/></Message></Messages></R>"));
        action->setSelectedMessage(action->messages().value(611));
        action->readPreviewResponse(QString::fromLatin1(kPreviewItems));
        return action;
    }

    void columns_data()
    {
        QTest::addColumn<KS::CKsActionPreviewData>("items");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<int>("emailColumn");
        QTest::addColumn<QStringList>("firstRow");
        const auto store = [](const QString& s) { return value(QStringLiteral("Store"), s, 2); };
        const auto mail = [](const QString& s) { return value(QStringLiteral("EMail"), s, 1); };
        const auto manager = [](const QString& s) { return value(QStringLiteral("Manager"), s, 0); };
        // clang-format off
        QTest::newRow("no item") << KS::CKsActionPreviewData{} << QStringList{} << -1 << QStringList{};
        // No item has a redirection, so the columns are the file name followed by the first item's
        // values in their order, and the redirection column is -1.
        QTest::newRow("no redirection") << KS::CKsActionPreviewData{item(1, "a.xlsx", {store("Paris"), mail("c@x.org"), manager("Claire")})} << QStringList{"Filename", "Store", "EMail", "Manager"} << -1 << QStringList{"a.xlsx", "Paris", "c@x.org", "Claire"};
        // One redirected item is enough to add the column for all. It comes right after EMail:
        // Filename 0, Store 1, EMail 2, redirection 3, Manager 4, hence the expected 3. The first
        // item has no redirection, so its cell there is empty.
        QTest::newRow("redirection after the second value") << KS::CKsActionPreviewData{item(1, "a.xlsx", {store("Paris"), mail("c@x.org"), manager("Claire")}), item(2, "b.xlsx", {store("Lyon"), mail("p@x.org"), manager("Paul")}, "audit@x.org")} << QStringList{"Filename", "Store", "EMail", "Email redirection", "Manager"} << 3 << QStringList{"a.xlsx", "Paris", "c@x.org", "", "Claire"};
        // The second item has no Manager value. Its missing cell must read as empty, with nothing
        // shifted and no access beyond its values.
        QTest::newRow("a row shorter than the first") << KS::CKsActionPreviewData{item(1, "a.xlsx", {store("Paris"), manager("Claire")}), item(2, "b.xlsx", {store("Lyon")})} << QStringList{"Filename", "Store", "Manager"} << -1 << QStringList{"a.xlsx", "Paris", "Claire"};
        // clang-format on
    }
    void columns()
    {
        QFETCH(KS::CKsActionPreviewData, items);
        QFETCH(QStringList, headers);
        QFETCH(int, emailColumn);
        QFETCH(QStringList, firstRow);
        KSUI::PreviewTableModel model(items);
        // The leading colons are needed because the fetched variable named headers hides the
        // helper function inside this method.
        QCOMPARE(::headers(&model), headers);
        QCOMPARE(model.emailColumn(), emailColumn);
        QCOMPARE(model.rowCount(), int(items.size()));
        if (!items.empty()) {
            QCOMPARE(row(&model, 0), firstRow);
            // The item id is asked for on column 2, not on the first one, since the page may be
            // given an index in whichever column the user chose.
            QCOMPARE(model.index(0, 2).data(KSUI::PreviewTableModel::ItemIdRole).toLongLong(), 1LL);
            QVERIFY(!model.index(0, 1).data(Qt::ToolTipRole).isValid());
        }
        // The second row depends on the data set: five cells when the redirection column exists,
        // and three cells with an empty last one for the short row.
        if (items.size() > 1 && emailColumn > 0) {
            QCOMPARE(row(&model, 1), (QStringList{"b.xlsx", "Lyon", "p@x.org", "audit@x.org", "Paul"}));
        }
        if (items.size() > 1 && emailColumn < 0)
            QCOMPARE(row(&model, 1), (QStringList{"b.xlsx", "Lyon", ""}));
        // Clearing must also forget the redirection column. A position kept from the former items
        // would point at a column that no longer exists.
        model.clear();
        QCOMPARE(model.columnCount(), 0);
        QCOMPARE(model.emailColumn(), -1);
    }

    void pageShowsTheActionsItems()
    {
        KSUI::PreviewPage page;
        KS::CKsAction* action = previewedAction(402);
        QVERIFY(action);
        page.resize(1000, 500);
        page.show();
        page.setAction(action);
        page.setStatusId(77);
        QCOMPARE(page.proxy()->rowCount(), 2);
        QCOMPARE(headers(page.proxy()), (QStringList{"Filename", "Store", "EMail", "Email redirection"}));
        QCOMPARE(page.countLabel()->text(), QStringLiteral("2 files generated"));
        // Lets the pending layout and paint events run, so the screenshot shows the filled table.
        QCoreApplication::processEvents();
        QVERIFY(KSTest::saveHistoryScreenshot(&page, QStringLiteral("preview_test")));

        // An action without preview items: no column, a count of 0.
        KS::CKsAction* other = previewedAction(403);
        // Replaces the two items previewedAction() gave this action by an empty list. Setting it
        // on the same page then shows that the former columns and count do not linger.
        other->readPreviewResponse(QStringLiteral("<Preview><Items/></Preview>"));
        page.setAction(other);
        QCOMPARE(page.tableModel()->columnCount(), 0);
        QCOMPARE(page.countLabel()->text(), QStringLiteral("0 files generated"));
    }

    // In each row exactly one of the two flags is true: an item goes either to a file and the
    // desktop's opener or to the stream signal, never to both.
    void openItemFile_data()
    {
        QTest::addColumn<qint64>("actionId");
        QTest::addColumn<bool>("writesFile");
        QTest::addColumn<bool>("emitsStream");
        QTest::newRow("Excel restitution: the opener") << qint64(402) << true << false;
        QTest::newRow("campaign launch: the answer window") << qint64(401) << false << true;
        QTest::newRow("restitution launch: the answer window") << qint64(407) << false << true;
        QTest::newRow("questionnaire restitution: the opener") << qint64(406) << true << false;
    }
    void openItemFile()
    {
        QFETCH(qint64, actionId);
        QFETCH(bool, writesFile);
        QFETCH(bool, emitsStream);
        KSUI::PreviewPage page;
        KS::CKsAction* action = previewedAction(actionId);
        QVERIFY(action);
        // Copied before the fetch, so that the later comparison is with the name as it was.
        const QString name = action->name();
        page.setAction(action);
        page.setStatusId(77);
        QSignalSpy stream(&page, &KSUI::PreviewPageBase::openStreamRequested);
        // Row 1 of the proxy is the second item, so the request must carry run id 77 and then item
        // id 902. The column plays no part in those parameters.
        page.openQstPreview(page.proxy()->index(1, 2));
        QCOMPARE(m_fixture->paramsOf(1059), (QList<QStringList>{{"77", "902"}}));
        QVERIFY(page.isEnabled());
        // The server's file name never renames the cached action.
        QCOMPARE(action->name(), name);
        const QByteArray content = QByteArray::fromBase64("UEsFBgAAAAAAAAAAAAAAAAAAAAAAAA==");
        QCOMPARE(m_opener.urls.size(), writesFile ? 1 : 0);
        if (writesFile) {
            const QFileInfo file(m_opener.urls.at(0).toLocalFile());
            QCOMPARE(file.absolutePath(), QFileInfo(KS::privateTempFolder()).absoluteFilePath());
            QVERIFY(file.absolutePath().startsWith(m_temp.path()));
            // Fourteen digits, a dash and six word characters, for instance
            // 20260131080000-a1B2c3.xlsx. The extension has to be xlsx although the name sent by
            // the server ends in sh.
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d{14}-\\w{6}\\.xlsx$"))
                         .match(file.fileName())
                         .hasMatch(),
                     qPrintable(file.fileName()));
            // Qt's permission flags are hexadecimal digits for user, group and others. 0x0700
            // means the user may do everything and the other two nothing; the separate owner
            // digit, 0x7000, is masked out of the comparison.
            QCOMPARE(QFileInfo(file.absolutePath()).permissions() & 0x0777, QFileDevice::Permissions(0x0700));
            QFile written(file.absoluteFilePath());
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll(), content);
            // For the file only the group and others digits are checked, and both must be empty.
            QCOMPARE(written.permissions() & 0x0077, QFileDevice::Permissions());
            QVERIFY(!QFileInfo::exists(QDir(m_temp.path()).absoluteFilePath(QStringLiteral("etc/evil.sh"))));
        }
        QCOMPARE(stream.count(), emitsStream ? 1 : 0);
        if (emitsStream) {
            QCOMPARE(stream.at(0).at(0).toString(), QStringLiteral("evil.sh"));
            QCOMPARE(stream.at(0).at(1).toByteArray(), content);
            // The signal has seven arguments. After the name and the content, the last five are
            // compared by position, so reordering them in the signal breaks this test even when
            // the types still fit.
            const QVariantList flags = stream.at(0).mid(2);
            QCOMPARE(flags, (QVariantList{qint64(0), true, false, false, true}));
        }
    }

    // Two previews of the same second get two files.
    void previewFilesNeverCollide()
    {
        KSUI::PreviewPage page;
        page.setAction(previewedAction(402));
        page.setStatusId(77);
        page.openQstPreview(page.proxy()->index(0, 0));
        page.openQstPreview(page.proxy()->index(0, 0));
        QCOMPARE(m_opener.urls.size(), 2);
        // Within one second the fourteen digits of both names can be the same, and then only the
        // six characters after the dash keep the second file from replacing the first.
        QVERIFY(m_opener.urls.at(0) != m_opener.urls.at(1));
    }

    void openItemFileRefused()
    {
        m_fixture->server.script(1059, "ERR\t10070\tNo such file");
        KSUI::PreviewPage page;
        page.setAction(previewedAction(402));
        page.setStatusId(77);
        KSTest::PageFlowDriver driver;
        page.openQstPreview(page.proxy()->index(0, 0));
        // The box may open only once the event loop runs, so the check retries instead of reading
        // the list at once.
        QTRY_COMPARE(driver.errors.size(), 1);
        QVERIFY2(driver.errors.at(0).startsWith(QStringLiteral("Error: ")), qPrintable(driver.errors.at(0)));
        QVERIFY(driver.errors.at(0).contains(QStringLiteral("No such file")));
        QVERIFY(m_opener.urls.isEmpty());
        // The page must become usable again after a failed fetch too, otherwise the user could not
        // try another item.
        QVERIFY(page.isEnabled());
    }

    void commit_data()
    {
        QTest::addColumn<qint64>("actionId");
        QTest::addColumn<QList<QByteArray>>("statuses");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("replies");
        QTest::addColumn<int>("restitutions");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("logViewers");
        // The rows below are built from the status field: 2 ends the run well, 4 means it is still
        // prepared and must be polled again, 3 is a failure carrying its text, and 5 is a
        // diagnostic run, whose log is then shown.
        const QByteArray done("OK\t2\t0\t0\t");
        const QByteArray prepared("OK\t4\t0\t0\t");
        // clang-format off
        QTest::newRow("terminated") << qint64(402) << QList<QByteArray>{done} << QStringList{} << 1 << 0 << 0 << QString() << 0;
        // Three replies mean three polls of 1053, yet the test expects a single wait dialog: a
        // prepared answer continues the same wait.
        QTest::newRow("prepared, then terminated") << qint64(402) << QList<QByteArray>{prepared, prepared, done} << QStringList{} << 1 << 0 << 0 << QString() << 0;
        QTest::newRow("launch, to the replies") << qint64(401) << QList<QByteArray>{done} << QStringList{"Yes"} << 0 << 1 << 0 << QString() << 0;
        QTest::newRow("launch, back") << qint64(401) << QList<QByteArray>{done} << QStringList{"No"} << 1 << 0 << 0 << QString() << 0;
        // The user answers Yes, but no signal at all is expected, not even the return to the
        // previous page.
        QTest::newRow("restitution launch, no restitution yet") << qint64(407) << QList<QByteArray>{done} << QStringList{"Yes"} << 0 << 0 << 0 << QString() << 0;
        // A failed run still leads back to the previous page, after one box made of the failure
        // title and the server's text.
        QTest::newRow("error status") << qint64(402) << QList<QByteArray>{QByteArray("OK\t3\t55\t0\tThe mail server refused")} << QStringList{} << 1 << 0 << 0 << QString("Action Execution Failed: The mail server refused") << 0;
        QTest::newRow("diagnostic") << qint64(402) << QList<QByteArray>{QByteArray("OK\t5\t0\t0\t")} << QStringList{} << 1 << 0 << 0 << QString() << 1;
        // clang-format on
    }
    void commit()
    {
        QFETCH(qint64, actionId);
        QFETCH(QList<QByteArray>, statuses);
        QFETCH(QStringList, answers);
        QFETCH(int, previous);
        QFETCH(int, replies);
        QFETCH(int, restitutions);
        QFETCH(QString, error);
        QFETCH(int, logViewers);
        QList<CannedReply> canned;
        for (const QByteArray& s : statuses)
            canned << CannedReply::text(s);
        // One reply per expected poll. The test later requires as many polls as replies, which
        // catches both a wait that stops early and one that goes on after the final status.
        m_fixture->server.script(1053, canned);
        KSUI::PreviewPage page;
        KS::CKsAction* action = previewedAction(actionId);
        page.setAction(action);
        page.setStatusId(77);
        // The run's reset clears the action's message; the page kept it.
        action->resetPrepared();
        QSignalSpy back(&page, &KSUI::PreviewPageBase::shouldGoToPrevious);
        QSignalSpy toReplies(&page, &KSUI::PreviewPageBase::shouldGoToReplies);
        QSignalSpy toRestitution(&page, &KSUI::PreviewPageBase::shouldGoToRestitution);
        // The driver has to exist before the action is triggered: the wait and the question are
        // modal and run inside trigger(), so nothing after that line could answer them. For the
        // same reason the checks below need no waiting.
        KSTest::PageFlowDriver driver(answers);
        page.executeAction()->trigger();

        const QList<QStringList> commits = m_fixture->paramsOf(1056);
        QCOMPARE(commits.size(), 1);
        QCOMPARE(commits.at(0).at(0), QStringLiteral("77"));
        // Shows that the message kept by the page is the one sent, since the action's own was
        // cleared by the reset above.
        QVERIFY2(commits.at(0).at(1).contains(QStringLiteral("<Message")) &&
                     commits.at(0).at(1).contains(QStringLiteral("Your opinion")),
                 qPrintable(commits.at(0).at(1)));
        QCOMPARE(m_fixture->paramsOf(1053).size(), statuses.size());
        QCOMPARE(m_fixture->paramsOf(1053).last(), QStringList{"77"});
        QCOMPARE(driver.waits, 1);
        QCOMPARE(driver.questions.size(), answers.size());
        // The question is worded the same for both kinds of launch, including 407, where Yes is
        // expected to lead nowhere.
        if (!answers.isEmpty())
            QCOMPARE(driver.questions.at(0),
                     QStringLiteral("Action execution: The publication was successful, "
                                    "would you like to go to the replies page ?"));
        QCOMPARE(back.count(), previous);
        QCOMPARE(toReplies.count(), replies);
        QCOMPARE(toRestitution.count(), restitutions);
        if (replies) {
            QCOMPARE(toReplies.at(0).at(0).value<KS::CKsPublication*>()->id(), 302);
            QCOMPARE(m_fixture->paramsOf(1124).size(), 1); // the forced pull after the run
        }
        QCOMPARE(driver.logViewers, logViewers);
        if (logViewers)
            QCOMPARE(m_fixture->paramsOf(1052), (QList<QStringList>{{"77"}}));
        if (error.isEmpty())
            QCOMPARE(driver.errors, QStringList());
        else
            QCOMPARE(driver.errors, QStringList{error});
        QVERIFY(page.isEnabled());
    }

    // A diagnostic run whose log cannot be fetched: with the shell present, one
    // box under the run's failure title, not the shell's "Error" first.
    void diagnosticLogRefusedShowsOneBox()
    {
        // The main window also takes part in showing errors, so a failure reported twice could
        // only be noticed with it present.
        KsMainWindow window;
        window.show();
        m_fixture->server.script(1053, "OK\t5\t0\t0\t");
        m_fixture->server.script(1052, "ERR\t12\tNo log kept for this run");
        KSUI::PreviewPage page;
        page.setAction(previewedAction(402));
        page.setStatusId(77);
        KSTest::PageFlowDriver driver;
        page.onValidate();
        QTRY_COMPARE(driver.errors.size(), 1);
        QVERIFY2(driver.errors.at(0).startsWith(QStringLiteral("Action Execution Failed: ")) &&
                     driver.errors.at(0).contains(QStringLiteral("No log kept for this run")),
                 qPrintable(driver.errors.at(0)));
        // The retry above stops at the first box. Another turn of the event loop gives a second
        // one, if queued, the chance to appear before the count is taken again.
        QCoreApplication::processEvents();
        QCOMPARE(driver.errors.size(), 1);
        QCOMPARE(driver.logViewers, 0);
        m_fixture->server.script(1052, "OK\t<Log><Text>Diagnostic line</Text></Log>");
    }

    // A refused commit must stop before the first status poll. No wait dialog opens, and the user
    // stays on the page, enabled, instead of being sent back.
    void commitRefused()
    {
        m_fixture->server.script(1056, "ERR\t10080\tThe run is gone");
        KSUI::PreviewPage page;
        page.setAction(previewedAction(402));
        page.setStatusId(77);
        QSignalSpy back(&page, &KSUI::PreviewPageBase::shouldGoToPrevious);
        KSTest::PageFlowDriver driver;
        page.onValidate();
        QCOMPARE(m_fixture->paramsOf(1053).size(), 0);
        QCOMPARE(driver.waits, 0);
        QCOMPARE(back.count(), 0);
        QVERIFY(page.isEnabled());
    }

    // The server ends the session under Execute, refusing the commit (an
    // immediate notification) or the failed run's log (the page's own report):
    // the box, then the login page; the page goes once its slot has returned to
    // the event loop. The slot is run from the event loop, as a click runs it.
    void sessionEndedUnderExecute_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("box");
        // The code says which request the ended session refuses. The title of the box differs with
        // it: the general "Error" for the commit itself, the run's failure title once the run has
        // taken place.
        QTest::newRow("commit refused") << 1056 << "Error: 10003 Session has become invalid.";
        QTest::newRow("log refused after the run")
            << 1052 << "Action Execution Failed: 10003 Session has become invalid.";
    }
    void sessionEndedUnderExecute()
    {
        QFETCH(int, code);
        QFETCH(QString, box);
        // A diagnostic status makes the page ask for the log, without which the 1052 row would
        // never reach its refusal.
        m_fixture->server.script(1053, "OK\t5\t0\t0\t");
        KS::CKsAction* action = previewedAction(402);
        QVERIFY(action);
        KsMainWindow window;
        // Only what this road queues is shown.
        KS::AppContext::errorManager()->clear();
        KS::KsApplication::instance()->registerWindow(&window);
        window.show();
        window.onShowActionPreview(action, 77);
        QPointer<KSUI::PreviewPage> page = qobject_cast<KSUI::PreviewPage*>(window.currentPage());
        QVERIFY(page);
        // The requests started by showing the page must be answered first. Otherwise one of them
        // could meet the ended session and the refusal would not come from Execute.
        QVERIFY(m_fixture->pullsAnswered());
        m_fixture->server.script(code, "ERR\t10003\tSession expired");
        KSTest::EndingSessions ending(m_fixture->server);
        KSTest::PageFlowDriver driver;
        QSignalSpy gone(page.data(), &QObject::destroyed);
        // With the page as context, the call is dropped if the page is destroyed before the timer
        // fires.
        QTimer::singleShot(0, page, [page] { page->executeAction()->trigger(); });
        QVERIFY(gone.wait(20000));
        // An empty list means that nothing more was sent to the server once it had ended the
        // session.
        QCOMPARE(m_fixture->server.requestsAfterSessionEnded(), QList<int>());
        QCOMPARE(driver.errors, QStringList{box});
        QCOMPARE(window.currentPageType(), int(KsMainWindow::Login));
        QVERIFY(!KS::KsApplication::instance()->hasDataVault());
        m_fixture->server.script(1056, "OK");
        m_fixture->server.script(1052, "OK\t<Log><Text>Diagnostic line</Text></Log>");
    }

    // Without a message to send, nothing is sent and the user is told why.
    void commitWithoutMessage()
    {
        KSUI::PreviewPage page;
        KS::CKsAction* action = previewedAction(402);
        // Cleared before setAction(), because the page keeps the message it finds at that moment;
        // clearing it afterwards would not empty the page's copy.
        action->setSelectedMessage(nullptr);
        page.setAction(action);
        page.setStatusId(77);
        KSTest::PageFlowDriver driver;
        page.onValidate();
        QCOMPARE(m_fixture->paramsOf(1056).size(), 0);
        QTRY_COMPARE(driver.errors.size(), 1);
        QVERIFY2(driver.errors.at(0).startsWith(QStringLiteral("Action execution: ")),
                 qPrintable(driver.errors.at(0)));
    }

    // Giving the window back during the wait returns without claiming success.
    void commitWaitClosed()
    {
        KSUI::WaitActionController::setDefaultSleep(KSUI::WaitSleep()); // real waits
        // Status 1 is repeated at every poll and does not end the wait, so only the driver's
        // request to stop can.
        m_fixture->server.script(1053, "OK\t1\t0\t0\t");
        KSUI::PreviewPage page;
        page.setAction(previewedAction(401));
        page.setStatusId(77);
        QSignalSpy back(&page, &KSUI::PreviewPageBase::shouldGoToPrevious);
        QSignalSpy toReplies(&page, &KSUI::PreviewPageBase::shouldGoToReplies);
        // An answer is ready, yet the question must not come up: an abandoned wait is no success,
        // and no move to the replies may follow.
        KSTest::PageFlowDriver driver({"Yes"});
        driver.stopWaiting = true;
        page.onValidate();
        // Put back before the checks, since a failing QCOMPARE leaves the method at once and the
        // later tests would then wait in real time.
        KSUI::WaitActionController::setDefaultSleep([](int) {});
        QCOMPARE(driver.waits, 1);
        QCOMPARE(driver.questions, QStringList());
        QCOMPARE(driver.errors, QStringList());
        QCOMPARE(back.count(), 1);
        QCOMPARE(toReplies.count(), 0);
        QVERIFY(page.isEnabled());
    }

    void rollback_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("previous");
        QTest::newRow("accepted") << QByteArray("OK") << 1;
        QTest::newRow("refused") << QByteArray("ERR\t10081\tAlready executed") << 0;
    }
    // Only an accepted rollback leaves the page. When it is refused the run still stands, so the
    // user stays where the commit and the rollback can be tried again. Neither case may send a
    // commit.
    void rollback()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, previous);
        m_fixture->server.script(1057, reply);
        KSUI::PreviewPage page;
        page.setAction(previewedAction(402));
        page.setStatusId(77);
        QSignalSpy back(&page, &KSUI::PreviewPageBase::shouldGoToPrevious);
        page.cancelAction()->trigger();
        QCOMPARE(m_fixture->paramsOf(1057), (QList<QStringList>{{"77"}}));
        QCOMPARE(back.count(), previous);
        QCOMPARE(m_fixture->paramsOf(1056).size(), 0);
        QVERIFY(page.isEnabled());
    }

private:
    // Members are destroyed in reverse order, so the folder outlives both the recorder and the
    // fixture.
    QTemporaryDir m_temp;
    OpenerRecorder m_opener;
    std::unique_ptr<KSTest::PagesFixture> m_fixture;
};

} // namespace

KS_PAGES_TEST_MAIN(TestPreviewPage)
#include "tst_preview_page.moc"
