// The engine's hooks that reach widgets, as the grid installs them.
#include "core/localization/localization.h"
#include "core/ui/error_box.h"
#include "sheet/rules/conditional_formula.h"
#include "sheet/workbook/data_source.h"
#include "sheet/workbook/workbook.h"
#include "ui/sheetview/sheetview.h"
#include "ui/sheetview/workbook_view.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace KS;

namespace {

// Closes every warning box shown while it lives and keeps their texts.
class BoxCatcher
{
public:
    // A modal box blocks its caller but runs an event loop, in which this timer still fires. The
    // catcher must therefore exist before the call that shows the box. After 500 ticks of 10 ms,
    // about five seconds, it stops and closes no further boxes.
    BoxCatcher()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (++m_ticks > 500) {
                m_timer.stop();
                return;
            }
            if (auto* box = qobject_cast<KSUI::ErrorBox*>(QApplication::activeModalWidget())) {
                // The text is read first, as reject() ends the box and lets the blocked caller go
                // on.
                texts << box->text();
                box->reject();
            }
        });
        m_timer.start();
    }
    QStringList texts;

private:
    QTimer m_timer;
    int m_ticks = 0;
};

} // namespace

class TestWorkbookWidgets : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other tests. The expected box texts are English, so the language is
    // fixed here, and the widget hooks must be installed before a book uses them.
    void initTestCase()
    {
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
        installSheetView();
    }

    // The choices are alpha, beta, alpha. A repeated text selects its first index, 0 and not 2;
    // matching is case-sensitive, and no match gives -1.
    void fillComboBox_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("current");
        QTest::newRow("match") << "beta" << 1;
        QTest::newRow("first of twins") << "alpha" << 0;
        QTest::newRow("case differs") << "BETA" << -1;
        QTest::newRow("empty cell") << "" << -1;
    }
    void fillComboBox()
    {
        QFETCH(QString, input);
        QFETCH(int, current);
        CWorkbook book;
        CSheet* s = book.insertSheet("S", -1);
        std::unique_ptr<CDataSource> choices(CDataSource::fromText("alpha;beta;alpha", s->cell(2, 2)));
        s->cell(2, 2).setDataSource(choices.get());
        s->setCellInput(input, 2, 2);

        QComboBox combo;
        // The old entry must go: a fill that only appended would give a count of 4.
        combo.addItem("stale");
        combo.setProperty("internalChange", false);
        QVariantList flagsSeen;
        // Connected after the stale item is added, so that item's own signal is not recorded. Even
        // when the result is -1 a signal is seen, because the first item put into an empty combo
        // becomes current.
        connect(&combo, QOverload<int>::of(&QComboBox::currentIndexChanged), [&](int) {
            // Clearing comes before the filling the flag covers.
            if (combo.count() > 0)
                flagsSeen << combo.property("internalChange");
        });
        book.fillComboBox(s->cell(2, 2), &combo);
        QCOMPARE(combo.count(), 3);
        QCOMPARE(combo.currentIndex(), current);
        // Without this the loop below would pass with no signals recorded.
        QVERIFY(!flagsSeen.isEmpty());
        for (const QVariant& flag : flagsSeen)
            QCOMPARE(flag.toBool(), true);
        QCOMPARE(combo.property("internalChange").toBool(), false);

        // Without a data source the combo is only cleared.
        book.fillComboBox(s->cell(3, 3), &combo);
        QCOMPARE(combo.count(), 0);
    }

    // The rows cover an empty clipboard, a value refused by a locked cell and a value accepted
    // with no box at all.
    void importCellsWarnings_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QStringList>("boxes");
        // clang-format off
        QTest::newRow("nothing to paste") << QString() << false << QStringList{"No compatible clipboard format available"};
        QTest::newRow("refused values")   << "5"       << true  << QStringList{"1 invalids"};
        QTest::newRow("all taken")        << "5"       << false << QStringList();
        // clang-format on
    }
    void importCellsWarnings()
    {
        QFETCH(QString, clipboard);
        QFETCH(bool, locked);
        QFETCH(QStringList, boxes);
        CWorkbook book("en-US");
        CSheet* s = book.insertSheet("S", -1);
        LockFormulaEntry* rule = nullptr;
        if (locked) {
            rule = new LockFormulaEntry(s->cell(1, 1));
            QString error;
            // The condition "=TRUE" holds for any content, so the rule locks the cell and the
            // pasted 5 is counted as one invalid value.
            QVERIFY(
                rule->condition.setFromText(CConditionalFormula::Expression, 0, "=TRUE", QString(), error));
            s->lockRules().push_back(rule);
            s->cell(1, 1).setLockFormula(rule);
        }
        // Clearing also removes text left by an earlier row, which would otherwise be pasted here.
        if (clipboard.isEmpty())
            QGuiApplication::clipboard()->clear();
        else
            QGuiApplication::clipboard()->setText(clipboard);
        BoxCatcher catcher;
        book.importCells(s->cell(1, 1), 0);
        QCOMPARE(catcher.texts, boxes);
        // The cell becomes a number only in the last row; a refused paste must leave it without
        // one.
        QCOMPARE(s->cell(1, 1).value().isNumber(), !locked && !clipboard.isEmpty());
    }
};

QTEST_MAIN(TestWorkbookWidgets)
#include "tst_workbook_widgets.moc"
