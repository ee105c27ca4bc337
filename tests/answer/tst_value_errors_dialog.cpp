/*
 * Checks how error cells are gathered from a workbook and shown in a dialog. The tests build a
 * CWorkbook, plant errors through a formula or setValue, and hand the result of collectValueErrors
 * to CValueErrorsModel or CDlgValueErrors. The content is read back as text through rowsOf, so one
 * expected string stands for a whole row, whether it comes from the bare model or from the
 * dialog's sorting and filtering proxy. The widget environment and the English language are set
 * once, before the first test.
 */
#include "answer/dialogs/value_errors_dialog.h"
#include "core/localization/localization.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/value.h"
#include "sheet/workbook/sheet.h"
#include "sheet/workbook/value_errors.h"
#include "sheet/workbook/workbook.h"
#include "support/widget_env.h"
#include "ui/kit/filter_selection_popup.h"
#include "ui/kit/filterable_header_view.h"
#include "ui/kit/generic_filter_proxy_model.h"

#include <QHeaderView>
#include <QTableView>
#include <QtTest>

using namespace KS;

namespace {
// Callers must pass a well-formed A1 reference, since the parser's outcome is not handed on.
Cell cellAt(CSheet* sheet, const char* a1)
{
    CellAddress address = 0;
    parseCellAddress(QString::fromLatin1(a1), address);
    return Cell{sheet, address};
}

// Takes the abstract model so that the source model and the dialog's proxy can both be read, in
// the order in which each presents its rows.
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
        // Titles and headers are compared as English text below, so the language must not depend
        // on the machine.
        CLocalization::instance().setLanguageExact("en");
    }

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
        // The words "Value" and "Formula" stay in the interface language while error names follow
        // the workbook's culture: #NAME? becomes #NOM?, but #REF! reads the same in both.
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
        answers->setCellInput("=INDIRECT(\"Gone!A1\")", b4.column(), b4.row());
        // Gives B4 its #REF! from the missing sheet; the other errors are written as plain values
        // afterwards.
        book.recalc(RecalcAll, true);
        // The C cells must be listed and the D cells must not: division by zero, for one, is left
        // out. The expected order runs by row, with B4 between C3 and C5, although B4 was filled
        // first.
        const struct
        {
            const char* cell;
            FormulaError code;
        } values[] = {{"C2", ErrorName},    {"C3", ErrorSyntax},      {"C5", ErrorCircle}, {"C6", ErrorParam},
                      {"D1", ErrorValue},   {"D2", ErrorDivZero},     {"D3", ErrorNA},     {"D4", ErrorNum},
                      {"D5", ErrorUnknown}, {"D6", ErrorNotSupported}};
        for (const auto& v : values)
            cellAt(answers, v.cell).setValue(makeError(v.code));

        const std::vector<Cell> cells = collectValueErrors(book);
        // The model receives the address of the vector, so the vector is declared first and
        // outlives it.
        CValueErrorsModel model(&cells);
        QCOMPARE(rowsOf(model), rows);
    }

    void modelRolesAndHeaders()
    {
        CWorkbook book;
        CSheet* sheet = book.insertSheet("S", -1);
        cellAt(sheet, "A1").setValue(makeError(ErrorRef));
        const std::vector<Cell> cells = collectValueErrors(book);
        CValueErrorsModel model(&cells);
        QCOMPARE(model.columnCount(), 4);
        // 129 is Qt::AlignLeft (1) plus Qt::AlignVCenter (128); 132 on the error column is
        // Qt::AlignHCenter (4) plus the same 128.
        QCOMPARE(model.index(0, 0).data(Qt::TextAlignmentRole), QVariant(129));
        QCOMPARE(model.index(0, 3).data(Qt::TextAlignmentRole), QVariant(132));
        QVERIFY(!model.index(0, 0).data(Qt::ToolTipRole).isValid());
        QStringList headers;
        for (int i = 0; i < 4; ++i)
            headers << model.headerData(i, Qt::Horizontal).toString();
        QCOMPARE(headers, QStringList({"Cell", "Source", "Formula", "Error"}));
        QVERIFY(!model.headerData(4, Qt::Horizontal).isValid());
        // The section number comes back as it is; Qt's default implementation would give 3 for
        // section 2.
        QCOMPARE(model.headerData(2, Qt::Vertical), QVariant(2));
        // A model built without a vector must count zero rows.
        CValueErrorsModel empty;
        QCOMPARE(empty.rowCount(), 0);
    }

    void dialog()
    {
        CWorkbook book;
        // B goes in before A so that sheet order and name order differ.
        CSheet* b = book.insertSheet("B", -1);
        CSheet* a = book.insertSheet("A", -1);
        cellAt(b, "A1").setValue(makeError(ErrorRef));
        cellAt(a, "A1").setValue(makeError(ErrorName));
        const std::vector<Cell> cells = collectValueErrors(book);
        CDlgValueErrors dialog(cells);
        QCOMPARE(dialog.windowTitle(), QString("Invalid Formulas/Values"));
        QCOMPARE(dialog.minimumSize(), QSize(600, 400));
        QVERIFY(dialog.table()->verticalHeader()->isHidden());
        // Sorted by cell, whatever the sheet order.
        QCOMPARE(rowsOf(*dialog.proxy()),
                 QStringList({"A!A1 | Value | #NAME? | #NAME?", "B!A1 | Value | #REF! | #REF!"}));
        auto* header = qobject_cast<KSUI::FilterableHeaderView*>(dialog.table()->horizontalHeader());
        QVERIFY(header);
        QVERIFY(!header->isFilterEnabled(0) && header->isFilterEnabled(1) && header->isFilterEnabled(3));
        // Filter values are matched against the shown error text, so the #NAME? row drops out.
        header->setSectionFilter(3, {"#REF!"});
        QCOMPARE(rowsOf(*dialog.proxy()), QStringList{"B!A1 | Value | #REF! | #REF!"});
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
};

// Runs the slots in the order of their declaration. The .moc include is needed because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestValueErrorsDialog)
#include "tst_value_errors_dialog.moc"
