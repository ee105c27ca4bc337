/*
 * Exercises CWorkbook through its public calls: finding, inserting, renaming and removing sheets,
 * the active sheet, nested updates, loading, callbacks and cell marks. Each test builds its own
 * workbook on the stack, so no state passes from one to the next except the installed services,
 * which are static and are put back by the test that changes them. Where a view is needed, a
 * factory in the workbook's services hands out a RecordingView, so the services must be set before
 * createView is called. Callbacks that count or list their calls are reset just before the step
 * under test.
 */
#include "sheet/value/error_texts.h"
#include "sheet/workbook/workbook.h"

#include "support/recording_view.h"

#include <QtTest>

using namespace KS;
using KSTest::RecordingView;

namespace {

// Names count from 1 and indexes from 0, so "Sheet7" is book.sheet(6). The position -1 appends.
void addSheets(CWorkbook& book, int n)
{
    for (int i = 0; i < n; ++i)
        book.insertSheet(QStringLiteral("Sheet%1").arg(i + 1), -1);
}

} // namespace

class TestWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void lookupsByName_data()
    {
        // The two counts stand on either side of the switch that the row names describe, and both
        // must give the same answers.
        QTest::addColumn<int>("count");
        // clang-format off
        QTest::newRow("29 sheets, looked up by scan") << 29;
        QTest::newRow("30 sheets, looked up by index") << 30;
        // clang-format on
    }
    void lookupsByName()
    {
        QFETCH(int, count);
        CWorkbook book;
        addSheets(book, count);
        // Lookup ignores case: "sheet7" finds "Sheet7" at index 6.
        QCOMPARE(book.sheetByName(QStringLiteral("sheet7"), nullptr), book.sheet(6));
        // Index 28 is the last sheet in the first row and the last but one in the second.
        QCOMPARE(book.sheetByName(QStringLiteral("SHEET29"), nullptr), book.sheet(28));
        QVERIFY(!book.sheetByName(QStringLiteral("nope"), nullptr));
        // An empty name gives back the second argument, the fallback sheet.
        QCOMPARE(book.sheetByName(QString(), book.sheet(2)), book.sheet(2));
        // A rename has to bring in the new name and drop the old one; a name index left as it was
        // would fail one of the next two checks.
        book.renameSheet(book.sheet(6), QStringLiteral("Data"), nullptr, false);
        QCOMPARE(book.sheetByName(QStringLiteral("DATA"), nullptr), book.sheet(6));
        QVERIFY(!book.sheetByName(QStringLiteral("Sheet7"), nullptr));
    }

    void duplicateNamesKeepAnEntry()
    {
        CWorkbook book;
        addSheets(book, 30);
        CSheet* first = book.sheet(0);
        // Differs from "Sheet1" only in case, so both sheets compete for one lookup name. The
        // insertion still succeeds, and the earlier sheet keeps being found.
        CSheet* twin = book.insertSheet(QStringLiteral("SHEET1"), -1);
        QCOMPARE(book.sheetByName(QStringLiteral("Sheet1"), nullptr), first);
        // Removing the first holder must not take the shared name with it: the twin has to be
        // found from then on.
        book.removeSheet(first, 0);
        QCOMPARE(book.sheetByName(QStringLiteral("Sheet1"), nullptr), twin);
    }

    void insertPositions()
    {
        CWorkbook book;
        addSheets(book, 2);
        CSheet* atStart = book.insertSheet(QStringLiteral("A"), 0);
        // After "A" went in front the count is 3, so "B" lands at index 3; -1 then appends "C" at
        // index 4.
        CSheet* atEnd = book.insertSheet(QStringLiteral("B"), book.sheetCount());
        CSheet* negative = book.insertSheet(QStringLiteral("C"), -1);
        QCOMPARE(book.sheetIndex(atStart), 0);
        QCOMPARE(book.sheetIndex(atEnd), 3);
        QCOMPARE(book.sheetIndex(negative), 4);
        // A sheet that was never inserted has index -1, and asking to remove it leaves the five
        // sheets alone.
        CSheet stranger(QStringLiteral("X"));
        QCOMPARE(book.sheetIndex(&stranger), -1);
        book.removeSheet(&stranger, 0);
        QCOMPARE(book.sheetCount(), 5);
    }

    void renameCaseOnlyStillNotifies()
    {
        RecordingView view; // outlives the workbook, as a view owned by its parent widget
        CWorkbook book;
        CWorkbook::Services services;
        services.viewFactory = [&view](CWorkbook*, QWidget*) { return &view; };
        book.setServices(services);
        book.createView(nullptr);
        CSheet* s = book.insertSheet(QStringLiteral("Data"), -1);
        // The names are equal when case is ignored, yet the new spelling is stored and the view's
        // tabs are updated once.
        book.setSheetName(QStringLiteral("DATA"), s, false);
        QCOMPARE(view.tabUpdates, 1);
        QCOMPARE(s->name(), QStringLiteral("DATA"));
        // With false as last argument, a name that really differs adds no tab update, so the count
        // stays at 1.
        book.setSheetName(QStringLiteral("Other"), s, false);
        QCOMPARE(view.tabUpdates, 1);
        QCOMPARE(view.locks, 0);
    }

    void removingMovesTheActiveSheet()
    {
        CWorkbook book;
        addSheets(book, 4);
        QList<CSheet*> shown;
        int changes = 0;
        book.activeSheetCallback = [&shown](CSheet* s, bool) { shown << s; };
        book.changedCallback = [&changes] { ++changes; };
        book.sheet(2)->setStateMask(CSheet::StateHidden);
        QVERIFY(book.setActiveSheet(book.sheet(3)));
        // Activating the sheet has already fired the callbacks; clearing the records leaves only
        // what the removal causes.
        shown.clear();
        changes = 0;
        // The active sheet is the last one, index 3. Index 2 is hidden, so the workbook falls back
        // to index 1, announces it once and reports a single change.
        book.removeSheet(book.sheet(3), 0);
        QCOMPARE(book.activeSheetIndex(), 1); // the hidden sheet is passed over
        QCOMPARE(shown, QList<CSheet*>{book.sheet(1)});
        QCOMPARE(changes, 1);

        CSheet* active = book.activeSheet();
        // The second argument 1 keeps the removed sheet in removedSheets(). The earlier removal
        // passed 0, which is why two removals leave a list of one.
        book.removeSheet(book.sheet(0), 1);
        QCOMPARE(book.activeSheetIndex(), 1); // index kept: the next sheet is shown
        QVERIFY(book.activeSheet() != active);
        QCOMPARE(book.removedSheets().size(), size_t(1));
    }

    void lastVisibleSheetStays()
    {
        RecordingView view; // outlives the workbook, as a view owned by its parent widget
        CWorkbook book;
        CWorkbook::Services services;
        services.viewFactory = [&view](CWorkbook*, QWidget*) { return &view; };
        book.setServices(services);
        book.createView(nullptr);
        addSheets(book, 3);
        book.sheet(0)->setStateFlags(CSheet::StateHidden);
        book.setActiveSheet(book.sheet(1));
        // Hiding the active sheet makes another one active: index 0 is already hidden, so index 2
        // takes over.
        book.sheet(1)->setStateFlags(CSheet::StateHidden);
        QCOMPARE(book.activeSheet(), book.sheet(2));
        // This is the only sheet still visible, so the request to hide it has no effect.
        book.sheet(2)->setStateFlags(CSheet::StateHidden);
        QVERIFY(!book.sheet(2)->isHidden());
        book.sheet(1)->clearStateFlags(CSheet::StateHidden);
        QVERIFY(!book.sheet(1)->isHidden());
    }

    void nestedUpdates()
    {
        CWorkbook book;
        CSheet* s = book.insertSheet(QStringLiteral("S"), -1);
        const Cell a = s->cell(1, 1);
        const Cell b = s->cell(1, 2);
        // beginUpdate and endUpdate both return the nesting depth after the call.
        QCOMPARE(book.beginUpdate(), 1);
        book.markCellDirty(a);
        QCOMPARE(book.beginUpdate(), 2);
        QVERIFY(book.isCellDirty(a)); // only the outermost begin forgets marks
        book.markCellDirty(b);
        // The inner end only lowers the depth from 2 to 1. Both marks survive until the outermost
        // end recalculates and clears them.
        QCOMPARE(book.endUpdate(RecalcDirty, false), 1);
        QCOMPARE(book.dirtyCellCount(), 2);
        QVERIFY(!book.isCellInError(a));
        QCOMPARE(book.endUpdate(RecalcDirty, false), 0);
        QCOMPARE(book.dirtyCellCount(), 0);
        book.markCellDirty(a);
        // The depth is already 0 here and stays there instead of going negative.
        QCOMPARE(book.endUpdate(RecalcDirty, false), 0); // an extra end still recalculates
        QCOMPARE(book.dirtyCellCount(), 0);
    }

    void installedServicesReachLaterWorkbooks()
    {
        // Installed services are shared by the process, so the present ones are kept for putting
        // back; otherwise later tests would load through this reader.
        const CWorkbook::Services saved = CWorkbook::services();
        // Built before the installation, so it goes on without the reader.
        CWorkbook before;
        CWorkbook::Services services;
        services.fileReader = [](CWorkbook* wb, const QString&) {
            wb->insertSheet(QStringLiteral("Read"), -1);
            return 0;
        };
        CWorkbook::installServices(services);
        CWorkbook after;
        CWorkbook replaced;
        // Services set on one workbook replace the installed ones for it, even when they are
        // empty.
        replaced.setServices(CWorkbook::Services());
        // Restored before the checks, because a failing QCOMPARE returns from the function at
        // once. The load through "after" still works, so a workbook holds on to the services it
        // started with.
        CWorkbook::installServices(saved);

        // With no reader load returns -1 and the workbook is left with the default sheet.
        QCOMPARE(before.load(QStringLiteral("/a.xlsx")), -1);
        QCOMPARE(before.sheet(0)->name(), QStringLiteral("Feuil1"));
        QCOMPARE(after.load(QStringLiteral("/a.xlsx")), 0);
        QCOMPARE(after.sheetCount(), 1);
        QCOMPARE(after.sheet(0)->name(), QStringLiteral("Read"));
        QCOMPARE(replaced.load(QStringLiteral("/a.xlsx")), -1);
    }

    void failedLoadLeavesOneSheet()
    {
        CWorkbook book;
        addSheets(book, 3);
        CWorkbook::Services services;
        // Fails after adding a sheet. load must pass on the code 3 and discard both the three old
        // sheets and "Half", leaving one default sheet that is active.
        services.fileReader = [](CWorkbook* wb, const QString&) {
            wb->insertSheet(QStringLiteral("Half"), -1);
            return 3;
        };
        book.setServices(services);
        QCOMPARE(book.load(QStringLiteral("/nonexistent.xlsx")), 3);
        QCOMPARE(book.sheetCount(), 1);
        QCOMPARE(book.sheet(0)->name(), QStringLiteral("Feuil1"));
        QCOMPARE(book.activeSheet(), book.sheet(0));
        // A failed load must also close its update and let views refresh again, or the workbook
        // would stay frozen.
        QCOMPARE(book.updateCount(), 0);
        QVERIFY(!(book.flags() & CWorkbook::ViewUpdatesSuspended));
    }

    void hooksAndCallbacks()
    {
        CWorkbook book;
        CSheet* s = book.insertSheet(QStringLiteral("S"), -1);
        QVERIFY(book.showsCellMarks());
        QCOMPARE(book.defaultControlKind(), 1);
        QVERIFY(!book.showSheetMenu(s));
        QString message;
        // With nothing hooked in, choice 0 is accepted and a negative index is refused.
        QVERIFY(book.acceptListChoice(Cell{s, 1}, 0, message));
        QVERIFY(!book.acceptListChoice(Cell{s, 1}, -1, message));
        int calls = 0;
        book.cellMenuCallback = [&calls](const Cell&) { return ++calls > 0; };
        // Address 0 and a null sheet are both stopped before the callback; only a cell with sheet
        // and address reaches it.
        book.showCellMenu(Cell{s, 0});
        book.showCellMenu(Cell{nullptr, makeCellAddress(1, 1)});
        QCOMPARE(calls, 0);
        book.showCellMenu(Cell{s, makeCellAddress(1, 1)});
        QCOMPARE(calls, 1);
        QCOMPARE(book.cellBackgroundColor(3, 3), QColor(0xE3, 0xEB, 0xF1));
    }

    void errorCellsAndCounts()
    {
        CWorkbook book;
        CSheet* s = book.insertSheet(QStringLiteral("S"), -1);
        const CValue ref = KSTest::errorValue("#REF!");
        const CValue div = KSTest::errorValue("#DIV/0!");
        // Both errors count as values, giving 2, but errorCells() lists only the #REF! one.
        s->cell(1, 1).setValue(ref);
        s->cell(1, 2).setValue(div);
        const std::vector<Cell> cells = book.errorCells();
        QCOMPARE(cells.size(), size_t(1));
        QCOMPARE(cells.front().address, makeCellAddress(1, 1));
        QCOMPARE(book.valueCount(), 2);
    }

    void noBreakSpaceThousands()
    {
        CWorkbook book(QStringLiteral("fr-FR"));
        // French locale data commonly gives a no-break space here; the culture must hold the plain
        // space instead.
        QCOMPARE(book.culture().m_ThousandSeparator, QLatin1Char(' '));
        QCOMPARE(int(book.language()), int(LanguageFR));
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after it or the
// program does not link.
QTEST_MAIN(TestWorkbook)
#include "tst_workbook.moc"
