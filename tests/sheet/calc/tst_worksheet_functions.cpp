#include "sheet/recalc_test_support.h"
#include "sheet/workbook/criterion.h"
#include "sheet/workbook/value_manager.h"

#include <QtTest>

using namespace KS;

// Logical, information and summing functions, and the criteria behind SUMIF.
class TestWorksheetFunctions : public QObject
{
    Q_OBJECT

private slots:
    void results_data();
    void results();
    void criteria_data();
    void criteria();
    void wildcards_data();
    void wildcards();
    void masksAreCached();
};

void TestWorksheetFunctions::results_data()
{
    QTest::addColumn<QString>("inputs");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");

    QTest::newRow("and skips empty and text") << "A1=TRUE|A3=x"
                                              << "C1"
                                              << "=AND(A1:A3)"
                                              << "b:TRUE";
    QTest::newRow("and text argument") << ""
                                       << "C1"
                                       << "=AND(\"TRUE\")"
                                       << "e:1";
    QTest::newRow("and error after false") << ""
                                           << "C1"
                                           << "=AND(FALSE,1/0)"
                                           << "e:2";
    QTest::newRow("or error") << ""
                              << "C1"
                              << "=OR(TRUE,NA())"
                              << "e:3";
    QTest::newRow("or zeros") << ""
                              << "C1"
                              << "=OR(0,0)"
                              << "b:FALSE";
    QTest::newRow("or empty range") << ""
                                    << "C1"
                                    << "=OR(A1:A3)"
                                    << "e:1";
    QTest::newRow("if word") << ""
                             << "C1"
                             << "=IF(\"true\",1,2)"
                             << "n:1";
    QTest::newRow("if other word") << ""
                                   << "C1"
                                   << "=IF(\"yes\",1,2)"
                                   << "e:1";
    QTest::newRow("if 2d inside") << "C5=TRUE"
                                  << "C5"
                                  << "=IF(A1:D10,1,2)"
                                  << "e:7";
    QTest::newRow("if 2d outside") << ""
                                   << "F20"
                                   << "=IF(A1:D10,1,2)"
                                   << "e:1";
    QTest::newRow("iferror catches") << ""
                                     << "C1"
                                     << "=IFERROR(1/0,7)"
                                     << "n:7";
    QTest::newRow("iferror 2d range") << ""
                                      << "C1"
                                      << "=IFERROR(A1:B2,\"x\")"
                                      << "s:x";
    QTest::newRow("iferror keeps circle") << ""
                                          << "A1"
                                          << "=IFERROR(A1,7)"
                                          << "e:7";
    QTest::newRow("not empty") << ""
                               << "C1"
                               << "=NOT(A1)"
                               << "b:TRUE";
    QTest::newRow("not word") << ""
                              << "C1"
                              << "=NOT(\"FALSE\")"
                              << "e:1";
    QTest::newRow("not number") << ""
                                << "C1"
                                << "=NOT(2)"
                                << "b:FALSE";

    QTest::newRow("isblank empty") << ""
                                   << "C1"
                                   << "=ISBLANK(A1)"
                                   << "b:TRUE";
    QTest::newRow("isblank formula") << "A1==B9"
                                     << "C1"
                                     << "=ISBLANK(A1)"
                                     << "b:FALSE";
    QTest::newRow("isblank empty text") << ""
                                        << "C1"
                                        << "=ISBLANK(\"\")"
                                        << "b:FALSE";
    QTest::newRow("iserr na") << ""
                              << "C1"
                              << "=ISERR(NA())"
                              << "b:FALSE";
    QTest::newRow("iserr div") << ""
                               << "C1"
                               << "=ISERR(1/0)"
                               << "b:TRUE";
    QTest::newRow("isna") << ""
                          << "C1"
                          << "=ISNA(NA())"
                          << "b:TRUE";
    QTest::newRow("iserror 2d") << ""
                                << "C1"
                                << "=ISERROR(A1:B2)"
                                << "b:TRUE";
    QTest::newRow("iserror circle") << ""
                                    << "A1"
                                    << "=ISERROR(A1)"
                                    << "b:FALSE";
    QTest::newRow("isblank column line") << "A3=1"
                                         << "C3"
                                         << "=ISBLANK(A1:A5)"
                                         << "b:FALSE";
    QTest::newRow("isref range") << ""
                                 << "C1"
                                 << "=ISREF(A1:B2)"
                                 << "b:TRUE";
    QTest::newRow("isref number") << ""
                                  << "C1"
                                  << "=ISREF(1)"
                                  << "b:FALSE";
    QTest::newRow("iseven fraction") << ""
                                     << "C1"
                                     << "=ISEVEN(2.9)"
                                     << "b:TRUE";
    QTest::newRow("iseven negative") << ""
                                     << "C1"
                                     << "=ISEVEN(-3.5)"
                                     << "b:FALSE";
    QTest::newRow("iseven text") << ""
                                 << "C1"
                                 << "=ISEVEN(\"4\")"
                                 << "b:TRUE";
    QTest::newRow("iseven bad text") << ""
                                     << "C1"
                                     << "=ISEVEN(\"x\")"
                                     << "e:1";
    QTest::newRow("iseven range") << ""
                                  << "C1"
                                  << "=ISEVEN(A1:A2)"
                                  << "e:1";
    QTest::newRow("isodd true") << ""
                                << "C1"
                                << "=ISODD(TRUE)"
                                << "b:TRUE";
    QTest::newRow("n boolean") << ""
                               << "C1"
                               << "=N(TRUE)"
                               << "n:1";
    QTest::newRow("n text") << ""
                            << "C1"
                            << "=N(\"7\")"
                            << "n:0";
    QTest::newRow("n first cell") << "B2=5"
                                  << "A9"
                                  << "=N(B2:C3)"
                                  << "n:5";
    QTest::newRow("type text") << ""
                               << "C1"
                               << "=TYPE(\"a\")"
                               << "n:2";
    QTest::newRow("type range") << ""
                                << "C1"
                                << "=TYPE(A1:B2)"
                                << "n:16";
    QTest::newRow("error.type") << ""
                                << "C1"
                                << "=ERROR.TYPE(1/0)"
                                << "n:2";
    QTest::newRow("error.type number") << ""
                                       << "C1"
                                       << "=ERROR.TYPE(5)"
                                       << "e:3";

    QTest::newRow("sum boolean argument") << ""
                                          << "C1"
                                          << "=SUM(TRUE,2)"
                                          << "n:2";
    QTest::newRow("sum skips text cell") << "A1=1|A2=x|A3=2"
                                         << "C1"
                                         << "=SUM(A1:A3)"
                                         << "n:3";
    QTest::newRow("sum error") << "A1=1|A2=#N/A"
                               << "C1"
                               << "=SUM(A1:A3)"
                               << "e:3";
    QTest::newRow("product texts") << "A1=x"
                                   << "C1"
                                   << "=ISBLANK(PRODUCT(A1:A2))"
                                   << "b:TRUE";
    QTest::newRow("product") << ""
                             << "C1"
                             << "=PRODUCT(2,3)"
                             << "n:6";
    QTest::newRow("sumsq") << ""
                           << "C1"
                           << "=SUMSQ(3,4)"
                           << "n:25";
    QTest::newRow("sumproduct text row") << "A1=1|A2=x|A3=3|B1=1|B2=2|B3=3"
                                         << "C1"
                                         << "=SUMPRODUCT(A1:A3,B1:B3)"
                                         << "n:10";
    QTest::newRow("sumproduct shapes") << "A3=1"
                                       << "C1"
                                       << "=SUMPRODUCT(A1:A3,B1:B2)"
                                       << "e:1";
    QTest::newRow("sumx2my2 sizes") << "A3=1"
                                    << "C1"
                                    << "=SUMX2MY2(A1:A3,B1:B2)"
                                    << "e:3";
    QTest::newRow("sumxmy2") << ""
                             << "C1"
                             << "=SUMXMY2(1,3)"
                             << "n:4";
    QTest::newRow("sumif operator") << "A1=1|A2=2|A3=3|A4=4|A5=5|B1=10|B2=20|B3=30|B4=40|B5=50"
                                    << "C1"
                                    << "=SUMIF(A1:A5,\">2\",B1:B5)"
                                    << "n:120";
    QTest::newRow("sumif texts") << "A1=bc|A2=bd|A3=x"
                                 << "C1"
                                 << "=SUMIF(A1:A3,\"b*\")"
                                 << "n:0";
    QTest::newRow("sumif short sum range") << "A3=1"
                                           << "C1"
                                           << "=SUMIF(A1:A3,1,B1:B2)"
                                           << "e:3";
    QTest::newRow("sumif not a reference") << ""
                                           << "C1"
                                           << "=SUMIF(5,1)"
                                           << "e:6";
    QTest::newRow("sumif error criterion") << "A1=#N/A|A2=1|A3=#N/A|B1=1|B2=2|B3=4"
                                           << "C1"
                                           << "=SUMIF(A1:A3,NA(),B1:B3)"
                                           << "n:5";
    QTest::newRow("sumifs shapes") << "A5=1"
                                   << "D1"
                                   << "=SUMIFS(C1:C5,A1:A5,1,B1:B4,2)"
                                   << "e:1";
    QTest::newRow("sumifs even count") << "A5=1"
                                       << "D1"
                                       << "=SUMIFS(C1:C5,A1:A5,1,B1:B5)"
                                       << "e:8";
    QTest::newRow("sumifs two criteria") << "A1=1|A2=1|A3=2|B1=x|B2=y|B3=x|C1=5|C2=6|C3=7"
                                         << "D1"
                                         << "=SUMIFS(C1:C3,A1:A3,1,B1:B3,\"x\")"
                                         << "n:5";
    // The first criteria range starts lower, so less of it lies inside the
    // content: a match the second range holds there must still count.
    QTest::newRow("sumifs ranges reaching past the content unevenly")
        << "A6=x|C6=7|C8=1"
        << "D1"
        << "=SUMIFS(C1:C10,B5:B14,\"\",A1:A10,\"x\")"
        << "n:7";
    QTest::newRow("subtotal skips subtotals") << "A1=1|A2=2|A3==SUBTOTAL(9,A1:A2)"
                                              << "C1"
                                              << "=SUBTOTAL(9,A1:A3)+SUBTOTAL(9,A3)"
                                              << "n:3";
    QTest::newRow("subtotal nested argument") << "A1=1|A2=2"
                                              << "C1"
                                              << "=SUBTOTAL(9,A1:A2,SUBTOTAL(9,A1:A2))"
                                              << "n:6";
    QTest::newRow("subtotal hidden codes") << ""
                                           << "C1"
                                           << "=SUBTOTAL(109,A1:A10)"
                                           << "e:8";
    QTest::newRow("subtotal bad code") << ""
                                       << "C1"
                                       << "=SUBTOTAL(12,A1)"
                                       << "e:1";
    QTest::newRow("subtotal floored code") << "A1=1|A2=2"
                                           << "C1"
                                           << "=SUBTOTAL(9.7,A1:A2)"
                                           << "n:3";
    QTest::newRow("subtotal max texts") << "A1=x"
                                        << "C1"
                                        << "=ISBLANK(SUBTOTAL(4,A1:A2))"
                                        << "b:TRUE";
    QTest::newRow("subtotal var one") << "A1=1"
                                      << "C1"
                                      << "=SUBTOTAL(10,A1)"
                                      << "e:2";
    QTest::newRow("subtotal count") << "A1=#N/A|A2=1|A3=2"
                                    << "C1"
                                    << "=SUBTOTAL(2,A1:A3)"
                                    << "n:2";
    QTest::newRow("subtotal varp") << "A1=1|A2=3"
                                   << "C1"
                                   << "=SUBTOTAL(11,A1:A2)"
                                   << "n:1";
}

