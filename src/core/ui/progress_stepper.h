#pragma once

#include "core/progress/progress_steps.h"

class QProgressBar;
class QWidget;

namespace KSUI {

// Drives a 0-1000 progress bar through steps and sub-steps of work that runs on
// the GUI thread. Sub-steps repaint the bar at most once per whole percent.
class CProgressStepper : public KS::IProgressSteps
{
public:
    // The bar is a hidden child of the parent, which owns it.
    explicit CProgressStepper(QWidget* parent);
    CProgressStepper(const CProgressStepper&) = delete;
    CProgressStepper& operator=(const CProgressStepper&) = delete;

    // stepCount must be at least 1.
    void start(int stepCount) override;
    void nextStep() override;
    void beginSubSteps(int count) override;
    void subStep() override;
    void hide() override;

    QProgressBar* progressBar() const { return bar; }

private:
    QProgressBar* bar = nullptr;
    int stepIndex = 0;
    int subIndex = 0;
    double stepSize = 0.0;
    double subStepSize = 0.0;
    double subBase = 0.0;
};

} // namespace KSUI
