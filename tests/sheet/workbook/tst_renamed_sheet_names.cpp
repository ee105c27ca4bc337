/*
 * Gives names to cells of one sheet, reads them from another through formulas, a conditional
 * format and a list, then renames the first sheet and checks every reader again. The names enter
 * as definedName elements, the form they have in a workbook file, and are read back as file text
 * to compare their spelling. All steps share one workbook and run in order: later checks use the
 * values and the sheet name left by earlier ones. An edit after the rename shows that the readers
 * still depend on the cells and are not just holding old results.
 */
#include "core/xml/sax_element.h"
#include "sheet/condfmt/condfmt_test_support.h"
#include "sheet/recalc_test_support.h"
#include "sheet/style/cell_render_style.h"
#include "sheet/style/cell_style.h"
#include "sheet/workbook/data_source.h"
#include "sheet/workbook/defined_name.h"

#include <QColor>
#include <QtTest>

using namespace KS;

// Defined names follow a renamed sheet: their definitions name it anew, and the
// formulas, conditional formats and lists that use them read the same cells.
class TestRenamedSheetNames : public QObject
{
    Q_OBJECT

private slots:
    void namesFollowTheRenamedSheet();
};

namespace {

// Builds a definedName element in memory and passes it to the XML reader. The result is false when
// the reader returns nothing or when the table does not take the name. A localSheetId is a
// zero-based position in the workbook's sheets, so the sheet list is collected afresh on each call
// and reflects renames made so far.
bool define(CWorkbook& book, CDefinedNameTable& table, const QString& name, const QString& text,
            const QString& localSheetId = QString())
{
    std::vector<QString> sheetNames;
    for (int i = 0; i < book.sheetCount(); ++i)
        sheetNames.push_back(book.sheet(i)->name());
    CSAXElement element(QString(), QStringLiteral("definedName"));
    element.addAttribute(QStringLiteral("name"), name);
    if (!localSheetId.isEmpty())
        element.addAttribute(QStringLiteral("localSheetId"), localSheetId);
    element.setText(text);
    std::unique_ptr<CDefinedName> read = CDefinedName::readXml(&book, element, sheetNames);
    return read && table.insert(read).second;
}

// Writes the definition as file text. A failed conversion gives "(none)", so a comparison fails
// with a readable value instead of an empty string.
QString definition(CWorkbook& book, CDefinedName* name)
{
    bool ok = false;
    const QString text = name->fileText(&book, nullptr, ok);
    return ok ? text : QStringLiteral("(none)");
}

} // namespace

