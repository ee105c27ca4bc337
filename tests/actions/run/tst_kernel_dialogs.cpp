// The kernel run dialogs: recipients, message, redirection and diagnostic
// mode, and what the execution sends to the loopback stand-in.
#include "actions/models/kernel_models.h"
#include "actions/run/execute_kernel_dialogs.h"
#include "actions/wait/wait_action.h"
#include "actions/wait/wait_finished_dialog.h"
#include "core/settings/settings.h"
#include "core/ui/error_box.h"
#include "model/action/kernel_actions.h"
#include "protocol/commands/action_status.h"
#include "protocol/session/session_manager.h"
#include "support/hostile_images.h"
#include "support/modal_steps.h"
#include "support/protocol_env.h"
#include "support/shown_tooltip.h"
#include "support/standin_script.h"
#include "support/standin_server.h"
#include "support/widget_env.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStringListModel>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

using KSTest::CannedReply;
using KSUI::ExecuteActionDialog;
using KSUI::ExecuteKernelDialogBase;

namespace {

// Builds a preparation answer: "OK", a tab and the document. The first VS of the kernel holds the
// column headings, the later ones a recipient each, with U giving the column. The two flags leave
// out the recipients or the messages. Tests that feed the document straight to an action cut the
// first three characters, "OK" and the tab, with mid(3).
QByteArray prepareReply(bool authRedirecting, bool withKernel = true, bool withMessages = true)
{
    QByteArray reply = "OK\t<R><CertAvailable>1</CertAvailable><Action><AuthEMailRedirecting>";
    reply += authRedirecting ? "1" : "0";
    reply += "</AuthEMailRedirecting></Action>";
    if (withKernel)
        reply +=
            "<Kernel><VS><V U=\"2\">Store</V><V U=\"1\">Email</V></VS>"
            "<VS><V U=\"2\" C=\"Store\" T=\"System.String\">Paris</V><V U=\"1\">paris@example.org</V></VS>"
            "<VS><V U=\"2\" C=\"Store\" T=\"System.String\">Lyon</V><V U=\"1\">lyon@example.org</V></VS>"
            "</Kernel>";
    if (withMessages)
        reply +=
            "<Messages><Message Id=\"601\" Type=\"0\" Name=\"Invitation\"><Subject>Your opinion</Subject>"
            "<BodyText>Hello</BodyText><Auto To=\"0\" CC=\"0\" BCC=\"0\"/></Message>"
            "<Message Id=\"602\" Type=\"0\" Name=\"Second wave\"><Subject>Again</Subject>"
            "<BodyText>Hello again</BodyText><Auto To=\"1\" CC=\"0\" BCC=\"0\"/></Message></Messages>";
    return reply + "</R>";
}

// A parameter document as "element=text" and "element@attribute=value" lines,
// in document order, so that expectations read as the document does.
QStringList flatten(const QString& document)
{
    // Keeps the names of the open elements as a path, so a value deep in the document becomes one
    // line: <Message Id="602"> below Root gives "Root/Message@Id=602".
    QStringList out;
    QXmlStreamReader reader(document);
    QStringList path;
    QString text;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            path << reader.name().toString();
            // Drops the text seen before a child element, such as indentation, so it is not
            // counted as the child's.
            text.clear();
            for (const QXmlStreamAttribute& a : reader.attributes())
                out << path.join(QLatin1Char('/')) + QLatin1Char('@') + a.name().toString() +
                           QLatin1Char('=') + a.value().toString();
        } else if (reader.isCharacters()) {
            // The reader may deliver one text in several pieces, so they are joined until the
            // element ends.
            text += reader.text().toString();
        } else if (reader.isEndElement()) {
            // Elements with nothing but white space give no line; other text is kept untrimmed.
            if (!text.trimmed().isEmpty())
                out << path.join(QLatin1Char('/')) + QLatin1Char('=') + text;
            // Without this the parent's end would repeat the text of its last child.
            text.clear();
            path.removeLast();
        }
    }
    return out;
}

// Answers the modal windows of a run: the kernel dialog through a callback,
// boxes by closing them; the wait dialog ends by itself.
class KernelRunDriver : public QObject
{
public:
    // runAction() blocks in the modal loops of its dialogs, where timers still fire, so a 10 ms
    // timer looks for the active modal dialog and answers it from inside.
    KernelRunDriver()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // The timer keeps firing while a dialog is open, so a dialog that was already handled
            // is skipped.
            if (!modal || modal == m_last)
                return;
            // Set before the callback runs: callbacks may process events, which can fire the timer
            // again and would otherwise handle the same dialog twice.
            m_last = modal;
            if (auto* box = qobject_cast<KSUI::ErrorBox*>(modal)) {
                boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
                box->accept();
            } else if (auto* dialog = qobject_cast<ExecuteKernelDialogBase*>(modal)) {
                ++dialogs;
                if (onDialog)
                    onDialog(dialog);
                // Ok is clicked from the event loop after the callback has returned. With the
                // dialog as context, the click is dropped if the dialog is gone by then.
                QTimer::singleShot(0, dialog,
                                   [dialog] { dialog->buttonBox()->button(QDialogButtonBox::Ok)->click(); });
            } else if (!qobject_cast<KSUI::WaitFinishedDialog*>(modal)) {
                // An unexpected dialog is noted by its class name and rejected, so the run does
                // not hang on it.
                others << QString::fromLatin1(modal->metaObject()->className());
                modal->reject();
            }
        });
        m_timer.start(10);
    }
    std::function<void(ExecuteKernelDialogBase*)> onDialog;
    QStringList boxes;
    QStringList others;
    int dialogs = 0;

