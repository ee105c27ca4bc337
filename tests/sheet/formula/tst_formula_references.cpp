/*
 * Checks what a compiled CFormula reports about its references and how it rewrites them when rows
 * shift, a block moves or a sheet is renamed. The compiled() helper parses a formula as if it
 * stood in column 10, row 20 of sheet Main; query results are compared directly or through
 * keysText(), rewritten formulas through text(). The tests share one workbook, whose sheets and
 * names initTestCase() must set up first, since the sheet pointers are null until then. A name
 * added by one test stays there for those after it.
 */
#include "sheet/formula/formula.h"
#include "sheet/formula_test_workbook.h"
#include "sheet/value/error_texts.h"

#include <QtTest>

using namespace KS;

namespace {

const CFormatSettings& us()
{
    static const CFormatSettings settings =
        formatSettingsRepository().formatSettings(QStringLiteral("en-US"));
    return settings;
}

QString text(const CFormula& formula)
{
    return formula.toString(us(), LanguageEN, true);
}

// Writes the keys in the order returned, so a comparison also checks order and duplicates. A key
// without a sheet is shown as volatile and its cells are ignored. A single cell appears as a range
// with equal corners, and no keys give an empty string.
QString keysText(const std::vector<RangeRef>& keys)
{
    QStringList parts;
    for (const RangeRef& key : keys) {
        parts << (key.sheet
                      ? key.sheet->name() + QLatin1Char('!') + rangeText(CellRange{key.first, key.last}, 0)
                      : QStringLiteral("volatile"));
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestFormulaReferences : public QObject
{
    Q_OBJECT

private:
    FormulaTestWorkbook m_workbook;
    CSheet* m_sheet = nullptr;
    CSheet* m_data = nullptr;

    std::unique_ptr<CFormula> compiled(const QString& formulaText)
    {
        auto formula = std::make_unique<CFormula>(&m_workbook, m_sheet, makeCellAddress(10, 20));
        // The return value is not checked, so text such as =1+ also yields an object, and tests
        // can query an invalid formula like any other.
        CFormula::parse(*formula, formulaText, false);
        return formula;
    }

private slots:
    void initTestCase()
    {
        m_sheet = m_workbook.addSheet(QStringLiteral("Main"));
        m_data = m_workbook.addSheet(QStringLiteral("Data"));
        // Total names no sheet, so its cells C1:C9 count as lying on the sheet of the formula that
        // uses it. Sales is scoped to Data and is reached as Data!Sales.
        m_workbook.addName(QStringLiteral("Total"), NameKindReference,
                           FormulaReference{makeCellAddress(3, 1), makeCellAddress(3, 9), QString(), 0});
        m_workbook.addName(QStringLiteral("Rate"), NameKindFormula);
        m_workbook.addName(
            QStringLiteral("Sales"), NameKindReference,
            FormulaReference{makeCellAddress(1, 1), makeCellAddress(1, 1), QStringLiteral("Data"), 0},
            m_data);
    }

    void referencedRanges_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("keys");

        // clang-format off
        QTest::newRow("cells once") << "=A1+A1+B2" << "Main!A1:A1 Main!B2:B2";
        QTest::newRow("cell inside range") << "=SUM(A1:B5)+A2" << "Main!A1:B5";
        // The range also absorbs a cell listed before it, so the order of the terms does not
        // matter.
        QTest::newRow("range after cell") << "=A2+SUM(A1:B5)" << "Main!A1:B5";
        QTest::newRow("other sheet kept apart") << "=Data!A2+SUM(A1:B5)" << "Data!A2:A2 Main!A1:B5";
        QTest::newRow("sheet name case") << "=main!A1+data!B1" << "Main!A1:A1 Data!B1:B1";
        QTest::newRow("missing sheet") << "=Other!A1" << "";
        // NOW() comes first in the formula, yet the volatile key is listed last.
        QTest::newRow("volatile") << "=NOW()+A1" << "Main!A1:A1 volatile";
        QTest::newRow("reference name") << "=SUM(Total)+C2" << "Main!C1:C9";
        QTest::newRow("sheet-scoped name") << "=Data!Sales*2" << "Data!A1:A1";
        // A name that stands for a formula yields no ranges here, just the volatile key.
        QTest::newRow("formula name") << "=Rate*2" << "volatile";
        QTest::newRow("not valid") << "=1+" << "";
        // clang-format on
    }

    void referencedRanges()
    {
        QFETCH(QString, formula);
        QFETCH(QString, keys);
        QCOMPARE(keysText(compiled(formula)->referencedRanges()), keys);
    }

    // The formula has no sheet of its own, so the bare A1 yields no key until a sheet is passed to
    // referencedRanges(). Total adds no key in either case.
    void referencedRangesWithoutCell()
    {
        CFormula formula(&m_workbook, nullptr, 0);
        QVERIFY(CFormula::parse(formula, QStringLiteral("=A1+Data!B2+Total"), false));
        QCOMPARE(keysText(formula.referencedRanges()), QStringLiteral("Data!B2:B2"));
        QCOMPARE(keysText(formula.referencedRanges(m_sheet)), QStringLiteral("Main!A1:A1 Data!B2:B2"));
    }

    void shapeQueries_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<bool>("relative");
        QTest::addColumn<bool>("single");
        QTest::addColumn<int>("constantType"); // -1: not a constant

        // clang-format off
        QTest::newRow("cell") << "=A1" << true << true << -1;
        QTest::newRow("cell plus zero") << "=A1+0" << true << false << -1;
        QTest::newRow("absolute") << "=$A$1" << false << true << -1;
        QTest::newRow("mixed cell") << "=$A1" << true << true << -1;
        // One free part is enough: the column of A$1 is relative although the other three parts
        // are marked.
        QTest::newRow("mixed range") << "=A$1:$B$2" << true << true << -1;
        QTest::newRow("absolute range") << "=$A$1:$B$2" << false << true << -1;
        QTest::newRow("number") << "=5" << false << false << int(CValue::TypeNumber);
        QTest::newRow("big number") << "=5000.5" << false << false << int(CValue::TypeNumber);
        QTest::newRow("text") << "=\"x\"" << false << false << int(CValue::TypeString);
        QTest::newRow("empty text") << "=\"\"" << false << false << int(CValue::TypeString);
        QTest::newRow("boolean") << "=TRUE" << false << false << int(CValue::TypeBoolean);
        QTest::newRow("error") << "=#N/A" << false << false << int(CValue::TypeError);
        // Only a lone literal counts as a constant; 1+2 is not folded into one.
        QTest::newRow("sum of constants") << "=1+2" << false << false << -1;
        QTest::newRow("not valid") << "=1+" << false << false << -1;
        // clang-format on
    }

    void shapeQueries()
    {
        QFETCH(QString, formula);
        QFETCH(bool, relative);
        QFETCH(bool, single);
        QFETCH(int, constantType);
        const auto f = compiled(formula);
        QCOMPARE(f->hasRelativeReferences(), relative);
        FormulaReference reference;
        QCOMPARE(f->singleReference(reference), single);
        CValue value;
        QCOMPARE(f->constantValue(value), constantType >= 0);
        if (constantType >= 0)
            QCOMPARE(int(value.type()), constantType);
    }

    // The same value object is reused, so each call must replace both type and content left by the
    // one before.
    void constantValues()
    {
        CValue value;
        QVERIFY(compiled(QStringLiteral("=5000.5"))->constantValue(value));
        QCOMPARE(value.number(), 5000.5);
        QVERIFY(compiled(QStringLiteral("=7"))->constantValue(value));
        QCOMPARE(value.number(), 7.0);
        QCOMPARE(int(value.displayKind()), 1);
        QVERIFY(compiled(QStringLiteral("=\"x\""))->constantValue(value));
        QCOMPARE(value.text(), QStringLiteral("x"));
        QVERIFY(compiled(QStringLiteral("=#DIV/0!"))->constantValue(value));
        QCOMPARE(KSTest::errorText(value.errorCode()), QStringLiteral("#DIV/0!"));
    }

    // Two rows inserted at row 5 across columns A:C of Main.
    void insertedRows_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("shifted");
        QTest::addColumn<bool>("concerned");

        // clang-format off
        QTest::newRow("cell below") << "=A7" << 2 << "=A9" << true;
        QTest::newRow("at the first row") << "=B5" << 2 << "=B7" << true;
        QTest::newRow("cell above") << "=A3" << 2 << "=A3" << false;
        QTest::newRow("other column") << "=D7" << 2 << "=D7" << false;
        // Row 4 is above the insertion and stays, while row 6 becomes 8, so the sum takes in the
        // new rows.
        QTest::newRow("range across") << "=SUM(A4:A6)" << 2 << "=SUM(A4:A8)" << true;
        QTest::newRow("whole column") << "=SUM(A:A)" << 2 << "=SUM(A:A)" << false;
        QTest::newRow("sheet in other case") << "=main!A7" << 2 << "=main!A9" << true;
        QTest::newRow("other sheet") << "=Data!A7" << 2 << "=Data!A7" << false;
        QTest::newRow("deleted") << "=A7+A6" << -2 << "=A5+A4" << true;
        QTest::newRow("deleted off the grid") << "=A6" << -6 << "=#REF!" << true;
        // clang-format on
    }

