// The pattern filter dialog over a loaded questionnaire: the value list (order,
// case folding, values hidden by other conditions or rows), the preview of each
// check change, search with "(Select all)", OK enabling, and the four endings
// with their undo steps.
#include "answer/dialogs/pattern_filter_dialog.h"
#include "core/localization/localization.h"
#include "core/ui/error_box.h"
#include "qst/package/qst_document.h"
#include "qst/patterns/pattern_builder.h"
#include "qst/qst_sheet.h"
#include "qst/qst_test_document.h"
#include "support/widget_env.h"
#include "ui/kit/filters/select_all_proxy_model.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using KS::CDlgPatternFilter;
using KS::CQstPatternFilter;

namespace {

// Sheet "Data", pattern Items over A2:B2 with five lines (rows 2 to 6):
//   A: b, A, a, c, (empty)     B: 10, 9, (empty), 9, 7
struct FilterFixture
{
    FilterFixture()
    {
        const KSTest::QstPackage package =
            KSTest::QstPackage()
                .props("version=\"8\" ppi=\"96\"")
                .serverInfo("csntId=\"1\" qsntId=\"2\"")
                .sheets({"Data"})
                .containers("<patterns><p s=\"0\" name=\"Items\" range=\"A2:B2\" irange=\"A2:B6\" "
                            "filter=\"1\"/></patterns>");
        ok = doc.load(package) == 0;
        sheet = static_cast<KS::CQstSheet*>(doc.qst.workbook()->sheet(0));
        pattern = doc.qst.findPattern("Items");
        ok = ok && pattern && pattern->lineCount() == 5;
        const char* texts[] = {"b", "A", "a", "c", ""};
        const char* numbers[] = {"10", "9", "", "9", "7"};
        for (int i = 0; i < 5; ++i) {
            sheet->setCellInput(QString::fromLatin1(texts[i]), 1, 2 + i);
            sheet->setCellInput(QString::fromLatin1(numbers[i]), 2, 2 + i);
        }
    }

    // Rows 2 to 6: which are filtered out.
    QString hiddenLines() const
    {
        QString bits;
        for (int r = 2; r <= 6; ++r)
            bits += sheet->rows().entry(r).flags & KS::HeaderEntry::FilteredOut ? '-' : 'x';
        return bits;
    }

    void restrict(const char* a1, const QStringList& texts)
    {
        CQstPatternFilter& filter = pattern->patternFilter();
        for (const QString& text : texts)
            CQstPatternFilter::insert(*filter.conditionAt(a1Address(a1)), {text, KS::CValue(text), nullptr});
        filter.applyToSheet();
    }

    int undoCount() { return doc.qst.cancelManager().undoCount(); }

