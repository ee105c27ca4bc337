/*
 * Checks the reading and writing of A1 references, the quoting of sheet names and the rules for
 * defined names. The parsers return success and fill output arguments; the range parsers also add
 * to a flags value that the caller must prepare. Texts written from parsed ranges are compared
 * again, so reading and writing are tested against each other. The grid ends at column FAM, 4095,
 * and row 1048575, and several cases sit exactly on or one past those limits.
 */
#include "sheet/value/a1_reference.h"

#include <QtTest>

using namespace KS;

class TestA1Reference : public QObject
{
    Q_OBJECT

private slots:
    void cellAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("columnAbsolute");
        QTest::addColumn<bool>("rowAbsolute");
        // clang-format off
        QTest::newRow("lower case absolute")           << "$a$1" << true << 1 << 1 << true << true;
        // F, A, M are 6, 1, 13: 6 x 676 + 1 x 26 + 13 = 4095, the last column. FAN would be 4096
        // and is refused below.
        QTest::newRow("last cell")                     << "FAM1048575" << true << 4095 << 1048575 << false << false;
        QTest::newRow("row mark")                      << "B$7" << true << 2 << 7 << false << true;
        // The numbers in a refused row are fillers; the test returns before it compares them.
        QTest::newRow("row 0")                         << "A0" << false << 0 << 0 << false << false;
        QTest::newRow("row too large")                 << "A1048576" << false << 0 << 0 << false << false;
        QTest::newRow("column too large")              << "FAN1" << false << 0 << 0 << false << false;
        QTest::newRow("digit first")                   << "1A" << false << 0 << 0 << false << false;
        QTest::newRow("lone dollar")                   << "$" << false << 0 << 0 << false << false;
        QTest::newRow("trailing blank")                << "A1 " << false << 0 << 0 << false << false;
        QTest::newRow("no row")                        << "AB" << false << 0 << 0 << false << false;
        QTest::newRow("double dollar")                 << "A$$1" << false << 0 << 0 << false << false;
        // Fourteen letters stand for more than 6 x 10^19, past the range of 64 bits. A limit
        // tested just at the end could see a wrapped value that looks valid.
        QTest::newRow("huge column does not overflow") << "ZZZZZZZZZZZZZZ1" << false << 0 << 0 << false << false;
        // clang-format on
    }

    void cellAddress()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        CellAddress address = 0;
        bool ca = false, ra = false;
        QCOMPARE(parseCellAddress(text.constData(), text.size(), address, ca, ra), ok);
        if (!ok)
            return;
        QTEST(cellColumn(address), "column");
        QTEST(cellRow(address), "row");
        QTEST(ca, "columnAbsolute");
        QTEST(ra, "rowAbsolute");
    }

    void sheetCellRef()
    {
        QString sheet;
        CellAddress address = 0;
        bool ca, ra;
        // A doubled quote inside a quoted name stands for one quote.
        QVERIFY(parseSheetCellRef("'It''s'!B2", sheet, address, ca, ra));
        QCOMPARE(sheet, QStringLiteral("It's"));
        QCOMPARE(address, makeCellAddress(2, 2));
        QVERIFY(!parseSheetCellRef("!A1", sheet, address, ca, ra));
        // A blank is accepted in an unquoted name when reading, although quoteSheetName puts
        // quotes around such a name when writing.
        QVERIFY(parseSheetCellRef("Sheet 1!A1", sheet, address, ca, ra));
        QCOMPARE(sheet, QStringLiteral("Sheet 1"));
        QVERIFY(parseSheetCellRef("C3", sheet, address, ca, ra));
        // The name still held "Sheet 1" from the call before, so a reference without a sheet must
        // empty it.
        QVERIFY(sheet.isEmpty());
        // Unclosed or truncated quoted names fail.
        QVERIFY(!parseSheetCellRef("'ab!A1", sheet, address, ca, ra));
        QVERIFY(!parseSheetCellRef("'a'", sheet, address, ca, ra));
        QVERIFY(!parseSheetCellRef("'!", sheet, address, ca, ra));
    }

    void rangeRefs()
    {
        QString sheet;
        CellRange r;
        RangeFlags flags = 0x50; // engine bits survive
        // The corners are given in reverse and get sorted. The dollar mark travels with its own
        // row or column: $A becomes the first column and $2 the last row.
        QVERIFY(parseSheetRangeRef("B$2:$A1", sheet, r, flags));
        QCOMPARE(rangeText(r, flags), QStringLiteral("$A1:B$2"));
        QCOMPARE(int(flags), 0x50 | FirstColumnAbsolute | LastRowAbsolute);
        QVERIFY(!parseSheetRangeRef("B2", sheet, r, flags));

        // The flags argument keeps bits it already has, so it is set to 0 before each fresh parse.
        flags = 0;
        QVERIFY(parseSheetColumnRange("Data!A:$C", sheet, r, flags));
        QCOMPARE(sheet, QStringLiteral("Data"));
        QCOMPARE(r, (CellRange{makeCellAddress(1, 1), makeCellAddress(3, kMaxRow)}));
        // Whole columns span row 1 to the last row, and both rows are marked absolute although the
        // text has no dollar for them. The column marks still follow the text.
        QCOMPARE(int(flags), FirstRowAbsolute | LastColumnAbsolute | LastRowAbsolute);
        QVERIFY(!parseSheetColumnRange("A1:C", sheet, r, flags));
        flags = 0;
        QVERIFY(parseSheetColumnRange("$C:A", sheet, r, flags));
        QCOMPARE(rangeText(r, flags), QStringLiteral("A:$C"));

        flags = 0;
        // A plus sign in front of a row number is accepted. Row 0 and row 1048576 are just outside
        // the grid and fail.
        QVERIFY(parseSheetRowRange("+2:5", sheet, r, flags));
        QCOMPARE(r, (CellRange{makeCellAddress(1, 2), makeCellAddress(kMaxColumn, 5)}));
        QVERIFY(!parseSheetRowRange("0:5", sheet, r, flags));
        QVERIFY(!parseSheetRowRange("1:1048576", sheet, r, flags));
    }

    void writing_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("whole columns")     << "A1:C1048575" << "A:C";
        QTest::newRow("whole rows")        << "A2:FAM5" << "2:5";
        // This range is both whole columns and whole rows; the column form wins.
        QTest::newRow("whole sheet")       << "A1:FAM1048575" << "A:FAM";
        // A range of one cell keeps both corners, since a lone "B2" would not parse as a range
        // again.
        QTest::newRow("single cell range") << "B2:B2" << "B2:B2";
        // clang-format on
    }

    void writing()
    {
        QFETCH(QString, range);
        QString sheet;
        CellRange r;
        RangeFlags flags = 0;
        QVERIFY(parseSheetRangeRef(range, sheet, r, flags));
        // Flags of 0 are passed here, so no dollar marks appear in the text.
        QTEST(rangeText(r, 0), "expected");
    }

    void columnLettersRoundTrip()
    {
        QCOMPARE(columnLetters(1), QStringLiteral("A"));
        QCOMPARE(columnLetters(26), QStringLiteral("Z"));
        QCOMPARE(columnLetters(27), QStringLiteral("AA"));
        QCOMPARE(columnLetters(4095), QStringLiteral("FAM"));
        // Columns count from 1; for 0 the result is empty. There is no zero digit, which is why 27
        // follows Z as AA.
        QCOMPARE(columnLetters(0), QString());
        for (int c = 1; c <= kMaxColumn; ++c) {
            const QString text = columnLetters(c);
            int back = 0;
            bool abs = false;
            QVERIFY(parseColumnLetters(text.constData(), text.size(), back, abs));
            QCOMPARE(back, c);
        }
        QCOMPARE(sheetCellText("It's", makeCellAddress(1, 1), true, false), QStringLiteral("'It''s'!$A1"));
    }

    void quoting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("plain")           << "Data" << "Data";
        // Five letters lie far beyond column FAM, so this cannot be taken for a cell and needs no
        // quotes.
        QTest::newRow("digit last")      << "Sheet1" << "Sheet1";
        QTest::newRow("blank")           << "My sheet" << "'My sheet'";
        QTest::newRow("digit first")     << "2024" << "'2024'";
        QTest::newRow("cell name")       << "A1" << "'A1'";
        // S is also a valid column, so S1 reads as a cell in A1 style too.
        QTest::newRow("R1C1 look-alike") << "S1" << "'S1'";
        QTest::newRow("R1C1 cell name")  << "R2C3" << "'R2C3'";
        QTest::newRow("R1C1 own cell")   << "RC" << "'RC'";
        QTest::newRow("one letter")      << "c" << "'c'";
        QTest::newRow("quote")           << "It's" << "'It''s'";
        // Existing quotes are taken off before the name is judged, and Data alone needs none.
        QTest::newRow("already quoted")  << "'Data'" << "Data";
        QTest::newRow("empty")           << "" << "";
        QTest::newRow("accented")        << QString::fromUtf8("Données") << QString::fromUtf8("Données");
        // clang-format on
    }

    void quoting()
    {
        QFETCH(QString, name);
        QTEST(quoteSheetName(name), "expected");
    }

    void definedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("underscore")          << "_total"                       << "strOK";
        QTest::newRow("plain word")          << "Rate"                         << "strOK";
        // A question mark is allowed after the first character.
        QTest::newRow("question mark later") << "Is?"                          << "strOK";
        QTest::newRow("digit first")         << "1st"                          << "strExcelExportNameErrorFirstChar";
        QTest::newRow("dash")                << "a-b"                          << "strExcelExportNameErrorChar";
        QTest::newRow("A1 cell")             << "AB12"                         << "strExcelExportNameErrorConflictA1";
        // R1 fits both notations; the A1 conflict is the one reported.
        QTest::newRow("R1 is a cell")        << "R1"                           << "strExcelExportNameErrorConflictA1";
        QTest::newRow("R1C1 own cell")       << "RC"                           << "strExcelExportNameErrorConflictRC";
        QTest::newRow("R1C1 row 1")          << "R1C"                          << "strExcelExportNameErrorConflictRC";
        QTest::newRow("too long")            << QString(256, QLatin1Char('a')) << "strExcelExportNameErrorLength";
        // An empty name shares its error with one that is too long.
        QTest::newRow("empty")               << ""                             << "strExcelExportNameErrorLength";
        // clang-format on
    }

    void definedNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        // Starts at -1 so that the key compared below must come from a code the call has set, on
        // success as well.
        int got = -1;
        QCOMPARE(isValidDefinedName(name, got), error == QLatin1String("strOK"));
        QCOMPARE(definedNameErrorKey(got), error);
    }

    void sheetNameHelpers()
    {
        QCOMPARE(sanitizeSheetName("a/b:c"), QStringLiteral("a_b_c"));
        // This looks at characters alone, so an empty name passes.
        QVERIFY(hasValidSheetNameCharacters(""));
        QVERIFY(!hasValidSheetNameCharacters("x[1]"));
        // Surrounding quotes and letter case do not matter when names are compared.
        QVERIFY(sameSheetName("'DATA'", "data"));
        QVERIFY(!sameSheetName("Data1", "Data2"));
        // A letter R or C followed by a number is enough, whatever comes after it. "Rate" has no
        // digit, and 1048577 is too large for a row.
        QVERIFY(looksLikeR1C1Reference("R1abc"));
        QVERIFY(looksLikeR1C1Reference("C12x"));
        QVERIFY(!looksLikeR1C1Reference("Rate"));
        QVERIFY(!looksLikeR1C1Reference("R1048577"));
    }
};

QTEST_GUILESS_MAIN(TestA1Reference)
#include "tst_a1_reference.moc"
