/*
 * Checks the search that takes a user from one answer cell to the next: the sheet walks its used
 * area row by row, forward or backward, wraps round and returns a target or nothing. Each test
 * builds an AnswerWorkbook, fills a few cells so that the used area is known, names the answer
 * cells and compares the address found. The probe counter of the sheet lets the tests limit the
 * work of a search as well as its result.
 */
#include "core/number/units.h"
#include "sheet/workbook/workbook.h"

#include "sheet/a1_test_refs.h"

#include <QSet>
#include <QtTest>

using namespace KS;

namespace {

// A sheet whose answer cells are listed; it counts how often each cell is probed.
class AnswerSheet : public CSheet
{
public:
    using CSheet::CSheet;
    bool hasComponents() const override { return true; }
    bool isCellEditable(int column, int row) const override
    {
        ++probes;
        return editable.contains(makeCellAddress(column, row));
    }

    QSet<CellAddress> editable;
    // Mutable because the const isCellEditable() has to count its calls. Nothing resets it, so it
    // adds up over the searches made on one sheet.
    mutable int probes = 0;
};

class AnswerWorkbook : public CWorkbook
{
public:
    AnswerWorkbook() : CWorkbook("en-US") {}
    // Sheets from insertSheet() are made here, which is what lets the tests downcast them to
    // AnswerSheet.
    CSheet* createSheet() override { return new AnswerSheet(this); }
};

// A sheet whose used area is A1:D4 with the given answer cells.
AnswerSheet* sheetWith(AnswerWorkbook& book, const QStringList& cells)
{
    auto* s = static_cast<AnswerSheet*>(book.insertSheet("S", -1));
    // D4 and A1 pin the used area to 4 by 4 cells whatever a case lists; the answer cells
    // themselves are only named in the set and get no content.
    s->setCellInput("x", 4, 4);
    s->setCellInput("x", 1, 1);
    for (const QString& c : cells)
        s->editable.insert(cellAt(c));
    return s;
}

QString name(const Cell& cell)
{
    return cell.sheet ? cellAddressText(cell.address, false, false) : QString("none");
}

} // namespace

class TestEditableNavigation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setLogicalDpiOverride(96); }

    void steps_data()
    {
        QTest::addColumn<QStringList>("editable");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<bool>("includeStart");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("next in the row")           << QStringList{"B2", "D2", "C4"} << "B2" << false << false << "D2";
        QTest::newRow("next row")                  << QStringList{"B2", "D2", "C4"} << "D2" << false << false << "C4";
        // After C4 only D4 is left, which is no answer cell, so the search goes on from A1 and
        // stops at B2.
        QTest::newRow("wraps to the first")        << QStringList{"B2", "D2", "C4"} << "C4" << false << false << "B2";
        QTest::newRow("backward wraps to the last") << QStringList{"B2", "D2", "C4"} << "B2" << true << false << "C4";
        QTest::newRow("backward in the row")       << QStringList{"B2", "D2", "C4"} << "D2" << true  << false << "B2";
        QTest::newRow("start included")            << QStringList{"B2", "D2"}       << "D2" << false << true  << "D2";
        QTest::newRow("start not editable")        << QStringList{"B2", "D2"}       << "C2" << false << true  << "D2";
        // Coming round to the start again does not make it a target when includeStart is false.
        QTest::newRow("only the start")            << QStringList{"B2"}             << "B2" << false << false << "none";
        QTest::newRow("nothing editable")          << QStringList{}                 << "B2" << false << false << "none";
        QTest::newRow("start outside used area")   << QStringList{"A1"}             << "F9" << false << false << "A1";
        // clang-format on
    }
    void steps()
    {
        QFETCH(QStringList, editable);
        QFETCH(QString, start);
        QFETCH(bool, backward);
        QFETCH(bool, includeStart);
        QFETCH(QString, expected);
        AnswerWorkbook book;
        AnswerSheet* s = sheetWith(book, editable);
        const CellAddress at = cellAt(start);
        QCOMPARE(name(s->nextEditableCell(cellColumn(at), cellRow(at), backward, includeStart)), expected);
        // One pass at most: never more probes than cells of the used area, plus the start.
        QVERIFY(s->probes <= 4 * 4 + 1);
    }

    void hiddenAndNarrowHeadersAreSkipped()
    {
        AnswerWorkbook book;
        AnswerSheet* s = sheetWith(book, {"B2", "C2", "D2", "A3", "B4"});
        s->columns().setSize(3, 3); // 3 pixels wide: never entered
        s->columns().setHiddenByConditioning(4, true);
        s->rows().setFilteredOut(3, true); // hidden by a pattern filter
        // From B2 the search passes C2 (too narrow), D2 (hidden column) and A3 (filtered row),
        // although all three are listed as editable.
        QCOMPARE(name(s->nextEditableCell(2, 2, false, false)), QString("B4"));
        s->setZoom(200); // column C shows 6 pixels wide now
        QCOMPARE(name(s->nextEditableCell(2, 2, false, false)), QString("C2"));
    }

    void singleRowUsedAreaHasNoTarget()
    {
        AnswerWorkbook book;
        auto* s = static_cast<AnswerSheet*>(book.insertSheet("S", -1));
        s->setCellInput("x", 5, 1);
        s->editable = {cellAt("A1"), cellAt("C1")};
        // Only E1 is filled, so the used area is row 1 alone. A1 and C1 are editable, yet the
        // search gives up before it probes a single cell.
        QCOMPARE(name(s->nextEditableCell(1, 1, false, false)), QString("none"));
        QCOMPARE(s->probes, 0);
    }
};

QTEST_MAIN(TestEditableNavigation)
#include "tst_editable_navigation.moc"
