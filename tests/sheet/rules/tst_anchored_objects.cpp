/*
 * Checks objects tied to a cell: data sources, which supply the allowed values of a cell, and
 * hyperlinks. Both are created with an anchor cell and later asked on behalf of another cell;
 * relative references shift by the distance between the two. The tests cover reading from text,
 * listing values, membership, row edits, sheet renames, cloning and the export as a validation
 * element. Small helpers build the cells and sources, and ExportTarget stands in for the file
 * writer, renaming a sheet and collecting messages.
 */
#include "core/localization/localization.h"
#include "core/xml/xml_writer.h"
#include "sheet/formula/formula.h"
#include "sheet/rules/hyperlink.h"
#include "sheet/workbook/data_source.h"
#include "sheet/workbook/workbook.h"

#include "sheet/a1_test_refs.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QtTest>

using namespace KS;

namespace {

// A workbook whose host knows one named source, "Towns" = Lists!A1:A9.
class HostWorkbook : public CWorkbook
{
public:
    HostWorkbook() : CWorkbook("en-US") {}
    // The sheet is looked up at each call, so it may be inserted after the workbook is made. An
    // empty RangeRef says that the name is unknown, which the source reports as unresolved.
    RangeRef dataSourceAskQst(CSheet*, const QString& name) override
    {
        CSheet* lists = sheetByName("Lists", nullptr);
        if (name != "Towns" || !lists)
            return RangeRef();
        return RangeRef(lists, rangeAt("A1:A9"));
    }
};

// What the file writer gives the export: renamed sheets and a message list.
class ExportTarget : public IValidationExportTarget
{
public:
    // Only "Lists" changes, in whatever case it is written; other names go out as they are. This
    // lets the export tests tell a translated sheet name from the original one.
    QString exportedSheetName(const QString& name) const override
    {
        return name.compare("Lists", Qt::CaseInsensitive) == 0 ? QString("Lists_1") : name;
    }
    void addExportMessage(const QString& text) override { messages << text; }
    QStringList messages;
};

// Goes through setCellInput, so text starting with "=" becomes a formula, as in "=1/0" below.
void put(CSheet* sheet, const char* cell, const QString& input)
{
    const CellAddress at = cellAt(cell);
    sheet->setCellInput(input, cellColumn(at), cellRow(at));
}

// The same kind of value serves as an anchor and as the asking cell; which one it is depends on
// the parameter it is passed to.
Cell at(CSheet* sheet, const char* cell)
{
    return Cell{sheet, cellAt(cell)};
}

// Relative references in the text are read as seen from the anchor. Text that cannot be read gives
// null, and qFatal then ends the whole run, so tests for unreadable text call fromText directly.
std::unique_ptr<CDataSource> source(CSheet* sheet, const QString& text, const char* anchor = "B1")
{
    std::unique_ptr<CDataSource> s(CDataSource::fromText(text, at(sheet, anchor)));
    if (!s)
        qFatal("data source in test does not read");
    return s;
}

// Writes the validation as asked from one cell, always for the target cells C1:C4. The inner scope
// destroys the writer before the bytes are read back.
QString exported(const CDataSource& s, const Cell& asking, ExportTarget& target)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        CXmlWriter writer(&buffer);
        s.writeXlsxValidation(asking, writer, target, "C1:C4");
    }
    return QString::fromUtf8(bytes);
}

// The text of the written "formula1" element; empty when none was written.
QString formula1Of(const QString& xml)
{
    QXmlStreamReader reader(xml);
    // readNextStartElement also returns false at a closing tag, so atEnd keeps the loop going past
    // it. The body may then run on an end element, which is why isStartElement is tested before
    // the name.
    while (reader.readNextStartElement() || !reader.atEnd()) {
        if (reader.isStartElement() && reader.name() == QLatin1String("formula1"))
            return reader.readElementText();
        if (reader.hasError())
            break;
    }
    return QString();
}

} // namespace

class TestAnchoredObjects : public QObject
{
    Q_OBJECT

private slots:
    // The export messages compared below are in English, so the language is fixed before the other
    // slots run.
    void initTestCase() { QVERIFY(CLocalization::instance().setLanguageExact("en")); }

