// The pattern review table shared by the wizards: completion, the merge view
// opened from it (at once when Customize is chosen), the reviewed flag and the
// method after the view closed, and the resolutions stored for applying.
#include "merge/diff/merge_fixture.h"

#include "app/shell/ks_main_window.h"
#include "core/localization/localization.h"
#include "core/localization/translations.h"
#include "merge/diff/diff.h"
#include "merge/diff/diffable_pattern.h"
#include "merge/review/changed_cell_model.h"
#include "merge/review/pattern_diff_table_model.h"
#include "merge/review/resolution_method.h"
#include "merge/view/dual_sheet.h"
#include "merge/view/pattern_diff_sheet.h"
#include "merge/wizard/pattern_list_page.h"
#include "support/widget_env.h"
#include "ui/sheetview/sheetview.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

using namespace KS;
using namespace KSTest;

namespace {

// Compares the fixture's lines with a fixed incoming table, matched by Key. With local keys 1, 2
// and 3, keys 1 and 2 meet on both sides, where Bob faces Robert, 3 exists only locally and 6 only
// in the incoming data. The counts in the tests below depend on these rows.
PatternDiff peopleDiff(PeopleFixture& people)
{
    const DiffablePattern local(people.pattern);
    // The incoming rows give no Pick at all, and Fay has no Amount either; a row may name just
    // some of the columns.
    const RowTable remote({"Key=1;Name=Ann;Amount=10", "Key=2;Name=Robert;Amount=20", "Key=6;Name=Fay"},
                          {"Key"});
    return KS::diff(local, remote, true, true);
}

} // namespace

