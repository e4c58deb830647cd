/*
 * Measures how long the thread's event loop is held up, by noting the time between firings of a
 * zero-interval timer. Each note compares the clocks with the previous one and keeps the largest
 * gaps; start sets both reference points, so it must come before stop.
 */
#include "support/main_thread_watch.h"

#include <algorithm>
#include <ctime>

namespace qm {

MainThreadWatch::MainThreadWatch()
{
    m_beat.setInterval(0);
    m_beat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_beat, &QTimer::timeout, [this] { note(); });
}

void MainThreadWatch::start()
{
    m_clock.start();
    m_last = 0;
    m_lastCpu = threadCpuNanoseconds();
    m_beat.start();
}

void MainThreadWatch::stop()
{
    // Counts the stretch since the last firing, which would be lost if the caller blocked and then
    // stopped without returning to the loop.
    note();
    m_beat.stop();
}

void MainThreadWatch::reset()
{
    m_longest = 0;
    m_longestCpu = 0;
}

qint64 MainThreadWatch::threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void MainThreadWatch::note()
{
    const qint64 now = m_clock.nsecsElapsed();
    const qint64 cpu = threadCpuNanoseconds();
    m_longest = std::max(m_longest, now - m_last);
    m_longestCpu = std::max(m_longestCpu, cpu - m_lastCpu);
    m_last = now;
    m_lastCpu = cpu;
}

}
