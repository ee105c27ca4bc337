#pragma once

namespace KS {

class IProgressSteps;

// Progress of a workbook's long work (loading, recalculation), shown through
// the stepper the host sets; nothing is shown without one.
class CWorkbookProgress
{
public:
    void setStepper(IProgressSteps* stepper) { m_stepper = stepper; }
    IProgressSteps* stepper() const { return m_stepper; }

    // At least one stage.
    void begin(int stages);
    void nextStage();
    void startSteps(int steps);
    void step();
    void hide();

private:
    IProgressSteps* m_stepper = nullptr; // not owned
};

} // namespace KS
