// The demo's manager against a server that takes 1.2 s to answer each request,
// started as the program starts, through the login page and a card's
// Publications button: the Home page shows as soon as the login ends, each list
// waits under a spinner drawn whole inside it and says it is empty only once it
// was read empty; the Publications page shows at the click with its spinner and
// asks the server for each thing it needs once; the Replies page reads the
// campaign shown when its waits end, keeps its panel in place with its commands
// looking disabled, and says what it could not read. The window is looked at every
// few milliseconds, also inside the local loops of synchronous requests, and
// saved under screenshots/slow_server/ while loading and after.
#include "actions/lists/actions_list_widget.h"
#include "actions/lists/triggers_list_widget.h"
#include "admin/messages/messages_list_widget.h"
#include "app/ks_application.h"
#include "app/login/login_page.h"
#include "app/pages/home_lists.h"
#include "app/pages/home_page.h"
#include "app/shell/banner.h"
#include "app/shell/ks_main_window.h"
#include "app/shell/shell_pages.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "pages/campaign_replies.h"
#include "pages/projects/project_widget.h"
#include "pages/publications/publication_right_panel.h"
#include "pages/publications/publication_widget.h"
#include "pages/publications/publications_page.h"
#include "pages/replies/replies_page.h"
#include "pages/replies/replies_proxy_model.h"
#include "pages/templates/templates_page.h"
#include "protocol/command/error_queue.h"
#include "protocol/instances/ks_instance.h"
#include "protocol/session/session_manager.h"
#include "support/box_catcher.h"
#include "support/demo_windows.h"
#include "support/program_start.h"
#include "support/session_language.h"
#include "support/standin_script.h"
#include "support/widget_env.h"
#include "ui/kit/widgets/cursor_aware_table_view.h"
#include "ui/kit/widgets/empty_aware_list_widget.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"
#include "ui/kit/widgets/styled_check_box.h"
#include "ui/kit/widgets/waiting_spinner_widget.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// What the issue measured: a server taking 1.2-1.5 s per request.
constexpr int kServerDelayMs = 1200;
constexpr int kRepliesDelayMs = 1300;

// Whether something dark is drawn in the band: text on the light page or list
// background (the spinner is drawn far below it).
bool drawsText(QWidget* widget, const QRect& band)
{
    const QImage image = widget->grab(band).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 170)
                return true;
        }
    }
    return false;
}

// Where a list draws its "empty" text: the top of its view.
bool listDrawsText(QListWidget* list)
{
    return drawsText(list->viewport(), QRect(0, 12, list->viewport()->width(), 34));
}

// Where the Publications page draws its "empty" text: under the project chooser.
bool pageDrawsText(QWidget* page)
{
    return drawsText(page, QRect(page->width() / 4, 76, page->width() / 2, 30));
}

KSUI::WaitingSpinnerWidget* listSpinner(QListWidget* list)
{
    return list->findChild<KSUI::WaitingSpinnerWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// The fault of a spinner that should turn whole inside `area`, or an empty text.
QString spinnerFault(const QString& name, KSUI::WaitingSpinnerWidget* spinner, const QRect& area)
{
    if (!spinner || !spinner->isSpinning() || !spinner->isVisible())
        return name + QStringLiteral(": no spinner while loading");
    if (!area.contains(spinner->geometry()))
        return name + QStringLiteral(": spinner at %1,%2 not whole inside %3,%4 %5x%6")
                          .arg(spinner->x())
                          .arg(spinner->y())
                          .arg(area.x())
                          .arg(area.y())
                          .arg(area.width())
                          .arg(area.height());
    return QString();
}

// The faults of a list while it loads: its spinner turns whole inside its view,
// and no text is drawn.
void loadingListFaults(const QString& name, QListWidget* list, QStringList& faults)
{
    faults << spinnerFault(name, listSpinner(list), list->viewport()->geometry());
    if (listDrawsText(list))
        faults << name + QStringLiteral(": a text is drawn while they load");
}

// Looks at the window every 10 ms while `look` says a load is on, also inside
// the local loops of synchronous requests, whose timers run; keeps each fault once.
class Sampler : public QObject
{
public:
    // Returns false when nothing is loading (the sample is not counted).
    using Look = std::function<bool(QStringList& faults)>;
    explicit Sampler(Look look) : m_look(std::move(look))
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QStringList found;
            if (!m_look(found))
                return;
            ++samples;
            for (const QString& fault : qAsConst(found)) {
                if (!faults.contains(fault))
                    faults << fault;
            }
        });
        m_timer.start(10);
    }
    void stop() { m_timer.stop(); }
    int samples = 0;
    QStringList faults;

private:
    Look m_look;
    QTimer m_timer;
};

// The template a pane's card belongs to.
KS::CKsModel* cardModel(QWidget* card)
{
    if (auto* action = qobject_cast<KSUI::ActionWidget*>(card))
        return action->action() ? action->action()->model() : nullptr;
    if (auto* trigger = qobject_cast<KSUI::TriggerWidget*>(card))
        return trigger->trigger() ? trigger->trigger()->model() : nullptr;
    return nullptr;
}

// The faults of the messages pane at one look: it shows the titled template's
// messages, and while that template's details (its messages among them) are
// not read, its spinner turns and no text says it has none.
void messagesPaneFaults(KSUI::MessagesListWidget* pane, const QString& title, QStringList& faults)
{
    KS::CKsModel* model = pane->model();
    if (model && model->name() != title)
        faults
            << QStringLiteral("messages: those of \"%1\" under the title \"%2\"").arg(model->name(), title);
    KSUI::EmptyAwareListWidget* list = pane->list();
    if (!model || model->detailsLoaded() || list->count() > 0 || list->placeholderShown)
        return;
    if (list->shownText() == list->emptyText)
        faults << QStringLiteral("messages: says \"%1\" while they load").arg(list->emptyText);
    else if (list->shownText().isEmpty())
        loadingListFaults(QStringLiteral("messages"), list, faults);
}

