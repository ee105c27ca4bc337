// The Replies page of the demo's satisfaction campaign as `scripts/run --demo`
// shows it: the program started in its own order with the language its
// settings name, the ks-standin program serving the demo's script, the
// instances registered as the script registers them, the manager logged on
// through the login page, the main window as large as the screen, and the page
// reached from the project's publications. On the virtual X server at its
// default resolution the program scales its 1,600 pixels by 100/96, leaving
// the table less room than a 96-DPI screen does: every column title and every
// value of the rows shows whole, and the table does not scroll sideways.
// Screenshots under screenshots/replies_as_started/.
#include "app/ks_application.h"
#include "app/login/login_page.h"
#include "app/shell/banner.h"
#include "app/shell/ks_main_window.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "model/vault/data_vault.h"
#include "pages/publications/publication_widget.h"
#include "pages/publications/publications_page.h"
#include "pages/replies/replies_page.h"
#include "pages/replies/replies_proxy_model.h"
#include "pages/replies/replies_table_model.h"
#include "protocol/session/session_manager.h"
#include "support/demo_standin.h"
#include "support/fit_check.h"
#include "support/program_start.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/widgets/cursor_aware_table_view.h"
#include "ui/kit/widgets/horizontal_padding_combo_box.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

class TestRepliesAsStarted : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Text widths and the scale come from the X server's fonts and
        // resolution; the offscreen platform has neither.
        if (qEnvironmentVariableIsEmpty("KS_XVFB"))
            QSKIP("measured under the virtual X server runs (label xvfb)");
    }

    void repliesShowWholeWithoutScrollingSideways()
    {
        const QString language = KS::KsApplication::instance()->currentLanguage();
        QCOMPARE(language, qEnvironmentVariable("KS_START_LANGUAGE"));
        KSTest::DemoStandIn server;
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        QVERIFY2(KSTest::registerDemoInstances(server.url(), QStringLiteral("http://127.0.0.1:9/ks"), &error),
                 qPrintable(error));

        // As the program's composition root has it.
        KS::KsApplication* app = KS::KsApplication::instance();
        auto* window = new KsMainWindow(nullptr);
        app->registerWindow(window);
        const auto drop = qScopeGuard([window] {
            CSessionManager::instance()->logout();
            delete window;
            KS::KsApplication::instance()->deleteDataVault();
        });
        window->showAsSaved();
        // No window manager maximises it here: it gets the screen's room, as maximised.
        window->setGeometry(window->screen()->availableGeometry());
        QVERIFY(QTest::qWaitForWindowExposed(window));

        KSUI::LoginPage* login = window->loginPage();
        login->reloadInstances();
        QCOMPARE(login->instanceCombo()->currentText(), QStringLiteral("demo-password"));
        login->loginCombo()->setCurrentText(QStringLiteral("manager"));
        login->passwordField()->setText(QStringLiteral("manager"));
        login->connectButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(KS::hasDataVault() && app->dataVault()->projects().contains(101), 20000);
        KS::DataVault* vault = app->dataVault();

        // The survey's publications, then its satisfaction campaign of January 2026.
        window->onShowPublications(vault->projects().value(101));
        auto* publications = qobject_cast<KSUI::PublicationsPage*>(window->currentPage());
        QVERIFY(publications);
        KSUI::PublicationWidget* card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (KSUI::PublicationWidget* c : publications->cards()) {
                    if (c && !c->isRestitution() && c->model() &&
                        c->model() == vault->projects().value(101)->models().value(201))
                        card = c;
                }
                return card && !publications->isRefreshing() && publications->isEnabled();
            }(),
            20000);
        const int date = card->dateCombo()->findText(QStringLiteral("31/01/2026"));
        QVERIFY(date >= 0);
        card->dateCombo()->setCurrentIndex(date);
        card->kindButton()->click();
        auto* page = qobject_cast<KSUI::RepliesPage*>(window->currentPage());
        QVERIFY(page);
        QTRY_COMPARE_WITH_TIMEOUT(page->proxy()->rowCount(), 8, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(vault->pendingCommands() == 0 && !page->isRefreshing(), 20000);
        // Layouts run from posted events, which may post more.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(window->banner()->caption(), language == QLatin1String("fr")
                                                  ? QStringLiteral("Campagne Customer satisfaction 2026")
                                                  : QStringLiteral("Campaign Customer satisfaction 2026"));
        QVERIFY(
            KSTest::saveWindowScreenshot(window, QStringLiteral("replies_as_started/replies_") + language));

        QStringList faults;
        KSTest::fit_detail::checkHeader(page->header(), &faults);
        KSTest::FitOptions whole;
        whole.wholeWidth << page->table();
        KSTest::fit_detail::checkScrollBar(page->table(), whole, &faults);
        KSTest::fit_detail::checkCells(page->table(), &faults, [page](const QModelIndex& index) {
            // The columns that matter are drawn in bold.
            QFont font = page->table()->font();
            if (index.data(KSUI::RepliesTableModel::EmphasisRole).toBool())
                font.setWeight(QFont::Bold);
            return font;
        });
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("window %1 px wide, scaled by %2:\n")
                                                  .arg(window->width())
                                                  .arg(window->devicePixelRatioF()) +
                                              KSTest::joinedFaults(faults)));
    }
};

KS_TEST_CUSTOM_MAIN
{
    return KSTest::execAsDemo<TestRepliesAsStarted>(argc, argv,
                                                    qEnvironmentVariable("KS_START_LANGUAGE", "en"));
}

#include "tst_replies_as_started.moc"
