// The templates page against the loopback stand-in: the project combo loads the
// model cards, a click fills the action and trigger panes, the panes' filters,
// a refused trigger switch, the card menu per privilege, the export of a
// model's file, the first-sheet screenshot and the notification list.
#include "pages/pages_fixture.h"

#include "actions/lists/actions_list_widget.h"
#include "actions/lists/triggers_list_widget.h"
#include "actions/wait/wait_action.h"
#include "admin/messages/message_dialog.h"
#include "admin/messages/message_widget.h"
#include "admin/messages/messages_list_widget.h"
#include "app/ks_application.h"
#include "app/pages/home_lists.h"
#include "app/shell/banner.h"
#include "app/shell/ks_main_window.h"
#include "core/app_context.h"
#include "core/settings/settings.h"
#include "core/ui/error_box.h"
#include "model/action/ks_action.h"
#include "model/model/ks_model.h"
#include "model/notification/notification.h"
#include "model/project/ks_project.h"
#include "pages/notifications/notification_widget.h"
#include "pages/templates/template_widget.h"
#include "pages/templates/templates_page.h"
#include "support/hostile_images.h"
#include "support/modal_steps.h"
#include "support/qst_package.h"
#include "support/session_language.h"
#include "support/xml_tree.h"
#include "ui/kit/widgets/card_list_fill.h"
#include "ui/kit/widgets/empty_aware_list_widget.h"
#include "ui/kit/widgets/styled_check_box.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPicture>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

using KSTest::CannedReply;

namespace {

// A reply is tab-separated: status word, entry count, then the XML. Project 102 exists to have no
// models, while 101 carries the two that the tests work on, so the combo shows three entries
// counting its "Select project" line.
const QByteArray kProjects = "OK\t2\t<Projects><Project><Id>101</Id><Name>Sales</Name></Project>"
                             "<Project><Id>102</Id><Name>Empty</Name></Project></Projects>";

// A function because the file bytes are encoded to base64 at run time. The two models are
// opposites on purpose: Visits has file data, a publication, an editor with markup in the login
// and a blob name that climbs folders, while orders has none of these. The reply lists Visits
// first, yet the page shows "orders" in row 0 and "Visits" in row 1, so the sort ignores case: by
// character code the capital V would come first.
QByteArray models()
{
    const QByteArray data = QByteArray("model-file-bytes").toBase64();
    return "OK\t2\t<Models><Model><MId>201</MId><Name>Visits</Name><ProjectId>101</ProjectId><Type>0</Type>"
           "<BlobName>../../visits.qstx</BlobName><Data>" +
           data +
           "</Data><NbPublications>1</NbPublications><UpdateLogin>&lt;b&gt;eve</UpdateLogin>"
           "<UpdateTimeStamp>2026-02-01T16:30:00</UpdateTimeStamp></Model>"
           "<Model><MId>202</MId><Name>orders</Name><ProjectId>101</ProjectId><Type>1</Type>"
           "<BlobName>orders.xlsm</BlobName><NbPublications>0</NbPublications></Model></Models>";
}

// The reply order is not the row order. Sorted by name the rows become 0 "Hidden launch" (402), 1
// "Launch" (401) and 2 "Remind" (403), and the tests address the cards by these rows. Just 401
// carries an edit stamp and just 402 is marked not visible, so both states can be told apart from
// their absence.
const QByteArray kActions =
    "OK\t3\t<Actions><Action><AId>401</AId><Name>Launch</Name><Type>0</Type><MId>201</MId>"
    "<UpdateTimeStamp>2026-01-05T10:00:00</UpdateTimeStamp></Action>"
    "<Action><AId>402</AId><Name>Hidden "
    "launch</Name><Type>1</Type><MId>201</MId><Visible>0</Visible></Action>"
    "<Action><AId>403</AId><Name>Remind</Name><Type>3</Type><MId>201</MId></Action></Actions>";
// Sorted by name, "All VALIDATED" (502, switched off) is row 0 and "On answer" (501, switched on)
// is row 1. The tests of the switch need one trigger in each state. The capitals of VALIDATED
// serve the check that the filter ignores case.
const QByteArray kTriggers =
    "OK\t2\t<Triggers><Trigger><TId>501</TId><Name>On answer</Name><Type>0</Type><MId>201</MId>"
    "<Activated>1</Activated></Trigger><Trigger><TId>502</TId><Name>All VALIDATED</Name><Type>4</Type>"
    "<MId>201</MId><Activated>0</Activated></Trigger></Triggers>";

// Answers the modal windows from a timer: message boxes by a button text,
// error boxes by collecting them, file dialogs by the given name (empty: cancel).
class ModalAnswerer : public QObject
{
public:
    // A modal window blocks the code that opened it but runs its own event loop, and timers keep
    // firing in that loop. So an answerer created before the blocking call can look for the window
    // every 10 ms and answer it. It must be alive before the click or trigger that opens the
    // window, or the test would hang there.
    ModalAnswerer()
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
        m_timer.start(10);
    }
    // Button texts used up from the front, one for each message box. Once the list is empty a box
    // is answered with "No", so a test that wants consent has to say "Yes" in advance.
    QStringList answers;
    QString fileName;
    // False leaves other dialogs open, for a test in which a dialog must live until the code under
    // test closes it.
    bool rejectDialogs = true;
    // Window titles of the message boxes in the order they appeared. Error boxes are kept apart in
    // errors and errorTexts, so a test can tell a question from a warning.
    QStringList boxes;
    QStringList defaults; // of the boxes: the button Return presses
    QStringList errors;
    QStringList errorTexts;

private:
    // Handles the topmost modal window once and records it. Answers are queued with a zero timer
    // instead of given here, so that poll() returns first, and the window is the timer's context,
    // so an answer is dropped if the window is destroyed before it is delivered.
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // The timer fires again before a queued answer has closed the window. Without the memory
        // of handled windows the same box would be recorded twice and would use up a second
        // answer.
        if (!modal || m_seen.contains(modal))
            return;
        // A destroyed window leaves a null guard in the list, and those entries are removed before
        // the new window is added.
        m_seen.removeAll(nullptr);
        m_seen << modal;
        // The order of the casts matters: message boxes, error boxes and file dialogs are all
        // QDialogs as well, so the general QDialog branch has to come last or it would reject them
        // all.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->windowTitle();
            defaults << (box->defaultButton() ? box->defaultButton()->text() : QString());
            const QString answer = answers.isEmpty() ? QStringLiteral("No") : answers.takeFirst();
            for (QAbstractButton* button : box->buttons()) {
                // The whole text has to match, in the language the box is shown in.
                if (button->text() == answer) {
                    QTimer::singleShot(0, button, &QAbstractButton::click);
                    return;
                }
            }
            // No button carries the wanted text, as with a plain notice that offers no "No".
            // Rejecting closes the box so that the caller goes on, and its title is already
            // recorded.
            QTimer::singleShot(0, box, &QDialog::reject);
        } else if (auto* error = qobject_cast<KSUI::ErrorBox*>(modal)) {
            errors << error->windowTitle();
            errorTexts << error->text();
            QTimer::singleShot(0, error, &QDialog::accept);
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            // The name is copied now because the lambda runs later, when the test may have given
            // fileName another value.
            const QString name = fileName;
            QTimer::singleShot(0, dialog, [dialog, name] {
                if (name.isEmpty()) {
                    dialog->reject();
                } else {
                    KSTest::answerFileDialog(dialog, name);
                }
            });
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            // When dialogs are to be left alone, the window is forgotten again, so the next poll
            // looks at it afresh and a later change of rejectDialogs still takes effect.
            if (rejectDialogs)
                QTimer::singleShot(0, dialog, &QDialog::reject);
            else
                m_seen.removeAll(modal);
        }
    }
    QTimer m_timer;
    // Guarded: a dialog made later on the stack can take a closed one's address.
    QList<QPointer<QWidget>> m_seen;
};

// The filters hide rows and keep them in the list, so count() goes on counting them. This gives
// the texts the user can see, in row order.
QStringList visibleRows(QListWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) {
        if (!list->item(i)->isHidden())
            rows << list->item(i)->text();
    }
    return rows;
}

} // namespace

