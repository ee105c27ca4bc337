/*
 * Passes every call straight on to the stepper after a null test, so callers need no check of
 * their own.
 */
#include "sheet/workbook/workbook_progress.h"

#include "core/progress/progress_steps.h"

#include <QtGlobal>

namespace KS {

void CWorkbookProgress::begin(int stages)
{
    // begin(0) still starts the stepper with 1.
    if (m_stepper)
        m_stepper->start(qMax(1, stages));
}

void CWorkbookProgress::nextStage()
{
    if (m_stepper)
        m_stepper->nextStep();
}

void CWorkbookProgress::startSteps(int steps)
{
    if (m_stepper)
        m_stepper->beginSubSteps(steps);
}

void CWorkbookProgress::step()
{
    if (m_stepper)
        m_stepper->subStep();
}

void CWorkbookProgress::hide()
{
    if (m_stepper)
        m_stepper->hide();
}

} // namespace KS