void TestWorksheetFunctions::results()
{
    QFETCH(QString, inputs);
    QFETCH(QString, cell);
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    QCOMPARE(formulaResult(inputs, cell, formula), expected);
}

void TestWorksheetFunctions::criteria_data()
{
    QTest::addColumn<QString>("criterion");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("matches"); // over A1:A10 below

    // A1 0, A2 FALSE, A3 "" (empty text), A4 12 as text, A5 10, A6 "10" as text,
    // A7 #N/A, A8 abc, A9 blank, A10 blank
    QTest::newRow("empty text, rows past the content too") << "" << 0 << 3;
    QTest::newRow("empty text lookup mode") << "" << 3 << 1;
    QTest::newRow("equals alone") << "=" << 0 << 2;
    QTest::newRow("not equal alone") << "<>" << 0 << 5;
    QTest::newRow("greater equal skips text") << ">=10" << 0 << 1;
    QTest::newRow("number text both") << "=10" << 0 << 2;
    QTest::newRow("error literal") << "#N/A" << 0 << 1;
    QTest::newRow("not error") << "<>#N/A" << 0 << 7;
    QTest::newRow("quoted") << "\"=10\"" << 0 << 2;
    QTest::newRow("lookup literal") << ">5" << 3 << 0;
}

void TestWorksheetFunctions::criteria()
{
    QFETCH(QString, criterion);
    QFETCH(int, mode);
    QFETCH(int, matches);
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    putAll(sheet, QStringLiteral("A1=0|A2=FALSE|A4='12|A5=10|A6='10|A7=#N/A|A8=abc"));
    sheet->cell(1, 3).setValue(CValue(QString()));
    sheet->cell(1, 4).setValue(CValue(QStringLiteral("12")));
    sheet->cell(1, 6).setValue(CValue(QStringLiteral("10")));
    CCriterion* c = book.valueManager().criterion(CValue(criterion), mode);
    const CMatchMask* mask =
        c->matchMask(RangeRef(sheet, cellAt(QStringLiteral("A1")), cellAt(QStringLiteral("A10"))));
    QCOMPARE(int(mask->matches), matches);
}

