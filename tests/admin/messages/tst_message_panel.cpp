// The messages tab of the action editors: what it lists, its rules, and what
// it hands to the configuration.
#include "admin/messages/message_dialog.h"
#include "admin/messages/message_panel.h"
#include "admin/messages/message_table_model.h"
#include "core/ui/error_box.h"
#include "model/action/kernel_actions.h"
#include "model/model/ks_model.h"
#include "support/widget_env.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using KSUI::MessageDialog;
using KSUI::MessagePanel;

namespace {

// Answers the message dialogs and error boxes the panel opens, in order.
class PanelModalDriver : public QObject
{
public:
    // Has to be created before the button press that opens a dialog, since the press blocks until
    // the dialog is closed. Message dialogs go to `answer`, which must close them; error boxes are
    // noted and accepted here.
    explicit PanelModalDriver(std::function<void(MessageDialog*)> answer) : m_answer(std::move(answer))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // The timer keeps ticking while a modal widget is up. Without the comparison the same
            // dialog could be counted and answered more than once.
            if (!modal || modal == m_last)
                return;
            m_last = modal;
            if (auto* box = qobject_cast<KSUI::ErrorBox*>(modal)) {
                // Title and text are joined with ": " into one string, so a single comparison
                // covers both.
                boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
                box->accept();
            } else if (auto* dialog = qobject_cast<MessageDialog*>(modal)) {
                ++dialogs;
                m_answer(dialog);
            }
        });
        m_timer.start(10);
    }
    QStringList boxes;
    int dialogs = 0;

private:
    std::function<void(MessageDialog*)> m_answer;
    QTimer m_timer;
    QPointer<QWidget> m_last; // null once gone, so a new dialog at the same address counts
};

// Ok is pressed within the timer callback, and the panel's blocked call goes on once the dialog
// has closed.
void nameAndAccept(MessageDialog* dialog, const QString& name)
{
    dialog->findChild<QLineEdit*>(QStringLiteral("nameLineEdit"))->setText(name);
    dialog->buttonBox()->button(QDialogButtonBox::Ok)->click();
}

void addTo(KS::CKsMessageMap& map, qint64 id, int type, const QString& name)
{
    auto* message = new KS::CKsMessage(id);
    message->setType(type);
    message->setName(name);
    message->setSubject(name + QStringLiteral(" subject"));
    map.insert(id, message);
}

// Reads column 0 row by row, so the result shows the order of the table as well as its content.
QStringList names(const KSUI::MessageTableModel* model)
{
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, 0).data().toString();
    return out;
}

// Lists the saved messages as "id:name" in the order of the map, sorted by id and not by their
// place in the table.
QStringList configNames(const KS::IActionConfig* config)
{
    QStringList out;
    for (const KS::CKsMessage* m : config->metadata.model.messages.values())
        out << QStringLiteral("%1:%2").arg(m->id()).arg(m->name());
    return out;
}

} // namespace

