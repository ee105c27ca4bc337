// Every question whose Yes deletes, removes or empties something, reached
// through the widget a manager uses: No is the button Return presses, in both
// languages, and answering No changes nothing.
#include "pages/pages_fixture.h"

#include "actions/integration/integration_campaign_edit_widget.h"
#include "actions/lists/actions_list_widget.h"
#include "actions/lists/triggers_list_widget.h"
#include "actions/statuses/actions_exec_statuses_widget.h"
#include "admin/groups/group_rights_dialog.h"
#include "admin/groups/group_rights_list_widget.h"
#include "admin/messages/message_widget.h"
#include "admin/users/users_dialog.h"
#include "admin/users/users_table_widget.h"
#include "app/pages/instance_page.h"
#include "app/shell/ks_main_window.h"
#include "model/action/integration_actions.h"
#include "model/action/ks_action.h"
#include "model/message/ks_message.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/publication/ks_publication.h"
#include "model/trigger/ks_trigger.h"
#include "pages/projects/project_widget.h"
#include "pages/replies/replies_commands.h"
#include "pages/templates/template_widget.h"
#include "protocol/instances/ks_instance.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>

#include <functional>

using KSTest::CannedReply;

namespace {

// What the question showed; it is answered No.
struct Shown
{
    int boxes = 0;
    QString title;
    QString defaultButton; // the text of the button Return presses
    QString noButton;
    bool messageBox = true;
};

class NoAnswerer
{
public:
    Shown shown;

    NoAnswerer()
        : m_answerer([this](QWidget* modal) {
              auto* box = qobject_cast<QMessageBox*>(modal);
              if (!box) {
                  answerWithReturn(static_cast<QDialog*>(modal));
                  return;
              }
              ++shown.boxes;
              shown.title = box->windowTitle();
              shown.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
              QAbstractButton* no = box->button(QMessageBox::No);
              shown.noButton = no ? no->text() : QString();
              QTimer::singleShot(0, no ? no : box->buttons().value(0), &QAbstractButton::click);
          })
    {
    }

private:
    // A confirmation built by hand: its Cancel is what No is to a box, and
    // the user's Return is the answer.
    void answerWithReturn(QDialog* dialog)
    {
        ++shown.boxes;
        shown.messageBox = false;
        shown.title = dialog->windowTitle();
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->isDefault())
                shown.defaultButton = button->text();
        }
        if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
            if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel))
                shown.noButton = cancel->text();
        }
        KSTest::saveShot(dialog, QStringLiteral("road/confirm_") +
                                     QString::fromUtf8(QTest::currentDataTag()).replace(' ', '_'));
        QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QTimer::singleShot(0, target, [target] { QTest::keyClick(target, Qt::Key_Return); });
        // Whatever Return did, the dialog does not stay open.
        QTimer::singleShot(5000, dialog, &QDialog::reject);
    }

    KSTest::ModalAnswerer m_answerer;
};

// Opens the question of a row; `unchanged` then says whether answering No left
// everything as it was (the server's log is checked by the test).
struct Road
{
    std::function<void()> ask;
    std::function<bool()> unchanged = [] { return true; };
};

using RoadMaker = std::function<Road(QWidget* window)>;

} // namespace

Q_DECLARE_METATYPE(RoadMaker)