    void insertedRows()
    {
        QFETCH(QString, formula);
        QFETCH(int, count);
        QFETCH(QString, shifted);
        QFETCH(bool, concerned);
        const CellRange area = makeRange(1, 5, 3, 5);
        auto f = compiled(formula);
        // The linked formula starts with the same text and must be shifted exactly once along with
        // f. If one object were shifted twice, A7 would end at A11 instead of A9.
        f->setLinkedFormula(f.get());
        // This has to be asked before the shift, which may carry references out of the area or
        // turn them into #REF!.
        QCOMPARE(f->referencesShiftedArea(m_sheet, m_sheet, area), concerned);
        f->shiftReferences(m_sheet, m_sheet, area, count);
        QCOMPARE(text(*f), shifted);
        QCOMPARE(text(*f->linkedFormula()), shifted);
    }

    // The bare A7 belongs to Main and stays when rows of Data move, while Data!A7 becomes Data!A8.
    // A count of 0 changes nothing.
    void rowsOfAnotherSheet()
    {
        const CellRange area = makeRange(1, 5, 3, 5);
        auto f = compiled(QStringLiteral("=A7+Data!A7"));
        QVERIFY(f->referencesShiftedArea(m_sheet, m_data, area));
        f->shiftReferences(m_sheet, m_data, area, 1);
        QCOMPARE(text(*f), QStringLiteral("=A7+Data!A8"));
        f->shiftReferences(m_sheet, m_data, area, 0);
        QCOMPARE(text(*f), QStringLiteral("=A7+Data!A8"));
    }

