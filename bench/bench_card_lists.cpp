// Lists of cards filled from a data vault holding N projects and N
// notifications: the home page's two lists and the projects page; the action,
// trigger and message lists of a model of N of each; the templates list and the
// publications mosaic of a project of N models with a campaign each; and the
// people of an entity of N users. Each from the fill to the first paint of the
// shown page, its pending layout done and the cards of the rows in view made.
// Argument: N.
#include "actions/lists/actions_list_widget.h"
#include "actions/lists/triggers_list_widget.h"
#include "admin/messages/messages_list_widget.h"
#include "admin/users/user_list_widget.h"
#include "app/pages/home_lists.h"
#include "app/pages/home_page.h"
#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"
#include "model/action/ks_action.h"
#include "model/group/groups.h"
#include "model/message/ks_message.h"
#include "model/model/ks_model.h"
#include "model/notification/notification.h"
#include "model/project/ks_project.h"
#include "model/publication/ks_publication.h"
#include "model/trigger/ks_trigger.h"
#include "model/vault/data_vault.h"
#include "pages/pages.h"
#include "pages/projects/project_list_page.h"
#include "pages/publications/publication_widget.h"
#include "pages/publications/publications_page.h"
#include "pages/templates/templates_page.h"
#include "protocol/session/session_manager.h"
#include "protocol/user/ks_user.h"
#include "ui/kit/widgets/empty_aware_list_widget.h"

#include <QApplication>
#include <QDateTime>
#include <QListWidget>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A vault of its own, out of any session: nothing is sent, the lists fill from
// its maps when it says they were updated.
KS::DataVault* vaultWith(int projects)
{
    // Callers don't delete this vault: it stays in place until KS::destroyDataVault at the end of
    // each benchmark, and homeList even drops the returned pointer.
    KS::DataVault* vault = KS::createDataVault(nullptr, nullptr);
    for (int i = 0; i < projects; ++i) {
        // Stepping the names by 7919, which shares no factor with 1000 or 10,000, gives each
        // number below N exactly once: with N = 1000 the first names are 0, 919 and 838. Another N
        // must not be a multiple of 7919, or every name would be "Project 0".
        const KS::KsId id = 1000 + i;
        // Names out of order, so that the lists sort.
        vault->projects().insert(
            id, new KS::CKsProject(id, QStringLiteral("Project %1").arg((i * 7919) % projects),
                                   QStringLiteral("Description of project %1").arg(i), QImage(), 1 + i % 16));
    }
    // Notifications are keyed from 5000, so with 10,000 of each kind their ids overlap those of
    // the projects. The two kinds live in separate maps, so neither replaces the other.
    for (int i = 0; i < projects; ++i) {
        const KS::KsId id = 5000 + i;
        KS::CSAXElement element(QString(), QStringLiteral("Notification"));
        // Appends one text node to the element, which takes the node over through the move. The
        // lambda holds the element by reference, so it must not outlive this pass of the loop.
        const auto child = [&element](const QString& name, const QString& text) {
            auto node = std::make_unique<KS::CSAXElement>(QString(), name);
            node->setText(text);
            element.appendChild(std::move(node));
        };
        child(KS::XmlName::Id, QString::number(id));
        child(KS::XmlName::ModelName, QStringLiteral("Model %1").arg(i));
        // Creation times lie one minute apart in UTC, so no two are equal: i = 90 gives 01:30 on 1
        // January 2026, and 10,000 notifications span just under seven days.
        child(KS::XmlName::CreateTimeStamp,
              QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(i * 60).toString(Qt::ISODate));
        auto* notification = new KS::CKsNotification(id);
        // The fields are read from an XML element instead of being set one by one, so all three
        // children must be in place before this call.
        notification->readXml(element);
        vault->notifications().insert(id, notification);
    }
    return vault;
}

