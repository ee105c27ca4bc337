// Paste into a workbook: result codes, merges, round trips and the apply step.
#include "core/localization/localization.h"
#include "sheet/a1_test_refs.h"
#include "sheet/clipboard/clipboard_formats.h"
#include "sheet/clipboard/clipboard_manager.h"
#include "sheet/rules/conditional_formula.h"
#include "sheet/rules/conditioning.h"
#include "sheet/value/clipboard_error_text.h"
#include "sheet/value/error_texts.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "support/clipboard_fixtures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>

using namespace KS;
using namespace KSTest;

namespace {

// Replaces the clipboard with data in exactly one format, so readClipboard has no second format to
// fall back on.
void offerClipboard(const QString& mime, const QByteArray& bytes)
{
    // Not deleted here: setMimeData hands the object over to the clipboard.
    auto* data = new QMimeData;
    data->setData(mime, bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

// Refuses every cell, as a questionnaire refuses read-only ones.
class RefusingManager : public CClipboardManager
{
public:
    using CClipboardManager::CClipboardManager;
    // Refusing each cell makes readClipboard end with ClipboardCancel.
    bool isCellPastable(const Cell&, bool) override { return false; }
};

// Locks a cell for as long as the condition formula is true. The rule is entered in the lock rules
// of the sheet and in the cell. QVERIFY leaves only this helper, so after a condition that does
// not parse the calling test goes on with the cell unlocked.
void lockWhen(CSheet* s, int column, int row, const QString& condition)
{
    auto* rule = new LockFormulaEntry(s->cell(column, row));
    QString error;
    QVERIFY(rule->condition.setFromText(CConditionalFormula::Expression, 0, condition, QString(), error));
    s->lockRules().push_back(rule);
    s->cell(column, row).setLockFormula(rule);
}

// Puts the row header in front of the cell record. The order matters: a cell that comes before its
// row header is refused with code 10, as one of the result code rows shows.
QByteArray xlsbSheetWithA1(const QByteArray& cellRecord)
{
    return biff12Record(0, biff12U32(0)) + cellRecord;
}

} // namespace

// A paste has two steps in these tests: readClipboard turns the clipboard into a list of values
// with their target cells and returns a result code, then applyValues writes the list and returns
// how many values were refused.
class TestClipboardPaste : public QObject
{
    Q_OBJECT

private slots:
    // The expected texts are the English ones, so the language has to be fixed before the tests
    // run.
    void initTestCase() { QVERIFY(CLocalization::instance().setLanguageExact("en")); }
    void roundTripIntoAnotherWorkbook()
    {
        CWorkbook source("en-US");
        CSheet* s = source.insertSheet("Src", -1);
        s->setCellInput("1.25", 2, 2);
        s->setCellInput("50%", 3, 2);
        // The apostrophe keeps 007 a text; without it the zeros would be lost to a number.
        s->setCellInput("'007", 2, 3);
        s->setCellInput("TRUE", 3, 3);
        // Only the result of a formula travels: the destination receives the error value and no
        // formula.
        s->setCellInput("=1/0", 2, 4);
        s->setCellInput("merged", 3, 4);
        s->store().mergedCells.add(makeRange(3, 4, 4, 4));
        // B2:D4 has nine cells. Six inputs, the empty D2 and D3 and not the covered D4 make the
        // eight values expected below, so empty cells count as values too.
        s->selection().appendRange(makeRange(2, 2, 4, 4));
        QString message;
        QVERIFY(CClipboardManager::copySelection(s, message));

        CWorkbook destination("en-US");
        CSheet* d = destination.insertSheet("Dst", -1);
        // The paste moves everything by three columns and three rows, which turns the source merge
        // C4:D4 into F7:G7. The same merge must exist here, or the reading would end with code 7.
        d->store().mergedCells.add(makeRange(6, 7, 7, 7));
        d->setCellInput("old", 7, 7); // covered by the merge: emptied by the paste
        CClipboardManager manager(&destination);
        ClipboardValueList values;
        QCOMPARE(manager.readClipboard(d->cell(5, 5), values, false), int(ClipboardOK));
        // Every uncovered source cell gives a value; the covered D4 gives none.
        QCOMPARE(int(values.size()), 8);
        // The return value counts refusals, so 0 means that no value was turned away.
        QCOMPARE(manager.applyValues(values, RecalcDirty), 0);
        QCOMPARE(d->cell(5, 5).value().number(), 1.25);
        QCOMPARE(d->cell(5, 5).value().displayKind(), quint8(CValue::KindNumber));
        // The percent cell arrives as the number 0.5 with its display kind, not as the text "50%".
        QCOMPARE(d->cell(6, 5).value().number(), 0.5);
        QCOMPARE(d->cell(6, 5).value().displayKind(), quint8(CValue::KindPercent));
        QCOMPARE(d->cell(5, 6).value().text(), QString("007"));
        QVERIFY(d->cell(5, 6).value().hasQuotePrefix());
        QVERIFY(d->cell(6, 6).value().isBoolean());
        // The code is turned into its text first, so the check does not depend on the number
        // behind the error.
        QCOMPARE(KSTest::errorText(d->cell(5, 7).value().errorCode()), QStringLiteral("#DIV/0!"));
        QVERIFY(!d->cell(5, 7).hasFormula());
        QCOMPARE(d->cell(6, 7).value().text(), QString("merged"));

        // The same paste again changes nothing: every value is dropped as unchanged.
        QCOMPARE(manager.readClipboard(d->cell(5, 5), values, false), int(ClipboardOK));
        // A count of 0 alone would also fit a paste that wrote everything. The emptied list is
        // what shows that nothing was left to write.
        QCOMPARE(manager.applyValues(values, RecalcDirty), 0);
        QVERIFY(values.empty());
    }

    void resultCodes_data()
    {
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QByteArray>("bytes");
        // The column of the paste cell, in row 1. It is 1 except where the destination itself has
        // to run off the grid.
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // A cell record for the first column. Columns in these records count from 0, while sheet
        // columns count from 1.
        const QByteArray cell = biff12Record(5, biff12Cell(0, 0, QByteArray(8, '\0')));
        // clang-format off
        QTest::newRow("readable package")           << mimeBiff12      << biff12Package({"S"}, 0, 0, 0, 0, {false}, xlsbSheetWithA1(cell)) << 1 << 0 << "OK";
        QTest::newRow("nothing readable")           << "image/png"     << QByteArray("x")                                                  << 1 << 2 << "No compatible clipboard format available";
        // The format is offered but carries no bytes, which gives code 3; code 2 is for a
        // clipboard without a known format.
        QTest::newRow("empty data")                 << mimeOwnFormat   << QByteArray()                                                     << 1 << 3 << "Unable to retrieve data from the clipboard (OS Error).";
        QTest::newRow("not a package")              << mimeBiff12      << QByteArray("PK not really")                                      << 1 << 4 << "Unable to retrieve data from the clipboard.\nPlease contact support.";
        QTest::newRow("no styles part")             << mimeBiff12      << biff12Package({"S"}, 0, 0, 0, 0, {}, QByteArray(), false)        << 1 << 4 << "Unable to retrieve data from the clipboard.\nPlease contact support.";
        QTest::newRow("embedded garbage")           << mimeExcelEmbed  << QByteArray(600, 'x')                                             << 1 << 4 << "Unable to retrieve data from the clipboard.\nPlease contact support.";
        // The block is too short for a header, so the reader makes no sheet, and that is reported
        // like an unreadable package.
        QTest::newRow("no sheet at all")            << mimeOwnFormat   << QByteArray::fromHex("0100")                                      << 1 << 4 << "Unable to retrieve data from the clipboard.\nPlease contact support.";
        QTest::newRow("range reversed")             << mimeBiff12      << biff12Package({"S"}, 3, 1, 0, 0, {}, QByteArray())               << 1 << 4 << "Unable to retrieve data from the clipboard.\nPlease contact support.";
        QTest::newRow("two sheets")                 << mimeBiff12      << biff12Package({"S", "T"}, 0, 0, 0, 0, {}, QByteArray())          << 1 << 6 << "Cannot paste multiple selections.";
        // The last column 4095 counts from 0, so it is column 4096 of the sheet, one more than the
        // grid has.
        QTest::newRow("range past the grid")        << mimeBiff12      << biff12Package({"S"}, 0, 0, 0, 4095, {}, QByteArray())            << 1 << 8 << "Cannot read data beyond the column No. 4095 (FAM) or line No. 1048575.";
        // The source range is valid but three columns wide. Pasted at column 4094 it would need
        // 4094 to 4096, one past the end, so the code differs from that of a bad source range.
        QTest::newRow("destination past the grid")  << mimeBiff12      << biff12Package({"S"}, 0, 0, 0, 2, {}, QByteArray())               << 4094 << 9 << "Cannot paste data beyond the column No. 4095 (FAM) or line No. 1048575.";
        // Here the declared range fits and a single cell record lies outside the grid. That gives
        // code 10 instead of 8, with the same text.
        QTest::newRow("cell past the grid")         << mimeBiff12      << biff12Package({"S"}, 0, 0, 0, 0, {}, xlsbSheetWithA1(biff12Record(5, biff12Cell(4095, 0, QByteArray(8, '\0'))))) << 1 << 10 << "Cannot read data beyond the column No. 4095 (FAM) or line No. 1048575.";
        // The bare record is used without xlsbSheetWithA1, so no row has been opened when the cell
        // arrives.
        QTest::newRow("cell before its row header") << mimeBiff12      << biff12Package({"S"}, 0, 0, 0, 0, {}, cell)                       << 1 << 10 << "Cannot read data beyond the column No. 4095 (FAM) or line No. 1048575.";
        // clang-format on
    }
    void resultCodes()
    {
        QFETCH(QString, mime);
        QFETCH(QByteArray, bytes);
        QFETCH(int, column);
        QFETCH(int, code);
        QFETCH(QString, text);
        offerClipboard(mime, bytes);
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        // A value in the last column of the paste row. It must survive each result code, since
        // reading alone does not write to the sheet.
        s->setCellInput("kept", 4095, 1);
        CClipboardManager manager(&book);
        ClipboardValueList values;
        QCOMPARE(manager.readClipboard(s->cell(column, 1), values, false), code);
        QCOMPARE(clipboardErrorText(code), text);
        // A failed reading must not leave a partial list behind that a caller could go on to
        // apply.
        if (code != 0)
            QVERIFY(values.empty());
        QCOMPARE(s->cell(4095, 1).value().text(), QString("kept"));
    }

    void cancelAndMultipleSheetTexts()
    {
        // 1: the target refuses external text.
        QGuiApplication::clipboard()->setText("x");
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        // The text on the clipboard is readable, so only the refusal of the cell can lead to the
        // cancel code.
        RefusingManager refusing(&book);
        ClipboardValueList values;
        QCOMPARE(refusing.readClipboard(s->cell(1, 1), values, false), int(ClipboardCancel));
        QCOMPARE(clipboardErrorText(ClipboardCancel), QString("Cancel"));
        // 5: only a reader that yields several sheets can give it; none of the plain ones does.
        QCOMPARE(clipboardErrorText(ClipboardMultipleSheets), QString("Cannot paste multiple selections."));
    }

    void mergeChecks_data()
    {
        // Merges must agree after the shift of one column and four rows: A1:B1 in the source asks
        // for B5:C5 in the destination.
        QTest::addColumn<QString>("sourceMerge");
        QTest::addColumn<QString>("destinationMerge");
        QTest::addColumn<int>("code");
        // Source A1:C2 pasted at B5: the destination range is B5:D6.
        // clang-format off
        QTest::newRow("same merges")            << "A1:B1" << "B5:C5" << 0;
        // D6:E6 begins inside B5:D6 and ends outside, so the paste would cut it in two; this is
        // refused even though the source has no merge.
        QTest::newRow("destination cut")        << ""      << "D6:E6" << 7;
        QTest::newRow("merge missing")          << "A1:B1" << ""      << 7;
        // The destination has a merge of the right size, but one column too far right.
        QTest::newRow("merge moved")            << "A1:B1" << "C5:D5" << 7;
        QTest::newRow("no merges")              << ""      << ""      << 0;
        // clang-format on
    }
    void mergeChecks()
    {
        QFETCH(QString, sourceMerge);
        QFETCH(QString, destinationMerge);
        QFETCH(int, code);
        auto range = [](const QString& text) {
            const QStringList c = text.split(':');
            return makeRange(c[0][0].unicode() - 'A' + 1, c[0].mid(1).toInt(), c[1][0].unicode() - 'A' + 1,
                             c[1].mid(1).toInt());
        };
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        s->setCellInput("a", 1, 1);
        if (!sourceMerge.isEmpty())
            s->store().mergedCells.add(range(sourceMerge));
        s->selection().appendRange(makeRange(1, 1, 3, 2));
        QString message;
        QVERIFY(CClipboardManager::copySelection(s, message));
        // Added after the copy, because source and destination are the same sheet and the copied
        // data should know only the source merge.
        if (!destinationMerge.isEmpty())
            s->store().mergedCells.add(range(destinationMerge));
        CClipboardManager manager(&book);
        ClipboardValueList values;
        QCOMPARE(manager.readClipboard(s->cell(2, 5), values, false), code);
        // The workbook must not be left inside an update, whether the reading succeeded or was
        // refused.
        QCOMPARE(book.updateCount(), 0);
    }

    void textPaste()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        CClipboardManager manager(&book);
        ClipboardValueList values;
        // Single reading: one value for the paste cell.
        QGuiApplication::clipboard()->setText("12\tb\r\nc");
        QCOMPARE(manager.readClipboard(s->cell(2, 2), values, false), int(ClipboardOK));
        QCOMPARE(int(values.size()), 1);
        QCOMPARE(values.front()->text(), QString("12 b\nc"));
        // Split reading: only cells that carry cell information take a value.
        CCustomCellInfo* info = new CClipboardCellInfo;
        // C3 is the only cell with information. The text on the clipboard has two fields in its
        // first line but one in its second, so from B2 nothing lands on C3 and the list ends up
        // empty.
        s->cell(3, 3).setCellInfo(info);
        // The list still held the value of the single reading. Its size of 0 afterwards shows that
        // each reading starts it anew.
        QCOMPARE(manager.readClipboard(s->cell(2, 2), values, true), int(ClipboardOK));
        QCOMPARE(int(values.size()), 0);
        // Now the second line has two fields, and "d" falls on C3; the other three fields meet
        // cells without information and are dropped.
        QGuiApplication::clipboard()->setText("a\tb\r\nc\td");
        QCOMPARE(manager.readClipboard(s->cell(2, 2), values, true), int(ClipboardOK));
        QCOMPARE(int(values.size()), 1);
        QCOMPARE(values.front()->text(), QString("d"));
        // Fields past the last column are dropped rather than wrapped to column 1.
        s->cell(1, 2).setCellInfo(info = new CClipboardCellInfo);
        QGuiApplication::clipboard()->setText("a\tb\tc");
        QCOMPARE(manager.readClipboard(s->cell(4094, 2), values, true), int(ClipboardOK));
        QCOMPARE(int(values.size()), 0);
    }

    void applyTexts_data()
    {
        // Typed into A1 before the paste; an empty text leaves the cell untouched.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("type");
        // clang-format off
        QTest::newRow("formula text empties") << "5"   << "=1+1" << false << ""    << int(CValue::TypeEmpty);
        QTest::newRow("number")               << ""    << "7"    << false << "7"   << int(CValue::TypeNumber);
        // The quote prefix keeps "12" a text, where the unmarked "7" in the row above becomes a
        // number.
        QTest::newRow("apostrophe kept")      << ""    << "12"   << true  << "12"  << int(CValue::TypeString);
        // A pasted value takes the place of the formula, even when it equals the result the
        // formula had.
        QTest::newRow("formula replaced")     << "=2"  << "2"    << false << "2"   << int(CValue::TypeNumber);
        // clang-format on
    }
    void applyTexts()
    {
        QFETCH(QString, before);
        QFETCH(QString, pasted);
        QFETCH(bool, prefix);
        QFETCH(QString, after);
        QFETCH(int, type);
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        if (!before.isEmpty())
            s->setCellInput(before, 1, 1);
        CValue source(pasted);
        if (prefix)
            source.setFlags(CValue::QuotePrefix);
        ClipboardValueList values;
        values.push_back(std::make_unique<CClipboardValue>(s->cell(1, 1), source));
        CClipboardManager manager(&book);
        QCOMPARE(manager.applyValues(values, RecalcDirty), 0);
        QCOMPARE(int(s->cell(1, 1).value().type()), type);
        // Texts are compared by their stored value and the other types by their edit text, which
        // is empty for an emptied cell.
        QCOMPARE(s->cell(1, 1).value().type() == CValue::TypeString ? s->cell(1, 1).value().text()
                                                                    : s->cellEditText(1, 1),
                 after);
        QVERIFY(!s->cell(1, 1).hasFormula());
        QCOMPARE(s->cell(1, 1).value().hasQuotePrefix(), prefix);
    }

    // A1..A5 each locked while the cell above is empty: applied from the last
    // put-aside value back, each round releases the next one.
    void putAsideRounds_data()
    {
        QTest::addColumn<bool>("withFirst");
        QTest::addColumn<int>("refused");
        // clang-format off
        QTest::newRow("chain released") << true  << 0;
        QTest::newRow("chain blocked")  << false << 4;
        // clang-format on
    }
    void putAsideRounds()
    {
        QFETCH(bool, withFirst);
        QFETCH(int, refused);
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        // The rule of row 2 reads A1, that of row 3 reads A2, and so on. A1 has no rule, so it is
        // the only cell that can be filled at the start.
        for (int row = 2; row <= 5; ++row)
            lockWhen(s, 1, row, QStringLiteral("=ISBLANK(A%1)").arg(row - 1));
        ClipboardValueList values;
        // Without the value for A1 the list holds only rows 2 to 5. A1 then stays empty, A2 stays
        // locked and so does each cell below, which makes 4 refusals.
        for (int row = withFirst ? 1 : 2; row <= 5; ++row)
            values.push_back(std::make_unique<CClipboardValue>(s->cell(1, row), QString::number(row)));
        CClipboardManager manager(&book);
        QCOMPARE(manager.applyValues(values, RecalcDirty), refused);
        for (int row = 2; row <= 5; ++row)
            QCOMPARE(s->cell(1, row).value().isEmpty(), !withFirst);
        // Refused values stay in the list with their reason. Here the Pending flag goes with the
        // values that were written, and those carry no message.
        for (const auto& value : values) {
            const bool applied = value->testFlag(CClipboardValue::Pending);
            QCOMPARE(value->message(), applied ? QString() : QString("Component editing locked."));
        }
        QCOMPARE(book.updateCount(), 0);
    }

    void conditionedCellRefused()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        QString error;
        // The header sits in E1 and governs column B from the first row to the last, with the
        // condition A1=1.
        CHeaderConditioning* header = CHeaderConditioning::create(
            s->cell(5, 1), "A1=1", makeRange(2, 1, 2, kMaxRow), 0, book.culture(), 0, error);
        QVERIFY2(header, qPrintable(error));
        s->cell(5, 1).setConditionings(new ConditioningList{header});
        // The conditioning was set directly on the cell, so the manager has to rebuild before the
        // recalculation below can hide anything.
        book.conditioningManager().rebuild();
        s->setCellInput("1", 1, 1);
        book.recalc(RecalcAll, true);
        // Makes sure that B2 really is hidden first; otherwise the refusal below would prove
        // nothing.
        QVERIFY(s->cell(2, 2).isConditionHidden());
        ClipboardValueList values;
        values.push_back(std::make_unique<CClipboardValue>(s->cell(2, 2), QString("x")));
        values.push_back(std::make_unique<CClipboardValue>(s->cell(3, 2), QString("y")));
        CClipboardManager manager(&book);
        // Only B2 is refused. C2 lies outside the governed column and is written all the same, so
        // one refusal does not stop the rest.
        QCOMPARE(manager.applyValues(values, RecalcDirty), 1);
        QCOMPARE(values[0]->message(),
                 QString("Cannot edit this component : the cell is masked by a conditionning formula"));
        QVERIFY(s->cell(2, 2).value().isEmpty());
        QCOMPARE(s->cell(3, 2).value().text(), QString("y"));
    }