// The faults of the Templates page at one look. Every template of the demo has
// actions and a trigger, and every project templates: a list that shows none
// is either still loading (its spinner turns, no text) or says why it could not
// be read. The title and the pane's cards belong to the template chosen in the
// page's own project.
void templatesPageFaults(KSUI::TemplatesPage* page, QStringList& faults)
{
    KS::CKsProject* project = page->currentProject();
    const QString title = page->titleLabel()->text();
    const QString pleaseSelect = page->actionsList()->list()->placeholderText;
    if (!title.isEmpty() && title != pleaseSelect) {
        bool own = false;
        for (KS::CKsModel* model : project ? project->models().values() : QList<KS::CKsModel*>())
            own = own || model->name() == title;
        if (!own)
            faults << QStringLiteral("the title \"%1\" is no template of \"%2\"")
                          .arg(title, project ? project->name() : QString());
    }

    KSUI::EmptyAwareListWidget* templates = page->templateList();
    if (templates->count() > 0 && listSpinner(templates)->isSpinning())
        faults << QStringLiteral("templates: the spinner turns over the cards");
    if (templates->count() == 0 && !templates->placeholderShown) {
        if (templates->shownText() == templates->emptyText)
            faults << QStringLiteral("templates: says \"%1\" while they load").arg(templates->emptyText);
        else if (templates->shownText().isEmpty())
            loadingListFaults(QStringLiteral("templates"), templates, faults);
    }

    // The messages pane is built anew for each template, inside the tab's own frame.
    auto* messages = qobject_cast<KSUI::MessagesListWidget*>(page->messagesPane());
    if (messages && messages->isVisible()) {
        messagesPaneFaults(messages, title, faults);
        return;
    }
    auto* pane = qobject_cast<KSUI::ModelCardPane*>(page->panes()->currentWidget());
    if (!pane)
        return;
    const QString name = pane == page->actionsList() ? QStringLiteral("actions") : QStringLiteral("triggers");
    KSUI::EmptyAwareListWidget* list = pane->list();
    for (int row = 0; row < list->count(); ++row) {
        QWidget* card = list->itemWidget(list->item(row));
        KS::CKsModel* model = card && card->isVisible() ? cardModel(card) : nullptr;
        if (model && model->name() != title)
            faults << QStringLiteral("%1: a card of \"%2\" under the title \"%3\"")
                          .arg(name, model->name(), title);
    }
    if (list->count() > 0 || list->placeholderShown)
        return;
    if (list->shownText() == list->emptyText)
        faults << QStringLiteral("%1: says \"%2\" while they load").arg(name, list->emptyText);
    else if (list->shownText().isEmpty())
        loadingListFaults(name, list, faults);
}

// The replies of the satisfaction campaign of 28/02/2026: one entity, in a
// store the campaign of 31/01/2026 has not.
const char* const kFebruaryReplies =
    "OK\t1\t1\t<Replies><Columns><C Name=\"AId\" Idx=\"0\" Ferlon=\"1\"/><C Name=\"QId\" Idx=\"1\" "
    "Ferlon=\"1\"/><C Name=\"DateEnvoi\" Idx=\"2\" Ferlon=\"1\"/><C Name=\"DateEnvoiQst\" Idx=\"3\" "
    "Ferlon=\"1\"/><C Name=\"ValidationStatus\" Idx=\"4\" Ferlon=\"1\"/><C Name=\"EMail\" Idx=\"5\" "
    "Ferlon=\"1\"/><C Name=\"HasValidationRight\" Idx=\"6\" Ferlon=\"1\"/><C Name=\"Integrated\" "
    "Idx=\"7\" Ferlon=\"1\"/><C Name=\"Store\" Idx=\"8\" T=\"System.String\" U=\"4\"/></Columns>"
    "<Lines><L><V Idx=\"0\">821</V><V Idx=\"1\">831</V><V Idx=\"2\">2026-02-12T10:15:00</V><V "
    "Idx=\"3\">2026-02-10T08:00:00</V><V Idx=\"4\">0</V><V Idx=\"5\">jade.blanc@example.org</V><V "
    "Idx=\"6\">1</V><V Idx=\"8\">Toulouse</V></L></Lines><Entities><E ValidationStatus=\"0\" "
    "HasAnswers=\"1\"><Axes><A>Toulouse</A></Axes><List><AId>821</AId></List></E></Entities></Replies>";

constexpr int kJanuaryRows = 8;
constexpr int kFebruaryRows = 1;

// The statement date a request of the replies list asks for, as it is sent.
QString listedDate(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00");
}