// Most tests put one entry into the page by hand and let a ModalAnswerer play the user in the
// merge view. One WidgetEnv serves them all, and a test that changes the session's language sets
// it back to English for the next one.
class TestPatternListPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_env = std::make_unique<WidgetEnv>();
        installSheetView();
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
    }

    void cleanupTestCase() { m_env.reset(); }

    void emptyListIsComplete()
    {
        // Nothing to decide means nothing to wait for; a wizard whose data are identical relies on
        // this to go on.
        PatternListPage page;
        QVERIFY(page.isComplete());
        QCOMPARE(page.model()->rowCount(), 0);
    }

    // Choosing Customize in the Action column opens the merge view at once;
    // the page stays incomplete until every line is decided.
    void customizeOpensTheMergeView()
    {
        PeopleFixture people({"1|Ann|10|a", "2|Bob|20|b", "3|Cid|30|c"});
        PatternListPage page;
        page.entries().emplace_back(people.sheet, people.pattern, peopleDiff(people));
        // The entry was added straight to the vector behind the model, which cannot notice that by
        // itself; reset() makes the row appear.
        page.model()->reset();
        // Complete from the start, because a new entry has the method Accept incoming data, which
        // needs no decision per row.
        QVERIFY(page.isComplete());
        int opened = 0;
        bool decideAll = false;
        // The view runs modally inside the call that opens it, so the answer has to be prepared
        // beforehand. The first visit presses OK without deciding anything, the second decides all
        // rows.
        ModalAnswerer answerer([&](QWidget* w) {
            if (auto* view = qobject_cast<DualSheet*>(w)) {
                ++opened;
                if (decideAll)
                    view->acceptAllRemote();
                view->accept();
            }
        });
        // Column 2 is the Action column. It is set by the method's displayed text, as an editor in
        // the table would do.
        const QModelIndex action = page.model()->index(0, 2);
        QVERIFY(
            page.model()->setData(action, resolutionMethodText(ResolutionMethod::Customize), Qt::EditRole));
        // Compared right after setData(), with no events processed: the view has already been
        // opened and closed within that call.
        QCOMPARE(opened, 1);
        QCOMPARE(page.entries()[0].method, ResolutionMethod::Customize);
        QVERIFY(page.entries()[0].reviewed);
        // Reviewed does not mean decided: under Customize the undecided rows still hold the page
        // back.
        QVERIFY(!page.isComplete());
        decideAll = true;
        // Created only now, so that it counts what the second visit sends and not the change to
        // Customize before it. Without the signal the wizard would not refresh its Next button.
        QSignalSpy complete(&page, &QWizardPage::completeChanged);
        page.openDiffView(page.model()->index(0, 0));
        QCOMPARE(opened, 2);
        QVERIFY(page.isComplete());
        QVERIFY(complete.count() > 0);
    }

    // One decision in the merge view makes the pattern Customize and keeps Next
    // off: the page says how many rows wait for a decision, in the session's language.
    void undecidedRowsAreCounted_data()
    {
        // Singular and plural are separate sentences in both languages, so the counts two and one
        // are both tested.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("two");
        QTest::addColumn<QString>("one");
        // clang-format off
        QTest::newRow("en") << "en" << "2 rows left undecided: open the pattern and decide them to go on."
                            << "1 row left undecided: open the pattern and decide it to go on.";
        QTest::newRow("fr") << "fr" << "2 lignes non décidées : ouvrez le motif et décidez-les pour continuer."
                            << "1 ligne non décidée : ouvrez le motif et décidez-la pour continuer.";
        // clang-format on
    }
    void undecidedRowsAreCounted()
    {
        QFETCH(QString, language);
        QFETCH(QString, two);
        QFETCH(QString, one);
        // Local on purpose: a QTranslator takes itself out of the application when it is
        // destroyed, so the French texts end with the data row.
        QTranslator translator;
        QVERIFY(CLocalization::instance().setLanguageExact(language));
        QVERIFY(installTranslations(language, &translator, nullptr));
        KsMainWindow window;
        window.show();
        PeopleFixture people({"1|Ann|10|a", "2|Bob|20|b", "3|Cid|30|c"});
        PatternListPage page;
        page.entries().emplace_back(people.sheet, people.pattern, peopleDiff(people));
        page.model()->reset();
        page.show();
        QVERIFY(page.undecidedHint()->isHidden());
        // A reference, not a copy, so the answerer below sees the decisions made in earlier
        // visits. It holds because no entry is added to the vector afterwards.
        const PatternDiff& diff = page.entries()[0].diff;
        // All three differing lines are undecided although the hint is hidden: while the method
        // settles the rows, their own decisions are neither set nor counted.
        QCOMPARE(std::count_if(diff.lines.begin(), diff.lines.end(),
                               [](const DiffLine& l) { return l.decision == DecisionState::Undecided; }),
                 3);
        // How many lines the next visit may decide. The answerer counts it down to 0, so it is set
        // to 1 again before each visit, and the open rows go from 3 to 2, 1 and 0.
        int decisions = 1;
        ModalAnswerer answerer([&](QWidget* w) {
            auto* view = qobject_cast<DualSheet*>(w);
            if (!view)
                return;
            // Decides the first undecided lines, as a click on their rows would.
            const CQstPatternBuilder* copy = view->localSheet()->copy();
            for (int row = 1; row <= 40 && decisions > 0; ++row) {
                // Lines count from 1 and diff.lines from 0, hence line - 1. A sheet row that
                // belongs to no line of the diff falls outside the range and is passed over.
                const int line = copy->lineOfRow(row).line;
                if (line >= 1 && line <= int(diff.lines.size()) &&
                    diff.lines[size_t(line - 1)].decision == DecisionState::Undecided) {
                    // Uses the cell in column 1 of that sheet row; the decision then applies to
                    // the line as a whole.
                    view->setDecision(view->localSheet()->cell(1, row), DecisionState::AcceptRemote);
                    --decisions;
                }
            }
            view->accept();
        });
        page.openDiffView(page.model()->index(0, 0));
        // A single decision accepted with OK is enough to leave Accept incoming data, and from
        // then on the two remaining rows count as open.
        QCOMPARE(page.entries()[0].method, ResolutionMethod::Customize);
        QVERIFY(!page.isComplete());
        QVERIFY(page.undecidedHint()->isVisible());
        QCOMPARE(page.undecidedHint()->text(), two);
        decisions = 1;
        page.openDiffView(page.model()->index(0, 0));
        QCOMPARE(page.undecidedHint()->text(), one);
        decisions = 1;
        page.openDiffView(page.model()->index(0, 0));
        // The third visit decides the last row, so the page is complete and the hint disappears.
        QVERIFY(page.isComplete());
        QVERIFY(page.undecidedHint()->isHidden());
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
    }

    // The pattern list and the changed cells speak the session's language: each
    // method's text, as the Action column shows it, and the cell list's titles.
    void methodsAndTitlesAreTranslated_data()
    {
        // The methods stand in the order of the enum, from Customize to Ignore. The test walks
        // through the values in that order and also uses one as an index into this list, so a new
        // method needs its text at the matching place.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("methods");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("en") << "en"
                            << QStringList{"Customize",
                                           "Accept local data",
                                           "Accept incoming data",
                                           "Accept all new data, resolve conflicts using local data",
                                           "Accept all new data, resolve conflicts using incoming data",
                                           "Ignore"}
                            << QStringList{"Sheet", "Cell", "Old value", "New value"};
        QTest::newRow("fr") << "fr"
                            << QStringList{"Personnaliser",
                                           "Accepter les données locales",
                                           "Accepter les données entrantes",
                                           "Accepter toutes les nouvelles données, résoudre les conflits "
                                           "avec les données locales",
                                           "Accepter toutes les nouvelles données, résoudre les conflits "
                                           "avec les données entrantes",
                                           "Ignorer"}
                            << QStringList{"Feuille", "Cellule", "Ancienne valeur", "Nouvelle valeur"};
    }
    void methodsAndTitlesAreTranslated()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, methods);
        QFETCH(QStringList, titles);
        QTranslator translator;
        QVERIFY(CLocalization::instance().setLanguageExact(language));
        QVERIFY(installTranslations(language, &translator, nullptr));
        QStringList shown;
        for (int m = ResolutionMethod::Customize; m <= ResolutionMethod::Ignore; ++m) {
            const auto method = ResolutionMethod::Method(m);
            shown << resolutionMethodText(method);
            // The Action column hands back text, so each text has to lead to its own method again.
            // Two methods with the same translation would fail here.
            QCOMPARE(resolutionMethodFromText(shown.last()), method);
        }
        QCOMPARE(shown, methods);
        PeopleFixture people({"1|Ann|10|a"});
        PatternListPage page;
        page.entries().emplace_back(people.sheet, people.pattern, peopleDiff(people));
        page.model()->reset();
        // The cell shows the method of a new entry, Accept incoming data, in the language of the
        // session.
        QCOMPARE(page.model()->index(0, 2).data().toString(), methods.at(ResolutionMethod::AcceptRemote));
        // Left empty, since the column titles do not depend on any row.
        std::vector<ChangedCell> cells;
        QstChangedCellModel changed(&cells);
        QStringList headers;
        for (int c = 0; c < 4; ++c)
            headers << changed.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, titles);
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
    }

    // Closing with Cancel, or with OK and no change, keeps the method; OK with
    // a change switches it to Customize. The reviewed flag is set either way.
    void methodAfterTheView_data()
    {
        // The expected method is either Accept incoming data, which the entry starts with, or
        // Customize; the latter needs both a change and OK.
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("change");
        QTest::addColumn<int>("method");
        QTest::newRow("cancel after a change") << false << true << int(ResolutionMethod::AcceptRemote);
        QTest::newRow("OK, no change") << true << false << int(ResolutionMethod::AcceptRemote);
        QTest::newRow("OK after a change") << true << true << int(ResolutionMethod::Customize);
    }

    void methodAfterTheView()
    {
        QFETCH(bool, accept);
        QFETCH(bool, change);
        QFETCH(int, method);
        PeopleFixture people({"1|Ann|10|a", "2|Bob|20|b"});
        PatternListPage page;
        page.entries().emplace_back(people.sheet, people.pattern, peopleDiff(people));
        page.model()->reset();
        ModalAnswerer answerer([&](QWidget* w) {
            if (auto* view = qobject_cast<DualSheet*>(w)) {
                if (change)
                    view->acceptAllLocal();
                accept ? view->accept() : view->reject();
            }
        });
        page.openDiffView(page.model()->index(0, 0));
        QCOMPARE(int(page.entries()[0].method), method);
        // Holds for all three rows: having opened the view is enough, whatever became of the
        // changes.
        QVERIFY(page.entries()[0].reviewed);
    }

    // On the Excel import's preparation page every method, Customize included,
    // is a plain choice: no merge view opens, and the page's completion follows.
    void excelPageMethodChoice_data()
    {
        // Only Customize leaves rows for the user to decide; each of the other methods settles
        // them all, so the page is complete with it.
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("complete");
        QTest::newRow("Customize") << int(ResolutionMethod::Customize) << false;
        QTest::newRow("Accept local data") << int(ResolutionMethod::AcceptLocal) << true;
        QTest::newRow("Accept incoming data") << int(ResolutionMethod::AcceptRemote) << true;
        QTest::newRow("new data, local conflicts") << int(ResolutionMethod::AcceptNewResolveLocal) << true;
        QTest::newRow("new data, incoming conflicts")
            << int(ResolutionMethod::AcceptNewResolveRemote) << true;
        QTest::newRow("Ignore") << int(ResolutionMethod::Ignore) << true;
    }

    void excelPageMethodChoice()
    {
        QFETCH(int, method);
        QFETCH(bool, complete);
        PeopleFixture people({"1|Ann|10|a", "2|Bob|20|b", "3|Cid|30|c"});
        // The second argument turns on the behaviour of the Excel import, where choosing a method
        // does not open the merge view.
        PatternListPage page(nullptr, true);
        page.entries().emplace_back(people.sheet, people.pattern, peopleDiff(people));
        page.model()->reset();
        int opened = 0;
        // Counts and closes any modal window, not just the merge view, so that nothing can block
        // the test.
        ModalAnswerer answerer([&](QWidget* w) {
            ++opened;
            static_cast<QDialog*>(w)->reject();
        });
        QSignalSpy changed(&page, &QWizardPage::completeChanged);
        QVERIFY(page.model()->setData(page.model()->index(0, 2),
                                      resolutionMethodText(ResolutionMethod::Method(method)), Qt::EditRole));
        // A view opened through a posted event would appear here, before opened is compared.
        QCoreApplication::processEvents();
        QCOMPARE(opened, 0);
        QCOMPARE(int(page.entries()[0].method), method);
        // The flag belongs to the merge view, so a method chosen in the table leaves it unset.
        QVERIFY(!page.entries()[0].reviewed);
        // Exactly one signal per choice, even for Accept incoming data, which is the method the
        // entry already had.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(page.isComplete(), complete);
    }

    // The Excel page's merge view has no parent, and its entry is already
    // marked reviewed while it is open; an accepted change switches to Customize.
    void excelPageMergeView_data()
    {
        // Both rows change something in the view; only OK turns that into Customize, while Cancel
        // leaves Accept incoming data.
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("method");
        QTest::newRow("cancel after a change") << false << int(ResolutionMethod::AcceptRemote);
        QTest::newRow("OK after a change") << true << int(ResolutionMethod::Customize);
    }

    void excelPageMergeView()
    {
        QFETCH(bool, accept);
        QFETCH(int, method);
        PeopleFixture people({"1|Ann|10|a", "2|Bob|20|b"});
        PatternListPage page(nullptr, true);
        page.entries().emplace_back(people.sheet, people.pattern, peopleDiff(people));
        page.model()->reset();
        QStringList seen;
        ModalAnswerer answerer([&](QWidget* w) {
            if (auto* view = qobject_cast<DualSheet*>(w)) {
                // Taken down while the view is open, since the flag would be set after closing in
                // any case and its earlier state could no longer be seen.
                seen << QStringLiteral("parent %1, reviewed %2")
                            .arg(view->parentWidget() ? "set" : "none")
                            .arg(page.entries()[0].reviewed ? "yes" : "no");
                view->acceptAllLocal();
                accept ? view->accept() : view->reject();
            }
        });
        page.openDiffView(page.model()->index(0, 0));
        // A list with one element, so it also proves that the view was opened just once.
        QCOMPARE(seen, QStringList{"parent none, reviewed yes"});
        QCOMPARE(int(page.entries()[0].method), method);
        QVERIFY(page.entries()[0].reviewed);
    }

    // Ignore entries never reach the map; of two entries for one pattern the first wins.
    void storedResolutions()
    {
        // Calls the static function on entries built by hand, without a page, and reads the result
        // from the map by pattern.
        PeopleFixture people({"1|Ann|10|a", "2|Bob|20|b"});
        PeopleFixture other({"9|Zed|1|a"});
        std::vector<PatternDiffEntry> entries;
        entries.emplace_back(people.sheet, people.pattern, peopleDiff(people));
        // The same pattern a second time, with another method. If this entry won, the incoming
        // Robert would take the place of Bob in the names below.
        entries.emplace_back(people.sheet, people.pattern, peopleDiff(people));
        entries.emplace_back(other.sheet, other.pattern, peopleDiff(other));
        entries[0].method = ResolutionMethod::AcceptLocal;
        entries[1].method = ResolutionMethod::AcceptRemote;
        entries[2].method = ResolutionMethod::Ignore;
        std::map<CQstPatternBuilder*, std::vector<RowValues>> resolved;
        // A result left from before for the pattern that is now ignored. It has to be gone
        // afterwards, or an apply that reads the map would still write to that pattern; hence the
        // size of 1.
        resolved[other.pattern] = {};
        PatternListPage::storeResolutions(entries, resolved);
        QCOMPARE(resolved.size(), size_t(1));
        QStringList names;
        for (const RowValues& row : resolved.at(people.pattern))
            names << row.value("Name");
        // Accept local: the local lines, the new incoming one rejected.
        QCOMPARE(names, (QStringList{"Ann", "Bob"}));
    }

private:
    std::unique_ptr<WidgetEnv> m_env;
};

QTEST_MAIN(TestPatternListPage)
#include "tst_pattern_list_page.moc"