void TestWorksheetFunctions::wildcards_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    QTest::newRow("star") << "a*"
                          << "ABC" << true;
    QTest::newRow("star empty tail") << "a*"
                                     << "a" << true;
    QTest::newRow("one") << "a?"
                         << "ab" << true;
    QTest::newRow("one too few") << "a?"
                                 << "a" << false;
    QTest::newRow("one too many") << "a?"
                                  << "abc" << false;
    QTest::newRow("escaped star") << "~*"
                                  << "*" << true;
    QTest::newRow("escaped star literal") << "~*"
                                          << "a" << false;
    QTest::newRow("tilde kept") << "a~b*"
                                << "a~bc" << true;
    QTest::newRow("folded beyond ascii") << "É?ole"
                                         << "école" << true;
    QTest::newRow("accent is no plain letter") << "e*"
                                               << "école" << false;
    QTest::newRow("many stars, no blow-up")
        << "*a*a*a*a*a*a*a*a*b" << QString(4000, QLatin1Char('a')) << false;
}

void TestWorksheetFunctions::wildcards()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    QCOMPARE(wildcardMatches(pattern, text), matches);
    CCriterion c(nullptr);
    c.set(CValue(pattern), 0);
    QCOMPARE(c.matches(CValue(text)), matches);
    CValue number;
    number.setNumber(123);
    QVERIFY(!c.matches(number) || !pattern.startsWith(QLatin1Char('1')));
}

void TestWorksheetFunctions::masksAreCached()
{
    LoggingWorkbook book;
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    putAll(sheet, QStringLiteral("A1=1|A2=2"));
    CValueManager& manager = book.valueManager();
    CCriterion* a = manager.criterion(CValue(QStringLiteral(">1")), 0);
    QCOMPARE(manager.criterion(CValue(QStringLiteral(">1")), 0), a);
    QVERIFY(manager.criterion(CValue(QStringLiteral(">1")), 3) != a);
    const RangeRef range(sheet, cellAt(QStringLiteral("A1")), cellAt(QStringLiteral("A2")));
    const CMatchMask* mask = a->matchMask(range);
    QCOMPARE(int(mask->matches), 1);
    put(sheet, QStringLiteral("A1"), QStringLiteral("5")); // a pass clears the caches
    CCriterion* b = manager.criterion(CValue(QStringLiteral(">1")), 0);
    QCOMPARE(int(b->matchMask(range)->matches), 2);
    QCOMPARE(b->matchMask(range), b->matchMask(range));
}

QTEST_GUILESS_MAIN(TestWorksheetFunctions)
#include "tst_worksheet_functions.moc"
