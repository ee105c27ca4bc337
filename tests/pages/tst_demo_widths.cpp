// The manager's pages of `scripts/run --demo` in the main window at its
// narrowest, in English and in French: every column title of the project cards
// and of the replies shows whole, and a table scrolls sideways only when its
// columns need it. Screenshots under screenshots/pages/fit_<language>_*.png.
#include "demo_session.h"
#include "pages_fixture.h"

#include "app/shell/ks_main_window.h"
#include "core/localization/translations.h"
#include "model/model/ks_model.h"
#include "model/project/ks_project.h"
#include "pages/projects/expandable_project_widget.h"
#include "pages/projects/project_list_page.h"
#include "pages/projects/project_table_model.h"
#include "pages/publications/publications_page.h"
#include "pages/publications/restitution_model.h"
#include "pages/publications/restitution_page.h"
#include "pages/replies/replies_page.h"
#include "pages/replies/replies_proxy_model.h"
#include "support/fit_check.h"

#include <QScrollBar>
#include <QTableView>
#include <QTranslator>

class TestDemoWidths : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        KS::installPages();
        QString error;
        QVERIFY2(m_demo.start(&error), qPrintable(error));
    }
    void cleanupTestCase()
    {
        KS::installTranslations(QStringLiteral("en"), &m_app, &m_qt);
        m_demo.stop();
        m_env.reset();
    }

    void projectsAndRepliesShowTheirTitlesWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("en");
        QTest::newRow("French") << QStringLiteral("fr");
    }
    void projectsAndRepliesShowTheirTitlesWhole()
    {
        QFETCH(QString, language);
        QVERIFY(KS::installTranslations(language, &m_app, &m_qt));
        const QString shots = QStringLiteral("fit_") + language + QLatin1Char('_');
        KsMainWindow window;
        window.resize(1200, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        window.showPage(KsMainWindow::Projects, true, false);
        auto* projects = qobject_cast<KSUI::ProjectListPage*>(window.currentPage());
        QVERIFY(projects);
        QTRY_COMPARE_WITH_TIMEOUT(projects->cardList()->count(), 3, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(projects->cardAt(0)->tableModel()->rowCount() == 5, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!projects->cardAt(0)->isLoading() && !projects->cardAt(1)->isLoading() &&
                                     !projects->cardAt(2)->isLoading(),
                                 10000);
        // Layouts run from posted events.
        QCoreApplication::processEvents();
        QVERIFY(KSTest::savePageScreenshot(&window, shots + QStringLiteral("projects")));
        const auto checkCards = [projects] {
            QStringList unfit;
            for (int card = 0; card < 3; ++card) {
                auto* table = projects->cardAt(card)->findChild<QTableView*>(QStringLiteral("TableView"));
                unfit << (table ? KSTest::unfitTexts(table) : QStringList{QStringLiteral("no table")});
            }
            return unfit;
        };
        // Every fault of the three screens is listed before the test stops.
        QStringList unfit = checkCards();
        // The rows came after the cards showed: the templates' column has made
        // room for their names since, up to half the table.
        for (int card = 0; card < 3; ++card) {
            auto* table = projects->cardAt(card)->findChild<QTableView*>(QStringLiteral("TableView"));
            QVERIFY(table);
            for (int row = 0; row < table->model()->rowCount(); ++row) {
                const QString name = table->model()->index(row, 1).data().toString();
                const int need = std::min(table->fontMetrics().horizontalAdvance(name) + 6,
                                          std::max(100, table->viewport()->width() / 2));
                if (need > table->columnWidth(1))
                    unfit << QStringLiteral("Template \"%1\" as rows came: needs %2 px, has %3")
                                 .arg(name)
                                 .arg(need)
                                 .arg(table->columnWidth(1));
            }
        }
        // Wide enough for every column: no scroll bar sideways.
        window.resize(1800, 800);
        QCoreApplication::processEvents();
        QVERIFY(KSTest::savePageScreenshot(&window, shots + QStringLiteral("projects_wide")));
        unfit << checkCards();
        // With the room, the templates' names show whole ("Customer satisfaction 2026").
        for (int card = 0; card < 3; ++card) {
            auto* table = projects->cardAt(card)->findChild<QTableView*>(QStringLiteral("TableView"));
            QVERIFY(table);
            for (int row = 0; row < table->model()->rowCount(); ++row) {
                const QString name = table->model()->index(row, 1).data().toString();
                const int need = table->fontMetrics().horizontalAdvance(name) + 6;
                if (need > table->columnWidth(1))
                    unfit << QStringLiteral("Template \"%1\": needs %2 px, has %3")
                                 .arg(name)
                                 .arg(need)
                                 .arg(table->columnWidth(1));
            }
        }
        window.resize(1200, 800);

        // The replies of the first campaign: the axis columns (city, place, last visit) too.
        KS::DataVault* vault = KS::KsApplication::instance()->dataVault();
        KS::CKsProject* survey = vault->projects().value(101);
        window.onShowReplies(survey->models().value(201)->findCampaign({201, QDate(2026, 1, 31)}));
        auto* replies = qobject_cast<KSUI::RepliesPage*>(window.currentPage());
        QVERIFY(replies);
        QTRY_COMPARE_WITH_TIMEOUT(replies->proxy()->rowCount(), 8, 10000);
        QCoreApplication::processEvents();
        QVERIFY(KSTest::savePageScreenshot(&window, shots + QStringLiteral("replies")));
        auto* table = replies->header()->parentWidget();
        // Its scroll bar sideways shows only when there is something to scroll.
        const KSTest::FitOptions options;
        unfit << KSTest::unfitTexts(table, options);
        // Maximised on a wider screen, scrolled to its last columns.
        window.resize(1440, 900);
        QCoreApplication::processEvents();
        auto* view = qobject_cast<QAbstractScrollArea*>(table);
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
        QCoreApplication::processEvents();
        QVERIFY(KSTest::savePageScreenshot(&window, shots + QStringLiteral("replies_last_columns")));
        unfit << KSTest::unfitTexts(table, options);
        // The values of the axis columns show whole: stores (in bold), regions
        // ("Île-de-France") and the dates of the last visits.
        auto* grid = qobject_cast<QTableView*>(table);
        QFont bold = grid->font();
        bold.setBold(true);
        for (const QString& title :
             {QStringLiteral("Store"), QStringLiteral("Region"), QStringLiteral("Last visit")}) {
            int column = -1;
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                if (grid->model()->headerData(c, Qt::Horizontal).toString() == title)
                    column = c;
            }
            QVERIFY2(column > 0, qPrintable(title));
            for (int row = 0; row < grid->model()->rowCount(); ++row) {
                const QString value = grid->model()->index(row, column).data().toString();
                const QFontMetrics metrics(title == QLatin1String("Store") ? bold : grid->font());
                const int need = metrics.horizontalAdvance(value) + 6;
                if (need > grid->columnWidth(column))
                    unfit << QStringLiteral("%1 \"%2\": needs %3 px, has %4")
                                 .arg(title, value)
                                 .arg(need)
                                 .arg(grid->columnWidth(column));
            }
        }
        QVERIFY(KSTest::saveShot(&window, QStringLiteral("road/replies_") + language));
        // Wide enough for every column: nothing to scroll, no bar sideways.
        window.resize(1920, 900);
        QCoreApplication::processEvents();
        QVERIFY(KSTest::saveShot(&window, QStringLiteral("road/replies_wide_") + language));
        unfit << KSTest::unfitTexts(table, options);
        window.resize(1200, 800);

        // The publications of the survey as a list.
        window.onShowPublications(survey);
        auto* publications = qobject_cast<KSUI::PublicationsPage*>(window.currentPage());
        QVERIFY(publications);
        publications->listButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(publications->table()->model()->rowCount() > 0, 10000);
        QCoreApplication::processEvents();
        QVERIFY(KSTest::saveShot(&window, QStringLiteral("road/publications_list_") + language));
        unfit << KSTest::unfitTexts(publications->table());
        // With room for every column: the last one stretches, nothing scrolls sideways.
        window.resize(1920, 900);
        QCoreApplication::processEvents();
        QVERIFY(KSTest::saveShot(&window, QStringLiteral("road/publications_list_wide_") + language));
        unfit << KSTest::unfitTexts(publications->table());
        if (publications->table()->horizontalScrollBar()->isVisible())
            unfit << QStringLiteral("publications list: scrolls sideways at 1920 px");

        // The restitution of 31/01: its recipients' table, narrow and wide.
        KS::CKsModel* satisfaction = survey->models().value(201);
        QVERIFY(!satisfaction->restitutions().isEmpty());
        window.resize(1200, 800);
        window.onShowRestitution(satisfaction->restitutions().first());
        auto* restitution = qobject_cast<KSUI::RestitutionPage*>(window.currentPage());
        QVERIFY(restitution);
        QTRY_VERIFY_WITH_TIMEOUT(restitution->tableModel()->rowCount() > 0, 10000);
        for (const QSize& size : {QSize(1200, 800), QSize(1920, 900)}) {
            window.resize(size);
            QCoreApplication::processEvents();
            QVERIFY(KSTest::saveShot(&window,
                                     QStringLiteral("road/restitution_%1_").arg(size.width()) + language));
            unfit << KSTest::unfitTexts(restitution->table());
        }
        QVERIFY2(unfit.isEmpty(), qPrintable(KSTest::joinedFaults(unfit)));
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
    KSTest::DemoManagerSession m_demo;
    QTranslator m_app;
    QTranslator m_qt;
};

KS_PAGES_TEST_MAIN(TestDemoWidths)
#include "tst_demo_widths.moc"