// Handling one event may post others, such as a paint after a layout, so three rounds are run. The
// number is fixed: this does not wait for a condition, and work started by a longer timer is not
// covered.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// One of the home page's lists filled from the cache, as the page's refresh fills it.
template <typename Fill> void homeList(benchmark::State& state, Fill fill)
{
    // The fill gets the page and returns the list it filled, so the same timing and checks serve
    // both lists.
    const int n = int(state.range(0));
    vaultWith(n);
    for (auto _ : state) {
        // The page is built, shown and settled with the clock stopped. Without the settle, events
        // left by the first show would be counted in the fill.
        state.PauseTiming();
        auto page = std::make_unique<KSUI::HomePage>();
        page->resize(1400, 900);
        page->show();
        settle();
        state.ResumeTiming();
        QListWidget* list = fill(*page);
        // repaint() paints at once instead of queuing an update, and settle() then runs what the
        // fill and the paint left pending. Both belong to the measured time.
        page->repaint();
        settle();
        state.PauseTiming();
        // A fill that did nothing would look very fast, so the row count is compared with N. The
        // card of the first row is tested apart, because a row can exist without a widget.
        if (list->count() != n)
            state.SkipWithError("the home list misses rows");
        if (!list->itemWidget(list->item(0)))
            state.SkipWithError("the first row shows no card");
        // The page is destroyed and its last events handled off the clock, so that tearing down N
        // rows is not charged to the fill.
        page.reset();
        settle();
        // This pairs with the PauseTiming above: each pass ends with the clock running, and the
        // library itself stops it after the last one.
        state.ResumeTiming();
    }
    // Each page was reset inside the loop, so none is left when the vault goes. Keep this order if
    // a page is ever kept across passes.
    KS::destroyDataVault();
}

// Calls refresh on the list itself, whereas projectsPage goes through the vault's signal.
void homeProjects(benchmark::State& state)
{
    homeList(state, [](KSUI::HomePage& page) -> QListWidget* {
        page.projectList()->refresh(false);
        return page.projectList();
    });
}

// The vault holds the projects as well, but only the notification list is refreshed on the clock.
void homeNotifications(benchmark::State& state)
{
    homeList(state, [](KSUI::HomePage& page) -> QListWidget* {
        page.notificationList()->refresh(false);
        return page.notificationList();
    });
}

void projectsPage(benchmark::State& state)
{
    const int n = int(state.range(0));
    KS::DataVault* vault = vaultWith(n);
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<KSUI::ProjectListPage>();
        page->resize(1400, 900);
        page->show();
        settle();
        state.ResumeTiming();
        // The benchmark emits the vault's own signal to start the fill. Directly connected slots
        // run before the emit returns, so rows added that way exist when repaint() is called.
        emit vault->projectListUpdated();
        page->repaint();
        settle();
        state.PauseTiming();
        if (page->cardList()->count() != n)
            state.SkipWithError("the projects page misses projects");
        if (!page->cardList()->itemWidget(page->cardList()->item(0)))
            state.SkipWithError("the first row shows no card");
        page.reset();
        settle();
        state.ResumeTiming();
    }
    KS::destroyDataVault();
}

// A project with one model holding n actions, n triggers and n messages.
struct ModelItems
{
    std::unique_ptr<KS::CKsProject> project = std::make_unique<KS::CKsProject>(7);
    KS::CKsModel* model = new KS::CKsModel(201);
    // The links go both ways: the project's map holds the model under 201, and the model carries
    // the project's id and pointer. Actions, triggers and messages point back to the model in the
    // same manner.
    explicit ModelItems(int n)
    {
        project->setName(QStringLiteral("Survey"));
        model->setName(QStringLiteral("Sales"));
        model->setProjectId(7);
        model->setProject(project.get());
        project->models().insert(201, model);
        for (int i = 0; i < n; ++i) {
            // Ids start at 10000 for actions, 30000 for triggers and 50000 for messages, so the
            // three ranges stay apart up to 20,000 items of each. The first argument alternates
            // between 0 and 1 here, while the triggers all get 0.
            KS::CKsAction* action = KS::CKsAction::create(i % 2, 10000 + i);
            action->setName(QStringLiteral("Action %1").arg((i * 7919) % n));
            action->setModel(model);
            action->setModelId(201);
            model->actions().insert(10000 + i, action);
            KS::CKsTrigger* trigger = KS::CKsTrigger::create(0, 30000 + i);
            trigger->setName(QStringLiteral("Trigger %1").arg((i * 7919) % n));
            trigger->setModel(model);
            trigger->setModelId(201);
            model->triggers().insert(30000 + i, trigger);
            auto* message = new KS::CKsMessage(50000 + i);
            message->setName(QStringLiteral("Message %1").arg((i * 7919) % n));
            message->setSubject(QStringLiteral("Subject %1").arg(i));
            message->setModel(model);
            model->messages().insert(50000 + i, message);
        }
    }
    // A destructor's body runs before the members are destroyed, so the map is emptied while the
    // project still exists.
    ~ModelItems() { project->models().clear(); }
};

