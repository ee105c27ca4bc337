// Under a virtual X server (KS_XVFB=1): the merge view and the synchronization
// wizard open as real windows, take clicks and close; skipped offscreen.
#include "merge/diff/merge_fixture.h"

#include "core/localization/localization.h"
#include "merge/diff/diff.h"
#include "merge/diff/diffable_pattern.h"
#include "merge/view/dual_sheet.h"
#include "merge/view/filter_widget.h"
#include "merge/view/pattern_diff_sheet.h"
#include "merge/wizard/synchronization_wizard.h"
#include "support/widget_env.h"
#include "ui/sheetview/sheet_view.h"
#include "ui/sheetview/sheetview.h"
#include "ui/sheetview/workbook_view.h"

#include <QAbstractButton>
#include <QtTest>

using namespace KS;
using namespace KSTest;

class TestMergeSmoke : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in this slot skips the tests as well, so none of them opens a window without the
        // X server.
        if (qEnvironmentVariableIsEmpty("KS_XVFB"))
            QSKIP("runs under xvfb-run only (KS_XVFB=1)");
        m_env = std::make_unique<WidgetEnv>();
        installSheetView();
        QVERIFY(CLocalization::instance().setLanguageExact("en"));
    }

    // After a skip m_env is still null, and resetting a null unique_ptr does nothing.
    void cleanupTestCase() { m_env.reset(); }

    void mergeViewWindow()
    {
        PeopleFixture people({"1|Ann|10|a", "2|Bob|20|b", "3|Cid|30|c"});
        QVERIFY(people.ok);
        const DiffablePattern local(people.pattern);
        const RowTable remote({"Key=1;Name=Ann;Amount=10", "Key=2;Name=Robert;Amount=20", "Key=7;Name=Gus"},
                              {"Key"});
        PatternDiff diff = KS::diff(local, remote, true, true);
        DualSheet dialog(people.pattern, &diff, false);
        dialog.resize(1100, 700);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // A click on a grid cell selects its line in the three grids.
        CSheetView* grid = dialog.localView()->sheetView();
        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, QPoint(grid->width() / 3, 40));
        // The click reaches the other grids through the event loop, hence the wait before the
        // ranges are read.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.mergeSheet()->selection().ranges().empty(), 5000);
        // Clears the low twelve bits, the column, and puts 1 there: 0x2003 becomes 0x2001, column
        // A of the same row.
        QCOMPARE(dialog.mergeSheet()->selection().ranges().front().first,
                 (dialog.localSheet()->selection().ranges().front().first & ~0xFFFu) | 1u);
        QTest::mouseClick(dialog.chip(DualSheet::ConflictChip), Qt::LeftButton);
        QVERIFY(dialog.chip(DualSheet::ConflictChip)->isBold());
        dialog.setDecision(dialog.localSheet()->cell(1, 2), DecisionState::AcceptRemote);
        QCOMPARE(dialog.mergeSheet()->cellEditText(2, 2), QString("Robert"));
        dialog.reject();
        // Cancel puts back the opening decision, although the merged copy already showed Robert.
        QCOMPARE(diff.lines[1].decision, DecisionState::Undecided);
    }

    void wizardWindow()
    {
        KS::CQst document;
        SynchronizationWizard wizard(&document);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        QVERIFY(wizard.button(QWizard::NextButton)->isVisible());
        wizard.button(QWizard::CancelButton)->click();
        // 0 is QDialog::Rejected, the result of Cancel.
        QCOMPARE(wizard.result(), 0);
    }

private:
    std::unique_ptr<WidgetEnv> m_env;
};

QTEST_MAIN(TestMergeSmoke)
#include "tst_merge_smoke.moc"
