#include "core/ui/progress_stepper.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <cmath>

namespace KSUI {

namespace {

int percentOf(int value)
{
    return qMin(100, int(std::lround(value / 10.0)));
}

} // namespace

void CProgressStepper::begin(int stages)
{
    m_stage = 0;
    m_stageSize = stages > 0 ? 1000.0 / stages : 1000.0;
    m_value = 0;
    m_count = 0;
    if (!m_bar)
        return;
    m_bar->setRange(0, 1000);
    m_bar->setValue(0);
    m_bar->show();
}

void CProgressStepper::nextStage()
{
    m_count = 0;
    ++m_stage;
    m_value = int(m_stage * m_stageSize);
    show(false);
}

void CProgressStepper::startSteps(int steps)
{
    if (steps <= 0)
        return;
    m_count = 0;
    m_base = m_value;
    m_stepSize = m_stageSize / steps;
}

void CProgressStepper::step()
{
    ++m_count;
    m_value = int(m_count * m_stepSize + m_base);
    show(true);
}

void CProgressStepper::hide()
{
    if (m_bar)
        m_bar->hide();
}

void CProgressStepper::show(bool repaintNow)
{
    if (!m_bar)
        return;
    if (!repaintNow) {
        m_bar->setValue(qMin(m_value, 1000));
        return;
    }
    // Painting every step would cost more than the work it reports.
    if (percentOf(m_value) == percentOf(m_bar->value()))
        return;
    m_bar->setValue(qMin(m_value, 1000));
    m_bar->repaint();
    QCoreApplication::processEvents();
}

} // namespace KSUI