class TestMessagePanel : public QObject
{
    Q_OBJECT
private slots:
    // Each test gets a fresh model and action, so messages saved in one configuration cannot reach
    // the next test. There is one message of type 0 and two of type 5, which the delete rule
    // depends on.
    void init()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        m_model = std::make_unique<KS::CKsModel>(201);
        addTo(m_model->messages(), 601, 0, QStringLiteral("invitation"));
        addTo(m_model->messages(), 602, 5, QStringLiteral("Reminder"));
        addTo(m_model->messages(), 603, 5, QStringLiteral("Last call"));
        m_action = std::make_unique<KS::CKsActionLaunchCampaign>(401);
        m_action->setModel(m_model.get());
    }
    void cleanup()
    {
        // The action was given a plain pointer to the model, so it goes first, and the environment
        // goes last.
        m_action.reset();
        m_model.reset();
        m_env.reset();
    }

    void listsTheModelsMessagesUntilAChange()
    {
        KS::IActionConfig* config = m_action->config();
        MessagePanel panel(m_action.get(), config);
        auto* model = panel.model();
        QCOMPARE(names(model),
                 (QStringList{"invitation", "Last call", "Reminder"})); // case-insensitive order
        QCOMPARE(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Subject"));
        QCOMPARE(model->index(2, 1).data().toString(), QStringLiteral("Follow-up"));
        QVERIFY(!model->headerData(3, Qt::Horizontal, Qt::DisplayRole).isValid());
        panel.saveMessages();
        QVERIFY(config->metadata.model.messages.isEmpty()); // nothing changed: nothing saved

        PanelModalDriver driver([](MessageDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("subjectLineEdit"))->setText(QStringLiteral("New"));
            dialog->buttonBox()->button(QDialogButtonBox::Ok)->click();
        });
        // Row 1 is "Last call" in the sorted list, the message with id 603.
        panel.view()->selectRow(1);
        panel.editButton()->click();
        QCOMPARE(driver.dialogs, 1);
        QCOMPARE(names(model).value(1), QStringLiteral("Last call")); // keeps its place
        panel.saveMessages();
        // One edit is enough to save the whole list, the two unchanged messages included, and they
        // keep their ids.
        QCOMPARE(configNames(config), (QStringList{"601:invitation", "602:Reminder", "603:Last call"}));
        QCOMPARE(config->metadata.model.messages.value(603)->subject(), QStringLiteral("New"));
        // The model's own message must keep its old subject: the panel edits a copy, and only the
        // configuration receives the change.
        QCOMPARE(m_model->messages().value(603)->subject(), QStringLiteral("Last call subject")); // a copy
    }

    // A message without a name is listed under its type name.
    void unnamedMessageShowsItsTypeName()
    {
        addTo(m_model->messages(), 604, 4, QString());
        KSUI::MessageTableModel model(m_model->messages());
        const QStringList shown = names(&model);
        QVERIFY2(shown.contains(QStringLiteral("Campaign Closing")), qPrintable(shown.join(", ")));
        QVERIFY(!shown.contains(QString()));
    }

    void cancelledEditChangesNothing()
    {
        MessagePanel panel(m_action.get(), m_action->config());
        PanelModalDriver driver([](MessageDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("subjectLineEdit"))->setText(QStringLiteral("Lost"));
            dialog->reject();
        });
        // Row 0 is "invitation". Its subject in column 2 must survive the cancelled dialog.
        panel.view()->selectRow(0);
        panel.editButton()->click();
        QCOMPARE(panel.model()->index(0, 2).data().toString(), QStringLiteral("invitation subject"));
        panel.saveMessages();
        // A cancelled edit does not count as a change, so saving still writes nothing and the
        // configuration stays empty.
        QVERIFY(m_action->config()->metadata.model.messages.isEmpty());
    }

    void lastMessageOfATypeCannotGo()
    {
        MessagePanel panel(m_action.get(), m_action->config());
        panel.show();
        // Nothing is selected yet, so there is nothing to edit.
        QVERIFY(!panel.editButton()->isEnabled());
        panel.view()->selectRow(0); // the only publication message
        QVERIFY(panel.editButton()->isEnabled());
        QVERIFY(!panel.deleteButton()->isEnabled());
        panel.resize(640, 240);
        QDir(qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath()))
            .mkpath(QStringLiteral("screenshots/admin"));
        KSTest::saveScreenshot(&panel, QStringLiteral("admin/message_panel"));

        PanelModalDriver driver([](MessageDialog* dialog) { dialog->reject(); });
        // click() does nothing on a disabled button, so the signal is invoked directly to reach
        // the panel's own check behind it.
        QMetaObject::invokeMethod(panel.deleteButton(), "clicked"); // a refused press still reports
        // Waits for the box, since the driver looks for modal widgets only every 10 ms.
        QTRY_COMPARE(driver.boxes.size(), 1);
        QCOMPARE(driver.boxes.value(0),
                 QStringLiteral(
                     "Error deleting message: Unable to delete the only message of type \"Publication\""));
        QCOMPARE(panel.model()->rowCount(), 3);

        // Row 1 is "Last call". "Reminder" has the same type and stays, so this deletion is
        // allowed.
        panel.view()->selectRow(1); // one of two follow-up messages
        QVERIFY(panel.deleteButton()->isEnabled());
        panel.deleteButton()->click();
        QCOMPARE(names(panel.model()), (QStringList{"invitation", "Reminder"}));
        panel.saveMessages();
        QCOMPARE(configNames(m_action->config()), (QStringList{"601:invitation", "602:Reminder"}));
    }

    void addedMessagesGoLastAndKeepIdZero()
    {
        KS::IActionConfig* config = m_action->config();
        // The configuration already holds a message of its own, so the panel lists that one and
        // none of the model's three.
        addTo(config->metadata.model.messages, 610, 0, QStringLiteral("Own invitation"));
        MessagePanel panel(m_action.get(), config);
        QCOMPARE(names(panel.model()),
                 QStringList{QStringLiteral("Own invitation")}); // the configuration's own
        QStringList given{QStringLiteral("Zeta"), QStringLiteral("Alpha"), QStringLiteral("alpha"),
                          QStringLiteral("Alpha")};
        // Each dialog takes the next name from the front of the list. Four presses use up the four
        // names, and a fifth dialog would find the list empty.
        PanelModalDriver driver(
            [&given](MessageDialog* dialog) { nameAndAccept(dialog, given.takeFirst()); });
        for (int i = 0; i < 4; ++i)
            panel.addButton()->click();
        QCOMPARE(driver.dialogs, 4);
        // The second "Alpha" is refused although accepted; a case change is another name.
        QCOMPARE(names(panel.model()), (QStringList{"Own invitation", "Zeta", "Alpha", "alpha"}));
        panel.saveMessages();
        // The three new messages share id 0 and are all kept. They come before 610 because the map
        // sorts by id, and among themselves they appear in the reverse of their table order.
        QCOMPARE(configNames(config), (QStringList{"0:alpha", "0:Alpha", "0:Zeta", "610:Own invitation"}));
    }

    void emptyListTakesItsFirstMessage()
    {
        // A model without messages and a configuration without any leave the table empty, so the
        // first message is added with no others to compare its name with.
        KS::CKsModel bare(202);
        KS::CKsActionLaunchCampaign action(402);
        action.setModel(&bare);
        MessagePanel panel(&action, action.config());
        QCOMPARE(panel.model()->rowCount(), 0);
        PanelModalDriver driver(
            [](MessageDialog* dialog) { nameAndAccept(dialog, QStringLiteral("First")); });
        panel.addButton()->click();
        QCOMPARE(names(panel.model()), QStringList{QStringLiteral("First")});
    }

private:
    // Built in init() and released in cleanup() around each test; the action points to the model,
    // so the model has to outlive it.
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    std::unique_ptr<KS::CKsModel> m_model;
    std::unique_ptr<KS::CKsActionLaunchCampaign> m_action;
};

QTEST_MAIN(TestMessagePanel)
#include "tst_message_panel.moc"
