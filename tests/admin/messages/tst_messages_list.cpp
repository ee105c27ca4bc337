// The messages pane and its cards: what they show for a model, the filter,
// and edits and deletions through the loopback stand-in ending in a rebuilt list.
#include "admin/messages/message_dialog.h"
#include "admin/messages/message_widget.h"
#include "admin/messages/messages_list_widget.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "protocol/session/session_manager.h"
#include "support/hostile_images.h"
#include "support/modal_steps.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"
#include "support/widget_env.h"
#include "support/xml_tree.h"
#include "ui/kit/widgets/elided_label.h"
#include "ui/kit/widgets/empty_aware_list_widget.h"
#include "ui/kit/widgets/waiting_spinner_widget.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

using KSTest::ModalSteps;
using KSUI::MessagesListWidget;
using KSUI::MessageWidget;

namespace {

// The messages stand in the order 61, 63, 60, but the cards are expected by name: row 0 is 60, row
// 1 is 63, row 2 is 61. Message 61 names creator 7 and editor 99 but has no update time, and 63
// has neither creator nor time, which exercises the fallbacks of the card. The XML parser removes
// one level of escaping, so the name of 61 holds literal b tags and its body is HTML.
const QByteArray kModel =
    "<Model><MId>40</MId><Name>Survey</Name><ProjectId>12</ProjectId>"
    "<CreateTimeStamp>2026-01-05T08:00:00Z</CreateTimeStamp><Messages>"
    "<Message Type=\"1\" Id=\"61\" Name=\"thanks &lt;b&gt;all&lt;/b&gt;\"><Subject>Thanks</Subject>"
    "<BodyText>&lt;p&gt;Dear &lt;b&gt;customer&lt;/b&gt;,&lt;img src=\"http://tracker.example/x.png\"&gt;"
    "&lt;/p&gt;</BodyText><CreateLogin>7</CreateLogin>"
    "<CreateTimeStamp>2026-02-01T09:15:00</CreateTimeStamp><UpdateLogin>99</UpdateLogin></Message>"
    "<Message Type=\"5\" Id=\"63\" Name=\"Reminder\"><Subject>Please answer</Subject>"
    "<BodyText>Answer before Friday</BodyText></Message>"
    "<Message Type=\"0\" Id=\"60\" Name=\"Invitation\"><Subject>Your opinion</Subject>"
    "<BodyText>Please fill in [[PUBLISH_URL]]</BodyText></Message>"
    "</Messages></Model>";

// The id 40 is passed to the constructor whatever MId the XML holds. The XML has to be well
// formed, because the parsed tree is dereferenced at once. The caller owns the model and has to
// keep it alive while a list shows it.
std::unique_ptr<KS::CKsModel> modelFrom(const QByteArray& xml)
{
    auto model = std::make_unique<KS::CKsModel>(40);
    model->readXml(*KSTest::parseTree(xml));
    return model;
}

// The filter hides items and leaves them in the list, so count() alone would still give 3. The
// names come out in row order.
QStringList shownNames(const MessagesListWidget& list)
{
    QStringList out;
    for (int row = 0; row < list.list()->count(); ++row)
        if (!list.list()->item(row)->isHidden())
            out << list.list()->item(row)->text();
    return out;
}

// Gives null when the row holds no MessageWidget. The pointer is good only until the list is
// rebuilt, so look the card up again after a reload.
MessageWidget* card(const MessagesListWidget& list, int row)
{
    return qobject_cast<MessageWidget*>(list.list()->itemWidget(list.list()->item(row)));
}

} // namespace

