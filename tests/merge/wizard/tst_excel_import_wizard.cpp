// The Excel import wizard over real workbooks: each page path, the summary and
// error pages, going back from the pattern list, identical data, the
// questionnaire's own export imported back, closing while the workbook loads,
// the answer page's Import command, and a screenshot of every page.
#include "merge/excel/excel_import_fixture.h"

#include "answer/page/answer_page.h"
#include "answer/page/answer_page_services.h"
#include "core/localization/localization.h"
#include "core/localization/translations.h"
#include "core/settings/settings.h"
#include "merge/merge.h"
#include "merge/review/pattern_diff_table_model.h"
#include "merge/view/invalid_values_dialog.h"
#include "merge/wizard/excel_import_pages.h"
#include "merge/wizard/excel_import_wizard.h"
#include "merge/wizard/pattern_list_page.h"
#include "qst/package/qst_export.h"
#include "qst/undo/cancel_manager.h"
#include "support/modal_steps.h"
#include "support/qst_package.h"
#include "support/widget_env.h"
#include "ui/sheetview/sheetview.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextBrowser>
#include <QTranslator>
#include <QtTest>

using namespace KS;
using namespace KSTest;

namespace {

// Sheet "Main": Head (A1) and the People pattern (A5:F5, keyed by Key);
// sheet "Other": Note (A1).
QstPackage wizardPackage()
{
    // The q numbers count the component list from zero: q="4" in A1 is Head, q="5" on the second
    // sheet is Note, and the pattern's key i="0" is Key. Inserting or moving a component therefore
    // rewires every cell after it. D5 may hold only a or b, the values of its data source, and
    // Amount is limited to 0 to 1000.
    return QstPackage()
        .sheets({"Main", "Other"})
        .components("<c t=\"e\" h=\"Key\"/><c t=\"e\" h=\"Name\"/>"
                    "<c t=\"e\" h=\"Amount\"><constraint type=\"2\" min=\"0\" max=\"1000\"/></c>"
                    "<c t=\"c\" h=\"Pick\"/><c t=\"e\" h=\"Head\"/><c t=\"e\" h=\"Note\"/>")
        .sheet(0, "<datasources><s c=\"D5\" t=\"4\"><v t=\"3\">a</v><v t=\"3\">b</v></s></datasources>"
                  "<rows><r r=\"1\"><c c=\"1\" q=\"4\"/></r>"
                  "<r r=\"5\"><c c=\"1\" q=\"0\"/><c c=\"2\" q=\"1\"/><c c=\"3\" q=\"2\"/>"
                  "<c c=\"4\" q=\"3\" d=\"0\"/></r></rows>")
        .sheet(1, "<rows><r r=\"1\"><c c=\"1\" q=\"5\"/></r></rows>")
        .containers("<patterns><p s=\"0\" name=\"People\" range=\"A5:D5\" addline=\"1\" delline=\"1\">"
                    "<key><components><c i=\"0\"/></components></key></p></patterns>");
}

// Describes a workbook for buildWorkbook(): the cells of Main come from the caller, Other always
// holds "memo" in A1. The defined names tie cells to components, with "People?Key" standing for a
// column of the pattern and "Head" for a single field, so a renamed component needs its new name
// here too.
QJsonObject workbookSpec(const QJsonObject& mainCells, bool footer = true)
{
    QJsonArray names{nameRow("Head", "Main!$A$1"),        nameRow("People?Key", "Main!$A$5"),
                     nameRow("People?Name", "Main!$B$5"), nameRow("People?Amount", "Main!$C$5"),
                     nameRow("People?Pick", "Main!$D$5"), nameRow("Note", "Other!$A$1")};
    // The footer name marks where the pattern's rows end. At A8 it leaves rows 5 to 7 for data, of
    // which kRows fills 5 and 6. Without it the import has to stop on the error page.
    if (footer)
        names.append(nameRow("People.FOOTER", "Main!$A$8"));
    return QJsonObject{
        {"sheets", QJsonArray{QJsonObject{{"name", "Main"}, {"cells", mainCells}},
                              QJsonObject{{"name", "Other"}, {"cells", QJsonObject{{"A1", "memo"}}}}}},
        {"names", names}};
}

// Two rows for People, keys 1 and 2. D6 holds "z", which is neither a nor b, so a full import
// reports exactly one invalid value and leaves Bob's Pick empty.
const QJsonObject kRows{{"A1", "Hello"}, {"A5", "1"},   {"B5", "Ann"}, {"C5", 10}, {"D5", "a"},
                        {"A6", "2"},     {"B6", "Bob"}, {"C6", 20},    {"D6", "z"}};

// A loaded questionnaire with direct pointers to its two sheets and its pattern. The pointers stay
// null when loading fails, so a test that wants a clear failure checks ok before it calls state().
struct Doc
{
    Doc() : doc(QStringLiteral("en-US"))
    {
        ok = doc.load(wizardPackage()) == 0;
        if (!ok)
            return;
        main = static_cast<CQstSheet*>(doc.qst.workbook()->sheet(0));
        other = static_cast<CQstSheet*>(doc.qst.workbook()->sheet(1));
        people = main->findPattern("People");
        // Starts the undo history empty after loading, so that a later undo() or undoCount()
        // speaks only of what the test did.
        doc.qst.cancelManager().reset(false);
    }
    // Flattens the whole questionnaire into one string: Head, the pattern's lines, Note. Cells are
    // joined by "|" and lines by ";", so an untouched document with its one empty line of four
    // cells gives " / ||| / ".
    QString state() const
    {
        return main->cellEditText(1, 1) + " / " + patternLines(people, 4).join(';') + " / " +
               other->cellEditText(1, 1);
    }
    LoggedQst doc;
    CQstSheet* main = nullptr;
    CQstSheet* other = nullptr;
    CQstPatternBuilder* people = nullptr;
    bool ok = false;
};

QString screenshotPath(const QString& name)
{
    // The folder is made on demand because saving a picture does not create it, and the callers
    // ignore the result of save().
    QDir dir(qEnvironmentVariable("KS_TEST_BUILD_DIR", QDir::tempPath()) + "/screenshots/excel-import");
    dir.mkpath(".");
    return dir.filePath(name + ".png");
}

// Runs the shown wizard, pressing Next on the pages that wait for the user
// (ticking the sheets named on page 2), and records the pages it went through.
struct Driver
{
    // Connects before the wizard is shown, so that the first page is recorded as well. On a wizard
    // that is already open, path begins with the page entered next. The handler writes into this
    // object, so the driver has to live as long as pages are being changed.
    Driver(ExcelImportWizard& w, QStringList sheets, bool shots = false) : wizard(w), tick(std::move(sheets))
    {
        // Each page as it is entered: the loading and apply pages pass by themselves.
        QObject::connect(&wizard, &QWizard::currentIdChanged, [this, shots](int id) {
            // QWizard reports -1 when it is left without a current page; that is no step of the
            // path and there is nothing to grab.
            if (id >= 0)
                path << id;
            if (shots && id >= 0)
                wizard.grab().save(screenshotPath(QStringLiteral("page_%1").arg(id)));
        });
    }

