// Lists of cards filled from a data vault holding N projects and N
// notifications: the home page's two lists and the projects page; and the
// action, trigger and message lists of a model of N of each. Each from the fill
// to the first paint of the shown page, its pending layout done and the cards
// of the rows in view made. Argument: N.
#include "actions/lists/actions_list_widget.h"
#include "actions/lists/triggers_list_widget.h"
#include "admin/messages/messages_list_widget.h"
#include "app/pages/home_lists.h"
#include "app/pages/home_page.h"
#include "core/xml/sax_element.h"
#include "core/xml/server_vocabulary.h"
#include "model/action/ks_action.h"
#include "model/message/ks_message.h"
#include "model/model/ks_model.h"
#include "model/notification/notification.h"
#include "model/project/ks_project.h"
#include "model/trigger/ks_trigger.h"
#include "model/vault/data_vault.h"
#include "pages/pages.h"
#include "pages/projects/project_list_page.h"
#include "ui/kit/widgets/empty_aware_list_widget.h"

#include <QApplication>
#include <QDateTime>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A vault of its own, out of any session: nothing is sent, the lists fill from
// its maps when it says they were updated.
KS::DataVault* vaultWith(int projects)
{
    KS::DataVault* vault = KS::createDataVault(nullptr, nullptr);
    for (int i = 0; i < projects; ++i) {
        const KS::KsId id = 1000 + i;
        // Names out of order, so that the lists sort.
        vault->projects().insert(
            id, new KS::CKsProject(id, QStringLiteral("Project %1").arg((i * 7919) % projects),
                                   QStringLiteral("Description of project %1").arg(i), QImage(), 1 + i % 16));
    }
    for (int i = 0; i < projects; ++i) {
        const KS::KsId id = 5000 + i;
        KS::CSAXElement element(QString(), QStringLiteral("Notification"));
        const auto child = [&element](const QString& name, const QString& text) {
            auto node = std::make_unique<KS::CSAXElement>(QString(), name);
            node->setText(text);
            element.appendChild(std::move(node));
        };
        child(KS::XmlName::Id, QString::number(id));
        child(KS::XmlName::ModelName, QStringLiteral("Model %1").arg(i));
        child(KS::XmlName::CreateTimeStamp,
              QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(i * 60).toString(Qt::ISODate));
        auto* notification = new KS::CKsNotification(id);
        notification->readXml(element);
        vault->notifications().insert(id, notification);
    }
    return vault;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// One of the home page's lists filled from the cache, as the page's refresh fills it.
template <typename Fill> void homeList(benchmark::State& state, Fill fill)
{
    const int n = int(state.range(0));
    vaultWith(n);
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<KSUI::HomePage>();
        page->resize(1400, 900);
        page->show();
        settle();
        state.ResumeTiming();
        QListWidget* list = fill(*page);
        page->repaint();
        settle();
        state.PauseTiming();
        if (list->count() != n)
            state.SkipWithError("the home list misses rows");
        if (!list->itemWidget(list->item(0)))
            state.SkipWithError("the first row shows no card");
        page.reset();
        settle();
        state.ResumeTiming();
    }
    KS::destroyDataVault();
}

void homeProjects(benchmark::State& state)
{
    homeList(state, [](KSUI::HomePage& page) -> QListWidget* {
        page.projectList()->refresh(false);
        return page.projectList();
    });
}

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
    explicit ModelItems(int n)
    {
        project->setName(QStringLiteral("Survey"));
        model->setName(QStringLiteral("Sales"));
        model->setProjectId(7);
        model->setProject(project.get());
        project->models().insert(201, model);
        for (int i = 0; i < n; ++i) {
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
    ~ModelItems() { project->models().clear(); }
};

// A pane of a model's cards, shown, filled by `fill`.
template <typename Pane, typename Fill> void modelPane(benchmark::State& state, Fill fill)
{
    const int n = int(state.range(0));
    ModelItems items(n);
    for (auto _ : state) {
        state.PauseTiming();
        auto pane = std::make_unique<Pane>();
        pane->resize(900, 900);
        pane->show();
        settle();
        state.ResumeTiming();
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

void actionsPane(benchmark::State& state)
{
    modelPane<KSUI::ActionsListWidget>(state, [](KSUI::ActionsListWidget& pane, ModelItems& items) {
        pane.setProjectModel(items.project.get(), items.model);
        emit items.model->actionListUpdated();
    });
}

void triggersPane(benchmark::State& state)
{
    modelPane<KSUI::TriggersListWidget>(state, [](KSUI::TriggersListWidget& pane, ModelItems& items) {
        pane.setProjectModel(items.project.get(), items.model);
        emit items.model->triggerListUpdated();
    });
}

void messagesList(benchmark::State& state)
{
    modelPane<KSUI::MessagesListWidget>(
        state, [](KSUI::MessagesListWidget& pane, ModelItems& items) { pane.setModel(items.model); });
}

} // namespace

BENCHMARK(homeProjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(homeNotifications)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(projectsPage)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(actionsPane)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(triggersPane)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(messagesList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    KS::installPages();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