// Every test drives real widgets against one server object that lives for the whole run. init()
// and cleanup() bracket each test function and each data row: the first scripts the common
// replies, the second drops the session's data. A test that needs another answer scripts it in its
// own body, before the action that sends the command.
class TestTemplatesPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<KSTest::PagesFixture>();
        // When a check fails in initTestCase, Qt Test skips the test functions, so none of them
        // runs against a server that did not start.
        QVERIFY(m_fixture->start());
    }
    void cleanupTestCase() { m_fixture.reset(); }
    // Qt Test calls this before each test function and once more for each data row. The replies
    // are scripted anew because tests replace some of them, such as the action list of model 201.
    // Commands are known by number: 1115 and 1125 give projects, 1122 and 1126 models, 1123
    // actions and 1150 triggers.
    void init()
    {
        KSTest::StandInServer& server = m_fixture->server;
        server.clearLog();
        server.script(1115, kProjects);
        server.script(1125, kProjects);
        // Both commands list models and get the same answers, so a test need not care which of the
        // two is sent. The reply is chosen by the project id: 101 has two models, 102 none.
        for (int code : {1122, 1126}) {
            server.scriptFor(code, QStringLiteral("101"), CannedReply::text(models()));
            server.scriptFor(code, QStringLiteral("102"), CannedReply::text("OK\t0\t<Models/>"));
        }
        server.scriptFor(1123, QStringLiteral("201"), CannedReply::text(kActions));
        server.scriptFor(1123, QStringLiteral("202"), CannedReply::text("OK\t0\t<Actions/>"));
        server.scriptFor(1150, QStringLiteral("201"), CannedReply::text(kTriggers));
        server.scriptFor(1150, QStringLiteral("202"), CannedReply::text("OK\t0\t<Triggers/>"));
    }
    void cleanup()
    {
        // Projects and models are cached in the data vault. Dropping it makes the next test log in
        // and read again, and it is why pointers to cached objects must not be kept from one test
        // to the next.
        KS::KsApplication::instance()->deleteDataVault();
        // A test that failed in French leaves the next one in English.
        KS::KsApplication::instance()->loadLanguage(QStringLiteral("en"));
    }

    // Picking a project loads its models as cards, selects the first and fills
    // the panes; a click on the other card loads its lists.
    void comboLoadsCardsAndPanes()
    {
        KS::DataVault* vault = m_fixture->login(3);
        // The projects are read before the page is made, because the combo's entries are compared
        // right after show() without waiting.
        vault->pullProjects();
        QTRY_VERIFY_WITH_TIMEOUT(!vault->projects().isEmpty(), 10000);
        KSUI::TemplatesPage page;
        page.resize(1200, 800);
        page.show();
        // Two projects and the "Select project" line at index 0, which stands for no choice.
        QCOMPARE(page.projectCombo()->count(), 3);
        QCOMPARE(page.projectCombo()->itemText(0), QStringLiteral("Select project"));
        QVERIFY(page.templateList()->placeholderShown);
        // Nothing to import into yet.
        QVERIFY(!page.importButton()->isEnabled());
        page.projectCombo()->setCurrentIndex(page.projectCombo()->findText(QStringLiteral("Sales")));
        QTRY_COMPARE_WITH_TIMEOUT(page.templateList()->count(), 2, 10000);
        // The first card after sorting is selected by the page itself, so the title follows
        // without a click.
        QCOMPARE(page.templateList()->item(0)->text(), QStringLiteral("orders"));
        QCOMPARE(page.titleLabel()->text(), QStringLiteral("orders"));
        QVERIFY(!page.importButton()->isHidden());
        QVERIFY(page.importButton()->isEnabled());

        // The card of Visits escapes the login of its last editor.
        KSUI::TemplateWidget* visits = page.cardAt(1);
        QVERIFY(visits);
        QVERIFY(visits->lastEditLabel()->text().contains(QStringLiteral("&lt;b&gt;eve")));
        QVERIFY(!visits->lastEditLabel()->isHidden());
        QVERIFY(!visits->lastEditIcon()->isHidden());
        // orders was never edited: neither a stamp nor a pencil beside none.
        QVERIFY(page.cardAt(0)->lastEditLabel()->isHidden());
        QVERIFY(page.cardAt(0)->lastEditIcon()->isHidden());
        QVERIFY(visits->lastPublicationButton());
        QVERIFY(!page.cardAt(0)->lastPublicationButton());

        // Loading the first model has already sent action and trigger requests. The log is emptied
        // so that the requests counted below belong to the click.
        m_fixture->server.clearLog();
        // visualItemRect gives viewport coordinates, so the click has to go to the viewport and
        // not to the list widget. The same rectangle serves the second click further down.
        const QRect rect = page.templateList()->visualItemRect(page.templateList()->item(1));
        QTest::mouseClick(page.templateList()->viewport(), Qt::LeftButton, {}, rect.center());
        // All three actions are rows, the hidden one included: count() sees 3 while visibleRows()
        // sees 2.
        QTRY_COMPARE_WITH_TIMEOUT(page.actionsList()->list()->count(), 3, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(page.triggersList()->list()->count(), 2, 10000);
        QCOMPARE(page.titleLabel()->text(), QStringLiteral("Visits"));
        QVERIFY(m_fixture->server.requestsOf(1123).size() >= 1);
        QVERIFY(m_fixture->server.requestsOf(1150).size() >= 1);
        // The hidden action waits for the switch.
        QCOMPARE(visibleRows(page.actionsList()->list()), QStringList({"Launch", "Remind"}));
        // Row 2 is Remind, an action of type 3, whose card offers no run.
        KSUI::ActionWidget* remind = page.actionsList()->cardAt(2);
        QVERIFY(!remind->runButton()->isEnabled());
        // Row 1 is Launch, the one action with an update stamp in the reply, and row 0 is the
        // hidden one without. No action has an execution stamp, so that label must stay hidden
        // too.
        QVERIFY(!page.actionsList()->cardAt(1)->editStampLabel()->isHidden());
        QVERIFY(page.actionsList()->cardAt(1)->execStampLabel()->isHidden());
        QVERIFY(page.actionsList()->cardAt(0)->editStampLabel()->isHidden());
        QVERIFY(KSTest::savePageScreenshot(&page, QStringLiteral("templates_page_actions")));
        // The type column holds the type's words whole ("Launch campaign" wraps between words).
        QStringList types;
        for (int row = 0; row < page.actionsList()->list()->count(); ++row) {
            if (page.actionsList()->list()->item(row)->isHidden())
                continue;
            // Every word is measured by itself, since the label may break lines between words but
            // not inside them. A word wider than the label's contents would be cut off. Hidden
            // rows are passed over, and the texts found are kept to prove that the loop really met
            // "Launch campaign".
            auto* column = page.actionsList()->cardAt(row)->findChild<QFrame*>(QStringLiteral("LeftWidget"));
            QVERIFY(column);
            for (QLabel* label : column->findChildren<QLabel*>()) {
                if (label->text().isEmpty())
                    continue;
                types << label->text();
                for (const QString& word : label->text().split(QLatin1Char(' ')))
                    QVERIFY2(label->fontMetrics().horizontalAdvance(word) <= label->contentsRect().width(),
                             qPrintable(word));
            }
        }
        QVERIFY(types.contains(QStringLiteral("Launch campaign"), Qt::CaseInsensitive));

        // A second click on the current card reloads nothing.
        QTRY_VERIFY_WITH_TIMEOUT(KS::KsApplication::instance()->dataVault()->pendingCommands() == 0, 10000);
        // Counted once no command is pending. A request still under way from the first click would
        // otherwise look like a reload caused by the second.
        const int loads = m_fixture->server.requestsOf(1123).size();
        QTest::mouseClick(page.templateList()->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(m_fixture->server.requestsOf(1123).size(), loads);
        QCOMPARE(page.actionsList()->list()->count(), 3);

        page.showTriggersPane();
        QCOMPARE(page.panes()->currentIndex(), 2);
        QVERIFY(KSTest::savePageScreenshot(&page, QStringLiteral("templates_page_triggers")));

        // The filter of the cards.
        page.filterEdit()->setText(QStringLiteral("VIS"));
        // The filter is called directly as well, so the check does not depend on when the edit
        // field passes its text on. "VIS" finds "Visits", so case is ignored.
        page.applyFilter(page.filterEdit()->text());
        QCOMPARE(visibleRows(page.templateList()), QStringList({"Visits"}));

        // Choosing "Select project" again empties the list.
        page.projectCombo()->setCurrentIndex(0);
        QCOMPARE(page.templateList()->count(), 0);
        QVERIFY(page.templateList()->placeholderShown);
        // No model title is left over, and there is no project to import into.
        QCOMPARE(page.titleLabel()->text(), QString());
        QVERIFY(!page.importButton()->isEnabled());
        KSTest::savePageScreenshot(&page, QStringLiteral("templates_page"));
    }

    // The action and trigger panes say "no action" only for a chosen template
    // without one; with no template chosen (Templates from the menu, or a
    // project that could not be read) they ask for one.
    // A row of a card list keeps its name for the filter; only its card shows.
    // The name drawn under the card peeked out as a sliver of its first letter
    // beside every template, action and trigger card.
    void cardRowsShowOnlyTheirCards_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("fr") << "fr";
    }
    // The check compares two pictures of the same list. The first is taken with the names in the
    // rows, the second after the names have been emptied. If they are equal, pixel for pixel, the
    // names contributed nothing to what the user sees.
    void cardRowsShowOnlyTheirCards()
    {
        QFETCH(QString, language);
        KSTest::SessionLanguage session(language);
        KS::DataVault* vault = loginWithProjects();
        QVERIFY(vault);
        KsMainWindow window;
        KSUI::TemplatesPage* page = showTemplates(window, vault->projects().value(101));
        QVERIFY(page);
        QTRY_COMPARE_WITH_TIMEOUT(page->templateList()->count(), 2, 10000);
        // A row exists before its card does, so the card is waited for separately. A picture taken
        // earlier would change when the card arrives.
        QTRY_VERIFY_WITH_TIMEOUT(page->cardAt(1), 10000);
        const QRect rect = page->templateList()->visualItemRect(page->templateList()->item(1));
        QTest::mouseClick(page->templateList()->viewport(), Qt::LeftButton, {}, rect.center());
        QTRY_COMPARE_WITH_TIMEOUT(page->actionsList()->list()->count(), 3, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(page->actionsList()->cardAt(0) && page->actionsList()->cardAt(1), 10000);
        // An answer still on its way could repaint a card between the two pictures and make them
        // differ for another reason.
        QTRY_COMPARE_WITH_TIMEOUT(vault->pendingCommands(), 0, 10000);

        for (QListWidget* list : {static_cast<QListWidget*>(page->templateList()),
                                  static_cast<QListWidget*>(page->actionsList()->list())}) {
            // Lets pending layout and paint work finish, so that the reference picture shows the
            // settled list.
            QApplication::processEvents();
            const QImage named = list->viewport()->grab().toImage();
            for (int row = 0; row < list->count(); ++row)
                list->item(row)->setText(QString());
            // The grab is repeated until it equals the reference or two seconds have passed, which
            // leaves time for the repaint that follows the change of the texts. The names are gone
            // from here on, so nothing that filters by name may follow for this list.
            QTRY_COMPARE_WITH_TIMEOUT(list->viewport()->grab().toImage(), named, 2000);
        }
    }

    void panesAskForATemplateUntilOneIsChosen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("noAction");
        QTest::addColumn<QString>("noTrigger");
        QTest::addColumn<QString>("chooseOne");
        QTest::newRow("en") << "en"
                            << "This template has no action"
                            << "This model has no trigger"
                            << "Please select a template";
        QTest::newRow("fr") << "fr"
                            << "Ce modèle n'a aucune action"
                            << "Ce modèle n'a aucun déclencheur"
                            << "Veuillez sélectionner un modèle";
    }
    // Takes the panes through three states in one window: a template without actions, no project
    // at all, and a project whose models have not been read. The first must say that the template
    // has none, the other two must ask for a template.
    void panesAskForATemplateUntilOneIsChosen()
    {
        QFETCH(QString, language);
        QFETCH(QString, noAction);
        QFETCH(QString, noTrigger);
        QFETCH(QString, chooseOne);
        KSTest::SessionLanguage session(language);
        KS::DataVault* vault = loginWithProjects();
        QVERIFY(vault);
        KsMainWindow window;
        KSUI::TemplatesPage* page = showTemplates(window, vault->projects().value(101));
        QVERIFY(page);
        // "orders" comes first and has neither actions nor triggers.
        QTRY_COMPARE_WITH_TIMEOUT(page->titleLabel()->text(), QStringLiteral("orders"), 10000);
        // While the lists are being read an empty pane proves nothing. Once no command is pending,
        // the empty text speaks about the answer.
        QTRY_COMPARE_WITH_TIMEOUT(vault->pendingCommands(), 0, 10000);
        QTRY_COMPARE(page->actionsList()->list()->shownText(), noAction);
        QTRY_COMPARE(page->triggersList()->list()->shownText(), noTrigger);

        // Templates from the menu: no project, so no template.
        emit window.banner()->shouldGoToTemplates();
        // The menu leads back to the same page object, so what it showed for "orders" has to be
        // cleared and not merely built afresh.
        QCOMPARE(window.currentPage(), page);
        QCOMPARE(page->actionsList()->list()->shownText(), chooseOne);
        QCOMPARE(page->triggersList()->list()->shownText(), chooseOne);
        page->showActionsPane();
        QVERIFY(KSTest::saveShot(page, QStringLiteral("road/templates_no_template_") + language));

        // Another project whose models are not read yet: still none chosen.
        window.onShowTemplates(vault->projects().value(102));
        // Compared without waiting, so the text must be right as soon as onShowTemplates returns.
        // Project 102 was never asked for its models in this session.
        QCOMPARE(page->actionsList()->list()->shownText(), chooseOne);
        QCOMPARE(page->triggersList()->list()->shownText(), chooseOne);
    }

    // Each pane button keeps a drawing that can be seen on its background,
    // the selected button's blue included.
    void paneButtonDrawingsShowOnTheirBackground_data()
    {
        QTest::addColumn<QString>("pane");
        QTest::newRow("Actions") << "Actions";
        QTest::newRow("Messages") << "Messages";
        QTest::newRow("Triggers") << "Triggers";
    }
    // Selects one pane, then measures the icon of each button against the colour that its style
    // sheet gives it: #20afd0 for the selected button, #B1D9E2 for the others. With three rows
    // every pane button is measured as the selected one.
    void paneButtonDrawingsShowOnTheirBackground()
    {
        QFETCH(QString, pane);
        KSUI::TemplatesPage page;
        QPushButton* button = nullptr;
        // The button is found by its English caption, which holds because cleanup() puts the
        // language back to English after every test.
        for (QPushButton* candidate : page.findChildren<QPushButton*>())
            if (candidate->text() == pane)
                button = candidate;
        QVERIFY(button);
        if (pane == QLatin1String("Actions"))
            page.showActionsPane();
        else if (pane == QLatin1String("Messages"))
            page.showMessagesPane();
        else
            page.showTriggersPane();
        QVERIFY(button->styleSheet().contains(QLatin1String("background: #20afd0")));
        for (QPushButton* other : page.findChildren<QPushButton*>())
            if (other != button && other->styleSheet().contains(QLatin1String("background: #B1D9E2")))
                QVERIFY2(seenPixels(other->icon(), QColor(0xB1, 0xD9, 0xE2)) > 20, qPrintable(other->text()));
        // More than 20 of the 625 pixels must stand out, so an icon that is blank or drawn in the
        // button's own blue fails.
        QVERIFY(seenPixels(button->icon(), QColor(0x20, 0xaf, 0xd0)) > 20);
    }

    void actionFilterAndHiddenSwitch_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("showHidden");
        QTest::addColumn<QStringList>("rows");
        // Fillers sorting first, so that the other rows wait for their cards.
        QTest::addColumn<int>("fillers");
        // clang-format off
        QTest::newRow("nothing") << QString() << false << QStringList({"Launch", "Remind"}) << 0;
        // With the switch on, the hidden action joins the list at its sorted place, ahead of
        // "Launch".
        QTest::newRow("switch") << QString() << true << QStringList({"Hidden launch", "Launch", "Remind"}) << 0;
        // "LAUNCH" is contained in "Launch" and in "Hidden launch" when case is ignored. The
        // second stays out because the switch is off: a row has to pass both conditions.
        QTest::newRow("match hides hidden") << QStringLiteral("LAUNCH") << false << QStringList({"Launch"}) << 0;
        QTest::newRow("match with switch") << QStringLiteral("launch") << true << QStringList({"Hidden launch", "Launch"}) << 0;
        QTest::newRow("no match") << QStringLiteral("zzz") << true << QStringList() << 0;
        // The 400 fillers are called "Aa filler ..." and take rows 0 to 399, so the three real
        // actions land in rows 400 to 402, far below the visible part of a pane 600 pixels high.
        QTest::newRow("long, nothing") << QString() << false << QStringList({"Launch", "Remind"}) << 400;
        QTest::newRow("long, switch") << QString() << true << QStringList({"Hidden launch", "Launch", "Remind"}) << 400;
        QTest::newRow("long, match hides hidden") << QStringLiteral("LAUNCH") << false << QStringList({"Launch"}) << 400;
        // clang-format on
    }
    // Reads the three scripted actions, adds fillers to the model's own collection, rebuilds the
    // pane and then applies switch and filter. What is compared are the visible names without the
    // fillers, and then the cards that the filter has brought into view.
    void actionFilterAndHiddenSwitch()
    {
        QFETCH(QString, filter);
        QFETCH(bool, showHidden);
        QFETCH(QStringList, rows);
        QFETCH(int, fillers);
        KS::CKsModel* model = nullptr;
        KS::CKsProject* project = loadProject(&model);
        QVERIFY(model);
        KSUI::ActionsListWidget pane;
        pane.resize(600, 600);
        pane.show();
        pane.setProjectModel(project, model);
        pane.refreshActions(false, false);
        QTRY_COMPARE_WITH_TIMEOUT(pane.list()->count(), 3, 10000);
        for (int i = 0; i < fillers; ++i) {
            // Fillers go straight into the model without the server. Ids from 90000 upwards stay
            // clear of 401 to 403.
            KS::CKsAction* action = KS::CKsAction::create(0, 90000 + i);
            // The number is padded to three digits, 7 becoming "007", so that the order by text is
            // also the order by number.
            action->setName(QStringLiteral("Aa filler %1").arg(i, 3, 10, QLatin1Char('0')));
            action->setModel(model);
            action->setModelId(model->id());
            model->actions().insert(90000 + i, action);
        }
        // Rebuilds the rows from the actions the model holds now. No request is needed, which is
        // why the count can be compared at once.
        pane.onActionListUpdated();
        QCOMPARE(pane.list()->count(), 3 + fillers);
        QApplication::processEvents();
        // Row number fillers, 400 here, is the first real action. Having no widget yet proves that
        // the cards are made on demand, which is the situation the long rows are meant to test. In
        // the short rows all cards may exist already, so nothing is asked.
        if (fillers)
            QVERIFY(!pane.list()->itemWidget(pane.list()->item(fillers)));
        // The switch is set before the filter is applied, so that onFilter sees both values.
        pane.hiddenSwitch()->setChecked(showHidden);
        pane.filterEdit()->setText(filter);
        pane.onFilter(filter);
        QStringList shown = visibleRows(pane.list());
        // With an empty filter the fillers stay visible. They are taken out so that the short and
        // the long rows share the same expected names.
        shown.erase(
            std::remove_if(shown.begin(), shown.end(),
                           [](const QString& row) { return row.startsWith(QLatin1String("Aa filler")); }),
            shown.end());
        QCOMPARE(shown, rows);
        // The rows now in view show their own actions' cards.
        for (int row = 0; row < pane.list()->count(); ++row) {
            // Rows outside the viewport may still have no card, so they are passed over. For the
            // others the card's own action is compared with the row's text, which would reveal a
            // card placed on the wrong row after rows above it were hidden.
            QListWidgetItem* item = pane.list()->item(row);
            if (item->isHidden() ||
                !pane.list()->visualItemRect(item).intersects(pane.list()->viewport()->rect()))
                continue;
            QTRY_VERIFY_WITH_TIMEOUT(pane.cardAt(row), 5000);
            QCOMPARE(pane.cardAt(row)->action()->name(), item->text());
        }
        // A rebuild unchecks the switch and keeps the filter.
        pane.onActionListUpdated();
        QVERIFY(!pane.hiddenSwitch()->isChecked());
        QCOMPARE(pane.filterEdit()->text(), filter);
    }

    // A template chosen while another page's refresh runs is not read then:
    // its list waits under its spinner, says nothing, and is read once that
    // refresh has ended.
    void paneWaitsOutAnotherPagesRefresh()
    {
        KS::CKsModel* model = nullptr;
        KS::CKsProject* project = loadProject(&model);
        QVERIFY(model);
        KSUI::ActionsListWidget pane;
        pane.resize(600, 600);
        pane.show();
        KS::KsApplication* app = KS::KsApplication::instance();
        m_fixture->server.clearLog();
        // The flag is shared by the whole application and is what tells the pane that another page
        // is refreshing.
        app->pageRefreshRunning = true;
        // A failed QCOMPARE returns from the function at once. The guard resets the flag on that
        // way out too, since a flag left true would hold back the lists of the tests that follow.
        auto refreshEnds = qScopeGuard([app] { app->pageRefreshRunning = false; });
        pane.setProjectModel(project, model);
        pane.refreshActions(false, false);
        // Gives a wrongly started read the chance to happen before the absence of requests is
        // checked.
        QCoreApplication::processEvents();
        QCOMPARE(pane.list()->count(), 0);
        QVERIFY(!pane.list()->placeholderShown);
        QCOMPARE(pane.list()->shownText(), QString());
        QCOMPARE(m_fixture->server.requestsOf(1123).size(), 0);

        // From here the flag is cleared by hand, because its change is the event under test, so
        // the guard has nothing left to do.
        refreshEnds.dismiss();
        app->pageRefreshRunning = false;
        QTRY_COMPARE_WITH_TIMEOUT(pane.list()->count(), 3, 10000);
        // Exactly one request: the postponed read must neither be lost nor be sent twice.
        QCOMPARE(m_fixture->server.requestsOf(1123).size(), 1);
    }

    // The server refuses the switch: it goes back and a warning shows; an
    // accepted switch reloads the triggers.
    void triggerSwitchRevertsOnRefusal()
    {
        KS::CKsModel* model = nullptr;
        KS::CKsProject* project = loadProject(&model);
        KSUI::TriggersListWidget pane;
        pane.setProjectModel(project, model);
        pane.refreshTriggers(false, false);
        QTRY_COMPARE_WITH_TIMEOUT(pane.list()->count(), 2, 10000);
        QCOMPARE(pane.list()->item(0)->text(), QStringLiteral("All VALIDATED"));
        pane.filterEdit()->setText(QStringLiteral("validated"));
        pane.onFilter(QStringLiteral("validated"));
        QCOMPARE(visibleRows(pane.list()), QStringList({"All VALIDATED"}));
        pane.clearFilter();

        // Row 1 is "On answer", trigger 501, the one that is on at the start. The refused attempt
        // therefore tries to switch it off.
        KSUI::TriggerWidget* active = pane.cardAt(1);
        QVERIFY(active->activationSwitch()->isChecked());
        // A refusal has the form ERR, a code and a message, separated by tabs.
        m_fixture->server.script(1147, "ERR\t12\tnot allowed");
        {
            // Made before the click, because the warning is modal and may hold the click until it
            // is closed. The inner block ends the answerer before the accepted switch is tried, so
            // that an error box there would not be quietly accepted.
            ModalAnswerer answerer;
            active->activationSwitch()->click();
            QTRY_COMPARE_WITH_TIMEOUT(answerer.errors.size(), 1, 10000);
        }
        QVERIFY(active->activationSwitch()->isChecked());
        // The parameters are the trigger's id and the wanted state: 501 and 0 for switching off.
        // The request was sent, so the switch went back because of the answer and not because
        // nothing happened.
        QCOMPARE(m_fixture->paramsOf(1147).value(0), QStringList({"501", "0"}));

        m_fixture->server.script(1147, "OK\t502");
        // Empties the log so that value(0) below is the second switch, 502 with 1, and so that a
        // 1150 request can only be the reload that follows it.
        m_fixture->server.clearLog();
        pane.cardAt(0)->activationSwitch()->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_fixture->server.requestsOf(1150).size() >= 1, 10000);
        QCOMPARE(m_fixture->paramsOf(1147).value(0), QStringList({"502", "1"}));
    }

    // A refused delete warns and leaves the list; Yes is asked first.
    void refusedDeleteKeepsTrigger()
    {
        KS::CKsModel* model = nullptr;
        KS::CKsProject* project = loadProject(&model);
        KSUI::TriggersListWidget pane;
        pane.setProjectModel(project, model);
        pane.refreshTriggers(false, false);
        QTRY_COMPARE_WITH_TIMEOUT(pane.list()->count(), 2, 10000);
        m_fixture->server.script(1144, "ERR\t12\tin use");
        m_fixture->server.clearLog();
        ModalAnswerer answerer;
        // Without this the question would be answered "No" and the delete command would never be
        // sent, leaving the refusal untested.
        answerer.answers << QStringLiteral("Yes");
        pane.cardAt(0)->onDelete();
        QTRY_COMPARE_WITH_TIMEOUT(answerer.errors, QStringList({"Error deleting trigger"}), 10000);
        QCOMPARE(m_fixture->server.requestsOf(1144).size(), 1);
        // No new request for triggers: the refusal leaves the list as it was and does not read it
        // again.
        QCOMPARE(m_fixture->server.requestsOf(1150).size(), 0);
        QCOMPARE(pane.list()->count(), 2);
    }

    // A run through the execution road: success reloads and tells, a failed
    // run only re-enables the card.
    void runOutcomes_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("box");
        // clang-format off
        QTest::newRow("terminated") << QByteArray("OK\t2\t0\t0\t") << true << QStringLiteral("Action execution");
        QTest::newRow("error") << QByteArray("OK\t3\t12\t0\tTable locked") << false << QStringLiteral("Action execution failed");
        // clang-format on
    }
    // Runs a card without a page around it, through the scripted commands 1034, 1026, 1053 and
    // 1052. The reply to 1053 decides the outcome. The finish signal and the enabled button are
    // expected either way, the refresh and publication signals just on success.
    void runOutcomes()
    {
        QFETCH(QByteArray, status);
        QFETCH(bool, success);
        QFETCH(QString, box);
        m_fixture->login(3);
        // The run waits between its questions to the server. An empty function takes that time
        // away. The setting is a static default, so it has to be put back for the other tests.
        KSUI::WaitActionController::setDefaultSleep([](int) {});
        KSTest::StandInServer& server = m_fixture->server;
        server.script(1034, "OK\t<Prepare/>");
        server.script(1026, "OK\t77");
        server.script(1053, status);
        server.script(1052, "OK\t<Log><Text>[2024-05-01 10:00:00]\t[INFO] started</Text></Log>");
        // Declared before the card so that it is destroyed after it: the card works on this action
        // through a plain pointer.
        std::unique_ptr<KS::CKsAction> action(KS::CKsAction::create(5, 41));
        action->setName(QStringLiteral("Nightly SQL"));
        KSUI::ActionWidget card(action.get());
        QSignalSpy refresh(&card, &KSUI::ActionWidget::refreshRequest);
        QSignalSpy published(&card, &KSUI::ActionWidget::newPublication);
        QSignalSpy finished(&card, &KSUI::ActionWidget::finishRunningAction);
        ModalAnswerer answerer;
        // The run may show a dialog of its own while it waits. Rejecting it would cancel what is
        // being tested, so such dialogs are left alone and just the boxes are closed.
        answerer.rejectDialogs = false;
        card.runButton()->click();
        // Restored before the first check, because a failing check leaves the function on the
        // spot.
        KSUI::WaitActionController::setDefaultSleep(KSUI::WaitSleep());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(refresh.count(), success ? 1 : 0);
        QCOMPARE(published.count(), success ? 1 : 0);
        // The title is looked for among both kinds of window, since the outcome may be told in a
        // message box or in an error box. The collected titles are printed when it is in neither.
        QVERIFY2((answerer.boxes + answerer.errors).contains(box),
                 qPrintable((answerer.boxes + answerer.errors).join(QLatin1Char(','))));
        QVERIFY(card.runButton()->isEnabled());
        QCOMPARE(server.requestsOf(1026).size(), 1);
    }

    void templateMenuByPrivilege_data()
    {
        QTest::addColumn<int>("privilege");
        QTest::addColumn<bool>("menu");
        QTest::newRow("no user") << -1 << false;
        QTest::newRow("2") << 2 << false;
        QTest::newRow("3") << 3 << true;
        QTest::newRow("4") << 4 << true;
    }
    void templateMenuByPrivilege()
    {
        QFETCH(int, privilege);
        QFETCH(bool, menu);
        KS::CKsModel* model = nullptr;
        loadProject(&model);
        // Set after loadProject(), which logs in and thereby sets a user of its own.
        KSTest::PagesFixture::setCurrentUser(privilege);
        KSUI::TemplateWidget card(model, nullptr);
        // The caller owns the menu. Below privilege 3, and without a user, createMenu() returns
        // null instead of an empty menu, so callers have to check before using it.
        std::unique_ptr<QMenu> built(card.createMenu());
        QCOMPARE(bool(built), menu);
        if (built)
            QCOMPARE(built->actions().size(), 6);
    }

    // The export writes the model's file under a safe name; a cancelled dialog
    // writes and remembers nothing.
    void exportWritesModelData()
    {
        KS::CKsModel* model = nullptr;
        loadProject(&model);
        // The blob name in the reply is "../../visits.qstx". Its folders are dropped and the base
        // name remains.
        QCOMPARE(KSUI::TemplateWidget::exportFileName(*model), QStringLiteral("visits.qstx"));
        QTemporaryDir dir;
        // The folder setting is given a known value first. After the cancelled dialog it must
        // still hold this value, which shows that cancelling stores nothing.
        KS::appSettings().setValue(QStringLiteral("QstxLastOpenDir"), dir.path());
        KSUI::TemplateWidget card(model, nullptr);
        std::unique_ptr<QMenu> menu(card.createMenu());
        {
            // No file name is set, so the file dialog gets cancelled. Entry 0 of the menu is the
            // export.
            ModalAnswerer answerer;
            menu->actions().at(0)->trigger();
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(KS::appSettings().value(QStringLiteral("QstxLastOpenDir")).toString(), dir.path());

        const QString target = dir.filePath(QStringLiteral("visits.qstx"));
        {
            // A written file shows nothing.
            ModalAnswerer answerer;
            answerer.fileName = target;
            menu->actions().at(0)->trigger();
            QVERIFY2(answerer.errors.isEmpty() && answerer.boxes.isEmpty(),
                     qPrintable((answerer.errors + answerer.boxes).join(QLatin1Char(','))));
        }
        // The blob name's folders are dropped: the file lands in the chosen folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"visits.qstx"}));
        QFile written(dir.filePath(QStringLiteral("visits.qstx")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The file holds the decoded bytes and not the base64 text that came over the wire.
        QCOMPARE(written.readAll(), QByteArray("model-file-bytes"));
    }

    // A model name holding markup is shown as text on a notification card: the
    // pictures it names open nothing.
    void notificationMarkupOpensNothing()
    {
        KSTest::HostileImages probes;
        QVERIFY(probes.isReady());
        KS::CKsNotification notification(9);
        notification.readXml(
            *KSTest::parseTree(("<Notification><Id>9</Id><Type>1</Type><ModelName>" +
                                probes.html().toHtmlEscaped() + "</ModelName></Notification>")
                                   .toUtf8()));
        KSUI::NotificationWidget card(&notification);
        card.resize(600, 120);
        card.show();
        // Drawing the card is what would make a rich text label fetch its pictures, so the card
        // has to be rendered before the probes are asked.
        card.grab();
        QCOMPARE(probes.touched(), QStringList());
        // Shows that the name did reach the card. Without this the test would also pass for a card
        // that had dropped the name altogether.
        QVERIFY(card.messageText().contains(QStringLiteral("<img")));
    }

    // Models another page listed without their details (after a new login, say)
    // get them when their cards are shown: the thumbnails are not left blank.
    void cachedModelsGetTheirThumbnails()
    {
        // An unusual size, 24 by 16, lets the last check recognise this very picture on the card.
        QImage thumbnail(24, 16, QImage::Format_RGB32);
        thumbnail.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(thumbnail.save(&buffer, "PNG"));
        m_fixture->server.scriptFor(
            1097, QStringLiteral("201"),
            CannedReply::text("OK\t<Model><MId>201</MId><Name>Visits</Name><ProjectId>101"
                              "</ProjectId><Preview>" +
                              png.toBase64() + "</Preview></Model>"));
        KS::CKsModel* visits = nullptr;
        KS::CKsProject* project = loadProject(&visits);
        // The precondition of the test: the list reply brought the model into the cache without
        // its details. If they were loaded already, the card would have nothing to ask for.
        QVERIFY(visits && !visits->detailsLoaded());
        KSUI::TemplatesPage page;
        page.resize(1200, 800);
        page.show();
        page.setCurrentProject(project);
        QTRY_COMPARE_WITH_TIMEOUT(page.templateList()->count(), 2, 10000);
        KSUI::TemplateWidget* card = page.cardAt(1);
        QVERIFY(card && card->model() == visits);
        QTRY_VERIFY_WITH_TIMEOUT(!card->previewPixmap().isNull(), 10000);
        QCOMPARE(card->previewPixmap().size(), QSize(24, 16));
    }

    // A model that holds no file is refused with a word, never written as an empty package.
    void exportRefusesAModelWithoutFile()
    {
        // The detail reply for orders has no Data element either, so asking the server once more
        // brings no file.
        m_fixture->server.scriptFor(
            1097, QStringLiteral("202"),
            CannedReply::text("OK\t<Model><MId>202</MId><Name>orders</Name><ProjectId>101"
                              "</ProjectId><Type>1</Type></Model>"));
        KS::CKsModel* visits = nullptr;
        KS::CKsProject* project = loadProject(&visits);
        QVERIFY(project);
        KS::CKsModel* orders = project->models().value(202);
        QVERIFY(orders && orders->data().isEmpty());
        QTemporaryDir dir;
        KS::appSettings().setValue(QStringLiteral("QstxLastOpenDir"), dir.path());
        KsMainWindow window;
        window.show();
        KSUI::TemplateWidget card(orders, nullptr);
        std::unique_ptr<QMenu> menu(card.createMenu());
        ModalAnswerer answerer;
        // A usable name is ready although no dialog is expected. Should the export go on
        // regardless, the file would be written and the check of the empty folder would catch it.
        answerer.fileName = dir.filePath(QStringLiteral("orders.xlsx"));
        menu->actions().at(0)->trigger();
        QCOMPARE(answerer.errors, QStringList{"Export template"});
        QCOMPARE(answerer.errorTexts,
                 QStringList{"The template \"orders\" holds no file: there is nothing to export."});
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    // A template card whose list is rebuilt while its question, dialog or
    // command runs: the slot ends without touching the freed card, and the
    // user's choice still reaches the server.
    void cardReplacedWhileItsSlotRuns_data()
    {
        QTest::addColumn<int>("entry"); // in the card's menu
        QTest::addColumn<int>("command");
        // The three entries are interrupted at different points: delete while its question is
        // open, move while its dialog is open, duplicate while its command waits. The value -1
        // means that no command is expected, since the move dialog is rejected.
        QTest::newRow("delete, answer in the question") << 4 << 1031;
        QTest::newRow("move, answer in the dialog") << 3 << -1;
        QTest::newRow("duplicate, answer in the command") << 1 << 1107;
    }
    void cardReplacedWhileItsSlotRuns()
    {
        QFETCH(int, entry);
        QFETCH(int, command);
        KS::DataVault* vault = m_fixture->login(3);
        vault->pullProjects();
        QTRY_VERIFY_WITH_TIMEOUT(!vault->projects().isEmpty(), 10000);
        KSUI::TemplatesPage page;
        page.resize(1200, 800);
        page.show();
        page.projectCombo()->setCurrentIndex(page.projectCombo()->findText(QStringLiteral("Sales")));
        QTRY_COMPARE_WITH_TIMEOUT(page.templateList()->count(), 2, 10000);
        KS::CKsProject* project = vault->projects().value(101);
        QVERIFY(project);
        // A guarded pointer turns null when the card is destroyed, which is how the test knows
        // that the slot goes on without its card.
        QPointer<KSUI::TemplateWidget> card = page.cardAt(1);
        QVERIFY(card);
        std::unique_ptr<QMenu> menu(card->createMenu());
        QVERIFY(menu);

        bool gone = false;
        // Acts as if the answer with the model list had just come in: the page rebuilds its cards,
        // and the wait runs events until the old one is destroyed. Called from a modal window's
        // loop, this happens while the card's slot is still on the stack below.
        const auto listAnswer = [&] {
            emit project->modelListUpdated(false);
            gone = QTest::qWaitFor([&] { return !card; }, 10000);
        };
        QList<std::function<void(QWidget*)>> steps;
        if (command != 1107) {
            steps << [&](QWidget* w) {
                listAnswer();
                // The delete question is confirmed after the card has gone, so the command counted
                // at the end was sent by a slot whose card no longer exists. The move dialog is
                // just closed.
                if (auto* box = qobject_cast<QMessageBox*>(w))
                    box->button(QMessageBox::Yes)->click();
                else if (auto* dialog = qobject_cast<QDialog*>(w))
                    dialog->reject();
            };
        } else {
            // The answer lands while the command waits for the server, which
            // answers in two halves so that the wait lasts; the replaced cards
            // go before the command returns.
            m_fixture->server.script(command, {CannedReply::trickle("OK", 2, 100)});
            // Queued now, it runs inside the event loop in which the command waits for its slow
            // answer.
            QTimer::singleShot(0, &page, [&] {
                emit project->modelListUpdated(false);
                // Widgets given to deleteLater() go when their deferred delete event is handled.
                // Sending those events here destroys the old cards at once, before the command's
                // wait can end.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                gone = !card;
            });
        }
        // For duplicate the list of steps is empty, so any window that appears counts as
        // unexpected.
        KSTest::ModalSteps driver(steps);
        m_fixture->server.clearLog();
        menu->actions().at(entry)->trigger();
        QVERIFY(gone);
        QVERIFY(driver.done());
        QCOMPARE(driver.unexpected, QStringList());
        QCOMPARE(driver.boxes, QStringList());
        if (command > 0)
            QCOMPARE(m_fixture->server.requestsOf(command).size(), 1);
        QCOMPARE(page.templateList()->count(), 2);
        QVERIFY(page.cardAt(1));
    }

    // Deleting asks with No as the button Return presses; No sends nothing.
    void deleteAsksWithNoAsDefault()
    {
        KS::CKsModel* model = nullptr;
        loadProject(&model);
        KSUI::TemplateWidget card(model, nullptr);
        std::unique_ptr<QMenu> menu(card.createMenu());
        m_fixture->server.clearLog();
        // The number of requests is compared as a whole, so a "No" may not lead to a command of
        // any kind, not merely no delete.
        const int before = m_fixture->server.requestCount();
        ModalAnswerer answerer;
        answerer.answers = QStringList{"No"};
        menu->actions().at(4)->trigger();
        QCOMPARE(answerer.boxes, QStringList{"Delete template"});
        QCOMPARE(answerer.defaults, QStringList{"No"});
        QCOMPARE(m_fixture->server.requestCount(), before);
    }

    // Blob and model names come from the server: the proposal is a base name
    // that stays in the chosen folder whatever they hold.
    void exportName_data()
    {
        QTest::addColumn<QString>("blob");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        // clang-format off
        QTest::newRow("plain")                  << "a.qstx" << "Visits" << 0 << "a.qstx";
        QTest::newRow("folders")                << "..\\..\\x\\a.qstx" << "Visits" << 0 << "a.qstx";
        // A model of type 1 is written as .xlsx whatever extension the blob had: "book.xlsm"
        // becomes "book.xlsx".
        QTest::newRow("excel")                  << "book.xlsm" << "Visits" << 1 << "book.xlsx";
        QTest::newRow("refused chars")          << "a:b?.qstx" << "Visits" << 0 << "a_b_.qstx";
        // A blob name made of dots gives no usable file name, so the model's name is taken
        // instead.
        QTest::newRow("dots only")              << "..." << "Visits" << 0 << "Visits";
        // The folder is cut off first, leaving ".bashrc", and then the leading dot becomes an
        // underscore so that the file is not a hidden one.
        QTest::newRow("hidden blob")            << "../.bashrc" << "Visits" << 0 << "_bashrc";
        // In a model name the separators are replaced and not cut at, since a model name is not a
        // path. The six characters of "../../" become six underscores, and the dot of ".bashrc"
        // may stay because it no longer leads.
        QTest::newRow("model climbs")           << "" << "../../.bashrc" << 0 << "______.bashrc";
        QTest::newRow("model absolute")         << "" << "/etc/cron.d/x" << 0 << "_etc_cron.d_x";
        // The seven characters between a and b, "/../../", each become an underscore. Single dots
        // inside a name, as in "cron.d" above, are kept.
        QTest::newRow("model climbs midway")    << "...." << "a/../../b" << 0 << "a_______b";
        // The length of 5 is given because the text would otherwise end at the NUL.
        QTest::newRow("model with NUL and LF")  << "" << QString::fromUtf8("a\0b\nc", 5) << 0 << "a_b_c";
        QTest::newRow("model, excel")           << "" << "../evil.sh" << 1 << "___evil.xlsx";
        // Neither name leaves anything to work with: the blob is a dot and the model consists of
        // dots and a separator. The fixed word "template" is the last resort.
        QTest::newRow("nothing usable")         << "." << "../.." << 0 << "template";
        // CON is a reserved device name on Windows and cannot be used for an ordinary file, hence
        // the underscore in front.
        QTest::newRow("device name")            << "" << "CON" << 0 << "_CON";
        // clang-format on
    }
    void exportName()
    {
        QFETCH(QString, blob);
        QFETCH(QString, model);
        QFETCH(int, type);
        QFETCH(QString, name);
        KS::CKsModel object;
        object.setName(model);
        object.setBlobName(blob);
        object.setType(type);
        QCOMPARE(KSUI::TemplateWidget::exportFileName(object), name);
    }

    // The first sheet of a small package becomes the preview that a card shows.
    void screenshotOfFirstSheet()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("small.qstx"));
        // Only the first sheet has content, one cell with "Hello" in row 2, column 2. The second
        // is there so that the package offers more than one sheet to choose from.
        QVERIFY(
            KSTest::QstPackage()
                .sheets({QStringLiteral("First"), QStringLiteral("Second")})
                .sheet(0, QStringLiteral("<rows><r r=\"2\"><c c=\"2\"><v t=\"3\">Hello</v></c></r></rows>"))
                .write(path));
        KS::TemplateScreenshot shot(path, QSize(300, 300));
        QVERIFY(!shot.pixmap().isNull());
        QCOMPARE(shot.pixmap().width(), 300);

        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        KS::TemplateScreenshot::saveThumbnail(&buffer, "JPG", path, QSize(300, 300));
        QVERIFY(buffer.size() > 0);

        QBuffer nothing;
        nothing.open(QIODevice::WriteOnly);
        // A package that cannot be opened must leave the buffer empty, so the caller can tell by
        // the size that there is no thumbnail.
        KS::TemplateScreenshot::saveThumbnail(&nothing, "JPG", dir.filePath(QStringLiteral("missing.qstx")),
                                              QSize(300, 300));
        QCOMPARE(nothing.size(), qint64(0));

        // Declared before the card, which keeps using it, so that it is destroyed after the card.
        // Its preview is the thumbnail just saved, which closes the circle from package to card.
        KS::CKsModel model;
        model.setName(QStringLiteral("Small"));
        model.setPreview(buffer.data());
        KSUI::TemplateWidget card(&model, nullptr);
        QVERIFY(!card.previewPixmap().isNull());
        card.resize(440, card.sizeHint().height());
        // The pictures go below the build folder when the environment names one, otherwise below
        // the system's temporary folder.
        const QString root = qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath());
        QDir shots(root + QStringLiteral("/screenshots/templates"));
        shots.mkpath(QStringLiteral("."));
        shot.pixmap().save(shots.filePath(QStringLiteral("screenshot.png")));
        card.grab().save(shots.filePath(QStringLiteral("template_card.png")));
    }

    // The server ends the session under a run from an action card: the run
    // dialog, the failure's box, then the login page; the page and the cached
    // action go once the run has returned to the event loop. The run starts from
    // the event loop, as a click starts it.
    void sessionEndedUnderARun()
    {
        KSTest::StandInServer& server = m_fixture->server;
        // Replaces the usual three actions by a single one of type 1, whose run first opens a
        // dialog with the dates from the reply to 1034.
        server.scriptFor(1123, QStringLiteral("201"),
                         CannedReply::text("OK\t1\t<Actions><Action><AId>404</AId><Name>Integrate</Name>"
                                           "<Type>1</Type><MId>201</MId></Action></Actions>"));
        server.script(1034, "OK\t<R><List><Item><DateArrete>2026-01-31</DateArrete></Item></List></R>");
        // The start of the run is answered with code 10003. The box expected below keeps this code
        // but shows the client's own wording, not the server's "Session expired".
        server.script(1026, "ERR\t10003\tSession expired");
        KS::CKsModel* model = nullptr;
        KS::CKsProject* project = loadProject(&model);
        QVERIFY(model);
        KsMainWindow window;
        KS::KsApplication::instance()->registerWindow(&window);
        // Only what this road queues is shown.
        KS::AppContext::errorManager()->clear();
        window.resize(1200, 800);
        window.show();
        window.onShowActions(project, 201);
        // Page, card and action are all held by guarded pointers, because each of them is expected
        // to be destroyed before the test ends.
        QPointer<KSUI::TemplatesPage> page = qobject_cast<KSUI::TemplatesPage*>(window.currentPage());
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(page->actionsList()->cardAt(0), 10000);
        QPointer<KSUI::ActionWidget> card = page->actionsList()->cardAt(0);
        QPointer<KS::CKsAction> action = card->action();
        QVERIFY(card->runButton()->isEnabled());
        QStringList dialogs;
        // One step is allowed: the run dialog is accepted, which starts the run. Its class name is
        // noted so that the test can tell which dialog it was.
        KSTest::ModalSteps driver({[&](QWidget* modal) {
            dialogs << QString::fromLatin1(modal->metaObject()->className());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->accept();
        }});
        QVERIFY(m_fixture->pullsAnswered());
        KSTest::EndingSessions ending(server);
        QSignalSpy gone(page.data(), &QObject::destroyed);
        // Started by a timer and not called directly, so that the run returns to the event loop
        // below, where the deferred destruction of the page can take place. With the card as
        // context, nothing is clicked if the card has gone by then.
        QTimer::singleShot(0, card, [card] { card->runButton()->click(); });
        QVERIFY(gone.wait(20000));
        // After the session has ended no further command may be sent, neither by the run nor by
        // the page being taken down.
        QCOMPARE(server.requestsAfterSessionEnded(), QList<int>());
        QCOMPARE(dialogs, QStringList{"KSUI::ExecuteIntegrationDialog"});
        QCOMPARE(driver.boxes, QStringList{"Action execution failed: 10003 Session has become invalid."});
        QCOMPARE(driver.unexpected, QStringList());
        QVERIFY(!action);
        QCOMPARE(window.currentPageType(), int(KsMainWindow::Login));
        QVERIFY(!KS::KsApplication::instance()->hasDataVault());
    }

    // The models answer of a refresh replaces the messages pane while its "Create
    // New Message" dialog, or a message card's editor, runs: the dialog stays open,
    // unharmed, until the user closes it, and the page goes on with the new pane.
    void messagesPaneReplacedUnderItsDialog_data()
    {
        QTest::addColumn<bool>("fromCard");
        QTest::newRow("Create New Message") << false;
        QTest::newRow("a message card's Edit") << true;
    }
    void messagesPaneReplacedUnderItsDialog()
    {
        QFETCH(bool, fromCard);
        // The detail reply gives Visits one message, number 601, so that its pane has a card whose
        // editor can be opened.
        m_fixture->server.scriptFor(
            1097, QStringLiteral("201"),
            CannedReply::text(
                "OK\t<Model><MId>201</MId><Name>Visits</Name><ProjectId>101</ProjectId><Messages>"
                "<Message Id=\"601\" Type=\"5\" Name=\"Reminder\"><Subject>Please answer</Subject>"
                "<BodyText>Dear customer</BodyText><Auto To=\"1\" CC=\"0\" BCC=\"0\"/></Message>"
                "</Messages></Model>"));
        KS::DataVault* vault = m_fixture->login(3);
        vault->pullProjects();
        QTRY_VERIFY_WITH_TIMEOUT(!vault->projects().isEmpty(), 10000);
        KSUI::TemplatesPage page;
        page.resize(1200, 800);
        page.show();
        page.projectCombo()->setCurrentIndex(page.projectCombo()->findText(QStringLiteral("Sales")));
        QTRY_COMPARE_WITH_TIMEOUT(page.templateList()->count(), 2, 10000);
        page.showMessagesPane();
        QPointer<KSUI::MessagesListWidget> pane =
            qobject_cast<KSUI::MessagesListWidget*>(page.messagesPane());
        QVERIFY(pane);
        // The button becomes usable after the page has loaded, so the click below would do nothing
        // if it came too early.
        QTRY_VERIFY_WITH_TIMEOUT(pane->createButton()->isEnabled(), 10000);
        KS::CKsProject* project = vault->projects().value(101);
        QVERIFY(project);

        bool replaced = false;
        bool stillOpen = false;
        // Runs inside the dialog's own event loop, with the click or onEdit() that opened it still
        // on the stack. It has the models read again, waits until the old pane is destroyed, notes
        // whether the dialog is still visible and then closes it as the user would.
        KSTest::ModalSteps driver({[&](QWidget* modal) {
            auto* dialog = qobject_cast<KSUI::MessageDialog*>(modal);
            QVERIFY(dialog);
            // The answer to the page's own ⟳, read inside the dialog's loop.
            vault->pullProjectModels(project, true);
            replaced = QTest::qWaitFor([&] { return !pane; }, 10000);
            stillOpen = dialog->isVisible();
            dialog->reject();
        }});
        if (fromCard) {
            // The page starts on "orders", which has no messages, so Visits is selected first. The
            // pane is then asked for again, because the earlier pointer may belong to a pane that
            // has been replaced.
            page.selectModel(201, false);
            pane = qobject_cast<KSUI::MessagesListWidget*>(page.messagesPane());
            // Both the row and its card are waited for, since a row can exist before its card has
            // been made.
            QTRY_VERIFY_WITH_TIMEOUT(pane && pane->list()->count() == 1 &&
                                         KSUI::CardListFill::cardOf(pane->list(), pane->list()->item(0)),
                                     10000);
            qobject_cast<KSUI::MessageWidget*>(
                KSUI::CardListFill::cardOf(pane->list(), pane->list()->item(0)))
                ->onEdit();
        } else {
            pane->createButton()->click();
        }
        // init() does not script command 1097, so the reply with the message is replaced here by
        // an empty list and not left in place for the tests that follow.
        m_fixture->server.scriptFor(1097, QStringLiteral("201"), QList<CannedReply>{});
        QVERIFY(driver.done());
        QVERIFY(replaced);
        QVERIFY(stillOpen);
        QCOMPARE(driver.unexpected, QStringList());
        QCOMPARE(driver.boxes, QStringList());
        // The old pane has been destroyed, so the page is asked for the current one. Its enabled
        // button shows that the page went on working after the exchange.
        auto* next = qobject_cast<KSUI::MessagesListWidget*>(page.messagesPane());
        QVERIFY(next);
        QTRY_VERIFY_WITH_TIMEOUT(next->createButton()->isEnabled(), 10000);
    }

    // The list is rebuilt while a card's menu runs: Delete still reaches the
    // server, and the freed card is not touched.
    void notificationMenuUnderRefresh()
    {
        m_fixture->server.script(
            1108, "OK\t1\t<Notifications><Notification><Id>1</Id><Type>0</Type><Read>0</Read>"
                  "<CreateTimeStamp>2026-01-01T10:00:00</CreateTimeStamp><MId>201</MId><ProjectId>101"
                  "</ProjectId><ModelName>Visits</ModelName><DateArrete>2026-01-31</DateArrete><QId>900</QId>"
                  "</Notification></Notifications>");
        m_fixture->login(3);
        KSUI::NotificationList list;
        list.resize(600, 500);
        list.show();
        list.refresh(true);
        QTRY_COMPARE_WITH_TIMEOUT(list.count(), 1, 10000);
        QPointer<KSUI::NotificationWidget> card = qobject_cast<KSUI::NotificationWidget*>(list.cardAt(0));
        QVERIFY(card);
        bool gone = false;
        // While the menu is open the list is read again and the step waits for the old card to be
        // destroyed. Only then is Delete chosen, so the handler continues with its card gone.
        KSTest::ModalSteps driver({[&](QWidget* popup) {
            list.refresh(false);
            gone = QTest::qWaitFor([&] { return !card; }, 10000);
            KSTest::chooseMenuAction(popup, QStringLiteral("Delete Notification"));
        }});
        m_fixture->server.clearLog();
        // The event carries the position twice, in the card's coordinates and in the screen's,
        // because the menu is placed by the screen position.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(10, 10),
                                    card->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(card, &menuEvent);
        QVERIFY(gone);
        QVERIFY(driver.done());
        // The one request names notification 1, so the id was still known although the card that
        // held it had been destroyed.
        QCOMPARE(m_fixture->paramsOf(1152), QList<QStringList>({{"1"}}));
    }

    // Newest first, without the ones lacking a model name; a click marks as
    // read, a double click opens the target of the kind.
    void notificationsNewestFirst()
    {
        // The stamps run January, March, February and April for ids 1 to 4. Number 4 is the newest
        // but has no model name, so it is dropped. The other three come out as 2, 3, 1.
        m_fixture->server.script(
            1108,
            "OK\t4\t<Notifications>"
            "<Notification><Id>1</Id><Type>0</Type><Read>0</Read><CreateTimeStamp>2026-01-01T10:00:00"
            "</CreateTimeStamp><MId>201</MId><ProjectId>101</ProjectId><ModelName>Visits</ModelName>"
            "<DateArrete>2026-01-31</DateArrete><QId>900</QId></Notification>"
            "<Notification><Id>2</Id><Type>5</Type><Read>1</Read><CreateTimeStamp>2026-03-01T10:00:00"
            "</CreateTimeStamp><MId>201</MId><ProjectId>101</ProjectId><ModelName>Visits</ModelName>"
            "<DateArrete>2026-02-28</DateArrete><QId>901</QId></Notification>"
            "<Notification><Id>3</Id><Type>6</Type><Read>0</Read><CreateTimeStamp>2026-02-01T10:00:00"
            "</CreateTimeStamp><MId>202</MId><ProjectId>101</ProjectId><ModelName>Orders</ModelName>"
            "<DateArrete>2026-01-31</DateArrete><QId>902</QId></Notification>"
            "<Notification><Id>4</Id><Type>1</Type><CreateTimeStamp>2026-04-01T10:00:00</CreateTimeStamp>"
            "<MId>201</MId></Notification></Notifications>");
        // The answer to the command that marks a notification as read.
        m_fixture->server.script(1110, "OK\t1");
        m_fixture->login(3);
        KSUI::NotificationList list;
        list.resize(600, 500);
        list.show();
        list.refresh(true);
        QTRY_COMPARE_WITH_TIMEOUT(list.count(), 3, 10000);
        QList<qint64> ids;
        for (int i = 0; i < list.count(); ++i)
            ids << list.cardAt(i)->notification()->id();
        QCOMPARE(ids, QList<qint64>({2, 3, 1}));
        auto* closed = qobject_cast<KSUI::NotificationWidget*>(list.cardAt(0));
        QCOMPARE(closed->kindTitle(), QStringLiteral("Publication closed"));
        // The closing date 2026-02-28 from the reply appears on the card as day, month and year.
        QVERIFY(closed->messageText().contains(QStringLiteral("28/02/2026")));
        // White is the background of a read card and #B1D9E2 that of an unread one. Number 2 came
        // with Read 1, number 1 in the last row with Read 0.
        QVERIFY(closed->styleSheet().contains(QStringLiteral("white")));
        QVERIFY(list.cardAt(2)->styleSheet().contains(QStringLiteral("#B1D9E2")));
        // A sender the session does not know: the respondent's picture with the kind's badge, never a blank.
        for (int i = 0; i < list.count(); ++i) {
            bool drawn = false;
            for (QLabel* label : list.cardAt(i)->findChildren<QLabel*>()) {
                // The picture label is known by its minimum size of 70 by 70. If no label has that
                // size, drawn stays false and the check fails as well.
                if (label->minimumSize() == QSize(70, 70))
                    drawn = !label->picture(Qt::ReturnByValue).isNull();
            }
            QVERIFY2(drawn, qPrintable(QString::number(i)));
        }
        QVERIFY(KSTest::savePageScreenshot(&list, QStringLiteral("notification_cards")));
        // A respondent's session knows no users: the respondent picture stands for the sender.
        KSTest::PagesFixture::setCurrentUser(-1);
        // Shares the notification with the list's own card, so the list must not be rebuilt while
        // this second card is in use.
        KSUI::NotificationWidget respondentCard(list.cardAt(0)->notification());
        bool respondentDrawn = false;
        for (QLabel* label : respondentCard.findChildren<QLabel*>()) {
            if (label->minimumSize() == QSize(70, 70))
                respondentDrawn = !label->picture(Qt::ReturnByValue).isNull();
        }
        QVERIFY(respondentDrawn);
        respondentCard.resize(600, 110);
        QVERIFY(KSTest::savePageScreenshot(&respondentCard, QStringLiteral("notification_card_respondent")));
        KSTest::PagesFixture::setCurrentUser(3);

        m_fixture->server.clearLog();
        QSignalSpy replies(&list, &KSUI::NotificationList::shouldGoToReplies);
        QSignalSpy restitution(&list, &KSUI::NotificationList::shouldGoToRestitution);
        const QRect third = list.visualItemRect(list.item(2));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, third.center());
        // The single click on row 2 sends one request, for notification 1, and the card and its
        // notification change to read. It opens nothing, as the empty spy shows.
        QCOMPARE(m_fixture->paramsOf(1110), QList<QStringList>({{"1"}}));
        QVERIFY(list.cardAt(2)->styleSheet().contains(QStringLiteral("white")));
        QVERIFY(list.cardAt(2)->notification()->read());
        QCOMPARE(replies.count(), 0);

        const QPoint first = list.visualItemRect(list.item(0)).center();
        // A press and a release come before the double click, as they do when a user
        // double-clicks, so the handling of the single click is passed through too.
        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, first);
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, first);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, first);
        QCOMPARE(replies.count(), 1);
        // The kind decides the target: number 2, of type 5, leads to the replies, and number 3, of
        // type 6, to the restitution. The arguments come from the notification: project 101, the
        // publication with its date, and for the restitution the id 902.
        QCOMPARE(replies.at(0).at(0).toLongLong(), qint64(101));
        QCOMPARE(replies.at(0).at(1).value<KS::KsPublicationId>().statementDate, QDate(2026, 2, 28));
        QCOMPARE(replies.at(0).at(2).toLongLong(), qint64(0));
        const QPoint second = list.visualItemRect(list.item(1)).center();
        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, second);
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, second);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(restitution.count(), 1);
        QCOMPARE(restitution.at(0).at(2).toLongLong(), qint64(902));
        KSTest::savePageScreenshot(&list, QStringLiteral("notifications"));
        const QString root = qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath());
        QDir shots(root + QStringLiteral("/screenshots/templates"));
        shots.mkpath(QStringLiteral("."));
        list.grab().save(shots.filePath(QStringLiteral("notifications.png")));
    }

