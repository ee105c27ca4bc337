// The action editor dialog and its first editors against the stand-in: what
// each type preloads and shows, who may save, the refusals and their box, the
// common fields, the follow-up, closing and SQL editors, and the new and edit
// roads that save through the server.
#include "actions/base/base_edit_action_widget.h"
#include "actions/editing/action_editing.h"
#include "actions/editing/edit_action_dialog.h"
#include "actions/followup/close_campaign_edit_widget.h"
#include "actions/followup/follow_up_edit_widget.h"
#include "actions/pickers/select_action_dialog.h"
#include "actions/sql/execute_sql_edit_widget.h"
#include "app/shell/ks_main_window.h"
#include "core/localization/translations.h"
#include "core/ui/error_box.h"
#include "model/action/followup_actions.h"
#include "model/action/integration_actions.h"
#include "model/commands/model_view_commands.h"
#include "model/model/ks_model.h"
#include "support/action_editor_env.h"
#include "support/modal_steps.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QTranslator>

#include <climits>

using KSTest::CannedReply;
using KSUI::CDlgEditAction;

namespace {

// Closes every box the road opens and answers each editor dialog through a
// callback; records what it saw.
class EditorDriver
{
public:
    // Called without a check for an empty function, so a test must set it before it takes a road
    // that runs an editor modally. The same goes for onPicker.
    std::function<void(CDlgEditAction*, int round)> onEditor;
    std::function<void(KSUI::CDlgSelectAction*)> onPicker;
    QStringList boxTitles;
    QStringList boxTexts;
    int editorRounds = 0;

    EditorDriver()
    {
        // A modal dialog blocks the test inside its own event loop, but timers still fire there.
        // Polling every 10 ms is how the driver gets its turn. The timer is a member, so the
        // connection ends with the driver.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(10);
    }

private:
    void poll()
    {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The editor comes back after a refusal box: it is new again then.
        if (!modal || modal == m_last)
            return;
        // Remembering the last dialog keeps the next poll from answering it twice. It is not reset
        // when no dialog is open, so the same editor counts as a new round only after another
        // modal, usually the error box, came in between: editor (round 1), box, editor (round 2).
        m_last = modal;
        if (auto* box = qobject_cast<KSUI::ErrorBox*>(modal)) {
            boxTitles << box->windowTitle();
            boxTexts << box->text();
            // The answer is deferred to the next pass of the event loop so that poll returns
            // first. With the box as context object, the call is dropped if the box is gone by
            // then.
            QTimer::singleShot(0, box, &QDialog::accept);
        } else if (auto* editor = qobject_cast<CDlgEditAction*>(modal)) {
            // The same dialog comes back after a refusal: a round each time.
            const int round = ++editorRounds;
            // The round is captured by value: the counter may have moved on by the time the
            // callback runs.
            QTimer::singleShot(0, editor, [this, editor, round] { onEditor(editor, round); });
        } else if (auto* picker = qobject_cast<KSUI::CDlgSelectAction*>(modal)) {
            QTimer::singleShot(0, picker, [this, picker] { onPicker(picker); });
        }
    }
    QTimer m_timer;
    // A QPointer turns null when the dialog is deleted, so a later dialog that happens to get the
    // same address is not mistaken for one already answered.
    QPointer<QDialog> m_last;
};

// Needs a privilege of 3 or more, since below that the dialog has no OK button and button()
// returns null. The click is synchronous: a refusal box opened by it has been closed again when
// this returns.
void clickOk(CDlgEditAction* dialog)
{
    dialog->buttonBox()->button(QDialogButtonBox::Ok)->click();
}

// The reply of a view-action command built from the document a save sent.
QByteArray viewReplyFromSaved(const QString& document)
{
    // Same tab-separated form as the other replies: status, a number, then the document. The text
    // is sent back as it was received, so what a test reloads is exactly what the editor saved.
    return "OK\t1\t" + document.toUtf8();
}

} // namespace

class TestActionEditorDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::ActionEditorEnv>();
        // The shell takes queued errors first, as in the application.
        m_window = std::make_unique<KsMainWindow>();
        // The name ends up in the default name of a new action, as in "SQL Sales". Tests that need
        // a model of type 1 build one of their own.
        m_model.setName(QStringLiteral("Sales"));
        m_model.setType(0);
    }
    void init()
    {
        // Runs before every data row as well, which undoes the lower privileges of
        // okOnlyFromDeveloper and the error replies scripted for 1033 and 1036.
        m_env->setPrivilege(4);
        m_env->server.script(1135, KSTest::tableListReply());
        m_env->server.script(1033, "OK");
        m_env->server.script(1036, "OK");
        // Refills the cached table list, which a metadata load may have replaced. The log is
        // cleared only afterwards, so that this request for 1135 is not counted by the tests.
        KS::dataVault().dbTables(true);
        m_env->server.clearLog();
        m_env->widgets.errors.clear();
    }
    void cleanupTestCase()
    {
        // The window takes errors from the environment's queue, so it goes first.
        m_window.reset();
        m_env.reset();
    }

    void newDialogPerType_data()
    {
        // The types fall into three groups: 0, 1, 2, 6 and 7 load the model's metadata, 8 to 11
        // load just the table list, and 3, 4 and 5 load nothing. The refresh button is there
        // exactly for the types that load something.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("metadataLoads");
        QTest::addColumn<int>("tableLoads");
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<QString>("editorClass");
        // clang-format off
        QTest::newRow("0 launch campaign") << 0 << 1 << 0 << true << "KSUI::LaunchCampaignEditWidget";
        QTest::newRow("1 integration") << 1 << 1 << 0 << true << "KSUI::IntegrationCampaignEditWidget";
        QTest::newRow("2 Excel restitution") << 2 << 1 << 0 << true << "KSUI::RestitutionXlsEditWidget";
        QTest::newRow("3 follow-up") << 3 << 0 << 0 << false << "KSUI::CampaignFollowUpEditWidget";
        QTest::newRow("4 close") << 4 << 0 << 0 << false << "KSUI::CloseCampaignEditWidget";
        QTest::newRow("5 SQL") << 5 << 0 << 0 << false << "KSUI::ExecuteSQlEditWidget";
        QTest::newRow("6 questionnaire restitution") << 6 << 1 << 0 << true << "KSUI::RestitutionQstEditWidget";
        QTest::newRow("7 launch restitution") << 7 << 1 << 0 << true << "KSUI::LaunchRestitutionEditWidget";
        QTest::newRow("8 combined") << 8 << 0 << 1 << true << "KSUI::CombinedEditWidget";
        QTest::newRow("9 user creation") << 9 << 0 << 1 << true << "KSUI::CreateMassUserEdit";
        QTest::newRow("10 answer rights removal") << 10 << 0 << 1 << true << "KSUI::RemoveAnswerRightsEdit";
        QTest::newRow("11 open or close") << 11 << 0 << 1 << true << "KSUI::OpenCloseQstEditWidget";
        // clang-format on
    }
    void newDialogPerType()
    {
        QFETCH(int, type);
        QFETCH(int, metadataLoads);
        QFETCH(int, tableLoads);
        QFETCH(bool, refresh);
        QFETCH(QString, editorClass);
        // The one table is called "Loaded", a name used to tell this list from the one that init
        // put into the cache.
        m_env->server.script(1032, "OK\t201\t<MetaData><ClientDatabase><Table Type=\"1\"><Name>Loaded</Name>"
                                   "<Column Name=\"Id\" Type=\"int\"/></Table></ClientDatabase></MetaData>");
        // The constructor does the loading itself, so the requests can be counted straight after
        // it, without showing the dialog.
        CDlgEditAction dialog(type, &m_model);
        QCOMPARE(m_env->server.requestsOf(1032).size(), metadataLoads);
        QCOMPARE(m_env->server.requestsOf(1135).size(), tableLoads);
        QVERIFY(dialog.action());
        QCOMPARE(dialog.action()->type(), type);
        QCOMPARE(dialog.action()->modelId(), qint64(201));
        QCOMPARE(dialog.action()->model(), &m_model);
        // Compares the exact class name, where a qobject_cast would also accept a subclass.
        QCOMPARE(QString::fromLatin1(dialog.editor()->metaObject()->className()), editorClass);
        QCOMPARE(dialog.windowTitle(),
                 QStringLiteral("New \"%1\" Action Configuration").arg(KS::actionTypeName(type)));
        // The dialog is never shown, so isVisible would be false for all its children. isHidden
        // tells whether the button itself was hidden.
        QCOMPARE(!dialog.refreshButton()->isHidden(), refresh);
        QCOMPARE(dialog.refreshButton()->isEnabled(), refresh);
        const std::vector<KS::Table>& tables = dialog.action()->config()->metadata.clientTables;
        if (metadataLoads) {
            QCOMPARE(m_env->server.requestsOf(1032)[0].fields.value(2), QStringLiteral("201"));
            QCOMPARE(tables.size(), size_t(1));
            QCOMPARE(tables[0].name, QStringLiteral("Loaded"));
            // The cache follows the metadata's list.
            QCOMPARE(KS::dataVault().dbTables(false).tables[0].name, QStringLiteral("Loaded"));
        } else if (tableLoads) {
            // The three tables come from the reply that init scripts for 1135.
            QCOMPARE(tables.size(), size_t(3));
        } else {
            QVERIFY(tables.empty());
        }
        QCOMPARE(dialog.editor()->nameEdit()->text(), KS::actionTypeName(type) + QStringLiteral(" Sales"));
    }

    void okOnlyFromDeveloper_data()
    {
        QTest::addColumn<int>("privilege");
        QTest::addColumn<bool>("ok");
        // The limit lies between 2 and 3. Below it the button is missing altogether and not merely
        // disabled, while Cancel stays for everyone.
        QTest::newRow("replier") << 0 << false;
        QTest::newRow("validator") << 1 << false;
        QTest::newRow("manager") << 2 << false;
        QTest::newRow("developer") << 3 << true;
        QTest::newRow("admin") << 4 << true;
    }
    void okOnlyFromDeveloper()
    {
        QFETCH(int, privilege);
        QFETCH(bool, ok);
        m_env->setPrivilege(privilege);
        CDlgEditAction dialog(KS::ExecSQL, &m_model);
        QCOMPARE(dialog.buttonBox()->button(QDialogButtonBox::Ok) != nullptr, ok);
        QVERIFY(dialog.buttonBox()->button(QDialogButtonBox::Cancel));
    }

    void typeMinusOneStaysEmpty()
    {
        // Created before the dialog, because the error box already opens while the constructor
        // runs.
        KSTest::ModalSteps steps({});
        CDlgEditAction dialog(-1, &m_model);
        // The constructor gives up before it builds anything, so callers have to expect null for
        // the action, the editor and the button box.
        QVERIFY(!dialog.action());
        QVERIFY(!dialog.editor());
        QVERIFY(!dialog.buttonBox());
        // Shown at once by the shell, which takes it from the queue.
        QCOMPARE(steps.boxes, QStringList{"Error: 0 We can only edit actions with a REAL type..."});
        QCOMPARE(steps.criticalBoxes, 1);
        // The queue is empty because the shell has already taken the error and shown it. A record
        // left here would be shown a second time.
        QVERIFY(m_env->widgets.errors.takeKind(KS::ErrorKindClient).isEmpty());
    }

    void refusedFieldsShowTheInvalidConfigurationBox_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("empty name, SQL") << 5 << QString() << "SELECT 1" << "Empty Action Name";
        // Name and SQL are both empty, but one message is expected: the name is checked first and
        // the refusal stops there.
        QTest::newRow("empty name comes alone") << 5 << QString() << QString() << "Empty Action Name";
        QTest::newRow("empty SQL") << 5 << "Nightly" << QString() << "Empty SQL query";
        QTest::newRow("empty name, follow-up") << 3 << QString() << QString() << "Empty Action Name";
        QTest::newRow("empty name, other type") << 8 << QString() << QString() << "Empty Action Name";
        // clang-format on
    }
    void refusedFieldsShowTheInvalidConfigurationBox()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(QString, sql);
        QFETCH(QString, text);
        // This test clicks OK itself and sets no callbacks. The driver is here to record and close
        // the box, without which the click would not return.
        EditorDriver driver;
        CDlgEditAction dialog(type, &m_model);
        dialog.editor()->nameEdit()->setText(name);
        // The cast gives null for types 3 and 8, which have no SQL to fill.
        if (auto* editor = qobject_cast<KSUI::ExecuteSQlEditWidget*>(dialog.editor()))
            editor->sqlEdit()->setPlainText(sql);
        dialog.show();
        clickOk(&dialog);
        // The whole list is compared, so a second box would fail the test as well.
        QCOMPARE(driver.boxTitles, QStringList{"Invalid Configuration"});
        QCOMPARE(driver.boxTexts, QStringList{text});
        // A refusal must leave the dialog open with what was typed: still visible, result still 0
        // (not accepted), name unchanged, and no error left in the queue.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), 0);
        QCOMPARE(dialog.editor()->nameEdit()->text(), name);
        QVERIFY(m_env->widgets.errors.takeKind(KS::ErrorKindClient).isEmpty());
    }

    void englishCatalogue()
    {
        // The translators stay installed for the whole test and are removed at its end, because
        // the other tests compare untranslated texts. Should a check fail and leave early, their
        // destructors remove them from the application.
        QTranslator app;
        QTranslator qt;
        QVERIFY(KS::installTranslations(QStringLiteral("en"), &app, &qt));
        EditorDriver driver;
        // The text is looked up while the dialog is built, so the translators have to be installed
        // before this line.
        CDlgEditAction dialog(KS::Relance, &m_model);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("New action Follow up configuration"));
        QCOMPARE(dialog.editor()->canExecuteBox()->text(), QStringLiteral("Executable"));
        auto* editor = qobject_cast<KSUI::CampaignFollowUpEditWidget*>(dialog.editor());
        QCOMPARE(editor->attachQstBox()->text(), QStringLiteral("Attach questionnaire"));
        QCOMPARE(CDlgEditAction(KS::LaunchCampaign, &m_model).windowTitle(),
                 QStringLiteral("New action Launch campaign configuration"));
        dialog.editor()->nameEdit()->clear();
        dialog.show();
        clickOk(&dialog);
        QCOMPARE(driver.boxTitles, QStringList{"Invalid configuration"});
        // The catalogue's wording differs in case from the source text "Empty Action Name", which
        // proves that the message itself went through translation.
        QCOMPARE(driver.boxTexts, QStringList{"Empty action name"});
        QCoreApplication::removeTranslator(&app);
        QCoreApplication::removeTranslator(&qt);
    }

    void commonFields()
    {
        KS::CKsActionExecSQL action(12);
        action.setName(QStringLiteral("Nightly"));
        action.setNonExecutable(true);
        action.setVisible(false);
        auto* config = static_cast<KS::BaseActionConfig*>(action.config());
        // The action stores seconds and the editor shows whole minutes: 59 / 60 gives 0. Applying
        // without touching the field writes the 0 back, so the odd seconds are lost.
        config->CommandTimeout = 59;
        KSUI::BaseEditActionWidget editor(&action);
        QCOMPARE(editor.nameEdit()->text(), QStringLiteral("Nightly"));
        // The box shows the opposite of the stored flag: nonExecutable true means unticked, and
        // ticking it later makes isNonExecutable false.
        QVERIFY(!editor.canExecuteBox()->isChecked());
        QVERIFY(!editor.visibleBox()->isChecked());
        QCOMPARE(editor.timeoutEdit()->value(), 0);
        QVERIFY(editor.applyChanges());
        QCOMPARE(config->CommandTimeout, 0);
        editor.timeoutEdit()->setValue(45);
        editor.canExecuteBox()->setChecked(true);
        editor.descriptionEdit()->setText(QStringLiteral("Every night"));
        QVERIFY(editor.applyChanges());
        // 45 minutes times 60.
        QCOMPARE(config->CommandTimeout, 2700);
        QVERIFY(!action.isNonExecutable());
        QCOMPARE(action.description(), QStringLiteral("Every night"));
        // A name of blanks is a name.
        editor.nameEdit()->setText(QStringLiteral("  "));
        QVERIFY(editor.applyChanges());
        config->CommandTimeout = 1800;
        // The way back: 1800 seconds are shown as 30 minutes. It takes a new editor, since the
        // field is filled when the editor is built.
        QCOMPARE(KSUI::BaseEditActionWidget(&action).timeoutEdit()->value(), 30);
    }

    void timeoutNeverOverflows_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("seconds");
        // 35791394 minutes are 2147483640 seconds, 7 below the largest int. One more minute would
        // give 2147483700 and overflow.
        QTest::newRow("the maximum") << "35791394" << 35791394 << 2147483640;
        // The last digit is refused, which leaves 3579139 minutes, or 214748340 seconds. In the
        // next row the first eight digits, 21474836, still fit, and the ninth and tenth are both
        // refused because either would exceed the maximum.
        QTest::newRow("one more") << "35791395" << 3579139 << 214748340;
        QTest::newRow("the int range") << "2147483647" << 21474836 << 1288490160;
    }
    void timeoutNeverOverflows()
    {
        QFETCH(QString, typed);
        QFETCH(int, minutes);
        QFETCH(int, seconds);
        KS::CKsActionExecSQL action(12);
        action.setName(QStringLiteral("Nightly"));
        KSUI::BaseEditActionWidget editor(&action);
        QCOMPARE(editor.timeoutEdit()->maximum(), 35791394);
        // A value set by code is clamped to the maximum, while typed text is filtered digit by
        // digit. The two ways in behave differently, so both are tried.
        editor.timeoutEdit()->setValue(INT_MAX);
        QCOMPARE(editor.timeoutEdit()->value(), 35791394);
        // Typing past the maximum is not accepted: the digit that would exceed it is refused.
        editor.timeoutEdit()->clear();
        QTest::keyClicks(editor.timeoutEdit(), typed);
        // Turns the typed text into the value now, without waiting for the field to lose focus.
        editor.timeoutEdit()->interpretText();
        QCOMPARE(editor.timeoutEdit()->value(), minutes);
        QVERIFY(editor.applyChanges());
        QCOMPARE(static_cast<KS::BaseActionConfig*>(action.config())->CommandTimeout, seconds);
    }

    void followUpWorksOnACopy()
    {
        KS::CKsActionRelance action(30);
        action.setName(QStringLiteral("Remind"));
        // Set before the editor is built, because the editor takes its copy of the configuration
        // then. This tick must also survive the apply at the end.
        action.relanceConfig()->AttachHisto = true;
        KSUI::CampaignFollowUpEditWidget editor(&action);
        QVERIFY(!editor.attachQstBox()->isChecked());
        QVERIFY(editor.attachHistoBox()->isChecked());
        editor.attachQstBox()->setChecked(true);
        editor.timeoutEdit()->setValue(5);
        // Nothing reaches the action before a successful apply.
        QVERIFY(!action.relanceConfig()->AttachQst);
        editor.nameEdit()->clear();
        // The empty name refuses the whole apply, so neither the tick nor the 5 minutes may reach
        // the action: AttachQst stays false and the timeout keeps its default of 1800 seconds.
        QVERIFY(!editor.applyChanges());
        m_env->widgets.errors.clear();
        QVERIFY(!action.relanceConfig()->AttachQst);
        QCOMPARE(action.relanceConfig()->CommandTimeout, 1800);
        editor.nameEdit()->setText(QStringLiteral("Remind again"));
        QVERIFY(editor.applyChanges());
        QVERIFY(action.relanceConfig()->AttachQst);
        QVERIFY(action.relanceConfig()->AttachHisto);
        // 5 minutes times 60, entered before the refusal and still in the editor when the second
        // apply succeeds.
        QCOMPARE(action.relanceConfig()->CommandTimeout, 300);
        QCOMPARE(action.name(), QStringLiteral("Remind again"));
    }

    void closeEditor_data()
    {
        QTest::addColumn<bool>("send");
        QTest::addColumn<bool>("attachQst");
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<bool>("savedSend");
        QTest::addColumn<bool>("savedQst");
        QTest::addColumn<bool>("savedHisto");
        // clicks: s toggles "Send closure message", q and h tick the attach boxes.
        QTest::newRow("not sending keeps the stored ticks") << false << true << "" << false << true << false;
        // Both clicks clear the attach boxes, yet the stored tick survives because sending is off
        // again at the end. With a single click, as in the next row, sending is on and the cleared
        // boxes are what gets saved.
        QTest::newRow("tick and untick sending") << false << true << "ss" << false << true << false;
        QTest::newRow("sending starts cleared") << false << true << "s" << true << false << false;
        QTest::newRow("sending with both") << false << false << "sqh" << true << true << true;
        QTest::newRow("stored sending, untick") << true << true << "s" << false << true << false;
        QTest::newRow("stored sending kept") << true << true << "" << true << true << false;
    }
    void closeEditor()
    {
        QFETCH(bool, send);
        QFETCH(bool, attachQst);
        QFETCH(QString, clicks);
        QFETCH(bool, savedSend);
        QFETCH(bool, savedQst);
        QFETCH(bool, savedHisto);
        KS::CKsActionCloseCamp action(31);
        action.setName(QStringLiteral("Close"));
        action.closeConfig()->DoSendMessage = send;
        action.closeConfig()->AttachQst = attachQst;
        KSUI::CloseCampaignEditWidget editor(&action);
        QCOMPARE(editor.sendMessageBox()->isChecked(), send);
        QCOMPARE(editor.attachQstBox()->isChecked(), attachQst);
        // The attach boxes are enabled only while a message is to be sent, though they show the
        // stored ticks even when disabled.
        QCOMPARE(editor.attachQstBox()->isEnabled(), send);
        QCOMPARE(editor.attachHistoBox()->isEnabled(), send);
        for (QChar c : clicks) {
            QCheckBox* box = c == 's'   ? editor.sendMessageBox()
                             : c == 'q' ? editor.attachQstBox()
                                        : editor.attachHistoBox();
            // click() does nothing on a disabled box, just as for a user. That is why "sqh" has to
            // begin with s, which enables the other two.
            box->click();
            // Clearing happens in both directions, on ticking and on unticking.
            if (c == 's') {
                QVERIFY(!editor.attachQstBox()->isChecked());
                QVERIFY(!editor.attachHistoBox()->isChecked());
            }
        }
        QVERIFY(editor.applyChanges());
        QCOMPARE(action.closeConfig()->DoSendMessage, savedSend);
        QCOMPARE(action.closeConfig()->AttachQst, savedQst);
        QCOMPARE(action.closeConfig()->AttachHisto, savedHisto);
    }

    void sqlTextRoundTripsThroughTheServer_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("kept");
        // Adds a row whose text must come back exactly as typed.
        const auto same = [](const char* name, const QString& text) { QTest::newRow(name) << text << text; };
        same("markup characters", "SELECT * FROM t WHERE a < 3 AND b > 1 & c <> 'x' -- <b>not bold</b>");
        same("quotes", "UPDATE t SET s = 'it''s', q = \"col\"");
        // TAB separates the fields of a request and LF is refused in plain ones, so these
        // characters have to be encoded inside the document to get through.
        same("tabs and line breaks", "SELECT\ta,\n\tb\nFROM t\n\nWHERE x = '&amp;'\n");
        same("entity-like text", "SELECT '&lt;' AS lt, '&#9;' AS tab");
        // Blanks are not an empty query: the editor accepts them and the document must not trim
        // them.
        same("only blanks", " \n\t ");
        same("HTML document", "<html><body><p>SELECT 1</p></body></html>");
        // A text editor knows one line break: CR LF and CR come back as LF.
        // clang-format off
        QTest::newRow("CR LF line ends") << "SELECT 1\r\nFROM t\r" << "SELECT 1\nFROM t\n";
        // clang-format on
    }
    void sqlTextRoundTripsThroughTheServer()
    {
        QFETCH(QString, sql);
        QFETCH(QString, kept);
        EditorDriver driver;
        QString saved;
        driver.onEditor = [&](CDlgEditAction* dialog, int) {
            auto* editor = qobject_cast<KSUI::ExecuteSQlEditWidget*>(dialog->editor());
            editor->nameEdit()->setText(QStringLiteral("Nightly"));
            editor->sqlEdit()->setPlainText(sql);
            clickOk(dialog);
        };
        // The model is of type 0, so the SQL type is picked explicitly and not left to the
        // picker's own choice.
        driver.onPicker = [](KSUI::CDlgSelectAction* picker) {
            picker->button(KS::ExecSQL)->setChecked(true);
            picker->accept();
        };
        // Blocks until the picker and the editor have been answered and the insert has been sent.
        // All that the callbacks refer to must therefore be ready before this line.
        QVERIFY(KSUI::addAction(&m_model, nullptr));
        const auto inserts = m_env->server.requestsOf(1033);
        QCOMPARE(inserts.size(), 1);
        // Field 2 is the action type, 5 for SQL, followed by the name, and field 5 is the model's
        // id.
        QCOMPARE(inserts[0].fields.mid(2, 6), (QStringList{"5", "Nightly", "", "201", "0", "1"}));
        // The SQL travels inside the document: the request keeps its nine fields.
        QCOMPARE(inserts[0].fields.size(), 9);
        // The last field is the whole configuration document, the SQL included.
        saved = inserts[0].fields[8];

        // Reload what the server stored and open it again.
        m_env->server.script(1037, viewReplyFromSaved(saved));
        // A new object with another id, so nothing of the first action can be left in it and the
        // text must come from the reply.
        KS::CKsActionExecSQL reloaded(77);
        QVERIFY(KS::dataVault().refreshAction(&reloaded));
        QCOMPARE(static_cast<KS::ActionExecSQLConfig*>(reloaded.config())->SQL, kept);
        KSUI::ExecuteSQlEditWidget editor(&reloaded);
        QCOMPARE(editor.sqlEdit()->toPlainText(), kept);
        // Rich text is off, so pasted HTML stays plain characters, and the second apply must leave
        // the text as it is. Otherwise a query would change a little every time it is opened and
        // saved.
        QVERIFY(!editor.sqlEdit()->acceptRichText());
        QVERIFY(editor.applyChanges());
        QCOMPARE(static_cast<KS::ActionExecSQLConfig*>(reloaded.config())->SQL, kept);
    }

    void newActionRetriesAfterARefusal()
    {
        // Replies are used in order: the first insert is refused and the second accepted.
        m_env->server.script(1033,
                             {CannedReply::text("ERR\t1020\tName already used"), CannedReply::text("OK")});
        EditorDriver driver;
        // Accepts without choosing, so the picker's preselection counts. For this model of type 1
        // it is type 5, as the request further down confirms.
        driver.onPicker = [](KSUI::CDlgSelectAction* picker) { picker->accept(); };
        QStringList namesSeen;
        driver.onEditor = [&](CDlgEditAction* dialog, int round) {
            namesSeen << dialog->editor()->nameEdit()->text();
            if (round == 1)
                dialog->editor()->nameEdit()->setText(QStringLiteral("Nightly"));
            else
                dialog->editor()->nameEdit()->setText(QStringLiteral("Nightly 2"));
            auto* editor = qobject_cast<KSUI::ExecuteSQlEditWidget*>(dialog->editor());
            // The SQL is typed in the first round only. The second save succeeds without it, which
            // shows that the dialog kept the text over the refusal.
            if (round == 1)
                editor->sqlEdit()->setPlainText(QStringLiteral("SELECT 1"));
            clickOk(dialog);
        };
        KS::CKsModel other(202);
        other.setName(QStringLiteral("Visits"));
        other.setType(1);
        QVERIFY(KSUI::addAction(&other, nullptr));
        // The same dialog came back with what the user had entered.
        QCOMPARE(namesSeen, (QStringList{"SQL Visits", "Nightly"}));
        QCOMPARE(driver.boxTitles, QStringList{"Edit action error"});
        const auto inserts = m_env->server.requestsOf(1033);
        QCOMPARE(inserts.size(), 2);
        QCOMPARE(inserts[1].fields.value(2), QStringLiteral("5"));
        QCOMPARE(inserts[1].fields.value(3), QStringLiteral("Nightly 2"));
        // The action list is pulled again after the insert.
        QCOMPARE(m_env->server.requestsOf(1123).size(), 1);
    }

    void plainFieldsWithSeparatorsNeverLeave_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("TAB") << "Night\tly";
        QTest::newRow("LF") << "Night\nly";
        QTest::newRow("CR") << "Night\rly";
        // The length of 8 is passed explicitly, five characters before the NUL, the NUL itself and
        // two after it, because the text would otherwise end at the NUL.
        QTest::newRow("NUL") << QString::fromUtf16(u"Night\u0000ly", 8);
    }
    void plainFieldsWithSeparatorsNeverLeave()
    {
        QFETCH(QString, name);
        EditorDriver driver;
        driver.onPicker = [](KSUI::CDlgSelectAction* picker) { picker->accept(); };
        QString kept;
        driver.onEditor = [&](CDlgEditAction* dialog, int round) {
            // A second round means that the save was refused. Cancelling ends it, since the same
            // name would be refused over and over.
            if (round > 1) {
                dialog->reject();
                return;
            }
            dialog->editor()->nameEdit()->setText(name);
            // Read back from the field, because QLineEdit may have changed the text. What it kept
            // decides which outcome is right.
            kept = dialog->editor()->nameEdit()->text();
            qobject_cast<KSUI::ExecuteSQlEditWidget*>(dialog->editor())->sqlEdit()->setPlainText("SELECT 1");
            clickOk(dialog);
        };
        KS::CKsModel other(202);
        other.setType(1);
        const bool saved = KSUI::addAction(&other, nullptr);
        const auto inserts = m_env->server.requestsOf(1033);
        // Both outcomes are acceptable as long as no separator gets into a request: either the
        // field dropped it and the insert keeps its nine fields, or the name is refused.
        if (KS::CKsCommand::isPlainField(kept)) {
            // The line editor dropped the separator: what it kept travels as one field.
            QVERIFY(saved);
            QCOMPARE(inserts.size(), 1);
            QCOMPARE(inserts[0].fields.size(), 9);
            QCOMPARE(inserts[0].fields[3], kept);
        } else {
            QVERIFY(!saved);
            // Zero requests: the refusal comes before anything is sent to the server.
            QCOMPARE(inserts.size(), 0);
            QCOMPARE(driver.boxTitles, QStringList{"Edit action error"});
        }
    }

    void editWorksOnACopy_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("changed");
        // The cached action may change in the first case alone. A refusal by the server and a
        // cancelled dialog both have to leave it as it was.
        QTest::newRow("accepted by the server") << QByteArray("OK") << true << true;
        QTest::newRow("refused by the server") << QByteArray("ERR\t1003\tLocked") << true << false;
        QTest::newRow("cancelled") << QByteArray("OK") << false << false;
    }
    void editWorksOnACopy()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, accept);
        QFETCH(bool, changed);
        m_env->server.script(1036, reply);
        KS::CKsActionCloseCamp cached(44);
        cached.setName(QStringLiteral("Close the campaign"));
        cached.setModel(&m_model);
        cached.setModelId(201);
        cached.closeConfig()->DoSendMessage = true;
        cached.closeConfig()->AttachQst = true;
        // Counts the notifications of the cached action: one after a successful save, and none
        // when nothing changed.
        QSignalSpy updated(&cached, &KS::CKsAction::updated);
        EditorDriver driver;
        driver.onEditor = [&](CDlgEditAction* dialog, int round) {
            // The dialog must work on an object of its own, since edits written straight to the
            // cached action could not be dropped on Cancel.
            QVERIFY(dialog->action() != &cached);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Edit action : Close the campaign"));
            // After the server's refusal the dialog comes back for a second round, which is
            // cancelled here so that editAction can return false.
            if (round > 1 || !accept) {
                dialog->reject();
                return;
            }
            auto* editor = qobject_cast<KSUI::CloseCampaignEditWidget*>(dialog->editor());
            QVERIFY(editor->attachQstBox()->isChecked());
            editor->nameEdit()->setText(QStringLiteral("Close now"));
            editor->attachHistoBox()->click();
            editor->timeoutEdit()->setValue(10);
            clickOk(dialog);
        };
        QCOMPARE(KSUI::editAction(&cached, nullptr), changed);
        // Cancelling sends nothing at all, while a refused save has still sent its one request.
        QCOMPARE(m_env->server.requestsOf(1036).size(), accept ? 1 : 0);
        if (accept)
            QCOMPARE(m_env->server.requestsOf(1036)[0].fields.mid(2, 2), (QStringList{"44", "Close now"}));
        QCOMPARE(cached.name(), changed ? QStringLiteral("Close now") : QStringLiteral("Close the campaign"));
        QCOMPARE(cached.closeConfig()->AttachHisto, changed);
        QVERIFY(cached.closeConfig()->AttachQst);
        // 10 minutes give 600 seconds, and otherwise the default of 1800 stays.
        QCOMPARE(cached.closeConfig()->CommandTimeout, changed ? 600 : 1800);
        // The changes are taken over into the same object, and its link to the model must survive
        // that.
        QCOMPARE(cached.model(), &m_model);
        QCOMPARE(updated.size(), changed ? 1 : 0);
        QCOMPARE(driver.boxTitles, accept && !changed ? QStringList{"Edit action error"} : QStringList());
    }

    void refusedEditorLeavesTheCacheAlone()
    {
        // The common fields pass and the SQL check fails: those writes stay in
        // the working copy, and Cancel drops them.
        KS::CKsActionExecSQL cached(45);
        cached.setName(QStringLiteral("Nightly"));
        static_cast<KS::ActionExecSQLConfig*>(cached.config())->SQL = QStringLiteral("SELECT 1");
        EditorDriver driver;
        driver.onEditor = [&](CDlgEditAction* dialog, int) {
            auto* editor = qobject_cast<KSUI::ExecuteSQlEditWidget*>(dialog->editor());
            editor->nameEdit()->setText(QStringLiteral("Renamed"));
            // The 2 minutes would be stored as 120 seconds, so finding 1800 in the cached action
            // later proves that they never reached it.
            editor->timeoutEdit()->setValue(2);
            editor->sqlEdit()->clear();
            clickOk(dialog);
            // At once: a late poll would take the refused editor for a new round.
            dialog->reject();
        };
        QVERIFY(!KSUI::editAction(&cached, nullptr));
        QCOMPARE(driver.boxTexts, QStringList{"Empty SQL query"});
        QCOMPARE(cached.name(), QStringLiteral("Nightly"));
        QCOMPARE(static_cast<KS::ActionExecSQLConfig*>(cached.config())->CommandTimeout, 1800);
        QCOMPARE(static_cast<KS::ActionExecSQLConfig*>(cached.config())->SQL, QStringLiteral("SELECT 1"));
        // The editor refused the query by itself, so no update was sent.
        QVERIFY(m_env->server.requestsOf(1036).isEmpty());
    }

    void refreshReloadsTheTableList()
    {
        CDlgEditAction dialog(KS::Combined, &m_model);
        // The constructor has already requested the table list once for this type. Clearing the
        // log leaves only the request of the button.
        m_env->server.clearLog();
        QTest::mousePress(dialog.refreshButton(), Qt::LeftButton);
        QTest::mouseRelease(dialog.refreshButton(), Qt::LeftButton);
        // A press and a release together make one reload, not two. The dialog must also be enabled
        // again afterwards, or the user could not go on.
        QCOMPARE(m_env->server.requestsOf(1135).size(), 1);
        QVERIFY(dialog.isEnabled());
    }

    void screenshots_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("follow-up") << 3 << "follow_up";
        QTest::newRow("close") << 4 << "close_publication";
        QTest::newRow("SQL") << 5 << "sql";
        QTest::newRow("common fields only") << 8 << "common_fields";
    }
    void screenshots()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        // As a user sees it: through the English catalogue.
        QTranslator app;
        QTranslator qt;
        QVERIFY(KS::installTranslations(QStringLiteral("en"), &app, &qt));
        CDlgEditAction dialog(type, &m_model);
        if (auto* sql = qobject_cast<KSUI::ExecuteSQlEditWidget*>(dialog.editor()))
            sql->sqlEdit()->setPlainText(QStringLiteral("UPDATE Sales\n   SET Amount = Amount * 1.2\n WHERE "
                                                        "Shop = 'Lyon' AND Amount < 100;"));
        if (auto* close = qobject_cast<KSUI::CloseCampaignEditWidget*>(dialog.editor())) {
            // Sending comes first, because the attach box is disabled until then and would ignore
            // the click.
            close->sendMessageBox()->click();
            close->attachQstBox()->click();
        }
        dialog.show();
        // The picture is taken from a dialog that is really on the screen, with its layout done.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(KSTest::saveEditorScreenshot(&dialog, QStringLiteral("action_editor_") + name));
    }

private:
    std::unique_ptr<KSTest::ActionEditorEnv> m_env;
    std::unique_ptr<KsMainWindow> m_window;
    // The id 201 is what the tests expect in the metadata request and in the insert, and the
    // metadata reply carries the same number.
    KS::CKsModel m_model{201};
};

// Creates the application object that the widgets need and runs the slots in their order of
// declaration. init runs before each test and each data row.
QTEST_MAIN(TestActionEditorDialog)
#include "tst_action_editor_dialog.moc"