    void blockMove()
    {
        auto f = compiled(QStringLiteral("=A2+$B$3+D9+Data!A2"));
        // The temporary dies at the end of this statement, so the test relies on f not merely
        // keeping the pointer.
        f->setLinkedFormula(compiled(QStringLiteral("=A2+D9")).get());
        // The block A1:B5 goes to Data, 2 columns right and 10 rows down. A2 becomes Data!C12, and
        // $B$3 becomes Data!$D$13 because marks do not hold it. D9 lies outside and keeps its
        // address, but gains the prefix Main! to go on naming its old sheet.
        f->moveReferences(m_data, 2, 10, makeRange(1, 1, 2, 5), m_sheet);
        QCOMPARE(text(*f), QStringLiteral("=Data!C12+Data!$D$13+Main!D9+Data!C12"));
        QCOMPARE(text(*f->linkedFormula()), QStringLiteral("=Data!C12+Main!D9"));

        // An empty block moves everything.
        auto all = compiled(QStringLiteral("=A2+D9"));
        // First column 5 is greater than last column 4, which makes the block empty. Both
        // references go up one row and gain the Data prefix. The second call starts from that
        // result, so A1 would reach row 0 and becomes #REF!.
        all->moveReferences(m_data, 0, -1, CellRange{makeCellAddress(5, 5), makeCellAddress(4, 5)}, nullptr);
        QCOMPARE(text(*all), QStringLiteral("=Data!A1+Data!D8"));
        all->moveReferences(m_data, 0, -1, CellRange{makeCellAddress(5, 5), makeCellAddress(4, 5)}, nullptr);
        QCOMPARE(text(*all), QStringLiteral("=#REF!+Data!D7"));
    }

    void renamedSheet()
    {
        // Gives Data a Total of its own, beside the unscoped one from initTestCase(), for
        // Data!Total to refer to.
        m_workbook.addName(QStringLiteral("Total"), NameKindReference, FormulaReference{}, m_data);
        auto f = compiled(QStringLiteral("=Data!A1+SUM(data!B:B)+Data!Total&\"Data!Total\"&Main!A1"));
        QVERIFY(f->flags() & CFormula::UsesReferenceNames);
        // DATA matches both spellings in the formula, and the space in the new name makes quotes
        // necessary. The string literal that merely looks like a reference stays as it is. The
        // sheet in the workbook keeps its name, since only the formula is changed.
        f->renameSheet(QStringLiteral("DATA"), QStringLiteral("My Data"));
        QCOMPARE(text(*f),
                 QStringLiteral("='My Data'!A1+SUM('My Data'!B:B)+'My Data'!Total&\"Data!Total\"&Main!A1"));

        auto invalid = compiled(QStringLiteral("=Data!A1+"));
        invalid->renameSheet(QStringLiteral("Data"), QStringLiteral("X"));
        QVERIFY(!invalid->isValid());
    }
};

QTEST_GUILESS_MAIN(TestFormulaReferences)
#include "tst_formula_references.moc"
