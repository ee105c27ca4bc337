// The send road of a document that must be synchronized first: the answer
// page runs the installed refill of its inert patterns before posting, and a
// refused refill stops the send with the synchronization's own message.
#include "qst/qst_test_document.h"

#include "answer/page/answer_page.h"
#include "answer/page/answer_page_services.h"
#include "core/localization/localization.h"
#include "core/settings/settings.h"
#include "core/ui/error_box.h"
#include "merge/merge.h"
#include "protocol/session/session_manager.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_sheet.h"
#include "qst/qst_workbook.h"
#include "support/package_builder.h"
#include "support/standin_server.h"
#include "support/widget_env.h"

#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

using namespace KSTest;

namespace {

// Sheet1 holds the inert pattern Orders over A5:B5 (OName, OQty, both read from the server).
QString writeSyncPackage(const QString& path)
{
    // The ids are written in hexadecimal here: 1A is 26 and 3E8 is 1000, the numbers the test
    // later assigns to csntId and qsntId. Cells A5 and B5 refer to the two components by index,
    // q=0 for OName and q=1 for OQty.
    QstPackage package;
    package.props(QStringLiteral("version=\"8\" ppi=\"96\""))
        .serverInfo("csntId=\"1A\" qsntId=\"3E8\"", "<repo>R1</repo><ConsoAddr>conso@example.org</ConsoAddr>")
        .components("<c t=\"o\" h=\"OName\" c=\"1\"/><c t=\"o\" h=\"OQty\" c=\"1\"/>")
        .sheet(0, "<rows><r r=\"5\"><c c=\"1\" q=\"0\"/><c c=\"2\" q=\"1\"/></r></rows>")
        .containers("<patterns><p s=\"0\" name=\"Orders\" range=\"A5:B5\" addline=\"1\" "
                    "delline=\"1\"/></patterns>");
    if (!package.write(path))
        return QString();
    // Saved once, the package carries its answers part and opens for answering.
    KS::CQst document;
    QString error;
    // Both calls return 0 on success, and a failed load skips the save. Any failure yields an
    // empty path, which the caller checks before opening the page.
    if (document.load(path, error) != 0 || document.save(path) != 0)
        return QString();
    return path;
}

QByteArray ordersZip()
{
    PackageBuilder zip;
    // The entry is named after the pattern and its first line names the components. Fields are
    // split by semicolons, so the comma in 1,5 stays inside Anne's quantity.
    zip.append("patterns/Orders", "OName;OQty\r\nAnne;1,5\r\nBob;2\r\n");
    return zip.bytes();
}

} // namespace

