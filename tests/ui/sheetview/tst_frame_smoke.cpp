// Editing a workbook in a real window under a virtual X server: a click, typed
// text and Return through the window system, with a screenshot of the result.
// Offscreen the test skips; the xvfb variant of this test runs it.

#include "input_fixture.h"

#include <QTest>

using namespace GridTest;

class TestFrameSmoke : public QObject
{
    Q_OBJECT

private slots:
    void editInARealWindow()
    {
        if (qEnvironmentVariableIsEmpty("KS_XVFB"))
            QSKIP("needs a real window system (the xvfb variant runs it)");
        FrameFixture f;
        f.book.insertSheet("Second", -1);
        f.frame->rebuildTabs();
        f.frame->setWindowTitle("Workbook");
        QVERIFY(QTest::qWaitForWindowExposed(f.frame));
        f.frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.frame));
        QTest::mouseClick(f.view(), Qt::LeftButton, Qt::NoModifier, f.cellCentre(2, 3));
        QCOMPARE(f.selection(), QString("B3"));
        // The first key opens the editor, which then has the focus for the rest.
        QTest::keyClicks(f.view(), "4");
        QTRY_VERIFY(f.view()->isEditorOpen());
        QTRY_VERIFY(f.view()->textEditor()->hasFocus());
        QTest::keyClicks(f.view()->textEditor(), "2");
        QTest::keyClick(f.view()->textEditor(), Qt::Key_Return);
        QTRY_COMPARE(f.sheet->cellEditText(2, 3), QString("42"));
        QTest::keyClick(f.view(), Qt::Key_Down);
        QCOMPARE(f.selection(), QString("B4"));
        QVERIFY(f.frame->grab().save(screenshotDir() + "/workbook_frame_xvfb.png"));
    }
};

QTEST_MAIN(TestFrameSmoke)
#include "tst_frame_smoke.moc"
