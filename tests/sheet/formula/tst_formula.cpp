/*
 * Exercises a compiled formula as an object: how its code words are packed, how its constant and
 * reference tables share entries, and how cloning, moving, comparing, resetting and linking treat
 * that content. Most formulas start as English text with en-US separators, and results are read
 * back through the code listing, the printed text or the accessors. Qt Test runs a slot once for
 * each row of the slot with the same name plus "_data". Linked formulas recur because copies,
 * moves and resets must carry them along.
 */
#include "sheet/formula/formula.h"
#include "sheet/formula_listing.h"
#include "sheet/formula_test_workbook.h"

#include <QtTest>

using namespace KS;

namespace {

CFormatSettings us()
{
    return formatSettingsRepository().formatSettings(QStringLiteral("en-US"));
}

// The result of parse is dropped, so a text that fails yields an invalid formula, not an error
// here. Without a workbook the formula has no defined names to look up.
std::unique_ptr<CFormula> compiled(const QString& text, CFormulaWorkbook* workbook = nullptr,
                                   CSheet* sheet = nullptr, CellAddress cell = 0)
{
    auto formula = std::make_unique<CFormula>(workbook, sheet, cell);
    CFormula::parse(*formula, text, LanguageEN, us(), false);
    return formula;
}

} // namespace

class TestFormula : public QObject
{
    Q_OBJECT

private slots:
    void codeWord()
    {
        // The opcode sits above the low 11 bits, which hold the operand: 11 * 2048 + 3 = 22531.
        QCOMPARE(makeFormulaCode(OpCall, 3), quint16((11 << 11) | 3));
        // 0x801 is 2049; masked to 11 bits it leaves 1, and the lost bit does not spill into the
        // opcode.
        QCOMPARE(makeFormulaCode(OpSmallInt, 0x801), quint16((5 << 11) | 1)); // only 11 bits kept
        QCOMPARE(formulaOpcode(makeFormulaCode(OpUnion, 2047)), OpUnion);
        QCOMPARE(formulaOperand(makeFormulaCode(OpUnion, 2047)), 2047);

        CFormula formula(nullptr, nullptr, 0);
        // Evaluation state and validity are independent: a formula that was never compiled is
        // settled and yet not valid.
        QCOMPARE(formula.evaluationState(), quint8(CFormula::StateSettled));
        QVERIFY(!formula.isValid());
        QVERIFY(formula.constants() == nullptr);
    }

    void constantsAndReferences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("constants"); // -1: no constant table
        QTest::addColumn<int>("references");
        QTest::addColumn<QString>("codes");