class TestSyncBeforeSend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The expected message is compared as exact English text, so the language must be fixed
        // first.
        QVERIFY(KS::CLocalization::instance().setLanguageExact("en"));
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        m_env = std::make_unique<WidgetEnv>();
        qunsetenv("http_proxy");
        qunsetenv("https_proxy");
        KS::appSettings().setValue(QStringLiteral("ProxyMode"), 0);
        KS::appSettings().setValue("User GUID", "{guid}");
        // The reset comes before installMerge; in the reverse order it could discard what that
        // call installs.
        KS::AnswerPageServices::install(KS::AnswerPageServices());
        KS::installMerge();
    }

    void cleanup()
    {
        // Qt Test runs this after every data row, even a failed one, so neither the services nor
        // the session carry over into the next.
        KS::AnswerPageServices::install(KS::AnswerPageServices());
        CSessionManager::instance()->logout();
        m_env.reset();
    }

    // Flags 0x10 (inert synchronization) and 0x80 (before sending), web sending
    // on: record 18 fills Orders, then record 10 posts the answers; the
    // refill left changes unsaved, so the success asks to save them.
    // Refused, the error box shows the server's text and nothing is posted.
    void sendRunsTheInertSynchronization_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("codes");
        // clang-format off
        QTest::newRow("synchronized, sent") << false
                                            << QStringList{"Successful transmission. Do you want to save your answers?"}
                                            << QStringList{"Anne", "Bob"} << QList<int>{18, 10};
        // The single empty name means the pattern still has its one original line, with nothing
        // filled in.
        QTest::newRow("refused, not sent")  << true
                                            << QStringList{"Data locked"}
                                            << QStringList{""} << QList<int>{18};
        // clang-format on
    }

    void sendRunsTheInertSynchronization()
    {
        QFETCH(bool, refused);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, codes);
        StandInServer::Options options;
        options.alias = "inst";
        options.lifetimeMs = 60000;
        StandInServer server(options);
        QVERIFY(server.start());
        // The refusal is tab-separated, and only its last field, Data locked, is expected in the
        // error box.
        server.script(
            18, {refused ? CannedReply::text("ERR\t7\tData locked") : CannedReply::payload(ordersZip())});
        server.script(10, "OK");

        KSUI::AnswerPage page;
        // The data tag gives each row its own file, as both share one temporary directory.
        const QString path = writeSyncPackage(m_dir.filePath(QTest::currentDataTag() + QString(".qstx")));
        QVERIFY(!path.isEmpty());
        page.openPath(path, false, true);
        // This is a reference, so the assignments below change the open document itself. They
        // follow openPath because the values belong to the document it loads.
        KS::CKSServerSentQstInfo& info = page.qst().serverInfo;
        info.urlPublication = server.url();
        info.instanceName = options.alias;
        info.repo = "R1";
        info.csntId = 26;
        info.qsntId = 1000;
        info.newWebMode = true;
        info.consoAddr = "conso@example.org";
        info.publicationFlags = 0x10 | 0x80 | 0x8;
        page.action(KSUI::AnswerPage::ActInertSync)->setVisible(true);
        page.updateActions(true, false);
        page.commentEditor()->setPlainText("done");
        QSignalSpy sentSpy(&page, &KSUI::AnswerPageBase::answerSent);

        QStringList seen;
        // The answerer must exist before send, whose modal boxes would otherwise wait for a user.
        // QMessageBox is itself a QDialog, so the general branch has to come last; it records the
        // class name in brackets, which makes an unexpected dialog fail the comparison by name.
        ModalAnswerer answerer([&seen](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                seen << box->text();
                // Answering No declines the offer to save; a box without that button is accepted
                // instead.
                if (QAbstractButton* no = box->button(QMessageBox::No))
                    no->click();
                else
                    box->accept();
            } else if (auto* error = qobject_cast<KSUI::ErrorBox*>(w)) {
                seen << error->text();
                error->accept();
            } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
                seen << QString("[%1]").arg(dialog->metaObject()->className());
                dialog->reject();
            }
        });
        QVERIFY(!page.qst().isPreviewMode());
        QVERIFY(page.action(KSUI::AnswerPage::ActSend)->isEnabled());
        page.send(false);

        QCOMPARE(seen, shown);
        // Codes are collected in the order the server lists them, so a missing, extra or swapped
        // request fails the comparison.
        QList<int> posted;
        for (const ReceivedRequest& request : server.requests())
            posted << request.code;
        QCOMPARE(posted, codes);
        auto* sheet = static_cast<KS::CQstSheet*>(page.qst().workbook()->sheet(0));
        KS::CQstPatternBuilder* orders = sheet->findPattern("Orders");
        QVERIFY(orders);
        QStringList lines;
        // Column 1 is read from row 5 down: after the refill two lines give rows 5 and 6, Anne and
        // Bob.
        for (int i = 0; i < orders->lineCount(); ++i)
            lines << sheet->cellEditText(1, 5 + i);
        QCOMPARE(lines, names);
        QCOMPARE(sentSpy.count(), codes.contains(10) ? 1 : 0);
        QCOMPARE(page.isSent(), codes.contains(10));
    }

private:
    std::unique_ptr<WidgetEnv> m_env;
    // Qt replaces the XXXXXX with a unique suffix and removes the directory when the object is
    // destroyed.
    QTemporaryDir m_dir{qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::currentPath()) +
                        "/sync_before_send_XXXXXX"};
};

QTEST_MAIN(TestSyncBeforeSend)
#include "tst_sync_before_send.moc"
