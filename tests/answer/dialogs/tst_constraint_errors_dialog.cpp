/*
 * Tests the dialog that lists a questionnaire's check errors and leads the user to the faulty
 * cells. Before each test, `init` builds a workbook with two visible sheets and a hidden one,
 * whose cells are input, locked or display only, and a view that records moves. `sample` turns
 * those cells into a check result, from which the dialog makes one entry per error. Tests then
 * read the entries, the model behind the proxy, the painted links, or the effect of mouse events.
 * An entry's place in build order is its identity: column 2 carries it, so tests sort by that
 * column to know which row they are on.
 */
#include "answer/dialogs/constraint_errors_dialog.h"
#include "core/localization/localization.h"
#include "qst/package/qst_document.h"
#include "qst/qst_answer_checker.h"
#include "sheet/rules/conditional_formula.h"
#include "sheet/rules/validation_constraint.h"
#include "sheet/store/custom_cell_info.h"
#include "sheet/value/a1_reference.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "sheet/workbook/workbook_host.h"
#include "support/qst_package.h"
#include "support/widget_env.h"
#include "ui/kit/filters/filter_selection_popup.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"

#include "support/recording_view.h"
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QTableView>

#include <QtTest>

using namespace KS;
using KSTest::RecordingView;

namespace {
// A cell bound to a control of the given kind (0: display only).
class ControlInfo : public CCustomCellInfo
{
public:
    // The kind given here decides everything the stub reports: 0 makes a cell that takes no
    // answer, any other value an answer cell. That is enough to steer the colour of its link.
    explicit ControlInfo(int kind) : m_kind(kind) {}
    int controlKind() const override { return m_kind; }
    // Returns a new object of the same kind, which the caller has to own.
    CCustomCellInfo* clone() const override { return new ControlInfo(m_kind); }
    bool isAnswerCell() const override { return m_kind != 0; }
    bool defaultValue(CValue&) const override { return false; }

private:
    int m_kind;
};

// Turns text such as "C4" into an address. The parser's verdict is dropped, so a misspelt
// reference gives no error here; pass valid references only.
CellAddress at(const char* a1)
{
    CellAddress address = 0;
    parseCellAddress(QString::fromLatin1(a1), address);
    return address;
}

// Flattens an entry to "sheet | message | links", with the links separated by spaces. An entry
// without targets therefore ends in "| ".
QString describe(const ConstraintErrorEntry& e)
{
    QStringList links;
    // Each link carries its colour as a suffix. A colour other than the two expected gives "/?",
    // so it fails the comparison and is easy to spot in the output.
    for (const ConstraintTarget& t : e.targets)
        links << t.text + (t.colour == QColor(Qt::darkBlue)   ? "/blue"
                           : t.colour == QColor(Qt::darkGray) ? "/gray"
                                                              : "/?");
    return e.sheetName + " | " + e.message + " | " + links.join(' ');
}
} // namespace