private:
    QTimer m_timer;
    // A QPointer becomes null when the dialog is deleted, so a later dialog at the same address
    // still counts as new.
    QPointer<QDialog> m_last;
};

// Closes the boxes a refused Ok shows.
class RefusalCollector : public QObject
{
public:
    // Polls like KernelRunDriver but leaves other windows alone, so the dialog under test stays
    // open after a refusal. It must exist before the click on Ok, which does not return while a
    // box is shown.
    RefusalCollector()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<KSUI::ErrorBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->accept();
            }
        });
        m_timer.start(10);
    }
    QStringList texts;

private:
    QTimer m_timer;
};

// Ticks a row through the check state of column 0. The row is one of the kernel model, not of the
// proxy; with prepareReply() row 0 is Lyon and row 1 is Paris.
void check(ExecuteKernelDialogBase* dialog, int row)
{
    dialog->kernelModel()->setData(dialog->kernelModel()->index(row, 0), Qt::Checked, Qt::CheckStateRole);
}

// The redirection column is asked from the model, as its position follows the recipient columns of
// the answer.
void setRowAddress(ExecuteKernelDialogBase* dialog, int row, const QString& address)
{
    KSUI::KernelModel* model = dialog->kernelModel();
    model->setData(model->index(row, model->redirectionColumn()), address, Qt::EditRole);
}

// Creates the folder as a side effect and returns a relative name: "abc" gives "admin/abc".
QString screenshotName(const QString& name)
{
    QDir(qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath()))
        .mkpath(QStringLiteral("screenshots/admin"));
    return QStringLiteral("admin/") + name;
}

// Holds the remembered redirection addresses as a string list. init() removes it, so a test starts
// without addresses left by the one before.
const QString kRedirectKey = QStringLiteral("Action/RedirectionAddresses");

} // namespace