    void kindsFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("definition");
        // Says whether a cell holding this source reports a computed one: true for formulas and
        // ranges, false for typed lists.
        QTest::addColumn<bool>("computed");
        // clang-format off
        QTest::newRow("formula")             << "=A1:A9"        << int(CDataSource::Formula)        << "=A1:A9"          << true;
        // Without an expression after it, the sign is an ordinary list with the one item "=".
        QTest::newRow("lone = is a list")    << "="             << int(CDataSource::ValueList)      << "="               << false;
        QTest::newRow("range")               << "A1:A9"         << int(CDataSource::RangeReference) << "A1:A9"           << true;
        QTest::newRow("range with sheet")    << "Lists!$A$1:$A$9" << int(CDataSource::RangeReference) << "Lists!$A$1:$A$9" << true;
        // Items are typed with semicolons but printed with the comma of the en-US culture. The
        // trailing separator stands for an empty last item and survives as a trailing comma.
        QTest::newRow("list, empty last")    << "Yes;No;"       << int(CDataSource::ValueList)      << "Yes,No,"         << false;
        // An item that contains the output separator is quoted, so that "a,b" and "c" remain two
        // items.
        QTest::newRow("list, comma quoted")  << "a,b;c"         << int(CDataSource::ValueList)      << "\"a,b\",c"       << false;
        // clang-format on
    }
    void kindsFromText()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, definition);
        QFETCH(bool, computed);
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        book.insertSheet("Lists", -1);
        std::unique_ptr<CDataSource> d = source(s, text);
        QCOMPARE(int(d->kind), kind);
        QCOMPARE(d->definitionText(at(s, "B1"), book.culture(), 0), definition);
        // A formula that does not parse yields null rather than falling back to a value list.
        QVERIFY(!CDataSource::fromText("=SUM((", at(s, "B1")));
        QVERIFY(!at(s, "B1").hasComputedDataSource());
        at(s, "B1").setDataSource(d.get());
        QCOMPARE(at(s, "B1").hasComputedDataSource(), computed);
        // The cell's source is cleared while d still exists; d was declared after book, so it is
        // destroyed before it.
        at(s, "B1").setDataSource(nullptr);
    }

    void valueListKeepsItsItems()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        std::unique_ptr<CDataSource> d = source(s, "Yes;No;;Yes");
        bool resolved = false;
        // A typed list keeps its duplicates, its empty item and its order, whereas a range source
        // drops repeats. It resolves without reading any cell.
        QCOMPARE(d->listValues(at(s, "C3"), &resolved), QStringList({"Yes", "No", "", "Yes"}));
        QVERIFY(resolved);
        // Items are counted from 0.
        QCOMPARE(d->item(1), QString("No"));
        put(s, "C3", "anything");
        // The cell's text is not among the items and is accepted all the same: a typed list
        // suggests values without restricting them here, unlike the range source in the membership
        // test.
        QVERIFY(d->acceptsValueOf(at(s, "C3")));
    }

    void rangeValuesAreDeduplicatedInOrder()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        put(s, "A1", "Paris");
        put(s, "A2", "paris");
        put(s, "A4", "Lyon");
        put(s, "A5", "=1/0");
        put(s, "A6", "=TRUE");
        bool resolved = false;
        // Comparison ignores case and the first spelling wins, so "paris" is dropped. The empty A3
        // is skipped, while an error and a boolean contribute the text they display.
        QCOMPARE(source(s, "A1:A9")->listValues(at(s, "B1"), &resolved),
                 QStringList({"Paris", "Lyon", "#DIV/0!", "TRUE"}));
        QVERIFY(resolved);
        // A whole column reads only the used part.
        QCOMPARE(source(s, "A1:A1048575")->listValues(at(s, "B1")).size(), 4);
    }

    void onlyOneRowOrColumnResolves_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("resolved");
        // clang-format off
        QTest::newRow("one column")      << "A1:A5"     << true;
        QTest::newRow("one row")         << "A1:E1"     << true;
        // Two columns and five rows are neither a single row nor a single column, so there is no
        // order in which to list them.
        QTest::newRow("a block")         << "A1:B5"     << false;
        QTest::newRow("formula block")   << "=A1:B5"    << false;
        // The formula returns a reference five rows high and one column wide, and is judged by
        // that shape like a typed range.
        QTest::newRow("formula column")  << "=OFFSET(A1,0,0,5,1)" << true;
        // A plain number is not a reference, so nothing can be listed.
        QTest::newRow("formula number")  << "=5"        << false;
        // The text still reads as a range source, and the missing sheet shows only when values are
        // asked for.
        QTest::newRow("unknown sheet")   << "Nowhere!A1:A5" << false;
        // clang-format on
    }
    void onlyOneRowOrColumnResolves()
    {
        QFETCH(QString, text);
        QFETCH(bool, resolved);
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        put(s, "A1", "x");
        put(s, "B5", "y");
        put(s, "E1", "z");
        // Starts at the opposite of the expected result, so the comparison fails if listValues
        // leaves the flag untouched.
        bool ok = !resolved;
        const QStringList values = source(s, text)->listValues(at(s, "C1"), &ok);
        QCOMPARE(ok, resolved);
        if (!resolved)
            QVERIFY(values.isEmpty());
    }

    void relativeSourcesFollowTheAskingCell()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        CSheet* other = book.insertSheet("T", -1);
        put(s, "A1", "s1");
        put(s, "A2", "s2");
        put(other, "A1", "t1");
        std::unique_ptr<CDataSource> range = source(s, "A1:A2", "B1");
        // B2 is one row below the anchor B1, so A1:A2 is read as A2:A3. A3 is empty and adds
        // nothing, which leaves "s2".
        QCOMPARE(range->listValues(at(s, "B2")), QStringList({"s2"}));
        QCOMPARE(range->definitionText(at(s, "B2"), book.culture(), 0), QString("A2:A3"));
        // No sheet name: the asking cell's own sheet.
        QCOMPARE(range->listValues(at(other, "B1")), QStringList({"t1"}));
        std::unique_ptr<CDataSource> formula = source(s, "=A1", "B1");
        QCOMPARE(formula->listValues(at(s, "B2")), QStringList({"s2"}));
        QCOMPARE(formula->definitionText(at(s, "B2"), book.culture(), 0), QString("=A2"));
        // A source counts as relative when its references move with the asking cell; absolute
        // ranges and typed lists give the same answer everywhere.
        QVERIFY(range->isRelative());
        QVERIFY(formula->isRelative());
        QVERIFY(!source(s, "$A$1:$A$2")->isRelative());
        QVERIFY(!source(s, "x;y")->isRelative());
    }

    void namedSourcesAskTheHost()
    {
        HostWorkbook book;
        CSheet* s = book.insertSheet("S", -1);
        CSheet* lists = book.insertSheet("Lists", -1);
        put(lists, "A1", "Rome");
        put(lists, "A2", "Oslo");
        // Built directly with its kind and then given a name, since only the host can turn the
        // name into a range.
        CDataSource named(at(s, "B1"), CDataSource::NamedSource);
        named.name = "Towns";
        bool resolved = false;
        QCOMPARE(named.listValues(at(s, "B1"), &resolved), QStringList({"Rome", "Oslo"}));
        QVERIFY(resolved);
        QCOMPARE(named.definitionText(at(s, "B1"), book.culture(), 0), QString("Towns"));
        named.name = "Unknown";
        // The flag is still true from the call above, so the next check proves that an unknown
        // name sets it to false.
        QVERIFY(named.listValues(at(s, "B1"), &resolved).isEmpty());
        QVERIFY(!resolved);
        // A source of kind None behaves like an unknown name: no values and not resolved.
        CDataSource none(at(s, "B1"), CDataSource::None);
        QVERIFY(none.listValues(at(s, "B1"), &resolved).isEmpty());
        QVERIFY(!resolved);
    }

    void membershipIsCachedUntilRecalculation()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        put(s, "A1", "Paris");
        put(s, "A2", "Lyon");
        // The range is absolute because C1, C2 and C9 all ask the same source; a relative one
        // would show each of them different rows.
        std::unique_ptr<CDataSource> d = source(s, "$A$1:$A$5");
        put(s, "C1", "LYON");
        QString text;
        // Membership ignores case, so "LYON" matches "Lyon", and the out parameter receives the
        // text as the asking cell has it.
        QVERIFY(d->acceptsValueOf(at(s, "C1"), &text));
        QCOMPARE(text, QString("LYON"));
        put(s, "C2", "Nice");
        QVERIFY(!d->acceptsValueOf(at(s, "C2")));
        QVERIFY(d->acceptsValueOf(at(s, "C9"))); // an empty cell is always accepted

        // The cached set still holds the old texts until the next recalculation.
        s->cell(1, 3).setValue(CValue(QString("Nice")));
        // A3 lies inside the range and now holds "Nice", but the set was built by the earlier
        // calls. Only the recalculation below drops it, after which the same cell is accepted.
        QVERIFY(!d->acceptsValueOf(at(s, "C2")));
        book.recalc(RecalcAll, false);
        QVERIFY(d->acceptsValueOf(at(s, "C2")));
    }

    void rangeShiftOnRowEdits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("editedSheet");
        QTest::addColumn<QString>("area");
        QTest::addColumn<int>("count");
        // The range as seen from its own anchor B1 after the edit, so a difference from the typed
        // text comes from the shift alone.
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("below the edit")     << "A5:A9"       << "S"     << "A3:C3" << 2  << "A7:A11";
        // Only the end lies at or below the edited row, so row 1 stays and 9 becomes 11: the range
        // grows.
        QTest::newRow("straddling")         << "A1:A9"       << "S"     << "A3:C3" << 2  << "A1:A11";
        QTest::newRow("above")              << "A1:A2"       << "S"     << "A3:C3" << 2  << "A1:A2";
        // The end is already at the bottom of the grid and cannot move further; a range over the
        // full height is printed as a column.
        QTest::newRow("whole column")       << "A1:A1048575" << "S"     << "A3:C3" << 2  << "A:A";
        // The edit covers column A alone, so references to column B are left as they were.
        QTest::newRow("outside columns")    << "B1:B9"       << "S"     << "A3:A3" << 2  << "B1:B9";
        // A range without a sheet name belongs to the first sheet passed to shiftReferences, S, so
        // an edit on T does not concern it.
        QTest::newRow("other sheet")        << "A5:A9"       << "T"     << "A3:C3" << 2  << "A5:A9";
        QTest::newRow("named edited sheet") << "Lists!A5:A9" << "Lists" << "A3:C3" << 2  << "Lists!A7:A11";
        // Rows 3 and 4 are removed, so 5 becomes 3 and 9 becomes 7.
        QTest::newRow("deletion")           << "A5:A9"       << "S"     << "A3:C4" << -2 << "A3:A7";
        // Moving row 3 up by four would give -1, above the first row, so the reference turns into
        // an error and lists no values.
        QTest::newRow("leaves the grid")    << "A3:A9"       << "S"     << "A1:C4" << -4 << "#REF!";
        // clang-format on
    }
    void rangeShiftOnRowEdits()
    {
        QFETCH(QString, text);
        QFETCH(QString, editedSheet);
        QFETCH(QString, area);
        QFETCH(int, count);
        QFETCH(QString, expected);
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        book.insertSheet("T", -1);
        book.insertSheet("Lists", -1);
        std::unique_ptr<CDataSource> d = source(s, text);
        // The first sheet is the one the source belongs to, the second the one being edited. A
        // negative count removes rows.
        d->shiftReferences(s, book.sheetByName(editedSheet, nullptr), rangeAt(area), count);
        QCOMPARE(d->definitionText(at(s, "B1"), book.culture(), 0), expected);
        if (expected == "#REF!")
            QVERIFY(d->listValues(at(s, "B1")).isEmpty());
    }

    void anchorsMoveWithTheRows_data()
    {
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QString>("area");
        QTest::addColumn<int>("count");
        // Two results are checked separately: where the anchor cell ends up, and how the target
        // formula, which always starts as =A8, is rewritten.
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("target");
        // clang-format off
        QTest::newRow("insert, at the row")       << "B3"  << "A3:C3" << 2  << "B5" << "=A10";
        QTest::newRow("insert, above")            << "B2"  << "A3:C3" << 2  << "B2" << "=A10";
        // Column E is outside the edited columns A to C, so the anchor stays, although the target
        // in column A still moves from 8 to 10.
        QTest::newRow("insert, other column")     << "E5"  << "A3:C3" << 2  << "E5" << "=A10";
        // Row 20 is the last used row, and an anchor below it is not moved. The target reference
        // follows the edit regardless.
        QTest::newRow("insert, below used rows")  << "B30" << "A3:C3" << 2  << "B30" << "=A10";
        QTest::newRow("delete, below the band")   << "B6"  << "A3:C4" << -2 << "B4" << "=A6";
        // Row 4 is itself deleted. The anchor keeps its address instead of moving up by two, while
        // A8 becomes A6.
        QTest::newRow("delete, inside the band")  << "B4"  << "A3:C4" << -2 << "B4" << "=A6";
        // clang-format on
    }
    void anchorsMoveWithTheRows()
    {
        QFETCH(QString, anchor);
        QFETCH(QString, area);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QFETCH(QString, target);
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        // Gives the sheet a used area down to row 20, which the "below used rows" case depends on.
        put(s, "A20", "1");
        CHyperlink link(Cell{s, cellAt(anchor)});
        QVERIFY(link.setTargetText("=A8"));
        CCellAnchoredObject::shiftRows(link, s, s, rangeAt(area), count);
        QCOMPARE(link.anchor.address, cellAt(expected));
        QCOMPARE(link.target()->workbookText(), target);
    }

    void renamedSheetsReachRangesAndFormulas()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        CSheet* data = book.insertSheet("data", -1);
        put(data, "A1", "x");
        // The sheet is named "data" but written "Data" here, so the later rename also has to match
        // names regardless of case.
        std::unique_ptr<CDataSource> range = source(s, "Data!A1:A5");
        std::unique_ptr<CDataSource> formula = source(s, "=Data!A1:A5");
        // The workbook is renamed first and the two sources are then told one by one, since they
        // were never attached to a cell. Listing values at the end shows that the new name finds
        // the sheet.
        book.renameSheet(data, "Lists", nullptr, true);
        range->renameSheet("data", "Lists");
        formula->renameSheet("data", "Lists");
        QCOMPARE(range->definitionText(at(s, "B1"), book.culture(), 0), QString("Lists!A1:A5"));
        QCOMPARE(formula->definitionText(at(s, "B1"), book.culture(), 0), QString("=Lists!A1:A5"));
        QCOMPARE(range->listValues(at(s, "B1")), QStringList({"x"}));
    }

    void listExportLengthLimit_data()
    {
        QTest::addColumn<QString>("item");
        // The length of the finished formula text, including its two enclosing quotes and any
        // doubled ones: 258 + 2 = 260 is still written, 259 + 2 = 261 is not.
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("written");
        // clang-format off
        QTest::newRow("260 characters")          << QString(258, 'x') << 260 << true;
        QTest::newRow("261 characters")          << QString(259, 'x') << 261 << false;
        // Quotes inside an item are doubled before counting: 129 * 2 + 2 = 260 fits, while 130 * 2
        // + 2 = 262 does not, although the item itself has only 130 characters.
        QTest::newRow("quotes doubled, 260")     << QString(129, '"') << 260 << true;
        QTest::newRow("quotes doubled, 262")     << QString(130, '"') << 262 << false;
        // clang-format on
    }
    void listExportLengthLimit()
    {
        QFETCH(QString, item);
        QFETCH(int, length);
        QFETCH(bool, written);
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("Answers", -1);
        std::unique_ptr<CDataSource> d = source(s, item);
        ExportTarget target;
        const QString xml = exported(*d, at(s, "C1"), target);
        QCOMPARE(xml.contains("<dataValidation"), written);
        if (written) {
            QVERIFY(target.messages.isEmpty());
            QCOMPARE(formula1Of(xml).size(), length);
            QCOMPARE(formula1Of(xml), "\"" + QString(item).replace("\"", "\"\"") + "\"");
        } else {
            // A list that is too long is not written at all, and the message names the asking cell
            // C1, not the anchor B1.
            QCOMPARE(target.messages,
                     QStringList(QString("Validation list at Answers!C1 is invalid: it contains %1 chars "
                                         "(Excel maximum is 260)")
                                     .arg(length)));
        }
    }

    void listExportLeavesOutItemsWithSeparators()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("Answers", -1);
        ExportTarget target;
        // The written list is separated by commas, so an item with a comma would be split on
        // reading. It is left out with a message, and the remaining items are still exported.
        const QString xml = exported(*source(s, "a,b;c;d"), at(s, "C1"), target);
        QCOMPARE(formula1Of(xml), QString("\"c,d\""));
        QVERIFY(xml.contains("type=\"list\""));
        QVERIFY(xml.contains("sqref=\"C1:C4\""));
        QCOMPARE(target.messages,
                 QStringList("Validation list item \"a,b\" at Answers!C1 invalid: contains comma or ,"));
    }

    void listExportNoticesInFrench()
    {
        QVERIFY(CLocalization::instance().setLanguageExact("fr"));
        CWorkbook book("fr-FR");
        CSheet* s = book.insertSheet("Réponses", -1);
        ExportTarget target;
        // "b,c" is left out first, and the length is counted on what remains: 1 for "a", 1 for the
        // comma, 258 for the long item and 2 quotes make 262.
        exported(*source(s, QString("a;b,c;") + QString(258, 'x')), at(s, "C1"), target);
        // The language is shared by the whole process. It is set back before the comparison
        // because a failing QCOMPARE leaves the function at once, and later tests would then run
        // in French.
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
        QCOMPARE(
            target.messages,
            QStringList({QString::fromUtf8("Élément de liste de validation \"b,c\" en Réponses!C1 invalide : "
                                           "contient une virgule ou ;"),
                         QString::fromUtf8("La liste de validation en Réponses!C1 est invalide : elle "
                                           "contient 262 caractères (le maximum d'Excel est 260)")}));
    }

    void rangeAndFormulaExportUseExportedNames()
    {
        HostWorkbook book;
        CSheet* s = book.insertSheet("S", -1);
        book.insertSheet("Lists", -1);
        ExportTarget target;
        // Asked from C3, two rows below the anchor C1, the range becomes A3:A7, and the sheet
        // appears under its exported name.
        QVERIFY(exported(*source(s, "Lists!A1:A5", "C1"), at(s, "C3"), target)
                    .contains("<formula1>Lists_1!A3:A7</formula1>"));
        // The absolute range does not shift, and it is written without a sheet because none was
        // typed.
        QVERIFY(exported(*source(s, "$A$1:$A$5", "C1"), at(s, "C3"), target)
                    .contains("<formula1>$A$1:$A$5</formula1>"));
        QVERIFY(exported(*source(s, "=Lists!A1:A5", "C1"), at(s, "C2"), target)
                    .contains("<formula1>Lists_1!A1:A5</formula1>"));
        QVERIFY(
            exported(*source(s, "=A1:A5", "C1"), at(s, "C2"), target).contains("<formula1>A2:A6</formula1>"));
        CDataSource named(at(s, "C1"), CDataSource::NamedSource);
        named.name = "Towns";
        // The name is replaced by the range the host gives for it, written absolute, so the file
        // does not depend on the host.
        QVERIFY(exported(named, at(s, "C1"), target).contains("<formula1>Lists_1!$A$1:$A$9</formula1>"));
        named.name = "Unknown";
        // A name the host does not know leaves out the whole validation element, and the check
        // below shows that this adds no message.
        QVERIFY(!exported(named, at(s, "C1"), target).contains("dataValidation"));
        QVERIFY(target.messages.isEmpty());
    }

    void hyperlinkTargetsFollowTheAskingCell()
    {
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        put(s, "A2", "two");
        put(s, "A3", "three");
        CHyperlink link(at(s, "B2"));
        QVERIFY(link.setTargetText("=A2"));
        // The link is anchored at B2, so from B3 its target A2 is read as A3, both for the value
        // and for the text.
        QCOMPARE(link.targetValue(at(s, "B3")).text(), QString("three"));
        QCOMPARE(link.targetText(at(s, "B3")), QString("=A3"));
        QCOMPARE(link.targetTextIn(at(s, "B3"), book.culture(), 0), QString("=A3"));
        QVERIFY(!link.setTargetText("=SUM(("));
        // A target that fails to parse is refused, and the link keeps a target instead of losing
        // the one it had.
        QVERIFY(link.target());
        CHyperlink empty(at(s, "B2"));
        // A link that never got a target answers with an empty value and an empty text.
        QVERIFY(empty.targetValue(at(s, "B2")).isEmpty());
        QCOMPARE(empty.targetText(at(s, "B2")), QString());
    }

    void hyperlinkCloneBelongsToTheTargetWorkbook()
    {
        CWorkbook first("en-US");
        CSheet* a = first.insertSheet("A", -1);
        CWorkbook second("en-US");
        CSheet* b = second.insertSheet("B", -1);
        put(b, "A1", "in second");
        CHyperlink link(at(a, "B1"));
        QVERIFY(link.setTargetText("=A1"));
        // clone returns a new object that the caller owns; it is declared after both workbooks, so
        // it is destroyed before them.
        std::unique_ptr<CHyperlink> copy(link.clone(at(b, "B1")));
        // The cast brings both pointers to the same base type for the comparison.
        QCOMPARE(copy->target()->workbook(), static_cast<CFormulaWorkbook*>(&second));
        // A1 is filled only in the second workbook, so this text proves that the copied formula no
        // longer reads from the first.
        QCOMPARE(copy->targetValue(at(b, "B1")).text(), QString("in second"));
    }
};

// Supplies main for this test class, and the moc include below it brings in the generated code for
// the class declared in this source file.
QTEST_MAIN(TestAnchoredObjects)
#include "tst_anchored_objects.moc"