// The texts of the page's shown labels outside its side panel.
QStringList pageTexts(KSUI::RepliesPage* page)
{
    QStringList texts;
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (label->isVisible() && !page->rightPanel()->isAncestorOf(label) && !label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

// The commands of the side panel that act on the replies.
QList<QWidget*> panelCommands(KSUI::PublicationRightPanel* panel)
{
    QList<QWidget*> commands{panel->statusSwitch(), panel->deleteButton()};
    for (QPushButton* button : panel->actionGroup()->findChildren<QPushButton*>())
        commands << button;
    return commands;
}

QString commandName(KSUI::PublicationRightPanel* panel, QWidget* command)
{
    return command == panel->statusSwitch() ? QStringLiteral("status switch")
                                            : command->property("text").toString();
}

// A shown command that is disabled must not look as when it acts: the panel's
// buttons are drawn on their colour, which a disabled one does not keep.
void disabledLookFaults(KSUI::PublicationRightPanel* panel, QWidget* page, QStringList& faults)
{
    for (QWidget* command : panelCommands(panel)) {
        if (!command->isVisibleTo(page) || command->isEnabledTo(page) || command == panel->statusSwitch())
            continue;
        const QColor enabled(command == panel->deleteButton() ? QStringLiteral("#ff0000")
                                                              : QStringLiteral("#20afd0"));
        const QImage image = command->grab().toImage();
        if (QColor(image.pixel(4, image.height() / 2)) == enabled)
            faults << QStringLiteral("panel: \"%1\" disabled, drawn as when enabled")
                          .arg(commandName(panel, command));
    }
}

// Where the side panel's parts are in the window.
QList<QRect> panelPlaces(KSUI::PublicationRightPanel* panel, QWidget* window)
{
    QList<QRect> places;
    const QList<QWidget*> parts{panel,
                                panel->lastPublicationLabel(),
                                panel->lastIntegrationLabel(),
                                panel->actionGroup(),
                                panel->actionsButton(),
                                panel->publicationsButton(),
                                panel->statusLabel()};
    for (QWidget* part : parts)
        places << QRect(part->mapTo(window, QPoint(0, 0)), part->size());
    return places;
}

QString unreachableText()
{
    return KS::unreachableServerText(QStringLiteral("demo-password"));
}

QString requestKey(const KSTest::ReceivedRequest& request)
{
    const QString rest = request.fields.mid(2).join(QLatin1Char(','));
    return rest.isEmpty() ? QString::number(request.code) : QString::number(request.code) + ' ' + rest;
}

// One look at the page a click asked for. The first look after the click finds
// it shown, whatever it still waits for, and so does every look while it
// loads. Gives whether the page, loading and shown, is to be looked at further.
bool clickedPageShown(KsMainWindow* window, QWidget* page, const QString& title, bool loading,
                      bool& firstLook, QStringList& faults)
{
    const bool shown = page && window->currentPage() == page && page->isVisible();
    if (firstLook && !shown)
        faults << QStringLiteral("the click did not show the %1 page at once").arg(title);
    firstLook = false;
    if (loading && !shown)
        faults << QStringLiteral("the window does not show the %1 page while it loads").arg(title);
    return loading && shown;
}

QPushButton* cardButton(KSUI::HomePage* home, qint64 projectId, const QString& text)
{
    for (auto* card : home->projectList()->findChildren<KSUI::ProjectWidget*>()) {
        if (!card->project() || card->project()->id() != projectId || !card->isVisible())
            continue;
        for (auto* button : card->findChildren<QPushButton*>()) {
            if (button->text() == text)
                return button;
        }
    }
    return nullptr;
}

QPushButton* publicationsButton(KSUI::HomePage* home, qint64 projectId)
{
    return cardButton(home, projectId, QStringLiteral("Publications"));
}

} // namespace

class TestSlowServerLists : public QObject
{
    Q_OBJECT
private slots:
    // A stand-in of each test's own: the rows change some of its replies.
    void init()
    {
        QString error;
        m_server = KSTest::StandInScript::startDemo(&error);
        QVERIFY2(m_server, qPrintable(error));
        KSTest::registerDemoInstance(m_server->url());
    }
    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
        CSessionManager::instance()->logout();
        KS::KsApplication::instance()->deleteDataVault();
        if (m_server)
            m_server->stop();
    }

    void homeWaitsVisiblyUntilItsListsAreRead_data()
    {
        QTest::addColumn<QByteArray>("notifications"); // the reply to 1108; empty: the demo's
        QTest::addColumn<int>("cards");
        // clang-format off
        QTest::newRow("two notifications") << QByteArray()                                        << 2;
        QTest::newRow("no notification")   << QByteArray("OK\t0\t<Notifications></Notifications>") << 0;
        // clang-format on
    }
    void homeWaitsVisiblyUntilItsListsAreRead()
    {
        QFETCH(QByteArray, notifications);
        QFETCH(int, cards);
        if (!notifications.isEmpty())
            m_server->script(1108, notifications);
        m_server->setReplyDelay(kServerDelayMs);
        openWindow();

        // Each list counts as read once the cache told it was updated.
        QPointer<KS::DataVault> watched;
        QObject listening; // ends the connections with this test
        bool projectsRead = false;
        bool notificationsRead = false;
        const QString name = dataTagName();
        bool savedLoading = false;
        Sampler sampler([&](QStringList& faults) {
            KS::DataVault* vault = KS::currentDataVault();
            auto* home = qobject_cast<KSUI::HomePage*>(m_window->page(KsMainWindow::Home));
            // From the login's end (it builds the cache) until both lists were read.
            if (!vault || (projectsRead && notificationsRead))
                return false;
            if (vault != watched) {
                watched = vault;
                // Connected at the first look after the login, seconds before the server answers.
                connect(vault, &KS::DataVault::projectListUpdated, &listening, [&] { projectsRead = true; });
                connect(vault, &KS::DataVault::notificationListUpdated, &listening,
                        [&] { notificationsRead = true; });
            }
            if (!home || m_window->currentPage() != home || !home->isVisible()) {
                faults << QStringLiteral("the window does not show Home while its lists load");
                return true;
            }
            if (!projectsRead) {
                KSUI::ProjectList* list = home->projectList();
                faults << spinnerFault(QStringLiteral("projects"), listSpinner(list),
                                       list->viewport()->geometry());
            }
            if (!notificationsRead)
                loadingListFaults(QStringLiteral("notifications"), home->notificationList(), faults);
            faults.removeAll(QString());
            if (!savedLoading && !projectsRead && !notificationsRead) {
                savedLoading = KSTest::saveScreenshot(m_window, QStringLiteral("slow_server/home_") + name +
                                                                    QStringLiteral("_loading"));
            }
            return true;
        });
        logOn();
        QTRY_VERIFY_WITH_TIMEOUT(projectsRead && notificationsRead, 30000);
        sampler.stop();
        QVERIFY2(sampler.faults.isEmpty(), qPrintable(sampler.faults.join(QStringLiteral("; "))));
        // The server took seconds: the window was looked at while it waited.
        QVERIFY(sampler.samples > 0);
        QVERIFY(savedLoading);

        auto* home = qobject_cast<KSUI::HomePage*>(m_window->page(KsMainWindow::Home));
        QTRY_COMPARE_WITH_TIMEOUT(home->projectList()->count(), 3, 10000);
        QCOMPARE(home->notificationList()->count(), cards);
        QVERIFY(!listSpinner(home->projectList())->isVisible());
        QVERIFY(!listSpinner(home->notificationList())->isVisible());
        // Read empty, the list says so.
        if (cards == 0)
            QVERIFY(listDrawsText(home->notificationList()));
        QVERIFY(KSTest::saveScreenshot(m_window, QStringLiteral("slow_server/home_") + name +
                                                     QStringLiteral("_loaded")));
    }

    void publicationsShowAtOnceAndReadOnce_data()
    {
        QTest::addColumn<qint64>("before");        // the project whose publications were seen first; 0: none
        QTest::addColumn<qint64>("project");       // the card clicked
        QTest::addColumn<bool>("noPublication");   // the project's models have none
        QTest::addColumn<QStringList>("requests"); // what the click asks, sorted
        // clang-format off
        QTest::newRow("first visit")        << qint64(0)   << qint64(101) << false << QStringList{"1097 201,1,0", "1097 202,1,0", "1122 101", "1124 0,0,201", "1124 0,0,202", "2"};
        QTest::newRow("another project")    << qint64(101) << qint64(102) << false << QStringList{"1097 203,1,0", "1122 102", "1124 0,0,203", "2"};
        QTest::newRow("same project again") << qint64(101) << qint64(101) << false << QStringList{};
        QTest::newRow("no publication")     << qint64(0)   << qint64(101) << true  << QStringList{"1097 201,1,0", "1097 202,1,0", "1122 101", "1124 0,0,201", "1124 0,0,202", "2"};
        // clang-format on
    }
    void publicationsShowAtOnceAndReadOnce()
    {
        QFETCH(qint64, before);
        QFETCH(qint64, project);
        QFETCH(bool, noPublication);
        QFETCH(QStringList, requests);
        if (noPublication) {
            for (const char* model : {"201", "202"})
                m_server->scriptFor(1124, QString::fromLatin1(model),
                                    KSTest::CannedReply::text("OK\t0\t<Publications></Publications>"));
        }
        KSUI::HomePage* home = homeRead();
        QVERIFY(home);
        KS::DataVault* vault = KS::KsApplication::instance()->dataVault();
        if (before) {
            QPushButton* first = publicationsButton(home, before);
            QVERIFY(first);
            QTest::mouseClick(first, Qt::LeftButton);
            auto* page = qobject_cast<KSUI::PublicationsPage*>(m_window->currentPage());
            QVERIFY(page);
            QTRY_VERIFY_WITH_TIMEOUT(!page->cards().empty() && vault->pendingCommands() == 0, 20000);
            m_window->onShowHome();
            QTRY_VERIFY_WITH_TIMEOUT(home->isVisible(), 5000);
        }
        QPushButton* button = publicationsButton(home, project);
        QVERIFY(button);
        m_server->clearLog();
        m_server->setReplyDelay(kServerDelayMs);

        // Loading until the server answered the publication lists the click asked for.
        const int lists = requests.filter(QRegularExpression(QStringLiteral("^1124 "))).size();
        auto read = [&] { return m_server->answeredOf(1124) >= lists; };
        const QString name = dataTagName();
        bool firstLook = true;
        bool savedLoading = false;
        Sampler sampler([&](QStringList& faults) {
            auto* page = qobject_cast<KSUI::PublicationsPage*>(m_window->page(KsMainWindow::Publications));
            const bool loading = !read();
            if (!clickedPageShown(m_window, page, QStringLiteral("Publications"), loading, firstLook, faults))
                return loading;
            faults << spinnerFault(QStringLiteral("page"), page->spinner(), page->rect());
            if (pageDrawsText(page))
                faults << QStringLiteral("page: a text is drawn while the publications load");
            faults.removeAll(QString());
            if (!savedLoading)
                savedLoading = KSTest::saveScreenshot(m_window, QStringLiteral("slow_server/publications_") +
                                                                    name + QStringLiteral("_loading"));
            return true;
        });
        QTest::mouseClick(button, Qt::LeftButton);
        auto* page = qobject_cast<KSUI::PublicationsPage*>(m_window->page(KsMainWindow::Publications));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(!firstLook && read(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!page->spinner()->isSpinning() && vault->pendingCommands() == 0, 30000);
        sampler.stop();
        QCoreApplication::processEvents();
        QVERIFY2(sampler.faults.isEmpty(), qPrintable(sampler.faults.join(QStringLiteral("; "))));
        QCOMPARE(m_window->currentPage(), page);

        // Each thing the page needs asked once, and nothing asked again once it shows them.
        QCOMPARE(vault->pendingCommands(), 0);
        QStringList asked;
        for (const KSTest::ReceivedRequest& request : m_server->requests())
            asked << requestKey(request);
        asked.sort();
        QCOMPARE(asked, requests);
        QCOMPARE(page->cards().empty(), noPublication);
        // Read empty, the page says so.
        if (noPublication)
            QVERIFY(pageDrawsText(page));
        if (!requests.isEmpty())
            QVERIFY(savedLoading);
        QVERIFY(KSTest::saveScreenshot(m_window, QStringLiteral("slow_server/publications_") + name +
                                                     QStringLiteral("_loaded")));
    }

    // The Templates page too shows at the click, its list waiting under its
    // spinner from the session check on, with no text, until its models are read.
    void templatesShowAtOnce()
    {
        KSUI::HomePage* home = homeRead();
        QVERIFY(home);
        KS::DataVault* vault = KS::KsApplication::instance()->dataVault();
        QPushButton* button = cardButton(home, 101, QStringLiteral("Templates"));
        QVERIFY(button);
        m_server->clearLog();
        m_server->setReplyDelay(kServerDelayMs);

        auto read = [&] { return m_server->answeredOf(1122) >= 1; };
        bool firstLook = true;
        bool savedLoading = false;
        Sampler sampler([&](QStringList& faults) {
            auto* page = qobject_cast<KSUI::TemplatesPage*>(m_window->page(KsMainWindow::Templates));
            const bool loading = !read();
            if (!clickedPageShown(m_window, page, QStringLiteral("Templates"), loading, firstLook, faults))
                return loading;
            loadingListFaults(QStringLiteral("templates"), page->templateList(), faults);
            faults.removeAll(QString());
            if (!savedLoading)
                savedLoading =
                    KSTest::saveScreenshot(m_window, QStringLiteral("slow_server/templates_loading"));
            return true;
        });
        QTest::mouseClick(button, Qt::LeftButton);
        auto* page = qobject_cast<KSUI::TemplatesPage*>(m_window->page(KsMainWindow::Templates));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(!firstLook && read(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(
            !listSpinner(page->templateList())->isSpinning() && vault->pendingCommands() == 0, 30000);
        sampler.stop();
        QCoreApplication::processEvents();
        QVERIFY2(sampler.faults.isEmpty(), qPrintable(sampler.faults.join(QStringLiteral("; "))));
        QVERIFY(savedLoading);
        QCOMPARE(m_window->currentPage(), page);
        QVERIFY(page->templateList()->count() > 0);
        QVERIFY(KSTest::saveScreenshot(m_window, QStringLiteral("slow_server/templates_loaded")));
    }

    // The Templates page through a project's templates, another template
    // clicked while its triggers show, then another project's templates, the
    // server answering slowly or, for the last page, stopped: at every look
    // the title and the panes belong to the page's own project and template,
    // no list says it is empty while it loads, and what could not be read
    // says the server cannot be reached.
    void templatesShowOnlyTheirOwnTemplate_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("serverStops"); // before the second project's page
        QTest::addColumn<bool>("detailsLost"); // the second project's template's details never answered
        // clang-format off
        QTest::newRow("english")                     << "en" << false << false;
        QTest::newRow("french")                      << "fr" << false << false;
        QTest::newRow("english then server stopped") << "en" << true  << false;
        QTest::newRow("french then server stopped")  << "fr" << true  << false;
        QTest::newRow("french then details lost")    << "fr" << false << true;
        // clang-format on
    }
    void templatesShowOnlyTheirOwnTemplate()
    {
        QFETCH(QString, language);
        QFETCH(bool, serverStops);
        QFETCH(bool, detailsLost);
        KSTest::SessionLanguage language_(language);
        KSTest::BoxCatcher boxes;
        KSUI::HomePage* home = homeRead();
        QVERIFY(home);
        KS::DataVault* vault = KS::KsApplication::instance()->dataVault();
        const QString templatesText = QCoreApplication::translate("KSUI::ProjectWidget", "Templates");
        QPushButton* button = cardButton(home, 101, templatesText);
        QVERIFY(button);
        m_server->setReplyDelay(kServerDelayMs);

        bool savedLoading = false;
        Sampler sampler([&](QStringList& faults) {
            auto* page = qobject_cast<KSUI::TemplatesPage*>(m_window->currentPage());
            if (!page || !page->isVisible())
                return false;
            templatesPageFaults(page, faults);
            faults.removeAll(QString());
            KSUI::EmptyAwareListWidget* triggers = page->triggersList()->list();
            if (!savedLoading && triggers->isVisible() && triggers->count() == 0 &&
                !triggers->placeholderShown)
                savedLoading =
                    KSTest::saveScreenshot(m_window, QStringLiteral("slow_server/templates_") +
                                                         dataTagName() + QStringLiteral("_loading"));
            return true;
        });
        auto paneRows = [](KSUI::ModelCardPane* pane) { return pane->list()->count(); };
        auto templateRow = [](KSUI::TemplatesPage* page, const QString& name) {
            for (int row = 0; row < page->templateList()->count(); ++row) {
                if (page->templateList()->item(row)->data(Qt::UserRole + 1).toString() == name)
                    return row;
            }
            return -1;
        };

        // The first template of "Customer survey", its four actions and its trigger.
        QTest::mouseClick(button, Qt::LeftButton);
        auto* page = qobject_cast<KSUI::TemplatesPage*>(m_window->page(KsMainWindow::Templates));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(paneRows(page->actionsList()) == 4 && paneRows(page->triggersList()) == 1 &&
                                     vault->pendingCommands() == 0,
                                 30000);
        QCOMPARE(page->titleLabel()->text(), QStringLiteral("Customer satisfaction 2026"));

        // Another template clicked while the triggers show.
        page->showTriggersPane();
        const int visits = templateRow(page, QStringLiteral("Store visits"));
        QVERIFY(visits >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(page->cardAt(visits), 10000);
        const QRect rect = page->templateList()->visualItemRect(page->templateList()->item(visits));
        QTest::mouseClick(page->templateList()->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(page->titleLabel()->text(), QStringLiteral("Store visits"));
        QTRY_VERIFY_WITH_TIMEOUT(paneRows(page->triggersList()) == 1 && paneRows(page->actionsList()) == 5 &&
                                     vault->pendingCommands() == 0,
                                 30000);
        QTRY_VERIFY_WITH_TIMEOUT(page->triggersList()->cardAt(0), 10000);
        QCOMPARE(page->triggersList()->cardAt(0)->trigger()->name(), QStringLiteral("Weekly visit report"));

        // The messages tab: "Store visits" has none, then the first template's three.
        auto messages = [page] { return qobject_cast<KSUI::MessagesListWidget*>(page->messagesPane()); };
        page->showMessagesPane();
        QTRY_VERIFY_WITH_TIMEOUT(messages() && messages()->isVisible(), 10000);
        QCOMPARE(messages()->list()->shownText(), messages()->list()->emptyText);
        const int satisfaction = templateRow(page, QStringLiteral("Customer satisfaction 2026"));
        QVERIFY(satisfaction >= 0);
        QTest::mouseClick(
            page->templateList()->viewport(), Qt::LeftButton, {},
            page->templateList()->visualItemRect(page->templateList()->item(satisfaction)).center());
        QCOMPARE(page->titleLabel()->text(), QStringLiteral("Customer satisfaction 2026"));
        QTRY_VERIFY_WITH_TIMEOUT(messages() && messages()->isVisible() && messages()->list()->count() == 3,
                                 10000);
        if (detailsLost)
            m_server->scriptFor(1097, QStringLiteral("203"), KSTest::CannedReply::close());

        // Home, then the templates of "Staff survey".
        if (serverStops)
            m_server->stop();
        m_window->onShowHome();
        QTRY_VERIFY_WITH_TIMEOUT(home->isVisible(), 5000);
        button = cardButton(home, 102, templatesText);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(m_window->currentPage(), page);
        if (serverStops) {
            // Its templates were never read: the list says why, and nothing waits for ever.
            QTRY_COMPARE_WITH_TIMEOUT(page->templateList()->shownText(), unreachableText(), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(!listSpinner(page->templateList())->isSpinning(), 10000);
            QVERIFY(page->titleLabel()->text().isEmpty());
            // The user is told once why.
            QTRY_VERIFY_WITH_TIMEOUT(!boxes.texts.isEmpty(), 10000);
            QVERIFY2(boxes.texts.join(QLatin1Char('\n')).contains(unreachableText()),
                     qPrintable(boxes.texts.join(QLatin1Char('\n'))));
            for (KSUI::ModelCardPane* pane : {static_cast<KSUI::ModelCardPane*>(page->actionsList()),
                                              static_cast<KSUI::ModelCardPane*>(page->triggersList())}) {
                QCOMPARE(paneRows(pane), 0);
                QVERIFY(!listSpinner(pane->list())->isSpinning());
            }
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(paneRows(page->triggersList()) == 1 &&
                                         paneRows(page->actionsList()) == 3 && vault->pendingCommands() == 0,
                                     30000);
            QCOMPARE(page->titleLabel()->text(), QStringLiteral("Staff survey 2026"));
            // Its messages, under the tab that stayed: none, or not read.
            QTRY_VERIFY_WITH_TIMEOUT(messages() && messages()->isVisible() && messages()->model() &&
                                         messages()->model()->id() == 203 &&
                                         !listSpinner(messages()->list())->isSpinning(),
                                     30000);
            QTRY_COMPARE_WITH_TIMEOUT(messages()->list()->shownText(),
                                      detailsLost ? unreachableText() : messages()->list()->emptyText, 10000);
        }
        sampler.stop();
        QCoreApplication::processEvents();
        QVERIFY2(sampler.faults.isEmpty(), qPrintable(sampler.faults.join(QStringLiteral("; "))));
        QVERIFY(sampler.samples > 0);
        QVERIFY(savedLoading);
        QVERIFY(KSTest::saveScreenshot(m_window, QStringLiteral("slow_server/templates_") + dataTagName()));
    }

    // A project's Templates or Publications page, or the Templates page's
    // actions pane, loading when the server stops, then the server back on the
    // same port: Home, then the same project's page again (through its card or
    // the Back button) reads what the failure left unread and shows it, with
    // no word of the server being unreachable.
    void pagesReadAgainWhatAFailureLeftUnread_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>(
            "list");                    // "templates", "actions" (the Templates page's pane), "publications"
        QTest::addColumn<int>("code");  // the request the server stops under
        QTest::addColumn<bool>("back"); // the page shown again by Back rather than by the card
        // clang-format off
        QTest::newRow("templates english")      << "en" << "templates"    << 1122 << false;
        QTest::newRow("templates french")       << "fr" << "templates"    << 1122 << false;
        QTest::newRow("templates french back")  << "fr" << "templates"    << 1122 << true;
        QTest::newRow("actions pane french")    << "fr" << "actions"      << 1123 << false;
        QTest::newRow("publications french")    << "fr" << "publications" << 1122 << false;
        // clang-format on
    }
    void pagesReadAgainWhatAFailureLeftUnread()
    {
        QFETCH(QString, language);
        QFETCH(QString, list);
        QFETCH(int, code);
        QFETCH(bool, back);
        KSTest::SessionLanguage language_(language);
        KSTest::BoxCatcher boxes;
        KSUI::HomePage* home = homeRead();
        QVERIFY(home);
        KS::DataVault* vault = KS::KsApplication::instance()->dataVault();
        const bool publications = list == QLatin1String("publications");
        const QString text =
            QCoreApplication::translate("KSUI::ProjectWidget", publications ? "Publications" : "Templates");
        // The list looked at: what it shows in place of its rows, and its rows.
        auto templatesList = [&]() -> KSUI::EmptyAwareListWidget* {
            auto* page = qobject_cast<KSUI::TemplatesPage*>(m_window->page(KsMainWindow::Templates));
            if (!page)
                return nullptr;
            return list == QLatin1String("actions") ? page->actionsList()->list() : page->templateList();
        };
        auto publicationsPage = [&] {
            return qobject_cast<KSUI::PublicationsPage*>(m_window->page(KsMainWindow::Publications));
        };
        auto shownText = [&]() -> QString {
            if (publications)
                return publicationsPage() ? publicationsPage()->shownText() : QStringLiteral("no page");
            return templatesList() ? templatesList()->shownText() : QStringLiteral("no page");
        };
        auto rows = [&]() -> int {
            if (publications)
                return publicationsPage() ? int(publicationsPage()->cards().size()) : 0;
            return templatesList() ? templatesList()->count() : 0;
        };

        // The server stops once the request was sent, also while a synchronous
        // request waits for it in a local loop.
        m_server->clearLog();
        m_server->setReplyDelay(kServerDelayMs);
        QTimer stopper;
        connect(&stopper, &QTimer::timeout, this, [&] {
            if (m_server->requestsOf(code).isEmpty())
                return;
            stopper.stop();
            m_server->stop();
        });
        stopper.start(5);
        QPushButton* button = cardButton(home, 101, text);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!stopper.isActive(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(vault->pendingCommands() == 0 && !shownText().isEmpty(), 30000);
        QCOMPARE(rows(), 0);
        QCOMPARE(shownText(), unreachableText());

        // Back on the same port.
        QString error;
        QVERIFY2(m_server->restart(&error), qPrintable(error));
        m_server->setReplyDelay(0);
        m_server->clearLog();
        m_window->onShowHome();
        QTRY_VERIFY_WITH_TIMEOUT(home->isVisible(), 5000);
        if (back) {
            m_window->onShowPrevious();
        } else {
            button = cardButton(home, 101, text);
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!m_server->requestsOf(code).isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(rows() > 0 && vault->pendingCommands() == 0, 20000);
        QCOMPARE(shownText(), QString());
        QVERIFY(KSTest::saveScreenshot(m_window, QStringLiteral("slow_server/read_again_") + dataTagName()));
    }

    // The Replies page of the satisfaction campaign on a server answering in
    // 1.3 s, clicked for from its publication card, then again after going
    // back: at every look while it loads the page shows with its spinner, no
    // placeholder value stands for the campaign's own, and the commands that
    // act on its replies are disabled; once read, they are enabled and the
    // values show.
    void repliesWaitVisiblyUntilRead_data()
    {
        QTest::addColumn<QString>("language");
        // clang-format off
        QTest::newRow("english") << "en";
        QTest::newRow("french")  << "fr";
        // clang-format on
    }
    void repliesWaitVisiblyUntilRead()
    {
        QFETCH(QString, language);
        KSTest::SessionLanguage language_(language);
        KSUI::HomePage* home = homeRead();
        QVERIFY(home);
        KS::DataVault* vault = KS::KsApplication::instance()->dataVault();
        m_window->onShowPublications(vault->projects().value(101));
        auto* publications = qobject_cast<KSUI::PublicationsPage*>(m_window->currentPage());
        QVERIFY(publications);
        KSUI::PublicationWidget* card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (KSUI::PublicationWidget* c : publications->cards()) {
                    if (c && !c->isRestitution() && c->model() && c->model()->id() == 201)
                        card = c;
                }
                return card && vault->pendingCommands() == 0 && !publications->isRefreshing() &&
                       publications->isEnabled();
            }(),
            20000);
        const int date = card->dateCombo()->findText(QStringLiteral("31/01/2026"));
        QVERIFY(date >= 0);
        card->dateCombo()->setCurrentIndex(date);
        const QString opened = QCoreApplication::translate("KSUI::PublicationRightPanel", "Opened");
        QVERIFY(language == QLatin1String("en") || opened != QLatin1String("Opened"));
        m_server->setReplyDelay(kRepliesDelayMs);

        QStringList visitFaults;
        for (const char* visitName : {"first", "second"}) {
            const QString visit = QString::fromLatin1(visitName);
            m_server->clearLog();
            auto read = [&] { return m_server->answeredOf(1040) >= 1; };
            bool firstLook = true;
            bool savedLoading = false;
            QList<QRect> loadingPlaces;
            Sampler sampler([&](QStringList& faults) {
                auto* page = qobject_cast<KSUI::RepliesPage*>(m_window->page(KsMainWindow::Replies));
                const bool loading = !read();
                if (!clickedPageShown(m_window, page, QStringLiteral("Replies"), loading, firstLook, faults))
                    return loading;
                faults << spinnerFault(QStringLiteral("page"), page->spinner(), page->rect());
                KSUI::PublicationRightPanel* panel = page->rightPanel();
                disabledLookFaults(panel, page, faults);
                if (loadingPlaces.isEmpty() && panel->isVisible())
                    loadingPlaces = panelPlaces(panel, m_window);
                for (QLabel* label :
                     {panel->lastIntegrationLabel(), panel->statusLabel(), panel->lastPublicationLabel()}) {
                    const QString shown = label->isVisible() ? label->text() : QString();
                    if (shown.contains(QLatin1String("N/A")) || shown.contains(opened))
                        faults << QStringLiteral("panel: \"%1\" shown while loading").arg(shown);
                }
                QList<QWidget*> commands{panel->integrateButton(), panel->statusSwitch(),
                                         panel->deleteButton()};
                for (QPushButton* button : panel->actionGroup()->findChildren<QPushButton*>())
                    commands << button;
                // Enabled on the page: the window itself may be disabled for a moment.
                for (QWidget* command : commands) {
                    if (command->isVisibleTo(page) && command->isEnabledTo(page))
                        faults << QStringLiteral("panel: \"%1\" enabled while loading")
                                      .arg(command == panel->statusSwitch()
                                               ? QStringLiteral("status switch")
                                               : command->property("text").toString());
                }
                faults.removeAll(QString());
                if (!savedLoading)
                    savedLoading = KSTest::saveScreenshot(m_window, QStringLiteral("slow_server/replies_") +
                                                                        dataTagName() + QLatin1Char('_') +
                                                                        visit + QStringLiteral("_loading"));
                return true;
            });
            card->kindButton()->click();
            auto* page = qobject_cast<KSUI::RepliesPage*>(m_window->page(KsMainWindow::Replies));
            QVERIFY(page);
            QTRY_VERIFY_WITH_TIMEOUT(!firstLook && read(), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(!page->isRefreshing() && vault->pendingCommands() == 0, 30000);
            sampler.stop();
            QCoreApplication::processEvents();
            for (const QString& fault : qAsConst(sampler.faults))
                visitFaults << visit + QStringLiteral(" visit: ") + fault;
            if (!savedLoading)
                visitFaults << visit + QStringLiteral(" visit: the page was never seen loading");
            QCOMPARE(m_window->currentPage(), page);

            // Read: the values and the commands are the campaign's.
            KSUI::PublicationRightPanel* panel = page->rightPanel();
            QVERIFY(!page->spinner()->isSpinning());
            QCOMPARE(page->proxy()->rowCount(), 8);
            QVERIFY(panel->isVisible());
            QVERIFY2(panel->statusLabel()->text().contains(opened), qPrintable(panel->statusLabel()->text()));
            QVERIFY(!panel->lastIntegrationLabel()->text().isEmpty());
            QVERIFY(panel->statusSwitch()->isVisible() && panel->statusSwitch()->isEnabled());
            for (QPushButton* button : panel->actionGroup()->findChildren<QPushButton*>()) {
                if (button != panel->integrateButton())
                    QVERIFY2(button->isEnabled(), qPrintable(button->text()));
            }
            // The values read are laid out whole, not in the width their blank left them.
            QTRY_VERIFY2(panel->lastIntegrationLabel()->width() > 150,
                         qPrintable(QString::number(panel->lastIntegrationLabel()->width())));
            // Nothing on the panel moved when its values came.
            QVERIFY(!loadingPlaces.isEmpty());
            const QList<QRect> loadedPlaces = panelPlaces(panel, m_window);
            for (int part = 0; part < loadedPlaces.size(); ++part) {
                if (loadedPlaces[part].topLeft() != loadingPlaces[part].topLeft() ||
                    (part == 0 && loadedPlaces[part] != loadingPlaces[part]))
                    visitFaults << visit +
                                       QStringLiteral(" visit: panel part %1 at %2,%3 %4x%5 while loading, "
                                                      "%6,%7 %8x%9 loaded")
                                           .arg(part)
                                           .arg(loadingPlaces[part].x())
                                           .arg(loadingPlaces[part].y())
                                           .arg(loadingPlaces[part].width())
                                           .arg(loadingPlaces[part].height())
                                           .arg(loadedPlaces[part].x())
                                           .arg(loadedPlaces[part].y())
                                           .arg(loadedPlaces[part].width())
                                           .arg(loadedPlaces[part].height());
            }
            QStringList lookFaults;
            disabledLookFaults(panel, page, lookFaults);
            for (const QString& fault : qAsConst(lookFaults))
                visitFaults << visit + QStringLiteral(" visit, read: ") + fault;
            QVERIFY(KSTest::saveScreenshot(m_window, QStringLiteral("slow_server/replies_") + dataTagName() +
                                                         QLatin1Char('_') + visit +
                                                         QStringLiteral("_loaded")));

            // Back to the publications, whose card opens the page again.
            m_window->onShowPrevious();
            QTRY_VERIFY_WITH_TIMEOUT(publications->isVisible(), 5000);
            QVERIFY(card->isVisible());
        }
        QVERIFY2(visitFaults.isEmpty(), qPrintable(visitFaults.join(QStringLiteral("; "))));
    }

    // A campaign picked, or handed over by the window, while the page reads
    // another one on a slow server: the answer for the campaign no longer
    // shown is dropped, the shown one is read and shows with its panel, and no
    // look finds one campaign's rows under another's date.
    void repliesShowThePickedCampaign_data()
    {
        QTest::addColumn<int>("code");     // the request under way when the second campaign comes
        QTest::addColumn<QString>("road"); // how it comes: "combo" (picked), "window" (handed over)
        // clang-format off
        QTest::newRow("picked while the session is checked")        << 2    << "combo";
        QTest::newRow("picked while the list is read")              << 1040 << "combo";
        QTest::newRow("picked while the dates are read")            << 1124 << "combo";
        QTest::newRow("shown by the window while the list is read") << 1040 << "window";
        // clang-format on
    }
    void repliesShowThePickedCampaign()
    {
        QFETCH(int, code);
        QFETCH(QString, road);
        const QDate january(2026, 1, 31);
        const QDate february(2026, 2, 28);
        m_server->scriptFor(1040, listedDate(february), KSTest::CannedReply::text(kFebruaryReplies));
        KSUI::HomePage* home = homeRead();
        QVERIFY(home);
        KS::DataVault* vault = KS::KsApplication::instance()->dataVault();
        KS::CKsProject* project = vault->projects().value(101);
        QVERIFY(project);
        KSUI::RepliesPage* page = KSTest::showCampaignReplies(*m_window, vault, project);
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(page->proxy()->rowCount() == kJanuaryRows && !page->isRefreshing() &&
                                     vault->pendingCommands() == 0,
                                 20000);
        // Campaigns are looked up anew: a reload hands over new objects.
        auto campaign = [&](const QDate& date) -> KS::CKsPublication* {
            KS::CKsModel* model = project->models().value(201);
            return model ? model->findCampaign({201, date}) : nullptr;
        };
        auto pick = [&](const QDate& date) {
            KSUI::HorizontalPaddingComboBox* combo = page->rightCombo();
            const int index = combo->findText(date.toString(QStringLiteral("dd/MM/yyyy")));
            QVERIFY(index >= 0);
            combo->setCurrentIndex(index);
            emit combo->activated(index);
        };

        m_server->clearLog();
        m_server->setReplyDelay(kRepliesDelayMs);
        // January comes back as soon as the server has February's request.
        bool back = false;
        QTimer picker;
        connect(&picker, &QTimer::timeout, this, [&] {
            if (m_server->requestsOf(code).isEmpty())
                return;
            picker.stop();
            back = true;
            if (road == QLatin1String("combo"))
                pick(january);
            else
                m_window->onShowReplies(campaign(january));
        });
        picker.start(5);
        Sampler sampler([&](QStringList& faults) {
            KS::CKsPublication* shown = page->shownPublication();
            const int rows = page->proxy()->rowCount();
            if (shown && shown->statementDate == january && rows == kFebruaryRows)
                faults << QStringLiteral("the rows of 28/02/2026 under 31/01/2026");
            if (shown && shown->statementDate == february && rows == kJanuaryRows)
                faults << QStringLiteral("the rows of 31/01/2026 under 28/02/2026");
            return true;
        });
        pick(february);
        QTRY_VERIFY_WITH_TIMEOUT(back && !page->isRefreshing() && !page->spinner()->isSpinning() &&
                                     vault->pendingCommands() == 0,
                                 30000);
        sampler.stop();
        QCoreApplication::processEvents();
        QVERIFY2(sampler.faults.isEmpty(), qPrintable(sampler.faults.join(QStringLiteral("; "))));

        // The shown campaign was read after the other's, and shows whole.
        QCOMPARE(m_window->currentPage(), page);
        QVERIFY(page->shownPublication());
        QCOMPARE(page->shownPublication()->statementDate, january);
        QCOMPARE(page->rightCombo()->currentText(), QStringLiteral("31/01/2026"));
        const QList<KSTest::ReceivedRequest> lists = m_server->requestsOf(1040);
        QVERIFY(!lists.isEmpty());
        QVERIFY2(lists.last().fields.contains(listedDate(january)),
                 qPrintable(lists.last().fields.join(QLatin1Char(','))));
        QCOMPARE(page->proxy()->rowCount(), kJanuaryRows);
        KSUI::PublicationRightPanel* panel = page->rightPanel();
        QVERIFY(!panel->isWaiting());
        QVERIFY(panel->statusSwitch()->isVisible() && panel->statusSwitch()->isEnabled());
        QVERIFY2(panel->statusLabel()->text().contains(QLatin1String("Opened")),
                 qPrintable(panel->statusLabel()->text()));
        for (QPushButton* button : panel->actionGroup()->findChildren<QPushButton*>()) {
            if (button != panel->integrateButton())
                QVERIFY2(button->isEnabled(), qPrintable(button->text()));
        }
    }

    // The list of a campaign not read, the first time or again: the page says
    // why in the session's language, shows no row of an earlier read, and its
    // commands look disabled; the next reload reads it and the words go.
    void repliesSayWhatFailed_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("readBefore"); // the campaign's rows were read once before
        QTest::addColumn<bool>("refused");    // the server refuses the list; otherwise it stops under it
        // clang-format off
        QTest::newRow("unreachable first read english") << "en" << false << false;
        QTest::newRow("unreachable first read french")  << "fr" << false << false;
        QTest::newRow("unreachable read again french")  << "fr" << true  << false;
        QTest::newRow("refused english")                << "en" << false << true;
        QTest::newRow("refused read again french")      << "fr" << true  << true;
        // clang-format on
    }
    void repliesSayWhatFailed()
    {
        QFETCH(QString, language);
        QFETCH(bool, readBefore);
        QFETCH(bool, refused);
        KSTest::SessionLanguage language_(language);
        KSTest::BoxCatcher boxes;
        const QDate january(2026, 1, 31);
        KSUI::HomePage* home = homeRead();
        QVERIFY(home);
        KS::DataVault* vault = KS::KsApplication::instance()->dataVault();
        KS::CKsProject* project = vault->projects().value(101);
        QVERIFY(project);
        KSUI::RepliesPage* page = nullptr;
        if (readBefore) {
            page = KSTest::showCampaignReplies(*m_window, vault, project);
            QVERIFY(page);
            QTRY_VERIFY_WITH_TIMEOUT(page->proxy()->rowCount() == kJanuaryRows && !page->isRefreshing() &&
                                         vault->pendingCommands() == 0,
                                     20000);
        }

        m_server->clearLog();
        QTimer stopper;
        if (refused) {
            m_server->scriptFor(1040, listedDate(january),
                                KSTest::CannedReply::text("ERR\t1005\tModel locked"));
        } else {
            // The server stops once the request was sent, while the page waits for it.
            m_server->setReplyDelay(kServerDelayMs);
            connect(&stopper, &QTimer::timeout, this, [&] {
                if (m_server->requestsOf(1040).isEmpty())
                    return;
                stopper.stop();
                m_server->stop();
            });
            stopper.start(5);
        }
        if (readBefore)
            emit m_window->banner()->refreshRequest();
        else
            page = KSTest::showCampaignReplies(*m_window, vault, project);
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(!m_server->requestsOf(1040).isEmpty() && !stopper.isActive() &&
                                     !page->isRefreshing() && !page->spinner()->isSpinning() &&
                                     vault->pendingCommands() == 0,
                                 30000);
        QCoreApplication::processEvents();
        // A refusal has its box; the page says what it means for the list.
        if (refused)
            QVERIFY2(boxes.texts.join(QLatin1Char('\n')).contains(QLatin1String("Model locked")),
                     qPrintable(boxes.texts.join(QLatin1Char('\n'))));

        // Said on the page, where the rows would be; none of an earlier read.
        const QString said =
            refused ? QCoreApplication::translate("KSUI::RepliesPage",
                                                  "The replies of this campaign could not be read.")
                    : unreachableText();
        const QString english =
            refused ? QStringLiteral("The replies of this campaign could not be read.")
                    : QStringLiteral("The server of instance demo-password cannot be reached.");
        QCOMPARE(said == english, language == QLatin1String("en"));
        QVERIFY2(pageTexts(page).contains(said), qPrintable(pageTexts(page).join(QLatin1Char('|'))));
        KSUI::CursorAwareTableView* table = page->table();
        QVERIFY(drawsText(table->viewport(), QRect(0, 0, table->viewport()->width(), 60)));
        QCOMPARE(page->proxy()->rowCount(), 0);
        // The panel shows no value it did not read, and its commands wait, looking so.
        KSUI::PublicationRightPanel* panel = page->rightPanel();
        QVERIFY(panel->isVisible());
        QVERIFY(panel->isWaiting());
        QStringList faults;
        for (QWidget* command : panelCommands(panel)) {
            if (command->isVisibleTo(page) && command->isEnabledTo(page))
                faults << QStringLiteral("\"%1\" enabled").arg(commandName(panel, command));
        }
        disabledLookFaults(panel, page, faults);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        QVERIFY(KSTest::saveScreenshot(m_window, QStringLiteral("slow_server/replies_") + dataTagName()));

        // Read again once the server answers: the rows, and no word of the failure.
        if (refused) {
            m_server->scriptFor(1040, listedDate(january), QList<KSTest::CannedReply>());
        } else {
            QString error;
            QVERIFY2(m_server->restart(&error), qPrintable(error));
        }
        m_server->setReplyDelay(0);
        emit m_window->banner()->refreshRequest();
        QTRY_VERIFY_WITH_TIMEOUT(page->proxy()->rowCount() == kJanuaryRows && !page->isRefreshing() &&
                                     vault->pendingCommands() == 0,
                                 20000);
        QVERIFY2(!pageTexts(page).contains(said), qPrintable(pageTexts(page).join(QLatin1Char('|'))));
        QVERIFY(!panel->isWaiting());
    }

private:
    // A window opened and logged on as the manager, its Home's projects read.
    KSUI::HomePage* homeRead()
    {
        openWindow();
        logOn();
        auto* home = qobject_cast<KSUI::HomePage*>(m_window->page(KsMainWindow::Home));
        KS::DataVault* vault = KS::KsApplication::instance()->dataVault();
        const bool read =
            home && vault &&
            QTest::qWaitFor(
                [&] { return home->projectList()->count() == 3 && vault->pendingCommands() == 0; }, 20000);
        return read ? home : nullptr;
    }

    void openWindow()
    {
        m_window = new KsMainWindow(nullptr);
        KS::KsApplication::instance()->registerWindow(m_window);
        QVERIFY(KSTest::showAtDesktopSize(*m_window));
    }

    // Through the login page, as the user does; returns once the login ended.
    void logOn()
    {
        KSUI::LoginPage* login = m_window->loginPage();
        login->setCurrentInstance(QStringLiteral("demo-password"));
        login->loginCombo()->setCurrentText(QStringLiteral("manager"));
        login->passwordField()->setText(QStringLiteral("manager"));
        int loggedIn = 0;
        connect(m_window, &KsMainWindow::loginSuccess, this, [&loggedIn] { ++loggedIn; });
        login->connectButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(loggedIn, 1, 30000);
        disconnect(m_window, &KsMainWindow::loginSuccess, this, nullptr);
    }

    static QString dataTagName()
    {
        return QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    }

    std::unique_ptr<KSTest::StandInServer> m_server;
    KsMainWindow* m_window = nullptr;
};

KS_TEST_CUSTOM_MAIN
{
    return KSTest::execAsProgram<TestSlowServerLists>(argc, argv, KSTest::ProgramLook::Plain);
}

#include "tst_slow_server_lists.moc"
