/*
 * Checks how a FormulaReference is written as text and how it changes when it is offset, shifted
 * by inserted or deleted rows, moved, or has its sheet renamed. Inputs are written as reference
 * text, parsed by ref(), altered and usually turned back into text, so address, absolute marks and
 * sheet name are compared together. A result outside the grid must read #REF!. Table-driven tests
 * take their rows from the function of the same name plus _data.
 */
#include "sheet/formula/formula_ref.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/localized_names.h"
#include "sheet/workbook/sheet.h"

#include <QtTest>

using namespace KS;

namespace {

// A reference as the tokenizer would store it: "A5", "$B3", "Data!A1:B2", "A:A", "3:3".
FormulaReference ref(const QString& text)
{
    FormulaReference r;
    QString sheet;
    CellRange range;
    RangeFlags flags = 0;
    CellAddress cell = 0;
    bool ca = false, ra = false;
    if (parseSheetRangeRef(text, sheet, range, flags) || parseSheetColumnRange(text, sheet, range, flags) ||
        parseSheetRowRange(text, sheet, range, flags)) {
        r.first = range.first;
        r.last = range.last;
    } else if (parseSheetCellRef(text, sheet, cell, ca, ra)) {
        // A single cell is stored as a range with equal corners, so each mark has to be set for
        // both. B$3 gets FirstRowAbsolute and LastRowAbsolute; with just one of them, an offset by
        // rows would pull the corners apart.
        r.first = r.last = cell;
        flags = (ca ? FirstColumnAbsolute | LastColumnAbsolute : 0) |
                (ra ? FirstRowAbsolute | LastRowAbsolute : 0);
    } else {
        qFatal("bad reference in test");
    }
    r.sheetName = sheet;
    r.flags = flags;
    return r;
}

QString show(const FormulaReference& r)
{
    return r.toText();
}

} // namespace

class TestFormulaRef : public QObject
{
    Q_OBJECT

private slots:
    void toText()
    {
        FormulaReference r = ref(QStringLiteral("'My Data'!$B3:C$4"));
        QCOMPARE(r.toText(), QStringLiteral("'My Data'!$B3:C$4"));
        QCOMPARE(r.toText(QStringLiteral("Other"), 0, false), QStringLiteral("Other!$B3:C$4"));
        // With the last argument true, only the first corner is written.
        QCOMPARE(r.toText(QString(), 0, true), QStringLiteral("$B3"));
        QCOMPARE(ref(QStringLiteral("A:B")).toText(), QStringLiteral("A:B"));
        r.invalidate();
        QCOMPARE(r.toText(), QStringLiteral("#REF!"));
        QCOMPARE(r.toText(LanguageDE, false), QStringLiteral("#BEZUG!"));
    }

