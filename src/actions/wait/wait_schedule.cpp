/*
 * Paces a wait that another thread can end. The loop sleeps, asks and lengthens the delay until an
 * answer comes, a stop is seen or 3600 seconds of sleep are used up; time spent in the requests is
 * not counted. One mutex guards the stop flag throughout.
 */
#include "actions/wait/wait_schedule.h"

#include "protocol/command/error_queue.h"

#include <chrono>

namespace KSUI {

int nextWaitDelay(int delay, int total)
{
    // The cast drops the fraction: 2 gives 3.5, so 3. After 1065, with 3185 waited, 1598 would
    // pass the budget, so the 415 left are returned.
    const int next = static_cast<int>((delay + 1) * 0.5 + delay);
    return total + next <= kWaitBudgetSeconds ? next : kWaitBudgetSeconds - total;
}

void WaitStop::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
    }
    m_wake.notify_all();
}

bool WaitStop::isStopped() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopped;
}

bool WaitStop::unlessStopped(const std::function<void()>& step)
{
    // The lock is held while the step runs, so the step must not call back into this object: the
    // mutex is not recursive.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopped)
        return false;
    step();
    return true;
}

bool WaitStop::sleep(int seconds, const WaitSleep& virtualSleep)
{
    if (virtualSleep) {
        virtualSleep(seconds);
        return !isStopped();
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    // A deadline rather than a timeout, so that a spurious wake does not
    // shorten the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    m_wake.wait_until(lock, deadline, [this] { return m_stopped; });
    return !m_stopped;
}

bool requestUnlessStopped(WaitStop& stop, const std::function<void()>& request)
{
    KS::ErrorHold hold;
    request();
    return stop.unlessStopped([&] { hold.pass(); });
}

bool waitWithGrowingDelays(WaitStop& stop, const WaitSleep& sleep, const std::function<bool()>& ask)
{
    int delay = 1;
    int total = 0;
    while (total < kWaitBudgetSeconds) {
        if (!stop.sleep(delay, sleep))
            return true;
        if (ask() || stop.isStopped())
            return true;
        total += delay;
        delay = nextWaitDelay(delay, total);
    }
    return false;
}

} // namespace KSUI
