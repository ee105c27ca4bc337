// The answer page's tool pictures and its zoom slider: every icon the page names
// loads, the buttons show them, and the slider and the sheet's zoom follow each
// other both ways.
#include "answer/page/answer_page.h"
#include "answer/page/answer_page_services.h"
#include "answer/page/answer_resources.h"
#include "core/localization/localization.h"
#include "qst/package/qst_document.h"
#include "sheet/workbook/workbook.h"
#include "support/qst_package.h"
#include "support/widget_env.h"
#include "ui/sheetview/sheet_view.h"
#include "ui/sheetview/zoom_trackbar.h"

#include <QAction>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include <iterator>

namespace {

// Every picture the page's actions, buttons and status bar name.
const char* const kIconPaths[] = {":/icons/clear",
                                  ":/icons/open",
                                  ":/icons/save",
                                  ":/icons/saveas",
                                  ":/icons/print",
                                  ":/svgicons/undo",
                                  ":/svgicons/redo",
                                  ":/images/top_add_row",
                                  ":/images/top_remove_row",
                                  ":/images/Icone_AZ_Sort",
                                  ":/images/Icone_ZA_Sort",
                                  ":/icons/filter",
                                  ":/icons/deletefilter",
                                  ":/svgicons/export",
                                  ":/svgicons/import",
                                  ":/icons/sync",
                                  ":/svgicons/check-data",
                                  ":/svgicons/save-draft",
                                  ":/svgicons/send",
                                  ":/icons/log",
                                  ":/icons/backward",
                                  ":/icons/forward",
                                  ":/svgicons/validation",
                                  ":/svgicons/invalidation",
                                  ":/icons/settings",
                                  ":/images/refresh_icon",
                                  ":/icons/validated_address",
                                  ":/icons/unvalidated_address_red",
                                  ":/icons/unvalidated_address_orange",
                                  ":/images/background"};

// Writes a two-sheet package to the given path and returns that path, or an empty string when
// writing, loading or saving fails. A helper cannot use QVERIFY to stop its caller, so each test
// checks the result for emptiness before it opens a page.
QString writePackage(const QString& path)
{
    // The fixture gives only the first sheet content, a single cell holding 42. The zoom test
    // needs the second sheet as another one to activate.
    KSTest::QstPackage package;
    package.sheets({"First", "Second"})
        .sheet(0, "<rows><r r=\"2\"><c c=\"2\"><v>42</v></c></r></rows>")
        .props(QStringLiteral("version=\"8\" ppi=\"96\" AllowExcelExport=\"1\" AllowExcelImport=\"1\""))
        .serverInfo("csntId=\"1A\" qsntId=\"3E8\"",
                    "<repo>R1</repo><ConsoAddr>conso@example.org</ConsoAddr>");
    if (!package.write(path))
        return QString();
    // Loading the package and saving it over itself means the page later opens a file written by
    // CQst, not the helper's raw output. Both calls return 0 on success.
    KS::CQst document;
    QString error;
    if (document.load(path, error) != 0 || document.save(path) != 0)
        return QString();
    return path;
}

} // namespace

