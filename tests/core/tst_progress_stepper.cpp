/*
 * Checks how a progress bar moves over a scale of 0 to 1000 as steps and sub-steps are counted,
 * and how often it repaints. start() divides the scale into equal steps, beginSubSteps() divides
 * one step further, and nextStep() moves to the end of the current step even when sub-steps have
 * covered part of it. An event filter on the bar counts paints, which shows that sub-steps too
 * small to change the rounded percentage cost none.
 */
#include "core/ui/progress_stepper.h"

#include <QtTest>
#include <QtWidgets>

namespace {
// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the event on, so the bar still paints.
        return false;
    }
};
} // namespace

class TestProgressStepper : public QObject
{
    Q_OBJECT
private slots:
    void stepsAndHiding()
    {
        QWidget parent;
        KSUI::CProgressStepper stepper(&parent);
        QProgressBar* bar = stepper.progressBar();
        QCOMPARE(bar->parentWidget(), &parent);
        QVERIFY(bar->isHidden());

        stepper.start(3);
        QVERIFY(!bar->isHidden());
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 1000);
        QCOMPARE(bar->value(), 0);
        stepper.nextStep();
        QCOMPARE(bar->value(), 333); // 1000 / 3 truncated
        stepper.nextStep();
        QCOMPARE(bar->value(), 666);
        stepper.hide();
        QVERIFY(bar->isHidden());

        // A second start() begins again at 0 rather than going on from 666.
        stepper.start(2);
        QCOMPARE(bar->value(), 0);
        stepper.nextStep();
        QCOMPARE(bar->value(), 500);
    }

    // Four steps, three done (750), then 1000 sub-steps of 0.25: the bar moves
    // only when the rounded percentage changes.
    void subStepsRepaintOncePerPercent()
    {
        QWidget parent;
        parent.resize(300, 50);
        KSUI::CProgressStepper stepper(&parent);
        QProgressBar* bar = stepper.progressBar();
        stepper.start(4);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        for (int i = 0; i < 3; ++i)
            stepper.nextStep();
        QCOMPARE(bar->value(), 750);
        // Paints still pending from the steps above are delivered now, before the counter is
        // installed.
        QCoreApplication::processEvents();

        PaintCounter counter;
        bar->installEventFilter(&counter);
        // One step is 250 wide, so 19 sub-steps of 0.25 reach 754.75, which still rounds to 75 %.
        stepper.beginSubSteps(1000);
        for (int i = 1; i < 20; ++i)
            stepper.subStep();
        QCOMPARE(bar->value(), 750);
        QCOMPARE(counter.paints, 0);

        stepper.subStep(); // position 755: 76 %
        QCOMPARE(bar->value(), 755);
        // No events are processed after the sub-step, so the paint has to happen within the call
        // itself.
        QVERIFY(counter.paints > 0);
        const int afterFirst = counter.paints;
        for (int i = 21; i < 60; ++i)
            stepper.subStep();
        QCOMPARE(bar->value(), 755);
        QCOMPARE(counter.paints, afterFirst);
        stepper.subStep(); // position 765: 77 %
        QCOMPARE(bar->value(), 765);

        // The remaining sub-steps cross 23 more percents: only those sub-steps
        // paint, whatever the number of sub-steps in between.
        int moves = 0;
        for (int i = 61; i <= 1000; ++i) {
            const int value = bar->value();
            const int paints = counter.paints;
            stepper.subStep();
            if (bar->value() == value)
                QCOMPARE(counter.paints, paints);
            else
                ++moves;
        }
        // From 77 % to 100 %; the last move comes at sub-step 980, position 995.
        QCOMPARE(moves, 23);
        // 995 and 1000 are both 100 %, so the bar stays at 995 until the next step.
        QCOMPARE(bar->value(), 995);
        stepper.nextStep();
        QCOMPARE(bar->value(), 1000);
    }

    void zeroSubStepsKeepThePreviousSize()
    {
        QWidget parent;
        KSUI::CProgressStepper stepper(&parent);
        QProgressBar* bar = stepper.progressBar();
        stepper.start(4);
        stepper.beginSubSteps(10); // 25 per sub-step
        stepper.subStep();
        QCOMPARE(bar->value(), 25);
        // A count of zero or less leaves the sub-step size at 25, so the next sub-step gives 50.
        stepper.beginSubSteps(0);
        stepper.beginSubSteps(-3);
        stepper.subStep();
        QCOMPARE(bar->value(), 50);
        // Goes to the end of the first step, not 250 past the 50 already reached.
        stepper.nextStep();
        QCOMPARE(bar->value(), 250);
    }
};

QTEST_MAIN(TestProgressStepper)
#include "tst_progress_stepper.moc"