        // clang-format off
        QTest::newRow("small ints only") << "=1+2" << -1 << 0 << "Int 1|Int 2|Add";
        // Numbers share an entry when they are nearly equal: a gap of about 1e-13 is merged here,
        // while the 0.00001 of the next row is kept.
        QTest::newRow("close numbers shared") << "=1.5+1.5000000000001" << 1 << 0 << "Const 1.5|Const 1.5|Add";
        QTest::newRow("distinct numbers") << "=1.5+1.50001" << 2 << 0 << "Const 1.5|Const 1.50001|Add";
        // A one-character string travels in the operand as its character code, 97 for "a", and
        // needs no table entry.
        QTest::newRow("one character") << "=\"a\"" << -1 << 0 << "Char 97";
        QTest::newRow("empty string") << "=\"\"" << -1 << 0 << "Empty";
        QTest::newRow("strings by case") << "=\"ab\"&\"ab\"&\"AB\"" << 2 << 0 << "Const ab|Const ab|Concat|Const AB|Concat";
        QTest::newRow("same reference") << "=A1+a1" << -1 << 1 << "Cell A1|Cell A1|Add";
        // The dollar sign is part of a reference's identity, although both forms name the same
        // cell.
        QTest::newRow("dollar differs") << "=A1+$A1" << -1 << 2 << "Cell A1|Cell $A1|Add";
        QTest::newRow("sheet case ignored") << "=Sheet2!A1+SHEET2!A1" << -1 << 1 << "Cell Sheet2!A1|Cell Sheet2!A1|Add";
        // The two uses share one reference entry; the code word alone tells a cell from a one-cell
        // range.
        QTest::newRow("cell and range apart") << "=A1+A1:A1" << -1 << 1 << "Cell A1|Range A1:A1|Add";
        // clang-format on
    }

    void constantsAndReferences()
    {
        QFETCH(QString, text);
        QFETCH(int, constants);
        QFETCH(int, references);
        QFETCH(QString, codes);
        const auto formula = compiled(text);
        QVERIFY(formula->isValid());
        // -1 keeps a missing table apart from a table of size 0.
        QCOMPARE(formula->constants() ? int(formula->constants()->size()) : -1, constants);
        QCOMPARE(int(formula->references().size()), references);
        QCOMPARE(codeListing(*formula), codes);
        if (formula->constants()) {
            for (const CValue& value : *formula->constants())
                QCOMPARE(int(value.displayKind()), value.isNumber() ? 1 : 0);
        }
    }

    void cloneKeepsContentAndPlace()
    {
        FormulaTestWorkbook workbook, other;
        CSheet* sheet = workbook.addSheet(QStringLiteral("S"));
        // The text gives the clone something to lose in each part: an IF table, constants, a
        // reference and, through NOW, a non-zero flag.
        auto source =
            compiled(QStringLiteral("=IF(A1,\"yes\",NOW())+1.5"), &workbook, sheet, makeCellAddress(2, 3));
        source->setEvaluationState(CFormula::StateOrdered);
        // The argument is a temporary that dies at the end of this statement, so setLinkedFormula
        // has to store a copy.
        source->setLinkedFormula(compiled(QStringLiteral("=B1*2.5")).get());

        // A clone without a target keeps the workbook but drops sheet and cell, and it starts
        // settled whatever the source's state was.
        const auto homeless = source->clone();
        QVERIFY(homeless->owner() == nullptr);
        QCOMPARE(homeless->cell(), CellAddress(0));
        QCOMPARE(homeless->workbook(), &workbook);
        QCOMPARE(homeless->evaluationState(), quint8(CFormula::StateSettled));
        QVERIFY(homeless->isValid());
        QCOMPARE(homeless->flags(), source->flags());
        QVERIFY(*homeless == *source);
        QCOMPARE(homeless->ifTables(), source->ifTables());
        QVERIFY(homeless->constants() != source->constants());
        QVERIFY(homeless->linkedFormula() && homeless->linkedFormula() != source->linkedFormula());
        QVERIFY(*homeless->linkedFormula() == *source->linkedFormula());

        // The target cell is passed down to the linked formula, which must report the same place
        // as its parent.
        const Cell target{sheet, makeCellAddress(5, 5)};
        const auto placed = source->clone(&other, &target);
        QCOMPARE(placed->workbook(), &other);
        QCOMPARE(placed->owner(), sheet);
        QCOMPARE(placed->linkedFormula()->cell(), makeCellAddress(5, 5));

        // Holder form used by cell contents.
        std::unique_ptr<CFormula> held(source->clone(nullptr, nullptr, makeCellAddress(9, 9)));
        // The address passed to this form does not become the clone's cell.
        QCOMPARE(held->cell(), CellAddress(0));
    }

    void movedClone()
    {
        CSheet sheet(QStringLiteral("S"));
        auto source = compiled(QStringLiteral("=A1+B5+$C$1"));
        source->setLinkedFormula(compiled(QStringLiteral("=D9")).get());

        // One column right and two rows down: A1 becomes B3 and B5 becomes C7, while the fixed
        // $C$1 stays.
        auto down = source->cloneMoved(&sheet, 1, 2, nullptr, true);
        QCOMPARE(down->toString(us(), LanguageEN, true), QStringLiteral("=B3+C7+$C$1"));
        QCOMPARE(down->linkedFormula()->toString(us(), LanguageEN, true), QStringLiteral("=E11"));

        // Three rows up: A1 leaves the grid and the move stops there.
        auto up = source->cloneMoved(&sheet, 0, -3, nullptr, true);
        QVERIFY(!up->references().at(0).isValid());
        // Addresses take the column first, so (2, 5) is B5. It has not moved, because the failure
        // at A1 ended the pass before this reference and the linked formula.
        QCOMPARE(up->references().at(1).first, makeCellAddress(2, 5));
        QCOMPARE(up->toString(us(), LanguageEN, true), QStringLiteral("=#REF!+B5+$C$1"));
        QCOMPARE(up->linkedFormula()->toString(us(), LanguageEN, true), QStringLiteral("=D9"));

        auto same = source->cloneMoved(&sheet, 0, 0, nullptr, true);
        QVERIFY(*same == *source);
    }

    void offsetInPlace()
    {
        CSheet sheet(QStringLiteral("S"));
        auto formula = compiled(QStringLiteral("=A2+Other!A2"));
        formula->setLinkedFormula(compiled(QStringLiteral("=A1")).get());
        // A2 moves up to A1. Other!A2 stays, since it names a sheet other than the one passed in.
        QVERIFY(formula->offsetReferences(&sheet, 0, -1, true));
        QCOMPARE(formula->toString(us(), LanguageEN, true), QStringLiteral("=A1+Other!A2"));
        // The linked formula's reference leaves the grid: still true.
        QVERIFY(!formula->linkedFormula()->references().at(0).isValid());

        // A1 now leaves the grid. A formula's own lost reference makes the result false, unlike
        // one lost in the linked formula above.
        QVERIFY(!formula->offsetReferences(&sheet, 0, -1, false));
        QCOMPARE(formula->toString(us(), LanguageEN, true), QStringLiteral("=#REF!+Other!A2"));
    }

    void equality_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");

        // clang-format off
        QTest::newRow("same") << "=SUM(A1:B2)*1.5" << "=sum(a1:b2) * 1.5" << true;
        QTest::newRow("dollar") << "=A1" << "=$A1" << false;
        QTest::newRow("constant") << "=1.5" << "=2.5" << false;
        // String constants compare with case and sheet names without it, the same rules by which
        // table entries are shared.
        QTest::newRow("string case") << "=\"ab\"" << "=\"AB\"" << false;
        QTest::newRow("sheet case") << "=Data!A1" << "=DATA!A1" << true;
        QTest::newRow("operator") << "=1+2" << "=1-2" << false;
        // clang-format on
    }

    void equality()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        QCOMPARE(*compiled(a) == *compiled(b), equal);
    }

    void invalidReferencesAreEqual()
    {
        CSheet sheet(QStringLiteral("S"));
        // A1 goes to row 0 and C7 to column 3 - 5 = -2. Once invalid, references no longer
        // remember where they pointed, so the two formulas compare equal.
        auto a = compiled(QStringLiteral("=A1+1"))->cloneMoved(&sheet, 0, -1, nullptr, true);
        auto b = compiled(QStringLiteral("=C7+1"))->cloneMoved(&sheet, -5, 0, nullptr, true);
        QVERIFY(*a == *b);
        QVERIFY(*a != *compiled(QStringLiteral("=A1+1")));
    }

    void resetAndLinkedChain()
    {
        auto formula = compiled(QStringLiteral("=IF(A1,1.5,\"xy\")"));
        auto middle = compiled(QStringLiteral("=B1"));
        middle->setLinkedFormula(compiled(QStringLiteral("=C1")).get());
        formula->setLinkedFormula(middle.get());
        QVERIFY(formula->linkedFormula()->linkedFormula()); // copies carry their chain
        QVERIFY(middle->linkedFormula());                   // the given formula stays as it was

        // The state is set away from its default to show that reset clears the content and the
        // reentry count but leaves the evaluation state alone.
        formula->setEvaluationState(CFormula::StatePending);
        formula->setReentryCount(2);
        formula->reset();
        QVERIFY(!formula->isValid());
        QVERIFY(formula->codes().empty() && formula->references().empty() && formula->ifTables().empty());
        QVERIFY(formula->constants() == nullptr);
        QVERIFY(formula->linkedFormula() == nullptr);
        QCOMPARE(formula->reentryCount(), quint8(0));
        QCOMPARE(formula->evaluationState(), quint8(CFormula::StatePending));

        // A formula's own linked formula may be handed back to it.
        formula->setLinkedFormula(middle.get());
        // The argument is the very object being replaced, so it must be copied before the old one
        // is released.
        formula->setLinkedFormula(formula->linkedFormula());
        QCOMPARE(formula->linkedFormula()->toString(us(), LanguageEN, true), QStringLiteral("=B1"));
        formula->setLinkedFormula(nullptr);
        QVERIFY(formula->linkedFormula() == nullptr);
    }
};

// No GUI is needed. The .moc include that follows is required because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(TestFormula)
#include "tst_formula.moc"