// The tests share one server, session and data vault. Edits and deletions run from a card through
// a modal dialog to the server, and an accepted change then pulls the messages again, so the list
// shows what the server returned. init() puts the scripted replies, the request log and the users
// back before each test and each data row.
class TestMessagesList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        // The server starts before the session is made, since the session's instance is built from
        // it. The vault comes last because it takes the session and the network manager.
        QVERIFY(m_server.start());
        m_session = KS::CKsSession(QStringLiteral("jdoe"), KSTest::ProtocolEnv::httpInstance(m_server));
        m_session.token = QStringLiteral("tok");
        CSessionManager::instance()->setSession(m_session);
        setUsers(KS::PrivilegeManager);
        KS::createDataVault(&m_session, &m_manager);
        QDir(qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath()))
            .mkpath(QStringLiteral("screenshots/admin"));
    }
    void init()
    {
        m_env->errors.clear();
        m_server.clearLog();
        // In the tests below 1093 saves a message, 1095 deletes one and 1097 pulls the messages. A
        // test that needs another reply scripts it again after this.
        m_server.script(1093, "OK");
        m_server.script(1095, "OK");
        m_server.script(1097, "OK\t" + kModel);
        setUsers(KS::PrivilegeManager);
    }
    void cleanupTestCase()
    {
        // Takes things down in the reverse order: the vault goes while the session and the server
        // it was set up with are still there.
        KS::destroyDataVault();
        CSessionManager::instance()->setSession(KS::CKsSession());
        m_server.stop();
        m_env.reset();
    }

    void placeholderFollowsTheModel()
    {
        MessagesListWidget list;
        list.setModel(nullptr);
        QVERIFY(list.list()->placeholderShown);
        QCOMPARE(list.list()->placeholderText, QStringLiteral("Please select a model"));
        QVERIFY(!list.createButton()->isEnabled());
        // A model without messages is a different state from no model: the placeholder is off, the
        // empty text applies and a message can be created.
        auto empty = modelFrom("<Model><MId>41</MId><Name>Empty</Name></Model>");
        list.setModel(empty.get());
        QVERIFY(!list.list()->placeholderShown);
        QCOMPARE(list.list()->count(), 0);
        QCOMPARE(list.list()->emptyText, QStringLiteral("This model has no message"));
        QVERIFY(list.createButton()->isEnabled());

        auto model = modelFrom(kModel);
        list.setModel(model.get());
        QCOMPARE(list.list()->count(), 3);
        // The shown model goes away: back to the request for a model.
        emit model->aboutToBeDeleted();
        // The model is really deleted only after the signal, so the list has to let go of its
        // pointer when the signal arrives; the checks below run with the model gone.
        model.reset();
        QVERIFY(list.list()->placeholderShown);
        QCOMPARE(list.list()->count(), 0);
        QVERIFY(!list.model());
        QVERIFY(!list.createButton()->isEnabled());
        // The model no longer shown does not rebuild the list.
        emit empty->messagesLoaded();
        QVERIFY(list.list()->placeholderShown);
    }

    void filterKeepsMatchingCards_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("none") << "" << QStringList{"Invitation", "Reminder", "thanks <b>all</b>"};
        QTest::newRow("any case") << "REM" << QStringList{"Reminder"};
        // The match ignores case and may start anywhere: "i" finds the capital in "Invitation" and
        // the inner letter of "Reminder", while "thanks <b>all</b>" has none.
        QTest::newRow("inside a name") << "i" << QStringList{"Invitation", "Reminder"};
        QTest::newRow("markup is text") << "<b>" << QStringList{"thanks <b>all</b>"};
        QTest::newRow("nothing") << "zz" << QStringList();
    }
    void filterKeepsMatchingCards()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        auto model = modelFrom(kModel);
        MessagesListWidget list;
        list.setModel(model.get());
        // Typing sends real key events to the filter field. The row with the empty filter sends
        // none and so checks the untouched list.
        QTest::keyClicks(list.filter(), filter);
        QCOMPARE(shownNames(list), shown);
        // A list rebuilt from the server keeps the filter.
        emit model->messagesLoaded();
        QCOMPARE(shownNames(list), shown);
        list.clearFilter();
        QCOMPARE(list.filter()->text(), QString());
        QCOMPARE(shownNames(list).size(), 3);
    }

    void cardShowsServerTextAsText()
    {
        auto model = modelFrom(kModel);
        MessagesListWidget list;
        list.setModel(model.get());
        // Row 2 is message 61, whose name, body and user ids are the awkward ones of kModel.
        MessageWidget* thanks = card(list, 2);
        QVERIFY(thanks);
        QCOMPARE(thanks->nameLabel()->text(), QStringLiteral("thanks <b>all</b>"));
        QCOMPARE(thanks->nameLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(thanks->typeLabel()->text(), KS::messageTypeName(1));
        // The body's text only: no markup, no remote picture.
        QCOMPARE(thanks->bodyLabel()->fullText(), QStringLiteral("Dear customer,"));
        // The extracted text may itself contain angle brackets, so the label must not guess at
        // rich text.
        QCOMPARE(thanks->bodyLabel()->textFormat(), Qt::PlainText);
        // This time has no zone and is read as local time, so it is shown unchanged. The model's
        // own time ends in Z and is converted: in a zone one hour ahead of UTC, 08:00:00Z shows as
        // 05/01/2026 09:00:00, while 09:15:00 here stays 09:15:00.
        const QString created = QDateTime::fromString("2026-02-01T09:15:00", Qt::ISODate)
                                    .toLocalTime()
                                    .toString("dd/MM/yyyy HH:mm:ss");
        // The label itself uses markup for its bold caption, so the login, which is literally
        // "<i>eve</i>", has to be escaped before it is put in.
        QCOMPARE(thanks->creationLabel()->text(),
                 QStringLiteral("<b>Created by:</b> &lt;i&gt;eve&lt;/i&gt; on %1").arg(created));
        // An unknown editor and no time of its own: "Answer" and the model's creation.
        const QString modelCreated =
            QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC).toLocalTime().toString("dd/MM/yyyy HH:mm:ss");
        // User 99 is not in the list made by setUsers, and message 61 has no update time, so both
        // parts of this line are fallbacks.
        QCOMPARE(thanks->lastEditLabel()->text(),
                 QStringLiteral("<b>Last edit by:</b> Answer on %1").arg(modelCreated));
        MessageWidget* reminder = card(list, 1);
        // Message 63 names no creator and no time, so the creation line falls back in the same way
        // as the edit line.
        QCOMPARE(reminder->creationLabel()->text(),
                 QStringLiteral("<b>Created by:</b> Answer on %1").arg(modelCreated));
    }

    // A body naming pictures by path, FIFO, file://, http:// or qrc: opens none
    // of them when its card is made and shown.
    void cardBodyOpensNothing()
    {
        KSTest::HostileImages probes;
        // Without working probes, an empty list of touched pictures would prove nothing.
        QVERIFY(probes.isReady());
        KS::CKsModel model(41);
        KS::CKsMessage message(7);
        message.setName(QStringLiteral("Pictures"));
        message.setBodyText(probes.html());
        MessageWidget card(&model, message);
        card.resize(400, 200);
        card.show();
        // grab() paints the card at once, so a picture fetched only on painting would also be
        // caught by the next check.
        card.grab();
        QCOMPARE(probes.touched(), QStringList());
        // The text behind the pictures is still there, which shows that the body was read and not
        // just dropped.
        QVERIFY(card.bodyLabel()->fullText().contains(QStringLiteral("after them")));
    }

    // A body the server keeps as plain text keeps its line breaks on the card.
    void plainBodyKeepsItsLineBreaks()
    {
        // Each &#10; is a line feed once parsed, so the two of them make one blank line in the
        // body.
        auto model = modelFrom("<Model><MId>40</MId><Name>Survey</Name><ProjectId>12</ProjectId><Messages>"
                               "<Message Type=\"5\" Id=\"63\" Name=\"Follow-up\"><Subject>About</Subject>"
                               "<BodyText>Dear customer,&#10;&#10;a question about your answer.</BodyText>"
                               "</Message></Messages></Model>");
        MessagesListWidget list;
        list.setModel(model.get());
        MessageWidget* followUp = card(list, 0);
        QVERIFY(followUp);
        QCOMPARE(followUp->bodyLabel()->fullText(),
                 QStringLiteral("Dear customer,\n\na question about your answer."));
    }

    void createButtonNeedsAManager_data()
    {
        QTest::addColumn<int>("privilege");
        QTest::addColumn<bool>("shown");
        QTest::newRow("validator") << int(KS::PrivilegeValidator) << false;
        QTest::newRow("manager") << int(KS::PrivilegeManager) << true;
    }
    void createButtonNeedsAManager()
    {
        QFETCH(int, privilege);
        QFETCH(bool, shown);
        setUsers(privilege);
        MessagesListWidget list;
        // isVisible() is false for any child of a hidden window, so without this the validator row
        // would pass whatever the privilege.
        list.show();
        QCOMPARE(list.createButton()->isVisible(), shown);
    }

    // The pulls column is the number of message pulls expected afterwards: one after an accepted
    // deletion, none when the user says no or the server refuses.
    void deletionAsksThenRefreshes_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("pulls");
        // clang-format off
        QTest::newRow("yes") << true << QByteArray("OK") << QStringList() << 1;
        QTest::newRow("no") << false << QByteArray("OK") << QStringList() << 0;
        QTest::newRow("refused") << true << QByteArray("ERR\t4102\tIn use") << QStringList{"Error deleting template: In use"} << 0;
        // clang-format on
    }
    void deletionAsksThenRefreshes()
    {
        QFETCH(bool, yes);
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, boxes);
        QFETCH(int, pulls);
        m_server.script(1095, reply);
        auto model = modelFrom(kModel);
        MessagesListWidget list;
        list.setModel(model.get());
        // Set up before the deletion, so that the signal cannot be missed.
        QSignalSpy loaded(model.get(), &KS::CKsModel::messagesLoaded);
        // The step runs while the question is open, inside the onDelete() call below.
        ModalSteps steps({[&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("Delete Message"));
            QCOMPARE(box->text(), QStringLiteral("Are your sure about deleting message Reminder"));
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        }});
        // Returns once the question is answered and the deletion request has been made, so the
        // request log can be read without waiting. Row 1 is the message "Reminder".
        card(list, 1)->onDelete();
        QCOMPARE(m_server.requestsOf(1095).size(), yes ? 1 : 0);
        // Field 2 of the request carries the message id, 63 for this card.
        if (yes)
            QCOMPARE(m_server.requestsOf(1095).value(0).fields.value(2), QStringLiteral("63"));
        // The spinner turns only while a pull is under way, so after a no or a refusal it is
        // already still.
        QCOMPARE(list.spinner()->isSpinning(), pulls > 0);
        if (pulls)
            QVERIFY(loaded.wait(5000)); // the rebuilt list arrives from the server
        QCOMPARE(m_server.requestsOf(1097).size(), pulls);
        QVERIFY(!list.spinner()->isSpinning());
        // The scripted pull still holds all three messages, so even the accepted deletion ends
        // with 3: the list follows the server's reply and not the local action.
        QCOMPARE(list.list()->count(), 3);
        QCOMPARE(steps.boxes.size(), boxes.size());
        // Only the part before the first colon is compared, so for "Error deleting template: In
        // use" the box has to start with "Error deleting template".
        for (int i = 0; i < boxes.size(); ++i)
            QVERIFY2(steps.boxes.value(i).startsWith(boxes[i].section(':', 0, 0)),
                     qPrintable(steps.boxes.value(i)));
    }

    void editGoesToTheServerAndRebuilds()
    {
        auto model = modelFrom(kModel);
        MessagesListWidget list;
        list.setModel(model.get());
        // A guarded pointer that becomes null when the card is deleted, which the last check waits
        // for.
        QPointer<MessageWidget> edited = card(list, 0);
        QSignalSpy loaded(model.get(), &KS::CKsModel::messagesLoaded);
        // The pull has to bring the new subject itself, since the rebuilt cards show the server's
        // data. The replacement works on a copy and leaves kModel as it is for the other tests.
        m_server.script(1097, "OK\t" + QByteArray(kModel).replace("Your opinion", "Tell us"));
        ModalSteps steps({[&](QWidget* modal) {
            auto* dialog = qobject_cast<KSUI::MessageDialog*>(modal);
            QVERIFY(dialog);
            dialog->findChild<QLineEdit*>(QStringLiteral("subjectLineEdit"))
                ->setText(QStringLiteral("Tell us"));
            dialog->buttonBox()->button(QDialogButtonBox::Ok)->click();
        }});
        // A double click on the item edits its card's message.
        emit list.list()->itemDoubleClicked(list.list()->item(0));
        QCOMPARE(m_server.requestsOf(1093).size(), 1);
        QCOMPARE(m_server.requestsOf(1093).value(0).fields.value(2), QStringLiteral("60"));
        QVERIFY(loaded.wait(5000));
        QCOMPARE(list.list()->count(), 3);
        // The card is looked up anew because the rebuild made another one for this row.
        QCOMPARE(card(list, 0)->message().subject(), QStringLiteral("Tell us"));
        // Deferred deletion needs the event loop, which this macro keeps running while it waits.
        QTRY_VERIFY_WITH_TIMEOUT(!edited, 5000); // the old card went by deferred deletion
    }

    void screenshots()
    {
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/translations/app_en.qm")));
        // Installed before the widgets are built, so texts translated during construction are
        // covered. It is removed at the end because other tests compare untranslated texts; when a
        // check returns early, the translator's destructor removes it.
        QCoreApplication::installTranslator(&english);
        auto model = modelFrom(kModel);
        MessagesListWidget list;
        list.resize(620, 760);
        list.setModel(model.get());
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QVERIFY(KSTest::saveScreenshot(&list, QStringLiteral("admin/messages_list")));
        MessagesListWidget none;
        none.resize(620, 300);
        none.setModel(nullptr);
        none.show();
        QVERIFY(QTest::qWaitForWindowExposed(&none));
        QVERIFY(KSTest::saveScreenshot(&none, QStringLiteral("admin/messages_list_no_model")));
        QCoreApplication::removeTranslator(&english);
    }

private:
    // User 3 has the login of the session, and the privilege under test goes to that user. User 7
    // is the creator of message 61 and has markup for a login. No user has id 99, so that lookup
    // has to fail.
    static void setUsers(int privilege)
    {
        KS::CKsUserList users;
        KS::CKsUser me;
        me.setId(3);
        me.setLogin(QStringLiteral("jdoe"));
        me.setPrivilege(privilege);
        KS::CKsUser eve;
        eve.setId(7);
        eve.setLogin(QStringLiteral("<i>eve</i>"));
        users.users << me << eve;
        CSessionManager::instance()->setUsers(users);
    }

    std::unique_ptr<KSTest::WidgetEnv> m_env;
    KSTest::StandInServer m_server;
    // The vault is given the addresses of this session and of the manager below. They are members
    // so that they outlive it.
    KS::CKsSession m_session;
    QNetworkAccessManager m_manager;
};

QTEST_MAIN(TestMessagesList)
#include "tst_messages_list.moc"