// The constraint errors dialog over check results built by hand on a real
// workbook: its rows, links, sorting, painting, hover and navigation.
class TestConstraintErrorsDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        // The tests compare captions such as "Go to cell B7" and "Close" in English, so the
        // language is fixed rather than taken from the machine.
        CLocalization::instance().setLanguageExact("en");
    }

    // Runs before every test and every data row, so recorded moves, the active sheet and rules
    // never carry over from one to the next.
    void init()
    {
        m_view = std::make_unique<RecordingView>();
        m_book = std::make_unique<CWorkbook>();
        CWorkbook::Services services;
        // The factory hands out the view that `m_view` owns, which lets the tests read its
        // recorded moves. It has to be installed before `createView` is called.
        RecordingView* view = m_view.get();
        services.viewFactory = [view](CWorkbook*, QWidget*) { return view; };
        m_book->setServices(services);
        m_book->createView(nullptr);
        m_identity = m_book->insertSheet("Identity", -1);
        m_budget = m_book->insertSheet("Budget", -1);
        m_hidden = m_book->insertSheet("Hidden", -1);
        m_book->setSheetState(m_hidden, CSheet::StateHidden);
        bind(Cell{m_identity, at("C4")}, 1); // input
        bind(Cell{m_identity, at("C5")}, 1); // input, locked below
        bind(Cell{m_identity, at("C6")}, 0); // display only
        bind(Cell{m_budget, at("B7")}, 2);
        bind(Cell{m_hidden, at("A1")}, 1);
        QString error;
        // The condition is always true, so C5 stays locked. It has the same control kind as C4,
        // which leaves the lock as the only reason for its gray link.
        auto* lock = new LockFormulaEntry(Cell{m_identity, at("C5")});
        QVERIFY(lock->condition.setFromText(CConditionalFormula::Expression, 0, "=TRUE", QString(), error));
        // The rule is both listed on the sheet and attached to the cell.
        m_identity->lockRules().push_back(lock);
        Cell{m_identity, at("C5")}.setLockFormula(lock);
        // A rule that always fails, marking two cells, and one that marks none.
        auto* total = new CValidationConstraint(Cell{m_budget, at("B7")});
        // The order of these two rules matters, because `sample` refers to them by position: 0
        // marks B7 and C7, 1 marks nothing. C7 is never bound to a control, so its link is gray.
        QVERIFY2(total->addRule("=FALSE", "=\"Total must be 100\"",
                                {ValidationTarget{at("B7"), 0, 0}, ValidationTarget{at("C7"), 0, 0}}, error),
                 qPrintable(error));
        QVERIFY2(total->addRule("=FALSE", "=\"Nothing marked\"", {}, error), qPrintable(error));
        m_budget->validations().add(total);
        Cell{m_budget, at("B7")}.setValidationConstraint(total);
    }

    void cleanup()
    {
        // The workbook goes first, because it was given a pointer to the view.
        m_book.reset();
        m_view.reset();
    }

    void rowsFromTheFourLists()
    {
        // Rows follow the order of the result's lists: answer errors, constraint failures, then
        // the refused item. Blue marks an input cell that can be filled in. Gray covers the locked
        // C5, the display-only C6, and D9 and C7, which have no control. A constraint without
        // marked cells still gets a row, just without links.
        CDlgConstraintErrors dialog(sample());
        QStringList rows;
        for (const ConstraintErrorEntry& e : dialog.entries())
            rows << describe(e);
        // clang-format off
        const QStringList expected{
            "Identity | Mandatory answer | C4/blue",
            "Identity | Mandatory answer | C5/gray",
            "Identity | Value not in list | C6/gray",
            "Identity | Mandatory answer | D9/gray",
            "Budget | Total must be 100 | Go to cell B7/blue Go to cell C7/gray",
            "Budget | Total must be 100 | ",
            "Budget | Item \"Paris\" is not allowed | B7/blue",
        };
        // clang-format on
        QCOMPARE(rows, expected);
    }

    // In a questionnaire a bound cell is named by its component: the "d" text,
    // else the "h" name; a cell without a component by its address.
    void linkTextsOfComponents()
    {
        // `q` is the position of the component in the list, and column 3 of row 4 is C4. C4 thus
        // gets component 0, whose "d" text wins over its "h" name, and D4 gets component 1, which
        // has only a name.
        CQst document;
        QString error;
        QCOMPARE(document.loadFromData(
                     KSTest::QstPackage()
                         .components("<c t=\"e\" h=\"Age\" d=\"Your age\"/><c t=\"e\" h=\"Code\"/>")
                         .sheet(0, "<rows><r r=\"4\"><c c=\"3\" q=\"0\"/><c c=\"4\" q=\"1\"/></r></rows>")
                         .bytes(),
                     error),
                 0);
        CSheet* sheet = document.workbook()->sheet(0);
        QCOMPARE(CDlgConstraintErrors::linkText(Cell{sheet, at("C4")}), QString("Your age"));
        QCOMPARE(CDlgConstraintErrors::linkText(Cell{sheet, at("D4")}), QString("Code"));
        QCOMPARE(CDlgConstraintErrors::linkText(Cell{sheet, at("E4")}), QString("E4"));
        QCOMPARE(CDlgConstraintErrors::linkColour(Cell{sheet, at("C4")}), QColor(Qt::darkBlue));
    }

    // Checks row 4, the first constraint failure, since the four answer errors fill rows 0 to 3.
    // Its third column returns the number 4 instead of text, both for display and under the custom
    // role, so that the delegate and the sorting can find the entry.
    void model()
    {
        CDlgConstraintErrors dialog(sample());
        QAbstractItemModel* m = dialog.proxy()->sourceModel();
        QCOMPARE(m->rowCount(), 7);
        QCOMPARE(m->columnCount(), 3);
        QCOMPARE(m->data(m->index(4, 0)).toString(), QString("Budget"));
        QCOMPARE(m->data(m->index(4, 1)).toString(), QString("Total must be 100"));
        QCOMPARE(m->data(m->index(4, 2)), QVariant(4));
        QCOMPARE(m->data(m->index(4, 2), Qt::UserRole + 1), QVariant(4));
        // Alignments are sums of Qt flags: 129 is left (1) plus vertically centred (128), and 132
        // is horizontally centred (4) plus 128.
        QCOMPARE(m->data(m->index(4, 0), Qt::TextAlignmentRole), QVariant(129));
        QCOMPARE(m->data(m->index(4, 1), Qt::TextAlignmentRole), QVariant(132));
        QCOMPARE(m->data(m->index(4, 2), Qt::TextAlignmentRole), QVariant(132));
        QVERIFY(!m->data(m->index(4, 0), Qt::ToolTipRole).isValid());
        // Row 7 is one past the last of the seven rows, so its index is invalid and must give no
        // data.
        QVERIFY(!m->data(m->index(7, 0)).isValid());
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QString("Sheet"));
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QString("Constraint"));
        QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), QString("Go to"));
        QVERIFY(!m->headerData(3, Qt::Horizontal).isValid());
        QCOMPARE(m->headerData(5, Qt::Vertical), QVariant(5));
        QVERIFY(!m->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
        // Without an entry list the model must count zero rows rather than follow the null
        // pointer.
        CConstraintErrorModel empty(nullptr, nullptr);
        QCOMPARE(empty.rowCount(), 0);
    }

    void sortingAndFilteringKeepEachRowsEntry()
    {
        CDlgConstraintErrors dialog(sample());
        KSUI::CGenericFilterProxyModel* p = dialog.proxy();
        QCOMPARE(dialog.table()->horizontalHeader()->sortIndicatorSection(), 0);
        // Budget has three of the seven rows, so they take view rows 0 to 2 and row 3 is the first
        // of Identity.
        QCOMPARE(p->index(0, 0).data().toString(), QString("Budget")); // sorted by sheet at first
        QCOMPARE(p->index(3, 0).data().toString(), QString("Identity"));
        // The values of column 2 are the build positions, so sorting by them brings back the build
        // order and each row must then hold its own number.
        p->sort(2, Qt::AscendingOrder); // the build order
        for (int row = 0; row < p->rowCount(); ++row)
            QCOMPARE(p->index(row, 2).data(Qt::UserRole + 1).toInt(), row);
        auto* header = qobject_cast<KSUI::FilterableHeaderView*>(dialog.table()->horizontalHeader());
        QVERIFY(header);
        QVERIFY(header->isFilterEnabled(0) && header->isFilterEnabled(1) && !header->isFilterEnabled(2));
        // The sort by column 2 is still in force, so the three rows left are entries 4, 5 and 6.
        // View row 1 must give 5 and row 2 must give 6: the role leads to the entry, not to the
        // view row.
        header->setSectionFilter(0, {"Budget"});
        QCOMPARE(p->rowCount(), 3);
        QCOMPARE(p->index(1, 2).data(Qt::UserRole + 1).toInt(), 5);
        QCOMPARE(p->index(2, 2).data(Qt::UserRole + 1).toInt(), 6);
        QCOMPARE(dialog.entries()[6].message, QString("Item \"Paris\" is not allowed"));
    }

    void linksArePaintedWhereTheyAreHit()
    {
        AnswerCheckResult result;
        result.answerErrors.push_back({Cell{m_identity, at("C4")}, "three links"});
        CDlgConstraintErrors dialog(result);
        // One row with three links of two colours, as a pattern error gives them.
        auto& entries = const_cast<std::vector<ConstraintErrorEntry>&>(dialog.entries());
        // The targets are replaced in the dialog's own list, which is what the delegate paints
        // from. The colours run blue, gray, blue, so the first blue column belongs to the first
        // link, the gray ones to the second and the last blue column to the third.
        entries[0].targets = {{"First", Cell{m_identity, at("C4")}, QColor(Qt::darkBlue)},
                              {"Second", Cell{m_identity, at("C5")}, QColor(Qt::darkGray)},
                              {"Third", Cell{m_identity, at("C4")}, QColor(Qt::darkBlue)}};
        auto* delegate = qobject_cast<CConstraintDelegate*>(dialog.table()->itemDelegate());
        QVERIFY(delegate);
        QImage image(400, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 400, 30);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            delegate->paint(&painter, option, dialog.proxy()->index(0, 2));
        }
        // Columns holding ink of each colour, left to right.
        QList<int> blue;
        QList<int> gray;
        // Columns are scanned left to right and each is recorded at most once, so `first` and
        // `last` of a list are the outer edges of that colour.
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y) {
                const QColor c = image.pixelColor(x, y);
                // Dark blue is (0, 0, 128). The loose limits also accept pixels that text
                // smoothing has lightened a little.
                if (c.blue() > 60 && c.red() < 60 && c.green() < 60) {
                    blue << x;
                    break;
                }
                // Gray means three nearly equal channels. The limit of 200 keeps out the white
                // background, which is 255, and very faint text edges.
                if (qAbs(c.red() - c.green()) < 8 && qAbs(c.green() - c.blue()) < 8 && c.red() < 200) {
                    gray << x;
                    break;
                }
            }
        QVERIFY(!blue.isEmpty() && !gray.isEmpty());
        QVERIFY(blue.first() >= CConstraintDelegate::textMargin());        // indented by the header margin
        QVERIFY(blue.first() < gray.first() && gray.last() < blue.last()); // side by side, in order
        // The middle of the 30 pixel high row. The points below sit one pixel inside the ink found
        // above, so hit testing is checked against what was really painted and not against a
        // second calculation of the layout.
        const int y = 15;
        QCOMPARE(delegate->targetAt(dialog.entries()[0], option.rect, QPoint(blue.first() + 1, y)), 0);
        QCOMPARE(delegate->targetAt(dialog.entries()[0], option.rect, QPoint(gray.first() + 1, y)), 1);
        QCOMPARE(delegate->targetAt(dialog.entries()[0], option.rect, QPoint(blue.last() - 1, y)), 2);
        QCOMPARE(delegate->targetAt(dialog.entries()[0], option.rect, QPoint(1, y)), -1); // in the margin
        QCOMPARE(delegate->targetAt(dialog.entries()[0], option.rect, QPoint(blue.last() + 20, y)), -1);
    }

    void hoverChangesTheCursor()
    {
        CDlgConstraintErrors dialog(sample());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTableView* table = dialog.table();
        // Puts the C4 entry, with its single link, on view row 0. In the initial order by sheet,
        // that row would belong to Budget.
        table->sortByColumn(2, Qt::AscendingOrder);
        const QPoint link = linkPoint(table, 0);
        QTest::mouseMove(table->viewport(), link);
        // The cursor changes once the event loop has handled the move, so the check is retried
        // until it holds or times out.
        QTRY_COMPARE(dialog.cursor().shape(), Qt::PointingHandCursor);
        const QRect sheetCell = table->visualRect(table->model()->index(0, 0));
        QTest::mouseMove(table->viewport(), sheetCell.center());
        QTRY_COMPARE(dialog.cursor().shape(), Qt::ArrowCursor);
        // Going back to the link first makes the last check meaningful: the cursor is a hand
        // again, so the arrow can only come from the next move.
        QTest::mouseMove(table->viewport(), link);
        QTRY_COMPARE(dialog.cursor().shape(), Qt::PointingHandCursor);
        const QRect goTo = table->visualRect(table->model()->index(0, 2));
        // Near the right edge of the same cell, past the end of the short link text. Being in the
        // link column is not enough for the hand cursor.
        QTest::mouseMove(table->viewport(), QPoint(goTo.right() - 2, goTo.center().y()));
        QTRY_COMPARE(dialog.cursor().shape(), Qt::ArrowCursor);
    }

    // The test adds an error in a hidden sheet, which takes position 4 and pushes the first
    // constraint failure from 4 to 5. Clicking the hidden one still closes the dialog, but records
    // no move and leaves Identity active.
    void clickMovesToTheCellAndCloses_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QStringList>("moves");
        // Rows in build order: four component errors, the hidden one, two constraint failures, the item.
        // clang-format off
        QTest::newRow("same sheet")    << 0 << "Identity" << QStringList{"C4"};
        QTest::newRow("other sheet")   << 5 << "Budget"   << QStringList{"B7"};
        QTest::newRow("hidden sheet")  << 4 << "Identity" << QStringList();
        // clang-format on
    }

    void clickMovesToTheCellAndCloses()
    {
        QFETCH(int, row);
        QFETCH(QString, sheet);
        QFETCH(QStringList, moves);
        AnswerCheckResult result = sample();
        // Appended to the answer errors, which come first in build order, hence position 4.
        result.answerErrors.push_back({Cell{m_hidden, at("A1")}, "In a hidden sheet"});
        // Gives every row the same starting sheet, so that a changed active sheet can be put down
        // to the click.
        m_book->setActiveSheet(m_identity);
        CDlgConstraintErrors dialog(result);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTableView* table = dialog.table();
        table->sortByColumn(2, Qt::AscendingOrder);
        // Sorting by build order beforehand is what makes the data row's number valid as a view
        // row.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, linkPoint(table, row));
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(m_view->moves, moves);
        QCOMPARE(m_book->activeSheet()->name(), sheet);
    }

    void pressOutsideTheLinksDoesNothing()
    {
        CDlgConstraintErrors dialog(sample());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTableView* table = dialog.table();
        const QRect goTo = table->visualRect(table->model()->index(0, 2));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(goTo.right() - 2, goTo.center().y()));
        // The click landed in the link column but beside the text, so the dialog must stay open
        // and the view must not have moved.
        QVERIFY(dialog.isVisible());
        QVERIFY(m_view->moves.isEmpty());
        QPushButton* close = dialog.findChild<QPushButton*>("close");
        QCOMPARE(close->text(), QString("Close"));
        // A result of 0 is also what a new dialog has. Setting 5 first proves that the Close
        // button itself sets the 0 checked below.
        dialog.setResult(5);
        close->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), 0);
    }