void TestRenamedSheetNames::namesFollowTheRenamedSheet()
{
    LoggingWorkbook book;
    // The order of insertion matters: Data becomes position 0 and Sheet1 position 1, and the
    // localSheetId values below refer to these positions.
    CSheet* data = book.insertSheet(QStringLiteral("Data"), -1);
    CSheet* sheet = book.insertSheet(QStringLiteral("Sheet1"), -1);
    // Entries are split at the bars, and the first equals sign ends the address. "C1==Rate+1"
    // further down therefore enters the formula =Rate+1 in C1.
    putAll(data, QStringLiteral("A1=4|A2=x"));
    QVERIFY(define(book, book.names(), QStringLiteral("Rate"), QStringLiteral("Data!$A$1")));
    QVERIFY(define(book, book.names(), QStringLiteral("Items"), QStringLiteral("Data!$A$1:$A$2")));
    QVERIFY(define(book, book.names(), QStringLiteral("Double"), QStringLiteral("Data!$A$1*2")));
    // Position 1 is Sheet1, so this name belongs to Sheet1 while its definition points at Data.
    QVERIFY(define(book, book.sheetNames(sheet), QStringLiteral("Label"), QStringLiteral("Data!$A$2"),
                   QStringLiteral("1")));
    putAll(sheet, QStringLiteral("C1==Rate+1|C2==Double|C3==Label|D1=10"));
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("C1"))), QStringLiteral("n:5"));

    // A conditional format and a list that read the names.
    QCOMPARE(CondfmtTest::readBlock(
                 sheet,
                 "<conditionalFormatting sqref=\"D1\"><cfRule type=\"expression\" dxfId=\"0\" "
                 "priority=\"1\"><formula>$D$1&gt;Rate</formula></cfRule></conditionalFormatting>",
                 false, {CondfmtTest::dxfWith(Qt::red, QColor())}),
             QString());
    rebuildConditionalFormatIndexes(&book);
    // Renders D1 anew on each call, so every check sees the rule's result at that moment.
    const auto textColour = [&] {
        CellRenderStyle record;
        CondfmtTest::cellOf(sheet, QStringLiteral("D1")).renderText(record);
        return record.style->textColor;
    };
    // D1 holds 10 and Rate is 4, so the rule applies and the text is red.
    QCOMPARE(textColour(), QColor(Qt::red));
    std::unique_ptr<CDataSource> list(
        CDataSource::fromText(QStringLiteral("=Items"), CondfmtTest::cellOf(sheet, "E1")));
    QVERIFY(list);
    QCOMPARE(list->listValues(CondfmtTest::cellOf(sheet, "E1")),
             QStringList({QStringLiteral("4"), QStringLiteral("x")}));

    // The new name contains a space, so the definitions must now put it in quotes.
    book.renameSheet(data, QStringLiteral("My Data"), nullptr, true);

    QCOMPARE(definition(book, book.names().find(QStringLiteral("Rate"))), QStringLiteral("'My Data'!$A$1"));
    QCOMPARE(definition(book, book.names().find(QStringLiteral("Items"))),
             QStringLiteral("'My Data'!$A$1:$A$2"));
    QCOMPARE(definition(book, book.names().find(QStringLiteral("Double"))),
             QStringLiteral("'My Data'!$A$1*2"));
    CDefinedName* label = book.sheetNames(sheet).find(QStringLiteral("Label"));
    QCOMPARE(definition(book, label), QStringLiteral("'My Data'!$A$2"));
    // The name's own sheet was not renamed; only the sheet in its definition was.
    QCOMPARE(label->localSheetName, QStringLiteral("Sheet1"));
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("C1"))), QStringLiteral("n:5"));
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("C2"))), QStringLiteral("n:8"));
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("C3"))), QStringLiteral("s:x"));
    QCOMPARE(textColour(), QColor(Qt::red));
    QCOMPARE(list->listValues(CondfmtTest::cellOf(sheet, "E1")),
             QStringList({QStringLiteral("4"), QStringLiteral("x")}));

    // Edits of the renamed sheet still reach everything that reads it through a name.
    put(data, QStringLiteral("A1"), QStringLiteral("20"));
    // A1 is now 20: Rate+1 gives 21 and Double gives 40.
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("C1"))), QStringLiteral("n:21"));
    QCOMPARE(describe(valueAt(sheet, QStringLiteral("C2"))), QStringLiteral("n:40"));
    // 10 > 20 is false, so the red is gone and the colour is the invalid default one.
    QCOMPARE(textColour(), QColor());
    QCOMPARE(list->listValues(CondfmtTest::cellOf(sheet, "E1")),
             QStringList({QStringLiteral("20"), QStringLiteral("x")}));

    // A sheet-level name of the renamed sheet itself keeps its sheet.
    QVERIFY(define(book, book.sheetNames(data), QStringLiteral("Here"), QStringLiteral("'My Data'!$A$1"),
                   QStringLiteral("0")));
    // The pointer is kept across the second rename, which must update this same object. Facts has
    // no space, so the quotes disappear from the definition again.
    CDefinedName* here = book.sheetNames(data).find(QStringLiteral("Here"));
    QCOMPARE(here->localSheetName, QStringLiteral("My Data"));
    book.renameSheet(data, QStringLiteral("Facts"), nullptr, true);
    QCOMPARE(here->localSheetName, QStringLiteral("Facts"));
    QCOMPARE(definition(book, here), QStringLiteral("Facts!$A$1"));
}

QTEST_GUILESS_MAIN(TestRenamedSheetNames)
#include "tst_renamed_sheet_names.moc"
