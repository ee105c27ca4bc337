/*
 * Spreads work over a bar of 1000 units: start() fixes the width of one step, nextStep() moves to
 * a step's edge, and beginSubSteps() divides that width, from the bar's present value on, for
 * subStep() to advance through.
 */
#include "core/ui/progress_stepper.h"

#include "core/number/number_helpers.h"

#include <QCoreApplication>
#include <QProgressBar>

namespace KSUI {

namespace {
constexpr int kRange = 1000;

int wholePercent(double position)
{
    return qMin(KS::roundToInt(position * 0.1), 100);
}
} // namespace

CProgressStepper::CProgressStepper(QWidget* parent) : bar(new QProgressBar(parent))
{
    bar->hide();
}

void CProgressStepper::start(int stepCount)
{
    bar->setRange(0, kRange);
    stepIndex = 0;
    subIndex = 0;
    stepSize = double(kRange) / stepCount;
    bar->setValue(0);
    bar->show();
}

void CProgressStepper::nextStep()
{
    subIndex = 0;
    ++stepIndex;
    // Worked out from the index, not added to the bar's truncated value, so fractions aren't lost:
    // of 3 steps, the first two land on 333 and 666.
    bar->setValue(int(stepIndex * stepSize));
}

void CProgressStepper::beginSubSteps(int count)
{
    if (count <= 0)
        return;
    subIndex = 0;
    subBase = bar->value();
    subStepSize = stepSize / count;
}

void CProgressStepper::subStep()
{
    ++subIndex;
    const double position = subIndex * subStepSize + subBase;
    // A skipped sub-step still counts in subIndex, so small advances add up until the percent
    // changes.
    if (wholePercent(position) == wholePercent(bar->value()))
        return;
    bar->setValue(int(position));
    bar->repaint();
    // Keeps the bar moving while the work holds the GUI thread, without letting
    // the user act meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CProgressStepper::hide()
{
    bar->hide();
}

} // namespace KSUI