// Tests work in one of two ways. Some call runAction() against the server, with a KernelRunDriver
// answering the dialogs, and look at the request that arrives. The others feed an answer to an
// action themselves and examine a dialog built on it. Command 1034 is scripted with the
// preparation answer, and 1026 carries the run: the action id in field 2 and the parameter
// document in field 3.
class TestKernelDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        KS::registerActionResultMetaType();
        // The server has to run before the session is made, because the session's instance is
        // built from it.
        QVERIFY(m_server.start());
        // Commands without a script of their own get a plain OK.
        m_server.setFallback(CannedReply::text("OK"));
        KS::CKsSession session(QStringLiteral("jdoe"), KSTest::ProtocolEnv::httpInstance(m_server));
        session.token = QStringLiteral("tok");
        CSessionManager::instance()->setSession(session);
        // Waiting costs no time in these tests: the sleep between two questions about the run's
        // state does nothing. cleanupTestCase() puts the default back.
        KSUI::WaitActionController::setDefaultSleep([](int) {});
    }
    // Qt Test calls this before each test function and each data row, so the log and the error
    // list hold what the current row caused, and the scripts are set anew.
    void init()
    {
        m_env->errors.clear();
        m_server.clearLog();
        KS::appSettings().remove(kRedirectKey);
        m_server.script(1034, prepareReply(true));
        m_server.script(1026, "OK\t77");
        m_server.script(1053, "OK\t2\t0\t0\t");
    }
    void cleanupTestCase()
    {
        KSUI::WaitActionController::setDefaultSleep(KSUI::WaitSleep());
        // The session is replaced before the server it points to is stopped.
        CSessionManager::instance()->setSession(KS::CKsSession());
        m_server.stop();
        m_env.reset();
    }

    // The rows hold the parameter document that a run must send, flattened line by line. Types 0,
    // 6 and 7 share one dialog and one document layout; type 2 has its own of both.
    void kernelRunSendsTheChosenParameters_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<QStringList>("document");
        // Lyon is checked with its own redirection, the second message chosen,
        // no preview, encryption asked where the type has it.
        const QStringList message{"Root/Message@Type=0",
                                  "Root/Message@Id=602",
                                  "Root/Message@Name=Second wave",
                                  "Root/Message/Subject=Again",
                                  "Root/Message/BodyText=Hello again",
                                  "Root/Message/Auto@To=1",
                                  "Root/Message/Auto@CC=0",
                                  "Root/Message/Auto@BCC=0"};
        // Paris is not ticked and does not appear. E carries the row's own redirection while the
        // e-mail value stays as it was; C and T are sent empty for the second value, for which the
        // answer gave neither.
        const QStringList kernel{"Root/Kernel/VS@E=lyon.office@example.org",
                                 "Root/Kernel/VS/V@C=Store",
                                 "Root/Kernel/VS/V@T=System.String",
                                 "Root/Kernel/VS/V@U=2",
                                 "Root/Kernel/VS/V=Lyon",
                                 "Root/Kernel/VS/V@C=",
                                 "Root/Kernel/VS/V@T=",
                                 "Root/Kernel/VS/V@U=1",
                                 "Root/Kernel/VS/V=lyon@example.org"};
        // DoSign is 1 without the test touching it, whereas DoCryptAnswer comes from the
        // encryption box that it ticks.
        const QStringList signing{"Root/DoSign=1", "Root/DoCryptAnswer=1", "Root/DiagMode=0",
                                  "Root/Preview=0"};
        // The prepared answer names no date, so the document carries today's.
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // clang-format off
        QTest::newRow("0 launch campaign") << 0 << "KSUI::ExecuteActionWithKernelDialog" << QStringList{"Root/DateArrete=" + today} + signing + message + kernel;
        QTest::newRow("6 questionnaire restitution") << 6 << "KSUI::ExecuteActionWithKernelDialog" << QStringList{"Root/DateArrete=" + today} + signing + message + kernel;
        QTest::newRow("7 launch restitution") << 7 << "KSUI::ExecuteActionWithKernelDialog" << QStringList{"Root/DateArrete=" + today} + signing + message + kernel;
        // The Excel type sends neither the date nor the two signing lines, so its document starts
        // at DiagMode.
        QTest::newRow("2 Excel restitution") << 2 << "KSUI::ExecuteXLFrlSimpleDialog" << QStringList{"Root/DiagMode=0", "Root/Preview=0"} + message + kernel;
        // clang-format on
    }
    void kernelRunSendsTheChosenParameters()
    {
        QFETCH(int, type);
        QFETCH(QString, dialogClass);
        QFETCH(QStringList, document);
        // The id is made from the type, 400 to 407, so the request checked below can be tied to
        // its own row.
        std::unique_ptr<KS::CKsAction> action(KS::CKsAction::create(type, 400 + type));
        action->setName(QStringLiteral("Spring campaign"));
        KernelRunDriver driver;
        QString shownClass;
        driver.onDialog = [&](ExecuteKernelDialogBase* dialog) {
            shownClass = QString::fromLatin1(dialog->metaObject()->className());
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Execute Action : Spring campaign"));
            // The answer lists Paris first, yet row 0 is Lyon: the model does not keep the order
            // of the answer.
            QCOMPARE(dialog->kernelModel()->index(0, 0).data().toString(), QStringLiteral("Lyon"));
            check(dialog, 0);
            setRowAddress(dialog, 0, QStringLiteral("lyon.office@example.org"));
            dialog->messageCombo()->setCurrentIndex(1);
            dialog->previewBox()->setChecked(false);
            // The cast gives null for the Excel dialog, which is not of this class, so the
            // encryption box is checked for the other types alone.
            if (auto* kernel = qobject_cast<KSUI::ExecuteActionWithKernelDialog*>(dialog)) {
                QVERIFY(kernel->encryptionBox()->isVisibleTo(kernel));
                kernel->encryptionBox()->setChecked(true);
            }
            // The count is the untranslated source text, as no catalogue is installed;
            // englishCatalogueShowsTheWrittenTexts() covers the proper plural forms.
            QCOMPARE(dialog->countLabel()->text(), QStringLiteral("1 selected entity(ies)"));
            dialog->resize(900, 600);
            // Editors take their place in the next layout pass.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            KSTest::saveScreenshot(dialog,
                                   screenshotName(QStringLiteral("execute_kernel_dialog_type_%1").arg(type)));
        };
        // Returns after the whole run, so the dialog, the request and the boxes can be checked
        // from here on.
        QCOMPARE(ExecuteActionDialog::runAction(action.get(), nullptr, [](auto*, qint64) {}), 0);
        QCOMPARE(driver.dialogs, 1);
        QCOMPARE(shownClass, dialogClass);
        // Putting the box texts into the failure message tells why a run was refused.
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.boxes.join(QLatin1Char('\n'))));
        const QList<KSTest::ReceivedRequest> executed = m_server.requestsOf(1026);
        QCOMPARE(executed.size(), 1);
        QCOMPARE(executed.value(0).fields.value(2), QString::number(400 + type));
        QCOMPARE(flatten(executed.value(0).fields.value(3)), document);
    }

    void globalRedirectionReplacesRowAddressesAndIsRemembered()
    {
        KS::appSettings().setValue(kRedirectKey, QStringList{QStringLiteral("first@example.org")});
        std::unique_ptr<KS::CKsAction> action(KS::CKsAction::create(0, 410));
        KernelRunDriver driver;
        QStringList offered;
        // Reads the offered list before changing anything, then gives Paris its own address before
        // the global redirection is ticked, so there is an address for the global one to replace.
        driver.onDialog = [&](ExecuteKernelDialogBase* dialog) {
            offered = dialog->addressModel()->stringList();
            check(dialog, 1);
            setRowAddress(dialog, 1, QStringLiteral("paris.office@example.org"));
            dialog->redirectBox()->setChecked(true);
            QVERIFY(dialog->redirectCombo()->isEnabled());
            // With one address for all mails the column of row addresses has no use and is hidden.
            QVERIFY(dialog->table()->isColumnHidden(dialog->kernelModel()->redirectionColumn()));
            dialog->redirectCombo()->setEditText(QStringLiteral("test.team@example.org")); // no Return
        };
        QCOMPARE(ExecuteActionDialog::runAction(action.get(), nullptr, [](auto*, qint64) {}), 0);
        QCOMPARE(offered, (QStringList{"", "first@example.org"}));
        // value(0) gives an empty request if none was sent, so a run that failed to start ends in
        // a failed check and not in a crash.
        const QStringList sent = flatten(m_server.requestsOf(1026).value(0).fields.value(3));
        QVERIFY2(sent.contains(QStringLiteral("Root/GlobalRedirAddr=test.team@example.org")),
                 qPrintable(sent.join('\n')));
        QVERIFY(!sent.join('\n').contains(QStringLiteral("VS@E="))); // row addresses cleared
        // The new address goes in front of the stored one, and the empty entry that the list
        // offers is not stored.
        QCOMPARE(KS::appSettings().value(kRedirectKey).toStringList(),
                 (QStringList{"test.team@example.org", "first@example.org"}));

        // The next run offers the empty entry, then the most recent first.
        action.reset(KS::CKsAction::create(0, 411));
        // Feeds the document to the action directly, without the server; mid(3) removes "OK" and
        // the tab.
        action->readPrepareResponse(QString::fromUtf8(prepareReply(true).mid(3)));
        KSUI::ExecuteActionWithKernelDialog next(static_cast<KS::CKsActionWithKernel*>(action.get()));
        QCOMPARE(next.addressModel()->stringList(),
                 (QStringList{"", "test.team@example.org", "first@example.org"}));
    }

    void rememberedAddressesAreValidDistinctAndAtMostTwenty()
    {
        QStringList stored{QStringLiteral("a@example.org"), QString(), QStringLiteral("not an address"),
                           QStringLiteral("a@example.org")};
        for (int i = 0; i < 25; ++i)
            stored << QStringLiteral("user%1@example.org").arg(i);
        KS::appSettings().setValue(kRedirectKey, stored);
        KS::CKsActionLaunchCampaign action(412);
        action.readPrepareResponse(QString::fromUtf8(prepareReply(true).mid(3)));
        KSUI::ExecuteActionWithKernelDialog dialog(&action);
        const QStringList offered = dialog.addressModel()->stringList();
        QCOMPARE(offered.size(), 21); // the empty entry and twenty addresses
        QCOMPARE(offered.value(1), QStringLiteral("a@example.org"));
        QCOMPARE(offered.value(2), QStringLiteral("user0@example.org"));
        QCOMPARE(offered.value(20), QStringLiteral("user18@example.org"));
        // Writes the cleaned list back; the empty entry is left out, which makes 20 and not 21.
        dialog.saveRedirectAddresses();
        QCOMPARE(KS::appSettings().value(kRedirectKey).toStringList().size(), 20);
    }

    // The rows fix the limits of the last domain part: 2 and 63 letters pass, 1 and 64 do not. A
    // dot in the domain and an @ are required.
    void addressPattern_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "jane.doe+news@mail.example.org" << true;
        QTest::newRow("two-letter domain") << "a@b.fr" << true;
        QTest::newRow("long domain") << "a@b.photography" << true;
        QTest::newRow("63 letters") << "a@b." + QString(63, QLatin1Char('x')) << true;
        QTest::newRow("64 letters") << "a@b." + QString(64, QLatin1Char('x')) << false;
        QTest::newRow("one letter") << "a@b.c" << false;
        QTest::newRow("no dot") << "ops@localhost" << false;
        QTest::newRow("no at") << "example.org" << false;
        // Empty passes, as it stands for no redirection; a ticked global redirection refuses it in
        // a check of its own.
        QTest::newRow("empty") << "" << true;
    }
    void addressPattern()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        KS::CKsActionXLFrlSimple action(413);
        action.readPrepareResponse(QString::fromUtf8(prepareReply(true).mid(3)));
        KSUI::ExecuteXLFrlSimpleDialog dialog(&action);
        QCOMPARE(dialog.isValidAddress(address), valid);
    }

    // The expected texts are the keys of the messages, since no translation is installed. In the
    // last two rows a recipient is ticked, so that the address is what gets refused.
    void refusedInputsKeepTheDialogOpen_data()
    {
        QTest::addColumn<bool>("selectRow");
        QTest::addColumn<bool>("redirect");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("refusal");
        // clang-format off
        QTest::newRow("no row") << false << false << "" << "strKsKernelNoSelected";
        QTest::newRow("redirect without address") << true << true << "" << "strKsNoGlobalRedirectAddr";
        QTest::newRow("domain without dot") << true << true << "ops@localhost" << "strKsInvalidRedirectAddr";
        // clang-format on
    }
    void refusedInputsKeepTheDialogOpen()
    {
        QFETCH(bool, selectRow);
        QFETCH(bool, redirect);
        QFETCH(QString, address);
        QFETCH(QString, refusal);
        // Both dialog classes must refuse alike: type 0 gives the general one, type 2 the Excel
        // one.
        for (int type : {0, 2}) {
            std::unique_ptr<KS::CKsAction> action(KS::CKsAction::create(type, 420 + type));
            action->readPrepareResponse(QString::fromUtf8(prepareReply(true).mid(3)));
            // The dialog is declared after the action it works on, so it is destroyed first.
            std::unique_ptr<ExecuteKernelDialogBase> dialog(static_cast<ExecuteKernelDialogBase*>(
                ExecuteActionDialog::createFor(action.get(), nullptr, &m_refused)));
            QVERIFY(dialog);
            if (selectRow)
                check(dialog.get(), 0);
            dialog->redirectBox()->setChecked(redirect);
            dialog->redirectCombo()->setEditText(address);
            RefusalCollector boxes;
            dialog->show();
            dialog->buttonBox()->button(QDialogButtonBox::Ok)->click();
            // Exactly one box is expected, so a refusal stops the checks at the first problem
            // found.
            QCOMPARE(boxes.texts, QStringList{refusal});
            QVERIFY(dialog->isVisible());
            QCOMPARE(static_cast<KS::CKsActionWithKernel*>(action.get())->globalRedirectionAddress(),
                     QString()); // nothing stored
        }
    }

    void publishUrlMustStandApart()
    {
        KS::CKsActionLaunchCampaign action(425);
        action.readPrepareResponse(QString::fromUtf8(prepareReply(true).mid(3)));
        // Text touches the placeholder on both sides. Message 601 is the first in the list and so
        // the one chosen when the test selects nothing.
        action.messages().value(601)->setBodyText(QStringLiteral("Answer here:[[PUBLISH_URL]]now"));
        KSUI::ExecuteActionWithKernelDialog dialog(&action);
        check(&dialog, 0);
        RefusalCollector boxes;
        dialog.show();
        dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("strKsSysVarNotDelimited PUBLISH_URL")});
    }

    // A new preparation answer that drops the chosen message while the dialog
    // is open: the dialog then holds no message, never the deleted one.
    void messageDroppedWhileOpen()
    {
        KS::CKsActionLaunchCampaign action(425);
        action.readPrepareResponse(QString::fromUtf8(prepareReply(true).mid(3)));
        KSUI::ExecuteActionWithKernelDialog dialog(&action);
        check(&dialog, 0);
        dialog.show();
        // Looks the message up by name, so the test does not depend on its place in the list.
        dialog.messageCombo()->setCurrentIndex(
            dialog.messageCombo()->findText(QStringLiteral("Second wave")));
        // The QPointer becomes null when the message is deleted, which shows below that the second
        // answer really destroyed the old object.
        QPointer<KS::CKsMessage> chosen = action.messages().value(602);
        QCOMPARE(dialog.currentMessage(), chosen.data());
        QByteArray reply = prepareReply(true);
        const int from = reply.indexOf("<Message Id=\"602\"");
        // Cuts from the start tag of message 602 to the end of its own closing tag. The second
        // search starts at that tag, because message 601 has a closing tag earlier in the text.
        reply.remove(from, reply.indexOf("</Message>", from) + int(qstrlen("</Message>")) - from);
        action.readPrepareResponse(QString::fromUtf8(reply.mid(3)));
        QVERIFY(!chosen);
        QVERIFY(!dialog.currentMessage());
        RefusalCollector boxes;
        dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
        // Ok without a message shows no refusal, and the action is left with no selected message.
        QCOMPARE(boxes.texts, QStringList());
        QVERIFY(!action.selectedMessage());
    }

    void redirectionNotAuthorized()
    {
        KS::CKsActionLaunchCampaign action(430);
        action.readPrepareResponse(QString::fromUtf8(prepareReply(false).mid(3)));
        KSUI::ExecuteActionWithKernelDialog dialog(&action);
        const int column = dialog.kernelModel()->redirectionColumn();
        // The column exists even without the right to redirect; it is just hidden.
        QVERIFY(column > 0);
        QVERIFY(!dialog.redirectBox()->isEnabled());
        QVERIFY(!dialog.redirectBox()->isChecked());
        QVERIFY(dialog.table()->isColumnHidden(column));
        // Switching the diagnostic mode on and off enables boxes again, which must not bypass the
        // missing right.
        dialog.diagnosticBox()->setChecked(true);
        dialog.diagnosticBox()->setChecked(false);
        // Leaving the diagnostic mode does not give back what was never allowed.
        QVERIFY(!dialog.redirectBox()->isEnabled());
        QVERIFY(dialog.table()->isColumnHidden(column));
    }

    void diagnosticModeTurnsOffPreviewAndRedirection()
    {
        KS::CKsActionLaunchCampaign action(431);
        action.readPrepareResponse(QString::fromUtf8(prepareReply(true).mid(3)));
        KSUI::ExecuteActionWithKernelDialog dialog(&action);
        const int column = dialog.kernelModel()->redirectionColumn();
        // Ticked first, so that the diagnostic mode has something to turn off.
        dialog.redirectBox()->setChecked(true);
        dialog.diagnosticBox()->setChecked(true);
        QVERIFY(!dialog.previewBox()->isChecked() && !dialog.previewBox()->isEnabled());
        QVERIFY(!dialog.redirectBox()->isChecked() && !dialog.redirectBox()->isEnabled());
        QVERIFY(!dialog.encryptionBox()->isEnabled());
        QVERIFY(!dialog.redirectCombo()->isEnabled());
        QVERIFY(dialog.table()->isColumnHidden(column));
        dialog.diagnosticBox()->setChecked(false);
        // Leaving the mode enables the boxes again but does not bring back their ticks:
        // redirection was on before and stays off.
        QVERIFY(!dialog.previewBox()->isChecked() && dialog.previewBox()->isEnabled());
        QVERIFY(!dialog.redirectBox()->isChecked() && dialog.redirectBox()->isEnabled());
        QVERIFY(dialog.encryptionBox()->isEnabled());
        // The global redirection is now off, so the row addresses are shown again.
        QVERIFY(!dialog.table()->isColumnHidden(column));

        // The diagnostic run sends its flag and no preview.
        dialog.diagnosticBox()->setChecked(true);
        check(&dialog, 1);
        dialog.show();
        dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The choices reach the action when Ok is accepted, so they are read from the action and
        // not from the boxes.
        QVERIFY(action.diagMode());
        QVERIFY(!action.isPreview());
    }

    void rowEditorsKeepOnlyAddresses()
    {
        KS::CKsActionLaunchCampaign action(432);
        action.readPrepareResponse(QString::fromUtf8(prepareReply(true).mid(3)));
        KSUI::ExecuteActionWithKernelDialog dialog(&action);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const int column = dialog.kernelModel()->redirectionColumn();
        // The table shows the proxy, so the editor is found with a proxy index; an index of the
        // kernel model would not find it.
        auto* editor =
            qobject_cast<QComboBox*>(dialog.table()->indexWidget(dialog.proxy()->index(0, column)));
        QVERIFY(editor);
        editor->setEditText(QStringLiteral("not an address"));
        // Called directly, in place of a Return or a loss of focus that would need real keyboard
        // input.
        dialog.onTableComboTextValidatedOrFocusOut(editor);
        // A text that is not an address falls back to entry 0, the empty one, instead of staying
        // in the cell.
        QCOMPARE(editor->currentIndex(), 0);
        QCOMPARE(editor->currentText(), QString());
        editor->setEditText(QStringLiteral("north@example.org"));
        dialog.onTableComboTextValidatedOrFocusOut(editor);
        QCOMPARE(editor->currentText(), QStringLiteral("north@example.org"));
        // An accepted address joins the dialog's address list as well, not just this one editor.
        QVERIFY(dialog.addressModel()->stringList().contains(QStringLiteral("north@example.org")));
    }

    void countAndDateFollowThePreparation()
    {
        QByteArray reply = prepareReply(true);
        // Adds a date to the answer. The dialog must then show that date and lock the field, where
        // other answers leave it at today.
        reply.replace("<R>", "<R><DateArrete>2026-03-31</DateArrete>");
        KS::CKsActionRestitutionQst action(433);
        action.readPrepareResponse(QString::fromUtf8(reply.mid(3)));
        KSUI::ExecuteActionWithKernelDialog dialog(&action);
        QCOMPARE(dialog.dateEdit()->date(), QDate(2026, 3, 31));
        QVERIFY(!dialog.dateEdit()->isEnabled());
        QCOMPARE(dialog.countLabel()->text(), QStringLiteral("0 selected entity(ies)"));
        check(&dialog, 0);
        check(&dialog, 1);
        // The label follows the ticks: 0 at first, 2 after both rows and 1 once the first is
        // cleared.
        QCOMPARE(dialog.countLabel()->text(), QStringLiteral("2 selected entity(ies)"));
        dialog.kernelModel()->setData(dialog.kernelModel()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
        QCOMPARE(dialog.countLabel()->text(), QStringLiteral("1 selected entity(ies)"));
        QCOMPARE(dialog.messageCombo()->count(), 2);
    }

    // A value's tip repeats it as text: markup from the server loads no picture.
    void valueTipOpensNothing()
    {
        KSTest::HostileImages probes;
        QVERIFY(probes.isReady());
        QByteArray reply = prepareReply(true).mid(3);
        // The markup is escaped so that the document stays valid XML; the reader turns it back,
        // and the cell holds the raw markup as its value. The angle brackets in the search limit
        // the change to the value Lyon.
        reply.replace(">Lyon<", ">" + probes.html().toHtmlEscaped().toUtf8() + "<");
        KS::CKsActionLaunchCampaign action(452);
        action.readPrepareResponse(QString::fromUtf8(reply));
        KSUI::ExecuteActionWithKernelDialog dialog(&action);
        dialog.resize(900, 600);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The whole proxy is searched, because the changed value may sort to another row than Lyon
        // did.
        QModelIndex cell;
        for (int r = 0; r < dialog.proxy()->rowCount(); ++r) {
            for (int c = 0; c < dialog.proxy()->columnCount(); ++c) {
                if (dialog.proxy()->index(r, c).data().toString() == probes.html())
                    cell = dialog.proxy()->index(r, c);
            }
        }
        QVERIFY(cell.isValid());
        const QString tip = cell.data(Qt::ToolTipRole).toString();
        QTableView* table = dialog.table();
        QVERIFY(KSTest::showTooltipOnce(table->viewport()->mapToGlobal(table->visualRect(cell).center()), tip,
                                        table));
        // Checked after the tip was really shown, as pictures in rich text are loaded when it is
        // drawn.
        QCOMPARE(probes.touched(), QStringList());
        QTextDocument shown;
        shown.setHtml(tip);
        // Reading the tip as HTML must give the markup back as visible text, which proves that it
        // was escaped and not interpreted.
        QCOMPARE(shown.toPlainText(), probes.html());
    }

    void addressesAreShownWhole_data()
    {
        QTest::addColumn<bool>("excel");
        QTest::newRow("kernel dialog") << false;
        QTest::newRow("excel restitution dialog") << true;
    }
    void addressesAreShownWhole()
    {
        QFETCH(bool, excel);
        const QString address = QStringLiteral("direction.regionale.auvergne-rhone-alpes@lyon.example.org");
        QByteArray reply = prepareReply(true).mid(3);
        // Replaces the value of the Lyon row with an address far longer than the heading, so the
        // column width has to come from the content.
        reply.replace("lyon@example.org", address.toUtf8());
        std::unique_ptr<KS::CKsActionWithKernel> action;
        if (excel)
            action = std::make_unique<KS::CKsActionXLFrlSimple>(450);
        else
            action = std::make_unique<KS::CKsActionLaunchCampaign>(451);
        action->readPrepareResponse(QString::fromUtf8(reply));
        // Declared after the action, so the dialog goes first and does not outlive what it was
        // built on.
        std::unique_ptr<ExecuteKernelDialogBase> dialog;
        if (excel)
            dialog = std::make_unique<KSUI::ExecuteXLFrlSimpleDialog>(action.get());
        else
            dialog = std::make_unique<KSUI::ExecuteActionWithKernelDialog>(action.get());
        dialog->resize(900, 600);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QTableView* table = dialog->table();
        const int email = dialog->kernelModel()->emailColumn();
        QCOMPARE(email, 1);
        // Stays at -1 if no row holds the address, which the check after the loop reports.
        int row = -1;
        for (int r = 0; r < dialog->proxy()->rowCount(); ++r) {
            if (dialog->proxy()->index(r, email).data().toString() == address)
                row = r;
        }
        QVERIFY(row >= 0);
        // Strictly wider than the text, so there is some room left for the cell's margins.
        QVERIFY2(table->columnWidth(email) > table->fontMetrics().horizontalAdvance(address),
                 qPrintable(QString::number(table->columnWidth(email))));
        QCOMPARE(dialog->proxy()->index(row, email).data(Qt::ToolTipRole).toString(), address);
        // The redirection editors take the rest of the width.
        const int redirection = dialog->kernelModel()->redirectionColumn();
        int used = 0;
        for (int c = 0; c < dialog->proxy()->columnCount(); ++c)
            used += table->columnWidth(c);
        QVERIFY(table->columnWidth(redirection) >= 100);
        // The columns together fill the viewport, so no empty strip is left beside them, and the
        // redirection column keeps at least 100 pixels.
        QVERIFY(used >= table->viewport()->width());
        // When a column is made narrower, cutting in the middle keeps both the start of the
        // address and its domain readable.
        QCOMPARE(table->textElideMode(), Qt::ElideMiddle);
        QVERIFY(KSTest::saveScreenshot(dialog.get(),
                                       excel ? QStringLiteral("polish/execute_excel_restitution_dialog")
                                             : QStringLiteral("polish/execute_kernel_dialog")));
    }

    // The message button edits a copy: the run takes the edited message, which
    // outlives the dialog (a preview may still send it), while the prepared
    // messages stay as the server sent them.
    void editedMessageIsTheRunsOwnCopy()
    {
        KS::CKsActionLaunchCampaign action(435);
        action.readPrepareResponse(QString::fromUtf8(prepareReply(true).mid(3)));
        // On the heap, so that the test can destroy the dialog and then look at what the action
        // still holds.
        auto dialog = std::make_unique<KSUI::ExecuteActionWithKernelDialog>(&action);
        dialog->messageCombo()->setCurrentIndex(1);
        {
            // Installed before the button is pressed, since the editor is modal and is answered
            // while the press is still being handled.
            KSTest::ModalSteps steps({[](QWidget* editor) {
                editor->findChild<QLineEdit*>(QStringLiteral("subjectLineEdit"))
                    ->setText(QStringLiteral("Edited"));
                editor->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            }});
            // The editor opens on pressed(), so that signal is sent and not a whole click.
            emit dialog->editMessageButton()->pressed();
            // Makes sure that the step ran; otherwise the checks below would look at a message
            // nobody edited.
            QVERIFY(steps.done());
        }
        QCOMPARE(dialog->messageCombo()->itemText(1), QStringLiteral("Second wave"));
        // The prepared message keeps its subject; "Edited" is found in the selected message alone.
        QCOMPARE(action.messages().value(602)->subject(), QStringLiteral("Again"));
        check(dialog.get(), 0);
        dialog->buttonBox()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        dialog.reset();
        QVERIFY(action.selectedMessage());
        QCOMPARE(action.selectedMessage()->subject(), QStringLiteral("Edited"));
        // The copy keeps the id, so the run still names message 602.
        QCOMPARE(action.selectedMessage()->id(), KS::KsId(602));
    }

    void emptyPreparationListsItsProblems()
    {
        KS::CKsActionXLFrlSimple action(434);
        // Leaves out both the recipients and the messages, so the two kinds of problem appear
        // together.
        action.readPrepareResponse(QString::fromUtf8(prepareReply(true, false, false).mid(3)));
        RefusalCollector boxes;
        KSUI::ExecuteXLFrlSimpleDialog dialog(&action);
        // The run tells them before it shows the dialog; the dialog shows no box.
        // Only the missing recipients stop the run.
        QCOMPARE(dialog.configurationProblems(), QStringList{"Empty kernel"});
        QCOMPARE(dialog.configurationWarnings(), QStringList{"No Messages"});
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(dialog.messageCombo()->count(), 0);
        emit dialog.editMessageButton()->pressed(); // nothing to edit: ignored
        QCOMPARE(dialog.kernelModel()->rowCount(), 0);
        // The window cannot shrink over its buttons.
        dialog.show();
        // Asks for far less than the minimum; the window stops at a height of at least 600 plus
        // the button row.
        dialog.resize(10, 10);
        QVERIFY(dialog.height() >= 600 + dialog.buttonBox()->sizeHint().height());
    }

    void englishCatalogueShowsTheWrittenTexts()
    {
        // The dialogs take their texts while they are built, so the catalogue is installed around
        // the construction. It is removed before the checks, because a failed check leaves the
        // function at once.
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/translations/app_en.qm")));
        QCoreApplication::installTranslator(&english);
        KS::CKsActionLaunchCampaign launch(440);
        launch.readPrepareResponse(QString::fromUtf8(prepareReply(true).mid(3)));
        KSUI::ExecuteActionWithKernelDialog kernel(&launch);
        KS::CKsActionXLFrlSimple excel(441);
        excel.readPrepareResponse(QString::fromUtf8(prepareReply(true).mid(3)));
        KSUI::ExecuteXLFrlSimpleDialog restitution(&excel);
        QCoreApplication::removeTranslator(&english);
        QStringList labels;
        for (QLabel* label : kernel.findChildren<QLabel*>())
            labels << label->text();
        QVERIFY2(labels.contains(QStringLiteral("Statement date")), qPrintable(labels.join(',')));
        QCOMPARE(kernel.diagnosticBox()->text(), QStringLiteral("Execute in diagnostic mode"));
        QCOMPARE(kernel.redirectBox()->text(), QStringLiteral("Redirect all emails to"));
        // The two dialogs word this box differently, so both texts are checked.
        QCOMPARE(restitution.redirectBox()->text(), QStringLiteral("Redirect email to the following"));
        QCOMPARE(kernel.countLabel()->text(), QStringLiteral("0 selected entities"));
        // The count text is made anew at every tick, so the catalogue must be in place at that
        // moment. One entity then gives the singular, where none gave the plural.
        QCoreApplication::installTranslator(&english);
        check(&kernel, 0);
        QCoreApplication::removeTranslator(&english);
        QCOMPARE(kernel.countLabel()->text(), QStringLiteral("1 selected entity"));
    }

    // Runs against a second server that plays the demo script, and so checks that the demo's own
    // answers are enough for a complete launch.
    void demoLaunchOffersItsRecipients()
    {
        QString error;
        std::unique_ptr<KSTest::StandInServer> demo = KSTest::StandInScript::startScripted(
            QStringLiteral(KS_TEST_SUPPORT_DIR "/../../examples/demo/password.standin"), &error);
        QVERIFY2(demo, qPrintable(error));
        KS::CKsSession session(QStringLiteral("manager"), KSTest::ProtocolEnv::httpInstance(*demo));
        session.token = QStringLiteral("MANAGER-TOKEN-1");
        CSessionManager::instance()->setSession(session);
        KS::CKsActionLaunchCampaign action(401);
        action.setName(QStringLiteral("Launch the campaign"));
        KernelRunDriver driver;
        QStringList stores;
        driver.onDialog = [&](ExecuteKernelDialogBase* dialog) {
            // Read through the proxy, so the names come in the order in which the table shows
            // them.
            for (int row = 0; row < dialog->proxy()->rowCount(); ++row)
                stores << dialog->proxy()->index(row, 0).data().toString();
            dialog->kernelModel()->updateGlobalCheckState(); // every row
            dialog->resize(900, 600);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            KSTest::saveScreenshot(dialog, screenshotName(QStringLiteral("execute_kernel_dialog_demo")));
        };
        // The result is kept and compared further down, after the session is restored. A failed
        // check here would leave the later tests with a session on a server that is gone.
        const int result = ExecuteActionDialog::runAction(&action, nullptr, [](auto*, qint64) {});
        KS::CKsSession back(QStringLiteral("jdoe"), KSTest::ProtocolEnv::httpInstance(m_server));
        back.token = QStringLiteral("tok");
        CSessionManager::instance()->setSession(back);
        QCOMPARE(result, 0);
        QCOMPARE(stores, (QStringList{"Brussels", "Geneva", "Paris"}));
        const QString sent = demo->requestsOf(1026).value(0).fields.value(3);
        // One VS for each of the three recipients; a VS with the headings, as the preparation
        // answer has, would make four.
        QCOMPARE(sent.count(QStringLiteral("<VS")), 3);
        QVERIFY(sent.contains(QStringLiteral("Name=\"Invitation\"")));
    }

private:
    // Created in initTestCase() and released in cleanupTestCase() after the server has stopped.
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    KSTest::StandInServer m_server;
    // Its address is passed to createFor(); the tests do not read the value.
    bool m_refused = false;
};

QTEST_MAIN(TestKernelDialogs)
#include "tst_kernel_dialogs.moc"
