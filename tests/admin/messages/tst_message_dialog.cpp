// The message dialog in each of its modes, the server modes against the
// loopback stand-in, and a body with line feeds through a save and a reload.
#include "admin/messages/message_dialog.h"
#include "app/shell/ks_main_window.h"
#include "core/ui/error_box.h"
#include "model/action/kernel_actions.h"
#include "model/commands/get_list_command.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "protocol/session/session_manager.h"
#include "support/hostile_images.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"
#include "support/widget_env.h"
#include "ui/kit/text/message_edits.h"
#include "ui/kit/text/rich_text_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QTranslator>
#include <QWidgetAction>
#include <QtTest>

using KSTest::CannedReply;
using KSUI::MessageDialog;

namespace {

// Closes the error boxes a call shows and keeps their titles and texts.
class DialogBoxCollector : public QObject
{
public:
    // The timer starts here, so the collector has to exist before the call that may show an error
    // box; that call blocks until somebody closes the box.
    DialogBoxCollector()
    {
        // An error box is modal and keeps the calling test waiting, so the test cannot close it in
        // its own next statement. The timer fires inside the box's event loop and does it from
        // there.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<KSUI::ErrorBox*>(QApplication::activeModalWidget());
            // The cast gives null for other modal widgets, the message dialog included, so those
            // stay open for whenShown() to handle.
            if (!box)
                return;
            // Title and text are appended together and before accept(), so index n in both lists
            // belongs to the same box.
            titles << box->windowTitle();
            texts << box->text();
            box->accept();
        });
        m_timer.start(10);
    }
    QStringList titles;
    QStringList texts;

private:
    QTimer m_timer;
};

// Finds a child widget by object name and type. The result is null when either does not match, and
// callers use it at once without a check, so renaming a widget in the dialog breaks the tests that
// look it up.
template <class T> T* field(MessageDialog& dialog, const char* name)
{
    return dialog.findChild<T*>(QString::fromLatin1(name));
}

QStringList comboTexts(QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Reads the stored mode numbers behind the entries rather than their labels. An entry without an
// integer in its data reads as 0, the same as mode 0.
QList<int> comboData(QComboBox* combo)
{
    QList<int> out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemData(i).toInt();
    return out;
}

// Runs `act` once the dialog's own loop runs, then presses Ok (or Cancel).
void whenShown(MessageDialog& dialog, std::function<void()> act, bool accept = true)
{
    // Must be called before insert(), edit() or followUp(), which block: the zero timer waits for
    // the first pass of the event loop they start. `act` may capture the test's locals by
    // reference because the test is still inside that blocking call. A QVERIFY or QCOMPARE that
    // fails in `act` returns only from `act`, so the dialog is still closed below and the test
    // does not hang.
    QTimer::singleShot(0, &dialog, [&dialog, act, accept] {
        // An empty function is allowed, for a test that only wants the dialog confirmed or
        // cancelled.
        if (act)
            act();
        // A click on a disabled button does nothing, so a test that expects Ok to be disabled has
        // to pass `accept` as false to get the dialog closed.
        if (accept)
            dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
        else
            dialog.reject();
    });
}

// Puts a message into the model's map and returns that same object, so a test can look at the
// cached message after the dialog has run. The id serves both as the map key and as the message's
// own id.
KS::CKsMessage* addMessage(KS::CKsModel& model, qint64 id, int type, const QString& name)
{
    auto* message = new KS::CKsMessage(id);
    message->setType(type);
    message->setName(name);
    message->setSubject(name + QStringLiteral(" subject"));
    // Type 5 gets To mode 3, the custom address, with an override to go with it; other types get
    // mode 1 and an empty override. CC is 2 for both.
    message->setAutoTo(type == 5 ? 3 : 1);
    message->setToOverride(type == 5 ? QStringLiteral("boss@example.org") : QString());
    message->setAutoCc(2);
    model.messages().insert(id, message);
    return message;
}

// Flattens a menu to strings: a section header becomes "# " plus its label, an ordinary entry its
// own text, and separators are dropped.
QStringList menuTexts(const QMenu& menu)
{
    QStringList out;
    for (QAction* action : menu.actions()) {
        // Section headers are widget actions, and the static cast relies on their widget being a
        // QLabel. A header built from another widget would need a change here.
        if (auto* header = qobject_cast<QWidgetAction*>(action))
            out << QStringLiteral("# ") + static_cast<QLabel*>(header->defaultWidget())->text();
        else if (!action->isSeparator())
            out << action->text();
    }
    return out;
}

// The document a request carried: its last field.
QString messageElement(const KSTest::ReceivedRequest& request)
{
    const QString document = request.fields.value(request.fields.size() - 1);
    // The space after "<Message" matters: without it the search would also stop at an enclosing
    // "<Messages>".
    const int from = document.indexOf(QLatin1String("<Message "));
    const int to = document.indexOf(QLatin1String("</Message>"));
    // "</Message>" is 10 characters long, so the slice takes in the closing tag: with `from` 5 and
    // `to` 40 it is mid(5, 45), which ends at position 50. If either tag is absent the result is
    // empty, and the caller's checks on its content fail.
    return from < 0 || to < 0 ? QString() : document.mid(from, to + 10 - from);
}

} // namespace