    // Does nothing for a visible wizard, so runTo() can be called again in mid-course or on a
    // wizard opened elsewhere. A failed QVERIFY only leaves this function, not the test that
    // called it.
    void show()
    {
        if (!wizard.isVisible()) {
            wizard.resize(760, 520);
            wizard.show();
            QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        }
    }

    void shoot(const QString& name)
    {
        // Lets pending layout and paint events run first; otherwise the picture could show the
        // page half built.
        QCoreApplication::processEvents();
        wizard.grab().save(screenshotPath(name));
    }

    // Polls the current page and presses Next where the wizard waits, until stop is reached. It
    // presses nothing on the stop page itself, so the caller can inspect it and then call runTo()
    // again with a later page to go on from there. False means that the wizard ended elsewhere or
    // that 30 seconds went by.
    bool runTo(int stop)
    {
        show();
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 30000) {
            // The wizard moves on from its loading and apply pages through events, so the loop has
            // to keep delivering them instead of sleeping.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            const int id = wizard.currentId();
            // Tested before the two end pages below, since those can be the wanted stop
            // themselves.
            if (id == stop)
                return true;
            // No way leads on from the error page or the summary, so the run fails at once instead
            // of using up the 30 seconds.
            if (id == ExcelImportWizard::ImportErrorPageId || id == ExcelImportWizard::SummaryPageId)
                return false;
            if (id == ExcelImportWizard::SheetSelectionPageId) {
                auto* page = static_cast<SheetSelectionPage*>(wizard.currentPage());
                // Only adds ticks: a sheet that is not named keeps the state it has. With an empty
                // list the page is left as it opened.
                for (int r = 0; r < page->model()->rowCount(); ++r) {
                    const QModelIndex index = page->model()->index(r, 0);
                    if (tick.contains(index.data().toString()))
                        page->model()->setData(index, Qt::Checked, Qt::CheckStateRole);
                }
                wizard.next();
            } else if (id == ExcelImportWizard::InfoPageId) {
                // The info page needs no input; it is passed by Next alone.
                wizard.next();
            } else if (id == ExcelImportWizard::DualPatternPageId && wizard.currentPage()->isComplete()) {
                // The pattern list is prepared after the page has opened, and QWizard::next() does
                // not itself ask isComplete(). Without this test the driver could leave before the
                // list is ready. A pattern left on Customize with open rows keeps the page
                // incomplete, and the run then ends by the time limit.
                wizard.next();
            }
        }
        return false;
    }

