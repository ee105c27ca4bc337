/*
 * Checks how error results are gathered from a workbook and shown to the user. Cells holding
 * errors pass through collectValueErrors into a vector of Cell, which a table model reads by
 * address and a dialog shows through a sorting and filtering proxy. rowsOf flattens either model
 * into strings, so the bare model and the proxy are compared in the same way. A separate case
 * feeds refused clipboard values to a second dialog, which fills a table widget instead. The
 * interface language is set to English once, before the cases run, because the expected texts
 * depend on it.
 */
#include "answer/dialogs/value_errors_dialog.h"
#include "core/localization/localization.h"
#include "qst/package/qst_document.h"
#include "qst/qst_clipboard.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/value.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/workbook.h"
#include "support/qst_package.h"
#include "support/widget_env.h"
#include "ui/kit/filters/filter_selection_popup.h"
#include "ui/kit/filters/filterable_header_view.h"
#include "ui/kit/filters/generic_filter_proxy_model.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace KS;

namespace {
// Turns A1 notation into a Cell of the given sheet. The parse result is not looked at, so callers
// must pass a well-formed reference such as "B4".
Cell cellAt(CSheet* sheet, const char* a1)
{
    CellAddress address = 0;
    parseCellAddress(QString::fromLatin1(a1), address);
    return Cell{sheet, address};
}

// Joins the display texts of each row with " | ", so that one string list comparison covers the
// row count, the row order and every column.
QStringList rowsOf(const QAbstractItemModel& model)
{
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList columns;
        for (int c = 0; c < model.columnCount(); ++c)
            columns << model.index(r, c).data().toString();
        rows << columns.join(" | ");
    }
    return rows;
}
} // namespace

