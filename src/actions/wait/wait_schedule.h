#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

namespace KSUI {

// The longest wait for one execution, in seconds.
constexpr int kWaitBudgetSeconds = 3600;

// The delay after `delay` once `total` seconds (that delay included) were
// waited: about one and a half times longer, cut so that the waits end exactly
// at the budget. 1, 2, 3, 5, 8, ... 1065, 415.
int nextWaitDelay(int delay, int total);

// Sleeps the worker for a number of seconds. Tests pass one that only
// records the delays, so that an hour of waiting takes no time.
using WaitSleep = std::function<void(int seconds)>;

// Shared by a controller and its worker: the stop flag and the wait it
// interrupts. A stopped wait returns at once and stays stopped. Standard
// primitives: their pthread calls are visible to ThreadSanitizer.
class WaitStop
{
public:
    void stop();
    bool isStopped() const;
    // Runs `step` unless stopped, as one piece against stop(); false when stopped.
    bool unlessStopped(const std::function<void()>& step);
    // Waits the given seconds unless stopped first; false when stopped.
    bool sleep(int seconds, const WaitSleep& virtualSleep);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
};

// Runs one request of a wait; the errors it queues reach the user only when
// the wait was not stopped meanwhile (a cancelled wait leaves no error box
// behind). False when it was stopped.
bool requestUnlessStopped(WaitStop& stop, const std::function<void()>& request);

// Calls `ask` after growing delays until it returns true (it has its answer)
// or the wait is stopped; false once the budget is spent without an answer.
bool waitWithGrowingDelays(WaitStop& stop, const WaitSleep& sleep, const std::function<bool()>& ask);

} // namespace KSUI
