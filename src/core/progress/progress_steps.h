#pragma once

namespace KS {

// Progress of long work on the GUI thread in stages and steps within a stage;
// shown by whatever the host implements it with (a progress bar).
class IProgressSteps
{
public:
    virtual ~IProgressSteps() = default;
    // stepCount must be at least 1.
    virtual void start(int stepCount) = 0;
    virtual void nextStep() = 0;
    virtual void beginSubSteps(int count) = 0;
    virtual void subStep() = 0;
    virtual void hide() = 0;
};

} // namespace KS