// A pane of a model's cards, shown, filled by `fill`.
template <typename Pane, typename Fill> void modelPane(benchmark::State& state, Fill fill)
{
    // Pane must offer list() with count(), item() and itemWidget(). The items are built once,
    // outside the loop, and outlive every pane, since each pane is reset before its pass ends.
    const int n = int(state.range(0));
    ModelItems items(n);
    for (auto _ : state) {
        state.PauseTiming();
        auto pane = std::make_unique<Pane>();
        pane->resize(900, 900);
        pane->show();
        settle();
        state.ResumeTiming();
        // Whatever the fill does is timed, including handing the model to the pane and not just
        // the signal that follows.
        fill(*pane, items);
        pane->repaint();
        settle();
        state.PauseTiming();
        if (pane->list()->count() != n)
            state.SkipWithError("the pane misses cards");
        if (!pane->list()->itemWidget(pane->list()->item(0)))
            state.SkipWithError("the first row shows no card");
        pane.reset();
        settle();
        state.ResumeTiming();
    }
}

// The pane gets its model before the signal is emitted; in the other order the signal would come
// while the pane does not know the model yet.
void actionsPane(benchmark::State& state)
{
    modelPane<KSUI::ActionsListWidget>(state, [](KSUI::ActionsListWidget& pane, ModelItems& items) {
        pane.setProjectModel(items.project.get(), items.model);
        emit items.model->actionListUpdated();
    });
}

// Same sequence as actionsPane, with the model's trigger signal.
void triggersPane(benchmark::State& state)
{
    modelPane<KSUI::TriggersListWidget>(state, [](KSUI::TriggersListWidget& pane, ModelItems& items) {
        pane.setProjectModel(items.project.get(), items.model);
        emit items.model->triggerListUpdated();
    });
}

// No signal is emitted here, so setModel alone has to fill the list for the count check in
// modelPane to pass.
void messagesList(benchmark::State& state)
{
    modelPane<KSUI::MessagesListWidget>(
        state, [](KSUI::MessagesListWidget& pane, ModelItems& items) { pane.setModel(items.model); });
}

// A vault holding one project of n models, each with its details and one campaign.
KS::CKsProject* vaultWithModels(int n)
{
    KS::DataVault* vault = KS::createDataVault(nullptr, nullptr);
    auto* project = new KS::CKsProject(7, QStringLiteral("Survey"), QString(), QImage(), 1);
    vault->projects().insert(7, project);
    for (int i = 0; i < n; ++i) {
        // Models are numbered from 100000 and campaigns from 200000, which keeps them apart up to
        // 100,000 models.
        const KS::KsId id = 100000 + i;
        auto* model = new KS::CKsModel(id);
        model->setName(QStringLiteral("Model %1").arg((i * 7919) % n));
        model->setDescription(QStringLiteral("Description of model %1").arg(i));
        model->setProjectId(7);
        model->setProject(project);
        model->setDetailsLoaded(true);
        auto* campaign = new KS::CKsPublication(200000 + i);
        campaign->modelId = id;
        // Dates repeat after 300 days: i = 299 falls on 27 October 2026 and i = 300 is back on 1
        // January. nbReponse runs from 0 to 9 against an nbQstSent of 10, so no campaign reaches
        // its full count.
        campaign->statementDate = QDate(2026, 1, 1).addDays(i % 300);
        campaign->nbQstSent = 10;
        campaign->nbReponse = i % 10;
        model->publications().insert(campaign->id(), campaign);
        // Must follow the insert, so that the rebuilt lists can take in the new campaign.
        model->rebuildPublicationLists();
        project->models().insert(id, model);
    }
    return project;
}

