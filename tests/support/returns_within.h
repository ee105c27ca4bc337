#pragma once

// Fails the whole test program when what it guards has not returned in time.
// A layout that never returns cannot be stopped from the thread running it,
// and a test that stalls tells nothing; this one ends with the name of what
// hung instead. The time is the guarded thread's own: a machine busy with other
// work slows the clock on the wall, not the work, and a hang spins.
#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <time.h>

namespace KSTest {

class ReturnsWithin
{
public:
    explicit ReturnsWithin(const QByteArray& what, std::chrono::seconds limit = std::chrono::seconds(120))
        : m_what(what), m_clock(threadClock()), m_watch([this, limit] {
              std::unique_lock<std::mutex> lock(m_mutex);
              while (!m_done.wait_for(lock, std::chrono::milliseconds(250), [this] { return m_returned; })) {
                  if (secondsUsed() < double(limit.count()))
                      continue;
                  std::fprintf(stderr, "FAIL!  : %s did not return within %lld s of its own time\n",
                               m_what.constData(), static_cast<long long>(limit.count()));
                  std::fflush(stderr);
                  std::_Exit(1);
              }
          })
    {
    }
    ~ReturnsWithin()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_returned = true;
        }
        m_done.notify_one();
        m_watch.join();
    }
    ReturnsWithin(const ReturnsWithin&) = delete;
    ReturnsWithin& operator=(const ReturnsWithin&) = delete;

private:
    static clockid_t threadClock()
    {
        clockid_t clock = CLOCK_MONOTONIC;
        if (pthread_getcpuclockid(pthread_self(), &clock) != 0)
            clock = CLOCK_MONOTONIC;
        return clock;
    }
    // The guarded thread's time since the guard began.
    double secondsUsed() const
    {
        timespec now = {};
        clock_gettime(m_clock, &now);
        return double(now.tv_sec - m_start.tv_sec) + double(now.tv_nsec - m_start.tv_nsec) / 1e9;
    }

    const QByteArray m_what;
    const clockid_t m_clock;
    const timespec m_start = [this] {
        timespec start = {};
        clock_gettime(m_clock, &start);
        return start;
    }();
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_returned = false;
    // Last: it starts once the members it reads exist.
    std::thread m_watch;
};

} // namespace KSTest
