#pragma once

namespace KSUI {
class CProgressStepper;
}

namespace KS {

// Progress of a workbook's long work (loading, recalculation), shown through
// the stepper the host sets; nothing is shown without one.
class CWorkbookProgress
{
public:
    void setStepper(KSUI::CProgressStepper* stepper) { m_stepper = stepper; }
    KSUI::CProgressStepper* stepper() const { return m_stepper; }

    // At least one stage.
    void begin(int stages);
    void nextStage();
    void startSteps(int steps);
    void step();
    void hide();

private:
    KSUI::CProgressStepper* m_stepper = nullptr; // not owned
};

} // namespace KS