    ExcelImportWizard& wizard;
    QStringList tick;
    // Page ids in the order they were entered; a page visited twice appears twice.
    QList<int> path;
};

} // namespace

// The workbooks are built once and shared by the tests, while each test loads its own
// questionnaire. Tests must therefore leave m_rows and m_noFooter unchanged on disk and write
// further workbooks under other names.
class TestExcelImportWizard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The expected texts in this class are English, and the resolution methods are chosen by
        // their displayed text, so the language has to be fixed before the first wizard is built.
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
        QVERIFY(installTranslations("en", &m_translator, nullptr));
        installSheetView();
        QVERIFY(m_dir.isValid());
        QString error;
        m_rows = buildWorkbook(m_dir, "rows", workbookSpec(kRows), &error);
        // Building a workbook needs a Python module. If it is absent, skipping here skips every
        // test of the class; any other failure to build is a real error and is reported with its
        // text below.
        if (m_rows.isEmpty() && error.contains("No module named"))
            QSKIP("python3-openpyxl is not installed");
        QVERIFY2(!m_rows.isEmpty(), qPrintable(error));
        m_noFooter = buildWorkbook(m_dir, "nofooter", workbookSpec(kRows, false), &error);
        QVERIFY2(!m_noFooter.isEmpty(), qPrintable(error));
    }

    // QtTest calls init() and cleanup() around each data row too, so every row runs in a fresh
    // WidgetEnv.
    void init() { m_env = std::make_unique<WidgetEnv>(); }
    void cleanup() { m_env.reset(); }

    // Each row gives the workbook, the sheets to tick, the expected page ids, what the last page
    // shows and the questionnaire after Finish. For an error page, shown is the title and the
    // message; for the summary it is three labels followed by one line per invalid value.
    void paths_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("tick");
        QTest::addColumn<QList<int>>("path");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("state");
        const QString untouched = " / ||| / ";
        // Never created, so opening it fails and the wizard goes from loading (1) straight to the
        // error page (6).
        const QString missing = m_dir.filePath("missing.xlsx");
        // clang-format off
        QTest::newRow("0-1-6 cannot open")   << missing << QStringList{} << QList<int>{0, 1, 6}
            << QStringList{"Error", "Unable to open file: " + missing + "\n\nPlease check that it is not used by another process."}
            << untouched;
        // Without a ticked sheet there is nothing to compare or apply, so pages 3 and 4 are left
        // out and the summary reports zeros.
        QTest::newRow("0-1-2-5 nothing ticked") << m_rows << QStringList{} << QList<int>{0, 1, 2, 5}
            << QStringList{"No pattern imported", "No fields updated", "0 invalid values"} << untouched;
        // The missing footer only matters once a ticked sheet holds the pattern, which is why this
        // path gets as far as page 3 before it turns to the error page. Nothing has been written
        // by then.
        QTest::newRow("0-1-2-3-6 no footer") << m_noFooter << QStringList{"Main"} << QList<int>{0, 1, 2, 3, 6}
            << QStringList{"Error", "This Excel workbook is not consistent with import.\n\nComponents from pattern "
                "\"People\" have equivalent Excel named ranges in the workbook, but the named range marking the end "
                "of pattern (People.FOOTER) does not exist.\n\nContact your administrator or the manager of the project."}
            << untouched;
        // Rows 5 and 6 are the 2 rows, Head and Note the 2 fields. "z" is reported with component,
        // value and reason, and the second line ends in "20|" because its Pick stays empty while
        // the rest of the row is imported.
        QTest::newRow("0-1-2-3-4-5 import")  << m_rows << QStringList{"Main", "Other"} << QList<int>{0, 1, 2, 3, 4, 5}
            << QStringList{"1 pattern imported: 2 rows imported", "2 fields updated", "1 invalid value",
                           "Pick|z|\"z\" does not belong to all possible values of \"Pick\"."}
            << "Hello / 1|Ann|10|a;2|Bob|20| / memo";
        // clang-format on
    }

    void paths()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, tick);
        QFETCH(QList<int>, path);
        QFETCH(QStringList, shown);
        QFETCH(QString, state);
        Doc d;
        QVERIFY(d.ok);
        ExcelImportWizard wizard(file, &d.doc.qst);
        QCOMPARE(wizard.windowTitle(), "Import from Excel: " + QFileInfo(file).fileName());
        Driver driver(wizard, tick);
        // Reaching the last page is not enough: a detour would get there too, so the recorded path
        // is compared as a whole.
        QVERIFY(driver.runTo(path.last()));
        QCOMPARE(driver.path, path);
        QStringList got;
        if (path.last() == ExcelImportWizard::ImportErrorPageId) {
            auto* page = static_cast<ImportErrorPage*>(wizard.currentPage());
            // Only the word is compared, so other text in the title does not matter. A title
            // without it is passed on whole and shows up in the failure message.
            got << (page->title().contains("Error") ? "Error" : page->title())
                << page->textArea()->toPlainText();
        } else {
            auto* page = static_cast<SummaryPage*>(wizard.currentPage());
            got << page->patternsLabel()->text() << page->fieldsLabel()->text() << page->countLabel()->text();
            // The table of invalid values is shown only when it has rows; with none it has to stay
            // hidden.
            QCOMPARE(page->invalidView()->isVisible(), page->invalidModel()->rowCount() > 0);
            for (int r = 0; r < page->invalidModel()->rowCount(); ++r) {
                QStringList cells;
                // The three columns are component, value and explanation, joined as in
                // "Pick|z|...".
                for (int c = 0; c < 3; ++c)
                    cells << page->invalidModel()->index(r, c).data().toString();
                got << cells.join('|');
            }
        }
        QCOMPARE(got, shown);
        QVERIFY(!wizard.button(QWizard::BackButton)->isVisible());
        wizard.button(QWizard::FinishButton)->click();
        QCOMPARE(d.state(), state);
        // Only a path through the apply page has written anything. One undo() has to take back the
        // pattern rows and both fields together, which shows that the import is a single undo
        // step.
        if (path.contains(ExcelImportWizard::ApplyDataPageId)) {
            d.doc.qst.cancelManager().undo();
            QCOMPARE(d.state(), QString(" / ||| / "));
        }
    }

    // With "Do not show" set the wizard starts by loading.
    void infoPageSkipped()
    {
        // Stored before the wizard is built, so that the choice is in place whenever the wizard
        // looks it up.
        appSettings().setValue("DoNotShowGroup/DoNotShowExcelImport", true);
        Doc d;
        ExcelImportWizard wizard(m_rows, &d.doc.qst);
        Driver driver(wizard, {});
        driver.show();
        // Waits without runTo(), because runTo() would press Next on an info page shown by mistake
        // and so hide the failure.
        QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(ExcelImportWizard::SheetSelectionPageId), 30000);
        QVERIFY(!wizard.page(ExcelImportWizard::InfoPageId)->isVisible());
        wizard.close();
    }

    // Back from the pattern list, then on again: the selection is handed over
    // again and the preparation runs again; unticking everything then leads
    // to the summary with nothing imported.
    void backFromPatternList()
    {
        Doc d;
        ExcelImportWizard wizard(m_rows, &d.doc.qst);
        Driver driver(wizard, {"Main"});
        QVERIFY(driver.runTo(ExcelImportWizard::DualPatternPageId));
        auto* patterns = static_cast<DualPatternPage*>(wizard.currentPage());
        // The page becomes current before its list is ready; isDone() tells when the preparation
        // has ended.
        QTRY_VERIFY_WITH_TIMEOUT(patterns->isDone(), 10000);
        QCOMPARE(patterns->list()->model()->rowCount(), 1);
        {
            // Customize is a plain choice here: no merge view opens.
            QStringList opened;
            // Rejects whatever modal window appears, so an unwanted merge view shows up in opened
            // instead of blocking the test.
            KSTest::ModalAnswerer answer([&](QWidget* w) {
                opened << QString::fromLatin1(w->metaObject()->className());
                static_cast<QDialog*>(w)->reject();
            });
            PatternDiffTableModel* model = patterns->list()->model();
            QVERIFY(model->setData(model->index(0, 2), resolutionMethodText(ResolutionMethod::Customize),
                                   Qt::EditRole));
            // Gives a window opened through a posted event the chance to appear before the list is
            // found empty.
            QCoreApplication::processEvents();
            QCOMPARE(opened, QStringList());
            // Customize without decided rows holds the page back. Accept incoming data, set next,
            // settles every row and lets the wizard go on.
            QVERIFY(!patterns->isComplete());
            QVERIFY(model->setData(model->index(0, 2), resolutionMethodText(ResolutionMethod::AcceptRemote),
                                   Qt::EditRole));
        }
        QVERIFY(wizard.button(QWizard::BackButton)->isVisible());
        wizard.back();
        QCOMPARE(wizard.currentId(), int(ExcelImportWizard::SheetSelectionPageId));
        QVERIFY(!patterns->isDone());
        // The log gets this line for each preparation, so its count tells how often it ran.
        // Exactly one more is wanted after Next: none would mean a stale list, two a doubled run.
        const int prepared = d.doc.log().filter("BuildMODictionary took").size();
        wizard.next();
        QTRY_VERIFY_WITH_TIMEOUT(patterns->isDone(), 10000);
        QCOMPARE(d.doc.log().filter("BuildMODictionary took").size(), prepared + 1);
        // Still one row: the second preparation has to replace the earlier entries, not add to
        // them.
        QCOMPARE(patterns->list()->model()->rowCount(), 1);

        wizard.back();
        auto* sheets = static_cast<SheetSelectionPage*>(wizard.currentPage());
        for (int r = 0; r < sheets->model()->rowCount(); ++r)
            sheets->model()->setData(sheets->model()->index(r, 0), Qt::Unchecked, Qt::CheckStateRole);
        wizard.next();
        // Compared without waiting: with nothing ticked, next() itself lands on the summary, as no
        // preparation is started.
        QCOMPARE(wizard.currentId(), int(ExcelImportWizard::SummaryPageId));
        auto* summary = static_cast<SummaryPage*>(wizard.currentPage());
        QCOMPARE(summary->patternsLabel()->text(), QString("No pattern imported"));
        wizard.button(QWizard::FinishButton)->click();
        QCOMPARE(d.state(), QString(" / ||| / "));
    }

    // A workbook equal to the questionnaire: the pattern list is empty and
    // Next is enabled at once; nothing is written.
    void identicalData()
    {
        Doc d;
        d.main->setCellInput("Hello", 1, 1);
        // The pattern starts with a single line in row 5; the second one has to exist before row 6
        // can be filled.
        d.people->appendLines(1, true);
        const QStringList lines{"1|Ann|10|a", "2|Bob|20|b"};
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList texts = lines[i].split('|');
            // Columns count from 1 and the pattern starts in row 5, so "2|Bob|20|b" goes to A6 to
            // D6.
            for (int c = 0; c < texts.size(); ++c)
                d.main->setCellInput(texts[c], c + 1, 5 + i);
        }
        d.other->setCellInput("memo", 1, 1);
        // Forgets the typing above, so that an undo count of 0 at the end proves the import added
        // no step.
        d.doc.qst.cancelManager().reset(false);
        const QString before = d.state();
        QJsonObject cells = kRows;
        // kRows has "z" here, which the questionnaire cannot hold; "b" makes both sides equal.
        cells["D6"] = "b";
        QString error;
        const QString same = buildWorkbook(m_dir, "same", workbookSpec(cells), &error);
        QVERIFY2(!same.isEmpty(), qPrintable(error));
        ExcelImportWizard wizard(same, &d.doc.qst);
        Driver driver(wizard, {"Main", "Other"});
        QVERIFY(driver.runTo(ExcelImportWizard::DualPatternPageId));
        auto* patterns = static_cast<DualPatternPage*>(wizard.currentPage());
        QTRY_VERIFY_WITH_TIMEOUT(patterns->isDone(), 10000);
        QCOMPARE(patterns->list()->model()->rowCount(), 0);
        QVERIFY(wizard.button(QWizard::NextButton)->isEnabled());
        // Goes on from the pattern page: an empty list is complete, so the driver can press Next
        // at once.
        QVERIFY(driver.runTo(ExcelImportWizard::SummaryPageId));
        auto* summary = static_cast<SummaryPage*>(wizard.currentPage());
        QCOMPARE(summary->patternsLabel()->text(), QString("No pattern imported"));
        wizard.button(QWizard::FinishButton)->click();
        QCOMPARE(d.state(), before);
        QCOMPARE(d.doc.qst.cancelManager().undoCount(), 0);
    }

    // The sample questionnaire's own export imported back: unchanged, it
    // updates nothing and adds no undo step, and its computed Total (B12) keeps
    // its formula; with one answer edited, that field alone is updated. With a
    // visit edited in the workbook and the questionnaire's lines kept, the kept
    // rows are the visit lines with data, the empty line beside them is no
    // data, and nothing changes. The visit lines stay as they were throughout.
    void ownExport_data()
    {
        QTest::addColumn<QJsonArray>("edits");
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<int>("undoSteps");
        // The methods count from 0, so -1 can stand for leaving the pattern list as it is.
        const int none = -1;
        QTest::newRow("unchanged") << QJsonArray{} << none << "No fields updated" << 0;
        QJsonArray edit;
        // "set_name" finds the cell by its defined name, while "set" below takes a sheet and an
        // address.
        edit.append(QJsonArray{"set_name", "Name", "Zoé Martin"});
        QTest::newRow("one answer edited") << edit << none << "One field updated" << 1;
        QJsonArray visit;
        // The questionnaire has 5/2/2024 in this cell. Keeping the local lines must leave that
        // date, hence no field updated and no undo step.
        visit.append(QJsonArray{"set", "Survey", "B8", "5/3/2024"});
        QTest::newRow("visit edited, lines kept")
            << visit << int(ResolutionMethod::AcceptLocal) << "No fields updated" << 0;
    }

    // Fills the sample, exports it, edits the workbook if the row asks for it and imports the
    // result into the same questionnaire. Whatever differs afterwards comes from the edits or from
    // a loss on the way through Excel.
    void ownExport()
    {
        QFETCH(QJsonArray, edits);
        QFETCH(int, method);
        QFETCH(QString, fields);
        QFETCH(int, undoSteps);
        LoggedQst doc(QStringLiteral("en-US"));
        QString error;
        QCOMPARE(doc.qst.loadFromData(sampleQuestionnaire().bytes(), error), 0);
        // Answers of every kind typed in; the check box keeps the value read from the file.
        auto* first = static_cast<CQstSheet*>(doc.qst.workbook()->sheet(0));
        auto* survey = static_cast<CQstSheet*>(doc.qst.workbook()->sheet(1));
        const struct
        {
            CQstSheet* sheet;
            int column, row;
            const char* text;
        } answers[] = {{first, 2, 3, "Ann Lee"}, {first, 2, 4, "Suisse"}, {first, 2, 5, "3/14/1990"},
                       {first, 2, 6, "9:30"},    {first, 2, 7, "4"},      {survey, 2, 3, "Paris"},
                       {survey, 2, 4, "7"},      {survey, 1, 8, "Lyon"},  {survey, 2, 8, "5/2/2024"}};
        // An answer that was not accepted would leave its cell empty and compare as equal later
        // on, so each one is checked right after typing. The numbers are column, then row: {first,
        // 2, 3} is B3.
        for (const auto& answer : answers) {
            answer.sheet->setCellInput(QString::fromUtf8(answer.text), answer.column, answer.row);
            QVERIFY2(!answer.sheet->cellEditText(answer.column, answer.row).isEmpty(), answer.text);
        }
        doc.qst.cancelManager().reset(false);
        // Kept as the formula text, not the result, so that an import which replaces the formula
        // by its value is noticed.
        const QString total = first->cellEditText(2, 12);
        QVERIFY(total.startsWith('='));
        const QString name = first->cellEditText(2, 3);
        QStringList warnings;
        // The data row's name is part of the file name, since all rows write into the same folder.
        QString file = m_dir.filePath(QStringLiteral("sample-%1.xlsx").arg(QTest::currentDataTag()));
        QVERIFY2(exportQuestionnaireToXlsx(&doc.qst, file, warnings, error), qPrintable(error));
        if (!edits.isEmpty()) {
            file = editWorkbook(m_dir, file, "sample-edited", edits, &error);
            QVERIFY2(!file.isEmpty(), qPrintable(error));
        }

        CQstPatternBuilder* visits = survey->findPattern("Visits");
        // One line holds the visit typed above, the other is empty. The count is compared again
        // after the import, which may neither drop the empty line nor add one.
        QCOMPARE(visits->lineCount(), 2);
        ExcelImportWizard wizard(file, &doc.qst);
        Driver driver(wizard, {"Questionnaire", "Survey", "Site"});
        if (method >= 0) {
            QVERIFY(driver.runTo(ExcelImportWizard::DualPatternPageId));
            auto* patterns = static_cast<DualPatternPage*>(wizard.currentPage());
            QTRY_VERIFY_WITH_TIMEOUT(patterns->isDone(), 10000);
            PatternDiffTableModel* model = patterns->list()->model();
            // Only the edited visit may differ, so exactly one pattern is listed and row 0 is the
            // one to set.
            QCOMPARE(model->rowCount(), 1);
            QVERIFY(model->setData(model->index(0, 2), resolutionMethodText(ResolutionMethod::Method(method)),
                                   Qt::EditRole));
        }
        QVERIFY(driver.runTo(ExcelImportWizard::SummaryPageId));
        auto* summary = static_cast<SummaryPage*>(wizard.currentPage());
        QCOMPARE(summary->fieldsLabel()->text(), fields);
        QCOMPARE(summary->countLabel()->text(), QString("0 invalid values"));
        wizard.button(QWizard::FinishButton)->click();
        QCOMPARE(doc.qst.cancelManager().undoCount(), undoSteps);
        // An import that changes nothing must not leave the questionnaire marked as modified
        // either.
        QCOMPARE(doc.qst.isModified(), undoSteps > 0);
        QCOMPARE(visits->lineCount(), 2);
        QCOMPARE(survey->cellEditText(2, 8), QString("5/2/2024"));
        QCOMPARE(first->cellEditText(2, 12), total);
        if (undoSteps > 0) {
            QCOMPARE(first->cellEditText(2, 3), QString("Zoé Martin"));
            // One undo step brings the old name back.
            doc.qst.cancelManager().undo();
            QCOMPARE(first->cellEditText(2, 3), name);
        }
    }

    // Closing while the workbook loads: the thread has ended once the wizard is gone.
    void closeWhileLoading()
    {
        Doc d;
        // Turns null when the importer is destroyed, which shows below that it went away together
        // with the wizard.
        QPointer<CQstExcelImporter> importer;
        bool finishedSeen = false;
        {
            ExcelImportWizard wizard(m_rows, &d.doc.qst);
            importer = &wizard.importer();
            // Connected without a receiver object, so the function runs directly when the signal
            // is sent and needs no event loop. The flag lives outside the block because the signal
            // may come as late as the wizard's destruction.
            QObject::connect(importer, &QThread::finished, [&finishedSeen] { finishedSeen = true; });
            Driver driver(wizard, {});
            driver.show();
            wizard.next();
            // A small workbook may be loaded before the first look, so a finished thread counts as
            // started too.
            QTRY_VERIFY_WITH_TIMEOUT(importer->isRunning() || importer->isFinished(), 10000);
            wizard.reject();
        }
        QVERIFY(importer.isNull());
        QVERIFY(finishedSeen);
        // Delivers whatever was still queued when the wizard went; none of it may reach the
        // questionnaire.
        QCoreApplication::processEvents();
        QCOMPARE(d.state(), QString(" / ||| / "));
    }

    // One screenshot of each page, English texts.
    void screenshots()
    {
        Doc d;
        {
            ExcelImportWizard wizard(m_rows, &d.doc.qst);
            // With shots on, each page is also grabbed as it is entered. That is the only picture
            // of the passing pages 1 and 4; the calls of shoot() below replace those of pages 0, 2
            // and 5 once they have settled.
            Driver driver(wizard, {"Main", "Other"}, true);
            driver.show();
            auto* info = static_cast<ImportInfoPage*>(wizard.currentPage());
            QVERIFY(info->title().contains("Excel import wizard"));
            QVERIFY(info->browser()->toPlainText().startsWith(
                "This wizard helps you to import data from an Excel spreadsheet.\nIn order to import data"));
            driver.shoot("page_0");
            QVERIFY(driver.runTo(ExcelImportWizard::SheetSelectionPageId));
            driver.shoot("page_2");
            QVERIFY(driver.runTo(ExcelImportWizard::DualPatternPageId));
            auto* patterns = static_cast<DualPatternPage*>(wizard.currentPage());
            QTRY_VERIFY_WITH_TIMEOUT(patterns->isDone(), 10000);
            driver.shoot("page_3_patterns");
            QVERIFY(driver.runTo(ExcelImportWizard::SummaryPageId));
            driver.shoot("page_5");
            wizard.button(QWizard::FinishButton)->click();
        }
        {
            // A second questionnaire and wizard, because the error page and the summary cannot be
            // reached in one run.
            Doc e;
            ExcelImportWizard wizard(m_noFooter, &e.doc.qst);
            Driver driver(wizard, {"Main"});
            QVERIFY(driver.runTo(ExcelImportWizard::ImportErrorPageId) ||
                    wizard.currentId() == ExcelImportWizard::ImportErrorPageId);
            driver.shoot("page_6");
            wizard.button(QWizard::FinishButton)->click();
        }
    }

    // The answer page's Import command opens the installed wizard on the chosen file.
    void answerPageCommand()
    {
        installMerge();
        QTemporaryDir dir;
        const QString path = dir.filePath("import.qstx");
        QVERIFY(wizardPackage().write(path));
        KSUI::AnswerPage page;
        page.openPath(path, false, true);
        page.updateActions(true, false);
        QStringList seen;
        QList<int> wizardPath;
        // A file dialog and a wizard are QDialogs as well, so the general branch has to come last.
        // It records the class of an unexpected dialog and closes it, which fails the comparison
        // below instead of hanging.
        ModalAnswerer answerer([&](QWidget* w) {
            if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
                QVERIFY(KSTest::answerFileDialog(dialog, m_rows));
            } else if (auto* wizard = qobject_cast<ExcelImportWizard*>(w)) {
                seen << wizard->windowTitle();
                // Put off until this callback has returned, so that the wizard is driven from its
                // own event loop. With the wizard as context the call is dropped if it is
                // destroyed first.
                QTimer::singleShot(0, wizard, [wizard, &wizardPath] {
                    Driver driver(*wizard, {"Main", "Other"});
                    driver.runTo(ExcelImportWizard::SummaryPageId);
                    wizardPath = driver.path;
                    wizard->button(QWizard::FinishButton)->click();
                });
            } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
                seen << w->metaObject()->className();
                dialog->reject();
            }
        });
        page.action(KSUI::AnswerPage::ActImport)->trigger();
        QCOMPARE(seen, QStringList{"Import from Excel: rows.xlsx"});
        // Starts at 1, not 0: the driver was attached when the info page was already showing.
        QCOMPARE(wizardPath, (QList<int>{1, 2, 3, 4, 5}));
        auto* sheet = static_cast<CQstSheet*>(page.qst().workbook()->sheet(0));
        QCOMPARE(sheet->cellEditText(1, 1), QString("Hello"));
        // Puts empty services back, so that the ones set by installMerge() do not outlast this
        // test.
        AnswerPageServices::install(AnswerPageServices());
    }

private:
    std::unique_ptr<WidgetEnv> m_env;
    // The application does not own an installed translator, so it is kept here for as long as the
    // tests run.
    QTranslator m_translator;
    // Removes its files when it is destroyed, so it has to outlive every wizard that reads the
    // workbooks.
    QTemporaryDir m_dir;
    QString m_rows;
    QString m_noFooter;
};

QTEST_MAIN(TestExcelImportWizard)
#include "tst_excel_import_wizard.moc"