    void clearCellsGoesThroughApply()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        s->setCellInput("1", 1, 1);
        s->setCellInput("=A1+1", 1, 2);
        s->setCellInput("3", 1, 3);
        // The lock is put on after the input, so A3 already holds 3 when clearing is tried.
        lockWhen(s, 1, 3, "=TRUE");
        s->selection().appendRange(makeRange(1, 1, 1, 3));
        book.clearCells(s);
        QVERIFY(s->cell(1, 1).value().isEmpty());
        // Clearing removes formulas as well as typed values.
        QVERIFY(!s->cell(1, 2).hasFormula());
        QCOMPARE(s->cell(1, 3).value().number(), 3.0);
    }

    void clearCellsSkipsLockedAndFiltered()
    {
        CWorkbook book;
        CSheet* s = book.insertSheet("S", -1);
        book.clearCells(s); // no selection: nothing happens
        CValue v;
        v.setNumber(1);
        for (int row = 1; row <= 3; ++row)
            s->cell(1, row).setValue(v);
        // A local rule that only the cell refers to, unlike those of lockWhen, which are also
        // entered in the lock rules of the sheet.
        LockFormulaEntry rule(s->cell(1, 2));
        QString error;
        QVERIFY(rule.condition.setFromText(CConditionalFormula::Expression, 0, "=TRUE", QString(), error));
        s->cell(1, 2).setLockFormula(&rule);
        // Row 3 has no lock, so the filter alone must protect its value from the clearing.
        s->rows().setFilteredOut(3, true);
        s->selection().appendRange(rangeAt("A1:A3"));
        book.clearCells(s);
        QVERIFY(s->cell(1, 1).value().isEmpty());
        QCOMPARE(s->cell(1, 2).value().number(), 1.0);
        QCOMPARE(s->cell(1, 3).value().number(), 1.0);
    }

    void importCellsWarningWithoutBox()
    {
        // Without the grid's message box installed the warning goes to the log.
        struct LoggingBook : CWorkbook
        {
            using CWorkbook::CWorkbook;
            // Keeps the level in front of the text, so one comparison covers both.
            void log(int level, const QString& text) override
            {
                lines << QString::number(level) + " " + text;
            }
            QStringList lines;
        } book("en-US");
        // The current services are fetched, changed in one place and put back, so that only the
        // message box goes missing.
        CWorkbook::Services services = book.workbookServices();
        services.warningBox = nullptr;
        book.setServices(services);
        CSheet* s = book.insertSheet("S", -1);
        // An empty clipboard offers no known format, which leads to the warning compared below.
        QGuiApplication::clipboard()->clear();
        book.importCells(s->cell(1, 1), 0);
        // Comparing the whole list also rules out a second log line.
        QCOMPARE(book.lines, QStringList{"1 No compatible clipboard format available"});
    }
};

// The clipboard calls need a running application object, which the main generated here creates
// before the first slot.
QTEST_MAIN(TestClipboardPaste)
#include "tst_clipboard_paste.moc"
