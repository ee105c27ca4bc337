#pragma once

// Fails the whole test program when what it guards has not returned in time.
// A layout that never returns cannot be stopped from the thread running it,
// and a test that stalls tells nothing; this one ends with the name of what
// hung instead.
#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace KSTest {

class ReturnsWithin
{
public:
    explicit ReturnsWithin(const QByteArray& what, std::chrono::seconds limit = std::chrono::seconds(120))
        : m_what(what), m_watch([this, limit] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (m_done.wait_for(lock, limit, [this] { return m_returned; }))
                  return;
              std::fprintf(stderr, "FAIL!  : %s did not return within %lld s\n", m_what.constData(),
                           static_cast<long long>(limit.count()));
              std::fflush(stderr);
              std::_Exit(1);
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
    const QByteArray m_what;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_returned = false;
    // Last: it starts once the members it reads exist.
    std::thread m_watch;
};

} // namespace KSTest
