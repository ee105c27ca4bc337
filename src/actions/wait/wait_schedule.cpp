#include "actions/wait/wait_schedule.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

namespace KSUI {

int nextWaitDelay(int delay, int total)
{
    const int next = static_cast<int>((delay + 1) * 0.5 + delay);
    return total + next <= kWaitBudgetSeconds ? next : kWaitBudgetSeconds - total;
}

void WaitStop::stop()
{
    QMutexLocker lock(&m_mutex);
    m_stopped = true;
    m_wake.wakeAll();
}

bool WaitStop::isStopped() const
{
    QMutexLocker lock(&m_mutex);
    return m_stopped;
}

bool WaitStop::sleep(int seconds, const WaitSleep& virtualSleep)
{
    if (virtualSleep) {
        virtualSleep(seconds);
        return !isStopped();
    }
    QMutexLocker lock(&m_mutex);
    // A deadline rather than a timeout, so that a spurious wake does not
    // shorten the wait.
    QDeadlineTimer deadline(qint64(seconds) * 1000, Qt::PreciseTimer);
    while (!m_stopped && !deadline.hasExpired())
        m_wake.wait(&m_mutex, deadline);
    return !m_stopped;
}

} // namespace KSUI