// The invalid formula results of a workbook (a reference to a missing sheet, error values), in the workbook's
// formula language, and the dialog that lists them.
class TestValueErrorsDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_env = std::make_unique<KSTest::WidgetEnv>();
        CLocalization::instance().setLanguageExact("en");
    }

    // The culture is that of the workbook, not of the interface: it changes the error names but
    // not the words in the Source column.
    void listedCells_data()
    {
        QTest::addColumn<QString>("culture");
        QTest::addColumn<QStringList>("rows");
        // clang-format off
        QTest::newRow("English") << "en-US" << QStringList{
            "Answers!C2 | Value | #NAME? | #NAME?",
            "Answers!C3 | Value | #SYNTAX! | #SYNTAX!",
            "Answers!B4 | Formula | =INDIRECT(\"Gone!A1\") | #REF!",
            "Answers!C5 | Value | #CIRCLE! | #CIRCLE!",
            "Answers!C6 | Value | #PARAM! | #PARAM!",
        };
        // Only two names differ from the English rows, #NOM? and #SYNTAXE!; "Value" and "Formula"
        // stay English because initTestCase fixed the interface language.
        QTest::newRow("French") << "fr-FR" << QStringList{
            "Answers!C2 | Value | #NOM? | #NOM?",
            "Answers!C3 | Value | #SYNTAXE! | #SYNTAXE!",
            "Answers!B4 | Formula | =INDIRECT(\"Gone!A1\") | #REF!",
            "Answers!C5 | Value | #CIRCLE! | #CIRCLE!",
            "Answers!C6 | Value | #PARAM! | #PARAM!",
        };
        // clang-format on
    }

    void listedCells()
    {
        QFETCH(QString, culture);
        QFETCH(QStringList, rows);
        CWorkbook book(culture);
        CSheet* answers = book.insertSheet("Answers", -1);
        const Cell b4 = cellAt(answers, "B4");
        // The column comes before the row here, the reverse of what row-and-column habits suggest:
        // B4 is passed as 2, 4.
        answers->setCellInput("=INDIRECT(\"Gone!A1\")", b4.column(), b4.row());
        // Runs before the error values below are set, so the formula in B4 is the only content
        // this pass has to evaluate.
        book.recalc(RecalcAll, true);
        // Ten error codes go in, but only those in column C are expected back. The six in D1 to
        // D6, such as ErrorDivZero and ErrorNA, must be left out of the list. The expected order
        // follows the rows: B4 comes between C3 and C5, not ahead of column C.
        const struct
        {
            const char* cell;
            FormulaError code;
        } values[] = {{"C2", ErrorName},    {"C3", ErrorSyntax},      {"C5", ErrorCircle}, {"C6", ErrorParam},
                      {"D1", ErrorValue},   {"D2", ErrorDivZero},     {"D3", ErrorNA},     {"D4", ErrorNum},
                      {"D5", ErrorUnknown}, {"D6", ErrorNotSupported}};
        for (const auto& v : values)
            cellAt(answers, v.cell).setValue(makeError(v.code));

        const std::vector<Cell> cells = book.collectValueErrors();
        // The model gets the address of the vector, so the vector must be a named local that
        // outlives it.
        CValueErrorsModel model(&cells);
        QCOMPARE(rowsOf(model), rows);
    }

    void modelRolesAndHeaders()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        cellAt(sheet, "A1").setValue(makeError(ErrorRef));
        const std::vector<Cell> cells = book.collectValueErrors();
        CValueErrorsModel model(&cells);
        QCOMPARE(model.columnCount(), 4);
        // These are Qt alignment flags added together: 129 is AlignLeft (1) plus AlignVCenter
        // (128), and 132 is AlignHCenter (4) plus AlignVCenter.
        QCOMPARE(model.index(0, 0).data(Qt::TextAlignmentRole), QVariant(129));
        QCOMPARE(model.index(0, 3).data(Qt::TextAlignmentRole), QVariant(132));
        QVERIFY(!model.index(0, 0).data(Qt::ToolTipRole).isValid());
        QStringList headers;
        for (int i = 0; i < 4; ++i)
            headers << model.headerData(i, Qt::Horizontal).toString();
        QCOMPARE(headers, QStringList({"Cell", "Source", "Formula", "Error"}));
        // Sections run from 0 to 3, so 4 is the first one past the end and must give an invalid
        // variant.
        QVERIFY(!model.headerData(4, Qt::Horizontal).isValid());
        // Vertical headers return the section number unchanged, counted from zero, even for a
        // section beyond the single row.
        QCOMPARE(model.headerData(2, Qt::Vertical), QVariant(2));
        // A model built without a cell list must report no rows rather than need a list.
        CValueErrorsModel empty;
        QCOMPARE(empty.rowCount(), 0);
    }

    // Only the refused values are listed, by component label (else name), text and reason.
    void importErrorsDialog()
    {
        CQst document;
        QString error;
        // Component 0 has the label "Nom" besides its name, component 1 has only the name "Code".
        // Columns 1, 2 and 3 of row 1 refer to components 0, 1 and 1, so both ways of naming a row
        // occur.
        QCOMPARE(
            document.loadFromData(KSTest::QstPackage()
                                      .components("<c t=\"e\" h=\"Name\" d=\"Nom\"/><c t=\"e\" h=\"Code\"/>")
                                      .sheet(0, "<rows><r r=\"1\"><c c=\"1\" q=\"0\"/><c c=\"2\" q=\"1\"/>"
                                                "<c c=\"3\" q=\"1\"/></r></rows>")
                                      .bytes(),
                                  error),
            0);
        CSheet* sheet = document.workbook()->sheet(0);
        ClipboardValueList values;
        for (int column : {1, 2, 3})
            values.push_back(std::make_unique<CQstClipboardValue>(sheet->cell(column, 1),
                                                                  QStringLiteral("v%1").arg(column)));
        // Refuses v1 and v3 by ending their pending state and giving a reason. v2 keeps its
        // initial state, so the table should hold two rows, with v3 directly after v1.
        for (int i : {0, 2}) {
            values[size_t(i)]->setFlag(CClipboardValue::Pending, false);
            values[size_t(i)]->setMessage(QStringLiteral("Component editing locked."));
        }
        CDlgXLImportErrors dialog(values, true);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Some fields could not be pasted."));
        QTableWidget* table = dialog.table();
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
        QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Error"));
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Nom"));
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("v1"));
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("Component editing locked."));
        QCOMPARE(table->item(1, 0)->text(), QStringLiteral("Code")); // no label: the name
        QCOMPARE(table->item(1, 1)->text(), QStringLiteral("v3"));
        auto* close = dialog.findChild<QPushButton*>();
        QVERIFY(close);
        QCOMPARE(close->text(), QStringLiteral("Close"));
        dialog.show();
        close->click();
        // 0 is QDialog::Rejected, so closing this list does not count as accepting it; the
        // visibility check shows that the click really closed the window.
        QCOMPARE(dialog.result(), 0);
        QVERIFY(!dialog.isVisible());
    }

    void dialog()
    {
        CWorkbook book;
        // Sheet B is created before A, so a list left in creation order would fail the comparison
        // below.
        CSheet* b = book.insertSheet("B", -1);
        CSheet* a = book.insertSheet("A", -1);
        cellAt(b, "A1").setValue(makeError(ErrorRef));
        cellAt(a, "A1").setValue(makeError(ErrorName));
        const std::vector<Cell> cells = book.collectValueErrors();
        CDlgValueErrors dialog(cells);
        QCOMPARE(dialog.windowTitle(), QString("Invalid Formulas/Values"));
        QCOMPARE(dialog.minimumSize(), QSize(600, 400));
        QVERIFY(dialog.table()->verticalHeader()->isHidden());
        // Sorted by cell, whatever the sheet order.
        QCOMPARE(rowsOf(*dialog.proxy()),
                 QStringList({"A!A1 | Value | #NAME? | #NAME?", "B!A1 | Value | #REF! | #REF!"}));
        auto* header = qobject_cast<KSUI::FilterableHeaderView*>(dialog.table()->horizontalHeader());
        QVERIFY(header);
        // The cell column offers no filter, while the source and error columns do.
        QVERIFY(!header->isFilterEnabled(0) && header->isFilterEnabled(1) && header->isFilterEnabled(3));
        // Setting the filter on the header must reach the proxy without further calls: of the two
        // rows, only the #REF! one on sheet B remains.
        header->setSectionFilter(3, {"#REF!"});
        QCOMPARE(rowsOf(*dialog.proxy()), QStringList{"B!A1 | Value | #REF! | #REF!"});
    }

private:
    // Created in initTestCase and kept until the test object is destroyed, so all cases share it.
    std::unique_ptr<KSTest::WidgetEnv> m_env;
};

// Supplies main() with the application object the widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestValueErrorsDialog)
#include "tst_value_errors_dialog.moc"