// The environment, the main window and the server are built once and shared by the tests. What one
// test leaves in the error list, the request log and the scripted replies is reset by init()
// before the next.
class TestMessageDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        // The shell takes queued errors first, as in the application.
        m_window = std::make_unique<KsMainWindow>();
        // When a check fails here Qt Test runs none of the test functions, so they can take a
        // running server for granted.
        QVERIFY(m_server.start());
        // The session points at the local server and gets its token by hand, so the server modes
        // have a session to send with and no login is run first.
        KS::CKsSession session(QStringLiteral("jdoe"), KSTest::ProtocolEnv::httpInstance(m_server));
        session.token = QStringLiteral("tok");
        CSessionManager::instance()->setSession(session);
        // The directory for the screenshots is made once, under the build directory when the
        // variable is set and under the temporary directory otherwise.
        QDir(qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath()))
            .mkpath(QStringLiteral("screenshots/admin"));
    }
    void init()
    {
        // Clearing the log lets a test count requests from zero: a size of 1 means one request
        // from this test, not from earlier ones.
        m_env->errors.clear();
        m_server.clearLog();
        // Restores the accepting replies for insert (1096) and edit (1093), because a data row may
        // have scripted an error for either of them.
        m_server.script(1096, "OK");
        m_server.script(1093, "OK");
    }
    void cleanupTestCase()
    {
        // Taken down in the reverse sense of initTestCase(): the session that names the server
        // goes before the server stops, and the window before the environment it was created in.
        CSessionManager::instance()->setSession(KS::CKsSession());
        m_server.stop();
        m_window.reset();
        m_env.reset();
    }

    // The local form of insert(): it fills the message passed in and needs neither a project nor a
    // model.
    void insertOffersTheInsertableTypes()
    {
        KS::CKsMessage message;
        MessageDialog dialog;
        QStringList types;
        QStringList ccModes;
        bool toFieldVisible = true;
        whenShown(dialog, [&] {
            auto* type = field<QComboBox>(dialog, "typeComboBox");
            // Both lists are copied while the type is still the initial one, Publication. That is
            // why the CC list is expected to be empty further down, although Follow-up is chosen
            // afterwards.
            types = comboTexts(type);
            ccModes = comboTexts(field<QComboBox>(dialog, "ccComboBox"));
            QVERIFY(!field<QComboBox>(dialog, "toComboBox")->isEnabled()); // publication: no To mode
            // Choosing Follow-up refills the modes, with the custom address last.
            type->setCurrentIndex(2);
            // QComboBox sends activated() only when a user picks an entry. Setting the index from
            // code does not send it, so the test emits it to stand for the user's choice.
            emit type->activated(2);
            // The entries carry modes 0 to 3 in order, so index 3 in the next step is also mode 3,
            // the custom address.
            QCOMPARE(comboData(field<QComboBox>(dialog, "toComboBox")), (QList<int>{0, 1, 2, 3}));
            field<QComboBox>(dialog, "toComboBox")->setCurrentIndex(3);
            emit field<QComboBox>(dialog, "toComboBox")->activated(3);
            // Has to be read while the dialog is open, since isVisible() is false for the child of
            // a closed window.
            toFieldVisible = field<QLineEdit>(dialog, "toLineEdit")->isVisible();
            field<QLineEdit>(dialog, "toLineEdit")->setText(QStringLiteral("[[Store]]@example.org"));
            field<QLineEdit>(dialog, "subjectLineEdit")->setText(QStringLiteral("Your answer, please"));
            dialog.resize(1024, 720);
            KSTest::saveScreenshot(&dialog, QStringLiteral("admin/message_dialog_insert"));
        });
        QVERIFY(dialog.insert(&message));
        // The position in this list is not the type number: Follow-up stands at index 2 and is
        // stored as type 5.
        QCOMPARE(types, (QStringList{"Publication", "Campaign Closing", "Follow-up", "Account Created",
                                     "Answer Validated", "Answer Invalidated", "Draft"}));
        QCOMPARE(ccModes, QStringList{});
        QVERIFY(toFieldVisible);
        QCOMPARE(message.type(), 5);
        QCOMPARE(message.name(), QStringLiteral("Follow-up")); // no name given: the type's name
        QCOMPARE(message.autoTo(), 3);
        QCOMPARE(message.toOverride(), QStringLiteral("[[Store]]@example.org"));
        QCOMPARE(message.subject(), QStringLiteral("Your answer, please"));
    }

    void storedFieldsFollowTheType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("autoTo");
        QTest::addColumn<int>("autoCc");
        QTest::addColumn<QString>("toOverride");
        // The message starts with To 2, CC 3 and an override that only mode 3 keeps.
        QTest::newRow("publication stores no mode") << 0 << 2 << 3 << "old@example.org";
        // To goes from 2 to 1 because the test picks index 1. CC keeps its 3, as this type does
        // not store it, and the override is emptied because mode 1 is not the custom address.
        QTest::newRow("answer denied: To only") << 7 << 1 << 3 << "";
        QTest::newRow("follow-up: all modes") << 5 << 1 << 1 << "";
    }
    // The message starts with values the dialog did not choose, so each row shows which fields the
    // dialog writes for its type and which it leaves as they were.
    void storedFieldsFollowTheType()
    {
        QFETCH(int, type);
        QFETCH(int, autoTo);
        QFETCH(int, autoCc);
        QFETCH(QString, toOverride);
        KS::CKsMessage message(40);
        message.setType(type);
        message.setAutoTo(2);
        message.setAutoCc(3);
        message.setToOverride(QStringLiteral("old@example.org"));
        MessageDialog dialog;
        whenShown(dialog, [&] {
            // The type can be chosen on insert only; when a message is edited the box is locked.
            QVERIFY(!field<QComboBox>(dialog, "typeComboBox")->isEnabled());
            // Publication has no modes to pick from, so nothing is selected and the stored To 2,
            // CC 3 and address have to come through unchanged. Type 7 offers To but is given no CC
            // choice.
            if (type != 0) {
                field<QComboBox>(dialog, "toComboBox")->setCurrentIndex(1);
                if (type != 7)
                    field<QComboBox>(dialog, "ccComboBox")->setCurrentIndex(1);
            }
        });
        QVERIFY(dialog.edit(&message));
        QCOMPARE(message.autoTo(), autoTo);
        QCOMPARE(message.autoCc(), autoCc);
        QCOMPARE(message.toOverride(), toOverride);
    }

    void editLoadsTheMessage()
    {
        KS::CKsModel model(201);
        KS::CKsMessage* message = addMessage(model, 601, 5, QStringLiteral("Reminder"));
        message->setAutoBcc(7); // a mode the dialog does not offer
        message->setBodyText(QStringLiteral("<p>Hello <b>[[USER_LOGIN]]</b></p>"));
        MessageDialog dialog;
        whenShown(
            dialog,
            [&] {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit message"));
                QCOMPARE(field<QLineEdit>(dialog, "nameLineEdit")->text(), QStringLiteral("Reminder"));
                // The message was built with To mode 3, and this mode is also what makes the
                // address field visible and filled in the next checks.
                QCOMPARE(field<QComboBox>(dialog, "toComboBox")->currentData().toInt(), 3);
                QVERIFY(field<QLineEdit>(dialog, "toLineEdit")->isVisible());
                QCOMPARE(field<QLineEdit>(dialog, "toLineEdit")->text(), QStringLiteral("boss@example.org"));
                // Mode 7 matches no entry, so no entry is selected. The display alone must not
                // change the message; only an accepted edit turns the missing selection into 0.
                QCOMPARE(field<QComboBox>(dialog, "bccComboBox")->currentIndex(), -1);
                QVERIFY(dialog.richTextEdit()->textArea()->toPlainText().contains(
                    QStringLiteral("[[USER_LOGIN]]")));
                dialog.resize(1024, 720);
                KSTest::saveScreenshot(&dialog, QStringLiteral("admin/message_dialog_edit"));
            },
            false);
        // The dialog is cancelled, so edit() returns false and the message still holds its unknown
        // mode.
        QVERIFY(!dialog.edit(message, &model));
        QCOMPARE(message->autoBcc(), 7); // cancelled: untouched
        // A second dialog is confirmed without touching a field, which separates the effect of Ok
        // from that of loading the message.
        MessageDialog again;
        whenShown(again, {});
        QVERIFY(again.edit(message, &model));
        QCOMPARE(message->autoBcc(), 0); // no current mode stores 0
    }

    // The body is server HTML: the editor shows a placeholder for each picture it
    // names (path, FIFO, file://, http://, a resource we lack) and opens none.
    void bodyPicturesOpenNothing()
    {
        KSTest::HostileImages probes;
        QVERIFY(probes.isReady());
        KS::CKsModel model(201);
        KS::CKsMessage* message = addMessage(model, 601, 5, QStringLiteral("Reminder"));
        message->setBodyText(probes.html());
        MessageDialog dialog;
        QString shown;
        whenShown(
            dialog,
            [&] {
                // grab() renders the text area, which forces layout and painting. Pictures that
                // load only when drawn would therefore be opened before touched() is checked.
                dialog.richTextEdit()->textArea()->grab();
                shown = dialog.richTextEdit()->textArea()->toPlainText();
            },
            false);
        QVERIFY(!dialog.edit(message, &model));
        QCOMPARE(probes.touched(), QStringList());
        // The text behind the pictures must still be there. Without this check a dialog that
        // dropped the whole body would pass as well.
        QVERIFY(shown.contains(QStringLiteral("after them")));
    }

    // A body the server keeps as plain text opens with its line breaks.
    void plainBodyOpensWithItsLineBreaks()
    {
        KS::CKsModel model(201);
        KS::CKsMessage* message = addMessage(model, 601, 5, QStringLiteral("Follow-up"));
        // The empty line is the telling part: read as HTML, the line feeds would collapse into
        // single spaces.
        message->setBodyText(QStringLiteral("Dear customer,\n\na question about your answer."));
        MessageDialog dialog;
        QString shown;
        whenShown(
            dialog, [&] { shown = dialog.richTextEdit()->textArea()->toPlainText(); }, false);
        dialog.edit(message, &model);
        QCOMPARE(shown, QStringLiteral("Dear customer,\n\na question about your answer."));
    }

    // `defaults` is the number of follow-up messages (type 5) in the model. The dialog lays itself
    // out differently for one and for several.
    void followUpStartsFromTheDefaultMessages_data()
    {
        QTest::addColumn<int>("defaults");
        QTest::newRow("one") << 1;
        QTest::newRow("several") << 2;
    }
    void followUpStartsFromTheDefaultMessages()
    {
        QFETCH(int, defaults);
        KS::CKsModel model(201);
        // A publication message that must not be offered: with one default the name shown is
        // "First reminder", and with two the list holds just the two reminders.
        addMessage(model, 601, 0, QStringLiteral("Invitation"));
        addMessage(model, 602, 5, QStringLiteral("First reminder"));
        if (defaults > 1)
            addMessage(model, 603, 5, QStringLiteral("Last reminder"));
        MessageDialog dialog;
        whenShown(dialog, [&] {
            auto* type = field<QComboBox>(dialog, "typeComboBox");
            auto* name = field<QLineEdit>(dialog, "nameLineEdit");
            QCOMPARE(dialog.buttonBox()->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Follow up"));
            // With a single default there is nothing to choose, so the box is hidden and the name
            // is shown instead. With several, the type box is reused to list the messages by name.
            if (defaults == 1) {
                QVERIFY(!type->isVisible());
                QVERIFY(name->isVisible());
                QCOMPARE(field<QLabel>(dialog, "nameLabel")->text(), QStringLiteral("Default Message"));
                QCOMPARE(name->text(), QStringLiteral("First reminder"));
            } else {
                QVERIFY(type->isVisible());
                QVERIFY(!name->isVisible());
                QCOMPARE(field<QLabel>(dialog, "typeLabel")->text(), QStringLiteral("Default Messages"));
                QCOMPARE(comboTexts(type), (QStringList{"First reminder", "Last reminder"}));
                // Changing the index is enough here, without activated(): the subject is expected
                // to follow the selected message straight away.
                type->setCurrentIndex(1);
                QCOMPARE(field<QLineEdit>(dialog, "subjectLineEdit")->text(),
                         QStringLiteral("Last reminder subject"));
            }
            // Looked up by class alone, which returns the first check box found in the dialog.
            // Adding another one could make this line tick the wrong box; attachQst() below shows
            // whether the right one was set.
            dialog.findChild<QCheckBox*>()->setChecked(true);
            dialog.resize(1024, 720);
            KSTest::saveScreenshot(&dialog,
                                   QStringLiteral("admin/message_dialog_follow_up_%1").arg(defaults));
        });
        // The caller owns the message that followUp() returns, so the test holds it in a
        // unique_ptr.
        std::unique_ptr<KS::CKsMessage> message(dialog.followUp(&model, 3));
        QVERIFY(message);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Follow up (3 selected entities)"));
        QVERIFY(dialog.attachQst());
        QCOMPARE(message->type(), 5);
        // With one default the result carries id 602. With two, the test selected index 1, "Last
        // reminder", so the id is 603.
        QCOMPARE(message->id(), qint64(defaults == 1 ? 602 : 603));
        QCOMPARE(message->subject(), defaults == 1 ? QStringLiteral("First reminder subject")
                                                   : QStringLiteral("Last reminder subject"));
        // One publication message plus the defaults gives 2 or 3. The returned message must not
        // have been added to the map or taken out of it.
        QCOMPARE(model.messages().size(), defaults + 1); // the model's messages are not touched
    }

    void englishCatalogueNamesTheDialog()
    {
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/translations/app_en.qm")));
        // Installed before either dialog is built, so that texts set during construction are
        // already looked up in the English catalogue.
        QCoreApplication::installTranslator(&english);
        KS::CKsModel model(201);
        addMessage(model, 602, 5, QStringLiteral("First reminder"));
        MessageDialog plain;
        const QString title = plain.windowTitle();
        MessageDialog dialog;
        QString followUpTitle;
        whenShown(
            dialog, [&] { followUpTitle = dialog.windowTitle(); }, false);
        // A count of 1 has to give the singular "entity". The count of 3 in the follow-up test
        // above covers the plural.
        dialog.followUp(&model, 1);
        // The titles are already copied, and the translator comes out before the comparisons
        // because a failing one returns from the function at once.
        QCoreApplication::removeTranslator(&english);
        QCOMPARE(title, QStringLiteral("Message"));
        QCOMPARE(followUpTitle, QStringLiteral("Follow up (1 selected entity)"));
    }

    // The only message is a publication, so there is no default to start from. The call must show
    // one error box and return null. No whenShown() is set up, so nothing would close the message
    // dialog if it opened here.
    void followUpWithoutDefaultReturnsNothing()
    {
        KS::CKsModel model(201);
        addMessage(model, 601, 0, QStringLiteral("Invitation"));
        DialogBoxCollector boxes;
        MessageDialog dialog;
        QVERIFY(!dialog.followUp(&model, 1));
        QCOMPARE(boxes.titles, QStringList{QStringLiteral("Follow up")});
    }

    void menusFollowTheTypeAndTheAction_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("subject");
        QTest::addColumn<QStringList>("sections");
        // clang-format off
        QTest::newRow("publication subject") << 0 << true << QStringList{"# System's variables", "# Root", "# Kernel"};
        // Same type as the row before, so the missing system section is due to the field alone: CC
        // does not offer system variables.
        QTest::newRow("publication CC") << 0 << false << QStringList{"# Root", "# Kernel"};
        // The subject field again, but for this type it has no system section, so field and type
        // decide together.
        QTest::newRow("send XLS subject: no system variables") << 6 << true << QStringList{"# Root", "# Kernel"};
        // The reverse case: the system section stays, and the sections that come from the model
        // are gone although a model is passed to edit().
        QTest::newRow("account created: no model menus") << 8 << true << QStringList{"# System's variables"};
        // clang-format on
    }
    void menusFollowTheTypeAndTheAction()
    {
        QFETCH(int, type);
        QFETCH(bool, subject);
        QFETCH(QStringList, sections);
        KS::CKsModel model(201);
        KS::CKsActionLaunchCampaign action(401);
        KS::CKsMessage message;
        message.setType(type);
        MessageDialog dialog;
        QStringList headers;
        whenShown(
            dialog,
            [&] {
                QMenu menu;
                // The widget passed as source tells addVariableEntries() which field the menu is
                // for; the two choices here are what separates the subject rows from the CC row.
                QObject* source = subject ? static_cast<QObject*>(field<QLineEdit>(dialog, "subjectLineEdit"))
                                          : field<QLineEdit>(dialog, "ccLineEdit");
                // The insert callback does nothing, because this test reads the menu and triggers
                // no entry.
                dialog.addVariableEntries(&menu, source, [](const QString&) {});
                for (const QString& text : menuTexts(menu)) {
                    // Keeps the section headers and drops the single variables, so adding a
                    // variable to a section does not break the rows.
                    if (text.startsWith(QLatin1Char('#')))
                        headers << text;
                }
            },
            false);
        dialog.edit(&message, &model, &action);
        QCOMPARE(headers, sections);
    }

    void variableInsertsAtTheCursor()
    {
        KS::CKsModel model(201);
        KS::CKsMessage message;
        message.setType(5);
        MessageDialog dialog;
        whenShown(dialog, [&] {
            // Looked up as MessageLineEdit rather than through field<QLineEdit>, because
            // insertVariable() is called on it below.
            auto* subject = dialog.findChild<KSUI::MessageLineEdit*>(QStringLiteral("subjectLineEdit"));
            subject->setText(QStringLiteral("Due "));
            // "Due " is four characters long, so position 4 is its end and the variable has to
            // land behind the space.
            subject->setCursorPosition(4);
            QMenu menu;
            dialog.addVariableEntries(&menu, subject, [subject](QString v) { subject->insertVariable(v); });
            // The entry is found by its visible label, which differs from the code that is
            // inserted: "Statement date" gives [[DATE_ARRETE]]. If no entry had that label the
            // subject would stay "Due " and the last comparison would fail.
            for (QAction* action : menu.actions()) {
                if (action->text() == QLatin1String("Statement date"))
                    action->trigger();
            }
        });
        QVERIFY(dialog.edit(&message, &model));
        QCOMPARE(message.subject(), QStringLiteral("Due [[DATE_ARRETE]]"));
    }

    void insertOnTheServer_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("titles");
        // clang-format off
        QTest::newRow("accepted") << QByteArray("OK") << 1 << QStringList();
        // An error reply is three parts separated by tabs: ERR, a code and a text. The text
        // contains tags on purpose, to see how it reaches the error box.
        QTest::newRow("refused") << QByteArray("ERR\t4100\tName <b>taken</b>") << 0 << QStringList{QStringLiteral("Insert new message error")};
        // clang-format on
    }
    void insertOnTheServer()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, result);
        QFETCH(QStringList, titles);
        // Replaces the accepting reply that init() set for this request.
        m_server.script(1096, reply);
        KS::CKsProject project(101);
        // Two models are put in the project and the second is passed to insert(). A dialog that
        // simply took the first entry would show "Satisfaction" and send 201.
        auto* first = new KS::CKsModel(201);
        first->setName(QStringLiteral("Satisfaction"));
        auto* second = new KS::CKsModel(202);
        second->setName(QStringLiteral("Store visits"));
        project.models().insert(201, first);
        project.models().insert(202, second);
        DialogBoxCollector boxes;
        MessageDialog dialog;
        whenShown(dialog, [&] {
            auto* publication = field<QComboBox>(dialog, "publicationComboBox");
            QVERIFY(publication->isVisible());
            QCOMPARE(comboTexts(publication), (QStringList{"Satisfaction", "Store visits"}));
            QVERIFY(!publication->isEnabled()); // the given model, locked
            QCOMPARE(publication->currentText(), QStringLiteral("Store visits"));
            field<QLineEdit>(dialog, "nameLineEdit")->setText(QStringLiteral("Welcome"));
            dialog.resize(1024, 720);
            KSTest::saveScreenshot(&dialog, QStringLiteral("admin/message_dialog_insert_on_server"));
        });
        // This form of insert() talks to the server and returns 1 when the server accepts the
        // message and 0 when it refuses.
        QCOMPARE(dialog.insert(project, second), result);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Insert new message"));
        QCOMPARE(boxes.titles, titles);
        // The tags must arrive as written in the box's text and not be removed on the way.
        if (!titles.isEmpty())
            QVERIFY2(boxes.texts.value(0).contains(QStringLiteral("Name <b>taken</b>")),
                     qPrintable(boxes.texts.value(0)));
        const QList<KSTest::ReceivedRequest> sent = m_server.requestsOf(1096);
        // One request in both rows: a refusal is reported and not sent again.
        QCOMPARE(sent.size(), 1);
        // The third field of the request is the id of the model that receives the message.
        QCOMPARE(sent.value(0).fields.value(2), QStringLiteral("202"));
        QVERIFY(messageElement(sent.value(0)).contains(QStringLiteral("Name=\"Welcome\"")));
    }

    void insertWithoutModelSendsNothing()
    {
        KS::CKsProject project(102); // no model at all
        MessageDialog dialog;
        // Starts as true so that the check passes only if the button was really read as disabled
        // while the dialog was open.
        bool okEnabled = true;
        whenShown(
            dialog,
            [&] {
                okEnabled = dialog.buttonBox()->button(QDialogButtonBox::Ok)->isEnabled();
                dialog.buttonBox()->button(QDialogButtonBox::Ok)->click(); // disabled: no effect
            },
            false);
        QCOMPARE(dialog.insert(project), 0);
        QVERIFY(!okEnabled);
        QCOMPARE(m_server.requestsOf(1096).size(), 0);
    }

    void editOnTheServerChangesTheCacheOnlyWhenTaken_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("requests");
        QTest::newRow("accepted") << QByteArray("OK") << qint64(601) << 1 << 1;
        QTest::newRow("refused") << QByteArray("ERR\t4101\tLocked") << qint64(601) << 0 << 1;
        // Id 0 marks a message the server does not know. Nothing is sent even though an accepting
        // reply is scripted, and the result is 0.
        QTest::newRow("not on the server") << QByteArray("OK") << qint64(0) << 0 << 0;
    }
    void editOnTheServerChangesTheCacheOnlyWhenTaken()
    {
        QFETCH(QByteArray, reply);
        QFETCH(qint64, id);
        QFETCH(int, result);
        QFETCH(int, requests);
        m_server.script(1093, reply);
        KS::CKsModel model(201);
        model.setName(QStringLiteral("Satisfaction"));
        KS::CKsMessage* cached = addMessage(model, id, 1, QStringLiteral("Thanks"));
        DialogBoxCollector boxes;
        MessageDialog dialog;
        whenShown(dialog, [&] {
            QCOMPARE(field<QComboBox>(dialog, "publicationComboBox")->currentText(),
                     QStringLiteral("Satisfaction"));
            field<QLineEdit>(dialog, "subjectLineEdit")->setText(QStringLiteral("Thank you!"));
        });
        // `cached` is the object inside the model's map, so the checks below see the cache itself.
        // Its subject may become "Thank you!" only after the server has answered OK.
        QCOMPARE(dialog.edit(model, cached), result);
        QCOMPARE(cached->subject(), result ? QStringLiteral("Thank you!") : QStringLiteral("Thanks subject"));
        // A result of 0 comes with one error box in both cases, the refusal by the server and the
        // message that was never sent.
        QCOMPARE(boxes.titles, result ? QStringList() : QStringList{QStringLiteral("Edit message error")});
        const QList<KSTest::ReceivedRequest> sent = m_server.requestsOf(1093);
        QCOMPARE(sent.size(), requests);
        // Here the third field is the id of the message, not that of the model as in the insert
        // request.
        if (requests)
            QCOMPARE(sent.value(0).fields.value(2), QStringLiteral("601"));
    }

    // The editor starts from the body as the server sent it, in the editor's own
    // vocabulary and never with what the display adds: saved untouched it goes back as
    // sent, typed into it goes back with what was typed and nothing the display would
    // add (break marks). A body past what the editor lays out in time is refused before
    // editing.
    void editorStartsFromTheBodyAsSent_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("typed");
        const QString sane =
            QStringLiteral("<p>Dear <b>[[NAME]]</b>,</p>\n<p>your opinion: [[PUBLISH_URL]]</p>");
        // Holds an empty line and two leading spaces. HTML would collapse both, so they show
        // whether plain text is really kept as plain text.
        const QString plain = QStringLiteral("Dear [[NAME]],\n\n  your opinion: [[PUBLISH_URL]]");
        // A run of 300 letters without a place to break, used both as the link's target and as its
        // text.
        const QString link = QStringLiteral("https://example.org/") + QString(300, QLatin1Char('q'));
        const QString linked = QStringLiteral("<p>Answer at <a href=\"%1\">%1</a></p>").arg(link);
        QString faces;
        // This character lies outside the 16-bit range and takes two QChars, so the 120 faces make
        // 240 code units. A mark inserted between the halves of a pair would damage the text.
        for (int i = 0; i < 120; ++i)
            faces += QString::fromUcs4(U"\U0001F642");
        const QString tall = QStringLiteral("<p style=\"line-height:16384px\">x</p>").repeated(520);
        const QString padded = QStringLiteral("<table cellpadding=\"1e30\"><tr><td>x</td></tr></table>");
        // One table with 20000 rows of one cell each, the only body here that is expected to be
        // refused.
        const QString cells = QStringLiteral("<table>") +
                              QStringLiteral("<tr><td>x</td></tr>").repeated(20000) +
                              QStringLiteral("</table>");
        // Each of the eight bodies runs twice, untouched and typed into, which makes 16 rows.
        for (bool typed : {false, true}) {
            const QByteArray suffix = typed ? ", typed" : ", untouched";
            QTest::newRow("sane" + suffix) << sane << true << typed;
            QTest::newRow("plain text" + suffix) << plain << true << typed;
            QTest::newRow("plain long run" + suffix) << QString(300, QLatin1Char('x')) << true << typed;
            QTest::newRow("long link" + suffix) << linked << true << typed;
            QTest::newRow("surrogate pairs" + suffix) << "<p>" + faces + "</p>" << true << typed;
            // Shown in the editor's vocabulary, lines and padding within its ranges.
            QTest::newRow("tall lines" + suffix) << tall << true << typed;
            QTest::newRow("huge cell padding" + suffix) << padded << true << typed;
            QTest::newRow("20000 cells" + suffix) << cells << false << typed;
        }
    }
    void editorStartsFromTheBodyAsSent()
    {
        QFETCH(QString, body);
        QFETCH(bool, editable);
        QFETCH(bool, typed);
        // The test asks Qt whether the body looks like HTML and builds its reference document
        // further down in the same way.
        const bool html = Qt::mightBeRichText(body);
        KS::CKsModel model(201);
        KS::CKsMessage* cached = addMessage(model, 601, 0, QStringLiteral("Invitation"));
        cached->setBodyText(body);
        QString shown;
        QString started;
        DialogBoxCollector boxes;
        MessageDialog dialog;
        whenShown(dialog, [&] {
            QTextEdit* area = dialog.richTextEdit()->textArea();
            // Taken before the key press, as this is the text the editor starts with.
            started = area->toPlainText();
            // The cursor stands at the start of a freshly loaded text, so the letter becomes the
            // first character of the body.
            if (typed)
                QTest::keyClicks(area, QStringLiteral("Z"));
            // Taken after the typing and just before Ok, so it is the HTML that a changed body is
            // expected to be saved as.
            shown = area->toHtml();
        });
        QCOMPARE(dialog.edit(model, cached), editable ? 1 : 0);
        // A refused body must leave no trace: no request, the cached text as it was and one box
        // with the reason. The checks after this block need a saved body, so the function returns
        // here.
        if (!editable) {
            QCOMPARE(m_server.requestsOf(1093).size(), 0);
            QCOMPARE(cached->bodyText(), body);
            QCOMPARE(boxes.texts, QStringList{QStringLiteral(
                                      "This text is too long to be edited here: nothing was changed.")});
            return;
        }
        QCOMPARE(boxes.texts, QStringList());
        QCOMPARE(m_server.requestsOf(1093).size(), 1);
        // A plain QTextDocument reads the body with none of the dialog's code involved. Comparing
        // texts rather than HTML leaves out differences in how the markup is written.
        QTextDocument given;
        if (html)
            given.setHtml(body);
        else
            given.setPlainText(body);
        QCOMPARE(started, given.toPlainText());
        QTextDocument saved;
        saved.setHtml(cached->bodyText());
        // U+200B is the zero-width space. It is invisible on screen, so one left in the saved body
        // would go unnoticed without this check.
        QVERIFY(!cached->bodyText().contains(QChar(0x200B)));
        if (typed) {
            QCOMPARE(cached->bodyText(), shown);
            QCOMPARE(saved.toPlainText(), QStringLiteral("Z") + given.toPlainText());
        } else if (html) {
            // An untouched HTML body must equal the original string exactly. Saving the editor's
            // toHtml() would not do, because Qt writes the same content with its own header and
            // styles.
            QCOMPARE(cached->bodyText(), body);
        } else {
            // A plain body is saved as the HTML of its text, all of it and nothing more.
            QCOMPARE(saved.toPlainText(), body);
            QCOMPARE(cached->bodyText(), shown);
        }
    }

    void bodyWithLineFeedsSurvivesSaveAndReload()
    {
        KS::CKsModel model(201);
        KS::CKsMessage* cached = addMessage(model, 601, 0, QStringLiteral("Invitation"));
        MessageDialog dialog;
        whenShown(dialog, [&] {
            QTextEdit* area = dialog.richTextEdit()->textArea();
            area->setPlainText(QStringLiteral("Dear customer,\n\nYour opinion: [[PUBLISH_URL]]\nThanks"));
        });
        QCOMPARE(dialog.edit(model, cached), 1);
        const QString saved = cached->bodyText();
        // Makes sure the saved HTML really contains line feeds; otherwise the escaping checks
        // below would prove nothing.
        QVERIFY(saved.contains(QLatin1Char('\n')));
        QVERIFY(!saved.contains(QChar(0)));

        const KSTest::ReceivedRequest request = m_server.requestsOf(1093).value(0);
        QVERIFY(!request.body.contains('\0'));
        const QString element = messageElement(request);
        // An XML reader turns a raw line feed inside an attribute into a space, while the
        // reference &#10; comes back as a line feed. The element must therefore hold the reference
        // and no raw line feed, or the reloaded body would differ from the saved one.
        QVERIFY2(element.contains(QStringLiteral("&#10;")), qPrintable(element));
        QVERIFY(!element.contains(QLatin1Char('\n')));

        // The server gives the message back as it was stored.
        m_server.script(1050, "OK\t1\t<Messages>" + element.toUtf8() + "</Messages>");
        KS::CKsMessageMap reloaded;
        KS::CKsCommandGetMessages list(nullptr, &reloaded, false);
        // exec() fetches the reply and readIntoTarget() then fills `reloaded` from it, so the
        // order matters and the map is of use only after the second call.
        QVERIFY(list.exec(CSessionManager::instance()->sessionCopy(), true, -1));
        QVERIFY(list.readIntoTarget());
        // value() gives null for an id that is not in the map, so this is checked before the
        // pointer is used.
        QVERIFY(reloaded.value(601));
        QCOMPARE(reloaded.value(601)->bodyText(), saved);
        // Equal strings show that nothing was lost in transfer; this last step shows that the HTML
        // still reads as the four lines that were set, the empty one included.
        QTextEdit check;
        check.setHtml(reloaded.value(601)->bodyText());
        QCOMPARE(check.toPlainText(),
                 QStringLiteral("Dear customer,\n\nYour opinion: [[PUBLISH_URL]]\nThanks"));
    }

private:
    // Created in initTestCase() and released by hand in cleanupTestCase(), so their lifetime does
    // not hang on when the test object itself is destroyed.
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    std::unique_ptr<KsMainWindow> m_window;
    KSTest::StandInServer m_server;
};

QTEST_MAIN(TestMessageDialog)
#include "tst_message_dialog.moc"