    LoggedQst doc;
    KS::CQstSheet* sheet = nullptr;
    KS::CQstPatternBuilder* pattern = nullptr;
    bool ok = false;
};

QStringList listed(const CDlgPatternFilter& dialog)
{
    QStringList texts;
    for (const KS::RowInfo& row : dialog.rowModel()->rows())
        texts << row.text + (row.checked ? "+" : "");
    return texts;
}

// Clicks the check box of the row showing text, as the list view would.
void setChecked(CDlgPatternFilter& dialog, const QString& text, bool checked)
{
    KSUI::SelectAllProxyModel* model = dialog.selectAllModel();
    for (int r = 1; r < model->rowCount(); ++r) {
        const QModelIndex index = model->index(r, 0);
        if (index.data().toString() == text) {
            model->setData(index, checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
            return;
        }
    }
    QFAIL(qPrintable("no row " + text));
}

void clickSelectAll(CDlgPatternFilter& dialog, bool checked)
{
    KSUI::SelectAllProxyModel* model = dialog.selectAllModel();
    model->setData(model->index(0, 0), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

QStringList conditionTexts(CQstPatternFilter& filter, const char* a1)
{
    QStringList texts;
    for (const auto& entry : *filter.conditionAt(a1Address(a1)))
        texts << entry.second.text;
    texts.sort();
    return texts;
}

QPushButton* button(CDlgPatternFilter& dialog, const QString& text)
{
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// Answers message and error boxes, keeping their texts.
struct Boxes
{
    Boxes()
        : answerer([this](QWidget* w) {
              if (auto* box = qobject_cast<QMessageBox*>(w))
                  shown << box->text();
              else if (auto* error = qobject_cast<KSUI::ErrorBox*>(w))
                  shown << error->text();
              static_cast<QDialog*>(w)->accept();
          })
    {
    }
    QStringList shown;
    KSTest::ModalAnswerer answerer;
};

} // namespace

class TestPatternFilterDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(KS::CLocalization::instance().setLanguageExact("en")); }
    void init() { m_env = std::make_unique<KSTest::WidgetEnv>(); }
    void cleanup() { m_env.reset(); }

    // Values by cell value, empties last; texts differing in case are one, shown as first met.
    void valueList_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("texts, case folded") << "A4" << QStringList{"A", "b", "c", ""};
        QTest::newRow("numbers in order") << "B2" << QStringList{"7", "9", "10", ""};
    }
    void valueList()
    {
        QFETCH(QString, cell);
        QFETCH(QStringList, rows);
        FilterFixture f;
        QVERIFY(f.ok);
        CDlgPatternFilter dialog(f.pattern, a1Address(cell));
        // An open column lists every value unchecked.
        QCOMPARE(listed(dialog), rows);
        QCOMPARE(dialog.selectAllModel()->index(0, 0).data().toString(), QString("(Select all)"));
        QVERIFY(dialog.okButton()->isEnabled());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(KSTest::saveScreenshot(&dialog, "pattern_filter_dialog"));
    }

    // A value met only in lines that another condition hides, or in hidden rows, is not offered.
    void valuesHiddenElsewhere()
    {
        FilterFixture f;
        QVERIFY(f.ok);
        f.restrict("A2", {"c", "b"});
        QCOMPARE(f.hiddenLines(), QString("x--x-"));
        {
            CDlgPatternFilter dialog(f.pattern, a1Address("B3"));
            QCOMPARE(listed(dialog), (QStringList{"9", "10"}));
        }
        f.sheet->rows().setVisible(5, false);
        {
            CDlgPatternFilter dialog(f.pattern, a1Address("B3"));
            QCOMPARE(listed(dialog), QStringList{"10"});
        }
        // The column's own restriction does not hide its values (only row 5's hidden row does).
        CDlgPatternFilter own(f.pattern, a1Address("A3"));
        QCOMPARE(listed(own), (QStringList{"A", "b+", ""}));
        f.pattern->patternFilter().clear();
        f.sheet->rows().setVisible(5, true);
        CDlgPatternFilter reopened(f.pattern, a1Address("B3"));
        QCOMPARE(listed(reopened), (QStringList{"7", "9", "10", ""}));
    }

    // Each check change previews at once; with nothing checked OK is off and the sheet keeps its preview.
    void checkChangesPreview()
    {
        FilterFixture f;
        QVERIFY(f.ok);
        CDlgPatternFilter dialog(f.pattern, a1Address("B2"));
        setChecked(dialog, "9", true);
        QCOMPARE(f.hiddenLines(), QString("-x-x-"));
        setChecked(dialog, "7", true);
        QCOMPARE(f.hiddenLines(), QString("-x-xx"));
        setChecked(dialog, "9", false);
        QCOMPARE(conditionTexts(const_cast<CQstPatternFilter&>(*dialog.workingFilter()), "B2"),
                 QStringList{"7"});
        QCOMPARE(f.hiddenLines(), QString("----x"));
        setChecked(dialog, "7", false);
        QVERIFY(!dialog.okButton()->isEnabled());
        QCOMPARE(f.hiddenLines(), QString("----x"));
        setChecked(dialog, "", true);
        QVERIFY(dialog.okButton()->isEnabled());
        QCOMPARE(f.hiddenLines(), QString("--x--"));
        // The pattern's own filter is untouched until OK.
        QVERIFY(f.pattern->patternFilter().isEmpty());
    }

    // Search narrows the list; "(Select all)" then acts on the rows shown, and OK follows them.
    void searchWithSelectAll()
    {
        FilterFixture f;
        QVERIFY(f.ok);
        CDlgPatternFilter dialog(f.pattern, a1Address("A2"));
        clickSelectAll(dialog, false);
        QVERIFY(!dialog.okButton()->isEnabled());
        dialog.searchField()->setText("B");
        QCOMPARE(dialog.selectAllModel()->rowCount(), 2);
        clickSelectAll(dialog, true);
        QVERIFY(dialog.okButton()->isEnabled());
        QCOMPARE(listed(dialog), (QStringList{"A", "b+", "c", ""}));
        QCOMPARE(f.hiddenLines(), QString("x----"));
        // Unchecking the shown rows through "(Select all)" turns OK off though other rows differ.
        dialog.searchField()->setText("b");
        clickSelectAll(dialog, false);
        QVERIFY(!dialog.okButton()->isEnabled());
        clickSelectAll(dialog, true);
        dialog.searchField()->clear();
        dialog.confirm();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(conditionTexts(f.pattern->patternFilter(), "A2"), QStringList{"b"});
    }

    // OK records one undo step only for a change; undo and redo swap the filters.
    void confirmRecordsUndo()
    {
        FilterFixture f;
        QVERIFY(f.ok);
        {
            CDlgPatternFilter dialog(f.pattern, a1Address("A2"));
            dialog.confirm();
        }
        QCOMPARE(f.undoCount(), 0);
        {
            CDlgPatternFilter dialog(f.pattern, a1Address("A2"));
            setChecked(dialog, "c", true);
            setChecked(dialog, "A", true);
            dialog.confirm();
        }
        QCOMPARE(f.undoCount(), 1);
        QCOMPARE(f.doc.qst.cancelManager().topLabel(KS::CCancelManager::UndoStack), QString("Filter..."));
        QCOMPARE(conditionTexts(f.pattern->patternFilter(), "A2"), (QStringList{"A", "c"}));
        QCOMPARE(f.hiddenLines(), QString("-xxx-"));
        // The same set again, checked in another case order, is no change.
        {
            CDlgPatternFilter dialog(f.pattern, a1Address("A5"));
            QCOMPARE(listed(dialog), (QStringList{"A+", "b", "c+", ""}));
            dialog.confirm();
        }
        QCOMPARE(f.undoCount(), 1);
        f.doc.qst.cancelManager().undo();
        QVERIFY(f.pattern->patternFilter().isEmpty());
        QCOMPARE(f.hiddenLines(), QString("xxxxx"));
        f.doc.qst.cancelManager().redo();
        QCOMPARE(f.hiddenLines(), QString("-xxx-"));
    }

    // A working filter that would hide every line is not kept: the filter is cleared with a notice.
    void overFilteringCleared()
    {
        FilterFixture f;
        QVERIFY(f.ok);
        f.restrict("B2", {"10"});
        Boxes boxes;
        CDlgPatternFilter dialog(f.pattern, a1Address("B2"));
        setChecked(dialog, "10", false);
        setChecked(dialog, "7", true);
        QCOMPARE(f.hiddenLines(), QString("----x"));
        // The only line showing 7 changes before OK.
        f.sheet->setCellInput("8", 2, 6);
        dialog.confirm();
        QCOMPARE(boxes.shown, QStringList{"Invalid filter deleted."});
        QVERIFY(f.pattern->patternFilter().isEmpty());
        QCOMPARE(f.hiddenLines(), QString("xxxxx"));
        QCOMPARE(f.undoCount(), 1);
        f.doc.qst.cancelManager().undo();
        QCOMPARE(conditionTexts(f.pattern->patternFilter(), "B2"), QStringList{"10"});
    }

    // Cancel puts back the pattern's own state and forgets texts no line holds any more.
    void cancelRestores()
    {
        FilterFixture f;
        QVERIFY(f.ok);
        f.restrict("A2", {"B", "gone"});
        QCOMPARE(f.hiddenLines(), QString("x----"));
        {
            CDlgPatternFilter dialog(f.pattern, a1Address("A3"));
            setChecked(dialog, "c", true);
            QCOMPARE(f.hiddenLines(), QString("x--x-"));
            dialog.reject();
        }
        QCOMPARE(f.hiddenLines(), QString("x----"));
        QCOMPARE(conditionTexts(f.pattern->patternFilter(), "A2"), QStringList{"B"});
        QCOMPARE(f.undoCount(), 0);
        // A condition left with nothing is cleared.
        f.sheet->setCellInput("z", 1, 2);
        {
            CDlgPatternFilter dialog(f.pattern, a1Address("A3"));
            dialog.reject();
        }
        QVERIFY(f.pattern->patternFilter().isEmpty());
        QCOMPARE(f.hiddenLines(), QString("xxxxx"));
    }

    // Clear empties the column and confirms; Clear all hands over to the page.
    void clearButtons()
    {
        FilterFixture f;
        QVERIFY(f.ok);
        {
            CDlgPatternFilter dialog(f.pattern, a1Address("A2"));
            button(dialog, "Clear")->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QCOMPARE(f.undoCount(), 0);
        f.restrict("A2", {"b"});
        {
            CDlgPatternFilter dialog(f.pattern, a1Address("A2"));
            button(dialog, "Clear")->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QCOMPARE(f.undoCount(), 1);
        QVERIFY(f.pattern->patternFilter().isEmpty());
        QCOMPARE(f.hiddenLines(), QString("xxxxx"));

        f.restrict("A2", {"b"});
        CDlgPatternFilter dialog(f.pattern, a1Address("B2"));
        QSignalSpy clearAll(&dialog, &CDlgPatternFilter::clearAllFilters);
        button(dialog, "Clear all filtering")->click();
        QCOMPARE(clearAll.count(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // A cell outside the pattern's columns gets the error and a dialog without controls.
    void noColumn()
    {
        FilterFixture f;
        QVERIFY(f.ok);
        Boxes boxes;
        CDlgPatternFilter dialog(f.pattern, a1Address("D2"));
        QCOMPARE(boxes.shown, QStringList{"Internal error: no column at point"});
        QVERIFY(!dialog.okButton());
        QVERIFY(dialog.findChildren<QPushButton*>().isEmpty());
    }

private:
    std::unique_ptr<KSTest::WidgetEnv> m_env;
};

QTEST_MAIN(TestPatternFilterDialog)
#include "tst_pattern_filter_dialog.moc"