private:
    // Gives the cell a new stub of its own; no two cells share one.
    void bind(const Cell& cell, int kind)
    {
        CCustomCellInfo* info = new ControlInfo(kind);
        cell.setCellInfo(info);
    }

    // The check result of a questionnaire with errors of every kind.
    AnswerCheckResult sample() const
    {
        // Must be called after `init`, as it uses the current sheets and the rule at position 0 of
        // Budget. It yields seven entries: four answer errors, two constraint failures and one
        // refused item.
        AnswerCheckResult r;
        r.answerErrors = {{Cell{m_identity, at("C4")}, "Mandatory answer"},
                          {Cell{m_identity, at("C5")}, "Mandatory answer"},
                          {Cell{m_identity, at("C6")}, "Value not in list"},
                          {Cell{m_identity, at("D9")}, "Mandatory answer"}};
        // The last number is the position of the failed rule: 0 is "Total must be 100", 1 is
        // "Nothing marked".
        r.constraintErrors = {{Cell{m_budget, at("B7")}, m_budget->validations().at(0), 0},
                              {Cell{m_budget, at("B7")}, m_budget->validations().at(0), 1}};
        r.multitabProblems = {{nullptr, "Paris", Cell{m_budget, at("B7")}}};
        return r;
    }

    // A point on the first link of a view row.
    static QPoint linkPoint(QTableView* table, int row)
    {
        // The index comes from the table's own model, the proxy, so `row` counts rows as sorted
        // and filtered. The table must be shown already for the rectangle to be real.
        const QRect r = table->visualRect(table->model()->index(row, 2));
        // Links start after the text margin, so three pixels further lies within the first one.
        return QPoint(r.left() + CConstraintDelegate::textMargin() + 3, r.center().y());
    }

    std::unique_ptr<KSTest::WidgetEnv> m_env;
    // Declared before the workbook so that, with members destroyed in reverse order, the view
    // would outlast it even without `cleanup`.
    std::unique_ptr<RecordingView> m_view;
    std::unique_ptr<CWorkbook> m_book;
    // The three sheets belong to the workbook. `init` sets these pointers anew, and they are stale
    // once `cleanup` has dropped the workbook.
    CSheet* m_identity = nullptr;
    CSheet* m_budget = nullptr;
    CSheet* m_hidden = nullptr;
};

QTEST_MAIN(TestConstraintErrorsDialog)
#include "tst_constraint_errors_dialog.moc"