void templatesPage(benchmark::State& state)
{
    const int n = int(state.range(0));
    KS::CKsProject* project = vaultWithModels(n);
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<KSUI::TemplatesPage>();
        page->resize(1400, 900);
        page->show();
        // The project is chosen with the clock stopped, so whatever the page does in answer is
        // settled beforehand. The measured part begins at the modelListUpdated signal.
        page->setCurrentProject(project);
        settle();
        state.ResumeTiming();
        emit project->modelListUpdated(false);
        page->repaint();
        settle();
        state.PauseTiming();
        if (page->templateList()->count() != n)
            state.SkipWithError("the templates list misses models");
        if (!page->templateList()->itemWidget(page->templateList()->item(0)))
            state.SkipWithError("the first row shows no card");
        page.reset();
        settle();
        state.ResumeTiming();
    }
    KS::destroyDataVault();
}

// Follows the steps of templatesPage, but checks the page's own cards instead of list items.
void publicationsPage(benchmark::State& state)
{
    const int n = int(state.range(0));
    KS::CKsProject* project = vaultWithModels(n);
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<KSUI::PublicationsPage>();
        page->resize(1400, 900);
        page->show();
        page->setCurrentProject(project);
        settle();
        state.ResumeTiming();
        emit project->modelListUpdated(false);
        page->repaint();
        settle();
        state.PauseTiming();
        if (int(page->cards().size()) != n)
            state.SkipWithError("the mosaic misses cards");
        // A card is visible only if its parents are shown too, so this test also depends on the
        // page->show() above. The null test comes first because an entry may hold no card.
        if (!page->cards().front() || !page->cards().front()->isVisible())
            state.SkipWithError("the first card is not shown");
        page.reset();
        settle();
        state.ResumeTiming();
    }
    KS::destroyDataVault();
}

// The people of an entity: n addresses under five roles, each a user of the session.
void entityUsers(benchmark::State& state)
{
    const int n = int(state.range(0));
    KS::CKsUserList users;
    KS::CKsChatUserList entity;
    // One plain 60 x 60 image serves all users, so no time goes into producing different photos.
    QImage photo(60, 60, QImage::Format_RGB32);
    photo.fill(QColor(QStringLiteral("#4080c0")));
    for (int i = 0; i < n; ++i) {
        const QString address = QStringLiteral("user%1@example.org").arg(i);
        KS::CKsUser user;
        user.setLogin(QStringLiteral("user%1").arg(i));
        user.setEMail(address);
        user.setPhoto(photo);
        users.users.append(user);
        // The role number runs from 0 to 4 in turn, so 1000 people make five groups of 200. The
        // address is the same string as the user's e-mail, which ties the two lists together.
        entity.users.push_back(KS::ChatUser{address, i % 5});
    }
    // Done before a list is built, so the session already has every user when addUsers runs.
    CSessionManager::instance()->setUsers(users);
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<KSUI::UserListWidget>();
        list->resize(300, 900);
        list->show();
        settle();
        state.ResumeTiming();
        list->addUsers(entity);
        list->repaint();
        settle();
        state.PauseTiming();
        // People are children of the top-level items, so the rows are summed over the groups;
        // topLevelItemCount() alone would count just the groups.
        int rows = 0;
        for (int g = 0; g < list->topLevelItemCount(); ++g)
            rows += list->topLevelItem(g)->childCount();
        if (rows != n)
            state.SkipWithError("the list misses people");
        if (!list->itemWidget(list->topLevelItem(0)->child(0), 0))
            state.SkipWithError("the first row shows no card");
        list.reset();
        settle();
        state.ResumeTiming();
    }
    // The session manager is shared by the whole process, so its users are replaced by an empty
    // list for whatever runs next.
    KS::CKsUserList none;
    CSessionManager::instance()->setUsers(none);
}

} // namespace

// One pass for each size: left to itself, the library repeats a benchmark until enough time is
// measured, and each repeat would also pay for the setup that is not timed.
BENCHMARK(homeProjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(homeNotifications)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(projectsPage)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(actionsPane)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(triggersPane)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(messagesList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(templatesPage)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(publicationsPage)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(entityUsers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, because the platform plugin is chosen there.
    // The pages are then installed before a benchmark builds one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    KS::installPages();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