class TestDestructiveQuestions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<KSTest::PagesFixture>();
        QVERIFY(m_fixture->start());
        m_fixture->server.script(1060, "OK\t1\t<Users><Item><UId>5</UId><Login>jdoe</Login><Firstname>Jo"
                                       "</Firstname><Lastname>Doe</Lastname><EMail>jo@example.org</EMail>"
                                       "<Privilege>4</Privilege></Item></Users>");
        // Two groups of the server: one predefined, one the manager may delete.
        m_fixture->server.script(1066, "OK\t1\t<Groups><Default/><Groups><Group GId=\"1\" Rights=\"0\" "
                                       "Default=\"1\" Privilege=\"2\"><Name>Gestionnaire</Name></Group>"
                                       "<Group GId=\"21\" Rights=\"0\" Privilege=\"2\"><Name>Sales</Name>"
                                       "</Group></Groups><Models/></Groups>");
        m_fixture->login(4);
    }
    void cleanupTestCase()
    {
        KS::KsApplication::instance()->loadLanguage(QStringLiteral("en"));
        m_fixture.reset();
    }

    void destructiveQuestionsDefaultToNo_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<RoadMaker>("road");

        const QList<std::tuple<const char*, const char*, RoadMaker>> roads = {
            {"delete action", "Delete action",
             [](QWidget* window) {
                 auto action = std::shared_ptr<KS::CKsAction>(KS::CKsAction::create(5, 41));
                 action->setName(QStringLiteral("Nightly SQL"));
                 auto card = std::make_shared<KSUI::ActionWidget>(action.get(), window);
                 return Road{[action, card] { card->onDelete(); }};
             }},
            {"delete trigger", "Delete Trigger",
             [](QWidget* window) {
                 auto trigger = std::make_shared<KS::CKsTrigger>(502, 4);
                 trigger->setName(QStringLiteral("All VALIDATED"));
                 auto card = std::make_shared<KSUI::TriggerWidget>(trigger.get(), window);
                 return Road{[trigger, card] { card->onDelete(); }};
             }},
            {"delete message", "Delete message",
             [](QWidget* window) {
                 auto model = std::make_shared<KS::CKsModel>(40);
                 KS::CKsMessage message(63);
                 message.setName(QStringLiteral("Reminder"));
                 auto card = std::make_shared<KSUI::MessageWidget>(model.get(), message, window);
                 return Road{[model, card] { card->onDelete(); }};
             }},
            {"delete user", "Confirmation",
             [](QWidget* window) {
                 auto dialog = std::make_shared<KSUI::UsersDialog>(window);
                 return Road{[dialog] { dialog->removeRow(dialog->table()->model()->index(0, 8)); }};
             }},
            {"delete execution history", "Delete action execution history.",
             [](QWidget* window) {
                 auto model = std::make_shared<KS::CKsModel>(201);
                 KS::CKsActionExecItem run(9003);
                 run.name = QStringLiteral("Remind");
                 run.actionId = 402;
                 run.status = 2;
                 auto widget = std::make_shared<KSUI::ActionsExecStatusesWidget>(
                     KS::CKsActionExecItemList{run}, model.get(), window);
                 widget->view()->selectRow(0);
                 return Road{[model, widget] { widget->deleteAction()->trigger(); }};
             }},
            {"delete instance", "Confirm",
             [](QWidget* window) {
                 storeInstance();
                 auto page = std::make_shared<KSUI::InstancePage>(window);
                 return Road{[page] { page->onDeleteInstance(page->proxy()->index(0, 0)); },
                             [] { return storedInstance().logins.size() == 2; }};
             }},
            {"clean instance", "Confirm",
             [](QWidget* window) {
                 storeInstance();
                 auto page = std::make_shared<KSUI::InstancePage>(window);
                 return Road{[page] { page->onClearInstanceCache(page->proxy()->index(0, 0)); },
                             [] { return storedInstance().logins.size() == 2; }};
             }},
            {"delete project", "Delete project",
             [](QWidget* window) {
                 auto project = std::make_shared<KS::CKsProject>(101);
                 auto card = std::make_shared<KSUI::ProjectWidget>(project.get(), window);
                 return Road{[project, card] { card->deleteProject(); }};
             }},
            {"delete template", "Delete template",
             [](QWidget* window) {
                 auto model = std::make_shared<KS::CKsModel>(201);
                 model->setName(QStringLiteral("Visits"));
                 auto card = std::make_shared<KSUI::TemplateWidget>(model.get(), nullptr, window);
                 return Road{[model, card] {
                     std::unique_ptr<QMenu> menu(card->createMenu());
                     menu->actions().at(4)->trigger();
                 }};
             }},
            {"delete group", "KSAnswer",
             [](QWidget*) {
                 auto dialog = std::make_shared<KSUI::GroupRightsDialog>();
                 dialog->resize(850, 700);
                 dialog->show();
                 return Road{[dialog] {
                                 // The group's own menu, as its right click opens it.
                                 QTimer popup;
                                 QObject::connect(&popup, &QTimer::timeout, [] {
                                     auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                                     if (!menu)
                                         return;
                                     menu->setActiveAction(menu->actions().value(1));
                                     QTest::keyClick(menu, Qt::Key_Return);
                                 });
                                 popup.start(10);
                                 QListWidget* list = dialog->groupList();
                                 dialog->groupMenu(list->visualItemRect(list->item(1)).center());
                             },
                             [dialog] { return dialog->groups().groups.size() == 2; }};
             }},
            {"clear all validations", "KSAnswer",
             [](QWidget* window) {
                 auto campaign = std::make_shared<KS::CKsPublication>(301);
                 return Road{[campaign, window] {
                     KSUI::RepliesCommands(nullptr, nullptr, window).clearValidations(campaign.get());
                 }};
             }},
            {"empty attachments folder", "KSAnswer",
             [](QWidget* window) {
                 auto action = std::make_shared<KS::CKsActionIntCamp>(413);
                 auto editor = std::make_shared<KSUI::IntegrationCampaignEditWidget>(action.get(), window);
                 editor->rootPathEdit()->setText(QStringLiteral("/srv/attachments"));
                 return Road{[action, editor] { editor->purgeBox()->click(); },
                             [editor] { return !editor->purgeBox()->isChecked(); }};
             }},
        };
        for (const char* language : {"en", "fr"}) {
            for (const auto& [name, title, road] : roads) {
                QTest::addRow("%s, %s", name, language)
                    << QString::fromLatin1(language) << QString::fromLatin1(title) << road;
            }
        }
    }
    void destructiveQuestionsDefaultToNo()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(RoadMaker, road);
        KS::KsApplication::instance()->loadLanguage(language);
        KsMainWindow window;
        window.resize(1200, 800);
        window.show();
        const Road made = road(&window);
        m_fixture->server.clearLog();
        NoAnswerer answerer;
        made.ask();
        QCOMPARE(answerer.shown.boxes, 1);
        if (language == QLatin1String("en"))
            QCOMPARE(answerer.shown.title, title);
        const bool english = language == QLatin1String("en");
        if (answerer.shown.messageBox)
            QCOMPARE(answerer.shown.noButton, english ? QStringLiteral("No") : "Non");
        else
            QCOMPARE(answerer.shown.noButton, english ? QStringLiteral("Cancel") : "Annuler");
        QCOMPARE(answerer.shown.defaultButton, answerer.shown.noButton);
        // No sent nothing and kept everything.
        QCOMPARE(m_fixture->server.requestCount(), 0);
        QVERIFY(made.unchanged());
    }

private:
    static void storeInstance()
    {
        KS::KsInstanceList list;
        KS::KsInstance alpha;
        alpha.name = QStringLiteral("Alpha");
        alpha.url = QStringLiteral("https://alpha.example");
        alpha.setLogins({QStringLiteral("ann"), QStringLiteral("bob")});
        list << alpha;
        list.save();
    }
    static KS::KsInstance storedInstance()
    {
        KS::KsInstanceList list;
        list.load();
        return list.value(0);
    }

    std::unique_ptr<KSTest::PagesFixture> m_fixture;
};

KS_PAGES_TEST_MAIN(TestDestructiveQuestions)
#include "tst_destructive_questions.moc"
