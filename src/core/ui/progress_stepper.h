#pragma once

class QProgressBar;

namespace KSUI {

// Progress over a bar ranging 0 to 1,000, in stages each split into steps. The
// bar is only repainted when the whole percentage changes.
class CProgressStepper
{
public:
    explicit CProgressStepper(QProgressBar* bar) : m_bar(bar) {}

    void begin(int stages);
    void nextStage();
    void startSteps(int steps);
    void step();
    void hide();

    int value() const { return m_value; }

private:
    void show(bool repaintNow);

    QProgressBar* m_bar;
    int m_stage = 0;
    double m_stageSize = 1000;
    double m_stepSize = 0;
    int m_base = 0;
    int m_count = 0;
    int m_value = 0;
};

} // namespace KSUI