    // dc and dr are column and row steps. A marked part ignores its step: B$3 by 2 and 5 becomes
    // D$3.
    void offset_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("dc");
        QTest::addColumn<int>("dr");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("row mark") << "B$3" << 2 << 5 << "D$3";
        QTest::newRow("column mark") << "$B3" << -5 << 0 << "$B3";
        QTest::newRow("off the grid") << "B3" << -2 << 0 << "#REF!";
        // Row 1048575 is the last one expected to be valid, so one step down leaves the grid.
        QTest::newRow("past last row") << "A1048575" << 0 << 1 << "#REF!";
        QTest::newRow("range partly absolute") << "A1:$C$5" << 1 << 1 << "B2:$C$5";
        // A1 moves to E1 while $C$5 stays, so the columns change places and each mark travels with
        // its own coordinate: the first column becomes $C and the last E, while the rows remain 1
        // and $5.
        QTest::newRow("range reorders with marks") << "A1:$C$5" << 4 << 0 << "$C1:E$5";
        QTest::newRow("whole column keeps rows") << "A:A" << 0 << 10 << "A:A";
        QTest::newRow("whole row keeps columns") << "3:3" << 4 << 0 << "3:3";
        QTest::newRow("whole column moves sideways") << "A:A" << 1 << 0 << "B:B";
        QTest::newRow("no offset") << "B3" << 0 << 0 << "B3";
        // clang-format on
    }

    void offset()
    {
        QFETCH(QString, input);
        QFETCH(int, dc);
        QFETCH(int, dr);
        FormulaReference r = ref(input);
        r.offset(nullptr, dc, dr, false);
        QTEST(show(r), "expected");
    }

    // With the last argument true, a reference that names a sheet other than the context sheet
    // stays put. The names are compared without regard to case, and the spelling SHEET1 is kept.
    void offsetOnlyContextSheet()
    {
        CSheet sheet1("Sheet1");
        FormulaReference other = ref("Sheet2!A5");
        other.offset(&sheet1, 1, 1, true);
        QCOMPARE(show(other), QStringLiteral("Sheet2!A5"));
        FormulaReference same = ref("SHEET1!A5");
        same.offset(&sheet1, 1, 1, true);
        QCOMPARE(show(same), QStringLiteral("SHEET1!B6"));
        other.offset(&sheet1, 1, 1, false);
        QCOMPARE(show(other), QStringLiteral("Sheet2!B6"));
    }

    void shiftRows_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("area");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        // Insert 3 rows at row 4 of columns A to D.
        // clang-format off
        QTest::newRow("below moves") << "A5" << "A4:D6" << 3 << "A8";
        QTest::newRow("above stays") << "A3" << "A4:D6" << 3 << "A3";
        QTest::newRow("right of block stays") << "E5" << "A4:D6" << 3 << "E5";
        QTest::newRow("range grows") << "A2:B6" << "A4:D6" << 3 << "A2:B9";
        // Column E lies outside the block, so only part of the range would move; the whole range
        // is left unchanged.
        QTest::newRow("range wider than block") << "A2:E6" << "A4:D6" << 3 << "A2:E6";
        QTest::newRow("whole column never") << "A:A" << "A4:D6" << 3 << "A:A";
        QTest::newRow("range fully above") << "A1:B3" << "A4:D6" << 3 << "A1:B3";
        QTest::newRow("marks play no part") << "$A$5" << "A4:D6" << 3 << "$A$8";
        // Delete rows 4 to 6 of columns A to D: references into them move up.
        QTest::newRow("delete below") << "A10" << "A4:D6" << -3 << "A7";
        // A reference into the deleted rows does not become invalid; it moves like those below, 5
        // - 3 = 2.
        QTest::newRow("delete inside moves up") << "A5" << "A4:D6" << -3 << "A2";
        QTest::newRow("delete shrinks range") << "A2:A9" << "A4:D6" << -3 << "A2:A6";
        QTest::newRow("pushed off the top") << "A2" << "A1:D3" << -3 << "#REF!";
        QTest::newRow("pushed off the bottom") << "A1048575" << "A4:D6" << 3 << "#REF!";
        // clang-format on
    }

    void shiftRows()
    {
        QFETCH(QString, input);
        QFETCH(QString, area);
        QFETCH(int, count);
        CSheet sheet("Data");
        FormulaReference r = ref(input);
        const FormulaReference a = ref(area);
        r.shiftRows(&sheet, CellRange{a.first, a.last}, count, true);
        QTEST(show(r), "expected");
    }

    // The last argument decides whether a reference without a sheet name counts as lying on the
    // shifted sheet. A named one must match that sheet, ignoring case, so Other!A5 stays even with
    // true.
    void shiftRowsSheetRules()
    {
        CSheet data("Data");
        const CellRange area{makeCellAddress(1, 4), makeCellAddress(4, 6)};
        FormulaReference unnamed = ref("A5");
        unnamed.shiftRows(&data, area, 3, false);
        QCOMPARE(show(unnamed), QStringLiteral("A5"));
        FormulaReference named = ref("data!A5");
        named.shiftRows(&data, area, 3, false);
        QCOMPARE(show(named), QStringLiteral("data!A8"));
        FormulaReference elsewhere = ref("Other!A5");
        elsewhere.shiftRows(&data, area, 3, true);
        QCOMPARE(show(elsewhere), QStringLiteral("Other!A5"));
    }

    void moveBy_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("dc");
        QTest::addColumn<int>("dr");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("range off the left") << "C1:D2" << -3 << 0 << "#REF!";
        // FAM is column 6*676 + 1*26 + 13 = 4095, the last one here.
        QTest::newRow("last column off the right") << "FAM1" << 1 << 0 << "#REF!";
        // In contrast to offset(), marks do not hold a part in place; they are carried along to
        // the new cells.
        QTest::newRow("marks ignored") << "$A$1:$B$2" << 2 << 3 << "$C$4:$D$5";
        // clang-format on
    }

    void moveBy()
    {
        QFETCH(QString, input);
        QFETCH(int, dc);
        QFETCH(int, dr);
        FormulaReference r = ref(input);
        r.moveBy(dc, dr);
        QTEST(show(r), "expected");
    }

    void renameAndRelativeParts()
    {
        FormulaReference r = ref("DATA!A1");
        r.renameSheet("data", "Facts");
        QCOMPARE(r.sheetName, QStringLiteral("Facts"));
        QVERIFY(r.hasRelativePart());
        QVERIFY(!ref("$A$1").hasRelativePart());
        QVERIFY(ref("$A1").hasRelativePart());
        // A whole column is judged by its column marks alone, and a whole row by its row marks.
        QVERIFY(!ref("$A:$A").hasRelativePart());
        QVERIFY(!ref("$1:$1").hasRelativePart());
        QVERIFY(ref("A:A").hasRelativePart());
    }

    // Column B minus 2 leaves the grid, which invalidates the reference and clears its sheet name,
    // but the extra flag bits 0xA0 must survive. Later moves must not make it valid again.
    void invalidKeepsEngineBits()
    {
        FormulaReference r = ref("Data!B3");
        r.flags |= 0xA0;
        r.offset(nullptr, -2, 0, false);
        QVERIFY(!r.isValid());
        QVERIFY(r.sheetName.isEmpty());
        QCOMPARE(int(r.flags), 0xA0);
        r.offset(nullptr, 5, 5, false); // stays invalid
        r.moveBy(1, 1);
        QVERIFY(!r.isValid());
    }
};

QTEST_GUILESS_MAIN(TestFormulaRef)
#include "tst_formula_ref.moc"