private:
    // The templates page of project in a shown window, refreshed; or null.
    // Pixels of the icon drawn at the buttons' icon size that stand out from
    // the background they are drawn on.
    static int seenPixels(const QIcon& icon, const QColor& background)
    {
        QImage image(25, 25, QImage::Format_ARGB32);
        image.fill(background);
        QPainter painter(&image);
        icon.paint(&painter, image.rect());
        // The painter has to be finished before the picture's pixels are read.
        painter.end();
        int seen = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (qAbs(c.red() - background.red()) + qAbs(c.green() - background.green()) +
                        qAbs(c.blue() - background.blue()) >
                    96)
                    ++seen;
            }
        return seen;
    }
    // Opens the templates page for a project in the given window and has it refreshed. It returns
    // null when the window shows some other page, so callers check the result first. The page
    // belongs to the window and must not outlive it.
    static KSUI::TemplatesPage* showTemplates(KsMainWindow& window, KS::CKsProject* project)
    {
        window.resize(1200, 800);
        window.show();
        window.onShowTemplates(project);
        auto* page = qobject_cast<KSUI::TemplatesPage*>(window.currentPage());
        if (page)
            page->refresh(false);
        return page;
    }
    // Logs in and reads both projects; null when they do not come.
    KS::DataVault* loginWithProjects()
    {
        KS::DataVault* vault = m_fixture->login(3);
        vault->pullProjects();
        // Waits up to ten seconds for both scripted projects. The helper reports failure by
        // returning null because QVERIFY returns without a value and so cannot be used in a
        // function that has a result.
        return QTest::qWaitFor([vault] { return vault->projects().size() == 2; }, 10000) ? vault : nullptr;
    }
    // Logs in and loads project 101 with its models; model 201 is returned.
    KS::CKsProject* loadProject(KS::CKsModel** model)
    {
        // When the login or the project fails, the function returns before it has set *model.
        // Callers therefore start with a null pointer and check that one.
        KS::DataVault* vault = loginWithProjects();
        if (!vault)
            return nullptr;
        KS::CKsProject* project = vault->projects().value(101);
        if (!project)
            return nullptr;
        // The models arrive later, so the function waits for both. The result of the wait is
        // ignored: if they do not come, looking up 201 gives null and the caller's check reports
        // it. Both pointers come from the vault, which cleanup() deletes, so they are good for one
        // test.
        vault->pullProjectModels(project, false);
        (void)QTest::qWaitFor([project] { return project->models().size() == 2; }, 10000);
        *model = project->models().value(201);
        return project;
    }

    std::unique_ptr<KSTest::PagesFixture> m_fixture;
};

KS_PAGES_TEST_MAIN(TestTemplatesPage)
#include "tst_templates_page.moc"