// Qt Test runs each private slot as a test, except initTestCase, init, cleanup and slots ending in
// _data, which it calls around the tests.
class TestAnswerToolbar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(KS::CLocalization::instance().setLanguageExact("en"));
        QVERIFY(m_temp.isValid());
        // On Unix, Qt takes its temporary directory from TMPDIR, so the QTemporaryDir objects made
        // in the tests land inside m_temp and vanish with it. m_temp itself was created with the
        // test object, before this change.
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    }

    // Runs before each test and before each data row, so every one starts with a new widget
    // environment and default-constructed page services, whatever the last one left behind.
    void init()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        KS::AnswerPageServices::install(KS::AnswerPageServices());
    }

    // Runs even after a failed check. The pages are locals of the tests, so they are already
    // destroyed when the environment goes.
    void cleanup() { m_env.reset(); }

    void iconLoads_data()
    {
        QTest::addColumn<QString>("path");
        // One row per picture, named after its path, so a failure names the picture and the
        // remaining rows still run.
        for (const char* path : kIconPaths)
            QTest::newRow(path) << QString::fromLatin1(path);
    }

    void iconLoads()
    {
        QFETCH(QString, path);
        // The pictures are looked up by resource path, and this test builds no page, so it
        // registers the resources itself before the first lookup.
        KS::initAnswerResources();
        const QIcon icon(path);
        QVERIFY2(!icon.isNull(), qPrintable(path));
        // This is the decisive check: a QIcon made from a file name can be non-null even when the
        // file is missing or unreadable, and only asking for a pixmap shows that.
        QVERIFY2(!icon.pixmap(24, 24).isNull(), qPrintable(path));
    }

    // The tool bar, the Settings button and the Send and Draft buttons all show a picture.
    void buttonsShowTheirIcons()
    {
        QTemporaryDir dir;
        const QString path = writePackage(dir.filePath("icons.qstx"));
        QVERIFY(!path.isEmpty());
        KSUI::AnswerPage page;
        page.openPath(path, false, false);
        // Confirms that the document really opened; otherwise the icon checks below would run on a
        // page without one.
        QCOMPARE(page.openedQstPath(), path);
        page.resize(1200, 650);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        int shown = 0;
        for (QToolButton* button : page.findChildren<QToolButton*>()) {
            // Hidden buttons and text-only buttons show no picture, so they are neither checked
            // nor counted. The count afterwards keeps the loop from passing with nothing examined.
            if (!button->isVisibleTo(&page) || button->toolButtonStyle() == Qt::ToolButtonTextOnly)
                continue;
            QVERIFY2(!button->icon().pixmap(24, 24).isNull(), qPrintable(button->text()));
            ++shown;
        }
        // Open, Save, Save as, Print, Undo, Redo, Export, Import, View constraints,
        // Settings and Send at least.
        QVERIFY2(shown >= 11, qPrintable(QString::number(shown)));
        // These are checked through their actions, so the icon is tested whether or not a visible
        // button shows it.
        for (const auto id :
             {KSUI::AnswerPage::ActOpen, KSUI::AnswerPage::ActSave, KSUI::AnswerPage::ActPrint,
              KSUI::AnswerPage::ActUndo, KSUI::AnswerPage::ActSend, KSUI::AnswerPage::ActDraft,
              KSUI::AnswerPage::ActValidation, KSUI::AnswerPage::ActInvalidation,
              KSUI::AnswerPage::ActInsertLine})
            QVERIFY(!page.action(id)->icon().pixmap(24, 24).isNull());
        QVERIFY(!page.sendButtonWidget()->icon().pixmap(40, 40).isNull());
        QVERIFY(KSTest::saveScreenshot(&page, QStringLiteral("answer_page_toolbar")));
        QVERIFY(KSTest::saveScreenshot(page.toolBarWidget(), QStringLiteral("answer_page_toolbar_only")));
        // Every icon on the page's two backgrounds, for review.
        QWidget sheet;
        // Two rows of 36 pixel cells, one column per icon: 30 icons give 1080 by 72 pixels. Each
        // 32 pixel picture keeps a 2 pixel margin.
        sheet.setFixedSize(int(std::size(kIconPaths)) * 36, 72);
        sheet.setAutoFillBackground(true);
        auto* layout = new QGridLayout(&sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int i = 0; i < int(std::size(kIconPaths)); ++i) {
            for (int row = 0; row < 2; ++row) {
                // The labels and the layout belong to the sheet, which is on the stack and deletes
                // them when the test ends.
                auto* label = new QLabel(&sheet);
                label->setAlignment(Qt::AlignCenter);
                label->setStyleSheet(row == 0 ? "background: white;" : "background: #20afd0;");
                label->setPixmap(QIcon(QString::fromLatin1(kIconPaths[i])).pixmap(32, 32));
                layout->addWidget(label, row, i);
            }
        }
        QVERIFY(KSTest::saveScreenshot(&sheet, QStringLiteral("answer_page_icons")));
    }

    // The slider appears with a document, moves the sheet's zoom, and follows a
    // zoom made in the grid or another active sheet.
    void zoomSliderFollowsTheSheet()
    {
        QTemporaryDir dir;
        const QString path = writePackage(dir.filePath("zoom.qstx"));
        QVERIFY(!path.isEmpty());
        KSUI::AnswerPage page;
        KS::CZoomTrackbar* bar = page.zoomTrackbar();
        QVERIFY(bar);
        // isVisibleTo tells whether the bar would show if the page did, so it works here although
        // the page is not shown yet.
        QVERIFY(!bar->isVisibleTo(&page));
        page.openPath(path, false, false);
        QVERIFY(bar->isVisibleTo(&page));
        QCOMPARE(bar->slider()->minimum(), -60);
        QCOMPARE(bar->slider()->maximum(), 60);
        QCOMPARE(bar->slider()->singleStep(), 3);
        QCOMPARE(bar->slider()->value(), 0);
        QCOMPARE(bar->zoomButton()->text(), QStringLiteral("100%"));

        KS::CWorkbook* workbook = page.qst().workbook();
        KS::CSheet* first = workbook->sheet(0);
        // Above zero each slider step is worth 5 points: 100 + 20 * 5 = 200. The plus button then
        // moves one single step of 3, to 23, which gives 215.
        bar->slider()->setValue(20);
        QCOMPARE(first->zoomPercent(), 200);
        QCOMPARE(bar->zoomButton()->text(), QStringLiteral("200%"));
        bar->plusButton()->click();
        QCOMPARE(bar->slider()->value(), 23);
        QCOMPARE(first->zoomPercent(), 215);
        // Below zero a step is worth 1.25 points: 100 - 60 * 1.25 = 25. The two halves of the
        // slider thus have different scales that meet at 100.
        bar->slider()->setValue(-60);
        QCOMPARE(first->zoomPercent(), 25);
        bar->slider()->setValue(0);
        QCOMPARE(first->zoomPercent(), 100);

        // Ctrl and the wheel in the grid zoom by 15 points: the slider follows.
        page.resize(900, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* grid = page.findChild<KS::CSheetView*>();
        QVERIFY(grid);
        const QPointF at(grid->width() / 2, grid->height() / 2);
        // An angle delta of 120 is one wheel notch. sendEvent delivers it at once, so the results
        // can be checked on the next line without running the event loop.
        QWheelEvent wheel(at, grid->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid, &wheel);
        QCOMPARE(first->zoomPercent(), 115);
        QCOMPARE(bar->slider()->value(), 3);
        QCOMPARE(bar->zoomButton()->text(), QStringLiteral("115%"));

        // Each sheet keeps its zoom: another active sheet moves the slider to its own.
        workbook->sheet(1)->setZoom(50);
        workbook->setActiveSheetIndex(1);
        // The lower scale read backwards: 50 percent is 50 points under 100, and 50 / 1.25 = 40
        // steps.
        QCOMPARE(bar->slider()->value(), -40);
        QCOMPARE(bar->zoomButton()->text(), QStringLiteral("50%"));
        // The slider now drives the second sheet, to 100 + 10 * 5 = 150, while the first must stay
        // at the 115 left by the wheel.
        bar->slider()->setValue(10);
        QCOMPARE(workbook->sheet(1)->zoomPercent(), 150);
        QCOMPARE(first->zoomPercent(), 115);
        QVERIFY(KSTest::saveScreenshot(&page, QStringLiteral("answer_page_zoom_150")));

        // A file that does not load leaves no slider.
        const QString broken = dir.filePath("broken.qstx");
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a package");
        file.close();
        // Accepts the modal dialogs raised while the file fails to open, which would otherwise
        // wait for a user. It has to exist before openPath is called.
        KSTest::ModalAnswerer answerer([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
        page.openPath(broken, true, false);
        // The bar was visible for the earlier document, so this proves that a failed open hides it
        // again.
        QVERIFY(!bar->isVisibleTo(&page));
    }

private:
    // Declared before m_env, so it is destroyed after it, and the directory outlives the widget
    // environment.
    QTemporaryDir m_temp;
    std::unique_ptr<KSTest::WidgetEnv> m_env;
};

// Supplies main with a QApplication, which the widgets need, and runs the slots of the class.
QTEST_MAIN(TestAnswerToolbar)
#include "tst_answer_toolbar.moc"
