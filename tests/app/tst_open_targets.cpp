#include "app/ks_application.h"
#include "app/login/login_page.h"
#include "app/shell/banner.h"
#include "app/shell/ks_main_window.h"
#include "app/shell/page_factory.h"
#include "app/shell/shell_pages.h"
#include "core/app_context.h"
#include "core/error/error_manager.h"
#include "core/log/logger.h"
#include "core/ui/error_box.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "protocol/command/session_commands.h"
#include "protocol/instances/ks_instance.h"
#include "protocol/session/session_manager.h"
#include "support/later_start.h"
#include "support/package_builder.h"
#include "support/protocol_env.h"
#include "support/qst_package.h"
#include "support/standin_server.h"
#include "support/widget_env.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"

#include <QDialog>
#include <QFileOpenEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using KSTest::PackageBuilder;
using KSTest::StandInServer;

namespace {
// The ids are hexadecimal: "1F" is read as 31 and "2A" as 42, as the tests below check. %1 is the
// place of the instance name.
const QByteArray kInfo = "<Info csntId=\"1F\" qsntId=\"2A\" InstanceName=\"%1\" DocumentName=\"Survey\" "
                         "PublicationFlags=\"3\" RequiresValidationAddress=\"1\"/>";

// Gives the server information as UTF-8 bytes, on request with the byte-order mark in front, since
// packages are accepted with and without it.
QByteArray info(const QString& instance, bool bom)
{
    QByteArray xml = QString::fromLatin1(kInfo).arg(instance).toUtf8();
    return bom ? QByteArray("\xEF\xBB\xBF") + xml : xml;
}

// Saves a list made of this one instance, without loading the stored ones first. Fields other than
// the name and address keep their defaults.
void storeInstance(const QString& name, const QString& url)
{
    KS::KsInstanceList list;
    KS::KsInstance instance;
    instance.name = name;
    instance.url = url;
    list.append(instance);
    list.save();
}

// Returns a pointer into the list given, so it is good only while that list lives unchanged. It is
// null if no name matches, and points to the first match if several do.
const KS::KsInstance* findInstance(const KS::KsInstanceList& list, const QString& name)
{
    for (const KS::KsInstance& instance : list) {
        if (instance.name == name)
            return &instance;
    }
    return nullptr;
}

} // namespace

class TestOpenTargets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_server.start()); }
    // QtTest runs this before each test function and also before each row of a table, so the rows
    // do not see one another's settings or requests.
    void init()
    {
        // The link tests compare the stored instance list as a whole, some expecting it empty, so
        // nothing may remain of the instances an earlier row saved.
        KS::appSettings().clear();
        KSTest::removeLegacyInstances();
        // A default session stands for being logged out.
        CSessionManager::instance()->setSession(KS::CKsSession());
        // Drops the question a former test installed. Such a lambda can refer to local variables
        // of a test that has returned, so it must not be called any more.
        KS::KsApplication::setInstanceLinkQuestion({});
        KS::KsApplication::instance()->errorManager()->clear();
        // Several tests count requests by command number from the start of the log.
        m_server.clearLog();
    }

    void paramsLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("stored"); // name|http|url or server|port|secure|last login; "" none
        QTest::addColumn<QString>("asked");  // a piece of the question; "" not asked
        // clang-format off
        QTest::newRow("http with login")     << "ks://params/Test/http/https%3A%2F%2Fks.example.com%2Fks/jdoe" << true  << true  << "Test|1|https://ks.example.com/ks|||0|jdoe" << "Secure: yes";
        // An unencrypted address is allowed, but the question has to say what that means.
        QTest::newRow("plain http warns")    << "ks://params/Web/http/http%3A%2F%2Fks.example.com"             << true  << true  << "Web|1|http://ks.example.com|||0|"          << "does not encrypt";
        QTest::newRow("tcp secure")          << "ks://params/Tcp/tcp/ks.example.com/8443/1"                    << true  << true  << "Tcp|0||ks.example.com|8443|1|"           << "Port: 8443";
        QTest::newRow("tcp plain with login")<< "ks://params/Tcp/tcp/ks.example.com/8443/0/amy"                << true  << true  << "Tcp|0||ks.example.com|8443|0|amy"        << "Secure: no";
        // The question is asked and answered with no, so the link fails and nothing is stored.
        QTest::newRow("refused")             << "ks://params/Test/http/https%3A%2F%2Fks.example.com"           << false << false << ""                                        << "Test";
        // The address is decoded first: %20%09 becomes a space and a tab at its end, which are
        // then cut off before it is stored.
        QTest::newRow("address trimmed")     << "ks://params/Web/http/https%3A%2F%2Fks.example.com%2Fks%20%09" << true  << true  << "Web|1|https://ks.example.com/ks|||0|"      << "Secure: yes";
        // %23 decodes to a number sign, which makes the rest a fragment. The link is turned down
        // before the question is asked, hence the empty last column in spite of the yes.
        QTest::newRow("fragment refused")    << "ks://params/Web/http/https%3A%2F%2Fks.example.com%2Fks%23x"   << true  << false << ""                                        << "";
        // An http link takes web addresses; a file address is turned down unasked in the same way.
        QTest::newRow("file url refused")    << "ks://params/Evil/http/file%3A%2F%2F%2Fetc%2Fpasswd"           << true  << false << ""                                        << "";
        // The piece that says whether the connection is secure is missing after the port, and no
        // default is taken for it.
        QTest::newRow("tcp too short")       << "ks://params/Tcp/tcp/ks.example.com/8443"                      << true  << false << ""                                        << "";
        QTest::newRow("unknown transport")   << "ks://params/X/ftp/host"                                       << true  << false << ""                                        << "";
        // The scheme must be in small letters. This text counts as a file name instead, which
        // brings up the one box that the test expects for it.
        QTest::newRow("scheme letter case")  << "KS://params/Test/http/https%3A%2F%2Fks.example.com"           << true  << false << ""                                        << "";
        // The scheme matches here, so no box about a file appears, but "Params" is not the word
        // for an instance link: nothing is asked or stored.
        QTest::newRow("Params letter case")  << "ks://Params/Test/http/https%3A%2F%2Fks.example.com/x"         << true  << false << ""                                        << "";
        // clang-format on
    }
    void paramsLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, accept);
        QFETCH(bool, result);
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        QString question;
        // The lambda notes the question and gives the row's answer. It refers to locals of this
        // function; init() removes it before the next row or test.
        KS::KsApplication::setInstanceLinkQuestion([&](const QString& text) {
            question = text;
            return accept;
        });
        // A link that is no link is taken for a file, and said to be none.
        KSTest::ShownBoxes boxes;
        auto* window = new KsMainWindow;
        QCOMPARE(KS::KsApplication::instance()->openTarget(window, link), result);
        // Counts the boxes for targets not read as links: one for the row with the capital scheme,
        // none for the others, even when their link is refused.
        QCOMPARE(boxes.seen.size(), link.startsWith(QLatin1String("ks://")) ? 0 : 1);
        if (asked.isEmpty())
            QVERIFY(question.isEmpty());
        else
            QVERIFY2(question.contains(asked), qPrintable(question));
        KS::KsInstanceList list;
        list.load();
        if (stored.isEmpty()) {
            QVERIFY(list.isEmpty());
        } else {
            const QStringList f = stored.split(QLatin1Char('|'));
            const KS::KsInstance* instance = findInstance(list, f.at(0));
            QVERIFY(instance);
            QCOMPARE(instance->useHttp, f.at(1) == QLatin1String("1"));
            QCOMPARE(instance->url, f.at(2));
            QCOMPARE(instance->server, f.at(3));
            // An empty port in the table stands for 0, the value expected on an http instance.
            QCOMPARE(QString::number(instance->port), f.at(4).isEmpty() ? QStringLiteral("0") : f.at(4));
            QCOMPARE(instance->securityMode, f.at(5) == QLatin1String("1"));
            QCOMPARE(instance->lastLogin, f.at(6));
            // A new instance is also selected on the login page, so the user can log in to it
            // directly.
            QCOMPARE(window->loginPage()->instanceCombo()->currentText(), f.at(0));
        }
        delete window;
    }

    // A link whose instance name is already stored succeeds but leaves the stored address as it
    // is, even with a yes to any question. The list stays at one entry with the old address, and
    // the name is merely selected.
    void paramsLinkOfAKnownNameChangesNothing()
    {
        storeInstance(QStringLiteral("Test"), QStringLiteral("https://old.example.com"));
        KS::KsApplication::setInstanceLinkQuestion([](const QString&) { return true; });
        auto* window = new KsMainWindow;
        QVERIFY(KS::KsApplication::instance()->openTarget(
            window, QStringLiteral("ks://params/Test/http/https%3A%2F%2Fnew.example.com")));
        KS::KsInstanceList list;
        list.load();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().url, QStringLiteral("https://old.example.com"));
        QCOMPARE(window->loginPage()->instanceCombo()->currentText(), QStringLiteral("Test"));
        // Away from the login page, the instances page shows the list.
        window->showPage(KsMainWindow::Home, true, false);
        QVERIFY(KS::KsApplication::instance()->openTarget(
            window, QStringLiteral("ks://params/Test/http/https%3A%2F%2Fnew.example.com")));
        QCOMPARE(window->currentPageType(), int(KsMainWindow::Instances));
        delete window;
    }

    // The pieces of the link are the instance, project, model, date and questionnaire. Without a
    // session openTarget() returns false, yet it keeps the five in the window and selects the
    // instance on the login page.
    void publicationLinkWaitsForTheLogin()
    {
        storeInstance(QStringLiteral("Other"), m_server.url());
        storeInstance(QStringLiteral("Acme"), m_server.url());
        auto* window = new KsMainWindow;
        window->loginPage()->reloadInstances();
        // "ks://" twice: both go before the split.
        QVERIFY(!KS::KsApplication::instance()->openTarget(
            window, QStringLiteral("ks://Acme/12/34/ks://05032024/56")));
        const KsMainWindow::PendingPublication& pending = window->pendingPublication();
        QCOMPARE(pending.instanceName, QStringLiteral("Acme"));
        QCOMPARE(pending.projectId, qint64(12));
        QCOMPARE(pending.modelId, qint64(34));
        // The date is written day, month, year without separators: 05032024 is 5 March 2024.
        QCOMPARE(pending.statementDate, QDate(2024, 3, 5));
        QCOMPARE(pending.questionnaireId, qint64(56));
        QCOMPARE(window->loginPage()->instanceCombo()->currentText(), QStringLiteral("Acme"));
        QVERIFY(!KS::KsApplication::instance()->openTarget(window, QStringLiteral("ks://Acme/12/34")));
        QCOMPARE(window->pendingPublication().questionnaireId, qint64(56)); // too short: kept as it was
        // Clearing empties the kept link, so a login that follows has nothing to open.
        window->onClearPublicationWhenLogged();
        QVERIFY(window->pendingPublication().isEmpty());
        delete window;
    }

    void publicationLinkAtOnceAndAfterTheLogin_data()
    {
        QTest::addColumn<bool>("loggedInFirst");
        QTest::newRow("at once") << true;
        QTest::newRow("after the login") << false;
    }
    // Opens the same link once with a session and once before it, and expects the same outcome:
    // one answer window with the questionnaire's bytes. In the second case the window keeps the
    // link until onLoginSuccess().
    void publicationLinkAtOnceAndAfterTheLogin()
    {
        QFETCH(bool, loggedInFirst);
        // A list reply is made of tabs: the status, the number of entries, then the entries as
        // XML. The same project answers both project commands below.
        const QByteArray projects = "OK\t1\t<L><P><Id>12</Id><Name>Project</Name></P></L>";
        // The lists a login pulls besides (messages, notifications, actions) come back empty.
        m_server.setFallback(KSTest::CannedReply::text("OK\t0\t<L/>"));
        m_server.script(2, QByteArray("OK"));
        m_server.script(1115, projects);
        m_server.script(1125, projects);
        m_server.script(1122, QByteArray("OK\t1\t<L><M><MId>34</MId><Name>Survey</Name></M></L>"));
        // Model 34 and the date 2024-03-05 are what the link names as 34 and 05032024; together
        // they lead to publication 77.
        m_server.script(1124,
                        QByteArray("OK\t1\t<L><P><Id>77</Id><MId>34</MId><DateArrete>2024-03-05</DateArrete>"
                                   "<Restitution>0</Restitution></P></L>"));
        // The reply carries the file name and the content, encoded as text. The page must receive
        // the decoded bytes, which are compared further down.
        m_server.script(1103, QByteArray("OK\t<R><BlobName>Survey.qstx</BlobName><Data>UEsDBA==</Data></R>"));
        // Receives what the page was given. It is declared before the window and the factory that
        // refer to it, and the factory is reset before the function ends.
        struct Opened
        {
            QString blob;
            QByteArray bytes;
            bool hasRights = false;
            bool showDraft = false;
            int count = 0;
        } opened;
        // Stands in for the answer page and notes the call instead of loading a questionnaire, so
        // the few bytes of the reply are enough.
        class Recording : public KSUI::AnswerPageBase
        {
        public:
            Recording(QWidget* parent, Opened* opened) : AnswerPageBase(parent), m_opened(opened) {}
            // Takes down the four values of interest and raises the count, whose old value is read
            // before the whole record is replaced. Returning true tells the caller that the
            // questionnaire was opened.
            bool openStream(const QString& blob, const QByteArray& bytes, qint64, bool hasRights, bool,
                            bool showDraft, bool, bool) override
            {
                *m_opened = {blob, bytes, hasRights, showDraft, m_opened->count + 1};
                return true;
            }

        private:
            Opened* m_opened;
        };
        KSUI::setPageFactory<KSUI::AnswerPageBase>(
            [&](QWidget* parent) { return new Recording(parent, &opened); });
        // The name matches the first piece of the link and the instance of the session below; with
        // another name the link would be turned down as belonging elsewhere.
        storeInstance(QStringLiteral("test"), m_server.url());
        KS::KsApplication* app = KS::KsApplication::instance();
        const KS::CKsSession session(QStringLiteral("tok"), QStringLiteral("jdoe"),
                                     KSTest::ProtocolEnv::httpInstance(m_server), QString(), 1);
        KSTest::ShownBoxes boxes;
        auto* window = new KsMainWindow;
        // onLoginSuccess() is not given a window, so the one that keeps the link has to be
        // registered with the application.
        app->registerWindow(window);
        const QString link = QStringLiteral("ks://test/12/34/05032024/56");
        // With a session the vault is built by hand and the link opens in the call itself. In the
        // other branch the first call opens nothing, and onLoginSuccess() builds the vault, opens
        // the kept link and clears it.
        if (loggedInFirst) {
            CSessionManager::instance()->setSession(session);
            app->buildDataVault(session);
            QVERIFY(app->openTarget(window, link));
        } else {
            QVERIFY(!app->openTarget(window, link));
            QCOMPARE(opened.count, 0);
            CSessionManager::instance()->setSession(session);
            app->onLoginSuccess(session);
            QVERIFY(window->pendingPublication().isEmpty());
        }
        QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.seen.join(QLatin1Char(';'))));
        QCOMPARE(opened.count, 1);
        QCOMPARE(opened.blob, QStringLiteral("Survey.qstx"));
        QCOMPARE(opened.bytes, QByteArray("PK\x03\x04"));
        QVERIFY(opened.hasRights);
        QVERIFY(opened.showDraft);
        // The content is fetched once, and the third field of the request is the last piece of the
        // link, 56, not the publication's id 77.
        QCOMPARE(m_server.requestsOf(1103).size(), 1);
        QCOMPARE(m_server.requestsOf(1103).first().fields.value(2), QStringLiteral("56"));
        QCOMPARE(window->answerWindows().size(), 1);
        // The answer windows are deleted before the main window and while the record they point to
        // still exists.
        for (KSUI::AnswerPageBase* answer : window->answerWindows())
            delete answer;
        delete window;
        // The factory refers to a local variable, so it must be taken out before the function
        // returns.
        KSUI::setPageFactory<KSUI::AnswerPageBase>({});
        // Commands still under way are waited for before the fallback turns back into an error and
        // the vault is deleted; a late one would otherwise get the error reply or lose its vault.
        QTRY_COMPARE(app->dataVault()->pendingCommands(), 0);
        m_server.setFallback(KSTest::CannedReply::text("ERR\t9999\tNo reply scripted"));
        app->deleteDataVault();
        CSessionManager::instance()->setSession(KS::CKsSession());
    }

    // The home page's notifications lead to replies and restitutions through the cache.
    void notificationTargetsFoundThroughTheCache()
    {
        m_server.setFallback(KSTest::CannedReply::text("OK\t0\t<L/>"));
        m_server.script(2, QByteArray("OK"));
        m_server.script(1115, QByteArray("OK\t1\t<L><P><Id>12</Id><Name>Project</Name></P></L>"));
        m_server.script(1125, QByteArray("OK\t1\t<L><P><Id>12</Id><Name>Project</Name></P></L>"));
        m_server.script(1122, QByteArray("OK\t1\t<L><M><MId>34</MId><Name>Survey</Name></M></L>"));
        // Two publications of the same model: 77 of 5 March with Restitution 0, and 78 of 1 April
        // with Restitution 1. The tests below tell them apart by the date, and the later one is
        // the restitution.
        m_server.script(
            1124, QByteArray("OK\t2\t<L><P><Id>77</Id><MId>34</MId><DateArrete>2024-03-05</DateArrete>"
                             "<Restitution>0</Restitution></P><P><Id>78</Id><MId>34</MId>"
                             "<DateArrete>2024-04-01</DateArrete><Restitution>1</Restitution></P></L>"));
        m_server.script(1133, QByteArray("OK\t<R><BlobName>Result.qstx</BlobName><Data>UEsDBA==</Data></R>"));
        // Receives the ids that the page is asked to open; the factory and the pages refer to it.
        QList<qint64> restitutions;
        class Recording : public KSUI::AnswerPageBase
        {
        public:
            Recording(QWidget* parent, QList<qint64>* ids) : AnswerPageBase(parent), m_ids(ids) {}
            // An id is noted only when the decoded bytes arrive and the restitution is to be
            // marked as read, so the comparison of the list below covers those two as well.
            bool openRestitutionStream(const QString&, const QByteArray& bytes, qint64 id,
                                       bool markAsRead) override
            {
                if (bytes == "PK\x03\x04" && markAsRead)
                    *m_ids << id;
                return true;
            }

        private:
            QList<qint64>* m_ids;
        };
        KSUI::setPageFactory<KSUI::AnswerPageBase>(
            [&](QWidget* parent) { return new Recording(parent, &restitutions); });
        KS::KsApplication* app = KS::KsApplication::instance();
        const KS::CKsSession session(QStringLiteral("tok"), QStringLiteral("jdoe"),
                                     KSTest::ProtocolEnv::httpInstance(m_server), QString(), 1);
        CSessionManager::instance()->setSession(session);
        app->buildDataVault(session);
        KSTest::ShownBoxes boxes;
        auto* window = new KsMainWindow;
        window->onShowHome();
        // The home page's loading fills the vault through the event loop. The lookups below start
        // from the cached project, so they have to wait for it.
        QTRY_VERIFY(app->dataVault()->projectById(12));
        // Model 34 with 5 March is publication 77, which the replies page then shows. The last
        // argument is the id of a single reply within it.
        window->onShowRepliesWithIds(12, {34, QDate(2024, 3, 5)}, 56);
        QCOMPARE(window->currentPageType(), int(KsMainWindow::Replies));
        auto* replies = qobject_cast<KSUI::RepliesPageBase*>(window->currentPage());
        QVERIFY(replies->publication());
        QCOMPARE(replies->publication()->id(), qint64(77));
        QVERIFY(window->banner()->isEnabled()); // refresh ended
        const int index = window->historyIndex();
        // Project 99 is in no list. The call must leave the window as it was, which the unchanged
        // history index shows.
        window->onShowRepliesWithIds(99, {34, QDate(2024, 3, 5)}, 56); // unknown project: nothing
        QCOMPARE(window->historyIndex(), index);
        // Here 1 April picks publication 78. The page is given that id, while the server is asked
        // for the content with 91, the last argument.
        window->onShowRestitutionWithIds(12, {34, QDate(2024, 4, 1)}, 91);
        QCOMPARE(restitutions, QList<qint64>{78});
        QCOMPARE(m_server.requestsOf(1133).first().fields.value(2), QStringLiteral("91"));
        // The last publication: the restitution is the later one.
        window->onShowLastPublication(app->dataVault()->projectById(12)->models().value(34));
        QCOMPARE(window->currentPageType(), int(KsMainWindow::Restitution));
        QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.seen.join(QLatin1Char(';'))));
        for (KSUI::AnswerPageBase* answer : window->answerWindows())
            delete answer;
        delete window;
        KSUI::setPageFactory<KSUI::AnswerPageBase>({});
        // As above, the vault may go only when none of its commands is under way.
        QTRY_COMPARE(app->dataVault()->pendingCommands(), 0);
        m_server.setFallback(KSTest::CannedReply::text("ERR\t9999\tNo reply scripted"));
        app->deleteDataVault();
        CSessionManager::instance()->setSession(KS::CKsSession());
    }

    // The session belongs to the instance "test" and the link names "Other". It is refused with a
    // box that gives the name, rather than kept for a later login.
    void publicationLinkOfAnotherInstance()
    {
        KSTest::ProtocolEnv::httpInstance(m_server);
        KS::CKsSession session(QStringLiteral("tok"), QStringLiteral("jdoe"),
                               KSTest::ProtocolEnv::httpInstance(m_server), QString(), 1);
        CSessionManager::instance()->setSession(session);
        auto* window = new KsMainWindow;
        KSTest::ShownBoxes boxes;
        QVERIFY(
            !KS::KsApplication::instance()->openTarget(window, QStringLiteral("ks://Other/1/2/01012024/3")));
        QCOMPARE(boxes.seen,
                 QStringList{QStringLiteral("Wrong instance|This qst is part of instance Other !")});
        delete window;
        CSessionManager::instance()->setSession(KS::CKsSession());
    }

    // The entity reply holds two flags after the status: the first says whether the questionnaire
    // is within the user's entity, the second whether drafts are allowed. The last column is the
    // number of times that command is sent, and several boxes are joined with a semicolon.
    void packageChecks_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QByteArray>("entityReply");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("entityAsked");
        // A package without ksserverinfo.xml. It has no instance or ids to compare, so it opens
        // without the server being asked.
        const QByteArray plain = PackageBuilder().add(QStringLiteral("Feuil1.xml"), "<x/>").bytes();
        const QByteArray withBom =
            PackageBuilder().add(QStringLiteral("ksserverinfo.xml"), info("test", true)).bytes();
        const QByteArray noBom =
            PackageBuilder().add(QStringLiteral("ksserverinfo.xml"), info("test", false)).bytes();
        const QByteArray other =
            PackageBuilder().add(QStringLiteral("ksserverinfo.xml"), info("Other", true)).bytes();
        // As the server writes it: the texts are child elements.
        const QByteArray otherChild =
            PackageBuilder()
                .add(QStringLiteral("ksserverinfo.xml"),
                     "\xEF\xBB\xBF<ksserverinfo csntId=\"1F\" qsntId=\"2A\"><repo>R1</repo>"
                     "<InstanceName>Other</InstanceName></ksserverinfo>")
                .bytes();
        // The XML breaks off in the middle of a tag. Server information that is present but
        // unreadable stops the file, unlike a package that has none.
        const QByteArray broken =
            PackageBuilder().add(QStringLiteral("ksserverinfo.xml"), "\xEF\xBB\xBF<Info").bytes();
        // clang-format off
        QTest::newRow("no server information")  << plain          << true  << QByteArray("OK\t1\t0") << true  << ""                                                 << 0;
        QTest::newRow("byte-order mark")        << withBom        << true  << QByteArray("OK\t1\t1") << true  << ""                                                 << 1;
        QTest::newRow("no byte-order mark")     << noBom          << true  << QByteArray("OK\t1\t0") << true  << ""                                                 << 1;
        // The instance is compared first, so for a foreign file the entity command is not sent at
        // all.
        QTest::newRow("another instance")       << other          << true  << QByteArray("OK\t1\t0") << false << "Wrong instance|This file is part of instance Other !" << 0;
        QTest::newRow("instance in a child")    << otherChild     << true  << QByteArray("OK\t1\t0") << false << "Wrong instance|This file is part of instance Other !" << 0;
        QTest::newRow("outside the entity")     << withBom        << true  << QByteArray("OK\t0\t0") << false << "File rights|You may not open this file !"         << 1;
        // A failed command counts as a no: first the box with the server's code and text, then the
        // same refusal as for a file outside the entity.
        QTest::newRow("entity command refused") << withBom        << true  << QByteArray("ERR\t5\tno") << false << "Error|5 no;File rights|You may not open this file !"       << 1;
        // The same package as in the row "another instance", but without a session there is
        // nothing to compare it with, so it opens. The check follows at the login, which
        // loginChecksTheOpenQuestionnaire covers.
        QTest::newRow("logged out")             << other          << false << QByteArray("OK\t1\t0") << true  << ""                                                 << 0;
        QTest::newRow("broken server info")     << broken         << true  << QByteArray("OK\t1\t0") << false << "File error|Error while opening the file !"        << 0;
        // The content is examined even when logged out; the .qstx suffix alone does not open a
        // file.
        QTest::newRow("not a zip")              << QByteArray("plain text") << false << QByteArray("OK") << false << "File error|Error while opening the file !" << 0;
        // clang-format on
    }
    void packageChecks()
    {
        QFETCH(QByteArray, package);
        QFETCH(bool, loggedIn);
        QFETCH(QByteArray, entityReply);
        QFETCH(bool, passes);
        QFETCH(QString, box);
        QFETCH(int, entityAsked);
        m_server.script(1121, entityReply);
        if (loggedIn) {
            CSessionManager::instance()->setSession(
                KS::CKsSession(QStringLiteral("tok"), QStringLiteral("jdoe"),
                               KSTest::ProtocolEnv::httpInstance(m_server), QString(), 1));
        }
        QTemporaryDir dir;
        // The capital suffix is on purpose: the ending must be recognised in any letter case.
        const QString path = dir.filePath(QStringLiteral("Survey.QSTX"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(package);
        // Closed before openTarget() reads it, so that the written bytes are on disk and not in
        // the file's buffer.
        file.close();
        KSTest::ShownBoxes boxes;
        auto* window = new KsMainWindow;
        QCOMPARE(KS::KsApplication::instance()->openTarget(window, path), passes);
        QCOMPARE(boxes.seen.join(QLatin1Char(';')), box);
        QCOMPARE(m_server.requestsOf(1121).size(), entityAsked);
        // The id is written "2A" in the package and sent in decimal: 2 times 16 plus 10 is 42.
        if (entityAsked)
            QCOMPARE(m_server.requestsOf(1121).first().fields.value(2),
                     QStringLiteral("42")); // "2A" read as hex
        // A refused file must not leave its path in the window, or the window would count as
        // having a document open.
        QCOMPARE(window->openedDocumentPath(), passes ? path : QString());
        delete window;
        CSessionManager::instance()->setSession(KS::CKsSession());
    }

    // A questionnaire opened before the login is checked again against the new session.
    void loginChecksTheOpenQuestionnaire_data()
    {
        // The list of drafts holds the values passed to setDraftAllowed(), in order; an empty list
        // means it was not called. The last column tells whether the login got as far as asking
        // for the messages.
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QByteArray>("entityReply");
        QTest::addColumn<bool>("refuseClose");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QList<bool>>("drafts");
        QTest::addColumn<bool>("keptOpen");
        QTest::addColumn<bool>("messagesAsked");
        // clang-format off
        QTest::newRow("drafts allowed")     << "test"  << QByteArray("OK\t1\t1") << false << ""                                                  << QList<bool>{true}  << true  << true;
        QTest::newRow("no drafts")          << "test"  << QByteArray("OK\t1\t0") << false << ""                                                  << QList<bool>{false} << true  << true;
        QTest::newRow("another instance")   << "Other" << QByteArray("OK\t1\t1") << false << "Wrong instance|This file is part of instance Other !" << QList<bool>{}     << false << true;
        QTest::newRow("outside the entity") << "test"  << QByteArray("OK\t0\t1") << false << "File rights|You may not open this file !"         << QList<bool>{}      << false << true;
        // The file is as foreign as two rows above, but the page refuses to close. So the
        // questionnaire stays, and the messages are not asked for.
        QTest::newRow("close refused")      << "Other" << QByteArray("OK\t1\t1") << true  << "Wrong instance|This file is part of instance Other !" << QList<bool>{}     << true  << false;
        // clang-format on
    }
    void loginChecksTheOpenQuestionnaire()
    {
        QFETCH(QString, instance);
        QFETCH(QByteArray, entityReply);
        QFETCH(bool, refuseClose);
        QFETCH(QString, box);
        QFETCH(QList<bool>, drafts);
        QFETCH(bool, keptOpen);
        QFETCH(bool, messagesAsked);
        m_server.setFallback(KSTest::CannedReply::text("OK\t0\t<L/>"));
        m_server.script(1121, entityReply);
        // Shared by the test and the page: the page appends to the drafts, and the test sets
        // refuse to make closing fail.
        struct Seen
        {
            QList<bool> drafts;
            bool refuse = false;
        } seen;
        class Recording : public KSUI::AnswerPageBase
        {
        public:
            Recording(QWidget* parent, Seen* seen) : AnswerPageBase(parent), m_seen(seen) {}
            void setDraftAllowed(bool allowed) override { m_seen->drafts << allowed; }
            // With refuse set the base class is not called at all, so the page keeps its
            // questionnaire just as after a user's no.
            bool closeQst() override { return !m_seen->refuse && AnswerPageBase::closeQst(); }

        private:
            Seen* m_seen;
        };
        KSUI::setPageFactory<KSUI::AnswerPageBase>(
            [&](QWidget* parent) { return new Recording(parent, &seen); });
        KS::KsApplication* app = KS::KsApplication::instance();
        // Runs after the windows below are gone, whatever the outcome.
        const auto restore = qScopeGuard([&] {
            // Locals are destroyed in reverse order, so this guard, declared after the record and
            // before the windows, runs between the two: the pages are gone, and the factory's
            // reference is still valid.
            KSUI::setPageFactory<KSUI::AnswerPageBase>({});
            m_server.setFallback(KSTest::CannedReply::text("ERR\t9999\tNo reply scripted"));
            // A check that fails before the login leaves no vault, so its presence is tested
            // first. As elsewhere, its commands have to end before it is deleted.
            if (app->hasDataVault()) {
                QTRY_COMPARE(app->dataVault()->pendingCommands(), 0);
                app->deleteDataVault();
            }
            CSessionManager::instance()->setSession(KS::CKsSession());
        });
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Survey.qstx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(PackageBuilder().add(QStringLiteral("ksserverinfo.xml"), info(instance, true)).bytes());
        file.close();
        // Opened without a session, between two windows without a questionnaire.
        std::unique_ptr<KsMainWindow> before(new KsMainWindow);
        std::unique_ptr<KsMainWindow> withFile(new KsMainWindow);
        std::unique_ptr<KsMainWindow> after(new KsMainWindow);
        // The order of registration matters: the login goes through the windows in this order, and
        // the one with the file stands in the middle so that both sides of it can be checked.
        app->registerWindow(before.get());
        app->registerWindow(withFile.get());
        app->registerWindow(after.get());
        // Passes whatever instance the file names, because there is no session yet.
        QVERIFY(app->openTarget(withFile.get(), path));
        QVERIFY(withFile->hasOpenedDocument());
        // Set after the opening, so that the refusal concerns the closing that the login asks for.
        seen.refuse = refuseClose;
        const KS::CKsSession session(QStringLiteral("tok"), QStringLiteral("jdoe"),
                                     KSTest::ProtocolEnv::httpInstance(m_server), QString(), 1);
        KSTest::ShownBoxes boxes;
        // The session is stored before onLoginSuccess(), as the check of the open file compares it
        // with the current session.
        CSessionManager::instance()->setSession(session);
        app->onLoginSuccess(session);
        QCOMPARE(boxes.seen.join(QLatin1Char(';')), box);
        QCOMPARE(seen.drafts, drafts);
        QCOMPARE(withFile->hasOpenedDocument(), keptOpen);
        // A questionnaire that is kept stays on the Answer page; one that was closed gives way to
        // Home.
        QCOMPARE(withFile->currentPageType(), int(keptOpen ? KsMainWindow::Answer : KsMainWindow::Home));
        QCOMPARE(before->currentPageType(), int(KsMainWindow::Home));
        // A window that keeps its questionnaire ends the round: the next one stays where it was.
        QCOMPARE(after->currentPageType(), int(refuseClose ? KsMainWindow::Login : KsMainWindow::Home));
        QTRY_COMPARE(app->dataVault()->pendingCommands(), 0);
        // Command 1050 is sent once when the login goes through to its end, and not at all when a
        // window held on to its questionnaire.
        QCOMPARE(m_server.requestsOf(1050).size(), messagesAsked ? 1 : 0);
        seen.refuse = false; // the windows close their questionnaires as they go
    }

    // The server ends the session while the user keeps a questionnaire open: its box,
    // then the logout gives way to the questionnaire, and what fails next is told again.
    void sessionEndedWhileAQuestionnaireIsKept()
    {
        // closeAsked counts the requests to close, and keep stands for a user who says no to them.
        int closeAsked = 0;
        bool keep = false;
        class Keeping : public KSUI::AnswerPageBase
        {
        public:
            Keeping(QWidget* parent, int* asked, bool* keep)
                : AnswerPageBase(parent), m_asked(asked), m_keep(keep)
            {
            }
            // Counts the request before deciding, so that a refused one is counted as well.
            bool closeQst() override
            {
                ++*m_asked;
                return !*m_keep && AnswerPageBase::closeQst();
            }

        private:
            int* m_asked;
            bool* m_keep;
        };
        KSUI::setPageFactory<KSUI::AnswerPageBase>(
            [&](QWidget* parent) { return new Keeping(parent, &closeAsked, &keep); });
        // Replies stay scripted from one test to the next, and init() does not reset them. Command
        // 2 must therefore answer OK again, or later tests would have their session ended.
        const auto restore = qScopeGuard([&] {
            KSUI::setPageFactory<KSUI::AnswerPageBase>({});
            m_server.script(2, "OK");
            CSessionManager::instance()->setSession(KS::CKsSession());
        });
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Survey.qstx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(PackageBuilder().add(QStringLiteral("ksserverinfo.xml"), info("Acme", true)).bytes());
        file.close();
        std::unique_ptr<KsMainWindow> window(new KsMainWindow);
        KS::KsApplication::instance()->registerWindow(window.get());
        QVERIFY(KS::KsApplication::instance()->openTarget(window.get(), path));
        QVERIFY(window->hasOpenedDocument());
        // Opening the file may already have asked the page to close, so the count starts anew
        // before the part that matters.
        closeAsked = 0;
        keep = true;
        const KS::CKsSession session(QStringLiteral("tok"), QStringLiteral("jdoe"),
                                     KSTest::ProtocolEnv::httpInstance(m_server), QString(), 1);
        CSessionManager::instance()->setSession(session);
        // From here on the status command answers with 10003, the code that ends a session.
        m_server.script(2, "ERR\t10003\tSession expired");
        KSTest::ShownBoxes boxes;
        // The command runs from the event loop, as it would in the running program, and not inside
        // the test's own call. The session is copied into the lambda, and a window that is gone
        // would cancel the timer.
        QTimer::singleShot(0, window.get(), [session] {
            KS::CKsCommandStatus status;
            status.exec(session, true, -1);
        });
        // The page is asked a single time: the refusal must not lead to further requests to close.
        QTRY_COMPARE(closeAsked, 1);
        QCOMPARE(boxes.seen, QStringList{"Error|10003 Session has become invalid."});
        QVERIFY(window->hasOpenedDocument());
        // A later, unrelated warning must get its box again; the ended session may not go on
        // silencing what is reported.
        KS::AppContext::errorManager()->reportWarning(QStringLiteral("Save"), QStringLiteral("Disk full"));
        QCOMPARE(boxes.seen.size(), 2);
        QCOMPARE(boxes.seen.last(), QStringLiteral("Save|Disk full"));
        // The window is destroyed before the guard runs and closes its questionnaire then, so the
        // page has to allow it.
        keep = false;
    }

    // Reads the fields from the bytes of a package, with no window or session involved. The
    // hexadecimal 1F gives 31 and 2A gives 42, a "1" is read as true, and newWebMode, which the
    // XML does not mention, stays false.
    void serverInfoFields()
    {
        const KS::KsApplication::ServerSentQstInfo read = KS::KsApplication::readServerSentQstInfo(
            PackageBuilder().add(QStringLiteral("ksserverinfo.xml"), info("Acme", true)).bytes());
        QVERIFY(!read.error);
        QVERIFY(!read.noServerInfo);
        QCOMPARE(read.campaignSentId, qint64(31));
        QCOMPARE(read.questionnaireSentId, qint64(42));
        QCOMPARE(read.instanceName, QStringLiteral("Acme"));
        QCOMPARE(read.documentName, QStringLiteral("Survey"));
        QCOMPARE(read.publicationFlags, 3);
        QVERIFY(read.requiresValidationAddress);
        QVERIFY(!read.newWebMode);
        // Inflated bytes are counted: an entry beyond the cap is refused, whatever its header says.
        const QByteArray huge =
            "<Info InstanceName=\"" + QByteArray(int(KS::KsApplication::kServerInfoLimit), 'a') + "\"/>";
        QVERIFY(KS::KsApplication::readServerSentQstInfo(
                    PackageBuilder().add(QStringLiteral("ksserverinfo.xml"), huge).bytes())
                    .error);
    }

    // A file that is no package is logged and said, never dropped without a word.
    void filesThatCannotOpenAreSaid_data()
    {
        // The box is for the user and the logged text for the log file; both must name the file.
        // The first row is refused for its suffix, the second has the right suffix but no file
        // behind it.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QByteArray>("logged");
        // clang-format off
        QTest::newRow("other suffix")    << "/tmp/notes.txt"          << "KSAnswer|\"notes.txt\" is neither a questionnaire (.qstx) nor an e-mail validation file (.checkmail): it cannot be opened." << QByteArray("Invalid file name: /tmp/notes.txt");
        QTest::newRow("missing package") << "/nonexistent/Gone.qstx"  << "KSAnswer|The file \"/nonexistent/Gone.qstx\" cannot be read."                                                           << QByteArray("Cannot read the file /nonexistent/Gone.qstx");
        // clang-format on
    }
    void filesThatCannotOpenAreSaid()
    {
        QFETCH(QString, path);
        QFETCH(QString, box);
        QFETCH(QByteArray, logged);
        KSTest::ShownBoxes boxes;
        auto* window = new KsMainWindow;
        QVERIFY(!KS::KsApplication::instance()->openTarget(window, path));
        QCOMPARE(boxes.seen, QStringList{box});
        // The log is read as a whole, with what earlier tests wrote. The row is still told apart,
        // since its text contains its own path.
        QFile log(KS::logFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains(logged));
        QVERIFY(!window->hasOpenedDocument());
        delete window;
    }

    // A validation file is passed to the handler, and when that accepts it the open window's
    // answer page is told to apply the address. No document opens, so openTarget() returns false
    // although it worked, and one box informs the user.
    void checkmailAppliesTheAddress()
    {
        int applied = 0;
        class Counting : public KSUI::AnswerPageBase
        {
        public:
            Counting(QWidget* parent, int* count) : AnswerPageBase(parent), m_count(count) {}
            void applyValidationAddress() override { ++*m_count; }

        private:
            int* m_count;
        };
        KSUI::setPageFactory<KSUI::AnswerPageBase>(
            [&](QWidget* parent) { return new Counting(parent, &applied); });
        // Accepts any file without reading it, so the path used below need not exist.
        KS::KsApplication::setValidationFileHandler([](const QString&, QString&) { return true; });
        KSTest::ShownBoxes boxes;
        auto* window = new KsMainWindow;
        // The mixed letter case shows that this suffix, like .qstx, is recognised however it is
        // written.
        QVERIFY(!KS::KsApplication::instance()->openTarget(window, QStringLiteral("/tmp/a.CheckMail")));
        QCOMPARE(applied, 1);
        QCOMPARE(boxes.seen.size(), 1);
        delete window;
        // Both replacements are static and outlive the test, and the factory refers to the local
        // count.
        KSUI::setPageFactory<KSUI::AnswerPageBase>({});
        KS::KsApplication::setValidationFileHandler({});
    }

    // Windows share one session. Closing one of two sends no logout, command 1; closing the last
    // one sends it exactly once.
    void sharedSessionClosesWithoutLogout()
    {
        m_server.script(1, QByteArray("OK"));
        CSessionManager::instance()->setSession(KS::CKsSession(QStringLiteral("tok"), QStringLiteral("jdoe"),
                                                               KSTest::ProtocolEnv::httpInstance(m_server),
                                                               QString(), 1));
        KS::KsApplication* app = KS::KsApplication::instance();
        auto* first = new KsMainWindow;
        auto* second = new KsMainWindow;
        // Both are registered, as the application has to know of the other window to tell whether
        // the session is still in use.
        app->registerWindow(first);
        app->registerWindow(second);
        first->show();
        second->show();
        first->close();
        QCOMPARE(m_server.requestsOf(1).size(), 0); // the second window still uses the session
        second->close();
        QCOMPARE(m_server.requestsOf(1).size(), 1);
        // The closed windows may leave the list through the event loop, so it is polled. They are
        // not deleted here, unlike in the other tests.
        QTRY_VERIFY(app->windows().isEmpty());
        CSessionManager::instance()->setSession(KS::CKsSession());
    }

    void secondStartForwardsItsArgument()
    {
        KS::KsApplication* app = KS::KsApplication::instance();
        // The process id makes the key this run's own, so two runs at the same time do not hand
        // their files to each other.
        const QString key = QStringLiteral("ksanswer-test-%1").arg(QCoreApplication::applicationPid());
        QVERIFY(app->claimPrimary(QString(), key));
        QVERIFY(app->isPrimaryInstance());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Forwarded.qstx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(PackageBuilder().add(QStringLiteral("Feuil1.xml"), "<x/>").bytes());
        file.close();
        QSignalSpy files(app, &SingleApplication::openNewFile);
        QSignalSpy windows(app, &SingleApplication::openNewWindow);
        // Plays the second start, which reports true once its argument has been taken. The path
        // must then come out of the signal and, as no window is open, in a new one.
        QVERIFY(KSTest::forwardAsLaterStart(key, path));
        QTRY_COMPARE(files.count(), 1);
        QCOMPARE(files.first().first().toString(), path);
        QTRY_COMPARE(app->windows().size(), 1);
        QCOMPARE(app->windows().first()->openedDocumentPath(), path);
        // An argument-less start asks for a window.
        QVERIFY(KSTest::forwardAsLaterStart(key, QString()));
        QTRY_COMPARE(windows.count(), 1);
        QTRY_COMPARE(app->windows().size(), 2);
        // Walks over a copy, because deleting a window takes it out of the application's own list.
        for (KsMainWindow* window : QList<KsMainWindow*>(app->windows()))
            delete window;
        // No process listens under an unknown key.
        QVERIFY(!SingleApplication::forward(key + QStringLiteral("-none"), path, 500));
    }

    // A start that gave up waiting, before or after the running process said
    // it read the request, never confirmed it: nothing opens from it, and the
    // next start is taken alone.
    void abandonedHandOverOpensNothing_data()
    {
        // The sender goes away at one of two moments: right after writing, or after the running
        // process has answered that it read the request.
        QTest::addColumn<bool>("readAcknowledgement");
        QTest::newRow("closed before the acknowledgement") << false;
        QTest::newRow("closed after the acknowledgement") << true;
    }
    void abandonedHandOverOpensNothing()
    {
        QFETCH(bool, readAcknowledgement);
        KS::KsApplication* app = KS::KsApplication::instance();
        const QString key = QStringLiteral("ksanswer-abandoned-%1").arg(QCoreApplication::applicationPid());
        QVERIFY(app->claimPrimary(QString(), key));
        QTemporaryDir dir;
        const QString abandoned = dir.filePath(QStringLiteral("Abandoned.qstx"));
        const QString taken = dir.filePath(QStringLiteral("Taken.qstx"));
        for (const QString& path : {abandoned, taken})
            QVERIFY(PackageBuilder().add(QStringLiteral("Feuil1.xml"), "<x/>").write(path));
        QSignalSpy files(app, &SingleApplication::openNewFile);
        {
            // A bare socket plays the later start, since it has to break off where the real one
            // would go on. A request is the path in UTF-8, ended by a line break.
            QLocalSocket sender;
            sender.connectToServer(SingleApplication::socketName(key));
            QVERIFY(sender.waitForConnected(10000));
            sender.write(abandoned.toUtf8() + '\n');
            QVERIFY(sender.waitForBytesWritten(10000));
            if (readAcknowledgement)
                QTRY_VERIFY_WITH_TIMEOUT(sender.canReadLine(), 20000);
            // Drops the connection at once, without the confirmation that would release the file.
            sender.abort();
        }
        QVERIFY(KSTest::forwardAsLaterStart(key, taken));
        // The broken request came first, so if it counted, its path would be the first one here.
        // One signal with the second path shows that it was dropped and did not block the next
        // start.
        QTRY_COMPARE_WITH_TIMEOUT(files.count(), 1, 20000);
        QCOMPARE(files.first().first().toString(), taken);
        QTRY_COMPARE(app->windows().size(), 1);
        QCOMPARE(app->windows().first()->openedDocumentPath(), taken);
        for (KsMainWindow* window : QList<KsMainWindow*>(app->windows()))
            delete window;
        // Checked again after the window has opened, in case the abandoned file came late.
        QCOMPARE(files.count(), 1);
    }

    // The longest argument a later start may hand over is taken whole; one byte
    // more is refused, and the start is told so rather than left believing it.
    void handOverAtTheCap_data()
    {
        // The limit is counted in bytes of the argument, and the two rows lie on either side of
        // it.
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("taken");
        QTest::newRow("at the cap") << SingleApplication::kMaxArgumentBytes << true;
        QTest::newRow("one byte past") << SingleApplication::kMaxArgumentBytes + 1 << false;
    }
    void handOverAtTheCap()
    {
        QFETCH(int, bytes);
        QFETCH(bool, taken);
        KS::KsApplication* app = KS::KsApplication::instance();
        const QString key = QStringLiteral("ksanswer-cap-%1").arg(QCoreApplication::applicationPid());
        QVERIFY(app->claimPrimary(QString(), key));
        const QString prefix = QStringLiteral("/nowhere/");
        // The prefix has 9 characters and the suffix 5, so the middle is filled with bytes minus
        // 14. The text is plain ASCII, where characters and UTF-8 bytes are the same number; the
        // next line makes sure of it.
        const QString argument = prefix + QString(bytes - prefix.size() - 5, QLatin1Char('x')) + ".qstx";
        QCOMPARE(argument.toUtf8().size(), bytes);
        QSignalSpy files(app, &SingleApplication::openNewFile);
        KSTest::ShownBoxes boxes;
        // The later start learns the outcome from the return value: false for the argument that is
        // one byte too long.
        QCOMPARE(KSTest::forwardAsLaterStart(key, argument), taken);
        if (taken) {
            QTRY_COMPARE(files.count(), 1);
            QCOMPARE(files.first().first().toString(), argument);
            // The file is not there: its box is the sign that it was tried.
            QTRY_COMPARE(boxes.seen.size(), 1);
        } else {
            // That nothing arrives cannot be waited for, so the event loop gets a short while in
            // which a wrong signal would show up.
            QTest::qWait(200);
            QCOMPARE(files.count(), 0);
        }
        for (KsMainWindow* window : QList<KsMainWindow*>(app->windows()))
            delete window;
    }

    // A file or a window handed over while a file opens, whose loading lets
    // events through, waits for that opening to end, then comes after it.
    void handOverWhileAFileOpensWaits_data()
    {
        QTest::addColumn<bool>("aFile");
        QTest::newRow("a file") << true;
        QTest::newRow("a window") << false;
    }
    void handOverWhileAFileOpensWaits()
    {
        QFETCH(bool, aFile);
        // The answer page lets events through while it is made, as the real one does.
        class Yielding : public KSUI::AnswerPageBase
        {
        public:
            // Processing events in the constructor is what lets the queued hand-over in while
            // openTarget() is still busy with the first file.
            explicit Yielding(QWidget* parent) : AnswerPageBase(parent) { QCoreApplication::processEvents(); }
        };
        KSUI::setPageFactory<KSUI::AnswerPageBase>([](QWidget* parent) { return new Yielding(parent); });
        // The page class is local to this test, so the factory is reset however the function ends.
        const auto resetFactory = qScopeGuard([] { KSUI::setPageFactory<KSUI::AnswerPageBase>({}); });
        KS::KsApplication* app = KS::KsApplication::instance();
        auto* window = new KsMainWindow;
        app->registerWindow(window);
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("Opening.qstx"));
        const QString second = dir.filePath(QStringLiteral("Handed over.qstx"));
        for (const QString& path : {first, second}) {
            KSTest::QstPackage package;
            package.sheets({"First"}).props(QStringLiteral("version=\"8\" ppi=\"96\""));
            QVERIFY(package.write(path));
        }
        // opening is true just while openTarget() runs. The queued call copies it into
        // deliveredInside and so records whether it arrived in the middle of the opening.
        bool opening = false;
        bool deliveredInside = false;
        // A queued call does nothing until events are processed. The first time that happens is in
        // the constructor of the answer page, so the signal comes during the opening and not
        // before it.
        QMetaObject::invokeMethod(
            app,
            [&] {
                deliveredInside = opening;
                if (aFile)
                    emit app->openNewFile(second);
                else
                    emit app->openNewWindow();
            },
            Qt::QueuedConnection);
        opening = true;
        QVERIFY(app->openTarget(window, first));
        opening = false;
        // Makes sure that the hand-over really came during the opening; without this the rest
        // could pass without having tested it.
        QVERIFY(deliveredInside);
        QCOMPARE(window->openedDocumentPath(), first);
        // Right after the opening there is still one window with the first file: the request has
        // been put off, neither lost nor carried out in the middle.
        QCOMPARE(app->windows(), QList<KsMainWindow*>{window});
        // Once the event loop runs again the request is carried out and the second window appears.
        QTRY_COMPARE(app->windows().size(), 2);
        if (aFile)
            QTRY_COMPARE(app->windows().last()->openedDocumentPath(), second);
        QCOMPARE(window->openedDocumentPath(), first);
        for (KsMainWindow* w : QList<KsMainWindow*>(app->windows()))
            delete w;
    }

    // A file handed over, by a later start or by the system's file-open event,
    // opens in a window of its own, brought up; the window there keeps what it
    // shows. A box that the opening shows, or one already in front, never
    // harms the running program: the file waits for the box.
    void handedOverFileOpensInANewWindow_data()
    {
        QTest::addColumn<bool>("laterStart");
        QTest::newRow("a later start") << true;
        QTest::newRow("a file-open event") << false;
    }
    void handedOverFileOpensInANewWindow()
    {
        QFETCH(bool, laterStart);
        KS::KsApplication* app = KS::KsApplication::instance();
        const QString key = QStringLiteral("ksanswer-handover-%1").arg(QCoreApplication::applicationPid());
        QVERIFY(app->claimPrimary(QString(), key));
        // Hides the two ways behind one call. The later start reports whether its argument was
        // taken; the file-open event is delivered directly to the application and counts as handed
        // over.
        const auto handOver = [&](const QString& path) {
            if (laterStart)
                return KSTest::forwardAsLaterStart(key, path);
            QFileOpenEvent event(path);
            QCoreApplication::sendEvent(app, &event);
            return true;
        };
        auto* window = new KsMainWindow;
        app->registerWindow(window);
        window->show();
        QTemporaryDir dir;
        const QString shown = dir.filePath(QStringLiteral("Shown.qstx"));
        const QString broken = dir.filePath(QStringLiteral("Broken.qstx"));
        const QString good = dir.filePath(QStringLiteral("Good.qstx"));
        // The first file is for the window that is already there, the second gives an error box
        // while it opens, and the third comes while another box is in front.
        for (const auto& file : {std::make_pair(shown, PackageBuilder().add("Feuil1.xml", "<x/>").bytes()),
                                 std::make_pair(broken, QByteArray("not a zip")),
                                 std::make_pair(good, PackageBuilder().add("Feuil1.xml", "<x/>").bytes())}) {
            // The file closes at the end of each turn of the loop, so its content is complete
            // before it is opened.
            QFile out(file.first);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file.second);
        }
        QVERIFY(app->openTarget(window, shown));
        QCOMPARE(window->openedDocumentPath(), shown);
        {
            // The box comes up while the socket that brought the name closes.
            KSTest::ShownBoxes boxes;
            // Collecting boxes is limited to this block, so that it is over before the test shows
            // a modal dialog of its own.
            QVERIFY(handOver(broken));
            QTRY_COMPARE(boxes.seen, QStringList{"File error|Error while opening the file !"});
        }
        // The new window stays although its file could not be opened, so the count is two: the
        // first still shows its file, the second none.
        QTRY_COMPARE(app->windows().size(), 2);
        QCOMPARE(window->openedDocumentPath(), shown);
        QVERIFY(!app->windows().last()->hasOpenedDocument());
        QTRY_VERIFY(app->windows().last()->isVisible());

        // Busy: a modal box is in front when the next file comes.
        QDialog busy;
        busy.setModal(true);
        busy.show();
        // The dialog must be the active modal window before the file is handed over, or the file
        // would not have to wait.
        QTRY_VERIFY(QApplication::activeModalWidget() == &busy);
        QSignalSpy delivered(app, &SingleApplication::openNewFile);
        QVERIFY(handOver(good));
        // Delivered, it waits for the box.
        if (laterStart)
            QTRY_COMPARE(delivered.count(), 1);
        // Still two windows: the third may come only after the dialog is closed. The signal is
        // checked for the later start alone, as it is the way that passes through it.
        QCOMPARE(app->windows().size(), 2);
        busy.close();
        QTRY_COMPARE(app->windows().size(), 3);
        KsMainWindow* opened = app->windows().last();
        QCOMPARE(opened->openedDocumentPath(), good);
        QTRY_VERIFY(opened->isVisible());
        // A window brought up for the user must not be a minimised one, which isVisible() would
        // not reveal.
        QVERIFY(!(opened->windowState() & Qt::WindowMinimized));
        QCOMPARE(window->openedDocumentPath(), shown);
        for (KsMainWindow* w : QList<KsMainWindow*>(app->windows()))
            delete w;
    }

    // A start's argument is made absolute in the folder the start was given
    // it in, before it is handed over or opened; a link is left as it is.
    void startArgumentMadeAbsolute_data()
    {
        // "@/" stands for the folder the start was given in, and a bare "@" for the folder above
        // it. So "../up/A.qstx", given in "here", is expected as "up/A.qstx" beside "here".
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("absolute");
        // clang-format off
        QTest::newRow("a name")                 << "A.qstx"            << "@/A.qstx";
        QTest::newRow("a name below")           << "sub/A.qstx"        << "@/sub/A.qstx";
        QTest::newRow("a name above")           << "../up/A.qstx"      << "@up/A.qstx";
        QTest::newRow("an absolute path")       << "/data/A.qstx"      << "/data/A.qstx";
        QTest::newRow("a publication link")     << "ks://demo/1/2/01012024/3" << "ks://demo/1/2/01012024/3";
        QTest::newRow("an instance link")       << "ks://params/x/http/http%3A%2F%2Fh" << "ks://params/x/http/http%3A%2F%2Fh";
        QTest::newRow("none")                   << ""                  << "";
        // clang-format on
    }
    void startArgumentMadeAbsolute()
    {
        QFETCH(QString, argument);
        QFETCH(QString, absolute);
        QTemporaryDir dir;
        // Only "here" is created. "sub" and "up" do not exist, so the path must be worked out from
        // its text, without asking the disk.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("here")));
        const QString before = QDir::currentPath();
        // The current folder belongs to the whole process, so it is put back on every way out. The
        // guard is declared after the temporary folder and so leaves it before it is removed.
        const auto restore = qScopeGuard([before] { QDir::setCurrent(before); });
        QVERIFY(QDir::setCurrent(dir.filePath(QStringLiteral("here"))));
        // The longer mark has to be replaced first; otherwise the replacement of the bare "@"
        // would take its sign away and put the path one folder too high.
        absolute.replace(QLatin1String("@/"), dir.filePath(QStringLiteral("here")) + QLatin1Char('/'));
        absolute.replace(QLatin1Char('@'), dir.path() + QLatin1Char('/'));
        QCOMPARE(KS::KsApplication::absoluteTarget(argument), absolute);
    }

private:
    // One server for the whole class: replies scripted by one test remain for those after it
    // unless they are scripted anew.
    StandInServer m_server;
};

// TMPDIR is set before the application exists, so the temporary folders of the tests, and on Unix
// the local sockets of the hand-overs, are made in the private home. The fixed 96 dpi likewise has
// to be in place first.
KS_TEST_CUSTOM_MAIN
{
    KSTest::privateHome();
    qputenv("TMPDIR", QFile::encodeName(KSTest::privateHome()));
    KS::setLogicalDpiOverride(96);
    KS::KsApplication app(argc, argv);
    TestOpenTargets test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_open_targets.moc"
